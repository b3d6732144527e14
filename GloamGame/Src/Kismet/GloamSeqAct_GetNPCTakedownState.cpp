#include "GloamSeqAct_GetNPCTakedownState.h"

#include "GloamVerozada.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_GetNPCTakedownState) { CONFIG(Engine); }

UGloamSeqAct_GetNPCTakedownState::UGloamSeqAct_GetNPCTakedownState() {
  // The state picks the output; the others stay quiet.
  bAutoActivateOutputLinks = 0;
}

void UGloamSeqAct_GetNPCTakedownState::Activated() {
  INT State = 0;
  const UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  if (const UGloamTakedownVerozadaComponent* Takedown = Manager ? Cast<UGloamTakedownVerozadaComponent>(Manager->mCurrent) : nullptr) {
    State = (BYTE)Takedown->mState;
  }
  // An action with no outputs at all fires nothing.
  if (OutputLinks.Num() > 0) ActivateOutputLink(State < OutputLinks.Num() ? State : 0);
  Super::Activated();
}
