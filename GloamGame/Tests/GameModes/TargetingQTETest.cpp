// Targeting quick-time events: their prompt, their countdown, and how they succeed or fail by time
// and input under the manager's selection and right-stick control.
#include "GFxMovie.h"
#include "GloamGameInfo.h"
#include "GloamQTEInterface.h"
#include "GloamQTEManager.h"
#include "GloamSeqAct_GameplaySwitches.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "TestLevelBuilder.h"
#include "UnSequence.h"
#include "UnGFxObjects.h"
#include "Widgets/GFxGauge.h"

#include <gtest/gtest.h>

namespace {

// Fixture for events started the regular way, through StartTargeting. That path creates the prompt
// itself, so the focus component, a movie and a symbol for the prompt must all be in place before
// a test starts an event.
class TargetingQTETest : public testing::Test {
protected:
  void SetUp() override {
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Game->UIComponentManager->RegisterComponent(UGloamUIMarksmanCrosshairs::StaticClass(), GLOAMUI_MarksmanCrosshairs);
    Focus = Cast<UGloamUIFocusModeComponent>(
        Game->UIComponentManager->RegisterComponent(UGloamUIFocusModeComponent::StaticClass(), GLOAMUI_FocusMode));
    ASSERT_TRUE(Focus);
    Manager = ConstructObject<UGloamQTEManager>(Game);
    Game->QTEManager = Manager;
    Manager->Initialize();
    Settings = ConstructObject<UGloamQTESettings>(Game);
    // With class 1 adding 20, the radii are 30 and 50 pixels; the prompt's width is checked
    // against twice that.
    Settings->mBaseTargetRadius = 30.f;
    Settings->mTargetRadiusPerKind.AddItem(0.f);
    Settings->mTargetRadiusPerKind.AddItem(20.f);
    Manager->mSettings = Settings;
    Movie = ConstructObject<UGFxMoviePlayer>(Game);
    ASSERT_TRUE(Movie->Start(TEXT("FocusMode")));
    FGFxSymbol Symbol;
    // The parts a prompt looks up in its clip. The gauge is nested inside target_mc, so its path
    // names the parent and the parent is listed before it.
    Symbol.Clips = {L"actionLabel_mc", L"target_mc", L"target_mc.progressBar_mc"};
    Movie->GetMovie()->AddSymbol(L"FocusMoment_Normal", Symbol);
    Focus->PointsHolder = Movie->Wrap(Movie->GetMovie()->GetStage().AddChild(L"focusPointsHolder_mc"));
    // Any actor will do as the target.
    Target = Game;
    Target->Location = FVector(300.f, 0.f, 50.f);
  }
  void TearDown() override {
    Movie->Close();
    GCurrentGameInfo = SavedGame;
  }

  // Returns the event even when starting came to nothing, as with a null target, so callers check
  // mState or mPrompt. A duration of 0 means no time limit.
  UGloamTargetingQTE* StartOn(AActor* _Target, BYTE _PromptKind, FLOAT _Duration, BYTE _SizeClass = 0) {
    auto* QTE = ConstructObject<UGloamTargetingQTE>(Game);
    FGloamTargetingQTESettings Parameters;
    Parameters.mPromptKind = _PromptKind;
    Parameters.mDuration = _Duration;
    QTE->StartTargeting(Parameters, _Target, _SizeClass);
    return QTE;
  }
  static UBOOL ShowsAction(const UGloamTargetingQTEBase* _QTE) { return _QTE->mPrompt->ActionLabelClip->GetVisible(); }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("TargetingQTETestMap")};
  AGloamGameInfo* Game = nullptr;
  UGloamUIFocusModeComponent* Focus = nullptr;
  UGloamQTEManager* Manager = nullptr;
  UGloamQTESettings* Settings = nullptr;
  UGFxMoviePlayer* Movie = nullptr;
  AActor* Target = nullptr;
};

