/*
 * Wraps the kit's agents in holders that create, update and stop them for one bot, and registers
 * the tasks and traversal kinds that some of them look up by name. A holder's CreateAgent binds a
 * new kit agent to the bot, UpdateAgent lets it think, and StopAgent or the destructor stops and
 * deletes it. The go-to holder can also lend the bot's brain its own danger-area constraint, which
 * makes paths near a point dear and asks for a new plan when the followed path has become too
 * costly. The traversal kinds have to be registered in a world before the flee, hide and wander
 * holders create agents there.
 */
#include "KynapseAgents.h"

#include "KyBot.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "UnPawn.h"

namespace {

// How often a followed path's danger cost is summed again (seconds of the kit's clock).
constexpr DOUBLE DangerCheckPeriod = 0.33333;
// A bot found just off the mesh is put this far along the way to the mesh point, so that it
// stands inside it rather than on its border.
constexpr FLOAT OntoMeshFactor = 1.05f;

// Registration and look-up share these constants, so the flee, hide and wander names cannot drift
// apart; the follow task is only looked up here.
const TCHAR* const FleeTask = TEXT("FleeAgent::CheckDangerVisible");
const TCHAR* const HideTask = TEXT("HideAgent::ReconsiderHidingPlace");
const TCHAR* const FollowTask = TEXT("FollowComputeRealDestination");
const TCHAR* const FleeingKind = TEXT("FleeingTraversal");
const TCHAR* const HidingKind = TEXT("HidingTraversal");
const TCHAR* const WanderKind = TEXT("WanderTraversal");

Ky::Object* CreateDangerAreaConstraint() { return new FKynapseDangerAreaConstraint; }

const Ky::ClassInfo* DangerAreaClass() {
  // The static registers the class on the first call, and later calls return the same info.
  static const Ky::ClassInfo* Info = Ky::ClassRegistry::Register(
      Ky::ClassKind::Constraint, "DangerAreaConstraint", &CreateDangerAreaConstraint);
  return Info;
}

Ky::Traversal* CreateFleeingTraversal(Ky::World& _World, const Ky::TraversalDescriptor& _Descriptor) {
  return new Ky::FleeTraversal(_World, _Descriptor.FirstLimit, _Descriptor.SecondLimit);
}
Ky::Traversal* CreateHidingTraversal(Ky::World& _World, const Ky::TraversalDescriptor& _Descriptor) {
  return new Ky::HideTraversal(_World, _Descriptor.FirstLimit, _Descriptor.SecondLimit);
}

// The database the bot's brain navigates on, when it has one.
Ky::Database* GetBrainDatabase(KynapseBot* _Bot) {
  Ky::Brain* Brain = _Bot ? _Bot->GetBrain() : nullptr;
  return Brain ? Brain->GetDatabase() : nullptr;
}

// A bot whose pawn stands just off the mesh moves onto it: first a plain look-up under the pawn,
// then, when that finds it outside, a wider one from its feet reaching a collision diameter.
void StartOnNavMesh(KynapseBot* _Bot) {
  Ky::Database* Database = GetBrainDatabase(_Bot);
  APawn* Pawn = _Bot->Pawn;
  if (!Database || !Pawn) return;
  const Ky::Vec3 Position = ToKyVec3(KyEngineToKit(Pawn->Location));
  Ky::NavPoint Found;
  // Only a position outside the mesh is corrected; with any other answer the body stays where it
  // is.
  if (Database->Locate(Position, Found) != Ky::LocateStatus::Outside) return;
  FLOAT Radius = 0.f, HalfHeight = 0.f;
  GetKyCollisionCylinder(Pawn, Radius, HalfHeight);
  // Engine centimetres become kit metres: a cylinder of radius 34 and half height 78 searches from
  // 0.78 below the position with a reach of 0.68.
  if (Database->FindNearest(Position, -HalfHeight * 0.01f, Radius * 2.f * 0.01f, Found) != Ky::LocateStatus::Hit) return;
  Ky::Body& Body = _Bot->GetBody();
  // With the body at x = 10 and the mesh point at x = 10.4, the body lands at 10.42, a little past
  // the border. The pawn itself is not moved.
  Body.Position = Body.Position + (Found.Position - Body.Position) * OntoMeshFactor;
}

}  // namespace

