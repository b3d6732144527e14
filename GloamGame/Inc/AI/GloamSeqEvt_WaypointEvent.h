// Level scripting: a waypoint's routine reached one of its level-script actions. The waypoint is
// the event's originator; the NPC that ran the action is its instigator.
#pragma once

#include "UnSequence.h"

class UGloamSeqEvt_WaypointEvent : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_WaypointEvent, USequenceEvent, 0, GloamGame)

public:
  // The editor callback that has its views refresh once a change is done.
  enum : INT { CALLBACK_RefreshEditor = 38 };

  // Lets go of its waypoint: no originator, and its own name as its label until an action takes
  // it again. The level-script action that fires it does the same when it leaves its waypoint.
  UBOOL DetachFromWaypoint();
  // Deleted from its sequence: the level-script actions of its waypoint that fire it forget it.
  void OnDelete() override;
};
