// The hero's aim: look input within the limits by rotation mode, recentring, look-at cones,
// overrides and the checkpoint record.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamCameraAimComponent.h"
#include "HeroAimTestSupport.h"
#include "TestFrames.h"
#include "UnArchiveMemory.h"
#include "UnCoreGlobals.h"
#include "UnWorld.h"

namespace {

// Drives the aim component of a fixture hero directly: a test sets the look input and the limits,
// ticks the component by hand, then reads its offsets in rotator units, 65536 to a full turn.
class CameraAimTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Aim = Hero->mCameraAimComponent;
    ASSERT_TRUE(Aim) << "the hero makes its aim";
    ASSERT_EQ(Aim->PlayerController, Player) << "linked when the controller possessed the hero";
    // A fixed look rate keeps the input values independent of the default settings.
    Player->LookRate = 32768.f;
  }
  // Look input of that many rotator units per tick.
  void Look(FLOAT _PitchUnits, FLOAT _YawUnits) {
    // Dividing by rate and frame time cancels the scaling that the component applies, so each tick
    // adds the requested units whatever the rate is.
    Player->PlayerInput->aLookUp = _PitchUnits / (Player->LookRate * Frame32Hz);
    Player->PlayerInput->aTurn = _YawUnits / (Player->LookRate * Frame32Hz);
  }
  void Ticks(INT _Count) {
    for (INT Index = 0; Index < _Count; ++Index) Aim->Tick(Frame32Hz);
  }
  // Returns the live controller, so a limit changed through it applies from the next tick.
  FGloam3CController& Limits() { return *Hero->m3CComponentManager->Controller; }

  UGloamCameraAimComponent* Aim = nullptr;
};

TEST_F(CameraAimTest, ThePawnHoldsTheYawInModeOneAndPitchFollowsInputUpToItsLimit) {
  ASSERT_EQ(Aim->RotationMode, AIMROTATION_PawnYaw);
  Limits().AimPitchMax = 4000;
  Look(1000.f, 1000.f);
  Ticks(3);
  EXPECT_EQ(Aim->TargetAimOffset.Yaw, 0);
  EXPECT_EQ(Aim->TargetAimOffset.Pitch, 3000);
  EXPECT_EQ(Aim->AimOffset.Pitch, 3000) << "with nothing pending the aim follows in the same frame";
  // Unlimited, six ticks of 1000 would reach 6000; the limit holds the pitch at 4000.
  Ticks(3);
  EXPECT_EQ(Aim->TargetAimOffset.Pitch, 4000);
  // The factor is 360/65536 degrees per unit, so 4000 units are about 21.97 degrees.
  EXPECT_FLOAT_EQ(Aim->AnimAimOffsetDegrees[1], 4000 * 0.0054931640625f);
}

TEST_F(CameraAimTest, FreeLookYawWrapsWithoutALimitAndStopsAtOneWhenLimited) {
  Aim->SetRotationMode(AIMROTATION_Free, 0.f);
  Look(0.f, 12000.f);
  Ticks(3);
  // Three ticks of 12000 make 36000, more than half a turn, which normalizes to 36000 - 65536 =
  // -29536.
  EXPECT_EQ(Aim->TargetAimOffset.Yaw, FRotator::NormalizeAxis(36000));
  // Back to zero, so the limited run doesn't start from the wrapped yaw.
  Aim->SetAimOffset(FRotator());
  Limits().bAimYawLimited = TRUE;
  Limits().AimYawMax = 8000;
  Ticks(3);
  EXPECT_EQ(Aim->TargetAimOffset.Yaw, 8000);
}

