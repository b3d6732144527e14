// The STAGE: the one level-wide coordinator of group situations (alert, suspicious, chase, freak
// chase, boss fight, verozada) among the NPCs. It holds one template of each family and the running
// instances, sees every stimulus and override sent to a registered NPC before the NPC does, relays
// the NPCs' news to the situations, queues the world's AI sounds and publishes the global picture
// (which kinds run, the highest awareness). The AI manager owns one and ticks it.
#pragma once

#include "GloamAIActivityRecognitionMap.h"
#include "GloamSoundManager.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnScript.h"

class AActor;
class AGloamPawn_NPC;
class APawn;
class UCanvas;
class UGloamAIContainerManagerListener;
class UGloamAIDisturbance;
class UGloamAIEventOverride;
class UGloamAIEventStimulus;
class UGloamAIFillInManager;
class UGloamAIKnowledgeHolderListener;
class UGloamAIManager;
class UGloamAISTAGE;
class UGloamAITypedKnowledge;
class UGloamAITypedKnowledgeListener;
class UGloamBarkRequestBase;
class UGloamPawn_NPCAIEventListener;
class UGloamPawn_NPCRoomChangedListener;
class UGloamPawn_NPCStateChangedListener;
struct FGloamBarkParams;

// A group behaviour that recruits NPCs as participants. The base does nothing of its own: each
// family's subclass decides when it starts, what it handles and when it is done.
class UGloamAISTAGESituation : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamAISTAGESituation, UObject, 0, GloamGame)

public:
  enum : DWORD { SITUATION_Active = 1u << 0, SITUATION_Finished = 1u << 1, SITUATION_Aborted = 1u << 2, SITUATION_Template = 1u << 3 };
  // Kinds the STAGE keeps count of; others take no part in the bookkeeping.
  enum : BYTE { KIND_Suspicious = 1, KIND_Alert = 3, KIND_Chase = 4 };

  UGloamAISTAGE* mStage = nullptr;
  // Add-unique.
  TArray<AGloamPawn_NPC*> mParticipants;
  // Subclasses' own objects, let go with the situation.
  TArray<UObject*> mSecondList;
  // A class default of each family.
  BYTE mKind = 0;
  DWORD mSituationFlags = 0;

  UBOOL IsTemplate() const { return (mSituationFlags & SITUATION_Template) != 0; }
  UBOOL IsFinished() const { return (mSituationFlags & SITUATION_Finished) != 0; }

  virtual UBOOL ShouldStart(UObject* /*_Event*/, APawn* /*_Pawn*/) { return FALSE; }
  virtual void Initialize(UGloamAISTAGE* _Stage) { mStage = _Stage; }
  // Templates make the instance that runs; the base makes none.
  virtual UGloamAISTAGESituation* CreateInstance() { return nullptr; }
  virtual void Start();
  // TRUE once finished: the STAGE then drops it.
  virtual UBOOL Update(FLOAT /*_DeltaTime*/) { return IsFinished(); }
  virtual void Abort() { mSituationFlags |= SITUATION_Aborted; }
  virtual void Finish() { mSituationFlags |= SITUATION_Finished; }
  virtual void Reset() {}
  virtual UBOOL OnStimulusEvent(UGloamAIEventStimulus* /*_Event*/, APawn* /*_Pawn*/) { return FALSE; }
  virtual UBOOL OnOverrideEvent(UGloamAIEventOverride* /*_Event*/, APawn* /*_Pawn*/) { return FALSE; }
  virtual UBOOL OnRoomEntered(APawn* /*_Pawn*/, INT /*_NewRoomID*/, INT /*_OldRoomID*/) { return FALSE; }
  virtual void OnNPCRegistered(APawn* /*_Pawn*/) {}
  virtual void OnNPCUnregistered(APawn* /*_Pawn*/) {}
  virtual void OnContainerChanged(BYTE /*_From*/, BYTE /*_To*/, APawn* /*_Pawn*/) {}
  virtual void OnNPCStateChanged(APawn* /*_Pawn*/, BYTE /*_OldState*/, BYTE /*_NewState*/) {}
  virtual void OnKnowledgeChanged(APawn* /*_Pawn*/, UGloamAITypedKnowledge* /*_Knowledge*/) {}
  virtual void OnNPCGroupRoleChanged(APawn* /*_Pawn*/, BYTE /*_A*/, BYTE /*_B*/) {}
  virtual void DisplayDebug(UCanvas* /*_Canvas*/, FLOAT& /*_Position*/, FLOAT /*_LineSize*/) {}
  virtual void AddParticipant(AGloamPawn_NPC* _Pawn);
  virtual void RemoveParticipant(AGloamPawn_NPC* _Pawn);
  virtual void Stop() { Reset(); }
  // 1 lets the bark be spoken, 2 refuses it, 3 leaves it to the others.
  virtual INT CanPlayBark(const FGloamBarkParams& /*_Params*/, APawn* /*_Pawn*/) { return 3; }
  virtual void OnBarkRequestStarted(UGloamBarkRequestBase* /*_Request*/) {}
  virtual void OnBarkRequestCompleted(UGloamBarkRequestBase* /*_Request*/) {}
  virtual void OnBarkRequestCancelled(UGloamBarkRequestBase* /*_Request*/) {}
  virtual UBOOL OnDisturbanceEvent(UGloamAIDisturbance* /*_Disturbance*/, BYTE /*_EventKind*/, APawn* /*_Pawn*/,
                                   UBOOL /*_bFlag*/) {
    return FALSE;
  }
};

