// The convex shapes of the game's shape checks, each described by its support function: for a
// direction, the shape's farthest point along it. The checks take any of them as their probe, and
// every primitive turns its simple collision into them (UPrimitiveComponent::GetGJKGeoms).
//
// Shapes are plain values: probes live on their caller's stack, shapes made for primitives on the
// frame memory stack until the query's mark is released (their destructors are not run).
#pragma once

#include "UnColor.h"
#include "UnMatrix.h"

template <class T> class TArray;
class FDebugDrawRecorder;
class FCollisionConvexHull;
class FMemStack;
struct FKAggregateGeom;
struct FKBoxElem;
struct FKSphereElem;
struct FKConvexElem;

class FGJKGeom {
public:
  FGJKGeom() : Center(0.f, 0.f, 0.f), Extent(-1.f, -1.f, -1.f) {}
  FGJKGeom(const FGJKGeom&) = default;
  FGJKGeom& operator=(const FGJKGeom&) = default;

  // The farthest point along Direction, in the shape's own frame and in the world.
  virtual FVector Support(const FVector& Direction) const = 0;
  virtual FVector SupportWorld(const FVector& Direction) const = 0;
  virtual FVector GetCenter() const;
  virtual void SetTransform(const FMatrix& Matrix);
  virtual FMatrix GetTransform() const;
  virtual void SetScale(const FVector& InScale);
  virtual FVector GetScale() const;
  // Debug lines into LineBatcher, else the world's frame or persistent batcher.
  virtual void Draw(const FColor& Color, INT Segments = 8, UBOOL bPersistent = FALSE, FLOAT LifeTime = 0.f,
                    FLOAT Thickness = 0.f, BYTE DepthPriority = 0, FDebugDrawRecorder* LineBatcher = nullptr) const;
  virtual ~FGJKGeom() = default;
  // Half the spans of the world support points along X, Y and Z.
  virtual void ComputeExtent() const;

  // The half sizes of the world-axis box, computed on first use after a change.
  const FVector& GetExtent() const {
    if (Extent.X < 0.f) ComputeExtent();
    return Extent;
  }
  UBOOL IsExtentComputed() const { return Extent.X >= 0.f; }
  void InvalidateExtent() const { Extent.X = -1.f; }

  // A point inside the shape.
  FVector Center;
  // -1 in X: not computed.
  mutable FVector Extent;
};

// A shape with a frame: the matrix's rows 0 to 2 are its axes, row 3 its origin; Scale stretches
// it along its own axes.
class FGJKGeomTransformed : public FGJKGeom {
public:
  explicit FGJKGeomTransformed(const FMatrix& InMatrix = FMatrix::Identity)
      : Matrix(InMatrix), Scale(1.f, 1.f, 1.f) {}

  FVector SupportWorld(const FVector& Direction) const override;
  FVector GetCenter() const override;
  void SetTransform(const FMatrix& InMatrix) override;
  FMatrix GetTransform() const override;
  void SetScale(const FVector& InScale) override;
  FVector GetScale() const override;

  FMatrix Matrix;
  FVector Scale;
};

class FGJKGeomSphere : public FGJKGeomTransformed {
public:
  FGJKGeomSphere(FLOAT InRadius, const FMatrix& InMatrix) : FGJKGeomTransformed(InMatrix), Radius(InRadius) {}
  // Element matrix times Matrix; the radius grows with Matrix's X axis.
  FGJKGeomSphere(const FKSphereElem& Elem, const FMatrix& InMatrix);
  FVector Support(const FVector& Direction) const override;
  FVector SupportWorld(const FVector& Direction) const override;
  void Draw(const FColor& Color, INT Segments, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness, BYTE DepthPriority,
            FDebugDrawRecorder* LineBatcher) const override;

  FLOAT Radius;
};

class FGJKGeomBox : public FGJKGeomTransformed {
public:
  // Half sizes along the matrix's axes; the matrix's scale goes into the shape's scale.
  FGJKGeomBox(FLOAT HalfX, FLOAT HalfY, FLOAT HalfZ, const FMatrix& InMatrix);
  FGJKGeomBox(const FKBoxElem& Elem, const FMatrix& InMatrix);
  FVector Support(const FVector& Direction) const override;
  void Draw(const FColor& Color, INT Segments, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness, BYTE DepthPriority,
            FDebugDrawRecorder* LineBatcher) const override;

  FVector HalfSize;
};

// Z is the axis.
class FGJKGeomCylinder : public FGJKGeomTransformed {
public:
  // The matrix's scale is taken out into the radius (X) and the half height (Z).
  FGJKGeomCylinder(FLOAT InRadius, FLOAT InHalfHeight, const FMatrix& InMatrix);
  FVector Support(const FVector& Direction) const override;
  void Draw(const FColor& Color, INT Segments, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness, BYTE DepthPriority,
            FDebugDrawRecorder* LineBatcher) const override;

