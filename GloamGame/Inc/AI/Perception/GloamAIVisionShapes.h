// The vision shapes: the concrete sensors an NPC sees through. Three primitives (a pie, a pie whose
// vertical profile is pinched to a triangle, an upright cylinder) and two composites (a merged pie
// gated by the bounding box of its sub-pies, an additive union). All work in the sensor matrix
// (x forward, y right, z up), the primitives from an apex moved by mOffset. Angles are edited in
// degrees and kept in radians, which the property-change notification derives.
#pragma once

#include "Sensors/GloamAISensor.h"
#include "UnBox.h"
#include "UnVector.h"

struct FPropertyChangedEvent;

// A pie of some opening angle between two horizontal radii.
class UGAIVS_PieBase : public UGloamAIVisionSensor {
  DECLARE_ABSTRACT_CLASS(UGAIVS_PieBase, UGloamAIVisionSensor, CLASS_Config, GloamGame)

public:
  FLOAT mMinRadius = 0.f;
  FLOAT mMaxRadius = 0.f;
  // The full horizontal opening, in degrees; mOpeningAngle is the same in radians (derived).
  FLOAT mOpeningAngleInDegrees = 0.f;
  FLOAT mOpeningAngle = 0.f;

  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;

  // Whether the local point lies within half the opening angle of the forward axis (a point on the
  // vertical axis passes only with an opening of 180 degrees or more).
  UBOOL PassesAngularTest(const FVector& _Local) const;
  // The least forward cosine whose arc cosine is within the half angle (a NaN when none is), so
  // the test compares instead of taking an arc cosine per point. The arc cosine only falls, so
  // both answer alike for every point.
  static FLOAT FindAngularLimit(FLOAT _HalfAngle);

private:
  // The half angle's bits over its limit's, found again when the opening changes.
  NOT_REFLECTED mutable QWORD mAngularLimit = 0x7FC000007FC00000ull;
};

// A slab of mHeight above the apex.
class UGAIVS_Pie : public UGAIVS_PieBase {
  DECLARE_CLASS(UGAIVS_Pie, UGAIVS_PieBase, CLASS_Config, GloamGame)

public:
  FLOAT mHeight = 0.f;

  UBOOL IsInside(const FVector& _Local, UBOOL _bIgnoreRange) const;
  UBOOL SensePosition(UGloamAISensorConfig* _Config, AGloamPawn* _Npc, const FMatrix& _Matrix, const FVector& _Position,
                      AActor* _TargetActor, FGloamAISensorMemo* _Memo = nullptr) override;
  INT Update(FLOAT _DeltaSeconds, AGloamPawn* _Npc, const FMatrix& _Matrix, const TArray<AActor*>& _Targets,
             FGloamAISensedActors& _SensedActors, UBOOL _bSenseAll, UGloamAISensorConfig* _Config) override;
};

// A pie without a height limit whose vertical profile is the triangle (mPinchA, mPinchB, mPinchC)
// in the plane of (horizontal distance, height): its edges rise mUpAngle above the horizontal and
// fall mDownAngle below it.
class UGAIVS_PinchedPie : public UGAIVS_PieBase {
  DECLARE_CLASS(UGAIVS_PinchedPie, UGAIVS_PieBase, CLASS_Config, GloamGame)

public:
  FLOAT mUpAngleInDegrees = 0.f;
  FLOAT mDownAngleInDegrees = 0.f;
  // Derived.
  FLOAT mUpAngle = 0.f;
  FLOAT mDownAngle = 0.f;
  FVector2D mPinchA;
  FVector2D mPinchB;
  FVector2D mPinchC;

  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;

  // Whether the edited angles make a triangle: both edges within a quarter turn, the upper edge
  // above the lower.
  UBOOL HasValidAngles() const;
  // Strictly inside the triangle (a degenerate triangle holds nothing).
  UBOOL IsInsidePinch(const FVector2D& _Point) const;
  UBOOL IsInside(const FVector& _Local, UBOOL _bIgnoreRange) const;
  UBOOL SensePosition(UGloamAISensorConfig* _Config, AGloamPawn* _Npc, const FMatrix& _Matrix, const FVector& _Position,
                      AActor* _TargetActor, FGloamAISensorMemo* _Memo = nullptr) override;
  INT Update(FLOAT _DeltaSeconds, AGloamPawn* _Npc, const FMatrix& _Matrix, const TArray<AActor*>& _Targets,
             FGloamAISensedActors& _SensedActors, UBOOL _bSenseAll, UGloamAISensorConfig* _Config) override;
};

