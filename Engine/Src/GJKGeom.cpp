// The convex shapes' support functions, their debug drawing and the hull builders.
#include "GJKGeom.h"

#include "DebugDraw.h"
#include "FMemStack.h"
#include "UnAggregateGeom.h"
#include "UnArray.h"
#include "UnWorld.h"

#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btConvexHullComputer.h>
#include <LinearMath/btGeometryUtil.h>

#include <cmath>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// Zero counts as positive, so a direction with a zero component still selects a face or corner of
// the shape and never its middle.
FLOAT SignOf(FLOAT Value) { return Value >= 0.f ? 1.f : -1.f; }

// Where a debug line goes: the caller's batcher, else the world's by its life.
FDebugDrawRecorder* PickBatcher(FDebugDrawRecorder* LineBatcher, UBOOL bPersistent, FLOAT LifeTime) {
  // The caller's batcher wins even when the line is persistent. Without one and without a world
  // the result is null, which the callers test before drawing.
  if (LineBatcher) return LineBatcher;
  return GWorld ? &GWorld->DebugDraw.GetBatcher(bPersistent, LifeTime) : nullptr;
}


// The determinant of the upper 3 x 3 part. It is negative when the matrix mirrors, and it includes
// any stretch left in the rows.
FLOAT RotationDeterminant(const FMatrix& M) {
  return M.M[0][0] * (M.M[1][1] * M.M[2][2] - M.M[1][2] * M.M[2][1]) -
         M.M[0][1] * (M.M[1][0] * M.M[2][2] - M.M[1][2] * M.M[2][0]) +
         M.M[0][2] * (M.M[1][0] * M.M[2][1] - M.M[1][1] * M.M[2][0]);
}

UBOOL ScaleDiffersFromOne(const FVector& Scale) {
  return Abs(Scale.X - 1.f) >= 1e-4f || Abs(Scale.Y - 1.f) >= 1e-4f || Abs(Scale.Z - 1.f) >= 1e-4f;
}

// Lines of a hull through Matrix: its edges, or every pair when it has none.
void DrawHull(const FVector* Points, INT NumPoints, const FMatrix& Matrix, const FLinearColor& Color, BYTE Depth,
              FLOAT Thickness, FLOAT LifeTime, FDebugDrawRecorder& Lines, UBOOL bEdgesOnly) {
  // Edges is a flat list of index pairs into Points: 0, 1, 1, 2 means the edges 0-1 and 1-2. That
  // is why the loop steps by two.
  TArray<INT> Edges;
  if (BuildConvexHullFromPoints(Points, NumPoints, Edges)) {
    for (INT i = 0; i + 1 < Edges.Num(); i += 2) {
      const FVector A = Matrix.TransformFVector(Points[Edges(i)]);
      const FVector B = Matrix.TransformFVector(Points[Edges(i + 1)]);
      // Two different points can land on the same place when the matrix flattens an axis; such an
      // edge has no length and is left out.
      if ((A - B).SizeSquared() > 0.f) Lines.DrawLine(A, B, Color, Depth, Thickness, LifeTime);
    }
    return;
  }
  if (bEdgesOnly) return;
  for (INT i = 0; i < NumPoints; ++i) {
    for (INT j = i + 1; j < NumPoints; ++j) {
      Lines.DrawLine(Matrix.TransformFVector(Points[i]), Matrix.TransformFVector(Points[j]), Color, Depth, Thickness,
                     LifeTime);
    }
  }
}

}  // namespace

// Splits each axis row into a unit row and its length: (0, 3, 4) becomes (0, 0.6, 0.8) with scale
// 5. The scales are never negative, so a mirroring stays in the rows. A row whose squared length
// is not above Tolerance keeps its values and reports scale 0, which avoids the division. The
// origin is carried over unchanged.
FMatrix MatrixExtractScale(const FMatrix& Matrix, FVector& OutScale, FLOAT Tolerance) {
  FMatrix Result = Matrix;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    const FVector Row = Matrix.GetAxis(Axis);
    const FLOAT LengthSquared = Row.SizeSquared();
    if (LengthSquared > Tolerance) {
      const FLOAT Length = appSqrt(LengthSquared);
      Result.SetAxis(Axis, Row / Length);
      OutScale[Axis] = Length;
    } else {
      OutScale[Axis] = 0.f;
    }
  }
  return Result;
}

// ----------------------------------------------------------------------------------------------
// The base.

FVector FGJKGeom::GetCenter() const { return Center; }

void FGJKGeom::SetTransform(const FMatrix& /*Matrix*/) {}

FMatrix FGJKGeom::GetTransform() const { return FMatrix::Identity; }

void FGJKGeom::SetScale(const FVector& /*InScale*/) { InvalidateExtent(); }

FVector FGJKGeom::GetScale() const { return FVector(1.f, 1.f, 1.f); }

// Each component is half the shape's width along a world axis, measured between the support points
// of the two opposite directions: a shape from X = -2 to X = 6 gets 4. It is a half size only and
// does not say where the shape lies.
void FGJKGeom::ComputeExtent() const {
  Extent = FVector((SupportWorld(FVector(1.f, 0.f, 0.f)).X - SupportWorld(FVector(-1.f, 0.f, 0.f)).X) * 0.5f,
                   (SupportWorld(FVector(0.f, 1.f, 0.f)).Y - SupportWorld(FVector(0.f, -1.f, 0.f)).Y) * 0.5f,
                   (SupportWorld(FVector(0.f, 0.f, 1.f)).Z - SupportWorld(FVector(0.f, 0.f, -1.f)).Z) * 0.5f);
}

