// The player controller's look and move input: the look axes into the frame's rotation steps and
// the view's turn (raw with the keyboard and mouse; inverted, curved, filtered and blended with a
// game pad), the slow aiming look's timer, the first-person turn detector, the move input into the
// 3C move's directions and the ground acceleration, and the move scaler.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamHeadHeightComponent.h"
#include "GloamActionFilter.h"
#include "GloamActionMapManager.h"
#include "GloamCamera.h"
#include "GloamCameraBehavior.h"
#include "GloamCameraFirstPerson.h"
#include "GloamHeroSettings.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "PlatformManager.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnSkeletalMeshComponent.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

#include <map>

// Stands in for the action map so that a test can set each axis by name. An axis that was not set
// reads 0, and no action is reported as requested, so button input cannot mix into the results.
class UTestLookAxes : public UGloamActionMapManager {
  DECLARE_CLASS(UTestLookAxes, UGloamActionMapManager, CLASS_Transient, PlayerControllerLookTest)

public:
  std::map<FName, FLOAT> Analog;
  UBOOL IsActionRequested(FName) override { return FALSE; }
  FLOAT GetAnalogAction(FName _Action) override {
    auto It = Analog.find(_Action);
    return It == Analog.end() ? 0.f : It->second;
  }
};
IMPLEMENT_CLASS(UTestLookAxes) {}

// Halves what it is given and remembers its ramp time.
class UTestHalvingFilter : public UGloamActionFilter {
  // Halves both axes whatever the frame time, which makes the filter's part in a result easy to
  // see. RampTime starts at -1, a value the pad path does not set, so it also tells whether the
  // filter was touched.
  DECLARE_CLASS(UTestHalvingFilter, UGloamActionFilter, CLASS_Transient, PlayerControllerLookTest)

public:
  FLOAT RampTime = -1.f;
  void ApplyFilter(FLOAT, const FVector2D& _Input, const FVector2D&, FVector2D& _Output, FVector2D*, FLOAT*) override {
    _Output = FVector2D(_Input.X * 0.5f, _Input.Y * 0.5f);
  }
  void SetRampTime(FLOAT _Seconds) override { RampTime = _Seconds; }
};
IMPLEMENT_CLASS(UTestHalvingFilter) {}

namespace {

constexpr FLOAT Frame30 = 1.f / 30.f;

// Builds a small level with a live hero and his player controller, then swaps the controller's
// action map for the test axes. The input device and two words of profile flags are global, so
// they are saved before anything is changed and put back after each test.
class PlayerControllerLookTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs for every test but the package can be registered just once per process. It has to
    // be there before the test classes are constructed.
    if (!UObject::IsNativePackageRegistered(TEXT("PlayerControllerLookTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("PlayerControllerLookTest"), [](FNativePackageContents& P) {
        P.Class<UTestLookAxes>();
        P.Class<UTestHalvingFilter>();
      });
    }
    SavedKeyboardMouse = GUsingKeyboardMouse;
    SavedPadFlags = UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsA;
    SavedInputFlags = UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsB;
    // Cleared so that pad settings left in the profile cannot invert an axis; a test that wants
    // inversion sets the bits itself.
    UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsA = 0;
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    // Several of the controller's queries answer only for a live hero; the tests of the dead case
    // set this to 0.
    Hero->Health = 100;
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    Axes = ConstructObject<UTestLookAxes>(PC);
    PC->mActionMapManager = Axes;
  }
  // Also runs when an ASSERT in SetUp has failed. That is fine, because the values are saved
  // before the first of those checks.
  void TearDown() override {
    GUsingKeyboardMouse = SavedKeyboardMouse;
    UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsA = SavedPadFlags;
    UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsB = SavedInputFlags;
  }
  void SetAxis(const TCHAR* _Name, FLOAT _Value) { Axes->Analog[FName(_Name)] = _Value; }
  // Returns the bow's settings and makes them if the component has none. Null means that the hero
  // has no marksman component, so callers must check the result.
  UGloamMarksmanSettings* GiveBow() {
    UGloamMarksmanComponent* Bow = Hero->mMarksmanComponent;
    if (!Bow) return nullptr;
    if (!Bow->mSettings) Bow->mSettings = ConstructObject<UGloamMarksmanSettings>(Level.GetPackage());
    return Bow->mSettings;
  }

  FTestLevelBuilder Level{TEXT("PlayerLookMap")};
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UTestLookAxes* Axes = nullptr;
  INT SavedKeyboardMouse = 1;
  DWORD SavedPadFlags = 0;
  DWORD SavedInputFlags = 0;
};

