// The hero pawn on small test levels: placement, posture, the low ceiling, speed limits, stairs,
// slopes, teleports, 3C forwarding and its checkpoint record.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamHeadHeightComponent.h"
#include "ActorEventRecorder.h"
#include "AnimNotifyEvents.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamHurtReaction.h"
#include "GloamInventorySystem.h"
#include "AkSoundAssets.h"
#include "GloamInteractionComponent.h"
#include "GloamActionMapManager.h"
#include "GloamCustomAction.h"
#include "GloamDifficultyManager.h"
#include "GloamEquipment.h"
#include "GloamFocusModeComponent.h"
#include "GloamGameInfo.h"
#include "GloamHero3CEvents.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamHeroVariation.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRecordArchives.h"
#include "GloamSkeletalMeshComponent.h"
#include "FMemStack.h"
#include "ScriptObjectRecord.h"
#include "TestFrames.h"
#include "UnObjArchive.h"
#include "GloamSeqAct_Teleport.h"
#include "GloamSeqEvt_ChaseModeChanged.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnCoreGlobals.h"
#include "UnInterp.h"
#include "UnMaterial.h"
#include "UnPlayerInput.h"
#include "UnPrimitiveComponent.h"
#include "UnSequenceVariables.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnStreaming.h"
#include "UnVolume.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <vector>

// Takes the hero's 3C events in order; consumes them when asked to.
class UTest3CEventRecorder : public UObject, public IGloam3CEventHandler {
  // The package name here is the one SetUp registers its classes under; the three test classes
  // share it.
  DECLARE_CLASS(UTest3CEventRecorder, UObject, 0, HeroPawnTest)

public:
  // Tags in order of arrival, from the moment the recorder is attached. Tests compare the whole
  // list or clear it before the step they look at.
  std::vector<F3CEventTag> Types;
  // The answer given to the sender, so a test can see whether the manager hands it back to the
  // hero's caller.
  UBOOL bConsume = FALSE;
  // Filled from posture events alone, so its length also tells how many of them came.
  std::vector<INT> Postures;
  // The event is logged before the answer is given, so a consumed event appears in Types just as
  // an ignored one does.
  UBOOL Handle3CEvent(Gloam3CEvent& _Event) override {
    Types.push_back(_Event.GetType());
    if (const auto* Posture = _Event.As<FGloam3CEvent_Posture>()) Postures.push_back(Posture->mPosture);
    return bConsume;
  }
  // Each comparison adds 0 or 1, so a tag that never came gives 0.
  INT CountOf(F3CEventTag _Tag) const {
    INT Count = 0;
    for (F3CEventTag Type : Types) Count += Type == _Tag;
    return Count;
  }
};
IMPLEMENT_CLASS(UTest3CEventRecorder) { IMPLEMENTS(IGloam3CEventHandler); }

// Records the outputs it is fired with.
class UTestHeroEvent : public UGloamSeqEvt_ChaseModeChanged {
  DECLARE_CLASS(UTestHeroEvent, UGloamSeqEvt_ChaseModeChanged, 0, HeroPawnTest)

public:
  // One entry for each activation: the output index when exactly one was asked for, or -1 for no
  // list, an empty one or several. A -1 in a compared list therefore shows a wrong call, not a
  // missing one.
  std::vector<INT> Fired;
  // The base class is not called, so none of its conditions can suppress an activation: each
  // attempt is recorded and reported as successful.
  UBOOL CheckActivate(AActor*, AActor*, UBOOL, const TArray<INT>* ActivateIndices, UBOOL) override {
    Fired.push_back(ActivateIndices && ActivateIndices->Num() == 1 ? (*ActivateIndices)(0) : -1);
    return TRUE;
  }
};
IMPLEMENT_CLASS(UTestHeroEvent) {}

// A hero whose movement state the test sets.
class ATestStateHero : public AGloamPawn_Hero {
  DECLARE_CLASS(ATestStateHero, AGloamPawn_Hero, 0, HeroPawnTest)

public:
  // The one kind the hero claims to be in. The cases use 0 for no special state.
  INT StateKind = 0;
  // Exactly one kind answers true, so a test can put the hero in a fall or a climb without moving
  // him there.
  UBOOL IsInMovementStateOfKind(INT _Kind) const override { return _Kind == StateKind; }
};
IMPLEMENT_CLASS(ATestStateHero) {}

namespace {

// Holds the level, the settings and the event recorder shared by the hero tests. SetUp only adds
// the floor: each test adds its own solids, calls Level.Build() and then spawns, in that order.
class HeroPawnTest : public testing::Test {
protected:
  void SetUp() override {
    // The global frame time is given the same value that the tests pass to Level.Tick.
    GDeltaTime = Frame30Hz;
    // The registration outlasts a single test, so later tests in the same process find the package
    // there and must not register it again.
    if (!UObject::IsNativePackageRegistered(TEXT("HeroPawnTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("HeroPawnTest"), [](FNativePackageContents& P) {
        P.Class<UTest3CEventRecorder>();
        P.Class<ATestStateHero>();
        P.Class<UTestHeroEvent>();
      });
    }
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
  }

  // Settings the tests read: radius 30, standing 80, crouched 50.
  UGloamHeroSettings* MakeSettings() {
    // Every hero gets an object of its own, so a test that changes a setting, as the speed test
    // does with the base speed, leaves other heroes alone.
    UGloamHeroSettings* Settings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Settings->mCollisionRadius = 30.f;
    Settings->mStandingHalfHeight = 80.f;
    Settings->mCrouchedHalfHeight = 50.f;
    // Low enough to bite: a 3C crouch speed of 500 comes out as 200, while one of 150 passes
    // unchanged.
    Settings->mCrouchSpeedCap = 200.f;
    Settings->mMoveSettings = ConstructObject<UGloamHeroMoveProbeSettings>(Level.GetPackage());
    Settings->mMoveSettings->mProbeHeight = 20.f;
    return Settings;
  }

  // A standing hero on the floor at (X, Y), possessed by the game's player controller.
  template <class T = AGloamPawn_Hero> T* SpawnHero(FLOAT X = 0.f, FLOAT Y = 0.f) {
    // The height is the standing half height 80 plus a gap of 0.5 above the floor at 0. Radius and
    // half height must agree with MakeSettings, or the cylinder would change size the first time
    // the hero stands up.
    T* Hero = Cast<T>(Level.SpawnPawn(FVector(X, Y, 80.5f), 30.f, 80.f, NAME_None, T::StaticClass(),
                                      AGloamPlayerController::StaticClass()));
    // The caller has to check for null; the tests do so with ASSERT_TRUE right after the call.
    if (!Hero) return nullptr;
    Hero->mHeroSettings = MakeSettings();
    // A hero still waiting for his level only records this request; the placement test relies on
    // it.
    Hero->SetPhysics(PHYS_Walking);
    // Each spawn replaces Recorder, so after a second SpawnHero it follows the newest hero and the
    // first hero's events can no longer be read through it.
    Recorder = ConstructObject<UTest3CEventRecorder>();
    // Attached after the spawn, so events raised while the hero was being created are not in the
    // log.
    Hero->m3CComponentManager->AddEventHandler(Recorder);
    return Hero;
  }

