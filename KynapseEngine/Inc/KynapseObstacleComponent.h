// The navigation obstacle component: while enabled, its owner's shape stands in the navigation
// world as one or more obstacles (convex outlines in the ground plane with a base height, a
// height and the owner's velocity), so that NPC paths go round it. The shape is a cylinder round
// the owner, the collision of its static mesh, a volume's brush, the physics bodies of a smart
// object's skeletal mesh, or a linked door. The obstacles are made by the tick after enabling,
// follow the owner's moves (rebuilt when it turns or is rescaled, shifted or only given its
// velocity when it moves) and go on disable, detach or invalidation.
#pragma once

#include "KynapseObstacleWorld.h"
#include "UnComponent.h"
#include "UnHook.h"
#include "UnQuat.h"
#include "UnScript.h"

class AActor;
class AVolume;
class URB_BodySetup;
class USkeletalMeshComponent;
class UStaticMeshComponent;

// A component name and the index of the name that replaces it.
struct FKyComponentNameEntry {
  FName ComponentName;
  INT ReplacementNameIndex = INDEX_NONE;
};
DECLARE_STRUCT(FKyComponentNameEntry)

class UKynapseObstacleComponent : public UActorComponent {
  DECLARE_CLASS(UKynapseObstacleComponent, UActorComponent, 0, KynapseEngine)

public:
  struct FObstaclePair {
    FKyObstacleShape* Shape = nullptr;
    FKyObstacle* Obstacle = nullptr;
  };

  NOT_REFLECTED TArray<FObstaclePair> mObstacles;
  // The owner's last static mesh component and its first skeletal one (found on attach).
  NOT_REFLECTED UStaticMeshComponent* mStaticMeshComponent = nullptr;
  NOT_REFLECTED USkeletalMeshComponent* mSkeletalMeshComponent = nullptr;
  // The owner's transform when last seen.
  NOT_REFLECTED FQuat mCachedRotation;
  NOT_REFLECTED FVector mCachedLocation;
  NOT_REFLECTED FLOAT mCachedDrawScale = 1.f;
  NOT_REFLECTED FVector mCachedDrawScale3D = FVector(1.f, 1.f, 1.f);
  BITFIELD bStartEnabled : 1 = 0;
  BITFIELD bObstacleEnabled : 1 = 0;
  // Boxes of skeletal bodies are placed with the owner's transform instead of their bone's.
  BITFIELD bBoxesFromOwnerTransform : 1 = 0;
  // A move shifts the outlines instead of only updating the velocity.
  BITFIELD bTranslateOnMove : 1 = 0;
  // The navigation layer; 0: every layer.
  BYTE mObstacleLayer = 0;
  // When not empty, obstacles come from the skeletal mesh's physics bodies.
  TArray<FKyComponentNameEntry> mComponentNameTable;
  // Offset of the cylinder and sphere outlines from the owner's location.
  FVector mOffset;
  // The cylinder's radius (0 or less: no cylinder) and the wanted length of one of its sides.
  FLOAT mCylinderRadius = 0.f;
  FLOAT mCylinderSegmentLength = 0.f;
  // A door whose outline or collision gives the obstacle.
  AActor* mLinkedDoor = nullptr;
  // The volume whose shape the obstacle takes, set by the owner's behaviour tree; none: its own
  // outlines (a volume owner without other shapes gives its own brush).
  AVolume* mObstacleVolume = nullptr;

  SCRIPT_NATIVE(void, SetObstacleEnabled, (UBOOL _bEnabled))
  // While enabled, drops the obstacles for the next tick to rebuild.
  virtual void InvalidateObstacles();

  // The layer mask of the obstacles.
  DWORD GetLayerMask() const { return mObstacleLayer == 0 ? 0x7FFFFFFFu : 1u << mObstacleLayer; }
  FKyObstacleWorld* GetObstacleWorld() const;
  void RemoveObstacles();
  void UpdateObstacles(UBOOL _bRebuild);

  // The game's answers: whether navigation obstacles of layer 2 are allowed (off without an
  // answer); whether the owner is a smart object (answered TRUE), and the name it lists the
  // component under (left as it is when not listed); the door's navigation outline, relative to
  // the owner (answered TRUE when the door has one); whether the owner's outlines are inflated
  // (burnables).
  static TMulticastHook<bool(const UKynapseObstacleComponent*)> OnAreLayerTwoObstaclesAllowed;
  static TMulticastHook<bool(AActor* _Owner, UActorComponent* _Component, FName& _InOutName)> OnLookUpSmartObjectComponentName;
  static TMulticastHook<bool(AActor* _Door, TArray<FVector>& _OutPoints)> OnGetDoorOutline;
  static TMulticastHook<bool(const AActor* _Owner)> OnIsInflatedOwner;

  // Grows a closed outline (navigation units) by 0.45 on every side; leaves it as it is when an
  // edge is degenerate.
  static void InflateObstaclePolygon(TArray<FVector>& _InOutVertices);
  // The 2D convex hull (X, Y) of points, counter-clockwise.
  static void ConvexHull2D(const TArray<FVector>& _Points, TArray<FVector>& _OutHull);
  // The sides of a cylinder outline.
  static INT GetCylinderSides(FLOAT _Radius, FLOAT _SegmentLength);

  void Tick(FLOAT _DeltaSeconds) override;
  void BeginPlay() override;
  void BeginDestroy() override;

protected:
  void Attach() override;
  void Detach() override;
  void UpdateTransform() override;

private:
  void CacheOwnerTransform();
  UBOOL ShouldInflate() const;
  FObstaclePair& AddPair(FKyObstacleWorld& _World);
  void BuildCylinder(TArray<FKyObstacleShape>& _OutShapes) const;
  void BuildCollisionGeometry(const URB_BodySetup& _BodySetup, FName _BoneName, TArray<FKyObstacleShape>& _OutShapes) const;
  void BuildSkeletalBodies(TArray<FKyObstacleShape>& _OutShapes) const;
  void BuildDoor(TArray<FKyObstacleShape>& _OutShapes) const;
  AVolume* GetShapeVolume() const;
  void BuildVolume(const AVolume& _Volume, TArray<FKyObstacleShape>& _OutShapes) const;
  // An outline from engine points: hulled, converted, at the points' lowest Z with their Z span.
  void AddHullShape(const TArray<FVector>& _EnginePoints, FLOAT _MinZ, FLOAT _MaxZ, UBOOL _bInflate,
                    TArray<FKyObstacleShape>& _OutShapes) const;
};
