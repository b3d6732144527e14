// The simple shapes' precise checks, the convex hull and the placed shape.
#include "UnCollisionPrivate.h"

#include <cmath>
#include <new>

namespace CollisionPrivate {

// Depth is not used here: a sweep that starts inside reports the start itself as its location with
// Time 0, while moving out by the depth is left to FinishPointHit.
void FinishSweepHit(FCheckResult& Result, const FRawHit& Hit, const FVector& Start, const FVector& Delta,
                    DWORD TraceFlags) {
  // Raw normals come in whatever length the sweeps made them, such as a cross product of two edges
  // or a plane taken through a scaled matrix, so the back-off below needs the unit one.
  FVector Normal = Hit.Normal.SafeNormal();
  // A normal too short to normalise is replaced by the direction against the path, or by straight
  // up when there is no path either, so callers still get a unit vector.
  if (Normal.IsZero()) Normal = Delta.IsZero() ? FVector(0.f, 0.f, 1.f) : -Delta.SafeNormal();
  FLOAT Time = Clamp(Hit.Time, 0.f, 1.f);
  // A start-inside hit and a contact at time 0 have no path behind them to back along, so both
  // keep their time.
  if (!Hit.bStartPenetrating && !(TraceFlags & TRACE_Accurate) && Time > 0.f) {
    const FLOAT Dist = Delta.Size();
    if (Dist > 0.f) {
      // Back off so the box ends COLLISION_SKIN away along the normal; a grazing hit would need a
      // long way back for that, so the pull-back along the path is capped.
      const FLOAT Cos = -(Delta | Normal) / Dist;
      // At this cosine COLLISION_SKIN / Cos equals COLLISION_MAX_BACKOFF, so the two branches
      // below meet without a jump. A zero or negative cosine takes the cap as well, which keeps it
      // out of the division.
      const FLOAT MinCos = COLLISION_SKIN / COLLISION_MAX_BACKOFF;
      const FLOAT PullBack = Cos > MinCos ? COLLISION_SKIN / Cos : COLLISION_MAX_BACKOFF;
      // PullBack is a distance and Time a fraction of the path, hence the division. On a path 100
      // long met head-on, Cos is 1 and the time drops by COLLISION_SKIN / 100. The floor of 0
      // keeps the location from falling behind the start.
      Time = Max(Time - PullBack / Dist, 0.f);
    }
  }
  Result.Time = Time;
  // This uses the time after back-off, so Time and Location always describe the same point of the
  // path.
  Result.Location = Start + Delta * Time;
  Result.Normal = Normal;
  Result.bStartPenetrating = Hit.bStartPenetrating;
  Result.Item = Hit.Item;
  Result.SurfaceIndex = Hit.SurfaceIndex;
}

// An overlap has no path to back along, so the location is moved out along the normal instead.
// With Depth 3, a normal pointing up and a height of 10, the result lies at 13 plus the skin.
void FinishPointHit(FCheckResult& Result, const FRawHit& Hit, const FVector& Location, DWORD TraceFlags) {
  FVector Normal = Hit.Normal.SafeNormal();
  if (Normal.IsZero()) Normal = FVector(0.f, 0.f, 1.f);
  // With TRACE_Accurate the result ends exactly on the boundary, which counts as touching because
  // insides are open.
  const FLOAT Skin = (TraceFlags & TRACE_Accurate) ? 0.f : COLLISION_SKIN;
  Result.Time = 0.f;
  Result.Location = Location + Normal * (Hit.Depth + Skin);
  Result.Normal = Normal;
  Result.bStartPenetrating = TRUE;
  Result.Item = Hit.Item;
  Result.SurfaceIndex = Hit.SurfaceIndex;
}

}  // namespace CollisionPrivate

using namespace CollisionPrivate;

namespace {

// The open interval of t in which |P + t * V| < R (squared maths in double: the terms cancel).
UBOOL RoundInterval(const FVector& P, const FVector& V, FLOAT R, FLOAT& T0, FLOAT& T1) {
  // A, B and C are the terms of A*t*t + 2*B*t + C, which is |P + t * V| squared less R squared.
  // For P = (-5,0,0), V = (10,0,0) and R = 1 they are 100, -50 and 24, so Disc is 100, Root is 10
  // and the interval runs from 0.4 to 0.6.
  const DOUBLE A = (DOUBLE)V.X * V.X + (DOUBLE)V.Y * V.Y + (DOUBLE)V.Z * V.Z;
  const DOUBLE B = (DOUBLE)P.X * V.X + (DOUBLE)P.Y * V.Y + (DOUBLE)P.Z * V.Z;
  const DOUBLE C = (DOUBLE)P.X * P.X + (DOUBLE)P.Y * P.Y + (DOUBLE)P.Z * P.Z - (DOUBLE)R * R;
  // Without motion the point is inside at all times or at none. Callers rely on this when the path
  // runs along a cylinder's axis and its flattened velocity is zero.
  if (A == 0.0) {
    if (C < 0.0) {
      T0 = -BIG_NUMBER;
      T1 = BIG_NUMBER;
      return TRUE;
    }
    return FALSE;
  }
  const DOUBLE Disc = B * B - A * C;
  // A discriminant of zero is a path that only grazes the surface, and an open region is not
  // entered by touching it.
  if (Disc <= 0.0) return FALSE;
  const DOUBLE Root = std::sqrt(Disc);
  T0 = (FLOAT)((-B - Root) / A);
  T1 = (FLOAT)((-B + Root) / A);
  // Two distinct roots in double can round to the same FLOAT, and such an empty interval is
  // reported as a miss.
  return T0 < T1;
}

// The open interval in which P + t * V is strictly inside the box of half-size E about the origin.
UBOOL OpenBoxInterval(const FVector& E, const FVector& P, const FVector& V, FLOAT& T0, FLOAT& T1) {
  // Begin with all of time and narrow it axis by axis. With a half-size of 2, a position of -6 and
  // a velocity of 8, one axis allows 0.5 to 1.
  T0 = -BIG_NUMBER;
  T1 = BIG_NUMBER;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    const FLOAT Half = E[Axis];
    // A box with no thickness has no open inside. The rounded shapes rely on this to drop their
    // degenerate pieces, whose space the cylinders, circles or spheres cover.
    if (Half <= 0.f) return FALSE;
    const FLOAT Pi = P[Axis];
    const FLOAT Vi = V[Axis];
    if (Vi == 0.f) {
      // The point never moves along this axis, so it has to lie strictly between the faces
      // already; otherwise no time will do.
      if (!(Pi > -Half && Pi < Half)) return FALSE;
      continue;
    }
    FLOAT A = (-Half - Pi) / Vi;
    FLOAT B = (Half - Pi) / Vi;
    // Moving in the negative direction meets the upper face first, which leaves the two times in
    // reverse order.
    if (A > B) std::swap(A, B);
    T0 = Max(T0, A);
    T1 = Min(T1, B);
    if (!(T0 < T1)) return FALSE;
  }
  return TRUE;
}

