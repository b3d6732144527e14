// The level scripts' UI actions: the transition action fades by its input (a negative time takes
// the screen's default and the second output fires after it), the loading-screen action starts and
// ends the loading screen, and the hide action counts layer-1 locks by element name, never on the
// subtitles, with "All" over every HUD component whatever bExcept says.
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamSeqAct_UIScreens.h"
#include "GloamUIComponentManager.h"
#include "GloamUIHUDComponent.h"
#include "GloamUILoadingScreen.h"
#include "GloamUISubtitlesManager.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnMoviePlayer.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

// Counts the impulses that reach it.
class USeqAct_UIScreenTestCounter : public USequenceAction {
  DECLARE_CLASS(USeqAct_UIScreenTestCounter, USequenceAction, 0, UIScreenActionsTest)

public:
  INT Count = 0;
  // The handler call is switched off, so counting in Activated is all this op does when an impulse
  // arrives.
  USeqAct_UIScreenTestCounter() { bCallHandler = 0; }
  void Activated() override { ++Count; }
};
IMPLEMENT_CLASS(USeqAct_UIScreenTestCounter) {}

// A HUD component and a plain one, under element names of their own.
class UUIScreenTestHUDElement : public UGloamUIHUDComponent {
  DECLARE_CLASS(UUIScreenTestHUDElement, UGloamUIHUDComponent, 0, UIScreenActionsTest)
};
IMPLEMENT_CLASS(UUIScreenTestHUDElement) {}
class UUIScreenTestPlainElement : public UGloamUIComponent {
  DECLARE_CLASS(UUIScreenTestPlainElement, UGloamUIComponent, 0, UIScreenActionsTest)
};
IMPLEMENT_CLASS(UUIScreenTestPlainElement) {}

namespace {

// Builds a level with a running game, its UI component manager, a transition screen and one main
// sequence. A test adds its actions with Add, links them, calls Level.BeginPlay and then drives
// them with Send, which also advances the level's time.
class UIScreenActionsTest : public testing::Test {
protected:
  void SetUp() override {
    // The package name is the one the three DECLARE_CLASS lines give. SetUp runs before each test,
    // so this registration is repeated for each of them.
    UObject::StaticRegisterNativePackage(TEXT("UIScreenActionsTest"), [](FNativePackageContents& P) {
      P.Class<USeqAct_UIScreenTestCounter>();
      P.Class<UUIScreenTestHUDElement>();
      P.Class<UUIScreenTestPlainElement>();
    });
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    // The global has to name this game while the test runs; TearDown puts the earlier value back.
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    UI = Game->UIComponentManager;
    ASSERT_TRUE(UI);
    Screen = UI->GetComponent<UGloamUITransitionScreenComponent>(GLOAMUI_TransitionScreen);
    // The screen is registered here only if CreateManagers has not already made one, so the tests
    // work with a single transition screen either way.
    if (!Screen)
      Screen = Cast<UGloamUITransitionScreenComponent>(
          UI->RegisterComponent(UGloamUITransitionScreenComponent::StaticClass(), GLOAMUI_TransitionScreen));
    ASSERT_TRUE(Screen);
    Main = ConstructObject<USequence>(Level.GetLevel(), FName(TEXT("Main_Sequence")));
    // Listing the sequence in the level's GameSequences is what lets Level.BeginPlay and
    // Level.Tick reach the actions added to it.
    Level.GetLevel()->GameSequences.AddItem(Main);
    // The movie player is global and outlives a test, so it is reset here and again in TearDown;
    // otherwise a movie left playing would show up in the next test's checks.
    GFullScreenMovie->Reset();
  }
  void TearDown() override {
    GCurrentGameInfo = SavedGame;
    GFullScreenMovie->Reset();
  }
  // The sequence is the new object's outer and also lists it. A refused add is recorded as a
  // failure, but the object is still returned, so callers need no null check for that case.
  template <class T> T* Add() {
    T* Object = ConstructObject<T>(Main);
    EXPECT_TRUE(Main->AddSequenceObject(Object));
    return Object;
  }
  // Gives the input an impulse and then ticks _Frames frames of 0.1 s, so at least 0.1 s has
  // already passed when the caller checks anything. The ASSERT leaves only this helper; the
  // calling test carries on after a failure.
  void Send(USequenceOp* _Action, INT _Input, INT _Frames = 1) {
    ASSERT_TRUE(_Action->ActivateInput(nullptr, _Input));
    Level.Tick(0.1f, _Frames);
  }
  // Registers a component of the class in the slot _Kind and gives it the name the hide action
  // matches against. A failed registration returns null, which the caller has to check.
  UGloamUIComponent* Element(UClass* _Class, INT _Kind, const TCHAR* _Name) {
    UGloamUIComponent* Component = UI->RegisterComponent(_Class, (BYTE)_Kind);
    if (Component) Component->ElementName = FName(_Name);
    return Component;
  }

