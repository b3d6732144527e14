// The engine loop as the guarded main runs it: pre-initialisation, initialisation and one tick per
// frame, and the flag that asks the main loop to end.
//
// For now these are the start of the road: pre-initialisation runs the core start-up,
// initialisation creates no engine object yet, and a tick counts the frame. Without an engine
// object there is nothing to run past the first frame, so initialisation limits the run to it.
#pragma once

#include "CoreTypes.h"

// Set by a normal exit request (the engine's quit, a window close, a failed start-up step); the
// main loop ends before its next tick.
extern UBOOL GIsRequestingExit;
// Frames ticked since start-up.
extern QWORD GFrameCounter;
// A tick that reaches this many frames requests a normal exit; 0: no limit.
extern QWORD GMaxFrameCount;

// With the command line less the executable's name: 0 to go on to initialisation, non-zero to end.
INT EngineLoopPreInit(const TCHAR* _CmdLine);
// 0 when the engine is ready to tick.
INT EngineLoopInit();
// One frame. Does nothing once an exit was requested.
void EngineLoopTick();

// The frame-time catch-up mode the player's moves switch on and off; the guarded main switches it
// off when play resumes after a focus wait.
extern INT GFrameTimeCatchUp;
void BeginFrameTimeCatchUp();
void EndFrameTimeCatchUp();

// What the game's engine object says about the running game: no full-screen movie plays, the
// engine is the game's and its save system is available. Null until the engine object exists.
typedef bool (*FGameEngineRunningQuery)();
extern FGameEngineRunningQuery GGameEngineRunningNormally;

// The game could be suspended: its window has lost the focus and the engine object reports the
// game running normally. False while no engine object exists.
bool IsGameRunningNormally();
