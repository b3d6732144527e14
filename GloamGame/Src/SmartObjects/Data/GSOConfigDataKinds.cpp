/*
 * Registers the config data kinds of smart objects with the property system and supplies their
 * behaviour. Validate runs the parent's checks and then its own, reporting through the message
 * array rather than stopping. InitializeRuntime connects an instance to an outside object, such as
 * a volume or a streaming level. AddRuntimeProperties fills a property list, keyed by name, with
 * the starting values of state that changes in play, so the authored config itself stays
 * untouched. The verozada instance also holds a request on a level, so its initialize, reference
 * and destroy steps must be changed together.
 */
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataGlobal.h"

#include "Data/GSOPropertyValue.h"
#include "GSOGameplaySettings.h"
#include "GloamRestrictedClassObjectList.h"
#include "GSOPrefabActor.h"
#include "GloamBarkManager.h"
#include "GloamElementInteractionVolume.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamLevelStreaming.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnCurve.h"
#include "UnStreaming.h"
#include "UnVolume.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGSOConfigDataWait) {}
IMPLEMENT_STRUCT(FGSOWaitData, GloamGame) {
  PROPERTY(mWaitName);
  PROPERTY(mWaitValue);
}
IMPLEMENT_CLASS(UGSOConfigDataWaitInstance) { PROPERTY(mWaitDataList, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataHitArea) {}
// References to things placed in a level, such as volumes, the portal and the mini map actor, sit
// on the Instance classes. An instance reaches the data shared by its kind through mTemplate, as
// GetAudioSettings does further down.
IMPLEMENT_CLASS(UGSOConfigDataHitAreaInstance) { PROPERTY(mHitAreaVolume, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataElementInteractionArea) {}
IMPLEMENT_CLASS(UGSOConfigDataElementInteractionAreaInstance) { PROPERTY(mElementInteractionVolume, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataSoundOcclusion) {}
IMPLEMENT_CLASS(UGSOConfigDataSoundOcclusionInstance) { PROPERTY(mPortal, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataDynamicAvoidanceVolume) {}
IMPLEMENT_CLASS(UGSOConfigDataDynamicAvoidanceVolumeInstance) { PROPERTY(mObstacleVolume, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataMiniMap) {}
IMPLEMENT_CLASS(UGSOConfigDataMiniMapInstance) { PROPERTY(mMiniMapActor, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataLight) {
  PROPERTY(mLightSourceType, CPF_Edit);
  PROPERTY(mRadiusScale, CPF_Edit);
  PROPERTY(mLightOnTransition, CPF_Edit);
  PROPERTY(mLightOffTransition, CPF_Edit);
  PROPERTY(mAmbientWeight, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataOpenable) {}
IMPLEMENT_CLASS(UGSOConfigDataBlockable) {}
IMPLEMENT_CLASS(UGSOConfigDataBreakable) {
  PROPERTY(mBreakImpulseMode, CPF_Edit);
  PROPERTY(mBreakImpulseLevel, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataHandwheel) {
  PROPERTY(mMaxTurnRate, CPF_Edit);
  PROPERTY(mTurnRateThreshold, CPF_Edit);
  PROPERTY(mMinStickDeflection, CPF_Edit);
  PROPERTY(mShakeThreshold, CPF_Edit);
  PROPERTY(mNoiseThreshold, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataHandwheelInstance) {
  PROPERTY(mTurnTarget, CPF_Edit);
  PROPERTY_INT(mHandwheelFlags, CPF_Edit);
  PROPERTY(mFullBlendTime, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataPersistentPickup) {}
IMPLEMENT_CLASS(UGSOConfigDataMine) {}
IMPLEMENT_CLASS(UGSOConfigDataInterestingTarget) {
  PROPERTY(mFirstDelayMin, CPF_Edit);
  PROPERTY(mFirstDelayMax, CPF_Edit);
  PROPERTY(mRepeatDelayMin, CPF_Edit);
  PROPERTY(mRepeatDelayMax, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataMaterialOption) {}
IMPLEMENT_CLASS(UGSOConfigDataMaterialOptionInstance) { PROPERTY(mMaterialId, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataFrameSearch) {
  PROPERTY(mGPSettings, CPF_Edit);
  PROPERTY_INT(mFrameSearchFlags, CPF_Edit);
  PROPERTY(mCornerMargin, CPF_Edit);
  PROPERTY(mMaxWidth, CPF_Edit);
  PROPERTY(mMaxHeight, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataFrameSearchInstance) {
  PROPERTY(mSettingId, CPF_Edit);
  // The shared class registers a field of the same name. They are two separate values, so a change
  // to one does not reach the other.
  PROPERTY_INT(mFrameSearchFlags, CPF_Edit);
  PROPERTY(mTargetMode, CPF_Edit);
  PROPERTY(mSlotCount, CPF_Edit);
  PROPERTY(mFixedSlot, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataSetupAlternateGameplay) {}
IMPLEMENT_CLASS(UGSOConfigDataSetupVoyeurism) {}
IMPLEMENT_CLASS(UGSOConfigDataSetupAlternateGameplayInstance) {
  PROPERTY(mPrefab, CPF_Edit);
  PROPERTY(mPostProcess, CPF_Edit);
  PROPERTY(mPostProcessPriority, CPF_Edit);
  // Transient keeps the spawned actor and the handle below out of saved packages: they describe
  // one running session, while the three fields above are authored.
  PROPERTY(mSpawnedPrefabActor, CPF_Transient);
  PROPERTY(mPostProcessHandle, CPF_Transient);
}
IMPLEMENT_CLASS(UGSOConfigDataSetupVoyeurismInstance) { PROPERTY(mCameraOffset, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataPickPocket) { PROPERTY(mGPSettings, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataPickPocketInstance) {}
IMPLEMENT_CLASS(UGSOConfigDataSingleLootPickpocket) {
  PROPERTY(mDuration, CPF_Edit);
  PROPERTY(mPostProcessTemplate, CPF_Edit);
  PROPERTY(mAudioSettings, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataFillIn) { PROPERTY(mFillInsTable, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataAIValue) {
  PROPERTY(mValue, CPF_Edit);
  PROPERTY(mFactor, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataPlayVerozada) {
  PROPERTY(mVerozadaName, CPF_Edit);
  PROPERTY(mVerozadaKey, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataPlayVerozadaInstance) {
  PROPERTY(mKismetEventName, CPF_Edit);
  PROPERTY(mVerozadaLevelName, CPF_Edit);
  PROPERTY(mLevelStreamingClassName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataMedallion) { PROPERTY(mRotationCurve, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataMedallionInsertInstance) {
  PROPERTY(mSolutionPositions, CPF_Edit);
  PROPERTY(mInitialPositions, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataObjectiveState) {}
IMPLEMENT_CLASS(UGSOConfigDataObjectiveStateInstance) {
  PROPERTY(mSectionGuid, CPF_Edit);
  PROPERTY(mUniqueID, CPF_Edit);
  PROPERTY(mState, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataInventoryItem) {}
IMPLEMENT_CLASS(UGSOConfigDataInventoryItemInstance) { PROPERTY(mItem, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataRope) {
  PROPERTY(mRopeSpawnSocketName, CPF_Edit);
  PROPERTY(mRopeGuidanceMaterial, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataRopeInstance) {
  PROPERTY(mRopeArchetype, CPF_Edit);
  PROPERTY(mAnchor, CPF_Edit);
  PROPERTY(mRopeLength, CPF_Edit);
  PROPERTY(mPitchLimits, CPF_Edit);
  PROPERTY(mYawLimits, CPF_Edit);
}
IMPLEMENT_STRUCT(FGSOPostProcessEntry, GloamGame) {
  PROPERTY(mIdentifier);
  PROPERTY(mPostProcess);
  PROPERTY(mEffectSettings);
  PROPERTY(mEffectPriority);
  PROPERTY(mEffectHoldTime);
  PROPERTY(mEffectBlendOutTime);
}
IMPLEMENT_CLASS(UGSOConfigDataPostProcess) { PROPERTY(mPostProcessList, CPF_Edit); }
IMPLEMENT_STRUCT(FGSOBarkData, GloamGame) {
  PROPERTY(mBarkName);
  PROPERTY(mTiming);
  PROPERTY(mDescription);
}
IMPLEMENT_CLASS(UGSOConfigDataNPCBark) { PROPERTY(BarkDataList, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataHeroBark) { PROPERTY(mBarkVoiceDefinition, CPF_Edit); }
// The bark list is on the instance here but on the shared class for NPCs, so the timing check in
// the NPC Validate does not cover this one.
IMPLEMENT_CLASS(UGSOConfigDataHeroBarkInstance) { PROPERTY(BarkDataList, CPF_Edit); }
IMPLEMENT_STRUCT(FGSOLookAtEntry, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mSocketName);
  PROPERTY(mSettings);
}
IMPLEMENT_CLASS(UGSOConfigDataLookAt) { PROPERTY(mEntries, CPF_Edit); }
IMPLEMENT_STRUCT(FGSOFOVEntry, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mFOV);
}
IMPLEMENT_CLASS(UGSOConfigDataFOV) { PROPERTY(mEntries, CPF_Edit); }

namespace {

// Linear search in which the first match wins: with entries A, B, A, a search for A returns index
// 0 and the last entry is unreachable by name. None is not refused, so it finds the first unnamed
// entry if there is one. The result points into the array's own storage and goes stale once the
// array is resized. TEntry must have an mName that compares with FName.
template <class TEntry> const TEntry* FindNamedEntry(const TArray<TEntry>& _Entries, FName _Name) {
  for (const TEntry& Entry : _Entries) {
    if (Entry.mName == _Name) return &Entry;
  }
  return nullptr;
}

}  // namespace

// Null covers both an empty list and an unknown name, so callers have to test the result before
// using it.
const FGSOLookAtEntry* UGSOConfigDataLookAt::FindEntry(FName _Name) const { return FindNamedEntry(mEntries, _Name); }
const FGSOFOVEntry* UGSOConfigDataFOV::FindEntry(FName _Name) const { return FindNamedEntry(mEntries, _Name); }
IMPLEMENT_STRUCT(FGSOGuidanceOverrideEntry, GloamGame) {
  PROPERTY(mName, CPF_Edit);
  PROPERTY(mGuidance0, CPF_Edit);
  PROPERTY(mGuidance1, CPF_Edit);
  PROPERTY(mGuidance2, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataGuidanceOverride) { PROPERTY(mEntries, CPF_Edit); }
const FGSOGuidanceOverrideEntry* UGSOConfigDataGuidanceOverride::FindEntry(FName _Name) const { return FindNamedEntry(mEntries, _Name); }
IMPLEMENT_CLASS(UGSOConfigDataGameFlow) {}
IMPLEMENT_STRUCT(FGSOQuestRecord, GloamGame) {
  PROPERTY(mTextId);
  PROPERTY(mTextKey);
}
IMPLEMENT_CLASS(UGSOConfigDataGameFlowInstance) {
  PROPERTY(mQuestId, CPF_Edit);
  PROPERTY(mQuests, CPF_Edit);
  PROPERTY_INT(mGameFlowFlags, CPF_Edit);
}

// ----------------------------------------------------------------------------------------------
// Property helpers.

void AddGSOBoolProperty(FGSOPropertyList& _Group, FName _Name, UBOOL _bValue) {
  // UBOOL is a full integer, so it is reduced to 0 or 1 before narrowing. A bare cast would keep
  // the low byte alone: a flag test yielding 0x100 is true, yet would be stored as 0.
  _Group.AddValue(new FGSOPropertyBool(_Name, (BYTE)(_bValue ? 1 : 0)));
}
// Like its siblings, this helper keeps no pointer to what it allocates; after the call the
// property can be reached through the list alone.
void AddGSOByteProperty(FGSOPropertyList& _Group, FName _Name, BYTE _Value) { _Group.AddValue(new FGSOPropertyByte(_Name, _Value)); }
void AddGSOIntProperty(FGSOPropertyList& _Group, FName _Name, INT _Value) { _Group.AddValue(new FGSOPropertyInt(_Name, _Value)); }
void AddGSOFloatProperty(FGSOPropertyList& _Group, FName _Name, FLOAT _Value) {
  _Group.AddValue(new FGSOPropertyFloat(_Name, _Value));
}
void AddGSONameProperty(FGSOPropertyList& _Group, FName _Name, FName _Value) { _Group.AddValue(new FGSOPropertyName(_Name, _Value)); }
// The class travels beside the value because a null value cannot tell its own type. The rope actor
// below starts that way, as null declared to be an AActor.
void AddGSOObjectProperty(FGSOPropertyList& _Group, FName _Name, UObject* _Value, UClass* _Class) {
  _Group.AddValue(new FGSOPropertyObject(_Name, _Value, _Class));
}

// Keeps the low 32 bits of the cycle counter, the part that changes fastest. The sign bit is not
// masked, so seeds can be negative: a count of 0x180000001 becomes 0x80000001, which is
// -2147483647. Values differ from run to run and cannot be reproduced.
INT MakeGSOFreshSeed() { return (INT)(DWORD)appCycles64(); }

// A missing owner, smart object or actor counts as a match, because there is nothing to disagree
// with; a caller that needs the actor must test for null itself. Platforms have to be equal, with
// no notion of one value covering another.
UBOOL GSOContentPlatformsMatch(const UGSOConfigData* _Owner, const AActor* _Actor) {
  const AGloamSmartObject* SmartObject = _Owner ? _Owner->GetOwnerSmartObject() : nullptr;
  return !SmartObject || !_Actor || SmartObject->ContentPlatform == _Actor->ContentPlatform;
}

namespace {

// The two rules of the instances that name a volume: it is set, and its platforms agree.
void ValidateVolume(const UGSOConfigDataInstance* _Instance, const AActor* _Volume, const TCHAR* _Missing,
                    const TCHAR* _Platform, TArray<FGSOValidationMessage>& _Messages) {
  // Null has to be tested first, since the platform comparison would accept it as a match. The
  // else keeps the result to one message at most per volume.
  if (!_Volume) {
    AddValidationMessage(_Messages, 0, _Missing);
  } else if (!GSOContentPlatformsMatch(_Instance, _Volume)) {
    AddValidationMessage(_Messages, 0, _Platform);
  }
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Validation and placements.

void UGSOConfigDataWaitInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  // An empty list is reported once, without an index, since there is no entry to point at.
  if (mWaitDataList.Num() == 0) {
    AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataWaitInstance: mWaitDataList can't contain 0 items"));
    return;
  }
  for (INT Index = 0; Index < mWaitDataList.Num(); ++Index) {
    if (mWaitDataList(Index).mWaitName.IsNone()) {
      AddValidationMessage(_Messages, 1, FString::Printf(TEXT("GSOConfigDataWaitInstance: invalid wait name found at index %d"), Index));
    }
    // Written as a negated comparison so that NaN is caught too: NaN > 0 is false, hence reported,
    // whereas a test for <= 0 would let it through. A value of 0 is reported and 0.5 passes. This
    // is independent of the name test, so one entry can give two messages.
    if (!(mWaitDataList(Index).mWaitValue > 0.f)) {
      AddValidationMessage(
          _Messages, 1,
          FString::Printf(TEXT("GSOConfigDataWaitInstance: invalid mWaitValue found at index %d it must be > 0"), Index));
    }
  }
}

void UGSOConfigDataHitAreaInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  ValidateVolume(this, mHitAreaVolume, TEXT("GSOConfigDataHitArea: mHitAreaVolume can't be set to None"),
                 TEXT("GSOConfigDataHitAreaInstance: mHitAreaVolume do not have the same value for ContentPlatform"), _Messages);
}

UBOOL UGSOConfigDataHitAreaInstance::ReferencesOnlyStaticActors() { return IsAbsentOrStatic(mHitAreaVolume); }

void UGSOConfigDataElementInteractionAreaInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  ValidateVolume(this, mElementInteractionVolume,
                 TEXT("GSOConfigDataElementInteractionArea: mElementInteractionVolume can't be set to None"),
                 TEXT("GSOConfigDataElementInteractionAreaInstance: mElementInteractionVolume do not have the same value "
                      "for ContentPlatform"),
                 _Messages);
}

UBOOL UGSOConfigDataElementInteractionAreaInstance::ReferencesOnlyStaticActors() {
  return IsAbsentOrStatic(mElementInteractionVolume);
}

void UGSOConfigDataElementInteractionAreaInstance::InitializeRuntime() {
  Super::InitializeRuntime();
  // Cast yields null for an unset volume as well as for one of another class, and in both cases
  // there is nothing to hook up.
  auto* Volume = Cast<AGloamElementInteractionVolume>(mElementInteractionVolume);
  if (!Volume) return;
  AGloamSmartObject* Owner = nullptr;
  // Climbs the outer chain until the nearest smart object is found, because the instance may be
  // nested in other objects. With the instance inside a holder inside a smart object, the first
  // pass casts the holder and gets null, the second finds the owner, and the loop ends.
  for (UObject* Outer = GetOuter(); Outer && !Owner; Outer = Outer->GetOuter()) Owner = Cast<AGloamSmartObject>(Outer);
  // Built on the first call and reused, which saves later instances the name table lookup.
  static const FName NAME_OnElementChange(TEXT("OnElementChange"));
  Volume->SetOnElementChange(Owner, NAME_OnElementChange);
}

UBOOL UGSOConfigDataSoundOcclusionInstance::ReferencesOnlyStaticActors() { return IsAbsentOrStatic(mPortal); }

void UGSOConfigDataDynamicAvoidanceVolumeInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  ValidateVolume(this, mObstacleVolume, TEXT("GSOConfigDataDynamicAvoidanceVolumeInstance: mObstacleVolume can't be set to None"),
                 TEXT("GSOConfigDataDynamicAvoidanceVolumeInstance: mObstacleVolume do not have the same value for "
                      "ContentPlatform"),
                 _Messages);
}

UBOOL UGSOConfigDataDynamicAvoidanceVolumeInstance::ReferencesOnlyStaticActors() { return IsAbsentOrStatic(mObstacleVolume); }

UBOOL UGSOConfigDataMiniMapInstance::ReferencesOnlyStaticActors() { return IsAbsentOrStatic(mMiniMapActor); }

void UGSOConfigDataFrameSearchInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (mSettingId.IsNone()) AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataFrameSearchInstance: mSettingId can't be set to None"));
}

void UGSOConfigDataSetupAlternateGameplayInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  // Either one is enough: a prefab without a post process passes, and so does the reverse.
  if (!mPrefab && !mPostProcess) {
    AddValidationMessage(_Messages, 0,
                         TEXT("UGSOConfigDataSetupAlternateGameplayInstance: mPrefab and mPostProcess can't be set both to None"));
  }
}

void UGSOConfigDataFillIn::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  // Any group other than AI is reported, an unset one included. FName comparison ignores case, so
  // "ai" passes.
  if (mGroupName != FName(TEXT("AI"))) AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataFillIn: AI Group Name not set"));
  if (!mFillInsTable) AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataFillIn: Missing FillIns Table"));
}

void UGSOConfigDataObjectiveStateInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  // The two ids are needed together, so one empty string is enough for the message, and two empty
  // strings still give just one.
  if (mSectionGuid.IsEmpty() || mUniqueID.IsEmpty()) {
    AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataObjectiveStateInstance: mSectionGuid and mUniqueID must be properly setted."));
  }
  // Tested apart from the ids, so a single instance can produce both messages. The value 4 is the
  // one state refused here.
  if (mState == 4) AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataObjectiveStateInstance: mState must be properly setted."));
}

void UGSOConfigDataInventoryItemInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (!mItem) AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataInventoryItemInstance: mItem is invalid."));
}

void UGSOConfigDataRope::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (mRopeSpawnSocketName.IsNone()) AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataRope: Rope spawn socket name not set"));
  // The null test must stay on the left, as it guards the GetFName call. A material whose name is
  // None is treated like a missing one.
  if (!mRopeGuidanceMaterial || mRopeGuidanceMaterial->GetFName().IsNone()) {
    AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataRope: Rope guidance material is invalid"));
  }
}

void UGSOConfigDataPostProcess::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  // No early return is needed: with zero entries the loop below does not run, so the empty list
  // gives exactly this message.
  if (mPostProcessList.Num() == 0) {
    AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataPostProcess: Must have at least 1 valid post process specified"));
  }
  for (INT Index = 0; Index < mPostProcessList.Num(); ++Index) {
    if (mPostProcessList(Index).mIdentifier.IsNone()) {
      AddValidationMessage(_Messages, 1, FString::Printf(TEXT("GSOConfigDataPostProcess: Identifier for index %d, is invalid!"), Index));
    }
  }
}

void UGSOConfigDataNPCBark::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  for (INT Index = 0; Index < BarkDataList.Num(); ++Index) {
    // Timing 0 is the accepted value and anything else is reported with its index: timings 0, 0, 1
    // give one message, for [2]. An empty list passes, unlike the empty wait list.
    if (BarkDataList(Index).mTiming != 0) continue;
    AddValidationMessage(_Messages, 1,
                         FString::Printf(TEXT("GSOConfigDataNPCBark: BarkDataList index [%i] has selected AudioCue timing but "
                                              "it is not supported for the moment."),
                                         Index));
  }
}

void UGSOConfigDataHeroBark::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (!mBarkVoiceDefinition) AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataHeroBark: No valid Bark Voice Definition specified."));
}

void UGSOConfigDataGameFlowInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (mQuestId.IsNone()) AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataGameFlowInstance: mQuestId can't be set to None"));
}

// ----------------------------------------------------------------------------------------------
// Verozadas.

void UGSOConfigDataPlayVerozadaInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  // The three tests do not depend on one another, so an instance left blank yields three messages
  // at once.
  if (mKismetEventName.IsNone()) AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataPlayVerozada: mKismetEventName can't be empty."));
  if (mVerozadaLevelName.IsEmpty()) {
    AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataPlayVerozada: You must specify a verozada level name."));
  }
  if (mLevelStreamingClassName.IsEmpty()) {
    AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataPlayVerozada: You must select a valid Level Streaming Class."));
  }
}

// Looks the level up by name on each call and adds no request, so a caller that needs it loaded
// must do so itself. Null means no world, no level name, no streaming level of that name, or one
// of a different class.
UGloamLevelStreamingOnDemand* UGSOConfigDataPlayVerozadaInstance::FindVerozadaLevel() const {
  if (!GWorld || mVerozadaLevelName.IsEmpty()) return nullptr;
  // Levels streamed by another class are dropped by the cast, since the request calls used below
  // are made on UGloamLevelStreamingOnDemand.
  return Cast<UGloamLevelStreamingOnDemand>(ULevelStreaming::FindStreamingLevel(GWorld, FName(*mVerozadaLevelName)));
}

void UGSOConfigDataPlayVerozadaInstance::InitializeRuntime() {
  Super::InitializeRuntime();
  // One request per instance, whatever calls it again.
  if (mRequestedLevel) return;
  // The stored pointer doubles as the mark that a request is outstanding. A failed lookup leaves
  // it null, so a later call tries again instead of being turned away.
  mRequestedLevel = FindVerozadaLevel();
  // Paired with RemoveRequest in BeginDestroy. The release goes through this stored pointer, not a
  // second lookup, because the world or the level name may have changed by then and the request
  // would be taken from the wrong level or from none.
  if (mRequestedLevel) mRequestedLevel->AddRequest();
}

void UGSOConfigDataPlayVerozadaInstance::BeginDestroy() {
  Super::BeginDestroy();
  // The level stays loaded only while somebody wants it: a request goes with its requester,
  // whether the owner is static or not.
  if (mRequestedLevel && !IsTemplate() && !mRequestedLevel->HasAnyFlags(RF_Unreachable | RF_BeginDestroyed)) {
    // Reached when the level outlives this instance. If one garbage collection takes both, their
    // order of destruction is not fixed, so a level already flagged unreachable or being destroyed
    // is left alone. Templates are skipped as well.
    mRequestedLevel->RemoveRequest();
  }
  // Cleared even when the release was skipped, so that nothing later can release twice or follow a
  // pointer to a destroyed level.
  mRequestedLevel = nullptr;
}

// mRequestedLevel is not among the properties registered for this class, so the garbage collector
// has to be told of it here. Without this the level could be collected while the pointer is still
// set, and BeginDestroy would then read its flags from freed memory.
void UGSOConfigDataPlayVerozadaInstance::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  if (mRequestedLevel) ObjectArray.AddItem(mRequestedLevel);
}

// ----------------------------------------------------------------------------------------------
// Runtime properties.

void UGSOConfigDataLight::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mIsLit), TRUE);
  AddGSOBoolProperty(_Group, FName(NAME_mIsFueled), TRUE);
  AddGSOBoolProperty(_Group, FName(NAME_mIsSecured), TRUE);
  // The one authored value in this list. It is copied as a byte, so changing the runtime property
  // leaves the config as it was.
  AddGSOByteProperty(_Group, FName(NAME_mLightSourceType), mLightSourceType);
  AddGSOBoolProperty(_Group, FName(NAME_mIsPickedUp), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mIsContained), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mWasExtinguishedOnce), FALSE);
}

void UGSOConfigDataOpenable::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  // The flags describe an object closed and at rest: not opened, and moving in neither direction.
  // The three need to stay consistent if a start value is changed.
  AddGSOBoolProperty(_Group, FName(NAME_mIsOpened), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mIsClosing), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mIsOpening), FALSE);
  // Lights and breakables add this same name, also starting at TRUE. Changing the start for one
  // kind would make code that reads the property by name behave differently there.
  AddGSOBoolProperty(_Group, FName(NAME_mIsSecured), TRUE);
  AddGSOBoolProperty(_Group, FName(NAME_mWasAccessed), FALSE);
}

void UGSOConfigDataBlockable::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mIsBlocked), FALSE);
}

void UGSOConfigDataBreakable::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mIsBroken), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mIsSecured), TRUE);
}

