/*
 * Checks the helpers that turn game data into menu texts, image and mesh paths and filled movie
 * clips, along with the menus' hyperlink records and transition settings. The tests build their
 * data in memory, call one helper at a time and compare the returned strings or the children the
 * helper left on a clip. A text key without a translation comes back as "?" plus the key, so most
 * expectations need no language file. Some tests replace state that outlives them: the
 * localization paths, the quest list on the default game info and the current game info. They put
 * it back at their end, the fixture in TearDown, so that later tests are not affected.
 */
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamGloamingObjectives.h"
#include "GloamQuestList.h"
#include "GloamSaveSlots.h"
#include "GloamUIHelpers.h"
#include "GloamUIHyperlinkManager.h"
#include "GloamUIText.h"
#include "GFxMovie.h"
#include "Menus/GloamUIMenuInfo.h"
#include "UnGFxObjects.h"
#include "UnLocalize.h"
#include "UnObjPackage.h"
#include "TestLevelBuilder.h"
#include "UnStringConv.h"

#include "GloamObjectReference.h"
#include "GloamInventoryItemDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// The movie has to be started before the tests create clips and arrays, since they call
// CreateObject and CreateArray on the returned player straight away.
UGFxMoviePlayer* StartedTextPlayer() {
  UGFxMoviePlayer* Player = ConstructObject<UGFxMoviePlayer>(UGFxMoviePlayer::StaticClass());
  Player->Start(TEXT("Test.Movie"));
  return Player;
}

// Month, hour, minute and second are single digits, so a formatter that drops the leading zero
// shows up at once: 9, 5, 7 must become 09:05:07.
FSaveTime Feb25() {
  FSaveTime Time;
  Time.Year = 2014;
  Time.Month = 2;
  Time.Day = 25;
  Time.Hour = 9;
  Time.Minute = 5;
  Time.Second = 7;
  return Time;
}

}  // namespace

// An hour part appears from 3600 seconds on, or earlier when forced. For example 3725 = 1 * 3600 +
// 2 * 60 + 5 gives 01:02:05, while 59 gives 00:59 unforced and 00:00:59 forced.
TEST(UITextFormat, DurationsShowHoursOnlyWhenThereAreSomeOrWhenAsked) {
  struct Case {
    INT Seconds;
    UBOOL bForceHours;
    const char* Expected;
  } Cases[] = {{59, FALSE, "00:59"}, {3600, FALSE, "01:00:00"}, {59, TRUE, "00:00:59"}, {3725, FALSE, "01:02:05"}};
  for (const Case& C : Cases) EXPECT_EQ(FormatDuration(C.Seconds, C.bForceHours).GetStdString(), C.Expected) << C.Seconds;
  EXPECT_EQ(FormatTimeOfDay(Feb25(), TRUE).GetStdString(), "09:05:07");
}

// The language decides both the order and the separator: month first for INT, day first with
// slashes or dots for others, year first for POL. The lower-case "fra" row is the one that covers
// case.
TEST(UITextFormat, DatesFollowTheLanguageCodeInAnyCase) {
  struct Case {
    const TCHAR* Language;
    const char* Expected;
  } Cases[] = {{TEXT("INT"), "02/25/2014"}, {TEXT("fra"), "25/02/2014"}, {TEXT("ESM"), "25/02/2014"},
               {TEXT("DEU"), "25.02.2014"}, {TEXT("RUS"), "25.02.2014"}, {TEXT("POL"), "2014-02-25"}};
  for (const Case& C : Cases) EXPECT_EQ(FormatDate(Feb25(), C.Language).GetStdString(), C.Expected) << C.Expected;
}

TEST(UITextFormat, PathsAndMissingTextsAreMarked) {
  EXPECT_EQ(MakeImagePath(TEXT("UI_Icons"), TEXT("Arrow")).GetStdString(), "img://UI_Icons.Arrow");
  EXPECT_EQ(MakeMeshPath(TEXT("UI_Meshes"), TEXT("Idol")).GetStdString(), "mesh://UI_Meshes.Idol");
  EXPECT_TRUE(GetObjectReferenceImagePath(nullptr).IsEmpty());
  // The second argument chooses what a missing key gives: the key marked with "?" when TRUE, an
  // empty string when FALSE. Callers that test for IsEmpty need the FALSE form.
  EXPECT_EQ(LocalizeGlobalUIText(TEXT("No_Such_Key"), TRUE).GetStdString(), "?No_Such_Key");
  EXPECT_TRUE(LocalizeGlobalUIText(TEXT("No_Such_Key"), FALSE).IsEmpty());
}

