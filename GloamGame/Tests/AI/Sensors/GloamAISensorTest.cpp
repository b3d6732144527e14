// Sensors and their configurations: how sensed actors are recorded by kind, which targets the base
// rule and the vision gates let through, the sensor matrix and when it falls back to the actor's,
// the distance-to-value curve with its scale lookups, the running state of a configuration, and
// the reports of the two pure operations.
#include "WorldLifeTestSupport.h"

#include "GameStateMachineBase.h"
#include "GloamAIContainerManager.h"
#include "GloamAIManager.h"
#include "GloamAIReactionManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamCameraAnimComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "Sensors/GloamAISensor.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnDistributions.h"
#include "UnErrors.h"
#include "UnOutputDevice.h"

#include <cmath>
#include <limits>
#include <string>

// A concrete sensor of each kind, with the bodies of the base classes.
class UTestBareSensor : public UGloamAISensor {
  DECLARE_CLASS(UTestBareSensor, UGloamAISensor, 0, GloamAISensorTest)
};
IMPLEMENT_CLASS(UTestBareSensor) {}
class UTestVisionSensor : public UGloamAIVisionSensor {
  DECLARE_CLASS(UTestVisionSensor, UGloamAIVisionSensor, 0, GloamAISensorTest)
};
IMPLEMENT_CLASS(UTestVisionSensor) {}

namespace {
// The state the hero's camera/animation machine is tested for.
class FSensorTestCameraState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FSensorTestCameraState(FGameStateMachine& _Machine, QWORD /*_Context*/) : FGameState(_Machine) {}
};

// Lengthens the three axes and leaves the origin alone, so the determinant is multiplied by X * Y
// * Z: a rotation (1) scaled by (1.5, 1, 1) has 1.5, and one scaled by (-1, 1, 1) has -1.
FMatrix Scaled(const FMatrix& _M, const FVector& _Scale) {
  FMatrix Result = _M;
  Result.SetAxis(0, _M.GetAxis(0) * _Scale.X);
  Result.SetAxis(1, _M.GetAxis(1) * _Scale.Y);
  Result.SetAxis(2, _M.GetAxis(2) * _Scale.Z);
  return Result;
}
}  // namespace

