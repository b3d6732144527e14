// Look-at settings: the angle split between the two joints, the presets and defaults, the weight,
// the target they resolve, the head control they put on the NPC and how its time and its
// replacement end the look-at; the pause kind that only waits.
#include "ActionLookAtSettings.h"
#include "BystanderBehaviorTestSupport.h"
#include "GloamFocusControlHead.h"
#include "Navigation/ActionPath.h"
#include "WaypointNPCSpawner.h"

namespace {

// Fixture that calls the settings' start, update and stop hooks by hand, with a context that lists
// one NPC. Tests pass time by ticking that NPC's focus manager or by setting timers directly, so
// the control's time and the action's state can be moved apart.
class ActionLookAtSettingsTest : public FBystanderFixture {
protected:
  void SetUp() override {
    FBystanderFixture::SetUp();
    Context = ConstructObject<UActionPathExecutionContext>(Pawn);
    // The hooks find their NPC through this list; with it empty, OnLookAtStarted reports done at
    // once.
    Context->mPawns.AddItem(Pawn);
  }

  // Kind Hero without an actor resolves to Hero, so these look-ats follow a target. A test of the
  // turn by angles has to change the kind to 2.
  UActionLookAtSettings* Settings(FLOAT _Duration, UBOOL _bBlocking) {
    auto* New = ConstructObject<UActionLookAtSettings>(Pawn);
    New->mDuration = _Duration;
    New->mLookAtFlags = _bBlocking ? DWORD(UActionLookAtSettingsBase::LOOKATFLAG_Blocking) : 0u;
    New->mTargetKind = UActionLookAtSettings::TARGETKIND_Hero;
    return New;
  }
  // Null when the head slot is empty, and also when a focus of another class holds it.
  UGloamFocusControlHead* Head() const { return Cast<UGloamFocusControlHead>(Pawn->GetFocusComponent(NPCFOCUS_Head)); }
  // Another behaviour's head focus takes the head.
  UGloamFocusControlHead* TakeHeadElsewhere() {
    // The name differs from the look-at's own WaypointAction_HeadLookAt, so the head is now held
    // by a focus the settings did not start.
    auto* Other = ConstructObject<UGloamFocusControlHead>(Pawn);
    Other->Start(FName(TEXT("LookAtFocus")), Hero, UGloamFocusControlHead::NoLimit);
    Pawn->ActivateFocus(Other, NAME_None);
    return Other;
  }

