/*
 * Registers the configuration data of interactive givers and stations with the engine's property
 * system, checks it and seeds the state it needs at run time. The templates add named values to a
 * property group, while the instances hold per-placement settings and report bad ones through
 * Validate. Overrides call their parent first, so the shared values and checks precede the
 * specific ones. Each concrete instance finds its template by casting mTemplate in GetAsset.
 * RevisitIndices runs parallel to whatever list an instance offers, so a change to that list's
 * length has to be matched there.
 */
#include "Data/GSOConfigDataGivers.h"

#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyValue.h"
#include "GloamBarkManager.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamNames.h"
#include "GloamObjective.h"
#include "GloamSmartObjectInterface.h"
#include "UnObjPackage.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGSOConfigDataGiverBase) {
  PROPERTY(mInteractionDelay, CPF_Edit);
  PROPERTY(mIdleBreakerDelayMin, CPF_Edit);
  PROPERTY(mIdleBreakerDelayMax, CPF_Edit);
  PROPERTY(RecentVisitWindow, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataObjectiveGiverBase) {}
IMPLEMENT_CLASS(UGSOConfigDataJobGiver) {}
IMPLEMENT_CLASS(UGSOConfigDataSideQuestGiver) {}
IMPLEMENT_CLASS(UGSOConfigDataHollowdames) {}
IMPLEMENT_CLASS(UGSOConfigDataStation) {}

IMPLEMENT_STRUCT(FGiverLine, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mAnimation);
  PROPERTY(mAudioDescriptorId);
}

IMPLEMENT_STRUCT(FGloamGiverObjective, GloamGame) {
  PROPERTY(mObjective);
  PROPERTY(mUnlockIndex);
}

IMPLEMENT_STRUCT(FGloamFocusPointOffer, GloamGame) {
  PROPERTY(mPrice);
  PROPERTY(mUnlockIndex);
}

IMPLEMENT_CLASS(UGSOConfigDataGiverBaseInstance) {
  PROPERTY(mFlags);
  PROPERTY(mLookAtDistance, CPF_Edit);
  PROPERTY(mBarkVoiceName, CPF_Edit);
  PROPERTY(mIdleTimeMin);
  PROPERTY(mIdleTimeMax);
  PROPERTY(mGreet);
  PROPERTY(mTalk);
  PROPERTY(mAccept);
  PROPERTY(mGoodbyeGiven);
  PROPERTY(mGoodbyeNothingGiven);
  PROPERTY(mNoJobNothingLeft);
  PROPERTY(mNoJobAllDone);
  PROPERTY(mBarkVoiceDefinition, CPF_Edit);
  PROPERTY_BOOL(mbDialogsSupported, CPF_Edit);
  PROPERTY(mCharacterName, CPF_Edit);
  PROPERTY_BOOL(bRestrictTalkAnimation, CPF_Edit);
  PROPERTY(TalkAnimationLineKey, CPF_Edit);
  PROPERTY(RevisitIndices, CPF_Edit);
  PROPERTY(mInteractionRadius, CPF_Edit);
  // Both squared distances are transient because InitializeRuntime derives them from the editable
  // distances.
  PROPERTY(mInteractionRadiusSquared, CPF_Transient);
  PROPERTY(mLookAtDistanceSquared, CPF_Transient);
}

IMPLEMENT_CLASS(UGSOConfigDataObjectiveGiverBaseInstance) {
  PROPERTY(mObjectives);
  PROPERTY(mObjectiveData, CPF_Edit);
  PROPERTY(mHoldTime);
  PROPERTY(mOfferTalk);
  PROPERTY(mReminderTalk);
  PROPERTY(mTurnInTalk);
}

IMPLEMENT_CLASS(UGSOConfigDataJobGiverInstance) {}
IMPLEMENT_CLASS(UGSOConfigDataSideQuestGiverInstance) { PROPERTY(mSideQuestData, CPF_Edit); }
IMPLEMENT_STRUCT(FGSOStationItem, GloamGame) {
  PROPERTY(mItem);
  PROPERTY(mIndex);
}
IMPLEMENT_STRUCT(FGSOStationItemList, GloamGame) { PROPERTY(mItems); }
IMPLEMENT_CLASS(UGSOConfigDataStationInstance) {
  // Not editable: PostLoad moves its content into mItemList, the list that Validate checks.
  PROPERTY(mLegacyItemList);
  PROPERTY(mItemList, CPF_Edit);
  PROPERTY_BOOL(mbUseExtraInventory);
}

IMPLEMENT_CLASS(UGSOConfigDataHollowdamesInstance) {
  PROPERTY(mFocusPointPrices);
  PROPERTY(mTransition);
  PROPERTY(mAudioDescriptorId);
}

