// The base of the behaviours written as small state machines: the behaviour owns a UGloamFSM,
// answers its enter, update and exit calls, and shares one state with every such behaviour, the
// wait state, which stops the running sub-behaviour and holds the machine until the manager has
// ended it. A state asked for with deferral while a sub-behaviour runs goes through the wait state.
#pragma once

#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamFSM.h"

#include <initializer_list>

class AGloamAIController;

class UGloamAIBehaviorFSM : public UGloamAIBehavior, public IGloamFSMInterface, public IGloamAIBehaviorListener {
  DECLARE_ABSTRACT_CLASS(UGloamAIBehaviorFSM, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // The state a machine starts in, and the wait state every FSM behaviour shares.
  static constexpr INT InitialState = 0;
  static constexpr INT WaitForSubBehavior = -2;

  // The state to enter once the running sub-behaviour has ended.
  INT mPendingState = 0;
  // Its listener is the behaviour itself; made by Init when empty.
  UGloamFSM* mStateMachine = nullptr;

  // -- The behaviour base --
  void Init(AGloamAIController* _Controller) override;
  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;

  // Around each machine update; nothing here.
  virtual void PreUpdateFSM(FLOAT /*_DeltaTime*/) {}
  virtual void PostUpdateFSM(FLOAT /*_DeltaTime*/) {}

  // -- IGloamFSMInterface: handles the wait state; subclasses pass every state they do not handle.
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // -- IGloamAIBehaviorListener: while it runs, every behaviour of the NPC that ends.
  void OnBehaviorStarted(UGloamAIBehavior* /*_Behavior*/) override {}
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // The only way the behaviours change state. With _bDefer and a running sub-behaviour the
  // machine goes through the wait state first; a request for the current state is ignored.
  void ChangeState(INT _State, UBOOL _bDefer);
  // The machine's current state; 0 without a machine.
  INT GetState() const { return mStateMachine ? mStateMachine->mCurrentState : InitialState; }

protected:
  // A sub-behaviour is linked and has not been ended by the manager yet.
  UBOOL HasRunningSubBehavior() const { return mSubBehavior != nullptr; }
  // Completes the sub-behaviour (result 0) unless it has finished or was never started.
  void StopSubBehavior();
  // Asks for _State unless the machine is in it already (how the behaviours restart at 0).
  void ChangeStateUnlessIn(INT _State);
  // Completes (result 0) each held sub-behaviour in order and lets go of those that succeeded; then
  // completes this behaviour when the deciding one succeeded (when it was held), else when the last
  // held one did (or none was held), and otherwise only marks it ended.
  void CompleteWithSubBehaviors(INT _Result, std::initializer_list<UGloamAIBehavior**> _Slots,
                                UGloamAIBehavior** _Decider) {
    CompleteWithSubBehaviors(_Result, _Slots.begin(), (INT)_Slots.size(), _Decider);
  }
  void CompleteWithSubBehaviors(INT _Result, UGloamAIBehavior** const* _Slots, INT _Count, UGloamAIBehavior** _Decider);
  // A behaviour of the class from the NPC's pool (or made the ordinary way without one).
  UGloamAIBehavior* MakePooledBehavior(UClass* _Class) const;
  // Initialises _Child with the controller and starts it as this behaviour's sub-behaviour; FALSE
  // (and nothing started) without a child, a manager, or when this is not the chain's leaf.
  UBOOL StartSubBehavior(UGloamAIBehavior* _Child);
  // The controller's behaviour manager, or none.
  UGloamAIBehaviorManager* GetBehaviorManager() const;
  void RegisterAsBehaviorListener();
  void UnregisterAsBehaviorListener();
};
