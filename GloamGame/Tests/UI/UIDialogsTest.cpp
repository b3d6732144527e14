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
#include "GloamGameInfo.h"
#include "GameContent.h"
#include "LockPickTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnClock.h"
#include "UnInterface.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

UGloamUIDialogManager* MakeDialogManager() { return ConstructObject<UGloamUIDialogManager>(UObject::GetTransientPackage()); }

TEST(UIDialogManagerTest, EachKindGetsItsButtonsAndKindsAbove7None) {
  UGloamUIDialogManager* Manager = MakeDialogManager();
  const struct {
    BYTE Kind;
    INT Buttons;
    UBOOL bTravel;
  } Cases[] = {{0, 1, FALSE}, {1, 1, FALSE}, {2, 2, FALSE}, {3, 2, FALSE}, {4, 0, FALSE}, {5, 2, FALSE}, {6, 2, FALSE}, {7, 0, TRUE}};
  for (const auto& Case : Cases) {
    UGloamUIDialog* Dialog = Manager->CreateDialog(Case.Kind, TEXT("Title"), 3, 1, UGFxPopUp::StaticClass(), 0.f);
    ASSERT_TRUE(Dialog) << (INT)Case.Kind;
    EXPECT_EQ(Dialog->mButtonCount, Case.Buttons) << (INT)Case.Kind;
    EXPECT_EQ(Dialog->IsA(UGloamUIDialog_Travel::StaticClass()) ? TRUE : FALSE, Case.bTravel) << (INT)Case.Kind;
    EXPECT_EQ(Dialog->mPresentationA, 3);
    EXPECT_EQ(Dialog->mPresentationB, 1);
    EXPECT_EQ(Dialog->mClipClass, UGFxPopUp::StaticClass());
  }
  EXPECT_EQ(Manager->CreateDialog(8, TEXT("Title"), 3, 1, nullptr, 0.f), nullptr);
  EXPECT_FALSE(Manager->IsShowingDialog()) << "made dialogs show only once pushed";
}

TEST(UIDialogManagerTest, TheTravelDialogAsksAfterTwoSecondsExactlyOnce) {
  UGloamUIDialogManager* Manager = MakeDialogManager();
  auto* Travel = Cast<UGloamUIDialog_Travel>(Manager->CreateDialog(GLOAMDIALOG_Travel, TEXT("Leave?"), 3, 1, nullptr, 0.f));
  ASSERT_TRUE(Travel);
  Travel->SetMessage(TEXT("Leave?"));
  ASSERT_TRUE(Manager->PushDialog(Travel));
  Manager->Update(1.5f);
  EXPECT_EQ(Travel->mKind, GLOAMDIALOG_Travel);
  EXPECT_EQ(Travel->mButtonCount, 0) << "no answer while it waits";
  Manager->Update(1.5f);
  EXPECT_EQ(Travel->mKind, GLOAMDIALOG_Confirmation);
  EXPECT_EQ(Travel->mButtonCount, 2);
  EXPECT_EQ(Travel->GetTextField(GLOAMDIALOG_TitleField), FString(TEXT("Leave?")));
  EXPECT_EQ(Travel->mParameters.Num(), 1) << "the fields were emptied first";
  EXPECT_EQ(Travel->WaitTime, 0.f);
  // Once switched it stays as it is.
  Travel->SetTextField(TEXT("extra"), TEXT("x"));
  Manager->Update(5.f);
  EXPECT_EQ(Travel->mParameters.Num(), 2);
}

