// Localized clouds: the fixed step and the age counters, the lattice's keys, gas entering cells,
// the step's clear-air rule and dry-ice reaction, clusters and islands, the split and merge of
// components, and the types' names across saves.
#include "CloudTestSupport.h"

class CloudSimulationTest : public FCloudFixture {};

TEST_F(CloudSimulationTest, StepsFallOnTheFramesThatCrossTheFixedTimeStepAndAgeStepsFollowTheLifetime) {
  // TimeStep 0.05 at 0.02 s frames: a step is due on exactly the frames whose end crosses a
  // multiple of 0.05 s (the third and fifth of every five), over five seconds as over the first.
  // The counter restarts after each step: a frame's age steps are what it grew by since.
  INT AllSteps = 0, AgeSteps = 0, Last = 0;
  // Remembers whether the previous frame ended in a step. If it did, the counter has started again
  // from 0 and its whole value is this frame's growth; if not, only the difference from Last is.
  UBOOL bWasDue = FALSE;
  for (INT Frame = 1; Frame <= 250; ++Frame) {
    TickCloud(0.02f);
    const INT Counter = Cloud->AgeCounters[Smoke];
    AgeSteps += Counter - (bWasDue ? 0 : Last);
    Last = Counter;
    bWasDue = Cloud->IsStepDue();
    AllSteps += bWasDue ? 1 : 0;
    // Counted in whole numbers, so no rounding creeps in: a frame's end lies at 2 * Frame / 5
    // steps. Frame 3 goes from 4 / 5 = 0 to 6 / 5 = 1 and is due, frame 4 stays at 1, and frame 5
    // reaches 2 and is due.
    const UBOOL bCrosses = (2 * Frame) / 5 != (2 * Frame - 2) / 5;
    EXPECT_EQ(bWasDue, bCrosses) << "frame " << Frame;
    if (Frame % 50 == 0) {
      // Lifetime 10 s: AgeRate 25.5, so 25 and 26 age steps in turn, second by second.
      const INT Second = Frame / 50;
      // Second 1 gives 25 - 0 = 25 and second 2 gives 51 - 25 = 26. The half step left over is
      // carried into the next second rather than lost.
      EXPECT_EQ(AgeSteps, appTrunc(25.5f * Second) - appTrunc(25.5f * (Second - 1))) << "second " << Second;
      AgeSteps = 0;
    }
  }
  EXPECT_EQ(AllSteps, 100) << "two in five over five seconds";
  EXPECT_FLOAT_EQ(Settings->CloudTypes(Smoke).AgeRate, 25.5f);
}

TEST_F(CloudSimulationTest, StepAndLifetimeAreClampedWhereverTheyComeFrom) {
  Settings->TimeStep = 0.f;
  Settings->CloudTypes(Smoke).Lifetime = 0.f;
  // The getter already answers with the minimum before PostLoad has run. PostLoad then writes the
  // clamped values into the fields and works out the age rate from them: 255 / 1 s = 255.
  EXPECT_EQ(Settings->GetTimeStep(), UGloamLocalizedCloudParticle::MinTimeStep);
  TickCloud(0.02f);  // a step of 0 would divide by zero here
  Settings->PostLoad();
  EXPECT_EQ(Settings->TimeStep, 0.01f);
  EXPECT_EQ(Settings->CloudTypes(Smoke).Lifetime, 1.f);
  EXPECT_EQ(Settings->CloudTypes(Smoke).AgeRate, 255.f);
  // Set after PostLoad, so AddGas meets the zero spacing itself and has to refuse it by returning
  // 0.
  Settings->CellSize = 0.f;
  EXPECT_EQ(Cloud->AddGas(Origin, Smoke, 1.f, 0.f, 5.f), 0) << "a lattice of no spacing is refused";
}

TEST_F(CloudSimulationTest, KeysPackTenBitsAndRefuseTheRest) {
  INT I, J, K;
  // Ten signed bits for each index run from -512 to 511. Both ends and a negative value go through
  // one key, which shows that the three fields do not spill into each other.
  DecodeCloudKey(MakeCloudKey(-512, 511, -1), I, J, K);
  EXPECT_EQ(I, -512);
  EXPECT_EQ(J, 511);
  EXPECT_EQ(K, -1);
  EXPECT_EQ(MakeCloudKey(512, 0, 0), CLOUDKEY_Invalid);
  EXPECT_EQ(MakeCloudKey(0, -513, 0), CLOUDKEY_Invalid);
  FGloamCloudGrid Grid = MakeGrid();
  // 600 cells along is past the last index, 511. The refusal must come before a cell is made, so
  // the grid stays empty.
  EXPECT_EQ(Grid.AddGas(Origin + FVector(45.f * 600.f, 0, 0), Smoke, 1.f, 0.f, 5.f, Settings), 0);
  EXPECT_EQ(Grid.Cells.Num(), 0);
}

