// The navigation map played as a plain run: the guard whose navigation animates him walks his
// route carried by his animations' root motion (a start, strides, the corners of his path, a stop
// at the waypoint where he waits, a turn on the spot to face the next one), and a wall the
// navigation data does not know leaves his walk going nowhere, which his bot takes for an accident.
#include "GloamCustomAction.h"
#include "GloamDetectAccident_RootMotion.h"
#include "GloamGoalReached_Precise.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCNavigationHSM.h"
#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KyModifiers.h"
#include "KynapseAIController.h"
#include "KynapseBot.h"
#include "KynapseHandles.h"
#include "MapRunTable.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr FLOAT NavMapFrameTime = 1.f / 30.f;
INT FrameAt(FLOAT _Seconds) { return appTrunc(_Seconds / NavMapFrameTime); }

// One frame of the guard.
struct FNavFrame {
  INT Frame = 0;
  INT MovementState = 0;
  // The navigation state on top of his machine (0 none).
  INT NavState = 0;
  BYTE NavAnim = 0;
  FVector Location;
  FLOAT Speed = 0.f;
  FLOAT StuckTime = 0.f;
  INT Searches = 0;
  UGloamCustomAction* CustomAction = nullptr;
  BYTE RootMotionMode = 0;
  // His stride plan.
  INT StepCount = 0;
  FLOAT StrideScale = 1.f, StrideLeft = 0.f, StrideRight = 0.f, StopStride = 0.f;
  // The angle round from his facing to his goal (radians), and which of the stairs loops his
  // tree was asked for so far (bit 0 up, bit 1 down).
  FLOAT GoalAngle = 0.f;
  DWORD StairsLoops = 0;
  // The weights his tree gives its stairs loops.
  FLOAT StairsUpWeight = 0.f, StairsDownWeight = 0.f;
};

// The weight the guard's tree gives its node of that name (0 without one).
FLOAT TreeNodeWeight(AGloamPawn_NPC* _Guard, const TCHAR* _Name) {
  FAnimTreeInstance* Tree = _Guard->Mesh ? &_Guard->Mesh->AnimTree : nullptr;
  const INT Node = Tree ? Tree->FindNodeByName(FName(_Name)) : INDEX_NONE;
  return Node == INDEX_NONE ? 0.f : Tree->GetInstance(Node).NodeTotalWeight;
}

// Bit 0 of the guard's animation input entry, when he has it.
UBOOL IsAnimInputMarked(AGloamPawn_NPC* _Guard, const TCHAR* _Name) {
  FAnimBlackboard* Inputs = _Guard->GetAnimationInputBlackboard();
  const INT Index = Inputs ? Inputs->FindEntry(GetAnimInputKey(FName(_Name))) : INDEX_NONE;
  if (Index == INDEX_NONE || Inputs->GetEntry(Index).Size < (INT)sizeof(DWORD)) return FALSE;
  DWORD Flags;
  memcpy(&Flags, Inputs->GetData(Inputs->GetEntry(Index).Offset), sizeof(Flags));
  return (Flags & 1u) != 0;
}

struct FNavMapRun {
  std::vector<FNavFrame> Frames;
  std::vector<FString> Lines;
  std::vector<FOutputDeviceMemory::FLine> Recorded;
  // Frames at which each arrival was logged.
  std::vector<std::pair<INT, FString>> Arrivals;
  UBOOL bAnimated = FALSE, bRootMotion = FALSE, bRootMotionAccident = FALSE, bPreciseGoal = FALSE;
  FLOAT Radius = 0.f;

