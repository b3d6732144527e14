/*
 * Walks bots over small cooked floors and checks where they end up, how often they search and who
 * owns what. The fixture cooks a U-shaped floor, loads it into a world and makes bots whose brain
 * carries the world's default modifiers. Engine updates drive each bot, its brain fills the body's
 * outputs, and the test bot turns those outputs into movement, so positions are the main evidence.
 * Agents live on the test's stack and are asked for a target through the bot. The last tests cover
 * path editing, hand-laid paths and the polled path finder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "KyNavigation.h"
#include "KyTestMeshes.h"

namespace {

// A bot whose user moves it by its velocity output each update, as a pawn would.
class FWalkingBot : public Ky::Bot {
public:
  // Returned by OnInitialize, so a test can make the bot refuse its own initialisation.
  int InitializeResult = Ky::Ok;
  // Not owned. A test whose agent dies before the bot sets this back to null, since the bot would
  // otherwise think with a dead agent.
  Ky::Agent* CurrentAgent = nullptr;
  bool bAvoidsOthers = true;
  bool AvoidsBody(const Ky::Body& /*Other*/) const override { return bAvoidsOthers; }
  int OnInitialize() override {
    // Outputs are switched on one by one. Update reads velocity and front through pointers it
    // tests for null, so an output left off would mean no movement or turning.
    for (int Kind = 0; Kind < int(Ky::BodyOutput::Count); ++Kind) GetBody().ActivateOutput(Ky::BodyOutput(Kind));
    return InitializeResult;
  }
  // Order matters: the brain has to run before the outputs are read, or the body would move by the
  // previous step's velocity.
  void Update(float DeltaSeconds) override {
    Ky::Bot::Update(DeltaSeconds);
    if (GetBrain()) GetBrain()->Update(DeltaSeconds);
    if (const Ky::Channel* Velocity = GetBody().GetOutput(Ky::BodyOutput::Velocity))
      GetBody().Position += Velocity->Vector * DeltaSeconds;
    // A zero front has no direction to turn to, so the body then keeps its facing.
    if (const Ky::Channel* Front = GetBody().GetOutput(Ky::BodyOutput::Front); Front && Front->Vector.SizeSquared() > 0.f)
      GetBody().SetFrontAndAngles(Front->Vector);
  }
  // Lets the agent think each time the target is asked for, so a moving goal is followed. Without
  // an agent, or with one that has no target, the base class's answer counts.
  Ky::Vec3 GetCurrentTargetPosition() override {
    Ky::Vec3 Target;
    if (CurrentAgent) {
      CurrentAgent->Think();
      if (CurrentAgent->GetTargetPosition(Target)) return Target;
    }
    return Ky::Bot::GetCurrentTargetPosition();
  }
};

class KyBotTest : public testing::Test {
protected:
  void SetUp() override {
    const std::vector<unsigned char> Blob = KyTest::Cook(KyTest::UFloor());
    Ky::PathdataDescriptor Descriptor;
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    KitWorld = Engine->CreateWorld();
    // A budget of 0 sets no frame limit, so no search is put off for lack of time and the search
    // counts in these tests stay exact.
    ASSERT_EQ(KitWorld->GetTimeManager().Configure(16, 4, 0.f), Ky::Ok);
    Data = KitWorld->GetDatabaseManager().CreateDatabase("Guards");
    ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
  }
  void TearDown() override {
    // The engine goes before Shutdown, and the world it created goes with it, so tests do not free
    // the world or the bots left in it.
    delete Engine;
    Ky::Shutdown();
  }
  // Gives back a bot the world owns, ready to walk. The position is set before Initialize so the
  // bot enters the world in its place.
  FWalkingBot* MakeBot(const char* Name, const Ky::Vec3& At) {
    FWalkingBot* New = new FWalkingBot;
    New->GetBody().Position = At;
    EXPECT_EQ(New->Initialize(*KitWorld, Name, nullptr), Ky::Ok);
    Ky::ModifierSet Set;
    KitWorld->FillDefaultModifierSet(Set);
    Ky::Brain* Mind = new Ky::Brain(*New);
    EXPECT_EQ(Mind->Initialize(Set, Data, -1, -1), Ky::Ok);
    // A brain that initialises takes the modifiers out of the set; were they left there, the set
    // would free them at the end of this method.
    EXPECT_TRUE(Set.IsEmpty());
    New->SetBrain(Mind);
    return New;
  }
  void Run(float Seconds) {
    // Steps of 0.1 s: Run(0.2f) makes two engine updates, Run(1.f) ten.
    for (float Time = 0.f; Time < Seconds; Time += 0.1f) Engine->Update(0.1f);
  }

  // Built with the fixture, before SetUp. The library has to be initialised before the engine is
  // created, hence both in one initialiser.
  Ky::Engine* Engine = [] {
    Ky::Initialize(nullptr, nullptr, nullptr);
    return Ky::Engine::Create();
  }();
  Ky::World* KitWorld = nullptr;
  Ky::Database* Data = nullptr;
};

// Start and goal face each other across the gap, so the bot can only arrive by way of the bottom
// strip. At the 6 m/s the speed test finds without limits, 20 s are enough for 120 m, far more
// than the way needs.
TEST_F(KyBotTest, AGoToAgentWalksItsBotRoundTheGapToTheDestination) {
  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 18.f, 0.f));
  auto* Locks = static_cast<Ky::PointLockService*>(KitWorld->ActivateService(Ky::ServiceKind::PointLock));
  Ky::GoToAgent Go;
  ASSERT_EQ(Go.Bind(*Walker, Locks), Ky::Ok);
  EXPECT_EQ(Go.Bind(*Walker, Locks), Ky::ErrorAlreadyBound);
  Go.SetDestination(Ky::Vec3(18.f, 18.f, 0.f));
  Walker->CurrentAgent = &Go;
  Run(20.f);
  EXPECT_TRUE(Walker->GetBrain()->IsGoalReached());
  EXPECT_LT((Walker->GetBody().Position - Ky::Vec3(18.f, 18.f, 0.f)).Size2D(), 0.5f);
  // It went round: its path came along the bottom.
  EXPECT_GE(Walker->GetBrain()->GetSearchCount(), 1);
  // Stopping lets go of the bot and of the locked destination.
  EXPECT_TRUE(Locks->IsLockedByOther(nullptr, Ky::Vec3(18.f, 18.f, 0.f)));
  // Until now the destination stayed locked although the bot had arrived: the lock ends with Stop,
  // not with arrival.
  Go.Stop();
  EXPECT_FALSE(Go.IsBound());
  EXPECT_FALSE(Locks->IsLockedByOther(nullptr, Ky::Vec3(18.f, 18.f, 0.f)));
  Walker->CurrentAgent = nullptr;
}

