// The test map's job giver as the player talks to him: the hero stands 150 units before the counter,
// his targeting offers its "Talk", and the player presses "Interact": the giver's tree walks him up
// and the quest-giver interaction runs the conversation (a giver with nothing to hand out greets and
// says goodbye) while NPC reactions are held back, then the hero steps back with the time of the
// conversation stamped on the giver.
#include "3C/Gloam3CComponentManager.h"
#include "AkSoundEngine.h"
#include "AnimNotifyEvents.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataGivers.h"
#include "Data/GSOPropertyValue.h"
#include "GSOBActionApproachExitNodes.h"
#include "GSOBActionQuestGiverNode.h"
#include "GSOLogicImplementor.h"
#include "GSOQuestGiver.h"
#include "GameFlowTestSupport.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamNPCReactionGate.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUIComponentManager.h"
#include "GloamUISubtitlesManager.h"
#include "GiverConversationContext.h"
#include "LockPickTestSupport.h"
#include "SoundTestSupport.h"
#include "SubtitlesTestSupport.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TestLevelBuilder.h"
#include "UnCamera.h"
#include "UnGameInfo.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr FLOAT GiverFrame = 1.f / 30.f;

class TestMapQuestGiverTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Game = Map.Game;
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    Giver = Level->FindActor<AGSOQuestGiver>(TEXT("TestQuestGiver"));
    ASSERT_TRUE(Giver);
    // 150 units before the counter's west face, facing it (east).
    ASSERT_NO_FATAL_FAILURE(StandHeroBeforeObject(*Level, Hero, Player, 780.f, 300.f, FRotator(0, 0, 0)));
    Level->BeginPlay();
    Tick();
    ASSERT_TRUE(Giver->IsConstructionValid());
  }
  void TearDown() override {
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  void Tick(INT _Frames = 1) { TickViewedLevel(*Level, Player, GiverFrame, _Frames); }
  template <class T> T* TreeNode(const TCHAR* _Path) const {
    return Cast<T>(UObject::StaticFindObject(T::StaticClass(), nullptr, _Path));
  }
  UBOOL FindFlow(UGSOBehaviorTreeInstance*& _Instance, UGSOBehaviorExecutionStack*& _Stack) const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(Giver->mSystemComponent->mLogicImplementor);
    return Trees && Trees->FindFlowBySource(Hero, _Instance, _Stack);
  }
  FQuestGiverFrame* Conversing() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    auto* Node = TreeNode<UGSOBActionQuestGiverNode>(TEXT("GloamSmartObjects.QuestGiverTree.Converse"));
    return FindFlow(Instance, Stack) && Node ? Node->FindQuestGiverFrame(Stack) : nullptr;
  }
  FGSOPlayerApproachFrame* Approaching() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    auto* Approach = TreeNode<UGSOBActionInteractantPlayerApproachPlayAnim>(TEXT("GloamSmartObjects.QuestGiverTree.Approach"));
    return FindFlow(Instance, Stack) && Approach ? Approach->FindApproachFrame(Stack) : nullptr;
  }
  UBOOL GateHeld() const {
    return Game->NPCReactionGate && (Game->NPCReactionGate->mFlags & NPCREACTIONGATE_GiverConversation) != 0;
  }
  // The hero is offered the giver's "Talk", presses "Interact" and walks up; TRUE once the
  // approach is over.
  UBOOL WalkUpAndTalk() {
    UBOOL bOffered = FALSE;
    for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
      Tick();
      bOffered = IsOfferedToHero(Hero, Giver, TEXT("Talk"));
    }
    if (!bOffered) return FALSE;
    const FName Interact(TEXT("Interact"));
    Actions->Analog[Interact] = 1.f;
    Tick();
    Actions->Analog.erase(Interact);
    for (INT Frames = 0; Frames < 15 && !Approaching(); ++Frames) Tick();
    if (!Approaching()) return FALSE;
    for (INT Frames = 0; Frames < 90 && Approaching() && Approaching()->mElapsed < Approaching()->mCompletion + GiverFrame; ++Frames) Tick();
    EndHeroAnimation(Giver, Hero, TEXT("Giver_Approach"));
    return TRUE;
  }
  // The map's giver offers two jobs and keeps a third for later: without them he has nothing to
  // hand out, and a talk with him is his greeting and his goodbye.
  void OfferNothing() const {
    INT Emptied = 0;
    for (UGSOConfigDataInstance* Config : Giver->mConfigDataInstanceList) {
      if (auto* Jobs = Cast<UGSOConfigDataJobGiverInstance>(Config)) {
        Jobs->mObjectives.Empty();
        ++Emptied;
      }
    }
    ASSERT_EQ(Emptied, 1);
  }
  const FGSOPropertyFloat* LastInteractionTime() const {
    FGSOPropertyList* List = Giver->mSystemComponent->FindPropertyList(FName(TEXT("Giver")));
    return List ? List->Find<FGSOPropertyFloat>(FName(TEXT("mLastInteractionTime"))) : nullptr;
  }

  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamGameInfo* SavedGame = GCurrentGameInfo;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGSOQuestGiver* Giver = nullptr;
};

