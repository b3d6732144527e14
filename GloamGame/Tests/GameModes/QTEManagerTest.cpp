// The quick-time event manager: the focus moment's display, the cursor under the sticks, the
// target choice by screen distance, the crosshair's glide, and the buttons of the mask.
#include "GFxMovie.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamQTEInterface.h"
#include "GloamQTEManager.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "HUD/GloamUIScreenPlacement.h"
#include "GloamSeqAct_GameplaySwitches.h"
#include "UnSequence.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "PCInputTestSupport.h"
#include "Targeting/GloamTargetingScreen.h"
#include "TestLevelBuilder.h"
#include "UnGFxObjects.h"
#include "UnStringConv.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the manager tests. The events are built by hand in MakeTarget rather than started on
// an actor, so a test decides the exact pixel a prompt stands on. With the known radii, cursor
// speed and glide time from SetUp, every expected position can be worked out on paper.
class QTEManagerTest : public testing::Test {
protected:
  void SetUp() override {
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    // The crosshair component is registered before the manager's Initialize. SetUp then requires
    // mCrosshair, because without it the display cannot come on and ShowAt would fail.
    Game->UIComponentManager->RegisterComponent(UGloamUIMarksmanCrosshairs::StaticClass(), GLOAMUI_MarksmanCrosshairs);
    Manager = ConstructObject<UGloamQTEManager>(Game);
    Game->QTEManager = Manager;
    Manager->Initialize();
    ASSERT_TRUE(Manager->mCrosshair);
    Settings = ConstructObject<UGloamQTESettings>(Game);
    Settings->mBaseTargetRadius = 30.f;
    // The table is indexed by size class, so the order of these two calls matters: entry 0 adds
    // nothing to the base radius and entry 1 adds 20 pixels.
    Settings->mTargetRadiusPerKind.AddItem(0.f);
    Settings->mTargetRadiusPerKind.AddItem(20.f);
    // Pixels per second at full stick: a tick of 0.1 s moves the cursor 100 * 0.1 = 10 pixels.
    Settings->mCursorSpeed = 100.f;
    Settings->mCrosshairGlideTime = 0.1f;
    Manager->mSettings = Settings;
    Actions = ConstructObject<UGloamActionMapManager>(Game);
    Manager->RegisterActionMapManager(Actions);
    Movie = ConstructObject<UGFxMoviePlayer>(Game);
    ASSERT_TRUE(Movie->Start(TEXT("FocusMoment")));
    INT Width, Height;
    GetEngineResolution(Width, Height);
    Screen = FVector2D((FLOAT)Width, (FLOAT)Height);
  }
  void TearDown() override {
    Movie->Close();
    GCurrentGameInfo = SavedGame;
  }

  // A focus-moment prompt with its action label, standing at the pixel.
  UGloamUIFocusMoment* MakePrompt(const FVector2D& _At) {
    // The counter gives each prompt's clip a name of its own on the shared stage: Target1, Target2
    // and so on.
    const std::wstring Name = L"Target" + std::to_wstring(++Targets);
    FGFxDisplayObject* Clip = Movie->GetMovie()->GetStage().AddChild(Name);
    Clip->AddChild(L"actionLabel_mc");
    auto* Prompt = Cast<UGloamUIFocusMoment>(Movie->Wrap(Clip, UGloamUIFocusMoment::StaticClass()));
    // Set by hand because ShowsAction reads the label through this pointer.
    Prompt->ActionLabelClip = Prompt->GetObject(TEXT("actionLabel_mc"));
    Prompt->ScreenPosition = _At;
    return Prompt;
  }
  // A running targeting event whose prompt stands at the point, registered with the manager.
  UGloamTargetingQTE* MakeTarget(const FVector2D& _At, BYTE _SizeClass = 0, BYTE _PromptKind = 0) {
    // The size class selects the extra radius and the prompt kind the button bit, so kind 2 is
    // answered by 1 << 2. Duration and remaining time are both 10 s, far longer than the frames
    // these tests run, so no event made here times out. The state is Running before the event is
    // registered.
    auto* QTE = ConstructObject<UGloamTargetingQTE>(Game);
    QTE->mPrompt = MakePrompt(_At);
    QTE->mSizeClass = _SizeClass;
    QTE->mParameters.mPromptKind = _PromptKind;
    QTE->mParameters.mDuration = 10.f;
    QTE->mRemainingTime = 10.f;
    QTE->mState = UGloamTargetingQTEBase::QTESTATE_Running;
    Manager->RegisterQTE(TScriptInterface<IGloamQTEInterface>(QTE));
    return QTE;
  }
  // Needs an event whose prompt and label exist; neither pointer is checked.
  static UBOOL ShowsAction(const UGloamTargetingQTE* _QTE) { return _QTE->mPrompt->ActionLabelClip->GetVisible(); }
  // The display on with the cursor and crosshair at the pixel.
  void ShowAt(const FVector2D& _Pixel) {
    // The manager takes the position as a fraction of the screen, so the pixel is divided by the
    // resolution: pixel 500 on a screen 1000 wide is passed as 0.5. If the display is already on,
    // the cursor keeps its old place, so a test that wants a new start must switch the display off
    // first. A failed ASSERT here leaves this helper, not the calling test.
    Manager->ShowCrosshairAt(TRUE, FVector2D(_Pixel.X / Screen.X, _Pixel.Y / Screen.Y));
    ASSERT_TRUE(Manager->IsDisplayed());
  }
  // The camera axes default to 0, so a call with two arguments also clears a camera deflection
  // left by an earlier call.
  void SetStick(FLOAT _Strafe, FLOAT _Forward, FLOAT _Yaw = 0.f, FLOAT _Pitch = 0.f) {
    Actions->SetActionValue(FName(TEXT("Move_Strafe")), _Strafe);
    Actions->SetActionValue(FName(TEXT("Move_Forward")), _Forward);
    Actions->SetActionValue(FName(TEXT("Camera_Yaw")), _Yaw);
    Actions->SetActionValue(FName(TEXT("Camera_Pitch")), _Pitch);
  }

