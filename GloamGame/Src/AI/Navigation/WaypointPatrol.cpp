/*
 * Keeps the members of a patrol together by scaling their speed with the path each still has to
 * cover. Members and MemberInfo are parallel arrays changed through AddMember and RemoveMember,
 * while SetCurrentPatrol maintains the NPC's own link to its patrol. For the speed, the most
 * advanced member is found, the path of each counted member up to that member's waypoint is
 * measured, and its difference from the average becomes the factor. With a positive _K, members
 * further behind than average speed up and those ahead slow down.
 */
#include "Navigation/WaypointPatrol.h"

#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "Waypoint.h"

#include <algorithm>

IMPLEMENT_STRUCT(FWaypointPatrolMemberInfo, GloamGame) {
  PROPERTY(WaypointCount);
  PROPERTY(JoinIndex);
  PROPERTY(Distance);
}

IMPLEMENT_CLASS(AWaypointPatrol) {
  CONFIG(Engine);
  PROPERTY(Members, CPF_Transient);
  PROPERTY(MemberInfo, CPF_Transient);
  PROPERTY(Waypoints, CPF_Edit);
  PROPERTY(LostMemberName, CPF_Transient);
  PROPERTY(LostMemberLocation, CPF_Transient);
  PROPERTY(LostMemberValue, CPF_Transient);
  PROPERTY(AverageDistance, CPF_Transient);
  PROPERTY_BOOL(bMembersDirty, CPF_Transient);
}

IMPLEMENT_CLASS(UWaypointAction_Patrol) { PROPERTY(mPatrol, CPF_Edit); }

IMPLEMENT_CLASS(UWaypointAction_JoinPatrol) {}

IMPLEMENT_CLASS(UWaypointAction_QuitPatrol) {}

// Adding a member again makes no second entry but resets its info from its present route.
// JoinIndex is the first waypoint with a join action and keeps its default if there is none. The
// NPC's own link is not set here: callers follow up with SetCurrentPatrol.
UBOOL AWaypointPatrol::AddMember(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return FALSE;
  INT Index = Members.FindItemIndex(_NPC);
  if (Index == INDEX_NONE) {
    Index = Members.AddItem(_NPC);
    MemberInfo.AddItem(FWaypointPatrolMemberInfo());
  }
  FWaypointPatrolMemberInfo& Info = MemberInfo(Index);
  Info = FWaypointPatrolMemberInfo();
  const FGloamRouteCursor& Route = _NPC->mRoute;
  Info.WaypointCount = Route.mWaypoints.Num();
  for (INT Waypoint = 0; Waypoint < Route.mWaypoints.Num(); ++Waypoint) {
    if (Route.HasAction(Waypoint, UWaypointAction_JoinPatrol::StaticClass())) {
      Info.JoinIndex = Waypoint;
      break;
    }
  }
  bMembersDirty = 1;
  return TRUE;
}

void AWaypointPatrol::RemoveMember(AGloamPawn_NPC* _NPC, UBOOL _bDissolveWhenOne) {
  const INT Index = _NPC ? Members.FindItemIndex(_NPC) : INDEX_NONE;
  // An NPC that is not listed leaves here, so its patrol link is not touched.
  if (Index == INDEX_NONE) return;
  // Both arrays lose the same slot, so they stay parallel.
  Members.RemoveSwap(Index);
  // RemoveSwap moves the last member into the gap, so a member index held across this call may no
  // longer fit.
  MemberInfo.RemoveSwap(Index);
  Members.Shrink();
  MemberInfo.Shrink();
  bMembersDirty = 1;
  SetCurrentPatrol(_NPC, nullptr);
  if (_bDissolveWhenOne && Members.Num() == 1) {
    // The last member's link is cleared while Members(0) still exists; afterwards it could not be
    // found.
    SetCurrentPatrol(Members(0), nullptr);
    Members.Empty();
    MemberInfo.Empty();
  }
}

