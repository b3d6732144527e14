// The door's path-object component: the turns pawns take at the door, the open state it reads
// from the door's properties, and the path objects it keeps in the navigation world.
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSODoor.h"
#include "GloamAIActionSelector.h"
#include "GloamAIController.h"
#include "GloamNames.h"
#include "Navigation/GloamSOPathObject.h"
#include "Navigation/GloamSOPathObjectComponent.h"
#include "GloamSeqEvt_WaypointEvent.h"
#include "KyBot.h"
#include "KyDatabase.h"
#include "KyPathObjects.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseSeqActs.h"
#include "ShippedBuilderPairsTest.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnCoreGlobals.h"
#include "UnLevel.h"
#include "UnPawn.h"
#include "UnSequence.h"
#include "UnSequenceVariables.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

namespace {

// A door at the origin, its points A (west) and B (east) 100 units away.
class GloamSOPathObjectComponentTest : public ::testing::Test {
protected:
  void SetUp() override {
    Door = Level.Spawn<AGSODoor>(FVector(0, 0, 0));
    ASSERT_TRUE(Door);
    Component = ConstructObject<UGloamSOPathObjectComponent>(Door);
    Component->Owner = Door;
    Component->mPointA = FVector(-100, 0, 0);
    Component->mPointB = FVector(100, 0, 0);
  }
  APawn* PawnAt(FLOAT _X, FLOAT _Y) {
    APawn* Pawn = Level.Spawn<APawn>(FVector(_X, _Y, 0));
    EXPECT_TRUE(Pawn);
    return Pawn;
  }