// Keeps the earliest entry among the pieces of a convex union.
struct FUnionEntry {
  // BIG_NUMBER stands for no piece entered, and it also fails the caller's test against the end of
  // the path.
  FLOAT Time = BIG_NUMBER;
  void Offer(FLOAT T0, FLOAT T1) {
    // A piece already left at the start is ignored, and one that is entered before the start
    // counts as entered at 0.
    if (T1 > 0.f && T0 < T1) Time = Min(Time, Max(T0, 0.f));
  }
};

// Gives the point of the box nearest to P. P less this point is zero inside the box and otherwise
// points straight away from it, which is what the depths and normals below are built from.
FVector ClampToBox(const FVector& P, const FVector& E) {
  return FVector(Clamp(P.X, -E.X, E.X), Clamp(P.Y, -E.Y, E.Y), Clamp(P.Z, -E.Z, E.Z));
}

// The shortest way out of the region within R of the box of half-size E about the origin, for a
// point Q strictly inside it.
void RoundedBoxWayOut(const FVector& Q, const FVector& E, FLOAT R, FRawHit& Hit) {
  // Out is non-zero when Q lies in the rounded shell. With E = (2,2,2), R = 1 and Q = (2.5,0,0) it
  // is 0.5 long, so the way out is another 0.5 along X.
  const FVector Out = Q - ClampToBox(Q, E);
  const FLOAT OutSq = Out.SizeSquared();
  if (OutSq > 0.f) {
    const FLOAT Dist = appSqrt(OutSq);
    Hit.Normal = Out / Dist;
    Hit.Depth = R - Dist;
    return;
  }
  // Q is within the core box, so the nearest face gives the direction, and the shell of thickness
  // R has to be crossed as well. With the same E and R, Q = (1.5,0,0) has 0.5 of room and a depth
  // of 1.5.
  INT Best = 0;
  FLOAT BestRoom = BIG_NUMBER;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    const FLOAT Room = E[Axis] - Abs(Q[Axis]);
    // The strict comparison lets the lower axis win a tie. It also means an axis of size
    // BIG_NUMBER is never chosen for a point at 0 on it, which is how the prism keeps its height
    // out of this.
    if (Room < BestRoom) {
      BestRoom = Room;
      Best = Axis;
    }
  }
  FVector Normal;
  // A point exactly in the middle goes out on the positive side. The other two components stay at
  // the zero that a default FVector holds.
  Normal[Best] = Q[Best] < 0.f ? -1.f : 1.f;
  Hit.Normal = Normal;
  Hit.Depth = R + BestRoom;
}

// Whether Q lies strictly inside the region within R of the box of half-size E about the origin
// (with no radius, strictly inside the box itself).
UBOOL IsInsideRoundedBox(const FVector& Q, const FVector& E, FLOAT R) {
  // Inside the core box the distance is 0, which could never be less than a zero radius, so the
  // case without a radius needs its own test below.
  if (R > 0.f) return (Q - ClampToBox(Q, E)).SizeSquared() < R * R;
  return Abs(Q.X) < E.X && Abs(Q.Y) < E.Y && Abs(Q.Z) < E.Z;
}

// The box of half-size E about C grown by R all round (the sum of a sphere and a box), against
// the point S + t * D.
UBOOL SweepRoundedBox(const FVector& C, const FVector& E, FLOAT R, const FVector& S, const FVector& D, FRawHit& Hit) {
  // From here on the box is centred on the origin, and Q is the start relative to it.
  const FVector Q = S - C;
  if (IsInsideRoundedBox(Q, E, R)) {
    RoundedBoxWayOut(Q, E, R, Hit);
    Hit.Time = 0.f;
    Hit.bStartPenetrating = TRUE;
    return TRUE;
  }
  // A point check arrives with no motion and ends here when it is not inside. Everything below may
  // assume that D has some length.
  if (D.IsZero()) return FALSE;
  // The box around the whole rounded region is a cheap rejection before up to 23 pieces are tried.
  // Entry itself is not used, since the path may enter this box at a corner that the rounding cuts
  // away.
  const FVector Outer = E + FVector(R, R, R);
  FLOAT Entry;
  if (!SegmentBoxEntry(-Outer, Outer, Q, D, Entry)) return FALSE;

  // The region is the union of three boxes grown along one axis each, twelve edge cylinders and
  // eight corner spheres; being convex, the path enters it where it enters the first piece.
  FUnionEntry First;
  FLOAT T0, T1;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    FVector Grown = E;
    // Only one axis is grown at a time. Growing all three would fill in the edges and corners that
    // have to stay round.
    Grown[Axis] += R;
    if (OpenBoxInterval(Grown, Q, D, T0, T1)) First.Offer(T0, T1);
  }
  for (INT Axis = 0; Axis < 3; ++Axis) {
    // J and K are the two axes across the edge, so the edges along X (Axis 0) are placed by their
    // Y and Z.
    const INT J = (Axis + 1) % 3;
    const INT K = (Axis + 2) % 3;
    // An edge without length or radius has no volume. Where the box is flat, the corner spheres
    // take over its place.
    if (E[Axis] <= 0.f || R <= 0.f) continue;
    for (INT Corner = 0; Corner < 4; ++Corner) {
      FVector Offset;
      // The two bits of Corner pick the signs, which gives the four parallel edges. Offset along
      // Axis stays 0, so P[Axis] is still measured from the middle of the edge.
      Offset[J] = (Corner & 1) ? E[J] : -E[J];
      Offset[K] = (Corner & 2) ? E[K] : -E[K];
      FVector P = Q - Offset;
      FVector V = D;
      const FLOAT Along = P[Axis];
      const FLOAT AlongV = V[Axis];
      // Dropping the part along the edge turns the cylinder into a circle across it, which
      // RoundInterval can solve. Along and AlongV keep what was dropped for the length test.
      P[Axis] = 0.f;
      V[Axis] = 0.f;
      if (!RoundInterval(P, V, R, T0, T1)) continue;
      // Within the edge's length.
      if (AlongV == 0.f) {
        // The path runs level with the edge's middle plane, so its place along the edge is fixed
        // and is either between the ends or not.
        if (!(Along > -E[Axis] && Along < E[Axis])) continue;
      } else {
        FLOAT A = (-E[Axis] - Along) / AlongV;
        FLOAT B = (E[Axis] - Along) / AlongV;
        if (A > B) std::swap(A, B);
        // Trimming can leave T0 at or after T1, when the path is level with the edge only while it
        // is outside the circle. Offer discards that.
        T0 = Max(T0, A);
        T1 = Min(T1, B);
      }
      First.Offer(T0, T1);
    }
  }
  for (INT Corner = 0; Corner < 8 && R > 0.f; ++Corner) {
    // A flat box has its corners in pairs.
    if (((Corner & 1) && E.X == 0.f) || ((Corner & 2) && E.Y == 0.f) || ((Corner & 4) && E.Z == 0.f)) continue;
    // With E.X at 0 both signs give the same centre, so only the corner with that bit clear gets
    // this far. For a sphere against a moving point all three sizes are 0 and a single sphere is
    // left.
    const FVector Offset((Corner & 1) ? E.X : -E.X, (Corner & 2) ? E.Y : -E.Y, (Corner & 4) ? E.Z : -E.Z);
    if (RoundInterval(Q - Offset, D, R, T0, T1)) First.Offer(T0, T1);
  }
  // This covers both a region that is reached after the end of the path and one that is never
  // reached.
  if (First.Time > 1.f) return FALSE;
  const FVector At = Q + D * First.Time;
  Hit.Time = First.Time;
  // The direction from the nearest point of the core box is square to a face, and radial on an
  // edge or corner. It is left at length R for FinishSweepHit to normalise.
  Hit.Normal = At - ClampToBox(At, E);
  // An entry point that lies on the core box itself gives no direction, so the normal is taken
  // against the path.
  if (Hit.Normal.IsNearlyZero(1e-6f)) Hit.Normal = -D;
  Hit.bStartPenetrating = FALSE;
  return TRUE;
}

