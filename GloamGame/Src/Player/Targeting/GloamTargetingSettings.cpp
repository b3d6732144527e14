/*
 * Registers the editable, config-backed values of the targeting code, one settings class per kind
 * of target, and answers two questions about them. The SO settings tell whether their reach
 * cylinder is in use and set one of its heights after loading; the drag settings tell whether an
 * NPC class is accepted by their list.
 */
#include "Targeting/GloamTargetingSettings.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAimConeSettings) {
  CONFIG(Engine);
  PROPERTY(mPitchOffset, CPF_Edit);
  PROPERTY(mFOVRatio, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSOTargetingSettings) {
  CONFIG(Engine);
  PROPERTY(mRange, CPF_Edit);
  PROPERTY(mReachRadius, CPF_Edit);
  PROPERTY(mReachBelow, CPF_Edit);
  PROPERTY(mReachAbove, CPF_Edit);
  PROPERTY(mDistanceWeight, CPF_Edit);
  PROPERTY(mAngleWeight, CPF_Edit);
  PROPERTY(mStickyBonus, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamDragTargetingSettings) {
  CONFIG(Engine);
  PROPERTY(mNPCClasses, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCornerTargetingSettings) {
  CONFIG(Engine);
  PROPERTY(mRange, CPF_Edit);
  PROPERTY(mUnusedValue, CPF_Edit);
  PROPERTY(mDistanceWeight, CPF_Edit);
  PROPERTY(mAngleWeight, CPF_Edit);
  PROPERTY(mFacingWeight, CPF_Edit);
  PROPERTY(mStickyBonus, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCornerReachSettings) {
  CONFIG(Engine);
  PROPERTY(mLowerReach, CPF_Edit);
  PROPERTY(mUpperReach, CPF_Edit);
  PROPERTY(mOpenSideDistance, CPF_Edit);
  PROPERTY(mClosedSideDistance, CPF_Edit);
  PROPERTY(mClearance, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamRopeTargetingSettings) {
  CONFIG(Engine);
  PROPERTY(mRange, CPF_Edit);
  PROPERTY(mMinHeight, CPF_Edit);
  PROPERTY(mMaxHeight, CPF_Edit);
  PROPERTY(mNearRadius, CPF_Edit);
  PROPERTY(mDistanceWeight, CPF_Edit);
  PROPERTY(mAngleWeight, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSurfaceTargetingSettings) {
  CONFIG(Engine);
  PROPERTY(mValues, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamInterestTargetingSettings) {
  CONFIG(Engine);
  PROPERTY(mRange, CPF_Edit);
  PROPERTY(mGlintDistances, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamRopeExitTargetingSettings) {
  CONFIG(Engine);
  PROPERTY(mAimDistance, CPF_Edit);
  PROPERTY(mRange, CPF_Edit);
  PROPERTY(mDistanceWeight, CPF_Edit);
  PROPERTY(mAngleWeight, CPF_Edit);
}

void UGloamSOTargetingSettings::PostLoad() {
  Super::PostLoad();
  // Runs after the base class has loaded the object, so 200 replaces whatever value was stored or
  // configured.
  mReachAbove = 200.f;
}

// The cylinder counts as used when radius, depth and height all exceed the minimum; one value at
// or below it turns the cylinder off.
UBOOL UGloamSOTargetingSettings::UsesReachCylinder() const {
  return mReachRadius > GLOAMTARGETING_MinValue && mReachBelow > GLOAMTARGETING_MinValue &&
         mReachAbove > GLOAMTARGETING_MinValue;
}

UBOOL UGloamDragTargetingSettings::AcceptsNPCClass(const UClass* _Class) const {
  for (const UClass* Allowed : mNPCClasses) {
    // A null entry is a wildcard that accepts even a null class. An empty list accepts nothing.
    if (!Allowed) return TRUE;
    if (_Class && _Class->IsChildOf(Allowed)) return TRUE;
  }
  return FALSE;
}
