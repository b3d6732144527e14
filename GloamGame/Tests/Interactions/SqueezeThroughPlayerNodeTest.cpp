// The squeeze-through: the mashing steps against the loading of the object's streaming volume,
// the engine switches it holds while it runs, and its end without a volume to follow.
#include "../SmartObjects/BehaviorTree/Actions/ActionNodeTestSupport.h"
#include "GloamUILoadingScreen.h"
#include "LockPickTestSupport.h"

#include "3C/Gloam3CComponentManager.h"
#include "AkSoundAssets.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GSOConfigDataLevelStreamingVolume.h"
#include "GSOBActionSqueezeThroughPlayerNode.h"
#include "GameContent.h"
#include "GloamActionMapManager.h"
#include "GloamEngine.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUICheatMenuCallbacks.h"
#include "GloamUISound.h"
#include "GloamUIComponentManager.h"
#include "UnAsyncLoading.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnMoviePlayer.h"
#include "UnPackage.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStreaming.h"
#include "UnStreamingManager.h"
#include "UnVolume.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

// Drives one squeeze-through node by hand: the fixture builds a world with a hero, a controller
// whose button is scripted, and a streaming volume, and its helpers call the node's update and end
// directly. A fixture test adds levels to the volume, calls Start, ticks with its own time steps,
// and reads the node's frame and the engine switches around End. The plain tests call the static
// mashing step, the cheat setter and the streaming manager without that world. The loader
// multiplier, the texture pause and the cheat value are process-wide, so what a test changes must
// be set back for the next one.
class USqueezeTestActionMap : public UGloamActionMapManager {
  DECLARE_CLASS(USqueezeTestActionMap, UGloamActionMapManager, CLASS_Transient, SqueezeThroughTests)

public:
  // The value a test sets before a tick: 1 for pressed, 0 for released.
  FLOAT Button = 0.f;
  // Only the squeeze button answers with Button. Any other action reads 0, so a lookup under
  // another name looks like a hero who never presses.
  FLOAT GetAnalogAction(FName _Action) override { return _Action == FName(TEXT("SqueezeThroughButton")) ? Button : 0.f; }
};
IMPLEMENT_CLASS(USqueezeTestActionMap) {}

// Adds nothing to the listener interface; it exists because the test world template takes a
// listener class as its parameter.
class USqueezeTestListener : public UObject, public IGSOBActionNodeListener {
  DECLARE_CLASS(USqueezeTestListener, UObject, 0, SqueezeThroughTests)
};
IMPLEMENT_CLASS(USqueezeTestListener) { IMPLEMENTS(IGSOBActionNodeListener); }

namespace {

// The one name that ties the setup together: the test world is built with it, and the node's
// action tag and both configuration objects carry it.
FName Gap() { return FName(TEXT("Gap")); }

// Each test gets a new world, hero, volume and node from SetUp. The volume starts with no
// streaming levels, so a test that wants the squeeze to run must call AddLevel before Start.
class SqueezeThroughPlayerNodeTest : public testing::Test, protected FActionNodeTestWorld<USqueezeTestListener> {
protected:
  SqueezeThroughPlayerNodeTest() : FActionNodeTestWorld(TEXT("SqueezeMap")) {}

