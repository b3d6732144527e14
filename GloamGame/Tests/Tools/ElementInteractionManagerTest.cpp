// The element grid: the lattice and its free-cell search, the environment of a cell, the change
// queue with its listener nodes, the element settings by description; the probes and volumes
// that read and write the cells.
#include "GloamElementInteractionVolume.h"
#include "GloamElements.h"
#include "GloamFXEvent.h"
#include "GloamGameInfo.h"
#include "GloamGameVolumes.h"
#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudComponent.h"
#include "GloamLocalizedCloudLattice.h"
#include "GloamLocalizedCloudParticle.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Hears a cell's callbacks and a probe component's notifications.
class UElementTestListener : public UObject, public IGloamElementProbeListener {
  DECLARE_CLASS(UElementTestListener, UObject, 0, ElementInteractionManagerTest)

public:
  // One entry per call of OnCell, in the order of the calls, so a test can check who was told as
  // well as in what order.
  struct FCall {
    FGloamElementState State;
    INT Value;
  };
  NOT_REFLECTED TArray<FCall> Calls;
  NOT_REFLECTED TArray<FGloamElementState> Aggregates;
  NOT_REFLECTED TArray<FGloamElementState> States;
  // Filled together with States: the same index in both arrays gives the two sides of one
  // transition.
  NOT_REFLECTED TArray<FGloamElementState> OldStates;

  // A script native rather than a plain method, because the cell's delegate names it by object and
  // function name.
  SCRIPT_NATIVE(void, OnCell, (FGloamElementState _State, INT _Value))
  void OnProbeAggregateChange(const FGloamElementState& /*_Old*/, const FGloamElementState& _New) override {
    // The old aggregate is dropped, so tests can check how many changes came and what each led to,
    // but not what it came from.
    Aggregates.AddItem(_New);
  }
  void OnProbeStateChange(INT /*_Probe*/, const FGloamElementState& _Old, const FGloamElementState& _New) override {
    OldStates.AddItem(_Old);
    States.AddItem(_New);
  }
};

IMPLEMENT_CLASS(UElementTestListener) {
  IMPLEMENTS(IGloamElementProbeListener);
  // Makes the function findable under the name that ListenerDelegate binds. Renaming it here or
  // there alone breaks the binding.
  NATIVE(OnCell);
}

void UElementTestListener::OnCell(FGloamElementState _State, INT _Value) { Calls.AddItem(FCall{_State, _Value}); }

namespace {

using FManager = UGloamElementInteractionManager;

// QueueChange takes a list of cells and applies one change to each of them. Most tests want a
// single cell.
TArray<FGloamElementCellCoords> One(const FGloamElementCellCoords& _Cell) {
  TArray<FGloamElementCellCoords> Cells;
  Cells.AddItem(_Cell);
  return Cells;
}

// The value is a delta added to the cell's count, not a new count: two changes of 1 on counter 3
// leave 2 there.
FGloamElementChange Counter(INT _Counter, SWORD _Delta) {
  FGloamElementChange Change;
  Change.Counters[_Counter] = _Delta;
  return Change;
}

class ElementInteractionManagerTest : public testing::Test {
protected:
  // Order matters here. The listener's package is registered before an object of its class is
  // made, and the geometry is built before anything asks whether a cell is blocked. The game info
  // becomes the current one once it has its manager, which the probes and volumes look for.
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("ElementInteractionManagerTest"),
                                         [](FNativePackageContents& P) { P.Class<UElementTestListener>(); });
    GIsGame = TRUE;
    Level.AddFloor(FVector(0, 0, -400), 4000.f, 4000.f);
    // A solid block far from the rest: its inside is blocked out to every neighbour.
    Level.AddSolidBox(FBox(FVector(1000, 1000, -200), FVector(1400, 1400, 200)));
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    // A manager the game info already has is kept, so that Grid is the same object the actors
    // reach through the game info.
    if (!Game->ElementInteractionManager) Game->ElementInteractionManager = ConstructObject<FManager>(Game);
    Grid = Game->ElementInteractionManager;
    GCurrentGameInfo = Game;
    Listener = ConstructObject<UElementTestListener>(Level.GetPackage());
  }
  // Puts back the two globals that SetUp overwrites, from the values the members took when the
  // fixture was constructed.
  void TearDown() override {
    GCurrentGameInfo = SavedGameInfo;
    GIsGame = bWasGame;
  }

  FScriptDelegate ListenerDelegate() const { return FScriptDelegate(Listener, FName(TEXT("OnCell"))); }
  // Queues a toggle: an equal delegate and value joins the cell when absent and leaves it when
  // present. Tests therefore call this a second time to withdraw a listener. The change reaches
  // the cell at the next Tick of the grid.
  void QueueListener(const FGloamElementCellCoords& _Cell, DWORD _Value) {
    FGloamElementChange Change;
    FManager::MakeListenerChange(Change, ListenerDelegate(), _Value);
    EXPECT_TRUE(Grid->QueueChange(One(_Cell), Change));
  }

  FTestLevelBuilder Level{TEXT("ElementGridMap")};
  AGloamGameInfo* Game = nullptr;
  FManager* Grid = nullptr;
  UElementTestListener* Listener = nullptr;
  // Initialised while the fixture is constructed, which is before SetUp runs, so it still holds
  // the outer game info.
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  UBOOL bWasGame = GIsGame;
  const FGloamElementCellCoords Cell{2, 1, 3};
};

// == Grid ============================================================================================

TEST_F(ElementInteractionManagerTest, TheLatticeMapsCellsToPointsAndRoundsHalvesUp) {
  // The cell axes are skewed, so (1, 1, 1) is not (45, 45, 45). The Z of 36.742348 is 45 *
  // sqrt(2/3), the layer height of closely packed spheres 45 apart.
  const FVector Point = FManager::CellToWorld(1, 1, 1);
  EXPECT_NEAR(Point.X, 67.5f, 1e-4f);
  EXPECT_NEAR(Point.Y, 64.951902f, 1e-4f);
  EXPECT_NEAR(Point.Z, 36.742348f, 1e-4f);
  EXPECT_EQ(FManager::WorldToCell(Point), (FGloamElementCellCoords{1, 1, 1}));
  EXPECT_EQ(FManager::WorldToCell(FManager::CellToWorld(-3, 5, -2)), (FGloamElementCellCoords{-3, 5, -2}));

  struct FCase {
    FLOAT X;
    INT I;
  };
  // i = x / 45 on the x axis: exactly half-way goes up, also below zero.
  const FCase Cases[] = {{22.5f, 1}, {-22.5f, 0}, {67.5f, 2}, {-67.5f, -1}, {22.4f, 0}, {-22.6f, -1}};
  // The rule is floor(x / 45 + 0.5): -22.5 gives -0.5 and goes up to 0, -67.5 gives -1.5 and goes
  // up to -1, while -22.6 lies just past the half and goes to -1.
  for (const FCase& Case : Cases) EXPECT_EQ(FManager::WorldToCell(FVector(Case.X, 0, 0)).I, Case.I) << Case.X;
}

TEST_F(ElementInteractionManagerTest, TheFreeCellSearchTakesTheNearestFreeNeighbourOrFailsToTheZeroCell) {
  FVector Out;
  // Starts as a cell that no case expects, so a search that leaves its output untouched is
  // noticed.
  FGloamElementCellCoords OutCell{9, 9, 9};
  // Free where it stands.
  const FVector Free = FManager::CellToWorld(4, 0, 2);
  // The 3 units of offset stay inside the cell, and the result is the cell's own point, not the
  // point passed in.
  EXPECT_TRUE(FManager::SnapToElementGrid(Free + FVector(3, 0, 0), Out, OutCell));
  EXPECT_EQ(OutCell, (FGloamElementCellCoords{4, 0, 2}));
  EXPECT_EQ(Out, Free);

  // Deep inside the block every neighbour is blocked too.
  const FVector Inside(1200, 1200, 0);
  // On failure both outputs are zeroed. The zero cell is also a real cell of the grid, so a caller
  // can tell the two apart by the return value alone.
  EXPECT_FALSE(FManager::SnapToElementGrid(Inside, Out, OutCell));
  EXPECT_EQ(Out, FVector());
  EXPECT_EQ(OutCell, (FGloamElementCellCoords{0, 0, 0}));

  // Just inside the block's top the cell above is free: +k is the only way out.
  const FGloamElementCellCoords Below = FManager::WorldToCell(FVector(1200, 1200, 190));
  const FVector BelowPoint = FManager::CellToWorld(Below);
  // Guards the premise: were this point free, the search would return it at once and the step to
  // the neighbour would go untested.
  ASSERT_TRUE(FManager::IsPointBlocked(BelowPoint, FManager::CellRadius));
  ASSERT_TRUE(FManager::SnapToElementGrid(BelowPoint + FVector(0, 0, 5), Out, OutCell));
  EXPECT_EQ(OutCell.K, Below.K + 1);
  EXPECT_FALSE(FManager::IsPointBlocked(Out, FManager::CellRadius));
}