TEST_F(CloudSimulationTest, NewGasMakesABoundaryAndASmallThirdGasChangesNoSlot) {
  FGloamCloudGrid Grid = MakeGrid();
  EXPECT_EQ(Grid.AddGas(Origin, Smoke, 1.f, 0.f, 5.f, Settings), 1);
  EXPECT_EQ(Grid.Cells.Num(), 13) << "the gas cell and its twelve neighbours";
  FGloamCloudCell& Cell = CellAt(Grid, Origin);
  EXPECT_EQ(Cell.Type[0], Smoke);
  // 5 s at 25.5 age steps a second is 127.5, which the cast cuts to 127.
  EXPECT_EQ(Cell.Age[0], (BYTE)(5.f * 25.5f));
  EXPECT_FALSE(Cell.HasFlag(CLOUDCELL_Empty));
  // Fog into the other slot, then a third gas smaller than both.
  EXPECT_EQ(Grid.AddGas(Origin, Fog, 0.5f, 0.f, 5.f, Settings), 1);
  // The cell is looked up again after each AddGas, because a reference into the cell array does
  // not survive the array growing. The types are copied out below for the same reason.
  FGloamCloudCell& Two = CellAt(Grid, Origin);
  Two.Amount[0] = 1.f;
  Two.Amount[1] = 0.5f;
  const BYTE Types[2] = {Two.Type[0], Two.Type[1]};
  // A plain assignment, not an OR: it wipes the other flags, so CLOUDCELL_CompositionChanged can
  // be there afterwards only if the third gas set it.
  Two.Flags = CLOUDCELL_Settled;
  const INT Changes = Grid.ChangeCounter;
  // 0.2 is less than both 1 and 0.5, so neither slot gives way. The call still returns 1, wakes
  // the settled cell and counts as one change.
  EXPECT_EQ(Grid.AddGas(Origin, DryIce, 0.2f, 0.f, 5.f, Settings), 1);
  FGloamCloudCell& After = CellAt(Grid, Origin);
  EXPECT_EQ(After.Type[0], Types[0]);
  EXPECT_EQ(After.Type[1], Types[1]);
  EXPECT_EQ(After.Amount[1], 0.5f);
  EXPECT_TRUE(After.HasFlag(CLOUDCELL_CompositionChanged));
  EXPECT_FALSE(After.HasFlag(CLOUDCELL_Settled));
  EXPECT_EQ(Grid.ChangeCounter, Changes + 1);
}

TEST_F(CloudSimulationTest, ALittleGasLeftBecomesClearAirUnlessTheCellHoldsIt) {
  for (const UBOOL bContainer : {FALSE, TRUE}) {
    FGloamCloudGrid Grid = MakeGrid();
    Grid.AddGas(Origin, Smoke, 0.015f, 0.f, 5.f, Settings);
    // The flag can be set only once AddGas has made the cell, and it must be there before the step
    // that would clear the gas away.
    if (bContainer) CellAt(Grid, Origin).Flags |= CLOUDCELL_Container;
    FGloamCloudStepParams Params;
    Params.Settings = Settings;
    Params.DeltaTime = 0.05f;
    Grid.Step(Params);
    const INT Index = Grid.FindCellAt(Origin);
    if (bContainer) {
      ASSERT_NE(Index, INDEX_NONE);
      EXPECT_EQ(Grid.Cells[Index].Type[0], Smoke);
    } else {
      // The step may turn the cell into clear air or remove it altogether; either way the smoke is
      // gone.
      EXPECT_TRUE(Index == INDEX_NONE || Grid.Cells[Index].Type[0] == CLOUDTYPE_ClearAir);
    }
  }
}

