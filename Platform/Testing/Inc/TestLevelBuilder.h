// A level built in code for tests: a world of its own (made GWorld while the builder lives), static
// geometry made of boxes, and the actors tests need (pawns with controllers, volumes, static
// meshes), placed through the world as the game places them.
//
//   FTestLevelBuilder Level;
//   Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f).AddWall(FVector(500, -500, 0), FVector(500, 500, 0), 300.f);
//   Level.Build();
//   APawn* Pawn = Level.SpawnPawn(FVector(0, 0, 50), 30.f, 50.f);
//   Level.Tick(1.f / 30.f, 10);
//
// The builder's destructor takes the world out of play and collects garbage, so every test starts
// from an empty object table.
#pragma once

#include "CoreTypes.h"
#include "UnBox.h"
#include "UnName.h"
#include "UnObjPackage.h"
#include "UnRotator.h"
#include "UnTick.h"
#include "UnVector.h"
#include "UnWorld.h"

class AActor;
class APawn;
class AStaticMeshActor;
class AVolume;
class AWorldInfo;
class UClass;
class UPhysicalMaterial;

class FTestLevelBuilder {
public:
  explicit FTestLevelBuilder(const TCHAR* MapName = TEXT("TestMap"));
  ~FTestLevelBuilder();
  FTestLevelBuilder(const FTestLevelBuilder&) = delete;
  FTestLevelBuilder& operator=(const FTestLevelBuilder&) = delete;

  UWorld* GetWorld() const { return World; }
  ULevel* GetLevel() const { return World->PersistentLevel; }
  AWorldInfo* GetWorldInfo() const { return World->GetWorldInfo(); }
  UPackage* GetPackage() const { return World->GetOutermost(); }

  // -- Static geometry (the persistent level's) -------------------------------------------------
  // A physical material in the map's package.
  UPhysicalMaterial* MakePhysicalMaterial(const TCHAR* Name);
  // A surface for the geometry added after it; the builder starts with one (index 0) without a
  // material.
  INT AddSurface(UPhysicalMaterial* PhysMaterial = nullptr, DWORD SurfaceFlags = 0);
  // A box of twelve triangles, fronts out (a shell, as meshes are: what is wholly inside touches no
  // triangle), on Surface, INDEX_NONE meaning the default one.
  FTestLevelBuilder& AddBox(const FBox& Box, INT Surface = INDEX_NONE);
  // A solid box (a simple shape, as blocking volumes are): also what is wholly inside overlaps it.
  FTestLevelBuilder& AddSolidBox(const FBox& Box, INT Surface = INDEX_NONE);
  // A slab whose top face is at Center.Z, HalfX by HalfY around Center.
  FTestLevelBuilder& AddFloor(const FVector& Center, FLOAT HalfX, FLOAT HalfY, FLOAT Thickness = 16.f,
                              INT Surface = INDEX_NONE);
  // A wall along the axis-aligned line From-To at floor height From.Z, Height high and Thickness
  // thick, centred on the line.
  FTestLevelBuilder& AddWall(const FVector& From, const FVector& To, FLOAT Height, FLOAT Thickness = 16.f,
                             INT Surface = INDEX_NONE);
  // Builds the geometry's tree and hands it to the world's checks. Geometry added later needs
  // another call.
  void Build();

  // -- Actors -----------------------------------------------------------------------------------
  // Spawned where asked, room or not; null (with the reason logged) when the world refuses.
  AActor* Spawn(UClass* Class, const FVector& Location, const FRotator& Rotation = FRotator(), FName Name = NAME_None);
  template <class T> T* Spawn(const FVector& Location, const FRotator& Rotation = FRotator(), FName Name = NAME_None) {
    return Cast<T>(Spawn(T::StaticClass(), Location, Rotation, Name));
  }
  // The world's actor of that name and class (placed from content, or spawned); null when none.
  AActor* FindActor(UClass* Class, const TCHAR* Name) const;
  template <class T> T* FindActor(const TCHAR* Name) const { return static_cast<T*>(FindActor(T::StaticClass(), Name)); }
  // A pawn (of PawnClass, else APawn) with a cylinder of that size, possessed by a controller of
  // ControllerClass; with neither class given, by an AController; with only PawnClass, by none.
  APawn* SpawnPawn(const FVector& Location, FLOAT Radius, FLOAT HalfHeight, FName Name = NAME_None,
                   UClass* PawnClass = nullptr, UClass* ControllerClass = nullptr);
  // A volume filling Box (axis-aligned), of VolumeClass (a physics volume when null).
  AVolume* SpawnVolume(const FBox& Box, FName Name = NAME_None, UClass* VolumeClass = nullptr);
  // A static mesh actor whose mesh is the box, collision triangles and body set-up as content gives
  // them; the mesh lives in the map's package.
  AStaticMeshActor* SpawnStaticMeshBox(const FBox& Box, UPhysicalMaterial* PhysMaterial = nullptr,
                                       FName Name = NAME_None);

  // -- Running ----------------------------------------------------------------------------------
  void BeginPlay() { World->BeginPlay(); }
  // Frames world ticks of DeltaSeconds each.
  void Tick(FLOAT DeltaSeconds = 1.f / 30.f, INT Frames = 1, ELevelTick TickType = LEVELTICK_All);

private:
  UWorld* World = nullptr;
  UWorld* PreviousGWorld = nullptr;
  INT DefaultSurface = INDEX_NONE;
};
