// The archers' roles under a real behaviour manager: the pressure that makes an archer step away and
// the order of its steps, the shot (from the hand toward the neck, led, turned aside on a forced
// miss, none without a projectile), a comrade in the line of fire, the secondary role's orders and
// the boss, who never runs the generic ranged fight.
#include "Behaviors/GloamAIBehaviorGenericRanged.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorRVKFight.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAISchmittTrigger.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

// An archer whose navigation answers from the test: the hero can always walk up to it, and only the
// points the test allows are reachable (all of them unless told otherwise).
class ATestArcher : public AGloamPawn_NPC {
  // The package named here has to be the one SetUp registers the class under.
  DECLARE_CLASS(ATestArcher, AGloamPawn_NPC, 0, GloamAIBehaviorGenericRangedTest)

public:
  // Read only while mbReachAll is FALSE; with it TRUE every point counts as reachable and this
  // list is ignored.
  TArray<FVector> mReachable;
  UBOOL mbReachAll = TRUE;

  UBOOL NavRaycast(const FVector& /*_From*/, const FVector& _To, FVector& _OutReached) const override {
    // The end asked for is returned as the end reached, so a caller that measures how far the way
    // goes finds it complete.
    _OutReached = _To;
    return TRUE;
  }
  UBOOL CanReachPoint(const FVector& _Point) const override {
    if (mbReachAll) return TRUE;
    for (const FVector& Point : mReachable) {
      // Points match within one unit, which absorbs rounding. The step points of the test lie at
      // least 70 units apart, so one entry cannot allow two of them.
      if ((Point - _Point).SizeSquared() < 1.f) return TRUE;
    }
    return FALSE;
  }
};
IMPLEMENT_CLASS(ATestArcher) {}

