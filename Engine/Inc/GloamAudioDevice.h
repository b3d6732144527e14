// The game's audio device: the engine's audio device with the game's sound switches per surface
// type, the UI sound events the game posts by id (1358869731 on giver greetings, 2095570526 on
// goodbyes), and the helpers that play the game's sounds on actors. The helpers play through the
// engine's audio device and do nothing without one.
#pragma once

#include "CoreTypes.h"
#include "UnAkAudioDevice.h"
#include "UnHook.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnVector.h"

class AActor;
class UAkEvent;

enum EGloamUISoundEvent : DWORD {
  GLOAMSOUND_GiverGreeting = 1358869731u,
  GLOAMSOUND_GiverGoodbye = 2095570526u,
};

class UGloamAudioDevice : public UAkAudioDevice {
  DECLARE_CLASS(UGloamAudioDevice, UAkAudioDevice, CLASS_Transient | CLASS_Config, Engine)

public:
  enum { NUM_SURFACE_SWITCHES = 35 };
  // The sound switch of each surface type (configured).
  DWORD mSurfaceSwitches[NUM_SURFACE_SWITCHES] = {};

  // The switch of the surface type; 0 for types above 34.
  DWORD GetSurfaceSwitch(BYTE _SurfaceType) const;

  static void PostUISoundEvent(DWORD _EventId);
  // Heard for every UI sound event posted.
  static TMulticastHook<void(DWORD)>& OnUISoundEventPosted();

  // The engine's audio device; null without one.
  static UAkAudioDevice* GetEngineAudioDevice();
  // The engine's audio device when it is the game's; null otherwise.
  static UGloamAudioDevice* GetGameAudioDevice();
  // On the actor's emitter at the attach name (none: its default one). Nothing without an audio
  // device, an actor or an event.
  static AkPlayingID PostSoundEvent(AActor* _Actor, UAkEvent* _Event, FName _AttachName, DWORD _Flags = 0,
                                    AkCallbackFunc _Callback = nullptr, void* _Cookie = nullptr);
  static void SetActorGameParameter(AActor* _Actor, DWORD _ParameterId, FLOAT _Value, FName _AttachName,
                                    INT _TransitionMs, INT _Curve);
  static void SetActorSwitch(AActor* _Actor, DWORD _SwitchGroup, DWORD _Switch, FName _AttachName);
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
