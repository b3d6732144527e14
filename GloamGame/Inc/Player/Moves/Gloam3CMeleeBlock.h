// The hero's melee defence: the block, a short guarded stance whose animation opens a parry window
// in which a hit from the front is parried, and the combat idle, which keeps the blackjack in hand
// while the hero is in combat stance and closes and puts it away once the fight has been over for
// a second. Both are pushed above the default state with the 3C controller as context and end by
// replacing themselves with the done state.
#pragma once

#include "3C/GloamMoveState.h"

class AGloamPawn_Hero;
class FGloam3CController;
class FGloam3CEvent_HitReceived;
class FGloamMeleeMoveRequest;

class FGloam3CMeleeBlockState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CMeleeBlockState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void OnExit() override;
  // No attack while blocking; hits go to HandleBlockHit; the animation's notifies end the block
  // and open and close the parry window.
  INT HandleEvent(const FGameStateEvent& _Event) override;
  // The hero stands still.
  void Update(FLOAT _DeltaTime) override;

  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
  FGloamMeleeMoveRequest* GetMeleeRequest() const;
};

class FGloam3CMeleeCombatIdleState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CMeleeCombatIdleState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  // Combat (or a hurt reaction that holds it) keeps the timer full; once it runs out the blackjack
  // closes, and the closing animation's end ends the state.
  void Update(FLOAT _DeltaTime) override;

  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
  FGloamMeleeMoveRequest* GetMeleeRequest() const;

  // Seconds without combat before the blackjack closes.
  FLOAT CloseTimer = 1.f;
};

// A hit reaching the blocking hero: 1 when it was parried (the hit is marked blocked, does no
// damage, and the event is answered and consumed), else 0 and the hit goes on. A hit from the
// front outside the parry window ends the block; one from elsewhere leaves it be. Only blockable
// hits with an attacker count, never a freak's, and only while the hero's hurt reaction allows a
// defence.
INT HandleBlockHit(FGloam3CMeleeBlockState& _Block, const FGloam3CEvent_HitReceived& _Event);

// Whether the hero's block is up with its parry window open (the hero cannot be hurt then).
UBOOL IsHeroInMeleeParryWindow(const AGloamPawn_Hero* _Hero);

// The default state's block and combat-idle routes; with the move requests.
void RegisterMeleeDefenceRoutes();
