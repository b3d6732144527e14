/*
 * Implements the AK sound engine API without making a sound: calls are checked against and applied
 * to one in-memory FState behind a mutex, and are logged as FCall entries while an FCallRecorder
 * is alive. A full start goes memory manager, stream manager, sound engine, music engine, and a
 * step fails if the one it rests on is missing. Posted events stay in a list until they are
 * stopped or RenderAudio, where time moves, has used up their length; RenderAudio also carries out
 * queued bank work. Callbacks run after the state lock is released, on the calling thread or, in
 * threaded mode, on FSoundThread for what RenderAudio ended. The AK::Headless functions read the
 * state back and force results.
 */
#include "AkSoundEngine.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <set>
#include <string>
#include <utility>

namespace {

// A posted event that has not ended. Entries are copied out of the list before they are erased, so
// that a callback can be run from the copy without the state lock.
struct FPlaying {
  AkPlayingID Id = AK_INVALID_PLAYING_ID;
  AkUniqueID EventId = AK_INVALID_UNIQUE_ID;
  AkGameObjectID GameObject = AK_INVALID_GAME_OBJECT;
  // The bits given to PostEvent. AK_EndOfEvent, AK_Duration and AK_EnableGetSourcePlayPosition are
  // the ones tested here; the rest are just kept.
  AkUInt32 Flags = 0;
  // Set to null by the cancel functions while the entry itself plays on.
  AkCallbackFunc Callback = nullptr;
  void* Cookie = nullptr;
  // Milliseconds left to play; below 0: until stopped.
  double RemainingMs = -1.0;
  // Rendered so far.
  double PlayedMs = 0.0;
  // Its length as posted (RemainingMs at the start); below 0: unknown.
  double LengthMs = -1.0;
  // Set when RenderAudio picks the entry for its AK_Duration callback, so that later renders pass
  // over it.
  bool bDurationSent = false;
};

// A bank load or unload that waits for the next RenderAudio. It is filled by braced lists in field
// order, so moving a field here means changing those lists too.
struct FPendingBank {
  bool bUnload = false;
  bool bFromMemory = false;
  std::string Name;
  AkBankID Id = AK_INVALID_BANK_ID;
  // Handed back to the bank callback and never read through: for a load from memory, the id was
  // already hashed from the bytes at the LoadBank call.
  const void* Memory = nullptr;
  AkBankCallbackFunc Callback = nullptr;
  void* Cookie = nullptr;
};

// The outcome of an FPendingBank. RenderAudio keeps one only if it has a callback, so whoever runs
// it may call Callback without a null test.
struct FEndedBank {
  AkBankCallbackFunc Callback = nullptr;
  AkBankID Id = AK_INVALID_BANK_ID;
  const void* Memory = nullptr;
  AKRESULT Result = AK_Success;
  void* Cookie = nullptr;
};

// One device made by CreateDevice. Its streams come and go through OpenStream and CloseStream,
// which change them under the state lock; the two stream readers take that lock as well.
class FDeviceProfile final : public AK::IAkDeviceProfile {
public:
  AK::AkDeviceDesc Desc;
  std::vector<AK::AkStreamRecord> Streams;
  void GetDesc(AK::AkDeviceDesc& out_deviceDesc) override { out_deviceDesc = Desc; }
  AkUInt32 GetNumStreams() override;
  bool GetStreamRecord(AkUInt32 in_uStreamIndex, AK::AkStreamRecord& out_record) override;
};

// Both the stream manager and its profiling interface in one object, which lives inside FState.
// Callers get a pointer to it and do not own it.
class FStreamMgr final : public AK::IAkStreamMgr, public AK::IAkStreamMgrProfile {
public:
  std::vector<FDeviceProfile> Devices;
  bool bMonitoring = false;
  // Starts at 1 because OpenStream returns 0 for a device it does not know.
  AkUInt32 NextStreamId = 1;
  AK::IAkStreamMgrProfile* GetStreamMgrProfile() override { return this; }
  AkUInt32 GetNumDevices() override { return static_cast<AkUInt32>(Devices.size()); }
  AK::IAkDeviceProfile* GetDeviceProfile(AkUInt32 Index) override {
    // Points into the vector, so the pointer must not be kept across a CreateDevice, which may
    // move the devices, or a Term, which removes them.
    return Index < Devices.size() ? &Devices[Index] : nullptr;
  }
  AKRESULT StartMonitoring() override;
  void StopMonitoring() override;
};

// A dynamic sequence between Open and Close. The flags are independent: a paused sequence that was
// started still has bPlaying set.
struct FSequence {
  AkGameObjectID GameObject = AK_INVALID_GAME_OBJECT;
  bool bPlaying = false;
  bool bPaused = false;
  bool bBroken = false;
  bool bLocked = false;
  // The playlist's length at the lock: what follows was enqueued under it.
  size_t LockedLength = 0;
  AK::SoundEngine::DynamicSequence::Playlist List;
};

// All that the engine remembers between calls. There is one instance, and Term puts most of it
// back to its starting values.
struct FState {
  // Guards the rest of the struct and is not recursive. Helpers that take an FState& expect it to
  // be held, so they must not call API functions that lock it again, nor run callbacks.
  std::mutex Lock;
  bool bInitialized = false;
  bool bMemoryMgr = false;
  AkUInt32 MaxPools = 0;
  // Both the number of pools made and the next pool id, since pools are not given back one by one.
  AkUInt32 Pools = 0;
  bool bStreamMgr = false;
  FStreamMgr StreamMgr;
  IAkFileLocationResolver* Resolver = nullptr;
  bool bMusicEngine = false;
  AK::Headless::FStartFailures Failures;
  AkInitSettings InitSettings;
  AkPlatformInitSettings PlatformSettings;
  // Those of the device created last; each successful CreateDevice overwrites them.
  AkDeviceSettings DeviceSettings;
  AkChannelMask SpeakerConfig = AK_SPEAKER_SETUP_5POINT1;
  std::set<std::pair<AkUInt32, AkUInt32>> Plugins;
  std::set<AkUInt32> Codecs;
  std::map<AkGameObjectID, AkUInt32> ListenerMasks;
  std::map<AkGameObjectID, std::vector<AkSoundPosition>> Positions;
  std::map<AkGameObjectID, std::vector<AkAuxSendValue>> Sends;
  // Keyed by object and listener index; the pair holds obstruction first, then occlusion.
  std::map<std::pair<AkGameObjectID, AkUInt32>, std::pair<float, float>> ObsOcc;
  AkListenerPosition Listeners[8];
  // Loaded banks by id. The name is kept for GetLoadedBanks; a bank loaded from memory has a
  // made-up one from MemoryBankName.
  std::map<AkBankID, std::string> Banks;
  // Results forced by SetBankLoadResult. An entry of AK_Success has the same effect as no entry.
  std::map<AkBankID, AKRESULT> BankResults;
  // Kept in call order, so a load followed by an unload of the same bank works out in one render.
  std::vector<FPendingBank> PendingBanks;
  // Shared by events and dynamic sequences, so an id is not handed to one while the other has just
  // received it. Term leaves it running.
  AkPlayingID NextPlayingId = 1;
  std::set<AkGameObjectID> Objects;
  std::vector<FPlaying> Playing;
  // Read once, when an event is posted; a change does not reach events that already play.
  std::map<AkUniqueID, AkTimeMs> EventDurations;
  std::map<AkUniqueID, float> EventRadii;
  std::map<AkPlayingID, FSequence> Sequences;
  std::map<std::pair<AkGameObjectID, AkSwitchGroupID>, AkSwitchStateID> Switches;
  std::map<AkStateGroupID, AkStateID> States;
  // Global values sit here too, under AK_INVALID_GAME_OBJECT as the object.
  std::map<std::pair<AkGameObjectID, AkRtpcID>, float> Rtpcs;
  // Recorders alive; calls are kept only while there is one.
  int Recorders = 0;
  std::vector<AK::Headless::FCall> Calls;
};

// Built on first use, which the language makes thread-safe, so calls from other static
// constructors find it ready.
FState& State() {
  static FState S;
  return S;
}

bool IsRecording(const FState& S) { return S.Recorders > 0; }

// Moves the call in, which spares a second copy of the positions or sends it may carry. Without a
// recorder the call is dropped.
void Record(FState& S, AK::Headless::FCall&& Call) {
  if (IsRecording(S)) S.Calls.push_back(std::move(Call));
}
void Record(FState& S, const AK::Headless::FCall& Call) {
  if (IsRecording(S)) S.Calls.push_back(Call);
}

}  // namespace

AkUInt32 FDeviceProfile::GetNumStreams() {
  std::lock_guard<std::mutex> Guard(State().Lock);
  return static_cast<AkUInt32>(Streams.size());
}