TEST_F(ElementInteractionManagerTest, ACellInSolidGeometryIsSolidAloneEvenInAWindVolume) {
  auto* Wind = Cast<AGloamWindVolume>(
      Level.SpawnVolume(FBox(FVector(-500, -500, -300), FVector(1500, 1500, 300)), NAME_None, AGloamWindVolume::StaticClass()));
  ASSERT_TRUE(Wind);
  Wind->mWindVelocity = FVector(2, 0, 0);
  // Receives two vectors from the query. The tests read the second, which holds the volumes' wind.
  FVector Pair[2];
  // The volume reaches from -500 to 1500, so it covers this free point as well as the block at
  // 1000 to 1400 used below.
  EXPECT_EQ(FManager::QueryEnvironment(FVector(0, 0, 0), Pair, TRUE, FManager::CellExtent, FManager::CellRadius),
            ELEMENTENV_Wind);
  EXPECT_EQ(Pair[1], FVector(2, 0, 0)) << "the wind volume's velocity";
  // The expected mask is the solid bit by itself. A query that merely added it to the others would
  // return the wind bit too.
  EXPECT_EQ(FManager::QueryEnvironment(FVector(1200, 1200, 0), Pair, TRUE, FManager::CellExtent, FManager::CellRadius),
            ELEMENTENV_Solid);
}

TEST_F(ElementInteractionManagerTest, WindVolumesOfTheHighestPriorityAverageTheirWind) {
  auto Spawn = [&](const FVector& _Velocity, BYTE _Priority) {
    auto* Wind = Cast<AGloamWindVolume>(
        Level.SpawnVolume(FBox(FVector(-100, -100, -100), FVector(100, 100, 100)), NAME_None, AGloamWindVolume::StaticClass()));
    Wind->mWindVelocity = _Velocity;
    Wind->mEffectPriority = _Priority;
  };
  Spawn(FVector(8, 0, 0), 0);
  Spawn(FVector(0, 4, 0), 2);
  Spawn(FVector(0, 0, 2), 2);
  FVector Pair[2];
  FManager::GetWindAt(FVector(), Pair);
  // The volume of priority 0 is left out, and the two of priority 2 give ((0, 4, 0) + (0, 0, 2)) /
  // 2 = (0, 2, 1). Averaging all three would give X a share of the 8.
  EXPECT_EQ(Pair[1], FVector(0, 2, 1));
}

// == Queue ===========================================================================================

TEST_F(ElementInteractionManagerTest, TheSameListenerQueuedTwiceLeavesNone) {
  // In one frame.
  QueueListener(Cell, 4);
  // The second, equal node cancels the first inside the batch, so the cell is not created and the
  // listener not called.
  QueueListener(Cell, 4);
  // A time step of zero is enough: the queue is merged on each call of Tick, whatever time has
  // passed.
  Grid->Tick(0.f);
  EXPECT_EQ(Grid->mCells.Num(), 0);
  EXPECT_EQ(Listener->Calls.Num(), 0);

  // In two frames: the first registers it (and tells it the cell), the second takes it away.
  QueueListener(Cell, 4);
  Grid->Tick(0.f);
  ASSERT_EQ(Grid->mCells.Num(), 1);
  // The cell has no counts, and the listener alone keeps it alive.
  EXPECT_EQ(Grid->mCells[0].ElementMask, ELEMENTMASK_Listeners);
  // Joining a cell is itself news: the listener is told the cell's present state in the tick that
  // registers it.
  ASSERT_EQ(Listener->Calls.Num(), 1);
  EXPECT_TRUE(Listener->Calls[0].State.IsValid());
  EXPECT_EQ(Listener->Calls[0].Value, 4);
  QueueListener(Cell, 4);
  Grid->Tick(0.f);
  // With its last listener gone and no counts left, the cell is removed from the array.
  EXPECT_EQ(Grid->mCells.Num(), 0);

  // Another value is another listener.
  QueueListener(Cell, 4);
  QueueListener(Cell, 5);
  Grid->Tick(0.f);
  ASSERT_EQ(Grid->mCells.Num(), 1);
  INT Nodes = 0;
  for (const FGloamElementListenerNode* Node = Grid->mCells[0].Listeners; Node; Node = Node->Next) ++Nodes;
  EXPECT_EQ(Nodes, 2);
}

TEST_F(ElementInteractionManagerTest, AChangeOfNothingOrForNoCellsIsRefusedAndItsNodeFreed) {
  FGloamElementChange Nothing;
  // Neither a count nor a listener node: there is nothing to merge, so no record is queued.
  EXPECT_FALSE(Grid->QueueChange(One(Cell), Nothing));
  FGloamElementChange ForNoCells = Counter(3, 1);
  FManager::MakeListenerChange(ForNoCells, ListenerDelegate(), 1);
  // The change has content but no cell to go to. The call still takes the listener node off it, so
  // the caller has nothing left to free after a refusal.
  EXPECT_FALSE(Grid->QueueChange(TArray<FGloamElementCellCoords>(), ForNoCells));
  EXPECT_EQ(ForNoCells.Listeners, nullptr);
  EXPECT_EQ(Grid->mPendingChanges.Num(), 0);

  // A listener alone is a change; a queued change gives its node up, each cell gets a copy.
  FGloamElementChange ListenerOnly;
  FManager::MakeListenerChange(ListenerOnly, ListenerDelegate(), 1);
  TArray<FGloamElementCellCoords> Two = One(Cell);
  Two.AddItem(FGloamElementCellCoords{0, 0, 0});
  EXPECT_TRUE(Grid->QueueChange(Two, ListenerOnly));
  EXPECT_EQ(ListenerOnly.Listeners, nullptr);
  ASSERT_EQ(Grid->mPendingChanges.Num(), 2);
  // The records must not share a node. Each cell's list is linked and released on its own, so a
  // shared node would end up in two lists and be freed twice.
  EXPECT_NE(Grid->mPendingChanges[0].Listeners, Grid->mPendingChanges[1].Listeners);
  EXPECT_EQ(Grid->mPendingChanges[1].GetCoords(), (FGloamElementCellCoords{0, 0, 0}));
}