  void SetUp() override {
    // SetUp runs once per test but the native package lives as long as the process, so the two
    // test classes are registered on the first pass only.
    if (!UObject::IsNativePackageRegistered(TEXT("SqueezeThroughTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("SqueezeThroughTests"), [](FNativePackageContents& P) {
        P.Class<USqueezeTestActionMap>();
        P.Class<USqueezeTestListener>();
      });
    }
    ASSERT_TRUE(Build(Gap()));
    // The mashing clock is reset through a static call, not through a node, so time left by an
    // earlier test would otherwise carry over into this one.
    UGSOBActionSqueezeThroughPlayerNode::ResetMashingClock();
    Hero = Level.Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
    ASSERT_TRUE(Hero);
    Hero->m3CComponentManager = ConstructObject<UGloam3CComponentManager>(Hero);
    Hero->Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    // The two modes start at different values, 1 and 2, and the node sets 3 and 1 while it runs.
    // Each restored value can therefore be told both from the held one and from its neighbour.
    Hero->Mesh->RootMotionMode = static_cast<ERootMotionMode>(1);
    Hero->Mesh->RootMotionRotationMode = static_cast<ERootMotionRotationMode>(2);
    Controller = Level.Spawn<AGloamPlayerController>(FVector(0, 0, 100));
    ASSERT_TRUE(Controller);
    Actions = ConstructObject<USqueezeTestActionMap>(Controller);
    Controller->mActionMapManager = Actions;
    Hero->Controller = Controller;

    Volume = Cast<ALevelStreamingVolume>(Level.SpawnVolume(FBox(FVector(-50, -50, -50), FVector(50, 50, 50)), NAME_None,
                                                           ALevelStreamingVolume::StaticClass()));
    ASSERT_TRUE(Volume);
    auto* Config = ConstructObject<UGSOConfigDataLevelStreamingVolume>(Object);
    Config->mGroupName = Gap();
    Config->mInstanceClass = UGSOConfigDataLevelStreamingVolumeInstance::StaticClass();
    // The instance is what the tests vary: its volume, its transition screen switch and its movie
    // name. The template only gives the group and the instance class.
    Data = ConstructObject<UGSOConfigDataLevelStreamingVolumeInstance>(Object);
    Data->mGroupName = Gap();
    Data->mTemplate = Config;
    Data->mStreamingVolume = Volume;
    Component->mConfigDataList.AddItem(Config);
    Component->mConfigDataInstances.AddItem(Data);

    Node = ConstructObject<UGSOBActionSqueezeThroughPlayerNode>(UObject::GetTransientPackage());
    Node->mActionTag = Gap();
    Event.mSource = Hero;
  }
  // Runs after a failed assertion too, when the test has returned before its own End, so a run
  // that was cut short cannot leave textures paused or the loader sped up.
  void TearDown() override {
    FAsyncPackageLoader::Get().SmartObjectStreamingMultiplier = 1.f;
    GStreamingManager->PauseTextureStreaming(FALSE);
    GetDefault<UGloamUICheatMenuCallbacks>()->ChangeSOStreamingAsyncLoadingMultiplier(1);
  }