TEST(UIDialogManagerTest, AButtonAnswersTheCallbackClosesTheDialogAndShowsTheNext) {
  UGloamUIDialogManager* Manager = MakeDialogManager();
  auto* Node = ConstructObject<UGSOBActionGameFlowPlayerNode>(UObject::GetTransientPackage());
  UGloamUIDialog* First = Manager->CreateDialog(GLOAMDIALOG_Confirmation, TEXT("One"), 3, 1, nullptr, 0.f);
  UGloamUIDialog* Second = Manager->CreateDialog(GLOAMDIALOG_Ok, TEXT("Two"), 3, 3, nullptr, 0.f);
  First->SetCallback(Node, FName(TEXT("OnDialogConfirmationEvent")));
  Manager->PushDialog(First);
  Manager->PushDialog(Second);
  Manager->PushDialog(First);
  ASSERT_EQ(Manager->mQueue.Num(), 2) << "a dialog is queued once";
  EXPECT_EQ(Manager->GetShownDialog(), First);

  // Someone listens to the closing: the quest giver's node marks it.
  auto* Listener = ConstructObject<UGSOBActionQuestGiverNode>(UObject::GetTransientPackage());
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Listener), FALSE);
  Subscriber->Subscribe(BROADCAST_UIDialogClosed);

  First->OnDialogButtonClicked(2);
  EXPECT_EQ(Node->mChoice, GAMEFLOW_NoAnswer) << "a confirmation has no third button";
  EXPECT_EQ(Manager->GetShownDialog(), First);
  First->OnDialogButtonClicked(1);
  EXPECT_EQ(Node->mChoice, 0);
  EXPECT_EQ(Manager->GetShownDialog(), Second);
  EXPECT_TRUE(Listener->mMessageFlags & QUESTGIVER_DialogClosed);
  Subscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(Listener));
  Subscriber->UnsubscribeAll();

  Node->mChoice = GAMEFLOW_NoAnswer;
  Second->OnDialogButtonClicked(0);
  EXPECT_FALSE(Manager->IsShowingDialog());
  EXPECT_EQ(Node->OnDialogConfirmationEvent(0), TRUE);
  EXPECT_EQ(Node->mChoice, 1);
}

// -- The platform's wait message -----------------------------------------------------------------

TEST(PlatformWaitMessageTest, ADismissalKeepsTheMessageForItsMinimumTimeAndOnlyThatMessage) {
  FScopedFakeClock Clock;
  auto* UI = ConstructObject<UGloamPlatformManagerUI>(UObject::GetTransientPackage());
  EXPECT_STREQ(UGloamPlatformManagerUI::GetDialogTextKey(DIALOGID_SavingPleaseWait), TEXT("TRC_SavingPleaseWait"));
  UObject* Saving = UI->ShowMessage(DIALOGID_SavingPleaseWait, nullptr, FName(), FALSE, FString());
  ASSERT_TRUE(Saving);
  Clock.Advance(0.5);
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
  UI->DismissMessage(Saving, 2.f);
  EXPECT_EQ(UI->GetShowingDialogId(), -1);

  // A message shown after it is not the one the handle dismisses.
  Saving = UI->ShowMessage(DIALOGID_SavingPleaseWait, nullptr, FName(), FALSE, FString());
  UI->DismissMessage(Saving, 2.f);
  UObject* Error = UI->ShowMessage(GetSystemDialogId(SYSDIALOG_SaveError), nullptr, FName(), FALSE, FString());
  ASSERT_TRUE(Error);
  Clock.Advance(5.0);
  UI->Tick(0.f);
  UI->DismissMessage(Saving, 2.f);
  EXPECT_EQ(UI->GetShowingDialogId(), GetSystemDialogId(SYSDIALOG_SaveError));
}

// -- Tutorials -------------------------------------------------------------------------------------

struct FTutorial {
  UGloamTutorialData* Data = nullptr;
  UGloamObjectiveGoal* Goal = nullptr;
  UGloamObjective* Objective = nullptr;
};

