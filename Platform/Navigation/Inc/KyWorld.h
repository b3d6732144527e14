// A kit world: its time manager of named tasks, its databases (one per pathdata family), its
// services, its bodies, bots and teams, its traversal kinds, and its per-frame update.
#pragma once

#include "KyCore.h"
#include "KyObstacles.h"

namespace Ky {

class Body;
class Bot;
class Constraint;
class Database;
class Engine;
class ModifierSet;
class Traversal;
class World;
struct LineFilter;
struct TriangleRef;

// -- Time manager --------------------------------------------------------------------------------
// Named tasks with a per-frame time limit each (0: none), under one budget for the whole frame.
class TimeManager {
public:
  // Once per world; a negative budget or a second configuration is refused (ErrorRefused).
  int Configure(std::uint32_t TaskCapacity, std::uint32_t SlotCount, float Budget);
  bool IsConfigured() const { return bConfigured; }
  // The index of a new task, or of the task of that name; -1 when the table is full (an unconfigured
  // manager holds none).
  int RegisterTask(const char* Name);
  int FindTask(const char* Name) const;
  int GetTaskCount() const { return int(Tasks.size()); }
  const char* GetTaskName(int Index) const;
  // ErrorInvalidArgument for an index that names no task, or a negative limit.
  int SetTaskTimeLimit(int Index, float Seconds);
  float GetTaskTimeLimit(int Index) const;
  std::uint32_t GetTaskCapacity() const { return TaskCapacity; }
  std::uint32_t GetSlotCount() const { return SlotCount; }
  float GetBudget() const { return Budget; }

  // Time slicing within one frame: work of a task may start while neither its limit nor the budget
  // is spent (an index of -1 is untimed work, under the budget only).
  void BeginFrame();
  bool CanRun(int Index) const;
  void Spend(int Index, double Seconds);

private:
  struct Task {
    std::string Name;
    float Limit = 0.f;
    double Spent = 0.0;
  };
  std::vector<Task> Tasks;
  std::uint32_t TaskCapacity = 0;
  std::uint32_t SlotCount = 0;
  float Budget = 0.f;
  double FrameSpent = 0.0;
  bool bConfigured = false;
};

// -- Databases -----------------------------------------------------------------------------------
class DatabaseManager {
public:
  explicit DatabaseManager(World& InWorld) : OwnerWorld(InWorld) {}
  ~DatabaseManager();
  DatabaseManager(const DatabaseManager&) = delete;
  DatabaseManager& operator=(const DatabaseManager&) = delete;

  // By name, without regard to case.
  Database* FindDatabase(const char* Name) const;
  // Null when the name is empty or a database of that name exists.
  Database* CreateDatabase(const char* Name);
  int GetDatabaseCount() const { return int(Databases.size()); }
  Database* GetDatabase(int Index) const;
  World& GetWorld() const { return OwnerWorld; }
  void DestroyAll();

private:
  World& OwnerWorld;
  std::vector<Database*> Databases;
};

// -- Services ------------------------------------------------------------------------------------
enum class ServiceKind { BodyInfo, Gap, PointLock, PathObject, LocalPathFinding, AsyncQuery, Count };

class Service : public Object {
public:
  explicit Service(World& InWorld, ServiceKind InKind) : OwnerWorld(InWorld), Kind(InKind) {}
  World& GetWorld() const { return OwnerWorld; }
  ServiceKind GetKind() const { return Kind; }

private:
  World& OwnerWorld;
  ServiceKind Kind;
};

// Keeps per-body information (speed estimates, neighbours) current.
class BodyInfoService : public Service {
public:
  struct Parameters {
    float First = 0.f, Second = 0.f;
  };
  struct Record {
    float First = 0.f, Second = 0.f;
    int Count = 0;
  };
  explicit BodyInfoService(World& InWorld) : Service(InWorld, ServiceKind::BodyInfo) {}
  int Configure(float UpdateValue, float Smoothing, const Parameters& InParameters, const Record& InRecord, bool bFlag);
  float UpdateValue = 0.f, Smoothing = 0.f;
  Parameters Params;
  Record Rec;
  bool bFlagValue = false;
  bool bConfigured = false;
};

// Gaps between bodies, for gap dynamic avoidance.
class GapService : public Service {
public:
  explicit GapService(World& InWorld) : Service(InWorld, ServiceKind::Gap) {}
};

// Points that bots reserve (destinations, hiding places) so that two do not take the same.
class PointLockService : public Service {
public:
  struct Record {
    float First = 0.f, Second = 0.f;
    bool bFlag = false;
  };
  explicit PointLockService(World& InWorld) : Service(InWorld, ServiceKind::PointLock) {}
  int Configure(int Count, float Radius, float Tolerance, const Record& InRecord);
  // A point locked by Owner; ErrorAlreadyBound when another owner holds a point within the radius.
  int LockPoint(const void* Owner, const Vec3& Point);
  void UnlockPoints(const void* Owner);
  bool IsLockedByOther(const void* Owner, const Vec3& Point) const;
  int MaxCount = 0;
  float LockRadius = 0.f, LockTolerance = 0.f;
  Record Rec;
  bool bConfigured = false;

private:
  struct Lock {
    const void* Owner;
    Vec3 Point;
  };
  std::vector<Lock> Locks;
};

// Path objects (doors, ladders, lifts) on the graph.
class PathObject;
class PathObjectService : public Service {
public:
  explicit PathObjectService(World& InWorld) : Service(InWorld, ServiceKind::PathObject) {}
  void Draw() const;

