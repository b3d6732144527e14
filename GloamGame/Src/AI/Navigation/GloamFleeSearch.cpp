/*
 * Picks a point for a bot to flee to and the route there. Search finds the bot's place on the
 * mesh, builds a fan of sample points in rings opening away from the threat, scores the samples
 * and then walks the links from the start to trace a route to the best one. Result runs from the
 * destination back to the start. Init comes before SetBot, whose Reset reads the outer radius, and
 * both come before Search. TakeDestination remembers the chosen point, which later scoring
 * favours.
 */
#include "Navigation/GloamFleeSearch.h"

#include "KyBot.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseHandles.h"
#include "UnPawn.h"

#include "UnMathBase.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The widest gap allowed between two rings; Build shrinks it so that a whole number of rings fits.
constexpr FLOAT RingStep = 0.3f;
// How far past the projected point a bot found off the mesh is moved onto it.
constexpr FLOAT OntoMeshFactor = 1.05f;
constexpr FLOAT OccupiedRadii = 1.25f;
constexpr FLOAT UnbendingFactor = 1.05f;

FLOAT Distance(const Ky::Vec3& _A, const Ky::Vec3& _B) { return (_A - _B).Size(); }

// A missing or empty list allows every polygon, so an unfilled AllowedPolys does not block the
// search.
UBOOL IsAllowed(const TArray<QWORD>* _Allowed, Ky::PolyRef _Poly) {
  return !_Allowed || _Allowed->Num() == 0 || _Allowed->FindItemIndex(QWORD(_Poly)) != INDEX_NONE;
}

}  // namespace

// -- Frontier -------------------------------------------------------------------------------------

void FFleeFrontier::Push(INT _Node) {
  if (Count == Slots.Num()) {
    // Unroll into the grown queue so that the order is kept.
    TArray<INT> Grown;
    Grown.AddZeroed(Slots.Num() + BlockSize);
    // With four full slots and Head at 2, the entries 2, 3, 0, 1 land in 0 to 3, which is why Head
    // can restart at 0.
    for (INT i = 0; i < Count; ++i) Grown[i] = Slots[(Head + i) % Slots.Num()];
    Slots = std::move(Grown);
    Head = 0;
  }
  Slots[(Head + Count) % Slots.Num()] = _Node;
  ++Count;
}

// Call it with entries queued only: an empty frontier is not caught here, which is why Walk tests
// IsEmpty first.
INT FFleeFrontier::Pop() {
  const INT Node = Slots[Head];
  Head = (Head + 1) % Slots.Num();
  --Count;
  return Node;
}

// -- Graph ----------------------------------------------------------------------------------------

Ky::Vec3 FFleeGraph::PointAt(FLOAT _Angle, FLOAT _Radius) const {
  // Angle 0 points along +Y and grows towards -X, so a quarter turn gives Center.X - _Radius. The
  // atan2(-X, Y) calls below use the same convention and must change with it.
  return Ky::Vec3(Center.X - std::sin(_Angle) * _Radius, Center.Y + std::cos(_Angle) * _Radius, Center.Z);
}

void FFleeGraph::Link(INT _From, INT _To, BYTE _Direction) {
  FFleeNode& From = Nodes[_From];
  // A node with no room left drops the link silently, and Directions records stored links only.
  if (From.LinkCount == INT(ARRAY_COUNT(From.Links))) return;
  From.Links[From.LinkCount++] = {_To, _Direction};
  From.Directions |= _Direction;
}

