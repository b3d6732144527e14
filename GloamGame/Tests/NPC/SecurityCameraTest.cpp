// Security cameras: the sweep and its pauses, the look target's limits, what they see (the hero
// unless he is a ghost, dead NPCs within 1500 units once each), what they hear, hits, the
// level-script switch and the look-around axis.
#include "CritterFixture.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSystemComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSecurityCamera.h"
#include "GloamSeqAct_SetSecurityCameraActive.h"
#include "UnSequenceVariables.h"
#include "WorldLifeTestSupport.h"

#include <vector>

namespace SecurityCameraTests {

// The tests drive a camera in two ways: by ticking the level one thirtieth of a second at a time,
// where a result depends on time passing, and by calling one of its methods directly, where
// sweeping meanwhile would blur the result. Each fixture test gets a new game and hero, spawns its
// own camera and then overrides the tuning values it depends on.
constexpr FLOAT Frame = 1.f / 30.f;
// Rotation units in a degree, 65536 / 360. So 8192 units are 45 degrees and 16384 are a quarter
// turn.
constexpr FLOAT UnitsPerDegree = 182.04445f;

// A hero whose debug ghost state the test chooses.
class ASecurityCameraTestHero : public AGloamPawn_Hero {
  DECLARE_CLASS(ASecurityCameraTestHero, AGloamPawn_Hero, 0, SecurityCameraTest)

public:
  UBOOL bGhost = FALSE;
  // Replaces the inherited answer for each kind of state, so with bGhost off he counts as being in
  // none of them.
  UBOOL IsInMovementStateOfKind(INT _Kind) const override { return bGhost && _Kind == HEROSTATE_Ghost; }
};
IMPLEMENT_CLASS(ASecurityCameraTestHero) {}

// A camera that keeps the kinds of the alarms it sends.
class ASecurityCameraTestCamera : public AGloamSecurityCamera {
  DECLARE_CLASS(ASecurityCameraTestCamera, AGloamSecurityCamera, 0, SecurityCameraTest)

public:
  std::vector<INT> Alarms;
  std::vector<FLOAT> AlarmTimes;
  // Set by the test, not by the level. A test that leaves it alone gets 0 for each alarm time.
  FLOAT Clock = 0.f;
  void SendAlarmStimulus(UGloamAIEventStimulus* _Stimulus) override {
    // The kind is copied out at once because the camera fills the same stimulus again for later
    // alarms; kept pointers would all show the last one. A null stimulus is kept as -1, and the
    // alarm still goes on to the real camera code.
    Alarms.push_back(_Stimulus ? _Stimulus->mType : -1);
    AlarmTimes.push_back(Clock);
    Super::SendAlarmStimulus(_Stimulus);
  }
};
IMPLEMENT_CLASS(ASecurityCameraTestCamera) {}

void RegisterTestClasses() {
  // SetUp runs before each test but the package registration outlives it, so later calls must
  // return here.
  if (UObject::IsNativePackageRegistered(TEXT("SecurityCameraTest"))) return;
  UObject::StaticRegisterNativePackage(TEXT("SecurityCameraTest"), [](FNativePackageContents& P) {
    P.Class<ASecurityCameraTestHero>();
    P.Class<ASecurityCameraTestCamera>();
  });
}

// Normalizing brings the yaw into the signed half-turn range first: 57344 units read as -45
// degrees, not 315, which the comparisons with negative ends need.
FLOAT YawDegrees(const FRotator& _Rotation) { return FRotator::NormalizeAxis(_Rotation.Yaw) / UnitsPerDegree; }

class SecurityCameraTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    RegisterTestClasses();
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    ASSERT_NE(Game->AIManager, nullptr);
    // He starts 3000 units behind the camera, beyond its 2000 unit sight, so a test that doesn't
    // move him has a camera that sees nobody.
    Hero = Cast<ASecurityCameraTestHero>(Level->SpawnPawn(FVector(-3000.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                           ASecurityCameraTestHero::StaticClass(),
                                                           AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
  }

  // At the origin facing +X, seeing 2000 units through 120 degrees, sweeping 90 degrees.
  ASecurityCameraTestCamera* SpawnCamera() {
    FCritterSetUp SetUp;
    SetUp.Kind = 3;
    SetUp.bSight = TRUE;
    auto* Camera = SpawnTestCritter<ASecurityCameraTestCamera>(*Level, FVector(0.f, 0.f, 100.f), FRotator(), SetUp);
    if (!Camera) return nullptr;
    Cast<UGAIVS_Pie>(Camera->mPerception->mSensor)->mMaxRadius = 2000.f;
    Camera->mSweepAngle = 90.f;
    // Both ranges are full widths around the base rotation: 90 allows 45 degrees to either side,
    // and 20 allows 10 up or down.
    Camera->mYawRange = 90.f;
    Camera->mPitchRange = 20.f;
    Camera->mMaxTurnSpeed = 1.f;
    Camera->mTurnAcceleration = 0.05f;
    Camera->mSweepPause = 1.f;
    Camera->mLookInterpSpeed = 3.f;
    Camera->mAlarmRadius = 700.f;
    return Camera;
  }
  AGloamPawn_NPC* SpawnDeadNPC(const FVector& _At) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                      AController::StaticClass()));
    if (!NPC) return nullptr;
    // Health is set directly, so none of the events of a real death take place. The manager's list
    // is filled by hand, and AddUniqueItem keeps a body from being listed twice.
    NPC->Health = 0;
    Game->AIManager->mNPCs.AddUniqueItem(NPC);
    return NPC;
  }

  AGloamGameInfo* Game = nullptr;
  ASecurityCameraTestHero* Hero = nullptr;
};

