// Level scripting: the challenge counted collected loot (the bus message 0x05010004 with the loot's
// value); the event keeps the value and fires with the hero as instigator.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamChallengeModeManager.h"
#include "UnSequence.h"


class UGloamSeqEvt_ChallengeLootCollected : public USequenceEvent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamSeqEvt_ChallengeLootCollected, USequenceEvent, CLASS_Config, GloamGame)

public:
  INT mLootValue = 0;

  UGloamSeqEvt_ChallengeLootCollected();
  void Initialize() override;
  void CleanUp() override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
};