namespace {

// Each Tick hands the manager this fixed step, so the tests count frames and do not depend on real
// time.
constexpr FLOAT RangedFrame = 0.1f;

// Builds a small level with a floor, a game, an archer and a hero 400 units in front of him, and
// wires the archer's controller to a behaviour manager the test drives itself. The tests start one
// behaviour, write orders or ranks into the pawn between ticks, and read the state and the
// children that result.
class GloamAIBehaviorGenericRangedTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs for every test while the registration lasts for the whole process, so the package
    // is registered once, and before the archer's class is first used.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAIBehaviorGenericRangedTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorGenericRangedTest"),
                                           [](FNativePackageContents& P) { P.Class<ATestArcher>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    // The global is pointed at this game before its managers are created, and TearDown puts the
    // former value back.
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    Archer = SpawnNPC(FVector(0, 0, 100), ATestArcher::StaticClass());
    ASSERT_TRUE(Archer);
    Controller = Cast<AGloamAIController>(Archer->Controller);
    Behaviors = ConstructObject<UGloamAIBehaviorManager>(Archer);
    // The link goes both ways: the manager is given its controller, and the controller is then
    // told which manager drives the archer.
    Behaviors->Init(Controller);
    Controller->mBehaviorManager = Behaviors;
    Archer->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Archer);
    // Settings() returns element 0 of this array, so one profile has to exist.
    Archer->mNPCDefinition->mCombatProfiles.AddItem(FGloamNPCCombatProfile());
    Archer->mCombatClass = AGloamPawn_NPC::COMBATCLASS_Ranged;
    Archer->mCombatStyle = AGloamPawn_NPC::COMBATSTYLE_Ranged;
    // In the hero's room: close combat and the pressure checks run.
    Archer->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_InHeroRoom;
    Hero = Level.SpawnPawn(FVector(400, 0, 100), 30.f, 80.f);
    ASSERT_TRUE(Hero);
    Archer->mTargetPawn = Hero;
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  AGloamPawn_NPC* SpawnNPC(const FVector& _Location, UClass* _Class) {
    return Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(_Location, 30.f, 80.f, NAME_None, _Class, AGloamAIPuppetController::StaticClass()));
  }
  // The behaviour gets its controller before it is started. The caller ticks afterwards, and has
  // to build the object itself when a field must be set between Init and the start.
  template <class T> T* Run() {
    auto* Behavior = Cast<T>(ConstructPooledObject(Archer, T::StaticClass()));
    Behavior->Init(Controller);
    Behaviors->StartBehavior(Behavior);
    return Behavior;
  }
  UGloamAIBehaviorGenericRangedFight* RunFight(UBOOL _bPressure) {
    auto* Fight = Cast<UGloamAIBehaviorGenericRangedFight>(
        ConstructPooledObject(Archer, UGloamAIBehaviorGenericRangedFight::StaticClass()));
    Fight->Init(Controller);
    // Given between Init and the start, so that the start already finds a trigger belonging to
    // this fight alone.
    if (_bPressure) Fight->mPressureTrigger = ConstructObject<UGloamAISchmittTrigger>(Fight);
    Behaviors->StartBehavior(Fight);
    return Fight;
  }
  void Tick(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) Behaviors->Update(RangedFrame);
  }
  FGloamNPCCombatProfile& Settings() { return Archer->mNPCDefinition->mCombatProfiles(0); }
  // A ranged attack instance of the archer, usable from 0 to 3000 units.
  UGloamNPCAttackInstance* GiveShot(FLOAT _Spread, const FVector& _Muzzle) {
    auto* Definition = ConstructObject<UGloamNPCRangedAttack>(Archer);
    Definition->mAttackType = UGloamNPCAttack::ATTACKTYPE_Ranged;
    Definition->mMaxRange = 3000.f;
    Definition->mSpreadAngle = _Spread;
    Definition->mMuzzleOffset = _Muzzle;
    auto* Attack = ConstructObject<UGloamNPCAttackInstance>(Archer);
    Attack->mAttack = Definition;
    // Each call appends one more instance, and the archer does not use it by itself: the tests put
    // the returned pointer into mCurrentAttack or mSelectedAttack.
    Archer->mAttacks.AddItem(Attack);
    return Attack;
  }
  AGloamProjectile* MakeArchetype(FLOAT _Speed) {
    // The archetype is itself an actor in the level, parked 1000 units down. The tests make it
    // before they take their first count of shots, so it cannot pass for a new one.
    auto* Archetype = Level.Spawn<AGloamProjectile>(FVector(0, 0, -1000));
    Archetype->mSettings = ConstructObject<UGloamProjectileSettings>(UObject::GetTransientPackage());
    Archetype->mSettings->mSpeed = _Speed;
    return Archetype;
  }
  TArray<AGloamProjectile*> Shots() const {
    TArray<AGloamProjectile*> Out;
    for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
      // Only projectiles owned by the archer count. Callers take the last entry for the newest
      // shot, which relies on the iterator visiting actors in the order they were spawned.
      if (It->Owner == Archer) Out.AddItem(*It);
    }
    return Out;
  }

  // Initialised while the fixture is constructed, before SetUp replaces the global, so it holds
  // the value to restore.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("GenericRangedMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_NPC* Archer = nullptr;
  APawn* Hero = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Behaviors = nullptr;
};