// The six families: the alert, the chases, the boss fight, the verozada and the suspicious situation
// have their own headers.

// A stimulus held back until its delay counter runs out, and the NPC it was sent to.
struct FGloamSTAGEDeferredEvent {
  UGloamAIEventStimulus* mEvent = nullptr;
  APawn* mPawn = nullptr;
  bool operator==(const FGloamSTAGEDeferredEvent& _Other) const {
    return mEvent == _Other.mEvent && mPawn == _Other.mPawn;
  }
};
DECLARE_STRUCT(FGloamSTAGEDeferredEvent)

class UGloamAISTAGE : public UObject, public IGloamSoundListener {
  DECLARE_CLASS(UGloamAISTAGE, UObject, 0, GloamGame)

public:
  enum : DWORD {
    // The families the configuration enables.
    STAGEFLAG_AlertEnabled = 1u << 0,
    STAGEFLAG_SuspiciousEnabled = 1u << 1,
    STAGEFLAG_ChaseEnabled = 1u << 2,
    STAGEFLAG_VerozadaEnabled = 1u << 3,
    // No situation of the kind runs.
    STAGEFLAG_NoSuspicious = 1u << 5,
    STAGEFLAG_NoChase = 1u << 6,
    STAGEFLAG_NoAlert = 1u << 7,
    STAGEFLAG_NoVerozada = 1u << 8,
    // A situation of the kind ran in the last update pass. While an alert runs the activity map
    // marks the hero's surroundings; while a chase runs it hands the search the hero's moves.
    STAGEFLAG_AlertRuns = 1u << 10,
    STAGEFLAG_ChaseRuns = 1u << 11,
    STAGEFLAG_SuspiciousRuns = 1u << 12,
    STAGEFLAG_FamilyBits = 0xF,
    STAGEFLAG_RunBits = STAGEFLAG_AlertRuns | STAGEFLAG_ChaseRuns | STAGEFLAG_SuspiciousRuns | (1u << 13),
  };
  // The engine's alert marker: bit 1 of its game-state word 3.
  static constexpr INT AlertMarkerWord = 3;
  static constexpr DWORD AlertMarkerBit = 1;

