#include "InGameMenus/GloamUIJournalObjectiveScreens.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamFramework.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMapViewer.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamUIComponentManager.h"
#include "GloamUIHelpers.h"
#include "InGameMenus/GloamUIJournalHintScreen.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "Menus/GloamUIContextBar.h"
#include "Menus/GloamUIMenu.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnOutputDevice.h"
#include "WindowDriverFlags.h"

IMPLEMENT_CLASS(UGloamUIJournalObjectiveListScreen) {
  PROPERTY(mEntries, CPF_Transient);
  PROPERTY(mTrackedIndex, CPF_Transient);
  PROPERTY_BOOL(mbTrackRefreshPending, CPF_Transient);
  NATIVE(OnButtonClick);
}
IMPLEMENT_CLASS(UGloamUIJournalObjectiveScreen) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mGloamingHolder, CPF_Transient);
  PROPERTY(mGloamingStacker, CPF_Transient);
  PROPERTY(mObjectiveStacker, CPF_Transient);
  PROPERTY(mTrackedIndicator, CPF_Transient);
  PROPERTY(mObjective, CPF_Transient);
  PROPERTY(mHintItemNames, CPF_Transient);
  PROPERTY_BOOL(mbTrackActionShown, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

const TCHAR* const TrackAction = TEXT("JournalMenu_TrackObjective");

UGloamObjectiveManager* RunningObjectives() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->mObjectiveManager : nullptr;
}

UBOOL HasOuterOf(const UObject* _Object, UClass* _Class) {
  for (const UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    if (Outer->IsA(_Class)) return TRUE;
  return FALSE;
}

// The journal's map viewer, when the screen's menu is the journal and has one.
UGloamMapViewer* JournalViewer(UGloamUIMenuScreen* _Screen, UGloamUIJournalMenu*& _OutJournal) {
  _OutJournal = _Screen ? Cast<UGloamUIJournalMenu>(_Screen->Menu) : nullptr;
  return _OutJournal ? GetUIMapViewer(_Screen) : nullptr;
}

// The objective screen data the screen was given. A menu that hands over data of another class
// is wrong; it is reported and the screen opens empty rather than ending the game.
const UGloamUIObjectiveScreenData* TakeObjectiveScreenData(UObject* _ScreenData) {
  const auto* Data = Cast<UGloamUIObjectiveScreenData>(_ScreenData);
  if (!Data)
    debugf(NAME_Warning, TEXT("Cast of %s to %s failed"), _ScreenData ? *_ScreenData->GetFullName() : TEXT("NULL"),
           *UGloamUIObjectiveScreenData::StaticClass()->GetName());
  return Data;
}

// 0 mission, 1 side content, 2 job, -1 none of them.
INT GetObjectiveKind(const UGloamObjectiveBase* _Objective) {
  if (HasOuterOf(_Objective, UGloamMissionData::StaticClass())) return 0;
  if (HasOuterOf(_Objective, UGloamSideContentData::StaticClass())) return 1;
  if (HasOuterOf(_Objective, UGloamJobData::StaticClass())) return 2;
  return -1;
}

template <class T> void AppendNew(TArray<UGloamObjectiveBase*>& _Entries, T* _Objective) {
  if (_Objective) _Entries.AddUniqueItem(_Objective);
}

}  // namespace

FString GetJournalObjectiveTypeKey(const UGloamObjectiveBase* _Objective) {
  if (HasOuterOf(_Objective, UGloamMissionData::StaticClass()) || HasOuterOf(_Objective, UGloamChallengeData::StaticClass()))
    return TEXT("Journal_ObjectiveType_Mission");
  if (HasOuterOf(_Objective, UGloamSideContentData::StaticClass())) return TEXT("Journal_ObjectiveType_SideObjective");
  if (HasOuterOf(_Objective, UGloamJobData::StaticClass())) return TEXT("Journal_ObjectiveType_Job");
  return FString();
}

// -- The list --------------------------------------------------------------------------------------

void UGloamUIJournalObjectiveListScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  mEntries.Empty();
  const UGloamObjectiveManager* Objectives = RunningObjectives();
  if (!Objectives) return;
  const auto* Data = Cast<UGloamUIObjectiveScreenData>(_ScreenData);
  if (Data && Data->mPointOfInterest) {
    // A job's several objectives on the actor stand as its goal, once.
    TArray<UGloamObjectiveBase*> Found;
    Objectives->CollectMissionObjectivesForActor(Data->mPointOfInterest, Found);
    for (UGloamObjectiveBase* Objective : Found) AppendNew(mEntries, UGloamObjectiveBase::GetOwningObjective(Objective));
    Objectives->CollectSideContentObjectivesForActor(Data->mPointOfInterest, Found);
    for (UGloamObjectiveBase* Objective : Found) AppendNew(mEntries, UGloamObjectiveBase::GetOwningObjective(Objective));
    Objectives->CollectJobObjectivesForActor(Data->mPointOfInterest, Found);
    for (UGloamObjectiveBase* Objective : Found) AppendNew(mEntries, UGloamObjectiveBase::GetObjectiveGoalOf(Objective));
    return;
  }
  // One list per kind: a query filters what its list held before.
  TArray<UGloamObjective*> Missions, Sides;
  Objectives->CollectMissionObjectives(Missions, GLOAMOBJ_Active, TRUE);
  Objectives->CollectSideContentObjectives(Sides, GLOAMOBJ_Active, TRUE);
  for (UGloamObjective* Objective : Missions) mEntries.AddItem(Objective);
  for (UGloamObjective* Objective : Sides) mEntries.AddItem(Objective);
  TArray<UGloamObjectiveGoal*> Jobs;
  Objectives->CollectJobGoals(Jobs, GLOAMOBJ_Active, TRUE);
  for (UGloamObjectiveGoal* Goal : Jobs) mEntries.AddItem(Goal);
}

void UGloamUIJournalObjectiveListScreen::OnUnloaded() {
  Super::OnUnloaded();
  mEntries.Empty();
}

void UGloamUIJournalObjectiveListScreen::FillDataProvider(UGFxObject* _DataProvider) {
  if (!_DataProvider || !Menu) return;
  const UGloamObjectiveManager* Objectives = RunningObjectives();
  const UGloamObjectiveBase* Current = Objectives ? Objectives->mCurrentObjective : nullptr;
  for (INT Index = 0; Index < mEntries.Num(); ++Index) {
    const UGloamObjectiveBase* Entry = mEntries(Index);
    const UBOOL bTracked = Entry && Current && (Entry == Current || Entry->mChildren.ContainsItem(const_cast<UGloamObjectiveBase*>(Current)));
    if (bTracked) mTrackedIndex = Index;
    FGloamUITrackableOption Option;
    Option.OptionId = Index;
    Option.Label = Entry ? Entry->GetObjectiveText() : FString();
    Option.CurrentAction = TEXT("Menu_Confirm");
    Option.bIsTracked = bTracked ? 1 : 0;
    UGFxObject* Element = CreateTrackedOptionObject(Option);
    if (!Element) continue;
    Element->SetInt(TEXT("objectiveType"), GetObjectiveKind(Entry));
    _DataProvider->SetElement(Index, FASValue::Object(Element));
  }
}

UGloamObjectiveBase* UGloamUIJournalObjectiveListScreen::GetEntryObjective(INT _Index) const {
  if (!mEntries.IsValidIndex(_Index)) return nullptr;
  UGloamObjectiveBase* Entry = mEntries(_Index);
  if (!Entry || !HasOuterOf(Entry, UGloamJobData::StaticClass()) || Entry->mChildren.Num() == 0) return Entry;
  for (UGloamObjectiveBase* Child : Entry->mChildren)
    if (Child && IsObjectiveActive(Child)) return Child;
  return Entry;
}

void UGloamUIJournalObjectiveListScreen::SetEntryTracked(INT _Index, UBOOL _bTracked) {
  if (!mEntries.IsValidIndex(_Index) || !DataProvider) return;
  if (UGFxObject* Element = DataProvider->GetElement(_Index).o) Element->SetBool(TEXT("bIsTracked"), _bTracked);
}

void UGloamUIJournalObjectiveListScreen::SetTrackedIndex(INT _Index) {
  SetEntryTracked(mTrackedIndex, FALSE);
  mTrackedIndex = _Index;
  SetEntryTracked(mTrackedIndex, TRUE);
  InvalidateDataProvider();
  OnListRefreshed();
}

void UGloamUIJournalObjectiveListScreen::TrackObjective(INT _Index) {
  if (!mEntries.IsValidIndex(_Index)) return;
  if (auto* Objective = Cast<UGloamObjective>(GetEntryObjective(_Index))) {
    // The manager refuses an objective already current or not active; the mark moves all the
    // same and agrees with it again at the next fill.
    if (UGloamObjectiveManager* Objectives = RunningObjectives()) Objectives->SetCurrentObjective(Objective, FALSE);
    SetTrackedIndex(_Index);
  }
  mbTrackRefreshPending = 1;
}

void UGloamUIJournalObjectiveListScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (Menu && Menu->IsActionRequested(FName(TrackAction))) TrackObjective(SelectedIndex);
  if (!mbTrackRefreshPending) return;
  const UGloamObjectiveManager* Objectives = RunningObjectives();
  const UGloamObjectiveBase* Current = Objectives ? Objectives->mCurrentObjective : nullptr;
  if (UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr)
    Bar->SetActionEnabled(TrackAction, Current != GetEntryObjective(SelectedIndex), TRUE);
  mbTrackRefreshPending = 0;
}

void UGloamUIJournalObjectiveListScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  Super::CollectContextActions(_Actions);
  if (GUsingKeyboardMouse) return;
  FGloamUIContextAction Track;
  Track.ActionName = TrackAction;
  _Actions.AddItem(Track);
}

void UGloamUIJournalObjectiveListScreen::OnButtonClick(UGFxObject* _Event) {
  if (_Event && appStricmp(*_Event->GetString(TEXT("actionName")), TrackAction) == 0) TrackObjective(SelectedIndex);
}

void UGloamUIJournalObjectiveListScreen::OnListItemClick(UGFxObject* _Event) {
  const INT Id = GetEventOptionId(_Event, SelectedIndex);
  UGloamObjectiveBase* Objective = GetEntryObjective(Id);
  if (!Objective || !Menu) return;
  Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  auto* Data = ConstructObject<UGloamUIObjectiveScreenData>(this);
  Data->mObjective = Objective;
  Menu->OpenScreen(UGloamUIJournalObjectiveScreen::StaticClass(), TRUE, Data);
}

void UGloamUIJournalObjectiveListScreen::BindClips() {
  Super::BindClips();
  if (ContentClip) ContentClip->SetFunction(TEXT("onButtonActivated_CPP"), this, FName(TEXT("OnButtonClick")));
}

void UGloamUIJournalObjectiveListScreen::ShowAnimated() {
  Super::ShowAnimated();
  UGloamUIJournalMenu* Journal = nullptr;
  if (JournalViewer(this, Journal)) Journal->SetMapVisible(TRUE, FALSE);
}

void UGloamUIJournalObjectiveListScreen::HideAnimated() {
  UGloamUIJournalMenu* Journal = nullptr;
  if (UGloamMapViewer* Viewer = JournalViewer(this, Journal)) Viewer->HighlightObjective(nullptr);
  Super::HideAnimated();
}

void UGloamUIJournalObjectiveListScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
  UGloamUIJournalMenu* Journal = nullptr;
  UGloamMapViewer* Viewer = JournalViewer(this, Journal);
  UGloamObjectiveBase* Target = GetEntryObjective(_NewOptionId);
  if (!Viewer || !Target) return;
  Viewer->FocusOnObjective(Target, FALSE, FALSE);
  Viewer->HighlightObjective(Target);
}

// -- The page --------------------------------------------------------------------------------------

void UGloamUIJournalObjectiveScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  const UGloamUIObjectiveScreenData* Data = TakeObjectiveScreenData(_ScreenData);
  mObjective = Data ? Data->mObjective : nullptr;
}

UBOOL UGloamUIJournalObjectiveScreen::WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  if (Super::WidgetInitialized(_WidgetName, _WidgetPath, _Widget)) return TRUE;
  if (_WidgetName == FName(TEXT("stacker_mc"))) {
    mObjectiveStacker = _Widget;
    BuildObjectiveStack();
    return TRUE;
  }
  if (_WidgetName == FName(TEXT("gloamingObjStacker_mc"))) {
    mGloamingStacker = _Widget;
    BuildGloamingStack();
    return TRUE;
  }
  return FALSE;
}

