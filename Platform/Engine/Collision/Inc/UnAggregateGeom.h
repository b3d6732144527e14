// A body's simple collision: boxes, convex hulls, spheres and upright capsules ("sphyls"), each
// placed by a transform of the body's own space. A body set-up holds one; static meshes and the
// bodies of physics assets answer simple-collision checks with it.
#pragma once

#include "UnArray.h"
#include "UnCollisionShapes.h"
#include "UnMatrix.h"

struct FKBoxElem {
  FMatrix TM = FMatrix::Identity;
  FVector HalfExtent;
};

struct FKSphereElem {
  FMatrix TM = FMatrix::Identity;
  FLOAT Radius = 0.f;
};

// A capsule along the element's Z axis: Length between the caps' centres.
struct FKSphylElem {
  FMatrix TM = FMatrix::Identity;
  FLOAT Radius = 0.f;
  FLOAT Length = 0.f;
};

struct FKConvexElem {
  FCollisionConvexHull Hull;
};

struct FKAggregateGeom {
  TArray<FKBoxElem> BoxElems;
  TArray<FKConvexElem> ConvexElems;
  TArray<FKSphereElem> SphereElems;
  TArray<FKSphylElem> SphylElems;

  INT GetElementCount() const {
    return BoxElems.Num() + ConvexElems.Num() + SphereElems.Num() + SphylElems.Num();
  }
  void EmptyElements() {
    BoxElems.Empty();
    ConvexElems.Empty();
    SphereElems.Empty();
    SphylElems.Empty();
  }
};
