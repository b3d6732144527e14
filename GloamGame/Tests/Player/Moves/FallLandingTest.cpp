// The hero's fall and landings on a small map: the drop classes and their damage, the landing the
// in-air state picks with the hit it delivers, the short fall, the upgrade, the landing's
// interruption, the jump-down and the long fall over a lethal drop.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamHitReactionSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CBlendedMove.h"
#include "Moves/Gloam3CFall.h"
#include "Pawn/GloamHero3CEvents.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Records the hits the hero receives and takes them, so the hero's health stays out of it.
class UTestFallHitRecorder : public UObject, public IGloam3CEventHandler {
  DECLARE_CLASS(UTestFallHitRecorder, UObject, 0, FallLandingTest)

public:
  std::vector<FGloamHitDescription> Hits;
  // Returns TRUE for a received hit even when it carries no record, which claims the event; other
  // events get FALSE and pass on. The record is copied because the event holds just a pointer to
  // it.
  UBOOL Handle3CEvent(Gloam3CEvent& _Event) override {
    if (const FGloam3CEvent_HitReceived* Received = _Event.As<FGloam3CEvent_HitReceived>()) {
      if (Received->mHit) Hits.push_back(*Received->mHit);
      return TRUE;
    }
    return FALSE;
  }
};
IMPLEMENT_CLASS(UTestFallHitRecorder) { IMPLEMENTS(IGloam3CEventHandler); }

namespace {

}  // namespace

TEST(FallLandingClassifyTest, DropsFallIntoTheirClassAtEachThresholdAndHurtOnlyWhenHeavy) {
  UGloam3CSettings_Fall* Settings = ConstructObject<UGloam3CSettings_Fall>();
  Settings->mMediumLandingHeight = 100.f;
  Settings->mHardLandingHeight = 200.f;
  Settings->mLethalHeight = 500.f;
  // Each threshold belongs to the class above it, so exactly 100 is already medium. Heavy damage
  // grows over the span from hard to lethal: a drop of 350 gives (350 - 200) / (500 - 200) * 100 =
  // 50, and exactly 200 gives 0. From 500 on, the landing turns light and silent but carries the
  // lethal damage.
  const struct {
    const char* Name;
    FLOAT Drop;
    UBOOL bUpgrade;
    INT Type;
    FLOAT Damage;
    UBOOL bNoise;
  } Cases[] = {
      {"a step down", 99.9f, FALSE, LANDING_Light, 0.f, FALSE},
      {"exactly medium", 100.f, FALSE, LANDING_Medium, 0.f, TRUE},
      {"exactly hard: heavy, nothing above the threshold to hurt", 200.f, FALSE, LANDING_Heavy, 0.f, TRUE},
      {"half way to lethal", 350.f, FALSE, LANDING_Heavy, 50.f, TRUE},
      {"the upgrade takes the damage, not the noise", 350.f, TRUE, LANDING_Heavy, 0.f, TRUE},
      {"exactly lethal: a light landing, silent, deadly", 500.f, FALSE, LANDING_Light, GLOAM_LethalFallDamage, FALSE},
      {"lethal whatever the upgrade", 800.f, TRUE, LANDING_Light, GLOAM_LethalFallDamage, FALSE},
  };
  for (const auto& Case : Cases) {
    const FGloamLandingResult Result = ClassifyLanding(Case.Drop, *Settings, 100.f, Case.bUpgrade);
    EXPECT_EQ(Result.Type, Case.Type) << Case.Name;
    EXPECT_FLOAT_EQ(Result.Damage, Case.Damage) << Case.Name;
    EXPECT_EQ(Result.bNoise, Case.bNoise) << Case.Name;
  }

  // Heights set the wrong way round leave no span to scale over: no division by zero.
  Settings->mLethalHeight = 200.f;
  // 199 lies just under the height that now serves as both hard and lethal, so the drop is still
  // medium and free of damage.
  const FGloamLandingResult Flat = ClassifyLanding(199.f, *Settings, 100.f, FALSE);
  EXPECT_EQ(Flat.Type, LANDING_Medium);
  EXPECT_EQ(Flat.Damage, 0.f);
}

