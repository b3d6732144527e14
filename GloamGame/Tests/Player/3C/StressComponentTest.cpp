// The hero's stress and chase values: their smoothing, the overrides, and entering and leaving a
// chase (the chased presentation switches once each way, the count's cooldown, a dead hero).
#include "3C/GloamDreskStressComponent.h"
#include "3C/GloamHealthComponent.h"
#include "GloamChaseManager.h"
#include "GloamGameInfo.h"
#include "HeroAimTestSupport.h"
#include "UnClassBuilder.h"
#include "UnWorldInfo.h"

#include <cmath>

namespace {

// Counts the chased presentation's switches.
class ATestChasedHero : public AGloamPawn_Hero {
  DECLARE_CLASS(ATestChasedHero, AGloamPawn_Hero, 0, StressComponentTest)

 public:
  INT mOn = 0;
  INT mOff = 0;
  // The override only counts and does not call the base class, so the counters show exactly how
  // often the component asked for a switch.
  void OnChaseModeChanged(UBOOL _bChased) override { ++(_bChased ? mOn : mOff); }
};
IMPLEMENT_CLASS(ATestChasedHero) {}

// Each test gets a small level with a running game and a hero whose stress component has its own
// settings object. The numbers worked out in the tests rest on the four settings made here.
class StressComponentTest : public testing::Test {
 protected:
  void SetUp() override {
    // The package registration outlasts a single test while SetUp runs before each one, so it is
    // done only the first time. The class has to be registered before the hero of that class is
    // spawned.
    if (!UObject::IsNativePackageRegistered(TEXT("StressComponentTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("StressComponentTest"),
                                           [](FNativePackageContents& P) { P.Class<ATestChasedHero>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorldInfo()->Game = Game;
    Game->Init();
    Hero = Cast<ATestChasedHero>(Level.SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None,
                                                 ATestChasedHero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Stress = Hero->mStressComponent;
    ASSERT_TRUE(Stress);
    Stress->mSettings = ConstructObject<UGloamDreskStressSettings>(Hero);
    Stress->mSettings->MaxStress = 40.f;
    Stress->mSettings->RiseTime = 1.2f;
    Stress->mSettings->FallTime = 0.6f;
    Stress->mSettings->ChaseCooldown = 5.f;
  }

  FTestLevelBuilder Level{TEXT("StressMap")};
  AGloamGameInfo* Game = nullptr;
  ATestChasedHero* Hero = nullptr;
  UGloamDreskStressComponent* Stress = nullptr;
};

// The checks fit a step that covers dt / (dt + time / 6) of the way to the target: 0.1 / (0.1 +
// 0.1) is one half, which takes 20 to 10.
TEST_F(StressComponentTest, StressFallsTowardsZeroAtTheFallTimeAndOverridesAnswerAtOnce) {
  Stress->mStress = 20.f;
  Stress->Tick(0.1f);
  // 0.6 / 6 = 0.1: half the way in a tenth of a second.
  EXPECT_NEAR(Stress->mStress, 10.f, 1e-4f);
  // The level is the share of the maximum: 10 / 40.
  EXPECT_NEAR(Stress->GetStressLevel(), 0.25f, 1e-5f);

  Stress->OverrideStressValue(TRUE, 0.5f);
  EXPECT_EQ(Stress->GetStressLevel(), 0.5f) << "whatever the maximum";
  Stress->OverrideChaseValue(TRUE, 0.3f);
  EXPECT_EQ(Stress->GetChaseValue(), 0.3f);
  // Switching an override off brings back the smoothed value; the 0 passed along with it is not
  // used.
  Stress->OverrideStressValue(FALSE, 0.f);
  Stress->OverrideChaseValue(FALSE, 0.f);
  EXPECT_NEAR(Stress->GetStressLevel(), 0.25f, 1e-5f);
  EXPECT_EQ(Stress->GetChaseValue(), Stress->mChase);
}

TEST_F(StressComponentTest, TheChaseValueRisesWithTheRiseTimeAndFallsTenTimesFasterAfterTheChase) {
  ASSERT_TRUE(Game->ChaseManager);
  // The manager's flag and the component's own chase state are switched together, here and when
  // the chase ends below.
  Game->ChaseManager->bChaseActive = 1;
  Stress->SetInChase(TRUE);
  Stress->Tick(0.2f);
  // 1.2 / 6 = 0.2.
  EXPECT_NEAR(Stress->mChase, 0.5f, 1e-5f);
  EXPECT_EQ(Stress->mChaseTarget, 1.f);

  Game->ChaseManager->bChaseActive = 0;
  Stress->SetInChase(FALSE);
  // The fall after the chase halves the value in a hundredth of a second: 0.01 / (0.01 + 0.01)
  // takes 0.5 to 0.25.
  Stress->Tick(0.01f);
  // 0.6 x 0.1 / 6 = 0.01.
  EXPECT_NEAR(Stress->mChase, 0.25f, 1e-5f);

  Stress->mSettings->FallTime = 0.f;
  Stress->mChase = 0.4f;
  Stress->Tick(0.f);
  EXPECT_EQ(Stress->mChase, 0.4f) << "a still frame with no smoothing time leaves the value (no 0 / 0)";
}

TEST_F(StressComponentTest, EnteringAndLeavingAChaseSwitchThePresentationOnceEachWay) {
  Stress->SetInChase(TRUE);
  Stress->SetInChase(TRUE);
  EXPECT_EQ(Hero->mOn, 1);
  EXPECT_TRUE(Stress->IsInChase());
  Stress->SetInChase(FALSE);
  Stress->SetInChase(FALSE);
  EXPECT_EQ(Hero->mOff, 1);
  EXPECT_EQ(Stress->mChaseCooldown, 0.f) << "a count of 0 starts no cooldown";

  Stress->SetInChase(TRUE);
  // The hero dies while chased. Leaving the chase then clears the component's state but asks for
  // no switch back, so mOff stays at the 1 counted above.
  Hero->mHealthComponent->mHealth = 0.f;
  Stress->SetInChase(FALSE);
  EXPECT_EQ(Hero->mOff, 1) << "a dead hero keeps its chased presentation";
  EXPECT_FALSE(Stress->IsInChase());
}

TEST_F(StressComponentTest, TheChaseCountClearsOnceTheCooldownAfterAChaseRunsOut) {
  Stress->SetInChase(TRUE);
  // The count is set by hand, because only a count above 0 makes the end of the chase start the
  // cooldown.
  Stress->mChaseCount = 3;
  Stress->Tick(10.f);
  EXPECT_EQ(Stress->mChaseCount, 3) << "no cooldown during the chase";
  Stress->SetInChase(FALSE);
  EXPECT_EQ(Stress->mChaseCooldown, 5.f);
  // 4 of the 5 seconds leave the count alone; the next second brings the cooldown to 0 and clears
  // it.
  Stress->Tick(4.f);
  EXPECT_EQ(Stress->mChaseCount, 3);
  Stress->Tick(1.f);
  EXPECT_EQ(Stress->mChaseCount, 0);
}

}  // namespace