// A linear search that gives the position of the first match, so a duplicate objective resolves to
// its earliest entry. A null objective and an absent one both give INDEX_NONE.
INT UGSOConfigDataObjectiveGiverBaseInstance::FindObjective(const UGloamObjective* _Objective) const {
  if (!_Objective) return INDEX_NONE;
  for (INT Index = 0; Index < mObjectives.Num(); ++Index) {
    if (mObjectives(Index).mObjective == _Objective) return Index;
  }
  return INDEX_NONE;
}

// Counts the unlocked offers at the head of the list and stops at the first locked one, so the
// prices have to be sorted by ascending mUnlockIndex. With unlock indices 0, 2, 5 and a progress
// of 3 the result is 2; in the order 0, 5, 2 it would be 1. An empty list gives 0.
INT UGSOConfigDataHollowdamesInstance::GetUnlockedOfferCount(INT _ProgressIndex) const {
  INT Count = 0;
  while (Count < mFocusPointPrices.Num() && mFocusPointPrices(Count).mUnlockIndex <= _ProgressIndex) ++Count;
  return Count;
}

// ----------------------------------------------------------------------------------------------
// The givers' configuration data.

void UGSOConfigDataGiverBase::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  // Equal bounds pass, which makes the delay fixed: 5 and 5 is accepted, a maximum of 4 with a
  // minimum of 5 is reported.
  if (mIdleBreakerDelayMax < mIdleBreakerDelayMin) {
    AddValidationMessage(_Messages, 1,
                         FString::Printf(TEXT("UGSOConfigDataGiverBase: mIdleBreakerDelayMax(%f) as to be greater or equal to "
                                              "mIdleBreakerDelayMin(%f)!"),
                                         mIdleBreakerDelayMax, mIdleBreakerDelayMin));
  }
}

// Seeds the values that the giver kinds share. The last interaction is placed one delay before
// time zero: with a delay of 2 it is -2, so at time 0 two seconds already count as elapsed.
void UGSOConfigDataGiverBase::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  // So that the first interaction is not held back by the delay.
  AddGSOFloatProperty(_Group, FName(NAME_mLastInteractionTime), -mInteractionDelay);
  AddGSOBoolProperty(_Group, FName(NAME_mIsExiting), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mShowMenu), FALSE);
}

void UGSOConfigDataSideQuestGiver::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) {
  Super::AddRuntimeProperties(_Group, _SmartObject);
  // Starts with no side quest; the parent's values are already in the group at this point.
  AddGSOObjectProperty(_Group, FName(NAME_mCurrentSideQuest), nullptr, nullptr);
}

void UGSOConfigDataHollowdames::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) {
  Super::AddRuntimeProperties(_Group, _SmartObject);
  AddGSOIntProperty(_Group, FName(NAME_mFocusPointSold), 0);
}

// Builds a shop inventory for the station and hands it to the group as a property, next to the
// parent's values.
void UGSOConfigDataStation::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) {
  Super::AddRuntimeProperties(_Group, _SmartObject);
  // The shop needs an outer object. The smart object's implementor is preferred, and the transient
  // package stands in when there is no smart object or it has no implementor.
  UObject* Outer = _SmartObject ? _SmartObject->GetImplementor() : nullptr;
  if (!Outer) Outer = UObject::GetTransientPackage();
  auto* Shop = ConstructObject<UGloamInventorySystem_Shop>(Outer);
  // It joins the game's managers and drops what completed objectives watched.
  Shop->Initialize();
  _Group.AddValue(new FGSOPropertyInventory(FName(NAME_mInventory), Shop));
  // -1 lies outside the valid array indices, so it can't be confused with the first entry, 0.
  AddGSOIntProperty(_Group, FName(NAME_mLastRevisitIndex), -1);
}

// ----------------------------------------------------------------------------------------------
// Their instances.

void UGSOConfigDataGiverBaseInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (!mBarkVoiceDefinition) {
    AddValidationMessage(_Messages, 0, TEXT("UGSOConfigDataGiverBaseInstance: Bark Voice Definition must be linked!"));
  }
  // The name matters only with dialogs on; a giver without them may leave it empty.
  if (mbDialogsSupported && mCharacterName.IsEmpty()) {
    AddValidationMessage(_Messages, 1,
                         TEXT("UGSOConfigDataGiverBaseInstance: You must specify a character name when dialogs are supported!"));
  }
  // The soft revisits are the editor world's.
  const AWorldInfo* Info = GIsEditor && GWorld ? GWorld->GetWorldInfo() : nullptr;
  // Outside the editor, or with no world loaded, there is no list to compare with, so the indices
  // go unchecked.
  if (!Info) return;
  for (INT Index : RevisitIndices) {
    if (Index > Info->mSoftRevisitList.Num()) {
      AddValidationMessage(_Messages, 0, TEXT("UGSOConfigDataGiverBaseInstance: RevisitIndices must match soft revisit list in WorldInfo!"));
    }
  }
}

