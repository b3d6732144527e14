#include "AkSoundEngine.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace {

struct FPlaying {
  AkPlayingID Id = AK_INVALID_PLAYING_ID;
  AkUniqueID EventId = AK_INVALID_UNIQUE_ID;
  AkGameObjectID GameObject = AK_INVALID_GAME_OBJECT;
  AkUInt32 Flags = 0;
  AkCallbackFunc Callback = nullptr;
  void* Cookie = nullptr;
};

struct FState {
  std::mutex Lock;
  bool bInitialized = false;
  AkPlayingID NextPlayingId = 1;
  std::set<AkGameObjectID> Objects;
  std::vector<FPlaying> Playing;
  std::map<std::pair<AkGameObjectID, AkSwitchGroupID>, AkSwitchStateID> Switches;
  std::map<std::pair<AkGameObjectID, AkRtpcID>, float> Rtpcs;
  std::vector<AK::Headless::FCall> Calls;
};

FState& State() {
  static FState S;
  return S;
}

void Record(FState& S, AK::Headless::FCall Call) { S.Calls.push_back(std::move(Call)); }

// Ends the playing id; the callback to run (outside the lock) goes to OutEnded.
bool TakePlaying(FState& S, AkPlayingID Id, FPlaying& OutEnded) {
  auto It = std::find_if(S.Playing.begin(), S.Playing.end(), [Id](const FPlaying& P) { return P.Id == Id; });
  if (It == S.Playing.end()) return false;
  OutEnded = *It;
  S.Playing.erase(It);
  return true;
}

void RunEndCallback(const FPlaying& Ended) {
  if (!Ended.Callback || !(Ended.Flags & AK_EndOfEvent)) return;
  AkCallbackInfo Info;
  Info.pCookie = Ended.Cookie;
  Info.gameObjID = Ended.GameObject;
  Info.playingID = Ended.Id;
  Info.eventID = Ended.EventId;
  Ended.Callback(AK_EndOfEvent, &Info);
}

void EndPlaying(AkPlayingID Id, bool bRecord) {
  FPlaying Ended;
  bool bEnded = false;
  {
    FState& S = State();
    std::lock_guard<std::mutex> Guard(S.Lock);
    if (bRecord) {
      AK::Headless::FCall Call;
      Call.Kind = AK::Headless::ECallKind::StopPlayingID;
      Call.PlayingId = Id;
      Record(S, Call);
    }
    bEnded = TakePlaying(S, Id, Ended);
  }
  if (bEnded) RunEndCallback(Ended);
}

}  // namespace

namespace AK::SoundEngine {

AKRESULT Init() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.bInitialized = true;
  return AK_Success;
}

void Term() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.bInitialized = false;
  S.Objects.clear();
  S.Playing.clear();
  S.Switches.clear();
  S.Rtpcs.clear();
  S.Calls.clear();
}

bool IsInitialized() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.bInitialized;
}

AkUInt32 GetIDFromString(const char* in_pszString) {
  if (!in_pszString || !*in_pszString) return 0;
  AkUInt32 Hash = 2166136261u;
  for (const char* P = in_pszString; *P; ++P) {
    unsigned char C = static_cast<unsigned char>(*P);
    if (C >= 'A' && C <= 'Z') C = static_cast<unsigned char>(C - 'A' + 'a');
    Hash *= 16777619u;
    Hash ^= C;
  }
  return Hash;
}

AKRESULT RegisterGameObj(AkGameObjectID in_gameObjectID, const char* in_pszObjName) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  if (in_gameObjectID == AK_INVALID_GAME_OBJECT) return AK_InvalidParameter;
  S.Objects.insert(in_gameObjectID);
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::Register;
  Call.GameObject = in_gameObjectID;
  Call.Name = in_pszObjName ? in_pszObjName : "";
  Record(S, Call);
  return AK_Success;
}

AKRESULT UnregisterGameObj(AkGameObjectID in_gameObjectID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  if (!S.Objects.erase(in_gameObjectID)) return AK_IDNotFound;
  std::erase_if(S.Playing, [&](const FPlaying& P) { return P.GameObject == in_gameObjectID; });
  std::erase_if(S.Switches, [&](const auto& E) { return E.first.first == in_gameObjectID; });
  std::erase_if(S.Rtpcs, [&](const auto& E) { return E.first.first == in_gameObjectID; });
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::Unregister;
  Call.GameObject = in_gameObjectID;
  Record(S, Call);
  return AK_Success;
}