  FTestLevelBuilder Level;
  AGSODoor* Door = nullptr;
  UGloamSOPathObjectComponent* Component = nullptr;
};

TEST_F(GloamSOPathObjectComponentTest, TheFirstPawnOfAnEmptyQueueIsNextWhateverItsSide) {
  EXPECT_EQ(Component->mNextDistance, FLT_MAX);
  APawn* East = PawnAt(400, 0);
  Component->mSide = SOPATHSIDE_A;
  Component->AddPawn(East);
  EXPECT_EQ(Component->mNextPawn, East);
  EXPECT_FLOAT_EQ(Component->mNextDistance, 400.f * 400.f);
  EXPECT_EQ(Component->mSide, SOPATHSIDE_None) << "an empty queue forgets the last side";
}

TEST_F(GloamSOPathObjectComponentTest, WhileASideAUserIsQueuedOnlyNearerSideAPawnsBecomeNext) {
  APawn* User = PawnAt(-300, 0);
  Component->AddPawn(User);
  ASSERT_EQ(Component->OnPawnTraverse(User, TRUE), SOPATHSIDE_A);
  APawn* NearEast = PawnAt(50, 0);
  Component->AddPawn(NearEast);
  EXPECT_EQ(Component->mNextPawn, User) << "a side-B pawn never takes the turn, however near";
  APawn* NearWest = PawnAt(-60, 0);
  Component->AddPawn(NearWest);
  EXPECT_EQ(Component->mNextPawn, NearWest);
  EXPECT_EQ(Component->mWaitingPawns.Num(), 3);
}

TEST_F(GloamSOPathObjectComponentTest, WhenTheNextPawnLeavesTheNearestOtherSidePawnIsNextIfNoneIsOnItsSide) {
  APawn* User = PawnAt(-300, 0);
  Component->AddPawn(User);
  ASSERT_EQ(Component->OnPawnTraverse(User, TRUE), SOPATHSIDE_A);
  APawn* FarEast = PawnAt(500, 0);
  APawn* NearEast = PawnAt(200, 0);
  Component->AddPawn(FarEast);
  Component->AddPawn(NearEast);
  EXPECT_FALSE(Component->CanUse(NearEast)) << "the user stays next until it has left";

  EXPECT_EQ(Component->OnPawnTraverse(User, FALSE), SOPATHSIDE_None);
  EXPECT_EQ(Component->mUser, nullptr);
  EXPECT_FALSE(Component->IsWaiting(User));
  EXPECT_EQ(Component->mNextPawn, NearEast);
  EXPECT_FLOAT_EQ(Component->mNextDistance, 200.f * 200.f);
  EXPECT_EQ(Component->mSide, SOPATHSIDE_A) << "the side stays while pawns wait";
  EXPECT_EQ(Component->OnPawnTraverse(NearEast, TRUE), SOPATHSIDE_B);
}

TEST_F(GloamSOPathObjectComponentTest, APawnEquallyFarFromBothPointsIsOnSideA) {
  struct FCase {
    FLOAT X, Y, Z;
    BYTE Side;
  } Cases[] = {{0, 300, 0, SOPATHSIDE_A}, {0, -50, 0, SOPATHSIDE_A}, {-1, 0, 0, SOPATHSIDE_A},
               {1, 0, 0, SOPATHSIDE_B},   {30, 0, 900, SOPATHSIDE_B}};
  for (const FCase& Case : Cases) {
    APawn* Pawn = Level.Spawn<APawn>(FVector(Case.X, Case.Y, Case.Z));
    ASSERT_TRUE(Pawn);
    EXPECT_EQ(Component->GetPawnSide(Pawn), Case.Side) << Case.X << ", " << Case.Y << ", " << Case.Z;
  }
}

TEST_F(GloamSOPathObjectComponentTest, EnteringIsRefusedToAnyPawnButTheNext) {
  APawn* Next = PawnAt(-100, 0);
  APawn* Other = PawnAt(-400, 0);
  Component->AddPawn(Next);
  Component->AddPawn(Other);
  EXPECT_EQ(Component->OnPawnTraverse(Other, TRUE), SOPATHSIDE_None);
  EXPECT_EQ(Component->mUser, nullptr);
  EXPECT_EQ(Component->OnPawnTraverse(Next, TRUE), SOPATHSIDE_A);
  EXPECT_TRUE(Component->IsUser(Next));
  EXPECT_EQ(Component->OnPawnTraverse(Other, TRUE), SOPATHSIDE_None);
  // A free door with nobody designated lets anybody in.
  Component->OnPawnTraverse(Next, FALSE);
  Component->OnPawnTraverse(Other, FALSE);
  APawn* Stranger = PawnAt(0, 200);
  EXPECT_EQ(Component->OnPawnTraverse(Stranger, TRUE), SOPATHSIDE_A);
}

TEST_F(GloamSOPathObjectComponentTest, RemovingAPawnNotQueuedChangesNothingButAnEmptyListsSide) {
  APawn* Queued = PawnAt(-100, 0);
  APawn* Stranger = PawnAt(300, 0);
  Component->AddPawn(Queued);
  Component->mSide = SOPATHSIDE_B;
  Component->RemovePawn(Stranger);
  EXPECT_EQ(Component->mSide, SOPATHSIDE_B);
  EXPECT_EQ(Component->mNextPawn, Queued);
  EXPECT_EQ(Component->mWaitingPawns.Num(), 1);
  Component->RemovePawn(Queued);
  Component->mSide = SOPATHSIDE_B;
  Component->RemovePawn(Stranger);
  EXPECT_EQ(Component->mSide, SOPATHSIDE_None);
}

// A pawn that dies or goes in the doorway would hold the door for good: each tick lets it go.
TEST_F(GloamSOPathObjectComponentTest, ATickDropsDeadAndDestroyedPawnsFromTheDoor) {
  Component->mPathObjectFlags |= SOPATHOBJECT_SetUp;
  APawn* Dying = PawnAt(-50, 0);
  APawn* Destroyed = PawnAt(-80, 0);
  APawn* Waiting = PawnAt(300, 0);
  Component->AddPawn(Dying);
  Component->AddPawn(Destroyed);
  Component->AddPawn(Waiting);
  ASSERT_EQ(Component->OnPawnTraverse(Dying, TRUE), SOPATHSIDE_A);
  Dying->Health = 0;
  Component->Tick(0.1f);
  EXPECT_EQ(Component->mUser, nullptr);
  EXPECT_FALSE(Component->IsWaiting(Dying));
  EXPECT_EQ(Component->mNextPawn, Destroyed);

  Level.GetWorld()->DestroyActor(Destroyed);
  Component->Tick(0.1f);
  EXPECT_FALSE(Component->IsWaiting(Destroyed));
  EXPECT_EQ(Component->mNextPawn, Waiting);
  EXPECT_EQ(Component->OnPawnTraverse(Waiting, TRUE), SOPATHSIDE_B);
}

TEST_F(GloamSOPathObjectComponentTest, LockZeroOrBlockedShutTheDoorAndNoReferencesLeaveItOpen) {
  auto* DataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Door);
  FGSOPropertyBool Lock(FName(NAME_mIsInteractible), 1), Blocked(FName(NAME_mIsBlocked), 0),
      Open(FName(NAME_mIsUnlocked), 1);
  struct FCase {
    INT Lock, Blocked, Open;  // -1: no valid reference
    UBOOL bOpen;
  } Cases[] = {{-1, -1, -1, TRUE}, {0, -1, 1, FALSE}, {0, 0, 1, FALSE}, {1, 1, 1, FALSE},
               {1, 0, 0, FALSE},   {1, 0, 1, TRUE},   {-1, 0, -1, TRUE}, {-1, -1, 0, FALSE}};
  for (const FCase& Case : Cases) {
    auto Bind = [&](FGSOPropertyHandle& _Handle, FGSOPropertyBool& _Value, INT _State) {
      _Handle.Reset();
      if (_State < 0) return;
      _Value.Value = BYTE(_State);
      _Handle.Init(Door, DataSystem, &_Value);
    };
    Bind(Component->mLockState, Lock, Case.Lock);
    Bind(Component->mBlockedState, Blocked, Case.Blocked);
    Bind(Component->mOpenState, Open, Case.Open);
    EXPECT_EQ(Component->ComputeOpenState(), Case.bOpen) << Case.Lock << " " << Case.Blocked << " " << Case.Open;
  }
}

