/*
 * Watches whether the online services a caller requires can be reached, puts up prompts while they
 * cannot, and reports the outcome through a status delegate. StartMonitoring stores the service
 * mask and the delegate. After that UpdateMonitor polls, while OnMessage reacts to broadcasts
 * about sign-in, network and services. Both lead into CheckOnlineAccess, which picks the prompt,
 * and the answers come back by function name and end in Finish. MONITOR_Checking holds polling
 * back while a prompt is pending, and MONITOR_PromptUp lets the network and service broadcasts act
 * on it.
 */
#include "GloamOnlineMonitorUI.h"

#include "GloamPlatformManagerUI.h"
#include "GloamUIDialogManager.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamOnlineMonitorUI) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mSubscriber, CPF_Transient);
  PROPERTY(mCurrentDialog, CPF_Transient);
  PROPERTY_INT(mMonitorFlags, CPF_Transient);
  PROPERTY_INT(mRequiredServices, CPF_Transient);
  DELEGATE(OnOnlineMonitorStatusChanged);
  // Prompt answers reach these functions by name: Show passes the name as a string and the
  // platform UI looks it up when the player answers. A renamed function therefore needs the
  // matching string in this file changed too.
  NATIVE(OnAnswerToGoOnline);
  NATIVE(OnOnlineSignInCompleted);
  NATIVE(OnWaitServicesCancelled);
  NATIVE(OnServicesUnavailable);
  NATIVE(OnOnlineAccessRestrictionDismissed);
}

namespace {

// The online state messages the monitor hears.
constexpr INT BROADCAST_SignedInChanged = NimbrelMsg_SignedOut;
constexpr INT BROADCAST_NetworkConnection = 0x301000E;
constexpr INT BROADCAST_OnlineConnection = NimbrelMsg_ServiceReady;
constexpr INT BROADCAST_ServicesState = NimbrelMsg_LinkState;

}  // namespace

void UGloamOnlineMonitorUI::PostInitProperties() {
  Super::PostInitProperties();
  // Class templates must not listen for broadcasts, and an object that already holds a subscriber
  // would otherwise subscribe to each channel a second time.
  if (IsTemplate() || mSubscriber) return;
  // The subscriber hands what it hears to its outer, the monitor.
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  for (INT Channel : {BROADCAST_SignedInChanged, BROADCAST_NetworkConnection, BROADCAST_OnlineConnection, BROADCAST_ServicesState}) {
    mSubscriber->Subscribe(Channel);
  }
}

UPlatformManager* UGloamOnlineMonitorUI::Platform() const { return GetPlatformManager(); }

UGloamPlatformManagerUI* UGloamOnlineMonitorUI::Messages() const {
  UPlatformManager* Manager = Platform();
  return Manager ? Cast<UGloamPlatformManagerUI>(Manager->GetUIInterface()) : nullptr;
}

INT UGloamOnlineMonitorUI::ServicesStatus(DWORD _Mask) const {
  UPlatformManager* Manager = Platform();
  IPlatformOnlineService* Online = Manager ? Manager->GetOnlinePlayer() : nullptr;
  // A missing manager or online layer gives -1, which the callers treat as unavailable. 0 makes
  // them wait, and 1 means the required services are there.
  return Online ? Online->GetRequiredServicesStatus(_Mask) : -1;
}

void UGloamOnlineMonitorUI::Show(INT _Kind, const TCHAR* _Callback) {
  UGloamPlatformManagerUI* UI = Messages();
  // The result can be a dialog or a plain message handle, and CloseCurrent has to tell the two
  // apart. It is null when there is no platform UI.
  mCurrentDialog = UI ? UI->ShowMessage(_Kind, this, FName(_Callback), FALSE, FString()) : nullptr;
}

void UGloamOnlineMonitorUI::ShowUnavailable() {
  // CloseCurrent also clears MONITOR_PromptUp, and here the flag stays clear. Network and service
  // broadcasts are thus ignored while this prompt is up, and the player's answer decides what
  // follows.
  CloseCurrent();
  Show(42, TEXT("OnServicesUnavailable"));
}

void UGloamOnlineMonitorUI::StartMonitoring(DWORD _Mask, const FScriptDelegate& _Delegate) {
  // Clearing MONITOR_Checking lets the next UpdateMonitor look afresh. MONITOR_FinishWhenAvailable
  // makes that look report success if the services are already there.
  mMonitorFlags = (mMonitorFlags & ~(MONITOR_Checking | MONITOR_PromptUp)) | MONITOR_FinishWhenAvailable;
  mRequiredServices = _Mask;
  __OnOnlineMonitorStatusChanged__Delegate = _Delegate;
}

