// A door an investigation waypoint can be tied to: its AI properties "mIsUnlocked" and
// "mIsInteractible" are set by the test (or left out), without a smart-object definition.
#pragma once

#include "Data/GSOPropertyValue.h"
#include "GSODoor.h"
#include "UnVector.h"

class AWaypointInvestigation;
class FTestLevelBuilder;
class UGloamSmartObjectDataSystem;

class AInvestigationTestDoor : public AGSODoor {
  DECLARE_CLASS(AInvestigationTestDoor, AGSODoor, 0, InvestigationTest)

public:
  // Each property's value; -1: the door has none.
  INT mUnlocked = -1;
  INT mInteractible = -1;

  UBOOL FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) override;

private:
  UGloamSmartObjectDataSystem* mDataSystem = nullptr;
  FGSOPropertyBool mUnlockedValue{FName(TEXT("mIsUnlocked")), 1};
  FGSOPropertyBool mInteractibleValue{FName(TEXT("mIsInteractible")), 1};
};

// A test door in the level and the references that tie waypoints to it.
struct FInvestigationTestDoor {
  FInvestigationTestDoor(FTestLevelBuilder& _Level, const FVector& _At);
  // Ties the waypoint to the door.
  void Tie(AWaypointInvestigation* _Waypoint);
  // Ties it to the door and locks the door.
  void Lock(AWaypointInvestigation* _Waypoint);

  AInvestigationTestDoor* Door = nullptr;
};