// The upright prism whose floor is the rectangle of half-size (A, B) grown by R and whose half
// height is H, about C, against the point S + t * D: an upright cylinder summed with a box.
UBOOL SweepRoundedPrism(const FVector& C, FLOAT A, FLOAT B, FLOAT R, FLOAT H, const FVector& S, const FVector& D,
                        FRawHit& Hit) {
  // The prism is a flat footprint times a range of heights, so both parts are solved apart and the
  // path is inside while it is inside both.
  const FVector Q = S - C;
  const FVector Rect(A, B, 0.f);
  const FVector Flat(Q.X, Q.Y, 0.f);
  // The footprint is passed as a box of unlimited height with the point flattened to height 0, so
  // Z has no say in the flat tests.
  if (Abs(Q.Z) < H && IsInsideRoundedBox(Flat, FVector(A, B, BIG_NUMBER), R)) {
    FRawHit Across;
    RoundedBoxWayOut(Flat, FVector(A, B, BIG_NUMBER), R, Across);
    const FLOAT Vertical = H - Abs(Q.Z);
    // The shorter way out wins, and a tie goes sideways. With H = 40, Q.Z = 38 and 5 left to the
    // side, the way out is 2 upwards.
    if (Vertical < Across.Depth) {
      Hit.Normal = FVector(0.f, 0.f, Q.Z < 0.f ? -1.f : 1.f);
      Hit.Depth = Vertical;
    } else {
      Hit.Normal = Across.Normal;
      Hit.Depth = Across.Depth;
    }
    Hit.Time = 0.f;
    Hit.bStartPenetrating = TRUE;
    return TRUE;
  }
  // A point check that is not inside ends here, and so does a prism with no height, which has no
  // inside to enter.
  if (D.IsZero() || H <= 0.f) return FALSE;

  // Up and down.
  FLOAT Z0 = -BIG_NUMBER, Z1 = BIG_NUMBER;
  if (D.Z == 0.f) {
    // On a level path the height never changes, so it has to be strictly within the prism from the
    // start.
    if (!(Abs(Q.Z) < H)) return FALSE;
  } else {
    Z0 = (-H - Q.Z) / D.Z;
    Z1 = (H - Q.Z) / D.Z;
    if (Z0 > Z1) std::swap(Z0, Z1);
  }
  // Across: two rectangles and four corner circles.
  const FVector FlatD(D.X, D.Y, 0.f);
  // Starting with the bounds crossed means that a footprint no piece covers gives Enter after
  // Leave, and so a miss.
  FLOAT F0 = BIG_NUMBER, F1 = -BIG_NUMBER;
  FLOAT T0, T1;
  auto Piece = [&](FLOAT In, FLOAT Out) {
    if (In < Out) {
      // The pieces together form one convex footprint, so the time inside it runs from the
      // earliest entry to the latest exit. Times before 0 are kept, because the range still has to
      // be intersected with the one for height.
      F0 = Min(F0, In);
      F1 = Max(F1, Out);
    }
  };
  if (OpenBoxInterval(FVector(A + R, B, BIG_NUMBER), Flat, FlatD, T0, T1)) Piece(T0, T1);
  if (OpenBoxInterval(FVector(A, B + R, BIG_NUMBER), Flat, FlatD, T0, T1)) Piece(T0, T1);
  for (INT Corner = 0; Corner < 4 && R > 0.f; ++Corner) {
    // With no width along an axis, corners on its two sides coincide and one of each pair is
    // enough. For a point against a cylinder that leaves one circle.
    if (((Corner & 1) && A == 0.f) || ((Corner & 2) && B == 0.f)) continue;
    const FVector Offset((Corner & 1) ? A : -A, (Corner & 2) ? B : -B, 0.f);
    if (RoundInterval(Flat - Offset, FlatD, R, T0, T1)) Piece(T0, T1);
  }
  // The path is inside the prism from the later entry to the earlier exit. With heights entered at
  // 0.25 and the footprint at 0.4, the hit is at 0.4 and on the side.
  const FLOAT Enter = Max(F0, Z0);
  const FLOAT Leave = Min(F1, Z1);
  // Leave at or before 0 means touching or past at the start. A start strictly inside was answered
  // above, so an entry before 0 leaves nothing to report.
  if (!(Enter < Leave) || Leave <= 0.f || Enter > 1.f || Enter < 0.f) return FALSE;
  Hit.Time = Enter;
  // Whichever range was entered last is the surface that was hit, and an exact tie on the rim
  // counts as the cap. The cap's normal faces against the vertical motion.
  if (Z0 >= F0) {
    Hit.Normal = FVector(0.f, 0.f, D.Z > 0.f ? -1.f : 1.f);
  } else {
    const FVector At = Flat + FlatD * Enter;
    Hit.Normal = At - ClampToBox(At, Rect);
    if (Hit.Normal.IsNearlyZero(1e-6f)) Hit.Normal = -FlatD;
  }
  Hit.bStartPenetrating = FALSE;
  return TRUE;
}

