// The game-flow node on the test map's travel exit: the hero asks for "Travel", the node asks in
// the travel dialog and ends with the answer in "mChoiceIndex". Accepted with the save flag, it asks
// for a checkpoint and follows the save on the bus (the test plays the platform's and the engine's
// messages) under the platform's saving message.
#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "GSOBActionGameFlowPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GameFlowTestSupport.h"
#include "GloamEngine.h"
#include "GloamGameFlow.h"
#include "UnObjectReferencer.h"
#include "GloamGameInfo.h"
#include "ObjectiveTestSupport.h"
#include "GloamPawn_Hero.h"
#include "GloamPlatformManagerUI.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "DialogTestSupport.h"
#include "GloamUIDialogManager.h"
#include "LockPickTestSupport.h"
#include "PlatformManagerPC.h"
#include "PlatformSave.h"
#include "TestLevelBuilder.h"
#include "UnClock.h"
#include "UnCoreGlobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Runs the travel exit's behaviour tree on the loaded test map, tick by tick under a fake clock. A
// test starts the node with the hero's request, presses a button of the travel dialog, publishes
// the save messages itself and ticks on until the node's frame is gone. What the node did is read
// from its flow state, the engine's pending checkpoint request, the platform dialog on show and
// the exit's properties. The clock has to advance with every tick, because the saving message
// closes by time.
constexpr FLOAT FlowTick = 1.f / 30.f;

// The fixture below subscribes by hand, so a channel missing from the ini file would go unnoticed
// there. This test reads the file's text to cover that.
TEST(GameFlowSubscriberTest, TheBusConfigurationNamesTheSavesChannelsForTheNode) {
  const char* Root = std::getenv("GLOAM_SOURCE_DIR");
  ASSERT_TRUE(Root) << "GLOAM_SOURCE_DIR is not set";
  std::ifstream File(std::string(Root) + "/GloamGame/Config/DefaultBroadcast.ini");
  ASSERT_TRUE(File.good());
  std::stringstream Text;
  Text << File.rdbuf();
  const std::string Ini = Text.str();
  const size_t Section = Ini.find("[GSOBActionGameFlowPlayerNodeSubscriber BroadcastSubscriber]");
  ASSERT_NE(Section, std::string::npos);
  // The section ends before the next line that starts with a bracket. For the last section find
  // gives npos, and substr then cuts the oversized count at the end of the text.
  const std::string Body = Ini.substr(Section, Ini.find("\n[", Section + 1) - Section);
  EXPECT_NE(Body.find("Channels=BROADCAST_CHANNEL_ID(3,1,8)"), std::string::npos);
  EXPECT_NE(Body.find("Channels=BROADCAST_CHANNEL_ID(3,1,9)"), std::string::npos);
}

class GameFlowPlayerNodeTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Game = Map.Game;
    Hero = Map.Hero;
    // The test's engine and platform have to be in GEngine before play begins, so that BeginPlay
    // and the first tick already run with them.
    ASSERT_NO_FATAL_FAILURE(Flow.Start());
    Engine = Flow.Engine;
    Platform = Flow.Platform;
    UI = Flow.UI;
    Level->BeginPlay();
    Level->Tick(FlowTick);
    Exit = Level->FindActor<AGloamSmartObject>(TEXT("TestTravelExit"));
    ASSERT_TRUE(Exit && Exit->IsConstructionValid());
    Trees = Cast<UGSOLogicBTImplementor>(Exit->mSystemComponent->mLogicImplementor);
    ASSERT_TRUE(Trees);
    Config = Cast<UGSOConfigDataGameFlowInstance>(
        Exit->mSystemComponent->FindConfigData(UGSOConfigDataGameFlow::StaticClass(), FName(TEXT("TravelExit")), TRUE));
    ASSERT_TRUE(Config);
    EXPECT_EQ(Config->mQuestId, FName(TEXT("TestMapBeyond")));
    // Tests overwrite the flags on the exit's own configuration object, so the loaded value is
    // kept for TearDown.
    SavedFlags = Config->mGameFlowFlags;
    Dialogs = GetUIDialogManager();
    ASSERT_TRUE(Dialogs);
    Bus = ConstructObject<UBroadcastPublisher>(UObject::GetTransientPackage());
    Bus->SetChannel(BROADCAST_PlatformSave);
    // The node hears the bus through this subscriber, so it has to exist before a test publishes a
    // save message.
    ASSERT_NO_FATAL_FAILURE(MakeGameFlowSubscriber(Map.Game));
  }
  void TearDown() override {
    // googletest calls TearDown even when SetUp stopped at a failed assertion, so Config and Game
    // can still be null here.
    if (Config) {
      Config->mGameFlowFlags = SavedFlags;
      // Gives back the configuration that one test removes from the component. Where it is still
      // in the list, AddUniqueItem changes nothing.
      Exit->mSystemComponent->mConfigDataInstances.AddUniqueItem(Config);
    }
    if (Game) {
      Game->mGameFlow = nullptr;
      // Only a manager the test made is taken away; one the game already had stays.
      if (bMadeObjectives) Game->mObjectiveManager = nullptr;
    }
    Flow.Stop();
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  // Finds the node object by its path in the tree's package. The flow state and the choice live on
  // this object, so tests can read them, or fill them beforehand, without going through the
  // execution stack.
  UGSOBActionGameFlowPlayerNode* Node() const {
    return Cast<UGSOBActionGameFlowPlayerNode>(UObject::StaticFindObject(UGSOBActionGameFlowPlayerNode::StaticClass(), nullptr,
                                                                         TEXT("GloamSmartObjects.TravelExitTree.AskTravel")));
  }
  // True while the hero's flow exists and its stack holds a frame of the node; a flow that has
  // ended counts as not running.
  UBOOL Running() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return Trees->FindFlowBySource(Hero, Instance, Stack) && Node() && Node()->FindPlayerFrame(Stack);
  }
  void Ask() {
    Request.InitSmartObjectEvent(SOAET_Request, 0, Hero, FName(TEXT("Travel")), 0, 0, SOEVENTMODE_KeptOnMainFlow, FName(TEXT("TravelExit")), 0);
    FGloamSORequestResult Result;
    Trees->ProcessActionEvent(&Request, FName(), Result);
  }
  void Start() {
    Ask();
    Update();
    ASSERT_TRUE(Running()) << "the tree started the node";
  }
  // The clock moves first, so that the trees and the platform see the new time in the same tick.
  void Update(FLOAT _DeltaTime = FlowTick) {
    Clock.Advance(_DeltaTime);
    Trees->Tick(_DeltaTime);
    Platform->Tick(_DeltaTime);
  }
  UGloamUIDialog_Travel* Question() const { return Cast<UGloamUIDialog_Travel>(Dialogs->GetHead()); }
  // The question turns into a confirmation, and the player presses the button.
  void Answer(INT _Button) {
    ASSERT_TRUE(Question());
    Dialogs->Update(UGloamUIDialog_Travel::WaitSeconds);
    AnswerDialog(Dialogs, Question(), (BYTE)_Button);
    EXPECT_FALSE(Dialogs->HasDialogs());
  }
  INT ByteProperty(const TCHAR* _Name) const {
    FGSOPropertyHandle Handle;
    // -999 lies outside what a byte or bool property can hold, so a missing property, or one of
    // another kind, cannot pass for a real value such as 255.
    if (!Exit->mSystemComponent->FindProperty(Handle, FName(_Name), FName(TEXT("TravelExit"))) || !Handle.IsValid()) return -999;
    const FGSOPropertyValue* Value = Handle.GetValue();
    if (Value->GetType() == GSOPROP_Byte) return static_cast<const FGSOPropertyByte*>(Value)->Value;
    if (Value->GetType() == GSOPROP_Bool) return static_cast<const FGSOPropertyBool*>(Value)->Value;
    return -999;
  }

  FScopedFakeClock Clock;
  FScopedGameLocalization Texts;
  // Set when the fixture is constructed, before SetUp loads the map, so it holds the game info
  // from before the test.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FGameFlowTestPlatform Flow;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamEngine* Engine = nullptr;
  UPlatformManagerPC* Platform = nullptr;
  UGloamPlatformManagerUI* UI = nullptr;
  AGloamSmartObject* Exit = nullptr;
  UGSOLogicBTImplementor* Trees = nullptr;
  UGSOConfigDataGameFlowInstance* Config = nullptr;
  DWORD SavedFlags = 0;
  UBOOL bMadeObjectives = FALSE;
  UGloamUIDialogManager* Dialogs = nullptr;
  UBroadcastPublisher* Bus = nullptr;
  FGloamSmartObjectEvent Request;
};

