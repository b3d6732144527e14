// The slide down a steep roof: the steering and get-up arithmetic, and on a running game the
// slide that the falling hero asks for, its three animation states, its camera effect and
// shake, and the deaths that come during it.
#include "Stealth/CloakEffectsTestSupport.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "Camera/GloamShakeSystem.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamPostProcessManagerWrapper.h"
#include "Moves/Gloam3CRush.h"
#include "Moves/Gloam3CSlide.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

// A hero that counts its deaths instead of dying.
class ATestSlideHero : public AGloamPawn_Hero {
  DECLARE_CLASS(ATestSlideHero, AGloamPawn_Hero, 0, SlideTest)

public:
  INT Deaths = 0;
  INT DeathKindSeen = -1;
  // Does not call the base version, so the hero lives on, the slide can continue, and a second
  // death would show in the count.
  void StartDeathSequence() override {
    ++Deaths;
    // Copied at the moment of the call, because the controller's value may change before the test
    // looks.
    DeathKindSeen = m3CComponentManager->Controller->DeathKind;
  }
};
IMPLEMENT_CLASS(ATestSlideHero) {}

TEST(SlideArithmeticTest, TheSteeringTurnsByATwiceTruncatedStepAndNotWithinADegree) {
  // TurnRate 90 at 60 frames a second: truncate(truncate(90 x 182.04445) / 60) = truncate(16383 / 60).
  constexpr INT Step = 273;
  const FRotator Hero(0, 0, 0);
  const struct {
    const char* Name;
    // Yaws count 65536 to the turn, about 182 to the degree: 150 is 0.8 degrees, 200 is 1.1
    // degrees but under the step of 273, 12000 is about 66 degrees and 30000 about 165.
    INT VelocityYaw;
    UBOOL bSteers;
    INT Yaw;
    UBOOL bBackward;
  } Cases[] = {
      {"within a degree: no steering", 150, FALSE, 0, FALSE},
      {"less than a step: straight onto the velocity", 200, TRUE, 200, FALSE},
      {"exactly a step turns by the step", Step, TRUE, Step, FALSE},
      {"far to the left", 12000, TRUE, Step, FALSE},
      {"far to the right", -12000, TRUE, -Step, FALSE},
      {"behind: backward", 30000, TRUE, Step, TRUE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const FVector Velocity = FRotator(0, Case.VelocityYaw, 0).Vector() * 500.f;
    // Both outputs start at values no case expects, so one that is left unwritten fails the
    // checks.
    INT Yaw = 12345;
    UBOOL bBackward = 7;
    ASSERT_EQ(GetSlideSteeringYaw(Velocity, Hero, 90.f, 1.f / 60.f, Yaw, bBackward), Case.bSteers);
    // Without steering the outputs carry no meaning and are not compared.
    if (!Case.bSteers) continue;
    // The step's size is within a unit of the truncated velocity yaw.
    EXPECT_NEAR(Yaw, Case.Yaw, Case.Yaw == Case.VelocityYaw ? 1 : 0);
    EXPECT_EQ(bBackward, Case.bBackward);
  }
  INT Yaw = 0;
  UBOOL bBackward = FALSE;
  EXPECT_FALSE(GetSlideSteeringYaw(FVector(0.f, 0.f, -500.f), Hero, 90.f, 1.f / 60.f, Yaw, bBackward))
      << "straight down has no heading to steer toward";
}

TEST(SlideArithmeticTest, TheGetUpStopsAtTheMiddleAndRisesAtOnceWhenBothRatiosMeet) {
  const struct {
    // F runs from 0 to 1. The speed falls from 400 to 0 at Stop, stays 0 up to Restart and climbs
    // back to 400 at 1. For F 0.85 with Restart 0.7 that is 400 x 0.15 / 0.3 = 200.
    FLOAT F, Stop, Restart, Expected;
  } Cases[] = {
      {0.f, 0.5f, 0.5f, 400.f},  {0.25f, 0.5f, 0.5f, 200.f}, {0.5f, 0.5f, 0.5f, 0.f}, {0.75f, 0.5f, 0.5f, 200.f},
      {1.f, 0.5f, 0.5f, 400.f},  {0.5f, 0.3f, 0.7f, 0.f},    {0.85f, 0.3f, 0.7f, 200.f},
      {1.f, 0.3f, 1.f, 0.f},  // nothing to rise over: no division by zero
  };
  for (const auto& Case : Cases) {
    EXPECT_FLOAT_EQ(GetSlideGetUpSpeed(Case.F, 400.f, Case.Stop, Case.Restart), Case.Expected)
        << Case.F << " " << Case.Stop << " " << Case.Restart;
  }
  // A floor rising 0.6 per 0.8 falls at asin(0.6) below the horizontal.
  EXPECT_EQ(GetFloorDescentPitch(FVector(0.6f, 0.f, 0.8f)), -6711);
  // The pitch just above is 36.87 degrees, or 6711.96 units, cut to 6711 and not rounded up.
  EXPECT_EQ(GetFloorDescentPitch(FVector(0.f, 0.f, 1.f)), 0) << "a flat floor has no descent";
}

// Plays the slide on a hero in a started game. Tick advances only the component manager, so the
// tests stand in for the rest: they set the hero's physics and velocity by hand and send the
// notifies that end the animations.
class SlideTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs for each test, while the package stays registered between them, so it is
    // registered only the first time.
    if (!UObject::IsNativePackageRegistered(TEXT("SlideTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("SlideTest"), [](FNativePackageContents& P) { P.Class<ATestSlideHero>(); });
    }
    Game = StartGame();
    ASSERT_TRUE(Game && Game->PostProcessManagerWrapper);
    Effects = Game->PostProcessManagerWrapper->mEffectManager;
    // Were these two different managers, the effect checks would look at the wrong list.
    ASSERT_EQ(GetPostProcessEffectManager(), Effects);

    Hero = Cast<ATestSlideHero>(Level->SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                 ATestSlideHero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
    Hero->mHeroSettings->mSlideSettings = ConstructObject<UGloamHeroSlideSettings>(Level->GetPackage());
    Settings = ConstructObject<UGloam3CSettings_Slide>(Level->GetPackage());
    Settings->CameraEffect = ConstructObject<UGloamPostProcessEffectDesc>(Level->GetPackage());
    Settings->CameraEffect->BlendInTime = 0.25f;
    Settings->CameraEffect->BlendOutTime = 0.5f;
    Hero->mHeroSettings->mSlide3CSettings = Settings;
    Rush = ConstructObject<UGloam3CSettings_Rush>(Level->GetPackage());
    // Shows up again as the controller's speed limit during the slide.
    Rush->RushSpeed = 640.f;
    Hero->mHeroSettings->mRush3CSettings = Rush;
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    // SlideState and SlideActive read their animation variables from this mesh.
    Hero->Mesh = Mesh;
    ASSERT_TRUE(Hero->mShakeSystem);
    Shake = ConstructObject<UGloamShakeEvent>(Level->GetPackage());
    // Set to loop, so that its absence after the slide points to the slide having stopped it, not
    // to its having run out.
    Shake->Flags = UGloamShakeEvent::SHAKEEVENT_Loop;
    Hero->mShakeSystem->mShakeKinds[12] = Shake;
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine && Manager->Controller);
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
    Slide = GetSlideMove(Manager->Controller);
    ASSERT_TRUE(Slide) << "the move container builds the slide move";
    // Comes after the settings, mesh, shake and input are in place, so that the states start on a
    // fully equipped hero. The tick lets the machine settle before a test makes its first request.
    Manager->Restart3CMachine(TRUE);
    Tick();
  }

  void Tick(FLOAT _DeltaTime = 1.f / 30.f) { Manager->Tick3C(_DeltaTime); }
  UBOOL InState(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }
  INT SlideState() const {
    // None of the three states is -1, so a variable that was not filled in cannot pass for the
    // start animation, which is 0.
    INT Value = -1;
    Hero->Mesh->GetAnimVariableInt(FName(TEXT("Slide_eState")), Value);
    return Value;
  }
  UBOOL SlideActive() const {
    FLOAT Value = 0.f;
    Hero->Mesh->GetAnimVariable(FName(TEXT("Slide_bActive")), Value);
    return Value != 0.f;
  }
  // Offers the action to the slide's launch state alone (the machine's root takes "Death" first).
  INT OfferToLaunchState(const TCHAR* _Action) {
    // The walk ends at the first null state. A result of 1 means that the launch state took the
    // action.
    for (INT i = 0; FGameState* State = Manager->StateMachine->GetState(i); ++i) {
      if (State->GetStateTypeId() == FGloam3CSlideLaunchState::StaticStateTypeId()) {
        return State->HandleEvent(FGloam3CInputActionEvent(FName(_Action)));
      }
    }
    // This does not stop the test, but the 0 returned below also fails the callers, which expect
    // 1.
    ADD_FAILURE() << "no launch state";
    return 0;
  }
  void Notify(const TCHAR* _Name) { Manager->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(_Name))); }
  // Falls into a slide the way the game starts one: through the falling hero's request.
  void StartSlide() {
    // Physics and velocity come before the requests, and the fall before the slide, each followed
    // by a tick. A failed ASSERT in here leaves only this helper; the calling test runs on.
    Hero->Physics = PHYS_Falling;
    Hero->Velocity = FVector(300.f, 0.f, -300.f);
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Fall"))));
    Tick();
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Slide"))));
    Tick();
    Tick();
    ASSERT_TRUE(IsHeroInSlideState(Hero));
  }
  // Lands, gets up and hands back.
  void EndSlide() {
    // The order matters: the first notify ends the start animation (state 0 to 1), walking physics
    // then counts as the landing (1 to 2), and the second notify ends the get-up. Each needs a
    // tick to take effect, and the last gets two before the slide counts as left.
    Notify(TEXT("SlideAnimEnd"));
    Tick();
    Hero->Physics = PHYS_Walking;
    Hero->Velocity = FVector();
    Tick();
    Notify(TEXT("SlideAnimEnd"));
    Tick();
    Tick();
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  // The effects under test: every effect but the hero's cloak's own.
  TArray<INT> TestedEffects() const { return EffectsBesidesTheCloaks(*Effects, Hero); }
  FGloamPostProcessEffectManager* Effects = nullptr;
  ATestSlideHero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  UGloam3CSettings_Slide* Settings = nullptr;
  UGloam3CSettings_Rush* Rush = nullptr;
  UGloamShakeEvent* Shake = nullptr;
  FGloam3CSlide* Slide = nullptr;
};

