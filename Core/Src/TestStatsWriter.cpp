// The test-results database calls of automated test runs.
#include "TestStatsWriter.h"

#include <cmath>

// Turns measurements of a test run into stored procedure calls and hands them to the engine's
// database connection. A statement collects named, typed parameters; FTestStatsLocation adds the
// run, the place and the value, and Send executes the result. All access goes through
// GTestStatsEngine, and while it is null nothing is sent.
ITestStatsEngine* GTestStatsEngine = nullptr;

namespace {

// A coordinate truncated toward zero; values an int cannot hold are clamped (NaN is 0).
INT TruncateCoordinate(FLOAT _Value) {
  if (std::isnan(_Value)) return 0;
  // As a float this limit is 2147483648, so the comparison also catches the one value just past
  // the INT range. The next smaller float, 2147483520, converts normally.
  if (_Value >= 2147483647.f) return 0x7fffffff;
  if (_Value <= -2147483648.f) return (INT)0x80000000;
  return (INT)_Value;
}

FString SpacesToUnderscores(const FString& _Text) { return _Text.Replace(TEXT(" "), TEXT("_")); }

void Send(const FTestStatsStatement& _Statement) {
  if (!GTestStatsEngine) return;
  // Without a connection the statement is dropped silently; callers get no result.
  if (FTestStatsConnection* Connection = GTestStatsEngine->GetTestStatsConnection()) {
    Connection->ExecuteStatement(_Statement);
  }
}

INT CurrentRunID() { return GTestStatsEngine ? GTestStatsEngine->GetTestRunID() : -1; }

}  // namespace

// ----------------------------------------------------------------------------------------------
// Statements

FString FTestStatsParam::ToSqlLiteral() const {
  switch (Kind) {
    case KIND_Int:
      return FString::Printf("%d", IntValue);
    case KIND_Float:
      // Infinity and NaN have no numeric literal in SQL.
      return std::isfinite(FloatValue) ? FString::Printf("%f", FloatValue) : FString(TEXT("NULL"));
    case KIND_Text:
      break;
  }
  // The database's literal: single quotes, a quote inside written twice.
  return FString(TEXT("'")) + TextValue.Replace(TEXT("'"), TEXT("''")) + TEXT("'");
}

FTestStatsStatement& FTestStatsStatement::AddInt(const TCHAR* _Name, INT _Value) {
  // The reference holds only until the next Add, which may move the array. Returning the statement
  // lets calls be chained.
  FTestStatsParam& Param = Params(Params.Add());
  Param.Name = _Name;
  Param.Kind = FTestStatsParam::KIND_Int;
  Param.IntValue = _Value;
  return *this;
}

FTestStatsStatement& FTestStatsStatement::AddFloat(const TCHAR* _Name, DOUBLE _Value) {
  FTestStatsParam& Param = Params(Params.Add());
  Param.Name = _Name;
  Param.Kind = FTestStatsParam::KIND_Float;
  Param.FloatValue = _Value;
  return *this;
}

FTestStatsStatement& FTestStatsStatement::AddText(const TCHAR* _Name, const FString& _Value) {
  FTestStatsParam& Param = Params(Params.Add());
  Param.Name = _Name;
  Param.Kind = FTestStatsParam::KIND_Text;
  Param.TextValue = _Value;
  return *this;
}

// Returns the first match, or null if there is none. The pointer is good only until another
// parameter is added.
const FTestStatsParam* FTestStatsStatement::FindParam(const TCHAR* _Name) const {
  for (const FTestStatsParam& Param : Params) {
    if (Param.Name == _Name) return &Param;
  }
  return nullptr;
}

// Gives text such as @RunID=7, @StatName='FrameTime', in the order the parameters were added.
FString FTestStatsStatement::FormatParams() const {
  FString Text;
  for (INT i = 0; i < Params.Num(); ++i) {
    if (i) Text += TEXT(", ");
    Text += TEXT("@");
    Text += Params(i).Name;
    Text += TEXT("=");
    Text += Params(i).ToSqlLiteral();
  }
  return Text;
}

FString FTestStatsStatement::ToSqlText() const {
  FString Text = FString(TEXT("EXEC ")) + Procedure;
  // Without parameters the text ends after the procedure name, with no trailing space.
  if (Params.Num()) Text += FString(TEXT(" ")) + FormatParams();
  return Text;
}

// ----------------------------------------------------------------------------------------------
// FTestStatsLocation

