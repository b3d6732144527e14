// The hero's stamina: spending a frame's costs, the refill delay and refill, exhaustion with its
// bark and shake, the HUD warning at the threshold, switching it off and on, and checkpoints.
#include "GloamBarkManager.h"
#include "GloamCamera.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "GloamUIStaminaComponent.h"
#include "HitsTestSupport.h"
#include "UnArchiveMemory.h"
#include "UnCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks how spending, refilling and switching change the hero's stamina, and what the player
// hears and sees of it. AddCost only gathers a pending cost; the next Tick subtracts it and
// restarts the refill delay, or, with nothing to spend, runs the delay down and then refills.
// Running empty and climbing back past RecoverThreshold switch the exhausted state, and the same
// threshold drives the HUD warning. The fixture uses a hero with a player controller and a camera,
// because the exhaustion shake is counted on the camera's shake modifier.
class StaminaComponentTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Controller = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_NE(Controller, nullptr);
    // The class must be chosen before SpawnPlayerCamera creates the camera, and the shake modifier
    // can be fetched only after that.
    Controller->CameraClass = AGloamCamera::StaticClass();
    Controller->SpawnPlayerCamera();
    Shakes = GetGloamCameraShakeModifier(Controller);
    ASSERT_NE(Shakes, nullptr);
    Settings = ConstructObject<UGloam3CSettings_Stamina>(Level->GetPackage());
    Settings->MaxStamina = 1.f;
    Settings->RegenRate = 0.25f;
    Settings->RegenDelay = 1.5f;
    Settings->RecoverThreshold = 0.3f;
    Settings->ExhaustedCameraShake = ConstructObject<UCameraShake>(Level->GetPackage());
    // A negative oscillation duration makes the shake run until it is stopped, so a falling count
    // means that the component ended it.
    Settings->ExhaustedCameraShake->OscillationDuration = -1.f;
    Stamina = Hero->mStaminaComponent;
    ASSERT_NE(Stamina, nullptr);
    ASSERT_EQ(Stamina->mHero, Hero) << "cached when attached";
    Stamina->mSettings = Settings;
    Stamina->SetEnabled(TRUE);
    Stamina->mStamina = 1.f;
    // Tick drives the component alone, whatever the hero's own tick does.
    Stamina->bTickComponent = 0;
  }

  // The qualified name calls this class's Tick directly, which works although bTickComponent is
  // off.
  void Tick(FLOAT _DeltaTime = 1.f) { Stamina->UGloamStaminaComponent::Tick(_DeltaTime); }
  // Costs take effect in Tick, so this runs a whole one-second frame. A positive cost restarts the
  // delay in that frame, so no refill blurs the result.
  void Spend(FLOAT _Cost) {
    Stamina->AddCost(_Cost);
    Tick();
  }
  INT Barks10() const {
    INT Count = 0;
    for (TObjectIterator<UGloamHeroBarkRequest> It; It; ++It) {
      // The iterator walks the request objects of the whole process, so the outer is compared to
      // keep only this hero's.
      if (It->GetOuter() == Hero && It->mDescriptor.Group1Index == 10) ++Count;
    }
    return Count;
  }
  INT ExhaustedShakes() const {
    INT Count = 0;
    for (const FCameraShakeInstance& Shake : Shakes->ActiveShakes) Count += Shake.SourceShake == Settings->ExhaustedCameraShake;
    return Count;
  }
  UGloamUIStaminaComponent* Display() const { return GetHUDComponent<UGloamUIStaminaComponent>(GLOAMUI_Stamina); }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Controller = nullptr;
  UGloamCameraModifier_CameraShake* Shakes = nullptr;
  UGloam3CSettings_Stamina* Settings = nullptr;
  UGloamStaminaComponent* Stamina = nullptr;
};

