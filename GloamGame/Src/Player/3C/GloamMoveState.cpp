/*
 * Base states for a hierarchical state machine: a plain state, a parent that opens children, and a
 * composite that runs a whole nested machine. A state keeps a list of accepted input names, which
 * events can read or change, and a pending transition that the transition check hands to the
 * machine. The composite offers events to its nested states first and falls back to itself for
 * name lists. Its Update has to run before CheckTransition each tick, since it clears the flag
 * that limits nested updates.
 */
#include "3C/GloamMoveState.h"

#include "3C/Gloam3CMessages.h"

#include <utility>

void AppendInputFilterNames(const FGloam3CInputFilterRequest& _Request, const TArray<FName>& _Names) {
  if (!_Request.mNames) return;
  // Room for the worst case, in which no name is a duplicate, so the loop cannot reallocate.
  _Request.mNames->Reserve(_Request.mNames->Num() + _Names.Num());
  for (const FName& Name : _Names) _Request.mNames->AddUniqueItem(Name);
}

namespace {

// The accepted-input arrays of states that ended, for the states that enter next: states come and
// go every few frames, and each would otherwise allocate its array anew. Game thread only.
// Never destroyed: machines may end their states while statics go at exit.
constexpr INT MaxSpareAcceptedInputs = 16;
TArray<TArray<FName>>& SpareAcceptedInputs() {
  static TArray<TArray<FName>>* Spare = new TArray<TArray<FName>>();
  return *Spare;
}

}  // namespace

FGloam3CState::~FGloam3CState() {
  TArray<TArray<FName>>& Spare = SpareAcceptedInputs();
  // An array that never allocated has nothing worth keeping. Once 16 spares are held, further
  // arrays are simply freed.
  if (AcceptedInputs.Max() == 0 || Spare.Num() >= MaxSpareAcceptedInputs) return;
  AcceptedInputs.Reset();
  Spare.AddItem(std::move(AcceptedInputs));
}

void FGloam3CState::OnEnter() {
  TArray<TArray<FName>>& Spare = SpareAcceptedInputs();
  // A spare is taken only if this state's own array is too small. Spares can have any capacity
  // above zero, so the Reserve below is still needed.
  if (AcceptedInputs.Max() < 20 && Spare.Num() > 0) AcceptedInputs = Spare.Pop(FALSE);
  AcceptedInputs.Reset();
  AcceptedInputs.Reserve(20);
}

INT FGloam3CState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event)) {
    if (const INT Result = OnInputAction(*Action)) return Result;
  }
  // Answering the request does not count as handling it: the code goes on instead of returning 1.
  if (const FGloam3CInputFilterRequest* Request = GameStateEventCast<FGloam3CInputFilterRequest>(_Event)) {
    AppendInputFilterNames(*Request, AcceptedInputs);
  }
  // Name-list messages change the innermost state's inputs only.
  if (Apply3CNamesMessage(AcceptedInputs, _Event)) return 1;
  return 0;
}

void FGloam3CState::GetPendingTransition(FGameStateTransition& _Out) const {
  if (!PendingFactory) {
    _Out = FGameStateTransition();
    return;
  }
  // Without a context of its own, the next state inherits the context of this one.
  void* NewContext = PendingContext ? PendingContext : Context;
  _Out = FGameStateTransition::Replace(PendingFactory, reinterpret_cast<QWORD>(NewContext));
}

void FGloam3CState::SetPendingTransition(FGameStateFactory _Factory, INT _TypeId, void* _Context) {
  // The low bits under the mask carry the kind of transition, so a pointer that uses them would be
  // read back wrongly.
  checkf((reinterpret_cast<QWORD>(_Context) & GAMESTATE_KindMask) == 0, "A state's context must be 4-aligned");
  PendingFactory = _Factory;
  PendingTypeId = _TypeId;
  PendingContext = _Context;
}

// Differs from HsmCheckActiveChild only when there is no child: this returns FALSE, the other
// TRUE.
UBOOL FGloam3CState::IsChildFinished() const {
  const FGameState* Child = GetChild();
  return Child && Child->IsDone();
}

UBOOL FGloam3CState::HsmCheckActiveChild() const {
  const FGameState* Child = GetChild();
  return Child ? Child->IsDone() : TRUE;
}

