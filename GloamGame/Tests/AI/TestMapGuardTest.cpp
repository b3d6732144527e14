// The built-in map's guard: spawned from its spawner as play begins, possessed by a planning
// controller, set up in its first frames, calm, and on the plan [walk to his post, idle] of its
// calm planner: he walks there and idles; its controller's record brings it back where it stood
// on a fresh load of the map; its definition's container priorities let the more alert request
// of a frame win.
#include "Behaviors/GloamAIBehaviorIdle.h"
#include "GloamAIActionSelector.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamGameInfo.h"
#include "GloamAIRagDollSettings.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "Perception/GloamAIVisionShapes.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "Planning/GloamGOAPState.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
std::vector<std::string> GGuardLog;
}  // namespace

// Hears the guard's plans and behaviours: "plan started <id> <goal> [<steps>]", "plan ended <id>
// <result>", "started <behaviour class>", "ended <behaviour class> <code>".
class UTestMapGuardWatcher : public UObject, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UTestMapGuardWatcher, UObject, 0, TestMapGuardTest)

public:
  UGloamAIActionSelector* mSelector = nullptr;
  SCRIPT_NATIVE(void, HeardEnded, (INT _PlanID, BYTE _Result))
  SCRIPT_NATIVE(void, HeardStarted, (INT _PlanID))
  void OnBehaviorStarted(UGloamAIBehavior* _Behavior) override {
    GGuardLog.push_back("started " + std::string(*_Behavior->GetClass()->GetName()));
  }
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override {
    GGuardLog.push_back("ended " + std::string(*_Behavior->GetClass()->GetName()) + " " + std::to_string((int)_EndCode));
  }
};
IMPLEMENT_CLASS(UTestMapGuardWatcher) {
  IMPLEMENTS(IGloamAIBehaviorListener);
  NATIVE(HeardEnded);
  NATIVE(HeardStarted);
}
void UTestMapGuardWatcher::HeardEnded(INT _PlanID, BYTE _Result) {
  GGuardLog.push_back("plan ended " + std::to_string(_PlanID) + " " + std::to_string((int)_Result));
}
void UTestMapGuardWatcher::HeardStarted(INT _PlanID) {
  // The plan as it starts: its first step is taken off it, the others wait.
  const UGloamAIPlan* Plan = mSelector ? mSelector->mCurrentPlan : nullptr;
  std::string Line = "plan started " + std::to_string(_PlanID);
  if (Plan && Plan->mGoal) Line += " " + std::string(*Plan->mGoal->mName);
  Line += " [";
  if (mSelector && mSelector->mCurrentStep) Line += *mSelector->mCurrentStep->GetClass()->GetName();
  if (Plan) {
    for (const UGloamGOAPAction* Step : Plan->mSteps) Line += std::string(",") + *Step->GetClass()->GetName();
  }
  GGuardLog.push_back(Line + "]");
}

namespace {

using FLines = std::vector<std::string>;
constexpr FLOAT FrameTime = 1.f / 30.f;

class TestMapGuardTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("TestMapGuardTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("TestMapGuardTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestMapGuardWatcher>(); });
    }
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    GGuardLog.clear();
    // The selector's builder pairs as the game ships them (the engine settings a run reads).
    BuilderPairs.Load();
    if (HasFatalFailure()) return;
  }
  void TearDown() override {
    GGuardLog.clear();
  }
  FShippedBuilderPairs BuilderPairs;

  // The map's spawner and the guard pawns it spawned.
  static AWaypointNPCSpawner* FindSpawner(FTestMapWithHero& _Map) {
    return _Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  }
  static TArray<AGloamPawn_NPC*> FindGuards(FTestMapWithHero& _Map) {
    TArray<AGloamPawn_NPC*> Guards;
    AWaypointNPCSpawner* Spawner = FindSpawner(_Map);
    for (AActor* Actor : _Map.Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (NPC && !NPC->IsPendingKillActor() && Spawner && NPC->Owner == Spawner) Guards.AddItem(NPC);
    }
    return Guards;
  }
  // Ticks until the spawner's guard exists (at most a second), then watches its plans and behaviours.
  static AGloamPawn_NPC* TickUntilGuard(FTestMapWithHero& _Map, UTestMapGuardWatcher** _OutWatcher = nullptr) {
    for (INT Frame = 0; Frame < 30; ++Frame) {
      _Map.Level.Tick(FrameTime);
      TArray<AGloamPawn_NPC*> Guards = FindGuards(_Map);
      auto* AI = Guards.Num() ? Cast<AGloamAIController>(Guards(0)->Controller) : nullptr;
      if (!AI || !AI->mActionSelector || !AI->mBehaviorManager) continue;
      if (_OutWatcher) *_OutWatcher = Watch(AI);
      return Guards(0);
    }
    return nullptr;
  }
  static UTestMapGuardWatcher* Watch(AGloamAIController* _AI) {
    auto* Watcher = ConstructObject<UTestMapGuardWatcher>(_AI->GetGloamPawn_NPC());
    Watcher->mSelector = _AI->mActionSelector;
    auto* Listener = ConstructObject<UGloamAIActionSelectorListener>(_AI->GetGloamPawn_NPC());
    Listener->__OnPlanEnded__Delegate.Bind(Watcher, FName(TEXT("HeardEnded")));
    Listener->__OnPlanStarted__Delegate.Bind(Watcher, FName(TEXT("HeardStarted")));
    _AI->mActionSelector->mListeners.AddItem(Listener);
    _AI->mBehaviorManager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Watcher));
    return Watcher;
  }
  // The plan id of a "plan started" line.
  static INT PlanIdOf(const std::string& _Line) { return std::stoi(_Line.substr(std::string("plan started ").size())); }
};

