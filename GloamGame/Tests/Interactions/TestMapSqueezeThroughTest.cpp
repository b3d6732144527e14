// The test map's squeeze gap as the player uses it: the hero stands 150 units before it, his
// targeting offers its "Squeeze", the player presses "Interact" and the gap's tree walks him up and
// starts the squeeze-through; using the gap makes the level script ask for the room beyond (the
// streaming level the gap's volume lists). The room loads as the engine's frame loads it, a pass of
// the asynchronous loader and a streaming update at a time, each pass the squeeze's multiplier of
// steps: held half way, pressing "SqueezeThroughButton" never takes him past half way; once the
// room is in, the presses take him through. Every end, his backing out included, gives the loader
// its usual slice back and lets texture streaming run again.
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataLevelStreamingVolume.h"
#include "GSOBActionApproachExitNodes.h"
#include "GSOBActionSqueezeThroughPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUICheatMenuCallbacks.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TestLevelBuilder.h"
#include "UnAsyncLoading.h"
#include "UnCamera.h"
#include "UnEngine.h"
#include "UnGameInfo.h"
#include "UnPrimitiveComponent.h"
#include "UnStreaming.h"
#include "UnStreamingManager.h"
#include "UnTargetPoint.h"
#include "UnVolume.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr FLOAT GapFrame = 1.f / 30.f;

class TestMapSqueezeThroughTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    Gap = Level->FindActor<AGloamSmartObject>(TEXT("TestSqueezeGap"));
    ASSERT_TRUE(Gap);
    EXPECT_EQ(Gap->Location, FVector(600, 960, 0));
    // 150 units before the gap, facing it (north).
    ASSERT_NO_FATAL_FAILURE(StandHeroBeforeObject(*Level, Hero, Player, 600.f, 810.f, FRotator(0, 16384, 0)));
    // The level script's commands at the player's console reach the engine's keywords, as in a run.
    Console = ConstructObject<UGameEngine>(UObject::GetTransientPackage());
    Console->AddToRoot();
    ConsoleRoute = APlayerController::OnPlayerExec.Add(
        [this](APlayerController*, const TCHAR* _Cmd, FOutputDevice& _Ar) { return Console->ExecEngineCommand(_Cmd, _Ar) != FALSE; });
    Level->BeginPlay();
    ASSERT_TRUE(Hero->m3CComponentManager);
  }
  void TearDown() override {
    FAsyncPackageLoader::Get().CancelAsyncLoading();
    GetDefault<UGloamUICheatMenuCallbacks>()->ChangeSOStreamingAsyncLoadingMultiplier(1);
    FAsyncPackageLoader::Get().SmartObjectStreamingMultiplier = 1.f;
    GStreamingManager->PauseTextureStreaming(FALSE);
    ConsoleRoute = FHookRegistration();
    if (Console) Console->RemoveFromRoot();
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  void Tick(INT _Frames = 1) { TickViewedLevel(*Level, Player, GapFrame, _Frames); }
  // The engine frame's loading: a pass of the asynchronous loader, then the streaming update.
  void Stream(INT _Passes) {
    for (INT Index = 0; Index < _Passes; ++Index) {
      FAsyncPackageLoader::Get().ProcessAsyncLoading();
      ULevelStreaming::UpdateLevelStreaming(Level->GetWorld());
    }
  }
  ULevelStreaming* Room() const { return ULevelStreaming::FindStreamingLevel(Level->GetWorld(), FName(TEXT("GloamSqueezeGap"))); }
  UGSOBActionSqueezeThroughPlayerNode* Node() const {
    return Cast<UGSOBActionSqueezeThroughPlayerNode>(UObject::StaticFindObject(
        UGSOBActionSqueezeThroughPlayerNode::StaticClass(), nullptr, TEXT("GloamSmartObjects.SqueezeGapTree.SqueezeThrough")));
  }
  UBOOL FindFlow(UGSOBehaviorTreeInstance*& _Instance, UGSOBehaviorExecutionStack*& _Stack) const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(Gap->mSystemComponent->mLogicImplementor);
    return Trees && Trees->FindFlowBySource(Hero, _Instance, _Stack);
  }
  FSqueezeThroughFrame* Squeezing() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return FindFlow(Instance, Stack) && Node() ? Node()->FindSqueezeFrame(Stack) : nullptr;
  }
  FLOAT Loading() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return FindFlow(Instance, Stack) && Node() ? Node()->ComputeLoadingProgress(Instance, Stack) : -2.f;
  }
  FGSOPlayerApproachFrame* Approaching() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    auto* Approach = Cast<UGSOBActionInteractantPlayerApproachPlayAnim>(UObject::StaticFindObject(
        UGSOBActionInteractantPlayerApproachPlayAnim::StaticClass(), nullptr, TEXT("GloamSmartObjects.SqueezeGapTree.Approach")));
    return FindFlow(Instance, Stack) && Approach ? Approach->FindApproachFrame(Stack) : nullptr;
  }
  static UBOOL Switched() {
    return FAsyncPackageLoader::Get().SmartObjectStreamingMultiplier != 1.f || GStreamingManager->IsTextureStreamingPaused();
  }

  // The targeting offers the gap's "Squeeze".
  void Offer() {
    UBOOL bOffered = FALSE;
    for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
      Tick();
      bOffered = IsOfferedToHero(Hero, Gap, TEXT("Squeeze"));
    }
    ASSERT_TRUE(bOffered) << "the gap's squeeze is offered to the hero";
  }
  // The player presses "Interact"; the tree walks him up and starts the squeeze-through.
  void Enter() {
    const FName Interact(TEXT("Interact"));
    Actions->Analog[Interact] = 1.f;
    Tick();
    Actions->Analog.erase(Interact);
    for (INT Frames = 0; Frames < 15 && !Approaching() && !Squeezing(); ++Frames) Tick();
    FGloam3CInteractionRequest* Request = GetInteractionRequest(Hero->m3CComponentManager->Controller);
    ASSERT_TRUE(Request);
    Ticket = Request->Ticket;
    ASSERT_TRUE(Ticket) << "the interaction state holds the gap's slot";
    ASSERT_TRUE(Approaching()) << "Interact started the approach";
    for (INT Frames = 0; Frames < 90 && Approaching() && Approaching()->mElapsed < Approaching()->mCompletion + GapFrame; ++Frames) Tick();
    EndHeroAnimation(Gap, Hero, TEXT("SqueezeGap_Approach"));
    for (INT Frames = 0; Frames < 10 && !Squeezing(); ++Frames) Tick();
    ASSERT_TRUE(Squeezing()) << "the squeeze-through follows the approach";
  }
  // The button pressed every other frame, as fast as a player mashes; the furthest he got.
  FLOAT Mash(INT _Frames) {
    const FName Button(TEXT("SqueezeThroughButton"));
    FLOAT Furthest = 0.f;
    for (INT Index = 0; Index < _Frames && Squeezing(); ++Index) {
      Actions->Analog[Button] = (Index % 2) ? 0.f : 1.f;
      Tick();
      if (const FSqueezeThroughFrame* Frame = Squeezing()) Furthest = std::fmax(Furthest, Frame->mProgress.Value);
    }
    Actions->Analog.erase(Button);
    return Furthest;
  }
  void Leave() {
    Gap->RequestInteractionCancellation(Ticket, 1, 2);
    Tick(3);
    Gap->ReleaseInteractionSlot(Hero, Ticket);
    Ticket = nullptr;
    for (INT Frames = 0; Frames < 60 && Squeezing(); ++Frames) Tick();
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGloamSmartObject* Gap = nullptr;
  UGSOInteractionSlotTicket* Ticket = nullptr;
  UGameEngine* Console = nullptr;
  FHookRegistration ConsoleRoute;
};

