// The game's audio device: the engine's audio device with the game's sound-engine start-up (pools,
// streaming device, plug-ins, the fixed game objects, the audio language), the game's sound
// switches per surface type, the audio options (convolution reverb, TrueAudio, four volumes and the
// panning rule, kept in the port's settings and the profile), the per-frame placement of every
// emitter through the game's sound propagation (paths, smoothed occlusion, environment sends), the
// UI sound events the game posts by id (1358869731 on giver greetings, 2095570526 on goodbyes), and
// the helpers that play the game's sounds on actors. The helpers play through the engine's audio
// device and do nothing without one.
#pragma once

#include "CoreTypes.h"
#include "UnAkAudioDevice.h"
#include "UnHook.h"
#include "UnInterface.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnVector.h"

class AActor;
class UAkComponent;
class UAkEvent;
class UPlatformProfileSettings;
struct FPlatformProfileSettingsData;

// The game's sound propagation, which registers with the device. Each frame the device asks it
// for every sound object's paths, then room tones and elevation, per sound object the penalty of a
// longer path, the obstruction toward a grouped emitter's nearest child and the environment sends,
// and at the end its debug drawing. Obstruction and occlusion are on a 0..100 scale.
class UGloamAudioOccluder : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamAudioOccluder, UInterface, Engine, IGloamAudioOccluder)
};

class IGloamAudioOccluder {
  DECLARE_NATIVE_INTERFACE(IGloamAudioOccluder, UGloamAudioOccluder)

  virtual UObject* GetOccluderObject() PURE_VIRTUAL(IGloamAudioOccluder::GetOccluderObject, return nullptr;)
  virtual void CalculateObstructionOcclusion(const FVector& /*_Listener*/, const TArray<UAkComponent*>& /*_SoundObjects*/)
      PURE_VIRTUAL(IGloamAudioOccluder::CalculateObstructionOcclusion, )
  // The reverb environments a sound object sends to and how much; a second send only when there
  // is one (the caller's values stay otherwise).
  virtual void ProcessEnvironments(UAkComponent* /*_SoundObject*/, DWORD& /*_OutAuxBus*/, FLOAT& /*_OutSend*/,
                                   DWORD& /*_OutSecondAuxBus*/, FLOAT& /*_OutSecondSend*/)
      PURE_VIRTUAL(IGloamAudioOccluder::ProcessEnvironments, )
  virtual void ProcessRoomTones(FLOAT /*_DeltaSeconds*/) PURE_VIRTUAL(IGloamAudioOccluder::ProcessRoomTones, )
  virtual void ProcessElevation(FLOAT /*_DeltaSeconds*/) PURE_VIRTUAL(IGloamAudioOccluder::ProcessElevation, )
  virtual UBOOL IsVolumeValid(UObject* /*_Volume*/) PURE_VIRTUAL(IGloamAudioOccluder::IsVolumeValid, return FALSE;)
  // What a path longer than the first by _ExtraDistance (cm) adds to both values.
  virtual FLOAT CalculateObsOccPenalty(FLOAT /*_ExtraDistance*/, BYTE /*_PenaltyKind*/)
      PURE_VIRTUAL(IGloamAudioOccluder::CalculateObsOccPenalty, return 0.f;)
  virtual void RenderDebugInfo() PURE_VIRTUAL(IGloamAudioOccluder::RenderDebugInfo, )
  // The obstruction and occlusion of the straight line from the listener to a sound position.
  virtual void CalculateObstruction(AActor* /*_Source*/, const FVector& /*_Listener*/, const FVector& /*_SoundPosition*/,
                                    FLOAT& /*_OutObstruction*/, FLOAT& /*_OutOcclusion*/)
      PURE_VIRTUAL(IGloamAudioOccluder::CalculateObstruction, )
};

// An actor that sounds from many places at once (a river, a crowd): its children's positions.
class UGloamGroupedSoundEmitterBase : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamGroupedSoundEmitterBase, UInterface, Engine, IGloamGroupedSoundEmitterBase)
};

class IGloamGroupedSoundEmitterBase {
  DECLARE_NATIVE_INTERFACE(IGloamGroupedSoundEmitterBase, UGloamGroupedSoundEmitterBase)

  virtual UObject* GetGroupedEmitterObject() PURE_VIRTUAL(IGloamGroupedSoundEmitterBase::GetGroupedEmitterObject, return nullptr;)
  virtual UBOOL PositionsInitialized() PURE_VIRTUAL(IGloamGroupedSoundEmitterBase::PositionsInitialized, return FALSE;)
  virtual void InitializePositions() PURE_VIRTUAL(IGloamGroupedSoundEmitterBase::InitializePositions, )
  virtual TArray<FVector>& GetChildrenPositions() PURE_VIRTUAL(IGloamGroupedSoundEmitterBase::GetChildrenPositions, return EmptyVectors();)
  virtual TArray<FVector>& GetChildrenOrientations()
      PURE_VIRTUAL(IGloamGroupedSoundEmitterBase::GetChildrenOrientations, return EmptyVectors();)
  // Whether the device measures obstruction toward the child nearest the listener (else none).
  virtual UBOOL IsObstructionEnabled() PURE_VIRTUAL(IGloamGroupedSoundEmitterBase::IsObstructionEnabled, return FALSE;)

protected:
  static TArray<FVector>& EmptyVectors() {
    static TArray<FVector> Empty;
    Empty.Empty();
    return Empty;
  }
};