void FGJKGeom::Draw(const FColor& Color, INT /*Segments*/, UBOOL /*bPersistent*/, FLOAT LifeTime, FLOAT Thickness,
                    BYTE DepthPriority, FDebugDrawRecorder* LineBatcher) const {
  // This fallback draws only into a batcher it is given; unlike the overrides below, it does not
  // turn to the world's.
  if (!LineBatcher) return;
  // The support points of a 30-degree lattice of directions, near duplicates dropped.
  FVector Points[144];
  INT NumPoints = 0;
  // Twelve azimuths by twelve elevations make 144 directions, the capacity of Points, so the array
  // cannot overflow even when no point is dropped. Both angles run a full turn, so many directions
  // occur twice and their points fall out as duplicates.
  for (INT i = 0; i < 12; ++i) {
    const FLOAT Azimuth = (FLOAT)i * (FLOAT)PI / 6.f;
    for (INT j = 0; j < 12; ++j) {
      const FLOAT Elevation = (FLOAT)j * (FLOAT)PI / 6.f;
      const FVector Direction(appCos(Elevation) * appCos(Azimuth), appCos(Elevation) * appSin(Azimuth),
                              appSin(Elevation));
      const FVector Point = SupportWorld(Direction);
      UBOOL bKept = FALSE;
      // A point counts as a duplicate when it is within half a unit of a kept one on every axis. A
      // shape smaller than that can therefore shrink to one point and draw no line.
      for (INT k = 0; k < NumPoints && !bKept; ++k) {
        bKept = Abs(Points[k].X - Point.X) < 0.5f && Abs(Points[k].Y - Point.Y) < 0.5f &&
                Abs(Points[k].Z - Point.Z) < 0.5f;
      }
      if (!bKept) Points[NumPoints++] = Point;
    }
  }
  // No triangles are built: every pair is joined.
  const FLinearColor LineColor(Color);
  for (INT i = 0; i < NumPoints; ++i) {
    for (INT j = i + 1; j < NumPoints; ++j)
      LineBatcher->DrawLine(Points[i], Points[j], LineColor, DepthPriority, Thickness, LifeTime);
  }
}

// ----------------------------------------------------------------------------------------------
// Shapes with a frame.

FVector FGJKGeomTransformed::SupportWorld(const FVector& Direction) const {
  // The dot products with the axes carry the direction into the frame. They are also right when
  // the axes are not of unit length: the farthest local point along Local is the farthest world
  // point along Direction, so a stretch left in Matrix needs no inverse.
  const FVector Local(Direction | Matrix.GetAxis(0), Direction | Matrix.GetAxis(1), Direction | Matrix.GetAxis(2));
  return Matrix.TransformFVector(Support(Local));
}

FVector FGJKGeomTransformed::GetCenter() const { return Matrix.GetOrigin(); }

// The matrix is stored as given and no scale is taken out of it, unlike in most constructors
// below. A stretched matrix therefore acts on top of Scale.
void FGJKGeomTransformed::SetTransform(const FMatrix& InMatrix) {
  Matrix = InMatrix;
  InvalidateExtent();
}

FMatrix FGJKGeomTransformed::GetTransform() const { return Matrix; }

void FGJKGeomTransformed::SetScale(const FVector& InScale) {
  Scale = InScale;
  InvalidateExtent();
}

FVector FGJKGeomTransformed::GetScale() const { return Scale; }

// The radius takes its scale from the first axis of InMatrix alone, so that matrix must scale
// evenly. Radius 10 under an even scale of 2 becomes 20.
FGJKGeomSphere::FGJKGeomSphere(const FKSphereElem& Elem, const FMatrix& InMatrix)
    : Radius(Elem.Radius * InMatrix.GetAxis(0).Size()) {
  // The radius carries the scale: the frame must not stretch it again.
  FVector Taken;
  // The extracted scale is dropped on purpose, including whatever Elem.TM held; only the unit axes
  // and the origin are kept.
  Matrix = MatrixExtractScale(Elem.TM * InMatrix, Taken);
}

FVector FGJKGeomSphere::Support(const FVector& Direction) const {
  const FLOAT LengthSquared = Direction.SizeSquared();
  // A direction too short to normalise gives the centre instead of dividing by almost zero.
  if (LengthSquared < 1e-8f) return FVector(0.f, 0.f, 0.f);
  return Direction * (Radius / appSqrt(LengthSquared)) * Scale;
}

FVector FGJKGeomSphere::SupportWorld(const FVector& Direction) const {
  const FVector Local(Direction | Matrix.GetAxis(0), Direction | Matrix.GetAxis(1), Direction | Matrix.GetAxis(2));
  // The qualified call is bound at compile time and skips virtual dispatch. A derived type that
  // overrides Support must therefore override SupportWorld as well.
  return Matrix.TransformFVector(FGJKGeomSphere::Support(Local));
}

void FGJKGeomSphere::Draw(const FColor& Color, INT /*Segments*/, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness,
                          BYTE DepthPriority, FDebugDrawRecorder* LineBatcher) const {
  if (FDebugDrawRecorder* Lines = PickBatcher(LineBatcher, bPersistent, LifeTime))
    Lines->DrawSphere(GetCenter(), Radius, FLinearColor(Color), 32, DepthPriority, Thickness, LifeTime);
}

