#include "RecordObjectArchives.h"

#include "UnActor.h"
#include "UnClass.h"
#include "UnCoreGlobals.h"
#include "UnGuid.h"
#include "UnInterp.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnProp.h"
#include "UnSequence.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

constexpr INT ScratchNames = 16;
// Sequences nest far less deep than this in any level; a longer chain of parents is a loop.
constexpr INT MaxSequenceNesting = 1024;

UBOOL IsPackage(const UObject* _Object) { return _Object && _Object->IsA(UPackage::StaticClass()); }

// Objects whose content the stream carries (see the flavours). A class's defaults are the class's,
// never a save's.
UBOOL TakesContent(UObject* _Object, UObject* _Root, FRecordObjectWriter::EFlavour _Flavour) {
  if (!_Object || _Object->HasAnyFlags(RF_ClassDefaultObject)) return FALSE;
  const UBOOL bUnderRoot = _Root && (_Object == _Root || _Object->IsIn(_Root));
  if (_Flavour == FRecordObjectWriter::Flavour_Level && !bUnderRoot) return FALSE;
  if (!_Object->IsA(USequenceObject::StaticClass()) && !bUnderRoot) return FALSE;
  return !_Object->IsA(UInterpData::StaticClass());
}

// A sequence event made at run time from an archetype in its own sequence is made again from it.
UBOOL SharesArchetypeOuter(const UObject* _Object) {
  const UObject* Archetype = _Object ? _Object->GetArchetype() : nullptr;
  return _Object && _Object->IsA(USequenceEvent::StaticClass()) && Archetype && Archetype->GetOuter() == _Object->GetOuter();
}

// What a record reads starts from the archetype's values, so that a property the record does not
// carry (one newer than the save) keeps nothing of the state before the load: a record without the
// sequence's queue (one saved before records carried it) leaves the queue empty. Transient members
// (the running sequence's nested ops) belong to the running game and stay.
void ResetToArchetype(UObject* _Object) {
  UObject* Archetype = _Object->GetArchetype();
  if (!Archetype) Archetype = _Object->GetClass()->GetDefaultObject();
  if (!Archetype || Archetype == _Object || !Archetype->IsA(_Object->GetClass())) return;
  BYTE* Data = reinterpret_cast<BYTE*>(_Object);
  const BYTE* Defaults = reinterpret_cast<const BYTE*>(Archetype);
  for (UProperty* Property : _Object->GetClass()->GetProperties()) {
    if (Property->HasAnyPropertyFlags(CPF_NoSerialize)) continue;
    Property->CopyCompleteValue(Property->ContainerPtrToValuePtr(Data), Property->ContainerPtrToValuePtr(Defaults));
  }
}

}  // namespace

FRecordProxyArchive::FRecordProxyArchive(FArchive& _Inner) : mInner(_Inner) {
  ArIsLoading = _Inner.ArIsLoading;
  ArIsSaving = _Inner.ArIsSaving;
  ArIsPersistent = _Inner.ArIsPersistent;
  ArForceByteSwapping = _Inner.ArForceByteSwapping;
  ArVer = RECORD_ArchiveVersion;
}

void FRecordProxyArchive::Serialize(void* _Data, SQWORD _Length) {
  mInner.Serialize(_Data, _Length);
  if (mInner.IsError()) SetError();
}

// -- Writing --------------------------------------------------------------------------------------

FRecordObjectWriter::FRecordObjectWriter(UObject* _Root, FArchive& _Inner, const TArray<FName>* _ExcludedPackages,
                                         EFlavour _Flavour)
    : FRecordProxyArchive(_Inner), mRoot(_Root), mFlavour(_Flavour) {
  if (_ExcludedPackages) mExcludedPackages = *_ExcludedPackages;
  mScratchNames.Reserve(ScratchNames);
  if (mRoot) {
    UObject* Root = mRoot;
    *this << Root;
  }
}

