/*
 * Drives two journal screens: a list of the objectives gathered from the running game's objective
 * manager, and a page for one of them. Choosing a list row wraps its objective in a screen data
 * object and opens the page, which keeps the objective and shows its goal text, type and active
 * steps. Both screens move the journal's map viewer, the list on each selection change and the
 * page when it is shown. The page can also make its objective the manager's current one, asked for
 * either through the menu's action polling or through a broadcast input message. The manager is
 * fetched again at each use, so the code copes with there being no game.
 */
#include "InGameMenus/GloamUIJournalObjectiveScreens.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamMapViewer.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamUIComponentManager.h"
#include "GloamUIHelpers.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIJournalObjectiveListScreen) {
  PROPERTY(RowObjectives, CPF_Transient);
  PROPERTY_BOOL(bMapFollowsSelection, CPF_Transient);
  NATIVE(OnButtonClick);
}
IMPLEMENT_CLASS(UGloamUIJournalObjectiveScreen) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(Objective, CPF_Transient);
  PROPERTY(GloamingObjectiveHolder, CPF_Transient);
  PROPERTY(TrackedIndicator, CPF_Transient);
  PROPERTY_BOOL(bTrackPromptDirty, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

const TCHAR* const TrackAction = TEXT("JournalMenu_TrackObjective");

// Returns null when no game is running, so callers test the result before using it.
UGloamObjectiveManager* RunningObjectives() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->mObjectiveManager : nullptr;
}

// Walks up the chain of outers, starting at the object's own outer, so the object itself is never
// tested. A null object gives FALSE.
UBOOL HasOuterOf(const UObject* _Object, UClass* _Class) {
  for (const UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    if (Outer->IsA(_Class)) return TRUE;
  return FALSE;
}

// The journal's map viewer, when the screen's menu is the journal and has one.
UGloamMapViewer* JournalViewer(UGloamUIMenuScreen* _Screen, UGloamUIJournalMenu*& _OutJournal) {
  // The journal is written out even when no viewer is found. A non-null viewer therefore implies a
  // non-null journal, which is why callers test only the viewer before using both.
  _OutJournal = _Screen ? Cast<UGloamUIJournalMenu>(_Screen->Menu) : nullptr;
  return _OutJournal ? GetUIMapViewer(_Screen) : nullptr;
}

}  // namespace

// Sorts an objective by the kind of data object it is nested in, not by its own class. The first
// match wins, missions and challenges share one key, and an objective outside all four kinds, or a
// null one, gives an empty string.
FString GetJournalObjectiveTypeKey(const UGloamObjectiveBase* _Objective) {
  if (HasOuterOf(_Objective, UGloamMissionData::StaticClass()) || HasOuterOf(_Objective, UGloamChallengeData::StaticClass()))
    return TEXT("Journal_ObjectiveType_Mission");
  if (HasOuterOf(_Objective, UGloamSideContentData::StaticClass())) return TEXT("Journal_ObjectiveType_SideObjective");
  if (HasOuterOf(_Objective, UGloamJobData::StaticClass())) return TEXT("Journal_ObjectiveType_Job");
  return FString();
}

// -- The list --------------------------------------------------------------------------------------

void UGloamUIJournalObjectiveListScreen::FillDataProvider(UGFxObject* _DataProvider) {
  // Emptied before the early return, so a failed fill leaves no rows from an earlier one.
  RowObjectives.Empty();
  EntryCount = 0;
  UGloamObjectiveManager* Objectives = RunningObjectives();
  if (!_DataProvider || !Menu || !Objectives) return;
  TArray<UGloamObjective*> Active;
  Objectives->CollectObjectivesByState(Active, 0, FALSE);
  for (UGloamObjective* Objective : Active) {
    if (!Objective) continue;
    FGloamUITrackableOption Option;
    // The option id is the row's index in RowObjectives, which the other methods rely on to get
    // from a row back to its objective. Null objectives are skipped before this point, so ids stay
    // dense: with a null second of three, the others get 0 and 1.
    Option.OptionId = RowObjectives.Num();
    Option.Label = Objective->GetText();
    Option.bIsTracked = Objectives->mCurrentObjective == Objective ? 1 : 0;
    Option.CurrentAction = TEXT("Menu_Confirm");
    if (UGFxObject* Row = CreateTrackedOptionObject(Option)) _DataProvider->SetElement(RowObjectives.Num(), FASValue::Object(Row));
    // Added even when no row object could be created, so that ids and array indices stay in step.
    RowObjectives.AddItem(Objective);
  }
  EntryCount = RowObjectives.Num();
  _DataProvider->SetInt(TEXT("length"), EntryCount);
  // Keeps the earlier selection when the list is refilled, pulled back into range if the list
  // shrank: index 5 with three rows becomes 2. One value serves both fields because ids equal
  // indices.
  if (EntryCount > 0) SelectedIndex = SelectedOptionId = Clamp(SelectedIndex, 0, EntryCount - 1);
}

