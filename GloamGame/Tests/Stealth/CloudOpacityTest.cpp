// Opacity along a segment: how close a segment must pass a cell, how the gases' densities add,
// which gases the element mask lets count, and the two ways of walking a component agreeing.
#include "CloudTestSupport.h"

class CloudOpacityTest : public FCloudFixture {
protected:
  // A component holding the gas at the origin, its clusters and masks built.
  FGloamCloudCell& PlaceGas(INT _Type, FLOAT _Amount) {
    EXPECT_EQ(Cloud->AddGas(Origin, _Type, _Amount, 0.f, 50.f), 1);
    TickCloud(0.001f);
    return CellAt(*Cloud->CloudComponents[0]->Grid, Origin);
  }
  // A segment along Y, passing _Offset from the gas cell's centre.
  FLOAT SightAlong(const FVector& _Offset, BYTE _Method = CLOUDWALK_Choose, DWORD _Mask = CLOUDELEMENT_BlocksSight) const {
    const FVector Centre = Cloud->CloudComponents[0]->Grid->Cells[Cloud->CloudComponents[0]->Grid->FindCellAt(Origin)].Position;
    return Cloud->Opacity(Centre + _Offset - FVector(0, 300, 0), Centre + _Offset + FVector(0, 300, 0), 0.99f, _Mask, _Method);
  }
};

TEST_F(CloudOpacityTest, ASegmentCountsACellOnlyWithinOneCellSize) {
  PlaceGas(Smoke, 0.2f);
  const FLOAT Size = Settings->CellSize;
  EXPECT_NEAR(SightAlong(FVector(0.9f * Size, 0, 0), CLOUDWALK_TestEveryCell), 0.2f, 1e-5f);
  EXPECT_EQ(SightAlong(FVector(1.0f * Size, 0, 0), CLOUDWALK_TestEveryCell), 0.f);
  EXPECT_NEAR(SightAlong(FVector(), CLOUDWALK_March), 0.2f, 1e-5f);
  EXPECT_NEAR(SightAlong(FVector()), 0.2f, 1e-5f);
}

TEST_F(CloudOpacityTest, DensitiesAddUpToAFullBlock) {
  Settings->CloudTypes(Smoke).SightDensity = 3.f;
  FGloamCloudCell& Cell = PlaceGas(Smoke, 0.2f);
  Cell.Type[1] = Fog;
  Cell.Amount[1] = 0.5f;
  EXPECT_EQ(SightAlong(FVector(), CLOUDWALK_TestEveryCell), 1.f) << "min(1, 0.6 + 0.5)";
  EXPECT_EQ(SightAlong(FVector(), CLOUDWALK_March), 1.f);
}

TEST_F(CloudOpacityTest, ClearAirAndGasOfOtherElementsNeverBlock) {
  Settings->CloudTypes(Fog).SightDensity = 50.f;
  FGloamCloudCell& Cell = PlaceGas(Fog, 1.f);
  EXPECT_EQ(SightAlong(FVector(), CLOUDWALK_March, CLOUDELEMENT_ShadowsLight & ~CLOUDELEMENT_BlocksSight), 0.f)
      << "fog does not shadow light";
  EXPECT_EQ(SightAlong(FVector(), CLOUDWALK_TestEveryCell, 0x400), 0.f);
  EXPECT_GT(SightAlong(FVector(), CLOUDWALK_March), 0.9f);
  Cell.Type[0] = CLOUDTYPE_ClearAir;
  Cell.Type[1] = CLOUDTYPE_None;
  EXPECT_EQ(SightAlong(FVector(), CLOUDWALK_March, 0), 0.f);
  EXPECT_EQ(SightAlong(FVector(), CLOUDWALK_TestEveryCell, 0), 0.f);
}

TEST_F(CloudOpacityTest, AGuardsStopLevelEndsTheWalkOnceBlocked) {
  // A row of thick cells: past 0.1 the answer need not be exact, below it it is.
  ASSERT_EQ(Cloud->AddGas(Origin, Smoke, 1.f, 0.f, 50.f), 1);
  FGloamCloudGrid& Grid = *Cloud->CloudComponents[0]->Grid;
  for (INT Step = 1; Step < 6; ++Step) Grid.AddGas(PointOf(Grid, 0, Step, 0), Smoke, 1.f, 0.f, 50.f, Settings);
  TickCloud(0.001f);
  const FLOAT Opacity = Cloud->Opacity(Origin - FVector(0, 400, 0), Origin + FVector(0, 400, 0),
                                       AGloamLocalizedCloud::SightStopOpacity, CLOUDELEMENT_BlocksSight);
  EXPECT_GT(Opacity, AGloamLocalizedCloud::SightStopOpacity);
  EXPECT_EQ(Cloud->Opacity(Origin + FVector(0, 0, 800), Origin + FVector(300, 0, 800), 0.1f, CLOUDELEMENT_BlocksSight), 0.f);
  EXPECT_EQ(Cloud->Opacity(Origin, Origin, 0.1f, CLOUDELEMENT_BlocksSight), 0.f) << "no length, no opacity";
}

TEST_F(CloudOpacityTest, TypesPastTheThirtySecondBlockByTheirOwnDensity) {
  for (INT Index = Settings->CloudTypes.Num(); Index < 40; ++Index) {
    AddType(*FString::Printf(TEXT("Gas%d"), Index), 0x200, Index == 39 ? 0.5f : 0.f);
  }
  Settings->Sanitize();
  PlaceGas(39, 0.2f);
  EXPECT_NEAR(SightAlong(FVector(), CLOUDWALK_TestEveryCell), 0.1f, 1e-5f);
  EXPECT_NEAR(SightAlong(FVector(), CLOUDWALK_March), 0.1f, 1e-5f);
}