// The bot is moved to the goal's arm after its first search. Its old next corner is no longer in
// reach over the floor, so the count goes from 1 to exactly 2. The goal is then 6 m straight
// ahead, about one second at 6 m/s, within the two seconds run.
TEST_F(KyBotTest, ABotPushedOffItsPathSearchesAgain) {
  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 18.f, 0.f));
  Ky::GoToAgent Go;
  ASSERT_EQ(Go.Bind(*Walker, nullptr), Ky::Ok);
  Go.SetDestination(Ky::Vec3(18.f, 18.f, 0.f));
  Walker->CurrentAgent = &Go;
  Run(1.f);
  ASSERT_EQ(Walker->GetBrain()->GetSearchCount(), 1);
  // Carried across the gap, the way to its next corner is cut: it plans from where it is.
  Walker->GetBody().Position = Ky::Vec3(18.f, 12.f, 0.f);
  Run(2.f);
  EXPECT_EQ(Walker->GetBrain()->GetSearchCount(), 2);
  EXPECT_TRUE(Walker->GetBrain()->IsGoalReached());
  Walker->CurrentAgent = nullptr;
}

// Ten updates with an unreachable goal must cost a single search; only changed data is a reason
// for another.
TEST_F(KyBotTest, AFailedSearchWaitsForNewDataBeforeSearchingAgain) {
  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 18.f, 0.f));
  // In the middle of the gap, far from any floor.
  Walker->GetBrain()->SetDestination(Ky::Vec3(10.f, 12.f, 0.f));
  Run(1.f);
  EXPECT_EQ(Walker->GetBrain()->GetSearchCount(), 1);
  EXPECT_TRUE(Walker->GetBrain()->GetPath().IsEmpty());
  // The gap is floored over: the brain sees the new data and finds its way.
  Data->ClearLoadedData();
  // One 20 m square covers both arms and the gap, so the destination that failed now lies on floor
  // without being set again.
  Ky::CookInput Square;
  Square.CellSize = 0.2f;
  KyTest::AddQuad(Square, 0.f, 0.f, 20.f, 20.f, 0.f);
  const std::vector<unsigned char> Blob = KyTest::Cook(Square);
  Ky::PathdataDescriptor Floor;
  ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Floor), Ky::Ok);
  ASSERT_EQ(Data->AddPathdata(Floor), Ky::Ok);
  Run(0.5f);
  EXPECT_EQ(Walker->GetBrain()->GetSearchCount(), 2);
  EXPECT_FALSE(Walker->GetBrain()->GetPath().IsEmpty());
}

// In both speed columns 0 means no limit. The lower limit wins: an agent speed of 2 with an input
// of 1 gives 1, and with neither the bot does its own 6 m/s. One second of walking makes the
// distance covered equal the speed.
TEST_F(KyBotTest, SpeedsAreClampedByTheAgentAndTheMaximumSpeedInput) {
  struct FCase {
    float AgentSpeed, InputSpeed, Expected;
  };
  const FCase Cases[] = {{0.f, 0.f, 6.f}, {2.f, 0.f, 2.f}, {2.f, 1.f, 1.f}, {0.f, 3.f, 3.f}};
  int Index = 0;
  for (const FCase& Case : Cases) {
    // Each case adds a bot to the same world, so the names are numbered to stay unique.
    FWalkingBot* Walker = MakeBot(("Walker" + std::to_string(Index++)).c_str(), Ky::Vec3(2.f, 19.f, 0.f));
    // Facing down the arm already, the bot loses no time turning, which would shorten the distance
    // measured.
    Walker->GetBody().SetFrontAndAngles(Ky::Vec3(0.f, -1.f, 0.f));
    if (Case.InputSpeed > 0.f) Walker->GetBody().ActivateInput(Ky::BodyInput::MaxSpeed)->Value = Case.InputSpeed;
    Ky::GoToAgent Go;
    ASSERT_EQ(Go.Bind(*Walker, nullptr), Ky::Ok);
    Go.SetSpeed(Case.AgentSpeed);
    Go.SetDestination(Ky::Vec3(2.f, 1.f, 0.f));
    Walker->CurrentAgent = &Go;
    Run(1.f);
    // The tolerance grows with the speed: 0.72 m at 6 m/s, 0.12 m at 1 m/s.
    EXPECT_NEAR(19.f - Walker->GetBody().Position.Y, Case.Expected, Case.Expected * 0.12f) << Case.AgentSpeed << " " << Case.InputSpeed;
    Go.Stop();
    EXPECT_FLOAT_EQ(Walker->GetBrain()->GetRequestedSpeed(), 0.f);
    Walker->CurrentAgent = nullptr;
    // The bot stays in the world for the later cases; stopped, it no longer walks during them.
    Walker->PostPathFollowingRequest(Ky::PathFollowingStop);
  }
}