  // Declared as a member, so every test gets a new level and no actor carries over from one test
  // to the next.
  FTestLevelBuilder Level{TEXT("HeroPawnMap")};
  UTest3CEventRecorder* Recorder = nullptr;
};

// The volume around the origin ties the hero to a streamed level that is not in yet. Each case
// asks for a physics mode while he waits, then brings the level in and checks which mode he really
// starts with.
TEST_F(HeroPawnTest, PhysicsAskedForBeforePlacementWaitsForTheLevelsAndStartsOnTheFloorFound) {
  Level.Build();
  // Asked is requested while waiting, Z is where the hero then stands, and Placed is the mode
  // expected afterwards. At 80.5 his feet are 0.5 above the floor; at 400 they are at 320 with
  // nothing near below, so walking turns into falling.
  struct FCase {
    EPhysics Asked;
    FLOAT Z;
    EPhysics Placed;
  } const Cases[] = {
      {PHYS_Walking, 80.5f, PHYS_Walking},  // a floor below: it stays walking
      {PHYS_Walking, 400.f, PHYS_Falling},  // none: it falls
      {PHYS_Falling, 80.5f, PHYS_Falling},
      {PHYS_Flying, 80.5f, PHYS_Flying},
      {PHYS_None, 80.5f, PHYS_None},
  };
  ULevelStreamingKismet* Streaming = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
  Streaming->PackageName = FName(TEXT("HeroStreamedLevel"));
  Level.GetWorldInfo()->StreamingLevels.AddItem(Streaming);
  ALevelStreamingVolume* Volume = Cast<ALevelStreamingVolume>(
      Level.SpawnVolume(FBox(FVector(-500, -500, -100), FVector(500, 500, 500)), NAME_None,
                        ALevelStreamingVolume::StaticClass()));
  ASSERT_TRUE(Volume);
  // This link is what makes the volume hold the hero back: he spawns inside its box, and the level
  // it belongs to is neither loaded nor visible.
  Streaming->StreamingVolumes.AddItem(Volume);
  // Both recorders exist before the first case, so the empty logs checked after the loop cover all
  // five placements.
  FActorEventRecorder Landings({TEXT("Landed")});
  FActorEventRecorder ControllerLandings({TEXT("NotifyLanded")}, AController::StaticClass());

  for (const FCase& Case : Cases) {
    SCOPED_TRACE((INT)Case.Asked);
    // The round before left the level loaded and visible. Without this reset the next hero would
    // be placed as he spawns and the request would not have to wait.
    Streaming->LoadedLevel = nullptr;
    Streaming->bIsVisible = 0;
    AGloamPawn_Hero* Hero = SpawnHero();
    ASSERT_TRUE(Hero);
    EXPECT_FALSE(Hero->IsPlaced()) << "its level is not in";
    EXPECT_EQ(Hero->Physics, PHYS_None);
    Level.GetWorld()->FarMoveActor(Hero, FVector(0, 0, Case.Z), FALSE, TRUE);
    Hero->SetPhysics(Case.Asked);
    EXPECT_EQ(Hero->Physics, PHYS_None) << "only recorded";
    EXPECT_EQ(Hero->mPendingPhysics, Case.Asked);
    // Ticking alone must not place him, as nothing about the level has changed.
    Level.Tick(Frame30Hz, 2);
    EXPECT_FALSE(Hero->IsPlaced());

    // The map's own level serves as the loaded one; placement needs both the pointer and the
    // visible flag.
    Streaming->LoadedLevel = Level.GetLevel();
    Streaming->bIsVisible = 1;
    // Called directly instead of through a tick, so the physics is read before any frame can move
    // the hero or land him.
    Hero->UpdateInitialPlacement();
    EXPECT_TRUE(Hero->IsPlaced());
    EXPECT_EQ(Hero->Physics, Case.Placed);
    // Frees the spawn point at the origin for the next case.
    Level.GetWorld()->DestroyActor(Hero);
  }
  EXPECT_TRUE(Landings.GetLog().empty()) << "placed, not landed";
  EXPECT_TRUE(ControllerLandings.GetLog().empty());

  // A disabled volume holds nobody back.
  Streaming->LoadedLevel = nullptr;
  // The level is out again, so only the disabled flag can explain that this hero is placed at
  // spawn.
  Volume->bDisabled = 1;
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  EXPECT_TRUE(Hero->IsPlaced());
}

// Two streamed levels are set up and only the named one is ever brought in. If the volume's level
// still counted, the hero would wait for good and the last checks would fail.
TEST_F(HeroPawnTest, AHeroRequiredInALevelWaitsForThatLevelByName) {
  Level.Build();
  // Held back at spawn by a volume's level; from then on the named level decides.
  ULevelStreamingKismet* Around = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
  Around->PackageName = FName(TEXT("Lvl_Around"));
  Level.GetWorldInfo()->StreamingLevels.AddItem(Around);
  Around->StreamingVolumes.AddItem(Cast<ALevelStreamingVolume>(Level.SpawnVolume(
      FBox(FVector(-500, -500, -100), FVector(500, 500, 500)), NAME_None, ALevelStreamingVolume::StaticClass())));
  ULevelStreamingKismet* Required = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
  Required->PackageName = FName(TEXT("Lvl_A"));
  Level.GetWorldInfo()->StreamingLevels.AddItem(Required);
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  ASSERT_FALSE(Hero->IsPlaced());
  // Set after the spawn, when the hero is already waiting, so this also covers a change of the
  // level he waits for.
  Hero->mRequiredLevelName = FName(TEXT("Lvl_A"));
  FActorEventRecorder Landings({TEXT("Landed")});
  FActorEventRecorder ControllerLandings({TEXT("NotifyLanded")}, AController::StaticClass());

  const FVector Start = Hero->Location;
  // While he waits, physics is off and he must not drift: the location is compared exactly over
  // three frames.
  for (INT Step = 0; Step < 3; ++Step) {
    Level.Tick(Frame30Hz);
    EXPECT_FALSE(Hero->IsPlaced()) << "frame " << Step;
    EXPECT_EQ(Hero->Physics, PHYS_None);
    EXPECT_EQ(Hero->Location, Start);
  }
  // Loaded and visible are switched on in separate frames, so each condition is seen to count by
  // itself.
  Required->LoadedLevel = Level.GetLevel();
  Level.Tick(Frame30Hz);
  EXPECT_FALSE(Hero->IsPlaced()) << "loaded is not enough: it must be visible";
  Required->bIsVisible = 1;
  Level.Tick(Frame30Hz);
  EXPECT_TRUE(Hero->IsPlaced()) << "the volume's level does not count once a level is named";
  EXPECT_EQ(Hero->Physics, PHYS_Walking);
  EXPECT_NE(Hero->Base, nullptr) << "on the floor";
  // The name is used up by the placement, so it cannot hold the hero back a second time.
  EXPECT_TRUE(Hero->mRequiredLevelName.IsNone());
  EXPECT_TRUE(Landings.GetLog().empty());
  EXPECT_TRUE(ControllerLandings.GetLog().empty());
}

// Posture and collision are separate steps on the way down: SetCrouched changes the posture and
// the body's pose, ApplyCrouchedCollision shrinks the cylinder. On the way up SetCrouched does
// both.
TEST_F(HeroPawnTest, CrouchingKeepsTheCylinderUntilTheCrouchStateAsksAndStandingRestoresItAtOnce) {
  Level.Build();
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  // On a standing hero this does nothing, so the height is still 80 two lines further on.
  Hero->ApplyCrouchedCollision();
  Hero->SetCrouched(FALSE, TRUE);
  EXPECT_EQ(Hero->CylinderComponent->CollisionHeight, 80.f);

  ASSERT_TRUE(Hero->SetCrouched(TRUE, FALSE));
  EXPECT_TRUE(Hero->IsHeroCrouched());
  EXPECT_EQ(Hero->CylinderComponent->CollisionHeight, 80.f) << "crouching alone does not shrink it";
  EXPECT_TRUE(Hero->mFirstPersonBody->mbInCrouchPose);
  Hero->ApplyCrouchedCollision();
  EXPECT_EQ(Hero->CylinderComponent->CollisionHeight, 50.f);
  // The cylinder is now the crouched one, so its centre is the hero's own location. The standing
  // centre lies 80 - 50 = 30 higher, which keeps the feet at the same height.
  EXPECT_EQ(Hero->GetCrouchedCenter().Z, Hero->Location.Z);
  EXPECT_EQ(Hero->GetStandingCenter().Z, Hero->Location.Z + 30.f);

  ASSERT_TRUE(Hero->SetCrouched(FALSE, TRUE));
  EXPECT_FALSE(Hero->IsHeroCrouched());
  // No second call was needed, unlike on the way down; a standing hero must not be left with the
  // small cylinder for even a moment.
  EXPECT_EQ(Hero->CylinderComponent->CollisionHeight, 80.f);
  EXPECT_EQ(Hero->CylinderComponent->CollisionRadius, 30.f);
  EXPECT_FALSE(Hero->mFirstPersonBody->mbInCrouchPose);
  EXPECT_EQ(Hero->mFirstPersonBody->mLastPoseBlendTime, 0.f) << "instant";

  // A running custom action refuses any change.
  Hero->mCurrentCustomAction = ConstructObject<UGloamCustomAction>(Hero);
  // A refusal has to leave both the posture and the pose as they were, or body and hero would
  // disagree.
  EXPECT_FALSE(Hero->SetCrouched(TRUE, FALSE));
  EXPECT_FALSE(Hero->IsHeroCrouched());
  EXPECT_FALSE(Hero->mFirstPersonBody->mbInCrouchPose);
  Hero->mCurrentCustomAction = nullptr;

  // So does a crouch lock, either way, until it is let go.
  ASSERT_TRUE(Hero->SetCrouched(TRUE, TRUE));
  // The argument is the holder of the lock, and null lets it go. The lock is taken while crouched,
  // so what it refuses here is standing up.
  Hero->SetCrouchLock(Hero);
  EXPECT_FALSE(Hero->SetCrouched(FALSE, TRUE));
  EXPECT_TRUE(Hero->IsHeroCrouched());
  Hero->SetCrouchLock(nullptr);
  EXPECT_TRUE(Hero->SetCrouched(FALSE, TRUE));
  EXPECT_FALSE(Hero->IsHeroCrouched());
}

// The hero is moved from open sky to the ceiling and back. CanStandUp and the lock on Crouch_Exit
// must change together at every stop, including the release of the lock.
TEST_F(HeroPawnTest, ACrouchedHeroUnderALowCeilingCannotLeaveTheCrouch) {
  // A ceiling 120 above the floor at x in [200, 600]: lower than the standing height (160).
  Level.AddSolidBox(FBox(FVector(200, -300, 120), FVector(600, 300, 140)));
  Level.Build();
  AGloamPawn_Hero* Hero = SpawnHero(0.f, 0.f);
  ASSERT_TRUE(Hero);
  AGloamPlayerController* Player = Hero->FindGloamPlayerController();
  ASSERT_TRUE(Player);
  if (!Player->mActionMapManager) Player->mActionMapManager = ConstructObject<UGloamActionMapManager>(Player);
  const FName CrouchExit(TEXT("Crouch_Exit"));
  // An empty entry makes the action known to the map before the hero's ceiling check locks or
  // unlocks it by name.
  Player->mActionMapManager->mActionMap.Set(CrouchExit, FGloamActionMapEntry());

  Hero->SetCrouched(TRUE, TRUE);
  Hero->ApplyCrouchedCollision();
  // Brings the answer of CanStandUp and the action lock up to date for the present place, so it
  // has to run again after each teleport.
  Hero->UpdateCrouchCeiling();
  EXPECT_TRUE(Hero->CanStandUp()) << "open sky";
  EXPECT_FALSE(Player->mActionMapManager->IsActionLocked(CrouchExit));

  // The height is the crouched half height 50 plus 0.5. The crouched cylinder reaches 100.5 and
  // fits below the ceiling at 120, while a standing one on the same feet would reach 160.5.
  ASSERT_TRUE(Hero->TeleportHeroTo(FVector(400.f, 0.f, 50.5f), FRotator(), FALSE, FALSE));
  Hero->UpdateCrouchCeiling();
  EXPECT_FALSE(Hero->CanStandUp());
  EXPECT_TRUE(Player->mActionMapManager->IsActionLocked(CrouchExit));

  ASSERT_TRUE(Hero->TeleportHeroTo(FVector(0.f, 0.f, 50.5f), FRotator(), FALSE, FALSE));
  Hero->UpdateCrouchCeiling();
  EXPECT_TRUE(Hero->CanStandUp());
  EXPECT_FALSE(Player->mActionMapManager->IsActionLocked(CrouchExit));

  // Standing, the test only says there is room.
  Hero->SetCrouched(FALSE, TRUE);
  // Back to 80.5, because standing up restored the half height of 80.
  ASSERT_TRUE(Hero->TeleportHeroTo(FVector(-400.f, 0.f, 80.5f), FRotator(), FALSE, FALSE));
  Hero->UpdateCrouchCeiling();
  EXPECT_TRUE(Hero->CanStandUp());
}

// Covers the choice among multipliers, their effect on real walking speed and their expiry, in
// that order. The list is cleared between the parts so that none sees another's entries.
TEST_F(HeroPawnTest, TheSmallestSpeedMultiplierCountsAndNoneAboveOne) {
  Level.Build();
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  // The result is the minimum of 1 and all values: {1.5, 0.5} gives 0.5, {1.5} alone gives 1, and
  // an empty list gives 1 too. Values are not multiplied together: {0.8, 0.3, 0.6} gives 0.3 and
  // not 0.144.
  struct FCase {
    std::vector<FLOAT> Values;
    FLOAT Expected;
  } const Cases[] = {{{1.5f, 0.5f}, 0.5f}, {{1.5f}, 1.f}, {{}, 1.f}, {{0.8f, 0.3f, 0.6f}, 0.3f}};
  for (const FCase& Case : Cases) {
    // No frame passes between the cases, so nothing would run out by itself and the values of the
    // last case would still count.
    Hero->ClearSpeedMultipliers();
    for (FLOAT Value : Case.Values) Hero->AddSpeedMultiplier(Value, 1.f);
    EXPECT_EQ(Hero->GetSpeedMultiplier(), Case.Expected);
  }
  // The smallest slows the hero's own walk (the stick held forward: the 3C's full speed).
  Hero->ClearSpeedMultipliers();
  // Ten seconds outlast the few frames ticked here, so the multiplier cannot expire during the
  // measurement.
  Hero->AddSpeedMultiplier(0.5f, 10.f);
  AGloamPlayerController* PC = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_TRUE(PC);
  if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
  PC->PlayerInput->SetBind(FName(TEXT("W")), FString(TEXT("Axis aBaseY Speed=1.0")));
  PC->PlayerInput->InputKey(0, FName(TEXT("W")), IE_Pressed);
  Level.Tick(Frame30Hz, 2);
  // The hero spawned with no yaw, so forward is X. The expected speed is taken from the 3C itself,
  // which keeps the check independent of its settings.
  EXPECT_NEAR(Hero->Velocity.X, 0.5f * Hero->m3CComponentManager->Controller->GetEffectiveMaxSpeed(), 1.f);
  PC->PlayerInput->InputKey(0, FName(TEXT("W")), IE_Released);
  Level.Tick(Frame30Hz, 2);

  // They run out in step with their times.
  Hero->ClearSpeedMultipliers();
  Hero->AddSpeedMultiplier(0.5f, 0.1f);
  Hero->AddSpeedMultiplier(0.8f, 1.f);
  // Six frames at 30 a second are 0.2 seconds: past the 0.1 of the first entry and well short of
  // the 1.0 of the second.
  Level.Tick(Frame30Hz, 6);
  ASSERT_EQ(Hero->mSpeedMultipliers.Num(), 1);
  EXPECT_EQ(Hero->GetSpeedMultiplier(), 0.8f);
  // Values and times are parallel arrays, so an expired entry has to leave both at the same index.
  // Otherwise 0.8 would be paired with the wrong time.
  EXPECT_EQ(Hero->mSpeedMultiplierTimes.Num(), 1);
}

// Two speeds are followed side by side: GetMaxSpeed, which the option slows only in a crouch, and
// the settings' scaled move speed, which it slows in either posture.
TEST_F(HeroPawnTest, TheCrouchedSpeedIsCappedAndScaledByCustomDifficultyOptionTwelve) {
  Level.Build();
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  Hero->GroundSpeed = 600.f;
  Hero->SetPhysics(PHYS_Walking);
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  // The hero is given no pointer to the game info; the world info is what makes this one the
  // current game.
  Level.GetWorldInfo()->Game = Game;
  Game->Init();
  ASSERT_TRUE(Game->CustomHardestModeManager);
  auto* Switches = ConstructObject<UGloamCustomModeSwitchesSettings>(Game);
  // A settings object owned by the test, so each case can set its own factor.
  Game->CustomHardestModeManager->mSwitchesSettings = Switches;
  Hero->mHeroSettings->mBaseMoveSpeed = 300.f;

  struct FCase {
    const char* Name;
    bool bCrouched, bOption;
    FLOAT CrouchSpeed, Factor, ExpectedSpeed, ExpectedMoveSpeed;
  } const Cases[] = {
      {"standing", false, false, 150.f, 1.f, 600.f, 300.f},
      {"crouched: the 3C crouch speed", true, false, 150.f, 1.f, 150.f, 300.f},
      {"crouched: the cap", true, false, 500.f, 1.f, 200.f, 300.f},
      {"crouched in Sludge", true, true, 150.f, 0.5f, 75.f, 150.f},
      {"standing in Sludge", false, true, 150.f, 0.5f, 600.f, 150.f},
  };
  // Crouched, the lower of the 3C speed and the cap of 200 counts: 150 stays 150 and 500 becomes
  // 200. With the option on, 150 * 0.5 = 75 crouched, while standing keeps the ground speed of
  // 600. The scaled move speed goes from 300 to 150 whether or not he crouches.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Hero->m3CComponentManager->mCrouchSpeed = Case.CrouchSpeed;
    Switches->SludgeSpeedFactor = Case.Factor;
    Game->CustomHardestModeManager->SetSwitch(CHM_Sludge, Case.bOption);
    Hero->SetCrouched(Case.bCrouched, TRUE);
    EXPECT_FLOAT_EQ(Hero->GetMaxSpeed(), Case.ExpectedSpeed);
    EXPECT_FLOAT_EQ(Hero->mHeroSettings->GetScaledMoveSpeed(), Case.ExpectedMoveSpeed);
  }
  // The speed scale applies while its flag is set.
  Hero->SetCrouched(FALSE, TRUE);
  Game->CustomHardestModeManager->SetSwitch(CHM_Sludge, FALSE);
  // Without its flag the scale has no effect and the speed stays 600; with it, 600 * 0.5 = 300.
  Hero->mSpeedScale = 0.5f;
  EXPECT_FLOAT_EQ(Hero->GetMaxSpeed(), 600.f);
  Hero->mHeroFlags |= HEROFLAG_SpeedScaleActive;
  EXPECT_FLOAT_EQ(Hero->GetMaxSpeed(), 300.f);
  Game->Destroy();
}