// HalfSize stays unscaled and the matrix's stretch goes into Scale. A later SetScale thus replaces
// that stretch, whereas the cylinder and hull constructors work theirs into the dimensions.
FGJKGeomBox::FGJKGeomBox(FLOAT HalfX, FLOAT HalfY, FLOAT HalfZ, const FMatrix& InMatrix)
    : HalfSize(HalfX, HalfY, HalfZ) {
  Matrix = MatrixExtractScale(InMatrix, Scale);
}

FGJKGeomBox::FGJKGeomBox(const FKBoxElem& Elem, const FMatrix& InMatrix)
    : FGJKGeomBox(Elem.HalfExtent.X, Elem.HalfExtent.Y, Elem.HalfExtent.Z, Elem.TM * InMatrix) {}

// The three axes are independent, so the farthest corner follows from the signs alone. With half
// sizes 1, 2, 3 and scale 1, the direction (-1, 0, 5) gives (-1, 2, 3).
FVector FGJKGeomBox::Support(const FVector& Direction) const {
  return FVector(SignOf(Direction.X) * HalfSize.X * Scale.X, SignOf(Direction.Y) * HalfSize.Y * Scale.Y,
                 SignOf(Direction.Z) * HalfSize.Z * Scale.Z);
}

void FGJKGeomBox::Draw(const FColor& Color, INT /*Segments*/, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness,
                       BYTE DepthPriority, FDebugDrawRecorder* LineBatcher) const {
  FDebugDrawRecorder* Lines = PickBatcher(LineBatcher, bPersistent, LifeTime);
  if (!Lines) return;
  // The frame holds unit axes, so the scale is multiplied back into a copy before the unscaled
  // half sizes are drawn through it.
  FMatrix Scaled = Matrix;
  for (INT Axis = 0; Axis < 3; ++Axis) Scaled.SetAxis(Axis, Matrix.GetAxis(Axis) * Scale[Axis]);
  Lines->DrawBox(FBox(-HalfSize, HalfSize), Scaled, FLinearColor(Color), DepthPriority, Thickness, LifeTime);
}

FGJKGeomCylinder::FGJKGeomCylinder(FLOAT InRadius, FLOAT InHalfHeight, const FMatrix& InMatrix) {
  FVector Taken;
  Matrix = MatrixExtractScale(InMatrix, Taken);
  // The axis runs along local Z: the radius takes the scale of X and the half height that of Z.
  // The stretch of Y is not used, so X and Y should match.
  Radius = InRadius * Taken.X;
  HalfHeight = InHalfHeight * Taken.Z;
}

FVector FGJKGeomCylinder::Support(const FVector& Direction) const {
  const FLOAT HorizontalSquared = Direction.X * Direction.X + Direction.Y * Direction.Y;
  // Straight along the axis every point of the rim is equally far, so the +X point is chosen. The
  // same default avoids dividing by a length near zero.
  FLOAT X = 1.f, Y = 0.f;
  if (HorizontalSquared > 1e-8f) {
    const FLOAT Inverse = 1.f / appSqrt(HorizontalSquared);
    X = Direction.X * Inverse;
    Y = Direction.Y * Inverse;
  }
  return FVector(X * Radius * Scale.X, Y * Radius * Scale.Y, SignOf(Direction.Z) * HalfHeight * Scale.Z);
}

void FGJKGeomCylinder::Draw(const FColor& Color, INT Segments, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness,
                            BYTE DepthPriority, FDebugDrawRecorder* LineBatcher) const {
  if (FDebugDrawRecorder* Lines = PickBatcher(LineBatcher, bPersistent, LifeTime))
    Lines->DrawCylinder(FVector(0.f, 0.f, 0.f), Radius * Scale.X, HalfHeight * Scale.Z, Matrix, FLinearColor(Color),
                        Segments * 8, DepthPriority, Thickness, LifeTime);
}

// The rectangle lies in the local YZ plane, so X is 0 whatever the direction.
FVector FGJKGeomRect::Support(const FVector& Direction) const {
  return FVector(0.f, SignOf(Direction.Y * Scale.Y) * HalfWidth, SignOf(Direction.Z * Scale.Z) * HalfHeight);
}

void FGJKGeomRect::Draw(const FColor& Color, INT /*Segments*/, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness,
                        BYTE DepthPriority, FDebugDrawRecorder* LineBatcher) const {
  if (FDebugDrawRecorder* Lines = PickBatcher(LineBatcher, bPersistent, LifeTime)) {
    const FVector Half(0.f, HalfWidth * Scale.Y, HalfHeight * Scale.Z);
    Lines->DrawBox(FBox(-Half, Half), Matrix, FLinearColor(Color), DepthPriority, Thickness, LifeTime);
  }
}

FGJKGeomConvexHull::FGJKGeomConvexHull(const FVector* InVertices, INT InNumVertices, const FMatrix& InMatrix) {
  FVector Taken;
  Matrix = MatrixExtractScale(InMatrix, Taken);
  // A negative count is treated as none. An empty hull has two null arrays, and the methods that
  // read them test NumVertices first.
  NumVertices = Max(InNumVertices, 0);
  Vertices = NumVertices > 0 ? new FVector[NumVertices] : nullptr;
  // One block holds three runs, first the X values, then Y, then Z. RowLengthFor must give the
  // same length here, in FillRows and in BestVertex, or the runs would be read at the wrong
  // offsets.
  Rows = NumVertices > 0 ? new FLOAT[3 * RowLengthFor(NumVertices)] : nullptr;
  FVector Sum(0.f, 0.f, 0.f);
  for (INT i = 0; i < NumVertices; ++i) {
    Vertices[i] = InVertices[i];
    Sum += InVertices[i];
  }
  // The centre of the vertices, in the world.
  LocalCenter = NumVertices > 0 ? Sum / (FLOAT)NumVertices : FVector(0.f, 0.f, 0.f);
  // Matrix has already lost this scale, so it is worked into the vertices and their centre here.
  // Scale stays free for SetScale. Within 1e-4 of one the step is skipped and the vertices keep
  // their exact values.
  if (ScaleDiffersFromOne(Taken)) {
    LocalCenter *= Taken;
    for (INT i = 0; i < NumVertices; ++i) Vertices[i] *= Taken;
  }
  // This has to follow the scaling: the rows are what BestVertex searches, while Support returns
  // from Vertices, and the two must hold the same positions.
  FillRows();
  Center = Matrix.TransformFVector(LocalCenter);
}