TEST_F(GloamAIBehaviorGenericRangedTest, AHeroPressingWithin500UnitsTurnsThePressureOnAtThe61stFrameAndTheArcherStepsStraightBack) {
  UGloamAIBehaviorGenericRangedFight* Fight = RunFight(TRUE);
  UGloamAISchmittTrigger* Pressure = Fight->mPressureTrigger;
  INT Presses = 0;
  // The limit of 100 frames ends the loop if the trigger never switches on; the assertion after it
  // then reports that.
  for (INT i = 0; i < 100 && !Pressure->mbOn; ++i) {
    const FLOAT Before = Pressure->mValue;
    Tick();
    // Only frames that raise the value are counted, so a frame in which the fight does not yet
    // measure the pressure does not spoil the count of 61.
    if (Pressure->mValue > Before) {
      ++Presses;
      EXPECT_NEAR(Pressure->mValue - Before, 0.05f, 1e-5f) << "frame " << i;
    }
  }
  ASSERT_TRUE(Pressure->mbOn);
  EXPECT_EQ(Presses, 61) << "0.05 sixty times stays short of 3.0 in single precision";
  EXPECT_FALSE(Pressure->mbAutoChange) << "while pressed the pressure does not fall back";

  // The frame it switched on asked for the step away: straight back first.
  EXPECT_EQ(Fight->GetState(), UGloamAIBehaviorGenericRangedFight::RANGEDFIGHT_Reposition);
  EXPECT_EQ(Fight->mLastStepDirection, UGloamAIBehaviorGenericRangedFight::STEP_Back);
  auto* Step = Cast<UGloamAIBehaviorGoto>(Fight->mReposition);
  ASSERT_TRUE(Step);
  // The hero stands along +X, so straight back is 100 units toward -X with Y unchanged.
  EXPECT_NEAR(Step->GetDestination().X, Archer->Location.X - 100.f, 1e-3f);
  EXPECT_NEAR(Step->GetDestination().Y, Archer->Location.Y, 1e-3f);

  // A hero out of the 840-unit reach lets the pressure fall back by itself.
  Hero->Location = FVector(2000, 0, 100);
  Fight->ChangeState(UGloamAIBehaviorGenericRangedFight::RANGEDFIGHT_Hold, FALSE);
  // The state was put back to Hold by hand, so this part does not depend on how long the step away
  // takes. At 2000 units the hero is well past the reach, and the rate has the size of the earlier
  // rise with the opposite sign.
  Tick(2);
  EXPECT_TRUE(Pressure->mbAutoChange);
  EXPECT_FLOAT_EQ(Pressure->mRate, -0.05f);
}

TEST_F(GloamAIBehaviorGenericRangedTest, ThePressureTriggerOfTheClassDefaultsIsNotSharedBetweenArchers) {
  auto* Defaults = GetDefault<UGloamAIBehaviorGenericRangedFight>();
  auto* Shared = ConstructObject<UGloamAISchmittTrigger>(UObject::GetTransientPackage());
  // This writes to the class defaults, which new fights are built from, so both pooled fights
  // below begin with the same trigger pointer.
  Defaults->mPressureTrigger = Shared;
  AGloamPawn_NPC* Other = SpawnNPC(FVector(0, 500, 100), ATestArcher::StaticClass());
  auto* First = Cast<UGloamAIBehaviorGenericRangedFight>(ConstructPooledObject(Archer, UGloamAIBehaviorGenericRangedFight::StaticClass()));
  auto* Second = Cast<UGloamAIBehaviorGenericRangedFight>(ConstructPooledObject(Other, UGloamAIBehaviorGenericRangedFight::StaticClass()));
  First->Init(Controller);
  Second->Init(Cast<AGloamAIController>(Other->Controller));
  // Start is called directly, without the manager. By the time it returns each fight must have
  // replaced the shared trigger with one of its own, or the pressure on one archer would also
  // drive the other away.
  First->Start();
  Second->Start();
  // Cleared before the first assertion that can leave the test, so that the changed default does
  // not reach later tests.
  Defaults->mPressureTrigger = nullptr;
  ASSERT_TRUE(First->mPressureTrigger && Second->mPressureTrigger);
  EXPECT_NE(First->mPressureTrigger, Shared);
  EXPECT_NE(First->mPressureTrigger, Second->mPressureTrigger);
  EXPECT_FLOAT_EQ(First->mPressureTrigger->mUpperThreshold, 3.f);
}

