// The go-to request's machine: what the root decides at the start of a walk, the waypoint list
// laid as the bot's path, the result that stops the walk without ending it, and the splice of a
// fresh path onto the one followed.
#include "GameContent.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamFocusControlHips.h"
#include "GloamPawnARGoto.h"
#include "GloamPawn_NPC.h"
#include "GameStateMachineBase.h"
#include "KyBot.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "Navigation/GloamGotoHsm.h"
#include "TestLevelBuilder.h"
#include "TestWalkerMapTest.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Follows the go-to request from its start to its end on three levels: a pawn without a bot whose
// walk is stepped by hand with UpdateWalk, the path splice called directly on hand-made paths, and
// the map's walker, whose queued requests advance with the level's ticks. A request is
// initialised, given a destination or waypoint list, and then started or queued. Its machine and
// context exist only while it walks, so the tests read them before the request ends or is
// cancelled. Here a request without a machine or root reports 0.
INT StateOf(const UGloamPawnARGoto* _Request) {
  const FGameState* Root = _Request->mNavHSM ? _Request->mNavHSM->GetRootState() : nullptr;
  return Root ? Root->GetStateTypeId() : 0;
}

// -- A pawn without a bot: the root's decision -----------------------------------------------------

class GotoHsmTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0.f, 0.f, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AGloamAIPuppetController::StaticClass()));
    ASSERT_TRUE(NPC);
    // Facing yaw 0 makes a requested final yaw equal to the turn it needs.
    NPC->SetRotation(FRotator(0, 0, 0));
  }
  // Starts the walk at once instead of queueing it, so the root has already decided on return and
  // the caller supplies the frames. The final yaw is a pointer because 0 is a valid direction, and
  // null means that none was asked for.
  UGloamPawnARGoto* StartTo(const FVector& _Offset, const INT* _FinalYaw = nullptr) {
    auto* Request = ConstructObject<UGloamPawnARGoto>(NPC);
    Request->Init(NPC);
    Request->SetDestination(NPC->Location + _Offset, FALSE);
    if (_FinalYaw) Request->SetFinalDirection(FRotator(0, *_FinalYaw, 0).Vector());
    Request->StartWalk();
    return Request;
  }

  FTestLevelBuilder Level{TEXT("GotoHsmMap")};
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(GotoHsmTest, AGoalWithinTheArrivalRadiusAtTheSameHeightLeavesTheRootIdleAndArrived) {
  struct Case {
    const char* Name;
    FVector Offset;
    UBOOL bArrived;
  };
  const Case Cases[] = {
      {"within the radius", FVector(12.f, 0.f, 0.f), TRUE},
      {"past the radius", FVector(60.f, 0.f, 0.f), FALSE},
      // Twice the half height (86) is the most it may lie above.
      {"above by more than twice the half height", FVector(0.f, 0.f, 200.f), FALSE},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Name);
    UGloamPawnARGoto* Request = StartTo(Each.Offset);
    // The context is dereferenced just below, so a missing one has to end the test here.
    ASSERT_NE(Request->mNavContext, nullptr);
    ASSERT_NE(Request->mHipsFocus, nullptr);
    ASSERT_NE(Request->mPathObject, nullptr);
    EXPECT_EQ(Request->mNavContext->bArrived, Each.bArrived);
    EXPECT_EQ((Request->mGotoFlags & UGloamPawnARGoto::GOTOREQ_ArrivedAtStart) != 0, Each.bArrived != 0);
    EXPECT_EQ(StateOf(Request), Each.bArrived ? GotoRootState::StaticStateTypeId() : GotoFollowState::StaticStateTypeId());
    // An arrived walk ends at its next frame.
    Request->UpdateWalk(0.05f);
    EXPECT_EQ(Request->IsEnded(), Each.bArrived != 0);
    // Cancelling must release the machine and the path object whether or not the walk has already
    // ended, and it clears the pawn for the next case.
    Request->Cancel();
    EXPECT_EQ(Request->mNavHSM, nullptr);
    EXPECT_EQ(Request->mPathObject, nullptr);
  }
}

