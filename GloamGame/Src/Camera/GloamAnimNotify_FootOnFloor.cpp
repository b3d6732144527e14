/*
 * Answers an animation's foot contact by having the mesh's owner play the matching footstep.
 * Notify swaps left and right through MirrorType when the animation runs mirrored, records that
 * side in the flags, and then passes the type to a full pawn or a lite NPC.
 */
#include "GloamAnimNotify_FootOnFloor.h"

#include "GloamAnimNotifySounds.h"
#include "GloamNPCLite.h"
#include "GloamPawn.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAnimNotify_FootOnFloor) {
  PROPERTY(mFootstepKind, CPF_Edit);
  PROPERTY_INT(mFootstepFlags, CPF_Edit);
  PROPERTY(mBoneName, CPF_Edit);
  PROPERTY(mSecondBoneName, CPF_Edit);
  PROPERTY(mDirection, CPF_Edit);
  PROPERTY(mTraceDistance, CPF_Edit);
  PROPERTY(mOffset, CPF_Edit);
  PROPERTY(mPlayDirection, CPF_Edit);
  PROPERTY_INT(mNotifyFlags, CPF_Edit);
  PROPERTY(mComment, CPF_Edit);
}

BYTE UGloamAnimNotify_FootOnFloor::MirrorType(BYTE Type) {
  switch (Type) {
    case FOOTONFLOOR_WalkLeft:
      return FOOTONFLOOR_WalkRight;
    case FOOTONFLOOR_WalkRight:
      return FOOTONFLOOR_WalkLeft;
    default:
      break;
  }
  // The sided pairs from the vertical-navigation steps on: 5 and 6, 7 and 8, ... 22 and 23.
  if (Type >= 5 && Type <= 12) return (Type & 1) ? Type + 1 : Type - 1;
  // Here the even number comes first in each pair, so the parity test is reversed: 16 gives 17 and
  // 17 gives 16. The values 13 to 15 lie in neither range.
  if (Type >= 16 && Type <= 23) return (Type & 1) ? Type - 1 : Type + 1;
  return Type;
}

void UGloamAnimNotify_FootOnFloor::Notify(const FAnimNotifyEventRecord& Record) {
  const UBOOL bMirrored = (Record.Flags & ANIMNOTIFYF_Mirrored) != 0;
  const BYTE Type = bMirrored ? MirrorType(GetFootstepKind()) : GetFootstepKind();
  // Kept whatever follows: the side of the last contact.
  mNotifyFlags = bMirrored ? (mNotifyFlags | FOOTONFLOOR_LastMirrored) : (mNotifyFlags & ~FOOTONFLOOR_LastMirrored);
  if (!(mNotifyFlags & FOOTONFLOOR_Active) || !PassesNotifyPlayDirection(mPlayDirection, Record)) return;
  if (AreAnimationSoundsOff()) return;
  const UActorComponent* Component = Cast<UActorComponent>(Record.MeshComponent);
  // Without a component the owner is null, both casts below fail and nothing plays.
  AActor* Owner = Component ? Component->GetOwner() : nullptr;
  if (AGloamPawn* Pawn = Cast<AGloamPawn>(Owner)) {
    // A pawn about to be destroyed plays no step.
    if (!Pawn->IsPendingKillActor()) Pawn->PlayFootstep(this, Type);
  } else if (AGloamNPCLite* Lite = Cast<AGloamNPCLite>(Owner)) {
    Lite->PlaySurfaceEffect(Type);
  }
}