// One degree is 65536 / 360 = 182.04 units. The steps are cut toward zero and not rounded down:
// -273.07 becomes -273, where rounding down would give -274. With a start yaw of 1000, the first
// row must end at 1546 for both the controller and the hero.
TEST_F(PlayerControllerLookTest, OneFrameOfTheLookAxesGivesTruncatedStepsAndTurnsTheViewAndTheHero) {
  GUsingKeyboardMouse = 1;
  struct FCase {
    FLOAT Yaw, Pitch, DeltaTime;
    INT YawStep, PitchStep;
  } const Cases[] = {
      // 90 * 182.04445 / 30 = 546.13; -45 of it = -273.07: both toward zero.
      {90.f, -45.f, Frame30, 546, -273},
      {-90.f, 45.f, Frame30, -546, 273},
      // 1 degree a second for 1/60 s is 3.03 units.
      {1.f, 0.f, 1.f / 60.f, 3, 0},
      {0.f, 0.f, Frame30, 0, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Yaw << " " << Case.Pitch);
    // The steps add to the rotation, so both are set back for each row.
    PC->SetRotation(FRotator(0, 1000, 0));
    Hero->SetRotation(FRotator(0, 1000, 0));
    SetAxis(GLOAMAXIS_CameraYaw, Case.Yaw);
    SetAxis(GLOAMAXIS_CameraPitch, Case.Pitch);
    PC->UpdateRotation(Case.DeltaTime);
    EXPECT_EQ(PC->mYawStep, Case.YawStep);
    EXPECT_EQ(PC->mPitchStep, Case.PitchStep);
    EXPECT_EQ(PC->mRollStep, 0);
    EXPECT_EQ(PC->Rotation.Yaw, 1000 + Case.YawStep);
    // Normalized first, because a pitch of -273 may also be held as 65263, the same angle counted
    // from the other side.
    EXPECT_EQ(FRotator::NormalizeAxis(PC->Rotation.Pitch), Case.PitchStep);
    EXPECT_EQ(Hero->Rotation.Yaw, 1000 + Case.YawStep) << "the hero faces the view";
    EXPECT_EQ(Hero->mViewRotation, PC->Rotation);
  }
}

// For the pad, yaw 60 is inverted to -60, halved to -30 by the filter, doubled to -60 by the curve
// and blended by 0.4 to -24; pitch 30 ends at -12 in the same way. Input holds the value after
// inversion but before filter and curve, hence -60. The mouse passes 60 and 30 through unchanged,
// with the blend at 1 at once.
TEST_F(PlayerControllerLookTest, KeyboardAndMouseLookIsRawWhileAGamePadIsInvertedCurvedFilteredAndBlended) {
  UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsA = PROFILE_PadInvertY;
  UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsB = PROFILE_PadInvertX;
  UCurve* Curve = ConstructObject<UCurve>(Level.GetPackage());
  // A single key makes the curve constant, so the factor is 2 whatever the look input is.
  Curve->AddKey(0.f, 2.f);
  Hero->mHeroSettings->mLookCurve = Curve;
  UTestHalvingFilter* Filter = ConstructObject<UTestHalvingFilter>(Level.GetPackage());
  Hero->mLookInputFilter = Filter;
  AGloamCamera* Camera = Level.Spawn<AGloamCamera>(FVector(0, 0, 150));
  ASSERT_TRUE(Camera);
  PC->PlayerCamera = Camera;
  SetAxis(GLOAMAXIS_CameraYaw, 60.f);
  SetAxis(GLOAMAXIS_CameraPitch, 30.f);
  struct FCase {
    INT bKeyboardMouse;
    FLOAT Yaw, Pitch, Blend;
    FLOAT FilterRamp;
  } const Cases[] = {
      {1, 60.f, 30.f, 1.f, -1.f},
      // Inverted, halved, doubled; the blend rises from 0 by dt / (dt + 0.05) = 0.4.
      {0, -60.f * 0.4f, -30.f * 0.4f, 0.4f, 0.f},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.bKeyboardMouse);
    GUsingKeyboardMouse = Case.bKeyboardMouse;
    // The blend carries over from call to call, so it restarts at 0; the 0.4 is right for the
    // first frame only.
    PC->mLookBlend = 0.f;
    Filter->RampTime = -1.f;
    FVector2D Input, Rates;
    PC->GetLookInput(Input, Rates, Frame30);
    EXPECT_FLOAT_EQ(Input.X, Case.bKeyboardMouse ? 60.f : -60.f);
    EXPECT_NEAR(Rates.X, Case.Yaw, 1e-3f);
    EXPECT_NEAR(Rates.Y, Case.Pitch, 1e-3f);
    EXPECT_NEAR(PC->mLookBlend, Case.Blend, 1e-5f);
    // The pad path sets the ramp time to 0, while with the mouse the -1 from above must survive.
    EXPECT_EQ(Filter->RampTime, Case.FilterRamp) << "the filter runs only for the pad";
  }
}

