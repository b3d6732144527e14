// Line and extent checks against a level of 10,000 triangles and a collision hash of 500 elements,
// as the game runs them hundreds of times a frame; and the game's collision queries (line traces
// and box sweeps) over a world of 10,000 static mesh primitives (and of 1,024 at the same
// density), beside a brute-force loop that tests every primitive's record for each query whose
// bounds the query's swept box reaches, as a plain scan would. And the shape checks' portal tests
// between a capsule and 32-vertex hulls beside the physics kit's GJK answering yes or no on the same
// pairs, and capsule
// sweeps through a level of 2,000 solid leaves beside a loop over every leaf's hull.
#include "CollisionQuery.h"
#include "EngineNatives.h"
#include "FMemStack.h"
#include "GJKGeom.h"
#include "GJKGeomLevel.h"
#include "GJKGeomMPR.h"
#include "UnLevelContent.h"
#include "GloamNames.h"
#include "PhysicsObject.h"
#include "TestLevelBuilder.h"
#include "UnCollisionHash.h"
#include "UnLevelGeometry.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btMinkowskiPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class FRandom {
public:
  explicit FRandom(DWORD Seed) : State(Seed) {}
  FLOAT Range(FLOAT Lo, FLOAT Hi) {
    State = State * 1664525u + 1013904223u;
    return Lo + (Hi - Lo) * ((FLOAT)(State >> 8) / (FLOAT)(1u << 24));
  }
  FVector Vector(const FVector& Lo, const FVector& Hi) {
    return FVector(Range(Lo.X, Hi.X), Range(Lo.Y, Hi.Y), Range(Lo.Z, Hi.Z));
  }

private:
  DWORD State;
};

// Rolling ground, 50 x 100 squares of 80 units (10,000 triangles), over 4000 x 8000 units.
const FLevelGeometry& Level() {
  static const FLevelGeometry* Geometry = [] {
    FLevelGeometry* Result = new FLevelGeometry;
    const INT Surface = Result->AddSurface(FCollisionSurface());
    constexpr INT NX = 50, NY = 100;
    for (INT y = 0; y <= NY; ++y) {
      for (INT x = 0; x <= NX; ++x) {
        const FLOAT Height = 120.f * std::sin(x * 0.35f) * std::cos(y * 0.21f);
        Result->AddVertex(FVector(x * 80.f, y * 80.f, Height));
      }
    }
    for (INT y = 0; y < NY; ++y) {
      for (INT x = 0; x < NX; ++x) {
        const INT A = y * (NX + 1) + x, B = A + 1, C = A + NX + 2, D = A + NX + 1;
        Result->AddTriangle(A, B, C, Surface);
        Result->AddTriangle(A, C, D, Surface);
      }
    }
    Result->Build();
    return Result;
  }();
  return *Geometry;
}

struct FLine {
  FVector Start, End;
};

enum ELineKind { LINE_Down, LINE_Sight, LINE_Long };

// Floor probes 600 down; sight lines of up to 2000 in any direction; lines across the whole map.
std::vector<FLine> MakeLines(INT Count, INT Kind) {
  FRandom Random(1234);
  std::vector<FLine> Lines;
  for (INT i = 0; i < Count; ++i) {
    const FVector Start = Random.Vector(FVector(100, 100, 150), FVector(3900, 7900, 400));
    FVector End;
    if (Kind == LINE_Down) {
      End = Start - FVector(0, 0, 600);
    } else if (Kind == LINE_Sight) {
      const FVector Direction = Random.Vector(FVector(-1, -1, -0.3f), FVector(1, 1, 0.1f)).SafeNormal();
      End = Start + Direction * Random.Range(100, 2000);
    } else {
      End = Random.Vector(FVector(100, 100, -50), FVector(3900, 7900, 300));
    }
    Lines.push_back({Start, End});
  }
  return Lines;
}

