// Classes of the world and actor tests, in their own package "EngineTest", and the fixture that
// registers it.
#pragma once

#include "CollisionTestUtil.h"
#include "EngineClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The plainest actor that can be spawned.
class ATestActor : public AActor {
  DECLARE_CLASS(ATestActor, AActor, 0, EngineTest)

public:
  INT Counter = 0;
};

// An actor with a collision cylinder that blocks, like a crate or a pillar.
class ATestBlocker : public AActor {
  DECLARE_CLASS(ATestBlocker, AActor, 0, EngineTest)

public:
  UCylinderComponent* Cylinder = nullptr;

  ATestBlocker();
};

// A subclass whose constructor sets its inherited component up its own way.
class ATestBigBlocker : public ATestBlocker {
  DECLARE_CLASS(ATestBigBlocker, ATestBlocker, 0, EngineTest)

public:
  ATestBigBlocker();
};

// An actor that carries a skeletal mesh, for bones, sockets and riders on bones.
class ATestSkeletalActor : public AActor {
  DECLARE_CLASS(ATestSkeletalActor, AActor, 0, EngineTest)

public:
  USkeletalMeshComponent* Mesh = nullptr;
  // The time steps of the poses whose root motion it was shown, and what it adds to each.
  std::vector<FLOAT> RootMotionSteps;
  FVector RootMotionPush;
  // What it answers when its meshes ask whether to make this frame's pose.
  UBOOL bSkeletonUpdates = TRUE;

  ATestSkeletalActor();
  UBOOL ShouldUpdateSkeleton() const override { return bSkeletonUpdates; }
  void OnRootMotionExtracted(USkeletalMeshComponent* InMesh, FLOAT DeltaSeconds) override {
    if (InMesh != Mesh) return;
    RootMotionSteps.push_back(DeltaSeconds);
    Mesh->RootMotionDelta.Translation += RootMotionPush;
  }
};

// The EngineTest package's registration (after the Engine library's): these classes and those of
// PawnTestSupport.h and EngineTestSupport.h.
void RegisterEngineTestNatives();

// Registers the test package once per process.
class FWorldTest : public testing::Test {
protected:
  void SetUp() override { RegisterEngineTestNatives(); }
};

inline std::string NameOf(const UObject* Object) { return *GetNameSafe(Object); }
