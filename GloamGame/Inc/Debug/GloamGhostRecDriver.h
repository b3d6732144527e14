// Ghost demos: the engine's demo recording (UnDemoRec.h) as the game's ghosts use it. A ghost
// recording writes a frame every tick and spawns no spectator of its own; its playback keeps
// interpolating, takes no rewind points, passes over frames that recorded no time, and never hands
// the local player to a recorded player controller. The engine uses it when its
// "DemoRecordingDevice" names it.
#pragma once

#include "UnDemoRec.h"

class UGloamGhostRecConnection : public UDemoRecConnection {
  DECLARE_CLASS(UGloamGhostRecConnection, UDemoRecConnection, CLASS_Transient, GloamGame)

public:
  // The local player keeps its own view.
  void HandleClientPlayer(APlayerController* /*_Controller*/) override {}
};

class UGloamGhostRecDriver : public UDemoRecDriver {
  DECLARE_CLASS(UGloamGhostRecDriver, UDemoRecDriver, CLASS_Config | CLASS_Transient, GloamGame)

public:
  UBOOL InitConnect(const FURL& _ConnectURL, FString& _Error) override;
  UBOOL InitListen(const FURL& _ListenURL, FString& _Error) override;
  UBOOL UpdateDemoTime(FLOAT* _DeltaTime, FLOAT _TimeDilation) override;
};
