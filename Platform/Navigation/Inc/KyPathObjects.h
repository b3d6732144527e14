// Path objects: the places where the navigation mesh breaks (doors, jumps, ladders, lifts). Each is
// an information block (id, kind, family), a connection (its vertices and the directed links
// between them, which the database's search uses beside the mesh's polygons: Detour's off-mesh
// links are baked per tile, these come and go at run time) and a control that takes the bot over
// from the entry of a link to its exit. The user owns the four objects; the world's path-object
// service only lists the path objects added to it.
#pragma once

#include "KyCore.h"
#include "KyPath.h"

namespace Ky {

class Bot;
class DebugDrawInterface;
class PathObject;
class World;

// Ids of path objects: one process-wide counter, never reused while the program runs.
inline constexpr int FirstPathObjectId = 2203;
int TakePathObjectId();
// The id the next path object will get (tests).
int PeekPathObjectId();

class PathObjectInfo : public Object {
public:
  int Id = 0;
  // "Door", "KynapseJump", "KynapseLadder", "KynapseLift", ...
  std::string Kind;
  // The family whose database the path object belongs to, and its height (metres).
  std::string FamilyName;
  float FamilyHeight = 0.f;
  // The description's own name and height (metres) of what it crosses, when its user gives them.
  std::string ObjectName;
  float ObjectHeight = 0.f;
};

// Kit space, metres.
class PathObjectConnection : public Object {
public:
  struct Link {
    int From = 0;
    int To = 0;
  };
  struct Segment {
    Vec3 Start, End;
  };
  std::vector<Vec3> Vertices;
  std::vector<Link> Links;
  // What may pass: half its width and its height; the height a jump climbs or drops.
  float HalfWidth = 0.f;
  float Height = 0.f;
  float HeightDifference = 0.f;
  // Doors: the segment through the opening that a crossing passes.
  bool bHasCrossing = false;
  Segment Crossing;
  // Ladders: the foot and head of the climb, its direction, and one segment per entrance.
  Vec3 Bottom, Top, ClimbDirection;
  std::vector<Segment> Entrances;
  // Doors whose user drives it: closed, bots that reach it wait; opened through one gate (the
  // index of its user's gate record, -1 through any). Bots held at it now.
  bool bClosed = false;
  int OpenGate = -1;
  int WaitingBots = 0;
  void Close() { bClosed = true; }
  void OpenThrough(int Gate) {
    bClosed = false;
    OpenGate = Gate;
  }

  // Two vertices, A to B (and back when bBothWays).
  static PathObjectConnection* CreateTwoVertex(const Vec3& A, const Vec3& B, bool bBothWays, float InHalfWidth,
                                               float InHeight, float InHeightDifference = 0.f);
  // A ladder between Start and End (both ways), with an entrance segment at each end: from the end
  // shifted 0.5 m sideways (horizontally, across the line Start to End) to 1.5 m further along it.
  static PathObjectConnection* CreateLadder(const Vec3& Start, const Vec3& End, const Vec3& InBottom,
                                            const Vec3& InTop, const Vec3& Direction, float Radius, float InHeight);
  // A lift: four vertices at each of two heights, every lower one linked to every upper one (both
  // ways). The box (kit space) is the platform's, already widened.
  static PathObjectConnection* CreateLift(const Vec3& BoxMin, const Vec3& BoxMax, float LowerZ, float UpperZ,
                                          float Radius, float InHeight);
};

// One bot's crossing of one link.
struct PathObjectUse {
  PathObject* Object = nullptr;
  int Link = -1;
  Vec3 Entry, Exit;
  // The control's own progress (the lift's steps), 0 on entry.
  int Step = 0;
  // The approach has arrived at the entry (doors), the bot waits for the way to open.
  bool bArrived = false;
  bool bWaiting = false;
  // A behaviour-driven crossing (PathObjectBehavior): four status bytes its callbacks write, in
  // record order; the point the bot steers to; whether the bot went in, and whether the crossing
  // was given up short of the exit (the brain then plans again rather than going on from it).
  unsigned char StatusA = 0, StatusB = 0, StatusC = 0, StatusD = 0;
  Vec3 Target;
  bool bEntered = false;
  bool bFinished = false;
  bool bCancelled = false;
};

// The control space of a gated passage: two box gates at its ends, each facing along the passage,
// the first linked to the second (and back when two-way), and two side links across its box.
class ControlSpace : public Object {
public:
  struct BoxGate {
    Vec3 Center, Direction;
    float Size = 0.f;
    float Extent = 0.f;
    float Height = 0.f;
    std::vector<int> LinkedGates;
  };
  struct SideLink {
    Vec3 Center, Direction;
    float Length = 0.f;
    float Width = 0.f;
    float Height = 0.f;
  };
  BoxGate Gates[2];
  SideLink Sides[2];
  bool bTwoWay = false;