  UActionPathExecutionContext* Context = nullptr;
  FWaypointActionStep Step;
};

// The defaults a fresh object has are Reset's, and Reset brings them back.
void ExpectResetDefaults(const UActionLookAtSettings* _Settings) {
  EXPECT_EQ(_Settings->mTarget, nullptr);
  // Kind 2 with no actor resolves to nobody, so a reset look-at has no target until one is set.
  EXPECT_EQ(_Settings->mTargetKind, 2);
  EXPECT_EQ(_Settings->mSecondKind, 2);
  EXPECT_EQ(_Settings->mWeightMode, 0);
  EXPECT_EQ(_Settings->mOffset, FVector(0, 0, 0));
  // The order must match Expected below. The joint's low limit is a positive size (20 allows -20),
  // while the remainder's low limit is a signed angle (-15).
  const FLOAT Limits[] = {_Settings->mFirstJointLimitLow,      _Settings->mFirstJointLimitHigh, _Settings->mSecondJointLimit,
                          _Settings->mFirstRemainderLimitHigh, _Settings->mRemainderLimitLow,   _Settings->mSecondRemainderLimitHigh};
  const FLOAT Expected[] = {20.f, 10.f, 40.f, 40.f, -15.f, 35.f};
  for (INT i = 0; i < 6; ++i) EXPECT_EQ(Limits[i], Expected[i]) << "limit " << i;
  EXPECT_EQ(_Settings->mSpeeds[0], 15.f);
  EXPECT_EQ(_Settings->mSpeeds[1], 20.f);
  EXPECT_EQ(_Settings->mSplitFactor, 0.5f);
  EXPECT_EQ(_Settings->mBaseTuning, 0.3f);
  EXPECT_EQ(_Settings->mFirstTuning, 8.f);
  EXPECT_EQ(_Settings->mSecondTuning, 4.f);
}

TEST_F(ActionLookAtSettingsTest, AFreshObjectHoldsTheResetDefaultsAndResetRestoresThem) {
  auto* Look = ConstructObject<UActionLookAtSettings>(Pawn);
  {
    // The inner braces end this trace before the second pass, so a failure there is labelled
    // "reset" alone.
    SCOPED_TRACE("fresh");
    ExpectResetDefaults(Look);
  }
  // Each field the helper checks is moved off its default, so one that Reset skipped would show.
  Look->mTarget = Hero;
  Look->mTargetKind = Look->mSecondKind = Look->mWeightMode = 7;
  Look->mOffset = FVector(1, 2, 3);
  Look->mFirstJointLimitLow = Look->mFirstJointLimitHigh = Look->mSecondJointLimit = 1.f;
  Look->mFirstRemainderLimitHigh = Look->mRemainderLimitLow = Look->mSecondRemainderLimitHigh = 1.f;
  Look->mSpeeds[0] = Look->mSpeeds[1] = Look->mSplitFactor = Look->mBaseTuning = 1.f;
  Look->mFirstTuning = Look->mSecondTuning = 1.f;
  Look->Reset();
  SCOPED_TRACE("reset");
  ExpectResetDefaults(Look);
}

// The joint takes the split's share of the angle, cut to its limit, and the remainder takes what
// is left, cut to its own. For -100 at 0.5 the joint's -50 becomes -40 and the other -60 becomes
// -15: -55 degrees, or -10012 units at 65536 a turn. The result is true only if the total differs
// from the angle asked for.
TEST_F(ActionLookAtSettingsTest, ClampAnglesSplitsEachAngleBetweenTheJointsWithinTheirLimits) {
  struct FCase {
    FLOAT mSplit;
    FLOAT mFirst, mSecond;
    INT mPitch, mYaw;
    UBOOL mbClamped;
  };
  const FCase Cases[] = {
      // 30 on the first joint is cut to 10, the rest to 40: 50 degrees.
      {0.5f, 60.f, 0.f, 9102, 0, TRUE},
      // 50 on the first joint is cut to 40, the rest to 35: 75 degrees.
      {0.5f, 0.f, 100.f, 0, 13653, TRUE},
      {0.5f, 10.f, 20.f, 1820, 3640, FALSE},
      // The joint is cut, but the remainder takes what it lost: nothing changed.
      {0.5f, 30.f, 0.f, 5461, 0, FALSE},
      // Downward both stop at the remainder's -15; rotation units truncate toward zero.
      {0.5f, -60.f, -100.f, -6371, -10012, TRUE},
      // Without a split the remainder alone turns, up to its own limit.
      {0.f, 60.f, 0.f, 7281, 0, TRUE},
  };
  auto* Look = ConstructObject<UActionLookAtSettings>(Pawn);
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.mSplit << " " << Case.mFirst << " " << Case.mSecond);
    Look->mSplitFactor = Case.mSplit;
    // Starts nonzero in all three fields, so the comparison also shows that each is overwritten,
    // roll with 0.
    FRotator Rotation(1, 1, 1);
    EXPECT_EQ(Look->ClampAngles(Case.mFirst, Case.mSecond, Rotation), Case.mbClamped);
    EXPECT_EQ(Rotation, FRotator(Case.mPitch, Case.mYaw, 0));
  }
}

// Speed level 2 and tuning level 1 give the same values as Reset. From speed level 1 to 3 the
// split rises while both speeds fall by 5 a level.
TEST_F(ActionLookAtSettingsTest, PresetsSetTheirFieldsByLevelAndIgnoreOtherLevels) {
  struct FSpeedCase {
    INT mLevel;
    FLOAT mSplit, mFirst, mSecond;
  };
  // From 9s: what a level leaves alone shows.
  const FSpeedCase SpeedCases[] = {{0, 0.f, 9.f, 9.f},      {1, 0.2f, 20.f, 25.f}, {2, 0.5f, 15.f, 20.f},
                                   {3, 0.8f, 10.f, 15.f},   {4, 9.f, 9.f, 9.f},    {-1, 9.f, 9.f, 9.f}};
  auto* Look = ConstructObject<UActionLookAtSettings>(Pawn);
  for (const FSpeedCase& Case : SpeedCases) {
    SCOPED_TRACE(Case.mLevel);
    // Without this, level 4 would still show level 3's 0.8, 10 and 15. Level 0 writes only the
    // split, so its speeds keep the 9.
    Look->mSplitFactor = Look->mSpeeds[0] = Look->mSpeeds[1] = 9.f;
    Look->SetSpeedPreset(Case.mLevel);
    EXPECT_EQ(Look->mSplitFactor, Case.mSplit);
    EXPECT_EQ(Look->mSpeeds[0], Case.mFirst);
    EXPECT_EQ(Look->mSpeeds[1], Case.mSecond);
  }
  struct FTuningCase {
    INT mLevel;
    FLOAT mFirst, mSecond;
  };
  const FTuningCase TuningCases[] = {{0, 6.f, 2.f}, {1, 8.f, 4.f}, {2, 10.f, 6.f}, {3, 9.f, 9.f}, {-1, 9.f, 9.f}};
  for (const FTuningCase& Case : TuningCases) {
    SCOPED_TRACE(Case.mLevel);
    Look->mFirstTuning = Look->mSecondTuning = 9.f;
    Look->SetFirstTuningPreset(Case.mLevel);
    EXPECT_EQ(Look->mFirstTuning, Case.mFirst);
    EXPECT_EQ(Look->mSecondTuning, 9.f) << "the first preset only";
    Look->SetSecondTuningPreset(Case.mLevel);
    EXPECT_EQ(Look->mSecondTuning, Case.mSecond);
  }
}

