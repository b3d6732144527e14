// The positioning manager's slots: four inner ones, outer ones on demand, fixed points of the
// client's room, and where each kind of slot puts its NPC.
#include "Navigation/GloamASGPAnalyzer.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamASGPManager.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamPatrolPoints.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr INT SlotsRoomA = 0x01010101;
// Differs from the first room in the lowest byte alone, which is enough to count as a room change.
constexpr INT SlotsRoomB = 0x01010102;

// Fixture for handing out slots: a floor, a game with its managers and a positioning manager whose
// client is a fixed point in the first room. NPCs ask through AddNPC and leave through RemoveNPC,
// while UpdateSlots carries out changes they requested in between. With each sector opened by
// hand, the outcome depends on the slots and not on walls.
class GloamASGPManagerSlotsTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 6000.f, 6000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    Client = ConstructObject<UGloamASGPClientGenericPosition>(Game);
    Client->SetCenter(FVector(0.f, 0.f, 100.f), SlotsRoomA);
    Manager = ConstructObject<UGloamASGPManager>(Game);
    Manager->Initialize(Client);
    ASSERT_TRUE(Manager->mAnalyzer);
    // Every ring of every sector free round the client, the frame unturned.
    FGloamASGPAnalyzer& Analyzer = *Manager->mAnalyzer;
    Analyzer.SetRadii(1.6f, 2.f, 6.5f, 12.f);
    Analyzer.Rebuild({0.f, 0.f, 1.f});
    Analyzer.MarkWalls(nullptr, 0, nullptr, 0, {0.f, 0.f, 1.f}, 45.f, {1.f, 0.f, 0.f}, 45.f);
    // Runs after MarkWalls so that it has the last word on which rings are free.
    for (INT& Rings : Analyzer.FreeRings) Rings = 3;
    Manager->ComputeQuadrantBounds();
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  // The NPC asks for nothing yet; kind and ring have to be in place before AddNPC, which picks the
  // slot by them.
  AGloamPawn_NPC* MakeNPC(BYTE _Kind, BYTE _Ring, const FVector& _Where = FVector(400.f, 0.f, 100.f)) {
    auto* NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(_Where, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AGloamAIController::StaticClass()));
    if (NPC) {
      NPC->PositionKind = _Kind;
      NPC->PositionRing = _Ring;
    }
    return NPC;
  }
  // A null slot counts as neither inner nor outer. The cast is needed because the array holds
  // non-const pointers; the slot itself is not changed.
  UBOOL IsInner(const FASGPSlot* _Slot) const { return _Slot && Manager->InnerSlots.ContainsItem(const_cast<FASGPSlot*>(_Slot)); }
  UBOOL IsOuter(const FASGPSlot* _Slot) const { return _Slot && Manager->OuterSlots.ContainsItem(const_cast<FASGPSlot*>(_Slot)); }
  // The room carries just an id here. A test that adds points must rebuild the spatialization
  // registry before the manager looks the room up.
  AGloamKynapseRoom* MakeRoom(INT _RoomId) {
    AGloamKynapseRoom* Room = Level.Spawn<AGloamKynapseRoom>(FVector(0.f, 0.f, 100.f));
    if (Room) Room->mRoomId = _RoomId;
    return Room;
  }
  // The flags decide whether the manager treats the actor as a fixed point. Without a room the
  // point is spawned but belongs to none.
  AGloamBasePatrolPoint* AddPointActor(AGloamKynapseRoom* _Room, const FVector& _Where, INT _Flags) {
    auto* Point = Level.Spawn<AGloamBasePatrolPoint>(_Where);
    if (Point && _Room) {
      Point->mPatrolPointFlags = _Flags;
      _Room->mPointActors.AddItem(Point);
    }
    return Point;
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("ASGPSlotsMap")};
  AGloamGameInfo* Game = nullptr;
  UGloamASGPClientGenericPosition* Client = nullptr;
  UGloamASGPManager* Manager = nullptr;
};