// The threshold is compared with the length of both axes together. (0.3, 0.39) has a length of
// about 0.492 and falls short of 0.5, although the two values add up to more. Exactly 0.5 counts,
// and so does -0.6, since the sign plays no part. Three frames of 1/30 s then give 0.1 s.
TEST_F(PlayerControllerLookTest, TheSlowLookTimerRunsOnlyWhileTheLookIsAtLeastTheBowsThreshold) {
  UGloamMarksmanSettings* Bow = GiveBow();
  ASSERT_TRUE(Bow);
  Bow->mLookThreshold = 0.5f;
  GUsingKeyboardMouse = 0;
  struct FCase {
    FLOAT Yaw, Pitch;
    FLOAT HoldAfterThreeFrames;
  } const Cases[] = {{0.3f, 0.39f, 0.f}, {0.f, 0.5f, 3.f * Frame30}, {0.f, -0.6f, 3.f * Frame30}, {0.f, 0.f, 0.f}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Yaw << " " << Case.Pitch);
    PC->mLookHoldTime = 0.f;
    SetAxis(GLOAMAXIS_CameraYaw, Case.Yaw);
    SetAxis(GLOAMAXIS_CameraPitch, Case.Pitch);
    FVector2D Input, Rates;
    for (INT Frame = 0; Frame < 3; ++Frame) PC->GetLookInput(Input, Rates, Frame30);
    EXPECT_NEAR(PC->mLookHoldTime, Case.HoldAfterThreeFrames, 1e-6f);
  }
}

// The camera yaw keeps its 10 throughout, so the second result of -20 shows that the ghost axes
// replace the camera's and are not added to them.
TEST_F(PlayerControllerLookTest, TheGhostCameraBitReadsTheGhostAxes) {
  GUsingKeyboardMouse = 1;
  SetAxis(GLOAMAXIS_CameraYaw, 10.f);
  SetAxis(GLOAMAXIS_GhostYaw, -20.f);
  SetAxis(GLOAMAXIS_GhostPitch, 5.f);
  FVector2D Input, Rates;
  PC->GetLookInput(Input, Rates, Frame30);
  EXPECT_EQ(Input, FVector2D(10.f, 0.f));
  PC->mControllerFlags |= PCFLAG_GhostCamera;
  PC->GetLookInput(Input, Rates, Frame30);
  EXPECT_EQ(Input, FVector2D(-20.f, 5.f));
}

