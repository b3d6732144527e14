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

// The look-and-aim context every behaviour machine's states share: what the goto, interact, look or
// aim, stance and focus sub-states read, filled by the behaviour that owns the machine.
struct FBehaviorHsmContext : public FHsmContext {
  // The tag every behaviour context answers besides its own.
  static const void* StaticContextKind();
  const void* GetContextKind() const override { return StaticContextKind(); }
  UBOOL IsContextKind(const void* _Kind) const override { return _Kind == StaticContextKind(); }

  explicit FBehaviorHsmContext(UGloamAIBehaviorHSM* _Behavior);

  // Look modes: mode 3 aims (and keeps its duration), mode 1 never times out.
  enum : INT { LOOKMODE_Untimed = 1, LOOKMODE_Aim = 3 };
  // Eye-to-target distance under which the look keeps a level pitch.
  static constexpr FLOAT LevelLookDistance = 200.f;
  // The weapon angle an NPC without a weapon aims within, in rotation units.
  static constexpr INT NoWeaponAngleUnits = 500;
  // The priority of the stance state's animation request.
  static constexpr INT StanceAnimationPriority = 10;

  UGloamAIBehaviorHSM* Behavior = nullptr;
  AGloamPawn_NPC* Pawn = nullptr;
  // -- Goto: the destination, the facing wanted there (the no-direction marker: none), the two
  // arguments of the goto and the request argument (MoveMode).
  FVector MoveTarget = FVector(0.f, 0.f, 0.f);
  FVector MoveFacing = GetNoDirectionVector();
  // Set by the behaviour when its move sub-behaviour ended.
  INT bMoveDone = 0;
  // Leaving the goto state ends the move sub-behaviour unless this is set.
  INT bKeepGoto = 0;
  // The move's stop-when-seen flag and its byte.
  INT MoveFlagA = 0;
  INT MoveFlagB = 0;
  INT MoveMode = 0;
  // -- Interact --
  // Leaving the interact state ends the interact sub-behaviour unless this is set.
  INT bKeepInteract = 0;
  // Set by the behaviour when its interact sub-behaviour ended.
  INT bInteractionDone = 0;
  // The interaction id (none: no interaction) and what it is run on.
  FName InteractionName;
  UObject* InteractionTarget = nullptr;
  // The code the interaction was asked with (handed to the interact sub-behaviour).
  INT InteractionMode = 0;
  // -- Look or aim: the mode, the done flag (the running request completed), the point, the
  // duration (-1: unused), the result an aim that timed out leaves, the look parameter.
  INT ActionKind = 13;
  INT bActionDone = 0;
  FVector ActionTarget = FVector(0.f, 0.f, 0.f);
  FLOAT ActionDuration = 0.f;
  INT ActionFlag = 0;
  INT ActionMode = 1;
  // -- Stance: the wanted stance (a value the controller matches to a stance) and its two flag
  // bits (bit 0 the first hand's item out, bit 1 the second's).
  INT WantedStance = 1;
  INT WantedStanceFlags = 0;
  // The stance state also plays an animation request toward the focus.
  INT bPlayAnimation = 0;
  // -- Focus: set by the behaviour when the hips (bLookDone) or head (LookSpare) focus reached its
  // target; both cleared by the focus state.
  INT bLookDone = 0;
  INT LookSpare = 0;
  // The focus argument: the look state asks for the hips focus's notification.
  INT bNotifyLook = 0;
  AActor* FocusActor = nullptr;
  // Looked at when there is no focus actor.
  FVector FocusLocation = FVector(0.f, 0.f, 0.f);

