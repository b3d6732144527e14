/*
 * Lets pawns take turns through a smart object's passage and keeps a door's path objects in step
 * with its state. AcceptUser queues a pawn and grants the passage when nobody else is using it or
 * is next in line; LeaveUser frees it and lets the next pawn be chosen. The queue, the user, the
 * next pawn and the side are shared by these calls and must change together. Tick builds the path
 * objects, drops gone pawns, then passes the open state on.
 */
#include "Navigation/GloamSOPathObjectComponent.h"

#include "GSODoor.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "Navigation/GloamSOPathObject.h"
#include "GloamSmartObject.h"
#include "KyDatabase.h"
#include "KyPathObjects.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapsePathObjects.h"
#include "UnClassBuilder.h"
#include "UnStringConv.h"

#include <cfloat>

IMPLEMENT_STRUCT(FGloamSOPathObjectUserState, GloamGame) {
  PROPERTY(mPawn);
  PROPERTY(mEntry);
  PROPERTY(mExit);
  PROPERTY_BOOL(mbCrossing);
}

IMPLEMENT_CLASS(UGloamSOPathObjectComponent) {
  CONFIG(Engine);
  PROPERTY(mUser, CPF_Transient);
  PROPERTY(mWaitingPawns, CPF_Transient);
  PROPERTY(mPointA, CPF_Transient);
  PROPERTY(mPointB, CPF_Transient);
  PROPERTY(mNextPawn, CPF_Transient);
  PROPERTY(mNextDistance, CPF_Transient);
  PROPERTY(mSide, CPF_Transient);
  PROPERTY(mUserStates, CPF_Transient);
}

namespace {

// The handle reads 0 (a missing value reads as 0 too).
UBOOL ReadsZero(const FGSOPropertyHandle& _Handle) { return !IsGSOPropertyTrue(_Handle.GetValue()); }

UBOOL IsGonePawn(const APawn* _Pawn) {
  if (!_Pawn || _Pawn->IsPendingKillActor() || !_Pawn->IsAliveAndWell()) return TRUE;
  const auto* Npc = Cast<AGloamPawn_NPC>(const_cast<APawn*>(_Pawn));
  return Npc && Npc->IsDead();
}

}  // namespace

void UGloamSOPathObjectComponent::PostInitProperties() {
  Super::PostInitProperties();
  // Without a next pawn the first one added must always be nearer.
  mNextDistance = FLT_MAX;
}

// -- Turns ------------------------------------------------------------------------------------------
UBOOL UGloamSOPathObjectComponent::CanUse(APawn* _Pawn) {
  // A free passage is still refused to a pawn that is not next, so a late arrival cannot slip in
  // ahead of the one chosen.
  if (mNextPawn && mNextPawn != _Pawn) return FALSE;
  return !mUser || mUser == _Pawn;
}

UBOOL UGloamSOPathObjectComponent::IsUser(APawn* _Pawn) { return mUser == _Pawn; }

UBOOL UGloamSOPathObjectComponent::IsWaiting(APawn* _Pawn) { return mWaitingPawns.ContainsItem(_Pawn); }

BYTE UGloamSOPathObjectComponent::GetPawnSide(const APawn* _Pawn) const {
  const FVector& Location = _Pawn->Location;
  const FLOAT ToA = (mPointA - Location).SizeSquared2D();
  const FLOAT ToB = (mPointB - Location).SizeSquared2D();
  return ToB >= ToA ? SOPATHSIDE_A : SOPATHSIDE_B;
}

// The result is squared, as is mNextDistance: 300 units away gives 90000.
FLOAT UGloamSOPathObjectComponent::GetDistanceToDoor(const APawn* _Pawn) const {
  const AActor* Door = GetOwner();
  return Door ? (_Pawn->Location - Door->Location).SizeSquared() : 0.f;
}

// Leaving also works for a pawn that only waited: it loses its place and the user stays. A pawn
// queued by AcceptUser stays queued while it crosses, which keeps AddPawn from resetting mSide.
BYTE UGloamSOPathObjectComponent::OnPawnTraverse(APawn* _Pawn, UBOOL _bEntering) {
  if (!_bEntering) {
    if (mUser == _Pawn) mUser = nullptr;
    RemovePawn(_Pawn);
    return SOPATHSIDE_None;
  }
  if (!_Pawn || !CanUse(_Pawn)) return SOPATHSIDE_None;
  mUser = _Pawn;
  mSide = GetPawnSide(_Pawn);
  return mSide;
}

