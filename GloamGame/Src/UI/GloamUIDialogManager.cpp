/*
 * Queues pop-up dialogs and shows the one at the head in the HUD movie. Update drives the life of
 * a dialog: it shows the head, feeds it time and input, and starts its outro through HideDialog;
 * the movie then calls OnOutroFinished, and the next Update takes the finished dialog off the
 * queue. The open count, kept by SetOpenCount, ties the action map locks and the aspect constraint
 * to the dialogs on screen. The locks outlast the last dialog by a short grace time, so that
 * dialogs in quick succession share them.
 */
#include "GloamUIDialogManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GFxMovie.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamHelpers.h"
#include "GloamNames.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIComponentManager.h"
#include "UnCString.h"
#include "UnObjPackage.h"
#include "UnPawn.h"
#include "UnStringConv.h"
#include "GloamUIText.h"
#include "GloamUITweenableMoviePlayer.h"
#include "UnClassBuilder.h"
#include "UnViewport.h"
#include "UnEngine.h"
#include "UnWorld.h"
#include "ViewportRatioConstraints.h"
#include "WindowDriverFlags.h"

// While this is set, dialogs opening or closing send no eventOnUIChanged to the player controller.
UBOOL GMenuIsOpen = FALSE;

IMPLEMENT_CLASS(UGloamUIDialog) {
  PROPERTY(Priority);
  PROPERTY(Kind);
  PROPERTY(ClosingResult);
  PROPERTY(ButtonResult);
  PROPERTY(SoundKind);
  PROPERTY(AutoCloseTime);
  PROPERTY(Elapsed);
  PROPERTY_INT(Flags);
  PROPERTY(LinkageId);
  PROPERTY(PopUpClass);
  PROPERTY(Clip, CPF_Transient);
  NATIVE(OnOutroFinished);
  NATIVE(OnDialogButtonClicked);
}
IMPLEMENT_CLASS(UGloamUIDialog_OK) {}
IMPLEMENT_CLASS(UGloamUIDialog_Confirm) {}
IMPLEMENT_CLASS(UGloamUIDialog_Message) {}
IMPLEMENT_CLASS(UGloamUIDialog_Travel) {
  PROPERTY(TravelDestination);
  PROPERTY(TravelQuestion);
  PROPERTY_BOOL(bTravelDone);
  PROPERTY(TravelTimer);
}
IMPLEMENT_CLASS(UGloamUIDialogManager) {
  CONFIG(UI);
  PROPERTY(Queue, CPF_Transient);
  PROPERTY(ActionMaps, CPF_Transient);
  PROPERTY(DialogPublisher, CPF_Transient);
  PROPERTY(ClosedPublisher, CPF_Transient);
  PROPERTY(AudioSettings, CPF_Config);
  PROPERTY(OpenCount, CPF_Transient);
  PROPERTY_BOOL(bClosingGrace, CPF_Transient);
  PROPERTY(GraceTime, CPF_Transient);
}

namespace {

// The markup of the pad's confirm and cancel buttons; none with keyboard and mouse.
FString ConfirmGlyph() { return GUsingKeyboardMouse ? FString() : FString(TEXT("$$Actions$$ $Button.PopUpSystem_Confirm")); }
FString CancelGlyph() { return GUsingKeyboardMouse ? FString() : FString(TEXT("$$Actions$$ $Button.PopUpSystem_Cancel")); }

// Writes one button as a pair of fields, such as btn1 and type1 for index 1. The type is one of
// the words that OnDialogButtonClicked looks for on a clicked button.
void WriteButton(FUIDataMap& _Data, INT _Index, const FString& _Glyph, const TCHAR* _LabelKey, const TCHAR* _Type) {
  SetUIDataString(_Data, FString::Printf(TEXT("btn%d"), _Index), _Glyph + LocalizeGlobalUIText(_LabelKey, TRUE));
  SetUIDataString(_Data, FString::Printf(TEXT("type%d"), _Index), _Type);
}

// The movie the pop-ups show on: the running game's HUD movie.
UGFxMoviePlayer* GetTopMovie() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetHUDMovie() : nullptr;
}

