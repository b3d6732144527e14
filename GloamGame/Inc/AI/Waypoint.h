// The waypoints of the waypoint system as AI actors: the base placed in levels and the
// investigation waypoints that searches walk.
#pragma once

#include "GloamAIActor.h"
#include "GloamNPCWaypoint.h"
#include "UnArray.h"
#include "UnVector.h"

class AWaypoint : public AGloamAIActor {
  DECLARE_CLASS(AWaypoint, AGloamAIActor, CLASS_Placeable, GloamGame)

public:
  FGuid mGuid;
  // Bit 0: an NPC saved while alerted comes back calm here (container 1) rather than searching (2).
  INT mFlags = 0;
  // Its number on its route, kept in NPC records.
  INT mNumber = 0;
  // Bookkeeping of the waypoint searches: the entry of the running search, valid only while the
  // stamp equals the search counter (so nothing is cleared between searches).
  struct FGloamWaypointSearchEntry* mSearchEntry = nullptr;
  NOT_REFLECTED INT mSearchStamp = 0;

  // Its GUID; none for a class default object, an archetype or what lies inside one.
  FGuid* GetGuid() override;
};

// A waypoint an investigation goes to; it enters the AI manager's index a second time at begin play.
class AWaypointInvestigation;
class APawn;

// Marks an investigation waypoint as one an area-clearing NPC may reserve beside the one it searches.
class UWaypointAttribute_Investigation : public UWaypointAttribute {
  DECLARE_CLASS(UWaypointAttribute_Investigation, UWaypointAttribute, 0, GloamGame)

public:
  UBOOL mbEnabled = TRUE;
};

// A spot around an investigation waypoint an NPC looks at; a disabled one adds no interest.
struct FGloamInvestigationPoint {
  FVector mOffset;
  UBOOL mbEnabled = TRUE;
};
DECLARE_STRUCT(FGloamInvestigationPoint)

class AWaypointInvestigation : public AWaypoint {
  DECLARE_CLASS(AWaypointInvestigation, AWaypoint, CLASS_Placeable, GloamGame)

public:
  // How worth investigating it is now (0 to 1), and for which kind of search (0: none; 1: around
  // the hero's activity; 2 and 3: the wider sweeps).
  FLOAT mInterest = 0.f;
  BYTE mInvestigationKind = 0;
  // The NPC investigating it; none while free.
  APawn* mInvestigator = nullptr;
  // A waypoint beside it whose smart object an NPC may use instead.
  AWaypointInvestigation* mLinkedWaypoint = nullptr;
  // When it was last investigated (world seconds; below 0: never): it takes no new interest until
  // the AI manager's lock time has passed since.
  FLOAT mLastInvestigatedTime = -1.f;
  // Its neighbours in its room's investigation graph (the links go both ways).
  TArray<AWaypointInvestigation*> mNeighbours;
  TArray<FGloamInvestigationPoint> mInvestigationPoints;
  // Marked while the hero has been near it.
  BITFIELD mbVisitedByHero : 1 = 0;

  // -- Area clearing ----------------------------------------------------------------------------
  enum : INT { WAYPOINTFLAG_RaisedClearValue = 1 << 1 };
  // A blocked waypoint is never cleared.
  BITFIELD mbBlocked : 1 = 0;
  TArray<UWaypointAttribute*> mAttributes;
  // The NPC clearing it (its search reserved it); none while free.
  APawn* mClearer = nullptr;
  // When CanBeSearchedBy last refused it (world seconds; below 0: never).
  FLOAT mLastRefusalTime = -1.f;
  // How long a refused waypoint stays refused.
  static constexpr FLOAT SearchRefusalCoolDown = 2.f;

  // Its interest, raised by 0.75 with flag bit 1, at most 1.
  FLOAT GetClearValue() const;
  // A refusal holds for the cool-down; otherwise the pawn must reach it along its navigation.
  UBOOL CanBeSearchedBy(APawn* _Pawn);
  void AssignClearer(APawn* _Pawn) { mClearer = _Pawn; }
  void ReleaseClearer() { mClearer = nullptr; }
  UBOOL HasEnabledInvestigationAttribute() const;

  // Takes the interest and kind when the value is positive, the kind fits the one it has (the
  // same, 1, or 2 over 0 or 3) and its lock has run out; FALSE when refused.
  UBOOL SetInterest(FLOAT _Interest, BYTE _Kind, FLOAT _Now, FLOAT _LockTime);
  // Argument 1 marks it visited by the hero; 0 clears the mark.
  void MarkVisited(INT _By) { mbVisitedByHero = _By == 1 ? 1 : 0; }
  // An NPC has investigated it now: the lock starts.
  void MarkInvestigated(FLOAT _Now) { mLastInvestigatedTime = _Now; }
  // Back to free and uninteresting and unmarked; a lock outlasts it (every new search starts with
  // a reset).
  void ResetInvestigation();
  UBOOL HasEnabledInvestigationPoint() const;

  void PostBeginPlay() override;
  void ClearComponents() override;
};

class UGloamRoomSystem;

// The first investigation waypoint of the room within the radius of the location; null when there
// is none or no room system.
AWaypointInvestigation* FindInvestigationWaypointNear(const UGloamRoomSystem* _Rooms, const FVector& _Location, INT _RoomId,
                                                      FLOAT _Radius);