TEST_F(SecurityCameraTest, ASweepOf90DegreesGoesToBaseMinus45FirstThenToPlus45PausingAtEachEndWithItsSpeedRamped) {
  ASecurityCameraTestCamera* Camera = SpawnCamera();
  ASSERT_NE(Camera, nullptr);
  EXPECT_EQ(Camera->mBaseRotation, FRotator());
  Level->Tick(Frame);
  ASSERT_EQ(Camera->GetCritterState(), AGloamSecurityCamera::CAMERASTATE_Idle);
  FLOAT MinYaw = 0.f, MaxYaw = 0.f, FirstEnd = 0.f, LastYaw = 0.f, StillFor = 0.f, MaxStep = 0.f;
  std::vector<FLOAT> Pauses;
  for (FLOAT Now = 0.f; Now < 30.f; Now += Frame) {
    Level->Tick(Frame);
    const FLOAT Yaw = YawDegrees(Camera->Rotation);
    MinYaw = Min(MinYaw, Yaw);
    MaxYaw = Max(MaxYaw, Yaw);
    // Kept once only, the first time the yaw passes 30 degrees to either side, so its sign tells
    // which end the sweep went to first.
    if (FirstEnd == 0.f && Abs(Yaw) > 30.f) FirstEnd = Yaw;
    MaxStep = Max(MaxStep, Abs(Yaw - LastYaw));
    // A pause means a yaw that is exactly unchanged between frames. It is stored only when the
    // camera moves again and only if longer than half a second, so a pause cut short by the end of
    // the loop is not measured.
    if (Yaw == LastYaw) {
      StillFor += Frame;
    } else {
      if (StillFor > 0.5f) Pauses.push_back(StillFor);
      StillFor = 0.f;
    }
    LastYaw = Yaw;
  }
  EXPECT_LT(FirstEnd, 0.f) << "the first end is base yaw - 45";
  // It turns back once within 0.1 radian of an end.
  EXPECT_GE(MinYaw, -45.5f);
  // 0.1 radian is about 5.7 degrees, so a sweep may turn at 39.3 instead of 45; 39 leaves a little
  // slack.
  EXPECT_LE(MinYaw, -39.f);
  EXPECT_LE(MaxYaw, 45.5f);
  EXPECT_GE(MaxYaw, 39.f);
  // 15 degrees a second is 0.5 degrees in one frame; the 0.05 covers rounding.
  EXPECT_LE(MaxStep, 15.f * Frame + 0.05f) << "at most 15 degrees a second";
  // Without this the loop below would pass on an empty list.
  ASSERT_GE(Pauses.size(), 3u);
  for (const FLOAT Pause : Pauses) EXPECT_NEAR(Pause, 1.f, 2.5f * Frame);
  EXPECT_EQ(Camera->GetCritterState(), AGloamSecurityCamera::CAMERASTATE_Idle) << "it saw nobody";
}

