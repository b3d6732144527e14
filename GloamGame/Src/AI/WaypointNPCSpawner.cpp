/*
 * Decides when a waypoint's NPC appears and keeps the state of that one spawn. While it ticks, a
 * spawner waits for initialisation, permission and its delay, then queues its first spawn point
 * with the AI manager; SpawnController and SpawnNPCLites put the result into the world.
 * OnNPCSpawned then marks the spawner as spawned, stops its tick and tells its sequence events,
 * and Rearm resets it for another round. mRequested on the point keeps one round from being queued
 * twice while the NPC is still on its way. Asset references taken before initialisation are given
 * back in ClearComponents.
 */
#include "WaypointNPCSpawner.h"

#include "FMemStack.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCDefinitionPackages.h"
#include "GloamNPCLite.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamOnDemandStreaming.h"
#include "GloamPawn_NPC.h"
#include "GloamSeqEvt_WaypointNPCSpawned.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnController.h"
#include "UnLevel.h"
#include "UnLightComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnTrigger.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// Bit 0 is the one bit used here in each flag word: spawned in mSpawnFlags, enabled in
// mEnableFlags.
IMPLEMENT_STRUCT(FWaypointNPCSpawnerRecord, GloamGame) {
  PROPERTY_INT(mSpawnFlags);
  PROPERTY(mSpawnDelay);
  PROPERTY_INT(mEnableFlags);
}

IMPLEMENT_CLASS(AWaypointNPCSpawnerBase) {
  IMPLEMENTS(IGloamAIInitializedActorInterface);
  PROPERTY(mSpawnMode, CPF_Edit);
  PROPERTY_INT(mRevisitMask, CPF_Edit);
  PROPERTY_BOOL(mSpawnEnabled, CPF_Edit);
  PROPERTY_BOOL(mSpawned);
  PROPERTY(mSpawnCylinder);
  PROPERTY(mBlockedIndicator);
  PROPERTY(mSpawnDelay);
  PROPERTY(mSpawnedNPCs, CPF_Transient);
  PROPERTY(mSpawnCount);
  PROPERTY(mNPCNames);
  PROPERTY(mInitListeners, CPF_Transient);
  PROPERTY(mPreviewMesh, CPF_Transient);
  PROPERTY(mIcon, CPF_Transient);
  // Both kinds of record share one struct, so the checkpoint functions can simply forward to the
  // persistent ones.
  INNER_STRUCT(CheckpointRecord, FWaypointNPCSpawnerRecord);
  INNER_STRUCT(PersistentRecord, FWaypointNPCSpawnerRecord);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
}

IMPLEMENT_CLASS(AWaypointNPCSpawner) { PROPERTY(mReserved); }

