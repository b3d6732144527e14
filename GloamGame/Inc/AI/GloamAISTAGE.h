// The STAGE: the staged group situations (chase, suspicious) the NPCs are recruited into, of which
// one is active at a time, and the activity recognition map, what the AI remembers of where the
// hero was and what he did there. The AI manager owns one and ticks it.
#pragma once

#include "GloamAIActivityRecognitionMap.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnScript.h"

class AActor;
class AGloamKynapseRoom;
class AGloamPawn_NPC;
class APawn;
class UGloamAIDisturbance;
class UGloamAIEventOverride;
class UGloamAIEventStimulus;
class UGloamAIManager;
class UGloamPawn_NPCAIEventListener;

// A group situation.
class UGloamAISituation : public UObject {
  DECLARE_CLASS(UGloamAISituation, UObject, 0, GloamGame)

public:
  // The actor the situation turns to next; null when none.
  AActor* mPendingTarget = nullptr;
  // Its state machine's current state (0: the initial one), and whether it has finished.
  INT mState = 0;
  BITFIELD mbFinished : 1 = 0;

  void ClearPendingTarget() { mPendingTarget = nullptr; }
  virtual void ResetStateMachine() { mState = 0; }
  virtual void Finish() { mbFinished = 1; }
};

// The STAGE situation manager.
class UGloamAISTAGE : public UObject {
  DECLARE_CLASS(UGloamAISTAGE, UObject, 0, GloamGame)

public:
  // mStageFlags: its situations search for the hero (the activity map hands them his moves); his
  // surroundings are marked as he goes.
  enum : DWORD { STAGEFLAG_MarkNearHero = 0x400, STAGEFLAG_Search = 0x800 };

  UGloamAISituation* mActiveSituation = nullptr;
  UGloamAIActivityRecognitionMap* mActivityMap = nullptr;
  UGloamAIManager* mManager = nullptr;
  DWORD mStageFlags = 0;
  // The NPCs the STAGE-actor controllers have made available to it.
  TArray<APawn*> mNPCs;

  // Takes the manager and makes the activity map.
  virtual void Initialize(UGloamAIManager* _Manager);
  // The activity map's update.
  virtual void Update(FLOAT _DeltaSeconds);
  // No situation is active any more; the activity map forgets what it knows.
  virtual void Reset();
  // An NPC left the AI (it is unregistered from the manager).
  virtual void OnNPCLeft(APawn* _NPC);
  // The checkpoint and map-change steps the manager passes on.
  virtual void PreLoadCheckpoint() {}
  virtual void PostLoadCheckpoint() {}
  virtual void PreCommitMapChange() {}
  virtual void PostCommitMapChange() {}
  // An actor the STAGE should know of; nothing while the activity map holds what it needs.
  virtual void Notify(AActor* /*_Actor*/) {}
  // A STAGE-actor controller's NPC becomes available, or is excluded or gone.
  virtual void RegisterNPC(APawn* _NPC);
  virtual void UnregisterNPC(APawn* _NPC);
  // Every room of the room's group becomes alerted; the STAGE hears of the room.
  virtual void AlertRoomGroup(AGloamKynapseRoom* _Room);
  // Hands a stimulus or an override to the NPC's event manager.
  virtual void ReceiveStimulus(UGloamAIEventStimulus* _Stimulus, AGloamPawn_NPC* _NPC);
  virtual void ReceiveOverride(UGloamAIEventOverride* _Override, AGloamPawn_NPC* _NPC);

  // -- The events of its NPCs: RegisterNPC puts this listener on the NPC's AI-event listeners, its
  // delegates bound to the two natives below, which hand what no situation takes to the NPC's
  // event manager.
  UGloamPawn_NPCAIEventListener* mAIEventListener = nullptr;
  SCRIPT_NATIVE(void, ReceiveStimulusEvent, (UObject * _Event, AGloamPawn_NPC* _NPC))
  SCRIPT_NATIVE(void, ReceiveOverrideEvent, (UObject * _Event, AGloamPawn_NPC* _NPC))

  // -- Disturbances --
  // The global disturbances manager's news of a disturbance: kind 0 created, 1 updated (moved or
  // perceived again), 2 first perceived by the NPC, 3 expired and dropped; _bRaised when its
  // severity rose in that report.
  virtual void OnDisturbanceEvent(UGloamAIDisturbance* _Disturbance, BYTE _EventKind, AGloamPawn_NPC* _NPC, UBOOL _bRaised);

  // -- Barks --
  // Whether an AI bark may be spoken: 0 or 1 let it be queued, 2 or 3 refuse it. Category 5 and
  // the scripted barks always pass; the others go to the active situations in turn (the first 1
  // or 2 ends the questioning), and with no situation to ask they pass.
  virtual INT GetBarkFeedbackVerdict(const struct FGloamBarkParams& _Params, AGloamPawn_NPC* _NPC);
};
