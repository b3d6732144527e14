// The objective menu's job screen: the offered jobs' list and detail panel, accepting with and
// without tracking (each job reported once to the giver), the counts of offered and active jobs,
// and which clicks accept.
#include "GiverConversation.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamUIComponentManager.h"
#include "GloamUIJobScreen.h"
#include "GloamUIObjectiveMenu.h"
#include "Data/GSOConfigDataGivers.h"
#include "HitsTestSupport.h"
#include "MenuTestSupport.h"
#include "UnCString.h"
#include "UnGFxObjects.h"
#include "UnLocalize.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Runs the job screen on movie objects built by hand, with its count texts coming from a small
// in-memory table. The fixture hangs a giver context on the objective menu's component, so what
// the screen reports can be read back from the giver's list and its selected objective. Tests make
// jobs with Job(), show them with Open(), call the screen's handlers directly, then look at the
// rows, the text fields and the giver. One giver serves each screen a test opens, so its reports
// add up across screens. The text source and the keyboard-and-mouse flag are global, which is why
// TearDown sets both back.
class FJobTexts : public FLocalizedTextSource {
public:
  // The active text ends in a %s that has no value to fill it. Only the number may be replaced, so
  // the %s must reach the screen unchanged.
  std::map<std::string, std::string> Texts = {{"JobScreen_NbAvailableJob", "OFFERED %d"},
                                              {"JobScreen_NbActiveJob", "ACTIVE %d %s"}};
  // The section argument is ignored. The package compares without regard to case, but the key must
  // match exactly because std::map compares it as a std::string. A miss leaves _OutText untouched.
  UBOOL FindLocalizedText(const TCHAR* _Package, const TCHAR*, const TCHAR* _Key, FString& _OutText) const override {
    if (appStricmp(_Package, TEXT("Tst_Global_UI")) != 0) return FALSE;
    const auto Found = Texts.find(_Key);
    if (Found == Texts.end()) return FALSE;
    _OutText = Found->second.c_str();
    return TRUE;
  }
};

class JobScreenTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    if (!Game->UIComponentManager) Game->RegisterUIComponents();
    if (!Game->mObjectiveManager) Game->mObjectiveManager = ConstructObject<UGloamObjectiveManager>(Game);
    // The global source points at a member of this fixture, so it has to be cleared before the
    // fixture is destroyed.
    appSetLocalizedTextSource(&Texts);
    Offers = Cast<UGloamUIObjectiveMenuComponent>(
        Game->UIComponentManager->RegisterComponent(UGloamUIObjectiveMenuComponent::StaticClass(), GLOAMUI_ObjectiveMenu));
    ASSERT_TRUE(Offers);
    Offers->Init();
    Config = ConstructObject<UGSOConfigDataJobGiverInstance>(Game);
    Giver = std::make_unique<FJobGiverContext>(Config, nullptr, nullptr, nullptr, NAME_None);
    // The component only borrows this pointer. Giver keeps the ownership, and TearDown nulls the
    // borrowed pointer before the context is freed.
    Offers->mGiver = Giver.get();
    Menu = ConstructObject<UGloamUIObjectiveMenu>(Game);
    Movie = StartMenuMovie(Menu);
    Menu->Initialize(Movie);
    Menu->mRootClip = Movie->GetVariableObject(TEXT("menu_mc"));
    Menu->mActionMapManager = MakeMenuActions(Menu, {TEXT("AcceptTrack_Objective")});
    Jobs = ConstructObject<UGloamJobData>(Game);
    Goal = ConstructObject<UGloamObjectiveGoal>(Jobs);
  }
  void TearDown() override {
    Offers->mGiver = nullptr;
    appSetLocalizedTextSource(nullptr);
    // One test switches to the pad by setting this to 0, and the value would otherwise carry over
    // into later tests.
    GUsingKeyboardMouse = 1;
    FHitsTest::TearDown();
  }
  // Builds the chain job data, goal, objective, step through the outers. The step matters because
  // the detail panel takes its name from the objective's first child.
  UGloamObjective* Job() {
    auto* Objective = ConstructObject<UGloamObjective>(Goal);
    Objective->mChildren.AddItem(ConstructObject<UGloamObjectiveStep>(Objective));
    return Objective;
  }
  // The screen on the offer, its clips bound as the movie would give them.
  UGloamUIJobScreen* Open(const TArray<UGloamObjective*>& _Offer) {
    auto* Data = ConstructObject<UGloamUIObjectiveListData>(Offers);
    Data->mObjectives = _Offer;
    auto* Screen = ConstructObject<UGloamUIJobScreen>(Menu);
    Screen->Menu = Menu;
    // The data goes in before the clips are bound and the rows filled, since both the counts and
    // the rows are made from the jobs it brings.
    Screen->SetScreenData(Data);
    Screen->ContentClip = Menu->CreateMovieObject(TEXT("Object"));
    for (const TCHAR* Clip : {TEXT("nbAvailableTxt_mc"), TEXT("nbActiveTxt_mc")}) {
      UGFxObject* Text = Menu->CreateMovieObject(TEXT("Object"));
      // The count is written to a textField inside the clip, not to the clip itself, and Count()
      // reads it back from there.
      Text->SetObject(TEXT("textField"), Menu->CreateMovieObject(TEXT("Object")));
      Screen->ContentClip->SetObject(Clip, Text);
    }
    Screen->ContentClip->SetObject(TEXT("displayer_mc"), Menu->CreateMovieObject(TEXT("Object")));
    Screen->BindClips();
    Screen->DataProvider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
    Screen->FillDataProvider(Screen->DataProvider);
    return Screen;
  }
  static UGFxObject* Element(UGloamUIJobScreen* _Screen, INT _Index) { return _Screen->DataProvider->GetElement(_Index).o; }
  static FString Count(UGloamUIJobScreen* _Screen, const TCHAR* _Clip) {
    return _Screen->GetScreenClip(_Clip)->GetObject(TEXT("textField"))->GetText();
  }
  // A list click as the screen receives it: the row's index, and whether the keyboard made the
  // click.
  UGFxObject* Click(INT _Index, UBOOL _bKeyboard) {
    UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
    Event->SetFloat(TEXT("index"), (FLOAT)_Index);
    Event->SetBool(TEXT("isKeyboard"), _bKeyboard);
    return Event;
  }

  FJobTexts Texts;
  UGloamUIObjectiveMenuComponent* Offers = nullptr;
  UGSOConfigDataJobGiverInstance* Config = nullptr;
  std::unique_ptr<FJobGiverContext> Giver;
  UGloamUIObjectiveMenu* Menu = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
  UGloamJobData* Jobs = nullptr;
  UGloamObjectiveGoal* Goal = nullptr;
};