  // _Act runs before each frame's tick with the frame and the guard (none before he spawns).
  void Play(FLOAT _Seconds, const std::function<void(FTestMapWithHero&, INT, AGloamPawn_NPC*)>& _Act = nullptr) {
    const QWORD SavedFrame = GFrameCounter;
    GFrameCounter = 0;
    appSrand(1);
    PlayFromFrameZero(_Seconds, _Act);
    GFrameCounter = SavedFrame;
  }
  void PlayFromFrameZero(FLOAT _Seconds, const std::function<void(FTestMapWithHero&, INT, AGloamPawn_NPC*)>& _Act) {
    FTestMapWithHero Map(TEXT("GloamNavMap"));
    ASSERT_TRUE(Map.IsReady());
    FScopedLogCapture Log;
    FTestMapScriptRun Run(Map, NavMapFrameTime);
    LoadShippedAIManagerSettings(Map.Game->AIManager);
    ASSERT_TRUE(Run.Begin());
    auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("NavGuardSpawner"));
    ASSERT_NE(Spawner, nullptr);
    AGloamPawn_NPC* Guard = nullptr;
    size_t SeenLines = 0;
    for (INT Frame = 0; Frame < FrameAt(_Seconds); ++Frame) {
      if (_Act) _Act(Map, Frame, Guard);
      Run.Tick();
      const auto& Captured = Log.GetLines();
      for (; SeenLines < Captured.size(); ++SeenLines) {
        if (Captured[SeenLines].Text.InStr(TEXT("Nav guard at ")) != INDEX_NONE) Arrivals.emplace_back(Frame, Captured[SeenLines].Text);
      }
      if (!Guard && Spawner->mSpawnedNPCs.Num()) Guard = Spawner->mSpawnedNPCs(0);
      if (!Guard || !Guard->mAnimComponent) continue;
      UGloamNPCAnimComponent* Anim = Guard->mAnimComponent;
      bAnimated = Anim->IsAnimNavigationEnabled();
      Radius = Guard->CylinderComponent ? Guard->CylinderComponent->CollisionRadius : 0.f;
      bRootMotion = Guard->Mesh && Guard->Mesh->RootMotionMode == RMM_Accel;
      FNavFrame Record;
      Record.Frame = Frame;
      Record.MovementState = Anim->GetMovementState();
      if (const FGameState* Top = Anim->mStateMachine ? Anim->mStateMachine->GetTopState() : nullptr) Record.NavState = Top->GetStateTypeId();
      Record.NavAnim = Anim->mNavAnimState;
      Record.Location = Guard->Location;
      Record.Speed = Guard->Velocity.Size2D();
      Record.CustomAction = Guard->mCurrentCustomAction;
      Record.RootMotionMode = Guard->Mesh ? (BYTE)Guard->Mesh->RootMotionMode : 0;
      FVector Goal;
      if (Anim->GetDestination(Goal)) Record.GoalAngle = NPCAnimSignedAngle(Guard->Rotation, Goal - Guard->Location, TRUE);
      Record.StairsLoops = (IsAnimInputMarked(Guard, TEXT("//MoveStairsUpLoop")) ? 1u : 0u) |
                           (IsAnimInputMarked(Guard, TEXT("//MoveStairsDownLoop")) ? 2u : 0u);
      Record.StairsUpWeight = TreeNodeWeight(Guard, TEXT("StairsUp"));
      Record.StairsDownWeight = TreeNodeWeight(Guard, TEXT("StairsDown"));
      if (const FGloamNavAnimContext* Context = Anim->mStateContext) {
        Record.StepCount = Context->mStepCount;
        Record.StrideScale = Context->mStrideScale;
        Record.StrideLeft = Context->mStrideLeft;
        Record.StrideRight = Context->mStrideRight;
        Record.StopStride = Context->mStopStride;
      }
      const UKynapseBotHandle* Handle = FindKynapseBotHandle(Guard);
      const KynapseBot* Bot = Handle ? Handle->GetBot() : nullptr;
      if (const Ky::Brain* Brain = Bot ? Bot->GetBrain() : nullptr) {
        Record.Searches = Brain->GetSearchCount();
        const Ky::Modifier* Accident = Brain->GetModifier(Ky::ModifierRole::DetectAccident);
        const Ky::ClassInfo* Class = Accident ? Accident->GetClass() : nullptr;
        bRootMotionAccident = Class && Class == FGloamDetectAccidentRootMotion::StaticClassInfo();
        if (bRootMotionAccident) Record.StuckTime = static_cast<const FGloamDetectAccidentRootMotion*>(Accident)->StuckTime;
        const Ky::Modifier* Goal = Brain->GetModifier(Ky::ModifierRole::DetectGoalReached);
        bPreciseGoal = Goal && Goal->GetClass() && Goal->GetClass() == FGloamGoalReachedPrecise::StaticClassInfo();
      }
      Frames.push_back(Record);
    }
    Recorded = Log.GetLines();
    for (const auto& Line : Recorded) Lines.push_back(Line.Text);
  }

  // The movement states in the order they were entered, each run of frames counted once.
  std::vector<INT> StatesEntered(size_t _From = 0, size_t _To = ~size_t(0)) const {
    std::vector<INT> Out;
    for (size_t Index = _From; Index < Frames.size() && Index < _To; ++Index) {
      if (Out.empty() || Out.back() != Frames[Index].MovementState) Out.push_back(Frames[Index].MovementState);
    }
    return Out;
  }
  // The navigation states in the order they were entered, each run of frames counted once.
  std::vector<INT> NavStatesEntered(size_t _From = 0) const {
    std::vector<INT> Out;
    for (size_t Index = _From; Index < Frames.size(); ++Index) {
      if (Out.empty() || Out.back() != Frames[Index].NavState) Out.push_back(Frames[Index].NavState);
    }
    return Out;
  }
  INT ArrivalFrame(const TCHAR* _Text, INT _Nth = 0) const {
    for (const auto& [Frame, Line] : Arrivals) {
      if (Line.InStr(_Text) != INDEX_NONE && _Nth-- == 0) return Frame;
    }
    return -1;
  }
};