// The item is completed step by step: no references, an icon reference without its object, the
// object set, then a mesh reference. Each step changes one condition, so a failure points to the
// condition that broke.
TEST(UITextFormat, AnItemsImagePathWaitsForItsIconAndItsMeshPathNeedsOnlyTheReference) {
  auto* Item = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage());
  EXPECT_TRUE(GetItemImagePath(Item).IsEmpty());
  EXPECT_TRUE(GetItemMeshPath(Item).IsEmpty());
  EXPECT_FALSE(HasItemMesh(Item));
  EXPECT_FALSE(HasItemMesh(nullptr));
  auto* Icon = ConstructObject<UGloamTextureReference>(Item);
  Icon->mPackageName = TEXT("UI_Icons");
  Icon->mObjectName = TEXT("Ring");
  Item->mIconReference = Icon;
  EXPECT_TRUE(GetItemImagePath(Item).IsEmpty()) << "not loaded yet";
  // Any non-null object counts as loaded here, so the item itself serves. The path text still
  // comes from the reference's package and object names, not from this object.
  Icon->mObject = Item;
  EXPECT_EQ(GetItemImagePath(Item), FString(TEXT("img://UI_Icons.Ring")));
  auto* Mesh = ConstructObject<UGloamStaticMeshReference>(Item);
  Mesh->mPackageName = TEXT("UI_Meshes");
  Mesh->mObjectName = TEXT("Ring");
  // The mesh reference gets no mObject, yet the mesh path is complete. Unlike the icon path, it
  // must not wait for loading.
  Item->mUIMeshReference = Mesh;
  EXPECT_TRUE(HasItemMesh(Item));
  EXPECT_EQ(GetItemMeshPath(Item), FString(TEXT("mesh://UI_Meshes.Ring")));
}

TEST(UITextFormat, RewardsStackGoldFirstThenOthersAndNoRewardHidesTheStacker) {
  UGFxMoviePlayer* Player = StartedTextPlayer();
  UGFxObject* Stacker = Player->CreateObject(TEXT("MovieClip"));
  // The two items are set up alike except for their object names, and the gold one has to get the
  // clip class with the Gold suffix.
  auto* Gold = ConstructObject<UGloamInventoryItemSettings>(UGloamInventoryItemSettings::StaticClass(), nullptr, FName(TEXT("Core_Gold")));
  auto* Idol = ConstructObject<UGloamInventoryItemSettings>(UGloamInventoryItemSettings::StaticClass(), nullptr, FName(TEXT("Item_Idol")));
  TArray<FGloamCollectionReward> Rewards;
  Rewards.AddItem(FGloamCollectionReward{Gold, 250});
  // The entry without an item uses up no clip number: of the three rewards, gold becomes reward_0
  // and the idol reward_1, and the item array holds two elements.
  Rewards.AddItem(FGloamCollectionReward{nullptr, 1});
  Rewards.AddItem(FGloamCollectionReward{Idol, 2});
  UGFxObject* Items = Player->CreateArray();
  FillRewardsStack(Stacker, Items, Rewards, TEXT("Journal"));

  const FGFxDisplayObject* First = Stacker->GetValue()->GetChild(L"reward_0");
  const FGFxDisplayObject* Second = Stacker->GetValue()->GetChild(L"reward_1");
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(First->GetClassName(), L"JournalRewardGold");
  EXPECT_EQ(Second->GetClassName(), L"JournalReward");
  EXPECT_EQ(Stacker->GetValue()->GetChild(L"reward_2"), nullptr) << "a reward without an item makes no clip";
  EXPECT_EQ(Items->GetElementCount(), 2);
  EXPECT_TRUE(Stacker->GetVisible());

  // A fresh clip is used, as the first stacker already holds reward clips. With no rewards the
  // stacker itself is hidden, so no empty frame stays on screen.
  UGFxObject* Empty = Player->CreateObject(TEXT("MovieClip"));
  FillRewardsStack(Empty, Player->CreateArray(), TArray<FGloamCollectionReward>(), TEXT("Journal"));
  EXPECT_FALSE(Empty->GetVisible());
}

