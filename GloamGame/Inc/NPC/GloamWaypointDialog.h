// The items of the waypoint dialog tracks, and the test by which a track's player takes an item.
#pragma once

#include "GloamNPCWaypoint.h"
#include "UnObject.h"

class UWaypointDialog_InteractionItem : public UWaypointItem {
  DECLARE_CLASS(UWaypointDialog_InteractionItem, UWaypointItem, 0, GloamGame)
};

class UWaypointDialog_AnimationItem : public UWaypointItem {
  DECLARE_CLASS(UWaypointDialog_AnimationItem, UWaypointItem, 0, GloamGame)
};

struct FWaypointDialogTrackPlayer {
  // The track's own accept-all flag.
  UBOOL mbAcceptAll = FALSE;

  // Interaction and animation items are played by the participants themselves, so the player
  // takes every other kind (or all of them with the flag).
  UBOOL AcceptsItem(const UClass* _ItemKind) const;
};