void UGloamUIJournalObjectiveScreen::BuildObjectiveStack() {
  if (!mObjective || !mObjectiveStacker || !Menu) return;
  const TCHAR* Symbol = nullptr;
  if (GetOwningMissionData(mObjective) || GetOwningChallengeData(mObjective)) Symbol = TEXT("ObjectiveTxt");
  else if (HasOuterOf(mObjective, UGloamSideContentData::StaticClass())) Symbol = TEXT("SideObjectiveTxt");
  else if (HasOuterOf(mObjective, UGloamJobData::StaticClass())) Symbol = TEXT("JobObjectiveTxt");
  UGFxObject* Stack = Menu->CreateMovieArray();
  if (!Stack) return;
  // Element 0 is the objective's text; an objective of no known kind leaves it empty.
  if (Symbol) {
    if (UGFxObject* Text = mObjectiveStacker->AttachMovie(Symbol, TEXT("objectiveTxt_mc"), -1, UGFxObject::StaticClass())) {
      SetGFxTextFieldText(Text, mObjective->GetObjectiveText());
      Stack->SetElement(0, FASValue::Object(Text));
    }
  }
  INT Shown = 0;
  for (UGloamObjectiveBase* Child : mObjective->mChildren) {
    if (!Child || !Child->IsA(UGloamObjectiveStep::StaticClass()) || !IsObjectiveActive(Child)) continue;
    UGFxObject* Step = mObjectiveStacker->AttachMovie(TEXT("StepTxt"), FString::Printf(TEXT("stepTxt%d_mc"), Shown), -1,
                                                      UGFxObject::StaticClass());
    ++Shown;
    if (!Step) continue;
    SetGFxTextFieldText(Step, Child->GetObjectiveText());
    Stack->SetElement(Shown, FASValue::Object(Step));
  }
  mObjectiveStacker->SetObject(TEXT("stack"), Stack);
}

void UGloamUIJournalObjectiveScreen::BuildGloamingStack() {
  if (!mGloamingStacker || !Menu) return;
  UGloamObjectiveGoal* Goal = UGloamObjectiveBase::GetObjectiveGoalOf(mObjective);
  if (!Goal) {
    if (mGloamingHolder) mGloamingHolder->SetVisible(FALSE);
    return;
  }
  const UBOOL bOutsideMission = GetOwningMissionData(mObjective) == nullptr;
  UGFxObject* Stack = Menu->CreateMovieArray();
  if (!Stack) return;
  INT Made = 0;
  for (UGloamGloamingObjective* Pilfering : Goal->mGloamingObjectives) {
    if (!Pilfering) continue;
    UGFxObject* Settings = Menu->CreateMovieObject(TEXT("Object"));
    UGFxObject* Clip = AttachGloamingObjectiveClip(Pilfering, TRUE, bOutsideMission, mGloamingHolder, TEXT("JObjectives"),
                                                   FString::Printf(TEXT("GloamObjStackerChild_%d"), Made), -1.f, mGloamingStacker,
                                                   nullptr, Settings, GLOAMOBJ_Inactive);
    // One without a state to show takes no number.
    if (Clip) Stack->SetElement(Made++, FASValue::Object(Clip));
  }
  mGloamingStacker->SetObject(TEXT("stack"), Stack);
  if (mGloamingHolder) mGloamingHolder->SetVisible(Made > 0);
}

void UGloamUIJournalObjectiveScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  mHintItemNames.Empty();
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  const UGloamInventorySystem* Inventory = Hero ? Hero->mInventory : nullptr;
  const auto* Objective = Cast<UGloamObjective>(mObjective);
  if (!_DataProvider || !Menu || !Inventory || !Objective) return;
  for (UObject* Item : Objective->mHintItems) {
    if (!Item) continue;
    if (!ObjectNameBeginsWithName(Item, FName(TEXT("Hint"))) && !ObjectNameBeginsWithName(Item, FName(TEXT("Docs")))) continue;
    if (!Inventory->HasItem(Item->GetFName())) continue;
    mHintItemNames.AddItem(Item->GetFName());
    FGloamUIOption Option;
    Option.OptionId = -1;
    Option.Label = LocalizeItemName(Item);
    Option.bIsNew = Inventory->IsItemNew(Item->GetFName()) ? 1 : 0;
    Option.CurrentAction = TEXT("Menu_Confirm");
    if (UGFxObject* Element = CreateOptionObject(Option)) _DataProvider->SetElement(EntryCount, FASValue::Object(Element));
    ++EntryCount;
  }
}

void UGloamUIJournalObjectiveScreen::OnListItemClick(UGFxObject* _Event) {
  const INT Id = GetEventOptionId(_Event, SelectedIndex);
  if (!mHintItemNames.IsValidIndex(Id) || !Menu) return;
  Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  auto* Data = ConstructObject<UGloamUIHintScreenData>(this);
  Data->mObjective = mObjective;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  Data->mHintItem = Game && Game->ItemDatabase ? Game->ItemDatabase->FindItem(mHintItemNames(Id)) : nullptr;
  Menu->OpenScreen(UGloamUIJournalHintScreen::StaticClass(), TRUE, Data);
}

