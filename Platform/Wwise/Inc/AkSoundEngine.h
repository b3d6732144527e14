// The sound engine as the engine's audio integration reaches it: game objects (the emitters the
// game posts on), events posted on them (each play gets a playing id, and the caller may ask to
// hear when it ends), switches and game parameters per game object, and ids hashed from names.
//
// Start-up goes as the kit's does: the memory manager, the stream manager with its streaming
// device and request pool, the sound engine and the music engine with their settings, then plug-ins
// and codecs; banks load by name or from memory, at once or with a completion callback (which runs
// on the next frame of audio, as the kit's own thread would call it).
//
// Nothing is heard on this machine. The layer keeps the state a running sound engine would keep
// (registered objects, playing ids, switch states, parameter values) and records every request in
// order, so tests can drive it (end a playing id) and read what was asked. Thread safe; end
// callbacks run on the thread that ends the playing id, outside the layer's lock; an event with a
// known length ends by itself as the audio renders (then, in the threaded mode, its callback runs
// on the layer's sound thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using AkUInt32 = std::uint32_t;
using AkUniqueID = AkUInt32;
using AkPlayingID = AkUInt32;
using AkSwitchGroupID = AkUInt32;
using AkSwitchStateID = AkUInt32;
using AkStateGroupID = AkUInt32;
using AkStateID = AkUInt32;
using AkRtpcID = AkUInt32;
using AkRtpcValue = float;
using AkTimeMs = std::int32_t;
using AkGameObjectID = std::uint64_t;
using AkBankID = AkUInt32;
using AkAuxBusID = AkUInt32;
using AkMemPoolId = std::int32_t;
using AkDeviceID = AkUInt32;
using AkPluginID = AkUInt32;
using AkChannelMask = AkUInt32;
using AkReal32 = float;

inline constexpr AkPlayingID AK_INVALID_PLAYING_ID = 0;
inline constexpr AkUniqueID AK_INVALID_UNIQUE_ID = 0;
inline constexpr AkGameObjectID AK_INVALID_GAME_OBJECT = ~AkGameObjectID(0);
inline constexpr AkMemPoolId AK_INVALID_POOL_ID = -1;
inline constexpr AkMemPoolId AK_DEFAULT_POOL_ID = -1;
inline constexpr AkDeviceID AK_INVALID_DEVICE_ID = ~AkDeviceID(0);
inline constexpr AkBankID AK_INVALID_BANK_ID = 0;

enum AKRESULT : int {
  AK_Success = 1,
  AK_Fail = 2,
  AK_NotInitialized = 3,
  AK_IDNotFound = 15,
  AK_InvalidParameter = 31,
  AK_InsufficientMemory = 52,
  AK_UnknownBankID = 54,
  AK_FileNotFound = 66,
  AK_BankAlreadyLoaded = 69,
  AK_MemManagerNotInitialized = 74,
  AK_StreamMgrNotInitialized = 75,
};

// The streaming device's scheduler kinds.
inline constexpr AkUInt32 AK_SCHEDULER_BLOCKING = 1;
inline constexpr AkUInt32 AK_SCHEDULER_DEFERRED_LINED_UP = 2;

// Plug-in kinds.
enum AkPluginType : AkUInt32 {
  AkPluginTypeNone = 0,
  AkPluginTypeCodec = 1,
  AkPluginTypeSource = 2,
  AkPluginTypeEffect = 3,
};

// Memory pool attributes: the default allocator (1) with fixed-size blocks (8).
inline constexpr AkUInt32 AkMalloc = 1;
inline constexpr AkUInt32 AkFixedSizeBlocksMode = 8;

// How a game object with several positions sounds from them.
enum class AkMultiPositionType : int {
  SingleSource = 0,
  MultiSources = 1,
  MultiDirections = 2,
};

enum AkPanningRule : int {
  AkPanningRule_Speakers = 0,
  AkPanningRule_Headphones = 1,
};

struct AkVector {
  AkReal32 X = 0.f;
  AkReal32 Y = 0.f;
  AkReal32 Z = 0.f;
  bool operator==(const AkVector&) const = default;
};

