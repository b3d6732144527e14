/*
 * Drives the form on which a player registers, validates or changes an account email address.
 * Gaining focus puts State at checking, and PollAccount, run on each screen update, moves it on to
 * the form once the account state is known. Submit sends the address, and the poll then shows the
 * result or reopens the form. An online monitor runs alongside and closes the screen when it
 * reports a non-zero result. Mode selects the texts, while State decides what Back, Confirm and
 * the poll do.
 */
#include "FrontEnd/GloamUIMainMenuHLMScreen.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamOnlineMonitorUI.h"
#include "GloamUIMainMenu.h"
#include "Menus/GloamUIContextBar.h"
#include "Menus/GloamUIMenu.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIMainMenuHLMScreen) {
  PROPERTY(Mode, CPF_Transient);
  PROPERTY(State, CPF_Transient);
  PROPERTY(FormHolder, CPF_Transient);
  PROPERTY(DescriptionText, CPF_Transient);
  PROPERTY(EmailInput, CPF_Transient);
  PROPERTY(EmailError, CPF_Transient);
  PROPERTY(SubmitButton, CPF_Transient);
  PROPERTY(LoadingClip, CPF_Transient);
  PROPERTY(ResultHolder, CPF_Transient);
  PROPERTY(ResultText, CPF_Transient);
  PROPERTY(HLMFlags, CPF_Transient);
  PROPERTY(DescriptionString, CPF_Transient);
  PROPERTY(SuccessString, CPF_Transient);
  PROPERTY(ButtonString, CPF_Transient);
  PROPERTY(Email, CPF_Transient);
  PROPERTY(AccountEmail, CPF_Transient);
  PROPERTY(Monitor, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
  NATIVE(OnButtonClick);
  NATIVE(OnEmailFocusChanged);
  NATIVE(OnOnlineMonitorResultReceived);
}

namespace {

// Indexed by mode in SetMode, so the order has to follow the HLM_ mode values.
const TCHAR* const ModeWords[] = {TEXT("Register"), TEXT("Validate"), TEXT("Confirm")};

// Writes to the textField child if the clip has one, else to the clip itself, so both kinds of
// clip can be passed.
void ShowText(UGFxObject* _Clip, const FString& _Text) {
  if (!_Clip) return;
  if (UGFxObject* Field = _Clip->GetObject(TEXT("textField"))) Field->SetText(_Text);
  else _Clip->SetText(_Text);
}

void PlayLabel(UGFxObject* _Clip, const TCHAR* _Label) {
  if (_Clip) _Clip->GotoAndPlay(_Label);
}

// Searches on from behind each token, so inserted text is not scanned again even if it contains
// the token. In "Hi %EMAIL!" the token is found at 3, From becomes 3 + 6 = 9, and the "!" is
// appended at the end. The token must not be empty, or From would not move on.
void ReplaceAll(FString& _Text, const FString& _Token, const FString& _With) {
  FString Out;
  INT From = 0;
  for (INT At = _Text.Mid(From).InStr(*_Token); At != INDEX_NONE; At = _Text.Mid(From).InStr(*_Token)) {
    Out += _Text.Mid(From, At) + _With;
    From += At + _Token.Len();
  }
  _Text = Out + _Text.Mid(From);
}

}  // namespace

void MarkMemberPromptDone() {
  UPlatformManager* Platform = UPlatformManager::Get();
  UPlatformProfileSettings* Profile = Platform ? Platform->GetProfileSettings() : nullptr;
  if (!Profile) return;
  // A reference into the profile data, so the change below is made in place and SaveProfile writes
  // it.
  DWORD& Flags = Profile->GetProfileSettingsData()->Group4Flags;
  // Saves the profile only when the flag really changes, so repeated calls cost no write.
  if (Flags & PROFILE_AccountPromptDone) return;
  Flags |= PROFILE_AccountPromptDone;
  Profile->SaveProfile();
}

IPlatformOnlineService* UGloamUIMainMenuHLMScreen::GetOnline() {
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform ? Platform->GetOnlinePlayer() : nullptr;
}

// -- Script events ---------------------------------------------------------------------------------