  // Captured while the fixture is being constructed, before SetUp replaces the global. It is also
  // declared ahead of Level, so it is initialised before the level builder is.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  UGloamUIComponentManager* UI = nullptr;
  UGloamUITransitionScreenComponent* Screen = nullptr;
  USequence* Main = nullptr;
};

TEST_F(UIScreenActionsTest, ANegativeFadeTimeTakesTheScreensDefaultAndTheSecondOutputFiresAfterIt) {
  // A default unlike the action's own -1 makes it visible which of the two times the fade used.
  Screen->DefaultShowTime = 0.5f;
  auto* Action = Add<UGloamSeqAct_TransitionScreen>();
  auto* Started = Add<USeqAct_UIScreenTestCounter>();
  auto* Finished = Add<USeqAct_UIScreenTestCounter>();
  ASSERT_TRUE(Action->LinkOutput(0, Started, 0));
  ASSERT_TRUE(Action->LinkOutput(1, Finished, 0));
  Level.BeginPlay();
  Action->FadeTime = -1.f;
  Send(Action, 1);
  EXPECT_EQ(Started->Count, 1);
  // ShowReasons holds one bit per reason, so the script's hold on the screen can be told from the
  // loading screen's.
  EXPECT_TRUE(Screen->ShowReasons & (1u << TRANSITIONREASON_LevelScript));
  // The target is full opacity from the first frame, while the blended value may still be on its
  // way there.
  EXPECT_EQ(GetBlendedFloatTarget(Screen->Opacity), 1.f);
  Level.Tick(0.1f, 3);
  EXPECT_EQ(Finished->Count, 0) << "0.4 s of 0.5";
  // Send's 0.1 s, then 0.3 s, then 0.2 s make 0.6 s, one frame past the 0.5 s default, so the
  // check does not hang on the exact frame in which the time runs out.
  Level.Tick(0.1f, 2);
  EXPECT_EQ(Finished->Count, 1);
  EXPECT_LE(Action->FadeTime, 0.f) << "the action counts its own time down";

  // Back to the picture: output 0 at once, the screen released.
  Action->FadeTime = 0.2f;
  // Four frames are 0.4 s, twice the fade time. Both outputs have therefore fired by the time Send
  // returns, and each counter goes from 1 to 2.
  Send(Action, 0, 4);
  EXPECT_EQ(Started->Count, 2);
  EXPECT_EQ(Finished->Count, 2);
  EXPECT_EQ(Screen->ShowReasons, 0u);
}

TEST_F(UIScreenActionsTest, TheLoadingActionStartsAndEndsTheLoadingScreenWithTheQuestsMovie) {
  auto* Loading = UI->GetComponent<UGloamUILoadingScreen>(GLOAMUI_LoadingScreen);
  if (!Loading) Loading = Cast<UGloamUILoadingScreen>(UI->RegisterComponent(UGloamUILoadingScreen::StaticClass(), GLOAMUI_LoadingScreen));
  ASSERT_TRUE(Loading);
  FGloamUniqueLocationQuestRecord Quest;
  Quest.QuestName = FName(TEXT("Q_Tower"));
  Quest.LoadingMovies.AddItem(FString(TEXT("Loading_Tower")));
  Game->UniqueLocationQuests.AddItem(Quest);
  // The engine plays load-map movies once it has some.
  UEngine* const SavedEngine = GEngine;
  auto* Engine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
  // A general movie with another name than the quest's shows which list was used: the expected
  // Loading_Tower can only come from the quest record.
  Engine->LoadMapMovies.AddItem(FString(TEXT("LoadingAny")));
  // The global engine stays replaced until the end of the test. Everything in between uses EXPECT
  // or helpers that return here, because an ASSERT in this body would leave before the restore and
  // hand the temporary engine to later tests.
  GEngine = Engine;
  auto* Action = Add<UGloamSeqAct_LoadingScreen>();
  Action->bPlayMovie = 1;
  Action->mUniqueLocationQuestName = Quest.QuestName;
  Level.BeginPlay();
  Send(Action, 0);
  EXPECT_EQ(GFullScreenMovie->GetCurrentMovie(), FString(TEXT("Loading_Tower")));
  EXPECT_TRUE(Screen->ShowReasons & (1u << TRANSITIONREASON_Loading));
  // Input 1 has to undo both effects of input 0: the movie stops and the loading bit leaves
  // ShowReasons, which is then 0 because no other reason was set.
  Send(Action, 1);
  EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying());
  EXPECT_EQ(Screen->ShowReasons, 0u);
  GEngine = SavedEngine;
}

