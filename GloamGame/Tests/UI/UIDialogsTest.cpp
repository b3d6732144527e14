// The HUD's dialogs: the dialog manager's kinds, its queue and its closing message, the travel
// dialog's wait, the platform's wait message and its dismissal, and the tutorials' queue, result
// and pop-up.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GFxMovie.h"
#include "GSOBActionGameFlowPlayerNode.h"
#include "GSOBActionQuestGiverNode.h"
#include "ObjectiveTestSupport.h"
#include "GloamPlatformManagerUI.h"
#include "GloamUIDialogManager.h"
#include "GloamUITutorialDialog.h"
#include "Widgets/GFxGauge.h"
#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "SoundTestSupport.h"
#include "GloamGameInfo.h"
#include "GameContent.h"
#include "LockPickTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnClock.h"
#include "UnInterface.h"

#include <gtest/gtest.h>

#include <memory>

#include "UnStringConv.h"

namespace {

UGloamUIDialogManager* MakeDialogManager() { return ConstructObject<UGloamUIDialogManager>(UObject::GetTransientPackage()); }

// A manager whose actions a test presses, and dialogs without a movie (their pop-ups are never
// made, so they count as shown at once).
class UIDialogManagerTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterLockPickTestClasses();
    Manager = MakeDialogManager();
    Actions = ConstructObject<ULockPickTestActionMap>(UObject::GetTransientPackage());
    // The test's own action map takes the place of real input, so an action counts as pressed only
    // while a test has put it there.
    Manager->ActionMaps = Actions;
  }
  // Also closes what a failed test left in the queue.
  void TearDown() override { Manager->CloseAllDialogs(); }
  // Makes a dialog without pushing it, so a test can give it a clip or a callback first. A lower
  // priority number is more urgent: 1 goes before 5. The default of 3 lies between them.
  UGloamUIDialog* Make(INT _Kind, BYTE _Priority = 3) {
    return UGloamUIDialogManager::CreateDialog(Manager, _Kind, TEXT("Title"), _Priority, 1, UGFxPopUp::StaticClass(), 0.f);
  }
  // The dialog gets a clip of its own, as a pop-up movie would give it.
  void GiveClip(UGloamUIDialog* _Dialog) {
    // The player is made on first use and then shared by all dialogs of the test, so tests that
    // want dialogs without a clip never start a movie.
    if (!Player) {
      Player = ConstructObject<UGFxMoviePlayer>(UGFxMoviePlayer::StaticClass());
      Player->Start(TEXT("Dialogs.Movie"));
    }
    _Dialog->Clip = Player->CreateObject(TEXT("PopUp"));
  }
  // Presses an action for one update. The update lasts 0 s, so the manager sees the input while no
  // dialog's waiting time moves on, and the action is let go before the next update.
  void Press(const TCHAR* _Action) {
    Actions->Analog[FName(_Action)] = 1.f;
    Manager->Update(0.f);
    Actions->Analog.erase(FName(_Action));
  }

  UGloamUIDialogManager* Manager = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  UGFxMoviePlayer* Player = nullptr;
};

TEST_F(UIDialogManagerTest, EachKindGetsItsClassAndButtonsAndKindsAbove7None) {
  // A null type stands for a button the dialog does not have; its text field is then expected to
  // be empty. Kinds 3 and 5 are not in the table.
  const struct {
    INT Kind;
    UClass* Class;
    const TCHAR* Type0;
    const TCHAR* Type1;
  } Cases[] = {{0, UGloamUIDialog_OK::StaticClass(), TEXT("Confirm"), nullptr},
               {1, UGloamUIDialog_OK::StaticClass(), TEXT("Cancel"), nullptr},
               {2, UGloamUIDialog_Confirm::StaticClass(), TEXT("Confirm"), TEXT("Cancel")},
               {4, UGloamUIDialog_Message::StaticClass(), nullptr, nullptr},
               {6, UGloamUIDialog_Confirm::StaticClass(), TEXT("Confirm"), TEXT("Cancel")},
               {7, UGloamUIDialog_Travel::StaticClass(), nullptr, nullptr}};
  for (const auto& Case : Cases) {
    UGloamUIDialog* Dialog = Make(Case.Kind);
    ASSERT_TRUE(Dialog) << Case.Kind;
    EXPECT_EQ(Dialog->GetClass(), Case.Class) << Case.Kind;
    EXPECT_EQ(Dialog->GetTextField(TEXT("type0")), FString(Case.Type0 ? Case.Type0 : TEXT(""))) << Case.Kind;
    EXPECT_EQ(Dialog->GetTextField(TEXT("type1")), FString(Case.Type1 ? Case.Type1 : TEXT(""))) << Case.Kind;
    EXPECT_EQ(Dialog->GetTextField(GLOAMDIALOG_TitleField), FString(TEXT("Title")));
    // Kind 4, the plain message, is the one listed kind that takes no input. The travel dialog has
    // the flag although it has no buttons yet.
    EXPECT_EQ((Dialog->Flags & UGloamUIDialog::DIALOGFLAG_TakesInput) != 0, Case.Kind != 4) << Case.Kind;
  }
  // 8 is the first kind past the last one: the result is null, and pushing null is refused rather
  // than queued.
  EXPECT_EQ(Make(8), nullptr);
  EXPECT_FALSE(Manager->PushDialog(nullptr));
  EXPECT_FALSE(Manager->HasDialogs()) << "made dialogs show only once pushed";
}

