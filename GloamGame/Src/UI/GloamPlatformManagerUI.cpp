/*
 * Shows the platform messages, such as save errors, quit questions and online prompts, and passes
 * the player's answer to the object that asked. ShowMessage finds the message's row in a fixed
 * table, builds its text, pushes a dialog if there is a dialog manager, and records the message as
 * the last entry of mShown. DismissMessage, Tick, CloseMessage and Confirm all work on that last
 * entry, and mbShowing tells whether it is still open. Tick has to run for a delayed dismissal to
 * take effect.
 */
#include "GloamPlatformManagerUI.h"

#include "UnClassBuilder.h"
#include "UnClock.h"
#include "GloamUIDialogManager.h"
#include "GloamUIText.h"
#include "UnCString.h"
#include "UnLocalize.h"
#include "UnOutputDevice.h"

#include <string>

IMPLEMENT_CLASS(UGloamPlatformMessageHandle) { PROPERTY(mDialogId); }
IMPLEMENT_CLASS(UGloamPlatformManagerUI) {
  PROPERTY(mHandles, CPF_Transient);
}

namespace {
// Handles of messages long gone are dropped beyond this many.
constexpr INT MaxKeptHandles = 16;
}  // namespace

namespace {

// Each row carries its own number because the position cannot stand in for it: 54 has no row, so
// message 55 sits at index 54. FindMessage therefore searches by Kind, and asking for 54 gives
// null.
constexpr FGloamPlatformMessage Messages[] = {
    {0, TEXT("TRC_ControllerDisconnect_Xbox"), 0, 0, 0},
    {1, TEXT("TRC_SignedOut"), 0, 1, 0},
    {2, TEXT("TRC_SaveCorrupt"), 0, 3, 0},
    {3, TEXT("TRC_LoadErrorSavepoint"), 0, 3, 0},
    {4, TEXT("TRC_SaveCorruptMessage"), 0, 3, 0},
    {5, TEXT("TRC_SlotCorruptMessage"), 0, 3, 0},
    {6, TEXT("TRC_ProfileCorrupt"), 0, 3, 0},
    {7, TEXT("TRC_SaveError"), 0, 3, 0},
    {8, TEXT("TRC_DeviceRemoved"), 0, 2, 0},
    {9, TEXT("TRC_QuestionQuit"), 2, 3, 2},
    {10, TEXT("TRC_QuestionLoadRecent"), 2, 3, 2},
    {11, TEXT("TRC_QuestionLoadRecentDead"), 2, 3, 2},
    {12, TEXT("TRC_QuestionLoadInstant"), 2, 3, 2},
    {13, TEXT("TRC_QuestionLoadCheckpoint"), 2, 3, 2},
    {14, TEXT("TRC_QuestionLoadCheckpointDead"), 2, 3, 2},
    {15, TEXT("TRC_QuestionOverwriteOnLoad"), 2, 3, 2},
    {16, TEXT("TRC_QuestionQuitToMainMenu"), 2, 3, 2},
    {17, TEXT("TRC_QuestionQuitToMainMenuDeath"), 2, 3, 2},
    {18, TEXT("TRC_QuestionRestartSideQuest"), 2, 3, 2},
    {19, TEXT("TRC_QuestionBackToHub"), 2, 3, 2},
    {20, TEXT("TRC_QuestionRestartChallenge"), 2, 3, 2},
    {21, TEXT("TRC_QuestionRestartChallengeDead"), 2, 3, 2},
    {22, TEXT("TRC_QuestionRestartMission"), 2, 3, 2},
    {23, TEXT("TRC_QuestionOverwriteLastSave"), 2, 3, 2},
    {24, TEXT("TRC_QuestionOverwriteSaveSlot"), 2, 3, 2},
    {25, TEXT("TRC_QuestionOverwriteSaveSlotOutGame"), 2, 3, 2},
    {26, TEXT("TRC_QuestionOverwriteSaveSlotInGame"), 2, 3, 2},
    {27, TEXT("TRC_QuestionRestartAndEraseSaveSlot"), 2, 3, 2},
    {28, TEXT("TRC_MessageHDDInstall"), 5, 3, 0},
    {29, TEXT("TRC_MessageHDDInstall_XBOX"), 5, 3, 0},
    {30, TEXT("TRC_HLM_Cancel"), 2, 3, 2},
    {31, TEXT("TRC_NeedSpaceProfile"), 0, 3, 0},
    {32, TEXT("TRC_NeedSpaceSlot"), 0, 3, 0},
    {33, TEXT("TRC_PleaseWait"), 4, 3, 2},
    {34, TEXT("TRC_SavingPleaseWait"), 4, 3, 2},
    {35, TEXT("TRC_QuestionDifficultyChoice"), 2, 3, 2},
    {36, TEXT("TRC_QuestionRequiresNetworkConnection"), 1, 3, 2},
    {37, TEXT("TRC_QuestionRequiresOnlineConnection"), 2, 3, 2},
    {38, TEXT("TRC_QuestionRequiresOnlineConnection_PS"), 2, 3, 2},
    {39, TEXT("TRC_QuestionRequiresOnlineConnection_XBOX"), 2, 3, 2},
    {40, TEXT("TRC_QuestionRequiresOnlineConnection_STEAM"), 0, 3, 0},
    {41, TEXT("TRC_WaitForServices"), 1, 3, 2},
    {42, TEXT("TRC_OnlineServicesUnavailable"), 6, 3, 0},
    {43, TEXT("TRC_OnlineServicesRequired"), 0, 3, 0},
    {44, TEXT("TRC_OnlineAccessRestriction"), 0, 3, 0},
    {45, TEXT("TRC_OnlineAccessRestriction_PS"), 0, 3, 0},
    {46, TEXT("TRC_OnlineAccessRestriction_XBOX"), 0, 3, 0},
    {47, TEXT("TRC_WarningStorageDeviceNeeded"), 0, 3, 0},
    {48, TEXT("TRC_WarningScoresNeedOnline"), 0, 3, 0},
    {49, TEXT("TRC_WarningScoresNeedOnline_PS"), 0, 3, 0},
    {50, TEXT("TRC_WarningScoresNeedOnline_XBOX"), 0, 3, 0},
    {51, TEXT("TRC_ProfileOrDeviceNeeded"), 0, 3, 0},
    {52, TEXT("TRC_ProfileOrDeviceNeeded_XBOX"), 0, 3, 0},
    {53, TEXT("TRC_QuestionDeleteSaveSlot"), 2, 3, 2},
    {55, TEXT("TRC_QuestionStorageDeviceNeededForContent"), 6, 3, 2},
    {56, TEXT("TRC_CorruptedDLCReinstall_PC"), 0, 2, 0},
};

// Whether the byte starts a character (not a UTF-8 continuation byte).
bool StartsCharacter(TCHAR _Byte) { return ((BYTE)_Byte & 0xC0) != 0x80; }

}  // namespace

