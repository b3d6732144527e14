// The notifies that hang meshes on the animating mesh and take them off again: a prop taken in
// hand, a satchel put down. Components are registered under their socket and a name so that the
// detach notify finds them; it can also take off whatever hangs on a bone.
#pragma once

#include "UnAnimSequence.h"

class UMeshComponent;
class USkeletalMeshComponent;

// Hangs a new component holding the mesh (skeletal or static) on the socket, registered under the
// name; null, attaching nothing, for any other object or when the name is taken at that socket.
UMeshComponent* AttachMeshToSocket(USkeletalMeshComponent* _Mesh, UObject* _ObjectMesh, FName _SocketName,
                                   const FString& _Name);

class UGloamAnimNotify_AttachObject : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_AttachObject, UAnimNotify, 0, GloamGame)

public:
  // A skeletal mesh or a static mesh; anything else attaches nothing.
  UObject* mObjectMesh = nullptr;
  FString mComponentName;
  FName mSocketName;

  // One component of the name per socket: a second firing attaches nothing more.
  void Notify(const FAnimNotifyEventRecord& _Record) override;
  // A value that is no mesh (nor a skeletal-mesh actor with one) is cleared.
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  // Whether the editor keeps a value.
  static UBOOL IsAttachableMesh(const UObject* _Object);
};

// Bits of UGloamAnimNotify_DetachObject::mDetachFlags.
inline constexpr DWORD DETACHOBJECT_ByName = 0x1;

class UGloamAnimNotify_DetachObject : public UAnimNotify {
  DECLARE_CLASS(UGloamAnimNotify_DetachObject, UAnimNotify, 0, GloamGame)

public:
  FString mComponentName;
  FName mSocketName;
  FName mBoneName;
  // DETACHOBJECT_ByName: by the name and the socket (an empty one matches any); else by the bone.
  DWORD mDetachFlags = 0;

  void Notify(const FAnimNotifyEventRecord& _Record) override;
};
