/*
 * Measures frame rates over timed runs and writes the results, and reads and writes settings as
 * lines of text. StartBenchmark opens a run, BenchmarkFrame advances it once per frame and ends it
 * when its duration is over, and StopBenchmark stores the figures and, after the last repeat, has
 * the results file written if one is wanted. The wishes and pending flags in gState are guarded by
 * a mutex, while the measurements in gRun have no lock and belong to the game thread.
 * RegisterPortBenchmark connects all this to the engine's end of frame and to the game through a
 * service object.
 */
#include "PdBenchmark.h"

#include "GloamBenchmarkSequence.h"
#include "PdLog.h"
#include "PortSettings.h"
#include "UnClock.h"
#include "UnOutputDevice.h"
#include "UnViewport.h"
#include "WinSystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

const TCHAR* const DefaultBenchmarkResultsName = TEXT("Gloam_benchmarkresults");

namespace {

// Counted in characters, not bytes, by CountCharacters.
constexpr INT MaxResultsNameChars = 259;
constexpr DWORD SampleIntervalMs = 200;
// The longest Windows computer name in its short form; the buffer that receives it adds one place
// for the terminating zero.
constexpr INT MaxComputerNameChars = 15;

// Guards gState only. It is not recursive, so code that holds it must not call a function that
// locks it again.
std::mutex gMutex;
FBenchmarkState gState;

// The measuring state of the runs (game thread only).
struct FBenchmarkRunState {
  bool bRunning = false;
  bool bCapturing = false;
  FLOAT Delay = 0.0f;
  // Seconds, counted from the start of the run with the delay included; 0 sets no time limit.
  FLOAT Duration = 0.0f;
  DWORD StartTime = 0;
  DWORD LastSampleTime = 0;
  INT FrameCount = 0;
  INT FramesAtLastSample = 0;
  // The extreme start values let the first sample replace both. They also mark a run without a
  // sample, which the getters report as 0.
  FLOAT MinFps = FLT_MAX;
  FLOAT MaxFps = -FLT_MAX;
  FLOAT AverageFps = 0.0f;
  // Kept across runs; the first frame ever starts it.
  FLOAT CurrentFps = 0.0f;
  bool bHasPreviousFrame = false;
  DWORD PreviousFrameTime = 0;
  // The period passed to timeBeginPeriod, kept because timeEndPeriod must get the same value; 0
  // means there is nothing to undo.
  UINT TimerPeriod = 0;
  TArray<FBenchmarkRun> Runs;
};
FBenchmarkRunState gRun;

// The multimedia timer's milliseconds. The engine's clock stands in for it, so that runs are
// measured on the clock tests can drive.
DWORD NowMs() { return (DWORD)(QWORD)(appSeconds() * 1000.0); }

// Characters of the text as written (UTF-8).
INT CountCharacters(const FString& _Text) {
  // In UTF-8 each byte of the form 10xxxxxx continues a character and is not counted. The bytes C3
  // A9 make one character: C3 masked with C0 gives C0 and counts, A9 gives 80 and does not.
  INT Characters = 0;
  for (const TCHAR* Cursor = *_Text; *Cursor; ++Cursor) Characters += ((BYTE)*Cursor & 0xC0) != 0x80;
  return Characters;
}

// The change runs while the lock is held, so several fields set in one call appear together to
// readers. It must not call GetBenchmarkState or a setter, which would lock the same mutex again.
template <class FChange> void ChangeState(FChange&& _Change) {
  std::lock_guard<std::mutex> Lock(gMutex);
  _Change(gState);
}

bool IsLineBreak(char _C) { return _C == '\r' || _C == '\n'; }

// Parses one line into _Settings; false with the reason in _Error. _Rest is the text from the
// line's start on: the "=" is looked for there, so a line without one whose followers have one
// names text that spans a line break, and no key begins with that.
bool ParseLine(PortSettings& _Settings, const std::string& _Line, const char* _Rest, FString& _Error) {
  const FString Quoted = FString(TEXT("\"")) + _Line.c_str() + TEXT("\".");
  const char* EqualsSign = strchr(_Rest, '=');
  if (!EqualsSign) {
    _Error = FString(TEXT("Missing equality sign in: ")) + Quoted;
    return false;
  }
  const size_t Equals = (size_t)(EqualsSign - _Rest);
  // Everything before the "=" is the name, spaces included, so a blank before the sign belongs to
  // it. For a line "abc" followed by "x=1" the name becomes "abc", the line break and "x"; no key
  // matches and the message quotes "abc".
  const std::string Name(_Rest, Equals);
  const PortSettingKey* Key = nullptr;
  // The comparison covers only the length of the given name, so the beginning of a key is enough.
  // When several keys begin with it, the first in the table is taken, which makes the table's
  // order matter.
  for (const PortSettingKey& Candidate : PortSettingKeys) {
    // Every key begins with the empty name: a line "=1" would set the first key.
    if (!Name.empty() && strncmp(Candidate.Name, Name.c_str(), Name.size()) == 0) {
      Key = &Candidate;
      break;
    }
  }
  if (!Key) {
    _Error = FString(TEXT("Unknown parameter found: ")) + Quoted;
    return false;
  }

  // A name matched, so the "=" is on this line: values are read from the line alone.
  const char* Value = _Line.c_str() + Equals;
  bool bRead = false;
  DWORD Stored = 0;
  switch (Key->Kind) {
    case PortSettingKind_Flag: {
      // Searches for the first "t" or "f" after the sign and demands the whole lower-case word
      // from there. "= true" is read as 1, while "=1" and "=off" are errors.
      const char* Word = strpbrk(Value, "tf");
      if (Word && strncmp(Word, "true", 4) == 0) {
        Stored = 1;
        bRead = true;
      } else if (Word && strncmp(Word, "false", 5) == 0) {
        Stored = 0;
        bRead = true;
      }
      break;
    }
    case PortSettingKind_Signed: {
      int Number = 0;
      // The blank in the format accepts any amount of white space, also none, so "=5" and "=   5"
      // both give 5. Reading stops at the first character that is not part of the number.
      bRead = sscanf(Value, "= %d", &Number) == 1;
      Stored = (DWORD)Number;
      break;
    }
    case PortSettingKind_Unsigned: {
      unsigned Number = 0;
      bRead = sscanf(Value, "= %u", &Number) == 1;
      Stored = Number;
      break;
    }
    case PortSettingKind_Float: {
      float Number = 0.f;
      bRead = sscanf(Value, "= %f", &Number) == 1;
      // Written only after a successful read, byte by byte at the key's offset, so the field's
      // type and alignment do not matter here.
      if (bRead) memcpy((BYTE*)&_Settings + Key->Offset, &Number, sizeof(Number));
      break;
    }
  }
  if (!bRead) {
    _Error = FString(TEXT("Error while reading ")) + Quoted;
    return false;
  }
  // Floats went in directly: decoding their stored form would cut them to thousandths.
  if (Key->Kind != PortSettingKind_Float) DecodePortSetting(_Settings, *Key, Stored);
  return true;
}

}  // namespace