TEST_F(UIScreenActionsTest, HidingCountsLocksByElementNameNeverOnTheSubtitles) {
  // Except mode and "All" act on components the test did not name, so every slot is emptied first
  // and only the four elements below can be affected.
  for (INT Kind = 0; Kind < GLOAMUI_NumKinds; ++Kind) UI->UnregisterComponent(Kind);
  UGloamUIComponent* Map = Element(UUIScreenTestHUDElement::StaticClass(), 17, TEXT("MiniMap"));
  UGloamUIComponent* Prompts = Element(UUIScreenTestHUDElement::StaticClass(), 12, TEXT("Prompts"));
  UGloamUIComponent* Plain = Element(UUIScreenTestPlainElement::StaticClass(), 20, TEXT("Plain"));
  UGloamUIComponent* Subtitles = Element(UUIScreenTestHUDElement::StaticClass(), GLOAMUI_Subtitles, TEXT("Subtitles"));
  ASSERT_TRUE(Map && Prompts && Plain && Subtitles);
  auto* Action = Add<UGloamSeqAct_HideHUDElements>();
  Level.BeginPlay();
  // Reads the script's counter alone; locks of other kinds on the same component would not appear
  // in it.
  const auto Locks = [&](const UGloamUIComponent* _Component) { return _Component->HideCounters[UIHIDE_Script]; };

  Action->mElementName.AddItem(FName(TEXT("MiniMap")));
  // Two hides in a row raise the counter to 2. The two shows below bring it to 1, still hidden,
  // and then to 0.
  Send(Action, 0);
  Send(Action, 0);
  EXPECT_EQ(Locks(Map), 2);
  EXPECT_EQ(Locks(Prompts), 0);
  Send(Action, 1);
  EXPECT_TRUE(Map->IsHidden()) << "two hides need two shows";
  Send(Action, 1);
  EXPECT_FALSE(Map->IsHidden());

  // Except mode: every other component, HUD or not, and the listed one the other way round.
  Action->bExcept = 1;
  EXPECT_EQ(Action->GetDisplayTitle(), FString(TEXT("Hide/Show All HUD Elements Except")));
  // Input 0 now hides Prompts and Plain and shows MiniMap. MiniMap's counter is already 0 and must
  // not drop below it, or the next hide would only bring it back to 0.
  Send(Action, 0);
  EXPECT_EQ(Locks(Prompts), 1);
  EXPECT_EQ(Locks(Plain), 1);
  EXPECT_EQ(Locks(Map), 0) << "a show of a shown element changes nothing";
  EXPECT_EQ(Locks(Subtitles), 0);
  Send(Action, 1);
  EXPECT_EQ(Locks(Prompts), 0);
  EXPECT_EQ(Locks(Plain), 0);
  EXPECT_EQ(Locks(Map), 1) << "the second input hides the listed one";

  // "All": the HUD components only, bExcept ignored.
  Action->mElementName.AddItem(FName(TEXT("All")));
  // The list now holds both MiniMap and All, and bExcept is still 1. MiniMap goes from the 1 left
  // by the last step to 2 and Prompts from 0 to 1; had except mode still applied, Plain would have
  // been locked and MiniMap shown.
  Send(Action, 0);
  EXPECT_EQ(Locks(Map), 2);
  EXPECT_EQ(Locks(Prompts), 1);
  EXPECT_EQ(Locks(Plain), 0);
  EXPECT_EQ(Locks(Subtitles), 0);
}

}  // namespace
