/*
 * Drives an NPC's awareness level through a game state machine. Initialize builds the machine, a
 * set of reusable event objects and one mindset record that is handed to the states as their
 * context. The calls after that fill an event, dispatch it to the machine and, where a reaction or
 * a goal change is involved, call Step so that the outcome is acted on within the same call.
 * Before Initialize or after Teardown, they do nothing and answer zero, FALSE or null.
 */
#include "GloamAIAwarenessManagers.h"

#include "GloamAIAwarenessStages.h"
#include "GloamAISchmittTrigger.h"
#include "GloamDifficultyManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAITypedKnowledge.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIAwarenessMindsetManager) {
  CONFIG(AI);
  PROPERTY(mOwner, CPF_Transient);
  // Registered as a property, so the garbage collector sees the trigger through this field. The
  // copy of the pointer in the plain C++ record does not keep it alive.
  PROPERTY(mAwarenessTrigger, CPF_Transient);
}

namespace {
// The suspicion an NPC without valid awareness settings gets.
constexpr FLOAT DefaultUpperThreshold = 1.f;
constexpr FLOAT DefaultSuspicionStep = 0.6f;
constexpr FLOAT DefaultSuspicionRate = -0.05f;
}  // namespace

UGloamAIAwarenessMindsetManager::~UGloamAIAwarenessMindsetManager() { Teardown(); }

// The machine is stopped before the base class begins its own destruction. The destructor calls
// Teardown again and then finds only null pointers.
void UGloamAIAwarenessMindsetManager::BeginDestroy() {
  Teardown();
  Super::BeginDestroy();
}

// The machine goes first: its states were given mRecord as context, so the record has to outlive
// Stop and the delete. Each pointer is nulled, which lets Initialize, BeginDestroy and the
// destructor all call this in any state.
void UGloamAIAwarenessMindsetManager::Teardown() {
  if (mMachine) {
    UnregisterGameStateMachine(mMachine);
    mMachine->Stop(TRUE);
    delete mMachine;
    mMachine = nullptr;
  }
  delete mRecord;
  mRecord = nullptr;
  delete mKnowledgeFilterEvent;
  mKnowledgeFilterEvent = nullptr;
  delete mKnowledgeTrackEvent;
  mKnowledgeTrackEvent = nullptr;
  delete mKnowledgeReactionEvent;
  mKnowledgeReactionEvent = nullptr;
  delete mStimulusReactionEvent;
  mStimulusReactionEvent = nullptr;
  delete mGoalChangedEvent;
  mGoalChangedEvent = nullptr;
  delete mContainerTransitionEvent;
  mContainerTransitionEvent = nullptr;
}

// Initialize configures and records an existing trigger but does not create one, so the trigger
// has to exist before Initialize runs for the NPC's settings to reach it.
UGloamAISchmittTrigger* UGloamAIAwarenessMindsetManager::EnsureAwarenessTrigger() {
  if (!mAwarenessTrigger) mAwarenessTrigger = ConstructObject<UGloamAISchmittTrigger>(this);
  return mAwarenessTrigger;
}

void UGloamAIAwarenessMindsetManager::Initialize(AGloamAIController* _Controller, BYTE _InitialLevel,
                                                 UGloamAILocalDisturbanceManager* _LocalDisturbanceManager) {
  // Once per manager: a second set-up would leave the first machine's states behind.
  Teardown();
  mOwner = _Controller;

  AGloamPawn_NPC* NPC = _Controller ? _Controller->GetGloamPawn_NPC() : nullptr;
  // The settings are picked by difficulty, with a negative index raised to 0. Without a
  // controller, a pawn or a definition there are none, and the defaults apply.
  const UGloamNPCAwarenessSettings* Settings =
      NPC && NPC->mNPCDefinition ? NPC->mNPCDefinition->GetAwarenessSettings(Max(GetCurrentDifficultyIndex(), 0)) : nullptr;
  if (UGloamAISchmittTrigger* Trigger = mAwarenessTrigger) {
    // Settings that would never switch on, or that let suspicion grow by itself, are not taken
    // in part: the defaults replace them whole.
    const UBOOL bValid =
        Settings && Settings->mRiseFactor > 0.f && Settings->mSuspicionThreshold >= 0.f && Settings->mDecayRate <= 0.f;
    // The setting names differ from the trigger fields they fill: mRiseFactor becomes the upper
    // threshold, mSuspicionThreshold becomes mParam and mDecayRate becomes mRate. For example, 2,
    // 0.5 and 0.1 fail on the positive rate, so the trigger gets 1, 0.6 and -0.05 instead.
    Trigger->mUpperThreshold = bValid ? Settings->mRiseFactor : DefaultUpperThreshold;
    Trigger->mParam = bValid ? Settings->mSuspicionThreshold : DefaultSuspicionStep;
    Trigger->mRate = bValid ? Settings->mDecayRate : DefaultSuspicionRate;
    Trigger->mLowerThreshold = 0.f;
  }

  mKnowledgeFilterEvent = new FKnowledgeFilterEvent();
  mKnowledgeTrackEvent = new FKnowledgeTrackEvent();
  mKnowledgeReactionEvent = new FKnowledgeReactionEvent();
  mStimulusReactionEvent = new FStimulusReactionEvent();
  mGoalChangedEvent = new FGoalChangedEvent();
  mContainerTransitionEvent = new FContainerTransitionEvent();

  mRecord = new FGloamAIMindsetRecord();
  mRecord->mMindset = this;
  mRecord->mController = _Controller;
  mRecord->mTrigger = mAwarenessTrigger;
  mRecord->mLocalDisturbanceManager = _LocalDisturbanceManager;
  mRecord->mRequestedLevel = _InitialLevel;
  mRecord->mCurrentLevel = 1;
  mRecord->mPreviousLevel = 1;

  mMachine = new FGameStateMachine();
  // A chasing NPC starts calm and moves on to the chase at once: calm reading 5, it would never
  // run the chase's tick nor step down.
  const UBOOL bChasing = _InitialLevel == 5;
  // With an initial level of 5 the root state is 1 and level 5 is requested once the machine runs.
  // With 3 the root state is 3 straight away.
  const INT RootLevel = bChasing ? 1 : _InitialLevel;
  if (bChasing) mRecord->mRequestedLevel = 1;
  // A level without a factory leaves the machine allocated and registered but not started.
  if (FGameStateFactory Factory = GetAwarenessStateFactory(RootLevel)) {
    FGameStateMachineDesc Desc;
    Desc.Factory = Factory;
    // The context travels as an integer holding the record's address, so the record must stay at
    // that address for as long as the machine exists.
    Desc.Context = reinterpret_cast<QWORD>(mRecord);
    Desc.Tag = (DWORD)GetAwarenessStateTypeId(RootLevel);
    mMachine->Start(Desc, this, 1024);
  }
  if (bChasing) {
    mRecord->RequestStage(5, TRUE);
    Step();
  }
  mRecord->ApplyRequestedLevel();
  RegisterGameStateMachine(TEXT("Awareness HSM"), mMachine, TEXT("StageInfo"));
}

