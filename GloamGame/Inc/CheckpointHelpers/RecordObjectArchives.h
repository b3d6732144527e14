// The archives that save and restore the state of level scripts: writing the root sequence through
// FRecordObjectWriter writes every object reference it meets as the object's identity (its chain
// of names, its class, its archetype when it was made from one) and, the first time it meets an
// object of the saved scripts, that object's properties, so that one reference writes the whole
// state. FRecordObjectReader finds (or makes again from its archetype) each object and reads its
// properties back. A reference to an object outside the world's packages reads back as none:
// a save file says which objects it fills, never which it may reach, and never which it replaces.
#pragma once

#include "GloamRecordArchives.h"
#include "UnMap.h"

class AActor;
class UClass;
class ULevel;
class USeqAct_Interp;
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

  enum EMode {
    // The state goes into the objects it names; sequence events made at run time are made again.
    Mode_Apply,
    // The stream is read whole into copies of those objects: IsError tells whether it is sound,
    // and nothing of the world changes. A load checks a record so before it applies it.
    Mode_Check,
  };
  // How deep archetype references may nest: a record written by the game needs one level.
  static constexpr INT MaxArchetypeDepth = 4;

  // Reads the state into _Root's objects (or, to check it, into copies of them). A record that
  // points a sequence at a parent, or lists in it an object, that the level does not place there
  // is damaged: the parent links stay the level's, and such a list puts the archive in error.
  FRecordObjectReader(UObject* _Root, FArchive& _Inner, EFlavour _Flavour, EMode _Mode = Mode_Apply);

  FArchive& operator<<(UObject*& _Object) override;
  using FRecordProxyArchive::operator<<;

  INT GetNumReadObjects() const { return mReadList.Num(); }

private:
  // Whether a sequence object may be made again from _Archetype under _Name: only one of the
  // recorded scripts, in its archetype's outer, under a name nothing there bears.
  UBOOL MayRemake(UObject* _Archetype, const FString& _Name) const;
  // A fresh object of the class from the template (when it is of the class), outside the world,
  // for Mode_Check to read into.
  static UObject* MakeCheckCopy(UClass* _Class, UObject* _Template);
  // The content of _Object, read into _Into (itself, or its copy).
  void ReadContent(UObject* _Object, UObject* _Into);
  // Once the record is read: each matinee read takes up its playback again (a stopped one that had
  // run puts its actors where it left them).
  void RestoreMatinees();

  UObject* mRoot;
  EFlavour mFlavour;
  EMode mMode;
  INT mArchetypeDepth = 0;
  TMap<UObject*, INT> mRead;
  TArray<UObject*> mReadList;
  TArray<FName> mScratchNames;
  TArray<USeqAct_Interp*> mMatinees;
};

namespace CheckpointHelpers {

// The object's name, then each outer's up to the outermost package. _OutDelimiterPosition is the
// index of the last object that is no package and sits directly in one (INDEX_NONE when none).
void BuildObjectNameChain(const UObject* _Object, TArray<FName>& _Names, INT& _OutDelimiterPosition);
// The path of a chain, outermost first: ":" after the element at _Delimiter, "." between others.
void BuildPathFromNameChain(FString& _Path, const TArray<FName>& _Names, INT _Delimiter);

// The first game sequence of its level, when that level is the world's persistent level or the
// one the world information names.
UBOOL IsCurrentLevelRootSequence(const UObject* _Object);

// Whether the object lies in one of the world's level packages (the objects records may fill).
UBOOL IsInWorldPackages(UWorld* _World, const UObject* _Object);

}  // namespace CheckpointHelpers