void UGloamUIMainMenuHLMScreen::OnButtonClick(UGFxObject* Event) {
  const FString Text = Event ? Event->GetString(TEXT("text")) : FString();
  // An empty or missing text leaves Email as it was, and Submit then uses the address already
  // held.
  if (!Text.IsEmpty()) {
    SetFlag(bEmailCommitted, TRUE);
    OnEmailChanged(Text);
    RefreshFocus(TRUE);
  }
  Submit();
}

void UGloamUIMainMenuHLMScreen::OnEmailFocusChanged(UGFxObject* Event) {
  if (!Event || State == HLMS_Result) return;
  if (Event->GetBool(TEXT("focused"))) {
    // While the field has focus the text counts as uncommitted, and Update leaves the button label
    // alone. Losing focus commits it and passes it to OnEmailChanged.
    SetFlag(bEmailCommitted, FALSE);
    return;
  }
  SetFlag(bEmailCommitted, TRUE);
  OnEmailChanged(Event->GetString(TEXT("text")));
  RefreshFocus(TRUE);
}

void UGloamUIMainMenuHLMScreen::OnOnlineMonitorResultReceived(BYTE Result) {
  if (Result != 0) {
    if (Monitor) Monitor->StopMonitoring();
    CloseScreen();
    return;
  }
  // A zero result while waiting for the account means the form can be tried again; SetupForm goes
  // back to waiting if the account state is still 1.
  if (State == HLMS_AwaitingAccount) SetupForm();
  else RefreshFocus(TRUE);
}

// -- The screen's overrides ------------------------------------------------------------------------

void UGloamUIMainMenuHLMScreen::Update(FLOAT _DeltaTime) {
  Super::Update(_DeltaTime);
  if (!HasFlag(bEmailCommitted) || Mode != HLM_Validate || !SubmitButton) return;
  // In validate mode the button follows the address: unchanged it validates, edited it confirms
  // the new one. ShowResult makes the same distinction for the success text.
  const TCHAR* Key = Email == AccountEmail ? TEXT("TRC_HLM_Validate_Button") : TEXT("TRC_HLM_Confirm_Button");
  SubmitButton->SetString(TEXT("label"), LocalizeText(Key));
}

UBOOL UGloamUIMainMenuHLMScreen::CanNavigateBack(INT _Reason) {
  if (_Reason != 1) return Super::CanNavigateBack(_Reason);
  // Back is always handled here: nothing in the result, a question when opened at start-up,
  // else the screen goes.
  if (State == HLMS_Result) return FALSE;
  if (HasFlag(bReturnToMainMenu)) {
    UPlatformManager* Platform = UPlatformManager::Get();
    if (UPlatformManagerUIInterface* UI = Platform ? Platform->GetUIInterface() : nullptr)
      UI->ShowMessage(HLM_QuestionCancel, this, FName(TEXT("OnDialogConfirmationEvent")), FALSE, FString());
    return FALSE;
  }
  // PollAccount ignores the result state, so nothing reopens the form while the screen is leaving.
  State = HLMS_Result;
  if (Monitor) Monitor->StopMonitoring();
  return TRUE;
}

void UGloamUIMainMenuHLMScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  PollAccount();
}

void UGloamUIMainMenuHLMScreen::SetScreenData(UObject* _ScreenData) {
  const UGloamUIMenuScreenData* Data = Cast<UGloamUIMenuScreenData>(_ScreenData);
  // Without data, or with index 0, closing leads to the main menu screen; otherwise CloseScreen
  // pops back to the screen below.
  SetFlag(bReturnToMainMenu, !Data || Data->SelectedIndex == 0);
  UseMainMenuSymbol(this, TEXT("MainMenuHLMScreen"));
}

