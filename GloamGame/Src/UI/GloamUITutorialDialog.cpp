/*
 * Shows tutorials on the HUD, each made of a goal for the title and an objective for the
 * description. Objective broadcasts enter through OnMessage, which queues the pair, shows its
 * result or swaps its objective. One pair is current and one more can wait; ShowNextTutorial
 * promotes the waiting pair, loads the clip and starts either the clip's own animation or a pop-up
 * dialog. The clip's script events and the dialog's callback lead to CloseTutorialDialog, which
 * frees the current slots and starts the next pair. The State bits record how far the current pair
 * has got.
 */
#include "GloamUITutorialDialog.h"

#include "Broadcast/BroadcastMessage.h"
#include "HUD/GloamUIHUD.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GFxMovie.h"
#include "GloamActionMapManager.h"
#include "GloamUIHelpers.h"
#include "AkSoundAssets.h"
#include "GloamHelpers.h"
#include "GloamNames.h"
#include "GloamObjective.h"
#include "GloamPlayerController.h"
#include "GloamUIDialogManager.h"
#include "GloamUIText.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"
#include "UnLocalize.h"
#include "Widgets/GFxGauge.h"

IMPLEMENT_CLASS(UGloamUITutorialDialogSettings) {
  PROPERTY(mShowSound, CPF_Edit);
  PROPERTY(mResultSound, CPF_Edit);
}

// OnIntroFinished, OnOutroFinished and OnDialogConfirmationEvent are reached by name through
// SetFunction and SetCallback, so renaming one means changing its registration here and the name
// passed there.
IMPLEMENT_CLASS(UGloamUITutorialDialog) {
  CONFIG(UI);
  IMPLEMENTS(BroadcastReceiver);
  NATIVE(OnIntroFinished);
  NATIVE(OnOutroFinished);
  NATIVE(OnDialogConfirmationEvent);
  PROPERTY(DialogClip, CPF_Transient);
  PROPERTY(TitleText, CPF_Transient);
  PROPERTY(DescText, CPF_Transient);
  PROPERTY(ResultTitleText, CPF_Transient);
  PROPERTY(SkipGauge, CPF_Transient);
  PROPERTY(CompleteText, CPF_Transient);
  PROPERTY(FailText, CPF_Transient);
  PROPERTY_BOOL(bSkipped, CPF_Transient);
  PROPERTY(CurrentGoal, CPF_Transient);
  PROPERTY(CurrentObjective, CPF_Transient);
  PROPERTY_INT(State, CPF_Transient);
  PROPERTY(PendingGoal, CPF_Transient);
  PROPERTY(PendingObjective, CPF_Transient);
  PROPERTY_INT(PendingState, CPF_Transient);
  PROPERTY(mSettings);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

FName TutorialWidget() { return FName(NAME_TutorialDialog_mc); }

// Holding the skip action this long (the gauge's full value) skips the tutorial.
constexpr FLOAT SkipGaugeFull = 1.f;

}  // namespace

// -- Life -------------------------------------------------------------------------------------------

void UGloamUITutorialDialog::PostInitProperties() {
  Super::PostInitProperties();
  // Templates get no subscriber and so receive no broadcasts, which is why BeginDestroy tests
  // mSubscriber for null.
  if (IsTemplate()) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUITutorialDialogSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_ObjectiveEvents);
}

void UGloamUITutorialDialog::BeginDestroy() {
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::BeginDestroy();
}

// The data is found through the goal, so this has to be called while CurrentGoal is still set.
UGloamTutorialData* UGloamUITutorialDialog::GetCurrentTutorial() const { return UGloamTutorialData::FindOwner(CurrentGoal); }

// Does nothing without a clip, so callers such as Clean need not check for one.
void UGloamUITutorialDialog::PlayLabel(const TCHAR* _Label) {
  if (DialogClip) DialogClip->GotoAndPlay(_Label);
}

void UGloamUITutorialDialog::PostSound(UAkEvent* _Event) { PlaySoundEvent(_Event, FALSE); }

// The skip gauge, the titles and bSkipped outlive the clips: a reload binds them again.
void UGloamUITutorialDialog::ForgetClips() {
  DialogClip = nullptr;
  TitleText = nullptr;
  DescText = nullptr;
  ResultTitleText = nullptr;
}

// -- Messages ---------------------------------------------------------------------------------------

void UGloamUITutorialDialog::OnObjectiveActive(UGloamObjectiveBase* _Object) {
  const UBOOL bIsGoal = _Object->IsA(UGloamObjectiveGoal::StaticClass());
  // Showing is triggered by the objective, not by the goal, so the goal has to be queued first. An
  // objective that went to the pending slot, or was turned away, returns FALSE and starts nothing.
  if (QueueTutorial(_Object, bIsGoal) && !bIsGoal) ShowNextTutorial();
}

