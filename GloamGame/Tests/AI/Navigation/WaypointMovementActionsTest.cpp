// The movement waypoint actions: the scripted movement definition set, cleared or left alone; the
// teleport's location and rotation flags; the turn on the spot, its description and the facing it
// hands the go-to behaviour and the NPC, towards the next waypoint or, without one, its own
// rotation.
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Navigation/WaypointMovementActions.h"
#include "WaypointActionTestFixture.h"

namespace {

// Runs each movement action by calling Start directly with the fixture's context, then reads the
// effect from the NPC and the outcome from the step. Setting a definition and teleporting finish
// inside Start, so their results can be checked straight away. The turn stays running and passes a
// go-to behaviour through the step, so its test inspects that behaviour and the NPC's desired
// rotation instead of a finished turn. Table cases share one NPC, which is why state is put back
// at the start of a round.
class WaypointMovementActionsTest : public FWaypointActionTestFixture {
protected:
  WaypointMovementActionsTest() : FWaypointActionTestFixture(TEXT("WaypointMovementActionsMap")) {}

  // The goto's final direction as a yaw.
  static INT FacingYaw(const UGloamAIBehaviorGoto* _Goto) { return _Goto->mFinalDirection.Rotation().Yaw & 0xFFFF; }
};

TEST_F(WaypointMovementActionsTest, SetMovementDefinitionSetsOrClearsTheScriptedDefinition) {
  // Two different objects, so a definition left alone (Own) can be told from one that was set
  // (Scripted) and from a cleared one (null).
  UObject* Own = ConstructObject<UGloamNPCDefinition>(Level.GetPackage());
  UObject* Scripted = ConstructObject<UGloamNPCDefinition>(Level.GetPackage());
  struct FCase {
    const char* mName;
    BYTE mMode;
    UObject* mDefinition;
    UObject* mExpected;
    BYTE NothingToReport;
  };
  const FCase Cases[] = {
      {"mode 1 sets it", 1, Scripted, Scripted, 0},
      {"mode 1 without one changes nothing", 1, nullptr, Own, 1},
      {"mode 0 clears it", 0, Scripted, nullptr, 0},
      {"any other mode clears it", 3, nullptr, nullptr, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mName);
    // Restores the starting definition, since the case before may have replaced or cleared it.
    NPC->SetScriptedMovementDefinition(Own);
    auto* Set = Action<UWaypointAction_SetMovementDefinition>();
    Set->mMode = Case.mMode;
    Set->mMovementDefinition = Case.mDefinition;
    FWaypointActionStep Step;
    EXPECT_TRUE(Set->Start(Context, Step));
    EXPECT_EQ(NPC->mScriptedMovementDefinition, Case.mExpected);
    EXPECT_EQ(Step.NothingToReport, Case.NothingToReport);
  }
}

TEST_F(WaypointMovementActionsTest, TeleportTakesTheTargetsLocationOrRotationByItsFlags) {
  AActor* Target = Level.Spawn<AWaypoint>(FVector(600, -300, 90), FRotator(0, 16384, 0));
  ASSERT_NE(Target, nullptr);
  const FVector Start(100, 0, 90);
  const FRotator StartRotation(0, 0, 0);
  struct FCase {
    DWORD mFlags;
    UBOOL mbMoves;
    UBOOL mbTurns;
  };
  // Bit 0 takes the location and bit 1 the rotation, so 3 does both and 0 leaves him where he was.
  const FCase Cases[] = {{0, FALSE, FALSE}, {1, TRUE, FALSE}, {2, FALSE, TRUE}, {3, TRUE, TRUE}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mFlags);
    // Each round starts from the same place and yaw, or the move of an earlier case would pass for
    // one of this case.
    ASSERT_TRUE(Level.GetWorld()->FarMoveActor(NPC, Start, FALSE, TRUE));
    NPC->SetRotation(StartRotation);
    auto* Teleport = Action<UWaypointAction_Teleport>();
    Teleport->mTarget = Target;
    Teleport->mTeleportFlags = Case.mFlags;
    FWaypointActionStep Step;
    EXPECT_TRUE(Teleport->Start(Context, Step));
    EXPECT_EQ(Step.NothingToReport, 0) << "reported even with no flag";
    EXPECT_EQ(NPC->Location, Case.mbMoves ? Target->Location : Start);
    EXPECT_EQ(NPC->Rotation.Yaw, Case.mbTurns ? 16384 : 0);
    // The walking physics keeps him facing the way he was turned.
    NPC->SetPhysics(PHYS_Walking);
    // One frame is run because the rotation right after Start does not show whether the physics
    // will turn him back.
    Level.Tick(1.f / 30.f);
    EXPECT_EQ(NPC->Rotation.Yaw, Case.mbTurns ? 16384 : 0) << "after a frame";
  }
  // No target: nothing happens, nothing to report.
  ASSERT_TRUE(Level.GetWorld()->FarMoveActor(NPC, Start, FALSE, TRUE));
  auto* Untargeted = Action<UWaypointAction_Teleport>();
  // Both flags are set, so only the missing target can keep him in place.
  Untargeted->mTeleportFlags = 3;
  FWaypointActionStep Step;
  EXPECT_TRUE(Untargeted->Start(Context, Step));
  EXPECT_EQ(Step.NothingToReport, 1);
  EXPECT_EQ(NPC->Location, Start);
}

