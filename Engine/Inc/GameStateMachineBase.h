// The game's hierarchical state machines ("3C HSM", "Awareness HSM", "Takedown HSM",
// "PlatformMgrHSM", the giver conversations, ...): the state interface, events and transitions,
// the machine with its in-place state stack and child machines, and the parallel state that runs
// two region machines side by side.
//
// A machine holds a stack of active states: the bottom one is the root, each state above is the
// child of the one below it. States are built in place on the machine's stack by factories and
// are known by type ids, not names. The owner starts a machine from a descriptor, ticks it once a
// frame, sends it events and asks it which states are active. Game thread only.
//
//   class FMyState : public FGameState {
//     DECLARE_GAME_STATE_TYPE_ID()
//   public:
//     FMyState(FGameStateMachine& _Machine, QWORD _Context) : FGameState(_Machine) {}
//     void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
//       _Out = FGameStateTransition::Replace(&ConstructGameState<FOtherState>);
//     }
//   };
//   Machine.Start(FGameStateMachineDesc{&ConstructGameState<FMyState>}, Owner, 1024);
#pragma once

#include "CoreTypes.h"
#include "GameStateStack.h"
#include "UnArray.h"
#include "UnString.h"

#include <new>
#include <type_traits>

class FGameState;
class FGameStateMachine;
class UObject;

// Builds a state on the machine's stack: (machine, context with its two low bits cleared, stack).
typedef FGameState* (*FGameStateFactory)(FGameStateMachine& _Machine, QWORD _Context, FGameStateStack& _Stack);

// The two low bits of a transition's context word.
enum : QWORD {
  GAMESTATE_OpenChild = 1,  // the new state becomes the child of the requesting state
  GAMESTATE_Replace = 2,    // the new state replaces the requesting state and its children
  GAMESTATE_KindMask = 3,
};

// What a state's CheckTransition asks for. No factory: stay. Pointers carried in the context
// must be at least 4-aligned, since its two low bits are the kind.
struct FGameStateTransition {
  FGameStateFactory Factory = nullptr;
  QWORD Context = 0;

  static FGameStateTransition Replace(FGameStateFactory _Factory, QWORD _Context = 0) {
    return FGameStateTransition{_Factory, (_Context & ~(QWORD)GAMESTATE_KindMask) | GAMESTATE_Replace};
  }
  static FGameStateTransition OpenChild(FGameStateFactory _Factory, QWORD _Context = 0) {
    return FGameStateTransition{_Factory, (_Context & ~(QWORD)GAMESTATE_KindMask) | GAMESTATE_OpenChild};
  }
  UBOOL IsReplace() const { return (Context & GAMESTATE_KindMask) == GAMESTATE_Replace; }
};

// How a machine starts: the factory of its initial (root) state, the context word handed to it
// (its two low bits cleared) and a tag kept for the owner.
struct FGameStateMachineDesc {
  FGameStateFactory Factory = nullptr;
  QWORD Context = 0;
  DWORD Tag = 0;
};

// An event offered to states. Derived events add their payload and answer GetEventType with a
// tag of their own (TGameStateEvent), by which handlers know them.
class FGameStateEvent {
public:
  enum : DWORD {
    // Offer the event to the innermost state first (else the root first).
    FLAG_InnermostFirst = 1,
  };

  explicit FGameStateEvent(DWORD _Flags = 0) : mFlags(_Flags) {}
  virtual ~FGameStateEvent() = default;
  virtual const void* GetEventType() const = 0;

  DWORD mFlags;
};

// TBase lets a family of events share a payload base (it derives from FGameStateEvent).
template <class TDerived, class TBase = FGameStateEvent> class TGameStateEvent : public TBase {
public:
  using TBase::TBase;
  static const void* StaticEventType() {
    static const char Tag = 0;
    return &Tag;
  }
  const void* GetEventType() const override { return StaticEventType(); }
};

