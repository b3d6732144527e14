// The rush: the speed curves' lookups, and on a running game the wait, run, accelerate and
// decelerate states, the stamina that drains and ends the rush, the shove of what the hero runs
// into, a hit while accelerating and the actions that leave the rush.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/GloamActionRequestTable.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CRush.h"
#include "Moves/Gloam3CSlide.h"
#include "Moves/Gloam3CVNGameWorld.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "Pawn/GloamHero3CEvents.h"
#include "TestFrames.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Something the hero can shove: it keeps the hits it receives.
class ATestShoveTarget : public AActor, public IGloamHitReactionSystemInterface {
  DECLARE_CLASS(ATestShoveTarget, AActor, 0, RushTest)

public:
  // Holds copies, so a test can look at a hit after the sender's own is gone.
  std::vector<FGloamHitDescription> Hits;
  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override {
    Hits.push_back(_Hit);
    return TRUE;
  }
};
IMPLEMENT_CLASS(ATestShoveTarget) { IMPLEMENTS(IGloamHitReactionSystemInterface); }

namespace {

// The keys are pairs of time and value, added in the order they are listed.
UCurve* MakeCurve(UObject* _Outer, std::initializer_list<std::pair<FLOAT, FLOAT>> _Keys) {
  UCurve* Curve = ConstructObject<UCurve>(_Outer);
  for (const auto& Key : _Keys) Curve->AddKey(Key.first, Key.second);
  return Curve;
}

}  // namespace

TEST(RushCurveTest, TheTimeForAValueIsWhereTheCurveFirstPassesItElseTheNearestKey) {
  // On the first curve 300 lies halfway to 600, so the time is 0.5. The value 900 is out of reach:
  // the keys at 1 and 2 are equally near with 600, and the earlier one wins.
  UCurve* Up = MakeCurve(UObject::GetTransientPackage(), {{0.f, 0.f}, {1.f, 600.f}, {2.f, 600.f}});
  // 200 is passed at 0.5 going up and again at 2 going down, and the first pass counts.
  UCurve* Hump = MakeCurve(UObject::GetTransientPackage(), {{0.f, 0.f}, {1.f, 400.f}, {3.f, 0.f}});
  const struct {
    const char* Name;
    const UCurve* Curve;
    FLOAT Value, Time;
  } Cases[] = {
      {"inside the first segment", Up, 300.f, 0.5f},
      {"a flat segment at its start", Up, 600.f, 1.f},
      {"above every key: the nearest key", Up, 900.f, 1.f},
      {"the first pass on the way up", Hump, 200.f, 0.5f},
      {"no keys", nullptr, 200.f, 0.f},
  };
  for (const auto& Case : Cases) EXPECT_FLOAT_EQ(FindCurveTimeForValue(Case.Curve, Case.Value), Case.Time) << Case.Name;
  EXPECT_FLOAT_EQ(GetCurveEndTime(Hump), 3.f);
  // An end at time 0 would make a state that waits for the end of its curve finish at once.
  EXPECT_GT(GetCurveEndTime(ConstructObject<UCurve>()), 1e30f) << "a curve without keys never ends";
}

// Runs the rush on a real hero in a started game, with curves chosen for easy sums: 600 gained or
// lost over one second, which is 20 a frame. The tests set the raw stick and the hero's velocity
// by hand, tick the 3C component and read the state and the wanted speed. Since the world does not
// move the hero, the wanted and the actual velocity are separate things here.
class RushTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs for each test while the package registration outlasts it, so the test class is
    // registered the first time only.
    if (!UObject::IsNativePackageRegistered(TEXT("RushTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("RushTest"), [](FNativePackageContents& P) { P.Class<ATestShoveTarget>(); });
    }
    Game = StartGame();
    ASSERT_TRUE(Game);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero && Hero->mStaminaComponent && Hero->mHealthComponent);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
    Settings = ConstructObject<UGloam3CSettings_Rush>(Level->GetPackage());
    Settings->AccelerationCurve = MakeCurve(Level->GetPackage(), {{0.f, 0.f}, {1.f, 600.f}});
    Settings->DecelerationCurve = MakeCurve(Level->GetPackage(), {{0.f, 600.f}, {1.f, 0.f}});
    // Below the acceleration curve's top of 600, so the speed limit and the end of the curve can
    // be told apart.
    Settings->RushSpeed = 550.f;
    Settings->BumpSpeed = 400.f;
    Settings->HurtSpeed = 150.f;
    // A value unlike the hero's ordinary turn rate, to show which tuning is in force at this
    // index.
    Settings->MoveTuning[2] = 123.f;
    Hero->mHeroSettings->mRush3CSettings = Settings;
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine && Manager->Controller);
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
    Rush = GetRushMove(Manager->Controller);
    ASSERT_TRUE(Rush) << "the move container builds the rush move";
    // The machine is started again now that the settings are in place, and one tick brings it into
    // its first state.
    Manager->Restart3CMachine(TRUE);
    Tick();
  }

  void Tick(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) Manager->Tick3C(Frame30Hz);
  }
  UBOOL InState(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }
  UBOOL RushActive() const {
    // Starts at zero, so a variable the lookup leaves untouched reads as not rushing.
    FLOAT Value = 0.f;
    Hero->Mesh->GetAnimVariable(FName(TEXT("Rush_bActive")), Value);
    return Value != 0.f;
  }
  void StartRush() {
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Rush_Enter"))));
    // The request alone does not change the state, the ticks that follow carry it out.
    Tick(2);
    ASSERT_TRUE(IsHeroInRushState(Hero));
  }
  // Y is forward and X is sideways. This is the raw input, not the PlayerInput axis that the dash
  // case sets.
  void Stick(FLOAT _Forward) { PC->RawMoveInput = FVector2D(0.f, _Forward); }
  void SendToMachine(Gloam3CEvent& _Event) { Manager->HandleEvent(_Event); }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  UGloam3CSettings_Rush* Settings = nullptr;
  FGloam3CRushMove* Rush = nullptr;
};