TEST_F(GloamSOPathObjectComponentTest, ADoorWithoutEntryPointsGetsNoPathObjects) {
  FVector Front, Back;
  EXPECT_FALSE(Component->GetEntryPoints(Front, Back));
  Component->Tick(0.1f);
  EXPECT_TRUE(Component->IsFinished());
  EXPECT_EQ(Component->mPathObjects.Num(), 0);
}

// The built-in map's partition door: its path object is in the navigation world from its first
// frame, along the route guard's way from RouteB to RouteC, and the guard takes his turn at it.
class TestMapPartitionDoorTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    if (HasFatalFailure()) return;
    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    Map->Level.BeginPlay();
    Door = Map->Level.FindActor<AGSODoor>(TEXT("PartitionDoor"));
    ASSERT_TRUE(Door);
    // The smart object builds its components as it starts, in its first frame.
    for (INT Frame = 0; Frame < 10 && !Component; ++Frame) {
      Map->Level.Tick(1.f / 30.f);
      for (UActorComponent* Each : Door->Components) {
        if (auto* Found = Cast<UGloamSOPathObjectComponent>(Each)) Component = Found;
      }
    }
    ASSERT_TRUE(Component) << "the door's template gives it the path-object component";
    Navigation = GetCurrentKynapseWorld(Map->Level.GetWorld());
    ASSERT_TRUE(Navigation && Navigation->GetKitWorld());
  }
  void TearDown() override {
    Map.reset();
    ShippedBuilderPairsTest::TearDown();
  }
  const std::vector<Ky::PathObject*>& ListedPathObjects() const {
    return Navigation->GetKitWorld()->FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject)->GetPathObjects();
  }

  // TestWalker once the level script's go-to (round the pillar) is over and he is free, put on
  // RouteB's side of the wall.
  AGloamPawn_NPC* FreeWalkerBeforeTheDoor() {
    AGloamPawn_NPC* Walker = Map->Level.FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
    KynapseBot* Bot = Walker ? Walker->GetKynapseBot() : nullptr;
    if (!Bot || !Bot->GetBrain()) return nullptr;
    for (INT i = 0; i < 20 * 15 && Bot->GetBrain()->GetFollowerState() != Ky::Brain::FollowerState::Arrived; ++i)
      Map->Level.Tick(1.f / 15.f);
    for (INT i = 0; i < 5; ++i) Map->Level.Tick(1.f / 15.f);
    Walker->SetLocation(FVector(-200, -260, 86));
    Map->Level.Tick(1.f / 30.f);
    return Walker;
  }
  // A go-to of the level script's kind sending _Walker to RouteC's side of the wall; each call of
  // the result updates it for a frame (the first one starts it).
  auto GoToBeyondTheWall(AGloamPawn_NPC* _Walker) {
    auto* Script = ConstructObject<USequence>(Map->Level.GetPackage());
    auto* GoTo = ConstructObject<UKynapseSeqAct_AIGoTo>(Script);
    GoTo->ParentSequence = Script;
    GoTo->Duration = 30.f;
    auto* Target = ConstructObject<USeqVar_Object>(Script);
    Target->ObjValue = _Walker;
    EXPECT_TRUE(GoTo->LinkVariable(TEXT("Target"), Target));
    GoTo->Destination = FVector(-345, 60, 86);
    return [GoTo, bStarted = false](FLOAT _DeltaTime) mutable {
      if (!bStarted) {
        bStarted = true;
        GoTo->InputLinks[0].bHasImpulse = 1;
        GoTo->bActive = 1;
        GoTo->PopulateLinkedVariableValues();
        GoTo->Activated();
      }
      if (GoTo->bActive && GoTo->UpdateOp(_DeltaTime)) {
        GoTo->bActive = 0;
        GoTo->DeActivated();
      }
      GoTo->InputLinks[0].bHasImpulse = 0;
      return !GoTo->bActive;
    };
  }

  std::unique_ptr<FTestMapWithHero> Map;
  AGSODoor* Door = nullptr;
  UGloamSOPathObjectComponent* Component = nullptr;
  UKynapseWorld* Navigation = nullptr;
};

