#include "GloamSeqAct_EndVerozada.h"

#include "GloamVerozada.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_EndVerozada) {}

void UGloamSeqAct_EndVerozada::Activated() {
  UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  // Ending with none running would tell the listeners of an end that never began.
  if (Manager && Manager->IsVerozadaActive()) Manager->EndCurrentVerozada();
  Super::Activated();
}