void UGloamUIJournalObjectiveListScreen::BindClips() {
  Super::BindClips();
  // The handler is bound by name, so this string must match the method registered as NATIVE in the
  // class block above.
  if (ContentClip) ContentClip->SetFunction(TEXT("onButtonActivated_CPP"), this, FName(TEXT("OnButtonClick")));
}

void UGloamUIJournalObjectiveListScreen::ShowAnimated() {
  Super::ShowAnimated();
  UGloamUIJournalMenu* Journal = nullptr;
  if (JournalViewer(this, Journal)) Journal->SetMapVisible(TRUE, FALSE);
}

void UGloamUIJournalObjectiveListScreen::HideAnimated() {
  UGloamUIJournalMenu* Journal = nullptr;
  // Drops the highlight that the selection put on the map, so it does not outlast the list.
  if (UGloamMapViewer* Viewer = JournalViewer(this, Journal)) Viewer->HighlightObjective(nullptr);
  Super::HideAnimated();
}

void UGloamUIJournalObjectiveListScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
  // Guards against an id with no row, such as one arriving while the list is empty; the map then
  // stays where it was.
  if (!RowObjectives.IsValidIndex(_NewOptionId)) return;
  UGloamUIJournalMenu* Journal = nullptr;
  UGloamMapViewer* Viewer = JournalViewer(this, Journal);
  if (!Viewer) return;
  UGloamObjectiveBase* Target = GetTrackTarget(_NewOptionId);
  Viewer->FocusOnObjective(Target, FALSE, FALSE);
  Viewer->HighlightObjective(Target);
  bMapFollowsSelection = 1;
}

// Picks what the map should show for a row. For an objective nested in job data this is its first
// step whose state is 0: with states 1, 0, 0 it is the second step. Other objectives, and jobs
// with no such step, give the row's own objective.
UGloamObjectiveBase* UGloamUIJournalObjectiveListScreen::GetTrackTarget(INT _Row) const {
  if (!RowObjectives.IsValidIndex(_Row)) return nullptr;
  UGloamObjectiveBase* Row = RowObjectives(_Row);
  const UGloamObjective* Job = Cast<UGloamObjective>(Row);
  if (!Job || !HasOuterOf(Job, UGloamJobData::StaticClass()) || Job->mSteps.Num() == 0) return Row;
  for (UGloamObjectiveStep* Step : Job->mSteps)
    if (Step && GetObjectiveState(Step) == 0) return Step;
  return Row;
}

// Changes the flag on the existing row element in place, without refilling the list.
void UGloamUIJournalObjectiveListScreen::SetRowTracked(INT _Row, UBOOL _bTracked) {
  if (!RowObjectives.IsValidIndex(_Row) || !DataProvider) return;
  if (UGFxObject* Element = DataProvider->GetElement(_Row).o) Element->SetBool(TEXT("bIsTracked"), _bTracked);
}

void UGloamUIJournalObjectiveListScreen::OpenRowPage(INT _Row) {
  // Both the button and the list item click end here, so the checks on the row, the menu and
  // interactivity cover either path.
  if (!RowObjectives.IsValidIndex(_Row) || !Menu || !IsInteractive()) return;
  auto* Data = ConstructObject<UGloamUIObjectiveScreenData>(this);
  Data->mObjective = RowObjectives(_Row);
  Menu->OpenScreen(UGloamUIJournalObjectiveScreen::StaticClass(), TRUE, Data);
}

void UGloamUIJournalObjectiveListScreen::OnButtonClick(UGFxObject* /*_Button*/) { OpenRowPage(SelectedIndex); }

void UGloamUIJournalObjectiveListScreen::OnListItemClick(UGFxObject* _Event) {
  // The sound plays before OpenRowPage makes its checks, so it is heard even if no page opens.
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  OpenRowPage(GetEventOptionId(_Event, SelectedIndex));
}

void UGloamUIJournalObjectiveListScreen::ClearMovieObjects() {
  RowObjectives.Empty();
  bMapFollowsSelection = 0;
  Super::ClearMovieObjects();
}

// -- The page --------------------------------------------------------------------------------------

void UGloamUIJournalObjectiveScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  // Data of another type leaves the current objective unchanged.
  if (const UGloamUIObjectiveScreenData* Data = Cast<UGloamUIObjectiveScreenData>(_ScreenData)) Objective = Data->mObjective;
}

void UGloamUIJournalObjectiveScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  // Only a UGloamObjective has steps to list; for another kind of objective the page gets no rows.
  const UGloamObjective* Shown = Cast<UGloamObjective>(Objective);
  if (!_DataProvider || !Menu || !Shown) return;
  // The objective's steps that run now, one row each.
  for (UGloamObjectiveStep* Step : Shown->mSteps) {
    if (!Step || !IsObjectiveActive(Step)) continue;
    FGloamUIOption Option;
    // EntryCount serves as id and element index and grows only for steps that pass the filter. If
    // steps 0 and 2 are active, they take rows 0 and 1.
    Option.OptionId = EntryCount;
    Option.Label = Step->GetText();
    if (UGFxObject* Row = CreateOptionObject(Option)) _DataProvider->SetElement(EntryCount, FASValue::Object(Row));
    ++EntryCount;
  }
  _DataProvider->SetInt(TEXT("length"), EntryCount);
}