// The accepted indexes run 0, 0, 1, 2. The repeated 0 adds nothing, so the giver ends with One,
// Two, Three. The tracked index goes from -1 to 0 to 1 and stays there, because job 2 is accepted
// without tracking.
TEST_F(JobScreenTest, AJobAcceptedTwiceIsReportedOnceAndTrackingMovesTheMarkOnlyWhenTracked) {
  UGloamObjective* One = Job();
  UGloamObjective* Two = Job();
  UGloamObjective* Three = Job();
  UGloamUIJobScreen* Screen = Open({One, Two, Three});
  ASSERT_EQ(Screen->DataProvider->GetElementCount(), 3);
  EXPECT_EQ(Element(Screen, 0)->Get(TEXT("optionID")).Type, 0) << "no option id";
  EXPECT_EQ(Screen->mTrackedIndex, -1);

  Screen->AcceptJob(0, TRUE);
  Screen->AcceptJob(0, TRUE);
  EXPECT_EQ(Giver->mGivenObjectives, (TArray<UGloamObjective*>{One})) << "one report";
  EXPECT_EQ(Giver->mSelectedObjective, One) << "tracked";
  EXPECT_EQ(Screen->mAcceptedJobs.Num(), 1);
  EXPECT_TRUE(Element(Screen, 0)->GetBool(TEXT("disabled")));
  EXPECT_TRUE(Element(Screen, 0)->GetBool(TEXT("bIsTracked")));

  Screen->AcceptJob(1, TRUE);
  EXPECT_FALSE(Element(Screen, 0)->GetBool(TEXT("bIsTracked"))) << "job 1's mark goes";
  EXPECT_TRUE(Element(Screen, 1)->GetBool(TEXT("bIsTracked")));
  Screen->AcceptJob(2, FALSE);
  EXPECT_TRUE(Element(Screen, 1)->GetBool(TEXT("bIsTracked"))) << "an untracked job leaves job 2 marked";
  EXPECT_FALSE(Element(Screen, 2)->GetBool(TEXT("bIsTracked")));
  EXPECT_EQ(Screen->mTrackedIndex, 1);
  EXPECT_EQ(Giver->mGivenObjectives, (TArray<UGloamObjective*>{One, Two, Three}));
  EXPECT_EQ(Giver->mSelectedObjective, Two);
  // The panel's flags are separate: its job is accepted, as all three are by now, but it is not
  // the tracked one.
  EXPECT_TRUE(Screen->DisplayerData->GetBool(TEXT("bAccepted")));
  EXPECT_FALSE(Screen->DisplayerData->GetBool(TEXT("bIsTracked")));

  // Outside the list nothing happens; a refresh shows every job enabled again.
  Screen->AcceptJob(3, TRUE);
  // With three jobs the valid indexes are 0 to 2, so 3 and -1 test both ends of the range.
  Screen->AcceptJob(-1, TRUE);
  EXPECT_EQ(Giver->mGivenObjectives.Num(), 3);
  Screen->FillDataProvider(Screen->DataProvider);
  EXPECT_FALSE(Element(Screen, 0)->GetBool(TEXT("disabled")));
}

