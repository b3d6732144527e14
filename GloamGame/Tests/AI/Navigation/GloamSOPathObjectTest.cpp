// A door's path-object assembly (gate records, control space, connection update, debug text), the
// corner-cut component, and the crossing behaviour with which NPCs open, wait at and cross doors.
#include "3C/Gloam3CComponentManager.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyHandle.h"
#include "GSODoor.h"
#include "GloamHero3CEvents.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamNPCNavigationHSM.h"
#include "GloamNames.h"
#include "GloamPawnARInteract.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KyPathObjects.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "Navigation/GloamSOPathObject.h"
#include "Navigation/GloamSOPathObjectBehavior.h"
#include "Navigation/GloamSOPathObjectComponent.h"
#include "ShippedBuilderPairsTest.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <memory>

// Hears the hero's 3C events: the peek interruptions among them.
class UTestPeekInterruptionRecorder : public UObject, public IGloam3CEventHandler {
  DECLARE_CLASS(UTestPeekInterruptionRecorder, UObject, 0, SOPathObjectTests)

public:
  INT Interruptions = 0;
  AActor* Door = nullptr;
  UBOOL Handle3CEvent(Gloam3CEvent& _Event) override {
    const auto* Peek = _Event.As<FGloam3CEvent_PeekInterruption>();
    if (!Peek) return FALSE;
    ++Interruptions;
    Door = Peek->mDoor;
    return TRUE;
  }
};
IMPLEMENT_CLASS(UTestPeekInterruptionRecorder) { IMPLEMENTS(IGloam3CEventHandler); }

