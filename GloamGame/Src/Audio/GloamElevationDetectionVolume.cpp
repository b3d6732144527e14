/*
 * Tells the running occlusion manager when the hero enters or leaves an elevation volume. Touch
 * and UnTouch pass to ProcessTouch and ProcessUnTouch, which ignore actors that are not a hero
 * pawn. ClearComponents also unregisters the volume.
 */
#include "GloamElevationDetectionVolume.h"

#include "GloamAudioOcclusion.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamElevationDetectionVolume) {
  CONFIG(Engine);
  PROPERTY(ElevationPriority, CPF_Edit);
  PROPERTY(mElevationId, CPF_Edit);
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
  NATIVE(Touch);
  NATIVE(UnTouch);
}

void AGloamElevationDetectionVolume::Touch(AActor* _Other, UPrimitiveComponent* /*_OtherComp*/, FVector /*_HitLocation*/,
                                           FVector /*_HitNormal*/) {
  ProcessTouch(_Other);
}

void AGloamElevationDetectionVolume::UnTouch(AActor* _Other) { ProcessUnTouch(_Other); }

void AGloamElevationDetectionVolume::ProcessTouch(AActor* _Other) {
  if (!Cast<AGloamPawn_Hero>(_Other)) return;
  if (UGloamAudioOcclusionManager* Occlusion = UGloamAudioOcclusionManager::GetRunning())
    Occlusion->RegisterElevationVolume(this);
}

void AGloamElevationDetectionVolume::ProcessUnTouch(AActor* _Other) {
  if (!Cast<AGloamPawn_Hero>(_Other)) return;
  if (UGloamAudioOcclusionManager* Occlusion = UGloamAudioOcclusionManager::GetRunning())
    Occlusion->UnregisterElevationVolume(this);
}

void AGloamElevationDetectionVolume::PostBeginPlay() {
  const AGloamPlayerController* Local = GetLocalGloamPlayerController();
  // A hero who already stands inside when play begins is registered here, without waiting for a
  // touch. The null checks cover a controller that does not exist yet or has no pawn.
  if (Local && Local->Pawn && Encompasses(Local->Pawn->Location)) ProcessTouch(Local->Pawn);
  Super::PostBeginPlay();
}

void AGloamElevationDetectionVolume::ClearComponents() {
  Super::ClearComponents();
  // No hero check is made, because the volume itself is going away, whoever stands in it.
  if (UGloamAudioOcclusionManager* Occlusion = UGloamAudioOcclusionManager::GetRunning())
    Occlusion->UnregisterElevationVolume(this);
}