// Fixture with a flat floor and one hero, driven by ticking the 3C manager directly. The usual
// order is StartFalling, Land, then the landing's end notify, which brings the hero back to the
// default state for the next case.
class FallLandingTest : public testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("FallLandingTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("FallLandingTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestFallHitRecorder>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    // A centre at 80.5 with a height of 80 leaves the feet half a unit above the floor, near
    // enough to count as standing.
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Settings = ConstructObject<UGloam3CSettings_Fall>(Level.GetPackage());
    // The same heights and scale as in the classification test, so its numbers hold here too: a
    // drop of 350 costs 50.
    Settings->mMediumLandingHeight = 100.f;
    Settings->mHardLandingHeight = 200.f;
    Settings->mLethalHeight = 500.f;
    Hero->mHeroSettings->mFall3CSettings = Settings;
    Hero->mHeroSettings->mFallDamageScale = 100.f;
    // The hero needs a mesh because AnimInt and AnimBool read the animation variables from it.
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine && Manager->Controller);
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    // The interruption test writes the stick straight into PlayerInput, so one has to exist.
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
    Recorder = ConstructObject<UTestFallHitRecorder>();
    Manager->AddEventHandler(Recorder);
    Fall = GetFallRequest(Manager->Controller);
    ASSERT_TRUE(Fall) << "the controller's entry 18 is the fall";
    // The restart comes after the settings, mesh and recorder are in place, and one tick then
    // brings the machine into its first state.
    Manager->Restart3CMachine(TRUE);
    Tick();
  }

  // Ticks the 3C manager alone and not the world, so the tests set the hero's physics mode and
  // send the landed event themselves.
  void Tick(FLOAT _DeltaTime = Frame30Hz) { Manager->Tick3C(_DeltaTime); }
  UBOOL InState(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }
  INT AnimInt(const TCHAR* _Name) const {
    // Stays -1 if the lookup writes nothing, so a variable that was not set is not mistaken for
    // landing type 0.
    INT Value = -1;
    Hero->Mesh->GetAnimVariableInt(FName(_Name), Value);
    return Value;
  }
  UBOOL AnimBool(const TCHAR* _Name) const {
    // The flag is read as a number, where anything but zero is true; one that was not set reads as
    // false.
    FLOAT Value = 0.f;
    Hero->Mesh->GetAnimVariable(FName(_Name), Value);
    return Value != 0.f;
  }
  // Starts a fall and ticks into the air.
  void StartFalling() {
    // A fall starts over clear ground: with the floor within the probe below the feet, the
    // machine would not let the hero fall.
    Hero->Location.Z = Max(Hero->Location.Z, 300.f);
    Hero->Physics = PHYS_Falling;
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Fall"))));
    Tick();
    Tick();
    ASSERT_TRUE(InState(FGloam3CFallAirState::StaticStateTypeId()));
  }
  // Lands after a drop of the depth below where the fall started.
  void Land(FLOAT _Drop) {
    // The hero is not moved. The height the fall is measured from is placed above the feet
    // instead: feet at 220 and a drop of 350 give 570.
    Hero->mHangFeetHeight = Hero->GetFeetLocation().Z + _Drop;
    FGloam3CEvent_Landed Landed(Hero);
    Landed.mHitNormal = FVector(0, 0, 1);
    Landed.mLocation = Hero->GetFeetLocation();
    // The event has to arrive while the hero still falls. If the physics went to walking and a
    // tick ran first, the fall would end without any landing.
    Manager->HandleEvent(Landed);
    Hero->Physics = PHYS_Walking;
    Tick();
  }
  // Sends an animation notify by name, since no animation plays here to fire it.
  void Notify(const TCHAR* _Name) { Manager->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(_Name))); }

  FTestLevelBuilder Level{TEXT("FallLandingMap")};
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  UGloam3CSettings_Fall* Settings = nullptr;
  UTestFallHitRecorder* Recorder = nullptr;
  FGloamFallRequest* Fall = nullptr;
};