  // Path objects in the world (KyPathObjects.cpp): the service lists them, their user owns them.
  // A path object still listed when the service goes is left outside any world.
  ~PathObjectService() override;
  // ErrorInvalidArgument without connection or control, ErrorAlreadyBound when it is in a world.
  int AddPathObject(PathObject* InObject);
  // Every bot crossing it ends its crossing and plans again; ErrorMissingData when not listed.
  int RemovePathObject(PathObject* InObject);
  const std::vector<PathObject*>& GetPathObjects() const { return PathObjects; }

private:
  std::vector<PathObject*> PathObjects;
};

// Local path finding round moving obstacles: LocalPathFindingService, in KyLocalPathfinding.h.
class LocalPathFindingService;

// Queued queries answered in the asynchronous step; a channel per kind of query, each activated.
enum class AsyncChannel { NearestReachable, Gap, Candidate, Count };
class AsyncQueryService : public Service {
public:
  explicit AsyncQueryService(World& InWorld) : Service(InWorld, ServiceKind::AsyncQuery) {}
  ~AsyncQueryService() override;
  // Null when the channel is not active.
  void* ActivateChannel(AsyncChannel Channel);
  void* GetChannel(AsyncChannel Channel) const;
  // A query that runs in the next asynchronous step (in the order queued), then frees.
  struct Query {
    virtual ~Query() = default;
    virtual void Run(World& InWorld) = 0;
  };
  void Queue(Query* InQuery);
  int GetQueuedCount() const { return int(Queued.size()); }
  // The step: every queued query, in order.
  void RunQueued();

private:
  bool Channels[int(AsyncChannel::Count)] = {};
  std::vector<Query*> Queued;
};

// -- Traversals ----------------------------------------------------------------------------------
struct TraversalDescriptor {
  int TaskIndex = -1;
  float FirstLimit = LargestFloat;
  float SecondLimit = LargestFloat;
  std::vector<float> Values;
  // The agent type the traversal is set for; -1 for any.
  int AgentType = -1;
};
using TraversalFactory = Traversal* (*)(World& InWorld, const TraversalDescriptor& Descriptor);

class TraversalRegistry {
public:
  // The id of the kind (0 or more); the id of the existing kind when the name is taken;
  // ErrorInvalidArgument without a name or factory.
  int RegisterKind(const char* Name, const TraversalDescriptor& Descriptor, TraversalFactory Factory);
  int FindKind(const char* Name) const;
  const TraversalDescriptor* GetDescriptor(int Id) const;
  const char* GetName(int Id) const;
  int GetKindCount() const { return int(Kinds.size()); }
  Traversal* Create(World& InWorld, int Id) const;

  // Agent types by name, as the navigation's configuration names them: the id of the type (0 or
  // more), the existing id when the name is taken; ErrorInvalidArgument without a name.
  int RegisterAgentType(const char* Name);
  // -1 when no type has the name.
  int FindAgentType(const char* Name) const;
  const char* GetAgentTypeName(int Id) const;
  int GetAgentTypeCount() const { return int(AgentTypes.size()); }

private:
  std::vector<std::string> AgentTypes;
  struct Kind {
    std::string Name;
    TraversalDescriptor Descriptor;
    TraversalFactory Factory;
  };
  std::vector<Kind> Kinds;
};

// -- Teams ---------------------------------------------------------------------------------------
class Team : public Object {
public:
  Team(World& InWorld, const char* InName) : OwnerWorld(InWorld), Name(InName ? InName : "") {}
  ~Team() override;
  const std::string& GetName() const { return Name; }
  World& GetWorld() const { return OwnerWorld; }
  // Once per body; ErrorInvalidArgument for a null body or one of another world.
  int AddBody(Body* InBody);
  void RemoveBody(Body* InBody);
  const std::vector<Body*>& GetBodies() const { return Bodies; }

private:
  World& OwnerWorld;
  std::string Name;
  std::vector<Body*> Bodies;
};

// -- World ---------------------------------------------------------------------------------------
class World : public Object {
public:
  explicit World(Engine* InEngine);
  ~World() override;