// The event as an E, or null when it is another kind.
template <class E> const E* GameStateEventCast(const FGameStateEvent& _Event) {
  return _Event.GetEventType() == E::StaticEventType() ? static_cast<const E*>(&_Event) : nullptr;
}

// Type ids come from one counter shared by every state class of every machine: 1, 2, 3... in
// the order classes are first asked, never 0.
INT AllocateStateTypeId();

// In a state class's body: its id, taken once at the first query and held in a static.
#define DECLARE_GAME_STATE_TYPE_ID()                        \
public:                                                     \
  static INT StaticStateTypeId() {                          \
    static const INT Id = AllocateStateTypeId();            \
    return Id;                                              \
  }                                                         \
  INT GetStateTypeId() const override { return StaticStateTypeId(); }

// The base of every state. The machine calls the destructor without freeing: the memory belongs
// to its stack.
class FGameState {
public:
  explicit FGameState(FGameStateMachine& _Machine) : mMachine(&_Machine) {}
  FGameState(const FGameState&) = delete;
  FGameState& operator=(const FGameState&) = delete;

  // Whether the state counts as finished; states still at work answer false.
  virtual UBOOL IsDone() const { return TRUE; }
  virtual ~FGameState() = default;
  virtual void OnEnter() {}
  virtual void OnExit() {}
  // Non-zero when the state consumed the event.
  virtual INT HandleEvent(const FGameStateEvent& /*_Event*/) { return 0; }
  // Per-frame work before the transitions.
  virtual void Update(FLOAT /*_DeltaTime*/) {}
  virtual void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) { _Out = FGameStateTransition(); }
  // Per-frame work after every transition of the frame.
  virtual void PostUpdate(FLOAT /*_DeltaTime*/) {}
  // Text for the owner's debug canvas.
  virtual void AppendDebugLines(TArray<FString>& /*_Lines*/) const {}
  // The objects the state holds, for the owner to report to the garbage collector.
  virtual void AddReferencedObjects(TArray<UObject*>& /*_Objects*/) const {}
  // 0: no id.
  virtual INT GetStateTypeId() const { return 0; }

  FGameStateMachine& GetMachine() const { return *mMachine; }
  // The state directly above this one (its child), and the one below it (its parent).
  FGameState* GetChild() const;
  FGameState* GetParent() const;

protected:
  FGameStateMachine* mMachine;
};

// The names the behaviour machines use for the same things.
using FHsmState = FGameState;
using FHsmTransition = FGameStateTransition;
using FHsmStateFactory = FGameStateFactory;

// The factory of state class T: T is built on the stack from (machine, context) when it has
// such a constructor, else from the machine alone.
template <class T> FGameState* ConstructGameState(FGameStateMachine& _Machine, QWORD _Context, FGameStateStack& _Stack) {
  static_assert(std::is_base_of_v<FGameState, T>, "a state derives from FGameState");
  void* Storage = _Stack.Push(sizeof(T), alignof(T));
  T* State;
  if constexpr (std::is_constructible_v<T, FGameStateMachine&, QWORD>) {
    State = new (Storage) T(_Machine, _Context);
  } else {
    State = new (Storage) T(_Machine);
  }
  // The machine finds its states at the start of their blocks.
  checkSlow(static_cast<FGameState*>(State) == Storage);
  return State;
}

class FGameStateMachine {
public:
  // At most this many transitions per RunTransitions call.
  static constexpr INT MaxTransitionsPerRun = 500;

  // Not started.
  FGameStateMachine() = default;
  // Destroys the states still active, innermost first, without calling their OnExit.
  virtual ~FGameStateMachine();
  FGameStateMachine(const FGameStateMachine&) = delete;
  FGameStateMachine& operator=(const FGameStateMachine&) = delete;

