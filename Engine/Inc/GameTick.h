// The game's additions to the engine tick and the world tick (registered by InitEngineExtensions):
//
//   engine tick, once per process ... the first tick after travel writes the module list and starts
//                                     the start-up movies ("Initiating startup movie sequence")
//   before the frame time dilates ... the game info's time-dilation manager applies its requests,
//                                     and the world's dilation becomes its debug factor times the
//                                     world information's own custom dilation
//   world tick, every frame ......... each streamed level's tickability follows its streaming level
//                                     (bShouldBeTickable into bIsTickable), paused or not
//   while actors tick ............... the smart-object tick manager's Update before the groups,
//                                     TickPriorityActor after the priority pass and TickActor after
//                                     the normal pass of the groups 0 to 2
//   every frame after the components' update: the manager's UpdateComponents; the debug game
//                                     component is made when missing and re-attached with content
//   after the end-of-tick clean-up .. the debug game component ages its records and, unless the
//                                     world is paused, merges its render groups
//   world clean-up .................. the debug game component goes
//   the pause test .................. a start-up movie pauses the world; then the game engine's own
//                                     rules (UGameEngine::IsGameOwnPause)
//
// The navigation world's tick and the game's timed events listen on the same stages from their own
// libraries.
#pragma once

#include "CoreTypes.h"

class ISmartObjectTickManagerInterface;
class UWorld;

// The world's pause test, for every pause decision of the engine and the game: the world's rules
// (a pauser whose delay has come, a client blocking on loading, a map change about to be committed,
// a start-up movie), then the game's. FALSE without a world.
UBOOL IsGamePaused(const UWorld* _World);

// The running game info's smart-object tick manager, made by the game info on first use; null
// without a world, a game info, or a game that makes one.
ISmartObjectTickManagerInterface* GetSmartObjectTickManager(UWorld* _World);

// Set until the first engine tick after travel has run the one-time start-up step.
extern UBOOL GOneTimeStartupPending;