// Rings 1 and 2 share four inner slots, while ring 3 gets a new outer slot on each request. NPCs
// that got none keep a null PositionSlot but are counted, so four inner, two refused and two outer
// make 8.
TEST_F(GloamASGPManagerSlotsTest, FourInnerSlotsAreAllRingsOneAndTwoGetWhileRingThreeAlwaysGetsOne) {
  struct FCase {
    BYTE Ring;
    UBOOL bInner, bOuter;
    const char* What;
  } const Cases[] = {
      {1, TRUE, FALSE, "first inner"}, {2, TRUE, FALSE, ""}, {2, TRUE, FALSE, ""}, {1, TRUE, FALSE, "fourth inner"},
      {1, FALSE, FALSE, "a fifth inner request gets none"}, {2, FALSE, FALSE, "nor a sixth"},
      {3, FALSE, TRUE, "the outer ring always gets one"}, {3, FALSE, TRUE, "and another"},
  };
  TArray<AGloamPawn_NPC*> NPCs;
  for (const FCase& Case : Cases) {
    AGloamPawn_NPC* NPC = MakeNPC(UGloamASGPManager::POSITION_Ring, Case.Ring);
    ASSERT_TRUE(NPC);
    Manager->AddNPC(NPC);
    NPCs.AddItem(NPC);
    EXPECT_EQ(IsInner(NPC->PositionSlot), Case.bInner) << Case.What;
    EXPECT_EQ(IsOuter(NPC->PositionSlot), Case.bOuter) << Case.What;
    if (NPC->PositionSlot) { EXPECT_EQ(NPC->PositionSlot->mNPC, NPC); }
  }
  EXPECT_EQ(Manager->InnerSlots.Num(), 4);
  EXPECT_EQ(Manager->OuterSlots.Num(), 2);
  EXPECT_EQ(Manager->mNPCCount, 8) << "slotless NPCs count too";

  // Asking again for the slotless one raises the count each time.
  AGloamPawn_NPC* Slotless = NPCs(4);
  Manager->AddNPC(Slotless);
  Manager->AddNPC(Slotless);
  EXPECT_EQ(Manager->mNPCCount, 10);
  EXPECT_EQ(Slotless->PositionSlot, nullptr);

  // Leaving without a slot lowers the count and lets no one else's slot go.
  EXPECT_EQ(Manager->RemoveNPC(Slotless), UGloamASGPManager::POSITION_Ring);
  EXPECT_EQ(Manager->mNPCCount, 9);
  for (INT Index = 0; Index < 4; ++Index) {
    EXPECT_TRUE(Manager->InnerSlots(Index)->IsInUse()) << Index;
    EXPECT_EQ(NPCs(Index)->PositionSlot, Manager->InnerSlots(Index)) << Index;
  }
  // A freed inner slot goes to the next who asks.
  FASGPSlot* Freed = NPCs(1)->PositionSlot;
  Manager->RemoveNPC(NPCs(1));
  EXPECT_EQ(NPCs(1)->PositionSlot, nullptr);
  EXPECT_FALSE(Freed->IsInUse());
  EXPECT_EQ(Freed->mNPC, nullptr);
  // The freed slot is found again by pointer, which shows that the inner slots are reused and not
  // replaced.
  Manager->AddNPC(Slotless);
  EXPECT_EQ(Slotless->PositionSlot, Freed);
}

// SetPositionRing only records the request. A change between the inner rings marks it Invalid and
// keeps the slot; crossing to or from ring 3 adds Forced, and the next UpdateSlots then trades the
// slot for one of the other set. Asking for the ring already held sets nothing.
TEST_F(GloamASGPManagerSlotsTest, ARingChangeAcrossTheInnerAndOuterRingsMovesTheNPCAtTheNextUpdate) {
  const DWORD Invalid = UGloamASGPManager::POSITIONING_Invalid;
  const DWORD Forced = UGloamASGPManager::POSITIONING_Forced;
  struct FCase {
    BYTE From, To;
    DWORD Flags;
    UBOOL bInnerAfter;
  } const Cases[] = {
      {2, 3, Invalid | Forced, FALSE},
      {3, 1, Invalid | Forced, TRUE},
      {3, 2, Invalid | Forced, TRUE},
      {1, 2, Invalid, TRUE},
      {2, 2, 0, TRUE},
  };
  for (const FCase& Case : Cases) {
    AGloamPawn_NPC* NPC = MakeNPC(UGloamASGPManager::POSITION_Ring, Case.From);
    ASSERT_TRUE(NPC);
    Manager->AddNPC(NPC);
    // Settles the flags left by joining, so those read after SetPositionRing come from the ring
    // change alone.
    Manager->UpdateSlots(0.1f);
    FASGPSlot* Before = NPC->PositionSlot;
    ASSERT_NE(Before, nullptr);
    ASSERT_EQ(NPC->PositioningFlags, 0u) << "settled";
    ASSERT_EQ(IsInner(Before), Case.From != 3);

    SetPositionRing(NPC, Case.To);
    EXPECT_EQ(NPC->PositioningFlags, Case.Flags) << INT(Case.From) << " to " << INT(Case.To);
    Manager->UpdateSlots(0.1f);
    EXPECT_EQ(IsInner(NPC->PositionSlot), Case.bInnerAfter) << INT(Case.From) << " to " << INT(Case.To);
    EXPECT_EQ(IsOuter(NPC->PositionSlot), !Case.bInnerAfter);
    if (!(Case.Flags & Forced)) { EXPECT_EQ(NPC->PositionSlot, Before) << "no new slot within a ring set"; }
    if (Case.Flags & Forced) { EXPECT_FALSE(Before->IsInUse()) << "the old slot is let go"; }
    EXPECT_FALSE(NPC->PositioningFlags & Forced);
    // Gives the slot back, so that the cases do not use up the four inner ones.
    Manager->RemoveNPC(NPC);
  }
}