  // A started machine is first stopped (OnExit, innermost first). Then the stack's pages are at
  // least _PageSize bytes (owners pass 1024), and the initial state is built and entered.
  void Start(const FGameStateMachineDesc& _Desc, void* _UserPointer, INT _PageSize);
  // Pops every state (OnExit first when _bCallExit) and forgets the descriptor. Nothing when not
  // started.
  void Stop(UBOOL _bCallExit);
  // Pops every state as Stop does but keeps the descriptor; with _bReEnter builds and enters the
  // initial state again.
  void Restart(UBOOL _bReEnter, UBOOL _bCallExit);
  // Pops from the top until _Depth states remain.
  void PopStates(INT _Depth, UBOOL _bCallExit);

  // The transition loop: updates (when _bUpdate) and asks every state from the root up for a
  // transition, carrying out the outermost one and starting over, at most MaxTransitionsPerRun
  // times. True when at least one transition happened.
  UBOOL RunTransitions(FLOAT _DeltaTime, UBOOL _bUpdate);
  // One frame: the transition loop with updates, then PostUpdate on every state, root first.
  // False at once, doing nothing, when called from inside this machine's own Tick.
  UBOOL Tick(FLOAT _DeltaTime);
  // PostUpdate on every active state, root first (for states that run a nested machine).
  void PostUpdateStates(FLOAT _DeltaTime);
  // The root state's IsDone; only asked of started machines.
  UBOOL IsDone() const;
  // Whether a state of the type id is active here or, depth first, in a child machine.
  UBOOL IsInState(INT _StateTypeId) const;
  // Whether a state of the type id is active deeper than _State (its child or further in); child
  // machines are not visited.
  UBOOL IsStateActiveBelow(const FGameState* _State, INT _StateTypeId) const;
  // AppendDebugLines on every active state, root first.
  void BroadcastToStates(TArray<FString>& _Lines) const;
  // AddReferencedObjects on every active state, root first.
  void BroadcastToStates(TArray<UObject*>& _Objects) const;
  // Offers the event to the states (root first, or innermost first when the event asks) until one
  // consumes it; that state's result, else 0. Child machines are not visited.
  INT DispatchEvent(const FGameStateEvent& _Event);

  // Child machines (of states that run machines of their own), seen by IsInState. Linking puts
  // the child at the head of the list.
  void LinkChildMachine(FGameStateMachine& _Child);
  void UnlinkChildMachine(FGameStateMachine& _Child);
  FGameStateMachine* GetFirstChildMachine() const { return mFirstChild; }
  FGameStateMachine* GetNextSiblingMachine() const { return mNextSibling; }

  UBOOL IsStarted() const { return mDesc.Factory != nullptr; }
  const FGameStateMachineDesc& GetDesc() const { return mDesc; }
  void* GetUserPointer() const { return mUserPointer; }
  INT GetNumStates() const { return mStack.Num(); }
  FGameState* GetRootState() const { return static_cast<FGameState*>(mStack.First()); }
  FGameState* GetTopState() const { return static_cast<FGameState*>(mStack.Top()); }
  FGameState* GetStateAbove(const FGameState* _State) const { return static_cast<FGameState*>(mStack.Next(_State)); }
  FGameState* GetStateBelow(const FGameState* _State) const { return static_cast<FGameState*>(mStack.Below(_State)); }
  // Null past the top.
  FGameState* GetState(INT _Index) const;
  const FGameStateStack& GetStack() const { return mStack; }

private:
  void EnterInitialState();
  void PopTop(UBOOL _bCallExit);

  FGameStateStack mStack;
  FGameStateMachineDesc mDesc;
  FGameStateMachine* mFirstChild = nullptr;
  FGameStateMachine* mPrevSibling = nullptr;
  FGameStateMachine* mNextSibling = nullptr;
  void* mUserPointer = nullptr;
  INT mBusy = 0;
};

// Debug registration: machines listed under a name ("3C HSM") for the console's state listing.
// The owner unregisters before the machine goes. A category, when given, heads its listing.
void RegisterGameStateMachine(const TCHAR* _Name, FGameStateMachine* _Machine, const TCHAR* _Category = nullptr);
void UnregisterGameStateMachine(FGameStateMachine* _Machine);
// The machines registered under the name (case ignored), in registration order.
TArray<FGameStateMachine*> FindGameStateMachines(const TCHAR* _Name);
// The lines of every machine under the name: the active states, root first (AppendDebugLines).
// FALSE when none is registered under it.
UBOOL DescribeGameStateMachines(const TCHAR* _Name, TArray<FString>& _OutLines);