// Casts a ray from an existing node towards the target and adds a node where it ends. Gives
// INDEX_NONE when the ray barely moved, or ended off the mesh or on a polygon that is not allowed.
INT FFleeGraph::MakeNode(INT _From, const Ky::Vec3& _Target, INT _Ring, INT _Index, BYTE _DirectionFromNew) {
  // A copy, not a reference: Nodes.Add below may move the array.
  const Ky::Vec3 From = Nodes[_From].Position;
  Ky::Vec3 Reached;
  Ky::NavPoint Location;
  // A clear ray reaches the target; a blocked one stops where it hit.
  if (Database->RayCast(From, _Target, 0xFFFFFFFFu, &Reached, &Location.Poly)) Reached = _Target;
  if ((Reached - From).SizeSquared() <= MinSampleDistanceSquared) return INDEX_NONE;
  if (Location.Poly) {
    Location.Position = Reached;
    Location.TerrainMask = Database->GetTerrainMask(Location.Poly);
  } else {
    Database->Locate(Reached, Location);
  }
  if (!Location.Poly || !IsAllowed(AllowedPolys, Location.Poly)) return INDEX_NONE;

  const INT Id = Nodes.Add();
  FFleeNode& Node = Nodes[Id];
  Node = FFleeNode();
  Node.Position = Reached;
  Node.MeshLocation = Location;
  Node.Id = Id;
  Node.Ring = _Ring;
  Node.RingIndex = _Index;
  const Ky::Vec3 Offset = Reached - Center;
  const FLOAT Angle = std::atan2(-Offset.X, Offset.Y);
  // The remainder wraps the difference into half a turn either way: angles 3 and -3 differ by 6,
  // which becomes about -0.28, so the deviation is 0.28.
  Node.Deviation = std::abs(std::remainder(Angle - FleeAngle, 2.f * PI));
  Link(Id, _From, _DirectionFromNew);
  Link(_From, Id, ReverseFleeLink(_DirectionFromNew));
  return Id;
}

void FFleeGraph::Build(const Ky::Database& _Database, const Ky::NavPoint& _Start, FLOAT _LiftHeight,
                       const Ky::Vec3& _Threat, FLOAT _Inner, FLOAT _Outer, FLOAT _Arc,
                       const TArray<QWORD>* _AllowedPolys) {
  Database = &_Database;
  AllowedPolys = _AllowedPolys;
  InnerRadius = _Inner;
  OuterRadius = _Outer;
  Arc = _Arc;
  Center = _Start.Position + Ky::Vec3(0.f, 0.f, _LiftHeight);
  Nodes.Reset();
  for (INT i = 0; i < RingCount; ++i) Rings[i].Reset();
  RingCount = 0;

  // The start is node 0. Walk begins there, the first ring takes it as parent, and Search accepts
  // a route only when it traces back to it.
  FFleeNode& Start = Nodes[Nodes.Add()];
  Start = FFleeNode();
  Start.Position = Center;
  Start.MeshLocation = _Start;

  Ky::Vec3 Away = Center - _Threat;
  Away.Z = 0.f;
  Away = Away.GetNormalized();
  FleeAngle = std::atan2(-Away.X, Away.Y);
  const FLOAT StartAngle = FleeAngle - Arc / 2.f;

  // The extra step puts the last ring at or just past the outer radius. Radii 1 and 2 give a span
  // of 1.3, hence 5 rings 0.26 apart, at 1, 1.26, 1.52, 1.78 and 2.04.
  const FLOAT Span = OuterRadius - InnerRadius + RingStep;
  const INT Count = std::max(INT(std::ceil(Span / RingStep)), 1);
  const FLOAT Spacing = Span / Count;
  MinSampleDistanceSquared = (Spacing * 0.2f) * (Spacing * 0.2f);
  // Five samples per radian, rounded up to an even number: an arc of 2.5 gives 12.5, then 13, then
  // 14.
  INT Samples = INT(std::ceil(Arc * 5.f));
  Samples += Samples & 1;
  FLOAT Step = Arc / Samples;

  while (Rings.Num() < Count) Rings.AddItem(TArray<INT>());
  FLOAT Radius = InnerRadius;
  for (INT RingIndex = 0; RingIndex < Count; ++RingIndex, Radius += Spacing) {
    UBOOL bDoubled = FALSE;
    // Doubles the samples once neighbours on the ring lie further apart than the rings do. With 16
    // samples over half a turn and rings 0.26 apart, radius 1.26 gives 0.247 and stays, while 1.52
    // gives 0.298 and doubles to 32.
    if (RingIndex > 0 && Spacing < Radius * Step) {
      Samples *= 2;
      Step /= 2.f;
      bDoubled = TRUE;
    }
    TArray<INT>& Ring = Rings[RingIndex];
    Ring.Init(INDEX_NONE, Samples);
    RingCount = RingIndex + 1;
    auto ParentOf = [&](INT _Index) -> INT {
      if (RingIndex == 0) return 0;
      const TArray<INT>& Previous = Rings[RingIndex - 1];
      // Halving the step keeps the old angles at the even slots, so slots 6 and 7 of a doubled
      // ring both hang from slot 3.
      const INT At = bDoubled ? _Index / 2 : _Index;
      return Previous.IsValidIndex(At) ? Previous[At] : INDEX_NONE;
    };
    auto Target = [&](INT _Index) { return PointAt(StartAngle + _Index * Step, Radius); };
    // A ray that stops short still gives its slot a sample where it stopped.
    for (INT j = 0; j < Samples; ++j) {
      const INT Parent = ParentOf(j);
      if (Parent != INDEX_NONE) Ring[j] = MakeNode(Parent, Target(j), RingIndex, j, FLEELINK_In);
    }
    // The second pass links neighbours and fills gaps from them. A filled slot becomes the next A,
    // so filling can run on forwards around the ring, but backwards it reaches a single slot.
    for (INT j = 0; j + 1 < Samples; ++j) {
      const INT A = Ring[j];
      const INT B = Ring[j + 1];
      if (A != INDEX_NONE && B != INDEX_NONE) {
        if (Database->RayCast(Nodes[A].Position, Nodes[B].Position)) {
          Link(A, B, FLEELINK_Forward);
          Link(B, A, FLEELINK_Back);
        }
      } else if (A != INDEX_NONE) {
        Ring[j + 1] = MakeNode(A, Target(j + 1), RingIndex, j + 1, FLEELINK_Back);
      } else if (B != INDEX_NONE) {
        Ring[j] = MakeNode(B, Target(j), RingIndex, j, FLEELINK_Forward);
      }
    }
  }
}

