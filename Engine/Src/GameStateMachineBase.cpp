/*
 * Runs states nested as a stack, with the root at the bottom and the innermost child on top. A
 * tick walks up from the root, updating states and asking each for a transition; a request pops
 * states, builds a new one through its factory and restarts the walk until no state asks. A
 * parallel state sits on such a stack and drives further machines as its regions, linked to the
 * outer machine as children. States live in the machine's stack memory, so they are destroyed by
 * hand, top first. A registry of named machines serves debugging.
 */
#include "GameStateMachineBase.h"

#include "UnOutputDevice.h"

#include <atomic>
#include <climits>
#include <utility>
#include <vector>

// The first id is 1, and the atomic counter gives concurrent callers different ids. Ids depend on
// the order of calls, so they must not be stored across runs.
INT AllocateStateTypeId() {
  static std::atomic<INT> Counter{0};
  return ++Counter;
}

FGameState* FGameState::GetChild() const { return mMachine->GetStateAbove(this); }

FGameState* FGameState::GetParent() const { return mMachine->GetStateBelow(this); }

// ----------------------------------------------------------------------------------------------
// The machine.

FGameStateMachine::~FGameStateMachine() {
  // States are destroyed without OnExit here; call Stop with TRUE first if they must be told. The
  // stack has to be emptied in any case, because its own destructor checks that no blocks remain.
  if (IsStarted()) {
    while (mStack.Num() > 0) PopTop(FALSE);
    mDesc = FGameStateMachineDesc();
  }
}

void FGameStateMachine::PopTop(UBOOL _bCallExit) {
  // Needs at least one state. OnExit runs while the state is still whole and on the stack, so it
  // can reach its parent; then comes the destructor, and only then is the block given back.
  FGameState* State = GetTopState();
  if (_bCallExit) State->OnExit();
  State->~FGameState();
  mStack.Pop(State);
}

void FGameStateMachine::EnterInitialState() {
  // The kind bits are stripped so the state sees only its own context, which a parallel state
  // casts back to a pointer. Widening the mask to QWORD before inverting it keeps the upper half
  // of the context intact.
  FGameState* State = mDesc.Factory(*this, mDesc.Context & ~(QWORD)GAMESTATE_KindMask, mStack);
  checkf(State, "A state factory made no state");
  State->OnEnter();
}

void FGameStateMachine::Start(const FGameStateMachineDesc& _Desc, void* _UserPointer, INT _PageSize) {
  if (IsStarted()) {
    PopStates(0, TRUE);
    mDesc = FGameStateMachineDesc();
  }
  mStack.SetMinimumPageSize(_PageSize);
  // Both members are set before the initial state is made, since its factory and OnEnter receive
  // or can reach this machine.
  mDesc = _Desc;
  mUserPointer = _UserPointer;
  if (mDesc.Factory) EnterInitialState();
}

void FGameStateMachine::Stop(UBOOL _bCallExit) {
  if (!IsStarted()) return;
  PopStates(0, _bCallExit);
  mDesc = FGameStateMachineDesc();
}

// Unlike Stop, this keeps mDesc, which is what allows the initial state to be built again.
void FGameStateMachine::Restart(UBOOL _bReEnter, UBOOL _bCallExit) {
  PopStates(0, _bCallExit);
  if (_bReEnter && IsStarted()) EnterInitialState();
}

// _Depth is the number of states to keep: a depth of 1 on a stack of three pops the two innermost,
// top first. A negative depth empties the stack.
void FGameStateMachine::PopStates(INT _Depth, UBOOL _bCallExit) {
  while (mStack.Num() > _Depth && mStack.Num() > 0) PopTop(_bCallExit);
}

