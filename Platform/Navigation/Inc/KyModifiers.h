// Modifiers: the fourteen pluggable behaviours of a brain, one per role, and the set that carries one
// of each to a brain. Each role has a base class with the operation the brain calls; the concrete
// kinds carry their tuning values as public fields (kit units: metres, seconds; cosines where said).
#pragma once

#include "KyCore.h"
#include "KyPath.h"

namespace Ky {

class Bot;
class Brain;
class GapService;
class World;

enum class ModifierRole {
  CanGo,
  ComputeTargetPoint,
  DetectAccident,
  DetectGoalChanged,
  DetectGoalReached,
  DetectPathNodeReached,
  GraphStatusAwareness,
  FindNodesFromPositions,
  Goto,
  RefineGoal,
  SelectPathNodeCandidate,
  Steering,
  CheckDirectWay,
  PathRefiningControl,
  Count
};
inline constexpr int ModifierRoleCount = int(ModifierRole::Count);

class Modifier : public Object {
public:
  explicit Modifier(ModifierRole InRole) : Role(InRole) {}
  ModifierRole GetRole() const { return Role; }

private:
  ModifierRole Role;
};

// -- Roles ---------------------------------------------------------------------------------------
class CanGoModifier : public Modifier {
public:
  CanGoModifier() : Modifier(ModifierRole::CanGo) {}
  // Whether the bot can go straight from From to To with the given radius.
  virtual bool CanGo(Bot& InBot, const Vec3& From, const Vec3& To, float Radius) = 0;
};
class CheckDirectWayModifier : public Modifier {
public:
  CheckDirectWayModifier() : Modifier(ModifierRole::CheckDirectWay) {}
  // Whether the bot may go straight to the goal without a path.
  virtual bool CheckDirectWay(Bot& InBot, const Vec3& From, const Vec3& To) = 0;
};
class ComputeTargetPointModifier : public Modifier {
public:
  ComputeTargetPointModifier() : Modifier(ModifierRole::ComputeTargetPoint) {}
  // The point to aim at, given the path and the node being approached.
  virtual Vec3 ComputeTargetPoint(Bot& InBot, const Path& InPath, int NodeIndex) = 0;
};
class DetectAccidentModifier : public Modifier {
public:
  DetectAccidentModifier() : Modifier(ModifierRole::DetectAccident) {}
  // Whether the bot has left its path (the path is searched again).
  virtual bool DetectAccident(Bot& InBot, const Path& InPath, int NodeIndex) = 0;
};
class DetectGoalChangedModifier : public Modifier {
public:
  DetectGoalChangedModifier() : Modifier(ModifierRole::DetectGoalChanged) {}
  virtual bool HasGoalChanged(Bot& InBot, const Vec3& OldGoal, const Vec3& NewGoal) = 0;
};
class DetectGoalReachedModifier : public Modifier {
public:
  DetectGoalReachedModifier() : Modifier(ModifierRole::DetectGoalReached) {}
  virtual bool IsGoalReached(Bot& InBot, const Vec3& Position, const Vec3& Goal) = 0;
};
class DetectPathNodeReachedModifier : public Modifier {
public:
  DetectPathNodeReachedModifier() : Modifier(ModifierRole::DetectPathNodeReached) {}
  virtual bool IsPathNodeReached(Bot& InBot, const Vec3& Position, const Vec3& Node) = 0;
};
class GraphStatusAwarenessModifier : public Modifier {
public:
  GraphStatusAwarenessModifier() : Modifier(ModifierRole::GraphStatusAwareness) {}
  // Whether a change of the graph at Point concerns the bot.
  virtual bool IsAware(Bot& InBot, const Vec3& Point) = 0;
};
class FindNodesFromPositionsModifier : public Modifier {
public:
  FindNodesFromPositionsModifier() : Modifier(ModifierRole::FindNodesFromPositions) {}
  // The search's ends for a start and a goal; false when either is off the mesh.
  virtual bool FindNodes(Bot& InBot, const Vec3& Start, const Vec3& Goal, PathQuery& OutQuery) = 0;
};
class GotoModifier : public Modifier {
public:
  GotoModifier() : Modifier(ModifierRole::Goto) {}
  // The velocity towards Target (local movement and avoidance).
  virtual Vec3 ComputeVelocity(Bot& InBot, const Vec3& Target, float DeltaSeconds) = 0;
  // The speed it moves at (the user keeps it current).
  float Speed = 6.f;
  // A suspended goto is not active: its user steers the bot meanwhile (a door's crossing).
  void Suspend() { bSuspended = true; }
  void Resume() { bSuspended = false; }
  bool IsActive() const { return !bSuspended; }

private:
  bool bSuspended = false;
};
class RefineGoalModifier : public Modifier {
public:
  RefineGoalModifier() : Modifier(ModifierRole::RefineGoal) {}
  virtual Vec3 RefineGoal(Bot& InBot, const Vec3& Goal) = 0;
};
class SelectPathNodeCandidateModifier : public Modifier {
public:
  SelectPathNodeCandidateModifier() : Modifier(ModifierRole::SelectPathNodeCandidate) {}
  // A later node of the path to skip ahead to; false when there is none to update to.
  virtual bool SelectCandidate(Bot& InBot, const Path& InPath, int CurrentNode, int& OutNode) = 0;
};
// What a steering is asked each update: the point to move to, the velocity the goto wants there and
// the frame's time.
struct MoveRequest {
  Vec3 Target;
  Vec3 Velocity;
  float DeltaSeconds = 0.f;
};
// The outputs a steering sets, looked up by kind; the bot takes those set.
enum class SteeringOutputKind { Speed, Count };
struct SteeringOutput {
  std::uint8_t bSet = 0;
  float Value = 0.f;
};
struct SteeringOutputSet {
  SteeringOutput Outputs[int(SteeringOutputKind::Count)];
  SteeringOutput& Get(SteeringOutputKind Kind) { return Outputs[int(Kind)]; }
  const SteeringOutput& Get(SteeringOutputKind Kind) const { return Outputs[int(Kind)]; }
};

class SteeringModifier : public Modifier {
public:
  SteeringModifier() : Modifier(ModifierRole::Steering) {}
  // Writes the bot's outputs for the velocity wanted.
  virtual void Steer(Bot& InBot, const Vec3& Velocity, float DeltaSeconds) = 0;
  // The brain's question each update, once the bot's outputs are cleared: the kit's steerings Steer
  // for the request's velocity. A speed set in Outputs moves the bot along that velocity at that
  // speed instead; a steering that outputs nothing leaves it standing. Speed: the goto's speed.
  virtual bool ComputeSteering(Bot& InBot, const MoveRequest& Request, float Speed, SteeringOutputSet& Outputs);
  // Whether the bot is steered this update; it stands when not.
  virtual bool NeedsSteering(Bot& InBot);
};
class PathRefiningControlModifier : public Modifier {
public:
  PathRefiningControlModifier() : Modifier(ModifierRole::PathRefiningControl) {}
  virtual int GetRefinerLevel() const = 0;
  // Has the last word on a path the brain has just found, before the bot follows it.
  virtual void RefinePath(Bot& InBot, Path& InOutPath) = 0;
};

// -- The kit's modifiers -------------------------------------------------------------------------
class CanGoNavMesh : public CanGoModifier {
public:
  bool CanGo(Bot& InBot, const Vec3& From, const Vec3& To, float Radius) override;
};
// Asks the user's ray-cast bridge (swept with the radius).
class CanGoRayCast : public CanGoModifier {
public:
  bool CanGo(Bot& InBot, const Vec3& From, const Vec3& To, float Radius) override;
};

// Direct way when the goal is within DirectWayDistance (3-D) and the mesh is clear between; with
// bDirectWayFlag, within the distance whatever lies between.
class CheckDirectWayDistance : public CheckDirectWayModifier {
public:
  bool CheckDirectWay(Bot& InBot, const Vec3& From, const Vec3& To) override;
  float DirectWayDistance = 5.f;
  bool bDirectWayFlag = false;
};
class CheckDirectWayTrivial : public CheckDirectWayModifier {
public:
  bool CheckDirectWay(Bot& InBot, const Vec3& From, const Vec3& To) override;
};

class ComputeTargetPointQueue : public ComputeTargetPointModifier {
public:
  Vec3 ComputeTargetPoint(Bot& InBot, const Path& InPath, int NodeIndex) override;
  float QueueDistance = 10.f, Tuning2 = 2.5f, Tuning3 = 0.25f, Tuning4 = 1.f;
};
class ComputeTargetPointShortCut : public ComputeTargetPointModifier {
public:
  Vec3 ComputeTargetPoint(Bot& InBot, const Path& InPath, int NodeIndex) override;
  // The second value is a squared distance.
  float Tuning1 = 0.5f, ShortCutDistanceSquared = 0.25f, Tuning3 = LargestFloat, Tuning4 = 0.5f;
};
class ComputeTargetPointTrivial : public ComputeTargetPointModifier {
public:
  Vec3 ComputeTargetPoint(Bot& InBot, const Path& InPath, int NodeIndex) override;
};

// An accident when, from the position predicted PredictionFactor seconds ahead, the mesh no longer
// leads straight to the node the bot heads for.
class DetectAccidentPredictMove : public DetectAccidentModifier {
public:
  bool DetectAccident(Bot& InBot, const Path& InPath, int NodeIndex) override;
  float PredictionFactor = 0.5f;
};

class DetectGoalChangedDistance3D : public DetectGoalChangedModifier {
public:
  bool HasGoalChanged(Bot& InBot, const Vec3& OldGoal, const Vec3& NewGoal) override;
  float GoalChangedDistance = 1.f;
};

// Reached within the bot's width horizontally and its height vertically.
class DetectGoalReachedDistance2D5 : public DetectGoalReachedModifier {
public:
  bool IsGoalReached(Bot& InBot, const Vec3& Position, const Vec3& Goal) override;
};
class DetectGoalReachedDistance3D : public DetectGoalReachedModifier {
public:
  bool IsGoalReached(Bot& InBot, const Vec3& Position, const Vec3& Goal) override;
};
class DetectGoalReachedDontQueue : public DetectGoalReachedModifier {
public:
  bool IsGoalReached(Bot& InBot, const Vec3& Position, const Vec3& Goal) override;
  float GoalReachedDistance = 10.f;
};

class DetectPathNodeReachedDistance2D5 : public DetectPathNodeReachedModifier {
public:
  bool IsPathNodeReached(Bot& InBot, const Vec3& Position, const Vec3& Node) override;
  float NodeReachedDistance = 0.1f, NodeReachedMaxHeight = LargestFloat;
};
class DetectPathNodeReachedDistance3D : public DetectPathNodeReachedModifier {
public:
  bool IsPathNodeReached(Bot& InBot, const Vec3& Position, const Vec3& Node) override;
  float NodeReachedDistance = 0.1f;
};

class FindNodesNearestReachable : public FindNodesFromPositionsModifier {
public:
  bool FindNodes(Bot& InBot, const Vec3& Start, const Vec3& Goal, PathQuery& OutQuery) override;
};
// The same, the goal's look-up answered by the asynchronous step.
class FindNodesAsyncNearestReachable : public FindNodesNearestReachable {
public:
  explicit FindNodesAsyncNearestReachable(void* InChannel) : Channel(InChannel) {}
  void* Channel;
};

class GotoTrivial : public GotoModifier {
public:
  Vec3 ComputeVelocity(Bot& InBot, const Vec3& Target, float DeltaSeconds) override;
};
// Keeps out of the gaps between bodies (the world's gap service).
class GotoGapDynamicAvoidance : public GotoModifier {
public:
  explicit GotoGapDynamicAvoidance(GapService* InGaps);
  Vec3 ComputeVelocity(Bot& InBot, const Vec3& Target, float DeltaSeconds) override;
  GapService* Gaps;
};
class GotoAsyncGapDynamicAvoidance : public GotoGapDynamicAvoidance {
public:
  GotoAsyncGapDynamicAvoidance(GapService* InGaps, void* InChannel) : GotoGapDynamicAvoidance(InGaps), Channel(InChannel) {}
  void* Channel;
};
// Pushed away by nearby bodies; nine tuning values in constructor order.
class GotoRepulsorDynamicAvoidance : public GotoModifier {
public:
  GotoRepulsorDynamicAvoidance(float V0, float V1, float V2, float V3, float V4, float V5, float V6, float V7, float V8);
  Vec3 ComputeVelocity(Bot& InBot, const Vec3& Target, float DeltaSeconds) override;
  float Values[9];
};
// Velocity obstacles: the velocity closest to the wanted one that no nearby body's velocity cone
// forbids within the time horizon.
class GotoVelocityObstacles : public GotoModifier {
public:
  Vec3 ComputeVelocity(Bot& InBot, const Vec3& Target, float DeltaSeconds) override;
  float TimeHorizon = 2.f;
  float NeighbourDistance = 5.f;
};

class GraphStatusAwarenessLpfDistance2D : public GraphStatusAwarenessModifier {
public:
  bool IsAware(Bot& InBot, const Vec3& Point) override;
  float AwarenessDistance = 10.f;
};

// The kit's path-refiner control ("PathRefiner"). RefinerLevel is its enable word: 2 unless the
// user sets it (the standard modifier copies its own mode there); controls of the kit's users give
// its bits their own meaning.
class PathRefiner : public PathRefiningControlModifier {
public:
  int GetRefinerLevel() const override { return RefinerLevel; }
  // The standard refine: the search's corners already are the string pulled through its corridor,
  // so the path stays as found.
  void RefinePath(Bot& InBot, Path& InOutPath) override;
  const ClassInfo* GetClass() const override;
  static const ClassInfo* StaticClass();
  int RefinerLevel = 2;
  int Value2 = 3;
  float Value3 = 3.f, Value4 = 0.8f;
  int Value5 = -1, Value6 = 200, Value7 = -1, Value8 = 8;
};

// Path-refiner controls by name: the kit's own and those its users register, each a modifier class
// of the class registry standing on PathRefiner. A factory makes a control with the kit's defaults.
namespace PathRefinerControls {
inline constexpr const char* StandardName = "PathRefiner";
// A second registration of a name keeps the first; null when the name belongs to another kind of
// modifier.
const ClassInfo* Register(const char* Name, ObjectFactory Factory);
// Null when no control is registered under the name.
const ClassInfo* Find(const char* Name);
// A new control of that name, or null.
PathRefiner* Create(const char* Name);
}  // namespace PathRefinerControls

// What refiner controls ask of a bot and a path.
// Whether the bot can move straight from From to To: its brain's can-go test with half its width,
// a ray cast on its database without one; false without a database.
bool CanGoStraight(Bot& InBot, const Vec3& From, const Vec3& To);
// Whether the node is an end of a path-object crossing (the entry or the exit of one of its steps).
bool IsPathObjectNode(const Path& InPath, int Node);
// The path made to start at Start and go on through Nodes[FirstKept] and after (Start is not added
// again when it is that node): the nodes before go, the steps of the path objects follow their nodes
// and a step whose entry went goes too. Nothing for FirstKept outside [1, node count).
void RestartPath(Path& InOutPath, int FirstKept, const Vec3& Start);

class RefineGoalAdjustAltitude : public RefineGoalModifier {
public:
  Vec3 RefineGoal(Bot& InBot, const Vec3& Goal) override;
};
class RefineGoalNearestInsideNavMesh : public RefineGoalModifier {
public:
  Vec3 RefineGoal(Bot& InBot, const Vec3& Goal) override;
};
class RefineGoalToOutsideNavMesh : public RefineGoalModifier {
public:
  Vec3 RefineGoal(Bot& InBot, const Vec3& Goal) override;
  float OutsideDistance = 0.75f;
};
class RefineGoalTrivial : public RefineGoalModifier {
public:
  Vec3 RefineGoal(Bot&, const Vec3& Goal) override { return Goal; }
};

// Skips ahead to the farthest of the next nodes within CandidateDistance that the bot can go to
// directly, testing at most CandidateTestsPerUpdate per update and CandidateTestLimit nodes ahead.
class SelectNextPathNode : public SelectPathNodeCandidateModifier {
public:
  bool SelectCandidate(Bot& InBot, const Path& InPath, int CurrentNode, int& OutNode) override;
  float CandidateDistance = 50.f;
  int CandidateTestsPerUpdate = 2;
  int CandidateTestLimit = 4;
};
class SelectAsyncNextPathNode : public SelectNextPathNode {
public:
  explicit SelectAsyncNextPathNode(void* InChannel) : Channel(InChannel) {}
  void* Channel;
};

class SteeringFly : public SteeringModifier {
public:
  void Steer(Bot& InBot, const Vec3& Velocity, float DeltaSeconds) override;
};
// Turns towards the velocity first: moves only once the front is within the angle whose cosine is
// SteeringCosine, slowing within SteeringDistance of the goal.
class SteeringSimpleBiped : public SteeringModifier {
public:
  void Steer(Bot& InBot, const Vec3& Velocity, float DeltaSeconds) override;
  float SteeringDistance = 2.f;
  float SteeringCosine = 0.9961947f;
};

// -- Set -----------------------------------------------------------------------------------------
// One slot per role. Putting a modifier in a slot frees the one that was there; the set frees what
// it still holds.
class ModifierSet : public Object {
public:
  ModifierSet() = default;
  ~ModifierSet() override;
  ModifierSet(const ModifierSet&) = delete;
  ModifierSet& operator=(const ModifierSet&) = delete;

  // ErrorInvalidArgument when the modifier's role is another (the modifier is then not taken).
  int Set(ModifierRole Role, Modifier* InModifier);
  Modifier* Get(ModifierRole Role) const { return Slots[int(Role)]; }
  // Out of the set, to the caller.
  Modifier* Take(ModifierRole Role);
  bool IsComplete() const;
  bool IsEmpty() const;

private:
  Modifier* Slots[ModifierRoleCount] = {};
};

}  // namespace Ky
