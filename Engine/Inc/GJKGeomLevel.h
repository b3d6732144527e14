// Shape checks against the levels' BSP geometry: the solid leaves a shape touches, the earliest
// time a moving shape touches one, and the leaves' convex hulls, kept in a small cache so that the
// portal tests can run on them.
#pragma once

#include "GJKGeom.h"
#include "UnTick.h"

class AActor;
class UModel;

// The leaf hulls built last, by owner, model and leaf node; the one least used goes first.
class FGJKGeomLeafHullCache : public FTickableObject {
public:
  static constexpr INT MaxEntries = 10;

  struct FEntry {
    FGJKGeomConvexHull* Hull = nullptr;
    const AActor* Owner = nullptr;
    const UModel* Model = nullptr;
    INT BuildSerial = 0;
    INT Node = INDEX_NONE;
    INT Age = 0;
  };

  // The process's cache, made on first use.
  static FGJKGeomLeafHullCache& Get();

  ~FGJKGeomLeafHullCache() override;
  // The hull of the solid leaf behind Node, placed by Matrix (the owner's; null for none).
  const FGJKGeomConvexHull& FindOrBuild(const UModel& Model, const AActor* Owner, const FMatrix* Matrix, INT Node);
  // Every entry grows a frame older.
  void Tick(FLOAT DeltaSeconds) override;
  UBOOL IsTickable() const override { return TRUE; }
  UBOOL IsTickableWhenPaused() const override { return TRUE; }

  void Empty();
  INT Num() const { return NumEntries; }
  const FEntry& GetEntry(INT Index) const { return Entries[Index]; }

private:
  FEntry Entries[MaxEntries];
  INT NumEntries = 0;
};

// The planes bounding a leaf (its hull data at iCollisionBound), placed by Matrix when given.
void GatherLeafPlanes(const UModel& Model, INT iCollisionBound, const FMatrix* Matrix, TArray<FPlane>& OutPlanes);
// A plane carried by a matrix (Inverse is its inverse).
FPlane TransformPlaneByMatrix(const FPlane& Plane, const FMatrix& Matrix, const FMatrix& Inverse);