TEST(UITextFormat, SaveSlotTextsFindTheMissionAndReadADamagedPlayTimeAsNone) {
  FGloamUIMissionLists Missions;
  Missions.Lists[UIMISSIONS_Story].AddItem(FGloamUIMission{TEXT("Prologue"), {TEXT("Map_Prologue")}});
  // The empty map name would equal an empty search text in a plain comparison. The lookup of an
  // empty map below must still fail and set the index to -1.
  Missions.Lists[UIMISSIONS_Story].AddItem(FGloamUIMission{TEXT("Mission_Bank"), {TEXT(""), TEXT("Map_Bank")}});
  Missions.Lists[UIMISSIONS_SideQuest].AddItem(FGloamUIMission{TEXT("Sq_Docks"), {TEXT("Map_Docks")}});
  Missions.Lists[UIMISSIONS_SideQuest].AddItem(FGloamUIMission{TEXT("Lonely"), {TEXT("Map_Lonely")}});

  FString Name;
  INT Index = 0;
  // The map name is matched without regard to case. Both outputs matter: the mission's name and
  // its index.
  EXPECT_TRUE(FindMissionOfMap(TEXT("map_bank"), Missions.Lists[0], Name, Index));
  EXPECT_EQ(Name.GetStdString(), "Mission_Bank");
  EXPECT_EQ(Index, 1);
  EXPECT_FALSE(FindMissionOfMap(TEXT(""), Missions.Lists[0], Name, Index));
  EXPECT_EQ(Index, -1);

  FGloamUISaveSlotRecord Slot;
  Slot.State = 2;
  // The map is searched for in the mission lists, and the list that holds it gives the kind. The
  // subtitle key begins with the same "Sq_" as the mission's name, Sq_Docks.
  Slot.LocationName = TEXT("Map_Docks");
  FString Title, Subtitle;
  INT Kind = 0;
  ClassifySaveLocation(Slot, Missions, Title, Subtitle, Kind);
  EXPECT_EQ(Kind, UIMISSIONS_SideQuest);
  EXPECT_EQ(Subtitle.GetStdString(), "?Sq_SideQuestMenuTitle");
  Slot.LocationName = TEXT("Map_Lonely");
  ClassifySaveLocation(Slot, Missions, Title, Subtitle, Kind);
  EXPECT_TRUE(Subtitle.IsEmpty()) << "a name without an underscore has no side-quest title";
  // A map found in no list is not an error: the save is classed as unofficial.
  Slot.LocationName = TEXT("Map_Nowhere");
  ClassifySaveLocation(Slot, Missions, Title, Subtitle, Kind);
  EXPECT_EQ(Kind, UIMISSIONS_Unofficial);

  // The texts the slot's formats come from.
  const std::filesystem::path Root = std::filesystem::temp_directory_path() / "gloam_uitext_slots";
  std::filesystem::create_directories(Root / "INT");
  {
    // The stream lives in its own block, so the file is flushed and closed before the localization
    // code is pointed at the folder and reads it.
    std::ofstream File(Root / "INT" / "Tst_Global_UI.INT");
    File << "[595af49f-71d0-4af8-882d-61c5270c995b_txt]\nGlobal_PlayedTime=PLAYED %s\nGlobal_LastSave=SAVED %s %s\n";
  }
  // Paths and cache are shared by the whole process. The old paths are kept for the end of the
  // test, and the cache is reset after the switch because texts looked up earlier would otherwise
  // hide the new file.
  const TArray<FString> SavedPaths = appGetLocalizationPaths();
  appSetLocalizationPaths(TArray<FString>{FString(Root.generic_string().c_str())});
  appResetLocalizationCache();
  Slot.Year = 2014;
  Slot.Month = 2;
  Slot.Day = 25;
  Slot.Hour = 9;
  // Only the date is taken from Feb25. The slot's minute and second were left unset, so the time
  // reads 09:00:00 and not 09:05:07. Calling FormatDate for the expected value keeps the check
  // independent of the current language.
  EXPECT_EQ(BuildSaveSlotTexts(Slot, Missions).LastSave.GetStdString(), "SAVED " + FormatDate(Feb25()).GetStdString() + " 09:00:00");
  Slot.State = 1;
  EXPECT_TRUE(BuildSaveSlotTexts(Slot, Missions).PlayTime.IsEmpty()) << "no usable save";
  Slot.State = 2;
  // A negative time and a NaN need separate coverage: every ordered comparison with NaN is false,
  // so a test for "below 0" alone lets it through. Both must read as zero.
  for (FLOAT Damaged : {-30.f, std::numeric_limits<FLOAT>::quiet_NaN()}) {
    Slot.PlayTime = Damaged;
    EXPECT_NE(BuildSaveSlotTexts(Slot, Missions).PlayTime.InStr(TEXT("00:00:00")), INDEX_NONE);
  }
  Slot.PlayTime = 3725.f;
  EXPECT_EQ(BuildSaveSlotTexts(Slot, Missions).PlayTime.GetStdString(), "PLAYED 01:02:05");
  // The paths go back first and the cache is reset after them. In the other order a lookup in
  // between could cache the temporary texts again. The folder is removed once nothing points to
  // it.
  appSetLocalizationPaths(SavedPaths);
  appResetLocalizationCache();
  std::filesystem::remove_all(Root);
}