  Engine* GetEngine() const { return OwnerEngine; }
  TimeManager& GetTimeManager() { return Time; }
  DatabaseManager& GetDatabaseManager() { return Databases; }
  ObstacleManager& GetObstacleManager() { return Obstacles; }
  TraversalRegistry& GetTraversalRegistry() { return Traversals; }

  // The service of that kind, made on first activation.
  Service* ActivateService(ServiceKind Kind);
  Service* FindService(ServiceKind Kind) const;
  template <class T>
  T* FindService(ServiceKind Kind) const {
    return static_cast<T*>(FindService(Kind));
  }
  GapService* GetGapService() const { return FindService<GapService>(ServiceKind::Gap); }
  AsyncQueryService* GetAsyncQueryService() const { return FindService<AsyncQueryService>(ServiceKind::AsyncQuery); }
  PointLockService* GetPointLockService() const { return FindService<PointLockService>(ServiceKind::PointLock); }

  // Bodies of the world (stand-alone ones and those of bots), and bots, in the order they joined.
  const std::vector<Body*>& GetBodies() const { return Bodies; }
  const std::vector<Bot*>& GetBots() const { return Bots; }
  Bot* FindBot(const char* Name) const;
  // Whether a bot other than Except stands within Radius of Position (horizontally, and within its
  // body's height).
  bool IsOccupiedByBot(const Vec3& Position, float Radius, const Bot* Except) const;
  // The straight-line query (KyTriangles.cpp): whether the way on the mesh from From to To is clear
  // for the filter's terrain and the obstacles, over at least ClearShare of its length or to
  // within Reach of To. The ends are looked for VerticalOffset above the points, within Reach
  // beside the mesh and the filter's vertical reach. Hints, when given, are the triangles the line must start and end on; OutHit
  // gets where it stops. DatabaseIndex -1: the first database whose mesh holds the start.
  bool CanGoStraightLine(const Vec3& From, const Vec3& To, float Reach, float VerticalOffset,
                         const TriangleRef* StartHint, const TriangleRef* EndHint, Vec3* OutHit, int DatabaseIndex,
                         const LineFilter& Filter, float ClearShare) const;

  Team* CreateTeam(const char* Name);
  // Removes and frees the team.
  void RemoveTeam(Team* InTeam);
  const std::vector<Team*>& GetTeams() const { return Teams; }

  // A tuning parameter of the world (1 by default).
  void SetParameter(float Value) { Parameter = Value; }
  float GetParameter() const { return Parameter; }

  // The world's clock (seconds of updates), and how long its last update and last asynchronous
  // step took (seconds of wall time).
  double GetCurrentTime() const { return CurrentTime; }
  float GetLastUpdateDuration() const { return LastUpdateDuration; }
  float GetLastAsyncUpdateDuration() const { return LastAsyncUpdateDuration; }
  float GetLastDeltaSeconds() const { return LastDeltaSeconds; }

  // The default modifiers, one per role, into a fresh set (Set must be empty). Chooses the
  // asynchronous and gap variants by the services present.
  void FillDefaultModifierSet(ModifierSet& Set) const;
  // The path cost the world's bots search with unless told otherwise: plain length.
  Constraint* GetDefaultConstraint() const { return DefaultConstraint; }
  // Path ids, unique in the world.
  int NextPathId() { return ++LastPathId; }

  // Destroys the world's bots, bodies, teams and services (their users must drop them first);
  // databases, obstacles and the time manager stay.
  void Clear();

  // One frame: bots update (each its own, then its brain's), then the world's clock advances.
  void Update(float DeltaSeconds);
  // The asynchronous step (Engine::ResumeAsync).
  void RunAsyncStep();

  // Bodies and bots join and leave through their own Initialize and RemoveFromWorld.
  void AddBody(Body* InBody);
  void RemoveBody(Body* InBody);
  void AddBot(Bot* InBot);
  void RemoveBot(Bot* InBot);

private:
  Engine* OwnerEngine;
  TimeManager Time;
  DatabaseManager Databases;
  ObstacleManager Obstacles;
  TraversalRegistry Traversals;
  Service* Services[int(ServiceKind::Count)] = {};
  std::vector<Body*> Bodies;
  std::vector<Bot*> Bots;
  // The bots an update walks, kept for its storage.
  std::vector<Bot*> UpdatingStore;
  std::vector<Team*> Teams;
  Constraint* DefaultConstraint = nullptr;
  float Parameter = 1.f;
  double CurrentTime = 0.0;
  float LastUpdateDuration = 0.f;
  float LastAsyncUpdateDuration = 0.f;
  float LastDeltaSeconds = 0.f;
  int LastPathId = 0;
  bool bUpdatedUnpaused = false;
};

}  // namespace Ky