  // A streaming level of the volume: loaded, or not (its package is queued nowhere).
  void AddLevel(UBOOL _bLoaded, const TCHAR* _Package) {
    auto* Streaming = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
    Streaming->PackageName = FName(_Package);
    // A level counts as loaded once LoadedLevel is set. The test's own level serves for this, so
    // nothing has to be streamed: one loaded and one unloaded level make a loading of 0.5.
    if (_bLoaded) Streaming->LoadedLevel = Level.GetLevel();
    Volume->StreamingLevels.AddItem(Streaming);
  }
  // Returns the stack to its root first, so one test can start the node several times. The event
  // and the active node go on the root frame before the node's own frame is pushed, and the first
  // update takes no time, so it only sets the run up or ends it at once.
  void Start() {
    Stack->ResetToRoot();
    Stack->GetRootFrame()->Event = &Event;
    Stack->GetRootFrame()->ActiveNode = Node;
    Stack->PushFrame(Node->GetFrameType(), Node);
    Node->Update(Instance, Stack, 0.f);
  }
  void Tick(FLOAT _DeltaTime) { Node->Update(Instance, Stack, _DeltaTime); }
  // Asks the stack anew on each call. Tests assert the result before reading through it, as there
  // may be no frame to find.
  FSqueezeThroughFrame* Frame() const { return Node->FindSqueezeFrame(Stack); }
  // Turns false when the node completes and the root frame lets go of it. Calling End directly
  // does not go through this check.
  UBOOL Running() const { return Stack->GetRootFrame()->ActiveNode == Node; }
  // Serves both ends of a run: cancelling one that is still going, and the clean-up after one that
  // has completed.
  void End() { Node->OnActionEnd(Instance, Stack); }
  static UBOOL TexturesPaused() { return GStreamingManager->IsTextureStreamingPaused(); }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Controller = nullptr;
  USqueezeTestActionMap* Actions = nullptr;
  ALevelStreamingVolume* Volume = nullptr;
  UGSOConfigDataLevelStreamingVolumeInstance* Data = nullptr;
  UGSOBActionSqueezeThroughPlayerNode* Node = nullptr;
  FGloamSmartObjectEvent Event;
};

// A press sets the step to 0.35, and the idle step number K then takes K/300 off it, so after K
// idle steps it has lost K(K+1)/600. At K = 14 that is 210/600 = 0.35 and the step is 0; at K = 15
// it is 0.4, leaving -0.05.
TEST(SqueezeThroughMashingStep, IdlingShrinksTheStepByTheGrowingDecay) {
  FSqueezeThroughFrame Frame;
  UGSOBActionSqueezeThroughPlayerNode::MashingStep(Frame, 0.f, 1.f, TRUE);
  EXPECT_FLOAT_EQ(Frame.mStep, 0.35f);
  // Thirty steps reach past the lower limit: the loss is 756/600 = 1.26 at K = 27, and 812/600 at
  // K = 28 would give about -1.003, which is held at -1.
  for (INT K = 1; K <= 30; ++K) {
    UGSOBActionSqueezeThroughPlayerNode::MashingStep(Frame, 0.5f, 1.f, FALSE);
    const FLOAT Expected = std::fmax(0.35f - (FLOAT)(K * (K + 1)) / 600.f, -1.f);
    EXPECT_NEAR(Frame.mStep, Expected, 1e-5f) << K << " steps without a press";
    if (K == 14) {
      EXPECT_NEAR(Frame.mStep, 0.f, 1e-5f);
    }
    if (K == 15) {
      EXPECT_LT(Frame.mStep, 0.f) << "he slides back from the fifteenth";
    }
  }
}

// The target is the progress plus the step scaled by the loading, kept between 0 and the loading.
// From 0 at half loading a press gives 0.35 * 0.5 = 0.175; from 0.4 it would give 0.575 and is
// held at 0.5. With nothing loaded a press moves him nowhere.
TEST(SqueezeThroughMashingStep, TheTargetNeverPassesTheLoadingNorZero) {
  struct FCase {
    FLOAT Progress, Loading;
    UBOOL bPressed;
    FLOAT Target;
  };
  for (const FCase& Case : {FCase{0.f, 1.f, TRUE, 0.35f}, FCase{0.f, 0.5f, TRUE, 0.175f}, FCase{0.4f, 0.5f, TRUE, 0.5f},
                            FCase{0.f, 0.f, TRUE, 0.f}}) {
    FSqueezeThroughFrame Frame;
    EXPECT_NEAR(UGSOBActionSqueezeThroughPlayerNode::MashingStep(Frame, Case.Progress, Case.Loading, Case.bPressed), Case.Target, 1e-6f)
        << Case.Progress << " at " << Case.Loading;
  }
  // The step is already at its lower limit, so one more idle step must leave it at -1, and the
  // target 0.3 - 1 = -0.7 is held at 0.
  FSqueezeThroughFrame Sliding;
  Sliding.mStep = -1.f;
  EXPECT_EQ(UGSOBActionSqueezeThroughPlayerNode::MashingStep(Sliding, 0.3f, 1.f, FALSE), 0.f);
  EXPECT_EQ(Sliding.mStep, -1.f) << "clamped";
}

TEST_F(SqueezeThroughPlayerNodeTest, AtHalfTheLoadingPressesNeverPushPastIt) {
  AddLevel(TRUE, TEXT("SqueezeLoaded"));
  AddLevel(FALSE, TEXT("SqueezeFar"));
  // Must come before Start, since the loader's multiplier is checked right after the first update.
  // 80 lies above the range on purpose, to show the limit.
  GetDefault<UGloamUICheatMenuCallbacks>()->ChangeSOStreamingAsyncLoadingMultiplier(80);
  Start();
  ASSERT_TRUE(Frame());
  EXPECT_FLOAT_EQ(Node->ComputeLoadingProgress(Instance, Stack), 0.5f);
  EXPECT_EQ(FAsyncPackageLoader::Get().SmartObjectStreamingMultiplier, 50.f) << "clamped into [1, 50]";
  EXPECT_TRUE(TexturesPaused());
  EXPECT_EQ((INT)Hero->Mesh->RootMotionMode, 3);
  EXPECT_EQ((INT)Hero->Mesh->RootMotionRotationMode, 1);
  EXPECT_EQ(Frame()->ContextualAction, FName(TEXT("CA_SqueezeThroughMash")));
  FLOAT Highest = 0.f;
  // Two seconds at 60 frames. The button is down on odd ticks and up on even ones, so the node
  // sees 60 separate presses instead of one long hold. The second level never loads, so the
  // loading stays at 0.5 throughout.
  for (INT i = 0; i < 120; ++i) {
    Actions->Button = (i % 2) ? 1.f : 0.f;
    Tick(1.f / 60.f);
    ASSERT_TRUE(Frame());
    Highest = std::fmax(Highest, Frame()->mProgress.Value);
  }
  EXPECT_LE(Highest, 0.5f);
  EXPECT_GT(Highest, 0.4f) << "the presses did push him on";
  EXPECT_TRUE(Running()) << "only a progress of 1 completes it";
  // Starts at -1, which no progress can be, so a variable that was never written cannot pass for
  // one.
  FLOAT Ratio = -1.f;
  EXPECT_TRUE(Hero->Mesh->GetAnimVariable(FName(TEXT("SmartObject_SqueezeAnimRatio")), Ratio));
  EXPECT_FLOAT_EQ(Ratio, Frame()->mProgress.Value);

  End();  // the tree cancels it
  EXPECT_EQ(FAsyncPackageLoader::Get().SmartObjectStreamingMultiplier, 1.f);
  EXPECT_FALSE(TexturesPaused());
  EXPECT_EQ((INT)Hero->Mesh->RootMotionMode, 1);
  EXPECT_EQ((INT)Hero->Mesh->RootMotionRotationMode, 2);
}

TEST_F(SqueezeThroughPlayerNodeTest, WithEverythingLoadedMashingCompletesAndGivesTheSwitchesBack) {
  AddLevel(TRUE, TEXT("SqueezeLoaded"));
  Start();
  ASSERT_TRUE(Frame());
  // Up to 20 seconds of mashing at 30 frames, but the loop stops as soon as the node completes.
  // The limit keeps a node that never finishes from hanging the test.
  for (INT i = 0; i < 600 && Running(); ++i) {
    Actions->Button = (i % 2) ? 1.f : 0.f;
    Tick(1.f / 30.f);
  }
  EXPECT_FALSE(Running()) << "the progress reached 1";
  // Completing hands the node to the root frame as pending; the end itself is a separate call,
  // which the test makes next.
  EXPECT_EQ(Stack->GetRootFrame()->PendingCompletedNode, Node);
  End();
  EXPECT_EQ(FAsyncPackageLoader::Get().SmartObjectStreamingMultiplier, 1.f);
  EXPECT_FALSE(TexturesPaused());
}

TEST_F(SqueezeThroughPlayerNodeTest, WithoutLevelsToFollowItEndsAtOnceAndTouchesNothing) {
  struct FCase {
    const char* Name;
    UBOOL bVolume, bData;
  };
  // No case calls AddLevel, so even the first volume has no level to follow. The root motion modes
  // must still be 1 and 2 and the textures unpaused right after Start, without any call to End.
  for (const FCase& Case : {FCase{"a volume of no level", TRUE, TRUE}, FCase{"no volume", FALSE, TRUE}, FCase{"no configuration", TRUE, FALSE}}) {
    Data->mStreamingVolume = Case.bVolume ? Volume : nullptr;
    // The node finds its data through the component's instance list, so taking the entry out is
    // what leaves it without a configuration. It is put back after the checks.
    if (!Case.bData) Component->mConfigDataInstances.RemoveItem(Data);
    Start();
    EXPECT_FALSE(Running()) << Case.Name;
    EXPECT_FALSE(TexturesPaused()) << Case.Name;
    EXPECT_EQ((INT)Hero->Mesh->RootMotionMode, 1) << Case.Name;
    EXPECT_EQ((INT)Hero->Mesh->RootMotionRotationMode, 2) << Case.Name;
    if (!Case.bData) Component->mConfigDataInstances.AddItem(Data);
  }
}

// In this mode the progress runs by itself and no button is pressed. The progress alone does not
// end the run: it reaches 1 while one of two levels is loaded, and the node waits for the other.
TEST_F(SqueezeThroughPlayerNodeTest, TransitionModeEndsOnlyOnceTheLoadingIsComplete) {
  AddLevel(TRUE, TEXT("SqueezeLoaded"));
  AddLevel(FALSE, TEXT("SqueezeFar"));
  Data->mUseTransitionScreen = 1;
  // The engine object's transition sound plays from the start until the screen goes.
  UEngine* const SavedEngine = GEngine;
  auto* Engine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
  Engine->mTransitionSoundHolder = ConstructObject<UGloamUISoundHolder>(Engine);
  // The engine's list has a movie of its own, so finding LoadingSqueeze playing later shows that
  // the configuration's name was the one used.
  Engine->LoadMapMovies.AddItem(FString(TEXT("LoadingAny")));
  GEngine = Engine;
  // Time is faked so that three seconds pass without waiting. The clock advances by the same 1/30
  // as each tick, which keeps code that reads the clock in step with code that is handed a time
  // step.
  FScopedFakeClock Clock;
  auto* Screen = Cast<UGloamUITransitionScreen>(Game->UIComponentManager->GetComponent(GLOAMUI_TransitionScreen));
  // The component manager may already hold a transition screen; one is registered only if it does
  // not.
  if (!Screen) {
    Screen = Cast<UGloamUITransitionScreen>(Game->UIComponentManager->RegisterComponent(UGloamUITransitionScreen::StaticClass(), GLOAMUI_TransitionScreen));
  }
  ASSERT_TRUE(Screen);
  Data->mLoadingMovieName = TEXT("LoadingSqueeze");
  Start();
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(Engine->mTransitionSoundHolder->mbOpen);
  EXPECT_TRUE(Screen->IsHeld());
  for (INT i = 0; i < 90; ++i) {
    Clock.Advance(1.0 / 30.0);
    Tick(1.f / 30.f);
    // The UI's frame: the black-out fades.
    Screen->Update(1.f / 30.f);
    // The movie waits for the screen to cover the view.
    if (i == 30) {
      EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying());
    }
  }
  ASSERT_TRUE(Frame());
  EXPECT_EQ(GFullScreenMovie->GetCurrentMovie(), FString(TEXT("LoadingSqueeze")));
  EXPECT_FLOAT_EQ(Frame()->mProgress.Value, 1.f) << "two seconds by itself";
  EXPECT_TRUE(Running()) << "half the loading";
  EXPECT_TRUE(Engine->mTransitionSoundHolder->mbOpen);
  // Now both levels count as loaded and the loading is 2/2 = 1, so the next tick completes the
  // node, and with it the sound, the movie and the hold on the screen end.
  Volume->StreamingLevels(1)->LoadedLevel = Level.GetLevel();
  Tick(1.f / 30.f);
  EXPECT_FALSE(Running());
  EXPECT_FALSE(Engine->mTransitionSoundHolder->mbOpen);
  EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying());
  EXPECT_FALSE(Screen->IsHeld());
  // GEngine is global, so the saved engine goes back before the test ends; later tests would
  // otherwise find this test's object there.
  GEngine = SavedEngine;
  End();
  EXPECT_FALSE(TexturesPaused());
}