TEST(UITextFormat, PlayStylePanelFillsThreeWedgesAndStyleFourChangesNothing) {
  UGFxMoviePlayer* Player = StartedTextPlayer();
  UGFxObject* Panel = Player->CreateObject(TEXT("MovieClip"));
  // The helper fills these two children by name: the pie chart receives a data object and the icon
  // moves to a labelled frame.
  Panel->CreateEmptyMovieClip(TEXT("playStylePieChart_mc"));
  Panel->CreateEmptyMovieClip(TEXT("playStyleIcon_mc"));
  const FLOAT Shares[3] = {50.f, 30.f, 20.f};
  // With style 4 the chart's data stays unset. This call comes first because data left by a valid
  // style would make the check meaningless.
  FillPlayStylePanel(Panel, 4, Shares, Player);
  EXPECT_EQ(Panel->GetObject(TEXT("playStylePieChart_mc"))->GetObject(TEXT("data")), nullptr);

  FillPlayStylePanel(Panel, 3, Shares, Player);
  EXPECT_EQ(Panel->GetObject(TEXT("playStyleIcon_mc"))->GetCurrentLabel().GetStdString(), "Hybrid");
  UGFxObject* Data = Panel->GetObject(TEXT("playStylePieChart_mc"))->GetObject(TEXT("data"));
  ASSERT_NE(Data, nullptr);
  UGFxObject* Wedges = Data->GetObject(TEXT("wedges"));
  ASSERT_NE(Wedges, nullptr);
  ASSERT_EQ(Wedges->GetElementCount(), 3);
  // Wedges keep the order of the shares: wedge 1 has id 1 and 30 percent. The id is compared as a
  // float because it is read from the movie as a number.
  for (INT Index = 0; Index < 3; ++Index) {
    UGFxObject* Wedge = Wedges->GetElement(Index).o;
    ASSERT_NE(Wedge, nullptr);
    EXPECT_EQ(Wedge->GetFloat(TEXT("id")), (FLOAT)Index);
    EXPECT_EQ(Wedge->GetFloat(TEXT("percent")), Shares[Index]);
  }
  EXPECT_EQ(Wedges->GetElement(0).o->GetString(TEXT("legend")).GetStdString(), "?Global_Playstyle_ClassicGloam");
}