void UGSOConfigDataHandwheel::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOFloatProperty(_Group, FName(NAME_mObjectTurnPosition), 0.f);
  AddGSOFloatProperty(_Group, FName(NAME_mInteractantTurnPosition), 0.f);
  AddGSOFloatProperty(_Group, FName(NAME_mCompletionAmount), 0.f);
  AddGSOFloatProperty(_Group, FName(NAME_mTurnCounter), 0.f);
  // The wheel starts disabled with its positions, completion and counter at zero, so other code
  // has to set this before it counts as enabled.
  AddGSOBoolProperty(_Group, FName(NAME_mIsEnabled), FALSE);
}

void UGSOConfigDataFrameSearch::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mIsTriggered), FALSE);
  // The start state is not all zeros: the edge id is 4 here and both body extension ratios are
  // 0.5. A reset that simply clears the numbers would not bring back this state.
  AddGSOIntProperty(_Group, FName(NAME_mEdgeId), 4);
  AddGSOFloatProperty(_Group, FName(NAME_mRatioToActivate), 0.f);
  AddGSOFloatProperty(_Group, FName(NAME_mSearchRatio), 0.f);
  AddGSOFloatProperty(_Group, FName(NAME_mBodyExtensionRatioX), 0.5f);
  AddGSOFloatProperty(_Group, FName(NAME_mBodyExtensionRatioY), 0.5f);
  AddGSOFloatProperty(_Group, FName(NAME_mCurrentSpeedX), 0.f);
  AddGSOFloatProperty(_Group, FName(NAME_mCurrentSpeedY), 0.f);
  AddGSOIntProperty(_Group, FName(NAME_mCurrentTargetIndex), 0);
  // Drawn when the list is filled, so two fills normally get different seeds. Keeping the seed in
  // the list, and not just its results, lets a reader repeat the same random sequence.
  AddGSOIntProperty(_Group, FName(NAME_mRandomSeedId), MakeGSOFreshSeed());
}