namespace {

void ExpectVector(const FVector& _Actual, const FVector& _Expected, const char* _What) {
  EXPECT_NEAR(_Actual.X, _Expected.X, 1e-4f) << _What;
  EXPECT_NEAR(_Actual.Y, _Expected.Y, 1e-4f) << _What;
  EXPECT_NEAR(_Actual.Z, _Expected.Z, 1e-4f) << _What;
}

// A passage from (0, 0, 0) to (2, 0, 0), half-width 0.5, height 2: the gates lie beside its middle,
// 0.9 of the side vector out, one half-width along it each way, half the height up; the control
// space's gates are its ends pushed out by half of (length + depth 2).
TEST(GloamSOPathObjectTest, GatesAndControlSpaceOfAStraightPassage) {
  FGloamSOPathObject PathObject(nullptr, TEXT("Guards"), TEXT("Door"), 0.f, FVector(0, 0, 0), FVector(2, 0, 0), 2.f,
                                0.5f, nullptr, TRUE, 7);
  const FVector Expected[2] = {FVector(1.5f, 0.45f, 1.f), FVector(0.5f, 0.45f, 1.f)};
  for (INT Index = 0; Index < 2; ++Index) {
    const FGloamSOGateRecord& Gate = PathObject.GetGate(Index);
    ExpectVector(Gate.Position, Expected[Index], "position");
    ExpectVector(Gate.Direction, FVector(1, 0, 0), "crossing direction");
    ExpectVector(Gate.Side, FVector(0, 0.5f, 0), "side");
    ExpectVector(Gate.Up, FVector(0, 0, 1), "up");
    EXPECT_FLOAT_EQ(Gate.Width, 1.f);
    EXPECT_FLOAT_EQ(Gate.Depth, 0.05f);
    EXPECT_FLOAT_EQ(Gate.Height, 2.f);
  }
  const Ky::PathObjectInfo& Info = *PathObject.GetInfo();
  EXPECT_EQ(Info.Kind, "SmartObject");
  EXPECT_EQ(Info.Id, 7);
  EXPECT_EQ(Info.ObjectName, "Door");
  EXPECT_FLOAT_EQ(Info.ObjectHeight, 2.f);
  EXPECT_EQ(PathObject.GetDatabaseHandle(), -1);
  EXPECT_FALSE(PathObject.GetExtraConnection()) << "no shape, no door: no extra connection data";

  const Ky::ControlSpace& Space = *PathObject.GetControlSpace();
  EXPECT_NEAR(Space.Gates[0].Center.X, -1.f, 1e-5f);
  EXPECT_NEAR(Space.Gates[1].Center.X, 3.f, 1e-5f);
  EXPECT_FLOAT_EQ(Space.Gates[0].Size, 4.f);
  // The box spans the passage's middle +- the side vector: its diagonal is 1 long.
  EXPECT_FLOAT_EQ(Space.Gates[0].Extent, 5.f);
  EXPECT_EQ(Space.Gates[0].LinkedGates, std::vector<int>{1});
  EXPECT_EQ(Space.Gates[1].LinkedGates, std::vector<int>{0}) << "two-way";
  EXPECT_FLOAT_EQ(Space.Sides[0].Length, 1.f);
  EXPECT_NEAR(Space.Sides[0].Center.Y, 0.f, 1e-5f);

  // One way only: the second gate leads nowhere.
  FGloamSOPathObject OneWay(nullptr, TEXT("Guards"), TEXT("Door"), 0.f, FVector(0, 0, 0), FVector(2, 0, 0), 2.f,
                            0.5f, nullptr, FALSE, 8);
  EXPECT_TRUE(OneWay.GetControlSpace()->Gates[1].LinkedGates.empty());
}

// The control space of a shape: its first two points lowered by half the database's size setting;
// its connection points become the connection's vertices.
TEST(GloamSOPathObjectTest, AShapeGivesTheControlSpaceAndTheConnection) {
  FGloamSOPathObjectShape Shape;
  Shape.Points = {FVector(0, 0, 1), FVector(4, 0, 1)};
  Shape.ConnectionPoints = {FVector(-1, 0, 0), FVector(5, 0, 0)};
  FGloamSOPathObject PathObject(nullptr, TEXT("Guards"), TEXT("Door"), 0.6f, FVector(0, 0, 0), FVector(2, 0, 0), 2.f,
                                0.5f, nullptr, TRUE, 9, &Shape);
  const Ky::ControlSpace& Space = *PathObject.GetControlSpace();
  EXPECT_NEAR(Space.Gates[0].Center.Z, 0.7f, 1e-5f);
  EXPECT_NEAR(Space.Gates[0].Center.X, -1.f, 1e-5f);
  EXPECT_NEAR(Space.Gates[1].Center.X, 5.f, 1e-5f);
  const Ky::PathObjectConnection& Connection = *PathObject.GetConnection();
  ASSERT_EQ(Connection.Vertices.size(), 2u);
  EXPECT_FLOAT_EQ(Connection.Vertices[0].X, -1.f);
  EXPECT_FLOAT_EQ(Connection.Vertices[1].X, 5.f);
  EXPECT_FALSE(PathObject.GetExtraConnection()) << "no door, no back leaf";
}

// The built-in map's doors: the partition door with its "AI" group, TestDoor with two leaves and
// none; TestWalker's bot to drive the crossing.
class SOPathObjectMapTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    if (HasFatalFailure()) return;
    UObject::StaticRegisterNativePackage(TEXT("SOPathObjectTests"),
                                         [](FNativePackageContents& P) { P.Class<UTestPeekInterruptionRecorder>(); });
    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    Map->Level.BeginPlay();
    Door = Map->Level.FindActor<AGSODoor>(TEXT("PartitionDoor"));
    ASSERT_TRUE(Door);
    for (INT Frame = 0; Frame < 10 && !(Component && Component->mPathObjects.Num()); ++Frame) {
      Map->Level.Tick(1.f / 30.f);
      for (UActorComponent* Each : Door->Components) {
        if (auto* Found = Cast<UGloamSOPathObjectComponent>(Each)) Component = Found;
      }
    }
    ASSERT_TRUE(Component && Component->mPathObjects.Num() == 1);
    PathObject = Component->mPathObjects[0];
    Behavior = PathObject->GetBehavior();
    Walker = Map->Level.FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
    ASSERT_TRUE(Walker && Walker->GetKynapseBot() && Walker->mAnimComponent && Walker->mAnimComponent->mRequestRunner);
    Bot = Walker->GetKynapseBot();
    for (const TCHAR* Name : {TEXT("mIsOpened"), TEXT("mIsClosing"), TEXT("mIsOpening")}) {
      FGSOPropertyHandle Handle;
      ASSERT_TRUE(Door->FindProperty(Handle, FName(Name), FName(NAME_AI))) << "the door's group AI holds " << Name;
    }
  }
  void TearDown() override {
    Map.reset();
    ShippedBuilderPairsTest::TearDown();
  }
  void SetDoorState(const TCHAR* _Property, UBOOL _bValue) {
    FGSOPropertyHandle Handle;
    ASSERT_TRUE(Door->FindProperty(Handle, FName(_Property), FName(NAME_AI)));
    Handle.SetIntValue(_bValue ? 1 : 0, FALSE);
  }
  FGloamNPCMoveRequest& Move() { return Walker->mAnimComponent->mRequestRunner->mMove; }
  // A crossing of the door's link from the front socket's side to the back's (kit space), the
  // walker at its entry.
  Ky::PathObjectUse UseAt(const FVector& _WalkerLocation) {
    Walker->SetLocation(_WalkerLocation);
    Bot->SyncWithPawn();
    Ky::PathObjectUse Use;
    Use.Object = PathObject->GetPathObject();
    Use.Link = 0;
    const Ky::PathObjectConnection& Connection = *PathObject->GetConnection();
    Use.Entry = Connection.Vertices[0];
    Use.Exit = Connection.Vertices[1];
    return Use;
  }

  std::unique_ptr<FTestMapWithHero> Map;
  AGSODoor* Door = nullptr;
  UGloamSOPathObjectComponent* Component = nullptr;
  FGloamSOPathObject* PathObject = nullptr;
  FGloamSOPathObjectBehavior* Behavior = nullptr;
  AGloamPawn_NPC* Walker = nullptr;
  KynapseBot* Bot = nullptr;
};

