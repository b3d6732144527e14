// Self-describing records of actors, for checkpoints and level persistency. A class takes part by
// declaring a record structure (INNER_STRUCT), a function that fills it from the actor and one
// that applies it back, and optionally a test event that says whether an instance wants to be
// recorded now; the caller names all four, so one implementation serves both uses.
//
// A record and its strings and blocks live on the game thread's memory stack: the caller writes
// it into its archive before it releases its mark.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnName.h"

class AActor;
class FArchive;
class FMemStack;
class UClass;
class UScriptStruct;

struct FPersistentObjectRecord {
  // Each text is terminated; its length counts the characters without the terminator.
  const TCHAR* ObjectPath;
  INT ObjectPathLength;
  const TCHAR* ClassPath;
  INT ClassPathLength;
  const TCHAR* ArchetypePath;
  INT ArchetypePathLength;
  // Empty when the actor has no owner.
  const TCHAR* OwnerPath;
  INT OwnerPathLength;
  // The record structure as the engine serialises structures; null when its size is 0.
  BYTE* Data;
  INT DataSize;
  // The actor's own extra state (AActor::SaveRecordExtra); null when its size is 0.
  BYTE* ExtraData;
  INT ExtraDataSize;
};
// The level records' and checkpoints' name of it.
typedef FPersistentObjectRecord FActorRecord;

// The structure named _StructName that the class (or a super, nearest first, each one's fields in
// declaration order) declares; null when none does. The answer is kept per class and name for the
// life of the process.
UScriptStruct* FindRecordStruct(UClass* _Class, FName _StructName);

// Makes the actor's record on GMainThreadMemStack and points _OutRecord at it, or at the record of
// _Written with the same path (without regard to case) unless the actor is always recorded. FALSE,
// with nothing made, when the class lacks the structure or the create function, the test event
// answers false, or the actor may not be recorded.
UBOOL CreateScriptObjectRecord(AActor* _Actor, FPersistentObjectRecord*& _OutRecord,
                               const TArray<FPersistentObjectRecord*>& _Written, FName _StructName, FName _TestEventName,
                               FName _CreateFunctionName);

// Whether actors of the class take records: the class has the structure and an apply function that
// takes exactly it.
UBOOL CanApplyScriptObjectRecord(const UClass* _Class, FName _StructName, FName _ApplyFunctionName);

// Applies a record to the actor through its apply function. FALSE, with nothing applied, when the
// class lacks the structure or the function, or the function does not take exactly the structure.
UBOOL ApplyScriptObjectRecord(AActor* _Actor, const FPersistentObjectRecord& _Record, FName _StructName,
                              FName _ApplyFunctionName);

// A record in an archive: the six counts (texts in UTF-16 units without their terminator, blocks
// in bytes), then the payloads in the same order, each text with its terminator. A load allocates
// the record's buffers on GMainThreadMemStack (the caller releases them with its mark) and puts
// the archive in error, leaving the record empty, when a count is negative or more than the
// archive holds.
FArchive& operator<<(FArchive& _Ar, FPersistentObjectRecord& _Record);

