// Where clouds' gas comes from: a placed spawner that emits one type while enabled, a trail that
// pushes clear air into the clouds its owner moves through (so smoke parts around him), and the
// level-script action that switches spawners. All emit only on frames their cloud steps.
#pragma once

#include "UnActor.h"
#include "UnArray.h"
#include "UnComponent.h"
#include "UnSequence.h"

class AGloamLocalizedCloud;
class UAudioComponent;
class UCurve;
class UParticleSystemComponent;

class AGloamLocalizedCloudSpawner : public AActor {
  DECLARE_CLASS(AGloamLocalizedCloudSpawner, AActor, 0, GloamGame)

public:
  enum : DWORD {
    SPAWNER_Enabled = 0x1,
    // The emitted lifetime shrinks with the time since enabling.
    SPAWNER_LifetimeShrinks = 0x2,
    SPAWNER_Emitting = 0x4,
    SPAWNER_PointUsable = 0x8,
  };
  // Below this much per step nothing is emitted.
  static constexpr FLOAT MinEmission = 0.25f;

  DWORD SpawnerFlags = 0;
  FName TypeName;
  FLOAT Temperature = 0.f;
  FLOAT LifetimeSeconds = 10.f;
  FLOAT AmountPerStep = 1.f;
  AGloamLocalizedCloud* TargetCloud = nullptr;
  // Modulates the amount over CurvePeriod; the spawner emits while it is above CurveThreshold.
  UCurve* Curve = nullptr;
  FLOAT CurvePeriod = 0.f;
  FLOAT CurveThreshold = 0.f;
  // Above 0: the spawner disables itself once it has emitted that much.
  FLOAT TotalLimit = 0.f;
  UParticleSystemComponent* EffectComponent = nullptr;
  UAudioComponent* AudioComponent = nullptr;
  FVector EmissionPoint;
  BYTE TypeIndex = 255;
  FLOAT EnableTime = 0.f;
  FLOAT EmittedAmount = 0.f;

  UBOOL IsEnabled() const { return (SpawnerFlags & SPAWNER_Enabled) != 0; }
  // An unchanged state does nothing; otherwise the emitted amount restarts from now.
  virtual void SetEnabled(UBOOL _bEnabled);
  // The emission of this frame, when the target cloud steps.
  void UpdateEmission();

  void TickSpecial(FLOAT DeltaSeconds) override;
};

// Pushes clear air into the clouds at the owner's offsets while he moves, and keeps pushing at the
// points he left, less each step, until it has decayed.
class UGloamLocalizedCloudTrailComponent : public UActorComponent {
  DECLARE_CLASS(UGloamLocalizedCloudTrailComponent, UActorComponent, 0, GloamGame)

public:
  struct FPendingPoint {
    FVector Point;
    FLOAT Amount = 0.f;
  };
  // Pending points below this amount are dropped.
  static constexpr FLOAT MinPendingAmount = 0.05f;

  FLOAT MinSpeed = 50.f;
  FLOAT MaxSpeed = 400.f;
  FLOAT MinAmount = 0.5f;
  FLOAT MaxAmount = 2.f;
  FLOAT DecayPerStep = 0.2f;
  // Added to the owner's location, not turned with him.
  TArray<FVector> Offsets;
  NOT_REFLECTED TArray<FPendingPoint> PendingPoints;

  void Tick(FLOAT DeltaSeconds) override;
};

// Level scripting: its inputs enable, disable or toggle every spawner linked to "Target".
class UGloamSeqAct_LocalizedCloudSpawner : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_LocalizedCloudSpawner, USequenceAction, 0, GloamGame)

public:
  UGloamSeqAct_LocalizedCloudSpawner();
  void Activated() override;
};
