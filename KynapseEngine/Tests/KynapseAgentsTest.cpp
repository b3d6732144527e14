#include <gtest/gtest.h>

#include "KyBot.h"
#include "KyDatabase.h"
#include "KyEngine.h"
#include "KyWorld.h"
#include "KynapseAgents.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "TestLevelBuilder.h"
#include "UnPawn.h"

namespace {

// A kit engine of the test's own; the kit is started (bridgeless) only when nothing started it.
class FKitEngineScope {
public:
  FKitEngineScope() : bStartedKit(!Ky::IsInitialized()) {
    if (bStartedKit) Ky::Initialize(nullptr, nullptr, nullptr);
    Engine = Ky::Engine::Create();
  }
  ~FKitEngineScope() {
    delete Engine;
    if (bStartedKit) Ky::Shutdown();
  }
  Ky::Engine* Engine = nullptr;

private:
  bool bStartedKit;
};

Ky::Path MakePath(INT _Id, std::vector<Ky::Vec3> _Nodes) {
  Ky::Path Path;
  Path.Id = _Id;
  Path.Nodes = std::move(_Nodes);
  return Path;
}

TEST(KynapseDangerAreaTest, SegmentsWithinTheRadiusCostBetweenOneAndTwoThousandTimesTheirLength) {
  FKynapseDangerAreaConstraint Danger;
  Danger.mDangerPoint = Ky::Vec3(0.f, 0.f, 0.f);
  Danger.mDangerRadius = 2.f;
  struct FCase {
    Ky::Vec3 From, To;
    FLOAT Cost;
  };
  const FCase Cases[] = {
      {{-3.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, 2000.f * 6.f},  // through the point
      {{-3.f, 1.f, 0.f}, {3.f, 1.f, 0.f}, 1500.f * 6.f},  // 1 m away
      {{-3.f, 2.f, 0.f}, {3.f, 2.f, 0.f}, 6.f},           // on the radius: plain length
      {{1.f, 0.f, 0.f}, {4.f, 0.f, 0.f}, 1500.f * 3.f},   // nearest point is the segment's end
      {{3.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, 0.f},            // zero length
  };
  for (const FCase& Case : Cases) {
    EXPECT_NEAR(Danger.GetCost(Case.From, Case.To, 0), Case.Cost, Case.Cost * 1e-5f)
        << Case.From.X << "," << Case.From.Y << " -> " << Case.To.X << "," << Case.To.Y;
  }
}

// A path planned at cost 10 whose cost then grows: its acceptability at the checks that follow.
TEST(KynapseDangerAreaTest, AKnownPathIsRefusedOnceItsCostMoreThanDoubles) {
  struct FCase {
    FLOAT GrownLength;
    bool bAcceptable;
  };
  const FCase Cases[] = {{21.f, false}, {20.f, true}};
  for (const FCase& Case : Cases) {
    FKynapseDangerAreaConstraint Danger;
    Danger.mDangerPoint = Ky::Vec3(1000.f, 1000.f, 0.f);
    Danger.mDangerRadius = 2.f;
    EXPECT_TRUE(Danger.IsPathAcceptable(MakePath(7, {{0, 0, 0}, {10, 0, 0}}), 5.0));
    EXPECT_EQ(Danger.mBaselineCost, 10.f);
    const Ky::Path Grown = MakePath(7, {{0, 0, 0}, {Case.GrownLength, 0, 0}});
    // Not before the next check is due.
    EXPECT_TRUE(Danger.IsPathAcceptable(Grown, 5.3));
    EXPECT_EQ(Danger.IsPathAcceptable(Grown, 5.34), Case.bAcceptable) << Case.GrownLength;
    // The baseline stays that of the plan.
    EXPECT_EQ(Danger.mBaselineCost, 10.f);
  }
}

TEST(KynapseDangerAreaTest, ANewPathTakesANewBaselineAtOnce) {
  FKynapseDangerAreaConstraint Danger;
  Danger.mDangerRadius = 1.f;
  Danger.mDangerPoint = Ky::Vec3(500.f, 0.f, 0.f);
  EXPECT_TRUE(Danger.IsPathAcceptable(MakePath(1, {{0, 0, 0}, {10, 0, 0}}), 0.0));
  // Another id within the check period is examined at once and becomes the baseline.
  EXPECT_TRUE(Danger.IsPathAcceptable(MakePath(2, {{0, 0, 0}, {100, 0, 0}}), 0.1));
  EXPECT_EQ(Danger.mLastPathId, 2);
  EXPECT_EQ(Danger.mBaselineCost, 100.f);
  Danger.ResetCheck();
  EXPECT_EQ(Danger.mLastPathId, -1);
  EXPECT_EQ(Danger.mNextCheckTime, -1.0);
  EXPECT_EQ(Danger.mBaselineCost, Ky::LargestFloat);
}

class KynapseTraversalKindsTest : public testing::Test {
protected:
  void SetUp() override {
    World = Kit.Engine->CreateWorld();
    World->GetTimeManager().Configure(32, 8, 0.f);
  }
  FKitEngineScope Kit;
  Ky::World* World = nullptr;
};

TEST_F(KynapseTraversalKindsTest, EachKindHasItsTaskItsLimitsAndAFactory) {
  RegisterWanderTraversal(*World);
  World->GetTimeManager().RegisterTask("FollowComputeRealDestination");
  RegisterFleeingTraversal(*World);
  RegisterHidingTraversal(*World);

  const Ky::TimeManager& Time = World->GetTimeManager();
  const char* const Tasks[] = {"WanderTraversal", "FollowComputeRealDestination", "FleeAgent::CheckDangerVisible",
                               "FleeingTraversal", "HideAgent::ReconsiderHidingPlace", "HidingTraversal"};
  ASSERT_EQ(Time.GetTaskCount(), INT(ARRAY_COUNT(Tasks)));
  for (INT Index = 0; Index < Time.GetTaskCount(); ++Index) EXPECT_STREQ(Time.GetTaskName(Index), Tasks[Index]);

  struct FCase {
    const char* Name;
    FLOAT FirstLimit;
    std::vector<float> Values;
  };
  const FCase Cases[] = {{"WanderTraversal", 100.f, {50.f, 150.f}},
                         {"FleeingTraversal", Ky::LargestFloat, {}},
                         {"HidingTraversal", Ky::LargestFloat, {}}};
  const Ky::TraversalRegistry& Registry = World->GetTraversalRegistry();
  ASSERT_EQ(Registry.GetKindCount(), 3);
  for (const FCase& Case : Cases) {
    const INT Id = Registry.FindKind(Case.Name);
    ASSERT_GE(Id, 0) << Case.Name;
    const Ky::TraversalDescriptor* Descriptor = Registry.GetDescriptor(Id);
    EXPECT_EQ(Descriptor->TaskIndex, Time.FindTask(Case.Name)) << Case.Name;
    EXPECT_EQ(Descriptor->FirstLimit, Case.FirstLimit) << Case.Name;
    EXPECT_EQ(Descriptor->SecondLimit, Ky::LargestFloat) << Case.Name;
    EXPECT_EQ(Descriptor->Values, Case.Values) << Case.Name;
    Ky::Traversal* Made = Registry.Create(*World, Id);
    ASSERT_NE(Made, nullptr) << Case.Name;
    EXPECT_EQ(Made->GetFirstLimit(), Case.FirstLimit) << Case.Name;
    delete Made;
  }
  Ky::Traversal* Fleeing = Registry.Create(*World, Registry.FindKind("FleeingTraversal"));
  EXPECT_NE(dynamic_cast<Ky::FleeTraversal*>(Fleeing), nullptr);
  delete Fleeing;
}

// The module's start-up enters it in the kit's registry.
TEST(KynapseAgentClassesTest, TheDangerAreaConstraintIsMadeByName) {
  Ky::Object* Made = Ky::ClassRegistry::Create(Ky::ClassKind::Constraint, "DangerAreaConstraint");
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->GetClass(), FKynapseDangerAreaConstraint::StaticClass());
  EXPECT_EQ(static_cast<FKynapseDangerAreaConstraint*>(Made)->mLastPathId, -1);
  delete Made;
}

// A bot on a cooked 20 m x 20 m floor (kit space -10..10), driven by a pawn of the test level.
class KynapseAgentHolderTest : public testing::Test {
protected:
  void SetUp() override {
    World = Kit.Engine->CreateWorld();
    World->GetTimeManager().Configure(32, 8, 0.f);
    World->ActivateService(Ky::ServiceKind::PointLock);
    RegisterWanderTraversal(*World);
    World->GetTimeManager().RegisterTask("FollowComputeRealDestination");
    RegisterFleeingTraversal(*World);
    RegisterHidingTraversal(*World);
    Family = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("Guards")));
    Database = World->GetDatabaseManager().CreateDatabase("Guards");
    Ky::CookInput Floor;
    Floor.Vertices = {Ky::Vec3(-10, -10, 0), Ky::Vec3(10, -10, 0), Ky::Vec3(10, 10, 0), Ky::Vec3(-10, 10, 0)};
    Floor.Triangles = {0, 1, 2, 0, 2, 3};
    Floor.CellSize = 0.2f;
    std::vector<unsigned char> Blob;
    Ky::PathdataDescriptor Descriptor;
    ASSERT_TRUE(Ky::CookPathdata(Floor, Blob));
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    ASSERT_EQ(Database->AddPathdata(Descriptor), Ky::Ok);
  }
  void TearDown() override {
    for (KynapseBot* Bot : Bots) {
      Bot->Detach();
      Bot->Release();
      delete Bot;
    }
  }
  // A pawn at an engine location (radius 30, half-height 90) and its initialised bot.
  KynapseBot* MakeBot(const FVector& _Location) {
    APawn* Pawn = Level.SpawnPawn(_Location, 30.f, 90.f);
    KynapseBot* Bot = new KynapseBot;
    Bots.push_back(Bot);
    Bot->PathdataFamily = Family;
    Bot->BotData = Family;
    EXPECT_GE(Bot->Initialize(*World, "Walker", static_cast<UObject*>(Pawn)), 0);
    return Bot;
  }

