// The controller of the planning NPCs: the goal-based planner of the NPC's current container picks
// its actions, the action selector runs them, and the plan is interrupted when the NPC's world
// changes. Its update runs knowledge, reactions, disturbances, awareness, planning and behaviours
// in that order, and planning waits until every room of the NPC's group is active.
#pragma once

#include "GloamAIController.h"

class UGAIK_Actor;
class UGAIK_Disturbance;
class UGloamAIActionSelectorListener;
class UGloamAIAlarmGauge;
class UGloamAIEventManagerListener;
class UGloamAIEventStimulus;
class UGloamAIKnowledgeActorListener;
class UGloamAIKnowledgeDisturbanceListener;
class UGloamAIKnowledgeHolderListener;
class UGloamAIPlan;
class UGloamAITypedKnowledgeListener;

class AGloamAIPuppetController : public AGloamAIController {
  DECLARE_CLASS(AGloamAIPuppetController, AGloamAIController, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    // mPuppetFlags: handed to the planning blackboard as its controller flag.
    PUPPET_BlackboardFlag = 1u << 0,
  };

  // A disturbance of kind 38 at or below its threshold is only suspicious: sub-kind 0 is close,
  // the others (but 2) far.
  FLOAT mCloseDisturbanceThreshold = 0.f;
  FLOAT mFarDisturbanceThreshold = 0.f;
  DWORD mPuppetFlags = 0;
  UGloamAIKnowledgeHolderListener* mKnowledgeHolderListener = nullptr;
  // On its own pawn (roles and goals) and on each NPC knowledge (the other NPC's filtered state).
  UGloamPawn_NPCStateChangedListener* mNPCStateListener = nullptr;
  UGloamAIActionSelectorListener* mActionSelectorListener = nullptr;
  // On the AreaSecured and AreaCleared knowledges.
  UGloamAITypedKnowledgeListener* mTransitionKnowledgeListener = nullptr;
  UGloamAIKnowledgeActorListener* mActorKnowledgeListener = nullptr;
  UGloamAIKnowledgeDisturbanceListener* mDisturbanceListener = nullptr;
  UGloamAIEventManagerListener* mEventManagerListener = nullptr;
  UGloamAIAlarmGauge* mAlarmGauge = nullptr;

  // -- Script natives, in slot order --
  SCRIPT_NATIVE(void, OnPlanEnded, (INT _PlanID, BYTE _Result))
  SCRIPT_NATIVE(void, OnPlanStarted, (INT _PlanID))
  SCRIPT_NATIVE(void, OnNPCGroupRoleChanged, (APawn * _Pawn, BYTE _OldRole, BYTE _NewRole))
  SCRIPT_NATIVE(void, OnKnowledgeRemoved, (APawn * _Owner, UGloamAITypedKnowledge* _Knowledge))
  SCRIPT_NATIVE(void, OnContainerTransitionKnowledgeChanged, (APawn * _Pawn, UGloamAITypedKnowledge* _Knowledge))
  SCRIPT_NATIVE(void, OnNPCStateChanged, (APawn * _Pawn, BYTE _OldState, BYTE _NewState))
  // Script's own (its listeners are bound to them; nothing happens natively).
  SCRIPT_EVENT(void, OnLTPLocationChanged, (UGAIK_Actor * _Knowledge, FVector _PreviousLocation, FVector _NewLocation))
  SCRIPT_EVENT(void, OnDisturbanceLocationChanged,
               (UGAIK_Disturbance * _Knowledge, FVector _PreviousLocation, FVector _NewLocation))
  SCRIPT_EVENT(void, OnNewStimulus, (UGloamAIEventStimulus * _Stimulus, APawn* _Pawn))
  // The plan of the current container's planner; none without one.
  virtual UGloamAIPlan* PlanForCurrentContainer();
  virtual void UpdateReadyFlag();

  // -- Overrides --
  void CreateInstances() override;
  void BindListeners() override;
  void UnbindListeners() override;
  void Configure() override;
  void InitKnowledges() override;
  void Reboot() override;
  UBOOL SetupNPC() override;
  void UpdateAI(FLOAT _DeltaTime) override;
  void UpdateRoomState() override;
  FGloamAIStance GetDesiredStance(FGloamAIStance& _OutStance, BYTE _ContainerID) override;
  void OnKnowledgeAdded(APawn* _Pawn, UGloamAITypedKnowledge* _Knowledge) override;
  void OnAmbientLightChanged(AGloamKynapseRoom* _Room, AActor* _LightSource, AActor* _Instigator, FLOAT _NewLevel,
                             FLOAT _OldLevel) override;
  void OnContainerChanged(BYTE _PreviousContainer, BYTE _NewContainer, APawn* _Pawn) override;
  void OnRoomEntered(APawn* _Pawn, INT _PreviousRoomID, INT _RoomID) override;
  void OnOccupationChanged(APawn* _Pawn, UObject* _NewDuty, UObject* _OldDuty) override;
  void OnOverrideStateChanged(APawn* _Pawn, BYTE _State, BYTE _Flag) override;
  INT OnGoalChanged(APawn* _Pawn, INT _PreviousGoal, INT _NewGoal) override;
  void HandleDisturbance(BYTE _ContainerID, FGloamAIDisturbanceData* _Disturbance) override;
  void BeginDestroy() override;

  // The duty the waypoint follow-up picks for the container: with the pawn's alert-duty-first bit
  // the duty at index 2, else the first one from the container's level down to index 0.
  UObject* GetFollowUpDuty(BYTE _ContainerID);

protected:
  // The own pawn, when it is there, not being destroyed and initialised.
  AGloamPawn_NPC* GetLivePawn();
  // The selector may be interrupted: it exists and runs no reaction plan.
  UBOOL CanInterruptSelector() const;
  // Step 3 of the update: the pawn's current duty follows its duty container.
  void FollowDutyContainer();
  // The knowledge entry of the key, released before a new one takes its place: its marker leaves
  // the world, its disturbance registration goes and it leaves the holder.
  void ReleaseKnowledge(FName _Key);
};