// Ids start at 1 and are not given out twice by one manager, neither after a removal nor after a
// clear. A text that still carries an old id therefore cannot activate a newer link.
TEST(UIHyperlinks, IdsCountUpForTheManagersLifetime) {
  auto* Links = ConstructObject<UGloamUIHyperlinkManager>(UGloamUIHyperlinkManager::StaticClass());
  // Reads the ids in storage order each time it is called, so the expectations below check the
  // order as well as the contents.
  auto Ids = [Links] {
    std::vector<INT> Out;
    for (const FHyperlink& Link : Links->Hyperlinks) Out.push_back(Link.Id);
    return Out;
  };
  for (INT Count = 0; Count < 3; ++Count) Links->AddHyperlink(FName(TEXT("JournalMenu_OpenOnly")), Links);
  // Removing 2 from 1, 2, 3 leaves 1, 3, and the next link gets 4, not the freed 2. A second
  // removal of the same id reports FALSE.
  EXPECT_TRUE(Links->RemoveHyperlink(2));
  EXPECT_FALSE(Links->RemoveHyperlink(2));
  EXPECT_EQ(Links->AddHyperlink(FName(TEXT("JournalMenu_OpenOnly")), Links), 4);
  EXPECT_EQ(Ids(), (std::vector<INT>{1, 3, 4}));
  EXPECT_EQ(Links->Hyperlinks(0).FunctionName, FName(TEXT("OnHyperlinkActivated")));

  // Clearing drops the records but not the counter, so the next id is 5.
  Links->ClearHyperlinks();
  EXPECT_EQ(Links->Hyperlinks.Num(), 0);
  EXPECT_EQ(Links->AddHyperlink(FName(TEXT("JournalMenu_OpenOnly")), Links), 5);
  Links->AddHyperlink(FName(TEXT("JournalMenu_OpenOnly")), Links);
  Links->AddHyperlink(FName(TEXT("JournalMenu_OpenOnly")), Links);
  // The records are 5, 6, 7 at this point. Removing the first moves 7 into its slot, giving 7, 6,
  // so a record's index is not stable across removals and links have to be found by id.
  Links->RemoveHyperlink(5);
  EXPECT_EQ(Ids(), (std::vector<INT>{7, 6})) << "the last record takes the removed one's place";
}

TEST(UIMenuDescriptors, FindTransitionIgnoresTheNumberAndTheEditorRebuildKeepsEditedValues) {
  auto* Settings = ConstructObject<UGloamUIMenuTransitionSettings>(UGloamUIMenuTransitionSettings::StaticClass());
  FMenuTransition Out;
  EXPECT_FALSE(Settings->FindTransition(FName(TEXT("Options")), Out));
  FMenuTransition Options;
  // The stored name has the number 3, while the lookup uses the plain name. They are unequal as
  // full FNames, so the match must rest on the text part alone.
  Options.ScreenName = FName(TEXT("Options"), 3);
  Options.Values[0] = 7;
  Settings->ScreenOffsets.AddItem(Options);
  ASSERT_TRUE(Settings->FindTransition(FName(TEXT("Options")), Out));
  EXPECT_EQ(Out.Values[0], 7);

  FMenuTransition A, B, C;
  A.ScreenName = FName(TEXT("A"));
  A.Values[0] = 1;
  B.ScreenName = FName(TEXT("B"));
  B.Values[0] = 2;
  C.ScreenName = FName(TEXT("C"));
  FMenuTransitionsEntry Entry;
  Entry.MenuName = FName(TEXT("GameMenu"));
  Entry.Transitions = {A, B};
  Settings->MenuTransitions.AddItem(Entry);
  // The saved entry keeps B with 2, as it was copied before this line, while the edited list below
  // gets B with 20.
  B.Values[0] = 20;
  Settings->ScreenOffsets = {B, C};
  Settings->MenuName = FName(TEXT("GameMenu"));
  // The rebuild takes its screens from the entry named by MenuName and its values from the edited
  // list where a screen is in both. From saved A=1, B=2 and edited B=20, C it makes A=1, B=20; C
  // is dropped because the menu's entry lacks it.
  Settings->RebuildTransitions();
  ASSERT_EQ(Settings->ScreenOffsets.Num(), 2);
  EXPECT_EQ(Settings->ScreenOffsets(0).ScreenName, FName(TEXT("A")));
  EXPECT_EQ(Settings->ScreenOffsets(0).Values[0], 1);
  EXPECT_EQ(Settings->ScreenOffsets(1).Values[0], 20);
}

