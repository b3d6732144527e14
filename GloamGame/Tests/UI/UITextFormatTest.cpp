#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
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
#include "UnStringConv.h"

#include "GloamObjectReference.h"
#include "GloamInventoryItemDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

UGFxMoviePlayer* StartedTextPlayer() {
  UGFxMoviePlayer* Player = ConstructObject<UGFxMoviePlayer>(UGFxMoviePlayer::StaticClass());
  Player->Start(TEXT("Test.Movie"));
  return Player;
}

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

TEST(UITextFormat, DurationsShowHoursOnlyWhenThereAreSomeOrWhenAsked) {
  struct Case {
    INT Seconds;
    UBOOL bForceHours;
    const char* Expected;
  } Cases[] = {{59, FALSE, "00:59"}, {3600, FALSE, "01:00:00"}, {59, TRUE, "00:00:59"}, {3725, FALSE, "01:02:05"}};
  for (const Case& C : Cases) EXPECT_EQ(FormatDuration(C.Seconds, C.bForceHours).GetStdString(), C.Expected) << C.Seconds;
  EXPECT_EQ(FormatTimeOfDay(Feb25(), TRUE).GetStdString(), "09:05:07");
}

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
  EXPECT_EQ(LocalizeGlobalUIText(TEXT("No_Such_Key"), TRUE).GetStdString(), "?No_Such_Key");
  EXPECT_TRUE(LocalizeGlobalUIText(TEXT("No_Such_Key"), FALSE).IsEmpty());
}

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
  Icon->mObject = Item;
  EXPECT_EQ(GetItemImagePath(Item), FString(TEXT("img://UI_Icons.Ring")));
  auto* Mesh = ConstructObject<UGloamStaticMeshReference>(Item);
  Mesh->mPackageName = TEXT("UI_Meshes");
  Mesh->mObjectName = TEXT("Ring");
  Item->mUIMeshReference = Mesh;
  EXPECT_TRUE(HasItemMesh(Item));
  EXPECT_EQ(GetItemMeshPath(Item), FString(TEXT("mesh://UI_Meshes.Ring")));
}

TEST(UITextFormat, RewardsStackGoldFirstThenOthersAndNoRewardHidesTheStacker) {
  UGFxMoviePlayer* Player = StartedTextPlayer();
  UGFxObject* Stacker = Player->CreateObject(TEXT("MovieClip"));
  auto* Gold = ConstructObject<UGloamInventoryItemSettings>(UGloamInventoryItemSettings::StaticClass(), nullptr, FName(TEXT("Core_Gold")));
  auto* Idol = ConstructObject<UGloamInventoryItemSettings>(UGloamInventoryItemSettings::StaticClass(), nullptr, FName(TEXT("Item_Idol")));
  TArray<FGloamCollectionReward> Rewards;
  Rewards.AddItem(FGloamCollectionReward{Gold, 250});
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

  UGFxObject* Empty = Player->CreateObject(TEXT("MovieClip"));
  FillRewardsStack(Empty, Player->CreateArray(), TArray<FGloamCollectionReward>(), TEXT("Journal"));
  EXPECT_FALSE(Empty->GetVisible());
}

