// The member-account screen: the player registers an e-mail address with the account service,
// validates the address the account has, or confirms a pending registration. Opened at start-up
// (its data's value 0) it leads on to the main menu's root screen; from the main menu it pops.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "Menus/GloamUIMenuScreen.h"

class UGloamOnlineMonitorUI;
class IPlatformOnlineService;

enum EHLMScreenMode : BYTE {
  HLM_Register = 0,
  HLM_Validate = 1,
  HLM_Confirm = 2,
};

enum EHLMScreenState : BYTE {
  HLMS_Checking = 0,
  HLMS_Form = 1,
  HLMS_Submitted = 2,
  HLMS_Result = 3,
  HLMS_AwaitingAccount = 4,
};

// The account condition of the online checks, and the cancel question.
inline constexpr INT HLM_AccountCheck = 32;
inline constexpr INT HLM_QuestionCancel = 30;

class UGloamUIMainMenuHLMScreen : public UGloamUIMenuScreen, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIMainMenuHLMScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    bInputFocused = 0x1,
    bCanSubmit = 0x2,
    bEmailCommitted = 0x10,
    bReturnToMainMenu = 0x20,
  };

  BYTE Mode = HLM_Register;
  BYTE State = HLMS_Checking;
  UGFxObject* FormHolder = nullptr;
  UGFxObject* DescriptionText = nullptr;
  UGFxObject* EmailInput = nullptr;
  UGFxObject* EmailError = nullptr;
  UGFxObject* SubmitButton = nullptr;
  UGFxObject* LoadingClip = nullptr;
  UGFxObject* ResultHolder = nullptr;
  UGFxObject* ResultText = nullptr;
  INT HLMFlags = 0;
  FString DescriptionString;
  FString SuccessString;
  FString ButtonString;
  FString Email;
  FString AccountEmail;
  UGloamOnlineMonitorUI* Monitor = nullptr;
  UBroadcastSubscriber* mSubscriber = nullptr;

  // -- Script events ----------------------------------------------------------------------------
  SCRIPT_NATIVE(void, OnButtonClick, (UGFxObject * Event))
  SCRIPT_NATIVE(void, OnEmailFocusChanged, (UGFxObject * Event))
  SCRIPT_NATIVE(void, OnOnlineMonitorResultReceived, (BYTE Result))

  // -- The screen's overrides -------------------------------------------------------------------
  void Update(FLOAT _DeltaTime) override;
  UBOOL CanNavigateBack(INT _Reason) override;
  void UpdateScreen(FLOAT _DeltaTime) override;
  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  void OnFocusGained() override;
  void ClearMovieObjects() override;
  // The cancel question's yes and its no.
  void OnDialogAccepted() override;
  void OnDialogCancelled() override;
  virtual void Submit();
  virtual void Confirm();

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  UBOOL HasFlag(DWORD _Flag) const { return (HLMFlags & _Flag) != 0; }
  void SetFlag(DWORD _Flag, UBOOL _bOn) { HLMFlags = _bOn ? (HLMFlags | (INT)_Flag) : (HLMFlags & ~(INT)_Flag); }
  void PollAccount();
  void SetMode(BYTE _Mode);
  void SetupForm();
  void OnEmailChanged(const FString& _Text);
  void UpdateSubmitButton(UBOOL _bValid, UBOOL _bHideError);
  void RefreshFocus(UBOOL _bKeepInput);
  void SetContextBar(const FString& _ConfirmLabelKey);
  void ShowResult(UBOOL _bSuccess);
  void CloseScreen();

  // The platform's online layer; null without one.
  static IPlatformOnlineService* GetOnline();
};

// The member account's prompt was answered once (cancelled, or an address validated): bit 0 of the
// profile's flag word, the profile saved when it changes.
void MarkMemberPromptDone();
