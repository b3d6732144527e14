#include "GloamAIAwarenessStages.h"

#include "GloamAIAwarenessManagers.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIEvent.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAISchmittTrigger.h"
#include "GloamAITypedKnowledge.h"
#include "GloamPawn_NPC.h"
#include "UnString.h"

#include <initializer_list>

// Named, not anonymous: the unity build puts this beside other files' helpers.
namespace GloamAwarenessStages {

AGloamPawn_NPC* PawnOf(const FGloamAIMindsetRecord& _Record) {
  return _Record.mController ? _Record.mController->GetGloamPawn_NPC() : nullptr;
}

template <class T> T* FindEntry(const FGloamAIMindsetRecord& _Record, const TCHAR* _Key) {
  AGloamPawn_NPC* NPC = PawnOf(_Record);
  return NPC && NPC->mKnowledgeHolder ? NPC->mKnowledgeHolder->FindKnowledge<T>(FName(_Key)) : nullptr;
}

UBOOL IsEntryTrue(const FGloamAIMindsetRecord& _Record, const TCHAR* _Key) {
  const UGAIK_Bool* Entry = FindEntry<UGAIK_Bool>(_Record, _Key);
  return Entry && Entry->GetValue();
}

// A new disturbance or reaction makes the NPC forget that it had searched and cleared the area.
void ForgetAreaSearched(const FGloamAIMindsetRecord& _Record) {
  for (const TCHAR* Key : {TEXT("AreaCleared"), TEXT("AreaSecured")}) {
    if (UGAIK_Bool* Entry = FindEntry<UGAIK_Bool>(_Record, Key)) Entry->SetValue(FALSE);
  }
}

void ResetDisturbances(const FGloamAIMindsetRecord& _Record, std::initializer_list<const TCHAR*> _Keys) {
  for (const TCHAR* Key : _Keys) {
    if (UGAIK_Disturbance* Entry = FindEntry<UGAIK_Disturbance>(_Record, Key)) Entry->Reset();
  }
}

// A stimulus's level: its severity; other events have none.
BYTE LevelOf(const UGloamAIEvent* _Event) {
  const auto* Stimulus = Cast<UGloamAIEventStimulus>(const_cast<UGloamAIEvent*>(_Event));
  return Stimulus ? Stimulus->mSeverity : 0;
}

// Goals travel as (goal id, container id) byte pairs.
BYTE StateOf(WORD _Goal) { return (BYTE)(_Goal & 0xFF); }
BYTE SubStateOf(WORD _Goal) { return (BYTE)(_Goal >> 8); }
UBOOL ReturnedToRoutine(WORD _Old, WORD _New) {
  return StateOf(_New) == 1 && (StateOf(_Old) != 1 || SubStateOf(_Old) != SubStateOf(_New));
}

class FGloamAwarenessState : public FGameState {
public:
  FGloamAwarenessState(FGameStateMachine& _Machine, QWORD _Context, INT _Level, const TCHAR* _Name)
      : FGameState(_Machine), mRecord(reinterpret_cast<FGloamAIMindsetRecord*>(_Context)), mLevel(_Level), mName(_Name) {}

  void OnEnter() override {
    if (mRecord) mRecord->ApplyRequestedLevel();
  }