TEST_F(TestMapGuardTest, TheSpawnersGuardIsSetUpCalmAndIdlesOnTheCalmPlannersIdlePlan) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  UTestMapGuardWatcher* Watcher = nullptr;
  AGloamPawn_NPC* Guard = TickUntilGuard(Map, &Watcher);
  ASSERT_NE(Guard, nullptr) << "the spawner spawned no guard";
  // Placed where the spawner stands, facing the hero's start (before his plan walks him).
  EXPECT_NEAR(Guard->Location.X, 726.f, 1.f);
  EXPECT_NEAR(Guard->Location.Y, -726.f, 1.f);
  EXPECT_EQ(Guard->Rotation.Yaw & 0xFFFF, 27856);
  Map.Level.Tick(FrameTime, 10);

  EXPECT_EQ(FindGuards(Map).Num(), 1);
  auto* AI = Cast<AGloamAIPuppetController>(Guard->Controller);
  ASSERT_NE(AI, nullptr) << "possessed by a planning controller";
  EXPECT_TRUE(AI->mIsSetUp);
  EXPECT_TRUE(Guard->mNPCFlags3 & AGloamPawn_NPC::NPCFLAGS3_AIInitialised);
  EXPECT_EQ(Guard->mNPCDefinition, FindObject<UGloamNPCDefinition>(ANY_PACKAGE, TEXT("Guard_NPC.GuardDefinition")));
  // His ragdoll tuning, the head lifted and the trunk sharing a whole-body push.
  UGloamAIRagDollSettings* Ragdoll = Guard->GetRagdollSettings();
  ASSERT_NE(Ragdoll, nullptr);
  EXPECT_FLOAT_EQ(Ragdoll->mRegions[11].mUpImpulse, 50.f);
  EXPECT_EQ(Ragdoll->mRegions[4].mRegionFlags, 1u);
  EXPECT_EQ(Ragdoll->mRegions[0].mRegionFlags, 0u);
  // The spawn point's initial container: calm.
  ASSERT_NE(Guard->mContainerManager, nullptr);
  EXPECT_EQ(Guard->mContainerManager->mCurrentContainer, 1);
  EXPECT_EQ(AI->GetCurrentContainerID(), 1);
  EXPECT_EQ(Guard->mSenseMode, 1);
  // Dressed in his skinning's body, its root at his feet: his head is where a man's is.
  auto* Body = Cast<USkeletalMeshComponent>(Guard->Mesh);
  ASSERT_NE(Body, nullptr) << "the guard has no main mesh";
  EXPECT_EQ(Body->SkeletalMesh, FindObject<USkeletalMesh>(ANY_PACKAGE, TEXT("Guard_NPC.GuardBody")));
  EXPECT_TRUE(Guard->Components.ContainsItem(Body));
  ASSERT_NE(Body->MatchRefBone(FName(TEXT("Bone-Head"))), INDEX_NONE);
  EXPECT_NEAR(Body->GetBoneLocation(FName(TEXT("Bone-Head"))).Z - (Guard->Location.Z - Guard->CylinderComponent->CollisionHeight), 160.f, 1.f);

  // Its first plan: the idle goal's two steps, the walk to his post run as a goto first.
  ASSERT_FALSE(GGuardLog.empty());
  ASSERT_EQ(GGuardLog.size(), 2u) << GGuardLog.front();
  const INT First = PlanIdOf(GGuardLog[0]);
  EXPECT_EQ(GGuardLog,
            (FLines{"plan started " + std::to_string(First) + " Idle [GGA_MoveTo,GGA_Idle]", "started GloamAIBehaviorGoto"}));
  EXPECT_NE(First, -1);
  EXPECT_EQ(AI->mActionSelector->mState, UGloamAIActionSelector::STATE_Running);
  EXPECT_EQ(Guard->mCurrentGoalID, 1);
}