IMPLEMENT_CLASS(AWaypointNPCSpawnerLite) {
  PROPERTY(mSpawnedNPCLites, CPF_Transient);
  PROPERTY(mRoomId, CPF_Edit);
  PROPERTY(mLightEnvironment, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamNPCAttachment, GloamGame) {
  PROPERTY(mSlot, CPF_Edit);
  PROPERTY(mTemplate, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointAttribute_SpawnPointNPC) {
  // PostBeginPlay fills this with the spawner when it is empty; a waypoint set beforehand is kept
  // and is drawn as a link from the spawner in the editor.
  PROPERTY(mOwner);
  PROPERTY(mNPCDefinition, CPF_Edit);
  PROPERTY(mPawnByte, CPF_Edit);
  PROPERTY_INT(mFlags2, CPF_Edit);
  PROPERTY_INT(mStateFlags, CPF_Transient);
  PROPERTY(mInitialContainerID, CPF_Edit);
  PROPERTY(mFirstDuty, CPF_Edit);
  PROPERTY(mDutySet, CPF_Edit);
  PROPERTY(mCarriedObjectTemplate, CPF_Edit);
  PROPERTY(mAttachments, CPF_Edit);
  PROPERTY_INT(mDefaultSenseSwitches, CPF_Edit);
  PROPERTY(mVoiceSet, CPF_Edit);
}

namespace {

// An object iterator can still return an actor that is being destroyed or that the garbage
// collector has marked unreachable, so both states are ruled out besides null.
UBOOL IsLiveController(const AActor* _Actor) { return _Actor && !_Actor->IsPendingKillActor() && !_Actor->HasAnyFlags(RF_Unreachable); }

// The controller class its NPC definition names; the planning controller by default.
UClass* ControllerClassOf(const UWaypointAttribute_SpawnPointNPC* _Point) {
  const UGloamNPCDefinition* Definition = _Point->mNPCDefinition;
  UClass* Class = Definition ? Definition->mControllerClass : nullptr;
  // An abstract class cannot be spawned, and one outside the AI controllers would fail the cast in
  // SpawnController, so both fall back like a missing class.
  if (!Class || !Class->IsChildOf(AGloamAIController::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract)) {
    Class = AGloamAIPuppetController::StaticClass();
  }
  return Class;
}

// The value of the decimal digits that end the text, 0 without any. Kept below 10^9: the names it
// numbers print it as a 32-bit signed value, which a long run of digits would overflow.
INT TrailingNumber(const FString& _Text) {
  const TCHAR* Text = *_Text;
  // Start walks back over the closing digits: for Point_12 it stops at 6. Without digits it stays
  // at the length, so the loop below does not run and the result is 0.
  INT Start = _Text.Len();
  while (Start > 0 && Text[Start - 1] >= '0' && Text[Start - 1] <= '9') --Start;
  // The remainder keeps the last nine digits: 1234567890 becomes 234567890.
  constexpr INT Modulus = 1000000000;
  INT Value = 0;
  // The product is formed in 64 bits because a nine-digit value times ten no longer fits in an
  // INT.
  for (INT Index = Start; Index < _Text.Len(); ++Index) Value = (INT)(((SQWORD)Value * 10 + (Text[Index] - '0')) % Modulus);
  return Value;
}

// Null while no game info is current, for instance during teardown, so callers test the result.
UGloamAIManager* GetAIManager() { return GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr; }

}  // namespace

// == Life ==================================================================================================

void AWaypointNPCSpawnerBase::PostLoad() {
  Super::PostLoad();
  // Its editor components (preview, icon, indicators) have no place in play.
  Components.Empty();
}

void AWaypointNPCSpawnerBase::BindItems() {
  Super::BindItems();
  // A spawner of a level (not its content's template) has its own points now: those naming an
  // NPC type resolve their definitions before it spawns from them; the others keep what their
  // content gives them.
  if (!GetOuter() || !GetOuter()->IsA(ULevel::StaticClass())) return;
  for (UWaypointAttribute* Attribute : mAttributes) {
    auto* Point = Cast<UWaypointAttribute_SpawnPoint>(Attribute);
    if (Point && Point->NamesDefinitionType()) Point->Refresh();
  }
}

// Without a ready spawn point the spawner stays uninitialised, and TickSpawn does nothing until
// that changes.
UBOOL AWaypointNPCSpawnerBase::MayInitialize() {
  const UWaypointAttribute_SpawnPoint* Point = FindSpawnPoint();
  return Super::MayInitialize() && Point && Point->IsReady();
}

// The base class has to agree first, so no asset references are taken for a spawner that cannot go
// on yet. A missing definition does not hold it back: it is ready without references, as a light
// spawner is when its definitions are of another kind.
UBOOL AWaypointNPCSpawnerBase::IsReadyForInitialization() {
  if (!Super::IsReadyForInitialization()) return FALSE;
  UGloamNPCDefinition* Definition = nullptr;
  UGloamNPCSkinningDefinition* Skinning = nullptr;
  GetNPCDefinitions(Definition, Skinning);
  if (Definition && Skinning) {
    AddNPCAssetReferences(this, Definition, Skinning);
    // Remembers that there is something to release; ClearComponents gives nothing back without it.
    mbHoldsAssetReferences = TRUE;
  }
  return TRUE;
}

void AWaypointNPCSpawnerBase::PostBeginPlay() {
  Super::PostBeginPlay();
  for (UWaypointAttribute* Attribute : mAttributes) {
    auto* Point = Cast<UWaypointAttribute_SpawnPointNPC>(Attribute);
    if (Point && !Point->mOwner.GetObject()) Point->mOwner = this;
  }
  // The value -1 means that no delay has been set yet, so the point's own delay is taken, with
  // negative ones raised to 0. Any other value, such as the rest of a countdown restored from a
  // record, is kept.
  if (mSpawnDelay == -1.f) {
    const UWaypointAttribute_SpawnPoint* Point = FindSpawnPoint();
    mSpawnDelay = Point ? Max(Point->mSpawnDelay, 0.f) : 0.f;
  }
  // It spawns once initialised: when its spawn point is ready and its NPC's levels are held.
  AController::AddPendingInitialization(this);
}

// Undoes what play has built up: the lists, the name counter, a request still queued with the
// manager and the asset references. The point is looked up before the request is removed because
// the manager identifies the request by it.
void AWaypointNPCSpawnerBase::ClearComponents() {
  Super::ClearComponents();
  mSpawnedNPCs.Empty();
  mInitListeners.Empty();
  mSpawnCount = 0;
  UWaypointAttribute_SpawnPoint* Point = FindSpawnPoint();
  if (UGloamAIManager* Manager = GetAIManager(); Manager && Point) Manager->RemoveSpawnRequest(Point);
  if (mbHoldsAssetReferences) {
    UGloamNPCDefinition* Definition = nullptr;
    UGloamNPCSkinningDefinition* Skinning = nullptr;
    // The pair is not stored but derived again from the spawn point, so the point has to give the
    // same definitions here as when the references were taken.
    GetNPCDefinitions(Definition, Skinning);
    ReleaseNPCAssetReferences(this, Definition, Skinning);
    mbHoldsAssetReferences = FALSE;
  }
}

void AWaypointNPCSpawnerBase::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (GetWorld()) CheckSpawnLocation();
}

// Spawn points of a kind this spawner does not take are refused at once; other attributes are left
// to the base class.
UBOOL AWaypointNPCSpawnerBase::IsAttributeValid(UWaypointAttribute* _Attribute) {
  if (auto* Point = Cast<UWaypointAttribute_SpawnPoint>(_Attribute); Point && !AcceptsSpawnPoint(Point)) return FALSE;
  return Super::IsAttributeValid(_Attribute);
}

UBOOL AWaypointNPCSpawner::AcceptsSpawnPoint(const UWaypointAttribute_SpawnPoint* _Point) const {
  return _Point->IsA(UWaypointAttribute_SpawnPointNPC::StaticClass());
}

UBOOL AWaypointNPCSpawnerLite::AcceptsSpawnPoint(const UWaypointAttribute_SpawnPoint* _Point) const {
  return _Point->IsA(UWaypointAttribute_SpawnPointNPCLite::StaticClass());
}

UBOOL AWaypointNPCSpawnerLite::IsAttributeValid(UWaypointAttribute* _Attribute) {
  // Light NPCs have no duties.
  if (_Attribute && _Attribute->IsA(UWaypointAttribute_Duty::StaticClass())) return FALSE;
  return Super::IsAttributeValid(_Attribute);
}

// == Saved state ===========================================================================================

void AWaypointNPCSpawnerBase::CreatePersistentRecord(FWaypointNPCSpawnerRecord& _OutRecord) {
  // Just bit 0 is replaced and the other bits of the word survive: 6 becomes 7 once spawned, and 7
  // becomes 6 when not.
  _OutRecord.mSpawnFlags = (_OutRecord.mSpawnFlags & ~1u) | (mSpawned ? 1u : 0u);
  // The delay counts down in place, so the record holds the time that is left and a restored
  // spawner goes on from there.
  _OutRecord.mSpawnDelay = mSpawnDelay;
  _OutRecord.mEnableFlags = (_OutRecord.mEnableFlags & ~1u) | (mSpawnEnabled ? 1u : 0u);
  RegisterPathHead();
}

void AWaypointNPCSpawnerBase::ApplyPersistentRecord(const FWaypointNPCSpawnerRecord& _Record) {
  mSpawned = (_Record.mSpawnFlags & 1u) ? 1 : 0;
  mSpawnDelay = _Record.mSpawnDelay;
  mSpawnEnabled = (_Record.mEnableFlags & 1u) ? 1 : 0;
  // The tick has to follow the restored flag: a spawner that is done stays idle, and one that is
  // not must tick to reach its spawn.
  SetTickIsDisabled(mSpawned);
  RegisterPathHead();
}

void AWaypointNPCSpawnerBase::CreateCheckpointRecord(FWaypointNPCSpawnerRecord& _OutRecord) { CreatePersistentRecord(_OutRecord); }

void AWaypointNPCSpawnerBase::ApplyCheckpointRecord(const FWaypointNPCSpawnerRecord& _Record) { ApplyPersistentRecord(_Record); }

// == Spawning ==============================================================================================

UBOOL AWaypointNPCSpawnerBase::Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) {
  TickSpawn(_DeltaSeconds);
  return Super::Tick(_DeltaSeconds, _TickType);
}