// The movie's "onDialogButtonClicked_CPP"(button) and "onOutroFinished_CPP" of one dialog.
class FDialogCallback : public IGFxFunction {
public:
  FDialogCallback(UGloamUIDialog* _Dialog, UGFxMoviePlayer* _Movie, UBOOL _bClick)
      : mDialog(_Dialog), mDialogIndex(_Dialog->GetIndex()), mMovie(_Movie), mbClick(_bClick) {}
  FGFxValue Call(FGFxDisplayObject& /*This*/, const std::vector<FGFxValue>& _Args) override {
    // The movie may hold this callback longer than the dialog lives. The raw pointer is therefore
    // compared with the object now at the saved index before it is followed; an empty slot or
    // another object ends the call.
    if (UObject::GetIndexedObject(mDialogIndex) != mDialog || mDialog->IsPendingKill()) return FGFxValue();
    if (!mbClick) {
      mDialog->OnOutroFinished();
    } else if (!_Args.empty() && _Args[0].Object && mMovie) {
      mDialog->OnDialogButtonClicked(mMovie->Wrap(_Args[0].Object));
    }
    return FGFxValue();
  }

private:
  UGloamUIDialog* mDialog;
  INT mDialogIndex;
  UGFxMoviePlayer* mMovie;
  UBOOL mbClick;
};

}  // namespace

// -- The dialog ---------------------------------------------------------------------------------

void UGloamUIDialog::SetCallback(UObject* _Object, FName _FunctionName) {
  // A null object or NAME_None leaves an earlier callback in place; it doesn't clear it.
  if (_Object && _FunctionName != NAME_None) Callback = FScriptDelegate(_Object, _FunctionName);
}

// Changes only a clip that already exists. Data stays as it was, so text meant to be there from
// the start belongs in Data before ShowDialog.
void UGloamUIDialog::SetPopUpText(const FString& _Text) {
  if (Clip) Clip->Invoke(TEXT("setPopUpText"), {FASValue::String(_Text)});
}

// A missing field and one that holds a number or boolean both give an empty string.
FString UGloamUIDialog::GetTextField(const FString& _Name) const {
  const FUIDataValue* Value = FindUIData(Data, _Name);
  return Value && Value->Type == UIDATA_String ? Value->String : FString();
}

// Fills the button fields from Kind, which must be set first. The type word and not the label
// decides the result: the second button of GLOAMDIALOG_NeverShowAgain is of type Cancel, so its
// caller gets DIALOGRESULT_Cancelled for it. Message and travel dialogs fall to the default and
// get no buttons.
void UGloamUIDialog::WriteButtons() {
  switch (Kind) {
    case GLOAMDIALOG_Ok: WriteButton(Data, 0, ConfirmGlyph(), TEXT("Global_OK"), TEXT("Confirm")); break;
    case GLOAMDIALOG_CancelOnly: WriteButton(Data, 0, CancelGlyph(), TEXT("Global_Cancel"), TEXT("Cancel")); break;
    case GLOAMDIALOG_Confirmation:
      WriteButton(Data, 0, ConfirmGlyph(), TEXT("Global_Yes"), TEXT("Confirm"));
      WriteButton(Data, 1, CancelGlyph(), TEXT("Global_No"), TEXT("Cancel"));
      break;
    case GLOAMDIALOG_ConfirmCancel:
      WriteButton(Data, 0, ConfirmGlyph(), TEXT("Global_Confirm"), TEXT("Confirm"));
      WriteButton(Data, 1, CancelGlyph(), TEXT("Global_Cancel"), TEXT("Cancel"));
      break;
    case GLOAMDIALOG_NeverShowAgain:
      WriteButton(Data, 0, ConfirmGlyph(), TEXT("Global_OK"), TEXT("Confirm"));
      WriteButton(Data, 1, CancelGlyph(), TEXT("Global_NeverShowAgain"), TEXT("Cancel"));
      break;
    case GLOAMDIALOG_Retry:
      WriteButton(Data, 0, ConfirmGlyph(), TEXT("Global_SimpleRetry"), TEXT("Confirm"));
      WriteButton(Data, 1, CancelGlyph(), TEXT("Global_Cancel"), TEXT("Cancel"));
      break;
    default: break;
  }
}