  INT HandleEvent(const FGameStateEvent& _Event) override {
    if (!mRecord) return 0;
    if (const auto* Filter = GameStateEventCast<FKnowledgeFilterEvent>(_Event)) return OnStimulus(Filter->mKnowledge);
    if (const auto* Track = GameStateEventCast<FKnowledgeTrackEvent>(_Event)) return OnKnowledge(Track->mKnowledge);
    if (const auto* Reaction = GameStateEventCast<FKnowledgeReactionEvent>(_Event)) {
      return Reaction->mReaction ? OnReaction(Reaction->mKnowledge, *Reaction->mReaction) : 0;
    }
    if (const auto* AIEvent = GameStateEventCast<FStimulusReactionEvent>(_Event)) {
      return AIEvent->mReaction ? OnAIEvent(AIEvent->mEvent, *AIEvent->mReaction) : 0;
    }
    if (const auto* Goal = GameStateEventCast<FGoalChangedEvent>(_Event)) return OnStateChange(Goal->mOldGoal, Goal->mNewGoal);
    // The container transitions are the controller's business, not a stage's.
    return 0;
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override {
    _Out = FGameStateTransition();
    if (!mRecord) return;
    const INT Requested = mRecord->mRequestedLevel;
    if (Requested == mRecord->mCurrentLevel || Requested == mLevel) return;
    if (FGameStateFactory Factory = GetAwarenessStateFactory(Requested)) {
      _Out = FGameStateTransition::Replace(Factory, reinterpret_cast<QWORD>(mRecord));
    }
  }

  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("Awareness level %d (%s): current %d, requested %d, previous %d"), mLevel, mName,
                                   mRecord ? mRecord->mCurrentLevel : 0, mRecord ? mRecord->mRequestedLevel : 0,
                                   mRecord ? mRecord->mPreviousLevel : 0));
  }

protected:
  virtual INT OnStimulus(UGloamAIEvent* _Stimulus) { return FilterStimulus(_Stimulus); }
  virtual INT OnKnowledge(UGloamAIEvent* _Knowledge) {
    TryWithLocalManager(_Knowledge);
    return 1;
  }

  // The local disturbance manager sees every stimulus, reaction and AI event first.
  void TryWithLocalManager(UGloamAIEvent* _Knowledge) {
    auto* Stimulus = Cast<UGloamAIEventStimulus>(_Knowledge);
    if (Stimulus && mRecord->mLocalDisturbanceManager) mRecord->mLocalDisturbanceManager->TryStimulus(Stimulus);
  }
  void ReportToLocalManager(UGloamAIEvent* _Stimulus, FGloamAIReactionData& _Reaction) {
    auto* Stimulus = Cast<UGloamAIEventStimulus>(_Stimulus);
    if (Stimulus && mRecord->mLocalDisturbanceManager) mRecord->mLocalDisturbanceManager->OnDisturbanceStimulus(Stimulus, _Reaction);
  }
  void ReportSuspiciousToLocalManager(UGloamAIEvent* _Event, FGloamAIReactionData& _Reaction) {
    if (_Event && mRecord->mLocalDisturbanceManager) mRecord->mLocalDisturbanceManager->OnSuspiciousStimulus(_Event, _Reaction);
  }
  virtual INT OnReaction(UGloamAIEvent* _Stimulus, FGloamAIReactionData& _Reaction) { return ReactToEvent(_Stimulus, _Reaction); }
  virtual INT OnAIEvent(UGloamAIEvent* _Event, FGloamAIReactionData& _Reaction) { return HandleAIEvent(_Event, _Reaction); }
  virtual INT OnStateChange(WORD /*_Old*/, WORD /*_New*/) { return 0; }

  // Clears the type of a stimulus to ignore; handled (non-zero) then.
  INT FilterStimulus(UGloamAIEvent* _Stimulus) {
    if (!_Stimulus) return 0;
    if (_Stimulus->mType == 0) return 1;
    return 0;
  }

  // While the area is not cleared, a search sound (24) tells the NPC nothing new.
  void DropSearchNoise(UGloamAIEvent* _Stimulus) {
    if (_Stimulus && _Stimulus->mType == 24 && !IsEntryTrue(*mRecord, TEXT("AreaCleared"))) _Stimulus->mType = 0;
  }

  void RaiseToChase() { mRecord->RequestLevel(5, FALSE); }

  INT ReactToEvent(UGloamAIEvent* _Stimulus, FGloamAIReactionData& _Reaction) {
    ReportToLocalManager(_Stimulus, _Reaction);
    const BYTE Level = LevelOf(_Stimulus);
    if (Cast<UGloamAIDisturbance>(_Reaction.mTarget)) {
      ForgetAreaSearched(*mRecord);
      static const INT WantedByLevel[4] = {0, 2, 4, 5};
      mRecord->RequestLevel(Level < 4 ? WantedByLevel[Level] : 0, FALSE);
      return 1;
    }
    const BYTE Type = _Stimulus ? _Stimulus->mType : 0;
    if (Type == 50 || (Type == 7 && Level > 1)) {
      if (Level == 3) {
        RaiseToChase();
      } else if (mRecord->mCurrentLevel <= 4) {
        mRecord->RequestLevel(4, FALSE);
      }
      ForgetAreaSearched(*mRecord);
    }
    return 1;
  }

  INT HandleAIEvent(UGloamAIEvent* _Event, FGloamAIReactionData& _Reaction) {
    // What happens to the NPC itself is its own reaction, not an alarm.
    const BYTE Type = _Event ? _Event->mType : 0;
    if ((Type == 62 || Type == 63 || Type == 67) && _Event->mSource && _Event->mSource == PawnOf(*mRecord)) {
      ReportSuspiciousToLocalManager(_Event, _Reaction);
      return 1;
    }
    ForgetAreaSearched(*mRecord);
    if (mRecord->mCurrentLevel <= 4) mRecord->RequestLevel(4, FALSE);
    ReportSuspiciousToLocalManager(_Event, _Reaction);
    return 1;
  }

  FGloamAIMindsetRecord* mRecord;
  INT mLevel;
  const TCHAR* mName;
};