TEST_F(GotoHsmTest, AFinalYawWithinTheToleranceDoesNotTurnThePawn) {
  struct Case {
    INT Yaw;
    UBOOL bTurns;
  };
  // The tolerance is the hips focus's 500 units; the difference is taken in 16 bits.
  const Case Cases[] = {{300, FALSE}, {-300, FALSE}, {65536 - 200, FALSE}, {3000, TRUE}, {65536 - 900, TRUE}};
  // As 16-bit differences, 65536 - 200 is -200, inside the 500 units, while 65536 - 900 is -900
  // and needs a turn.
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Yaw);
    // An offset of 5 lies within the arrival radius, so the yaw alone decides between idling and
    // turning.
    UGloamPawnARGoto* Request = StartTo(FVector(5.f, 0.f, 0.f), &Each.Yaw);
    EXPECT_EQ(StateOf(Request), Each.bTurns ? GotoRotateState::StaticStateTypeId() : GotoRootState::StaticStateTypeId());
    EXPECT_EQ(Request->mNavContext->bArrived, !Each.bTurns);
    if (Each.bTurns) {
      // The hips bring it round; the turn ends on the focus reached and the walk with it.
      EXPECT_EQ(NPC->GetFocusComponent(NPCFOCUS_Body), Request->mHipsFocus);
      // At most 20 frames of 0.05 s, one second in all, so a turn that never completes fails the
      // check below instead of hanging.
      for (INT Frame = 0; Frame < 20 && !Request->IsEnded(); ++Frame) Request->UpdateWalk(0.05f);
      EXPECT_TRUE(Request->IsEnded());
      EXPECT_NE(NPC->GetFocusComponent(NPCFOCUS_Body), Request->mHipsFocus) << "the turn let go of the hips";
    }
    Request->Cancel();
    // A turn leaves the pawn facing its final yaw, and the next case again counts its difference
    // from 0.
    NPC->SetRotation(FRotator(0, 0, 0));
  }
}

// -- The splice ------------------------------------------------------------------------------------

TEST(GotoSpliceTest, TheSplicedPathKeepsThePawnsNodeTheOldRemainingNodesAndTheComputedOnesWithTwoPathEnds) {
  // The old nodes lie at X 0 to 4 with Y 0, and the computed ones at X 4 with Y 1 to 3, so the
  // coordinates show which path a spliced node came from.
  Ky::Path Old;
  for (INT Index = 0; Index < 5; ++Index) Old.AddNode(Ky::Vec3(FLOAT(Index), 0.f, 0.f));
  Old.AddNodeFlags(2, Ky::PathNodeEnd);
  // A crossing from node 3 to node 4 comes along at its new place.
  Old.PathObjectSteps = {{3, nullptr, 5}};
  Old.Close();
  Ky::Path Computed;
  for (INT Index = 0; Index < 3; ++Index) Computed.AddNode(Ky::Vec3(4.f, FLOAT(Index + 1), 0.f));
  Computed.Close();

  struct Case {
    const char* Name;
    FVector Pawn;
    std::vector<FLOAT> OldX;  // the old nodes kept, by X
    UBOOL bDroppedEnd;
    // A kept node that ended a path keeps its flag.
    INT CarriedEnd;
  };
  const Case Cases[] = {
      {"pawn short of its current node", FVector(1.2f, 0.f, 0.f), {2.f, 3.f, 4.f}, FALSE, 1},
      // Within half the bot radius (0.15) of the current node: it is dropped, and it ended a path.
      {"pawn on its current node", FVector(2.05f, 0.f, 0.f), {3.f, 4.f}, TRUE, -1},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Name);
    Ky::Path Spliced;
    UBOOL bDroppedEnd = FALSE;
    FVector Dropped;
    // The current node is 2, at X 2. A pawn at 1.2 is 0.8 away and the node stays; at 2.05 it is
    // 0.05 away, inside 0.15, and the node goes.
    BuildSplicedPath(Old, 2, Computed, Each.Pawn, 0.15f, 0.9f, Spliced, bDroppedEnd, Dropped);
    EXPECT_EQ(bDroppedEnd, Each.bDroppedEnd);
    if (Each.bDroppedEnd) {
      // The position reported is that of the dropped node, not of the pawn, which stands at 2.05.
      EXPECT_EQ(Dropped, FVector(2.f, 0.f, 0.f));
    }
    const INT Kept = INT(Each.OldX.size());
    // Pawn, kept nodes and three computed ones make 7 nodes in the first case and 6 in the second.
    // The loops below index by these counts, so a wrong size must stop the test.
    ASSERT_EQ(INT(Spliced.Nodes.size()), 1 + Kept + 3) << "no closing node of either path comes along";
    EXPECT_FALSE(Spliced.bClosed);
    EXPECT_EQ(Spliced.Nodes[0], Ky::Vec3(Each.Pawn.X, Each.Pawn.Y, Each.Pawn.Z));
    for (INT Index = 0; Index < Kept; ++Index) EXPECT_EQ(Spliced.Nodes[std::size_t(1 + Index)].X, Each.OldX[std::size_t(Index)]);
    for (INT Index = 0; Index < 3; ++Index) EXPECT_EQ(Spliced.Nodes[std::size_t(1 + Kept + Index)], Computed.Nodes[std::size_t(Index)]);
    for (INT Index = 0; Index < INT(Spliced.Nodes.size()); ++Index) {
      // Path ends fall on the last old node and the last computed one: 3 and 6 in the first case,
      // 2 and 5 in the second. The first case also keeps the old end at 1, while a CarriedEnd of
      // -1 matches no index.
      const UBOOL bEnd = Index == Kept || Index == Kept + 3 || Index == Each.CarriedEnd;
      EXPECT_EQ((Spliced.GetNodeFlags(Index) & Ky::PathNodeEnd) != 0, bEnd) << "node " << Index;
    }
    ASSERT_EQ(Spliced.PathObjectSteps.size(), 1u);
    // The crossing began at old node 3. Behind the pawn's node that becomes index 2 when node 2 is
    // kept and index 1 when it is dropped, which is Kept - 1 both times.
    EXPECT_EQ(Spliced.PathObjectSteps[0].NodeIndex, Kept - 1);
  }
}