void UGloamSOPathObjectComponent::AddPawn(APawn* _Pawn) {
  if (!_Pawn) return;
  if (mWaitingPawns.Num() == 0) mSide = SOPATHSIDE_None;
  mWaitingPawns.AddItem(_Pawn);
  const FLOAT Distance = GetDistanceToDoor(_Pawn);
  if (Distance < mNextDistance && (mSide == SOPATHSIDE_None || GetPawnSide(_Pawn) == mSide)) {
    mNextPawn = _Pawn;
    mNextDistance = Distance;
  }
}

// Pawns on mSide go first. With side A favoured and pawns waiting at 90000 on A and 10000 on B,
// the one on A is chosen; B's turn comes only when no one waits on A. mSide itself changes later,
// when the chosen pawn enters.
void UGloamSOPathObjectComponent::ChooseNextPawn() {
  mNextPawn = nullptr;
  mNextDistance = FLT_MAX;
  APawn* OtherSide = nullptr;
  FLOAT OtherSideDistance = FLT_MAX;
  for (APawn* Pawn : mWaitingPawns) {
    if (!Pawn) continue;
    const FLOAT Distance = GetDistanceToDoor(Pawn);
    if (mSide != SOPATHSIDE_None && GetPawnSide(Pawn) != mSide) {
      if (Distance < OtherSideDistance) {
        OtherSide = Pawn;
        OtherSideDistance = Distance;
      }
    } else if (Distance < mNextDistance) {
      mNextPawn = Pawn;
      mNextDistance = Distance;
    }
  }
  if (!mNextPawn && OtherSide) {
    mNextPawn = OtherSide;
    mNextDistance = OtherSideDistance;
  }
}

void UGloamSOPathObjectComponent::RemovePawn(APawn* _Pawn) {
  const INT Index = mWaitingPawns.FindItemIndex(_Pawn);
  if (Index != INDEX_NONE) {
    mWaitingPawns.Remove(Index);
    // The pawn must be out of the queue by now, or ChooseNextPawn could pick it again.
    if (mNextPawn == _Pawn) ChooseNextPawn();
  }
  if (mWaitingPawns.Num() == 0) mSide = SOPATHSIDE_None;
}

void UGloamSOPathObjectComponent::DropGonePawns() {
  if (mUser && IsGonePawn(mUser)) mUser = nullptr;
  for (INT i = mUserStates.Num() - 1; i >= 0; --i) {
    if (IsGonePawn(mUserStates(i).mPawn)) mUserStates.Remove(i);
  }
  // RemovePawn looks the pawn up itself and chooses a new next pawn when needed, so the queue and
  // mNextPawn stay in step.
  for (INT i = mWaitingPawns.Num() - 1; i >= 0; --i) {
    if (IsGonePawn(mWaitingPawns[i])) RemovePawn(mWaitingPawns[i]);
  }
  // A next pawn gone while not queued, or taken by the collector, is chosen again.
  if (mNextPawn ? IsGonePawn(mNextPawn) : mNextDistance != FLT_MAX) ChooseNextPawn();
}

// -- Crossing users -----------------------------------------------------------------------------
UBOOL UGloamSOPathObjectComponent::AcceptUser(APawn* _Pawn) {
  // Null has to be refused first: with no user, IsUser would find null equal to mUser and answer
  // TRUE.
  if (!_Pawn) return FALSE;
  if (IsUser(_Pawn)) return TRUE;
  // A refused pawn keeps its place, so asking again does not queue it twice.
  if (!IsWaiting(_Pawn)) AddPawn(_Pawn);
  return OnPawnTraverse(_Pawn, TRUE) != SOPATHSIDE_None;
}

void UGloamSOPathObjectComponent::LeaveUser(APawn* _Pawn) { OnPawnTraverse(_Pawn, FALSE); }

