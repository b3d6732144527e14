// The engine's audio device over the sound engine: it starts and stops the sound engine, renders a
// frame of audio each engine tick, and plays the game's sounds on actors' emitters. An actor has
// one emitter (UAkComponent) per bone or socket it sounds at, made on first use.
//
// The game engine makes the device at start-up, of the class "AudioDeviceClassName" of
// "Engine.Engine" names, unless sound is off ("nosound"); without one, nothing sounds.
#pragma once

#include "AkSoundEngine.h"
#include "UnName.h"
#include "UnObject.h"

class AActor;
class UAkComponent;

class UAkAudioDevice : public UObject {
  DECLARE_CLASS(UAkAudioDevice, UObject, CLASS_Transient | CLASS_Config, Engine)

public:
  // Starts the sound engine; FALSE when it does not start.
  virtual UBOOL Init();
  // Stops the sound engine (what plays ends).
  virtual void Teardown();
  // A frame of audio.
  virtual void Update(FLOAT /*DeltaSeconds*/) { AK::SoundEngine::RenderAudio(); }

  // The actor's emitter at the bone or socket (none: its default one), made when missing; null
  // without an actor.
  UAkComponent* FindOrCreateEmitter(AActor* Actor, FName AttachName);

  // Each plays on the actor's emitter at the attach name. Nothing without an actor.
  AkPlayingID PostEvent(AActor* Actor, AkUniqueID EventId, FName AttachName, AkUInt32 Flags = 0,
                        AkCallbackFunc Callback = nullptr, void* Cookie = nullptr);
  void SetRTPCValue(AActor* Actor, AkRtpcID Id, FLOAT Value, FName AttachName, INT TransitionMs,
                    AkCurveInterpolation Curve);
  void SetSwitch(AActor* Actor, AkSwitchGroupID Group, AkSwitchStateID State, FName AttachName);
  // On the device's own game object: sounds that belong to no actor (the UI's, the map's).
  AkPlayingID PostGlobalEvent(AkUniqueID EventId, AkUInt32 Flags = 0, AkCallbackFunc Callback = nullptr,
                              void* Cookie = nullptr);
  static constexpr AkGameObjectID GlobalGameObject = 1;
  // A global game parameter (not per actor).
  void SetGlobalRTPCValue(AkRtpcID Id, FLOAT Value, INT TransitionMs = 0);

  // The sound engine's id of a text (hashed); 0 for an empty text.
  static AkUInt32 GetIDFromString(const FString& Text);

  void BeginDestroy() override;

private:
  NOT_REFLECTED UBOOL bStarted = FALSE;
};
