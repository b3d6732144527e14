#include "GloamNPCFaceFXComponent.h"

#include "GloamBarkManager.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamNPCFaceFXComponent) {
  CONFIG(AI);
  PROPERTY(mMesh, CPF_Transient);
  PROPERTY(mPlayingBark, CPF_Transient);
  PROPERTY_BOOL(mbAnimPlaying, CPF_Transient);
}

UBOOL UGloamNPCFaceFXComponent::PlayBarkFaceFX(UGloamBarkRequestBase* _Request) {
  if (!mMesh || !_Request) return FALSE;
  mPlayingBark = _Request;
  mbAnimPlaying = 1;
  return TRUE;
}

void UGloamNPCFaceFXComponent::StopBarkFaceFX() {
  if (!mPlayingBark) return;
  mPlayingBark = nullptr;
  mbAnimPlaying = 0;
}

void UGloamNPCFaceFXComponent::StopFaceFXAnim() {
  mPlayingBark = nullptr;
  mbAnimPlaying = 0;
}
