// The investigation graph: the action path of investigation waypoints, which keeps its member
// waypoints explicitly (its searches are Navigation/GloamInvestigationSearch.h's).
#pragma once

#include "Navigation/ActionPath.h"
#include "UnArray.h"
#include "UnObject.h"

class AGloamKynapseRoom;
class AWaypointInvestigation;

class UInvestigationGraph : public UActionPathObject {
  DECLARE_CLASS(UInvestigationGraph, UActionPathObject, 0, GloamGame)

public:
  // Waypoints of other graphs linked to members of this one.
  TArray<AWaypointInvestigation*> mLinkedWaypoints;
  // In the order they joined; the route walk visits them from the last to the first.
  TArray<AWaypointInvestigation*> mMemberWaypoints;

  ~UInvestigationGraph() override;
  void PostLoad() override;
  void SetActionPathOnNodes(IWaypointInterface* _Root) override;

  // Lists the room's live investigation waypoints again.
  void Refresh(const AGloamKynapseRoom* _Room);
};
