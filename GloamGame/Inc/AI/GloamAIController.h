// The controller of the game's NPCs: it makes and wires the NPC's AI objects, seeds its knowledge,
// sets it up once when the engine first asks whether it is ready, and offers the notifications and
// services the behaviours, the pawn and script call. Its per-frame update is driven by the pawn.
#pragma once

#include "GloamAIControllerRecord.h"
#include "GloamAIGauge.h"
#include "UnAnimSequence.h"
#include "UnController.h"

class AGloamPawn_NPC;
class AGloamKynapseRoom;
class KynapseBot;
class UGloamAIActionSelector;
class UGloamAIAwarenessMindsetManager;
class UGloamAIBehaviorManager;
class UGloamAIContainerManagerListener;
class UGloamAIEvent;
class UGloamAIEventManager;
class UGloamAIEventOverride;
class UGloamAILocalDisturbanceManager;
class UGloamAIReactionManager;
class UGloamAITypedKnowledge;
class UGloamPawn_NPCDutyChangedListener;
class UGloamPawn_NPCStateChangedListener;
class UWaypointAttribute_SpawnPointNPC;
struct FGloamAIReactionData;
struct FGloamAIDisturbanceData;

// A stance an NPC stands in or wants: the stance value and whether each hand's item is out.
struct FGloamAIStance {
  BYTE mStance = 0;
  BITFIELD mFirstHandOut : 1 = 0;
  BITFIELD mSecondHandOut : 1 = 0;
};
DECLARE_STRUCT(FGloamAIStance)

class AGloamAIController : public AAIController {
  DECLARE_ABSTRACT_CLASS(AGloamAIController, AAIController, CLASS_Config, GloamGame)

public:
  // -- State (one word) --
  BITFIELD mIsActive : 1 = 0;
  BITFIELD mRoomsChecked : 1 = 0;
  BITFIELD mRoomsIncomplete : 1 = 0;
  BITFIELD mIsSetUp : 1 = 0;
  BITFIELD mIsPawnConfigured : 1 = 0;
  BITFIELD mHasSpawnedCarriedObject : 1 = 0;
  BITFIELD mIsWaitingForCarriedObject : 1 = 0;
  // Handed to a stance change that stows the first hand's item (GetStowDelay).
  FLOAT mStowDelay = 0.f;
  // The smart object the NPC carries, spawned by its set-up.
  AActor* mCarriedObject = nullptr;
  // The AI objects CreateInstances makes (their outer is the pawn; the controller only holds them).
  UGloamAILocalDisturbanceManager* mLocalDisturbanceManager = nullptr;
  UGloamAIAwarenessMindsetManager* mAwarenessMindsetManager = nullptr;
  UGloamAIBehaviorManager* mBehaviorManager = nullptr;
  UGloamAIActionSelector* mActionSelector = nullptr;
  UGloamAIReactionManager* mReactionManager = nullptr;
  // Its listeners on the pawn's container manager, duties and override state.
  UGloamAIContainerManagerListener* mContainerListener = nullptr;
  UGloamPawn_NPCDutyChangedListener* mDutyChangedListener = nullptr;
  UGloamPawn_NPCStateChangedListener* mStateChangedListener = nullptr;
  // The record last applied.
  FGloamAIControllerRecord mRecord;
  // The spawn point that describes this NPC.
  UWaypointAttribute_SpawnPointNPC* mSpawnPoint = nullptr;
  // Set by whoever asks the next action path to move at another priority (0: none pending).
  NOT_REFLECTED BYTE mPendingPathPriority = 0;

  AGloamAIController();

  // -- What the HUD reads of its perception --
  // Its pawn's awareness level (1 to 5); 0 without a pawn.
  virtual INT GetAwarenessLevel() const;
  // How close it is to detecting the hero, and its suspicion: both read from the awareness
  // mindset's suspicion level (up to its upper threshold), switched on with it.
  FGloamAIGauge GetDetectionGauge() const;
  FGloamAIGauge GetSuspicionGauge() const;