// The index is tested again under the lock because a stream may be closed after the caller read
// GetNumStreams. On false, out_record is left as it was.
bool FDeviceProfile::GetStreamRecord(AkUInt32 in_uStreamIndex, AK::AkStreamRecord& out_record) {
  std::lock_guard<std::mutex> Guard(State().Lock);
  if (in_uStreamIndex >= Streams.size()) return false;
  out_record = Streams[in_uStreamIndex];
  return true;
}

AKRESULT FStreamMgr::StartMonitoring() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  bMonitoring = true;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::StreamMonitoring;
  // State 1 marks a start in the log; StopMonitoring uses the same kind and leaves State at its
  // default.
  Call.State = 1;
  Record(S, Call);
  return AK_Success;
}

void FStreamMgr::StopMonitoring() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  bMonitoring = false;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::StreamMonitoring;
  Record(S, Call);
}

namespace {

// Ends the playing id; the callback to run (outside the lock) goes to OutEnded.
bool TakePlaying(FState& S, AkPlayingID Id, FPlaying& OutEnded) {
  auto It = std::find_if(S.Playing.begin(), S.Playing.end(), [Id](const FPlaying& P) { return P.Id == Id; });
  if (It == S.Playing.end()) return false;
  // Copied before the erase, after which the iterator is no longer valid.
  OutEnded = *It;
  S.Playing.erase(It);
  return true;
}

// Must be called without the state lock, since the callback may call back into the engine. It does
// nothing unless the event was posted with both a callback and the AK_EndOfEvent flag.
void RunEndCallback(const FPlaying& Ended) {
  if (!Ended.Callback || !(Ended.Flags & AK_EndOfEvent)) return;
  AkCallbackInfo Info;
  Info.pCookie = Ended.Cookie;
  Info.gameObjID = Ended.GameObject;
  Info.playingID = Ended.Id;
  Info.eventID = Ended.EventId;
  Ended.Callback(AK_EndOfEvent, &Info);
}

// The threaded mode's sound thread: what RenderAudio ended is called back here, in order. A
// cancelled cookie's queued callbacks are dropped, and the cancel waits for one that runs.
class FSoundThread {
public:
  // Destroying a std::thread that is still joinable ends the program, so the thread is stopped
  // first.
  ~FSoundThread() { Stop(); }
  void Start() {
    std::lock_guard<std::mutex> Guard(Lock);
    // A second start is a no-op; a joinable thread is taken to be running.
    if (Thread.joinable()) return;
    bStop = false;
    Thread = std::thread([this] { Run(); });
  }
  // Lets a callback that is running finish and drops those still queued. Call WaitIdle first if
  // they have to be delivered.
  void Stop() {
    {
      std::lock_guard<std::mutex> Guard(Lock);
      if (!Thread.joinable()) return;
      bStop = true;
    }
    // From here on Lock is free: Run needs it to wake and leave, so joining while holding it would
    // never return.
    Wake.notify_all();
    // A callback can get here on the sound thread itself, for instance through Term. A thread
    // cannot join itself, so it is detached instead.
    if (Thread.get_id() != std::this_thread::get_id()) Thread.join();
    else Thread.detach();
    std::lock_guard<std::mutex> Guard(Lock);
    Queue.clear();
  }
  // False as soon as a stop is under way, so that RenderAudio then runs its callbacks itself.
  bool IsRunning() {
    std::lock_guard<std::mutex> Guard(Lock);
    return Thread.joinable() && !bStop;
  }
  // Queues banks before events, the same order in which RenderAudio calls them back without the
  // thread. It is done under one lock, so two pushes cannot interleave.
  void Push(std::vector<FEndedBank>&& Banks, std::vector<FPlaying>&& Events) {
    {
      std::lock_guard<std::mutex> Guard(Lock);
      for (const FEndedBank& Bank : Banks) Queue.push_back(FJob{Bank, FPlaying(), true});
      for (const FPlaying& Event : Events) Queue.push_back(FJob{FEndedBank(), Event, false});
    }
    Wake.notify_all();
  }
  // Drops queued event callbacks that match the cookie or the id; a null cookie or a zero id
  // matches nothing. Once it returns on another thread, no matching callback from the queue is
  // still running, so the caller may free what the cookie points to.
  void Cancel(void* Cookie, AkPlayingID Id) {
    std::unique_lock<std::mutex> Guard(Lock);
    Queue.erase(std::remove_if(Queue.begin(), Queue.end(),
                               [&](const FJob& Job) {
                                 return !Job.bBank && ((Cookie && Job.Event.Cookie == Cookie) || (Id && Job.Event.Id == Id));
                               }),
                Queue.end());
    // A callback that cancels itself would wait for its own end, so on the sound thread there is
    // no wait.
    if (Thread.get_id() == std::this_thread::get_id()) return;
    Done.wait(Guard, [&] { return !bRunning || !((Cookie && Running.Cookie == Cookie) || (Id && Running.Id == Id)); });
  }
  // Drops queued bank jobs and returns without waiting. CancelBankCallbackCookie calls it with the
  // state lock held, and waiting there for a callback that itself calls the engine would deadlock.
  void CancelBank(void* Cookie) {
    std::lock_guard<std::mutex> Guard(Lock);
    Queue.erase(std::remove_if(Queue.begin(), Queue.end(), [&](const FJob& Job) { return Job.bBank && Job.Bank.Cookie == Cookie; }),
                Queue.end());
  }
  // Blocks until the queue is empty and no callback runs. From inside a callback it returns at
  // once, as that callback could never become idle while waiting.
  void WaitIdle() {
    std::unique_lock<std::mutex> Guard(Lock);
    if (Thread.get_id() == std::this_thread::get_id()) return;
    Done.wait(Guard, [&] { return (Queue.empty() && !bRunning) || !Thread.joinable(); });
  }

private:
  // Holds a bank or an event; bBank tells which half is filled, and the other stays default.
  struct FJob {
    FEndedBank Bank;
    FPlaying Event;
    bool bBank = false;
  };
  // The thread's loop. It holds Lock except while a callback runs, and takes one job at a time so
  // that a cancel can still remove the ones behind it.
  void Run() {
    std::unique_lock<std::mutex> Guard(Lock);
    for (;;) {
      Wake.wait(Guard, [&] { return bStop || !Queue.empty(); });
      // Tested before the queue is touched: a stop wins over waiting jobs, which Stop then clears.
      if (bStop) break;
      FJob Job = Queue.front();
      Queue.pop_front();
      bRunning = true;
      // Lets Cancel see whose callback is running. For a bank job this is a blank event, which no
      // cookie or id matches, so Cancel does not wait for banks.
      Running = Job.Event;
      // Released for the callback, which may push, cancel or stop through the engine.
      Guard.unlock();
      if (Job.bBank)
        Job.Bank.Callback(Job.Bank.Id, Job.Bank.Memory, Job.Bank.Result, AK_DEFAULT_POOL_ID, Job.Bank.Cookie);
      else
        RunEndCallback(Job.Event);
      Guard.lock();
      bRunning = false;
      Running = FPlaying();
      // Wakes both Cancel and WaitIdle, which wait on the same condition with different tests;
      // hence notify_all.
      Done.notify_all();
    }
    bRunning = false;
    Done.notify_all();
  }