TEST_F(StaminaComponentTest, TheFramesCostsAddUpAndTheRefillWaitsOutItsDelay) {
  Stamina->AddCost(0.3f);
  Stamina->AddCost(0.2f);
  EXPECT_FLOAT_EQ(Stamina->mStamina, 1.f) << "the moves only write the cost";
  Tick();
  EXPECT_FLOAT_EQ(Stamina->mStamina, 0.5f);
  // The pending sum is cleared once charged, or the next frame would spend it again.
  EXPECT_EQ(Stamina->mPendingCost, 0.f);
  EXPECT_FLOAT_EQ(Stamina->mRegenDelayTimer, 1.5f) << "the delay restarts once";
  // Delay 1.5 in frames of 1: two frames run it out, the next refills by a frame's worth.
  Tick();
  EXPECT_FLOAT_EQ(Stamina->mStamina, 0.5f);
  EXPECT_FLOAT_EQ(Stamina->mRegenDelayTimer, 0.5f);
  Tick();
  EXPECT_FLOAT_EQ(Stamina->mStamina, 0.5f) << "the frame that ends the delay refills nothing";
  // 0.5 minus a frame of 1 stops at 0, and the half second left over is not used for refilling.
  EXPECT_EQ(Stamina->mRegenDelayTimer, 0.f);
  Tick();
  EXPECT_FLOAT_EQ(Stamina->mStamina, 0.75f);
  // A cost of nothing, or a negative one, is no spend: the refill goes on, up to full exactly.
  Stamina->AddCost(0.f);
  Tick();
  EXPECT_FLOAT_EQ(Stamina->mStamina, 1.f);
  Stamina->AddCost(-0.5f);
  Tick();
  EXPECT_EQ(Stamina->mStamina, 1.f);
  EXPECT_EQ(Stamina->mRegenDelayTimer, 0.f);
}

TEST_F(StaminaComponentTest, EmptyingItExhaustsOnceWithBarkAndShakeUntilARefillPassesTheThreshold) {
  Spend(0.999f);
  EXPECT_FALSE(Stamina->IsExhausted()) << "a tiny remainder is not empty";
  EXPECT_EQ(Barks10(), 0);
  // The cost far exceeds the 0.001 left, and the level stops at 0 instead of going negative.
  Spend(5.f);
  EXPECT_EQ(Stamina->mStamina, 0.f);
  EXPECT_TRUE(Stamina->IsExhausted());
  EXPECT_EQ(Barks10(), 1);
  EXPECT_EQ(ExhaustedShakes(), 1);
  Spend(0.5f);
  EXPECT_EQ(Barks10(), 1) << "only entering the state barks";
  EXPECT_EQ(ExhaustedShakes(), 1);

  // Refill to exactly the threshold: still exhausted; the next refill above it recovers.
  Settings->RegenDelay = 0.f;
  Stamina->mRegenDelayTimer = 0.f;
  Stamina->mStamina = 0.2f;
  // 0.2 + 0.25 * 0.4 gives 0.3 only within float rounding, so the level is then set to the exact
  // threshold for the equality case.
  Tick(0.4f);
  EXPECT_FLOAT_EQ(Stamina->mStamina, 0.3f);
  Stamina->mStamina = Settings->RecoverThreshold;
  // A frame of no length refills nothing but still evaluates the exhausted state.
  Tick(0.f);
  EXPECT_TRUE(Stamina->IsExhausted()) << "equal to the threshold is not above it";
  EXPECT_EQ(ExhaustedShakes(), 1);
  // Adds 0.25 * 0.1 = 0.025, which lifts the level to 0.325, above the threshold.
  Tick(0.1f);
  EXPECT_FALSE(Stamina->IsExhausted());
  EXPECT_EQ(ExhaustedShakes(), 0);
}

TEST_F(StaminaComponentTest, TheHUDWarningSwitchesOnlyWhenTheThresholdIsCrossed) {
  UGloamUIStaminaComponent* Warning = Display();
  ASSERT_NE(Warning, nullptr) << "the running game has the stamina display";
  Stamina->mStamina = 0.3f;
  Spend(0.01f);
  EXPECT_TRUE(Warning->bStaminaEnabled) << "from the threshold to below it";
  // The flag is turned by hand against the state the component last set, so a repeated call would
  // show. The level only moves from 0.29 to 0.28 here.
  Warning->bStaminaEnabled = 0;
  Spend(0.01f);
  EXPECT_FALSE(Warning->bStaminaEnabled) << "no crossing, no call";
  Warning->bStaminaEnabled = 1;
  // The spends above restarted the delay, which would otherwise hold back the refill.
  Stamina->mRegenDelayTimer = 0.f;
  Stamina->mStamina = 0.2f;
  Tick(0.4f);
  EXPECT_FLOAT_EQ(Stamina->mStamina, 0.3f);
  EXPECT_FALSE(Warning->bStaminaEnabled) << "from below to exactly the threshold";
  EXPECT_FALSE(Warning->bStaminaShown);
}