void BM_LevelLine(benchmark::State& State) {
  const FLevelGeometry& Geometry = Level();
  const std::vector<FLine> Lines = MakeLines(1024, (INT)State.range(0));
  const FVector Extent = State.range(1) ? FVector(34, 34, 88) : FVector();
  size_t i = 0;
  INT Hits = 0;
  for (auto _ : State) {
    const FLine& Line = Lines[i++ & 1023];
    FCheckResult Hit;
    Hits += !Geometry.LineCheck(Hit, Line.End, Line.Start, Extent, TRACE_World);
    benchmark::DoNotOptimize(Hit);
  }
  State.counters["hit%"] = 100.0 * Hits / (DOUBLE)State.iterations();
}

// 500 elements (boxes, pawn cylinders, spheres) over the same area.
struct FHashScene {
  FCollisionHash Hash;
  char Owners[500];
  FHashScene() {
    FRandom Random(99);
    for (INT i = 0; i < 500; ++i) {
      const FVector Center = Random.Vector(FVector(0, 0, 0), FVector(4000, 8000, 300));
      FCollisionHashElement Element;
      Element.Owner = &Owners[i];
      switch (i % 3) {
        case 0:
          Element.Shape = FCollisionShape::MakeBox(Center, Random.Vector(FVector(10, 10, 10), FVector(80, 80, 80)));
          break;
        case 1: Element.Shape = FCollisionShape::MakeCylinder(Center, 34, 88); break;
        default: Element.Shape = FCollisionShape::MakeSphere(Center, Random.Range(10, 60)); break;
      }
      Element.TraceFlags = (i % 3 == 1) ? TRACE_Pawns : TRACE_Others;
      Hash.AddElement(Element);
    }
  }
};

const FHashScene& Scene() {
  static const FHashScene* Result = new FHashScene;
  return *Result;
}

void BM_HashSingleLine(benchmark::State& State) {
  const FHashScene& Hash = Scene();
  const std::vector<FLine> Lines = MakeLines(1024, (INT)State.range(0));
  const FVector Extent = State.range(1) ? FVector(34, 34, 88) : FVector();
  size_t i = 0;
  INT Hits = 0;
  for (auto _ : State) {
    const FLine& Line = Lines[i++ & 1023];
    FCheckResult Hit;
    Hits += !Hash.Hash.SingleLineCheck(Hit, Line.End, Line.Start, Extent, TRACE_Pawns | TRACE_Others);
    benchmark::DoNotOptimize(Hit);
  }
  State.counters["hit%"] = 100.0 * Hits / (DOUBLE)State.iterations();
}

void BM_HashMultiLine(benchmark::State& State) {
  const FHashScene& Hash = Scene();
  const std::vector<FLine> Lines = MakeLines(1024, LINE_Sight);
  size_t i = 0;
  INT Results = 0;
  for (auto _ : State) {
    const FLine& Line = Lines[i++ & 1023];
    FMemMark Mark(GMainThreadMemStack);
    const FCheckResult* Hits =
        Hash.Hash.MultiLineCheck(GMainThreadMemStack, Line.End, Line.Start, FVector(), TRACE_Pawns | TRACE_Others);
    Results += CountCheckResults(Hits);
  }
  State.counters["hits/check"] = Results / (DOUBLE)State.iterations();
}

void BM_HashGatherBox(benchmark::State& State) {
  const FHashScene& Hash = Scene();
  FRandom Random(5);
  std::vector<FVector> Points;
  for (INT i = 0; i < 1024; ++i) Points.push_back(Random.Vector(FVector(0, 0, 0), FVector(4000, 8000, 300)));
  size_t i = 0;
  for (auto _ : State) {
    FMemMark Mark(GMainThreadMemStack);
    const FCollisionGather Gather =
        Hash.Hash.GatherBox(GMainThreadMemStack, Points[i++ & 1023], FVector(200, 200, 200), TRACE_Actors);
    benchmark::DoNotOptimize(Gather.Num);
  }
}

