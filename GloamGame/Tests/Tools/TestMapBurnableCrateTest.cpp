// The built-in map's burnable crate: a second into play its level script lights it at its
// ignition point; the fire spreads over its triangles at its speed, its burning cells enter the
// element grid on the fire counter, its lamp brightens with the fire, its smoke rises, the guards'
// senses are told of it while it burns, the default fire sound
// plays on it, its navigation obstacle stands while it burns, and the level script logs the fire
// starting, spreading and going out. A checkpoint record taken mid-fire restores its vertices.
// The stool beside it catches from its fire, burns wholly and is gone; a checkpoint saved while both
// burn gives their fire back when it is loaded.
#include "SaveTestSupport.h"
#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAIManager.h"
#include "GloamAudioComponent.h"
#include "GloamBurnableSMActor.h"
#include "GloamElementInteractionVolume.h"
#include "GloamElements.h"
#include "GloamFirePropagationComponent.h"
#include "GloamGameInfo.h"
#include "GloamLocalizedCloud.h"
#include "KynapseObstacleComponent.h"
#include "SoundTestSupport.h"
#include "TestMapScriptRun.h"
#include "UnLight.h"
#include "UnLightComponent.h"
#include "UnOutputDevice.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace {

using AK::Headless::ECallKind;
constexpr FLOAT CrateFrame = 0.1f;

// Marks every vertex in the ring of each corner of the triangle.
void MarkTriangleRings(const UStaticMesh* _Mesh, INT _Triangle, TArray<UBOOL>& _Marked) {
  const FStaticMeshLODModel& LOD = _Mesh->LODModels(0);
  for (INT Corner = 0; Corner < 3; ++Corner) {
    const INT First = LOD.Indices(_Triangle * 3 + Corner);
    INT Vertex = First;
    do {
      _Marked(Vertex) = 1;
      Vertex = _Mesh->GetFireRingNext(Vertex);
    } while (Vertex != First);
  }
}

