// An NPC's ragdoll episode: hands a ragdoll request to the pawn's ragdoll, pushes the body with
// the hit that caused it (or pins the struck bone to the surface behind it, as an arrow does),
// waits while the ragdoll lasts, then gets up with an animation chosen by how the body lies, and
// lets the request go.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamRagdollComponent.h"
#include "UnVector.h"

class UGloamAIBehaviorPlayAnim;
class UGloamCustomAction;
class URB_BodyInstance;
class URB_ConstraintInstance;

// What a starter gives the behaviour in one go (SetRagdollSetup).
struct FGloamRagdollSetup {
  FGloamRagdollRequest mRequest;
  BYTE mGetUpAnimID = 0;
  BYTE mRagdollAnimID = 0;
  BYTE mFinishMode = 0;
  BYTE mSpare = 0;
  DWORD mOptions = 0;
  FVector mRegionImpulse;
};
DECLARE_STRUCT(FGloamRagdollSetup)

class UGloamAIBehaviorRagdoll : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorRagdoll, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT {
    STATE_Ragdoll = 0,
    STATE_Lying = 1,
    STATE_GetUp = 2,
    STATE_GettingUp = 3,
    STATE_WaitForEnd = 4,
    STATE_WaitForChild = 5,
    STATE_Finish = 6,
  };
  // Bits of mRagdollFlags.
  enum : DWORD {
    RAGDOLLFLAG_PinLocked = 1u << 0,
    RAGDOLLFLAG_PinJustCreated = 1u << 1,
    RAGDOLLFLAG_HitImpulse = 1u << 2,
    RAGDOLLFLAG_TryPin = 1u << 3,
    RAGDOLLFLAG_Finished = 1u << 4,
    RAGDOLLFLAG_TimedImpulse = 1u << 5,
  };
  // Bits of mOptions.
  enum : DWORD {
    RAGDOLLOPTION_LoopStartAnim = 1u << 0,
    RAGDOLLOPTION_GetUp = 1u << 1,
    RAGDOLLOPTION_RegionImpulse = 1u << 2,
  };
  // Values of mFinishMode (any other replaces the request by an empty one of its layer).
  enum : BYTE { FINISH_ClearLayer = 1, FINISH_LeaveRequest = 2 };
  // The get-up animations: lying on the back, on the front.
  enum : BYTE { ANIM_GetUpFromBack = 89, ANIM_GetUpFromFront = 90 };

  // The PlayAnim of the ragdoll or get-up animation.
  UGloamAIBehaviorPlayAnim* mGetUpBehavior = nullptr;
  // The joint pinning the struck bone's body, where, and along which direction.
  URB_ConstraintInstance* mPinJoint = nullptr;
  FVector mPinPoint;
  FVector mPinDirection;
  DWORD mRagdollFlags = 0;
  FGloamRagdollRequest mRequest;
  // 0: chosen by how the body lies.
  BYTE mGetUpAnimID = 0;
  // Played as the ragdoll starts (0: none).
  BYTE mRagdollAnimID = 0;
  BYTE mFinishMode = 0;
  DWORD mOptions = 0;
  // Shared by the regions that take a share.
  FVector mRegionImpulse;
  FGloamHitDescription mHit;
  // The timed push of the hit, and how long it still runs (seconds).
  FVector mHitImpulse;
  FVector mHitTorque;
  FLOAT mHitImpulseTime = 0.f;

  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  UBOOL CanStartWhileInteracting() override { return TRUE; }
  void End() override;
  void Abort() override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  void SetRagdollSetup(const FGloamRagdollSetup& _Setup);
  // Getting up or later.
  UBOOL IsPastGetUp() const { return GetState() > STATE_GetUp; }
  // Moves on when no animation runs: from the ragdoll or lying states to getting up or waiting,
  // and in the get-up state hands the request over with its state cleared.
  void ChildlessStep();

  // -- The pushes and the pin (the start of the ragdoll state) ---------------------------------------
  // TRUE when the struck bone was pinned behind the hit.
  UBOOL TryPin();
  void StartHitImpulse();
  void ApplyRegionImpulse();
  // While the timed hit impulse runs, every update.
  void UpdateHitImpulse(FLOAT _DeltaTime);
  // Locks a pin once the bone has come to rest along the pin's direction.
  void UpdatePin();
  // The get-up animation id for the body as it lies.
  BYTE ChooseGetUpAnimID() const;

private:
  void GoTo(INT _State);
  // Starts a PlayAnim of the pawn's animation of that id as mGetUpBehavior; FALSE without one.
  UBOOL StartAnimation(BYTE _AnimID, UBOOL _bLooped, UBOOL _bPausedUnlessFlagged);
  UGloamCustomAction* FindAnimation(BYTE _AnimID) const;
  void CompleteGetUpBehavior();
  // Hands mRequest over with its state byte cleared.
  void PushClearedRequest();
  void Finish();
  void ReleasePinJoint();
  UBOOL IsWorldTornDown() const;
  UGloamRagdollComponent* GetRagdoll() const;
};
