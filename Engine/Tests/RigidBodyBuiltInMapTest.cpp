#include "../../Platform/Engine/Tests/EngineTestSupport.h"
#include "ActorEventRecorder.h"
#include "PhysXIntegration.h"
#include "UnScriptHandlers.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class RigidBodyBuiltInMapTest : public FEngineTest {
protected:
  void SetUp() override {
    // One physics worker, as the game runs.
    FPhysXManager::Init(1);
    FEngineTest::SetUp();
  }
  void TearDown() override {
    FEngineTest::TearDown();
    FPhysXManager::Shutdown();
  }
};

// A box dropped in the built-in map falls onto its floor (top at z = 0) and rests there, and both
// the box and the world (whose geometry the floor is) hear of the contact. The box is made while
// actors tick, with the step running on the worker.
TEST_F(RigidBodyBuiltInMapTest, DroppedBoxRestsOnTheFloor) {
  ASSERT_TRUE(Engine->Init());
  ASSERT_EQ(CurrentMapName(), FString(TEXT("GloamTestMap")));
  std::vector<UObject*> Heard;
  FActorEventRecorder Recorder({TEXT("RigidBodyCollision")});
  Recorder.OnEvent = [&Heard](FScriptCallContext& Call) { Heard.push_back(Call.GetSelf()); };
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(GWorld->GetOutermost());
  Mesh->AddBox(FBox(FVector(-25, -25, -25), FVector(25, 25, 25)));
  Mesh->Build();
  AStaticMeshActor* Box = nullptr;
  auto Spawn = UWorld::OnTickGroupPass.Add(
      [&Box, Mesh](UWorld* World, ETickingGroup Group, UBOOL bPriorityPass, ELevelTick, FLOAT) {
        if (Box || Group != TG_PreAsyncWork || bPriorityPass) return;
        Box = Cast<AStaticMeshActor>(World->SpawnActor(AStaticMeshActor::StaticClass(), NAME_None,
                                                       FVector(-300.f, -300.f, 250.f), FRotator(), nullptr, TRUE,
                                                       FALSE, nullptr, nullptr, TRUE));
        if (!Box) return;
        Box->Physics = PHYS_RigidBody;
        Box->StaticMeshComponent->bNotifyRigidBodyCollision = 1;
        Box->StaticMeshComponent->SetStaticMesh(Mesh);
      },
      -1);
  TickFrames(2);
  ASSERT_TRUE(Box);
  ASSERT_TRUE(Box->StaticMeshComponent->BodyActor);
  TickFrames(60);
  EXPECT_NEAR(Box->Location.Z, 25.f, 0.5f);
  EXPECT_NE(std::find(Heard.begin(), Heard.end(), Box), Heard.end());
  EXPECT_NE(std::find(Heard.begin(), Heard.end(), GWorld->GetWorldInfo()), Heard.end());
}

}  // namespace