// GetSlotPosition goes by the slot's kind: one kind takes the client's real centre, one the stored
// point, and the ring kind the sector's point on its ring, which needs both a sector and a ring.
// For the others listed it reports failure and the NPC gets no target.
TEST_F(GloamASGPManagerSlotsTest, EachKindOfSlotGivesItsOwnLocation) {
  // A free-standing slot that the manager does not own, so its fields can be set to any
  // combination.
  FASGPSlot Slot;
  Slot.mPosition = FVector(800.f, 60.f, 100.f);
  FVector Ring2;
  // The expected ring point is taken from the manager itself, so the case checks which lookup is
  // used and not the geometry.
  ASSERT_TRUE(Manager->GetSectorPosition(4, 2, FALSE, Ring2));
  struct FCase {
    BYTE Kind;
    INT Sector;
    BYTE Ring;
    UBOOL bFound;
    FVector Expected;
    const char* What;
  } const Cases[] = {
      {6, 4, 2, FALSE, FVector(), "holds a fixed point without walking"},
      {7, 4, 2, FALSE, FVector(), "stays in its own sector"},
      {9, -1, 0, TRUE, Client->GetRealTCADCenter(), "the client's real centre"},
      {5, -1, 0, TRUE, Slot.mPosition, "the fixed point"},
      {3, 4, 2, TRUE, Ring2, "the sector's point on the ring"},
      {3, -1, 2, FALSE, FVector(), "no sector yet"},
      {0, 4, 0, FALSE, FVector(), "no ring"},
      {10, 4, 2, FALSE, FVector(), "no such kind"},
  };
  for (const FCase& Case : Cases) {
    Slot.mKind = Case.Kind;
    Slot.mSector = Case.Sector;
    Slot.mRing = Case.Ring;
    // The start value matches none of the expected places, so a success that wrote nothing would
    // be noticed.
    FVector Location(-1.f, -1.f, -1.f);
    EXPECT_EQ(Manager->GetSlotPosition(&Slot, Location), Case.bFound) << Case.What;
    if (Case.bFound) { EXPECT_EQ(Location, Case.Expected) << Case.What; }
  }

  // A slot the NPC cannot stand at marks its request for a new pick.
  AGloamPawn_NPC* NPC = MakeNPC(UGloamASGPManager::POSITION_FixedPointNoMove, 2);
  ASSERT_TRUE(NPC);
  Manager->AddNPC(NPC);
  ASSERT_TRUE(NPC->PositionSlot);
  // Set by hand so that the slot surely has the kind for which no location is given.
  NPC->PositionSlot->mKind = UGloamASGPManager::POSITION_FixedPointNoMove;
  FVector Location;
  EXPECT_FALSE(NPC->ResolveTargetLocation(Manager, Location));
  EXPECT_TRUE(NPC->PositioningFlags & UGloamASGPManager::POSITIONING_Invalid);
}

