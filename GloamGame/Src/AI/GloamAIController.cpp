#include "GloamAIController.h"

#include "GloamAIActionSelector.h"
#include "GloamAIAlarmGauge.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIContainerManager.h"
#include "GloamAIReactionManager.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_STRUCT(FGloamAIControllerRecord, GloamGame) {
  PROPERTY_BOOL(bIsValid);
  PROPERTY_BOOL(bHasPawnState);
  PROPERTY(mSmartObjectProperties);
  PROPERTY(mContainerID);
}

IMPLEMENT_STRUCT(FGloamAIStance, GloamGame) {
  PROPERTY(mStance);
  PROPERTY_BOOL(mFirstHandOut);
  PROPERTY_BOOL(mSecondHandOut);
}

IMPLEMENT_CLASS(AGloamAIController) {
  CONFIG(Engine);
  PROPERTY_BOOL(mIsActive, CPF_Transient);
  PROPERTY_BOOL(mRoomsChecked, CPF_Transient);
  PROPERTY_BOOL(mRoomsIncomplete, CPF_Transient);
  PROPERTY_BOOL(mIsSetUp, CPF_Transient);
  PROPERTY_BOOL(mIsPawnConfigured, CPF_Transient);
  PROPERTY_BOOL(mHasSpawnedCarriedObject, CPF_Transient);
  PROPERTY_BOOL(mIsWaitingForCarriedObject, CPF_Transient);
  PROPERTY(mStowDelay, CPF_Edit);
  PROPERTY(mCarriedObject, CPF_Transient);
  PROPERTY(mLocalDisturbanceManager, CPF_Transient);
  PROPERTY(mAwarenessMindsetManager, CPF_Transient);
  PROPERTY_FORWARD(mBehaviorManager, UGloamAIBehaviorManager, CPF_Transient);
  PROPERTY(mActionSelector, CPF_Transient);
  PROPERTY(mReactionManager, CPF_Transient);
  PROPERTY(mContainerListener, CPF_Transient);
  PROPERTY_FORWARD(mDutyChangedListener, UGloamPawn_NPCDutyChangedListener, CPF_Transient);
  PROPERTY_FORWARD(mStateChangedListener, UGloamPawn_NPCStateChangedListener, CPF_Transient);
  PROPERTY(mRecord, CPF_Transient);
  PROPERTY(mSpawnPoint, CPF_Transient);
  NATIVE(GetGloamPawn_NPC);
  NATIVE(OnAmbientLightChanged);
  NATIVE(OnContainerChanged);
  NATIVE(OnRoomEntered);
  NATIVE(OnOccupationChanged);
  NATIVE(OnOverrideStateChanged);
  NATIVE(OnGoalChanged);
  NATIVE(Build);
  NATIVE(BindListeners);
  NATIVE(CreateInstances);
  NATIVE(Configure);
  NATIVE(InitKnowledges);
  NATIVE(Reset);
  NATIVE(Reboot);
  NATIVE(UnbindListeners);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
}

IMPLEMENT_CLASS(AGloamAIPuppetController) {
  PROPERTY(mAlarmGauge, CPF_Transient);
}

AGloamAIController::AGloamAIController() {
  mIsActive = 0;
  mRecord.mSmartObjectProperties.Empty();
}

AGloamPawn_NPC* AGloamAIController::GetGloamPawn_NPC() { return Cast<AGloamPawn_NPC>(Pawn); }

UGloamAIEventManager* AGloamAIController::GetAIEventManager() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  return NPC ? NPC->mEventManager : nullptr;
}

void AGloamAIController::OnAnimEnd(FAnimNotifyEventRecord /*_Record*/, FLOAT /*_PlayedTime*/, FLOAT /*_ExcessTime*/) {}
void AGloamAIController::OnKnowledgeAdded(APawn* /*_Pawn*/, UGloamAITypedKnowledge* /*_Knowledge*/) {}
void AGloamAIController::OnAmbientLightChanged(AGloamKynapseRoom* /*_Room*/, AActor* /*_LightSource*/, AActor* /*_Instigator*/,
                                               FLOAT /*_NewLevel*/, FLOAT /*_OldLevel*/) {}