TEST_F(GloamAIBehaviorGenericRangedTest, StepAwayPointsGoBackThenSidewaysAndNeverBackToTheOtherSideOfTheLastStep) {
  auto* ArcherPawn = static_cast<ATestArcher*>(Archer);
  UGloamAIBehaviorGenericRangedFight* Fight = RunFight(FALSE);
  Tick();
  const FVector L = Archer->Location;
  // Facing +X: right is +Y.
  const FVector Points[] = {L + FVector(-100, 0, 0), L + FVector(-50, 50, 0), L + FVector(-50, -50, 0),
                            L + FVector(0, 100, 0), L + FVector(0, -100, 0)};
  struct Case {
    const char* Name;
    INT Reachable;  // the one reachable index, -1: none
    BYTE Last;
    INT Expected;  // the index taken, -1: none
  };
  // One point at most is reachable in each case, so the index found shows which candidate was
  // accepted. A last step of 5 means none, 3 is right and 4 is left. After a step right, left is
  // refused although it can be reached, which keeps the archer from swinging to and fro; right
  // after right is allowed.
  const Case Cases[] = {
      {"back", 0, 5, 0},
      {"back right", 1, 5, 1},
      {"back left", 2, 5, 2},
      {"right after no step", 3, 5, 3},
      {"left after no step", 4, 5, 4},
      {"left after a step right", 4, 3, -1},
      {"right after a step left", 3, 4, -1},
      {"right after a step right", 3, 3, 3},
      {"nothing reachable", -1, 5, -1},
  };
  for (const Case& C : Cases) {
    ArcherPawn->mbReachAll = FALSE;
    ArcherPawn->mReachable.Empty();
    if (C.Reachable >= 0) ArcherPawn->mReachable.AddItem(Points[C.Reachable]);
    // The search goes on from this index, so it returns to the first candidate before each case.
    Fight->mStepDirection = 0;
    Fight->mLastStepDirection = C.Last;
    FVector Point;
    const UBOOL bFound = Fight->FindStepAwayPoint(Point);
    EXPECT_EQ(bFound, C.Expected >= 0) << C.Name;
    if (C.Expected >= 0) {
      EXPECT_EQ(Fight->mStepDirection, C.Expected) << C.Name;
      EXPECT_NEAR((Point - Points[C.Expected]).Size(), 0.f, 1e-3f) << C.Name;
    } else {
      // The candidates have the indices 0 to 4, so 5 or more means the search ran past the last
      // one.
      EXPECT_GE(Fight->mStepDirection, 5) << C.Name << ": none left";
    }
  }
}

TEST_F(GloamAIBehaviorGenericRangedTest, TheShotLeavesTheHandForTheNeckLedByTheHerosVelocityAndNothingFliesWithoutAProjectile) {
  Hero->Location = FVector(1000, 300, 100);
  // The lead is scaled by the frame time, so a full second keeps it large enough to be measured.
  Level.GetWorldInfo()->DeltaSeconds = 1.f;
  UGloamNPCAttackInstance* Shot = GiveShot(0.f, FVector(10, 0, 0));
  struct Case {
    const char* Name;
    INT Speed;  // -1: no archetype
    FVector Velocity;
    UBOOL bLead;
  };
  // A speed of 1 makes the lead visible. The hero is about 1044 units away, so the flight term is
  // 1044 / (1 * 2 * 100), about 5.2, and the aim moves about 5.2 units along +Y. A speed of 0
  // would divide by zero in that formula, and no lead is expected for it.
  const Case Cases[] = {
      {"a still hero", 4000, FVector(0, 0, 0), FALSE},
      {"a running hero", 1, FVector(0, 300, 0), TRUE},
      {"a projectile without speed", 0, FVector(0, 300, 0), FALSE},
      {"no projectile", -1, FVector(0, 300, 0), FALSE},
  };
  for (const Case& C : Cases) {
    UGloamAIBehaviorGenericRangedFight* Fight = RunFight(FALSE);
    Tick();
    AGloamProjectile* Archetype = C.Speed >= 0 ? MakeArchetype((FLOAT)C.Speed) : nullptr;
    Fight->mProjectileArchetypes[0] = Archetype;
    Hero->Velocity = C.Velocity;
    Archer->mCurrentAttack = Shot;
    // A forced miss would turn the shot aside, and the exact angles below would no longer hold.
    Archer->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
    const INT Before = Shots().Num();
    // The projectile event is raised by hand, so the shot is tested without an attack animation to
    // time it.
    Fight->OnProjectileActivated(Archer);
    TArray<AGloamProjectile*> After = Shots();
    if (!Archetype) {
      EXPECT_EQ(After.Num(), Before) << C.Name << ": nothing is spawned";
      continue;
    }
    ASSERT_EQ(After.Num(), Before + 1) << C.Name;
    AGloamProjectile* Projectile = After.Last();
    // Without a mesh the hand and the neck are the pawns' locations; the muzzle lies 10 units
    // toward the hero from 90 units below the hand.
    const FVector From = Archer->Location;
    FVector To = Hero->Location;
    if (C.bLead) {
      const FLOAT Flight = (To - From).Size() / ((FLOAT)C.Speed * 2.f * 100.f);
      // Only the direction of the hero's velocity counts, because it is normalised: his 300 units
      // per second do not lengthen the lead.
      To += C.Velocity.SafeNormal() * Flight * Archer->GetWorldInfo()->DeltaSeconds;
    }
    const FVector Flat = FVector(To.X - From.X, To.Y - From.Y, 0.f).SafeNormal();
    // For the still hero the flat direction is about (0.96, 0.29), which puts the muzzle near
    // (9.6, 2.9, 10) with the hand at a height of 100.
    const FVector Muzzle = From - FVector(0, 0, 90) + Flat * 10.f;
    EXPECT_NEAR((Projectile->Location - Muzzle).Size(), 0.f, 0.05f) << C.Name;
    const FRotator Aim = (To - Muzzle).Rotation();
    // Rotator angles have 65536 units to a turn, so the mask compares them as headings and ignores
    // whole turns.
    EXPECT_EQ(Projectile->Rotation.Yaw & 0xFFFF, Aim.Yaw & 0xFFFF) << C.Name;
    EXPECT_EQ(Projectile->Rotation.Pitch & 0xFFFF, Aim.Pitch & 0xFFFF) << C.Name;
    // A projectile without speed has no direction of flight to compare, so its rotation alone is
    // checked.
    if (C.Speed > 0) { EXPECT_GT(Projectile->Velocity.SafeNormal() | (To - Muzzle).SafeNormal(), 0.9999f) << C.Name; }
    Behaviors->DestroyAllBehaviors();
  }
}