struct AkSoundPosition {
  AkVector Position;
  AkVector Orientation;
  bool operator==(const AkSoundPosition&) const = default;
};

struct AkListenerPosition {
  AkVector OrientationFront;
  AkVector OrientationTop;
  AkVector Position;
  bool operator==(const AkListenerPosition&) const = default;
};

struct AkAuxSendValue {
  AkAuxBusID auxBusID = 0;
  AkReal32 fControlValue = 0.f;
  bool operator==(const AkAuxSendValue&) const = default;
};

struct AkMemSettings {
  AkUInt32 uMaxNumPools = 0;
};

struct AkStreamMgrSettings {
  AkUInt32 uMemorySize = 64 * 1024;
};

struct AkDeviceSettings {
  AkUInt32 uIOMemorySize = 2 * 1024 * 1024;
  AkUInt32 uGranularity = 16 * 1024;
  AkUInt32 uSchedulerTypeFlags = AK_SCHEDULER_BLOCKING;
  AkUInt32 uMaxConcurrentIO = 8;
};

struct AkInitSettings {
  AkUInt32 uDefaultPoolSize = 2 * 1024 * 1024;
  AkUInt32 uMaxNumPaths = 255;
};

// The window handle of the game, and whether sound goes on while another window has the focus.
struct AkPlatformInitSettings {
  void* hWnd = nullptr;
  bool bGlobalFocus = true;
  AkUInt32 uLEngineDefaultPoolSize = 1024 * 1024;
};

struct AkMusicSettings {
  AkReal32 fStreamingLookAheadRatio = 1.f;
};

// Speaker configurations (channel masks).
inline constexpr AkChannelMask AK_SPEAKER_SETUP_STEREO = 3;
inline constexpr AkChannelMask AK_SPEAKER_SETUP_5POINT1 = 63;

// How a game parameter moves to a new value over its transition.
enum AkCurveInterpolation : int {
  AkCurveInterpolation_Log3 = 0,
  AkCurveInterpolation_Sine = 1,
  AkCurveInterpolation_Log1 = 2,
  AkCurveInterpolation_InvSCurve = 3,
  AkCurveInterpolation_Linear = 4,
  AkCurveInterpolation_SCurve = 5,
  AkCurveInterpolation_Exp1 = 6,
  AkCurveInterpolation_SineRecip = 7,
  AkCurveInterpolation_Exp3 = 8,
};

// Callback flags of PostEvent.
enum AkCallbackType : AkUInt32 {
  AK_EndOfEvent = 0x1,
  // The length of what the event plays, once it starts (an AkDurationCallbackInfo).
  AK_Duration = 0x8,
  // Not a callback: lets GetSourcePlayPosition answer for the playing id.
  AK_EnableGetSourcePlayPosition = 0x10000,
};

struct AkCallbackInfo {
  void* pCookie = nullptr;
  AkGameObjectID gameObjID = AK_INVALID_GAME_OBJECT;
  AkPlayingID playingID = AK_INVALID_PLAYING_ID;
  AkUniqueID eventID = AK_INVALID_UNIQUE_ID;
};

// Milliseconds; 0 for a sound whose length nobody knows (it plays until stopped).
struct AkDurationCallbackInfo : AkCallbackInfo {
  AkReal32 fDuration = 0.f;
  AkReal32 fEstimatedDuration = 0.f;
  AkUniqueID audioNodeID = AK_INVALID_UNIQUE_ID;
  AkUniqueID mediaID = AK_INVALID_UNIQUE_ID;
  bool bStreaming = false;
};

using AkCallbackFunc = void (*)(AkCallbackType in_eType, AkCallbackInfo* in_pCallbackInfo);
// A bank load or unload that was asked with a callback ended.
using AkBankCallbackFunc = void (*)(AkBankID in_bankID, const void* in_pInMemoryBankPtr, AKRESULT in_eLoadResult,
                                    AkMemPoolId in_memPoolId, void* in_pCookie);

