// Local path finding: areas that the kit keeps up to date round the moving obstacles of a world,
// apart from the static navigation mesh. Each area belongs to one database (one pathdata family)
// and one kind of context; at its own period it takes in the obstacles that stand on its database
// within its height tolerance and on its terrain, grown by its radius, and the searches of its
// database go round them. The work runs in the world's update, or in the asynchronous step when
// the manager was given the asynchronous wrapper.
#pragma once

#include "KyObstacles.h"
#include "KyWorld.h"

namespace Ky {

class Database;

// The world's threaded service. This kit keeps no threads: its threaded work is the asynchronous
// query step, so starting it makes sure the world has that service. Null without a world.
AsyncQueryService* StartThreadedService(World* InWorld);

// The local path-finding manager's way into the asynchronous query step.
class LpfAsyncWrapper {
public:
  explicit LpfAsyncWrapper(AsyncQueryService& InQueries) : Queries(InQueries) {}
  AsyncQueryService& GetQueries() const { return Queries; }

private:
  AsyncQueryService& Queries;
};

// What an area goes round: one obstacle's outline grown by the area's radius, between its base
// and its top.
struct LpfZone {
  std::vector<Vec3> Outline;
  float Base = 0.f;
  float Top = 0.f;
  const Obstacle* Source = nullptr;
  // The middle of the outline, at the base.
  Vec3 Centre;
};

// An obstacle as the area's work sees it: a copy taken when the work was handed out, so that an
// obstacle gone by the asynchronous step leaves nothing dangling.
struct LpfObstacle {
  ObstacleShape Shape;
  const Obstacle* Source = nullptr;
};

// All thirty terrain types.
inline constexpr std::uint32_t LpfAllTerrainTypes = 0x3FFFFFFFu;

class LpfArea {
public:
  LpfArea(Database* InDatabase, int InKind, const char* InName, int InPreAggregateTask, int InAreaTask, float InRadius,
          float InHeightTolerance, float InUpdatePeriod, int InZoneCapacity, int InFlags);

  const std::string& GetName() const { return Name; }
  Database* GetDatabase() const { return OwnerDatabase; }
  int GetKind() const { return Kind; }
  int GetPreAggregateTask() const { return PreAggregateTask; }
  int GetAreaTask() const { return AreaTask; }
  float GetRadius() const { return Radius; }
  float GetHeightTolerance() const { return HeightTolerance; }
  float GetUpdatePeriod() const { return UpdatePeriod; }
  int GetZoneCapacity() const { return ZoneCapacity; }
  int GetFlags() const { return Flags; }
  std::uint32_t GetTerrainMask() const { return TerrainMask; }
  void SetTerrainMask(std::uint32_t Mask) { TerrainMask = Mask; }

  const std::vector<LpfZone>& GetZones() const { return Zones; }
  // How often the area was computed.
  int GetComputationCount() const { return ComputationCount; }
  bool IsSegmentBlocked(const Vec3& From, const Vec3& To) const;
  // The first zone the segment crosses; null when clear.
  const LpfZone* FindBlockingZone(const Vec3& From, const Vec3& To) const;

  // Time since the last computation; due once it reaches the period (a new area is due at once).
  float SinceComputed = 0.f;
  bool bComputed = false;
  bool bQueued = false;

  // Takes in the obstacles given (at most the zone capacity); whether its zones changed.
  bool Compute(const std::vector<LpfObstacle>& Candidates);

private:
  Database* OwnerDatabase;
  int Kind;
  std::string Name;
  int PreAggregateTask;
  int AreaTask;
  float Radius;
  float HeightTolerance;
  float UpdatePeriod;
  int ZoneCapacity;
  int Flags;
  std::uint32_t TerrainMask = LpfAllTerrainTypes;
  std::vector<LpfZone> Zones;
  int ComputationCount = 0;
};

class LocalPathFindingService : public Service {
public:
  explicit LocalPathFindingService(World& InWorld) : Service(InWorld, ServiceKind::LocalPathFinding) {}
  ~LocalPathFindingService() override;

  // Once: room for AreaCount areas, at most ObstacleCapacity obstacles taken in per frame, and the
  // asynchronous wrapper (or none). ErrorInvalidArgument for a count that is not positive,
  // ErrorRefused the second time.
  int Initialize(int AreaCount, int ObstacleCapacity, LpfAsyncWrapper* Async);
  bool IsInitialized() const { return bInitialized; }
  LpfAsyncWrapper* GetAsyncWrapper() const { return Async; }
  int GetObstacleCapacity() const { return ObstacleCapacity; }

  // The wrapper of the query service, made once and kept by this service; null without one.
  LpfAsyncWrapper* WrapAsyncQueries(AsyncQueryService* Queries);

  // The new area's index; ErrorInvalidArgument without a database or name, for a kind other than
  // 0 and 1, or a radius, tolerance or period that is not positive; ErrorRefused before the
  // manager is initialised or once its areas are all made.
  int CreateArea(Database* InDatabase, int Kind, const char* Name, int PreAggregateTask, int AreaTask, float Radius,
                 float HeightTolerance, float UpdatePeriod, int ZoneCapacity, int Flags);
  int SetAreaTerrainMask(int AreaIndex, std::uint32_t Mask);
  int GetAreaCount() const { return int(Areas.size()); }
  int GetAreaCapacity() const { return AreaCapacity; }
  LpfArea* GetArea(int Index) const;
  LpfArea* FindArea(const char* Name) const;

  // Whether a segment of a search of the database crosses a zone of one of its areas.
  bool IsSegmentBlocked(const Database* InDatabase, const Vec3& From, const Vec3& To) const;
  const LpfZone* FindBlockingZone(const Database* InDatabase, const Vec3& From, const Vec3& To) const;
  bool HasZones(const Database* InDatabase) const;
  // Counts the computations that changed what an area goes round: a bot following a path looks
  // again at its way when it moves on.
  int GetRevision() const { return Revision; }

  // The world's update: areas whose period is over are computed (queued for the asynchronous step
  // with the wrapper), each under its tasks' time limits.
  void Update(float DeltaSeconds);
  void Draw(int Flags) const;

private:
  std::vector<LpfObstacle> GatherObstacles() const;

  std::vector<LpfArea*> Areas;
  LpfAsyncWrapper* Async = nullptr;
  LpfAsyncWrapper* OwnWrapper = nullptr;
  int AreaCapacity = 0;
  int ObstacleCapacity = 0;
  int Revision = 0;
  bool bInitialized = false;
};

}  // namespace Ky