void UGloamUITutorialDialog::OnMessage(const FBroadcastMessage& _Message) {
  const FBroadcastValue* Payload = _Message.GetValue(0);
  if (!Payload || Payload->Kind != BVK_Object) return;
  auto* Object = Cast<UGloamObjectiveBase>(Payload->GetObject());
  // Objectives that belong to no tutorial data are ignored here, whatever the channel.
  if (!Object || !UGloamTutorialData::FindOwner(Object)) return;
  switch (_Message.Channel) {
    case BROADCAST_ObjectiveActivated: OnObjectiveActive(Object); break;
    case BROADCAST_ObjectiveRestored:
      // A restored objective may already be finished, so it is queued only if it is still active.
      if (IsObjectiveActive(Object)) OnObjectiveActive(Object);
      break;
    case BROADCAST_ObjectiveCompleted:
      // Once Done is set, further end messages for the same pair are ignored, so the first result
      // stands.
      if (HasCurrentPair() && !(State & TUTORIALSTATE_Done)) ShowTutorialResult(TRUE);
      break;
    case BROADCAST_ObjectiveRemoved:
    case BROADCAST_ObjectiveCanceled:
    case BROADCAST_ObjectiveFailed:
      if (HasCurrentPair() && !(State & TUTORIALSTATE_Done)) ShowTutorialResult(FALSE);
      break;
    case BROADCAST_ObjectiveVariantChanged:
      if (!Object->IsA(UGloamObjectiveGoal::StaticClass()) && HasCurrentPair()) {
        // Only the pointer changes here. The new description is written by RefreshTutorialText
        // when the clip reports onIntroFinished.
        CurrentObjective = Object;
        PlayLabel(TEXT("stepIn"));
      }
      break;
    default: break;
  }
}

// -- Queueing and showing ------------------------------------------------------------------------------

UBOOL UGloamUITutorialDialog::QueueTutorial(UGloamObjectiveBase* _Object, UBOOL _bIsGoal) {
  const UGloamTutorialData* Data = UGloamTutorialData::FindOwner(_Object);
  const UBOOL bPopUp = Data && Data->IsPopUp();
  if (HasCurrentPair()) {
    // With a current and a pending pair both complete, a further goal or objective is dropped.
    // While the pending pair is incomplete, a newer goal or objective replaces the one in its
    // slot.
    if (HasPendingPair()) return FALSE;
    if (_bIsGoal) {
      PendingGoal = Cast<UGloamObjectiveGoal>(_Object);
      PendingState = bPopUp ? (PendingState | TUTORIALSTATE_PopUp) : (PendingState & ~TUTORIALSTATE_PopUp);
    } else {
      PendingObjective = _Object;
    }
    return FALSE;
  }
  if (_bIsGoal) {
    CurrentGoal = Cast<UGloamObjectiveGoal>(_Object);
    // The goal alone decides between pop-up and clip; for an objective bPopUp is not used. The bit
    // is cleared as well as set, so nothing remains from an earlier goal.
    State = bPopUp ? (State | TUTORIALSTATE_PopUp) : (State & ~TUTORIALSTATE_PopUp);
  } else {
    CurrentObjective = _Object;
  }
  return TRUE;
}

// Runs twice for a clip that is not loaded yet: the first call promotes the pair and requests the
// movie, and the second, from OnContentLoaded, finds the pair current and shows it.
void UGloamUITutorialDialog::ShowNextTutorial() {
  if (!HasCurrentPair()) {
    if (!HasPendingPair()) return;
    CurrentGoal = PendingGoal;
    CurrentObjective = PendingObjective;
    // Only the pop-up bit moves over from the pending state; it is the one bit QueueTutorial
    // stores there.
    State = (State & ~TUTORIALSTATE_PopUp) | (PendingState & TUTORIALSTATE_PopUp);
    PendingGoal = nullptr;
    PendingObjective = nullptr;
    PendingState &= ~TUTORIALSTATE_All;
  }
  LoadSubMovieByName(TutorialWidget());
  // OnContentLoaded comes back here once the clip is there.
  if (!DialogClip) return;
  State &= ~(TUTORIALSTATE_Done | TUTORIALSTATE_CloseRequested);
  bSkipped = 0;
  // This comes after the clip check, so a pop-up tutorial also waits for the clip, although its
  // texts go to the dialog.
  if (State & TUTORIALSTATE_PopUp) {
    ShowPopUp();
    return;
  }
  if (mSettings) PostSound(mSettings->mShowSound);
  WriteTexts();
  PlayLabel(TEXT("show"));
}

void UGloamUITutorialDialog::WriteTexts() {
  if (!HasCurrentPair()) return;
  if (TitleText) TitleText->SetText(CurrentGoal->GetText());
  if (DescText) DescText->SetText(CurrentObjective->GetText());
}