void UGloamOnlineMonitorUI::StopMonitoring() {
  mMonitorFlags &= ~MONITOR_FinishWhenAvailable;
  // An empty mask is the off state: UpdateMonitor and CheckOnlineAccess both return at once on it.
  // The delegate is dropped without being called.
  mRequiredServices = 0;
  __OnOnlineMonitorStatusChanged__Delegate = FScriptDelegate();
  if (UPlatformManager* Manager = Platform()) Manager->OnOnlineCheckEnded();
}

void UGloamOnlineMonitorUI::CloseCurrent() {
  if (mCurrentDialog) {
    if (UGloamPlatformManagerUI* UI = Messages()) {
      // A real dialog is closed through the dialog path. Anything else is a message handle, and a
      // minimum time of 0 lets it go at once.
      if (Cast<UGloamUIDialog>(mCurrentDialog)) UI->CloseMessageDialogSecond(mCurrentDialog, 0.f);
      else UI->DismissMessage(mCurrentDialog, 0.f);
    }
    mCurrentDialog = nullptr;
  }
  mMonitorFlags &= ~MONITOR_PromptUp;
}

void UGloamOnlineMonitorUI::ShowWaitServices() {
  CloseCurrent();
  // Set after CloseCurrent, which would clear it again.
  mMonitorFlags |= MONITOR_PromptUp;
  Show(41, TEXT("OnWaitServicesCancelled"));
}

void UGloamOnlineMonitorUI::Finish(BYTE _Result) {
  mMonitorFlags &= ~(MONITOR_Checking | MONITOR_PromptUp);
  // The prompt goes before the listener is told, so a dialog the listener opens in response is not
  // the one closed here. The mask is kept, so polling goes on after a result.
  CloseCurrent();
  delegateOnOnlineMonitorStatusChanged(_Result);
  mMonitorFlags &= ~MONITOR_FinishWhenAvailable;
  if (UPlatformManager* Manager = Platform()) Manager->OnOnlineCheckEnded();
}

// Returns TRUE when a prompt was chosen and the monitor has to wait for its answer, FALSE when
// nothing is pending. The tests run from the outside in: login, network, online sign-in,
// permission, then the services themselves.
UBOOL UGloamOnlineMonitorUI::CheckOnlineAccess() {
  if (mRequiredServices == 0) return FALSE;
  UPlatformManager* Manager = Platform();
  if (!Manager) return FALSE;
  if (!Manager->IsLoggedIn()) {
    CloseCurrent();
    mMonitorFlags |= MONITOR_PromptUp;
    Show(36, TEXT("OnAnswerToGoOnline"));
    return TRUE;
  }
  if (Manager->HasNetworkConnection()) {
    if (!Manager->IsSignedInOnline()) return FALSE;
    if (!Manager->IsOnlinePlayPermitted()) {
      ShowAccessRestriction();
      return TRUE;
    }
    // With -1 the player is told the services are unavailable, with 0 a wait prompt goes up, and
    // with 1 monitoring ends with result 0 if a finish is still owed.
    switch (ServicesStatus(mRequiredServices)) {
      case -1: ShowUnavailable(); return TRUE;
      case 0: ShowWaitServices(); return TRUE;
      case 1:
        if (mMonitorFlags & MONITOR_FinishWhenAvailable) Finish(0);
        return FALSE;
      default: return FALSE;
    }
  }
  if (Manager->GetConnectionState() != 4) {
    Show(40, TEXT("OnWaitServicesCancelled"));
    return TRUE;
  }
  return FALSE;
}

void UGloamOnlineMonitorUI::UpdateMonitor() {
  if (mRequiredServices == 0 || (mMonitorFlags & MONITOR_Checking)) return;
  UGloamPlatformManagerUI* UI = Messages();
  // No check starts while another platform message is showing, so prompts do not pile up.
  if (UI && UI->IsShowing()) return;
  UPlatformManager* Manager = Platform();
  auto Check = [this] {
    if (CheckOnlineAccess()) mMonitorFlags |= MONITOR_Checking;
    else mMonitorFlags &= ~MONITOR_Checking;
  };
  if (Manager && !(Manager->mFlags & UPlatformManager::FLAG_Initialized)) Check();
  IPlatformOnlineService* Online = Manager ? Manager->GetOnlinePlayer() : nullptr;
  // Without an online layer the services are as good as offline.
  const INT State = Online ? Online->CheckServiceState((INT)mRequiredServices) : 0;
  if (State == -1 || State == 0) Check();
  else if (State == 1 && (mMonitorFlags & MONITOR_FinishWhenAvailable)) CloseCurrent();
  // A prompt that went up is closed again once the services are there.
  if (mMonitorFlags & MONITOR_Checking) mMonitorFlags |= MONITOR_FinishWhenAvailable;
}

