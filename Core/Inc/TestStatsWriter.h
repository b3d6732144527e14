// Automated test runs: the measurements taken at a test point go to the test-results database as
// calls of its stored procedures "AddRunData" and "LocationIsZone", with the point's location,
// rotation and tag and the streaming level loaded there.
//
// A call is a procedure and named, typed parameters. Connections bind the parameters; one that
// can take nothing but SQL text gets the call written out, every value a literal.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnRotator.h"
#include "UnString.h"
#include "UnVector.h"

// One named parameter of a call.
struct FTestStatsParam {
  enum EKind : INT { KIND_Int, KIND_Float, KIND_Text };

  FString Name;  // without the database's '@'
  EKind Kind = KIND_Int;
  INT IntValue = 0;
  DOUBLE FloatValue = 0.0;
  FString TextValue;

  // The value as a SQL literal: decimal; "%f" (NULL when not finite); text in single quotes with
  // each quote inside doubled.
  FString ToSqlLiteral() const;
};

// A call of a stored procedure.
struct FTestStatsStatement {
  FString Procedure;
  TArray<FTestStatsParam> Params;

  FTestStatsStatement& AddInt(const TCHAR* _Name, INT _Value);
  FTestStatsStatement& AddFloat(const TCHAR* _Name, DOUBLE _Value);
  FTestStatsStatement& AddText(const TCHAR* _Name, const FString& _Value);
  // Null when there is no such parameter.
  const FTestStatsParam* FindParam(const TCHAR* _Name) const;

  // "@Name=literal, ..." for every parameter in order.
  FString FormatParams() const;
  // "EXEC Procedure @Name=literal, ...": the call as text, for a connection that takes only text.
  FString ToSqlText() const;
};

// A connection to the test-results database.
class FTestStatsConnection {
public:
  virtual ~FTestStatsConnection() = default;
  // Executes the call with its parameters bound to their values; false when it failed.
  virtual UBOOL ExecuteStatement(const FTestStatsStatement& _Statement) = 0;
};

// The base of a connection that can only execute SQL text.
class FTestStatsTextConnection : public FTestStatsConnection {
public:
  UBOOL ExecuteStatement(const FTestStatsStatement& _Statement) override {
    return ExecuteText(_Statement.ToSqlText());
  }
  virtual UBOOL ExecuteText(const FString& _Sql) = 0;
};

// Keeps every call it is given, in order, and reports success.
class FTestStatsRecordingConnection : public FTestStatsConnection {
public:
  UBOOL ExecuteStatement(const FTestStatsStatement& _Statement) override {
    mStatements.AddItem(_Statement);
    return TRUE;
  }
  const TArray<FTestStatsStatement>& GetStatements() const { return mStatements; }
  void Clear() { mStatements.Empty(); }

private:
  TArray<FTestStatsStatement> mStatements;
};

// The engine's unit timings of the frame.
struct FTestStatsUnitTimes {
  FLOAT FrameTime = 0.f;
  FLOAT GameThreadTime = 0.f;
  FLOAT RenderThreadTime = 0.f;
  FLOAT GPUTime = 0.f;
};

// The texture memory of one texture group.
struct FTestStatsTextureGroup {
  FString Name;
  QWORD Bytes = 0;
  DWORD Count = 0;
};

// What the writer reads from the engine. The engine sets GTestStatsEngine in automated test runs
// (its task-performance database exists only then); while it is null nothing is sent.
class ITestStatsEngine {
public:
  virtual ~ITestStatsEngine() = default;
  // The task-performance database's current test run; -1 while none is open.
  virtual INT GetTestRunID() = 0;
  // Its connection; null when it has none (nothing is sent then).
  virtual FTestStatsConnection* GetTestStatsConnection() = 0;
  // The package names of the world's streaming levels (not the persistent kind) whose level is
  // loaded.
  virtual void GetLoadedStreamingLevels(TArray<FString>& _OutPackageNames) = 0;
  virtual FTestStatsUnitTimes GetUnitTimes() = 0;
  // The texture memory per texture group, in the groups' order; FALSE when the engine keeps no
  // texture statistics.
  virtual UBOOL GetTextureGroupStats(TArray<FTestStatsTextureGroup>& /*_OutGroups*/) { return FALSE; }
};

extern ITestStatsEngine* GTestStatsEngine;

// One test point. Each operation reads the run, the world and the timings as they are now and
// sends its calls one at a time, in the order listed.
struct FTestStatsLocation {
  FVector Location;
  FRotator Rotation;
  FString LocationTag;

  // "@LocX=.., @LocY=.., @LocZ=.., @RotYaw=.., @RotPitch=.., @RotRoll=.., @LocationTag='..'"; the
  // coordinates truncated toward zero.
  FString FormatLocationParams() const;
  // LocationIsZone: RunID, the location parameters, SubLevelName.
  void SendLocationIsZone() const;
  // AddRunData: RunID, StatGroupName, StatName (their spaces as underscores), the location
  // parameters, StatValue (_Value / _Divisor), SubLevelName.
  void AddRunData(const FString& _GroupName, const FString& _StatName, FLOAT _Value, FLOAT _Divisor) const;
  // "InternalEditorData" / "Index".
  void AddIndexStat(INT _Index) const;
  // "MemTex": <name>_SizeMB and <name>_Count.
  void AddTextureMemoryStats(const FString& _Name, FLOAT _SizeMB, DWORD _Count) const;
  // "UnitFPS": FrameTime, Game_thread_time, Render_thread_time, GPU_time.
  void AddFrameStats() const;
  // "StreamingLevels": one row per level, its count as the value, in the map's order.
  void AddStreamingLevelStats(const TMap<FString, INT>& _CountsByLevel) const;

  // The loaded streaming level's package name when exactly one is loaded, else a single space.
  static FString GetSubLevelName();

private:
  void AddLocationParams(FTestStatsStatement& _Statement) const;
};