TEST_F(SecurityCameraTest, ALookTargetIsHeldWithinHalfItsRangesAroundTheBaseRotationAndTakesTheBaseRoll) {
  ASecurityCameraTestCamera* Camera = SpawnCamera();
  ASSERT_NE(Camera, nullptr);
  // A base a quarter turn from zero shows that the limits are measured from the base and not from
  // the world's axes.
  Camera->mBaseRotation = FRotator(0, 16384, 0);
  const INT HalfYaw = appTrunc(45.f * UnitsPerDegree), HalfPitch = appTrunc(10.f * UnitsPerDegree);
  // For example, a yaw of 32000 is 15616 units past the base of 16384, more than the 8192 allowed,
  // so it is held at 24576. The roll of 300 in the first case gives way to the base's 0.
  const struct {
    const char* Name;
    FRotator Asked;
    FRotator Expected;
  } Cases[] = {
      {"within", FRotator(-1000, 20000, 300), FRotator(-1000, 20000, 0)},
      {"past the yaw's upper edge", FRotator(0, 32000, 0), FRotator(0, 16384 + HalfYaw, 0)},
      {"past the yaw's lower edge", FRotator(0, 0, 0), FRotator(0, 16384 - HalfYaw, 0)},
      {"past the pitch's edges", FRotator(-8000, 16384, 0), FRotator(-HalfPitch, 16384, 0)},
      {"up", FRotator(5000, 16384, 0), FRotator(HalfPitch, 16384, 0)},
  };
  for (const auto& Case : Cases) {
    Camera->SetLookTarget(Case.Asked);
    EXPECT_EQ(Camera->mDesiredRotation, Case.Expected) << Case.Name;
  }
}

TEST_F(SecurityCameraTest, TheHeroInViewMakesItSuspiciousThenAlertedAndAlertedItAlarmsWithKind53ButAGhostIsNeverSeen) {
  ASecurityCameraTestCamera* Camera = SpawnCamera();
  ASSERT_NE(Camera, nullptr);
  // The fear threshold is twice the nervous one, so the suspicious state lasts long enough to be
  // recorded before the alerted one.
  Camera->mNervousTrigger->mUpperThreshold = 0.5f;
  Camera->mFearTrigger->mUpperThreshold = 1.f;
  Level->Tick(Frame);
  Hero->bGhost = TRUE;
  Hero->SetLocation(FVector(400.f, 0.f, 100.f));
  // Two seconds, as long as the visible run below, so the ghost's staying unseen can't be put down
  // to too little time.
  for (INT i = 0; i < 60; ++i) Level->Tick(Frame);
  EXPECT_FALSE(Camera->bHeroVisible);
  EXPECT_EQ(Camera->GetCritterState(), AGloamSecurityCamera::CAMERASTATE_Idle);
  EXPECT_TRUE(Camera->Alarms.empty());

  Hero->bGhost = FALSE;
  std::vector<INT> States;
  for (INT i = 0; i < 60; ++i) {
    Level->Tick(Frame);
    // Only changes are stored, so 60 frames shrink to the order of the states.
    if (States.empty() || States.back() != Camera->GetCritterState()) States.push_back(Camera->GetCritterState());
  }
  EXPECT_TRUE(Camera->bHeroVisible);
  EXPECT_EQ(States, (std::vector<INT>{1, 2, 3}));
  EXPECT_EQ(Camera->mAlarmCount, 1);
  ASSERT_FALSE(Camera->Alarms.empty());
  for (const INT Kind : Camera->Alarms) EXPECT_EQ(Kind, 53);
  EXPECT_EQ(Camera->mLastKnownHeroLocation, Hero->Location);
}

INT CountTransientStimuli() {
  INT Count = 0;
  // The comparison adds 0 or 1. The count covers the whole process, so only the difference between
  // two counts means anything.
  for (TObjectIterator<UGloamAIEventStimulus> It; It; ++It) Count += It->GetOuter() == UObject::GetTransientPackage();
  return Count;
}