// Only records the answer, as this runs inside a call from the movie. Update reads it at its end
// and starts the outro then. Any other type leaves the result unchanged.
void UGloamUIDialog::OnDialogButtonClicked(UGFxObject* _Button) {
  if (!_Button) return;
  const FString Type = _Button->GetString(TEXT("type"));
  if (appStricmp(*Type, TEXT("Confirm")) == 0) ButtonResult = DIALOGRESULT_Confirmed;
  else if (appStricmp(*Type, TEXT("Cancel")) == 0) ButtonResult = DIALOGRESULT_Cancelled;
}

// Creates the clip on the first call and reuses it on later ones, so a dialog that comes back to
// the head can be shown again by the same method.
void UGloamUIDialog::ShowDialog() {
  UGFxMoviePlayer* Movie = GetTopMovie();
  UGFxObject* Level0 = Movie ? Movie->GetVariableObject(TEXT("_level0")) : nullptr;
  UGFxObject* Factory = Level0 ? Level0->GetObject(TEXT("DialogFactory")) : nullptr;
  if (Level0 && !Factory) Factory = Level0->AttachMovie(TEXT("DialogFactory"), TEXT("DialogFactory"), -1);
  // A non-empty linkageId string in Data wins over the dialog's own LinkageId. CreateDialog copies
  // the one into the other, so a caller can replace it between creating and pushing.
  const FUIDataValue* Linkage = FindUIData(Data, TEXT("linkageId"));
  const FString ASClass = Linkage && Linkage->Type == UIDATA_String && !Linkage->String.IsEmpty() ? Linkage->String : LinkageId;
  if (!Clip && Movie) Clip = Movie->CreateObject(ASClass, PopUpClass);
  if (!Clip) {
    // Nothing to show it in: it only counts as shown.
    Flags |= DIALOGFLAG_Shown;
    return;
  }
  // Callbacks and data go onto the clip before the factory's show call, so they are in place when
  // the movie starts the pop-up.
  Clip->SetNativeFunction(TEXT("onOutroFinished_CPP"), std::make_shared<FDialogCallback>(this, Movie, FALSE));
  Clip->SetNativeFunction(TEXT("onDialogButtonClicked_CPP"), std::make_shared<FDialogCallback>(this, Movie, TRUE));
  if (UGFxObject* Loading = Clip->GetObject(TEXT("loadingAnim_mc"))) Loading->SetVisible(Kind == GLOAMDIALOG_Message);
  if (UGFxObject* Object = CreateUIDataObject(Data, Movie)) Clip->SetObject(TEXT("data"), Object);
  if (Factory) Factory->Invoke(TEXT("show"), {FASValue::Object(Clip)});
  Flags |= DIALOGFLAG_Shown;
}

// Takes the clip out of its parent by name but keeps the Clip pointer. CloseDialogClip clears that
// later, when the dialog leaves the queue.
void UGloamUIDialog::RemoveDialogClip() {
  if (!Clip) return;
  if (UGFxObject* Parent = Clip->GetObject(TEXT("parent"))) Parent->RemoveChild(Clip->GetValue() ? appFromWide(Clip->GetValue()->GetName()) : FString());
}

// Lets go of the clip and drops the callback without calling it; OnOutroFinished is the one place
// that calls it. Pass TRUE when no outro has taken the clip out of the movie yet.
void UGloamUIDialog::CloseDialogClip(UBOOL _bRemove) {
  if (_bRemove) RemoveDialogClip();
  Flags &= ~DIALOGFLAG_Finished;
  Clip = nullptr;
  ClearCallback();
}

// Runs when the movie reports the end of the outro. Finished is set after the callback, so the
// dialog normally still sits in the queue during the call: a dialog pushed from there just joins
// it and waits for a later Update.
void UGloamUIDialog::OnOutroFinished() {
  RemoveDialogClip();
  if (Callback.Object && !Callback.Object->IsPendingKill()) {
    if (UFunction* Function = Callback.Object->FindFunction(Callback.FunctionName)) {
      // The callbacks take the result as their first parameter; some answer a flag after it.
      alignas(16) BYTE Parms[32] = {};
      Parms[0] = ClosingResult;
      Callback.Object->ProcessEvent(Function, Parms);
    }
  }
  Flags |= DIALOGFLAG_Finished;
}

