// Stunned on the ground: knocked back, falls into a ragdoll, lies until the body comes to rest
// (between a least and a most time), gets up by the way it lies and recovers with an animation.
// The NPC is open to takedowns and vulnerable from its start to its end.
#pragma once

#include "Behaviors/GloamAIBehaviorOverride.h"

class UGloamAIBehaviorRagdoll;

class UGloamAIBehaviorStunnedGround : public UGloamAIBehaviorOverride {
  DECLARE_CLASS(UGloamAIBehaviorStunnedGround, UGloamAIBehaviorOverride, CLASS_Config, GloamGame)

public:
  enum : INT {
    STATE_Begin = 0,
    STATE_KnockBack = 1,
    STATE_Ragdoll = 2,
    STATE_GetUp = 3,
    STATE_RecoverLoop = 4,
    STATE_Recover = 5,
    STATE_Done = 6,
  };
  // Get-up loop and exit animations: lying with the body's Y axis down, or up; the recovery.
  enum : BYTE {
    ANIM_GetUpLoopDown = 96,
    ANIM_GetUpOutDown = 97,
    ANIM_GetUpLoopUp = 98,
    ANIM_GetUpOutUp = 99,
    ANIM_Recover = 100,
  };

  UGloamAIBehavior* mKnockBackBehavior = nullptr;
  UGloamAIBehaviorRagdoll* mRagdollBehavior = nullptr;
  // The knock-back's direction, kept while it runs and after it has run.
  BYTE mFallDirection = 0;
  BYTE mGetUpLoopAnimID = 0;
  BYTE mGetUpOutAnimID = 0;
  // Set from outside after Start: the ragdoll follows the knock-back, else the behaviour ends.
  BYTE mRagdollAfterKnockBack = 0;
  FLOAT mRagdollTime = 0.f;
  // The class's tuning (the AI configuration file may change it): a stunned NPC lies at least a
  // second, gets up once his body moves slower than a slow step, and at the latest after 5 s.
  FLOAT mMinRagdollTime = 1.f;
  FLOAT mMaxRagdollTime = 5.f;
  FLOAT mRestSpeed = 5.f;
  FLOAT mRagdollDuration = 5.f;
  FLOAT mGetUpLoopDuration = 0.5f;

  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

private:
  void GoTo(INT _State) { ChangeState(_State, TRUE); }
  void CompleteChildren();
  UBOOL EnterKnockBack();
  void EnterRagdoll(AGloamPawn_NPC* _Pawn);
  void EnterGetUp(AGloamPawn_NPC* _Pawn);
  // The knock-back's direction; keeps the last one without a knock-back.
  void CopyFallDirection();
};
