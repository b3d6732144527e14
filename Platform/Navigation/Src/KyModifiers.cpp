/*
 * Supplies the interchangeable decisions a bot makes while following a path: whether it can go
 * straight, which point to aim at, whether a node or goal is reached, what velocity avoids other
 * bodies and how that velocity is written to the body. Each decision is a modifier that fills one
 * role, and ModifierSet owns one modifier per role. Most of them read the bot's body and reach the
 * navigation mesh through its brain's database. Shared helpers keep them consistent: CanGoStraight
 * for reachability, NodeOrEnd for node lookup and Towards for the basic velocity.
 */
#include "KyModifiers.h"

#include <algorithm>
#include <cmath>

#include "KyBot.h"
#include "KyDatabase.h"
#include "KyEngine.h"
#include "KyWorld.h"

namespace Ky {

namespace {
// Null for a bot without a brain, so callers have to check the result before use.
Database* DatabaseOf(Bot& InBot) { return InBot.GetBrain() ? InBot.GetBrain()->GetDatabase() : nullptr; }
}  // namespace

// If the brain has a CanGo modifier its answer is final, tested with half the body's width.
// Otherwise a single ray over the mesh decides, and without a database the answer is no.
bool CanGoStraight(Bot& InBot, const Vec3& From, const Vec3& To) {
  Brain* Mind = InBot.GetBrain();
  if (auto* Test = Mind ? Mind->GetModifier<CanGoModifier>(ModifierRole::CanGo) : nullptr)
    return Test->CanGo(InBot, From, To, InBot.GetBody().Width * 0.5f);
  Database* Data = DatabaseOf(InBot);
  return Data && Data->RayCast(From, To);
}

// -- Paths ---------------------------------------------------------------------------------------
bool IsPathObjectNode(const Path& InPath, int Node) {
  // A step covers the stretch from its node to the next, so both ends count: a step with NodeIndex
  // 4 answers true for nodes 4 and 5.
  return std::any_of(InPath.PathObjectSteps.begin(), InPath.PathObjectSteps.end(),
                     [Node](const PathObjectStep& Step) { return Node == Step.NodeIndex || Node == Step.NodeIndex + 1; });
}

// Cuts the path so that it begins at Start and goes on to the node FirstKept. With FirstKept 3 and
// a Start elsewhere, two nodes go, old node 2 is overwritten by Start and old node 3 becomes node
// 1. If Start equals node 3, three nodes go and it becomes node 0. An index below 1 or past the
// end leaves the path alone.
void RestartPath(Path& InOutPath, int FirstKept, const Vec3& Start) {
  std::vector<Vec3>& Nodes = InOutPath.Nodes;
  if (FirstKept < 1 || FirstKept >= int(Nodes.size())) return;
  const bool bNewNode = Nodes[std::size_t(FirstKept)] != Start;
  const int Dropped = FirstKept - (bNewNode ? 1 : 0);
  Nodes.erase(Nodes.begin(), Nodes.begin() + Dropped);
  Nodes.front() = Start;
  std::vector<PathObjectStep>& Steps = InOutPath.PathObjectSteps;
  // Steps that began before the kept part are removed first, by their old indices; the rest then
  // move down with their nodes. In the example above, a step at 3 moves to 1, or to 0 if Start was
  // that node.
  Steps.erase(std::remove_if(Steps.begin(), Steps.end(), [FirstKept](const PathObjectStep& Step) { return Step.NodeIndex < FirstKept; }),
              Steps.end());
  for (PathObjectStep& Step : Steps) Step.NodeIndex -= Dropped;
}

// -- Refiner controls ----------------------------------------------------------------------------
namespace {
Object* MakePathRefiner() { return new PathRefiner(); }
}  // namespace

// The local static registers the class on the first call, so a control registered from another
// file's static initialiser finds its base class ready, whatever the order of initialisation.
const ClassInfo* PathRefiner::StaticClass() {
  // Users register their controls on this one, from static initialisers too.
  static const ClassInfo* const Info =
      ClassRegistry::Register(ClassKind::Modifier, PathRefinerControls::StandardName, &MakePathRefiner);
  return Info;
}

const ClassInfo* PathRefiner::GetClass() const { return StaticClass(); }

// The standard refiner leaves the path as it is; derived controls override this.
void PathRefiner::RefinePath(Bot&, Path&) {}

namespace PathRefinerControls {
const ClassInfo* Register(const char* Name, ObjectFactory Factory) {
  const ClassInfo* Info = ClassRegistry::Register(ClassKind::Modifier, Name, Factory, PathRefiner::StaticClass());
  // Null when the registry gives nothing back, or gives a class that does not derive from
  // PathRefiner.
  return Info && Info->IsA(PathRefiner::StaticClass()) ? Info : nullptr;
}

const ClassInfo* Find(const char* Name) {
  const ClassInfo* Standard = PathRefiner::StaticClass();
  const ClassInfo* Info = ClassRegistry::Find(ClassKind::Modifier, Name);
  return Info && Info->IsA(Standard) ? Info : nullptr;
}

PathRefiner* Create(const char* Name) {
  const ClassInfo* Info = Find(Name);
  // The cast relies on Find, which lets through only classes derived from PathRefiner.
  return Info && Info->Factory ? static_cast<PathRefiner*>(Info->Factory()) : nullptr;
}
}  // namespace PathRefinerControls

// -- Can go --------------------------------------------------------------------------------------
bool CanGoNavMesh::CanGo(Bot& InBot, const Vec3& From, const Vec3& To, float Radius) {
  Database* Data = DatabaseOf(InBot);
  if (!Data || !Data->RayCast(From, To)) return false;
  // The bot's sides as well: the centre line and the lines Radius to its left and right.
  Vec3 Side(-(To.Y - From.Y), To.X - From.X, 0.f);
  // Without a radius, or with both points above one another, there is no side to test and the
  // centre line decides alone.
  if (Radius <= 0.f || Side.SizeSquared() <= 0.f) return true;
  // Side is perpendicular to the way. Going from (0,0) to (4,0) with Radius 0.5 it becomes
  // (0,0.5), so the two extra rays run at Y 0.5 and -0.5.
  Side = Side.GetNormalized() * Radius;
  return Data->RayCast(From + Side, To + Side) && Data->RayCast(From - Side, To - Side);
}

bool CanGoRayCast::CanGo(Bot&, const Vec3& From, const Vec3& To, float Radius) {
  RayCastBridge* Bridge = GetRayCastBridge();
  // With no bridge installed nothing can be tested, and the way counts as free.
  if (!Bridge) return true;
  RayCastQuery Query{From, To, Radius};
  RayCastResult Result;
  return Bridge->SweptTest(Query, Result);
}

// -- Direct way ----------------------------------------------------------------------------------
bool CheckDirectWayDistance::CheckDirectWay(Bot& InBot, const Vec3& From, const Vec3& To) {
  if ((To - From).SizeSquared() > DirectWayDistance * DirectWayDistance) return false;
  // With the flag set, distance alone decides and no ray is cast.
  if (bDirectWayFlag) return true;
  return CanGoStraight(InBot, From, To);
}

bool CheckDirectWayTrivial::CheckDirectWay(Bot&, const Vec3&, const Vec3&) { return false; }

// -- Target point --------------------------------------------------------------------------------
namespace {
// Indices beyond either end are clamped: in a path of five nodes, 7 gives node 4 and -1 gives node
// 0. An empty path gives the zero vector.
Vec3 NodeOrEnd(const Path& InPath, int NodeIndex) {
  if (InPath.Nodes.empty()) return Vec3();
  return InPath.Nodes[std::size_t(std::clamp(NodeIndex, 0, int(InPath.Nodes.size()) - 1))];
}
}  // namespace

Vec3 ComputeTargetPointQueue::ComputeTargetPoint(Bot&, const Path& InPath, int NodeIndex) {
  return NodeOrEnd(InPath, NodeIndex);
}

Vec3 ComputeTargetPointShortCut::ComputeTargetPoint(Bot& InBot, const Path& InPath, int NodeIndex) {
  // Close enough to the node: aim at the next one already.
  const Vec3 Node = NodeOrEnd(InPath, NodeIndex);
  // The setting is already squared, unlike the distances elsewhere here. At the last node,
  // NodeIndex + 1 is clamped back to that node, so the aim does not run off the path.
  if ((Node - InBot.GetBody().Position).SizeSquared2D() < ShortCutDistanceSquared) return NodeOrEnd(InPath, NodeIndex + 1);
  return Node;
}

Vec3 ComputeTargetPointTrivial::ComputeTargetPoint(Bot&, const Path& InPath, int NodeIndex) {
  return NodeOrEnd(InPath, NodeIndex);
}

// -- Accidents, goals and nodes ------------------------------------------------------------------
bool DetectAccidentPredictMove::DetectAccident(Bot& InBot, const Path& InPath, int NodeIndex) {
  // Off its path: from where the bot will be in PredictionFactor seconds the mesh no longer leads
  // straight to the node it heads for (a hit short of the node; the node itself may lie on the
  // mesh's edge).
  Database* Data = DatabaseOf(InBot);
  // Node 0 is where the path starts, so there is a node to head for only from 1 on.
  if (!Data || !Data->HasData() || NodeIndex <= 0 || NodeIndex >= int(InPath.Nodes.size())) return false;
  const Body& Own = InBot.GetBody();
  const Vec3& Node = InPath.Nodes[std::size_t(NodeIndex)];
  // A bot beside the mesh (pressed against a wall) is its user's business, not an accident.
  NavPoint Where;
  if (Data->Locate(Own.Position, Where) != LocateStatus::Inside) return false;
  const Channel* Velocity = Own.GetOutput(BodyOutput::Velocity);
  Vec3 From = Own.Position;
  // Without a velocity output the test starts from where the bot stands now.
  if (Velocity) {
    const Vec3 Predicted = Own.Position + Velocity->Vector * PredictionFactor;
    // Not past the node, and on the mesh.
    if ((Predicted - Own.Position).SizeSquared2D() < (Node - Own.Position).SizeSquared2D() &&
        Data->Locate(Predicted, Where) == LocateStatus::Inside)
      From = Predicted;
  }
  Vec3 Hit;
  if (Data->RayCast(From, Node, 0xFFFFFFFFu, &Hit)) return false;
  // A ray that stops close to the node is tolerated. For a body 0.8 wide, a hit 0.6 short is no
  // accident and one 0.9 short is.
  return (Hit - Node).Size2D() > std::max(0.5f, Own.Width);
}

bool DetectGoalChangedDistance3D::HasGoalChanged(Bot&, const Vec3& OldGoal, const Vec3& NewGoal) {
  return (NewGoal - OldGoal).SizeSquared() > GoalChangedDistance * GoalChangedDistance;
}

// The goal is reached within an upright cylinder: half the width in plan, the full height up or
// down. A body 0.8 wide and 1.8 high has to come within 0.4 in plan and 1.8 in height.
bool DetectGoalReachedDistance2D5::IsGoalReached(Bot& InBot, const Vec3& Position, const Vec3& Goal) {
  const Body& Own = InBot.GetBody();
  const float Reach = Own.Width * 0.5f;
  return (Goal - Position).SizeSquared2D() <= Reach * Reach && std::abs(Goal.Z - Position.Z) <= Own.Height;
}

// One sphere of half the width, so a height difference uses up the same reach as a distance in
// plan.
bool DetectGoalReachedDistance3D::IsGoalReached(Bot& InBot, const Vec3& Position, const Vec3& Goal) {
  const float Reach = InBot.GetBody().Width * 0.5f;
  return (Goal - Position).SizeSquared() <= Reach * Reach;
}

bool DetectGoalReachedDontQueue::IsGoalReached(Bot&, const Vec3& Position, const Vec3& Goal) {
  return (Goal - Position).SizeSquared() <= GoalReachedDistance * GoalReachedDistance;
}

bool DetectPathNodeReachedDistance2D5::IsPathNodeReached(Bot&, const Vec3& Position, const Vec3& Node) {
  // The comparison is strict, unlike those for goals: with NodeReachedDistance 0 no node is ever
  // reached, not even by a bot standing on it.
  return (Node - Position).SizeSquared2D() < NodeReachedDistance * NodeReachedDistance &&
         std::abs(Node.Z - Position.Z) < NodeReachedMaxHeight;
}

bool DetectPathNodeReachedDistance3D::IsPathNodeReached(Bot&, const Vec3& Position, const Vec3& Node) {
  return (Node - Position).SizeSquared() < NodeReachedDistance * NodeReachedDistance;
}

bool GraphStatusAwarenessLpfDistance2D::IsAware(Bot& InBot, const Vec3& Point) {
  return (Point - InBot.GetBody().Position).SizeSquared2D() <= AwarenessDistance * AwarenessDistance;
}

// -- Node finding --------------------------------------------------------------------------------
bool FindNodesNearestReachable::FindNodes(Bot& InBot, const Vec3& Start, const Vec3& Goal, PathQuery& OutQuery) {
  Database* Data = DatabaseOf(InBot);
  if (!Data || !Data->HasData()) return false;
  // Only prepares the query and runs no search. When there is no data it returns false and leaves
  // OutQuery untouched.
  OutQuery.Start = Start;
  OutQuery.End = Goal;
  // Small bodies get a minimum reach: a width of 0.6 still gives 1, and a height of 1.8 gives 2.
  OutQuery.HorizontalReach = std::max(1.f, InBot.GetBody().Width);
  OutQuery.VerticalReach = std::max(2.f, InBot.GetBody().Height);
  return true;
}

// -- Goto ----------------------------------------------------------------------------------------
namespace {
// At Speed towards Target, slowing so as to arrive rather than overshoot within the frame.
Vec3 Towards(const Vec3& From, const Vec3& Target, float Speed, float DeltaSeconds) {
  Vec3 Way = Target - From;
  Way.Z = 0.f;
  const float Length = Way.Size();
  if (Length <= 0.f) return Vec3();
  // The speed that would arrive exactly at the end of the frame. With 0.1 left and a frame of 0.05
  // seconds it is 2, so a Speed of 3 is cut to 2. Without a frame time the full Speed is used.
  const float Reachable = DeltaSeconds > 0.f ? Length / DeltaSeconds : Speed;
  return Way * (std::min(Speed, Reachable) / Length);
}
}  // namespace

Vec3 GotoTrivial::ComputeVelocity(Bot& InBot, const Vec3& Target, float DeltaSeconds) {
  return Towards(InBot.GetBody().Position, Target, Speed, DeltaSeconds);
}

GotoGapDynamicAvoidance::GotoGapDynamicAvoidance(GapService* InGaps) : Gaps(InGaps) {}

Vec3 GotoGapDynamicAvoidance::ComputeVelocity(Bot& InBot, const Vec3& Target, float DeltaSeconds) {
  // Steer through the widest gap: the velocity-obstacle rule does it well enough for bodies.
  GotoVelocityObstacles Avoidance;
  // Only Speed is handed over; the temporary's other settings keep their defaults.
  Avoidance.Speed = Speed;
  return Avoidance.ComputeVelocity(InBot, Target, DeltaSeconds);
}

GotoRepulsorDynamicAvoidance::GotoRepulsorDynamicAvoidance(float V0, float V1, float V2, float V3, float V4, float V5,
                                                           float V6, float V7, float V8)
    : Values{V0, V1, V2, V3, V4, V5, V6, V7, V8} {}

Vec3 GotoRepulsorDynamicAvoidance::ComputeVelocity(Bot& InBot, const Vec3& Target, float DeltaSeconds) {
  const Body& Own = InBot.GetBody();
  Vec3 Velocity = Towards(Own.Position, Target, Speed, DeltaSeconds);
  World* InWorld = InBot.GetWorld();
  if (!InWorld) return Velocity;
  // Each body within the repulsion distance (the seventh value) pushes away, more the closer it is.
  const float Reach = Values[6] > 0.f ? Values[6] : 5.f;
  for (const Body* Other : InWorld->GetBodies()) {
    if (Other == &Own || std::abs(Other->Position.Z - Own.Position.Z) > std::max(Own.Height, Other->Height)) continue;
    if (Other->bIgnoreAvoidance || !InBot.AvoidsBody(*Other)) continue;
    Vec3 Away = Own.Position - Other->Position;
    Away.Z = 0.f;
    const float Distance = Away.Size();
    // At distance 0 there is no direction to push in and the division below would fail; from Reach
    // outwards the push would be zero or turn into a pull.
    if (Distance <= 0.f || Distance >= Reach) continue;
    // The push falls off linearly, from nearly Speed at contact to nothing at Reach. With Reach 5,
    // a body at distance 1 adds 0.8 of Speed straight away from it.
    Velocity += Away * (Speed * (1.f - Distance / Reach) / Distance);
  }
  // Several pushes can add up to more than Speed, so the sum is scaled back with its direction
  // kept.
  const float Size = Velocity.Size();
  return Size > Speed && Size > 0.f ? Velocity * (Speed / Size) : Velocity;
}

Vec3 GotoVelocityObstacles::ComputeVelocity(Bot& InBot, const Vec3& Target, float DeltaSeconds) {
  const Body& Own = InBot.GetBody();
  const Vec3 Wanted = Towards(Own.Position, Target, Speed, DeltaSeconds);
  World* InWorld = InBot.GetWorld();
  // A bot that has arrived is not moved aside for others.
  if (!InWorld || Wanted.SizeSquared() <= 0.f) return Wanted;
  // Candidate velocities: the wanted one, then the same speed turned by growing angles either way,
  // then slower; the first that meets no neighbour within the horizon wins.
  auto Collides = [&](const Vec3& Velocity) {
    for (const Body* Other : InWorld->GetBodies()) {
      if (Other == &Own || Other->bIgnoreAvoidance || !InBot.AvoidsBody(*Other)) continue;
      const Vec3 Offset = Other->Position - Own.Position;
      // Bodies on another floor are no neighbours.
      if (std::abs(Offset.Z) > std::max(Own.Height, Other->Height)) continue;
      if (Offset.SizeSquared2D() > NeighbourDistance * NeighbourDistance) continue;
      // Two discs with these widths touch when their centres are this far apart.
      const float Radius = (Own.Width + Other->Width) * 0.5f;
      const Channel* OtherVelocity = Other->GetOutput(BodyOutput::Velocity);
      const Vec3 Relative = Velocity - (OtherVelocity ? OtherVelocity->Vector : Vec3());
      // Closest approach within the horizon.
      const float RelativeSquared = Relative.SizeSquared2D();
      // The time at which the two are closest if both keep their velocity. With the other body 4
      // ahead and a closing speed of 2 it is 2 seconds, when the distance is 0 and the candidate
      // is rejected, provided the horizon reaches that far.
      float T = RelativeSquared > 0.f ? (Offset.X * Relative.X + Offset.Y * Relative.Y) / RelativeSquared : 0.f;
      // A negative time means they are moving apart, and clamping to 0 tests the present distance
      // instead. A meeting beyond the horizon is judged by the distance at the horizon.
      T = std::clamp(T, 0.f, TimeHorizon);
      const float DX = Offset.X - Relative.X * T, DY = Offset.Y - Relative.Y * T;
      if (DX * DX + DY * DY < Radius * Radius) return true;
    }
    return false;
  };
  if (!Collides(Wanted)) return Wanted;
  for (float Scale : {1.f, 0.5f}) {
    for (int Step = 1; Step <= 6; ++Step) {
      for (float Sign : {1.f, -1.f}) {
        const float Angle = Sign * float(Step) * 0.2617994f;  // 15 degrees a step
        const float C = std::cos(Angle), S = std::sin(Angle);
        // Rotates the wanted velocity in the plane. Small turns come first, to the left and then
        // to the right, up to 90 degrees; only when all twelve fail does the same round begin at
        // half speed.
        const Vec3 Turned((Wanted.X * C - Wanted.Y * S) * Scale, (Wanted.X * S + Wanted.Y * C) * Scale, 0.f);
        if (!Collides(Turned)) return Turned;
      }
    }
  }
  // Every candidate collides, so the bot stops for this frame and tries again at the next call.
  return Vec3();
}

// -- Goal refinement -----------------------------------------------------------------------------
Vec3 RefineGoalAdjustAltitude::RefineGoal(Bot& InBot, const Vec3& Goal) {
  Database* Data = DatabaseOf(InBot);
  NavPoint Where;
  // Only the height is taken from the mesh; X and Y stay exactly as asked.
  if (Data && Data->Locate(Goal, Where, 0.f, 4.f) == LocateStatus::Inside) return Vec3(Goal.X, Goal.Y, Where.Position.Z);
  return Goal;
}

Vec3 RefineGoalNearestInsideNavMesh::RefineGoal(Bot& InBot, const Vec3& Goal) {
  Database* Data = DatabaseOf(InBot);
  NavPoint Where;
  if (!Data || !Data->HasData()) return Goal;
  const LocateStatus Status = Data->Locate(Goal, Where, 2.f, 4.f);
  // A polygon found without the goal being inside still gives a position on the mesh to use. With
  // neither, the goal goes back unchanged.
  return Status == LocateStatus::Inside || Where.Poly ? Where.Position : Goal;
}

Vec3 RefineGoalToOutsideNavMesh::RefineGoal(Bot& InBot, const Vec3& Goal) {
  // A goal off the mesh within OutsideDistance of it is kept; farther, it comes in to the mesh.
  Database* Data = DatabaseOf(InBot);
  NavPoint Where;
  if (!Data || Data->Locate(Goal, Where, OutsideDistance, 4.f) == LocateStatus::Inside || !Where.Poly) return Goal;
  return (Where.Position - Goal).Size2D() <= OutsideDistance ? Goal : Where.Position;
}

// -- Candidates ----------------------------------------------------------------------------------
bool SelectNextPathNode::SelectCandidate(Bot& InBot, const Path& InPath, int CurrentNode, int& OutNode) {
  Database* Data = DatabaseOf(InBot);
  if (!Data || InPath.Nodes.empty()) return false;
  const Vec3& Position = InBot.GetBody().Position;
  const int Last = int(InPath.Nodes.size()) - 1;
  bool bFound = false;
  int Tests = 0;
  // Two limits apply, one on how far ahead to look and one on the tests per call. From node 2 with
  // a CandidateTestLimit of 3, only nodes 3 to 5 are looked at.
  for (int Node = CurrentNode + 1; Node <= std::min(Last, CurrentNode + CandidateTestLimit) && Tests < CandidateTestsPerUpdate; ++Node) {
    const Vec3& Candidate = InPath.Nodes[std::size_t(Node)];
    if ((Candidate - Position).SizeSquared() > CandidateDistance * CandidateDistance) break;
    ++Tests;
    // The search stops at the first node that cannot be reached, so the result is the last of an
    // unbroken run and a reachable node behind a blocked one is not considered. OutNode is written
    // only when a candidate is found.
    if (!CanGoStraight(InBot, Position, Candidate)) break;
    OutNode = Node;
    bFound = true;
  }
  return bFound;
}

// -- Steering ------------------------------------------------------------------------------------
namespace {
void WriteOutputs(Bot& InBot, const Vec3& Velocity) {
  Body& Own = InBot.GetBody();
  // A body need not have every output; those it lacks are skipped.
  if (Channel* Out = Own.GetOutput(BodyOutput::Velocity)) Out->Vector = Velocity;
  if (Channel* Out = Own.GetOutput(BodyOutput::Speed)) Out->Value = Velocity.Size();
  // A zero velocity has no direction, so a standing bot keeps its last front.
  if (Channel* Out = Own.GetOutput(BodyOutput::Front); Out && Velocity.SizeSquared() > 0.f) Out->Vector = Velocity.GetNormalized();
}
}  // namespace

// Passes the requested velocity on to Steer, the one method the simple steerings here override,
// and leaves the output set untouched.
bool SteeringModifier::ComputeSteering(Bot& InBot, const MoveRequest& Request, float, SteeringOutputSet&) {
  Steer(InBot, Request.Velocity, Request.DeltaSeconds);
  return true;
}

bool SteeringModifier::NeedsSteering(Bot&) { return true; }

void SteeringFly::Steer(Bot& InBot, const Vec3& Velocity, float) { WriteOutputs(InBot, Velocity); }

void SteeringSimpleBiped::Steer(Bot& InBot, const Vec3& Velocity, float) {
  const Body& Own = InBot.GetBody();
  Vec3 Out = Velocity;
  const Vec3 Heading(Velocity.X, Velocity.Y, 0.f);
  const Vec3 Facing(Own.Front.X, Own.Front.Y, 0.f);
  // Turning on the spot until the front is within the steering angle.
  if (Heading.SizeSquared() > 0.f && Facing.SizeSquared() > 0.f &&
      Heading.GetNormalized().Dot(Facing.GetNormalized()) < SteeringCosine) {
    Out = Velocity * 0.f;
  }
  Body& Mutable = InBot.GetBody();
  WriteOutputs(InBot, Out);
  // Written after WriteOutputs, which leaves the front alone when the velocity is zero. Without
  // this line, a bot stopped in order to turn would never be given the front to turn to. It also
  // keeps the front level when the velocity climbs.
  if (Channel* Front = Mutable.GetOutput(BodyOutput::Front); Front && Heading.SizeSquared() > 0.f)
    Front->Vector = Heading.GetNormalized();
}

// -- Set -----------------------------------------------------------------------------------------
ModifierSet::~ModifierSet() {
  for (Modifier*& Each : Slots) {
    delete Each;
    Each = nullptr;
  }
}

// On success the set owns the modifier and deletes the one it replaces; null empties the slot. On
// an error nothing changes and the caller still owns InModifier. Setting the modifier already in
// the slot must not delete it, hence the comparison.
int ModifierSet::Set(ModifierRole Role, Modifier* InModifier) {
  if (Role >= ModifierRole::Count || (InModifier && InModifier->GetRole() != Role)) return ErrorInvalidArgument;
  Modifier*& Slot = Slots[int(Role)];
  if (Slot != InModifier) delete Slot;
  Slot = InModifier;
  return Ok;
}

// Hands ownership to the caller. The slot is emptied so that the destructor does not delete the
// modifier as well.
Modifier* ModifierSet::Take(ModifierRole Role) {
  if (Role >= ModifierRole::Count) return nullptr;
  Modifier* Taken = Slots[int(Role)];
  Slots[int(Role)] = nullptr;
  return Taken;
}

// A partly filled set is neither complete nor empty.
bool ModifierSet::IsComplete() const {
  return std::all_of(std::begin(Slots), std::end(Slots), [](const Modifier* Each) { return Each != nullptr; });
}

bool ModifierSet::IsEmpty() const {
  return std::none_of(std::begin(Slots), std::end(Slots), [](const Modifier* Each) { return Each != nullptr; });
}

}  // namespace Ky
