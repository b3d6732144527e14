/*
 * Draws the editor's view of waypoints: links, dialogue, patrols, investigations, interactions and
 * sockets. BuildWaypointRenderingLines turns one waypoint into a list of coloured lines, and the
 * component's UpdateBounds walks the same helpers to size its box, so a new kind of line needs a
 * change in both. The scene proxies differ in when they gather: the link proxy when mbRebuildLines
 * is set, the interaction proxy once at its creation and the socket proxy at each draw. Socket hit
 * proxies are matched to sockets by index, so both lists have to keep one order.
 */
#include "WaypointRenderingComponents.h"

#include "Navigation/WaypointDialogAction.h"
#include "Navigation/WaypointFlowActions.h"
#include "Navigation/WaypointInteractActions.h"
#include "Navigation/WaypointPatrol.h"
#include "GloamSmartObject.h"
#include "GloamWaypointDialog.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnMath.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UWaypointSocket) {
  PROPERTY(mLocalPosition, CPF_Edit);
  PROPERTY(mLocalRotation, CPF_Edit);
  PROPERTY(mSocketName, CPF_Edit);
}
// Transient because it is just a request between the component and its proxy: CreateSceneProxy
// sets it and the next draw in the editor clears it.
IMPLEMENT_CLASS(UWaypointRenderingComponent) { PROPERTY_BOOL(mbRebuildLines, CPF_Transient); }
IMPLEMENT_CLASS(UWaypointInteractionRenderingComponent) {}
IMPLEMENT_CLASS(USocketWaypointRenderingComponent) {}

using FDebugLine = FDebugRenderSceneProxy::FDebugLine;

// Keeps 40 percent of each channel, rounded down, and makes the result opaque: a channel of 200
// becomes 80.
FColor WaypointRenderingColors::Darken(const FColor& _Color) {
  return FColor((BYTE)(_Color.R * 0.4f), (BYTE)(_Color.G * 0.4f), (BYTE)(_Color.B * 0.4f), 255);
}

