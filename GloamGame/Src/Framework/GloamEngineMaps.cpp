// The engine object's map load: what the game does before and after the engine loads a map. The
// loading-progress tracker and the persistency's activation are the engine extensions' (they hear
// of every load through the game engine's own hook).
#include "GloamEngine.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamAudioManager.h"
#include "GloamStatsTracker.h"
#include "Persistency.h"
#include "UnClass.h"
#include "UnObjPackage.h"
#include "UnGameInfo.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// Only the main game's maps take a loaded checkpoint along.
constexpr const TCHAR* MainGameClassName = TEXT("GloamGame.GloamGameInfo");

// The options that started a game from the front end; back in the front end they must not start
// the next one again.
constexpr const TCHAR* FrontEndStartOptions[] = {
    TEXT("chapter"),         TEXT("loadchapter"),   TEXT("loadinstant"),       TEXT("loadregular"),
    TEXT("loadbbq"),         TEXT("loadcheckpoint"), TEXT("difficultyindex"),  TEXT("customhardest"),
    TEXT("loadingScreenName"), TEXT("cm"),
};

// "?Key=Value..." of the URL's options, as the game info reads them.
FString JoinOptions(const FURL& _URL) {
  FString Options;
  for (const FString& Option : _URL.Op) Options += FString(TEXT("?")) + Option;
  return Options;
}

}  // namespace

UBOOL UGloamEngine::LoadMap(const FURL& _URL, UPendingLevel* _Pending, FString& _Error) {
  // Back in the front end, or the map in play loaded again: no level of the old play comes back.
  const UBOOL bSameMap = GWorld && GWorld->PersistentLevel &&
                         GWorld->PersistentLevel->GetOutermost()->GetName().Equals(_URL.Map);
  if (Persistency && (AWorldInfo::IsMenuLevel(_URL.Map) || bSameMap)) Persistency->Reset(TRUE);
  ClearPerMapGameStateFlags();
  if (UGloamStatsTracker* Tracker = GetStatsTracker()) Tracker->ResetGameRecords();

  const UClass* GameClass = AGameInfo::GetGameClass(JoinOptions(_URL), _URL.Map, _URL.Portal);
  if (!GameClass || !GameClass->GetPathName().Equals(MainGameClassName)) mCurrentCheckpoint = nullptr;
  mPendingCheckpointRequest = CheckpointRequest_None;
  if (mAudioManager) mAudioManager->PlayMapTransitionSound();

  const UBOOL bLoaded = Super::LoadMap(_URL, _Pending, _Error);
  if (!bLoaded) return bLoaded;

  if (mEnginePublisher && mEnginePublisher->IsSubscribed()) {
    const FString Text = _URL.String();
    const FBroadcastValue Value = FBroadcastValue::MakeString(*Text);
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_EngineMapLoaded;
    Message.ValueCount = 1;
    Message.Values = &Value;
    mEnginePublisher->Publish(Message);
  }

  if (GWorld && AWorldInfo::IsMenuLevel(_URL.Map)) {
    for (const TCHAR* Option : FrontEndStartOptions) RemoveURLConfig(Option, TEXT("DefaultPlayer"));
  } else if (_Error.IsEmpty() && GWorld && mPendingCheckpointRequest == CheckpointRequest_Load) {
    const AWorldInfo* Info = GWorld->GetWorldInfo();
    if (!Info || Info->NetMode != NM_Client) GWorld->CheckpointRestoreState = -1;
  }
  return bLoaded;
}