void UGloamUIDialog::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // Callback is not among the registered properties, so the garbage collector learns of its object
  // only here.
  if (Callback.Object) ObjectArray.AddItem(Callback.Object);
}

// Shows the travel text for WaitSeconds, then turns the same dialog into a yes/no question.
// bTravelDone makes the change happen once.
void UGloamUIDialog_Travel::TickDialog(FLOAT _DeltaTime) {
  if (bTravelDone) return;
  TravelTimer += _DeltaTime;
  if (TravelTimer < WaitSeconds) return;
  bTravelDone = 1;
  if (Kind == GLOAMDIALOG_Confirmation) return;
  // Update reads Kind after this tick, so the confirm and cancel actions start to count as soon as
  // the kind has changed.
  Kind = GLOAMDIALOG_Confirmation;
  // This also drops linkageId, which a clip that already exists no longer needs. Title and buttons
  // are written anew for the new kind.
  Data.Empty();
  SetUIDataString(Data, GLOAMDIALOG_TitleField, TravelQuestion);
  WriteButtons();
  if (Clip)
    if (UGFxObject* Object = CreateUIDataObject(Data, Clip->mMoviePlayer)) Clip->SetObject(TEXT("data"), Object);
}

// -- The manager --------------------------------------------------------------------------------

void UGloamUIDialogManager::PostInitProperties() {
  Super::PostInitProperties();
  if (IsTemplate()) return;
  DialogPublisher = ConstructObject<UBroadcastPublisher>(this);
  // The mask clears the low 16 bits and leaves the channel part of the message number: 0x00050003
  // would give 0x00050000.
  DialogPublisher->SetChannel(BROADCAST_UIDialogShown & (INT)0xFFFF0000);
  ClosedPublisher = ConstructObject<UBroadcastPublisher>(this);
  ClosedPublisher->SetChannel(BROADCAST_UIDialogClosed & (INT)0xFFFF0000);
}

void UGloamUIDialogManager::Init() {
  Super::Init();
  // Forgets the cached map first, so the call below asks the current player again.
  ActionMaps = nullptr;
  GetActionMaps();
}

// Caches the player's action map manager. As long as there is no player the result is null and the
// next call tries again, so callers check it each time.
UGloamActionMapManager* UGloamUIDialogManager::GetActionMaps() {
  if (!ActionMaps) {
    const AGloamPlayerController* Player = GetLocalGloamPlayerController();
    ActionMaps = Player ? Player->mActionMapManager : nullptr;
  }
  return ActionMaps;
}

// Builds a dialog without queueing it; it appears once it goes through PushDialog. A kind out of
// range gives null, and without an outer the dialog lives in the transient package.
UGloamUIDialog* UGloamUIDialogManager::CreateDialog(UObject* _Outer, INT _Kind, const FString& _Title, BYTE _Priority, BYTE _SoundKind,
                                                    UClass* _PopUpClass, FLOAT _AutoCloseTime) {
  if (_Kind < 0 || _Kind > GLOAMDIALOG_LastKind) return nullptr;
  UClass* Class = _Kind == GLOAMDIALOG_Travel                                   ? UGloamUIDialog_Travel::StaticClass()
                  : _Kind == GLOAMDIALOG_Ok || _Kind == GLOAMDIALOG_CancelOnly ? UGloamUIDialog_OK::StaticClass()
                  : _Kind == GLOAMDIALOG_Message                               ? UGloamUIDialog_Message::StaticClass()
                                                                               : UGloamUIDialog_Confirm::StaticClass();
  auto* Dialog = Cast<UGloamUIDialog>(StaticConstructObject(Class, _Outer ? _Outer : static_cast<UObject*>(UObject::GetTransientPackage())));
  if (!Dialog) return nullptr;
  Dialog->Kind = (BYTE)_Kind;
  Dialog->AutoCloseTime = _AutoCloseTime;
  Dialog->Elapsed = 0.f;
  if (_Kind != GLOAMDIALOG_Message) Dialog->Flags |= UGloamUIDialog::DIALOGFLAG_TakesInput;
  Dialog->Priority = _Priority;
  Dialog->PopUpClass = _PopUpClass;
  Dialog->SoundKind = _SoundKind;
  SetUIDataString(Dialog->Data, GLOAMDIALOG_TitleField, _Title);
  Dialog->WriteButtons();
  SetUIDataString(Dialog->Data, TEXT("linkageId"), Dialog->LinkageId);
  return Dialog;
}