TEST_F(TargetingQTETest, StartedOnATargetItShowsItsPromptSizedByItsClassAndJoinsTheManager) {
  // Prompt kind 5 selects the action text checked below and size class 1 the larger radius.
  UGloamTargetingQTE* QTE = StartOn(Target, 5, 2.f, 1);
  ASSERT_TRUE(QTE->mPrompt);
  EXPECT_EQ(QTE->mState, UGloamTargetingQTEBase::QTESTATE_Running);
  EXPECT_FLOAT_EQ(QTE->mRemainingTime, 2.f);
  EXPECT_EQ(QTE->mPrompt->ActionLabelClip->GetString(TEXT("actionText")), FString(TEXT("FocusMoment_Bow")));
  EXPECT_TRUE(QTE->mPrompt->ProgressBar->GetVisible());
  EXPECT_EQ(QTE->mPrompt->ProgressBar->Value, 1.f);
  EXPECT_FLOAT_EQ(QTE->mPrompt->TargetClip->GetFloat(TEXT("width")), 100.f) << "twice the radius 30 + 20";
  EXPECT_EQ(QTE->mPrompt->WorldPosition, Target->Location);
  ASSERT_EQ(Manager->mQTEs.Num(), 1);
  EXPECT_EQ(Manager->mQTEs(0).GetObject(), QTE);

  // The gauge follows the remaining time; the prompt follows its target.
  Target->Location = FVector(400.f, 10.f, 50.f);
  QTE->Update(0.5f, 0);
  // 2 - 0.5 = 1.5 s remain of 2, so the gauge stands at 1.5 / 2 = 0.75.
  EXPECT_FLOAT_EQ(QTE->mPrompt->ProgressBar->Value, 0.75f);
  EXPECT_EQ(QTE->mPrompt->WorldPosition, Target->Location);

  // Stopping undoes all that starting did: the prompt is dropped and leaves the HUD, the manager
  // forgets the event, and no outcome remains.
  QTE->Stop();
  EXPECT_EQ(QTE->mPrompt, nullptr);
  EXPECT_EQ(Focus->FocusPoints.Num(), 0) << "the prompt left the focus HUD";
  EXPECT_EQ(Manager->mQTEs.Num(), 0);
  EXPECT_FALSE(QTE->HasSucceeded() || QTE->HasFailed());
}

TEST_F(TargetingQTETest, WithoutADurationThereIsNoGaugeAndTimeNeverRunsOut) {
  UGloamTargetingQTE* QTE = StartOn(Target, 0, 0.f);
  ASSERT_TRUE(QTE->mPrompt);
  EXPECT_EQ(QTE->mRemainingTime, QTE_NoTimeLimit);
  EXPECT_FALSE(QTE->mPrompt->ProgressBar->GetVisible());
  // 100 updates of 1000 s each: were the missing limit counted down like a time, the event would
  // have failed long before the end.
  for (INT Frame = 0; Frame < 100; ++Frame) QTE->Update(1000.f, 0);
  EXPECT_EQ(QTE->mState, UGloamTargetingQTEBase::QTESTATE_Running);
  QTE->Stop();
}

TEST_F(TargetingQTETest, ANullTargetStartsNothing) {
  UGloamTargetingQTE* QTE = StartOn(nullptr, 0, 2.f);
  // The target is checked before anything is set up, so no prompt or registration is left behind
  // to undo.
  EXPECT_EQ(QTE->mState, UGloamTargetingQTEBase::QTESTATE_None);
  EXPECT_EQ(QTE->mPrompt, nullptr);
  EXPECT_EQ(Focus->FocusPoints.Num(), 0);
  EXPECT_EQ(Manager->mQTEs.Num(), 0);
  QTE->Stop();
  EXPECT_EQ(QTE->mState, UGloamTargetingQTEBase::QTESTATE_None) << "stopping an idle event does nothing";
}