// SPAWNMODE_Always ignores mSpawnEnabled, and so does SPAWNMODE_Revisits, which compares bits: a
// mask of 6 accepts the revisit values 2 and 4 but not 1. Without world info a revisit spawner
// stays quiet. The remaining modes follow the enabled flag.
UBOOL AWaypointNPCSpawnerBase::MaySpawnNow() const {
  switch (mSpawnMode) {
    case SPAWNMODE_Always:
      return TRUE;
    case SPAWNMODE_Revisits: {
      const UWorld* World = GetWorld();
      const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
      return Info && (mRevisitMask & (DWORD)Info->mCurrentSoftRevisitValue) != 0;
    }
    default:
      return mSpawnEnabled;
  }
}

void AWaypointNPCSpawnerBase::TickSpawn(FLOAT _DeltaSeconds) {
  if (!IsEnabled() || !IsActorInitialized() || !MaySpawnNow() || mSpawned) return;
  // The tick that uses up the delay still returns, so the request goes out one tick later: with
  // 0.05 left and steps of 0.03, two ticks bring it to -0.01 and the third one asks.
  if (mSpawnDelay > 0.f) {
    mSpawnDelay -= _DeltaSeconds;
    return;
  }
  // Clears the overshoot below zero, so that it is neither saved nor taken for the unset value -1
  // later.
  mSpawnDelay = 0.f;
  UWaypointAttribute_SpawnPoint* Point = FindSpawnPoint();
  // An unarmed point is tried again on the next tick; a requested one waits until Rearm clears its
  // mark.
  if (!Point || Point->mRequested || !Point->mArmed) return;
  // Asked once: the NPC may take a few frames to appear.
  if (UGloamAIManager* Manager = GetAIManager()) Manager->AddSpawnRequest(Point);
  Point->mRequested = 1;
}

