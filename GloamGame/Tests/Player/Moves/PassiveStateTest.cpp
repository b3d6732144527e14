// The passive (cinematic) state on a small level: what it takes from the hero and gives back, the
// catch-up clock, the camera actor's view limits, its hold child with the done marker and the
// scripted blend, and the focus hold the bow keeps as its child.
#include "3C/Gloam3CDefaultState.h"
#include "GloamCameraBehavior.h"
#include "GloamCameraCinematic.h"
#include "GloamCameraSelector.h"
#include "HeroScenarioFixture.h"
#include "MoveRouteTestSupport.h"
#include "Moves/Gloam3CBlendedMove.h"
#include "GloamHeroStates.h"
#include "Moves/Gloam3CPassive.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TestPortServices.h"
#include "UnCamera.h"

namespace {

// Where the hero goes from the passive state without the default state's own root-motion mode.
class FTestGhostState : public FGloam3CState {
  // Gives the type the id by which a route names it and a test asks for it. The state adds no
  // behaviour to its base.
  DECLARE_3C_STATE(FTestGhostState)

public:
  using FGloam3CState::FGloam3CState;
};

// Put on the focus route, so that a test sees whether the focus was started without running the
// real one.
class FTestFocusState : public FGloam3CState {
  DECLARE_3C_STATE(FTestFocusState)

public:
  using FGloam3CState::FGloam3CState;
};

class PassiveStateTest : public FHeroScenarioFixture {
 protected:
  // One step brings the machine into the default state, from which every test here starts.
  void SetUp() override {
    FHeroScenarioFixture::SetUp();
    Step();
    ASSERT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  }
  // The request is only taken up by the step after it. The answer is whether the hero really is in
  // the cinematic state, not whether the request was accepted.
  UBOOL GoPassive() {
    Manager->RequestAction(FName(TEXT("Passive")));
    Step();
    return IsHeroInCinematicState(Hero);
  }
  FGloam3CController& Controller() { return *Manager->Controller; }

  // Counts the begins and ends of the catch-up clock. Being a member, it exists before SetUp runs.
  FTestPortServices Port;
};

TEST_F(PassiveStateTest, PassiveHoldsTheHeroWithTheCatchUpClockOnAndDefaultGivesItAllBack) {
  UGloamTargetingComponent* Targeting = Hero->GetTargetingComponent();
  ASSERT_TRUE(Targeting);
  // Sets the bit before entry, so that its clearing while passive and its return afterwards both
  // show.
  Targeting->mTargetingFlags |= 1u << 1;
  // The tests compare against these counts because set-up may already have moved them.
  const INT BeginsBefore = Port.CatchUpBegins;
  const INT EndsBefore = Port.CatchUpEnds;

  ASSERT_TRUE(GoPassive());
  EXPECT_EQ(Port.CatchUpBegins, BeginsBefore + 1);
  EXPECT_FALSE(Targeting->mTargetingFlags & (1u << 1)) << "no targeting while passive";
  EXPECT_FLOAT_EQ(Controller().Tunables[4], 0.5f);
  EXPECT_TRUE(In(FGloam3CPassiveHoldState::StaticStateTypeId()));
  // A velocity written between two steps must be gone after the next one: the hold clears it as it
  // ticks, not just on entry.
  Controller().DesiredVelocity = FVector(100.f, 0.f, 0.f);
  Step();
  EXPECT_EQ(Controller().DesiredVelocity, FVector(0.f, 0.f, 0.f)) << "held still";

  // The return value tells whether a state took the action: passive refuses the dash but accepts
  // the request for the default state.
  EXPECT_FALSE(Manager->RequestAction(FName(TEXT("Dash")))) << "a movement input is left to others";
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Default"))));
  Step();
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(IsHeroInCinematicState(Hero));
  EXPECT_EQ(Port.CatchUpEnds, EndsBefore + 1);
  EXPECT_TRUE(Targeting->mTargetingFlags & (1u << 1));
  EXPECT_FLOAT_EQ(Controller().Tunables[4], Settings->m3CTunable4);
}

TEST_F(PassiveStateTest, LeavingRestoresTheRootMotionBytesSavedOnEntryEvenAfterAnInsertChangedThem) {
  // The default state sets a root-motion mode of its own, which would hide what passive put back.
  // The route leads to a state that leaves the mesh alone, and it is undone when the test ends.
  FScopedRoute Ghost(ROUTE_Ghost, FGloam3CRoute{Gloam3CFactory<FTestGhostState>(), FTestGhostState::StaticStateTypeId()});
  Mesh->RootMotionRotationMode = RMRM_RotateActor;
  ASSERT_TRUE(GoPassive());
  const INT EntryMode = Mesh->RootMotionMode;
  // What a cinematic insert sets while it runs.
  Mesh->RootMotionMode = RMM_Accel;
  // Both modes are now overwritten, so the values checked at the end can only come from what
  // passive saved.
  Mesh->RootMotionRotationMode = RMRM_Ignore;
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("GhostMode_Toggle"))));
  Step();
  ASSERT_TRUE(In(FTestGhostState::StaticStateTypeId()));
  EXPECT_EQ((INT)Mesh->RootMotionMode, EntryMode);
  EXPECT_EQ((INT)Mesh->RootMotionRotationMode, (INT)RMRM_RotateActor);
}