FBenchmarkState GetBenchmarkState() {
  // Returns a copy made under the lock, so the caller sees fields that belong together and can
  // keep them without holding anything.
  std::lock_guard<std::mutex> Lock(gMutex);
  return gState;
}

void SetBenchmarkMode(bool _bOn) {
  ChangeState([&](FBenchmarkState& _State) { _State.bMode = _bOn; });
}
void SetBenchmarkStartPending(bool _bOn) {
  ChangeState([&](FBenchmarkState& _State) { _State.bStartPending = _bOn; });
}
void SetBenchmarkExitWhenDone(bool _bOn) {
  ChangeState([&](FBenchmarkState& _State) { _State.bExitWhenDone = _bOn; });
}
void SetBenchmarkRepeat(bool _bOn, INT _Count) {
  ChangeState([&](FBenchmarkState& _State) {
    _State.bRepeat = _bOn;
    _State.RepeatCount = _Count;
  });
}
void SetBenchmarkResultsWanted(bool _bResults, bool _bReport) {
  ChangeState([&](FBenchmarkState& _State) {
    _State.bResultsWanted = _bResults;
    _State.bReportWanted = _bReport;
  });
}
void SetBenchmarkResultsPending(bool _bOn) {
  ChangeState([&](FBenchmarkState& _State) { _State.bResultsPending = _bOn; });
}
void SetBenchmarkReturnToMenu(bool _bOn) {
  ChangeState([&](FBenchmarkState& _State) { _State.bReturnToMenu = _bOn; });
}
bool SetBenchmarkResultsName(const TCHAR* _Name) {
  FString Name(_Name ? _Name : TEXT(""));
  // The name becomes part of a file name in the user folder; a path would lead elsewhere.
  const bool bFileName = Name.InStr(TEXT("/")) == INDEX_NONE && Name.InStr(TEXT("\\")) == INDEX_NONE &&
                         Name.InStr(TEXT("..")) == INDEX_NONE;
  // A rejected name becomes empty, and StartBenchmark then puts the default in its place. The
  // return value speaks only of path parts: a name that is merely too long is dropped as well, yet
  // returns true.
  if (!bFileName || CountCharacters(Name) > MaxResultsNameChars) Name.Empty();
  ChangeState([&](FBenchmarkState& _State) { _State.ResultsName = Name; });
  return bFileName;
}
void SetPortSettingsOverride(bool _bOn, const PortSettings& _Settings) {
  ChangeState([&](FBenchmarkState& _State) {
    _State.bSettingsOverride = _bOn;
    _State.SettingsOverride = _Settings;
  });
}

