// The waypoints of the waypoint system as AI actors: the base placed in levels and the
// investigation waypoints that searches walk.
#pragma once

#include "GloamAIActor.h"

class AWaypoint : public AGloamAIActor {
  DECLARE_CLASS(AWaypoint, AGloamAIActor, CLASS_Placeable, GloamGame)

public:
  FGuid mGuid;
  // Bit 0: an NPC saved while alerted comes back calm here (container 1) rather than searching (2).
  INT mFlags = 0;
  // Its number on its route, kept in NPC records.
  INT mNumber = 0;

  // Its GUID; none for a class default object, an archetype or what lies inside one.
  FGuid* GetGuid() override;
};

// A waypoint an investigation goes to; it enters the AI manager's index a second time at begin play.
class AWaypointInvestigation : public AWaypoint {
  DECLARE_CLASS(AWaypointInvestigation, AWaypoint, CLASS_Placeable, GloamGame)

public:
  void PostBeginPlay() override;
  void ClearComponents() override;
};

class UGloamRoomSystem;

// The first investigation waypoint of the room within the radius of the location; null when there
// is none or no room system.
AWaypointInvestigation* FindInvestigationWaypointNear(const UGloamRoomSystem* _Rooms, const FVector& _Location, INT _RoomId,
                                                      FLOAT _Radius);
