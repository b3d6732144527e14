// The facial animation of an NPC-like speaker: it plays the face animation of a bark on the mesh
// it was given and stops it again.
#pragma once

#include "UnComponent.h"

class UGloamBarkRequestBase;
class USkeletalMeshComponent;

class UGloamNPCFaceFXComponent : public UActorComponent {
  DECLARE_CLASS(UGloamNPCFaceFXComponent, UActorComponent, 0, GloamGame)

public:
  USkeletalMeshComponent* mMesh = nullptr;
  // The bark whose face animation plays; null when none does.
  UGloamBarkRequestBase* mPlayingBark = nullptr;
  BITFIELD mbAnimPlaying : 1 = 0;

  void SetMesh(USkeletalMeshComponent* _Mesh) { mMesh = _Mesh; }
  // FALSE without a mesh to play on or without a request.
  UBOOL PlayBarkFaceFX(UGloamBarkRequestBase* _Request);
  void StopBarkFaceFX();
  void StopFaceFXAnim();
};