// "Opening" wins over "Closing", then "Opened" or "Closed"; TestDoor has no group "AI": its
// missing bindings read false, whatever its leaves do.
TEST_F(SOPathObjectMapTest, DebugTextReadsTheDoorsState) {
  struct FCase {
    UBOOL bOpened, bClosing, bOpening;
    const TCHAR* Text;
  };
  const FCase Cases[] = {
      {FALSE, FALSE, FALSE, TEXT("Closed")}, {TRUE, FALSE, FALSE, TEXT("Opened")},
      {FALSE, TRUE, FALSE, TEXT("Closing")}, {FALSE, TRUE, TRUE, TEXT("Opening")},
      {TRUE, TRUE, FALSE, TEXT("Closing")},
  };
  for (const FCase& Case : Cases) {
    SetDoorState(TEXT("mIsOpened"), Case.bOpened);
    SetDoorState(TEXT("mIsClosing"), Case.bClosing);
    SetDoorState(TEXT("mIsOpening"), Case.bOpening);
    EXPECT_EQ(PathObject->GetDebugText(), FString(Case.Text));
  }

  AGSODoor* Plain = Map->Level.FindActor<AGSODoor>(TEXT("TestDoor"));
  ASSERT_TRUE(Plain);
  FGloamSOPathObject Unbound(nullptr, TEXT("Guards"), TEXT("TestDoor"), 0.f, FVector(0, 0, 0), FVector(2, 0, 0), 2.f,
                             0.5f, Plain, TRUE, 11);
  EXPECT_FALSE(Unbound.GetOpeningHandle().IsValid());
  EXPECT_EQ(Unbound.GetDebugText(), FString(TEXT("Closed")));
  Unbound.UpdateDoorConnection();
  EXPECT_TRUE(Unbound.GetConnection()->bClosed) << "never opening without the binding";

  // TestDoor has a back leaf: given a shape, it gets extra connection data of 4 W along its gates.
  FGloamSOPathObjectShape Shape;
  Shape.Points = {FVector(0, 0, 0), FVector(2, 0, 0)};
  FGloamSOPathObject Backed(nullptr, TEXT("Guards"), TEXT("TestDoor"), 0.f, FVector(0, 0, 0), FVector(2, 0, 0), 2.f,
                            0.5f, Plain, TRUE, 12, &Shape);
  ASSERT_TRUE(Backed.GetExtraConnection());
  EXPECT_FLOAT_EQ(Backed.GetExtraConnection()->Length, 2.f);
  EXPECT_FLOAT_EQ(Backed.GetExtraConnection()->Depth, 0.05f);
  // The partition door has no back leaf.
  FGloamSOPathObject Single(nullptr, TEXT("Guards"), TEXT("PartitionDoor"), 0.f, FVector(0, 0, 0), FVector(2, 0, 0),
                            2.f, 0.5f, Door, TRUE, 13, &Shape);
  EXPECT_FALSE(Single.GetExtraConnection());
}