bool GetPortSettingsOverride(PortSettings& _Out) {
  // The flag and the record come from the same copy, so a change on another thread cannot mix
  // them. _Out keeps its value when no override is set.
  const FBenchmarkState State = GetBenchmarkState();
  if (State.bSettingsOverride) _Out = State.SettingsOverride;
  return State.bSettingsOverride;
}

bool ParseBenchmarkSettings(PortSettings& _Settings, const ANSICHAR* _Text, FString& _Error) {
  // Lines are parsed into a copy that replaces _Settings only after the last one succeeded, so an
  // error half way leaves the caller's record as it was. Keys that the text does not name keep
  // their values, and a later line for the same key wins.
  PortSettings Parsed = _Settings;
  const char* Cursor = _Text ? _Text : "";
  while (IsLineBreak(*Cursor)) ++Cursor;
  while (*Cursor) {
    const char* End = Cursor;
    while (*End && !IsLineBreak(*End)) ++End;
    // Gets the line alone for values and messages, and the text from the line's start for the
    // search for "=".
    if (!ParseLine(Parsed, std::string(Cursor, End), Cursor, _Error)) return false;
    Cursor = End;
    while (IsLineBreak(*Cursor)) ++Cursor;
  }
  _Settings = Parsed;
  return true;
}

bool LoadBenchmarkSettingsFile(PortSettings& _Settings, const TCHAR* _Path, FString& _Error) {
  std::ifstream File(_Path ? _Path : "", std::ios::binary);
  if (!File.is_open()) {
    _Error = TEXT("Error opening benchmark settings file.");
    return false;
  }
  // Read in binary, so line ends arrive unchanged; the parser takes carriage returns and line
  // feeds alike. Passing c_str() on means that the text ends at the first zero byte.
  std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
  if (File.bad()) {
    // A message box without a text would leave the player guessing.
    _Error = TEXT("Error reading benchmark settings file.");
    return false;
  }
  return ParseBenchmarkSettings(_Settings, Text.c_str(), _Error);
}

// ---- runs ----

bool GetPortGlobalFlag() { return gRun.bRunning; }
bool IsBenchmarkCapturing() { return gRun.bCapturing; }
FLOAT GetBenchmarkMinFps() { return gRun.MinFps == FLT_MAX ? 0.0f : gRun.MinFps; }
FLOAT GetBenchmarkMaxFps() { return gRun.MaxFps == -FLT_MAX ? 0.0f : gRun.MaxFps; }
FLOAT GetBenchmarkAverageFps() { return gRun.AverageFps; }
FLOAT GetBenchmarkCurrentFps() { return gRun.CurrentFps; }
// A copy, so the list stays whole for the caller when StopBenchmark empties the original.
TArray<FBenchmarkRun> GetBenchmarkRuns() { return gRun.Runs; }

