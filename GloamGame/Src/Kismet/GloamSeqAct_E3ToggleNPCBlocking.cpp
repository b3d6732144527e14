/*
 * Sets or clears the NeverBlocks flag on each NPC in an editable list, skipping empty entries.
 */
#include "GloamSeqAct_E3ToggleNPCBlocking.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_E3ToggleNPCBlocking) {
  CONFIG(Engine);
  PROPERTY(mNPCs, CPF_Edit);
}

UGloamSeqAct_E3ToggleNPCBlocking::UGloamSeqAct_E3ToggleNPCBlocking() {
  InputLinks(0).LinkDesc = TEXT("Blocking on");
  AddInputLink(TEXT("Blocking off"));
}

void UGloamSeqAct_E3ToggleNPCBlocking::Activated() {
  Super::Activated();
  // Blocking off wins when both inputs have an impulse; an activation without it clears the flag,
  // so the NPCs block again.
  const UBOOL bNoBlock = InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse;
  for (AGloamPawn_NPC* NPC : mNPCs) {
    if (!NPC) continue;
    if (bNoBlock) NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_NeverBlocks;
    else NPC->mNPCFlags2 &= ~(DWORD)AGloamPawn_NPC::NPCFLAGS2_NeverBlocks;
  }
}
