#include "GloamUIHideOutComponent.h"
#include "GloamUIChallengeMode.h"

#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamUIQuestRecapScreen.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"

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

UGloamUIMissionRecapMenuComponent::UGloamUIMissionRecapMenuComponent() {
  Kind = GLOAMUI_MissionRecapMenu;
  MenuClass = UGloamUIMissionRecapMenu::StaticClass();
}

void UGloamUIMissionRecapMenuComponent::OpenRecap(const FGloamObjectiveRecapRecord& _Record, UBOOL _bOption) {
  mRecord = _Record;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamObjectiveManager* Objectives = Game ? Game->mObjectiveManager : nullptr;
  UGloamObjectiveBase* Found = nullptr;
  for (const FGloamStringPair& Id : _Record.mObjectiveIds) {
    if (!Objectives || Found) break;
    FGloamTessitId Reference;
    Reference.mSection = Id.Key;
    Reference.mKey = Id.Value;
    Found = Objectives->FindObjectiveByReference(Reference);
  }
  UGloamObjectiveBase* Goal = UGloamObjectiveBase::GetObjectiveGoalOf(Found);
  if (Goal) {
    ShowRecap(Goal, _bOption);
    return;
  }
  // No goal to show: the story recap's frame alone, whose reveal ends at once.
  mbRecapOption = _bOption ? TRUE : FALSE;
  OpenMenuOnScreen(UGloamUIStoryMissionRecapScreen::StaticClass(), nullptr);
}

UClass* UGloamUIMissionRecapMenuComponent::GetRecapScreenClass(const UGloamObjectiveBase* _QuestData) {
  for (const UObject* Outer = _QuestData ? _QuestData->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    if (Outer->IsA(UGloamSideContentData::StaticClass())) return UGloamUISideQuestRecapScreen::StaticClass();
  return UGloamUIStoryMissionRecapScreen::StaticClass();
}

void UGloamUIMissionRecapMenuComponent::ShowRecap(UGloamObjectiveBase* _QuestData, UBOOL _bFlag) {
  if (!_QuestData) return;
  mbRecapOption = _bFlag ? TRUE : FALSE;
  if (InitInfo) InitInfo->ClearEntries();
  UGloamUIObjectiveScreenData* Data = ConstructObject<UGloamUIObjectiveScreenData>(this);
  Data->mObjective = _QuestData;
  OpenMenuOnScreen(GetRecapScreenClass(_QuestData), Data);
}

UClass* UGloamUIMissionRecapMenuComponent::GetChallengeRecapScreenClass() {
  return FindObject<UClass>(ANY_PACKAGE, TEXT("GloamUIChallengeRecapScreen"));
}

void UGloamUIMissionRecapMenuComponent::ShowChallengeRecap(UGloamUIChallengeScreenData* _Data) {
  mChallengeData = _Data;
  if (_Data) debugf(TEXT("Challenge recap: score %d, %d score lines"), _Data->mScore, _Data->mScoreLines.Num());
  if (InitInfo) InitInfo->ClearEntries();
  UClass* Screen = GetChallengeRecapScreenClass();
  // Without the screen's class there is nothing to open.
  if (!Screen || !InitInfo || IsMenuOpen()) return;
  FGloamUIScreenDescription Entry;
  Entry.ScreenClass = Screen;
  Entry.ScreenData = _Data;
  InitInfo->Entries.AddItem(Entry);
  // The challenge recap opens through the pause, whatever the configuration says.
  bPauseGame = 1;
  OpenMenu();
  bPauseGame = 0;
}