void BM_HashMove(benchmark::State& State) {
  FHashScene* Owned = new FHashScene;
  FCollisionHash& Hash = Owned->Hash;
  std::vector<FCollisionHashHandle> Handles;
  for (INT i = 0; i < 500; ++i) Handles.push_back(Hash.FindElement(&Owned->Owners[i]));
  FRandom Random(8);
  size_t i = 0;
  for (auto _ : State) {
    const FCollisionHashHandle Handle = Handles[i++ % 500];
    FCollisionShape Shape = Hash.GetElement(Handle)->Shape;
    Shape.Translate(Random.Vector(FVector(-5, -5, 0), FVector(5, 5, 0)));
    Hash.MoveElement(Handle, Shape);
  }
  delete Owned;
}

// A square grid of Side x Side crates, one per 80 units, of varied sizes, half answering lines by
// their triangles and half by a simple box, in a world of its own: 100 x 100 makes the 10,000
// primitives; 32 x 32 (1,024) at the same density shows how the cost grows with the count.
struct FQueryWorld {
  INT Side = 0;
  FTestLevelBuilder* Level = nullptr;
  std::vector<UPrimitiveComponent*> Primitives;

  explicit FQueryWorld(INT InSide) : Side(InSide) {
    static const bool bStarted = [] {
      FName::StaticInit();
      FName::RegisterHardcodedNames(GGloamHardcodedNames, GGloamHardcodedNameCount);
      UObject::StaticInit();
      RegisterEngineNatives();
      return true;
    }();
    (void)bStarted;
    Level = new FTestLevelBuilder(TEXT("CollisionBenchmark"));
    const FLOAT Size = Side * 80.f;
    Level->AddFloor(FVector(Size * 0.5f, Size * 0.5f, 0), Size * 0.5f + 100.f, Size * 0.5f + 100.f);
    Level->Build();
    FRandom Random(77);
    for (INT i = 0; i < Side * Side; ++i) {
      const FVector Center((i % Side) * 80.f + 40.f, (i / Side) * 80.f + 40.f, 0.f);
      const FVector Half = Random.Vector(FVector(8, 8, 10), FVector(30, 30, 120));
      AStaticMeshActor* Actor = Level->SpawnStaticMeshBox(FBox(Center - FVector(Half.X, Half.Y, 0),
                                                              Center + FVector(Half.X, Half.Y, 2 * Half.Z)));
      UStaticMesh* Mesh = Actor->StaticMeshComponent->StaticMesh;
      if (i % 2) {
        Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
        FKBoxElem Box;
        Box.HalfExtent = Half;
        Mesh->BodySetup->AggGeom.BoxElems.AddItem(Box);
      } else {
        Mesh->UseSimpleLineCollision = 0;
        Mesh->UseSimpleBoxCollision = 0;
      }
      Primitives.push_back(Actor->StaticMeshComponent);
    }
  }
  ~FQueryWorld() { delete Level; }

  // Sight lines of up to 2000 in any direction at crate height, starting inside the grid.
  std::vector<FLine> MakeQueryLines() const {
    FRandom Random(1234);
    const FLOAT Size = Side * 80.f;
    std::vector<FLine> Lines;
    for (INT i = 0; i < 1024; ++i) {
      const FVector Start = Random.Vector(FVector(0, 0, 60), FVector(Size, Size, 60));
      const FVector Direction = Random.Vector(FVector(-1, -1, 0), FVector(1, 1, 0)).SafeNormal();
      Lines.push_back({Start, Start + Direction * Random.Range(100, 2000)});
    }
    return Lines;
  }
};

// One world at a time: asking for another size replaces it.
FQueryWorld& QueryWorld(INT Side) {
  static FQueryWorld* World = nullptr;
  if (!World || World->Side != Side) {
    delete World;
    World = new FQueryWorld(Side);
  }
  GWorld = World->Level->GetWorld();
  return *World;
}

enum EQueryKind { QUERY_Line, QUERY_Box };

const FVector PawnBox(34, 34, 44);

