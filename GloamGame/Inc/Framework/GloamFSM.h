// A small flat state machine for objects that need a plain list of integer states (security
// cameras, critters, light-weight NPCs, the state-machine behaviours): the owner implements
// IGloamFSMInterface and is called to enter, update and exit its states. It is not the
// hierarchical game state machine.
#pragma once

#include "UnInterface.h"
#include "UnScript.h"

// What the owner's state callback is asked to do.
enum EGloamFSMCall : BYTE {
  GloamFSMCall_Enter = 0,
  GloamFSMCall_Update = 1,
  GloamFSMCall_Exit = 2,
};

class UGloamFSMInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamFSMInterface, UInterface, GloamGame, IGloamFSMInterface)
};

class IGloamFSMInterface {
  DECLARE_NATIVE_INTERFACE(IGloamFSMInterface, UGloamFSMInterface)

public:
  // The object that implements it.
  virtual UObject* GetFSMObject() { return dynamic_cast<UObject*>(this); }
  // Enter, update or exit _State (_Kind is an EGloamFSMCall); answers whether the owner handled
  // it. What an update answers is what UGloamFSM::Update answers when the machine is cut off at
  // its limits.
  virtual UBOOL UpdateFSM(BYTE /*_Kind*/, INT /*_State*/, FLOAT /*_DeltaTime*/)
      PURE_VIRTUAL_SEVERITY(UGloamFSMInterface::UpdateFSM, PVS_Error, return FALSE;)
};

class UGloamFSM : public UObject {
  DECLARE_CLASS(UGloamFSM, UObject, CLASS_Config, GloamGame)

public:
  // Passes of one Update, and state changes within one pass: a chain of requests longer than
  // that goes on at the next Update.
  static constexpr INT MaxPasses = 20;
  static constexpr INT MaxChangesPerPass = 19;

  INT mCurrentState = 0;
  // A change is pending while it differs from the current state.
  INT mNextState = 0;
  // Exit and enter the current state again at the next update, even when the next state is it.
  BITFIELD mbReenterState : 1 = 0;
  // Set while Update runs; clearing it from an exit call keeps the machine in its state.
  BITFIELD mbUpdating : 1 = 0;
  TScriptInterface<IGloamFSMInterface> mOwner;
  // Told the new state after every change.
  SCRIPT_DELEGATE(void, OnStateChanged, (INT _NewState))

  // Runs pending changes (exit the old state, enter the new one) and updates the current state,
  // serving the changes the owner asks for meanwhile. Answers the state it settled in, or the
  // last update's answer when it stopped at the limits with a re-entry pending. Without an owner
  // nothing runs and it answers the current state.
  SCRIPT_NATIVE(INT, Update, (FLOAT _DeltaTime))

  // Asks for _State at the next update (forced: exit and enter it even when it is the current
  // one); nothing else happens until then.
  void SetNextState(INT _State, UBOOL _bForce) {
    mNextState = _State;
    if (_bForce) mbReenterState = 1;
  }
  UBOOL IsTransitionPending() const { return mbReenterState || mNextState != mCurrentState; }

private:
  UBOOL CallOwner(BYTE _Call, FLOAT _DeltaTime);
  void NotifyStateChanged();
};