// The floor rising under the hero is imitated by lowering OldZ, the height he had before the step,
// so no real stairs are needed.
TEST_F(HeroPawnTest, AStepUpIsSmoothedOnlyWhenWalkingTheSlopeCannotExplainIt) {
  Level.Build();
  struct FCase {
    FLOAT Step;
    bool bSmoothed;
  } const Cases[] = {{0.5f, false}, {20.f, true}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Step);
    AGloamPawn_Hero* Hero = SpawnHero();
    ASSERT_TRUE(Hero);
    // Lets the hero settle on the floor first; the values set below would otherwise be overwritten
    // by his landing.
    Level.Tick(Frame30Hz, 2);
    ASSERT_EQ(Hero->Physics, PHYS_Walking);
    // The floor rose under a hero standing still on flat ground.
    Hero->Floor = FVector(0.f, 0.f, 1.f);
    // With no velocity on level ground, walking explains no rise at all. A rise of 0.5 is still
    // too small to smooth, while one of 20 is taken for a stair.
    Hero->Velocity = FVector();
    Hero->OldZ = Hero->Location.Z - Case.Step;
    Hero->StartStairSmoothing(Frame30Hz);
    // The update runs only once the start has accepted the step, and it is what first moves the
    // eye height.
    if (Hero->mHeroFlags & HEROFLAG_StairSmoothing) Hero->UpdateStairSmoothing(Frame30Hz);
    EXPECT_EQ((Hero->mHeroFlags & HEROFLAG_StairSmoothing) != 0, Case.bSmoothed);
    if (Case.bSmoothed) {
      EXPECT_LT(Hero->EyeHeight, Hero->BaseEyeHeight) << "the view lags below";
      EXPECT_GT(Hero->GetTotalTranslationZ(), 0.f);
      // Fifteen frames are half a second, enough for the blend to finish. The eye height must then
      // equal the base exactly, with the flag cleared, or the view would stay low.
      Level.Tick(Frame30Hz, 15);
      EXPECT_EQ(Hero->EyeHeight, Hero->BaseEyeHeight) << "the blend ended";
      EXPECT_EQ(Hero->mHeroFlags & HEROFLAG_StairSmoothing, 0u);
    }
    Level.GetWorld()->DestroyActor(Hero);
  }
}

