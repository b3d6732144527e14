/*
 * Answers yes-or-no conditions for waypoint actions. GetValue returns whether an answer exists and
 * hands the answer itself out through its parameter, so callers must look at both. The base
 * condition adds a filter on whether the NPCs of up to two spawners are down. The friend condition
 * hooks a listener to a spawned NPC from GetValue, then waits for OnWaypointReached to set the
 * arrived bit that later GetValue calls read.
 */
#include "Navigation/WaypointCondition.h"

#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "UnClassBuilder.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UWaypointActionOperand) {}

UBOOL UWaypointActionOperand::GetValue(UBOOL& _OutValue, UActionPathExecutionContext* /*_Context*/) {
  ReportPureVirtual(TEXT("UWaypointActionOperand::GetValue"), PVS_Error);
  // Nothing was evaluated: no answer, rather than a made-up one.
  _OutValue = FALSE;
  return FALSE;
}

UClass* UWaypointActionOperand::GetValueType() { return UWaypointVariableAttributeBool::StaticClass(); }

IMPLEMENT_CLASS(UWaypointActionCondition) {
  PROPERTY(NPCStateFilter, CPF_Edit);
  PROPERTY(mFirstNPCSpawner, CPF_Edit);
  PROPERTY(mSecondNPCSpawner, CPF_Edit);
  PROPERTY_INT(PredictionFlags, CPF_Edit);
}

UClass* UWaypointActionCondition::GetValueType() { return UWaypointVariableAttributeBool::StaticClass(); }

UBOOL UWaypointActionCondition::IsNPCDown(const AGloamPawn_NPC* _NPC) {
  return _NPC->IsDead() || (_NPC->mWaypointStatusFlags & 1u) != 0;
}

// A spawner that is null or has spawned nothing makes no demand, so with no NPC at all the check
// passes whatever the filter.
UBOOL UWaypointActionCondition::CheckNPCState() const {
  if (NPCStateFilter == NPCSTATE_Any) return TRUE;
  for (const AWaypointNPCSpawnerBase* Spawner : {mFirstNPCSpawner, mSecondNPCSpawner}) {
    if (!Spawner || Spawner->mSpawnedNPCs.Num() == 0) continue;
    const AGloamPawn_NPC* NPC = Spawner->mSpawnedNPCs.Last();
    if (!NPC) continue;
    const UBOOL bDown = IsNPCDown(NPC);
    // Fails on a mismatch: with NPCSTATE_Alive a down NPC compares TRUE == TRUE, with the
    // remaining filters a standing NPC compares FALSE == FALSE.
    if ((NPCStateFilter == NPCSTATE_Alive) == (bDown != 0)) return FALSE;
  }
  return TRUE;
}

// -- UWaypointActionCondition_FriendArrived -------------------------------------------------------

IMPLEMENT_CLASS(UWaypointActionCondition_FriendArrived) {
  PROPERTY(mFriendSpawner, CPF_Edit);
  PROPERTY(mTargetWaypoint, CPF_Edit);
  PROPERTY_INT(mArrivalFlags, CPF_Transient);
  PROPERTY(mFriendPawn, CPF_Transient);
  PROPERTY(mListener, CPF_Transient);
  NATIVE(OnWaypointReached);
}

// Returns without setting ARRIVAL_Registered while there is no spawned friend, so the next
// GetValue tries again.
void UWaypointActionCondition_FriendArrived::RegisterWithFriend() {
  if (!mFriendSpawner || mFriendSpawner->mSpawnedNPCs.Num() == 0) return;
  AGloamPawn_NPC* Friend = mFriendSpawner->mSpawnedNPCs.Last();
  if (!Friend) return;
  if (!mListener) {
    mListener = ConstructObject<UGloamPawn_NPCWaypointReachedListener>(this);
    mListener->__OnWaypointReached__Delegate.Bind(this, FName(TEXT("OnWaypointReached")));
  }
  mFriendPawn = Friend;
  Friend->AddWaypointReachedListener(mListener);
  mArrivalFlags |= ARRIVAL_Registered;
  // A dead friend will never arrive: it counts as arrived.
  if (Friend->IsDead()) {
    mArrivalFlags |= ARRIVAL_Arrived;
  } else {
    mArrivalFlags &= ~ARRIVAL_Arrived;
  }
}

UBOOL UWaypointActionCondition_FriendArrived::GetValue(UBOOL& _OutValue, UActionPathExecutionContext* /*_Context*/) {
  if (!(mArrivalFlags & ARRIVAL_Registered)) RegisterWithFriend();
  _OutValue = (mArrivalFlags & ARRIVAL_Arrived) && CheckNPCState();
  return (mArrivalFlags & ARRIVAL_Registered) != 0;
}

void UWaypointActionCondition_FriendArrived::OnWaypointReached(AGloamPawn_NPC* _NPC, FLOAT _X, FLOAT _Y, FLOAT _Z) {
  // The pawn tells the place of the waypoint it reached; the target is the waypoint at that place.
  if (!mTargetWaypoint || _NPC != mFriendPawn) return;
  const FVector Target = mTargetWaypoint->Location;
  // Exact float comparison, so the reported place must be the target's own Location, unchanged.
  if (Target.X == _X && Target.Y == _Y && Target.Z == _Z) mArrivalFlags |= ARRIVAL_Arrived;
}

// Clears only the registered bit. A later GetValue registers anew, and RegisterWithFriend then
// sets the arrived bit afresh from whether the friend is dead.
void UWaypointActionCondition_FriendArrived::Unregister() {
  AGloamPawn_NPC* Friend = mFriendPawn;
  if (Friend && mListener && !Friend->IsPendingKillActor()) {
    Friend->RemoveWaypointReachedListener(mListener);
  }
  mArrivalFlags &= ~ARRIVAL_Registered;
}
