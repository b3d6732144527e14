// An NPC's first reaction to a disturbance it noticed: it waits its turn among the NPCs reacting to
// the same kind of disturbance, plays a reaction toward it or looks at it (taking the stage its
// mindset asks for first), barks, and files the disturbance under the key of its mindset.
#pragma once

#include "Behaviors/GloamAIBehaviorHSM.h"
#include "GloamBehaviorHsmContext.h"

class UGAIK_Disturbance;
class UGloamAIBarkRequest;
class UGloamAIDisturbance;

struct FReactToHotspotHsmContext : public TBehaviorHsmContext<FReactToHotspotHsmContext> {
  using TBehaviorHsmContext::TBehaviorHsmContext;

  // The knowledge's reaction kind, taken when the root is entered.
  INT ReactionKind = 0;
  INT ContextMode = 3;
  // Seconds still to wait before reacting.
  FLOAT ReactionDelay = 0.f;
  UGAIK_Disturbance* Knowledge = nullptr;
  // Prefer the NPC bark request even at low awareness.
  INT bForceNpcBark = 0;

  UGloamAIDisturbance* GetDisturbance() const;
  // Whether the animation and look entries bark at all.
  UBOOL ShouldBark() const;
  // The request for prepared parameters, not submitted yet; none without a reaction disturbance.
  UGloamAIBarkRequest* ChooseReactionBark(FGloamBarkParams& _Params) const;
};

// -- The react machine -----------------------------------------------------------------------------

class ReactRootState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  void OnEnter() override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  INT EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) override;
  FReactToHotspotHsmContext* Ctx() const { return static_cast<FReactToHotspotHsmContext*>(GetContext()); }
};

class ReactWaitState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  INT EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) override;
  FReactToHotspotHsmContext* Ctx() const { return static_cast<FReactToHotspotHsmContext*>(GetContext()); }
};

// Runs one reaction child (animation, look, or stage then look) and hands over to the finish.
class ReactPerformState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  // Answers another NPC's alert bark (feedback 3, answering role) with the NPC's own.
  UGloamAIBarkRequest* CreateBarkRequest(const FGloamBarkParams& _Params) override;
  INT EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) override;
  FReactToHotspotHsmContext* Ctx() const { return static_cast<FReactToHotspotHsmContext*>(GetContext()); }
};

class ReactAnimationState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  void OnEnter() override;
  void OnExit() override;
  UBOOL IsDone() const override { return bDone != 0; }
  INT OnActionRequestFinished(UObject* _Request) override;
  INT EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) override;
  FReactToHotspotHsmContext* Ctx() const { return static_cast<FReactToHotspotHsmContext*>(GetContext()); }
  INT bDone = 0;
};

class ReactLookState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  static constexpr FLOAT LookSeconds = 5.f;
  using FBehaviorHsmState::FBehaviorHsmState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  UBOOL IsDone() const override { return LookTimer <= 0.f || bLookOver; }
  INT OnBarkFinished(UGloamAIBarkRequest* _Request) override;
  INT EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) override;
  FReactToHotspotHsmContext* Ctx() const { return static_cast<FReactToHotspotHsmContext*>(GetContext()); }
  FLOAT LookTimer = LookSeconds;
  INT bLookOver = 0;
};

// Brings the pawn into the stage its pending awareness asks for, then looks.
class ReactStageState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  void OnEnter() override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  UBOOL IsDone() const override { return FALSE; }
  INT EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) override;
  FReactToHotspotHsmContext* Ctx() const { return static_cast<FReactToHotspotHsmContext*>(GetContext()); }
};

// Files the reaction under the mindset's key and completes the behaviour.
class ReactFinishState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  void OnEnter() override;
  INT EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) override;
  FReactToHotspotHsmContext* Ctx() const { return static_cast<FReactToHotspotHsmContext*>(GetContext()); }
};

// -- The behaviour ----------------------------------------------------------------------------------

class UGloamAIBehaviorReactToHotspot : public UGloamAIBehaviorHSM {
  DECLARE_CLASS(UGloamAIBehaviorReactToHotspot, UGloamAIBehaviorHSM, CLASS_Config, GloamGame)

public:
  enum : DWORD { REACTFLAG_ForceNpcBark = 1u << 0 };

  // The NPC's "ReactionDisturbance", taken by InitHSMContext.
  UGAIK_Disturbance* mKnowledge = nullptr;
  NOT_REFLECTED FReactToHotspotHsmContext* mContext = nullptr;
  // Set by the builder before Init.
  DWORD mFlags = 0;

  // Answers new stimuli itself; the machine's states are not asked.
  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  void Complete(INT _Result) override;
  void InitHSMContext(FGameStateMachine& _Machine) override;
  void DeleteHSMContext() override;
  FBehaviorHsmContext* GetBaseHSMContext() override { return mContext; }
};