TEST(UITextFormat, SaveSlotTextsFindTheMissionAndReadADamagedPlayTimeAsNone) {
  FGloamUIMissionLists Missions;
  Missions.Lists[UIMISSIONS_Story].AddItem(FGloamUIMission{TEXT("Prologue"), {TEXT("Map_Prologue")}});
  Missions.Lists[UIMISSIONS_Story].AddItem(FGloamUIMission{TEXT("Mission_Bank"), {TEXT(""), TEXT("Map_Bank")}});
  Missions.Lists[UIMISSIONS_SideQuest].AddItem(FGloamUIMission{TEXT("Sq_Docks"), {TEXT("Map_Docks")}});
  Missions.Lists[UIMISSIONS_SideQuest].AddItem(FGloamUIMission{TEXT("Lonely"), {TEXT("Map_Lonely")}});

  FString Name;
  INT Index = 0;
  EXPECT_TRUE(FindMissionOfMap(TEXT("map_bank"), Missions.Lists[0], Name, Index));
  EXPECT_EQ(Name.GetStdString(), "Mission_Bank");
  EXPECT_EQ(Index, 1);
  EXPECT_FALSE(FindMissionOfMap(TEXT(""), Missions.Lists[0], Name, Index));
  EXPECT_EQ(Index, -1);

  FGloamUISaveSlotRecord Slot;
  Slot.State = 2;
  Slot.LocationName = TEXT("Map_Docks");
  FString Title, Subtitle;
  INT Kind = 0;
  ClassifySaveLocation(Slot, Missions, Title, Subtitle, Kind);
  EXPECT_EQ(Kind, UIMISSIONS_SideQuest);
  EXPECT_EQ(Subtitle.GetStdString(), "?Sq_SideQuestMenuTitle");
  Slot.LocationName = TEXT("Map_Lonely");
  ClassifySaveLocation(Slot, Missions, Title, Subtitle, Kind);
  EXPECT_TRUE(Subtitle.IsEmpty()) << "a name without an underscore has no side-quest title";
  Slot.LocationName = TEXT("Map_Nowhere");
  ClassifySaveLocation(Slot, Missions, Title, Subtitle, Kind);
  EXPECT_EQ(Kind, UIMISSIONS_Unofficial);

  // The texts the slot's formats come from.
  const std::filesystem::path Root = std::filesystem::temp_directory_path() / "gloam_uitext_slots";
  std::filesystem::create_directories(Root / "INT");
  {
    std::ofstream File(Root / "INT" / "Tst_Global_UI.INT");
    File << "[595af49f-71d0-4af8-882d-61c5270c995b_txt]\nGlobal_PlayedTime=PLAYED %s\nGlobal_LastSave=SAVED %s %s\n";
  }
  const TArray<FString> SavedPaths = appGetLocalizationPaths();
  appSetLocalizationPaths(TArray<FString>{FString(Root.generic_string().c_str())});
  appResetLocalizationCache();
  Slot.Year = 2014;
  Slot.Month = 2;
  Slot.Day = 25;
  Slot.Hour = 9;
  EXPECT_EQ(BuildSaveSlotTexts(Slot, Missions).LastSave.GetStdString(), "SAVED " + FormatDate(Feb25()).GetStdString() + " 09:00:00");
  Slot.State = 1;
  EXPECT_TRUE(BuildSaveSlotTexts(Slot, Missions).PlayTime.IsEmpty()) << "no usable save";
  Slot.State = 2;
  for (FLOAT Damaged : {-30.f, std::numeric_limits<FLOAT>::quiet_NaN()}) {
    Slot.PlayTime = Damaged;
    EXPECT_NE(BuildSaveSlotTexts(Slot, Missions).PlayTime.InStr(TEXT("00:00:00")), INDEX_NONE);
  }
  Slot.PlayTime = 3725.f;
  EXPECT_EQ(BuildSaveSlotTexts(Slot, Missions).PlayTime.GetStdString(), "PLAYED 01:02:05");
  appSetLocalizationPaths(SavedPaths);
  appResetLocalizationCache();
  std::filesystem::remove_all(Root);
}

TEST(UITextFormat, PlayStylePanelFillsThreeWedgesAndStyleFourChangesNothing) {
  UGFxMoviePlayer* Player = StartedTextPlayer();
  UGFxObject* Panel = Player->CreateObject(TEXT("MovieClip"));
  Panel->CreateEmptyMovieClip(TEXT("playStylePieChart_mc"));
  Panel->CreateEmptyMovieClip(TEXT("playStyleIcon_mc"));
  const FLOAT Shares[3] = {50.f, 30.f, 20.f};
  FillPlayStylePanel(Panel, 4, Shares, Player);
  EXPECT_EQ(Panel->GetObject(TEXT("playStylePieChart_mc"))->GetObject(TEXT("data")), nullptr);

  FillPlayStylePanel(Panel, 3, Shares, Player);
  EXPECT_EQ(Panel->GetObject(TEXT("playStyleIcon_mc"))->GetCurrentLabel().GetStdString(), "Hybrid");
  UGFxObject* Data = Panel->GetObject(TEXT("playStylePieChart_mc"))->GetObject(TEXT("data"));
  ASSERT_NE(Data, nullptr);
  UGFxObject* Wedges = Data->GetObject(TEXT("wedges"));
  ASSERT_NE(Wedges, nullptr);
  ASSERT_EQ(Wedges->GetElementCount(), 3);
  for (INT Index = 0; Index < 3; ++Index) {
    UGFxObject* Wedge = Wedges->GetElement(Index).o;
    ASSERT_NE(Wedge, nullptr);
    EXPECT_EQ(Wedge->GetFloat(TEXT("id")), (FLOAT)Index);
    EXPECT_EQ(Wedge->GetFloat(TEXT("percent")), Shares[Index]);
  }
  EXPECT_EQ(Wedges->GetElement(0).o->GetString(TEXT("legend")).GetStdString(), "?Global_Playstyle_ClassicGloam");
}