// A pawn has one state here: a second call moves the points and leaves mbCrossing as it was.
// ResetUserState clears the mark; LeaveUser does not touch these states.
void UGloamSOPathObjectComponent::SetUserPoints(APawn* _Pawn, const FVector& _Entry, const FVector& _Exit) {
  if (!_Pawn) return;
  for (FGloamSOPathObjectUserState& State : mUserStates) {
    if (State.mPawn != _Pawn) continue;
    State.mEntry = _Entry;
    State.mExit = _Exit;
    return;
  }
  FGloamSOPathObjectUserState State;
  State.mPawn = _Pawn;
  State.mEntry = _Entry;
  State.mExit = _Exit;
  mUserStates.AddItem(State);
}

void UGloamSOPathObjectComponent::MarkCrossingUser(APawn* _Pawn) {
  for (FGloamSOPathObjectUserState& State : mUserStates) {
    if (State.mPawn == _Pawn) State.mbCrossing = TRUE;
  }
}

// The pointer leads into mUserStates and holds only until an entry is added or removed.
const FGloamSOPathObjectUserState* UGloamSOPathObjectComponent::FindUserState(const APawn* _Pawn) const {
  for (const FGloamSOPathObjectUserState& State : mUserStates) {
    if (State.mPawn == _Pawn) return &State;
  }
  return nullptr;
}

UBOOL UGloamSOPathObjectComponent::IsCrossingUser(APawn* _Pawn) const {
  const FGloamSOPathObjectUserState* State = FindUserState(_Pawn);
  return State && State->mbCrossing;
}

void UGloamSOPathObjectComponent::ResetUserState(APawn* _Pawn) {
  for (INT i = mUserStates.Num() - 1; i >= 0; --i) {
    if (mUserStates(i).mPawn == _Pawn) mUserStates.Remove(i);
  }
}

// -- Entry points and path objects ----------------------------------------------------------------
UBOOL UGloamSOPathObjectComponent::GetEntryPoints(FVector& _OutFront, FVector& _OutBack) {
  AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(GetOwner());
  if (!SmartObject) return FALSE;
  if (SmartObject->mSmartObjectFlags & SOF_SocketEntryPoints) {
    FVector Front, Back;
    FRotator FrontRotation, BackRotation;
    if (!SmartObject->GetInteractionSlotTransform(SOAPPROACH_NPC, FName(TEXT("OpenFront")), Front, FrontRotation) ||
        !SmartObject->GetInteractionSlotTransform(SOAPPROACH_NPC, FName(TEXT("OpenBack")), Back, BackRotation))
      return FALSE;
    mPointA = Front;
    mPointB = Back;
    // The entry points lie 80 units behind each slot's facing, measured from the object's own
    // location: a slot facing +X gives the location minus 80 on X.
    _OutFront = SmartObject->Location + FrontRotation.Vector() * -80.f;
    _OutBack = SmartObject->Location + BackRotation.Vector() * -80.f;
    return TRUE;
  }
  TArray<FMatrix> Points;
  SmartObject->GetApproachWaypoints(Points, SOAPPROACH_NPC);
  if (Points.Num() < 2) return FALSE;
  _OutFront = Points[0].GetOrigin();
  _OutBack = Points[1].GetOrigin();
  return TRUE;
}