  // Stores the behaviour and takes the pawn from its controller.
  void BindBehaviour(UGloamAIBehaviorHSM* _Behavior);
  void SetMoveTarget(const FVector& _Location, const FVector& _Facing, INT _Mode, INT _FlagA, INT _FlagB);
  // Mode 3 forces look parameter 1 and keeps the duration; any other mode stores duration -1.
  void SetLookGoal(INT _Mode, INT _LookParameter, FLOAT _Duration, const FVector& _Target, INT _Result);
  UBOOL IsLookGoalDone() const { return bActionDone != 0; }
  void SetLookGoalDone(UBOOL _bDone) { bActionDone = _bDone ? 1 : 0; }
  INT GetLookMode() const { return ActionKind; }
  // Re-aims the running move; nothing when the behaviour has none.
  void MoveToTarget();
  void LookAt(const FVector& _Location);
  void ClearLook();
  void ClearBodyFocus();
  UBOOL IsBehaviorEnded() const;
  void CompleteBehavior(INT _Result = 0);
  // Cancels the behaviour's running request (a plain leave).
  void AbortActionRequest();
  UGloamBarkRequestBase* GetBehaviorBark() const;
  void SetBehaviorBark(UGloamBarkRequestBase* _Request);
  // Plays _Data through the behaviour's running request, with _Bark; nothing without a request.
  void StartRequest(FGloamNPCAnimRequest* _Data, UGloamBarkRequestBase* _Bark);
  // Stores the interaction; whether the pawn may run it (a smart object and a name are needed).
  UBOOL SetInteraction(FName _Identifier, UObject* _SmartObject, INT _Mode);
  // The pawn stands within the squared distance of the point.
  UBOOL IsWithinDistance(const FVector& _Point, FLOAT _DistanceSquared) const;
  // Radians between the pawn's forward direction and the point in its ground plane.
  FLOAT SignedAngleTo(const FVector& _Point) const;
  // Degrees within which the pawn counts as aiming at its target.
  FLOAT GetAimTolerance() const;
  // The pawn stands in the stance its controller matches to the wanted one.
  UBOOL IsStanceReached() const;
  // Half the angle within which the pawn counts as already looking toward a point.
  static FLOAT GetLookConeDegrees() { return 45.f; }
};

// Radians in the actor's ground plane from its forward direction to the point: 0 straight ahead
// (and for a point right above or below it), negative on its negative lateral side.
FLOAT SignedAngleTo(const AActor* _Actor, const FVector& _Point);

// The smaller record of the investigation behaviours: where the investigation starts, where it
// goes and three arguments, with forwarders to the owning behaviour's focus and move.
struct FInvestigationGoalContext {
  UGloamAIBehaviorHSM* Behavior = nullptr;
  FVector StartVector = FVector(0.f, 0.f, 0.f);
  FVector TargetPoint = FVector(0.f, 0.f, 0.f);
  INT Arguments[3] = {0, 0, 0};

  void SetInvestigationGoal(const FVector& _Start, const FVector& _Target, INT _First, INT _Second, INT _Third);
  void StartFocus(const FVector& _Point) const;
  void StopHeadFocus() const;
  void StopBodyFocus() const;
  // Walks to the target point facing along the start vector, at the third argument's speed mode.
  UBOOL StartGoal() const;
  // Whether the behaviour's pawn holds a focus target.
  UBOOL HasTarget() const;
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

// -- The five shared sub-states --------------------------------------------------------------------
// Each is built from the behaviour context of its machine.

// Looks at the target point (or aims at it in mode 3) through the behaviour's running request, with
// the behaviour's bark; done once that request reports its end. An aim that times out leaves the
// result value in the aim record.
class ExecuteActionState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  UBOOL IsDone() const override;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  INT OnActionRequestFinished(UObject* _Request) override;

  // Seconds left of the look or aim; -1 when it does not time out.
  FLOAT GetTimer() const { return mTimer; }

private:
  FLOAT mTimer = -1.f;
};

// Turns the head and hips toward the focus actor (or the head toward the focus location).
class LookAtTargetState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  void OnEnter() override;
  void OnExit() override;
};

// Walks to the move target.
class GotoMoveTargetState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  void OnEnter() override;
  void OnExit() override;
};

// Runs the context's interaction.
class InteractTargetState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  void OnEnter() override;
  void OnExit() override;
};

// Brings the pawn to the stance its controller matches to the wanted one, optionally with an
// animation toward the focus; done once the stance is reached and its record is done.
class ApplyNPCStageState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  UBOOL IsDone() const override;
  void OnEnter() override;
  void OnExit() override;
};