// The convolution reverb option ("ConvolutionReverb" of the port's settings).
enum EGloamConvolutionReverb : INT {
  GLOAMREVERB_Off = 0,
  GLOAMREVERB_Software = 1,
  GLOAMREVERB_TrueAudio = 2,
};

enum EGloamUISoundEvent : DWORD {
  GLOAMSOUND_GiverGreeting = 1358869731u,
  GLOAMSOUND_GiverGoodbye = 2095570526u,
};

class UGloamAudioDevice : public UAkAudioDevice {
  DECLARE_CLASS(UGloamAudioDevice, UAkAudioDevice, CLASS_Transient | CLASS_Config, Engine)

public:
  UGloamAudioDevice();

  enum { NUM_SURFACE_SWITCHES = 35 };
  // The sound switch of each surface type, filled at start-up; the surface switch group.
  DWORD mSurfaceSwitches[NUM_SURFACE_SWITCHES] = {};
  static constexpr DWORD SurfaceSwitchGroup = 1369159547u;
  // The game's music manager object; the events that play on it wherever they were posted.
  static constexpr AkGameObjectID MusicManagerGameObject = 256;
  static constexpr DWORD MusicEventIds[2] = {4156110159u, 3312782417u};
  // The game parameters the device drives.
  static constexpr DWORD ConvolutionReverbRtpc = 1278358503u;
  static constexpr DWORD VolumeRtpcs[4] = {1954595316u, 600975579u, 527878012u, 13999672u};

  // -- Options ----------------------------------------------------------------------------------
  UBOOL mbReverbEnabled = TRUE;
  FLOAT mObstructionSmoothingTime = 0.133f;
  FLOAT mOcclusionSmoothingTime = 0.133f;
  FLOAT mLongSmoothingTime = 0.267f;
  UBOOL mbGameTicking = FALSE;
  // Set to 1 again by every start-up.
  FLOAT mDeviceScale = 1.f;
  // The TrueAudio runtime is installed (decided once per process, at the class's set-up).
  static UBOOL TrueAudioDetected;

  // -- Propagation and listener -----------------------------------------------------------------
  NOT_REFLECTED IGloamAudioOccluder* mOccluder = nullptr;
  // The occluder's device event; the player A and B events are posted as the game pauses and
  // resumes.
  UAkEvent* mDeviceEvent = nullptr;
  UAkEvent* mPauseEvent = nullptr;
  UAkEvent* mResumeEvent = nullptr;
  // Posted by name as the game shuts down (none when empty).
  FString mClosingSoundEvent;
  FVector mListenerLocation;
  FVector mListenerOrientation;
  INT mListenerCount = 0;

  // -- Start-up ---------------------------------------------------------------------------------
  // Runs the game's start-up unless the sound engine runs already.
  UBOOL InitEngine() override;
  void Teardown() override;
  // The whole start-up; FALSE at the first step that fails, the engine left as far as it got.
  UBOOL InitSoundEngine();
  FString GetAudioLanguage() override;
  // The kit's language name of a port language code ("FRA": "French(France)"; others "English(US)").
  static FString GetAudioLanguageName(const FString& _LanguageCode);
  // The name of a speaker configuration's channel mask ("5.1"); "<Invalid>" for others.
  static const TCHAR* GetSpeakerConfigName(DWORD _ChannelMask);
  // The music manager's events play on its object.
  AkGameObjectID RouteEvent(AkUniqueID _EventId, AkGameObjectID _GameObject) const override;
  // The game module's last word before the engine shuts down: the closing sound event is posted
  // while the sound engine runs, then audio renders for 0.2 s (four frames 50 ms apart) so that
  // it is heard.
  void RunExitStep();

  // -- Options ----------------------------------------------------------------------------------
  // Once per process: the defaults, the TrueAudio probe and the stored reverb option.
  static void StaticConstructor();
  static INT GetConvolutionReverbSetting();
  // The option as it applies on this machine (negative: off; 2 and above: TrueAudio, or software
  // without it).
  static INT ResolveConvolutionReverbOption(INT _Requested);
  // Resolves, logs, applies and stores the option; the store's result.
  UBOOL ApplyConvolutionReverbOption(INT _Requested);
  void SetVolume0(FLOAT _Level);
  void SetVolume1(FLOAT _Level);
  void SetVolume2(FLOAT _Level);
  void SetVolume3(FLOAT _Level);
  // The settings screen's volume kinds: 1 = SetVolume3, 2 = SetVolume2, 3 = SetVolume1.
  void SetVolumeByKind(INT _Kind, FLOAT _Level);
  // The stored level of a kind (voice 1, effects 2, music 3); 0 for another kind or without a
  // profile.
  FLOAT GetVolumeByKind(INT _Kind) const;
  // The speaker mixing preset (the sound engine's panning rule: 0 speakers, 1 headphones), stored
  // in the profile and passed on while the sound engine runs.
  INT GetMixingPreset() const;
  void SetMixingPreset(INT _Preset);
  void RestoreAudioDefaults();
  void ApplyProfileAudioSettings();

