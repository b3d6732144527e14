// The hero's free locomotion: the stick in the aim's flattened frame at the current speed, the
// rotation of the frame, and the free-movement state test.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamDefault3CComponent.h"
#include "HeroAimTestSupport.h"
#include "Pawn/GloamPawnPhysics.h"

namespace {

// Checks how stick, aim and speed limits combine into the hero's free movement. Most checks set
// the inputs and ask the default component directly for a move vector or a rotation. The last one
// goes through the component manager, whose ticks run the state machine, and compares the
// component's busy answer with the state the hero is in. SetUp fixes the base speed at 400 with no
// caps, so expected vectors are stick values times 400 unless a case changes the limits.
constexpr INT QuarterTurn = 16384;

class Default3CComponentTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Free = Hero->mDefault3CComponent;
    ASSERT_TRUE(Free) << "the hero makes its default 3C component";
    ASSERT_EQ(Free->PlayerController, Player);
    ASSERT_TRUE(Hero->m3CComponentManager && Hero->m3CComponentManager->Controller);
    Controller = Hero->m3CComponentManager->Controller;
    Controller->MaxSpeed = 400.f;
    // A negative cap means no limit, while zero is a real cap that stops the hero.
    Controller->SpeedCaps[0] = Controller->SpeedCaps[1] = -1.f;
  }
  // The switch is global and outlives the fixture, so leaving it on would scale the speed in later
  // tests.
  void TearDown() override { bPawnSpeedModifierMovement = FALSE; }
  FVector Move(FLOAT _Right, FLOAT _Forward) {
    Player->mMoveInput = FVector2D(_Right, _Forward);
    // Starting from ones shows that GetMoveVector writes all three components, even when the stick
    // is too weak to move the hero.
    FVector Out(1.f, 1.f, 1.f);
    Free->GetMoveVector(Out);
    return Out;
  }
  UGloamDefault3CComponent* Free = nullptr;
  FGloam3CController* Controller = nullptr;
};

TEST_F(Default3CComponentTest, TheStickMovesInTheAimsFlatFrameFromTheThreshold) {
  Hero->mCameraAimComponent->DesiredViewRotation = FRotator(0, QuarterTurn, 0);
  Hero->SetRotation(FRotator(0, 0, 0));
  // The threshold applies to the squared length: 0.005 on both axes gives 0.00005 and no movement,
  // while 0.01 on one gives 0.0001 and passes. The stick is not normalised, so 0.01 yields 0.01 *
  // 400 = 4.
  const struct {
    FLOAT Right, Forward;
    INT ControllerPitch;
    FVector Expected;
  } Cases[] = {
      {0.005f, 0.005f, 0, FVector()},                   // 0.00005 is below the threshold
      {0.f, 0.01f, 0, FVector(0.f, 4.f, 0.f)},          // forward is the aim's yaw, not the pawn's
      {1.f, 0.f, 0, FVector(-400.f, 0.f, 0.f)},         // right of a quarter turn
      {0.f, 1.f, QuarterTurn - 100, FVector(0.f, 400.f, 0.f)},  // looking up does not shrink it
      {0.f, -1.f, -QuarterTurn + 100, FVector(0.f, -400.f, 0.f)},
  };
  for (const auto& Case : Cases) {
    // The yaw of 1234 differs from the aim's and must have no effect. At a pitch 100 units short
    // of vertical, merely dropping Z would leave about 3.8 of the 400, so the flattened direction
    // has to regain full length.
    Player->Rotation = FRotator(Case.ControllerPitch, 1234, 0);
    const FVector Got = Move(Case.Right, Case.Forward);
    EXPECT_NEAR(Got.X, Case.Expected.X, 0.01f) << Case.Right << "," << Case.Forward << " pitch " << Case.ControllerPitch;
    EXPECT_NEAR(Got.Y, Case.Expected.Y, 0.01f) << Case.Right << "," << Case.Forward << " pitch " << Case.ControllerPitch;
    EXPECT_EQ(Got.Z, 0.f);
  }
}

TEST_F(Default3CComponentTest, TheSpeedIsTheSmallestOfTheBaseAndTheCapsAndTheModifierOnlyWithTheSwitch) {
  Hero->mCameraAimComponent->DesiredViewRotation = FRotator();
  Player->Rotation = FRotator();
  Hero->mHeroFlags |= HEROFLAG_SpeedScaleActive;
  Hero->mSpeedScale = 0.5f;
  // The hero's scale of 0.5 is active in every row, yet only the last, with the switch on, gives
  // 400 * 0.5 = 200. A cap of 500 does not raise the base.
  const struct {
    FLOAT CapA, CapB;
    UBOOL bSwitch;
    FLOAT Expected;
  } Cases[] = {
      {-1.f, -1.f, FALSE, 400.f}, {250.f, -1.f, FALSE, 250.f}, {-1.f, 300.f, FALSE, 300.f},
      {0.f, 300.f, FALSE, 0.f},   {500.f, -1.f, FALSE, 400.f}, {-1.f, -1.f, TRUE, 200.f},
  };
  for (const auto& Case : Cases) {
    Controller->SpeedCaps[0] = Case.CapA;
    Controller->SpeedCaps[1] = Case.CapB;
    bPawnSpeedModifierMovement = Case.bSwitch;
    EXPECT_NEAR(Move(0.f, 1.f).X, Case.Expected, 0.01f) << Case.CapA << " " << Case.CapB << " " << Case.bSwitch;
  }
}

TEST_F(Default3CComponentTest, TheDesiredRotationAddsOnlyTheYawInput) {
  Hero->SetRotation(FRotator(1000, 2000, 300));
  Player->PlayerInput->aTurn = 50.f;
  FRotator Out;
  Free->GetDesiredRotation(Out);
  EXPECT_EQ(Out, FRotator(1000, 2050, 300));
}

TEST_F(Default3CComponentTest, BusyAndTheHerosStateTestFollowTheFreeMovementStateAndTheWalkUsesTheAim) {
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  Manager->Tick3C(1.f / 30.f);
  EXPECT_TRUE(Free->IsBusy());
  EXPECT_TRUE(Hero->IsInMoveStateA());

  Hero->SetRotation(FRotator());
  Hero->mCameraAimComponent->DesiredViewRotation = FRotator(0, QuarterTurn, 0);
  // Forward, as the player input leaves it: the controller's move input and the engine's axis.
  Player->mMoveInput = FVector2D(0.f, 1.f);
  Player->PlayerInput->aForward = 1.f;
  Manager->Tick3C(1.f / 30.f);
  Manager->Tick3C(1.f / 30.f);
  ASSERT_TRUE(Manager->StateMachine->IsInState(FGloam3CMovingState::StaticStateTypeId()));
  EXPECT_NEAR(Controller->DesiredVelocity.X, 0.f, 0.01f);
  // Without this, a maximum speed of zero would let the next check pass for a hero who stands
  // still.
  ASSERT_GT(Controller->GetEffectiveMaxSpeed(), 0.f);
  EXPECT_NEAR(Controller->DesiredVelocity.Y, Controller->GetEffectiveMaxSpeed(), 0.01f) << "the hero walks where the aim looks";

  // The stick stays pushed, so the dash has a way to go.
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Dash"))));
  // The request is followed by a tick before the state is read, as the machine changes state while
  // ticking.
  Manager->Tick3C(1.f / 30.f);
  ASSERT_TRUE(IsHeroInDashState(Hero));
  EXPECT_FALSE(Free->IsBusy());
  EXPECT_FALSE(Hero->IsInMoveStateA());
}

}  // namespace