TEST_F(ActionLookAtSettingsTest, TheWeightModeChoosesNoneFullOrTheWeightField) {
  auto* Look = ConstructObject<UActionLookAtSettings>(Pawn);
  Look->mWeight = 0.25f;
  // Mode 200 is past the named choices and acts like 2: it reads the mWeight field.
  const std::pair<BYTE, FLOAT> Cases[] = {{0, 0.f}, {1, 1.f}, {2, 0.25f}, {200, 0.25f}};
  for (const auto& [Mode, Weight] : Cases) {
    Look->mWeightMode = Mode;
    EXPECT_EQ(Look->GetWeight(), Weight) << "mode " << INT(Mode);
  }
}

TEST_F(ActionLookAtSettingsTest, TheTargetIsTheActorASpawnersFirstNPCOrForKindOneTheHero) {
  auto* Look = ConstructObject<UActionLookAtSettings>(Pawn);
  Look->mTargetKind = UActionLookAtSettings::TARGETKIND_Hero;
  EXPECT_EQ(Look->ResolveTarget(), Hero) << "no actor, kind 1";
  Look->mTargetKind = 2;
  EXPECT_EQ(Look->ResolveTarget(), nullptr) << "no actor, kind 2";

  // The kind stays 2 from here on, so the results below come from mTarget and not from the hero
  // fallback.
  Look->mTarget = Pawn;
  EXPECT_EQ(Look->ResolveTarget(), Pawn);
  auto* Spawner = Level.Spawn<AWaypointNPCSpawner>(FVector(0, -300, 100));
  ASSERT_TRUE(Spawner);
  Look->mTarget = Spawner;
  EXPECT_EQ(Look->ResolveTarget(), Spawner) << "nothing spawned yet";
  // The same settings now resolve differently: a spawner stands for itself until its list has an
  // entry, so the target can change as spawning goes on.
  Spawner->mSpawnedNPCs.AddItem(Pawn);
  EXPECT_EQ(Look->ResolveTarget(), Pawn);
}