TEST_F(TestMapPartitionDoorTest, ItsPathObjectIsMadeOnceOnTheFirstFrameAlongTheRouteGuardsWay) {
  // Its first tick may have come in the frame that built it.
  if (!Component->IsFinished()) Map->Level.Tick(1.f / 30.f);
  ASSERT_EQ(Component->mPathObjects.Num(), 1);
  const size_t Listed = ListedPathObjects().size();
  const INT NextId = Ky::PeekPathObjectId();
  for (INT Frame = 0; Frame < 5; ++Frame) Map->Level.Tick(1.f / 30.f);
  ASSERT_EQ(Component->mPathObjects.Num(), 1) << "made once";
  ASSERT_EQ(ListedPathObjects().size(), Listed);
  EXPECT_EQ(Ky::PeekPathObjectId(), NextId);
  FGloamSOPathObject& PathObject = *Component->mPathObjects[0];
  EXPECT_EQ(ListedPathObjects().back(), PathObject.GetPathObject());
  EXPECT_EQ(PathObject.GetInfo()->Kind, "SmartObject");
  EXPECT_EQ(PathObject.GetInfo()->FamilyName, "Guards");
  EXPECT_EQ(PathObject.GetInfo()->Id, PathObject.GetId());
  EXPECT_GE(PathObject.GetId(), Ky::FirstPathObjectId);
  EXPECT_LT(PathObject.GetId(), NextId) << "from the shared counter";
  EXPECT_TRUE(PathObject.IsOpen()) << "a door without the AI group's properties stays open";

  // From twice the passage's depth before the front socket to as far behind the back one, both
  // on the floor: (-320, -9.6) to (-195, -259.6) in the room.
  const Ky::PathObjectConnection& Connection = *PathObject.GetConnection();
  ASSERT_EQ(Connection.Vertices.size(), 2u);
  EXPECT_NEAR(Connection.Vertices[0].X, -3.2f, 0.02f);
  EXPECT_NEAR(Connection.Vertices[0].Y, 0.096f, 0.02f);
  EXPECT_NEAR(Connection.Vertices[1].X, -1.95f, 0.02f);
  EXPECT_NEAR(Connection.Vertices[1].Y, 2.596f, 0.02f);
  EXPECT_EQ(Connection.Links.size(), 2u) << "both ways";
  Ky::Database* Guards = Navigation->GetKitWorld()->GetDatabaseManager().FindDatabase("Guards");
  ASSERT_TRUE(Guards);
  for (const Ky::Vec3& Vertex : Connection.Vertices) {
    Ky::NavPoint Point;
    EXPECT_EQ(Guards->Locate(Vertex, Point, 0.f, 2.f), Ky::LocateStatus::Inside);
  }

  // A door detached for good takes its path object out of the world; attached again it makes a
  // new one on its next frame.
  Door->DetachComponent(Component);
  EXPECT_EQ(Component->mPathObjects.Num(), 0);
  EXPECT_FALSE(Component->IsFinished());
  EXPECT_EQ(ListedPathObjects().size(), Listed - 1);
  Door->AttachComponent(Component);
  Map->Level.Tick(1.f / 30.f);
  EXPECT_EQ(Component->mPathObjects.Num(), 1);
  EXPECT_EQ(ListedPathObjects().size(), Listed);
}