TEST_F(UIDialogManagerTest, EachKindAnswersOnlyTheActionsItHas) {
  const struct {
    INT Kind;
    BYTE OnConfirm;
    BYTE OnCancel;
  } Cases[] = {{0, DIALOGRESULT_Confirmed, DIALOGRESULT_None}, {1, DIALOGRESULT_None, DIALOGRESULT_Cancelled},
               {2, DIALOGRESULT_Confirmed, DIALOGRESULT_Cancelled}, {4, DIALOGRESULT_None, DIALOGRESULT_None}};
  for (const auto& Case : Cases) {
    for (const TCHAR* Action : {TEXT("PopUpSystem_Confirm"), TEXT("PopUpSystem_Cancel")}) {
      // Each action gets a new dialog, because one that has been answered is already closing and
      // could not show what the next action does.
      UGloamUIDialog* Dialog = Make(Case.Kind);
      GiveClip(Dialog);
      ASSERT_TRUE(Manager->PushDialog(Dialog));
      EXPECT_TRUE(Dialog->IsShown());
      Press(Action);
      // "PopUpSystem_" has 12 characters, so index 12 is the first letter of the action's own
      // name. Both begin with C; the letter at 13 tells Confirm (o) from Cancel (a).
      const BYTE Expected = Action[12] == 'C' && Action[13] == 'o' ? Case.OnConfirm : Case.OnCancel;
      EXPECT_EQ(Dialog->ClosingResult, Expected) << Case.Kind << " " << FString(Action).GetStdString();
      // Empties the queue, so the dialog of the next round is its head again and is the one that
      // gets the input.
      Manager->CloseAllDialogs();
    }
  }
}

TEST_F(UIDialogManagerTest, AClickAnswersThroughTheHideAndTheCallbackHearsItAfterTheOutro) {
  auto* Node = ConstructObject<UGSOBActionGameFlowPlayerNode>(UObject::GetTransientPackage());
  UGloamUIDialog* Dialog = Make(GLOAMDIALOG_Confirmation);
  GiveClip(Dialog);
  // The callback is set before the push, and the node's mChoice shows whether it has been called.
  Dialog->SetCallback(Node, FName(TEXT("OnDialogConfirmationEvent")));
  Manager->PushDialog(Dialog);
  EXPECT_EQ(Manager->OpenCount, 1);
  UGFxObject* Button = Player->CreateObject(TEXT("Object"));
  // A button of unknown type leaves the result at None, so the dialog stays open and can still be
  // answered by the next click.
  Button->SetString(TEXT("type"), TEXT("something"));
  Dialog->OnDialogButtonClicked(Button);
  EXPECT_EQ(Dialog->ButtonResult, DIALOGRESULT_None);
  Button->SetString(TEXT("type"), TEXT("cancel"));
  Dialog->OnDialogButtonClicked(Button);
  // An update of 0 s lets the manager act on the click without any time passing.
  Manager->Update(0.f);
  EXPECT_EQ(Dialog->ClosingResult, DIALOGRESULT_Cancelled);
  EXPECT_EQ(Dialog->Clip->GetCurrentLabel(), FString(TEXT("Hide")));
  // The dialog stops counting as open when its hide begins, not when it leaves the queue.
  EXPECT_EQ(Manager->OpenCount, 0);
  EXPECT_EQ(Node->mChoice, GAMEFLOW_NoAnswer) << "not before the outro ends";
  // The test reports the end of the outro itself. Only now does the node hear the answer, and its
  // choice goes from GAMEFLOW_NoAnswer to 0 for the cancel.
  Dialog->OnOutroFinished();
  EXPECT_EQ(Node->mChoice, 0);
  // This update takes the finished dialog out of the queue; with no dialog left, the grace time
  // starts.
  Manager->Update(0.f);
  EXPECT_FALSE(Manager->HasDialogs());
  EXPECT_TRUE(Manager->bClosingGrace);
  Manager->Update(0.29f);
  EXPECT_TRUE(Manager->bClosingGrace) << "the input stays limited 0.3 s";
  // 0.29 + 0.02 = 0.31 s, just past the 0.3 s.
  Manager->Update(0.02f);
  EXPECT_FALSE(Manager->bClosingGrace);
}

