// The NPC's focus: its two channels with listeners and suspension, the head, head-range and hips
// controls, the idle looks, and a focus queued as an action request.
#include "GloamFocusControlHead.h"
#include "GloamFocusControlHips.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawnARFocus.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCFocusComponent.h"
#include "GloamPawn_NPCListeners.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnErrors.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Writes down what its focus listener hears, in order.
class UFocusTestRecorder : public UObject {
  DECLARE_CLASS(UFocusTestRecorder, UObject, 0, NPCFocusControlsTest)

public:
  // All four handlers append to this one list, so a test can compare the order of different events
  // as well as their number.
  std::vector<std::string> mHeard;
  SCRIPT_NATIVE(void, OnFocusWillNotPlay, (UObject * _Control))
  SCRIPT_NATIVE(void, OnFocusAdded, (UObject * _Control))
  SCRIPT_NATIVE(void, OnFocusRemoved, (UObject * _Control))
  SCRIPT_NATIVE(void, OnFocusReached, (UObject * _Control))
};
IMPLEMENT_CLASS(UFocusTestRecorder) {
  NATIVE(OnFocusWillNotPlay);
  NATIVE(OnFocusAdded);
  NATIVE(OnFocusRemoved);
  NATIVE(OnFocusReached);
}
// The handlers ignore the control they are given, so the record shows what happened but not to
// which control. Tests ask the manager for that.
void UFocusTestRecorder::OnFocusWillNotPlay(UObject* /*_Control*/) { mHeard.push_back("will not play"); }
void UFocusTestRecorder::OnFocusAdded(UObject* /*_Control*/) { mHeard.push_back("added"); }
void UFocusTestRecorder::OnFocusRemoved(UObject* /*_Control*/) { mHeard.push_back("removed"); }
void UFocusTestRecorder::OnFocusReached(UObject* /*_Control*/) { mHeard.push_back("reached"); }

// Counts the suspension calls the channel makes.
class UFocusTestControl : public UGloamFocusControlHips {
  DECLARE_CLASS(UFocusTestControl, UGloamFocusControlHips, 0, NPCFocusControlsTest)

public:
  INT mSuspended = 0;
  INT mResumed = 0;
  INT mUpdates = 0;
  void OnSuspended(AGloamPawn_NPC* /*_Pawn*/) override { ++mSuspended; }
  void OnResumed(AGloamPawn_NPC* /*_Pawn*/) override { ++mResumed; }
  // Calls the base class by name and so passes over the hips class's own Update. The count then
  // shows whether the channel updates its control, with no hips logic involved.
  UBOOL Update(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn) override {
    ++mUpdates;
    return UGloamFocusControl::Update(_DeltaTime, _Pawn);
  }
};
IMPLEMENT_CLASS(UFocusTestControl) {}

namespace {

using FHeard = std::vector<std::string>;

// Puts an NPC on a flat floor and listens to its focus manager through the recorder. The level is
// a member, so each test has its own NPC, channels and event list.
class NPCFocusControlsTest : public testing::Test {
protected:
  void SetUp() override {
    // Comes before either test class is constructed, and uses the package name given in their
    // DECLARE_CLASS lines.
    UObject::StaticRegisterNativePackage(TEXT("NPCFocusControlsTest"), [](FNativePackageContents& P) {
      P.Class<UFocusTestRecorder>();
      P.Class<UFocusTestControl>();
    });
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    // The pawn stands at height 90 and the tests build on that: a target at Z 90 is level with its
    // location, while one at 150 lies above it.
    NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_TRUE(NPC);
    NPC->mAnimComponent = ConstructObject<UGloamNPCAnimComponent>(NPC);
    NPC->mAnimComponent->mOwnerPawn = NPC;
    Focus = NPC->GetFocusManager();
    Recorder = ConstructObject<UFocusTestRecorder>(NPC);
    auto* Listener = ConstructObject<UGloamPawn_NPCFocusListener>(NPC);
    Listener->Bind(Recorder);
    NPC->AddFocusListener(Listener);
  }
  // Makes a head control that is not yet in any channel; the test has to add it. All of them share
  // the focus name "Test", and constructing one takes a draw from the head's phase stream.
  UGloamFocusControlHead* Head(const FVector& _At, FLOAT _Duration = UGloamFocusControl::NoLimit) {
    auto* Control = ConstructObject<UGloamFocusControlHead>(NPC);
    Control->SetFocusLocation(FName(TEXT("Test")), _At, _Duration);
    return Control;
  }
  // Returns the recorder's own list by reference, so clearing it here really empties the record
  // between cases.
  FHeard& Heard() { return Recorder->mHeard; }

