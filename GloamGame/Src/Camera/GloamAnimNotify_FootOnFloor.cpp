#include "GloamAnimNotify_FootOnFloor.h"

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
}

void UGloamAnimNotify_FootOnFloor::Notify(const FAnimNotifyEventRecord& Record) {
  const UActorComponent* Component = Cast<UActorComponent>(Record.MeshComponent);
  AGloamPawn* Pawn = Component ? Cast<AGloamPawn>(Component->GetOwner()) : nullptr;
  if (Pawn && !Pawn->IsPendingKillActor()) Pawn->PlayFootstep(this, GetFootstepKind());
}
