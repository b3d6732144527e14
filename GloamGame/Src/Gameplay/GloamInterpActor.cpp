#include "GloamInterpActor.h"

#include "GloamPawnWorldQueries.h"
#include "GloamSeqEvt_Hit.h"
#include "HitReactions/GloamHitReactionSettings.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnSequence.h"

IMPLEMENT_CLASS(AGloamInterpActor) {
  IMPLEMENTS(IGloamHitReactionSystemInterface);
  PROPERTY_FORWARD(mHitReaction, UGloamHitReactionSettings, CPF_Edit);
}

void AGloamInterpActor::InterpolationMoved() {
  if (bCheckPawnOverlap) PushPawnsOutOfBounds(StaticMeshComponent);
}

UBOOL AGloamInterpActor::IsReactingToHitType(BYTE _HitType) {
  return mHitReaction && mHitReaction->IsReactingToTypeNumber(_HitType);
}

UBOOL AGloamInterpActor::IsReactingToHitType(FName _HitTypeName) {
  const UEnum* Types = FindObject<UEnum>(ANY_PACKAGE, TEXT("EHitType"), TRUE);
  const INT Number = Types ? Types->FindEnumIndex(_HitTypeName) : INDEX_NONE;
  return Number != INDEX_NONE && IsReactingToHitType((BYTE)Number);
}

UBOOL AGloamInterpActor::IsReactingToHitType(UClass* /*_HitTypeClass*/) { return mHitReaction != nullptr; }

UBOOL AGloamInterpActor::IsReactingToHitTypeBits(DWORD _TypeBits) {
  return mHitReaction && mHitReaction->IsReactingToTypeBits(_TypeBits);
}

UBOOL AGloamInterpActor::OnHitReceived(const FGloamHitDescription& _Hit, INT /*_A*/, INT /*_B*/) {
  if (!IsReactingToHitTypeBits(_Hit.GetHitTypes())) return FALSE;
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(this, UGloamSeqEvt_Hit::StaticClass(), Events);
  for (USequenceEvent* Event : Events) static_cast<UGloamSeqEvt_Hit*>(Event)->NotifyHit(this, _Hit);
  return mHitReaction->NotifyHitToGameRules(_Hit, 1.f, 1.f);
}