  // Initialised while the fixture is constructed, before SetUp overwrites the global, so TearDown
  // can put the earlier game back.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("QTEManagerTestMap")};
  AGloamGameInfo* Game = nullptr;
  UGloamQTEManager* Manager = nullptr;
  UGloamQTESettings* Settings = nullptr;
  UGloamActionMapManager* Actions = nullptr;
  UGFxMoviePlayer* Movie = nullptr;
  FVector2D Screen;
  INT Targets = 0;
};

TEST_F(QTEManagerTest, TheDisplaySwitchesOnceEachWayAndStampsTheTimeItEnded) {
  ShowAt(FVector2D(160.f, 90.f));
  EXPECT_TRUE(Manager->mCrosshair->IsForced());
  EXPECT_EQ(Manager->mDisplayTimeStamp, QTE_NoDisplayTimeStamp);
  // Already on: the cursor stays where it is.
  Manager->ShowCrosshairAt(TRUE, FVector2D(0.9f, 0.9f));
  // The second call asked for 0.9 of the screen; had it been obeyed, the cursor would have left
  // (160, 90).
  EXPECT_EQ(Manager->mCursor, FVector2D(160.f, 90.f));
  Level.GetWorldInfo()->TimeSeconds = 7.f;
  Manager->SetCrosshairDisplayed(FALSE);
  EXPECT_FALSE(Manager->IsDisplayed() || Manager->mCrosshair->IsForced());
  // Switched off at world time 7, the stamp reads 8, one second later than the clock.
  EXPECT_FLOAT_EQ(Manager->mDisplayTimeStamp, 8.f);
  // The clock moves on so that a wrongly repeated stamp would show as a different value.
  Level.GetWorldInfo()->TimeSeconds = 9.f;
  Manager->SetCrosshairDisplayed(FALSE);
  EXPECT_FLOAT_EQ(Manager->mDisplayTimeStamp, 8.f) << "off while off changes nothing";

  Manager->SetCrosshairDisplayed(TRUE);
  Manager->PreLoadCheckpoint();
  EXPECT_FALSE(Manager->IsDisplayed() || Manager->mCrosshair->IsForced()) << "a checkpoint load ends the moment";

  Manager->mCrosshair = nullptr;
  Manager->SetCrosshairDisplayed(TRUE);
  EXPECT_FALSE(Manager->IsDisplayed()) << "without the crosshair the display cannot come on";
}

