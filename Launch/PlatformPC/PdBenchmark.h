// The benchmark's process-wide state as the start-up switches set it, and the settings file that
// can replace the registry settings for a run. The runs themselves (frame counting, sampling, the
// results file) are the benchmark's own code, which reads these.
#pragma once

#include "CoreTypes.h"
#include "PortSettings.h"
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
// Up to 259 characters; a longer name leaves it empty.
void SetBenchmarkResultsName(const TCHAR* _Name);
void SetPortSettingsOverride(bool _bOn, const PortSettings& _Settings);

inline bool IsBenchmarkMode() { return GetBenchmarkState().bMode; }
// The override's flag; _Out gets the record when it is set.
bool GetPortSettingsOverride(PortSettings& _Out);

// One "Name=value" a line, lines separated by any run of CR and LF. A name selects the first key of
// PortSettingKeys that begins with it; flags are "true" or "false", the other kinds decimal
// numbers. The first bad line fails the whole text with _Error saying why, and leaves _Settings
// as it was.
bool ParseBenchmarkSettings(PortSettings& _Settings, const ANSICHAR* _Text, FString& _Error);
// Reads the file whole and parses it. A file that cannot be opened gives "Error opening benchmark
// settings file."; a failed read gives no text.
bool LoadBenchmarkSettingsFile(PortSettings& _Settings, const TCHAR* _Path, FString& _Error);

// Back to the start-up state (tests).
void ResetBenchmarkState();