// Where the streaming device finds files: the integration's low-level I/O answers.
class IAkFileLocationResolver {
public:
  virtual ~IAkFileLocationResolver() = default;
};
class IAkLowLevelIOHook {
public:
  virtual ~IAkLowLevelIOHook() = default;
};

namespace AK {

// What the stream manager tells of a device.
struct AkDeviceDesc {
  AkDeviceID deviceID = AK_INVALID_DEVICE_ID;
  bool bCanWrite = false;
  bool bCanRead = false;
  std::string szDeviceName;
};

// One open stream of a device, as the monitor sees it.
struct AkStreamRecord {
  AkUInt32 uStreamID = 0;
  AkDeviceID deviceID = AK_INVALID_DEVICE_ID;
  std::string szStreamName;
};

class IAkDeviceProfile {
public:
  virtual ~IAkDeviceProfile() = default;
  virtual void GetDesc(AkDeviceDesc& out_deviceDesc) = 0;
  // Its open streams (what the monitor reports of them).
  virtual AkUInt32 GetNumStreams() = 0;
  virtual bool GetStreamRecord(AkUInt32 in_uStreamIndex, AkStreamRecord& out_record) = 0;
};

class IAkStreamMgrProfile {
public:
  virtual ~IAkStreamMgrProfile() = default;
  virtual AkUInt32 GetNumDevices() = 0;
  // Null for a device that went.
  virtual IAkDeviceProfile* GetDeviceProfile(AkUInt32 in_uDeviceIndex) = 0;
  // The profiler's monitoring of the streams.
  virtual AKRESULT StartMonitoring() = 0;
  virtual void StopMonitoring() = 0;
};

class IAkStreamMgr {
public:
  virtual ~IAkStreamMgr() = default;
  virtual IAkStreamMgrProfile* GetStreamMgrProfile() = 0;
};

namespace MemoryMgr {
AKRESULT Init(const AkMemSettings* in_pSettings);
bool IsInitialized();
// AK_INVALID_POOL_ID when the manager does not run or has no pool left.
AkMemPoolId CreatePool(void* in_pMemAddress, AkUInt32 in_uMemSize, AkUInt32 in_uBlockSize, AkUInt32 in_eAttributes);
}  // namespace MemoryMgr

namespace StreamMgr {
void GetDefaultSettings(AkStreamMgrSettings& out_settings);
void GetDefaultDeviceSettings(AkDeviceSettings& out_settings);
// Null without a memory manager; the one manager of the process.
IAkStreamMgr* Create(const AkStreamMgrSettings& in_settings);
// The one made by Create; null before, or after Term.
IAkStreamMgr* Get();
// AK_INVALID_DEVICE_ID without a stream manager or a hook.
AkDeviceID CreateDevice(const AkDeviceSettings& in_settings, IAkLowLevelIOHook* in_pLowLevelHook,
                        const char* in_pszName = "Windows File System");
void SetFileLocationResolver(IAkFileLocationResolver* in_pFileLocationResolver);
IAkFileLocationResolver* GetFileLocationResolver();
}  // namespace StreamMgr

namespace MusicEngine {
void GetDefaultInitSettings(AkMusicSettings& out_settings);
// Needs a running sound engine.
AKRESULT Init(const AkMusicSettings* in_pSettings);
bool IsInitialized();
}  // namespace MusicEngine

}  // namespace AK

