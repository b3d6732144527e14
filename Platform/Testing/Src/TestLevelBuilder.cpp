// The test level builder.
#include "TestLevelBuilder.h"

#include "UnController.h"
#include "UnGC.h"
#include "UnObjPackage.h"
#include "UnPawn.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"
#include "UnWorldInfo.h"

// Makes a world for one test, takes collision shapes and actors into it, and ticks it. The shapes
// gather in the level's Geometry, each with a surface index, until Build processes them and
// refreshes the world. The spawners go through Spawn, then size what they made and look for its
// touches where that matters. GWorld is saved before the world is created and put back at
// destruction, so builders that overlap must end in reverse order.
FTestLevelBuilder::FTestLevelBuilder(const TCHAR* MapName) {
  PreviousGWorld = GWorld;
  World = UWorld::CreateNew(MapName, TRUE);
  checkf(World, "The test level %s could not be made", MapName);
  // As a map's own, its world information comes with the level.
  if (AWorldInfo* Info = World->GetWorldInfo()) Info->bLoadedWithLevel = 1;
  // Needs the world's level, so it comes last; this index stands in wherever a shape is given
  // INDEX_NONE.
  DefaultSurface = AddSurface();
}

FTestLevelBuilder::~FTestLevelBuilder() {
  // The world is cleaned up and GWorld restored first, so the collection does not run with GWorld
  // still naming the finished world.
  World->CleanupWorld();
  GWorld = PreviousGWorld;
  UObject::CollectGarbage();
}

UPhysicalMaterial* FTestLevelBuilder::MakePhysicalMaterial(const TCHAR* Name) {
  return ConstructObject<UPhysicalMaterial>(GetPackage(), FName(Name));
}

INT FTestLevelBuilder::AddSurface(UPhysicalMaterial* PhysMaterial, DWORD SurfaceFlags) {
  FCollisionSurface Surface;
  Surface.PhysMaterial = PhysMaterial;
  Surface.Flags = SurfaceFlags;
  return GetLevel()->Geometry.AddSurface(Surface);
}

FTestLevelBuilder& FTestLevelBuilder::AddBox(const FBox& Box, INT Surface) {
  const UBOOL bAdded = GetLevel()->Geometry.AddBox(Box, Surface == INDEX_NONE ? DefaultSurface : Surface);
  checkf(bAdded, "The test level's box names an unknown surface");
  return *this;
}

FTestLevelBuilder& FTestLevelBuilder::AddSolidBox(const FBox& Box, INT Surface) {
  const INT Added =
      GetLevel()->Geometry.AddShape(FCollisionShape::MakeBox(Box), Surface == INDEX_NONE ? DefaultSurface : Surface);
  checkf(Added != INDEX_NONE, "The test level's solid box is empty or names an unknown surface");
  return *this;
}

// Center is the middle of the top face, the height things stand at: Z 0 with Thickness 16 fills
// -16 to 0.
FTestLevelBuilder& FTestLevelBuilder::AddFloor(const FVector& Center, FLOAT HalfX, FLOAT HalfY, FLOAT Thickness,
                                               INT Surface) {
  return AddBox(FBox(FVector(Center.X - HalfX, Center.Y - HalfY, Center.Z - Thickness),
                     FVector(Center.X + HalfX, Center.Y + HalfY, Center.Z)),
                Surface);
}

FTestLevelBuilder& FTestLevelBuilder::AddWall(const FVector& From, const FVector& To, FLOAT Height, FLOAT Thickness,
                                              INT Surface) {
  // Half the thickness is added on every side, the ends included: (0,0,0) to (100,0,0), 10 thick
  // and 50 high, gives (-5,-5,0) to (105,5,50). To.Z is not used, and a diagonal fills its whole
  // bounding rectangle.
  const FLOAT Half = Thickness * 0.5f;
  const FVector Low(Min(From.X, To.X) - Half, Min(From.Y, To.Y) - Half, From.Z);
  const FVector High(Max(From.X, To.X) + Half, Max(From.Y, To.Y) + Half, From.Z + Height);
  return AddBox(FBox(Low, High), Surface);
}