TEST_F(ElementInteractionManagerTest, ListenersHearAChangeOfMaskOrAChangeThatCarriedANode) {
  EXPECT_TRUE(Grid->QueueChange(One(Cell), Counter(3, 1)));
  QueueListener(Cell, 7);
  Grid->Tick(0.f);
  ASSERT_EQ(Listener->Calls.Num(), 1);
  // The listener bit lies inside ELEMENTMASK_Counters, so a comparison of the masked value has to
  // allow for it beside the bit of counter 3.
  EXPECT_EQ(Listener->Calls[0].State.GetMask() & ELEMENTMASK_Counters, (1u << 3) | ELEMENTMASK_Listeners);

  // The count changes, the mask does not: nobody is called...
  EXPECT_TRUE(Grid->QueueChange(One(Cell), Counter(3, 1)));
  Grid->Tick(0.f);
  // The count went from 1 to 2, so bit 3 was set before and after. Listeners follow which elements
  // are present, not how much there is of them.
  EXPECT_EQ(Listener->Calls.Num(), 1);
  EXPECT_EQ(Grid->mCells[0].Counters[3], 2);
  // ...unless the change carried a listener node (here another listener joining).
  FGloamElementChange WithNode = Counter(3, -1);
  FManager::MakeListenerChange(WithNode, ListenerDelegate(), 8);
  EXPECT_TRUE(Grid->QueueChange(One(Cell), WithNode));
  Grid->Tick(0.f);
  // One call from before, plus one for each of the two listeners now in the cell. The count falls
  // from 2 to 1, so without the node this change would have been silent.
  ASSERT_EQ(Listener->Calls.Num(), 3) << "both listeners of the cell";
  // Listeners are called in the order in which they joined.
  EXPECT_EQ(Listener->Calls[1].Value, 7);
  EXPECT_EQ(Listener->Calls[2].Value, 8);

  // A mask change reaches every listener; the cell goes once nothing is left in it.
  EXPECT_TRUE(Grid->QueueChange(One(Cell), Counter(7, 1)));
  Grid->Tick(0.f);
  // Counter 7 adds a new bit to the mask, so both listeners are called again: 3 + 2 = 5.
  ASSERT_EQ(Listener->Calls.Num(), 5);
  EXPECT_TRUE(Listener->Calls[4].State.GetMask() & (1u << 7));
  EXPECT_TRUE(Grid->QueueChange(One(Cell), Counter(7, -1)));
  EXPECT_TRUE(Grid->QueueChange(One(Cell), Counter(3, -1)));
  // Equal to the nodes already in the cell, so these two withdraw them. Counter 3 also stands at 1
  // by now, and the -1 above brings it to zero, which leaves the cell empty.
  QueueListener(Cell, 7);
  QueueListener(Cell, 8);
  Grid->Tick(0.f);
  EXPECT_EQ(Grid->mCells.Num(), 0);
  // A cell whose mask changes without listeners calls nobody.
  EXPECT_TRUE(Grid->QueueChange(One(Cell), Counter(2, 1)));
  // Drops the calls of the earlier steps before the tick, so the count below belongs to the
  // listenerless cell.
  Listener->Calls.Empty();
  Grid->Tick(0.f);
  EXPECT_EQ(Listener->Calls.Num(), 0);
}

// A listener once called, then destroyed before its node is withdrawn, hears nothing more.
TEST_F(ElementInteractionManagerTest, ADestroyedListenerIsNotCalledAgain) {
  QueueListener(Cell, 7);
  EXPECT_TRUE(Grid->QueueChange(One(Cell), Counter(3, 1)));
  Grid->Tick(0.f);
  ASSERT_EQ(Listener->Calls.Num(), 1);
  Listener->MarkPendingKill();
  // Counter 7 changes the cell's mask, which would call a living listener. Silence therefore comes
  // from the pending kill flag, while the node is still in the cell.
  EXPECT_TRUE(Grid->QueueChange(One(Cell), Counter(7, 1)));
  Grid->Tick(0.f);
  EXPECT_EQ(Listener->Calls.Num(), 1);
  Listener->ClearFlags(RF_PendingKill);
}

TEST_F(ElementInteractionManagerTest, ACellMarkedBeforeTheCellsMoveIsCalledOnceInGridOrder) {
  const FGloamElementCellCoords Late{5, 0, 0}, Early{-5, 0, 0}, Middle{0, 0, 0}, Gone{3, 0, 0};
  EXPECT_TRUE(Grid->QueueChange(One(Late), Counter(3, 1)));
  EXPECT_TRUE(Grid->QueueChange(One(Middle), Counter(3, 1)));
  EXPECT_TRUE(Grid->QueueChange(One(Gone), Counter(3, 1)));
  QueueListener(Late, 1);
  Grid->Tick(0.f);
  Listener->Calls.Empty();

  // Marked through the clouds' extra mask; then in the same tick a cell goes and two new ones
  // come in front of it, one with a listener.
  DWORD Environment = 0, Element = 0;
  // Takes effect on the cell at once and marks it, ahead of the merge in the next Tick. The bit
  // 0x10000 lies above the sixteen counter bits, so it cannot be mistaken for a count.
  ASSERT_TRUE(Grid->SetCellExtra(Late.I, Late.J, Late.K, Environment, Element, 0x10000));
  EXPECT_TRUE(Grid->QueueChange(One(Gone), Counter(3, -1)));
  EXPECT_TRUE(Grid->QueueChange(One(Early), Counter(3, 1)));
  EXPECT_TRUE(Grid->QueueChange(One(FGloamElementCellCoords{-4, 0, 0}), Counter(3, 1)));
  QueueListener(Early, 2);
  Grid->Tick(0.f);
  // Three cells, less the one that went, plus the two that came.
  ASSERT_EQ(Grid->mCells.Num(), 4);
  ASSERT_EQ(Listener->Calls.Num(), 2);
  // Early was marked last but lies first in the grid, so it is called first.
  EXPECT_EQ(Listener->Calls[0].Value, 2);
  EXPECT_EQ(Listener->Calls[1].Value, 1);
  EXPECT_TRUE(Listener->Calls[1].State.GetMask() & 0x10000);
  // The mark has to be cleared once its cell has been called, or this idle tick would repeat the
  // call.
  Grid->Tick(0.f);
  EXPECT_EQ(Listener->Calls.Num(), 2) << "called once";
}

// Counter n sets bit n whatever its value (one whose low byte is zero too), alone or beside
// others, in a change as in a merged cell whose counts went up and back down.
TEST_F(ElementInteractionManagerTest, EachCounterSetsItsOwnBitWhateverItsValue) {
  // 0x100 and 0x8000 have a zero low byte, and 0x7FFF and 0x8000 are the ends of the SWORD range.
  // A mask built from part of the value or from its sign would miss some of them.
  const SWORD Values[] = {1, -1, 0x100, 0x7FFF, (SWORD)0x8000};
  for (INT N = 0; N < ELEMENT_AMOUNT_COUNT; ++N) {
    for (const SWORD Value : Values) EXPECT_EQ(Counter(N, Value).ComputeElementMask(), 1u << N) << N << " " << Value;
  }
  FGloamElementChange Every;
  // Puts neighbouring counters at different values, so one counter's value spilling into the next
  // one's bit would not go unseen where it matters, beside a zero.
  for (INT N = 0; N < ELEMENT_AMOUNT_COUNT; ++N) Every.Counters[N] = Values[N % 5];
  EXPECT_EQ(Every.ComputeElementMask(), 0xFFFFu);

  // Counters 1, 6, 8, 11 and 14 in one frame; 6 and 11 go back to zero in the next.
  const INT Set[] = {1, 6, 8, 11, 14};
  // Pairs the two arrays by index: counter 1 gets 1, counter 6 gets -1, counter 8 gets 0x100,
  // counter 11 gets 0x7FFF and counter 14 gets -0x8000.
  for (INT Index = 0; Index < 5; ++Index) EXPECT_TRUE(Grid->QueueChange(One(Cell), Counter(Set[Index], Values[Index])));
  Grid->Tick(0.f);
  ASSERT_TRUE(Grid->FindCell(Cell));
  EXPECT_EQ(Grid->FindCell(Cell)->ElementMask, (1u << 1) | (1u << 6) | (1u << 8) | (1u << 11) | (1u << 14));
  EXPECT_TRUE(Grid->QueueChange(One(Cell), Counter(6, 1)));
  // 0x7FFF - 0x7FFF is zero, as is -1 + 1 for counter 6, so both bits have to leave the merged
  // cell's mask while the other three stay.
  EXPECT_TRUE(Grid->QueueChange(One(Cell), Counter(11, (SWORD)-0x7FFF)));
  Grid->Tick(0.f);
  ASSERT_TRUE(Grid->FindCell(Cell));
  EXPECT_EQ(Grid->FindCell(Cell)->ElementMask, (1u << 1) | (1u << 8) | (1u << 14));
}

