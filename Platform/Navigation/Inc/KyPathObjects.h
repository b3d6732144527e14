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