void FTestLevelBuilder::Build() {
  GetLevel()->Geometry.Build();
  World->RefreshLevelGeometry();
}

AActor* FTestLevelBuilder::FindActor(UClass* Class, const TCHAR* Name) const {
  for (FActorIterator It(GetWorld(), TRUE); It; ++It) {
    if (It->GetName() == Name && It->IsA(Class)) return *It;
  }
  return nullptr;
}

AActor* FTestLevelBuilder::Spawn(UClass* Class, const FVector& Location, const FRotator& Rotation, FName Name) {
  return World->SpawnActor(Class, Name, Location, Rotation, nullptr, TRUE, FALSE, nullptr, nullptr, TRUE);
}

APawn* FTestLevelBuilder::SpawnPawn(const FVector& Location, FLOAT Radius, FLOAT HalfHeight, FName Name,
                                    UClass* PawnClass, UClass* ControllerClass) {
  APawn* Pawn = Cast<APawn>(Spawn(PawnClass ? PawnClass : APawn::StaticClass(), Location, FRotator(), Name));
  if (!Pawn) return nullptr;
  if (Pawn->CylinderComponent) Pawn->CylinderComponent->SetCylinderSize(Radius, HalfHeight);
  // A pawn that stood itself on a floor as it began play did so at its class's size: it stands
  // where it was asked to at this one.
  if (Pawn->Location != Location) Pawn->SetLocation(Location);
  // A plain pawn gets a plain controller; a pawn of a given class gets one only when
  // ControllerClass is given too.
  if (ControllerClass || !PawnClass) {
    AController* Controller =
        Cast<AController>(Spawn(ControllerClass ? ControllerClass : AController::StaticClass(), Location));
    if (Controller) Controller->Possess(Pawn);
  }
  // The touches it has at its real size.
  Pawn->FindTouchingActors();
  return Pawn;
}

AVolume* FTestLevelBuilder::SpawnVolume(const FBox& Box, FName Name, UClass* VolumeClass) {
  AVolume* Volume = Cast<AVolume>(
      Spawn(VolumeClass ? VolumeClass : APhysicsVolume::StaticClass(), Box.GetCenter(), FRotator(), Name));
  if (!Volume) return nullptr;
  const FVector Extent = Box.GetExtent();
  // The box is relative to the actor, which stands at its centre: (0,0,0) to (100,200,50) becomes
  // plus and minus (50,100,25) around (50,100,25). Touches are sought afterwards, since the volume
  // has this shape only from here on.
  Volume->BrushComponent->SetBox(FBox(-Extent, Extent));
  Volume->FindTouchingActors();
  return Volume;
}

AStaticMeshActor* FTestLevelBuilder::SpawnStaticMeshBox(const FBox& Box, UPhysicalMaterial* PhysMaterial, FName Name) {
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(GetPackage());
  const FVector Extent = Box.GetExtent();
  // Made as content makes a box mesh: triangles and a body set-up of the same box.
  Mesh->CollisionBoxes.AddItem(FBox(-Extent, Extent));
  Mesh->SurfacePhysMaterials.AddItem(PhysMaterial);
  // Runs once the box and its material are in place, as loading would find them.
  Mesh->PostLoad();
  AStaticMeshActor* Actor =
      Cast<AStaticMeshActor>(Spawn(AStaticMeshActor::StaticClass(), Box.GetCenter(), FRotator(), Name));
  if (Actor) Actor->StaticMeshComponent->SetStaticMesh(Mesh);
  return Actor;
}

void FTestLevelBuilder::Tick(FLOAT DeltaSeconds, INT Frames, ELevelTick TickType) {
  // Each frame gets the full DeltaSeconds: 3 frames of 0.1 advance 0.3 seconds.
  for (INT i = 0; i < Frames; ++i) World->Tick(TickType, DeltaSeconds);
}