// Sets up one observer and one target, an NPC and, 500 units along +X, the hero, with a bare and a
// vision sensor. Config starts enabled and tied to the vision sensor; its kind, curve and scale
// table are left to the tests that need them.
class GloamAISensorTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("GloamAISensorTest"), [](FNativePackageContents& P) {
      P.Class<UTestBareSensor>();
      P.Class<UTestVisionSensor>();
    });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_NE(Manager, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(500.f, 0.f, 100.f), 34.f, 86.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    // The link is set by hand because the rule sets depend on the manager's hero: without him
    // Lookup gives no answer, as a later test shows.
    Manager->mHero = Hero;
    Bare = ConstructObject<UTestBareSensor>(Game);
    Vision = ConstructObject<UTestVisionSensor>(Game);
    Config = ConstructObject<UGloamAISensorConfig>(Game);
    Config->mConfigFlags = UGloamAISensorConfig::bEnabled;
    Config->mSensor = Vision;
  }
  void TearDown() override {
    // The component points to CameraMachine, a member of this fixture that it does not own. The
    // link is cut before the world is torn down, so the component does not keep a pointer to a
    // member that goes away with the fixture.
    if (Hero && Hero->mCameraAnimComponent) Hero->mCameraAnimComponent->mStateMachine = nullptr;
    FWorldLifeTest::TearDown();
  }
  // The hero's camera state active (its machine in the tested state) or inactive.
  void SetCameraActive(UBOOL _bActive) {
    // Built on the first call only; later calls reuse the component and just start or stop the
    // machine. The tested type id is what ties the hero's answer to FSensorTestCameraState.
    if (!Hero->mCameraAnimComponent) {
      Hero->mCameraAnimComponent = ConstructObject<UGloamCameraAnimComponent>(Hero);
      Hero->mCameraAnimComponent->mStateMachine = &CameraMachine;
      Hero->mCameraAnimComponent->mTestedStateTypeId = FSensorTestCameraState::StaticStateTypeId();
    }
    if (_bActive && !CameraMachine.IsInState(FSensorTestCameraState::StaticStateTypeId()))
      CameraMachine.Start(FGameStateMachineDesc{&ConstructGameState<FSensorTestCameraState>}, nullptr, 1024);
    if (!_bActive && CameraMachine.IsInState(FSensorTestCameraState::StaticStateTypeId())) CameraMachine.Stop(TRUE);
    ASSERT_EQ(Hero->IsCameraStateInactive(), !_bActive);
  }
  // Makes one row for the given activities with a single band from 0 to 100000 units. The tests
  // stay far inside it, so distance plays no part and the factor alone identifies which rule set
  // answered.
  UGloamAIReactionRuleSet* Rules(std::initializer_list<BYTE> _Activities, FLOAT _Factor) {
    auto* Made = ConstructObject<UGloamAIReactionRuleSet>(Game);
    FGloamAIReactionScale Row;
    for (BYTE Activity : _Activities) Row.mActivities.AddItem(Activity);
    FGloamAIReactionBand Band;
    Band.mMinDistance = 0.f;
    Band.mMaxDistance = 100000.f;
    Band.mFactor = _Factor;
    Row.mBands.AddItem(Band);
    Made->mScales.AddItem(Row);
    return Made;
  }
  // Value = distance in metres.
  UDistributionFloat* LinearCurve() {
    auto* Curve = ConstructObject<UDistributionFloatConstantCurve>(Game);
    Curve->Points.AddItem(FCurveKey{0.f, 0.f});
    Curve->Points.AddItem(FCurveKey{100.f, 100.f});
    return Curve;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UTestBareSensor* Bare = nullptr;
  UTestVisionSensor* Vision = nullptr;
  UGloamAISensorConfig* Config = nullptr;
  FGameStateMachine CameraMachine;
  FGloamAISensedActors Sensed;
};

// -- Sensed entries --------------------------------------------------------------------------------

TEST_F(GloamAISensorTest, ASecondSensingAddsItsKindAndValueAndKeepsTheFirstPoint) {
  // The first sensing creates the entry: kind 2 sets bit 2, mask 4. The room fields keep their
  // unset values, a zero position and id -1, as nothing here fills them.
  AddSensedActor(Hero, FVector(1, 2, 3), 0.5f, Sensed, 2);
  const FGloamAISensedEntry* Entry = Sensed.Find(Hero);
  ASSERT_NE(Entry, nullptr);
  EXPECT_EQ(Entry->mSenseMask, 1u << 2);
  EXPECT_FLOAT_EQ(Entry->mSensedValue, 0.5f);
  EXPECT_EQ(Entry->mPosition, FVector(1, 2, 3));
  EXPECT_EQ(Entry->mRoomPosition, FVector(0, 0, 0));
  EXPECT_EQ(Entry->mRoomID, -1);
  // Kind 35 is bit 3.
  AddSensedActor(Hero, FVector(7, 7, 7), 0.25f, Sensed, 35);
  Entry = Sensed.Find(Hero);
  // Kinds wrap at the 32 bits of the mask: 35 - 32 = 3, so 4 becomes 4 | 8 = 12, and kinds 3 and
  // 35 cannot be told apart in it. The value adds up to 0.5 + 0.25 = 0.75, while the position
  // stays that of the first sensing.
  EXPECT_EQ(Entry->mSenseMask, (1u << 2) | (1u << 3));
  EXPECT_FLOAT_EQ(Entry->mSensedValue, 0.75f);
  EXPECT_EQ(Entry->mPosition, FVector(1, 2, 3));
  AddSensedActor(nullptr, FVector(), 1.f, Sensed, 4);
  EXPECT_EQ(Sensed.Num(), 1);
}

