// The game's audio device: the UI sound events the game posts by id (1358869731 on giver
// greetings, 2095570526 on goodbyes). The sound engine is not on this machine; the device hands
// each event to its listeners, where the sound engine's integration will post it.
#pragma once

#include "CoreTypes.h"
#include "UnHook.h"
#include "UnObject.h"
#include "UnVector.h"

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

  // The sound engine's listeners (0: the view, 1: the player's pawn), in the engine's coordinates;
  // the sound engine's integration converts them to its own.
  struct FListener {
    FVector Location;
    FVector Up;
    FVector Front;
    UBOOL bSet = FALSE;
  };
  enum { NumListeners = 2 };
  static void SetListener(INT _Index, const FVector& _Location, const FVector& _Up, const FVector& _Front);
  static FListener GetListener(INT _Index);
};
