/*
 * Keeps the camera's particle effects on the lens and its colour and lens post effects.
 * SetLensEffect retires the current emitter and spawns the next; ChooseOutdoorLens picks which
 * from the map and the volumes the hero touches, and UpdateOutdoorLensSpawn feeds the running
 * emitter a value from the view's pitch. The post effects go separately through the effect
 * manager: AddCameraEffects starts them under the camera's handles, and RemoveCameraEffects ends
 * them by the same handles.
 */
#include "GloamEmitCameraLens.h"

#include "Camera/GloamCameraEffectSettings.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "GloamCamera.h"
#include "GloamGameVolumes.h"
#include "GloamMapInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "DebugDraw.h"
#include "UnClassBuilder.h"
#include "UnDistributions.h"
#include "UnParticleSystemComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(AGloamEmitCameraLensGeneric) {}

IMPLEMENT_CLASS(UGloamCameraColorCorrectionSettings) {
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY(Parameters, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCameraLensSettings) {
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY(Parameters, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCameraDOFSettings) {
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY(Parameters, CPF_Edit);
}

namespace {

const FName& OutdoorLensSpawnName() {
  static const FName Name(TEXT("OutdoorLensSpawn"));
  return Name;
}

// The priority of the camera's post effects in the stack.
constexpr INT CameraEffectsPriority = 722;

}  // namespace

// -- Lens effects ---------------------------------------------------------------------------------

AGloamEmitCameraLensGeneric* AGloamCamera::SpawnLensEffect(UParticleSystem* _Template, FLOAT _LifeSpan,
                                                           const TArray<FParticleSysParam>* _Parameters) {
  UWorld* World = GetWorld();
  AActor* Owner = PCOwner ? PCOwner->Pawn : nullptr;
  auto* Emitter = World ? Cast<AGloamEmitCameraLensGeneric>(World->SpawnActor(AGloamEmitCameraLensGeneric::StaticClass(), NAME_None,
                                                                              FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr,
                                                                              FALSE, FALSE, Owner))
                        : nullptr;
  if (!Emitter) return nullptr;
  // Seen whoever owns it: the lens is the player's view, not the hero's.
  Emitter->bOnlyOwnerSee = 0;
  if (Emitter->ParticleSystemComponent) Emitter->ParticleSystemComponent->bOnlyOwnerSee = 0;
  // Must be set before AddLensEffectEmitter, which hands this template to SetTemplate.
  Emitter->PS_CameraEffect = _Template;
  Emitter->LifeSpan = _LifeSpan;
  AddLensEffectEmitter(Emitter, _Parameters);
  return Emitter;
}

void AGloamCamera::AddLensEffectEmitter(AEmitterCameraLensEffectBase* _Emitter, const TArray<FParticleSysParam>* _Parameters) {
  if (!_Emitter) return;
  // The check is by emitter pointer, not by template, so two emitters with the same template can
  // both be listed.
  if (!_Emitter->bAllowMultipleInstances && mCameraLensEffects.ContainsItem(_Emitter)) return;
  FVector ViewLocation;
  FRotator ViewRotation;
  GetCameraViewPoint(ViewLocation, ViewRotation);
  // SpawnLensEffect creates the emitter at the world origin, so it is moved to the view before its
  // system is activated.
  _Emitter->UpdateLocation(ViewLocation, ViewRotation, GetFOVAngle());
  _Emitter->BaseCamera = this;
  _Emitter->SetTemplate(_Emitter->PS_CameraEffect, TRUE, _Parameters);
  if (UParticleSystemComponent* System = _Emitter->ParticleSystemComponent) {
    System->ActivateSystem();
    // Drawn after the world, so the effect is in front of the view whatever lies before the lens.
    System->DepthPriorityGroup = SDPG_Foreground;
  }
  mCameraLensEffects.AddItem(_Emitter);
}

// Takes the emitter off the list only; it is not destroyed here, so a deactivated one can play out
// its last particles.
void AGloamCamera::RemoveCameraLensEffect(AEmitter* _Emitter) { mCameraLensEffects.RemoveItem(_Emitter); }

AGloamEmitCameraLensGeneric* AGloamCamera::GetCameraLensEmitter() const {
  // Walks backwards so that the newest live emitter is found first; emitters about to be destroyed
  // are passed over.
  for (INT Index = mCameraLensEffects.Num() - 1; Index >= 0; --Index) {
    AEmitter* Emitter = mCameraLensEffects(Index);
    if (Emitter && !Emitter->IsPendingKillActor()) {
      if (AGloamEmitCameraLensGeneric* Generic = Cast<AGloamEmitCameraLensGeneric>(Emitter)) return Generic;
    }
  }
  return nullptr;
}

void AGloamCamera::SetLensEffect(UParticleSystem* _Template, UDistributionFloat* _SpawnCurve,
                                 const TArray<FParticleSysParam>* _Parameters) {
  if (LensEmitter) {
    // It ends by itself once its particles are gone.
    if (LensEmitter->ParticleSystemComponent) LensEmitter->ParticleSystemComponent->DeactivateSystem();
    RemoveCameraLensEffect(LensEmitter);
    LensEmitter = nullptr;
  }
  // A null template just clears the effect, and the spawn curve keeps its old value. Otherwise the
  // new emitter gets a life span of 0, which sets no time limit.
  if (!_Template) return;
  LensEmitter = SpawnLensEffect(_Template, 0.f, _Parameters);
  LensSpawnCurve = _SpawnCurve;
}

void AGloamCamera::ChooseOutdoorLens() {
  const UGloamMapInfo* Map = GetGloamMapInfo(GetWorldInfo());
  // Without map info the running effect is left as it is.
  if (!Map) return;
  const AGloamPawn_Hero* Hero = mPlayerController ? mPlayerController->GetHero() : nullptr;
  if (Hero) {
    for (const AActor* Touched : Hero->Touching) {
      const AGloamIndoorVolume* Indoor = Cast<AGloamIndoorVolume>(const_cast<AActor*>(Touched));
      // One touched volume with the flag is enough to end the outdoor effect, whatever other
      // volumes are touched.
      if (Indoor && (Indoor->mIndoorFlags & AGloamIndoorVolume::INDOORFLAG_SwitchOutdoorEffects)) {
        SetLensEffect(nullptr, LensSpawnCurve, nullptr);
        return;
      }
    }
  }
  // The template is not compared with the running one, so a call that gets here retires the
  // emitter and spawns another even for the same effect.
  SetLensEffect(Map->OutdoorLensEffect, Map->OutdoorLensEffectData, &Map->OutdoorLensEffectParams);
}

void AGloamCamera::UpdateOutdoorLensSpawn() {
  if (!LensEmitter || !LensEmitter->ParticleSystemComponent) return;
  // NormalizeAxis makes the pitch signed before 65536 units become 360 degrees: 49152 turns into
  // -16384 and then -90, so looking straight down samples the curve at -90 and not at 270. Without
  // a curve the value is 1.
  const FLOAT Pitch = (FLOAT)FRotator::NormalizeAxis(mPOV.Rotation.Pitch) * 360.f / 65536.f;
  const FLOAT Value = LensSpawnCurve ? LensSpawnCurve->GetFloatValue(Pitch) : 1.f;
  LensEmitter->ParticleSystemComponent->SetFloatParameter(OutdoorLensSpawnName(), Value);
}

// -- Post effects ---------------------------------------------------------------------------------

void AGloamCamera::AddCameraEffects() {
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  if (!Effects) return;
  AGloamPawn_Hero* Hero = mPlayerController ? mPlayerController->GetHero() : nullptr;
  // The handle is taken by reference so that the camera's own member reaches AddEffect. The layer
  // is then added under that same handle, so Begin has to come first.
  const auto Begin = [&](INT& _Handle, FLOAT _BlendInTime) {
    FGloamPostProcessBlendParams Blend;
    Blend.BlendInTime = _BlendInTime;
    Blend.Priority = CameraEffectsPriority;
    Effects->AddEffect(_Handle, Hero, Blend);
  };
  UGloamCameraColorCorrectionSettings* const Corrections[2] = {ColorCorrection1, ColorCorrection2};
  INT* const Handles[2] = {&ColorCorrection1Handle, &ColorCorrection2Handle};
  for (INT Index = 0; Index < 2; ++Index) {
    UGloamCameraColorCorrectionSettings* Settings = Corrections[Index];
    // Only an inactive handle is started, so repeated calls do not stack the same effect.
    if (!Settings || !Effects->IsEffectInactive(*Handles[Index])) continue;
    Begin(*Handles[Index], Settings->BlendInTime);
    CameraEffectStackAddColorCorrectionLayer(*Effects, *Handles[Index], Settings->Parameters, Settings, TEXT("ColorCorrection"));
  }
  if (LensPostEffect && Effects->IsEffectInactive(LensPostEffectHandle)) {
    Begin(LensPostEffectHandle, LensPostEffect->BlendInTime);
    CameraEffectStackAddLensLayer(*Effects, LensPostEffectHandle, LensPostEffect->Parameters, LensPostEffect, TEXT("Lens"));
  }
}

void AGloamCamera::RemoveCameraEffects() {
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  if (!Effects) return;
  const auto End = [&](INT _Handle, FLOAT _BlendOutTime) {
    // The blend-out time comes from the settings object, so a slot without one is skipped, as is a
    // handle that is already inactive.
    if (!Effects->IsEffectInactive(_Handle)) Effects->RemoveEffect(_Handle, _BlendOutTime);
  };
  if (ColorCorrection1) End(ColorCorrection1Handle, ColorCorrection1->BlendOutTime);
  if (ColorCorrection2) End(ColorCorrection2Handle, ColorCorrection2->BlendOutTime);
  if (LensPostEffect) End(LensPostEffectHandle, LensPostEffect->BlendOutTime);
}