// Three teleports in a row on the same hero: a list with an unusable first entry, a controller as
// destination, and a blocked point. Each starts from what the one before left, so their order
// matters.
TEST_F(HeroPawnTest, TeleportsGoToTheFirstUsableDestinationAndKeepTheChosenLevelName) {
  Level.AddSolidBox(FBox(FVector(1000, -1000, 0), FVector(3000, 1000, 400)));
  Level.Build();
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  AActor* Target = Level.Spawn<APlayerStart>(FVector(300.f, 0.f, 80.5f), FRotator(0, 16384, 0));
  APawn* Other = Level.SpawnPawn(FVector(-300.f, 200.f, 80.5f), 30.f, 80.f);
  ASSERT_TRUE(Target && Other && Other->Controller);

  // Each destination becomes a variable of its own on the same link, in the order given, because
  // the hero takes the first usable one. Both level names are filled in every time, so only the
  // flags decide which is kept.
  auto MakeAction = [&](std::vector<UObject*> _Destinations, DWORD _Flags) {
    UGloamSeqAct_Teleport* Action = ConstructObject<UGloamSeqAct_Teleport>(Level.GetPackage());
    Action->mTeleportFlags = _Flags;
    Action->mLevelNames[0] = FName(TEXT("LevelA"));
    Action->mLevelNames[1] = FName(TEXT("LevelB"));
    for (UObject* Destination : _Destinations) {
      USeqVar_Object* Variable = ConstructObject<USeqVar_Object>(Action);
      Variable->ObjValue = Destination;
      Action->LinkVariable(TEXT("Destination"), Variable);
    }
    return Action;
  };

  // Objects that are not actors are skipped; the rotation follows the rotate flag.
  Hero->PerformTeleport(MakeAction({Level.GetPackage(), Target, Other}, TELEPORTFLAG_Rotate), TRUE);
  EXPECT_NEAR(Hero->Location.X, 300.f, 0.5f);
  EXPECT_EQ(Hero->Rotation.Yaw, 16384);
  EXPECT_EQ(Hero->mStoredLevelName, FName(TEXT("LevelA")));
  EXPECT_EQ(Recorder->CountOf(FGloam3CEvent_Teleport::StaticType()), 1);
  EXPECT_TRUE(Hero->IsPlaced());

  // A controller stands for its pawn; bit 1 picks the second name.
  Hero->PerformTeleport(MakeAction({Other->Controller}, TELEPORTFLAG_SecondLevel), TRUE);
  EXPECT_NEAR(Hero->Location.X, -300.f, 0.5f);
  EXPECT_NEAR(Hero->Location.Y, 200.f, 0.5f);
  EXPECT_EQ(Hero->Rotation.Yaw, 16384) << "no rotate flag";
  EXPECT_EQ(Hero->mStoredLevelName, FName(TEXT("LevelB")));

  // Into a wall with the check: the hero stays, no event, but the physics toggle still runs.
  const FVector Before = Hero->Location;
  const BYTE PhysicsBefore = Hero->Physics;
  ASSERT_NE(PhysicsBefore, PHYS_None);
  Recorder->Types.clear();
  // The point lies inside the solid box, which spans X 1000 to 3000 and Z 0 to 400, so the checked
  // move must fail.
  EXPECT_FALSE(Hero->TeleportToPoint(FVector(2000.f, 0.f, 200.f), FRotator(), TRUE, FALSE, FALSE));
  EXPECT_EQ(Hero->Location, Before);
  EXPECT_EQ(Recorder->CountOf(FGloam3CEvent_Teleport::StaticType()), 0);
  EXPECT_EQ(Hero->Physics, PHYS_None) << "physics switched off";
  EXPECT_FALSE(Hero->IsPlaced());
  // The mode he had is moved to the pending field, the same one that holds a request made before
  // placement, so it is not lost while physics is off.
  EXPECT_EQ(Hero->mPendingPhysics, PhysicsBefore) << "kept for when it comes back";
}