void UGloamUIMainMenuHLMScreen::BindClips() {
  Super::BindClips();
  FormHolder = GetScreenClip(TEXT("formHolder_mc"));
  if (FormHolder) {
    DescriptionText = FormHolder->GetObject(TEXT("descriptionTxt_mc"));
    EmailInput = FormHolder->GetObject(TEXT("emailInputTxt_mc"));
    EmailError = FormHolder->GetObject(TEXT("emailErrorTxt_mc"));
    SubmitButton = FormHolder->GetObject(TEXT("button_mc"));
    // These two functions are found by name, so the names must match the natives registered for
    // the class.
    FormHolder->SetFunction(TEXT("onButtonActivated_CPP"), this, FName(TEXT("OnButtonClick")));
    FormHolder->SetFunction(TEXT("onEmailFocusChanged_CPP"), this, FName(TEXT("OnEmailFocusChanged")));
  }
  LoadingClip = GetScreenClip(TEXT("loading_mc"));
  ResultHolder = GetScreenClip(TEXT("resultHolder_mc"));
  ResultText = ResultHolder ? ResultHolder->GetObject(TEXT("resultTxt_mc")) : nullptr;
  // Starts as TRUE so that a known address can be submitted unedited; SetupForm turns it off for
  // registration.
  SetFlag(bCanSubmit, TRUE);
  // The subscriber is kept between bindings, and only the receiver is added here and removed again
  // in ClearMovieObjects.
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_UIMenuInput);
}

void UGloamUIMainMenuHLMScreen::OnFocusGained() {
  Super::OnFocusGained();
  if (!Monitor) Monitor = ConstructObject<UGloamOnlineMonitorUI>(this);
  // Focus can return while the monitor still runs, and this keeps it from being started twice.
  if (!Monitor->IsMonitoring(HLM_AccountCheck))
    Monitor->StartMonitoring(HLM_AccountCheck, this, FName(TEXT("OnOnlineMonitorResultReceived")));
  if (IPlatformOnlineService* Online = GetOnline()) {
    const INT Check = Online->CheckServiceState(HLM_AccountCheck);
    const INT Account = Online->GetAccountConnectionState();
    // No refresh is asked for in account states 1 and 2, which SetupForm handles by waiting.
    if ((Check == 1 || Check == -1) && Account != 1 && Account != 2) Online->RefreshAccount();
  }
  // Sends the screen back to the start of its cycle: the next poll sets up the form again from the
  // current account state.
  State = HLMS_Checking;
}

void UGloamUIMainMenuHLMScreen::ClearMovieObjects() {
  FormHolder = DescriptionText = EmailInput = EmailError = SubmitButton = nullptr;
  LoadingClip = ResultHolder = ResultText = nullptr;
  // The monitor and the subscriber both call back into this screen, so they are disconnected along
  // with the clips.
  if (Monitor) Monitor->StopMonitoring();
  if (mSubscriber) mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
  Super::ClearMovieObjects();
}

void UGloamUIMainMenuHLMScreen::OnDialogAccepted() {
  Super::OnDialogAccepted();
  MarkMemberPromptDone();
  // The form is on show only in the form and submitted states, so in the others the result holder
  // plays the closing animation.
  if (FormHolder && State != HLMS_Checking && State != HLMS_Result && State != HLMS_AwaitingAccount)
    PlayLabel(FormHolder, TEXT("_Outro"));
  else PlayLabel(ResultHolder, TEXT("_Outro"));
  CloseScreen();
}

void UGloamUIMainMenuHLMScreen::OnDialogCancelled() {
  Super::OnDialogCancelled();
  // Catches up with the account before the form is restored, since the state may have moved on
  // meanwhile.
  PollAccount();
  if (State != HLMS_Form) return;
  // Validity is passed back unchanged, so the button is refreshed but the error text keeps its
  // visibility.
  UpdateSubmitButton(HasFlag(bCanSubmit), FALSE);
  RefreshFocus(HasFlag(bInputFocused));
}

void UGloamUIMainMenuHLMScreen::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_UIMenuInput || !IsLoadedFlag()) return;
  const FBroadcastValue* Name = _Message.GetValue(0);
  if (Name && FString(Name->GetString()) == TEXT("Menu_Confirm")) Confirm();
}

// -- The form --------------------------------------------------------------------------------------

void UGloamUIMainMenuHLMScreen::PollAccount() {
  IPlatformOnlineService* Online = GetOnline();
  if (!Online) return;
  const INT Account = Online->GetAccountConnectionState();
  if (State == HLMS_Checking) {
    if (Account == 2) return;
    // Set before the call because SetupForm fills the form only in the form or awaiting state.
    State = HLMS_Form;
    SetupForm();
    return;
  }
  if (State != HLMS_Submitted) return;
  switch (Account) {
  case 0:
    // Only account state 0 marks the prompt as done here; states 4 and 5 show success without it.
    MarkMemberPromptDone();
    ShowResult(TRUE);
    break;
  case 4:
  case 5: ShowResult(TRUE); break;
  case 6:
    State = HLMS_Form;
    // Withdraws the permission to submit, which shows the error if the address had counted as
    // valid. The button stays disabled until the text changes, see OnEmailChanged.
    UpdateSubmitButton(FALSE, FALSE);
    RefreshFocus(TRUE);
    if (EmailInput) EmailInput->SetBool(TEXT("enabled"), TRUE);
    if (LoadingClip) LoadingClip->SetVisible(FALSE);
    break;
  default: break;
  }
}

