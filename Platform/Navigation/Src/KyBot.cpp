/*
 * Carries a bot from a wanted destination to a velocity. The bot owns its body, its components and
 * its brain; the body's input and output channels are how the user and the brain exchange values,
 * and an inactive channel is skipped. Bot::Update applies queued requests and copies the inputs,
 * then Brain::Update refines the goal, searches for a path when bNeedsPath asks for one, advances
 * along its nodes and writes the outputs. A brain does nothing before Initialize has given it a
 * database and a complete set of modifiers. A path can also be laid by the user, which bUserPath
 * marks so that a moving target does not replace it.
 */
#include "KyBot.h"

#include <algorithm>
#include <utility>

#include "KyDebugDraw.h"
#include "KyInternal.h"
#include "KyLocalPathfinding.h"
#include "KyModifiers.h"
#include "KyWorld.h"

namespace Ky {

// -- Body ----------------------------------------------------------------------------------------
Body::~Body() { RemoveFromWorld(); }

// Both refusals come before anything is changed, so a failed call leaves the body as it was.
int Body::Initialize(World& InWorld, const char* InName, void* InUserData) {
  if (!InName || !*InName) return ErrorInvalidArgument;
  if (OwnerWorld) return ErrorAlreadyBound;
  OwnerWorld = &InWorld;
  Name = InName;
  UserData = InUserData;
  InWorld.AddBody(this);
  return Ok;
}

// Does nothing on an unbound body, so Bot::Detach and the destructor can both call it.
void Body::RemoveFromWorld() {
  if (!OwnerWorld) return;
  OwnerWorld->RemoveBody(this);
  OwnerWorld = nullptr;
}

void Body::Release() {
  for (Channel& Each : Inputs) Each = Channel();
  for (Channel& Each : Outputs) Each = Channel();
}

// The front is computed back from the angles, so the two fields agree even where the conversion
// loses something.
void Body::SetFrontAndAngles(const Vec3& InFront) {
  Angles = FrontToAngles(InFront.GetNormalized());
  Front = AnglesToFront(Angles);
}

// Activating a channel twice keeps its value and returns the same slot; a kind out of range gives
// null.
Channel* Body::ActivateInput(BodyInput Kind) {
  if (Kind >= BodyInput::Count) return nullptr;
  Inputs[int(Kind)].bActive = true;
  return &Inputs[int(Kind)];
}
// An inactive channel reads as null, which is how the update code knows to leave a value alone.
Channel* Body::GetInput(BodyInput Kind) {
  return Kind < BodyInput::Count && Inputs[int(Kind)].bActive ? &Inputs[int(Kind)] : nullptr;
}
const Channel* Body::GetInput(BodyInput Kind) const { return const_cast<Body*>(this)->GetInput(Kind); }
Channel* Body::ActivateOutput(BodyOutput Kind) {
  if (Kind >= BodyOutput::Count) return nullptr;
  Outputs[int(Kind)].bActive = true;
  return &Outputs[int(Kind)];
}
Channel* Body::GetOutput(BodyOutput Kind) {
  return Kind < BodyOutput::Count && Outputs[int(Kind)].bActive ? &Outputs[int(Kind)] : nullptr;
}
const Channel* Body::GetOutput(BodyOutput Kind) const { return const_cast<Body*>(this)->GetOutput(Kind); }
int Body::GetActiveInputCount() const {
  return int(std::count_if(std::begin(Inputs), std::end(Inputs), [](const Channel& Each) { return Each.bActive; }));
}
int Body::GetActiveOutputCount() const {
  return int(std::count_if(std::begin(Outputs), std::end(Outputs), [](const Channel& Each) { return Each.bActive; }));
}

// -- Bot -----------------------------------------------------------------------------------------
namespace {
Object* CreateBaseBot() { return new Bot; }
}  // namespace

// The static local registers the class once, at the first call, and later calls return the same
// record.
const ClassInfo* Bot::StaticClass() {
  static const ClassInfo* Class = ClassRegistry::Register(ClassKind::BotController, "Bot", &CreateBaseBot);
  return Class;
}

Bot::Bot() { BotBody.OwnerBot = this; }

// The bot leaves the world first, so the world no longer lists it while its brain and components
// are deleted.
Bot::~Bot() {
  Detach();
  DestroyBrain();
  DestroyComponents();
}

void Bot::DestroyComponents() {
  for (BotComponent* Each : Components) delete Each;
  Components.clear();
}

void Bot::UpdateComponents(float DeltaSeconds) {
  for (BotComponent* Each : Components) Each->Update(*this, DeltaSeconds);
}

// A duplicate name is only reported, an empty one is refused. The body joins the world before the
// bot does, so when the body fails there is no bot registration to undo.
int Bot::Initialize(World& InWorld, const char* InName, void* InUserData) {
  if (!InName || !*InName) return ErrorInvalidArgument;
  if (OwnerWorld) return ErrorAlreadyBound;
  if (InWorld.FindBot(InName))
    Report(SeverityWarning, ReportDuplicateBotName, __FILE__, __LINE__, __func__, "A bot of this name exists already");
  const int BodyResult = BotBody.Initialize(InWorld, InName, InUserData);
  if (BodyResult < 0) return BodyResult;
  OwnerWorld = &InWorld;
  InWorld.AddBot(this);
  // Detach leaves the components in place, so a bot initialized again keeps the ones it has
  // instead of getting a second set.
  if (Components.empty()) {
    for (const ClassInfo* Info : ClassRegistry::GetClasses(ClassKind::BotComponent)) {
      if (auto* Component = Info->Factory ? dynamic_cast<BotComponent*>(Info->Factory()) : nullptr) {
        Components.push_back(Component);
        Component->OnAttach(*this);
      }
    }
  }
  // A negative result from the subclass takes the bot and its body out of the world again; the
  // components made above stay with the bot.
  const int Result = OnInitialize();
  if (Result < 0) Detach();
  return Result;
}

void Bot::Detach() {
  if (!OwnerWorld) return;
  OwnerWorld->RemoveBot(this);
  BotBody.RemoveFromWorld();
  OwnerWorld = nullptr;
}

void Bot::Update(float) {
  // AppliedRequests is the index of the first request not yet applied, so each one takes effect
  // once and in posting order: with 3 posted and 2 applied, only the one at index 2 runs.
  for (; AppliedRequests < Requests.size(); ++AppliedRequests) {
    switch (Requests[AppliedRequests]) {
      case PathFollowingStart: bPathFollowingEnabled = true; break;
      case PathFollowingStop: bPathFollowingEnabled = false; break;
      case PathFollowingClearPath:
        if (BotBrain) BotBrain->Replan();
        break;
      default: break;
    }
  }
  // Without an active input the body keeps its last position and speed.
  if (const Channel* Position = BotBody.GetInput(BodyInput::Position)) BotBody.Position = Position->Vector;
  if (const Channel* Speed = BotBody.GetInput(BodyInput::Speed)) BotBody.Speed = Speed->Value;
}

const ClassInfo* Bot::GetClass() const { return StaticClass(); }

// A bot without a requested destination targets the place where it stands.
Vec3 Bot::GetCurrentTargetPosition() {
  return BotBrain && BotBrain->HasRequestedDestination() ? BotBrain->GetRequestedDestination() : BotBody.Position;
}

void Bot::Release() { DestroyBrain(); }

// The bot takes ownership of the brain. Handing it the brain it already has must return early, or
// the brain would be deleted and then kept.
void Bot::SetBrain(Brain* InBrain) {
  if (InBrain == BotBrain) return;
  DestroyBrain();
  BotBrain = InBrain;
}

void Bot::DestroyBrain() {
  delete BotBrain;
  BotBrain = nullptr;
}

void Bot::PostPathFollowingRequest(int Value) { Requests.push_back(Value); }

bool Bot::UpdateMeshLocation() {
  Database* Data = BotBrain ? BotBrain->GetDatabase() : nullptr;
  NavPoint Found;
  // A search can report a polygon without the point being inside it; such a result is dropped, so
  // a nonzero Poly means the body was on the mesh.
  if (!Data || Data->Locate(BotBody.Position, Found) != LocateStatus::Inside) Found.Poly = 0;
  MeshLocation = Found;
  return MeshLocation.Poly != 0;
}

// Tests the stored polygon against the present position without locating again, so it turns false
// once the body has left that polygon.
bool Bot::IsMeshLocationValid() const {
  const Database* Data = BotBrain ? BotBrain->GetDatabase() : nullptr;
  return Data && MeshLocation.Poly && Data->IsOverPoly(BotBody.Position, MeshLocation.Poly);
}

void Bot::DrawPath(int) const {
  DebugDrawInterface* Draw = GetDebugDrawInterface();
  if (!Draw || !BotBrain) return;
  const std::vector<Vec3>& Nodes = BotBrain->GetPath().Nodes;
  for (std::size_t Index = 1; Index < Nodes.size(); ++Index) Draw->Line(Nodes[Index - 1], Nodes[Index], Color{0, 255, 0, 255});
}

// -- Brain ---------------------------------------------------------------------------------------
namespace {
// The steering's turn of an update: nothing steered is nothing moved; a speed it sets moves the bot
// along the wanted velocity at that speed.
void SteerBot(Bot& Me, SteeringModifier& Steering, const Vec3& Aim, const Vec3& Velocity, float DeltaSeconds) {
  Body& Own = Me.GetBody();
  Channel* VelocityOut = Own.GetOutput(BodyOutput::Velocity);
  Channel* SpeedOut = Own.GetOutput(BodyOutput::Speed);
  // The outputs are zeroed first, so both early returns below leave the bot standing.
  if (VelocityOut) VelocityOut->Vector = Vec3();
  if (SpeedOut) SpeedOut->Value = 0.f;
  if (!Steering.NeedsSteering(Me)) return;
  SteeringOutputSet Outputs;
  Steering.ComputeSteering(Me, MoveRequest{Aim, Velocity, DeltaSeconds}, Velocity.Size(), Outputs);
  const SteeringOutput& Speed = Outputs.Get(SteeringOutputKind::Speed);
  if (!Speed.bSet) return;
  const float Length = Velocity.Size();
  // Keeps the direction and replaces the length: a velocity of (3, 4, 0) has length 5, and a
  // steering speed of 2.5 scales it by 0.5 to (1.5, 2, 0). A zero velocity has no direction and is
  // not divided.
  const Vec3 Moved = Length > 0.f ? Velocity * (Speed.Value / Length) : Vec3();
  if (VelocityOut) VelocityOut->Vector = Moved;
  if (SpeedOut) SpeedOut->Value = Speed.Value;
  // Without horizontal movement the front keeps its last value, as there is no heading to
  // normalize.
  if (Channel* Front = Own.GetOutput(BodyOutput::Front); Front && Moved.SizeSquared2D() > 0.f)
    Front->Vector = Vec3(Moved.X, Moved.Y, 0.f).GetNormalized();
}
}  // namespace

Brain::Brain(Bot& InBot) : OwnerBot(InBot) {}

Brain::~Brain() {
  for (Modifier*& Each : Modifiers) {
    delete Each;
    Each = nullptr;
  }
}

// The set is checked before any modifier is replaced, so a refused call keeps the old ones. Taken
// modifiers belong to the brain, which deletes them. Update calls most roles without a null test
// and relies on the set being complete.
int Brain::Initialize(ModifierSet& Set, Database* InDatabase, int InComputePathTask, int InFollowPathTask) {
  if (!InDatabase || !Set.IsComplete()) return ErrorInvalidArgument;
  for (int Role = 0; Role < ModifierRoleCount; ++Role) {
    delete Modifiers[Role];
    Modifiers[Role] = Set.Take(ModifierRole(Role));
  }
  BrainDatabase = InDatabase;
  ComputePathTask = InComputePathTask;
  FollowPathTask = InFollowPathTask;
  bInitialized = true;
  return Ok;
}

Modifier* Brain::GetModifier(ModifierRole Role) const {
  return Role < ModifierRole::Count ? Modifiers[int(Role)] : nullptr;
}

void Brain::SetDestination(const Vec3& Destination) {
  // A new destination is the goal at once (the next update refines it); the same one again, as an
  // agent hands it every think, changes nothing.
  const bool bNew = !bHasRequested || Destination != Requested;
  // Stored even when the laid path is kept below, because Bot::GetCurrentTargetPosition reads it
  // at the next update.
  Requested = Destination;
  bHasRequested = true;
  // A destination where the user's laid path already ends keeps that path.
  const float Near = OwnerBot.GetBody().Width * 0.5f;
  // Near is half the body's width: at a width of 0.8, a destination 0.3 from the goal keeps the
  // path and one 0.5 away replaces it. Height is compared apart, so a point on another floor does
  // not count as near.
  if (bUserPath && bHasGoal && (Destination - Goal).SizeSquared2D() <= Near * Near && std::abs(Destination.Z - Goal.Z) <= OwnerBot.GetBody().Height)
    return;
  if (bNew || !bHasGoal) {
    Goal = Destination;
    bHasGoal = true;
    bNeedsPath = true;
    bGoalReached = false;
    bHasRawTarget = false;
    bFollowerStopped = false;
    bUserPath = false;
  }
}

int Brain::SetSearchConstraint(Constraint* InConstraint) {
  // Only a different pointer asks for a search; without a goal there is nothing to search for.
  if (InConstraint != SearchConstraint) bNeedsPath = bHasGoal;
  SearchConstraint = InConstraint;
  return Ok;
}

// Drops the path but keeps the goal, so the next update searches again. It also gives up a laid
// path and lets a stopped follower move. bGoalReached is left alone: a bot that has arrived stays
// arrived.
void Brain::Replan() {
  // Emptied in place: the next search reuses its storage.
  CurrentPath.Clear();
  CurrentPath.Id = -1;
  bHasRawTarget = false;
  CurrentNode = 0;
  TargetNode = 0;
  bNeedsPath = bHasGoal;
  bUserPath = false;
  bFollowerStopped = false;
}

// Runs in stages that return early: goal, arrival, blocked areas, search, then following. The
// order matters, since each stage may set bNeedsPath or change the path that the next one reads.
void Brain::Update(float DeltaSeconds) {
  if (!bInitialized || !BrainDatabase) return;
  Bot& Me = OwnerBot;
  Body& Own = Me.GetBody();
  World* InWorld = Me.GetWorld();
  auto* Refine = GetModifier<RefineGoalModifier>(ModifierRole::RefineGoal);
  auto* GoalChanged = GetModifier<DetectGoalChangedModifier>(ModifierRole::DetectGoalChanged);
  auto* GoalReached = GetModifier<DetectGoalReachedModifier>(ModifierRole::DetectGoalReached);
  auto* NodeReached = GetModifier<DetectPathNodeReachedModifier>(ModifierRole::DetectPathNodeReached);
  auto* Candidate = GetModifier<SelectPathNodeCandidateModifier>(ModifierRole::SelectPathNodeCandidate);
  auto* TargetPoint = GetModifier<ComputeTargetPointModifier>(ModifierRole::ComputeTargetPoint);
  auto* Accident = GetModifier<DetectAccidentModifier>(ModifierRole::DetectAccident);
  auto* DirectWay = GetModifier<CheckDirectWayModifier>(ModifierRole::CheckDirectWay);
  auto* FindNodes = GetModifier<FindNodesFromPositionsModifier>(ModifierRole::FindNodesFromPositions);
  auto* Go = GetModifier<GotoModifier>(ModifierRole::Goto);
  auto* Steer = GetModifier<SteeringModifier>(ModifierRole::Steering);

  // Standing also moves the target point to the body, so that nothing reading the outputs sees an
  // old aim.
  auto Stand = [&] {
    if (Channel* Velocity = Own.GetOutput(BodyOutput::Velocity)) Velocity->Vector = Vec3();
    if (Channel* Speed = Own.GetOutput(BodyOutput::Speed)) Speed->Value = 0.f;
    if (Channel* Target = Own.GetOutput(BodyOutput::TargetPoint)) Target->Vector = Own.Position;
  };

  // The target, refined, becomes the goal when it moved far enough. A target that stays put is
  // refined once (again when the data changes), so that a refined goal never looks like a new one.
  const Vec3 Raw = Me.GetCurrentTargetPosition();
  if (!bHasRawTarget || Raw != RawTarget || BrainDatabase->GetDataRevision() != SeenRevision) {
    // New data may open a way a failed search did not find.
    if (BrainDatabase->GetDataRevision() != SeenRevision) bNeedsPath = bHasGoal;
    RawTarget = Raw;
    bHasRawTarget = true;
    SeenRevision = BrainDatabase->GetDataRevision();
    const Vec3 Target = Refine->RefineGoal(Me, Raw);
    // A path its user laid keeps its goal until a replan or a destination of its own.
    if (!bUserPath && (!bHasGoal || GoalChanged->HasGoalChanged(Me, Goal, Target))) {
      Goal = Target;
      bHasGoal = true;
      bNeedsPath = true;
      bGoalReached = false;
    }
  }
  // An arrival radius its user gives replaces the goal-reached modifier's own reach.
  if (!bGoalReached && (ArrivalRadius > 0.f ? (Goal - Own.Position).SizeSquared2D() <= ArrivalRadius * ArrivalRadius &&
                                                  std::abs(Goal.Z - Own.Position.Z) <= Own.Height
                                            : GoalReached->IsGoalReached(Me, Own.Position, Goal)))
    bGoalReached = true;
  // Once set, bGoalReached holds until a new goal or a laid path clears it, so a bot pushed off
  // its goal does not walk back by itself.
  if (Channel* Reached = Own.GetOutput(BodyOutput::GoalReached)) Reached->Value = bGoalReached ? 1.f : 0.f;
  if (bGoalReached || !Me.IsPathFollowingEnabled() || bFollowerStopped) {
    Stand();
    return;
  }

  // Local path finding: once the areas have changed since the bot's search, a zone across its way
  // that it is aware of asks for a new search, which goes round it, and a failed search is tried
  // again (the way may have opened).
  if (auto* Lpf = InWorld ? InWorld->FindService<LocalPathFindingService>(ServiceKind::LocalPathFinding) : nullptr) {
    const int Revision = Lpf->GetRevision();
    auto* Awareness = GetModifier<GraphStatusAwarenessModifier>(ModifierRole::GraphStatusAwareness);
    if (Revision != SeenLpfRevision && CurrentPath.IsEmpty()) bNeedsPath = bHasGoal;
    if (Revision != SeenLpfRevision && !bNeedsPath && Awareness) {
      // Checks the rest of the way, first from the body to the current node and then node to node.
      // When nothing blocks, the seen revision is not moved on, so the check repeats at the next
      // update and catches a zone the bot becomes aware of later.
      Vec3 From = Own.Position;
      for (std::size_t Index = std::size_t(CurrentNode); Index < CurrentPath.Nodes.size(); ++Index) {
        const Vec3 To = CurrentPath.Nodes[Index];
        const LpfZone* Zone = Lpf->FindBlockingZone(BrainDatabase, From, To);
        if (Zone && Awareness->IsAware(Me, Zone->Centre)) {
          Replan();
          break;
        }
        From = To;
      }
    }
    // The search about to be made sees the areas as they are.
    if (bNeedsPath) SeenLpfRevision = Revision;
  }

  TimeManager* Time = InWorld ? &InWorld->GetTimeManager() : nullptr;
  // A failed search is not repeated until the goal, the data or the cost changes, or a replan.
  if (bNeedsPath) {
    // Over the time budget the bot waits; bNeedsPath stays set, so a later update makes the
    // search.
    if (Time && !Time->CanRun(ComputePathTask)) {
      Stand();
      return;
    }
    const double Start = WallSeconds();
    // Made in the path the last search left, so that a search reuses its storage.
    Path& NewPath = NextPath;
    NewPath.Clear();
    NewPath.Id = -1;
    // A clear straight line saves the search: the path is then the two end points and its cost
    // their distance.
    if (DirectWay->CheckDirectWay(Me, Own.Position, Goal)) {
      NewPath.Id = InWorld ? InWorld->NextPathId() : 0;
      NewPath.Nodes = {Own.Position, Goal};
      NewPath.Cost = (Goal - Own.Position).Size();
      LastPathResult = 0;
    } else {
      PathQuery Query;
      Query.Cost = SearchConstraint;
      Query.CostFactor = PlayerConstraint;
      // Clears the bits of the excluded terrain: allowed 0111 with 0100 excluded leaves 0011.
      Query.AllowedTerrain &= ~Me.ExcludedTerrain;
      if (!FindNodes->FindNodes(Me, Own.Position, Goal, Query) || BrainDatabase->ComputePath(Query, NewPath) < 0) {
        NewPath.Clear();
        NewPath.Id = -1;
        // Which end the search could not place, else no way between them.
        NavPoint End;
        // LastPathResult becomes 1 when the start has no polygon, 2 when the goal has none, and 4
        // when both were placed but no way joins them.
        if (BrainDatabase->Locate(Own.Position, End, 0.f) != LocateStatus::Inside && !End.Poly) LastPathResult = 1;
        else if (BrainDatabase->Locate(Goal, End, 0.f) != LocateStatus::Inside && !End.Poly) LastPathResult = 2;
        else LastPathResult = 4;
      } else {
        LastPathResult = 0;
      }
    }
    ++SearchCount;
    if (Time) Time->Spend(ComputePathTask, WallSeconds() - Start);
    std::swap(CurrentPath, NextPath);
    // The refiner control has the last word on a path found. A path it made start elsewhere than
    // where the bot stands is followed from that start.
    bool bStartMoved = false;
    if (auto* Refiner = GetModifier<PathRefiningControlModifier>(ModifierRole::PathRefiningControl); Refiner && !CurrentPath.IsEmpty()) {
      const Vec3 Origin = CurrentPath.Nodes.front();
      Refiner->RefinePath(Me, CurrentPath);
      bStartMoved = !CurrentPath.IsEmpty() && CurrentPath.Nodes.front() != Origin;
    }
    // Node 0 is normally where the bot stands, so following begins at node 1. With a start moved
    // by the refiner, or a single node, it begins at 0.
    CurrentNode = CurrentPath.Nodes.size() > 1 && !bStartMoved ? 1 : 0;
    TargetNode = CurrentNode;
    SearchOrigin = Own.Position;
    bNeedsPath = false;
    bUserPath = false;
    bLastSearchFailed = CurrentPath.IsEmpty();
    if (CurrentPath.IsEmpty()) {
      // A status of -1 tells the user of a failed search; while following, the same channel
      // carries the current node.
      if (Channel* Status = Own.GetOutput(BodyOutput::PathStatus)) Status->Value = -1.f;
      Stand();
      return;
    }
  }

  // A search that found no way leaves nothing to follow: the bot stands instead of heading for the
  // origin, where an empty path's target point lies.
  if (CurrentPath.IsEmpty()) {
    Stand();
    return;
  }
  // Over the budget the movement outputs are left untouched, so the bot goes on with its last
  // velocity instead of halting for an update.
  if (Time && !Time->CanRun(FollowPathTask)) return;
  const double Start = WallSeconds();
  const std::vector<Vec3>& Nodes = CurrentPath.Nodes;
  // Path objects: from the entry of a crossing its control drives the bot; nothing reaches past
  // an entry.
  if (UpdatePathObjectUse(DeltaSeconds)) {
    if (Time) Time->Spend(FollowPathTask, WallSeconds() - Start);
    return;
  }
  // The node before this update's advance is kept, because the clamp below needs both ends of the
  // step to find an entry between them.
  const int Reached = CurrentNode;
  // Several nodes can be passed in one update. The last node is not passed here; arriving there is
  // decided by the goal test above.
  while (CurrentNode + 1 < int(Nodes.size()) && NodeReached->IsPathNodeReached(Me, Own.Position, Nodes[std::size_t(CurrentNode)]))
    ++CurrentNode;
  int Ahead = CurrentNode;
  // A candidate can only move the bot forward; one at or behind the current node is ignored.
  if (Candidate->SelectCandidate(Me, CurrentPath, CurrentNode, Ahead) && Ahead > CurrentNode) CurrentNode = Ahead;
  CurrentNode = ClampToPathObjectEntry(Reached, CurrentNode);
  TargetNode = CurrentNode;
  // A path is not questioned before the bot has moved on it: the search just saw the way.
  const bool bMoved = (Own.Position - SearchOrigin).SizeSquared2D() > Own.Width * Own.Width;
  if (bMoved && Accident->DetectAccident(Me, CurrentPath, CurrentNode)) {
    // Empties the path, so the bot stands for this update and the search follows in a later one.
    Replan();
    Stand();
  } else {
    const Vec3 Aim = TargetPoint->ComputeTargetPoint(Me, CurrentPath, CurrentNode);
    if (Channel* TargetOut = Own.GetOutput(BodyOutput::TargetPoint)) TargetOut->Vector = Aim;
    if (Channel* Status = Own.GetOutput(BodyOutput::PathStatus)) Status->Value = float(CurrentNode);
    Vec3 Velocity = Go->ComputeVelocity(Me, Aim, DeltaSeconds);
    // The smallest positive limit wins, and zero or less means no limit: with MaxSpeed 6, an input
    // of 4 and no requested speed, the limit is 4 and a velocity of length 5 is scaled by 0.8.
    float Limit = MaxSpeed > 0.f ? MaxSpeed : LargestFloat;
    if (const Channel* Input = Own.GetInput(BodyInput::MaxSpeed); Input && Input->Value > 0.f) Limit = std::min(Limit, Input->Value);
    if (RequestedSpeed > 0.f) Limit = std::min(Limit, RequestedSpeed);
    const float Speed = Velocity.Size();
    if (Speed > Limit) Velocity = Velocity * (Limit / Speed);
    SteerBot(Me, *Steer, Aim, Velocity, DeltaSeconds);
  }
  if (Time) Time->Spend(FollowPathTask, WallSeconds() - Start);
}

// -- Path finder ---------------------------------------------------------------------------------
bool PathFinder::StartComputation(const Database* InDatabase, const Vec3& Goal, const PathQuery& Settings) {
  // Prepares a search that Poll then runs. It needs an attached target path and both ends on the
  // mesh within the given reach; otherwise it returns false and the status stays Idle.
  Status = PathFinderStatus::Idle;
  if (!InDatabase || !Target) return false;
  NavPoint StartPoint, GoalPoint;
  if (InDatabase->Locate(Start, StartPoint, Settings.HorizontalReach, Settings.VerticalReach) != LocateStatus::Inside ||
      InDatabase->Locate(Goal, GoalPoint, Settings.HorizontalReach, Settings.VerticalReach) != LocateStatus::Inside)
    return false;
  Data = InDatabase;
  Query = Settings;
  Query.Start = Start;
  Query.End = Goal;
  Status = PathFinderStatus::Running;
  return true;
}

// The first call while Running does the whole search; later calls return the stored result. The
// path is built in a local, so a failure leaves the target path as it was.
PathFinderStatus PathFinder::Poll() {
  if (Status != PathFinderStatus::Running) return Status;
  Path Found;
  // The path may have been detached meanwhile: nothing to write into is a failed search.
  if (Target && Data && Data->ComputePath(Query, Found) >= 0 && !Found.IsEmpty()) {
    *Target = std::move(Found);
    Status = PathFinderStatus::Success;
  } else {
    Status = PathFinderStatus::Failure;
  }
  return Status;
}

// Also detaches the target, so StartComputation refuses until another path is attached.
void PathFinder::Reset() {
  Data = nullptr;
  Target = nullptr;
  Status = PathFinderStatus::Idle;
}

// -- The user's path and the follower -----------------------------------------------------------
void Brain::ClearPath() {
  // An empty path has no steps to match, so a crossing in progress is ended here, while the old
  // path is still in place.
  EndCrossingUnlessKept(Path());
  CurrentPath.Clear();
  CurrentNode = 0;
  TargetNode = 0;
  bNeedsPath = false;
  bUserPath = true;
  bLastSearchFailed = false;
}

// Out is written in both cases: the mesh position when a polygon was found, even if the point is
// not inside it, else the point itself. AppendProjectedNode relies on this and adds the node
// either way.
bool Brain::ProjectOnMesh(const Vec3& Point, Vec3& Out, float Reach) const {
  NavPoint Found;
  const LocateStatus Where = BrainDatabase ? BrainDatabase->Locate(Point, Found, Reach) : LocateStatus::Outside;
  if (Where == LocateStatus::Inside || Found.Poly) {
    Out = Found.Position;
    return true;
  }
  Out = Point;
  return false;
}

void Brain::AppendProjectedNode(const Vec3& Point, std::uint32_t Flags) {
  Vec3 Node;
  ProjectOnMesh(Point, Node);
  CurrentPath.AddNode(Node, Flags);
  bUserPath = true;
}

// Completes a path laid node by node: only now do the goal and the follower's state match the
// nodes appended before.
void Brain::ClosePath() {
  CurrentPath.Close();
  TakeUserPath(CurrentPath.Nodes.size() > 1 ? 1 : 0);
}

// Replaces the path and starts following at StartNode, which is clamped to the nodes there are. On
// return InPath holds the previous path.
void Brain::SetPath(Path&& InPath, bool bClose, int StartNode) {
  EndCrossingUnlessKept(InPath);
  // Read before the swap, while CurrentPath is still the path the crossing began on.
  const int KeptId = bUsingPathObject ? CurrentPath.Id : -1;
  // The caller's path takes the replaced one, memory and all: an owner that edits its path again
  // and again keeps reusing the same storage.
  std::swap(CurrentPath, InPath);
  if (bClose) CurrentPath.Close();
  // A path without an id gets one, and so does a path that shares the id of the one whose crossing
  // is kept, so that the replacement can be told apart. PathUseId then follows, which ties the
  // crossing to the new path.
  if (CurrentPath.Id < 0 || CurrentPath.Id == KeptId) {
    CurrentPath.Id = OwnerBot.GetWorld() ? OwnerBot.GetWorld()->NextPathId() : 0;
  }
  if (bUsingPathObject) PathUseId = CurrentPath.Id;
  TakeUserPath(StartNode);
}

// Makes the last node the goal and clears what would start a search or hold the bot. An empty path
// leaves the earlier goal as it is.
void Brain::TakeUserPath(int StartNode) {
  if (CurrentPath.Id < 0) CurrentPath.Id = OwnerBot.GetWorld() ? OwnerBot.GetWorld()->NextPathId() : 0;
  const int Count = CurrentPath.GetNodeCount();
  if (Count > 0) {
    Goal = CurrentPath.Nodes[std::size_t(Count - 1)];
    bHasGoal = true;
  }
  bNeedsPath = false;
  bGoalReached = false;
  bUserPath = true;
  bLastSearchFailed = false;
  bFollowerStopped = false;
  // Laid on the data as it is now.
  if (BrainDatabase) SeenRevision = BrainDatabase->GetDataRevision();
  // Accident checks start once the bot is more than its width from here, as after a search.
  SearchOrigin = OwnerBot.GetBody().Position;
  SetCurrentNode(StartNode);
}

// A crossing goes on if the next path has a step with the same object and link; only its node
// index is then updated, as the step may lie elsewhere in the new path.
void Brain::EndCrossingUnlessKept(const Path& Next) {
  if (!bUsingPathObject) return;
  for (const PathObjectStep& Step : Next.PathObjectSteps) {
    if (Step.Object == PathUse.Object && Step.Link == PathUse.Link) {
      PathUseNode = Step.NodeIndex;
      return;
    }
  }
  // The pointer is copied because PathUse is reset before the listener is told, so the listener
  // finds the bot no longer crossing. End comes first, as it still needs the use.
  PathObject* Crossing = PathUse.Object;
  Crossing->GetControl()->End(OwnerBot, PathUse);
  bUsingPathObject = false;
  PathUse = PathObjectUse();
  if (Crossing->Listener) Crossing->Listener->OnPathObjectEvent(*Crossing, PathObjectListener::UseEnded);
}

// Clamps to the path: with 5 nodes, 9 becomes 4 and -2 becomes 0. An empty path gives 0 and skips
// the clamp, whose upper bound would lie below its lower one. A stopped follower resumes.
void Brain::SetCurrentNode(int Node) {
  const int Last = int(CurrentPath.Nodes.size()) - 1;
  CurrentNode = Last < 0 ? 0 : std::clamp(Node, 0, Last);
  TargetNode = CurrentNode;
  bFollowerStopped = false;
}

int Brain::GetNextNode() const { return CurrentNode + 1 < CurrentPath.GetNodeCount() ? CurrentNode + 1 : -1; }

// Tells that the last node is the current one, not that the bot has reached it. An empty path
// counts as ended.
bool Brain::IsAtPathEnd() const { return CurrentPath.IsEmpty() || CurrentNode >= CurrentPath.GetNodeCount() - 1; }

// The order decides: a failed search also leaves the path empty, so it must be tested before Idle.
Brain::FollowerState Brain::GetFollowerState() const {
  if (bLastSearchFailed) return FollowerState::Failed;
  if (CurrentPath.IsEmpty() || bFollowerStopped) return FollowerState::Idle;
  if (bGoalReached) return FollowerState::Arrived;
  return FollowerState::Following;
}

// Zeroes the outputs at once instead of waiting for the next update. The stop holds until a new
// destination, a replan, a laid path or SetCurrentNode lifts it.
void Brain::StopFollowing() {
  bFollowerStopped = true;
  Body& Own = OwnerBot.GetBody();
  if (Channel* Velocity = Own.GetOutput(BodyOutput::Velocity)) Velocity->Vector = Vec3();
  if (Channel* Speed = Own.GetOutput(BodyOutput::Speed)) Speed->Value = 0.f;
}

// Without a database the answer is no. Terrain the bot excludes is masked out of the ray.
bool Brain::CanMoveStraight(const Vec3& From, const Vec3& To) const {
  return BrainDatabase && BrainDatabase->RayCast(From, To, ~OwnerBot.ExcludedTerrain);
}

// The finder is reset first if it still writes into this path, so a later Poll cannot touch a path
// the brain has let go. The follower then reads Idle.
void Brain::DropPathObject() {
  if (UserPath && Finder.GetAttachedPath() == UserPath) Finder.Reset();
  UserPath = nullptr;
  ClearPath();
  StopFollowing();
}

}  // namespace Ky