TEST_F(TestMapGuardTest, TheGuardWalksToHisPostThenIdlesThereAndPlansTheSameWhenTheIdleIsCompleted) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  UTestMapGuardWatcher* Watcher = nullptr;
  AGloamPawn_NPC* Guard = TickUntilGuard(Map, &Watcher);
  ASSERT_NE(Guard, nullptr);
  auto* AI = Cast<AGloamAIController>(Guard->Controller);
  ASSERT_NE(AI, nullptr);
  const FVector Post(610.f, -667.f, 0.f);
  const FVector Start = Guard->Location;
  ASSERT_GT((Start - Post).Size2D(), 100.f);
  // He walks (no faster than a walk: about a second for the 130 units), facing his way.
  INT Frames = 0;
  FLOAT LastDistance = (Start - Post).Size2D();
  for (; Frames < 90 && !Cast<UGloamAIBehaviorIdle>(AI->mActionSelector->mCurrentBehavior); ++Frames) {
    Map.Level.Tick(FrameTime);
    const FLOAT Distance = (Guard->Location - Post).Size2D();
    EXPECT_LE(Distance, LastDistance + 0.01f) << "frame " << Frames;
    LastDistance = Distance;
  }
  ASSERT_TRUE(Cast<UGloamAIBehaviorIdle>(AI->mActionSelector->mCurrentBehavior)) << "he never idled";
  EXPECT_GT(Frames, 20) << "he walks, he does not jump there";
  EXPECT_LT((Guard->Location - Post).Size2D(), 21.f);
  ASSERT_GE(GGuardLog.size(), 4u);
  EXPECT_EQ(GGuardLog[1], "started GloamAIBehaviorGoto");
  EXPECT_EQ(GGuardLog[2].rfind("ended GloamAIBehaviorGoto", 0), 0u) << GGuardLog[2];
  EXPECT_EQ(GGuardLog[3], "started GloamAIBehaviorIdle");
  EXPECT_EQ(Guard->mGotoRequest, nullptr) << "the goto let go of its request";
  EXPECT_TRUE(Guard->mDesiredVelocity.IsNearlyZero());
  // Idling, he stays.
  const FVector Idled = Guard->Location;
  Map.Level.Tick(FrameTime, 30);
  EXPECT_LT((Guard->Location - Idled).Size2D(), 0.5f);
  EXPECT_TRUE(Cast<UGloamAIBehaviorIdle>(AI->mActionSelector->mCurrentBehavior));

  // Completed from outside, the idle ends its plan as interrupted (3), and the guard, still calm,
  // plans the same again: at his post already, the walk ends at once and he idles.
  GGuardLog.clear();
  Cast<UGloamAIBehaviorIdle>(AI->mActionSelector->mCurrentBehavior)->Complete(0);
  Map.Level.Tick(FrameTime, 4);
  ASSERT_GE(GGuardLog.size(), 4u);
  EXPECT_EQ(GGuardLog[0].rfind("plan ended ", 0), 0u);
  EXPECT_EQ(GGuardLog[0].substr(GGuardLog[0].size() - 2), " 3");
  EXPECT_EQ(GGuardLog[1], "ended GloamAIBehaviorIdle 4");
  EXPECT_EQ(GGuardLog[2], "plan started " + std::to_string(PlanIdOf(GGuardLog[2])) + " Idle [GGA_MoveTo,GGA_Idle]");
  EXPECT_EQ(GGuardLog[3], "started GloamAIBehaviorGoto");
  EXPECT_EQ(GGuardLog.back(), "started GloamAIBehaviorIdle");
  EXPECT_LT((Guard->Location - Idled).Size2D(), 0.5f);
}

