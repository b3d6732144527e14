// A waypoint patrol group: the NPCs walking one route together. It tracks how far along the route
// each member is and paces them so they keep formation; it also remembers the member lost last,
// so the others can be alerted.
#pragma once

#include "GloamNPCWaypoint.h"
#include "Navigation/WaypointAction.h"
#include "UnActor.h"

class AGloamPawn_NPC;

struct FWaypointPatrolMemberInfo {
  // The member's route length in waypoints.
  INT WaypointCount = 0;
  // The route waypoint that holds its join-patrol action.
  INT JoinIndex = 0;
  // Path length to the front of the group; -1 until computed.
  FLOAT Distance = -1.f;
};
DECLARE_STRUCT(FWaypointPatrolMemberInfo)

class AWaypointPatrol : public AActor {
  DECLARE_CLASS(AWaypointPatrol, AActor, CLASS_Config, GloamGame)

public:
  // Each NPC at most once; MemberInfo runs parallel to it.
  TArray<AGloamPawn_NPC*> Members;
  TArray<FWaypointPatrolMemberInfo> MemberInfo;
  // The designers' list of the waypoints it walks, in order; only the editor's drawing reads it.
  TArray<UObject*> Waypoints;
  FName LostMemberName;
  FVector LostMemberLocation;
  INT LostMemberValue = 0;
  NOT_REFLECTED DOUBLE LostMemberTime = 0.0;
  FLOAT AverageDistance = 0.f;
  BITFIELD bMembersDirty : 1 = 0;

  // FALSE for a null NPC. Adding a member again resets its entry and recounts its route.
  UBOOL AddMember(AGloamPawn_NPC* _NPC);
  // Takes a member out, the last member filling its slot, and moves its current patrol to its
  // previous one; nothing for an NPC that is not a member. With _bDissolveWhenOne a lone
  // remaining member is let go the same way and the group emptied.
  void RemoveMember(AGloamPawn_NPC* _NPC, UBOOL _bDissolveWhenOne);
  // Null clears the name only, so an alert that has read the record can mark it handled.
  void RecordLostMember(AGloamPawn_NPC* _NPC);
  void UpdateMemberDistances();
  // In [-1, 1]: positive for members behind the average, negative for those ahead; 1 for an
  // NPC that is not a member.
  FLOAT GetPatrolSpeedFactor(AGloamPawn_NPC* _NPC);

  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;

private:
  UBOOL IsCountedMember(const AGloamPawn_NPC* _NPC) const;
  INT GetProgress(INT _Member) const;
  FLOAT MeasurePathAhead(INT _Member, INT _Waypoints) const;
};

// The base of the actions that put their NPC in a patrol group or take it out of one.
class UWaypointAction_Patrol : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_Patrol, UWaypointAction, 0, GloamGame)

public:
  // May be null.
  AWaypointPatrol* mPatrol = nullptr;
};

// Joins the NPC that runs it to the patrol group, leaving the group it walked with before.
class UWaypointAction_JoinPatrol : public UWaypointAction_Patrol {
  DECLARE_CLASS(UWaypointAction_JoinPatrol, UWaypointAction_Patrol, 0, GloamGame)

public:
  // Always finished at once. Without a patrol it only takes the NPC out of its current one.
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  FString GetDetailsText() override { return FString(TEXT("{JoinPatrol}")); }
};

// Takes the NPC that runs it out of the patrol group.
class UWaypointAction_QuitPatrol : public UWaypointAction_Patrol {
  DECLARE_CLASS(UWaypointAction_QuitPatrol, UWaypointAction_Patrol, 0, GloamGame)

public:
  // Always finished at once.
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  FString GetDetailsText() override { return FString(TEXT("{QuitPatrol}")); }
};

// Makes the patrol the NPC's current one; a current one it replaces becomes the previous one.
void SetCurrentPatrol(AGloamPawn_NPC* _NPC, AWaypointPatrol* _Patrol);
// A routine starting at a waypoint inside a patrol: the NPC joins the patrol of the join action
// found walking back along the first previous links (each waypoint once); FALSE when none is found.
UBOOL JoinPatrolFromInside(AGloamPawn_NPC* _NPC, IWaypointInterface* _Start);

// The NPC movement's speed scale: 1 + k * the patrol's factor; 1 outside a patrol.
FLOAT GetPatrolSpeedScale(AGloamPawn_NPC* _NPC, FLOAT _K);
// An NPC lost while patrolling (knocked out, killed): its patrol, else its previous one, records
// it and lets it go.
void NotifyPatrolMemberLost(AGloamPawn_NPC* _NPC);
