// The benchmark: runs that count every presented frame and sample the frame rate, their results
// file, the process-wide flags that the start-up switches and the UI set and read, and the
// settings file that can replace the registry settings for a run.
//
// A run starts and stops where the UI's cinematic sequence says (the benchmark level's fly-through);
// in between, the viewport's end of frame calls BenchmarkFrame. Once its start delay has passed the
// frame rate is sampled about five times a second for the minimum, maximum and running average.
// After the last of the repeated runs the results file goes to the port user folder. All of it runs
// on the game thread, except that the flags may be read from any thread.
#pragma once

#include "CoreTypes.h"
#include "PortSettings.h"
#include "UnArray.h"
#include "UnString.h"

// The state, as the setters below leave it. Any thread may set and read it.
struct FBenchmarkState {
  bool bMode = false;
  bool bStartPending = false;
  bool bExitWhenDone = false;
  bool bRepeat = false;
  INT RepeatCount = 0;
  bool bResultsWanted = false;
  bool bReportWanted = false;
  bool bResultsPending = false;  // the main menu shows the last results
  bool bReturnToMenu = false;    // after the run the UI opens the main menu
  FString ResultsName;
  // A record that replaces the registry settings when the game window is made.
  bool bSettingsOverride = false;
  PortSettings SettingsOverride{};
};

// A copy of the whole state, taken at once.
FBenchmarkState GetBenchmarkState();

void SetBenchmarkMode(bool _bOn);
void SetBenchmarkStartPending(bool _bOn);
void SetBenchmarkExitWhenDone(bool _bOn);
void SetBenchmarkRepeat(bool _bOn, INT _Count);
void SetBenchmarkResultsWanted(bool _bResults, bool _bReport);
void SetBenchmarkResultsPending(bool _bOn);
void SetBenchmarkReturnToMenu(bool _bOn);
// The first part of the results file's name: up to 259 characters; a longer name leaves it empty.
// The name stays a file name in the user folder: one that holds a path separator or ".." is
// refused (false) and leaves it empty.
bool SetBenchmarkResultsName(const TCHAR* _Name);
void SetPortSettingsOverride(bool _bOn, const PortSettings& _Settings);

inline bool IsBenchmarkMode() { return GetBenchmarkState().bMode; }
inline bool IsBenchmarkStartPending() { return GetBenchmarkState().bStartPending; }
inline bool IsBenchmarkExitWhenDone() { return GetBenchmarkState().bExitWhenDone; }
inline bool IsBenchmarkRepeating() { return GetBenchmarkState().bRepeat; }
inline bool AreBenchmarkResultsPending() { return GetBenchmarkState().bResultsPending; }
inline bool IsBenchmarkReturnToMenu() { return GetBenchmarkState().bReturnToMenu; }
// The override's flag; _Out gets the record when it is set.
bool GetPortSettingsOverride(PortSettings& _Out);

// One "Name=value" a line, lines separated by any run of CR and LF. A name selects the first key of
// PortSettingKeys that begins with it (an empty name selects none); flags are "true" or "false",
// the other kinds decimal numbers. The first bad line fails the whole text with _Error saying why, and leaves _Settings
// as it was.
bool ParseBenchmarkSettings(PortSettings& _Settings, const ANSICHAR* _Text, FString& _Error);
// Reads the file whole and parses it. A file that cannot be opened gives "Error opening benchmark
// settings file."; a failed read gives no text.
bool LoadBenchmarkSettingsFile(PortSettings& _Settings, const TCHAR* _Path, FString& _Error);

// ---- runs ----

// The results file's name when none was given.
extern const TCHAR* const DefaultBenchmarkResultsName;

// Starts a run: after _Delay seconds (none when 0 or less) the frame rate is sampled; after
// _Duration seconds (no limit when 0 or less) of the run it stops by itself.
void StartBenchmark(FLOAT _Delay, FLOAT _Duration);
// Ends the run and records it; counts a repeat down, and after the last run writes the results
// (when wanted) and forgets the runs.
void StopBenchmark();
// Once per presented frame: the current frame rate, the delay, the sampling and the duration.
void BenchmarkFrame();

// The running flag, the capturing flag (the delay is over).
bool GetPortGlobalFlag();
bool IsBenchmarkCapturing();
// The sampled minimum and maximum (0 while nothing was sampled), the running average and the rate
// of the last frame.
FLOAT GetBenchmarkMinFps();
FLOAT GetBenchmarkMaxFps();
FLOAT GetBenchmarkAverageFps();
FLOAT GetBenchmarkCurrentFps();
// A start is pending, a run is running, or results are pending.
bool AnyPortStateFlagSet();

// One finished run.
struct FBenchmarkRun {
  FLOAT MinFps = 0.0f;
  FLOAT MaxFps = 0.0f;
  FLOAT AverageFps = 0.0f;
  INT NumFrames = 0;
};
// The runs recorded since the results were last written.
TArray<FBenchmarkRun> GetBenchmarkRuns();

// The results text of these runs (raw statistics, the averages with the extremes of many runs left
// out, the settings in force and, when wanted, the system's diagnostic report).
FString FormatBenchmarkResults(const TArray<FBenchmarkRun>& _Runs, const PortSettings& _Settings, bool _bReport);
// Writes the recorded runs' results as "<user folder><name>_<computer>_<date>_<time>.txt"; its path,
// or empty when it could not be created (logged).
FString WriteBenchmarkResults(bool _bReport);
// The diagnostic report of the system's graphics. There is no diagnostic tool on this system: the
// text gets the line of a tool that could not be started.
void AppendDxDiagReport(FString& _Text);
// The record as "Name=value" lines in key order, CR LF after each, as the settings file reads them.
void PortSettingsToText(const PortSettings& _Settings, FString& _Text);

// Lets the game's UI drive the runs (its benchmark service) and has every viewport's end of frame
// count the frame; once per process.
void RegisterPortBenchmark();

// Back to the start-up state, runs included (tests).
void ResetBenchmarkState();
