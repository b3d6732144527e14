#include "PdBenchmark.h"

#include "PortSettings.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace {

constexpr INT MaxResultsNameChars = 259;

std::mutex gMutex;
FBenchmarkState gState;

template <class FChange> void ChangeState(FChange&& _Change) {
  std::lock_guard<std::mutex> Lock(gMutex);
  _Change(gState);
}

bool IsLineBreak(char _C) { return _C == '\r' || _C == '\n'; }

// Parses one line into _Settings; false with the reason in _Error.
bool ParseLine(PortSettings& _Settings, const std::string& _Line, FString& _Error) {
  const FString Quoted = FString(TEXT("\"")) + _Line.c_str() + TEXT("\".");
  const size_t Equals = _Line.find('=');
  if (Equals == std::string::npos) {
    _Error = FString(TEXT("Missing equality sign in: ")) + Quoted;
    return false;
  }
  const std::string Name = _Line.substr(0, Equals);
  const PortSettingKey* Key = nullptr;
  for (const PortSettingKey& Candidate : PortSettingKeys) {
    if (strncmp(Candidate.Name, Name.c_str(), Name.size()) == 0) {
      Key = &Candidate;
      break;
    }
  }
  if (!Key) {
    _Error = FString(TEXT("Unknown parameter found: ")) + Quoted;
    return false;
  }

  const char* Value = _Line.c_str() + Equals;
  bool bRead = false;
  DWORD Stored = 0;
  switch (Key->Kind) {
    case PortSettingKind_Flag: {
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
void SetBenchmarkResultsName(const TCHAR* _Name) {
  const FString Name(_Name ? _Name : TEXT(""));
  ChangeState([&](FBenchmarkState& _State) { _State.ResultsName = Name.Len() <= MaxResultsNameChars ? Name : FString(); });
}
void SetPortSettingsOverride(bool _bOn, const PortSettings& _Settings) {
  ChangeState([&](FBenchmarkState& _State) {
    _State.bSettingsOverride = _bOn;
    _State.SettingsOverride = _Settings;
  });
}

bool GetPortSettingsOverride(PortSettings& _Out) {
  const FBenchmarkState State = GetBenchmarkState();
  if (State.bSettingsOverride) _Out = State.SettingsOverride;
  return State.bSettingsOverride;
}

bool ParseBenchmarkSettings(PortSettings& _Settings, const ANSICHAR* _Text, FString& _Error) {
  PortSettings Parsed = _Settings;
  const char* Cursor = _Text ? _Text : "";
  while (IsLineBreak(*Cursor)) ++Cursor;
  while (*Cursor) {
    const char* End = Cursor;
    while (*End && !IsLineBreak(*End)) ++End;
    if (!ParseLine(Parsed, std::string(Cursor, End), _Error)) return false;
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
  std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
  if (File.bad()) {
    // A message box without a text would leave the player guessing.
    _Error = TEXT("Error reading benchmark settings file.");
    return false;
  }
  return ParseBenchmarkSettings(_Settings, Text.c_str(), _Error);
}

void ResetBenchmarkState() {
  ChangeState([](FBenchmarkState& _State) { _State = FBenchmarkState(); });
}
