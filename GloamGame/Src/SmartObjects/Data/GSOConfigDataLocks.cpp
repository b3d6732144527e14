/*
 * Sets up and checks three kinds of lock: a picking lock, a safe dial and a combination lock. The
 * template classes add runtime properties to a group, some with a start value that means not set
 * up yet, such as 0 attempts, angle -1 or slot state -1. InitializeRuntime of the instance classes
 * replaces those markers with placement values or with draws seeded by mRandomSeedId, and keeps
 * what is already set, so the properties have to exist before it runs. The Validate methods
 * compare success codes, name lists and ranges, and report mismatches as messages.
 */
#include "Data/GSOConfigDataLocks.h"

#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSOGameplaySettings.h"
#include "GloamSocketTransforms.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnProp.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"

#include <cfloat>
#include <cmath>

IMPLEMENT_CLASS(UGSOConfigDataPickingLock) {
  PROPERTY(mGPSettings, CPF_Edit);
  PROPERTY_BOOL(mbFocusOpensLock, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataPickingLockInstance) {
  // Selects one entry of the template's mGPSettings; GetSetting looks it up by this id, and
  // GetPropertyValueChoices offers the ids that exist.
  PROPERTY(mSettingId, CPF_Edit);
  // This index and the target lists below lack CPF_Edit because InitializeRuntime overwrites them
  // from the setting and the seed; a value typed in by hand would be lost.
  PROPERTY(mLastTumblerIndex);
  PROPERTY(mTargetValuesC);
  PROPERTY(mTargetAngles);
  PROPERTY(mTargetValuesB);
  PROPERTY(mTargetValuesA);
  PROPERTY(mTargetValuesD);
  PROPERTY(mTumblerSizes, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataDial) {}
IMPLEMENT_CLASS(UGSOConfigDataSafeDial) {
  PROPERTY(mDialPositionCount, CPF_Edit);
  // Runs parallel to mMeshNameList: the dial mesh at index 2 is attached to the socket at index 2,
  // so reordering one list means reordering the other.
  PROPERTY(mSocketNameList, CPF_Edit);
  PROPERTY(mMeshNameList, CPF_Edit);
  // The safe dial node's turn.
  PROPERTY(mRotationCurve, CPF_Edit);
  PROPERTY(mHandUnwindTime, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataSafeDialInstance) {
  // One position per dial, each below the template's mDialPositionCount. Validate wants the
  // template's socket and mesh lists to have this same length.
  PROPERTY(mSuccessCode, CPF_Edit);
  // The safe dial node's inputs.
  PROPERTY(mNextDialAction, CPF_Edit);
  PROPERTY(mPreviousDialAction, CPF_Edit);
  PROPERTY(mNumberUpAction, CPF_Edit);
  PROPERTY(mNumberDownAction, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataComboLockSlot) {}
IMPLEMENT_CLASS(UGSOConfigDataComboLockSlotInstance) {
  PROPERTY(mSlotDefault, CPF_Edit);
  PROPERTY(mSlotMin, CPF_Edit);
  PROPERTY(mSlotMax, CPF_Edit);
  PROPERTY_BOOL(mSlotWrap, CPF_Edit);
}
// Names the slot group for each position of the success code by index, so entry 0 is the slot
// checked against the first number of the code.
IMPLEMENT_CLASS(UGSOConfigDataComboLock) { PROPERTY(mSlotGroupList, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataComboLockInstance) {
  PROPERTY(mSuccessCode, CPF_Edit);
  PROPERTY(mSlotCount, CPF_Edit);
  // The combination lock node's inputs and start slot.
  PROPERTY(mNextSlotAction, CPF_Edit);
  PROPERTY(mPreviousSlotAction, CPF_Edit);
  PROPERTY(mStateUpAction, CPF_Edit);
  PROPERTY(mStateDownAction, CPF_Edit);
  PROPERTY(mStartSlot, CPF_Edit);
}

namespace {

// A lock's own generator, with the constants of appRand: seeding it moves nobody else's sequence,
// and a seed gives the same values on every platform.
class FGSOLockRandom {
public:
  explicit FGSOLockRandom(INT _Seed) : mState((DWORD)_Seed) {}
  // 0..1, both ends included.
  FLOAT Draw() {
    mState = mState * 214013u + 2531011u;
    return (FLOAT)((mState >> 16) & APP_RAND_MAX) / (FLOAT)APP_RAND_MAX;
  }

private:
  // Unsigned, so the multiplication in Draw() wraps modulo 2^32 instead of overflowing a signed
  // INT.
  DWORD mState;
};

// Bounds the redraws of an angle too close to the one before it: with a separation no angle can
// meet, the farthest drawn is kept.
constexpr INT MaxAngleDraws = 64;

// Returns 0 both for a stored 0 and for a property that is missing or not an Int. The handle is
// reset in the second case, so callers that write back test Handle.IsValid() after the read.
INT ReadIntProperty(const UGSOConfigDataInstance* _Instance, FName _Name, FGSOPropertyHandle& _OutHandle) {
  if (!_Instance->FindOwnerProperty(_OutHandle, _Name) || _OutHandle.Value->GetType() != GSOPROP_Int) {
    _OutHandle.Reset();
    return 0;
  }
  return static_cast<FGSOPropertyInt*>(_OutHandle.Value)->Value;
}

// Asks for the socket's transform only to learn whether the lookup succeeds; the location,
// rotation and scale are thrown away.
UBOOL HasSocket(const UPrimitiveComponent* _Component, FName _Socket) {
  FVector Location, Scale;
  FRotator Rotation;
  return GetSocketWorldTransform(_Socket, _Component, Location, Rotation, Scale);
}

UBOOL HasDescriptorNamed(const AGloamSmartObject* _SmartObject, FName _Name) {
  TArray<UGSOComponentDescriptor*> Descriptors;
  _SmartObject->CollectDescriptors(Descriptors);
  for (const UGSOComponentDescriptor* Descriptor : Descriptors) {
    if (Descriptor && Descriptor->mNameId == _Name) return TRUE;
  }
  return FALSE;
}

// The constructed smart object among the outers, else null; only the first one found counts.
AGloamSmartObject* GetConstructedOwner(const UGSOConfigData* _Data) {
  AGloamSmartObject* SmartObject = _Data->GetOwnerSmartObject();
  return SmartObject && SmartObject->IsConstructionValid() ? SmartObject : nullptr;
}

}  // namespace

// Joins the positions with single spaces for the validation messages: 3, 7, 12 becomes "3 7 12 "
// and loses its trailing space at the end. An empty code gives an empty text.
FString FormatGSOSuccessCode(const TArray<INT>& _Code) {
  FString Text;
  for (INT Position : _Code) Text += FString::Printf(TEXT("%d "), Position);
  Text.Trim();
  return Text.TrimTrailing();
}

void UGSOConfigDataPickingLock::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (!mGPSettings) {
    AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataPickingLock: mGPSettings can't be set to None"));
    // The next check reads through mGPSettings, so it can't be reached without one.
    return;
  }
  if (!mGPSettings->mAudioSettings) AddValidationMessage(_Messages, 1, TEXT("GSOGameplaySettingsPicklock: mAudioSettings can't be set to None"));
}

void UGSOConfigDataPickingLock::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mIsUnlocked), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mHasFailed), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mFocusChanged), FALSE);
  AddGSOIntProperty(_Group, FName(NAME_mCurrentTargetIndex), 0);
  // 0 marks the attempts as not filled in; InitializeRuntime of the instance puts the setting's
  // mAttemptCount here.
  AddGSOIntProperty(_Group, FName(NAME_mRemainingAttempts), 0);
  AddGSOIntProperty(_Group, FName(NAME_mTumblerLocked), 2147483647);
  AddGSOFloatProperty(_Group, FName(NAME_mFailProgress), 0.f);
  AddGSOBoolProperty(_Group, FName(NAME_mFocusUsed), FALSE);
  AddGSOFloatProperty(_Group, FName(NAME_mTimeSpent), 0.f);
  // The seed is kept as a property instead of being made during the setup, so running
  // InitializeRuntime again on the same value draws the same targets.
  AddGSOIntProperty(_Group, FName(NAME_mRandomSeedId), MakeGSOFreshSeed());
}