// A deep copy with its own heap arrays, so either hull can be destroyed first. The rows are
// rebuilt from the copied vertices.
FGJKGeomConvexHull::FGJKGeomConvexHull(const FGJKGeomConvexHull& Other) : FGJKGeomTransformed(Other) {
  LocalCenter = Other.LocalCenter;
  NumVertices = Other.NumVertices;
  Vertices = NumVertices > 0 ? new FVector[NumVertices] : nullptr;
  Rows = NumVertices > 0 ? new FLOAT[3 * RowLengthFor(NumVertices)] : nullptr;
  for (INT i = 0; i < NumVertices; ++i) Vertices[i] = Other.Vertices[i];
  FillRows();
}

// Both arrays come from Mem and are not owned, so the destructor leaves them alone. The copy must
// not be used after that part of the stack has been released.
FGJKGeomConvexHull::FGJKGeomConvexHull(const FGJKGeomConvexHull& Other, FMemStack& Mem)
    : FGJKGeomTransformed(Other) {
  LocalCenter = Other.LocalCenter;
  NumVertices = Other.NumVertices;
  Vertices = NumVertices > 0 ? new (Mem) FVector[NumVertices] : nullptr;
  Rows = NumVertices > 0 ? new (Mem) FLOAT[3 * RowLengthFor(NumVertices)] : nullptr;
  bOwnsVertices = FALSE;
  for (INT i = 0; i < NumVertices; ++i) Vertices[i] = Other.Vertices[i];
  FillRows();
}

FGJKGeomConvexHull& FGJKGeomConvexHull::operator=(const FGJKGeomConvexHull& Other) {
  // Without this test a self-assignment would free the very vertices it is about to copy.
  if (this == &Other) return *this;
  FGJKGeomTransformed::operator=(Other);
  // The old ownership flag decides what is freed, so it is read before it is set to TRUE. A hull
  // that lived on a memory stack lets go of those arrays and owns heap arrays from here on.
  if (bOwnsVertices) {
    delete[] Vertices;
    delete[] Rows;
  }
  bOwnsVertices = TRUE;
  LocalCenter = Other.LocalCenter;
  NumVertices = Other.NumVertices;
  Vertices = NumVertices > 0 ? new FVector[NumVertices] : nullptr;
  Rows = NumVertices > 0 ? new FLOAT[3 * RowLengthFor(NumVertices)] : nullptr;
  for (INT i = 0; i < NumVertices; ++i) Vertices[i] = Other.Vertices[i];
  FillRows();
  return *this;
}

FGJKGeomConvexHull::~FGJKGeomConvexHull() {
  if (bOwnsVertices) {
    delete[] Vertices;
    delete[] Rows;
  }
}

// Lays the vertices out by component so that four can be tested at once, and must run again
// whenever Vertices changes. With 5 vertices and a row length of 8, X fills slots 0 to 7, Y 8 to
// 15 and Z 16 to 23; the last three slots of each run are padding.
void FGJKGeomConvexHull::FillRows() {
  if (NumVertices == 0) return;
  const INT Length = RowLengthFor(NumVertices);
  for (INT i = 0; i < Length; ++i) {
    // The padding repeats vertex 0: never farther than it, so never picked over it.
    const FVector& P = Vertices[i < NumVertices ? i : 0];
    Rows[i] = P.X;
    Rows[Length + i] = P.Y;
    Rows[2 * Length + i] = P.Z;
  }
}

#if defined(__SSE2__) || defined(_M_X64)
namespace {

// Lane by lane, the better of two candidates: the farther, or on a tie the lower index.
inline void KeepBetter(__m128& Dots, __m128i& Index, const __m128 OtherDots, const __m128i OtherIndex) {
  // Each lane of Take is all ones or all zeros, and the and/andnot pairs below use it to choose
  // between the candidates, as SSE2 has no blend instruction. If both dots are 7 at indices 5 and
  // 2, index 2 is kept.
  const __m128 Take = _mm_or_ps(_mm_cmpgt_ps(OtherDots, Dots),
                                _mm_and_ps(_mm_cmpeq_ps(OtherDots, Dots),
                                           _mm_castsi128_ps(_mm_cmplt_epi32(OtherIndex, Index))));
  Dots = _mm_or_ps(_mm_and_ps(Take, OtherDots), _mm_andnot_ps(Take, Dots));
  const __m128i TakeIndex = _mm_castps_si128(Take);
  Index = _mm_or_si128(_mm_and_si128(TakeIndex, OtherIndex), _mm_andnot_si128(TakeIndex, Index));
}

// A later block replaces a lane only when strictly farther: each lane keeps its first farthest.
inline void KeepFarther(__m128& Dots, __m128i& Index, const __m128 OtherDots, const __m128i OtherIndex) {
  // Comparing the dots is enough here because a lane meets its blocks in rising index order, so on
  // a tie the kept index is already the lower one.
  const __m128 Take = _mm_cmpgt_ps(OtherDots, Dots);
  Dots = _mm_or_ps(_mm_and_ps(Take, OtherDots), _mm_andnot_ps(Take, Dots));
  const __m128i TakeIndex = _mm_castps_si128(Take);
  Index = _mm_or_si128(_mm_and_si128(TakeIndex, OtherIndex), _mm_andnot_si128(TakeIndex, Index));
}

}  // namespace
#endif

