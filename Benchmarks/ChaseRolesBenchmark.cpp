// The chase's role tick with 12 chasers around the hero on a level the test builder makes: eight
// melee and four ranged guards in his room, some close enough to crowd, with the fight timers of
// a fight under way. One iteration is one UpdateRoles; reported in microseconds per update.
#include "GameObjectsStart.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamASGPManager.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnCoreGlobals.h"
#include "UnObject.h"
#include "UnWorldInfo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr INT NumChasers = 12;
// Given both to the room actor and to the hero's current room, so the two agree without any room
// detection having run.
constexpr INT HeroRoomId = 0x00000101;
constexpr FLOAT FrameTime = 1.f / 30.f;

struct FChaseRolesScene {
  // The first member, so it is ready before the constructor body adds the floor and spawns actors.
  FTestLevelBuilder Level{TEXT("ChaseRolesBenchmarkMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamAISTAGESituationChaseRefactor* Chase = nullptr;

  FChaseRolesScene() {
    Level.AddFloor(FVector(0, 0, 0), 6000.f, 6000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    // Has to precede the lines below that reach through AIManager and HeroPositionClient.
    Game->CreateManagers();
    // The game is set both in the global and in the world info, so code that looks it up by either
    // route finds this one.
    GCurrentGameInfo = Game;
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    auto* Room = Level.Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
    Room->mRoomId = (DWORD)HeroRoomId;
    Room->mExtent = FVector(3000, 3000, 500);
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    Hero->mCurrentRoomId = HeroRoomId;
    Hero->mChaseState = 2;
    Game->AIManager->mHero = Hero;
    // The quotas are smaller than the crowd: the ranged one is 3, while four of the chasers are
    // ranged.
    Game->HeroPositionClient->mCloseQuota = 4;
    Game->HeroPositionClient->mFarQuota = 6;
    Game->HeroPositionClient->mRangedQuota = 3;
    auto* Definition = ConstructObject<UGloamNPCDefinition>(Level.GetPackage());
    // One default profile in one definition, which all the chasers share.
    Definition->mCombatProfiles.AddItem(FGloamNPCCombatProfile());
    Chase = ConstructObject<UGloamAISTAGESituationChaseRefactor>(UObject::GetTransientPackage());
    Chase->Initialize(Game->AIManager->Stage);
    Chase->mHero = Hero;
    Chase->mStage4RequestFlags = UGloamAISTAGESituationChaseRefactor::STAGEREQ_Wanted;
    for (INT Index = 0; Index < NumChasers; ++Index) {
      // Two rings: the inner one close enough for neighbours to crowd.
      const FLOAT Radius = Index % 2 ? 260.f : 700.f;
      // Steps of 30 degrees, with odd indices on the inner ring. Neighbours there are 60 degrees
      // apart, which at radius 260 puts them 260 units from each other; on the outer ring it is
      // 700.
      const FLOAT Angle = 2.f * PI * Index / NumChasers;
      const FVector At(Radius * std::cos(Angle), Radius * std::sin(Angle), 100.f);
      auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                       AGloamAIControllerSTAGEActor::StaticClass()));
      NPC->Health = 100;
      NPC->mNPCDefinition = Definition;
      NPC->mTargetPawn = Hero;
      // Or-ed in, so flags set while spawning are kept.
      NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_InHeroRoom;
      // Indices 2, 5, 8 and 11 are ranged, two on each ring; the other eight are melee.
      NPC->mCombatStyle = Index % 3 == 2 ? AGloamPawn_NPC::COMBATSTYLE_Ranged : AGloamPawn_NPC::COMBATSTYLE_Melee;
      // The four timers repeat with different periods (7, 5, 4 and 6), so the chasers don't share
      // one set of values. Index 11 gets 2.0, 0.7, 3.9 and 4.5.
      NPC->mAttackReadiness = 0.5f * (Index % 7);
      NPC->mSupportTimer1 = 0.7f * (Index % 5);
      NPC->mSupportTimer2 = 1.3f * (Index % 4);
      NPC->mEngagementTimer = 0.9f * (Index % 6);
      Chase->mParticipants.AddItem(NPC);
    }
  }

  static FChaseRolesScene& Get() {
    StartGameObjectSystem();
    // Built on the first call and then kept until the program ends. When the benchmark function is
    // entered again, UpdateRoles carries on from the state the earlier run left.
    static std::unique_ptr<FChaseRolesScene> Scene(new FChaseRolesScene());
    return *Scene;
  }
};

void BM_ChaseRoleTick_12Chasers(benchmark::State& State) {
  FChaseRolesScene& Scene = FChaseRolesScene::Get();
  // The scene's constructor sets this only once, so it is set again for each entry.
  GCurrentGameInfo = Scene.Game;
  for (auto _ : State) {
    Scene.Chase->UpdateRoles(FrameTime);
    benchmark::DoNotOptimize(Scene.Chase->mPrimaryMeleeCount);
  }
  // Both counters are read after the loop, so they show the state after the last update, not an
  // average over the run.
  State.counters["chasers"] = Scene.Chase->mParticipants.Num();
  State.counters["primary_melee"] = Scene.Chase->mPrimaryMeleeCount;
}

}  // namespace

BENCHMARK(BM_ChaseRoleTick_12Chasers)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