UBOOL FRecordObjectWriter::IsRecorded(UObject* _Object) const {
  if (!_Object) return FALSE;
  const AActor* Actor = Cast<AActor>(_Object);
  const UBOOL bRunTime = _Object->HasAnyFlags(RF_Transient) || (Actor && !Actor->bLoadedWithLevel);
  if (bRunTime && !SharesArchetypeOuter(_Object)) return CheckpointHelpers::IsCurrentLevelRootSequence(_Object);
  // The objects of a level its world is still adding are not in play yet.
  for (const UObject* Outer = _Object; Outer; Outer = Outer->GetOuter()) {
    if (const ULevel* Level = Cast<ULevel>(Outer)) {
      if (Level->bIsBeingAdded) return FALSE;
      break;
    }
  }
  return !mExcludedPackages.ContainsItem(_Object->GetOutermost()->GetFName());
}

FArchive& FRecordObjectWriter::operator<<(UObject*& _Object) {
  UObject* Object = _Object && !_Object->IsPendingKill() ? _Object : nullptr;
  BYTE Recorded = IsRecorded(Object) ? 1 : 0;
  *this << Recorded;
  if (!Recorded) {
    AActor* Actor = Cast<AActor>(Object);
    FGuid* Guid = Actor ? Actor->GetPersistenceGuid() : nullptr;
    BYTE HasGuid = Guid && (Guid->A | Guid->B | Guid->C | Guid->D) != 0 ? 1 : 0;
    *this << HasGuid;
    if (HasGuid) *this << Guid->A << Guid->B << Guid->C << Guid->D;
    return *this;
  }
  INT Delimiter = INDEX_NONE;
  CheckpointHelpers::BuildObjectNameChain(Object, mScratchNames, Delimiter);
  INT Count = mScratchNames.Num();
  *this << Count;
  for (FName& Name : mScratchNames) *this << Name;
  *this << Delimiter;
  FName ClassName = Object->GetClass()->GetFName();
  *this << ClassName;
  BYTE ArchetypeFollows = SharesArchetypeOuter(Object) ? 1 : 0;
  *this << ArchetypeFollows;
  if (ArchetypeFollows) {
    UObject* Archetype = Object->GetArchetype();
    *this << Archetype;
  }
  if (TakesContent(Object, mRoot, mFlavour) && !mWritten.Find(Object)) {
    mWritten.Set(Object, mWrittenList.AddItem(Object));
    Object->Serialize(*this);
    if (USequenceObject* SequenceObject = Cast<USequenceObject>(Object)) SequenceObject->SerializeCheckpointExtension(*this);
  }
  return *this;
}

// -- Reading --------------------------------------------------------------------------------------

FRecordObjectReader::FRecordObjectReader(UObject* _Root, FArchive& _Inner, EFlavour _Flavour, EMode _Mode)
    : FRecordProxyArchive(_Inner), mRoot(_Root), mFlavour(_Flavour), mMode(_Mode) {
  mScratchNames.Reserve(ScratchNames);
  if (mRoot) {
    UObject* Root = mRoot;
    *this << Root;
  }
  if (mMode == Mode_Apply && !IsError()) RestoreMatinees();
}