TEST_F(SecurityCameraTest, AlertedWithTheHeroInViewItAlarmsOnceEachIntervalThroughOneStimulus) {
  ASecurityCameraTestCamera* Camera = SpawnCamera();
  ASSERT_NE(Camera, nullptr);
  Camera->mNervousTrigger->mUpperThreshold = 0.1f;
  Camera->mFearTrigger->mUpperThreshold = 0.2f;
  Camera->mAlarmInterval = 2.f;
  const INT StimuliBefore = CountTransientStimuli();
  Hero->SetLocation(FVector(400.f, 0.f, 100.f));
  // Ten seconds in view.
  for (INT i = 0; i < 300; ++i) {
    // Set before the tick, since the alarm is sent during it.
    Camera->Clock = i * Frame;
    Level->Tick(Frame);
  }
  ASSERT_EQ(Camera->GetCritterState(), AGloamSecurityCamera::CAMERASTATE_Alerted);
  // Ten seconds at one alarm every two give five when the first comes early, for instance at 0.5,
  // 2.5, 4.5, 6.5 and 8.5; a late start leaves four.
  ASSERT_GE(Camera->AlarmTimes.size(), 4u);
  EXPECT_LE(Camera->AlarmTimes.size(), 5u);
  for (size_t i = 1; i < Camera->AlarmTimes.size(); ++i)
    EXPECT_NEAR(Camera->AlarmTimes[i] - Camera->AlarmTimes[i - 1], 2.f, 1.5f * Frame) << "alarm " << i;
  EXPECT_EQ(CountTransientStimuli(), StimuliBefore + 1) << "one stimulus, filled again for each alarm";
}

TEST_F(SecurityCameraTest, ADeadNPCIn1499UnitsRaisesOneBodyAlarmAndOneAt1500None) {
  ASecurityCameraTestCamera* Camera = SpawnCamera();
  ASSERT_NE(Camera, nullptr);
  AGloamPawn_NPC* Near = SpawnDeadNPC(FVector(1499.f, 0.f, 100.f));
  AGloamPawn_NPC* Far = SpawnDeadNPC(FVector(0.f, 1500.f, 100.f));
  ASSERT_TRUE(Near && Far);
  // Turned 45 degrees, the camera has one body 45 degrees to each side, both inside the 60 degrees
  // its sight covers either way. Both are also within its 2000 units, so only the 1500 unit limit
  // for bodies tells them apart.
  Camera->SetRotation(FRotator(0, 8192, 0));
  Camera->SenseTargets(Frame);
  // The second sensing sees the same body again and must add no alarm.
  Camera->SenseTargets(Frame);
  EXPECT_EQ(Camera->Alarms, (std::vector<INT>{27})) << "once for the near one, none for the far one";
  EXPECT_TRUE(Camera->bBodyAlarm);
  ASSERT_EQ(Camera->mSeenBodies.Num(), 1);
  EXPECT_EQ(Camera->mSeenBodies(0), Near);
  EXPECT_TRUE(Camera->mFearTrigger->mbOn);
}

TEST_F(SecurityCameraTest, OnlyASevereNoiseInViewTurnsItAndASevere1OneReachesTheRulesAlone) {
  ASecurityCameraTestCamera* Camera = SpawnCamera();
  ASSERT_NE(Camera, nullptr);
  Level->Tick(Frame);
  const struct {
    const char* Name;
    BYTE Severity;
    FVector At;
    UBOOL bTurns;
  } Cases[] = {
      {"severity 1 in view", 1, FVector(500.f, 0.f, 100.f), FALSE},
      {"severity 2 behind it", 2, FVector(-500.f, 0.f, 100.f), FALSE},
      {"severity 2 in view", 2, FVector(500.f, 100.f, 100.f), TRUE},
      {"severity 3 in view", 3, FVector(500.f, -100.f, 100.f), TRUE},
  };
  for (const auto& Case : Cases) {
    // The pending noise and the trigger are cleared so that one case's reaction can't pass for the
    // next one's.
    Camera->bNoisePending = 0;
    Camera->mNervousTrigger->Reset();
    auto* Noise = ConstructObject<UGloamAIEventStimulus>(Game);
    Noise->InitEvent(Camera, 9, Case.At, Case.At, -1);
    Noise->mSeverity = Case.Severity;
    Camera->ReactToStimulus(Noise);
    EXPECT_EQ(Camera->bNoisePending != 0, Case.bTurns) << Case.Name;
    EXPECT_EQ(Camera->mNervousTrigger->mbOn != 0, Case.bTurns) << Case.Name;
    // The look location isn't cleared between cases, so it is checked only where the noise should
    // have set it.
    if (Case.bTurns) {
      EXPECT_EQ(Camera->mLookAtLocation, Case.At) << Case.Name;
    }
  }
}

