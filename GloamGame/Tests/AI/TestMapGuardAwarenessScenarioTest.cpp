// The built-in map's guard and the level script that shows what he makes of the hero: he stands
// 1,600 units from the player start, facing it; as the level loads the script puts the hero behind
// the pillar, out of his sight, lists his awareness machine, puts the hero back at the start, in his
// sight, and lists it again. The script's commands reach the game's console as in a run. Seen from
// the start, he grows suspicious of the hero: a shared disturbance is made of the sighting, the
// STAGE hears of it, he reacts, and once he lets go of it the disturbance expires.
#include "GloamAIActionSelector.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "TestMapSupport.h"
#include "UnCollision.h"
#include "UnCoreGlobals.h"
#include "UnGameInfo.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// What the STAGE hears of disturbances: "<kind> <id> <type> <subtype> <severity>".
std::vector<std::string> GScenarioDisturbances;
// The guard's plans as they start: "<goal> <first step's class>".
std::vector<std::string> GScenarioPlans;
}  // namespace

// Listed first among the STAGE's templates, it hears every disturbance event and handles none.
class UTestMapDisturbanceRecorder : public UGloamAISTAGESituation {
  DECLARE_CLASS(UTestMapDisturbanceRecorder, UGloamAISTAGESituation, 0, TestMapGuardAwarenessScenarioTest)

public:
  UBOOL OnDisturbanceEvent(UGloamAIDisturbance* _Disturbance, BYTE _EventKind, APawn* /*_Pawn*/, UBOOL /*_bFlag*/) override {
    if (_Disturbance) {
      GScenarioDisturbances.push_back(std::to_string((int)_EventKind) + " " + std::to_string(_Disturbance->Id) + " " +
                                      std::to_string((int)_Disturbance->Type) + " " + std::to_string((int)_Disturbance->Subtype) +
                                      " " + std::to_string((int)_Disturbance->Severity));
    }
    return FALSE;
  }
};
IMPLEMENT_CLASS(UTestMapDisturbanceRecorder) {}

class UTestMapScenarioPlanWatcher : public UObject {
  DECLARE_CLASS(UTestMapScenarioPlanWatcher, UObject, 0, TestMapGuardAwarenessScenarioTest)

public:
  UGloamAIActionSelector* mSelector = nullptr;
  SCRIPT_NATIVE(void, HeardStarted, (INT _PlanID))
};
IMPLEMENT_CLASS(UTestMapScenarioPlanWatcher) { NATIVE(HeardStarted); }
void UTestMapScenarioPlanWatcher::HeardStarted(INT /*_PlanID*/) {
  const UGloamAIPlan* Plan = mSelector ? mSelector->mCurrentPlan : nullptr;
  std::string Line = Plan && Plan->mGoal ? std::string(*Plan->mGoal->mName) : std::string("?");
  if (mSelector && mSelector->mCurrentStep) Line += std::string(" ") + *mSelector->mCurrentStep->GetClass()->GetName();
  GScenarioPlans.push_back(Line);
}

namespace {

constexpr FLOAT ScenarioFrameTime = 1.f / 30.f;

class TestMapGuardAwarenessScenarioTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("TestMapGuardAwarenessScenarioTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("TestMapGuardAwarenessScenarioTest"), [](FNativePackageContents& P) {
        P.Class<UTestMapDisturbanceRecorder>();
        P.Class<UTestMapScenarioPlanWatcher>();
      });
    }
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    SavedFrame = GFrameCounter;
    Console = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
    Console->AddToRoot();
    ConsoleRoute = APlayerController::OnPlayerExec.Add(
        [this](APlayerController*, const TCHAR* _Cmd, FOutputDevice& _Ar) { return Console->ExecGloamCommand(_Cmd, _Ar) != FALSE; });
  }
  void TearDown() override {
    ConsoleRoute = FHookRegistration();
    if (Console) Console->RemoveFromRoot();
    GFrameCounter = SavedFrame;
  }
  // One frame of the map, counted as the engine counts them (the guard's vision pass goes by it).
  static void Tick(FTestMapWithHero& _Map) {
    _Map.Level.Tick(ScenarioFrameTime);
    ++GFrameCounter;
  }
  static AGloamPawn_NPC* FindGuard(FTestMapWithHero& _Map, AActor* _Spawner) {
    for (AActor* Actor : _Map.Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == _Spawner && NPC->mEventManager && NPC->mSensorConfigs.Num()) return NPC;
    }
    return nullptr;
  }
  // Plays the map as the run does, with the script's player variable naming the hero, up to the
  // frame the spawner's guard is set up in (null when he never is).
  static AGloamPawn_NPC* BeginScript(FTestMapWithHero& _Map, INT& _Frame) {
    auto* Player = Cast<APlayerController>(_Map.Hero->Controller);
    AActor* Spawner = _Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    if (!Player || !Spawner) return nullptr;
    Player->Player = ConstructObject<ULocalPlayer>(_Map.Level.GetPackage());
    _Map.Level.GetWorld()->GetWorldInfo()->Game = _Map.Game;
    _Map.Game->RegisterPawn(_Map.Hero);
    _Map.Level.BeginPlay();
    AGloamPawn_NPC* Guard = nullptr;
    for (; _Frame < 30 && !Guard; ++_Frame) {
      Tick(_Map);
      Guard = FindGuard(_Map, Spawner);
    }
    return Guard;
  }
  // Whether the first thing on the line from the guard's eyes to the hero is the pillar.
  static UBOOL IsPillarBetween(FTestMapWithHero& _Map, AGloamPawn_NPC* _Guard) {
    FCheckResult Hit(1.f);
    const FVector Eyes = _Guard->Location + FVector(0.f, 0.f, _Guard->BaseEyeHeight);
    return !_Map.Level.GetWorld()->SingleLineCheck(Hit, _Guard, _Map.Hero->Location, Eyes, TRACE_World) && Hit.Actor &&
           Hit.Actor->GetName() == TEXT("Pillar");
  }

  QWORD SavedFrame = 0;
  UGloamEngine* Console = nullptr;
  FHookRegistration ConsoleRoute;
};