// -- Search ---------------------------------------------------------------------------------------

void FFleeSearch::Init(FLOAT _Inner, FLOAT _Outer, FLOAT _Arc) {
  InnerRadius = _Inner;
  OuterRadius = _Outer;
  Arc = _Arc;
}

void FFleeSearch::SetBot(KynapseBot* _Bot) {
  Bot = _Bot;
  PathFinder = Bot ? Bot->GetWorld() : nullptr;
  BotEntry = Bot ? &Bot->GetBody() : nullptr;
  Reset();
}

void FFleeSearch::Reset() {
  ThreatPosition = Ky::Vec3(Ky::LargestFloat, Ky::LargestFloat, Ky::LargestFloat);
  LastDestination = Ky::Vec3();
  if (Bot) {
    LastDestination = Bot->GetBody().Front * OuterRadius;
    Bot->SyncWithPawn();
  }
  BestScore = -Ky::LargestFloat;
}

// After a failed search Result is empty and the earlier destination is kept.
void FFleeSearch::TakeDestination() {
  if (Result.Num()) LastDestination = Result[0];
}

// Mostly the distance from the threat, raised by up to 5 percent for points ahead of the bot: 10
// units away scores 10.5 straight ahead and 10 straight behind. Closeness to the last destination
// adds at most 0.5, which keeps the bot from wavering between near equals.
FLOAT FFleeSearch::ScoreNode(const FFleeNode& _Node) const {
  if (!Bot) return 0.f;
  const Ky::Body& Body = Bot->GetBody();
  if (PathFinder && PathFinder->IsOccupiedByBot(_Node.Position, OccupiedRadii * Body.Width * 0.5f, Bot)) return 0.f;
  FLOAT Away = Distance(_Node.Position, ThreatPosition);
  // Nodes without an inward link were made sideways from a ring neighbour, around something that
  // blocked the direct line, and get a small bonus.
  if (!(_Node.Directions & FLEELINK_In)) Away *= UnbendingFactor;
  Ky::Vec3 Toward = _Node.Position - Body.Position;
  Toward.Z = 0.f;
  const FLOAT Alignment = Body.Front.GetNormalized().Dot(Toward.GetNormalized());
  return 0.5f / (Distance(_Node.Position, LastDestination) + 1.f) + (1.f + 0.025f * (Alignment + 1.f)) * Away;
}