TEST_F(RushTest, TheRushWaitsForTheStickAcceleratesAndDeceleratesBackToWaiting) {
  StartRush();
  EXPECT_TRUE(RushActive());
  EXPECT_FLOAT_EQ(Manager->Controller->MaxSpeed, 550.f);
  EXPECT_FLOAT_EQ(Manager->Controller->Tunables[2], 123.f) << "the rush's tunables";
  EXPECT_TRUE(FGloamVNGameWorld(Hero).IsInRushOrDashState()) << "the climbing checks see the rush";
  Tick(3);
  EXPECT_TRUE(InState(FGloam3CState_RushWait::StaticStateTypeId())) << "the stick at rest keeps it waiting";
  EXPECT_EQ(Manager->Controller->DesiredVelocity, FVector());

  Stick(1.f);
  // 15 frames are half a second, which the curve maps to 300. The tolerance of 25 leaves room for
  // one frame of 20 more or less.
  Tick(15);
  EXPECT_TRUE(InState(FGloam3CState_RushAccelerate::StaticStateTypeId()));
  const FLOAT Fast = Manager->Controller->DesiredVelocity.Size2D();
  EXPECT_NEAR(Fast, 300.f, 25.f) << "half way along the acceleration curve";

  Stick(0.f);
  Tick();
  EXPECT_TRUE(InState(FGloam3CState_RushDecelerate::StaticStateTypeId()));
  EXPECT_LT(Manager->Controller->DesiredVelocity.Size2D(), Fast) << "it picks up the deceleration at the speed it had";
  // The deceleration starts at the point of its curve that matches the current speed, so one frame
  // costs about 20. Starting at the top of that curve would make the speed jump up to nearly 600.
  EXPECT_GT(Manager->Controller->DesiredVelocity.Size2D(), Fast - 40.f);
  // From about 300 the curve has half a second left, and 20 frames outlast it.
  Tick(20);
  EXPECT_TRUE(InState(FGloam3CState_RushWait::StaticStateTypeId())) << "the deceleration's end waits again";
  EXPECT_TRUE(IsHeroInRushState(Hero));
}

TEST_F(RushTest, StaminaDrainsAboveTheDefaultSpeedAndAtZeroEndsTheRushWithTheStickHeld) {
  UGloamStaminaComponent* Stamina = Hero->mStaminaComponent;
  Stamina->mDrainRate = 0.5f;
  Stamina->SetEnabled(TRUE);
  Stamina->SetStamina(1.f);
  StartRush();
  Stick(1.f);
  Tick(2);
  ASSERT_TRUE(InState(FGloam3CState_RushAccelerate::StaticStateTypeId()));
  // The ticks before this may already have booked a cost, so the count starts again from zero.
  Stamina->mPendingCost = 0.f;
  // The drain goes by the hero's actual velocity, which nothing else in this test updates.
  Hero->Velocity = FVector(Hero->mHeroSettings->GetScaledMoveSpeed(), 0.f, 0.f);
  Tick();
  EXPECT_EQ(Stamina->mPendingCost, 0.f) << "at the default speed nothing drains";
  Hero->Velocity = FVector(550.f, 0.f, 0.f);
  Tick();
  // 550 is the full rush speed, so the whole rate applies: 0.5 over one frame of 1/30 second is
  // about 0.0167.
  EXPECT_NEAR(Stamina->mPendingCost, 0.5f * Frame30Hz, 1e-5f) << "full speed over the limit";
  // The rush only books the cost. The stamina itself drops when its own component ticks.
  Stamina->Tick(Frame30Hz);
  EXPECT_NEAR(Stamina->GetStamina(), 1.f - 0.5f * Frame30Hz, 1e-5f);

  Hero->mStaminaComponent->SetStamina(0.f);
  // The stick is still held forward, so it is the empty stamina that ends the rush.
  Tick(2);
  EXPECT_FALSE(IsHeroInRushState(Hero));
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(RushActive());
  // Leaving hands the ordinary speed limit and tuning back. Without that the hero would walk on
  // with the rush's values.
  EXPECT_FLOAT_EQ(Manager->Controller->MaxSpeed, Hero->mHeroSettings->GetScaledMoveSpeed());
  EXPECT_FLOAT_EQ(Manager->Controller->Tunables[2], Hero->mHeroSettings->m3CTurnRate);
}