TEST_F(TestMapQuestGiverTest, ThePlayerTalksToTheGiverWhoseConversationRunsToItsGoodbye) {
  ASSERT_NO_FATAL_FAILURE(OfferNothing());
  EXPECT_FALSE(LastInteractionTime() && LastInteractionTime()->Value > 0.f);
  ASSERT_TRUE(WalkUpAndTalk()) << "the giver's talk is offered to the hero, and Interact walks him up";

  // The conversation starts and holds the NPCs' reactions back while it runs.
  UBOOL bConversed = FALSE;
  UBOOL bGateHeldMeanwhile = FALSE;
  for (INT Frames = 0; Frames < 60 && !bConversed; ++Frames) {
    Tick();
    if (FQuestGiverFrame* Frame = Conversing()) {
      bGateHeldMeanwhile = GateHeld();
      EXPECT_EQ(Giver->mActiveInteraction, Frame->mMachine);
      INT Sitting = -1;
      ASSERT_TRUE(Hero->Mesh && Hero->Mesh->GetAnimVariableInt(FName(TEXT("Giver_bSitting")), Sitting));
      EXPECT_EQ(Sitting, 0);
    }
    bConversed = bGateHeldMeanwhile && !Conversing();
  }
  ASSERT_TRUE(bGateHeldMeanwhile) << "the conversation ran";
  ASSERT_TRUE(bConversed) << "a giver with nothing to hand out greets and says goodbye, and the conversation is over";

  // Its end let the gate and the giver go and stamped the conversation's time.
  EXPECT_FALSE(GateHeld());
  EXPECT_EQ(Giver->mActiveInteraction, nullptr);
  ASSERT_TRUE(LastInteractionTime());
  EXPECT_NEAR(LastInteractionTime()->Value, Level->GetWorldInfo()->TimeSeconds, 1.f);
  EXPECT_GT(LastInteractionTime()->Value, 0.f);
}

}  // namespace

// The hero's exclamation and the giver's line go through the game's bark manager: numbered from 1,
// each one is dropped in the tick after it ends.
namespace {

TEST_F(TestMapQuestGiverTest, TheBarkManagerNumbersTheHerosAndTheGiversBarksAndDropsEachTheTickAfterItEnds) {
  // The giver's line sounds on the audio device, its event named by the game's texts.
  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  FScopedGameLocalization Texts;
  UGloamBarkManager* Barks = Game->BarkManager;
  ASSERT_TRUE(Barks);
  EXPECT_EQ(Barks->mSequenceCounter, 0);
  Hero->RequestBark(15);
  ASSERT_EQ(Barks->mRequests.Num(), 1);
  UGloamBarkRequestBase* HeroLine = Barks->mRequests(0);
  EXPECT_EQ(HeroLine->mId, 1);
  FGloamBarkParams Line;
  Line.SetKindTwelve(1);
  UGloamAIBarkRequest* GiverLine = Giver->PlayGiverBark(Line);
  ASSERT_TRUE(GiverLine) << "the STAGE lets the giver speak";
  EXPECT_EQ(GiverLine->mId, 2);

  for (UGloamBarkRequestBase* Request : {HeroLine, static_cast<UGloamBarkRequestBase*>(GiverLine)}) {
    INT Frames = 0;
    while (!Request->IsFinished() && Frames++ < 120) {
      ASSERT_TRUE(Barks->mRequests.ContainsItem(Request)) << Request->mId << " left before it ended";
      AK::SoundEngine::RenderAudio(GiverFrame);
      Tick();
    }
    ASSERT_TRUE(Request->IsFinished()) << Request->mId;
    EXPECT_EQ(Request->mState, UGloamBarkRequestBase::BARKSTATE_Completed) << Request->mId;
    Tick();
    EXPECT_FALSE(Barks->mRequests.ContainsItem(Request)) << Request->mId;
  }
}

}  // namespace