namespace {
using namespace WaypointRenderingColors;

constexpr FLOAT LinkThickness = 2.f;
constexpr FLOAT LinkArrowSize = 8.f;
// The height between the starting points of successive dialogue lines, so that several of them do
// not leave the waypoint from one spot.
constexpr FLOAT DialogStackStep = 30.f;
constexpr FLOAT SelfLoopRadius = 40.f;
constexpr FLOAT DashLength = 25.f;

// Null for an object that is not a waypoint, which callers use as their test for one.
IWaypointInterface* WaypointView(UObject* _Object) { return InterfaceCast<IWaypointInterface>(_Object); }

FColor LinkColor(const IWaypointInterface* _Waypoint) {
  FColor Color((DWORD)_Waypoint->GetColorLink());
  // The alpha in the waypoint's own colour is ignored, so a link cannot turn out transparent.
  Color.A = 255;
  return Color;
}

// These components are there to be looked at in the editor: they take no part in collision and
// stay hidden in the game.
void MakeQuiet(UPrimitiveComponent* _Component) {
  _Component->CollideActors = 0;
  _Component->BlockActors = 0;
  _Component->BlockZeroExtent = 0;
  _Component->BlockNonZeroExtent = 0;
  _Component->HiddenGame = 1;
}

void SetBoundsFromBox(FBoxSphereBounds& _Bounds, const FBox& _Box) {
  // Half the box size serves as the extent, and its length as the sphere radius, so the sphere
  // reaches the corners. A box from (0,0,0) to (60,80,0) gives the centre (30,40,0) and the radius
  // 50.
  const FVector Extent = (_Box.Max - _Box.Min) * 0.5f;
  _Bounds = FBoxSphereBounds(_Box.Min + Extent, Extent, Extent.Size());
}

// The dialogue actions of a list that have their dialogue actor, in order.
template <typename Visit>
void ForEachDialog(const TArray<UWaypointAction*>& _Actions, Visit&& _Visit) {
  for (UWaypointAction* Action : _Actions) {
    const UWaypointAction_Dialog* Dialog = Cast<UWaypointAction_Dialog>(Action);
    if (Dialog && Dialog->mDialog) _Visit(Dialog->mDialog);
  }
}

// Every dialogue actor the waypoint's lines go to, direct ones first, then those of its If
// actions' then- and else-lists.
template <typename Visit>
void ForEachDialogActor(IWaypointInterface* _Waypoint, Visit&& _Visit) {
  // The actions are copied into an array so that they can be walked twice, first for direct
  // dialogues and then for the If actions. Lines and bounds both count visits to get the stacking
  // height, so they depend on this order being the same in both.
  TArray<UWaypointAction*> Actions;
  for (INT Index = 0; Index < _Waypoint->GetWaypointActionCount(); ++Index) Actions.AddItem(_Waypoint->GetWaypointAction(Index));
  ForEachDialog(Actions, _Visit);
  for (UWaypointAction* Action : Actions) {
    if (const UWaypointAction_If* If = Cast<UWaypointAction_If>(Action)) {
      ForEachDialog(If->mThenActions, _Visit);
      ForEachDialog(If->mElseActions, _Visit);
    }
  }
}

// Looks at the waypoint's direct actions and skips a join action that has no patrol set; null when
// none is left.
AWaypointPatrol* FirstJoinedPatrol(IWaypointInterface* _Waypoint) {
  for (INT Index = 0; Index < _Waypoint->GetWaypointActionCount(); ++Index) {
    const UWaypointAction_JoinPatrol* Join = Cast<UWaypointAction_JoinPatrol>(_Waypoint->GetWaypointAction(Index));
    if (Join && Join->mPatrol) return Join->mPatrol;
  }
  return nullptr;
}

// The spawn point's own waypoint when the spawner does not link to it already.
IWaypointInterface* UnlinkedSpawnWaypoint(IWaypointInterface* _Waypoint) {
  const AWaypointNPCSpawnerBase* Spawner = Cast<AWaypointNPCSpawnerBase>(_Waypoint->GetWaypointObject());
  const UWaypointAttribute_SpawnPointNPC* Point =
      Spawner ? Cast<UWaypointAttribute_SpawnPointNPC>(Spawner->FindSpawnPoint()) : nullptr;
  // A point that had no owner was given its own spawner in PostBeginPlay, and the test below then
  // finds nothing to draw.
  IWaypointInterface* Linked = Point ? WaypointView(Point->mOwner.GetObject()) : nullptr;
  // HasNextWaypoint gives an index, so 0 is a link as well and just a negative value means that
  // there is none.
  if (!Linked || Linked == _Waypoint || _Waypoint->HasNextWaypoint(Linked) >= 0) return nullptr;
  return Linked;
}

// The other investigation waypoints it draws a dashed line to: each pair once, from the lower object.
template <typename Visit>
void ForEachInvestigationLink(IWaypointInterface* _Waypoint, Visit&& _Visit) {
  const AWaypointInvestigation* Self = Cast<AWaypointInvestigation>(_Waypoint->GetWaypointObject());
  if (!Self) return;
  for (AWaypointInvestigation* Other : Self->mLinkedInvestigationWaypoints) {
    if (Other && Other != Self && Self < Other) _Visit(Other);
  }
}

// Lays dashes of 25 units in turn red and white, starting with red. A length of 60 gives 0 to 25
// red, 25 to 50 white and 50 to 60 red.
void AddDashedLine(TArray<FDebugLine>& _Lines, const FVector& _Start, const FVector& _End) {
  const FVector Delta = _End - _Start;
  const FLOAT Length = Delta.Size();
  // Two waypoints on one spot would otherwise divide by zero in the step.
  if (Length <= 0.f) return;
  const FVector Step = Delta * (DashLength / Length);
  INT Index = 0;
  for (FLOAT Done = 0.f; Done < Length; Done += DashLength, ++Index) {
    const FVector From = _Start + Step * (FLOAT)Index;
    // The last dash is cut off at the end point instead of running past it.
    const FVector To = Done + DashLength >= Length ? _End : From + Step;
    _Lines.AddItem(FDebugLine{From, To, (Index & 1) ? White : Red, LinkThickness, 0.f});
  }
}

// The patrol's route as arcs, drawn by the first waypoint of its list.
template <typename Visit>
void ForEachPatrolLeg(IWaypointInterface* _Waypoint, const AWaypointPatrol* _Patrol, Visit&& _Visit) {
  // Other waypoints of the patrol draw no legs, or the route would be laid down once for each of
  // them.
  if (!_Patrol || _Patrol->Waypoints.Num() == 0 || WaypointView(_Patrol->Waypoints(0)) != _Waypoint) return;
  // Three waypoints give two legs, as the route is not closed back to the start. An empty entry
  // drops the legs on both of its sides.
  for (INT Index = 0; Index + 1 < _Patrol->Waypoints.Num(); ++Index) {
    IWaypointInterface* From = WaypointView(_Patrol->Waypoints(Index));
    IWaypointInterface* To = WaypointView(_Patrol->Waypoints(Index + 1));
    if (From && To) _Visit(From->GetLocation(), To->GetLocation());
  }
}

void AddDashedArc(TArray<FDebugLine>& _Lines, const FVector& _A, const FVector& _B, const FColor& _Color) {
  // The height follows half a sine wave: 0 at the start, 50 half way and 0 at the end. Min holds
  // the value at the end for larger parameters, where the sine would turn negative and dip below
  // the ground.
  const auto Lift = [](FLOAT _T) { return FVector(0.f, 0.f, 50.f * appSin(PI * Min(_T, 1.f))); };
  // Going up in twos leaves every second tenth empty, which makes the dashes. The one for step 4
  // runs from 0.4 to 0.5 of the way and ends at the top of the arc.
  for (INT Step = 0; Step <= 10; Step += 2) {
    const FLOAT T = 0.1f * (FLOAT)Step;
    _Lines.AddItem(FDebugLine{_A + (_B - _A) * T + Lift(T), _A + (_B - _A) * (T + 0.1f) + Lift(T + 0.1f), _Color,
                              LinkThickness, 0.f});
  }
}

// The direction from the first previous waypoint to this one; zero without one.
FVector DirectionFromPrevious(IWaypointInterface* _Waypoint) {
  // Two waypoints at the same place also give zero here, so callers have to cope with having no
  // direction.
  IWaypointInterface* Previous = _Waypoint->GetPreviousWaypointCount() > 0 ? _Waypoint->GetPreviousWaypoint(0) : nullptr;
  return Previous ? (_Waypoint->GetLocation() - Previous->GetLocation()).SafeNormal() : FVector();
}

FColor LinkColorTo(IWaypointInterface* _Waypoint, IWaypointInterface* _Next) {
  // A search graph's waypoint names the links its searches take.
  IWaypointInterface* First = _Waypoint->FindFirstWaypoint();
  // The list is read from the first waypoint of the chain and not from the one being drawn; a link
  // is red when that list names its target.
  const AWaypointInvestigation* Investigation = First ? Cast<AWaypointInvestigation>(First->GetWaypointObject()) : nullptr;
  if (Investigation) {
    for (const AWaypointInvestigation* Named : Investigation->mLinkedInvestigationWaypoints) {
      if (Named && Named == _Next->GetWaypointObject()) return Red;
    }
  }
  return LinkColor(_Waypoint);
}
}  // namespace

