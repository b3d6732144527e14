// A goto request on the built-in map's TestWalker, whose bot handle gives it a navigation bot: the
// request's own go-to agent drives the bot there, the pawn walks at the bot's velocity, and the
// request ends once the bot's goal is reached, leaving the bot without the agent. A goto behaviour
// that takes the walking request over starts its bot on a path of its own.
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "GloamAIPuppetController.h"
#include "GloamFocusControlHips.h"
#include "GloamPawnARGoto.h"
#include "KyBot.h"
#include "KynapseAgents.h"
#include "TestWalkerMapTest.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

// TestWalker, whose bot handle makes it a bot, from begin play.
class TestMapGotoRequestTest : public TestWalkerMapTest {};

TEST_F(TestMapGotoRequestTest, ANPCWithABotWalksItsGotoRequestThroughItsBotsAgent) {

  UGloamPawnARGoto* Request = ConstructObject<UGloamPawnARGoto>(Walker);
  Request->Init(Walker);
  const FVector Destination(-700.f, -300.f, Walker->Location.Z);
  Request->SetDestination(Destination, FALSE);
  Request->Queue();
  Level.Tick(1.f / 20.f);
  ASSERT_TRUE(Request->IsActive());
  ASSERT_NE(Request->mPathTarget, nullptr) << "the bot walks it";
  EXPECT_EQ(Bot->GetCurrentAgent(), Request->mPathTarget) << "the level script's agent made way for it";
  // At the pace the pawn walks without a bot, not the bot's own limit of a runner's.
  const FLOAT WalkSpeed = Walker->GroundSpeed * UGloamPawnARGoto::WalkSpeedShare;
  EXPECT_NEAR(Bot->MaxSpeedKit, WalkSpeed * 0.01f, 1e-4f);
  FLOAT Time = 0.f, Fastest = 0.f;
  while (Time < 10.f && !Request->IsEnded()) {
    Level.Tick(1.f / 20.f);
    Time += 1.f / 20.f;
    Fastest = Max(Fastest, Walker->mDesiredVelocity.Size2D());
  }
  EXPECT_LE(Fastest, WalkSpeed * 1.01f);
  EXPECT_TRUE(Request->IsEnded());
  EXPECT_LT((Walker->Location - Destination).Size2D(), 100.f);
  EXPECT_EQ(Request->mPathTarget, nullptr);
  EXPECT_EQ(Bot->GetCurrentAgent(), nullptr) << "its agent went with the walk";
  EXPECT_TRUE(Walker->mDesiredVelocity.IsNearlyZero());
}

// One walk's goto hands the walking request to the next (a fight role's walk to its place, then a
// flush-out's walk to a cupboard): the next one's way is its own, not the old way with its own
// spliced on behind.
TEST_F(TestMapGotoRequestTest, AGotoThatTakesOverAWalkGoesStraightForItsOwnDestinationNotByTheOldOne) {
  auto* Puppet = Level.Spawn<AGloamAIPuppetController>(Walker->Location);
  ASSERT_NE(Puppet, nullptr);
  if (Walker->Controller) Walker->Controller->UnPossess();
  Puppet->Possess(Walker);
  auto MakeGoto = [&](const FVector& _Destination) {
    auto* Goto = ConstructObject<UGloamAIBehaviorGoto>(Walker);
    Goto->Init(Puppet);
    Goto->SetDestination(_Destination, FALSE);
    return Goto;
  };
  // Walking east, then sent north.
  const FVector Start = Walker->Location;
  const FVector OldDestination(Start.X + 600.f, Start.Y, Start.Z);
  const FVector NewDestination(Start.X, Start.Y + 600.f, Start.Z);
  UGloamAIBehaviorGoto* Old = MakeGoto(OldDestination);
  Old->Start();
  for (INT Frame = 0; Frame < 10; ++Frame) {
    Old->Update(1.f / 20.f);
    Level.Tick(1.f / 20.f);
  }
  UGloamPawnARGoto* Request = Walker->mGotoRequest;
  ASSERT_TRUE(Request && Request->IsActive());
  ASSERT_EQ(Bot->GetBrain()->GetFollowerState(), Ky::Brain::FollowerState::Following) << "it is on its way east";
  const FLOAT TakenOverAtX = Walker->Location.X;
  UGloamAIBehaviorGoto* New = MakeGoto(NewDestination);
  New->Start();
  Old->Complete(0);
  Old->End();
  ASSERT_EQ(Walker->mGotoRequest, Request) << "taken over, still walking";
  FLOAT FarthestEast = TakenOverAtX, NearestOld = 1e9f;
  for (INT Frame = 0; Frame < 200 && !Request->IsEnded(); ++Frame) {
    New->Update(1.f / 20.f);
    Level.Tick(1.f / 20.f);
    FarthestEast = Max(FarthestEast, Walker->Location.X);
    for (const Ky::Vec3& Node : Bot->GetBrain()->GetPath().Nodes) {
      NearestOld = Min(NearestOld, (KyKitToEngine(FVector(Node.X, Node.Y, Node.Z)) - OldDestination).Size2D());
    }
  }
  EXPECT_GT(NearestOld, 200.f) << "the old destination stayed on the bot's path";
  EXPECT_LT(FarthestEast - TakenOverAtX, 60.f) << "it went on east first";
  EXPECT_TRUE(Request->IsEnded());
  EXPECT_LT((Walker->Location - NewDestination).Size2D(), 60.f);
  New->End();
}

