// Ghost mode: the flight velocity from the camera's axes and the inputs, and on a running game the
// toggle in and out with the script told both times.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "ActorEventRecorder.h"
#include "GloamActionMapManager.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CGhost.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"
#include "MoveTestHero.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Compares component by component within 0.01, which absorbs the rounding of the camera's rotation
// into axes. The case name is printed with each mismatch.
void ExpectVector(const FVector& _Actual, const FVector& _Expected, const char* _Name) {
  EXPECT_NEAR(_Actual.X, _Expected.X, 1e-2f) << _Name;
  EXPECT_NEAR(_Actual.Y, _Expected.Y, 1e-2f) << _Name;
  EXPECT_NEAR(_Actual.Z, _Expected.Z, 1e-2f) << _Name;
}

}  // namespace

TEST(GhostFlightTest, TheVelocityFollowsTheCameraUnlessVerticalIsHeldAndAddsKeyboardToAnalogue) {
  // Looking up 45 degrees along +x.
  const FRotator Camera(8192, 0, 0);
  // Both the cosine and the sine of 45 degrees, so the view direction is (H, 0, H) and has unit
  // length.
  const FLOAT H = 0.70710677f;
  const struct {
    const char* Name;
    // X is right and Y is forward: (-1, 0) flies towards -y, and (0, 1) adds to a full forward
    // stick to give 2 x 600 = 1200.
    FVector2D Keyboard;
    FLOAT Forward, Strafe;
    // bVertical turns the forward input into world up and leaves strafing alone. Without bFast the
    // speed is scaled down.
    UBOOL bVertical, bFast;
    FVector Velocity;
  } Cases[] = {
      {"forward along the view, slowed", FVector2D(0, 0), 1.f, 0.f, FALSE, FALSE, FVector(H, 0, H) * 300.f},
      {"fast keeps the full speed", FVector2D(0, 0), 1.f, 0.f, FALSE, TRUE, FVector(H, 0, H) * 600.f},
      {"vertical: straight up whatever the pitch", FVector2D(0, 0), 1.f, 0.f, TRUE, TRUE, FVector(0, 0, 600.f)},
      {"vertical still strafes along the camera's right", FVector2D(0, 0), 0.f, 1.f, TRUE, TRUE, FVector(0, 600.f, 0)},
      {"keyboard and stick add up, unclamped", FVector2D(0, 1), 1.f, 0.f, TRUE, TRUE, FVector(0, 0, 1200.f)},
      {"keyboard left", FVector2D(-1, 0), 0.f, 0.f, FALSE, TRUE, FVector(0, -600.f, 0)},
  };
  for (const auto& Case : Cases) {
    // The last two arguments are the full speed of 600 and the factor of 0.5 applied when fast is
    // off, hence 300 in the first row.
    ExpectVector(GetGhostFlightVelocity(Camera, Case.Keyboard, Case.Forward, Case.Strafe, Case.bVertical, Case.bFast, 600.f, 0.5f),
                 Case.Velocity, Case.Name);
  }
}

// Ticks the 3C manager directly instead of the world, so action values set by a test stay as set
// until the machine reads them.
class GhostModeTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    const FMoveTestHero Spawned = SpawnMoveTestHero(*Level, FVector(0, 0, 80.5f));
    ASSERT_TRUE(Spawned.IsComplete());
    Hero = Spawned.Hero;
    Manager = Spawned.Manager;
    PC = Spawned.PC;
    // A recognisable number: flight replaces the controller's value, and the exit must bring back
    // exactly this one.
    Hero->mHeroSettings->m3CSettingsValue = 123.f;
    if (!PC->mActionMapManager) PC->mActionMapManager = ConstructObject<UGloamActionMapManager>(PC);
    // Restarted after the settings and the action map are in place, so the machine starts from
    // them. The tick that follows lets it enter its default state.
    Manager->Restart3CMachine(TRUE);
    Tick();
  }
  void Tick(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) Manager->Tick3C(1.f / 30.f);
  }
  UBOOL GhostActive() const {
    // Starts at 0, so a mesh that has no such variable yet reads as not active.
    FLOAT Value = 0.f;
    Hero->Mesh->GetAnimVariable(FName(TEXT("Ghost_bActive")), Value);
    return Value != 0.f;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
};