// Two boxes are apart exactly when some axis separates them, and the candidates are three face
// axes of each box and the nine cross products of their edges. Each becomes one slab of up to 15.
// FSweep keeps the first of equal times and depths, so adding the face axes first makes them win
// ties against edge axes.
UBOOL SweepOrientedBox(const FCollisionOrientedBox& Box, const FVector& S, const FVector& D, const FVector& E,
                       FRawHit& Hit) {
  FSweep Sweep(S, D);
  for (INT i = 0; i < 3; ++i) {
    const FVector& U = Box.Axes[i];
    const FLOAT Mid = Box.Center | U;
    // The moving box adds its own reach along U. For E = (2,2,0) and U = (0.6,0.8,0) that is 2.8,
    // so a half-size of 10 becomes 12.8.
    const FLOAT Reach = Box.Extent[i] + BoxSupport(E, U);
    Sweep.AddSlab(U, Mid - Reach, Mid + Reach);
  }
  for (INT k = 0; k < 3; ++k) {
    FVector Axis;
    Axis[k] = 1.f;
    // Now the moving box's own face axes, which are the world axes; here the oriented box's reach
    // is the sum of its half-sizes projected onto axis k.
    const FLOAT Reach = Box.Extent.X * Abs(Box.Axes[0][k]) + Box.Extent.Y * Abs(Box.Axes[1][k]) +
                        Box.Extent.Z * Abs(Box.Axes[2][k]) + E[k];
    Sweep.AddSlab(Axis, Box.Center[k] - Reach, Box.Center[k] + Reach);
  }
  for (INT i = 0; i < 3; ++i) {
    for (INT k = 0; k < 3; ++k) {
      FVector Axis;
      Axis[k] = 1.f;
      const FVector L = Box.Axes[i] ^ Axis;
      // Both factors are unit vectors, so the length of L is the sine of the angle between them,
      // and the limit drops angles whose sine is under 0.001. Such a short L would let rounding
      // decide the slab.
      if (L.SizeSquared() < 1e-6f) continue;  // parallel edges: the face axes cover them
      const FLOAT Reach = Box.Extent.X * Abs(Box.Axes[0] | L) + Box.Extent.Y * Abs(Box.Axes[1] | L) +
                          Box.Extent.Z * Abs(Box.Axes[2] | L) + BoxSupport(E, L);
      // L is not normalised. Mid and Reach grow with its length alike, so the times come out the
      // same, and FSweep divides by the squared length for depths.
      const FLOAT Mid = Box.Center | L;
      Sweep.AddSlab(L, Mid - Reach, Mid + Reach);
    }
  }
  return Sweep.Finish(Hit);
}

// Both boxes lie along the world axes, so their edges add no further directions and three slabs
// describe the sum exactly.
UBOOL SweepAxisBox(const FVector& Center, const FVector& Extent, const FVector& S, const FVector& D, const FVector& E,
                   FRawHit& Hit) {
  FSweep Sweep(S, D);
  for (INT k = 0; k < 3; ++k) {
    FVector Axis;
    Axis[k] = 1.f;
    // With half-sizes 10 and 2 about 0 the slab is -12 to 12. A start at -20 moving by 16 enters
    // it at 8 / 16 = 0.5.
    const FLOAT Reach = Extent[k] + E[k];
    Sweep.AddSlab(Axis, Center[k] - Reach, Center[k] + Reach);
  }
  return Sweep.Finish(Hit);
}

UBOOL SweepHull(const FCollisionConvexHull& Hull, const FMatrix& WorldToLocal, const FBox& WorldBounds,
                const FVector& S, const FVector& D, const FVector& E, FRawHit& Hit) {
  // An empty hull has no planes to stop the path, so without this test the bounds alone would act
  // as a solid box.
  if (Hull.IsEmpty() || !WorldBounds.IsValid) return FALSE;
  FSweep Sweep(S, D);
  const FMatrix& M = WorldToLocal;
  for (const FPlane& Plane : Hull.GetPlanes()) {
    // The local plane seen from world space: P_local = P_world * M, so N . P_local < W becomes
    // P_world . (M N) < W - N . Origin(M).
    const FVector L(M.M[0][0] * Plane.X + M.M[0][1] * Plane.Y + M.M[0][2] * Plane.Z,
                    M.M[1][0] * Plane.X + M.M[1][1] * Plane.Y + M.M[1][2] * Plane.Z,
                    M.M[2][0] * Plane.X + M.M[2][1] * Plane.Y + M.M[2][2] * Plane.Z);
    // The matrix's origin moves the plane along its own normal, so its share is taken out of W to
    // give a limit for world positions.
    const FLOAT Limit = Plane.W - (Plane.X * M.M[3][0] + Plane.Y * M.M[3][1] + Plane.Z * M.M[3][2]);
    // Each plane is pushed outwards by the moving box's support along L, so that the box's centre
    // can be swept as a point. Limit and support both scale with L, so a scaled transform needs no
    // extra care.
    Sweep.AddHalfSpace(L, Limit + BoxSupport(E, L));
    if (Sweep.IsMiss()) return FALSE;
  }
  // The hull's bounding box, so that the box's corners do not slip past the hull's edges far out.
  for (INT k = 0; k < 3; ++k) {
    // These slabs also take part in the choice of normal and depth, so a hit may report a world
    // axis instead of one of the hull's planes.
    FVector Axis;
    Axis[k] = 1.f;
    Sweep.AddSlab(Axis, WorldBounds.Min[k] - E[k], WorldBounds.Max[k] + E[k]);
  }
  return Sweep.Finish(Hit);
}

// Shared frame of the line checks: Sweep fills a raw hit in terms of start and delta, and Result
// is written only when there is one. TRUE means the path is clear and FALSE means something was
// hit.
template <class FSweepFunction>
UBOOL LineCheckWith(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                    DWORD TraceFlags, const FSweepFunction& Sweep) {
  if (!AreFinite(End, Start, Extent)) return TRUE;
  const FVector Delta = End - Start;
  FRawHit Hit;
  if (!Sweep(Start, Delta, Hit)) return TRUE;
  FinishSweepHit(Result, Hit, Start, Delta, TraceFlags);
  return FALSE;
}

