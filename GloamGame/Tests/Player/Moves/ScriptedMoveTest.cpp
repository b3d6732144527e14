// The scripted move: the blends that take the hero's feet and facing to the target, when the state
// reports itself finished, where its start rate comes from and when it snaps the hero on exit.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "TestLevelBuilder.h"

#include "UnPrimitiveComponent.h"

#include <gtest/gtest.h>

#include <cmath>

// Runs the scripted move's state as the root of a state machine owned by the test, on a spawned
// hero but with no game loop around it. A test writes target, duration and flags into the move,
// starts the machine, ticks it, and reads the outcome from the move, the controller and the hero.
// Only the machine is ticked, so the hero stays put while the blend runs ahead of him; the
// expected velocities and drift rest on that. Stopping the machine runs the state's exit, which
// clears the duration and blend ids and may move the hero, so inputs are written again before the
// next start.
class ScriptedMoveTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    // A fatal failure here skips the test body but not TearDown, which therefore touches nothing
    // except the machine.
    ASSERT_TRUE(Hero && Hero->m3CComponentManager && Hero->m3CComponentManager->Controller);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Controller = Hero->m3CComponentManager->Controller;
    Move = GetScriptedMove(Controller);
    ASSERT_NE(Move, nullptr);
    Move->ResetBlendedLocationRotation();
  }
  void TearDown() override {
    // A test may end, or fail an ASSERT, with the machine still running, so it is stopped here
    // while the hero and the level still exist.
    if (Machine.IsStarted()) Machine.Stop(TRUE);
  }

  // The controller travels as an integer in the machine's descriptor. The cast of the root state
  // is unchecked and holds because the descriptor names this same state type.
  FGloam3CScriptedMoveState* Start() {
    Machine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CScriptedMoveState>(), reinterpret_cast<QWORD>(Controller),
                                        static_cast<DWORD>(FGloam3CScriptedMoveState::StaticStateTypeId())},
                  nullptr, 1024);
    return static_cast<FGloam3CScriptedMoveState*>(Machine.GetRootState());
  }
  FVector Feet() const { return Hero->GetFeetLocation(); }

  FTestLevelBuilder Level{TEXT("ScriptedMoveMap")};
  AGloamPawn_Hero* Hero = nullptr;
  FGloam3CController* Controller = nullptr;
  FGloam3CScriptedMove* Move = nullptr;
  // Declared after Level, so it is destroyed before the level whose hero its state works on.
  FGameStateMachine Machine;
};

TEST_F(ScriptedMoveTest, TheFeetFollowTheChosenCurveAndTheStateFinishesWhenBothBlendsEnd) {
  const struct {
    DWORD Flags;
    // Share of the way covered after a quarter of the time. The default curve fits 3t² - 2t³:
    // 0.1875 - 0.03125 = 0.15625, or 62.5 of 400 units; the linear one gives 100.
    FLOAT QuarterShare;
  } Cases[] = {{0u, 0.15625f}, {FGloam3CScriptedMove::bLinear, 0.25f}};
  for (const auto& Case : Cases) {
    Move->ResetBlendedLocationRotation();
    const FVector From = Feet();
    Move->TargetLocation = From + FVector(400.f, 0.f, 0.f);
    Move->TargetRotation = FRotator(0, 16384, 0);
    Move->Duration = 1.f;
    Move->MoveFlags = Case.Flags | FGloam3CScriptedMove::bRotate;
    FGloam3CScriptedMoveState* State = Start();
    EXPECT_EQ(Controller->MaxSpeed, 3.4e38f) << "no speed limit while it runs";
    EXPECT_FLOAT_EQ(Hero->mMinMoveScale, GLOAM_ScriptedMoveMinMoveScale);
    Machine.Tick(0.25f);
    EXPECT_NEAR(Move->Location.Value.X - From.X, 400.f * Case.QuarterShare, 0.01f) << Case.Flags;
    // The velocity is what would carry the feet to the blended point within this one tick: 62.5 /
    // 0.25 = 250 on the default curve, 400 on the linear one.
    EXPECT_NEAR(Controller->DesiredVelocity.X, (Move->Location.Value.X - Feet().X) / 0.25f, 0.01f);
    EXPECT_FALSE(State->IsDone());
    Machine.Tick(0.75f);
    EXPECT_TRUE(State->IsDone());
    EXPECT_EQ(Controller->DesiredRotation.Yaw, 16384);
    Machine.Stop(TRUE);
    EXPECT_FLOAT_EQ(Hero->mMinMoveScale, -1.f) << "the pawn's value comes back on exit";
    EXPECT_EQ(Move->Duration, 0.f);
    EXPECT_EQ(Move->Location.BlendId, -1);
  }
}

