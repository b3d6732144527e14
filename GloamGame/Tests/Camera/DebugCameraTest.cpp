// The debug free camera: the input groups it locks and lets go of (also when it is destroyed while
// enabled), a second enable that changes nothing, the FOV's limits, the yaw's wrap and full screen.
#include "Camera/GloamCamera.h"
#include "Camera/GloamDebugCamera.h"
#include "GloamActionMapManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnPlayerInput.h"
#include "UnWorld.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Sets up a hero whose controller has player input and an action map manager, plus a debug camera
// that tests drive by hand. The groups and action values in Maps are the camera's only input here.
class DebugCameraTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    // The controller may come without these two objects, so they are made only where missing. An
    // existing manager is kept, and Maps then points at the one the controller itself uses.
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
    if (!PC->mActionMapManager) PC->mActionMapManager = ConstructObject<UGloamActionMapManager>(PC);
    Maps = PC->mActionMapManager;
    // One action in each of a gameplay group, the menu and the camera's two groups.
    AddGroup(TEXT("Gameplay"), TEXT("Jump"));
    AddGroup(TEXT("Menu"), TEXT("MenuBack"));
    AddGroup(TEXT("DebugFreeCamera"), TEXT("DebugCamera_FOVInc"));
    AddGroup(TEXT("DebugFreeCameraAltControl"), TEXT("DebugCamera_YawAlt"));
    Camera = Level->GetWorld()->SpawnActor<AGloamDebugCamera>(FVector(0, 0, 300));
    ASSERT_TRUE(Camera);
  }
  void TearDown() override {
    // The full screen flag is a global and outlives the level. A test that ends with it on would
    // hand its state to the next one.
    GGloamDebugCameraFullscreen = FALSE;
    FWorldLifeTest::TearDown();
  }
  // Gives the action a value of 0, so it starts released, and makes it the only member of its
  // group.
  void AddGroup(const TCHAR* _Group, const TCHAR* _Action) {
    Maps->SetActionValue(FName(_Action), 0.f);
    TArray<FName> Actions;
    Actions.AddItem(FName(_Action));
    Maps->mGroupMap.Set(FName(_Group), Actions);
  }
  UBOOL Locked(const TCHAR* _Group) { return Maps->IsGroupLocked(FName(_Group)); }
  // Calls the camera's TickSpecial directly, so nothing else in the level advances. Each frame
  // gets the whole _DeltaTime: Tick(10.f, 3) is 30 seconds.
  void Tick(FLOAT _DeltaTime, INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) Camera->TickSpecial(_DeltaTime);
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloamActionMapManager* Maps = nullptr;
  AGloamDebugCamera* Camera = nullptr;
};

}  // namespace

TEST_F(DebugCameraTest, EnablingLocksEverythingButTheCameraAndTheMenusWithReasonFour) {
  Camera->EnableDebugCamera(TRUE);
  EXPECT_TRUE(Camera->IsEnabled());
  EXPECT_TRUE(Locked(TEXT("Gameplay")));
  EXPECT_FALSE(Locked(TEXT("Menu")));
  EXPECT_FALSE(Locked(TEXT("DebugFreeCamera")));
  // The lock is reason 4's: another reason's unlock leaves it.
  TArray<FName> None;
  // The empty list spares no group, so Gameplay is included in this unlock and stays locked only
  // because the reason differs.
  Maps->UnlockAllGroupsExcept(None, 3);
  EXPECT_TRUE(Locked(TEXT("Gameplay")));

  // The camera is moved between the two enables, so a second one that set it up again would show
  // as a changed location.
  Camera->SetCameraLocation(FVector(1, 2, 3));
  Camera->EnableDebugCamera(TRUE);
  EXPECT_EQ(Camera->mCameraLocation, FVector(1, 2, 3)) << "a second enable does nothing";

  Camera->EnableDebugCamera(FALSE);
  EXPECT_FALSE(Locked(TEXT("Gameplay")));
  EXPECT_TRUE(Locked(TEXT("DebugFreeCamera"))) << "the camera's own keys rest while it is off";
}