// -- On the built-in map: TestWalker and its bot ---------------------------------------------------

class GotoHsmMapTest : public TestWalkerMapTest {
protected:
  UGloamPawnARGoto* MakeRequest() {
    auto* Request = ConstructObject<UGloamPawnARGoto>(Walker);
    Request->Init(Walker);
    return Request;
  }
  void Tick(INT _Frames) {
    for (INT Frame = 0; Frame < _Frames; ++Frame) Level.Tick(1.f / 20.f);
  }

  // Only X and Y count; the tests put the walker's own height in place of the 0.
  const FVector Far = FVector(-700.f, -300.f, 0.f);
};

TEST_F(GotoHsmMapTest, AWaypointListWhoseFirstPointLiesWithin25UnitsStartsFromItsSecond) {
  for (const FLOAT FirstDistance : {10.f, 100.f}) {
    SCOPED_TRACE(FirstDistance);
    const FVector From = Walker->Location;
    // The target takes the walker's height, so the distances along this direction are purely
    // horizontal.
    const FVector Toward = (FVector(Far.X, Far.Y, From.Z) - From).SafeNormal();
    TArray<FVector> Points;
    Points.AddItem(From + Toward * FirstDistance);
    Points.AddItem(From + Toward * 250.f);
    Points.AddItem(FVector(Far.X, Far.Y, From.Z));
    UGloamPawnARGoto* Request = MakeRequest();
    Request->SetPath(Points, FALSE);
    Request->StartWalk();
    const Ky::Brain* Brain = Bot->GetBrain();
    // All three points are laid in both cases: a first point that is too near is passed over by
    // starting at node 1, not removed from the path.
    ASSERT_EQ(Brain->GetPath().GetNodeCount(), 3);
    EXPECT_TRUE(Brain->GetPath().bClosed);
    EXPECT_EQ(Brain->GetCurrentNode(), FirstDistance < 25.f ? 1 : 0);
    EXPECT_EQ(Brain->GetTargetNode(), Brain->GetCurrentNode());
    EXPECT_EQ(StateOf(Request), GotoFollowState::StaticStateTypeId());
    Request->Cancel();
  }
}