// The first vertex farthest along Direction (the dot products as FVector's, term by term).
FORCEINLINE INT FGJKGeomConvexHull::BestVertex(const FVector& Direction) const {
#if defined(__SSE2__) || defined(_M_X64)
  // There must be at least one vertex, which Support checks. The row length must be a multiple of
  // four, since each load reads four values at once.
  const INT Length = RowLengthFor(NumVertices);
  const FLOAT* X = Rows;
  const FLOAT* Y = Rows + Length;
  const FLOAT* Z = Rows + 2 * Length;
  const __m128 DX = _mm_set1_ps(Direction.X), DY = _mm_set1_ps(Direction.Y), DZ = _mm_set1_ps(Direction.Z);
  // The dot products of vertices i to i + 3. The unaligned loads are needed because nothing here
  // aligns Rows to 16 bytes.
  auto Dots = [&](INT i) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(X + i), DX), _mm_mul_ps(_mm_loadu_ps(Y + i), DY)),
                      _mm_mul_ps(_mm_loadu_ps(Z + i), DZ));
  };
  // Two running bests (even and odd blocks of four), so that one does not wait on the other.
  const __m128i Eight = _mm_set1_epi32(8);
  __m128i EvenIndex = _mm_setr_epi32(0, 1, 2, 3);
  __m128 EvenDots = Dots(0);
  __m128i EvenBestIndex = EvenIndex;
  __m128i OddIndex = _mm_setr_epi32(4, 5, 6, 7);
  // With a single block the odd best stays a copy of the even one, so the merge at the end changes
  // nothing.
  __m128 OddDots = EvenDots;
  __m128i OddBestIndex = EvenIndex;
  INT i = 4;
  if (i < Length) {
    OddDots = Dots(i);
    OddBestIndex = OddIndex;
    i += 4;
  }
  // Each turn needs two whole blocks. With a length of 20, the setup takes 0 to 7, the loop takes
  // 8 to 15, and the line after it takes 16 to 19.
  for (; i + 4 < Length; i += 8) {
    EvenIndex = _mm_add_epi32(EvenIndex, Eight);
    OddIndex = _mm_add_epi32(OddIndex, Eight);
    KeepFarther(EvenDots, EvenBestIndex, Dots(i), EvenIndex);
    KeepFarther(OddDots, OddBestIndex, Dots(i + 4), OddIndex);
  }
  // EvenIndex still names the previous even block, so adding eight gives the indices of this last
  // one.
  if (i < Length) KeepFarther(EvenDots, EvenBestIndex, Dots(i), _mm_add_epi32(EvenIndex, Eight));
  // The even best may come from a later block than the odd best, so ties must now compare indices:
  // equal dots at 8 and 5 have to give 5.
  KeepBetter(EvenDots, EvenBestIndex, OddDots, OddBestIndex);
  // Across the lanes: halves, then neighbours.
  KeepBetter(EvenDots, EvenBestIndex, _mm_shuffle_ps(EvenDots, EvenDots, _MM_SHUFFLE(1, 0, 3, 2)),
             _mm_shuffle_epi32(EvenBestIndex, _MM_SHUFFLE(1, 0, 3, 2)));
  // After this step lane 0 holds the best of all four. Dots 3, 9, 9, 1 at indices 0 to 3 leave 9
  // at index 2 in lane 0 and 9 at index 1 in lane 1 after the halves; the neighbour step then
  // settles the tie on index 1.
  KeepBetter(EvenDots, EvenBestIndex, _mm_shuffle_ps(EvenDots, EvenDots, _MM_SHUFFLE(2, 3, 0, 1)),
             _mm_shuffle_epi32(EvenBestIndex, _MM_SHUFFLE(2, 3, 0, 1)));
  // The index is always that of a real vertex: padding ties with vertex 0 but has a higher index,
  // so it loses.
  return _mm_cvtsi128_si32(EvenBestIndex);
#else
  // The strict comparison below keeps the first of equal vertices, the same rule as the vector
  // path.
  INT Best = 0;
  FLOAT BestDot = Vertices[0] | Direction;
  for (INT i = 1; i < NumVertices; ++i) {
    const FLOAT Dot = Vertices[i] | Direction;
    if (Dot > BestDot) {
      BestDot = Dot;
      Best = i;
    }
  }
  return Best;
#endif
}

FVector FGJKGeomConvexHull::Support(const FVector& Direction) const {
  if (NumVertices == 0) return FVector(0.f, 0.f, 0.f);
  // The search direction is scaled too, because the winner must be farthest after scaling. With
  // scale (2, 1, 1) and direction (1, 1.5, 0), the vertex (1, 0, 0) wins over (0, 1, 0), since its
  // scaled dot is 2 against 1.5; the plain direction would choose the other one.
  return Vertices[BestVertex(Direction * Scale)] * Scale;
}