TEST_F(GloamAIBehaviorGenericRangedTest, AForcedMissTurnsTheShotByAtMostHalfTheSpreadInPitchAndYawWithRandomSigns) {
  UGloamNPCAttackInstance* Shot = GiveShot(20.f, FVector(0, 0, 0));
  UGloamAIBehaviorGenericRangedFight* Fight = RunFight(FALSE);
  Tick();
  Fight->mProjectileArchetypes[0] = MakeArchetype(4000.f);
  Archer->mCurrentAttack = Shot;
  const FRotator Aim = (Hero->Location - (Archer->Location - FVector(0, 0, 90))).Rotation();
  // Half of the 20 degrees is 10, and at about 182.04 rotator units to a degree this gives a limit
  // of 1820.
  const INT HalfSpread = (INT)(20.f * 0.5f * 182.04445f);
  INT Wider[2] = {0, 0};
  INT Below[2] = {0, 0};
  INT Above[2] = {0, 0};
  // A fixed seed makes the 64 shots the same in each run, so the counts below cannot fail by
  // chance.
  appSrand(7);
  for (INT i = 0; i < 64; ++i) {
    // Set again before each shot, so the loop does not rely on the flag outlasting the one before.
    Archer->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
    const INT Before = Shots().Num();
    Fight->OnProjectileActivated(Archer);
    ASSERT_EQ(Shots().Num(), Before + 1);
    const FRotator Turned = Shots().Last()->Rotation;
    // The cast to 16 bits takes the short way round a full turn: 10 - 65530 is -65520, which
    // becomes 16.
    const INT Offsets[2] = {(SWORD)(Turned.Pitch - Aim.Pitch), (SWORD)(Turned.Yaw - Aim.Yaw)};
    for (INT Axis = 0; Axis < 2; ++Axis) {
      EXPECT_LE(Abs(Offsets[Axis]), HalfSpread) << "shot " << i << " axis " << Axis;
      // Counts the shots turned by more than 910 units, half the limit. One is enough to show that
      // the misses are not all crowded round the true aim.
      if (Abs(Offsets[Axis]) > HalfSpread / 2) ++Wider[Axis];
      if (Offsets[Axis] < 0) ++Below[Axis];
      if (Offsets[Axis] > 0) ++Above[Axis];
    }
  }
  for (INT Axis = 0; Axis < 2; ++Axis) {
    EXPECT_GT(Wider[Axis], 0) << "the misses spread over the cone, axis " << Axis;
    EXPECT_GT(Below[Axis], 0) << "axis " << Axis;
    EXPECT_GT(Above[Axis], 0) << "axis " << Axis;
  }
}