  FTestLevelBuilder Level{TEXT("NPCFocusControlsMap")};
  AGloamPawn_NPC* NPC = nullptr;
  UGloamPawn_NPCFocusManagementComponent* Focus = nullptr;
  UFocusTestRecorder* Recorder = nullptr;
};

// -- Channels ----------------------------------------------------------------------------------------

TEST_F(NPCFocusControlsTest, AddingRefusesTheChannelsOwnControlAndOneThatMayNotBeInterrupted) {
  UGloamFocusControlHead* First = Head(FVector(500, 0, 150));
  EXPECT_TRUE(Focus->AddFocus(NPCFOCUS_Head, First));
  EXPECT_FALSE(Focus->AddFocus(NPCFOCUS_Head, First)) << "its own active control again";
  EXPECT_EQ(Heard(), (FHeard{"added", "will not play"}));

  UGloamFocusControlHead* Second = Head(FVector(0, 500, 150));
  EXPECT_TRUE(Focus->AddFocus(NPCFOCUS_Head, Second)) << "the first may be interrupted";
  EXPECT_EQ(Focus->GetActiveControl(NPCFOCUS_Head), Second);
  // Whether a focus can be replaced is decided by the active control's flag, not by the
  // newcomer's. Once it is cleared, the first control is refused though it was accepted before.
  Second->mStateFlags &= ~UGloamFocusControl::FOCUS_Interruptible;
  EXPECT_FALSE(Focus->AddFocus(NPCFOCUS_Head, First));
  EXPECT_EQ(Focus->GetActiveControl(NPCFOCUS_Head), Second);
  EXPECT_EQ(Heard(), (FHeard{"added", "will not play", "added", "will not play"})) << "a replaced one hears nothing";

  Focus->RemoveFocus(First);
  EXPECT_EQ(Focus->GetActiveControl(NPCFOCUS_Head), Second) << "only the active control is removed";
  Focus->ClearChannel(NPCFOCUS_Head);
  EXPECT_EQ(Focus->GetActiveControl(NPCFOCUS_Head), nullptr);
  EXPECT_EQ(Heard().back(), "removed");
  // An index that belongs to neither channel gives null.
  EXPECT_EQ(Focus->GetActiveControl(2), nullptr);
  FVector Position;
  EXPECT_FALSE(Focus->GetFocusPosition(NPCFOCUS_Head, Position));
  // A failed query still writes its output, setting it to the unset point, so a caller does not
  // read a stale position.
  EXPECT_TRUE(UGloamFocusControl::IsUnset(Position));
}

TEST_F(NPCFocusControlsTest, TwoSuspendsNeedTwoResumesAndASuspendedChannelIsNotUpdated) {
  auto* Control = ConstructObject<UFocusTestControl>(NPC);
  Control->SetFocusLocation(FName(TEXT("Test")), FVector(500, 0, 90), UGloamFocusControl::NoLimit);
  Focus->SetFocus(Control);
  // Suspensions are counted per channel. This brings head and body to one each, and the next call
  // brings the body to two; the control is told only when its count leaves zero or returns to it.
  Focus->SuspendFocus(NPCFOCUS_Both);
  Focus->SuspendFocus(NPCFOCUS_Body);
  EXPECT_EQ(Control->mSuspended, 1) << "only the first suspension tells the control";
  Focus->Tick(0.1f);
  EXPECT_EQ(Control->mUpdates, 0);
  Focus->ResumeFocus(NPCFOCUS_Body);
  EXPECT_EQ(Control->mResumed, 0);
  Focus->ResumeFocus(NPCFOCUS_Body);
  EXPECT_EQ(Control->mResumed, 1);
  // The body's count is already zero here. The extra call must neither tell the control again nor
  // keep the channel from updating in the tick below.
  Focus->ResumeFocus(NPCFOCUS_Body);
  EXPECT_EQ(Control->mResumed, 1) << "a resume too many does nothing";
  Focus->Tick(0.1f);
  EXPECT_EQ(Control->mUpdates, 1);
  EXPECT_TRUE(Focus->IsChannelSuspended(NPCFOCUS_Head)) << "the head was suspended once by kind 2";
}

TEST_F(NPCFocusControlsTest, ADurationEndsTheControlWithReachedAndEndlessOnesStay) {
  struct FCase {
    FLOAT Duration;
    // Counts ticks of 0.1 s: 0.25 s runs down to 0.15, 0.05 and -0.05 and so ends on the third,
    // and a duration of zero ends on the first. Here -1 means that the control outlives all ten
    // ticks.
    INT TicksToEnd;
  } Cases[] = {{0.f, 1}, {0.25f, 3}, {UGloamFocusControl::NoLimit, -1}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "duration " << Case.Duration);
    // The recorder lives as long as the test, so events of the previous case would otherwise spoil
    // the exact comparison below.
    Heard().clear();
    UGloamFocusControlHead* Control = Head(FVector(500, 0, 150), Case.Duration);
    Focus->SetFocus(Control);
    INT Ended = -1;
    for (INT Tick = 1; Tick <= 10 && Ended < 0; ++Tick) {
      Focus->Tick(0.1f);
      if (!Focus->IsActiveFocus(Control)) Ended = Tick;
    }
    EXPECT_EQ(Ended, Case.TicksToEnd);
    if (Case.TicksToEnd > 0) {
      EXPECT_EQ(Heard(), (FHeard{"added", "reached", "removed"}));
    }
    // Removes the endless control; for those that have already ended, the channel is empty by now.
    Focus->ClearChannel(NPCFOCUS_Head);
  }
}