// The first dialog is shown within this call through Update(0); one pushed behind others waits its
// turn.
UBOOL UGloamUIDialogManager::PushDialog(UGloamUIDialog* _Dialog) {
  if (!_Dialog) return FALSE;
  Queue.AddItem(_Dialog);
  if (Queue.Num() == 1) Update(0.f);
  return TRUE;
}

// Acts on the change of the count and not on its value alone. From 0 to 1 it pushes the 16:9
// constraint and locks the action groups; from 1 to 0 it pops the constraint but leaves the locks
// to the grace time in Update. Negative counts are taken as 0.
void UGloamUIDialogManager::SetOpenCount(INT _Count) {
  const INT Before = OpenCount;
  OpenCount = Max(_Count, 0);
  if (Before == 0 && OpenCount > 0) PushAspectConstraint(6, TRUE, 1.7777778f);
  if (Before > 0 && OpenCount == 0) PopAspectConstraint(6);
  if (OpenCount > 0) {
    // A dialog that opens during the grace time cancels it, so the locks hold on without a gap.
    bClosingGrace = 0;
    GraceTime = 0.f;
    if (OpenCount == 1 && Before != 1) {
      if (UGloamActionMapManager* Actions = GetActionMaps()) Actions->LockAllGroupsExcept({FName(NAME_PopUpSystem)}, 0);
      if (!GMenuIsOpen)
        if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) Player->eventOnUIChanged(1);
    }
  } else {
    bClosingGrace = 1;
  }
}

void UGloamUIDialogManager::PlayDialogSound(const UGloamUIDialog* _Dialog, UBOOL _bOpen) const {
  if (!_Dialog || !AudioSettings) return;
  // Maps the sound kind to an index of the sound arrays: 0 stays 0, 1 stays 1, 3 becomes 2, and
  // anything else, such as 2, becomes 3.
  const INT Pair = _Dialog->SoundKind == 0 ? 0 : _Dialog->SoundKind == 1 ? 1 : _Dialog->SoundKind == 3 ? 2 : 3;
  UAkEvent* Event = _bOpen ? AudioSettings->DialogOpenSounds[Pair] : AudioSettings->DialogCloseSounds[Pair];
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  // The sound comes from the pawn, or from the controller while there is no pawn.
  AActor* Source = Player && Player->Pawn ? static_cast<AActor*>(Player->Pawn) : static_cast<AActor*>(Player);
  if (Event && Source) UGloamAudioDevice::PostSoundEvent(Source, Event, FName());
}

// Starts the outro; the dialog stays queued until OnOutroFinished has marked it finished. A second
// call does nothing, as the first one clears the shown flag.
void UGloamUIDialogManager::HideDialog(UGloamUIDialog* _Dialog, BYTE _Result) {
  if (!_Dialog || !_Dialog->IsShown() || _Result == _Dialog->ClosingResult) return;
  // With the shown flag cleared below, this result is what keeps Update from showing the head
  // again while its outro plays.
  _Dialog->ClosingResult = _Result;
  if (_Dialog->Clip) _Dialog->Clip->GotoAndPlay(TEXT("Hide"));
  _Dialog->Flags &= ~UGloamUIDialog::DIALOGFLAG_Shown;
  SetOpenCount(OpenCount - 1);
  PlayDialogSound(_Dialog, FALSE);
}

void UGloamUIDialogManager::NotifyClosed(UGloamUIDialog* _Dialog) {
  // The quest givers wait for a dialog to close.
  if (ClosedPublisher && ClosedPublisher->IsSubscribed()) ClosedPublisher->PublishObject(BROADCAST_UIDialogClosed, _Dialog);
}