TEST_F(UIDialogManagerTest, ADelayedCloseWaitsWhatRemainsAndThenCancels) {
  UGloamUIDialog* Dialog = Make(GLOAMDIALOG_Message);
  GiveClip(Dialog);
  Manager->PushDialog(Dialog);
  // 20 steps of 0.1 s leave the dialog shown for 2 s before it is asked to close.
  for (INT Step = 0; Step < 20; ++Step) Manager->Update(0.1f);
  // The 5 s count from when the dialog was shown and not from this call, so 5 - 2 = 3 s remain.
  ASSERT_TRUE(Manager->CloseDialog(Dialog, DIALOGRESULT_Confirmed, 5.f));
  // The time shown is a sum of many float steps, so it is compared with a tolerance.
  EXPECT_NEAR(Dialog->AutoCloseTime, 3.f, 1e-3f);
  for (INT Step = 0; Step < 29; ++Step) Manager->Update(0.1f);
  EXPECT_EQ(Dialog->ClosingResult, DIALOGRESULT_None) << "2.9 s later it still stands";
  // 2.9 + 0.15 = 3.05 s, past the 3 s that remained. The dialog then ends as Cancelled, although
  // the delayed close was asked for with Confirmed.
  Manager->Update(0.15f);
  EXPECT_EQ(Dialog->ClosingResult, DIALOGRESULT_Cancelled);
  // This dialog was made but never pushed, and closing it reports false.
  EXPECT_FALSE(Manager->CloseDialog(Make(GLOAMDIALOG_Ok), DIALOGRESULT_Closed)) << "not queued";
}

TEST_F(UIDialogManagerTest, AfterThreeSecondsAMoreUrgentDialogBehindTheHeadTakesTheFront) {
  UGloamUIDialog* First = Make(GLOAMDIALOG_Ok, 5);
  // Priority 1 against the head's 5, yet the urgent dialog has to wait behind it at first.
  UGloamUIDialog* Urgent = Make(GLOAMDIALOG_Ok, 1);
  // Only the first dialog has a clip. The urgent one has no pop-up to wait for, so it counts as
  // shown as soon as it is the head.
  GiveClip(First);
  Manager->PushDialog(First);
  Manager->PushDialog(Urgent);
  Manager->Update(2.9f);
  EXPECT_EQ(Manager->GetHead(), First);
  // 2.9 + 0.2 = 3.1 s, past the 3 s for which the head is left in front.
  Manager->Update(0.2f);
  // One more update without any time, so that the change of head is complete before it is checked.
  Manager->Update(0.f);
  EXPECT_EQ(Manager->GetHead(), Urgent);
  EXPECT_TRUE(Urgent->IsShown()) << "shown at once";
  EXPECT_TRUE(First->IsShown()) << "the former head stays open behind it";
  // The dialog that lost the front has its time set back to 0, so the 2.9 s and more that it had
  // been shown no longer count.
  EXPECT_EQ(First->Elapsed, 0.f);
}

TEST_F(UIDialogManagerTest, ADialogWithoutAPopUpIsShownOnceAndItsCloseReleasesTheLocks) {
  UGloamUIDialog* Dialog = Make(GLOAMDIALOG_Message);
  Manager->PushDialog(Dialog);
  // Without a pop-up the dialog counts as shown at once, and later updates must not count it
  // again: five of them still leave OpenCount at 1.
  for (INT Step = 0; Step < 5; ++Step) Manager->Update(0.1f);
  EXPECT_EQ(Manager->OpenCount, 1) << "one dialog, counted once";
  // There is no clip to play an outro, so the dialog leaves the queue inside this call, with no
  // update needed. The count and the grace time are checked right after it for that reason.
  ASSERT_TRUE(Manager->CloseDialog(Dialog, DIALOGRESULT_Closed));
  EXPECT_EQ(Manager->OpenCount, 0);
  EXPECT_FALSE(Manager->HasDialogs());
  EXPECT_TRUE(Manager->bClosingGrace);
}

TEST_F(UIDialogManagerTest, TheTravelDialogAsksYesOrNoAfterTwoSeconds) {
  auto* Travel = Cast<UGloamUIDialog_Travel>(Make(GLOAMDIALOG_Travel));
  ASSERT_TRUE(Travel);
  // The question is set before the push and replaces the title only when the wait is over.
  Travel->TravelQuestion = TEXT("Leave?");
  GiveClip(Travel);
  Manager->PushDialog(Travel);
  Manager->Update(1.5f);
  EXPECT_EQ(Travel->Kind, GLOAMDIALOG_Travel);
  // The press adds 0 s, so the dialog is still at 1.5 s of its 2 s and must not take the input as
  // an answer.
  Press(TEXT("PopUpSystem_Confirm"));
  EXPECT_EQ(Travel->ClosingResult, DIALOGRESULT_None) << "no answer while it waits";
  // 1.5 + 0.6 = 2.1 s, past the wait.
  Manager->Update(0.6f);
  // The same object turns into a confirmation, so a pointer to it, and its place in the queue,
  // stay good. From here on it has a Cancel button.
  EXPECT_EQ(Travel->Kind, GLOAMDIALOG_Confirmation);
  EXPECT_EQ(Travel->GetTextField(GLOAMDIALOG_TitleField), FString(TEXT("Leave?")));
  EXPECT_EQ(Travel->GetTextField(TEXT("type1")), FString(TEXT("Cancel")));
  // The clip's own data has to change along with the dialog's text field, or the screen would
  // still show the first title.
  EXPECT_EQ(Travel->Clip->GetObject(TEXT("data"))->GetString(TEXT("_titleTxt")), FString(TEXT("Leave?")));
}