bool IsGameObjectRegistered(AkGameObjectID in_gameObjectID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.Objects.count(in_gameObjectID) != 0;
}

AkPlayingID PostEvent(AkUniqueID in_eventID, AkGameObjectID in_gameObjectID, AkUInt32 in_uFlags,
                      AkCallbackFunc in_pfnCallback, void* in_pCookie) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::PostEvent;
  Call.GameObject = in_gameObjectID;
  Call.Id = in_eventID;
  Call.Flags = in_uFlags;
  if (S.bInitialized && in_eventID != AK_INVALID_UNIQUE_ID && S.Objects.count(in_gameObjectID)) {
    FPlaying P;
    P.Id = S.NextPlayingId++;
    if (S.NextPlayingId == AK_INVALID_PLAYING_ID) S.NextPlayingId = 1;
    P.EventId = in_eventID;
    P.GameObject = in_gameObjectID;
    P.Flags = in_uFlags;
    P.Callback = in_pfnCallback;
    P.Cookie = in_pCookie;
    S.Playing.push_back(P);
    Call.PlayingId = P.Id;
  }
  Record(S, Call);
  return Call.PlayingId;
}

AkPlayingID PostEvent(const char* in_pszEventName, AkGameObjectID in_gameObjectID, AkUInt32 in_uFlags,
                      AkCallbackFunc in_pfnCallback, void* in_pCookie) {
  return PostEvent(GetIDFromString(in_pszEventName), in_gameObjectID, in_uFlags, in_pfnCallback, in_pCookie);
}

void StopPlayingID(AkPlayingID in_playingID) { EndPlaying(in_playingID, true); }

AKRESULT SetSwitch(AkSwitchGroupID in_switchGroup, AkSwitchStateID in_switchState, AkGameObjectID in_gameObjectID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  if (!S.Objects.count(in_gameObjectID)) return AK_IDNotFound;
  S.Switches[{in_gameObjectID, in_switchGroup}] = in_switchState;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::SetSwitch;
  Call.GameObject = in_gameObjectID;
  Call.Id = in_switchGroup;
  Call.State = in_switchState;
  Record(S, Call);
  return AK_Success;
}

AKRESULT SetRTPCValue(AkRtpcID in_rtpcID, AkRtpcValue in_value, AkGameObjectID in_gameObjectID,
                      AkTimeMs in_uValueChangeDuration, AkCurveInterpolation in_eFadeCurve) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  // The invalid object sets the global value.
  if (in_gameObjectID != AK_INVALID_GAME_OBJECT && !S.Objects.count(in_gameObjectID)) return AK_IDNotFound;
  S.Rtpcs[{in_gameObjectID, in_rtpcID}] = in_value;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::SetRTPCValue;
  Call.GameObject = in_gameObjectID;
  Call.Id = in_rtpcID;
  Call.Value = in_value;
  Call.TransitionMs = in_uValueChangeDuration;
  Call.Curve = in_eFadeCurve;
  Record(S, Call);
  return AK_Success;
}

AKRESULT RenderAudio() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::RenderAudio;
  Record(S, Call);
  return AK_Success;
}

}  // namespace AK::SoundEngine

namespace AK::Headless {

std::vector<FCall> GetCalls() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.Calls;
}

void ClearCalls() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.Calls.clear();
}

std::vector<AkPlayingID> GetPlayingIDs() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  std::vector<AkPlayingID> Ids;
  for (const FPlaying& P : S.Playing) Ids.push_back(P.Id);
  return Ids;
}

bool IsPlaying(AkPlayingID in_playingID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return std::any_of(S.Playing.begin(), S.Playing.end(), [&](const FPlaying& P) { return P.Id == in_playingID; });
}

AkSwitchStateID GetSwitchState(AkSwitchGroupID in_switchGroup, AkGameObjectID in_gameObjectID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  auto It = S.Switches.find({in_gameObjectID, in_switchGroup});
  return It == S.Switches.end() ? 0 : It->second;
}

bool GetRTPCValue(AkRtpcID in_rtpcID, AkGameObjectID in_gameObjectID, float& out_value) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  auto It = S.Rtpcs.find({in_gameObjectID, in_rtpcID});
  if (It == S.Rtpcs.end()) return false;
  out_value = It->second;
  return true;
}

void FinishPlayingID(AkPlayingID in_playingID) { EndPlaying(in_playingID, false); }

}  // namespace AK::Headless