// Ends a branch: finished at once.
class FGameTerminalState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGameState::FGameState;
};
// The focus machine's name for it: a state without context or behaviour; replacing a state with it
// ends that branch's activity.
using HsmEmptyState = FGameTerminalState;

// ----------------------------------------------------------------------------------------------
// The parallel state: two region machines run side by side inside one state of the outer machine.

struct FGameParallelDoneQuery;
struct FGameParallelEventHandler;

// Whether the parallel state counts as done, from its regions.
typedef UBOOL (*FGameParallelDoneQueryFunc)(void* _UserPointer, FGameStateMachine* _Regions, INT _NumRegions,
                                            const FGameParallelDoneQuery& _Record);
// Handles an event for the regions; non-zero when consumed.
typedef INT (*FGameParallelEventFunc)(void* _UserPointer, const FGameStateEvent& _Event, FGameStateMachine* _Regions,
                                      INT _NumRegions, const FGameParallelEventHandler& _Record);

struct FGameParallelDoneQuery {
  FGameParallelDoneQueryFunc Function = nullptr;
  void* UserPointer = nullptr;
};

struct FGameParallelEventHandler {
  FGameParallelEventFunc Function = nullptr;
  void* UserPointer = nullptr;
};

// How one region machine starts.
struct FGameStateRegionDesc {
  FGameStateMachineDesc Machine;
  void* UserPointer = nullptr;
  INT PageSize = 1024;
};

// What a parallel state is built from; its factory's context word points to one (which must
// outlive the state: owners keep it static or beside the machine).
struct FGameParallelStateDesc {
  FGameStateRegionDesc Regions[2];
  FGameParallelDoneQuery DoneQuery;
  FGameParallelEventHandler EventHandler;
};

// The shared behaviour; the two final classes below differ only in IsDone.
class FGameParallelState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  static constexpr INT NumRegions = 2;

  FGameParallelState(FGameStateMachine& _Machine, QWORD _Context);
  // Releases the regions without OnExit when they are still running.
  ~FGameParallelState() override;

  void OnEnter() override { EnterRegions(); }
  void OnExit() override { ExitRegions(TRUE); }
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  // The regions settle before the outer walk goes on; each region change counts as one
  // transition of the outer machine.
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override { CheckRegionTransitions(_Out, _DeltaTime); }
  void PostUpdate(FLOAT _DeltaTime) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;

  FGameStateMachine& GetRegion(INT _Index) { return mRegions[_Index]; }
  const FGameStateMachine& GetRegion(INT _Index) const { return mRegions[_Index]; }

protected:
  // Starts both regions and links them at the head of the outer machine's child list, region 1
  // first.
  void EnterRegions();
  // Unless released already: unlinks each region and stops it (with its states' OnExit when asked).
  void ExitRegions(UBOOL _bCallExit);
  void CheckRegionTransitions(FGameStateTransition& _Out, FLOAT _DeltaTime);

  INT mRegionsUpdatedThisFrame = 0;
  INT mRegionsReleased = 0;
  const FGameParallelStateDesc* mDesc;
  FGameStateMachine mRegions[NumRegions];
};

// Done when the root states of both regions are (region 1 asked first); the complex player
// interactions and the giver conversations run on it.
class FDualMachineState final : public FGameParallelState {
public:
  using FGameParallelState::FGameParallelState;
  UBOOL IsDone() const override;
};

// Done as the descriptor's done query answers; done when it has none (the focus mode's root).
class FParallelRegionState final : public FGameParallelState {
public:
  using FGameParallelState::FGameParallelState;
  UBOOL IsDone() const override;
};

// The state a parallel state keeps above itself; a new one replaces it whenever a region moved.
class FGameRegionMarkerState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGameState::FGameState;
};