bool AnyPortStateFlagSet() {
  // Covers the whole course of a benchmark: waiting to start, running, and results still to be
  // dealt with.
  const FBenchmarkState State = GetBenchmarkState();
  return State.bStartPending || gRun.bRunning || State.bResultsPending;
}

void StartBenchmark(FLOAT _Delay, FLOAT _Duration) {
  PortLog("[Benchmark]: Benchmark started.");
  gRun.bRunning = true;
  // Negative times become 0. A delay of 0 starts the capture at once, so BenchmarkFrame takes its
  // first sample without passing through the delay branch.
  gRun.Delay = _Delay > 0.0f ? _Delay : 0.0f;
  gRun.Duration = _Duration > 0.0f ? _Duration : 0.0f;
  gRun.bCapturing = gRun.Delay == 0.0f;
  ChangeState([](FBenchmarkState& _State) {
    if (_State.ResultsName.IsEmpty()) _State.ResultsName = DefaultBenchmarkResultsName;
  });
  if (gRun.bCapturing) PortLog("[Benchmark]: Benchmark delay expired (delay of 0); starting statistics capture.");
  TIMECAPS Caps;
  // Asks for the finest timer period the system offers, for the length of the run. If the query
  // fails, 0 is stored and the timer is left alone.
  gRun.TimerPeriod = timeGetDevCaps(&Caps, sizeof(Caps)) == TIMERR_NOERROR ? Caps.wPeriodMin : 0;
  if (gRun.TimerPeriod) timeBeginPeriod(gRun.TimerPeriod);
  gRun.StartTime = gRun.LastSampleTime = NowMs();
  // The list of finished runs is not cleared here: repeated runs gather in it until StopBenchmark
  // has dealt with the last one.
  gRun.FrameCount = gRun.FramesAtLastSample = 0;
  gRun.AverageFps = 0.0f;
  gRun.MinFps = FLT_MAX;
  gRun.MaxFps = -FLT_MAX;
}

void StopBenchmark() {
  PortLog("[Benchmark]: Benchmark stopped.");
  // The count includes the run that ends now. With 3, the first stop leaves 2, the second 1, and
  // the third reaches 0 and clears bRepeat, so three runs go into the results.
  ChangeState([](FBenchmarkState& _State) {
    if (!_State.bRepeat) return;
    // A count below 1 is the last run: a negative one would repeat the level for ever.
    if (_State.RepeatCount > 0) --_State.RepeatCount;
    if (_State.RepeatCount <= 0) _State.bRepeat = false;
  });
  FBenchmarkRun Run;
  // Taken through the getters, so a run that ended before its first sample is stored with 0 and
  // not with the extreme start values.
  Run.MinFps = GetBenchmarkMinFps();
  Run.MaxFps = GetBenchmarkMaxFps();
  Run.AverageFps = gRun.AverageFps;
  Run.NumFrames = gRun.FrameCount;
  gRun.Runs.AddItem(Run);

  // Read after the change above, so bRepeat already tells whether another run follows.
  const FBenchmarkState State = GetBenchmarkState();
  if (!State.bRepeat) {
    if (State.bResultsWanted) {
      // Must come before the list is emptied, because the results are formatted from gRun.Runs.
      // The wish is cleared even if the file could not be written, so it does not carry over to a
      // later benchmark.
      WriteBenchmarkResults(State.bReportWanted);
      SetBenchmarkResultsWanted(false, false);
    }
    gRun.Runs.Empty();
  }

  if (gRun.TimerPeriod) timeEndPeriod(gRun.TimerPeriod);
  gRun.TimerPeriod = 0;
  // The lowest, highest and average rates are left standing, so they can still be read after the
  // run, until the next start resets them.
  gRun.FrameCount = 0;
  gRun.LastSampleTime = 0;
  gRun.FramesAtLastSample = 0;
  gRun.bRunning = false;
  gRun.bCapturing = false;
}