class UITutorialDialogTest : public testing::Test {
protected:
  void SetUp() override {
    Dialog = ConstructObject<UGloamUITutorialDialog>(UObject::GetTransientPackage());
    Movie = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Movie->Start(TEXT("HUD")));
    FGFxDisplayObject* Clip = Movie->GetMovie()->GetStage().AddChild(L"TutorialDialog_mc");
    for (const wchar_t* Child : {L"titleTxt_mc", L"descTxt_mc", L"resultTitleTxt_mc", L"skipTxt_mc", L"skipGauge_mc"}) Clip->AddChild(Child);
    DialogClip = Movie->GetVariableObject(TEXT("TutorialDialog_mc"));
    ASSERT_TRUE(DialogClip);
  }

  FTutorial Make(const TCHAR* _Name, UBOOL _bPopUp = FALSE) {
    FTutorial Tutorial;
    Tutorial.Data = ConstructObject<UGloamTutorialData>(UObject::GetTransientPackage(), FName(_Name));
    Tutorial.Data->mTutorialFlags = _bPopUp ? DWORD(UGloamTutorialData::TUTORIAL_PopUp) : 0u;
    Tutorial.Data->mTextSource = ConstructObject<UGloamQuestTextSource>(Tutorial.Data);
    Tutorial.Data->mTextSource->mPackage = TEXT("Tutorials");
    Tutorial.Goal = ConstructObject<UGloamObjectiveGoal>(Tutorial.Data);
    Tutorial.Goal->mTextVariants.AddItem(FGloamTessitId(FString(_Name), TEXT("Title")));
    Texts.Set(*(FString(_Name) + TEXT("_txt")), TEXT("Title"), *(FString(_Name) + TEXT(" title")));
    Tutorial.Objective = ConstructObject<UGloamObjective>(Tutorial.Data);
    Tutorial.Objective->mTextVariants.AddItem(FGloamTessitId(FString(_Name), TEXT("Text")));
    Texts.Set(*(FString(_Name) + TEXT("_txt")), TEXT("Text"), *(FString(_Name) + TEXT(" text")));
    return Tutorial;
  }
  void Send(INT _Channel, UObject* _Object) {
    const FBroadcastValue Value = FBroadcastValue::MakeObject(_Object);
    FBroadcastMessage Message;
    Message.Channel = _Channel;
    Message.ValueCount = 1;
    Message.Values = &Value;
    Dialog->OnMessage(Message);
  }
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
  Activate(First);
  Activate(Second);
  Activate(Third);
  EXPECT_EQ(Dialog->CurrentObjective, First.Objective);
  EXPECT_EQ(Dialog->PendingGoal, Second.Goal);
  EXPECT_EQ(Dialog->PendingObjective, Second.Objective);

  ASSERT_TRUE(Dialog->OnContentLoaded(FName(TEXT("TutorialDialog_mc")), DialogClip));
  EXPECT_EQ(Label(), FString(TEXT("show")));
  EXPECT_EQ(ChildText(TEXT("titleTxt_mc")), FString(TEXT("First title")));
  EXPECT_EQ(ChildText(TEXT("descTxt_mc")), FString(TEXT("First text")));

  Dialog->OnOutroFinished();
  EXPECT_EQ(Dialog->CurrentGoal, Second.Goal);
  EXPECT_EQ(ChildText(TEXT("titleTxt_mc")), FString(TEXT("Second title")));
  EXPECT_FALSE(Dialog->PendingGoal || Dialog->PendingObjective);
  Dialog->OnOutroFinished();
  EXPECT_FALSE(Dialog->CurrentGoal || Dialog->CurrentObjective) << "the third never came";
}

TEST_F(UITutorialDialogTest, AGoalWaitsForItsObjectiveAndOtherObjectsAreIgnored) {
  ASSERT_TRUE(Dialog->OnContentLoaded(FName(TEXT("TutorialDialog_mc")), DialogClip));
  EXPECT_FALSE(Dialog->OnContentLoaded(FName(TEXT("Lockpick_mc")), DialogClip));
  const FTutorial Tutorial = Make(TEXT("Climb"));
  // An objective of no tutorial changes nothing.
  Send(BROADCAST_ObjectiveActivated, ConstructObject<UGloamObjective>(UObject::GetTransientPackage()));
  Send(BROADCAST_ObjectiveActivated, Tutorial.Goal);
  EXPECT_EQ(Dialog->CurrentGoal, Tutorial.Goal);
  EXPECT_NE(Label(), FString(TEXT("show")));
  Send(BROADCAST_ObjectiveActivated, Tutorial.Objective);
  EXPECT_EQ(Label(), FString(TEXT("show")));
}

