// Cloud lighting and drawing: the eight light slots, relighting only on a change of light, the
// render command that copies the cells over, batches of 24 sprites, and the lit colours of a cell.
#include "CloudTestSupport.h"

#include "GloamLocalizedCloudLighting.h"
#include "GloamLocalizedCloudRendering.h"
#include "RenderingThread.h"
#include "UnCoreGlobals.h"
#include "UnLight.h"
#include "UnLightComponent.h"

namespace {

// Keeps the draws a proxy makes.
class FRecordingDrawInterface : public FPrimitiveDrawInterface {
public:
  // Each call records one entry, in draw order, so the list's length is the number of batches and
  // each value is a batch's sprite count. A mesh without a vertex factory goes in as -1: it still
  // counts as a draw but cannot pass for a real batch size.
  void DrawMesh(const FMeshElement& Mesh) override {
    const auto* Factory = static_cast<const FGloamLocalizedCloudVertexFactory*>(Mesh.VertexFactory);
    Instances.AddItem(Factory ? Factory->GetNumInstances() : -1);
  }
  TArray<INT> Instances;
};

}  // namespace

// The game runs while it lives (cells light only in a running game).
struct FScopedGameRunning {
  // The old value of GIsGame is kept and put back by the destructor, so a test that returns early
  // from a failed ASSERT still leaves the global as it found it for the tests that follow.
  FScopedGameRunning() : bWas(GIsGame) { GIsGame = TRUE; }
  ~FScopedGameRunning() { GIsGame = bWas; }
  UBOOL bWas;
};

class CloudRenderingTest : public FCloudFixture {
protected:
  UPointLightComponent* AddLamp(const FVector& _Where) {
    // A failed spawn gives null, and so does a light whose component is not a point light, which
    // is why callers that need the lamp assert on it.
    APointLight* Lamp = Level.Spawn<APointLight>(_Where);
    return Lamp ? Cast<UPointLightComponent>(Lamp->LightComponent) : nullptr;
  }
  // The lights in the shared list, as the render side hands them over.
  void ShareLights(FGloamCloudLightData& _Data, const TArray<ULightComponent*>& _Lights) {
    _Data.SyncCounter = 1;
    _Data.RefreshSharedList(_Lights);
  }
};

TEST_F(CloudRenderingTest, EightSlotsTakeTheFirstEightLights) {
  FGloamCloudLightData Data(Cloud);
  TArray<FGloamCloudCell> Cells;
  Cells.AddItem(FGloamCloudCell());
  TArray<ULightComponent*> Lights;
  // Nine lamps stand in a row 100 units apart, 200 above the origin. That is one more than there
  // are slots, so the lamp at index 8 must be left over.
  for (INT Index = 0; Index < 9; ++Index) Lights.AddItem(AddLamp(Origin + FVector(100.f * Index, 0, 200)));
  ShareLights(Data, Lights);
  Data.RefreshSlots(TRUE, Cells);
  // One bit for each slot: eight filled slots give 0xFF. The new cell must have the same eight
  // bits pending, since it has not been lit by any of them yet.
  EXPECT_EQ(Data.PresentMask, 0xFF);
  for (const FGloamCloudLightSlot& Slot : Data.Slots) EXPECT_NE(Slot.Light, Lights[8]) << "the ninth is not lit";
  EXPECT_EQ(Cells[0].LightPending, 0xFF);
}