void AGloamAIController::OnContainerChanged(BYTE /*_PreviousContainer*/, BYTE /*_NewContainer*/, APawn* /*_Pawn*/) {}
void AGloamAIController::OnRoomEntered(APawn* /*_Pawn*/, INT /*_PreviousRoomID*/, INT /*_RoomID*/) {}
void AGloamAIController::OnOccupationChanged(APawn* /*_Pawn*/, UObject* /*_NewDuty*/, UObject* /*_OldDuty*/) {}
void AGloamAIController::OnOverrideStateChanged(APawn* /*_Pawn*/, BYTE /*_State*/, BYTE /*_Flag*/) {}
INT AGloamAIController::OnGoalChanged(APawn* /*_Pawn*/, INT _PreviousGoal, INT /*_NewGoal*/) { return _PreviousGoal; }

void AGloamAIController::Build() {
  CreateInstances();
  BindListeners();
  Configure();
}

void AGloamAIController::BindListeners() {}
void AGloamAIController::CreateInstances() {}
void AGloamAIController::Configure() {}
void AGloamAIController::InitKnowledges() {}
void AGloamAIController::Reset() { UnbindListeners(); }
void AGloamAIController::Reboot() {}
void AGloamAIController::UnbindListeners() {}
void AGloamAIController::CreatePersistentRecord(FGloamAIControllerRecord& /*_OutRecord*/) {}
void AGloamAIController::ApplyPersistentRecord(const FGloamAIControllerRecord& /*_Record*/) {}
void AGloamAIController::CreateCheckpointRecord(FGloamAIControllerRecord& _OutRecord) { CreatePersistentRecord(_OutRecord); }
void AGloamAIController::ApplyCheckpointRecord(const FGloamAIControllerRecord& _Record) { ApplyPersistentRecord(_Record); }

UBOOL AGloamAIController::SetupNPC() { return GetGloamPawn_NPC() != nullptr; }
void AGloamAIController::SpawnPawn(FName /*_Name*/) {}
void AGloamAIController::DespawnPawn() {}

void AGloamAIController::RequestExtraUpdatePass() {
  if (AGloamPawn_NPC* NPC = GetGloamPawn_NPC()) NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_UpdateAgain;
}

void AGloamAIController::RefreshSmartObjectKnowledge(AActor* /*_SmartObject*/) {}

BYTE AGloamAIController::GetCurrentContainerID() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  return NPC && NPC->mContainerManager ? NPC->mContainerManager->mCurrentContainer : 0;
}

BYTE AGloamAIController::GetRequestedContainerID() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  return NPC && NPC->mContainerManager ? NPC->mContainerManager->mRequestedContainer : 0;
}

FGloamAIStance AGloamAIController::GetDesiredStance(FGloamAIStance& _OutStance, BYTE /*_ContainerID*/) {
  _OutStance = FGloamAIStance();
  return _OutStance;
}

void AGloamAIController::DestroyAllBehaviors() {}
void AGloamAIController::ActivateAI() {}
void AGloamAIController::DeactivateAI() {}
UBOOL AGloamAIController::AreInteractionsWalkingOrResting() { return TRUE; }
FLOAT AGloamAIController::GetStowDelay() { return 0.f; }

void AGloamAIController::PostBeginPlay() {
  AActor::PostBeginPlay();
  mIsActive = 1;
  mRoomsChecked = 0;
  mRoomsIncomplete = 0;
}

void AGloamAIController::BeginDestroy() {
  Super::BeginDestroy();
  mBehaviorManager = nullptr;
  mActionSelector = nullptr;
  mReactionManager = nullptr;
}

void AGloamAIController::UpdatePawnRotation() {
  if (Pawn) SetRotation(Pawn->Rotation);
}

void AGloamAIController::TickSpecial(FLOAT _DeltaSeconds) { AController::TickSpecial(_DeltaSeconds); }

UBOOL AGloamAIController::IsReadyForInitialization() { return Super::IsReadyForInitialization(); }

void AGloamAIController::ClearComponents() { Super::ClearComponents(); }

void AGloamAIPuppetController::UpdateAI(FLOAT /*_DeltaTime*/) {}