// -- The platform's wait message -----------------------------------------------------------------

TEST(PlatformWaitMessageTest, ADismissalKeepsTheMessageForItsMinimumTimeAndOnlyThatMessage) {
  // The time on screen is measured by the clock: each Tick below gets 0 s and only Advance moves
  // time on.
  FScopedFakeClock Clock;
  auto* UI = ConstructObject<UGloamPlatformManagerUI>(UObject::GetTransientPackage());
  EXPECT_STREQ(UGloamPlatformManagerUI::GetDialogTextKey(DIALOGID_SavingPleaseWait), TEXT("TRC_SavingPleaseWait"));
  UObject* Saving = UI->ShowMessage(DIALOGID_SavingPleaseWait, nullptr, FName(), FALSE, FString());
  ASSERT_TRUE(Saving);
  Clock.Advance(0.5);
  // Asked for after 0.5 s with a minimum of 2 s, so the message has to stay for another 1.5 s, and
  // a later Tick takes it down.
  UI->DismissMessage(Saving, 2.f);
  UI->Tick(0.f);
  EXPECT_EQ(UI->GetShowingDialogId(), DIALOGID_SavingPleaseWait);
  Clock.Advance(1.4);
  UI->Tick(0.f);
  EXPECT_EQ(UI->GetShowingDialogId(), DIALOGID_SavingPleaseWait) << "1.9 s on screen";
  Clock.Advance(0.1);
  UI->Tick(0.f);
  EXPECT_EQ(UI->GetShowingDialogId(), -1) << "2.0 s on screen";

  // Shown long enough already: at once.
  Saving = UI->ShowMessage(DIALOGID_SavingPleaseWait, nullptr, FName(), FALSE, FString());
  Clock.Advance(3.0);
  // 3 s are more than the minimum of 2 s, so the message goes inside this call, without a Tick.
  UI->DismissMessage(Saving, 2.f);
  EXPECT_EQ(UI->GetShowingDialogId(), -1);

  // A message shown after it is not the one the handle dismisses.
  Saving = UI->ShowMessage(DIALOGID_SavingPleaseWait, nullptr, FName(), FALSE, FString());
  // Dismissed at 0 s on screen, so this dismissal is still waiting when the error takes the
  // message's place.
  UI->DismissMessage(Saving, 2.f);
  UObject* Error = UI->ShowMessage(GetSystemDialogId(SYSDIALOG_SaveError), nullptr, FName(), FALSE, FString());
  ASSERT_TRUE(Error);
  // 5 s are well past the waiting dismissal's 2 s. If it were not tied to its own message, the
  // Tick below would take down the error instead.
  Clock.Advance(5.0);
  UI->Tick(0.f);
  // The old handle is used once more, now directly; it still must not reach the error.
  UI->DismissMessage(Saving, 2.f);
  EXPECT_EQ(UI->GetShowingDialogId(), GetSystemDialogId(SYSDIALOG_SaveError));
}

// -- Tutorials -------------------------------------------------------------------------------------

struct FTutorial {
  // The goal carries the title and the objective the text; both are made inside the data object.
  UGloamTutorialData* Data = nullptr;
  UGloamObjectiveGoal* Goal = nullptr;
  UGloamObjective* Objective = nullptr;
};