// A point check is the same sweep without motion. The sweeps can then report nothing but a start
// inside, so Hit.Depth, which FinishPointHit needs, is filled in.
template <class FSweepFunction>
UBOOL PointCheckWith(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                     const FSweepFunction& Sweep) {
  // Location is passed twice only to fill the third argument.
  if (!AreFinite(Location, Location, Extent)) return TRUE;
  FRawHit Hit;
  if (!Sweep(Location, FVector(), Hit)) return TRUE;
  FinishPointHit(Result, Hit, Location, TraceFlags);
  return FALSE;
}

}  // namespace

// Boxes.

UBOOL FCollisionBox::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& InExtent,
                               DWORD TraceFlags) const {
  // A negative half-size would shrink the sum instead of growing it, so the sign is dropped before
  // the shape sees it. The other shapes do the same.
  const FVector E = InExtent.GetAbs();
  return LineCheckWith(Result, End, Start, E, TraceFlags, [&](const FVector& S, const FVector& D, FRawHit& Hit) {
    return SweepAxisBox(Center, Extent, S, D, E, Hit);
  });
}

UBOOL FCollisionBox::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& InExtent,
                                DWORD TraceFlags) const {
  const FVector E = InExtent.GetAbs();
  return PointCheckWith(Result, Location, E, TraceFlags, [&](const FVector& S, const FVector& D, FRawHit& Hit) {
    return SweepAxisBox(Center, Extent, S, D, E, Hit);
  });
}

// Delegating to the default constructor first gives the members their defaults; the axes, centre
// and extent are then taken from the matrix.
FCollisionOrientedBox::FCollisionOrientedBox(const FMatrix& LocalToWorld, const FVector& HalfExtent)
    : FCollisionOrientedBox() {
  Center = LocalToWorld.GetOrigin();
  FVector Scaled[3] = {LocalToWorld.GetAxis(0), LocalToWorld.GetAxis(1), LocalToWorld.GetAxis(2)};
  const FVector Half = HalfExtent.GetAbs();
  // Gram-Schmidt keeps the axes at right angles; an axis scaled to nothing is rebuilt from the
  // others and the box is flat along it.
  FVector Unit[3];
  FLOAT Scale[3];
  for (INT i = 0; i < 3; ++i) {
    FVector Axis = Scaled[i];
    // Each axis loses whatever it shares with the axes before it, so the first keeps its direction
    // and a sheared matrix bends only the later ones. From (2,0,0) and (1,1,0) the second becomes
    // (0,1,0).
    for (INT j = 0; j < i; ++j) Axis -= Unit[j] * (Axis | Unit[j]);
    // The scale is the length before that removal. In the example the second axis keeps a scale of
    // about 1.41, though only 1 is left after the removal.
    Scale[i] = Scaled[i].Size();
    Unit[i] = Axis.SafeNormal();
  }
  for (INT i = 0; i < 3; ++i) {
    if (!Unit[i].IsZero()) continue;
    // This also catches an axis that was not zero but lay in the plane of the earlier ones, since
    // nothing is left of it after the removal.
    const FVector Other = (Unit[(i + 1) % 3] ^ Unit[(i + 2) % 3]).SafeNormal();
    if (!Other.IsZero()) {
      Unit[i] = Other;
    } else {
      FVector Fallback;
      Fallback[i] = 1.f;
      Unit[i] = Fallback;
    }
    // A rebuilt axis only supplies a direction. Its scale of 0 makes the half-size below 0, so the
    // box has no thickness there whatever HalfExtent says.
    Scale[i] = 0.f;
  }
  for (INT i = 0; i < 3; ++i) {
    Axes[i] = Unit[i];
    Extent[i] = Half[i] * Scale[i];
  }
}

FBox FCollisionOrientedBox::GetBounds() const {
  FVector Reach;
  for (INT k = 0; k < 3; ++k) {
    // Each half-size counts by how far its axis leans towards world axis k. A box of half-sizes 10
    // and 10 turned by 45 degrees reaches about 14.1 along X and Y.
    Reach[k] = Extent.X * Abs(Axes[0][k]) + Extent.Y * Abs(Axes[1][k]) + Extent.Z * Abs(Axes[2][k]);
  }
  return FBox(Center - Reach, Center + Reach);
}

UBOOL FCollisionOrientedBox::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start,
                                       const FVector& InExtent, DWORD TraceFlags) const {
  const FVector E = InExtent.GetAbs();
  return LineCheckWith(Result, End, Start, E, TraceFlags, [&](const FVector& S, const FVector& D, FRawHit& Hit) {
    return SweepOrientedBox(*this, S, D, E, Hit);
  });
}

UBOOL FCollisionOrientedBox::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& InExtent,
                                        DWORD TraceFlags) const {
  const FVector E = InExtent.GetAbs();
  return PointCheckWith(Result, Location, E, TraceFlags, [&](const FVector& S, const FVector& D, FRawHit& Hit) {
    return SweepOrientedBox(*this, S, D, E, Hit);
  });
}

// Cylinders, spheres and capsules.

FBox FCollisionCylinder::GetBounds() const {
  const FVector Reach(Radius, Radius, HalfHeight);
  return FBox(Center - Reach, Center + Reach);
}

UBOOL FCollisionCylinder::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start,
                                    const FVector& InExtent, DWORD TraceFlags) const {
  const FVector E = InExtent.GetAbs();
  return LineCheckWith(Result, End, Start, E, TraceFlags, [&](const FVector& S, const FVector& D, FRawHit& Hit) {
    // The moving box widens the footprint to a rectangle with rounded corners and adds its height.
    // Radius 20 and half height 40 against a box of (5,5,10) give a rectangle of 5 by 5 grown by
    // 20, with a half height of 50.
    return SweepRoundedPrism(Center, E.X, E.Y, Radius, HalfHeight + E.Z, S, D, Hit);
  });
}

UBOOL FCollisionCylinder::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& InExtent,
                                     DWORD TraceFlags) const {
  const FVector E = InExtent.GetAbs();
  return PointCheckWith(Result, Location, E, TraceFlags, [&](const FVector& S, const FVector& D, FRawHit& Hit) {
    return SweepRoundedPrism(Center, E.X, E.Y, Radius, HalfHeight + E.Z, S, D, Hit);
  });
}

