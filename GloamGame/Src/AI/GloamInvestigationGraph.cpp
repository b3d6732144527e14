#include "GloamInvestigationGraph.h"

#include "GloamKynapseRoom.h"
#include "Navigation/WaypointNodeIterator.h"
#include "UnClassBuilder.h"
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