void UGSOConfigDataDial::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mDialSymbolFound), FALSE);
  // -1 lies outside the 0 to 360 range of a real angle and tells the safe dial's InitializeRuntime
  // that this dial still needs a start position.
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
  // Feeds the start angles drawn in UGSOConfigDataSafeDialInstance::InitializeRuntime; the same
  // seed and the same set of unset dials give the same angles.
  AddGSOIntProperty(_Group, FName(NAME_mRandomSeedId), MakeGSOFreshSeed());
}

void UGSOConfigDataComboLockSlot::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  // A negative state means not set up; the slot instance's InitializeRuntime replaces it with
  // mSlotDefault.
  AddGSOIntProperty(_Group, FName(NAME_mComboSlotState), -1);
}

void UGSOConfigDataComboLockSlotInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  // Both ends belong to the range: with min 0 and max 9, a default of 0 or 9 passes and 10 is
  // reported. A min above the max fails for any default.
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

// ----------------------------------------------------------------------------------------------
// Picking lock.

const UGSOGameplaySettingsPicklock* UGSOConfigDataPickingLockInstance::GetGameplaySettings() const {
  // The cast gives null when the template is missing or of another class, and the callers treat
  // that like a lock without settings.
  const auto* Lock = Cast<UGSOConfigDataPickingLock>(mTemplate);
  return Lock ? Lock->mGPSettings : nullptr;
}

