// The ragdoll component's machine: the highest active slot decides the body, a lower request
// waits, popping the top hands over, an unready body keeps the default state; and the built-in
// map's guard, killed: "Ragdoll" on his stack, his pelvis slowed to 300, his bodies put to sleep
// once they are at rest.
#include "GameStateMachineBase.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "GloamRagdollComponent.h"
#include "PhysXIntegration.h"
#include "ShippedBuilderPairsTest.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "WaypointNPCSpawner.h"
#include "ZudidStack.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr FLOAT MapFrame = 1.f / 30.f;

// The tag is 10 plus the kind, so kind 1 gives 11 and kind 5 gives 15. A test can read from the
// current tag which request is in force.
FGloamRagdollRequest MakeRequest(BYTE _Slot, BYTE _Kind) {
  FGloamRagdollRequest Request;
  Request.mLayer = _Slot;
  Request.mRagdollState = _Kind;
  Request.mSpare = (BYTE)(10 + _Kind);
  return Request;
}

// Returns the first line of the machine's report, or an empty string when there is no machine or
// no line, so a StartsWith check fails instead of crashing.
FString DescribeMachine(const UGloamRagdollComponent* _Ragdoll) {
  TArray<FString> Lines;
  if (_Ragdoll->mRagdollHSM) _Ragdoll->mRagdollHSM->BroadcastToStates(Lines);
  return Lines.Num() ? Lines[0] : FString();
}

// Separates what is asked for from what is applied: the request's state and tag count as current,
// while the body kind stays at the default because there is no mesh to change.
TEST(RagdollComponentTest, ABodyThatIsNotReadyKeepsTheDefaultStateWithLastKind7) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
  Level.Build();
  APawn* Pawn = Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, NAME_None, AGloamPawn_NPC::StaticClass());
  ASSERT_TRUE(Pawn);
  auto* Ragdoll = ConstructObject<UGloamRagdollComponent>(Pawn);
  // Requested before the machine exists: kept.
  Ragdoll->PushRagdollRequest(MakeRequest(2, 1));
  EXPECT_EQ(Ragdoll->mRagdollHSM, nullptr);
  // Attaching the component builds its machine; the request pushed earlier has to survive until
  // then.
  Pawn->AttachComponent(Ragdoll);
  ASSERT_TRUE(Ragdoll->mRagdollHSM);
  Ragdoll->Tick(MapFrame);
  EXPECT_EQ(Ragdoll->GetRagdollState(), 1) << "the request holds";
  EXPECT_EQ(Ragdoll->GetCurrentRagdollTag(), 11);
  EXPECT_EQ(Ragdoll->GetCurrentBodyKind(), RAGDOLLKIND_Default) << "no mesh to change";
  EXPECT_TRUE(DescribeMachine(Ragdoll).StartsWith(TEXT("Ragdoll: last kind 7")));
  Pawn->DetachComponent(Ragdoll);
}

// Settled with nothing to do, the machine is not stepped; a mesh that goes away is still seen at
// the next tick, and the pawn's new one taken.
TEST(RagdollComponentTest, ASettledRagdollStillTakesThePawnsNewMeshWhenItsOwnGoes) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
  Level.Build();
  APawn* Pawn = Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, NAME_None, AGloamPawn_NPC::StaticClass());
  ASSERT_TRUE(Pawn && Pawn->CylinderComponent);
  // Each call makes its mesh the pawn's current one, so the second call replaces the pointer to
  // the first.
  auto MakeMesh = [Pawn] {
    auto* Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
    Pawn->AttachComponent(Mesh);
    Pawn->Mesh = Mesh;
    return Mesh;
  };
  USkeletalMeshComponent* First = MakeMesh();
  auto* Ragdoll = ConstructObject<UGloamRagdollComponent>(Pawn);
  Pawn->AttachComponent(Ragdoll);
  ASSERT_TRUE(Ragdoll->mRagdollContext);
  for (INT Frame = 0; Frame < 3; ++Frame) Ragdoll->Tick(MapFrame);
  EXPECT_TRUE(Ragdoll->IsMachineIdle());
  EXPECT_EQ(Ragdoll->mRagdollContext->Mesh, First);

  Pawn->DetachComponent(First);
  // Detaching alone leaves the object alive; the mark is what makes the mesh held in the machine's
  // context count as gone.
  First->MarkPendingKill();
  USkeletalMeshComponent* Second = MakeMesh();
  // No tick has run since the mesh went, so the idle check has to look at the mesh itself and not
  // at a stored result. If it still said idle, the tick below would skip the step that takes the
  // new mesh.
  EXPECT_FALSE(Ragdoll->IsMachineIdle()) << "its mesh is gone";
  Ragdoll->Tick(MapFrame);
  EXPECT_EQ(Ragdoll->mRagdollContext->Mesh, Second);
  EXPECT_TRUE(Ragdoll->IsMachineIdle());
  EXPECT_TRUE(DescribeMachine(Ragdoll).StartsWith(TEXT("Ragdoll: last kind 7")));
  Pawn->DetachComponent(Ragdoll);
}

class RagdollMapTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    // Physics is started before the map is built and, in TearDown, shut down only after the map is
    // gone, since the map's bodies live in it.
    FPhysXManager::Init(0);
    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    Map->Game->AIManager->mHero = Map->Hero;
    Map->Level.BeginPlay();
    AWaypointNPCSpawner* Spawner = Map->Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    ASSERT_NE(Spawner, nullptr);
    // Spawning takes some frames, and the guard is accepted only once his AI controller has both
    // its behaviour manager and its action selector.
    Guard = Map->WaitForSpawnedNPC(Spawner, MapFrame, [](AGloamPawn_NPC* _NPC) {
      auto* AI = Cast<AGloamAIController>(_NPC->Controller);
      return AI && AI->mBehaviorManager && AI->mActionSelector;
    });
    ASSERT_NE(Guard, nullptr);
    Map->Level.Tick(MapFrame, 10);
    Ragdoll = Guard->mRagdollComponent;
    ASSERT_TRUE(Ragdoll && Ragdoll->mRagdollHSM);
    ASSERT_TRUE(Guard->Mesh && Guard->Mesh->ZudidStack);
  }
  void TearDown() override {
    Map.reset();
    FPhysXManager::Shutdown();
    ShippedBuilderPairsTest::TearDown();
  }
  FName Top() const { return Guard->Mesh->ZudidStack->GetTopStateName(); }

  std::unique_ptr<FTestMapWithHero> Map;
  AGloamPawn_NPC* Guard = nullptr;
  UGloamRagdollComponent* Ragdoll = nullptr;
};

// Slot 2 asks for kind 5 and slot 1 for kind 1. The higher slot wins even though the lower request
// came later, and the lower one stays active, so popping slot 2 brings in kind 1 with tag 11,
// without a tick between.
TEST_F(RagdollMapTest, TheHighestActiveSlotDecidesTheBodyAndPoppingItHandsOver) {
  EXPECT_EQ(Ragdoll->GetCurrentBodyKind(), RAGDOLLKIND_Default) << "no request: his body as it is";
  Ragdoll->PushRagdollRequest(MakeRequest(2, 5));
  EXPECT_EQ(Ragdoll->GetCurrentBodyKind(), 5) << "at once";
  EXPECT_EQ(Top(), FName(TEXT("FullKinematic")));

  Ragdoll->PushRagdollRequest(MakeRequest(1, 1));
  // Two frames give the lower request every chance to take over wrongly before the checks.
  Map->Level.Tick(MapFrame, 2);
  EXPECT_EQ(Ragdoll->GetCurrentBodyKind(), 5) << "a lower slot waits";
  EXPECT_EQ(Ragdoll->GetRagdollState(), 5);
  EXPECT_TRUE(Ragdoll->GetRagdollRequest(1).mActive);

  Ragdoll->PopRagdollRequest(2);
  EXPECT_EQ(Ragdoll->GetCurrentBodyKind(), RAGDOLLKIND_Ragdoll) << "slot 1 takes over";
  EXPECT_EQ(Top(), FName(TEXT("Ragdoll")));
  EXPECT_EQ(Guard->Physics, PHYS_RigidBody);
  EXPECT_EQ(Ragdoll->GetCurrentRagdollTag(), 11);
}

TEST_F(RagdollMapTest, AKilledGuardsRagdollIsSlowedTo300AndSleepsOnceAtRest) {
  auto* Kill = ConstructObject<UGloamAIEventOverride>(Guard);
  Kill->InitEvent(Guard, 67, Guard->Location, Guard->Location, 0);
  Guard->SendOverrideEvent(Kill);
  Map->Level.Tick(MapFrame, 2);
  ASSERT_TRUE(Guard->IsDead());
  EXPECT_EQ(Ragdoll->GetCurrentBodyKind(), RAGDOLLKIND_Ragdoll);
  EXPECT_EQ(Top(), FName(TEXT("Ragdoll"))) << "his death pushed \"Ragdoll\"";

  UPhysicsAssetInstance* Instance = Guard->Mesh->PhysicsAssetInstance;
  ASSERT_TRUE(Instance && Instance->Bodies.Num() > 0);
  URB_BodyInstance* Pelvis = Instance->Bodies[0];
  // Well above the cap, so the slowing can be seen: 1000 must come down to 300.
  Pelvis->SetVelocities(FVector(1000.f, 0.f, 0.f), FVector());
  // Steps only the component's machine and not the level, so no physics step can change the speed
  // before it is read.
  Ragdoll->UpdateMachine(MapFrame);
  EXPECT_NEAR(Pelvis->GetLinearVelocity().Size(), 300.f, 1.f) << "thrown fast, slowed to the cap";

  // Let him come to rest: every body asleep, still.
  INT Frames = 0;
  // Gives up after 300 frames, ten seconds at 30 frames a second, so a body that never sleeps
  // fails the test instead of hanging it. The limit of 60 frames checked next is two seconds.
  for (; Frames < 300 && Pelvis->IsAwake(); ++Frames) Map->Level.Tick(MapFrame);
  // Sooner than the physics would let resting bodies sleep by itself (two seconds at rest).
  EXPECT_LT(Frames, 60);
  // The loop above watched only the pelvis, so each of the other bodies is checked here too.
  for (const URB_BodyInstance* Body : Instance->Bodies) {
    EXPECT_FALSE(Body->IsAwake()) << "body " << Body->BodyIndex;
  }
}

}  // namespace
