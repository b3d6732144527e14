// Level scripting of the boss fight: actions that make the boss adapt to a trick, shoot an
// explosive arrow or change phase, and the events the boss raises as he does. Each boss action
// takes its boss from its first target: the boss himself, or a spawner whose first NPC is him.
#pragma once

#include "GloamSeqAct_AILatent.h"

class AGloamPawn_RVK;
class UGloamAIBehaviorRVKFireExplosiveArrow;

// The boss of the first target; null when it names none.
AGloamPawn_RVK* ResolveRVKTarget(const TArray<UObject*>& _Targets);

class UGloamSeqAct_RVK_AdaptToTrick : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_RVK_AdaptToTrick, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  static constexpr BYTE NoTrick = 9;
  BYTE mTrick = NoTrick;

  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// The boss shoots one explosive arrow at the actor of "Arrow Target".
class UGloamSeqAct_RVK_FireExplosiveArrow : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_RVK_FireExplosiveArrow, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  // Resolved at update.
  AGloamPawn_RVK* mRVK = nullptr;
  AActor* mArrowTarget = nullptr;
  UGloamAIBehaviorRVKFireExplosiveArrow* mBehavior = nullptr;

  UGloamSeqAct_RVK_FireExplosiveArrow();
  void CheckForErrors() override;
  // The arrow target is waited for as the targets are.
  void Initialize() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Input 0 forces phase 1, input 1 phase 2 (input 1 wins when both fire).
class UGloamSeqAct_RVK_ForcePhaseChange : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_RVK_ForcePhaseChange, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  // Phase 3 asks for no change.
  static constexpr BYTE NoPhase = 3;
  AGloamPawn_RVK* mRVK = nullptr;

  UGloamSeqAct_RVK_ForcePhaseChange();
  void CheckForErrors() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  // The phase the inputs of the last activation ask for.
  BYTE GetRequestedPhase() const;
};

// The boss adapted to trick t: output t (one per trick an action can name).
class UGloamSeqEvt_RVK_AdaptedToTrick : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_RVK_AdaptedToTrick, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_RVK_AdaptedToTrick();
};

// The boss entered phase n: output n - 1.
class UGloamSeqEvt_RVK_PhaseChanged : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_RVK_PhaseChanged, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_RVK_PhaseChanged();
};
