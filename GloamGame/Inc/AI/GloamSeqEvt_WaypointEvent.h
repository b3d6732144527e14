// Level scripting: a waypoint's routine reached one of its level-script actions. The waypoint is
// the event's originator; the NPC that ran the action is its instigator.
#pragma once

#include "UnSequence.h"

class UGloamSeqEvt_WaypointEvent : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_WaypointEvent, USequenceEvent, 0, GloamGame)
};