void FRecordObjectReader::RestoreMatinees() {
  // Stopped ones first, those further along first among them (those at the start last), then those
  // that play.
  mMatinees.Sort([](const USeqAct_Interp* A, const USeqAct_Interp* B) {
    if (A->bIsPlaying != B->bIsPlaying) return !A->bIsPlaying;
    if (A->bIsPlaying) return false;
    if ((A->Position != 0.f) != (B->Position != 0.f)) return A->Position != 0.f;
    return A->Position < B->Position;
  });
  for (USeqAct_Interp* Matinee : mMatinees) {
    if (!Matinee || Matinee->IsPendingKill()) continue;
    if (Matinee->bActive) {
      Matinee->InitInterp();
      for (UInterpGroupInst* Group : Matinee->GroupInst) {
        AActor* Actor = Group ? Group->GroupActor : nullptr;
        if (!Actor || Actor->IsPendingKillActor()) continue;
        Matinee->AddLatentActor(Actor);
        Actor->eventInterpolationStarted(Matinee, Group);
        if (Actor->Physics == PHYS_Interpolating && !Actor->IsPendingKillActor()) Actor->PerformPhysics((FLOAT)GDeltaTime);
      }
      // Every track back where the saved position puts it, as a jump (no events on the way).
      Matinee->SetPosition(Matinee->Position, TRUE);
    } else if (Matinee->Position > 0.f) {
      // A matinee that has run leaves its actors where it left them; their visibility is theirs.
      const UBOOL bHadGroups = Matinee->GroupInst.Num() > 0;
      if (!bHadGroups) Matinee->InitInterp();
      TArray<AActor*> Actors;
      TArray<UBOOL> Hidden;
      for (UInterpGroupInst* Group : Matinee->GroupInst) {
        AActor* Actor = Group ? Group->GroupActor : nullptr;
        if (!Actor || Actors.ContainsItem(Actor)) continue;
        Actors.AddItem(Actor);
        Hidden.AddItem(Actor->bHidden);
      }
      Matinee->SetPosition(Matinee->Position, TRUE);
      for (INT Index = 0; Index < Actors.Num(); ++Index) {
        if (!Actors(Index)->IsPendingKillActor()) Actors(Index)->SetHidden(Hidden(Index));
      }
      if (!bHadGroups) Matinee->TermInterp();
    }
  }
}

UBOOL FRecordObjectReader::MayRemake(UObject* _Archetype, const FString& _Name) const {
  if (!mRoot || !_Archetype->IsA(USequenceObject::StaticClass()) || !_Archetype->IsIn(mRoot) ||
      _Archetype->HasAnyFlags(RF_ClassDefaultObject)) {
    return FALSE;
  }
  if (_Name.IsEmpty() || _Name == TEXT("None") || !FName::IsValidNameText(*_Name)) return FALSE;
  const FName Name(*_Name, FNAME_Find);
  return Name.IsNone() || !UObject::StaticFindObjectFast(nullptr, _Archetype->GetOuter(), Name);
}

UObject* FRecordObjectReader::MakeCheckCopy(UClass* _Class, UObject* _Template) {
  if (_Template && !_Template->IsA(_Class)) _Template = nullptr;
  return UObject::StaticConstructObject(_Class, UObject::GetTransientPackage(), NAME_None, RF_Transient, _Template);
}

void FRecordObjectReader::ReadContent(UObject* _Object, UObject* _Into) {
  USequenceObject* SequenceObject = Cast<USequenceObject>(_Into);
  // Which sequence holds an object is the level's to say: a record could close a loop with it. It is
  // taken before the reset, which would leave it the archetype's (none) and the op out of its queue.
  USequence* Parent = SequenceObject ? SequenceObject->ParentSequence : nullptr;
  if (mMode == Mode_Apply) {
    // A latent action read back waits for the actors of its record, not for those it waited for.
    if (USeqAct_Latent* Latent = Cast<USeqAct_Latent>(_Into)) Latent->ReleaseLatentActors();
    ResetToArchetype(_Into);
  }
  mRead.Set(_Object, mReadList.AddItem(_Object));
  _Into->Serialize(*this);
  if (SequenceObject) {
    SequenceObject->SerializeCheckpointExtension(*this);
    // A parent whose own parents lead back to the object closes a loop no level makes.
    INT Steps = 0;
    for (const USequence* Above = SequenceObject->ParentSequence; Above && !IsError(); Above = Above->ParentSequence) {
      if (Above == _Object || ++Steps > MaxSequenceNesting) {
        warnf(TEXT("Checkpoint loading refuses %s: its parent sequences lead back to it"), *_Object->GetPathName());
        SetError();
      }
    }
    SequenceObject->ParentSequence = Parent;
  }
  if (mMode == Mode_Apply) {
    if (USeqAct_Interp* Matinee = Cast<USeqAct_Interp>(_Into)) mMatinees.AddUniqueItem(Matinee);
    // The actors it waited for when saved work on it again.
    if (USeqAct_Latent* Latent = Cast<USeqAct_Latent>(_Into)) {
      const TArray<AActor*> Actors = Latent->LatentActors;
      Latent->LatentActors.Empty();
      for (AActor* Actor : Actors) {
        if (Actor && !Actor->IsPendingKillActor()) Latent->AddLatentActor(Actor);
      }
    }
  }
  // A sequence lists only objects made inside it.
  if (const USequence* Sequence = Cast<USequence>(_Into)) {
    for (const USequenceObject* Listed : Sequence->SequenceObjects) {
      if (Listed && Listed->GetOuter() != _Object) {
        warnf(TEXT("Checkpoint loading refuses %s: it lists %s, which it does not hold"), *_Object->GetPathName(),
              *Listed->GetPathName());
        SetError();
        return;
      }
    }
  }
}

