/*
 * Tracks which sound actors are inside an audio volume and keeps the volume known to the running
 * occlusion manager. A volume joins the manager in PreBeginPlay and leaves it in ClearComponents
 * or BeginDestroy; each of these calls does nothing when no manager runs. The hero flag follows
 * the manager's mHeroActor as that actor is added and removed.
 */
#include "GloamAudioVolume.h"

#include "GloamAudioOcclusion.h"
#include "GloamAudioPortal.h"
#include "GloamAudioRT.h"
#include "AkSoundAssets.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAudioVolumeBase) {
  PROPERTY(mConnections, CPF_Edit);
  PROPERTY(mOutdoorAmount, CPF_Edit);
}

IMPLEMENT_CLASS(AGloamAudioVolume) {
  PROPERTY(mEnvironmentName, CPF_Edit);
  PROPERTY_INT(mAudioVolumeFlags, CPF_Transient);
  PROPERTY(mPriority, CPF_Edit);
  PROPERTY(mRoomTone, CPF_Edit);
  PROPERTY(mStartupEvent, CPF_Edit);
  PROPERTY(mAuxBusId, CPF_Transient);
  PROPERTY(mZoneId, CPF_Edit);
  PROPERTY(mSoundActors, CPF_Transient);
}

void AGloamAudioVolumeBase::PostLoad() { Super::PostLoad(); }

void AGloamAudioVolume::AddSoundActor(AActor* _Actor) {
  if (!_Actor || _Actor->IsPendingKillActor()) return;
  // A non-static actor is turned away until it has begun play; static actors are exempt.
  if (!_Actor->bHasBegunPlay && !_Actor->bStatic) return;
  mSoundActors.AddUniqueItem(_Actor);
  const UGloamAudioOcclusionManager* Manager = UGloamAudioOcclusionManager::GetRunning();
  if (Manager && _Actor == Manager->mHeroActor) mAudioVolumeFlags |= AUDIOVOLUME_HeroInside;
}

void AGloamAudioVolume::RemoveSoundActor(AActor* _Actor) {
  // None of the filters of AddSoundActor apply here, so an actor already pending kill can still be
  // taken out.
  mSoundActors.RemoveItem(_Actor);
  const UGloamAudioOcclusionManager* Manager = UGloamAudioOcclusionManager::GetRunning();
  if (Manager && _Actor == Manager->mHeroActor) mAudioVolumeFlags &= ~(DWORD)AUDIOVOLUME_HeroInside;
}

void AGloamAudioVolume::PreBeginPlay() {
  Super::PreBeginPlay();
  if (UGloamAudioOcclusionManager* Manager = UGloamAudioOcclusionManager::GetRunning()) Manager->AddVolume(this);
}

void AGloamAudioVolume::BeginDestroy() {
  Super::BeginDestroy();
  if (UGloamAudioOcclusionManager* Manager = UGloamAudioOcclusionManager::GetRunning()) Manager->RemoveVolume(this);
}

void AGloamAudioVolume::ClearComponents() {
  if (UGloamAudioOcclusionManager* Manager = UGloamAudioOcclusionManager::GetRunning()) Manager->RemoveVolume(this);
  Super::ClearComponents();
}
