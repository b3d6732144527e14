// The game's engine object: the class "GameEngine" of [Engine.Engine] names, made once by engine
// initialisation and ticked by the engine loop.
#pragma once

#include "UnEngine.h"

class UGloamEngine : public UGameEngine {
  DECLARE_CLASS(UGloamEngine, UGameEngine, CLASS_Config | CLASS_Transient, GloamGame)

public:
  // "noailogging".
  UBOOL mbDisableAILogging = FALSE;
  // Frames per second of a fixed-step run: 30, or the "FPS=" value.
  INT mFrameRate = 30;

  void Tick(FLOAT _DeltaSeconds) override;
  // The start map a benchmark run asks for (GGloamStartMapOverride), else the engine's choice.
  FString ChooseStartURL() override;
  // A timed run ("SECONDS=", a benchmark's frame count) has reached its end.
  virtual void OnTimedRunEnded() {}
  // Runs a console command as the local player would; FALSE when there is no player to run it.
  virtual UBOOL ExecPlayerCommand(const TCHAR* _Command);

  // Whether saves can be read and written now.
  UBOOL IsSaveSystemAvailable() const { return TRUE; }
};

// The map a run must start in whatever the command line says (the benchmark level in a benchmark
// run); null, or an empty answer, leaves the choice to the engine.
typedef FString (*FGloamStartMapOverride)();
extern FGloamStartMapOverride GGloamStartMapOverride;

// The engine loop's question whether the running game may be suspended when the window loses the
// focus: the full-screen movie player exists and plays nothing, the engine is the game's and its
// save system is available.
bool IsGloamEngineRunningNormally();