// Copies the setting out on success. On FALSE the output is left as the caller made it, which
// InitializeRuntime relies on: it ignores the result and goes on with a default-constructed
// setting.
UBOOL UGSOConfigDataPickingLockInstance::GetSetting(FGSOPicklockSetting& _OutSetting) const {
  const UGSOGameplaySettingsPicklock* Settings = GetGameplaySettings();
  const FGSOPicklockSetting* Setting = Settings ? Settings->GetSetting(mSettingId) : nullptr;
  if (!Setting) return FALSE;
  _OutSetting = *Setting;
  return TRUE;
}

UGloamLockPickAudioSettings* UGSOConfigDataPickingLockInstance::GetAudioSettings() const {
  const UGSOGameplaySettingsPicklock* Settings = GetGameplaySettings();
  return Settings ? Settings->mAudioSettings : nullptr;
}

// Refills the attempts and rebuilds the target lists from the chosen setting. Authored targets are
// copied first, and the seeded generator then fills the tumblers that have no angle yet.
void UGSOConfigDataPickingLockInstance::InitializeRuntime() {
  Super::InitializeRuntime();
  // An instance outside a smart object has no placement to set up.
  if (!GetOwnerSmartObject()) return;
  FGSOPicklockSetting Setting;
  GetSetting(Setting);
  FGSOPropertyHandle Handle;
  FGSOLockRandom Random(ReadIntProperty(this, FName(NAME_mRandomSeedId), Handle));
  // A negative count is taken as 0, which leaves mLastTumblerIndex at -1 and lets the drawing loop
  // below run zero times.
  const INT TumblerCount = Max(Setting.mTumblerCount, 0);
  mLastTumblerIndex = TumblerCount - 1;

  // Attempts above 0 are kept, so a repeated setup does not refill a lock that is partly used. The
  // read has to stay left of IsValid(), since it is what fills the handle.
  if (ReadIntProperty(this, FName(NAME_mRemainingAttempts), Handle) <= 0 && Handle.IsValid()) {
    SetNotifiedInt(Handle, Setting.mAttemptCount, this);
  }

  // Emptied before filling, as a second run would otherwise append to the targets of the first.
  // The argument only reserves room for the new entries.
  for (TArray<FLOAT>* List : {&mTargetAngles, &mTargetValuesA, &mTargetValuesB, &mTargetValuesC, &mTargetValuesD}) {
    List->Empty(TumblerCount);
  }
  if (!Setting.mUseRandomTargets) {
    mTargetAngles = Setting.mTargetAngles;
    mTargetValuesA = Setting.mTargetValuesA;
    mTargetValuesB = Setting.mTargetValuesB;
    mTargetValuesC = Setting.mTargetValuesC;
  }

  const UGSOGameplaySettingsPicklock* Settings = GetGameplaySettings();
  const FLOAT DrawMin = Settings ? Settings->DrawMin : 0.f;
  const FLOAT DrawMax = Settings ? Settings->DrawMax : 0.f;
  // Scales a draw onto the range: for 0.2 to 0.8, a draw of 0.5 gives 0.5 * 0.6 + 0.2 = 0.5.
  auto InRange = [&Random](const FGSOPicklockRange& _Range) { return Random.Draw() * (_Range.mMax - _Range.mMin) + _Range.mMin; };
  // Starts after the angles already present. With random targets that is 0; with 3 authored angles
  // for 5 tumblers, only indices 3 and 4 are drawn.
  for (INT Index = mTargetAngles.Num(); Index < TumblerCount; ++Index) {
    // The first tumbler has no neighbour. FLT_MAX makes the distance to it huge, so an ordinary
    // separation accepts the first draw.
    const FLOAT Previous = mTargetAngles.Num() ? mTargetAngles.Last() : FLT_MAX;
    FLOAT Angle = Random.Draw() * 360.f;
    FLOAT Farthest = Angle;
    // Counting starts at 1 because the draw above is the first, so one tumbler uses at most
    // MaxAngleDraws draws. With a separation of 30 after an angle of 100, 110 is drawn again and
    // 140 ends the loop.
    for (INT Draw = 1; Draw < MaxAngleDraws && std::fabs(Angle - Previous) < Setting.mMinAngleSeparation; ++Draw) {
      Angle = Random.Draw() * 360.f;
      if (std::fabs(Angle - Previous) > std::fabs(Farthest - Previous)) Farthest = Angle;
    }
    // The loop also ends when the draws run out, so the last angle is tested once more; if it is
    // still too close, the farthest one seen is stored instead.
    mTargetAngles.AddItem(std::fabs(Angle - Previous) < Setting.mMinAngleSeparation ? Farthest : Angle);
    // B is drawn before A, then C and D. Swapping these lines would give existing seeds other
    // targets.
    mTargetValuesB.AddItem(InRange(Setting.mRangeB));
    mTargetValuesA.AddItem(InRange(Setting.mRangeA));
    mTargetValuesC.AddItem(InRange(Setting.mRangeC));
    // The draw is mirrored, so the result lies between 1 - DrawMax and 1 - DrawMin. With 0.2 and
    // 0.6, a draw of 0.5 gives 0.4 and stores 0.6.
    mTargetValuesD.AddItem(1.f - (Random.Draw() * (DrawMax - DrawMin) + DrawMin));
  }
}

void UGSOConfigDataPickingLockInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (mSettingId.IsNone()) {
    AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataPickingLockInstance: mSettingId can't be set to None"));
    return;
  }
  FGSOPicklockSetting Setting;
  // Random targets are drawn per tumbler at setup, so there are no authored list lengths to
  // compare with the count.
  if (!GetSetting(Setting) || Setting.mUseRandomTargets) return;
  for (const TArray<FLOAT>* List : {&Setting.mTargetAngles, &Setting.mTargetValuesB, &Setting.mTargetValuesA, &Setting.mTargetValuesC}) {
    if (List->Num() != Setting.mTumblerCount) {
      AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataPickingLockInstance: Target settings count don't match requested tumbler count"));
      // One message is enough for the setting, however many of its lists have the wrong length.
      return;
    }
  }
}

void UGSOConfigDataPickingLockInstance::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (!Property || Property->GetFName() != FName(TEXT("mSettingId"))) return;
  if (const UGSOGameplaySettingsPicklock* Settings = GetGameplaySettings()) {
    for (const FGSOPicklockSetting& Setting : Settings->mSettings) OutChoices.AddItem(Setting.mId.ToString());
  }
}

// ----------------------------------------------------------------------------------------------
// Safe dial.

UGSOConfigDataSafeDial* UGSOConfigDataSafeDialInstance::GetSafeDial() const { return Cast<UGSOConfigDataSafeDial>(mTemplate); }

