// The engine's audio device over the sound engine: it starts and stops the sound engine, renders a
// frame of audio each engine tick, and plays the game's sounds on actors' emitters. An actor has
// one emitter (UAkComponent) per bone or socket it sounds at, made on first use.
//
// The game engine makes the device at start-up, of the class "AudioDeviceClassName" of
// "Engine.Engine" names, unless sound is off ("nosound"); without one, nothing sounds.
//
// Banks: loaded by name from the bank folder (its localised sub-folder per audio language) or from
// memory, at once or with a completion callback; the device keeps a status entry per bank name
// (result, state, load time) under a lock, since callbacks come from the sound engine. A bank may
// come with a file package ("<bank>.pck" in the bank folder) that the device mounts.
#pragma once

#include "AkSoundEngine.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

class AActor;
class UAkComponent;

// The streaming device's low-level I/O: where files are found, and the scheduler its device uses.
class FAkLowLevelIO : public IAkLowLevelIOHook, public IAkFileLocationResolver {
public:
  AkUInt32 SchedulerTypeFlags = AK_SCHEDULER_DEFERRED_LINED_UP;
  UBOOL bActive = FALSE;
  AkDeviceID DeviceID = AK_INVALID_DEVICE_ID;
};

// States of a bank's status entry, and the fields an update writes.
enum EAkBankState : INT {
  AKBANK_Unloaded = 0,
  AKBANK_Loading = 1,
  AKBANK_Loaded = 2,
};
enum EAkBankStatusField : DWORD {
  AKBANKFIELD_Result = 0x2,
  AKBANKFIELD_State = 0x4,
  AKBANKFIELD_Time = 0x8,
  AKBANKFIELD_All = AKBANKFIELD_Result | AKBANKFIELD_State | AKBANKFIELD_Time,
};
struct FAkBankStatus {
  INT Result = AK_Success;
  INT State = AKBANK_Unloaded;
  FLOAT LoadTime = 0.f;
  // The name as first loaded, and the bank's bytes (its data, or its file's; 0 when unknown).
  FString Name;
  DWORD Size = 0;
};

// What LoadFilePackage answers.
enum EAkFilePackageResult : INT {
  AKPACKAGE_Loaded = 0,
  AKPACKAGE_AlreadyLoaded = 1,
  AKPACKAGE_None = 2,
};

class UAkAudioDevice : public UObject {
  DECLARE_CLASS(UAkAudioDevice, UObject, CLASS_Transient | CLASS_Config, Engine)

public:
  // Starts the device (InitDevice); FALSE when the sound engine does not start.
  virtual UBOOL Init() { return InitDevice(); }
  // Logs the start and the end of the start-up and returns what InitEngine returned.
  UBOOL InitDevice();
  // Starts the sound engine with the kit's defaults and registers the global object; game devices
  // run their own start-up.
  virtual UBOOL InitEngine();
  // Stops the sound engine (what plays ends).
  virtual void Teardown();
  // Set once the sound engine's start-up succeeded, until it stops; sound calls that need a running
  // engine check it.
  static UBOOL IsSoundEngineInitialized();
  static void SetSoundEngineInitialized(UBOOL bInitialized);
  // A frame of audio of that length (sounds that have played out end, and their callbacks run).
  virtual void Update(FLOAT DeltaSeconds) { AK::SoundEngine::RenderAudio(DeltaSeconds); }

  // The actor's emitter at the bone or socket (none: its default one), made when missing; null
  // without an actor.
  UAkComponent* FindOrCreateEmitter(AActor* Actor, FName AttachName);

