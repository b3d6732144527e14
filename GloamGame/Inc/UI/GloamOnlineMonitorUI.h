// The interactive online check of a front-end screen: whether the player is online and the online
// services the screen requires are there, prompting through the platform's messages while it waits,
// with the outcome told to the result delegate: 0 available, 1 the go-online question answered yes
// or the wait cancelled, 2 the sign-in failed, 3 the player gave up on unavailable services, 4 the
// access restriction dismissed.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnObject.h"
#include "UnScript.h"

class UGloamPlatformManagerUI;
class UPlatformManager;

class UGloamOnlineMonitorUI : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UGloamOnlineMonitorUI, UObject, 0, GloamGame)

public:
  // mMonitorFlags.
  enum : DWORD {
    MONITOR_Checking = 1u << 0,
    MONITOR_PromptUp = 1u << 1,
    MONITOR_FinishWhenAvailable = 1u << 2,
  };
  // A mask bit of checks that need the online services.
  static constexpr DWORD ServicesMaskBit = 0x20;

  UBroadcastSubscriber* mSubscriber = nullptr;
  UObject* mCurrentDialog = nullptr;
  DWORD mMonitorFlags = 0;
  DWORD mRequiredServices = 0;
  SCRIPT_DELEGATE(void, OnOnlineMonitorStatusChanged, (BYTE _Result))

  void StartMonitoring(DWORD _Mask, const FScriptDelegate& _Delegate);
  void StartMonitoring(DWORD _Mask, UObject* _Object, FName _Event) { StartMonitoring(_Mask, FScriptDelegate(_Object, _Event)); }
  void StopMonitoring();
  UBOOL IsMonitoring(DWORD _Mask) const { return mRequiredServices == _Mask; }
  // TRUE while the check goes on (asynchronously).
  UBOOL CheckOnlineAccess();
  void CloseCurrent();
  // A screen's update (the leaderboards'): while no prompt is up and a mask is required, prompts
  // when the platform or the services are not there, and closes a prompt shown once they are.
  void UpdateMonitor();
  void ShowWaitServices();
  void Finish(BYTE _Result);

  SCRIPT_NATIVE(void, OnAnswerToGoOnline, (UBOOL _bYes))
  SCRIPT_NATIVE(void, OnOnlineSignInCompleted, (UBOOL _bSuccess))
  SCRIPT_NATIVE(void, OnWaitServicesCancelled, ())
  SCRIPT_NATIVE(void, OnServicesUnavailable, (UBOOL _bGiveUp))
  SCRIPT_NATIVE(void, OnOnlineAccessRestrictionDismissed, ())

  // Subscribes to the online state messages.
  void PostInitProperties() override;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

private:
  UPlatformManager* Platform() const;
  UGloamPlatformManagerUI* Messages() const;
  void Show(INT _Kind, const TCHAR* _Callback);
  // The services' status of the mask, optionally without the services bit.
  INT ServicesStatus(DWORD _Mask) const;
  void ShowAccessRestriction() { Show(44, TEXT("OnOnlineAccessRestrictionDismissed")); }
  void ShowUnavailable();
};
