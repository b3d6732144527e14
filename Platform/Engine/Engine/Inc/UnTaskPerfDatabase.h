// The engine's task-performance database (section "TaskPerfMemDatabase" of the engine
// configuration): where automated runs file their records, under a run id. The database itself is
// a service of the machine the run reports to; here a connection is something the program or a
// test provides, and without one every record is dropped.
//
// A record goes to the connection as two values, its name and its text, never as statement text:
// whatever a record holds (console input among it) cannot change what the database does.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

class ITaskPerfConnection {
public:
  virtual ~ITaskPerfConnection() = default;
  // Stores one record; TRUE when it was stored.
  virtual UBOOL InsertRecord(const FString& Name, const FString& Text) = 0;
};

class FTaskPerfMemDatabase {
public:
  static FTaskPerfMemDatabase& Get();

  // The id of this run's records (0 until one is given).
  INT GetRunId() const { return RunId; }
  void SetRunId(INT InRunId) { RunId = InRunId; }
  // The open connection, or null; not owned.
  void SetConnection(ITaskPerfConnection* InConnection) { Connection = InConnection; }
  UBOOL HasConnection() const { return Connection != nullptr; }
  // Stores the record through the open connection; without one it is dropped. TRUE when stored.
  UBOOL AddRecord(const FString& Name, const FString& Text);

private:
  INT RunId = 0;
  ITaskPerfConnection* Connection = nullptr;
};