// Caches the squares so that range tests can compare squared lengths without a square root; a
// radius of 300 becomes 90000. The cached values don't follow later changes to the distances, so
// this has to run again after one.
void UGSOConfigDataGiverBaseInstance::InitializeRuntime() {
  Super::InitializeRuntime();
  mInteractionRadiusSquared = mInteractionRadius * mInteractionRadius;
  mLookAtDistanceSquared = mLookAtDistance * mLookAtDistance;
}

// Checks that RevisitIndices is either empty, meaning unused, or has one entry per offered item.
// For three items, 0 or 3 indices pass and 2 are reported. The derived Validate methods pass in
// the length of their own list.
void UGSOConfigDataGiverBaseInstance::ValidateRevisitIndices(INT _Count, TArray<FGSOValidationMessage>& _Messages) {
  if (RevisitIndices.Num() == 0 || RevisitIndices.Num() == _Count) return;
  AddValidationMessage(_Messages, 0,
                       FString::Printf(TEXT("UGSOConfigDataGiverBaseInstance: Missmatch in RevisitIndices list.  It should be in the "
                                            "same amount as the item list(%i)!"),
                                       _Count));
}

void UGSOConfigDataObjectiveGiverBaseInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (!mObjectiveData) {
    AddValidationMessage(_Messages, 0, TEXT("UGSOConfigDataJobGiverInstance: Must Refer to a valid Objective data!"));
    // Stops here because the checks below are of little use without the objective data. In the
    // same way an empty objective list returns before its length is compared with RevisitIndices.
    return;
  }
  if (mObjectives.Num() == 0) {
    AddValidationMessage(_Messages, 0, TEXT("UGSOConfigDataJobGiverInstance: Objective data must contains objectives!"));
    return;
  }
  ValidateRevisitIndices(mObjectives.Num(), _Messages);
}

// The cast gives null when the template is missing or of another kind, so callers have to be ready
// for that. The other GetAsset methods work the same way.
UGSOConfigDataGiverBase* UGSOConfigDataJobGiverInstance::GetAsset() { return Cast<UGSOConfigDataJobGiver>(mTemplate); }

void UGSOConfigDataSideQuestGiverInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  // The message count is remembered to tell whether the parent's checks found anything. The array
  // may already hold messages from other objects, so testing it for emptiness would not do.
  const INT Before = _Messages.Num();
  Super::Validate(_Messages);
  if (_Messages.Num() != Before) return;
  if (!mSideQuestData) {
    AddValidationMessage(_Messages, 1, TEXT("UGSOConfigDataSideQuestGiverInstance: mSideQuestData must Refer to a valid Objective data!"));
  }
}

UGSOConfigDataGiverBase* UGSOConfigDataSideQuestGiverInstance::GetAsset() { return Cast<UGSOConfigDataSideQuestGiver>(mTemplate); }

void UGSOConfigDataStationInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  for (const FGSOStationItemList& List : mItemList) {
    for (const FGSOStationItem& Item : List.mItems) {
      // Each invalid item adds its own message, so three bad items give three identical lines.
      if (!Item.IsValid()) AddValidationMessage(_Messages, 1, TEXT("UGSOConfigDataStationInstance: Every items in mItemList must be valid!"));
    }
  }
  // The count is that of the outer lists, not of the items in them: two lists of five items need
  // two revisit indices.
  ValidateRevisitIndices(mItemList.Num(), _Messages);
}

// Converts data saved with a single flat item list. The whole legacy list becomes the first and
// only entry of mItemList, so three old items end up as one list of three. If mItemList already
// has content, it wins and the legacy list stays as it is.
void UGSOConfigDataStationInstance::PostLoad() {
  Super::PostLoad();
  if (mLegacyItemList.Num() == 0 || mItemList.Num() > 0) return;
  mItemList.AddItem({mLegacyItemList});
  // Must follow the copy above. Once it is empty, a second run returns early.
  mLegacyItemList.Empty();
  // Marks the package as changed, so that the converted form can be saved.
  MarkPackageDirty();
}

UGSOConfigDataGiverBase* UGSOConfigDataStationInstance::GetAsset() { return Cast<UGSOConfigDataStation>(mTemplate); }

void UGSOConfigDataHollowdamesInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (mFocusPointPrices.Num() == 0) {
    AddValidationMessage(_Messages, 1, TEXT("UGSOConfigDataHollowdamesInstance: The Focus Point price list is empty!"));
    // With no prices there is nothing to match the revisit indices against, so only the empty list
    // is reported.
    return;
  }
  ValidateRevisitIndices(mFocusPointPrices.Num(), _Messages);
}

UGSOConfigDataGiverBase* UGSOConfigDataHollowdamesInstance::GetAsset() { return Cast<UGSOConfigDataHollowdames>(mTemplate); }