void UGloamUIJournalObjectiveScreen::BindClips() {
  Super::BindClips();
  const UGloamObjectiveGoal* Goal = UGloamObjectiveBase::GetObjectiveGoalOf(mObjective);
  SetGFxTextFieldText(GetScreenClip(TEXT("objectiveGoalTxt_mc")), Goal ? Goal->GetObjectiveText() : FString());
  SetGFxTextFieldText(GetScreenClip(TEXT("descriptionTxt_mc")), Goal ? Goal->GetObjectiveDescription() : FString());
  mGloamingHolder = GetScreenClip(TEXT("gloamingObjHolder_mc"));
  mTrackedIndicator = GetScreenClip(TEXT("trackedIndicator_mc"));
  UpdateTrackedIndicator();
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_UIMenuInput);
  SetGFxTextFieldText(GetScreenClip(TEXT("objectiveType_mc")), LocalizeText(GetJournalObjectiveTypeKey(mObjective)));
  // A movie whose stackers are there already builds the stacks here; the kit's widget reports
  // come only once per load.
  if (!mObjectiveStacker && (mObjectiveStacker = GetScreenClip(TEXT("stacker_mc")))) BuildObjectiveStack();
  if (!mGloamingStacker && (mGloamingStacker = GetScreenClip(TEXT("gloamingObjHolder_mc.gloamingObjStacker_mc"))))
    BuildGloamingStack();
}

void UGloamUIJournalObjectiveScreen::ShowAnimated() {
  Super::ShowAnimated();
  UGloamUIJournalMenu* Journal = nullptr;
  UGloamMapViewer* Viewer = JournalViewer(this, Journal);
  if (!Viewer) return;
  Journal->SetMapVisible(TRUE, FALSE);
  Viewer->FocusOnObjective(mObjective, FALSE, FALSE);
}

void UGloamUIJournalObjectiveScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  Super::CollectContextActions(_Actions);
  FGloamUIContextAction Track;
  Track.ActionName = TrackAction;
  _Actions.AddItem(Track);
  mbTrackActionShown = 1;
}

void UGloamUIJournalObjectiveScreen::OnFocusGained() {
  Super::OnFocusGained();
  UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr;
  if (!Bar) return;
  // No game info (not expected with the journal open): nothing to track, the action is off.
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const INT Context = Game ? GetPlayerWorldContext(Game) : PWC_None;
  const UGloamObjectiveManager* Objectives = RunningObjectives();
  const UBOOL bEnabled = Objectives && Context != PWC_Mission && Context != PWC_SideQuest && Objectives->mCurrentObjective != mObjective;
  Bar->SetActionEnabled(TrackAction, bEnabled, TRUE);
}

void UGloamUIJournalObjectiveScreen::ClearMovieObjects() {
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  mHintItemNames.Empty();
  for (UGFxObject** Stacker : {&mObjectiveStacker, &mGloamingStacker}) {
    if (*Stacker && Menu) (*Stacker)->SetObject(TEXT("stack"), Menu->CreateMovieArray());
    *Stacker = nullptr;
  }
  mGloamingHolder = mTrackedIndicator = nullptr;
  mbTrackActionShown = 0;
  Super::ClearMovieObjects();
}

void UGloamUIJournalObjectiveScreen::UpdateTrackedIndicator() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const INT Context = Game ? GetPlayerWorldContext(Game) : PWC_None;
  const UGloamObjectiveManager* Objectives = Game ? Game->mObjectiveManager : nullptr;
  if (!mTrackedIndicator || !Objectives || Objectives->mCurrentObjective != mObjective) return;
  if (Context == PWC_Mission || Context == PWC_SideQuest) return;
  mTrackedIndicator->GotoAndPlay(TEXT("_Intro"));
}

void UGloamUIJournalObjectiveScreen::RequestTracking() {
  UGloamObjectiveManager* Objectives = RunningObjectives();
  auto* Trackable = Cast<UGloamObjective>(mObjective);
  if (!Objectives || !Trackable || Objectives->mCurrentObjective == Trackable) return;
  Objectives->SetCurrentObjective(Trackable, FALSE);
  UpdateTrackedIndicator();
  if (UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr)
    Bar->SetActionEnabled(TrackAction, Objectives->mCurrentObjective != mObjective, TRUE);
}

void UGloamUIJournalObjectiveScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (Menu && Menu->IsActionRequested(FName(TrackAction))) RequestTracking();
}

void UGloamUIJournalObjectiveScreen::OnMessage(const FBroadcastMessage& _Message) {
  if (!IsLoadedFlag() || _Message.Channel != BROADCAST_UIMenuInput) return;
  const FBroadcastValue* Value = _Message.GetValue(0);
  if (Value && appStricmp(Value->GetString(), TrackAction) == 0) RequestTracking();
}
