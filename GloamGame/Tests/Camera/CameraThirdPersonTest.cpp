// The orbit cameras: the look input turns the orbit within its limits, snaps take the view's
// coordinates (none at the centre itself), the climbing camera follows corners without lag and
// turns by itself after the player stops looking, and the selector frames the grab onto a climb.
#include "3C/Gloam3CComponentManager.h"
#include "Camera/GloamCameraSelector.h"
#include "Camera/GloamCameraThirdPerson.h"
#include "Camera/GloamCameraTransitions.h"
#include "GloamCamera.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HitsTestSupport.h"
#include "Moves/Gloam3CVNClimbStates.h"
#include "Moves/Gloam3CVNEntryChecks.h"
#include "Moves/Gloam3CVNStates.h"
#include "PlatformManager.h"
#include "TestFrames.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnViewport.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

// Moves a spawned hero by hand, steps orbit cameras in frames of a thirtieth of a second and
// compares the angles, centres and views they return with worked numbers. The fixture builds the
// viewport, hero, controller and camera. A test then makes an orbit, writes its configuration and
// calls it directly, without running the camera's own update. The climbing tests also swap the
// hero's state machine for one that runs a single sub-state, and that must be undone before the
// machine is destroyed. Input settings are process-wide, so they are saved before a test and
// written back after it.
class AOrbitCameraTestHero : public AGloamPawn_Hero {
  DECLARE_CLASS(AOrbitCameraTestHero, AGloamPawn_Hero, 0, OrbitCameraTest)

public:
  // While this is empty the hero reports no movement state at all; a test fills it to steer the
  // camera selector without making the hero move.
  std::set<INT> Kinds;
  UBOOL IsInMovementStateOfKind(INT _Kind) const override { return Kinds.count(_Kind) != 0; }
};
IMPLEMENT_CLASS(AOrbitCameraTestHero) {}

