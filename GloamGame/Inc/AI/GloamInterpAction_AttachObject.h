// Matinee actions that put a prop on a socket of the skeletal mesh of the actor their group drives,
// and take it off again, by the name it was attached under.
#pragma once

#include "UnInterp.h"

class AActor;

class UGloamInterpAction_AttachObject : public UInterpAction {
  DECLARE_CLASS(UGloamInterpAction_AttachObject, UInterpAction, 0, GloamGame)

public:
  // A skeletal mesh, a static mesh, or a skeletal-mesh actor whose mesh is attached.
  UObject* mObjectMesh = nullptr;
  // What the attached component is registered under: one of a name per socket.
  FString AttachName;
  FName mSocketName;

  // Nothing for a group actor without a mesh, or when the name is taken at the socket.
  void Execute(UInterpTrack* _Track, UInterpTrackInst* _TrackInst) override;
  // A value that is no mesh (nor a skeletal-mesh actor with one) is cleared.
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
};

class UGloamInterpAction_DetachObject : public UInterpAction {
  DECLARE_CLASS(UGloamInterpAction_DetachObject, UInterpAction, 0, GloamGame)

public:
  FString AttachName;
  // None: the attachment of that name on any socket.
  FName mSocketName;

  void Execute(UInterpTrack* _Track, UInterpTrackInst* _TrackInst) override;
};

// The socket names the editor offers for either action: those of the group actor's skeletal mesh.
void GetInterpAttachSocketNames(AActor* _GroupActor, TArray<FName>& _OutNames);