FVector FGJKGeomConvexHull::SupportWorld(const FVector& Direction) const {
  const FVector Local(Direction | Matrix.GetAxis(0), Direction | Matrix.GetAxis(1), Direction | Matrix.GetAxis(2));
  return Matrix.TransformFVector(FGJKGeomConvexHull::Support(Local));
}

void FGJKGeomConvexHull::Draw(const FColor& Color, INT /*Segments*/, UBOOL bPersistent, FLOAT LifeTime,
                              FLOAT Thickness, BYTE DepthPriority, FDebugDrawRecorder* LineBatcher) const {
  FDebugDrawRecorder* Lines = PickBatcher(LineBatcher, bPersistent, LifeTime);
  if (!Lines || NumVertices == 0) return;
  TArray<FVector> Points;
  Points.Empty(NumVertices);
  const UBOOL bScaled = ScaleDiffersFromOne(Scale);
  // Matrix does not contain Scale, so the points are scaled before the hull's edges are built and
  // drawn through it.
  for (INT i = 0; i < NumVertices; ++i) Points.AddItem(bScaled ? Vertices[i] * Scale : Vertices[i]);
  DrawHull(Points.GetData(), Points.Num(), Matrix, FLinearColor(Color), DepthPriority, Thickness, LifeTime, *Lines,
           TRUE);
}

// The hull is referenced, not copied, so it must outlive this shape. InMatrix is kept with its
// stretch, which therefore also enters Determinant.
FGJKGeomConvexMesh::FGJKGeomConvexMesh(const FCollisionConvexHull& InHull, const FMatrix& InMatrix)
    : FGJKGeomTransformed(InMatrix), Hull(&InHull), Determinant(RotationDeterminant(InMatrix)) {
  const TArray<FVector>& Points = InHull.GetVertices();
  FVector Sum(0.f, 0.f, 0.f);
  for (const FVector& Point : Points) Sum += Point;
  LocalCenter = Points.Num() > 0 ? Sum / (FLOAT)Points.Num() : Sum;
  Center = Matrix.TransformFVector(LocalCenter);
}

FGJKGeomConvexMesh::FGJKGeomConvexMesh(const FKConvexElem& Elem, const FMatrix& InMatrix)
    : FGJKGeomConvexMesh(Elem.Hull, InMatrix) {}

// Searches the hull's own unscaled vertices; the stretch comes in through Matrix when SupportWorld
// transforms the direction and the result. Equal vertices resolve to the first.
FVector FGJKGeomConvexMesh::Support(const FVector& Direction) const {
  const TArray<FVector>& Points = Hull->GetVertices();
  if (Points.Num() == 0) return FVector(0.f, 0.f, 0.f);
  INT Best = 0;
  FLOAT BestDot = Points(0) | Direction;
  for (INT i = 1; i < Points.Num(); ++i) {
    const FLOAT Dot = Points(i) | Direction;
    if (Dot > BestDot) {
      BestDot = Dot;
      Best = i;
    }
  }
  return Points(Best);
}

void FGJKGeomConvexMesh::Draw(const FColor& Color, INT /*Segments*/, UBOOL bPersistent, FLOAT LifeTime,
                              FLOAT Thickness, BYTE DepthPriority, FDebugDrawRecorder* LineBatcher) const {
  FDebugDrawRecorder* Lines = PickBatcher(LineBatcher, bPersistent, LifeTime);
  const TArray<FVector>& Points = Hull->GetVertices();
  if (!Lines || Points.Num() == 0) return;
  DrawHull(Points.GetData(), Points.Num(), Matrix, FLinearColor(Color), DepthPriority, Thickness, LifeTime, *Lines,
           TRUE);
}

// ----------------------------------------------------------------------------------------------
// Shapes without a frame.

FGJKGeomExtentCylinder::FGJKGeomExtentCylinder(const FVector& InCenter, FLOAT InRadius, FLOAT InHalfHeight)
    : Radius(Abs(InRadius)), HalfHeight(Abs(InHalfHeight)) {
  Center = InCenter;
}

// The axis is fixed to Z because there is no frame. The returned point is relative to the centre:
// Center is not added here, whereas the segment's Support adds it.
FVector FGJKGeomExtentCylinder::Support(const FVector& Direction) const {
  const FLOAT HorizontalSquared = Direction.X * Direction.X + Direction.Y * Direction.Y;
  FLOAT X = 1.f, Y = 0.f;
  if (HorizontalSquared > 1e-8f) {
    const FLOAT Inverse = 1.f / appSqrt(HorizontalSquared);
    X = Direction.X * Inverse;
    Y = Direction.Y * Inverse;
  }
  return FVector(X * Radius, Y * Radius, SignOf(Direction.Z) * HalfHeight);
}

void FGJKGeomExtentCylinder::Draw(const FColor& Color, INT Segments, UBOOL bPersistent, FLOAT LifeTime,
                                  FLOAT Thickness, BYTE DepthPriority, FDebugDrawRecorder* LineBatcher) const {
  if (FDebugDrawRecorder* Lines = PickBatcher(LineBatcher, bPersistent, LifeTime))
    Lines->DrawCylinder(Center, Radius, HalfHeight, FMatrix::Identity, FLinearColor(Color), Segments * 8,
                        DepthPriority, Thickness, LifeTime);
}

void FGJKGeomPoint::Draw(const FColor& Color, INT /*Segments*/, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness,
                         BYTE DepthPriority, FDebugDrawRecorder* LineBatcher) const {
  if (FDebugDrawRecorder* Lines = PickBatcher(LineBatcher, bPersistent, LifeTime))
    Lines->DrawPoint(Center, FLinearColor(Color), Thickness, DepthPriority, LifeTime);
}