void BenchmarkFrame() {
  const DWORD Now = NowMs();
  if (!gRun.bHasPreviousFrame) {
    gRun.bHasPreviousFrame = true;
    gRun.PreviousFrameTime = Now;
  }
  // A frame that took no measurable time (the first one, or two in one millisecond) has no rate of
  // its own: the last one stands.
  const DWORD FrameMs = Now - gRun.PreviousFrameTime;
  // 16 ms give 1 / 0.016 = 62.5 frames per second. The unsigned difference stays right when the
  // millisecond counter wraps round.
  if (FrameMs > 0) gRun.CurrentFps = 1.0f / ((FLOAT)FrameMs * 0.001f);

  if (gRun.bRunning) {
    const DWORD Elapsed = Now - gRun.StartTime;
    if (!gRun.bCapturing) {
      // The delay in seconds becomes milliseconds and must be exceeded: with 2.5, a frame at 2500
      // ms still waits and one at 2501 ms starts the capture.
      if (Elapsed > (DWORD)(gRun.Delay * 1000.0f)) {
        PortLog("[Benchmark]: Benchmark delay expired; starting statistics capture.");
        gRun.bCapturing = true;
        gRun.MinFps = FLT_MAX;
        gRun.MaxFps = -FLT_MAX;
        gRun.LastSampleTime = Now;
        // FrameCount itself keeps running, so the next sample starts from this mark and the frames
        // of the delay do not enter it.
        gRun.FramesAtLastSample = gRun.FrameCount;
        gRun.AverageFps = 0.0f;
      }
    } else if (Now > gRun.LastSampleTime + SampleIntervalMs) {
      // The rate over the interval since the last sample, which smooths single frames: 13 frames
      // in 208 ms give 62.5. The lowest and highest rates are therefore those of intervals longer
      // than 200 ms, not of single frames.
      const FLOAT Sample =
          (FLOAT)(gRun.FrameCount - gRun.FramesAtLastSample) / ((FLOAT)(Now - gRun.LastSampleTime) * 0.001f);
      if (Sample <= gRun.MinFps) gRun.MinFps = Sample;
      if (Sample >= gRun.MaxFps) gRun.MaxFps = Sample;
      gRun.LastSampleTime = Now;
      gRun.FramesAtLastSample = gRun.FrameCount;
      // Both numbers count from the start of the run, so the average takes in the delay, unlike
      // the lowest and highest rates.
      gRun.AverageFps = (FLOAT)gRun.FrameCount / ((FLOAT)Elapsed * 0.001f);
      // Checked only when a sample is taken, so a run ends with a complete sample, a little after
      // its duration. With a delay of 5 and a duration of 60, about 55 seconds are captured.
      if (gRun.Duration > 0.0f && Elapsed > (DWORD)(gRun.Duration * 1000.0f)) {
        PortLog("[Benchmark]: Benchmark stopping because the duration has expired.");
        StopBenchmark();
      }
    }
    // Asked again because StopBenchmark may just have ended the run and set the count to 0;
    // counting this frame would leave a 1 behind.
    if (gRun.bRunning) ++gRun.FrameCount;
  }
  // Kept up outside a run as well, so the current rate is there whether or not a benchmark runs.
  gRun.PreviousFrameTime = Now;
}

namespace {

// The mean of the values without the _Excluded lowest and highest.
FLOAT TrimmedMean(TArray<FLOAT> _Values, INT _Excluded) {
  // The array came by value, so sorting it leaves the caller's order alone.
  std::sort(_Values.begin(), _Values.end());
  const INT Kept = _Values.Num() - 2 * _Excluded;
  // Covers an empty list as well, which would otherwise divide by zero.
  if (Kept <= 0) return 0.0f;
  DOUBLE Sum = 0.0;
  for (INT Index = _Excluded; Index < _Values.Num() - _Excluded; ++Index) Sum += _Values(Index);
  return (FLOAT)(Sum / Kept);
}

}  // namespace