// An update that begins with the time already below 0 fails without looking at the input. The
// update that takes it below 0 still reads the buttons, which gives the player that last frame.
TEST_F(TargetingQTETest, TheFrameThatRunsTheTimeOutMayStillSucceedTheNextOneFails) {
  // Frames of 60 Hz over half a second, counted until the one that takes the time below 0.
  UGloamTargetingQTE* Late = StartOn(Target, 2, 0.5f);
  INT Frames = 0;
  // 0.5 s at 60 Hz is 30 frames, give or take one for rounding. The cap of 100 ends the loop
  // should the time never run down.
  while (Late->mRemainingTime >= 0.f && Frames < 100) {
    Late->Update(1.f / 60.f, 0);
    ++Frames;
  }
  EXPECT_NEAR(Frames, 30, 1);
  EXPECT_EQ(Late->mState, UGloamTargetingQTEBase::QTESTATE_Running) << "not yet failed";
  // The right button is held, yet the event fails, because the time was already negative when this
  // update began.
  Late->Update(1.f / 60.f, 1u << 2);
  EXPECT_TRUE(Late->HasFailed()) << "the next frame fails, input or not";
  EXPECT_TRUE(Late->mPrompt->MomentFlags & UGloamUIFocusMoment::MOMENT_Failed);
  Late->Update(1.f / 60.f, 1u << 2);
  EXPECT_TRUE(Late->HasFailed());

  UGloamTargetingQTE* Last = StartOn(Target, 2, 0.5f);
  // The same steps from the same duration round the same way, so after Frames - 1 of them the next
  // update is exactly the one that crosses 0.
  for (INT Frame = 0; Frame < Frames - 1; ++Frame) Last->Update(1.f / 60.f, 1u << 3);
  ASSERT_EQ(Last->mState, UGloamTargetingQTEBase::QTESTATE_Running) << "another action's bit does nothing";
  Last->Update(1.f / 60.f, 1u << 2);
  EXPECT_LT(Last->mRemainingTime, 0.f);
  EXPECT_TRUE(Last->HasSucceeded()) << "the frame that ran the time out still counted";
  EXPECT_TRUE(Last->mPrompt->IsHit());
  Last->Update(1.f / 60.f, 0);
  EXPECT_TRUE(Last->HasSucceeded()) << "a succeeded event stays so";
  Last->Stop();
  // Stopping clears the outcome too, so a caller must ask for it beforehand.
  EXPECT_EQ(Last->mState, UGloamTargetingQTEBase::QTESTATE_None);
  EXPECT_FALSE(Last->HasSucceeded() || Last->HasFailed());
}

TEST_F(TargetingQTETest, InSelectionModeOnlyTheConfirmationOfTheSelectedEventSucceeds) {
  Manager->SetCrosshairDisplayed(TRUE);
  ASSERT_TRUE(Manager->IsDisplayed());
  UGloamTargetingQTE* QTE = StartOn(Target, 2, 5.f);
  // The button is not enough while the display is on, but the event remembers it for the
  // confirmation below.
  QTE->Update(0.1f, 1u << 2);
  EXPECT_EQ(QTE->mState, UGloamTargetingQTEBase::QTESTATE_Running) << "its bit alone does not succeed";
  // FALSE reports the button as not pressed, and nothing is judged.
  QTE->OnConfirmInput(FALSE);
  EXPECT_EQ(QTE->mState, UGloamTargetingQTEBase::QTESTATE_Running) << "not pressed";
  QTE->OnConfirmInput(TRUE);
  EXPECT_TRUE(QTE->HasSucceeded());
  QTE->Stop();
  Manager->SetCrosshairDisplayed(FALSE);
}

