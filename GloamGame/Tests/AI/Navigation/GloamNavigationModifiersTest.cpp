// The biped NPCs' navigation modifiers and the hero-avoiding edge rules: accidents by root motion,
// edges refused near the hero or dearer past him, and the guards' bots carrying them.
#include "GloamDetectAccident_RootMotion.h"
#include "GloamGoalReached_FootStepsPlanner.h"
#include "GloamKynapseModifierComputeTargetPoint.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCNavigationHSM.h"
#include "GloamPathNodeReached_FootStepsPlanner.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "Navigation/GloamAvoidHeroRules.h"
#include "TestWalkerMapTest.h"

#include <gtest/gtest.h>

namespace {

class GloamNavigationModifiersTest : public TestWalkerMapTest {
protected:
  void SetMovementState(INT _State) {
    ASSERT_TRUE(Walker->mAnimComponent && Walker->mAnimComponent->mStateContext);
    Walker->mAnimComponent->mStateContext->mMovementState = _State;
  }
};

TEST_F(GloamNavigationModifiersTest, TheGuardsBotsCarryTheGamesArrivalModifiersAndCostRule) {
  const Ky::Brain* Brain = Bot->GetBrain();
  EXPECT_NE(dynamic_cast<FGloamGoalReachedFootStepsPlanner*>(Brain->GetModifier(Ky::ModifierRole::DetectGoalReached)), nullptr);
  EXPECT_NE(dynamic_cast<FGloamPathNodeReachedFootStepsPlanner*>(Brain->GetModifier(Ky::ModifierRole::DetectPathNodeReached)),
            nullptr);
  EXPECT_NE(dynamic_cast<FGloamComputeTargetPoint*>(Brain->GetModifier(Ky::ModifierRole::ComputeTargetPoint)), nullptr);
  // The avoid-sphere player constraint a bot may select is the game's cost rule, at the bot's radius.
  const auto* CostRule = dynamic_cast<const AvoidHeroCostRule*>(Bot->AvoidSphereConstraint);
  ASSERT_NE(CostRule, nullptr);
  EXPECT_FLOAT_EQ(CostRule->AvoidRadius, KynapseBot::PlayerAvoidRadius);
  Bot->SelectPlayerConstraint(1);
  EXPECT_EQ(Brain->GetPlayerConstraint(), CostRule);
}

// Checks of 0.15 s: the pawn moves _Step units east between checks.
TEST_F(GloamNavigationModifiersTest, AWalkingPawnThatStaysWithinTenUnitsHasAnAccidentOnceItStoodLongerThan0_3s) {
  const struct {
    INT State;
    FLOAT Step;
    INT FirstAccident;  // the check that reports it; 0: none in ten
  } Cases[] = {
      {2, 0.f, 3},   // 0.30 s is not yet longer than 0.3 s
      {9, 3.f, 3},   // 9 units in all is no move
      {2, 10.f, 0},  // 10 units is
      {3, 4.f, 0},   // 12 units by the third check is too
      {1, 0.f, 0},   // standing idle
      {7, 0.f, 0},   // playing its stop
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "state " << Case.State << " step " << Case.Step);
    SetMovementState(Case.State);
    FGloamDetectAccidentRootMotion Accident;
    Accident.Start(Walker);
    INT First = 0;
    for (INT Check = 1; Check <= 10 && !First; ++Check) {
      Walker->Location.X += Case.Step;
      if (Accident.Check(Walker, 0.15f)) First = Check;
    }
    EXPECT_EQ(First, Case.FirstAccident);
  }
  // Moving once starts the watch again from where it moved to.
  SetMovementState(2);
  FGloamDetectAccidentRootMotion Accident;
  Accident.Start(Walker);
  EXPECT_FALSE(Accident.Check(Walker, 0.2f));
  Walker->Location.Y += 12.f;
  EXPECT_FALSE(Accident.Check(Walker, 0.2f));
  EXPECT_EQ(Accident.StuckTime, 0.f);
  EXPECT_EQ(Accident.LastPosition, Walker->Location);
  EXPECT_FALSE(Accident.Check(Walker, 0.2f));
  EXPECT_TRUE(Accident.Check(Walker, 0.2f));