TEST_F(SecurityCameraTest, ADamagingHitSwitchesItOffOnlyOnceItsHitTypesAreFilled) {
  ASecurityCameraTestCamera* Camera = SpawnCamera();
  ASSERT_NE(Camera, nullptr);
  Level->Tick(Frame);
  ASSERT_TRUE(Camera->mHitReaction->ReactingHitTypes.IsEmpty()) << "begin play empties its set";
  FGloamHitDescription Hit;
  Hit.HitComponent = Camera->CollisionComponent;
  Hit.SetDamage(10.f);
  Hit.SetHitTypes(1u << HT_Projectile);
  Camera->OnHitReceived(Hit);
  Level->Tick(Frame);
  EXPECT_EQ(Camera->GetCritterState(), AGloamSecurityCamera::CAMERASTATE_Idle);
  // Sets each bit of the set. The same hit that was ignored above can now count, and the zero
  // damage hit that follows shows that damage is needed as well.
  Camera->mHitReaction->AddReactingHitTypes(FGloamHitTypeSet(~0u));
  Hit.SetDamage(0.f);
  Camera->OnHitReceived(Hit);
  Level->Tick(Frame);
  EXPECT_EQ(Camera->GetCritterState(), AGloamSecurityCamera::CAMERASTATE_Idle) << "no damage";
  Hit.SetDamage(10.f);
  Camera->OnHitReceived(Hit);
  Level->Tick(Frame);
  EXPECT_EQ(Camera->GetCritterState(), AGloamSecurityCamera::CAMERASTATE_Off);
}

TEST_F(SecurityCameraTest, TheLevelScriptSwitchTurnsCamerasOffAndOnAndLeavesAForcedDeadOneUnlessSwitchedOn) {
  ASecurityCameraTestCamera* Camera = SpawnCamera();
  ASSERT_NE(Camera, nullptr);
  Level->Tick(Frame);
  auto* Action = ConstructObject<UGloamSeqAct_SetSecurityCameraActive>(Game);
  auto* Variable = ConstructObject<USeqVar_Object>(Action);
  Variable->ObjValue = Camera;
  ASSERT_TRUE(Action->LinkVariable(TEXT("Camera"), Variable));
  // Each row gives the state before, the switch and the state after: 1 is idle, 4 off and 5 forced
  // dead. Switching off leaves 5 as it is, while switching on brings both 4 and 5 back to 1.
  const struct {
    INT From;
    UBOOL bActive;
    INT To;
  } Cases[] = {{1, FALSE, 4}, {4, FALSE, 4}, {4, TRUE, 1}, {1, TRUE, 1}, {5, FALSE, 5}, {5, TRUE, 1}};
  for (const auto& Case : Cases) {
    Camera->RequestState(Case.From);
    // A requested state is entered when the machine updates. Zero seconds let that happen without
    // any time passing for the state itself.
    Camera->mStateMachine->Update(0.f);
    ASSERT_EQ(Camera->GetCritterState(), Case.From);
    Action->bActive = Case.bActive;
    Action->Activated();
    Camera->mStateMachine->Update(0.f);
    EXPECT_EQ(Camera->GetCritterState(), Case.To) << Case.From << (Case.bActive ? " on" : " off");
  }
}

// Read in threes, these are two zero axes and then (0.5, 0, -0.25). The last has a zero component
// too, so only an axis that is zero throughout may be drawn again.
FLOAT ScriptedDraws[] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.5f, 0.f, -0.25f};
INT ScriptedDrawIndex = 0;
FLOAT DrawScripted() { return ScriptedDraws[ScriptedDrawIndex++]; }

TEST(SecurityCameraAxisTest, AZeroLookAroundAxisIsDrawnAgain) {
  ScriptedDrawIndex = 0;
  EXPECT_EQ(AGloamSecurityCamera::DrawLookAroundAxis(&DrawScripted), FVector(0.5f, 0.f, -0.25f));
  // Nine draws are three whole axes, so each retry draws all three components anew.
  EXPECT_EQ(ScriptedDrawIndex, 9);
}

}  // namespace SecurityCameraTests
