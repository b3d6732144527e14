/*
 * Runs a navigation world: holds its bots, bodies, teams, databases and optional services, and
 * advances them step by step. World::Update opens a new time budget, updates a snapshot of the
 * bots, then the local path-finding areas, and only then moves the clock on; RunAsyncStep runs
 * queued queries as a step of its own. Services exist only once ActivateService has made them, and
 * FillDefaultModifierSet chooses a bot's modifiers by the services and async channels active at
 * that moment. Tasks, databases, traversal kinds and agent types are known by their index in a
 * list. Teardown goes from bots to bodies, teams, services and databases.
 */
#include "KyWorld.h"

#include <algorithm>
#include <cmath>

#include "KyBot.h"
#include "KyDatabase.h"
#include "KyInternal.h"
#include "KyLocalPathfinding.h"
#include "KyModifiers.h"
#include "KyPath.h"

namespace Ky {

// -- Time manager --------------------------------------------------------------------------------
int TimeManager::Configure(std::uint32_t InTaskCapacity, std::uint32_t InSlotCount, float InBudget) {
  // Works once: a second call is refused and keeps the first settings. A budget of 0 is accepted
  // and means no frame limit, see CanRun.
  if (bConfigured || InBudget < 0.f) return ErrorRefused;
  TaskCapacity = InTaskCapacity;
  SlotCount = InSlotCount;
  Budget = InBudget;
  bConfigured = true;
  return Ok;
}

int TimeManager::RegisterTask(const char* Name) {
  if (!Name || !*Name) return -1;
  // Looking the name up before checking the capacity lets a known task get its index back even
  // when the table is full.
  if (const int Existing = FindTask(Name); Existing >= 0) return Existing;
  if (Tasks.size() >= TaskCapacity) return -1;
  Tasks.push_back({Name, 0.f, 0.0});
  return int(Tasks.size()) - 1;
}

int TimeManager::FindTask(const char* Name) const {
  if (!Name) return -1;
  for (std::size_t Index = 0; Index < Tasks.size(); ++Index) {
    if (Tasks[Index].Name == Name) return int(Index);
  }
  return -1;
}

const char* TimeManager::GetTaskName(int Index) const {
  return Index >= 0 && Index < GetTaskCount() ? Tasks[std::size_t(Index)].Name.c_str() : nullptr;
}

int TimeManager::SetTaskTimeLimit(int Index, float Seconds) {
  if (Index < 0 || Index >= GetTaskCount() || Seconds < 0.f) return ErrorInvalidArgument;
  Tasks[std::size_t(Index)].Limit = Seconds;
  return Ok;
}

float TimeManager::GetTaskTimeLimit(int Index) const {
  return Index >= 0 && Index < GetTaskCount() ? Tasks[std::size_t(Index)].Limit : 0.f;
}

// Must come before the frame's first CanRun, or time spent in the last frame still counts against
// this one. The limits stay.
void TimeManager::BeginFrame() {
  FrameSpent = 0.0;
  for (Task& Each : Tasks) Each.Spent = 0.0;
}

// Both tests look at time already spent, so a task may overrun once: with a limit of 0.002 s and
// 0.0019 s spent it still runs, and is held back from then until BeginFrame. An unknown index is
// bound by the frame budget alone, and a task limit of 0 means none.
bool TimeManager::CanRun(int Index) const {
  if (Budget > 0.f && FrameSpent >= Budget) return false;
  if (Index < 0 || Index >= GetTaskCount()) return true;
  const Task& Each = Tasks[std::size_t(Index)];
  return Each.Limit <= 0.f || Each.Spent < Each.Limit;
}

void TimeManager::Spend(int Index, double Seconds) {
  FrameSpent += Seconds;
  if (Index >= 0 && Index < GetTaskCount()) Tasks[std::size_t(Index)].Spent += Seconds;
}

// -- Databases -----------------------------------------------------------------------------------
DatabaseManager::~DatabaseManager() { DestroyAll(); }

Database* DatabaseManager::FindDatabase(const char* Name) const {
  if (!Name || !*Name) return nullptr;
  for (Database* Each : Databases) {
    if (NamesEqual(Each->GetName().c_str(), Name)) return Each;
  }
  return nullptr;
}

Database* DatabaseManager::CreateDatabase(const char* Name) {
  // A taken name gives null, not the existing database, so a caller wanting either must ask
  // FindDatabase first.
  if (!Name || !*Name || FindDatabase(Name)) return nullptr;
  // The index passed on is the place the database is about to take in the list. It stays right
  // because databases leave the list only all together, in DestroyAll.
  Database* New = new Database(*this, Name, int(Databases.size()));
  Databases.push_back(New);
  return New;
}

Database* DatabaseManager::GetDatabase(int Index) const {
  return Index >= 0 && Index < GetDatabaseCount() ? Databases[std::size_t(Index)] : nullptr;
}

void DatabaseManager::DestroyAll() {
  for (Database* Each : Databases) {
    // The obstacle manager has to forget the database while the pointer is still good, so this
    // comes before the delete.
    OwnerWorld.GetObstacleManager().UnregisterDatabase(Each);
    delete Each;
  }
  Databases.clear();
}

// -- Services ------------------------------------------------------------------------------------
int BodyInfoService::Configure(float InUpdateValue, float InSmoothing, const Parameters& InParameters,
                               const Record& InRecord, bool bFlag) {
  // Checked before anything is stored, so a refused call leaves the earlier configuration whole.
  // Unlike the time manager's, this one may be repeated.
  if (InUpdateValue < 0.f) return ErrorInvalidArgument;
  UpdateValue = InUpdateValue;
  Smoothing = InSmoothing;
  Params = InParameters;
  Rec = InRecord;
  bFlagValue = bFlag;
  bConfigured = true;
  return Ok;
}

int PointLockService::Configure(int Count, float Radius, float Tolerance, const Record& InRecord) {
  if (Count < 0 || Radius < 0.f) return ErrorInvalidArgument;
  MaxCount = Count;
  LockRadius = Radius;
  LockTolerance = Tolerance;
  Rec = InRecord;
  bConfigured = true;
  return Ok;
}

int PointLockService::LockPoint(const void* Owner, const Vec3& Point) {
  // An owner's own locks never stand in its way, so it may lock the same point twice; UnlockPoints
  // then removes both entries.
  if (IsLockedByOther(Owner, Point)) return ErrorAlreadyBound;
  Locks.push_back({Owner, Point});
  return Ok;
}

void PointLockService::UnlockPoints(const void* Owner) {
  Locks.erase(std::remove_if(Locks.begin(), Locks.end(), [Owner](const Lock& Each) { return Each.Owner == Owner; }),
              Locks.end());
}

// A null owner equals no real owner, so asking with null tells whether anybody at all holds the
// point.
bool PointLockService::IsLockedByOther(const void* Owner, const Vec3& Point) const {
  // The tolerance stands in only while no radius is set. The edge counts as locked: with a radius
  // of 0.5, a point exactly 0.5 away is taken.
  const float Radius = LockRadius > 0.f ? LockRadius : LockTolerance;
  return std::any_of(Locks.begin(), Locks.end(), [&](const Lock& Each) {
    return Each.Owner != Owner && (Each.Point - Point).SizeSquared() <= Radius * Radius;
  });
}

AsyncQueryService::~AsyncQueryService() {
  // Queries still waiting here were never run; the service owns them from Queue on, so it frees
  // them.
  for (Query* Each : Queued) delete Each;
}

// Switching on a channel twice gives the same pointer. It points into this service, so it must not
// be used after the service is gone.
void* AsyncQueryService::ActivateChannel(AsyncChannel Channel) {
  if (Channel >= AsyncChannel::Count) return nullptr;
  Channels[int(Channel)] = true;
  return GetChannel(Channel);
}

void* AsyncQueryService::GetChannel(AsyncChannel Channel) const {
  // A channel is known by the address of its switch.
  return Channel < AsyncChannel::Count && Channels[int(Channel)] ? const_cast<bool*>(&Channels[int(Channel)]) : nullptr;
}

void AsyncQueryService::Queue(Query* InQuery) {
  if (InQuery) Queued.push_back(InQuery);
}

void AsyncQueryService::RunQueued() {
  // Queries a query queues run in the next step.
  std::vector<Query*> Running;
  // Emptying Queued before the loop keeps Running unchanged while a query's Run adds to the queue,
  // and stops a query that queues itself from looping forever.
  Running.swap(Queued);
  for (Query* Each : Running) {
    Each->Run(GetWorld());
    delete Each;
  }
}

// -- Traversals ----------------------------------------------------------------------------------
int TraversalRegistry::RegisterKind(const char* Name, const TraversalDescriptor& Descriptor, TraversalFactory Factory) {
  if (!Name || !*Name || !Factory) return ErrorInvalidArgument;
  // A known name keeps its first descriptor and factory; the ones passed now are dropped.
  if (const int Existing = FindKind(Name); Existing >= 0) return Existing;
  Kinds.push_back({Name, Descriptor, Factory});
  return int(Kinds.size()) - 1;
}

int TraversalRegistry::FindKind(const char* Name) const {
  if (!Name) return -1;
  for (std::size_t Index = 0; Index < Kinds.size(); ++Index) {
    if (Kinds[Index].Name == Name) return int(Index);
  }
  return -1;
}

const TraversalDescriptor* TraversalRegistry::GetDescriptor(int Id) const {
  return Id >= 0 && Id < GetKindCount() ? &Kinds[std::size_t(Id)].Descriptor : nullptr;
}

const char* TraversalRegistry::GetName(int Id) const {
  return Id >= 0 && Id < GetKindCount() ? Kinds[std::size_t(Id)].Name.c_str() : nullptr;
}

int TraversalRegistry::RegisterAgentType(const char* Name) {
  if (!Name || !*Name) return ErrorInvalidArgument;
  if (const int Existing = FindAgentType(Name); Existing >= 0) return Existing;
  AgentTypes.push_back(Name);
  return int(AgentTypes.size()) - 1;
}

int TraversalRegistry::FindAgentType(const char* Name) const {
  if (!Name) return -1;
  for (std::size_t Index = 0; Index < AgentTypes.size(); ++Index) {
    if (AgentTypes[Index] == Name) return int(Index);
  }
  return -1;
}

const char* TraversalRegistry::GetAgentTypeName(int Id) const {
  return Id >= 0 && Id < GetAgentTypeCount() ? AgentTypes[std::size_t(Id)].c_str() : nullptr;
}

Traversal* TraversalRegistry::Create(World& InWorld, int Id) const {
  if (Id < 0 || Id >= GetKindCount()) return nullptr;
  const Kind& Each = Kinds[std::size_t(Id)];
  // The factory gets the descriptor stored at registration, so limits given there reach each
  // traversal of this kind.
  return Each.Factory(InWorld, Each.Descriptor);
}

// -- Teams ---------------------------------------------------------------------------------------
Team::~Team() = default;

int Team::AddBody(Body* InBody) {
  // Bodies of another world, or of none yet, are refused, because RemoveBody of this world is what
  // clears a leaving body out of its teams.
  if (!InBody || InBody->GetWorld() != &OwnerWorld) return ErrorInvalidArgument;
  if (std::find(Bodies.begin(), Bodies.end(), InBody) != Bodies.end()) return ErrorAlreadyBound;
  Bodies.push_back(InBody);
  return Ok;
}

void Team::RemoveBody(Body* InBody) { Bodies.erase(std::remove(Bodies.begin(), Bodies.end(), InBody), Bodies.end()); }

// -- World ---------------------------------------------------------------------------------------
World::World(Engine* InEngine) : OwnerEngine(InEngine), Databases(*this), DefaultConstraint(new Constraint) {}

World::~World() {
  Clear();
  // Done here, while the other members still live: DestroyAll uses the world's obstacle manager.
  // The database manager's own destructor then finds an empty list.
  Databases.DestroyAll();
  delete DefaultConstraint;
}

Service* World::ActivateService(ServiceKind Kind) {
  if (Kind >= ServiceKind::Count) return nullptr;
  // A reference to the slot, so the new service is kept and a repeated call returns the same one
  // instead of making another.
  Service*& Slot = Services[int(Kind)];
  if (!Slot) {
    switch (Kind) {
      case ServiceKind::BodyInfo: Slot = new BodyInfoService(*this); break;
      case ServiceKind::Gap: Slot = new GapService(*this); break;
      case ServiceKind::PointLock: Slot = new PointLockService(*this); break;
      case ServiceKind::PathObject: Slot = new PathObjectService(*this); break;
      case ServiceKind::LocalPathFinding: Slot = new LocalPathFindingService(*this); break;
      case ServiceKind::AsyncQuery: Slot = new AsyncQueryService(*this); break;
      case ServiceKind::Count: break;
    }
  }
  return Slot;
}

Service* World::FindService(ServiceKind Kind) const { return Kind < ServiceKind::Count ? Services[int(Kind)] : nullptr; }

Bot* World::FindBot(const char* Name) const {
  if (!Name) return nullptr;
  for (Bot* Each : Bots) {
    if (Each->GetName() == Name) return Each;
  }
  return nullptr;
}

bool World::IsOccupiedByBot(const Vec3& Position, float Radius, const Bot* Except) const {
  for (const Bot* Each : Bots) {
    if (Each == Except) continue;
    const Body& Other = Each->GetBody();
    const Vec3 Offset = Other.Position - Position;
    // The test is a cylinder round the other bot's position: strictly nearer than Radius on the
    // ground, and at most its height above or below. With Radius 0.5, a bot exactly 0.5 away does
    // not occupy the place. The other body's own width is not added, so callers include it in
    // Radius if they want it.
    if (Offset.SizeSquared2D() < Radius * Radius && std::abs(Offset.Z) <= Other.Height) return true;
  }
  return false;
}

Team* World::CreateTeam(const char* Name) {
  Team* New = new Team(*this, Name);
  Teams.push_back(New);
  return New;
}

void World::RemoveTeam(Team* InTeam) {
  auto Found = std::find(Teams.begin(), Teams.end(), InTeam);
  // A team that is not in this world's list is left alone and not deleted.
  if (Found == Teams.end()) return;
  Teams.erase(Found);
  delete InTeam;
}

// The choice is made once, at the call: a service or channel switched on later does not change
// sets already filled.
void World::FillDefaultModifierSet(ModifierSet& Set) const {
  AsyncQueryService* Async = GetAsyncQueryService();
  GapService* Gaps = GetGapService();
  void* CandidateChannel = Async ? Async->GetChannel(AsyncChannel::Candidate) : nullptr;
  void* GapChannel = Async ? Async->GetChannel(AsyncChannel::Gap) : nullptr;
  void* NearestChannel = Async ? Async->GetChannel(AsyncChannel::NearestReachable) : nullptr;

  Set.Set(ModifierRole::RefineGoal, new RefineGoalNearestInsideNavMesh);
  Set.Set(ModifierRole::DetectGoalReached, new DetectGoalReachedDistance2D5);
  Set.Set(ModifierRole::DetectGoalChanged, new DetectGoalChangedDistance3D);
  Set.Set(ModifierRole::DetectAccident, new DetectAccidentPredictMove);
  if (CandidateChannel) Set.Set(ModifierRole::SelectPathNodeCandidate, new SelectAsyncNextPathNode(CandidateChannel));
  else Set.Set(ModifierRole::SelectPathNodeCandidate, new SelectNextPathNode);
  Set.Set(ModifierRole::DetectPathNodeReached, new DetectPathNodeReachedDistance2D5);
  Set.Set(ModifierRole::GraphStatusAwareness, new GraphStatusAwarenessLpfDistance2D);
  Set.Set(ModifierRole::CanGo, new CanGoNavMesh);
  Set.Set(ModifierRole::CheckDirectWay, new CheckDirectWayTrivial);
  Set.Set(ModifierRole::ComputeTargetPoint, new ComputeTargetPointQueue);
  // The async variant needs both the gap service and its channel. A gap channel without the
  // service ends at GotoTrivial.
  if (Gaps && GapChannel) Set.Set(ModifierRole::Goto, new GotoAsyncGapDynamicAvoidance(Gaps, GapChannel));
  else if (Gaps) Set.Set(ModifierRole::Goto, new GotoGapDynamicAvoidance(Gaps));
  else Set.Set(ModifierRole::Goto, new GotoTrivial);
  Set.Set(ModifierRole::Steering, new SteeringSimpleBiped);
  if (NearestChannel) Set.Set(ModifierRole::FindNodesFromPositions, new FindNodesAsyncNearestReachable(NearestChannel));
  else Set.Set(ModifierRole::FindNodesFromPositions, new FindNodesNearestReachable);
  Set.Set(ModifierRole::PathRefiningControl, new PathRefiner);
}

void World::Clear() {
  // Bots first: each frees its brain (and through its user its agent) and takes its body along.
  while (!Bots.empty()) {
    // Taken from the back afresh each round, because freeing one bot may take others out. The loop
    // ends only if these calls remove the bot from Bots.
    Bot* Each = Bots.back();
    Each->Release();
    Each->Detach();
    delete Each;
  }
  while (!Bodies.empty()) {
    Body* Each = Bodies.back();
    Each->RemoveFromWorld();
    Each->Release();
    delete Each;
  }
  // Teams hold plain body pointers, so they go after the bodies have left them through RemoveBody.
  for (Team* Each : Teams) delete Each;
  Teams.clear();
  for (Service*& Each : Services) {
    delete Each;
    Each = nullptr;
  }
}

void World::Update(float DeltaSeconds) {
  const double Start = WallSeconds();
  LastDeltaSeconds = DeltaSeconds;
  Time.BeginFrame();
  // A bot's update may take bots out (its user reacting): walk a copy, skipping those gone. The
  // copy's storage is kept from update to update (an update nested in this one makes its own).
  std::vector<Bot*> Updating = std::move(UpdatingStore);
  // Bots added during the loop are not in the copy and get their first update in the next step.
  Updating.assign(Bots.begin(), Bots.end());
  for (Bot* Each : Updating) {
    // Compares the pointer only, without touching the bot, which may already be deleted.
    if (std::find(Bots.begin(), Bots.end(), Each) == Bots.end()) continue;
    if (Each->IsUsable()) {
      Each->Update(DeltaSeconds);
      // The bot's own update may have removed it, so it is looked up again before its components
      // run.
      if (std::find(Bots.begin(), Bots.end(), Each) != Bots.end()) Each->UpdateComponents(DeltaSeconds);
    }
  }
  UpdatingStore = std::move(Updating);
  // Local path-finding areas whose period is over take in the obstacles.
  if (auto* Lpf = FindService<LocalPathFindingService>(ServiceKind::LocalPathFinding)) Lpf->Update(DeltaSeconds);
  // Moved on last, so everything updated in this step still reads the time at its start.
  CurrentTime += DeltaSeconds;
  LastUpdateDuration = float(WallSeconds() - Start);
}

void World::RunAsyncStep() {
  const double Start = WallSeconds();
  if (AsyncQueryService* Async = GetAsyncQueryService()) Async->RunQueued();
  LastAsyncUpdateDuration = float(WallSeconds() - Start);
}

void World::AddBody(Body* InBody) {
  if (InBody && std::find(Bodies.begin(), Bodies.end(), InBody) == Bodies.end()) Bodies.push_back(InBody);
}

void World::RemoveBody(Body* InBody) {
  Bodies.erase(std::remove(Bodies.begin(), Bodies.end(), InBody), Bodies.end());
  // Without this a team would keep a pointer to a body that has left the world.
  for (Team* Each : Teams) Each->RemoveBody(InBody);
}

void World::AddBot(Bot* InBot) {
  if (InBot && std::find(Bots.begin(), Bots.end(), InBot) == Bots.end()) Bots.push_back(InBot);
}

void World::RemoveBot(Bot* InBot) { Bots.erase(std::remove(Bots.begin(), Bots.end(), InBot), Bots.end()); }

}  // namespace Ky
