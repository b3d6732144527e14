#include "GloamInvestigationGraph.h"

#include "GloamKynapseRoom.h"
#include "Navigation/WaypointNodeIterator.h"
#include "UnClassBuilder.h"
#include "UnMap.h"
#include "Waypoint.h"


IMPLEMENT_CLASS(UInvestigationGraph) {
  CONFIG(Engine);
  PROPERTY(mLinkedWaypoints, CPF_Transient);
  PROPERTY(mMemberWaypoints, CPF_Transient);
}

UInvestigationGraph::~UInvestigationGraph() = default;

void UInvestigationGraph::PostLoad() { Super::PostLoad(); }

void UInvestigationGraph::SetActionPathOnNodes(IWaypointInterface* _Root) {
  // The walk meets the root first and again when it is a member: it is handed the graph once, last.
  for (FWaypointNodeIterator It(_Root); It; It.Next()) {
    if (It.GetCurrent() != _Root) It.GetCurrent()->SetActionPath(this);
  }
  if (_Root) _Root->SetActionPath(this);
}

void UInvestigationGraph::Refresh(const AGloamKynapseRoom* _Room) {
  mMemberWaypoints.Empty();
  if (!_Room) return;
  for (AActor* Actor : _Room->mActors) {
    AWaypointInvestigation* Waypoint = Cast<AWaypointInvestigation>(Actor);
    if (Waypoint && !Waypoint->IsPendingKillActor()) mMemberWaypoints.AddUniqueItem(Waypoint);
  }
}

void SearchInvestigationGraph(AWaypointInvestigation* _Start, FLOAT _MaxCost, EGloamInvestigationCost _CostKind,
                              TArray<FGloamInvestigationReach>& _OutReached) {
  if (!_Start || _Start->IsPendingKillActor() || _MaxCost < 0.f) return;
  // A room's graph holds a handful of waypoints: a plain open list is enough.
  TArray<FGloamInvestigationReach> Open;
  TMap<AWaypointInvestigation*, FLOAT> Best;
  TMap<AWaypointInvestigation*, UBOOL> Settled;
  Open.AddItem({_Start, 0.f});
  Best.Set(_Start, 0.f);
  while (Open.Num()) {
    // The cheapest open entry; among equal ones the first opened, so a search always lists alike.
    INT Cheapest = 0;
    for (INT i = 1; i < Open.Num(); ++i) {
      if (Open[i].Cost < Open[Cheapest].Cost) Cheapest = i;
    }
    const FGloamInvestigationReach Current = Open[Cheapest];
    Open.Remove(Cheapest);
    if (Settled.Find(Current.Waypoint)) continue;
    Settled.Set(Current.Waypoint, TRUE);
    _OutReached.AddItem(Current);
    for (AWaypointInvestigation* Next : Current.Waypoint->mNeighbours) {
      if (!Next || Next->IsPendingKillActor() || Settled.Find(Next)) continue;
      const FLOAT Length = (Next->Location - Current.Waypoint->Location).Size();
      const FLOAT Cost = Current.Cost + (_CostKind == INVESTIGATIONCOST_DistanceSquared ? Length * Length : Length);
      if (Cost > _MaxCost) continue;
      if (const FLOAT* Known = Best.Find(Next); Known && *Known <= Cost) continue;
      Best.Set(Next, Cost);
      Open.AddItem({Next, Cost});
    }
  }
}