namespace AK::SoundEngine {

// With the kit's default settings.
AKRESULT Init();
// Needs the memory manager (AK_MemManagerNotInitialized) and the stream manager
// (AK_StreamMgrNotInitialized) to run.
AKRESULT Init(const AkInitSettings* in_pSettings, const AkPlatformInitSettings* in_pPlatformSettings);
void GetDefaultInitSettings(AkInitSettings& out_settings);
void GetDefaultPlatformInitSettings(AkPlatformInitSettings& out_settings);
// Stops every playing id (without callbacks), forgets every object, bank, plug-in and setting,
// stops the music engine, the stream manager and the memory manager, and clears the record.
void Term();
bool IsInitialized();

// Plug-ins and codecs by company and id; AK_Fail for one registered already.
AKRESULT RegisterPlugin(AkPluginType in_eType, AkUInt32 in_ulCompanyID, AkUInt32 in_ulPluginID);
AKRESULT RegisterCodec(AkUInt32 in_ulCompanyID, AkUInt32 in_ulCodecID);

// The id of a name: 32-bit FNV-1 over the name in lower case. 0 for an empty name.
AkUInt32 GetIDFromString(const char* in_pszString);

AKRESULT RegisterGameObj(AkGameObjectID in_gameObjectID, const char* in_pszObjName = nullptr,
                         AkUInt32 in_uListenerMask = 1);
// Its playing ids end (without callbacks), its switches and parameters are forgotten.
AKRESULT UnregisterGameObj(AkGameObjectID in_gameObjectID);
bool IsGameObjectRegistered(AkGameObjectID in_gameObjectID);

// AK_INVALID_PLAYING_ID when not initialised, the event id is 0 or the object is not registered
// (AK_INVALID_GAME_OBJECT posts on every object).
AkPlayingID PostEvent(AkUniqueID in_eventID, AkGameObjectID in_gameObjectID, AkUInt32 in_uFlags = 0,
                      AkCallbackFunc in_pfnCallback = nullptr, void* in_pCookie = nullptr);
AkPlayingID PostEvent(const char* in_pszEventName, AkGameObjectID in_gameObjectID, AkUInt32 in_uFlags = 0,
                      AkCallbackFunc in_pfnCallback = nullptr, void* in_pCookie = nullptr);
// Ends the playing id; its end callback runs when it asked for one. A fade is kept in the record
// (TransitionMs and Curve): nothing is heard here, so the id ends at once all the same.
void StopPlayingID(AkPlayingID in_playingID, AkTimeMs in_uTransitionDuration = 0,
                   AkCurveInterpolation in_eFadeCurve = AkCurveInterpolation_Linear);
// Forgets the end callbacks of the playing ids posted with the cookie (they play on), so that a
// cookie about to go is never called back.
void CancelEventCallbackCookie(void* in_pCookie);
// Forgets the end callback of the playing id (it plays on).
void CancelEventCallback(AkPlayingID in_playingID);
// How long what the event plays lasts, as its bank would tell: nothing is heard on this machine, so
// the content that knows says it. A playing id of an event with a length ends by itself once that
// much audio has rendered (RenderAudio with the elapsed time); 0 or less: it plays until stopped.
void SetEventDuration(AkUniqueID in_eventID, AkTimeMs in_iDurationMs);
// How far the playing id has played, in ms of rendered audio. AK_Fail when it does not play or
// was posted without AK_EnableGetSourcePlayPosition. Extrapolating changes nothing here: the
// position moves only as the audio renders.
// How far the event carries, as its attenuation in its bank would tell (content says it, as for
// SetEventDuration); 0 or less: no attenuation.
void SetEventMaxRadius(AkUniqueID in_eventID, AkReal32 in_fRadius);
AKRESULT GetSourcePlayPosition(AkPlayingID in_PlayingID, AkTimeMs* out_puPosition, bool in_bExtrapolate = true);
// Ends what plays of the event on the object (every object: AK_INVALID_GAME_OBJECT).
AKRESULT StopEvent(AkUniqueID in_eventID, AkGameObjectID in_gameObjectID);
// What an action on an event does to what plays of it.
enum AkActionOnEventType : int {
  AkActionOnEventType_Stop = 0,
  AkActionOnEventType_Pause = 1,
  AkActionOnEventType_Resume = 2,
};
// The action on what plays of the event on the object (every object: AK_INVALID_GAME_OBJECT),
// over the transition. A stop ends the playing ids; pause and resume are recorded only.
AKRESULT ExecuteActionOnEvent(AkUniqueID in_eventID, AkActionOnEventType in_ActionType,
                              AkGameObjectID in_gameObjectID = AK_INVALID_GAME_OBJECT,
                              AkTimeMs in_uTransitionDuration = 0,
                              AkCurveInterpolation in_eFadeCurve = AkCurveInterpolation_Linear);
// Ends everything that plays on the object (every object: AK_INVALID_GAME_OBJECT).
AKRESULT StopAll(AkGameObjectID in_gameObjectID = AK_INVALID_GAME_OBJECT);
// Moves what plays of the event on the object to the time.
AKRESULT SeekOnEvent(AkUniqueID in_eventID, AkGameObjectID in_gameObjectID, AkTimeMs in_iPosition);

AKRESULT SetSwitch(AkSwitchGroupID in_switchGroup, AkSwitchStateID in_switchState, AkGameObjectID in_gameObjectID);
// A state group is global: one state for every object.
AKRESULT SetState(AkStateGroupID in_stateGroup, AkStateID in_state);
AKRESULT SetRTPCValue(AkRtpcID in_rtpcID, AkRtpcValue in_value, AkGameObjectID in_gameObjectID = AK_INVALID_GAME_OBJECT,
                      AkTimeMs in_uValueChangeDuration = 0,
                      AkCurveInterpolation in_eFadeCurve = AkCurveInterpolation_Linear);
// Processes the pending requests (a frame of audio): bank loads and unloads asked with a callback
// end now, and their callbacks run (outside the layer's lock); playing ids posted since the last
// frame with AK_Duration hear their length.
AKRESULT RenderAudio();
// The same for a frame of that length: playing ids whose length has rendered end too, and their
// end callbacks run here, on the caller's thread (the engine's, which renders every tick).
AKRESULT RenderAudio(AkReal32 in_fElapsedSeconds);

// Positions: one, or several sounding together (at most the kit's limit of 255 kept).
AKRESULT SetPosition(AkGameObjectID in_gameObjectID, const AkSoundPosition& in_position);
AKRESULT SetMultiplePositions(AkGameObjectID in_gameObjectID, const AkSoundPosition* in_pPositions,
                              AkUInt32 in_uNumPositions, AkMultiPositionType in_eMultiPositionType);
AKRESULT SetListenerPosition(const AkListenerPosition& in_position, AkUInt32 in_uIndex = 0);
// Obstruction and occlusion of the object for a listener, each 0 to 1.
AKRESULT SetObjectObstructionAndOcclusion(AkGameObjectID in_gameObjectID, AkUInt32 in_uListener,
                                          AkReal32 in_fObstructionLevel, AkReal32 in_fOcclusionLevel);
// The object's environment sends: the first in_uNumSendValues entries apply (none: no sends).
AKRESULT SetGameObjectAuxSendValues(AkGameObjectID in_gameObjectID, const AkAuxSendValue* in_aAuxSendValues,
                                    AkUInt32 in_uNumSendValues);
AKRESULT SetGameObjectOutputBusVolume(AkGameObjectID in_gameObjectID, AkReal32 in_fControlValue);
AKRESULT SetAttenuationScalingFactor(AkGameObjectID in_gameObjectID, AkReal32 in_fAttenuationScalingFactor);
AKRESULT SetPanningRule(AkPanningRule in_panningRule, AkUInt32 in_uOutputID = 0);
// The main output's channel mask (5.1 on this machine unless a test sets another).
AkChannelMask GetSpeakerConfiguration(AkUInt32 in_uOutputID = 0);
// The hardware TrueAudio convolution reverb plug-in's processing: on the hardware, or off.
AKRESULT SetTrueAudioReverbHardware(bool in_bHardware);

// Banks by name (a bank file; the name is kept as given) or from memory (the bank's id is drawn
// from its bytes). A bank loaded already answers AK_BankAlreadyLoaded. With a callback the load is
// accepted now (AK_Success) and ends at the next RenderAudio, which calls back with its result.
AKRESULT LoadBank(const char* in_pszString, AkMemPoolId in_memPoolId, AkBankID& out_bankID);
AKRESULT LoadBank(const char* in_pszString, AkBankCallbackFunc in_pfnBankCallback, void* in_pCookie,
                  AkMemPoolId in_memPoolId, AkBankID& out_bankID);
AKRESULT LoadBank(const void* in_pInMemoryBankPtr, AkUInt32 in_uInMemoryBankSize, AkBankID& out_bankID);
AKRESULT LoadBank(const void* in_pInMemoryBankPtr, AkUInt32 in_uInMemoryBankSize, AkBankCallbackFunc in_pfnBankCallback,
                  void* in_pCookie, AkBankID& out_bankID);
AKRESULT UnloadBank(const char* in_pszString, const void* in_pInMemoryBankPtr = nullptr);
AKRESULT UnloadBank(const char* in_pszString, const void* in_pInMemoryBankPtr, AkBankCallbackFunc in_pfnBankCallback,
                    void* in_pCookie);
AKRESULT UnloadBank(AkBankID in_bankID, const void* in_pInMemoryBankPtr);
// Forgets the callbacks of pending bank requests that carry the cookie.
void CancelBankCallbackCookie(void* in_pCookie);

}  // namespace AK::SoundEngine