TEST_F(ScriptedMoveTest, AZeroDurationOrAResetMidwayFinishesAtTheNextPostUpdate) {
  // Duration is left at the zero that the reset in SetUp gives, so the state finishes after one
  // tick although the feet are still 100 units from the target.
  Move->TargetLocation = Feet() + FVector(100.f, 0.f, 0.f);
  FGloam3CScriptedMoveState* State = Start();
  Machine.Tick(1.f / 30.f);
  EXPECT_TRUE(State->IsDone()) << "duration 0";
  Machine.Stop(TRUE);

  Move->TargetLocation = Feet() + FVector(100.f, 0.f, 0.f);
  Move->Duration = 2.f;
  State = Start();
  Machine.Tick(1.f / 30.f);
  ASSERT_FALSE(State->IsDone());
  Move->ResetBlendedLocationRotation();
  EXPECT_EQ(Move->Location.BlendId, -1);
  EXPECT_EQ(Move->Rotation.BlendId, -1);
  Machine.Tick(1.f / 30.f);
  EXPECT_TRUE(State->IsDone());
}

TEST_F(ScriptedMoveTest, TheHerosVelocityStartsTheBlendOnlyWithinFortyFiveDegreesOfTheTarget) {
  const struct {
    FVector Velocity;
    UBOOL bKept;
  } Cases[] = {
      {FVector(100.f, 0.f, 0.f), TRUE},
      {FVector(100.f, 57.735f, 0.f), TRUE},  // 30 degrees
      {FVector(100.f, 100.f, 0.f), FALSE},   // exactly 45 degrees
      {FVector(0.f, 100.f, 0.f), FALSE},
  };
  for (const auto& Case : Cases) {
    Move->ResetBlendedLocationRotation();
    // Has to be set before Start: the rate is compared right after it, with no tick between, so it
    // is taken on entry.
    Hero->Velocity = Case.Velocity;
    Move->TargetLocation = Feet() + FVector(300.f, 0.f, 0.f);
    Move->Duration = 1.f;
    Start();
    EXPECT_EQ(Move->Location.Rate == Case.Velocity, Case.bKept) << Case.Velocity.Y;
    // A rejected velocity is dropped whole; no part of it along the target direction is kept.
    if (!Case.bKept) {
      EXPECT_TRUE(Move->Location.Rate.IsZero());
    }
    Machine.Stop(TRUE);
  }
  Hero->Velocity = FVector();
}

TEST_F(ScriptedMoveTest, TheSnapOnExitPlacesTheHeroOnlyWhenHeIsMoreThanFiveUnitsAway) {
  const FLOAT HalfHeight = Hero->CylinderComponent->CollisionHeight;
  // The limit is exclusive: a gap of exactly 5 leaves the hero where he is, 6 moves him.
  for (const FLOAT Gap : {5.f, 6.f}) {
    Move->ResetBlendedLocationRotation();
    const FVector Target = Feet() + FVector(Gap, 0.f, 0.f);
    Move->TargetLocation = Target;
    Move->Duration = 1.f;
    Move->MoveFlags = FGloam3CScriptedMove::bSnapOnExit | FGloam3CScriptedMove::bUserMark;
    const FVector Before = Hero->Location;
    Start();
    // No tick comes between start and stop, so any change of place is the work of the exit alone.
    Machine.Stop(TRUE);
    if (Gap > 5.f) {
      // The target is a point for the feet while Location is the cylinder's centre, hence the
      // half-height on top.
      EXPECT_EQ(Hero->Location, Target + FVector(0.f, 0.f, HalfHeight));
    } else {
      EXPECT_EQ(Hero->Location, Before);
    }
    // The mark is cleared on exit whether or not the snap took place.
    EXPECT_EQ(Move->MoveFlags & FGloam3CScriptedMove::bUserMark, 0u);
    Hero->SetLocation(Before);
  }
}

TEST_F(ScriptedMoveTest, ADriftEndsAMoveThatAbortsOnDriftAndNotOneThatDoesNot) {
  // The blend runs ahead of a hero who does not move: half way, he lies 10 units behind.
  const struct {
    DWORD Flags;
    UBOOL bEnded;
  } Cases[] = {{FGloam3CScriptedMove::bLinear | FGloam3CScriptedMove::bAbortOnDrift, TRUE},
               {FGloam3CScriptedMove::bLinear, FALSE}};
  for (const auto& Case : Cases) {
    Move->ResetBlendedLocationRotation();
    Move->TargetLocation = Feet() + FVector(20.f, 0.f, 0.f);
    Move->Duration = 1.f;
    Move->MoveFlags = Case.Flags;
    FGloam3CScriptedMoveState* State = Start();
    Machine.Tick(0.5f);
    // Only 0.6 of the 1 second has passed, so neither blend can have run out; a finished state
    // here can come only from the drift, by now 12 units.
    Machine.Tick(0.1f);
    EXPECT_EQ(State->IsDone(), Case.bEnded) << Case.Flags;
    Machine.Stop(TRUE);
  }
}