// Two bots 14 m apart swap places along one strip, and the smallest distance between them tells
// whether they dodged. Only the second of the four cases should: the others lack the modifier, or
// have it switched off by the bot's filter or by the body's flag.
TEST_F(KyBotTest, VelocityObstaclesKeepTwoBotsWalkingHeadOnApart) {
  // Without the rule; with it; with it, but the bots' filters leave each other out, or their
  // bodies ask to be left out.
  struct FCase {
    const char* Names[2];
    bool bAvoid;
    bool bFiltered;
    bool bBodiesIgnored;
  } Cases[] = {{{"A0", "B0"}, false, false, false},
               {{"A1", "B1"}, true, false, false},
               {{"A2", "B2"}, true, true, false},
               {{"A3", "B3"}, true, false, true}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Names[0]);
    const bool bAvoid = Case.bAvoid && !Case.bFiltered && !Case.bBodiesIgnored;
    // The lines are 0.1 m apart at the start, so bots that ignore each other pass well within the
    // 0.3 m limit.
    FWalkingBot* Bots[2] = {MakeBot(Case.Names[0], Ky::Vec3(17.f, 2.f, 0.f)), MakeBot(Case.Names[1], Ky::Vec3(3.f, 2.1f, 0.f))};
    Ky::GoToAgent Goals[2];
    for (int Index = 0; Index < 2; ++Index) {
      Bots[Index]->bAvoidsOthers = !Case.bFiltered;
      Bots[Index]->GetBody().bIgnoreAvoidance = Case.bBodiesIgnored;
      if (Case.bAvoid) {
        Ky::ModifierSet Set;
        KitWorld->FillDefaultModifierSet(Set);
        // Replaces the default goto already in the set; the set frees the old one.
        Set.Set(Ky::ModifierRole::Goto, new Ky::GotoVelocityObstacles);
        Ky::Brain* Mind = new Ky::Brain(*Bots[Index]);
        ASSERT_EQ(Mind->Initialize(Set, Data, -1, -1), Ky::Ok);
        Bots[Index]->SetBrain(Mind);
      }
      Bots[Index]->GetBody().SetFrontAndAngles(Ky::Vec3(Index == 0 ? -1.f : 1.f, 0.f, 0.f));
      ASSERT_EQ(Goals[Index].Bind(*Bots[Index], nullptr), Ky::Ok);
      // No update has run yet, so for both bots this is the other's starting point.
      Goals[Index].SetDestination(Bots[1 - Index]->GetBody().Position);
      Bots[Index]->CurrentAgent = &Goals[Index];
    }
    float Closest = Ky::LargestFloat;
    for (int Frame = 0; Frame < 60; ++Frame) {
      // Steps of 0.05 s keep the sampling fine enough: at 6 m/s each the bots close 0.6 m a step,
      // and after 23 steps about 0.2 m of the 14 m are left, which the 0.3 m limit still catches.
      Engine->Update(0.05f);
      Closest = std::min(Closest, (Bots[0]->GetBody().Position - Bots[1]->GetBody().Position).Size2D());
    }
    // Bodies are 0.6 m wide: without avoidance they walk through each other.
    if (bAvoid) {
      EXPECT_GT(Closest, 0.5f);
    } else {
      EXPECT_LT(Closest, 0.3f);
    }
    // Taken away so that the next pair meets nobody else. The goals are still alive here, as they
    // go at the end of the round.
    for (FWalkingBot* Each : Bots) delete Each;
  }
}

// Stop and clear are posted before any update, so the bot must not move at all. The destination is
// kept, which is why a start alone gets it walking again.
TEST_F(KyBotTest, PathFollowingRequestsStopAndStartTheBot) {
  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 18.f, 0.f));
  Walker->GetBrain()->SetDestination(Ky::Vec3(2.f, 2.f, 0.f));
  Walker->PostPathFollowingRequest(Ky::PathFollowingStop);
  Walker->PostPathFollowingRequest(Ky::PathFollowingClearPath);
  Run(2.f);
  EXPECT_FALSE(Walker->IsPathFollowingEnabled());
  EXPECT_NEAR(Walker->GetBody().Position.Y, 18.f, 1e-4f);
  Walker->PostPathFollowingRequest(Ky::PathFollowingStart);
  Run(2.f);
  EXPECT_TRUE(Walker->IsPathFollowingEnabled());
  EXPECT_LT(Walker->GetBody().Position.Y, 17.f);
  // The requests are kept in the order posted: stop is 2, clear path 3 and start 1.
  EXPECT_EQ(Walker->GetPathFollowingRequests(), (std::vector<int>{2, 3, 1}));
}

// The brain keeps two points: the destination as asked for and the goal brought in to the mesh.
// Asking again for the same point must not start over, so ten updates with a think in each still
// give one search.
TEST_F(KyBotTest, ADestinationBesideTheMeshIsRefinedOnceAndSearchedOnce) {
  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 18.f, 0.f));
  // Nearly two metres above the bottom strip's edge: the goal comes in to the mesh, while the
  // agent hands the brain the same destination every think.
  Ky::GoToAgent Go;
  ASSERT_EQ(Go.Bind(*Walker, nullptr), Ky::Ok);
  Go.SetDestination(Ky::Vec3(10.f, 5.5f, 0.f));
  Walker->CurrentAgent = &Go;
  Run(1.f);
  EXPECT_EQ(Walker->GetBrain()->GetSearchCount(), 1);
  EXPECT_LT(Walker->GetBrain()->GetDestination().Y, 4.f);
  EXPECT_EQ(Walker->GetBrain()->GetRequestedDestination(), Ky::Vec3(10.f, 5.5f, 0.f));
  Run(8.f);
  EXPECT_TRUE(Walker->GetBrain()->IsGoalReached());
  EXPECT_LT((Walker->GetBody().Position - Walker->GetBrain()->GetDestination()).Size2D(), 0.5f);
  // A new destination is the goal at once, and the goal is no longer reached.
  Walker->GetBrain()->SetDestination(Ky::Vec3(2.f, 10.f, 0.f));
  // Read before any update: the goal is the raw point at first and comes in to the mesh only
  // later.
  EXPECT_EQ(Walker->GetBrain()->GetDestination(), Ky::Vec3(2.f, 10.f, 0.f));
  EXPECT_FALSE(Walker->GetBrain()->IsGoalReached());
  Walker->CurrentAgent = nullptr;
}

// Covers a refusal by the bot itself, a name already used, an empty name and a second Initialize.
// A duplicate name is only reported, not refused, so Refusing fails here by its own result alone.
TEST_F(KyBotTest, InitialisationFailuresAndDuplicateNames) {
  // Keeps just the report numbers, enough to show that exactly one report was made and which.
  struct FLog : Ky::LogSink {
    std::vector<int> Numbers;
    void Report(const char*, int, const char*, const char*, int, int Number) override { Numbers.push_back(Number); }
    void Output(const char*) override {}
  } Log;
  Ky::Initialize(nullptr, nullptr, &Log);
  FWalkingBot* First = MakeBot("Guard", Ky::Vec3(2.f, 2.f, 0.f));
  FWalkingBot Refusing;
  Refusing.InitializeResult = Ky::ErrorMissingData;
  EXPECT_EQ(Refusing.Initialize(*KitWorld, "Guard", nullptr), Ky::ErrorMissingData);
  // Refused, it left the world again; the duplicate name was reported.
  EXPECT_EQ(Refusing.GetWorld(), nullptr);
  // Only First is left; a bot that refused must not stay in the list, as the world would go on
  // updating it.
  EXPECT_EQ(KitWorld->GetBots().size(), 1u);
  EXPECT_EQ(Log.Numbers, std::vector<int>{Ky::ReportDuplicateBotName});
  EXPECT_EQ(First->Initialize(*KitWorld, "Again", nullptr), Ky::ErrorAlreadyBound);
  FWalkingBot Nameless;
  EXPECT_EQ(Nameless.Initialize(*KitWorld, "", nullptr), Ky::ErrorInvalidArgument);
  Ky::Body Loose;
  EXPECT_EQ(Loose.Initialize(*KitWorld, "Crate", nullptr), Ky::Ok);
  EXPECT_EQ(Loose.Initialize(*KitWorld, "Crate", nullptr), Ky::ErrorAlreadyBound);
  // Bodies of bots and stand-alone ones are the world's; a body tells its bot.
  EXPECT_EQ(KitWorld->GetBodies().size(), 2u);
  EXPECT_EQ(First->GetBody().GetOwnerBot(), First);
  EXPECT_EQ(Loose.GetOwnerBot(), nullptr);
  // The body is on the stack while the world deletes the bodies it still holds, so it leaves
  // explicitly and the count falls from 2 to 1.
  Loose.RemoveFromWorld();
  EXPECT_EQ(KitWorld->GetBodies().size(), 1u);
}

