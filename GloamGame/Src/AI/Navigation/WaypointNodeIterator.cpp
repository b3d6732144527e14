#include "Navigation/WaypointNodeIterator.h"

#include "GloamInvestigationGraph.h"
#include "Waypoint.h"

FWaypointNodeIterator::FWaypointNodeIterator(IWaypointInterface* _Start) : mCurrent(_Start) {
  if (!_Start) return;
  if (Cast<AWaypointInvestigation>(_Start->GetWaypointObject())) {
    // Investigation waypoints are not linked into a chain: the graph lists its members.
    mMode = MODE_InvestigationMembers;
    if (UInvestigationGraph* Graph = Cast<UInvestigationGraph>(_Start->GetActionPath())) {
      mPending.Reserve(Graph->mMemberWaypoints.Num());
      for (AWaypointInvestigation* Member : Graph->mMemberWaypoints) {
        if (IWaypointInterface* Node = InterfaceCast<IWaypointInterface>(Member)) mPending.AddItem(Node);
      }
    }
    return;
  }
  mVisited.Add(_Start);
  PushChildren();
}

void FWaypointNodeIterator::Next() {
  if (mPending.Num() == 0) {
    mCurrent = nullptr;
    return;
  }
  // The walk frees its storage when it ends, not on every pop.
  mCurrent = mPending.Pop(FALSE);
  if (mMode == MODE_NextLinks) PushChildren();
}

void FWaypointNodeIterator::PushChildren() {
  if (!mCurrent) return;
  for (INT Index = 0; Index < mCurrent->GetNextWaypointCount(); ++Index) {
    IWaypointInterface* Child = mCurrent->GetNextWaypoint(Index);
    if (!Child) continue;
    UBOOL bVisited = FALSE;
    mVisited.Add(Child, &bVisited);
    if (!bVisited) mPending.AddItem(Child);
  }
}
