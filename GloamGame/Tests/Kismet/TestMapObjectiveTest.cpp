// The built-in map's test mission in a plain run: the level script registers it as the level
// loads, starts its objective, which becomes the tracked one, and puts its location at
// ObjectivePOI, logging the objective's activation and its becoming current; the objective event
// also logs its completion. A checkpoint saved and loaded through the engine brings the
// objectives and the hero's item counts back as they were, in the game's own record.
#include "Broadcast/BroadcastChannelRegistry.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GameFlowTestSupport.h"
#include "GloamMissionData.h"
#include "GloamInventorySystem.h"
#include "GloamNames.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamSaveSlots.h"
#include "GloamSubscriberManager.h"
#include "SaveTestSupport.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The objective event's subscriber hears the channels the game's bus configuration gives it.
void SubscribeShippedObjectiveChannels(AGloamGameInfo* _Game) {
  const char* Root = std::getenv("GLOAM_SOURCE_DIR");
  ASSERT_TRUE(Root);
  std::ifstream File(std::string(Root) + "/GloamGame/Config/DefaultBroadcast.ini");
  std::stringstream Text;
  Text << File.rdbuf();
  const std::string Ini = Text.str();
  const size_t Section = Ini.find("[GloamSeqEvt_ObjectiveCompletedSubscriber BroadcastSubscriber]");
  ASSERT_NE(Section, std::string::npos);
  UBroadcastSubscriber* Subscriber =
      _Game->SubscriberManager->FindSubscriber(FName(NAME_GloamSeqEvt_ObjectiveCompletedSubscriber));
  ASSERT_TRUE(Subscriber) << "the level script's objective event joined it";
  std::istringstream Lines(Ini.substr(Section));
  std::string Line;
  std::getline(Lines, Line);
  INT Subscribed = 0;
  while (std::getline(Lines, Line) && !Line.empty() && Line[0] != '[') {
    if (Line.rfind("Channels=", 0) != 0) continue;
    INT Channel = 0;
    ASSERT_TRUE(UBroadcastChannelRegistry::ParseChannel(FString(Line.substr(9).c_str()), Channel)) << Line;
    Subscriber->Subscribe(Channel);
    ++Subscribed;
  }
  EXPECT_EQ(Subscribed, 6);
}

// The manager's listing, without its heading's blank line.
TArray<FString> ListObjectives(UGloamObjectiveManager* _Manager) {
  FOutputDeviceMemory Console;
  _Manager->mConsole = &Console;
  _Manager->ListToConsole(FString(), FString());
  _Manager->mConsole = nullptr;
  TArray<FString> Lines;
  for (const auto& Line : Console.GetLines()) {
    FString Text = Line.Text;
    if (!Text.TrimTrailing().IsEmpty()) Lines.AddItem(Line.Text);
  }
  return Lines;
}

UBOOL HasLine(const TArray<FString>& _Lines, const TCHAR* _Text) {
  for (const FString& Line : _Lines) {
    if (Line.InStr(_Text) != INDEX_NONE) return TRUE;
  }
  return FALSE;
}

class TestMapObjectiveTest : public FSaveTest {};