// Cells marked out of the grid's order, by the clouds alone or by the clouds before a merge that
// keeps every cell in place, still hear in the grid's order.
TEST_F(ElementInteractionManagerTest, CellsMarkedOutOfOrderAreCalledInGridOrder) {
  const FGloamElementCellCoords Cells[] = {{-5, 0, 0}, {0, 0, 0}, {5, 0, 0}};
  // The value of each listener is its cell's index, and the cells are listed in grid order, so
  // calls in the right order read as rising numbers.
  for (INT Index = 0; Index < 3; ++Index) QueueListener(Cells[Index], (DWORD)Index);
  Grid->Tick(0.f);
  Listener->Calls.Empty();
  // Returns the values heard since the last use and forgets them, so each step below sees its own
  // calls alone.
  auto Values = [&] {
    std::vector<INT> Heard;
    for (const UElementTestListener::FCall& Call : Listener->Calls) Heard.push_back(Call.Value);
    Listener->Calls.Empty();
    return Heard;
  };
  DWORD Environment = 0, Element = 0;
  // The last cell is marked before the first. The middle one is not marked and must stay silent.
  ASSERT_TRUE(Grid->SetCellExtra(Cells[2].I, Cells[2].J, Cells[2].K, Environment, Element, 0x10000));
  ASSERT_TRUE(Grid->SetCellExtra(Cells[0].I, Cells[0].J, Cells[0].K, Environment, Element, 0x10000));
  Grid->Tick(0.f);
  EXPECT_EQ(Values(), (std::vector<INT>{0, 2}));

  // A different bit from the one set above, so that this cell's mask changes once more.
  ASSERT_TRUE(Grid->SetCellExtra(Cells[2].I, Cells[2].J, Cells[2].K, Environment, Element, 0x20000));
  EXPECT_TRUE(Grid->QueueChange(One(Cells[0]), Counter(3, 1)));
  EXPECT_TRUE(Grid->QueueChange(One(Cells[1]), Counter(3, 1)));
  Grid->Tick(0.f);
  // The changes go to cells that exist and remove none, so no index moves. The marks made before
  // the merge and those made by it still have to be brought into one order.
  ASSERT_EQ(Grid->mCells.Num(), 3) << "every cell in place";
  EXPECT_EQ(Values(), (std::vector<INT>{0, 1, 2}));
}

TEST_F(ElementInteractionManagerTest, ChangesMergeIntoOneSortedArray) {
  // Chosen so that each axis decides once: the two cells at I 0 differ in K alone and the two at I
  // 3 in J alone. Sorted they are (-1, 2, 0), (0, 0, -1), (0, 0, 1), (3, -1, 0), (3, 0, 0).
  const FGloamElementCellCoords Cells[] = {{3, 0, 0}, {-1, 2, 0}, {0, 0, 1}, {0, 0, -1}, {3, -1, 0}};
  for (const FGloamElementCellCoords& At : Cells) EXPECT_TRUE(Grid->QueueChange(One(At), Counter(1, 1)));
  // Cancelled in the same frame: never a cell.
  EXPECT_TRUE(Grid->QueueChange(One(FGloamElementCellCoords{5, 5, 5}), Counter(1, 1)));
  EXPECT_TRUE(Grid->QueueChange(One(FGloamElementCellCoords{5, 5, 5}), Counter(1, -1)));
  Grid->Tick(0.f);
  ASSERT_EQ(Grid->mCells.Num(), 5);
  for (INT Index = 1; Index < Grid->mCells.Num(); ++Index) {
    const FGloamElementCell& A = Grid->mCells[Index - 1];
    const FGloamElementCell& B = Grid->mCells[Index];
    // Strictly less, so a cell stored twice fails as well as one out of order. FindCell relies on
    // this order.
    EXPECT_TRUE(A.I < B.I || (A.I == B.I && (A.J < B.J || (A.J == B.J && A.K < B.K)))) << Index;
  }
  for (const FGloamElementCellCoords& At : Cells) {
    const FGloamElementCell* Found = Grid->FindCell(At);
    ASSERT_TRUE(Found);
    EXPECT_EQ(Found->Point, FManager::CellToWorld(At));
  }
  EXPECT_EQ(Grid->FindCellIndex(5, 5, 5), INDEX_NONE);
  EXPECT_FALSE(Grid->IsTickable()) << "nothing left to do";
}

// A frame's worth of changes (more than a hundred records, each cell's scattered through the
// queue) merges as a few would: in the grid's order, each cell's records in queue order. With a
// cell millions of cells away the batch takes the general sort and the cells the general search.
TEST_F(ElementInteractionManagerTest, AFramesBatchMergesInGridOrderKeepingQueueOrderWithinACell) {
  // Numbers 0 to 39 fill a box of 5 by 4 by 2 cells without a repeat. For 37: I = 37 % 5 - 2 = 0,
  // J = 7 % 4 - 2 = 1, K = 37 / 20 - 1 = 0.
  auto At = [](INT _N) { return FGloamElementCellCoords{_N % 5 - 2, (_N / 5) % 4 - 2, _N / 20 - 1}; };
  // Y works out as (-2, 0, -1), so the three stand in the grid as Y, Z, X, unlike the order of
  // their numbers.
  const FGloamElementCellCoords X = At(3), Z = At(37), Y = At(10), Far{3000000, -3000000, 3000000};
  ASSERT_TRUE(X == (FGloamElementCellCoords{1, -2, -1}) && Z == (FGloamElementCellCoords{0, 1, 0}));
  for (const UBOOL bFar : {FALSE, TRUE}) {
    Listener->Calls.Empty();
    // Frame one: three counts at each of 40 cells, a listener at Z, two at X (a third comes and
    // goes in the same batch), a lone negative count at Y.
    QueueListener(Z, 9);
    for (INT Record = 0; Record < 120; ++Record) {
      // 7 and 40 share no factor, so each run of 40 records visits each cell once in scattered
      // order, and 120 records give each cell a count of 3.
      EXPECT_TRUE(Grid->QueueChange(One(At((Record * 7) % 40)), Counter(3, 1)));
      if (Record == 10) QueueListener(X, 1);
      if (Record == 50) QueueListener(X, 3);
      if (Record == 60) QueueListener(X, 2);
      // The same value as at record 50, so this pair cancels inside the batch, though the listener
      // with value 2 was queued between them.
      if (Record == 90) QueueListener(X, 3);
    }
    EXPECT_TRUE(Grid->QueueChange(One(Y), Counter(4, -1)));
    if (bFar) {
      EXPECT_TRUE(Grid->QueueChange(One(Far), Counter(3, 1)));
    }
    Grid->Tick(0.f);
    // Y and the listeners' cells are among the 40, so the far cell is the only one that can add to
    // them.
    ASSERT_EQ(Grid->mCells.Num(), bFar ? 41 : 40) << bFar;
    for (INT Index = 1; Index < Grid->mCells.Num(); ++Index) {
      const FGloamElementCell& A = Grid->mCells[Index - 1];
      const FGloamElementCell& B = Grid->mCells[Index];
      ASSERT_TRUE(A.I < B.I || (A.I == B.I && (A.J < B.J || (A.J == B.J && A.K < B.K)))) << bFar << " " << Index;
    }
    for (INT N = 0; N < 40; ++N) {
      const FGloamElementCell* Cell = Grid->FindCell(At(N));
      ASSERT_TRUE(Cell) << N;
      EXPECT_EQ(Cell->Counters[3], 3) << N;
      EXPECT_EQ(Cell->Counters[4], N == 10 ? -1 : 0) << N;
      EXPECT_EQ(Cell->ElementMask & (1u << 4), N == 10 ? (1u << 4) : 0u) << N;
    }
    // Z's one listener and the two that X has left. The third of X, which came and went, must not
    // be called.
    ASSERT_EQ(Listener->Calls.Num(), 3) << bFar;
    EXPECT_EQ(Listener->Calls[0].Value, 9) << "Z comes before X in the grid";
    EXPECT_EQ(Listener->Calls[1].Value, 1) << "X's listeners in queue order";
    EXPECT_EQ(Listener->Calls[2].Value, 2);

    // Frame two, on existing cells: the counts go, Z's listener withdraws, X keeps its two.
    Listener->Calls.Empty();
    // 11 shares no factor with 40 either, so each cell again gets three records, now in another
    // order, and 3 - 3 leaves zero.
    for (INT Record = 0; Record < 120; ++Record) EXPECT_TRUE(Grid->QueueChange(One(At((Record * 11) % 40)), Counter(3, -1)));
    QueueListener(Z, 9);
    if (bFar) {
      EXPECT_TRUE(Grid->QueueChange(One(Far), Counter(3, -1)));
    }
    Grid->Tick(0.f);
    // Y is kept by its count of -1, as a negative count keeps a cell like a positive one. X is
    // kept by its two listeners.
    ASSERT_EQ(Grid->mCells.Num(), 2) << bFar;
    EXPECT_EQ(Grid->mCells[0].GetCoords(), Y);
    EXPECT_EQ(Grid->mCells[1].GetCoords(), X);
    // X lost bit 3, which is a change of mask, so both its listeners are called. Z's listener left
    // in this batch and is not told.
    ASSERT_EQ(Listener->Calls.Num(), 2) << bFar;
    EXPECT_EQ(Listener->Calls[0].Value, 1);
    EXPECT_EQ(Listener->Calls[1].Value, 2);
    // A listener hears the environment bits along with the element mask, so the cell's own
    // environment has to be added to the expected value.
    EXPECT_EQ(Listener->Calls[1].State.GetMask(), ELEMENTMASK_Listeners | Grid->mCells[1].EnvironmentMask);

    // Clear the grid for the next case.
    QueueListener(X, 1);
    QueueListener(X, 2);
    EXPECT_TRUE(Grid->QueueChange(One(Y), Counter(4, 1)));
    Grid->Tick(0.f);
    ASSERT_EQ(Grid->mCells.Num(), 0);
  }
}

