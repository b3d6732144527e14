// The sound engine as the engine's audio integration reaches it: game objects (the emitters the
// game posts on), events posted on them (each play gets a playing id, and the caller may ask to
// hear when it ends), switches and game parameters per game object, and ids hashed from names.
//
// Nothing is heard on this machine. The layer keeps the state a running sound engine would keep
// (registered objects, playing ids, switch states, parameter values) and records every request in
// order, so tests can drive it (end a playing id) and read what was asked. Thread safe; end
// callbacks run on the thread that ends the playing id, outside the layer's lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using AkUInt32 = std::uint32_t;
using AkUniqueID = AkUInt32;
using AkPlayingID = AkUInt32;
using AkSwitchGroupID = AkUInt32;
using AkSwitchStateID = AkUInt32;
using AkRtpcID = AkUInt32;
using AkRtpcValue = float;
using AkTimeMs = std::int32_t;
using AkGameObjectID = std::uint64_t;

inline constexpr AkPlayingID AK_INVALID_PLAYING_ID = 0;
inline constexpr AkUniqueID AK_INVALID_UNIQUE_ID = 0;
inline constexpr AkGameObjectID AK_INVALID_GAME_OBJECT = ~AkGameObjectID(0);

enum AKRESULT : int {
  AK_Success = 1,
  AK_Fail = 2,
  AK_NotInitialized = 3,
  AK_IDNotFound = 15,
  AK_InvalidParameter = 31,
};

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
};

struct AkCallbackInfo {
  void* pCookie = nullptr;
  AkGameObjectID gameObjID = AK_INVALID_GAME_OBJECT;
  AkPlayingID playingID = AK_INVALID_PLAYING_ID;
  AkUniqueID eventID = AK_INVALID_UNIQUE_ID;
};

using AkCallbackFunc = void (*)(AkCallbackType in_eType, AkCallbackInfo* in_pCallbackInfo);

namespace AK::SoundEngine {

AKRESULT Init();
// Stops every playing id (without callbacks), forgets every object and clears the record.
void Term();
bool IsInitialized();

// The id of a name: 32-bit FNV-1 over the name in lower case. 0 for an empty name.
AkUInt32 GetIDFromString(const char* in_pszString);

AKRESULT RegisterGameObj(AkGameObjectID in_gameObjectID, const char* in_pszObjName = nullptr);
// Its playing ids end (without callbacks), its switches and parameters are forgotten.
AKRESULT UnregisterGameObj(AkGameObjectID in_gameObjectID);
bool IsGameObjectRegistered(AkGameObjectID in_gameObjectID);

// AK_INVALID_PLAYING_ID when not initialised, the event id is 0 or the object is not registered.
AkPlayingID PostEvent(AkUniqueID in_eventID, AkGameObjectID in_gameObjectID, AkUInt32 in_uFlags = 0,
                      AkCallbackFunc in_pfnCallback = nullptr, void* in_pCookie = nullptr);
AkPlayingID PostEvent(const char* in_pszEventName, AkGameObjectID in_gameObjectID, AkUInt32 in_uFlags = 0,
                      AkCallbackFunc in_pfnCallback = nullptr, void* in_pCookie = nullptr);
// Ends the playing id at once; its end callback runs when it asked for one.
void StopPlayingID(AkPlayingID in_playingID);

AKRESULT SetSwitch(AkSwitchGroupID in_switchGroup, AkSwitchStateID in_switchState, AkGameObjectID in_gameObjectID);
AKRESULT SetRTPCValue(AkRtpcID in_rtpcID, AkRtpcValue in_value, AkGameObjectID in_gameObjectID = AK_INVALID_GAME_OBJECT,
                      AkTimeMs in_uValueChangeDuration = 0,
                      AkCurveInterpolation in_eFadeCurve = AkCurveInterpolation_Linear);
// Processes the pending requests (a frame of audio).
AKRESULT RenderAudio();

}  // namespace AK::SoundEngine

// What tests read and drive.
namespace AK::Headless {

enum class ECallKind { Register, Unregister, PostEvent, StopPlayingID, SetSwitch, SetRTPCValue, RenderAudio };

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
};

std::vector<FCall> GetCalls();
void ClearCalls();
// The ids still playing, oldest first.
std::vector<AkPlayingID> GetPlayingIDs();
bool IsPlaying(AkPlayingID in_playingID);
// The switch state of the group on the object; 0 when never set.
AkSwitchStateID GetSwitchState(AkSwitchGroupID in_switchGroup, AkGameObjectID in_gameObjectID);
// FALSE, leaving the output, when never set.
bool GetRTPCValue(AkRtpcID in_rtpcID, AkGameObjectID in_gameObjectID, float& out_value);
// The event played out by itself: same as StopPlayingID, but recorded as nothing asked.
void FinishPlayingID(AkPlayingID in_playingID);

}  // namespace AK::Headless