  // Its script class makes it for a bot's brain, and the bot's path following asks it per frame.
  auto* Script = ConstructObject<UGloamKynapseModifierDetectAccident_RootMotion>(Level.GetPackage());
  ASSERT_TRUE(Script->CreateNativeModifier());
  auto* Made = dynamic_cast<FGloamDetectAccidentRootMotion*>(Script->GetBuiltModifier());
  ASSERT_NE(Made, nullptr);
  Ky::Path Way;
  Way.Id = 7;
  Way.AddNode(Bot->GetBody().Position);
  Way.AddNode(Bot->GetBody().Position + Ky::Vec3(3.f, 0.f, 0.f));
  bool bAccident = false;
  const FVector Held = Walker->Location;
  for (INT Frame = 0; Frame < 10 && !bAccident; ++Frame) {
    Level.Tick(0.1f);
    Walker->Location = Held;
    Walker->mAnimComponent->mStateContext->mMovementState = 2;
    bAccident = Made->DetectAccident(*Bot, Way, 1);
  }
  EXPECT_TRUE(bAccident) << "a walking guard held in place; stuck for " << Made->StuckTime << " s, the kit's frame "
                         << Bot->GetWorld()->GetLastDeltaSeconds();
  Script->DestroyBuiltModifier();
}

TEST_F(GloamNavigationModifiersTest, AFootstepArrivalIsReportedOnceAndTheKitsReachDecidesOtherwise) {
  FGloamGoalReachedFootStepsPlanner Goal;
  const Ky::Vec3 Here = Bot->GetBody().Position;
  const Ky::Vec3 Far = Here + Ky::Vec3(5.f, 0.f, 0.f);
  EXPECT_FALSE(Goal.IsGoalReached(*Bot, Here, Far));
  EXPECT_EQ(Goal.PawnId, Walker->mPawnId);
  Goal.MarkReached();
  EXPECT_TRUE(Goal.IsGoalReached(*Bot, Here, Far));
  EXPECT_FALSE(Goal.IsGoalReached(*Bot, Here, Far)) << "reported once";
  EXPECT_TRUE(Goal.IsGoalReached(*Bot, Here, Here));
}

// On its last leg the target point asks the walker's path state: only a walker held in line (state 2,
// not blocked) keeps its target; the kit gives him no queue, so the kept one is still the first.
TEST_F(GloamNavigationModifiersTest, OnItsLastLegTheTargetPointKeepsItsTargetOnlyForAWalkerHeldInLine) {
  auto* TargetPoint = dynamic_cast<FGloamComputeTargetPoint*>(Bot->GetBrain()->GetModifier(Ky::ModifierRole::ComputeTargetPoint));
  ASSERT_NE(TargetPoint, nullptr);
  const Ky::Vec3 Here = Bot->GetBody().Position;
  Ky::Path Leg;
  Leg.AddNode(Here);
  Leg.AddNode(Here + Ky::Vec3(4.f, 0.f, 0.f));
  const struct {
    INT State;
    UBOOL bBlocked;
    bool bKept;
  } Cases[] = {{0, FALSE, false}, {1, FALSE, false}, {2, TRUE, false}, {2, FALSE, true}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "state " << Case.State << " blocked " << Case.bBlocked);
    Walker->mPathState.State = Case.State;
    Walker->mPathState.bBlocked = Case.bBlocked;
    const Ky::Vec3 Aim = TargetPoint->ComputeTargetPoint(*Bot, Leg, 1);
    EXPECT_EQ(Aim, Case.bKept ? TargetPoint->CachedTarget.Position : Leg.Nodes[1]);
  }
  Walker->mPathState = FGloamNPCPathState();
  // Half a unit from the node it approaches, the walker still aims at it, not past it (a path
  // object's entry must be reached).
  Ky::Path Ahead;
  Ahead.AddNode(Here);
  Ahead.AddNode(Here + Ky::Vec3(0.2f, 0.f, 0.f));
  Ahead.AddNode(Here + Ky::Vec3(0.2f, 4.f, 0.f));
  EXPECT_EQ(TargetPoint->ComputeTargetPoint(*Bot, Ahead, 1), Ahead.Nodes[1]);
}

// -- The edge rules ---------------------------------------------------------------------------------

