/*
 * Takes bots across the places where a path needs more than walking, such as doors, ladders and
 * lifts. A PathObjectConnection gives the geometry as vertices and directed links, a
 * PathObjectControl steers the bot, and PathObjectService binds objects to a world.
 * Brain::UpdatePathObjectUse runs the sequence: at the entry node it asks CanEnter, calls Start,
 * calls Update tick by tick while that returns true, then calls End. The state of a crossing lives
 * in the brain's PathUse, which the control gets by reference and which is reset afterwards.
 */
#include "KyPathObjects.h"

#include <algorithm>
#include <atomic>

#include "KyBot.h"
#include "KyDebugDraw.h"
#include "KyModifiers.h"
#include "KyWorld.h"

namespace Ky {

namespace {
// Atomic, so threads taking ids at once get different ones; fetch_add hands out the value before
// the increment, and the first id taken is FirstPathObjectId.
std::atomic<int> NextPathObjectId{FirstPathObjectId};

// The horizontal unit vector across the line A to B (zero when the line is vertical).
Vec3 Sideways(const Vec3& A, const Vec3& B) {
  const Vec3 Along = Vec3(B.X - A.X, B.Y - A.Y, 0.f).GetNormalized();
  return Vec3(-Along.Y, Along.X, 0.f);
}
}  // namespace

int TakePathObjectId() { return NextPathObjectId.fetch_add(1); }
int PeekPathObjectId() { return NextPathObjectId.load(); }

// -- Connections ---------------------------------------------------------------------------------
PathObjectConnection* PathObjectConnection::CreateTwoVertex(const Vec3& A, const Vec3& B, bool bBothWays,
                                                            float InHalfWidth, float InHeight,
                                                            float InHeightDifference) {
  auto* New = new PathObjectConnection;
  New->Vertices = {A, B};
  New->Links.push_back({0, 1});
  if (bBothWays) New->Links.push_back({1, 0});
  New->HalfWidth = InHalfWidth;
  New->Height = InHeight;
  New->HeightDifference = InHeightDifference;
  return New;
}

PathObjectConnection* PathObjectConnection::CreateLadder(const Vec3& Start, const Vec3& End, const Vec3& InBottom,
                                                         const Vec3& InTop, const Vec3& Direction, float Radius,
                                                         float InHeight) {
  auto* New = CreateTwoVertex(Start, End, true, Radius, InHeight, std::fabs(End.Z - Start.Z));
  New->Bottom = InBottom;
  New->Top = InTop;
  New->ClimbDirection = Direction.GetNormalized();
  // Across the line horizontally; across the climbing direction when the line stands upright.
  const Vec3 Along = (End - Start).GetNormalized();
  Vec3 Side = Sideways(Start, End);
  // A ladder from (0,0,0) to (0,0,4) has no horizontal direction; with a climbing direction of
  // (1,0,0) Side becomes (0,1,0).
  if (Side.SizeSquared() == 0.f) Side = Sideways(Vec3(), Direction);
  for (const Vec3& Entrance : New->Vertices) {
    // For that ladder the first entrance runs from (0,0.5,0) to (0,0.5,1.5): half a unit aside,
    // then 1.5 units along the line.
    const Vec3 From = Entrance + Side * 0.5f;
    New->Entrances.push_back({From, From + Along * 1.5f});
  }
  return New;
}

PathObjectConnection* PathObjectConnection::CreateLift(const Vec3& BoxMin, const Vec3& BoxMax, float LowerZ,
                                                       float UpperZ, float Radius, float InHeight) {
  auto* New = new PathObjectConnection;
  // The corners of the platform's box at each height; the box is already widened by the radius.
  const float Xs[4] = {BoxMin.X, BoxMax.X, BoxMax.X, BoxMin.X};
  const float Ys[4] = {BoxMin.Y, BoxMin.Y, BoxMax.Y, BoxMax.Y};
  for (int Corner = 0; Corner < 4; ++Corner) New->Vertices.emplace_back(Xs[Corner], Ys[Corner], LowerZ);
  for (int Corner = 0; Corner < 4; ++Corner) New->Vertices.emplace_back(Xs[Corner], Ys[Corner], UpperZ);
  // Joins every lower corner with every upper one in both directions, 32 links in all, and none
  // between corners of one height.
  for (int Lower = 0; Lower < 4; ++Lower) {
    for (int Upper = 4; Upper < 8; ++Upper) {
      New->Links.push_back({Lower, Upper});
      New->Links.push_back({Upper, Lower});
    }
  }
  New->HalfWidth = Radius;
  New->Height = InHeight;
  New->HeightDifference = std::fabs(UpperZ - LowerZ);
  return New;
}

// -- Control spaces ------------------------------------------------------------------------------
void ControlSpace::Build(const Vec3& E1, const Vec3& E2, const Vec3& BoxMin, const Vec3& BoxMax, bool bInTwoWay,
                         float Height, float Depth) {
  const Vec3 Centre = (BoxMin + BoxMax) * 0.5f;
  const Vec3 Diagonal = BoxMax - BoxMin;
  const float DiagonalLength = Diagonal.Size();
  const Vec3 Along = E2 - E1;
  const float Distance = Along.Size();
  // Coinciding ends leave a zero direction instead of dividing by zero, and both gates then sit at
  // the middle.
  const Vec3 Direction = Distance > 0.f ? Along * (1.f / Distance) : Along;
  // Pushes each gate half of Depth beyond its end: ends at X 0 and 4 with Depth 2 give a half
  // length of 3 round the middle 2, so gates at -1 and 5.
  const float HalfLength = (Distance + Depth) * 0.5f;
  const Vec3 Middle = (E1 + E2) * 0.5f;
  bTwoWay = bInTwoWay;
  for (int Index = 0; Index < 2; ++Index) {
    BoxGate& Gate = Gates[Index];
    Gate.Center = Index == 0 ? Middle - Direction * HalfLength : Middle + Direction * HalfLength;
    Gate.Direction = Direction;
    Gate.Size = Distance + Depth;
    Gate.Extent = 2.f * Depth + DiagonalLength;
    Gate.Height = Height;
    // Lets Build run again on the same space without piling up links.
    Gate.LinkedGates.clear();
  }
  Gates[0].LinkedGates.push_back(1);
  if (bTwoWay) Gates[1].LinkedGates.push_back(0);
  const Vec3 Across = DiagonalLength > 0.f ? Diagonal * (1.f / DiagonalLength) : Diagonal;
  for (SideLink& Side : Sides) {
    Side.Center = Centre;
    Side.Direction = Across;
    Side.Length = DiagonalLength;
    Side.Width = 0.1f;
    Side.Height = Height;
  }
}

// -- Path objects --------------------------------------------------------------------------------
bool PathObject::CheckConnection(Bot&, int Link, int*) {
  return Connection && Link >= 0 && std::size_t(Link) < Connection->Links.size();
}

void PathObject::DrawDebug(DebugDrawInterface& Draw) const {
  for (const PathObjectConnection::Link& Link : Connection->Links) {
    // The cast turns a negative index into a huge one, so the comparison with the size skips both
    // kinds of bad link.
    if (std::size_t(Link.From) < Connection->Vertices.size() && std::size_t(Link.To) < Connection->Vertices.size())
      Draw.Line(Connection->Vertices[std::size_t(Link.From)], Connection->Vertices[std::size_t(Link.To)],
                Color{255, 128, 0, 255});
  }
}

// -- Controls ------------------------------------------------------------------------------------
float PathObjectControl::GetBotSpeed(const Bot& InBot) {
  const Brain* OwnBrain = InBot.GetBrain();
  // LargestFloat stands for no limit. The smallest positive limit wins: brain 5, body input 3 and
  // requested 4 give 3. With none set the result is 0, and DriveTowards then commands no movement.
  float Speed = OwnBrain && OwnBrain->GetMaxSpeed() > 0.f ? OwnBrain->GetMaxSpeed() : LargestFloat;
  if (const Channel* Input = InBot.GetBody().GetInput(BodyInput::MaxSpeed); Input && Input->Value > 0.f)
    Speed = std::min(Speed, Input->Value);
  if (OwnBrain && OwnBrain->GetRequestedSpeed() > 0.f) Speed = std::min(Speed, OwnBrain->GetRequestedSpeed());
  return Speed == LargestFloat ? 0.f : Speed;
}

bool PathObjectControl::IsNear(const Bot& InBot, const Vec3& Point, float Distance) {
  return (Point - InBot.GetBody().Position).SizeSquared2D() <= Distance * Distance;
}

void PathObjectControl::DriveTowards(Bot& InBot, const Vec3& Point, float MaxStep) {
  Body& Own = InBot.GetBody();
  Vec3 Aim = Point;
  const Vec3 Offset = Point - Own.Position;
  // Shortens the target point but not the velocity: with MaxStep 2 and a point 10 away, Aim lies 2
  // units ahead.
  if (MaxStep > 0.f && Offset.Size() > MaxStep) Aim = Own.Position + Offset.GetNormalized() * MaxStep;
  const Vec3 Direction = Offset.GetNormalized();
  const float Speed = GetBotSpeed(InBot);
  if (Channel* Target = Own.GetOutput(BodyOutput::TargetPoint)) Target->Vector = Aim;
  if (Channel* Velocity = Own.GetOutput(BodyOutput::Velocity)) Velocity->Vector = Direction * Speed;
  if (Channel* SpeedOut = Own.GetOutput(BodyOutput::Speed)) SpeedOut->Value = Direction.SizeSquared() > 0.f ? Speed : 0.f;
  const Vec3 Flat(Direction.X, Direction.Y, 0.f);
  if (Channel* Front = Own.GetOutput(BodyOutput::Front); Front && Flat.SizeSquared() > 0.f) Front->Vector = Flat.GetNormalized();
}

void PathObjectControl::HoldFacing(Bot& InBot, const Vec3& Direction) {
  Body& Own = InBot.GetBody();
  if (Channel* Target = Own.GetOutput(BodyOutput::TargetPoint)) Target->Vector = Own.Position;
  if (Channel* Velocity = Own.GetOutput(BodyOutput::Velocity)) Velocity->Vector = Vec3();
  if (Channel* Speed = Own.GetOutput(BodyOutput::Speed)) Speed->Value = 0.f;
  const Vec3 Flat = Vec3(Direction.X, Direction.Y, 0.f).GetNormalized();
  if (Channel* Front = Own.GetOutput(BodyOutput::Front); Front && Flat.SizeSquared() > 0.f) Front->Vector = Flat;
}

bool PathObjectControl::CanEnter(Bot&, const PathObjectUse&) { return true; }
void PathObjectControl::Start(Bot&, PathObjectUse&) {}
void PathObjectControl::End(Bot&, PathObjectUse&) {}
bool PathObjectControl::CanGo(Bot&, const Vec3&, const Vec3&) { return true; }

// Returns true while the bot is still crossing. Since IsNear ignores height, Z must also be within
// one body height, or a climb would end at the foot of the wall: with height 1.8 and an exit 3
// above, it goes on.
bool PathObjectControl::Update(Bot& InBot, PathObjectUse& Use, float) {
  // The plain crossing (jumps, climbs): straight on to the exit.
  if (IsNear(InBot, Use.Exit, GetTakeOverDistance()) &&
      std::fabs(Use.Exit.Z - InBot.GetBody().Position.Z) <= InBot.GetBody().Height)
    return false;
  DriveTowards(InBot, Use.Exit);
  return true;
}

// bArrived latches, so the approach is not repeated, while CanCross is asked on later ticks even
// halfway through: a refusal there makes the bot wait again. A bot that arrives goes on to the
// CanCross question in the same tick.
bool DoorControl::Update(Bot& InBot, PathObjectUse& Use, float DeltaSeconds) {
  if (!Use.bArrived) {
    Use.bArrived = Approach(InBot, Use, DeltaSeconds);
    if (!Use.bArrived) return true;
  }
  if (!CanCross(InBot, Use)) {
    Use.bWaiting = true;
    Wait(InBot, Use, DeltaSeconds);
    return true;
  }
  Use.bWaiting = false;
  return Cross(InBot, Use, DeltaSeconds);
}

bool DoorControl::Approach(Bot& InBot, PathObjectUse& Use, float) {
  if (IsNear(InBot, Use.Entry, PathObjectControl::GetTakeOverDistance())) return true;
  DriveTowards(InBot, Use.Entry);
  return false;
}

bool DoorControl::CanCross(Bot&, const PathObjectUse&) { return true; }

void DoorControl::Wait(Bot& InBot, PathObjectUse& Use, float) {
  HoldFacing(InBot, GetCrossingTarget(Use) - InBot.GetBody().Position);
}

bool DoorControl::Cross(Bot& InBot, PathObjectUse& Use, float DeltaSeconds) {
  return PathObjectControl::Update(InBot, Use, DeltaSeconds);
}

// A bot counts as waiting at the connection while it is held outside, so that its user does not
// open the way under it.
namespace {
// Changes the connection's count only when the bot's own flag changes, so repeated calls don't
// count it twice and End can call it without asking whether the bot was waiting.
void SetWaiting(PathObjectUse& Use, bool bWaiting) {
  if (Use.bWaiting == bWaiting) return;
  Use.bWaiting = bWaiting;
  if (PathObjectConnection* Connection = Use.Object ? Use.Object->GetConnection() : nullptr)
    Connection->WaitingBots += bWaiting ? 1 : -1;
}
}  // namespace

void PathObjectBehavior::DriveAlongFloor(Bot& InBot, const Vec3& Point) {
  DriveTowards(InBot, Vec3(Point.X, Point.Y, InBot.GetBody().Position.Z));
}

void PathObjectBehavior::Start(Bot& InBot, PathObjectUse& Use) {
  SetTarget(InBot, Use);
  StartCrossing(InBot, Use);
}

// Goes through three stages: reach the entry, get let in, reach the exit. bArrived and bEntered
// latch, so unlike in DoorControl, CanCross is no longer asked once the bot has entered.
bool PathObjectBehavior::Update(Bot& InBot, PathObjectUse& Use, float) {
  // Up to the entry first: taken over well before it, a bot let in at once would cut across the
  // jambs towards the exit.
  if (!Use.bArrived) {
    Use.bArrived = IsNear(InBot, Use.Entry, PathObjectControl::GetTakeOverDistance());
    if (!Use.bArrived) {
      DriveAlongFloor(InBot, Use.Entry);
      return true;
    }
  }
  if (!Use.bEntered) {
    if (!CanCross(InBot, Use)) {
      SetWaiting(Use, true);
      // True from Wait ends the attempt. bCancelled is what makes the brain plan again instead of
      // moving on to the exit node.
      if (Wait(InBot, Use)) {
        Use.bCancelled = Cancelled(InBot, Use);
        SetWaiting(Use, false);
        return false;
      }
      // Up to the target, then held there facing the way through.
      if (IsNear(InBot, Use.Target, 0.1f)) HoldFacing(InBot, Use.Exit - InBot.GetBody().Position);
      else DriveAlongFloor(InBot, Use.Target);
      return true;
    }
    SetWaiting(Use, false);
    Enter(InBot, Use);
    // Three statuses of 1 after Enter mean the bot was not let in yet: it stands still, and the
    // next tick asks CanCross again before another Enter.
    Use.bEntered = !(Use.StatusB == 1 && Use.StatusC == 1 && Use.StatusD == 1);
    if (!Use.bEntered) {
      HoldFacing(InBot, Use.Exit - InBot.GetBody().Position);
      return true;
    }
  }
  if (IsCrossed(InBot, Use)) {
    Finished(InBot, Use);
    Use.bFinished = true;
    return false;
  }
  // Drives to Target while the default IsCrossed measures to Exit, so Target has to lead the bot
  // there by now.
  DriveAlongFloor(InBot, Use.Target);
  return true;
}

bool PathObjectBehavior::IsCrossed(Bot& InBot, PathObjectUse& Use) { return IsNear(InBot, Use.Exit, 0.1f); }

void PathObjectBehavior::End(Bot& InBot, PathObjectUse& Use) {
  // Gives back the waiting count when a crossing is broken off, as by ForgetPathObject. Abort is
  // kept for crossings that did not reach Finished.
  SetWaiting(Use, false);
  if (!Use.bFinished) Abort(InBot, Use);
}

// -- The world's service -------------------------------------------------------------------------
PathObjectService::~PathObjectService() {
  // Unbinds without deleting: an object left with an OwnerWorld would be refused by another
  // world's AddPathObject.
  for (PathObject* Each : PathObjects) Each->OwnerWorld = nullptr;
}

int PathObjectService::AddPathObject(PathObject* InObject) {
  // The brain uses GetControl() unchecked later, so an object without one must not get in.
  if (!InObject || !InObject->GetConnection() || !InObject->GetControl()) return ErrorInvalidArgument;
  if (InObject->OwnerWorld) return ErrorAlreadyBound;
  InObject->OwnerWorld = &GetWorld();
  PathObjects.push_back(InObject);
  if (InObject->Listener) InObject->Listener->OnPathObjectEvent(*InObject, PathObjectListener::Added);
  return Ok;
}

int PathObjectService::RemovePathObject(PathObject* InObject) {
  auto Found = std::find(PathObjects.begin(), PathObjects.end(), InObject);
  if (Found == PathObjects.end()) return ErrorMissingData;
  PathObjects.erase(Found);
  for (Bot* Each : GetWorld().GetBots()) {
    // OwnerWorld is cleared after this loop, so a control whose End runs here still sees the
    // object bound.
    if (Brain* OwnBrain = Each->GetBrain()) OwnBrain->ForgetPathObject(InObject);
  }
  InObject->OwnerWorld = nullptr;
  if (InObject->Listener) InObject->Listener->OnPathObjectEvent(*InObject, PathObjectListener::Removed);
  return Ok;
}

// -- The brain's crossings -----------------------------------------------------------------------
void Brain::ForgetPathObject(const PathObject* InObject) {
  const bool bCrossing = bUsingPathObject && PathUse.Object == InObject;
  const bool bOnPath = std::any_of(CurrentPath.PathObjectSteps.begin(), CurrentPath.PathObjectSteps.end(),
                                   [InObject](const PathObjectStep& Step) { return Step.Object == InObject; });
  if (bCrossing) {
    // End gets PathUse by reference and has to run before it is reset.
    InObject->GetControl()->End(OwnerBot, PathUse);
    bUsingPathObject = false;
    PathUse = PathObjectUse();
  }
  if (bCrossing || bOnPath) Replan();
}

int Brain::ClampToPathObjectEntry(int From, int To) const {
  for (const PathObjectStep& Step : CurrentPath.PathObjectSteps) {
    // With From 2, To 7 and an object entered at node 4 the result is 4, so its entry is not
    // skipped. The first match wins, which takes the steps to be in path order.
    if (Step.NodeIndex >= From && Step.NodeIndex < To) return Step.NodeIndex;
  }
  return To;
}

// True means a crossing, or the wait for one, is steering the bot this tick; false leaves the bot
// to its path.
bool Brain::UpdatePathObjectUse(float DeltaSeconds) {
  Bot& Me = OwnerBot;
  if (!bUsingPathObject) {
    const PathObjectStep* Entering = nullptr;
    for (const PathObjectStep& Step : CurrentPath.PathObjectSteps) {
      if (Step.NodeIndex == CurrentNode) Entering = &Step;
    }
    // The exit is the node after the entry, so an entry at the path's last node can't be used.
    if (!Entering || !Entering->Object || std::size_t(Entering->NodeIndex + 1) >= CurrentPath.Nodes.size()) return false;
    PathObjectControl* Control = Entering->Object->GetControl();
    const Vec3& Entry = CurrentPath.Nodes[std::size_t(Entering->NodeIndex)];
    auto* NodeReached = GetModifier<DetectPathNodeReachedModifier>(ModifierRole::DetectPathNodeReached);
    const bool bAtEntry = PathObjectControl::IsNear(Me, Entry, Control->GetTakeOverDistance()) ||
                          (NodeReached && NodeReached->IsPathNodeReached(Me, Me.GetBody().Position, Entry));
    if (!bAtEntry) return false;
    PathObjectUse Use;
    Use.Object = Entering->Object;
    Use.Link = Entering->Link;
    Use.Entry = Entry;
    Use.Exit = CurrentPath.Nodes[std::size_t(Entering->NodeIndex + 1)];
    if (!Control->CanEnter(Me, Use)) {
      // A refused bot waits facing the exit. Nothing is stored, so CanEnter is asked again next
      // tick.
      PathObjectControl::HoldFacing(Me, Use.Exit - Me.GetBody().Position);
      return true;
    }
    PathUse = Use;
    // Remembered to tell at the end whether the path is still the one entered. If it is, a
    // crossing entered at node 4 goes on from node 5.
    PathUseId = CurrentPath.Id;
    PathUseNode = Entering->NodeIndex;
    bUsingPathObject = true;
    Control->Start(Me, PathUse);
    if (PathUse.Object->Listener) PathUse.Object->Listener->OnPathObjectEvent(*PathUse.Object, PathObjectListener::UseStarted);
  }
  // Kept because PathUse is reset before the listener hears of the end.
  PathObject* Crossing = PathUse.Object;
  if (Crossing->GetControl()->Update(Me, PathUse, DeltaSeconds)) return true;
  Crossing->GetControl()->End(Me, PathUse);
  // Read after End, which may still change it, and before the reset wipes it.
  const bool bGivenUp = PathUse.bCancelled;
  bUsingPathObject = false;
  PathUse = PathObjectUse();
  if (Crossing->Listener) Crossing->Listener->OnPathObjectEvent(*Crossing, PathObjectListener::UseEnded);
  // On from the exit; a path planned again meanwhile, or a crossing given up, is searched afresh
  // from here.
  if (CurrentPath.Id == PathUseId && !bGivenUp) CurrentNode = PathUseNode + 1;
  else Replan();
  return false;
}

}  // namespace Ky