// Tick receives dilated time and the manager turns it back into real time by dividing by the
// dilation: 0.01 / 0.5 = 0.02. At dilation 0 there is nothing to divide by, and the tick counts as
// it is. In all three cases the cursor therefore moves 100 * 0.02 = 2 pixels, to 502.
TEST_F(QTEManagerTest, UnderTimeDilationTheCursorAndTheGlideMoveInRealTime) {
  const struct {
    FLOAT Dilation, Tick, Real;
  } Cases[] = {{1.f, 0.02f, 0.02f}, {0.5f, 0.01f, 0.02f}, {0.f, 0.02f, 0.02f}};
  for (const auto& Case : Cases) {
    Level.GetWorldInfo()->TimeDilation = Case.Dilation;
    // Off first, so that ShowAt places the cursor afresh; while the display is on it would stay
    // where the previous case left it.
    Manager->SetCrosshairDisplayed(FALSE);
    const FVector2D Start(500.f, 360.f);
    ShowAt(Start);
    // 20 pixels from the start and 18 from the moved cursor, inside the base radius of 30 either
    // way.
    UGloamTargetingQTE* Target = MakeTarget(FVector2D(520.f, 360.f));
    SetStick(1.f, 0.f);
    Manager->Tick(Case.Tick);
    EXPECT_FLOAT_EQ(Manager->mCursor.X, Start.X + 100.f * Case.Real) << Case.Dilation;
    EXPECT_EQ(Manager->mCursorTarget, Target) << Case.Dilation;
    // A second tween is given the same start, goal, duration and real step. The test thus checks
    // how the manager drives its glide without fixing the shape of the curve.
    FGloamTween2D Expected;
    Expected.Set(Start);
    Expected.Start(FVector2D(520.f, 360.f), 0.1f, TRUE);
    Expected.Advance(Case.Real);
    EXPECT_FLOAT_EQ(Manager->mCrosshairGlide.GetValue().X, Expected.GetValue().X) << Case.Dilation;
    EXPECT_EQ(Manager->mCrosshair->mPixelPosition, Manager->mCrosshairGlide.GetValue());
    // Stopping also takes the event out of the manager. Left in, it would stand at the same point
    // as the next case's target and, having been offered first, would win.
    Target->Stop();
  }
}

// Both prompts stand 25 pixels away, a squared distance of 625. The later one does not displace
// the earlier, so a candidate must be strictly nearer to take over, while the radius comparison
// includes the limit itself.
TEST_F(QTEManagerTest, OfTwoAtOneDistanceTheFirstOfferedStaysAndTheRadiusItselfCounts) {
  ShowAt(FVector2D(500.f, 360.f));
  UGloamTargetingQTE* Right = MakeTarget(FVector2D(525.f, 360.f));
  UGloamTargetingQTE* Left = MakeTarget(FVector2D(475.f, 360.f));
  Manager->Tick(0.01f);
  EXPECT_EQ(Manager->mCursorTarget, Right);
  EXPECT_EQ(Manager->mCrosshairTarget, Right);
  EXPECT_EQ(Manager->mCursorTargetDistSq, 625.f);
  Manager->UnregisterQTE(Right);
  EXPECT_EQ(Manager->mCursorTarget, nullptr) << "unregistering clears the references to it";
  // Left must go before the cases below: at 25 pixels it would beat the targets placed 30 or 50
  // pixels away.
  Manager->UnregisterQTE(Left);

  // Radius 30 + 20 for kind 1; a kind beyond the table has the base 30 alone.
  const struct {
    FLOAT Offset;
    BYTE Kind;
    UBOOL bChosen;
  } Cases[] = {{50.f, 1, TRUE}, {50.5f, 1, FALSE}, {30.f, 7, TRUE}, {31.f, 7, FALSE}, {30.f, 0, TRUE}};
  for (const auto& Case : Cases) {
    // Case.Kind is passed as the size class, the index into the radius table; the prompt kind
    // stays 0. No axis is set, so the cursor rests at (500, 360) and Offset is the exact distance.
    UGloamTargetingQTE* Target = MakeTarget(FVector2D(500.f, 360.f + Case.Offset), Case.Kind);
    Manager->Tick(0.01f);
    EXPECT_EQ(Manager->mCursorTarget == Target, Case.bChosen) << Case.Offset << " kind " << (INT)Case.Kind;
    Target->Stop();
  }
}

TEST_F(QTEManagerTest, WithoutTheScriptsSettingsNoCursorMovesAndNoTargetIsChosen) {
  Manager->mSettings = nullptr;
  ShowAt(FVector2D(500.f, 360.f));
  // The target lies right under the cursor and the stick is pushed fully, so any movement or
  // choice made without settings would show.
  MakeTarget(FVector2D(500.f, 360.f));
  SetStick(1.f, 1.f);
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mCursor, FVector2D(500.f, 360.f));
  EXPECT_EQ(Manager->mCursorTarget, nullptr);
  EXPECT_EQ(Manager->mCrosshairTarget, nullptr);
}