// Drives the tutorial dialog alone, without the game's HUD: the test builds the clip, hands it
// over as loaded content and sends the objective messages itself.
class UITutorialDialogTest : public testing::Test {
protected:
  void SetUp() override {
    Dialog = ConstructObject<UGloamUITutorialDialog>(UObject::GetTransientPackage());
    Movie = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Movie->Start(TEXT("HUD")));
    FGFxDisplayObject* Clip = Movie->GetMovie()->GetStage().AddChild(L"TutorialDialog_mc");
    // The children get the names under which the tests read the texts, and they have to exist
    // before the clip is handed over as loaded content.
    for (const wchar_t* Child : {L"titleTxt_mc", L"descTxt_mc", L"resultTitleTxt_mc", L"skipTxt_mc", L"skipGauge_mc"}) Clip->AddChild(Child);
    // The clip is only prepared here. Each test decides when the dialog gets it, as some send
    // their tutorials before that.
    DialogClip = Movie->GetVariableObject(TEXT("TutorialDialog_mc"));
    ASSERT_TRUE(DialogClip);
  }

  // Builds a tutorial with its texts. For "First" the title is stored in "First_txt" under "Title"
  // as "First title", and the text under "Text" as "First text". The goal and the objective point
  // to these entries by their ids.
  FTutorial Make(const TCHAR* _Name, UBOOL _bPopUp = FALSE) {
    FTutorial Tutorial;
    Tutorial.Data = ConstructObject<UGloamTutorialData>(UObject::GetTransientPackage(), FName(_Name));
    Tutorial.Data->mTutorialFlags = _bPopUp ? DWORD(UGloamTutorialData::TUTORIAL_PopUp) : 0u;
    Tutorial.Data->mTextSource = ConstructObject<UGloamQuestTextSource>(Tutorial.Data);
    Tutorial.Data->mTextSource->mPackage = TEXT("Tutorials");
    // The goal and the objective are made inside the tutorial's data, which is what ties them to
    // it; an objective made elsewhere is ignored by the dialog.
    Tutorial.Goal = ConstructObject<UGloamObjectiveGoal>(Tutorial.Data);
    Tutorial.Goal->mTextVariants.AddItem(FGloamTessitId(FString(_Name), TEXT("Title")));
    Texts.Set(*(FString(_Name) + TEXT("_txt")), TEXT("Title"), *(FString(_Name) + TEXT(" title")));
    Tutorial.Objective = ConstructObject<UGloamObjective>(Tutorial.Data);
    Tutorial.Objective->mTextVariants.AddItem(FGloamTessitId(FString(_Name), TEXT("Text")));
    Texts.Set(*(FString(_Name) + TEXT("_txt")), TEXT("Text"), *(FString(_Name) + TEXT(" text")));
    return Tutorial;
  }
  // Calls the dialog's OnMessage directly, so no subscription is needed. The value lives on this
  // function's stack, so the message is good only for the length of the call.
  void Send(INT _Channel, UObject* _Object) {
    const FBroadcastValue Value = FBroadcastValue::MakeObject(_Object);
    FBroadcastMessage Message;
    Message.Channel = _Channel;
    Message.ValueCount = 1;
    Message.Values = &Value;
    Dialog->OnMessage(Message);
  }
  // The goal goes first, as the dialog takes a goal and then waits for its objective.
  void Activate(const FTutorial& _Tutorial) {
    Send(BROADCAST_ObjectiveActivated, _Tutorial.Goal);
    Send(BROADCAST_ObjectiveActivated, _Tutorial.Objective);
  }
  FString Label() const { return DialogClip->GetCurrentLabel(); }
  FString ChildText(const TCHAR* _Child) const { return DialogClip->GetObject(_Child)->GetText(); }

  // A world, as a run has: texts are only looked up in one.
  FTestLevelBuilder Level{TEXT("TutorialDialogMap")};
  FObjectiveTestTexts Texts;
  UGloamUITutorialDialog* Dialog = nullptr;
  UGFxMoviePlayer* Movie = nullptr;
  UGFxObject* DialogClip = nullptr;
};

TEST_F(UITutorialDialogTest, OneShownAndOneWaitingDropAThird) {
  const FTutorial First = Make(TEXT("First")), Second = Make(TEXT("Second")), Third = Make(TEXT("Third"));
  // Nothing can be shown yet, as the content is not loaded. The first tutorial still becomes the
  // current one, the second takes the single waiting place, and the third finds both taken.
  Activate(First);
  Activate(Second);
  Activate(Third);
  EXPECT_EQ(Dialog->CurrentObjective, First.Objective);
  EXPECT_EQ(Dialog->PendingGoal, Second.Goal);
  EXPECT_EQ(Dialog->PendingObjective, Second.Objective);

  // The arrival of the content shows the tutorial that was already current, with no new message.
  ASSERT_TRUE(Dialog->OnContentLoaded(FName(TEXT("TutorialDialog_mc")), DialogClip));
  EXPECT_EQ(Label(), FString(TEXT("show")));
  EXPECT_EQ(ChildText(TEXT("titleTxt_mc")), FString(TEXT("First title")));
  EXPECT_EQ(ChildText(TEXT("descTxt_mc")), FString(TEXT("First text")));

  // The end of the outro moves the waiting tutorial up and shows it at once, which leaves the
  // waiting place empty.
  Dialog->OnOutroFinished();
  EXPECT_EQ(Dialog->CurrentGoal, Second.Goal);
  EXPECT_EQ(ChildText(TEXT("titleTxt_mc")), FString(TEXT("Second title")));
  EXPECT_FALSE(Dialog->PendingGoal || Dialog->PendingObjective);
  // Nothing waits any more, so this outro leaves the dialog without a tutorial.
  Dialog->OnOutroFinished();
  EXPECT_FALSE(Dialog->CurrentGoal || Dialog->CurrentObjective) << "the third never came";
}