TEST_F(GhostModeTest, TheToggleFliesAndTogglesBackTellingTheScriptEachTime) {
  // Created before the first toggle so that it counts the entry call as well as the exit call.
  FActorEventRecorder Events({TEXT("ToggleGhostMode")}, AGloamPlayerController::StaticClass());
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("GhostMode_Toggle"))));
  Tick();
  EXPECT_TRUE(IsHeroInGhostState(Hero));
  EXPECT_TRUE(Manager->StateMachine->IsInState(FGloam3CGhostFlightState::StaticStateTypeId()));
  EXPECT_TRUE(GhostActive());
  // While flying, the ghost speed value takes the place of the 123 from the hero's settings.
  EXPECT_FLOAT_EQ(Manager->Controller->HeroSettingsValue, GLOAM_GhostFlightSpeedValue);
  EXPECT_EQ(Events.Of(TEXT("ToggleGhostMode")).size(), 1u);

  PC->mActionMapManager->SetActionValue(FName(TEXT("Ghost_MoveForward")), 1.f);
  PC->mActionMapManager->SetActionValue(FName(TEXT("Ghost_FastSpeed")), 1.f);
  Tick();
  EXPECT_GT(Manager->Controller->DesiredVelocity.Size(), 1.f) << "the stick flies the hero";

  // The keys count whole, unnormalised and unslowed: a diagonal is sqrt(2) ground speeds.
  UGloamActionMapManager* Maps = PC->mActionMapManager;
  // The stick is released so that the speed measured below comes from the keys alone.
  // Ghost_FastSpeed is not reset and still holds its 1.
  Maps->SetActionValue(FName(TEXT("Ghost_MoveForward")), 0.f);
  for (const TCHAR* Key : {TEXT("Move_KB_Forward"), TEXT("Ghost_KB_Right"), TEXT("Move_KB_Slow")}) {
    Maps->SetActionValue(FName(Key), 1.f);
  }
  // Each axis reads a full 1 even with both keys and the slow key down; a normalised diagonal
  // would read about 0.707 on each.
  EXPECT_FLOAT_EQ(PC->GetKeyboardMoveVector().X, 1.f);
  EXPECT_FLOAT_EQ(PC->GetKeyboardMoveVector().Y, 1.f);
  Tick();
  EXPECT_NEAR(Manager->Controller->DesiredVelocity.Size(), appSqrt(2.f) * Hero->GroundSpeed, 0.5f);
  // Released again, so that the toggle back starts without movement input.
  for (const TCHAR* Key : {TEXT("Move_KB_Forward"), TEXT("Ghost_KB_Right"), TEXT("Move_KB_Slow")}) {
    Maps->SetActionValue(FName(Key), 0.f);
  }

  // The request returns TRUE although the hero stays in ghost mode, so its result must not be read
  // as a change of state.
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Default")))) << "swallowed";
  Tick();
  EXPECT_TRUE(IsHeroInGhostState(Hero)) << "and nothing more";

  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("GhostMode_Toggle"))));
  Tick();
  EXPECT_FALSE(IsHeroInGhostState(Hero));
  EXPECT_TRUE(Manager->StateMachine->IsInState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(GhostActive());
  EXPECT_FLOAT_EQ(Manager->Controller->HeroSettingsValue, 123.f) << "the hero settings' value back";
  EXPECT_EQ(Events.Of(TEXT("ToggleGhostMode")).size(), 2u) << "entry and exit";
}

TEST_F(GhostModeTest, TheGhostAnswerKeepsInStepWithTheStateStack) {
  // The stack's own answer, the one the quick answer must give at every step.
  auto OnStack = [&] { return Manager->StateMachine->IsInState(FGloam3CGhostState::StaticStateTypeId()); };
  // Checks the state stack and IsHeroInGhostState against the same expected answer, so a drift
  // between them is reported with the step where it began.
  auto Expect = [&](UBOOL _bGhost, const char* _Step) {
    EXPECT_EQ(OnStack(), _bGhost) << _Step;
    EXPECT_EQ(IsHeroInGhostState(Hero), _bGhost) << _Step;
  };
  Expect(FALSE, "before any toggle");
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("GhostMode_Toggle"))));
  Tick();
  Expect(TRUE, "flying");
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("GhostMode_Toggle"))));
  Tick();
  Expect(FALSE, "toggled back");
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("GhostMode_Toggle"))));
  Tick();
  Expect(TRUE, "flying again");
  // Torn down without its exit, as a checkpoint's restart may do.
  Manager->Restart3CMachine(FALSE);
  // Checked before any tick: the answer must already be right when the restart returns, even
  // though no exit ran to take the entry back.
  Expect(FALSE, "restarted without exits");
  Tick();
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("GhostMode_Toggle"))));
  Tick();
  Expect(TRUE, "flying after the restart");
  Manager->Restart3CMachine(TRUE);
  Expect(FALSE, "restarted with exits");
  // The flights entered above ended in three ways: by toggle, by a restart without exits and by a
  // restart with them. An entry not taken back by any of these would leave the count above zero.
  EXPECT_EQ(Manager->Controller->GhostStateCount, 0);
}
