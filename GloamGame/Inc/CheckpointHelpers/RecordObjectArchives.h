// The archives that save and restore the state of level scripts: writing the root sequence through
// FRecordObjectWriter writes every object reference it meets as the object's identity (its chain
// of names, its class, its archetype when it was made from one) and, the first time it meets an
// object of the saved scripts, that object's properties, so that one reference writes the whole
// state. FRecordObjectReader finds (or makes again from its archetype) each object and reads its
// properties back. A reference to an object outside the world's packages reads back as none:
// a save file says which objects it fills, never which it may reach.
#pragma once

#include "GloamRecordArchives.h"
#include "UnMap.h"

class AActor;
class ULevel;
class UWorld;

// Forwards bytes and positions to the stream it wraps, which keeps the data; names go through the
// archive's own name table.
class FRecordProxyArchive : public FNameTableArchive {
public:
  static constexpr INT RECORD_ArchiveVersion = 25;

  explicit FRecordProxyArchive(FArchive& _Inner);

  void Serialize(void* _Data, SQWORD _Length) override;
  SQWORD Tell() override { return mInner.Tell(); }
  SQWORD TotalSize() override { return mInner.TotalSize(); }
  void Seek(SQWORD _Position) override { mInner.Seek(_Position); }
  using FNameTableArchive::operator<<;

protected:
  FArchive& mInner;
};

class FRecordObjectWriter : public FRecordProxyArchive {
public:
  // Level records stream only what lies under the root; checkpoints every sequence object.
  enum EFlavour { Flavour_Checkpoint, Flavour_Level };

  // Writes the whole state of _Root (nothing for null). Objects of _ExcludedPackages (optional) are
  // written as unrecorded references.
  FRecordObjectWriter(UObject* _Root, FArchive& _Inner, const TArray<FName>* _ExcludedPackages, EFlavour _Flavour);

  FArchive& operator<<(UObject*& _Object) override;
  using FRecordProxyArchive::operator<<;

  INT GetNumWrittenObjects() const { return mWrittenList.Num(); }

private:
  UBOOL IsRecorded(UObject* _Object) const;

  UObject* mRoot;
  EFlavour mFlavour;
  TArray<FName> mExcludedPackages;
  TMap<UObject*, INT> mWritten;
  TArray<UObject*> mWrittenList;
  TArray<FName> mScratchNames;
};

class FRecordObjectReader : public FRecordProxyArchive {
public:
  using EFlavour = FRecordObjectWriter::EFlavour;
  static constexpr EFlavour Flavour_Checkpoint = FRecordObjectWriter::Flavour_Checkpoint;
  static constexpr EFlavour Flavour_Level = FRecordObjectWriter::Flavour_Level;

  // Reads the state into _Root's objects.
  FRecordObjectReader(UObject* _Root, FArchive& _Inner, EFlavour _Flavour);

  FArchive& operator<<(UObject*& _Object) override;
  using FRecordProxyArchive::operator<<;

  INT GetNumReadObjects() const { return mReadList.Num(); }

private:
  UObject* mRoot;
  EFlavour mFlavour;
  TMap<UObject*, INT> mRead;
  TArray<UObject*> mReadList;
  TArray<FName> mScratchNames;
};

namespace CheckpointHelpers {

// The object's name, then each outer's up to the outermost package. _OutDelimiterPosition is the
// index of the last object that is no package and sits directly in one (INDEX_NONE when none).
void BuildObjectNameChain(const UObject* _Object, TArray<FName>& _Names, INT& _OutDelimiterPosition);
// The path of a chain, outermost first: ":" after the element at _Delimiter, "." between others.
void BuildPathFromNameChain(FString& _Path, const TArray<FName>& _Names, INT _Delimiter);

// The first game sequence of its level, when that level is the world's persistent level or the
// one the world information names.
UBOOL IsRecordedRootSequence(const UObject* _Object);
// Each of the level's game sequences joins its parent's nested sequences when absent.
void LinkLevelSequences(ULevel* _Level);
// Whether the object lies in one of the world's level packages (the objects records may fill).
UBOOL IsInWorldPackages(UWorld* _World, const UObject* _Object);

}  // namespace CheckpointHelpers
