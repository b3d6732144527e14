/*
 * Lists offered jobs and lets the player accept them, with or without tracking. The jobs come in
 * as screen data and feed the list, the detail panel and two counters. List clicks, the panel's
 * button and the polled track action all end in AcceptJob, which records the job, answers the
 * offer and updates the clips in place. Row numbers in the movie are indices into the job array,
 * so the two must stay aligned.
 */
#include "GloamUIJobScreen.h"

#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamUIComponentManager.h"
#include "GloamUIHelpers.h"
#include "GloamUIObjectiveMenu.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "WindowDriverFlags.h"

IMPLEMENT_CLASS(UGloamUIJobScreen) {
  PROPERTY(mAvailableCountClip, CPF_Transient);
  PROPERTY(mActiveCountClip, CPF_Transient);
  PROPERTY(mJobs, CPF_Transient);
  PROPERTY(mAcceptedJobs, CPF_Transient);
  PROPERTY(mTrackedIndex, CPF_Transient);
  NATIVE(OnButtonClick);
}

namespace {

// Serves both as the polled input action and as the name the panel's button sends to ask for
// tracking.
const TCHAR* const AcceptTrackAction = TEXT("AcceptTrack_Objective");

// The localised text with its "%d" filled with the count. The text is not handed to printf as a
// format: a translation holding "%s" would read an argument that is not there.
FString FormatCount(UGloamUIMenuScreen* _Screen, const TCHAR* _Key, INT _Count) {
  const FString Format = _Screen->LocalizeText(_Key);
  // Only the first "%d" is filled. For "Jobs: %d left" and 3, At is 6: six characters are kept,
  // "3" is inserted and the rest continues at 8. A text without the mark is returned unchanged.
  const INT At = Format.InStr(TEXT("%d"));
  if (At == INDEX_NONE) return Format;
  return Format.Left(At) + FString::Printf(TEXT("%d"), _Count) + Format.Mid(At + 2);
}

}  // namespace

void UGloamUIJobScreen::UpdateScreen(FLOAT /*_DeltaTime*/) {
  // Polled on every update; repeats do no harm because AcceptJob ignores a job that is already
  // accepted.
  if (DisplayerClip && Menu && Menu->IsActionRequested(FName(AcceptTrackAction))) AcceptJob(SelectedIndex, TRUE);
}

void UGloamUIJobScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  // The class must match exactly, which makes the static_cast valid. Data of another class, even a
  // subclass, leaves the jobs as they were.
  if (_ScreenData && _ScreenData->GetClass() == UGloamUIObjectiveListData::StaticClass())
    mJobs = static_cast<UGloamUIObjectiveListData*>(_ScreenData)->mObjectives;
}

void UGloamUIJobScreen::BindClips() {
  Super::BindClips();
  mAvailableCountClip = GetScreenClip(TEXT("nbAvailableTxt_mc"));
  mActiveCountClip = GetScreenClip(TEXT("nbActiveTxt_mc"));
  // The counters have just been bound and show nothing current until they are written here.
  UpdateJobCounters();
  // The movie calls this handler by name, so OnButtonClick must stay registered as a native.
  if (UGFxObject* Displayer = GetScreenClip(TEXT("displayer_mc")))
    Displayer->SetFunction(TEXT("onButtonActivated_CPP"), this, FName(TEXT("OnButtonClick")));
}

void UGloamUIJobScreen::ClearMovieObjects() {
  mAvailableCountClip = mActiveCountClip = nullptr;
  mJobs.Empty();
  mAcceptedJobs.Empty();
  Super::ClearMovieObjects();
}

void UGloamUIJobScreen::OnListItemClick(UGFxObject* _Event) {
  if (!_Event) return;
  const UBOOL bFromKeyboard = _Event->GetBool(TEXT("isKeyboard"));
  // In keyboard and mouse mode a mouse click on a row does not accept the job; only a keyboard
  // event does. Outside that mode every row click accepts, without tracking.
  if (GUsingKeyboardMouse && !bFromKeyboard) return;
  AcceptJob(_Event->GetInt(TEXT("index")), FALSE);
}