// -- Controls ------------------------------------------------------------------------------------------

TEST_F(NPCFocusControlsTest, TheAngleToTheFocusIsSignedAndUnsetWithoutAPosition) {
  NPC->Rotation = FRotator(0, 0, 0);
  UGloamFocusControlHead* Control = Head(FVector(0, 0, 0));
  struct FCase {
    FVector Point;
    FLOAT Degrees;
  } Cases[] = {{FVector(500, 0, 90), 0.f}, {FVector(0, 500, 90), 90.f}, {FVector(0, -500, 90), -90.f},
               {FVector(-500, 0, 90), 180.f}};
  for (const FCase& Case : Cases) {
    // The control is in no channel and is never ticked: the angle is worked out from the pawn and
    // the target at the time of the call.
    Control->SetTargetLocation(Case.Point);
    EXPECT_NEAR(Control->GetAngleToFocus(NPC), Case.Degrees, 0.01f) << Case.Point.X << ", " << Case.Point.Y;
  }
  Control->SetFocusLocation(FName(TEXT("Test")), UGloamFocusControl::UnsetPoint, -1.f);
  EXPECT_EQ(Control->GetAngleToFocus(NPC), NPCFOCUS_NoValue);
  Control->SetFocusActor(FName(TEXT("Test")), nullptr, -1.f);
  EXPECT_EQ(Control->GetAngleToFocus(NPC), NPCFOCUS_NoValue) << "an actor focus without its actor";
  EXPECT_EQ(Focus->GetAngleToFocusByKind(5), NPCFOCUS_NoValue);
}

TEST_F(NPCFocusControlsTest, TheBaseRotationModeIsPureVirtual) {
  // The error history is global text, so it is emptied before the call for an exact comparison,
  // and again afterwards so that the expected error does not linger.
  GErrorHist[0] = 0;
  UGloamFocusControl* Base = Focus->mHipsControl;
  // The qualified name bypasses virtual dispatch, so the base body runs even though the object is
  // a hips control. It logs the error and still returns a fixed vector.
  EXPECT_EQ(Base->UGloamFocusControl::ComputeFocusPosition_RotationMode(NPC), FVector(0, 0, 1));
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (UGloamFocusControl::ComputeFocusPosition_RotationMode)");
  GErrorHist[0] = 0;
}

