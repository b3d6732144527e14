/*
 * Kismet action that sets or clears the AI manager's all-light-volumes flag, depending on which
 * input fired.
 */
#include "GloamAI_SeqAct_ToggleAllLightVolume.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAI_SeqAct_ToggleAllLightVolume) {}

UGloamAI_SeqAct_ToggleAllLightVolume::UGloamAI_SeqAct_ToggleAllLightVolume() {
  InputLinks(0).LinkDesc = TEXT("On");
  AddInputLink(TEXT("Off"));
}

void UGloamAI_SeqAct_ToggleAllLightVolume::Activated() {
  Super::Activated();
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAIManager* AI = Game ? Game->AIManager : nullptr;
  if (!AI) return;
  // Only the first input is tested: On wins if both have an impulse, and anything else counts as
  // Off.
  if (InputLinks.IsValidIndex(0) && InputLinks(0).bHasImpulse) {
    AI->mStateFlags |= UGloamAIManager::STATE_AllLightVolumes;
  } else {
    AI->mStateFlags &= ~UGloamAIManager::STATE_AllLightVolumes;
  }
}