class NavMapTest : public ShippedBuilderPairsTest {};

TEST_F(NavMapTest, TheGuardWalksHisRouteByRootMotionThroughStartMoveStopAndTurn) {
  FNavMapRun Run;
  Run.Play(25.f);
  ASSERT_FALSE(Run.Frames.empty()) << "the guard spawned";
  EXPECT_TRUE(Run.bAnimated) << "the level switched the animated navigation on";
  EXPECT_TRUE(Run.bRootMotion);
  EXPECT_TRUE(Run.bRootMotionAccident) << "his bot's accident check is the root-motion one";
  EXPECT_TRUE(Run.bPreciseGoal) << "his bot's goal check is the precise one";

  // The round's arrivals in order, back at NavA. C and D tell the level script once his walk
  // through them ends at D, A as he walks on through it to B.
  const INT AtA = Run.ArrivalFrame(TEXT("NavA"));
  const INT AtB = Run.ArrivalFrame(TEXT("NavB"));
  const INT AtC = Run.ArrivalFrame(TEXT("NavC"));
  const INT AtD = Run.ArrivalFrame(TEXT("NavD"));
  const INT AgainAtA = Run.ArrivalFrame(TEXT("NavA"), 1);
  ASSERT_GE(AtA, 0);
  ASSERT_GE(AtB, AtA);
  ASSERT_GT(AtC, AtB);
  ASSERT_GE(AtD, AtC);
  ASSERT_GE(AgainAtA, AtD) << "a whole round, back at NavA";
  // Spawn to NavB (where he waits), the turn towards NavC, the walk over the stairs, the turn he
  // plants as his goal moves on to NavD behind him, the stop at NavD and the turn and start
  // towards NavA. NavA lies within a stride of where he spawns: he shuffles towards it until his
  // goal moves on to NavB.
  const std::vector<INT> Entered = Run.StatesEntered();
  const std::vector<INT> Expected = {NPCMOVE_Direction, NPCMOVE_Adjust,     NPCMOVE_MoveStart, NPCMOVE_Move,     NPCMOVE_MoveStop,
                                     NPCMOVE_Idle,      NPCMOVE_TurnOnSpot, NPCMOVE_MoveStart, NPCMOVE_Move,     NPCMOVE_PlantTurn,
                                     NPCMOVE_Move,      NPCMOVE_MoveStop,   NPCMOVE_Idle,      NPCMOVE_TurnOnSpot, NPCMOVE_MoveStart};
  ASSERT_GE(Entered.size(), Expected.size());
  EXPECT_EQ(std::vector<INT>(Entered.begin(), Entered.begin() + Expected.size()), Expected);

  // Each state plays its animation; the walk is his root motion's 150 units a second, scaled by
  // the plan: whole strides of his walk's 75, the last ending a stop stride (45) short of the goal.
  UBOOL bWalkedAtStrideSpeed = FALSE;
  for (const FNavFrame& Frame : Run.Frames) {
    switch (Frame.MovementState) {
      case NPCMOVE_Idle: EXPECT_EQ(Frame.NavAnim, NAVANIM_Idle); break;
      case NPCMOVE_MoveStart: EXPECT_EQ(Frame.NavAnim, NAVANIM_Idle2Move); break;
      case NPCMOVE_Move:
        EXPECT_EQ(Frame.NavAnim, Frame.NavState == FGloamNavStairs::StaticStateTypeId() ? NAVANIM_Stairs : NAVANIM_Walk);
        EXPECT_FLOAT_EQ(Frame.StrideLeft, 75.f);
        EXPECT_FLOAT_EQ(Frame.StrideRight, 75.f);
        EXPECT_FLOAT_EQ(Frame.StopStride, 45.f);
        EXPECT_GT(Frame.StepCount, 0) << Frame.Frame;
        if (Frame.NavState != FGloamNavMove::StaticStateTypeId()) break;
        // The nearer whole number of strides: off by half a stride at most.
        EXPECT_NEAR(Frame.StrideScale, 1.f, 0.5f / Frame.StepCount + 0.01f) << Frame.Frame;
        bWalkedAtStrideSpeed = bWalkedAtStrideSpeed || (Frame.StrideScale != 1.f && Abs(Frame.Speed - 150.f * Frame.StrideScale) < 1.f);
        break;
      case NPCMOVE_MoveStop: EXPECT_EQ(Frame.NavAnim, NAVANIM_Move2Idle); break;
      case NPCMOVE_TurnOnSpot:
      case NPCMOVE_PlantTurn: EXPECT_EQ(Frame.NavAnim, NAVANIM_Turn); break;
      default: break;
    }
  }
  EXPECT_TRUE(bWalkedAtStrideSpeed);
  // The states his walk hands him through, the corner ones at the turns of his path (round the
  // second pillar on his way to A, and at A as he walks on to B).
  const std::vector<INT> NavStates = Run.NavStatesEntered();
  for (const INT Id : {FGloamNavStart::StaticStateTypeId(), FGloamNavMove::StaticStateTypeId(), FGloamNavMoveCorner::StaticStateTypeId(),
                       FGloamNavStop::StaticStateTypeId(), FGloamNavIdle::StaticStateTypeId(), FGloamNavTurnOnSpot::StaticStateTypeId()}) {
    EXPECT_NE(std::find(NavStates.begin(), NavStates.end(), Id), NavStates.end()) << Id;
  }
  // Each corner walked hands him back to the straight walk.
  for (size_t Index = 0; Index + 1 < NavStates.size(); ++Index) {
    if (NavStates[Index] == FGloamNavMoveCorner::StaticStateTypeId()) {
      EXPECT_EQ(NavStates[Index + 1], FGloamNavMove::StaticStateTypeId());
    }
  }
  UBOOL bRoundedThePillar = FALSE;
  for (const FNavFrame& Frame : Run.Frames) {
    const UBOOL bBeside = Abs(Frame.Location.X + 300.f) < 150.f && Abs(Frame.Location.Y + 80.f) < 150.f;
    EXPECT_FALSE(Frame.NavState && Abs(Frame.Location.X + 300.f) < 50.f && Abs(Frame.Location.Y + 80.f) < 50.f) << "through the pillar";
    bRoundedThePillar = bRoundedThePillar || (bBeside && Frame.NavState == FGloamNavMoveCorner::StaticStateTypeId());
  }
  EXPECT_TRUE(bRoundedThePillar) << "a corner walked beside the second pillar";

  // He stops on NavB (-100, -250) and stands there through his wait, facing round to NavC.
  const FVector NavB(-100.f, -250.f, 0.f);
  size_t Idle = 0;
  while (Idle < Run.Frames.size() && !(Run.Frames[Idle].MovementState == NPCMOVE_Idle && Run.Frames[Idle].Speed < 1.f)) ++Idle;
  ASSERT_LT(Idle, Run.Frames.size());
  EXPECT_LT((Run.Frames[Idle].Location - NavB).Size2D(), 5.f);
  for (size_t Index = Idle; Index < Run.Frames.size() && Run.Frames[Index].MovementState == NPCMOVE_Idle; ++Index) {
    EXPECT_EQ(Run.Frames[Index].StuckTime, 0.f) << "standing is no accident";
  }
  // His last stride lands on NavD too, where his walk through C ends.
  const FVector NavD(-160.f, 200.f, 0.f);
  size_t AtNavD = Idle;
  while (AtNavD < Run.Frames.size() && !(Run.Frames[AtNavD].MovementState == NPCMOVE_Idle && Run.Frames[AtNavD].Speed < 1.f &&
                                         (Run.Frames[AtNavD].Location - NavD).Size2D() < 100.f)) {
    ++AtNavD;
  }
  ASSERT_LT(AtNavD, Run.Frames.size());
  EXPECT_LT((Run.Frames[AtNavD].Location - NavD).Size2D(), 5.f);
  // Where his path to A leaves NavD is not straight at A: he turns to face it and is on his way
  // within a second, not turning on and on towards A itself.
  INT Turning = 0, LongestTurn = 0;
  for (const FNavFrame& Frame : Run.Frames) {
    Turning = Frame.MovementState == NPCMOVE_TurnOnSpot ? Turning + 1 : 0;
    LongestTurn = Max(LongestTurn, Turning);
  }
  EXPECT_LE(LongestTurn, 30);

  // The stairs between B and C: a stretch up, the landing walked, a stretch down, each handed back
  // to the walk; each stretch loops its own animation, and he climbs 36 and comes down again.
  std::vector<std::pair<size_t, size_t>> Flights;
  for (size_t Index = 0; Index < Run.Frames.size(); ++Index) {
    if (Run.Frames[Index].NavState != FGloamNavStairs::StaticStateTypeId()) continue;
    if (Flights.empty() || Flights.back().second + 1 != Index) Flights.emplace_back(Index, Index);
    else Flights.back().second = Index;
  }
  ASSERT_GE(Flights.size(), 2u);
  const auto Climb = [&](const std::pair<size_t, size_t>& _Flight) {
    const size_t After = Min(_Flight.second + 1, Run.Frames.size() - 1);
    return Run.Frames[After].Location.Z - Run.Frames[_Flight.first > 0 ? _Flight.first - 1 : 0].Location.Z;
  };
  EXPECT_GT(Climb(Flights[0]), 10.f) << "up";
  EXPECT_LT(Climb(Flights[1]), -10.f) << "down";
  for (const auto& Flight : Flights) {
    ASSERT_LT(Flight.second + 1, Run.Frames.size());
    EXPECT_EQ(Run.Frames[Flight.second + 1].NavState, FGloamNavMove::StaticStateTypeId()) << Flight.first;
  }
  EXPECT_EQ(Run.Frames[Flights[0].first].StairsLoops, 1u) << "the up loop, first";
  EXPECT_EQ(Run.Frames[Flights[1].second].StairsLoops & 2u, 2u) << "then the down loop";
  // His tree plays the loop of the way he goes, once it has blended in, and neither off the stairs.
  const FNavFrame& Climbing = Run.Frames[Flights[0].second];
  const FNavFrame& Descending = Run.Frames[Flights[1].second];
  EXPECT_NEAR(Climbing.StairsUpWeight, 1.f, 1e-3f);
  EXPECT_NEAR(Climbing.StairsDownWeight, 0.f, 1e-3f);
  EXPECT_NEAR(Descending.StairsDownWeight, 1.f, 1e-3f);
  EXPECT_NEAR(Descending.StairsUpWeight, 0.f, 1e-3f);
  EXPECT_EQ(Run.Frames[Idle].StairsUpWeight + Run.Frames[Idle].StairsDownWeight, 0.f);
  const FLOAT Top = std::max_element(Run.Frames.begin(), Run.Frames.end(), [](const FNavFrame& _A, const FNavFrame& _B) {
                      return _A.Location.Z < _B.Location.Z;
                    })->Location.Z;
  EXPECT_NEAR(Top - Run.Frames[Idle].Location.Z, 36.f, 1.f) << "on the landing";

  // The turn he plants as his goal moves on to D: from the walk, with D at least 150 degrees round
  // behind him, and back to the walk once it has played.
  size_t Plant = 0;
  while (Plant < Run.Frames.size() && Run.Frames[Plant].NavState != FGloamNavPlantTurn::StaticStateTypeId()) ++Plant;
  ASSERT_LT(Plant, Run.Frames.size()) << "a planted turn";
  ASSERT_GT(Plant, 0u);
  EXPECT_EQ(Run.Frames[Plant - 1].NavState, FGloamNavMove::StaticStateTypeId());
  EXPECT_GE(Abs(Run.Frames[Plant].GoalAngle), 2.6179939f);
  size_t PlantEnd = Plant;
  while (PlantEnd < Run.Frames.size() && Run.Frames[PlantEnd].NavState == FGloamNavPlantTurn::StaticStateTypeId()) ++PlantEnd;
  ASSERT_LT(PlantEnd, Run.Frames.size());
  EXPECT_EQ(Run.Frames[PlantEnd].NavState, FGloamNavMove::StaticStateTypeId());
  EXPECT_NEAR((FLOAT)(PlantEnd - Plant) * NavMapFrameTime, 0.8f, 0.1f) << "his turn's length";
  EXPECT_LT(Abs(Run.Frames[PlantEnd].GoalAngle), 1.5707964f) << "D ahead of him again";

  // No stall: no accident all round, and he never stands in a moving state.
  INT Still = 0, LongestStill = 0;
  for (const FNavFrame& Frame : Run.Frames) {
    EXPECT_LE(Frame.StuckTime, FGloamDetectAccidentRootMotion::AccidentTime);
    Still = Frame.MovementState == NPCMOVE_Move && Frame.Speed < 1.f ? Still + 1 : 0;
    LongestStill = Max(LongestStill, Still);
  }
  EXPECT_LT(LongestStill, 3);
  EXPECT_EQ(std::count(Run.Lines.begin(), Run.Lines.end(), FString(TEXT("Level loaded"))), 1);

  // The level script's looks at his navigation states: at 7.7 seconds on the stairs going up, then
  // at 10.5 and 11.3 about his planted turn, one of which finds him in it.
  std::vector<FString> Shown;
  for (const FString& Line : Run.Lines) {
    if (Line.StartsWith(TEXT("  FGloamNav"))) Shown.push_back(Line);
  }
  EXPECT_EQ(std::count(Run.Lines.begin(), Run.Lines.end(), FString(TEXT("Navigation HSM: 2 states"))), 3);
  ASSERT_EQ(Shown.size(), 3u);
  EXPECT_EQ(Shown[0], FString(TEXT("  FGloamNavStairs: navigation animation 8, movement state 2, going up")));
  const FString Planted(TEXT("  FGloamNavPlantTurn: navigation animation 2, movement state 3, planted on foot 3"));
  EXPECT_TRUE(Shown[1] == Planted || Shown[2] == Planted) << *Shown[1] << " / " << *Shown[2];
  ExpectRunFollowsReadme(TEXT("GloamNavMap"), Run.Recorded);
}