TEST_F(TestMapSqueezeThroughTest, HeldAtHalfTheLoadingHeNeverPassesItAndEveryEndGivesTheSwitchesBack) {
  // Smart objects start on the world's first tick.
  Tick();
  ASSERT_TRUE(Gap->mSystemComponent);
  // The placement's volume lists the map's own streaming level, the room beyond.
  const auto* Data = Cast<UGSOConfigDataLevelStreamingVolumeInstance>(
      Gap->mSystemComponent->FindConfigData(UGSOConfigDataLevelStreamingVolume::StaticClass(), FName(TEXT("Gap")), TRUE));
  ASSERT_TRUE(Data);
  const auto* Volume = Cast<ALevelStreamingVolume>(Data->mStreamingVolume);
  ASSERT_TRUE(Volume);
  EXPECT_EQ(Volume->GetLevel(), Level->GetLevel()) << "the placed volume";
  ULevelStreaming* Beyond = Room();
  ASSERT_TRUE(Beyond);
  ASSERT_EQ(Volume->StreamingLevels.Num(), 1);
  EXPECT_EQ(Volume->StreamingLevels(0), Beyond) << "the world's entry, not the content's";
  ASSERT_EQ(Beyond->StreamingVolumes.Num(), 1);
  EXPECT_EQ(Beyond->StreamingVolumes(0), Volume);
  EXPECT_FALSE(Beyond->bShouldBeLoaded) << "nobody asked for the room yet";

  // Using the gap makes the level script ask for the room; the streaming update queues it.
  ASSERT_NO_FATAL_FAILURE(Offer());
  GetDefault<UGloamUICheatMenuCallbacks>()->ChangeSOStreamingAsyncLoadingMultiplier(2);
  ASSERT_NO_FATAL_FAILURE(Enter());
  EXPECT_TRUE(Beyond->bShouldBeLoaded && Beyond->bShouldBeVisible) << "the level script asked for the room";
  ULevelStreaming::UpdateLevelStreaming(Level->GetWorld());
  const FName RoomPackage(TEXT("GloamSqueezeGap"));
  EXPECT_FLOAT_EQ(FAsyncPackageLoader::Get().GetAsyncLoadPercentage(RoomPackage), 0.f);
  EXPECT_EQ(FAsyncPackageLoader::Get().SmartObjectStreamingMultiplier, 2.f) << "the cheat's multiplier while he squeezes";
  EXPECT_TRUE(GStreamingManager->IsTextureStreamingPaused());
  // Nothing loaded: the presses do not move him.
  EXPECT_EQ(Mash(20), 0.f);
  // One pass of the loader runs two steps of the room's four.
  Stream(1);
  EXPECT_FLOAT_EQ(FAsyncPackageLoader::Get().GetAsyncLoadPercentage(RoomPackage), 50.f);
  ASSERT_FALSE(Beyond->LoadedLevel);
  EXPECT_FLOAT_EQ(Loading(), 0.5f);
  const FLOAT Furthest = Mash(90);
  EXPECT_LE(Furthest, 0.5f) << "never ahead of the loading";
  EXPECT_GT(Furthest, 0.45f) << "the presses did push him on";
  ASSERT_TRUE(Squeezing()) << "only a progress of 1 takes him through";
  // He backs out: the cancel gives the switches back, and a pass of the loader is one step again.
  ASSERT_NO_FATAL_FAILURE(Leave());
  EXPECT_FALSE(Squeezing());
  EXPECT_FALSE(Switched()) << "the multiplier is 1 and texture streaming runs after a cancel";
  Stream(1);
  EXPECT_FLOAT_EQ(FAsyncPackageLoader::Get().GetAsyncLoadPercentage(RoomPackage), 75.f);

  // Squeezing again, a pass of the loader runs two steps: the room is in, and the presses take
  // him through.
  // A shortcut's teleport meanwhile lets the script-streamed levels go; using the gap asks again.
  Beyond->bShouldBeLoaded = 0;
  Beyond->bShouldBeVisible = 0;
  Tick(10);
  ASSERT_NO_FATAL_FAILURE(Offer());
  ASSERT_NO_FATAL_FAILURE(Enter());
  EXPECT_TRUE(Beyond->bShouldBeLoaded && Beyond->bShouldBeVisible) << "every use asks for the room";
  EXPECT_FLOAT_EQ(Loading(), 0.75f);
  Stream(1);
  ASSERT_TRUE(Beyond->LoadedLevel);
  EXPECT_TRUE(Level->GetWorld()->ContainsLevel(Beyond->LoadedLevel));
  EXPECT_TRUE(Level->FindActor<ATargetPoint>(TEXT("SqueezeGapBeyond"))) << "the room's content is in play";
  EXPECT_FLOAT_EQ(Loading(), 1.f);
  Mash(120);
  EXPECT_FALSE(Squeezing()) << "through once the progress reached 1";
  for (INT Frames = 0; Frames < 60 && Approaching(); ++Frames) Tick();
  EXPECT_FALSE(Switched()) << "the multiplier is 1 and texture streaming runs after he is through";
}

}  // namespace