// The hero's notifications are called directly with the recorder first ignoring and then consuming
// them, to tell an answer passed through from a fixed one.
TEST_F(HeroPawnTest, EventsOfTheHeroReachItsManagerWhoseAnswerComesBack) {
  Level.Build();
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  EXPECT_EQ(Hero->m3CComponentManager->mHero, Hero) << "registered at begin-play";
  EXPECT_FALSE(Hero->SendBump(nullptr, nullptr, FVector(1, 0, 0)));
  Recorder->bConsume = TRUE;
  // Consumed, so the answer is TRUE; the bump before it was ignored and gave FALSE.
  EXPECT_TRUE(Hero->SendWallHit(FVector(1, 0, 0), nullptr, nullptr));
  EXPECT_TRUE(Hero->NotifyLanded(FVector(0, 0, 1), nullptr, nullptr, FVector()));
  Recorder->bConsume = FALSE;
  EXPECT_TRUE(Hero->NotifyLanded(FVector(0, 0, 1), nullptr, nullptr, FVector())) << "always TRUE";
  // Four calls give four events in the order sent. An ignored event must show up as well as a
  // consumed one.
  const std::vector<F3CEventTag> Expected = {FGloam3CEvent_Bump::StaticType(), FGloam3CEvent_WallHit::StaticType(),
                                             FGloam3CEvent_Landed::StaticType(), FGloam3CEvent_Landed::StaticType()};
  EXPECT_EQ(Recorder->Types, Expected);
  // The engine raises both as its own events: the hero's natives take the same parameters.
  Hero->eventBump(static_cast<AActor*>(nullptr), static_cast<UPrimitiveComponent*>(nullptr), FVector(1, 0, 0));
  Hero->eventHitWall(FVector(1, 0, 0), static_cast<AActor*>(nullptr), static_cast<UPrimitiveComponent*>(nullptr));
  // One from the direct call and one from the engine's event, which shows that both ways end in
  // the same 3C event.
  EXPECT_EQ(Recorder->CountOf(FGloam3CEvent_Bump::StaticType()), 2);
  EXPECT_EQ(Recorder->CountOf(FGloam3CEvent_WallHit::StaticType()), 2);

  // The pre-load stops the load-time measurement.
  GLoadTimeMeasurement.Start();
  Hero->PreLoadCheckpoint();
  EXPECT_FALSE(GLoadTimeMeasurement.bRunning);
  EXPECT_EQ(Recorder->CountOf(FGloam3CEvent_PreLoad::StaticType()), 1);
  Level.Tick(Frame30Hz, 1);
  // At least one, as a frame may send more than one movement tick.
  EXPECT_GE(Recorder->CountOf(FGloam3CEvent_MovementTick::StaticType()), 1);
}

// Kind 56 is the counter-example: its end is reported in the same way, but the hero must live.
TEST_F(HeroPawnTest, CustomActionsOfKinds57And63KillTheHeroWhenTheyEnd) {
  Level.Build();
  for (BYTE Kind : {BYTE(56), BYTE(57), BYTE(63)}) {
    SCOPED_TRACE(Kind);
    AGloamPawn_Hero* Hero = SpawnHero();
    ASSERT_TRUE(Hero);
    UGloamCustomAction* Action = ConstructObject<UGloamCustomAction>(Hero);
    // The action object itself carries no kind; its slot in this array is what tells the hero
    // which one has ended.
    Hero->mCustomActions[Kind] = Action;
    Hero->mCurrentCustomAction = Action;
    EXPECT_TRUE(Hero->OnCustomActionEnded(Action));
    EXPECT_EQ(Hero->Health <= 0, Kind != 56);
  }
}

