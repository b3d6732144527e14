#include "UnHook.h"

#include <algorithm>
#include <mutex>

struct FMulticastHookBase::FLock {
  std::recursive_mutex Mutex;
};

// Holds a thread-safe hook's lock for a change to its list; a plain hook takes none.
struct FMulticastHookBase::FScopedLock {
  explicit FScopedLock(FMulticastHookBase& InHook) : Hook(InHook) {
    if (Hook.Lock) Hook.LockShared();
  }
  ~FScopedLock() {
    if (Hook.Lock) Hook.UnlockShared();
  }
  FMulticastHookBase& Hook;
};

FScopedHookMute::FScopedHookMute(FMulticastHookBase& InHook) : Hook(InHook) {
  FMulticastHookBase::FScopedLock Scope(Hook);
  PreviousMutedBelow = Hook.MutedBelow;
  Hook.MutedBelow = Hook.NextId;
}

FScopedHookMute::~FScopedHookMute() {
  FMulticastHookBase::FScopedLock Scope(Hook);
  Hook.MutedBelow = PreviousMutedBelow;
}

void FMulticastHookBase::MakeThreadSafe() {
  if (!Lock) Lock = new FLock;
}

void FMulticastHookBase::LockShared() { Lock->Mutex.lock(); }

void FMulticastHookBase::UnlockShared() { Lock->Mutex.unlock(); }

void FHookRegistration::Reset() {
  if (Hook) {
    FMulticastHookBase* Owner = Hook;
    Hook = nullptr;
    Owner->Remove(Id);
  }
}

void FHookRegistration::MoveFrom(FHookRegistration& Other) noexcept {
  Hook = Other.Hook;
  Id = Other.Id;
  Other.Hook = nullptr;
  if (Hook) Hook->Rebind(Id, this);
}

FMulticastHookBase::~FMulticastHookBase() {
  Clear();
  delete Lock;
}

INT FMulticastHookBase::NumListeners() const {
  FScopedLock Scope(const_cast<FMulticastHookBase&>(*this));
  INT Count = 0;
  for (const FListener& L : Listeners) Count += L.bRemoved ? 0 : 1;
  return Count;
}

void FMulticastHookBase::Clear() {
  FScopedLock Scope(*this);
  for (FListener& L : Listeners) {
    if (L.bRemoved) continue;
    L.bRemoved = true;
    if (L.Owner) L.Owner->Hook = nullptr;
    L.Owner = nullptr;
  }
  bNeedsCompact = true;
  if (BroadcastDepth == 0) Compact();
}

FMulticastHookBase::FListener& FMulticastHookBase::Insert(void* Callable, void (*Destroy)(void*),
                                                          FErasedInvoke Invoke, INT Priority) {
  // Entries past the broadcast's count are not reached by a broadcast in progress, so an addition
  // during one goes to the end (in order from the next broadcast, after compaction sorts).
  FListener New{NextId++, Priority, Callable, Destroy, Invoke, nullptr, false};
  if (BroadcastDepth > 0) {
    bNeedsCompact = true;
    Listeners.push_back(New);
    return Listeners.back();
  }
  auto At = std::upper_bound(Listeners.begin(), Listeners.end(), Priority,
                             [](INT P, const FListener& L) { return P < L.Priority; });
  return *Listeners.insert(At, New);
}

FHookRegistration FMulticastHookBase::AddListener(void* Callable, void (*Destroy)(void*), FErasedInvoke Invoke,
                                                  INT Priority) {
  FScopedLock Scope(*this);
  FHookRegistration Registration;
  FListener& L = Insert(Callable, Destroy, Invoke, Priority);
  L.Owner = &Registration;
  Registration.Hook = this;
  Registration.Id = L.Id;
  // Returned by value: the move (or the elision) rebinds the owner pointer to the caller's handle.
  return Registration;
}

void FMulticastHookBase::AddPermanentListener(void* Callable, void (*Destroy)(void*), FErasedInvoke Invoke,
                                              INT Priority) {
  FScopedLock Scope(*this);
  Insert(Callable, Destroy, Invoke, Priority);
}

void FMulticastHookBase::Remove(QWORD Id) {
  FScopedLock Scope(*this);
  for (FListener& L : Listeners) {
    if (L.Id != Id || L.bRemoved) continue;
    L.bRemoved = true;
    L.Owner = nullptr;
    bNeedsCompact = true;
    break;
  }
  if (BroadcastDepth == 0) Compact();
}

void FMulticastHookBase::Rebind(QWORD Id, FHookRegistration* NewOwner) {
  FScopedLock Scope(*this);
  for (FListener& L : Listeners) {
    if (L.Id == Id && !L.bRemoved) {
      L.Owner = NewOwner;
      return;
    }
  }
}

void FMulticastHookBase::Compact() {
  bNeedsCompact = false;
  // Destroying a callable may release a registration of this very hook (a lambda that owns one),
  // so the removed entries leave the list before any of them is destroyed.
  std::vector<FListener> Removed;
  auto Keep = std::stable_partition(Listeners.begin(), Listeners.end(), [](const FListener& L) { return !L.bRemoved; });
  Removed.assign(Keep, Listeners.end());
  Listeners.erase(Keep, Listeners.end());
  std::stable_sort(Listeners.begin(), Listeners.end(),
                   [](const FListener& X, const FListener& Y) { return X.Priority < Y.Priority; });
  for (FListener& L : Removed) L.Destroy(L.Callable);
}