  FTestLevelBuilder Level;
  FKitEngineScope Kit;
  Ky::World* World = nullptr;
  Ky::Database* Database = nullptr;
  UKynapsePathdataFamily* Family = nullptr;
  std::vector<KynapseBot*> Bots;
};

TEST_F(KynapseAgentHolderTest, AGoToBotJustOffTheMeshIsPutFivePercentBeyondTheMeshPointFound) {
  // On the mesh it stays where its pawn is.
  KynapseBot* OnMesh = MakeBot(FVector(0.f, 0.f, 90.f));
  FKynapseGoToAgentHolder Staying;
  const Ky::Vec3 Before = OnMesh->GetBody().Position;
  ASSERT_TRUE(Staying.CreateAgent(OnMesh));
  EXPECT_EQ(OnMesh->GetBody().Position, Before);

  // Kit x 9.95: past the mesh's border, which the cook draws a bot radius inside the floor's edge.
  KynapseBot* Off = MakeBot(FVector(995.f, 0.f, 90.f));
  const Ky::Vec3 Start = Off->GetBody().Position;
  Ky::NavPoint Probe;
  ASSERT_EQ(Database->Locate(Start, Probe), Ky::LocateStatus::Outside);
  Ky::NavPoint Found;
  ASSERT_EQ(Database->FindNearest(Start, -0.9f, 0.6f, Found), Ky::LocateStatus::Hit);
  FKynapseGoToAgentHolder Moving;
  ASSERT_TRUE(Moving.CreateAgent(Off));
  const Ky::Vec3 Expected = Start + (Found.Position - Start) * 1.05f;
  const Ky::Vec3 Now = Off->GetBody().Position;
  EXPECT_NEAR(Now.X, Expected.X, 1e-4f);
  EXPECT_NEAR(Now.Y, Expected.Y, 1e-4f);
  EXPECT_NEAR(Now.Z, Expected.Z, 1e-4f);
  EXPECT_LT(Now.X, Found.Position.X);
  EXPECT_EQ(Database->Locate(Now, Probe), Ky::LocateStatus::Inside);
  // It waits for a destination.
  EXPECT_FALSE(Moving.GetGoToAgent()->HasDestination());
  Moving.SetDestination(Ky::Vec3(-5.f, 3.f, 0.f));
  EXPECT_EQ(Moving.GetGoToAgent()->GetDestination(), Ky::Vec3(-5.f, 3.f, 0.f));
}

