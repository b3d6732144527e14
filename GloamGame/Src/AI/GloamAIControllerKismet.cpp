/*
 * A reduced controller whose update applies the pending container change first, so that listeners
 * have heard of it, and then runs the behaviors.
 */
#include "GloamAIControllerKismet.h"

#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAIControllerKismet) { CONFIG(Engine); }

void AGloamAIControllerKismet::UpdateAI(FLOAT _DeltaTime) {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return;
  if (NPC->mContainerManager) NPC->mContainerManager->ApplyContainerChangeRequest();
  if (mBehaviorManager) mBehaviorManager->Update(_DeltaTime);
}