FString FTestStatsLocation::GetSubLevelName() {
  if (!GTestStatsEngine) return FString(TEXT(" "));
  TArray<FString> Loaded;
  GTestStatsEngine->GetLoadedStreamingLevels(Loaded);
  // A name is given only if exactly one streaming level is loaded; with none or several it is a
  // single space.
  return Loaded.Num() == 1 ? Loaded(0) : FString(TEXT(" "));
}

void FTestStatsLocation::AddLocationParams(FTestStatsStatement& _Statement) const {
  // Coordinates lose their fraction toward zero, so -12.7 is stored as -12.
  _Statement.AddInt(TEXT("LocX"), TruncateCoordinate(Location.X))
      .AddInt(TEXT("LocY"), TruncateCoordinate(Location.Y))
      .AddInt(TEXT("LocZ"), TruncateCoordinate(Location.Z))
      .AddInt(TEXT("RotYaw"), Rotation.Yaw)
      .AddInt(TEXT("RotPitch"), Rotation.Pitch)
      .AddInt(TEXT("RotRoll"), Rotation.Roll)
      .AddText(TEXT("LocationTag"), LocationTag);
}

FString FTestStatsLocation::FormatLocationParams() const {
  FTestStatsStatement Params;
  // Uses a statement without a procedure purely as a formatter, so this text has the same
  // parameters as the ones sent.
  AddLocationParams(Params);
  return Params.FormatParams();
}

void FTestStatsLocation::SendLocationIsZone() const {
  if (!GTestStatsEngine) return;
  FTestStatsStatement Statement;
  Statement.Procedure = TEXT("LocationIsZone");
  Statement.AddInt(TEXT("RunID"), CurrentRunID());
  AddLocationParams(Statement);
  Statement.AddText(TEXT("SubLevelName"), GetSubLevelName());
  Send(Statement);
}

void FTestStatsLocation::AddRunData(const FString& _GroupName, const FString& _StatName, FLOAT _Value,
                                    FLOAT _Divisor) const {
  if (!GTestStatsEngine) return;
  FTestStatsStatement Statement;
  Statement.Procedure = TEXT("AddRunData");
  // Spaces are replaced in the group and stat names only; the location tag and level name go out
  // unchanged.
  Statement.AddInt(TEXT("RunID"), CurrentRunID())
      .AddText(TEXT("StatGroupName"), SpacesToUnderscores(_GroupName))
      .AddText(TEXT("StatName"), SpacesToUnderscores(_StatName));
  AddLocationParams(Statement);
  // The division is done in FLOAT and widened afterwards. A zero divisor yields infinity or NaN,
  // which ToSqlLiteral renders as NULL.
  Statement.AddFloat(TEXT("StatValue"), (DOUBLE)(_Value / _Divisor)).AddText(TEXT("SubLevelName"), GetSubLevelName());
  Send(Statement);
}

void FTestStatsLocation::AddIndexStat(INT _Index) const {
  // A FLOAT holds whole numbers exactly only up to 16777216; larger indices may be rounded.
  AddRunData(TEXT("InternalEditorData"), TEXT("Index"), (FLOAT)_Index, 1.f);
}

void FTestStatsLocation::AddTextureMemoryStats(const FString& _Name, FLOAT _SizeMB, DWORD _Count) const {
  // One texture group becomes two rows: the name "World UI" gives World_UI_SizeMB and
  // World_UI_Count.
  AddRunData(TEXT("MemTex"), _Name + TEXT("_SizeMB"), _SizeMB, 1.f);
  AddRunData(TEXT("MemTex"), _Name + TEXT("_Count"), (FLOAT)_Count, 1.f);
}

void FTestStatsLocation::AddFrameStats() const {
  if (!GTestStatsEngine) return;
  // Read once, so that all four rows come from the same set of times.
  const FTestStatsUnitTimes Times = GTestStatsEngine->GetUnitTimes();
  AddRunData(TEXT("UnitFPS"), TEXT("FrameTime"), Times.FrameTime, 1.f);
  AddRunData(TEXT("UnitFPS"), TEXT("Game_thread_time"), Times.GameThreadTime, 1.f);
  AddRunData(TEXT("UnitFPS"), TEXT("Render_thread_time"), Times.RenderThreadTime, 1.f);
  AddRunData(TEXT("UnitFPS"), TEXT("GPU_time"), Times.GPUTime, 1.f);
}

void FTestStatsLocation::AddStreamingLevelStats(const TMap<FString, INT>& _CountsByLevel) const {
  // Each level becomes a stat of its own, named after the map key; an empty map sends nothing.
  for (TMap<FString, INT>::TConstIterator It(_CountsByLevel); It; ++It) {
    AddRunData(TEXT("StreamingLevels"), It.Key(), (FLOAT)It.Value(), 1.f);
  }
}