TEST_F(UITutorialDialogTest, AGoalWaitsForItsObjectiveAndOtherObjectsAreIgnored) {
  ASSERT_TRUE(Dialog->OnContentLoaded(FName(TEXT("TutorialDialog_mc")), DialogClip));
  // A widget of another name is turned down by its name, even when it comes with the right clip.
  EXPECT_FALSE(Dialog->OnContentLoaded(FName(TEXT("Lockpick_mc")), DialogClip));
  const FTutorial Tutorial = Make(TEXT("Climb"));
  // An objective of no tutorial changes nothing.
  Send(BROADCAST_ObjectiveActivated, ConstructObject<UGloamObjective>(UObject::GetTransientPackage()));
  // The goal alone becomes current but shows nothing, because the text comes with the objective.
  Send(BROADCAST_ObjectiveActivated, Tutorial.Goal);
  EXPECT_EQ(Dialog->CurrentGoal, Tutorial.Goal);
  EXPECT_NE(Label(), FString(TEXT("show")));
  Send(BROADCAST_ObjectiveActivated, Tutorial.Objective);
  EXPECT_EQ(Label(), FString(TEXT("show")));
}

TEST_F(UITutorialDialogTest, AResultIsShownOnceAndCloses) {
  ASSERT_TRUE(Dialog->OnContentLoaded(FName(TEXT("TutorialDialog_mc")), DialogClip));
  // The result texts are set by hand, so the check does not hang on any text lookup.
  Dialog->CompleteText = TEXT("COMPLETE");
  Dialog->FailText = TEXT("FAIL");
  const FTutorial Tutorial = Make(TEXT("Sneak"));
  Activate(Tutorial);
  // Completing the objective, not the goal, is what brings up the result.
  Send(BROADCAST_ObjectiveCompleted, Tutorial.Objective);
  EXPECT_EQ(Label(), FString(TEXT("complete")));
  EXPECT_EQ(ChildText(TEXT("resultTitleTxt_mc")), FString(TEXT("COMPLETE")));
  EXPECT_TRUE(Dialog->State & UGloamUITutorialDialog::TUTORIALSTATE_Done);
  // Shown already: a failure after it changes nothing.
  Send(BROADCAST_ObjectiveFailed, Tutorial.Objective);
  EXPECT_EQ(Label(), FString(TEXT("complete")));
  EXPECT_EQ(ChildText(TEXT("resultTitleTxt_mc")), FString(TEXT("COMPLETE")));
}

TEST_F(UITutorialDialogTest, APopUpTutorialAsksTheDialogManagerAndItsConfirmationCompletesIt) {
  // The pop-up goes through the running game's dialog manager; without one nothing is asked.
  ASSERT_TRUE(Dialog->OnContentLoaded(FName(TEXT("TutorialDialog_mc")), DialogClip));
  const FTutorial Tutorial = Make(TEXT("Focus"), TRUE);
  Activate(Tutorial);
  EXPECT_TRUE(Dialog->State & UGloamUITutorialDialog::TUTORIALSTATE_PopUp);
  EXPECT_NE(Label(), FString(TEXT("show"))) << "a pop-up is not shown in the widget";
  // The test calls by hand what the dialog manager would call once the pop-up is answered. It ends
  // the tutorial, with no outro in between.
  Dialog->OnDialogConfirmationEvent(0);
  EXPECT_FALSE(Dialog->CurrentGoal || Dialog->CurrentObjective);
}

TEST_F(UITutorialDialogTest, TheResultShowsItsTitleAndLabelAndSoundsButForAPopUp) {
  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  // Made before the first result, so that each posted event is recorded from the start.
  AK::Headless::FCallRecorder Recorder;
  Dialog->mSettings = ConstructObject<UGloamUITutorialDialogSettings>(UObject::GetTransientPackage());
  // The result sound comes from the settings; the event is given a name because the count below
  // goes by its id.
  Dialog->mSettings->mResultSound = ConstructObject<UAkEvent>(UObject::GetTransientPackage(), FName(TEXT("Tutorial_Result")));
  // Counts the posts of the result sound only, over the whole test and not since the last look.
  // Other events do not disturb it.
  auto Sounds = [&] {
    INT Count = 0;
    for (const auto& Call : AK::Headless::GetCalls(AK::Headless::ECallKind::PostEvent))
      Count += Call.Id == Dialog->mSettings->mResultSound->GetEventID();
    return Count;
  };
  ASSERT_TRUE(Dialog->OnContentLoaded(FName(TEXT("TutorialDialog_mc")), DialogClip));
  Dialog->CompleteText = TEXT("COMPLETE");
  Dialog->FailText = TEXT("FAIL");
  const struct {
    UBOOL bComplete;
    const TCHAR* Title;
    const TCHAR* Label;
  } Cases[] = {{FALSE, TEXT("FAIL"), TEXT("fail")}, {TRUE, TEXT("COMPLETE"), TEXT("complete")}};
  INT Expected = 0;
  for (const auto& Case : Cases) {
    const FTutorial Tutorial = Make(Case.bComplete ? TEXT("Won") : TEXT("Lost"));
    Activate(Tutorial);
    // Called directly, without a message, so both results go through the same steps with only the
    // flag changed.
    Dialog->ShowTutorialResult(Case.bComplete);
    EXPECT_EQ(ChildText(TEXT("resultTitleTxt_mc")), FString(Case.Title)) << Case.bComplete;
    EXPECT_EQ(Label(), FString(Case.Label)) << Case.bComplete;
    // The count adds up: 1 after the failure and 2 after the completion, so a second post for one
    // result would show.
    EXPECT_EQ(Sounds(), ++Expected) << "the result sound played";
    // Ends the tutorial, so that the next one becomes current instead of going to the waiting
    // place.
    Dialog->OnOutroFinished();
  }
  const FTutorial PopUp = Make(TEXT("Quiet"), TRUE);
  Activate(PopUp);
  ASSERT_TRUE(Dialog->State & UGloamUITutorialDialog::TUTORIALSTATE_PopUp);
  Dialog->ShowTutorialResult(TRUE);
  // The count must still be 2.
  EXPECT_EQ(Sounds(), Expected) << "a pop-up's result is silent";
}