// What the game asks of the sound engine's current values.
namespace AK::SoundEngine::Query {
// The group's current state (0 when never set); AK_NotInitialized before Init.
AKRESULT GetState(AkStateGroupID in_stateGroup, AkStateID& out_rState);
// The parameter's value on the object (AK_INVALID_GAME_OBJECT: the global one); AK_IDNotFound,
// leaving the output, when never set.
AKRESULT GetRTPCValue(AkRtpcID in_rtpcID, AkGameObjectID in_gameObjectID, AkRtpcValue& out_rValue);
// Whether anything plays on the registered object.
bool GetIsGameObjectActive(AkGameObjectID in_gameObjectID);
// The largest attenuation radius of what plays on the object (0 when nothing does, or nothing
// that plays has a radius); AK_IDNotFound for an object not registered.
AKRESULT GetMaxRadius(AkGameObjectID in_gameObjectID, AkReal32& out_fRadius);
}  // namespace AK::SoundEngine::Query

// A playlist of dialogue lines played one after the other on a game object.
namespace AK::SoundEngine::DynamicSequence {
// What the caller enqueues: a resolved dialogue node.
class Playlist {
public:
  AKRESULT Enqueue(AkUniqueID in_audioNodeID, AkTimeMs in_msDelay = 0, void* in_pCustomInfo = nullptr);
  AkUInt32 Length() const { return static_cast<AkUInt32>(Items.size()); }
  std::vector<AkUniqueID> Items;
};
// AK_INVALID_PLAYING_ID when not initialised or the object is not registered.
AkPlayingID Open(AkGameObjectID in_gameObjectID, AkUInt32 in_uFlags = 0, AkCallbackFunc in_pfnCallback = nullptr,
                 void* in_pCookie = nullptr);
AKRESULT Close(AkPlayingID in_playingID);
AKRESULT Play(AkPlayingID in_playingID, AkTimeMs in_uTransitionDuration = 0,
              AkCurveInterpolation in_eFadeCurve = AkCurveInterpolation_Linear);
AKRESULT Pause(AkPlayingID in_playingID, AkTimeMs in_uTransitionDuration = 0,
               AkCurveInterpolation in_eFadeCurve = AkCurveInterpolation_Linear);
AKRESULT Resume(AkPlayingID in_playingID, AkTimeMs in_uTransitionDuration = 0,
                AkCurveInterpolation in_eFadeCurve = AkCurveInterpolation_Linear);
// Stops after the line that plays.
AKRESULT Break(AkPlayingID in_playingID);
// Null for a sequence not open; every lock has its unlock.
Playlist* LockPlaylist(AkPlayingID in_playingID);
AKRESULT UnlockPlaylist(AkPlayingID in_playingID);
}  // namespace AK::SoundEngine::DynamicSequence