// Returns TRUE if a transition ran, and also when the limit is reached or a factory fails. Example
// with states A, B, C: A and B are updated, then B asks to be replaced by D. B and C are popped
// and D is pushed at index 1. On the next walk A is asked again but not updated, while D, at the
// threshold, gets its first update. This holds for new states even when _bUpdate is FALSE.
UBOOL FGameStateMachine::RunTransitions(FLOAT _DeltaTime, UBOOL _bUpdate) {
  // States at or above the threshold are still to be updated in this call.
  INT Threshold = _bUpdate ? 0 : INT_MAX;
  INT Done = 0;
  for (;;) {
    FGameStateTransition Transition;
    INT Index = 0;
    FGameState* Requester = nullptr;
    for (FGameState* State = GetRootState(); State; State = GetStateAbove(State), ++Index) {
      if (Index >= Threshold) {
        State->Update(_DeltaTime);
        Threshold = Index + 1;
      }
      // Cleared before each question, so a state that leaves it alone requests nothing.
      Transition = FGameStateTransition();
      State->CheckTransition(Transition, _DeltaTime);
      // The outermost request wins; the walk starts over after it.
      if (Transition.Factory) {
        Requester = State;
        break;
      }
    }
    if (!Requester) return Done > 0;

    // Replacing drops the requester too, while opening a child drops only what was above it. For a
    // request from index 1 in a stack of four, a replace keeps one state and a child keeps two.
    const INT Keep = Transition.IsReplace() ? Index : Index + 1;
    Threshold = Keep;
    // Stops states that keep requesting transitions from looping forever. The return comes before
    // the pop, so the current states stay and the request has to be made again in a later run.
    if (Done >= MaxTransitionsPerRun) return TRUE;
    // This may destroy the requester, so from here on only the local copy of the transition is
    // used.
    PopStates(Keep, TRUE);
    FGameState* New = Transition.Factory(*this, Transition.Context & ~(QWORD)GAMESTATE_KindMask, mStack);
    if (!New) {
      // The arena could not make the state: the machine goes on with the states it kept.
      debugf(NAME_Warning, TEXT("State machine %u: a state factory made no state; the transition is dropped"),
             (unsigned)mDesc.Tag);
      return TRUE;
    }
    New->OnEnter();
    ++Done;
  }
}

UBOOL FGameStateMachine::Tick(FLOAT _DeltaTime) {
  // A state that ticks its own machine from a callback gets FALSE and no work is done. Regions of
  // a parallel state do not pass through this guard, as they are run through RunTransitions
  // directly.
  if (mBusy) return FALSE;
  mBusy = 1;
  const UBOOL bTransitioned = RunTransitions(_DeltaTime, TRUE);
  // Runs after the transitions have settled, so states popped during this tick get no PostUpdate
  // and newly made ones do.
  PostUpdateStates(_DeltaTime);
  mBusy = 0;
  return bTransitioned;
}

void FGameStateMachine::PostUpdateStates(FLOAT _DeltaTime) {
  for (FGameState* State = GetRootState(); State; State = GetStateAbove(State)) State->PostUpdate(_DeltaTime);
}

UBOOL FGameStateMachine::IsDone() const {
  const FGameState* Root = GetRootState();
  checkf(Root, "IsDone asked of a state machine without states");
  return Root->IsDone();
}

UBOOL FGameStateMachine::IsInState(INT _StateTypeId) const {
  for (const FGameState* State = GetRootState(); State; State = GetStateAbove(State)) {
    if (State->GetStateTypeId() == _StateTypeId) return TRUE;
  }
  // Child machines are the regions of parallel states; the recursion finds states nested in them
  // at whatever depth.
  for (const FGameStateMachine* Child = mFirstChild; Child; Child = Child->mNextSibling) {
    if (Child->IsInState(_StateTypeId)) return TRUE;
  }
  return FALSE;
}

// Below means nested deeper, which is higher on the stack. _State itself is not tested, and child
// machines are not searched.
UBOOL FGameStateMachine::IsStateActiveBelow(const FGameState* _State, INT _StateTypeId) const {
  if (!_State) return FALSE;
  for (const FGameState* State = GetStateAbove(_State); State; State = GetStateAbove(State)) {
    if (State->GetStateTypeId() == _StateTypeId) return TRUE;
  }
  return FALSE;
}

// Visits only this machine's own stack; states inside regions are reached because the parallel
// state passes the call on to them.
void FGameStateMachine::BroadcastToStates(TArray<FString>& _Lines) const {
  for (const FGameState* State = GetRootState(); State; State = GetStateAbove(State)) State->AppendDebugLines(_Lines);
}

void FGameStateMachine::BroadcastToStates(TArray<UObject*>& _Objects) const {
  for (const FGameState* State = GetRootState(); State; State = GetStateAbove(State)) {
    State->AddReferencedObjects(_Objects);
  }
}

// The first nonzero result ends the walk and is returned; 0 means that no state handled the event.
INT FGameStateMachine::DispatchEvent(const FGameStateEvent& _Event) {
  const UBOOL bInnermostFirst = (_Event.mFlags & FGameStateEvent::FLAG_InnermostFirst) != 0;
  for (FGameState* State = bInnermostFirst ? GetTopState() : GetRootState(); State;
       State = bInnermostFirst ? GetStateBelow(State) : GetStateAbove(State)) {
    if (const INT Result = State->HandleEvent(_Event)) return Result;
  }
  return 0;
}