  // From the passage's end points, the box it runs through (all kit space), the height and the
  // gates' depth.
  void Build(const Vec3& E1, const Vec3& E2, const Vec3& BoxMin, const Vec3& BoxMax, bool bInTwoWay, float Height,
             float Depth);
};

// What a path object knows of its connection beyond the links (doors with a back leaf): a
// segment across the passage, and the handle of the database it was looked up in (-1: none).
class PathObjectExtraConnection : public Object {
public:
  Vec3 Start, Direction;
  float Length = 0.f;
  float Depth = 0.f;
  float Height = 0.f;
  int DatabaseHandle = -1;
};

// Plain: the base control's straight crossing, for passages that need nothing else (boundaries).
enum class PathObjectControlKind { Door, Jump, Ladder, Lift, Plain };

class PathObjectControl : public Object {
public:
  explicit PathObjectControl(PathObjectControlKind InKind) : Kind(InKind) {}
  PathObjectControlKind GetKind() const { return Kind; }

  // How near the entry (metres, horizontally) the control takes the bot over.
  virtual float GetTakeOverDistance() const { return 0.3f; }
  // Whether the bot may start the crossing now; until then its brain keeps it at the entry.
  virtual bool CanEnter(Bot& InBot, const PathObjectUse& Use);
  virtual void Start(Bot& InBot, PathObjectUse& Use);
  // One frame of the crossing; false once it is over.
  virtual bool Update(Bot& InBot, PathObjectUse& Use, float DeltaSeconds);
  // The crossing ends (also when the path object leaves the world under the bot).
  virtual void End(Bot& InBot, PathObjectUse& Use);
  // Whether the bot may go from a point to another on its way out.
  virtual bool CanGo(Bot& InBot, const Vec3& From, const Vec3& To);

  // What the controls do to a bot: its outputs aim it at a point (at most MaxStep metres away when
  // MaxStep is positive) at its speed, or hold it still facing a direction.
  static void DriveTowards(Bot& InBot, const Vec3& Point, float MaxStep = 0.f);
  static void HoldFacing(Bot& InBot, const Vec3& Direction);
  // The speed the bot moves at (metres per second): its brain's limits.
  static float GetBotSpeed(const Bot& InBot);
  // Whether the bot stands within Distance of a point, horizontally.
  static bool IsNear(const Bot& InBot, const Vec3& Point, float Distance);

private:
  PathObjectControlKind Kind;
};

// The kit's door: the bot approaches the entry, waits while the door is closed, then crosses.
class DoorControl : public PathObjectControl {
public:
  DoorControl() : PathObjectControl(PathObjectControlKind::Door) {}
  float GetTakeOverDistance() const override { return 1.5f; }
  bool Update(Bot& InBot, PathObjectUse& Use, float DeltaSeconds) override;
  // The approach step: true once at the entry.
  virtual bool Approach(Bot& InBot, PathObjectUse& Use, float DeltaSeconds);
  // Whether the crossing may go on (the door is open).
  virtual bool CanCross(Bot& InBot, const PathObjectUse& Use);
  // One frame of waiting at the entry.
  virtual void Wait(Bot& InBot, PathObjectUse& Use, float DeltaSeconds);
  // One frame of crossing; false once through.
  virtual bool Cross(Bot& InBot, PathObjectUse& Use, float DeltaSeconds);
  // The point a crossing aims at: the exit.
  static Vec3 GetCrossingTarget(const PathObjectUse& Use) { return Use.Exit; }
};

// A door crossed under its user's callbacks. The bot is taken over before the entry: the crossing
// starts (SetTarget, StartCrossing) and the bot walks up to the entry; while CanCross refuses, the bot waits, steering to the target, until
// Wait gives up (the crossing is cancelled); once let through it enters (Enter) and steers to the
// target until IsCrossed (Finished). A crossing ended any other way is aborted (Abort). An enter
// that leaves B, C and D at 1 holds the bot outside: it asks CanCross again.
class PathObjectBehavior : public PathObjectControl {
public:
  PathObjectBehavior() : PathObjectControl(PathObjectControlKind::Door) {}
  float GetTakeOverDistance() const override { return 1.5f; }
  void Start(Bot& InBot, PathObjectUse& Use) override;
  bool Update(Bot& InBot, PathObjectUse& Use, float DeltaSeconds) override;
  void End(Bot& InBot, PathObjectUse& Use) override;

