// The chapters screen over the main menu of a front-end game: its list of chapters or missions, a
// chapter opening its missions, a mission starting its map; and the side quest's acceptance
// answering the offer's source with its first objective.
#include "GiverConversation.h"
#include "GloamGameInfo.h"
#include "GloamObjective.h"
#include "GloamUIChaptersScreen.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMainMenu.h"
#include "GloamUIObjectiveMenu.h"
#include "Menus/GloamUIMenu.h"
#include "SmartObjects/Data/GSOConfigDataGivers.h"
#include "SaveTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// A menu that counts the requests to close it.
class UChaptersTestMenu : public UGloamUIMenu {
  // The package name given here, ChaptersTest, is the one SetUp registers before a test constructs
  // a menu of this class. The two spellings have to change together.
  DECLARE_CLASS(UChaptersTestMenu, UGloamUIMenu, CLASS_Transient, ChaptersTest)

public:
  // Counts per object: a test that constructs a new menu starts again from 0.
  INT CloseRequests = 0;
  // Does not call the parent's version, so a request is only counted and the menu stays as it was
  // for the checks that follow.
  void RequestClose() override { ++CloseRequests; }
};
IMPLEMENT_CLASS(UChaptersTestMenu) {}

namespace ChaptersAndSideQuest {

// An offer's source that keeps the answers it is given.
class FRecordingGiver : public FObjectiveGiverContext {
public:
  // Only the config instance is handed on. The three pointers after it are null and the name is
  // NAME_None, so a test with this giver must not count on them.
  explicit FRecordingGiver(UGSOConfigDataObjectiveGiverBaseInstance* _Config) : FObjectiveGiverContext(_Config, nullptr, nullptr, nullptr, NAME_None) {}
  std::vector<std::pair<UGloamObjective*, UBOOL>> Given;
  // Stores the objective with its select flag in the order of the calls and passes nothing to the
  // base class, so no objective is really handed out.
  void GiveObjective(UGloamObjective* _Objective, UBOOL _bSelect) override { Given.push_back({_Objective, _bSelect}); }
  // This answer and the three after it are fixed, which leaves the outcome of a case to its screen
  // data and its action alone.
  UBOOL ExitsOnMenuClose() const override { return FALSE; }
  UBOOL LocksDuringAccept() const override { return FALSE; }
  UBOOL SaysGoodbyeWhenBusy() const override { return FALSE; }
  UBOOL IsEverythingDone(INT, INT) const override { return FALSE; }
};

// Runs the screens against a real main menu: SetUp spawns the menu game in a fresh level, lets it
// initialise its components and keeps the main menu's component and movie. The tests then build
// screens on that movie and read the results from its screen manager and from the component's
// pending URL.
class ChaptersAndSideQuestScreensTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    // The registration outlasts a single test, so a later test in the same process finds the
    // package there and must not register it twice.
    if (!UObject::IsNativePackageRegistered(TEXT("ChaptersTest")))
      UObject::StaticRegisterNativePackage(TEXT("ChaptersTest"), [](FNativePackageContents& P) { P.Class<UChaptersTestMenu>(); });
    Engine->InitExecChain();
    Level = std::make_unique<FTestLevelBuilder>();
    Game = Level->Spawn<AGloamMenuGameInfo>(FVector());
    // The world has to know its game, and Init has to run, before the lookup below goes through
    // the game's component manager.
    Level->GetWorldInfo()->Game = Game;
    Game->Init();
    Component = Game->UIComponentManager->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu);
    // A fatal failure in SetUp keeps the test body from running, so the tests use Component and
    // Menu without checking them again.
    ASSERT_NE(Component, nullptr);
    Menu = Cast<UGloamUIMainMenu>(Component->Menu);
    ASSERT_NE(Menu, nullptr);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the level goes first, then what the base fixture set
    // up.
    Level.reset();
    FSaveTest::TearDown();
  }
  // Wires up a screen by hand and does not push it on the screen manager. The top screen therefore
  // stays what it was, and a test can tell from it whether a click opened something. A plain movie
  // object serves as the list clip, which RebuildList fills.
  UGloamUIChaptersScreen* MakeChapters(UGloamUIChaptersScreenData* _Data) {
    auto* Screen = ConstructObject<UGloamUIChaptersScreen>(Menu);
    Screen->Menu = Menu;
    Screen->ParentManager = Menu->mScreenManager;
    Screen->SetScreenData(_Data);
    Screen->mListClip = Menu->CreateMovieObject(TEXT("Object"));
    return Screen;
  }
  // Carries nothing but the clicked index, the one value these tests give to OnListItemClick.
  UGFxObject* IndexEvent(INT _Index) {
    UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
    Event->SetInt(TEXT("index"), _Index);
    return Event;
  }
  // Valid only after RebuildList has put a dataProvider on the list. The length is read as a float
  // and cut to an integer.
  static INT Length(UGFxObject* _List) { return (INT)_List->GetObject(TEXT("dataProvider"))->GetFloat(TEXT("length")); }
  // The index must be below Length, since the element's object is returned unchecked.
  static UGFxObject* Entry(UGFxObject* _List, INT _Index) { return _List->GetObject(TEXT("dataProvider"))->GetElement(_Index).o; }
  // The label holds the map's name, and the same name is later looked for in the pending URL.
  static FGloamChapterMission Mission(const TCHAR* _Map) {
    FGloamChapterMission Entry;
    Entry.mLabel = _Map;
    return Entry;
  }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamMenuGameInfo* Game = nullptr;
  UGloamUIMainMenuComponent* Component = nullptr;
  UGloamUIMainMenu* Menu = nullptr;
};