// A failed Initialize must leave the set with its modifiers, since the caller still owns them; a
// successful one empties it.
TEST_F(KyBotTest, ABrainTakesAWholeSetOnlyAndTheSetFreesWhatItReplaces) {
  // Static because a local class cannot use the automatic variables of the function around it. It
  // is set to 0 below so that repeated runs start afresh.
  static int Destroyed = 0;
  struct FCounted : Ky::GotoTrivial {
    ~FCounted() override { ++Destroyed; }
  };
  Destroyed = 0;
  Ky::ModifierSet Set;
  // A modifier of another role is refused and stays the caller's.
  FCounted Wrong;
  EXPECT_EQ(Set.Set(Ky::ModifierRole::Steering, &Wrong), Ky::ErrorInvalidArgument);
  EXPECT_EQ(Set.Get(Ky::ModifierRole::Steering), nullptr);
  Set.Set(Ky::ModifierRole::Goto, new FCounted);
  Set.Set(Ky::ModifierRole::Goto, new FCounted);
  // The second goto pushed out the first, which the set freed. Wrong was refused and is destroyed
  // only at the end of the test.
  EXPECT_EQ(Destroyed, 1);
  FWalkingBot Lone;
  Ky::Brain Mind(Lone);
  EXPECT_EQ(Mind.Initialize(Set, Data, -1, -1), Ky::ErrorInvalidArgument);
  EXPECT_NE(Set.Get(Ky::ModifierRole::Goto), nullptr);
  Ky::ModifierSet Full;
  KitWorld->FillDefaultModifierSet(Full);
  // Without a database the complete set is refused too, yet stays complete, so the same set serves
  // for the successful call below.
  EXPECT_EQ(Mind.Initialize(Full, nullptr, -1, -1), Ky::ErrorInvalidArgument);
  EXPECT_TRUE(Full.IsComplete());
  // An empty database is fine: data may come later.
  Ky::Database* Empty = KitWorld->GetDatabaseManager().CreateDatabase("Empty");
  EXPECT_EQ(Mind.Initialize(Full, Empty, -1, -1), Ky::Ok);
  EXPECT_TRUE(Full.IsEmpty());
}

// A steering that keeps a share of the goto's speed, or asks for no steering at all.
class FShareSteering : public Ky::SteeringModifier {
public:
  float Share = 0.5f;
  // False makes NeedsSteering turn the whole steering down, and the bot must then stand.
  bool bNeeded = true;
  // The speed last handed in by the goto; -1 cannot be a speed, so it marks that nobody asked.
  float SeenSpeed = -1.f;
  void Steer(Ky::Bot&, const Ky::Vec3&, float) override { ADD_FAILURE() << "its own steering replaces Steer"; }
  // Sets only the speed and leaves the direction to the request. Returning true says the steering
  // was computed here, so Steer must not be called.
  bool ComputeSteering(Ky::Bot&, const Ky::MoveRequest& Request, float Speed, Ky::SteeringOutputSet& Outputs) override {
    SeenSpeed = Speed;
    // The two arguments have to agree: the speed is the length of the requested velocity.
    EXPECT_NEAR(Request.Velocity.Size(), Speed, 1e-4f);
    Ky::SteeringOutput& Out = Outputs.Get(Ky::SteeringOutputKind::Speed);
    Out.bSet = 1;
    Out.Value = Speed * Share;
    return true;
  }
  bool NeedsSteering(Ky::Bot&) override { return bNeeded; }
};

TEST_F(KyBotTest, TheSteeringsSpeedMovesTheBotAlongTheWayAndABotNotNeedingSteeringStands) {
  FWalkingBot* Walker = new FWalkingBot;
  Walker->GetBody().Position = Ky::Vec3(2.f, 18.f, 0.f);
  ASSERT_EQ(Walker->Initialize(*KitWorld, "Walker", nullptr), Ky::Ok);
  Ky::ModifierSet Set;
  KitWorld->FillDefaultModifierSet(Set);
  // The set and then the brain own the steering; this pointer only watches it, and stays good as
  // long as the brain keeps it.
  auto* Steering = new FShareSteering;
  ASSERT_EQ(Set.Set(Ky::ModifierRole::Steering, Steering), Ky::Ok);
  Ky::Brain* Mind = new Ky::Brain(*Walker);
  ASSERT_EQ(Mind->Initialize(Set, Data, -1, -1), Ky::Ok);
  Walker->SetBrain(Mind);
  Mind->SetDestination(Ky::Vec3(2.f, 2.f, 0.f));
  Engine->Update(0.1f);
  ASSERT_GT(Steering->SeenSpeed, 0.f);
  const Ky::Channel* Velocity = Walker->GetBody().GetOutput(Ky::BodyOutput::Velocity);
  ASSERT_NE(Velocity, nullptr);
  // Half the goto's speed reaches the velocity output, and below the speed output: a steering's
  // speed replaces the goto's in both.
  EXPECT_NEAR(Velocity->Vector.Size(), Steering->SeenSpeed * 0.5f, 1e-4f);
  EXPECT_LT(Velocity->Vector.Y, 0.f) << "down the arm";
  EXPECT_NEAR(Walker->GetBody().GetOutput(Ky::BodyOutput::Speed)->Value, Steering->SeenSpeed * 0.5f, 1e-4f);

  Steering->bNeeded = false;
  // Reset so that the check below can tell a fresh call from the first update's.
  Steering->SeenSpeed = -1.f;
  Engine->Update(0.1f);
  EXPECT_EQ(Steering->SeenSpeed, -1.f) << "not asked";
  EXPECT_EQ(Velocity->Vector, Ky::Vec3());
  EXPECT_FALSE(Mind->IsGoalReached());
}