TEST_F(FallLandingTest, TheLandingPlaysItsClassAndADamagingOneDeliversTheFallHit) {
  // The lethal row expects the light state and type although its damage kills, just as the
  // classification gives it.
  const struct {
    const char* Name;
    FLOAT Drop;
    INT StateId;
    INT Type;
    FLOAT Damage;  // 0: no hit
  } Cases[] = {
      {"light", 50.f, FGloam3CLandingLightState::StaticStateTypeId(), LANDING_Light, 0.f},
      {"medium", 150.f, FGloam3CLandingMediumState::StaticStateTypeId(), LANDING_Medium, 0.f},
      {"heavy", 350.f, FGloam3CLandingHeavyState::StaticStateTypeId(), LANDING_Heavy, 50.f},
      {"lethal", 600.f, FGloam3CLandingLightState::StaticStateTypeId(), LANDING_Light, GLOAM_LethalFallDamage},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Hits pile up across the rows, so without the clear the count of one below would fail from
    // the second damaging row on.
    Recorder->Hits.clear();
    StartFalling();
    EXPECT_TRUE(InState(FGloam3CFallState::StaticStateTypeId()));
    Land(Case.Drop);
    EXPECT_TRUE(InState(Case.StateId));
    EXPECT_TRUE(IsHeroInLandingState(Hero));
    EXPECT_EQ(IsHeroInLandingHeavyState(Hero), Case.Type == LANDING_Heavy) << "the hero answers for its landing";
    EXPECT_EQ(AnimInt(TEXT("Fall_eLandingType")), Case.Type);
    EXPECT_TRUE(AnimBool(TEXT("Fall_bLanding")));
    if (Case.Damage > 0.f) {
      ASSERT_EQ(Recorder->Hits.size(), 1u);
      const FGloamHitDescription& Hit = Recorder->Hits[0];
      EXPECT_EQ(Hit.mHitFlags, 0x200008u);
      // The hit points straight down, whatever the hero's facing.
      EXPECT_EQ(Hit.HitDirection, FVector(0, 0, -1));
      EXPECT_FLOAT_EQ(Hit.GetDamage(), Case.Damage);
    } else {
      EXPECT_TRUE(Recorder->Hits.empty());
    }
    // One notify ends the landing; two ticks leave room for the landing to finish and for the
    // default state to take over.
    Notify(TEXT("3CFallLandingAnimEnd"));
    Tick();
    Tick();
    EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId())) << "the landing's end hands back";
    EXPECT_FALSE(InState(FGloam3CFallState::StaticStateTypeId()));
    EXPECT_FALSE(AnimBool(TEXT("Fall_bActive")));
    EXPECT_FALSE(IsHeroInLandingState(Hero));
  }
}

TEST_F(FallLandingTest, TheUpgradeSparesTheHitAndAShortFallSkipsTheLandingButNotTheHit) {
  {
    // The registration lives as long as the inner block, so the second half of the test runs
    // without the upgrade and the same drop of 350 hurts again.
    FHookRegistration Upgrade = FGloamFallUpgradeQuery::Hook().Add([](const AGloamPawn_Hero*) { return true; });
    StartFalling();
    Land(350.f);
    EXPECT_TRUE(InState(FGloam3CLandingHeavyState::StaticStateTypeId()));
    EXPECT_TRUE(Recorder->Hits.empty());
    Notify(TEXT("3CFallLandingAnimEnd"));
    Tick();
    Tick();
  }
  // Set before the fall starts, since it makes the fall a short one. The heavy landing is then
  // skipped, but its hit must still arrive.
  Hero->mHeroFlags |= HEROFLAG_LedgeFound;
  StartFalling();
  EXPECT_TRUE(AnimBool(TEXT("Fall_bShort")));
  Land(350.f);
  Tick();
  EXPECT_FALSE(InState(FGloam3CLandingHeavyState::StaticStateTypeId()));
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  // The first half left the recorder empty, so the single hit comes from the short fall.
  EXPECT_EQ(Recorder->Hits.size(), 1u);
}