TEST_F(StaminaComponentTest, DisabledItIgnoresCostsAndComesBackFull) {
  Spend(0.4f);
  Stamina->AddCost(0.2f);
  Stamina->SetEnabled(FALSE);
  EXPECT_EQ(Stamina->mStamina, 1.f) << "disabling refills";
  Stamina->AddCost(0.3f);
  EXPECT_FLOAT_EQ(Stamina->mPendingCost, 0.2f) << "a disabled component takes no cost";
  // Tick is called directly, so the component itself must refuse to work while disabled.
  Tick();
  EXPECT_EQ(Stamina->mStamina, 1.f) << "nor ticks";
  Stamina->SetEnabled(TRUE);
  EXPECT_EQ(Stamina->mStamina, 1.f);
  Tick();
  EXPECT_FLOAT_EQ(Stamina->mStamina, 0.8f) << "the cost pending when it was disabled is spent now";
}

TEST_F(StaminaComponentTest, WithoutItsHeroItDoesNothing) {
  // A plain AGloamPawn is not a hero, so attaching the component leaves mHero null.
  AActor* Other = Level->Spawn<AGloamPawn>(FVector(300, 0, 100));
  ASSERT_NE(Other, nullptr);
  auto* Stray = ConstructObject<UGloamStaminaComponent>(Other);
  Stray->mSettings = Settings;
  Other->AttachComponent(Stray);
  EXPECT_EQ(Stray->mHero, nullptr);
  Stray->SetEnabled(TRUE);
  Stray->AddCost(5.f);
  Stray->Tick(1.f);
  EXPECT_EQ(Stray->mStamina, 1.f);
  EXPECT_FALSE(Stray->IsExhausted());
  EXPECT_EQ(Barks10(), 0);
}

TEST_F(StaminaComponentTest, ACheckpointKeepsTheStaminaOfAnEnabledComponentWithinItsRange) {
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  const struct {
    const char* Name;
    FLOAT Saved;
    UBOOL bEnabled;
    FLOAT Expected;
  } Cases[] = {
      {"a value in range", 0.4f, TRUE, 0.4f},
      {"disabled keeps its own", 0.4f, FALSE, 0.9f},
      {"below 0", -3.f, TRUE, 0.f},
      {"above full", 7.f, TRUE, 1.f},
      {"not a number", NaN, TRUE, 1.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TArray<BYTE> Bytes;
    FMemoryWriter Writer(Bytes);
    Stamina->mStamina = Case.Saved;
    Stamina->SaveCheckpointRecord(Writer);
    // A second float stands for the data that follows the record. Loading must stop at byte 4 of
    // the 8, or later records would be read from the wrong place.
    FLOAT After = 0.f;
    Writer << After;
    ASSERT_EQ(Bytes.Num(), 8) << "one float, then what follows";
    Stamina->mStamina = 0.9f;
    Stamina->SetEnabled(Case.bEnabled);
    // Set again because SetEnabled(FALSE) refills to full, which would hide whether the disabled
    // component kept its own value.
    Stamina->mStamina = 0.9f;
    FMemoryReader Reader(Bytes);
    Stamina->LoadCheckpointRecord(Reader);
    EXPECT_EQ(Reader.Tell(), 4) << "read in any case";
    // NaN fails every ordered comparison, so a plain range check may let it through; the load is
    // expected to give full stamina instead.
    EXPECT_EQ(Stamina->mStamina, Case.Expected);
    Stamina->SetEnabled(TRUE);
  }
}

}  // namespace