// True from OnLookAtStarted means the action is finished, but true from OnLookAtUpdate means it
// goes on. Mixing up the two would end blocking look-ats at once or hold up glances.
TEST_F(ActionLookAtSettingsTest, StartedPutsANamedWeightedHeadControlOnTheNPCFinishedOnlyWhenNotBlocking) {
  UActionLookAtSettings* Blocking = Settings(3.f, TRUE);
  Blocking->mOffset = FVector(0, 0, 50);
  Blocking->mWeightMode = 2;
  // Outside 0 to 1 on purpose: the control ends up with 1, and the glance's -0.5 below ends up as
  // 0.
  Blocking->mWeight = 1.7f;
  EXPECT_FALSE(Blocking->OnLookAtStarted(Context, Step)) << "a blocking look-at lasts";
  UGloamFocusControlHead* Control = Head();
  ASSERT_NE(Control, nullptr);
  EXPECT_EQ(Control->mFocusName, FName(TEXT("WaypointAction_HeadLookAt")));
  EXPECT_EQ(Control->mFocusActor, Hero);
  EXPECT_EQ(Control->GetRemainingTime(), 3.f);
  EXPECT_EQ(Control->mLookAtScale, 1.f) << "clamped";
  // 20 and 8 are the Reset defaults of mFirstJointLimitLow and mFirstTuning, which this test
  // leaves alone.
  EXPECT_EQ(Control->mLookAtLimits[0], 20.f) << "the settings' limits";
  EXPECT_EQ(Control->mLookAtParamA, 8.f);
  Pawn->GetFocusManager()->Tick(0.5f);
  EXPECT_EQ(Control->ComputeFocusPosition(Pawn), Hero->Location + FVector(0, 0, 50)) << "the offset added";
  EXPECT_EQ(Control->GetRemainingTime(), 2.5f);

  UActionLookAtSettings* Glance = Settings(3.f, FALSE);
  Glance->mWeightMode = 2;
  Glance->mWeight = -0.5f;
  EXPECT_TRUE(Glance->OnLookAtStarted(Context, Step)) << "done at once";
  ASSERT_NE(Head(), nullptr);
  EXPECT_NE(Head(), Control) << "the later look-at takes the head";
  EXPECT_EQ(Head()->mLookAtScale, 0.f);

  UActionPathExecutionContext* Empty = ConstructObject<UActionPathExecutionContext>(Pawn);
  // Without an NPC there is no control whose end could finish a blocking look-at, so the start
  // reports done although the same settings returned false above.
  EXPECT_TRUE(Blocking->OnLookAtStarted(Empty, Step)) << "no NPC";
  EXPECT_TRUE(Blocking->OnLookAtStarted(nullptr, Step));
}

TEST_F(ActionLookAtSettingsTest, WithoutATargetTheHeadTurnsByTheClampedAnglesRelativeToTheBody) {
  UActionLookAtSettings* Look = Settings(-1.f, FALSE);
  Look->mTargetKind = 2;
  Look->mFirstAngle = 0.f;
  // More than joint and remainder can give together: 40 + 35 = 75 degrees, or 13653 units.
  Look->mSecondAngle = 100.f;
  Pawn->Rotation = FRotator(0, 16384, 0);
  Look->OnLookAtStarted(Context, Step);
  UGloamFocusControlHead* Control = Head();
  ASSERT_NE(Control, nullptr);
  EXPECT_EQ(Control->mFocusActor, nullptr);
  EXPECT_EQ(Control->mFocusMode, UGloamFocusControlHead::FOCUSMODE_Rotation);
  EXPECT_EQ(Control->mFocusRotation, FRotator(0, 13653, 0));
  // A negative duration never runs out.
  for (INT i = 0; i < 3; ++i) Pawn->GetFocusManager()->Tick(10.f);
  ASSERT_EQ(Head(), Control);
  // The stored rotation leaves out the body's turn, which is added when the position is computed:
  // 16384 (90 degrees) + 13653 = 30037, about 165 degrees. The point lies 500 units from the head
  // bone in that direction.
  const FVector Expected = Pawn->GetHeadBonePosition() + FRotator(0, 16384 + 13653, 0).Vector() * 500.f;
  EXPECT_TRUE(Control->ComputeFocusPosition(Pawn).Equals(Expected, 0.01f)) << "turned with the body";
}

// The clock here is the control's own time, run down by the focus manager; the context's
// mUpdateTimer is not touched, unlike for a pause.
TEST_F(ActionLookAtSettingsTest, ABlockingLookAtRunsUntilItsControlsTimeIsUpOrAnotherFocusTakesTheHead) {
  UActionLookAtSettings* Look = Settings(1.f, TRUE);
  Look->OnLookAtStarted(Context, Step);
  EXPECT_TRUE(Look->OnLookAtUpdate(Context, FALSE, FALSE));
  Pawn->GetFocusManager()->Tick(0.6f);
  EXPECT_TRUE(Look->OnLookAtUpdate(Context, FALSE, FALSE));
  // 1.2 seconds have now passed against a duration of 1.
  Pawn->GetFocusManager()->Tick(0.6f);
  EXPECT_EQ(Head(), nullptr) << "its time up, the control leaves the head";
  EXPECT_FALSE(Look->OnLookAtUpdate(Context, FALSE, FALSE));

  // Time up but still on the head: blocking or forced ends it, a plain glance goes on.
  Look->OnLookAtStarted(Context, Step);
  // Set directly, because a tick that ran the time out would also take the control off the head.
  Head()->mDuration = 0.f;
  EXPECT_FALSE(Look->OnLookAtUpdate(Context, FALSE, FALSE));
  // Not started itself: its updates meet the expired control that Look left on the head, so the
  // blocking flag and the forced argument alone make the difference.
  UActionLookAtSettings* Glance = Settings(1.f, FALSE);
  EXPECT_TRUE(Glance->OnLookAtUpdate(Context, FALSE, FALSE));
  EXPECT_FALSE(Glance->OnLookAtUpdate(Context, FALSE, TRUE));

  // A new control with its time still ahead, so only the replacement can end this look-at.
  Look->OnLookAtStarted(Context, Step);
  TakeHeadElsewhere();
  EXPECT_FALSE(Look->OnLookAtUpdate(Context, FALSE, FALSE)) << "not its own control any more";
  EXPECT_TRUE(Look->OnLookAtUpdate(nullptr, FALSE, FALSE));
}

