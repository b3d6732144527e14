/*
 * Ties AI actors, hotspots, help spots and waypoints to the managers of the running game, and
 * keeps the interest, cool-down and reservation state of investigation waypoints. Actors enter the
 * managers' lists from JoinGameManagers and several leave them in ClearComponents; the manager
 * part is skipped while no game is running. An investigation waypoint takes interest through
 * SetInterest and SetBoost, is claimed with Reserve, given back with Release and silenced for a
 * while by StartCoolDown. These methods share one flags word and one cool-down start time. The
 * free functions at the end answer navigation border and room searches.
 */
#include "GloamAIActor.h"

#include "GSODoor.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamHotspotManager.h"
#include "GloamKynapseRoom.h"
#include "GloamObjectReference.h"
#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KyDatabase.h"
#include "KyTriangles.h"
#include "KynapseBot.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointAction.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnPawn.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"

#include <vector>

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
  PROPERTY_INT(mWaypointFlags, CPF_Edit);
  PROPERTY(mLabel);
  PROPERTY(mNextMaxCount, CPF_Edit);
  // Set by the level's designer: what the fill-in manager reads of an NPC standing here.
  PROPERTY(mFillInCaps, CPF_Edit);
  PROPERTY(mPathRenderer, CPF_Transient);
  // Checkpoint and persistent saves share one record layout, so a field added to FWaypointRecord
  // lands in both.
  INNER_STRUCT(CheckpointRecord, FWaypointRecord);
  INNER_STRUCT(PersistentRecord, FWaypointRecord);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
}

IMPLEMENT_STRUCT(FWaypointRecord, GloamGame) { PROPERTY_INT(mReserved); }