// The game info's quest list gives the menus a goal's mission texts and the first story map.
TEST(UITextFormat, MissionTextsComeFromTheRecordThatRefersToTheGoal) {
  AGloamGameInfo* Defaults = AGloamGameInfo::StaticClass()->GetDefaultObject<AGloamGameInfo>();
  // The class default object is shared, so the quest list set on it below would be visible to
  // every later test unless this pointer is put back.
  UGloamQuestList* const Saved = Defaults->mQuestList;
  auto* Quests = ConstructObject<UGloamQuestList>();
  auto* Side = ConstructObject<UGloamSideContentData>(Quests);
  auto* Lonely = ConstructObject<UGloamObjectiveGoal>(Side);
  auto* Docks = ConstructObject<UGloamObjectiveGoal>(Side);
  // Side-quest records name a goal by this container and an index: 0 is Lonely, 1 is Docks.
  // Sq_Broken's index 7 lies past the two goals and must not be taken for a goal.
  Side->mGoals = {Lonely, Docks};
  FGloamQuestLevelRecord Level;
  Level.mLevelName = FName(TEXT("Map_Prologue"));
  Quests->mMissions = {FGloamQuestRecord{FName(TEXT("Prologue")), {Level}}};
  Quests->mSideQuests = {FGloamQuestRecord{FName(TEXT("Sq_Lonely")), {}, Side, 0},
                         FGloamQuestRecord{FName(TEXT("Sq_Docks")), {}, Side, 1},
                         FGloamQuestRecord{FName(TEXT("Sq_Broken")), {}, Side, 7}};
  Defaults->mQuestList = Quests;

  // The preset "kept" tells two outcomes apart that would look the same with empty strings: texts
  // left alone and texts cleared.
  FString Title = TEXT("kept"), Subtitle = TEXT("kept");
  BuildMissionLocationTexts(UIMISSIONS_SideQuest, Docks, Title, Subtitle);
  EXPECT_EQ(Title.GetStdString(), "?Sq_Docks");
  EXPECT_EQ(Subtitle.GetStdString(), "?Sq_SideQuestMenuTitle");
  Title = Subtitle = TEXT("kept");
  BuildMissionLocationTexts(UIMISSIONS_Story, Docks, Title, Subtitle);
  EXPECT_EQ(Title.GetStdString(), "kept") << "no story record refers to the goal";
  EXPECT_EQ(Subtitle.GetStdString(), "kept");
  // A kind that is not one of the lists clears both texts, and so does a null goal below. A valid
  // list without a match leaves them as they were.
  BuildMissionLocationTexts(UIMISSIONS_NumLists, Docks, Title, Subtitle);
  EXPECT_TRUE(Title.IsEmpty() && Subtitle.IsEmpty());
  Title = Subtitle = TEXT("kept");
  BuildMissionLocationTexts(UIMISSIONS_SideQuest, nullptr, Title, Subtitle);
  EXPECT_TRUE(Title.IsEmpty() && Subtitle.IsEmpty());

  FString Map, MapTitle;
  GetFirstMissionTexts(Map, MapTitle);
  EXPECT_EQ(Map.GetStdString(), "Map_Prologue");
  EXPECT_EQ(MapTitle.GetStdString(), "?Map_Prologue");
  // Map and MapTitle still hold the prologue's texts from the call above, so the helper has to
  // clear them itself when the first mission has no levels.
  Quests->mMissions(0).mLevels.Empty();
  GetFirstMissionTexts(Map, MapTitle);
  EXPECT_TRUE(Map.IsEmpty() && MapTitle.IsEmpty()) << "a first mission without maps";
  Defaults->mQuestList = Saved;
}