TEST_F(GloamAIBehaviorGenericRangedTest, AComradeInTheLineOfFireTurnsTheShotIntoARequestToStepAside) {
  UGloamNPCAttackInstance* Shot = GiveShot(0.f, FVector(0, 0, 0));
  // At 200 units he stands on the straight line between the archer at 0 and the hero at 400.
  AGloamPawn_NPC* Comrade = SpawnNPC(FVector(200, 0, 100), AGloamPawn_NPC::StaticClass());
  ASSERT_TRUE(Comrade);
  Archer->mSelectedAttack = Shot;
  Archer->mCurrentAttack = Shot;
  // High enough that the missing shot is owed to the comrade and not to an archer who is not
  // ready.
  Archer->mAttackReadiness = 100.f;
  // An earlier assignment is planted here so that the test can see the flag and the target cleared
  // when the archer asks for a step aside.
  Archer->mRepositionFlags = AGloamPawn_NPC::REPOSITION_SlaveAssigned;
  Archer->mRepositionTarget = Comrade;
  UGloamAIBehaviorGenericRangedFight* Fight = RunFight(FALSE);
  TArray<INT> States;
  for (INT i = 0; i < 3; ++i) {
    Tick();
    States.AddItem(Fight->GetState());
  }
  EXPECT_EQ(Archer->mRepositionKind, 1);
  EXPECT_EQ(Archer->mRepositionStep, 1);
  EXPECT_EQ(Archer->mRepositionFlags & AGloamPawn_NPC::REPOSITION_SlaveAssigned, 0u);
  EXPECT_EQ(Archer->mRepositionTarget, nullptr);
  EXPECT_FALSE(Fight->mCloseAttack) << "no shot is fired";
  EXPECT_EQ(States(0), UGloamAIBehaviorGenericRangedFight::RANGEDFIGHT_Hold);
}

TEST_F(GloamAIBehaviorGenericRangedTest, TheSecondaryRangedRoleFollowsItsOrderAndFinishesOnOrderZero) {
  struct Case {
    const char* Name;
    BYTE Order;
    INT State;
    UBOOL bSupport;
    UBOOL bSucceeded;
  };
  // Orders 1 and 2 lead to the same support, and order 3 holds without a child and without
  // finishing. Order 4 ends the role with success just as 0 does, so a value past the known orders
  // does not leave it hanging.
  const Case Cases[] = {
      {"order 0", 0, UGloamAIBehaviorGenericSecondaryRanged::SECONDARYRANGED_Done, FALSE, TRUE},
      {"order 1", 1, UGloamAIBehaviorGenericSecondaryRanged::SECONDARYRANGED_Support, TRUE, FALSE},
      {"order 2", 2, UGloamAIBehaviorGenericSecondaryRanged::SECONDARYRANGED_Support, TRUE, FALSE},
      {"order 3", 3, UGloamAIBehaviorGenericSecondaryRanged::SECONDARYRANGED_Hold, FALSE, FALSE},
      {"order 4", 4, UGloamAIBehaviorGenericSecondaryRanged::SECONDARYRANGED_Done, FALSE, TRUE},
  };
  for (const Case& C : Cases) {
    Archer->mAttackOrder = C.Order;
    auto* Role = Run<UGloamAIBehaviorGenericSecondaryRanged>();
    Tick();
    EXPECT_EQ(Role->GetState(), C.State) << C.Name;
    EXPECT_EQ(Cast<UGloamAIBehaviorGenericSupport>(Role->mSubBehavior) != nullptr, C.bSupport) << C.Name;
    if (C.bSupport) {
      EXPECT_EQ(Cast<UGloamAIBehaviorGenericSupport>(Role->mSubBehavior)->mSupportMode,
                UGloamAIBehaviorGenericSupport::SUPPORTMODE_Secondary)
          << C.Name;
    }
    EXPECT_EQ(Role->mIsSucceeded != 0, C.bSucceeded) << C.Name;
    Behaviors->DestroyAllBehaviors();
  }

  // Told to hold, the supporter lets its support go and its timers start again.
  Archer->mAttackOrder = 1;
  Archer->mEngagementTimer = 5.f;
  Archer->mSupportTimer1 = 2.f;
  Archer->mSupportTimer2 = 3.f;
  auto* Role = Run<UGloamAIBehaviorGenericSecondaryRanged>();
  Tick();
  ASSERT_TRUE(Role->mSubBehavior);
  Archer->mAttackOrder = 3;
  // The support has to end before the role lets go of it, so more than one tick is allowed. The
  // timers were set to 5, 2 and 3 above, so the zeros below show a reset and not an untouched
  // start value.
  Tick(3);
  EXPECT_EQ(Role->GetState(), UGloamAIBehaviorGenericSecondaryRanged::SECONDARYRANGED_Hold);
  EXPECT_FALSE(Role->mSubBehavior);
  EXPECT_EQ(Archer->mEngagementTimer, 0.f);
  EXPECT_EQ(Archer->mSupportTimer1, 0.f);
  EXPECT_EQ(Archer->mSupportTimer2, 0.f);
}

