/*
 * Hangs a mesh component on a socket of the animated skeletal mesh when one notify fires, and
 * takes components off again when the other does. AttachMeshToSocket does the building: it checks
 * the mesh kind, constructs the component inside the animated mesh, registers it under socket and
 * name, then attaches it. Detaching works from that register when the by-name flag is set, and
 * otherwise from the bone names in the attachment list. Register and attachment list must stay in
 * step, since an entry left behind would block a later attach of the same name.
 */
#include "GloamAnimNotifyAttachments.h"

#include "UnClassBuilder.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

IMPLEMENT_CLASS(UGloamAnimNotify_AttachObject) {
  PROPERTY(mObjectMesh, CPF_Edit);
  PROPERTY(mComponentName, CPF_Edit);
  PROPERTY(mSocketName, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAnimNotify_DetachObject) {
  PROPERTY(mComponentName, CPF_Edit);
  PROPERTY(mSocketName, CPF_Edit);
  PROPERTY(mBoneName, CPF_Edit);
  PROPERTY_INT(mDetachFlags, CPF_Edit);
}

namespace {

// The new component's object name: the component name, unless the mesh holds an object of it.
FName NewComponentName(USkeletalMeshComponent* _Mesh, const FString& _Name) {
  if (!_Name.Len() || UObject::StaticFindObjectFast(nullptr, _Mesh, FName(*_Name))) return NAME_None;
  return FName(*_Name);
}

}  // namespace

UMeshComponent* AttachMeshToSocket(USkeletalMeshComponent* _Mesh, UObject* _ObjectMesh, FName _SocketName,
                                   const FString& _Name) {
  if (!_Mesh) return nullptr;
  USkeletalMesh* Skeletal = Cast<USkeletalMesh>(_ObjectMesh);
  UStaticMesh* Static = Cast<UStaticMesh>(_ObjectMesh);
  if (!Skeletal && !Static) return nullptr;
  // Checked first: a second component of the name would only be thrown away.
  if (_Mesh->IsSocketComponentRegistered(_SocketName, _Name)) return nullptr;
  UMeshComponent* Component = nullptr;
  if (Skeletal) {
    USkeletalMeshComponent* New = ConstructObject<USkeletalMeshComponent>(_Mesh, NewComponentName(_Mesh, _Name));
    if (New) New->SetSkeletalMesh(Skeletal);
    Component = New;
  } else {
    UStaticMeshComponent* New = ConstructObject<UStaticMeshComponent>(_Mesh, NewComponentName(_Mesh, _Name));
    if (New) New->SetStaticMesh(Static);
    Component = New;
  }
  if (!Component) return nullptr;
  Component->Translation = FVector();
  Component->Rotation = FRotator();
  // Registration comes before attachment and can still refuse, in which case nothing is hung on
  // the mesh. If the socket is not found, the component stays registered and is returned without
  // being attached.
  if (!_Mesh->RegisterSocketComponent(Component, _SocketName, _Name)) return nullptr;
  if (_Mesh->SkeletalMesh && _Mesh->GetSocketByName(_SocketName)) _Mesh->AttachComponentToSocket(Component, _SocketName);
  return Component;
}

void UGloamAnimNotify_AttachObject::Notify(const FAnimNotifyEventRecord& _Record) {
  AttachMeshToSocket(Cast<USkeletalMeshComponent>(_Record.MeshComponent), mObjectMesh, mSocketName, mComponentName);
}

UBOOL UGloamAnimNotify_AttachObject::IsAttachableMesh(const UObject* _Object) {
  // Null passes, so clearing the field in the editor is accepted as a valid edit.
  if (!_Object) return TRUE;
  if (_Object->IsA(UStaticMesh::StaticClass()) || _Object->IsA(USkeletalMesh::StaticClass())) return TRUE;
  const ASkeletalMeshActor* Actor = Cast<ASkeletalMeshActor>(const_cast<UObject*>(_Object));
  return Actor && Actor->SkeletalMeshComponent && Actor->SkeletalMeshComponent->SkeletalMesh;
}

void UGloamAnimNotify_AttachObject::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (_Event.Property && _Event.Property->GetFName() == FName(TEXT("mObjectMesh")) && !IsAttachableMesh(mObjectMesh)) {
    mObjectMesh = nullptr;
  }
}

void UGloamAnimNotify_DetachObject::Notify(const FAnimNotifyEventRecord& _Record) {
  USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(_Record.MeshComponent);
  if (!Mesh) return;
  // The flag picks one route: by name, the bone is ignored; otherwise the component name and
  // socket name are.
  if (mDetachFlags & DETACHOBJECT_ByName) {
    Mesh->DetachSocketComponents(mComponentName, mSocketName);
    return;
  }
  // Walks from the end because detaching shortens the list. The bounds test inside the loop covers
  // a detach that takes away more than one entry, which would leave the index past the new end.
  for (INT i = Mesh->Attachments.Num() - 1; i >= 0; --i) {
    if (i >= Mesh->Attachments.Num() || Mesh->Attachments[i].BoneName != mBoneName) continue;
    UActorComponent* Component = Mesh->Attachments[i].Component;
    Mesh->DetachComponent(Component);
    // Nor is it registered any longer: a later attach of its name must work again.
    for (INT Entry = Mesh->SocketComponents.Num() - 1; Entry >= 0; --Entry) {
      if (Mesh->SocketComponents[Entry].Component == Component) Mesh->SocketComponents.Remove(Entry);
    }
  }
}
