// Multicast hooks: the one seam for places where several parties listen.
//
// A hook is owned by the system it belongs to (the loader, the world, the engine) and declared
// with the listener's signature:
//
//   TMulticastHook<void(UWorld*, FLOAT)> OnBeginTick;
//   FHookRegistration Listening = World->OnBeginTick.Add([](UWorld* W, FLOAT Dt) { ... });
//   World->OnBeginTick.Broadcast(World, DeltaSeconds);
//
// Add returns a registration that removes the listener when it is destroyed or reset, so a
// test's registration restores the hook at the end of its scope. Code that listens for the whole
// run keeps its registration (a member, or a static of the module that registers at start-up) or
// calls AddPermanent. Listeners run by priority (lower first), then in the order they were added.
// A listener may add or remove listeners, itself included, while the hook broadcasts: a removal
// takes effect at once, an addition from the next broadcast. A hook that dies first leaves its
// registrations inert.
//
// A test of the owner alone mutes a hook (MuteListeners): until the returned scope ends, the
// listeners registered so far are not called; those added meanwhile are.
//
// A TMulticastHook is not locked: register and broadcast from one thread at a time. A hook that is
// broadcast on one thread (the rendering thread, a worker) while others register is a
// TThreadSafeMulticastHook: a broadcast holds its lock, so a registration or removal from another
// thread waits for it (one from a listener goes ahead), and a listener must not wait for a thread
// that registers. Where one owner overrides behaviour, use a virtual instead.
#pragma once

#include "CoreTypes.h"

#include <type_traits>
#include <utility>
#include <vector>

class FMulticastHookBase;

// The scoped handle of one listener. Movable, not copyable.
class FHookRegistration {
public:
  FHookRegistration() = default;
  FHookRegistration(const FHookRegistration&) = delete;
  FHookRegistration& operator=(const FHookRegistration&) = delete;
  FHookRegistration(FHookRegistration&& Other) noexcept { MoveFrom(Other); }
  FHookRegistration& operator=(FHookRegistration&& Other) noexcept {
    if (this != &Other) {
      Reset();
      MoveFrom(Other);
    }
    return *this;
  }
  ~FHookRegistration() { Reset(); }

  // Removes the listener now; harmless when it is already gone.
  void Reset();
  bool IsActive() const { return Hook != nullptr; }

private:
  friend class FMulticastHookBase;
  void MoveFrom(FHookRegistration& Other) noexcept;

  FMulticastHookBase* Hook = nullptr;
  QWORD Id = 0;
};

// Keeps the listeners registered before it from being called while it lives. Not movable: it
// lives in the scope that made it.
class FScopedHookMute {
public:
  explicit FScopedHookMute(FMulticastHookBase& InHook);
  FScopedHookMute(const FScopedHookMute&) = delete;
  FScopedHookMute& operator=(const FScopedHookMute&) = delete;
  ~FScopedHookMute();

private:
  FMulticastHookBase& Hook;
  QWORD PreviousMutedBelow;
};

class FMulticastHookBase {
public:
  constexpr FMulticastHookBase() = default;
  FMulticastHookBase(const FMulticastHookBase&) = delete;
  FMulticastHookBase& operator=(const FMulticastHookBase&) = delete;
  ~FMulticastHookBase();

  // Whether any listener is registered.
  bool IsBound() const { return NumListeners() > 0; }
  INT NumListeners() const;
  // Removes every listener; their registrations become inert.
  void Clear();
  // See FScopedHookMute.
  [[nodiscard]] FScopedHookMute MuteListeners() { return FScopedHookMute(*this); }

protected:
  typedef void (*FErasedInvoke)();
  struct FListener {
    QWORD Id;
    INT Priority;
    void* Callable;
    void (*Destroy)(void*);
    FErasedInvoke Invoke;
    FHookRegistration* Owner;  // null for permanent listeners
    bool bRemoved;
  };

  FHookRegistration AddListener(void* Callable, void (*Destroy)(void*), FErasedInvoke Invoke, INT Priority);
  void AddPermanentListener(void* Callable, void (*Destroy)(void*), FErasedInvoke Invoke, INT Priority);

