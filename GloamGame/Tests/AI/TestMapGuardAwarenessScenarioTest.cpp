// The built-in map's guard and the level script that shows what he makes of the hero: he stands
// 1,600 units from the player start, facing it; as the level loads the script puts the hero behind
// the pillar, out of his sight, lists his awareness machine, puts the hero back at the start, in his
// sight, and lists it again. The script's commands reach the game's console as in a run.
#include "GloamEngine.h"
#include "GloamPawn_NPC.h"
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

namespace {

constexpr FLOAT ScenarioFrameTime = 1.f / 30.f;

class TestMapGuardAwarenessScenarioTest : public ::testing::Test {
protected:
  void SetUp() override {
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
  auto* Player = Cast<APlayerController>(Map.Hero->Controller);
  ASSERT_NE(Player, nullptr);
  // The local player's, so that the script's player variable names him.
  Player->Player = ConstructObject<ULocalPlayer>(Map.Level.GetPackage());
  Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
  Map.Game->RegisterPawn(Map.Hero);
  APlayerStart* Start = Map.Level.FindActor<APlayerStart>(TEXT("PlayerStart"));
  AActor* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_TRUE(Start && Spawner);
  FScopedLogCapture Log;
  Map.Level.BeginPlay();

  // Where the spawner puts him, before his plan walks him: 1,600 units away, facing the start.
  AGloamPawn_NPC* Guard = nullptr;
  INT Frame = 0;
  for (; Frame < 30 && !Guard; ++Frame) {
    Tick(Map);
    Guard = FindGuard(Map, Spawner);
  }
  ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";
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

  // Both listings of his awareness machine were logged, the first of him calm.
  INT Listings = 0;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) Listings += Line.Text.InStr(TEXT("Awareness HSM [StageInfo]")) != INDEX_NONE;
  EXPECT_EQ(Listings, 2);
  EXPECT_TRUE(Log.Contains(TEXT("Awareness level 1 (calm): current 1")));
}

}  // namespace
