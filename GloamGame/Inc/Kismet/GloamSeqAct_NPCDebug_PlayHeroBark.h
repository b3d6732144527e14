// Level scripting, for testing barks: the hero linked to variable link 0 says the action's bark at
// once; "Started", "Finished" and "Interrupted" follow its course.
#pragma once

#include "GloamBarkManager.h"
#include "UnSequence.h"

class UGloamSeqAct_NPCDebug_PlayHeroBark : public USequenceAction, public IGloamBarkListenerInterface {
  DECLARE_CLASS(UGloamSeqAct_NPCDebug_PlayHeroBark, USequenceAction, 0, GloamGame)

public:
  FGloamHeroBarkDescriptor mBark;
  UGloamHeroBarkRequest* mRequest = nullptr;

  UGloamSeqAct_NPCDebug_PlayHeroBark();
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  void DeActivated() override;

  void OnBarkRequestStarted(UGloamBarkRequestBase* _Request) override;
  void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) override;
  void OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) override;
};
