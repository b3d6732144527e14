// The configuration data of locks: picking locks, dials and safe dials, combination locks and
// their slots, with their per-placement instances. A lock's targets are drawn from its saved
// seed (mRandomSeedId), so a restored lock draws the same ones.
#pragma once

#include "Data/GSOConfigData.h"

class AActor;
class UGSOGameplaySettingsPicklock;
class UGloamLockPickAudioSettings;
struct FGSOPicklockSetting;

class UCurve;

class UGSOConfigDataPickingLock : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataPickingLock, UGSOConfigData, 0, GloamGame)

public:
  // The lock's gameplay settings; never none.
  UGSOGameplaySettingsPicklock* mGPSettings = nullptr;
  // The hero in focus with the focus lock-pick upgrade opens the lock at once.
  BITFIELD mbFocusOpensLock : 1 = 0;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataPickingLockInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataPickingLockInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  // The entry of the gameplay settings' list this lock uses.
  FName mSettingId;
  // The entry's tumbler count minus 1.
  INT mLastTumblerIndex = 0;
  // One of each per tumbler (mTargetValuesD: per drawn tumbler); rebuilt at each start of play.
  TArray<FLOAT> mTargetValuesC;
  TArray<FLOAT> mTargetAngles;
  TArray<FLOAT> mTargetValuesB;
  TArray<FLOAT> mTargetValuesA;
  TArray<FLOAT> mTargetValuesD;
  // Per tumbler: its size for the pin lock's animation.
  TArray<FLOAT> mTumblerSizes;

  // Seeds from "mRandomSeedId", gives the attempts and fills the targets: the entry's presets,
  // the missing ones drawn.
  void InitializeRuntime() override;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  // mSettingId offers the entries' ids.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;

  // A copy of the entry of mSettingId; FALSE, _OutSetting untouched, without one.
  UBOOL GetSetting(FGSOPicklockSetting& _OutSetting) const;
  UGloamLockPickAudioSettings* GetAudioSettings() const;

private:
  const UGSOGameplaySettingsPicklock* GetGameplaySettings() const;
};

class UGSOConfigDataDial : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataDial, UGSOConfigData, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataSafeDial : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataSafeDial, UGSOConfigData, 0, GloamGame)

public:
  // Positions on each dial.
  INT mDialPositionCount = 0;
  // Per dial: the socket of the safe's skeletal mesh that carries it, and its mesh's descriptor
  // name (whose group holds the dial's "mDialAngle").
  TArray<FName> mSocketNameList;
  TArray<FName> mMeshNameList;
  // The safe dial node's turn: the curve of one dial turn (none: one second), and the seconds the
  // hand takes to unwind after it.
  UCurve* mRotationCurve = nullptr;
  FLOAT mHandUnwindTime = 0.f;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

class UGSOConfigDataSafeDialInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataSafeDialInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  // One position per dial.
  TArray<INT> mSuccessCode;
  // The safe dial node's inputs: next dial, previous dial, number up, number down.
  FName mNextDialAction;
  FName mPreviousDialAction;
  FName mNumberUpAction;
  FName mNumberDownAction;
  // Draws the angle of every dial not yet set, then fixes the dials to their sockets.
  void InitializeRuntime() override;
  void RefreshComponents() override;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;

private:
  UGSOConfigDataSafeDial* GetSafeDial() const;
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
  // Stepping past one end of the range comes round to the other.
  BITFIELD mSlotWrap : 1 = 0;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  // An unset (negative) "mComboSlotState" takes the slot's default.
  void InitializeRuntime() override;
};

class UGSOConfigDataComboLock : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataComboLock, UGSOConfigData, 0, GloamGame)

public:
  // Per code position: the group of its slot's configuration data.
  TArray<FName> mSlotGroupList;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataComboLockInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataComboLockInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  TArray<INT> mSuccessCode;
  INT mSlotCount = 0;
  // The combination lock node's inputs: next slot, previous slot, state up, state down (the first
  // and the third also name its HUD prompts); and the slot the player starts on.
  FName mNextSlotAction;
  FName mPreviousSlotAction;
  FName mStateUpAction;
  FName mStateDownAction;
  INT mStartSlot = 0;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

// A success code as the checks print it: "%d " per position, trimmed.
FString FormatGSOSuccessCode(const TArray<INT>& _Code);