// Refills the list from scratch, so a null waypoint leaves it empty and a rebuild does not add to
// old lines.
void BuildWaypointRenderingLines(IWaypointInterface* _Waypoint, TArray<FDebugLine>& _OutLines) {
  _OutLines.Empty();
  if (!_Waypoint) return;
  const FVector P = _Waypoint->GetLocation();
  INT Stacked = 0;
  ForEachDialogActor(_Waypoint, [&](const AActor* _Dialog) {
    // The start rises by 30 for each dialogue: the third line leaves 60 above the waypoint.
    _OutLines.AddItem(FDebugLine{P + FVector(0.f, 0.f, DialogStackStep * (FLOAT)Stacked), _Dialog->Location, PaleBlue,
                                 LinkThickness, 0.f});
    ++Stacked;
  });
  if (const AWaypointPatrol* Patrol = FirstJoinedPatrol(_Waypoint)) {
    _OutLines.AddItem(FDebugLine{P, Patrol->Location, Amber, LinkThickness, 0.f});
    const FColor Color = LinkColor(_Waypoint);
    ForEachPatrolLeg(_Waypoint, Patrol, [&](const FVector& _A, const FVector& _B) { AddDashedArc(_OutLines, _A, _B, Color); });
  }
  for (INT Index = 0; Index < _Waypoint->GetNextWaypointCount(); ++Index) {
    IWaypointInterface* Next = _Waypoint->GetNextWaypoint(Index);
    if (!Next) continue;
    const FVector End = Next->GetLocation();
    const FColor Color = LinkColorTo(_Waypoint, Next);
    // When the other waypoint links back, it draws its own arrow towards this one, so a single
    // arrow is enough here.
    if (Next->HasNextWaypoint(_Waypoint) >= 0) {
      _OutLines.AddItem(FDebugLine{P, End, Color, LinkThickness, LinkArrowSize});
    } else {
      // A one-way link: two arrows meet half way, so the direction reads at any zoom.
      const FVector Middle = (P + End) * 0.5f;
      _OutLines.AddItem(FDebugLine{P, Middle, Color, LinkThickness, LinkArrowSize});
      _OutLines.AddItem(FDebugLine{Middle, End, Color, LinkThickness, LinkArrowSize});
    }
  }
  ForEachInvestigationLink(_Waypoint, [&](const AActor* _Other) { AddDashedLine(_OutLines, P, _Other->Location); });
  // The closing line belongs to the end of a chain. A waypoint with neither next nor previous
  // links is alone and gets none.
  if (_Waypoint->GetNextWaypointCount() == 0 && _Waypoint->GetPreviousWaypointCount() > 0) {
    const FColor Dark = Darken(LinkColor(_Waypoint));
    if (_Waypoint->IsRenderingLinkLastWithFirst()) {
      if (IWaypointInterface* First = _Waypoint->FindFirstWaypoint()) {
        _OutLines.AddItem(FDebugLine{P, First->GetLocation(), Dark, LinkThickness, LinkArrowSize});
      }
    } else if (_Waypoint->IsRenderingLinkLastOnItself()) {
      // The centre lies one radius beyond the waypoint, away from the previous one, so with a
      // level approach the circle touches the waypoint. Without a direction the circle is centred
      // on the waypoint.
      const FVector Centre = P + DirectionFromPrevious(_Waypoint) * SelfLoopRadius;
      FVector Last = Centre + FVector(SelfLoopRadius, 0.f, 0.f);
      // Nine segments of 40 degrees make 360, so the last one ends where the first began. Segments
      // 2, 4, 6 and 8 carry an arrow to show the way round.
      for (INT Segment = 1; Segment <= 9; ++Segment) {
        const FLOAT Angle = (FLOAT)Segment * (40.f * PI / 180.f);
        const FVector Point = Centre + FVector(appCos(Angle), appSin(Angle), 0.f) * SelfLoopRadius;
        _OutLines.AddItem(FDebugLine{Last, Point, Dark, LinkThickness, (Segment % 2 == 0) ? LinkArrowSize : 0.f});
        Last = Point;
      }
    }
  }
  if (IWaypointInterface* Spawn = UnlinkedSpawnWaypoint(_Waypoint)) {
    FColor Color = Darken(LinkColor(_Waypoint));
    // Shifts the darkened colour towards red to set it apart from ordinary links: a red of 200 is
    // darkened to 80 and ends at 180. The limit matters because 156 plus 100 would wrap round to 0
    // in a byte.
    Color.R = Color.R >= 156 ? 255 : (BYTE)(Color.R + 100);
    _OutLines.AddItem(FDebugLine{P, Spawn->GetLocation(), Color, LinkThickness, LinkArrowSize});
  }
}

