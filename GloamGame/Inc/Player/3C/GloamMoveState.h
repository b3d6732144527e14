// What every movement state of the hero's "3C" machine is: its context, its pending transition,
// the input actions it accepts, and the events the states test. The states live on the machine's
// stack (FGameStateMachine) and are known by type ids; a state never destroys itself, it asks for
// its replacement. Game thread only.
#pragma once

#include "GameStateMachineBase.h"
#include "UnArray.h"
#include "UnMath.h"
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
// Puts the names into the request, after those already there, each name once.
void AppendInputFilterNames(const FGloam3CInputFilterRequest& _Request, const TArray<FName>& _Names);

// An input action the player triggered ("VN_Detach", ...).
class FGloam3CInputActionEvent : public TGameStateEvent<FGloam3CInputActionEvent> {
public:
  explicit FGloam3CInputActionEvent(FName _Action) : mAction(_Action) {}
  FName mAction;
};
typedef FGloam3CInputActionEvent FGloamInputActionEvent;

// The pawn's movement step: its velocity and this step's velocity change, which a handler may
// rewrite, and the time step.
class FGloamMovementEvent : public TGameStateEvent<FGloamMovementEvent> {
public:
  FGloamMovementEvent(const FVector& _Velocity, FVector* _Delta, FLOAT _DeltaTime)
      : mVelocity(_Velocity), mDelta(_Delta), mDeltaTime(_DeltaTime) {}
  FVector mVelocity;
  FVector* mDelta;
  FLOAT mDeltaTime;
};

// An animation's end notify fired on the hero: its event name is what the states wait for
// ("VNDetachAnimEnd", ...).
class FGloam3CAnimNotifyEvent : public TGameStateEvent<FGloam3CAnimNotifyEvent> {
public:
  FGloam3CAnimNotifyEvent(const UObject* _Notify, FName _EventName) : mNotify(_Notify), mEventName(_EventName) {}
  const UObject* mNotify;
  FName mEventName;
};

// A move state's id and its name in debug listings.
#define DECLARE_3C_STATE(TState)  \
  DECLARE_GAME_STATE_TYPE_ID()    \
  const TCHAR* GetDebugName() const override { return TEXT(#TState); }

// -- The movement state -----------------------------------------------------------------------

class FGloam3CState : public FGameState {
public:
  // The context word the factory got (mode bits cleared) is the state's context.
  FGloam3CState(FGameStateMachine& _Machine, QWORD _Context)
      : FGameState(_Machine), Context(reinterpret_cast<void*>(_Context)) {}
  // Gives its accepted-input array to the states that enter later.
  ~FGloam3CState() override;

  // A movement state is never finished unless it says so.
  UBOOL IsDone() const override { return FALSE; }
  // Empties the accepted inputs and makes room for 20; derived states add theirs after it.
  void OnEnter() override;
  // An input-action event goes to OnInputAction first (its non-zero answer is returned); the
  // input-filter request gets the accepted inputs. 0 otherwise, so every active state answers.
  INT HandleEvent(const FGameStateEvent& _Event) override;
  // The pending transition, when one is set.
  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override { GetPendingTransition(_Out); }

  // Its class name, for the machine's debug listing.
  void AppendDebugLines(TArray<FString>& _Lines) const override;
  virtual const TCHAR* GetDebugName() const { return nullptr; }

  // For the states that take input actions; non-zero consumes the action.
  virtual INT OnInputAction(const FGloam3CInputActionEvent& /*_Event*/) { return 0; }

  // The pending transition as a replacement, on the pending context or else the state's own;
  // no transition without a pending factory. The pending fields stay (the state is replaced).
  void GetPendingTransition(FGameStateTransition& _Out) const;
  // Decides the replacement now; the machine takes it at its next pass. Contexts are at least
  // 4-aligned (the transition keeps its mode in the two low bits).
  void SetPendingTransition(FGameStateFactory _Factory, INT _TypeId, void* _Context = nullptr);
  void AcceptInput(FName _Action) { AcceptedInputs.AddItem(_Action); }
  void AcceptInputs(const TArray<FName>& _Actions) { AcceptedInputs.Append(_Actions); }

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

// A state that runs a machine of its own (the default state, the dash): its nested machine is
// linked under the owner so that IsInState finds the nested states, its transition pass runs
// inside the owner's, and it is finished when the nested root is.
class FGameCompositeState : public FGloam3CState {
public:
  FGameCompositeState(FGameStateMachine& _Machine, QWORD _Context) : FGloam3CState(_Machine, _Context) {}
  // The nested machine is let go without exit calls when the state was not exited.
  ~FGameCompositeState() override;

  UBOOL IsDone() const override;
  void OnEnter() override;
  void OnExit() override;
  // The input-filter request gets the accepted inputs; then the nested machine sees the event.
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  // The nested pass (updating the nested states once a tick), then the pending transition.
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override { mSubMachine.PostUpdateStates(_DeltaTime); }
  void AppendDebugLines(TArray<FString>& _Lines) const override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override { mSubMachine.BroadcastToStates(_Objects); }

  // Starts the nested machine.
  virtual void SetupSubMachine(FGameStateMachine& _SubMachine) = 0;

  FGameStateMachine& GetSubMachine() { return mSubMachine; }
  const FGameStateMachine& GetSubMachine() const { return mSubMachine; }
  // Whether the nested pass of this tick made a transition.
  UBOOL NestedPassTransitioned() const { return mLastNestedResult; }

protected:
  // The input-action step of the routing composites: their router first.
  INT RouteInputAction(const FGameStateEvent& _Event);
  void StopSubMachine(UBOOL _bCallExit);

  INT mLastNestedResult = 0;
  FGameStateMachine mSubMachine;
  INT mNestedRanThisTick = 0;
  INT mStopped = 1;
};

// The pool block a composite's nested machine starts with.
inline constexpr INT GLOAM_SubMachinePoolBlock = 1024;

// The factory of state class T, and a transition to it.
template <class T> inline FGameStateFactory Gloam3CFactory() { return &ConstructGameState<T>; }