TEST_F(RushTest, ASpeedOfAtLeastTheBumpSpeedShovesWhatTakesHits) {
  ATestShoveTarget* Target = Level->Spawn<ATestShoveTarget>(FVector(100.f, 0.f, 80.5f));
  ASSERT_TRUE(Target);
  const struct {
    FLOAT Speed;
    UBOOL bShoves;
  } Cases[] = {{399.9f, FALSE}, {400.f, TRUE}, {500.f, TRUE}};
  for (const auto& Case : Cases) {
    Target->Hits.clear();
    // The downward 50 tests that height does not count: at 399.9 the full speed would be about
    // 403, past the limit of 400, and yet no shove is expected.
    Hero->Velocity = FVector(Case.Speed, 0.f, -50.f);
    EXPECT_EQ(ShoveOnBump(Hero, Target, FVector(1.f, 0.f, 0.f)), Case.bShoves) << Case.Speed;
    // An ASSERT, because the first hit is read right below and must exist.
    ASSERT_EQ(Target->Hits.size(), Case.bShoves ? 1u : 0u) << Case.Speed;
    if (!Case.bShoves) continue;
    const FGloamHitDescription& Hit = Target->Hits[0];
    EXPECT_EQ(Hit.mHitFlags, 0x40000u);
    EXPECT_FLOAT_EQ(Hit.Impulse, Case.Speed) << "the horizontal speed";
    EXPECT_EQ(Hit.mInstigator, Hero);
    EXPECT_EQ(Hit.HitLocation, (Hero->Location + Target->Location) * 0.5f);
  }
  // Well above the bump speed, so the refusal can come only from what is being bumped.
  Hero->Velocity = FVector(600.f, 0.f, 0.f);
  EXPECT_FALSE(ShoveOnBump(Hero, Hero->Controller, FVector(1.f, 0.f, 0.f))) << "what takes no hits is not shoved";

  // Running into it while rushing.
  Target->Hits.clear();
  StartRush();
  Stick(1.f);
  Tick(2);
  ASSERT_TRUE(InState(FGloam3CState_RushRun::StaticStateTypeId()));
  Hero->Velocity = FVector(500.f, 0.f, 0.f);
  FGloam3CEvent_Bump Bump(Hero);
  Bump.mOther = Target;
  // The bump's normal points back at the hero, against his way, whereas the direct calls above
  // pass the forward direction.
  Bump.mHitNormal = FVector(-1.f, 0.f, 0.f);
  SendToMachine(Bump);
  EXPECT_EQ(Target->Hits.size(), 1u);
}

TEST_F(RushTest, AHitWhileAcceleratingOnlyEverLowersTheSpeed) {
  StartRush();
  Stick(1.f);
  // 24 frames are 0.8 seconds, or about 480, well above the hurt speed of 150.
  Tick(24);
  ASSERT_TRUE(InState(FGloam3CState_RushAccelerate::StaticStateTypeId()));
  const FLOAT Before = Manager->Controller->DesiredVelocity.Size2D();
  ASSERT_GT(Before, 150.f);
  FGloamHitDescription Record;
  const FLOAT Damage = 10.f;
  Record.HitTypeSource.Damage = Damage;
  FGloam3CEvent_HitApplied Hit(Hero);
  Hit.mHit = &Record;
  SendToMachine(Hit);
  Tick();
  // The hit moves the acceleration back to where its curve gives 150, and the next frame goes on
  // from there: 150 + 20 = 170.
  EXPECT_NEAR(Manager->Controller->DesiredVelocity.Size2D(), 150.f + 600.f * Frame30Hz, 1.f) << "cut back to the hurt speed";

  // At a speed below the hurt speed a hit changes nothing.
  Stick(0.f);
  // 25 frames are more than a full second's curve needs from here, so the next start begins from
  // rest.
  Tick(25);
  Stick(1.f);
  Tick(2);
  ASSERT_TRUE(InState(FGloam3CState_RushAccelerate::StaticStateTypeId()));
  const FLOAT Slow = Manager->Controller->DesiredVelocity.Size2D();
  ASSERT_LT(Slow, 150.f);
  SendToMachine(Hit);
  Tick();
  // Had the hit set the speed to 150 outright, it would have made a slow hero faster. He just
  // gains his usual 20.
  EXPECT_NEAR(Manager->Controller->DesiredVelocity.Size2D(), Slow + 600.f * Frame30Hz, 1.f);
}

