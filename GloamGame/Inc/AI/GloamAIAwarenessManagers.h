// The awareness mindset manager an NPC's controller makes, its reaction record and the events it
// posts to its awareness states (the local disturbance manager is in GloamAIDisturbanceManagers.h).
#pragma once

#include "GameStateMachineBase.h"
#include "UnObject.h"

class AGloamAIController;
class AGloamPawn_NPC;
class UGloamAIEvent;
class UGloamAILocalDisturbanceManager;
class UGloamAISchmittTrigger;
class UGloamAITypedKnowledge;
struct FGloamAIMindsetRecord;

// What a reaction query fills in: the target (a disturbance, an actor), two bytes (the first the
// reaction mode) and a priority. A fresh record has no target, zero bytes and priority 3.
struct FGloamAIReactionData {
  UObject* mTarget = nullptr;
  BYTE mMode = 0;
  BYTE mSecondByte = 0;
  BYTE mPriority = 3;
};

// The six events the mindset posts to its awareness states. Each is made once per NPC and
// refilled for every post; all offer themselves to the innermost state first.
class FKnowledgeFilterEvent : public TGameStateEvent<FKnowledgeFilterEvent> {
public:
  FKnowledgeFilterEvent() : TGameStateEvent(FLAG_InnermostFirst) {}
  // A state that discards the stimulus clears its type.
  UGloamAIEvent* mKnowledge = nullptr;
};

class FKnowledgeTrackEvent : public TGameStateEvent<FKnowledgeTrackEvent> {
public:
  FKnowledgeTrackEvent() : TGameStateEvent(FLAG_InnermostFirst) {}
  UGloamAIEvent* mKnowledge = nullptr;
};

class FKnowledgeReactionEvent : public TGameStateEvent<FKnowledgeReactionEvent> {
public:
  FKnowledgeReactionEvent() : TGameStateEvent(FLAG_InnermostFirst) {}
  UGloamAIEvent* mKnowledge = nullptr;
  FGloamAIReactionData* mReaction = nullptr;
};

class FStimulusReactionEvent : public TGameStateEvent<FStimulusReactionEvent> {
public:
  FStimulusReactionEvent() : TGameStateEvent(FLAG_InnermostFirst) {}
  UGloamAIEvent* mEvent = nullptr;
  FGloamAIReactionData* mReaction = nullptr;
};

// Goals are (goal id, container id) byte pairs: the id in the low byte.
class FGoalChangedEvent : public TGameStateEvent<FGoalChangedEvent> {
public:
  FGoalChangedEvent() : TGameStateEvent(FLAG_InnermostFirst) {}
  WORD mOldGoal = 0;
  WORD mNewGoal = 0;
};

class FContainerTransitionEvent : public TGameStateEvent<FContainerTransitionEvent> {
public:
  FContainerTransitionEvent() : TGameStateEvent(FLAG_InnermostFirst) {}
  UGloamAITypedKnowledge* mKnowledge = nullptr;
};

// Owns the NPC's "Awareness HSM": its states are the mindset levels (1, 2, 4 and 5; 3 has none).
// It feeds them the controller's notifications, steps them every frame and lets the controller
// force a level; the states decide.
class UGloamAIAwarenessMindsetManager : public UObject {
  DECLARE_CLASS(UGloamAIAwarenessMindsetManager, UObject, CLASS_Config, GloamGame)

public:
  AGloamAIController* mOwner = nullptr;
  // The NPC's suspicion; made with the manager (EnsureAwarenessTrigger), never replaced.
  UGloamAISchmittTrigger* mAwarenessTrigger = nullptr;
  NOT_REFLECTED FGameStateMachine* mMachine = nullptr;
  NOT_REFLECTED FGloamAIMindsetRecord* mRecord = nullptr;
  NOT_REFLECTED FKnowledgeFilterEvent* mKnowledgeFilterEvent = nullptr;
  NOT_REFLECTED FKnowledgeTrackEvent* mKnowledgeTrackEvent = nullptr;
  NOT_REFLECTED FKnowledgeReactionEvent* mKnowledgeReactionEvent = nullptr;
  NOT_REFLECTED FStimulusReactionEvent* mStimulusReactionEvent = nullptr;
  NOT_REFLECTED FGoalChangedEvent* mGoalChangedEvent = nullptr;
  NOT_REFLECTED FContainerTransitionEvent* mContainerTransitionEvent = nullptr;

  ~UGloamAIAwarenessMindsetManager() override;
  void BeginDestroy() override;

  // Made by the controller's instance creation, before Initialize; kept when there is one.
  UGloamAISchmittTrigger* EnsureAwarenessTrigger();
  void Initialize(AGloamAIController* _Controller, BYTE _InitialLevel, UGloamAILocalDisturbanceManager* _LocalDisturbanceManager);
  UBOOL Update(FLOAT _DeltaTime);
  void ForceMindset(INT _Level);
  INT FilterKnowledge(UGloamAIEvent* _Knowledge);
  INT TrackKnowledge(UGloamAIEvent* _Knowledge);
  void ChooseKnowledgeReaction(UGloamAIEvent* _Knowledge, FGloamAIReactionData& _Reaction);
  void ChooseStimulusReaction(UGloamAIEvent* _Event, FGloamAIReactionData& _Reaction);
  void OnContainerTransitionKnowledge(UGloamAITypedKnowledge* _Knowledge);
  UBOOL OnGoalChanged(WORD _OldGoal, WORD _NewGoal);

  // The record's levels; 0 before Initialize.
  INT GetCurrentLevel() const;
  INT GetRequestedLevel() const;
  UGloamAILocalDisturbanceManager* GetLocalDisturbanceManager() const;

private:
  // The machine by zero time, so that a request made by the post is taken up at once.
  UBOOL Step() { return mMachine ? mMachine->Tick(0.f) : FALSE; }
  void Teardown();
};