void UGloamUITutorialDialog::ShowPopUp() {
  UGloamTutorialData* Data = GetCurrentTutorial();
  UGloamUIDialogManager* Dialogs = GetUIDialogManager();
  if (!HasCurrentPair() || !Dialogs) return;
  UGloamUIDialog* Dialog = UGloamUIDialogManager::CreateDialog(Dialogs, GLOAMDIALOG_Ok, CurrentGoal->GetText(), 3, 3, UGFxPopUp::StaticClass(), 0.f);
  if (!Dialog) return;
  FUIDataMap Fields;
  auto SetText = [&Fields](const TCHAR* _Name, const FString& _Text) { SetUIDataString(Fields, _Name, _Text); };
  SetText(TEXT("linkageId"), TEXT("TutorialPopUp"));
  SetText(TEXT("desc"), CurrentObjective->GetText());
  if (Data && !Data->mLocalizationKey.IsEmpty() && !Data->mInputText.IsEmpty()) {
    // A localization key "Jump" is looked up as "Jump_txt" in the section named by the tutorial
    // data.
    const FString Key = Data->mLocalizationKey + TEXT("_txt");
    SetText(TEXT("inputDesc"), Localize(*Data->GetSection(), *Key, GLOAM_UI_TEXT_PACKAGE));
  }
  if (Data && Data->mTexture) {
    const FString Path = Data->mTexture->GetPathName();
    // The dialog is given just the path as a string, so the texture itself is handed to the HUD
    // under the same path. ReleaseTutorialTexture is the counterpart.
    if (AGloamHUD* HUD = GetHUD()) HUD->KeepTexture(Data->mTexture, Path);
    SetText(TEXT("textureName"), Path);
  }
  Dialog->SetCallback(this, FName(NAME_OnDialogConfirmationEvent));
  // The fields are copied in before PushDialog, so the dialog has its data when it is pushed.
  for (FUIDataMap::TConstIterator It(Fields); It; ++It) Dialog->Data.Set(It.Key(), It.Value());
  Dialogs->PushDialog(Dialog);
}

void UGloamUITutorialDialog::ShowTutorialResult(UBOOL _bSuccess) {
  // Pop-up tutorials end without the result sound.
  if (!(State & TUTORIALSTATE_PopUp) && mSettings) PostSound(mSettings->mResultSound);
  State |= TUTORIALSTATE_Done | TUTORIALSTATE_CloseRequested;
  if (!DialogClip) return;
  State &= ~TUTORIALSTATE_CloseRequested;
  if (ResultTitleText) ResultTitleText->SetText(_bSuccess ? CompleteText : FailText);
  PlayLabel(_bSuccess ? TEXT("complete") : TEXT("fail"));
}

void UGloamUITutorialDialog::ReleaseTutorialTexture() {
  // The texture is found through the current pair, so callers have to release it before they clear
  // CurrentGoal and CurrentObjective.
  const UGloamTutorialData* Data = HasCurrentPair() ? GetCurrentTutorial() : nullptr;
  if (!Data || !Data->mTexture) return;
  if (AGloamHUD* HUD = GetHUD()) HUD->ReleaseTexture(Data->mTexture);
}

// -- HUD component ----------------------------------------------------------------------------------

UBOOL UGloamUITutorialDialog::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != TutorialWidget()) return FALSE;
  DialogClip = _Content;
  // The clip's script events reach the natives of the same names on this component.
  if (DialogClip) {
    DialogClip->SetFunction(TEXT("onIntroFinished"), this, FName(TEXT("OnIntroFinished")));
    DialogClip->SetFunction(TEXT("onOutroFinished"), this, FName(TEXT("OnOutroFinished")));
    DialogClip->SetFunction(TEXT("onDialogButtonClicked_CPP"), this, FName(TEXT("OnDialogButtonClicked")));
  }
  const AGloamHUD* HUD = GetHUD();
  // The two result texts are translated once and kept across reloads. Without a HUD they stay
  // empty, and the next load tries again.
  if (CompleteText.IsEmpty() && FailText.IsEmpty() && HUD) {
    CompleteText = HUD->Translate(TEXT("Global_Complete"));
    FailText = HUD->Translate(TEXT("Global_Fail"));
  }
  TitleText = DialogClip ? DialogClip->GetObject(TEXT("titleTxt_mc")) : nullptr;
  DescText = DialogClip ? DialogClip->GetObject(TEXT("descTxt_mc")) : nullptr;
  ResultTitleText = DialogClip ? DialogClip->GetObject(TEXT("resultTitleTxt_mc")) : nullptr;
  if (UGFxObject* Skip = DialogClip ? DialogClip->GetObject(TEXT("skipTxt_mc")) : nullptr)
    Skip->SetText(HUD ? HUD->Translate(TEXT("TutorialDialog_Skip")) : FString());
  // Cleared first, so that a clip without a gauge does not leave the one from an earlier clip in
  // use. With no gauge, Update returns before it handles skipping.
  SkipGauge = nullptr;
  FGFxDisplayObject* Gauge = DialogClip && DialogClip->GetValue() ? DialogClip->GetValue()->GetChild(L"skipGauge_mc") : nullptr;
  if (Gauge && DialogClip->mMoviePlayer)
    SkipGauge = Cast<UGFxTimelineGauge>(DialogClip->mMoviePlayer->Wrap(Gauge, UGFxTimelineGauge::StaticClass()));
  if (SkipGauge) {
    SkipGauge->SetRange(0.f, SkipGaugeFull);
    SkipGauge->SetValue(0.f);
  }
  // The texts and the gauge have to be bound before this call, since it writes the titles and
  // starts the animation.
  ShowNextTutorial();
  return TRUE;
}