// Closed while the door does not open; while it opens for an NPC, opened through the gate on his
// side of the door's plane (the first at 0 or more), unless a bot waits at it.
TEST_F(SOPathObjectMapTest, TheConnectionOpensThroughTheGateOnTheOpeningNPCsSide) {
  Ky::PathObjectConnection& Connection = *PathObject->GetConnection();
  PathObject->UpdateDoorConnection();
  EXPECT_TRUE(Connection.bClosed);
  SetDoorState(TEXT("mIsOpening"), TRUE);
  PathObject->UpdateDoorConnection();
  EXPECT_TRUE(Connection.bClosed) << "nobody opens it";

  UGSOInteractionSlotTicket* Ticket = Door->ReserveInteractionSlot(Walker, SOAPPROACH_NPC, GloamDoorOpenInteraction,
                                                                   FName(TEXT("OpenFront")), NAME_None);
  ASSERT_TRUE(Ticket);
  Door->GetInteractionSlot()->StartTicket(Ticket);
  ASSERT_EQ(Door->GetCurrentInteractant(), dynamic_cast<IGloamSmartObjectInteractant*>(Walker));
  const FVector Front = Door->Location + Door->Rotation.Vector() * 60.f;
  const FVector OnPlane = Door->Location + FVector(0, 0, 50);
  const FVector Behind = Door->Location - Door->Rotation.Vector() * 60.f;
  struct FCase {
    FVector Location;
    INT Gate;
  };
  for (const FCase& Case : {FCase{Front, 0}, FCase{OnPlane, 0}, FCase{Behind, 1}}) {
    Connection.Close();
    Walker->SetLocation(Case.Location);
    PathObject->UpdateDoorConnection();
    EXPECT_FALSE(Connection.bClosed);
    EXPECT_EQ(Connection.OpenGate, Case.Gate);
  }
  Connection.Close();
  Connection.WaitingBots = 1;
  PathObject->UpdateDoorConnection();
  EXPECT_TRUE(Connection.bClosed) << "a bot waits at it";
  Connection.WaitingBots = 0;
  SetDoorState(TEXT("mIsOpening"), FALSE);
  Connection.OpenThrough(0);
  PathObject->UpdateDoorConnection();
  EXPECT_TRUE(Connection.bClosed) << "no longer opening";
}

// An NPC at the closed door becomes its user, starts his move through it and, entering, opens it:
// interaction 2 named after his side ("OpenFront" in front of the door's plane, "OpenBack" behind).
TEST_F(SOPathObjectMapTest, AnNPCAtTheClosedDoorOpensItFromHisSide) {
  struct FCase {
    FLOAT Along;
    const TCHAR* Side;
  };
  for (const FCase& Case : {FCase{60.f, TEXT("OpenFront")}, FCase{-60.f, TEXT("OpenBack")}}) {
    Ky::PathObjectUse Use = UseAt(Door->Location + Door->Rotation.Vector() * Case.Along + FVector(0, 0, 86));
    Behavior->Start(*Bot, Use);
    EXPECT_TRUE(Component->IsUser(Walker));
    EXPECT_TRUE(Component->IsCrossingUser(Walker));
    EXPECT_EQ(Move().mState, NPCANIMREQ_Running);
    EXPECT_EQ(Use.StatusA, 1);
    EXPECT_FALSE(Walker->mAIFlags & NPCAI_DoorNavigation);
    EXPECT_TRUE(Behavior->CanCross(*Bot, Use));
    Behavior->Enter(*Bot, Use);
    ASSERT_TRUE(Behavior->GetInteraction()) << Case.Side;
    EXPECT_EQ(Behavior->GetInteraction()->mActionId, FName(Case.Side));
    EXPECT_EQ(Behavior->GetInteraction()->mInteractionMethod, GloamDoorOpenInteraction);
    EXPECT_TRUE(Component->mInteractions.ContainsItem(Behavior->GetInteraction()));
    auto* Request = Cast<UGloamPawnARNavigationInteract>(Walker->mQueuedActionRequests.Num()
                                                             ? Walker->mQueuedActionRequests.Last()
                                                             : nullptr);
    ASSERT_TRUE(Request);
    EXPECT_EQ(Request->mSide, FName(Case.Side));
    EXPECT_EQ(Request->mSmartObject, Door);
    EXPECT_TRUE(Walker->mAIFlags & NPCAI_DoorInteraction);
    EXPECT_EQ(Use.StatusD, 0) << "let in";
    EXPECT_EQ(Use.StatusA, 0);

    // An abort cleans up after him: interaction and turn released, move stopped, flags 14 and 28
    // cleared and 25 set.
    Walker->mAIFlags |= NPCAI_DoorCrossing;
    Behavior->Abort(*Bot, Use);
    EXPECT_FALSE(Behavior->GetInteraction());
    EXPECT_EQ(Component->mInteractions.Num(), 0);
    EXPECT_EQ(Move().mState, NPCANIMREQ_Idle);
    EXPECT_FALSE(Walker->mAIFlags & (NPCAI_DoorCrossing | NPCAI_DoorInteraction));
    EXPECT_TRUE(Walker->mAIFlags & NPCAI_DoorNavigation);
    EXPECT_FALSE(Component->IsUser(Walker));
    EXPECT_FALSE(Component->FindUserState(Walker));
    Request->Leave(0);
    if (UGSOInteractionSlotTicket* Ticket = Door->GetInteractionSlot()->mCurrentTicket)
      Door->ReleaseInteractionSlot(Walker, Ticket);
    for (INT Frame = 0; Frame < 3; ++Frame) Map->Level.Tick(1.f / 30.f);
  }
}