TEST_F(PassiveStateTest, PassiveAgainInTheSameTickDropsAPendingDefault) {
  ASSERT_TRUE(GoPassive());
  // Both requests arrive before a step, so the default is still pending when passive is asked for
  // again. Two steps follow, so that a default merely put off would show as well.
  Manager->RequestAction(FName(TEXT("Default")));
  Manager->RequestAction(FName(TEXT("Passive")));
  Step(2);
  EXPECT_TRUE(IsHeroInCinematicState(Hero));
  EXPECT_FALSE(In(FGloam3CDefaultState::StaticStateTypeId()));
}

TEST_F(PassiveStateTest, ACameraActorAsViewTargetGivesTheViewLimitsClampedToRotatorRange) {
  AGloamCamera* Camera = SpawnPlayerCamera();
  ASSERT_TRUE(Camera);
  ACameraActor* Shot = Level.Spawn<ACameraActor>(FVector(200, 0, 150));
  ASSERT_TRUE(Shot);
  // A full turn is 65536 rotator units, so 45 degrees become 8192. The others leave the 16-bit
  // range and are clamped: -200 degrees would be about -36409 and becomes -32768. The two of 720
  // degrees tell clamping from wrapping, since wrapped they would both be 0.
  const FLOAT Angles[4] = {-200.f, 45.f, -720.f, 720.f};
  for (INT i = 0; i < 4; ++i) Shot->mViewLimitAngles[i] = Angles[i];
  Camera->ViewTarget.Target = Shot;
  ASSERT_TRUE(GoPassive());
  Step();
  EXPECT_EQ(Controller().ViewLimits[0], -32768);
  EXPECT_EQ(Controller().ViewLimits[1], 8192);
  EXPECT_EQ(Controller().ViewLimits[2], -32768);
  EXPECT_EQ(Controller().ViewLimits[3], 32767);
  EXPECT_EQ(Controller().ViewFlags, 1u);
}

TEST_F(PassiveStateTest, TheHoldMarksItselfDoneOnceAndRunsAScriptedBlendOverTheMarker) {
  ASSERT_TRUE(GoPassive());
  // The number of states with the marker in place. A hold that pushed a marker on every tick would
  // raise it during the three steps.
  const INT Depth = Manager->StateMachine->GetNumStates();
  EXPECT_TRUE(In(FGameTerminalState::StaticStateTypeId()));
  Step(3);
  EXPECT_EQ(Manager->StateMachine->GetNumStates(), Depth) << "one done marker, then it stays";

  FGloamBlendedMoveRequest* Blend = GetBlendedMoveRequest(&Controller());
  ASSERT_TRUE(Blend);
  // The target is at foot level: CollisionHeight is half the cylinder's height, so taking it from
  // the actor's centre gives the floor under the hero, here moved 60 units along X.
  Blend->TargetLocation = Hero->Location - FVector(0.f, 0.f, Hero->CylinderComponent->CollisionHeight) + FVector(60.f, 0.f, 0.f);
  Blend->TargetRotation = Hero->Rotation;
  Blend->Duration = 0.1f;
  // Raises the request once its fields are filled in; the hold picks it up in the next step and
  // swaps its marker for the blended move.
  Blend->StateBits |= FGloamBlendedMoveRequest::BLEND_Requested;
  Step();
  EXPECT_TRUE(In(FGloam3CBlendedMoveState::StaticStateTypeId()));
  EXPECT_FALSE(In(FGameTerminalState::StaticStateTypeId()));
  Step(6);
  EXPECT_TRUE(In(FGameTerminalState::StaticStateTypeId())) << "the finished blend gives way to the marker";
  EXPECT_FALSE(In(FGloam3CBlendedMoveState::StaticStateTypeId()));
  EXPECT_TRUE(IsHeroInCinematicState(Hero));
}