IMPLEMENT_STRUCT(FWaypointFillInCaps, GloamGame) {
  PROPERTY(mCaps, CPF_Edit);
  PROPERTY(mWeight, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamInvestigationPoint, GloamGame) {
  PROPERTY(mOffset, CPF_Edit);
  PROPERTY_BOOL(mbEnabled, CPF_Edit);
}

// Interest, kind, flags, cool-down and reservation are transient and are not saved with the level.
// What a designer sets, such as the door link, the linked waypoints and the points, is.
IMPLEMENT_CLASS(AWaypointInvestigation) {
  PROPERTY(mInterest, CPF_Transient);
  PROPERTY(mInvestigationKind, CPF_Transient);
  PROPERTY_INT(mInvestigationFlags, CPF_Transient);
  PROPERTY(mCoolDownStart, CPF_Transient);
  PROPERTY(mReservingNPC, CPF_Transient);
  PROPERTY(mInvestigator, CPF_Transient);
  PROPERTY(mDoorLink, CPF_Edit);
  PROPERTY(mLinkedWaypoint, CPF_Edit);
  PROPERTY(mLinkedInvestigationWaypoints, CPF_Edit);
  PROPERTY(mParentWaypoint, CPF_Edit);
  PROPERTY(mInvestigationPoints, CPF_Edit);
  PROPERTY_BOOL(mbVisitedByHero, CPF_Transient);
}

IMPLEMENT_CLASS(UWaypointAttribute_Investigation) { PROPERTY_BOOL(mbEnabled, CPF_Edit); }

namespace {

AGloamGameInfo* RunningGame() { return AGloamGameInfo::GetCurrent(); }

void RegisterWithAIManager(AActor* _Actor) {
  // A missing game or manager is passed over silently and nothing here tries again, so the call
  // has to come once the AI manager exists.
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

// Tells RemoveActorFromRoom why the actor leaves: 0 when it is being deleted, 1 when it lives on
// and only its components are cleared.
INT AGloamAIActor::GetRoomRemovalFlag() const { return bDeleteMe ? 0 : 1; }

void AGloamAIActor::PostBeginPlay() {
  Super::PostBeginPlay();
  JoinGameManagers();
}

void AGloamAIActor::JoinGameManagers() {
  Super::JoinGameManagers();
  RegisterWithAIManager(this);
  AGloamGameInfo* Game = RunningGame();
  // ClearComponents hands mRoomID to the removal again, so the ID must not change in between, or
  // the removal would name another room than the one joined.
  if (mBelongsToRoom && Game) AddActorToRoom(Game->RoomSystem, this, mRoomID);
}

void AGloamAIActor::ClearComponents() {
  if (AGloamGameInfo* Game = RunningGame()) RemoveActorFromRoom(Game->RoomSystem, this, mRoomID, GetRoomRemovalFlag());
  UnregisterFromAIManager(this);
  Super::ClearComponents();
}

void AGloamAIActor::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Saving and up-to-date data stop here. Older data records the version it came from and marks
  // the actor, its package and the current level as changed, so that the level gets saved in the
  // new form.
  if (!Ar.IsLoading() || Ar.LicenseeVer() >= AIACTOR_CurrentVersion) return;
  mLoadedOldVersion = 1;
  mLoadedVersion = Ar.LicenseeVer();
  Modify();
  MarkPackageDirty();
  if (GWorld && GWorld->CurrentLevel) GWorld->CurrentLevel->Modify();
}

// ---- hotspots ----

FGuid* AGloamHotspot::GetPersistenceGuid() { return OwnGuid(this, mGuid); }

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
  // A valid GUID is kept, because it is the key the actor is persisted under; a fresh one on each
  // load would cut the actor off from its saved state.
  if (mGuid.IsValid()) return;
  mGuid = appCreateGuid();
  Modify();
}

void AGloamHotspot::PostLoad() {
  Super::PostLoad();
  // A GUID created on a template would be copied into the actors made from it, and they would then
  // share one key.
  if (!IsTemplate()) EnsureGuid();
}

void AGloamHotspot::Spawned() {
  Super::Spawned();
  EnsureGuid();
}

void AGloamHotspot::JoinGameManagers() {
  Super::JoinGameManagers();
  // Placed: made from its level's own copy of it rather than from its class's defaults.
  const UObject* Archetype = GetArchetype();
  // A hotspot spawned at run time straight from its class has the class defaults as its archetype
  // and stays out of the manager's list. One spawned from another template is registered like a
  // placed one.
  if (bLoadedWithLevel || (Archetype && Archetype != GetClass()->GetDefaultObject())) RegisterWithManager();
}

// ---- help spots ----

FGuid* AGloamNPCHelpSpot::GetPersistenceGuid() { return OwnGuid(this, mGuid); }

void AGloamNPCHelpSpot::JoinGameManagers() {
  Super::JoinGameManagers();
  RegisterWithAIManager(this);
}

void AGloamNPCHelpSpot::ClearComponents() {
  UnregisterFromAIManager(this);
  Super::ClearComponents();
}

// ---- waypoints ----

FGuid* AWaypoint::GetPersistenceGuid() { return OwnGuid(this, mGuid); }

void AWaypointInvestigation::JoinGameManagers() {
  Super::JoinGameManagers();
  RegisterWithAIManager(this);
}

void AWaypointInvestigation::ClearComponents() {
  AGloamGameInfo* Game = RunningGame();
  // Leaves through its own call instead of UnregisterAIActor, although it joined through the
  // common registration.
  if (Game && Game->AIManager) Game->AIManager->ForgetInvestigationWaypoint(this);
  Super::ClearComponents();
}

namespace {

FLOAT GameSeconds() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

FLOAT CoolDownTime() {
  const AGloamGameInfo* Game = RunningGame();
  return Game && Game->AIManager ? Game->AIManager->GetInvestigationCoolDownTime() : 0.f;
}

}  // namespace

FLOAT AWaypointInvestigation::GetInterest() const {
  // The boost is added on reading and is not stored, so clearing the flag brings the plain value
  // back. Stored 0.1 reads 0.85 with the boost, stored 0.5 makes 1.25 and is cut to 1, and a
  // boosted waypoint without interest still reads 0.75.
  return Min(mInterest + ((mInvestigationFlags & INVESTIGATIONFLAG_Boost) ? 0.75f : 0.f), 1.f);
}

void AWaypointInvestigation::SetInterest(FLOAT _Value, BYTE _Kind) {
  if (_Kind == 0 || _Value <= 0.f) return;
  // The kind decides, not the value: the same kind overwrites even with a lower value, kind 1
  // replaces whatever is there, and kind 2 replaces 3 or none but gives way to a stored 1.
  const UBOOL bReplaces = _Kind == mInvestigationKind || _Kind == 1 || (_Kind == 2 && (mInvestigationKind == 3 || mInvestigationKind == 0));
  if (!bReplaces) return;
  // The cooling flag has no timer; it is lifted here, by the first accepted kind that arrives late
  // enough. With a start at 100 and a cool-down of 30 seconds, a call at 120 is dropped, while one
  // at 131 clears the flag and stores its interest.
  if (IsCoolingDown() && GameSeconds() - mCoolDownStart > CoolDownTime()) mInvestigationFlags &= ~INVESTIGATIONFLAG_CoolingDown;
  if (IsCoolingDown()) return;
  mInterest = Max(_Value, 0.f);
  mInvestigationKind = _Kind;
}

void AWaypointInvestigation::SetBoost(UBOOL _bBoost) {
  if (_bBoost) mInvestigationFlags |= INVESTIGATIONFLAG_Boost;
  else mInvestigationFlags &= ~INVESTIGATIONFLAG_Boost;
}

void AWaypointInvestigation::ResetInterest() {
  SetBoost(FALSE);
  mInterest = 0.f;
  mInvestigationKind = 0;
}

void AWaypointInvestigation::StartCoolDown() {
  // Clearing the kind as well lets kinds 1 and 2 in again once the cool-down is over, whatever was
  // stored before.
  ResetInterest();
  mInvestigationFlags |= INVESTIGATIONFLAG_CoolingDown;
  mCoolDownStart = GameSeconds();
}

void AWaypointInvestigation::ResetAll() {
  mInvestigationFlags &= ~(INVESTIGATIONFLAG_CoolingDown | INVESTIGATIONFLAG_Boost);
  // The start time has to go back too, since CanBeUsedBy goes by the time and does not look at the
  // cooling flag.
  mCoolDownStart = NoCoolDownStart;
  mInterest = 0.f;
  mInvestigationKind = 0;
  mReservingNPC = nullptr;
}

UBOOL AWaypointInvestigation::CanBeUsedBy(APawn* _NPC) {
  const FLOAT Now = GameSeconds();
  // Exactly at the end of the cool-down this lets the NPC through, whereas SetInterest still
  // refuses: one compares with less than, the other with greater than.
  if (Now - mCoolDownStart < CoolDownTime()) return FALSE;
  const AGloamGameInfo* Game = RunningGame();
  if (Game && Game->AIManager && !Game->AIManager->InvestigationService.CanUse(this, _NPC)) return FALSE;
  if (IsPointOutsideNavBorder(Location, _NPC)) return TRUE;
  // This query writes. With a cool-down time above zero, the new start makes the following calls
  // fail at the time check, before the service and the border are asked again.
  mCoolDownStart = Now;
  return FALSE;
}

UBOOL AWaypointInvestigation::Reserve(APawn* _NPC) {
  AGloamGameInfo* Game = RunningGame();
  if (Game && Game->AIManager) Game->AIManager->InvestigationService.Reserve(this, _NPC);
  // Makes no check of its own and replaces an earlier holder, so CanBeUsedBy has to be asked
  // beforehand; the result is TRUE in every case.
  mReservingNPC = _NPC;
  return TRUE;
}

void AWaypointInvestigation::Release() {
  // The service is told only while a reservation is held, which makes a second Release harmless.
  if (!mReservingNPC) return;
  AGloamGameInfo* Game = RunningGame();
  if (Game && Game->AIManager) Game->AIManager->InvestigationService.Release(this);
  mReservingNPC = nullptr;
}

UBOOL AWaypointInvestigation::IsBlockedByDoor() const {
  AGSODoor* Door = mDoorLink ? Cast<AGSODoor>(mDoorLink->mObject) : nullptr;
  if (!Door) return FALSE;
  UBOOL bUnlocked = TRUE, bInteractible = TRUE;
  // A property that cannot be read does not block. The door stands in the way only when one of the
  // two states was read and is false.
  if (ReadAIBoolProperty(Door, TEXT("mIsUnlocked"), bUnlocked) && !bUnlocked) return TRUE;
  return ReadAIBoolProperty(Door, TEXT("mIsInteractible"), bInteractible) && !bInteractible;
}

void AWaypointInvestigation::GatherNeighbours(TArray<AWaypointInvestigation*>& _OutNeighbours, UBOOL _bIncludeBlocked,
                                              UBOOL _bIncludeLinked) {
  // Adds to what the caller's array already holds, without clearing it, and drops duplicates.
  VisitNeighbours(_bIncludeBlocked, _bIncludeLinked, [&](AWaypointInvestigation* _Neighbour) { _OutNeighbours.AddUniqueItem(_Neighbour); });
}

UBOOL AWaypointInvestigation::IsFlagged(UBOOL _bSelf) const {
  if (_bSelf) return (mInvestigationFlags & INVESTIGATIONFLAG_Marked) != 0;
  // Two waypoints naming each other as parent would keep the walk going for ever: it stops at the
  // first one met again. Nothing is reported from the chain.
  TArray<const AWaypointInvestigation*> Visited;
  const AWaypointInvestigation* Walk = this;
  while (Walk && Walk->mParentWaypoint && Walk->mParentWaypoint != Walk && !Visited.ContainsItem(Walk)) {
    Visited.AddItem(Walk);
    Walk = Walk->mParentWaypoint;
  }
  return FALSE;
}

UBOOL IsPointInsideNavPolyline(const Ky::Vec3* _Points, INT _Count, FLOAT _X, FLOAT _Y) {
  // Even-odd test: a ray runs from the point towards larger X and each segment it meets flips the
  // answer. In the square (0,0), (4,0), (4,4), (0,4), (0,0), the point (1,2) meets only the side
  // at X 4 and is inside, while (5,2) meets none. The last point must repeat the first, because no
  // closing segment is added; fewer than two points give FALSE.
  UBOOL bInside = FALSE;
  for (INT i = 0; i + 1 < _Count; ++i) {
    const Ky::Vec3& A = _Points[i];
    const Ky::Vec3& B = _Points[i + 1];
    // A level segment is left out, which also keeps the division below from having a zero divisor.
    if (A.Y == B.Y) continue;
    const FLOAT Low = Min(A.Y, B.Y);
    const FLOAT High = Max(A.Y, B.Y);
    // Through the lower end it does not count, through the upper end it does: a corner two
    // segments share is counted once.
    if (!(_Y > Low && _Y <= High)) continue;
    const FLOAT CrossX = A.X == B.X ? A.X : A.X + (_Y - A.Y) * (B.X - A.X) / (B.Y - A.Y);
    if (_X <= CrossX) bInside = !bInside;
  }
  return bInside;
}

UBOOL IsPointOutsideNavBorder(const FVector& _Point, APawn* _NPC) {
  // Without a navigation bot there is no data to stand on: as good as off the mesh.
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_NPC);
  const KynapseBot* Bot = NPC ? NPC->GetKynapseBot() : nullptr;
  const Ky::Brain* Brain = Bot ? Bot->GetBrain() : nullptr;
  const Ky::Database* Data = Brain ? Brain->GetDatabase() : nullptr;
  if (!Data) return FALSE;
  // Navigation data uses a hundredth of the engine's unit and a mirrored Y axis: (100, 200, 50)
  // becomes (1, -2, 0.5). The border points are in that space already, so the test below must use
  // Nav and not _Point.
  const Ky::Vec3 Nav(0.01f * _Point.X, -0.01f * _Point.Y, 0.01f * _Point.Z);
  // The reaches of the triangle-at-point query, without its obstacle test.
  Ky::TriangleRef Triangle;
  if (!Data->FindTriangleUnder(Nav, 2.f, 1.f, Triangle)) return FALSE;
  std::vector<const Ky::Database::BorderPolyline*> Borders;
  if (!Data->GetTriangleBorderPolylines(Triangle, Borders) || Borders.empty()) return FALSE;
  // Only the first polyline is tested; further ones have no say in the answer.
  const std::vector<Ky::Vec3>& First = Borders[0]->Points;
  return !IsPointInsideNavPolyline(First.data(), INT(First.size()), Nav.X, Nav.Y);
}

UBOOL AWaypointInvestigation::HasEnabledInvestigationAttribute() const {
  for (const UWaypointAttribute* Attribute : mAttributes) {
    // Cast gives null for an empty slot and for another kind of attribute, so both are passed
    // over.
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
                                   // The unchecked cast holds because the visit is limited to this
                                   // class.
                                   Found = static_cast<AWaypointInvestigation*>(_Actor);
                                   return TRUE;
                                 });
  return Found;
}