namespace AK::SoundEngine::DynamicDialogue {
using AkArgumentValueID = AkUInt32;
// The audio node the dialogue event's path of arguments leads to; 0 when not initialised or
// without an event. The sound project decides here: the same event and arguments always give the
// same node, other arguments another.
AkUniqueID ResolveDialogueEvent(AkUniqueID in_eventID, const AkArgumentValueID* in_aArgumentValues,
                                AkUInt32 in_uNumArguments, AkPlayingID in_idSequence = AK_INVALID_PLAYING_ID);
}  // namespace AK::SoundEngine::DynamicDialogue

// What tests read and drive.
namespace AK::Headless {

enum class ECallKind {
  Register,
  Unregister,
  // Id = the event, Flags and Cookie as posted.
  PostEvent,
  // PlayingId, with the fade asked for (TransitionMs and Curve).
  StopPlayingID,
  SetSwitch,
  SetRTPCValue,
  RenderAudio,
  // Id = the state group, State = the state.
  SetState,
  // Start-up. MemoryInit: Value = pools. StreamMgrCreate. CreateDevice: Id = the device.
  // CreatePool: Id = block size, State = attributes, Value = size. SoundEngineInit, MusicEngineInit.
  // RegisterPlugin: Id = plug-in, State = kind, Flags = company. RegisterCodec: Id, Flags = company.
  MemoryInit,
  StreamMgrCreate,
  CreateDevice,
  CreatePool,
  SoundEngineInit,
  MusicEngineInit,
  RegisterPlugin,
  RegisterCodec,
  // Placement: Positions; SetMultiplePositions: State = the AkMultiPositionType.
  SetPosition,
  SetMultiplePositions,
  // State = the listener index.
  SetListenerPosition,
  // State = the listener, Value = obstruction, Value2 = occlusion.
  SetObstructionAndOcclusion,
  // Sends as given, State = the count that applies.
  SetAuxSendValues,
  SetOutputBusVolume,
  SetAttenuationScale,
  // State = the rule, Id = the output.
  SetPanningRule,
  // State = 1 for hardware.
  SetTrueAudioReverb,
  // Banks: Name (by name) or Id (by id); Flags = 1 with a callback, 2 from memory.
  LoadBank,
  UnloadBank,
  CancelBankCallbackCookie,
  // Id = the event.
  StopEvent,
  // Id = 0, GameObject = the object (AK_INVALID_GAME_OBJECT: all).
  StopAll,
  // Id = the event, TransitionMs = the time.
  SeekOnEvent,
  // Id = the event, State = the action, TransitionMs and Curve = its transition.
  ExecuteActionOnEvent,
  // CancelEventCallbackCookie: Cookie; CancelEventCallback: PlayingId.
  CancelEventCallback,
  // Id = the event, TransitionMs = its length.
  SetEventDuration,
  // Dynamic sequences: PlayingId = the sequence, GameObject on Open; Enqueue: Id = the node.
  // DynamicSequenceAction: State = EDynamicSequenceAction, TransitionMs = its transition.
  DynamicSequenceOpen,
  DynamicSequenceEnqueue,
  DynamicSequenceAction,
  // Id = the event, Value = the argument count, Flags = the node it resolved to.
  ResolveDialogueEvent,
  // State = 1 start, 0 stop.
  StreamMonitoring,
};

enum class EDynamicSequenceAction : AkUInt32 { Play = 0, Pause = 1, Resume = 2, Break = 3, Close = 4 };

// One request, in the order the layer received it. Fields a kind does not use stay 0.
struct FCall {
  ECallKind Kind = ECallKind::RenderAudio;
  AkGameObjectID GameObject = AK_INVALID_GAME_OBJECT;
  // The event, switch group or parameter id.
  AkUInt32 Id = 0;
  // The switch state.
  AkUInt32 State = 0;
  float Value = 0.f;
  AkTimeMs TransitionMs = 0;
  AkCurveInterpolation Curve = AkCurveInterpolation_Linear;
  AkUInt32 Flags = 0;
  // The playing id a post got (0: refused), or the one stopped.
  AkPlayingID PlayingId = AK_INVALID_PLAYING_ID;
  std::string Name;
  float Value2 = 0.f;
  std::vector<AkSoundPosition> Positions;
  std::vector<AkAuxSendValue> Sends;
  void* Cookie = nullptr;
};

// Calls are recorded only while a recorder lives (a test makes one before the calls it reads); the
// record empties when the last one goes. Without one nothing is kept, so a long run holds no history.
class FCallRecorder {
public:
  FCallRecorder();
  ~FCallRecorder();
  FCallRecorder(const FCallRecorder&) = delete;
  FCallRecorder& operator=(const FCallRecorder&) = delete;
};

std::vector<FCall> GetCalls();
void ClearCalls();
// The ids still playing, oldest first.
std::vector<AkPlayingID> GetPlayingIDs();
bool IsPlaying(AkPlayingID in_playingID);
// The switch state of the group on the object; 0 when never set.
AkSwitchStateID GetSwitchState(AkSwitchGroupID in_switchGroup, AkGameObjectID in_gameObjectID);
// The state of the group; 0 when never set.
AkStateID GetState(AkStateGroupID in_stateGroup);
// FALSE, leaving the output, when never set.
bool GetRTPCValue(AkRtpcID in_rtpcID, AkGameObjectID in_gameObjectID, float& out_value);
// The event played out by itself: same as StopPlayingID, but recorded as nothing asked.
void FinishPlayingID(AkPlayingID in_playingID);

// The calls of one kind, in order.
std::vector<FCall> GetCalls(ECallKind in_eKind);

// The threaded mode: what RenderAudio ends (bank requests, events played out) is called back on
// the layer's own sound thread, in order, as the kit's thread would, instead of on the caller's.
// Cancelling a cookie or a playing id drops its callbacks queued there and waits for one that
// runs. Off by default; Term ends it.
void SetThreadedMode(bool in_bThreaded);
bool IsThreadedMode();
// Returns once the sound thread has run everything handed to it (at once without one).
void WaitForSoundThread();

// Start-up steps that fail from now on (until Term), as a kit fails them on a machine without
// memory, a device or a sound card.
struct FStartFailures {
  bool bMemoryMgr = false;
  bool bStreamMgr = false;
  bool bDevice = false;
  bool bPool = false;
  bool bSoundEngine = false;
  bool bMusicEngine = false;
};
void SetStartFailures(const FStartFailures& in_failures);
// The settings the sound engine was started with (the defaults before).
AkInitSettings GetInitSettings();
AkPlatformInitSettings GetPlatformInitSettings();
AkDeviceSettings GetDeviceSettings();
void SetSpeakerConfiguration(AkChannelMask in_mask);

// A dynamic sequence as the layer keeps it; Open false when it is not (or no longer) open.
struct FDynamicSequence {
  bool bOpen = false;
  AkGameObjectID GameObject = AK_INVALID_GAME_OBJECT;
  bool bPlaying = false;
  bool bPaused = false;
  bool bBroken = false;
  std::vector<AkUniqueID> Playlist;
};
FDynamicSequence GetDynamicSequence(AkPlayingID in_playingID);

// Streams of the stream manager's devices (the open files a real device reads): an id for CloseStream.
AkUInt32 OpenStream(AkDeviceID in_deviceID, const char* in_pszName);
void CloseStream(AkUInt32 in_uStreamID);
bool IsStreamMonitoring();

// The banks loaded now, by name as loaded (from memory: "#<id>").
std::vector<std::string> GetLoadedBanks();
// Loads of the bank by name answer this result (AK_Success: load as usual).
void SetBankLoadResult(const char* in_pszBank, AKRESULT in_eResult);

// What the object was given last; empty or FALSE when nothing.
std::vector<AkSoundPosition> GetPositions(AkGameObjectID in_gameObjectID);
std::vector<AkAuxSendValue> GetAuxSends(AkGameObjectID in_gameObjectID);
bool GetObstructionAndOcclusion(AkGameObjectID in_gameObjectID, AkUInt32 in_uListener, float& out_obstruction,
                                float& out_occlusion);
AkListenerPosition GetListenerPosition(AkUInt32 in_uIndex);
// The listener mask the object was registered with; 0 when it is not.
AkUInt32 GetListenerMask(AkGameObjectID in_gameObjectID);

}  // namespace AK::Headless