void UGloamUIJournalObjectiveScreen::BindClips() {
  Super::BindClips();
  if (const UGloamObjectiveGoal* Goal = UGloamObjectiveBase::GetObjectiveGoalOf(Objective)) {
    SetGFxTextFieldText(GetScreenClip(TEXT("objectiveGoalTxt_mc")), Goal->GetText());
    SetGFxTextFieldText(GetScreenClip(TEXT("descriptionTxt_mc")), Goal->GetDescription());
  }
  GloamingObjectiveHolder = GetScreenClip(TEXT("gloamingObjHolder_mc"));
  TrackedIndicator = GetScreenClip(TEXT("trackedIndicator_mc"));
  // Must follow the lookup of the clip, as it does nothing while TrackedIndicator is null.
  UpdateTrackedIndicator();
  // The subscriber is created once and reused when clips are bound again; ClearMovieObjects
  // detaches it but keeps the object.
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_UIMenuInput);
  UGFxObject* Type = GetScreenClip(TEXT("objectiveType_mc"));
  // The type label is set last, so a movie without this clip still gets its indicator and input
  // subscription.
  if (!Type) return;
  SetGFxTextFieldText(Type, LocalizeText(GetJournalObjectiveTypeKey(Objective)));
}

void UGloamUIJournalObjectiveScreen::ShowAnimated() {
  Super::ShowAnimated();
  UGloamUIJournalMenu* Journal = nullptr;
  UGloamMapViewer* Viewer = JournalViewer(this, Journal);
  if (!Viewer) return;
  Journal->SetMapVisible(TRUE, FALSE);
  Viewer->FocusOnObjective(Objective, FALSE, FALSE);
}

void UGloamUIJournalObjectiveScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  Super::CollectContextActions(_Actions);
  // Offers the track action only for the class that RequestTracking accepts.
  if (!Cast<UGloamObjective>(Objective)) return;
  FGloamUIContextAction Track;
  Track.ActionName = TrackAction;
  _Actions.AddItem(Track);
}

void UGloamUIJournalObjectiveScreen::ClearMovieObjects() {
  // Undoes the registration made in BindClips, so messages stop arriving once the clips are gone.
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  GloamingObjectiveHolder = TrackedIndicator = nullptr;
  bTrackPromptDirty = 0;
  Super::ClearMovieObjects();
}

void UGloamUIJournalObjectiveScreen::UpdateTrackedIndicator() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const INT Context = Game ? GetPlayerWorldContext(Game) : 4;
  const UGloamObjectiveManager* Objectives = Game ? Game->mObjectiveManager : nullptr;
  // The intro plays only when this page's objective is the current one, and not while the player
  // is in a mission or side quest context.
  if (!TrackedIndicator || !Objectives || Objectives->mCurrentObjective != Objective) return;
  if (Context == PWC_Mission || Context == PWC_SideQuest) return;
  TrackedIndicator->GotoAndPlay(TEXT("_Intro"));
}

void UGloamUIJournalObjectiveScreen::RequestTracking() {
  UGloamObjectiveManager* Objectives = RunningObjectives();
  auto* Trackable = Cast<UGloamObjective>(Objective);
  // An objective that is already current needs no work. This also makes it harmless for the polled
  // action and the broadcast to report the same press, once the first request has succeeded.
  if (!Objectives || !Trackable || Objectives->mCurrentObjective == Trackable) return;
  // The manager refuses an objective that does not run.
  Objectives->SetCurrentObjective(Trackable, FALSE);
  // Reads the manager's current objective again, so a refused request does not start the
  // animation.
  UpdateTrackedIndicator();
  bTrackPromptDirty = 1;
}

void UGloamUIJournalObjectiveScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  // Polled before the flag is tested, so a request made here refreshes the prompt in the same
  // update.
  if (Menu && Menu->IsActionRequested(FName(TrackAction))) RequestTracking();
  if (!bTrackPromptDirty) return;
  const UGloamObjectiveManager* Objectives = RunningObjectives();
  if (UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr)
    Bar->SetActionEnabled(TrackAction, !Objectives || Objectives->mCurrentObjective != Objective, TRUE);
  bTrackPromptDirty = 0;
}

void UGloamUIJournalObjectiveScreen::OnMessage(const FBroadcastMessage& _Message) {
  // Messages that arrive while the screen is not loaded, or on another channel, are ignored.
  if (!IsLoadedFlag() || _Message.Channel != BROADCAST_UIMenuInput) return;
  const FBroadcastValue* Value = _Message.GetValue(0);
  // The first value of the message carries the action name, compared without regard to case.
  if (Value && appStricmp(Value->GetString(), TrackAction) == 0) RequestTracking();
}