void UGSOConfigDataSingleLootPickpocket::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOFloatProperty(_Group, FName(NAME_mPickpocketProgress), 0.f);
  AddGSOBoolProperty(_Group, FName(NAME_mPickpocketSucceed), FALSE);
}

void UGSOConfigDataMedallion::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mMedallionSymbol1Found), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mMedallionSymbol2Found), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mMedallionSymbol3Found), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mMedallionSymbol4Found), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mMedallionSucceeded), FALSE);
  // Requested and active ring start at the same value, which agrees with the FALSE for a ring
  // change in progress. Altering just one of them would start the pair out of step.
  AddGSOIntProperty(_Group, FName(NAME_mMedallionRequestedRing), 5);
  AddGSOIntProperty(_Group, FName(NAME_mMedallionActiveRing), 5);
  AddGSOBoolProperty(_Group, FName(NAME_mMedallionRingChangeInProgress), FALSE);
  AddGSOFloatProperty(_Group, FName(NAME_mMedallionRing1Angle), 0.f);
  AddGSOFloatProperty(_Group, FName(NAME_mMedallionRing2Angle), 0.f);
  AddGSOFloatProperty(_Group, FName(NAME_mMedallionRing3Angle), 0.f);
  AddGSOFloatProperty(_Group, FName(NAME_mMedallionRing4Angle), 0.f);
  AddGSOBoolProperty(_Group, FName(NAME_mMedallionRotateInProgress), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mMedallionRingRotateDir), FALSE);
  // The angles above are plain zeros: the authored mInitialPositions belong to the medallion
  // insert instance and are not read here, and this flag starts FALSE to match.
  AddGSOBoolProperty(_Group, FName(NAME_mMedallionFirstSetupDone), FALSE);
}

