// Where a map's or streamed level's contents come from. A map is a package of the content registry;
// when its level comes into the world, the level builder registered for the package (if any) makes
// its geometry and actors in code; then the package's content fills it: every model (UModel) adds
// its boxes to the level's geometry, every actor the content describes is spawned into the level
// from that description under its name (its class, values, components, location and rotation),
// and a world information in the content gives the level its settings (title, time dilation,
// gravity, kill height) and its streaming levels. A sequence at the top of the package is the
// level's script: the level plays a copy of it (UnSequence.h).
//
//   object Model Geometry
//   {
//       Boxes = ((Min=(X=-1000,Y=-1000,Z=-16),Max=(X=1000,Y=1000,Z=0),IsValid=1))
//   }
//   object PlayerStart PlayerStart
//   {
//       Location = (X=-700,Y=0,Z=100)
//   }
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnBox.h"
#include "UnHook.h"
#include "UnObject.h"
#include "UnPlane.h"

class AActor;
class UPackage;
class ULevel;
class UPhysicalMaterial;
class UWorld;

class FGJKGeom;
class FGJKGeomConvexHull;
class FMemStack;
struct FCheckResult;
class FMatrix;

// One node of a model's BSP. Its plane's front is outside what it bounds; a child of
// INDEX_NONE is a leaf. A node with vertices is a face of the geometry (a CSG node).
struct FBspNode {
  FPlane Plane;
  INT iBack = INDEX_NONE;
  INT iFront = INDEX_NONE;
  // Into the model's leaf-hull data, for the solid leaf behind it; INDEX_NONE for none.
  INT iCollisionBound = INDEX_NONE;
  BYTE NumVertices = 0;
  BYTE NodeFlags = 0;
};

// Node flags.
inline constexpr BYTE NF_NotCsg = 0x01;
inline constexpr BYTE NF_NotVisBlocking = 0x04;  // sight lines pass
inline constexpr BYTE NF_IsNew = 0x20;
// Leaf-hull entries: a node index with this bit names its plane flipped.
inline constexpr INT LEAFHULL_Flipped = 0x40000000;

// Static geometry as content describes it: boxes of one surface (its physical material). A level's
// own model also holds the BSP of its solid boxes: each box a chain of six face nodes ending in a
// solid leaf, the boxes kept apart by axis-aligned split nodes.
class UModel : public UObject {
  DECLARE_CLASS(UModel, UObject, 0, Engine)

public:
  TArray<FBox> Boxes;
  UPhysicalMaterial* PhysMaterial = nullptr;

  NOT_REFLECTED TArray<FBspNode> Nodes;
  // Per solid leaf: the indices of the nodes whose planes bound it (LEAFHULL_Flipped when the plane
  // faces in), INDEX_NONE, then its box as six floats (minimum X, Y, Z, maximum X, Y, Z).
  NOT_REFLECTED TArray<INT> LeafHulls;
  // Whether a point in front of every plane is outside (empty space).
  NOT_REFLECTED UBOOL RootOutside = TRUE;
  // Distinct for every build in the process, so that what was made from an old BSP is known stale.
  NOT_REFLECTED INT BuildSerial = 0;

  // Rebuilds the BSP from Boxes; NodeFlags[i] (may be null) goes to the faces of box i.
  void BuildBSP(const BYTE* NodeFlags = nullptr);
  UBOOL IsCsg(INT iNode, BYTE ExtraMask = 0) const {
    const FBspNode& Node = Nodes[iNode];
    return Node.NumVertices > 0 && !(Node.NodeFlags & (NF_NotCsg | NF_IsNew | ExtraMask));
  }
  // The box of the leaf hull at an index.
  FBox GetLeafHullBox(INT iCollisionBound) const;

  // Game additions (Engine/Src/GJKGeomLevel.cpp): shape checks against the solid leaves, placed by
  // the owner's local-to-world matrix (else Matrix, else none). Results live on Mem.
  FCheckResult* GJKGeomOverlap(FMemStack& Mem, AActor* Owner, const FMatrix* Matrix, const FGJKGeom& Shape) const;
  // TRUE when nothing was hit.
  UBOOL GJKGeomSweep(FCheckResult& Result, AActor* Owner, const FMatrix* Matrix, const FVector& End,
                     const FVector& Start, const FGJKGeom& Shape, DWORD TraceFlags) const;
  // Copies (on Mem) of the hulls of the solid leaves Shape overlaps.
  void CollectLeafHulls(FMemStack& Mem, AActor* Owner, const FMatrix* Matrix, const FGJKGeom& Shape,
                        TArray<FGJKGeomConvexHull*>& Hulls) const;
};

// A level was filled (PopulateLevel) and is in play: the level-load completion of the makers'
// changes.
extern TMulticastHook<void(UWorld* World, ULevel* Level)> GLevelLoadedHook;

// While PopulateLevel fills a level, once the content's actors are placed and before
// GLevelLoadedHook: the systems above the world take what else the package holds for the level
// (level scripting copies the package's sequences into the level's scripts). Placed[i] is the actor
// spawned from the content's Templates[i], so references to a template can follow to its actor.
extern TMulticastHook<void(UWorld* World, ULevel* Level, const TArray<AActor*>& Templates,
                           const TArray<AActor*>& Placed)>
    GPopulateLevelHook;

// Fills a level in the world: geometry (then World->RefreshLevelGeometry) and actors.
typedef void (*FLevelBuilder)(UWorld* World, ULevel* Level);

// Registers the builder and defines the package in the content registry (when no content file or
// definition names it), so that the map can be found and loaded by name. A second registration
// replaces the first.
void RegisterLevelBuilder(const TCHAR* PackageName, FLevelBuilder Builder);
void UnregisterLevelBuilder(const TCHAR* PackageName);
FLevelBuilder FindLevelBuilder(const TCHAR* PackageName);

// The level of a loaded map package: its world's persistent level, else the level the package
// holds, else a new one ("PersistentLevel" in the package).
ULevel* FindOrCreatePackageLevel(UPackage* Package);
// Fills a level of World: a world information when it has none, the builder, the content's actors.
// Callers fill a level once, when it first comes into play. FALSE when the level is not in World.
UBOOL PopulateLevel(UWorld* World, ULevel* Level);
