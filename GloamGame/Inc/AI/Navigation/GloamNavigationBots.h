// What the navigation bots ask of the game's pawns: whether a pawn is one of the game's (a dummy
// bot stays usable only then), and the NPC's AI flags that force a long direct-way test and
// switch on the velocity-obstacle avoidance.
#pragma once

#include "CoreTypes.h"

class APawn;

// Bit 31 of an NPC's AI flag word; FALSE for other pawns.
UBOOL IsDirectWayForced(const APawn* _Pawn);
// Bit 10 of an NPC's AI flag word; FALSE for other pawns.
UBOOL IsAvoidanceEnabled(const APawn* _Pawn);

// Hands the answers above to the navigation bots (start-up).
void ListenToNavigationBots();
