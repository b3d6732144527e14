// The context every behaviour machine's states share (the move, interaction, action, stage and
// look requests they hand to the behaviour that owns the machine) and the shared action states
// that several behaviour machines reuse.
#pragma once

#include "Behaviors/GloamBehaviorHsm.h"
#include "UnName.h"

class AActor;
class AGloamPawn_NPC;
class UGloamAIBehaviorHSM;
class UGloamBarkRequestBase;
class FGloamNPCAnimRequest;

// The NPC's awareness (its mindset level, the current level of its AI container manager) and the
// level it has been asked to take next (the current one when no change is pending).
INT GetNPCAwareness(const AGloamPawn_NPC* _Pawn);
INT GetNPCPendingAwareness(const AGloamPawn_NPC* _Pawn);

struct FBehaviorHsmContext : public FHsmContext {
  // The tag every behaviour context answers besides its own.
  static const void* StaticContextKind();
  const void* GetContextKind() const override { return StaticContextKind(); }
  UBOOL IsContextKind(const void* _Kind) const override { return _Kind == StaticContextKind(); }

  // The pawn is the behaviour's controller's pawn, taken now.
  explicit FBehaviorHsmContext(UGloamAIBehaviorHSM* _Behavior);

  UGloamAIBehaviorHSM* Behavior = nullptr;
  AGloamPawn_NPC* Pawn = nullptr;
  FVector MoveTarget = FVector(0.f, 0.f, 0.f);
  FVector MoveFacing = GetNoDirectionVector();
  // Set by the behaviour when its move sub-behaviour ended.
  INT bMoveDone = 0;
  // The move's stop-when-seen flag and its byte.
  INT MoveFlagA = 0;
  INT MoveFlagB = 0;
  INT MoveMode = 0;
  // Set by the behaviour when its interact sub-behaviour ended.
  INT bInteractionDone = 0;
  FName InteractionName;
  UObject* InteractionTarget = nullptr;
  // The code the interaction was asked with (handed to the interact sub-behaviour).
  INT InteractionMode = 0;
  INT ActionKind = 13;
  INT bActionDone = 0;
  FVector ActionTarget = FVector(0.f, 0.f, 0.f);
  // Kept for kind 3 only; -1 otherwise.
  FLOAT ActionDuration = 0.f;
  INT ActionFlag = 0;
  INT ActionMode = 1;
  INT StageId = 1;
  INT StageFlag = 0;
  // Set by the behaviour when the hips (bLookDone) or head (LookSpare) focus reached its target.
  INT bLookDone = 0;
  INT LookSpare = 0;
  // The look state asks for the hips focus's notification.
  INT bNotifyLook = 0;
  AActor* FocusActor = nullptr;
  // Looked at when there is no focus actor.
  FVector FocusLocation = FVector(0.f, 0.f, 0.f);

  void SetMoveTarget(const FVector& _Location, const FVector& _Facing, INT _Mode, INT _FlagA, INT _FlagB);
  // Kind 3 forces mode 1 and keeps the duration; any other kind stores duration -1.
  void RequestAction(INT _Kind, INT _Mode, FLOAT _Duration, const FVector& _Target, INT _Flag);
  // Re-aims the running move; nothing when the behaviour has none.
  void MoveToTarget();
  void LookAt(const FVector& _Location);
  void ClearLook();
  void ClearBodyFocus();
  UBOOL IsBehaviorEnded() const;
  void CompleteBehavior(INT _Result = 0);
  void AbortActionRequest();
  UGloamBarkRequestBase* GetBehaviorBark() const;
  void SetBehaviorBark(UGloamBarkRequestBase* _Request);
  // Runs _Data as the behaviour's animation action, with _Bark.
  void RunAnimationAction(FGloamNPCAnimRequest* _Data, UGloamBarkRequestBase* _Bark);
  // Stores the interaction; whether the pawn may run it (a smart object and a name are needed).
  UBOOL SetInteraction(FName _Identifier, UObject* _SmartObject, INT _Mode);
  // Half the angle within which the pawn counts as already looking toward a point.
  static FLOAT GetLookConeDegrees() { return 45.f; }
};

// A behaviour machine's own context: its own tag, and the common one.
template <class TDerived> struct TBehaviorHsmContext : public FBehaviorHsmContext {
  using FBehaviorHsmContext::FBehaviorHsmContext;
  static const void* StaticOwnKind() {
    static const char Tag = 0;
    return &Tag;
  }
  const void* GetContextKind() const override { return StaticOwnKind(); }
  UBOOL IsContextKind(const void* _Kind) const override {
    return _Kind == StaticOwnKind() || FBehaviorHsmContext::IsContextKind(_Kind);
  }
};

// -- The shared action states ----------------------------------------------------------------------
// Each is built from the behaviour context of its machine.

// Runs the requested action as the behaviour's animation action, with the behaviour's bark; done
// once that request reports its end.
class ExecuteActionState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  UBOOL IsDone() const override;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  INT OnActionRequestFinished(UObject* _Request) override;

private:
  FLOAT mElapsed = 0.f;
  INT mbFlagWritten = 0;
};

// Turns the head and hips toward the focus actor (or the head toward the focus location); never
// done on its own.
class LookAtTargetState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override;
  void OnExit() override;
};

// Walks to the move target; the parent decides when it is over.
class GotoMoveTargetState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override;
  void OnExit() override;
};

// Runs the context's interaction; the parent decides when it is over.
class InteractTargetState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override;
  void OnExit() override;
};

// Brings the pawn to the stage the context asks for. The NPCs have no stage states yet, so there
// is nothing to play and it is done at once.
class ApplyNPCStageState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
};
