/*
 * Switches the AI manager's freak level flag: an impulse on Enable turns it on, and an activation
 * without one turns it off. Without a manager nothing changes.
 */
#include "GloamSeqAct_EnableFreakLevel.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_EnableFreakLevel) { CONFIG(Engine); }

UGloamSeqAct_EnableFreakLevel::UGloamSeqAct_EnableFreakLevel() {
  InputLinks(0).LinkDesc = TEXT("Enable");
  AddInputLink(TEXT("Disable"));
}

void UGloamSeqAct_EnableFreakLevel::Activated() {
  Super::Activated();
  UGloamAIManager* AI = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr;
  if (AI) AI->mbFreakLevelEnabled = InputLinks(0).bHasImpulse ? TRUE : FALSE;
}