  // The callbacks, in the order of the behaviour's table.
  virtual void Abort(Bot& /*InBot*/, PathObjectUse& /*Use*/) {}
  virtual void SetTarget(Bot& /*InBot*/, PathObjectUse& Use) { Use.Target = Use.Entry; }
  virtual void StartCrossing(Bot& /*InBot*/, PathObjectUse& /*Use*/) {}
  // True: the bot stops waiting (the crossing is cancelled).
  virtual bool Wait(Bot& /*InBot*/, PathObjectUse& /*Use*/) { return false; }
  virtual bool CanCross(Bot& /*InBot*/, PathObjectUse& /*Use*/) { return true; }
  virtual void Enter(Bot& /*InBot*/, PathObjectUse& Use) { Use.Target = Use.Exit; }
  virtual bool IsCrossed(Bot& InBot, PathObjectUse& Use);
  virtual void Blocked(Bot& /*InBot*/, PathObjectUse& /*Use*/) {}
  virtual void Finished(Bot& /*InBot*/, PathObjectUse& /*Use*/) {}
  virtual bool Cancelled(Bot& /*InBot*/, PathObjectUse& /*Use*/) { return true; }

  // Steers at a point on the floor at the bot's own height: the entry and exit lie on the floor,
  // the body's position half a height above it, and aimed at as they are the walk's horizontal
  // speed would shrink with the distance left until the mover dropped the steps.
  static void DriveAlongFloor(Bot& InBot, const Vec3& Point);
};

class JumpControl : public PathObjectControl {
public:
  JumpControl() : PathObjectControl(PathObjectControlKind::Jump) {}
  float JumpHeight = 0.f;
};

class LadderControl : public PathObjectControl {
public:
  LadderControl() : PathObjectControl(PathObjectControlKind::Ladder) {}
};

class LiftControl : public PathObjectControl {
public:
  LiftControl() : PathObjectControl(PathObjectControlKind::Lift) {}
};

// Told of what befalls a path object.
class PathObjectListener {
public:
  enum Event { Added, Removed, UseStarted, UseEnded };
  virtual ~PathObjectListener() = default;
  virtual void OnPathObjectEvent(PathObject& InObject, Event InEvent) = 0;
};

class PathObject : public Object {
public:
  // None of them is owned; the control and the connection are required (ErrorInvalidArgument from
  // the service's add otherwise).
  PathObject(PathObjectInfo* InInfo, PathObjectConnection* InConnection, PathObjectControl* InControl)
      : Info(InInfo), Connection(InConnection), Control(InControl) {}

  // Whether a bot may take a link of the connection now; the base takes every link. Extra (when
  // given) carries what the check adds for its caller.
  virtual bool CheckConnection(Bot& InBot, int Link, int* Extra);
  // Its links (and whatever a subclass adds).
  virtual void DrawDebug(DebugDrawInterface& Draw) const;

  PathObjectInfo* GetInfo() const { return Info; }
  PathObjectConnection* GetConnection() const { return Connection; }
  PathObjectControl* GetControl() const { return Control; }
  World* GetWorld() const { return OwnerWorld; }

  // The user's record the path object belongs to, and an optional listener.
  void* UserRecord = nullptr;
  PathObjectListener* Listener = nullptr;

private:
  friend class PathObjectService;
  PathObjectInfo* Info;
  PathObjectConnection* Connection;
  PathObjectControl* Control;
  World* OwnerWorld = nullptr;
};

}  // namespace Ky