// Called both when a dialog leaves the queue and when the grace time ends, so listeners may hear
// the message twice for one closing.
void UGloamUIDialogManager::PublishIfNoDialogLeft() {
  if (Queue.Num() == 0 && DialogPublisher && DialogPublisher->IsSubscribed()) DialogPublisher->PublishEmpty(BROADCAST_UINoDialogLeft);
}

// Takes one step per call: it ends the grace time, reorders the queue, then shows, removes or
// ticks the head. Showing and removing return early, so the next head is handled by a later call.
void UGloamUIDialogManager::Update(FLOAT _DeltaTime) {
  if (bClosingGrace) {
    GraceTime += _DeltaTime;
    if (GraceTime >= ClosingGraceSeconds) {
      bClosingGrace = 0;
      GraceTime = 0.f;
      if (UGloamActionMapManager* Actions = GetActionMaps()) Actions->UnlockAllGroupsExcept({FName(NAME_PopUpSystem)}, 0);
      // The player is told that the UI has gone only if the world is still paused and no menu is
      // open.
      if (!GMenuIsOpen && GWorld && GWorld->IsPaused())
        if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) Player->eventOnUIChanged(0);
      // A menu under the dialogs keeps the cursor it showed.
      SetGameCursorVisible(GUsingKeyboardMouse && IsInMenuState());
      PublishIfNoDialogLeft();
    }
  }
  if (Queue.Num() == 0) return;
  // Once the head has been up for ReorderSeconds, the queue is sorted with the lowest priority
  // number first: 2, 0, 1 becomes 0, 1, 2. If the head changes, all times restart; if it stays, it
  // alone keeps its time.
  if (Queue.Num() > 1 && Queue(0)->Elapsed >= ReorderSeconds) {
    UGloamUIDialog* Head = Queue(0);
    Queue.Sort([](const UGloamUIDialog* A, const UGloamUIDialog* B) { return A->Priority < B->Priority; });
    for (UGloamUIDialog* Dialog : Queue)
      if (Dialog != Head || Queue(0) != Head) Dialog->Elapsed = 0.f;
  }
  UGloamUIDialog* Head = Queue(0);
  // A head is shown once: one whose pop-up could not be made is already marked shown, and showing
  // it every tick would count it open again each time. A hiding head waits for its outro.
  if (!Head->IsShown() && !Head->IsFinished() && Head->ClosingResult == DIALOGRESULT_None) {
    Head->ShowDialog();
    SetOpenCount(OpenCount + 1);
    PlayDialogSound(Head, TRUE);
    if (GUsingKeyboardMouse) SetGameCursorVisible(TRUE);
    if (DialogPublisher && DialogPublisher->IsSubscribed()) DialogPublisher->PublishEmpty(BROADCAST_UIDialogShown);
    // Input is read from the next call on, so a press in this tick can't answer the dialog it has
    // just shown.
    return;
  }
  if (Head->IsFinished()) {
    // FALSE, because OnOutroFinished has already taken the clip out of the movie.
    Head->CloseDialogClip(FALSE);
    Queue.Remove(0);
    NotifyClosed(Head);
    // A new head that still has a clip was shown before and then sorted behind another, so it is
    // handed to the factory again. One without a clip is left to the next Update.
    if (Queue.Num() > 0 && Queue(0)->Clip && !Queue(0)->IsFinished()) Queue(0)->ShowDialog();
    PublishIfNoDialogLeft();
    return;
  }
  Head->TickDialog(_DeltaTime);
  Head->Elapsed += _DeltaTime;
  // While this timer runs, the return below skips the pad actions and recorded clicks. A time of
  // 1.0 with ticks of 0.25 closes the dialog on the fourth tick.
  if (Head->AutoCloseTime > 0.f) {
    Head->AutoCloseTime -= _DeltaTime;
    if (Head->AutoCloseTime <= 0.f) CloseDialog(Head, DIALOGRESULT_Cancelled, 0.f);
    return;
  }
  if (UGloamActionMapManager* Actions = GetActionMaps()) {
    // Confirm answers neither cancel-only, message nor travel dialogs, and cancel doesn't answer
    // an OK dialog. Confirm is tested first, so it wins if both are requested in one tick.
    const BYTE Kind = Head->Kind;
    if (Kind != GLOAMDIALOG_CancelOnly && Kind != GLOAMDIALOG_Message && Kind != GLOAMDIALOG_Travel &&
        Actions->IsActionRequested(FName(NAME_PopUpSystem_Confirm))) {
      HideDialog(Head, DIALOGRESULT_Confirmed);
    } else if ((Kind == GLOAMDIALOG_CancelOnly || Kind == GLOAMDIALOG_Confirmation || Kind == GLOAMDIALOG_ConfirmCancel ||
                Kind == GLOAMDIALOG_NeverShowAgain || Kind == GLOAMDIALOG_Retry) &&
               Actions->IsActionRequested(FName(NAME_PopUpSystem_Cancel))) {
      HideDialog(Head, DIALOGRESULT_Cancelled);
    }
  }
  // If a pad action has just hidden the dialog, HideDialog ignores this recorded click because the
  // shown flag is gone.
  if (Head->GetButtonResult() != DIALOGRESULT_None) HideDialog(Head, Head->GetButtonResult());
}

