// The built-in test map.
#include "UnEngineMaps.h"

#include "EngineClasses.h"
#include "UnBuiltInAnimation.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"

namespace {

// The built-in test map: a 2000 x 2000 room with a pillar, a physics volume in one corner, a
// pawn standing in the middle (an animated figure) and the players' start near the west wall,
// facing east.
void BuildGloamTestMap(UWorld* World, ULevel* Level) {
  // The level's own geometry is filled in by reference, so the boxes below go straight into the
  // level.
  FLevelGeometry& Geometry = Level->Geometry;
  FCollisionSurface Surface;
  const INT SurfaceIndex = Geometry.AddSurface(Surface);
  const FLOAT Half = 1000.f;
  const FLOAT WallHeight = 400.f;
  const FLOAT Thickness = 16.f;
  // The floor's top face lies at Z = 0 and the slab reaches 16 units down, so heights in this
  // function count from the walking surface.
  Geometry.AddBox(FBox(FVector(-Half, -Half, -Thickness), FVector(Half, Half, 0.f)), SurfaceIndex);
  // The four walls stand outside the floor's edge, which keeps the full 2000 units clear between
  // them: this one fills Y from -1016 to -1000.
  Geometry.AddBox(FBox(FVector(-Half, -Half - Thickness, 0.f), FVector(Half, -Half, WallHeight)), SurfaceIndex);
  Geometry.AddBox(FBox(FVector(-Half, Half, 0.f), FVector(Half, Half + Thickness, WallHeight)), SurfaceIndex);
  Geometry.AddBox(FBox(FVector(-Half - Thickness, -Half, 0.f), FVector(-Half, Half, WallHeight)), SurfaceIndex);
  Geometry.AddBox(FBox(FVector(Half, -Half, 0.f), FVector(Half + Thickness, Half, WallHeight)), SurfaceIndex);
  Geometry.Build();
  World->RefreshLevelGeometry();

  UPackage* Package = Level->GetOutermost();
  UStaticMesh* PillarMesh = ConstructObject<UStaticMesh>(Package, FName(TEXT("PillarMesh")));
  // Half sizes: the box measures 100 x 100 x 300 about its origin, so the spawn height of 150
  // below puts its foot on the floor.
  const FVector PillarExtent(50.f, 50.f, 150.f);
  PillarMesh->AddBox(FBox(-PillarExtent, PillarExtent));
  PillarMesh->SurfacePhysMaterials.AddItem(nullptr);
  PillarMesh->Build();
  AStaticMeshActor* Pillar = Cast<AStaticMeshActor>(World->SpawnActor(
      AStaticMeshActor::StaticClass(), FName(TEXT("Pillar")), FVector(400.f, 400.f, 150.f), FRotator(), nullptr, TRUE,
      FALSE, nullptr, nullptr, TRUE, Level));
  if (Pillar && Pillar->StaticMeshComponent) Pillar->StaticMeshComponent->SetStaticMesh(PillarMesh);

  APhysicsVolume* Volume = Cast<APhysicsVolume>(World->SpawnActor(APhysicsVolume::StaticClass(),
                                                                  FName(TEXT("CornerVolume")),
                                                                  FVector(-700.f, -700.f, 100.f), FRotator(), nullptr,
                                                                  TRUE, FALSE, nullptr, nullptr, TRUE, Level));
  if (Volume && Volume->BrushComponent) {
    // Centred on the spawn point, this covers X and Y from -900 to -500 and Z from 0 to 200.
    const FVector Extent(200.f, 200.f, 100.f);
    Volume->BrushComponent->SetBox(FBox(-Extent, Extent));
    // The actor is spawned before its box is set, so touching actors are looked for here, once the
    // volume has its extent.
    Volume->FindTouchingActors();
  }

  AActor* Pawn = World->SpawnActor(APawn::StaticClass(), FName(TEXT("TestPawn")), FVector(0.f, 0.f, 100.f), FRotator(),
                                   nullptr, TRUE, FALSE, nullptr, nullptr, TRUE, Level);
  AttachBuiltInAnimatedMesh(Pawn);
  // This is 300 units from the west wall's inner face; the zero rotation looks along +X, towards
  // the pawn.
  World->SpawnActor(APlayerStart::StaticClass(), FName(TEXT("PlayerStart")), FVector(-700.f, 0.f, 100.f), FRotator(),
                    nullptr, TRUE, FALSE, nullptr, nullptr, TRUE, Level);
}

}  // namespace

// May be called repeatedly: a name that already has a builder keeps it.
void RegisterBuiltInMaps() {
  if (!FindLevelBuilder(GLOAM_TEST_MAP_NAME)) RegisterLevelBuilder(GLOAM_TEST_MAP_NAME, &BuildGloamTestMap);
}
