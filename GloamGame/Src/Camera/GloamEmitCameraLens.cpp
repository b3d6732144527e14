#include "GloamEmitCameraLens.h"

#include "GloamCamera.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(AGloamEmitCameraLensGeneric) { PROPERTY(mParameter, CPF_Transient); }

void AGloamEmitCameraLensGeneric::PlayLensEffect(UParticleSystem* _System, FLOAT _Parameter) {
  mParameter = _Parameter;
  if (!ParticleSystemComponent) return;
  ParticleSystemComponent->SetTemplate(_System);
  ParticleSystemComponent->ActivateSystem();
}

AGloamEmitCameraLensGeneric* AGloamCamera::SpawnCameraLensEffect(UParticleSystem* _System, FLOAT _Parameter) {
  UWorld* World = GetWorld();
  if (!World) return nullptr;
  AGloamEmitCameraLensGeneric* Emitter =
      World->SpawnActor<AGloamEmitCameraLensGeneric>(Location, Rotation, NAME_None, this, TRUE);
  if (!Emitter) return nullptr;
  Emitter->PlayLensEffect(_System, _Parameter);
  AddCameraLensEffect(Emitter);
  return Emitter;
}

void AGloamCamera::AddCameraLensEffect(AEmitter* _Emitter) {
  if (_Emitter) mCameraLensEffects.AddUniqueItem(_Emitter);
}

void AGloamCamera::RemoveCameraLensEffect(AEmitter* _Emitter) { mCameraLensEffects.RemoveItem(_Emitter); }

AGloamEmitCameraLensGeneric* AGloamCamera::GetCameraLensEmitter() const {
  for (INT Index = mCameraLensEffects.Num() - 1; Index >= 0; --Index) {
    AEmitter* Emitter = mCameraLensEffects(Index);
    if (Emitter && !Emitter->IsPendingKillActor()) {
      if (AGloamEmitCameraLensGeneric* Generic = Cast<AGloamEmitCameraLensGeneric>(Emitter)) return Generic;
    }
  }
  return nullptr;
}
