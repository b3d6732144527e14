#include "GloamAIActor.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamHotspotManager.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointAction.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnPawn.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"

IMPLEMENT_CLASS(AGloamAIActor) {
  CONFIG(Engine);
  PROPERTY(mRoomID, CPF_Edit);
  PROPERTY_BOOL(mBelongsToRoom, CPF_Edit);
  PROPERTY_BOOL(mLoadedOldVersion);
  PROPERTY(mLoadedVersion);
  NATIVE(TurnOnDisplay);
  NATIVE(TurnOffDisplay);
}

IMPLEMENT_CLASS(AGloamHotspot) {
  PROPERTY_BOOL(mIsUnlisted, CPF_Edit);
  PROPERTY(mGuid);
}

IMPLEMENT_CLASS(AGloamHotspotVisible) {}

IMPLEMENT_CLASS(AGloamNPCHelpSpot) { PROPERTY(mGuid, CPF_Edit); }

IMPLEMENT_CLASS(AWaypoint) {
  IMPLEMENTS(IWaypointInterface);
  PROPERTY(mGuid, CPF_Edit);
  PROPERTY(mFlags, CPF_Edit);
  PROPERTY(mNumber, CPF_Edit);
  PROPERTY(mNextWaypoints, CPF_Edit);
  PROPERTY(mPreviousWaypoints, CPF_Edit);
  PROPERTY(mActions, CPF_Edit);
  PROPERTY(mAttributes, CPF_Edit);
  PROPERTY(mExtraItems);
  PROPERTY(mActionPath);
  PROPERTY(mColorLink, CPF_Edit);
  PROPERTY_INT(mStateFlags, CPF_Edit);
  PROPERTY(mLabel);
  PROPERTY(mNextMaxCount, CPF_Edit);
  PROPERTY(mPathRenderer, CPF_Transient);
}

IMPLEMENT_STRUCT(FGloamInvestigationPoint, GloamGame) {
  PROPERTY(mOffset, CPF_Edit);
  PROPERTY_BOOL(mbEnabled, CPF_Edit);
}

IMPLEMENT_CLASS(AWaypointInvestigation) {
  PROPERTY(mInterest, CPF_Transient);
  PROPERTY(mInvestigationKind, CPF_Transient);
  PROPERTY(mInvestigator, CPF_Transient);
  PROPERTY(mLinkedWaypoint, CPF_Edit);
  PROPERTY(mLastInvestigatedTime, CPF_Transient);
  PROPERTY(mNeighbours, CPF_Edit);
  PROPERTY(mInvestigationPoints, CPF_Edit);
  PROPERTY_BOOL(mbVisitedByHero, CPF_Transient);
  PROPERTY_BOOL(mbBlocked, CPF_Edit);
  PROPERTY(mClearer, CPF_Transient);
  PROPERTY(mLastRefusalTime, CPF_Transient);
}

IMPLEMENT_CLASS(UWaypointAttribute_Investigation) { PROPERTY_BOOL(mbEnabled, CPF_Edit); }

namespace {

AGloamGameInfo* RunningGame() { return AGloamGameInfo::GetCurrent(); }

void RegisterWithAIManager(AActor* _Actor) {
  AGloamGameInfo* Game = RunningGame();
  if (Game && Game->AIManager) Game->AIManager->RegisterAIActor(_Actor);
}

void UnregisterFromAIManager(AActor* _Actor) {
  AGloamGameInfo* Game = RunningGame();
  if (Game && Game->AIManager) Game->AIManager->UnregisterAIActor(_Actor);
}

// A template's GUID is never handed out: it would be shared by everything made from it.
FGuid* OwnGuid(AActor* _Actor, FGuid& _Guid) { return _Actor->IsTemplate() ? nullptr : &_Guid; }

}  // namespace

// ---- AI actors ----

void AGloamAIActor::TurnOnDisplay() { SetHidden(FALSE); }

void AGloamAIActor::TurnOffDisplay() { SetHidden(TRUE); }

INT AGloamAIActor::GetRoomRemovalFlag() const { return bDeleteMe ? 0 : 1; }

void AGloamAIActor::PostBeginPlay() {
  Super::PostBeginPlay();
  RegisterWithAIManager(this);
  AGloamGameInfo* Game = RunningGame();
  if (mBelongsToRoom && Game) AddActorToRoom(Game->RoomSystem, this, mRoomID);
}

void AGloamAIActor::ClearComponents() {
  if (AGloamGameInfo* Game = RunningGame()) RemoveActorFromRoom(Game->RoomSystem, this, mRoomID, GetRoomRemovalFlag());
  UnregisterFromAIManager(this);
  Super::ClearComponents();
}

void AGloamAIActor::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  if (!Ar.IsLoading() || Ar.LicenseeVer() >= AIACTOR_CurrentVersion) return;
  mLoadedOldVersion = 1;
  mLoadedVersion = Ar.LicenseeVer();
  Modify();
  MarkPackageDirty();
  if (GWorld && GWorld->CurrentLevel) GWorld->CurrentLevel->Modify();
}

// ---- hotspots ----

FGuid* AGloamHotspot::GetGuid() { return OwnGuid(this, mGuid); }

