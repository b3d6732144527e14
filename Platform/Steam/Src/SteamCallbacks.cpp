#include "SteamCallbacks.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct FQueued {
  int32_t CallbackId;
  std::vector<uint8_t> Data;
  // 0 for a notification.
  SteamAPICall_t Call = 0;
  bool bIOFailure = false;
};

struct FCallResultReceiver {
  SteamAPICall_t Call;
  FSteamCallbackBase* Receiver;
};

struct FCallbackState {
  std::mutex Mutex;
  std::vector<FSteamCallbackBase*> Receivers;  // in registration order
  std::vector<FCallResultReceiver> CallResults;
  std::deque<FQueued> Queue;
};

// Takes the receiver of the call's answer out of the registrations; null when there is none.
FSteamCallbackBase* TakeCallResultReceiver(FCallbackState& S, SteamAPICall_t Call) {
  std::lock_guard<std::mutex> Lock(S.Mutex);
  for (auto It = S.CallResults.begin(); It != S.CallResults.end(); ++It) {
    if (It->Call != Call) continue;
    FSteamCallbackBase* Receiver = It->Receiver;
    S.CallResults.erase(It);
    return Receiver;
  }
  return nullptr;
}

FCallbackState& State() {
  // Never destroyed: receivers registered for the process may unregister during exit.
  static FCallbackState* Instance = new FCallbackState;
  return *Instance;
}

}  // namespace

void SteamAPI_RegisterCallback(FSteamCallbackBase* Callback, int32_t CallbackId) {
  if (!Callback) return;
  FCallbackState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  std::erase(S.Receivers, Callback);
  Callback->CallbackId = CallbackId;
  Callback->CallbackFlags |= FSteamCallbackBase::Flag_Registered;
  S.Receivers.push_back(Callback);
}

void SteamAPI_UnregisterCallback(FSteamCallbackBase* Callback) {
  if (!Callback) return;
  FCallbackState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  std::erase(S.Receivers, Callback);
  Callback->CallbackFlags &= ~FSteamCallbackBase::Flag_Registered;
}

void SteamAPI_RunCallbacks() {
  FCallbackState& S = State();
  std::deque<FQueued> Pending;
  {
    std::lock_guard<std::mutex> Lock(S.Mutex);
    Pending.swap(S.Queue);
  }
  for (const FQueued& Item : Pending) {
    if (Item.Call) {
      if (FSteamCallbackBase* Receiver = TakeCallResultReceiver(S, Item.Call)) {
        Receiver->RunCallResult(Item.Data.data(), Item.Data.size(), Item.bIOFailure);
      }
      continue;
    }
    std::vector<FSteamCallbackBase*> Targets;
    {
      std::lock_guard<std::mutex> Lock(S.Mutex);
      for (FSteamCallbackBase* Candidate : S.Receivers) {
        if (Candidate->CallbackId == Item.CallbackId) Targets.push_back(Candidate);
      }
    }
    // Handlers may register, unregister or post; one unregistered by an earlier handler is not
    // called, and runs happen without the lock.
    for (FSteamCallbackBase* Receiver : Targets) {
      bool bStillRegistered;
      {
        std::lock_guard<std::mutex> Lock(S.Mutex);
        bStillRegistered = std::find(S.Receivers.begin(), S.Receivers.end(), Receiver) != S.Receivers.end() &&
                           Receiver->CallbackId == Item.CallbackId;
      }
      if (bStillRegistered) Receiver->Run(Item.Data.data(), Item.Data.size());
    }
  }
}

void SteamAPI_RegisterCallResult(FSteamCallbackBase* Callback, SteamAPICall_t Call) {
  if (!Callback || !Call) return;
  FCallbackState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  std::erase_if(S.CallResults, [Call](const FCallResultReceiver& Each) { return Each.Call == Call; });
  S.CallResults.push_back({Call, Callback});
}

void SteamAPI_UnregisterCallResult(FSteamCallbackBase* Callback, SteamAPICall_t Call) {
  FCallbackState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  std::erase_if(S.CallResults,
                [&](const FCallResultReceiver& Each) { return Each.Call == Call && Each.Receiver == Callback; });
}

void FSteamCallbackQueue::PostCallResult(SteamAPICall_t Call, int32_t CallbackId, const void* Data, size_t Size,
                                         bool bIOFailure) {
  FQueued Item{CallbackId, {}, Call, bIOFailure};
  if (Data && Size) Item.Data.assign(static_cast<const uint8_t*>(Data), static_cast<const uint8_t*>(Data) + Size);
  FCallbackState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  S.Queue.push_back(std::move(Item));
}

void FSteamCallbackQueue::Post(int32_t CallbackId, const void* Data, size_t Size) {
  PostCallResult(0, CallbackId, Data, Size, false);
}

int32_t FSteamCallbackQueue::NumQueued() {
  FCallbackState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return (int32_t)S.Queue.size();
}

void FSteamCallbackQueue::Clear() {
  FCallbackState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  S.Queue.clear();
}