  // May be taken while the state lock is held, as CancelBankCallbackCookie does. The reverse is
  // not allowed, and Run keeps to this by unlocking before callbacks.
  std::mutex Lock;
  std::condition_variable Wake;
  std::condition_variable Done;
  std::deque<FJob> Queue;
  FPlaying Running;
  bool bRunning = false;
  bool bStop = false;
  std::thread Thread;
};

FSoundThread& SoundThread() {
  static FSoundThread Thread;
  return Thread;
}

// Shared end of StopPlayingID and FinishPlayingID, which differ in bRecord. The transition goes
// into the log but does not delay the end, and the end callback runs here on the calling thread,
// in threaded mode too. An unknown id is logged and otherwise ignored.
void EndPlaying(AkPlayingID Id, bool bRecord, AkTimeMs TransitionMs = 0,
                AkCurveInterpolation Curve = AkCurveInterpolation_Linear) {
  FPlaying Ended;
  bool bEnded = false;
  {
    FState& S = State();
    std::lock_guard<std::mutex> Guard(S.Lock);
    if (bRecord) {
      AK::Headless::FCall Call;
      Call.Kind = AK::Headless::ECallKind::StopPlayingID;
      Call.PlayingId = Id;
      Call.TransitionMs = TransitionMs;
      Call.Curve = Curve;
      Record(S, Call);
    }
    bEnded = TakePlaying(S, Id, Ended);
  }
  if (bEnded) RunEndCallback(Ended);
}

// Loads a bank in name only: its id and name are noted and no file is opened. Used directly by the
// blocking loads and from RenderAudio for the queued ones.
AKRESULT DoLoadBank(FState& S, AkBankID Id, const std::string& Name) {
  auto Forced = S.BankResults.find(Id);
  // A forced failure comes before the duplicate test, so it is returned even for a bank that is
  // already loaded.
  if (Forced != S.BankResults.end() && Forced->second != AK_Success) return Forced->second;
  if (S.Banks.count(Id)) return AK_BankAlreadyLoaded;
  S.Banks[Id] = Name;
  return AK_Success;
}

AKRESULT DoUnloadBank(FState& S, AkBankID Id) { return S.Banks.erase(Id) ? AK_Success : AK_UnknownBankID; }

// Flags tell the overloads apart. For loads, 1 adds a callback and 2 means from memory, so 3 is
// both; for unloads, 0 is by name, 1 by name with a callback and 2 by id.
void RecordBank(FState& S, AK::Headless::ECallKind Kind, const std::string& Name, AkBankID Id, AkUInt32 Flags,
                void* Cookie) {
  // Leaves before the name is copied, so bank calls cost no string when nobody records.
  if (!IsRecording(S)) return;
  AK::Headless::FCall Call;
  Call.Kind = Kind;
  Call.Name = Name;
  Call.Id = Id;
  Call.Flags = Flags;
  Call.Cookie = Cookie;
  Record(S, Call);
}

// A bank in memory is known by its bytes.
AkBankID MemoryBankID(const void* Data, AkUInt32 Size) {
  // No bytes, no id; the LoadBank overloads refuse the same input with AK_InvalidParameter.
  if (!Data || !Size) return AK_INVALID_BANK_ID;
  AkUInt32 Hash = 2166136261u;
  const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
  // FNV-1, multiply then xor, as in GetIDFromString but without folding case. Equal bytes at
  // another address give the same id and so count as the same bank.
  for (AkUInt32 I = 0; I < Size; ++I) Hash = (Hash * 16777619u) ^ Bytes[I];
  // 0 is kept out of the results, so a hash of 0 becomes 1.
  return Hash ? Hash : 1;
}

std::string MemoryBankName(AkBankID Id) { return "#" + std::to_string(Id); }

}  // namespace

namespace AK {

namespace MemoryMgr {

// First step of a start. The attempt is logged before the checks, so refused ones show up too; a
// second call without a Term between gives AK_Fail.
AKRESULT Init(const AkMemSettings* in_pSettings) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::MemoryInit;
  Call.Value = in_pSettings ? static_cast<float>(in_pSettings->uMaxNumPools) : 0.f;
  Record(S, Call);
  if (!in_pSettings || in_pSettings->uMaxNumPools == 0) return AK_InvalidParameter;
  if (S.Failures.bMemoryMgr) return AK_InsufficientMemory;
  if (S.bMemoryMgr) return AK_Fail;
  S.bMemoryMgr = true;
  S.MaxPools = in_pSettings->uMaxNumPools;
  return AK_Success;
}

bool IsInitialized() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.bMemoryMgr;
}

// Hands out ids from 0 upward and reserves no memory. With a maximum of 2 pools the calls give 0,
// 1 and then AK_INVALID_POOL_ID.
AkMemPoolId CreatePool(void* /*in_pMemAddress*/, AkUInt32 in_uMemSize, AkUInt32 in_uBlockSize, AkUInt32 in_eAttributes) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::CreatePool;
  Call.Id = in_uBlockSize;
  Call.State = in_eAttributes;
  Call.Value = static_cast<float>(in_uMemSize);
  Record(S, Call);
  if (!S.bMemoryMgr || S.Failures.bPool || S.Pools >= S.MaxPools || in_uMemSize == 0) return AK_INVALID_POOL_ID;
  return static_cast<AkMemPoolId>(S.Pools++);
}

}  // namespace MemoryMgr

namespace StreamMgr {

void GetDefaultSettings(AkStreamMgrSettings& out_settings) { out_settings = AkStreamMgrSettings(); }
void GetDefaultDeviceSettings(AkDeviceSettings& out_settings) { out_settings = AkDeviceSettings(); }

// Needs the memory manager. Calling it again returns the same object with its devices intact.
IAkStreamMgr* Create(const AkStreamMgrSettings& /*in_settings*/) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::StreamMgrCreate;
  Record(S, Call);
  if (!S.bMemoryMgr || S.Failures.bStreamMgr) return nullptr;
  S.bStreamMgr = true;
  return &S.StreamMgr;
}

// Logged only once the outcome is known, because the record carries the new id, or
// AK_INVALID_DEVICE_ID on refusal.
AkDeviceID CreateDevice(const AkDeviceSettings& in_settings, IAkLowLevelIOHook* in_pLowLevelHook, const char* in_pszName) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::CreateDevice;
  if (!S.bStreamMgr || !in_pLowLevelHook || S.Failures.bDevice) {
    Call.Id = AK_INVALID_DEVICE_ID;
    Record(S, Call);
    return AK_INVALID_DEVICE_ID;
  }
  FDeviceProfile Device;
  // The id is the index in Devices. That holds because devices are only appended, or all cleared
  // by Term.
  Device.Desc.deviceID = static_cast<AkDeviceID>(S.StreamMgr.Devices.size());
  Device.Desc.bCanRead = true;
  // Compares the whole value: the device is writable only if blocking is the one scheduler flag
  // set.
  Device.Desc.bCanWrite = in_settings.uSchedulerTypeFlags == AK_SCHEDULER_BLOCKING;
  Device.Desc.szDeviceName = in_pszName ? in_pszName : "";
  S.StreamMgr.Devices.push_back(Device);
  S.DeviceSettings = in_settings;
  Call.Id = Device.Desc.deviceID;
  Call.Name = Device.Desc.szDeviceName;
  Record(S, Call);
  return Device.Desc.deviceID;
}

void SetFileLocationResolver(IAkFileLocationResolver* in_pFileLocationResolver) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // Kept as a bare pointer and not owned; it is handed out until it is replaced or Term resets it.
  S.Resolver = in_pFileLocationResolver;
}

IAkFileLocationResolver* GetFileLocationResolver() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.Resolver;
}

IAkStreamMgr* Get() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.bStreamMgr ? &S.StreamMgr : nullptr;
}

}  // namespace StreamMgr

namespace MusicEngine {

void GetDefaultInitSettings(AkMusicSettings& out_settings) { out_settings = AkMusicSettings(); }

AKRESULT Init(const AkMusicSettings* /*in_pSettings*/) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::MusicEngineInit;
  Record(S, Call);
  // The music engine sits on the sound engine, so Init of the latter has to come first.
  if (!S.bInitialized) return AK_NotInitialized;
  if (S.Failures.bMusicEngine) return AK_Fail;
  S.bMusicEngine = true;
  return AK_Success;
}

bool IsInitialized() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.bMusicEngine;
}

}  // namespace MusicEngine

}  // namespace AK

namespace AK::SoundEngine {

// Short start without settings: it skips the manager checks, writes no log entry and may be
// repeated.
AKRESULT Init() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.bInitialized = true;
  return AK_Success;
}

// Full start. The order of the checks decides which error a caller sees: a missing memory manager
// is reported before a missing stream manager, and both before a repeated start.
AKRESULT Init(const AkInitSettings* in_pSettings, const AkPlatformInitSettings* in_pPlatformSettings) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::SoundEngineInit;
  Record(S, Call);
  if (!S.bMemoryMgr) return AK_MemManagerNotInitialized;
  if (!S.bStreamMgr) return AK_StreamMgrNotInitialized;
  if (S.bInitialized) return AK_Fail;
  if (S.Failures.bSoundEngine) return AK_Fail;
  // Null settings mean the defaults; the copies are what GetInitSettings and
  // GetPlatformInitSettings return.
  S.InitSettings = in_pSettings ? *in_pSettings : AkInitSettings();
  S.PlatformSettings = in_pPlatformSettings ? *in_pPlatformSettings : AkPlatformInitSettings();
  S.bInitialized = true;
  return AK_Success;
}

void GetDefaultInitSettings(AkInitSettings& out_settings) { out_settings = AkInitSettings(); }
void GetDefaultPlatformInitSettings(AkPlatformInitSettings& out_settings) { out_settings = AkPlatformInitSettings(); }