TEST_F(GameFlowPlayerNodeTest, AnAnswerWithoutASaveCompletesTheNodeInTheSecondTick) {
  const struct {
    INT Button;
    DWORD Flags;
    // Button 1 declines and gives index 0; button 0 accepts and gives index 1. Each row lacks one
    // of the two conditions for a save: the first has the flag but declines, the second accepts
    // without the flag.
    INT ChoiceIndex;
  } Cases[] = {{1, 1, 0}, {0, 0, 1}};
  for (const auto& Case : Cases) {
    Config->mGameFlowFlags = Case.Flags;
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(ByteProperty(TEXT("mChoiceIndex")), 255) << "no answer yet";
    EXPECT_EQ(ByteProperty(TEXT("mFirstVisit")), 1) << "an unknown target is not complete";
    ASSERT_TRUE(Question());
    EXPECT_EQ(DialogTitle(Question()), FString(TEXT("Leave before your work here is done?")));
    EXPECT_EQ(Question()->TravelQuestion, DialogTitle(Question()));
    ASSERT_NO_FATAL_FAILURE(Answer(Case.Button));
    Update();
    EXPECT_TRUE(Running()) << "the first tick takes the answer";
    Update();
    EXPECT_FALSE(Running()) << "the second completes";
    EXPECT_EQ(ByteProperty(TEXT("mChoiceIndex")), Case.ChoiceIndex) << "button " << Case.Button;
    EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_None) << "no save";
    EXPECT_EQ(UI->GetShowingDialogId(), -1);
  }
}

TEST_F(GameFlowPlayerNodeTest, AcceptingWithTheSaveFlagSavesUnderTheSavingMessage) {
  // The flags stay as the map configures them; the checkpoint request below depends on the save
  // flag being among them.
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Answer(0));
  Update();
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Save);
  EXPECT_EQ(Engine->mRequestedSaveKind, 1);
  EXPECT_EQ(Engine->mCheckpointContextName, FString(TEXT("GameFlowObject")));
  EXPECT_EQ(Node()->mFlowState, GAMEFLOW_CheckpointRequested);

  Bus->PublishEmpty(BROADCAST_PlatformSaveStarted);
  EXPECT_EQ(UI->GetShowingDialogId(), DIALOGID_SavingPleaseWait);
  EXPECT_EQ(Node()->mFlowState, GAMEFLOW_Saving);
  // 15 ticks of 1/30 s are the half second the message has to be on screen. Once they have passed,
  // a completed save lets the node end at the next tick.
  for (INT Frames = 0; Frames < 15; ++Frames) Update();
  EXPECT_TRUE(Running()) << "waiting for the save";
  Bus->PublishEmpty(BROADCAST_EngineSavesChanged);
  EXPECT_EQ(UI->GetShowingDialogId(), DIALOGID_SavingPleaseWait) << "half a second on screen";
  Update();
  EXPECT_FALSE(Running());
  EXPECT_EQ(ByteProperty(TEXT("mChoiceIndex")), 1);
  // The message stays for 2 s in all.
  while (Clock.Seconds() < UI->GetPendingCloseTime() - FlowTick) {
    Update();
    ASSERT_EQ(UI->GetShowingDialogId(), DIALOGID_SavingPleaseWait);
  }
  Update();
  Update();
  EXPECT_EQ(UI->GetShowingDialogId(), -1);
}

TEST_F(GameFlowPlayerNodeTest, AnEarlierSaveIsWaitedForUnderTheMessageBeforeTheCheckpoint) {
  // Counts one save as pending before the node looks. The count is static and outlives the test,
  // so it is taken back as soon as the node has seen it.
  UPlatformSave::CountPendingSave(1);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Answer(0));
  Update();
  UPlatformSave::CountPendingSave(-1);
  EXPECT_EQ(Node()->mFlowState, GAMEFLOW_WaitingForEarlierSave);
  EXPECT_EQ(UI->GetShowingDialogId(), DIALOGID_SavingPleaseWait);
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_None);
  // The same message also reports the node's own save as done. Here the node is still waiting for
  // the earlier one, so it moves on to its checkpoint request instead of ending.
  Bus->PublishEmpty(BROADCAST_EngineSavesChanged);
  EXPECT_EQ(Node()->mFlowState, GAMEFLOW_CheckpointRequested);
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Save);
  // The checkpoint never begins: the wait runs out and the message still shown goes.
  for (INT Frames = 0; Frames < GAMEFLOW_MaxCheckpointWaitFrames + 2 && Running(); ++Frames) Update();
  EXPECT_FALSE(Running());
  EXPECT_EQ(ByteProperty(TEXT("mChoiceIndex")), 1);
  EXPECT_EQ(UI->GetShowingDialogId(), -1) << "shown more than 2 s: it goes at once";
}