// The sound and the posture code are chosen by different rules, so each case expects one of each.
// Slot 0 is the alternate sound, 1 the standing and 2 the crouched one.
TEST_F(HeroPawnTest, TheFootstepSoundAndThePostureCodeFollowThe3CStateAndTheCrouch) {
  Level.Build();
  ATestStateHero* Hero = SpawnHero<ATestStateHero>();
  ASSERT_TRUE(Hero);
  UAkEvent* Sounds[3];
  for (INT Index = 0; Index < 3; ++Index) {
    Sounds[Index] = ConstructObject<UAkEvent>(Level.GetPackage());
    Hero->mFootstepSounds[Index] = Sounds[Index];
  }
  // The alternate sound needs both its state and a non-zero override; it then wins even over the
  // crouch, while the posture code still says crouched (1). A corner lock or a running interaction
  // sets the code to 0 but leaves the sound to the posture.
  struct FCase {
    const char* Name;
    INT State, Override;
    bool bCrouched, bInteracting;
    INT Sound, Posture;
  } const Cases[] = {
      {"standing", 0, 0, false, false, 1, 2},
      {"crouched", 0, 0, true, false, 2, 1},
      {"alternate state without the override", HEROSTATE_AlternateFootsteps, 0, false, false, 1, 2},
      {"alternate state with the override", HEROSTATE_AlternateFootsteps, 5, true, false, 0, 1},
      {"corner lock", HEROSTATE_CornerLock, 0, true, false, 2, 0},
      {"an interaction runs", 0, 0, false, true, 1, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Hero->StateKind = Case.State;
    Hero->m3CComponentManager->mFootstepOverride = Case.Override;
    Hero->mInteractionComponent->mbActiveQuery = Case.bInteracting;
    Hero->SetCrouched(Case.bCrouched, TRUE);
    EXPECT_EQ(Hero->GetDefaultFootstepSound(), Sounds[Case.Sound]);
    EXPECT_EQ(Hero->GetPostureCode(), Case.Posture);
  }
}

// The first half checks which events each notify class sends and in what order, the second which
// posture an interruption reports.
TEST_F(HeroPawnTest, AnimationEventsReachThe3CAnInterruptionWithWhatTheHeroWasDoing) {
  Level.Build();
  ATestStateHero* Hero = SpawnHero<ATestStateHero>();
  ASSERT_TRUE(Hero);
  const F3CEventTag Posture = FGloam3CEvent_Posture::StaticType();
  const F3CEventTag LoopEnd = FGloam3CEvent_LoopEnd::StaticType();
  const F3CEventTag Notify = FGloam3CEvent_Notify::StaticType();
  // Notify comes last in every case; the more specific events go out before it, so handlers of
  // those have run by the time the general one arrives.
  struct FKindCase {
    const char* Name;
    UClass* Class;
    std::vector<F3CEventTag> Expected;
  } const Kinds[] = {
      {"a named event", UAnimNotify_AnimationEvent::StaticClass(), {Notify}},
      {"an interruption", UAnimNotify_OnAnimInterruptedEvent::StaticClass(), {Posture, Notify}},
      {"a loop's end", UAnimNotify_OnAnimLoopEndEvent::StaticClass(), {LoopEnd, Notify}},
      {"an animation's end: first its custom node's event",
       UAnimNotify_OnAnimEndEvent::StaticClass(),
       {FGloam3CEvent_CustomAnimNode::StaticType(), LoopEnd, Notify}},
  };
  // The same record serves every case, so the differences come from the notify's class alone.
  FAnimNotifyEventRecord Record;
  Record.EventName = FName(TEXT("SomeEvent"));
  for (const FKindCase& Case : Kinds) {
    SCOPED_TRACE(Case.Name);
    Recorder->Types.clear();
    // Created through the base type while Case.Class decides the real class, which lets one loop
    // cover all four.
    Hero->OnAnimationEvent(Record, ConstructObject<UAnimNotify_AnimationEvent>(Case.Class, Level.GetPackage()));
    EXPECT_EQ(Recorder->Types, Case.Expected);
  }

  // Hurt is tested together with a fall, which alone would give 5, and must still give 1. These
  // codes are not those of GetPostureCode, where 1 means crouched.
  struct FPostureCase {
    const char* Name;
    INT State;
    bool bHurt;
    INT Posture;
  } const Postures[] = {
      {"nothing special", 0, false, 0},
      {"hurt, whatever the state", HEROSTATE_Fall, true, 1},
      {"claw climbing", HEROSTATE_ClawClimb, false, 4},
      {"falling", HEROSTATE_Fall, false, 5},
      {"alternate footsteps", HEROSTATE_AlternateFootsteps, false, 7},
  };
  auto* Interrupted = ConstructObject<UAnimNotify_OnAnimInterruptedEvent>(Level.GetPackage());
  for (const FPostureCase& Case : Postures) {
    SCOPED_TRACE(Case.Name);
    Hero->StateKind = Case.State;
    // Both flags are set together: the reaction runs and its animation plays.
    Hero->mHurtReactionComponent->bReactionRunning = Case.bHurt;
    Hero->mHurtReactionComponent->bAnimPlaying = Case.bHurt;
    Recorder->Postures.clear();
    Hero->OnAnimationEvent(Record, Interrupted);
    // Compared as a whole list, so a second posture event for one interruption would fail too.
    EXPECT_EQ(Recorder->Postures, std::vector<INT>({Case.Posture}));
  }
}

// UpdateCameraLevels returns the chase level and stores the stress level in mStressLevel, so both
// have to be checked after each call.
TEST_F(HeroPawnTest, TheCameraLevelsComeFromTheStressComponentOrItsOverrides) {
  Level.Build();
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  UGloamDreskStressComponent* Stress = Hero->mStressComponent;
  Stress->mSettings = ConstructObject<UGloamDreskStressSettings>(Hero);
  Stress->mStress = 25.f;
  Stress->mSettings->MaxStress = 50.f;
  Stress->mChase = 0.75f;
  EXPECT_EQ(Hero->UpdateCameraLevels(), 0.75f);
  // Stress is a share of the maximum: 25 / 50 = 0.5.
  EXPECT_EQ(Hero->mStressLevel, 0.5f);
  Stress->mFlags = UGloamDreskStressComponent::bStressOverridden | UGloamDreskStressComponent::bChaseOverridden;
  Stress->mStressOverride = 0.1f;
  Stress->mChaseOverride = 0.2f;
  EXPECT_EQ(Hero->UpdateCameraLevels(), 0.2f);
  // The override is already a level, so it is used as it stands and not divided by the maximum of
  // 50.
  EXPECT_EQ(Hero->mStressLevel, 0.1f);
  Stress->mFlags = 0;
  Stress->mSettings->MaxStress = 0.f;
  Hero->UpdateCameraLevels();
  EXPECT_EQ(Hero->mStressLevel, 0.f) << "no maximum: no level, not a division by zero";
}

// The fired lists hold output indices, so {0, 1} shows both the right outputs and that each change
// fired exactly once.
TEST_F(HeroPawnTest, ChaseEventsFireOutputZeroOnAChaseAndOneAfterItAndResetListenersFireOnce) {
  Level.Build();
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  UTestHeroEvent* Chase = ConstructObject<UTestHeroEvent>(Level.GetPackage());
  Hero->GeneratedEvents.AddItem(Chase);
  Hero->OnChaseModeChanged(TRUE);
  Hero->OnChaseModeChanged(FALSE);
  EXPECT_EQ(Chase->Fired, std::vector<INT>({0, 1}));

  UTestHeroEvent* Reset = ConstructObject<UTestHeroEvent>(Level.GetPackage());
  Hero->mResetListeners.AddItem(Reset);
  // This question has a side effect: it tells the reset listeners through output 1 and empties
  // their list. A second call finds nobody to tell.
  ASSERT_TRUE(Hero->IsReadyForInitialization());
  EXPECT_EQ(Reset->Fired, std::vector<INT>({1}));
  EXPECT_EQ(Hero->mResetListeners.Num(), 0);
  Hero->IsReadyForInitialization();
  EXPECT_EQ(Reset->Fired.size(), 1u) << "dropped once told";
}

// The same hide request is made twice, once while the foreground is forced and once after, so the
// force alone explains why the first is ignored.
TEST_F(HeroPawnTest, WhileForcedToTheFakeForegroundTheMeshKeepsItsVisibility) {
  Level.Build();
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  if (!Hero->Mesh) Hero->Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
  Hero->ForceRenderToFakeForeground(TRUE, 0, 0);
  Hero->SetMeshHidden(TRUE);
  EXPECT_FALSE(Hero->Mesh->HiddenGame);
  Hero->ForceRenderToFakeForeground(FALSE, 0, 0);
  Hero->SetMeshHidden(TRUE);
  EXPECT_TRUE(Hero->Mesh->HiddenGame);
}

// -- The checkpoint record ----------------------------------------------------------------------

class HeroRecordTest : public HeroPawnTest {
protected:
  // Gives the parts of the record recognisable values, so one that is skipped or read from the
  // wrong place shows up after loading. Returns null if the spawn fails.
  AGloamPawn_Hero* MakeStateHero() {
    AGloamPawn_Hero* Hero = SpawnHero();
    if (!Hero) return nullptr;
    // Emptied first, so the amount is exactly 25 whatever the hero started with.
    Hero->mFocusComponent->OnEmptyFocusResource();
    Hero->mFocusComponent->AddFocusResource(25.f);
    Hero->mStaminaComponent->mStamina = 0.5f;
    Hero->mEquipment->mSelectedWeapon = 3;
    Hero->m3CComponentManager->mMode = FName(GLOAM3CMODE_Passive);
    Hero->mHealthComponent->mHealth = 42.f;
    Hero->mBodyVariation.mMaterialSlotParams = {1, 2};
    Hero->mBodyVariation.mHiddenMaterials = {7};
    Hero->mStoredLevelName = FName(TEXT("HeroRecordLevel"));
    Hero->SetCrouched(TRUE, TRUE);
    return Hero;
  }
};

// Saves one hero and loads into another, so no value can pass the check merely because it was
// still there.
TEST_F(HeroRecordTest, TheRecordReadsBackIntoAFreshHero) {
  Level.Build();
  AGloamPawn_Hero* Saved = MakeStateHero();
  ASSERT_TRUE(Saved);
  TArray<BYTE> Record;
  Saved->WriteCheckpointRecord(Record);
  ASSERT_GT(Record.Num(), 0);

  // Well away from the saved hero at the origin, whose cylinder has a radius of 30.
  AGloamPawn_Hero* Loaded = SpawnHero(300.f, 0.f);
  ASSERT_TRUE(Loaded);
  // Play has switched its stamina on: only then does a record restore it.
  Loaded->mStaminaComponent->SetEnabled(TRUE);
  // The expected place is the loading hero's own. Shrinking the cylinder during the load must not
  // shift his centre.
  const FVector Placed = Loaded->Location;
  ASSERT_TRUE(Loaded->LoadCheckpointRecord(Record));
  EXPECT_EQ(Loaded->Location, Placed) << "crouching back down must not move the hero";
  EXPECT_EQ(Loaded->mFocusComponent->GetFocusAmount(), 25.f);
  EXPECT_EQ(Loaded->mStaminaComponent->mStamina, 0.5f);
  EXPECT_EQ(Loaded->mEquipment->mSelectedWeapon, 3);
  EXPECT_EQ(Loaded->m3CComponentManager->mMode, FName(GLOAM3CMODE_Passive));
  EXPECT_EQ(Loaded->mHealthComponent->mHealth, 42.f);
  EXPECT_TRUE(Loaded->IsHeroCrouched());
  EXPECT_EQ(Loaded->mStoredLevelName, FName(TEXT("HeroRecordLevel")));
  EXPECT_EQ(Loaded->mBodyVariation.mMaterialSlotParams, TArray<INT>({1, 2}));
  EXPECT_EQ(Loaded->mBodyVariation.mVariationHiddenSections.Num(), 0);
  EXPECT_EQ(Loaded->mBodyVariation.mHiddenMaterials, TArray<INT>({7}));
}

TEST_F(HeroRecordTest, ACrouchedHeroComesBackCrouchedAtTheSavedPlaceUprightWithItsAim) {
  Level.Build();
  AGloamPawn_Hero* Saved = MakeStateHero();
  ASSERT_TRUE(Saved);
  // Pitch and roll are set on purpose: only the yaw of 16384 may come back, since the hero has to
  // be upright after a load. The aim offset keeps its own pitch.
  Saved->SetRotation(FRotator(2000, 16384, 700));
  Saved->mCameraAimComponent->SetAimOffset(FRotator(-900, 1200, 0));
  TArray<BYTE> Record;
  Saved->WriteCheckpointRecord(Record);

  AGloamPawn_Hero* Loaded = SpawnHero(300.f, 0.f);
  ASSERT_TRUE(Loaded);
  // An odd height, 14.75 above the spawn, so any snapping to the floor or shift by the 30 between
  // the two half heights would show.
  Loaded->SetLocation(FVector(300.f, 0.f, 95.25f));
  const FVector Placed = Loaded->Location;
  ASSERT_EQ(Loaded->CylinderComponent->CollisionHeight, 80.f);
  ASSERT_TRUE(Loaded->LoadCheckpointRecord(Record));
  EXPECT_TRUE(Loaded->IsHeroCrouched());
  // In play the crouch state asks for the small cylinder later; a loaded hero must have it
  // straight away.
  EXPECT_EQ(Loaded->CylinderComponent->CollisionHeight, 50.f) << "the crouched cylinder at once";
  EXPECT_EQ(Loaded->Location, Placed);
  EXPECT_EQ(Loaded->Rotation, FRotator(0, 16384, 0));
  EXPECT_EQ(Loaded->mCameraAimComponent->AimOffset, FRotator(-900, 1200, 0));
}

// The saved stamina is 0.5 and the loading hero's 0.9, so it is plain which of the two was kept.
TEST_F(HeroRecordTest, ADisabledStaminaComponentKeepsItsOwnValue) {
  Level.Build();
  AGloamPawn_Hero* Saved = MakeStateHero();
  ASSERT_TRUE(Saved);
  TArray<BYTE> Record;
  Saved->WriteCheckpointRecord(Record);
  AGloamPawn_Hero* Loaded = SpawnHero(300.f, 0.f);
  ASSERT_TRUE(Loaded);
  Loaded->mStaminaComponent->mStamina = 0.9f;
  Loaded->mStaminaComponent->SetEnabled(FALSE);
  // Set again because switching the component off may itself change the value.
  Loaded->mStaminaComponent->mStamina = 0.9f;
  ASSERT_TRUE(Loaded->LoadCheckpointRecord(Record));
  EXPECT_EQ(Loaded->mStaminaComponent->mStamina, 0.9f);
  // The saved stamina still has to be read past even when it is not used. Left in the stream, its
  // four bytes would shift everything after it.
  EXPECT_EQ(Loaded->mFocusComponent->GetFocusAmount(), 25.f) << "what follows still reads";
}

// An index too high for this mesh can come from an honest save with another mesh, so it falls back
// to none. A negative one other than -1 cannot, so it refuses the whole record.
TEST_F(HeroRecordTest, TheVariationIndexAndMaterialsFromASaveAreCheckedAgainstTheMesh) {
  Level.Build();
  // A game mesh with two variations and two material slots.
  auto GiveGameMesh = [&](AGloamPawn_Hero* _Hero) {
    UGloamSkeletalMesh* Asset = ConstructObject<UGloamSkeletalMesh>(Level.GetPackage());
    // Two entries make 0 and 1 the valid indices, with -1 for no variation.
    Asset->mVariationMaterials.AddZeroed(2);
    Asset->mMaterials.AddZeroed(2);
    UGloamSkeletalMeshComponent* Mesh = ConstructObject<UGloamSkeletalMeshComponent>(_Hero);
    Mesh->SkeletalMesh = Asset;
    _Hero->Mesh = Mesh;
    return Mesh;
  };
  UMaterialInterface* Materials[3] = {ConstructObject<UMaterial>(Level.GetPackage()),
                                      ConstructObject<UMaterial>(Level.GetPackage()),
                                      ConstructObject<UMaterial>(Level.GetPackage())};
  struct FCase {
    INT SavedIndex;
    INT SavedSection;
    UBOOL bLoads;
    INT LoadedIndex;
  } const Cases[] = {
      {1, 0, TRUE, 1},
      {-1, 3, TRUE, -1},
      {2, 0, TRUE, -1},   // beyond the lists: none rather than a read past them
      {-7, 0, FALSE, 0},  // no index is below -1: the record is damaged
      {0, -3, FALSE, 0},
  };
  // Index 2 equals the number of entries, so the record loads with -1 in its place. A section of
  // -3 refuses the record although its index 0 is fine, so one bad value is enough. LoadedIndex is
  // not looked at for a refused record.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.SavedIndex << " " << Case.SavedSection);
    AGloamPawn_Hero* Saved = SpawnHero();
    ASSERT_TRUE(Saved);
    UGloamSkeletalMeshComponent* SavedMesh = GiveGameMesh(Saved);
    // One material more than the mesh has slots; the load keeps the first two.
    SavedMesh->Materials = {Materials[0], Materials[1], Materials[2]};
    SavedMesh->VariationIndex = Case.SavedIndex;
    Saved->mBodyVariation.mHiddenSections = {Case.SavedSection};
    TArray<BYTE> Record;
    Saved->WriteCheckpointRecord(Record);

    AGloamPawn_Hero* Loaded = SpawnHero(300.f, 0.f);
    ASSERT_TRUE(Loaded);
    UGloamSkeletalMeshComponent* LoadedMesh = GiveGameMesh(Loaded);
    EXPECT_EQ(Loaded->LoadCheckpointRecord(Record), Case.bLoads);
    if (Case.bLoads) {
      EXPECT_EQ(LoadedMesh->VariationIndex, Case.LoadedIndex);
      EXPECT_EQ(LoadedMesh->Materials.Num(), 2) << "the third has no slot";
      EXPECT_EQ(Loaded->mBodyVariation.mHiddenSections, TArray<INT>({Case.SavedSection}));
    } else {
      // A refused record must not have set anything, not even the materials, which are valid by
      // themselves.
      EXPECT_EQ(LoadedMesh->VariationIndex, -1);
      EXPECT_EQ(LoadedMesh->Materials.Num(), 0);
      EXPECT_EQ(Loaded->mBodyVariation.mHiddenSections.Num(), 0);
    }
    Level.GetWorld()->DestroyActor(Saved);
    Level.GetWorld()->DestroyActor(Loaded);
  }
}