TEST(UIHyperlinks, IdsCountUpForTheManagersLifetime) {
  auto* Links = ConstructObject<UGloamUIHyperlinkManager>(UGloamUIHyperlinkManager::StaticClass());
  auto Ids = [Links] {
    std::vector<INT> Out;
    for (const FHyperlink& Link : Links->Hyperlinks) Out.push_back(Link.Id);
    return Out;
  };
  for (INT Count = 0; Count < 3; ++Count) Links->AddHyperlink(FName(TEXT("JournalMenu_OpenOnly")), Links);
  EXPECT_TRUE(Links->RemoveHyperlink(2));
  EXPECT_FALSE(Links->RemoveHyperlink(2));
  EXPECT_EQ(Links->AddHyperlink(FName(TEXT("JournalMenu_OpenOnly")), Links), 4);
  EXPECT_EQ(Ids(), (std::vector<INT>{1, 3, 4}));
  EXPECT_EQ(Links->Hyperlinks(0).FunctionName, FName(TEXT("OnHyperlinkActivated")));

  Links->ClearHyperlinks();
  EXPECT_EQ(Links->Hyperlinks.Num(), 0);
  EXPECT_EQ(Links->AddHyperlink(FName(TEXT("JournalMenu_OpenOnly")), Links), 5);
  Links->AddHyperlink(FName(TEXT("JournalMenu_OpenOnly")), Links);
  Links->AddHyperlink(FName(TEXT("JournalMenu_OpenOnly")), Links);
  Links->RemoveHyperlink(5);
  EXPECT_EQ(Ids(), (std::vector<INT>{7, 6})) << "the last record takes the removed one's place";
}

TEST(UIMenuDescriptors, FindTransitionIgnoresTheNumberAndTheEditorRebuildKeepsEditedValues) {
  auto* Settings = ConstructObject<UGloamUIMenuTransitionSettings>(UGloamUIMenuTransitionSettings::StaticClass());
  FMenuTransition Out;
  EXPECT_FALSE(Settings->FindTransition(FName(TEXT("Options")), Out));
  FMenuTransition Options;
  Options.ScreenName = FName(TEXT("Options"), 3);
  Options.Values[0] = 7;
  Settings->Transitions.AddItem(Options);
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
  B.Values[0] = 20;
  Settings->Transitions = {B, C};
  Settings->MenuName = FName(TEXT("GameMenu"));
  Settings->RebuildTransitions();
  ASSERT_EQ(Settings->Transitions.Num(), 2);
  EXPECT_EQ(Settings->Transitions(0).ScreenName, FName(TEXT("A")));
  EXPECT_EQ(Settings->Transitions(0).Values[0], 1);
  EXPECT_EQ(Settings->Transitions(1).Values[0], 20);
}

// The game info's quest list gives the menus a goal's mission texts and the first story map.
TEST(UITextFormat, MissionTextsComeFromTheRecordThatRefersToTheGoal) {
  AGloamGameInfo* Defaults = AGloamGameInfo::StaticClass()->GetDefaultObject<AGloamGameInfo>();
  UGloamQuestList* const Saved = Defaults->mQuestList;
  auto* Quests = ConstructObject<UGloamQuestList>();
  auto* Side = ConstructObject<UGloamSideContentData>(Quests);
  auto* Lonely = ConstructObject<UGloamObjectiveGoal>(Side);
  auto* Docks = ConstructObject<UGloamObjectiveGoal>(Side);
  Side->mGoals = {Lonely, Docks};
  FGloamQuestLevelRecord Level;
  Level.mLevelName = FName(TEXT("Map_Prologue"));
  Quests->mMissions = {FGloamQuestRecord{FName(TEXT("Prologue")), {Level}}};
  Quests->mSideQuests = {FGloamQuestRecord{FName(TEXT("Sq_Lonely")), {}, Side, 0},
                         FGloamQuestRecord{FName(TEXT("Sq_Docks")), {}, Side, 1},
                         FGloamQuestRecord{FName(TEXT("Sq_Broken")), {}, Side, 7}};
  Defaults->mQuestList = Quests;

  FString Title = TEXT("kept"), Subtitle = TEXT("kept");
  BuildMissionLocationTexts(UIMISSIONS_SideQuest, Docks, Title, Subtitle);
  EXPECT_EQ(Title.GetStdString(), "?Sq_Docks");
  EXPECT_EQ(Subtitle.GetStdString(), "?Sq_SideQuestMenuTitle");
  Title = Subtitle = TEXT("kept");
  BuildMissionLocationTexts(UIMISSIONS_Story, Docks, Title, Subtitle);
  EXPECT_EQ(Title.GetStdString(), "kept") << "no story record refers to the goal";
  EXPECT_EQ(Subtitle.GetStdString(), "kept");
  BuildMissionLocationTexts(UIMISSIONS_NumLists, Docks, Title, Subtitle);
  EXPECT_TRUE(Title.IsEmpty() && Subtitle.IsEmpty());
  Title = Subtitle = TEXT("kept");
  BuildMissionLocationTexts(UIMISSIONS_SideQuest, nullptr, Title, Subtitle);
  EXPECT_TRUE(Title.IsEmpty() && Subtitle.IsEmpty());

  FString Map, MapTitle;
  GetFirstMissionTexts(Map, MapTitle);
  EXPECT_EQ(Map.GetStdString(), "Map_Prologue");
  EXPECT_EQ(MapTitle.GetStdString(), "?Map_Prologue");
  Quests->mMissions(0).mLevels.Empty();
  GetFirstMissionTexts(Map, MapTitle);
  EXPECT_TRUE(Map.IsEmpty() && MapTitle.IsEmpty()) << "a first mission without maps";
  Defaults->mQuestList = Saved;
}
