// The client's notifications: a receiver registers for one callback id, the client queues
// notifications as they happen, and SteamAPI_RunCallbacks hands each queued one to the receivers
// of its id, on the calling thread. The answer to an asynchronous call (a call result) goes to the
// one receiver registered for its call handle, once, with the client's I/O failure flag.
//
// No client runs here, so notifications come only from FSteamCallbackQueue::Post, which tests use
// to play the client's part (the overlay opening, say).
#pragma once

#include <cstddef>
#include <cstdint>

// Callback ids the game listens to.
enum : int32_t {
  SteamCallback_PersonaStateChange = 304,
  SteamCallback_OverlayActivated = 331,
};

// Callback 331: the player opened (non-zero) or closed (0) the overlay.
struct FSteamOverlayActivated {
  uint8_t bActive = 0;
};

// The handle of an asynchronous call; 0 is none.
typedef uint64_t SteamAPICall_t;

// A receiver. Registered receivers must stay alive until unregistered.
class FSteamCallbackBase {
public:
  virtual ~FSteamCallbackBase() = default;
  // One notification: its bytes as the client sent them.
  virtual void Run(const void* Data, size_t Size) = 0;
  // The answer to a call: its bytes, and whether the client failed to get one.
  virtual void RunCallResult(const void* Data, size_t Size, bool /*bIOFailure*/) { Run(Data, Size); }

  enum : uint8_t { Flag_Registered = 1 };
  uint8_t CallbackFlags = 0;
  int32_t CallbackId = 0;
};

// A receiver that calls a member function of an object with the notification's record.
template <class TObject, class TRecord>
class TSteamCallback : public FSteamCallbackBase {
public:
  typedef void (TObject::*FHandler)(TRecord* Record);

  TSteamCallback() = default;
  TSteamCallback(TObject* InObject, FHandler InHandler) : Object(InObject), Handler(InHandler) {}

  void Set(TObject* InObject, FHandler InHandler) {
    Object = InObject;
    Handler = InHandler;
  }

  void Run(const void* Data, size_t Size) override {
    // A short record would be read past its end; the client never sends one, a test might.
    if (!Object || !Handler || Size < sizeof(TRecord)) return;
    TRecord Record;
    __builtin_memcpy(&Record, Data, sizeof(TRecord));
    (Object->*Handler)(&Record);
  }

private:
  TObject* Object = nullptr;
  FHandler Handler = nullptr;
};

// A receiver of one call's answer that calls a member function with the record and the I/O
// failure flag (the record is zeroed when the answer was shorter).
template <class TObject, class TRecord>
class TSteamCallResult : public FSteamCallbackBase {
public:
  typedef void (TObject::*FHandler)(TRecord* Record, bool bIOFailure);

  void Set(TObject* InObject, FHandler InHandler) {
    Object = InObject;
    Handler = InHandler;
  }
  void Run(const void* Data, size_t Size) override { RunCallResult(Data, Size, false); }
  void RunCallResult(const void* Data, size_t Size, bool bIOFailure) override {
    if (!Object || !Handler) return;
    TRecord Record{};
    if (Data && Size >= sizeof(TRecord)) __builtin_memcpy(&Record, Data, sizeof(TRecord));
    (Object->*Handler)(&Record, bIOFailure);
  }

private:
  TObject* Object = nullptr;
  FHandler Handler = nullptr;
};

// Registers the receiver for the id (moving it from any id it had); any thread.
void SteamAPI_RegisterCallback(FSteamCallbackBase* Callback, int32_t CallbackId);
void SteamAPI_UnregisterCallback(FSteamCallbackBase* Callback);
// Delivers every notification queued so far, oldest first, to the receivers of its id in the
// order they registered. Notifications queued meanwhile wait for the next call.
void SteamAPI_RunCallbacks();
// The receiver of the call's answer (one per call; a second registration replaces the first). The
// registration ends when the answer has been delivered, or here.
void SteamAPI_RegisterCallResult(FSteamCallbackBase* Callback, SteamAPICall_t Call);
void SteamAPI_UnregisterCallResult(FSteamCallbackBase* Callback, SteamAPICall_t Call);

// The client's side of the queue.
class FSteamCallbackQueue {
public:
  // Queues a copy of the notification's bytes.
  static void Post(int32_t CallbackId, const void* Data, size_t Size);
  template <class TRecord> static void Post(int32_t CallbackId, const TRecord& Record) {
    Post(CallbackId, &Record, sizeof(Record));
  }
  // Queues the answer to a call; an answer that nobody registered for is dropped when it is due.
  static void PostCallResult(SteamAPICall_t Call, int32_t CallbackId, const void* Data, size_t Size, bool bIOFailure);
  static int32_t NumQueued();
  // Drops what is queued; registrations stay (tests).
  static void Clear();
};
