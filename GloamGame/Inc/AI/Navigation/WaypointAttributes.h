// Attribute kinds a waypoint's readers look for: the pace an NPC arriving there takes, the roles
// the waypoint takes, and the fill-in lists an NPC of each category gets while it holds the
// waypoint.
#pragma once

#include "GloamNPCWaypoint.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnString.h"

// The speed level an NPC walks at from the waypoint on.
class UWaypointAttribute_MovementSpeed : public UWaypointAttribute {
  DECLARE_CLASS(UWaypointAttribute_MovementSpeed, UWaypointAttribute, 0, GloamGame)

public:
  enum : BYTE { SPEEDLEVEL_Default = 2, SPEEDLEVEL_Fast = 3 };

  BYTE mSpeedLevel = 0;

  // Only 3 is a level of its own: every other value walks at level 2.
  BYTE GetSpeedLevel() const { return mSpeedLevel == SPEEDLEVEL_Fast ? SPEEDLEVEL_Fast : SPEEDLEVEL_Default; }
};

// The roles an NPC may have to take the waypoint on its routine.
class UWaypointAttribute_AcceptRoles : public UWaypointAttribute {
  DECLARE_CLASS(UWaypointAttribute_AcceptRoles, UWaypointAttribute, 0, GloamGame)

public:
  // The tools'; the game never reads it.
  TArray<FName> mRoleList;
  TArray<FName> mAcceptedRoles;

  // Each role as "Role; ".
  FString GetDescription() const override;
  UBOOL Contains(FName _Role) const { return mAcceptedRoles.ContainsItem(_Role); }
};

// A fill-in list per NPC category (0, 1, 2); category 3 has none.
class UWaypointAttribute_FillIn : public UWaypointAttribute {
  DECLARE_CLASS(UWaypointAttribute_FillIn, UWaypointAttribute, 0, GloamGame)

public:
  enum { CategoryCount = 3 };

  UObject* mFillIns[CategoryCount] = {nullptr, nullptr, nullptr};

  // The list for the category, null for a category without one.
  UObject* GetFillIn(INT _Category) const { return _Category >= 0 && _Category < CategoryCount ? mFillIns[_Category] : nullptr; }
  // Kind 1 is category 0, kinds 2 and 3 category 1, kinds 4 and 5 category 2, any other 3.
  static INT GetCategory(BYTE _NPCKind);
};

// The first movement-speed attribute of the waypoint; null without one.
UWaypointAttribute_MovementSpeed* FindMovementSpeedAttribute(IWaypointInterface* _Waypoint);
