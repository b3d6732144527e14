// The spatial-volume system's native side: its two actor components, whose touch hooks the
// script implements, and the manager and group objects that live in script alone.
#pragma once

#include "UnActor.h"
#include "UnComponent.h"

class UGloamSpatialVolumeComponent : public UActorComponent {
  DECLARE_CLASS(UGloamSpatialVolumeComponent, UActorComponent, 0, GloamGame)

public:
  // The native bodies do nothing: the spatial-volume manager's script reacts.
  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UActorComponent* _OtherComponent, FVector _HitLocation, FVector _HitNormal))
  SCRIPT_NATIVE(void, UnTouch, (AActor * _Other))
};

class UGloamSpatialVolumeComponentAI : public UGloamSpatialVolumeComponent {
  DECLARE_CLASS(UGloamSpatialVolumeComponentAI, UGloamSpatialVolumeComponent, 0, GloamGame)

public:
  TArray<AActor*> mActors;
};

class UGloamSpatialVolumeManager : public UObject {
  DECLARE_CLASS(UGloamSpatialVolumeManager, UObject, 0, GloamGame)
};

class UGloamSpatialVolumeGroup : public UObject {
  DECLARE_CLASS(UGloamSpatialVolumeGroup, UObject, 0, GloamGame)
};