// ---------------------------------------------------------------------------------------------

FWaypointLinesSceneProxy::FWaypointLinesSceneProxy(const UPrimitiveComponent* _Component)
    : FDebugRenderSceneProxy(_Component), mOwner(_Component ? _Component->Owner : nullptr) {}

FPrimitiveViewRelevance FWaypointLinesSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  // The editor shows hidden actors; the game does not.
  Relevance.bDynamicRelevance = mOwner && IsShown(_View) && (GIsEditor || !mOwner->bHidden);
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  return Relevance;
}

void FWaypointLinesSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                                                   DWORD /*_Flags*/) {
  // The renderer may call this for several depth groups; lines are drawn in the component's own
  // one so that they do not appear twice.
  if (!_PDI || _DPGIndex != GetDepthPriorityGroup(_View)) return;
  for (const FDebugLine& Line : Lines) {
    const FVector Delta = Line.End - Line.Start;
    // A line of no length has no direction to turn an arrow to, so it goes through the plain
    // branch.
    if (Line.ArrowSize > 0.f && Delta.SizeSquared() > 0.f) {
      // The arrow is built along the X axis, so it is first turned to the line's direction and
      // then moved to its start. The other order would swing the start around the origin.
      const FMatrix ArrowToWorld = FRotationMatrix(Delta.Rotation()) * FTranslationMatrix(Line.Start);
      // The line's thickness is not passed on here; it applies to the plain lines below.
      DrawDirectionalArrow(_PDI, ArrowToWorld, FLinearColor(Line.Color), Delta.Size(), Line.ArrowSize, (BYTE)_DPGIndex);
    } else {
      _PDI->DrawLine(Line.Start, Line.End, FLinearColor(Line.Color), (BYTE)_DPGIndex, Line.Thickness);
    }
  }
}