TEST_F(CloudRenderingTest, AColourChangeReachesTheRenderSideWithoutRelighting) {
  FGloamCloudLightData Data(Cloud);
  TArray<FGloamCloudCell> Cells;
  Cells.AddItem(FGloamCloudCell());
  UPointLightComponent* Lamp = AddLamp(Origin + FVector(0, 0, 200));
  ShareLights(Data, {Lamp});
  Data.RefreshSlots(TRUE, Cells);
  // The first refresh leaves the new lamp's bit pending. Clearing it by hand means that a bit
  // found after the second refresh could come only from the colour change.
  Cells[0].LightPending = 0;
  const INT Version = Data.Version;
  Lamp->LightColor = FColor(255, 0, 0, 255);
  Data.RefreshSlots(TRUE, Cells);
  EXPECT_GT(Data.Version, Version);
  EXPECT_EQ(Cells[0].LightPending, 0) << "the light did not move or change";
  FLinearColor Colors[FGloamCloudLightData::NumSlots];
  Data.GetSlotColors(Colors);
  // The byte colour comes out in linear units, 255 becoming 1. Slot 1 has no light and reads as
  // transparent.
  EXPECT_EQ(Colors[0], FLinearColor(1.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(Colors[1], FLinearColor::Transparent);
}

TEST_F(CloudRenderingTest, ACellBehindAWallIsNotLit) {
  FScopedGameRunning Running;
  UPointLightComponent* Lamp = AddLamp(Origin + FVector(0, 0, 300));
  ASSERT_TRUE(Lamp);
  // Dry ice does not shadow light: the cell's own gas lets the light in.
  ASSERT_EQ(Cloud->AddGas(Origin, DryIce, 1.f, 0.f, 50.f), 1);
  UGloamLocalizedCloudComponent* Component = Cloud->CloudComponents[0];
  // The tick has to come before the lights are shared, because the next line dereferences the
  // component's LightData.
  TickCloud(0.001f);
  ShareLights(*Component->LightData, {Lamp});
  Component->RelightAll();
  EXPECT_GT(CellAt(*Component->Grid, Origin).LightLevels[0], 0);
  // The slab fills heights 150 to 160 and reaches 200 units to each side, so the straight line
  // from the cell up to the lamp at 300 passes through it. The stored light level is the one from
  // the first relight, hence the second RelightAll once the level is built.
  Level.AddSolidBox(FBox(Origin + FVector(-200, -200, 150), Origin + FVector(200, 200, 160)));
  Level.Build();
  Component->RelightAll();
  EXPECT_EQ(CellAt(*Component->Grid, Origin).LightLevels[0], 0);
}

TEST_F(CloudRenderingTest, TheUpdateCommandCarriesTheCellsAndFiftyCellsDrawInThreeBatches) {
  // A block of 10 by 5 neighbouring cells: one island.
  ASSERT_EQ(Cloud->AddGas(Origin, Smoke, 1.f, 0.f, 50.f), 1);
  FGloamCloudGrid& Grid = *Cloud->CloudComponents[0]->Grid;
  // Index 0 is the cell already made above, so the loop starts at 1. Index 49 lands on (9, 4, 0),
  // the far corner of the block.
  for (INT Index = 1; Index < 50; ++Index) Grid.AddGas(PointOf(Grid, Index % 10, Index / 10, 0), Smoke, 1.f, 0.f, 50.f, Settings);
  RHIInit(TRUE);
  UGloamLocalizedCloudComponent* Component = Cloud->CloudComponents[0];
  FScopedRenderCommandRecorder Commands;
  TickCloud(0.001f);  // light data made: the proxy comes with the re-attachment
  Level.Tick(0.001f);
  // More gas in a cell that already has some changes the grid once the proxy exists, so the
  // following tick has something to send across without adding a cell.
  Grid.AddGas(PointOf(Grid, 0, 0, 0), Smoke, 1.f, 0.f, 50.f, Settings);
  TickCloud(0.001f);
  auto* Proxy = static_cast<FGloamLocalizedCloudSceneProxy*>(Component->GetSceneProxy());
  ASSERT_TRUE(Proxy);
  EXPECT_GE(Commands.Count(TEXT("UpdateCloudProxyCmd")), 1);
  EXPECT_EQ(Proxy->Cells.Num(), Component->GetNumCells());
  FSceneView View;
  View.SetViewPoint(Origin - FVector(500, 0, 0), FRotator());
  View.CurrentWorldTime = 1.f;
  FRecordingDrawInterface PDI;
  Proxy->DrawDynamicElements(&PDI, &View, Proxy->GetDepthPriorityGroup(&View));
  // Only the fifty gas cells are drawn, though the grid also holds their boundary cells: 24 + 24 +
  // 2 = 50, the last batch taking the remainder.
  ASSERT_EQ(PDI.Instances.Num(), 3);
  EXPECT_EQ(PDI.Instances[0], 24);
  EXPECT_EQ(PDI.Instances[1], 24);
  EXPECT_EQ(PDI.Instances[2], 2);
  // The order matters: the cloud goes first, then the flush runs whatever render commands are
  // still queued, and only then is the RHI shut down beneath them.
  Cloud->Destroy();
  FlushRenderingCommands();
  RHIExit();
}

// The lists a proxy lets go of serve the next update: they come back with their memory, and
// nothing of the update they carried.
TEST_F(CloudRenderingTest, KeptUpdateListsComeBackEmptyWithTheirMemory) {
  FGloamCloudRenderUpdate Earlier;
  // Lists kept by earlier tests are drained first. Otherwise the take below could return one of
  // those, and the final check that nothing is left would fail.
  while (FGloamCloudRenderUpdate::TakeKeptLists(Earlier)) {
  }
  FGloamCloudRenderUpdate Spent;
  Spent.Cells.Add(40);
  Spent.ClusterBoxes.AddItem(FBox(Origin, Origin + FVector(50, 50, 50)));
  Spent.Lights.AddItem(AddLamp(Origin + FVector(0, 0, 200)));
  // The address is noted before the lists are handed over and is only compared later, never read
  // through.
  const FGloamCloudCell* const Memory = Spent.Cells.GetData();
  FGloamCloudRenderUpdate::KeepLists(Spent);
  FGloamCloudRenderUpdate Next;
  ASSERT_TRUE(FGloamCloudRenderUpdate::TakeKeptLists(Next));
  EXPECT_EQ(Next.Cells.Num(), 0);
  EXPECT_EQ(Next.ClusterBoxes.Num(), 0);
  EXPECT_EQ(Next.Lights.Num(), 0);
  EXPECT_EQ(Next.Cells.GetData(), Memory);
  EXPECT_GE(Next.Cells.Max(), 40);
  EXPECT_FALSE(FGloamCloudRenderUpdate::TakeKeptLists(Next)) << "kept once, taken once";
}

TEST_F(CloudRenderingTest, LitColoursAreNormalisedAndThinGasIsFaint) {
  FGloamCloudRenderUpdate Update;
  FGloamCloudGrid Grid = MakeGrid();
  Grid.AddGas(Origin, Smoke, 0.5f, 0.f, 50.f, Settings);
  Grid.RefreshElementMasks(Settings);
  // Slot 0 lights every cell at full strength, so the expected colours depend on the light's
  // colour and the amount of gas alone.
  for (FGloamCloudCell& Cell : Grid.Cells) Cell.LightLevels[0] = 255;
  Update.Cells = Grid.Cells;
  for (FLinearColor& Color : Update.LightColors) Color = FLinearColor::Transparent;
  Update.LightColors[0] = FLinearColor(3.f, 1.f, 1.f, 1.f);
  Update.PresentMask = 1;
  Update.LatticeOrigin = Grid.Origin;
  UGloamLocalizedCloudComponent* Component = ConstructObject<UGloamLocalizedCloudComponent>(Cloud);
  Component->Settings = Settings;
  FGloamLocalizedCloudSceneProxy Proxy(Component, std::move(Update));
  // The update has been moved into the proxy, so the index is looked up in the grid. It fits the
  // proxy too, because the proxy's cells were copied from this grid in the same order.
  const INT Index = Grid.FindCellAt(Origin);
  FLinearColor Colors[6];
  Proxy.ComputeCellColors(Index, Colors);
  // All six colours must agree. The 3 to 1 ratio of red to the others survives as 0.75 to 0.25,
  // with no channel above 1.
  for (const FLinearColor& Color : Colors) {
    EXPECT_NEAR(Color.R, 0.75f, 1e-5f);
    EXPECT_NEAR(Color.G, 0.25f, 1e-5f);
    EXPECT_NEAR(Color.B, 0.25f, 1e-5f);
    EXPECT_NEAR(Color.A, 0.5f, 1e-5f) << "half a unit of gas";
  }
  Proxy.Cells[Index].Flags |= CLOUDCELL_Highlighted;
  Proxy.ComputeCellColors(Index, Colors);
  // The highlight lifts each colour channel by 0.25, from 0.75 to 1 and from 0.25 to 0.5, and
  // takes alpha from 0.5 to 1.
  EXPECT_EQ(Colors[3], FLinearColor(1.f, 0.5f, 0.5f, 1.f));
}