// Runs three worlds: without services, with gaps, and with gaps and all three channels used. Each
// must give a complete set, so the plain modifiers fill the roles whose service is missing.
TEST_F(KyBotTest, TheDefaultSetFollowsTheServicesOfTheWorld) {
  struct FCase {
    bool bGaps, bAsync;
  };
  for (const FCase Case : {FCase{false, false}, FCase{true, false}, FCase{true, true}}) {
    Ky::World Plain(nullptr);
    if (Case.bGaps) Plain.ActivateService(Ky::ServiceKind::Gap);
    if (Case.bAsync) {
      auto* Async = static_cast<Ky::AsyncQueryService*>(Plain.ActivateService(Ky::ServiceKind::AsyncQuery));
      Async->ActivateChannel(Ky::AsyncChannel::Gap);
      Async->ActivateChannel(Ky::AsyncChannel::Candidate);
      Async->ActivateChannel(Ky::AsyncChannel::NearestReachable);
    }
    // Declared after the world, so it is destroyed before it, and modifiers holding a channel's
    // address go before the service that address lies in.
    Ky::ModifierSet Set;
    Plain.FillDefaultModifierSet(Set);
    ASSERT_TRUE(Set.IsComplete());
    Ky::Modifier* Go = Set.Get(Ky::ModifierRole::Goto);
    EXPECT_EQ(dynamic_cast<Ky::GotoAsyncGapDynamicAvoidance*>(Go) != nullptr, Case.bAsync);
    // True in the async case as well, because the async goto derives from the plain gap one.
    EXPECT_EQ(dynamic_cast<Ky::GotoGapDynamicAvoidance*>(Go) != nullptr, Case.bGaps);
    EXPECT_EQ(dynamic_cast<Ky::SelectAsyncNextPathNode*>(Set.Get(Ky::ModifierRole::SelectPathNodeCandidate)) != nullptr, Case.bAsync);
    EXPECT_EQ(dynamic_cast<Ky::FindNodesAsyncNearestReachable*>(Set.Get(Ky::ModifierRole::FindNodesFromPositions)) != nullptr,
              Case.bAsync);
    auto* Steering = dynamic_cast<Ky::SteeringSimpleBiped*>(Set.Get(Ky::ModifierRole::Steering));
    ASSERT_NE(Steering, nullptr);
    // The steering holds its angle as a cosine: 5 degrees are about 0.0873 radians, with a cosine
    // near 0.9962.
    EXPECT_NEAR(Steering->SteeringCosine, std::cos(5.f * 0.017453292f), 1e-6f);
    auto* Queue = dynamic_cast<Ky::ComputeTargetPointQueue*>(Set.Get(Ky::ModifierRole::ComputeTargetPoint));
    ASSERT_NE(Queue, nullptr);
    EXPECT_FLOAT_EQ(Queue->QueueDistance, 10.f);
  }
}

// Each refused Bind must leave the agent unbound, or the valid one that follows would fail as a
// second bind.
TEST_F(KyBotTest, AgentsRefuseSecondBindsForeignServicesAndUnknownKinds) {
  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 18.f, 0.f));
  Ky::World Other(nullptr);
  auto* ForeignLocks = static_cast<Ky::PointLockService*>(Other.ActivateService(Ky::ServiceKind::PointLock));
  Ky::GoToAgent Go;
  EXPECT_EQ(Go.Bind(*Walker, ForeignLocks), Ky::ErrorInvalidArgument);
  Ky::FleeAgent Flee;
  // No kind is registered yet, so even index 0 is unknown.
  EXPECT_EQ(Flee.Bind(*Walker, 0, -1), Ky::ErrorInvalidArgument);
  Ky::TraversalDescriptor Limits;
  const int Fleeing = KitWorld->GetTraversalRegistry().RegisterKind(
      "FleeingTraversal", Limits, [](Ky::World& InWorld, const Ky::TraversalDescriptor& D) -> Ky::Traversal* {
        return new Ky::FleeTraversal(InWorld, D.FirstLimit, D.SecondLimit);
      });
  // The kind is known now, but 99 is no agent type. With -1 no agent type is named, and that is
  // accepted.
  EXPECT_EQ(Flee.Bind(*Walker, Fleeing, 99), Ky::ErrorInvalidArgument);
  ASSERT_EQ(Flee.Bind(*Walker, Fleeing, -1), Ky::Ok);
  EXPECT_EQ(Flee.Bind(*Walker, Fleeing, -1), Ky::ErrorAlreadyBound);
  EXPECT_EQ(Flee.BindPathdata(nullptr), Ky::ErrorInvalidArgument);
  ASSERT_EQ(Flee.BindPathdata(Data), Ky::Ok);
  EXPECT_EQ(Flee.BindPathdata(Data), Ky::ErrorAlreadyBound);
  // Fleeing a danger at the top of the left arm picks a place far from it: the far arm.
  Flee.AddDanger(Ky::Vec3(2.f, 19.f, 0.f), 5.f);
  Flee.Think();
  Ky::Vec3 Destination;
  ASSERT_TRUE(Flee.GetTargetPosition(Destination));
  EXPECT_GT((Destination - Ky::Vec3(2.f, 19.f, 0.f)).Size(), 15.f);
  // Thinking also hands the place to the brain, not just to whoever asks the agent.
  EXPECT_EQ(Walker->GetBrain()->GetRequestedDestination(), Destination);
  Flee.Stop();
  EXPECT_FALSE(Flee.GetTargetPosition(Destination));
}

