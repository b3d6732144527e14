// What the navigation bots ask of the game's pawns: whether a pawn is one of the game's (a dummy
// bot stays usable only then), and the NPC's AI flags that force a long direct-way test and
// switch on the velocity-obstacle avoidance; and the bot a spawned NPC gets.
#pragma once

#include "CoreTypes.h"

class AGloamPawn_NPC;
class APawn;
class UKynapseBotHandle;

// Bit 31 of an NPC's AI flag word; FALSE for other pawns.
UBOOL IsDirectWayForced(const APawn* _Pawn);
// Bit 10 of an NPC's AI flag word; FALSE for other pawns.
UBOOL IsAvoidanceEnabled(const APawn* _Pawn);

// Hands the answers above to the navigation bots (start-up).
void ListenToNavigationBots();

// A spawned NPC's navigation bot: a handle made from its kind's template, whose empty family and
// bot data are the level's navigation family (the navigation world's first), attached so that its
// bot is made and initialised at once. A pawn that already has a bot handle keeps it; without a
// template, or in a level without navigation families, the NPC gets none. The handle, or none.
UKynapseBotHandle* GiveNavigationBot(AGloamPawn_NPC* _NPC, UKynapseBotHandle* _Template);