TEST_F(QTEManagerTest, UnderRightStickControlTheCameraAxesMoveTheCursorAndTheCursorStaysOnScreen) {
  // One event is registered before the control changes and one after it. Both must lose their
  // action label, so the manager has to treat the events it already holds as well as those that
  // join later.
  UGloamTargetingQTE* Early = MakeTarget(FVector2D(0.f, 0.f));
  Manager->SetTargetingQTERightStickControlled(TRUE);
  UGloamTargetingQTE* Late = MakeTarget(FVector2D(0.f, 0.f));
  EXPECT_FALSE(ShowsAction(Early) || ShowsAction(Late));
  ShowAt(FVector2D(500.f, 360.f));
  // Opposite directions on the two sticks show which pair is read. Screen Y grows downwards, so
  // pitch up by 10 pixels takes 360 to 350.
  SetStick(-1.f, -1.f, 1.f, 1.f);
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mCursor, FVector2D(510.f, 350.f)) << "yaw right, pitch up; the move axes count for nothing";

  SetStick(0.f, 0.f, -1.f, -1.f);
  // One tick would now carry the cursor 10000 pixels, past any edge. It stops at 0 and at the full
  // width or height, not one pixel short of them.
  Settings->mCursorSpeed = 100000.f;
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mCursor, FVector2D(0.f, Screen.Y));
  Manager->SetTargetingQTERightStickControlled(FALSE);
  // Back under normal control the move axes count again: strafe right and forward lead to the top
  // right corner.
  SetStick(1.f, 1.f);
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mCursor, FVector2D(Screen.X, 0.f));
}

// While the display is on, Update does not let the event succeed by its button. It keeps the mask,
// and OnConfirmInput, which receives no mask of its own, judges by the one last given. Update must
// therefore come first.
TEST_F(QTEManagerTest, TheTargetUnderTheCrosshairSucceedsByItsButtonOrBitFourUnderRightStickControl) {
  const struct {
    UBOOL bRightStick;
    DWORD Mask;
    UBOOL bSucceeds;
  } Cases[] = {{FALSE, 1u << 2, TRUE}, {FALSE, QTEBUTTON_RightStickBit, FALSE}, {TRUE, 1u << 2, FALSE}, {TRUE, QTEBUTTON_RightStickBit, TRUE}};
  for (const auto& Case : Cases) {
    Manager->SetTargetingQTERightStickControlled(Case.bRightStick);
    ShowAt(FVector2D(500.f, 360.f));
    // Size class 0 and prompt kind 2, so the event's own button is bit 2.
    UGloamTargetingQTE* Target = MakeTarget(FVector2D(500.f, 360.f), 0, 2);
    Target->Update(0.01f, Case.Mask);
    EXPECT_FALSE(Target->HasSucceeded()) << "not before it is selected";
    Target->OnConfirmInput(TRUE);
    EXPECT_EQ(Target->HasSucceeded(), Case.bSucceeds) << Case.bRightStick << " " << Case.Mask;
    // A confirmation with the wrong button still leaves the prompt marked as targeted.
    EXPECT_TRUE(Target->mPrompt->IsTargeted() || Target->mPrompt->IsHit());
    Target->Stop();
    // Needed so that the next ShowAt takes effect, and so that the part after the loop runs
    // outside the display.
    Manager->SetCrosshairDisplayed(FALSE);
  }
  // Outside the display its own button is enough.
  UGloamTargetingQTE* Target = MakeTarget(FVector2D(500.f, 360.f), 0, 2);
  Manager->SetTargetingQTERightStickControlled(FALSE);
  Target->Update(0.01f, 1u << 2);
  EXPECT_TRUE(Target->HasSucceeded());
}