// Lines, or box sweeps of a pawn's size.
FCollisionQuery MakeQuery(const FLine& Line, INT Kind) {
  return Kind == QUERY_Line ? FCollisionQuery::Line(Line.Start, Line.End, GCC_Blocking)
                            : FCollisionQuery::SweptBox(Line.Start, Line.End, PawnBox, GCC_Blocking);
}

void BM_QueryGatherHits(benchmark::State& State) {
  const std::vector<FLine> Lines = QueryWorld((INT)State.range(1)).MakeQueryLines();
  size_t i = 0;
  INT Hits = 0;
  TArray<FCollisionQueryHit> Found;
  for (auto _ : State) {
    FMemMark Mark(GMainThreadMemStack);
    FCollisionQuery::GatherHits(MakeQuery(Lines[i++ & 1023], (INT)State.range(0)), nullptr, Found);
    Hits += Found.Num();
  }
  State.counters["hits/query"] = Hits / (DOUBLE)State.iterations();
  State.counters["queries/s"] = benchmark::Counter((DOUBLE)State.iterations(), benchmark::Counter::kIsRate);
}

// The anchor: a scan of every primitive, testing its record against the query wherever its bounds
// meet the query's swept box, hits sorted as the query does.
void BM_QueryBruteForce(benchmark::State& State) {
  FQueryWorld& World = QueryWorld((INT)State.range(1));
  const std::vector<FLine> Lines = World.MakeQueryLines();
  const FVector Extent = State.range(0) == QUERY_Line ? FVector() : PawnBox;
  TArray<FCollisionQueryHit> Found;
  auto BruteForce = [&](const FLine& Line) {
    const FCollisionQuery Query = MakeQuery(Line, (INT)State.range(0));
    const FVector Lo(Min(Line.Start.X, Line.End.X) - Extent.X, Min(Line.Start.Y, Line.End.Y) - Extent.Y,
                     Min(Line.Start.Z, Line.End.Z) - Extent.Z);
    const FVector Hi(Max(Line.Start.X, Line.End.X) + Extent.X, Max(Line.Start.Y, Line.End.Y) + Extent.Y,
                     Max(Line.Start.Z, Line.End.Z) + Extent.Z);
    Found.Reset();
    for (UPrimitiveComponent* Primitive : World.Primitives) {
      const FVector& Origin = Primitive->Bounds.Origin;
      const FVector& Half = Primitive->Bounds.BoxExtent;
      if (Origin.X + Half.X < Lo.X || Origin.X - Half.X > Hi.X || Origin.Y + Half.Y < Lo.Y ||
          Origin.Y - Half.Y > Hi.Y || Origin.Z + Half.Z < Lo.Z || Origin.Z - Half.Z > Hi.Z) {
        continue;
      }
      FCheckResult Result(1.f);
      if (FPhysicsObject::CheckQuery(Result, *Primitive->GetPhysicsObject(), Query)) {
        Found.AddItem(FCollisionQueryHit::FromCheckResult(Result));
      }
    }
    std::stable_sort(Found.GetData(), Found.GetData() + Found.Num(), CompareHitTime);
  };
  // The anchor must find what the query finds.
  for (INT Line = 0; Line < 32; ++Line) {
    const FCollisionQuery Query = MakeQuery(Lines[Line], (INT)State.range(0));
    FMemMark Mark(GMainThreadMemStack);
    TArray<FCollisionQueryHit> Gathered;
    FCollisionQuery::GatherHits(Query, nullptr, Gathered);
    BruteForce(Lines[Line]);
    if (Gathered.Num() != Found.Num()) {
      State.SkipWithError("the brute-force loop and the query found different hits");
      return;
    }
  }
  size_t i = 0;
  INT Hits = 0;
  for (auto _ : State) {
    BruteForce(Lines[i++ & 1023]);
    Hits += Found.Num();
  }
  State.counters["hits/query"] = Hits / (DOUBLE)State.iterations();
  State.counters["queries/s"] = benchmark::Counter((DOUBLE)State.iterations(), benchmark::Counter::kIsRate);
}

// -- Convex shapes ---------------------------------------------------------------------------------

