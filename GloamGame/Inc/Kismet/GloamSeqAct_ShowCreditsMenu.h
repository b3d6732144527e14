// Opens the credits menu and stays active until the menu reports that it closed; then output 0.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnSequence.h"

class UGloamSeqAct_ShowCreditsMenu : public USequenceAction, public BroadcastReceiver {
  DECLARE_CLASS(UGloamSeqAct_ShowCreditsMenu, USequenceAction, 0, GloamGame)

public:
  BITFIELD bMenuClosed : 1 = 0;

  UGloamSeqAct_ShowCreditsMenu();
  void Initialize() override;
  void CleanUp() override;
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
};