void AGloamHotspot::RegisterWithManager() {
  AGloamGameInfo* Game = RunningGame();
  if (Game && Game->HotspotManager) Game->HotspotManager->RegisterHotspot(this);
}

void AGloamHotspot::UnregisterFromManager() {
  if (!GWorld) return;
  AGloamGameInfo* Game = RunningGame();
  if (Game && Game->HotspotManager) Game->HotspotManager->UnregisterHotspot(this);
}

void AGloamHotspot::EnsureGuid() {
  if (mGuid.IsValid()) return;
  mGuid = appCreateGuid();
  Modify();
}

void AGloamHotspot::PostLoad() {
  Super::PostLoad();
  if (!IsTemplate()) EnsureGuid();
}

void AGloamHotspot::Spawned() {
  Super::Spawned();
  EnsureGuid();
}

void AGloamHotspot::PostBeginPlay() {
  Super::PostBeginPlay();
  // Placed: made from its level's own copy of it rather than from its class's defaults.
  const UObject* Archetype = GetArchetype();
  if (bLoadedWithLevel || (Archetype && Archetype != GetClass()->GetDefaultObject())) RegisterWithManager();
}

// ---- help spots ----

FGuid* AGloamNPCHelpSpot::GetGuid() { return OwnGuid(this, mGuid); }

void AGloamNPCHelpSpot::PostBeginPlay() {
  Super::PostBeginPlay();
  RegisterWithAIManager(this);
}

void AGloamNPCHelpSpot::ClearComponents() {
  UnregisterFromAIManager(this);
  Super::ClearComponents();
}

// ---- waypoints ----

FGuid* AWaypoint::GetGuid() { return OwnGuid(this, mGuid); }

void AWaypointInvestigation::PostBeginPlay() {
  Super::PostBeginPlay();
  RegisterWithAIManager(this);
}

void AWaypointInvestigation::ClearComponents() {
  UnregisterFromAIManager(this);
  Super::ClearComponents();
}

UBOOL AWaypointInvestigation::SetInterest(FLOAT _Interest, BYTE _Kind, FLOAT _Now, FLOAT _LockTime) {
  if (_Interest <= 0.f) return FALSE;
  const UBOOL bKindFits = _Kind == mInvestigationKind || _Kind == 1 || (_Kind == 2 && (mInvestigationKind == 0 || mInvestigationKind == 3));
  if (!bKindFits) return FALSE;
  if (mLastInvestigatedTime >= 0.f && _Now - mLastInvestigatedTime < _LockTime) return FALSE;
  mInterest = Min(_Interest, 1.f);
  mInvestigationKind = _Kind;
  return TRUE;
}

void AWaypointInvestigation::ResetInvestigation() {
  mInterest = 0.f;
  mInvestigationKind = 0;
  mInvestigator = nullptr;
  mbVisitedByHero = 0;
  mClearer = nullptr;
}

FLOAT AWaypointInvestigation::GetClearValue() const {
  return Min(mInterest + ((mFlags & WAYPOINTFLAG_RaisedClearValue) ? 0.75f : 0.f), 1.f);
}

UBOOL AWaypointInvestigation::CanBeSearchedBy(APawn* _Pawn) {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
  if (mLastRefusalTime >= 0.f && Now - mLastRefusalTime < SearchRefusalCoolDown) return FALSE;
  // Another NPC searching it, or having searched it within the AI's lock time, leaves nothing to clear.
  const AGloamGameInfo* Game = RunningGame();
  const FLOAT LockTime = Game && Game->AIManager ? Game->AIManager->mInvestigationLockTime : 0.f;
  const UBOOL bTaken = (mInvestigator && mInvestigator != _Pawn) ||
                       (mLastInvestigatedTime >= 0.f && Now - mLastInvestigatedTime < LockTime);
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  if (!bTaken && NPC && NPC->CanReachLocation(Location)) return TRUE;
  mLastRefusalTime = Now;
  return FALSE;
}

UBOOL AWaypointInvestigation::HasEnabledInvestigationAttribute() const {
  for (const UWaypointAttribute* Attribute : mAttributes) {
    const auto* Investigation = Cast<UWaypointAttribute_Investigation>(const_cast<UWaypointAttribute*>(Attribute));
    if (Investigation && Investigation->mbEnabled) return TRUE;
  }
  return FALSE;
}

UBOOL AWaypointInvestigation::HasEnabledInvestigationPoint() const {
  for (const FGloamInvestigationPoint& Point : mInvestigationPoints) {
    if (Point.mbEnabled) return TRUE;
  }
  return FALSE;
}

AWaypointInvestigation* FindInvestigationWaypointNear(const UGloamRoomSystem* _Rooms, const FVector& _Location, INT _RoomId,
                                                      FLOAT _Radius) {
  if (!_Rooms) return nullptr;
  AWaypointInvestigation* Found = nullptr;
  _Rooms->VisitRoomActorsOfClass(_RoomId, AWaypointInvestigation::StaticClass(), _Location, _Radius,
                                 [&](AActor* _Actor, FLOAT /*_DistanceSquared*/) {
                                   Found = static_cast<AWaypointInvestigation*>(_Actor);
                                   return TRUE;
                                 });
  return Found;
}