TEST(TestMapBurnableCrateTest, TheCrateCatchesFireSpreadsAndGoesOut) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  AK::Headless::FCallRecorder Recorder;
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, CrateFrame);
  auto* Crate = Map.Level.FindActor<AGloamBurnableSMActor>(TEXT("BurnableCrate"));
  ASSERT_TRUE(Crate && Crate->mFirePropagation);
  UGloamFirePropagationComponent* Fire = Crate->mFirePropagation;
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  ASSERT_TRUE(Fire->HasMesh()) << "the crate's stored fire data is current";
  ASSERT_EQ(Fire->mIgnitionPoints.Num(), 1);
  ASSERT_EQ(Fire->mLights.Num(), 1) << "its lamp";
  ASSERT_TRUE(Crate->mObstacle);
  // The water's cells are those the whole placed level leaves free (the crate's inside is not
  // water), whatever order the level's actors were placed in.
  auto* Water = Map.Level.FindActor<AGloamElementInteractionVolume>(TEXT("CrateWaterVolume"));
  ASSERT_TRUE(Water);
  const TArray<FGloamElementCellCoords> WaterCells = Water->mCells;
  Water->mCells.Empty();
  Water->UpdateCoveredCells();
  EXPECT_TRUE(WaterCells == Water->mCells);
  ULightComponent* Lamp = Fire->mLights(0);
  const FLOAT LampBefore = Lamp->Brightness;
  const UStaticMesh* Mesh = Crate->StaticMeshComponent->StaticMesh;
  const FStaticMeshLODModel& LOD = Mesh->LODModels(0);

  FLOAT Now = 0.f;
  for (; Now < 0.85f; Now += CrateFrame) Run.Tick();
  EXPECT_FALSE(Fire->mbBurning) << "not before the script's second";
  for (; Now < 1.25f; Now += CrateFrame) Run.Tick();
  ASSERT_TRUE(Fire->mbBurning);
  EXPECT_TRUE(Log.Contains(TEXT("Crate fire started")));
  EXPECT_TRUE(Crate->mObstacle->bObstacleEnabled);
  UGloamAIManager* AI = Map.Game->AIManager;
  ASSERT_TRUE(AI);
  EXPECT_TRUE(AI->mBurningActors.ContainsItem(Crate)) << "the guards' senses are told of the fire";
  ASSERT_TRUE(Fire->mAudioComponent);
  const UAkEvent* Crackle = Fire->mAudioComponent->PlayEvent;
  ASSERT_TRUE(Crackle) << "the game's default fire sound";
  size_t Posts = 0;
  for (const AK::Headless::FCall& Call : AK::Headless::GetCalls(ECallKind::PostEvent)) Posts += Call.Id == Crackle->GetEventID();
  EXPECT_EQ(Posts, 1u);

  UGloamElementInteractionManager* Grid = UGloamElementInteractionManager::GetCurrent();
  ASSERT_TRUE(Grid);
  // The water over the crate's east half: the triangles in its cells never catch. The grid's cells
  // are 45 apart, so the water's edge runs through the crate's cells, not along its middle.
  INT Wet = 0;
  TArray<UBOOL> WetTriangles;
  for (INT Triangle = 0; Triangle < Fire->mCells.Num(); ++Triangle) {
    const FGloamFireCell& Cell = Fire->mCells(Triangle);
    const INT Index = Grid->FindCellIndex(Cell.mCellX, Cell.mCellY, Cell.mCellZ);
    const UBOOL bWet = Index != INDEX_NONE && (Grid->mCells[Index].ElementMask & (1u << 7));
    WetTriangles.AddItem(bWet);
    Wet += bWet;
  }
  EXPECT_GT(Wet, 0) << "the water volume covers some of the crate's cells";
  // A vertex of a wet triangle, or in the ring of one, is kept out.
  TArray<UBOOL> WetVertices;
  WetVertices.AddZeroed(LOD.GetNumVertices());
  for (INT Triangle = 0; Triangle < WetTriangles.Num(); ++Triangle) {
    if (WetTriangles(Triangle)) MarkTriangleRings(Mesh, Triangle, WetVertices);
  }
  auto ExpectWetUnburnt = [&] {
    for (INT Triangle = 0; Triangle < Fire->mCells.Num(); ++Triangle) {
      if (WetTriangles(Triangle)) { EXPECT_FALSE(Fire->mCells(Triangle).mFlags & FIRECELL_ReportedBurning) << Triangle; }
    }
    for (INT Vertex = 0; Vertex < WetVertices.Num(); ++Vertex) {
      const FGloamFireVertexState& State = Fire->mVertexStates(Vertex);
      if (WetVertices(Vertex)) { EXPECT_TRUE(State.mHeat == 0.f && State.mBurnt == 0.f) << Vertex; }
    }
  };
  ExpectWetUnburnt();

  // A second later the fire has travelled about 40 units from the west end, not much further.
  for (; Now < 2.25f; Now += CrateFrame) {
    Run.Tick();
    ExpectWetUnburnt();
  }
  INT Near = 0, NearBurning = 0, Far = 0;
  for (INT Vertex = 0; Vertex < LOD.GetNumVertices(); ++Vertex) {
    const FLOAT FromWest = LOD.Positions(Vertex).X + 40.f;
    const UBOOL bLit = Fire->mVertexStates(Vertex).mHeat != 0.f || Fire->mVertexStates(Vertex).mBurnt > 0.f;
    if (FromWest <= 10.f && !WetVertices(Vertex)) {
      ++Near;
      NearBurning += bLit;
    }
    if (FromWest >= 70.f && FromWest < 80.f) Far += bLit;
  }
  EXPECT_EQ(NearBurning, Near) << "the west end burns";
  // Its burning triangles' smoke rises into CrateSmoke.
  auto* Smoke = Map.Level.FindActor<AGloamLocalizedCloud>(TEXT("CrateSmoke"));
  ASSERT_TRUE(Smoke);
  ASSERT_EQ(Fire->mSmokeCloud, Smoke);
  INT Smoking = 0;
  for (const FGloamFireCell& Cell : Fire->mCells) {
    if ((Cell.mFlags & FIRECELL_ReportedBurning) && (Cell.mFlags & FIRECELL_SmokePointValid)) Smoking += Smoke->HasCellAt(Cell.mSmokePoint);
  }
  EXPECT_GT(Smoking, 0) << "smoke at the burning triangles' smoke points";
  EXPECT_EQ(Far, 0) << "the east end is beyond a second's spread";
  // The lamp: its brightness rises by the fire's brightness per unit of intensity.
  EXPECT_GT(Fire->mIntensity, 0.f);
  EXPECT_NEAR(Lamp->Brightness, LampBefore + Fire->mIntensity * Fire->mLightBrightness, 1e-4f);

  // The manager holds the cells of the triangles that burn whole, counter 3 raised once for each,
  // the crate's and those of the stool beside it, which shares cells with it. (It merges what was
  // queued on its next tick.)
  Run.Tick();
  Now += CrateFrame;
  auto* Stool = Map.Level.FindActor<AGloamBurnableSMActor>(TEXT("BurnableStool"));
  ASSERT_TRUE(Stool && Stool->mFirePropagation);
  INT Reported = 0;
  for (const FGloamFireCell& Cell : Fire->mCells) {
    if (!(Cell.mFlags & FIRECELL_ReportedBurning)) continue;
    ++Reported;
    INT Here = 0;
    for (const UGloamFirePropagationComponent* Burning : {Fire, Stool->mFirePropagation}) {
      for (const FGloamFireCell& Other : Burning->mCells) {
        Here += (Other.mFlags & FIRECELL_ReportedBurning) && Other.mCellX == Cell.mCellX && Other.mCellY == Cell.mCellY &&
                Other.mCellZ == Cell.mCellZ;
      }
    }
    const INT Index = Grid->FindCellIndex(Cell.mCellX, Cell.mCellY, Cell.mCellZ);
    ASSERT_NE(Index, INDEX_NONE);
    EXPECT_EQ(Grid->mCells[Index].Counters[3], Here);
  }
  EXPECT_GT(Reported, 0) << "the dry west end burns whole";

  // A checkpoint of the crate now keeps its fire, 2 bits a vertex.
  FGloamBurnableSMActorRecord Record;
  Crate->CreateCheckpointRecord(Record);
  ASSERT_EQ(Record.mFireRecord.Num(), (LOD.GetNumVertices() + 3) / 4);
  const TArray<FGloamFireVertexState> Saved = Fire->mVertexStates;


  for (; Now < 16.f && Fire->mbBurning; Now += CrateFrame) {
    Run.Tick();
    ExpectWetUnburnt();
  }
  EXPECT_FALSE(Fire->mbBurning) << "it burns out";
  EXPECT_LT(Fire->mBurntFraction, 1.f) << "the wet half is left";
  // The level script runs the logs it was given on the next frame.
  Run.Tick();
  EXPECT_TRUE(Log.Contains(TEXT("Crate fire spreading")));
  EXPECT_TRUE(Log.Contains(TEXT("Crate fire out")));
  EXPECT_FALSE(Crate->mObstacle->bObstacleEnabled);
  EXPECT_FALSE(AI->mBurningActors.ContainsItem(Crate));
  EXPECT_NEAR(Lamp->Brightness, LampBefore, 1e-4f);

  // With the fire out the level script gives CrateAshVolume, which keeps no cell list, element
  // kind 2: the grid measures the cells in its box again (its next tick), and they are inside it.
  EXPECT_TRUE(Log.Contains(TEXT("Crate ash laid")));
  auto* Ash = Map.Level.FindActor<AGloamElementInteractionVolume>(TEXT("CrateAshVolume"));
  ASSERT_TRUE(Ash);
  EXPECT_EQ(Ash->mElementKind, 2);
  Run.Tick();
  const FBox AshBox = Ash->GetComponentsBoundingBox(TRUE);
  INT InTheAsh = 0;
  for (INT Index = 0; Index < Grid->mCells.Num(); ++Index) {
    const FGloamElementCell& Cell = Grid->mCells[Index];
    const UBOOL bInside = AshBox.IsInside(Cell.Point);
    if (bInside) ++InTheAsh;
    // A cell at solid geometry has no other environment.
    if (bInside && !(Cell.EnvironmentMask & ELEMENTENV_Solid)) {
      EXPECT_TRUE(Cell.EnvironmentMask & ELEMENTENV_VolumeKind2) << Index << " " << Cell.EnvironmentMask;
    }
    if (!AshBox.ExpandBy(100.f).IsInside(Cell.Point)) {
      EXPECT_FALSE(Cell.EnvironmentMask & ELEMENTENV_VolumeKind2) << Index;
    }
  }
  EXPECT_GT(InTheAsh, 0) << "the water's cells there";

  // Loading the checkpoint gives each vertex its code: burning or not, more or less than half burnt.
  Crate->ApplyCheckpointRecord(Record);
  for (INT Vertex = 0; Vertex < Saved.Num(); ++Vertex) {
    SCOPED_TRACE(Vertex);
    const UBOOL bBurning = Saved(Vertex).mHeat >= 0.0001f;
    const UBOOL bMostly = Saved(Vertex).mBurnt > 0.5f;
    const FGloamFireVertexState& State = Fire->mVertexStates(Vertex);
    EXPECT_EQ(State.mBurnt, bBurning ? (bMostly ? 0.75f : 0.25f) : (bMostly ? 1.f : 0.f));
    EXPECT_EQ(State.mHeat != 0.f, bBurning);
  }
  EXPECT_TRUE(Fire->mbBurning);
}

