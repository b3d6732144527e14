#include "Data/GSOConfigDataLocks.h"

#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyValue.h"
#include "GSOGameplaySettings.h"
#include "GloamNames.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOConfigDataPickingLock) { PROPERTY(mGPSettings, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataPickingLockInstance) { PROPERTY(mSettingId, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataDial) {}
IMPLEMENT_CLASS(UGSOConfigDataSafeDial) {}
IMPLEMENT_CLASS(UGSOConfigDataSafeDialInstance) {
  PROPERTY(mSuccessCode, CPF_Edit);
  PROPERTY(mSocketNameList, CPF_Edit);
  PROPERTY(mMeshNameList, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataComboLockSlot) {}
IMPLEMENT_CLASS(UGSOConfigDataComboLockSlotInstance) {
  PROPERTY(mSlotDefault, CPF_Edit);
  PROPERTY(mSlotMin, CPF_Edit);
  PROPERTY(mSlotMax, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataComboLock) {}
IMPLEMENT_CLASS(UGSOConfigDataComboLockInstance) {
  PROPERTY(mSuccessCode, CPF_Edit);
  PROPERTY(mSlots, CPF_Edit);
}

void UGSOConfigDataPickingLock::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (!mGPSettings) {
    AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataPickingLock: mGPSettings can't be set to None"));
    return;
  }
  if (!mGPSettings->mAudioSettings) AddValidationMessage(_Messages, 1, TEXT("GSOGameplaySettingsPicklock: mAudioSettings can't be set to None"));
}

void UGSOConfigDataPickingLock::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mIsUnlocked), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mHasFailed), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mFocusChanged), FALSE);
  AddGSOIntProperty(_Group, FName(NAME_mCurrentTargetIndex), 0);
  AddGSOIntProperty(_Group, FName(NAME_mRemainingAttempts), 0);
  AddGSOIntProperty(_Group, FName(NAME_mTumblerLocked), 2147483647);
  AddGSOFloatProperty(_Group, FName(NAME_mFailProgress), 0.f);
  AddGSOBoolProperty(_Group, FName(NAME_mFocusUsed), FALSE);
  AddGSOFloatProperty(_Group, FName(NAME_mTimeSpent), 0.f);
  AddGSOIntProperty(_Group, FName(NAME_mRandomSeedId), MakeGSOFreshSeed());
}

void UGSOConfigDataDial::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mDialSymbolFound), FALSE);
  AddGSOFloatProperty(_Group, FName(NAME_mDialAngle), -1.f);
}

void UGSOConfigDataSafeDial::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOIntProperty(_Group, FName(NAME_mRequestedDial), 0);
  AddGSOIntProperty(_Group, FName(NAME_mActiveDial), 0);
  AddGSOBoolProperty(_Group, FName(NAME_mDialChangeInProgress), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mDialRotateInProgress), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mDialRotateDir), FALSE);
  AddGSOFloatProperty(_Group, FName(NAME_mDialHandAngle), 0.f);
  AddGSOBoolProperty(_Group, FName(NAME_mDialUnwindHand), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mSucceeded), FALSE);
  AddGSOIntProperty(_Group, FName(NAME_mRandomSeedId), MakeGSOFreshSeed());
}

void UGSOConfigDataComboLockSlot::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOIntProperty(_Group, FName(NAME_mComboSlotState), -1);
}

void UGSOConfigDataComboLockSlotInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (mSlotDefault < mSlotMin || mSlotDefault > mSlotMax) {
    AddValidationMessage(_Messages, 0,
                         FString::Printf(TEXT("GSOConfigDataComboLockSlot: Bad slot default value (default is %d, min %d, max %d)"),
                                         mSlotDefault, mSlotMin, mSlotMax));
  }
}

void UGSOConfigDataComboLock::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOIntProperty(_Group, FName(NAME_mComboCurrentSlot), 0);
  AddGSOBoolProperty(_Group, FName(NAME_mComboOverrideActive), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mSucceeded), FALSE);
}
