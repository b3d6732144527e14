// Bodies, bots and brains. A body is anything the kit knows the pose of (an obstacle to others); a
// bot is a body's controller that plans and follows paths through its brain, which a full set of
// modifiers drives. Bots read their inputs (pose, speed, limits) from their user each frame and
// leave their outputs (velocity, target point, status) for the user to apply.
#pragma once

#include "KyCore.h"
#include "KyDatabase.h"
#include "KyPath.h"
#include "KyPathObjects.h"

namespace Ky {

class Agent;
class Bot;
class Brain;
class Constraint;
class Modifier;
class ModifierSet;
class World;
enum class ModifierRole;

// -- Channels ------------------------------------------------------------------------------------
enum class BodyInput { Position, Front, Speed, MaxSpeed, TurnRate, Count };
enum class BodyOutput { Velocity, TargetPoint, Front, Speed, GoalReached, PathStatus, Count };

struct Channel {
  bool bActive = false;
  // Configuration (a limit or a rate), and the value: a number or a vector by kind.
  float Setting = 0.f;
  float Value = 0.f;
  Vec3 Vector;
  void Configure(float InSetting) { Setting = InSetting; }
};

// -- Body ----------------------------------------------------------------------------------------
class Body : public Object {
public:
  Body() = default;
  ~Body() override;

  // Joins the world; ErrorInvalidArgument without a world or a name, ErrorAlreadyBound when it is
  // in a world already.
  int Initialize(World& InWorld, const char* InName, void* InUserData);
  // Leaves its world and its teams (the object stays).
  void RemoveFromWorld();
  // Drops what it holds (channels); it may be initialised again.
  virtual void Release();

  World* GetWorld() const { return OwnerWorld; }
  const std::string& GetName() const { return Name; }
  // The bot whose body this is; null for a stand-alone body.
  Bot* GetOwnerBot() const { return OwnerBot; }

  // Sets the front direction (normalised) and derives the orientation angles from it, then the
  // front again from those angles.
  void SetFrontAndAngles(const Vec3& InFront);

  Channel* ActivateInput(BodyInput Kind);
  Channel* GetInput(BodyInput Kind);
  const Channel* GetInput(BodyInput Kind) const;
  Channel* ActivateOutput(BodyOutput Kind);
  Channel* GetOutput(BodyOutput Kind);
  const Channel* GetOutput(BodyOutput Kind) const;
  int GetActiveInputCount() const;
  int GetActiveOutputCount() const;

  Vec3 Position;
  Vec3 Front = Vec3(1.f, 0.f, 0.f);
  Vec3 Angles;
  // The kit's sizes until told otherwise (metres).
  float Width = 0.6f;
  float Depth = 0.6f;
  float Height = 1.8f;
  float Speed = 0.f;
  // Left out of every bot's avoidance (a pawn whose bot is avoided in its stead).
  bool bIgnoreAvoidance = false;
  void* UserData = nullptr;
  // The user object the body follows, and the user's handle on it.
  void* FollowedObject = nullptr;
  void* Handle = nullptr;

private:
  friend class Bot;
  World* OwnerWorld = nullptr;
  Bot* OwnerBot = nullptr;
  std::string Name;
  Channel Inputs[int(BodyInput::Count)];
  Channel Outputs[int(BodyOutput::Count)];
};

// -- Bot -----------------------------------------------------------------------------------------
// Path-following requests (PostPathFollowingRequest).
inline constexpr int PathFollowingStart = 1;
inline constexpr int PathFollowingStop = 2;
inline constexpr int PathFollowingClearPath = 3;

// A part of a bot that its user adds through the class registry: every class registered under
// ClassKind::BotComponent is created and attached to each bot as it joins a world, updated after the
// bot's own step, and freed with the bot.
class BotComponent : public Object {
public:
  virtual void OnAttach(Bot& /*InBot*/) {}
  virtual void Update(Bot& /*InBot*/, float /*DeltaSeconds*/) {}
};

class Bot : public Object {
public:
  Bot();
  ~Bot() override;

  // Joins the world with its body (user data on the body), then calls OnInitialize and answers its
  // result; on a negative one the bot leaves again. ErrorInvalidArgument without a name,
  // ErrorAlreadyBound when in a world. A name another bot of the world bears is reported
  // (ReportDuplicateBotName) and accepted.
  int Initialize(World& InWorld, const char* InName, void* InUserData);
  // Leaves its world (the object and its brain stay).
  void Detach();