TEST_F(QTEManagerTest, WhenTheTargetGoesTheCrosshairGlidesBackAndThenFollowsTheCursor) {
  ShowAt(FVector2D(500.f, 360.f));
  UGloamTargetingQTE* Target = MakeTarget(FVector2D(520.f, 360.f));
  // 20 frames of 0.01 s make 0.2 s, twice the glide time, so the crosshair has come to rest
  // exactly on the target.
  for (INT Frame = 0; Frame < 20; ++Frame) Manager->Tick(0.01f);
  EXPECT_EQ(Manager->mCrosshairGlide.GetValue(), FVector2D(520.f, 360.f));
  EXPECT_TRUE(Manager->mFlags & UGloamQTEManager::QTEFLAG_OnTarget);
  Target->Stop();
  Manager->Tick(0.05f);
  EXPECT_FALSE(Manager->mFlags & UGloamQTEManager::QTEFLAG_OnTarget);
  // Half of the 0.1 s glide has passed. The test asks only for a point between the two ends, as
  // the exact one depends on the curve.
  const FLOAT Halfway = Manager->mCrosshairGlide.GetValue().X;
  EXPECT_GT(Halfway, 500.f);
  EXPECT_LT(Halfway, 520.f);
  // 0.05 + 0.06 = 0.11 s passes the glide's end, and the crosshair stands exactly on the cursor,
  // which never moved.
  Manager->Tick(0.06f);
  EXPECT_EQ(Manager->mCrosshairGlide.GetValue(), FVector2D(500.f, 360.f));
  SetStick(1.f, 0.f);
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mCrosshairGlide.GetValue(), FVector2D(510.f, 360.f)) << "at rest it follows the cursor directly";
}

// The buttons as the window layer reports them.
class QTEButtonMaskTest : public FPCInputTest {};

TEST_F(QTEButtonMaskTest, ButtonCodeNineAndTheSelectActionBothGiveBitFour) {
  MakeInput();
  auto* QTE = ConstructObject<UGloamQTEManager>(UObject::GetTransientPackage());
  auto* Actions = ConstructObject<UGloamActionMapManager>(UObject::GetTransientPackage());
  // Manager here is the input manager of the PC input fixture, not a quick-time event manager. The
  // mask is read from it through the action map manager.
  Actions->mInputManager = Manager;
  QTE->RegisterActionMapManager(Actions);
  EXPECT_EQ(QTE->BuildButtonMask(), 0u);
  Press(TEXT("XboxTypeS_RightShoulder"));
  EXPECT_EQ(QTE->BuildButtonMask(), QTEBUTTON_RightStickBit);
  Press(TEXT("XboxTypeS_A"));
  Press(TEXT("XboxTypeS_LeftTrigger"));
  // Buttons held together are combined: A gives bit 0, the left trigger bit 7, and the right
  // shoulder is still down.
  EXPECT_EQ(QTE->BuildButtonMask(), QTEBUTTON_RightStickBit | 1u | (1u << 7));
  Release(TEXT("XboxTypeS_RightShoulder"));
  Release(TEXT("XboxTypeS_A"));
  Release(TEXT("XboxTypeS_LeftTrigger"));
  EndFrame();
  EXPECT_EQ(QTE->BuildButtonMask(), 0u);
  // With the select action bound, the keyboard key A sets the same bit as the right shoulder. It
  // is a different key from XboxTypeS_A, which gave bit 0 above.
  Input->SetKeyBinding(QTE_SelectAction, 0, 45);
  Press(TEXT("A"));
  EXPECT_EQ(QTE->BuildButtonMask(), QTEBUTTON_RightStickBit);
}

}  // namespace