// The ring of every corner of the triangles in the cell.
void MarkCellRings(const UGloamFirePropagationComponent* _Fire, const FGloamFireCell& _Cell, TArray<UBOOL>& _Marked) {
  for (INT Triangle = 0; Triangle < _Fire->mCells.Num(); ++Triangle) {
    const FGloamFireCell& Other = _Fire->mCells(Triangle);
    if (Other.mCellX != _Cell.mCellX || Other.mCellY != _Cell.mCellY || Other.mCellZ != _Cell.mCellZ) continue;
    MarkTriangleRings(_Fire->mStaticMeshComponent->StaticMesh, Triangle, _Marked);
  }
}

TEST(TestMapBurnableCrateTest, TheCratesFireCrossesToTheStoolWhichBurnsWhollyAndIsGone) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, CrateFrame);
  auto* Crate = Map.Level.FindActor<AGloamBurnableSMActor>(TEXT("BurnableCrate"));
  auto* Stool = Map.Level.FindActor<AGloamBurnableSMActor>(TEXT("BurnableStool"));
  ASSERT_TRUE(Crate && Crate->mFirePropagation && Stool && Stool->mFirePropagation);
  UGloamFirePropagationComponent* CrateFire = Crate->mFirePropagation;
  UGloamFirePropagationComponent* Fire = Stool->mFirePropagation;
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  ASSERT_TRUE(Fire->HasMesh()) << "the stool's stored fire data is current";
  EXPECT_EQ(Fire->mIgnitionPoints.Num(), 0) << "it catches where the fire reaches it";
  EXPECT_TRUE(Stool->mLinkedBurnables.ContainsItem(Crate) && Crate->mLinkedBurnables.ContainsItem(Stool));
  ASSERT_EQ(Fire->mLights.Num(), 1) << "its lamp";
  ULightComponent* Lamp = Fire->mLights(0);
  const FLOAT LampBefore = Lamp->Brightness;
  const FLOAT LampHeight = Lamp->GetOrigin().Z;
  EXPECT_FALSE(Fire->mbReactToElements) << "kept from elements until the level script lets it catch";

  FLOAT Now = 0.f;
  for (; Now < 2.f && !CrateFire->mbBurning; Now += CrateFrame) Run.Tick();
  ASSERT_TRUE(CrateFire->mbBurning);
  EXPECT_FALSE(Fire->mbBurning);
  Run.Tick();
  Now += CrateFrame;
  EXPECT_TRUE(Fire->mbReactToElements && Fire->mbPropagate);
  EXPECT_TRUE(Log.Contains(TEXT("Stool may catch fire")));

  // It catches in cells where the crate's fire burns: what burns of it then is the rings of its
  // triangles there.
  for (; Now < 8.f && !Fire->mbBurning; Now += CrateFrame) Run.Tick();
  ASSERT_TRUE(Fire->mbBurning) << "the crate's fire never crossed";
  const INT NumVertices = Fire->mVertexStates.Num();
  TArray<UBOOL> Reached;
  Reached.AddZeroed(NumVertices);
  INT Shared = 0;
  for (const FGloamFireCell& Cell : CrateFire->mCells) {
    if (!(Cell.mFlags & FIRECELL_ReportedBurning)) continue;
    for (const FGloamFireCell& Mine : Fire->mCells) {
      if (Mine.mCellX != Cell.mCellX || Mine.mCellY != Cell.mCellY || Mine.mCellZ != Cell.mCellZ) continue;
      ++Shared;
      MarkCellRings(Fire, Mine, Reached);
    }
  }
  EXPECT_GT(Shared, 0) << "no cell of it burns on the crate's side";
  INT Burning = 0;
  for (INT Vertex = 0; Vertex < NumVertices; ++Vertex) {
    if (Fire->mVertexStates(Vertex).mHeat == 0.f) continue;
    ++Burning;
    EXPECT_TRUE(Reached(Vertex)) << Vertex;
  }
  EXPECT_GT(Burning, 0);
  Run.Tick();
  Now += CrateFrame;
  EXPECT_TRUE(Log.Contains(TEXT("Stool fire started")));

  // Its lamp brightens with it and follows it on its own height.
  for (INT Frame = 0; Frame < 10; ++Frame, Now += CrateFrame) Run.Tick();
  ASSERT_TRUE(Fire->mbBurning);
  EXPECT_GT(Fire->mIntensity, 0.f);
  EXPECT_NEAR(Lamp->Brightness, LampBefore + Fire->mIntensity * Fire->mLightBrightness, 1e-4f);
  const FVector Centre = Fire->mStaticMeshComponent->LocalToWorld.TransformFVector(Fire->mFireCentre);
  EXPECT_NEAR(Lamp->GetOrigin().Z, LampHeight, 0.01f);
  EXPECT_LT(FDist2D(Lamp->GetOrigin(), Centre), 1.5f) << "above the fire";

  // It burns wholly, then it is hidden and nothing collides with it.
  const FVector Above = Stool->Location + FVector(0, 0, 50);
  const FVector Below = Stool->Location + FVector(0, 0, 5);
  FCheckResult Hit;
  EXPECT_FALSE(Map.Level.GetWorld()->SingleLineCheck(Hit, nullptr, Below, Above, TRACE_World)) << "it stands there";
  for (; Now < 16.f && Fire->mbBurning; Now += CrateFrame) Run.Tick();
  EXPECT_FALSE(Fire->mbBurning);
  EXPECT_EQ(Fire->mBurntFraction, 1.f);
  EXPECT_TRUE(Stool->StaticMeshComponent->HiddenGame);
  EXPECT_FALSE(Stool->StaticMeshComponent->CollideActors);
  EXPECT_TRUE(Map.Level.GetWorld()->SingleLineCheck(Hit, nullptr, Below, Above, TRACE_World)) << "burnt, it is gone";
  EXPECT_NEAR(Lamp->Brightness, LampBefore, 1e-4f);
  Run.Tick();
  EXPECT_TRUE(Log.Contains(TEXT("Stool fire spreading")));
  EXPECT_TRUE(Log.Contains(TEXT("Stool fire out")));
}