TEST_F(CloudSimulationTest, DryIceBesideFreshWetDryIceTurnsIntoThirteenTimesAsMuch) {
  FGloamCloudGrid Grid = MakeGrid();
  const FVector Wet = PointOf(Grid, 0, 0, 0), Dry = PointOf(Grid, 1, 0, 0);
  // Fresh: aged less than half a second of its 30-second start.
  Grid.AddGas(Wet, WetDryIce, 1.f, 0.f, 30.f, Settings);
  Grid.AddGas(Dry, DryIce, 1.f, 0.f, 5.f, Settings);
  FGloamCloudStepParams Params;
  Params.Settings = Settings;
  Params.DeltaTime = 0.05f;
  // One step is enough for the reaction. In the dry cell the one unit of dry ice is replaced, not
  // added to: its slot is gone, and 13 units of wet dry ice stand in the same cell.
  Grid.Step(Params);
  const FGloamCloudCell& Cell = CellAt(Grid, Dry);
  const INT Slot = Cell.FindSlot(WetDryIce);
  ASSERT_GE(Slot, 0);
  EXPECT_EQ(Cell.FindSlot(DryIce), -1);
  EXPECT_NEAR(Cell.Amount[Slot], 13.f, 0.05f);
  EXPECT_NEAR(Cell.GetTemperature(Slot), -1.f, 1.f / 32.f);
}

TEST_F(CloudSimulationTest, OnlyTheFirst255ClustersAreLabelled) {
  FGloamCloudGrid Grid = MakeGrid();
  // 8 * 8 * 4 = 256 gas cells, four indices apart, so that even their boundary cells do not touch
  // and each is an island of its own. The last one finds all 255 labels used up.
  for (INT Index = 0; Index < 256; ++Index) {
    Grid.AddGas(PointOf(Grid, (Index % 8) * 4 - 16, ((Index / 8) % 8) * 4 - 16, (Index / 64) * 4 - 8), Smoke, 1.f, 0.f,
                5.f, Settings);
  }
  Grid.RebuildClusters(Settings);
  EXPECT_EQ(Grid.Clusters.Num(), 255);
  INT Unlabelled = 0;
  for (const FGloamCloudCell& Cell : Grid.Cells) {
    // Boundary cells hold no smoke and are passed over, so only gas that went without a label is
    // counted.
    if (Cell.Type[0] == Smoke && Cell.Cluster == CLOUD_NoCluster) ++Unlabelled;
  }
  EXPECT_EQ(Unlabelled, 1);
}

TEST_F(CloudSimulationTest, ThreeIslandsSplitIntoThreeComponentsInOneTick) {
  ASSERT_EQ(Cloud->AddGas(Origin, Smoke, 1.f, 0.f, 50.f), 1);
  UGloamLocalizedCloudComponent* First = Cloud->CloudComponents[0];
  FGloamCloudGrid& Grid = *First->Grid;
  // Ten indices apart, the three sets of 13 cells share nothing, yet they all start in the one
  // grid.
  Grid.AddGas(PointOf(Grid, 10, 0, 0), Smoke, 1.f, 0.f, 50.f, Settings);
  Grid.AddGas(PointOf(Grid, 0, 10, 0), Smoke, 1.f, 0.f, 50.f, Settings);
  TickCloud(0.001f);  // the components label their islands
  EXPECT_EQ(Grid.NumIslands, 3);
  // The split acts on the island count left by the tick before, so it takes this second tick. Each
  // component then takes its gas cell along with the twelve around it.
  TickCloud(0.001f);
  ASSERT_EQ(Cloud->CloudComponents.Num(), 3);
  for (UGloamLocalizedCloudComponent* Component : Cloud->CloudComponents) {
    EXPECT_EQ(Component->Grid->NumIslands, 1);
    EXPECT_EQ(Component->GetNumCells(), 13);
  }
  EXPECT_TRUE(Cloud->HasCellAt(PointOf(Grid, 10, 0, 0)));
}

