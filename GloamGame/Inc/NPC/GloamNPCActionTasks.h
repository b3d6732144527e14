// The tasks of the NPC's action set: the queued
// pawn action requests it runs, each bound to the NPC and carrying a status word. The handlers
// here are the turn-to-target request, the animation-feedback counter, the animation actions and
// a plain task.
#pragma once

#include "GloamPawn_NPCFocusComponent.h"
#include "UnComponent.h"
#include "UnMath.h"
#include "UnName.h"

class AActor;
class AController;
class AGloamPawn_NPC;

// Status words of a task.
enum : INT {
  NPCTASK_Idle = 0,
  NPCTASK_Running = 2,
  NPCTASK_Succeeded = 3,
  NPCTASK_Failed = 4,
  NPCTASK_Finishing = 5,
};

// What a task's tick answers the runner while it goes on.
inline constexpr INT NPCTICK_Running = 3;

// Task kinds of the NPC's action set.
enum : BYTE {
  NPCTASKKIND_Feedback = 6,
  NPCTASKKIND_FreeTargeting = 8,
  NPCTASKKIND_TurnToTarget = 9,
  NPCTASKKIND_Plain = 10,
};

class FGloamNPCActionTask {
public:
  explicit FGloamNPCActionTask(BYTE _Kind) : mTaskKind(_Kind) {}
  virtual ~FGloamNPCActionTask() = default;

  BYTE mTaskKind;
  AGloamPawn_NPC* mNPC = nullptr;
  AController* mController = nullptr;
  INT mStatus = NPCTASK_Idle;
  // The two values the base sets on binding.
  FLOAT mBaseValues[2] = {0.f, 0.f};
  // Non-zero: the NPC keeps the values it has (the start does not set them).
  INT mKeepValue = 0;

  virtual void Bind(AGloamPawn_NPC* _NPC);
  virtual void Start() { mStatus = NPCTASK_Running; }
  // The status after the step.
  virtual INT Tick(FLOAT /*_DeltaTime*/) { return mStatus; }
  virtual void Stop() { mStatus = NPCTASK_Idle; }
  virtual void Restart() { mStatus = NPCTASK_Running; }
  virtual void Complete(UBOOL _bSuccess) { mStatus = _bSuccess ? NPCTASK_Succeeded : NPCTASK_Failed; }
  // TRUE when the notify was the task's.
  virtual UBOOL OnAnimNotify(FName /*_Name*/) { return FALSE; }
  virtual UBOOL IsActive() const { return mStatus == NPCTASK_Running; }
  UBOOL IsRunning() const { return mStatus == NPCTASK_Running; }
};

// A task with no behaviour of its own.
class FGloamNPCPlainTask : public FGloamNPCActionTask {
public:
  FGloamNPCPlainTask() : FGloamNPCActionTask(NPCTASKKIND_Plain) {}
};

// Completes after its count of "FeedbackEnd" notifies.
class FGloamNPCFeedbackTask : public FGloamNPCActionTask {
public:
  FGloamNPCFeedbackTask() : FGloamNPCActionTask(NPCTASKKIND_Feedback) {}
  INT mCounter = 1;
  DWORD mFlags = 0;
  UBOOL OnAnimNotify(FName _Name) override;
  UBOOL IsActive() const override { return (mFlags & 1u) != 0; }
};

// An animation action: two byte values (flag and mode), a weight and a duration handed to the
// NPC's animation data.
class FGloamNPCAnimActionTask : public FGloamNPCActionTask {
public:
  explicit FGloamNPCAnimActionTask(BYTE _Kind) : FGloamNPCActionTask(_Kind) {}
  BYTE mFlag = 0;
  BYTE mMode = 0;
  FLOAT mWeight = 0.f;
  FLOAT mDuration = 0.f;
  INT mRefreshCount = 0;
  void Refresh() { ++mRefreshCount; }
};

// The turn-to-target request: faces the NPC toward a point or its focus actor.
class FGloamNPCTurnToTargetTask : public FGloamNPCActionTask {
public:
  enum : DWORD {
    TURN_FocusMode2 = 1u << 0,
    TURN_WhileRunning = 1u << 1,
    TURN_CompleteWhenAligned = 1u << 2,
    TURN_PointTarget = 1u << 3,
    TURN_RotatePawn = 1u << 5,
  };
  // 500 rotator units: no tolerance is finer.
  static constexpr FLOAT MinAngleTolerance = 2.746582f;

  FGloamNPCTurnToTargetTask();

  DWORD mHandlerFlags = 0;
  FVector mTargetPoint;
  FLOAT mAngleTolerance = 90.f;
  FLOAT mTurnSpeedFactor = 1.f;
  FLOAT mRotationRate = 1.f;

  void Bind(AGloamPawn_NPC* _NPC) override;
  void Start() override;
  INT Tick(FLOAT _DeltaTime) override;
  void Stop() override;
  void Restart() override;

  void SetTargetActor(AActor* _Actor);
  void SetTargetPoint(const FVector& _Point);
  void SetAngleTolerance(FLOAT _Degrees);
  // Degrees the NPC has still to turn, the short way round (0 to 180); 0 without a target or
  // with the target on the NPC's own spot.
  FLOAT GetYawError() const;
  void UpdateTurnSpeedFactor();
  void ApplyFocus();
  void CompleteWhenAligned();
  void RotateTowardTarget(FLOAT _DeltaTime);
  void SetupFocusMode();

private:
  // The point or the focus actor's location; FALSE without either.
  UBOOL GetTarget(FVector& _Out) const;
  void PublishTurnSpeed() const;
  // The focus kind-2 hold and the speed factor go back.
  void ReleaseTurn();
};

// The subsystem-19 hand-over: the handler's flag and mode into the NPC's animation data, its
// weight the target of the data's blended weight.
void CopyCombatFlags(FGloamNPCAnimActionTask& _Handler);
void SetTargetPoint(FGloamNPCTurnToTargetTask& _Handler, const FVector& _Point);
// The two animation-action starts: the first stores the bound NPC in its animation data; the
// second also hands over the byte values and the weight and makes the duration at least 1 second.
void StartAnimAction(FGloamNPCAnimActionTask& _Handler);
void StartAnimActionWithValues(FGloamNPCAnimActionTask& _Handler);
