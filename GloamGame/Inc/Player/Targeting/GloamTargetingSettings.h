// The limits and weights of the hero's targeting queries. Each kind of target reads its own settings
// object; all of them describe an aim cone (pitched below the camera, opening a fraction of its
// field of view), and each adds its reach limits and score weights.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class UClass;

// Below this, a reach-cylinder value switches the cylinder off and a weight sum scores nothing.
inline constexpr FLOAT GLOAMTARGETING_MinValue = 0.0001f;

class UGloamAimConeSettings : public UObject {
  DECLARE_CLASS(UGloamAimConeSettings, UObject, CLASS_Config, GloamGame)

public:
  // Degrees the cone axis lies below the camera's pitch.
  FLOAT mPitchOffset = 0.f;
  // The cone's full opening as a fraction of the camera's field of view.
  FLOAT mFOVRatio = 1.f;
};

// Interaction targets, the bow-aimed target and (through the drag settings) NPCs and bodies.
class UGloamSOTargetingSettings : public UGloamAimConeSettings {
  DECLARE_CLASS(UGloamSOTargetingSettings, UGloamAimConeSettings, CLASS_Config, GloamGame)

public:
  FLOAT mRange = 0.f;
  // The reach cylinder round the cone origin: its radius and how far it reaches below and above
  // the hero's eye. Off when any of the three is GLOAMTARGETING_MinValue or less.
  FLOAT mReachRadius = 0.f;
  FLOAT mReachBelow = 0.f;
  FLOAT mReachAbove = 200.f;
  FLOAT mDistanceWeight = 0.f;
  FLOAT mAngleWeight = 0.f;
  FLOAT mStickyBonus = 0.f;

  // The reach above the eye is fixed whatever the asset or configuration stored.
  void PostLoad() override;
  UBOOL UsesReachCylinder() const;
};

// NPC targets (takedown, lock) and the body the hero could drag.
class UGloamDragTargetingSettings : public UGloamSOTargetingSettings {
  DECLARE_CLASS(UGloamDragTargetingSettings, UGloamSOTargetingSettings, CLASS_Config, GloamGame)

public:
  // Only NPCs of one of these classes count; an empty entry lets every class through.
  TArray<UClass*> mNPCClasses;

  UBOOL AcceptsNPCClass(const UClass* _Class) const;
};

// Corner targets; the targeting keeps one for standing and one for crouching.
class UGloamCornerTargetingSettings : public UGloamAimConeSettings {
  DECLARE_CLASS(UGloamCornerTargetingSettings, UGloamAimConeSettings, CLASS_Config, GloamGame)

public:
  // Length of the search along the axis; the search sphere has half of it as radius, centred
  // half-way.
  FLOAT mRange = 0.f;
  // Not read by the targeting queries.
  FLOAT mUnusedValue = 0.f;
  FLOAT mDistanceWeight = 0.f;
  FLOAT mAngleWeight = 0.f;
  FLOAT mFacingWeight = 0.f;
  FLOAT mStickyBonus = 0.f;
};

// How far the hero reaches for a corner (and a hand edge): the band of heights relative to his eye,
// how far from the corner he may stand on its open and its closed side, and the free height its
// approach needs.
class UGloamCornerReachSettings : public UObject {
  DECLARE_CLASS(UGloamCornerReachSettings, UObject, CLASS_Config, GloamGame)

public:
  FLOAT mLowerReach = -120.f;
  FLOAT mUpperReach = 40.f;
  FLOAT mOpenSideDistance = 80.f;
  FLOAT mClosedSideDistance = 40.f;
  FLOAT mClearance = 60.f;
};

class UGloamRopeTargetingSettings : public UGloamAimConeSettings {
  DECLARE_CLASS(UGloamRopeTargetingSettings, UGloamAimConeSettings, CLASS_Config, GloamGame)

public:
  FLOAT mRange = 0.f;
  // The reachable band above the hero's feet.
  FLOAT mMinHeight = 0.f;
  FLOAT mMaxHeight = 0.f;
  // A rope point outside the cone still counts within this horizontal distance of the origin.
  FLOAT mNearRadius = 0.f;
  FLOAT mDistanceWeight = 0.f;
  FLOAT mAngleWeight = 0.f;
};

// Queries that take settings of the caller's choice read only the cone fields and the values in
// the order of the corner and rope settings.
class UGloamSurfaceTargetingSettings : public UGloamAimConeSettings {
  DECLARE_CLASS(UGloamSurfaceTargetingSettings, UGloamAimConeSettings, CLASS_Config, GloamGame)

public:
  FLOAT mValues[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
};

// Interesting pick-ups.
class UGloamInterestTargetingSettings : public UGloamAimConeSettings {
  DECLARE_CLASS(UGloamInterestTargetingSettings, UGloamAimConeSettings, CLASS_Config, GloamGame)

public:
  FLOAT mRange = 0.f;
  // Not read by the targeting queries: the pick-up glint's maximum and minimum distances.
  FLOAT mGlintDistances[2] = {0.f, 0.f};
};

// Points where the hero can leave a rope.
class UGloamRopeExitTargetingSettings : public UGloamAimConeSettings {
  DECLARE_CLASS(UGloamRopeExitTargetingSettings, UGloamAimConeSettings, CLASS_Config, GloamGame)

public:
  // Length of the horizontal aim segment that must cross the exit edge.
  FLOAT mAimDistance = 0.f;
  // Search length along the axis, and the largest drop from the origin to the exit point.
  FLOAT mRange = 0.f;
  FLOAT mDistanceWeight = 0.f;
  FLOAT mAngleWeight = 0.f;
};