// -- Which targets are tested ----------------------------------------------------------------------

TEST_F(GloamAISensorTest, TheBaseRuleTestsAnEnabledConfigurationsUnsensedTargetsOrAllWithSenseAll) {
  struct FCase {
    const char* Name;
    UBOOL bEnabled, bSenseAll, bSensedBefore, bSkip;
  };
  // Sense-all lifts only the condition on already sensed targets; it does not bring a disabled
  // configuration back, as the first row shows.
  const FCase Cases[] = {
      {"disabled", FALSE, TRUE, FALSE, TRUE},
      {"enabled, not sensed yet", TRUE, FALSE, FALSE, FALSE},
      {"sensed by an earlier configuration", TRUE, FALSE, TRUE, TRUE},
      {"sensed before, but sense all", TRUE, TRUE, TRUE, FALSE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Sensed.Empty();
    // The entry is made under kind 9, with no regard to the configuration being asked: the target
    // counts as sensed because it is in the map at all.
    if (Case.bSensedBefore) AddSensedActor(NPC, NPC->Location, 1.f, Sensed, 9);
    Config->mConfigFlags = Case.bEnabled ? (DWORD)UGloamAISensorConfig::bEnabled : 0u;
    EXPECT_EQ(Bare->ShouldSkipTarget(NPC, Config, Case.bSenseAll, NPC, Sensed), Case.bSkip);
  }
  // Without a configuration the target is skipped even with sense-all, so a null pointer is a
  // valid argument here.
  EXPECT_TRUE(Bare->ShouldSkipTarget(NPC, nullptr, TRUE, NPC, Sensed));
}

TEST_F(GloamAISensorTest, TheVisionGatesPickTheHerosVariantAndSkipHimWhileHidden) {
  struct FCase {
    const char* Name;
    BYTE Kind;
    UBOOL bCameraActive;
    DWORD HeroFlags;
    BYTE SkipSenseGates;
    UBOOL bEnabled;
    UBOOL bSkip;
  };
  // In these rows kinds 2, 4 and 6 go with an active camera state and 3 and 7 with an inactive
  // one; the wrong state means a skip. mSkipSenseGates lifts this choice and the hiding flag, but
  // the last row, with a disabled configuration, shows that the base rule still applies.
  const FCase Cases[] = {
      {"kind 2, camera inactive", 2, FALSE, 0, 0, TRUE, TRUE},
      {"kind 4, camera active", 4, TRUE, 0, 0, TRUE, FALSE},
      {"kind 3, camera inactive", 3, FALSE, 0, 0, TRUE, FALSE},
      {"kind 7, camera active", 7, TRUE, 0, 0, TRUE, TRUE},
      {"kind 6, camera active", 6, TRUE, 0, 0, TRUE, FALSE},
      {"kind 8 either way", 8, FALSE, 0, 0, TRUE, FALSE},
      {"hidden from the AI", 3, FALSE, HEROFLAG_HiddenFromAI, 0, TRUE, TRUE},
      {"bit 24 of his flags", 3, FALSE, HEROFLAG_DutyArea, 0, TRUE, TRUE},
      {"no sense gates: hidden and the wrong variant pass", 2, FALSE, HEROFLAG_HiddenFromAI, 1, TRUE, FALSE},
      {"no sense gates keep the base rule", 3, FALSE, 0, 1, FALSE, TRUE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    SetCameraActive(Case.bCameraActive);
    Hero->mHeroFlags = Case.HeroFlags;
    Hero->mSkipSenseGates = Case.SkipSenseGates;
    Config->mSenseKind = Case.Kind;
    Config->mConfigFlags = Case.bEnabled ? (DWORD)UGloamAISensorConfig::bEnabled : 0u;
    EXPECT_EQ(Vision->ShouldSkipTarget(Hero, Config, FALSE, NPC, Sensed), Case.bSkip);
  }
}

TEST_F(GloamAISensorTest, TheVisionGatesSkipAPawnOfARemoteRoleOrAPlayerControllerThatHidesIt) {
  // Kind 3 fits the inactive camera state. The assertion below makes sure the hero passes the
  // gates first, so that each change after it is the one cause of a skip.
  Config->mSenseKind = 3;
  ASSERT_FALSE(Vision->ShouldSkipTarget(Hero, Config, FALSE, NPC, Sensed));
  auto* Player = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_NE(Player, nullptr);
  Player->mControllerFlags |= PCFLAG_HiddenFromNPCVision;
  EXPECT_TRUE(Vision->ShouldSkipTarget(Hero, Config, FALSE, NPC, Sensed));
  Player->mControllerFlags &= ~PCFLAG_HiddenFromNPCVision;
  Hero->Role = ROLE_SimulatedProxy;
  EXPECT_TRUE(Vision->ShouldSkipTarget(Hero, Config, FALSE, NPC, Sensed));
  // A target that is no pawn takes the base rule only, whatever its role.
  Player->Role = ROLE_SimulatedProxy;
  EXPECT_FALSE(Vision->ShouldSkipTarget(Player, Config, FALSE, NPC, Sensed));
}

TEST_F(GloamAISensorTest, TheNPCsFlagAndTheChaseContainerChooseWhichConfigurationsSee) {
  Config->mSenseKind = 8;
  // bNeedsNPCFlag7 makes the configuration depend on the observing NPC, not on the target: the
  // same call changes its answer once the NPC's bit is set.
  Config->mConfigFlags = UGloamAISensorConfig::bEnabled | UGloamAISensorConfig::bNeedsNPCFlag7;
  EXPECT_TRUE(Vision->ShouldSkipTarget(Hero, Config, FALSE, NPC, Sensed)) << "the NPC lacks bit 7";
  NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_SensorFlag7;
  EXPECT_FALSE(Vision->ShouldSkipTarget(Hero, Config, FALSE, NPC, Sensed));

  NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
  struct FCase {
    BYTE Container;
    UBOOL bHeroFlag21, bVariant, bSkip;
  };
  // Inside container 5 the manager's bit 21 and the variant flag must agree, both clear or both
  // set, or the target is skipped. Container 4 ignores the pair: with the bit set a plain
  // configuration still sees, and with it clear a variant does.
  const FCase Cases[] = {
      {5, FALSE, FALSE, FALSE}, {5, FALSE, TRUE, TRUE}, {5, TRUE, FALSE, TRUE},
      {5, TRUE, TRUE, FALSE},   {4, TRUE, FALSE, FALSE}, {4, FALSE, TRUE, FALSE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(::testing::Message() << "container " << (INT)Case.Container << ", bit 21 " << Case.bHeroFlag21
                                      << ", variant " << Case.bVariant);
    NPC->mContainerManager->mCurrentContainer = Case.Container;
    Manager->SetHeroFlagBit21(Case.bHeroFlag21);
    Config->mConfigFlags = UGloamAISensorConfig::bEnabled | (Case.bVariant ? (DWORD)UGloamAISensorConfig::bManagerFlagVariant : 0u);
    EXPECT_EQ(Vision->ShouldSkipTarget(Hero, Config, FALSE, NPC, Sensed), Case.bSkip);
  }
}

// -- The sensor matrix -----------------------------------------------------------------------------

TEST_F(GloamAISensorTest, AHeadMatrixFarFromAPureRotationGivesWayToTheActorMatrix) {
  NPC->SetRotation(FRotator(0, 16384, 0));
  const FMatrix Actor = NPC->LocalToWorld();
  const FMatrix Head = FRotationTranslationMatrix(FRotator(0, -8192, 0), FVector(3.f, 4.f, 170.f));
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  struct FCase {
    const char* Name;
    FMatrix M;
    UBOOL bHeadKept;
  };
  FMatrix WithNaN = Head;
  // A NaN makes every ordered comparison false, so a check that only looks for values outside a
  // range would let it through; this row expects the fallback.
  WithNaN.M[1][2] = NaN;
  // The determinant's size counts, not its sign: 1.0005 is close enough to 1, while 1.5, 0.5 and 0
  // are not, and the mirrored matrix with -1 is kept.
  const FCase Cases[] = {
      {"a rotation", Head, TRUE},
      {"determinant 1.0005", Scaled(Head, FVector(1.0005f, 1.f, 1.f)), TRUE},
      {"determinant 1.5", Scaled(Head, FVector(1.5f, 1.f, 1.f)), FALSE},
      {"determinant 0.5", Scaled(Head, FVector(0.5f, 1.f, 1.f)), FALSE},
      {"singular", Scaled(Head, FVector(1.f, 0.f, 1.f)), FALSE},
      {"mirrored", Scaled(Head, FVector(-1.f, 1.f, 1.f)), TRUE},
      {"a NaN", WithNaN, FALSE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    NPC->mSensorMatrix = Case.M;
    FMatrix Out;
    Vision->ComputeSensorMatrix(NPC, Out);
    FMatrix Expected = Case.bHeadKept ? Case.M : Actor;
    // A kept matrix supplies only its axes; the origin is moved to the NPC's location. The actor's
    // matrix already has it there.
    if (Case.bHeadKept) Expected.SetOrigin(NPC->Location);
    // The tolerance is finer than the 0.0005 stretch of the second row, so axes brought back to
    // unit length would fail: the head's axes must come through unchanged.
    EXPECT_TRUE(Out.Equals(Expected, 1e-4f));
  }
}

TEST_F(GloamAISensorTest, TheSensorMatrixIsTheIdentityWithoutAnNPCAndHasNoOriginForAnUnplacedOne) {
  FMatrix Out;
  Vision->ComputeSensorMatrix(nullptr, Out);
  EXPECT_EQ(Out, FMatrix::Identity);
  NPC->mSensorMatrix = FRotationMatrix(FRotator(0, 4096, 0));
  // The location is not finite here, so the origin falls back to zero instead of carrying infinity
  // into the result; the axes are still those of the sensor matrix.
  NPC->Location = FVector(std::numeric_limits<FLOAT>::infinity(), 0.f, 0.f);
  Vision->ComputeSensorMatrix(NPC, Out);
  EXPECT_EQ(Out.GetOrigin(), FVector(0.f, 0.f, 0.f));
  EXPECT_EQ(Out.GetAxis(0), NPC->mSensorMatrix.GetAxis(0));
}

// -- Sensed values ---------------------------------------------------------------------------------

TEST_F(GloamAISensorTest, TheValueFollowsTheCurveInMetresFromTheMatrixOriginTimesTheFrame) {
  const FMatrix M = FRotationTranslationMatrix(FRotator(0, 16384, 0), FVector(100.f, 0.f, 0.f));
  EXPECT_EQ(Vision->ComputeSensedValue(NPC, Config, M, FVector(400.f, 400.f, 0.f), 0.5f), 0.f) << "no curve";
  Config->mValueCurve = LinearCurve();
  // Turned by the matrix, the offset would point along +Y: the distance would be 300 by 150, about
  // 335 units, and the value 1.68 instead of 2.5.
  Vision->mOffset = FVector(250.f, 0.f, 0.f);  // not applied here
  // 300, 400 from the origin: 5 m, half a second.
  EXPECT_NEAR(Vision->ComputeSensedValue(NPC, Config, M, FVector(400.f, 400.f, 0.f), 0.5f), 2.5f, 1e-4f);
  auto* Constant = ConstructObject<UDistributionFloatConstant>(Game);
  Constant->Constant = 3.f;
  Config->mValueCurve = Constant;
  EXPECT_NEAR(Vision->ComputeSensedValue(NPC, Config, M, FVector(400.f, 400.f, 0.f), 0.25f), 0.75f, 1e-5f);
}

TEST_F(GloamAISensorTest, TheScaleComesFromTheFirstRulesThatAnswer) {
  Config->mValueCurve = LinearCurve();
  Manager->mActivityCode = 2;
  const FMatrix M = FMatrix::Identity;
  const FVector At(100.f, 0.f, 0.f);  // 1 m: value 1 per second
  UGloamAIReactionRuleSet* OtherActivity = Rules({5}, 9.f);
  UGloamAIReactionRuleSet* ContainerRules = Rules({2}, 3.f);
  UGloamAIReactionRuleSet* DefinitionRules = Rules({2}, 4.f);
  NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
  NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Game);
  struct FCase {
    const char* Name;
    UGloamAIReactionRuleSet* Table;
    UGloamAIReactionRuleSet* Container;
    UGloamAIReactionRuleSet* Definition;
    FLOAT Expected;
  };
  const FCase Cases[] = {
      {"the configuration's table first", Rules({2}, 2.f), ContainerRules, DefinitionRules, 2.f},
      {"a table without the activity passes to the container's", OtherActivity, ContainerRules, DefinitionRules, 3.f},
      {"then the definition's", nullptr, nullptr, DefinitionRules, 4.f},
      {"none answers: unscaled", OtherActivity, OtherActivity, nullptr, 1.f},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Config->mScaleTable = Case.Table;
    // Emptied for each row, or the container rules of an earlier row would answer for a later one.
    // The 2 below is the container's key, a separate number from the activity code 2.
    NPC->mContainerManager->mReactionRules.Empty();
    NPC->mContainerManager->mCurrentContainer = 2;
    if (Case.Container) NPC->mContainerManager->mReactionRules.Set(2, Case.Container);
    NPC->mNPCDefinition->mReactionRules = Case.Definition;
    EXPECT_NEAR(Vision->ComputeSensedValue(NPC, Config, M, At, 1.f), Case.Expected, 1e-5f);
  }
}

TEST_F(GloamAISensorTest, TheFirstRowWithTheActivityDecidesByItsBands) {
  auto* Set = ConstructObject<UGloamAIReactionRuleSet>(Game);
  FGloamAIReactionScale First;
  First.mActivities.AddItem(2);
  First.mBands.AddItem(FGloamAIReactionBand{0.f, 500.f, 2.f, 10.f});
  // Bands take their lower limit and leave out the upper one: 499.9 gives 2 and 500 gives 3. In
  // scaling mode 1 the fourth number multiplies the factor, 3 * 10 = 30 at distance 600.
  First.mBands.AddItem(FGloamAIReactionBand{500.f, 1000.f, 3.f, 10.f});
  FGloamAIReactionScale Second;
  Second.mActivities.AddItem(2);
  Second.mActivities.AddItem(3);
  // This row also covers activity 2 at a distance of 1000, yet it is not asked there: the first
  // row holding the activity decides, even when none of its bands fit.
  Second.mBands.AddItem(FGloamAIReactionBand{0.f, 100000.f, 7.f, 1.f});
  Set->mScales.AddItem(First);
  Set->mScales.AddItem(Second);
  struct FCase {
    const char* Name;
    BYTE Activity;
    FLOAT Distance;
    BYTE ScalingMode;
    BYTE HeroMode;
    UBOOL bAnswer;
    FLOAT Factor;
  };
  const FCase Cases[] = {
      {"inside the first band", 2, 499.9f, 0, 0, TRUE, 2.f},
      {"a band's max falls into the next band", 2, 500.f, 0, 0, TRUE, 3.f},
      {"past the row's bands: no answer, the next row is not asked", 2, 1000.f, 0, 0, FALSE, -1.f},
      {"the second row for its own activity", 3, 5.f, 0, 0, TRUE, 7.f},
      {"no row holds the activity", 9, 5.f, 0, 0, FALSE, -1.f},
      {"scaling mode 1 adds the alternate factor", 2, 600.f, 1, 0, TRUE, 30.f},
      {"but not while the hero's mode is 2", 2, 600.f, 1, 2, TRUE, 3.f},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Manager->mSensorScalingMode = Case.ScalingMode;
    Hero->m3CStateMode = Case.HeroMode;
    // A marker value: Lookup leaves the factor untouched when it has no answer, so -1 must survive
    // in those rows.
    FLOAT Factor = -1.f;
    EXPECT_EQ(Set->Lookup(Case.Activity, Factor, Case.Distance), Case.bAnswer);
    EXPECT_FLOAT_EQ(Factor, Case.Factor);
  }
  Manager->mHero = nullptr;
  FLOAT Factor = -1.f;
  EXPECT_FALSE(Set->Lookup(2, Factor, 5.f)) << "without a hero";
}

// -- Running state, eye point and the pure operations ----------------------------------------------

TEST_F(GloamAISensorTest, TheRunningStateStartsOnASensingRunAndEndsOnTheFirstOtherRun) {
  Config->UpdateRunningState(1, 0.f, 0.1f, 9);
  EXPECT_FALSE(Config->IsSensing());
  EXPECT_EQ(Config->mSensingEndFrame, 0u) << "nothing to end";
  // A stale value that the start of sensing must discard: the sum below is 0.5 + 0.25 = 0.75 and
  // not 5.75.
  Config->mSensedValue = 5.f;
  Config->UpdateRunningState(2, 0.5f, 0.1f, 10);
  Config->UpdateRunningState(2, 0.25f, 0.1f, 11);
  EXPECT_TRUE(Config->IsSensing());
  EXPECT_EQ(Config->mSensingStartFrame, 10u);
  EXPECT_FLOAT_EQ(Config->mSensedValue, 0.75f);
  EXPECT_FLOAT_EQ(Config->mSensedTime, 0.2f);
  // Of the results used here 2 means sensing; 1 did not start it and 0 ends it. The end frame is
  // that of the first run without sensing, 12, not the last sensing frame 11.
  Config->UpdateRunningState(0, 0.f, 0.1f, 12);
  EXPECT_FALSE(Config->IsSensing());
  EXPECT_EQ(Config->mSensingEndFrame, 12u);
  EXPECT_FLOAT_EQ(Config->mSensedValue, 0.75f) << "kept until sensing starts again";
  Config->UpdateRunningState(2, 1.f, 0.1f, 13);
  EXPECT_EQ(Config->mSensingStartFrame, 13u);
  EXPECT_FLOAT_EQ(Config->mSensedValue, 1.f);
  EXPECT_TRUE(Config->IsEnabled());
}

// The point goes in and out: without a valid eye position the caller's value is left as it was, so
// it must be filled in before the call.
TEST_F(GloamAISensorTest, TheEyePointReplacesTheCallersOnlyWhenTheNPCHasOne) {
  FVector Point(1.f, 2.f, 3.f);
  Vision->GetEyePosition(NPC, Point);
  EXPECT_EQ(Point, FVector(1.f, 2.f, 3.f));
  NPC->mEyePosition = FVector(0.f, 0.f, 170.f);
  NPC->mbEyePositionValid = 1;
  Vision->GetEyePosition(NPC, Point);
  EXPECT_EQ(Point, FVector(0.f, 0.f, 170.f));
}

TEST_F(GloamAISensorTest, TheBaseUpdateAndSensePositionReportThemselvesAndAnswerNothing) {
  FScopedLogCapture Log;
  GErrorHist[0] = 0;
  TArray<AActor*> Targets;
  Targets.AddItem(Hero);
  EXPECT_EQ(Bare->Update(0.1f, NPC, FMatrix::Identity, Targets, Sensed, FALSE, Config), 0);
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (GloamAISensor::Update)");
  // The buffer is cleared before each call, so a message found there must come from that call.
  GErrorHist[0] = 0;
  EXPECT_FALSE(Bare->SensePosition(Config, NPC, FMatrix::Identity, Hero->Location, Hero));
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (GloamAISensor::SensePosition)");
  EXPECT_EQ(Sensed.Num(), 0);
}