// Gives both definitions or neither, so callers may test the pair as a whole. The point's override
// wins over the default definition its skinning names.
void AWaypointNPCSpawnerBase::GetNPCDefinitions(UGloamNPCDefinition*& _OutDefinition,
                                                UGloamNPCSkinningDefinition*& _OutSkinning) const {
  _OutDefinition = nullptr;
  _OutSkinning = nullptr;
  const UWaypointAttribute_SpawnPoint* Point = FindSpawnPoint();
  if (!Point || !Point->mSkinningDefinition) return;
  // A light NPC's definitions are of other kinds: they name no levels.
  _OutSkinning = Cast<UGloamNPCSkinningDefinition>(Point->mSkinningDefinition);
  _OutDefinition = Point->GetNPCDefinitionOverride();
  if (!_OutDefinition && _OutSkinning) _OutDefinition = _OutSkinning->mDefaultNPCDefinition;
  if (!_OutDefinition || !_OutSkinning) {
    _OutDefinition = nullptr;
    _OutSkinning = nullptr;
  }
}

// Updates the blocked indicator in the editor: it shows when a pawn of the expected size would not
// fit at the spawn cylinder.
void AWaypointNPCSpawnerBase::CheckSpawnLocation() {
  UWorld* World = GetWorld();
  AActor* Archetype = GetSpawnedPawnArchetype();
  if (!World || !mSpawnCylinder) return;
  // Without a cylinder to measure, the extent is zero and the check shrinks to a point.
  const auto* Collision = Cast<UCylinderComponent>(Archetype ? Archetype->CollisionComponent : nullptr);
  const FLOAT Radius = Collision ? Collision->CollisionRadius : 0.f;
  const FLOAT Height = Collision ? Collision->CollisionHeight : 0.f;
  FVector TestLocation = Location + mSpawnCylinder->Translation;
  const FVector Extent(Radius, Radius, Height);

  UBOOL bFree = TRUE;
  {
    // The hit list lives on the memory stack and is released with the mark, so no hit may be used
    // after this block.
    FMemMark Mark(GMainThreadMemStack);
    for (FCheckResult* Hit = World->MultiPointCheck(GMainThreadMemStack, TestLocation, Extent, TRACE_Actors | TRACE_Movers, this);
         Hit && bFree; Hit = Hit->GetNext()) {
      const AActor* Other = Hit->Actor;
      // Triggers do not stand in a pawn's way, and the spawner and its archetype are not obstacles
      // to themselves.
      if (!Other || Other == Archetype || Other == this || Other->IsA(ATrigger::StaticClass())) continue;
      // Another spawner counts as a blocker even though it has no body, which exposes two spawners
      // placed on one spot. Without an archetype to ask, whatever is left blocks.
      if (Other->IsA(AWaypointNPCSpawnerBase::StaticClass()) || !Archetype || Archetype->IsBlockedBy(Other)) bFree = FALSE;
    }
  }
  // TestLocation is a local copy, so an adjustment made by FindSpot does not move the spawner.
  if (bFree) bFree = World->FindSpot(Extent, TestLocation, Archetype && Archetype->bCollideComplex);
  // Nothing to do when the place is free and the indicator is hidden already.
  if (!mBlockedIndicator || (bFree && mBlockedIndicator->HiddenEditor)) return;
  mBlockedIndicator->HiddenEditor = bFree ? 1 : 0;
}