// The delay is the least time the dialog stays up, counted from its own Elapsed: with a delay of 3
// and 1 second elapsed it gets 2 more, with 4 elapsed it hides at once. TRUE means the dialog was
// queued, not that it has gone.
UBOOL UGloamUIDialogManager::CloseDialog(UGloamUIDialog* _Dialog, BYTE _Result, FLOAT _Delay) {
  if (!_Dialog || Queue.FindItemIndex(_Dialog) == INDEX_NONE) return FALSE;
  // Without a clip there is no outro to wait for, so the dialog leaves the queue right here. This
  // also covers one that was still waiting to be shown.
  if (!_Dialog->Clip || _Dialog->IsFinished()) {
    // A dialog shown without a pop-up leaves the open count with it, or the locks and the
    // constraint would stay for good.
    if (_Dialog->IsShown()) {
      _Dialog->Flags &= ~UGloamUIDialog::DIALOGFLAG_Shown;
      SetOpenCount(OpenCount - 1);
    }
    _Dialog->ClosingResult = _Result;
    _Dialog->CloseDialogClip(FALSE);
    Queue.RemoveItem(_Dialog);
    NotifyClosed(_Dialog);
    PublishIfNoDialogLeft();
    return TRUE;
  }
  const FLOAT Remaining = _Delay - _Dialog->Elapsed;
  if (Remaining > 0.f)
    _Dialog->AutoCloseTime = Remaining;
  else
    HideDialog(_Dialog, _Result);
  return TRUE;
}

// Drops every dialog at once, without outros, sounds, callbacks or closed messages. The clips are
// removed here because no outro will do it.
void UGloamUIDialogManager::CloseAllDialogs() {
  for (UGloamUIDialog* Dialog : Queue)
    if (Dialog) Dialog->CloseDialogClip(TRUE);
  Queue.Empty();
  // Sets the count directly and so makes the pop that SetOpenCount would make. The grace flag lets
  // Update lift the locks later.
  if (OpenCount > 0) PopAspectConstraint(6);
  OpenCount = 0;
  bClosingGrace = 1;
}

// Empties the queue but leaves the pop-ups in the movie; only the dialogs' clips and callbacks are
// let go.
void UGloamUIDialogManager::Clean() {
  while (Queue.Num() > 0) {
    if (Queue(0)) Queue(0)->CloseDialogClip(FALSE);
    Queue.Remove(0);
  }
  Super::Clean();
}

void UGloamUIDialogManager::ResetHideCounters() {
  Super::ResetHideCounters();
  Clean();
}

void UGloamUIDialogManager::ClearContent(UBOOL /*_bA*/, UBOOL /*_bB*/) { Clean(); }

UGloamUIDialogManager* GetUIDialogManager() { return GetHUDComponent<UGloamUIDialogManager>(GLOAMUI_DialogManager); }