const FGloamPlatformMessage* UGloamPlatformManagerUI::FindMessage(INT _Kind) {
  for (const FGloamPlatformMessage& Message : Messages) {
    if (Message.Kind == _Kind) return &Message;
  }
  return nullptr;
}

const TCHAR* UGloamPlatformManagerUI::GetDialogTextKey(INT _DialogId) {
  const FGloamPlatformMessage* Message = FindMessage(_DialogId);
  return Message ? Message->TextKey : nullptr;
}

// Fills the placeholders without handing the translated text to printf. For example, "%s uses
// %d%%" with the single argument "Slot 2" becomes "Slot 2 uses %d%": the first conversion takes
// the argument, the second finds none left and stays, and the doubled sign becomes one.
FString UGloamPlatformManagerUI::FormatMessageText(const FString& _Format, const TArray<FString>& _Arguments) {
  // The translation is data: each conversion takes the next argument as text, and one that no
  // argument is left for is kept as written instead of reading past the arguments.
  const TCHAR* Text = *_Format;
  std::string Out;
  INT NextArgument = 0;
  for (INT Index = 0; Text[Index];) {
    if (Text[Index] != '%') {
      Out += Text[Index++];
      continue;
    }
    if (Text[Index + 1] == '%') {
      Out += '%';
      Index += 2;
      continue;
    }
    // Steps over flags, width, precision and length to reach the conversion's letter, so "%-5.2f"
    // is taken as one piece. The loop tests for the end of the text first because a character
    // search also matches the terminator.
    INT End = Index + 1;
    while (Text[End] && appStrchr(TEXT("-+ #0123456789.hlLqjzt*"), Text[End])) ++End;
    // The text ended inside a conversion, as in "100%". The rest is copied as it stands, since
    // stepping on would pass the terminator.
    if (!Text[End]) {
      Out.append(Text + Index);
      break;
    }
    ++End;  // the conversion's letter
    if (NextArgument < _Arguments.Num()) Out += *_Arguments(NextArgument++);
    else Out.append(Text + Index, End - Index);
    Index = End;
  }
  // The limit counts characters, not bytes, and the cut falls where a character starts, so no
  // UTF-8 sequence is split. With a limit of 3, "aébc" is cut at byte 4, where the fourth
  // character begins, and leaves "aéb".
  INT Characters = 0;
  for (size_t Byte = 0; Byte < Out.size(); ++Byte) {
    if (!StartsCharacter(Out[Byte])) continue;
    if (Characters++ == MaxMessageChars) {
      Out.resize(Byte);
      break;
    }
  }
  return FString(Out.c_str());
}

