/*
 * Shows the score of a finished challenge next to the best score, plus statistics rows and a list
 * to restart, open the leaderboards or quit to the main menu. SetScreenData must have stored the
 * challenge data before BindClips runs, since BindClips prints the score and sends it off from
 * there. The answer comes back through OnHighScoreReceived, carried by a heap-allocated cell that
 * may outlive the screen, so every teardown path detaches it first. UpdateScreen runs the reveal
 * and hands input to the list once that is done. Restart and quit go through a confirmation, and
 * OnDialogAccepted then leaves a pending level action with the recap component.
 */
#include "GloamUIChallengeRecapScreen.h"

#include "GloamEngine.h"
#include "GloamObjective.h"
#include "GloamUIChallengeMode.h"
#include "GloamUIComponentManager.h"
#include "GloamUIHelpers.h"
#include "GloamUIHideOutComponent.h"
#include "GloamUIMenuLevelComponent.h"
#include "GloamUISound.h"
#include "Json.h"
#include "Kismet/GloamPlayerHighScores.h"
#include "Leaderboards/GloamUILeaderboardsMenu.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIChallengeRecapScreen) {
  // CPF_Transient keeps these run-time references out of saved data. The handlers registered below
  // are looked up by the names given to AddEventListener in OnFocusGained, so renaming one means
  // changing both places.
  PROPERTY(ListHolder, CPF_Transient);
  PROPERTY(OptionList, CPF_Transient);
  PROPERTY(ScoreText, CPF_Transient);
  PROPERTY(HighScoreText, CPF_Transient);
  PROPERTY(HighScoreLoadingClip, CPF_Transient);
  PROPERTY(ChallengeData, CPF_Transient);
  PROPERTY_INT(ChallengeFlags, CPF_Transient);
  PROPERTY(OptionCount);
  NATIVE(OnListItemClick);
  NATIVE(OnSelectedIndexChanged);
  NATIVE(OnConfirmMainMenu);
}

namespace {

const TCHAR* const ContinueAction = TEXT("Menu_Continue");

UGloamUIMissionRecapMenuComponent* GetChallengeRecapComponent() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUIMissionRecapMenuComponent>(GLOAMUI_MissionRecapMenu) : nullptr;
}

}  // namespace

// Maps a row of the list to its localization key. FillOptionList walks rows from 0 to OptionCount
// - 1, so a new option needs a case here as well as in OnListItemClick.
FString UGloamUIChallengeRecapScreen::GetOptionKey(INT _Index) {
  switch (_Index) {
  case OPTION_Restart: return TEXT("Global_RestartChallenge");
  case OPTION_Leaderboards: return TEXT("Global_Leaderboards");
  case OPTION_MainMenu: return TEXT("Global_MainMenu");
  default: return FString();
  }
}

// Data of another type is ignored and leaves the earlier ChallengeData and Goal in place;
// OnUnloaded is what clears them.
void UGloamUIChallengeRecapScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  auto* Data = Cast<UGloamUIChallengeScreenData>(_ScreenData);
  if (!Data) return;
  ChallengeData = Data;
  Goal = Cast<UGloamObjectiveGoal>(Data->mGoal);
}

void UGloamUIChallengeRecapScreen::OnUnloaded() {
  Super::OnUnloaded();
  ChallengeData = nullptr;
  Goal = nullptr;
}

// Can run more than once for the same screen, as the movie is bound again on return from the
// leaderboards. The best score starts hidden behind the loading clip each time, until
// OnHighScoreReceived swaps them.
void UGloamUIChallengeRecapScreen::BindClips() {
  SetGFxTextFieldText(GetScreenClip(TEXT("scoreTitleTxt_mc")), LocalizeText(TEXT("Challenge_Score")));
  SetGFxTextFieldText(GetScreenClip(TEXT("highScoreTitleTxt_mc")), LocalizeText(TEXT("Challenge_HighScore")));
  ScoreText = GetScreenClip(TEXT("scoreTxt_mc"));
  if (ScoreText && ChallengeData) SetGFxTextFieldText(ScoreText, FString::Printf(TEXT("%d"), ChallengeData->mScore));
  HighScoreText = GetScreenClip(TEXT("highScoreTxt_mc"));
  if (HighScoreText) HighScoreText->SetVisible(FALSE);
  HighScoreLoadingClip = GetScreenClip(TEXT("highScoreLoad_mc"));
  if (HighScoreLoadingClip) HighScoreLoadingClip->SetVisible(TRUE);
  ListHolder = GetScreenClip(TEXT("listHolder_mc"));
  if (ListHolder) {
    OptionList = ListHolder->GetObject(TEXT("list_mc"));
    if (OptionList) FillOptionList();
  }

  // An earlier bind may still be waiting for its answer. Its cell has to be cut loose before
  // PendingRequest is overwritten, because afterwards DetachRequest could no longer reach it and
  // its callback would still find this screen.
  DetachRequest();
  auto* Cell = new FGloamLeaderboardRequestCell{this};
  // Stored before the request is made, because the callback can run inside SubmitScore and delete
  // the cell. Assigning it afterwards would leave PendingRequest pointing at freed memory.
  PendingRequest = Cell;
  UGloamPlayerHighScores* Scores = GetPlayerHighScores();
  if (!Scores || !ChallengeData) {
    // Nobody answers: the best score stays loading and the leaderboards entry off.
    PendingRequest = nullptr;
    // The cell belongs to the callback once a request has been made; only on this path, where none
    // is made, must it be deleted here.
    delete Cell;
  } else if (IsScoreExchanged()) {
    // Bound again (back from the leaderboards): the score was recorded already.
    Scores->RequestScore(ChallengeData->mLeaderboardId, &OnHighScoreReceived, Cell);
  } else {
    FJsonWriter Breakdown;
    ChallengeData->ToJson(Breakdown, nullptr);
    // Offline the answer comes before this returns.
    Scores->SubmitScore(ChallengeData->mLeaderboardId, ChallengeData->mScore, *Breakdown.GetText(), &OnHighScoreReceived, Cell);
  }

  Super::BindClips();
}