TEST_F(SqueezeThroughPlayerNodeTest, ALoopingEnterSoundGetsItsStopEventOnTheWayOut) {
  AddLevel(TRUE, TEXT("SqueezeLoaded"));
  auto* Definition = ConstructObject<UGloamSmartObjectInstanceDefinition>(Object);
  Object->mDefinition = Definition;
  UAkEvent* ExitEvent = nullptr;
  // The order matters: ExitEvent is overwritten on each pass, so it ends up as the ExitAudio event
  // only because that name comes last.
  for (const TCHAR* Id : {TEXT("EnterAudio"), TEXT("ExitAudio")}) {
    auto* Audio = ConstructObject<UGSOComponentInstanceAudioDescriptor>(Definition);
    Audio->mNameId = FName(Id);
    Audio->mPlayEvent = ConstructObject<UAkEvent>(Definition);
    // The enter event's name ends in PLAY and is otherwise in lower case, which makes the match
    // depend on ignoring case. At the end the exit event is renamed from Exit to Stop.
    Audio->mPlayEvent->mEventName = Id == FString(TEXT("EnterAudio")) ? TEXT("sfx_ws_interac_PLAY") : TEXT("SFX_WS_Interac_Exit");
    Definition->mInstanceDescriptorList.AddItem(Audio);
    ExitEvent = Audio->mPlayEvent;
  }
  Start();
  ASSERT_TRUE(Frame());
  EXPECT_EQ(ExitEvent->GetEventName(), FString(TEXT("SFX_WS_Interac_Exit"))) << "only the end changes it";
  End();
  EXPECT_EQ(ExitEvent->GetEventName(), FString(TEXT("SFX_WS_Interac_Stop"))) << "the play event's name compares without case";
}