// One bot serves both agents in turn, so hiding stops and gives up the bot before wandering binds
// it.
TEST_F(KyBotTest, HidingPicksAPlaceTheDangerCannotSeeAndWanderingOneWithinItsCosts) {
  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 10.f, 0.f));
  Ky::TraversalRegistry& Kinds = KitWorld->GetTraversalRegistry();
  const int Hiding = Kinds.RegisterKind("HidingTraversal", Ky::TraversalDescriptor{},
                                        [](Ky::World& InWorld, const Ky::TraversalDescriptor& D) -> Ky::Traversal* {
                                          return new Ky::HideTraversal(InWorld, D.FirstLimit, D.SecondLimit);
                                        });
  const int Wandering = Kinds.RegisterKind("WanderTraversal", Ky::TraversalDescriptor{-1, 100.f, Ky::LargestFloat, {10.f, 15.f}},
                                           &Ky::WanderTraversal::Create);
  auto* Locks = static_cast<Ky::PointLockService*>(KitWorld->ActivateService(Ky::ServiceKind::PointLock));
  Ky::HideAgent Hide;
  ASSERT_EQ(Hide.Bind(*Walker, Hiding, -1, Locks), Ky::Ok);
  ASSERT_EQ(Hide.BindPathdata(Data), Ky::Ok);
  // Watched from the top of the left arm: the place chosen is out of its sight, and locked.
  const Ky::Vec3 Watcher(2.f, 19.f, 0.f);
  Hide.AddDanger(Watcher, 5.f);
  Hide.Think();
  Ky::Vec3 Place;
  ASSERT_TRUE(Hide.GetTargetPosition(Place));
  // A false result means the ray is blocked, so the watcher has no clear line to the place.
  EXPECT_FALSE(Data->RayCast(Watcher, Place));
  EXPECT_TRUE(Locks->IsLockedByOther(nullptr, Place));
  Hide.Stop();
  EXPECT_FALSE(Locks->IsLockedByOther(nullptr, Place));

  Ky::WanderAgent Wander;
  ASSERT_EQ(Wander.Bind(*Walker, Wandering), Ky::Ok);
  ASSERT_EQ(Wander.BindPathdata(Data), Ky::Ok);
  Wander.Think();
  ASSERT_TRUE(Wander.GetTargetPosition(Place));
  // The polygon centres on the way cost their straight distances at least.
  Ky::PathQuery Query;
  Query.Start = Walker->GetBody().Position;
  Query.End = Place;
  Ky::Path Way;
  ASSERT_EQ(Data->ComputePath(Query, Way), Ky::Ok);
  // The descriptor asks for a cost of 10 to 15, counted over polygon centres. The straightened
  // path may be shorter, so the lower limit here is a loose 5 and the upper one 16.
  EXPECT_GT(Way.Cost, 5.f);
  EXPECT_LT(Way.Cost, 16.f);
}

// The leader stands at y 15 facing up, so 3 m behind is y 12, 10 m from the bot's start. Bind is
// given no lock service, so the agent has to reach the one activated here through its world.
TEST_F(KyBotTest, FollowingKeepsALockedPlaceBehindTheTargetAndStopsClose) {
  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 2.f, 0.f));
  auto* Locks = static_cast<Ky::PointLockService*>(KitWorld->ActivateService(Ky::ServiceKind::PointLock));
  // With this radius a lock covers 0.5 m round its point, so the lock checks below hold even if
  // the chosen place is not exactly at y 12.
  ASSERT_EQ(Locks->Configure(5, 0.5f, 0.25f, Ky::PointLockService::Record{}), Ky::Ok);
  Ky::Body Leader;
  ASSERT_EQ(Leader.Initialize(*KitWorld, "Leader", nullptr), Ky::Ok);
  Leader.Position = Ky::Vec3(2.f, 15.f, 0.f);
  Leader.SetFrontAndAngles(Ky::Vec3(0.f, 1.f, 0.f));
  Ky::FollowAgent Follow;
  // No agent type has been registered, so 5 is unknown.
  EXPECT_EQ(Follow.Bind(*Walker, 5), Ky::ErrorInvalidArgument);
  ASSERT_EQ(Follow.Bind(*Walker, -1), Ky::Ok);
  Follow.SetTarget(&Leader);
  Follow.SetFollowDistance(3.f);
  Walker->CurrentAgent = &Follow;
  Run(4.f);
  // Three metres behind the leader, who faces up the arm.
  EXPECT_LT((Walker->GetBody().Position - Ky::Vec3(2.f, 12.f, 0.f)).Size2D(), 0.5f);
  EXPECT_TRUE(Locks->IsLockedByOther(nullptr, Ky::Vec3(2.f, 12.f, 0.f)));
  Follow.Stop();
  EXPECT_FALSE(Locks->IsLockedByOther(nullptr, Ky::Vec3(2.f, 12.f, 0.f)));
  Walker->CurrentAgent = nullptr;
}

// Bot and loose body are made with new because Clear deletes them; after it these pointers and
// Squad must not be used.
TEST_F(KyBotTest, ClearingTheWorldDestroysItsBotsBodiesTeamsAndServices) {
  static int BotsGone = 0;
  struct FCountedBot : FWalkingBot {
    ~FCountedBot() override { ++BotsGone; }
  };
  BotsGone = 0;
  FCountedBot* Counted = new FCountedBot;
  ASSERT_EQ(Counted->Initialize(*KitWorld, "Counted", nullptr), Ky::Ok);
  Ky::Body* Loose = new Ky::Body;
  ASSERT_EQ(Loose->Initialize(*KitWorld, "Crate", nullptr), Ky::Ok);
  Ky::Team* Squad = KitWorld->CreateTeam("Squad");
  EXPECT_EQ(Squad->AddBody(Loose), Ky::Ok);
  EXPECT_EQ(Squad->AddBody(Loose), Ky::ErrorAlreadyBound);
  Ky::Body Elsewhere;
  // This body never entered a world, and a team takes only bodies of its own.
  EXPECT_EQ(Squad->AddBody(&Elsewhere), Ky::ErrorInvalidArgument);
  KitWorld->ActivateService(Ky::ServiceKind::Gap);
  KitWorld->Clear();
  EXPECT_EQ(BotsGone, 1);
  EXPECT_TRUE(KitWorld->GetBots().empty());
  EXPECT_TRUE(KitWorld->GetBodies().empty());
  EXPECT_TRUE(KitWorld->GetTeams().empty());
  EXPECT_EQ(KitWorld->GetGapService(), nullptr);
  // The databases stay.
  EXPECT_TRUE(Data->HasData());
}

}  // namespace