// 256 pairs of a capsule (radius 20, 50 between the caps' centres, upright) and a hull of 32 points
// on a sphere of radius 30 to 60, the hull 40 to 140 from the capsule, about half of them touching.
struct FConvexPairs {
  static constexpr INT Count = 256;
  std::vector<std::vector<FVector>> Points;
  std::vector<FGJKGeomConvexHull> Hulls;
  std::vector<btConvexHullShape> BulletHulls;
  std::vector<FVector> Places;

  FConvexPairs() {
    FRandom Random(4242);
    for (INT i = 0; i < Count; ++i) {
      const FLOAT Radius = Random.Range(30, 60);
      std::vector<FVector> Hull;
      for (INT k = 0; k < 32; ++k) {
        Hull.push_back(Random.Vector(FVector(-1, -1, -1), FVector(1, 1, 1)).SafeNormal() * Radius);
      }
      const FVector Place = Random.Vector(FVector(-1, -1, -0.5f), FVector(1, 1, 0.5f)).SafeNormal() *
                            Random.Range(40, 140);
      Points.push_back(Hull);
      Places.push_back(Place);
    }
    Hulls.reserve(Count);
    BulletHulls.reserve(Count);
    for (INT i = 0; i < Count; ++i) {
      Hulls.emplace_back(Points[i].data(), (INT)Points[i].size(), FTranslationMatrix(Places[i]));
      BulletHulls.emplace_back();
      for (const FVector& P : Points[i]) BulletHulls.back().addPoint(btVector3(P.X, P.Y, P.Z), false);
      BulletHulls.back().recalcLocalAabb();
      BulletHulls.back().setMargin(0.f);
    }
  }
};

const FConvexPairs& ConvexPairs() {
  static const FConvexPairs Pairs;
  return Pairs;
}

void BM_MPRIntersect(benchmark::State& State) {
  const FConvexPairs& Pairs = ConvexPairs();
  const FGJKGeomCapsule Capsule(FVector(0, 0, 0), FVector(0, 0, 25), 20.f);
  size_t i = 0;
  INT Overlaps = 0;
  for (auto _ : State) {
    Overlaps += MPRIntersect(Capsule, Pairs.Hulls[i++ % FConvexPairs::Count], MPR_Tolerance, MPR_OverlapIterations);
  }
  State.counters["overlapping"] = Overlaps / (DOUBLE)State.iterations();
}

// The kit's GJK as a yes-or-no test, as the portal test answers: its support mappings and simplex
// solver, stopping at the first separating direction (no distance, no depth).
UBOOL BulletGjkIntersect(const btCapsuleShapeZ& _Capsule, const btConvexHullShape& _Hull, const btVector3& _Place,
                         btVoronoiSimplexSolver& _Simplex) {
  _Simplex.reset();
  btVector3 V = _Place.fuzzyZero() ? btVector3(1, 0, 0) : -_Place;
  for (INT Iteration = 0; Iteration < 32; ++Iteration) {
    // The support of the difference capsule - hull along -V.
    const btVector3 A = _Capsule.localGetSupportingVertex(-V);
    const btVector3 B = _Hull.localGetSupportingVertex(V) + _Place;
    const btVector3 W = A - B;
    if (V.dot(W) > 0.f) return FALSE;
    if (_Simplex.inSimplex(W)) return FALSE;
    _Simplex.addVertex(W, A, B);
    if (!_Simplex.closest(V)) return TRUE;
    if (V.length2() < 1e-6f || _Simplex.fullSimplex()) return TRUE;
  }
  return TRUE;
}