TEST_F(UITutorialDialogTest, UnloadingItsWidgetForgetsTheQueuedTutorialTooButKeepsTheGauge) {
  const FTutorial First = Make(TEXT("First")), Second = Make(TEXT("Second"), TRUE);
  ASSERT_TRUE(Dialog->OnContentLoaded(FName(TEXT("TutorialDialog_mc")), DialogClip));
  Activate(First);
  // The second tutorial is a pop-up and has to wait. Its pop-up bit is kept in PendingState, apart
  // from the State of the one on screen, and both must be cleared by the unload.
  Activate(Second);
  ASSERT_TRUE(Dialog->PendingGoal && Dialog->PendingObjective);
  ASSERT_TRUE(Dialog->PendingState & UGloamUITutorialDialog::TUTORIALSTATE_PopUp);
  UGFxTimelineGauge* Gauge = Dialog->SkipGauge;
  // Set by hand, to show below that the unload leaves it alone.
  Dialog->bSkipped = 1;
  Dialog->OnSubMovieUnloaded(FName(TEXT("Lockpick_mc")));
  EXPECT_EQ(Dialog->DialogClip, DialogClip) << "another widget's unload changes nothing";
  // Both the clip and the waiting tutorial survive, as the unload is matched by the widget's name.
  EXPECT_EQ(Dialog->PendingGoal, Second.Goal);

  Dialog->OnSubMovieUnloaded(FName(TEXT("TutorialDialog_mc")));
  // The pointers into the clip have to go with it, or a later message would write its texts to
  // objects of an unloaded movie.
  EXPECT_FALSE(Dialog->DialogClip || Dialog->TitleText || Dialog->DescText || Dialog->ResultTitleText);
  EXPECT_FALSE(Dialog->CurrentGoal || Dialog->CurrentObjective || Dialog->PendingGoal || Dialog->PendingObjective);
  EXPECT_EQ(Dialog->State & UGloamUITutorialDialog::TUTORIALSTATE_All, 0u);
  EXPECT_EQ(Dialog->PendingState & UGloamUITutorialDialog::TUTORIALSTATE_All, 0u);
  // The gauge is the same object as before, not one made anew.
  EXPECT_EQ(Dialog->SkipGauge, Gauge);
  EXPECT_TRUE(Dialog->bSkipped);
}

}  // namespace

// -- The running game's tutorial dialog ---------------------------------------------------------------

namespace {

// Runs the dialog that a loaded game made for itself, so messages come from the objective manager
// and the skip input from the test map's actions.
class UITutorialInGameTest : public testing::Test {
protected:
  void SetUp() override {
    // A fatal failure inside the loader only leaves the loader; this wrapper makes it end SetUp as
    // well.
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map, TestRoomMap));
    // The fixture takes over the level, so TearDown can destroy it at a chosen moment.
    Level = std::move(Map.Level);
    // The HUD's component is looked up after play has begun.
    Level->BeginPlay();
    Tutorials = GetHUDComponent<UGloamUITutorialDialog>(GLOAMUI_TutorialDialog);
    ASSERT_TRUE(Tutorials) << "the game made its tutorial dialog";
    if (!Map.Game->mObjectiveManager) {
      Map.Game->mObjectiveManager = ConstructObject<UGloamObjectiveManager>(Map.Game);
      // Remembers that the manager is the test's own, so TearDown takes back only what SetUp added
      // and leaves one made by the game alone.
      bMadeObjectives = TRUE;
    }
    Movie = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Movie->Start(TEXT("HUD")));
    FGFxDisplayObject* Clip = Movie->GetMovie()->GetStage().AddChild(L"TutorialDialog_mc");
    // These tests read labels and the gauge but no texts, so the clip needs no text children.
    Clip->AddChild(L"skipGauge_mc");
    DialogClip = Movie->GetVariableObject(TEXT("TutorialDialog_mc"));
    ASSERT_TRUE(Tutorials->OnContentLoaded(FName(TEXT("TutorialDialog_mc")), DialogClip));
  }
  void TearDown() override {
    // Done while the level still stands, before the reset below.
    if (bMadeObjectives) Map.Game->mObjectiveManager = nullptr;
    Level.reset();
    // Put back last, after the level is gone, so that the next test sees the game info from before
    // this one.
    GCurrentGameInfo = SavedGame;
  }
  // Keeps the action pressed over as many updates as the test makes, until it is let go; the hold
  // time cannot be tested with a single press.
  void Hold(UBOOL _bHeld) {
    if (_bHeld) Map.Actions->Analog[FName(TEXT("TutorialDialog_Skip"))] = 1.f;
    else Map.Actions->Analog.erase(FName(TEXT("TutorialDialog_Skip")));
  }

  // Filled when the fixture is constructed, so before SetUp loads the map and its game.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  UGloamUITutorialDialog* Tutorials = nullptr;
  UGFxMoviePlayer* Movie = nullptr;
  UGFxObject* DialogClip = nullptr;
  UBOOL bMadeObjectives = FALSE;
};