  // Each plays on the actor's emitter at the attach name. Nothing without an actor.
  AkPlayingID PostEvent(AActor* Actor, AkUniqueID EventId, FName AttachName, AkUInt32 Flags = 0,
                        AkCallbackFunc Callback = nullptr, void* Cookie = nullptr);
  void SetRTPCValue(AActor* Actor, AkRtpcID Id, FLOAT Value, FName AttachName, INT TransitionMs,
                    AkCurveInterpolation Curve);
  void SetSwitch(AActor* Actor, AkSwitchGroupID Group, AkSwitchStateID State, FName AttachName);
  // What plays of the event on the actor's emitters ends, or moves to the time.
  void StopEventOnActor(AActor* Actor, AkUniqueID EventId);
  // Everything that plays on the actor's emitters ends.
  void StopAllOnActor(AActor* Actor);
  void SeekEventOnActor(AActor* Actor, AkUniqueID EventId, AkTimeMs Position);
  // On the device's own game object: sounds that belong to no actor (the UI's, the map's).
  AkPlayingID PostGlobalEvent(AkUniqueID EventId, AkUInt32 Flags = 0, AkCallbackFunc Callback = nullptr,
                              void* Cookie = nullptr);
  static constexpr AkGameObjectID GlobalGameObject = 2;
  // The editor's and the listener's object.
  static constexpr AkGameObjectID PreviewGameObject = 3;
  // The object an event by this id plays on, when it was meant for that one; the game routes some.
  virtual AkGameObjectID RouteEvent(AkUniqueID /*EventId*/, AkGameObjectID GameObject) const { return GameObject; }
  // A global game parameter (not per actor).
  void SetGlobalRTPCValue(AkRtpcID Id, FLOAT Value, INT TransitionMs = 0);
  // A state group's state (global: one for every object).
  void SetState(AkStateGroupID Group, AkStateID State);

  // The actor's dynamic sequence (a playlist of dialogue lines on its default emitter), opened on
  // first use when bOpen; 0 when it has none or the sound engine does not run.
  AkPlayingID GetDynamicSequence(AActor* Actor, UBOOL bOpen);

  // The sound engine's id of a text (hashed); 0 for an empty text.
  static AkUInt32 GetIDFromString(const FString& Text);

  // -- Banks ------------------------------------------------------------------------------------
  // Each returns the sound engine's result (AK_Success, ...). Loads by name keep a status entry:
  // loaded at once, or loading until the callback (which the caller's callback updates).
  AKRESULT LoadBank(const FString& Name, AkMemPoolId Pool, AkBankID& OutBankID);
  AKRESULT LoadBankAsync(const FString& Name, AkBankCallbackFunc Callback, void* Cookie, AkMemPoolId Pool,
                         AkBankID& OutBankID);
  AKRESULT LoadBankFromMemory(const FString& Name, const void* Data, DWORD Size, AkBankID& OutBankID);
  AKRESULT LoadBankFromMemoryAsync(const FString& Name, const void* Data, DWORD Size, AkBankCallbackFunc Callback,
                                   void* Cookie, AkBankID& OutBankID);
  AKRESULT UnloadBank(const FString& Name);
  AKRESULT UnloadBankAsync(const FString& Name, AkBankCallbackFunc Callback, void* Cookie);
  AKRESULT UnloadBankByID(const FString& Name, AkBankID BankID);
  // Writes the fields of the mask (EAkBankStatusField) into the bank's entry, made when missing.
  void UpdateBankStatus(const FString& Name, DWORD FieldMask, INT Result, INT State, FLOAT LoadTime);
  // The entry's state; AKBANK_Unloaded for a bank never seen.
  INT GetBankState(const FString& Name) const;
  FAkBankStatus GetBankStatus(const FString& Name) const;
  // The banks loaded or loading, in name order.
  TArray<FAkBankStatus> GetLoadedBanks() const;

  // The bank folder (configured), with the platform's sub-folder and '/' at the end; the localised
  // one adds the audio language's folder.
  FString BankFolder = TEXT("../../GloamGame/Content/WwiseAudio/");
  FString GetBankDirectory(const TCHAR* Platform = TEXT("Windows")) const;
  FString GetLocalizedBankDirectory(const TCHAR* Platform = TEXT("Windows"));
  // The kit's name of the language the banks are spoken in.
  virtual FString GetAudioLanguage() { return TEXT("English(US)"); }
  // The bank's file package in the bank folders: mounted now, mounted already, or none.
  INT LoadFilePackage(const FString& BankName);
  void ReleaseFilePackage(const FString& BankName);
  // Mounts every file package in the bank folders.
  void MountFilePackages();
  UBOOL IsFilePackageMounted(const FString& BankName) const;

  // The low-level I/O of the streaming device (one per process).
  static FAkLowLevelIO& GetLowLevelIO();

  void BeginDestroy() override;

protected:
  NOT_REFLECTED UBOOL bStarted = FALSE;
};