class FGloamAwarenessCalmState : public FGloamAwarenessState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGloamAwarenessCalmState(FGameStateMachine& _Machine, QWORD _Context) : FGloamAwarenessState(_Machine, _Context, 1, TEXT("calm")) {}

protected:
  INT OnStimulus(UGloamAIEvent* _Stimulus) override {
    FilterStimulus(_Stimulus);
    DropSearchNoise(_Stimulus);
    return 1;
  }
  INT OnStateChange(WORD _Old, WORD _New) override {
    if (!ReturnedToRoutine(_Old, _New)) return 0;
    mRecord->mRoutine = 1;
    ResetDisturbances(*mRecord, {TEXT("SuspiciousDisturbance"), TEXT("AlertDisturbance"), TEXT("ChaseDisturbance"),
                                 TEXT("ReactionDisturbance")});
    if (mRecord->mTrigger) mRecord->mTrigger->Reset(FALSE);
    return 1;
  }
};

class FGloamAwarenessSuspiciousState : public FGloamAwarenessState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGloamAwarenessSuspiciousState(FGameStateMachine& _Machine, QWORD _Context)
      : FGloamAwarenessState(_Machine, _Context, 2, TEXT("suspicious")) {}

  void OnEnter() override {
    FGloamAwarenessState::OnEnter();
    mTriggerFired = 0;
    // Suspicious at once: at least one step of suspicion.
    UGloamAISchmittTrigger* Trigger = mRecord ? mRecord->mTrigger : nullptr;
    if (Trigger && Trigger->mValue < Trigger->mParam) Trigger->SetValue(Trigger->mParam);
  }