// The rows are one continuous run, since the hold time is not reset between them. Two frames at
// 0.6 give 0.08 s, below the 0.1 s needed; the third brings 0.12 s and sets the flag. Turning the
// other way at -0.9 keeps it, so the size of the yaw counts and not its sign. At 0.2 the flag and
// the timer are both cleared within one frame.
TEST_F(PlayerControllerLookTest, AFirstPersonTurnHeldForItsTimeIsSustainedAndEndsWhenTheYawDrops) {
  AGloamCamera* Camera = Level.Spawn<AGloamCamera>(FVector(0, 0, 150));
  ASSERT_TRUE(Camera);
  PC->PlayerCamera = Camera;
  UGloamCameraFirstPerson* FirstPerson = ConstructObject<UGloamCameraFirstPerson>(Camera);
  auto* Config = ConstructObject<UGloamCameraFirstPersonConfig>(Level.GetPackage());
  Config->TurnAngle = 60.f;
  Config->TurnTime = 0.1f;
  FirstPerson->mFirstPersonConfig = Config;
  Camera->Behaviors[GLOAMCAMERA_NumSlots] = FirstPerson;
  // Mouse look is raw, so the yaw set on the axis is the very value compared with 0.5, with no
  // curve or filter in between.
  GUsingKeyboardMouse = 1;
  FVector2D Input, Rates;
  // Past cos 60 = 0.5 the turn counts.
  struct FCase {
    FLOAT Yaw;
    INT Frames;
    UBOOL bSustained;
  } const Cases[] = {{0.45f, 10, FALSE}, {0.6f, 2, FALSE}, {0.6f, 1, TRUE}, {-0.9f, 5, TRUE}, {0.2f, 1, FALSE}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Yaw << " " << Case.Frames);
    SetAxis(GLOAMAXIS_CameraYaw, Case.Yaw);
    for (INT Frame = 0; Frame < Case.Frames; ++Frame) PC->GetLookInput(Input, Rates, 0.04f);
    EXPECT_EQ((PC->mControllerFlags & PCFLAG_SustainedTurn) != 0, Case.bSustained);
  }
  EXPECT_EQ(PC->mTurnHoldTime, 0.f);
}

// Covers two steps in turn: the axes become a world direction on the 3C move, and the move's
// direction becomes an acceleration. The second part writes the move's fields itself and so does
// not depend on the first.
TEST_F(PlayerControllerLookTest, TheMoveInputBecomesTheMovesDirectionsAndItsGroundAcceleration) {
  FGloam3CController* Controller3C = Hero->m3CComponentManager ? Hero->m3CComponentManager->Controller : nullptr;
  ASSERT_TRUE(Controller3C);
  FGloamDefaultMoveRequest* Move = Controller3C->GetDefaultMoveRequest();
  ASSERT_TRUE(Move);
  Hero->SetRotation(FRotator(0, 16384, 0));
  SetAxis(GLOAMAXIS_MoveStrafe, 0.6f);
  SetAxis(GLOAMAXIS_MoveForward, 0.8f);
  PC->ApplyMoveInput(Frame30);
  EXPECT_EQ(PC->mMoveInput, FVector2D(0.6f, 0.8f));
  // Facing +Y: forward is +Y, right is -X.
  EXPECT_NEAR(Move->DesiredDirection.X, -0.6f, 1e-4f);
  EXPECT_NEAR(Move->DesiredDirection.Y, 0.8f, 1e-4f);
  EXPECT_NEAR(Move->DesiredDirection.Z, 0.f, 1e-4f);
  SetAxis(GLOAMAXIS_MoveStrafe, 0.f);
  // Tiny but not zero: the result is an exact zero vector, so the input is dropped below some
  // small size and not just scaled down.
  SetAxis(GLOAMAXIS_MoveForward, 0.00005f);
  PC->ApplyMoveInput(Frame30);
  EXPECT_EQ(Move->DesiredDirection, FVector()) << "a stick next to its rest moves nothing";

  Move->DesiredDirection = FVector(1.f, 0.f, 0.f);
  // A magnitude of 0.5 and a speed scale of 2 cancel out, so the speed aimed for is the full
  // MaxSpeed. From 10, reaching it in 0.5 s takes (MaxSpeed - 10) / 0.5, which is the factor 2 in
  // the table. A frame time of 0 gives zero instead of a division by it.
  Move->MoveMagnitude = 0.5f;
  PC->mMoveSpeedScale = 2.f;
  Hero->Velocity = FVector(10.f, 0.f, 0.f);
  const FLOAT MaxSpeed = Hero->GetMaxSpeed();
  struct FCase {
    FLOAT DeltaTime;
    FVector Expected;
  } const Cases[] = {{0.f, FVector()}, {0.5f, FVector((MaxSpeed - 10.f) * 2.f, 0.f, 0.f)}};
  for (const FCase& Case : Cases) {
    const FVector Result = PC->UpdateGroundAcceleration(Case.DeltaTime);
    EXPECT_NEAR(Result.X, Case.Expected.X, 1e-2f) << Case.DeltaTime;
    EXPECT_EQ(Result.Y, 0.f);
    EXPECT_EQ(Hero->Acceleration, FVector(1.f, 0.f, 0.f)) << "the pawn is given the move's acceleration";
  }
}