// Only the addresses of the corners are kept, so they must outlive the triangle; temporaries would
// dangle. Moving a corner later changes the support points but not Center, which is computed once
// here.
FGJKGeomTriangle::FGJKGeomTriangle(const FVector& A, const FVector& B, const FVector& C) : Points{&A, &B, &C} {
  Center = (A + B + C) / 3.f;
}

FVector FGJKGeomTriangle::Support(const FVector& Direction) const {
  INT Best = 0;
  FLOAT BestDot = *Points[0] | Direction;
  for (INT i = 1; i < 3; ++i) {
    const FLOAT Dot = *Points[i] | Direction;
    if (Dot > BestDot) {
      BestDot = Dot;
      Best = i;
    }
  }
  return *Points[Best];
}

void FGJKGeomTriangle::Draw(const FColor& Color, INT /*Segments*/, UBOOL bPersistent, FLOAT LifeTime,
                            FLOAT Thickness, BYTE DepthPriority, FDebugDrawRecorder* LineBatcher) const {
  FDebugDrawRecorder* Lines = PickBatcher(LineBatcher, bPersistent, LifeTime);
  if (!Lines) return;
  const FLinearColor LineColor(Color);
  for (INT i = 0; i < 3; ++i)
    Lines->DrawLine(*Points[i], *Points[(i + 1) % 3], LineColor, DepthPriority, Thickness, LifeTime);
}

// Both shapes are held by address and must outlive the sum. Center is read from them now and does
// not follow if they move later.
FGJKGeomSum::FGJKGeomSum(const FGJKGeom& InA, const FGJKGeom& InB) : A(&InA), B(&InB), Offset(0.f, 0.f, 0.f) {
  Center = InA.GetCenter() + InB.GetCenter();
}

// The order of the arguments matters: the centre is that of B minus that of A, so swapping them
// flips its sign.
FGJKGeomDifference::FGJKGeomDifference(const FGJKGeom& InA, const FGJKGeom& InB) : A(&InA), B(&InB) {
  Center = InB.GetCenter() - InA.GetCenter();
}

// The centre is the middle of the path plus the shape's own centre. From (0, 0, 0) to (10, 0, 0)
// with a shape centred at (0, 0, 2) it is (5, 0, 2).
FGJKGeomSwept::FGJKGeomSwept(const FGJKGeom& InShape, const FVector& InStart, const FVector& InEnd)
    : Shape(&InShape), Start(InStart), End(InEnd), Delta(InEnd - InStart) {
  Center = (InStart + InEnd) * 0.5f + InShape.GetCenter();
}

FGJKGeomSegment::FGJKGeomSegment(const FVector& InCenter, const FVector& InHalfAxis)
    : HalfAxis(InHalfAxis), Scale(1.f, 1.f, 1.f) {
  Center = InCenter;
}

// The farthest point is one of the two ends, picked by whether the axis points along Direction. A
// perpendicular direction takes the positive end.
FVector FGJKGeomSegment::Support(const FVector& Direction) const {
  return Center + HalfAxis * Scale * SignOf(HalfAxis | Direction);
}

// The extent is computed at once instead of being marked invalid, as it is cheap for a segment.
void FGJKGeomSegment::SetScale(const FVector& InScale) {
  Scale = InScale;
  ComputeExtent();
}

// The ends lie symmetrically about the centre, so the half size follows without any support call:
// a half axis of (3, -4, 0) at scale 1 gives (3, 4, 0).
void FGJKGeomSegment::ComputeExtent() const { Extent = (HalfAxis * Scale).GetAbs(); }

void FGJKGeomSegment::Draw(const FColor& Color, INT /*Segments*/, UBOOL bPersistent, FLOAT LifeTime, FLOAT Thickness,
                           BYTE DepthPriority, FDebugDrawRecorder* LineBatcher) const {
  if (FDebugDrawRecorder* Lines = PickBatcher(LineBatcher, bPersistent, LifeTime))
    Lines->DrawLine(Center - HalfAxis * Scale, Center + HalfAxis * Scale, FLinearColor(Color), DepthPriority,
                    Thickness, LifeTime);
}

// A capsule is every point of a segment widened by a sphere at the origin. Sum takes the addresses
// of both members and reads their centres, so they must be declared before it in the class to be
// constructed first.
FGJKGeomCapsule::FGJKGeomCapsule(const FVector& InCenter, const FVector& InHalfAxis, FLOAT Radius)
    : Sphere(Radius, FMatrix::Identity), Segment(InCenter, InHalfAxis), Sum(Sphere, Segment) {}

// ----------------------------------------------------------------------------------------------
// Hull builders.

void BuildConvexHullFromPlanes(const FPlane* Planes, INT NumPlanes, TArray<FVector>& OutVertices, FLOAT Tolerance) {
  OutVertices.Empty();
  btAlignedObjectArray<btVector3> Equations;
  for (INT i = 0; i < NumPlanes; ++i) {
    btVector3 Equation(Planes[i].X, Planes[i].Y, Planes[i].Z);
    // The sign changes because the two plane forms differ: here a point on the plane has a dot
    // product equal to W, while Bullet expects the dot product plus the fourth value to be zero.
    // The plane Z = 5 is passed as (0, 0, 1, -5).
    Equation[3] = -Planes[i].W;
    Equations.push_back(Equation);
  }
  btAlignedObjectArray<btVector3> Points;
  btGeometryUtil::getVerticesFromPlaneEquations(Equations, Points);
  // Where more than three planes meet, several triples of them yield the same corner. A point
  // within Tolerance of one already kept is dropped, and squared distances are compared to avoid
  // the roots.
  const FLOAT ToleranceSquared = Tolerance * Tolerance;
  for (INT i = 0; i < Points.size(); ++i) {
    const FVector Point(Points[i].x(), Points[i].y(), Points[i].z());
    UBOOL bSeen = FALSE;
    for (const FVector& Kept : OutVertices) {
      if ((Kept - Point).SizeSquared() <= ToleranceSquared) {
        bSeen = TRUE;
        break;
      }
    }
    if (!bSeen) OutVertices.AddItem(Point);
  }
}