TEST_F(NPCFocusControlsTest, NoiseMovesTheHeadsPointButNotWithoutFrequencyOrAmplitude) {
  UGloamFocusControlHead* Control = Head(FVector(800, 0, 150));
  Control->mNoiseAmplitude = 0.3f;
  Control->mNoiseFrequency = 2.f;
  Focus->SetFocus(Control);
  Focus->Tick(0.5f);
  EXPECT_FALSE(Control->mCurrentFocusPosition.Equals(FVector(800, 0, 150), 1.f)) << "noise turns the point";
  EXPECT_NEAR((Control->mCurrentFocusPosition - NPC->Location).Size(), (FVector(800, 0, 150) - NPC->Location).Size(), 0.5f)
      << "a rotation about the pawn keeps the distance";
  struct FCase {
    // Either factor at zero must give no rotation at all. The tick then has to bring the point
    // back onto the target, so nothing of the earlier noise may remain.
    FLOAT Amplitude, Frequency;
  } Quiet[] = {{0.3f, 0.f}, {0.f, 2.f}};
  for (const FCase& Case : Quiet) {
    Control->mNoiseAmplitude = Case.Amplitude;
    Control->mNoiseFrequency = Case.Frequency;
    EXPECT_EQ(Control->ComputeNoiseRotation(3.f), FRotator(0, 0, 0));
    Focus->Tick(0.1f);
    EXPECT_TRUE(Control->mCurrentFocusPosition.Equals(FVector(800, 0, 150), 0.01f)) << Case.Frequency;
  }
}

// The noise generators are seeded at start-up: a head's noise, even the first in the run, leaves
// the game's stream where it was, so seeded chances elsewhere do not move with what NPCs look at.
TEST_F(NPCFocusControlsTest, NoisyHeadsDrawNothingFromTheGamesStream) {
  appSrand(11);
  const INT First = appRand();
  // Seeding again rewinds the stream, so the next number is First once more. If anything between
  // here and the last line drew from it, the final comparison would fail.
  appSrand(11);
  UGloamFocusControlHead* Control = Head(FVector(800, 0, 150));
  Control->mNoiseAmplitude = 0.3f;
  Control->mNoiseFrequency = 2.f;
  UGloamFocusControlHeadRange* Range = ConstructObject<UGloamFocusControlHeadRange>(NPC);
  Range->SetFocusLocation(FName(TEXT("Range")), FVector(0, 800, 150), UGloamFocusControl::NoLimit);
  // Makes a glance due at once, so the update below goes through the code that picks one instead
  // of merely counting down.
  Range->mTimeToNextGlance = 0.f;
  Range->Update(0.1f, NPC);
  Focus->SetFocus(Control);
  Focus->Tick(0.5f);
  EXPECT_EQ(appRand(), First);
}

TEST_F(NPCFocusControlsTest, TheHeadAimsThroughTheLookAtControlUnlessTheTargetIsTooClose) {
  UGloamNPCHeadLookAtControl* LookAt = NPC->mHeadLookAtControl;
  ASSERT_TRUE(LookAt);
  UGloamFocusControlHead* Control = Head(FVector(800, 300, 150));
  // With noise on, the aimed point would be turned away from the target and the exact comparison
  // of mTarget would fail.
  Control->mNoiseAmplitude = 0.f;
  Control->mMinDistance = 200.f;
  Control->mLookAtLimits[2] = 33.f;
  Focus->SetFocus(Control);
  Focus->Tick(0.1f);
  EXPECT_TRUE(LookAt->mbEnabled);
  EXPECT_EQ(LookAt->mTarget, FVector(800, 300, 150));
  EXPECT_EQ(LookAt->mLimits[2], 33.f);
  EXPECT_NE(NPC->mNPCFlags2 & NPCFLAG2_HeadFocusUpdated, 0u);
  // The unrotated pawn faces along +X, and the target's Y of 300 puts it on the right, which shows
  // as a positive first component.
  EXPECT_GT(LookAt->mAimDirection[0], 0.f) << "the target lies to the pawn's right";
  const INT Aims = LookAt->mAimCount;
  Focus->Tick(0.1f);
  EXPECT_EQ(LookAt->mAimCount, Aims + 1) << "aimed every frame";

  // At 100 units the target is inside the 200 set as mMinDistance. Aiming is switched off, but the
  // control keeps its channel.
  Control->SetTargetLocation(NPC->Location + FVector(100, 0, 0));
  Focus->Tick(0.1f);
  EXPECT_FALSE(LookAt->mbEnabled) << "nearer than the least distance";
  EXPECT_TRUE(Focus->IsActiveFocus(Control)) << "but the focus goes on";
}

