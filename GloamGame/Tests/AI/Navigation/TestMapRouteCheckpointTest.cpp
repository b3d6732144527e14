// The built-in map's route through a checkpoint: saved while the route guard is on his way from
// RouteB to RouteC, or in the guards' talk at RouteC, a load brings his run back there, walking
// the same way, with the laps RouteA counted as they were at the save.
#include "GameContent.h"
#include "GloamAIActionSelector.h"
#include "GloamAIController.h"
#include "GloamEngine.h"
#include "GloamPawn_NPC.h"
#include "GloamSaveSlots.h"
#include "GloamSeqEvt_WaypointEvent.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointAction.h"
#include "Navigation/WaypointAttributes.h"
#include "SaveTestSupport.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"
#include "UnConfig.h"
#include "UnSequence.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr FLOAT RouteFrame = 1.f / 15.f;

class TestMapRouteCheckpointTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    // The guards plan with the builder pairs the game ships.
    BuilderPairs.Load();
    if (HasFatalFailure()) return;

    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    Map->Level.BeginPlay();
    A = Map->Level.FindActor<AWaypoint>(TEXT("RouteA"));
    B = Map->Level.FindActor<AWaypoint>(TEXT("RouteB"));
    C = Map->Level.FindActor<AWaypoint>(TEXT("RouteC"));
    Spawner = Map->Level.FindActor<AWaypointNPCSpawner>(TEXT("RouteGuardSpawner"));
    ASSERT_TRUE(A && B && C && Spawner);
    Path = A->GetActionPath();
    ASSERT_NE(Path, nullptr);
  }
  void TearDown() override {
    Map.reset();
    FSaveTest::TearDown();
  }

  // The route's run under way, null when nobody walks it.
  UActionPathExecutionContext* Run() const { return Path->mExecutingContext; }
  UBOOL IsOn(const AWaypoint* _Current, const AWaypoint* _Previous) const {
    const UActionPathExecutionContext* Context = Run();
    return Context && Context->mCurrentNode.mObject == _Current && Context->mPreviousNode.mObject == _Previous;
  }
  // Ticks until the route's run stands as asked, at most _Seconds.
  template <class FDone>
  UBOOL TickUntil(FDone _Done, FLOAT _Seconds) {
    for (INT Frame = 0; Frame < (INT)(_Seconds / RouteFrame); ++Frame) {
      if (_Done()) return TRUE;
      Map->Level.Tick(RouteFrame);
    }
    return _Done();
  }
  // RouteA's "Rounds" as the route keeps it.
  INT Rounds() const {
    auto* Value = Cast<UWaypointVariableAttributeInt>(A->GetWaypointAttribute(A->FindAttribute(FName(TEXT("Rounds"))), TRUE));
    return Value ? Value->mValue : -1;
  }
  USequenceEvent* Event(const TCHAR* _Name) const {
    for (USequence* Sequence : Map->Level.GetLevel()->GameSequences) {
      if (auto* Found = Sequence ? FindObject<UGloamSeqEvt_WaypointEvent>(Sequence, _Name) : nullptr) return Found;
    }
    return nullptr;
  }

  // Saves once the route guard is on his way from B to C (_bInTheTalk: in the talk, C's first
  // action), lets him walk on to his next lap, loads, and checks that his new run is back on the
  // saved leg, forwards, at the saved action, with the laps counted at the save.
  void SaveAfterBAndLoad(UBOOL _bInTheTalk) {
    ASSERT_TRUE(TickUntil([&] { return IsOn(C, B) && (Run()->mCurrentAction != nullptr) == _bInTheTalk; }, 60.f));
    SavedRounds = Rounds();
    ASSERT_GE(SavedRounds, 1);
    const INT SavedAction = _bInTheTalk ? C->FindAction(Run()->mCurrentAction) : -1;
    Engine->SaveCheckpoint(Map->Hero->Location, SaveKind_Checkpoint, TEXT(""));
    Engine->ServiceCheckpointRequest();
    ASSERT_TRUE(Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint)->bPresent);

    // Only the save can take him back from his next lap, with A's count one higher.
    ASSERT_TRUE(TickUntil([&] { return IsOn(B, A); }, 40.f)) << "the route guard never walked on to his next lap";
    ASSERT_EQ(Rounds(), SavedRounds + 1);
    Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
    Engine->ServiceCheckpointRequest();
    EXPECT_EQ(Rounds(), SavedRounds) << "the route's copy of \"Rounds\" comes back from the save";

    ASSERT_TRUE(TickUntil([&] { return Run() != nullptr; }, 5.f)) << "nobody walks the route after the load";
    EXPECT_TRUE(IsOn(C, B)) << "at " << (Run()->mCurrentNode.mObject ? *Run()->mCurrentNode.mObject->GetName() : TEXT("none"));
    EXPECT_EQ(Run()->mDirection, UActionPathExecutionContext::DIRECTION_Forwards);
    EXPECT_EQ(Run()->mResumeActionIndex, SavedAction);
    AGloamPawn_NPC* Guard = Run()->GetNPC();
    ASSERT_NE(Guard, nullptr);
    EXPECT_EQ(Guard->Owner, Spawner);
    EXPECT_EQ(Guard->mCurrentWaypoint, C);
  }

  INT SavedRounds = -1;
  FShippedBuilderPairs BuilderPairs;
  std::unique_ptr<FTestMapWithHero> Map;
  AWaypoint* A = nullptr;
  AWaypoint* B = nullptr;
  AWaypoint* C = nullptr;
  AWaypointNPCSpawner* Spawner = nullptr;
  UActionPathObject* Path = nullptr;
};

TEST_F(TestMapRouteCheckpointTest, ASaveOnTheWayFromBToCResumesTowardsCForwardsWithTheLapsCounted) { SaveAfterBAndLoad(FALSE); }

// As a plain run saves at 12 s: the first waypoint event after the load is C's, and the lap after
// it counts on from the saved laps.
TEST_F(TestMapRouteCheckpointTest, ASaveInTheTalkAtCResumesThereAndCIsTheFirstWaypointReached) {
  const TCHAR* const Names[] = {TEXT("Route_AtA"), TEXT("Route_AtB"), TEXT("Route_AtC")};
  USequenceEvent* Events[3] = {};
  for (INT i = 0; i < 3; ++i) ASSERT_NE(Events[i] = Event(Names[i]), nullptr) << Names[i];
  INT Counts[3] = {};
  SaveAfterBAndLoad(TRUE);
  if (HasFatalFailure()) return;
  for (INT i = 0; i < 3; ++i) Counts[i] = Events[i]->TriggerCount;
  INT First = INDEX_NONE;
  TickUntil(
      [&] {
        for (INT i = 0; i < 3 && First == INDEX_NONE; ++i) {
          if (Events[i]->TriggerCount != Counts[i]) First = i;
        }
        return First != INDEX_NONE;
      },
      30.f);
  ASSERT_NE(First, INDEX_NONE) << "no waypoint of the route was reached after the load";
  EXPECT_STREQ(Names[First], TEXT("Route_AtC"));
  ASSERT_TRUE(TickUntil([&] { return IsOn(B, A); }, 40.f));
  EXPECT_EQ(Rounds(), SavedRounds + 1);
}

}  // namespace
