// A body's simple collision: boxes, convex hulls, spheres and upright capsules ("sphyls"), each
// placed by a transform of the body's own space. A body set-up holds one; static meshes and the
// bodies of physics assets answer simple-collision checks with it. Content gives an element's
// size (and a box its centre); its rotation is not read there, so a content element is upright.
#pragma once

#include "UnArray.h"
#include "UnCollisionShapes.h"
#include "UnMatrix.h"
#include "UnObjBase.h"

struct FKBoxElem {
  NOT_REFLECTED FMatrix TM = FMatrix::Identity;
  FVector HalfExtent;
  // Content's place for the box in its body (a prop whose origin is its base); read into TM at load.
  FVector Center;
};
DECLARE_STRUCT(FKBoxElem)

struct FKSphereElem {
  NOT_REFLECTED FMatrix TM = FMatrix::Identity;
  FLOAT Radius = 0.f;
};
DECLARE_STRUCT(FKSphereElem)

// A capsule along the element's Z axis: Length between the caps' centres.
struct FKSphylElem {
  NOT_REFLECTED FMatrix TM = FMatrix::Identity;
  FLOAT Radius = 0.f;
  FLOAT Length = 0.f;
};
DECLARE_STRUCT(FKSphylElem)

struct FKConvexElem {
  FCollisionConvexHull Hull;
};

struct FKAggregateGeom {
  TArray<FKBoxElem> BoxElems;
  NOT_REFLECTED TArray<FKConvexElem> ConvexElems;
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
DECLARE_STRUCT(FKAggregateGeom)