TEST_F(NPCFocusControlsTest, FocusSettingsReplaceTheHeadsLookAtValuesAndSilenceItsNoise) {
  FGloamNPCFocusParams Settings;
  // Deliberately above the upper bound, to show the clamp to 1.
  Settings.mLookAtScale = 2.f;
  Settings.mLookAtParamA = 12.f;
  Settings.mLookAtLimits[5] = 7.f;
  Settings.mOutOfRangeMode = UGloamFocusControlHead::OUTOFRANGE_StopAiming;
  Settings.mbStopWhenPawnMoves = TRUE;
  NPC->SetFocusOnLocation(FVector(800, 0, 150), NPCFOCUS_Head, FName(TEXT("Settled")), &Settings);
  UGloamFocusControlHead* Control = Focus->mHeadControl;
  ASSERT_TRUE(Focus->IsActiveFocus(Control));
  EXPECT_EQ(Control->mLookAtScale, 1.f) << "clamped to 1";
  EXPECT_EQ(Control->mNoiseAmplitude, 0.f);
  EXPECT_NE(Control->mHeadFlags & UGloamFocusControlHead::HEADFLAG_SettingsApplied, 0u);
  Focus->Tick(0.1f);
  EXPECT_EQ(NPC->mHeadLookAtControl->mParamA, 12.f);
  EXPECT_EQ(NPC->mHeadLookAtControl->mLimits[5], 7.f);
  EXPECT_TRUE(Focus->IsActiveFocus(Control));
  // The pawn is moved by hand, and the next focus tick has to notice the change of position for
  // itself.
  NPC->Location += FVector(50, 0, 0);
  Focus->Tick(0.1f);
  EXPECT_FALSE(Focus->IsActiveFocus(Control)) << "it ends once the pawn moves";

  // Without settings the head has no weight of its own and a plain head's noise again.
  NPC->SetFocusOnLocation(FVector(800, 0, 150), NPCFOCUS_Head, FName(TEXT("Plain")));
  // The manager reuses the same head control, so the values of the earlier settings must be reset,
  // not carried over into the plain focus.
  EXPECT_EQ(Control->mLookAtScale, 0.f);
  EXPECT_FLOAT_EQ(Control->mNoiseAmplitude, 0.1f);
}

TEST_F(NPCFocusControlsTest, ATargetOutOfRangeEndsTheFocusOnlyInMode1) {
  struct FCase {
    BYTE Mode;
    // Mode 0 goes on aiming, mode 1 stops aiming and gives up the channel, and mode 2 stops aiming
    // but keeps the focus active.
    UBOOL bEnabled, bActive;
  } Cases[] = {{0, TRUE, TRUE}, {1, FALSE, FALSE}, {2, FALSE, TRUE}};
  for (const FCase& Case : Cases) {
    // About 179 degrees from the pawn's facing, so the target is out of the head's reach in all
    // three cases.
    UGloamFocusControlHead* Control = Head(FVector(-800, 10, 150));
    Control->mNoiseAmplitude = 0.f;
    Control->mOutOfRangeMode = Case.Mode;
    Focus->SetFocus(Control);
    Focus->Tick(0.1f);
    EXPECT_EQ(NPC->mHeadLookAtControl->mbEnabled, Case.bEnabled) << INT(Case.Mode);
    EXPECT_EQ(Focus->IsActiveFocus(Control), Case.bActive) << INT(Case.Mode);
    Focus->ClearChannel(NPCFOCUS_Head);
  }
}

TEST_F(NPCFocusControlsTest, TheRandomPhaseComesFromTheGamesGenerator) {
  FGloamLCGStream Stream;
  // Copies the state of the shared stream before the control is made. The copy can then predict
  // the phase without using up a number of the real stream.
  Stream.mState = UGloamFocusControlHead::PhaseStream().mState;
  UGloamFocusControlHead* Control = Head(FVector(1, 2, 3));
  EXPECT_EQ(Control->mRandomPhase, Stream.NextFraction());
  // x <- x * 196314165 + 907633515 from 0: 907633515 = 0x3619636B; its low 23 bits 0x19636B.
  FGloamLCGStream FromZero;
  // Divides the low 23 bits by 2 to the 23rd, which keeps the fraction from 0 up to but not
  // including 1: here 1663851 / 8388608, about 0.198.
  EXPECT_FLOAT_EQ(FromZero.NextFraction(), (FLOAT)0x19636B / (FLOAT)(1 << 23));
  EXPECT_EQ(FromZero.mState, 907633515u);
}