UBOOL UGloamAIAwarenessMindsetManager::Update(FLOAT _DeltaTime) { return mMachine ? mMachine->Tick(_DeltaTime) : FALSE; }

void UGloamAIAwarenessMindsetManager::ForceMindset(INT _Level) {
  if (!mRecord) return;
  mRecord->RequestStage(_Level, TRUE);
  Step();
}

// Returns the machine's own answer and takes no Step, as TrackKnowledge does; the Choose calls do
// step.
INT UGloamAIAwarenessMindsetManager::FilterKnowledge(UGloamAIEvent* _Knowledge) {
  if (!mMachine || !mKnowledgeFilterEvent) return 0;
  mKnowledgeFilterEvent->mKnowledge = _Knowledge;
  return mMachine->DispatchEvent(*mKnowledgeFilterEvent);
}

INT UGloamAIAwarenessMindsetManager::TrackKnowledge(UGloamAIEvent* _Knowledge) {
  if (!mMachine || !mKnowledgeTrackEvent) return 0;
  mKnowledgeTrackEvent->mKnowledge = _Knowledge;
  return mMachine->DispatchEvent(*mKnowledgeTrackEvent);
}

void UGloamAIAwarenessMindsetManager::ChooseKnowledgeReaction(UGloamAIEvent* _Knowledge, FGloamAIReactionData& _Reaction) {
  if (!mMachine || !mKnowledgeReactionEvent) return;
  mKnowledgeReactionEvent->mKnowledge = _Knowledge;
  mKnowledgeReactionEvent->mReaction = &_Reaction;
  mMachine->DispatchEvent(*mKnowledgeReactionEvent);
  // The record is the caller's: the event keeps no pointer to it past the post.
  mKnowledgeReactionEvent->mReaction = nullptr;
  Step();
}

void UGloamAIAwarenessMindsetManager::ChooseStimulusReaction(UGloamAIEvent* _Event, FGloamAIReactionData& _Reaction) {
  if (!mMachine || !mStimulusReactionEvent) return;
  mStimulusReactionEvent->mEvent = _Event;
  mStimulusReactionEvent->mReaction = &_Reaction;
  mMachine->DispatchEvent(*mStimulusReactionEvent);
  mStimulusReactionEvent->mReaction = nullptr;
  Step();
}

void UGloamAIAwarenessMindsetManager::OnContainerTransitionKnowledge(UGloamAITypedKnowledge* _Knowledge) {
  if (!mMachine || !mContainerTransitionEvent) return;
  mContainerTransitionEvent->mKnowledge = _Knowledge;
  mMachine->DispatchEvent(*mContainerTransitionEvent);
  Step();
}

// The result is that of Step, not of the dispatch, whose answer is dropped.
UBOOL UGloamAIAwarenessMindsetManager::OnGoalChanged(WORD _OldGoal, WORD _NewGoal) {
  if (!mMachine || !mGoalChangedEvent) return FALSE;
  mGoalChangedEvent->mOldGoal = _OldGoal;
  mGoalChangedEvent->mNewGoal = _NewGoal;
  mMachine->DispatchEvent(*mGoalChangedEvent);
  return Step();
}

// Zero stands for a manager without a record, since Initialize sets the current level to 1 from
// the start.
INT UGloamAIAwarenessMindsetManager::GetCurrentLevel() const { return mRecord ? mRecord->mCurrentLevel : 0; }
INT UGloamAIAwarenessMindsetManager::GetRequestedLevel() const { return mRecord ? mRecord->mRequestedLevel : 0; }
UGloamAILocalDisturbanceManager* UGloamAIAwarenessMindsetManager::GetLocalDisturbanceManager() const {
  return mRecord ? mRecord->mLocalDisturbanceManager : nullptr;
}