// Ends playing events and drops queued bank work without callbacks. Recorders stay counted, so one
// that is alive goes on logging into the emptied list.
void Term() {
  // Has to come before the state lock: this waits for a running callback, and that callback may
  // need the lock to finish.
  SoundThread().Stop();
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.bInitialized = false;
  S.Objects.clear();
  S.Playing.clear();
  S.EventDurations.clear();
  S.EventRadii.clear();
  S.Sequences.clear();
  S.StreamMgr.bMonitoring = false;
  S.Switches.clear();
  S.States.clear();
  S.Rtpcs.clear();
  S.Calls.clear();
  S.bMemoryMgr = false;
  S.MaxPools = S.Pools = 0;
  S.bStreamMgr = false;
  S.StreamMgr.Devices.clear();
  S.Resolver = nullptr;
  S.bMusicEngine = false;
  // Forced failures last for one run, so they must be set again after a Term and before the next
  // start.
  S.Failures = AK::Headless::FStartFailures();
  S.InitSettings = AkInitSettings();
  S.PlatformSettings = AkPlatformInitSettings();
  S.DeviceSettings = AkDeviceSettings();
  S.SpeakerConfig = AK_SPEAKER_SETUP_5POINT1;
  S.Plugins.clear();
  S.Codecs.clear();
  S.ListenerMasks.clear();
  S.Positions.clear();
  S.Sends.clear();
  S.ObsOcc.clear();
  for (AkListenerPosition& L : S.Listeners) L = AkListenerPosition();
  S.Banks.clear();
  S.BankResults.clear();
  S.PendingBanks.clear();
}

AKRESULT RegisterPlugin(AkPluginType in_eType, AkUInt32 in_ulCompanyID, AkUInt32 in_ulPluginID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::RegisterPlugin;
  Call.Id = in_ulPluginID;
  Call.State = in_eType;
  Call.Flags = in_ulCompanyID;
  Record(S, Call);
  // Company and plugin id form the key; the type is only logged. A repeat gives AK_Fail but is in
  // the log all the same.
  return S.Plugins.insert({in_ulCompanyID, in_ulPluginID}).second ? AK_Success : AK_Fail;
}

AKRESULT RegisterCodec(AkUInt32 in_ulCompanyID, AkUInt32 in_ulCodecID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::RegisterCodec;
  Call.Id = in_ulCodecID;
  Call.Flags = in_ulCompanyID;
  Record(S, Call);
  // Packs the company into the high half and the codec into the low 16 bits: company 1, codec 4
  // gives 0x00010004. A repeat gives AK_Fail.
  return S.Codecs.insert((in_ulCompanyID << 16) | (in_ulCodecID & 0xFFFF)).second ? AK_Success : AK_Fail;
}

bool IsInitialized() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.bInitialized;
}

// FNV-1 over the name with ASCII capitals folded, so "A" and "a" both give 0x050C5D7E. It takes no
// lock, which lets callers use it while holding the state lock. Null and empty names give 0.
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

// Registering an id again succeeds and replaces its listener mask, leaving its other values alone.
AKRESULT RegisterGameObj(AkGameObjectID in_gameObjectID, const char* in_pszObjName, AkUInt32 in_uListenerMask) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  // Refused because this id stands for every object, or for the global value, in calls such as
  // PostEvent, StopAll and SetRTPCValue.
  if (in_gameObjectID == AK_INVALID_GAME_OBJECT) return AK_InvalidParameter;
  S.Objects.insert(in_gameObjectID);
  S.ListenerMasks[in_gameObjectID] = in_uListenerMask;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::Register;
  Call.GameObject = in_gameObjectID;
  Call.State = in_uListenerMask;
  // The name is kept in the log alone, so the string is built only while someone records.
  if (IsRecording(S)) Call.Name = in_pszObjName ? in_pszObjName : "";
  Record(S, std::move(Call));
  return AK_Success;
}

// Removes what is stored under the object, so that registering the id again starts without old
// switches, values or positions.
AKRESULT UnregisterGameObj(AkGameObjectID in_gameObjectID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  if (!S.Objects.erase(in_gameObjectID)) return AK_IDNotFound;
  // These events vanish without an end callback; call StopAll first if the callbacks are wanted.
  std::erase_if(S.Playing, [&](const FPlaying& P) { return P.GameObject == in_gameObjectID; });
  std::erase_if(S.Sequences, [&](const auto& E) { return E.second.GameObject == in_gameObjectID; });
  std::erase_if(S.Switches, [&](const auto& E) { return E.first.first == in_gameObjectID; });
  std::erase_if(S.Rtpcs, [&](const auto& E) { return E.first.first == in_gameObjectID; });
  std::erase_if(S.ObsOcc, [&](const auto& E) { return E.first.first == in_gameObjectID; });
  S.ListenerMasks.erase(in_gameObjectID);
  S.Positions.erase(in_gameObjectID);
  S.Sends.erase(in_gameObjectID);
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

// Logged even when refused; Call.PlayingId then still has its default, and that is what the caller
// gets.
AkPlayingID PostEvent(AkUniqueID in_eventID, AkGameObjectID in_gameObjectID, AkUInt32 in_uFlags,
                      AkCallbackFunc in_pfnCallback, void* in_pCookie) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::PostEvent;
  Call.GameObject = in_gameObjectID;
  Call.Id = in_eventID;
  Call.Flags = in_uFlags;
  Call.Cookie = in_pCookie;
  // The invalid object addresses every object: a global post.
  if (S.bInitialized && in_eventID != AK_INVALID_UNIQUE_ID &&
      (S.Objects.count(in_gameObjectID) || in_gameObjectID == AK_INVALID_GAME_OBJECT)) {
    FPlaying P;
    P.Id = S.NextPlayingId++;
    // After the counter wraps round, the invalid id is skipped, as callers read it as a failed
    // post.
    if (S.NextPlayingId == AK_INVALID_PLAYING_ID) S.NextPlayingId = 1;
    P.EventId = in_eventID;
    P.GameObject = in_gameObjectID;
    P.Flags = in_uFlags;
    P.Callback = in_pfnCallback;
    P.Cookie = in_pCookie;
    auto Duration = S.EventDurations.find(in_eventID);
    // An event without a set duration keeps RemainingMs at -1 and plays until it is stopped.
    if (Duration != S.EventDurations.end()) P.RemainingMs = Duration->second;
    P.LengthMs = P.RemainingMs;
    S.Playing.push_back(P);
    Call.PlayingId = P.Id;
  }
  Record(S, Call);
  return Call.PlayingId;
}

AkPlayingID PostEvent(const char* in_pszEventName, AkGameObjectID in_gameObjectID, AkUInt32 in_uFlags,
                      AkCallbackFunc in_pfnCallback, void* in_pCookie) {
  // An empty or null name hashes to 0. The state lock is left to the other overload, as it cannot
  // be taken twice.
  return PostEvent(GetIDFromString(in_pszEventName), in_gameObjectID, in_uFlags, in_pfnCallback, in_pCookie);
}

void StopPlayingID(AkPlayingID in_playingID, AkTimeMs in_uTransitionDuration, AkCurveInterpolation in_eFadeCurve) {
  EndPlaying(in_playingID, true, in_uTransitionDuration, in_eFadeCurve);
}

// Events go on playing and lose only their callback. Entries still in the list are handled under
// the state lock, those already on the sound thread after it.
void CancelEventCallbackCookie(void* in_pCookie) {
  {
    FState& S = State();
    std::lock_guard<std::mutex> Guard(S.Lock);
    AK::Headless::FCall Call;
    Call.Kind = AK::Headless::ECallKind::CancelEventCallback;
    Call.Cookie = in_pCookie;
    Record(S, Call);
    for (FPlaying& P : S.Playing) {
      if (P.Cookie == in_pCookie) P.Callback = nullptr;
    }
  }
  // Ended already and handed to the sound thread: dropped, or waited for while it runs.
  SoundThread().Cancel(in_pCookie, AK_INVALID_PLAYING_ID);
}

void CancelEventCallback(AkPlayingID in_playingID) {
  {
    FState& S = State();
    std::lock_guard<std::mutex> Guard(S.Lock);
    AK::Headless::FCall Call;
    Call.Kind = AK::Headless::ECallKind::CancelEventCallback;
    Call.PlayingId = in_playingID;
    Record(S, Call);
    for (FPlaying& P : S.Playing) {
      if (P.Id == in_playingID) P.Callback = nullptr;
    }
  }
  // Called after the state lock is released: it may wait for a running callback, and that one may
  // be waiting for the lock.
  SoundThread().Cancel(nullptr, in_playingID);
}

void SetEventDuration(AkUniqueID in_eventID, AkTimeMs in_iDurationMs) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::SetEventDuration;
  Call.Id = in_eventID;
  Call.TransitionMs = in_iDurationMs;
  Record(S, Call);
  // Zero or less removes the entry, so later posts play until stopped.
  if (in_iDurationMs > 0) S.EventDurations[in_eventID] = in_iDurationMs;
  else S.EventDurations.erase(in_eventID);
}

// Gives the time rendered since the post, so it stands still between RenderAudio calls.
AKRESULT GetSourcePlayPosition(AkPlayingID in_PlayingID, AkTimeMs* out_puPosition, bool /*in_bExtrapolate*/) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  for (const FPlaying& P : S.Playing) {
    if (P.Id != in_PlayingID) continue;
    // The position must be asked for when posting; without the flag the id is known but the answer
    // is AK_Fail, the same as for an id that no longer plays.
    if (!(P.Flags & AK_EnableGetSourcePlayPosition)) return AK_Fail;
    if (out_puPosition) *out_puPosition = AkTimeMs(P.PlayedMs);
    return AK_Success;
  }
  return AK_Fail;
}

