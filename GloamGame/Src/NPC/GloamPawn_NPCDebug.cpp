/*
 * Forwards its tick to the NPC it sits in, unless that pawn is pending kill.
 */
#include "GloamPawn_NPCDebug.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPawn_NPCDebug) {}

void UGloamPawn_NPCDebug::Tick(FLOAT _DeltaTime) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(GetOuter());
  if (NPC && !NPC->IsPendingKillActor()) NPC->UpdateDebug(_DeltaTime);
}