UBOOL BuildConvexHullFromPoints(const FVector* Points, INT NumPoints, TArray<INT>& OutEdges) {
  OutEdges.Empty();
  // Fewer than four points cannot enclose a volume. Every FALSE return leaves OutEdges empty.
  if (NumPoints < 4) return FALSE;
  btConvexHullComputer Computer;
  TArray<FLOAT> Coordinates;
  // The coordinates are packed without gaps, which is what the stride of three floats passed to
  // compute relies on.
  Coordinates.Empty(NumPoints * 3);
  for (INT i = 0; i < NumPoints; ++i) {
    Coordinates.AddItem(Points[i].X);
    Coordinates.AddItem(Points[i].Y);
    Coordinates.AddItem(Points[i].Z);
  }
  if (Computer.compute(Coordinates.GetData(), (int)sizeof(FLOAT) * 3, NumPoints, 0.f, 0.f) < 0.f ||
      Computer.vertices.size() < 4 || Computer.faces.size() < 4) {
    return FALSE;
  }
  // The hull's vertices back to the caller's points.
  TArray<INT> Original;
  // The computer returns positions in an order of its own, so each one is matched to the nearest
  // input point. Of duplicated input points the one with the lowest index is taken. The cost is
  // hull vertices times input points.
  for (INT v = 0; v < Computer.vertices.size(); ++v) {
    const btVector3& P = Computer.vertices[v];
    INT Best = 0;
    FLOAT BestDistance = 3.4e38f;
    for (INT i = 0; i < NumPoints; ++i) {
      const FLOAT Distance = (Points[i] - FVector(P.x(), P.y(), P.z())).SizeSquared();
      if (Distance < BestDistance) {
        BestDistance = Distance;
        Best = i;
      }
    }
    Original.AddItem(Best);
  }
  for (INT e = 0; e < Computer.edges.size(); ++e) {
    const btConvexHullComputer::Edge& Edge = Computer.edges[e];
    const INT Source = Edge.getSourceVertex(), Target = Edge.getTargetVertex();
    // Each edge is stored twice, once each way.
    if (Source < Target) {
      // Original turns the hull's vertex numbers into indices of the caller's array; without it
      // the pairs would point at the wrong points.
      OutEdges.AddItem(Original(Source));
      OutEdges.AddItem(Original(Target));
    }
  }
  return OutEdges.Num() > 0;
}

// ----------------------------------------------------------------------------------------------
// Aggregate geometry.

void AppendAggGeomGJKGeoms(const FKAggregateGeom& AggGeom, FMemStack& Mem, TArray<FGJKGeom*>& Shapes,
                           const FMatrix& Matrix, const FVector& Scale) {
  // The scale is applied before Matrix, so it stretches along the body's own axes and not along
  // those of the world.
  const FMatrix ScaledMatrix = FScaleMatrix(Scale) * Matrix;
  // Shapes is appended to, not emptied. The shapes live in Mem, so the pointers are good only
  // until that memory is released.
  for (const FKBoxElem& Box : AggGeom.BoxElems) Shapes.AddItem(new (Mem) FGJKGeomBox(Box, ScaledMatrix));
  for (const FKConvexElem& Convex : AggGeom.ConvexElems)
    Shapes.AddItem(new (Mem) FGJKGeomConvexMesh(Convex, ScaledMatrix));
  // Spheres and capsules do not stretch.
  if (Abs(Abs(Scale.X) - Abs(Scale.Y)) >= 1e-4f || Abs(Abs(Scale.Y) - Abs(Scale.Z)) >= 1e-4f) return;
  // Reached only when the three scales agree in size to within 1e-4. A scale of (2, -2, 2) gets
  // here, while (2, 2, 1) has already returned with just the boxes and convex shapes.
  for (const FKSphereElem& Sphere : AggGeom.SphereElems)
    Shapes.AddItem(new (Mem) FGJKGeomSphere(Sphere, ScaledMatrix));
  for (const FKSphylElem& Capsule : AggGeom.SphylElems) {
    FGJKGeomSphere* Sphere = new (Mem) FGJKGeomSphere(Capsule.Radius, FMatrix::Identity);
    // The direction goes through Matrix and not ScaledMatrix because Scale is multiplied in at the
    // end; using both would apply it twice. With a rigid Matrix, a length of 40 at scale 2 gives a
    // half axis of 40.
    const FVector HalfAxis = Matrix.TransformNormal(Capsule.TM.GetAxis(2)) * (Capsule.Length * 0.5f) * Scale;
    FGJKGeomSegment* Segment =
        new (Mem) FGJKGeomSegment(ScaledMatrix.TransformFVector(Capsule.TM.GetOrigin()), HalfAxis);
    // The sum refers to the sphere and the segment by address, so they are placed in Mem as well
    // and share its lifetime. Only the sum is added to Shapes.
    Shapes.AddItem(new (Mem) FGJKGeomSum(*Sphere, *Segment));
  }
}