// Receives the answer to both SubmitScore and RequestScore, and owns the cell: it is deleted on
// every path past the null check. A detached cell has a null Requester, so the cast fails and the
// answer is dropped without touching a screen.
void UGloamUIChallengeRecapScreen::OnHighScoreReceived(void* _Cell, UBOOL _bFound, INT /*_LeaderboardId*/, INT _Score,
                                                       const ANSICHAR* _Text) {
  auto* Cell = static_cast<FGloamLeaderboardRequestCell*>(_Cell);
  if (!Cell) return;
  if (auto* Screen = Cast<UGloamUIChallengeRecapScreen>(Cell->Requester)) {
    if (_bFound && _Text && Screen->HighScoreText) {
      SetGFxTextFieldText(Screen->HighScoreText, FString::Printf(TEXT("%d"), _Score));
      Screen->HighScoreText->SetVisible(TRUE);
    }
    // Hidden whether or not a score was found, so after a failed lookup the player sees neither a
    // spinner nor a number.
    if (Screen->HighScoreLoadingClip) Screen->HighScoreLoadingClip->SetVisible(FALSE);
    // Only the first answer gets in here. A second bind finds the flag set, asks with RequestScore
    // instead of submitting again, and its answer does not rebuild the list.
    if (!Screen->IsScoreExchanged()) {
      Screen->ChallengeFlags |= bScoreExchanged;
      // The leaderboards entry is on now.
      Screen->FillOptionList();
    }
    // A newer bind may already have put its own cell here, and that one must stay reachable for
    // DetachRequest.
    if (Screen->PendingRequest == Cell) Screen->PendingRequest = nullptr;
  }
  delete Cell;
}

// Builds a new data provider and hands it over whole. That makes it fit for a second call when
// only the disabled state has changed. It does nothing until both the list clip and the menu
// exist.
void UGloamUIChallengeRecapScreen::FillOptionList() {
  if (!OptionList || !Menu) return;
  UGFxObject* Provider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
  if (!Provider) return;
  for (INT Index = 0; Index < OptionCount; ++Index) {
    UGFxObject* Entry = Menu->CreateMovieObject(TEXT("Object"));
    if (!Entry) continue;
    Entry->SetString(TEXT("label"), LocalizeText(GetOptionKey(Index)));
    Entry->SetString(TEXT("CurrentAction"), TEXT("Menu_Confirm"));
    // Before the first answer the leaderboards row is disabled and the others are enabled; after
    // it no row is disabled.
    Entry->SetBool(TEXT("disabled"), Index == OPTION_Leaderboards && !IsScoreExchanged());
    Provider->SetElement(Index, FASValue::Object(Entry));
  }
  OptionList->SetObject(TEXT("dataProvider"), Provider);
  OptionList->Invoke(TEXT("validateNow"));
}

void UGloamUIChallengeRecapScreen::AddStatisticsRows() {
  if (!ChallengeData) return;
  for (const FGloamChallengeScoreLine& Line : ChallengeData->mScoreLines) AddStatRow(*Line.Key, FString::Printf(TEXT("%d"), Line.Value));
}

// Switches the flag, the movie's input, the list's focus and the holder's animation together.
// UpdateScreen tests the flag so that the "_Show" animation is started once and not on every
// frame.
void UGloamUIChallengeRecapScreen::SetListFocused(UBOOL _bFocused) {
  if (_bFocused) ChallengeFlags |= bListFocused;
  else ChallengeFlags &= ~bListFocused;
  if (Menu && Menu->mMoviePlayer) Menu->mMoviePlayer->SetMovieCanReceiveInput(_bFocused);
  if (OptionList) OptionList->SetFloat(TEXT("focused"), _bFocused ? 1.f : 0.f);
  if (ListHolder) ListHolder->GotoAndPlay(_bFocused ? TEXT("_Show") : TEXT("_Default"));
}