// An NPC who starts opening the closed door sets its opening animation's start and rate on each
// animated mesh whose tree reads them: from the start at rate 1 at the slow pace, else 4.3 s in at 3.
TEST_F(SOPathObjectMapTest, OpeningTheDoorSetsItsAnimatedLeavesStartAndRateByThePace) {
  const FName StartTime(TEXT("//NPC_OpenFront_StartTime"));
  const FName Rate(TEXT("//NPC_OpenFront_Rate"));
  auto* Leaf = ConstructObject<USkeletalMeshComponent>(Door);
  ASSERT_TRUE(Leaf->SetAnimVariable(StartTime, -1.f) && Leaf->SetAnimVariable(Rate, -1.f));
  Door->AttachComponent(Leaf);
  auto* Other = ConstructObject<USkeletalMeshComponent>(Door);
  Door->AttachComponent(Other);
  FGloamNavAnimContext* Context = Walker->mAnimComponent->mStateContext;
  ASSERT_TRUE(Context);
  struct FCase {
    INT Pace;
    FLOAT StartTime;
    FLOAT Rate;
  };
  for (const FCase& Case : {FCase{2, 0.f, 1.f}, FCase{1, 4.3f, 3.f}}) {
    Context->mMovementState = Case.Pace;
    Ky::PathObjectUse Use = UseAt(Door->Location + Door->Rotation.Vector() * 60.f + FVector(0, 0, 86));
    Behavior->Start(*Bot, Use);
    FLOAT Value = 0.f;
    EXPECT_TRUE(Leaf->GetAnimVariable(StartTime, Value));
    EXPECT_FLOAT_EQ(Value, Case.StartTime) << "pace " << Case.Pace;
    EXPECT_TRUE(Leaf->GetAnimVariable(Rate, Value));
    EXPECT_FLOAT_EQ(Value, Case.Rate) << "pace " << Case.Pace;
    EXPECT_FALSE(Other->HasAnimVariable(StartTime) || Other->HasAnimVariable(Rate)) << "a tree that reads neither";
    Behavior->Abort(*Bot, Use);
    for (INT Frame = 0; Frame < 3; ++Frame) Map->Level.Tick(1.f / 30.f);
  }
}