  // The sound dispatcher it registered with (the game info's sound manager).
  UGloamSoundManager* mSoundDispatcher = nullptr;
  TArray<FGloamSTAGEDeferredEvent> mDeferredEvents;
  // The NPCs a tick walks, kept for its storage.
  NOT_REFLECTED TArray<APawn*> mPawnWalkStore;
  UGloamAIManager* mManager = nullptr;
  UGloamAIFillInManager* mFillInManager = nullptr;
  // Bound to this STAGE's natives, attached to each registered NPC.
  UGloamPawn_NPCAIEventListener* mAIEventListener = nullptr;
  UGloamPawn_NPCRoomChangedListener* mRoomChangedListener = nullptr;
  UGloamAIContainerManagerListener* mContainerListener = nullptr;
  UGloamPawn_NPCStateChangedListener* mStateChangedListener = nullptr;
  UGloamAITypedKnowledgeListener* mTypedKnowledgeListener = nullptr;
  UGloamAIKnowledgeHolderListener* mKnowledgeHolderListener = nullptr;
  // Script listeners of the NPCs' container and override-state changes.
  TArray<UGloamAIContainerManagerListener*> mContainerChangedListeners;
  TArray<UGloamPawn_NPCStateChangedListener*> mOverrideStateListeners;
  DWORD mStageFlags = STAGEFLAG_FamilyBits | STAGEFLAG_NoSuspicious | STAGEFLAG_NoChase | STAGEFLAG_NoAlert | STAGEFLAG_NoVerozada;
  UGloamAISTAGESituation* mAlertTemplate = nullptr;
  UGloamAISTAGESituation* mChaseTemplate = nullptr;
  UGloamAISTAGESituation* mVerozadaTemplate = nullptr;
  UGloamAISTAGESituation* mSuspiciousTemplate = nullptr;
  UGloamAISTAGESituation* mFreakChaseTemplate = nullptr;
  UGloamAISTAGESituation* mBossTemplate = nullptr;
  // The enabled templates, by priority of ShouldStart.
  TArray<UGloamAISTAGESituation*> mTemplates;
  // In start order.
  TArray<UGloamAISTAGESituation*> mRunning;
  TArray<SoundEventRecord> mQueuedSounds;
  UGloamAIActivityRecognitionMap* mActivityMap = nullptr;
  // The families the "AI" file enables (flag bits 0 to 3).
  BITFIELD mbAlertFamilyEnabled : 1 = 1;
  BITFIELD mbSuspiciousFamilyEnabled : 1 = 1;
  BITFIELD mbChaseFamilyEnabled : 1 = 1;
  BITFIELD mbVerozadaFamilyEnabled : 1 = 1;

  // -- Life ---------------------------------------------------------------------------------------
  // Once per level; nothing without a manager.
  virtual void Init(UGloamAIManager* _Manager);
  virtual void Tick(FLOAT _DeltaTime);
  // Stops every situation and forgets the queues; bits 5 to 8 say that none runs.
  virtual void Reset();
  virtual void ShutDown();
  // Leaves the sound dispatcher.
  void BeginDestroy() override;

  // -- Situations ---------------------------------------------------------------------------------
  // The first template in list order that wants to start makes and starts one instance.
  void TryStartSituation(UObject* _Event, APawn* _Pawn);
  void UpdateSituations(FLOAT _DeltaTime);
  // A stimulus with its delay counter above 0 waits in the deferred list.
  void ProcessStimulusEvent(UGloamAIEventStimulus* _Event, APawn* _Pawn, UBOOL _bForward);
  void ProcessDeferredEvents();
  // The held projectile hits of the NPC on the smart object whose own event this is are done.
  void DropHitsToldBy(const UGloamAIEventStimulus* _ObjectEvent, const APawn* _Pawn);
  // The queued sounds become stimuli for the NPCs and critters that hear them; empties the queue.
  void ProcessSounds();

  // -- NPCs -----------------------------------------------------------------------------------------
  // By the STAGE-actor controller as it sets its pawn up and as it lets it go.
  virtual void RegisterNPC(APawn* _Pawn);
  virtual void UnregisterNPC(APawn* _Pawn);
  // By the AI manager when an NPC with a live controller leaves its list.
  virtual void RemoveNPC(APawn* _Pawn);
  // Every room of the room's group becomes alerted; the STAGE hears of the room.
  virtual void AlertRoomGroup(class AGloamKynapseRoom* _Room);
  // An actor the STAGE should know of; nothing while the activity map holds what it needs.
  virtual void Notify(AActor* /*_Actor*/) {}