namespace {

TEST_F(QTEManagerTest, AnEventRegisteredWhilePausedHasItsPromptOffAtOnce) {
  UGloamTargetingQTE* Before = MakeTarget(FVector2D(10.f, 10.f));
  Before->EnableButtonPrompt(TRUE);
  Manager->SetTargetingQTERightStickControlled(TRUE);
  UGloamTargetingQTE* During = MakeTarget(FVector2D(20.f, 20.f));
  // MakeTarget has already registered this event and had its prompt turned off. Turning it on,
  // removing the event and registering it again shows that registration itself does the switching.
  During->EnableButtonPrompt(TRUE);
  Manager->UnregisterQTE(During);
  Manager->RegisterQTE(TScriptInterface<IGloamQTEInterface>(During));
  EXPECT_FALSE(ShowsAction(During));
  Manager->SetTargetingQTERightStickControlled(FALSE);
  UGloamTargetingQTE* After = MakeTarget(FVector2D(30.f, 30.f));
  After->EnableButtonPrompt(TRUE);
  Manager->UnregisterQTE(After);
  Manager->RegisterQTE(TScriptInterface<IGloamQTEInterface>(After));
  EXPECT_TRUE(ShowsAction(After)) << "not paused: left as it is";
}

// This fixture registers no focus HUD, so the events started here run without a prompt; the action
// works on them all the same.
TEST_F(QTEManagerTest, ATargetingActionStopsTheEventItReplacesAndItsStopFiresOnlyOutputZero) {
  USequence* Sequence = ConstructObject<USequence>(Level.GetLevel());
  auto* Action = ConstructObject<UGloamSeqAct_TargetingQTE>(Sequence);
  Sequence->AddSequenceObject(Action);
  Action->mQTETarget = Game;
  Action->mQTESettings.mDuration = 1e-9f;
  Action->InputLinks(0).bHasImpulse = 1;
  Action->Activated();
  UGloamTargetingQTE* First = Action->mQTE;
  ASSERT_TRUE(First);
  EXPECT_EQ(First->mRemainingTime, QTE_NoTimeLimit) << "a duration too small to count is none";
  // Input 0 still has its impulse, so this is a second start while the first event runs.
  Action->Activated();
  UGloamTargetingQTE* Second = Action->mQTE;
  ASSERT_NE(Second, First);
  EXPECT_EQ(First->mState, UGloamTargetingQTEBase::QTESTATE_None) << "the replaced event is stopped";
  ASSERT_EQ(Manager->mQTEs.Num(), 1);
  EXPECT_EQ(Manager->mQTEs(0).GetObject(), Second);

  // The start impulse is cleared first, so UpdateOp sees a running event and no request; it
  // returns FALSE to stay active.
  Action->InputLinks(0).bHasImpulse = 0;
  EXPECT_FALSE(Action->UpdateOp(0.1f)) << "neither succeeded nor failed";
  // Input 1 is the stop request. It ends the event, removes it from the manager and completes the
  // action through output 0, leaving the outputs for an outcome silent.
  Action->InputLinks(1).bHasImpulse = 1;
  EXPECT_TRUE(Action->UpdateOp(0.1f));
  EXPECT_TRUE(Action->OutputLinks(0).bHasImpulse);
  EXPECT_FALSE(Action->OutputLinks(1).bHasImpulse || Action->OutputLinks(2).bHasImpulse);
  EXPECT_EQ(Manager->mQTEs.Num(), 0);
}

}  // namespace

namespace {

// An event that leaves every operation to the interface.
class FBareQTE : public IGloamQTEInterface {
public:
  // Null because this class is no UObject. Everything else falls through to the interface's own
  // bodies.
  UObject* GetUObjectInterfaceGloamQTEInterface() { return nullptr; }
};

TEST_F(QTEManagerTest, AFixedEventPlacesItsMarkerAtItsWorldLocationOnEachUpdateOnceItHasOne) {
  auto* QTE = ConstructObject<UGloamFixedTargetingQTE>(Game);
  QTE->FixedLocation = FVector(500.f, 0.f, 100.f);
  // As its creator sets it up.
  QTE->mParameters.mDuration = 2.f;
  QTE->mRemainingTime = 2.f;
  QTE->mState = UGloamTargetingQTEBase::QTESTATE_Running;
  QTE->Start();
  QTE->Update(0.5f, 0);
  EXPECT_FLOAT_EQ(QTE->mRemainingTime, 1.5f) << "without a prompt only the base update runs";
  // The prompt starts far off any expected place, and the location changes after the first update.
  // Only an update that reads FixedLocation anew can bring the two together.
  QTE->mPrompt = MakePrompt(FVector2D(-999.f, -999.f));
  QTE->FixedLocation = FVector(800.f, 50.f, 0.f);
  QTE->Update(0.5f, 0);
  FVector2D Expected(0.f, 0.f);
  // The expectation uses the same placement helper and is then turned from screen fractions into
  // pixels, the unit the prompt holds.
  PlaceOnScreenEdge(QTE->FixedLocation, Expected, 1.2f);
  Expected = NormalisedToPixels(Expected);
  EXPECT_FLOAT_EQ(QTE->GetPromptScreenPosition().X, Expected.X) << "the prompt moved to the new location";
  EXPECT_FLOAT_EQ(QTE->GetPromptScreenPosition().Y, Expected.Y);
  EXPECT_FLOAT_EQ(QTE->mRemainingTime, 1.f);
  QTE->Stop();
}

// The calls go through an interface reference, so they reach its default bodies. Update, Stop and
// EnableButtonPrompt must simply return, and both questions about the outcome answer FALSE. No
// game is needed.
TEST(QTEInterfaceTest, AnEventThatLeavesOutAnOperationGetsTheNeutralAnswer) {
  FBareQTE Bare;
  IGloamQTEInterface& Event = Bare;
  Event.Update(0.1f, 0);
  Event.Stop();
  Event.EnableButtonPrompt(TRUE);
  EXPECT_FALSE(Event.HasSucceeded());
  EXPECT_FALSE(Event.HasFailed());
}

}  // namespace