TEST_F(DebugCameraTest, DestroyingAnEnabledCameraGivesThePlayerHisInputBack) {
  Camera->EnableDebugCamera(TRUE);
  Camera->SetFullscreen(TRUE);
  ASSERT_TRUE(Locked(TEXT("Gameplay")));
  ASSERT_TRUE(GGloamDebugCameraFullscreen);
  // From here on Camera points to a destroyed actor. The checks below read only the map manager
  // and the global.
  ASSERT_TRUE(Level->GetWorld()->DestroyActor(Camera));
  EXPECT_FALSE(Locked(TEXT("Gameplay")));
  EXPECT_FALSE(GGloamDebugCameraFullscreen);
}

TEST_F(DebugCameraTest, TheFOVStopsAtItsLimitsAndTheYawWraps) {
  Camera->EnableDebugCamera(TRUE);
  Maps->SetActionValue(FName(TEXT("DebugCamera_FOVInc")), 1.f);
  // Steps of ten seconds push the FOV well past its limit, so the exact 180 comes from the clamp
  // and not from the zoom speed.
  Tick(10.f, 3);
  EXPECT_FLOAT_EQ(Camera->mFOV, 180.f);
  // The first key has to be released before the other is held, or both would act in the same tick.
  Maps->SetActionValue(FName(TEXT("DebugCamera_FOVInc")), 0.f);
  Maps->SetActionValue(FName(TEXT("DebugCamera_FOVDec")), 1.f);
  Tick(10.f, 5);
  EXPECT_FLOAT_EQ(Camera->mFOV, 5.f);

  Camera->SetCameraRotation(FRotator(0, 32000, 0));
  Maps->SetActionValue(FName(TEXT("DebugCamera_YawAlt")), 1.f);
  // The speed is in degrees per second, and 182.04445 is 65536 / 360. So 90 becomes 16384 units a
  // second, and 0.1 s gives 1638 after truncation. The yaw goes 32000 + 1638 = 33638, which wraps
  // to -31898.
  Camera->mRotationSpeed = 90.f;
  Tick(0.1f);
  EXPECT_LT(Camera->mCameraRotation.Yaw, 0) << "past 32767 the yaw goes on from -32768";
  EXPECT_EQ(Camera->mCameraRotation.Yaw, 32000 + (INT)((FLOAT)(INT)(90.f * 182.04445f) * 0.1f) - 65536);
}

TEST_F(DebugCameraTest, AFullScreenCameraReplacesTheGameViewAndDisablingPutsTheHeroBackInFirstPerson) {
  AGloamCamera* GameCamera = Level->GetWorld()->SpawnActor<AGloamCamera>();
  ASSERT_TRUE(GameCamera);
  Camera->EnableDebugCamera(TRUE);
  // Picture-in-picture alone must not take over the game view. The location set next is one the
  // game camera would not have by itself, so it tells the two views apart.
  Camera->SetPIPEnabled(TRUE);
  Camera->SetCameraLocation(FVector(5, 6, 7));
  FVector Location;
  FRotator Rotation;
  GameCamera->GetCameraViewPoint(Location, Rotation);
  EXPECT_NE(Location, FVector(5, 6, 7)) << "only a picture-in-picture: the game view stays";
  Camera->SetFullscreen(TRUE);
  EXPECT_TRUE(GGloamDebugCameraFullscreen);
  EXPECT_FALSE(Hero->mbFirstPersonMode) << "seen from outside";
  GameCamera->GetCameraViewPoint(Location, Rotation);
  EXPECT_EQ(Location, FVector(5, 6, 7));
  EXPECT_FLOAT_EQ(GameCamera->GetFOVAngle(), Camera->mFOV);
  // Full screen is still on here: disabling alone must clear the global and restore first person,
  // with no SetFullscreen(FALSE) before it.
  Camera->EnableDebugCamera(FALSE);
  EXPECT_FALSE(GGloamDebugCameraFullscreen);
  EXPECT_TRUE(Hero->mbFirstPersonMode);
}
