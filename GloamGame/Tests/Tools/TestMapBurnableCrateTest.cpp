// The built-in map's burnable crate: a second into play its level script lights it at its
// ignition point; the fire spreads over its triangles at its speed, its burning cells enter the
// element grid on the fire counter, its lamp brightens with the fire, its smoke rises, the guards'
// senses are told of it while it burns, the default fire sound
// plays on it, its navigation obstacle stands while it burns, and the level script logs the fire
// starting, spreading and going out. A checkpoint record taken mid-fire restores its vertices.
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

#include <gtest/gtest.h>

namespace {

using AK::Headless::ECallKind;
constexpr FLOAT CrateFrame = 0.1f;

TEST(TestMapBurnableCrateTest, TheCrateCatchesFireSpreadsAndGoesOut) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestAudioDevice Audio;
  struct FStop {
    FTestAudioDevice& Audio;
    ~FStop() { Audio.Stop(); }
  } Stop{Audio};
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
    if (!WetTriangles(Triangle)) continue;
    for (INT Corner = 0; Corner < 3; ++Corner) {
      const INT First = LOD.Indices(Triangle * 3 + Corner);
      INT Vertex = First;
      do {
        WetVertices(Vertex) = 1;
        Vertex = Mesh->GetFireRingNext(Vertex);
      } while (Vertex != First);
    }
  }
  auto ExpectWetUnburnt = [&] {
    for (INT Triangle = 0; Triangle < Fire->mCells.Num(); ++Triangle) {
      if (WetTriangles(Triangle)) EXPECT_FALSE(Fire->mCells(Triangle).mFlags & FIRECELL_ReportedBurning) << Triangle;
    }
    for (INT Vertex = 0; Vertex < WetVertices.Num(); ++Vertex) {
      const FGloamFireVertexState& State = Fire->mVertexStates(Vertex);
      if (WetVertices(Vertex)) EXPECT_TRUE(State.mHeat == 0.f && State.mBurnt == 0.f) << Vertex;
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

  // The manager holds the cells of the triangles that burn whole, counter 3 raised once for each.
  // (It merges what was queued on its next tick.)
  Run.Tick();
  Now += CrateFrame;
  INT Reported = 0;
  for (const FGloamFireCell& Cell : Fire->mCells) {
    if (!(Cell.mFlags & FIRECELL_ReportedBurning)) continue;
    ++Reported;
    INT Here = 0;
    for (const FGloamFireCell& Other : Fire->mCells) {
      Here += (Other.mFlags & FIRECELL_ReportedBurning) && Other.mCellX == Cell.mCellX && Other.mCellY == Cell.mCellY &&
              Other.mCellZ == Cell.mCellZ;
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

}  // namespace