// Arrived, the guard turns to the facing his walk was given and stays turned: the walk ends facing
// it (his own turn toward his last walking heading must not undo it frame after frame).
TEST_F(TestMapGotoRequestTest, AGotoWithAFinalDirectionEndsOnceTheGuardHasTurnedToIt) {
  auto* Puppet = Level.Spawn<AGloamAIPuppetController>(Walker->Location);
  ASSERT_NE(Puppet, nullptr);
  if (Walker->Controller) Walker->Controller->UnPossess();
  Puppet->Possess(Walker);
  // East, then facing back west: half a turn from his heading as he arrives.
  const FVector Destination(Walker->Location.X + 300.f, Walker->Location.Y, Walker->Location.Z);
  UGloamPawnARGoto* Request = ConstructObject<UGloamPawnARGoto>(Walker);
  Request->Init(Walker);
  Request->SetDestination(Destination, FALSE);
  Request->SetFinalDirection(FVector(-1.f, 0.f, 0.f));
  Request->Queue();
  const INT Wanted = Request->GetFinalRotation().Yaw;
  auto Off = [&] { return Abs(INT(SWORD((Wanted - Walker->Rotation.Yaw) & 0xFFFF))); };
  for (INT Frame = 0; Frame < 200 && !Request->IsEnded(); ++Frame) Level.Tick(1.f / 20.f);
  ASSERT_TRUE(Request->IsEnded()) << "still turning, " << Off() << " off the facing asked for";
  EXPECT_LE(Off(), UGloamFocusControlHips::DefaultAngleTolerance);
  EXPECT_LT((Walker->Location - Destination).Size2D(), 60.f);
  // Standing, nothing turns him back.
  for (INT Frame = 0; Frame < 20; ++Frame) Level.Tick(1.f / 20.f);
  EXPECT_LE(Off(), UGloamFocusControlHips::DefaultAngleTolerance);
}

// The map torn down while the request still walks: the world's bots go before the request, which
// must not reach back into its freed bot (the sanitiser build catches it).
TEST_F(TestMapGotoRequestTest, AMapTornDownWhileTheRequestWalksLeavesItsFreedBotAlone) {
  UGloamPawnARGoto* Request = ConstructObject<UGloamPawnARGoto>(Walker);
  Request->Init(Walker);
  Request->SetDestination(FVector(-700.f, 600.f, Walker->Location.Z), FALSE);
  Request->Queue();
  Level.Tick(1.f / 20.f);
  ASSERT_NE(Request->mPathTarget, nullptr);
  ASSERT_FALSE(Request->IsEnded());
}

}  // namespace
