// Level scripting: the events of a sphere trigger. "From" fires on an entry behind the trigger
// (output 0) and on the completion of that pass (output 1); "To" on an entry in front and its
// completion. Both hear the triggers through the game's named subscriber
// "GloamSeqEvt_SphereTriggerSubscriber" while their level's script plays.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnSequence.h"

class AGloamSphereTrigger;

class UGloamSeqEvt_SphereTriggerBase : public USequenceEvent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamSeqEvt_SphereTriggerBase, USequenceEvent, CLASS_Abstract, GloamGame)

public:
  // The trigger whose messages the event takes.
  AGloamSphereTrigger* mSphereTrigger = nullptr;

  UGloamSeqEvt_SphereTriggerBase();

  void Initialize() override;
  void CleanUp() override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

protected:
  // The output a channel fires; INDEX_NONE for a channel the event does not take.
  virtual INT GetOutputFor(INT _Channel) const = 0;
};

class UGloamSeqEvt_SphereTriggerFrom : public UGloamSeqEvt_SphereTriggerBase {
  DECLARE_CLASS(UGloamSeqEvt_SphereTriggerFrom, UGloamSeqEvt_SphereTriggerBase, 0, GloamGame)

protected:
  INT GetOutputFor(INT _Channel) const override;
};

class UGloamSeqEvt_SphereTriggerTo : public UGloamSeqEvt_SphereTriggerBase {
  DECLARE_CLASS(UGloamSeqEvt_SphereTriggerTo, UGloamSeqEvt_SphereTriggerBase, 0, GloamGame)

protected:
  INT GetOutputFor(INT _Channel) const override;
};
