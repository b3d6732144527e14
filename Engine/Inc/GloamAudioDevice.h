// The game's audio device: the UI sound events the game posts by id (1358869731 on giver
// greetings, 2095570526 on goodbyes). The sound engine is not on this machine; the device hands
// each event to its listeners, where the sound engine's integration will post it.
#pragma once

#include "CoreTypes.h"
#include "UnHook.h"
#include "UnObject.h"

enum EGloamUISoundEvent : DWORD {
  GLOAMSOUND_GiverGreeting = 1358869731u,
  GLOAMSOUND_GiverGoodbye = 2095570526u,
};

class UGloamAudioDevice : public UObject {
  DECLARE_CLASS(UGloamAudioDevice, UObject, CLASS_Transient, Engine)

public:
  static void PostUISoundEvent(DWORD _EventId);
  // Heard for every UI sound event posted.
  static TMulticastHook<void(DWORD)>& OnUISoundEventPosted();
};
