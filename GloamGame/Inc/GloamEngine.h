// The game's engine object: the class "GameEngine" of [Engine.Engine] names, constructed once by
// engine initialisation and driven by the engine loop.
#pragma once

#include "EngineLoopEngine.h"
#include "UnObject.h"

class UGloamEngine : public UObject, public IEngineLoopEngine {
  DECLARE_CLASS(UGloamEngine, UObject, CLASS_Transient, GloamGame)

public:
  // Frames per second the loop runs at when nothing asks for less time per frame; 0: as fast as
  // it can. "MaxTickRate" of [Engine.Engine], read by Init.
  FLOAT mMaxTickRate = 0.f;

  FEngineLoopValues& GetLoopValues() override { return mLoopValues; }
  void Init() override;
  void Tick(FLOAT _DeltaSeconds) override;
  FLOAT GetMaxTickRate(FLOAT _DeltaTime, UBOOL _bAllowFrameRateSmoothing) override;
  void OnTimedRunEnded() override;
  // No local player exists yet.
  UBOOL ExecPlayerCommand(const TCHAR* _Command) override;

  // Whether saves can be read and written now.
  UBOOL IsSaveSystemAvailable() const { return TRUE; }

  // Frames ticked and seconds passed through Tick.
  QWORD GetTickCount() const { return mTickCount; }
  DOUBLE GetTickedSeconds() const { return mTickedSeconds; }

private:
  FEngineLoopValues mLoopValues;
  QWORD mTickCount = 0;
  DOUBLE mTickedSeconds = 0.0;
};

// The engine loop's question whether the running game may be suspended when the window loses the
// focus: the engine is the game's, no full-screen movie plays and the save system is available.
bool IsGloamEngineRunningNormally();
