// Level-script events placed on a smart object: the callback base names the interaction group it
// listens to; a property receiver fires when a value of the smart object changes.
#pragma once

#include "UnSequence.h"

struct FGSOPropertyChange;

class UGloamSeqEvt_SmartObjectCallback : public USequenceEvent {
  DECLARE_ABSTRACT_CLASS(UGloamSeqEvt_SmartObjectCallback, USequenceEvent, 0, GloamGame)

public:
  FName mGroupName;
};

// What a smart object's action nodes tell its level script (the tree instance's NotifyEvent).
class UGloamSeqEvt_SOEventReceiver : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiver, UGloamSeqEvt_SmartObjectCallback, 0, GloamGame)
};

class UGloamSeqEvt_SOEventReceiverObjectPickUp : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverObjectPickUp, UGloamSeqEvt_SmartObjectCallback, 0, GloamGame)

public:
  // What the loot picked up was worth, set before it fires.
  INT mPickUpValue = 0;
};

// Output 0 when the light is lit, 1 when it went out.
class UGloamSeqEvt_SOEventReceiverLightState : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverLightState, UGloamSeqEvt_SmartObjectCallback, 0, GloamGame)
};

// Output 0 when the switch is on, 1 when off.
class UGloamSeqEvt_SOEventReceiverSwitchState : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverSwitchState, UGloamSeqEvt_SmartObjectCallback, 0, GloamGame)
};

// Output 0 when the peeking starts, 1 when it ends.
class UGloamSeqEvt_SOEventReceiverVoyeur : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverVoyeur, UGloamSeqEvt_SmartObjectCallback, 0, GloamGame)
};

class UGloamSeqEvt_SOPropertyEventReceiver : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_ABSTRACT_CLASS(UGloamSeqEvt_SOPropertyEventReceiver, UGloamSeqEvt_SmartObjectCallback, 0, GloamGame)

public:
  // The smart-object property listened to.
  FName mPropertyName;

  // The change concerns it: the value of its name, in its group's list, or found through the
  // smart object's own look-up in its group. Fires with the smart object and the change's owner.
  UBOOL MatchPropertyEvent(const FGSOPropertyChange& _Change);
  // Binds each unbound variable link to the property of this class named after its first
  // variable's class: Prefix_Kind to KindData. A link that finds none is tried again next time.
  void BindVariableLinks();
  // The data system's offer of a change.
  virtual void OfferPropertyChange(const FGSOPropertyChange& _Change) { MatchPropertyEvent(_Change); }
};