// An upright cylinder of mRadius rising mHeight above the apex; it sees all round.
class UGAIVS_Cylinder : public UGloamAIVisionSensor {
  DECLARE_CLASS(UGAIVS_Cylinder, UGloamAIVisionSensor, CLASS_Config, GloamGame)

public:
  FLOAT mHeight = 0.f;
  FLOAT mRadius = 0.f;

  UBOOL IsInside(const FVector& _Local, UBOOL _bIgnoreRange) const;
  UBOOL SensePosition(UGloamAISensorConfig* _Config, AGloamPawn* _Npc, const FMatrix& _Matrix, const FVector& _Position,
                      AActor* _TargetActor, FGloamAISensorMemo* _Memo = nullptr) override;
  INT Update(FLOAT _DeltaSeconds, AGloamPawn* _Npc, const FMatrix& _Matrix, const TArray<AActor*>& _Targets,
             FGloamAISensedActors& _SensedActors, UBOOL _bSenseAll, UGloamAISensorConfig* _Config) override;
};

// What a merged pie keeps of one sub-pie (derived from its sensors).
struct FGloamAISubPie {
  FLOAT mOpeningAngle = 0.f;
  FLOAT mMinRadius = 0.f;
  FLOAT mMaxRadius = 0.f;
  FLOAT mHeight = 0.f;
  DWORD mRaycast = 0;
  FVector mOffset;
  DWORD mDebugColor = 0;
};
DECLARE_STRUCT(FGloamAISubPie)

// Several pies under one box gate: a target must lie strictly inside the box of the sub-pies (in
// the unshifted sensor space) before any sub-pie is asked.
class UGAIVS_MergedPie : public UGloamAIVisionSensor {
  DECLARE_CLASS(UGAIVS_MergedPie, UGloamAIVisionSensor, CLASS_Config, GloamGame)

public:
  TArray<UGloamAISensor*> mSensors;
  // Derived from the pies among mSensors.
  TArray<FGloamAISubPie> mSubPies;
  FBox mBounds;

  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;

  // mSubPies and mBounds again from mSensors: only sub-sensors that are pies count.
  void RebuildSubPies();
  // Strictly inside mBounds (an empty box holds nothing).
  UBOOL PassesBoxGate(const FVector& _Local) const;
  UBOOL SensePosition(UGloamAISensorConfig* _Config, AGloamPawn* _Npc, const FMatrix& _Matrix, const FVector& _Position,
                      AActor* _TargetActor, FGloamAISensorMemo* _Memo = nullptr) override;
  INT Update(FLOAT _DeltaSeconds, AGloamPawn* _Npc, const FMatrix& _Matrix, const TArray<AActor*>& _Targets,
             FGloamAISensedActors& _SensedActors, UBOOL _bSenseAll, UGloamAISensorConfig* _Config) override;
};

// The union of its sub-sensors.
class UGAIVS_Additive : public UGloamAIVisionSensor {
  DECLARE_CLASS(UGAIVS_Additive, UGloamAIVisionSensor, CLASS_Config, GloamGame)

public:
  TArray<UGloamAISensor*> mSubSensors;

  UBOOL SensePosition(UGloamAISensorConfig* _Config, AGloamPawn* _Npc, const FMatrix& _Matrix, const FVector& _Position,
                      AActor* _TargetActor, FGloamAISensorMemo* _Memo = nullptr) override;
  INT Update(FLOAT _DeltaSeconds, AGloamPawn* _Npc, const FMatrix& _Matrix, const TArray<AActor*>& _Targets,
             FGloamAISensedActors& _SensedActors, UBOOL _bSenseAll, UGloamAISensorConfig* _Config) override;
};
