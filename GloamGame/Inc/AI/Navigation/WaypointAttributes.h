// Attribute kinds a waypoint's readers look for: the roles the waypoint takes, and the fill-in
// lists an NPC of each category gets while it holds the waypoint.
#pragma once

#include "GloamNPCWaypoint.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnString.h"

// The roles an NPC may have to take the waypoint on its routine.
class UWaypointAttribute_AcceptRoles : public UWaypointAttribute {
  DECLARE_CLASS(UWaypointAttribute_AcceptRoles, UWaypointAttribute, 0, GloamGame)

public:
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