// When the client's room changes, free fixed-point slots are dropped and the new room's points are
// added, but a slot with an NPC in it survives at its old place. FixedPointCount covers the new
// room only: it is 1 while two outer slots exist.
TEST_F(GloamASGPManagerSlotsTest, ARoomChangeKeepsTheHeldFixedPointsAndDropsTheFreeOnes) {
  AGloamKynapseRoom* RoomA = MakeRoom(SlotsRoomA);
  AGloamKynapseRoom* RoomB = MakeRoom(SlotsRoomB);
  ASSERT_TRUE(RoomA && RoomB);
  const INT FixedPointFlag = 1 << 2;
  AGloamBasePatrolPoint* Near = AddPointActor(RoomA, FVector(500.f, 0.f, 100.f), FixedPointFlag);
  AddPointActor(RoomA, FVector(-900.f, 0.f, 100.f), FixedPointFlag);
  AddPointActor(RoomA, FVector(0.f, 900.f, 100.f), 0);
  AGloamBasePatrolPoint* InB = AddPointActor(RoomB, FVector(0.f, -900.f, 100.f), FixedPointFlag);
  ASSERT_TRUE(Near && InB);
  // Rebuilt after the rooms have their ids and points, because the lookup by room id works from
  // this registry.
  GetSpatializationRegistry().Rebuild(GWorld);
  Manager->Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                        AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
  ASSERT_TRUE(Manager->Hero);

  Manager->UpdateFixedPoints();
  EXPECT_EQ(Manager->FixedPointCount, 2) << "the unflagged point actor is no fixed point";
  ASSERT_EQ(Manager->OuterSlots.Num(), 2);
  for (const FASGPSlot* Slot : Manager->OuterSlots) {
    EXPECT_EQ(Slot->mKind, UGloamASGPManager::POSITION_FixedPoint);
    EXPECT_EQ(Slot->mFixedPointKind, FASGPSlot::FIXEDPOINT_Actor);
  }
  // The NPC stands 100 units from the point at 500 and 1500 from the one at -900, so which of the
  // two is nearer is beyond doubt.
  AGloamPawn_NPC* Holder = MakeNPC(UGloamASGPManager::POSITION_FixedPoint, 3, FVector(600.f, 0.f, 100.f));
  ASSERT_TRUE(Holder);
  Manager->AddNPC(Holder);
  ASSERT_TRUE(Holder->PositionSlot);
  EXPECT_EQ(Holder->PositionSlot->mPosition, Near->Location) << "the nearer point";
  FASGPSlot* Held = Holder->PositionSlot;

  // Same room: nothing is rebuilt.
  Manager->mManagerFlags = 0;
  Manager->UpdateFixedPoints();
  EXPECT_EQ(Manager->OuterSlots.Num(), 2);
  EXPECT_FALSE(Manager->mManagerFlags & UGloamASGPManager::MANAGER_AnalysisDue);

  // Moving the client to the other room id is what triggers the rebuild; the check above showed
  // that an unchanged room does nothing.
  Client->SetCenter(FVector(0.f, -800.f, 100.f), SlotsRoomB);
  Manager->UpdateFixedPoints();
  EXPECT_TRUE(Manager->mManagerFlags & UGloamASGPManager::MANAGER_AnalysisDue);
  EXPECT_EQ(Manager->FixedPointCount, 1);
  ASSERT_EQ(Manager->OuterSlots.Num(), 2);
  EXPECT_EQ(Manager->OuterSlots(0), Held) << "still held";
  EXPECT_EQ(Held->mNPC, Holder);
  EXPECT_EQ(Holder->PositionSlot, Held);
  EXPECT_EQ(Manager->OuterSlots(1)->mPosition, InB->Location);
}

// The points lie at 0, 310 and -330 along Y. The first two are 310 apart, under the limit of 320,
// so one of them goes; the third is 330 from its nearest neighbour and stays. That leaves 2, while
// an observed hero keeps all 3.
TEST_F(GloamASGPManagerSlotsTest, AFixedPointWithin320UnitsOfAnotherDropsUnlessTheHeroIsObserved) {
  AGloamKynapseRoom* Room = MakeRoom(SlotsRoomA);
  ASSERT_TRUE(Room);
  const INT FixedPointFlag = 1 << 2;
  AddPointActor(Room, FVector(1000.f, 0.f, 100.f), FixedPointFlag);
  AddPointActor(Room, FVector(1000.f, 310.f, 100.f), FixedPointFlag);
  AddPointActor(Room, FVector(1000.f, -330.f, 100.f), FixedPointFlag);
  GetSpatializationRegistry().Rebuild(GWorld);
  Manager->Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                        AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
  ASSERT_TRUE(Manager->Hero);
  struct FCase {
    UBOOL bObserved;
    INT Count;
  } const Cases[] = {{FALSE, 2}, {TRUE, 3}};
  for (const FCase& Case : Cases) {
    // Any actor will do as the marker; the room is simply at hand.
    Game->AIManager->mPendingHeroMarker = Case.bObserved ? Room : nullptr;
    // Forgetting the last room forces a rebuild, which the second case would otherwise miss
    // because the room id is the same.
    Manager->mLastRoomID = -1;
    Manager->UpdateFixedPoints();
    EXPECT_EQ(Manager->FixedPointCount, Case.Count) << (Case.bObserved ? "observed" : "not observed");
    // No NPC holds a point here, so nothing survives from the case before and the slots match the
    // count.
    EXPECT_EQ(Manager->OuterSlots.Num(), Case.Count);
  }
  Game->AIManager->mPendingHeroMarker = nullptr;
}

