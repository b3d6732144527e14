// The built-in map's loop round the pillar: its root registers its action path with the game's
// action-path manager after loading and again with each checkpoint record, and leaves it when
// destroyed; the way round ends where a waypoint repeats; PillarLoop3 takes its sentries; its
// guard, let spawn, walks it and each waypoint logs his arrival.
#include "GloamEngine.h"
#include "GloamPawn_NPC.h"
#include "GloamSaveSlots.h"
#include "KynapseEngine.h"
#include "Navigation/ActionPath.h"
#include "Navigation/GloamRoomBoundary.h"
#include "SaveTestSupport.h"
#include "TestMapRouteTest.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"
#include "UnSequence.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TestMapPillarLoopTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    Map->Level.BeginPlay();
    const TCHAR* Names[] = {TEXT("PillarLoop1"), TEXT("PillarLoop2"), TEXT("PillarLoop3"), TEXT("PillarLoop4")};
    for (INT Index = 0; Index < 4; ++Index) {
      Loop[Index] = Map->Level.FindActor<AWaypoint>(Names[Index]);
      ASSERT_NE(Loop[Index], nullptr) << Names[Index];
    }
    Manager = Map->Game->ActionPathManager;
    ASSERT_NE(Manager, nullptr);
  }
  void TearDown() override {
    Map.reset();
    FSaveTest::TearDown();
  }
  UBOOL IsRegistered(AWaypoint* _Waypoint) const { return Manager->mRegisteredWaypoints.ContainsItem(_Waypoint); }

  std::unique_ptr<FTestMapWithHero> Map;
  AWaypoint* Loop[4] = {};
  UActionPathManager* Manager = nullptr;
};

TEST_F(TestMapPillarLoopTest, TheLoopsRootRegistersOnLoadAndWithEachCheckpointRecordAndLeavesWhenDestroyed) {
  UActionPathObject* Path = Loop[0]->GetActionPath();
  ASSERT_NE(Path, nullptr);
  for (AWaypoint* Waypoint : Loop) EXPECT_EQ(Waypoint->GetActionPath(), Path) << *Waypoint->GetName();
  EXPECT_EQ(Path->mRootWaypoint, Loop[0]);
  EXPECT_TRUE(IsRegistered(Loop[0]));
  for (INT Index = 1; Index < 4; ++Index) EXPECT_FALSE(IsRegistered(Loop[Index])) << "only the root";
  // The map's loading keeps its navigation world under its name.
  ASSERT_NE(GetNavWorldRecord(), nullptr);
  EXPECT_EQ(GetNavWorldRecord()->Name, FString(TEXT("GloamTestMap")));
  EXPECT_EQ(GetNavWorldRecord()->NavigationWorld, GetCurrentKynapseWorld(Map->Level.GetWorld()));

  // A checkpoint's records register the root again (and nothing else).
  Manager->mRegisteredWaypoints.Empty();
  Engine->SaveCheckpoint(Map->Hero->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint)->bPresent);
  EXPECT_TRUE(IsRegistered(Loop[0]));
  for (INT Index = 1; Index < 4; ++Index) EXPECT_FALSE(IsRegistered(Loop[Index]));
  EXPECT_TRUE(IsRegistered(Map->Level.FindActor<AWaypoint>(TEXT("RouteA")))) << "the patrol route's root as well";

  // Destroyed, a waypoint in the middle leaves the registrations alone; the root leaves.
  ASSERT_TRUE(Loop[2]->Destroy());
  EXPECT_TRUE(IsRegistered(Loop[0]));
  ASSERT_TRUE(Loop[0]->Destroy());
  EXPECT_FALSE(IsRegistered(Loop[0]));
}

TEST_F(TestMapPillarLoopTest, TheWayRoundEndsWhereAWaypointRepeatsAndTheThirdWaypointTakesItsSentries) {
  UActionPathExecutionContext* Context = ConstructObject<UActionPathExecutionContext>(Map->Level.GetPackage());
  TArray<FWaypointLocation> Way;
  EXPECT_EQ(Loop[0]->GetMovementPath(Context, Way, 0, FALSE), 5);
  ASSERT_EQ(Way.Num(), 5);
  for (INT Index = 0; Index < 5; ++Index) EXPECT_EQ(Way(Index).mLocation, Loop[Index % 4]->Location) << Index;

  const FName Sentry(TEXT("PillarSentry")), Other(TEXT("Guard"));
  EXPECT_TRUE(Loop[2]->IsRoleAccepted(NAME_None));
  EXPECT_TRUE(Loop[2]->IsRoleAccepted(Sentry));
  EXPECT_FALSE(Loop[2]->IsRoleAccepted(Other));
  EXPECT_FALSE(Loop[1]->IsRoleAccepted(Sentry)) << "without an accept-roles attribute only role 0";
}

// The guards plan with the builder pairs the game ships.
class TestMapPillarGuardTest : public TestMapRouteTest {};

// Let spawn, the loop's guard walks round from PillarLoop1 and the level script logs him at each.
TEST_F(TestMapPillarGuardTest, ItsGuardWalksTheLoopAndEachWaypointLogsHisArrival) {
  FScopedLogCapture Log;
  USequence* Script = nullptr;
  for (USequence* Sequence : Map->Level.GetLevel()->GameSequences) {
    if (Sequence && Sequence->GetName() == TEXT("Main_Sequence")) Script = Sequence;
  }
  ASSERT_NE(Script, nullptr);
  TArray<USequenceObject*> Found;
  Script->FindSeqObjectsByName(TEXT("PillarLoop_Spawn"), Found, FALSE);
  auto* Spawn = Found.Num() == 1 ? Cast<USequenceOp>(Found(0)) : nullptr;
  ASSERT_NE(Spawn, nullptr);
  auto* Spawner = Map->Level.FindActor<AWaypointNPCSpawner>(TEXT("PillarGuardSpawner"));
  ASSERT_NE(Spawner, nullptr);
  for (INT Frame = 0; Frame < 15; ++Frame) Map->Level.Tick(1.f / 15.f);
  EXPECT_EQ(Spawner->mSpawnedNPCs.Num(), 0) << "held in a plain run";
  ASSERT_TRUE(Spawn->ActivateInput(nullptr, 0));
  const TCHAR* Lines[] = {TEXT("Pillar guard at PillarLoop1"), TEXT("Pillar guard at PillarLoop2"), TEXT("Pillar guard at PillarLoop3"),
                          TEXT("Pillar guard at PillarLoop4")};
  INT Reached = 0;
  for (INT Frame = 0; Frame < 60 * 15 && Reached < 4; ++Frame) {
    Map->Level.Tick(1.f / 15.f);
    while (Reached < 4 && Log.Contains(Lines[Reached])) ++Reached;
  }
  ASSERT_EQ(Spawner->mSpawnedNPCs.Num(), 1);
  EXPECT_EQ(Reached, 4) << "the guard stands at (" << Spawner->mSpawnedNPCs(0)->Location.X << ", " << Spawner->mSpawnedNPCs(0)->Location.Y
                        << ")";
}

}  // namespace
