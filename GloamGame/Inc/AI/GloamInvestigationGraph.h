// The investigation graph: the action path of investigation waypoints, which keeps its member
// waypoints explicitly (they are not chained by next links), and the searches of the activity map
// that walk the waypoints' links from a start waypoint.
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

// A waypoint a search reached, with the cost of the cheapest way there.
struct FGloamInvestigationReach {
  AWaypointInvestigation* Waypoint = nullptr;
  FLOAT Cost = 0.f;
};

// How an edge costs: its length, or its length squared.
enum EGloamInvestigationCost { INVESTIGATIONCOST_Distance, INVESTIGATIONCOST_DistanceSquared };

// Uniform-cost search over the waypoints' links from the start (cost 0, listed first): every
// waypoint whose cheapest way costs no more than _MaxCost, in the order the search settles them.
void SearchInvestigationGraph(AWaypointInvestigation* _Start, FLOAT _MaxCost, EGloamInvestigationCost _CostKind,
                              TArray<FGloamInvestigationReach>& _OutReached);