TEST_F(TestMapGuardAwarenessScenarioTest, TheScriptHidesTheHeroBehindThePillarThenShowsHimToTheGuardFromTheStart) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  APlayerStart* Start = Map.Level.FindActor<APlayerStart>(TEXT("PlayerStart"));
  ASSERT_NE(Start, nullptr);
  FScopedLogCapture Log;
  INT Frame = 0;
  AGloamPawn_NPC* Guard = BeginScript(Map, Frame);
  ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";

  // Where the spawner puts him, before his plan walks him: 1,600 units away, facing the start.
  const FVector ToStart = FVector(Start->Location.X - Guard->Location.X, Start->Location.Y - Guard->Location.Y, 0.f);
  EXPECT_NEAR(ToStart.Size(), 1600.f, 2.f);
  const FVector Facing = FVector(Guard->Rotation.Vector().X, Guard->Rotation.Vector().Y, 0.f).SafeNormal();
  EXPECT_GT(Facing | ToStart.SafeNormal(), std::cos(1.f * PI / 180.f)) << "within a degree of the start";

  // The script has put the hero north of the pillar, which stands across the guard's sight line.
  const FVector Hidden(370.f, 520.f, 0.f);
  EXPECT_LT((FVector(Map.Hero->Location.X, Map.Hero->Location.Y, 0.f) - Hidden).Size(), 2.f) << "the hero was not hidden";
  EXPECT_TRUE(IsPillarBetween(Map, Guard));

  // Behind the pillar, then at the ledge and in the dark corner, the guard never senses him; at
  // the start from 3.5 s he does, within the second before the second listing.
  const BYTE Kind = Guard->mSensorConfigs[0]->mSenseKind;
  const INT ReturnFrame = appTrunc(3.5f / ScenarioFrameTime);
  INT FirstSensedFrame = -1;
  for (; Frame < appTrunc(4.6f / ScenarioFrameTime); ++Frame) {
    Tick(Map);
    if (Frame == 28) {
      EXPECT_TRUE(IsPillarBetween(Map, Guard)) << "still hidden as the guard reaches his post";
    }
    FGloamAISensedEntry Entry;
    if (FirstSensedFrame < 0 && Guard->IsSensedBy(Map.Hero, Kind, Entry)) FirstSensedFrame = Frame;
  }
  ASSERT_GE(FirstSensedFrame, ReturnFrame) << "sensed at " << FirstSensedFrame * ScenarioFrameTime << " s, before he was back";
  EXPECT_LT((FVector(Map.Hero->Location.X, Map.Hero->Location.Y, 0.f) - FVector(Start->Location.X, Start->Location.Y, 0.f)).Size(),
            2.f)
      << "the hero is not back at the start";
  EXPECT_LT(FirstSensedFrame, ReturnFrame + 30) << "the guard does not see him from his post";
  EXPECT_GT((Guard->Location - Start->Location).Size2D(), 1000.f) << "at the far band of his stimulus database";

  // Both listings were logged, each of his awareness machine, the civilian's and the route
  // guards' (the post guard, 1.5 s in, is set up before the first), the first of him calm.
  INT Listings = 0;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) Listings += Line.Text.InStr(TEXT("Awareness HSM [StageInfo]")) != INDEX_NONE;
  EXPECT_EQ(Listings, 8);
  EXPECT_TRUE(Log.Contains(TEXT("Awareness level 1 (calm): current 1")));
}