TEST_F(TestMapGuardTest, TheGuardsCheckpointRecordBringsItBackWhereItStoodOnAFreshLoad) {
  FGloamAIControllerRecord Record;
  const FVector SavedAt(670.f, -690.f, 0.f);
  FVector Saved;
  FRotator SavedFacing;
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    Map.Level.BeginPlay();
    AGloamPawn_NPC* Guard = TickUntilGuard(Map);
    ASSERT_NE(Guard, nullptr);
    Map.Level.Tick(FrameTime, 10);
    // He has stepped aside and turned north before the checkpoint.
    ASSERT_TRUE(Map.Level.GetWorld()->FarMoveActor(Guard, FVector(SavedAt.X, SavedAt.Y, Guard->Location.Z), FALSE, TRUE));
    Guard->SetRotation(FRotator(0, 16384, 0));
    Saved = Guard->Location;
    SavedFacing = Guard->Rotation;
    auto* AI = Cast<AGloamAIController>(Guard->Controller);
    ASSERT_NE(AI, nullptr);
    AI->CreateCheckpointRecord(Record);
    ASSERT_TRUE(Record.bIsValid);
    ASSERT_TRUE(Record.bHasPawnState);
  }

  // The load respawns the controller and hands it the record before play goes on.
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* AI = Cast<AGloamAIController>(Map.Level.Spawn(AGloamAIPuppetController::StaticClass(), FVector()));
  ASSERT_NE(AI, nullptr);
  AI->ApplyCheckpointRecord(Record);
  Map.Level.BeginPlay();
  AGloamPawn_NPC* Guard = TickUntilGuard(Map);
  ASSERT_NE(Guard, nullptr);
  // Where he was saved, before his plan walks him off.
  EXPECT_NEAR(Guard->Location.X, Saved.X, 1.f);
  EXPECT_NEAR(Guard->Location.Y, Saved.Y, 1.f);
  EXPECT_EQ(Guard->Rotation.Yaw & 0xFFFF, SavedFacing.Yaw & 0xFFFF);
  Map.Level.Tick(FrameTime, 10);
  EXPECT_EQ(FindGuards(Map).Num(), 1) << "the spawner spawns no second guard beside the restored one";
  EXPECT_EQ(Guard->Controller, AI);
  EXPECT_TRUE(AI->mIsSetUp);
  EXPECT_EQ(AI->GetCurrentContainerID(), 1);
  // Calm, he walks back to his post and idles.
  Map.Level.Tick(FrameTime, 60);
  EXPECT_TRUE(Cast<UGloamAIBehaviorIdle>(AI->mActionSelector->mCurrentBehavior));
  EXPECT_LT((Guard->Location - FVector(610.f, -667.f, Guard->Location.Z)).Size2D(), 21.f);
}

TEST_F(TestMapGuardTest, TheGuardsDefinitionLetsTheMoreAlertRequestOfAFrameWin) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  AGloamPawn_NPC* Guard = TickUntilGuard(Map);
  ASSERT_NE(Guard, nullptr);
  Map.Level.Tick(FrameTime, 10);
  UGloamAIContainerManager* Containers = Guard->mContainerManager;
  ASSERT_NE(Containers, nullptr);
  ASSERT_EQ(Containers->mCurrentContainer, 1);
  EXPECT_EQ(*Containers->mPriorities.Find(2), 10);
  EXPECT_EQ(*Containers->mPriorities.Find(4), 20);
  // Every container has its senses, a pie and a pinched pie, and a planner.
  for (BYTE ID : {BYTE(1), BYTE(2), BYTE(4), BYTE(5)}) {
    TArray<UGloamAISensorConfig*> Senses;
    Containers->GetSensorConfigs(Senses, FALSE, ID);
    ASSERT_EQ(Senses.Num(), 2) << (int)ID;
    EXPECT_TRUE(Cast<UGAIVS_Pie>(Senses(0)->mSensor)) << (int)ID;
    EXPECT_TRUE(Cast<UGAIVS_PinchedPie>(Senses(1)->mSensor)) << (int)ID;
    EXPECT_NE(Containers->mPlanners.FindRef(ID), nullptr) << (int)ID;
  }

  Containers->PushChangeContainerRequest(2);
  Containers->PushChangeContainerRequest(4);
  Containers->PushChangeContainerRequest(2);
  Map.Level.Tick(FrameTime);
  EXPECT_EQ(Containers->mCurrentContainer, 4);
  EXPECT_EQ(Containers->mPreviousContainer, 1);
}

}  // namespace

namespace {

TEST_F(TestMapGuardTest, TheMapsSpawnerAsksForItsGuardOnceAsPlayBegins) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  UGloamAIManager* Manager = Map.Game->AIManager;
  AWaypointNPCSpawner* Spawner = FindSpawner(Map);
  ASSERT_NE(Spawner, nullptr);
  UWaypointAttribute_SpawnPoint* Point = Spawner->FindSpawnPoint();
  ASSERT_NE(Point, nullptr);
  EXPECT_FALSE(Point->mRequested) << "not before its first tick";
  EXPECT_NE(TickUntilGuard(Map), nullptr);
  EXPECT_TRUE(Point->mRequested);
  EXPECT_FALSE(Manager->mSpawnQueue.ContainsItem(Point));
  // Once is enough: later frames ask for nothing more, and once the guard's AI is up the spawner
  // stops ticking.
  Map.Level.Tick(FrameTime, 10);
  EXPECT_FALSE(Manager->mSpawnQueue.ContainsItem(Point));
  EXPECT_EQ(FindGuards(Map).Num(), 1);
  EXPECT_TRUE(Spawner->mSpawned);
  EXPECT_TRUE(Spawner->bTickIsDisabled);
}

}  // namespace