TEST_F(CloudSimulationTest, TouchingComponentsMergeIntoTheSmallerOne) {
  ASSERT_EQ(Cloud->AddGas(Origin, Smoke, 1.f, 0.f, 50.f), 1);
  // Gas at 0 and 1 here against gas at 3 in the other: the cell at 2 borders both. All points come
  // from this grid, so the two sets of cells lie on one lattice.
  UGloamLocalizedCloudComponent* Bigger = Cloud->CloudComponents[0];
  Bigger->Grid->AddGas(PointOf(*Bigger->Grid, 1, 0, 0), Smoke, 1.f, 0.f, 50.f, Settings);
  // The other's gas two cells along: their boundaries meet.
  UGloamLocalizedCloudComponent* Smaller = Cloud->TakeComponent(PointOf(*Bigger->Grid, 3, 0, 0));
  Smaller->Grid->AddGas(PointOf(*Bigger->Grid, 3, 0, 0), Smoke, 1.f, 0.f, 50.f, Settings);
  // The sum counts shared cells twice, which is why the merged component must end up with fewer.
  const INT Cells = Bigger->GetNumCells() + Smaller->GetNumCells();
  TickCloud(0.001f);  // clusters built
  ASSERT_EQ(Cloud->CloudComponents.Num(), 2);
  TickCloud(0.001f);  // merge-tested the tick after
  ASSERT_EQ(Cloud->CloudComponents.Num(), 1);
  EXPECT_EQ(Cloud->CloudComponents[0], Smaller);
  EXPECT_LT(Smaller->GetNumCells(), Cells) << "the shared boundary is one set of cells";
  EXPECT_TRUE(Cloud->HasCellAt(Origin));
  TickCloud(0.001f);
  EXPECT_TRUE(Cloud->FreeComponents.ContainsItem(Bigger)) << "recycled the tick after";
  EXPECT_EQ(Cloud->CloudComponents.Num(), 1) << "a merged cloud stays one island";
}

TEST_F(CloudSimulationTest, MergingDropsCellsItsKeysCannotReach) {
  FGloamCloudGrid Mine = MakeGrid();
  // The other grid is anchored 700 cells along. Its cell at 400 is -300 by its own keys and 400 by
  // ours, valid in both; its cell at 700 is past our limit of 511.
  FGloamCloudGrid Theirs(PointOf(Mine, 700, 0, 0), Settings->CellSize, Settings->ProbeSize, FALSE);
  ASSERT_EQ(Theirs.AddGas(PointOf(Mine, 700, 0, 0), Smoke, 1.f, 0.f, 50.f, Settings), 1);
  ASSERT_EQ(Theirs.AddGas(PointOf(Mine, 400, 0, 0), Smoke, 1.f, 0.f, 50.f, Settings), 1);
  Mine.MergeFrom(Theirs);
  EXPECT_NE(Mine.FindCellAt(PointOf(Mine, 400, 0, 0)), INDEX_NONE) << "within reach: kept";
  // Ten bits wrap every 1024 cells, so a key for 700 cut to size would turn up at 700 - 1024 =
  // -324. No cell may appear there.
  EXPECT_EQ(Mine.FindCellAt(PointOf(Mine, 700 - 1024, 0, 0)), INDEX_NONE) << "beyond reach: not folded over";
  for (const FGloamCloudCell& Cell : Mine.Cells) {
    EXPECT_LT(FDist(Mine.GetKeyPosition(Cell.Key), Cell.Position), 1.f) << "every key where its cell is";
  }
}

TEST_F(CloudSimulationTest, ARenamedTypeLosesItsGasWhenTheLevelComesBack) {
  ASSERT_EQ(Cloud->AddGas(Origin, Fog, 1.f, 0.f, 50.f), 1);
  FGloamCloudGrid& Grid = *Cloud->CloudComponents[0]->Grid;
  Grid.AddGas(PointOf(Grid, 1, 0, 0), Smoke, 1.f, 0.f, 50.f, Settings);
  Cloud->PreSave();
  EXPECT_EQ(Cloud->SavedTypeNames.Num(), 4);
  // The rename falls between saving and loading. The fog cell's type number is still in range, so
  // only the saved names can show that it now stands for another type.
  Settings->CloudTypes(Fog).Name = FName(TEXT("Mist"));
  Cloud->PostLoad();
  // The saved names are emptied once the load has used them.
  EXPECT_EQ(Cloud->SavedTypeNames.Num(), 0);
  const FGloamCloudCell& Renamed = CellAt(Grid, Origin);
  EXPECT_FALSE(Settings->IsCloudType(Renamed.Type[0]));
  EXPECT_FALSE(Renamed.HasFlag(CLOUDCELL_Drawable));
  const FGloamCloudCell& Kept = CellAt(Grid, PointOf(Grid, 1, 0, 0));
  EXPECT_EQ(Kept.Type[0], Smoke);
  EXPECT_TRUE(Kept.HasFlag(CLOUDCELL_Container)) << "loaded gas is held by its cells";
}