  // Brackets a broadcast: the listeners live until the outermost broadcast ends, and those added
  // meanwhile wait for the next one. Broadcasts walk [0, Count) and skip removed entries.
  struct FBroadcastScope {
    explicit FBroadcastScope(FMulticastHookBase& InHook) : Hook(InHook) {
      if (Hook.Lock) Hook.LockShared();
      Count = Hook.Listeners.size();
      ++Hook.BroadcastDepth;
    }
    ~FBroadcastScope() {
      if (--Hook.BroadcastDepth == 0 && Hook.bNeedsCompact) Hook.Compact();
      if (Hook.Lock) Hook.UnlockShared();
    }
    FMulticastHookBase& Hook;
    SIZE_T Count = 0;
  };
  const FListener* ListenerAt(SIZE_T Index) const {
    const FListener& L = Listeners[Index];
    return L.bRemoved || L.Id < MutedBelow ? nullptr : &L;
  }

  // A thread-safe hook's lock (recursive: a listener may register on the broadcasting thread).
  void MakeThreadSafe();

private:
  friend class FHookRegistration;
  friend class FScopedHookMute;
  struct FLock;
  struct FScopedLock;
  FListener& Insert(void* Callable, void (*Destroy)(void*), FErasedInvoke Invoke, INT Priority);
  void Remove(QWORD Id);
  void Rebind(QWORD Id, FHookRegistration* NewOwner);
  void Compact();
  void LockShared();
  void UnlockShared();

  FLock* Lock = nullptr;
  std::vector<FListener> Listeners;
  QWORD NextId = 1;
  // Listeners with a lower id are muted.
  QWORD MutedBelow = 0;
  INT BroadcastDepth = 0;
  bool bNeedsCompact = false;
};

template <class Signature> class TMulticastHook;

template <class R, class... A> class TMulticastHook<R(A...)> : public FMulticastHookBase {
public:
  typedef R (*FInvoke)(void*, A...);

  // Registers a listener (a lambda, a function object or a function pointer).
  template <class F> [[nodiscard]] FHookRegistration Add(F&& Listener, INT Priority = 0) {
    typedef std::decay_t<F> FStored;
    static_assert(std::is_invocable_r_v<R, FStored&, A...>, "the listener does not match the hook's signature");
    return AddListener(new FStored(std::forward<F>(Listener)), &DestroyStored<FStored>,
                       reinterpret_cast<FErasedInvoke>(&InvokeStored<FStored>), Priority);
  }

  // Registers a listener for the life of the hook.
  template <class F> void AddPermanent(F&& Listener, INT Priority = 0) {
    typedef std::decay_t<F> FStored;
    static_assert(std::is_invocable_r_v<R, FStored&, A...>, "the listener does not match the hook's signature");
    AddPermanentListener(new FStored(std::forward<F>(Listener)), &DestroyStored<FStored>,
                         reinterpret_cast<FErasedInvoke>(&InvokeStored<FStored>), Priority);
  }

  // Calls every listener; results are ignored.
  void Broadcast(A... Args) {
    FBroadcastScope Scope(*this);
    for (SIZE_T i = 0; i < Scope.Count; ++i) {
      if (const FListener* L = ListenerAt(i)) reinterpret_cast<FInvoke>(L->Invoke)(L->Callable, Args...);
    }
  }

  // Calls listeners in order until one returns true (one takes the call); says whether one did.
  bool BroadcastUntilHandled(A... Args)
    requires std::is_convertible_v<R, bool>
  {
    FBroadcastScope Scope(*this);
    for (SIZE_T i = 0; i < Scope.Count; ++i) {
      if (const FListener* L = ListenerAt(i)) {
        if (reinterpret_cast<FInvoke>(L->Invoke)(L->Callable, Args...)) return true;
      }
    }
    return false;
  }

private:
  template <class FStored> static R InvokeStored(void* Callable, A... Args) {
    return (*static_cast<FStored*>(Callable))(Args...);
  }
  template <class FStored> static void DestroyStored(void* Callable) { delete static_cast<FStored*>(Callable); }
};

template <class Signature> class TThreadSafeMulticastHook : public TMulticastHook<Signature> {
public:
  TThreadSafeMulticastHook() { this->MakeThreadSafe(); }
};