// Which holders need the pathdata of the bot's brain: a bot without a brain gets no agent from them,
// and the holder is left empty.
TEST_F(KynapseAgentHolderTest, OnlyTheFollowAgentDoesWithoutTheBrainsPathdata) {
  struct FCase {
    const char* Name;
    std::unique_ptr<FKynapseAgentHolder> Holder;
    bool bWithBrain, bWithoutBrain;
  };
  FCase Cases[] = {{"go-to", std::make_unique<FKynapseGoToAgentHolder>(), true, true},
                   {"flee", std::make_unique<FKynapseFleeAgentHolder>(), true, false},
                   {"hide", std::make_unique<FKynapseHideAgentHolder>(), true, false},
                   {"follow", std::make_unique<FKynapseFollowAgentHolder>(), true, true},
                   {"wander", std::make_unique<FKynapseWanderAgentHolder>(), true, false}};
  KynapseBot* WithBrain = MakeBot(FVector(0.f, 0.f, 90.f));
  KynapseBot* WithoutBrain = MakeBot(FVector(200.f, 0.f, 90.f));
  WithoutBrain->DestroyBrain();
  for (FCase& Case : Cases) {
    EXPECT_EQ(bool(Case.Holder->CreateAgent(WithoutBrain)), Case.bWithoutBrain) << Case.Name;
    EXPECT_EQ(Case.Holder->GetAgent() != nullptr, Case.bWithoutBrain) << Case.Name;
    Case.Holder->StopAgent();
    EXPECT_EQ(Case.Holder->GetAgent(), nullptr) << Case.Name;
    EXPECT_EQ(bool(Case.Holder->CreateAgent(WithBrain)), Case.bWithBrain) << Case.Name;
    EXPECT_EQ(Case.Holder->GetAgent()->GetBot(), WithBrain) << Case.Name;
    // A bound holder takes no second agent.
    EXPECT_FALSE(Case.Holder->CreateAgent(WithBrain)) << Case.Name;
  }
  EXPECT_FALSE(FKynapseAgentHolder().CreateAgent(WithBrain));
}

