// The game's audio component: a sound that belongs to an actor. It plays on one of its owner's
// emitters (by emitter id, None being the owner's default one), stops with its stop event or a
// fade, can play by itself after a delay, goes silent and comes back as the listener leaves and
// re-enters its radius, and announces itself to the AI as a noise when it starts.
//
// bPlaying is written by the game thread and by the sound engine's end-of-event callback, always
// under the audio integration's lock (GetAkAudioLock); a detach cancels the pending callbacks
// first, so none can reach a component that went.
#pragma once

#include "UnComponent.h"
#include "UnName.h"
#include "UnRotator.h"
#include "UnScript.h"
#include "UnVector.h"

class AActor;
class UAkComponent;
class UAkEvent;
class UGloamAudioComponent;
class UGloamSoundProperties;
struct AkCallbackInfo;

// What the sound engine's callbacks carry as their cookie: it answers the component.
class IGloamAudioCallbackCookie {
public:
  virtual ~IGloamAudioCallbackCookie() = default;
  virtual UGloamAudioComponent* GetAudioComponent() = 0;
};

// How an auto-playing component follows the listener's distance.
enum EGloamAudioDistanceMode : BYTE {
  AUDIODIST_None = 0,
  // The event's attenuation radius (unlimited when it has none); silenced outside, back inside.
  AUDIODIST_EventRadius = 1,
  // CustomRadius; silenced outside, back inside.
  AUDIODIST_CustomRadius = 2,
  // The event's radius; silenced outside for good.
  AUDIODIST_EventRadiusOnce = 3,
  // CustomRadius; silenced outside for good.
  AUDIODIST_CustomRadiusOnce = 4,
};

class UGloamAudioComponent : public UActorComponent {
  DECLARE_CLASS(UGloamAudioComponent, UActorComponent, 0, GloamGame)

public:
  UGloamAudioComponent();

  NOT_REFLECTED struct FCookie : IGloamAudioCallbackCookie {
    UGloamAudioComponent* mComponent = nullptr;
    UGloamAudioComponent* GetAudioComponent() override { return mComponent; }
  } mCookie;
  UAkEvent* PlayEvent = nullptr;
  // The events' names as the editor last saw them.
  FString PlayEventName;
  UAkEvent* StopEvent = nullptr;
  FString StopEventName;
  BITFIELD bAutoPlay : 1 = 0;
  BITFIELD bSettingsReset : 1 = 0;
  BITFIELD bIgnorePlayWhilePlaying : 1 = 0;
  BITFIELD bAutoPlayed : 1 = 0;
  BITFIELD bPlaying : 1 = 0;
  BITFIELD bHasOverrideAISource : 1 = 0;
  BITFIELD bEmitterSettingsPending : 1 = 0;
  BITFIELD bAwaitingEndOfEvent : 1 = 0;
  BITFIELD bNoiseAtEmitter : 1 = 0;
  // Copied to the emitter: it empties its paths before each update, it is never occluded.
  BITFIELD bEmitterDiscardPaths : 1 = 0;
  BITFIELD bEmitterNeverOccluded : 1 = 0;
  // Kept for the spline emitters.
  BITFIELD bSplineOption : 1 = 0;
  FLOAT AutoPlayDelay = 0.f;
  // What the AI hears of it: its flag bit 0, radius and low byte of its third value.
  UGloamSoundProperties* AISoundSettings = nullptr;
  FLOAT AttenuationScale = 1.f;
  FName EmitterId;
  FLOAT StopFadeTime = 0.f;
  BYTE DistanceMode = AUDIODIST_None;
  FLOAT CustomRadius = 0.f;
  // Handed to the AI's noise unchanged.
  NOT_REFLECTED QWORD NoiseTag = 0;
  // Where the AI hears it; all zero: not set.
  FVector NoiseLocation;
  AActor* OverrideAISource = nullptr;
  FLOAT LastDistanceSquared = 0.f;
  FLOAT AttenuationMultiplier = 1.f;
  FLOAT Elapsed = 0.f;

  SCRIPT_NATIVE(void, Play, ())
  SCRIPT_NATIVE(void, Stop, ())
  SCRIPT_NATIVE(void, HardStop, ())
  SCRIPT_NATIVE(void, SetOverrideAISource, (AActor * _Source))

  // A grouped emitter's child takes its group's events and play options, or, with _bReset, none.
  void CopySoundSettings(const UGloamAudioComponent* _Source, UBOOL _bReset);
  void SetEmitterDiscardPaths(UBOOL _bOn);
  void SetEmitterNeverOccluded(UBOOL _bOn);
  void SetSplineOption(UBOOL _bOn);
  void SetAttenuationMultiplier(FLOAT _Value) { AttenuationMultiplier = _Value; }
  // The emitter takes it now, or when it is made.
  void SetAttenuationScale(FLOAT _Scale) {
    AttenuationScale = _Scale;
    ApplyEmitterSettings();
  }
  // Places the emitter itself, away from its owner.
  void SetEmitterTransform(const FVector& _Position, const FRotator& _Orientation);
  // The owner's emitter of EmitterId; null when it has none yet.
  UAkComponent* FindEmitter(AActor* _Owner) const;
  // The emitter's attenuation and options, now, or on the first tick that finds the emitter.
  void ApplyEmitterSettings();

  void Tick(FLOAT _DeltaSeconds) override;
  // The sound engine's notice for a cookie of ours (the end of an event; other kinds pass).
  static void OnSoundEngineCallback(DWORD _Type, AkCallbackInfo* _Info);
  // The stored names follow the events (editor only).
  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  // The squared radius of the distance mode; negative when the mode manages nothing, above any
  // distance when it is unlimited.
  FLOAT GetDistanceRadiusSquared() const;

protected:
  void Detach() override;

private:
  void AnnounceNoise();
  void DistanceUpdate();
  void SyncEventNames();
};
