#include "GloamElevationDetectionVolume.h"

#include "GloamAudioManager.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamElevationDetectionVolume) {
  CONFIG(Engine);
  PROPERTY(mPriority, CPF_Edit);
  PROPERTY(mElevationId, CPF_Edit);
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
  NATIVE(Touch);
  NATIVE(UnTouch);
}

namespace {
UGloamAudioManager* GetRunningAudioManager() { return GCurrentGameInfo ? GCurrentGameInfo->AudioManager : nullptr; }
}  // namespace

void AGloamElevationDetectionVolume::Touch(AActor* _Other, UPrimitiveComponent* /*_OtherComp*/, FVector /*_HitLocation*/,
                                           FVector /*_HitNormal*/) {
  ProcessTouch(_Other);
}

void AGloamElevationDetectionVolume::UnTouch(AActor* _Other) { ProcessUnTouch(_Other); }

void AGloamElevationDetectionVolume::ProcessTouch(AActor* _Other) {
  if (!Cast<AGloamPawn_Hero>(_Other)) return;
  if (UGloamAudioManager* Audio = GetRunningAudioManager()) Audio->AddElevationVolume(this);
}

void AGloamElevationDetectionVolume::ProcessUnTouch(AActor* _Other) {
  if (!Cast<AGloamPawn_Hero>(_Other)) return;
  if (UGloamAudioManager* Audio = GetRunningAudioManager()) Audio->RemoveElevationVolume(this);
}

void AGloamElevationDetectionVolume::BeginDestroy() {
  // The game info may have gone before it: the manager is the engine object's.
  UGloamAudioManager* Audio = GetRunningAudioManager();
  if (const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine); !Audio && Engine) Audio = Engine->mAudioManager;
  if (Audio) Audio->RemoveElevationVolume(this);
  Super::BeginDestroy();
}