  // Kit virtuals, in this order.
  // The per-frame step (World::Update): applies the pending path-following requests and takes the
  // position and speed inputs; subclasses then update their brain.
  virtual void Update(float DeltaSeconds);
  const ClassInfo* GetClass() const override;
  // Where the bot wants to be: the destination its brain was given, else its own position, unless
  // a subclass knows better.
  virtual Vec3 GetCurrentTargetPosition();
  // Whether the kit may use the bot this frame.
  virtual bool IsUsable() const { return true; }
  // Called by Initialize once the bot is in the world.
  virtual int OnInitialize() { return Ok; }
  // Frees the brain; the bot may be initialised again.
  virtual void Release();
  // Whether the avoidance rules step around that body (a stand-alone one or another bot's);
  // every body unless a subclass filters.
  virtual bool AvoidsBody(const Body& /*Other*/) const { return true; }

  World* GetWorld() const { return OwnerWorld; }
  const std::string& GetName() const { return BotBody.GetName(); }
  Body& GetBody() { return BotBody; }
  const Body& GetBody() const { return BotBody; }

  // The brain the bot owns (set after creating it; a second replaces and frees the first).
  void SetBrain(Brain* InBrain);
  Brain* GetBrain() const { return BotBrain; }
  void DestroyBrain();

  // Path-following requests, applied by the next update; every request is kept for inspection.
  void PostPathFollowingRequest(int Value);
  const std::vector<int>& GetPathFollowingRequests() const { return Requests; }
  bool IsPathFollowingEnabled() const { return bPathFollowingEnabled; }

  // The base class's registration ("Bot").
  static const ClassInfo* StaticClass();

  // Its components (owned), in the order their classes were registered.
  const std::vector<BotComponent*>& GetComponents() const { return Components; }
  template <class T>
  T* FindComponent() const {
    for (BotComponent* Each : Components) {
      if (auto* Found = dynamic_cast<T*>(Each)) return Found;
    }
    return nullptr;
  }
  void UpdateComponents(float DeltaSeconds);

  // Debug drawing of its path (nothing without a debug-draw interface).
  void DrawPath(int Flags) const;

  // Where the bot stands on its brain's mesh as last located (Poly 0: nowhere yet).
  NavPoint MeshLocation;
  // Locates the body's position on the brain's database into MeshLocation; false (no polygon)
  // when it is off the mesh or the bot has no database.
  bool UpdateMeshLocation();
  // The last location still holds: its polygon lies under the body.
  bool IsMeshLocationValid() const;
  // The terrain kinds its traversal layer keeps its paths off (a light-shy NPC adds lit ground).
  std::uint32_t ExcludedTerrain = 0;
  void AddExcludedTerrain(std::uint32_t Bits) { ExcludedTerrain |= Bits; }
  void RemoveExcludedTerrain(std::uint32_t Bits) { ExcludedTerrain &= ~Bits; }

private:
  friend class World;
  World* OwnerWorld = nullptr;
  Body BotBody;
  Brain* BotBrain = nullptr;
  std::vector<int> Requests;
  std::size_t AppliedRequests = 0;
  bool bPathFollowingEnabled = true;
  std::vector<BotComponent*> Components;
  void DestroyComponents();
};

// -- Path finder ---------------------------------------------------------------------------------
// A search its user starts and polls: the result goes into the path the user attached, which the
// finder never owns. Searches run at the first poll after their start, so a user that starts one
// in a frame sees its result in a later step.
enum class PathFinderStatus { Idle = 0, Success = 1, Running = 2, Failure = 3 };

class PathFinder {
public:
  void Attach(Path* InPath) { Target = InPath; }
  Path* GetAttachedPath() const { return Target; }
  // Where the next search starts (kit space).
  void SetStart(const Vec3& InStart) { Start = InStart; }
  const Vec3& GetStart() const { return Start; }
  // Starts a search from the start to Goal with the query's settings (its ends are replaced);
  // false, leaving it idle, without a database or an attached path or when an end is off the mesh.
  bool StartComputation(const Database* InDatabase, const Vec3& Goal, const PathQuery& Settings);
  // Running, then Success or Failure (kept until the next start or Reset); Idle before any.
  PathFinderStatus Poll();
  PathFinderStatus GetStatus() const { return Status; }
  // Forgets the search and the attached path.
  void Reset();

private:
  const Database* Data = nullptr;
  Path* Target = nullptr;
  Vec3 Start;
  PathQuery Query;
  PathFinderStatus Status = PathFinderStatus::Idle;
};

// -- Brain ---------------------------------------------------------------------------------------
// Plans the bot's path to its target and follows it through its modifiers.
class Brain : public Object {
public:
  explicit Brain(Bot& InBot);
  ~Brain() override;

