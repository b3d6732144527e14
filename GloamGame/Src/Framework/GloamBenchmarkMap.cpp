/*
 * Builds a benchmark level in code: a walled hall, two rows of pillars, a player start and a
 * script that begins the fly-through once the level has loaded. Registration only stores
 * BuildBenchmarkMap under the map's name; the building happens when that function is called. The
 * steps share the hall sizes below, so pillars and start move along when these change.
 */
#include "GloamBenchmarkMap.h"

#include "EngineClasses.h"
#include "GloamSeqAct_BenchmarkFlyThrough.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnSequence.h"
#include "UnStaticMeshComponent.h"

namespace {

constexpr FLOAT HallHalfLength = 4000.f;
constexpr FLOAT HallHalfWidth = 600.f;
constexpr FLOAT WallHeight = 800.f;
constexpr FLOAT Thickness = 16.f;
constexpr INT PillarPairs = 8;

void BuildGeometry(UWorld* World, ULevel* Level) {
  FLevelGeometry& Geometry = Level->Geometry;
  const INT Surface = Geometry.AddSurface(FCollisionSurface());
  const FLOAT L = HallHalfLength;
  const FLOAT W = HallHalfWidth;
  // The slabs lie outside the inner space, which keeps its full 8000 by 1200 by 800, with the
  // floor's top at height 0 and no ceiling.
  Geometry.AddBox(FBox(FVector(-L, -W, -Thickness), FVector(L, W, 0.f)), Surface);
  Geometry.AddBox(FBox(FVector(-L, -W - Thickness, 0.f), FVector(L, -W, WallHeight)), Surface);
  Geometry.AddBox(FBox(FVector(-L, W, 0.f), FVector(L, W + Thickness, WallHeight)), Surface);
  Geometry.AddBox(FBox(FVector(-L - Thickness, -W, 0.f), FVector(-L, W, WallHeight)), Surface);
  Geometry.AddBox(FBox(FVector(L, -W, 0.f), FVector(L + Thickness, W, WallHeight)), Surface);
  // Built once all boxes are in, and before the world refreshes from it.
  Geometry.Build();
  World->RefreshLevelGeometry();
}

void SpawnPillars(UWorld* World, ULevel* Level) {
  // All pillars share this one mesh.
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(Level->GetOutermost(), FName(TEXT("BenchmarkPillarMesh")));
  // Half sizes around the origin, so a pillar placed at half the wall height stands on the floor.
  const FVector Extent(60.f, 60.f, WallHeight / 2.f);
  Mesh->AddBox(FBox(-Extent, Extent));
  Mesh->SurfacePhysMaterials.AddItem(nullptr);
  Mesh->Build();
  // One gap more than there are pairs keeps both ends free: 8000 / 9 is about 889, so the pairs
  // run from about -3111 to 3111.
  const FLOAT Spacing = 2.f * HallHalfLength / (PillarPairs + 1);
  for (INT Pair = 0; Pair < PillarPairs; ++Pair) {
    for (INT Side = 0; Side < 2; ++Side) {
      const FVector Place(-HallHalfLength + Spacing * (Pair + 1), (Side ? 1.f : -1.f) * (HallHalfWidth - 200.f),
                          WallHeight / 2.f);
      // Pair * 2 + Side gives each pillar its own name: pair 3, side 1 is Pillar_7.
      AStaticMeshActor* Pillar = Cast<AStaticMeshActor>(
          World->SpawnActor(AStaticMeshActor::StaticClass(), FName(*FString::Printf(TEXT("Pillar_%d"), Pair * 2 + Side)),
                            Place, FRotator(), nullptr, TRUE, FALSE, nullptr, nullptr, TRUE, Level));
      if (Pillar && Pillar->StaticMeshComponent) Pillar->StaticMeshComponent->SetStaticMesh(Mesh);
    }
  }
}

// The level's script: once loaded, the fly-through.
void BuildScript(ULevel* Level) {
  USequence* Script = ConstructObject<USequence>(Level, FName(TEXT("Main_Sequence")));
  Level->GameSequences.AddItem(Script);
  USeqEvent_LevelLoaded* Loaded = ConstructObject<USeqEvent_LevelLoaded>(Script, FName(TEXT("LevelLoaded")));
  UGloamSeqAct_BenchmarkFlyThrough* FlyThrough =
      ConstructObject<UGloamSeqAct_BenchmarkFlyThrough>(Script, FName(TEXT("FlyThrough")));
  Script->AddSequenceObject(Loaded);
  Script->AddSequenceObject(FlyThrough);
  FSeqOpOutputInputLink Link;
  Link.LinkedOp = FlyThrough;
  Link.InputLinkIdx = 0;
  // Joins the event's first output to the fly-through's first input.
  Loaded->OutputLinks[0].Links.AddItem(Link);
}

void BuildBenchmarkMap(UWorld* World, ULevel* Level) {
  BuildGeometry(World, Level);
  SpawnPillars(World, Level);
  World->SpawnActor(APlayerStart::StaticClass(), FName(TEXT("PlayerStart")),
                    FVector(-HallHalfLength + 200.f, 0.f, 100.f), FRotator(), nullptr, TRUE, FALSE, nullptr, nullptr,
                    TRUE, Level);
  BuildScript(Level);
}

}  // namespace

void RegisterGloamBenchmarkMap() {
  // Registering again keeps the builder already stored under the name.
  if (!FindLevelBuilder(GLOAM_BENCHMARK_MAP_NAME)) RegisterLevelBuilder(GLOAM_BENCHMARK_MAP_NAME, &BuildBenchmarkMap);
}