// -- Danger area ------------------------------------------------------------------------------------

const Ky::ClassInfo* FKynapseDangerAreaConstraint::StaticClass() { return DangerAreaClass(); }
const Ky::ClassInfo* FKynapseDangerAreaConstraint::GetClass() const { return DangerAreaClass(); }

// Outside the radius a segment costs its length. Inside, it costs 1000 to 2000 times that, more
// the nearer it passes: with radius 10, distance 5 and length 2 the cost is 2 * 1.5 * 1000 = 3000.
// A radius of zero returns before the division, since no distance is below it.
float FKynapseDangerAreaConstraint::GetCost(const Ky::Vec3& _From, const Ky::Vec3& _To, std::uint32_t) const {
  const FLOAT Length = (_To - _From).Size();
  const FLOAT Distance = Ky::DistancePointSegment(mDangerPoint, _From, _To);
  if (Distance >= mDangerRadius) return Length;
  return Length * ((mDangerRadius - Distance) / mDangerRadius + 1.f) * 1000.f;
}

FLOAT FKynapseDangerAreaConstraint::GetPathCost(const Ky::Path& _Path) const {
  FLOAT Sum = 0.f;
  // Starting at the second node gives an empty path or a single node a cost of zero.
  for (size_t Index = 1; Index < _Path.Nodes.size(); ++Index) Sum += GetCost(_Path.Nodes[Index - 1], _Path.Nodes[Index], 0);
  return Sum;
}

// The first look at a path records its cost as the baseline and accepts it. Later looks at the
// same path, at most one per period, compare against that baseline, which stays as it was, so slow
// rises add up: from a baseline of 50, a cost of 100 is still accepted and 101 is not.
bool FKynapseDangerAreaConstraint::IsPathAcceptable(const Ky::Path& _Path, double _Now) {
  const UBOOL bNewPath = _Path.Id != mLastPathId;
  if (bNewPath) mLastPathId = _Path.Id;
  else if (_Now < mNextCheckTime) return true;
  const FLOAT Sum = GetPathCost(_Path);
  mNextCheckTime = _Now + DangerCheckPeriod;
  if (bNewPath) {
    mBaselineCost = Sum;
    return true;
  }
  // In doubles: twice the initial baseline (the largest float) does not fit a float.
  return !(DOUBLE(Sum) > 2.0 * DOUBLE(mBaselineCost));
}

// The id of -1 makes the next path count as new, and the negative time lets a check run at once.
void FKynapseDangerAreaConstraint::ResetCheck() {
  mLastPathId = -1;
  mNextCheckTime = -1.0;
  mBaselineCost = Ky::LargestFloat;
}

// -- Holder base ------------------------------------------------------------------------------------

FKynapseAgentHolder::~FKynapseAgentHolder() { DestroyAgent(); }

UBOOL FKynapseAgentHolder::CreateAgent(KynapseBot*) { return FALSE; }
void FKynapseAgentHolder::UpdateAgent() {}
void FKynapseAgentHolder::StopAgent() { DestroyAgent(); }
UBOOL FKynapseAgentHolder::SetDangerArea(const Ky::Vec3&, FLOAT) { return FALSE; }
void FKynapseAgentHolder::ClearDangerArea() {}

// The agent is stopped while it still exists, and the cleared pointer makes a second call
// harmless, as when the destructor follows StopAgent.
void FKynapseAgentHolder::DestroyAgent() {
  if (!mAgent) return;
  mAgent->Stop();
  delete mAgent;
  mAgent = nullptr;
}

// -- Go to ------------------------------------------------------------------------------------------

FKynapseGoToAgentHolder::~FKynapseGoToAgentHolder() { StopAgent(); }

UBOOL FKynapseGoToAgentHolder::CreateAgent(KynapseBot* _Bot) {
  // A holder makes one agent at a time; StopAgent must run before another can be created.
  if (!_Bot || mAgent) return FALSE;
  Ky::World* World = _Bot->GetWorld();
  Ky::GoToAgent* Agent = new Ky::GoToAgent;
  if (Agent->Bind(*_Bot, World ? World->GetPointLockService() : nullptr) < 0) {
    delete Agent;
    return FALSE;
  }
  // Both members are set only after a successful bind, so the other methods may rely on mBot
  // whenever there is an agent.
  mAgent = Agent;
  mBot = _Bot;
  StartOnNavMesh(_Bot);
  // It waits without a destination until its caller gives one.
  Agent->SetDestination(Ky::NoDestination);
  return TRUE;
}