TEST_F(UITutorialDialogTest, AResultIsShownOnceAndCloses) {
  ASSERT_TRUE(Dialog->OnContentLoaded(FName(TEXT("TutorialDialog_mc")), DialogClip));
  Dialog->CompleteText = TEXT("COMPLETE");
  Dialog->FailText = TEXT("FAIL");
  const FTutorial Tutorial = Make(TEXT("Sneak"));
  Activate(Tutorial);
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
  Dialog->OnDialogConfirmationEvent(0);
  EXPECT_FALSE(Dialog->CurrentGoal || Dialog->CurrentObjective);
}

}  // namespace

// -- The running game's tutorial dialog ---------------------------------------------------------------

namespace {

class UITutorialInGameTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map, TestRoomMap));
    Level = std::move(Map.Level);
    Level->BeginPlay();
    Tutorials = GetHUDComponent<UGloamUITutorialDialog>(GLOAMUI_TutorialDialog);
    ASSERT_TRUE(Tutorials) << "the game made its tutorial dialog";
    if (!Map.Game->mObjectiveManager) {
      Map.Game->mObjectiveManager = ConstructObject<UGloamObjectiveManager>(Map.Game);
      bMadeObjectives = TRUE;
    }
    Movie = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Movie->Start(TEXT("HUD")));
    FGFxDisplayObject* Clip = Movie->GetMovie()->GetStage().AddChild(L"TutorialDialog_mc");
    Clip->AddChild(L"skipGauge_mc");
    DialogClip = Movie->GetVariableObject(TEXT("TutorialDialog_mc"));
    ASSERT_TRUE(Tutorials->OnContentLoaded(FName(TEXT("TutorialDialog_mc")), DialogClip));
  }
  void TearDown() override {
    if (bMadeObjectives) Map.Game->mObjectiveManager = nullptr;
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }
  void Hold(UBOOL _bHeld) {
    if (_bHeld) Map.Actions->Analog[FName(TEXT("TutorialDialog_Skip"))] = 1.f;
    else Map.Actions->Analog.erase(FName(TEXT("TutorialDialog_Skip")));
  }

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
  Goal->SetState(GLOAMOBJ_Active, FALSE);
  Objective->SetState(GLOAMOBJ_Active, FALSE);
  EXPECT_EQ(Tutorials->CurrentObjective, Objective) << "the objective manager's message reached it";
  EXPECT_EQ(DialogClip->GetCurrentLabel(), FString(TEXT("show")));
  ASSERT_TRUE(Tutorials->SkipGauge);

  // Held half a second and let go: the gauge goes back to 0.
  Hold(TRUE);
  for (INT Frame = 0; Frame < 2; ++Frame) Tutorials->Update(0.25f);
  EXPECT_FLOAT_EQ(Tutorials->SkipGauge->GetValue(), 0.5f);
  Hold(FALSE);
  Tutorials->Update(0.25f);
  EXPECT_EQ(Tutorials->SkipGauge->GetValue(), 0.f);
  EXPECT_FALSE(Tutorials->bSkipped);

  // Held a second: skipped on the frame after the gauge is full; skipping is no result.
  Hold(TRUE);
  for (INT Frame = 0; Frame < 4; ++Frame) Tutorials->Update(0.25f);
  EXPECT_FALSE(Tutorials->bSkipped);
  Tutorials->Update(0.25f);
  EXPECT_TRUE(Tutorials->bSkipped);
  EXPECT_EQ(DialogClip->GetCurrentLabel(), FString(TEXT("complete")));
  EXPECT_FALSE(Tutorials->State & UGloamUITutorialDialog::TUTORIALSTATE_Done);
}

}  // namespace
