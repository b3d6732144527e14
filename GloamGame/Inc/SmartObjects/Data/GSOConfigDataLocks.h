// The configuration data of locks: picking locks, dials and safe dials, combination locks and
// their slots, with their per-placement instances. A lock's targets are drawn from its saved
// seed (mRandomSeedId), so a restored lock draws the same ones.
#pragma once

#include "Data/GSOConfigData.h"

class AActor;
class UGSOGameplaySettingsPicklock;

class UGSOConfigDataPickingLock : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataPickingLock, UGSOConfigData, 0, GloamGame)

public:
  // The lock's gameplay settings; never none.
  UGSOGameplaySettingsPicklock* mGPSettings = nullptr;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataPickingLockInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataPickingLockInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  // The entry of the gameplay settings' list this lock uses.
  FName mSettingId;
};

class UGSOConfigDataDial : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataDial, UGSOConfigData, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataSafeDial : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataSafeDial, UGSOConfigData, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataSafeDialInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataSafeDialInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  TArray<INT> mSuccessCode;
  TArray<FName> mSocketNameList;
  TArray<FName> mMeshNameList;
};

class UGSOConfigDataComboLockSlot : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataComboLockSlot, UGSOConfigData, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataComboLockSlotInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataComboLockSlotInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  INT mSlotDefault = 0;
  INT mSlotMin = 0;
  INT mSlotMax = 0;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

class UGSOConfigDataComboLock : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataComboLock, UGSOConfigData, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataComboLockInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataComboLockInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  TArray<INT> mSuccessCode;
  // The slots' smart objects, in code order.
  TArray<AActor*> mSlots;
};