void AWaypointPatrol::RecordLostMember(AGloamPawn_NPC* _NPC) {
  if (!_NPC) {
    LostMemberName = NAME_None;
    return;
  }
  LostMemberName = _NPC->GetFName() == NAME_None ? FName(TEXT("<uninitialized>")) : _NPC->GetFName();
  LostMemberLocation = _NPC->GetLostReferencePoint() + FVector(0.f, 0.f, 50.f);
  LostMemberValue = _NPC->GetLostMemberValue();
  LostMemberTime = appSeconds();
}

// Members that are dead or have no route are left out, so they neither set the lead nor pull on
// the average.
UBOOL AWaypointPatrol::IsCountedMember(const AGloamPawn_NPC* _NPC) const {
  return _NPC && _NPC->IsLivePawn() && _NPC->mRoute.HasRoute();
}

// Counts waypoints since the join. With 5 waypoints and a join at 1, index 3 gives 3 - 1 = 2 on
// the way out and 10 - 3 - 2 - 1 = 4 on the way back. At the last waypoint, index 4, both
// directions give 3, so the count does not jump at the turn.
INT AWaypointPatrol::GetProgress(INT _Member) const {
  const AGloamPawn_NPC* NPC = Members(_Member);
  const FWaypointPatrolMemberInfo& Info = MemberInfo(_Member);
  const INT Current = NPC->mRoute.GetIndex();
  // The return leg of a back-and-forth route carries the count on past the last waypoint.
  return (NPC->mbRouteForward ? Current : 2 * Info.WaypointCount - Current - 2) - Info.JoinIndex;
}

// _Waypoints includes the waypoint the member is heading for: 1 measures only from the NPC to that
// waypoint, 3 adds the two legs after it. Where the route cannot be stepped further the sum ends
// early.
FLOAT AWaypointPatrol::MeasurePathAhead(INT _Member, INT _Waypoints) const {
  const AGloamPawn_NPC* NPC = Members(_Member);
  const FGloamRouteCursor& Route = NPC->mRoute;
  const UBOOL bForward = NPC->mbRouteForward;
  FVector From = NPC->Location;
  INT Waypoint = Route.GetIndex();
  FLOAT Length = 0.f;
  for (INT Count = 0; Count < _Waypoints; ++Count) {
    const FVector To = Route.GetWaypointLocation(Waypoint);
    Length += (To - From).Size();
    From = To;
    if (Count + 1 < _Waypoints) {
      if (!Route.CanStep(Waypoint, bForward)) break;
      Waypoint = Route.Step(Waypoint, bForward);
    }
  }
  return Length;
}

void AWaypointPatrol::UpdateMemberDistances() {
  bMembersDirty = 0;
  TArray<INT> Counted;
  TArray<INT> Progress;
  INT Lead = 0;
  for (INT Member = 0; Member < Members.Num(); ++Member) {
    if (!IsCountedMember(Members(Member))) continue;
    const INT MemberProgress = GetProgress(Member);
    // The first counted member sets the lead outright, because progress can be negative: a member
    // at index 0 with its join at 1 has -1, and a lead starting from 0 would be too high.
    Lead = Counted.Num() == 0 ? MemberProgress : std::max(Lead, MemberProgress);
    Counted.AddItem(Member);
    Progress.AddItem(MemberProgress);
  }
  // Without counted members the old average stays, and the division below never sees zero.
  if (Counted.Num() == 0) return;
  FLOAT Sum = 0.f;
  for (INT Entry = 0; Entry < Counted.Num(); ++Entry) {
    const INT Member = Counted(Entry);
    // Each member is measured up to the leader's current waypoint. With a lead of 4, a member at 2
    // covers 4 - 2 + 1 = 3 waypoints and the leader itself 1.
    MemberInfo(Member).Distance = MeasurePathAhead(Member, Lead - Progress(Entry) + 1);
    Sum += MemberInfo(Member).Distance;
  }
  AverageDistance = Sum / Counted.Num();
}

FLOAT AWaypointPatrol::GetPatrolSpeedFactor(AGloamPawn_NPC* _NPC) {
  const INT Member = _NPC ? Members.FindItemIndex(_NPC) : INDEX_NONE;
  if (Member == INDEX_NONE) return 1.f;
  UpdateMemberDistances();
  const FLOAT Offset = MemberInfo(Member).Distance - AverageDistance;
  // The clamp and the scale together keep the factor within -1 to 1: an offset of 100 gives 0.4,
  // and anything from 250 up gives 1.
  return std::clamp(Offset, -250.f, 250.f) * 0.004f;
}