void UGloamOnlineMonitorUI::OnAnswerToGoOnline(UBOOL _bYes) {
  if (_bYes) {
    Finish(1);
    return;
  }
  if (UPlatformManager* Manager = Platform()) Manager->StartOnlineSignIn(this, FName(TEXT("OnAnswerToGoOnline")));
}

void UGloamOnlineMonitorUI::OnOnlineSignInCompleted(UBOOL _bSuccess) {
  UPlatformManager* Manager = Platform();
  if (!_bSuccess || !Manager || !Manager->IsLoggedIn()) {
    Finish(2);
    return;
  }
  // Refreshed before the status is read below, so the decision does not rest on what was known
  // before the sign-in.
  if (IPlatformOnlineService* Online = Manager->GetOnlinePlayer()) Online->RefreshServices();
  if (!Manager->IsSignedInOnline()) {
    // Logged in but not yet online: releasing the check lets UpdateMonitor try again later.
    mMonitorFlags &= ~MONITOR_Checking;
    return;
  }
  if (!Manager->IsOnlinePlayPermitted()) {
    ShowAccessRestriction();
    return;
  }
  switch (ServicesStatus(mRequiredServices)) {
    case -1: ShowUnavailable(); break;
    case 0: ShowWaitServices(); break;
    case 1: Finish(0); break;
    default: break;
  }
}

void UGloamOnlineMonitorUI::OnWaitServicesCancelled() {
  // The wait dialog closed itself.
  mCurrentDialog = nullptr;
  Finish(1);
}

void UGloamOnlineMonitorUI::OnServicesUnavailable(UBOOL _bGiveUp) {
  if (_bGiveUp) {
    Finish(3);
    return;
  }
  UPlatformManager* Manager = Platform();
  IPlatformOnlineService* Online = Manager ? Manager->GetOnlinePlayer() : nullptr;
  if (Online) {
    // If all required services except the ServicesMaskBit one are available, a reconnect is
    // enough. Otherwise the whole set is retried.
    if ((mRequiredServices & ServicesMaskBit) && ServicesStatus(mRequiredServices & ~ServicesMaskBit) == 1) {
      Online->ReconnectServices();
    } else {
      Online->RetryServices();
    }
  }
  ShowWaitServices();
}

void UGloamOnlineMonitorUI::OnOnlineAccessRestrictionDismissed() { Finish(4); }

void UGloamOnlineMonitorUI::OnMessage(const FBroadcastMessage& _Message) {
  UPlatformManager* Manager = Platform();
  const FBroadcastValue* First = _Message.GetValue(0);
  // Handled before the MONITOR_PromptUp test, so a completed login clears the prompt and restarts
  // polling whichever prompt it was.
  if (_Message.Channel == BROADCAST_SignedInChanged) {
    if (Manager && Manager->IsLoggedIn()) {
      CloseCurrent();
      mMonitorFlags &= ~MONITOR_Checking;
    }
    return;
  }
  // The rest only answers a prompt that is up.
  if (!(mMonitorFlags & MONITOR_PromptUp)) return;
  switch (_Message.Channel) {
    case BROADCAST_NetworkConnection:
      CloseCurrent();
      if (First && First->GetBoolean()) {
        mMonitorFlags &= ~MONITOR_Checking;
      } else {
        // CloseCurrent has just cleared this flag. Without it the broadcast that the network is
        // back would be ignored.
        mMonitorFlags |= MONITOR_PromptUp;
        Show(36, TEXT("OnAnswerToGoOnline"));
      }
      break;
    case BROADCAST_OnlineConnection:
      if (First && First->GetBoolean()) {
        if ((mRequiredServices & ServicesMaskBit) && ServicesStatus(mRequiredServices) == 1) return;
        if (CheckOnlineAccess()) mMonitorFlags |= MONITOR_Checking;
        else {
          mMonitorFlags &= ~MONITOR_Checking;
          Finish(0);
        }
      } else {
        ShowUnavailable();
      }
      break;
    case BROADCAST_ServicesState: {
      if (!(mRequiredServices & ServicesMaskBit)) return;
      const INT Value = First ? First->GetInteger() : 0;
      // States 1 and 2 leave the prompt as it is, and 7 swaps it for the unavailable message.
      // Other values end the monitoring with result 0.
      if (Value == 1 || Value == 2) return;
      if (Value == 7) ShowUnavailable();
      else Finish(0);
      break;
    }
    default: break;
  }
}
