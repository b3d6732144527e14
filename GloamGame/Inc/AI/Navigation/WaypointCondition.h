// Conditions of waypoint actions: what a conditional action asks for a Boolean. Every condition is
// a Boolean operand; the base keeps the prediction flags that the stop and location visitors read
// before anything is evaluated, and an optional filter on the life state of two spawned NPCs.
#pragma once

#include "GloamNPCWaypoint.h"
#include "UnErrors.h"
#include "UnObject.h"
#include "UnScript.h"

class AActor;
class AGloamPawn_NPC;
class AWaypointNPCSpawnerBase;
class UActionPathExecutionContext;
class UGloamPawn_NPCWaypointReachedListener;

// Something a condition or an operator reads: a Bool, Int or Float value, its kind told by the
// waypoint variable class of that kind (null: no value). The order of the operations is fixed.
class UWaypointActionOperand : public UWaypointContainee {
  DECLARE_CLASS(UWaypointActionOperand, UWaypointContainee, CLASS_Abstract, GloamGame)

public:
  // FALSE when the value cannot be told; the Boolean goes to _OutValue. The base has no value:
  // it reports itself, writes FALSE and answers FALSE.
  virtual UBOOL GetValue(UBOOL& _OutValue, UActionPathExecutionContext* _Context);
  virtual UBOOL IsBoolean() PURE_VIRTUAL_SEVERITY(UWaypointActionOperand::IsBoolean, PVS_Error, return TRUE;)
  virtual UClass* GetValueType();
  virtual UBOOL GetFloatValue(FLOAT& /*_OutValue*/) { return FALSE; }
  virtual UBOOL GetIntValue(INT& /*_OutValue*/) { return FALSE; }
  virtual UBOOL GetBoolValue(UBOOL& /*_OutValue*/) { return FALSE; }
};

class UWaypointActionCondition : public UWaypointActionOperand {
  DECLARE_CLASS(UWaypointActionCondition, UWaypointActionOperand, CLASS_Abstract, GloamGame)

public:
  // Bits of PredictionFlags: the outcome may be told from the route's direction (the ping test),
  // and for which result of that test the predicted outcome is true.
  enum : DWORD { PREDICTION_Enabled = 1u << 0, PREDICTION_TrueWhenPing = 1u << 1 };
  // Values of NPCStateFilter (any other non-zero value asks for the NPCs to be down).
  enum : BYTE { NPCSTATE_Any = 0, NPCSTATE_Alive = 1, NPCSTATE_Down = 2 };

  BYTE NPCStateFilter = NPCSTATE_Any;
  // Whose last spawned pawns the filter looks at (either may be null).
  AWaypointNPCSpawnerBase* mFirstNPCSpawner = nullptr;
  AWaypointNPCSpawnerBase* mSecondNPCSpawner = nullptr;
  DWORD PredictionFlags = 0;

  // The predicted outcome for a ping test's result (meaningful with PREDICTION_Enabled only).
  UBOOL PredictsTrue(UBOOL _bPing) const { return ((PredictionFlags & PREDICTION_TrueWhenPing) != 0) == (_bPing != 0); }
  // TRUE when every spawner with a pawn has its last one in the state the filter asks for.
  UBOOL CheckNPCState() const;
  // Dead, or flagged (bit 0 of its waypoint status flags).
  static UBOOL IsNPCDown(const AGloamPawn_NPC* _NPC);

  UBOOL IsBoolean() override { return TRUE; }
  UClass* GetValueType() override;
  UBOOL GetBoolValue(UBOOL& _OutValue) override { return GetValue(_OutValue, nullptr); }
};

// True once another NPC (the last pawn of a spawner) has reached a given waypoint; a dead friend
// counts as arrived. Not valid before that pawn exists.
class UWaypointActionCondition_FriendArrived : public UWaypointActionCondition {
  DECLARE_CLASS(UWaypointActionCondition_FriendArrived, UWaypointActionCondition, 0, GloamGame)

public:
  // Bits of mArrivalFlags.
  enum : DWORD { ARRIVAL_Arrived = 1u << 1, ARRIVAL_Registered = 1u << 2 };

  AWaypointNPCSpawnerBase* mFriendSpawner = nullptr;
  // The waypoint the friend must reach.
  AActor* mTargetWaypoint = nullptr;
  DWORD mArrivalFlags = 0;
  // The pawn it registered with.
  AGloamPawn_NPC* mFriendPawn = nullptr;
  // What the pawn's waypoint-reached list holds for it.
  UGloamPawn_NPCWaypointReachedListener* mListener = nullptr;

  UBOOL GetValue(UBOOL& _OutValue, UActionPathExecutionContext* _Context) override;
  // Called by the holding action when it ends.
  void Unregister();

  // The pawn reached a waypoint (told by its location).
  SCRIPT_NATIVE(void, OnWaypointReached, (AGloamPawn_NPC * _NPC, FLOAT _X, FLOAT _Y, FLOAT _Z))

private:
  void RegisterWithFriend();
};
