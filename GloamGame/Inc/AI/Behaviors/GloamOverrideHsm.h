// The override reaction machine: how an override request is classed, the pawn override state and
// the bark each class gives, the context the machine's states share and the states themselves.
#pragma once

#include "Behaviors/GloamBehaviorHsm.h"
#include "GloamBehaviorHsmContext.h"
#include "GloamNPCAnimRequests.h"
#include "UnName.h"

class AGloamPawn_NPC;
class UGloamAIBarkRequest;
class UGloamAIBehaviorOverrideV2;
class UGloamAIEventOverride;

// What the machine reads of an override request; an absent request reads as all zero.
struct FOverrideRequestView {
  BYTE Kind = 0;
  // Bit 4: the hit came from behind.
  DWORD Flags = 0;
  FName Reason;
  // Bit 15 and bit 0 matter here.
  DWORD EventFlags = 0;
  FVector Direction = FVector(0.f, 0.f, 0.f);
  UBOOL bHasDirection = FALSE;
  FLOAT Duration = 0.f;
  INT AnimOption = 0;
  INT HitValue = 0;
  FLOAT Amount = 0.f;

  static FOverrideRequestView Of(const UGloamAIEventOverride* _Request);
};

INT OverrideKindFor(const FOverrideRequestView& _Request);
// The pawn override state an override kind puts the pawn in.
BYTE OverrideStateFor(INT _OverrideKind);
// The subtype of the override bark for the kind; the last bark of a reaction differs for some.
INT BarkKindFor(INT _OverrideKind, INT _HitValue, UBOOL _bHeavy, UBOOL _bLast);

struct FOverrideHsmContext : public TBehaviorHsmContext<FOverrideHsmContext> {
  // How much a magnesium flare's stun time may stray from its base, as a fraction of it.
  static constexpr FLOAT ReactionTimeVariation = 0.25f;
  // The share of the stun still to run that a further light hit takes off a crippled pawn.
  static constexpr FLOAT RecoveryFactor = 0.5f;
  // A timed reaction asked for without a duration lasts this long.
  static constexpr FLOAT DefaultReactionTime = 0.5f;

  explicit FOverrideHsmContext(UGloamAIBehaviorOverrideV2* _Behavior);

  INT bRestart = 0;
  INT bDone = 0;
  INT bHeavy = 0;
  INT bFromBehind = 0;
  INT OverrideKind = 0;
  FLOAT ReactionTime = 0.f;

  // The request being played; none only when the behaviour was started without one.
  UGloamAIEventOverride* Request = nullptr;
  // Used when the pawn has no animation component to carry its own damage request.
  FGloamNPCDamageRequest OwnDamageRequest;

  UGloamAIBehaviorOverrideV2* GetOverrideBehavior() const;
  FOverrideRequestView View() const { return FOverrideRequestView::Of(Request); }
  FGloamNPCDamageRequest& GetDamageRequest();

  void InitFromRequest(UGloamAIEventOverride* _Request);
  void OnNewRequest(UGloamAIEventOverride* _Request);
  void ApplyOverrideState(INT _OverrideKind);
  // A submitted override bark, or none.
  UGloamAIBarkRequest* MakeOverrideBark(INT _TimingType, UBOOL _bLast);
  // The override bark becomes the behaviour's bark when it has none.
  void EnsureOverrideBark(INT _TimingType, UBOOL _bLast);
  // The angle (radians) from the pawn's facing to where the hit came from; 0 without a direction.
  FLOAT GetHitAngle() const;
  void PlayDamageAnimation(UBOOL _bTimed);
  void SetUpReactionTime();
  void SetUpStun();
  // _bRecovered: the stun ran its course (not aborted), so the hurt stage may move on.
  void ReleaseStun(UBOOL _bRecovered);

private:
  void Restart(UGloamAIEventOverride* _Request);
  void SendListenerEvent(UGloamAIEventOverride* _Request);
};

// Every state of the machine takes the end of the behaviour's animation request as its own.
class FOverrideHsmState : public FBehaviorHsmState {
public:
  using FBehaviorHsmState::FBehaviorHsmState;
  INT OnActionRequestFinished(UObject* _Request) override;
  FOverrideHsmContext* Ctx() const { return static_cast<FOverrideHsmContext*>(GetContext()); }

protected:
  // The behaviour ended: its bark goes and the reaction finishes; a new request starts over.
  UBOOL RestartOrFinish(FHsmTransition& _Out);
};

class OverrideRootState : public FOverrideHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FOverrideHsmState::FOverrideHsmState;
  void OnEnter() override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
};

class OverrideAnimState : public FOverrideHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FOverrideHsmState::FOverrideHsmState;
  void OnEnter() override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
};

// Plays the damage animation held, while its recovery child counts the reaction time down.
class OverrideTimedAnimState : public FOverrideHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FOverrideHsmState::FOverrideHsmState;
  void OnEnter() override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
};

class OverrideStunState : public OverrideTimedAnimState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using OverrideTimedAnimState::OverrideTimedAnimState;
  void OnEnter() override;
  void OnExit() override;
};

class OverrideRecoverState : public FOverrideHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FOverrideHsmState::FOverrideHsmState;
  void OnEnter() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
};

class OverrideEndState : public FOverrideHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FOverrideHsmState::FOverrideHsmState;
  void OnEnter() override;
  void PostUpdate(FLOAT _DeltaTime) override;
};

class OverrideFinishState : public FOverrideHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FOverrideHsmState::FOverrideHsmState;
  void OnEnter() override;
};