// The kit's yes-or-no GJK on the same pairs.
void BM_BulletGjkIntersect(benchmark::State& State) {
  const FConvexPairs& Pairs = ConvexPairs();
  // The kit's capsule: radius 20, 50 between the caps' centres, its radius its margin.
  const btCapsuleShapeZ Capsule(20.f, 50.f);
  btVoronoiSimplexSolver Simplex;
  // The anchor must decide as the portal test does, away from touching.
  const FGJKGeomCapsule Probe(FVector(0, 0, 0), FVector(0, 0, 25), 20.f);
  auto Place = [&](INT _Pair) { return btVector3(Pairs.Places[_Pair].X, Pairs.Places[_Pair].Y, Pairs.Places[_Pair].Z); };
  INT Disagreements = 0;
  for (INT Pair = 0; Pair < FConvexPairs::Count; ++Pair) {
    const UBOOL bKit = BulletGjkIntersect(Capsule, Pairs.BulletHulls[Pair], Place(Pair), Simplex);
    if (bKit == MPRIntersect(Probe, Pairs.Hulls[Pair], MPR_Tolerance, MPR_OverlapIterations)) continue;
    // Touching pairs may fall either way: only a clear gap or overlap counts.
    btConvexHullShape& Hull = const_cast<btConvexHullShape&>(Pairs.BulletHulls[Pair]);
    btCapsuleShapeZ Measured(20.f, 50.f);
    btMinkowskiPenetrationDepthSolver Depth;
    btGjkPairDetector Detector(&Measured, &Hull, &Simplex, &Depth);
    btGjkPairDetector::ClosestPointInput Input;
    Input.m_transformA.setIdentity();
    Input.m_transformB.setIdentity();
    Input.m_transformB.setOrigin(Place(Pair));
    btPointCollector Output;
    Detector.getClosestPoints(Input, Output, nullptr);
    if (!Output.m_hasResult || Abs(Output.m_distance) > 0.05f) ++Disagreements;
  }
  if (Disagreements > 0) {
    State.SkipWithError("the kit's GJK and the portal test disagree on a pair");
    return;
  }
  size_t i = 0;
  INT Overlaps = 0;
  for (auto _ : State) {
    const INT Pair = (INT)(i++ % FConvexPairs::Count);
    Overlaps += BulletGjkIntersect(Capsule, Pairs.BulletHulls[Pair], Place(Pair), Simplex);
  }
  State.counters["overlapping"] = Overlaps / (DOUBLE)State.iterations();
}

// The capsule swept 300 towards each hull from the far side of the origin.
void BM_GJKGeomSweep(benchmark::State& State) {
  const FConvexPairs& Pairs = ConvexPairs();
  const FGJKGeomCapsule Capsule(FVector(0, 0, 0), FVector(0, 0, 25), 20.f);
  size_t i = 0;
  INT Hits = 0;
  for (auto _ : State) {
    const INT Pair = (INT)(i++ % FConvexPairs::Count);
    const FVector Direction = Pairs.Places[Pair].SafeNormal();
    FLOAT Time = 1.f;
    Hits += GJKGeomSweep(Pairs.Hulls[Pair], Capsule, -Direction * 150.f, Direction * 150.f, nullptr, nullptr, &Time);
    benchmark::DoNotOptimize(Time);
  }
  State.counters["hitting"] = Hits / (DOUBLE)State.iterations();
}

// -- Level geometry ------------------------------------------------------------------------------

// 2,000 solid blocks on a 50 x 40 grid, 200 apart, 60 to 160 wide and 50 to 300 high, their hulls
// built once for the loop that tests every one.
struct FLeafLevel {
  FTestLevelBuilder* Level = nullptr;
  UModel* Model = nullptr;
  std::vector<FGJKGeomConvexHull> Hulls;