TEST_F(KynapseAgentHolderTest, TheDangerAreaIsTheBrainsCostUntilClearedOrTheHolderGoes) {
  KynapseBot* Bot = MakeBot(FVector(0.f, 0.f, 90.f));
  Ky::Brain* Brain = Bot->GetBrain();
  auto Holder = std::make_unique<FKynapseGoToAgentHolder>();
  ASSERT_TRUE(Holder->CreateAgent(Bot));
  FKynapseDangerAreaConstraint& Danger = Holder->GetDangerAreaConstraint();
  EXPECT_TRUE(Holder->SetDangerArea(Ky::Vec3(1.f, 2.f, 0.f), 3.f));
  EXPECT_EQ(Brain->GetSearchConstraint(), &Danger);
  EXPECT_EQ(Danger.mWorld, World);
  EXPECT_EQ(Danger.mDangerPoint, Ky::Vec3(1.f, 2.f, 0.f));
  EXPECT_EQ(Danger.mDangerRadius, 3.f);
  // Moving the area while in use keeps the check's memory; installing it again resets it.
  Danger.mLastPathId = 5;
  Holder->SetDangerArea(Ky::Vec3(4.f, 0.f, 0.f), 1.f);
  EXPECT_EQ(Danger.mLastPathId, 5);
  Holder->ClearDangerArea();
  EXPECT_EQ(Brain->GetSearchConstraint(), World->GetDefaultConstraint());
  Holder->SetDangerArea(Ky::Vec3(4.f, 0.f, 0.f), 1.f);
  EXPECT_EQ(Danger.mLastPathId, -1);
  // The constraint lives in the holder: the brain must not keep searching with it once it is gone.
  Holder.reset();
  EXPECT_EQ(Brain->GetSearchConstraint(), World->GetDefaultConstraint());
}

// The bot walks a planned path; then the danger area moves onto it (or stays away): the next check
// asks for a new plan only in the first case.
TEST_F(KynapseAgentHolderTest, AFollowedPathIsPlannedAgainOnceTheDangerAreaMovesOntoIt) {
  for (const bool bDangerMoves : {false, true}) {
    KynapseBot* Bot = MakeBot(FVector(0.f, -800.f, 90.f));
    FKynapseGoToAgentHolder* Holder = new FKynapseGoToAgentHolder;
    ASSERT_TRUE(Holder->CreateAgent(Bot));
    Bot->SetCurrentAgent(Holder);
    Holder->SetDestination(Ky::Vec3(0.f, -8.f, 0.f));
    ASSERT_TRUE(Holder->SetDangerArea(Ky::Vec3(100.f, 100.f, 0.f), 2.f));
    World->Update(0.1f);
    World->Update(0.1f);
    const Ky::Brain* Brain = Bot->GetBrain();
    ASSERT_FALSE(Brain->GetPath().IsEmpty());
    const INT Searches = Brain->GetSearchCount();
    if (bDangerMoves) Holder->SetDangerArea(Ky::Vec3(0.f, 0.f, 0.f), 2.f);
    World->Update(0.4f);
    World->Update(0.1f);
    EXPECT_EQ(Brain->GetSearchCount(), Searches + (bDangerMoves ? 1 : 0)) << bDangerMoves;
    Bot->Detach();
  }
}

TEST_F(KynapseAgentHolderTest, TheGoToAgentTakesTheBotsSpeedLimitAsItsSpeed) {
  KynapseBot* Bot = MakeBot(FVector(0.f, 0.f, 90.f));
  FKynapseGoToAgentHolder Holder;
  ASSERT_TRUE(Holder.CreateAgent(Bot));
  const FLOAT Initial = Holder.GetGoToAgent()->GetSpeed();
  Ky::Channel* MaxSpeed = Bot->GetBody().GetInput(Ky::BodyInput::MaxSpeed);
  ASSERT_NE(MaxSpeed, nullptr);
  MaxSpeed->Value = 0.f;
  Holder.UpdateAgent();
  EXPECT_EQ(Holder.GetGoToAgent()->GetSpeed(), Initial);
  MaxSpeed->Value = 4.5f;
  Holder.UpdateAgent();
  EXPECT_EQ(Holder.GetGoToAgent()->GetSpeed(), 4.5f);
  Holder.StopAgent();
  EXPECT_EQ(Holder.GetAgent(), nullptr);
  EXPECT_EQ(Holder.GetBot(), nullptr);
  Holder.UpdateAgent();
}

}  // namespace