UBOOL FFleeSearch::FindStart(Ky::NavPoint& _OutStart) {
  Ky::Brain* Brain = Bot ? Bot->GetBrain() : nullptr;
  Ky::Database* Database = Brain ? Brain->GetDatabase() : nullptr;
  if (!Database) return FALSE;
  if (!Bot->IsMeshLocationValid() && !Bot->UpdateMeshLocation()) {
    // Off the mesh: project from the feet within a collision diameter, and stand a little past it.
    FLOAT Radius = 0.f, HalfHeight = 0.f;
    if (Bot->Pawn) GetKyCollisionCylinder(Bot->Pawn, Radius, HalfHeight);
    Ky::Body& Body = Bot->GetBody();
    Ky::NavPoint Found;
    // The factor 0.01 turns the pawn's world units into navigation units.
    if (Database->FindNearest(Body.Position, -HalfHeight * 0.01f, Radius * 2.f * 0.01f, Found) != Ky::LocateStatus::Hit)
      return FALSE;
    Body.Position = Body.Position + (Found.Position - Body.Position) * OntoMeshFactor;
    Bot->MeshLocation = Found;
  }
  _OutStart = Bot->MeshLocation;
  return _OutStart.Poly != 0;
}

UBOOL FFleeSearch::Search(const Ky::Vec3& _ThreatPosition) {
  ThreatPosition = _ThreatPosition;
  bFound = FALSE;
  Result.Reset();
  BestScore = -Ky::LargestFloat;
  Ky::NavPoint Start;
  if (!FindStart(Start)) return FALSE;

  Graph.Build(*Bot->GetBrain()->GetDatabase(), Start, Bot->GetBody().Height * 0.5f, ThreatPosition, InnerRadius,
              OuterRadius, Arc, &AllowedPolys);
  const INT Count = Graph.Nodes.Num();
  // The records only grow. Older ones past Count stay stale, which does no harm because links
  // never lead outside the current nodes.
  if (NodeRecords.Num() < Count) NodeRecords.AddZeroed(Count - NodeRecords.Num());
  INT Best = 0;
  for (INT Id = 0; Id < Count; ++Id) {
    NodeRecords[Id] = FFleeNodeRecord();
    NodeRecords[Id].Score = ScoreNode(Graph.Nodes[Id]);
    // The strict comparison lets the lowest id win a tie.
    if (NodeRecords[Id].Score > BestScore) {
      BestScore = NodeRecords[Id].Score;
      Best = Id;
    }
  }
  Walk();
  // Previous leads from the best node towards the start. A chain that breaks off before node 0
  // means the best node was not reached, and the partial route is thrown away.
  for (INT Id = Best; Id != INDEX_NONE; Id = NodeRecords[Id].Previous) {
    Result.AddItem(Graph.Nodes[Id].Position);
    if (Id == 0) {
      bFound = TRUE;
      break;
    }
  }
  if (!bFound) Result.Reset();
  return bFound;
}

// Finds cheapest routes with a plain queue rather than a sorted one: a node is queued again
// whenever a cheaper way to it turns up, so its cost is final only once the queue is empty.
void FFleeSearch::Walk() {
  Frontier.Empty();
  NodeRecords[0].Cost = 0.f;
  Frontier.Push(0);
  while (!Frontier.IsEmpty()) {
    const INT Id = Frontier.Pop();
    const FFleeNode& Node = Graph.Nodes[Id];
    FFleeNodeRecord& Current = NodeRecords[Id];
    for (INT i = 0; i < Node.LinkCount; ++i) {
      const FFleeLink& Link = Node.Links[i];
      // Inward links are skipped, so routes run outwards or along a ring and do not turn back
      // towards the centre.
      if (Link.Direction == FLEELINK_In) continue;
      const FFleeNode& To = Graph.Nodes[Link.Node];
      FFleeNodeRecord& Target = NodeRecords[Link.Node];
      FLOAT Step = Distance(Node.Position, To.Position);
      // Samples made off a parent line cost half to reach, and so does what is reached past them.
      if ((Link.Direction == FLEELINK_Out && Current.HalfCost) || Target.HalfCost || !(To.Directions & FLEELINK_In)) {
        Step *= 0.5f;
        Target.HalfCost = 1;
      }
      if (Current.Cost + Step < Target.Cost) {
        Target.Previous = Id;
        Target.Cost = Current.Cost + Step;
        Frontier.Push(Link.Node);
      }
    }
  }
}
