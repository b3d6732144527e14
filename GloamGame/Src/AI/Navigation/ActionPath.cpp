#include "Navigation/ActionPath.h"

#include "GloamPawn_NPC.h"
#include "Navigation/WaypointAction.h"
#include "UnActor.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "Waypoint.h"

// -- Saved records -------------------------------------------------------------------------------

FArchive& operator<<(FArchive& _Ar, FActionPathAttributeValue& /*_Value*/) { return _Ar; }

FArchive& operator<<(FArchive& _Ar, FActionPathNodeAttributes& /*_Node*/) { return _Ar; }

FArchive& operator<<(FArchive& _Ar, FActionPathExecutionCount& /*_Count*/) { return _Ar; }

FArchive& operator<<(FArchive& _Ar, FActionPathRecord& /*_Record*/) { return _Ar; }

// -- UActionPathObject ---------------------------------------------------------------------------

IMPLEMENT_CLASS(UActionPathObject) {
  CONFIG(Engine);
  PROPERTY(mActionExecutions, CPF_Transient);
  PROPERTY(mSavedNodeIndex);
  PROPERTY(mSavedActionIndex);
  PROPERTY_INT(mPathFlags);
  PROPERTY(mRootWaypoint);
  PROPERTY(mExecutingContext, CPF_Transient);
}

void UActionPathObject::BeginDestroy() { Super::BeginDestroy(); }

void UActionPathObject::Serialize(FArchive& _Ar) { Super::Serialize(_Ar); }

void UActionPathObject::AddReferencedObjects(TArray<UObject*>& _Objects) { Super::AddReferencedObjects(_Objects); }

void UActionPathObject::CreatePersistentRecord(FActionPathRecord& /*_Record*/) {}

void UActionPathObject::ApplyPersistentRecord(const FActionPathRecord& /*_Record*/) {}

void UActionPathObject::CreateCheckpointRecord(FActionPathRecord& /*_Record*/) {}

void UActionPathObject::ApplyCheckpointRecord(const FActionPathRecord& /*_Record*/) {}

void UActionPathObject::SetActionPathOnNodes(IWaypointInterface* /*_Root*/) {}

void UActionPathObject::LabelNodes() {}

IWaypointInterface* UActionPathObject::GetNodeAtIndex(INT /*_Index*/) { return nullptr; }

IWaypointInterface* UActionPathObject::GetWaypointInterface() const { return nullptr; }

void UActionPathObject::SetOwnerWaypoint(IWaypointInterface* /*_Waypoint*/) {}

void UActionPathObject::IncrementActionExecutions(UWaypointAction* /*_Action*/) {}

UBOOL UActionPathObject::IsBelowExecutionLimit(const UWaypointAction* /*_Action*/) const { return FALSE; }

INT UActionPathObject::GetRouteStartMode() const { return 0; }

UWaypointAttribute* UActionPathObject::GetAttributeCopy(UObject* /*_Node*/, UWaypointAttribute* /*_Attribute*/) { return nullptr; }

UActionPathObject* CreateActionPath(AWaypoint* /*_Root*/) { return nullptr; }

// -- UActionPathExecutionContext -----------------------------------------------------------------

IMPLEMENT_CLASS(UActionPathExecutionContext) {
  CONFIG(Engine);
  PROPERTY(mPawns, CPF_Transient);
  PROPERTY(mBoundActions, CPF_Transient);
  PROPERTY(mActionPath, CPF_Transient);
  PROPERTY(mJustStarted, CPF_Transient);
  PROPERTY(mStartTimer, CPF_Transient);
  PROPERTY(mUpdateTimer, CPF_Transient);
  PROPERTY(mCurrentAction, CPF_Transient);
  PROPERTY(mResumeCount, CPF_Transient);
  PROPERTY(mResumeActionIndex, CPF_Transient);
  PROPERTY(mFlagGroup, CPF_Transient);
  PROPERTY(mDirection, CPF_Transient);
  PROPERTY(mActionData, CPF_Transient);
  PROPERTY(mActionScratch, CPF_Transient);
  PROPERTY(mPendingAction, CPF_Transient);
  PROPERTY(mActionTime, CPF_Transient);
  PROPERTY(mSavedSwitches, CPF_Transient);
}

void UActionPathExecutionContext::Serialize(FArchive& _Ar) { Super::Serialize(_Ar); }

void UActionPathExecutionContext::AddReferencedObjects(TArray<UObject*>& _Objects) { Super::AddReferencedObjects(_Objects); }

void UActionPathExecutionContext::Start(UActionPathObject* /*_Path*/, IWaypointInterface* /*_StartNode*/, APawn* /*_Pawn*/,
                                        UBOOL /*_bKeepPosition*/) {}

void UActionPathExecutionContext::Reset() {}

void UActionPathExecutionContext::BindPendingActions() {}

void UActionPathExecutionContext::SetFindOrAdd(UWaypointAction* /*_Key*/, UWaypointActionData* /*_Value*/) {}

FGloamWaypointRef UActionPathExecutionContext::GetNextWaypoint() { return FGloamWaypointRef(); }

IWaypointInterface* UActionPathExecutionContext::ChooseStartNode(IWaypointInterface* /*_Given*/) { return nullptr; }

void UActionPathExecutionContext::SetCurrentNode(const FGloamWaypointRef& /*_Node*/) {}

UBOOL UActionPathExecutionContext::IsAtTarget() const { return FALSE; }

void UActionPathExecutionContext::TakeRoutineLock() {}

void UActionPathExecutionContext::DropRoutineLock() {}

AGloamPawn_NPC* UActionPathExecutionContext::GetNPC() const { return mPawns.Num() > 0 ? Cast<AGloamPawn_NPC>(mPawns(0)) : nullptr; }

// -- UActionPathManager --------------------------------------------------------------------------

IMPLEMENT_STRUCT(FGloamActionPathEntry, GloamGame) {
  PROPERTY(mActor);
  PROPERTY(mDestination);
  PROPERTY(mPoints);
}

IMPLEMENT_CLASS(UActionPathManager) {
  CONFIG(Engine);
  PROPERTY(mRegisteredWaypoints, CPF_Transient);
  PROPERTY(mReserved, CPF_Transient);
  PROPERTY(mCachedPaths, CPF_Transient);
  PROPERTY(mPendingPaths, CPF_Transient);
}

void UActionPathManager::Reset() {
  mRegisteredWaypoints.Empty();
  mPendingRecords.Empty();
  for (FGloamActionPathEntry& Entry : mCachedPaths) Entry = FGloamActionPathEntry();
  mPendingPaths.Reset();
}

void UActionPathManager::RegisterWaypoint(AWaypoint* /*_Waypoint*/) {}

IWaypointInterface* UActionPathManager::FindNodeByName(FName /*_Name*/, ULevel* /*_Level*/) { return nullptr; }

IWaypointInterface* UActionPathManager::FindNodeByName(const FString& /*_Name*/, ULevel* /*_Level*/) { return nullptr; }

IWaypointInterface* UActionPathManager::FindNodeByNameInRoom(FName /*_Name*/, INT /*_RoomID*/) { return nullptr; }
