/*
 * Plays or records a demo over a single open connection. InitConnect prepares reading and
 * InitListen prepares writing; UpdateDemoTime then decides on each call whether a frame is due. In
 * playback it saves up dilated time and spends it against the time stored with each frame, so
 * AccumulatedTime and NextFrameTime carry over between calls.
 */
#include "GloamGhostRecDriver.h"

#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamGhostRecConnection) {}

IMPLEMENT_CLASS(UGloamGhostRecDriver) { CONFIG(Engine); }

namespace {
constexpr INT GhostConnectionSpeed = 1000000;
}

UBOOL UGloamGhostRecDriver::InitConnect(const FURL& _ConnectURL, FString& _Error) {
  if (!InitNetDriverConnect(_Error) || !InitBase(_ConnectURL, _Error)) return FALSE;
  // Open from the start: nothing is negotiated with a recording.
  ServerConnection = ConstructObject<UGloamGhostRecConnection>(this);
  ServerConnection->InitConnection(this, UDemoRecConnection::USOCK_Open, _ConnectURL, GhostConnectionSpeed);
  if (!OpenForReading(_Error)) return FALSE;
  DemoURL = _ConnectURL;
  ReadPlaybackSwitches(_ConnectURL);
  // A ghost is always seen at the pace it was recorded.
  bTimeDemo = FALSE;
  bAllowInterpolation = TRUE;
  PlaybackStartTime = LastFrameTime = appSeconds();
  MaxRewindPoints = 0;
  return TRUE;
}

UBOOL UGloamGhostRecDriver::InitListen(const FURL& _ListenURL, FString& _Error) {
  if (!InitNetDriverListen(_Error) || !InitBase(_ListenURL, _Error)) return FALSE;
  if (!GWorld || !GWorld->GetWorldInfo()) {
    _Error = TEXT("No WorldInfo!!");
    return FALSE;
  }
  UGloamGhostRecConnection* Connection = ConstructObject<UGloamGhostRecConnection>(this);
  Connection->InitConnection(this, UDemoRecConnection::USOCK_Open, _ListenURL, GhostConnectionSpeed);
  ClientConnections.AddItem(Connection);
  return OpenForWriting(_Error);
}

UBOOL UGloamGhostRecDriver::UpdateDemoTime(FLOAT* _DeltaTime, FLOAT _TimeDilation) {
  // While recording, every call counts as a due frame and the delta is ignored.
  if (IsRecording()) {
    LastFrameTime = appSeconds();
    return TRUE;
  }
  if (!IsPlaying()) return FALSE;
  AccumulatedTime += *_DeltaTime * _TimeDilation;
  // A negative NextFrameTime means that no frame time has been read yet; a demo that cannot supply
  // one ends at once.
  if (NextFrameTime < 0.f && !ReadFrame(NextFrameTime)) {
    EndOfPlayback();
    return FALSE;
  }
  UBOOL bDue = FALSE;
  // A frame that recorded no time only counts; one pass over the demo at most per tick.
  while (IsPlaying() && AccumulatedTime >= NextFrameTime) {
    // Subtracting keeps the remainder: 0.05 saved up against frames of 0.02 spends two frames and
    // leaves 0.01.
    AccumulatedTime -= NextFrameTime;
    SpendFrame();
    bDue = TRUE;
    if (!IsPlaying()) break;
    if (!ReadFrame(NextFrameTime)) {
      EndOfPlayback();
      break;
    }
  }
  return bDue;
}