  // -- Natives bound to the NPCs' listeners -----------------------------------------------------------
  SCRIPT_NATIVE(void, ReceiveStimulusEvent, (UObject * _Event, AGloamPawn_NPC* _Pawn))
  SCRIPT_NATIVE(void, ReceiveOverrideEvent, (UObject * _Event, AGloamPawn_NPC* _Pawn))
  // In the order the NPC's room listeners are told (old room first).
  SCRIPT_NATIVE(void, OnRoomEntered, (AGloamPawn_NPC * _Pawn, INT _OldRoomID, INT _NewRoomID))
  SCRIPT_NATIVE(void, OnContainerChanged, (BYTE _From, BYTE _To, APawn* _Pawn))
  SCRIPT_NATIVE(void, OnKnowledgeChanged, (APawn * _Pawn, UGloamAITypedKnowledge* _Knowledge))
  SCRIPT_NATIVE(void, OnKnowledgeAdded, (APawn * _Pawn, UGloamAITypedKnowledge* _Knowledge))
  SCRIPT_NATIVE(void, OnNPCStateChanged, (AGloamPawn_NPC * _Pawn, BYTE _OldState, BYTE _NewState))
  SCRIPT_NATIVE(void, OnNPCGroupRoleChanged, (AGloamPawn_NPC * _Pawn, BYTE _A, BYTE _B))
  SCRIPT_NATIVE(void, RegisterOnNPCContainerChangedListener, (UGloamAIContainerManagerListener * _Listener))
  SCRIPT_NATIVE(void, UnregisterOnNPCContainerChangedListener, (UGloamAIContainerManagerListener * _Listener))
  SCRIPT_NATIVE(void, RegisterOnNPCStateChangedListener, (UGloamPawn_NPCStateChangedListener * _Listener))
  SCRIPT_NATIVE(void, UnregisterOnNPCStateChangedListener, (UGloamPawn_NPCStateChangedListener * _Listener))
  SCRIPT_NATIVE(void, PreLoadCheckpoint, ())
  SCRIPT_NATIVE(void, PostLoadCheckpoint, ())
  SCRIPT_NATIVE(void, PreCommitMapChange, (const FString& _FromMap, const FString& _ToMap))
  SCRIPT_NATIVE(void, PostCommitMapChange, ())
  // Through the sound listener and from script: the events meant for the AI are queued for the
  // sound pass.
  SCRIPT_NATIVE(void, AddSound, (const SoundEventRecord& _Sound))
  void OnSoundEvent(SoundEventRecord _Record) override { AddSound(_Record); }

  // -- Disturbances --
  // The global disturbances manager's news of a disturbance: kind 0 created, 1 updated, 2 first
  // perceived by the NPC, 3 expired.
  virtual void OnDisturbanceEvent(UGloamAIDisturbance* _Disturbance, BYTE _EventKind, AGloamPawn_NPC* _NPC, UBOOL _bRaised);

  // -- Barks --
  // The bark request's news; the AI manager's bark bookkeeping hears first.
  virtual void OnBarkRequestStarted(UGloamBarkRequestBase* _Request);
  virtual void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request);
  virtual void OnBarkRequestCancelled(UGloamBarkRequestBase* _Request);
  // Whether an AI bark may be spoken: 1 yes, 2 no, 3 nobody minds. Category 5 and the scripted
  // barks always pass; the others go to the running situations in turn (the first 1 or 2 ends the
  // questioning), and with no situation to ask they pass.
  virtual INT CanPlayBark(const FGloamBarkParams& _Params, APawn* _Pawn);

  // -- The global picture --
  // 5 while a chase runs, 4 an alert, 2 a suspicious situation; else the highest mindset level of
  // the live NPCs, at least 1.
  INT GetGlobalAwarenessLevel() const;
  FLOAT GetAlertTimeRemaining() const;
  // Live pawns with a target by the squared distance to it, then live pawns without one, then the
  // missing, dying or dead ones.
  static void SortByDistanceToTarget(TArray<AGloamPawn_NPC*>& _Pawns);

private:
  void BindListeners();
  void CreateTemplates();
  void ClearNoSituationBit(BYTE _Kind);
  void SetNoSituationBit(BYTE _Kind);
  // Marks the disturbance an ended opening bark was about as announced.
  void MarkDisturbanceAnnounced(UGloamBarkRequestBase* _Request);
};