TEST_F(SqueezeThroughPlayerNodeTest, SlidingBackToTheStartPlaysTheFailSoundOncePerCrossing) {
  AddLevel(TRUE, TEXT("SqueezeLoaded"));
  FPinLockTestSound Sound;
  // A fatal failure inside the helper's Start only leaves that helper, so the macro is needed to
  // stop the test as well.
  ASSERT_NO_FATAL_FAILURE(Sound.Start());
  auto* Definition = ConstructObject<UGloamSmartObjectInstanceDefinition>(Object);
  Object->mDefinition = Definition;
  auto* Fail = ConstructObject<UGSOComponentInstanceAudioDescriptor>(Definition);
  Fail->mNameId = FName(TEXT("FailAudio"));
  Fail->mPlayEvent = ConstructObject<UAkEvent>(Definition);
  Fail->mPlayEvent->mEventName = TEXT("SFX_Squeeze_Fail");
  Definition->mInstanceDescriptorList.AddItem(Fail);
  Start();
  ASSERT_TRUE(Frame());
  // A press, then idling until he is back at the start; twice.
  for (INT Round = 1; Round <= 2; ++Round) {
    Actions->Button = 1.f;
    Tick(1.f / 30.f);
    Actions->Button = 0.f;
    FLOAT Furthest = 0.f;
    // Three seconds of idling after a single pressed tick: he first moves on, then the decaying
    // step turns negative and carries him back. Furthest shows that he really left the start,
    // without which the return would prove nothing.
    for (INT i = 0; i < 90; ++i) {
      Tick(1.f / 30.f);
      ASSERT_TRUE(Frame());
      Furthest = std::fmax(Furthest, Frame()->mProgress.Value);
    }
    EXPECT_GT(Furthest, 0.05f) << "round " << Round;
    EXPECT_LE(Frame()->mProgress.Value, 0.05f) << "round " << Round;
    // The count runs over the whole test, so it must equal the round number: 1 after the first
    // slide back and 2 after the second. A sound repeated on each tick at rest would push it
    // higher.
    EXPECT_EQ(Sound.CountPosted(Fail->mPlayEvent), Round) << "one fail sound per slide back";
  }
  // The object's game parameter follows the progress rate, which is 0 at rest.
  const std::vector<FLOAT> Rates = Sound.ParameterValues(SQUEEZE_ProgressRateRTPC);
  ASSERT_FALSE(Rates.empty());
  EXPECT_GT(*std::max_element(Rates.begin(), Rates.end()), 0.f);
  EXPECT_FLOAT_EQ(Rates.back(), 0.f);
  End();
  Sound.Stop();
}