TEST_F(TestMapPartitionDoorTest, ADoorWithoutEntryPointsInTheMapGetsNoPathObject) {
  AGSODoor* Plain = Map->Level.FindActor<AGSODoor>(TEXT("TestDoor"));
  ASSERT_TRUE(Plain);
  auto* Added = ConstructObject<UGloamSOPathObjectComponent>(Plain);
  Plain->AttachComponent(Added);
  const size_t Before = ListedPathObjects().size();
  Map->Level.Tick(1.f / 30.f);
  EXPECT_TRUE(Added->IsFinished());
  EXPECT_EQ(Added->mPathObjects.Num(), 0);
  EXPECT_EQ(ListedPathObjects().size(), Before);
}

// A guard's navigation bot sent from RouteB's side of the wall to RouteC's crosses the door's
// path object: it waits at the entry while another pawn holds the turn, then passes as the door's
// user, and it has left the queue once it is through.
TEST_F(TestMapPartitionDoorTest, ABotWaitsItsTurnAtTheDoorThenPassesAsItsUser) {
  ASSERT_EQ(Component->mPathObjects.Num(), 1);
  Ky::PathObject* Crossing = Component->mPathObjects[0]->GetPathObject();
  AGloamPawn_NPC* Walker = FreeWalkerBeforeTheDoor();
  ASSERT_TRUE(Walker);
  KynapseBot* Bot = Walker->GetKynapseBot();
  // Another pawn nearer the door (its hinge at (-181, -158)), out of the walker's way, has the turn.
  Map->Hero->SetLocation(FVector(-120, -200, 100));
  Component->AddPawn(Map->Hero);
  ASSERT_EQ(Component->mNextPawn, Map->Hero);
  // A go-to of the level script's kind sends him to RouteC's side of the wall.
  auto Step = GoToBeyondTheWall(Walker);
  Step(1.f / 15.f);

  constexpr FLOAT Frame = 1.f / 15.f;
  INT WaitingFrames = 0;
  UBOOL bQueued = FALSE;
  for (INT i = 0; i < 15 * 15 && !WaitingFrames; ++i) {
    Map->Level.Tick(Frame);
    Step(Frame);
    const Ky::PathObjectUse* Use = Bot->GetBrain()->GetPathObjectUse();
    if (Use && Use->Object == Crossing && Use->bWaiting) ++WaitingFrames;
    bQueued = bQueued || Component->IsWaiting(Walker);
  }
  ASSERT_GT(WaitingFrames, 0) << "the bot met the door and waits its turn";
  EXPECT_TRUE(bQueued);
  EXPECT_FALSE(Component->IsUser(Walker));
  for (INT i = 0; i < 15; ++i) {
    Map->Level.Tick(Frame);
    Step(Frame);
  }
  EXPECT_TRUE(Bot->GetBrain()->GetPathObjectUse() && Bot->GetBrain()->GetPathObjectUse()->bWaiting) << "still held";

  // The other pawn has gone through: the walker's turn.
  Component->RemovePawn(Map->Hero);
  EXPECT_EQ(Component->mNextPawn, Walker);
  UBOOL bWasUser = FALSE, bCrossedOut = FALSE;
  for (INT i = 0; i < 15 * 15 && !bCrossedOut; ++i) {
    Map->Level.Tick(Frame);
    Step(Frame);
    bWasUser = bWasUser || Component->IsUser(Walker);
    bCrossedOut = bWasUser && !Bot->GetBrain()->GetPathObjectUse();
  }
  EXPECT_TRUE(bWasUser);
  ASSERT_TRUE(bCrossedOut);
  EXPECT_GT(Walker->Location.Y, -100.f) << "through the gap, north of the wall";
  // He has left the queue; the route guard's bot may be taking its own turn meanwhile.
  EXPECT_FALSE(Component->IsUser(Walker));
  EXPECT_FALSE(Component->IsWaiting(Walker));
  EXPECT_NE(Component->mNextPawn, Walker);
  if (!Component->mUser && !Component->mWaitingPawns.Num()) { EXPECT_EQ(Component->mSide, SOPATHSIDE_None); }
}