FString FormatBenchmarkResults(const TArray<FBenchmarkRun>& _Runs, const PortSettings& _Settings, bool _bReport) {
  const INT RunCount = _Runs.Num();
  FString Text = FString::Printf(TEXT("\r\nRaw Benchmark Statistics for %i runs:\r\n"), RunCount);
  TArray<FLOAT> Minima, Maxima, Averages;
  for (INT Index = 0; Index < RunCount; ++Index) {
    const FBenchmarkRun& Run = _Runs(Index);
    Text += FString::Printf(TEXT("\r\n\tBenchmark Statistics (Run No. %i):\r\n\t\tMin FPS: %.1f\r\n\t\tMax FPS: "
                                 "%.1f\r\n\t\tAverage FPS: %.1f\r\n\t\tNum Frames: %i\r\n"),
                            Index + 1, Run.MinFps, Run.MaxFps, Run.AverageFps, Run.NumFrames);
    Minima.AddItem(Run.MinFps);
    Maxima.AddItem(Run.MaxFps);
    Averages.AddItem(Run.AverageFps);
  }
  // Two fifths of the runs, half of them from each end.
  const INT Excluded = (INT)std::floor(0.4 * RunCount) / 2;
  // 4 runs give floor(1.6) = 1, halved to 0, so nothing is dropped; 5 runs give 2 and drop one at
  // each end; 10 runs drop two at each end. The three lists are sorted separately, so the values
  // dropped from each can belong to different runs.
  Text += FString::Printf(TEXT("\r\nAverage Benchmark Statistics for %i runs with %i extremes excluded:"), RunCount,
                          2 * Excluded);
  Text += FString::Printf(TEXT("\r\n\tMin FPS: %.1f\r\n\tMax FPS: %.1f\r\n\tAverage FPS: %.1f\r\n\r\n"),
                          TrimmedMean(Minima, Excluded), TrimmedMean(Maxima, Excluded),
                          TrimmedMean(Averages, Excluded));
  Text += TEXT("\r\nSettings:\r\n\r\n");
  PortSettingsToText(_Settings, Text);
  Text += TEXT("\r\n");
  if (_bReport) AppendDxDiagReport(Text);
  return Text;
}

FString WriteBenchmarkResults(bool _bReport) {
  const FString Text = FormatBenchmarkResults(gRun.Runs, GetPortSettings(), _bReport);

  char Computer[MaxComputerNameChars + 1] = {};
  // Goes in as the size of the buffer, terminating zero included. If the call fails or gives an
  // empty name, "X" keeps that part of the file name filled.
  uint32_t Size = sizeof(Computer);
  FString ComputerName = GetComputerName(Computer, &Size) ? FString(Computer) : FString(TEXT("X"));
  if (ComputerName.IsEmpty()) ComputerName = TEXT("X");
  INT Year, Month, DayOfWeek, Day, Hour, Minute, Second, Millisecond;
  appSystemTime(Year, Month, DayOfWeek, Day, Hour, Minute, Second, Millisecond);
  // The folder and the name are joined with nothing between them, so the folder has to end in its
  // own separator. The time uses dots because Windows allows no colon in a file name.
  const FString Path = FString::Printf(TEXT("%s%s_%s_%04i-%02i-%02i_%02i.%02i.%02i.txt"), *GetPortUserFolder(),
                                       *GetBenchmarkState().ResultsName, *ComputerName, Year, Month, Day, Hour, Minute,
                                       Second);
  // An existing file of the same name is replaced, which takes two results within the same second.
  std::ofstream File(*Path, std::ios::binary | std::ios::trunc);
  if (File.is_open()) File.write(*Text, Text.Len() + 1);  // the text and its terminating zero
  if (!File.is_open() || !File.good()) {
    PortLog("[Benchmark]: Could not create benchmark results file!");
    return FString();
  }
  debugf(NAME_Log, TEXT("Benchmark results: %s"), *Path);
  return Path;
}

void AppendDxDiagReport(FString& _Text) {
  // The report comes from a Windows diagnostic tool; none exists here, so it cannot be started.
  _Text += TEXT("DxDiag FAILED (1)\r\n");
}