class GloamAvoidHeroRulesTest : public testing::Test {
protected:
  // The hero stands at the kit's (0, 0, 1).
  AGloamPawn_Hero* SpawnHero() {
    return Cast<AGloamPawn_Hero>(
        Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
  }
  FTestLevelBuilder Level;
};

TEST_F(GloamAvoidHeroRulesTest, AnEdgeEndingWithinTheRadiusOfTheHeroIsRefusedAndOneBeyondItTaken) {
  AvoidHeroEndRule Rule;
  const Ky::Vec3 From(-4.f, 0.f, 1.f);
  Rule.BeginSearch();
  EXPECT_TRUE(Rule.AcceptsSegment(From, Ky::Vec3(0.f, 0.f, 1.f), 1u)) << "without a hero the default rule decides";
  Rule.Radius = 0.f;
  EXPECT_FALSE(Rule.AcceptsSegment(From, Ky::Vec3(9.f, 9.f, 1.f), 1u)) << "a radius of 0 refuses every edge";

  ASSERT_NE(SpawnHero(), nullptr);
  Rule.Radius = 2.f;
  Rule.BeginSearch();
  const struct {
    Ky::Vec3 End;
    bool bAccepted;
  } Cases[] = {
      {Ky::Vec3(2.f, 0.f, 1.f), false},    // exactly the radius away
      {Ky::Vec3(0.f, -2.f, 1.f), false},
      {Ky::Vec3(2.01f, 0.f, 1.f), true},
      {Ky::Vec3(0.f, 0.f, 3.5f), true},    // above him, out of reach
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Rule.AcceptsSegment(From, Case.End, 1u), Case.bAccepted) << Case.End.X << "," << Case.End.Y << "," << Case.End.Z;
  }
  // Only the end counts: an edge passing over him and ending far away is taken.
  EXPECT_TRUE(Rule.AcceptsSegment(From, Ky::Vec3(4.f, 0.f, 1.f), 1u));
}

TEST_F(GloamAvoidHeroRulesTest, AnEdgePassingCloserThanTheRadiusCostsTenTimesAndOneAtTheRadiusKeepsItsCost) {
  AvoidHeroCostRule Rule;
  Rule.AvoidRadius = 200.f;  // world units: 2 in the kit's
  const Ky::Vec3 A(-1.f, 2.f, 1.f), B(1.f, 2.f, 1.f);
  Rule.BeginSearch();
  EXPECT_FLOAT_EQ(Rule.GetCost(A, B, 1u), 2.f) << "without a hero";

  ASSERT_NE(SpawnHero(), nullptr);
  Rule.BeginSearch();
  EXPECT_FLOAT_EQ(Rule.GetCost(A, B, 1u), 2.f) << "passing exactly the radius away";
  EXPECT_FLOAT_EQ(Rule.GetCostFactor(A, B, 1u), 1.f);
  const Ky::Vec3 NearA(-1.f, 1.9f, 1.f), NearB(1.f, 1.9f, 1.f);
  EXPECT_FLOAT_EQ(Rule.GetCost(NearA, NearB, 1u), 20.f);
  EXPECT_FLOAT_EQ(Rule.GetCostFactor(NearA, NearB, 1u), 10.f);
  // Its nearest point counts, not its ends.
  EXPECT_FLOAT_EQ(Rule.GetCost(Ky::Vec3(-5.f, 0.5f, 1.f), Ky::Vec3(5.f, 0.5f, 1.f), 1u), 100.f);
  Rule.AvoidRadius = 0.f;
  EXPECT_FLOAT_EQ(Rule.GetCost(NearA, NearB, 1u), 2.f);
}

// A search over the map's mesh takes the refusals: with every edge refused it finds no way.
TEST_F(GloamNavigationModifiersTest, ASearchTakesNoEdgeItsRuleRefuses) {
  const Ky::Database* Database = Bot->GetBrain()->GetDatabase();
  ASSERT_NE(Database, nullptr);
  Ky::PathQuery Query;
  // Across the room, from the west wall to the south-east quarter.
  const float Floor = Bot->GetBody().Position.Z;
  Query.Start = Ky::Vec3(-8.f, 0.f, Floor);
  Query.End = Ky::Vec3(7.f, 7.f, Floor);
  Ky::Path Found;
  AvoidHeroEndRule Rule;
  Query.Cost = &Rule;
  ASSERT_GE(Database->ComputePath(Query, Found), 0) << "without a hero every edge is taken";
  Rule.Radius = 0.f;
  EXPECT_LT(Database->ComputePath(Query, Found), 0);
  Query.Cost = nullptr;
  Query.CostFactor = &Rule;
  EXPECT_LT(Database->ComputePath(Query, Found), 0) << "as the bot's player constraint too";
}

}  // namespace