FWaypointRenderingSceneProxy::FWaypointRenderingSceneProxy(UWaypointRenderingComponent* _Component)
    : FWaypointLinesSceneProxy(_Component), mComponent(_Component) {}

void FWaypointRenderingSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View,
                                                       UINT _DPGIndex, DWORD _Flags) {
  if (!GIsEditor) return;
  // Lines are gathered at draw time and kept until the flag is set again. A waypoint that moves or
  // is linked anew therefore shows its old lines until a rebuild is asked for.
  if (mComponent && mComponent->mbRebuildLines) {
    // The cast removes const because the waypoint interface is used through a pointer that is not
    // const; building the lines does not set anything on the actor.
    BuildWaypointRenderingLines(WaypointView(const_cast<AActor*>(mOwner)), Lines);
    mComponent->mbRebuildLines = 0;
  }
  FWaypointLinesSceneProxy::DrawDynamicElements(_PDI, _View, _DPGIndex, _Flags);
}

UWaypointRenderingComponent::UWaypointRenderingComponent() { MakeQuiet(this); }

// Grows a box from the waypoint over the ends of its lines. An owner that is not a waypoint gets
// the base class's bounds.
void UWaypointRenderingComponent::UpdateBounds() {
  IWaypointInterface* Waypoint = WaypointView(Owner);
  if (!Waypoint) {
    UPrimitiveComponent::UpdateBounds();
    return;
  }
  const FVector P = Waypoint->GetLocation();
  FBox Box(P, P);
  INT Stacked = 0;
  ForEachDialogActor(Waypoint, [&](const AActor* _Dialog) {
    Box += _Dialog->Location;
    Box += P + FVector(0.f, 0.f, 55.f + 20.f * (FLOAT)Stacked);
    ++Stacked;
  });
  if (const AWaypointPatrol* Patrol = FirstJoinedPatrol(Waypoint)) {
    Box += Patrol->Location;
    ForEachPatrolLeg(Waypoint, Patrol, [&](const FVector& _A, const FVector& _B) {
      Box += _A;
      Box += _B;
      // The arc peaks 50 above the middle of the leg, so 54 leaves a little room over it.
      Box += (_A + _B) * 0.5f + FVector(0.f, 0.f, 54.f);
    });
  }
  for (INT Index = 0; Index < Waypoint->GetNextWaypointCount(); ++Index) {
    if (IWaypointInterface* Next = Waypoint->GetNextWaypoint(Index)) Box += Next->GetLocation();
  }
  // Links from previous waypoints are drawn by those waypoints, so these positions widen the box
  // beyond this component's own links.
  for (INT Index = 0; Index < Waypoint->GetPreviousWaypointCount(); ++Index) {
    if (IWaypointInterface* Previous = Waypoint->GetPreviousWaypoint(Index)) Box += Previous->GetLocation();
  }
  ForEachInvestigationLink(Waypoint, [&](const AActor* _Other) { Box += _Other->Location; });
  if (IWaypointInterface* Spawn = UnlinkedSpawnWaypoint(Waypoint)) Box += Spawn->GetLocation();
  // The far side of the self loop is two radii, 80 units, from the waypoint. The point is added
  // whether or not a loop is drawn, and without a direction it is the waypoint itself.
  Box += P + DirectionFromPrevious(Waypoint) * (2.f * SelfLoopRadius);
  SetBoundsFromBox(Bounds, Box);
}