  // Takes all fourteen modifiers out of the set (which is left empty); ErrorInvalidArgument when the
  // set lacks one or the database is null (the set is then untouched). The database may be empty
  // still. Task indexes may be -1 (untimed).
  int Initialize(ModifierSet& Set, Database* InDatabase, int ComputePathTask, int FollowPathTask);
  bool IsInitialized() const { return bInitialized; }
  Bot& GetBot() const { return OwnerBot; }
  Database* GetDatabase() const { return BrainDatabase; }
  Modifier* GetModifier(ModifierRole Role) const;
  template <class T>
  T* GetModifier(ModifierRole Role) const {
    return static_cast<T*>(GetModifier(Role));
  }
  int GetComputePathTask() const { return ComputePathTask; }
  int GetFollowPathTask() const { return FollowPathTask; }

  // Speeds are clamped to the brain's maximum, to the body's maximum-speed input when positive,
  // and to the speed an agent asks (0: none).
  void SetMaxSpeed(float Speed) { MaxSpeed = Speed; }
  float GetMaxSpeed() const { return MaxSpeed; }
  void SetRequestedSpeed(float Speed) { RequestedSpeed = Speed; }
  float GetRequestedSpeed() const { return RequestedSpeed; }
  void SetParameter(float Value) { Parameter = Value; }
  float GetParameter() const { return Parameter; }
  // The arrived entry the game's animation code raises when it takes over the last steps.
  void SetArrived(bool bInArrived) { bArrived = bInArrived; }
  bool IsArrived() const { return bArrived; }

  // A destination asked directly (the base bot's target; subclasses may answer another). A new one
  // is the goal at once, until the next update refines it.
  void SetDestination(const Vec3& Destination);
  const Vec3& GetRequestedDestination() const { return Requested; }
  bool HasRequestedDestination() const { return bHasRequested; }
  // The goal pursued: the bot's target, refined, kept until it moves farther than the goal-changed
  // modifier allows.
  const Vec3& GetDestination() const { return Goal; }
  bool HasDestination() const { return bHasGoal; }
  bool IsGoalReached() const { return bGoalReached; }
  void ClearGoalReached() { bGoalReached = false; }

  // The search cost: the constraint (null: plain length, as the world's default); answers Ok.
  int SetSearchConstraint(Constraint* InConstraint);
  Constraint* GetSearchConstraint() const { return SearchConstraint; }
  // A factor on top of the search cost (null: none).
  void SetPlayerConstraint(Constraint* InConstraint) { PlayerConstraint = InConstraint; }
  Constraint* GetPlayerConstraint() const { return PlayerConstraint; }

  // Drops the path; the next update searches again.
  void Replan();
  const Path& GetPath() const { return CurrentPath; }
  int GetCurrentNode() const { return CurrentNode; }
  int GetSearchCount() const { return SearchCount; }

  // One frame: target, goal refinement and change detection, search (time-sliced), following.
  void Update(float DeltaSeconds);

private:
  Bot& OwnerBot;
  Database* BrainDatabase = nullptr;
  Modifier* Modifiers[14] = {};
  int ComputePathTask = -1;
  int FollowPathTask = -1;
  float MaxSpeed = 6.f;
  float RequestedSpeed = 0.f;
  float Parameter = 0.f;
  bool bArrived = false;
  Vec3 Requested;
  bool bHasRequested = false;
  Vec3 RawTarget;
  bool bHasRawTarget = false;
  int SeenRevision = -1;
  Vec3 Goal;
  bool bHasGoal = false;
  bool bGoalReached = false;
  bool bNeedsPath = false;
  bool bInitialized = false;
  Constraint* SearchConstraint = nullptr;
  Constraint* PlayerConstraint = nullptr;
  Path CurrentPath;
  // The path before the last search, kept for its storage: the next search is made in it.
  Path NextPath;
  Vec3 SearchOrigin;
  int CurrentNode = 0;
  int SearchCount = 0;

