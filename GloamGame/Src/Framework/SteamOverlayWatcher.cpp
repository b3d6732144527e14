#include "SteamOverlayWatcher.h"

#include "GloamAudioDevice.h"

namespace {
FSteamOverlayWatcher* GWatcher = nullptr;
// The game's sound pauses while the overlay is open.
FHookRegistration GAudioOverlayQuery;
}

FSteamOverlayWatcher::FSteamOverlayWatcher() {
  mCallback.CallbackFlags = 0;
  mCallback.CallbackId = 0;
  mCallback.Set(this, &FSteamOverlayWatcher::HandleNotification);
  SteamAPI_RegisterCallback(&mCallback, SteamCallback_OverlayActivated);
  mOverlayActive = 0;
}

INT FSteamOverlayWatcher::OnOverlayActivated(const FSteamOverlayActivated* _Notification) {
  mOverlayActive = _Notification && _Notification->bActive != 0 ? 1 : 0;
  return mOverlayActive;
}

FSteamOverlayWatcher& GetSteamOverlayWatcher() {
  CreateSteamOverlayWatcher();
  return *GWatcher;
}

void CreateSteamOverlayWatcher() {
  // Lives for the process: the client may deliver to it until the end.
  if (!GWatcher) GWatcher = new FSteamOverlayWatcher();
  if (!GAudioOverlayQuery.IsActive()) {
    GAudioOverlayQuery = UGloamAudioDevice::OnQueryOverlayOpen().Add([](UBOOL& _bOverlayOpen) {
      _bOverlayOpen = _bOverlayOpen || (GWatcher && GWatcher->IsOverlayActive());
    });
  }
}