// Links through the child's own sibling pointers, without allocating or taking ownership. The
// child must not be linked at this point, since its old links are overwritten.
void FGameStateMachine::LinkChildMachine(FGameStateMachine& _Child) {
  _Child.mPrevSibling = nullptr;
  _Child.mNextSibling = mFirstChild;
  if (mFirstChild) mFirstChild->mPrevSibling = &_Child;
  mFirstChild = &_Child;
}

void FGameStateMachine::UnlinkChildMachine(FGameStateMachine& _Child) {
  if (_Child.mPrevSibling) {
    _Child.mPrevSibling->mNextSibling = _Child.mNextSibling;
  } else if (mFirstChild == &_Child) {
    // No previous sibling means either the head of the list or not linked at all; comparing with
    // mFirstChild tells them apart.
    mFirstChild = _Child.mNextSibling;
  } else {
    return;  // not linked here
  }
  if (_Child.mNextSibling) _Child.mNextSibling->mPrevSibling = _Child.mPrevSibling;
  // Clearing the links makes a second unlink of the same child fall through to the early return.
  _Child.mPrevSibling = nullptr;
  _Child.mNextSibling = nullptr;
}

// Index 0 is the root. A negative index or one past the top gives nullptr.
FGameState* FGameStateMachine::GetState(INT _Index) const {
  FGameState* State = _Index >= 0 ? GetRootState() : nullptr;
  for (INT Index = 0; State && Index < _Index; ++Index) State = GetStateAbove(State);
  return State;
}

// ----------------------------------------------------------------------------------------------
// The parallel state.

FGameParallelState::FGameParallelState(FGameStateMachine& _Machine, QWORD _Context)
    : FGameState(_Machine), mDesc(reinterpret_cast<const FGameParallelStateDesc*>((UPTRINT)_Context)) {
  // The context carries the descriptor's address and the descriptor is not copied, so it must
  // outlive the state. Its address must also have the kind bits clear, because they are masked off
  // on the way here.
  checkf(mDesc, "A parallel state needs its descriptor");
}

FGameParallelState::~FGameParallelState() { ExitRegions(FALSE); }

void FGameParallelState::ExitRegions(UBOOL _bCallExit) {
  // Makes a repeated call harmless: when the regions were already exited with OnExit, the
  // destructor's call does nothing.
  if (mRegionsReleased) return;
  for (FGameStateMachine& Region : mRegions) {
    mMachine->UnlinkChildMachine(Region);
    Region.Stop(_bCallExit);
  }
  mRegionsReleased = 1;
}

void FGameParallelState::EnterRegions() {
  // Cleared so that the first transition check after entry also updates the regions.
  mRegionsUpdatedThisFrame = 0;
  mRegionsReleased = 0;
  // All regions are started before any is linked, so an IsInState asked of the outer machine does
  // not find their states until every region has entered.
  for (INT Index = 0; Index < NumRegions; ++Index) {
    const FGameStateRegionDesc& Region = mDesc->Regions[Index];
    mRegions[Index].Start(Region.Machine, Region.UserPointer, Region.PageSize);
  }
  // Each link goes to the head: region 2 first leaves region 1 in front.
  for (INT Index = NumRegions - 1; Index >= 0; --Index) mMachine->LinkChildMachine(mRegions[Index]);
}

INT FGameParallelState::HandleEvent(const FGameStateEvent& _Event) {
  // A handler in the descriptor takes over completely: the regions get the event only if it
  // forwards it. Without one, region 0 is asked first.
  if (mDesc->EventHandler.Function) {
    return mDesc->EventHandler.Function(mDesc->EventHandler.UserPointer, _Event, mRegions, NumRegions,
                                        mDesc->EventHandler);
  }
  for (FGameStateMachine& Region : mRegions) {
    if (const INT Result = Region.DispatchEvent(_Event)) return Result;
  }
  return 0;
}

// The outer walk calls this ahead of the transition check, once per updating run. The check then
// updates the regions and sets the flag, so repeated walks in the same run only evaluate their
// transitions.
void FGameParallelState::Update(FLOAT) { mRegionsUpdatedThisFrame = 0; }

void FGameParallelState::CheckRegionTransitions(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  _Out = FGameStateTransition();
  // First evaluation after entry: put the marker above, so that later region changes have a
  // state of the outer machine to replace.
  if (!GetChild()) {
    // The regions have not run yet and the flag is still clear, so the next walk, which finds the
    // marker in place, gives them their update.
    _Out = FGameStateTransition::OpenChild(&ConstructGameState<FGameRegionMarkerState>);
    return;
  }
  UBOOL bTransitioned = FALSE;
  for (FGameStateMachine& Region : mRegions) {
    // Every region runs, even after an earlier one has changed state.
    if (Region.RunTransitions(_DeltaTime, !mRegionsUpdatedThisFrame)) bTransitioned = TRUE;
  }
  mRegionsUpdatedThisFrame = 1;
  // A new marker makes the outer machine walk again, reaching this state once more without
  // updating the regions, until they settle.
  if (bTransitioned) _Out = FGameStateTransition::OpenChild(&ConstructGameState<FGameRegionMarkerState>);
}