void FKynapseGoToAgentHolder::UpdateAgent() {
  Ky::GoToAgent* Agent = GetGoToAgent();
  if (!Agent) return;
  if (const Ky::Channel* MaxSpeed = mBot->GetBody().GetInput(Ky::BodyInput::MaxSpeed)) {
    // The limit that the bot's pawn sync writes into the body reaches the agent here; an inactive
    // or zero limit leaves the agent's speed alone.
    if (MaxSpeed->bActive && MaxSpeed->Value > 0.f) Agent->SetSpeed(MaxSpeed->Value);
  }
  Agent->Think();
  Ky::Brain* Brain = mBot->GetBrain();
  Ky::World* World = mBot->GetWorld();
  // The path is judged only while the brain searches with this holder's constraint; under another
  // one its danger cost means nothing.
  if (Brain && World && Brain->GetSearchConstraint() == &mDangerArea &&
      !mDangerArea.IsPathAcceptable(Brain->GetPath(), World->GetCurrentTime()))
    Brain->Replan();
}

// The constraint is a member of this holder, so the brain must drop it before the holder dies, and
// that needs mBot, which is therefore cleared last.
void FKynapseGoToAgentHolder::StopAgent() {
  RestoreDefaultConstraint();
  DestroyAgent();
  mBot = nullptr;
}

void FKynapseGoToAgentHolder::RestoreDefaultConstraint() {
  Ky::Brain* Brain = mBot ? mBot->GetBrain() : nullptr;
  // A constraint that someone else has installed since is left in place.
  if (Brain && Brain->GetSearchConstraint() == &mDangerArea) ClearDangerArea();
}

void FKynapseGoToAgentHolder::SetDestination(const Ky::Vec3& _Point) {
  Ky::GoToAgent* Agent = GetGoToAgent();
  if (!Agent) return;
  Agent->SetDestination(_Point);
  // Having reached the previous goal must not count as arrival at the new one.
  if (Ky::Brain* Brain = mBot->GetBrain()) Brain->ClearGoalReached();
}

UBOOL FKynapseGoToAgentHolder::SetDangerArea(const Ky::Vec3& _Point, FLOAT _Radius) {
  Ky::Brain* Brain = mBot ? mBot->GetBrain() : nullptr;
  if (!Brain) return FALSE;
  // The check starts afresh only when the constraint is newly installed. Moving the danger while
  // it is in use keeps the baseline, so the followed path is compared with its cost before the
  // move.
  if (Brain->GetSearchConstraint() != &mDangerArea) mDangerArea.ResetCheck();
  mDangerArea.mWorld = mBot->GetWorld();
  mDangerArea.mDangerPoint = _Point;
  mDangerArea.mDangerRadius = _Radius;
  return Brain->SetSearchConstraint(&mDangerArea) >= 0;
}

void FKynapseGoToAgentHolder::ClearDangerArea() {
  Ky::Brain* Brain = mBot ? mBot->GetBrain() : nullptr;
  Ky::World* World = mBot ? mBot->GetWorld() : nullptr;
  if (Brain && World) Brain->SetSearchConstraint(World->GetDefaultConstraint());
}

// -- Flee, hide, follow, wander ---------------------------------------------------------------------

UBOOL FKynapseFleeAgentHolder::CreateAgent(KynapseBot* _Bot) {
  Ky::World* World = _Bot ? _Bot->GetWorld() : nullptr;
  if (!World || mAgent) return FALSE;
  Ky::FleeAgent* Agent = new Ky::FleeAgent;
  // Stored before binding, so that DestroyAgent can clean up when a bind fails.
  mAgent = Agent;
  const INT Task = World->GetTimeManager().FindTask(FleeTask);
  const INT Kind = World->GetTraversalRegistry().FindKind(FleeingKind);
  // The pathdata is bound only if the bot was bound first; a negative result from either ends the
  // creation.
  if (Agent->Bind(*_Bot, Kind, Task) < 0 || Agent->BindPathdata(GetBrainDatabase(_Bot)) < 0) {
    DestroyAgent();
    return FALSE;
  }
  return TRUE;
}