void UGloamSOPathObjectComponent::CreatePathObjects() {
  AGSODoor* Door = Cast<AGSODoor>(GetOwner());
  if (!Door || Door->IsPendingKillActor() || mPathObjects.Num()) return;
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(GetWorld());
  Ky::World* KitWorld = Navigation ? Navigation->GetKitWorld() : nullptr;
  if (!KitWorld) return;
  FVector Front, Back;
  if (!GetEntryPoints(Front, Back)) return;
  // The path object's ends reach past the entry points by twice the passage's depth on both sides.
  // With Front at X -80 and Back at X 80, Depth is 160 and the ends lie at -400 and 400 before
  // conversion.
  const FVector Depth = Back - Front;
  const FVector Start = KyEngineToKit(Front - Depth * 2.f);
  const FVector End = KyEngineToKit(Back + Depth * 2.f);
  const FBox Box = GetKynapseActorBox(Door);
  // A box 120 by 20 and 250 high gives a height of 2.5 and a half width of 0.6. The larger ground
  // side counts as the width, so the door may stand along X or Y.
  const FLOAT Height = (Box.Max.Z - Box.Min.Z) * 0.01f;
  const FLOAT HalfWidth = 0.5f * 0.01f * Max(Box.Max.X - Box.Min.X, Box.Max.Y - Box.Min.Y);
  for (UKynapsePathdataFamily* Family : Navigation->PathdataFamilies) {
    if (!Family) continue;
    const FString Name = Family->GetName();
    Ky::Database* Database = KitWorld->GetDatabaseManager().FindDatabase(TCHAR_TO_ANSI(*Name));
    if (!Database || !Database->HasData()) continue;
    // This navigation layer keeps no per-object database entries: none is asked for the door's
    // identifier.
    // The door knows no outline of its own: the passage's ends stand for it.
    auto* PathObject = new FGloamSOPathObject(this, Name, Door->GetName(), Family->Height, Start, End, Height,
                                              HalfWidth, Door, TRUE, Ky::TakePathObjectId());
    mPathObjects.AddItem(PathObject);
    PathObject->Register(*KitWorld);
  }
}

// Unregistering comes before delete, so the navigation world lets go of the object while it still
// exists. Emptying the list leaves a second call nothing to do, as when BeginDestroy follows
// Detach.
void UGloamSOPathObjectComponent::DestroyPathObjects() {
  for (FGloamSOPathObject* PathObject : mPathObjects) {
    PathObject->Unregister();
    delete PathObject;
  }
  mPathObjects.Empty();
}

// -- Per frame --------------------------------------------------------------------------------------
UBOOL UGloamSOPathObjectComponent::ComputeOpenState() const {
  // A handle that was not found adds no restriction. Not interactible closes, then blocked closes,
  // and only then does the unlocked value decide. Interactible 1, blocked 0 and no unlocked
  // property gives open.
  if (mLockState.IsValid() && ReadsZero(mLockState)) return FALSE;
  if (mBlockedState.IsValid() && !ReadsZero(mBlockedState)) return FALSE;
  return mOpenState.IsValid() ? !ReadsZero(mOpenState) : TRUE;
}

void UGloamSOPathObjectComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(GetOwner());
  if (!SmartObject || SmartObject->IsPendingKillActor()) return;
  if (!(mPathObjectFlags & SOPATHOBJECT_SetUp)) {
    // Set before the work, so the lookup and build run once until a lasting Detach clears the
    // flag.
    mPathObjectFlags |= SOPATHOBJECT_SetUp;
    const FName Group(NAME_AI);
    SmartObject->FindProperty(mLockState, FName(NAME_mIsInteractible), Group);
    SmartObject->FindProperty(mBlockedState, FName(NAME_mIsBlocked), Group);
    SmartObject->FindProperty(mOpenState, FName(NAME_mIsUnlocked), Group);
    SmartObject->FindProperty(mOpeningState, FName(NAME_mIsOpening), Group);
    SmartObject->FindProperty(mClosingState, FName(NAME_mIsClosing), Group);
    CreatePathObjects();
  }
  DropGonePawns();
  const UBOOL bOpen = ComputeOpenState();
  // Two passes: all path objects have the new state before the first connection is updated.
  for (FGloamSOPathObject* PathObject : mPathObjects) {
    PathObject->SetOpen(bOpen);
  }
  for (FGloamSOPathObject* PathObject : mPathObjects) PathObject->UpdateDoorConnection();
}

void UGloamSOPathObjectComponent::Detach() {
  Super::Detach();
  // A reattach keeps the path objects; a real detach clears the set-up flag, so a later Tick finds
  // the properties and builds again.
  if (!IsDetachingToReattach()) {
    mPathObjectFlags &= ~SOPATHOBJECT_SetUp;
    DestroyPathObjects();
  }
  mPathObjectFlags |= SOPATHOBJECT_Detached;
}

void UGloamSOPathObjectComponent::BeginDestroy() {
  // The navigation world must not keep path objects that call back into a dead component.
  DestroyPathObjects();
  Super::BeginDestroy();
}