FBox FCollisionSphere::GetBounds() const {
  const FVector Reach(Radius, Radius, Radius);
  return FBox(Center - Reach, Center + Reach);
}

UBOOL FCollisionSphere::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start,
                                  const FVector& InExtent, DWORD TraceFlags) const {
  const FVector E = InExtent.GetAbs();
  return LineCheckWith(Result, End, Start, E, TraceFlags, [&](const FVector& S, const FVector& D, FRawHit& Hit) {
    // The roles are exchanged: the moving box's half-size becomes a core box about the sphere's
    // centre, and the sphere's radius rounds it.
    return SweepRoundedBox(Center, E, Radius, S, D, Hit);
  });
}

UBOOL FCollisionSphere::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& InExtent,
                                   DWORD TraceFlags) const {
  const FVector E = InExtent.GetAbs();
  return PointCheckWith(Result, Location, E, TraceFlags, [&](const FVector& S, const FVector& D, FRawHit& Hit) {
    return SweepRoundedBox(Center, E, Radius, S, D, Hit);
  });
}

FBox FCollisionCapsule::GetBounds() const {
  // A capsule lower than its own radius still holds a full sphere, so the bounds never get shorter
  // than that.
  const FVector Reach(Radius, Radius, Max(HalfHeight, Radius));
  return FBox(Center - Reach, Center + Reach);
}

// The sum of an upright capsule and a box is the box made taller by the capsule's segment and
// rounded by its radius.
UBOOL FCollisionCapsule::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start,
                                   const FVector& InExtent, DWORD TraceFlags) const {
  const FVector E = InExtent.GetAbs() + FVector(0.f, 0.f, GetSegmentHalfLength());
  return LineCheckWith(Result, End, Start, E, TraceFlags, [&](const FVector& S, const FVector& D, FRawHit& Hit) {
    return SweepRoundedBox(Center, E, Radius, S, D, Hit);
  });
}

UBOOL FCollisionCapsule::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& InExtent,
                                    DWORD TraceFlags) const {
  // This has to build the same E as LineCheck; otherwise a place could count as free in one check
  // and blocked in the other.
  const FVector E = InExtent.GetAbs() + FVector(0.f, 0.f, GetSegmentHalfLength());
  return PointCheckWith(Result, Location, E, TraceFlags, [&](const FVector& S, const FVector& D, FRawHit& Hit) {
    return SweepRoundedBox(Center, E, Radius, S, D, Hit);
  });
}

// Convex hulls.

UBOOL FCollisionConvexHull::SetPlanes(const TArray<FPlane>& InPlanes) {
  // The hull is emptied first and filled only at the very end, so each FALSE return leaves it
  // empty and not half built.
  Empty();
  // Fewer than four planes cannot close off a volume.
  if (InPlanes.Num() < 4) return FALSE;
  TArray<FPlane> Unit;
  Unit.Reserve(InPlanes.Num() + 6);
  for (const FPlane& Plane : InPlanes) {
    const FLOAT Size = Plane.GetNormal().Size();
    // Written as a negated comparison so that a normal with a NaN in it is refused together with
    // one of no length.
    if (!(Size > SMALL_NUMBER) || !appIsFinite(Plane.W)) return FALSE;
    // W is divided along with the normal, so the plane stays where it was: normal (0,0,2) with W
    // 10 becomes (0,0,1) with W 5. Unit normals let the tolerances below be read as distances.
    Unit.AddItem(FPlane(Plane.GetNormal() / Size, Plane.W / Size));
  }
  // Corners where three planes meet inside all the others. A far cube added for the search finds
  // the hulls that are open: their corners reach it.
  constexpr DOUBLE Far = 1.0e7;
  // Planes from this index on belong to the search cube and must not reach the hull.
  const INT NumReal = Unit.Num();
  for (INT Axis = 0; Axis < 3; ++Axis) {
    FVector Normal;
    Normal[Axis] = 1.f;
    Unit.AddItem(FPlane(Normal, (FLOAT)Far));
    Unit.AddItem(FPlane(-Normal, (FLOAT)Far));
  }
  auto Dot = [](const FPlane& P, const DOUBLE V[3]) { return P.X * V[0] + P.Y * V[1] + P.Z * V[2]; };
  TArray<FVector> Corners;
  UBOOL bOpen = FALSE;
  const INT Num = Unit.Num();
  // Every three planes are tried and each corner is tested against all planes, so the work grows
  // with the fourth power of their number. A box with the search cube has 12 planes and 220
  // triples.
  for (INT i = 0; i < Num; ++i) {
    for (INT j = i + 1; j < Num; ++j) {
      for (INT k = j + 1; k < Num; ++k) {
        const FPlane& A = Unit[i];
        const FPlane& B = Unit[j];
        const FPlane& C = Unit[k];
        // Cramer's rule in double.
        const DOUBLE BC[3] = {(DOUBLE)B.Y * C.Z - (DOUBLE)B.Z * C.Y, (DOUBLE)B.Z * C.X - (DOUBLE)B.X * C.Z,
                              (DOUBLE)B.X * C.Y - (DOUBLE)B.Y * C.X};
        const DOUBLE Det = A.X * BC[0] + A.Y * BC[1] + A.Z * BC[2];
        // The determinant of three unit normals vanishes when two are parallel or all three share
        // a common line, and then they do not meet in a single point.
        if (std::fabs(Det) < 1e-9) continue;
        const DOUBLE CA[3] = {(DOUBLE)C.Y * A.Z - (DOUBLE)C.Z * A.Y, (DOUBLE)C.Z * A.X - (DOUBLE)C.X * A.Z,
                              (DOUBLE)C.X * A.Y - (DOUBLE)C.Y * A.X};
        const DOUBLE AB[3] = {(DOUBLE)A.Y * B.Z - (DOUBLE)A.Z * B.Y, (DOUBLE)A.Z * B.X - (DOUBLE)A.X * B.Z,
                              (DOUBLE)A.X * B.Y - (DOUBLE)A.Y * B.X};
        DOUBLE P[3];
        for (INT c = 0; c < 3; ++c) P[c] = (A.W * BC[c] + B.W * CA[c] + C.W * AB[c]) / Det;
        UBOOL bInside = TRUE;
        for (INT m = 0; m < Num && bInside; ++m) {
          // The outside of a plane is where the dot product exceeds W. The tolerance is 0.001,
          // growing with W beyond 1, so that a corner is not lost to rounding on the very planes
          // that form it; at W = 100 it is 0.1.
          if (Dot(Unit[m], P) - Unit[m].W > 1e-3 * Max(1.0, std::fabs((DOUBLE)Unit[m].W))) bInside = FALSE;
        }
        if (!bInside) continue;
        // A surviving corner this far out was cut off by the cube and not by the hull's own
        // planes. A closed hull that really reaches beyond 5,000,000 on an axis is refused in the
        // same way.
        if (std::fabs(P[0]) > Far * 0.5 || std::fabs(P[1]) > Far * 0.5 || std::fabs(P[2]) > Far * 0.5) {
          bOpen = TRUE;
          continue;
        }
        const FVector Corner((FLOAT)P[0], (FLOAT)P[1], (FLOAT)P[2]);
        UBOOL bKnown = FALSE;
        for (const FVector& Known : Corners) {
          // Where more than three planes meet, several triples find the same corner. The tip of a
          // four-sided pyramid turns up four times and is kept once.
          if (Known.Equals(Corner, 1e-3f)) {
            bKnown = TRUE;
            break;
          }
        }
        if (!bKnown) Corners.AddItem(Corner);
      }
    }
  }
  if (bOpen || Corners.Num() < 4) return FALSE;
  const FBox CornerBounds(Corners.GetData(), Corners.Num());
  const FVector Size = CornerBounds.GetSize();
  // Corners that all lie in a plane square to a world axis enclose no volume that could be hit.
  if (!(Size.X > KINDA_SMALL_NUMBER && Size.Y > KINDA_SMALL_NUMBER && Size.Z > KINDA_SMALL_NUMBER)) return FALSE;
  // The planes are stored with unit normals and in the order given, including any that touch no
  // corner.
  for (INT i = 0; i < NumReal; ++i) Planes.AddItem(Unit[i]);
  Vertices = std::move(Corners);
  Bounds = CornerBounds;
  return TRUE;
}