TEST_F(WaypointMovementActionsTest, TurnOnSpotIsDescribedByItsYawInDegrees) {
  struct FCase {
    INT mYaw;
    const TCHAR* mText;
  };
  // A full turn is 65536 units, so -8192 gives -8192 * 360 / 65536 = -45 degrees. The last case,
  // 98304 units, reads 540: the text keeps whole turns and signs instead of wrapping them.
  const FCase Cases[] = {
      {16384, TEXT("Turn On Spot (90.000 deg)")},
      {0, TEXT("Turn On Spot (0.000 deg)")},
      {-8192, TEXT("Turn On Spot (-45.000 deg)")},
      {65536 + 32768, TEXT("Turn On Spot (540.000 deg)")},
  };
  for (const FCase& Case : Cases) {
    auto* Turn = Action<UWaypointAction_TurnOnSpot>();
    Turn->mRotation = FRotator(0, Case.mYaw, 0);
    EXPECT_STREQ(*Turn->GetDescription(), Case.mText);
  }
}

TEST_F(WaypointMovementActionsTest, TurnOnSpotHandsAGotoToItsOwnPlaceWithTheFacingOfItsMode) {
  // The next waypoint lies north and higher: the facing stays level.
  AWaypoint* Next = Level.Spawn<AWaypoint>(FVector(0, 300, 400), FRotator());
  ASSERT_NE(Next, nullptr);
  Context->mCurrentNode = FGloamWaypointRef{Waypoint, Waypoint};
  struct FCase {
    const char* mName;
    BYTE mMode;
    UBOOL mbHasNext;
    INT mExpectedYaw;
  };
  // 49152 units are 270 degrees and 16384 are 90, half a turn apart, so a facing taken from the
  // wrong source cannot pass by accident.
  const FCase Cases[] = {
      {"own rotation", 0, TRUE, 49152},
      {"towards the next waypoint", 2, TRUE, 16384},
      // At a routine's end there is no next waypoint: the action's own rotation stands in.
      {"no next waypoint", 2, FALSE, 49152},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mName);
    // Drops the link the previous case added; the last case depends on the list being empty.
    Waypoint->mNextWaypoints.Empty();
    if (Case.mbHasNext) Waypoint->mNextWaypoints.AddItem(Next);
    auto* Turn = Action<UWaypointAction_TurnOnSpot>();
    Turn->mMode = Case.mMode;
    Turn->mRotation = FRotator(0, 49152, 0);
    const FRotator Target = Turn->GetTargetRotation(Context);
    // The mask brings equal facings to one value between 0 and 65535: a yaw of -16384 also becomes
    // 49152.
    EXPECT_EQ(Target.Yaw & 0xFFFF, Case.mExpectedYaw);
    EXPECT_EQ(Target.Pitch, 0);

    FWaypointActionStep Step;
    // Start answers FALSE because the turn is not over yet; the behaviour in the step carries it
    // out.
    EXPECT_FALSE(Turn->Start(Context, Step)) << "running";
    auto* Goto = Cast<UGloamAIBehaviorGoto>(Step.mBehaviorRequest);
    ASSERT_NE(Goto, nullptr);
    EXPECT_TRUE(Step.mFlags & FWaypointActionStep::HandedOver);
    EXPECT_EQ(Step.NothingToReport, 0);
    // The destination is the waypoint's own location, so the go-to serves for its final direction
    // and not for a walk elsewhere.
    EXPECT_EQ(Goto->GetDestination(), Waypoint->Location);
    EXPECT_TRUE(Goto->mGotoFlags & UGloamAIBehaviorGoto::GOTO_DestinationFlag);
    EXPECT_TRUE(Goto->mGotoFlags & UGloamAIBehaviorGoto::GOTO_FinalDirectionSet);
    // The behaviour keeps its facing as a direction vector, and converting that back to a yaw may
    // be off by a unit. The desired rotation below is already a rotator and is compared exactly.
    EXPECT_NEAR(FacingYaw(Goto), Case.mExpectedYaw, 1);
    EXPECT_EQ(NPC->DesiredRotation.Yaw & 0xFFFF, Case.mExpectedYaw) << "the walking physics holds him to it";
    EXPECT_EQ(NPC->DesiredRotation.Pitch, 0);
  }
  // No NPC: nothing to turn.
  Context->mPawns.Empty();
  FWaypointActionStep Step;
  EXPECT_TRUE(Action<UWaypointAction_TurnOnSpot>()->Start(Context, Step));
  EXPECT_EQ(Step.mBehaviorRequest, nullptr);
  EXPECT_EQ(Step.NothingToReport, 1);
}

}  // namespace