// Local path finding: a crate dropped across a bot's way makes it search again and go round the
// other way; a bot whose way it closes stands until it goes.
TEST_F(KyBotTest, ABotAwareOfAZoneAcrossItsWaySearchesAgainAndGoesRound) {
  // A ring of floor round a 12 m hole: the short way from the left side to the right goes along
  // the bottom.
  KitWorld->GetDatabaseManager().DestroyAll();
  // Destroying the databases also deleted the one SetUp made, so Data must be set anew before
  // MakeBot hands it to a brain.
  Data = KitWorld->GetDatabaseManager().CreateDatabase("Guards");
  Ky::CookInput Ring;
  Ring.CellSize = 0.2f;
  Ring.CellHeight = 0.1f;
  KyTest::AddQuad(Ring, 0.f, 0.f, 20.f, 4.f, 0.f);
  KyTest::AddQuad(Ring, 0.f, 16.f, 20.f, 20.f, 0.f);
  KyTest::AddQuad(Ring, 0.f, 4.f, 4.f, 16.f, 0.f);
  KyTest::AddQuad(Ring, 16.f, 4.f, 20.f, 16.f, 0.f);
  const std::vector<unsigned char> Blob = KyTest::Cook(Ring);
  Ky::PathdataDescriptor Floor;
  ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Floor), Ky::Ok);
  ASSERT_EQ(Data->AddPathdata(Floor), Ky::Ok);
  auto* Lpf = static_cast<Ky::LocalPathFindingService*>(KitWorld->ActivateService(Ky::ServiceKind::LocalPathFinding));
  ASSERT_EQ(Lpf->Initialize(1, 128, nullptr), Ky::Ok);
  // The first area made gets index 0.
  ASSERT_EQ(Lpf->CreateArea(Data, 0, "Guards_Near", -1, -1, 0.5f, 1.f, 0.2f, 50, 0), 0);

  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 6.f, 0.f));
  Walker->GetBrain()->SetDestination(Ky::Vec3(18.f, 6.f, 0.f));
  Run(0.2f);
  ASSERT_EQ(Walker->GetBrain()->GetSearchCount(), 1);

  // Across the bottom, within the awareness's 10 m.
  Ky::ObstacleManager& Obstacles = KitWorld->GetObstacleManager();
  Ky::Obstacle* Crate = Obstacles.CreateObstacle(1, nullptr);
  Ky::ObstacleShape Shape;
  // The crate reaches a metre past the 4 m strip on both sides, so it closes the bottom completely
  // and leaves the top as the only way.
  Shape.Vertices = {Ky::Vec3(9.f, -1.f, 0.f), Ky::Vec3(11.f, -1.f, 0.f), Ky::Vec3(11.f, 5.f, 0.f), Ky::Vec3(9.f, 5.f, 0.f)};
  Shape.Height = 1.f;
  Obstacles.UpdateObstacle(Crate, Shape, Ky::Vec3());
  Obstacles.AddObstacle(Crate);
  bool bOverTheTop = false;
  // Up to 20 s of walking, with the position checked after each step, since the end point alone
  // would not show a walk through the crate.
  for (int Step = 0; Step < 200 && !Walker->GetBrain()->IsGoalReached(); ++Step) {
    Engine->Update(0.1f);
    const Ky::Vec3& At = Walker->GetBody().Position;
    EXPECT_FALSE(At.X > 8.f && At.X < 12.f && At.Y < 6.f) << At.X << " " << At.Y;
    bOverTheTop = bOverTheTop || At.Y > 16.f;
  }
  EXPECT_GE(Walker->GetBrain()->GetSearchCount(), 2);
  EXPECT_TRUE(Walker->GetBrain()->IsGoalReached());
  EXPECT_TRUE(bOverTheTop);

  // Back, with the top closed too: no way; once the bottom's crate goes, it finds one.
  Ky::Obstacle* Top = Obstacles.CreateObstacle(1, nullptr);
  Shape.Vertices = {Ky::Vec3(9.f, 15.f, 0.f), Ky::Vec3(11.f, 15.f, 0.f), Ky::Vec3(11.f, 21.f, 0.f), Ky::Vec3(9.f, 21.f, 0.f)};
  Obstacles.UpdateObstacle(Top, Shape, Ky::Vec3());
  Obstacles.AddObstacle(Top);
  // World::Update feeds the local path-finding areas after the bots, so the new obstacle needs
  // some updates to be taken in before the way back is asked for.
  Run(0.3f);
  Walker->GetBrain()->SetDestination(Ky::Vec3(2.f, 6.f, 0.f));
  Run(0.5f);
  EXPECT_TRUE(Walker->GetBrain()->GetPath().IsEmpty());
  // Compared instead of a fixed number, as the walk round may have taken more than two searches.
  const int Searches = Walker->GetBrain()->GetSearchCount();
  Run(0.5f);
  EXPECT_EQ(Walker->GetBrain()->GetSearchCount(), Searches) << "no search while nothing changes";
  Obstacles.DestroyObstacle(Crate);
  // The destination is not set again: the change in obstacles alone has to start the new search.
  Run(20.f);
  EXPECT_TRUE(Walker->GetBrain()->IsGoalReached());
  Obstacles.DestroyObstacle(Top);
}

// -- Paths a user lays, edits and searches in the background ---------------------------------------

TEST(KyPathEditTest, AppendedPiecesKeepTheirFlagsAndOnlyTheCrossingsThatComeWhole) {
  // The source has nodes 0 to 4 along X, with crossings entering at nodes 1 and 3. Each crossing
  // leaves at the node after its entry, so a copied piece needs both nodes to keep it.
  Ky::Path Old;
  for (int Index = 0; Index < 5; ++Index) Old.AddNode(Ky::Vec3(float(Index), 0.f, 0.f));
  Old.AddNodeFlags(1, Ky::PathNodeEnd);
  Old.PathObjectSteps = {{1, nullptr, 7}, {3, nullptr, 8}};
  Old.Close();
  // Closing adds one node at the end, which Nodes holds but GetNodeCount leaves out.
  ASSERT_EQ(Old.Nodes.size(), 6u);
  EXPECT_EQ(Old.GetNodeCount(), 5);

  Ky::Path Edited;
  Edited.AddNode(Ky::Vec3(-1.f, 0.f, 0.f));
  // Nodes 1..3: the crossing 1 -> 2 comes whole, the one from 3 loses its exit.
  Edited.AppendNodes(Old, 1, 4);
  ASSERT_EQ(Edited.Nodes.size(), 4u);
  EXPECT_EQ(Edited.Nodes[1], Ky::Vec3(1.f, 0.f, 0.f));
  EXPECT_EQ(Edited.GetNodeFlags(1), Ky::PathNodeEnd);
  EXPECT_EQ(Edited.GetNodeFlags(2), 0u);
  ASSERT_EQ(Edited.PathObjectSteps.size(), 1u);
  // Indices move with the piece: entry 1 of the source, less the first copied node 1, plus the one
  // node already there, gives 1.
  EXPECT_EQ(Edited.PathObjectSteps[0].NodeIndex, 1);
  EXPECT_EQ(Edited.PathObjectSteps[0].Link, 7);

  // A piece asked past the end stops before the source's closing node; a closed path opens first.
  Edited.Close();
  Edited.AppendNodes(Old, 3, 99);
  EXPECT_FALSE(Edited.bClosed);
  // Opening drops the closing node and leaves 4; nodes 3 and 4 of the source make 6. This time
  // node 4 comes along, so the crossing from node 3 is kept and lands at index 4.
  ASSERT_EQ(Edited.Nodes.size(), 6u);
  EXPECT_EQ(Edited.Nodes.back(), Ky::Vec3(4.f, 0.f, 0.f));
  ASSERT_EQ(Edited.PathObjectSteps.size(), 2u);
  EXPECT_EQ(Edited.PathObjectSteps[1].NodeIndex, 4);
}

