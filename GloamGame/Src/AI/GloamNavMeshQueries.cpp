/*
 * Finds places on the navigation mesh for engine positions. Each query converts its point to
 * navigation units, looks for a triangle and tests it against obstacles or rooms; the queries that
 * move the point convert the result back. FindNavTriangleAt only tests a point, while
 * SnapToNavMesh and FindNearestNavMeshPoint overwrite it on success. Box queries share one static
 * result buffer, so a second search overwrites the results of the first.
 */
#include "GloamNavMeshQueries.h"

#include <cmath>
#include <vector>

#include "GloamAIManager.h"
#include "GloamKynapseRoom.h"
#include "KyDatabase.h"
#include "KyObstacles.h"
#include "KyWorld.h"
#include "KynapseEngine.h"

namespace {

// The vertical query's reach under and over a point (navigation units).
constexpr FLOAT VerticalReachBelow = 2.f;
constexpr FLOAT VerticalReachAbove = 1.f;
// The nearest-triangle query's box.
constexpr FLOAT NearestHorizontalReach = 4.f;
constexpr FLOAT NearestVerticalReach = 2.5f;
// Points moved off an edge go this share of the cell diagonal toward the triangle's middle.
constexpr FLOAT EdgeInsetShare = 0.25f;
// Absorbs rounding: a surface this little over the point still counts as under it.
constexpr FLOAT AboveTolerance = 0.0001f;
constexpr FLOAT JustAboveShare = 0.75f;
constexpr FLOAT CoordinateLimit = 1e20f;
constexpr FLOAT Sqrt2 = 1.41421356f;

// The box query's results, allocated once for the process.
Ky::TriangleRef GBoxTriangles[GloamNavMeshBoxQueryCapacity];

Ky::Vec3 ToNav(const FVector& _Point) {
  const FVector Kit = KyEngineToKit(_Point);
  return Ky::Vec3(Kit.X, Kit.Y, Kit.Z);
}
FVector ToWorld(const Ky::Vec3& _Point) { return KyKitToEngine(FVector(_Point.X, _Point.Y, _Point.Z)); }

// Takes databases in the manager's index order and stops at the first with data; later ones are
// not looked at.
const Ky::Database* FirstDatabaseWithData(Ky::World* _World) {
  if (!_World) return nullptr;
  Ky::DatabaseManager& Databases = _World->GetDatabaseManager();
  for (INT Index = 0; Index < Databases.GetDatabaseCount(); ++Index) {
    const Ky::Database* Each = Databases.GetDatabase(Index);
    if (Each && Each->HasData()) return Each;
  }
  return nullptr;
}

Ky::Vec3 Centroid(const Ky::Vec3 _Corners[3]) { return (_Corners[0] + _Corners[1] + _Corners[2]) * (1.f / 3.f); }

// The corner-to-corner size of the mesh's coordinate cell.
FLOAT CellDiagonal(const Ky::Database& _Data) { return _Data.GetCellSize() * Sqrt2; }

// The triangle's plane height at (X, Y); FALSE for a triangle standing on its edge.
UBOOL PlaneHeightAt(const Ky::Vec3 _C[3], FLOAT _X, FLOAT _Y, FLOAT& _OutHeight) {
  const Ky::Vec3 U = _C[1] - _C[0], V = _C[2] - _C[0];
  // The triangle's normal by cross product. Corners (0,0,0), (1,0,1), (0,1,0) give (-1,0,1), so
  // the height at X = 0.5 is 0 - (-1 * 0.5) / 1 = 0.5.
  const FLOAT NX = U.Y * V.Z - U.Z * V.Y, NY = U.Z * V.X - U.X * V.Z, NZ = U.X * V.Y - U.Y * V.X;
  // NZ is the divisor below and twice the area seen from above, so a triangle without such area
  // has no single height.
  if (std::abs(NZ) < 1e-12f) return FALSE;
  _OutHeight = _C[0].Z - (NX * (_X - _C[0].X) + NY * (_Y - _C[0].Y)) / NZ;
  return TRUE;
}

UBOOL IsOverTriangle(const Ky::Vec3 _C[3], FLOAT _X, FLOAT _Y) {
  auto Side = [](const Ky::Vec3& A, const Ky::Vec3& B, FLOAT X, FLOAT Y) {
    return (B.X - A.X) * (Y - A.Y) - (B.Y - A.Y) * (X - A.X);
  };
  const FLOAT S0 = Side(_C[0], _C[1], _X, _Y), S1 = Side(_C[1], _C[2], _X, _Y), S2 = Side(_C[2], _C[0], _X, _Y);
  // Accepts both windings. A zero fits either sign, so a point on a shared edge is over both
  // triangles.
  return (S0 >= 0.f && S1 >= 0.f && S2 >= 0.f) || (S0 <= 0.f && S1 <= 0.f && S2 <= 0.f);
}

Ky::Vec3 NearestOnSegment(const Ky::Vec3& _Point, const Ky::Vec3& _A, const Ky::Vec3& _B) {
  const Ky::Vec3 AB = _B - _A;
  const FLOAT Length = AB.SizeSquared();
  // A segment of no length yields _A instead of a division by zero. The clamp keeps the result
  // between the ends: from (0,0,0) to (4,0,0), the point (6,1,0) gives T = 24 / 16 = 1.5, cut to
  // 1, which is _B.
  FLOAT T = Length > 0.f ? (_Point - _A).Dot(AB) / Length : 0.f;
  T = T < 0.f ? 0.f : (T > 1.f ? 1.f : T);
  return _A + AB * T;
}

// The first obstacle of the layers over the triangle's middle; the list is the test's own.
const Ky::Obstacle* FindBlockingObstacle(Ky::World& _World, DWORD _Layers, const Ky::Vec3 _Corners[3]) {
  if (!_Layers) return nullptr;
  std::vector<const Ky::Obstacle*> Found;
  // Only the middle is probed, so an obstacle that covers just a corner does not count.
  _World.GetObstacleManager().FindObstaclesAt(Centroid(_Corners), _Layers, Found);
  return Found.empty() ? nullptr : Found[0];
}

// The point of the obstacle's outline nearest to _Point (seen from above), at _Point's height.
Ky::Vec3 NearestOnOutline(const Ky::Obstacle& _Obstacle, const Ky::Vec3& _Point) {
  // Heights are set to zero so that only the distance seen from above decides. The modulo closes
  // the outline from the last vertex to the first, and an empty outline returns _Point unchanged.
  const std::vector<Ky::Vec3>& Outline = _Obstacle.Shape.Vertices;
  const Ky::Vec3 Flat(_Point.X, _Point.Y, 0.f);
  Ky::Vec3 Best = _Point;
  FLOAT BestDistance = Ky::LargestFloat;
  for (size_t Index = 0; Index < Outline.size(); ++Index) {
    const Ky::Vec3& A = Outline[Index];
    const Ky::Vec3& B = Outline[(Index + 1) % Outline.size()];
    const Ky::Vec3 Near = NearestOnSegment(Flat, Ky::Vec3(A.X, A.Y, 0.f), Ky::Vec3(B.X, B.Y, 0.f));
    const FLOAT Distance = (Near - Flat).SizeSquared();
    if (Distance < BestDistance) {
      BestDistance = Distance;
      Best = Ky::Vec3(Near.X, Near.Y, _Point.Z);
    }
  }
  return Best;
}

// The room a triangle belongs to in the room registry (a doorway's: its first room); -1 for none.
INT RoomIdOfTriangle(const Ky::Database& _Data, const Ky::TriangleRef& _Triangle) {
  const Ky::PolyRef Poly = _Data.GetTrianglePoly(_Triangle);
  AActor* Owner = Poly ? GetSpatializationRegistry().GetRoomOfTriangle(Poly) : nullptr;
  if (const auto* Room = Cast<AGloamKynapseRoom>(Owner)) return INT(Room->mRoomId);
  if (const auto* Delimiter = Cast<AGloamKynapseRoomDelimiter>(Owner)) {
    if (const AGloamKynapseRoom* First = Delimiter->GetRoom(0)) return INT(First->mRoomId);
  }
  return -1;
}

// Decides by room id whether a triangle may be used. A Filter of -1 lets everything pass,
// including triangles without a room. With bHeroSafe set, -1 passes only positive ids, and a
// positive Filter passes only its own: 3 accepts 3 and refuses -1.
struct FRoomTest {
  INT Filter = -1;
  UBOOL bHeroSafe = FALSE;
  UBOOL Passes(INT _RoomId) const {
    if (bHeroSafe) return (Filter > 0 && _RoomId == Filter) || (Filter == -1 && _RoomId > 0);
    return Filter == -1 || Filter == _RoomId;
  }
};

// FindNavTriangleAt on the data it found the triangle in.
const Ky::Database* FindUsableTriangle(const FVector& _Point, const FGloamNavMeshAgent* _Agent, Ky::TriangleRef& _Out) {
  if (!_Agent || !_Agent->mWorld) return nullptr;
  const Ky::Database* Data = FirstDatabaseWithData(_Agent->mWorld);
  Ky::TriangleRef Triangle;
  Ky::Vec3 Corners[3];
  if (!Data || !Data->FindTriangleUnder(ToNav(_Point), VerticalReachBelow, VerticalReachAbove, Triangle) ||
      !Data->GetTriangleVertices(Triangle, Corners))
    return nullptr;
  // A blocking obstacle rejects the triangle outright, whereas SnapToNavMesh moves its candidate
  // to the obstacle's outline.
  if (FindBlockingObstacle(*_Agent->mWorld, _Agent->mObstacleLayers, Corners)) return nullptr;
  _Out = Triangle;
  return Data;
}

}  // namespace

