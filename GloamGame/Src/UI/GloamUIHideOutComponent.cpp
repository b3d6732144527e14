#include "GloamUIHideOutComponent.h"
#include "GloamUIChallengeMode.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamHUDHyperlink, GloamGame) {
  PROPERTY(mKey);
  PROPERTY(mActor);
  PROPERTY_BOOL(bCollection);
}
IMPLEMENT_CLASS(UGloamUIHideOutComponent) { PROPERTY(mHyperlinks, CPF_Transient); }
IMPLEMENT_STRUCT(FGloamObjectiveRecapRecord, GloamGame) { PROPERTY(mObjectiveIds); }
IMPLEMENT_CLASS(UGloamObjectiveRecapData) { PROPERTY(mRecords, CPF_Edit); }
IMPLEMENT_CLASS(UGloamUIMissionRecapMenuComponent) {
  PROPERTY(mRecord, CPF_Transient);
  PROPERTY_BOOL(mbRecapOption, CPF_Transient);
  PROPERTY(mChallengeData, CPF_Transient);
}

INT UGloamUIHideOutComponent::FindHyperlink(const FString& _Key, const AActor* _Actor) const {
  for (INT Index = 0; Index < mHyperlinks.Num(); ++Index) {
    if (mHyperlinks(Index).mKey == _Key && mHyperlinks(Index).mActor == _Actor) return Index;
  }
  return INDEX_NONE;
}

void UGloamUIHideOutComponent::AddHyperlink(const FString& _Key, AActor* _Actor, UBOOL _bCollection) {
  if (FindHyperlink(_Key, _Actor) != INDEX_NONE) return;
  mHyperlinks.AddItem(FGloamHUDHyperlink{_Key, _Actor, UBOOL(_bCollection ? TRUE : FALSE)});
}

void UGloamUIHideOutComponent::RemoveHyperlink(const FString& _Key, AActor* _Actor) {
  const INT Index = FindHyperlink(_Key, _Actor);
  if (Index != INDEX_NONE) mHyperlinks.Remove(Index);
}

void UGloamUIMissionRecapMenuComponent::OpenRecap(const FGloamObjectiveRecapRecord& _Record, UBOOL _bOption) {
  mRecord = _Record;
  mbRecapOption = _bOption ? TRUE : FALSE;
  Open();
}

void UGloamUIMissionRecapMenuComponent::ShowChallengeRecap(UGloamUIChallengeScreenData* _Data) {
  mChallengeData = _Data;
  if (_Data) debugf(TEXT("Challenge recap: score %d, %d score lines"), _Data->mScore, _Data->mScoreLines.Num());
  Open();
}