void FGameParallelState::PostUpdate(FLOAT _DeltaTime) {
  // RunTransitions does not post-update, and regions are not ticked on their own, so their states
  // get PostUpdate from here.
  for (FGameStateMachine& Region : mRegions) Region.PostUpdateStates(_DeltaTime);
}

void FGameParallelState::AppendDebugLines(TArray<FString>& _Lines) const {
  for (const FGameStateMachine& Region : mRegions) Region.BroadcastToStates(_Lines);
}

void FGameParallelState::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  for (const FGameStateMachine& Region : mRegions) Region.BroadcastToStates(_Objects);
}

UBOOL FDualMachineState::IsDone() const {
  for (const FGameStateMachine& Region : mRegions) {
    // A region answers through its root state and must therefore have one.
    if (!Region.IsDone()) return FALSE;
  }
  return TRUE;
}

UBOOL FParallelRegionState::IsDone() const {
  const FGameParallelDoneQuery& Query = mDesc->DoneQuery;
  // Without a query the state counts as done from the start.
  if (!Query.Function) return TRUE;
  return Query.Function(Query.UserPointer, const_cast<FGameStateMachine*>(mRegions), NumRegions, Query);
}

// ----------------------------------------------------------------------------------------------
// Debug registration.

namespace {
struct FNamedMachine {
  FString Name;
  FGameStateMachine* Machine;
  FString Category;
};
// A function-local static is built on first use, so machines can be registered during static
// initialization too.
std::vector<FNamedMachine>& GetNamedMachines() {
  static std::vector<FNamedMachine> Machines;
  return Machines;
}
}  // namespace

void RegisterGameStateMachine(const TCHAR* _Name, FGameStateMachine* _Machine, const TCHAR* _Category) {
  if (!_Name || !_Machine) return;
  // A machine has at most one entry, and its first registration wins. Names may repeat, which is
  // why a lookup returns a list. The entries are plain pointers, so a machine must be unregistered
  // before it is destroyed.
  for (const auto& Entry : GetNamedMachines()) {
    if (Entry.Machine == _Machine) return;
  }
  GetNamedMachines().push_back(FNamedMachine{FString(_Name), _Machine, FString(_Category ? _Category : TEXT(""))});
}

void UnregisterGameStateMachine(FGameStateMachine* _Machine) {
  auto& Machines = GetNamedMachines();
  for (size_t Index = 0; Index < Machines.size();) {
    if (Machines[Index].Machine == _Machine) {
      // Erasing moves the next entry into this index, so the index advances only when nothing was
      // removed.
      Machines.erase(Machines.begin() + (std::ptrdiff_t)Index);
    } else {
      ++Index;
    }
  }
}

TArray<FGameStateMachine*> FindGameStateMachines(const TCHAR* _Name) {
  TArray<FGameStateMachine*> Found;
  if (!_Name) return Found;
  for (const auto& Entry : GetNamedMachines()) {
    if (Entry.Name == FString(_Name)) Found.AddItem(Entry.Machine);
  }
  return Found;
}

UBOOL DescribeGameStateMachines(const TCHAR* _Name, TArray<FString>& _OutLines) {
  const TArray<FGameStateMachine*> Machines = FindGameStateMachines(_Name);
  for (const FGameStateMachine* Machine : Machines) {
    FString Category;
    // The lookup returned only machines, so the category is fetched again by pointer. A machine
    // named Door in category World with 3 states prints as "Door [World]: 3 states", followed by
    // its states' lines indented by two spaces.
    for (const auto& Entry : GetNamedMachines()) {
      if (Entry.Machine == Machine) Category = Entry.Category;
    }
    if (Category.IsEmpty()) {
      _OutLines.AddItem(FString::Printf(TEXT("%s: %d states"), _Name, Machine->GetNumStates()));
    } else {
      _OutLines.AddItem(FString::Printf(TEXT("%s [%s]: %d states"), _Name, *Category, Machine->GetNumStates()));
    }
    TArray<FString> Lines;
    Machine->BroadcastToStates(Lines);
    for (const FString& Line : Lines) _OutLines.AddItem(FString(TEXT("  ")) + Line);
  }
  return Machines.Num() > 0;
}
