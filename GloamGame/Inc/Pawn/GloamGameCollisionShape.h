// Which actors the engine's extent line checks sweep as the game's own upright cylinder instead
// of the extent box: pawns of the game's collision algorithms and breakables that ask for it.
#pragma once

#include "CoreTypes.h"

class AActor;

// The breakable flag that gives a breakable the game's shape.
inline constexpr DWORD GSOBREAKABLE_GameCollisionShape = 0x80;

// TRUE for an AGloamPawn whose collision algorithm is 1 or 2, and for an AGSOBreakable with the
// flag above; FALSE for everything else, null included.
UBOOL UsesGameCollisionShape(const AActor* _Actor);
// Answers the world's extent line checks with UsesGameCollisionShape (once, at start-up).
void ListenToExtentLineChecks();