// The curve's value is held between 0 and 1 before it multiplies 0.8: 0.5 gives 0.4, 2 counts as 1
// and gives 0.8, -1 counts as 0. No curve at all gives 0 and not the unscaled input, so passing
// null stops the movement.
TEST_F(PlayerControllerLookTest, TheMoveScalerScalesTheStoredInputWithinZeroAndOne) {
  struct FCase {
    FLOAT Value;
    UBOOL bScaler;
    FLOAT Expected;
  } const Cases[] = {{0.5f, TRUE, 0.4f}, {2.f, TRUE, 0.8f}, {-1.f, TRUE, 0.f}, {1.f, FALSE, 0.f}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Value);
    PC->mMoveInput = FVector2D(0.8f, -0.8f);
    // The previous input is scaled too, so that the two stay comparable after the call.
    PC->mMoveInputPrev = FVector2D(0.8f, 0.f);
    UCurve* Scaler = nullptr;
    if (Case.bScaler) {
      Scaler = ConstructObject<UCurve>(Level.GetPackage());
      Scaler->AddKey(0.f, Case.Value);
    }
    PC->ScaleMoveInput(Scaler);
    EXPECT_NEAR(PC->mMoveInput.X, Case.Expected, 1e-6f);
    EXPECT_NEAR(PC->mMoveInput.Y, -Case.Expected, 1e-6f);
    EXPECT_NEAR(PC->mMoveInputPrev.X, Case.Expected, 1e-6f);
  }
}

// Just the difference in Z counts; the 100 to the side has no effect. A dead hero gives 0, which
// is also the answer for a point level with the eyes, so 0 alone does not say which case it was.
TEST_F(PlayerControllerLookTest, TheHeightAboveTheEyesNeedsALiveHero) {
  const FVector Point(100.f, 0.f, 300.f);
  EXPECT_FLOAT_EQ(PC->GetHeightAboveEye(Point), 300.f - Hero->GetEyeLocation().Z);
  Hero->Health = 0;
  EXPECT_EQ(PC->GetHeightAboveEye(Point), 0.f);
}

// With yaw 16384 the hero faces +Y, so 50 along world Y becomes 50 along local X. Second is
// measured from his location and keeps the Z of 100; First is measured from the current head
// height above it, so its Z is 100 minus that height.
TEST_F(PlayerControllerLookTest, CameraSpacePointsTurnWithTheHerosYawFromHisHeadAndFromHisFeet) {
  Hero->SetRotation(FRotator(0, 16384, 0));
  const UGloamHeadHeightComponent* Head = Hero->mHeadHeightComponent;
  ASSERT_TRUE(Head);
  const FLOAT Height = Head->GetCurrentHeight();
  // 50 ahead of him (he faces +Y) and 100 above his location.
  const FVector Point = Hero->Location + FVector(0.f, 50.f, 100.f);
  FVector First, Second;
  ASSERT_TRUE(PC->GetCameraSpacePoints(Point, FALSE, First, Second));
  EXPECT_NEAR(Second.X, 50.f, 1e-3f);
  EXPECT_NEAR(Second.Y, 0.f, 1e-3f);
  EXPECT_NEAR(Second.Z, 100.f, 1e-3f);
  EXPECT_NEAR(First.X, 50.f, 1e-3f);
  EXPECT_NEAR(First.Z, 100.f - Height, 1e-3f);
  Hero->Health = 0;
  // On failure the outputs must stay as the caller left them. One vector serves for both, so a
  // write to either would show.
  FVector Untouched(7.f, 7.f, 7.f);
  EXPECT_FALSE(PC->GetCameraSpacePoints(Point, FALSE, Untouched, Untouched));
  EXPECT_EQ(Untouched, FVector(7.f, 7.f, 7.f));
}

}  // namespace