void FCollisionConvexHull::SetBox(const FBox& Box) {
  Empty();
  if (!Box.IsValid) return;
  // The corners are sorted per axis, so a box whose Min and Max are exchanged on some axis still
  // gives planes that face outwards.
  const FVector Min = Box.Min.ComponentMin(Box.Max);
  const FVector Max = Box.Min.ComponentMax(Box.Max);
  for (INT Axis = 0; Axis < 3; ++Axis) {
    FVector Normal;
    Normal[Axis] = 1.f;
    Planes.AddItem(FPlane(Normal, Max[Axis]));
    // The lower face is written as -X < -Min.X, which is the same as X > Min.X. For Min.X = -3 the
    // plane's W is 3.
    Planes.AddItem(FPlane(-Normal, -Min[Axis]));
  }
  for (INT Corner = 0; Corner < 8; ++Corner) {
    // Bits 0, 1 and 2 of Corner choose the upper end on X, Y and Z, so the eight values give each
    // corner once.
    Vertices.AddItem(FVector((Corner & 1) ? Max.X : Min.X, (Corner & 2) ? Max.Y : Min.Y, (Corner & 4) ? Max.Z : Min.Z));
  }
  Bounds = FBox(Min, Max);
}

void FCollisionConvexHull::Empty() {
  Planes.Empty();
  Vertices.Empty();
  Bounds = FBox();
}

// WorldBounds has to belong to the same placement as WorldToLocal, because SweepHull clips the
// path against both.
UBOOL ConvexHullLineCheck(const FCollisionConvexHull& Hull, const FMatrix& WorldToLocal, const FBox& WorldBounds,
                          FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                          DWORD TraceFlags) {
  const FVector E = Extent.GetAbs();
  return LineCheckWith(Result, End, Start, E, TraceFlags, [&](const FVector& S, const FVector& D, FRawHit& Hit) {
    return SweepHull(Hull, WorldToLocal, WorldBounds, S, D, E, Hit);
  });
}

// The way out is the shallowest among the hull's widened planes and the faces of its world bounds.
UBOOL ConvexHullPointCheck(const FCollisionConvexHull& Hull, const FMatrix& WorldToLocal, const FBox& WorldBounds,
                           FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags) {
  const FVector E = Extent.GetAbs();
  return PointCheckWith(Result, Location, E, TraceFlags, [&](const FVector& S, const FVector& D, FRawHit& Hit) {
    return SweepHull(Hull, WorldToLocal, WorldBounds, S, D, E, Hit);
  });
}

// The placed shape.

FCollisionShape FCollisionShape::MakeBox(const FVector& Center, const FVector& Extent) {
  FCollisionShape Shape;
  Shape.Type = Type_Box;
  // The shape is built in place in the member that Type names. Type and member have to be set as a
  // pair, because the switches below read whichever member Type points to.
  new (&Shape.Box) FCollisionBox(Center, Extent);
  return Shape;
}

FCollisionShape FCollisionShape::MakeBox(const FBox& Box) {
  // An invalid box has no centre or size to read, so the result is a default shape.
  if (!Box.IsValid) return FCollisionShape();
  return MakeBox(Box.GetCenter(), Box.GetExtent());
}

FCollisionShape FCollisionShape::MakeOrientedBox(const FMatrix& LocalToWorld, const FVector& HalfExtent) {
  FCollisionShape Shape;
  Shape.Type = Type_OrientedBox;
  new (&Shape.OrientedBox) FCollisionOrientedBox(LocalToWorld, HalfExtent);
  return Shape;
}

FCollisionShape FCollisionShape::MakeCylinder(const FVector& Center, FLOAT Radius, FLOAT HalfHeight) {
  FCollisionShape Shape;
  Shape.Type = Type_Cylinder;
  new (&Shape.Cylinder) FCollisionCylinder(Center, Radius, HalfHeight);
  return Shape;
}

FCollisionShape FCollisionShape::MakeSphere(const FVector& Center, FLOAT Radius) {
  FCollisionShape Shape;
  Shape.Type = Type_Sphere;
  new (&Shape.Sphere) FCollisionSphere(Center, Radius);
  return Shape;
}

FCollisionShape FCollisionShape::MakeCapsule(const FVector& Center, FLOAT Radius, FLOAT HalfHeight) {
  FCollisionShape Shape;
  Shape.Type = Type_Capsule;
  new (&Shape.Capsule) FCollisionCapsule(Center, Radius, HalfHeight);
  return Shape;
}