protected:
  INT OnStimulus(UGloamAIEvent* _Stimulus) override {
    FilterStimulus(_Stimulus);
    DropSearchNoise(_Stimulus);
    return 0;
  }
  // A trial: would this stimulus tip the suspicion over? Such a stimulus counts as level 2; the
  // trigger is left exactly as it was (the reaction feeds it for real).
  INT OnKnowledge(UGloamAIEvent* _Knowledge) override {
    auto* Stimulus = Cast<UGloamAIEventStimulus>(_Knowledge);
    UGloamAISchmittTrigger* Trigger = mRecord->mTrigger;
    if (!Stimulus || !Trigger) return 1;
    const UBOOL bWasOn = Trigger->mbTriggered;
    const FLOAT SavedValue = Trigger->mValue;
    TryWithLocalManager(Stimulus);
    if (Stimulus->mType == 7 && Stimulus->mSeverity == 1 && HoldsLevelOneDisturbance()) {
      Stimulus->mSeverity = 0;
    } else {
      mTriggerFired = 0;
      if (Stimulus->mSeverity == 1) {
        Trigger->AddValue(Trigger->mParam);
        if (Trigger->mbTriggered && !bWasOn) {
          mTriggerFired = 1;
          Stimulus->mSeverity = 2;
        }
      }
    }
    Trigger->mbTriggered = bWasOn;
    Trigger->mValue = SavedValue;
    return 1;
  }
  INT OnReaction(UGloamAIEvent* _Stimulus, FGloamAIReactionData& _Reaction) override {
    UGloamAISchmittTrigger* Trigger = mRecord->mTrigger;
    if (Trigger && LevelOf(_Stimulus) == 1) Trigger->AddValue(Trigger->mParam);
    _Reaction.mMode = mTriggerFired ? 0 : 3;
    return ReactToEvent(_Stimulus, _Reaction);
  }
  INT OnStateChange(WORD _Old, WORD _New) override {
    if (StateOf(_New) == 2 && SubStateOf(_New) == 2) {
      mRecord->mRoutine = 0;
      ResetDisturbances(*mRecord, {TEXT("AlertDisturbance"), TEXT("ChaseDisturbance"), TEXT("ReactionDisturbance")});
    } else if (ReturnedToRoutine(_Old, _New)) {
      mRecord->mRoutine = 1;
      ResetDisturbances(*mRecord, {TEXT("SuspiciousDisturbance"), TEXT("AlertDisturbance"), TEXT("ChaseDisturbance"),
                                   TEXT("ReactionDisturbance")});
      if (mRecord->mTrigger) mRecord->mTrigger->mbAutoChange = 1;
    } else if (StateOf(_New) != 1) {
      mRecord->mRoutine = 0;
    }
    return 1;
  }

  UBOOL HoldsLevelOneDisturbance() const {
    for (const TCHAR* Key : {TEXT("ReactionDisturbance"), TEXT("SuspiciousDisturbance")}) {
      const UGAIK_Disturbance* Entry = FindEntry<UGAIK_Disturbance>(*mRecord, Key);
      if (Entry && Entry->mDisturbance && Entry->mLevel == 1) return TRUE;
    }
    return FALSE;
  }

  INT mTriggerFired = 0;
};

class FGloamAwarenessAlertState : public FGloamAwarenessState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGloamAwarenessAlertState(FGameStateMachine& _Machine, QWORD _Context) : FGloamAwarenessState(_Machine, _Context, 4, TEXT("alert")) {}

  void OnEnter() override {
    FGloamAwarenessState::OnEnter();
    // Alert holds the suspicion just below the top until the alert is over.
    if (UGloamAISchmittTrigger* Trigger = mRecord ? mRecord->mTrigger : nullptr) {
      Trigger->mbAutoChange = 0;
      Trigger->SetValue(0.99f * Trigger->mHighThreshold);
    }
  }

protected:
  INT OnStimulus(UGloamAIEvent* _Stimulus) override {
    FilterStimulus(_Stimulus);
    if (_Stimulus && _Stimulus->mType == 7 && LevelOf(_Stimulus) < 3 && !IsEntryTrue(*mRecord, TEXT("AreaCleared"))) {
      _Stimulus->mType = 0;
    }
    DropSearchNoise(_Stimulus);
    return 1;
  }
  INT OnReaction(UGloamAIEvent* _Stimulus, FGloamAIReactionData& _Reaction) override {
    if (!_Reaction.mTarget) _Reaction.mMode = 2;
    return ReactToEvent(_Stimulus, _Reaction);
  }
  INT OnStateChange(WORD _Old, WORD _New) override {
    if ((StateOf(_New) == 2 || StateOf(_New) == 3) && SubStateOf(_New) == 4) {
      mRecord->mRoutine = 0;
    } else if (ReturnedToRoutine(_Old, _New)) {
      mRecord->mRoutine = 1;
      ResetDisturbances(*mRecord, {TEXT("SuspiciousDisturbance"), TEXT("AlertDisturbance"), TEXT("ChaseDisturbance"),
                                   TEXT("ReactionDisturbance")});
      if (mRecord->mTrigger) mRecord->mTrigger->mbAutoChange = 1;
    } else if (StateOf(_New) != 1) {
      mRecord->mRoutine = 0;
    }
    return 1;
  }
};