TEST_F(NavMapTest, AWallOnHisWayLeavesHisWalkInPlaceAndHisBotPlansAgain) {
  FNavMapRun Run;
  // A wall across his way to NavB, 150 units short of it, once he walks there: the navigation data
  // knows nothing of it, so his path goes on through it.
  UBOOL bWalled = FALSE;
  Run.Play(8.f, [&](FTestMapWithHero& _Map, INT, AGloamPawn_NPC* _Guard) {
    if (bWalled || !_Guard || !_Guard->mAnimComponent || _Guard->mAnimComponent->GetMovementState() != NPCMOVE_Move) return;
    _Map.Level.SpawnStaticMeshBox(FBox(FVector(-260.f, -400.f, 0.f), FVector(-240.f, -100.f, 300.f)));
    bWalled = TRUE;
  });
  ASSERT_TRUE(bWalled);
  size_t Accident = 0;
  while (Accident < Run.Frames.size() && Run.Frames[Accident].StuckTime <= FGloamDetectAccidentRootMotion::AccidentTime) ++Accident;
  ASSERT_LT(Accident, Run.Frames.size()) << "his walk into the wall is an accident";
  const FNavFrame& At = Run.Frames[Accident];
  EXPECT_TRUE(At.MovementState == NPCMOVE_Move) << At.MovementState;
  // Held before the wall's west face, his collision radius short of it.
  EXPECT_LT(At.Location.X, -260.f);
  EXPECT_GT(At.Location.X, -260.f - 2.f * Run.Radius);
  // Reporting it drops his path: he searches again at once.
  ASSERT_GT(Accident, 0u);
  ASSERT_LT(Accident + 2, Run.Frames.size());
  EXPECT_GT(Run.Frames[Accident + 2].Searches, Run.Frames[Accident - 1].Searches);
  EXPECT_EQ(Run.ArrivalFrame(TEXT("NavB")), -1);
}