  FLeafLevel() {
    static const bool bStarted = [] {
      FName::StaticInit();
      FName::RegisterHardcodedNames(GGloamHardcodedNames, GGloamHardcodedNameCount);
      UObject::StaticInit();
      RegisterEngineNatives();
      return true;
    }();
    (void)bStarted;
    Level = new FTestLevelBuilder(TEXT("LeafBenchmark"));
    Model = ConstructObject<UModel>(Level->GetPackage());
    // Nothing in the world refers to it: rooted, so that another benchmark's collection keeps it.
    Model->AddToRoot();
    FRandom Random(99);
    for (INT i = 0; i < 2000; ++i) {
      const FVector Corner((i % 50) * 200.f, (i / 50) * 200.f, 0.f);
      const FVector Size(Random.Range(60, 160), Random.Range(60, 160), Random.Range(50, 300));
      Model->Boxes.AddItem(FBox(Corner, Corner + Size));
    }
    Model->BuildBSP();
    Hulls.reserve(2000);
    TArray<FPlane> Planes;
    TArray<FVector> Vertices;
    for (INT i = 0; i < Model->Nodes.Num(); ++i) {
      if (Model->Nodes[i].iCollisionBound == INDEX_NONE) continue;
      GatherLeafPlanes(*Model, Model->Nodes[i].iCollisionBound, nullptr, Planes);
      BuildConvexHullFromPlanes(Planes.GetData(), Planes.Num(), Vertices, 0.1f);
      Hulls.emplace_back(Vertices.GetData(), Vertices.Num(), FMatrix::Identity);
    }
  }

  // Sweeps of 100 to 1500 at block height, anywhere over the grid.
  std::vector<FLine> MakeSweeps() const {
    FRandom Random(2024);
    std::vector<FLine> Sweeps;
    for (INT i = 0; i < 512; ++i) {
      const FVector Start = Random.Vector(FVector(0, 0, 60), FVector(10000, 8000, 60));
      const FVector Direction = Random.Vector(FVector(-1, -1, 0), FVector(1, 1, 0)).SafeNormal();
      Sweeps.push_back({Start, Start + Direction * Random.Range(100, 1500)});
    }
    return Sweeps;
  }
};

FLeafLevel& LeafLevel() {
  static FLeafLevel* Level = new FLeafLevel;
  GWorld = Level->Level->GetWorld();
  return *Level;
}

void BM_LeafSweepBSP(benchmark::State& State) {
  FLeafLevel& Leaves = LeafLevel();
  const std::vector<FLine> Sweeps = Leaves.MakeSweeps();
  const FGJKGeomCapsule Capsule(FVector(0, 0, 0), FVector(0, 0, 40), 20.f);
  size_t i = 0;
  INT Hits = 0;
  for (auto _ : State) {
    const FLine& Sweep = Sweeps[i++ % Sweeps.size()];
    FCheckResult Hit(1.f);
    Hits += !Leaves.Model->GJKGeomSweep(Hit, nullptr, nullptr, Sweep.End, Sweep.Start, Capsule, TRACE_Accurate);
    // The cache ages a frame per sweep, as a game frame would between the hero's sweeps.
    FGJKGeomLeafHullCache::Get().Tick(0.f);
  }
  State.counters["hits/sweep"] = Hits / (DOUBLE)State.iterations();
}

// The anchor: every leaf hull swept, the earliest time kept.
void BM_LeafSweepBruteForce(benchmark::State& State) {
  FLeafLevel& Leaves = LeafLevel();
  const std::vector<FLine> Sweeps = Leaves.MakeSweeps();
  const FGJKGeomCapsule Capsule(FVector(0, 0, 0), FVector(0, 0, 40), 20.f);
  auto BruteForce = [&](const FLine& Sweep) {
    FLOAT Best = 1.f;
    UBOOL bHit = FALSE;
    const FGJKGeomSwept AtStart(Capsule, Sweep.Start, Sweep.Start);
    for (const FGJKGeomConvexHull& Hull : Leaves.Hulls) {
      // As the traversal does: a leaf the capsule starts in lets it out.
      if (MPRIntersect(Hull, AtStart, MPR_Tolerance, MPR_OverlapIterations)) continue;
      FLOAT Time = 1.f;
      if (GJKGeomSweep(Hull, Capsule, Sweep.Start, Sweep.End, nullptr, nullptr, &Time) && (!bHit || Time < Best)) {
        Best = Time;
        bHit = TRUE;
      }
    }
    return bHit ? Best : 2.f;
  };
  // The anchor must find what the traversal finds.
  for (INT k = 0; k < 32; ++k) {
    FCheckResult Hit(1.f);
    const UBOOL bTraversal = !Leaves.Model->GJKGeomSweep(Hit, nullptr, nullptr, Sweeps[k].End, Sweeps[k].Start,
                                                         Capsule, TRACE_Accurate);
    const FLOAT Time = BruteForce(Sweeps[k]);
    if (bTraversal != (Time < 1.f) || (bTraversal && Abs(Hit.Time - Time) > 1e-3f)) {
      State.SkipWithError("the traversal and the loop over every leaf found different hits");
      return;
    }
  }
  size_t i = 0;
  INT Hits = 0;
  for (auto _ : State) {
    Hits += BruteForce(Sweeps[i++ % Sweeps.size()]) < 1.f;
  }
  State.counters["hits/sweep"] = Hits / (DOUBLE)State.iterations();
}

}  // namespace