// Returns the object that stands for the message, to be passed to DismissMessage later, or null if
// the number is unknown or the dialog could not be made or pushed. Those failures return before
// anything is recorded, so the state of an earlier message is left alone.
UObject* UGloamPlatformManagerUI::ShowMessage(INT _DialogId, UObject* _Owner, FName _ConfirmFunction, UBOOL _bHasText,
                                              const FString& _Text, INT _MessageId) {
  const FGloamPlatformMessage* Message = FindMessage(_DialogId);
  if (!Message) return nullptr;
  const TCHAR* Key = Message->TextKey;
  UGloamUIDialogManager* Dialogs = GetUIDialogManager();
  UGloamUIDialog* Dialog = nullptr;
  // Without a dialog manager the message is still recorded, and Confirm can answer it.
  if (Dialogs) {
    TArray<FString> Arguments;
    if (_bHasText) Arguments.AddItem(_Text);
    const FString Localized = LocalizeGlobalUIText(Key, FALSE);
    // A key without a translation is shown as the key itself, so the dialog is not left blank.
    const FString Text = FormatMessageText(Localized.Len() > 0 ? Localized : FString(Key), Arguments);
    Dialog = UGloamUIDialogManager::CreateDialog(Dialogs, Message->DialogType, Text, Message->Parameter1, Message->Parameter2,
                                                 UGFxPopUp::StaticClass(), 0.f);
    if (!Dialog) return nullptr;
    // The callback is set before the push, so the dialog already knows whom to answer when it
    // comes up.
    Dialog->SetCallback(_Owner, _ConfirmFunction);
    if (!Dialogs->PushDialog(Dialog)) return nullptr;
  }
  FShownDialog Shown;
  Shown.DialogId = _DialogId;
  Shown.MessageId = _MessageId;
  Shown.Owner = _Owner;
  Shown.ConfirmFunction = _ConfirmFunction;
  if (_bHasText) Shown.Text = _Text;
  // DismissMessage measures the minimum display time from this moment.
  Shown.ShownAt = appSeconds();
  Shown.Handle = ConstructObject<UGloamPlatformMessageHandle>(this);
  Shown.Handle->mDialogId = _DialogId;
  Shown.Dialog = Dialog;
  // The oldest handle goes first, before the new one is added, which keeps the list at
  // MaxKeptHandles or fewer.
  if (mHandles.Num() >= MaxKeptHandles) mHandles.Remove(0);
  mHandles.AddItem(Shown.Handle);
  mShown.AddItem(Shown);
  // A new message replaces the one a dismissal was waiting to close.
  mCloseAt = 0.0;
  mCloseHandle = nullptr;
  mbShowing = TRUE;
  if (_bHasText) debugf(TEXT("Platform dialog %s: %s"), Key, *_Text);
  else debugf(TEXT("Platform dialog %s"), Key);
  // The dialog is what answers for the message once there is one; the record stands in before.
  return Dialog ? static_cast<UObject*>(Dialog) : Shown.Handle;
}

