// The test map's travel exit as the player uses it: the hero stands 150 units before the doorway in
// the west wall, his targeting offers its "Travel" and the player presses "Interact". The travel
// question waits two seconds, then asks; accepted, a checkpoint is asked for and saved under
// "TRC_SavingPleaseWait" (the test plays the save's begin and completion as the platform and the
// engine send them), which stays at least 2 s, and "mChoiceIndex" becomes 1; refused, it becomes 0
// and nothing is saved.
#include "3C/Gloam3CComponentManager.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GSOBActionGameFlowPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GameFlowTestSupport.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlatformManagerUI.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUIDialogManager.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "PlatformManagerPC.h"
#include "PlatformSave.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TestLevelBuilder.h"
#include "UnCamera.h"
#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnGameInfo.h"

#include "DialogTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr FLOAT ExitFrame = 1.f / 30.f;

class TestMapTravelExitTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    ASSERT_NO_FATAL_FAILURE(Flow.Start());
    Engine = Flow.Engine;
    Platform = Flow.Platform;
    UI = Flow.UI;
    Exit = Level->FindActor<AGloamSmartObject>(TEXT("TestTravelExit"));
    ASSERT_TRUE(Exit);
    EXPECT_EQ(Exit->Location, FVector(-990, 450, 0));
    // 150 units before the doorway's face, facing it (west).
    ASSERT_NO_FATAL_FAILURE(
        StandHeroBeforeObject(*Level, Hero, Player, Exit->Location.X + 160.f, Exit->Location.Y, FRotator(0, 32768, 0)));
    Level->BeginPlay();
    Dialogs = GetUIDialogManager();
    ASSERT_TRUE(Dialogs) << "the game made its dialog manager";
    Bus = ConstructObject<UBroadcastPublisher>(UObject::GetTransientPackage());
    Bus->SetChannel(BROADCAST_PlatformSave);
    ASSERT_NO_FATAL_FAILURE(MakeGameFlowSubscriber(Map.Game));
  }
  void TearDown() override {
    Flow.Stop();
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  void Tick(INT _Frames = 1) {
    for (INT Index = 0; Index < _Frames; ++Index) {
      Clock.Advance(ExitFrame);
      Level->Tick(ExitFrame);
      Platform->Tick(ExitFrame);
      MarkPlayerViewDrawn(*Level, Player);
    }
  }
  UBOOL Running() const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(Exit->mSystemComponent->mLogicImplementor);
    auto* Node = Cast<UGSOBActionGameFlowPlayerNode>(UObject::StaticFindObject(UGSOBActionGameFlowPlayerNode::StaticClass(), nullptr,
                                                                               TEXT("GloamSmartObjects.TravelExitTree.AskTravel")));
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return Node && Trees && Trees->FindFlowBySource(Hero, Instance, Stack) && Node->FindPlayerFrame(Stack);
  }
  INT ChoiceIndex() const {
    FGSOPropertyHandle Handle;
    if (!Exit->mSystemComponent->FindProperty(Handle, FName(TEXT("mChoiceIndex")), FName(TEXT("TravelExit"))) || !Handle.IsValid()) return -999;
    const FGSOPropertyValue* Value = Handle.GetValue();
    return Value->GetType() == GSOPROP_Byte ? static_cast<const FGSOPropertyByte*>(Value)->Value : -999;
  }
  UGloamUIDialog* Question() const { return Dialogs->GetHead(); }

  // The targeting offers the exit's "Travel", the player presses "Interact", the question shows and
  // two seconds later asks.
  void UseExit() {
    UBOOL bOffered = FALSE;
    for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
      Tick();
      bOffered = IsOfferedToHero(Hero, Exit, TEXT("Travel"));
    }
    ASSERT_TRUE(bOffered) << "the exit is offered to the hero";
    const FName Interact(TEXT("Interact"));
    Actions->Analog[Interact] = 1.f;
    Tick();
    Actions->Analog.erase(Interact);
    for (INT Frames = 0; Frames < 15 && !Running(); ++Frames) Tick();
    ASSERT_TRUE(Running()) << "Interact started the travel question";
    ASSERT_TRUE(Question() && Question()->IsA(UGloamUIDialog_Travel::StaticClass()));
    EXPECT_EQ(ChoiceIndex(), 255);
    Tick(30);
    EXPECT_EQ(Question()->Kind, GLOAMDIALOG_Travel) << "a second in, it still waits";
    Tick(31);
    EXPECT_EQ(Question()->Kind, GLOAMDIALOG_Confirmation) << "two seconds in, it asks";
    EXPECT_EQ(Question()->GetTextField(GLOAMDIALOG_TitleField), FString(TEXT("Leave before your work here is done?")));
    // The engine carried out what the level script asked meanwhile (TestChest's checkpoint).
    Engine->mPendingCheckpointRequest = CheckpointRequest_None;
    Engine->mCheckpointContextName = FString();
  }

  FScopedFakeClock Clock;
  FScopedGameLocalization Texts;
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FGameFlowTestPlatform Flow;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  UGloamEngine* Engine = nullptr;
  UPlatformManagerPC* Platform = nullptr;
  UGloamPlatformManagerUI* UI = nullptr;
  AGloamSmartObject* Exit = nullptr;
  UGloamUIDialogManager* Dialogs = nullptr;
  UBroadcastPublisher* Bus = nullptr;
};

TEST_F(TestMapTravelExitTest, AcceptingSavesUnderTheSavingMessageAndAnswersOne) {
  ASSERT_NO_FATAL_FAILURE(UseExit());
  AnswerDialog(Dialogs, Question(), DIALOGRESULT_Confirmed);
  // The question paused the world; it resumes 0.3 s after the question closed.
  Tick(12);
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Save) << "the checkpoint was asked for";
  EXPECT_EQ(Engine->mCheckpointContextName, FString(TEXT("GameFlowObject")));
  EXPECT_EQ(UI->GetShowingDialogId(), -1) << "no message before the save begins";
  Bus->PublishEmpty(BROADCAST_PlatformSaveStarted);
  ASSERT_EQ(UI->GetShowingDialogId(), DIALOGID_SavingPleaseWait);
  ASSERT_GT(UI->GetShown().Num(), 0);
  const DOUBLE ShownAt = UI->GetShown().Last().ShownAt;
  Tick(10);
  Bus->PublishEmpty(BROADCAST_EngineSavesChanged);
  while (UI->GetShowingDialogId() == DIALOGID_SavingPleaseWait && Clock.Seconds() < ShownAt + 10.0) Tick();
  EXPECT_GE(Clock.Seconds() - ShownAt, 2.0) << "the message stayed 2 s at least";
  EXPECT_LT(Clock.Seconds() - ShownAt, 2.0 + 2 * ExitFrame) << "and went then";
  // The message held the world paused; the node ends once it resumes.
  for (INT Frames = 0; Frames < 30 && Running(); ++Frames) Tick();
  EXPECT_FALSE(Running());
  EXPECT_EQ(ChoiceIndex(), 1);
}

TEST_F(TestMapTravelExitTest, RefusingAnswersZeroWithoutASave) {
  ASSERT_NO_FATAL_FAILURE(UseExit());
  AnswerDialog(Dialogs, Question(), DIALOGRESULT_Cancelled);
  Tick(14);
  EXPECT_FALSE(Running());
  EXPECT_EQ(ChoiceIndex(), 0);
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_None);
  EXPECT_EQ(UI->GetShown().Num(), 0) << "no saving message";
}

}  // namespace