// At a run's frame rate, with a pawn standing by the door's exit point where the walker cannot
// reach it: the crossing walks him out at his own pace (the exit lies on the floor, his body above
// it, which must not slow the walk as he nears it) and on along his way, instead of holding him
// pressed against the pawn short of that point for good.
TEST_F(TestMapPartitionDoorTest, AtSixtyFramesASecondABotWalksOutPastAPawnStandingByTheExitPoint) {
  constexpr FLOAT Frame = 1.f / 60.f;
  struct FEngineFrame {
    const DOUBLE Saved = GDeltaTime;
    FEngineFrame() { GDeltaTime = Frame; }
    ~FEngineFrame() { GDeltaTime = Saved; }
  } EngineFrame;
  ASSERT_EQ(Component->mPathObjects.Num(), 1);
  Ky::PathObject* Crossing = Component->mPathObjects[0]->GetPathObject();
  AGloamPawn_NPC* Walker = FreeWalkerBeforeTheDoor();
  ASSERT_TRUE(Walker);
  KynapseBot* Bot = Walker->GetKynapseBot();
  // The exit point is (-320, -9.6); the hero stands 50 units north-east of it, off the way on.
  Map->Hero->SetLocation(FVector(-285, 26, 100));
  auto Step = GoToBeyondTheWall(Walker);
  UBOOL bCrossed = FALSE, bArrived = FALSE;
  FLOAT SlowestShare = 1.f;
  for (INT i = 0; i < 30 * 60 && !bArrived; ++i) {
    Map->Level.Tick(Frame);
    bArrived = Step(Frame);
    const Ky::PathObjectUse* Use = Bot->GetBrain()->GetPathObjectUse();
    if (!Use || Use->Object != Crossing) {
      bCrossed = bCrossed || Walker->Location.Y > -100.f;
      continue;
    }
    const Ky::Channel* Velocity = Bot->GetBody().GetOutput(Ky::BodyOutput::Velocity);
    const Ky::Channel* Speed = Bot->GetBody().GetOutput(Ky::BodyOutput::Speed);
    if (Use->bArrived && !Use->bWaiting && Velocity && Speed && Speed->Value > 0.f)
      SlowestShare = Min(SlowestShare, Velocity->Vector.Size2D() / Speed->Value);
  }
  EXPECT_GT(SlowestShare, 0.99f) << "the crossing slowed his walk";
  EXPECT_TRUE(bCrossed) << "the crossing never let him go";
  EXPECT_TRUE(bArrived) << "he never reached RouteC's side; he stands at (" << Walker->Location.X << ", "
                        << Walker->Location.Y << ")";
  EXPECT_LT((Walker->Location - FVector(-345, 60, 86)).Size2D(), 40.f);
  EXPECT_FALSE(Component->IsUser(Walker));
  EXPECT_FALSE(Component->IsWaiting(Walker));
}

}  // namespace