UBOOL AWaypointPatrol::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  const UBOOL bTicked = Super::Tick(DeltaSeconds, TickType);
  bMembersDirty = 1;
  return bTicked;
}

UBOOL UWaypointAction_JoinPatrol::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  if (!_Context) return TRUE;
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  if (!NPC) return TRUE;
  if (NPC->mPatrol && NPC->mPatrol != mPatrol) {
    NPC->mPatrol->RemoveMember(NPC, FALSE);
    // RemoveMember does not clear the link of an NPC it does not list, so it is cleared here too.
    // After a normal removal the repeat changes nothing.
    SetCurrentPatrol(NPC, nullptr);
  }
  if (mPatrol) {
    mPatrol->AddMember(NPC);
    SetCurrentPatrol(NPC, mPatrol);
    _OutStep.NothingToReport = 0;
  }
  return TRUE;
}

UBOOL UWaypointAction_QuitPatrol::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  if (!_Context) return TRUE;
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  if (NPC && mPatrol) {
    // FALSE lets a single remaining member stay in the patrol instead of dissolving it.
    mPatrol->RemoveMember(NPC, FALSE);
    _OutStep.NothingToReport = 0;
  }
  return TRUE;
}

void SetCurrentPatrol(AGloamPawn_NPC* _NPC, AWaypointPatrol* _Patrol) {
  if (!_NPC) return;
  // Kept only when there is a patrol to leave, so clearing the link twice does not lose the
  // previous one, which NotifyPatrolMemberLost falls back on.
  if (_NPC->mPatrol) _NPC->mPreviousPatrol = _NPC->mPatrol;
  _NPC->mPatrol = _Patrol;
}

// Serves an NPC that starts partway along a patrol and so has not run its join action: from the
// start waypoint it goes back along the previous links and applies the first usable join it finds.
UBOOL JoinPatrolFromInside(AGloamPawn_NPC* _NPC, IWaypointInterface* _Start) {
  if (!_NPC || !_Start || !_Start->IsInsidePatrol()) return FALSE;
  // Previous links may close a circle without a usable join action: each waypoint is asked once.
  TArray<AWaypoint*> Visited;
  for (AWaypoint* Node = Cast<AWaypoint>(_Start->GetWaypointObject()); Node && !Visited.ContainsItem(Node);) {
    Visited.AddItem(Node);
    auto* Join = Cast<UWaypointAction_JoinPatrol>(Node->FindAction(UWaypointAction_JoinPatrol::StaticClass()));
    if (Join && Join->mPatrol) {
      Join->mPatrol->AddMember(_NPC);
      SetCurrentPatrol(_NPC, Join->mPatrol);
      return TRUE;
    }
    // Only the first previous link is followed, so a join on another incoming branch is not found.
    IWaypointInterface* Previous = Node->GetPreviousWaypoint(0);
    Node = Previous ? Cast<AWaypoint>(Previous->GetWaypointObject()) : nullptr;
  }
  return FALSE;
}

FLOAT GetPatrolSpeedScale(AGloamPawn_NPC* _NPC, FLOAT _K) {
  // _K sets how strongly the factor acts: with 0.2, a member's speed scale stays between 0.8 and
  // 1.2.
  return _NPC && _NPC->mPatrol ? 1.f + _K * _NPC->mPatrol->GetPatrolSpeedFactor(_NPC) : 1.f;
}

void NotifyPatrolMemberLost(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return;
  // An NPC that has already quit is recorded with the patrol it left last; RemoveMember then does
  // nothing if that patrol no longer lists it.
  AWaypointPatrol* Patrol = _NPC->mPatrol ? _NPC->mPatrol : _NPC->mPreviousPatrol;
  if (!Patrol) return;
  Patrol->RecordLostMember(_NPC);
  Patrol->RemoveMember(_NPC, FALSE);
}
