// The test map's guard taken down from behind through the player's input, with the reaction record
// the game ships for takedowns: the STAGE's verozada situation runs for him, holds him from the
// start (he counts as dying) and, when the verozada ends, knocks him out with the record's amount.
#include "GloamAIActionSelector.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamAIEventOverride.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationVerozada.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamTakedownComponent.h"
#include "GloamVerozada.h"
#include "LockPickTestSupport.h"
#include "PhysXIntegration.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// The overrides that reached the guard's event listeners.
class UTakedownVerozadaTestRecorder : public UObject {
  DECLARE_CLASS(UTakedownVerozadaTestRecorder, UObject, 0, TestMapGuardTakedownVerozadaTest)

public:
  // Overridden appends to both arrays in the same call, so index i of one belongs to index i of
  // the other.
  TArray<BYTE> mTypes;
  TArray<FLOAT> mAmounts;
  SCRIPT_NATIVE(void, Overridden, (UObject * _Event, AGloamPawn_NPC* _NPC))
};
// The listener's delegate is bound to Overridden by its name, so the method has to be registered
// here as a native.
IMPLEMENT_CLASS(UTakedownVerozadaTestRecorder) { NATIVE(Overridden); }
void UTakedownVerozadaTestRecorder::Overridden(UObject* _Event, AGloamPawn_NPC* /*_NPC*/) {
  // Any event that is not an override is dropped, so the counts the test checks are counts of
  // overrides alone.
  if (auto* Override = Cast<UGloamAIEventOverride>(_Event)) {
    mTypes.AddItem(Override->mType);
    mAmounts.AddItem(Override->mAmount);
  }
}

namespace {

constexpr FLOAT TakedownVerozadaFrame = 1.f / 30.f;

class TestMapGuardTakedownVerozadaTest : public testing::Test {
protected:
  void SetUp() override {
    // The registration outlives a single test while SetUp runs before each one, hence the check.
    if (!UObject::IsNativePackageRegistered(TEXT("TestMapGuardTakedownVerozadaTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("TestMapGuardTakedownVerozadaTest"),
                                           [](FNativePackageContents& P) { P.Class<UTakedownVerozadaTestRecorder>(); });
    }
    // The engine settings a run reads: the selector's builder pairs and the takedown's record.
    auto* Selector = UGloamAIActionSelector::StaticClass()->GetDefaultObject<UGloamAIActionSelector>();
    auto* TakedownDefault = UGloamTakedownVerozadaComponent::StaticClass()->GetDefaultObject<UGloamTakedownVerozadaComponent>();
    // Both class defaults are shared by the whole process. They are copied before LoadConfig
    // overwrites them and ahead of the first assertion, because googletest runs TearDown, which
    // writes the copies back, even after SetUp has failed.
    SavedBuilderClasses = Selector->mBuilderClasses;
    SavedRecord = TakedownDefault->mStageReaction;
    ASSERT_TRUE(std::getenv("GLOAM_SOURCE_DIR")) << "GLOAM_SOURCE_DIR is not set";
    const FString Ini = FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Config/DefaultEngine.ini");
    FConfigCacheIni* const SavedConfig = GConfig;
    FConfigCacheIni Config;
    GConfig = &Config;
    const UBOOL bRead = Config.LoadFile(*Ini);
    Selector->LoadConfig(nullptr, *Ini);
    TakedownDefault->LoadConfig(nullptr, *Ini);
    // Config is a local, so GConfig must be put back before an assertion can leave SetUp;
    // otherwise it would point at a destroyed object.
    GConfig = SavedConfig;
    ASSERT_TRUE(bRead) << *Ini;
    ASSERT_EQ(TakedownDefault->mStageReaction.mMainStartReaction, 1);
    FPhysXManager::Init(0);
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    // The level is moved out of Map so that TearDown can destroy it by itself; from here on use
    // Level, as Map.Level is empty.
    Level = std::move(Map.Level);
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    Player->SpawnPlayerCamera();
    Player->PlayerInput = ConstructObject<UGloamPlayerInput>(Player);
    Level->BeginPlay();
    Spawner = Level->FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    ASSERT_TRUE(Spawner);
    // Runs 90 frames of 1/30 s, three seconds of play, without stopping when the guard turns up: a
    // guard found in frame 20 still gets the remaining frames to settle.
    for (INT Frame = 0; Frame < 90; ++Frame) {
      Tick();
      if (!Guard) Guard = FindGuard();
    }
    ASSERT_TRUE(Guard) << "the spawner's guard was not set up";
    ASSERT_TRUE(Map.Game->AIManager && Map.Game->AIManager->Stage);
    Stage = Map.Game->AIManager->Stage;
  }
  void TearDown() override {
    // The level goes first, while PhysX is still up for whatever its actors release, and the
    // earlier game info returns only once the level is gone.
    Level.reset();
    FPhysXManager::Shutdown();
    GCurrentGameInfo = SavedGame;
    UGloamAIActionSelector::StaticClass()->GetDefaultObject<UGloamAIActionSelector>()->mBuilderClasses = SavedBuilderClasses;
    UGloamTakedownVerozadaComponent::StaticClass()->GetDefaultObject<UGloamTakedownVerozadaComponent>()->mStageReaction = SavedRecord;
  }

  AGloamPawn_NPC* FindGuard() const {
    for (AActor* Actor : Level->GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      // An NPC without an event manager is passed over, so SetUp keeps looking until the spawned
      // pawn has one; the owner check leaves out NPCs of other spawners.
      if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner && NPC->mEventManager) return NPC;
    }
    return nullptr;
  }
  void Tick(INT _Frames = 1) { TickViewedLevel(*Level, Player, TakedownVerozadaFrame, _Frames); }
  void StandBehindGuard() {
    // A point 80 units against his facing: a level guard at X 500 looking along +X puts the hero
    // at X 420. Only X and Y are used, the hero keeps his own height.
    const FVector Back = Guard->Rotation.Vector() * -80.f;
    const FRotator Facing(0, Guard->Rotation.Yaw, 0);
    Hero->SetLocation(FVector(Guard->Location.X + Back.X, Guard->Location.Y + Back.Y, Hero->Location.Z));
    Hero->SetRotation(Facing);
    // Pawn and controller both get the guard's yaw, so the player's view looks at his back too.
    Player->SetRotation(Facing);
    Hero->SetPhysics(PHYS_Falling);
  }
  void Press(const TCHAR* _Action) {
    const FName Action(_Action);
    // The action is held for exactly one tick and then erased, so the following frame sees it
    // released.
    Actions->Analog[Action] = 1.f;
    Tick();
    Actions->Analog.erase(Action);
  }
  UGloamAISTAGESituationVerozada* RunningVerozada() const {
    for (UGloamAISTAGESituation* Situation : Stage->mRunning) {
      if (auto* Verozada = Cast<UGloamAISTAGESituationVerozada>(Situation)) return Verozada;
    }
    return nullptr;
  }