// Shared by hulls and meshes. Placed is written only once the checks have passed, and both
// matrices and the bounds are set together so that they describe one placement.
UBOOL FCollisionShape::PlaceTransform(FPlaced& Placed, const FMatrix& LocalToWorld, const FBox& LocalBounds) {
  // A transform that flattens space has no inverse; what it places has no volume to hit.
  if (!(Abs(LocalToWorld.Determinant()) > SMALL_NUMBER) || !LocalBounds.IsValid) return FALSE;
  Placed.LocalToWorld = LocalToWorld;
  Placed.WorldToLocal = LocalToWorld.Inverse();
  Placed.Bounds = LocalBounds.TransformBy(LocalToWorld);
  return TRUE;
}

FCollisionShape FCollisionShape::MakeConvexHull(const FCollisionConvexHull& Hull, const FMatrix& LocalToWorld) {
  FCollisionShape Shape;
  // Type is set last, once the placement has succeeded. The early exits return a fresh default
  // shape and not this partly filled one.
  new (&Shape.Placed) FPlaced();
  if (Hull.IsEmpty()) return FCollisionShape();
  // The hull's corners give tighter world bounds than its transformed box.
  if (!PlaceTransform(Shape.Placed, LocalToWorld, Hull.GetBounds())) return FCollisionShape();
  FBox Bounds;
  // A transformed box grows when it is turned, whereas the turned corners give the exact extent.
  // SweepHull clips against these bounds, so their size affects hits and not just early rejection.
  for (const FVector& Vertex : Hull.GetVertices()) Bounds += LocalToWorld.TransformFVector(Vertex);
  Shape.Placed.Bounds = Bounds;
  // Only the address is kept. The hull has to outlive this shape and must not be rebuilt while
  // placed, since the world bounds were worked out from its present corners.
  Shape.Placed.Hull = &Hull;
  Shape.Type = Type_ConvexHull;
  return Shape;
}

FCollisionShape FCollisionShape::MakeTriangleMesh(const FCollisionTriangleMesh& Mesh, const FMatrix& LocalToWorld) {
  FCollisionShape Shape;
  new (&Shape.Placed) FPlaced();
  if (Mesh.GetNumTriangles() == 0) return FCollisionShape();
  if (!PlaceTransform(Shape.Placed, LocalToWorld, Mesh.GetBounds())) return FCollisionShape();
  // The mesh is held by address as well and has to outlive the shape. Its world bounds stay those
  // of the transformed local box.
  Shape.Placed.Mesh = &Mesh;
  Shape.Type = Type_TriangleMesh;
  return Shape;
}

FBox FCollisionShape::GetBounds() const {
  switch (Type) {
    case Type_Box: return Box.GetBounds();
    case Type_OrientedBox: return OrientedBox.GetBounds();
    case Type_Cylinder: return Cylinder.GetBounds();
    case Type_Sphere: return Sphere.GetBounds();
    case Type_Capsule: return Capsule.GetBounds();
    case Type_ConvexHull:
    // Placed shapes keep their world bounds ready, so this does not walk the corners or triangles
    // again.
    case Type_TriangleMesh: return Placed.Bounds;
    case Type_None: break;
  }
  return FBox();
}

void FCollisionShape::Translate(const FVector& Delta) {
  switch (Type) {
    case Type_Box: Box.Center += Delta; break;
    case Type_OrientedBox: OrientedBox.Center += Delta; break;
    case Type_Cylinder: Cylinder.Center += Delta; break;
    case Type_Sphere: Sphere.Center += Delta; break;
    case Type_Capsule: Capsule.Center += Delta; break;
    case Type_ConvexHull:
    case Type_TriangleMesh:
      // Both matrices and the bounds have to move together, because the checks mix them.
      Placed.LocalToWorld = Placed.LocalToWorld.ConcatTranslation(Delta);
      // Points are row vectors, so the left factor acts first: a world point is moved back by
      // Delta and then goes through the old inverse. After a move of 10 along X, world X 12 is
      // looked up where 2 was before, and no new inverse is needed.
      Placed.WorldToLocal = FTranslationMatrix(-Delta) * Placed.WorldToLocal;
      Placed.Bounds = Placed.Bounds.ShiftBy(Delta);
      break;
    case Type_None: break;
  }
}

UBOOL FCollisionShape::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                                 DWORD TraceFlags) const {
  switch (Type) {
    case Type_Box: return Box.LineCheck(Result, End, Start, Extent, TraceFlags);
    case Type_OrientedBox: return OrientedBox.LineCheck(Result, End, Start, Extent, TraceFlags);
    case Type_Cylinder: return Cylinder.LineCheck(Result, End, Start, Extent, TraceFlags);
    case Type_Sphere: return Sphere.LineCheck(Result, End, Start, Extent, TraceFlags);
    case Type_Capsule: return Capsule.LineCheck(Result, End, Start, Extent, TraceFlags);
    case Type_ConvexHull:
      // The hull is tested in world space and needs only the inverse matrix, which turns its local
      // planes into world ones.
      return ConvexHullLineCheck(*Placed.Hull, Placed.WorldToLocal, Placed.Bounds, Result, End, Start, Extent,
                                 TraceFlags);
    case Type_TriangleMesh:
      // The mesh is handed both matrices and does its own walk over the triangles.
      return Placed.Mesh->LineCheck(Result, End, Start, Extent, TraceFlags, Placed.LocalToWorld, Placed.WorldToLocal);
    case Type_None: break;
  }
  // A shape without a type blocks nothing, and TRUE is the answer for a clear path.
  return TRUE;
}

UBOOL FCollisionShape::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent,
                                  DWORD TraceFlags) const {
  switch (Type) {
    case Type_Box: return Box.PointCheck(Result, Location, Extent, TraceFlags);
    case Type_OrientedBox: return OrientedBox.PointCheck(Result, Location, Extent, TraceFlags);
    case Type_Cylinder: return Cylinder.PointCheck(Result, Location, Extent, TraceFlags);
    case Type_Sphere: return Sphere.PointCheck(Result, Location, Extent, TraceFlags);
    case Type_Capsule: return Capsule.PointCheck(Result, Location, Extent, TraceFlags);
    case Type_ConvexHull:
      return ConvexHullPointCheck(*Placed.Hull, Placed.WorldToLocal, Placed.Bounds, Result, Location, Extent,
                                  TraceFlags);
    case Type_TriangleMesh:
      return Placed.Mesh->PointCheck(Result, Location, Extent, TraceFlags, Placed.LocalToWorld, Placed.WorldToLocal);
    case Type_None: break;
  }
  // As in LineCheck, TRUE means that nothing was found, and Result is left as it was.
  return TRUE;
}