TEST_F(NavMapTest, ACustomActionWhileHeWaitsPlaysInPlaceAndHisAnimatedWalkGoesOn) {
  FNavMapRun Run;
  // His sword drawn as his fight draws it (entry 23 of his animation table), once he stands at NavB.
  UGloamCustomAction* Draw = nullptr;
  INT DrawFrame = -1;
  Run.Play(12.f, [&](FTestMapWithHero&, INT _Frame, AGloamPawn_NPC* _Guard) {
    if (Draw || !_Guard || !_Guard->mAnimComponent || _Guard->mAnimComponent->GetMovementState() != NPCMOVE_Idle) return;
    if (_Guard->Velocity.Size2D() >= 1.f || !_Guard->mAnimationTable.IsValidIndex(23)) return;
    Draw = _Guard->mAnimationTable(23);
    ASSERT_TRUE(_Guard->PlayCustomAction(Draw));
    DrawFrame = _Frame;
  });
  ASSERT_NE(Draw, nullptr);
  ASSERT_GE(DrawFrame, 0);
  // It plays where he stands, his root motion set aside while it does.
  size_t Index = 0;
  while (Index < Run.Frames.size() && Run.Frames[Index].Frame < DrawFrame) ++Index;
  ASSERT_LT(Index, Run.Frames.size());
  const FVector Where = Run.Frames[Index].Location;
  size_t End = Index;
  while (End < Run.Frames.size() && Run.Frames[End].CustomAction == Draw) {
    EXPECT_EQ(Run.Frames[End].RootMotionMode, RMM_Ignore);
    EXPECT_LT((Run.Frames[End].Location - Where).Size2D(), 1.f);
    ++End;
  }
  ASSERT_LT(End, Run.Frames.size()) << "the draw ends";
  EXPECT_NEAR((FLOAT)(End - Index) * NavMapFrameTime, 1.f, 0.2f) << "its second";
  // Then his navigation has his root motion back and walks him on to NavC.
  for (size_t After = End; After < Run.Frames.size(); ++After) EXPECT_EQ(Run.Frames[After].RootMotionMode, RMM_Accel);
  const std::vector<INT> Then = Run.StatesEntered(End);
  const std::vector<INT> Expected = {NPCMOVE_Idle, NPCMOVE_TurnOnSpot, NPCMOVE_MoveStart, NPCMOVE_Move};
  ASSERT_GE(Then.size(), Expected.size());
  EXPECT_EQ(std::vector<INT>(Then.begin(), Then.begin() + Expected.size()), Expected);
  FLOAT North = Where.Y;
  for (size_t After = End; After < Run.Frames.size(); ++After) North = Max(North, Run.Frames[After].Location.Y);
  EXPECT_GT(North, Where.Y + 50.f) << "on his way north to NavC";
}

}  // namespace