  FLOAT Radius;
  FLOAT HalfHeight;
};

// A flat rectangle in the shape's YZ plane, without thickness.
class FGJKGeomRect : public FGJKGeomTransformed {
public:
  FGJKGeomRect(FLOAT InHalfWidth, FLOAT InHalfHeight, const FMatrix& InMatrix)
      : FGJKGeomTransformed(InMatrix), HalfWidth(InHalfWidth), HalfHeight(InHalfHeight) {}
  FVector Support(const FVector& Direction) const override;
  void Draw(const FColor& Color, INT Segments, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness, BYTE DepthPriority,
            FDebugDrawRecorder* LineBatcher) const override;

  FLOAT HalfWidth;
  FLOAT HalfHeight;
};

// Vertices in the shape's own frame. Holds its list on the heap.
class FGJKGeomConvexHull : public FGJKGeomTransformed {
public:
  // Keeps the matrix without its scale; a scale other than 1 is applied to the vertices.
  FGJKGeomConvexHull(const FVector* InVertices, INT NumVertices, const FMatrix& InMatrix);
  FGJKGeomConvexHull(const FGJKGeomConvexHull& Other);
  // A copy whose vertex list lives on Mem too, for results released with the caller's mark.
  FGJKGeomConvexHull(const FGJKGeomConvexHull& Other, FMemStack& Mem);
  FGJKGeomConvexHull& operator=(const FGJKGeomConvexHull& Other);
  ~FGJKGeomConvexHull() override;
  FVector Support(const FVector& Direction) const override;
  // The frame's support with the scan called directly: the portal tests' hottest call.
  FVector SupportWorld(const FVector& Direction) const override;
  // The vertices' centre, placed: the portal tests need a point inside.
  FVector GetCenter() const override { return Matrix.TransformFVector(LocalCenter); }
  void Draw(const FColor& Color, INT Segments, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness, BYTE DepthPriority,
            FDebugDrawRecorder* LineBatcher) const override;

  INT GetNumVertices() const { return NumVertices; }
  const FVector* GetVertices() const { return Vertices; }

private:
  // Rows of X, Y and Z after each other, each padded to a multiple of four with the first vertex:
  // the support scans four vertices at a time.
  static INT RowLengthFor(INT Count) { return (Count + 3) & ~3; }
  void FillRows();
  INT BestVertex(const FVector& Direction) const;

  FVector* Vertices = nullptr;
  FLOAT* Rows = nullptr;
  INT NumVertices = 0;
  UBOOL bOwnsVertices = TRUE;
  FVector LocalCenter;
};

// A physics convex element by reference.
class FGJKGeomConvexMesh : public FGJKGeomTransformed {
public:
  FGJKGeomConvexMesh(const FCollisionConvexHull& InHull, const FMatrix& InMatrix);
  FGJKGeomConvexMesh(const FKConvexElem& Elem, const FMatrix& InMatrix);
  FVector Support(const FVector& Direction) const override;
  // The element's centre, placed.
  FVector GetCenter() const override { return Matrix.TransformFVector(LocalCenter); }
  void Draw(const FColor& Color, INT Segments, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness, BYTE DepthPriority,
            FDebugDrawRecorder* LineBatcher) const override;

  const FCollisionConvexHull* Hull;
  FLOAT Determinant;
  FVector LocalCenter;
};

// An upright cylinder around its centre, without a frame: a disc when its half height is 0.
class FGJKGeomExtentCylinder : public FGJKGeom {
public:
  FGJKGeomExtentCylinder(const FVector& InCenter, FLOAT InRadius, FLOAT InHalfHeight);
  FVector Support(const FVector& Direction) const override;
  FVector SupportWorld(const FVector& Direction) const override { return Center + Support(Direction); }
  void Draw(const FColor& Color, INT Segments, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness, BYTE DepthPriority,
            FDebugDrawRecorder* LineBatcher) const override;
  FLOAT GetRadius() const { return Radius; }
  FLOAT GetHalfHeight() const { return HalfHeight; }

  FLOAT Radius;
  FLOAT HalfHeight;
};

// The query layer's name of it.
using FCollisionQueryCylinder = FGJKGeomExtentCylinder;

class FGJKGeomPoint : public FGJKGeom {
public:
  explicit FGJKGeomPoint(const FVector& InCenter) { Center = InCenter; }
  FVector Support(const FVector&) const override { return Center; }
  FVector SupportWorld(const FVector&) const override { return Center; }
  void Draw(const FColor& Color, INT Segments, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness, BYTE DepthPriority,
            FDebugDrawRecorder* LineBatcher) const override;
};