// Needs a registered object; unlike SetRTPCValue there is no global form.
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

AKRESULT SetState(AkStateGroupID in_stateGroup, AkStateID in_state) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  // States belong to no object, and a group needs no set-up: the first set creates it.
  S.States[in_stateGroup] = in_state;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::SetState;
  Call.Id = in_stateGroup;
  Call.State = in_state;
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
  // The new value holds at once; the duration and curve are only logged.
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

// A render without time: bank work is done, but no event moves on or ends.
AKRESULT RenderAudio() { return RenderAudio(0.f); }

// The caller has already checked the AK_Duration flag. An unknown length, stored below 0, is
// reported as 0.
static void RunDurationCallback(const FPlaying& Started) {
  if (!Started.Callback) return;
  AkDurationCallbackInfo Info;
  Info.pCookie = Started.Cookie;
  Info.gameObjID = Started.GameObject;
  Info.playingID = Started.Id;
  Info.eventID = Started.EventId;
  Info.fDuration = Started.LengthMs > 0.0 ? AkReal32(Started.LengthMs) : 0.f;
  Info.fEstimatedDuration = Info.fDuration;
  Started.Callback(AK_Duration, &Info);
}

// One step of the engine: bank work, then the passing of time, all under the lock. What needs a
// callback is gathered in local lists and run afterwards.
AKRESULT RenderAudio(AkReal32 in_fElapsedSeconds) {
  std::vector<FEndedBank> Ended;
  std::vector<FPlaying> PlayedOut;
  std::vector<FPlaying> Started;
  {
    FState& S = State();
    std::lock_guard<std::mutex> Guard(S.Lock);
    if (!S.bInitialized) return AK_NotInitialized;
    AK::Headless::FCall Call;
    Call.Kind = AK::Headless::ECallKind::RenderAudio;
    Record(S, Call);
    std::vector<FPendingBank> Pending;
    // Takes the whole queue, so work queued by a callback of this render waits for the next one.
    Pending.swap(S.PendingBanks);
    for (const FPendingBank& P : Pending) {
      FEndedBank E;
      E.Callback = P.Callback;
      E.Cookie = P.Cookie;
      E.Memory = P.Memory;
      E.Id = P.Id;
      E.Result = P.bUnload ? DoUnloadBank(S, P.Id) : DoLoadBank(S, P.Id, P.Name);
      // Work with no callback, or a cancelled one, has been carried out just above; there is
      // merely nobody to tell.
      if (E.Callback) Ended.push_back(E);
    }
    for (FPlaying& P : S.Playing) {
      if (!(P.Flags & AK_Duration) || P.bDurationSent) continue;
      P.bDurationSent = true;
      Started.push_back(P);
    }
    if (in_fElapsedSeconds > 0.f) {
      // For a length of 500 ms and steps of 0.25 s, 250 ms are left after the first render and 0
      // after the second, which ends the event.
      const double ElapsedMs = double(in_fElapsedSeconds) * 1000.0;
      for (auto It = S.Playing.begin(); It != S.Playing.end();) {
        It->PlayedMs += ElapsedMs;
        // Without a set length the event never runs out, but its played time has still been
        // counted.
        if (It->RemainingMs < 0.0) {
          ++It;
          continue;
        }
        It->RemainingMs -= ElapsedMs;
        if (It->RemainingMs > 0.0) {
          ++It;
          continue;
        }
        // Copied first, then erased; the erase returns the next entry, so the loop must not
        // advance again.
        PlayedOut.push_back(*It);
        It = S.Playing.erase(It);
      }
    }
  }
  if (SoundThread().IsRunning()) {
    SoundThread().Push(std::move(Ended), std::move(PlayedOut));
    return AK_Success;
  }
  for (const FEndedBank& E : Ended) E.Callback(E.Id, E.Memory, E.Result, AK_DEFAULT_POOL_ID, E.Cookie);
  for (const FPlaying& P : PlayedOut) RunEndCallback(P);
  for (const FPlaying& P : Started) RunDurationCallback(P);
  return AK_Success;
}

// Leaves the locking and checks to SetMultiplePositions, with the one position as an array of
// length 1.
AKRESULT SetPosition(AkGameObjectID in_gameObjectID, const AkSoundPosition& in_position) {
  return SetMultiplePositions(in_gameObjectID, &in_position, 1, AkMultiPositionType::SingleSource);
}

AKRESULT SetMultiplePositions(AkGameObjectID in_gameObjectID, const AkSoundPosition* in_pPositions,
                              AkUInt32 in_uNumPositions, AkMultiPositionType in_eMultiPositionType) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  if (!S.Objects.count(in_gameObjectID)) return AK_IDNotFound;
  if (!in_pPositions || in_uNumPositions == 0) return AK_InvalidParameter;
  // At most 255 positions are kept: of 300 given, the last 45 are dropped without an error.
  const AkUInt32 Count = std::min<AkUInt32>(in_uNumPositions, 255);
  // Refilled in place: an emitter placed every frame costs no allocation.
  std::vector<AkSoundPosition>& Kept = S.Positions[in_gameObjectID];
  Kept.assign(in_pPositions, in_pPositions + Count);
  if (IsRecording(S)) {
    AK::Headless::FCall Call;
    // The log shows SetPosition only for a single-source call with one position, however it was
    // made; three positions of the same type show as SetMultiplePositions.
    const bool bSingle = in_eMultiPositionType == AkMultiPositionType::SingleSource && Count == 1;
    Call.Kind = bSingle ? AK::Headless::ECallKind::SetPosition : AK::Headless::ECallKind::SetMultiplePositions;
    Call.GameObject = in_gameObjectID;
    Call.State = static_cast<AkUInt32>(in_eMultiPositionType);
    Call.Positions = Kept;
    Record(S, std::move(Call));
  }
  return AK_Success;
}

AKRESULT SetListenerPosition(const AkListenerPosition& in_position, AkUInt32 in_uIndex) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  // Guards the fixed array; a listener index of 8 or more is refused and nothing is logged.
  if (in_uIndex >= std::size(S.Listeners)) return AK_InvalidParameter;
  S.Listeners[in_uIndex] = in_position;
  if (IsRecording(S)) {
    AK::Headless::FCall Call;
    Call.Kind = AK::Headless::ECallKind::SetListenerPosition;
    Call.State = in_uIndex;
    // The log takes just the position and the front vector; the full value is read with
    // GetListenerPosition.
    Call.Positions.push_back(AkSoundPosition{in_position.Position, in_position.OrientationFront});
    Record(S, std::move(Call));
  }
  return AK_Success;
}

AKRESULT SetObjectObstructionAndOcclusion(AkGameObjectID in_gameObjectID, AkUInt32 in_uListener,
                                          AkReal32 in_fObstructionLevel, AkReal32 in_fOcclusionLevel) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  if (!S.Objects.count(in_gameObjectID)) return AK_IDNotFound;
  // Each listener has its own pair, so setting one leaves the object's values for the others in
  // place.
  S.ObsOcc[{in_gameObjectID, in_uListener}] = {in_fObstructionLevel, in_fOcclusionLevel};
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::SetObstructionAndOcclusion;
  Call.GameObject = in_gameObjectID;
  Call.State = in_uListener;
  Call.Value = in_fObstructionLevel;
  Call.Value2 = in_fOcclusionLevel;
  Record(S, Call);
  return AK_Success;
}

// Replaces the whole set of sends. A count of 0 clears it, and the pointer may then be null.
AKRESULT SetGameObjectAuxSendValues(AkGameObjectID in_gameObjectID, const AkAuxSendValue* in_aAuxSendValues,
                                    AkUInt32 in_uNumSendValues) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  if (!S.Objects.count(in_gameObjectID)) return AK_IDNotFound;
  if (in_uNumSendValues && !in_aAuxSendValues) return AK_InvalidParameter;
  std::vector<AkAuxSendValue>& Applied = S.Sends[in_gameObjectID];
  Applied.assign(in_aAuxSendValues, in_aAuxSendValues + in_uNumSendValues);
  if (IsRecording(S)) {
    AK::Headless::FCall Call;
    Call.Kind = AK::Headless::ECallKind::SetAuxSendValues;
    Call.GameObject = in_gameObjectID;
    Call.State = in_uNumSendValues;
    Call.Sends = Applied;
    Record(S, std::move(Call));
  }
  return AK_Success;
}

// A value set on one registered game object, kept only as a recorded call.
static AKRESULT RecordObjectValue(AK::Headless::ECallKind Kind, AkGameObjectID GameObject, AkReal32 Value) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  if (!S.Objects.count(GameObject)) return AK_IDNotFound;
  AK::Headless::FCall Call;
  Call.Kind = Kind;
  Call.GameObject = GameObject;
  Call.Value = Value;
  Record(S, Call);
  return AK_Success;
}