TEST_F(ActionLookAtSettingsTest, WhileAnimationsPlayTheLookAtLastsAsLongAsTheRunningBehaviour) {
  UActionLookAtSettings* Look = Settings(1.f, TRUE);
  Look->OnLookAtStarted(Context, Step);
  TakeHeadElsewhere();
  // Pawn merely fills the field; the updates below differ by whether it is null. While it is set,
  // the lost head does not end the look-at unless the update is forced.
  Context->mRunningBehavior = Pawn;
  EXPECT_TRUE(Look->OnLookAtUpdate(Context, TRUE, FALSE));
  EXPECT_FALSE(Look->OnLookAtUpdate(Context, TRUE, TRUE)) << "forced: the head decides";
  Context->mRunningBehavior = nullptr;
  EXPECT_FALSE(Look->OnLookAtUpdate(Context, TRUE, FALSE));
}

TEST_F(ActionLookAtSettingsTest, StoppedRemovesOnlyABlockingLookAtsOwnControl) {
  UActionLookAtSettings* Glance = Settings(5.f, FALSE);
  Glance->OnLookAtStarted(Context, Step);
  // Filled so that the clearing shows; it happens for a glance too, though its control stays.
  Context->mActionScratch = Pawn;
  Glance->OnLookAtStopped(Context);
  EXPECT_EQ(Context->mActionScratch, nullptr);
  EXPECT_NE(Head(), nullptr) << "a glance goes on after its action";

  UActionLookAtSettings* Look = Settings(5.f, TRUE);
  Look->OnLookAtStarted(Context, Step);
  UGloamFocusControlHead* Control = Head();
  Look->OnLookAtStopped(Context);
  // Look's start had replaced the glance's control, and that one does not come back when Look's is
  // removed.
  EXPECT_EQ(Head(), nullptr);
  EXPECT_FALSE(Pawn->IsActiveFocus(Control));

  Look->OnLookAtStarted(Context, Step);
  UGloamFocusControlHead* Other = TakeHeadElsewhere();
  // The stop has to check whose control is on the head; removing whatever is there would cut off
  // the other behaviour's focus.
  Look->OnLookAtStopped(Context);
  EXPECT_EQ(Head(), Other) << "another's focus is left alone";
  // No expectation follows: returning without a crash is the check.
  Look->OnLookAtStopped(nullptr);
}

// A pause compares mUpdateTimer with its duration, and the end is inclusive: at 1.9 of 2 seconds
// it goes on, at exactly 2 it is over.
TEST_F(ActionLookAtSettingsTest, APauseWaitsForItsDurationOnTheUpdateTimer) {
  auto* Pause = ConstructObject<UActionLookAtSettingsPause>(Pawn);
  Context->mUpdateTimer = 0.f;
  EXPECT_TRUE(Pause->OnLookAtStarted(Context, Step)) << "duration 0: done at once";
  Pause->mDuration = 2.f;
  EXPECT_FALSE(Pause->OnLookAtStarted(Context, Step));
  Context->mUpdateTimer = 1.9f;
  EXPECT_TRUE(Pause->OnLookAtUpdate(Context, FALSE, FALSE));
  Context->mUpdateTimer = 2.f;
  EXPECT_FALSE(Pause->OnLookAtUpdate(Context, FALSE, FALSE));
  EXPECT_TRUE(Pause->OnLookAtStarted(nullptr, Step));
  // Without a context there is no timer to read, so a pause counts as over, whereas the look-at's
  // update answers true to a null context.
  EXPECT_FALSE(Pause->OnLookAtUpdate(nullptr, FALSE, FALSE));
  EXPECT_EQ(Head(), nullptr) << "a pause never touches the head";
}

}  // namespace