Ky::Vec3 MoveTowardTriangleCentroid(const Ky::Vec3& _Point, const Ky::Vec3 _Corners[3], FLOAT _Distance) {
  const Ky::Vec3 Way = Centroid(_Corners) - _Point;
  const FLOAT Length = Way.Size();
  if (Length <= _Distance) return _Point + Way;
  return _Point + Way * (_Distance / Length);
}

// On failure *_OutTriangle keeps the caller's value.
UBOOL FindNavTriangleAt(const FVector& _Point, const FGloamNavMeshAgent* _Agent, Ky::TriangleRef* _OutTriangle) {
  Ky::TriangleRef Triangle;
  if (!FindUsableTriangle(_Point, _Agent, Triangle)) return FALSE;
  if (_OutTriangle) *_OutTriangle = Triangle;
  return TRUE;
}

UBOOL SnapToNavMesh(FVector& _Point, const FGloamNavMeshAgent* _Agent, Ky::TriangleRef* _OutTriangle) {
  UKynapseWorld* Navigation = GetCurrentKynapseWorld();
  Ky::World* KitWorld = Navigation ? Navigation->GetKitWorld() : nullptr;
  const Ky::Database* Data = FirstDatabaseWithData(KitWorld);
  if (!Data) return FALSE;
  const Ky::Vec3 Nav = ToNav(_Point);
  Ky::TriangleRef Triangle;
  Ky::Vec3 Candidate = Nav;
  FLOAT Height = 0.f;
  UBOOL bFound = FALSE;
  // A triangle in vertical reach changes only the height. The wider nearest-triangle search runs
  // only when this finds none.
  if (Data->FindTriangleUnder(Nav, VerticalReachBelow, VerticalReachAbove, Triangle, &Height)) {
    Candidate.Z = Height;
    bFound = TRUE;
  } else {
    Ky::Vec3 Projected, Corners[3];
    if (Data->FindNearestTriangle(Nav, NearestHorizontalReach, NearestVerticalReach, Triangle, Projected) &&
        Data->GetTriangleVertices(Triangle, Corners)) {
      // Moves the projected point inward from a possible edge. A cell size of 0.5 has a diagonal
      // of about 0.71, which makes the step about 0.18.
      Candidate = MoveTowardTriangleCentroid(Projected, Corners, EdgeInsetShare * CellDiagonal(*Data));
      bFound = TRUE;
    }
  }
  if (_OutTriangle) *_OutTriangle = Triangle;
  if (!bFound || !_Agent || !_Agent->mObstacleLayers) return FALSE;
  Ky::Vec3 Corners[3];
  if (Data->GetTriangleVertices(Triangle, Corners)) {
    if (const Ky::Obstacle* Blocking = FindBlockingObstacle(*KitWorld, _Agent->mObstacleLayers, Corners))
      Candidate = NearestOnOutline(*Blocking, Candidate);
  }
  _Point = ToWorld(Candidate);
  return TRUE;
}

