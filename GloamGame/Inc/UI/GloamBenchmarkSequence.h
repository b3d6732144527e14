// The UI's part in benchmark runs: its cinematic sequence manager starts a run when the benchmark
// level's fly-through begins and stops it when the fly-through ends, then goes on to the main menu,
// the next run or the end of the game; the HUD shows the frame rate while a run is running.
//
// The runs, their flags and their results belong to the PC port, which registers the service the
// UI asks; without one there are no runs and the sequences play as any cinematic.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

// What the UI reads of the benchmark at once.
struct FGloamBenchmarkStatus {
  bool bStartPending = false;  // a run starts when the fly-through begins
  bool bRunning = false;
  bool bCapturing = false;  // the start delay is over
  bool bRepeating = false;  // the level plays again after this run
  bool bExitWhenDone = false;
  bool bReturnToMenu = false;
  bool bResultsPending = false;  // the main menu shows the last results
  FLOAT MinFps = 0.0f;
  FLOAT MaxFps = 0.0f;
  FLOAT AverageFps = 0.0f;
  FLOAT CurrentFps = 0.0f;

  // A start is pending, a run is running or results are pending.
  bool AnyStateFlagSet() const { return bStartPending || bRunning || bResultsPending; }
};

class IGloamBenchmarkService {
public:
  virtual ~IGloamBenchmarkService() = default;
  virtual FGloamBenchmarkStatus GetStatus() = 0;
  // Seconds of start delay and of duration (0: none).
  virtual void StartRun(FLOAT _Delay, FLOAT _Duration) = 0;
  virtual void StopRun() = 0;
  virtual void SetStartPending(bool _bOn) = 0;
  virtual void SetReturnToMenu(bool _bOn) = 0;
  virtual void SetResultsPending(bool _bOn) = 0;
  virtual void SetResultsWanted(bool _bResults, bool _bReport) = 0;
};

// The process's service (null: none), registered by the port at start-up.
void SetGloamBenchmarkService(IGloamBenchmarkService* _Service);
IGloamBenchmarkService* GetGloamBenchmarkService();

// The start delay of a run the fly-through starts.
inline constexpr FLOAT GLOAM_BENCHMARK_START_DELAY = 5.0f;

class FGloamBenchmarkSequenceControl {
public:
  // The benchmark level's fly-through began: with a start pending, the run starts (after its
  // delay, without a duration).
  static void OnFlyThroughStarted();
  // It ended: when a run or its results are in hand, the run stops, then the first that applies:
  // back to the main menu when asked, the level again while repeating, the end of the game when
  // done, else the main menu with the results.
  static void OnFlyThroughEnded();
  // The player skipped it: no results, and back to the main menu once it has ended.
  static void OnFlyThroughSkipped();
};

// The HUD's frame-rate label while a run is running ("Global_Benchmark_FPS" with the minimum,
// maximum, average and current rates once capturing, "Global_Benchmark_DelayedStart" with the
// current rate during the delay); empty when no run is running.
FString GetGloamBenchmarkFpsLabel();