void UGloamUIMainMenuHLMScreen::SetMode(BYTE _Mode) {
  // A mode beyond HLM_Confirm borrows the Register texts, which keeps the index inside the table.
  const TCHAR* Word = ModeWords[_Mode <= HLM_Confirm ? _Mode : (BYTE)HLM_Register];
  DescriptionString = LocalizeText(FString::Printf(TEXT("TRC_HLM_%s_Description"), Word));
  SuccessString = LocalizeText(FString::Printf(TEXT("TRC_HLM_%s_Success"), Word));
  ButtonString = LocalizeText(FString::Printf(TEXT("TRC_HLM_%s_Button"), Word));
  Email = LocalizeText(FString::Printf(TEXT("TRC_HLM_%s_DefaultEmail"), Word));
  Mode = _Mode;
}

// Picks the mode from the account state and fills the form. States 1 and 2 and unknown ones only
// change State and return, leaving the form to a later monitor result or poll.
void UGloamUIMainMenuHLMScreen::SetupForm() {
  IPlatformOnlineService* Online = GetOnline();
  if (!Online) return;
  const INT Account = Online->GetAccountConnectionState();
  FString Address;
  switch (Account) {
  case 0:
    SetMode(HLM_Validate);
    Online->GetAccountEmail(Address);
    // Comes after SetMode, which puts the default text into Email. AccountEmail keeps the
    // original, so that an edit can be told apart later.
    Email = AccountEmail = Address;
    break;
  case 1: State = HLMS_AwaitingAccount; return;
  case 2: State = HLMS_Checking; return;
  case 4:
    SetMode(HLM_Confirm);
    Online->GetAccountEmail(Address);
    Email = Address;
    break;
  case 3:
  case 5:
  case 6:
  case 7:
    SetMode(HLM_Register);
    SetFlag(bCanSubmit, FALSE);
    break;
  default:
    Online->RefreshAccount();
    State = HLMS_Checking;
    return;
  }
  if (State != HLMS_Form && State != HLMS_AwaitingAccount) return;
  State = HLMS_Form;
  ShowText(DescriptionText, DescriptionString);
  ShowText(EmailError, LocalizeText(TEXT("HLMMenu_EmailError")));
  if (SubmitButton) SubmitButton->SetString(TEXT("label"), ButtonString);
  OnEmailChanged(Email);
  // OnEmailChanged may have shown the error, for instance for an empty address, so this second
  // call hides it on a fresh form.
  UpdateSubmitButton(HasFlag(bCanSubmit), TRUE);
  RefreshFocus(TRUE);
  if (LoadingClip) LoadingClip->SetVisible(FALSE);
  PlayLabel(FormHolder, TEXT("_Intro"));
}

void UGloamUIMainMenuHLMScreen::OnEmailChanged(const FString& _Text) {
  // FString compares without regard to case.
  const UBOOL bChanged = Email != _Text;
  Email = _Text;
  ShowText(EmailInput, Email);
  // Non-empty text is valid if it changed or was valid before. A rejected address entered again
  // therefore stays invalid, and so does one that differs only in case.
  UpdateSubmitButton(!Email.IsEmpty() && (bChanged || HasFlag(bCanSubmit)), FALSE);
}

void UGloamUIMainMenuHLMScreen::UpdateSubmitButton(UBOOL _bValid, UBOOL _bHideError) {
  if (EmailError) {
    // The error changes only when validity flips, so this comparison must come before the flag is
    // overwritten below.
    if (_bHideError) EmailError->SetVisible(FALSE);
    else if ((_bValid != 0) != HasFlag(bCanSubmit)) EmailError->SetVisible(!_bValid);
  }
  SetFlag(bCanSubmit, _bValid);
  if (SubmitButton) SubmitButton->SetBool(TEXT("enabled"), _bValid);
}