  // -- Per frame --------------------------------------------------------------------------------
  // The propagation system with its smoothing times (the third is the long one) and its events;
  // null leaves the device as it is.
  void SetOccluder(IGloamAudioOccluder* _Occluder, FLOAT _ObstructionTime, FLOAT _OcclusionTime, FLOAT _LongTime,
                   UAkEvent* _DeviceEvent, UAkEvent* _PlayerAEvent, UAkEvent* _PlayerBEvent);
  // Forgets the occluder and its events.
  void ClearOccluder();
  // The actor's sound object of that key (0: its default one), made when missing for key 0; null
  // without a world or an actor.
  UAkComponent* GetSoundObject(AActor* _Actor, QWORD _Key, DWORD _Flags = 0);
  // The engine's frame: ticking while the world is not paused.
  void Update(FLOAT _DeltaSeconds) override;
  void Update(UBOOL _bGameTicking, FLOAT _DeltaSeconds);
  // Every sound object through the occluder: paths, smoothed filters, positions and sends.
  void UpdateSoundObjects(FLOAT _DeltaSeconds);
  // Whether the Steam overlay is open (the game module answers; closed without it). The game counts
  // as paused for sound while it is, or while the world is paused.
  static TMulticastHook<void(UBOOL& _bOverlayOpen)>& OnQueryOverlayOpen();
  // Forgets the pause memory of the previous frame.
  static void ResetPauseMemory();

  // The switch of the surface type; 0 for types above 34.
  DWORD GetSurfaceSwitch(BYTE _SurfaceType) const;

  // -- 2D posts, global values and the stream monitor (the audio manager's) ---------------------
  // On the fixed 2D object (the music manager's events on theirs), then one frame of audio.
  // 0 without a running sound engine or an event.
  static AkPlayingID PostEvent2D(UAkEvent* _Event);
  // On the object (-1 / AK_INVALID_GAME_OBJECT: every object); 0 without a running sound engine.
  static AkPlayingID PostEventOnGameObject(UAkEvent* _Event, AkGameObjectID _GameObject, DWORD _Flags = 0,
                                           AkCallbackFunc _Callback = nullptr, void* _Cookie = nullptr);
  // Stops the event on the object with a fade of _FadeSeconds; 1 without a running sound engine.
  static INT StopEventOnGameObject(UAkEvent* _Event, AkGameObjectID _GameObject, FLOAT _FadeSeconds);
  static void SetRTPCValueGlobal(DWORD _ParameterId, FLOAT _Value, AkGameObjectID _GameObject, INT _TransitionMs,
                                 INT _Curve);
  // The sound object's attenuation scale, passed on while the sound engine runs.
  static void SetAttenuationScale(UAkComponent* _Component, FLOAT _Scale);
  // Gathered while on: the stream manager's monitoring starts and stops with it.
  NOT_REFLECTED UBOOL mbStreamStatistics = FALSE;
  void SetStreamsMonitoring(UBOOL _bOn);
  // The stream manager's devices: 0 without one; -1 / empty for an index past them.
  INT GetStreamDeviceCount() const;
  INT GetStreamDeviceId(INT _Index) const;
  FString GetStreamDeviceName(INT _Index) const;
  // The device's open streams that are sound banks (".bnk" in their names), or the others.
  INT CountStreams(INT _Index, UBOOL _bBanks) const;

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
  // they go to the sound engine in its own while it runs, and listener 0 is the game device's
  // listener location.
  struct FListener {
    FVector Location;
    FVector Up;
    FVector Front;
    UBOOL bSet = FALSE;
  };
  enum { NumListeners = 2 };
  static void SetListener(INT _Index, const FVector& _Location, const FVector& _Up, const FVector& _Front);
  static FListener GetListener(INT _Index);

  // An engine vector as the sound engine takes it: (X, Y, Z) as (-X, Z, Y).
  static AkVector ToAkVector(const FVector& _V) { return AkVector{-_V.X, _V.Z, _V.Y}; }

private:
  UPlatformProfileSettings* GetProfileSettings() const;
  void SetVolume(INT _Index, FLOAT _Level, UBOOL _bOnlyOnChange);
  // A loaded profile's audio values apply (registered while the sound engine runs).
  NOT_REFLECTED FHookRegistration mProfileLoadedHook;
};

// What an actor's sounds are to the listener (the subtitles choose their speaker by them): the
// largest distance of its emitters from the first listener (0 without an emitter or a listener),
// and the largest smoothed obstruction and occlusion over its emitters (0..100; 0 without one).
FLOAT GetActorSoundDistance(const AActor* _Actor);
void GetActorSoundOcclusion(const AActor* _Actor, FLOAT& _OutObstruction, FLOAT& _OutOcclusion);