// The queue keeps the box of the cells it was given; a record moved in the array behind its back
// (as a test or a tool may) lies outside it, and the batch still merges in grid order: far away,
// or one cell beyond either side of the box on a single axis.
TEST_F(ElementInteractionManagerTest, ARecordMovedOutsideTheQueuedCellsStillMergesInGridOrder) {
  // The queued cells span -2..2, -2..1 and 0.
  auto At = [](INT _N) { return FGloamElementCellCoords{_N % 5 - 2, (_N / 5) % 4 - 2, 0}; };
  // Apart from the first, each lies one step outside the box on one axis: above and below on I,
  // then on J, then on K. An error of one at any of the box's sides shows here.
  const FGloamElementCellCoords Outside[] = {{-40, 40, -9}, {3, 0, 0}, {-3, 0, 0}, {0, 2, 0}, {0, -3, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const FGloamElementCellCoords& Far : Outside) {
    const std::string Case = "(" + std::to_string(Far.I) + ", " + std::to_string(Far.J) + ", " + std::to_string(Far.K) + ")";
    // 100 records over 20 cells give each cell five.
    for (INT Record = 0; Record < 100; ++Record) EXPECT_TRUE(Grid->QueueChange(One(At(Record % 20)), Counter(3, 1)));
    ASSERT_EQ(Grid->mPendingChanges.Num(), 100);
    // The queue keeps the records in the order they were given, so record 7 is one of the five for
    // cell 7. Writing its coordinates directly bypasses QueueChange, which therefore cannot widen
    // its box for it.
    Grid->mPendingChanges[7].I = Far.I;
    Grid->mPendingChanges[7].J = Far.J;
    Grid->mPendingChanges[7].K = Far.K;
    Grid->Tick(0.f);
    ASSERT_EQ(Grid->mCells.Num(), 21) << Case;
    for (INT Index = 1; Index < Grid->mCells.Num(); ++Index) {
      const FGloamElementCell& A = Grid->mCells[Index - 1];
      const FGloamElementCell& B = Grid->mCells[Index];
      ASSERT_TRUE(A.I < B.I || (A.I == B.I && (A.J < B.J || (A.J == B.J && A.K < B.K)))) << Case << " " << Index;
    }
    for (INT N = 0; N < 20; ++N) {
      const FGloamElementCell* Cell = Grid->FindCell(At(N));
      ASSERT_TRUE(Cell) << Case << " " << N;
      // Cell 7 lost the record that was moved, which leaves it 4. The moved record makes up the
      // twenty-first cell, with a count of 1.
      EXPECT_EQ(Cell->Counters[3], N == 7 ? 4 : 5) << Case << " " << N;
    }
    const FGloamElementCell* Moved = Grid->FindCell(Far);
    ASSERT_TRUE(Moved) << Case;
    EXPECT_EQ(Moved->Counters[3], 1) << Case;

    // Clear the grid for the next case.
    TArray<FGloamElementCellCoords> Left;
    TArray<SWORD> Counts;
    for (const FGloamElementCell& Cell : Grid->mCells) {
      Left.AddItem(Cell.GetCoords());
      Counts.AddItem(Cell.Counters[3]);
    }
    // Queues the opposite of each count found, 4 and 1 included, so the sums become zero and the
    // next case starts from an empty grid.
    for (INT Index = 0; Index < Left.Num(); ++Index) EXPECT_TRUE(Grid->QueueChange(One(Left[Index]), Counter(3, (SWORD)-Counts[Index])));
    Grid->Tick(0.f);
    ASSERT_EQ(Grid->mCells.Num(), 0) << Case;
  }
}

// Frames of changes, each cell's records partly in runs of consecutive records and partly spread
// through the queue, leave the cells as applying every record by itself would: over frames where
// the cells keep their places and frames where cells come and go. The cells lie next to each other
// (a box the batch sorts by marking) or 40 apart (one so sparse that it sorts by counting passes).
class ElementBatchSpreadTest : public ElementInteractionManagerTest, public testing::WithParamInterface<INT> {};

TEST_P(ElementBatchSpreadTest, FramesOfRunsAndScatteredRecordsLeaveTheCellsAsOneByOneWould) {
  const INT Spread = GetParam();
  // Numbers 0 to 39 are the base cells and 40 to 47 the extra ones, a layer higher in K. With a
  // spread of 1 the base cells fill their box of 40 places. With 40 the same cells lie in a box of
  // 161 * 121 * 41 = 798721 places.
  auto At = [Spread](INT _N) {
    return FGloamElementCellCoords{(_N % 5 - 2) * Spread, ((_N / 5) % 4 - 2) * Spread, (_N / 20 - 1) * Spread};
  };
  // The plain model that the grid is checked against: one record is applied at a time, with no
  // batch and no sorting. Its listeners are kept in the order they joined, because the grid's
  // order is compared too.
  struct FModelCell {
    SWORD Counters[ELEMENT_AMOUNT_COUNT] = {};
    std::vector<DWORD> Listeners;
  };
  std::map<std::tuple<INT, INT, INT>, FModelCell> Model;
  // A fixed seed, so a failure comes back with the same records on the next run.
  DWORD Seed = 12345;
  auto Random = [&Seed](DWORD _Below) {
    // A linear congruential step that wraps at 32 bits. Its low bits repeat after short periods,
    // so the lowest eight are shifted away before the remainder is taken.
    Seed = Seed * 1664525u + 1013904223u;
    return (Seed >> 8) % _Below;
  };
  // Frame 0 gives the 40 base cells a count that stays; frames 3 and 5 also reach 8 more cells,
  // which come and then go again.
  for (INT Frame = 0; Frame < 8; ++Frame) {
    // Lets a listener be toggled at most once per cell and frame. On a second toggle the model
    // could move it to the end of its list, whereas a batch that cancels the pair may leave it
    // where it was.
    std::set<std::pair<INT, DWORD>> Toggled;
    INT Records = 0;
    // Checked between runs, so a frame may end up to two records past 150.
    while (Records < 150) {
      const UBOOL bExtra = (Frame == 3 || Frame == 5) && Random(4) == 0;
      const INT N = Frame == 0 ? Records % 40 : bExtra ? 40 + (INT)Random(8) : (INT)Random(40);
      // One to three consecutive records for the same cell. Together with the random choice of N
      // this mixes runs with scattered records.
      const INT Run = 1 + (INT)Random(3);
      for (INT Step = 0; Step < Run; ++Step, ++Records) {
        const FGloamElementCellCoords Cell = At(N);
        // Adds a cell with zero counts on first use. Entries stay in the model after their cell
        // has emptied, so the check below also covers cells that must be gone.
        FModelCell& Modelled = Model[std::make_tuple(Cell.I, Cell.J, Cell.K)];
        FGloamElementChange Change;
        // Frame 3 adds 1 to counter 4 of an extra cell for each record. Frame 5 takes the whole
        // modelled count away at once: after three records the first one is -3, and any that
        // follow for that cell are 0.
        if (Frame == 0) Change.Counters[3] = 1;
        else if (bExtra) Change.Counters[4] = Frame == 3 ? 1 : (SWORD)-Modelled.Counters[4];
        else Change.Counters[4 + Random(2)] = Random(2) ? 1 : -1;
        // Three possible values for each cell, in a range of its own: cell 12 uses 1200 to 1202.
        // Repeats are frequent, so listeners leave as well as join.
        const DWORD Value = 100 * (DWORD)N + Random(3);
        // The insertion stands last in the condition, so a pair is noted as toggled only when the
        // record really carries the listener.
        if (!bExtra && Frame > 0 && Random(4) == 0 && Toggled.insert({N, Value}).second) {
          FManager::MakeListenerChange(Change, ListenerDelegate(), Value);
          auto Found = std::find(Modelled.Listeners.begin(), Modelled.Listeners.end(), Value);
          if (Found != Modelled.Listeners.end()) Modelled.Listeners.erase(Found);
          else Modelled.Listeners.push_back(Value);
        }
        for (INT Counter = 0; Counter < ELEMENT_AMOUNT_COUNT; ++Counter) {
          // The sum is computed as an integer and cut back to the width of the grid's counters.
          Modelled.Counters[Counter] = (SWORD)(Modelled.Counters[Counter] + Change.Counters[Counter]);
        }
        // Such an empty record arises in frame 5, once an extra cell is already at zero.
        // QueueChange would refuse it and fail the assertion. The loop still counts it, so the
        // frame comes to an end.
        if (!Change.Listeners && Change.ComputeElementMask() == 0) continue;
        ASSERT_TRUE(Grid->QueueChange(One(Cell), Change));
      }
    }
    Grid->Tick(0.f);

    INT Expected = 0;
    for (const auto& [Key, Modelled] : Model) {
      const FGloamElementCell* Cell =
          Grid->FindCell(FGloamElementCellCoords{std::get<0>(Key), std::get<1>(Key), std::get<2>(Key)});
      // The grid's rule for keeping a cell: a listener or any count other than zero, negative ones
      // included.
      const UBOOL bLives = !Modelled.Listeners.empty() ||
                          std::any_of(std::begin(Modelled.Counters), std::end(Modelled.Counters), [](SWORD _C) { return _C != 0; });
      ASSERT_EQ(Cell != nullptr, bLives) << Frame;
      if (!Cell) continue;
      ++Expected;
      for (INT Counter = 0; Counter < ELEMENT_AMOUNT_COUNT; ++Counter) {
        ASSERT_EQ(Cell->Counters[Counter], Modelled.Counters[Counter]) << Frame << " counter " << Counter;
      }
      std::vector<DWORD> Listeners;
      for (const FGloamElementListenerNode* Node = Cell->Listeners; Node; Node = Node->Next) Listeners.push_back(Node->Value);
      // Compares the order as well as the members: taking a listener out of the list must not
      // disturb those around it.
      ASSERT_EQ(Listeners, Modelled.Listeners) << Frame;
      // The mask is stored with the cell and kept up to date by the merge, so it is compared with
      // one computed afresh from the cell's contents.
      EXPECT_EQ(Cell->ElementMask, Cell->ComputeElementMask()) << Frame;
    }
    // The loop above looks up the model's cells. The total catches cells in the grid that the
    // model does not know.
    ASSERT_EQ(Grid->mCells.Num(), Expected) << Frame;
    for (INT Index = 1; Index < Grid->mCells.Num(); ++Index) {
      const FGloamElementCell& A = Grid->mCells[Index - 1];
      const FGloamElementCell& B = Grid->mCells[Index];
      ASSERT_TRUE(A.I < B.I || (A.I == B.I && (A.J < B.J || (A.J == B.J && A.K < B.K)))) << Frame << " " << Index;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BoxSizes, ElementBatchSpreadTest, testing::Values(1, 40));

// == Element settings ================================================================================

TEST_F(ElementInteractionManagerTest, TheSettingsEntryFollowsTheElementOrder) {
  // Gives each entry a damage that names it, so the number returned tells which entry was picked:
  // 107 is entry 7.
  for (INT Entry = 0; Entry < ELEMENT_AMOUNT_COUNT; ++Entry) Grid->mSettings->mEntries[Entry].Damage = (FLOAT)(100 + Entry);
  struct FCase {
    DWORD Mask;
    INT Entry;
  };
  // Each case pits an element against the next one in rank, which pins the order down as 5, 1, 7,
  // 6, 4, 0, 3, 2, 8. Bits outside that list, such as 9 and 12, fall to entry 15, as does an empty
  // mask.
  const FCase Cases[] = {
      {(1u << 5) | (1u << 1) | (1u << 7), 5}, {(1u << 1) | (1u << 7), 1}, {(1u << 7) | (1u << 6), 7},
      {(1u << 6) | (1u << 4), 6},             {(1u << 4) | 1u, 4},         {1u | (1u << 3), 0},
      {(1u << 3) | (1u << 2), 3},             {(1u << 2) | (1u << 8), 2},  {(1u << 8) | (1u << 9), 8},
      {(1u << 9) | (1u << 12), 15},           {0u, 15},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(Grid->GetElementSettings(FGloamElementState::Make(Case.Mask)).Damage, (FLOAT)(100 + Case.Entry)) << Case.Mask;
  }
  FGloamElementState Invalid;
  // Sets the element bit without the valid bit that Make would add. Bit 5 would otherwise choose
  // entry 5, so getting entry 15 shows that validity is looked at first.
  Invalid.mWords[1] = 1u << 5;
  EXPECT_EQ(Grid->GetElementSettings(Invalid).Damage, 115.f) << "an invalid description";
}

TEST_F(ElementInteractionManagerTest, WaterPutsOutAndFireIgnitesByTheirBits) {
  struct FCase {
    DWORD Mask;
    UBOOL bIgniting;
    UBOOL bExtinguishing;
  };
  // Bit 5 ignites even beside bit 1 or 7. Without bit 5, either of those two extinguishes, also
  // beside 3 or 6, which ignite on their own. Bit 2 and an empty mask do neither, and no case does
  // both.
  const FCase Cases[] = {
      {1u << 5, TRUE, FALSE},  {(1u << 5) | (1u << 1), TRUE, FALSE}, {(1u << 5) | (1u << 7), TRUE, FALSE},
      {1u << 1, FALSE, TRUE},  {1u << 7, FALSE, TRUE},               {(1u << 7) | (1u << 3), FALSE, TRUE},
      {1u << 3, TRUE, FALSE},  {1u << 4, TRUE, FALSE},               {1u << 6, TRUE, FALSE},
      {(1u << 1) | (1u << 6), FALSE, TRUE}, {0u, FALSE, FALSE},      {1u << 2, FALSE, FALSE},
  };
  for (const FCase& Case : Cases) {
    FGloamElementState State;
    State.mWords[1] = Case.Mask;  // the valid bit is not looked at
    EXPECT_EQ(FManager::IsIgnitingElement(State), Case.bIgniting) << Case.Mask;
    EXPECT_EQ(FManager::IsExtinguishingElement(State), Case.bExtinguishing) << Case.Mask;
  }
}

// == Probes and volumes ==============================================================================

class ElementProbeTest : public ElementInteractionManagerTest {
protected:
  void SetUp() override {
    ElementInteractionManagerTest::SetUp();
    // Stands exactly on the cell's point, so a probe without an offset falls in that cell, well
    // away from its borders.
    Owner = Level.Spawn<AGloamFXEvent>(FManager::CellToWorld(Cell));
    ASSERT_TRUE(Owner);
    Probe = ConstructObject<UGloamElementProbeComponent>(Owner);
    Owner->AttachComponent(Probe);
  }
  AActor* Owner = nullptr;
  UGloamElementProbeComponent* Probe = nullptr;
};

TEST_F(ElementProbeTest, ProbeNumbersReuseTheFirstFreeRecordAndAHugeNumberIsRefused) {
  EXPECT_EQ(Probe->AddProbeAtOffset(FVector(), FALSE, 2), 2);
  // Asking for number 2 grows the array to three records and leaves 0 and 1 free. Those are what
  // the requests with -1 below receive first.
  EXPECT_EQ(Probe->mProbes.Num(), 3);
  EXPECT_EQ(Probe->AddProbeAtOffset(FVector(), FALSE, 2), INDEX_NONE) << "in use";
  EXPECT_EQ(Probe->AddProbeAtOffset(FVector(), FALSE, -1), 0);
  EXPECT_EQ(Probe->AddProbeAtOffset(FVector(), FALSE, -1), 1);
  EXPECT_EQ(Probe->AddProbeAtOffset(FVector(), FALSE, -1), 3) << "none free: the end";
  // Without a mesh there is no socket to follow, so no record is taken.
  EXPECT_EQ(Probe->AddProbeAtSocket(nullptr, FName(TEXT("Head")), 5), INDEX_NONE);

  EXPECT_EQ(Probe->AllocateProbe(UGloamElementProbeComponent::MaxProbes - 1), UGloamElementProbeComponent::MaxProbes - 1);
  EXPECT_EQ(Probe->AllocateProbe(UGloamElementProbeComponent::MaxProbes), INDEX_NONE);
  // The largest INT: a size computed as number + 1 would overflow, so the range has to be tested
  // on the number itself.
  EXPECT_EQ(Probe->AllocateProbe(0x7FFFFFFF), INDEX_NONE);
  // The refused requests have not grown the array.
  EXPECT_EQ(Probe->mProbes.Num(), UGloamElementProbeComponent::MaxProbes);
}

TEST_F(ElementProbeTest, AProbeHearsItsCellAndIgnoresTheSolidFireAndListenerBits) {
  ASSERT_EQ(Probe->AddProbeAtOffset(FVector(), FALSE, 0), 0);
  Probe->AddListener(Listener);
  // Adding the probe only queued its listener node. This tick puts it in the cell and brings the
  // probe its first state.
  Grid->Tick(0.f);
  const FGloamElementCell* Found = Grid->FindCell(Probe->mProbes[0].mCell);
  ASSERT_TRUE(Found) << "the probe listens at its cell";
  EXPECT_TRUE(Found->Listeners);
  ASSERT_TRUE(Probe->GetProbeState(0));
  EXPECT_EQ(Probe->GetProbeState(0)->GetMask(), 0u) << "the listener bit is not the probe's";

  EXPECT_TRUE(Grid->QueueChange(One(Probe->mProbes[0].mCell), Counter(7, 1)));
  Grid->Tick(0.f);
  // The grid's tick delivers the cell's state to the probe, and the probe's own tick passes the
  // aggregate on to its listeners. In the other order the news would come a frame late.
  Probe->Tick(0.f);
  ASSERT_EQ(Listener->Aggregates.Num(), 1);
  EXPECT_EQ(Listener->Aggregates[0].GetMask(), 1u << 7);

  // Only bits 13 to 15 differ: nothing changes.
  Probe->AddStateListener(0, Listener);
  Probe->Tick(0.f);
  ASSERT_EQ(Listener->States.Num(), 1) << "a new state listener hears the state on the next tick";
  // An invalid old state marks the first report, when there is nothing earlier to compare with.
  EXPECT_FALSE(Listener->OldStates[0].IsValid());
  // Calls the grid's callback directly, with the probe's number as the value. The three added bits
  // are stripped before the comparison, leaving bit 7 as before, so nothing is reported.
  Probe->OnProbeChangeNotify(FGloamElementState::Make((1u << 7) | ELEMENTENV_Solid | ELEMENTENV_Fire | ELEMENTMASK_Listeners), 0);
  EXPECT_EQ(Listener->States.Num(), 1);
  // The wind bit is an environment bit too, but not one of those ignored, so it counts as a
  // change.
  Probe->OnProbeChangeNotify(FGloamElementState::Make((1u << 7) | ELEMENTENV_Wind), 0);
  EXPECT_EQ(Listener->States.Num(), 2);
}

TEST_F(ElementProbeTest, AProbePlacedBeforeTheGameHasItsManagerListensOnceTheManagerIsThere) {
  // The map's actors begin play before the game info makes its managers.
  GCurrentGameInfo = nullptr;
  // Without a manager the probe still gets its number and its cell. What is missing is the
  // registration, which has to be made up for later.
  ASSERT_EQ(Probe->AddProbeAtOffset(FVector(), FALSE, 0), 0);
  GCurrentGameInfo = Game;
  Grid->Tick(0.f);
  EXPECT_FALSE(Grid->FindCell(Probe->mProbes[0].mCell)) << "nothing registered yet";
  // The game info's start registers the actors in play; a later tick does not again.
  Grid->RegisterActorsInPlay(Level.GetWorld());
  // Must not register once more. Nodes toggle, so an equal second one in the same batch would
  // cancel the first and leave the probe deaf.
  Probe->Tick(0.f);
  Grid->Tick(0.f);
  const FGloamElementCell* Found = Grid->FindCell(Probe->mProbes[0].mCell);
  ASSERT_TRUE(Found && Found->Listeners);
  EXPECT_FALSE(Found->Listeners->Next) << "registered once";
  ASSERT_TRUE(Probe->GetProbeState(0));

  // Takes the node out again through the queue, which is why the cell disappears only with the
  // grid's next tick. The probe keeps its cell coordinates, so they can still be looked up.
  Probe->WithdrawProbes();
  Grid->Tick(0.f);
  EXPECT_FALSE(Grid->FindCell(Probe->mProbes[0].mCell)) << "the cell forgets it";
}

TEST_F(ElementProbeTest, AProbeFollowsItsOwnerToAnotherCell) {
  ASSERT_EQ(Probe->AddProbeAtOffset(FVector(), FALSE, 0), 0);
  Probe->BeginPlay();
  Grid->Tick(0.f);
  const FGloamElementCellCoords Before = Probe->mProbes[0].mCell;
  // Two steps along I, or 90 units, which is far enough to leave the old cell for certain.
  Owner->SetLocation(FManager::CellToWorld(Before.I + 2, Before.J, Before.K));
  // Here the probe notices the move and queues both the withdrawal and the new registration. The
  // grid has to tick afterwards to carry them out.
  Probe->Tick(0.f);
  Grid->Tick(0.f);
  EXPECT_EQ(Probe->mProbes[0].mCell, (FGloamElementCellCoords{Before.I + 2, Before.J, Before.K}));
  EXPECT_FALSE(Grid->FindCell(Before)) << "withdrawn at the old cell";
  EXPECT_TRUE(Grid->FindCell(Probe->mProbes[0].mCell));
}

class ElementVolumeTest : public ElementInteractionManagerTest {
protected:
  // Returns a volume whose cells are known but not yet registered, over an empty grid. A test then
  // sets the kind and registers, so the counts it finds come from its own steps. The default step
  // of 22.5 is half the cell spacing of 45, to sample the box finely enough.
  AGloamElementInteractionVolume* SpawnVolume(const FBox& _Box, FLOAT _Step = 22.5f) {
    auto* Volume = Cast<AGloamElementInteractionVolume>(Level.SpawnVolume(_Box, NAME_None, AGloamElementInteractionVolume::StaticClass()));
    EXPECT_TRUE(Volume);
    // Its start of play registered it before it had its box: the grid forgets that.
    Volume->mVolumeFlags &= ~(ELEMENTVOLUME_RegisteredEnabled | (ELEMENTVOLUME_RegisteredKind0 * 0xF));
    // Queued records and cells hold their listener nodes by plain pointer, so the nodes are
    // released before the arrays are emptied.
    for (FGloamElementChange& Change : Grid->mPendingChanges) FManager::ReleaseChange(Change);
    for (FGloamElementCell& Cell : Grid->mCells) FManager::ReleaseChange(Cell);
    Grid->mPendingChanges.Empty();
    Grid->mCells.Empty();
    Volume->mCellStep = _Step;
    // Has to follow the new step, since the cell list is computed from the box and the step at the
    // time of the call.
    Volume->UpdateCoveredCells();
    return Volume;
  }
};

TEST_F(ElementVolumeTest, SwitchingKindMovesTheCountsInOneRecordPerCell) {
  AGloamElementInteractionVolume* Volume = SpawnVolume(FBox(FVector(0, 0, 0), FVector(90, 90, 60)));
  ASSERT_GT(Volume->mCells.Num(), 1);
  // Set directly, which queues nothing. The registration comes with the explicit
  // UpdateRegistration.
  Volume->mElementKind = 1;
  Volume->UpdateRegistration();
  Grid->Tick(0.f);
  for (const FGloamElementCellCoords& At : Volume->mCells) {
    const FGloamElementCell* Found = Grid->FindCell(At);
    ASSERT_TRUE(Found);
    // Kind 1 is counted in counter 7, and kind 2, used below, in counter 9.
    EXPECT_EQ(Found->Counters[7], 1);
    EXPECT_TRUE(Found->Listeners) << "its callback";
  }

  Volume->SetElementKind(2);
  // The old count's removal and the new one's addition travel in the same record, so the cell does
  // not pass through a state with neither and its listeners are called once.
  ASSERT_EQ(Grid->mPendingChanges.Num(), Volume->mCells.Num()) << "one record per cell";
  for (const FGloamElementChange& Change : Grid->mPendingChanges) {
    EXPECT_EQ(Change.Counters[7], -1);
    EXPECT_EQ(Change.Counters[9], 1);
    EXPECT_FALSE(Change.Listeners) << "still enabled: the callback stays";
  }
  Grid->Tick(0.f);
  EXPECT_EQ(Grid->FindCell(Volume->mCells[0])->ElementMask, (1u << 9) | ELEMENTMASK_Listeners);

  // Disabled: the callback goes, the counts stay; shut down, the cells go.
  Volume->SetEnabled(FALSE);
  Grid->Tick(0.f);
  // The callback node and the count are registered separately, so disabling a volume withdraws the
  // first without touching the second.
  EXPECT_FALSE(Grid->FindCell(Volume->mCells[0])->Listeners);
  EXPECT_EQ(Grid->FindCell(Volume->mCells[0])->Counters[9], 1);
  // Having no kind takes the last count away, and with the callback already gone the cells empty.
  Volume->SetElementKind(ELEMENTKIND_None);
  Grid->Tick(0.f);
  EXPECT_EQ(Grid->mCells.Num(), 0);
}

TEST_F(ElementVolumeTest, AStepLargerThanTheBoxSamplesOnlyItsMinimumCorner) {
  // The step of 500 exceeds the box's 190, so on each axis the sampling starts at the minimum and
  // goes no further.
  AGloamElementInteractionVolume* Volume = SpawnVolume(FBox(FVector(10, 10, 10), FVector(200, 200, 100)), 500.f);
  ASSERT_EQ(Volume->mCells.Num(), 1);
  EXPECT_EQ(Volume->mCells[0], FManager::WorldToCell(FVector(10, 10, 10)));

  // Too many cells: none, and the volume registers nothing.
  AGloamElementInteractionVolume* Big = SpawnVolume(FBox(FVector(0, 0, 0), FVector(400, 400, 100)));
  Big->mMaxCells = 4;
  Big->UpdateCoveredCells();
  // Going over the limit discards the whole list instead of keeping the first four cells, which
  // would cover an arbitrary part of the box.
  EXPECT_EQ(Big->mCells.Num(), 0);
  EXPECT_TRUE(Big->mVolumeFlags & ELEMENTVOLUME_Overflowed);
  EXPECT_FALSE(Big->HasCellList());
}

TEST_F(ElementVolumeTest, AVolumeWithoutACellListMarksTheEnvironmentOfItsCells) {
  AGloamElementInteractionVolume* Volume = SpawnVolume(FBox(FVector(-100, -100, -100), FVector(100, 100, 100)));
  // In this mode the volume puts no counts into cells. Its kind appears as an environment bit when
  // a place is measured.
  Volume->mVolumeFlags |= ELEMENTVOLUME_NoCellList;
  Volume->mElementKind = 1;
  EXPECT_EQ(FManager::QueryEnvironment(FVector(), nullptr, FALSE, FManager::CellExtent, FManager::CellRadius),
            (DWORD)ELEMENTENV_VolumeKind1);
  // The environment is stored with a cell, so some count has to bring the cell into being before
  // there is anything to check.
  EXPECT_TRUE(Grid->QueueChange(One(FGloamElementCellCoords{0, 0, 0}), Counter(3, 1)));
  Grid->Tick(0.f);
  EXPECT_EQ(Grid->mCells[0].EnvironmentMask, (DWORD)ELEMENTENV_VolumeKind1);
  Volume->SetElementKind(3);
  // There is no list of cells to queue changes for, so the volume hands the grid its box, and the
  // cells in it are measured again on the next tick.
  EXPECT_EQ(Grid->mDirtyRegions.Num(), 1);
  Grid->Tick(0.f);
  EXPECT_EQ(Grid->mCells[0].EnvironmentMask, (DWORD)ELEMENTENV_VolumeKind3) << "measured again in the dirty region";
}

TEST_F(ElementVolumeTest, AVolumePlacedBeforeTheGameHasItsManagerRegistersAtTheGamesStart) {
  // Cleared before the volume is spawned, so that its start of play finds no manager to register
  // with.
  GCurrentGameInfo = nullptr;
  auto* Volume = Cast<AGloamElementInteractionVolume>(
      Level.SpawnVolume(FBox(FVector(0, 0, 0), FVector(90, 90, 60)), NAME_None, AGloamElementInteractionVolume::StaticClass()));
  ASSERT_TRUE(Volume);
  GCurrentGameInfo = Game;
  Volume->mElementKind = 1;
  Grid->RegisterActorsInPlay(Level.GetWorld());
  // The second call must find the volume registered already. Counting it again would leave 2 in
  // counter 7.
  Grid->RegisterActorsInPlay(Level.GetWorld());
  Grid->Tick(0.f);
  ASSERT_GT(Volume->mCells.Num(), 0);
  for (const FGloamElementCellCoords& At : Volume->mCells) {
    const FGloamElementCell* Cell = Grid->FindCell(At);
    ASSERT_TRUE(Cell);
    EXPECT_EQ(Cell->Counters[7], 1) << "water, once";
  }
}

TEST_F(ElementVolumeTest, ACloudsCellsInsideADirtyRegionAreMeasuredAgain) {
  auto* Settings = ConstructObject<UGloamLocalizedCloudParticle>(Level.GetPackage());
  Settings->CellSize = 45.f;
  Settings->ProbeSize = 30.f;
  Settings->TimeStep = 0.05f;
  FGloamLocalizedCloudType Smoke;
  Smoke.Name = FName(TEXT("Smoke"));
  Smoke.Lifetime = 10.f;
  Settings->CloudTypes.AddItem(Smoke);
  // The settings are filled in by hand, so they are put in order before the cloud uses them.
  Settings->Sanitize();
  auto* Cloud = Level.Spawn<AGloamLocalizedCloud>(FVector(0, 0, 0));
  ASSERT_TRUE(Cloud);
  Cloud->Settings = Settings;
  Grid->RegisterCloud(Cloud);
  ASSERT_EQ(Cloud->AddGas(FVector(0, 0, 0), 0, 1.f, 0.f, 50.f), 1);
  // A short tick is enough to turn the added gas into a component with cells, which the lines
  // below need.
  Cloud->Tick(0.001f, LEVELTICK_All);
  ASSERT_GT(Cloud->CloudComponents.Num(), 0);
  FGloamCloudGrid* CloudGrid = Cloud->CloudComponents[0]->Grid;
  ASSERT_TRUE(CloudGrid && Cloud->CloudComponents[0]->HasBounds());
  const INT Near = CloudGrid->FindCellAt(FVector(0, 0, 0));
  ASSERT_NE(Near, INDEX_NONE);
  // The bit is absent beforehand, so finding it later shows that the new measurement set it.
  EXPECT_FALSE(CloudGrid->Cells[Near].Environment & ELEMENTENV_VolumeKind3);

  // A list-less water volume over the cloud turns to kind 3: its box is measured again, the
  // cloud's cells in it too.
  AGloamElementInteractionVolume* Volume = SpawnVolume(FBox(FVector(-100, -100, -100), FVector(100, 100, 100)));
  Volume->mVolumeFlags |= ELEMENTVOLUME_NoCellList;
  // Set directly first, so that the call below is a real change from kind 1 to kind 3 and marks
  // the region. The cloud's cells live in its own grid, so emptying the manager's arrays in
  // SpawnVolume has not touched them.
  Volume->mElementKind = 1;
  Volume->SetElementKind(3);
  Grid->Tick(0.f);
  EXPECT_TRUE(CloudGrid->Cells[Near].Environment & ELEMENTENV_VolumeKind3);
  Grid->UnregisterCloud(Cloud);
}

TEST_F(ElementVolumeTest, WithItsDelegateUnboundAVolumeNeitherReportsNorRemembers) {
  AGloamElementInteractionVolume* Volume = SpawnVolume(FBox(FVector(0, 0, 0), FVector(40, 40, 40)));
  Volume->OnEIVolumeProbeChange(FGloamElementState::Make(1u << 7), 0);
  // The state passed in is valid, so the volume's last state being invalid still means that it was
  // not stored.
  EXPECT_FALSE(Volume->mLastState.IsValid());
}

}  // namespace