  // Initialised as the fixture is constructed, before SetUp loads the map, so it holds the game
  // info from before this test.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  TArray<FGloamAIBuilderClassPair> SavedBuilderClasses;
  FGloamVerozadaSTAGEReaction SavedRecord;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AWaypointNPCSpawner* Spawner = nullptr;
  AGloamPawn_NPC* Guard = nullptr;
  UGloamAISTAGE* Stage = nullptr;
};

TEST_F(TestMapGuardTakedownVerozadaTest, TheTakedownRunsTheVerozadaSituationWithTheShippedRecord) {
  auto* Recorder = ConstructObject<UTakedownVerozadaTestRecorder>(Guard);
  auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(Guard);
  // Hooked up before the takedown is requested, so the takedown's own hold is the first entry
  // recorded.
  Listener->__OnNewOverride__Delegate.Bind(Recorder, FName(TEXT("Overridden")));
  Guard->AddAIEventListener(Listener);
  ASSERT_EQ(RunningVerozada(), nullptr);

  ASSERT_NO_FATAL_FAILURE(StandBehindGuard());
  UGloamTakedownComponent* Takedown = Hero->mTakedownComponent;
  ASSERT_TRUE(Takedown);
  UBOOL bTargeted = FALSE;
  // The takedown component picks its target while ticking, so it gets up to 30 frames; mContext
  // may still be null in the first ones.
  for (INT Frames = 0; Frames < 30 && !bTargeted; ++Frames) {
    Tick();
    bTargeted = Takedown->mContext && Takedown->mContext->Target == Guard && Takedown->mContext->Kind == TAKEDOWN_Special;
  }
  ASSERT_TRUE(bTargeted);
  ASSERT_NO_FATAL_FAILURE(Press(TEXT("TakedownRequested")));
  UGloamAISTAGESituationVerozada* Situation = nullptr;
  // Press has already ticked once, so the situation has up to six frames in all to appear.
  for (INT Frames = 0; Frames < 5 && !Situation; ++Frames) {
    Tick();
    Situation = RunningVerozada();
  }
  ASSERT_NE(Situation, nullptr) << "the STAGE runs the verozada situation";
  auto* Component = Cast<UGloamTakedownVerozadaComponent>(Map.Game->VerozadaManager->GetKind(VEROZADAKIND_Takedown));
  ASSERT_TRUE(Component && Map.Game->VerozadaManager->mCurrent == Component);
  EXPECT_EQ(Situation->mMainNPC, Guard);
  // The flag is clear while the situation runs and is expected back at the end of the test.
  EXPECT_FALSE(Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoVerozada);
  // The takedown's own hold, then the situation's start reaction 1.
  ASSERT_EQ(Recorder->mTypes.Num(), 2);
  EXPECT_EQ(Recorder->mTypes(0), AIOVERRIDE_Verozada);
  EXPECT_EQ(Recorder->mTypes(1), AIOVERRIDE_Verozada);
  EXPECT_TRUE(Guard->IsDying()) << "held and knocked out at the end: dying from the start";

  // The insert ends the verozada after about two seconds: the closing reaction knocks him out.
  for (INT Frames = 0; Frames < 150 && Map.Game->VerozadaManager->IsVerozadaActive(); ++Frames) Tick();
  // The loop above also stops after 150 frames, five seconds, so this tells a verozada that ended
  // from one that ran out of time.
  ASSERT_FALSE(Map.Game->VerozadaManager->IsVerozadaActive());
  ASSERT_EQ(Recorder->mTypes.Num(), 3);
  EXPECT_EQ(Recorder->mTypes(2), 63);
  EXPECT_FLOAT_EQ(Recorder->mAmounts(2), 100.f) << "the record's amount";
  // The verozada manager finishes first; the STAGE gets one more frame to take the situation off
  // mRunning.
  Tick();
  EXPECT_EQ(RunningVerozada(), nullptr) << "finished";
  EXPECT_TRUE(Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoVerozada);
  Guard->RemoveAIEventListener(Listener);
}

}  // namespace
