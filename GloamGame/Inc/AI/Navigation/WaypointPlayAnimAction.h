// The waypoint action that has its NPC play an animation, and the flag by which a routine may not
// cut that animation short.
#pragma once

#include "Navigation/WaypointAction.h"

class UWaypointAction_PlayAnim : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_PlayAnim, UWaypointAction, 0, GloamGame)

public:
  // Bits of mPlayAnimFlags.
  enum : DWORD {
    PLAYANIMFLAG_Uninterruptible = 1u << 3,
  };
  DWORD mPlayAnimFlags = 0;

  UBOOL IsUninterruptible() const { return (mPlayAnimFlags & PLAYANIMFLAG_Uninterruptible) != 0; }
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
};