TEST_F(NPCFocusControlsTest, TheHipsAreReachedOnTheirOwnPointAndWithUnboundedYaws) {
  UGloamFocusControlHips* Hips = Focus->mHipsControl;
  // The target is the pawn's own location, which gives no direction to turn to. The hips must
  // count that as reached instead of waiting for ever.
  NPC->SetFocusOnLocation(NPC->Location, NPCFOCUS_Body, FName(TEXT("Turn")));
  Focus->Tick(0.1f);
  EXPECT_TRUE(Hips->IsReached());
  EXPECT_EQ(Heard().back(), "reached");
  EXPECT_TRUE(Focus->IsActiveFocus(Hips)) << "kept without end-when-reached";
  // A yaw a whole turn on still faces the same way.
  NPC->Rotation = FRotator(0, 65536 + 100, 0);
  Hips->SetTargetLocation(NPC->Location + FVector(500, 0, 0));
  Focus->Tick(0.1f);
  EXPECT_TRUE(Hips->IsReached());
  // One turn back and another quarter, so the pawn really faces 90 degrees away, and a control
  // that was reached becomes unreached again.
  NPC->Rotation = FRotator(0, -65536 - 16384, 0);
  Focus->Tick(0.1f);
  EXPECT_FALSE(Hips->IsReached());
  Focus->SetHipsEndWhenReached(TRUE);
  NPC->Rotation = FRotator(0, -65536, 0);
  Focus->Tick(0.1f);
  EXPECT_FALSE(Focus->IsActiveFocus(Hips)) << "ends once reached";
}

TEST_F(NPCFocusControlsTest, TheHeadRangeGlancesWithinItsRange) {
  auto* Range = ConstructObject<UGloamFocusControlHeadRange>(NPC);
  Range->SetFocusLocation(FName(TEXT("Glance")), FVector(0, 0, 0), -1.f);
  Range->mYawRange = 20.f;
  Range->mPitchRange = 5.f;
  Range->mMinInterval = 1.f;
  Range->mMaxInterval = 2.f;
  Focus->SetFocus(Range);
  Focus->Tick(0.1f);
  // The first tick glances at once and then draws the wait for the next glance, so the value
  // already lies between the two interval bounds.
  EXPECT_GE(Range->mTimeToNextGlance, 1.f);
  EXPECT_LE(Range->mTimeToNextGlance, 2.f);
  // The glance replaces the location given above with a point 2000 units from the pawn. Its yaw
  // stays within the range of 20 degrees, with half a degree allowed for rounding.
  const FVector Glance = Range->mFocusLocation - NPC->Location;
  EXPECT_NEAR(Glance.Size(), 2000.f, 1.f);
  EXPECT_LE(Abs(Range->GetAngleToFocus(NPC)), 20.5f);
}

// -- The management component -----------------------------------------------------------------------

TEST_F(NPCFocusControlsTest, TheSensorAndRandomLooksLetGoOnlyOfTheirOwnFocus) {
  Focus->SetSensorLookAt(TRUE);
  // The look is marked by its focus name, and its target is the NPC itself.
  EXPECT_EQ(Focus->mHeadControl->mFocusName, UGloamPawn_NPCFocusManagementComponent::SensorLookAtName());
  EXPECT_EQ(Focus->GetFocusActorByKind(NPCFOCUS_Head), NPC);
  Focus->SetSensorLookAt(FALSE);
  EXPECT_FALSE(Focus->IsActiveFocus(Focus->mHeadControl));

  // The glance delays come from appRand, not the C library.
  Focus->mMinGlanceDelay = 1.f;
  Focus->mMaxGlanceDelay = 3.f;
  appSrand(77);
  // The least delay plus the span of 3 - 1 = 2 times a fraction. It is taken straight after
  // seeding, so the delay must be the first number SetRandomLookAt draws.
  const FLOAT Expected = 1.f + 2.f * appFrand();
  appSrand(77);
  // Moves the C library's generator to a known place that has no bearing on the expected delay.
  srand(5);
  Focus->SetRandomLookAt(TRUE);
  EXPECT_FLOAT_EQ(Focus->mTimeToNextGlance, Expected);
}