FArchive& FRecordObjectReader::operator<<(UObject*& _Object) {
  UWorld* World = mRoot ? Cast<ULevel>(mRoot->GetOuter()) ? Cast<ULevel>(mRoot->GetOuter())->GetOwningWorld() : GWorld
                        : GWorld;
  BYTE Recorded = 0;
  *this << Recorded;
  if (IsError()) return *this;
  if (!Recorded) {
    BYTE HasGuid = 0;
    *this << HasGuid;
    if (!HasGuid) return *this;
    FGuid Guid;
    *this << Guid.A << Guid.B << Guid.C << Guid.D;
    for (FActorIterator It(World, TRUE); It; ++It) {
      FGuid* ActorGuid = (*It)->GetPersistenceGuid();
      if (ActorGuid && *ActorGuid == Guid) {
        _Object = *It;
        break;
      }
    }
    return *this;
  }

  INT Count = 0;
  *this << Count;
  // Each name takes at least eight bytes: a count the stream cannot hold is a damaged one.
  const SQWORD Left = TotalSize() - Tell();
  if (Count < 0 || (Left >= 0 && (SQWORD)Count * 8 > Left)) {
    SetError();
    return *this;
  }
  mScratchNames.Empty(Max(Count, ScratchNames));
  for (INT Index = 0; Index < Count && !IsError(); ++Index) {
    FName Name;
    *this << Name;
    mScratchNames.AddItem(Name);
  }
  INT Delimiter = INDEX_NONE;
  *this << Delimiter;
  FName ClassName;
  *this << ClassName;
  if (IsError()) return *this;
  FString Path;
  CheckpointHelpers::BuildPathFromNameChain(Path, mScratchNames, Delimiter);

  UClass* Class = UObject::StaticClass();
  if (!ClassName.IsNone()) {
    Class = Cast<UClass>(UObject::StaticFindObject(UClass::StaticClass(), ANY_PACKAGE, *ClassName.ToString()));
  }
  UObject* Object = nullptr;
  if (Class && Count > 0) {
    Object = UObject::StaticFindObject(Class, ANY_PACKAGE, *Path);
    // Only objects of the world's levels (and classes and their defaults, which no file makes) are
    // filled from a save.
    if (Object && !CheckpointHelpers::IsInWorldPackages(World, Object) && !Object->IsA(UClass::StaticClass()) &&
        !Object->HasAnyFlags(RF_ClassDefaultObject)) {
      warnf(TEXT("Checkpoint loading refuses %s: it is not an object of the world"), *Path);
      Object = nullptr;
    }
  }
  BYTE ArchetypeFollows = 0;
  *this << ArchetypeFollows;
  UObject* Archetype = nullptr;
  if (ArchetypeFollows) {
    // Archetypes of archetypes are no record the game writes, and a chain of them would take the
    // whole stack.
    if (mArchetypeDepth >= MaxArchetypeDepth) {
      warnf(TEXT("Checkpoint loading refuses %s: its archetypes nest deeper than %d"), *Path, MaxArchetypeDepth);
      SetError();
      return *this;
    }
    ++mArchetypeDepth;
    *this << Archetype;
    --mArchetypeDepth;
    if (IsError()) return *this;
  }
  if (!Object && Archetype) {
    const INT Dot = Max(Path.InStr(TEXT("."), TRUE), Path.InStr(TEXT(":"), TRUE));
    const FString Name = Dot == INDEX_NONE ? Path : Path.Mid(Dot + 1);
    if (!MayRemake(Archetype, Name)) {
      warnf(TEXT("Checkpoint loading refuses to make %s again from %s"), *Path, *Archetype->GetPathName());
      SetError();
      return *this;
    }
    // A check makes its copy outside the world; what it reads goes where the made object's would.
    Object = mMode == Mode_Check ? MakeCheckCopy(Archetype->GetClass(), Archetype)
                                 : UObject::StaticConstructObject(Archetype->GetClass(), Archetype->GetOuter(),
                                                                  FName(*Name), 0, Archetype);
    if (Object && !mRead.Find(Object)) ReadContent(Object, Object);
    _Object = mMode == Mode_Check ? nullptr : Object;
    return *this;
  }
  if (!Object) {
    if (Count > 0 && Path != TEXT("None")) warnf(TEXT("Checkpoint loading failed to find %s"), *Path);
    _Object = nullptr;
    return *this;
  }
  _Object = Object;
  if (TakesContent(Object, mRoot, mFlavour) && !mRead.Find(Object)) {
    // The copy starts from what a read resets the object to.
    UObject* Template = Object->GetArchetype() != Object ? Object->GetArchetype() : nullptr;
    ReadContent(Object, mMode == Mode_Check ? MakeCheckCopy(Object->GetClass(), Template) : Object);
  }
  return *this;
}