// Checks that the object is registered and logs the value; there is no stored value to read back,
// so look in the calls.
AKRESULT SetGameObjectOutputBusVolume(AkGameObjectID in_gameObjectID, AkReal32 in_fControlValue) {
  return RecordObjectValue(AK::Headless::ECallKind::SetOutputBusVolume, in_gameObjectID, in_fControlValue);
}

AKRESULT SetAttenuationScalingFactor(AkGameObjectID in_gameObjectID, AkReal32 in_fAttenuationScalingFactor) {
  return RecordObjectValue(AK::Headless::ECallKind::SetAttenuationScale, in_gameObjectID, in_fAttenuationScalingFactor);
}

AKRESULT SetPanningRule(AkPanningRule in_panningRule, AkUInt32 in_uOutputID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::SetPanningRule;
  Call.State = static_cast<AkUInt32>(in_panningRule);
  Call.Id = in_uOutputID;
  Record(S, Call);
  return AK_Success;
}

// Gives 0 until the engine is started, even if SetSpeakerConfiguration has already set a mask.
AkChannelMask GetSpeakerConfiguration(AkUInt32 /*in_uOutputID*/) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.bInitialized ? S.SpeakerConfig : 0;
}

AKRESULT SetTrueAudioReverbHardware(bool in_bHardware) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::SetTrueAudioReverb;
  Call.State = in_bHardware ? 1 : 0;
  Record(S, Call);
  return AK_Success;
}

// Blocking load by name: done before it returns. The id is written before the checks, so the
// caller has it even when the load fails.
AKRESULT LoadBank(const char* in_pszString, AkMemPoolId /*in_memPoolId*/, AkBankID& out_bankID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  const std::string Name = in_pszString ? in_pszString : "";
  out_bankID = GetIDFromString(Name.c_str());
  RecordBank(S, AK::Headless::ECallKind::LoadBank, Name, out_bankID, 0, nullptr);
  if (!S.bInitialized) return AK_NotInitialized;
  if (Name.empty()) return AK_InvalidParameter;
  return DoLoadBank(S, out_bankID, Name);
}

AKRESULT LoadBank(const char* in_pszString, AkBankCallbackFunc in_pfnBankCallback, void* in_pCookie,
                  AkMemPoolId /*in_memPoolId*/, AkBankID& out_bankID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  const std::string Name = in_pszString ? in_pszString : "";
  out_bankID = GetIDFromString(Name.c_str());
  RecordBank(S, AK::Headless::ECallKind::LoadBank, Name, out_bankID, 1, in_pCookie);
  if (!S.bInitialized) return AK_NotInitialized;
  if (Name.empty()) return AK_InvalidParameter;
  // AK_Success here means queued. The real result reaches the callback after RenderAudio; if a
  // blocking load of the same bank comes first, that result is AK_BankAlreadyLoaded.
  S.PendingBanks.push_back(FPendingBank{false, false, Name, out_bankID, nullptr, in_pfnBankCallback, in_pCookie});
  return AK_Success;
}

// Blocking load from memory. The bytes are read for the id during the call and not kept.
AKRESULT LoadBank(const void* in_pInMemoryBankPtr, AkUInt32 in_uInMemoryBankSize, AkBankID& out_bankID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  out_bankID = MemoryBankID(in_pInMemoryBankPtr, in_uInMemoryBankSize);
  RecordBank(S, AK::Headless::ECallKind::LoadBank, std::string(), out_bankID, 2, nullptr);
  if (!S.bInitialized) return AK_NotInitialized;
  if (!in_pInMemoryBankPtr || !in_uInMemoryBankSize) return AK_InvalidParameter;
  return DoLoadBank(S, out_bankID, MemoryBankName(out_bankID));
}

AKRESULT LoadBank(const void* in_pInMemoryBankPtr, AkUInt32 in_uInMemoryBankSize, AkBankCallbackFunc in_pfnBankCallback,
                  void* in_pCookie, AkBankID& out_bankID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  out_bankID = MemoryBankID(in_pInMemoryBankPtr, in_uInMemoryBankSize);
  RecordBank(S, AK::Headless::ECallKind::LoadBank, std::string(), out_bankID, 3, in_pCookie);
  if (!S.bInitialized) return AK_NotInitialized;
  if (!in_pInMemoryBankPtr || !in_uInMemoryBankSize) return AK_InvalidParameter;
  // The bytes have been hashed already; the pointer travels along only to be given back to the
  // callback.
  S.PendingBanks.push_back(FPendingBank{false, true, MemoryBankName(out_bankID), out_bankID, in_pInMemoryBankPtr,
                                        in_pfnBankCallback, in_pCookie});
  return AK_Success;
}

AKRESULT UnloadBank(const char* in_pszString, const void* /*in_pInMemoryBankPtr*/) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  const std::string Name = in_pszString ? in_pszString : "";
  const AkBankID Id = GetIDFromString(Name.c_str());
  RecordBank(S, AK::Headless::ECallKind::UnloadBank, Name, Id, 0, nullptr);
  if (!S.bInitialized) return AK_NotInitialized;
  // The id comes from the name, so the case of letters does not matter. A bank that is not loaded
  // gives AK_UnknownBankID.
  return DoUnloadBank(S, Id);
}

AKRESULT UnloadBank(const char* in_pszString, const void* in_pInMemoryBankPtr, AkBankCallbackFunc in_pfnBankCallback,
                    void* in_pCookie) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  const std::string Name = in_pszString ? in_pszString : "";
  const AkBankID Id = GetIDFromString(Name.c_str());
  RecordBank(S, AK::Headless::ECallKind::UnloadBank, Name, Id, 1, in_pCookie);
  if (!S.bInitialized) return AK_NotInitialized;
  // An empty or unknown name is still queued; the callback then gets AK_UnknownBankID.
  S.PendingBanks.push_back(FPendingBank{true, false, Name, Id, in_pInMemoryBankPtr, in_pfnBankCallback, in_pCookie});
  return AK_Success;
}

// The way to drop a bank loaded from memory: its id comes from its bytes, so pass what LoadBank
// wrote to out_bankID.
AKRESULT UnloadBank(AkBankID in_bankID, const void* /*in_pInMemoryBankPtr*/) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  RecordBank(S, AK::Headless::ECallKind::UnloadBank, std::string(), in_bankID, 2, nullptr);
  if (!S.bInitialized) return AK_NotInitialized;
  return DoUnloadBank(S, in_bankID);
}

// The queued loads and unloads still happen; only their callbacks are removed.
void CancelBankCallbackCookie(void* in_pCookie) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  RecordBank(S, AK::Headless::ECallKind::CancelBankCallbackCookie, std::string(), 0, 0, in_pCookie);
  for (FPendingBank& P : S.PendingBanks) {
    if (P.Cookie == in_pCookie) P.Callback = nullptr;
  }
  SoundThread().CancelBank(in_pCookie);
}

// Ends every playing post of the event, on one object or, with the invalid id, on all. The call is
// logged before the start check.
AKRESULT StopEvent(AkUniqueID in_eventID, AkGameObjectID in_gameObjectID) {
  std::vector<FPlaying> Ended;
  {
    FState& S = State();
    std::lock_guard<std::mutex> Guard(S.Lock);
    AK::Headless::FCall Call;
    Call.Kind = AK::Headless::ECallKind::StopEvent;
    Call.Id = in_eventID;
    Call.GameObject = in_gameObjectID;
    Record(S, Call);
    if (!S.bInitialized) return AK_NotInitialized;
    auto Matches = [&](const FPlaying& P) {
      return P.EventId == in_eventID && (in_gameObjectID == AK_INVALID_GAME_OBJECT || P.GameObject == in_gameObjectID);
    };
    // Copies first and erases after with the same test, so exactly what was removed gets its
    // callback.
    for (const FPlaying& P : S.Playing) {
      if (Matches(P)) Ended.push_back(P);
    }
    std::erase_if(S.Playing, Matches);
  }
  // Run on copies with the lock free, so a callback may post the same event again without being
  // caught by this stop.
  for (const FPlaying& P : Ended) RunEndCallback(P);
  return AK_Success;
}