void FKynapseFleeAgentHolder::UpdateAgent() {
  if (mAgent) mAgent->Think();
}

UBOOL FKynapseHideAgentHolder::CreateAgent(KynapseBot* _Bot) {
  Ky::World* World = _Bot ? _Bot->GetWorld() : nullptr;
  if (!World || mAgent) return FALSE;
  Ky::HideAgent* Agent = new Ky::HideAgent;
  mAgent = Agent;
  const INT Task = World->GetTimeManager().FindTask(HideTask);
  const INT Kind = World->GetTraversalRegistry().FindKind(HidingKind);
  // Hiding also takes the world's point-lock service, which fleeing does without.
  if (Agent->Bind(*_Bot, Kind, Task, World->GetPointLockService()) < 0 ||
      Agent->BindPathdata(GetBrainDatabase(_Bot)) < 0) {
    DestroyAgent();
    return FALSE;
  }
  return TRUE;
}

void FKynapseHideAgentHolder::UpdateAgent() {
  if (mAgent) mAgent->Think();
}

UBOOL FKynapseFollowAgentHolder::CreateAgent(KynapseBot* _Bot) {
  Ky::World* World = _Bot ? _Bot->GetWorld() : nullptr;
  if (!World || mAgent) return FALSE;
  Ky::FollowAgent* Agent = new Ky::FollowAgent;
  mAgent = Agent;
  // Following binds only to its time-manager task; it needs neither a traversal kind nor a
  // pathdata binding.
  if (Agent->Bind(*_Bot, World->GetTimeManager().FindTask(FollowTask)) < 0) {
    DestroyAgent();
    return FALSE;
  }
  return TRUE;
}

void FKynapseFollowAgentHolder::UpdateAgent() {
  if (mAgent) mAgent->Think();
}

UBOOL FKynapseWanderAgentHolder::CreateAgent(KynapseBot* _Bot) {
  Ky::World* World = _Bot ? _Bot->GetWorld() : nullptr;
  if (!World || mAgent) return FALSE;
  Ky::WanderAgent* Agent = new Ky::WanderAgent;
  mAgent = Agent;
  if (Agent->Bind(*_Bot, World->GetTraversalRegistry().FindKind(WanderKind)) < 0 ||
      Agent->BindPathdata(GetBrainDatabase(_Bot)) < 0) {
    DestroyAgent();
    return FALSE;
  }
  return TRUE;
}

void FKynapseWanderAgentHolder::UpdateAgent() {
  if (mAgent) mAgent->Think();
}

// -- Traversal kinds --------------------------------------------------------------------------------

void RegisterWanderTraversal(Ky::World& _World) {
  Ky::TraversalDescriptor Descriptor;
  // The task is registered first because the descriptor carries its index into the kind.
  Descriptor.TaskIndex = _World.GetTimeManager().RegisterTask(WanderKind);
  Descriptor.FirstLimit = 100.f;
  Descriptor.SecondLimit = Ky::LargestFloat;
  Descriptor.Values = {50.f, 150.f};
  _World.GetTraversalRegistry().RegisterKind(WanderKind, Descriptor, &Ky::WanderTraversal::Create);
}

void RegisterFleeingTraversal(Ky::World& _World) {
  Ky::TimeManager& Time = _World.GetTimeManager();
  // Two tasks are registered: this one for the agent, which CreateAgent finds by name, and one
  // below for the traversal itself.
  Time.RegisterTask(FleeTask);
  Ky::TraversalDescriptor Descriptor;
  Descriptor.TaskIndex = Time.RegisterTask(FleeingKind);
  _World.GetTraversalRegistry().RegisterKind(FleeingKind, Descriptor, &CreateFleeingTraversal);
}

void RegisterHidingTraversal(Ky::World& _World) {
  Ky::TimeManager& Time = _World.GetTimeManager();
  Time.RegisterTask(HideTask);
  Ky::TraversalDescriptor Descriptor;
  Descriptor.TaskIndex = Time.RegisterTask(HidingKind);
  _World.GetTraversalRegistry().RegisterKind(HidingKind, Descriptor, &CreateHidingTraversal);
}

// Calling the accessor is enough to run its one-time registration.
void RegisterKynapseAgentClasses() { DangerAreaClass(); }
