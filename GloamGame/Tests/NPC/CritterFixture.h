// A critter set up without a map, for tests and benchmarks: spawned into a test level, with a
// definition of its own (its kind, triggers switching at 1, and optionally a sight pie of 600
// units and 120 degrees whose value falls from 1.5 a second at its apex to 0 at 10 m), a body
// for its stance, and initialised as the world's first frame would (its machine asked for the
// saved state, or calm).
#pragma once

#include "GloamAICritterDefinition.h"
#include "GloamCritterBase.h"
#include "Perception/GloamAIVisionShapes.h"
#include "Sensors/GloamAISensor.h"
#include "TestLevelBuilder.h"
#include "UnDistributions.h"
#include "UnSkeletalMeshComponent.h"

struct FCritterSetUp {
  BYTE Kind = 1;
  BYTE SavedState = AGloamCritterBase::CRITTERSTATE_None;
  // A sight pie (none: the critter never sees).
  UBOOL bSight = FALSE;
  // Leaves the initialisation pass to the caller.
  UBOOL bInitialise = TRUE;
};

template <class T = AGloamDog>
T* SpawnTestCritter(FTestLevelBuilder& _Level, const FVector& _At, const FRotator& _Rotation = FRotator(),
                    const FCritterSetUp& _SetUp = FCritterSetUp()) {
  T* Critter = _Level.Spawn<T>(_At, _Rotation);
  if (!Critter) return nullptr;
  auto* Definition = ConstructObject<UGloamAICritterDefinition>(Critter);
  Definition->meCritterKind = _SetUp.Kind;
  Definition->mAlertSettings = ConstructObject<UGloamAICritterAlertSettings>(Definition);
  Definition->mAlertSettings->mNervousUpperThreshold = 1.f;
  Definition->mAlertSettings->mFearUpperThreshold = 1.f;
  if (_SetUp.bSight) {
    auto* Pie = ConstructObject<UGAIVS_Pie>(Definition);
    Pie->mMaxRadius = 600.f;
    Pie->mOpeningAngleInDegrees = 120.f;
    Pie->mOpeningAngle = 2.0943951f;
    Pie->mHeight = 300.f;
    Pie->mOffset = FVector(0.f, 0.f, -60.f);
    auto* Curve = ConstructObject<UDistributionFloatConstantCurve>(Definition);
    Curve->Points.AddItem(FCurveKey{0.f, 1.5f});
    Curve->Points.AddItem(FCurveKey{10.f, 0.f});
    auto* Sight = ConstructObject<UGloamAISensorConfig>(Definition);
    Sight->mConfigFlags = UGloamAISensorConfig::bEnabled;
    Sight->mSensor = Pie;
    Sight->mValueCurve = Curve;
    Definition->mPerception = Sight;
  }
  Critter->mDefinition = Definition;
  Critter->mMesh = ConstructObject<USkeletalMeshComponent>(Critter);
  Critter->AttachComponent(Critter->mMesh);
  Critter->CollisionComponent = Critter->mMesh;
  Critter->ApplyDefinition();
  Critter->mSavedState = _SetUp.SavedState;
  if (_SetUp.bInitialise) Critter->InitializeActor();
  return Critter;
}