// Three points by reference.
class FGJKGeomTriangle : public FGJKGeom {
public:
  FGJKGeomTriangle(const FVector& A, const FVector& B, const FVector& C);
  FVector Support(const FVector& Direction) const override;
  FVector SupportWorld(const FVector& Direction) const override { return Support(Direction); }
  void Draw(const FColor& Color, INT Segments, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness, BYTE DepthPriority,
            FDebugDrawRecorder* LineBatcher) const override;

  const FVector* Points[3];
};

// The Minkowski sum of two shapes (a capsule is a sphere plus a segment).
class FGJKGeomSum : public FGJKGeom {
public:
  FGJKGeomSum(const FGJKGeom& InA, const FGJKGeom& InB);
  FVector Support(const FVector& Direction) const override { return SupportWorld(Direction); }
  FVector SupportWorld(const FVector& Direction) const override {
    return A->SupportWorld(Direction) + B->SupportWorld(Direction) + Offset;
  }

  const FGJKGeom* A;
  const FGJKGeom* B;
  FVector Offset;
};

// The Minkowski difference B - A.
class FGJKGeomDifference : public FGJKGeom {
public:
  FGJKGeomDifference(const FGJKGeom& InA, const FGJKGeom& InB);
  FVector Support(const FVector& Direction) const override { return SupportWorld(Direction); }
  FVector SupportWorld(const FVector& Direction) const override {
    return B->SupportWorld(Direction) - A->SupportWorld(-Direction);
  }

  const FGJKGeom* A;
  const FGJKGeom* B;
};

// A shape moved from Start to End: the hull of its two places.
class FGJKGeomSwept : public FGJKGeom {
public:
  FGJKGeomSwept(const FGJKGeom& InShape, const FVector& InStart, const FVector& InEnd);
  FVector Support(const FVector& Direction) const override { return SupportWorld(Direction); }
  FVector SupportWorld(const FVector& Direction) const override {
    return Shape->SupportWorld(Direction) + ((Direction | Delta) > 0.f ? End : Start);
  }

  const FGJKGeom* Shape;
  FVector Start;
  FVector End;
  FVector Delta;
};

// A line segment: Center plus or minus HalfAxis times Scale.
class FGJKGeomSegment : public FGJKGeom {
public:
  FGJKGeomSegment() : HalfAxis(0.f, 0.f, 0.f), Scale(1.f, 1.f, 1.f) {}
  FGJKGeomSegment(const FVector& InCenter, const FVector& InHalfAxis);
  FVector Support(const FVector& Direction) const override;
  FVector SupportWorld(const FVector& Direction) const override { return FGJKGeomSegment::Support(Direction); }
  void SetScale(const FVector& InScale) override;
  void Draw(const FColor& Color, INT Segments, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness, BYTE DepthPriority,
            FDebugDrawRecorder* LineBatcher) const override;
  void ComputeExtent() const override;

  FVector HalfAxis;
  FVector Scale;
};

// A capsule of Radius whose caps' centres lie HalfAxis either side of Center: the sum of a sphere
// at the origin and a segment, held together.
struct FGJKGeomCapsule {
  FGJKGeomSphere Sphere;
  FGJKGeomSegment Segment;
  FGJKGeomSum Sum;

  FGJKGeomCapsule(const FVector& InCenter, const FVector& InHalfAxis, FLOAT Radius);
  FGJKGeomCapsule(const FGJKGeomCapsule&) = delete;
  FGJKGeomCapsule& operator=(const FGJKGeomCapsule&) = delete;
  operator const FGJKGeom&() const { return Sum; }
};

// The vertices of the convex volume the planes bound (normal . p <= W inside), within Tolerance.
void BuildConvexHullFromPlanes(const FPlane* Planes, INT NumPlanes, TArray<FVector>& OutVertices, FLOAT Tolerance);
// The hull's outer edges as pairs of vertex indices; FALSE when the points span no volume.
UBOOL BuildConvexHullFromPoints(const FVector* Points, INT NumPoints, TArray<INT>& OutEdges);

// The matrix with its axis rows made unit length (those not longer than Tolerance kept), and the
// lengths taken out.
FMatrix MatrixExtractScale(const FMatrix& Matrix, FVector& OutScale, FLOAT Tolerance = 1e-8f);

// The shapes of an aggregate's elements (boxes, convex elements, then spheres and capsules unless
// the scale is not uniform), on Mem, appended to Shapes.
void AppendAggGeomGJKGeoms(const FKAggregateGeom& AggGeom, FMemStack& Mem, TArray<FGJKGeom*>& Shapes,
                           const FMatrix& Matrix, const FVector& Scale);