// The state's own pending transition goes first and can replace it even while a child runs. Next,
// an unfinished child blocks everything else, and a finished one decides through
// GetTransitionAfterChild. Only without a child is a new one chosen.
void FGloam3CParentState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  GetPendingTransition(_Out);
  if (_Out.Factory) return;
  if (const FGameState* Child = GetChild()) {
    if (Child->IsDone()) {
      GetTransitionAfterChild(_Out, _DeltaTime);
    } else {
      _Out = FGameStateTransition();
    }
    return;
  }
  FGameStateFactory Factory = nullptr;
  INT TypeId = 0;
  void* ChildContext = nullptr;
  // The type opened last is not opened again, so a ChooseChild that keeps giving the same answer
  // does not reopen its child every tick.
  if (!ChooseChild(Factory, TypeId, ChildContext) || !Factory || TypeId == ActiveChildTypeId) {
    _Out = FGameStateTransition();
    return;
  }
  ActiveChildTypeId = TypeId;
  _Out = FGameStateTransition::OpenChild(Factory, reinterpret_cast<QWORD>(ChildContext ? ChildContext : Context));
}

void FGloam3CState::AppendDebugLines(TArray<FString>& _Lines) const {
  if (const TCHAR* Name = GetDebugName()) _Lines.AddItem(FString(Name));
}

// ----------------------------------------------------------------------------------------------
// The composite state.

FGameCompositeState::~FGameCompositeState() { StopSubMachine(FALSE); }

void FGameCompositeState::StopSubMachine(UBOOL _bCallExit) {
  if (mStopped) return;
  // Set before the nested machine stops, so a second call, such as the destructor's after OnExit,
  // does nothing.
  mStopped = 1;
  mMachine->UnlinkChildMachine(mSubMachine);
  mSubMachine.Stop(_bCallExit);
}

UBOOL FGameCompositeState::IsDone() const {
  const FGameState* Root = mSubMachine.GetRootState();
  // Without a root state the composite counts as unfinished, so it is not closed before its nested
  // machine has started.
  return Root ? Root->IsDone() : FALSE;
}

void FGameCompositeState::OnEnter() {
  FGloam3CState::OnEnter();
  mMachine->LinkChildMachine(mSubMachine);
  mStopped = 0;
  SetupSubMachine(mSubMachine);
  mLastNestedResult = 0;
  mNestedRanThisTick = 0;
}

void FGameCompositeState::OnExit() { StopSubMachine(TRUE); }

// HandleEvent here passes input actions to the nested machine and does not call OnInputAction;
// this is the way to reach this state's own handler.
INT FGameCompositeState::RouteInputAction(const FGameStateEvent& _Event) {
  if (const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event)) {
    return OnInputAction(*Action);
  }
  return 0;
}

INT FGameCompositeState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CInputFilterRequest* Request = GameStateEventCast<FGloam3CInputFilterRequest>(_Event)) {
    AppendInputFilterNames(*Request, AcceptedInputs);
  }
  const INT Result = mSubMachine.IsStarted() ? mSubMachine.DispatchEvent(_Event) : 0;
  // Name-list messages no nested state took change this state's inputs.
  if (!Result && Apply3CNamesMessage(AcceptedInputs, _Event)) return 1;
  return Result;
}

void FGameCompositeState::Update(FLOAT /*_DeltaTime*/) {
  mNestedRanThisTick = 0;
  mLastNestedResult = 0;
}

void FGameCompositeState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  if (mSubMachine.IsStarted()) {
    // The owner's walk may come back here after a transition above: the nested states are
    // updated once a tick.
    // The result is this pass's: a walk that comes back finds the nested states settled.
    mLastNestedResult = mSubMachine.RunTransitions(_DeltaTime, !mNestedRanThisTick) ? 1 : 0;
    mNestedRanThisTick = 1;
  }
  // Read after the nested states ran, so a transition they request on this state is seen in the
  // same pass.
  GetPendingTransition(_Out);
}

void FGameCompositeState::AppendDebugLines(TArray<FString>& _Lines) const {
  FGloam3CState::AppendDebugLines(_Lines);
  TArray<FString> Nested;
  mSubMachine.BroadcastToStates(Nested);
  // Each level adds two spaces, so lines from a composite inside a composite are indented by four.
  for (const FString& Line : Nested) _Lines.AddItem(FString(TEXT("  ")) + Line);
}
