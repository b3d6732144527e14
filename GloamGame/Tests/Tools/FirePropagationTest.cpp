// Fire on static meshes: the mesh's fire data and the editor's cells, the flame emitters, the fire
// that spreads, burns out, lights, sounds, reports its cells and saves 2 bits a vertex, and the
// burnable actor with its level-script actions.
#include "GloamMathHelpers.h"
#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAIManager.h"
#include "GloamAudioComponent.h"
#include "GloamBurnableSMActor.h"
#include "GloamElements.h"
#include "GloamFirePropagationComponent.h"
#include "GloamFirePropagationParticles.h"
#include "GloamGameInfo.h"
#include "KynapseObstacleComponent.h"
#include "TestLevelBuilder.h"
#include "UnAkComponent.h"
#include "UnCoreGlobals.h"
#include "UnCurve.h"
#include "UnDistributions.h"
#include "UnLight.h"
#include "UnLightComponent.h"
#include "UnLevel.h"
#include "UnMapCheck.h"
#include "UnParticleSystemComponent.h"
#include "UnRandom.h"
#include "UnSequence.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

namespace {

using FManager = UGloamElementInteractionManager;

// A strip of quads along +X, each _Step long and 10 wide, sharing its vertices: vertex 2i at
// (i * _Step, 0), 2i + 1 at (i * _Step, 10).
UStaticMesh* MakeStripMesh(INT _Quads, FLOAT _Step, const FVector& _Origin = FVector(0.f, 0.f, 0.f)) {
  auto* Mesh = ConstructObject<UStaticMesh>(UObject::GetTransientPackage());
  FStaticMeshLODModel& LOD = Mesh->LODModels(Mesh->LODModels.Add());
  for (INT Column = 0; Column <= _Quads; ++Column) {
    LOD.Positions.AddItem(_Origin + FVector(Column * _Step, 0.f, 0.f));
    LOD.Positions.AddItem(_Origin + FVector(Column * _Step, 10.f, 0.f));
  }
  for (INT Quad = 0; Quad < _Quads; ++Quad) {
    const INT A = Quad * 2, B = Quad * 2 + 1, C = Quad * 2 + 2, D = Quad * 2 + 3;
    for (INT Index : {A, C, D, A, D, B}) LOD.Indices.AddItem(Index);
  }
  Mesh->BuildFireData();
  return Mesh;
}

class FirePropagationTest : public testing::Test {
protected:
  void SetUp() override {
    GIsGame = TRUE;
    Level.AddFloor(FVector(0, 0, -200), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    if (!Game->ElementInteractionManager) Game->ElementInteractionManager = ConstructObject<FManager>(Game);
    GCurrentGameInfo = Game;
    SeedAmbientRand(7);
  }
  void TearDown() override {
    GCurrentGameInfo = SavedGameInfo;
    GIsGame = bWasGame;
  }

  // A burnable standing the mesh at the point, its mesh marked for fire colours as the editor
  // leaves it, its fire bound.
  AGloamBurnableSMActor* MakeBurnable(UStaticMesh* _Mesh, const FVector& _At = FVector(0.f, 0.f, 0.f)) {
    auto* Burnable = Level.Spawn<AGloamBurnableSMActor>(_At);
    EXPECT_TRUE(Burnable && Burnable->mFirePropagation);
    if (!Burnable || !Burnable->mFirePropagation) return nullptr;
    UStaticMeshComponent* Mesh = Burnable->StaticMeshComponent;
    Mesh->SetStaticMesh(_Mesh);
    Mesh->bInstanceColorsNeedUpdate = 1;
    Mesh->bFireColors = 1;
    UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
    Fire->mPropagationSpeed = 100.f;
    Fire->mIntensityRampTime = 0.5f;
    Fire->mBurnDuration = 0.f;
    Fire->BindComponents();
    EXPECT_TRUE(Fire->HasMesh());
    return Burnable;
  }
  void TickFire(UGloamFirePropagationComponent* _Fire, INT _Frames, FLOAT _Dt = 0.05f) {
    for (INT Frame = 0; Frame < _Frames; ++Frame) _Fire->Tick(_Dt);
  }

  FTestLevelBuilder Level{TEXT("FireMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  UBOOL bWasGame = GIsGame;
};

// == Mesh fire data =================================================================================

TEST(FireMeshDataTest, TriangleRecordsAndRingsFollowTheVertices) {
  auto* Mesh = ConstructObject<UStaticMesh>(UObject::GetTransientPackage());
  FStaticMeshLODModel& LOD = Mesh->LODModels(Mesh->LODModels.Add());
  // A right triangle of legs 3 and 4, and copies of its corner 0 that are near it or not.
  for (const FVector& P : {FVector(0, 0, 0), FVector(3, 0, 0), FVector(0, 4, 0), FVector(0.9f, 0.9f, 0.9f),
                           FVector(1.0f, 0, 0), FVector(0.5f, 0.5f, 0.5f)})
    LOD.Positions.AddItem(P);
  for (INT Index : {0, 1, 2}) LOD.Indices.AddItem(Index);
  Mesh->BuildFireData();
  ASSERT_EQ(Mesh->FireTriangles.Num(), 1);
  const FStaticMeshFireTriangle& T = Mesh->FireTriangles(0);
  EXPECT_NEAR(T.Centroid.X, 1.f, 1e-5f);
  EXPECT_NEAR(T.Centroid.Y, 4.f / 3.f, 1e-5f);
  EXPECT_FLOAT_EQ(T.Normal.Z, 1.f);
  EXPECT_FLOAT_EQ(T.Edge01, 3.f);
  EXPECT_FLOAT_EQ(T.Edge12, 5.f);
  EXPECT_FLOAT_EQ(T.Edge20, 4.f);
  EXPECT_FLOAT_EQ(T.Area, 6.f);
  // 0.9 apart on every axis shares 0's ring (with 5); 1.0 apart on one axis does not.
  ASSERT_EQ(Mesh->FireRingLinks.Num(), 6);
  EXPECT_EQ(Mesh->FireRingLinks(0), 3);
  EXPECT_EQ(Mesh->FireRingLinks(3), 5);
  EXPECT_EQ(Mesh->FireRingLinks(5), 0);
  EXPECT_EQ(Mesh->FireRingLinks(4), 4) << "a lone vertex names itself";
  EXPECT_EQ(Mesh->FireRingLinks(1), 1);
  EXPECT_FALSE(Mesh->IsFireDataStale());
}

TEST(FireMeshDataTest, StaleDataAndLinksOutsideTheVertices) {
  UStaticMesh* Mesh = MakeStripMesh(2, 10.f);
  EXPECT_FALSE(Mesh->IsFireDataStale());
  Mesh->LODModels(0).Positions.AddItem(FVector(99, 0, 0));
  EXPECT_TRUE(Mesh->IsFireDataStale()) << "another vertex count";
  Mesh->BuildFireData();
  Mesh->LODModels(0).Indices.AddItem(0);
  EXPECT_TRUE(Mesh->IsFireDataStale()) << "another index count";
  Mesh->LODModels(0).Indices.Pop();
  Mesh->LODModels(0).Indices(0) = 100;
  EXPECT_TRUE(Mesh->IsFireDataStale()) << "an index past the vertices";
  Mesh->LODModels(0).Indices(0) = 0;
  Mesh->bFireDataBuilt = 0;
  EXPECT_TRUE(Mesh->IsFireDataStale());
  Mesh->bFireDataBuilt = 1;
  // Stored data may carry a link past the vertices: it names the vertex itself.
  Mesh->FireRingLinks(2) = 1000;
  Mesh->FireRingLinks(3) = -4;
  EXPECT_EQ(Mesh->GetFireRingNext(2), 2);
  EXPECT_EQ(Mesh->GetFireRingNext(3), 3);
  EXPECT_FALSE(Mesh->IsFireDataStale());
}

TEST_F(FirePropagationTest, AStaleMeshInTheGameLeavesTheFireUnbound) {
  UStaticMesh* Mesh = MakeStripMesh(2, 10.f);
  Mesh->bFireDataBuilt = 0;
  auto* Burnable = Level.Spawn<AGloamBurnableSMActor>(FVector());
  Burnable->StaticMeshComponent->SetStaticMesh(Mesh);
  Burnable->StaticMeshComponent->bInstanceColorsNeedUpdate = 1;
  Burnable->StaticMeshComponent->bFireColors = 1;
  Burnable->mFirePropagation->BindComponents();
  EXPECT_FALSE(Burnable->mFirePropagation->HasMesh());
  Mesh->bFireDataBuilt = 1;
  Burnable->StaticMeshComponent->bFireDiagnostics = 1;
  Burnable->mFirePropagation->BindComponents();
  EXPECT_FALSE(Burnable->mFirePropagation->HasMesh()) << "colour flags that do not match";
  Burnable->StaticMeshComponent->bFireDiagnostics = 0;
  Burnable->mFirePropagation->BindComponents();
  EXPECT_TRUE(Burnable->mFirePropagation->HasMesh());
}

// == Editor preparation ===============================================================================

class FireEditorPreparationTest : public testing::Test {
protected:
  void SetUp() override {
    GIsEditor = TRUE;
    Level.AddFloor(FVector(0, 0, -600), 4000.f, 4000.f);
    // Solid round the west end of the strips: no lattice point near it is free.
    Level.AddSolidBox(FBox(FVector(-150, -150, -150), FVector(70, 160, 150)));
    Level.Build();
  }
  void TearDown() override { GIsEditor = bWasEditor; }
  UGloamFirePropagationComponent* MakeFire(UStaticMesh* _Mesh) {
    auto* Burnable = Level.Spawn<AGloamBurnableSMActor>(FVector());
    Burnable->StaticMeshComponent->SetStaticMesh(_Mesh);
    UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
    // In the editor binding marks the mesh for fire colours itself.
    Fire->BindComponents();
    EXPECT_TRUE(Fire->HasMesh());
    return Fire;
  }
  static FGloamElementCellCoords CellOf(const FGloamFireCell& _Cell) {
    return FGloamElementCellCoords{_Cell.mCellX, _Cell.mCellY, _Cell.mCellZ};
  }
  static UBOOL Same(const FGloamElementCellCoords& _A, const FGloamElementCellCoords& _B) {
    return _A.I == _B.I && _A.J == _B.J && _A.K == _B.K;
  }

  FTestLevelBuilder Level{TEXT("FireEditorMap")};
  const UBOOL bWasEditor = GIsEditor;
};

TEST_F(FireEditorPreparationTest, ATriangleThatCannotSnapTakesTheNearestSnappedCell) {
  UStaticMesh* Mesh = MakeStripMesh(10, 30.f, FVector(0, 0, 0));
  UGloamFirePropagationComponent* Fire = MakeFire(Mesh);
  Fire->PrepareForEditor();
  ASSERT_EQ(Fire->mCells.Num(), 20);
  // Which centroids the grid can hold, and the snapped triangle nearest the blocked ones.
  TArray<UBOOL> Snapped;
  INT Nearest = INDEX_NONE;
  for (INT Triangle = 0; Triangle < 20; ++Triangle) {
    FVector Point;
    FGloamElementCellCoords Cell;
    Snapped.AddItem(FManager::SnapToElementGrid(Mesh->FireTriangles(Triangle).Centroid, Point, Cell));
    if (Snapped.Last()) {
      EXPECT_TRUE(Same(CellOf(Fire->mCells(Triangle)), Cell));
      if (Nearest == INDEX_NONE) Nearest = Triangle;
    }
  }
  ASSERT_FALSE(Snapped(0)) << "the solid holds the west end";
  ASSERT_NE(Nearest, INDEX_NONE);
  for (INT Triangle = 0; Triangle < Nearest; ++Triangle) {
    SCOPED_TRACE(Triangle);
    EXPECT_FALSE(Snapped(Triangle));
    EXPECT_TRUE(Same(CellOf(Fire->mCells(Triangle)), CellOf(Fire->mCells(Nearest))));
    EXPECT_FALSE(Fire->mCells(Triangle).mFlags & FIRECELL_SmokePointValid) << "no smoke point in the solid";
  }
  EXPECT_TRUE(Fire->mCells(19).mFlags & FIRECELL_SmokePointValid);
}

TEST_F(FireEditorPreparationTest, LinkedBurnablesShareTheCellsOfTheirClosestTriangles) {
  // Two strips end to end with a gap of 20 on the free side: A from x 100 to 300, B from 320.
  UGloamFirePropagationComponent* A = MakeFire(MakeStripMesh(20, 10.f, FVector(100, 0, 200)));
  UGloamFirePropagationComponent* B = MakeFire(MakeStripMesh(20, 10.f, FVector(320, 0, 200)));
  A->PrepareForEditor();
  TArray<FGloamFireCell> Alone = A->mCells;
  A->mLinkedComponents.AddItem(B);
  A->PrepareForEditor();
  const TArray<FStaticMeshFireTriangle>& Mine = A->mStaticMeshComponent->StaticMesh->FireTriangles;
  const TArray<FStaticMeshFireTriangle>& Theirs = B->mStaticMeshComponent->StaticMesh->FireTriangles;
  // The closest pair sets the limit: its distance plus 22.5.
  FLOAT Closest = 1e30f;
  for (const FStaticMeshFireTriangle& M : Mine)
    for (const FStaticMeshFireTriangle& T : Theirs) Closest = Min(Closest, (M.Centroid - T.Centroid).Size());
  const FLOAT Limit = Closest + 22.5f;
  INT Moved = 0;
  for (INT Triangle = 0; Triangle < Mine.Num(); ++Triangle) {
    FLOAT Nearest = 1e30f;
    for (const FStaticMeshFireTriangle& T : Theirs) Nearest = Min(Nearest, (Mine(Triangle).Centroid - T.Centroid).Size());
    const UBOOL bChanged = !Same(CellOf(A->mCells(Triangle)), CellOf(Alone(Triangle)));
    Moved += bChanged;
    // A triangle beyond the limit from every one of B's is never paired.
    if (Nearest >= Limit) { EXPECT_FALSE(bChanged) << Triangle; }
  }
  EXPECT_GT(Moved, 0) << "the triangles at the gap take the cells between the two";
  // The nearest of A's triangles to B takes the cell of its pair's midpoint.
  const INT Last = Mine.Num() - 1;
  FVector Point;
  FGloamElementCellCoords Mid;
  ASSERT_TRUE(FManager::SnapToElementGrid((Mine(Last).Centroid + Theirs(0).Centroid) * 0.5f, Point, Mid));
  EXPECT_TRUE(Same(CellOf(A->mCells(Last)), Mid));
}

// == Spreading and burning ============================================================================

TEST_F(FirePropagationTest, FireSpreadsAlongTheEdgesAtItsSpeed) {
  // Quads 10 long; at 100 units a second with frames of 0.05 s the fire crosses an edge every two
  // frames, and the diagonals (14.1) are no shortcut along X.
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(20, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  Fire->IgniteNearestVertex(FVector(0, 0, 0));
  EXPECT_TRUE(Fire->mbBurning);
  TickFire(Fire, 10);
  for (INT Column = 0; Column <= 20; ++Column) {
    SCOPED_TRACE(Column);
    const UBOOL bBurns = Fire->mVertexStates(Column * 2).mHeat != 0.f;
    if (Column * 10 <= 40) { EXPECT_TRUE(bBurns); }
    if (Column * 10 >= 70) { EXPECT_FALSE(bBurns); }
  }
  // Heat is the distance the fire travelled from the vertex.
  EXPECT_NEAR(Fire->mVertexStates(0).mHeat, 50.f, 0.01f);
}

TEST_F(FirePropagationTest, BurnDurationsOfZeroOrFromNinetyNineNeverBurnOut) {
  for (FLOAT Duration : {0.f, 99.f, 150.f, -3.f}) {
    SCOPED_TRACE(Duration);
    AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(1, 10.f));
    UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
    Fire->mBurnDuration = Duration;
    Fire->PostLoad();
    EXPECT_EQ(Fire->mBurnDuration, 0.f);
    Fire->IgniteAll();
    TickFire(Fire, 200, 0.5f);
    EXPECT_TRUE(Fire->mbBurning);
    EXPECT_EQ(Fire->mBurntFraction, 0.f);
  }
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(1, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  Fire->mBurnDuration = 98.f;
  Fire->PostLoad();
  Fire->IgniteAll();
  TickFire(Fire, 200, 0.5f);
  EXPECT_FALSE(Fire->mbBurning) << "98 s is a duration";
  EXPECT_EQ(Fire->mBurntFraction, 1.f);
}

TEST_F(FirePropagationTest, AMeshWithoutVerticesIsBurntAndPaintsNothing) {
  auto* Mesh = ConstructObject<UStaticMesh>(UObject::GetTransientPackage());
  Mesh->LODModels.Add();
  Mesh->BuildFireData();
  AGloamBurnableSMActor* Burnable = MakeBurnable(Mesh);
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  Fire->SetBurning(TRUE, FALSE);
  Fire->Tick(0.05f);
  EXPECT_EQ(Fire->mBurntFraction, 1.f);
  EXPECT_FALSE(Fire->mbBurning);
  EXPECT_EQ(Burnable->StaticMeshComponent->RenderColorUpdates, 0);
}

TEST_F(FirePropagationTest, TheColoursShowCharOrTheDiagnostics) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(1, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  Fire->mBurnDuration = 1.f;
  Fire->mVertexStates(0) = {20.f, 0.5f, 0.f};
  Fire->mVertexStates(1) = {0.f, 1.f, 0.f};
  Fire->SetBurning(TRUE, FALSE);
  Fire->mbPropagate = 0;
  Fire->Tick(0.05f);
  const TArray<FColor>& Colours = Burnable->StaticMeshComponent->InstanceVertexColors;
  ASSERT_EQ(Colours.Num(), 4);
  EXPECT_EQ(Colours(0).B, 127);
  EXPECT_EQ(Colours(0).A, 127);
  EXPECT_EQ(Colours(1).R, 0);
  EXPECT_EQ(Colours(1).A, 0) << "burnt out: all zero";
  EXPECT_EQ(Colours(2).G, 255) << "intact";
  Fire->mbOutputIgnition = 1;
  Fire->Tick(0.05f);
  // Full intensity at 50 (ramp 0.5 s at 100): half burnt, heat 20 gives 0.5 * 0.4.
  EXPECT_EQ(Colours(0).B, 127);
  EXPECT_EQ(Colours(0).G, 51);
  EXPECT_EQ(Colours(0).R, 76);
  EXPECT_EQ(Colours(0).A, 255);
  EXPECT_EQ(Colours(1).B, 255);
  EXPECT_EQ(Colours(1).G, 0);
  EXPECT_EQ(Colours(1).A, 255);
}

TEST_F(FirePropagationTest, ThePlainPaintBurnsAsTheDiagnosticOne) {
  // Two strips on top of each other, so that each vertex of the upper one lights its twin below,
  // which comes earlier; and a lone vertex, so that the count is no multiple of four. One mesh
  // paints char, the other the diagnostics (painted vertex by vertex as it burns): the fire must
  // not differ.
  UStaticMesh* Mesh = MakeStripMesh(3, 10.f);
  FStaticMeshLODModel& LOD = Mesh->LODModels(0);
  const INT Half = LOD.Positions.Num();
  for (INT Vertex = 0; Vertex < Half; ++Vertex) LOD.Positions.AddItem(LOD.Positions(Vertex) + FVector(0, 0, 0.5f));
  const INT HalfIndices = LOD.Indices.Num();
  for (INT Index = 0; Index < HalfIndices; ++Index) LOD.Indices.AddItem(LOD.Indices(Index) + Half);
  LOD.Positions.AddItem(FVector(500.f, 500.f, 0.f));
  Mesh->BuildFireData();
  ASSERT_EQ(Mesh->FireRingLinks(Half), 0) << "the upper vertex's ring goes back to the lower one";
  // In one place: a fire too small to weigh is centred on its owner.
  UGloamFirePropagationComponent* Fires[2] = {MakeBurnable(Mesh)->mFirePropagation, MakeBurnable(Mesh)->mFirePropagation};
  ASSERT_EQ(Fires[0]->GetOwner()->Location, Fires[1]->GetOwner()->Location);
  for (UGloamFirePropagationComponent* Fire : Fires) {
    Fire->mBurnDuration = 1.f;
    Fire->mVertexStates(Half + 2).mHeat = 30.f;
    Fire->mVertexStates(Half + 5) = {12.f, 0.6f, 0.f};
    Fire->SetBurning(TRUE, FALSE);
  }
  Fires[1]->mbOutputIgnition = 1;
  const UStaticMeshComponent* Plain = Fires[0]->mStaticMeshComponent;
  for (INT Frame = 0; Frame < 30 && Fires[0]->mbBurning; ++Frame) {
    SCOPED_TRACE(Frame);
    for (UGloamFirePropagationComponent* Fire : Fires) Fire->Tick(0.05f);
    ASSERT_EQ(Fires[0]->mVertexStates.Num(), Fires[1]->mVertexStates.Num());
    for (INT Vertex = 0; Vertex < Fires[0]->mVertexStates.Num(); ++Vertex) {
      const FGloamFireVertexState& A = Fires[0]->mVertexStates(Vertex);
      const FGloamFireVertexState& B = Fires[1]->mVertexStates(Vertex);
      EXPECT_TRUE(A.mHeat == B.mHeat && A.mBurnt == B.mBurnt && A.mThreshold == B.mThreshold) << Vertex;
      // Char: the grey of what is left, black once burnt out.
      const BYTE Grey = A.mBurnt >= 1.f ? 0 : (BYTE)(INT)Clamp(255.f - A.mBurnt * 255.f, 0.f, 255.f);
      EXPECT_EQ(Plain->InstanceVertexColors(Vertex).DWColor(), Grey * 0x01010101u) << Vertex;
    }
    // The centre is weighed from every vertex's intensity, to the last bit.
    EXPECT_EQ(Fires[0]->mFireCentre, Fires[1]->mFireCentre);
    EXPECT_EQ(Fires[0]->mIntensity, Fires[1]->mIntensity);
    EXPECT_EQ(Fires[0]->mBurntFraction, Fires[1]->mBurntFraction);
    EXPECT_EQ(Fires[0]->mbBurning, Fires[1]->mbBurning);
  }
  EXPECT_FALSE(Fires[0]->mbBurning) << "burnt out within the frames";
}

// The fire's intensity is its weight over the mesh's whole area: bound again after the mesh's fire
// data was built anew, the fire weighs the new triangles, as one bound to that mesh first does.
TEST_F(FirePropagationTest, ReboundTheFireWeighsTheTrianglesOfItsMeshAsTheyAreNow) {
  UStaticMesh* Mesh = MakeStripMesh(4, 10.f);
  UGloamFirePropagationComponent* Fire = MakeBurnable(Mesh)->mFirePropagation;
  auto Burn = [](UGloamFirePropagationComponent* _Fire) {
    // The first quad's four corners at full intensity, the rest intact.
    for (INT Vertex = 0; Vertex < 4; ++Vertex) _Fire->mVertexStates(Vertex).mHeat = 60.f;
    _Fire->SetBurning(TRUE, FALSE);
    _Fire->Tick(0.05f);
    return _Fire->mIntensity;
  };
  const FLOAT Before = Burn(Fire);
  ASSERT_GT(Before, 0.f);
  // Only the unlit end grows: the fire's weight stays, the whole area does not.
  Mesh->LODModels(0).Positions.Last() += FVector(0.f, 40.f, 0.f);
  Mesh->BuildFireData();
  Fire->BindComponents();
  const FLOAT After = Burn(Fire);
  const FLOAT Fresh = Burn(MakeBurnable(Mesh)->mFirePropagation);
  EXPECT_LT(After, Before);
  EXPECT_EQ(After, Fresh);
}

// == Records ==========================================================================================

TEST_F(FirePropagationTest, TheRecordHoldsTwoBitsAVertexAndRestoresThem) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(2, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  // Codes 1, 3, 2, 0, then 1 and 2 in the second byte.
  const FGloamFireVertexState States[6] = {{5.f, 0.2f, 0.f}, {5.f, 0.7f, 0.f}, {0.f, 1.f, 0.f},
                                           {0.f, 0.f, 0.f}, {5.f, 0.5f, 0.f}, {0.f, 0.6f, 0.f}};
  for (INT Vertex = 0; Vertex < 6; ++Vertex) Fire->mVertexStates(Vertex) = States[Vertex];
  Fire->SetBurning(TRUE, FALSE);
  TArray<BYTE> Record;
  Fire->CreateFirePropagationComponentPersistentRecord(Record);
  ASSERT_EQ(Record.Num(), 2);
  EXPECT_EQ(Record(0), 1 | (3 << 2) | (2 << 4) | (0 << 6));
  EXPECT_EQ(Record(1), 1 | (2 << 2));

  Fire->ResetFire(TRUE);
  Fire->ApplyFirePropagationComponentPersistentRecord(Record);
  const FLOAT Burnt[6] = {0.25f, 0.75f, 1.f, 0.f, 0.25f, 1.f};
  const FLOAT Heat[6] = {0.0001f, 0.0001f, 0.f, 0.f, 0.0001f, 0.f};
  for (INT Vertex = 0; Vertex < 6; ++Vertex) {
    SCOPED_TRACE(Vertex);
    EXPECT_EQ(Fire->mVertexStates(Vertex).mBurnt, Burnt[Vertex]);
    EXPECT_EQ(Fire->mVertexStates(Vertex).mHeat, Heat[Vertex]);
  }
  EXPECT_FLOAT_EQ(Fire->mBurntFraction, 2.f / 6.f);
  EXPECT_TRUE(Fire->mbBurning);

  // A record of another version of the mesh (too short) resets every vertex.
  TArray<BYTE> Short;
  Short.AddItem(0xFF);
  Fire->ApplyFirePropagationComponentPersistentRecord(Short);
  for (INT Vertex = 0; Vertex < 6; ++Vertex) EXPECT_EQ(Fire->mVertexStates(Vertex).mBurnt, 0.f);

  // Little burnt and not burning: nothing to keep.
  Fire->ResetFire(TRUE);
  Fire->mVertexStates(0).mBurnt = 1.f;
  Fire->mBurntFraction = 1.f / 6.f;
  Fire->CreateFirePropagationComponentPersistentRecord(Record);
  EXPECT_EQ(Record.Num(), 0);
}

// A mesh that hides once burnt: a record of it wholly burnt takes it out of play, and one that gives
// it fire again brings it back with its collision.
TEST_F(FirePropagationTest, ARecordHidesAWhollyBurntMeshAndBringsBackOneThatBurns) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(1, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  UStaticMeshComponent* Mesh = Burnable->StaticMeshComponent;
  Fire->mbHideWhenBurnt = 1;
  const UBOOL bCollided = Mesh->CollideActors, bBlocked = Mesh->BlockActors, bBlockedBodies = Mesh->BlockRigidBody;
  TArray<BYTE> Burnt;
  Burnt.AddItem(2 | (2 << 2) | (2 << 4) | (2 << 6));
  Fire->ApplyFirePropagationComponentPersistentRecord(Burnt);
  EXPECT_FALSE(Fire->mbBurning);
  EXPECT_TRUE(Mesh->HiddenGame);
  EXPECT_FALSE(Mesh->CollideActors);
  TArray<BYTE> Burning;
  Burning.AddItem(3 | (2 << 2) | (2 << 4) | (1 << 6));
  Fire->ApplyFirePropagationComponentPersistentRecord(Burning);
  EXPECT_TRUE(Fire->mbBurning);
  EXPECT_FALSE(Mesh->HiddenGame);
  EXPECT_EQ(Mesh->CollideActors, bCollided);
  EXPECT_EQ(Mesh->BlockActors, bBlocked);
  EXPECT_EQ(Mesh->BlockRigidBody, bBlockedBodies);
  // Burnt out again by itself, it leaves once more; a record of before the fire brings it back whole.
  Fire->mBurnDuration = 0.5f;
  TickFire(Fire, 20);
  EXPECT_TRUE(Mesh->HiddenGame);
  TArray<BYTE> Before;
  Fire->ApplyFirePropagationComponentPersistentRecord(Before);
  EXPECT_FALSE(Mesh->HiddenGame);
  EXPECT_EQ(Mesh->CollideActors, bCollided);
}

// The mesh's colours are the fire as last painted: play that begins on them takes back what burnt
// (and, from the diagnostics, what burns), and an intact mesh's white leaves it intact.
TEST_F(FirePropagationTest, PlayBeginsFromTheColoursTheFireLastPainted) {
  for (const UBOOL bDiagnostics : {FALSE, TRUE}) {
    SCOPED_TRACE(bDiagnostics);
    AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(20, 10.f));
    UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
    UStaticMeshComponent* Mesh = Burnable->StaticMeshComponent;
    Mesh->bFireDiagnostics = bDiagnostics;
    Fire->mbOutputIgnition = bDiagnostics;
    Fire->BindComponents();
    Fire->BeginPlay();
    EXPECT_FALSE(Fire->mbBurning);
    Fire->mBurnDuration = 1.f;
    Fire->IgniteNearestVertex(FVector(0, 0, 0));
    // 1.4 s at 100 a second: the first vertices burnt out, the last ones not reached.
    TickFire(Fire, 14, 0.1f);
    ASSERT_TRUE(Fire->mbBurning);
    ASSERT_EQ(Mesh->InstanceVertexColors.Num(), Fire->mVertexStates.Num()) << "the fire paints the mesh's own colours";
    const TArray<FGloamFireVertexState> Painted = Fire->mVertexStates;

    Fire->BeginPlay();
    INT Burnt = 0, Intact = 0;
    for (INT Vertex = 0; Vertex < Painted.Num(); ++Vertex) {
      SCOPED_TRACE(Vertex);
      const FGloamFireVertexState& Was = Painted(Vertex);
      const FGloamFireVertexState& Now = Fire->mVertexStates(Vertex);
      EXPECT_NEAR(Now.mBurnt, Was.mBurnt, 1.f / 255.f);
      Burnt += Was.mBurnt >= 1.f;
      Intact += Was.mBurnt == 0.f && Was.mHeat == 0.f;
      // Char keeps no heat; the diagnostics' green gives it back (capped at full intensity).
      if (!bDiagnostics || Was.mBurnt >= 1.f) { EXPECT_EQ(Now.mHeat, 0.f); }
      else if ((1.f - Was.mBurnt) * Min(1.f, Was.mHeat / 50.f) * 255.f >= 1.f) { EXPECT_GT(Now.mHeat, 0.f); }
    }
    EXPECT_GT(Burnt, 0);
    EXPECT_GT(Intact, 0);
    EXPECT_EQ(Fire->mbBurning != 0, bDiagnostics != 0);
  }
}

// == Elements =========================================================================================

TEST_F(FirePropagationTest, ElementInterest) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(2, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  const FGloamElementState Igniting = FGloamElementState::Make(1u << 5);
  const FGloamElementState Water = FGloamElementState::Make(1u << 1);
  EXPECT_TRUE(Burnable->IsReactingToElementType(1u << 5));
  EXPECT_FALSE(Fire->IsReactingToElement(Water)) << "nothing to put out";
  Fire->IgniteAll();
  EXPECT_TRUE(Fire->IsReactingToElement(Water));
  EXPECT_FALSE(Fire->IsReactingToElement(Igniting));
  // Partly burnt and out: neither.
  Fire->mVertexStates(0).mBurnt = 1.f;
  Fire->ResetFire(FALSE);
  Fire->mBurntFraction = 1.f / 6.f;
  EXPECT_FALSE(Fire->IsReactingToElement(Igniting));
  EXPECT_FALSE(Burnable->IsReactingToElementType(1u << 5));
  // Its own masks instead of the manager's tests.
  Fire->mBurntFraction = 0.f;
  Fire->mbUseElementMasks = 1;
  Fire->mIgniteElements = 1u << 9;
  Fire->mReactElements = (1u << 9) | (1u << 2);
  Fire->DeriveElementDescriptions();
  EXPECT_FALSE(Fire->IsReactingToElement(Igniting));
  EXPECT_TRUE(Fire->IsReactingToElement(FGloamElementState::Make(1u << 9)));
  Fire->mbReactToElements = 0;
  EXPECT_FALSE(Fire->IsReactingToElement(FGloamElementState::Make(1u << 9)));
}

TEST_F(FirePropagationTest, WaterPutsACellOutAndKeepsSpreadingOut) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(2, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  // The first quad in cell (1, 1, 1), the second elsewhere.
  for (INT Triangle = 0; Triangle < 4; ++Triangle) {
    FGloamFireCell& Cell = Fire->mCells(Triangle);
    Cell.mCellX = Cell.mCellY = Cell.mCellZ = Triangle < 2 ? 1 : 5;
  }
  const FGloamElementCellCoords Wet{1, 1, 1};
  Fire->IgniteAll();
  Fire->ReactToElement(Wet, FVector(), FGloamElementState::Make(1u << 1));
  for (INT Vertex : {0, 1, 2, 3}) {
    EXPECT_EQ(Fire->mVertexStates(Vertex).mHeat, 0.f);
    EXPECT_EQ(Fire->mVertexStates(Vertex).mThreshold, UGloamFirePropagationComponent::BlockedThreshold);
  }
  EXPECT_NE(Fire->mVertexStates(4).mHeat, 0.f);
  TickFire(Fire, 20);
  for (INT Vertex : {0, 1, 2, 3}) EXPECT_EQ(Fire->mVertexStates(Vertex).mHeat, 0.f) << "water keeps it out";
  // Another element at the cell lifts the block; fire may cross again.
  Fire->ReactToElement(Wet, FVector(), FGloamElementState::Make(1u << 9));
  EXPECT_LT(Fire->mVertexStates(0).mThreshold, UGloamFirePropagationComponent::BlockedThreshold);
}

TEST_F(FirePropagationTest, CornersSharedWithTrianglesUnderWaterStayOut) {
  // Quad 0 (vertices 0 to 3) stands in water, quad 1 (2 to 5) beside it: 2 and 3 are shared.
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(2, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  FManager* Manager = Game->ElementInteractionManager;
  const FGloamElementCellCoords Wet{1, 1, 1}, Dry{5, 5, 5};
  for (INT Triangle = 0; Triangle < 4; ++Triangle) {
    FGloamFireCell& Cell = Fire->mCells(Triangle);
    const FGloamElementCellCoords& At = Triangle < 2 ? Wet : Dry;
    Cell.mCellX = At.I;
    Cell.mCellY = At.J;
    Cell.mCellZ = At.K;
  }
  auto QueueWater = [&](INT _Delta) {
    TArray<FGloamElementCellCoords> Cells;
    Cells.AddItem(Wet);
    FGloamElementChange Change;
    Change.Counters[7] = (SWORD)_Delta;
    Manager->QueueChange(Cells, Change);
    Manager->Tick(0.f);
  };
  QueueWater(1);
  Fire->ReactToElement(Wet, FVector(), FGloamElementState::Make(1u << 7));
  for (INT Vertex : {0, 1, 2, 3}) EXPECT_EQ(Fire->mVertexStates(Vertex).mThreshold, UGloamFirePropagationComponent::BlockedThreshold);

  // Fire reaches the dry cell: the shared corners still belong to the wet quad.
  const FGloamElementState Fiery = FGloamElementState::Make(1u << 3);
  Fire->ReactToElement(Dry, FVector(), Fiery);
  for (INT Vertex : {2, 3}) EXPECT_EQ(Fire->mVertexStates(Vertex).mThreshold, UGloamFirePropagationComponent::BlockedThreshold) << Vertex;
  Fire->IgniteCell(Dry);
  TickFire(Fire, 20);
  for (INT Vertex : {0, 1, 2, 3}) EXPECT_EQ(Fire->mVertexStates(Vertex).mHeat, 0.f) << Vertex;
  EXPECT_NE(Fire->mVertexStates(4).mHeat, 0.f) << "the dry quad burns";

  // The water gone, another element at its cell lets the fire in again.
  QueueWater(-1);
  Fire->ReactToElement(Wet, FVector(), Fiery);
  for (INT Vertex : {0, 1, 2, 3}) EXPECT_LT(Fire->mVertexStates(Vertex).mThreshold, UGloamFirePropagationComponent::BlockedThreshold) << Vertex;
  TickFire(Fire, 20);
  for (INT Vertex : {0, 1, 2, 3}) EXPECT_NE(Fire->mVertexStates(Vertex).mHeat, 0.f) << Vertex;
}

TEST_F(FirePropagationTest, BurningTrianglesEnterTheManagerAndLeaveIt) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(1, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  FManager* Manager = Game->ElementInteractionManager;
  for (FGloamFireCell& Cell : Fire->mCells) Cell.mCellX = 2;
  struct FCase {
    BYTE Kind;
    INT Counter;
  };
  for (const FCase& Case : {FCase{0, 3}, FCase{2, 5}, FCase{1, 4}, FCase{7, 4}}) {
    SCOPED_TRACE(Case.Kind);
    Fire->mFireKind = Case.Kind;
    Fire->IgniteAll();
    Fire->Tick(0.05f);
    Manager->Tick(0.f);
    const INT Index = Manager->FindCellIndex(2, 0, 0);
    ASSERT_NE(Index, INDEX_NONE);
    EXPECT_EQ(Manager->mCells[Index].Counters[Case.Counter], 2) << "two triangles in the cell";
    Fire->ResetFire(TRUE);
    Manager->Tick(0.f);
    const INT After = Manager->FindCellIndex(2, 0, 0);
    if (After != INDEX_NONE) {
      EXPECT_EQ(Manager->mCells[After].Counters[Case.Counter], 0);
    }
  }
}

// == Ignition =========================================================================================

TEST_F(FirePropagationTest, IgnitionPointsDecideWhereItIgnites) {
  UStaticMesh* Mesh = MakeStripMesh(4, 10.f);
  Mesh->NamedPoints.AddItem({TEXT("Crate_IgnitionPoint_A"), FVector(39, 1, 0)});
  Mesh->NamedPoints.AddItem({TEXT("Handle"), FVector(0, 0, 0)});
  AGloamBurnableSMActor* Burnable = MakeBurnable(Mesh);
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  ASSERT_EQ(Fire->mIgnitionPoints.Num(), 1);

  auto* Ignite = ConstructObject<UGloamSeqAct_IgniteBurnableSMActor>(UObject::GetTransientPackage());
  Ignite->mbAtPoint = 1;
  Ignite->mPoint = FVector(0, 0, 0);
  Ignite->Targets.AddItem(Burnable);
  Ignite->Targets.AddItem(Game);
  Ignite->Activated();
  EXPECT_NE(Fire->mVertexStates(8).mHeat, 0.f) << "the ignition point's vertex, not mPoint's";
  EXPECT_EQ(Fire->mVertexStates(0).mHeat, 0.f);

  // Already burning: point ignition does nothing; IgniteAll still lights the rest.
  Fire->mVertexStates(8).mHeat = 0.f;
  Ignite->Activated();
  EXPECT_EQ(Fire->mVertexStates(8).mHeat, 0.f);
  Ignite->mbAtPoint = 0;
  Ignite->Activated();
  for (const FGloamFireVertexState& State : Fire->mVertexStates) EXPECT_NE(State.mHeat, 0.f);

  // Without ignition points mPoint is used.
  AGloamBurnableSMActor* Plain = MakeBurnable(MakeStripMesh(4, 10.f));
  Ignite->Targets.Empty();
  Ignite->Targets.AddItem(Plain);
  Ignite->mbAtPoint = 1;
  Ignite->mPoint = FVector(21, 9, 0);
  Ignite->Activated();
  EXPECT_NE(Plain->mFirePropagation->mVertexStates(5).mHeat, 0.f);
  EXPECT_EQ(Plain->mFirePropagation->mVertexStates(4).mHeat, 0.f);

  auto* Activate = ConstructObject<UGloamSeqAct_ActivateBurnableSMActor>(UObject::GetTransientPackage());
  Activate->mbPropagate = 0;
  Activate->mbReactToElements = 0;
  Activate->Targets.AddItem(Plain);
  Activate->Activated();
  EXPECT_FALSE(Plain->mFirePropagation->mbPropagate);
  EXPECT_FALSE(Plain->mFirePropagation->mbReactToElements);
}

TEST_F(FirePropagationTest, IgnitingACellLightsWholeRingsOfItsTriangles) {
  // Two strips on top of each other: every vertex has a twin in the other strip's ring.
  UStaticMesh* Mesh = MakeStripMesh(2, 10.f);
  FStaticMeshLODModel& LOD = Mesh->LODModels(0);
  const INT Half = LOD.Positions.Num();
  for (INT Vertex = 0; Vertex < Half; ++Vertex) LOD.Positions.AddItem(LOD.Positions(Vertex) + FVector(0, 0, 0.5f));
  const INT HalfIndices = LOD.Indices.Num();
  for (INT Index = 0; Index < HalfIndices; ++Index) LOD.Indices.AddItem(LOD.Indices(Index) + Half);
  Mesh->BuildFireData();
  AGloamBurnableSMActor* Burnable = MakeBurnable(Mesh);
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  Fire->mCells(0).mCellZ = 3;
  Fire->mVertexStates(2).mBurnt = 1.f;
  Fire->IgniteCell(FGloamElementCellCoords{0, 0, 3});
  // Triangle 0 is corners 0, 2, 3; 2 is burnt out and stays so, with its twin 8.
  for (INT Vertex : {0, 3, Half + 0, Half + 3}) EXPECT_NE(Fire->mVertexStates(Vertex).mHeat, 0.f) << Vertex;
  EXPECT_EQ(Fire->mVertexStates(2).mHeat, 0.f);
  EXPECT_EQ(Fire->mVertexStates(Half + 2).mHeat, 0.f);
  EXPECT_EQ(Fire->mVertexStates(1).mHeat, 0.f);
  EXPECT_TRUE(Fire->mbBurning);
}

// == Flames, lights, sound ===========================================================================

TEST_F(FirePropagationTest, RandomFirePointStaysOnTheTriangle) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(1, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  // Nothing burns: every weight is zero, the centroid stands in (corners 0, 2, 3).
  const FVector Centre = (FVector(0, 0, 0) + FVector(10, 0, 0) + FVector(10, 10, 0)) / 3.f;
  const FVector Point = Fire->RandomFirePoint(0);
  EXPECT_NEAR(Point.X, Centre.X, 1e-4f);
  EXPECT_NEAR(Point.Y, Centre.Y, 1e-4f);
  // Only corner 0 burns: the other corners weigh what it does, and points stay inside.
  Fire->mVertexStates(0).mHeat = 50.f;
  for (INT Draw = 0; Draw < 50; ++Draw) {
    const FVector P = Fire->RandomFirePoint(0);
    EXPECT_GE(P.X, -1e-3f);
    EXPECT_LE(P.X, 10.001f);
    EXPECT_LE(P.Y, P.X + 1e-3f);
  }
}

TEST_F(FirePropagationTest, AFlickerCurveEndingAtZeroIsReadAtZero) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(1, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  auto* Curve = ConstructObject<UCurve>(UObject::GetTransientPackage());
  Curve->AddKey(-1.f, 0.f);
  Curve->AddKey(0.f, 0.5f);
  Fire->mFlickerCurve = Curve;
  Fire->mVertexStates(0).mHeat = Fire->mVertexStates(1).mHeat = Fire->mVertexStates(2).mHeat = Fire->mVertexStates(3).mHeat = 100.f;
  Fire->SetBurning(TRUE, FALSE);
  Fire->mbPropagate = 0;
  Fire->Tick(0.05f);
  EXPECT_FLOAT_EQ(Fire->mIntensity, 0.5f) << "full fire scaled by the curve at 0";
}

TEST_F(FirePropagationTest, BoundLightsBrightenWithTheFireAndFollowItsCentre) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(1, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  TArray<APointLight*> Lights;
  for (INT Index = 0; Index < 10; ++Index) {
    auto* Light = Level.Spawn<APointLight>(FVector(5, 5, 50));
    // Movable, so without static shadowing: it may follow the fire.
    Light->bStatic = 0;
    Light->bMovable = 1;
    Lights.AddItem(Light);
    Burnable->mLightActors.AddItem(Light);
  }
  // A static light does not bind.
  Lights(0)->bStatic = 1;
  Burnable->PreBeginPlay();
  ASSERT_EQ(Fire->mLights.Num(), 8);
  EXPECT_EQ(Fire->mLights(0), Lights(1)->LightComponent) << "the first eight in list order that may bind";
  EXPECT_EQ(Fire->mLights(7), Lights(8)->LightComponent);
  ASSERT_TRUE(Burnable->mObstacle);
  EXPECT_EQ(Burnable->mObstacle->mObstacleLayer, 3);

  ULightComponent* Light = Fire->mLights(0);
  const FLOAT Before = Light->Brightness;
  Fire->mLightBrightness = 4.f;
  Fire->mLightOffset = FVector(0, 0, 20);
  Fire->IgniteAll();
  EXPECT_TRUE(Burnable->mObstacle->bObstacleEnabled) << "the obstacle stands while it burns";
  Fire->mbPropagate = 0;
  for (FGloamFireVertexState& State : Fire->mVertexStates) State.mHeat = 25.f;
  Fire->Tick(0.05f);
  // Heat 25 of the full 50: intensity 0.5.
  EXPECT_FLOAT_EQ(Fire->mIntensity, 0.5f);
  EXPECT_FLOAT_EQ(Light->Brightness, Before + 2.f);
  const FVector Origin = Light->GetOrigin();
  EXPECT_NEAR(Origin.X, 5.f, 0.01f);
  EXPECT_NEAR(Origin.Z, 20.f, 0.01f) << "the fire's centre plus the offset";
  Fire->ResetFire(TRUE);
  EXPECT_FLOAT_EQ(Light->Brightness, Before);
  EXPECT_FALSE(Burnable->mObstacle->bObstacleEnabled);
}

TEST_F(FirePropagationTest, TheMapCheckWarnsOfLightsThatCannotBind) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(1, 10.f));
  auto MakeLight = [&](const FVector& _At, ULevel* _In = nullptr) {
    auto* Light = Cast<APointLight>(Level.GetWorld()->SpawnActor(APointLight::StaticClass(), NAME_None, _At, FRotator(), nullptr,
                                                                 TRUE, FALSE, nullptr, nullptr, TRUE, _In));
    EXPECT_TRUE(Light);
    Light->bStatic = 0;
    Burnable->mLightActors.AddItem(Light);
    return Light;
  };
  MakeLight(FVector(5, 5, 50));
  APointLight* Static = MakeLight(FVector(5, 5, 50));
  Static->bStatic = 1;
  APointLight* Far = MakeLight(FVector(50000, 0, 0));
  auto* Other = ConstructObject<ULevel>(Level.GetPackage());
  ASSERT_TRUE(Level.GetWorld()->AddLevel(Other));
  APointLight* Elsewhere = MakeLight(FVector(5, 5, 50), Other);

  FMapCheck::Clear();
  Burnable->CheckForErrors();
  const FString Name = Burnable->GetName();
  const FString Expected[] = {
      FString::Printf(TEXT("%s : Can't bind with a static light (%s)!"), *Name, *Static->GetName()),
      FString::Printf(TEXT("%s : Can't bind with a light not affecting it (%s)!"), *Name, *Far->GetName()),
      FString::Printf(TEXT("%s : Can't bind with a light from another level (%s)!"), *Name, *Elsewhere->GetName()),
  };
  TArray<FString> Warnings;
  for (const FMapCheckEntry& Entry : FMapCheck::GetEntries()) {
    if (Entry.Object != Burnable) continue;
    EXPECT_EQ(Entry.Severity, MCTYPE_WARNING);
    EXPECT_STREQ(*Entry.Category, MAPCHECK_Category);
    Warnings.AddItem(Entry.Message);
  }
  ASSERT_EQ(Warnings.Num(), 3) << "the good light is not named";
  for (const FString& Text : Expected) EXPECT_TRUE(Warnings.ContainsItem(Text)) << *Text;
  FMapCheck::Clear();
  // Play binds only the good one.
  Burnable->PreBeginPlay();
  EXPECT_EQ(Burnable->mFirePropagation->mLights.Num(), 1);
}

TEST_F(FirePropagationTest, FullyBurntItHidesAndLeavesCollision) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(1, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  Fire->mbHideWhenBurnt = 1;
  Fire->mBurnDuration = 0.5f;
  Fire->IgniteAll();
  TickFire(Fire, 11);
  EXPECT_FALSE(Fire->mbBurning);
  EXPECT_EQ(Fire->mBurntFraction, 1.f);
  EXPECT_TRUE(Burnable->StaticMeshComponent->HiddenGame);
  EXPECT_FALSE(Burnable->StaticMeshComponent->CollideActors);
  EXPECT_FALSE(Burnable->StaticMeshComponent->BlockActors);
  EXPECT_FALSE(Burnable->StaticMeshComponent->BlockRigidBody);
}

// == Level-script event ================================================================================

TEST_F(FirePropagationTest, TheProgressOutputFiresAtMostOncePerTenthBurnt) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(20, 10.f));
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  auto* Event = ConstructObject<UGloamSeqEvt_Burnable>(UObject::GetTransientPackage());
  Burnable->GeneratedEvents.AddItem(Event);
  TArray<FLOAT> Fractions;
  Fire->mBurnDuration = 0.3f;
  Fire->IgniteNearestVertex(FVector());
  FLOAT Last = 0.f;
  // Progress only: the last notice is the fire going out, at whatever fraction.
  for (INT Frame = 0; Frame < 200 && Fire->mbBurning; ++Frame) {
    Fire->Tick(0.05f);
    if (Fire->mbBurning && Fire->mNotifiedBurntFraction != Last) {
      Fractions.AddItem(Fire->mNotifiedBurntFraction);
      Last = Fire->mNotifiedBurntFraction;
    }
  }
  EXPECT_EQ(Fire->mNotifiedBurntFraction, 1.f);
  ASSERT_GT(Event->OutputLinks.Num(), 2);
  ASSERT_GE(Fractions.Num(), 3);
  for (INT Index = 1; Index < Fractions.Num(); ++Index) EXPECT_GT(Fractions(Index) - Fractions(Index - 1), 0.1f - 1e-6f);
}

// == Particles ========================================================================================

struct FFireSystem {
  UParticleSystem* System = nullptr;
  UParticleEmitter* Emitters[3] = {};
};

// Three emitters: a fire one, a fire one with sub-images and a window of 0.5 to 0.8, a plain one.
FFireSystem MakeFireSystem() {
  UObject* Outer = UObject::GetTransientPackage();
  FFireSystem Out;
  Out.System = ConstructObject<UParticleSystem>(Outer);
  for (INT Index = 0; Index < 3; ++Index) {
    auto* Emitter = ConstructObject<UParticleEmitter>(Outer);
    auto* LOD = ConstructObject<UParticleLODLevel>(Outer);
    LOD->RequiredModule = ConstructObject<UParticleModuleRequired>(Outer);
    LOD->SpawnModule = ConstructObject<UParticleModuleSpawn>(Outer);
    auto* Rate = ConstructObject<UDistributionFloatConstant>(Outer);
    Rate->Constant = 40.f;
    LOD->SpawnModule->Rate = Rate;
    if (Index < 2) LOD->TypeDataModule = ConstructObject<UGloamFirePropagationParticleData>(Outer);
    if (Index == 1) {
      LOD->RequiredModule->InterpolationMethod = PSUVIM_Linear;
      auto* Spawn = ConstructObject<UGloamFirePropagationParticleSpawn>(Outer);
      Spawn->mIntensityMin = 0.5f;
      Spawn->mIntensityMax = 0.8f;
      LOD->Modules.AddItem(Spawn);
    }
    if (Index == 0) LOD->Modules.AddItem(ConstructObject<UGloamFirePropagationParticleSpawn>(Outer));
    Emitter->LODLevels.AddItem(LOD);
    Out.System->Emitters.AddItem(Emitter);
    Out.Emitters[Index] = Emitter;
  }
  // The first has its spawn module removed again to show the default window.
  return Out;
}

TEST(FireParticleTest, EmitterKindsAndWindows) {
  FFireSystem Fire = MakeFireSystem();
  // No fire spawn module on the first: the window stays 0 to 1.
  Fire.Emitters[0]->LODLevels(0)->Modules.Empty();
  auto* Component = ConstructObject<UParticleSystemComponent>(UObject::GetTransientPackage());
  Component->SetTemplate(Fire.System);
  ASSERT_EQ(Component->EmitterInstances.Num(), 3);
  FParticleEmitterInstance* Plain = Component->EmitterInstances(0);
  FParticleEmitterInstance* SubUV = Component->EmitterInstances(1);
  FParticleEmitterInstance* Other = Component->EmitterInstances(2);
  EXPECT_TRUE(Plain->IsA(FGloamFirePropagationEmitterInstance::StaticType));
  EXPECT_FALSE(Plain->IsA(FGloamFirePropagationSubUVEmitterInstance::StaticType));
  EXPECT_TRUE(SubUV->IsA(FGloamFirePropagationSubUVEmitterInstance::StaticType));
  EXPECT_TRUE(SubUV->IsA(FParticleSpriteSubUVEmitterInstance::StaticType));
  EXPECT_EQ(FGloamFirePropagationSpawnData::Get(Other), nullptr);
  EXPECT_TRUE(Other->IsA(FParticleSpriteEmitterInstance::StaticType));
  const FGloamFirePropagationSpawnData* PlainData = FGloamFirePropagationSpawnData::Get(Plain);
  const FGloamFirePropagationSpawnData* SubUVData = FGloamFirePropagationSpawnData::Get(SubUV);
  EXPECT_EQ(PlainData->mIntensityMin, 0.f);
  EXPECT_EQ(PlainData->mIntensityMax, 1.f);
  EXPECT_EQ(SubUVData->mIntensityMin, 0.5f);
  EXPECT_EQ(SubUVData->mIntensityMax, 0.8f);
  EXPECT_EQ(PlainData->mSpawnRate, 40.f);
}

TEST(FireParticleTest, ExactlyTheQueuedPositionsSpawn) {
  FFireSystem Fire = MakeFireSystem();
  auto* Component = ConstructObject<UParticleSystemComponent>(UObject::GetTransientPackage());
  Component->SetTemplate(Fire.System);
  Component->ActivateSystem();
  FParticleEmitterInstance* Instance = Component->EmitterInstances(1);
  FGloamFirePropagationSpawnData* Data = FGloamFirePropagationSpawnData::Get(Instance);
  // A frame with nothing queued spawns nothing, whatever the emitter's rate.
  Component->Tick(0.1f);
  EXPECT_EQ(Instance->SpawnedLocations.Num(), 0);
  EXPECT_EQ(Component->EmitterInstances(2)->SpawnedLocations.Num(), 4) << "a plain emitter keeps its rate";
  Data->mSpawnPositions.AddItem(FVector(1, 2, 3));
  Data->mSpawnPositions.AddItem(FVector(4, 5, 6));
  Component->Tick(0.1f);
  ASSERT_EQ(Instance->SpawnedLocations.Num(), 2);
  EXPECT_EQ(Instance->SpawnedLocations(1).Z, 6.f);
  Component->Tick(0.1f);
  EXPECT_EQ(Instance->SpawnedLocations.Num(), 0) << "a position spawns once";
  EXPECT_EQ(Instance->TotalSpawned, 2);
}

TEST_F(FirePropagationTest, FlamesSpawnOnBurningTrianglesInTheWindow) {
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(4, 10.f, FVector(0, 0, 0)));
  auto* Particles = ConstructObject<UParticleSystemComponent>(Burnable);
  Burnable->AttachComponent(Particles);
  FFireSystem System = MakeFireSystem();
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  Fire->mParticleTemplate = System.System;
  Fire->mParticleSpawnScale = 10.f;
  Fire->BindComponents();
  ASSERT_EQ(Fire->mParticleSystemComponent, Particles);
  EXPECT_FALSE(Particles->bIsActive);
  Fire->mbPropagate = 0;
  // Only the west edge burns, at full intensity: the first quad's triangles average 1/3 (corners
  // 0, 2, 3) and 2/3 (0, 3, 1); the fire's intensity is (1/3 + 2/3) / 8 of the strip.
  for (INT Vertex : {0, 1}) Fire->mVertexStates(Vertex).mHeat = 100.f;
  Fire->SetBurning(TRUE, FALSE);
  INT Spawned = 0, Windowed = 0;
  for (INT Frame = 0; Frame < 10; ++Frame) {
    Fire->Tick(0.05f);
    Particles->Tick(0.05f);
    for (const FVector& At : Particles->EmitterInstances(0)->SpawnedLocations) {
      EXPECT_LE(At.X, 10.001f) << "on the burning quad";
      ++Spawned;
    }
    for (const FVector& At : Particles->EmitterInstances(1)->SpawnedLocations) {
      EXPECT_GE(At.Y, At.X - 0.001f) << "only on the triangle of 2/3, inside 0.5 to 0.8";
      ++Windowed;
    }
  }
  EXPECT_TRUE(Particles->bIsActive);
  EXPECT_FLOAT_EQ(Fire->mIntensity, 0.125f);
  // 0.125 x scale 10 x 0.05 s x rate 40 = 2.5 a frame.
  EXPECT_EQ(Spawned, 25);
  EXPECT_GT(Windowed, 0);
  EXPECT_LT(Windowed, 25);
}

TEST_F(FirePropagationTest, TheDefaultFireSoundPlaysWhileItBurns) {
  AK::Headless::FCallRecorder Recorder;
  AGloamBurnableSMActor* Burnable = MakeBurnable(MakeStripMesh(1, 10.f));
  auto* Audio = ConstructObject<UGloamAudioComponent>(Burnable);
  Burnable->AttachComponent(Audio);
  auto* Play = ConstructObject<UAkEvent>(UObject::GetTransientPackage(), FName(TEXT("Play_Fire_Test")));
  Game->mDefaultFirePlayEvent = Play;
  UGloamFirePropagationComponent* Fire = Burnable->mFirePropagation;
  Fire->mbUseDefaultFireSounds = 1;
  Fire->BindComponents();
  ASSERT_EQ(Fire->mAudioComponent, Audio);
  Fire->IgniteAll();
  Fire->Tick(0.05f);
  EXPECT_EQ(Audio->PlayEvent, Play);
  EXPECT_TRUE(Fire->mbSoundPlaying);
  Fire->ResetFire(TRUE);
  Fire->Tick(0.05f);
  EXPECT_FALSE(Fire->mbSoundPlaying) << "the sound goes out with the fire";
}

}  // namespace