// Tries the triangle under the point first, then ranks the triangles in a box around it. _Point is
// written only through Answer, so a FALSE return leaves it as it was.
UBOOL FindNearestNavMeshPoint(FVector& _Point, FLOAT _SearchRadius, const FGloamNavMeshAgent* _Agent,
                              const Ky::Database* _NavData, const FGloamNavMeshQueryOptions& _Options,
                              Ky::TriangleRef* _OutTriangle, UBOOL _bHeroSafe) {
  // NaN fails these too.
  for (INT Axis = 0; Axis < 3; ++Axis) {
    if (!(_Point[Axis] > -CoordinateLimit && _Point[Axis] < CoordinateLimit)) return FALSE;
  }
  FRoomTest Rooms;
  Rooms.Filter = _Options.mRoomFilter;
  Rooms.bHeroSafe = _bHeroSafe;
  if (_bHeroSafe) {
    UGloamAIManager* Manager = GetRunningAIManager();
    // Lifts the hero restriction when the manager classifies the hero's room as 2. The state check
    // must succeed before the classification is asked for; without a running manager the
    // restriction stays.
    if (Manager && Manager->CheckHeroRoomState() && Manager->ClassifyHeroRoom() == 2) Rooms.bHeroSafe = FALSE;
  }
  // Passes knows only -1 as "no filter" in hero mode, so a lower value such as -5 would otherwise
  // refuse every room.
  if (Rooms.bHeroSafe && Rooms.Filter < -1) Rooms.Filter = -1;
  if (_OutTriangle) *_OutTriangle = Ky::TriangleRef();
  if (!_NavData || !_NavData->HasData()) return FALSE;

  const Ky::Vec3 Nav = ToNav(_Point);
  auto Answer = [&](const Ky::Vec3& _At, const Ky::TriangleRef& _Triangle) {
    _Point = ToWorld(_At);
    if (_OutTriangle) *_OutTriangle = _Triangle;
    return TRUE;
  };

  // A triangle right under the point needs no search.
  Ky::TriangleRef Under;
  // Needs an agent with a world, and searches that world's data rather than _NavData. The triangle
  // is therefore read through the database returned with it.
  if (const Ky::Database* UnderData = FindUsableTriangle(_Point, _Agent, Under)) {
    Ky::Vec3 Corners[3];
    FLOAT Height = 0.f;
    // The vertical query also reaches above the point, so a surface overhead has to be ruled out
    // here.
    if (UnderData->GetTriangleVertices(Under, Corners) && PlaneHeightAt(Corners, Nav.X, Nav.Y, Height) &&
        Height <= Nav.Z + AboveTolerance && Rooms.Passes(RoomIdOfTriangle(*UnderData, Under)))
      return Answer(Ky::Vec3(Nav.X, Nav.Y, Height), Under);
  }

  // The radius is half the side of a square box, not a circle: with 2, a corner lies about 2.83
  // away.
  const FLOAT Radius = KyEngineToKitLength(_SearchRadius);
  const FLOAT Tolerance = KyEngineToKitLength(_Options.mHeightTolerance);
  INT Count = 0;
  if (!_NavData->QueryTriangles(Ky::Vec3(Nav.X - Radius, Nav.Y - Radius, Nav.Z - Tolerance),
                                Ky::Vec3(Nav.X + Radius, Nav.Y + Radius, Nav.Z + Tolerance), GBoxTriangles,
                                GloamNavMeshBoxQueryCapacity, Count))
    return FALSE;
  // What a point at or above the query's height pays on top of its distance: more than any way
  // within the box.
  const FLOAT AbovePenalty = 10.f * (2.f * (2.f * Radius) * (2.f * Radius) + (2.f * Tolerance) * (2.f * Tolerance));
  const FLOAT JustAbove = JustAboveShare * _NavData->GetVerticalTolerance();
  const FLOAT Inset = EdgeInsetShare * CellDiagonal(*_NavData);

  UBOOL bHave = FALSE;
  FLOAT BestCost = 0.f;
  Ky::Vec3 Best;
  Ky::TriangleRef BestTriangle;
  // Keeps the cheapest offer. The first is taken whatever its cost, and a tie keeps the earlier
  // one.
  auto Offer = [&](const Ky::Vec3& _At, FLOAT _Cost, const Ky::TriangleRef& _Triangle) {
    if (bHave && _Cost >= BestCost) return;
    bHave = TRUE;
    BestCost = _Cost;
    Best = _At;
    BestTriangle = _Triangle;
  };
  for (INT Index = 0; Index < Count; ++Index) {
    const Ky::TriangleRef& Triangle = GBoxTriangles[Index];
    Ky::Vec3 C[3];
    if (!Rooms.Passes(RoomIdOfTriangle(*_NavData, Triangle)) || !_NavData->GetTriangleVertices(Triangle, C)) continue;
    FLOAT Height = 0.f;
    if (IsOverTriangle(C, Nav.X, Nav.Y) && PlaneHeightAt(C, Nav.X, Nav.Y, Height)) {
      // With a vertical tolerance of 0.4, JustAbove is 0.3: a point at 1.2 over height 1.0 is
      // answered at once, without looking at the remaining triangles, while one at 1.5 is offered
      // at cost 0.5.
      const Ky::Vec3 At(Nav.X, Nav.Y, Height);
      // Just under the point: that is where it stands.
      if (Nav.Z >= Height && Nav.Z < Height + JustAbove) return Answer(At, Triangle);
      Offer(At, (At - Nav).Size() + (Height >= Nav.Z ? AbovePenalty : 0.f), Triangle);
      continue;
    }
    // Reached when the point is beside the triangle or the triangle has no usable plane height.
    for (INT Edge = 0; Edge < 3; ++Edge) {
      // The cost is measured to the edge itself, so the inward step does not affect the ranking.
      const Ky::Vec3 Near = NearestOnSegment(Nav, C[Edge], C[(Edge + 1) % 3]);
      Offer(MoveTowardTriangleCentroid(Near, C, Inset), (Near - Nav).Size() + (Near.Z >= Nav.Z ? AbovePenalty : 0.f), Triangle);
    }
  }
  return bHave ? Answer(Best, BestTriangle) : FALSE;
}