AActor* AWaypointNPCSpawnerBase::GetDefaultSpawnedPawn() { return AGloamPawn_NPC::StaticClass()->GetDefaultObject<AActor>(); }

AActor* AWaypointNPCSpawnerLite::GetDefaultSpawnedPawn() { return AGloamNPCLite::StaticClass()->GetDefaultObject<AActor>(); }

// Looks for the pawn class in the order override, skinning default, class default of the spawner
// kind. What it returns here is a class default object, to be read for its size and class and not
// to be changed.
AActor* AWaypointNPCSpawnerBase::GetSpawnedPawnArchetype() {
  const UWaypointAttribute_SpawnPoint* Point = FindSpawnPoint();
  if (Point && Point->mSkinningDefinition) {
    UGloamNPCDefinition* Definition = Point->GetNPCDefinitionOverride();
    if (!Definition) {
      if (const auto* Skinning = Cast<UGloamNPCSkinningDefinition>(Point->mSkinningDefinition)) Definition = Skinning->mDefaultNPCDefinition;
    }
    if (Definition && Definition->mPawnClass) return Definition->mPawnClass->GetDefaultObject<AActor>();
  }
  return GetDefaultSpawnedPawn();
}

// Prepared names are used up from the end of mNPCNames, one for each call. After that a name is
// built from the spawner type, the number at the end of the spawner's own name and a running
// count.
void AWaypointNPCSpawnerBase::GetSpawnedNPCName(FString& _OutName) {
  if (mNPCNames.Num() > 0) {
    _OutName = mNPCNames.Last();
    mNPCNames.Remove(mNPCNames.Num() - 1);
    return;
  }
  const INT Number = TrailingNumber(GetName());
  // A name another actor of the level holds would make the spawn fail: spawners whose names end in
  // the same digits (or in none) number on past each other's NPCs.
  const ULevel* Level = GetLevel();
  do {
    // With number 12 and count 3 the name ends in _1203. The count rises on each try, so a taken
    // name leads on to _1204.
    _OutName = FString::Printf(TEXT("%s_%d0%d"), *GetSpawnerTypeName(), Number, mSpawnCount);
    ++mSpawnCount;
  } while (Level && UObject::StaticFindObjectFast(nullptr, const_cast<ULevel*>(Level), FName(*_OutName)));
}

// Searches from the given index and reports where it found the point, so passing that index plus
// one continues the search. A negative index starts at 0, and without a find the index is left
// unchanged.
UWaypointAttribute_SpawnPoint* AWaypointNPCSpawnerBase::FindSpawnPoint(INT& _InOutIndex) const {
  for (INT Index = Max(_InOutIndex, 0); Index < mAttributes.Num(); ++Index) {
    if (auto* Point = Cast<UWaypointAttribute_SpawnPoint>(mAttributes(Index))) {
      _InOutIndex = Index;
      return Point;
    }
  }
  return nullptr;
}

UWaypointAttribute_SpawnPoint* AWaypointNPCSpawnerBase::FindSpawnPointByName(const FString& _Name) const {
  for (UWaypointAttribute* Attribute : mAttributes) {
    auto* Point = Cast<UWaypointAttribute_SpawnPoint>(Attribute);
    if (Point && Point->GetName().Equals(_Name)) return Point;
  }
  return nullptr;
}