TEST_F(SlideTest, TheSlideRunsItsThreeStatesWithItsEffectAndShakeAndPutsEverythingBack) {
  StartSlide();
  EXPECT_TRUE(SlideActive());
  EXPECT_EQ(SlideState(), 0) << "the start animation";
  EXPECT_FLOAT_EQ(Manager->Controller->MaxSpeed, 640.f) << "the rush speed";
  EXPECT_TRUE(Manager->Controller->bAimYawLimited);
  ASSERT_EQ(TestedEffects().Num(), 1);
  // The handle is kept because the effect is looked up by it again once the slide is over.
  const INT Handle = TestedEffects()(0);
  const FGloamPostProcessEffectEntry& Entry = *Effects->FindEffect(Handle);
  EXPECT_EQ(Entry.mPriority, 0x280);
  EXPECT_FLOAT_EQ(Entry.mBlendInTime, 0.25f);
  EXPECT_NE(Hero->mShakeSystem->FindEntry(Shake), INDEX_NONE) << "shake kind 12 runs";
  // Checked first, so that the equality below cannot hold merely because both speeds are zero.
  EXPECT_GT(Slide->SlopeSpeed, 0.f);
  EXPECT_FLOAT_EQ(Hero->GetTerminalVelocity(), Slide->SlopeSpeed) << "the slide holds the falling speed";

  Notify(TEXT("SlideAnimEnd"));
  Tick();
  EXPECT_EQ(SlideState(), 1) << "sliding";
  // An extra tick without a landing: the end of the start animation alone must not lead on to the
  // get-up.
  Tick();
  EXPECT_EQ(SlideState(), 1) << "still falling and moving";
  Hero->Physics = PHYS_Walking;
  Tick();
  EXPECT_EQ(SlideState(), 2) << "landed: the get-up";
  // The aim limit goes as soon as the get-up begins, while the slide state is still running.
  EXPECT_FALSE(Manager->Controller->bAimYawLimited);
  Notify(TEXT("SlideAnimEnd"));
  Tick();
  Tick();
  EXPECT_FALSE(IsHeroInSlideState(Hero));
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(SlideActive());
  FPostProcessSettings View;
  // No time passes in this update, so the 0.5 second blend-out cannot have finished; the check is
  // that the slide has let go of the effect.
  Effects->Update(0.f, Hero, View);
  EXPECT_TRUE(Effects->IsEffectInactive(Handle)) << "the effect blends out";
  EXPECT_EQ(Hero->mShakeSystem->FindEntry(Shake), INDEX_NONE);
  EXPECT_FLOAT_EQ(Manager->Controller->MaxSpeed, Hero->mHeroSettings->GetScaledMoveSpeed());
}