FPrimitiveSceneProxy* UWaypointRenderingComponent::CreateSceneProxy() {
  // A new proxy starts with an empty list, so without this request it would have nothing to draw.
  mbRebuildLines = 1;
  return new FWaypointRenderingSceneProxy(this);
}

// ---------------------------------------------------------------------------------------------

namespace {
// Visits the smart object of each interact action that has one set; the component's lines and
// bounds both rely on it.
template <typename Visit>
void ForEachInteractedSmartObject(IWaypointInterface* _Waypoint, Visit&& _Visit) {
  TArray<UWaypointAction*> Interacts;
  _Waypoint->FindAllActions(UWaypointAction_Interact::StaticClass(), Interacts);
  for (UWaypointAction* Action : Interacts) {
    const UWaypointAction_Interact* Interact = Cast<UWaypointAction_Interact>(Action);
    if (Interact && Interact->mSmartObject) _Visit(static_cast<const AActor*>(Interact->mSmartObject));
  }
}
}  // namespace

UWaypointInteractionRenderingComponent::UWaypointInteractionRenderingComponent() { MakeQuiet(this); }

void UWaypointInteractionRenderingComponent::UpdateBounds() {
  IWaypointInterface* Waypoint = WaypointView(Owner);
  if (!Waypoint) {
    UPrimitiveComponent::UpdateBounds();
    return;
  }
  // The box starts as the waypoint's single point, so without smart objects the bounds have no
  // size but the right place.
  FBox Box(Waypoint->GetLocation(), Waypoint->GetLocation());
  ForEachInteractedSmartObject(Waypoint, [&](const AActor* _SmartObject) { Box += _SmartObject->Location; });
  SetBoundsFromBox(Bounds, Box);
}

FPrimitiveSceneProxy* UWaypointInteractionRenderingComponent::CreateSceneProxy() {
  FWaypointLinesSceneProxy* Proxy = new FWaypointLinesSceneProxy(this);
  IWaypointInterface* Waypoint = WaypointView(Owner);
  // Outside the editor the proxy is still created, just without lines.
  if (GIsEditor && Waypoint) {
    const FVector P = Waypoint->GetLocation();
    ForEachInteractedSmartObject(Waypoint, [&](const AActor* _SmartObject) {
      // The end points are copied at this moment, so a smart object that moves later needs a new
      // proxy for its line to follow.
      Proxy->Lines.AddItem(FDebugLine{P, _SmartObject->Location, White, 1.f, LinkArrowSize});
    });
  }
  return Proxy;
}

