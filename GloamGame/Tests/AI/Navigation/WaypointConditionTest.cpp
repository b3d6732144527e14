// The waypoint condition kinds beside the expression: the operand base, the filter on the life
// state of spawned NPCs, and the condition that waits for a friend to reach a waypoint.
#include "GloamPawn_NPC.h"
#include "Navigation/WaypointCondition.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

// An operand that leaves every operation to the base.
class UConditionTestBareOperand : public UWaypointActionOperand {
  DECLARE_CLASS(UConditionTestBareOperand, UWaypointActionOperand, 0, WaypointConditionTest)
};
IMPLEMENT_CLASS(UConditionTestBareOperand) {}

// A condition whose own answer is always true, so that only the filter decides.
class UConditionTestTrue : public UWaypointActionCondition {
  DECLARE_CLASS(UConditionTestTrue, UWaypointActionCondition, 0, WaypointConditionTest)

public:
  UBOOL GetValue(UBOOL& _OutValue, UActionPathExecutionContext* /*_Context*/) override {
    // The return value says the answer is known, while the filter's verdict goes into the value. A
    // test can thus tell a filter that rejects from a condition that cannot be told.
    _OutValue = CheckNPCState();
    return TRUE;
  }
};
IMPLEMENT_CLASS(UConditionTestTrue) {}

namespace {

class WaypointConditionTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // Registers the two classes above under the package named in their DECLARE_CLASS, before a
    // test constructs one.
    UObject::StaticRegisterNativePackage(TEXT("WaypointConditionTest"), [](FNativePackageContents& P) {
      P.Class<UConditionTestBareOperand>();
      P.Class<UConditionTestTrue>();
    });
    Game = StartGame();
    ASSERT_TRUE(Game);
  }

  // The pawn goes straight into mSpawnedNPCs, so the spawner's own spawning is not needed. A null
  // pawn leaves the list empty, which the tests use for a spawner that has produced nobody yet.
  AWaypointNPCSpawner* Spawner(AGloamPawn_NPC* _LastPawn) {
    auto* New = Level->Spawn<AWaypointNPCSpawner>(FVector(0, 200, 50));
    if (New && _LastPawn) New->mSpawnedNPCs.AddItem(_LastPawn);
    return New;
  }

  // Callers that need several pawns pass further places, so that they do not all stand on one
  // spot. The result is null when the spawn fails or gives another class.
  AGloamPawn_NPC* NPC(const FVector& _At = FVector(100, 0, 90)) {
    return Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  }

  AWorldLifeTestGameInfo* Game = nullptr;
};

TEST_F(WaypointConditionTest, TheOperandBaseReportsItselfAndGivesNoAnswer) {
  auto* Bare = ConstructObject<UConditionTestBareOperand>(UObject::GetTransientPackage());
  FScopedLogCapture Log;
  // The history is emptied first because the comparison below expects exactly one message.
  GErrorHist[0] = 0;
  UBOOL bValue = TRUE;
  EXPECT_FALSE(Bare->GetValue(bValue, nullptr)) << "nothing was evaluated";
  EXPECT_FALSE(bValue);
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (UWaypointActionOperand::GetValue)");
  EXPECT_EQ(Bare->GetValueType(), UWaypointVariableAttributeBool::StaticClass());
  INT Int = 3;
  // GetValue overwrote its argument with FALSE, but this one must leave the 3 alone when it has no
  // answer.
  EXPECT_FALSE(Bare->GetIntValue(Int));
  EXPECT_EQ(Int, 3);
}