TEST_F(NPCFocusControlsTest, LookingAlongTheWayTurnsTheHeadOnlyWhenItIsFreeAndTheSpotIsNear) {
  // A spot 50 units away is near enough, so the head's navigation control is activated and turned
  // towards it, although the call returns false. The direction +Y gives a yaw of 16384, a quarter
  // turn.
  EXPECT_FALSE(Focus->LookAlongNavigation(NPC->Location + FVector(0, 50, 0)));
  UGloamFocusControlHead* Navigation = Focus->mNavigationControl;
  EXPECT_TRUE(Focus->IsActiveFocus(Navigation));
  EXPECT_EQ(Navigation->mFocusRotation.Yaw, 16384);
  EXPECT_TRUE(Focus->LookAlongNavigation(NPC->Location + FVector(0, 500, 0))) << "too far: left as it is";
  EXPECT_EQ(Navigation->mFocusRotation.Yaw, 16384);
  // Frees the head channel, so the focus set next is the one that stands in the way of the
  // navigation look.
  Focus->ClearNavigationLook();
  NPC->SetFocusOnLocation(FVector(500, 0, 90), NPCFOCUS_Head, FName(TEXT("Look")));
  EXPECT_FALSE(Focus->LookAlongNavigation(NPC->Location + FVector(0, 50, 0)) && Focus->IsActiveFocus(Navigation));
  EXPECT_FALSE(Focus->IsActiveFocus(Navigation)) << "the head is taken";
}

// -- The focus request --------------------------------------------------------------------------------

TEST_F(NPCFocusControlsTest, AFocusRequestCompletesOnReachOnlyWhenAskedAndCancelsWhenRemoved) {
  struct FCase {
    UBOOL bCompleteOnReached;
    FLOAT Duration;
    const char* Outcome;
  } Cases[] = {{TRUE, 0.f, "completed"}, {FALSE, 0.f, "cancelled"}, {FALSE, -1.f, "running"}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Outcome);
    auto* Request = ConstructObject<UGloamPawnARFocus>(NPC);
    UGloamFocusControlHead* Control = Head(FVector(600, 0, 150), Case.Duration);
    ASSERT_TRUE(Request->SetFocus(Control, Case.bCompleteOnReached));
    EXPECT_EQ(Request->GetName(), FName(TEXT("Test")));
    ASSERT_TRUE(Request->Queue(NPC));
    // The request is updated before the focus in each round, so it can put its control into the
    // channel before the tick that may end it.
    for (INT i = 0; i < 4; ++i) {
      NPC->UpdateActionRequests(0.1f);
      Focus->Tick(0.1f);
    }
    // Completion has no query of its own here: a request that is neither active nor stopped counts
    // as completed.
    const char* Outcome = Request->IsActive() ? "running" : Request->IsStopped() ? "cancelled" : "completed";
    EXPECT_STREQ(Outcome, Case.Outcome);
    if (Request->IsActive()) {
      EXPECT_FALSE(Request->SetFocus(nullptr, TRUE)) << "ignored while it runs";
      EXPECT_TRUE(Focus->IsActiveFocus(Control));
      // Ends the request that is still running, so the checks below hold for all three outcomes:
      // the control has left its channel and the request has let go of it.
      Request->Cancel(0);
    }
    EXPECT_FALSE(Focus->IsActiveFocus(Control)) << "cleaned";
    EXPECT_EQ(Request->mFocusControl, nullptr);
  }
}

TEST_F(NPCFocusControlsTest, ARefusedFocusRequestWillNotPlay) {
  UGloamFocusControlHead* Holder = Head(FVector(0, 600, 150));
  // Without this flag the holder cannot be replaced, so the request's own control is turned away
  // when the request tries to start.
  Holder->mStateFlags &= ~UGloamFocusControl::FOCUS_Interruptible;
  Focus->SetFocus(Holder);
  auto* Request = ConstructObject<UGloamPawnARFocus>(NPC);
  Request->SetFocus(Head(FVector(600, 0, 150)), TRUE);
  ASSERT_TRUE(Request->Queue(NPC));
  NPC->UpdateActionRequests(0.1f);
  NPC->UpdateActionRequests(0.1f);
  EXPECT_FALSE(Request->IsActive());
  // A refusal leaves the request stopped, not completed, even though it was asked to complete on
  // reach. The holder keeps the head.
  EXPECT_TRUE(Request->IsStopped());
  EXPECT_EQ(Focus->GetActiveControl(NPCFOCUS_Head), Holder);
}

}  // namespace
