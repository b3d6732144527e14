// What every movement state of the hero's "3C" machine is: its context, its pending transition,
// the input actions it accepts, and the events the states test. The states live on the machine's
// stack (FGameStateMachine) and are known by type ids; a state never destroys itself, it asks for
// its replacement. Game thread only.
#pragma once

#include "GameStateMachineBase.h"
#include "UnArray.h"
#include "UnName.h"

class UObject;

// The movement code's names for the machine's transition record and state factory.
typedef FGameStateTransition FGloam3CStateTransition;
typedef FGameStateFactory FGloam3CStateFactory;

// -- Events the movement states test ----------------------------------------------------------

// Asks the active states which input actions they accept; each appends its names.
class FGloam3CInputFilterRequest : public TGameStateEvent<FGloam3CInputFilterRequest> {
public:
  explicit FGloam3CInputFilterRequest(TArray<FName>& _Names) : mNames(&_Names) {}
  TArray<FName>* mNames;
};
// Puts the names into the request, after those already there (duplicates kept).
void AppendInputFilterNames(const FGloam3CInputFilterRequest& _Request, const TArray<FName>& _Names);

// An input action the player triggered ("VN_Detach", ...).
class FGloam3CInputActionEvent : public TGameStateEvent<FGloam3CInputActionEvent> {
public:
  explicit FGloam3CInputActionEvent(FName _Action) : mAction(_Action) {}
  FName mAction;
};

// An animation's end notify fired on the hero: its event name is what the states wait for
// ("VNDetachAnimEnd", ...).
class FGloam3CAnimNotifyEvent : public TGameStateEvent<FGloam3CAnimNotifyEvent> {
public:
  FGloam3CAnimNotifyEvent(const UObject* _Notify, FName _EventName) : mNotify(_Notify), mEventName(_EventName) {}
  const UObject* mNotify;
  FName mEventName;
};

// -- The movement state -----------------------------------------------------------------------

class FGloam3CState : public FGameState {
public:
  // The context word the factory got (mode bits cleared) is the state's context.
  FGloam3CState(FGameStateMachine& _Machine, QWORD _Context)
      : FGameState(_Machine), Context(reinterpret_cast<void*>(_Context)) {}

  // A movement state is never finished unless it says so.
  UBOOL IsDone() const override { return FALSE; }
  // Empties the accepted inputs and makes room for 20; derived states add theirs after it.
  void OnEnter() override;
  // An input-action event goes to OnInputAction first (its non-zero answer is returned); the
  // input-filter request gets the accepted inputs. 0 otherwise, so every active state answers.
  INT HandleEvent(const FGameStateEvent& _Event) override;
  // The pending transition, when one is set.
  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override { GetPendingTransition(_Out); }

  // For the states that take input actions; non-zero consumes the action.
  virtual INT OnInputAction(const FGloam3CInputActionEvent& /*_Event*/) { return 0; }

  // The pending transition as a replacement, on the pending context or else the state's own;
  // no transition without a pending factory. The pending fields stay (the state is replaced).
  void GetPendingTransition(FGameStateTransition& _Out) const;
  // Decides the replacement now; the machine takes it at its next pass. Contexts are at least
  // 4-aligned (the transition keeps its mode in the two low bits).
  void SetPendingTransition(FGameStateFactory _Factory, INT _TypeId, void* _Context = nullptr);
  void AcceptInput(FName _Action) { AcceptedInputs.AddItem(_Action); }

  template <class T> T* GetContext() const { return static_cast<T*>(Context); }

  // What the state works on, given by its factory.
  void* Context;
  FGameStateFactory PendingFactory = nullptr;
  // Null: the state's own context.
  void* PendingContext = nullptr;
  INT PendingTypeId = 0;
  TArray<FName> AcceptedInputs;

protected:
  // The two other finished rules of the movement states: finished when a child exists and is
  // finished (0 without one), and finished like the child (1 without one).
  UBOOL IsChildFinished() const;
  UBOOL HsmCheckActiveChild() const;
};

// A parent state: it decides on one child at a time from its context, builds a child once per
// change of that choice (ActiveChildTypeId), and waits for the child to finish before it asks for
// what follows.
class FGloam3CParentState : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;

  // The pending transition; else, with a child, what follows it once it is finished; else the
  // chosen child, pushed unless its kind is the last one pushed.
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  // The type id of the child pushed last (0: none yet).
  INT ActiveChildTypeId = 0;

protected:
  // The child to push now: its factory, its kind's type id and its context (null: the state's
  // own). FALSE: none.
  virtual UBOOL ChooseChild(FGameStateFactory& /*_OutFactory*/, INT& /*_OutTypeId*/, void*& /*_OutContext*/) {
    return FALSE;
  }
  // What replaces the state once its child is finished; no transition by default.
  virtual void GetTransitionAfterChild(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) { _Out = FGameStateTransition(); }
};