UBOOL AWaypointNPCSpawnerBase::IsSpawnPointArmed() const {
  const UWaypointAttribute_SpawnPoint* Point = FindSpawnPoint();
  return Point && Point->mArmed;
}

// The pawn is in the list before the listeners are called, so they can already find it there.
void AWaypointNPCSpawnerBase::AddSpawnedNPC(AGloamPawn_NPC* _Pawn) {
  mSpawnedNPCs.AddItem(_Pawn);
  CallInitListeners();
}

INT AWaypointNPCSpawnerBase::RemoveSpawnedNPC(AGloamPawn_NPC* _Pawn) {
  INT Removed = 0;
  for (INT Index = 0; Index < mSpawnedNPCs.Num();) {
    if (mSpawnedNPCs(Index) != _Pawn) {
      ++Index;
      continue;
    }
    // The last entry fills the gap, which changes the order of the list. The index stays put
    // because the moved entry has not been compared yet.
    mSpawnedNPCs(Index) = mSpawnedNPCs.Last();
    mSpawnedNPCs.Remove(mSpawnedNPCs.Num() - 1);
    ++Removed;
  }
  return Removed;
}

// Unlike the list of full NPCs this one holds each NPC once, and the NPC gets a pointer back to
// its spawner before the listeners run.
void AWaypointNPCSpawnerLite::AddSpawnedNPCLite(AGloamNPCLite* _NPCLite) {
  if (!_NPCLite) return;
  mSpawnedNPCLites.AddUniqueItem(_NPCLite);
  _NPCLite->Spawner = this;
  CallInitListeners();
}

// Places the whole group in one call and returns how many members appeared; a group size below 1
// counts as 1.
INT AWaypointNPCSpawnerLite::SpawnNPCLites(UWaypointAttribute_SpawnPointNPCLite* _Point) {
  UWorld* World = GetWorld();
  if (!World || !_Point) return 0;
  AActor* Archetype = GetSpawnedPawnArchetype();
  UClass* Class = Archetype && Archetype->IsA(AGloamNPCLite::StaticClass()) ? Archetype->GetClass() : AGloamNPCLite::StaticClass();
  // A class default object is not passed on as a template, since spawning by class already starts
  // from its values.
  AActor* Template = Archetype && Archetype->GetClass() == Class && !Archetype->HasAnyFlags(RF_ClassDefaultObject) ? Archetype : nullptr;
  INT Placed = 0;
  AGloamNPCLite* Last = nullptr;
  FVector Where = Location;
  for (INT Member = 0; Member < Max(_Point->mGroupSize, 1); ++Member) {
    FString Name;
    GetSpawnedNPCName(Name);
    auto* Lite = Cast<AGloamNPCLite>(World->SpawnActor(Class, FName(*Name), Where, Rotation, Template, TRUE, FALSE, this));
    // The place moves on even when a member fails, so the others keep their positions: with a
    // spacing of 100 along X, three members stand at 0, 100 and 200 whether or not the second one
    // appears.
    Where += _Point->mGroupSpacing;
    if (!Lite) continue;
    Lite->InitFromSpawnData(_Point);
    Last = Lite;
    ++Placed;
  }
  // The group is complete with its last member: the one its events are told of.
  if (Last) OnNPCSpawned(Last);
  return Placed;
}

INT AWaypointNPCSpawnerLite::RemoveSpawnedNPCLite(AGloamNPCLite* _NPCLite) {
  INT Removed = 0;
  for (INT Index = 0; Index < mSpawnedNPCLites.Num();) {
    if (mSpawnedNPCLites(Index) != _NPCLite) {
      ++Index;
      continue;
    }
    mSpawnedNPCLites(Index) = mSpawnedNPCLites.Last();
    mSpawnedNPCLites.Remove(mSpawnedNPCLites.Num() - 1);
    ++Removed;
  }
  return Removed;
}

void AWaypointNPCSpawnerLite::ClearComponents() {
  Super::ClearComponents();
  mSpawnedNPCLites.Empty();
}

void AWaypointNPCSpawnerBase::SetSpawned(UBOOL _bSpawned) {
  mSpawned = _bSpawned ? 1 : 0;
  SetTickIsDisabled(_bSpawned);
}