void UGloamUIChallengeRecapScreen::OnFocusGained() {
  Super::OnFocusGained();
  if (OptionList) {
    OptionList->SetFloat(TEXT("focused"), 1.f);
    OptionList->SetInt(TEXT("selectedIndex"), SelectedIndex);
    OptionList->AddEventListener(TEXT("listIndexChange"), this, FName(TEXT("OnSelectedIndexChanged")));
    OptionList->AddEventListener(TEXT("itemClick"), this, FName(TEXT("OnListItemClick")));
  }
  // During the reveal the focus given above is taken back, and UpdateScreen returns it when the
  // rows are done.
  if (!IsRevealDone()) SetListFocused(FALSE);
}

void UGloamUIChallengeRecapScreen::OnFocusLost() {
  if (OptionList) {
    OptionList->SetFloat(TEXT("focused"), 0.f);
    OptionList->RemoveEventListener(TEXT("listIndexChange"));
    OptionList->RemoveEventListener(TEXT("itemClick"));
  }
  Super::OnFocusLost();
}

// The reveal advances first, so a reveal that ends in this tick gives the list its focus in the
// same frame. While it still runs the movie takes no input, so the continue action is polled from
// the menu and cuts the reveal short.
void UGloamUIChallengeRecapScreen::UpdateScreen(FLOAT _DeltaTime) {
  TickReveal(_DeltaTime);
  if (!(ChallengeFlags & bListFocused) && IsRevealDone()) SetListFocused(TRUE);
  if (!IsRevealDone() && Menu && Menu->IsActionRequested(FName(ContinueAction))) {
    SkipReveal();
    SetListFocused(TRUE);
  }
}

// Restart and main menu only ask a question here; OnDialogAccepted carries them out. The
// leaderboards open at once and receive the same challenge data.
void UGloamUIChallengeRecapScreen::OnListItemClick(UGFxObject* _Item) {
  if (!_Item) return;
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  switch ((INT)_Item->GetFloat(TEXT("index"))) {
  case OPTION_Restart: ShowPlatformMessage(RECAPQUESTION_RestartChallenge); break;
  case OPTION_Leaderboards:
    ChallengeFlags |= bLeaderboardsOpened;
    if (Menu) Menu->OpenScreen(UGloamUILeaderboardsMenuChallengeScreen::StaticClass(), TRUE, ChallengeData);
    break;
  case OPTION_MainMenu: ShowPlatformMessage(RECAPQUESTION_QuitToMainMenu); break;
  default: break;
  }
}

void UGloamUIChallengeRecapScreen::OnSelectedIndexChanged(UGFxObject* _Item) {
  if (!_Item) return;
  const INT Index = (INT)_Item->GetFloat(TEXT("index"));
  SetCurrentOption(Index, Index);
}

void UGloamUIChallengeRecapScreen::OnDialogAccepted() {
  // The menu screen's confirmation only: the mission recaps' restart is not this screen's.
  UGloamUIMenuScreen::OnDialogAccepted();
  // The dialog does not say which question was accepted, so the selected row decides. With the
  // leaderboards row selected nothing happens.
  if (SelectedIndex != OPTION_Restart && SelectedIndex != OPTION_MainMenu) return;
  UGloamUIMissionRecapMenuComponent* Component = GetChallengeRecapComponent();
  if (!Component) return;
  // The action is recorded before the menu is asked to close, so it is in place by the time the
  // closing is handled. Without the component the menu stays open.
  Component->SetPendingLevelAction(SelectedIndex == OPTION_Restart ? UILEVELACTION_RestartLevel : UILEVELACTION_MainMenu);
  RequestMenuClose();
  const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  if (Engine && Engine->mTransitionSoundHolder) PlayUISound2D(Engine->mTransitionSoundHolder);
}

void UGloamUIChallengeRecapScreen::OnConfirmMainMenu() {
  if (UGloamUIMissionRecapMenuComponent* Component = GetChallengeRecapComponent())
    Component->SetPendingLevelAction(UILEVELACTION_MainMenu);
}

// Clears only the link from the cell back to the screen. The cell itself is left alive, because
// the pending callback still holds its address and deletes it.
void UGloamUIChallengeRecapScreen::DetachRequest() {
  if (PendingRequest) PendingRequest->Requester = nullptr;
  PendingRequest = nullptr;
}

void UGloamUIChallengeRecapScreen::ClearMovieObjects() {
  OptionList = ScoreText = HighScoreText = HighScoreLoadingClip = nullptr;
  ListHolder = nullptr;
  DetachRequest();
  Super::ClearMovieObjects();
}

// Last chance to detach: an answer arriving after destruction would otherwise cast a dead screen
// pointer.
void UGloamUIChallengeRecapScreen::BeginDestroy() {
  DetachRequest();
  Super::BeginDestroy();
}
