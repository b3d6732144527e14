/*
 * Passes the editable bEnable switch to the AI manager on activation, and does nothing to it when
 * no game or manager exists.
 */
#include "GloamSeqAct_EnableAnimNavigation.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_EnableAnimNavigation) {
  CONFIG(Engine);
  PROPERTY_BOOL(bEnable, CPF_Edit);
}

void UGloamSeqAct_EnableAnimNavigation::Activated() {
  if (UGloamAIManager* AI = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr) AI->EnableAnimNavigation(bEnable);
  Super::Activated();
}