TEST_F(TestMapGuardAwarenessScenarioTest, SeenFromTheStartTheHeroBecomesASharedDisturbanceTheGuardReactsToAndLetsExpire) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  GScenarioDisturbances.clear();
  GScenarioPlans.clear();
  FScopedLogCapture Log;
  INT Frame = 0;
  AGloamPawn_NPC* Guard = BeginScript(Map, Frame);
  ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";
  auto* AI = Cast<AGloamAIController>(Guard->Controller);
  UGloamAISTAGE* Stage = Map.Game->AIManager ? Map.Game->AIManager->Stage : nullptr;
  ASSERT_TRUE(AI && AI->mActionSelector && AI->mAwarenessMindsetManager && Stage);
  Stage->mTemplates.InsertItem(ConstructObject<UTestMapDisturbanceRecorder>(Stage), 0);
  auto* Watcher = ConstructObject<UTestMapScenarioPlanWatcher>(Guard);
  Watcher->mSelector = AI->mActionSelector;
  auto* Listener = ConstructObject<UGloamAIActionSelectorListener>(Guard);
  Listener->__OnPlanStarted__Delegate.Bind(Watcher, FName(TEXT("HeardStarted")));
  AI->mActionSelector->mListeners.AddItem(Listener);

  // Both stand in the map's one room; a point far off the mesh is in none.
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  EXPECT_EQ(Rooms.GetRoomIDAtLocation(Map.Hero->Location, nullptr, nullptr), 0x01010101);
  EXPECT_EQ(Rooms.GetRoomIDAtLocation(Guard->Location, nullptr, nullptr), 0x01010101);
  EXPECT_EQ(Rooms.GetRoomIDAtLocation(FVector(20000.f, 20000.f, 0.f), nullptr, nullptr), -1);

  // Calm while the hero is out of his sight.
  for (; Frame < appTrunc(3.5f / ScenarioFrameTime); ++Frame) Tick(Map);
  EXPECT_TRUE(GScenarioDisturbances.empty()) << GScenarioDisturbances.front();
  EXPECT_EQ(AI->mAwarenessMindsetManager->GetCurrentLevel(), 1);
  EXPECT_EQ(Stage->GetGlobalAwarenessLevel(), 1);

  // Seen at 1,600 units, his sight tips the disturbance trigger: the sighting counts as a glimpse
  // (kind 28: the hero's camera state is not active) of severity 1, a new disturbance of the hero
  // (type 1) first perceived by the guard; he asks for suspicion and reacts, before the second
  // listing.
  for (; Frame < appTrunc(4.6f / ScenarioFrameTime); ++Frame) Tick(Map);
  ASSERT_GE(GScenarioDisturbances.size(), 2u);
  EXPECT_EQ(GScenarioDisturbances[0], "0 1 1 28 1");
  EXPECT_EQ(GScenarioDisturbances[1], "2 1 1 28 1");
  EXPECT_EQ(AI->mAwarenessMindsetManager->GetRequestedLevel(), 2);
  EXPECT_EQ(AI->mAwarenessMindsetManager->GetCurrentLevel(), 2);
  EXPECT_EQ(Stage->GetGlobalAwarenessLevel(), 2);
  INT Reactions = 0;
  for (const std::string& Plan : GScenarioPlans) Reactions += Plan == "React GGA_ReactToStimulus";
  EXPECT_GE(Reactions, 1) << "no reaction plan among " << GScenarioPlans.size() << " plans";
  std::vector<FString> Listings;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) {
    if (Line.Text.InStr(TEXT("Awareness level ")) != INDEX_NONE) Listings.push_back(Line.Text);
  }
  // Each listing shows the guard's machine, the civilian's, who stays calm by the north wall, and
  // both route guards', who never see the hero (the post guard comes 1.5 s in, before the first).
  ASSERT_EQ(Listings.size(), 8u);
  INT Suspicious = 0;
  INT Calm = 0;
  for (size_t i = 4; i < 8; ++i) {
    Suspicious += Listings[i].InStr(TEXT("Awareness level 2 (suspicious): current 2")) != INDEX_NONE;
    Calm += Listings[i].InStr(TEXT("Awareness level 1 (calm): current 1")) != INDEX_NONE;
  }
  EXPECT_EQ(Suspicious, 1) << *Listings[4] << " / " << *Listings[5];
  EXPECT_EQ(Calm, 3) << *Listings[4] << " / " << *Listings[5];

  // Once nothing holds it, the disturbance lasts two seconds more and the STAGE hears it expire.
  for (; Frame < appTrunc(12.f / ScenarioFrameTime) && GScenarioDisturbances.back()[0] != '3'; ++Frame) Tick(Map);
  EXPECT_EQ(GScenarioDisturbances.back(), "3 1 1 28 1");
  for (size_t i = 0; i + 1 < GScenarioDisturbances.size(); ++i) {
    EXPECT_NE(GScenarioDisturbances[i][0], '3') << "expired before its last news: " << GScenarioDisturbances[i];
  }
}

}  // namespace