void PortSettingsToText(const PortSettings& _Settings, FString& _Text) {
  // Writes the "name=value" form that ParseLine reads, one line per key in the table's order. A
  // key added to the table appears here without further code as long as its kind has a case below.
  for (const PortSettingKey& Key : PortSettingKeys) {
    const BYTE* Field = (const BYTE*)&_Settings + Key.Offset;
    FString Value;
    switch (Key.Kind) {
      // A flag is read as a single byte; the numbers below are copied out with memcpy, which asks
      // nothing of the field's alignment.
      case PortSettingKind_Flag:
        Value = *Field ? TEXT("true") : TEXT("false");
        break;
      case PortSettingKind_Signed: {
        INT Number;
        memcpy(&Number, Field, sizeof(Number));
        Value = FString::Printf(TEXT("%d"), Number);
        break;
      }
      case PortSettingKind_Unsigned: {
        DWORD Number;
        memcpy(&Number, Field, sizeof(Number));
        Value = FString::Printf(TEXT("%u"), Number);
        break;
      }
      case PortSettingKind_Float: {
        FLOAT Number;
        memcpy(&Number, Field, sizeof(Number));
        Value = FString::Printf(TEXT("%f"), Number);
        break;
      }
    }
    _Text += FString::Printf(TEXT("%s=%s\r\n"), Key.Name, *Value);
  }
}

namespace {

// Passes each call on to the functions above and holds no state of its own. GetStatus joins one
// locked copy of gState with measurements read without a lock, so it belongs on the game thread.
class FPortBenchmarkService : public IGloamBenchmarkService {
public:
  FGloamBenchmarkStatus GetStatus() override {
    const FBenchmarkState State = GetBenchmarkState();
    FGloamBenchmarkStatus Status;
    Status.bStartPending = State.bStartPending;
    Status.bRunning = GetPortGlobalFlag();
    Status.bCapturing = IsBenchmarkCapturing();
    Status.bRepeating = State.bRepeat;
    Status.bExitWhenDone = State.bExitWhenDone;
    Status.bReturnToMenu = State.bReturnToMenu;
    Status.bResultsPending = State.bResultsPending;
    Status.MinFps = GetBenchmarkMinFps();
    Status.MaxFps = GetBenchmarkMaxFps();
    Status.AverageFps = GetBenchmarkAverageFps();
    Status.CurrentFps = GetBenchmarkCurrentFps();
    return Status;
  }
  void StartRun(FLOAT _Delay, FLOAT _Duration) override { StartBenchmark(_Delay, _Duration); }
  void StopRun() override { StopBenchmark(); }
  void SetStartPending(bool _bOn) override { SetBenchmarkStartPending(_bOn); }
  void SetReturnToMenu(bool _bOn) override { SetBenchmarkReturnToMenu(_bOn); }
  void SetResultsPending(bool _bOn) override { SetBenchmarkResultsPending(_bOn); }
  void SetResultsWanted(bool _bResults, bool _bReport) override { SetBenchmarkResultsWanted(_bResults, _bReport); }
};

}  // namespace

void RegisterPortBenchmark() {
  // Static because its address is handed out below and must stay valid after this function
  // returns.
  static FPortBenchmarkService Service;
  // The initialiser runs once per process, so repeated calls add no second handler; with two, each
  // frame would be counted twice.
  static const bool bRegistered = [] {
    // The engine's end of frame counts the frame first, then ends and presents it as before.
    FViewport::OnEndFrame.AddPermanent([](FViewport*) { BenchmarkFrame(); });
    return true;
  }();
  (void)bRegistered;
  SetGloamBenchmarkService(&Service);
}

void ResetBenchmarkState() {
  ChangeState([](FBenchmarkState& _State) { _State = FBenchmarkState(); });
  // The timer period has to be given back before gRun is replaced, since the value needed for it
  // would be lost. The reset also forgets the previous frame, so the next one counts as the first.
  if (gRun.TimerPeriod) timeEndPeriod(gRun.TimerPeriod);
  gRun = FBenchmarkRunState();
}