TEST_F(FallLandingTest, OnlyAfterTheInterruptionNotifyDoesTheStickOrACrouchEndTheLanding) {
  // The notify opens the landing to interruption, and then either the stick or the crouch is
  // enough. Neither works without it, and the notify alone ends nothing.
  const struct {
    const char* Name;
    UBOOL bNotify, bStick, bCrouch, bEnds;
  } Cases[] = {
      {"stick without the notify", FALSE, TRUE, FALSE, FALSE},
      {"crouched without the notify", FALSE, FALSE, TRUE, FALSE},
      {"notify alone", TRUE, FALSE, FALSE, FALSE},
      {"notify and stick", TRUE, TRUE, FALSE, TRUE},
      {"notify and crouched", TRUE, FALSE, TRUE, TRUE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    StartFalling();
    Land(150.f);
    ASSERT_TRUE(InState(FGloam3CLandingMediumState::StaticStateTypeId()));
    if (Case.bNotify) Notify(TEXT("3CInterruption"));
    PC->PlayerInput->aForward = Case.bStick ? 0.5f : 0.f;
    if (Case.bCrouch) Hero->mHeroFlags |= HEROFLAG_Crouched;
    Tick();
    Tick();
    EXPECT_EQ(!InState(FGloam3CLandingMediumState::StaticStateTypeId()), Case.bEnds);
    // Stick and crouch are put back before the next row, or they would count as its input as well.
    PC->PlayerInput->aForward = 0.f;
    Hero->mHeroFlags &= ~HEROFLAG_Crouched;
    // Closes the landing for the rows that did not end it, so each row starts from the default
    // state.
    Notify(TEXT("3CFallLandingAnimEnd"));
    Tick();
    Tick();
    ASSERT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  }
}

TEST_F(FallLandingTest, AFallAskedForWithTheFloorJustBelowTheFeetChangesNothing) {
  ASSERT_FALSE(Hero->HasGroundClearance()) << "standing on the floor";
  // The request is accepted even though no fall follows, so its return value does not prove that
  // the hero is falling. StartFalling lifts him to at least 300 for this reason.
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Fall"))));
  Tick();
  Tick();
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(InState(FGloam3CFallAirState::StaticStateTypeId()));
}

TEST_F(FallLandingTest, CrouchingInTheAirIsSwallowedAndTheGroundEndsAFallWithoutLanding) {
  StartFalling();
  // TRUE means that the fall took the request. Swallowing it keeps the hero in the air state
  // instead of changing to a crouch.
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Crouch_Enter"))));
  Tick();
  EXPECT_TRUE(InState(FGloam3CFallAirState::StaticStateTypeId()));
  // Placed on the ground with no landed event.
  Hero->Physics = PHYS_Walking;
  Tick();
  Tick();
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
}

TEST_F(FallLandingTest, TheJumpDownBlendsToItsTargetAndFallsOrEndsAtOnceWithoutOne) {
  FGloamJumpDownRequest* JumpDown = GetJumpDownRequest(Manager->Controller);
  ASSERT_TRUE(JumpDown);
  EXPECT_FALSE(JumpDown->CanJumpDown(FName(TEXT("JumpDown")))) << "no target";
  // Asked for without being offered: the request is still accepted, and the move must end by
  // itself when it finds no target.
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("JumpDown"))));
  Tick();
  Tick();
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));

  const FVector Target(40.f, 0.f, 0.f);
  // The lambda refers to Target by reference, so Target is declared first and outlives the
  // registration.
  FHookRegistration Provider = FGloamJumpDownTargetProvider::Hook().Add([&](const AGloamPawn_Hero*, FVector& _Out) {
    _Out = Target;
    return true;
  });
  // Having a target is not enough, as the action name must match too.
  EXPECT_FALSE(JumpDown->CanJumpDown(FName(TEXT("Fall"))));
  EXPECT_TRUE(JumpDown->CanJumpDown(FName(TEXT("JumpDown"))));
  // The query that succeeded has already stored the target, before the jump is requested.
  EXPECT_EQ(JumpDown->JumpDownTarget, Target);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("JumpDown"))));
  Tick();
  EXPECT_TRUE(InState(FGloam3CJumpDownState::StaticStateTypeId()));
  EXPECT_EQ(GetBlendedMoveRequest(Manager->Controller)->TargetLocation, Target);
  // Falling physics during the blend make its end lead into the air state.
  Hero->Physics = PHYS_Falling;
  // Stops at the first frame in the air. The limit of ten frames makes a blend that does not
  // finish fail the check below instead of looping for ever.
  for (INT Frame = 0; Frame < 10 && !InState(FGloam3CFallAirState::StaticStateTypeId()); ++Frame) Tick();
  EXPECT_TRUE(InState(FGloam3CFallAirState::StaticStateTypeId()));
}

TEST_F(FallLandingTest, FiveSecondsOverALethalDropKillThroughTheFallWithItsCause) {
  // 1200 is far above the lethal height of 500, and StartFalling keeps it because it raises the
  // hero only when he is lower than 300.
  Hero->SetLocation(FVector(0, 0, 1200.f));
  StartFalling();
  // At 30 frames a second, 140 ticks and the two in StartFalling make about 4.7 seconds. The 20
  // that follow bring it to 5.4, past the limit of five.
  for (INT Frame = 0; Frame < 140; ++Frame) Tick();
  EXPECT_TRUE(InState(FGloam3CFallAirState::StaticStateTypeId())) << "still in the air before 5 s";
  // Cleared here so that the value checked below must have been written in the last 20 frames.
  Manager->Controller->DeathKind = 0;
  for (INT Frame = 0; Frame < 20; ++Frame) Tick();
  EXPECT_EQ(Manager->Controller->DeathKind, 2) << "no fall damage yet: cause 2, not the root's";
}