void UGSOConfigDataRope::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mRopeIsSpawned), FALSE);
  // Null agrees with mRopeIsSpawned being FALSE. The two describe the same fact, so code that sets
  // one has to set the other.
  AddGSOObjectProperty(_Group, FName(NAME_mRopeActor), nullptr, AActor::StaticClass());
}

void UGSOConfigDataPostProcess::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  // A single handle is added however many entries mPostProcessList has, so the list can track one
  // running effect at a time.
  AddGSOIntProperty(_Group, FName(NAME_mPostProcessHandle), 0);
}

void UGSOConfigDataGameFlow::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  // 255 is the top of the BYTE range, so the start value cannot be mistaken for index 0, which a
  // zero start would allow.
  AddGSOByteProperty(_Group, FName(NAME_mChoiceIndex), 255);
  AddGSOBoolProperty(_Group, FName(NAME_mFirstVisit), TRUE);
}

// The audio settings are held by the shared gameplay settings, two steps away from the instance:
// mTemplate, then mGPSettings. Null comes back if the template is absent or of another kind, if it
// has no gameplay settings, or if those have no audio settings, so callers must test for it.
UGloamPickPocketAudioSettings* UGSOConfigDataPickPocketInstance::GetAudioSettings() const {
  const auto* PickPocket = Cast<UGSOConfigDataPickPocket>(mTemplate);
  return PickPocket && PickPocket->mGPSettings ? PickPocket->mGPSettings->mAudioSettings : nullptr;
}

// Type and method are put to one action at a time, so a type found on one action cannot combine
// with a method found on another. The search ends at the first action that accepts the pair. No
// global data or an empty action list gives FALSE.
UBOOL HasGSOInteraction(const UGSOConfigDataGlobal* _Global, BYTE _InteractantType, BYTE _Method) {
  if (!_Global) return FALSE;
  for (const UGSOConfigSubDataAction* Action : _Global->mActionList) {
    // Slots in the action list may be null, so the pointer is tested before the call and an empty
    // slot is passed over without ending the search.
    if (Action && Action->HasInteraction(_InteractantType, _Method)) return TRUE;
  }
  return FALSE;
}
