// The investigation graph: the investigation waypoints of the navigation rooms and their links,
// which the searches of the activity map walk from a start waypoint.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class AGloamKynapseRoom;
class AWaypointInvestigation;

// The investigation waypoints of one room.
class UInvestigationGraph : public UObject {
  DECLARE_CLASS(UInvestigationGraph, UObject, 0, GloamGame)

public:
  TArray<AWaypointInvestigation*> mWaypoints;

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