// The vertices' codes: burning or not, more or less than half burnt.
BYTE FireCode(const FGloamFireVertexState& _State) {
  const UBOOL bBurning = _State.mHeat >= 0.0001f;
  const UBOOL bMostly = _State.mBurnt > 0.5f;
  return bBurning ? (bMostly ? 3 : 1) : (bMostly ? 2 : 0);
}

class TestMapBurnableCheckpointTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  }
};

// Saved through the game's checkpoint while the crate and the stool burn, and loaded after both
// went out and the stool left play: each vertex has its code back, the fire burns on, and the
// stool stands again.
TEST_F(TestMapBurnableCheckpointTest, ACheckpointSavedMidFireGivesEachVertexItsCodeBack) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, CrateFrame);
  auto* Crate = Map.Level.FindActor<AGloamBurnableSMActor>(TEXT("BurnableCrate"));
  auto* Stool = Map.Level.FindActor<AGloamBurnableSMActor>(TEXT("BurnableStool"));
  ASSERT_TRUE(Crate && Crate->mFirePropagation && Stool && Stool->mFirePropagation);
  ASSERT_TRUE(Run.Begin());
  UGloamFirePropagationComponent* Fires[2] = {Crate->mFirePropagation, Stool->mFirePropagation};
  // Once the stool burnt more than half: the crate burns less than half, and not in the water.
  auto AnyMostlyBurnt = [](const UGloamFirePropagationComponent* _Fire) {
    for (const FGloamFireVertexState& State : _Fire->mVertexStates)
      if (FireCode(State) == 3) return TRUE;
    return FALSE;
  };
  for (FLOAT Now = 0.f; Now < 10.f && !AnyMostlyBurnt(Fires[1]); Now += CrateFrame) Run.Tick();
  TArray<FGloamFireVertexState> Saved[2];
  INT Codes[4] = {0, 0, 0, 0};
  for (INT Which = 0; Which < 2; ++Which) {
    ASSERT_TRUE(Fires[Which]->mbBurning) << Which;
    Saved[Which] = Fires[Which]->mVertexStates;
    for (const FGloamFireVertexState& State : Saved[Which]) ++Codes[FireCode(State)];
  }
  for (const INT Code : {0, 1, 3}) EXPECT_GT(Codes[Code], 0) << "code " << Code;
  Engine->SaveCheckpoint(Map.Hero->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint)->bPresent);

  Run.RunUntil(16.f);
  for (UGloamFirePropagationComponent* Fire : Fires) ASSERT_FALSE(Fire->mbBurning);
  ASSERT_TRUE(Stool->StaticMeshComponent->HiddenGame) << "the stool burnt wholly";
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  Engine->ServiceCheckpointRequest();
  static const FLOAT Burnt[4] = {0.f, 0.25f, 1.f, 0.75f};
  for (INT Which = 0; Which < 2; ++Which) {
    SCOPED_TRACE(Which);
    UGloamFirePropagationComponent* Fire = Fires[Which];
    ASSERT_EQ(Fire->mVertexStates.Num(), Saved[Which].Num());
    for (INT Vertex = 0; Vertex < Saved[Which].Num(); ++Vertex) {
      const BYTE Code = FireCode(Saved[Which](Vertex));
      EXPECT_EQ(Fire->mVertexStates(Vertex).mBurnt, Burnt[Code]) << Vertex;
      EXPECT_EQ(Fire->mVertexStates(Vertex).mHeat != 0.f, (Code & 1) != 0) << Vertex;
    }
    EXPECT_TRUE(Fire->mbBurning);
  }
  // The stool burns again where it stood.
  EXPECT_FALSE(Stool->StaticMeshComponent->HiddenGame);
  FCheckResult Hit;
  EXPECT_FALSE(Map.Level.GetWorld()->SingleLineCheck(Hit, nullptr, Stool->Location + FVector(0, 0, 5),
                                                     Stool->Location + FVector(0, 0, 50), TRACE_World));
}