void UGloamUIJobScreen::FillDataProvider(UGFxObject* _DataProvider) {
  if (!_DataProvider) return;
  // No option id, no "disabled", no count: a refresh shows every job enabled again, and the list
  // reads the provider's "length".
  for (INT Index = 0; Index < mJobs.Num(); ++Index) {
    UGFxObject* Element = CreateMovieObject(TEXT("Object"));
    // A row that cannot be created leaves its index empty and does not shift the later ones. A
    // null job likewise keeps its row, with an empty label.
    if (!Element) continue;
    Element->SetString(TEXT("label"), mJobs(Index) ? mJobs(Index)->GetObjectiveText() : FString());
    Element->SetBool(TEXT("bIsTracked"), FALSE);
    _DataProvider->SetElementObject(Index, Element);
  }
}

UBOOL UGloamUIJobScreen::FillDisplayerData() {
  if (!mJobs.IsValidIndex(SelectedIndex) || !mJobs(SelectedIndex) || !DisplayerData) return FALSE;
  UGloamObjective* Job = mJobs(SelectedIndex);
  // The title comes from the job's first child, while the goal line below uses the job's own text.
  if (Job->mChildren.Num() > 0 && Job->mChildren(0)) {
    DisplayerData->SetString(TEXT("localizedName"), Job->mChildren(0)->GetObjectiveText());
    DisplayerData->SetString(TEXT("desc"), Job->GetObjectiveDescription());
  }
  DisplayerData->SetString(TEXT("goalTxt"), Job->GetObjectiveText());
  DisplayerData->SetBool(TEXT("bAccepted"), IsAccepted(Job));
  return TRUE;
}

void UGloamUIJobScreen::OnButtonClick(UGFxObject* _Event) {
  if (!_Event) return;
  const FString Action = _Event->GetString(TEXT("actionName"));
  // Any action name other than the tracking one accepts the job untracked.
  AcceptJob(SelectedIndex, Action == AcceptTrackAction);
}

// Accepts a job once; an invalid index, a null job or a job already accepted is ignored without a
// sound.
void UGloamUIJobScreen::AcceptJob(INT _Index, UBOOL _bTrack) {
  if (!mJobs.IsValidIndex(_Index)) return;
  UGloamObjective* Job = mJobs(_Index);
  if (!Job || IsAccepted(Job)) return;
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  // Must come before UpdateJobCounters, which counts the accepted jobs.
  mAcceptedJobs.AddItem(Job);
  UpdateJobCounters();
  UGloamUIComponentManager* UI = GetUIComponentManager();
  if (auto* Offers = Cast<UGloamUIObjectiveMenuComponent>(UI ? UI->GetComponent(GLOAMUI_ObjectiveMenu) : nullptr))
    Offers->AnswerOffer(Job, _bTrack ? 1 : 0);
  if (DisplayerData) {
    DisplayerData->SetBool(TEXT("bAccepted"), TRUE);
    DisplayerData->SetBool(TEXT("bIsTracked"), _bTrack);
    if (DisplayerClip) DisplayerClip->SetObject(TEXT("data"), DisplayerData);
  }
  if (!DataProvider) return;
  if (_bTrack) {
    // Only one row is marked as tracked: with row 2 tracked, accepting row 5 with tracking clears
    // 2 and remembers 5. Accepting without tracking leaves row 2 marked.
    if (mTrackedIndex != -1) DataProvider->SetElementMemberBool(mTrackedIndex, TEXT("bIsTracked"), FALSE);
    mTrackedIndex = _Index;
  }
  // The row is disabled but stays in the list, so the other indices do not move.
  DataProvider->SetElementMemberBool(_Index, TEXT("disabled"), TRUE);
  DataProvider->SetElementMemberBool(_Index, TEXT("bIsTracked"), _bTrack);
  InvalidateDataProvider();
}

// With 5 jobs of which 2 were accepted here, 3 are available. If the manager reports 4 active job
// goals, the active count is 4 + 2 = 6; without a manager it is just the 2.
void UGloamUIJobScreen::UpdateJobCounters() {
  if (mAvailableCountClip)
    SetGFxTextFieldText(mAvailableCountClip,
                        FormatCount(this, TEXT("JobScreen_NbAvailableJob"), mJobs.Num() - mAcceptedJobs.Num()));
  if (!mActiveCountClip) return;
  TArray<UGloamObjectiveGoal*> Active;
  if (const UGloamObjectiveManager* Objectives = GetObjectiveManager())
    Objectives->CollectJobGoals(Active, GLOAMOBJ_Active, TRUE);
  SetGFxTextFieldText(mActiveCountClip,
                      FormatCount(this, TEXT("JobScreen_NbActiveJob"), Active.Num() + mAcceptedJobs.Num()));
}
