/*
 * Turns the world's obstacles into blocked zones on the navigation mesh and answers whether a
 * segment runs into one. Each LpfArea belongs to a database and holds the zones of its last
 * computation; LocalPathFindingService owns the areas and recomputes those that are due in Update,
 * directly or as queries handed to an asynchronous service. Initialize comes first, then
 * CreateArea, and from then on Update keeps the zones current. Lookups read only the stored zones,
 * so between computations they answer for the obstacles as they were last gathered.
 */
#include "KyLocalPathfinding.h"

#include <algorithm>

#include "KyDatabase.h"
#include "KyDebugDraw.h"
#include "KyInternal.h"

namespace Ky {

AsyncQueryService* StartThreadedService(World* InWorld) {
  return InWorld ? static_cast<AsyncQueryService*>(InWorld->ActivateService(ServiceKind::AsyncQuery)) : nullptr;
}

// -- Areas ---------------------------------------------------------------------------------------
LpfArea::LpfArea(Database* InDatabase, int InKind, const char* InName, int InPreAggregateTask, int InAreaTask,
                 float InRadius, float InHeightTolerance, float InUpdatePeriod, int InZoneCapacity, int InFlags)
    : OwnerDatabase(InDatabase), Kind(InKind), Name(InName ? InName : ""), PreAggregateTask(InPreAggregateTask),
      AreaTask(InAreaTask), Radius(InRadius), HeightTolerance(InHeightTolerance), UpdatePeriod(InUpdatePeriod),
      ZoneCapacity(InZoneCapacity), Flags(InFlags) {}

namespace {
// The outline grown by Radius: each vertex pushed away from the centre along its own direction
// and along the normals of its two edges, so that a convex outline's grown form holds every point
// within Radius of it.
std::vector<Vec3> GrowOutline(const std::vector<Vec3>& Outline, float Radius) {
  Vec3 Centre;
  for (const Vec3& Each : Outline) Centre += Each;
  Centre = Centre * (1.f / float(Outline.size()));
  // Counter-clockwise outlines have their outside on the right of each edge.
  float Area = 0.f;
  // Twice the signed area by the shoelace sum. Only its sign matters: positive for a
  // counter-clockwise outline, negative for a clockwise one, for which Side turns the normals
  // outwards again.
  for (std::size_t I = 0; I < Outline.size(); ++I) {
    const Vec3& A = Outline[I];
    const Vec3& B = Outline[(I + 1) % Outline.size()];
    Area += A.X * B.Y - B.X * A.Y;
  }
  const float Side = Area >= 0.f ? 1.f : -1.f;
  std::vector<Vec3> Grown;
  Grown.reserve(Outline.size() * 2);
  for (std::size_t I = 0; I < Outline.size(); ++I) {
    const Vec3& A = Outline[I];
    const Vec3& B = Outline[(I + 1) % Outline.size()];
    // The right-hand normal of the edge. For a counter-clockwise square with the edge (0,0) to
    // (2,0) and Radius 1 it is (0,-2), scaled to (0,-1), so the edge moves to (0,-1) and (2,-1).
    // Each edge adds two vertices, and a square grows into eight.
    Vec3 Normal(B.Y - A.Y, A.X - B.X, 0.f);
    Normal = Normal.GetNormalized() * (Radius * Side);
    Grown.push_back(A + Normal);
    Grown.push_back(B + Normal);
  }
  if (Grown.size() < 3) {
    // A degenerate outline still blocks a square round its centre.
    Grown = {Centre + Vec3(-Radius, -Radius, 0.f), Centre + Vec3(Radius, -Radius, 0.f), Centre + Vec3(Radius, Radius, 0.f),
             Centre + Vec3(-Radius, Radius, 0.f)};
  }
  return Grown;
}

bool CrossesOutline(const std::vector<Vec3>& Outline, const Vec3& From, const Vec3& To) {
  // A segment that lies wholly inside crosses no edge, so the end points have to be tested as
  // well.
  if (InsidePolygon2D(Outline, From) || InsidePolygon2D(Outline, To)) return true;
  for (std::size_t I = 0; I < Outline.size(); ++I) {
    if (SegmentsCross2D(From, To, Outline[I], Outline[(I + 1) % Outline.size()])) return true;
  }
  return false;
}
}  // namespace

bool LpfArea::Compute(const std::vector<LpfObstacle>& Candidates) {
  // The old zones are kept to compare with at the end. A moved-from vector has no guaranteed
  // content, hence the explicit clear.
  const std::vector<LpfZone> Before = std::move(Zones);
  Zones.clear();
  for (const LpfObstacle& Each : Candidates) {
    // Candidates are taken in the order given, so once the capacity is reached the later ones get
    // no zone.
    if (int(Zones.size()) >= ZoneCapacity) break;
    const std::vector<Vec3>& Outline = Each.Shape.Vertices;
    if (Outline.size() < 3) continue;
    Vec3 Centre;
    for (const Vec3& Vertex : Outline) Centre += Vertex;
    Centre = Centre * (1.f / float(Outline.size()));
    // It counts where it stands on the area's mesh, at the mesh's height within the tolerance, on
    // a terrain the area covers.
    NavPoint Ground;
    if (!OwnerDatabase || OwnerDatabase->Locate(Centre, Ground, 0.f, HeightTolerance) != LocateStatus::Inside) continue;
    if (std::abs(Ground.Position.Z - Centre.Z) > HeightTolerance) continue;
    // One shared terrain bit is enough: with an area mask of 6, ground of mask 4 passes and ground
    // of mask 8 does not.
    if (!(Ground.TerrainMask & TerrainMask)) continue;
    LpfZone Zone;
    Zone.Outline = GrowOutline(Outline, Radius);
    // The height range is widened by the tolerance at both ends. An outline at height 1 with a
    // shape 2 high and a tolerance of 0.5 blocks from 0.5 to 3.5.
    Zone.Base = Outline[0].Z - HeightTolerance;
    Zone.Top = Outline[0].Z + Each.Shape.Height + HeightTolerance;
    Zone.Source = Each.Source;
    Zone.Centre = Vec3(Centre.X, Centre.Y, Outline[0].Z);
    Zones.push_back(std::move(Zone));
  }
  bComputed = true;
  SinceComputed = 0.f;
  ++ComputationCount;
  // Tells the caller whether anything changed. Zones are compared by position, so the same
  // obstacles in another order count as a change.
  if (Before.size() != Zones.size()) return true;
  for (std::size_t Index = 0; Index < Zones.size(); ++Index) {
    if (Before[Index].Source != Zones[Index].Source || Before[Index].Outline != Zones[Index].Outline) return true;
  }
  return false;
}

bool LpfArea::IsSegmentBlocked(const Vec3& From, const Vec3& To) const { return FindBlockingZone(From, To) != nullptr; }

// Returns the first zone hit in stored order, which need not be the one nearest to From. The
// pointer leads into Zones and is good only until the next Compute.
const LpfZone* LpfArea::FindBlockingZone(const Vec3& From, const Vec3& To) const {
  const float Low = std::min(From.Z, To.Z), High = std::max(From.Z, To.Z);
  for (const LpfZone& Zone : Zones) {
    // The whole height range of the segment is compared with the zone, not its height at the
    // crossing. A sloping segment from 0 to 10 is therefore tested against a zone between 4 and 5
    // wherever the two meet in plan.
    if (High < Zone.Base || Low > Zone.Top) continue;
    if (CrossesOutline(Zone.Outline, From, To)) return &Zone;
  }
  return nullptr;
}

// -- The manager ---------------------------------------------------------------------------------
LocalPathFindingService::~LocalPathFindingService() {
  for (LpfArea* Each : Areas) delete Each;
  delete OwnWrapper;
}

// Works once; a second call is refused and changes nothing. With a null InAsync, Update computes
// the areas itself.
int LocalPathFindingService::Initialize(int AreaCount, int InObstacleCapacity, LpfAsyncWrapper* InAsync) {
  if (bInitialized) return ErrorRefused;
  if (AreaCount <= 0 || InObstacleCapacity <= 0) return ErrorInvalidArgument;
  AreaCapacity = AreaCount;
  ObstacleCapacity = InObstacleCapacity;
  Async = InAsync;
  Areas.reserve(std::size_t(AreaCount));
  bInitialized = true;
  return Ok;
}

// One wrapper is made on the first call and handed out again afterwards. The service deletes it,
// so callers must not.
LpfAsyncWrapper* LocalPathFindingService::WrapAsyncQueries(AsyncQueryService* Queries) {
  if (!Queries) return nullptr;
  if (!OwnWrapper) OwnWrapper = new LpfAsyncWrapper(*Queries);
  return OwnWrapper;
}

int LocalPathFindingService::CreateArea(Database* InDatabase, int Kind, const char* Name, int PreAggregateTask,
                                        int AreaTask, float Radius, float HeightTolerance, float UpdatePeriod,
                                        int ZoneCapacity, int Flags) {
  if (!bInitialized || int(Areas.size()) >= AreaCapacity) return ErrorRefused;
  // Written so that a value that is not a number is refused too.
  if (!InDatabase || !Name || !*Name || (Kind != 0 && Kind != 1) || !(Radius > 0.f) || !(HeightTolerance > 0.f) ||
      !(UpdatePeriod > 0.f))
    return ErrorInvalidArgument;
  // The returned index is the area's place in Areas, which this code only appends to, so it stays
  // valid. A negative capacity becomes 0, which gives an area that never holds a zone.
  Areas.push_back(new LpfArea(InDatabase, Kind, Name, PreAggregateTask, AreaTask, Radius, HeightTolerance, UpdatePeriod,
                              std::max(ZoneCapacity, 0), Flags));
  return int(Areas.size()) - 1;
}

int LocalPathFindingService::SetAreaTerrainMask(int AreaIndex, std::uint32_t Mask) {
  LpfArea* Area = GetArea(AreaIndex);
  if (!Area) return ErrorInvalidArgument;
  Area->SetTerrainMask(Mask);
  return Ok;
}

LpfArea* LocalPathFindingService::GetArea(int Index) const {
  return Index >= 0 && Index < GetAreaCount() ? Areas[std::size_t(Index)] : nullptr;
}

LpfArea* LocalPathFindingService::FindArea(const char* Name) const {
  if (!Name) return nullptr;
  for (LpfArea* Each : Areas) {
    if (Each->GetName() == Name) return Each;
  }
  return nullptr;
}

bool LocalPathFindingService::IsSegmentBlocked(const Database* InDatabase, const Vec3& From, const Vec3& To) const {
  return FindBlockingZone(InDatabase, From, To) != nullptr;
}

const LpfZone* LocalPathFindingService::FindBlockingZone(const Database* InDatabase, const Vec3& From, const Vec3& To) const {
  for (const LpfArea* Each : Areas) {
    if (Each->GetDatabase() != InDatabase) continue;
    if (const LpfZone* Zone = Each->FindBlockingZone(From, To)) return Zone;
  }
  return nullptr;
}

bool LocalPathFindingService::HasZones(const Database* InDatabase) const {
  for (const LpfArea* Each : Areas) {
    if (Each->GetDatabase() == InDatabase && !Each->GetZones().empty()) return true;
  }
  return false;
}

std::vector<LpfObstacle> LocalPathFindingService::GatherObstacles() const {
  std::vector<LpfObstacle> Gathered;
  for (const Obstacle* Each : GetWorld().GetObstacleManager().GetObstacles()) {
    if (int(Gathered.size()) >= ObstacleCapacity) break;
    Gathered.push_back({Each->Shape, Each});
  }
  return Gathered;
}

namespace {
// One area's computation in the asynchronous step, on the obstacles as they were when it was
// handed out.
struct FAreaComputation : AsyncQueryService::Query {
  // Holds references to the area and the revision counter, so both must outlive the query. The
  // obstacles are its own list, apart from the one Update works with.
  FAreaComputation(LpfArea& InArea, int& InRevision, std::vector<LpfObstacle> InObstacles)
      : Area(InArea), Revision(InRevision), Obstacles(std::move(InObstacles)) {}
  void Run(World&) override {
    if (Area.Compute(Obstacles)) ++Revision;
    Area.bQueued = false;
  }
  LpfArea& Area;
  int& Revision;
  std::vector<LpfObstacle> Obstacles;
};
}  // namespace

void LocalPathFindingService::Update(float DeltaSeconds) {
  if (!bInitialized || Areas.empty()) return;
  TimeManager& Time = GetWorld().GetTimeManager();
  bool bGathered = false;
  std::vector<LpfObstacle> Obstacles;
  for (LpfArea* Each : Areas) {
    if (DeltaSeconds > 0.f) Each->SinceComputed += DeltaSeconds;
    // A new area is due at once, without waiting for its first period. One that is due but gets no
    // time stays due, as only Compute resets its clock.
    const bool bDue = !Each->bComputed || Each->SinceComputed >= Each->GetUpdatePeriod();
    if (!bDue || Each->bQueued) continue;
    // The obstacles are gathered once a frame for every area due.
    if (!bGathered) {
      // Without time to gather, no area could be computed, so the update ends here for this frame.
      if (!Time.CanRun(Each->GetPreAggregateTask())) return;
      const double Start = WallSeconds();
      Obstacles = GatherObstacles();
      Time.Spend(Each->GetPreAggregateTask(), WallSeconds() - Start);
      bGathered = true;
    }
    if (!Time.CanRun(Each->GetAreaTask())) continue;
    if (Async) {
      // Set before queueing and cleared at the end of Run, so that an area never has two
      // computations waiting.
      Each->bQueued = true;
      Async->GetQueries().Queue(new FAreaComputation(*Each, Revision, Obstacles));
      continue;
    }
    const double Start = WallSeconds();
    // Revision moves only when the zones really changed, not at every computation.
    if (Each->Compute(Obstacles)) ++Revision;
    Time.Spend(Each->GetAreaTask(), WallSeconds() - Start);
  }
}

void LocalPathFindingService::Draw(int) const {
  DebugDrawInterface* Drawer = GetDebugDrawInterface();
  if (!Drawer) return;
  for (const LpfArea* Each : Areas) {
    for (const LpfZone& Zone : Each->GetZones()) {
      for (std::size_t I = 0; I < Zone.Outline.size(); ++I) {
        Vec3 A = Zone.Outline[I], B = Zone.Outline[(I + 1) % Zone.Outline.size()];
        // Outlines are drawn flat at the zone's base, whatever the heights of their vertices.
        A.Z = B.Z = Zone.Base;
        Drawer->Line(A, B, Color{255, 160, 0, 255});
      }
    }
  }
}

}  // namespace Ky