// Follows the whole path: chapter list, click, mission list, click, pending URL. At both levels an
// index past the end is clicked before a good one, while there is still no effect that could hide
// a wrong one.
TEST_F(ChaptersAndSideQuestScreensTest, AChapterOpensAScreenOfItsMissionsWhoseEntriesLeadNowhereAndAMissionStartsItsMap) {
  auto* Data = ConstructObject<UGloamUIChaptersScreenData>(Menu);
  FGloamChapter Chapter;
  Chapter.mLabel = TEXT("Chapter_One");
  // The order matters: GloamTestMap becomes index 0 and GloamAIMap index 1, the one clicked at the
  // end.
  Chapter.mMissions.AddItem(Mission(TEXT("GloamTestMap")));
  Chapter.mMissions.AddItem(Mission(TEXT("GloamAIMap")));
  Data->mChapters.AddItem(Chapter);
  UGloamUIChaptersScreen* Chapters = MakeChapters(Data);
  Chapters->RebuildList();
  // One entry for the chapter; its two missions are not counted at this level.
  ASSERT_EQ(Length(Chapters->mListClip), 1);
  EXPECT_EQ(Entry(Chapters->mListClip, 0)->GetString(TEXT("label")), FString(TEXT("Chapter_One"))) << "not translated";
  EXPECT_TRUE(Entry(Chapters->mListClip, 0)->GetBool(TEXT("bToSub")));
  // With a single chapter only index 0 exists, so 1 is the first index past the end.
  EXPECT_FALSE(Chapters->HasSubList(1));

  UGloamUIMenuScreen* Top = Menu->mScreenManager->GetTopScreen();
  Chapters->OnListItemClick(IndexEvent(3));
  EXPECT_EQ(Menu->mScreenManager->GetTopScreen(), Top) << "no such chapter";
  Chapters->OnListItemClick(IndexEvent(0));
  auto* Missions = Cast<UGloamUIChaptersScreen>(Menu->mScreenManager->GetTopScreen());
  ASSERT_TRUE(Missions);
  ASSERT_TRUE(Missions->mScreenData);
  // The new screen's data holds the chapter's missions and no chapters, and that makes it list
  // missions.
  EXPECT_EQ(Missions->mScreenData->mChapters.Num(), 0);
  ASSERT_EQ(Missions->mScreenData->mMissions.Num(), 2);
  // The opened screen did not come from MakeChapters, so it is given its list clip here before the
  // rebuild.
  Missions->mListClip = Menu->CreateMovieObject(TEXT("Object"));
  Missions->RebuildList();
  ASSERT_EQ(Length(Missions->mListClip), 2);
  for (INT Index = 0; Index < 2; ++Index) EXPECT_FALSE(Entry(Missions->mListClip, Index)->GetBool(TEXT("bToSub"))) << Index;

  // Two missions have the indices 0 and 1, so 2 is just past the end. The URL must still be empty
  // here, or the last check could pass without the second click.
  Missions->OnListItemClick(IndexEvent(2));
  EXPECT_TRUE(Component->mPendingURL.IsEmpty()) << "no such mission";
  Missions->OnListItemClick(IndexEvent(1));
  // Looks for the map's name anywhere in the URL and leaves the rest of the URL open.
  EXPECT_NE(Component->mPendingURL.InStr(TEXT("GloamAIMap")), INDEX_NONE) << *Component->mPendingURL;
}

