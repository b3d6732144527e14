// Agents: standing goals a bot's user hands the kit (go to a point, flee from dangers, hide from
// them, follow a body, wander), and the traversals (graph explorations from the bot) that the
// fleeing, hiding and wandering agents choose their destinations with.
#pragma once

#include "KyCore.h"
#include "KyPath.h"

namespace Ky {

class Body;
class Bot;
class Database;
class PointLockService;
class World;
struct TraversalDescriptor;

// -- Traversals ----------------------------------------------------------------------------------
// A node of the path graph a search expands: a polygon of a database, numbered by its place there
// (Database::GetPolyIndex).
struct GraphNode {
  const Database* Graph = nullptr;
  int Index = -1;
  PolyRef Poly = 0;
};

// The A* search run as a traversal: with no goal (so no estimate) it settles the graph's nodes from
// a start, cheapest first, within a cost limit, and hands each settled node to OnVisitNode; its
// cost table holds the path cost of every node reached. Costs are the lengths between polygon
// centres.
class AstarTraversal : public Object {
public:
  enum class VisitResult { Continue, Stop };
  ~AstarTraversal() override = default;
  static const ClassInfo* StaticClass();
  const ClassInfo* GetClass() const override;
  // The object the traversal works for (not owned).
  virtual void SetOwner(void* InOwner) { Owner = InOwner; }
  void* GetOwner() const { return Owner; }
  // Ok; ErrorMissingData when the start is neither over nor beside the graph's mesh.
  int Initialize(const Database& InGraph, const Vec3& Start, float CostLimit = LargestFloat);
  // Searches until every reachable node is settled or a visit stops it; ErrorMissingData when not
  // initialised.
  int Run();
  // The cost with which the search reached a node; LargestFloat when it did not.
  float GetNodeCost(int Index) const;
  const Database* GetGraph() const { return Graph; }

protected:
  virtual VisitResult OnVisitNode(const GraphNode& /*Node*/) { return VisitResult::Continue; }

private:
  void* Owner = nullptr;
  const Database* Graph = nullptr;
  int StartIndex = -1;
  float Limit = LargestFloat;
  std::vector<float> Costs;
};

// A traversal that chooses a point: the centre of the settled polygon that scores best, within
// FirstLimit of path cost.
class Traversal : public AstarTraversal {
public:
  // Made by the class registry (no arguments): Bind gives it its world and limits.
  Traversal() = default;
  Traversal(World& InWorld, float InFirstLimit, float InSecondLimit)
      : OwnerWorld(&InWorld), FirstLimit(InFirstLimit), SecondLimit(InSecondLimit) {}
  void Bind(World& InWorld, const TraversalDescriptor& Descriptor);
  // Ok with the chosen point; ErrorMissingData when the start is off the mesh or nothing scores.
  int Run(const Database& InDatabase, const Vec3& Start, Vec3& OutPoint);
  // A polygon's score at the given path cost (higher is better); below 0: not a candidate.
  virtual float Score(const Vec3& Center, float Cost) = 0;
  World* GetWorld() const { return OwnerWorld; }
  float GetFirstLimit() const { return FirstLimit; }
  float GetSecondLimit() const { return SecondLimit; }

protected:
  VisitResult OnVisitNode(const GraphNode& Node) override;
  World* OwnerWorld = nullptr;
  float FirstLimit = LargestFloat, SecondLimit = LargestFloat;

private:
  float BestScore = -1.f;
  Vec3 BestPoint;
  bool bFound = false;
};

// A danger: a point, or a body whose position it follows.
struct Danger {
  Vec3 Position;
  float Radius = 0.f;
  const Body* Source = nullptr;
  Vec3 GetPosition() const;
};

// Far from the dangers: the distance to the nearest danger less a little of the cost.
class FleeTraversal : public Traversal {
public:
  using Traversal::Traversal;
  float Score(const Vec3& Center, float Cost) override;
  std::vector<Danger> Dangers;
};
// Out of the dangers' sight (a mesh ray cast from each is blocked), nearest first.
class HideTraversal : public Traversal {
public:
  using Traversal::Traversal;
  float Score(const Vec3& Center, float Cost) override;
  std::vector<Danger> Dangers;
  const Database* SearchedDatabase = nullptr;
  const PointLockService* Locks = nullptr;
  const void* LockOwner = nullptr;
};
// A random point whose cost lies between MinCost and MaxCost.
class WanderTraversal : public Traversal {
public:
  WanderTraversal(World& InWorld, float InFirstLimit, float InSecondLimit, float InMinCost, float InMaxCost);
  float Score(const Vec3& Center, float Cost) override;
  float MinCost, MaxCost;
  // The kit's factory (values: 50 and 150 by default).
  static Traversal* Create(World& InWorld, const TraversalDescriptor& Descriptor);
};

// -- Agents --------------------------------------------------------------------------------------
class Agent : public Object {
public:
  ~Agent() override;
  Bot* GetBot() const { return BoundBot; }
  bool IsBound() const { return BoundBot != nullptr; }
  // One think step: chooses or refreshes the destination.
  virtual void Think() {}
  // Stops: lets go of the bot and of what it locked.
  virtual void Stop();
  // The point the bot should head for; false when the agent has none.
  virtual bool GetTargetPosition(Vec3& Out) const;
  const Vec3& GetDestination() const { return Destination; }
  bool HasDestination() const { return bHasDestination; }

protected:
  // ErrorAlreadyBound when bound already.
  int BindBot(Bot& InBot);
  Bot* BoundBot = nullptr;
  Vec3 Destination;
  bool bHasDestination = false;
};

// The marker of a go-to agent without a destination (kit space).
inline constexpr Vec3 NoDestination(-22031980.f, 22031980.f, -22031980.f);

class GoToAgent : public Agent {
public:
  // ErrorAlreadyBound when bound; ErrorInvalidArgument when the service is of another world.
  int Bind(Bot& InBot, PointLockService* InLocks);
  // NoDestination clears it.
  void SetDestination(const Vec3& Point);
  void SetSpeed(float InSpeed) { Speed = InSpeed; }
  float GetSpeed() const { return Speed; }
  void Think() override;
  void Stop() override;

private:
  PointLockService* Locks = nullptr;
  float Speed = 0.f;
};

// Agents that choose their destination by a traversal over the bot's pathdata.
class TraversalAgent : public Agent {
public:
  // ErrorAlreadyBound when bound; ErrorInvalidArgument for a null database.
  int BindPathdata(Database* InDatabase);
  Database* GetPathdata() const { return Pathdata; }
  void AddDanger(const Vec3& Position, float Radius);
  void AddDangerBody(const Body* Source, float Radius);
  void ClearDangers() { Dangers.clear(); }
  // Tuning: how often the destination is reconsidered (seconds; 0 every think), whether dangers
  // must see a place to threaten it, how near a danger threatens, how far the search reaches.
  float RecomputePeriod = 0.f;
  bool bCheckVisible = false;
  float DangerDistance = 0.f;
  float SearchDistance = 0.f;
  const std::vector<Danger>& GetDangers() const { return Dangers; }
  void Stop() override;

protected:
  // ErrorInvalidArgument when the traversal id names no kind, or the task index no task of the bot's
  // world (-1 allowed).
  int BindTraversal(Bot& InBot, int InTraversalId, int InTaskIndex);
  // Runs the traversal from the bot when the task may run; true when a destination was chosen.
  bool ChooseDestination();
  Database* Pathdata = nullptr;
  int TraversalId = -1;
  int TaskIndex = -1;
  std::vector<Danger> Dangers;
  double NextRecompute = -1.0;
};

class FleeAgent : public TraversalAgent {
public:
  int Bind(Bot& InBot, int InTraversalId, int InTaskIndex);
  // Flees again whenever a danger comes within its radius of the destination.
  void Think() override;
};

class HideAgent : public TraversalAgent {
public:
  int Bind(Bot& InBot, int InTraversalId, int InTaskIndex, PointLockService* InLocks);
  void Think() override;
  void Stop() override;

private:
  PointLockService* Locks = nullptr;
};

// Takes its world's point-lock service itself and keeps its place behind the target locked.
class FollowAgent : public Agent {
public:
  int Bind(Bot& InBot, int InTaskIndex);
  void Stop() override;
  // The body to follow (null: none), and how far behind.
  void SetTarget(const Body* InTarget) { Target = InTarget; }
  const Body* GetTarget() const { return Target; }
  void SetFollowDistance(float Distance) { FollowDistance = Distance; }
  void Think() override;
  // Tuning: the angle (degrees, from the target's back) to follow at, the distance the bot may
  // drift before moving again, the factors of FollowDistance at which it stops and resumes, and how
  // often the destination is recomputed (seconds; 0 every think).
  float FollowAngle = 0.f;
  float Tolerance = 0.5f;
  float StopFactor = 1.f;
  float ResumeFactor = 1.5f;
  float RecomputePeriod = 0.f;

private:
  const Body* Target = nullptr;
  PointLockService* Locks = nullptr;
  float FollowDistance = 2.f;
  double NextRecompute = -1.0;
  bool bStopped = false;
  int TaskIndex = -1;
};

class WanderAgent : public TraversalAgent {
public:
  int Bind(Bot& InBot, int InTraversalId);
  // A new destination once the last is reached.
  void Think() override;
};

}  // namespace Ky
