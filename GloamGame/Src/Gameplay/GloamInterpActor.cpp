/*
 * An interpolated actor that pushes pawns out of its way as it moves and can react to hits. Its
 * hit reaction component decides which hit types count; an accepted hit first notifies the actor's
 * hit events and then the game rules.
 */
#include "GloamInterpActor.h"

#include "GloamPawnWorldQueries.h"
#include "GloamSeqEvt_Hit.h"
#include "HitReactions/GloamHitReactionSystemComponent.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnSequence.h"

IMPLEMENT_CLASS(AGloamInterpActor) {
  IMPLEMENTS(IGloamHitReactionSystemInterface);
  PROPERTY_FORWARD(mHitReaction, UGloamHitReactionSystemComponent, CPF_Edit);
}

void AGloamInterpActor::InterpolationMoved() {
  if (bCheckPawnOverlap) PushPawnsOutOfBounds(StaticMeshComponent);
}

UBOOL AGloamInterpActor::IsReactingToHitType(const FGloamHitTypeSet& _Types) {
  // Without a hit reaction component the actor reacts to no hit.
  return mHitReaction && mHitReaction->IsReactingToHitType(_Types);
}

UBOOL AGloamInterpActor::IsReactingToHitType(const FGloamHitTypeSource& _Source) { return IsReactingToHitType(_Source.Hits); }

UBOOL AGloamInterpActor::IsReactingToHitType(EHitType _Type) { return mHitReaction && mHitReaction->IsReactingToHitType(_Type); }

UBOOL AGloamInterpActor::OnHitReceived(const FGloamHitDescription& _Hit) {
  if (!IsReactingToHitType(_Hit.HitTypeSource.Hits)) return FALSE;
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(this, UGloamSeqEvt_Hit::StaticClass(), Events);
  // The cast relies on FindActorEvents having been asked for this event class.
  for (USequenceEvent* Event : Events) static_cast<UGloamSeqEvt_Hit*>(Event)->NotifyHit(this, _Hit);
  NotifyHitToGameRules(mHitReaction, &_Hit, 1.f, 1.f);
  return TRUE;
}