// Met for the first time, the giver greets the hero with his first-meeting bark, its subtitle on
// screen while it plays, and the game and journal menus locked meanwhile.
namespace {

TEST_F(TestMapQuestGiverTest, TheGiversGreetingShowsItsSubtitleInConversationMode) {
  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  FScopedGameLocalization Texts;
  const FScopedSubtitlesOption SubtitlesOn;
  UGloamUIComponentManager* UI = GetUIComponentManager();
  ASSERT_TRUE(UI);
  auto* Subtitles = UI->GetComponent<UGloamUISubtitlesManager>(GLOAMUI_Subtitles);
  if (!Subtitles) Subtitles = Cast<UGloamUISubtitlesManager>(UI->RegisterComponent(UGloamUISubtitlesManager::StaticClass(), GLOAMUI_Subtitles));
  ASSERT_TRUE(Subtitles);
  const TCHAR* Locked[] = {TEXT("GameMenu_Open"), TEXT("GameMenu_OpenOnly"), TEXT("JournalMenu_Open"), TEXT("JournalMenu_OpenOnly")};
  for (const TCHAR* Name : Locked) Actions->mActionMap.Set(FName(Name), FGloamActionMapEntry());
  auto AllLocked = [&](UBOOL _bLocked) {
    for (const TCHAR* Name : Locked) {
      const FGloamActionMapEntry* Entry = Actions->mActionMap.Find(FName(Name));
      if (!Entry || ((Entry->LockFlags & (1u << 6)) != 0) != (_bLocked != 0)) return FALSE;
    }
    return TRUE;
  };

  ASSERT_NO_FATAL_FAILURE(OfferNothing());
  ASSERT_TRUE(WalkUpAndTalk());
  UBOOL bTalked = FALSE, bLockedMeanwhile = FALSE, bSubtitleMeanwhile = FALSE, bConversed = FALSE;
  for (INT Frames = 0; Frames < 150 && !bConversed; ++Frames) {
    AK::SoundEngine::RenderAudio(GiverFrame);
    Tick();
    FQuestGiverFrame* Frame = Conversing();
    if (Frame && Frame->mMachine->IsInState(FGiverTalkState::StaticStateTypeId())) {
      bTalked = TRUE;
      bLockedMeanwhile = bLockedMeanwhile || AllLocked(TRUE);
      for (const FSubtitleLine& Line : Subtitles->Lines) {
        if (Line.ContentId() == TEXT("QuestGiver_Greet") && Line.Key() == TEXT("1") && Line.Speaker == Giver) bSubtitleMeanwhile = TRUE;
      }
    }
    bConversed = bTalked && !Conversing();
  }
  ASSERT_TRUE(bTalked) << "the giver greeted";
  EXPECT_TRUE(bLockedMeanwhile) << "conversation mode locks the menus";
  EXPECT_TRUE(bSubtitleMeanwhile) << "the greeting's line shows as the giver's subtitle";
  EXPECT_TRUE(bConversed);
  EXPECT_TRUE(AllLocked(FALSE)) << "and lets them go with the greeting";
}

}  // namespace