// The agent's destination equals the end of the laid path on purpose: a target elsewhere would
// give the brain a reason to search and replace the path.
TEST_F(KyBotTest, ALaidPathIsProjectedOntoTheMeshFollowedAndNotSearchedOver) {
  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 18.f, 0.f));
  Ky::Brain* Mind = Walker->GetBrain();
  // As the game's go-to agent does, the bot's target is the path's end.
  Ky::GoToAgent Go;
  ASSERT_EQ(Go.Bind(*Walker, nullptr), Ky::Ok);
  Go.SetDestination(Ky::Vec3(10.f, 2.f, 0.f));
  Walker->CurrentAgent = &Go;
  Mind->ClearPath();
  // The second point lies half a metre above the floor: it comes down onto it.
  Mind->AppendProjectedNode(Ky::Vec3(2.f, 10.f, 0.f));
  Mind->AppendProjectedNode(Ky::Vec3(2.f, 2.f, 0.5f));
  Mind->AppendProjectedNode(Ky::Vec3(10.f, 2.f, 0.f));
  Mind->ClosePath();
  const Ky::Path& Laid = Mind->GetPath();
  ASSERT_EQ(Laid.GetNodeCount(), 3);
  EXPECT_TRUE(Laid.bClosed);
  EXPECT_NEAR(Laid.Nodes[1].Z, 0.f, 0.2f);
  // The first point laid counts as the path's beginning, so the bot heads for the second.
  EXPECT_EQ(Mind->GetCurrentNode(), 1);
  EXPECT_EQ(Mind->GetFollowerState(), Ky::Brain::FollowerState::Following);
  // Closer than the 0.25 m allowed at the end, so arriving by this radius also meets the final
  // check.
  Mind->SetArrivalRadius(0.2f);
  // Its target is where the laid path goes: no search replaces the path.
  Run(1.f);
  EXPECT_EQ(Mind->GetSearchCount(), 0);
  EXPECT_TRUE(Mind->GetPath().bClosed);
  Run(20.f);
  EXPECT_EQ(Mind->GetFollowerState(), Ky::Brain::FollowerState::Arrived);
  EXPECT_TRUE(Mind->IsAtPathEnd());
  EXPECT_LT((Walker->GetBody().Position - Ky::Vec3(10.f, 2.f, 0.f)).Size2D(), 0.25f);
  Walker->CurrentAgent = nullptr;
}

// A stopped follower stays put even though its destination is still set; only a path handed over
// again moves it.
TEST_F(KyBotTest, AStoppedFollowerStandsUntilItIsGivenAPathAndADroppedPathObjectEmptiesThePath) {
  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 18.f, 0.f));
  Ky::Brain* Mind = Walker->GetBrain();
  Mind->SetDestination(Ky::Vec3(2.f, 2.f, 0.f));
  Run(1.f);
  Mind->StopFollowing();
  const Ky::Vec3 Stopped = Walker->GetBody().Position;
  Run(1.f);
  EXPECT_EQ(Walker->GetBody().Position, Stopped);
  EXPECT_EQ(Mind->GetFollowerState(), Ky::Brain::FollowerState::Idle);
  Ky::Path Edited = Mind->GetPath();
  // A copy of the brain's own path goes back in, with the node it was heading for, so the walk
  // goes on from there instead of from the beginning.
  Mind->SetPath(std::move(Edited), true, Mind->GetCurrentNode());
  Run(1.f);
  EXPECT_NE(Walker->GetBody().Position, Stopped);

  Ky::Path Owned;
  // The object lies on the stack, so dropping it can only mean letting go of it, not freeing it.
  Mind->SetPathObject(&Owned);
  Mind->DropPathObject();
  EXPECT_EQ(Mind->GetPathObject(), nullptr);
  EXPECT_TRUE(Mind->GetPath().IsEmpty());
}

// The first line runs down one arm, over floor all the way; the second joins the tops of both arms
// across the gap.
TEST_F(KyBotTest, TheStraightMoveTestSeesTheGapOfTheU) {
  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 18.f, 0.f));
  EXPECT_TRUE(Walker->GetBrain()->CanMoveStraight(Ky::Vec3(2.f, 18.f, 0.f), Ky::Vec3(2.f, 2.f, 0.f)));
  EXPECT_FALSE(Walker->GetBrain()->CanMoveStraight(Ky::Vec3(2.f, 18.f, 0.f), Ky::Vec3(18.f, 18.f, 0.f)));
}

// The order is start point, attached path, StartComputation, then Poll. Starting only checks and
// prepares, which is why the path is still empty while the status is running; the search itself
// happens in Poll.
TEST_F(KyBotTest, APolledSearchRunsAfterItsStartAndWritesIntoTheAttachedPath) {
  FWalkingBot* Walker = MakeBot("Walker", Ky::Vec3(2.f, 18.f, 0.f));
  Ky::PathFinder& Finder = Walker->GetBrain()->GetPathFinder();
  Ky::PathQuery Settings;
  // Nothing attached, or an end off the mesh: it does not start.
  Finder.SetStart(Ky::Vec3(2.f, 18.f, 0.f));
  EXPECT_FALSE(Finder.StartComputation(Data, Ky::Vec3(18.f, 18.f, 0.f), Settings));
  Ky::Path Found;
  Finder.Attach(&Found);
  EXPECT_FALSE(Finder.StartComputation(Data, Ky::Vec3(10.f, 12.f, 0.f), Settings));
  // A refused start leaves the status idle, not failed, so the finder can be started again at
  // once.
  EXPECT_EQ(Finder.GetStatus(), Ky::PathFinderStatus::Idle);

  ASSERT_TRUE(Finder.StartComputation(Data, Ky::Vec3(18.f, 18.f, 0.f), Settings));
  EXPECT_EQ(Finder.GetStatus(), Ky::PathFinderStatus::Running);
  EXPECT_TRUE(Found.IsEmpty());
  EXPECT_EQ(Finder.Poll(), Ky::PathFinderStatus::Success);
  ASSERT_GE(Found.Nodes.size(), 3u) << "round the bottom of the U";
  EXPECT_LT((Found.Nodes.back() - Ky::Vec3(18.f, 18.f, 0.f)).Size2D(), 0.1f);

  // The path went before the search ran: a failure, nothing written anywhere.
  ASSERT_TRUE(Finder.StartComputation(Data, Ky::Vec3(2.f, 2.f, 0.f), Settings));
  // Detaching between start and poll is how an owner takes its path away; the finder must not
  // write through the old pointer afterwards.
  Finder.Attach(nullptr);
  EXPECT_EQ(Finder.Poll(), Ky::PathFinderStatus::Failure);
}