AKRESULT ExecuteActionOnEvent(AkUniqueID in_eventID, AkActionOnEventType in_ActionType, AkGameObjectID in_gameObjectID,
                              AkTimeMs in_uTransitionDuration, AkCurveInterpolation in_eFadeCurve) {
  std::vector<FPlaying> Ended;
  {
    FState& S = State();
    std::lock_guard<std::mutex> Guard(S.Lock);
    AK::Headless::FCall Call;
    Call.Kind = AK::Headless::ECallKind::ExecuteActionOnEvent;
    Call.Id = in_eventID;
    Call.GameObject = in_gameObjectID;
    Call.State = (AkUInt32)in_ActionType;
    Call.TransitionMs = in_uTransitionDuration;
    Call.Curve = in_eFadeCurve;
    Record(S, Call);
    if (!S.bInitialized) return AK_NotInitialized;
    // Other actions change nothing here beyond the log entry.
    if (in_ActionType != AkActionOnEventType_Stop) return AK_Success;
    // Headless, a fade has nothing to fade: what plays ends now.
    auto Matches = [&](const FPlaying& P) {
      return P.EventId == in_eventID && (in_gameObjectID == AK_INVALID_GAME_OBJECT || P.GameObject == in_gameObjectID);
    };
    for (const FPlaying& P : S.Playing) {
      if (Matches(P)) Ended.push_back(P);
    }
    std::erase_if(S.Playing, Matches);
  }
  for (const FPlaying& P : Ended) RunEndCallback(P);
  return AK_Success;
}

// Works on posted events only; open dynamic sequences are left as they are.
AKRESULT StopAll(AkGameObjectID in_gameObjectID) {
  std::vector<FPlaying> Ended;
  {
    FState& S = State();
    std::lock_guard<std::mutex> Guard(S.Lock);
    AK::Headless::FCall Call;
    Call.Kind = AK::Headless::ECallKind::StopAll;
    Call.GameObject = in_gameObjectID;
    Record(S, Call);
    if (!S.bInitialized) return AK_NotInitialized;
    auto Matches = [&](const FPlaying& P) {
      return in_gameObjectID == AK_INVALID_GAME_OBJECT || P.GameObject == in_gameObjectID;
    };
    for (const FPlaying& P : S.Playing) {
      if (Matches(P)) Ended.push_back(P);
    }
    std::erase_if(S.Playing, Matches);
  }
  for (const FPlaying& P : Ended) RunEndCallback(P);
  return AK_Success;
}

// Logged only, with the target position in TransitionMs; the played time and the time left do not
// change.
AKRESULT SeekOnEvent(AkUniqueID in_eventID, AkGameObjectID in_gameObjectID, AkTimeMs in_iPosition) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::SeekOnEvent;
  Call.Id = in_eventID;
  Call.GameObject = in_gameObjectID;
  Call.TransitionMs = in_iPosition;
  Record(S, Call);
  return AK_Success;
}

void SetEventMaxRadius(AkUniqueID in_eventID, AkReal32 in_fRadius) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // Looked up by event id in GetMaxRadius, so unlike a duration it also counts for events already
  // playing. Zero or less removes it.
  if (in_fRadius > 0.f)
    S.EventRadii[in_eventID] = in_fRadius;
  else
    S.EventRadii.erase(in_eventID);
}

}  // namespace AK::SoundEngine

namespace AK::SoundEngine::Query {

AKRESULT GetState(AkStateGroupID in_stateGroup, AkStateID& out_rState) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  auto It = S.States.find(in_stateGroup);
  // A group that was never set reads as 0 and still counts as success.
  out_rState = It == S.States.end() ? 0 : It->second;
  return AK_Success;
}

AKRESULT GetRTPCValue(AkRtpcID in_rtpcID, AkGameObjectID in_gameObjectID, AkRtpcValue& out_rValue) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  // Looks for exactly this pair: a global value is found only by asking with
  // AK_INVALID_GAME_OBJECT.
  auto It = S.Rtpcs.find({in_gameObjectID, in_rtpcID});
  if (It == S.Rtpcs.end()) return AK_IDNotFound;
  out_rValue = It->second;
  return AK_Success;
}

// Active means that a posted event plays on the object; an open dynamic sequence does not count.
bool GetIsGameObjectActive(AkGameObjectID in_gameObjectID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.Objects.count(in_gameObjectID)) return false;
  for (const FPlaying& Playing : S.Playing) {
    if (Playing.GameObject == in_gameObjectID) return true;
  }
  return false;
}

AKRESULT GetMaxRadius(AkGameObjectID in_gameObjectID, AkReal32& out_fRadius) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.Objects.count(in_gameObjectID)) return AK_IDNotFound;
  // Takes the largest radius among the object's playing events: 300 and 500 give 500. Events
  // without one add nothing, so 0 means that no radius is known.
  out_fRadius = 0.f;
  for (const FPlaying& Playing : S.Playing) {
    if (Playing.GameObject != in_gameObjectID) continue;
    auto Radius = S.EventRadii.find(Playing.EventId);
    if (Radius != S.EventRadii.end()) out_fRadius = std::max(out_fRadius, Radius->second);
  }
  return AK_Success;
}

}  // namespace AK::SoundEngine::Query

namespace {

// Common path of the sequence calls: find the open sequence, change its flags, log the action. An
// unknown or closed id gives AK_Fail and no log entry.
AKRESULT SequenceAction(AkPlayingID Id, AK::Headless::EDynamicSequenceAction Action, AkTimeMs Transition) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized) return AK_NotInitialized;
  auto It = S.Sequences.find(Id);
  if (It == S.Sequences.end()) return AK_Fail;
  FSequence& Seq = It->second;
  using EAction = AK::Headless::EDynamicSequenceAction;
  switch (Action) {
    case EAction::Play: Seq.bPlaying = true; Seq.bPaused = false; Seq.bBroken = false; break;
    case EAction::Pause: Seq.bPaused = true; break;
    // Clears the pause and no more; a sequence that was never played is not started by it.
    case EAction::Resume: Seq.bPaused = false; break;
    case EAction::Break: Seq.bBroken = true; Seq.bPlaying = false; break;
    // Seq refers to the erased entry from here on, so the code after the switch must use the
    // parameters alone.
    case EAction::Close: S.Sequences.erase(It); break;
  }
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::DynamicSequenceAction;
  Call.PlayingId = Id;
  Call.State = static_cast<AkUInt32>(Action);
  Call.TransitionMs = Transition;
  Record(S, Call);
  return AK_Success;
}

}  // namespace

namespace AK::SoundEngine::DynamicSequence {

AKRESULT Playlist::Enqueue(AkUniqueID in_audioNodeID, AkTimeMs /*in_msDelay*/, void* /*in_pCustomInfo*/) {
  if (in_audioNodeID == AK_INVALID_UNIQUE_ID) return AK_InvalidParameter;
  // Takes no lock and logs nothing. The caller holds the list between LockPlaylist and
  // UnlockPlaylist, and the latter logs what was added.
  Items.push_back(in_audioNodeID);
  return AK_Success;
}

AkPlayingID Open(AkGameObjectID in_gameObjectID, AkUInt32 /*in_uFlags*/, AkCallbackFunc /*in_pfnCallback*/,
                 void* /*in_pCookie*/) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized || !S.Objects.count(in_gameObjectID)) return AK_INVALID_PLAYING_ID;
  // From the same counter as events, yet the sequence is not in the list of playing events, so
  // IsPlaying is false for it.
  const AkPlayingID Id = S.NextPlayingId++;
  if (S.NextPlayingId == AK_INVALID_PLAYING_ID) S.NextPlayingId = 1;
  S.Sequences[Id].GameObject = in_gameObjectID;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::DynamicSequenceOpen;
  Call.GameObject = in_gameObjectID;
  Call.PlayingId = Id;
  Record(S, Call);
  return Id;
}

AKRESULT Close(AkPlayingID in_playingID) { return SequenceAction(in_playingID, AK::Headless::EDynamicSequenceAction::Close, 0); }
AKRESULT Play(AkPlayingID in_playingID, AkTimeMs in_uTransitionDuration, AkCurveInterpolation /*in_eFadeCurve*/) {
  return SequenceAction(in_playingID, AK::Headless::EDynamicSequenceAction::Play, in_uTransitionDuration);
}
AKRESULT Pause(AkPlayingID in_playingID, AkTimeMs in_uTransitionDuration, AkCurveInterpolation /*in_eFadeCurve*/) {
  return SequenceAction(in_playingID, AK::Headless::EDynamicSequenceAction::Pause, in_uTransitionDuration);
}
AKRESULT Resume(AkPlayingID in_playingID, AkTimeMs in_uTransitionDuration, AkCurveInterpolation /*in_eFadeCurve*/) {
  return SequenceAction(in_playingID, AK::Headless::EDynamicSequenceAction::Resume, in_uTransitionDuration);
}
AKRESULT Break(AkPlayingID in_playingID) { return SequenceAction(in_playingID, AK::Headless::EDynamicSequenceAction::Break, 0); }

// Returns a pointer into the map entry, to be used after the state lock is gone. Opening other
// sequences does not move it, but closing this one, unregistering its object or Term destroys it.
Playlist* LockPlaylist(AkPlayingID in_playingID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  auto It = S.Sequences.find(in_playingID);
  if (It == S.Sequences.end()) return nullptr;
  It->second.bLocked = true;
  It->second.LockedLength = It->second.List.Items.size();
  return &It->second.List;
}