TEST_F(CameraAimTest, LookInputUnderFiveUnitsIsNoneForTheRecentring) {
  Aim->SetRotationMode(AIMROTATION_Free, 0.f);
  Aim->SetAimOffset(FRotator(0, 3000, 0));
  Aim->SetAutoCenter(TRUE, 0.2f, 0.25f);
  Look(0.f, 5.f);
  Ticks(10);
  EXPECT_FALSE(Aim->AimFlags & AIMFLAG_Recentering) << "5 units is input: no idle time";
  Look(0.f, 4.f);
  INT Ticked = 0;
  // The cap of 20 ends the loop even if recentring never starts.
  while (!(Aim->AimFlags & AIMFLAG_Recentering) && Ticked < 20) {
    Aim->Tick(Frame32Hz);
    ++Ticked;
  }
  // At 1/32 s a tick, six ticks are 0.1875 s and fall short of 0.2 s; the seventh makes 0.21875 s.
  EXPECT_EQ(Ticked, 7) << "4 units is none: 0.2 s of it start the recentring";
  // The target goes to zero at once, while the aim itself moves there over the following ticks.
  EXPECT_EQ(Aim->TargetAimOffset, FRotator());
  Look(0.f, 0.f);
  Ticks(2);
  const INT Partway = Aim->AimOffset.Yaw;
  EXPECT_GT(Partway, 0);
  EXPECT_LT(Partway, 3000);

  Look(0.f, 50.f);
  Aim->Tick(Frame32Hz);
  EXPECT_FALSE(Aim->AimFlags & AIMFLAG_Recentering) << "real input stops it where it is";
  // The aim goes on from where the recentring left it, plus one tick of input; the tolerance
  // covers rounding.
  EXPECT_NEAR(Aim->AimOffset.Yaw, Partway + 50, 2);
}

TEST_F(CameraAimTest, ALookAtConePullsAFarTargetOntoItsRimAndLeavesANearOneAlone) {
  struct FCase {
    FLOAT OffDegrees;
    FLOAT ExpectedDegrees;
  };
  // The cone is 10 degrees to each side. A target 5 degrees off is already inside, so the aim
  // stays at 0; one 20 degrees off turns the aim by 10, just enough to bring it onto the rim.
  for (const FCase& Case : {FCase{5.f, 0.f}, FCase{20.f, 10.f}, FCase{-20.f, -10.f}}) {
    Aim->ResetAim();
    Aim->SetLookTarget(
        Hero->GetPawnViewLocation() + FRotator(0, appTrunc(Case.OffDegrees * 182.04445f), 0).Vector() * 500.f, 10.f);
    Aim->PushRotationOverride(AIMOVERRIDE_LookAt, 0.f);
    Look(0.f, 0.f);
    Aim->Tick(Frame32Hz);
    EXPECT_NEAR(Aim->TargetAimOffset.Yaw, Case.ExpectedDegrees * 182.04445f, 3) << Case.OffDegrees;
    EXPECT_NEAR(Aim->TargetAimOffset.Pitch, 0, 2) << Case.OffDegrees;
  }
  Aim->ResetAim();
  // A yaw other than zero shows that a refused target leaves the aim alone rather than centring
  // it.
  Aim->SetAimOffset(FRotator(0, 500, 0));
  Aim->SetLookTarget(Hero->GetPawnViewLocation() + FVector(0.f, 0.f, 300.f), 0.f);
  Aim->PushRotationOverride(AIMOVERRIDE_LookAt, 0.f);
  Aim->Tick(Frame32Hz);
  EXPECT_EQ(Aim->TargetAimOffset.Yaw, 500) << "straight above the eye is past the vertical limit";
}

TEST_F(CameraAimTest, PoppingAnOverrideWithRestoreBringsBackTheDesiredViewOfThePush) {
  Aim->SetAimOffset(FRotator(1000, 0, 0));
  // Copied before the push, because the override changes the desired view while it runs.
  const FRotator AtPush = Aim->DesiredViewRotation;
  Aim->PushRotationOverride(AIMOVERRIDE_Centre, 0.f);
  Ticks(2);
  EXPECT_EQ(Aim->AimOffset, FRotator());
  // Without this change, the restore check below would pass even if the pop restored nothing.
  EXPECT_NE(Aim->DesiredViewRotation, AtPush);
  Aim->PopRotationOverride(0.f, TRUE);
  EXPECT_EQ(Aim->DesiredViewRotation, AtPush);
  EXPECT_FALSE(Aim->AimFlags & AIMFLAG_RotationOverride);
}