  // -- A path its user lays or edits, and the follower on it --
public:
  // What the follower does: nothing to follow, following, at the end, or the last search failed.
  enum class FollowerState { Idle = 0, Following = 1, Arrived = 2, Failed = 3 };
  // Empties the path; the bot stands until it gets another.
  void ClearPath();
  // The point on the mesh under Point within Reach metres horizontally (the nearest one when off
  // it), else Point itself: false then.
  bool ProjectOnMesh(const Vec3& Point, Vec3& Out, float Reach = 1.f) const;
  // Projects Point and appends it to the path.
  void AppendProjectedNode(const Vec3& Point, std::uint32_t Flags = 0);
  // Closes the path and makes its last node the goal; the follower starts at the node after the
  // bot's position.
  void ClosePath();
  // The path edit: the path is replaced (closed when asked), its last node becomes the goal and the
  // follower starts at StartNode. A crossing under way goes on along the same link when the new
  // path keeps it, else it ends. InPath is left holding the replaced path.
  void SetPath(Path&& InPath, bool bClose, int StartNode);
  // The path was laid or edited by the user: target changes leave it alone until a replan or a
  // destination set directly.
  bool HasUserPath() const { return bUserPath; }
  // The follower's node (the one it heads for) and its target (the node whose point it aims at).
  void SetCurrentNode(int Node);
  int GetTargetNode() const { return TargetNode; }
  void SetTargetNode(int Node) { TargetNode = Node; }
  // The node after the current one; -1 at the end.
  int GetNextNode() const;
  // The current node is the path's last (its closing node aside), or there is no path.
  bool IsAtPathEnd() const;
  bool IsLastNode(int Node) const { return Node >= 0 && Node == CurrentPath.GetNodeCount() - 1; }
  // Within this many metres (horizontally) of the last node the follower has arrived; 0 leaves it
  // to the goal-reached modifier.
  void SetArrivalRadius(float Radius) { ArrivalRadius = Radius; }
  float GetArrivalRadius() const { return ArrivalRadius; }
  FollowerState GetFollowerState() const;
  // The bot stands where it is until it is given a path or a destination again.
  void StopFollowing();
  bool IsFollowingStopped() const { return bFollowerStopped; }
  // The retry value its user sets when the way ahead is found blocked (kept for the user).
  void SetRetryValue(float Value) { RetryValue = Value; }
  float GetRetryValue() const { return RetryValue; }
  // The straight-move test: the way on the mesh from From to To is clear for the bot's terrain.
  bool CanMoveStraight(const Vec3& From, const Vec3& To) const;
  // The user's path object for this bot: a reference only (the user owns it). Dropping it empties
  // the path and stops the follower.
  void SetPathObject(Path* InPath) { UserPath = InPath; }
  Path* GetPathObject() const { return UserPath; }
  void DropPathObject();
  PathFinder& GetPathFinder() { return Finder; }
  // The result of the last search for the bot's goal (0 none failed; 1 no start node, 2 no
  // destination node, 4 no path), as its users report it.
  int GetLastPathResult() const { return LastPathResult; }
  void SetLastPathResult(int Result) { LastPathResult = Result; }

private:
  void TakeUserPath(int StartNode);
  // Before the path changes: a crossing under way carries on when Next keeps its link.
  void EndCrossingUnlessKept(const Path& Next);
  PathFinder Finder;
  Path* UserPath = nullptr;
  int TargetNode = 0;
  float ArrivalRadius = 0.f;
  float RetryValue = 0.f;
  bool bFollowerStopped = false;
  bool bUserPath = false;
  bool bLastSearchFailed = false;
  int LastPathResult = 0;

  // -- Path objects (KyPathObjects.cpp) --
public:
  // The crossing under way (its control drives the bot); null when none.
  const PathObjectUse* GetPathObjectUse() const { return bUsingPathObject ? &PathUse : nullptr; }
  // A path object leaves the world: a crossing of it ends, a path through it is planned again.
  void ForgetPathObject(const PathObject* InObject);

private:
  // The following's first part: true while a control drives the bot this frame.
  bool UpdatePathObjectUse(float DeltaSeconds);
  // The node to aim at once nodes From.. were reached or skipped to To: never past an entry.
  int ClampToPathObjectEntry(int From, int To) const;
  PathObjectUse PathUse;
  int PathUseId = -1;
  int PathUseNode = 0;
  bool bUsingPathObject = false;
  // The local path-finding areas' revision at the last search.
  int SeenLpfRevision = 0;
};

}  // namespace Ky
