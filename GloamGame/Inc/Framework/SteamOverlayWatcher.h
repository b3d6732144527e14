// Whether the Steam overlay is open: the game counts as paused while it is, and the UI skips work
// under it. One watcher per process, registered with the client for the overlay notification and
// never destroyed.
#pragma once

#include "CoreTypes.h"
#include "SteamCallbacks.h"

class FSteamOverlayWatcher {
public:
  FSteamOverlayWatcher();
  FSteamOverlayWatcher(const FSteamOverlayWatcher&) = delete;
  FSteamOverlayWatcher& operator=(const FSteamOverlayWatcher&) = delete;

  // The client's notification: stores whether its first byte is non-zero and returns that.
  INT OnOverlayActivated(const FSteamOverlayActivated* _Notification);

  // 0 until the first notification.
  INT IsOverlayActive() const { return mOverlayActive; }

private:
  void HandleNotification(FSteamOverlayActivated* _Notification) { OnOverlayActivated(_Notification); }

  TSteamCallback<FSteamOverlayWatcher, FSteamOverlayActivated> mCallback;
  INT mOverlayActive = 0;
};

// The watcher, made on first use.
FSteamOverlayWatcher& GetSteamOverlayWatcher();
// Makes it when it does not exist yet (engine initialisation).
void CreateSteamOverlayWatcher();