AKRESULT UnlockPlaylist(AkPlayingID in_playingID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  auto It = S.Sequences.find(in_playingID);
  if (It == S.Sequences.end() || !It->second.bLocked) return AK_Fail;
  It->second.bLocked = false;
  // What the caller enqueued since the lock shows in the record now.
  const std::vector<AkUniqueID>& Items = It->second.List.Items;
  // With 2 items at the lock and 4 now, those at index 2 and 3 are logged. A list that got shorter
  // logs nothing.
  for (size_t Index = It->second.LockedLength; Index < Items.size(); ++Index) {
    const AkUniqueID Node = Items[Index];
    AK::Headless::FCall Call;
    Call.Kind = AK::Headless::ECallKind::DynamicSequenceEnqueue;
    Call.PlayingId = in_playingID;
    Call.Id = Node;
    Record(S, Call);
  }
  return AK_Success;
}

}  // namespace AK::SoundEngine::DynamicSequence

namespace AK::SoundEngine::DynamicDialogue {

// Makes up a stable node id instead of looking one up: the same event and arguments in the same
// order always resolve alike.
AkUniqueID ResolveDialogueEvent(AkUniqueID in_eventID, const AkArgumentValueID* in_aArgumentValues,
                                AkUInt32 in_uNumArguments, AkPlayingID /*in_idSequence*/) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.bInitialized || in_eventID == AK_INVALID_UNIQUE_ID) return AK_INVALID_UNIQUE_ID;
  // FNV-1 over the event and its path of arguments.
  AkUInt32 Hash = 2166136261u;
  auto Mix = [&Hash](AkUInt32 Value) {
    // Feeds the value in low byte first, so 0x01020304 goes in as 04, 03, 02, 01 on any platform.
    for (int Byte = 0; Byte < 4; ++Byte) Hash = (Hash * 16777619u) ^ ((Value >> (8 * Byte)) & 0xFFu);
  };
  Mix(in_eventID);
  // A null array counts as no arguments, whatever the count says.
  for (AkUInt32 Index = 0; in_aArgumentValues && Index < in_uNumArguments; ++Index) Mix(in_aArgumentValues[Index]);
  // The invalid id means failure to callers, so a hash that lands on it is replaced by 1.
  if (Hash == AK_INVALID_UNIQUE_ID) Hash = 1;
  AK::Headless::FCall Call;
  Call.Kind = AK::Headless::ECallKind::ResolveDialogueEvent;
  Call.Id = in_eventID;
  Call.Value = static_cast<float>(in_uNumArguments);
  Call.Flags = Hash;
  Record(S, Call);
  return Hash;
}

}  // namespace AK::SoundEngine::DynamicDialogue

namespace AK::Headless {

// Turning the mode off drops callbacks still queued; call WaitForSoundThread first to have them
// delivered.
void SetThreadedMode(bool in_bThreaded) {
  if (in_bThreaded)
    SoundThread().Start();
  else
    SoundThread().Stop();
}

bool IsThreadedMode() { return SoundThread().IsRunning(); }

void WaitForSoundThread() { SoundThread().WaitIdle(); }

std::vector<FCall> GetCalls() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // A copy, so the caller can walk it while other threads keep logging.
  return S.Calls;
}

void ClearCalls() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.Calls.clear();
}

// Counts recorders instead of setting a flag, so that nested ones work: the log runs until the
// last is gone.
FCallRecorder::FCallRecorder() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  ++S.Recorders;
}

FCallRecorder::~FCallRecorder() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // Only the last recorder clears the log, so read the calls before it goes out of scope.
  if (--S.Recorders == 0) S.Calls.clear();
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

AkStateID GetState(AkStateGroupID in_stateGroup) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  auto It = S.States.find(in_stateGroup);
  return It == S.States.end() ? 0 : It->second;
}

bool GetRTPCValue(AkRtpcID in_rtpcID, AkGameObjectID in_gameObjectID, float& out_value) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  auto It = S.Rtpcs.find({in_gameObjectID, in_rtpcID});
  if (It == S.Rtpcs.end()) return false;
  out_value = It->second;
  return true;
}

// Ends an event as if it had played out: the end callback runs, but no StopPlayingID appears in
// the log.
void FinishPlayingID(AkPlayingID in_playingID) { EndPlaying(in_playingID, false); }

std::vector<FCall> GetCalls(ECallKind in_eKind) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  std::vector<FCall> Calls;
  for (const FCall& Call : S.Calls) {
    if (Call.Kind == in_eKind) Calls.push_back(Call);
  }
  return Calls;
}

void SetStartFailures(const FStartFailures& in_failures) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // Replaces the whole set at once. Each flag is read when its start step runs, so call this
  // before the step that should fail.
  S.Failures = in_failures;
}

AkInitSettings GetInitSettings() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.InitSettings;
}

AkPlatformInitSettings GetPlatformInitSettings() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.PlatformSettings;
}

AkDeviceSettings GetDeviceSettings() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.DeviceSettings;
}

void SetSpeakerConfiguration(AkChannelMask in_mask) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.SpeakerConfig = in_mask;
}

// Returns a snapshot; bOpen is set just for a sequence that exists, which tells a closed one from
// one that is merely idle.
FDynamicSequence GetDynamicSequence(AkPlayingID in_playingID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  FDynamicSequence Out;
  auto It = S.Sequences.find(in_playingID);
  if (It == S.Sequences.end()) return Out;
  Out.bOpen = true;
  Out.GameObject = It->second.GameObject;
  Out.bPlaying = It->second.bPlaying;
  Out.bPaused = It->second.bPaused;
  Out.bBroken = It->second.bBroken;
  Out.Playlist = It->second.List.Items;
  return Out;
}

// Adds a stream to a device for the profile readers. It does not appear in the call log, and an
// unknown device gives 0.
AkUInt32 OpenStream(AkDeviceID in_deviceID, const char* in_pszName) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  for (FDeviceProfile& Device : S.StreamMgr.Devices) {
    if (Device.Desc.deviceID != in_deviceID) continue;
    AK::AkStreamRecord Record;
    Record.uStreamID = S.StreamMgr.NextStreamId++;
    Record.deviceID = in_deviceID;
    Record.szStreamName = in_pszName ? in_pszName : "";
    Device.Streams.push_back(Record);
    return Record.uStreamID;
  }
  return 0;
}

void CloseStream(AkUInt32 in_uStreamID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  for (FDeviceProfile& Device : S.StreamMgr.Devices) {
    // Goes through all devices, as a stream id alone does not tell its device; an unknown id
    // changes nothing.
    std::erase_if(Device.Streams, [&](const AK::AkStreamRecord& R) { return R.uStreamID == in_uStreamID; });
  }
}

bool IsStreamMonitoring() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.StreamMgr.bMonitoring;
}

std::vector<std::string> GetLoadedBanks() {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  std::vector<std::string> Names;
  // In order of bank id, not of loading. Banks from memory show as # followed by their id.
  for (const auto& Entry : S.Banks) Names.push_back(Entry.second);
  return Names;
}

void SetBankLoadResult(const char* in_pszBank, AKRESULT in_eResult) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // Stored by hashed name, so case does not matter. It holds for every later load until it is
  // overwritten with AK_Success or Term clears it, and queued loads read it at render time.
  S.BankResults[AK::SoundEngine::GetIDFromString(in_pszBank)] = in_eResult;
}

std::vector<AkSoundPosition> GetPositions(AkGameObjectID in_gameObjectID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  auto It = S.Positions.find(in_gameObjectID);
  return It == S.Positions.end() ? std::vector<AkSoundPosition>() : It->second;
}

std::vector<AkAuxSendValue> GetAuxSends(AkGameObjectID in_gameObjectID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  auto It = S.Sends.find(in_gameObjectID);
  return It == S.Sends.end() ? std::vector<AkAuxSendValue>() : It->second;
}

bool GetObstructionAndOcclusion(AkGameObjectID in_gameObjectID, AkUInt32 in_uListener, float& out_obstruction,
                                float& out_occlusion) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  auto It = S.ObsOcc.find({in_gameObjectID, in_uListener});
  // False means that nothing was set for this listener; both outputs are then left untouched.
  if (It == S.ObsOcc.end()) return false;
  out_obstruction = It->second.first;
  out_occlusion = It->second.second;
  return true;
}

AkListenerPosition GetListenerPosition(AkUInt32 in_uIndex) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // An index out of range gives a default position and no error.
  return in_uIndex < std::size(S.Listeners) ? S.Listeners[in_uIndex] : AkListenerPosition();
}

AkUInt32 GetListenerMask(AkGameObjectID in_gameObjectID) {
  FState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  auto It = S.ListenerMasks.find(in_gameObjectID);
  // 0 stands for an unknown object as well as for one registered with an empty mask.
  return It == S.ListenerMasks.end() ? 0 : It->second;
}

}  // namespace AK::Headless