// Gives each dial without an angle a random start position, then attaches the dial meshes. Dials
// are visited in mMeshNameList order, and that order decides which draw each one gets.
void UGSOConfigDataSafeDialInstance::InitializeRuntime() {
  Super::InitializeRuntime();
  const UGSOConfigDataSafeDial* Safe = GetSafeDial();
  if (!Safe) return;
  FGSOPropertyHandle Handle;
  FGSOLockRandom Random(ReadIntProperty(this, FName(NAME_mRandomSeedId), Handle));
  const INT Positions = Safe->mDialPositionCount;
  for (const FName& Dial : Safe->mMeshNameList) {
    // A dial without positions has no angle to draw.
    if (Positions <= 0) break;
    // The angle is looked up under the dial's mesh name. A dial whose property is missing or not a
    // Float is skipped without using up a draw.
    if (!FindOwnerProperty(Handle, FName(NAME_mDialAngle), Dial) || Handle.Value->GetType() != GSOPROP_Float) continue;
    // An angle of 0 or more was set earlier and stays; only the -1 from
    // UGSOConfigDataDial::AddRuntimeProperties is replaced.
    if (static_cast<FGSOPropertyFloat*>(Handle.Value)->Value >= 0.f) continue;
    const INT Index = (INT)std::floor(Random.Draw() * (FLOAT)(Positions - 1));
    // Turns the index into an angle counted down from a full turn. With 10 positions, index 3
    // gives 7 * 360 / 10 = 252, and index 0 gives 360, which fmod brings back to 0. The result is
    // not negative, so a later setup keeps it.
    SetNotifiedFloat(Handle, std::fmod((FLOAT)(Positions - Index) * 360.f / (FLOAT)Positions, 360.f), this);
  }
  RefreshComponents();
}

// Attaches the dial meshes to the sockets of the safe's mesh, which is the one named by this
// data's own group. Without a skeletal mesh there, nothing is moved.
void UGSOConfigDataSafeDialInstance::RefreshComponents() {
  Super::RefreshComponents();
  AGloamSmartObject* SmartObject = GetOwnerSmartObject();
  const UGSOConfigDataSafeDial* Safe = GetSafeDial();
  if (!SmartObject || !Safe) return;
  auto* SafeMesh = Cast<USkeletalMeshComponent>(SmartObject->GetMesh(GetGroupName()));
  if (!SafeMesh) return;
  // A socket list shorter than the meshes' leaves the rest where they are.
  const INT Count = Min(Safe->mMeshNameList.Num(), Safe->mSocketNameList.Num());
  for (INT Index = 0; Index < Count; ++Index) {
    auto* DialMesh = Cast<USkeletalMeshComponent>(SmartObject->GetMesh(Safe->mMeshNameList(Index)));
    if (!DialMesh) continue;
    // Clears the dial's own offset before attaching, so that it sits exactly on the socket and not
    // shifted from it.
    DialMesh->Translation = FVector(0.f, 0.f, 0.f);
    DialMesh->Rotation = FRotator(0, 0, 0);
    SafeMesh->AttachComponentToSocket(DialMesh, Safe->mSocketNameList(Index));
  }
}

void UGSOConfigDataSafeDialInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  const UGSOConfigDataSafeDial* Safe = GetSafeDial();
  if (mSuccessCode.Num() == 0) {
    AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataSafeDialInstance: Success code is too short"));
  } else {
    // Without a safe dial template there are 0 positions, so any code entry from 0 up counts as
    // out of range.
    const INT Positions = Safe ? Safe->mDialPositionCount : 0;
    UBOOL bOutOfRange = FALSE;
    // Positions count from 0, so with 10 of them 9 passes and 10 does not. The results are
    // gathered so that the whole code is reported in one message.
    for (INT Position : mSuccessCode) bOutOfRange |= Position >= Positions;
    if (bOutOfRange) {
      AddValidationMessage(_Messages, 0,
                           FString::Printf(TEXT("GSOConfigDataSafeDialInstance: Success code (%s) is out of dial range"),
                                           *FormatGSOSuccessCode(mSuccessCode)));
    }
  }
  // The list lengths are compared only on a constructed smart object; the checks of the code above
  // need none.
  if (!Safe || !GetConstructedOwner(this)) return;
  if (Safe->mSocketNameList.Num() != mSuccessCode.Num()) {
    AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataSafeDialInstance: Socket name list doesn't have same length as success code"));
  }
  if (Safe->mMeshNameList.Num() != mSuccessCode.Num()) {
    AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataSafeDialInstance: Mesh name list doesn't have same length as success code"));
  }
}