  // -- Script natives --
  SCRIPT_NATIVE(AGloamPawn_NPC*, GetGloamPawn_NPC, ())
  SCRIPT_NATIVE(UGloamAIEventManager*, GetAIEventManager, ())
  // Passed on to the behaviours (not a script native: the record is the engine's).
  virtual void OnAnimEnd(FAnimNotifyEventRecord _Record, FLOAT _PlayedTime, FLOAT _ExcessTime);
  SCRIPT_NATIVE(void, OnKnowledgeAdded, (APawn * _Pawn, UGloamAITypedKnowledge* _Knowledge))
  SCRIPT_NATIVE(void, OnAmbientLightChanged,
                (AGloamKynapseRoom * _Room, AActor* _LightSource, AActor* _Instigator, FLOAT _NewLevel, FLOAT _OldLevel))
  SCRIPT_NATIVE(void, OnContainerChanged, (BYTE _PreviousContainer, BYTE _NewContainer, APawn* _Pawn))
  SCRIPT_NATIVE(void, OnRoomEntered, (APawn * _Pawn, INT _PreviousRoomID, INT _RoomID))
  SCRIPT_NATIVE(void, OnOccupationChanged, (APawn * _Pawn, UObject* _NewDuty, UObject* _OldDuty))
  SCRIPT_NATIVE(void, OnOverrideStateChanged, (APawn * _Pawn, BYTE _State, BYTE _Flag))
  // Goal pairs (16-bit values held in INT, script having no 16-bit type): goal id in the low byte,
  // container id in the high byte.
  SCRIPT_NATIVE(INT, OnGoalChanged, (APawn * _Pawn, INT _PreviousGoal, INT _NewGoal))
  SCRIPT_NATIVE(void, Build, ())
  SCRIPT_NATIVE(void, BindListeners, ())
  SCRIPT_NATIVE(void, CreateInstances, ())
  SCRIPT_NATIVE(void, Configure, ())
  SCRIPT_NATIVE(void, InitKnowledges, ())
  SCRIPT_NATIVE(void, Reset, ())
  SCRIPT_NATIVE(void, Reboot, ())
  SCRIPT_NATIVE(void, UnbindListeners, ())
  SCRIPT_NATIVE(void, CreatePersistentRecord, (FGloamAIControllerRecord & _OutRecord))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (const FGloamAIControllerRecord& _Record))
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FGloamAIControllerRecord & _OutRecord))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (const FGloamAIControllerRecord& _Record))

  // -- Further operations, in slot order --
  virtual UBOOL SetupNPC();
  // Empty here: the concrete controllers fill it (the pawn's tick calls it).
  void UpdateAI(FLOAT /*_DeltaTime*/) override {}
  virtual void PostUpdateAI() {}
  virtual void SpawnPawn(FName _Name = NAME_None);
  virtual void DespawnPawn();
  virtual void SetSpawnPoint(UWaypointAttribute_SpawnPointNPC* _SpawnPoint) { mSpawnPoint = _SpawnPoint; }
  // A behaviour changed: the pawn runs the update again in the same frame.
  virtual void RequestExtraUpdatePass();
  // Everything the NPC perceived of the smart object and its masters or slaves waits to be perceived again.
  virtual void RefreshSmartObjectKnowledge(AActor* _SmartObject);
  virtual void UpdateRoomState() {}
  // The pawn's container (a value of "EContainerID"), and the one it asked for; 0 without an NPC pawn.
  virtual BYTE GetCurrentContainerID();
  virtual BYTE GetRequestedContainerID();
  virtual FGloamAIStance GetDesiredStance(FGloamAIStance& _OutStance, BYTE _ContainerID);
  virtual void OnReactionEventQueued(UGloamAIEvent* /*_Event*/) {}
  virtual void OnReactionEventKept(UGloamAIEvent* /*_Event*/) {}
  virtual void OnReactionEventHandled(UGloamAIEvent* /*_Event*/, const FGloamAIReactionData* /*_Data*/) {}
  // A disturbance the NPC meets: the rules that grade it may change it.
  virtual void HandleDisturbance(BYTE /*_ContainerID*/, FGloamAIDisturbanceData* /*_Disturbance*/) {}
  virtual void OnReactionEventPopped(UGloamAIEvent* /*_Event*/) {}
  virtual void OnReactionEventProcessed(UGloamAIEvent* /*_Event*/, const FGloamAIReactionData* /*_Data*/) {}

  // -- The reaction manager's way to the awareness mindset (nothing before it is set up) --
  // Non-zero when a state handled the stimulus; a state that discards it clears its type.
  INT FilterKnowledge(UGloamAIEvent* _Stimulus);
  INT TrackKnowledge(UGloamAIEvent* _Stimulus);
  // The states fill the reaction record; the knowledge reaction then goes to the pawn's smart
  // object interface as its "Default" AI event.
  void ChooseKnowledgeReaction(UGloamAIEvent* _Stimulus, FGloamAIReactionData& _Reaction);
  void ChooseStimulusReaction(UGloamAIEvent* _Event, FGloamAIReactionData& _Reaction);
  // The override filter, asked before the reaction manager takes an override: clearing its type
  // (0) makes the manager skip it. Lets every override through here.
  virtual void FilterOverride(UGloamAIEventOverride* /*_Override*/) {}
  virtual void DestroyAllBehaviors();
  virtual void ActivateAI();
  virtual void DeactivateAI();

  // The NPC is being restored as already dead (the record last applied says so).
  UBOOL WasRecordedDead() const { return mRecord.bIsDead != 0; }

  // Whether every interact behaviour of the running chain is walking or resting (TRUE for none).
  UBOOL AreInteractionsWalkingOrResting();
  // mStowDelay when the pawn's first hand item is out and the stance its container wants has it stowed; else 0.
  FLOAT GetStowDelay();

  // The damage display's feedback material of the pawn's mesh, replaced by an instance of its own.
  void ApplyDamageFeedbackMaterial();

  // Makes its pawn's navigation bot a dummy (kept for the kit only, not following the pawn) or a
  // follower again, through the pawn's last bot handle.
  void SetNavigationDummy(UBOOL _bDummy);

  // The filter the set-up installs on an NPC's navigation bot: whether it steps around the other.
  static bool AvoidanceFilter(const KynapseBot& _This, const KynapseBot& _Other);

  // -- Group situations --
  // How long after the alert ends the NPC leaves its alert behaviour (the alert staggers them).
  NOT_REFLECTED FLOAT mStandDownDelay = 0.f;

  // -- Engine hooks --
  // No script begin play and no entry in the world's controller list: it only becomes active.
  void PostBeginPlay() override;
  void BeginDestroy() override;
  // The pawn owns its facing: the controller takes the pawn's rotation.
  void UpdatePawnRotation() override;
  // No update of its own: the pawn's tick drives UpdateAI.
  void TickSpecial(FLOAT _DeltaSeconds) override;
  UBOOL IsReadyForInitialization() override;
  // Checkpoints record every controller, and level persistency those of its configured classes.
  UBOOL MayRecord() const override { return TRUE; }
  // The shutdown runs here too, before the engine lets go of the pawn.
  void PostScriptDestroyed() override;
  void ClearComponents() override;

private:
  // Takes the pawn it spawned and builds the NPC's AI on it.
  void PossessSpawnedPawn(AGloamPawn_NPC* _Pawn);
  // The shutdown's own steps: the selector reset, the behaviours gone, the listeners unbound and
  // the pawn out of the AI manager (each step does nothing when done already).
  void ShutdownAI();
};