TEST_F(GloamAIBehaviorGenericRangedTest, ASupportThatEndsByItselfIsNotRestartedWhileTheOrderStays) {
  Archer->mAttackOrder = 1;
  auto* Role = Run<UGloamAIBehaviorGenericSecondaryRanged>();
  Tick();
  UGloamAIBehavior* Support = Role->mSubBehavior;
  ASSERT_TRUE(Cast<UGloamAIBehaviorGenericSupport>(Support));
  // The support is ended from outside while the order stays at 1, the case in which a role that
  // looked at the order alone would start a new one on the next frame.
  Support->Complete(0);
  Tick(5);
  // SECONDARYRANGED_Rest differs from Done: the role has no child left but has not succeeded, so
  // it stays alive under the manager.
  EXPECT_EQ(Role->GetState(), UGloamAIBehaviorGenericSecondaryRanged::SECONDARYRANGED_Rest);
  EXPECT_FALSE(Role->mSubBehavior) << "not started again";
  EXPECT_FALSE(Role->mIsSucceeded);
}

TEST_F(GloamAIBehaviorGenericRangedTest, ThePrimaryRangedRoleFightsByOrderAndTheBossNeverRunsTheGenericRangedFight) {
  struct Case {
    const char* Name;
    BYTE DefinitionType;
    BYTE Style;
  };
  // The boss shares the ranged style with the archer, so his definition type alone sets him apart.
  // The swordsman runs the same generic fight as the archer, with mRangedStyle at 0 instead of 1.
  const Case Cases[] = {
      {"an archer", 0, AGloamPawn_NPC::COMBATSTYLE_Ranged},
      {"a swordsman out of reach", 0, AGloamPawn_NPC::COMBATSTYLE_Melee},
      {"the boss", UGloamAIBehaviorRVKFight::BossDefinitionType, AGloamPawn_NPC::COMBATSTYLE_Ranged},
  };
  for (const Case& C : Cases) {
    Archer->mDefinitionType = C.DefinitionType;
    Archer->mCombatStyle = C.Style;
    Archer->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_Attack;
    auto* Role = Run<UGloamAIBehaviorGenericPrimaryRanged>();
    Tick(3);
    const UBOOL bBoss = C.DefinitionType == UGloamAIBehaviorRVKFight::BossDefinitionType;
    EXPECT_EQ(Role->GetState(), UGloamAIBehaviorGenericPrimaryRanged::PRIMARYRANGED_Fight) << C.Name;
    // The state is PRIMARYRANGED_Fight in all three cases, so it does not tell which fight runs.
    // The two pointers do, and just one of them may be set.
    EXPECT_EQ(Role->mBossFight != nullptr, bBoss) << C.Name;
    EXPECT_EQ(Cast<UGloamAIBehaviorRVKFight>(Role->mBossFight) != nullptr, bBoss) << C.Name;
    auto* Fight = Cast<UGloamAIBehaviorGenericRangedFight>(Role->mRangedFight);
    EXPECT_EQ(Fight != nullptr, !bBoss) << C.Name;
    if (Fight) { EXPECT_EQ(Fight->mRangedStyle, C.Style == AGloamPawn_NPC::COMBATSTYLE_Ranged ? 1 : 0) << C.Name; }

    // Ordered to hold back, the fight is completed and the role supports.
    Archer->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
    Tick(4);
    EXPECT_EQ(Role->GetState(), UGloamAIBehaviorGenericPrimaryRanged::PRIMARYRANGED_Support) << C.Name;
    EXPECT_FALSE(Role->mRangedFight || Role->mBossFight) << C.Name;
    EXPECT_TRUE(Cast<UGloamAIBehaviorGenericSupport>(Role->mSupport)) << C.Name;
    Behaviors->DestroyAllBehaviors();
    // Flags the role set on the archer outlive it, so they are cleared before the next case
    // starts.
    Archer->mFightFlags = 0;
  }
}