TEST_F(JobScreenTest, WithKeyboardAndMouseOnlyAKeyboardClickOrTheDisplayersButtonsAccept) {
  UGloamObjective* One = Job();
  UGloamObjective* Two = Job();
  UGloamUIJobScreen* Screen = Open({One, Two});
  GUsingKeyboardMouse = 1;
  // The event asks for row 0 in both clicks on this screen; only isKeyboard differs, so that flag
  // alone decides whether the job is accepted.
  Screen->OnListItemClick(Click(0, FALSE));
  Screen->OnListItemClick(nullptr);
  EXPECT_EQ(Giver->mGivenObjectives.Num(), 0) << "a mouse click only selects";
  Screen->OnListItemClick(Click(0, TRUE));
  EXPECT_EQ(Giver->mGivenObjectives, (TArray<UGloamObjective*>{One}));
  EXPECT_EQ(Giver->mSelectedObjective, nullptr) << "a click accepts without tracking";

  // The displayer's button of that name (any case) tracks; with a pad a list click accepts.
  Screen->SelectedIndex = 1;
  // The button's event names an action but no row, so the job comes from SelectedIndex, which must
  // be set first.
  UGFxObject* Button = Menu->CreateMovieObject(TEXT("Object"));
  Button->SetString(TEXT("actionName"), TEXT("accepttrack_objective"));
  Screen->OnButtonClick(Button);
  EXPECT_EQ(Giver->mSelectedObjective, Two);
  GUsingKeyboardMouse = 0;
  UGloamUIJobScreen* Other = Open({Job()});
  Other->OnListItemClick(Click(0, FALSE));
  // The new screen reports to the same giver: One and Two from the first screen plus this job make
  // 3, although the event is not a keyboard one.
  EXPECT_EQ(Giver->mGivenObjectives.Num(), 3);
}

// Three offers and one active job goal give 3 and 1. Accepting one job moves both counts by one,
// to 2 and 2, without the test touching the manager's records.
TEST_F(JobScreenTest, TheCountsAreTheJobsLeftHereAndTheActiveJobGoalsPlusThoseAccepted) {
  // An active goal of a job counts; one of a mission, or of a goal subclass, does not.
  FGloamObjectiveRecord Active;
  Active.mState = GLOAMOBJ_Active;
  // The two goals have the same class and state and differ only in their outer, job data or
  // mission data. They are recorded before Open(), which writes the counts for the first time.
  Game->mObjectiveManager->mRecords.Set(ConstructObject<UGloamObjectiveGoal>(ConstructObject<UGloamJobData>(Game)), Active);
  Game->mObjectiveManager->mRecords.Set(ConstructObject<UGloamObjectiveGoal>(ConstructObject<UGloamMissionData>(Game)), Active);
  UGloamUIJobScreen* Screen = Open({Job(), Job(), Job()});
  EXPECT_EQ(Count(Screen, TEXT("nbAvailableTxt_mc")), FString(TEXT("OFFERED 3")));
  EXPECT_EQ(Count(Screen, TEXT("nbActiveTxt_mc")), FString(TEXT("ACTIVE 1 %s"))) << "the text is no printf format";
  Screen->AcceptJob(2, FALSE);
  EXPECT_EQ(Count(Screen, TEXT("nbAvailableTxt_mc")), FString(TEXT("OFFERED 2")));
  EXPECT_EQ(Count(Screen, TEXT("nbActiveTxt_mc")), FString(TEXT("ACTIVE 2 %s")));
}

// The offer holds a job at 0 and null at 1, and index 2 lies past its end. FillDisplayerData
// returns TRUE only for the first, so a null entry is treated like an index outside the list.
TEST_F(JobScreenTest, TheDetailPanelShowsTheSelectedJobAndNothingOutsideTheList) {
  UGloamObjective* One = Job();
  UGloamUIJobScreen* Screen = Open({One, nullptr});
  Screen->SelectedIndex = 0;
  EXPECT_TRUE(Screen->FillDisplayerData());
  EXPECT_FALSE(Screen->DisplayerData->GetBool(TEXT("bAccepted")));
  EXPECT_NE(Screen->DisplayerData->Get(TEXT("localizedName")).Type, 0) << "the first child's text";
  Screen->SelectedIndex = 1;
  EXPECT_FALSE(Screen->FillDisplayerData()) << "a null job";
  Screen->SelectedIndex = 2;
  EXPECT_FALSE(Screen->FillDisplayerData());

  // The track action accepts the current job with tracking.
  Screen->SelectedIndex = 0;
  // The action is polled in UpdateScreen, so raising its value does nothing until that call. The
  // selection is back on 0 because the action needs a real job to accept.
  SetActionValue(Menu->mActionMapManager, TEXT("AcceptTrack_Objective"), 1.f);
  Screen->UpdateScreen(0.1f);
  EXPECT_EQ(Giver->mSelectedObjective, One);

  // Data of another class leaves the jobs as they were.
  Screen->SetScreenData(ConstructObject<UGloamUIMenuScreenData>(Menu));
  // The null entry is counted too; keeping it lets the indexes agree with the offer.
  EXPECT_EQ(Screen->mJobs.Num(), 2);
  Screen->ClearMovieObjects();
  EXPECT_EQ(Screen->mJobs.Num(), 0);
  // One was accepted through the track action above, so this list had an entry to lose.
  EXPECT_EQ(Screen->mAcceptedJobs.Num(), 0);
}

}  // namespace