class FGloamAwarenessChaseState : public FGloamAwarenessState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGloamAwarenessChaseState(FGameStateMachine& _Machine, QWORD _Context) : FGloamAwarenessState(_Machine, _Context, 5, TEXT("chase")) {}

  void OnEnter() override {
    FGloamAwarenessState::OnEnter();
    if (UGloamAISchmittTrigger* Trigger = mRecord ? mRecord->mTrigger : nullptr) {
      Trigger->mbAutoChange = 0;
      Trigger->SetValue(0.99f * Trigger->mHighThreshold);
    }
  }
  void OnExit() override {
    if (mRecord) mRecord->mChaseSeen = 0;
  }

protected:
  INT OnAIEvent(UGloamAIEvent* _Event, FGloamAIReactionData& _Reaction) override {
    ReportSuspiciousToLocalManager(_Event, _Reaction);
    return 1;
  }
  INT OnStateChange(WORD /*_Old*/, WORD _New) override {
    mRecord->mRoutine = 0;
    if (StateOf(_New) == 4) {
      if (mRecord->mTrigger) mRecord->mTrigger->Reset(FALSE);
      ResetDisturbances(*mRecord, {TEXT("SuspiciousDisturbance"), TEXT("AlertDisturbance"), TEXT("ReactionDisturbance")});
    }
    return 1;
  }
};

}  // namespace GloamAwarenessStages

void FGloamAIMindsetRecord::RequestLevel(INT _Level, UBOOL _bForce) {
  if (_bForce || _Level >= mCurrentLevel) mRequestedLevel = _Level;
}

void FGloamAIMindsetRecord::StepDown() {
  switch (mCurrentLevel) {
    case 1:
    case 2: RequestLevel(1, TRUE); break;
    case 4: RequestLevel(2, TRUE); break;
    case 5: RequestLevel(4, TRUE); break;
    default: break;
  }
}

void FGloamAIMindsetRecord::ApplyRequestedLevel() {
  AGloamPawn_NPC* NPC = GloamAwarenessStages::PawnOf(*this);
  if (!NPC) return;
  if (NPC->mContainerManager && mRequestedLevel > 0 && mRequestedLevel <= 255) {
    NPC->mContainerManager->PushChangeContainerRequest((BYTE)mRequestedLevel);
  }
  mPreviousLevel = mCurrentLevel;
  mCurrentLevel = mRequestedLevel;
}

FGameStateFactory GetAwarenessStateFactory(INT _Level) {
  switch (_Level) {
    case 1: return &ConstructGameState<GloamAwarenessStages::FGloamAwarenessCalmState>;
    case 2: return &ConstructGameState<GloamAwarenessStages::FGloamAwarenessSuspiciousState>;
    case 4: return &ConstructGameState<GloamAwarenessStages::FGloamAwarenessAlertState>;
    case 5: return &ConstructGameState<GloamAwarenessStages::FGloamAwarenessChaseState>;
    default: return nullptr;
  }
}

INT GetAwarenessStateTypeId(INT _Level) {
  switch (_Level) {
    case 1: return GloamAwarenessStages::FGloamAwarenessCalmState::StaticStateTypeId();
    case 2: return GloamAwarenessStages::FGloamAwarenessSuspiciousState::StaticStateTypeId();
    case 4: return GloamAwarenessStages::FGloamAwarenessAlertState::StaticStateTypeId();
    case 5: return GloamAwarenessStages::FGloamAwarenessChaseState::StaticStateTypeId();
    default: return 0;
  }
}
