/*
 * Hides or shows what is attached to a named socket of the track's group actor. Both actions run
 * the same SetSocketObjectHidden with opposite flags, and it handles attached actors and attached
 * components in two separate passes. The socket's name is picked in the editor from those of the
 * track's preview mesh.
 */
#include "GloamInterpAction_SocketObject.h"

#include "GloamHelpers.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnProp.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamInterpAction_HideSocketObject) { PROPERTY(mSocketName, CPF_Edit); }
IMPLEMENT_CLASS(UGloamInterpAction_ShowSocketObject) {}

void UGloamInterpAction_HideSocketObject::Execute(UInterpTrack* /*_Track*/, UInterpTrackInst* _TrackInst) {
  SetSocketObjectHidden(TRUE, _TrackInst);
}

void UGloamInterpAction_ShowSocketObject::Execute(UInterpTrack* /*_Track*/, UInterpTrackInst* _TrackInst) {
  SetSocketObjectHidden(FALSE, _TrackInst);
}

void UGloamInterpAction_HideSocketObject::SetSocketObjectHidden(UBOOL _bHidden, UInterpTrackInst* _TrackInst) const {
  if (mSocketName.IsNone() || !_TrackInst) return;
  AActor* Actor = _TrackInst->GetGroupActor();
  USkeletalMeshComponent* Mesh = FindMeshComponentOfActor(Actor);
  if (!Mesh) return;
  // Without a mesh asset or a socket of that name, only the pass over actors is skipped; the
  // components below are still searched.
  if (const USkeletalMeshSocket* Socket = Mesh->SkeletalMesh ? Mesh->SkeletalMesh->FindSocket(mSocketName) : nullptr) {
    // Only what sits exactly at the socket's place on its bone is the socket's.
    for (AActor* Attached : Actor->Attached) {
      if (!Attached || Attached->BaseBoneName != Socket->BoneName) continue;
      const FVector& L = Attached->RelativeLocation;
      const FRotator& R = Attached->RelativeRotation;
      // The comparison is exact, so an actor on the same bone but 0.01 off the socket's place is
      // left alone.
      if (L.X == Socket->RelativeLocation.X && L.Y == Socket->RelativeLocation.Y && L.Z == Socket->RelativeLocation.Z &&
          R == Socket->RelativeRotation) {
        Attached->SetHidden(_bHidden);
      }
    }
  }
  for (const FSkelMeshAttachment& Attachment : Mesh->Attachments) {
    UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Attachment.Component);
    // Components are matched by the attachment's name alone, without a look at their place.
    if (Primitive && Attachment.BoneName == mSocketName) Primitive->SetHiddenGame(_bHidden);
  }
}

void UGloamInterpAction_HideSocketObject::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (!Property || Property->GetFName() != FName(TEXT("mSocketName"))) return;
  // The choices come from the track that owns this action; without such a track or its preview
  // mesh, only the base class's choices remain.
  const UInterpTrackAction* Track = Cast<UInterpTrackAction>(GetOuter());
  const USkeletalMesh* Preview = Track ? Track->PreviewSkelMesh : nullptr;
  if (!Preview) return;
  for (const USkeletalMeshSocket* Socket : Preview->Sockets) {
    if (Socket) OutChoices.AddItem(Socket->SocketName.ToString());
  }
}
