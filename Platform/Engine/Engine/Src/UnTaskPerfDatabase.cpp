/*
 * Passes task records to a connection, or returns FALSE without one, through one shared database.
 */
#include "UnTaskPerfDatabase.h"

FTaskPerfMemDatabase& FTaskPerfMemDatabase::Get() {
  static FTaskPerfMemDatabase Database;
  return Database;
}

UBOOL FTaskPerfMemDatabase::AddRecord(const FString& Name, const FString& Text) {
  return Connection ? Connection->InsertRecord(Name, Text) : FALSE;
}
