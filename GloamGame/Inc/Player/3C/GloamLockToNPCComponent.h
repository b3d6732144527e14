// Keeps the hero locked on a walking NPC: the dash component carries the hero on a ring around a
// point fixed to the NPC, near the bearing the lock asked for and between two clearances; the
// stick moves the hero along the ring within a window, and the hero turns toward the point at a
// limited rate. Straying too far from the asked bearing raises the lock-broken event.
#pragma once

#include "3C/Gloam3CComponentBase.h"
#include "3C/Gloam3CComponentManager.h"
#include "Targeting/GloamTargetingTypes.h"
#include "UnObject.h"

class AGloamPawn_NPC;
class FGloamLockToNPCMoveData;

class UGloamLockToNPCSettings : public UObject {
  DECLARE_CLASS(UGloamLockToNPCSettings, UObject, CLASS_Config, GloamGame)

public:
  // Gaps (cm) kept between the hero's and the NPC's collision cylinders along the ring's radius.
  FLOAT MinClearance = 10.f;
  FLOAT MaxClearance = 60.f;
  // Half width (degrees) of the bearing window the stick may move the hero in.
  FLOAT MoveAngle = 30.f;
  // Seconds of the entry dash, before time dilation.
  FLOAT ApproachTime = 0.3f;
  // The largest bearing error (degrees) before the lock breaks.
  FLOAT BreakAngle = 60.f;
  // How far the view may turn while locked (degrees).
  FLOAT ViewYawRange = 60.f;
  FLOAT ViewPitchMax = 30.f;
  FLOAT ViewPitchMin = -30.f;
  // The lock's check of the surroundings: someone within this far (cm) beyond the hero's cylinder
  // for longer than the time (seconds) ends it.
  FLOAT OverlapRadius = 5.f;
  FLOAT OverlapTime = 0.5f;
};

inline constexpr DWORD LOCKFLAG_Approaching = 1u << 0;

class UGloamLockToNPCComponent : public UGloam3CComponentBase, public IGloam3CEventHandler {
  DECLARE_CLASS(UGloamLockToNPCComponent, UGloam3CComponentBase, CLASS_Config, GloamGame)

public:
  NOT_REFLECTED FGloam3CActionData mTarget;
  AGloamPawn_NPC* mNPC = nullptr;
  // The point the hero circles: the NPC's location plus the offset turned with its mesh.
  FVector mAnchor;
  // Where the hero should be this frame.
  FVector mGoal;
  FVector mAnchorOffset;
  // The NPC's, or its target socket's, place (kept for whoever reads them).
  FVector mNPCLocation;
  FRotator mNPCRotation;
  FLOAT mClearance = 0.f;
  // The hero's bearing around the NPC, rotator units in -32768..32767 (0: directly behind it).
  INT mBearing = 0;
  DWORD mLockFlags = 0;
  NOT_REFLECTED FGloamLockToNPCMoveData* mLockRecord = nullptr;
  // What the interactions that start a lock give it (the class's defaults without them).
  UGloamLockToNPCSettings* mSettings = nullptr;

  void BeginPlay() override;
  void Tick(FLOAT DeltaSeconds) override;
  // The links hold and the target is in play and alive.
  UBOOL IsBusy() override;
  // Locks onto the record's target and point.
  void Start3C() override;
  void Stop3C() override;
  virtual void GetLockVelocity(FVector& _OutVelocity);
  // The hero turned toward the anchor by at most the turn rate's step; no pitch or roll.
  virtual void GetLockRotation(FRotator& _OutRotation, FLOAT _DeltaTime);
  // The targeting's NPC target, when it is valid and unaware of the hero, becomes the record's.
  virtual UBOOL AcquireTargetFromTargeting();
  // Adopts the target and point; a new target starts the entry dash, the same target only takes
  // the new offset.
  void LockOn(const FGloam3CActionData& _Target, const FVector& _AnchorOffset);

  // The distance of a point from the anchor in the horizontal plane, and its clearance: that
  // distance less the stretch inside the NPC's cylinder and the hero's radius. Neither below 0.
  void GetRingDistances(const FVector& _Point, FLOAT& _OutDistance, FLOAT& _OutClearance) const;
  // The point's bearing around the NPC.
  INT GetBearing(const FVector& _Point) const;
  void UpdateAnchor();
  void ComputeGoal(FLOAT _DeltaTime);

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // An action-data message makes its copy and offset the lock's record and locks from both.
  UBOOL Handle3CEvent(Gloam3CEvent& /*_Event*/) override { return FALSE; }
  UBOOL Handle3CStateEvent(const FGameStateEvent& _Event) override;

private:
  FLOAT GetApproachDuration() const;
  // The goal relative to the NPC, as the dash holds its target offset.
  FVector GetLocalGoalOffset() const;
  FGloamLockToNPCMoveData* GetLockRecord();
};