// The control is switched on before any event starts, so each one loses its action label as it
// joins the manager. In selection the shared bit replaces the event's own button; outside
// selection it does not, even though the control is still on.
TEST_F(TargetingQTETest, UnderRightStickControlTheConfirmationTakesBitFourAndThePromptShowsNoAction) {
  Manager->SetTargetingQTERightStickControlled(TRUE);
  const struct {
    DWORD Input;
    UBOOL bConfirmed;
  } Cases[] = {{1u << 2, FALSE}, {QTEBUTTON_RightStickBit, TRUE}};
  for (const auto& Case : Cases) {
    Manager->SetCrosshairDisplayed(TRUE);
    UGloamTargetingQTE* QTE = StartOn(Target, 2, 5.f);
    EXPECT_FALSE(ShowsAction(QTE)) << "the manager turned its button prompt off";
    // The mask has to arrive through Update before the confirmation, which carries none.
    QTE->Update(0.1f, Case.Input);
    QTE->OnConfirmInput(TRUE);
    EXPECT_EQ(QTE->HasSucceeded(), Case.bConfirmed) << Case.Input;
    QTE->Stop();
  }
  // Outside selection the event's own action still decides.
  Manager->SetCrosshairDisplayed(FALSE);
  UGloamTargetingQTE* QTE = StartOn(Target, 2, 5.f);
  QTE->Update(0.1f, QTEBUTTON_RightStickBit);
  EXPECT_EQ(QTE->mState, UGloamTargetingQTEBase::QTESTATE_Running);
  QTE->Update(0.1f, 1u << 2);
  EXPECT_TRUE(QTE->HasSucceeded());
  // The label can still be turned on directly; the manager switches it off on registration and
  // does not hold it off.
  QTE->EnableButtonPrompt(TRUE);
  EXPECT_TRUE(ShowsAction(QTE));
  QTE->Stop();
  Manager->SetTargetingQTERightStickControlled(FALSE);
}

TEST_F(TargetingQTETest, WithoutTheFocusHUDTheEventStillCountsDownAndSucceeds) {
  // Removed before the event starts, so StartTargeting finds no HUD to make a prompt in. The event
  // must go on without one, and Update must cope with the null pointer.
  Game->UIComponentManager->UnregisterComponent(GLOAMUI_FocusMode);
  UGloamTargetingQTE* QTE = StartOn(Target, 0, 1.f);
  EXPECT_EQ(QTE->mPrompt, nullptr);
  EXPECT_EQ(QTE->mState, UGloamTargetingQTEBase::QTESTATE_Running);
  // Prompt kind 0 is answered by bit 0.
  QTE->Update(0.5f, 1u << 0);
  EXPECT_TRUE(QTE->HasSucceeded());
  QTE->Stop();
}

// As the built-in map's level script does it: the targeting action on an actor, 3 s long, fires its
// third output (failed) once the manager's frames have run the time out, and not before.
TEST_F(TargetingQTETest, TheTargetingActionFailsOnTheFrameAfterItsThreeSecondsRunOut) {
  USequence* Sequence = ConstructObject<USequence>(Level.GetLevel());
  auto* Action = ConstructObject<UGloamSeqAct_TargetingQTE>(Sequence);
  Sequence->AddSequenceObject(Action);
  Action->mQTETarget = Target;
  Action->mQTESettings.mPromptKind = 2;
  Action->mQTESettings.mDuration = 3.f;
  Action->InputLinks(0).bHasImpulse = 1;
  Action->Activated();
  // The impulse is cleared so that the updates below do not take it for a new start.
  Action->InputLinks(0).bHasImpulse = 0;
  ASSERT_TRUE(Action->mQTE && Action->mQTE->mPrompt);
  constexpr FLOAT Step = 1.f / 30.f;
  INT Frames = 0;
  UBOOL bDone = FALSE;
  for (; Frames < 200 && !bDone; ++Frames) {
    // The manager runs the event first and the action then reads its outcome, so a failure is
    // reported in the same frame. The loop's increment runs once more after that, so Frames
    // includes the finishing frame.
    Manager->Tick(Step);
    bDone = Action->UpdateOp(Step);
  }
  ASSERT_TRUE(bDone);
  EXPECT_TRUE(Action->OutputLinks(2).bHasImpulse);
  EXPECT_FALSE(Action->OutputLinks(1).bHasImpulse);
  // 90 frames take the 3 s to about 0 (the float sum may land either side), one more fails it.
  EXPECT_GE(Frames, 91);
  // If the sum ends at 0 or just above it, frame 91 takes the time below 0 and frame 92 fails the
  // event; if it ends just below, frame 91 already does.
  EXPECT_LE(Frames, 92);
}

}  // namespace