void UGSOConfigDataSafeDial::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  AGloamSmartObject* SmartObject = GetConstructedOwner(this);
  if (!SmartObject) return;
  // The sockets are searched on the mesh of this data's own group, the same one RefreshComponents
  // attaches the dials to.
  const UPrimitiveComponent* Safe = SmartObject->GetMesh(GetGroupName());
  for (const FName& Socket : mSocketNameList) {
    if (!HasSocket(Safe, Socket)) {
      AddValidationMessage(_Messages, 0, FString::Printf(TEXT("GSOConfigDataSafeDialInstance: Socket %s not found"), *Socket.ToString()));
    }
  }
  for (const FName& Mesh : mMeshNameList) {
    // Looks for a component descriptor by name, not for a built mesh component.
    if (!HasDescriptorNamed(SmartObject, Mesh)) {
      AddValidationMessage(_Messages, 0,
                           FString::Printf(TEXT("GSOConfigDataSafeDialInstance: Mesh %s component descriptor not found"), *Mesh.ToString()));
    }
  }
}

// ----------------------------------------------------------------------------------------------
// Combination lock.

void UGSOConfigDataComboLockSlotInstance::InitializeRuntime() {
  Super::InitializeRuntime();
  FGSOPropertyHandle Handle;
  // Only a negative state takes the default, so a slot that was already turned keeps its number. A
  // missing property reads as 0 and is left alone.
  if (ReadIntProperty(this, FName(NAME_mComboSlotState), Handle) < 0 && Handle.IsValid()) SetNotifiedInt(Handle, mSlotDefault, this);
}

void UGSOConfigDataComboLockInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (mSuccessCode.Num() == 0) {
    AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataComboLockInstance: Success code is too short"));
    // With no code there is nothing to compare the slots with, and the empty code is the one
    // message to act on.
    return;
  }
  if (mSuccessCode.Num() != mSlotCount) {
    AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataComboLockInstance: Slot count doesn't match success code length"));
  }
  AGloamSmartObject* SmartObject = GetConstructedOwner(this);
  if (!SmartObject) return;
  TArray<UGSOConfigData*> Slots;
  CollectGSOConfigData(SmartObject, UGSOConfigDataComboLockSlot::StaticClass(), Slots, FALSE);
  // A placement may use fewer slots than the template offers, but not more: 3 of 4 passes, 5 of 4
  // is reported.
  if (mSlotCount > Slots.Num()) {
    AddValidationMessage(_Messages, 0,
                         FString::Printf(TEXT("GSOConfigDataComboLockInstance: Instance slot count (%d) is larger than template slot count (%d)"),
                                         mSlotCount, Slots.Num()));
  }
  const auto* Lock = Cast<UGSOConfigDataComboLock>(mTemplate);
  UBOOL bOutOfRange = FALSE;
  for (INT Index = 0; Index < mSuccessCode.Num(); ++Index) {
    // The template is expected to name a group per position; a shorter list names None.
    const FName Group = Lock && Lock->mSlotGroupList.IsValidIndex(Index) ? Lock->mSlotGroupList(Index) : FName();
    const UGSOConfigData* Found = nullptr;
    for (const UGSOConfigData* Slot : Slots) {
      if (Slot->GetGroupName() == Group) {
        Found = Slot;
        break;
      }
    }
    if (!Found) {
      AddValidationMessage(_Messages, 1,
                           FString::Printf(TEXT("GSOConfigDataComboLockInstance: Missing GSOConfigDataComboLockSlot for group %s"), *Group.ToString()));
      // A missing slot also marks the code as out of range, so the message after the loop follows
      // the one about the group.
      bOutOfRange = TRUE;
      continue;
    }
    // Slot data without a per-placement instance carries no range.
    const auto* Range = Cast<UGSOConfigDataComboLockSlotInstance>(Found);
    // The null test stands first because the comparisons read through Range. Both limits are
    // allowed values, as in the slot's own Validate.
    bOutOfRange |= !Range || mSuccessCode(Index) < Range->mSlotMin || mSuccessCode(Index) > Range->mSlotMax;
  }
  if (bOutOfRange) {
    AddValidationMessage(_Messages, 0,
                         FString::Printf(TEXT("GSOConfigDataComboLockInstance: Success code (%s) is out of slot range"), *FormatGSOSuccessCode(mSuccessCode)));
  }
}