namespace {

class CameraThirdPersonTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    // SetUp runs again for each test, but the registration outlives the fixture, so the package is
    // registered on the first run and found on later ones.
    if (!UObject::IsNativePackageRegistered(TEXT("OrbitCameraTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("OrbitCameraTest"), [](FNativePackageContents& P) { P.Class<AOrbitCameraTestHero>(); });
    }
    Viewport = std::make_unique<FViewport>(nullptr);
    // The engine gets a plain pointer while the fixture keeps ownership, which is why TearDown
    // clears this pointer before it releases the viewport.
    Engine->GameViewportFrame = Viewport.get();
    Hero = Cast<AOrbitCameraTestHero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                       AOrbitCameraTestHero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
    Player = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_NE(Player, nullptr);
    Player->SpawnPlayerCamera();
    Camera = GetGloamCamera(Player);
    ASSERT_NE(Camera, nullptr);
    // These values are shared by the whole process. They are read before the test changes them, so
    // that TearDown can give later tests the same input setup.
    SavedKeyboardMouse = GUsingKeyboardMouse;
    GUsingKeyboardMouse = 0;
    SavedPadFlags = UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsA;
    SavedInputFlags = UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsB;
    UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsA = 0;
  }
  void TearDown() override {
    // The order matters: the machine stops while the hero still points to it, the hero then gets
    // his own machine back, and the test's machine is destroyed last. Otherwise the hero would be
    // left holding a pointer to a dead machine. Tests that ran no climbing state have both
    // pointers null and skip these steps.
    if (Machine) Machine->Stop(FALSE);
    if (HerosMachine) Hero->m3CComponentManager->StateMachine = HerosMachine;
    Machine.reset();
    GUsingKeyboardMouse = SavedKeyboardMouse;
    UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsA = SavedPadFlags;
    UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsB = SavedInputFlags;
    Engine->GameViewportFrame = nullptr;
    Viewport.reset();
    FHitsTest::TearDown();
  }

  // The new orbit belongs to the camera object but is not put into any of its slots. A test that
  // needs the camera or its selector to find the orbit has to install it in Behaviors itself.
  template <class T> T* MakeOrbit() {
    T* Orbit = ConstructObject<T>(Camera);
    Orbit->Init(Player);
    return Orbit;
  }

  // Runs one climbing sub-state as the hero's machine, as the climb's own tests do.
  template <class TState> void EnterVNState(QWORD _Context) {
    FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
    // A failed assertion leaves this helper but not the test that called it, so the callers check
    // the same pointer themselves first.
    ASSERT_NE(VN, nullptr);
    Machine = std::make_unique<FGameStateMachine>();
    // Call this helper at most once in a test: a second call would save the first test machine as
    // if it were the hero's own.
    HerosMachine = Hero->m3CComponentManager->StateMachine;
    Hero->m3CComponentManager->StateMachine = Machine.get();
    // The machine is already installed in the hero here, so a state that looks up the hero's
    // machine while it is being entered finds this one.
    Machine->Start(FGameStateMachineDesc{Gloam3CFactory<TState>(), _Context, static_cast<DWORD>(TState::StaticStateTypeId())}, VN,
                   GLOAM_VNSubMachineArena);
  }

  std::unique_ptr<FViewport> Viewport;
  AOrbitCameraTestHero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  AGloamCamera* Camera = nullptr;
  std::unique_ptr<FGameStateMachine> Machine;
  FGameStateMachine* HerosMachine = nullptr;
  // GoogleTest runs TearDown even when an assertion in SetUp fails, so this initial value is what
  // gets written back if SetUp stopped before saving the real one.
  INT SavedKeyboardMouse = 1;
  DWORD SavedPadFlags = 0;
  DWORD SavedInputFlags = 0;
};

TEST_F(CameraThirdPersonTest, TheLookInputTurnsTheOrbitWithinItsLimits) {
  UGloamCameraThird* Orbit = MakeOrbit<UGloamCameraThird>();
  UGloamCameraThirdPersonConfig* Config = Orbit->mThirdPersonConfig;
  ASSERT_NE(Config, nullptr) << "a camera without a configuration makes one";
  Config->YawSpeed = 90.f;  // 3 degrees a frame at full input
  // 60 degrees a second is 2 degrees in a frame of a thirtieth of a second, so full pitch input
  // takes an elevation of 10 to 8 or 12, depending on the inversion.
  Config->PitchSpeed = 60.f;
  Config->MinElevation = -45.f;
  Config->MaxElevation = 60.f;
  Config->MinAzimuth = -90.f;
  Config->MaxAzimuth = 90.f;
  const struct {
    const char* What;
    FLOAT Azimuth, Elevation, X, Y;
    DWORD OrbitFlags, PadFlags;
    INT bKeyboardMouse;
    // Clamping the azimuth takes two things together: the configuration's limit flag and the
    // camera's own flag, which this sets. With just one of them, 179 plus 3 wraps to -178, as the
    // first two cases show from either side.
    UBOOL bLimits;
    // The mouse case moves a full 2 degrees for an input of 0.001, from 10 to 8, and ignores the
    // pad's vertical inversion although that bit is set. The elevation cases use inputs of 1000,
    // which would move the orbit 2000 degrees if the limits did not stop it.
    FLOAT ExpectedAzimuth, ExpectedElevation;
  } Cases[] = {
      {"limits off: 179 plus 3 wraps", 179.f, 0.f, 1.f, 0.f, 0, 0, 0, TRUE, -178.f, 0.f},
      {"limits flagged but not in force: wraps", 179.f, 0.f, 1.f, 0.f, UGloamCameraThirdPersonConfig::ORBIT_AzimuthLimited, 0, 0, FALSE,
       -178.f, 0.f},
      {"limits in force: clamped", 89.f, 0.f, 1.f, 0.f, UGloamCameraThirdPersonConfig::ORBIT_AzimuthLimited, 0, 0, TRUE, 90.f, 0.f},
      {"inverted yaw on an uninverted pad", 10.f, 0.f, 1.f, 0.f, UGloamCameraThirdPersonConfig::ORBIT_InvertYaw, 0, 0, TRUE, 7.f, 0.f},
      {"inverted yaw on an inverted pad", 10.f, 0.f, 1.f, 0.f, UGloamCameraThirdPersonConfig::ORBIT_InvertYaw, PROFILE_PadInvertX, 0,
       TRUE, 13.f, 0.f},
      {"pitch up on an uninverted pad lowers the orbit", 0.f, 10.f, 0.f, 1.f, 0, 0, 0, TRUE, 0.f, 8.f},
      {"pitch up on an inverted pad", 0.f, 10.f, 0.f, 1.f, 0, PROFILE_PadInvertY, 0, TRUE, 0.f, 12.f},
      {"the mouse's input counts by its direction only", 0.f, 10.f, 0.f, 0.001f, 0, PROFILE_PadInvertY, 1, TRUE, 0.f, 8.f},
      {"elevation never passes its top", 0.f, 55.f, 0.f, -1000.f, 0, 0, 0, TRUE, 0.f, 60.f},
      {"nor its bottom", 0.f, -40.f, 0.f, 1000.f, 0, 0, 0, TRUE, 0.f, -45.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Config->OrbitFlags = Case.OrbitFlags;
    // The vertical inversion is a gameplay flag, the horizontal one an input flag.
    UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsA = Case.PadFlags & PROFILE_PadInvertY;
    UPlatformManager::Get()->GetProfileSettingsData().GameplayFlagsB = Case.PadFlags & PROFILE_PadInvertX;
    GUsingKeyboardMouse = Case.bKeyboardMouse;
    Orbit->mLimitsFlags = Case.bLimits ? (DWORD)UGloamCameraThird::LIMITS_Azimuth : 0u;
    // Every case writes its own starting angles, so no case depends on what the one before it left
    // behind.
    BlendedSphericalSet(Orbit->mOrbit, 200.f, Case.Azimuth, Case.Elevation, 0.f, 0.f, 0.f);
    Player->CameraYawInput = Case.X;
    Player->CameraPitchInput = Case.Y;
    FLOAT Distance = 0.f, Azimuth = 0.f, Elevation = 0.f;
    Orbit->ApplyLookInput(Frame30Hz, Distance, Azimuth, Elevation);
    EXPECT_NEAR(Azimuth, Case.ExpectedAzimuth, 1e-3f);
    EXPECT_NEAR(Elevation, Case.ExpectedElevation, 1e-3f);
    // Look input changes the angles alone; the distance is expected from the configuration, not
    // from the 200 stored in the orbit above.
    EXPECT_FLOAT_EQ(Distance, Config->DefaultDistance);
  }
}

TEST_F(CameraThirdPersonTest, ASnapTakesTheViewsCoordinatesAndTheOrbitPutsTheViewBackThere) {
  UGloamCameraThird* Orbit = MakeOrbit<UGloamCameraThird>();
  Orbit->mThirdPersonConfig->OrbitPivotOffset = FVector(0, 0, 50);
  // A full turn is 65536 units, so this is a quarter turn. Azimuth is measured from behind the
  // hero, which makes -Y azimuth 0 and -X, his right, azimuth 90.
  Hero->Rotation = FRotator(0, 16384, 0);  // facing +Y
  const FVector Centre = Hero->Location + FVector(0, 0, 50);
  const struct {
    const char* What;
    FVector Offset;
    // For the raised case the offset (-100, 0, 100) gives a distance of the root of 20000, about
    // 141.42, and equal height and ground distance give an elevation of 45.
    FLOAT Distance, Azimuth, Elevation;
  } Cases[] = {
      {"behind the hero", FVector(0, -100, 0), 100.f, 0.f, 0.f},
      {"to his right, raised", FVector(-100, 0, 100), 141.42136f, 90.f, 45.f},
      {"in front", FVector(0, 80, 0), 80.f, 180.f, 0.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    FTPOV View;
    View.Location = Centre + Case.Offset;
    View.FOV = 70.f;
    Orbit->SnapToView(View);
    EXPECT_NEAR(Orbit->mOrbit.Distance.Value, Case.Distance, 1e-2f);
    // The difference is wrapped before it is compared, so an azimuth of -180 counts as equal to
    // the expected 180.
    EXPECT_NEAR(std::fabs(WrapAzimuthDegrees(Orbit->mOrbit.Azimuth.Value - Case.Azimuth)), 0.f, 0.1f);
    EXPECT_NEAR(Orbit->mOrbit.Elevation.Value, Case.Elevation, 0.1f);
    FVector Back;
    // This is the way back: the location rebuilt from the stored distance and angles has to land
    // on the view that was snapped to.
    Orbit->ComputeOrbitLocation(Back);
    EXPECT_NEAR((Back - View.Location).Size(), 0.f, 0.5f);
    EXPECT_FLOAT_EQ(Orbit->mFOV.Value, 70.f);
  }

  // At the centre itself there is no direction: distance 0, and no angle that is not a number.
  FTPOV AtCentre;
  AtCentre.Location = Centre;
  Orbit->SnapToView(AtCentre);
  EXPECT_EQ(Orbit->mOrbit.Distance.Value, 0.f);
  EXPECT_TRUE(std::isfinite(Orbit->mOrbit.Azimuth.Value));
  EXPECT_TRUE(std::isfinite(Orbit->mOrbit.Elevation.Value));
  FTPOV Next = AtCentre;
  // The snap leaves an orbit of zero length, and the next ordinary frame has to blend out of it
  // without producing a value that is not a number.
  Orbit->ComputeView(Frame30Hz, Next);
  EXPECT_TRUE(std::isfinite(Next.Location.X) && std::isfinite(Next.Location.Z));
}

TEST_F(CameraThirdPersonTest, TheOrbitFollowsTheHeroAndSettlesBehindHimLookingAtItsCentre) {
  UGloamCameraThird* Orbit = MakeOrbit<UGloamCameraThird>();
  UGloamCameraThirdPersonConfig* Config = Orbit->mThirdPersonConfig;
  Config->OrbitPivotOffset = FVector(0, 0, 60);
  Config->DefaultDistance = 200.f;
  Config->DefaultAzimuth = 0.f;
  Config->DefaultElevation = 0.f;
  FTPOV View;
  // Snapping first gives a settled start, so the distance measured after the hero jumps comes from
  // that jump.
  Orbit->SnapToHeroView(View);
  Hero->Location = FVector(500, 0, 100);
  Hero->Rotation = FRotator(0, 16384, 0);
  Orbit->ComputeView(Frame30Hz, View);
  EXPECT_GT((View.Location - (Hero->Location + FVector(0, -200, 60))).Size(), 10.f) << "it blends there";
  // 120 frames are four seconds, time enough for the blend to settle. The target is then (500,
  // -200, 160): 200 units behind a hero who faces +Y, and 60 above his location.
  for (INT Step = 0; Step < 120; ++Step) Orbit->ComputeView(Frame30Hz, View);
  EXPECT_NEAR((View.Location - (Hero->Location + FVector(0, -200, 60))).Size(), 0.f, 0.5f);
  EXPECT_NEAR(View.Rotation.GetNormalized().Yaw, 16384, 2);
  EXPECT_NEAR(View.Rotation.GetNormalized().Pitch, 0, 2);
  EXPECT_FLOAT_EQ(View.FOV, Config->FOV);
}

TEST_F(CameraThirdPersonTest, RoundACornerTheClimbingCameraFollowsWithoutLag) {
  UGloamCameraVNav* Climb = MakeOrbit<UGloamCameraVNav>();
  ASSERT_NE(Climb->mVNavConfig, nullptr);
  // Half a second of blending cannot finish in one frame, so arriving after a single ComputeView
  // shows that the blend was skipped.
  Climb->mVNavConfig->LocationBlendTime = 0.5f;
  Climb->mVNavConfig->RotationBlendTime = 0.5f;
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  ASSERT_NE(VN, nullptr);
  EnterVNState<FGloam3CState_VNClawJump>(reinterpret_cast<QWORD>(VN->GetClawHandler()));
  ASSERT_TRUE(VN->IsVNavInCornerState());
  // Kinds 0 and 5 lie just outside the corner range of 1 to 4. They must still lag, even though
  // the same climbing state is running.
  for (INT Kind : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(Kind);
    VN->TransitionKind = Kind;
    FTPOV View;
    Hero->Rotation = FRotator(0, 0, 0);
    Hero->Location = FVector(0, 0, 100);
    // Snapping again for each kind clears the blend left by the previous one before the hero jumps
    // and turns.
    Climb->SnapToHeroView(View);
    Hero->Rotation = FRotator(0, 16384, 0);
    Hero->Location = FVector(100, 0, 100);
    Climb->ComputeView(Frame30Hz, View);
    const UBOOL bCorner = Kind >= 1 && Kind <= 4;
    // This checks both directions: a corner kind must have arrived at exactly 16384, and any other
    // kind must not have arrived yet.
    EXPECT_EQ(Climb->mOrbitRotation.Value.Yaw == 16384, bCorner);
    FVector Centre;
    Climb->GetTargetCentre(Centre);
    EXPECT_EQ((Climb->mCentre.Value - Centre).Size() < 1e-3f, bCorner);
  }
}

TEST_F(CameraThirdPersonTest, OnceThePlayerStopsLookingTheClimbingCameraTurnsWithTheClimb) {
  UGloamCameraVNav* Climb = MakeOrbit<UGloamCameraVNav>();
  UGloamCameraVNavConfig* Config = Climb->mVNavConfig;
  Config->LocationBlendTime = 0.f;
  // Half a second is 15 frames, so the 10 idle frames below stay inside the delay and the 300
  // after them run well past it.
  Config->AutoTurnDelay = 0.5f;
  Config->DefaultElevation = 15.f;
  Config->ClimbUpElevation = -10.f;
  Config->SideAzimuth = 45.f;
  Config->MinAzimuth = -180.f;
  Config->MaxAzimuth = 180.f;
  FTPOV View;
  Climb->SnapToHeroView(View);
  // The step is written straight into the hero's location before each view is computed, with no
  // velocity set. View, the hero's position and the camera's idle time carry over from call to
  // call, so the order of the phases below is part of the test.
  const auto Climbing = [&](const FVector& _Step, INT _Frames, FLOAT _Look) {
    Player->CameraInputSize = _Look;
    for (INT Index = 0; Index < _Frames; ++Index) {
      Hero->Location += _Step;
      Climb->ComputeView(Frame30Hz, View);
    }
  };
  // Looking around: the player keeps the orbit.
  Climbing(FVector(0, 0, 5), 60, 1.f);
  EXPECT_NEAR(Climb->GetTargetElevation(), 15.f, 1e-3f);
  // Not looking, within the delay: still the player's.
  Climbing(FVector(0, 0, 5), 10, 0.f);
  EXPECT_NEAR(Climb->GetTargetElevation(), 15.f, 1e-3f);
  // Past it, climbing up: the orbit sinks towards the climbing-up elevation, never past it.
  Climbing(FVector(0, 0, 5), 300, 0.f);
  EXPECT_NEAR(Climb->GetTargetElevation(), -10.f, 1.f);
  // The check above allows a degree on either side; this one forbids overshooting, since the orbit
  // comes down from 15.
  EXPECT_GE(Climb->GetTargetElevation(), -10.f);
  // Sideways (to the hero's left while he faces +X): the orbit swings to that side.
  Climbing(FVector(0, 5, 0), 300, 0.f);
  // The sign is left open here; the opposite step below must then give the mirrored angle.
  EXPECT_NEAR(std::fabs(Climb->GetTargetAzimuth()), 45.f, 1.f);
  const FLOAT Azimuth = Climb->GetTargetAzimuth();
  Climbing(FVector(0, -5, 0), 300, 0.f);
  EXPECT_NEAR(Climb->GetTargetAzimuth(), -Azimuth, 1.f) << "the other way, the other side";
}

TEST_F(CameraThirdPersonTest, TheGrabOntoAClimbHasItsOwnFramingUntilTheClimbsCameraTakesOver) {
  UGloamCameraVNav* Climb = MakeOrbit<UGloamCameraVNav>();
  // The selector looks at the camera's slots, so the orbit has to be installed here for its
  // overridden configuration to be noticed.
  Camera->Behaviors[GLOAMCAMERA_VNavSlot] = Climb;
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  ASSERT_NE(VN, nullptr);
  Hero->Kinds = {HEROSTATE_VNav};
  EnterVNState<FGloam3CState_VNAttach>(reinterpret_cast<QWORD>(VN));
  ASSERT_TRUE(VN->IsVNavInMoveStateA());
  UGloamCameraVNavConfig* Other = ConstructObject<UGloamCameraVNavConfig>(Camera);
  const struct {
    const char* What;
    INT Entry;
    INT Context;
    // The entry framing is chosen while another camera is current. Once the climb's camera runs,
    // the same ground entry keeps CAMSTATE_VNav instead of going back to the entry framing.
    BYTE Current;
    UBOOL bOverridden;
    BYTE Expected;
  } Cases[] = {
      {"from the ground", VNE_Ground, VNC_Ledge, CAMSTATE_Default, FALSE, CAMSTATE_VNavEntry},
      {"from a roof towards a target", VNE_RoofToTarget, VNC_Ledge, CAMSTATE_Default, FALSE, CAMSTATE_VNavEntryToTarget},
      {"the climb's camera already runs", VNE_Ground, VNC_Ledge, CAMSTATE_VNav, FALSE, CAMSTATE_VNav},
      {"onto a rope", VNE_Ground, VNC_Rappel, CAMSTATE_Default, FALSE, CAMSTATE_VNav},
      {"level scripting retuned the climb", VNE_Ground, VNC_Ledge, CAMSTATE_Default, TRUE, CAMSTATE_VNav},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    VN->EntryKind = Case.Entry;
    VN->Context = Case.Context;
    // The override is set or lifted for every case, so it cannot leak from one row into the next.
    if (Case.bOverridden) {
      Climb->OverrideConfig(Other);
    } else {
      Climb->RestoreConfig();
    }
    EXPECT_EQ(Camera->mSelector->SelectCameraState(Case.Current), Case.Expected);
  }
  // The last case leaves the override in force, so this call has something to undo; the
  // configuration must then be the very object the camera started with.
  Climb->RestoreConfig();
  EXPECT_FALSE(Climb->IsConfigOverridden());
  EXPECT_EQ(Climb->mConfig, Climb->mDefaultVNavConfig);
}

TEST_F(CameraThirdPersonTest, TheSphericalTransitionTurnsAboutTheClimbingCamerasCentreWhileItIsCurrent) {
  UGloamCameraVNav* Climb = MakeOrbit<UGloamCameraVNav>();
  UGloamCameraThird* Orbit = MakeOrbit<UGloamCameraThird>();
  UGloamCameraTransitionSpherical* Spherical = ConstructObject<UGloamCameraTransitionSpherical>(Camera);
  // This transition is constructed directly instead of being taken from the camera's manager, so
  // its camera has to be set by hand.
  Spherical->mCamera = Camera;
  Hero->Location = FVector(0, 0, 100);
  Hero->Rotation = FRotator(0, 4000, 0);
  // The climb's centre and yaw are set far from the hero's, so a pivot or yaw taken from the wrong
  // source cannot pass by chance.
  BlendedVectorSet(Climb->mCentre, FVector(500, 600, 700), FVector());
  BlendedRotatorSet(Climb->mOrbitRotation, FRotator(0, -12000, 0), FRotator());
  const struct {
    const char* What;
    UGloamCameraBehavior* Current;
    FVector Pivot;
    INT Yaw;
  } Cases[] = {
      {"the climb's orbit", Climb, FVector(500, 600, 700), -12000},
      // No head bone: the hero's location, a little along his facing.
      {"any other camera", Orbit, FVector(0, 0, 100) + FRotator(0, 4000, 0).Vector() * 3.f, 4000},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The entry after the last slot holds the current behaviour, and that is what the transition
    // consults to choose its pivot.
    Camera->Behaviors[GLOAMCAMERA_NumSlots] = Case.Current;
    EXPECT_NEAR((Spherical->ComputePivot() - Case.Pivot).Size(), 0.f, 1e-3f);
    EXPECT_EQ(Spherical->ComputeFrameRotation().Yaw, Case.Yaw);
  }
  Camera->Behaviors[GLOAMCAMERA_NumSlots] = nullptr;
}

}  // namespace