TEST_F(GotoHsmMapTest, AGracefulStopDropsThePathObjectWithoutFinishingTheMachineAndAnImmediateOneEndsTheWalk) {
  UGloamPawnARGoto* Request = MakeRequest();
  Request->SetDestination(FVector(Far.X, Far.Y, Walker->Location.Z), FALSE);
  // Queued rather than started directly, so the request becomes active and runs through the
  // level's ticks.
  Request->Queue();
  Tick(4);
  ASSERT_TRUE(Request->IsActive());
  ASSERT_EQ(StateOf(Request), GotoFollowState::StaticStateTypeId());
  EXPECT_EQ(Bot->GetBrain()->GetPathObject(), Request->mPathObject);

  StopEvent Stop;
  Stop.mStopMode = StopEvent::STOP_Graceful;
  EXPECT_EQ(Request->SendHsmEvent(Stop), 1);
  Tick(3);
  EXPECT_EQ(Bot->GetBrain()->GetPathObject(), nullptr);
  EXPECT_TRUE(Bot->GetBrain()->GetPath().IsEmpty());
  // The second stop event below needs the machine still running, so an ended request must stop the
  // test here.
  ASSERT_FALSE(Request->IsEnded()) << "the machine goes on";
  ASSERT_NE(Request->mNavContext, nullptr);
  EXPECT_EQ(Request->mNavContext->Result, 2);
  EXPECT_TRUE(Walker->mDesiredVelocity.IsNearlyZero());
  // The finished flag stays clear after the graceful stop, which tells it apart from the immediate
  // one that sets it below.
  EXPECT_FALSE(Walker->mNPCFlags & AGloamPawn_NPC::NPCFLAG_GotoFinished);

  StopEvent Finish;
  Finish.mStopMode = StopEvent::STOP_Immediate;
  Request->SendHsmEvent(Finish);
  Tick(2);
  EXPECT_TRUE(Walker->mNPCFlags & AGloamPawn_NPC::NPCFLAG_GotoFinished);
  EXPECT_TRUE(Request->IsEnded());
  EXPECT_EQ(Request->mNavHSM, nullptr);
}

TEST_F(GotoHsmMapTest, AGoalThatMovesDuringTheWalkGetsAFreshPathSplicedOntoTheOneFollowed) {
  UGloamPawnARGoto* Request = MakeRequest();
  const FVector First(Far.X, Far.Y, Walker->Location.Z);
  Request->SetDestination(First, FALSE);
  Request->Queue();
  // Under way: it walks as it turns, so its 200 units take it not half a second.
  Tick(4);
  ASSERT_EQ(StateOf(Request), GotoFollowState::StaticStateTypeId());
  const Ky::Brain* Brain = Bot->GetBrain();
  ASSERT_EQ(Brain->GetFollowerState(), Ky::Brain::FollowerState::Following) << "it is on its way";
  const FVector Second = First + FVector(0.f, 250.f, 0.f);
  // Cleared beforehand because the loop below waits for this flag, and one left set would end the
  // wait before any splice.
  Walker->mNPCFlags &= ~AGloamPawn_NPC::NPCFLAG_GotoPathSpliced;
  // The new goal goes to the running request; no second request is made, so the walk is never
  // interrupted.
  ASSERT_TRUE(Request->TakeNextDestination(Second));
  INT Frames = 0;
  // Ticks one frame at a time to look at the path right after the splice, and gives up after 10
  // frames, half a second.
  while (Frames < 10 && !(Walker->mNPCFlags & AGloamPawn_NPC::NPCFLAG_GotoPathSpliced)) {
    Tick(1);
    ++Frames;
  }
  ASSERT_TRUE(Walker->mNPCFlags & AGloamPawn_NPC::NPCFLAG_GotoPathSpliced);
  const Ky::Path& Path = Brain->GetPath();
  EXPECT_TRUE(Path.bClosed);
  const Ky::Vec3& Last = Path.Nodes[std::size_t(Path.GetNodeCount() - 1)];
  // The last node is in the kit's units and is converted to the engine's before it is measured
  // against the goal.
  EXPECT_LT((KyKitToEngine(FVector(Last.X, Last.Y, Last.Z)) - Second).Size2D(), 30.f);
  INT Ends = 0;
  for (INT Index = 0; Index < Path.GetNodeCount(); ++Index) Ends += (Path.GetNodeFlags(Index) & Ky::PathNodeEnd) ? 1 : 0;
  EXPECT_EQ(Ends, 2) << "where the old path ended and where the fresh one ends";
  EXPECT_EQ(Request->mNavContext->bSplicing, 0);
  // It walks on to the new goal and stops there.
  Tick(300);
  // 300 frames are 15 seconds, in which the same request must reach the second goal and end by
  // itself.
  EXPECT_TRUE(Request->IsEnded());
  EXPECT_LT((Walker->Location - Second).Size2D(), 60.f);
  Request->Cancel();
}

}  // namespace