TEST_F(TestMapObjectiveTest, TheMissionIsRegisteredItsObjectiveTrackedAndACheckpointKeepsTheirStates) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FScopedGameLocalization Texts;
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  // The world's game, as a map's start makes it: a checkpoint load gives it the game's record.
  Map.Level.GetWorldInfo()->Game = Map.Game;
  FScopedLogCapture Log;
  Map.Level.BeginPlay();
  SubscribeShippedObjectiveChannels(Map.Game);
  Map.Level.Tick(1.f / 30.f, 3);
  EXPECT_TRUE(Log.Contains(TEXT("Objective activated")));
  EXPECT_TRUE(Log.Contains(TEXT("Objective current")));
  EXPECT_FALSE(Log.Contains(TEXT("Objective completed")));

  UGloamObjectiveManager* Manager = GetObjectiveManager();
  ASSERT_TRUE(Manager);
  auto* Mission = FindObject<UGloamMissionData>(nullptr, TEXT("GloamTestMap.TestMission"));
  ASSERT_TRUE(Mission && Mission->mGoals.Num() == 1);
  UGloamObjectiveGoal* Goal = Mission->mGoals(0);
  ASSERT_TRUE(Goal && Goal->mObjectives.Num() == 1);
  UGloamObjective* Objective = Goal->mObjectives(0);
  ASSERT_TRUE(Objective && Objective->mSteps.Num() == 2);
  EXPECT_EQ(Manager->mRecords.Num(), 9) << "the goal, its objective, the two steps and the goal's three optional objectives, "
                                           "and the side quest's goal and objective";
  auto* SideQuest = FindObject<UGloamSideContentData>(nullptr, TEXT("GloamTestMap.TestSideQuest"));
  ASSERT_TRUE(SideQuest && SideQuest->mGoals.Num() == 1 && SideQuest->mGoals(0)->mObjectives.Num() == 1);
  EXPECT_EQ(GetObjectiveState(SideQuest->mGoals(0)), GLOAMOBJ_Active);
  EXPECT_EQ(GetObjectiveState(SideQuest->mGoals(0)->mObjectives(0)), GLOAMOBJ_Active);
  EXPECT_EQ(GetObjectiveState(Goal), GLOAMOBJ_Active);
  EXPECT_EQ(GetObjectiveState(Objective), GLOAMOBJ_Active);
  EXPECT_EQ(GetObjectiveState(Objective->mSteps(0)), GLOAMOBJ_Inactive);
  EXPECT_EQ(Manager->mCurrentObjective, Objective);
  const FGloamObjectiveRecord* Record = Manager->GetObjectiveRecordOf(Objective);
  ASSERT_TRUE(Record && Record->mLocations.Num() == 1);
  AActor* Location = Map.Level.FindActor<AActor>(TEXT("ObjectivePOI"));
  ASSERT_TRUE(Location);
  EXPECT_EQ(Record->mLocations(0).mPathName, Location->GetPathName());

  const TArray<FString> Listed = ListObjectives(Manager);
  ASSERT_GT(Listed.Num(), 0);
  EXPECT_EQ(Listed(0), FString(TEXT("--- Objectives State ---")));
  EXPECT_TRUE(HasLine(Listed, TEXT("Active - GloamObjectiveGoal: Explore the test room")));
  EXPECT_TRUE(HasLine(Listed, TEXT("Active - GloamObjective: Look around the room -> 0: ")));
  EXPECT_TRUE(HasLine(Listed, TEXT("Added - GloamObjectiveStep: Find the ledge")));
  EXPECT_TRUE(HasLine(Listed, TEXT("Added - GloamObjectiveStep: Find the dark corner")));
  EXPECT_EQ(Listed(Listed.Num() - 1), FString(TEXT("Current - GloamObjective: Look around the room")));

  UGloamInventorySystem* Inventory = Map.Hero->mInventory;
  ASSERT_TRUE(Inventory);
  const FName Arrows(TEXT("Consumables_BroadHeadArrow"));
  ASSERT_EQ(Inventory->AddItemByName(Arrows, 2, FALSE), 2);

  Engine->SaveCheckpoint(Map.Hero->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint)->bPresent);

  // Completed after the save, and arrows spent: the event logs it, and the load takes both back.
  ASSERT_TRUE(Objective->SetState(GLOAMOBJ_Completed, TRUE));
  Inventory->RemoveItemByName(Arrows, 2, FALSE);
  Map.Level.Tick(1.f / 30.f, 2);
  EXPECT_TRUE(Log.Contains(TEXT("Objective completed")));
  ASSERT_EQ(Manager->mCurrentObjective, nullptr);

  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  Engine->ServiceCheckpointRequest();
  UGloamObjectiveManager* Loaded = GetObjectiveManager();
  ASSERT_TRUE(Loaded);
  EXPECT_EQ(GetObjectiveState(Objective), GLOAMOBJ_Active);
  EXPECT_EQ(GetObjectiveState(Objective->mSteps(1)), GLOAMOBJ_Inactive);
  EXPECT_EQ(Loaded->mCurrentObjective, Objective);
  EXPECT_EQ(ListObjectives(Loaded), Listed) << "the same states, locations and current mark";
  EXPECT_EQ(Map.Hero->mInventory->GetItemCount(Arrows), 2);
}

}  // namespace