TEST_F(GloamAIBehaviorGenericRangedTest, TheRangedCombatPutsTheSwordAwayFirstThenFollowsTheRank) {
  Archer->mCombatStyle = AGloamPawn_NPC::COMBATSTYLE_Melee;
  Archer->mCombatRank = AGloamPawn_NPC::COMBATRANK_Primary;
  Archer->mMainWeaponEquipped = 1;
  auto* Combat = Cast<UGloamAIBehaviorGenericRangedCombat>(
      ConstructPooledObject(Archer, UGloamAIBehaviorGenericRangedCombat::StaticClass()));
  Combat->Init(Controller);
  // The mode is set between Init and the start, which is why this test does not use Run: that
  // helper starts the behaviour at once.
  Combat->mFightMode = UGloamAIBehaviorGenericRangedCombat::RANGEDMODE_SheatheWeapon;
  Behaviors->StartBehavior(Combat);
  Tick();
  EXPECT_EQ(Combat->GetState(), UGloamAIBehaviorGenericRangedCombat::RANGEDCOMBAT_SwitchWeapon);
  EXPECT_TRUE(Cast<UGloamAIBehaviorPlayAnim>(Combat->mSwitchAnimation));
  EXPECT_FALSE(Combat->mPrimaryRole) << "no role before the sword is away";

  // Sheathed, the primary role runs; demoted, it is completed and the secondary follows.
  Archer->mMainWeaponEquipped = 0;
  Tick(3);
  EXPECT_EQ(Combat->GetState(), UGloamAIBehaviorGenericRangedCombat::RANGEDCOMBAT_Primary);
  EXPECT_TRUE(Cast<UGloamAIBehaviorGenericPrimaryRanged>(Combat->mPrimaryRole));
  Archer->mCombatRank = AGloamPawn_NPC::COMBATRANK_Secondary;
  // Order 3 keeps the secondary role in its hold. With order 0 it would finish with success at
  // once, and the check below might no longer find it.
  Archer->mAttackOrder = 3;
  Tick(3);
  EXPECT_EQ(Combat->GetState(), UGloamAIBehaviorGenericRangedCombat::RANGEDCOMBAT_Secondary);
  EXPECT_FALSE(Combat->mPrimaryRole);
  EXPECT_TRUE(Cast<UGloamAIBehaviorGenericSecondaryRanged>(Combat->mSecondaryRole));

  // Completed by its parent it finishes without its roles.
  Combat->Complete(0);
  Tick(2);
  EXPECT_TRUE(Combat->mIsSucceeded);
  EXPECT_FALSE(Combat->mSecondaryRole);
}

}  // namespace
