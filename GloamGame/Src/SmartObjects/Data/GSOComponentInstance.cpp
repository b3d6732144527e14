/*
 * Registers the per-instance component descriptor classes with their properties and decides
 * whether two descriptors are equal. The base IsSameAs settles the null, class and name checks.
 * The overrides call it first, which lets them cast the other object to their own class and go on
 * to compare the fields they add.
 */
#include "Data/GSOComponentInstance.h"

#include "Data/GSOConfigData.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "AkSoundAssets.h"
#include "GloamSoundManager.h"

IMPLEMENT_CLASS(UGSOComponentInstanceDescriptor) {
  CONFIG(Engine);
  PROPERTY(mNameId, CPF_Edit);
}
// mbEnabled is transient, so its value is not saved with the descriptor.
IMPLEMENT_CLASS(UGSOComponentHitSourceInstanceDescriptor) { PROPERTY_BOOL(mbEnabled, CPF_Transient); }
IMPLEMENT_CLASS(UGSOComponentInstanceBasicMeshDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentInstanceSkeletalMeshDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentInstanceBreakableMeshDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentInstanceDynamicAvoidanceDescriptor) { PROPERTY(mMode, CPF_Edit); }
IMPLEMENT_CLASS(UGSOComponentInstanceFXGroupDescriptor) { PROPERTY(mFXGroupId, CPF_Edit); }
IMPLEMENT_CLASS(UGSOComponentInstanceAudioDescriptor) {
  // mLength lacks CPF_Edit and so is not offered for editing, yet IsSameAs below still counts it
  // in the comparison.
  PROPERTY(mLength);
  PROPERTY(mPlayEvent, CPF_Edit);
  PROPERTY(mStopEvent, CPF_Edit);
  PROPERTY(mFadeTime, CPF_Edit);
  PROPERTY(mGameObjectName, CPF_Edit);
  PROPERTY(mAttenuationScale, CPF_Edit);
  PROPERTY(mSoundParameters, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOComponentInstanceElementalSensorDescriptor) { PROPERTY(mSensorList, CPF_Edit); }
IMPLEMENT_CLASS(UGSOComponentInstanceFXEventDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentInstanceFlameDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentInstanceLensFlareDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentInstanceLightDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentInstanceParticleSystemDescriptor) {
  PROPERTY(mTemplate, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mLocationOffset, CPF_Edit);
  PROPERTY(mRotationOffset, CPF_Edit);
  PROPERTY(mSocketName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOComponentInstanceSystemConfigDescriptor) { PROPERTY(mConfigData); }
IMPLEMENT_CLASS(UGSOComponentInstanceSystemDescriptor) {}

UBOOL UGSOComponentInstanceDescriptor::IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const {
  // The null test must come first, since the later terms read through _Other. Asking for the exact
  // same class, not a parent or child, is what makes the static_casts in the overrides valid. A
  // null argument gives FALSE.
  return _Other && _Other->GetClass() == GetClass() && _Other->mNameId == mNameId;
}

UBOOL UGSOComponentInstanceDynamicAvoidanceDescriptor::IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const {
  return Super::IsSameAs(_Other) && static_cast<const UGSOComponentInstanceDynamicAvoidanceDescriptor*>(_Other)->mMode == mMode;
}

UBOOL UGSOComponentInstanceFXGroupDescriptor::IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const {
  return Super::IsSameAs(_Other) && static_cast<const UGSOComponentInstanceFXGroupDescriptor*>(_Other)->mFXGroupId == mFXGroupId;
}

UBOOL UGSOComponentInstanceAudioDescriptor::IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const {
  // Leaves before the cast when the base check fails, because _Other may then be null or of
  // another class.
  if (!Super::IsSameAs(_Other)) return FALSE;
  const auto* Other = static_cast<const UGSOComponentInstanceAudioDescriptor*>(_Other);
  return Other->mLength == mLength && Other->mPlayEvent == mPlayEvent && Other->mStopEvent == mStopEvent &&
         Other->mFadeTime == mFadeTime && Other->mGameObjectName == mGameObjectName &&
         Other->mAttenuationScale == mAttenuationScale && Other->mSoundParameters == mSoundParameters;
}

UBOOL UGSOComponentInstanceElementalSensorDescriptor::IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const {
  if (!Super::IsSameAs(_Other)) return FALSE;
  const auto& Points = static_cast<const UGSOComponentInstanceElementalSensorDescriptor*>(_Other)->mSensorList;
  // The loop uses one index for both lists, so their lengths must agree first. Order counts:
  // sensors A, B against B, A already differ at index 0. Two empty lists skip the loop and are the
  // same.
  if (Points.Num() != mSensorList.Num()) return FALSE;
  for (INT i = 0; i < Points.Num(); ++i) {
    if (Points[i].mOffset != mSensorList[i].mOffset || Points[i].mElementKind != mSensorList[i].mElementKind) return FALSE;
  }
  return TRUE;
}

UBOOL UGSOComponentInstanceParticleSystemDescriptor::IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const {
  if (!Super::IsSameAs(_Other)) return FALSE;
  const auto* Other = static_cast<const UGSOComponentInstanceParticleSystemDescriptor*>(_Other);
  // One differing field makes the descriptors differ, so a property added to this class has to be
  // added here too if it is to count.
  return Other->mTemplate == mTemplate && Other->mFlags == mFlags && Other->mLocationOffset == mLocationOffset &&
         Other->mRotationOffset == mRotationOffset && Other->mSocketName == mSocketName;
}

UBOOL UGSOComponentInstanceSystemConfigDescriptor::IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const {
  // Lists of different lengths are different.
  return Super::IsSameAs(_Other) && static_cast<const UGSOComponentInstanceSystemConfigDescriptor*>(_Other)->mConfigData == mConfigData;
}
