// The behaviours that move an NPC's body when something throws it about: a fall (a fall animation
// and a landing, or a wait until the pawn stops falling), a knock-back (an animation chosen by
// strength and side, turned so that its root motion carries the NPC the right way, watching for a
// wall on the way), and the reaction of an NPC knocked against a wall.
#pragma once

#include "Behaviors/GloamAIBehaviorOverride.h"
#include "UnScript.h"
#include "UnVector.h"

class AActor;
class UGloamAIBehaviorPlayAnim;
class UGloamCustomAction;
class UGloamPawnARAnimActionRequest;
class UGloamPawn_NPCPhysicalHitListener;
class UPrimitiveComponent;

// The behaviour the knock-back and hit-wall reactions end in; none until it is written.
UClass* GetUnbalancedBehaviorClass();

class UGloamAIBehaviorFall : public UGloamAIBehaviorOverride {
  DECLARE_CLASS(UGloamAIBehaviorFall, UGloamAIBehaviorOverride, CLASS_Config, GloamGame)

public:
  enum : DWORD { FALLFLAG_High = 1u << 0 };
  // A high fall lands once the ground is nearer than this.
  static constexpr FLOAT LandingDistance = 100.f;
  // The reach of the ground check below the pawn's feet, and the distance without ground.
  static constexpr FLOAT GroundCheckReach = 10000.f;

  // The fall animation's request of a high fall, until it ends.
  UGloamPawnARAnimActionRequest* mFallRequest = nullptr;
  DWORD mFallFlags = 0;

  UBOOL Update(FLOAT _DeltaTime) override;
  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  void OnCompleted(INT _Result) override;

  void OnRequestedActionStarted(UObject* /*_Request*/) override {}
  void OnRequestedActionEnded(UObject* _Request) override;
  void OnRequestedActionCancelled(UObject* _Request) override;
  void OnRequestedActionWillNotPlay(UObject* _Request) override;

  // How far the ground is below the pawn's feet; GroundCheckReach without a pawn or ground.
  FLOAT GetGroundDistance() const;

private:
  // Sends the pawn the landing override and ends.
  void Land();
  void LeaveFallRequest(BYTE _Mode);
};

class UGloamAIBehaviorKnockBack : public UGloamAIBehaviorOverride {
  DECLARE_CLASS(UGloamAIBehaviorKnockBack, UGloamAIBehaviorOverride, CLASS_Config, GloamGame)

public:
  enum : INT { STATE_KnockBack = 0, STATE_Unbalanced = 1, STATE_HitWall = 2, STATE_Ended = 3, STATE_Done = 4 };
  // Bits of mKnockBackOptions.
  enum : DWORD {
    KNOCKBACKOPT_LevelGiven = 1u << 0,
    KNOCKBACKOPT_DirectionGiven = 1u << 1,
    KNOCKBACKOPT_UseImpulse = 1u << 2,
    KNOCKBACKOPT_PrivateAnimation = 1u << 3,
    KNOCKBACKOPT_UnbalancedOnly = 1u << 4,
    KNOCKBACKOPT_WallHit = 1u << 6,
  };
  // Directions of the push relative to the pawn.
  enum : BYTE { DIRECTION_Ahead = 0, DIRECTION_Left = 1, DIRECTION_Right = 2, DIRECTION_Behind = 3 };
  // The event's level parameter that leaves the level to the behaviour.
  static constexpr BYTE LevelWorkedOut = 2;
  // The NPC kind whose light knock-backs play mirrored.
  static constexpr BYTE MirroredKind = 7;

  // Yaw still to turn (radians) while the animation plays.
  FLOAT mRemainingTurn = 0.f;
  // 0 or 1 (the stronger); the row of the animation table.
  BYTE mKnockBackLevel = 0;
  // Kept after the end: the stunned behaviour reads it.
  BYTE mKnockBackDirection = DIRECTION_Ahead;
  FVector mImpulse;
  DWORD mKnockBackOptions = 0;
  UGloamAIBehaviorPlayAnim* mPlayAnimBehavior = nullptr;
  UGloamAIBehavior* mHitWallBehavior = nullptr;
  UGloamAIBehavior* mUnbalancedBehavior = nullptr;
  FVector mWallNormal;
  UGloamPawn_NPCPhysicalHitListener* mPhysicalHitListener = nullptr;
  // Radians per second.
  FLOAT mTurnRate = 3.1415927f;
  // Degrees.
  FLOAT mMaxTurnAngle = 45.f;

  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;

  // The pawn's physical hits while the behaviour runs: a hard one against a wall in state 0.
  SCRIPT_NATIVE(void, OnPhysicalHit,
                (AActor * _HitActor, UPrimitiveComponent* _HitComponent, FVector _HitLocation, FVector _HitNormal))
  // The pawn's knock-back animation for the direction and level (a private copy with
  // KNOCKBACKOPT_PrivateAnimation); none without a pawn.
  virtual UGloamCustomAction* GetKnockBackAnimation();

  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // The direction and level of a push; without a pawn both are left as they are.
  void ComputeDirectionAndLevel(UGloamAIEventOverride* _Event, BYTE& _Direction, BYTE& _Level) const;
  // The animation table entry; 0 (none) for a level or direction outside the table.
  INT GetKnockBackAnimID(BYTE _Direction, BYTE _Level) const;
  // The turn that makes the animation's root motion carry the NPC along the push.
  void ComputeRemainingTurn();
  void UpdateTurn(FLOAT _DeltaTime);

private:
  void GoTo(INT _State);
  void EnterKnockBack();
  void EnterUnbalanced();
  void EnterHitWall();
  // The knock-back bark (option 4 then _Option2), unless an NPC caused the push.
  void StartBark(BYTE _Option2);
  // The push vector: the impulse or the event's hit normal.
  FVector GetPushVector() const;
};

class UGloamAIBehaviorHitWall : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorHitWall, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT { STATE_Start = 0, STATE_Animation = 1, STATE_Unbalanced = 2, STATE_Done = 3 };
  // The wall-impact animations: the wall in front, behind, on the left, on the right.
  enum : INT { ANIM_WallAhead = 91, ANIM_WallBehind = 92, ANIM_WallLeft = 93, ANIM_WallRight = 94 };

  UGloamAIBehaviorPlayAnim* mPlayAnimBehavior = nullptr;
  UGloamAIBehavior* mUnbalancedBehavior = nullptr;
  // Set by the starter.
  FVector mWallNormal;

  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  void Cleanup() override { mPlayAnimBehavior = nullptr; }
  // The wall-impact animation for the side the wall is on, and the rotation square to the wall;
  // none without a pawn (the rotation then stays).
  virtual UGloamCustomAction* GetHitWallAnimation(FRotator& _Rotation);

  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

private:
  void GoTo(INT _State);
  void EnterAnimation();
};