// Three variations are applied in turn to the same hero: a dying one, a good one and one with an
// index out of range.
TEST_F(HeroRecordTest, AVariationTakesItsMaterialsIndexAndBodyUnlessItIsBeingDestroyed) {
  Level.Build();
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  UGloamSkeletalMesh* Asset = ConstructObject<UGloamSkeletalMesh>(Level.GetPackage());
  // Three entries, so index 2 is the last valid one and 3 is the first to be refused.
  Asset->mVariationMaterials.AddZeroed(3);
  UGloamSkeletalMeshComponent* Mesh = ConstructObject<UGloamSkeletalMeshComponent>(Hero);
  Mesh->SkeletalMesh = Asset;
  Hero->Mesh = Mesh;
  UMaterialInterface* Material = ConstructObject<UMaterial>(Level.GetPackage());
  auto MakeVariation = [&](INT _Index) {
    UGloamHeroVariation* Variation = ConstructObject<UGloamHeroVariation>(Level.GetPackage());
    Variation->mSettings.AddItem(Hero->mHeroSettings);
    // The empty first slot has to stay in place, or the material would move from index 1 to 0.
    Variation->mMaterials = {nullptr, Material};
    Variation->mVariationIndex = _Index;
    Variation->mBodyVariation.mMaterialSlotParams = {4};
    return Variation;
  };

  UGloamHeroVariation* Dying = MakeVariation(2);
  Dying->MarkPendingKill();
  Hero->ApplyVariation(Dying);
  // All three targets are checked, because a dying variation must be turned away before any of
  // them is written.
  EXPECT_EQ(Mesh->VariationIndex, -1);
  EXPECT_EQ(Mesh->Materials.Num(), 0);
  EXPECT_EQ(Hero->mBodyVariation.mMaterialSlotParams.Num(), 0);

  Hero->ApplyVariation(MakeVariation(2));
  EXPECT_EQ(Mesh->VariationIndex, 2);
  ASSERT_EQ(Mesh->Materials.Num(), 2);
  EXPECT_EQ(Mesh->Materials(1), Material);
  EXPECT_EQ(Hero->mBodyVariation.mMaterialSlotParams, TArray<INT>({4}));

  Hero->ApplyVariation(MakeVariation(3));
  // Still 2 from the variation before, not reset to -1 as a load would do.
  EXPECT_EQ(Mesh->VariationIndex, 2) << "an index the mesh has no entry for is refused";
}

// Pins the byte layout. The owners are written one by one into one buffer and the hero's whole
// record into another, and the second must begin with the first. A change of order here would make
// existing records unreadable.
TEST_F(HeroRecordTest, TheSubRecordsComeFirstInOrderThenTheCrouchWordInTheArchivesByteOrder) {
  Level.Build();
  AGloamPawn_Hero* Hero = MakeStateHero();
  ASSERT_TRUE(Hero);
  for (const bool bSwap : {false, true}) {
    SCOPED_TRACE(bSwap);
    // What the owners write, one after another, in the record's order.
    TArray<BYTE> Owners;
    {
      FRecordArchiveWriter Writer(Owners);
      // Set before the first write, so every part of the buffer has the same byte order.
      Writer.SetByteSwapping(bSwap);
      Hero->m3CComponentManager->CheckpointWrite(Writer);
      Hero->mHealthComponent->CheckpointWrite(Writer);
      // Stamina has no record of its own, just this bare float between the health and the head
      // height.
      FLOAT Stamina = Hero->mStaminaComponent->mStamina;
      Writer << Stamina;
      Hero->mHeadHeightComponent->SaveHeight(Writer);
      Hero->mFirstPersonBody->CheckpointWrite(Writer);
      Hero->mFocusComponent->CheckpointWrite(Writer);
      Hero->mCameraAimComponent->SaveAim(Writer);
      Hero->mRotationControl->CheckpointWrite(Writer);
      Hero->mInventory->WriteCheckpointData(Writer);
      Hero->mEquipment->CheckpointWrite(Writer);
    }
    TArray<BYTE> Record;
    {
      FRecordArchiveWriter Writer(Record);
      Writer.SetByteSwapping(bSwap);
      Hero->SerializeCheckpointRecord(Writer);
    }
    // More than the crouch word must follow the owners, as the level name and the body's arrays
    // come after it.
    ASSERT_GT(Record.Num(), Owners.Num() + 4);
    for (INT Index = 0; Index < Owners.Num(); ++Index) ASSERT_EQ(Record(Index), Owners(Index)) << Index;
    const BYTE* Crouched = &Record(Owners.Num());
    const std::vector<BYTE> Word(Crouched, Crouched + 4);
    // The crouch flag is a four-byte 1: 1, 0, 0, 0 as written and 0, 0, 0, 1 when swapped.
    EXPECT_EQ(Word, bSwap ? std::vector<BYTE>({0, 0, 0, 1}) : std::vector<BYTE>({1, 0, 0, 0}));
  }
}