BENCHMARK(BM_QueryGatherHits)->Name("Query10kPrimitives/GatherHits/Line")->Args({QUERY_Line, 100});
BENCHMARK(BM_QueryBruteForce)->Name("Query10kPrimitives/BruteForce/Line")->Args({QUERY_Line, 100});
BENCHMARK(BM_QueryGatherHits)->Name("Query10kPrimitives/GatherHits/SweptBox")->Args({QUERY_Box, 100});
BENCHMARK(BM_QueryBruteForce)->Name("Query10kPrimitives/BruteForce/SweptBox")->Args({QUERY_Box, 100});
BENCHMARK(BM_QueryGatherHits)->Name("Query1kPrimitives/GatherHits/Line")->Args({QUERY_Line, 32});
BENCHMARK(BM_QueryBruteForce)->Name("Query1kPrimitives/BruteForce/Line")->Args({QUERY_Line, 32});
BENCHMARK(BM_QueryGatherHits)->Name("Query1kPrimitives/GatherHits/SweptBox")->Args({QUERY_Box, 32});
BENCHMARK(BM_QueryBruteForce)->Name("Query1kPrimitives/BruteForce/SweptBox")->Args({QUERY_Box, 32});
BENCHMARK(BM_LevelLine)->Name("Level10kTriangles/Line/Down")->Args({LINE_Down, 0});
BENCHMARK(BM_LevelLine)->Name("Level10kTriangles/Line/Sight")->Args({LINE_Sight, 0});
BENCHMARK(BM_LevelLine)->Name("Level10kTriangles/Line/Long")->Args({LINE_Long, 0});
BENCHMARK(BM_LevelLine)->Name("Level10kTriangles/PawnBox/Down")->Args({LINE_Down, 1});
BENCHMARK(BM_LevelLine)->Name("Level10kTriangles/PawnBox/Sight")->Args({LINE_Sight, 1});
BENCHMARK(BM_HashSingleLine)->Name("Hash500/SingleLine/Line/Sight")->Args({LINE_Sight, 0});
BENCHMARK(BM_HashSingleLine)->Name("Hash500/SingleLine/Line/Long")->Args({LINE_Long, 0});
BENCHMARK(BM_HashSingleLine)->Name("Hash500/SingleLine/PawnBox/Sight")->Args({LINE_Sight, 1});
BENCHMARK(BM_HashMultiLine)->Name("Hash500/MultiLine/Line");
BENCHMARK(BM_HashGatherBox)->Name("Hash500/GatherBox");
BENCHMARK(BM_HashMove)->Name("Hash500/MoveElement");

BENCHMARK(BM_MPRIntersect)->Name("CapsuleHull32/MPRIntersect");
BENCHMARK(BM_BulletGjkIntersect)->Name("CapsuleHull32/BulletGjkIntersect");
BENCHMARK(BM_GJKGeomSweep)->Name("CapsuleHull32/GJKGeomSweep");
BENCHMARK(BM_LeafSweepBSP)->Name("Level2000Leaves/CapsuleSweep/BSP");
BENCHMARK(BM_LeafSweepBruteForce)->Name("Level2000Leaves/CapsuleSweep/BruteForce");
BENCHMARK_MAIN();
