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

class UGloamSeqEvt_SOPropertyEventReceiver : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_ABSTRACT_CLASS(UGloamSeqEvt_SOPropertyEventReceiver, UGloamSeqEvt_SmartObjectCallback, 0, GloamGame)

public:
  // The smart-object property listened to.
  FName mPropertyName;

  // The change concerns it: the value of its name, in its group's list, or found through the
  // smart object's own look-up in its group. Fires with the smart object and the change's owner.
  UBOOL MatchPropertyEvent(const FGSOPropertyChange& _Change);
  // The data system's offer of a change.
  virtual void OfferPropertyChange(const FGSOPropertyChange& _Change) { MatchPropertyEvent(_Change); }
};