// Needs the real game content, unlike the transition test above, which builds its own sound
// holder. The Startup package is loaded before the engine object is constructed, and the holder
// must come with its sound set and not yet open.
TEST(SqueezeThroughTransitionSound, TheEngineObjectHasOneFromTheStartUpContent) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Startup"), LOAD_None));
  auto* Engine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
  ASSERT_TRUE(Engine->mTransitionSoundHolder);
  EXPECT_TRUE(Engine->mTransitionSoundHolder->mSound);
  EXPECT_FALSE(Engine->mTransitionSoundHolder->mbOpen);
}

TEST(SqueezeThroughCheat, TheMultiplierIsClampedIntoOneToFifty) {
  auto* Callbacks = GetDefault<UGloamUICheatMenuCallbacks>();
  // Values below the range, inside it and just above it: 0 and -7 give 1, 12 stays 12, and 51
  // gives 50.
  for (const auto& [Asked, Stored] : {std::pair{0, 1.f}, std::pair{-7, 1.f}, std::pair{12, 12.f}, std::pair{51, 50.f}}) {
    Callbacks->ChangeSOStreamingAsyncLoadingMultiplier(Asked);
    EXPECT_EQ(GetSOStreamingAsyncLoadingMultiplier(), Stored) << Asked;
  }
  // The setter works on the class's default object, which outlives the test, so the value goes
  // back to 1.
  Callbacks->ChangeSOStreamingAsyncLoadingMultiplier(1);
}

TEST(StreamingSwitches, ThePauseReachesEveryStreamingManager) {
  FStreamingManagerTexture Extra;
  GStreamingManager->AddStreamingManager(&Extra);
  GStreamingManager->PauseTextureStreaming(TRUE);
  EXPECT_TRUE(GStreamingManager->IsTextureStreamingPaused());
  EXPECT_TRUE(Extra.IsTextureStreamingPaused()) << "every manager";
  GStreamingManager->PauseTextureStreaming(FALSE);
  EXPECT_FALSE(Extra.IsTextureStreamingPaused());
  // Extra lives on this test's stack, so it must be taken out before the function returns, or the
  // global manager would keep a pointer to a dead object.
  GStreamingManager->RemoveStreamingManager(&Extra);
}

}  // namespace