// The same hero takes every damaged record in turn, so a change left behind by one would also be
// caught in the rounds after it.
TEST_F(HeroRecordTest, ADamagedRecordLeavesTheHeroAsItSpawned) {
  Level.Build();
  AGloamPawn_Hero* Saved = MakeStateHero();
  ASSERT_TRUE(Saved);
  TArray<BYTE> Record;
  Saved->WriteCheckpointRecord(Record);
  AGloamPawn_Hero* Loaded = SpawnHero(300.f, 0.f);
  ASSERT_TRUE(Loaded);
  const FLOAT Focus = Loaded->mFocusComponent->GetFocusAmount();

  // Nothing at all, the first four bytes, half, and all but the last byte. The last one is the
  // strictest: nearly everything reads well, so the load may not apply anything before it has
  // reached the end.
  for (const INT Cut : {0, 4, Record.Num() / 2, Record.Num() - 1}) {
    SCOPED_TRACE(Cut);
    TArray<BYTE> Short = Record;
    Short.Remove(Cut, Record.Num() - Cut);
    EXPECT_FALSE(Loaded->LoadCheckpointRecord(Short));
    EXPECT_EQ(Loaded->mFocusComponent->GetFocusAmount(), Focus);
    EXPECT_EQ(Loaded->m3CComponentManager->mMode, FName(GLOAM3CMODE_Default));
    EXPECT_FALSE(Loaded->IsHeroCrouched());
    EXPECT_TRUE(Loaded->mStoredLevelName.IsNone());
  }
  // A count far beyond the record is refused, not allocated: the last array's count ends a record
  // whose arrays are empty.
  Saved->mBodyVariation = FGloamBodyVariation();
  Saved->WriteCheckpointRecord(Record);
  TArray<BYTE> Huge = Record;
  // Four bytes of 0x7F make the count 2139062143, in either byte order and still positive as a
  // signed number, so a check for negative counts alone would not stop it.
  for (INT Index = Huge.Num() - 4; Index < Huge.Num(); ++Index) Huge(Index) = 0x7F;
  EXPECT_FALSE(Loaded->LoadCheckpointRecord(Huge));
  EXPECT_FALSE(Loaded->IsHeroCrouched());
}

// The same promise as for the plain record, but through the script structure around it: its byte
// array is cut while the structure itself stays whole, so only the hero can notice the damage.
TEST_F(HeroRecordTest, TheCheckpointsRecordCarriesTheHeroAndADamagedOneChangesNothing) {
  Level.Build();
  AGloamPawn_Hero* Saved = MakeStateHero();
  ASSERT_TRUE(Saved);
  const FName StructName(TEXT("CheckpointRecord"));
  // Memory taken from the main thread's stack during the test is given back when the mark goes out
  // of scope, so the mark has to outlive every use of the record.
  FMemMark Mark(GMainThreadMemStack);
  TArray<FPersistentObjectRecord*> Written;
  FPersistentObjectRecord* Record = nullptr;
  ASSERT_TRUE(CreateScriptObjectRecord(Saved, Record, Written, StructName, NAME_None,
                                       FName(TEXT("CreateCheckpointRecord"))));
  TArray<BYTE> Data(Record->Data, Record->DataSize);
  FGloamHeroCheckpointRecord Inner;
  {
    // Unpacks the structure to get at the hero's own bytes, which are what the cuts below are made
    // from.
    FObjectReader Reader(Data, TRUE);
    TStructTraits<FGloamHeroCheckpointRecord>::StaticStruct()->SerializeItem(Reader, &Inner);
    ASSERT_FALSE(Reader.IsError());
  }
  ASSERT_GT(Inner.Bytes.Num(), 4);

  // The same record structure around cut hero bytes.
  auto WithBytes = [&](const TArray<BYTE>& _Bytes, TArray<BYTE>& _Storage) {
    FGloamHeroCheckpointRecord Cut;
    Cut.Bytes = _Bytes;
    _Storage.Empty();
    FObjectWriter Writer(_Storage, TRUE);
    TStructTraits<FGloamHeroCheckpointRecord>::StaticStruct()->SerializeItem(Writer, &Cut);
    FPersistentObjectRecord Copy = *Record;
    Copy.Data = _Storage.GetData();
    Copy.DataSize = _Storage.Num();
    return Copy;
  };
  AGloamPawn_Hero* Loaded = SpawnHero(300.f, 0.f);
  ASSERT_TRUE(Loaded);
  const FLOAT Focus = Loaded->mFocusComponent->GetFocusAmount();
  // The empty array, one cut after four bytes, and one that lacks just the last byte.
  for (const INT Keep : {0, 4, Inner.Bytes.Num() - 1}) {
    SCOPED_TRACE(Keep);
    TArray<BYTE> Bytes = Inner.Bytes;
    Bytes.Remove(Keep, Bytes.Num() - Keep);
    TArray<BYTE> Storage;
    ApplyScriptObjectRecord(Loaded, WithBytes(Bytes, Storage), StructName, FName(TEXT("ApplyCheckpointRecord")));
    EXPECT_FALSE(Loaded->IsHeroCrouched());
    EXPECT_EQ(Loaded->mFocusComponent->GetFocusAmount(), Focus);
    EXPECT_TRUE(Loaded->mStoredLevelName.IsNone());
  }

  // The hero that was offered the damaged records now takes the whole one, so they have not left
  // him unable to load.
  ASSERT_TRUE(ApplyScriptObjectRecord(Loaded, *Record, StructName, FName(TEXT("ApplyCheckpointRecord"))));
  EXPECT_TRUE(Loaded->IsHeroCrouched());
  EXPECT_EQ(Loaded->mFocusComponent->GetFocusAmount(), 25.f);
  EXPECT_EQ(Loaded->mStoredLevelName, FName(TEXT("HeroRecordLevel")));
}

// The sources are taken away one after another: first the stored name, then the base, then the
// floor, until no name is left.
TEST_F(HeroRecordTest, TheLevelNameIsTheStoredOneElseTheBasesElseTheFloorsElseNone) {
  Level.Build();
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  // Two frames let the hero settle and get a base, which is asserted below.
  Level.Tick(Frame30Hz, 2);
  const FName MapPackage = Level.GetPackage()->GetFName();
  // Writes a record and reads the name back through a second hero, since that shows what was
  // really saved without changing the first one's stored name. The reader is removed again so the
  // next call can spawn at the same place.
  auto RecordedLevel = [&] {
    Hero->SetCrouched(FALSE, TRUE);
    TArray<BYTE> Record;
    Hero->WriteCheckpointRecord(Record);
    AGloamPawn_Hero* Reader = SpawnHero(500.f, 500.f);
    EXPECT_TRUE(Reader && Reader->LoadCheckpointRecord(Record));
    const FName Name = Reader ? Reader->mStoredLevelName : NAME_None;
    if (Reader) Level.GetWorld()->DestroyActor(Reader);
    return Name;
  };

  Hero->mStoredLevelName = FName(TEXT("Stored"));
  EXPECT_EQ(RecordedLevel(), FName(TEXT("Stored")));
  Hero->mStoredLevelName = NAME_None;
  // Ground that belongs to the level itself has the world info as its base.
  ASSERT_EQ(Hero->Base, (AActor*)Level.GetWorldInfo());
  EXPECT_EQ(RecordedLevel(), MapPackage) << "the floor's package";
  // It does not have to touch the hero, as the base is set by hand.
  AActor* Mover = Level.Spawn<AInterpActor>(FVector(0, 0, -200));
  ASSERT_TRUE(Mover);
  Hero->SetBase(Mover);
  EXPECT_EQ(RecordedLevel(), MapPackage) << "the mover's package";
  Hero->SetBase(nullptr);
  // The feet are at 1420, far above the floor, and the base was cleared first, so neither can
  // supply a name.
  ASSERT_TRUE(Level.GetWorld()->FarMoveActor(Hero, FVector(0.f, 0.f, 1500.f)));
  EXPECT_TRUE(RecordedLevel().IsNone()) << "in mid-air";
}

}  // namespace
