/*
 * Attaches a mesh to a socket on the actor of an interpolation group, or detaches it again. Both
 * actions reach the actor's skeletal mesh through the track instance and do nothing when there is
 * none. Detaching goes by attach name and socket, so both must match those used for attaching.
 */
#include "GloamInterpAction_AttachObject.h"

#include "GloamAnimNotifyAttachments.h"
#include "GloamHelpers.h"
#include "UnClassBuilder.h"
#include "UnProp.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamInterpAction_AttachObject) {
  PROPERTY(mObjectMesh, CPF_Edit);
  PROPERTY(AttachName, CPF_Edit);
  PROPERTY(mSocketName, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamInterpAction_DetachObject) {
  PROPERTY(AttachName, CPF_Edit);
  PROPERTY(mSocketName, CPF_Edit);
}

namespace {

USkeletalMeshComponent* GroupMesh(UInterpTrackInst* _TrackInst) {
  return _TrackInst ? FindMeshComponentOfActor(_TrackInst->GetGroupActor()) : nullptr;
}

}  // namespace

void UGloamInterpAction_AttachObject::Execute(UInterpTrack* /*_Track*/, UInterpTrackInst* _TrackInst) {
  USkeletalMeshComponent* Mesh = GroupMesh(_TrackInst);
  if (!Mesh) return;
  UObject* Attached = mObjectMesh;
  // The editor lets a skeletal-mesh actor stand for its mesh.
  if (const ASkeletalMeshActor* Actor = Cast<ASkeletalMeshActor>(mObjectMesh)) {
    // An actor without a component gives null, which replaces the actor itself as the thing to
    // attach.
    Attached = Actor->SkeletalMeshComponent ? Actor->SkeletalMeshComponent->SkeletalMesh : nullptr;
  }
  AttachMeshToSocket(Mesh, Attached, mSocketName, AttachName);
}

void UGloamInterpAction_AttachObject::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  // Only an edit of the mesh property is checked; an object that cannot be attached is cleared
  // right after the edit.
  if (_Event.Property && _Event.Property->GetFName() == FName(TEXT("mObjectMesh")) &&
      !UGloamAnimNotify_AttachObject::IsAttachableMesh(mObjectMesh)) {
    mObjectMesh = nullptr;
  }
}

void UGloamInterpAction_DetachObject::Execute(UInterpTrack* /*_Track*/, UInterpTrackInst* _TrackInst) {
  if (USkeletalMeshComponent* Mesh = GroupMesh(_TrackInst)) Mesh->DetachSocketComponents(AttachName, mSocketName);
}

void GetInterpAttachSocketNames(AActor* _GroupActor, TArray<FName>& _OutNames) {
  // Emptied before the mesh is looked for, so an actor without one gives an empty list and not the
  // names of an earlier call.
  _OutNames.Empty();
  const USkeletalMeshComponent* Mesh = FindMeshComponentOfActor(_GroupActor);
  const USkeletalMesh* Skeletal = Mesh ? Mesh->SkeletalMesh : nullptr;
  if (!Skeletal) return;
  for (const USkeletalMeshSocket* Socket : Skeletal->Sockets) {
    if (Socket) _OutNames.AddItem(Socket->SocketName);
  }
}
