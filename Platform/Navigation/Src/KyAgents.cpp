/*
 * Picks destinations for bots and hands them to each bot's Brain. A search floods the mesh outward
 * from the bot in order of path cost, scores the centre of each polygon it reaches, and keeps the
 * best. An agent is bound to one bot, and its Think, called repeatedly, decides whether the
 * current destination still serves, may start a search, and passes the result on. Agents that
 * search also need BindPathdata, since without a database they choose nothing. Stop releases locks
 * and bindings, after which an agent can be bound again.
 */
#include "KyAgents.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <functional>
#include <queue>
#include <unordered_map>

#include "KyBot.h"
#include "KyDatabase.h"
#include "KyWorld.h"

namespace Ky {

// -- Traversals ----------------------------------------------------------------------------------
void Traversal::Bind(World& InWorld, const TraversalDescriptor& Descriptor) {
  OwnerWorld = &InWorld;
  FirstLimit = Descriptor.FirstLimit;
  SecondLimit = Descriptor.SecondLimit;
}

// A danger tied to a body follows it, so the body must outlive the entry; Position alone serves
// fixed dangers.
Vec3 Danger::GetPosition() const { return Source ? Source->Position : Position; }

namespace {
Object* CreateAstarTraversal() { return new AstarTraversal; }
}  // namespace

const ClassInfo* AstarTraversal::StaticClass() {
  // The function-local static makes the registration run once, on the first call; later calls
  // return the same pointer.
  static const ClassInfo* Info = ClassRegistry::Register(ClassKind::Traversal, "AstarTraversal", &CreateAstarTraversal);
  return Info;
}

const ClassInfo* AstarTraversal::GetClass() const { return StaticClass(); }

// State is cleared first, so after a failed Initialize a Run returns ErrorMissingData instead of
// flooding from an old start.
int AstarTraversal::Initialize(const Database& InGraph, const Vec3& Start, float CostLimit) {
  Graph = nullptr;
  StartIndex = -1;
  Costs.clear();
  NavPoint From;
  // A start outside the mesh is still accepted when Locate supplies a polygon for it.
  if (InGraph.Locate(Start, From, 1.f, 2.f) != LocateStatus::Inside && !From.Poly) return ErrorMissingData;
  const int Index = InGraph.GetPolyIndex(From.Poly);
  if (Index < 0) return ErrorMissingData;
  Graph = &InGraph;
  StartIndex = Index;
  Limit = CostLimit;
  Costs.assign(std::size_t(InGraph.GetPolyCount()), LargestFloat);
  return Ok;
}

// Dijkstra's algorithm with straight distances between polygon centres as edge costs. Costs is
// refilled here, so one Initialize can serve several runs, provided the graph keeps the same
// polygons, as Costs is indexed by them.
int AstarTraversal::Run() {
  if (!Graph || StartIndex < 0) return ErrorMissingData;
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> Open;
  std::fill(Costs.begin(), Costs.end(), LargestFloat);
  Costs[std::size_t(StartIndex)] = 0.f;
  Open.push({0.f, StartIndex});
  std::vector<PolyRef> Neighbours;
  while (!Open.empty()) {
    const auto [Cost, Index] = Open.top();
    Open.pop();
    // The queue cannot lower an entry's cost, so a cheaper route pushes a second one. A polygon
    // pushed at 12 and then at 9 is visited at 9; the entry of 12 is dropped here.
    if (Cost > Costs[std::size_t(Index)]) continue;
    const PolyRef Poly = Graph->GetPolyAt(Index);
    if (OnVisitNode(GraphNode{Graph, Index, Poly}) == VisitResult::Stop) break;
    const Vec3 Center = Graph->GetPolyCenter(Poly);
    Neighbours.clear();
    Graph->GetNeighbours(Poly, Neighbours);
    for (PolyRef Next : Neighbours) {
      const int NextIndex = Graph->GetPolyIndex(Next);
      if (NextIndex < 0) continue;
      const float NextCost = Cost + (Graph->GetPolyCenter(Next) - Center).Size();
      // A cost equal to Limit is still within reach. Equal costs are not pushed again, which keeps
      // a polygon from being visited twice.
      if (NextCost > Limit || Costs[std::size_t(NextIndex)] <= NextCost) continue;
      Costs[std::size_t(NextIndex)] = NextCost;
      Open.push({NextCost, NextIndex});
    }
  }
  return Ok;
}

// LargestFloat means not reached or no such index. For the polygon being visited the cost is
// final, as no later route can be cheaper.
float AstarTraversal::GetNodeCost(int Index) const {
  return Index >= 0 && Index < int(Costs.size()) ? Costs[std::size_t(Index)] : LargestFloat;
}

// OutPoint is written only on success, so the caller's value survives a search that finds nothing.
int Traversal::Run(const Database& InDatabase, const Vec3& Start, Vec3& OutPoint) {
  BestScore = -1.f;
  bFound = false;
  if (const int Result = Initialize(InDatabase, Start, FirstLimit); Result < 0) return Result;
  AstarTraversal::Run();
  if (bFound) OutPoint = BestPoint;
  return bFound ? Ok : ErrorMissingData;
}

AstarTraversal::VisitResult Traversal::OnVisitNode(const GraphNode& Node) {
  const Vec3 Center = Node.Graph->GetPolyCenter(Node.Poly);
  // The local variable hides the method of the same name, hence the explicit this.
  const float Score = this->Score(Center, GetNodeCost(Node.Index));
  // A negative score rejects the polygon; zero is acceptable because BestScore starts at -1. On a
  // tie the first visited stays, which is the cheaper one to reach.
  if (Score >= 0.f && Score > BestScore) {
    BestScore = Score;
    BestPoint = Center;
    bFound = true;
  }
  return VisitResult::Continue;
}

namespace {
float NearestDanger(const std::vector<Danger>& Dangers, const Vec3& Point) {
  float Nearest = LargestFloat;
  for (const Danger& Each : Dangers) Nearest = std::min(Nearest, (Point - Each.GetPosition()).Size());
  return Nearest;
}
}  // namespace

// Each 100 of path cost weighs as much as 1 of distance from the nearest danger. A centre 30 away
// at cost 200 scores 28 and loses to one 29 away at cost 50, which scores 28.5.
float FleeTraversal::Score(const Vec3& Center, float Cost) {
  if (Dangers.empty()) return -1.f;
  return NearestDanger(Dangers, Center) - Cost * 0.01f;
}

// One danger with a clear ray to the centre is enough to reject it. The lock test comes first, as
// it can spare the rays.
float HideTraversal::Score(const Vec3& Center, float Cost) {
  if (Dangers.empty() || !SearchedDatabase) return -1.f;
  if (Locks && Locks->IsLockedByOther(LockOwner, Center)) return -1.f;
  for (const Danger& Each : Dangers) {
    if (SearchedDatabase->RayCast(Each.GetPosition(), Center)) return -1.f;
  }
  // Nearer hiding places first.
  return 1.f / (1.f + Cost);
}

WanderTraversal::WanderTraversal(World& InWorld, float InFirstLimit, float InSecondLimit, float InMinCost, float InMaxCost)
    : Traversal(InWorld, InFirstLimit, InSecondLimit), MinCost(InMinCost), MaxCost(InMaxCost) {}

// Costs outside MinCost to MaxCost, ends included, are rejected; the rest score 0 to 65535, so
// each is eligible. The shifts and the multiplication carry high bits down into the 16 that are
// kept.
float WanderTraversal::Score(const Vec3& Center, float Cost) {
  if (Cost < MinCost || Cost > MaxCost) return -1.f;
  // A pseudo-random score from the polygon's place and the world's clock: repeatable runs.
  std::uint32_t Hash = std::uint32_t(std::int32_t(Center.X * 16.f)) * 73856093u ^
                       std::uint32_t(std::int32_t(Center.Y * 16.f)) * 19349663u ^
                       std::uint32_t((OwnerWorld ? OwnerWorld->GetCurrentTime() : 0.0) * 10.0) * 83492791u;
  Hash ^= Hash >> 13;
  Hash *= 0x5bd1e995u;
  Hash ^= Hash >> 15;
  return float(Hash & 0xFFFFu);
}

// Without Values the range is 50 to 150. The search limit must reach MinCost: with a limit of 40
// and the default 50, no polygon qualifies. The caller owns the result.
Traversal* WanderTraversal::Create(World& InWorld, const TraversalDescriptor& Descriptor) {
  const float MinCost = Descriptor.Values.size() > 0 ? Descriptor.Values[0] : 50.f;
  const float MaxCost = Descriptor.Values.size() > 1 ? Descriptor.Values[1] : 150.f;
  return new WanderTraversal(InWorld, Descriptor.FirstLimit, Descriptor.SecondLimit, MinCost, MaxCost);
}

// -- Agents --------------------------------------------------------------------------------------
Agent::~Agent() = default;

void Agent::Stop() {
  BoundBot = nullptr;
  bHasDestination = false;
}

bool Agent::GetTargetPosition(Vec3& Out) const {
  if (!bHasDestination) return false;
  Out = Destination;
  return true;
}

int Agent::BindBot(Bot& InBot) {
  if (BoundBot) return ErrorAlreadyBound;
  BoundBot = &InBot;
  return Ok;
}

// Both checks precede the assignment to Locks, so a refused call leaves the service that holds the
// agent's present lock in place.
int GoToAgent::Bind(Bot& InBot, PointLockService* InLocks) {
  if (BoundBot) return ErrorAlreadyBound;
  if (InLocks && &InLocks->GetWorld() != InBot.GetWorld()) return ErrorInvalidArgument;
  Locks = InLocks;
  return BindBot(InBot);
}

void GoToAgent::SetDestination(const Vec3& Point) {
  if (Point == NoDestination) {
    bHasDestination = false;
    if (Locks) Locks->UnlockPoints(this);
    return;
  }
  Destination = Point;
  bHasDestination = true;
  if (Locks) {
    // Locks are keyed by the agent's address. Releasing first keeps the agent from holding its old
    // point beside the new one.
    Locks->UnlockPoints(this);
    Locks->LockPoint(this, Point);
  }
}

void GoToAgent::Think() {
  if (!BoundBot) return;
  if (Brain* OwnBrain = BoundBot->GetBrain(); OwnBrain && bHasDestination) {
    OwnBrain->SetRequestedSpeed(Speed);
    OwnBrain->SetDestination(Destination);
  }
}

// The speed must be zeroed and the locks released before Agent::Stop, which forgets the bot.
void GoToAgent::Stop() {
  if (Brain* OwnBrain = BoundBot ? BoundBot->GetBrain() : nullptr) OwnBrain->SetRequestedSpeed(0.f);
  if (Locks) Locks->UnlockPoints(this);
  Locks = nullptr;
  Agent::Stop();
}

int TraversalAgent::BindPathdata(Database* InDatabase) {
  if (!InDatabase) return ErrorInvalidArgument;
  if (Pathdata) return ErrorAlreadyBound;
  Pathdata = InDatabase;
  return Ok;
}

void TraversalAgent::AddDanger(const Vec3& Position, float Radius) { Dangers.push_back({Position, Radius, nullptr}); }

void TraversalAgent::AddDangerBody(const Body* Source, float Radius) {
  if (Source) Dangers.push_back({Source->Position, Radius, Source});
}

void TraversalAgent::Stop() {
  Pathdata = nullptr;
  TraversalId = -1;
  TaskIndex = -1;
  // The world's clock starts at 0, so -1 lets the next binding search without waiting.
  NextRecompute = -1.0;
  Agent::Stop();
}

// Nothing is stored until the checks pass. ChooseDestination relies on the descriptor check when
// it dereferences GetDescriptor's result. A task index of -1 means untimed work.
int TraversalAgent::BindTraversal(Bot& InBot, int InTraversalId, int InTaskIndex) {
  if (BoundBot) return ErrorAlreadyBound;
  World* InWorld = InBot.GetWorld();
  if (!InWorld || !InWorld->GetTraversalRegistry().GetDescriptor(InTraversalId)) return ErrorInvalidArgument;
  if (InTaskIndex < -1 || InTaskIndex >= InWorld->GetTimeManager().GetTaskCount()) return ErrorInvalidArgument;
  TraversalId = InTraversalId;
  TaskIndex = InTaskIndex;
  return BindBot(InBot);
}

// Returns true only when a new destination was found; otherwise the old one, if there is one, is
// kept.
bool TraversalAgent::ChooseDestination() {
  World* InWorld = BoundBot ? BoundBot->GetWorld() : nullptr;
  if (!InWorld || !Pathdata) return false;
  TimeManager& Time = InWorld->GetTimeManager();
  if (!Time.CanRun(TaskIndex)) return false;
  // The period holds back only an agent that has a destination; one without may try at each call.
  // With a period of 2, a search at time 10 blocks the next until 12, even if it found nothing.
  if (RecomputePeriod > 0.f && bHasDestination && InWorld->GetCurrentTime() < NextRecompute) return false;
  NextRecompute = InWorld->GetCurrentTime() + RecomputePeriod;
  const auto Start = std::chrono::steady_clock::now();
  Traversal* Search = InWorld->GetTraversalRegistry().Create(*InWorld, TraversalId);
  // Binds again with a copy of the descriptor, leaving the registry's own untouched.
  // SearchDistance can only shorten the search: a FirstLimit of 200 with a distance of 60 gives
  // 60, while 40 stays 40.
  if (Search && SearchDistance > 0.f) Search->Bind(*InWorld, [&] {
    TraversalDescriptor Limited = *InWorld->GetTraversalRegistry().GetDescriptor(TraversalId);
    Limited.FirstLimit = std::min(Limited.FirstLimit, SearchDistance);
    return Limited;
  }());
  bool bChosen = false;
  if (Search) {
    if (auto* Flee = dynamic_cast<FleeTraversal*>(Search)) Flee->Dangers = Dangers;
    if (auto* Hide = dynamic_cast<HideTraversal*>(Search)) {
      Hide->Dangers = Dangers;
      Hide->SearchedDatabase = Pathdata;
      Hide->LockOwner = this;
    }
    Vec3 Point;
    if (Search->Run(*Pathdata, BoundBot->GetBody().Position, Point) == Ok) {
      Destination = Point;
      bHasDestination = true;
      bChosen = true;
    }
    delete Search;
  }
  // Charged whether or not a point was found. The limit only decides if a search may start; one
  // under way is not cut short.
  Time.Spend(TaskIndex, std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
  return bChosen;
}

int FleeAgent::Bind(Bot& InBot, int InTraversalId, int InTaskIndex) { return BindTraversal(InBot, InTraversalId, InTaskIndex); }

// Judges the destination, not the bot's own place. A positive DangerDistance replaces each
// danger's Radius. With bCheckVisible, a danger within reach counts only if its ray to the
// destination is clear, which needs Pathdata.
void FleeAgent::Think() {
  if (!BoundBot) return;
  bool bThreatened = !bHasDestination;
  for (const Danger& Each : Dangers) {
    const float Reach = DangerDistance > 0.f ? DangerDistance : Each.Radius;
    if ((Destination - Each.GetPosition()).Size() >= Reach) continue;
    if (!bCheckVisible || (Pathdata && Pathdata->RayCast(Each.GetPosition(), Destination))) bThreatened = true;
  }
  if (bThreatened) ChooseDestination();
  if (Brain* OwnBrain = BoundBot->GetBrain(); OwnBrain && bHasDestination) OwnBrain->SetDestination(Destination);
}

int HideAgent::Bind(Bot& InBot, int InTraversalId, int InTaskIndex, PointLockService* InLocks) {
  if (BoundBot) return ErrorAlreadyBound;
  if (InLocks && &InLocks->GetWorld() != InBot.GetWorld()) return ErrorInvalidArgument;
  const int Result = BindTraversal(InBot, InTraversalId, InTaskIndex);
  // Set only on success, so a refused bind leaves no service behind.
  if (Result >= 0) Locks = InLocks;
  return Result;
}

void HideAgent::Think() {
  if (!BoundBot) return;
  bool bSeen = !bHasDestination;
  for (const Danger& Each : Dangers) {
    if (Pathdata && Pathdata->RayCast(Each.GetPosition(), Destination)) bSeen = true;
  }
  // The lock moves only once a new place is found; if the search fails, the old place and its lock
  // are kept.
  if (bSeen && ChooseDestination() && Locks) {
    Locks->UnlockPoints(this);
    Locks->LockPoint(this, Destination);
  }
  if (Brain* OwnBrain = BoundBot->GetBrain(); OwnBrain && bHasDestination) OwnBrain->SetDestination(Destination);
}

void HideAgent::Stop() {
  if (Locks) Locks->UnlockPoints(this);
  Locks = nullptr;
  TraversalAgent::Stop();
}

int FollowAgent::Bind(Bot& InBot, int InTaskIndex) {
  if (BoundBot) return ErrorAlreadyBound;
  World* InWorld = InBot.GetWorld();
  if (!InWorld || InTaskIndex < -1 || InTaskIndex >= InWorld->GetTimeManager().GetTaskCount()) return ErrorInvalidArgument;
  TaskIndex = InTaskIndex;
  Locks = InWorld->GetPointLockService();
  return BindBot(InBot);
}

void FollowAgent::Stop() {
  if (Locks) Locks->UnlockPoints(this);
  Locks = nullptr;
  bStopped = false;
  NextRecompute = -1.0;
  Agent::Stop();
}

void FollowAgent::Think() {
  if (!BoundBot || !Target) return;
  World* InWorld = BoundBot->GetWorld();
  const double Now = InWorld ? InWorld->GetCurrentTime() : 0.0;
  const Vec3 Own = BoundBot->GetBody().Position;
  // Horizontal only, so a difference in height does not keep the bot moving. ResumeFactor should
  // exceed StopFactor: with a distance of 10 and factors 1.2 and 1.5, the bot stops at 12 and
  // moves again beyond 15.
  const float Distance = (Own - Target->Position).Size2D();
  // Stops once within StopFactor of the distance, starts again beyond ResumeFactor.
  if (!bStopped && Distance <= FollowDistance * StopFactor) bStopped = true;
  else if (bStopped && Distance > FollowDistance * ResumeFactor) bStopped = false;
  Brain* OwnBrain = BoundBot->GetBrain();
  if (bStopped) {
    // The bot's own position becomes the goal, renewed at each Think while it is stopped.
    Destination = Own;
    bHasDestination = true;
    if (OwnBrain) OwnBrain->SetDestination(Destination);
    return;
  }
  if (RecomputePeriod > 0.f && bHasDestination && Now < NextRecompute) return;
  NextRecompute = Now + RecomputePeriod;
  // A point FollowDistance from the target, FollowAngle round from behind it.
  const float Yaw = std::atan2(-Target->Front.Y, -Target->Front.X) + FollowAngle * 0.017453292f;
  // For a target at the origin facing +X and a distance of 10, an angle of 0 gives (-10, 0) and 90
  // degrees gives (0, -10).
  const Vec3 Wanted = Target->Position + Vec3(std::cos(Yaw), std::sin(Yaw), 0.f) * FollowDistance;
  // Compared with the last destination, not the last wanted point, so small moves add up: with a
  // Tolerance of 1, three steps of 0.4 one way trigger a change.
  if (!bHasDestination || (Wanted - Destination).Size() > Tolerance) {
    Destination = Wanted;
    if (Locks) {
      Locks->UnlockPoints(this);
      Locks->LockPoint(this, Destination);
    }
  }
  bHasDestination = true;
  if (OwnBrain) OwnBrain->SetDestination(Destination);
}

int WanderAgent::Bind(Bot& InBot, int InTraversalId) { return BindTraversal(InBot, InTraversalId, -1); }

void WanderAgent::Think() {
  if (!BoundBot) return;
  Brain* OwnBrain = BoundBot->GetBrain();
  if (!bHasDestination || (OwnBrain && OwnBrain->IsGoalReached())) {
    // The reached flag is cleared only when a new destination exists, so a failed search is tried
    // again at a later Think.
    if (ChooseDestination() && OwnBrain) OwnBrain->ClearGoalReached();
  }
  if (OwnBrain && bHasDestination) OwnBrain->SetDestination(Destination);
}

}  // namespace Ky
