// Level builders, filling levels from their packages, and the built-in test map.
#include "UnEngineMaps.h"

#include "EngineClasses.h"
#include "UnCString.h"
#include "UnContentRegistry.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"

#include <map>
#include <string>

namespace {

std::string BuilderKey(const TCHAR* PackageName) {
  std::string Key(PackageName ? PackageName : "");
  for (char& C : Key) C = (char)appToLower(C);
  return Key;
}

std::map<std::string, FLevelBuilder>& Builders() {
  static std::map<std::string, FLevelBuilder> Map;
  return Map;
}

// The built-in test map: a 2000 x 2000 room with a pillar, a physics volume in one corner, a
// pawn standing in the middle and the players' start near the west wall, facing east.
void BuildGloamTestMap(UWorld* World, ULevel* Level) {
  FLevelGeometry& Geometry = Level->Geometry;
  FCollisionSurface Surface;
  const INT SurfaceIndex = Geometry.AddSurface(Surface);
  const FLOAT Half = 1000.f;
  const FLOAT WallHeight = 400.f;
  const FLOAT Thickness = 16.f;
  Geometry.AddBox(FBox(FVector(-Half, -Half, -Thickness), FVector(Half, Half, 0.f)), SurfaceIndex);
  Geometry.AddBox(FBox(FVector(-Half, -Half - Thickness, 0.f), FVector(Half, -Half, WallHeight)), SurfaceIndex);
  Geometry.AddBox(FBox(FVector(-Half, Half, 0.f), FVector(Half, Half + Thickness, WallHeight)), SurfaceIndex);
  Geometry.AddBox(FBox(FVector(-Half - Thickness, -Half, 0.f), FVector(-Half, Half, WallHeight)), SurfaceIndex);
  Geometry.AddBox(FBox(FVector(Half, -Half, 0.f), FVector(Half + Thickness, Half, WallHeight)), SurfaceIndex);
  Geometry.Build();
  World->RefreshLevelGeometry();

  UPackage* Package = Level->GetOutermost();
  UStaticMesh* PillarMesh = ConstructObject<UStaticMesh>(Package, FName(TEXT("PillarMesh")));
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
    const FVector Extent(200.f, 200.f, 100.f);
    Volume->BrushComponent->SetBox(FBox(-Extent, Extent));
    Volume->FindTouchingActors();
  }

  World->SpawnActor(APawn::StaticClass(), FName(TEXT("TestPawn")), FVector(0.f, 0.f, 100.f), FRotator(), nullptr, TRUE,
                    FALSE, nullptr, nullptr, TRUE, Level);
  World->SpawnActor(APlayerStart::StaticClass(), FName(TEXT("PlayerStart")), FVector(-700.f, 0.f, 100.f), FRotator(),
                    nullptr, TRUE, FALSE, nullptr, nullptr, TRUE, Level);
}

}  // namespace

void RegisterLevelBuilder(const TCHAR* PackageName, FLevelBuilder Builder) {
  if (!PackageName || !*PackageName || !Builder) return;
  Builders()[BuilderKey(PackageName)] = Builder;
  // Code-built levels need no content: an empty definition lets the registry find the package.
  if (!FContentRegistry::Get().PackageFileExists(PackageName)) FContentRegistry::Get().DefinePackage(PackageName);
}

void UnregisterLevelBuilder(const TCHAR* PackageName) { Builders().erase(BuilderKey(PackageName)); }

FLevelBuilder FindLevelBuilder(const TCHAR* PackageName) {
  auto It = Builders().find(BuilderKey(PackageName));
  return It == Builders().end() ? nullptr : It->second;
}

ULevel* FindOrCreatePackageLevel(UPackage* Package) {
  if (!Package) return nullptr;
  if (UWorld* World = Cast<UWorld>(UObject::StaticFindObjectFast(UWorld::StaticClass(), Package,
                                                                  FName(TEXT("TheWorld"))))) {
    if (World->PersistentLevel) return World->PersistentLevel;
  }
  if (ULevel* Level = FindObject<ULevel>(Package, TEXT("PersistentLevel"))) return Level;
  for (TObjectIterator<ULevel> It; It; ++It) {
    if (It->GetOuter() == Package) return *It;
  }
  return ConstructObject<ULevel>(Package, FName(TEXT("PersistentLevel")));
}

UBOOL PopulateLevel(UWorld* World, ULevel* Level) {
  if (!World || !Level || !World->ContainsLevel(Level)) return FALSE;
  if (!Level->WorldInfo) {
    Level->WorldInfo = Cast<AWorldInfo>(World->SpawnActor(AWorldInfo::StaticClass(), NAME_None, FVector(), FRotator(),
                                                          nullptr, TRUE, FALSE, nullptr, nullptr, TRUE, Level));
  }
  UPackage* Package = Level->GetOutermost();
  if (FLevelBuilder Builder = FindLevelBuilder(*Package->GetName())) Builder(World, Level);

  // Actors the content describes in the package serve as the templates of the level's actors.
  TArray<AActor*> Templates;
  for (TObjectIterator<AActor> It; It; ++It) {
    if (It->GetOutermost() == Package && !It->GetOuter()->IsA(ULevel::StaticClass()) && !It->IsPendingKill())
      Templates.AddItem(*It);
  }
  for (AActor* Template : Templates) {
    // The level has its world information: the content's gives it its settings.
    if (AWorldInfo* InfoTemplate = Cast<AWorldInfo>(Template)) {
      if (AWorldInfo* Info = Level->WorldInfo) {
        Info->Title = InfoTemplate->Title;
        Info->TimeDilation = InfoTemplate->TimeDilation;
        Info->DefaultGravityZ = InfoTemplate->DefaultGravityZ;
        Info->WorldGravityZ = InfoTemplate->WorldGravityZ;
        Info->KillZ = InfoTemplate->KillZ;
      }
      continue;
    }
    AActor* Actor = World->SpawnActor(Template->GetClass(), NAME_None, Template->Location, Template->Rotation, Template,
                                      TRUE, FALSE, nullptr, nullptr, TRUE, Level);
    if (!Actor) debugf(NAME_Warning, "%s: the actor %s could not be placed", *Package->GetName(), *Template->GetName());
  }
  return TRUE;
}

void RegisterBuiltInMaps() {
  if (!FindLevelBuilder(GLOAM_TEST_MAP_NAME)) RegisterLevelBuilder(GLOAM_TEST_MAP_NAME, &BuildGloamTestMap);
}