void UGloamPlatformManagerUI::CloseDialogWithResult(UObject* _Dialog, FLOAT _Time, BYTE _Result) {
  UGloamUIDialog* Dialog = Cast<UGloamUIDialog>(_Dialog);
  UGloamUIDialogManager* Dialogs = GetUIDialogManager();
  // A plain message handle fails the cast and is ignored here. DismissMessage is the way to close
  // one.
  if (!Dialog || !Dialogs) return;
  // The dialog stays at least the time asked, counted from when it came up.
  Dialogs->CloseDialog(Dialog, _Result, _Time);
}

void UGloamPlatformManagerUI::CloseAllMessages() {
  if (UGloamUIDialogManager* Dialogs = GetUIDialogManager()) Dialogs->CloseAllDialogs();
}

void UGloamPlatformManagerUI::CloseMessage() {
  // The dialog of the message on screen goes with it.
  UGloamUIDialogManager* Dialogs = mbShowing && mShown.Num() > 0 && mShown.Last().Dialog ? GetUIDialogManager() : nullptr;
  if (Dialogs) Dialogs->CloseDialog(mShown.Last().Dialog, DIALOGRESULT_Closed);
  // The record stays in mShown after closing, so the other methods must test mbShowing before they
  // read the last entry as an open message.
  mbShowing = FALSE;
  mCloseAt = 0.0;
  mCloseHandle = nullptr;
}

// Closes the message once it has been up for the minimum time. If it came up at 100.0 with a
// minimum of 2 seconds, a call at 101.0 sets mCloseAt to 102.0 and leaves the closing to Tick. A
// negative minimum counts as 0.
void UGloamPlatformManagerUI::DismissMessage(UObject* _Handle, FLOAT _MinimumDisplaySeconds) {
  if (!_Handle || !mbShowing || mShown.Num() == 0) return;
  // ShowMessage may have returned either the dialog or the handle, so both are accepted. Anything
  // but the latest message is ignored.
  if (mShown.Last().Handle != _Handle && mShown.Last().Dialog != _Handle) return;
  const DOUBLE CloseAt = mShown.Last().ShownAt + Max(_MinimumDisplaySeconds, 0.f);
  if (appSeconds() >= CloseAt) {
    CloseMessage();
    return;
  }
  mCloseAt = CloseAt;
  mCloseHandle = mShown.Last().Handle;
}

void UGloamPlatformManagerUI::Tick(FLOAT /*_DeltaSeconds*/) {
  if (!mCloseHandle) return;
  // The message that was waiting has been closed or replaced, so the delay is dropped rather than
  // applied to its successor.
  if (!mbShowing || mShown.Num() == 0 || mShown.Last().Handle != mCloseHandle) {
    mCloseAt = 0.0;
    mCloseHandle = nullptr;
    return;
  }
  if (appSeconds() >= mCloseAt) CloseMessage();
}

UBOOL UGloamPlatformManagerUI::Confirm(BYTE _Answer) {
  if (!mbShowing || mShown.Num() == 0) return FALSE;
  // Copied and closed before the owner is called. The owner may show a new message from its
  // callback, which can move the array's storage, and a close after the call would then hit that
  // new message.
  const FShownDialog Dialog = mShown.Last();
  CloseMessage();
  // A message with nobody to notify still counts as answered. FALSE is left for no open message or
  // a function name the owner does not have.
  if (!Dialog.Owner || Dialog.ConfirmFunction == NAME_None) return TRUE;
  UFunction* Function = Dialog.Owner->FindFunction(Dialog.ConfirmFunction);
  if (!Function) return FALSE;
  struct {
    BYTE Answer;
  } Parms{_Answer};
  Dialog.Owner->ProcessEvent(Function, &Parms);
  return TRUE;
}