TEST_F(PassiveStateTest, TheCutSceneCamerasSettingsTuneTheMovesWhilePassive) {
  AGloamCamera* Camera = SpawnPlayerCamera();
  ASSERT_TRUE(Camera);
  Player->GameCamera = Camera;
  UGloamCameraCinematicCamActor* Cinematic = ConstructObject<UGloamCameraCinematicCamActor>(Camera);
  UGloamCameraFirstPersonConfig* Config = ConstructObject<UGloamCameraFirstPersonConfig>(Camera);
  // Four different values, so that a mix-up shows: the high yaw speed lands in tunable 0 and the
  // low one in tunable 1. The last tunable keeps the 0.5 of every passive state.
  Config->StandingLowYawSpeed = 10.f;
  Config->StandingHighYawSpeed = 20.f;
  Config->ConeAngle = 30.f;
  Config->RollBlendTime = 40.f;
  Cinematic->mSecondConfig = Config;
  // The camera finds its behaviour in two steps, from the state to a slot and from the slot to the
  // behaviour, so both entries must agree on 8. They are set before going passive, since the
  // tunables are read right after it.
  Camera->Behaviors[8] = Cinematic;
  Camera->StateToSlot[CAMSTATE_CutScene] = 8;
  ASSERT_TRUE(GoPassive());
  const FLOAT Expected[5] = {20.f, 10.f, 30.f, 40.f, 0.5f};
  for (INT i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Controller().Tunables[i], Expected[i]) << i;
}

TEST_F(PassiveStateTest, TheFocusHoldStartsTheFocusOnAPressAndHandsAPendingBlendToTheBlendedMove) {
  // The bow keeps the focus hold as its child; here the hold stands in the bow's place.
  FScopedRoute Bow(ROUTE_Marksman, FGloam3CRoute{Gloam3CFactory<FGloam3CFocusHoldState>(), FGloam3CFocusHoldState::StaticStateTypeId()});
  // Both routes are in place before the first request, and they are put back in reverse order when
  // the test ends.
  FScopedRoute Focus(ROUTE_FocusOnPOI, FGloam3CRoute{Gloam3CFactory<FTestFocusState>(), FTestFocusState::StaticStateTypeId()});
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Bow_Enter"))));
  Step();
  ASSERT_TRUE(In(FGloam3CFocusHoldState::StaticStateTypeId()));
  Controller().DesiredVelocity = FVector(50.f, 0.f, 0.f);
  Step();
  EXPECT_EQ(Controller().DesiredVelocity, FVector(0.f, 0.f, 0.f)) << "the marksman component drives the hero";
  // Two steps in the hold without a press have not started the focus; only the request below does.
  EXPECT_FALSE(In(FTestFocusState::StaticStateTypeId()));
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("FocusOnPOI"))));
  Step();
  EXPECT_TRUE(In(FTestFocusState::StaticStateTypeId()));

  const FVector Target = Hero->Location + FVector(80.f, 0.f, 0.f);
  // The pending blend is filled in on the controller, and the next step copies it into the blended
  // move's request. A yaw of 16384 is a quarter turn.
  Controller().PendingBlend.bActive = 1;
  Controller().PendingBlend.Location = Target;
  Controller().PendingBlend.Rotation = FRotator(0, 16384, 0);
  Controller().PendingBlend.Duration = 0.75f;
  Step();
  EXPECT_TRUE(In(FGloam3CBlendedMoveState::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloam3CFocusHoldState::StaticStateTypeId())) << "the blend replaces the hold";
  const FGloamBlendedMoveRequest* Blend = GetBlendedMoveRequest(&Controller());
  ASSERT_TRUE(Blend);
  EXPECT_EQ(Blend->TargetLocation, Target);
  EXPECT_EQ(Blend->TargetRotation, FRotator(0, 16384, 0));
  EXPECT_FLOAT_EQ(Blend->Duration, 0.75f);
  EXPECT_TRUE(Blend->StateBits & FGloamBlendedMoveRequest::BLEND_Active);
}

}  // namespace

namespace {

TEST_F(PassiveStateTest, AHeldHeroRunsAMarkedScriptedMoveOnceAndIsHeldAgainAfterIt) {
  ASSERT_TRUE(GoPassive());
  FGloam3CScriptedMove* Move = GetScriptedMove(&Controller());
  ASSERT_TRUE(Move);
  Move->ResetBlendedLocationRotation();
  Move->TargetLocation = Hero->GetFeetLocation() + FVector(20.f, 0.f, 0.f);
  Move->TargetRotation = Hero->Rotation;
  Move->Duration = 0.2f;
  // The user mark is what makes the held hero run the move. It is cleared by the time the move has
  // finished.
  Move->MoveFlags |= FGloam3CScriptedMove::bRotate | FGloam3CScriptedMove::bUserMark;
  Step();
  EXPECT_TRUE(IsHeroInScriptedMoveState(Hero));
  Step(10);
  EXPECT_FALSE(IsHeroInScriptedMoveState(Hero)) << "the finished move gives way to the marker";
  EXPECT_FALSE(Move->MoveFlags & FGloam3CScriptedMove::bUserMark);
  EXPECT_TRUE(In(FGameTerminalState::StaticStateTypeId()));
  // With the mark still set the hold could start the move again in these steps; the marker stays
  // instead.
  Step(3);
  EXPECT_FALSE(IsHeroInScriptedMoveState(Hero)) << "run once";
  EXPECT_TRUE(IsHeroInCinematicState(Hero));
}

}  // namespace