TEST_F(RushTest, TheExitActionsLeaveTheRushAndAForcedRushIgnoresRushExit) {
  StartRush();
  Rush->bConstantRush = 1;
  // The request is accepted even though the forced rush does nothing with it, so the return value
  // does not say that the rush will end.
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Rush_Exit"))));
  Tick(2);
  EXPECT_TRUE(InState(FGloam3CState_RushConstant::StaticStateTypeId())) << "forced: constant speed, no exit";
  // The stick has been at rest all along: a forced rush runs at the full rush speed without any
  // input.
  EXPECT_FLOAT_EQ(Manager->Controller->DesiredVelocity.Size2D(), 550.f);
  Rush->bConstantRush = 0;
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Rush_Exit"))));
  Tick(2);
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_EQ(Rush->bConstantRush, 0);

  const struct {
    const TCHAR* Action;
    INT StateId;
  } Cases[] = {
      {TEXT("Slide"), FGloam3CSlideLaunchState::StaticStateTypeId()},
      {TEXT("Crouch_Enter"), FGloam3CDefaultState::StaticStateTypeId()},
      {TEXT("Dash"), FGloam3CDashCompositeState::StaticStateTypeId()},
  };
  for (const auto& Case : Cases) {
    // The case before ended in another state, so the machine is started again before the next
    // rush.
    Manager->Restart3CMachine(TRUE);
    Tick();
    StartRush();
    Hero->Physics = PHYS_Falling;
    // A dash lasts while the stick holds its way.
    PC->PlayerInput->aForward = 1.f;
    ASSERT_TRUE(Manager->RequestAction(FName(Case.Action))) << Case.Action;
    Tick();
    EXPECT_FALSE(IsHeroInRushState(Hero)) << Case.Action;
    EXPECT_TRUE(InState(Case.StateId)) << Case.Action;
    EXPECT_FALSE(RushActive()) << Case.Action;
    // Physics and input are put back, so that the next case starts its rush on the ground with the
    // axis at rest.
    Hero->Physics = PHYS_Walking;
    PC->PlayerInput->aForward = 0.f;
  }
}

TEST_F(RushTest, TheRushRulesOfferTheRushForwardWithBreathLeftAndItsExitOnlyWhileRushing) {
  const FName Enter(TEXT("Rush_Enter"));
  // A stick at rest does not stand in the way, but one pushed sideways does, and so does empty
  // stamina even when the stick points forward.
  const struct {
    const char* Name;
    FVector2D Stick;
    FLOAT Stamina;
    UBOOL bOffered;
  } Cases[] = {
      {"at rest", FVector2D(0.f, 0.f), 1.f, TRUE},
      {"forward", FVector2D(0.f, 1.f), 1.f, TRUE},
      {"steering away", FVector2D(1.f, 0.f), 1.f, FALSE},
      {"out of breath", FVector2D(0.f, 1.f), 0.f, FALSE},
  };
  for (const auto& Case : Cases) {
    PC->RawMoveInput = Case.Stick;
    Hero->mStaminaComponent->SetStamina(Case.Stamina);
    EXPECT_EQ(PC->IsActionRuleMet(ACTIONRULE_Rush, Enter), Case.bOffered) << Case.Name;
  }
  // The last case left the stamina at zero. Full stamina and a stick at rest match the first case,
  // which was offered, so the refusal at the end comes from the rush already running.
  Hero->mStaminaComponent->SetStamina(1.f);
  PC->RawMoveInput = FVector2D();
  EXPECT_FALSE(PC->IsActionRuleMet(ACTIONRULE_InRush, FName(TEXT("Rush_Exit"))));
  StartRush();
  EXPECT_TRUE(PC->IsActionRuleMet(ACTIONRULE_InRush, FName(TEXT("Rush_Exit"))));
  EXPECT_FALSE(PC->IsActionRuleMet(ACTIONRULE_Rush, Enter)) << "not again while rushing";
}