void UGloamUIMainMenuHLMScreen::RefreshFocus(UBOOL _bKeepInput) {
  // The button gets focus only if submitting is allowed and the caller does not want to stay in
  // the input. Exactly one of the two has focus, and bInputFocused remembers which.
  const UBOOL bButtonFocused = HasFlag(bCanSubmit) && !_bKeepInput;
  SetFlag(bInputFocused, !bButtonFocused);
  if (EmailInput) EmailInput->SetInt(TEXT("focused"), bButtonFocused ? 0 : 1);
  if (SubmitButton) SubmitButton->SetInt(TEXT("focused"), bButtonFocused ? 1 : 0);
  SetContextBar(bButtonFocused ? FString(TEXT("HLMMenu_ConfirmAction_Submit")) : FString());
}

void UGloamUIMainMenuHLMScreen::SetContextBar(const FString& _ConfirmLabelKey) {
  UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr;
  if (!Bar) return;
  TArray<FGloamUIContextAction> Actions;
  // Back is left out in the result state because CanNavigateBack refuses it there.
  if (State != HLMS_Result) {
    FGloamUIContextAction Back;
    Back.ActionName = TEXT("Menu_Back");
    Actions.AddItem(Back);
  }
  FGloamUIContextAction Confirm;
  Confirm.ActionName = TEXT("Menu_Confirm");
  Confirm.Description = _ConfirmLabelKey.IsEmpty() ? FString() : LocalizeText(_ConfirmLabelKey);
  Actions.AddItem(Confirm);
  Bar->SetActions(Actions);
}

void UGloamUIMainMenuHLMScreen::Submit() {
  IPlatformOnlineService* Online = GetOnline();
  // Account state 2 is the one the poll waits out, so nothing is submitted during it.
  if (Online && Online->GetAccountConnectionState() == 2) return;
  // From here PollAccount watches for the outcome. The input and button are locked until it
  // rejects the address or the result is shown.
  State = HLMS_Submitted;
  if (SubmitButton) SubmitButton->SetBool(TEXT("enabled"), FALSE);
  if (EmailInput) EmailInput->SetBool(TEXT("enabled"), FALSE);
  if (LoadingClip) LoadingClip->SetVisible(TRUE);
  if (!Online) return;
  switch (Online->CheckServiceState(HLM_AccountCheck)) {
  case 0: ShowResult(FALSE); break;
  case 1: Online->SubmitEmail(Email.GetStdString().c_str()); break;
  default: break;
  }
}

void UGloamUIMainMenuHLMScreen::ShowResult(UBOOL _bSuccess) {
  // Set first, because the context bar built below depends on it.
  State = HLMS_Result;
  if (_bSuccess) {
    if (Mode == HLM_Validate && Email != AccountEmail) SuccessString = LocalizeText(TEXT("TRC_HLM_Confirm_Success"));
    // Works on the member itself, so the token is gone afterwards; SetMode loads a fresh text for
    // the next form.
    ReplaceAll(SuccessString, TEXT("%EMAIL"), Email);
    ShowText(ResultText, SuccessString);
    RefreshFocus(FALSE);
  } else {
    ShowText(ResultText, LocalizeText(TEXT("TRC_HLM_Error")));
  }
  // Has to follow RefreshFocus, which sets its own confirm label on the bar.
  SetContextBar(TEXT("HLMMenu_ConfirmAction_Continue"));
  PlayLabel(FormHolder, TEXT("_Outro"));
  PlayLabel(ResultHolder, TEXT("_Intro"));
  if (LoadingClip) LoadingClip->SetVisible(FALSE);
}

void UGloamUIMainMenuHLMScreen::Confirm() {
  if (State == HLMS_Result) CloseScreen();
  else Submit();
}

void UGloamUIMainMenuHLMScreen::CloseScreen() {
  // Stopped before the screen is replaced or popped, so no late result reaches it.
  if (Monitor) Monitor->StopMonitoring();
  if (!Menu) return;
  if (HasFlag(bReturnToMainMenu)) {
    Menu->ReplaceScreen(UGloamUIMainMenuMainScreen::StaticClass(), nullptr);
    return;
  }
  Menu->PopScreen();
}