void AWaypointNPCSpawnerBase::OnNPCSpawned(AActor* _NPC) {
  // Comes before the events, so that one of them may rearm the spawner; marking it afterwards
  // would undo that.
  SetSpawned(TRUE);
  // A copy: an op the event starts may add or remove events.
  const TArray<UObject*> Events = GeneratedEvents;
  for (UObject* Object : Events) {
    if (auto* Event = Cast<UGloamSeqEvt_WaypointNPCSpawned>(Object)) Event->NotifyNPCSpawned(this, _NPC);
  }
}

// Leaves the spawner ticking but not permitted: in this mode nothing spawns until mSpawnEnabled is
// set again. The point is returned for the caller to adjust first, and may be null.
UWaypointAttribute_SpawnPoint* AWaypointNPCSpawnerBase::Rearm() {
  mSpawnEnabled = 0;
  mSpawned = 0;
  mSpawnMode = SPAWNMODE_Permitted;
  SetTickIsDisabled(FALSE);
  UWaypointAttribute_SpawnPoint* Point = FindSpawnPoint();
  if (Point) Point->mRequested = 0;
  return Point;
}

void AWaypointNPCSpawnerBase::RegisterInitListener(const TScriptInterface<IGloamNPCInitializationListenerInterface>& _Listener) {
  if (_Listener.GetObject()) mInitListeners.AddItem(_Listener);
}

// A listener that registers again while it hears waits for the next NPC.
void AWaypointNPCSpawnerBase::CallInitListeners() { CallInitListenerList(mInitListeners, this); }

// == The AI manager's side =================================================================================

UBOOL AWaypointNPCSpawnerBase::IsSpawnPointClaimed(const UWaypointAttribute_SpawnPointNPC* _Point) const {
  if (!_Point) return FALSE;
  // The cheap test comes first and spares the walk over all controllers.
  if (_Point->mStateFlags & UWaypointAttribute_SpawnPointNPC::SPAWNPOINTSTATE_Spawned) return TRUE;
  // A queued point is asked every frame: the spawner's path becomes a name only for a controller
  // restored from a record.
  FName SpawnerPath(NAME_None);
  for (TObjectIterator<AGloamAIController> It; It; ++It) {
    const AGloamAIController* Controller = *It;
    if (Controller->IsTemplate() || !IsLiveController(Controller)) continue;
    if (Controller->mSpawnPoint == _Point) return TRUE;
    const FGloamAIControllerRecord& Record = Controller->mRecord;
    // The point's name alone is not enough, since points of different spawners may share one; the
    // spawner's path decides below.
    if (!Record.bIsValid || Record.mSpawnPointName != _Point->GetFName()) continue;
    if (SpawnerPath == NAME_None) SpawnerPath = FName(*GetPathName());
    if (Record.mSpawnerName == SpawnerPath) return TRUE;
  }
  return FALSE;
}

AGloamAIController* AWaypointNPCSpawnerBase::SpawnController(UWaypointAttribute_SpawnPointNPC* _SpawnPoint) {
  UWorld* World = GetWorld();
  // A point still waiting for its NPC package has no definitions to spawn from yet.
  if (!_SpawnPoint || !World || !_SpawnPoint->IsReady()) return nullptr;
  // The controller stands where its pawn will: the pawn spawns at the controller's place.
  auto* Controller = Cast<AGloamAIController>(
      World->SpawnActor(ControllerClassOf(_SpawnPoint), NAME_None, Location, Rotation, nullptr, TRUE, FALSE, this));
  if (!Controller) return nullptr;
  Controller->SetSpawnPoint(_SpawnPoint);
  // Set once the controller exists, so a failed spawn leaves the point unclaimed and open to
  // another try.
  _SpawnPoint->mStateFlags |= UWaypointAttribute_SpawnPointNPC::SPAWNPOINTSTATE_Spawned;
  return Controller;
}

// Null when the owner is some other kind of waypoint, as mOwner takes more than spawners.
AWaypointNPCSpawnerBase* UWaypointAttribute_SpawnPointNPC::GetOwnerSpawner() const {
  return Cast<AWaypointNPCSpawnerBase>(mOwner.GetObject());
}

void UWaypointAttribute_SpawnPointNPC::PostInitProperties() {
  Super::PostInitProperties();
  // Just class default objects are filled in, and a class chosen earlier is kept; new points take
  // their value from the default object.
  if (HasAnyFlags(RF_ClassDefaultObject) && !mDefinitionPackagesClass) {
    mDefinitionPackagesClass = UGloamNPCDefinitionPackages::StaticClass();
  }
}