TEST_F(UITutorialInGameTest, AnObjectiveStartedInTheGameShowsItsTutorialAndHoldingSkipForASecondSkipsIt) {
  auto* Data = ConstructObject<UGloamTutorialData>(UObject::GetTransientPackage());
  auto* Goal = ConstructObject<UGloamObjectiveGoal>(Data);
  auto* Objective = ConstructObject<UGloamObjective>(Data);
  // The objective lies beside its goal in the tutorial, so each starts on its own.
  Map.Game->mObjectiveManager->AddObjective(Goal, FALSE);
  Map.Game->mObjectiveManager->AddObjective(Objective, FALSE);
  // Goal before objective, the order in which the dialog expects them.
  Goal->SetState(GLOAMOBJ_Active, FALSE);
  Objective->SetState(GLOAMOBJ_Active, FALSE);
  EXPECT_EQ(Tutorials->CurrentObjective, Objective) << "the objective manager's message reached it";
  EXPECT_EQ(DialogClip->GetCurrentLabel(), FString(TEXT("show")));
  ASSERT_TRUE(Tutorials->SkipGauge);

  // Held half a second and let go: the gauge goes back to 0.
  Hold(TRUE);
  // 2 x 0.25 s = 0.5 s, which is half of the second needed.
  for (INT Frame = 0; Frame < 2; ++Frame) Tutorials->Update(0.25f);
  EXPECT_FLOAT_EQ(Tutorials->SkipGauge->Value, 0.5f);
  Hold(FALSE);
  // One update without the input is enough to empty the gauge; it does not run back slowly.
  Tutorials->Update(0.25f);
  EXPECT_EQ(Tutorials->SkipGauge->Value, 0.f);
  EXPECT_FALSE(Tutorials->bSkipped);

  // Held a second: skipped on the frame after the gauge is full; skipping is no result.
  Hold(TRUE);
  // 4 x 0.25 s fill the gauge to 1, but the skip is not yet taken on that update.
  for (INT Frame = 0; Frame < 4; ++Frame) Tutorials->Update(0.25f);
  EXPECT_FALSE(Tutorials->bSkipped);
  Tutorials->Update(0.25f);
  EXPECT_TRUE(Tutorials->bSkipped);
  // A skip closes the widget with the same label as a completion. Only the missing Done bit tells
  // the two apart.
  EXPECT_EQ(DialogClip->GetCurrentLabel(), FString(TEXT("complete")));
  EXPECT_FALSE(Tutorials->State & UGloamUITutorialDialog::TUTORIALSTATE_Done);
}

TEST_F(UITutorialInGameTest, APopUpOrAShownResultIgnoresTheSkipInput) {
  auto* Data = ConstructObject<UGloamTutorialData>(UObject::GetTransientPackage());
  auto* Goal = ConstructObject<UGloamObjectiveGoal>(Data);
  auto* Objective = ConstructObject<UGloamObjective>(Data);
  // The tutorial is put in place without messages, so that State holds just the bit under test.
  Tutorials->CurrentGoal = Goal;
  Tutorials->CurrentObjective = Objective;
  ASSERT_TRUE(Tutorials->SkipGauge);
  for (const DWORD Bit : {DWORD(UGloamUITutorialDialog::TUTORIALSTATE_PopUp), DWORD(UGloamUITutorialDialog::TUTORIALSTATE_Done)}) {
    Tutorials->State = Bit;
    // A value between empty and full, so that both a filling and an emptying gauge would be
    // noticed.
    Tutorials->SkipGauge->SetValue(0.3f);
    Hold(TRUE);
    // 2 s, twice the time that would skip a normal tutorial.
    for (INT Frame = 0; Frame < 8; ++Frame) Tutorials->Update(0.25f);
    EXPECT_FLOAT_EQ(Tutorials->SkipGauge->Value, 0.3f) << Bit;
    Hold(FALSE);
    // Letting go would normally set the gauge to 0; in these two states it is not touched at all.
    Tutorials->Update(0.25f);
    EXPECT_FLOAT_EQ(Tutorials->SkipGauge->Value, 0.3f) << Bit << ": not emptied either";
    EXPECT_FALSE(Tutorials->bSkipped);
  }
  // Clears the bit set by hand, so the game's dialog does not go into TearDown with it.
  Tutorials->State = 0;
}

}  // namespace