// Filter 0 lets everything pass, 1 wants the pawns up, 2 wants them down, and the unlisted 7
// behaves like 0. Both spawners have to agree: with filter 1, an alive pawn beside a dead one is
// rejected.
TEST_F(WaypointConditionTest, TheStateFilterLooksAtTheLastPawnOfEachSpawner) {
  AGloamPawn_NPC* Alive = NPC();
  AGloamPawn_NPC* Dead = NPC(FVector(200, 0, 90));
  AGloamPawn_NPC* Flagged = NPC(FVector(300, 0, 90));
  ASSERT_TRUE(Alive && Dead && Flagged);
  // There are two ways to be down: no health left, or the lowest status bit set. Filter 2 accepts
  // one pawn of each kind in the same row.
  Dead->Health = 0;
  Flagged->mWaypointStatusFlags |= 1u;
  AWaypointNPCSpawner* Empty = Spawner(nullptr);
  AWaypointNPCSpawner* Earlier = Spawner(Dead);
  Earlier->mSpawnedNPCs.AddItem(Alive);  // only the last one counts

  struct FCase {
    BYTE Filter;
    AWaypointNPCSpawnerBase* First;
    AWaypointNPCSpawnerBase* Second;
    UBOOL bPasses;
  } const Cases[] = {
      {0, Spawner(Dead), nullptr, TRUE},
      {1, Spawner(Alive), nullptr, TRUE},
      {1, Spawner(Dead), nullptr, FALSE},
      {1, Spawner(Flagged), nullptr, FALSE},
      {1, Earlier, Spawner(Alive), TRUE},
      {1, Spawner(Alive), Spawner(Dead), FALSE},
      {2, Spawner(Dead), Spawner(Flagged), TRUE},
      {2, Spawner(Alive), nullptr, FALSE},
      {7, Spawner(Dead), nullptr, TRUE},
      // Spawners without a pawn, or none at all, are skipped.
      {1, Empty, nullptr, TRUE},
      {2, nullptr, Empty, TRUE},
  };
  for (const FCase& Case : Cases) {
    auto* Condition = ConstructObject<UConditionTestTrue>(Game);
    Condition->NPCStateFilter = Case.Filter;
    Condition->mFirstNPCSpawner = Case.First;
    Condition->mSecondNPCSpawner = Case.Second;
    UBOOL bValue = FALSE;
    EXPECT_TRUE(Condition->GetBoolValue(bValue));
    // The pointer difference gives the index of the row, since the cases have no names.
    EXPECT_EQ(bValue, Case.bPasses) << &Case - Cases;
    EXPECT_TRUE(Condition->IsBoolean());
  }
}

// Nothing is registered up front. The first evaluation that finds a pawn in the spawner keeps it
// and adds a listener to it, and later evaluations report what that listener has noted.
TEST_F(WaypointConditionTest, AFriendArrivesOnceItsPawnReachesTheTargetWaypoint) {
  AWaypoint* Target = Level->Spawn<AWaypoint>(FVector(500, 0, 50));
  AWaypoint* Elsewhere = Level->Spawn<AWaypoint>(FVector(-500, 0, 50));
  AWaypointNPCSpawner* FriendSpawner = Spawner(nullptr);
  ASSERT_TRUE(Target && Elsewhere && FriendSpawner);
  auto* Condition = ConstructObject<UWaypointActionCondition_FriendArrived>(Game);
  Condition->mFriendSpawner = FriendSpawner;
  Condition->mTargetWaypoint = Target;

  UBOOL bValue = TRUE;
  EXPECT_FALSE(Condition->GetValue(bValue, nullptr)) << "no friend yet";
  EXPECT_FALSE(bValue);

  AGloamPawn_NPC* Friend = NPC();
  ASSERT_TRUE(Friend);
  FriendSpawner->mSpawnedNPCs.AddItem(Friend);
  // The call now succeeds with the value FALSE, meaning "not yet"; without a friend it failed,
  // meaning "cannot be told".
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  EXPECT_FALSE(bValue);
  EXPECT_EQ(Condition->mFriendPawn, Friend);
  ASSERT_EQ(Friend->mWaypointReachedListeners.Num(), 1);

  // The notice carries a place, not a waypoint, so the arrival is judged by location: (-500, 0,
  // 50) is not the target, (500, 0, 50) is.
  Friend->NotifyWaypointReached(Elsewhere->Location);
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  EXPECT_FALSE(bValue);
  Friend->NotifyWaypointReached(Target->Location);
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  EXPECT_TRUE(bValue);
  Friend->NotifyWaypointReached(Elsewhere->Location);
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  EXPECT_TRUE(bValue) << "an arrival is never taken back";

  // The filter still applies to the answer.
  Condition->NPCStateFilter = UWaypointActionCondition::NPCSTATE_Down;
  Condition->mFirstNPCSpawner = FriendSpawner;
  // The friend has arrived but is still alive, and the filter asks for a pawn that is down. The
  // answer turns to FALSE yet stays a valid one.
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  EXPECT_FALSE(bValue);

  // Takes the listener off the pawn and clears the flag together, so the friend keeps no tie to a
  // condition that is done.
  Condition->Unregister();
  EXPECT_EQ(Friend->mWaypointReachedListeners.Num(), 0);
  EXPECT_FALSE(Condition->mArrivalFlags & UWaypointActionCondition_FriendArrived::ARRIVAL_Registered);
}

// No arrival is ever notified here, so the TRUE comes from the pawn's health alone. Otherwise a
// wait for a friend who died on the way would have no end.
TEST_F(WaypointConditionTest, ADeadFriendCountsAsArrived) {
  AGloamPawn_NPC* Friend = NPC();
  ASSERT_TRUE(Friend);
  Friend->Health = 0;
  auto* Condition = ConstructObject<UWaypointActionCondition_FriendArrived>(Game);
  Condition->mFriendSpawner = Spawner(Friend);
  Condition->mTargetWaypoint = Level->Spawn<AWaypoint>(FVector(500, 0, 50));
  UBOOL bValue = FALSE;
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  EXPECT_TRUE(bValue);
}

}  // namespace