TEST_F(ChaptersAndSideQuestScreensTest, DataOfNoChapterAndNoMissionShowsAnEmptyListAndClicksDoNothing) {
  UGloamUIChaptersScreen* Screen = MakeChapters(ConstructObject<UGloamUIChaptersScreenData>(Menu));
  Screen->RebuildList();
  EXPECT_EQ(Length(Screen->mListClip), 0);
  UGloamUIMenuScreen* Top = Menu->mScreenManager->GetTopScreen();
  // Even the lowest index is out of range when the list is empty.
  Screen->OnListItemClick(IndexEvent(0));
  EXPECT_EQ(Menu->mScreenManager->GetTopScreen(), Top);
  EXPECT_TRUE(Component->mPendingURL.IsEmpty());
  // Other screen data is no chapters data.
  UGloamUIChaptersScreen* Other = MakeChapters(nullptr);
  Other->SetScreenData(ConstructObject<UGloamUIMenuScreenData>(Menu));
  EXPECT_EQ(Other->mScreenData, nullptr);
}

TEST_F(ChaptersAndSideQuestScreensTest, AcceptingAnswersTheOfferWithItsFirstObjectiveAndAnEmptyOfferOnlyCloses) {
  auto* Offers = Cast<UGloamUIObjectiveMenuComponent>(Game->UIComponentManager->GetComponent(GLOAMUI_ObjectiveMenu));
  // Registered by hand only when the game has no such component yet, so one that exists is used as
  // it is.
  if (!Offers) Offers = Cast<UGloamUIObjectiveMenuComponent>(Game->UIComponentManager->RegisterComponent(UGloamUIObjectiveMenuComponent::StaticClass(), GLOAMUI_ObjectiveMenu));
  ASSERT_TRUE(Offers);
  FRecordingGiver Giver(ConstructObject<UGSOConfigDataObjectiveGiverBaseInstance>(Game));
  Offers->mGiver = &Giver;
  auto* First = ConstructObject<UGloamObjective>(Game);
  auto* Second = ConstructObject<UGloamObjective>(Game);

  // Objectives reach the screen only when DataClass is the list data; for other data they are left
  // out.
  struct FCase {
    const char* Name;
    UClass* DataClass;
    TArray<UGloamObjective*> Objectives;
    const TCHAR* Action;
    bool bAnswered;
  };
  TArray<UGloamObjective*> Both;
  Both.AddItem(First);
  Both.AddItem(Second);
  // The first case writes its action in lower case and still expects an answer, so actions are
  // matched whatever their letter case.
  const FCase Cases[] = {
      {"accept", UGloamUIObjectiveListData::StaticClass(), Both, TEXT("menu_accept"), true},
      {"refuse", UGloamUIObjectiveListData::StaticClass(), Both, TEXT("Menu_Refuse"), false},
      {"something else", UGloamUIObjectiveListData::StaticClass(), Both, TEXT("Menu_Back"), false},
      {"empty offer", UGloamUIObjectiveListData::StaticClass(), TArray<UGloamObjective*>(), TEXT("Menu_Accept"), false},
      {"other data", UGloamUIMenuScreenData::StaticClass(), Both, TEXT("Menu_Accept"), false},
  };
  for (const FCase& Case : Cases) {
    // Emptied for each case, so the size checked below is that case's own 0 or 1.
    Giver.Given.clear();
    auto* Closing = ConstructObject<UChaptersTestMenu>(Game);
    // The screen belongs to the counting menu, not to the main menu, so its request to close lands
    // in CloseRequests.
    auto* Screen = ConstructObject<UGloamUIAcceptSideQuestScreen>(Closing);
    Screen->Menu = Closing;
    UObject* Data = UObject::StaticConstructObject(Case.DataClass, Menu);
    // The cast gives null for the "other data" case, whose screen then has no objectives to answer
    // with.
    if (auto* List = Cast<UGloamUIObjectiveListData>(Data)) List->mObjectives = Case.Objectives;
    Screen->SetScreenData(Data);
    UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
    Event->SetString(TEXT("actionName"), Case.Action);
    Screen->OnButtonClick(Event);
    ASSERT_EQ(Giver.Given.size(), Case.bAnswered ? 1u : 0u) << Case.Name;
    if (Case.bAnswered) {
      // Two objectives are offered and only the first is given, with the select flag on.
      EXPECT_EQ(Giver.Given[0].first, First) << Case.Name;
      EXPECT_TRUE(Giver.Given[0].second) << Case.Name;
    }
    // Every action here but Menu_Back closes the menu, even when nothing was given: "empty offer"
    // expects 0 answers and 1 request, "something else" 0 and 0.
    const bool bCloses = FString(Case.Action) != TEXT("Menu_Back");
    EXPECT_EQ(Closing->CloseRequests, bCloses ? 1 : 0) << Case.Name;
  }
  // Giver is a local of this test and the component lives until the level goes, so the component
  // has to let go of it first.
  Offers->mGiver = nullptr;
}

}  // namespace ChaptersAndSideQuest