TEST_F(SlideTest, AKillVolumesDeathComesAtOnceAnyOtherWhenTheSlideEnds) {
  // The kill volume's mark decides when a death comes, not whether: set with a death gives one
  // during the slide, unset with a death gives it at the end, and set without a death gives none
  // at all.
  const struct {
    const char* Name;
    INT bImmediate;
    UBOOL bDeath;
    INT DeathsDuringSlide;
  } Cases[] = {{"a kill volume", 1, TRUE, 1}, {"any other death", 0, TRUE, 0}, {"no death", 1, FALSE, 0}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The same hero goes through all three slides, so the count starts afresh for each.
    Hero->Deaths = 0;
    StartSlide();
    // Written after the slide has begun and before the death is offered, since the launch state
    // picks between now and later when it handles that event.
    Slide->bImmediateDeath = Case.bImmediate;
    // A kind other than zero, so that the 0 expected below shows it was reset before the death
    // sequence began.
    Manager->Controller->DeathKind = 5;
    if (Case.bDeath) {
      EXPECT_EQ(OfferToLaunchState(TEXT("Death")), 1);
    }
    // Swallowed means that the event is reported as handled and yet changes nothing: the hero is
    // still sliding after the next tick.
    EXPECT_EQ(OfferToLaunchState(TEXT("Fall")), 1) << "a fall during the slide is swallowed";
    Tick();
    ASSERT_TRUE(IsHeroInSlideState(Hero)) << "the slide goes on";
    EXPECT_EQ(Hero->Deaths, Case.DeathsDuringSlide);
    EndSlide();
    EXPECT_FALSE(IsHeroInSlideState(Hero));
    // For the kill volume this also shows that leaving the slide does not start a second death on
    // top of the first.
    EXPECT_EQ(Hero->Deaths, Case.bDeath ? 1 : 0) << "one death, at once or at the end";
    if (Case.bDeath) {
      EXPECT_EQ(Hero->DeathKindSeen, 0);
    }
    EXPECT_EQ(Slide->bImmediateDeath, 0) << "leaving the slide clears the kill volume's mark";
  }
}

TEST_F(SlideTest, SettingsWithoutACameraEffectAddNoneAndStillEndCleanly) {
  // Cleared before the slide starts, so that it runs from beginning to end without an effect to
  // add or release.
  Settings->CameraEffect = nullptr;
  StartSlide();
  EXPECT_EQ(TestedEffects().Num(), 0);
  EndSlide();
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_EQ(Hero->mShakeSystem->FindEntry(Shake), INDEX_NONE);
}