// -- Helpers --------------------------------------------------------------------------------------

namespace CheckpointHelpers {

void BuildObjectNameChain(const UObject* _Object, TArray<FName>& _Names, INT& _OutDelimiterPosition) {
  check(_Object);
  _Names.Empty();
  _OutDelimiterPosition = INDEX_NONE;
  for (const UObject* Object = _Object; Object; Object = Object->GetOuter()) {
    if (!IsPackage(Object) && IsPackage(Object->GetOuter())) {
      checkf(_OutDelimiterPosition == INDEX_NONE, "OutDelimiterPosition == (UINT)INDEX_NONE");
      _OutDelimiterPosition = _Names.Num();
    }
    _Names.AddItem(Object->GetFName());
  }
}

void BuildPathFromNameChain(FString& _Path, const TArray<FName>& _Names, INT _Delimiter) {
  _Path.Empty();
  for (INT Index = _Names.Num() - 1; Index >= 0; --Index) {
    _Path += _Names[Index].ToString();
    if (Index == 0) break;
    _Path += Index == _Delimiter ? TEXT(":") : TEXT(".");
  }
  if (_Names.Num() == 0) _Path = TEXT("None");
}

UBOOL IsCurrentLevelRootSequence(const UObject* _Object) {
  const USequence* Sequence = Cast<USequence>(_Object);
  const ULevel* Level = Sequence ? Cast<ULevel>(Sequence->GetOuter()) : nullptr;
  if (!Level || Level->GameSequences.Num() == 0 || Level->GameSequences[0] != Sequence) return FALSE;
  const UWorld* World = Level->GetOwningWorld() ? Level->GetOwningWorld() : GWorld;
  if (!World || World->PersistentLevel == Level) return TRUE;
  // The level the world information names (the persistent map of a seamless change) counts too.
  const AWorldInfo* Info = World->GetWorldInfo();
  return !Info || (!Info->CommittedPersistentLevelName.IsNone() &&
                   Info->CommittedPersistentLevelName == Level->GetOutermost()->GetFName());
}

UBOOL IsInWorldPackages(UWorld* _World, const UObject* _Object) {
  if (!_World || !_Object) return FALSE;
  const UPackage* Package = _Object->GetOutermost();
  for (const ULevel* Level : _World->Levels) {
    if (Level && Level->GetOutermost() == Package) return TRUE;
  }
  return FALSE;
}

}  // namespace CheckpointHelpers
