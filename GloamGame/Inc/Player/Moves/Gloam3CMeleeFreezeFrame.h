// What a landed melee swing plays: the freeze frame (the game's time slowed under the request name
// "FreezeFrame", blended in, held and blended back to the dilation saved on entry) and the hit
// colour (two colour corrections flashed through the post-process effect manager). The freeze
// frame is a composite whose nested machine runs blend-in, hold and blend-out while its child runs
// the hit colour; it is finished when both are. Every state works on the melee move request.
#pragma once

#include "3C/Gloam3CDefaultState.h"
#include "3C/GloamMoveState.h"
#include "BlendedValues.h"

class FGloamMeleeMoveRequest;
class FGloamPostProcessEffectManager;

// The request name of the freeze frame's time dilation.
const TCHAR* const GLOAM_FreezeFrameDilationName = TEXT("FreezeFrame");

// The recoil of a landed swing pushes the freeze frame when the settings give it any duration,
// else the hit colour alone: their routes, with the move requests.
void RegisterMeleeHitFeedbackRoutes();

// A frame's elapsed time in real time: the step divided by the dilation it ran under. A world
// stopped outright (dilation 0) counts as barely running, so the freeze still ends.
FLOAT GetFreezeFrameRealStep(FLOAT _DeltaTime, FLOAT _Dilation);

class FGloam3CFreezeFrameState : public FGameCompositeState {
  DECLARE_3C_STATE(FGloam3CFreezeFrameState)

public:
  using FGameCompositeState::FGameCompositeState;

  // Finished when the nested freeze is and the hit colour (when there is one) is too.
  UBOOL IsDone() const override;
  // The nested exits run once; the dilation's request goes whatever state the freeze was in.
  void OnExit() override;
  // The nested pass; then, without a child, the hit colour is pushed beside it, in place of any
  // pending transition.
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;

  FGloamMeleeMoveRequest* GetRequest() const { return GetContext<FGloamMeleeMoveRequest>(); }
};

// Saves the dilation, then blends from it to the settings' freeze dilation.
class FGloam3CFreezeBlendInState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CFreezeBlendInState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  FGloamMeleeMoveRequest* GetRequest() const { return GetContext<FGloamMeleeMoveRequest>(); }
  FBlendedFloat Dilation;
};

class FGloam3CFreezeHoldState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CFreezeHoldState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  FGloamMeleeMoveRequest* GetRequest() const { return GetContext<FGloamMeleeMoveRequest>(); }
  // Real seconds.
  FLOAT Remaining = 0.f;
};

// Blends back to the saved dilation and lets go of the request on exit.
class FGloam3CFreezeBlendOutState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CFreezeBlendOutState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  FGloamMeleeMoveRequest* GetRequest() const { return GetContext<FGloamMeleeMoveRequest>(); }
  FBlendedFloat Dilation;
};

// Runs while its two effects blend in; on exit they blend out (those still showing).
class FGloam3CHitColorState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CHitColorState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  FGloamMeleeMoveRequest* GetRequest() const { return GetContext<FGloamMeleeMoveRequest>(); }
  // Null when the game has none: the state then does nothing and finishes.
  FGloamPostProcessEffectManager* EffectManager = nullptr;
  INT EffectHandles[2] = {-1, -1};
  INT bEffectsRunning = 0;
};