TEST_F(GameFlowPlayerNodeTest, ASaveThatNeverCompletesIsGivenUpAndItsMessageGoes) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Answer(0));
  Update();
  Bus->PublishEmpty(BROADCAST_PlatformSaveStarted);
  ASSERT_EQ(UI->GetShowingDialogId(), DIALOGID_SavingPleaseWait);
  // Ticks of a whole second stop one second short of the timeout, where the node still has to
  // wait. At most three more may pass before it gives up.
  for (INT Seconds = 0; Seconds < GAMEFLOW_SaveTimeoutSeconds - 1; ++Seconds) Update(1.f);
  EXPECT_TRUE(Running()) << "a long save is waited for";
  for (INT Seconds = 0; Seconds < 3 && Running(); ++Seconds) Update(1.f);
  EXPECT_FALSE(Running());
  EXPECT_EQ(ByteProperty(TEXT("mChoiceIndex")), 1);
  EXPECT_EQ(UI->GetShowingDialogId(), -1);
}

TEST_F(GameFlowPlayerNodeTest, WithoutItsConfigurationTheNodeEndsWithNoAnswer) {
  Exit->mSystemComponent->mConfigDataInstances.RemoveItem(Config);
  ASSERT_TRUE(Node());
  // Values left as if by an earlier run: the node has to reset both when it starts, even though it
  // then ends without asking.
  Node()->mFlowState = GAMEFLOW_Saving;
  Node()->mChoice = 1;
  // Start() cannot be used here, because it asserts that the node is still running after the first
  // tick.
  Ask();
  Update();
  EXPECT_EQ(Node()->mFlowState, GAMEFLOW_Done) << "the node ran";
  EXPECT_EQ(Node()->mChoice, GAMEFLOW_NoAnswer);
  EXPECT_FALSE(Running()) << "and ended at its first tick";
  EXPECT_FALSE(Dialogs->HasDialogs()) << "nothing was asked";
  EXPECT_EQ(ByteProperty(TEXT("mChoiceIndex")), 255);
}

TEST_F(GameFlowPlayerNodeTest, ACompleteTargetAsksTheCompleteQuestion) {
  auto* Objective = ConstructObject<UGloamObjective>(UObject::GetTransientPackage());
  if (!Game->mObjectiveManager) {
    Game->mObjectiveManager = ConstructObject<UGloamObjectiveManager>(Game);
    bMadeObjectives = TRUE;
  }
  ForceObjectiveState(Game->mObjectiveManager, Objective, GLOAMOBJ_Completed);
  Game->mGameFlow = ConstructObject<UGloamGameFlow>(UObject::GetTransientPackage());
  FGloamGameFlowEntry Entry;
  // The name equals the configuration's mQuestId, which is how the node finds this entry for its
  // target.
  Entry.Name = FName(TEXT("TestMapBeyond"));
  auto* Contents = ConstructObject<UObjectReferencer>(UObject::GetTransientPackage());
  Contents->ReferencedObjects.AddItem(Objective);
  Entry.ContentList = Contents;
  Game->mGameFlow->mEntryLists[1].AddItem(Entry);
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(ByteProperty(TEXT("mFirstVisit")), 0);
  ASSERT_TRUE(Question());
  EXPECT_EQ(DialogTitle(Question()), FString(TEXT("Move on?")));
  Dialogs->CloseAllDialogs();

  // One objective of the entry not complete: not complete.
  Contents->ReferencedObjects.AddItem(ConstructObject<UGloamObjective>(UObject::GetTransientPackage()));
  EXPECT_FALSE(UGSOBActionGameFlowPlayerNode::IsTargetComplete(FName(TEXT("TestMapBeyond"))));
}

}  // namespace