// GetGenericPositionManager first looks for a manager near enough, then for an idle one it can
// move, and makes a new one only after that. The pool therefore stays at two managers through
// three places.
TEST_F(GloamASGPManagerSlotsTest, TheAIManagersPoolSharesAManagerWithin100UnitsAndMovesAnIdleOne) {
  UGloamAIManager* AI = Game->AIManager;
  ASSERT_TRUE(AI);
  // Its managers tick while the hero plays.
  ASSERT_TRUE(Level.SpawnPawn(FVector(-2000.f, 0.f, 100.f), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                              AGloamPlayerController::StaticClass()));
  const FVector Place(1000.f, 0.f, 100.f);
  UGloamASGPManager* First = AI->GetGenericPositionManager(Place, SlotsRoomA);
  ASSERT_TRUE(First);
  // The limit applies to each axis and includes 100 itself: this corner is about 173 units away in
  // a straight line and still shares the manager.
  EXPECT_EQ(AI->GetGenericPositionManager(Place + FVector(100.f, -100.f, -100.f), SlotsRoomA), First)
      << "within 100 units on every axis";

  // This kind is placed at the client's centre, so the expected point is exactly the place asked
  // for.
  AGloamPawn_NPC* NPC = MakeNPC(UGloamASGPManager::POSITION_ClientCenter, 2);
  ASSERT_TRUE(NPC);
  FVector Point;
  ASSERT_TRUE(AI->FindPositionNear(NPC, Place, SlotsRoomA, Point)) << "the zero-time tick gives the slot at once";
  EXPECT_EQ(Point, Place);
  EXPECT_EQ(NPC->mPositionManager, First);
  // Asked again at the same place it stays, counted once.
  ASSERT_TRUE(AI->FindPositionNear(NPC, Place + FVector(50.f, 0.f, 0.f), SlotsRoomA, Point));
  EXPECT_EQ(First->mNPCCount, 1);

  // Farther off a busy manager is not taken: a new one is made...
  UGloamASGPManager* Second = AI->GetGenericPositionManager(Place + FVector(101.f, 0.f, 0.f), SlotsRoomA);
  EXPECT_NE(Second, First);
  EXPECT_EQ(AI->mGenericPositionPool.Num(), 2);
  // ...and, once idle, moved to the next place instead of making a third.
  ASSERT_TRUE(AI->FindPositionNear(NPC, Place + FVector(800.f, 0.f, 0.f), SlotsRoomA, Point));
  EXPECT_EQ(NPC->mPositionManager, Second);
  EXPECT_EQ(Second->Client->GetTCADCenter(), Place + FVector(800.f, 0.f, 0.f));
  EXPECT_EQ(Second->mNPCCount, 1);
  EXPECT_EQ(First->mNPCCount, 0) << "the NPC left its old manager";
  EXPECT_EQ(AI->mGenericPositionPool.Num(), 2);
}

// PreGarbageCollect lets go of the slots of destroyed NPCs, so that no slot points at a pawn about
// to be collected. It clears both sides of the link, slot to NPC and NPC to slot.
TEST_F(GloamASGPManagerSlotsTest, AnNPCDestroyedWithoutLeavingLosesItsSlotBeforeTheNextCollection) {
  AGloamPawn_NPC* Gone = MakeNPC(UGloamASGPManager::POSITION_Ring, 2);
  AGloamPawn_NPC* Stays = MakeNPC(UGloamASGPManager::POSITION_Ring, 2);
  ASSERT_TRUE(Gone && Stays);
  Manager->AddNPC(Gone);
  Manager->AddNPC(Stays);
  // Taken while the NPC is alive, because the link from its side is gone after the clean-up.
  FASGPSlot* Slot = Gone->PositionSlot;
  ASSERT_TRUE(Slot);
  // Destroyed without RemoveNPC, which is why the count still stands at 2 at the end. No
  // collection has run yet, so the pawn's fields can still be read below.
  ASSERT_TRUE(Level.GetWorld()->DestroyActor(Gone));
  Manager->PreGarbageCollect();
  EXPECT_FALSE(Slot->IsInUse());
  EXPECT_EQ(Slot->mNPC, nullptr);
  EXPECT_EQ(Gone->PositionSlot, nullptr);
  EXPECT_TRUE(Stays->PositionSlot && Stays->PositionSlot->IsInUse()) << "a live NPC keeps its slot";
  EXPECT_EQ(Manager->mNPCCount, 2) << "the count is not lowered";
}

}  // namespace
