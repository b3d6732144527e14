// The HUD's modal dialogs: the dialog manager (HUD component of kind 0) makes dialogs by kind,
// queues them and shows one at a time, ticks the one shown and tells the bus when one closes
// (BROADCAST_UIDialogClosed, only while that channel has subscribers). The travel dialog is the
// kind the game-flow interaction raises before a travel: a wait of two seconds, then a
// confirmation that shows its message.
#pragma once

#include "GloamUIAnimation.h"
#include "GloamUIHUDComponent.h"

class UBroadcastPublisher;

inline constexpr INT GLOAMUI_DialogManager = 0;

// The pop-up movie the dialogs are shown in.
class UGFxPopUp : public UGFxMoviePlayer {
  DECLARE_CLASS(UGFxPopUp, UGFxMoviePlayer, CLASS_Transient, GloamGame)
};

class UGloamUIDialogManager : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIDialogManager, UGloamUIHUDComponent, 0, GloamGame)

public:
  // The dialog shown ticks every frame.
  UGloamUIDialogManager() {
    Kind = GLOAMUI_DialogManager;
    bAlwaysUpdate = 1;
  }

  // The dialogs pushed and not closed yet, in order; the first is the one shown.
  TArray<UGloamUIDialog*> mQueue;
  UBroadcastPublisher* mPublisher = nullptr;
  // A dialog shown, and none left (the HUD keeps its movie's input with them).
  UBroadcastPublisher* mShownPublisher = nullptr;

  // A dialog of the kind (0-1 OK, 4 message, 7 travel, others confirmation) with the title, the
  // presentation values, the pop-up clip class and the priority, its contents laid out; null for
  // a kind above 7. It shows once pushed.
  UGloamUIDialog* CreateDialog(BYTE _Kind, const FString& _Title, BYTE _PresentationA, BYTE _PresentationB, UClass* _ClipClass,
                               FLOAT _Priority);
  // Queues the dialog (once) and shows it when it is the only one; FALSE for none.
  UBOOL PushDialog(UGloamUIDialog* _Dialog);
  // Takes the dialog off the queue: the bus hears of the close, the next one shows.
  void CloseDialog(UGloamUIDialog* _Dialog);
  // The same, the dialog keeping the result it closed with.
  void CloseDialog(UGloamUIDialog* _Dialog, BYTE _Result);
  // Closes every queued dialog, the one shown first.
  void CloseAllDialogs();
  UGloamUIDialog* GetShownDialog() const { return mQueue.Num() > 0 ? mQueue(0) : nullptr; }
  UBOOL IsShowingDialog() const { return mQueue.Num() > 0; }

  // Ticks the dialog shown.
  void Update(FLOAT _DeltaTime) override;
  // The dialogs go with the movie; nobody hears an answer.
  void Clean() override;
  void PostInitProperties() override;
};

// The HUD's dialog manager of the running game; null without one.
UGloamUIDialogManager* GetUIDialogManager();

class UGloamUIDialog_Travel : public UGloamUIDialog {
  DECLARE_CLASS(UGloamUIDialog_Travel, UGloamUIDialog, 0, GloamGame)

public:
  // How long the dialog waits before it asks.
  static constexpr FLOAT WaitSeconds = 2.f;
  enum : DWORD { TRAVEL_WaitDone = 0x1 };

  FString Message;
  DWORD TravelFlags = 0;
  FLOAT WaitTime = 0.f;

  void SetMessage(const FString& _Text) { Message = _Text; }
  // After the wait the dialog turns into a confirmation that shows the message.
  void Tick(FLOAT _DeltaTime) override;
};