// ---------------------------------------------------------------------------------------------

namespace {
// The sockets and the current selection come from one call, so that the selected index refers to
// this very list.
struct FOwnerSockets {
  TArray<UWaypointSocket*> Sockets;
  FWaypointSocketSelection Selection;
};

FOwnerSockets GatherSockets(AActor* _Owner) {
  FOwnerSockets Result;
  // An owner that is not a waypoint leaves the list empty, and the loops over it do nothing.
  if (IWaypointInterface* Waypoint = WaypointView(_Owner)) Waypoint->GetSockets(Result.Sockets, Result.Selection);
  return Result;
}

FVector SocketWorldPosition(const AActor* _Owner, const UWaypointSocket* _Socket) {
  // Sockets are stored relative to their actor, so they follow when it is moved or turned.
  return _Owner->LocalToWorld().TransformFVector(_Socket->mLocalPosition);
}
}  // namespace

USocketWaypointRenderingComponent::USocketWaypointRenderingComponent() { MakeQuiet(this); }

void USocketWaypointRenderingComponent::UpdateBounds() {
  if (!WaypointView(Owner)) {
    // Without a waypoint nothing is drawn, so empty bounds replace the ones the base class would
    // give.
    Bounds = FBoxSphereBounds(FVector(), FVector(), 0.f);
    return;
  }
  FBox Box(Owner->Location, Owner->Location);
  const FOwnerSockets Gathered = GatherSockets(Owner);
  for (const UWaypointSocket* Socket : Gathered.Sockets) {
    if (Socket) Box += SocketWorldPosition(Owner, Socket);
  }
  SetBoundsFromBox(Bounds, Box);
}

FPrimitiveSceneProxy* USocketWaypointRenderingComponent::CreateSceneProxy() {
  return new FSocketWaypointRenderingSceneProxy(this);
}

// The owner is kept only if it is a waypoint, so the methods below need no further test than the
// one for null.
FSocketWaypointRenderingSceneProxy::FSocketWaypointRenderingSceneProxy(const USocketWaypointRenderingComponent* _Component)
    : FPrimitiveSceneProxy(_Component), mOwner(_Component && WaypointView(_Component->Owner) ? _Component->Owner : nullptr) {}

FSocketWaypointRenderingSceneProxy::~FSocketWaypointRenderingSceneProxy() {
  // The proxy made these objects with new and deletes them here; the list handed out by
  // CreateHitProxies holds plain pointers to them and must not be used afterwards.
  for (HTrackSocketProxy* HitProxy : mHitProxies) delete HitProxy;
}

HHitProxy* FSocketWaypointRenderingSceneProxy::CreateHitProxies(const UPrimitiveComponent* _Component,
                                                                TArray<HHitProxy*>& _OutHitProxies) {
  if (GIsEditor && mOwner) {
    const FOwnerSockets Gathered = GatherSockets(mOwner);
    // An empty socket entry gets a hit proxy too. Skipping it would shift the later indexes, and a
    // click would pick the wrong socket when drawing.
    for (INT Index = 0; Index < Gathered.Sockets.Num(); ++Index) {
      HTrackSocketProxy* HitProxy = new HTrackSocketProxy(mOwner, Index);
      mHitProxies.AddItem(HitProxy);
      _OutHitProxies.AddItem(HitProxy);
    }
  }
  return FPrimitiveSceneProxy::CreateHitProxies(_Component, _OutHitProxies);
}

FPrimitiveViewRelevance FSocketWaypointRenderingSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  Relevance.bDynamicRelevance = IsShown(_View);
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  return Relevance;
}

void FSocketWaypointRenderingSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View,
                                                             UINT _DPGIndex, DWORD _Flags) {
  if (!_PDI || !GIsEditor || !mOwner) return;
  // The lists are filled again for each draw, so moved, renamed or newly selected sockets show
  // without a new proxy.
  mLines.Empty();
  mPoints.Empty();
  mTexts.Empty();
  const FOwnerSockets Gathered = GatherSockets(mOwner);
  const FMatrix OwnerToWorld = mOwner->LocalToWorld();
  const FColor SelectionColor(220, 0, 220, 255);
  const FColor PointColor(220, 220, 220, 255);
  for (INT Index = 0; Index < Gathered.Sockets.Num(); ++Index) {
    const UWaypointSocket* Socket = Gathered.Sockets(Index);
    if (!Socket) continue;
    const FVector Position = OwnerToWorld.TransformFVector(Socket->mLocalPosition);
    FVector Direction = OwnerToWorld.TransformNormal(Socket->mLocalRotation.Vector());
    // The owner's scale can change the length, so the direction is normalised. One too short to
    // normalise becomes zero, and the socket's direction line then shrinks to a point.
    Direction = Direction.Size() < 1e-4f ? FVector() : Direction.SafeNormal();
    // The index alone would also match sockets of other actors, so the selection's owner has to
    // match as well.
    const UBOOL bSelected = Gathered.Selection.mOwner == mOwner && Gathered.Selection.mSocketIndex == Index;
    const FColor Color = bSelected ? SelectionColor : PointColor;
    const FVector& Local = Socket->mLocalPosition;
    // A socket at the actor's own origin needs no line from the actor, as it would have no length.
    if (Abs(Local.X) >= 1e-4f || Abs(Local.Y) >= 1e-4f || Abs(Local.Z) >= 1e-4f) {
      mLines.AddItem(FSocketLine{mOwner->Location, Position, Color, 2, 8.f});
    }
    // Set right before the point is drawn, so a click on the point leads to this socket. The index
    // is checked because the socket list may have grown since the hit proxies were made.
    if (_PDI->IsHitTesting()) _PDI->SetHitProxy(mHitProxies.IsValidIndex(Index) ? mHitProxies(Index) : nullptr);
    mPoints.AddItem(FSocketPoint{Position, Color, 15.f});
    _PDI->DrawPoint(Position, FLinearColor(Color), 15.f, 1);
    // Shows where the socket faces with a line of 30 units, always in white, even when the socket
    // is selected.
    mLines.AddItem(FSocketLine{Position, Position + Direction * 30.f, FColor(255, 255, 255, 255), 0, 8.f});
    if (Socket->mSocketName != NAME_None) {
      FDebugRenderSceneProxy::FDebugText Text;
      Text.Location = Position;
      Text.Text = Socket->mSocketName.ToString();
      Text.Color = FColor(255, 255, 128, 255);
      Text.XScale = 0.65f;
      Text.YScale = 0.65f;
      mTexts.AddItem(Text);
    }
  }
  // Cleared before the lines are drawn, otherwise a click on one of them would count as a hit on
  // the last socket.
  if (_PDI->IsHitTesting()) _PDI->SetHitProxy(nullptr);
  for (const FSocketLine& Line : mLines) {
    _PDI->DrawLine(Line.Start, Line.End, FLinearColor(Line.Color), Line.DepthPriority, Line.Thickness);
  }
  FPrimitiveSceneProxy::DrawDynamicElements(_PDI, _View, _DPGIndex, _Flags);
}

DWORD FSocketWaypointRenderingSceneProxy::GetMemoryFootprint() const {
  // Counts the room the arrays have reserved, not the entries in use, since emptied arrays may
  // still hold memory between draws.
  return (DWORD)(384 + mHitProxies.Max() * sizeof(HTrackSocketProxy*) + mLines.Max() * sizeof(FSocketLine) +
                 mPoints.Max() * sizeof(FSocketPoint) + mTexts.Max() * sizeof(FDebugRenderSceneProxy::FDebugText));
}
