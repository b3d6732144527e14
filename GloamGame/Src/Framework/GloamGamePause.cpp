/*
 * Decides whether the engine should pause the game by itself. The platform user must be ready
 * first; then an active Steam overlay or an inactive window of a suspendable game asks for the
 * pause, unless a load-map movie is playing.
 */
#include "GloamGamePause.h"

#include "GloamEngine.h"
#include "GloamUIComponentManager.h"
#include "GloamHelpers.h"
#include "PlatformManager.h"
#include "PortServices.h"
#include "SteamOverlayWatcher.h"
#include "UnMoviePlayer.h"

UBOOL IsPlatformUserReady() {
  // A set port flag or platform state rules the user out before the manager and its save are
  // asked.
  if (GetPortServices().AnyPortStateFlagSet() || GetPlatformStateFlag() > 0) return FALSE;
  UPlatformManager* Manager = GetPlatformManager();
  if (!Manager || !Manager->HasActiveUser()) return FALSE;
  UPlatformSave* Save = Manager->GetSave();
  return Save && Save->CheckUser(0);
}

UBOOL ShouldSuspendInBackground() { return !GetPortServices().IsGameWindowActive() && IsGameSuspendable(); }

UBOOL UGloamEngine::IsGameOwnPause() {
  if (!IsPlatformUserReady()) return FALSE;
  const UBOOL bCondition = GetSteamOverlayWatcher().IsOverlayActive() || ShouldSuspendInBackground();
  // A load-map movie covers the screen: neither the overlay nor the window pauses under it.
  return bCondition && !(GFullScreenMovie && GFullScreenMovie->IsMoviePlaying(MM_LoadMap));
}

UObject* UGloamEngine::GetGameUIComponentManager() { return GetUIComponentManager(); }