// The fire data the map stores for its two burnables is what the editor's preparation makes of them
// where they stand: the meshes' triangle records and rings, the stool's lamp offset, the links and
// the cells (the crate's closest triangles to the stool share its cells). The map keeps the linked
// burnables; the editor's relinking links their components.
TEST(TestMapBurnableCrateTest, TheStoredFireDataIsWhatTheEditorsPreparationMakes) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Crate = Map.Level.FindActor<AGloamBurnableSMActor>(TEXT("BurnableCrate"));
  auto* Stool = Map.Level.FindActor<AGloamBurnableSMActor>(TEXT("BurnableStool"));
  ASSERT_TRUE(Crate && Crate->mFirePropagation && Stool && Stool->mFirePropagation);
  struct FStored {
    TArray<FStaticMeshFireTriangle> Triangles;
    TArray<INT> Rings;
    TArray<FGloamFireCell> Cells;
    FVector LightOffset;
  };
  AGloamBurnableSMActor* Burnables[2] = {Crate, Stool};
  FStored Stored[2];
  for (INT Which = 0; Which < 2; ++Which) {
    const UGloamFirePropagationComponent* Fire = Burnables[Which]->mFirePropagation;
    const UStaticMesh* Mesh = Burnables[Which]->StaticMeshComponent->StaticMesh;
    Stored[Which] = FStored{Mesh->FireTriangles, Mesh->FireRingLinks, Fire->mCells, Fire->mLightOffset};
  }
  struct FEditor {
    UBOOL bWas = GIsEditor;
    FEditor() { GIsEditor = TRUE; }
    ~FEditor() { GIsEditor = bWas; }
  } Editor;
  for (AGloamBurnableSMActor* Burnable : Burnables) {
    Burnable->StaticMeshComponent->StaticMesh->BuildFireData();
    Burnable->mFirePropagation->BindComponents();
    ASSERT_TRUE(Burnable->mFirePropagation->HasMesh());
  }
  // The stool as placed (its lamp and links), then an edit of each.
  Stool->RelinkLightOffset();
  for (AGloamBurnableSMActor* Burnable : Burnables) Burnable->RelinkBurnables();
  for (AGloamBurnableSMActor* Burnable : Burnables) Burnable->mFirePropagation->PrepareForEditor();
  for (INT Which = 0; Which < 2; ++Which) {
    SCOPED_TRACE(*Burnables[Which]->GetName());
    const UGloamFirePropagationComponent* Fire = Burnables[Which]->mFirePropagation;
    const UStaticMesh* Mesh = Burnables[Which]->StaticMeshComponent->StaticMesh;
    const FStored& Was = Stored[Which];
    ASSERT_EQ(Mesh->FireTriangles.Num(), Was.Triangles.Num());
    for (INT Triangle = 0; Triangle < Was.Triangles.Num(); ++Triangle) {
      const FStaticMeshFireTriangle& A = Was.Triangles(Triangle);
      const FStaticMeshFireTriangle& B = Mesh->FireTriangles(Triangle);
      EXPECT_TRUE((A.Centroid - B.Centroid).Size() < 1e-3f && (A.Normal - B.Normal).Size() < 1e-3f &&
                  Abs(A.Edge01 - B.Edge01) < 1e-3f && Abs(A.Edge12 - B.Edge12) < 1e-3f && Abs(A.Edge20 - B.Edge20) < 1e-3f &&
                  Abs(A.Area - B.Area) < 1e-2f)
          << Triangle;
    }
    EXPECT_TRUE(Mesh->FireRingLinks == Was.Rings);
    ASSERT_EQ(Fire->mLinkedComponents.Num(), 1);
    EXPECT_EQ(Fire->mLinkedComponents(0), Burnables[1 - Which]->mFirePropagation);
    EXPECT_TRUE((Fire->mLightOffset - Was.LightOffset).Size() < 1e-4f);
    ASSERT_EQ(Fire->mCells.Num(), Was.Cells.Num());
    for (INT Triangle = 0; Triangle < Was.Cells.Num(); ++Triangle) {
      const FGloamFireCell& A = Was.Cells(Triangle);
      const FGloamFireCell& B = Fire->mCells(Triangle);
      EXPECT_TRUE(A.mCellX == B.mCellX && A.mCellY == B.mCellY && A.mCellZ == B.mCellZ && A.mFlags == B.mFlags &&
                  (A.mSmokePoint - B.mSmokePoint).Size() < 1e-2f)
          << Triangle;
    }
  }
}

}  // namespace