TEST_F(CameraAimTest, TimedFreeLookEndsInModeOneAndTheNextRetargetSnaps) {
  Aim->SetRotationMode(AIMROTATION_TimedFree, 0.f);
  Aim->FreeLookTime = 1.5f;
  Look(0.f, 100.f);
  // Eight ticks are 0.25 s, well inside the 1.5 s of free look.
  Ticks(8);
  EXPECT_EQ(Aim->RotationMode, AIMROTATION_TimedFree);
  EXPECT_NE(Aim->AimOffset.Yaw, 0);
  Look(0.f, 0.f);
  // 48 ticks are 1.5 s without input, enough to use up the free look time.
  Ticks(48);
  EXPECT_EQ(Aim->RotationMode, AIMROTATION_PawnYaw);
  EXPECT_EQ(Aim->AimOffset.Yaw, 0) << "snapped back, no blend";
  EXPECT_FALSE(Aim->IsBlending());
}

TEST_F(CameraAimTest, AFrameWithoutTimeGivesNoRate) {
  Aim->SetRotationMode(AIMROTATION_Free, 0.f);
  Look(0.f, 500.f);
  Aim->Tick(Frame32Hz);
  EXPECT_NE(Aim->AimOffsetRate.Yaw, 0);
  // A zero frame time can't be divided by, so the rate must come out as zero and not keep the last
  // frame's value.
  Aim->Tick(0.f);
  EXPECT_EQ(Aim->AimOffsetRate, FRotator());
}

TEST_F(CameraAimTest, TheCheckpointHoldsTheOffsetAsThreeIntegersAndADamagedOneIsRefused) {
  Aim->SetAimOffset(FRotator(-1200, 3400, 7));
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Aim->SaveAim(Writer);
  // Three integers of four bytes each, with no header or version around them.
  ASSERT_EQ(Bytes.Num(), 12);
  Aim->ResetAim();
  FMemoryReader Reader(Bytes);
  ASSERT_TRUE(Aim->LoadAim(Reader));
  EXPECT_EQ(Aim->AimOffset, FRotator(-1200, 3400, 7));
  // Loading also rebuilds the desired view from the hero's rotation plus the offset; the record
  // itself holds only the offset.
  EXPECT_EQ(Aim->DesiredViewRotation, Hero->Rotation + FRotator(-1200, 3400, 7));

  // Cuts off the third integer. The load must fail and leave the current aim as it was.
  Bytes.Remove(8, 4);
  FMemoryReader Short(Bytes);
  EXPECT_FALSE(Aim->LoadAim(Short));
  EXPECT_EQ(Aim->AimOffset, FRotator(-1200, 3400, 7));
}

TEST_F(CameraAimTest, AReattachKeepsTheAimAndADetachThatLastsAFrameResetsIt) {
  Aim->SetAimOffset(FRotator(700, 0, 0));
  // A reattach within one frame must not count as a real detach, so the aim survives it.
  Aim->ForceUpdate(FALSE);
  EXPECT_EQ(Aim->AimOffset, FRotator(700, 0, 0));
  UWorld* World = Aim->GetWorld();
  ASSERT_TRUE(World);
  Aim->ConditionalDetach();
  // Advancing the frame counter between detach and attach is what makes this detach last a frame.
  ++GFrameCounter;
  Aim->ConditionalAttach(World, Hero, FMatrix::Identity);
  EXPECT_EQ(Aim->AimOffset, FRotator());
  EXPECT_EQ(Aim->RotationMode, AIMROTATION_PawnYaw);
}

}  // namespace
