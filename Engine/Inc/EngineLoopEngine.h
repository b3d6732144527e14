// What the engine loop asks of the game's engine object: its initialisation, its tick, the
// values the frame-time update reads and the switches initialisation sets on it.
//
// The engine loop constructs the class named by "GameEngine" of [Engine.Engine] and drives it
// through this interface; a class that does not implement it is no engine.
#pragma once

#include "CoreTypes.h"

// The switches and values initialisation sets and the frame-time update reads.
struct FEngineLoopValues {
  UBOOL bUseSound = TRUE;
  UBOOL bUseTextureStreaming = TRUE;
  UBOOL bSkipTextureStreaming = FALSE;
  UBOOL bUseAllAvailableCores = FALSE;
  // "noailogging".
  UBOOL bDisableAILogging = FALSE;
  // Frames per second of a fixed-step run: 30, or the "FPS=" value.
  INT FrameRate = 30;
  // A frame's delta is clamped to this; 0: no clamp.
  FLOAT MaxDeltaTime = 0.f;
};

class IEngineLoopEngine {
public:
  virtual ~IEngineLoopEngine() = default;

  virtual FEngineLoopValues& GetLoopValues() = 0;
  // The engine object's own initialisation, once.
  virtual void Init() = 0;
  virtual void Tick(FLOAT DeltaSeconds) = 0;
  // The frame rate the loop may run at after a frame of DeltaTime seconds; 0: no limit.
  virtual FLOAT GetMaxTickRate(FLOAT DeltaTime, UBOOL bAllowFrameRateSmoothing) = 0;
  // A timed run ("SECONDS=", a benchmark's frame count) has reached its end.
  virtual void OnTimedRunEnded() = 0;
  // Runs a console command as the local player would; FALSE when there is no player to run it.
  virtual UBOOL ExecPlayerCommand(const TCHAR* Command) = 0;
};

// The engine object the loop drives; null until initialisation made it.
extern IEngineLoopEngine* GLoopEngine;