// A pilfering objective's entry clip, on a movie whose entry symbol has the clips it binds, with the
// running game's objective manager keeping the counted objectives' progress.
class UIGloamingObjectiveEntryTest : public testing::Test {
protected:
  // The order matters: the game is made current before its managers are created and before the
  // objective manager is asked for, since GetObjectiveManager is given no game to look in.
  void SetUp() override {
    SavedGame = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    ASSERT_TRUE(GetObjectiveManager());
    auto* Definition = ConstructObject<UGFxMovieDefinition>(UObject::GetTransientPackage());
    FGFxSymbolDefinition Entry;
    Entry.Name = TEXT("JournalGloamingObj");
    // A dotted name is a clip inside the one before the dot, so each parent is listed ahead of its
    // child. An entry built from this symbol has just these clips; a helper that binds another one
    // needs it added here.
    for (const TCHAR* Clip : {TEXT("labelTxt_mc"), TEXT("labelTxt_mc.textField"), TEXT("icon_mc"), TEXT("icon_mc.playStyleBG_mc"),
                              TEXT("activeProgressBar_mc"), TEXT("cancelledTxt_mc"), TEXT("completedTxt_mc"),
                              TEXT("rewardsStacker_mc"), TEXT("failedTxt_mc"), TEXT("failProgressTxt_mc"),
                              TEXT("failProgressTxt_mc.textField")})
      Entry.Clips.AddItem(Clip);
    Definition->Symbols.AddItem(Entry);
    Player = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    // The definition must be assigned before Start, which here gets no movie path and so has to
    // find the movie through the player.
    Player->MovieInfo = Definition;
    ASSERT_TRUE(Player->Start(FALSE));
    List = Player->CreateObject(TEXT("MovieClip"));
    Stacker = Player->CreateObject(TEXT("MovieClip"));
  }
  // TearDown also runs when an ASSERT in SetUp fails, so the player may still be null. The
  // previous game info is restored in either case.
  void TearDown() override {
    if (Player) Player->Close();
    GCurrentGameInfo = SavedGame;
  }
  // A counted objective's progress as {count, total}, in percent when asked.
  template <class T> T* Objective(std::initializer_list<INT> _Progress = {}, UBOOL _bPercent = FALSE) {
    T* Result = ConstructObject<T>(Game);
    if (_Progress.size() == 2) {
      // The manager returns a reference to its own record, so writing the two numbers is all it
      // takes to set the progress. Without exactly two numbers no record is touched.
      FObjectiveProgress& Progress = GetObjectiveManager()->GetObjectiveProgress(Result);
      Progress.Count = *_Progress.begin();
      Progress.Total = *(_Progress.begin() + 1);
    }
    // The cast gives null for a plain objective, which has no percentage flag to set.
    if (auto* Counted = Cast<UGloamGloamingObjective_Quantitative>(Result)) Counted->bShowAsPercentage = _bPercent;
    return Result;
  }
  // The entry is always named entry_0, so a test that builds a second one under the same parent
  // removes the first beforehand. A negative offset puts the entry under Stacker instead of List.
  UGFxObject* Build(UGloamGloamingObjective* _Objective, BYTE _State, FLOAT _Offset = 0.f, UGFxObject* _Settings = nullptr,
                    UGFxObject* _Rewards = nullptr) {
    return AttachGloamingObjectiveClip(_Objective, FALSE, FALSE, List, TEXT("Journal"), TEXT("entry_0"), _Offset, Stacker, _Rewards,
                                       _Settings, _State);
  }
  // A missing entry, clip or field gives an empty string, so the comparison fails with a readable
  // message instead of a null access.
  static FString FieldText(UGFxObject* _Entry, const TCHAR* _Clip) {
    UGFxObject* Clip = _Entry ? _Entry->GetObject(_Clip) : nullptr;
    UGFxObject* Field = Clip ? Clip->GetObject(TEXT("textField")) : nullptr;
    return Field ? Field->GetText() : FString();
  }
  // A missing clip counts as hidden, so EXPECT_FALSE also holds when the clip does not exist. The
  // entry itself must not be null.
  static UBOOL Visible(UGFxObject* _Entry, const TCHAR* _Clip) {
    UGFxObject* Clip = _Entry->GetObject(_Clip);
    return Clip && Clip->GetVisible();
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGFxMoviePlayer* Player = nullptr;
  UGFxObject* List = nullptr;
  UGFxObject* Stacker = nullptr;
};

TEST_F(UIGloamingObjectiveEntryTest, AFailedCountedObjectiveShowsItsProgressInPercentOrAsACount) {
  struct FCase {
    std::initializer_list<INT> Progress;
    UBOOL bPercent;
    const char* Expected;
  };
  // 7 of 20 is 7 * 100 / 20 = 35 percent. The last row records no progress at all, and the entry
  // then shows 1/1.
  const FCase Cases[] = {{{7, 20}, TRUE, "35 %"}, {{7, 20}, FALSE, "7/20"}, {{}, FALSE, "1/1"}};
  for (const FCase& Case : Cases) {
    UGFxObject* Entry = Build(Objective<UGloamGloamingObjective_TurnOffLight>(Case.Progress, Case.bPercent), GLOAMOBJ_Failed);
    ASSERT_TRUE(Entry) << Case.Expected;
    EXPECT_EQ(FieldText(Entry, TEXT("failProgressTxt_mc")).GetStdString(), Case.Expected);
    EXPECT_TRUE(Visible(Entry, TEXT("failProgressTxt_mc")));
    EXPECT_FALSE(Visible(Entry, TEXT("failedTxt_mc")));
    List->RemoveChild(TEXT("entry_0"));
  }
  UGFxObject* Plain = Build(Objective<UGloamGloamingObjective>(), GLOAMOBJ_Failed);
  ASSERT_TRUE(Plain);
  EXPECT_TRUE(Visible(Plain, TEXT("failedTxt_mc"))) << "an objective without a count just failed";
  EXPECT_FALSE(Visible(Plain, TEXT("failProgressTxt_mc")));
}

TEST_F(UIGloamingObjectiveEntryTest, TheEntryLandsUnderTheListOrTheStackerAndAnUnknownStateMakesNone) {
  EXPECT_EQ(Build(Objective<UGloamGloamingObjective>(), GLOAMOBJ_Inactive), nullptr) << "an unregistered objective is in state 4";
  UGFxObject* Placed = Build(Objective<UGloamGloamingObjective>(), GLOAMOBJ_Canceled, 120.f);
  ASSERT_TRUE(Placed);
  EXPECT_EQ(List->GetObject(TEXT("entry_0")), Placed);
  EXPECT_EQ(Placed->GetDisplayY(), 120.f);
  EXPECT_TRUE(Visible(Placed, TEXT("cancelledTxt_mc")));
  EXPECT_FALSE(Visible(Placed, TEXT("completedTxt_mc")));
  // The same name does not clash with the placed entry, since this one has a different parent. Its
  // offset of -1 only selects the stacker and must not become its y position.
  UGFxObject* Stacked = Build(Objective<UGloamGloamingObjective>(), GLOAMOBJ_Canceled, -1.f);
  ASSERT_TRUE(Stacked);
  EXPECT_EQ(Stacker->GetObject(TEXT("entry_0")), Stacked);
  EXPECT_EQ(Stacked->GetDisplayY(), 0.f) << "the stacker places it";
}

TEST_F(UIGloamingObjectiveEntryTest, AnActiveCountedObjectiveSetsUpItsBarAndACompletedOneStacksItsRewards) {
  UGFxObject* Settings = Player->CreateObject(TEXT("Object"));
  // The count of -2 is raised to 0 for the bar's start value, while the total of 20 is used as its
  // maximum.
  UGFxObject* Active = Build(Objective<UGloamGloamingObjective_TurnOffLight>({-2, 20}), GLOAMOBJ_Active, 0.f, Settings);
  ASSERT_TRUE(Active);
  EXPECT_TRUE(Visible(Active, TEXT("activeProgressBar_mc")));
  EXPECT_EQ(Settings->GetFloat(TEXT("max")), 20.f);
  EXPECT_EQ(Settings->GetFloat(TEXT("startValue")), 0.f) << "a count not above 0 starts at 0";
  EXPECT_EQ(Active->GetObject(TEXT("activeProgressBar_mc"))->GetObject(TEXT("animSettings")), Settings);
  List->RemoveChild(TEXT("entry_0"));
  // The same settings object is passed again, so the hidden bar follows from the objective having
  // no count, not from missing settings.
  UGFxObject* Uncounted = Build(Objective<UGloamGloamingObjective>(), GLOAMOBJ_Active, 0.f, Settings);
  EXPECT_FALSE(Visible(Uncounted, TEXT("activeProgressBar_mc")));
  List->RemoveChild(TEXT("entry_0"));

  auto* Done = Objective<UGloamGloamingObjective>();
  auto* Gold = ConstructObject<UGloamInventoryItemSettings>(UGloamInventoryItemSettings::StaticClass(), nullptr, FName(TEXT("Core_Gold")));
  FGloamItemStack Reward;
  Reward.Item = Gold;
  Reward.Count = 30;
  Done->mRewards.AddItem(Reward);
  UGFxObject* Items = Player->CreateArray();
  UGFxObject* Completed = Build(Done, GLOAMOBJ_Completed, 0.f, nullptr, Items);
  ASSERT_TRUE(Completed);
  EXPECT_TRUE(Visible(Completed, TEXT("completedTxt_mc")));
  UGFxObject* Rewards = Completed->GetObject(TEXT("rewardsStacker_mc"));
  ASSERT_TRUE(Rewards && Rewards->GetVisible());
  ASSERT_NE(Rewards->GetValue()->GetChild(L"reward_0"), nullptr);
  // The clip class starts with GloamingObj here, not with the Journal passed to Build: rewards
  // inside an entry use their own prefix, with the same Gold suffix as in the journal's stack.
  EXPECT_EQ(Rewards->GetValue()->GetChild(L"reward_0")->GetClassName(), L"GloamingObjRewardGold");
}