void UGloamUITutorialDialog::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName != TutorialWidget()) return;
  ForgetClips();
  // With the movie gone, both the current and the pending pair are dropped, so nothing is shown
  // until new objectives are queued.
  State &= ~TUTORIALSTATE_All;
  CurrentGoal = nullptr;
  CurrentObjective = nullptr;
  PendingState &= ~TUTORIALSTATE_All;
  PendingGoal = nullptr;
  PendingObjective = nullptr;
}

void UGloamUITutorialDialog::Clean() {
  PlayLabel(TEXT("off"));
  // Has to run while the current pair is still set, otherwise the texture would not be found and
  // the HUD would keep it.
  ReleaseTutorialTexture();
  State &= ~TUTORIALSTATE_All;
  PendingState &= ~TUTORIALSTATE_All;
  CurrentGoal = nullptr;
  CurrentObjective = nullptr;
  PendingGoal = nullptr;
  PendingObjective = nullptr;
  UnloadSubMovieByName(TutorialWidget());
  Super::Clean();
}

void UGloamUITutorialDialog::Update(FLOAT _DeltaTime) {
  if ((State & TUTORIALSTATE_CloseRequested) && DialogClip) {
    State &= ~TUTORIALSTATE_CloseRequested;
    CloseTutorialDialog();
  }
  // Holding to skip applies to a clip tutorial that is still running: not to pop-ups, not after a
  // result and not after an earlier skip.
  if (!DialogClip || !HasCurrentPair() || (State & (TUTORIALSTATE_PopUp | TUTORIALSTATE_Done)) || bSkipped || !SkipGauge) return;
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  UGloamActionMapManager* Actions = Player ? Player->mActionMapManager : nullptr;
  if (!Actions) return;
  if (!Actions->IsActionRequested(FName(TEXT("TutorialDialog_Skip")))) {
    // Letting go empties the gauge, so the hold has to be continuous.
    SkipGauge->SetValue(0.f);
    return;
  }
  // The test comes before the increment, so the full gauge is acted on one update later. With
  // steps of 0.25 the fourth update reaches 1.0 and the fifth plays "complete". bSkipped then
  // blocks this code until ShowNextTutorial clears it.
  if (SkipGauge->Value >= SkipGaugeFull) {
    PlayLabel(TEXT("complete"));
    bSkipped = 1;
    return;
  }
  SkipGauge->SetValue(SkipGauge->Value + _DeltaTime);
}

// -- Movie callbacks ----------------------------------------------------------------------------------

void UGloamUITutorialDialog::OnIntroFinished() { RefreshTutorialText(); }

void UGloamUITutorialDialog::OnOutroFinished() { CloseTutorialDialog(); }

// Serves both the first intro and a changed objective: the texts are written from the current
// pair, then the clip moves on to "stepOut".
void UGloamUITutorialDialog::RefreshTutorialText() {
  WriteTexts();
  PlayLabel(TEXT("stepOut"));
}

void UGloamUITutorialDialog::CloseTutorialDialog() {
  UnloadSubMovieByName(TutorialWidget());
  State &= ~TUTORIALSTATE_All;
  // The current slots have to be empty before ShowNextTutorial, which promotes the pending pair
  // only when there is no current one.
  CurrentGoal = nullptr;
  CurrentObjective = nullptr;
  ShowNextTutorial();
}

void UGloamUITutorialDialog::OnDialogConfirmationEvent(BYTE /*_Result*/) {
  if (!HasCurrentPair()) return;
  // Done is set before the SetState calls, so a completion message they cause cannot start
  // ShowTutorialResult for a pair that is already closing.
  State |= TUTORIALSTATE_Done;
  CurrentObjective->SetState(GLOAMOBJ_Completed, TRUE);
  CurrentGoal->SetState(GLOAMOBJ_Completed, TRUE);
  // Released before OnOutroFinished, because closing clears the pair through which the texture is
  // found.
  ReleaseTutorialTexture();
  OnOutroFinished();
}