// An open door is crossed without an interaction; a closing one holds the bot, and a door that
// starts closing under an NPC about to open it holds him outside.
TEST_F(SOPathObjectMapTest, AnOpenDoorIsCrossedWithoutInteractionAClosingOneHoldsTheBot) {
  // In the doorway, the way out straight ahead of him.
  const FVector Front(-257.5f, -134.6f, 86.f);
  SetDoorState(TEXT("mIsOpened"), TRUE);
  Ky::PathObjectUse Use = UseAt(Front);
  Behavior->Start(*Bot, Use);
  EXPECT_NE(Move().mState, NPCANIMREQ_Running) << "nothing to open";
  EXPECT_TRUE(Behavior->CanCross(*Bot, Use));
  Behavior->Enter(*Bot, Use);
  EXPECT_FALSE(Behavior->GetInteraction());
  EXPECT_FALSE(Walker->mAIFlags & (NPCAI_DoorCrossing | NPCAI_DoorInteraction));
  EXPECT_EQ(Use.StatusA, 0);
  EXPECT_EQ(Use.StatusD, 0);
  Behavior->Abort(*Bot, Use);

  SetDoorState(TEXT("mIsOpened"), FALSE);
  SetDoorState(TEXT("mIsClosing"), TRUE);
  Use = UseAt(Front);
  Behavior->Start(*Bot, Use);
  EXPECT_TRUE(Walker->mAIFlags & NPCAI_DoorCrossing);
  EXPECT_FALSE(Component->IsUser(Walker)) << "not taken in while it closes";
  EXPECT_FALSE(Behavior->CanCross(*Bot, Use));
  EXPECT_FALSE(Behavior->Wait(*Bot, Use)) << "held, not given up: the door may open again";
  Behavior->Abort(*Bot, Use);

  SetDoorState(TEXT("mIsClosing"), FALSE);
  Use = UseAt(Front);
  Behavior->Start(*Bot, Use);
  ASSERT_EQ(Move().mState, NPCANIMREQ_Running);
  SetDoorState(TEXT("mIsClosing"), TRUE);
  Behavior->Enter(*Bot, Use);
  EXPECT_EQ(Use.StatusB, 1);
  EXPECT_EQ(Use.StatusC, 1);
  EXPECT_EQ(Use.StatusD, 1) << "held outside";
  Behavior->Abort(*Bot, Use);
}

// A hero peeking through the door holds its slot: the NPC cannot open it, and the hero's peek is
// interrupted.
TEST_F(SOPathObjectMapTest, AHeroPeekingThroughTheDoorIsInterruptedWhenAnNPCMustOpenIt) {
  ASSERT_TRUE(Map->Hero->m3CComponentManager);
  auto* Recorder = ConstructObject<UTestPeekInterruptionRecorder>(UObject::GetTransientPackage());
  Map->Hero->m3CComponentManager->AddEventHandler(Recorder);
  UGSOInteractionSlot* Slot = Door->GetInteractionSlot();
  ASSERT_TRUE(Slot);
  UGSOInteractionSlotTicket* Peek = Slot->CreateTicket(Map->Hero, 0, 0, FName(TEXT("VoyeurFront")), FName(NAME_AI));
  ASSERT_TRUE(Peek);
  Slot->StartTicket(Peek);

  Ky::PathObjectUse Use = UseAt(Door->Location + Door->Rotation.Vector() * 60.f + FVector(0, 0, 86));
  Behavior->Start(*Bot, Use);
  ASSERT_EQ(Move().mState, NPCANIMREQ_Running);
  Behavior->Enter(*Bot, Use);
  EXPECT_FALSE(Behavior->GetInteraction());
  EXPECT_EQ(Recorder->Interruptions, 1);
  EXPECT_EQ(Recorder->Door, Door);

  // Another interactant holding the slot is left alone.
  Behavior->Abort(*Bot, Use);
  Peek->mActionId = FName(TEXT("OpenFront"));
  Use = UseAt(Door->Location + Door->Rotation.Vector() * 60.f + FVector(0, 0, 86));
  Behavior->Start(*Bot, Use);
  Behavior->Enter(*Bot, Use);
  EXPECT_EQ(Recorder->Interruptions, 1);
  Behavior->Abort(*Bot, Use);
  Map->Hero->m3CComponentManager->RemoveEventHandler(Recorder);
}

// Every bot gets the corner-cut component; without a forced answer a bot whose path does not go on
// for two more nodes past a path object may not cut the corner; a forced answer is dropped by the
// next update that finds the bot between two nodes.
TEST_F(SOPathObjectMapTest, TheCornerCutComponentOfEveryBot) {
  auto* CornerCut = Bot->FindComponent<FGloamSOCornerCutComponent>();
  ASSERT_TRUE(CornerCut);
  Ky::Brain* Brain = Bot->GetBrain();
  ASSERT_TRUE(Brain);
  Brain->ClearPath();
  const Ky::Vec3 Goal = Bot->GetBody().Position;
  EXPECT_FALSE(CornerCut->CanCutCorner(*Bot, Goal));
  CornerCut->mForcedAnswer = 1;
  CornerCut->mbForcedValue = true;
  EXPECT_TRUE(CornerCut->CanCutCorner(*Bot, Goal));
  CornerCut->Update(*Bot, 0.f);
  EXPECT_EQ(CornerCut->mForcedAnswer, 1) << "no path: kept";
}

}  // namespace
