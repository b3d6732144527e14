// The listener objects through which other objects hear what happens to an NPC: each holds the
// script delegates the pawn calls, in its registries' order, when the news happens.
#pragma once

#include "GloamAITypedKnowledge.h"
#include "UnMath.h"
#include "UnScript.h"

class AActor;
class AGloamPawn_NPC;
class UGloamAIEvent;
class UPrimitiveComponent;
struct FGloamHitDescription;

// Stimuli and overrides that reached the NPC (the awareness code's situations listen).
class UGloamPawn_NPCAIEventListener : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCAIEventListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnNewStimulus, (UObject * _Event, AGloamPawn_NPC* _NPC))
  SCRIPT_DELEGATE(void, OnNewOverride, (UObject * _Event, AGloamPawn_NPC* _NPC))
};

// Override-state, group-role and goal changes. Goal pairs are 16-bit: goal id in the low byte,
// the container id at the goal's start in the high one; the answer is the pair the listener lets
// stand. Its override-state delegate is the NPC knowledge's, so one listener can hear its own pawn
// and, through their knowledge entries, the NPCs that pawn knows.
class UGloamPawn_NPCStateChangedListener : public UGloamAIKnowledgeNPCListener {
  DECLARE_CLASS(UGloamPawn_NPCStateChangedListener, UGloamAIKnowledgeNPCListener, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnGroupRoleChanged, (AGloamPawn_NPC * _NPC, BYTE _Previous, BYTE _New))
  SCRIPT_DELEGATE(INT, OnGoalChanged, (AGloamPawn_NPC * _NPC, INT _Previous, INT _New))
};

class UGloamPawn_NPCDutyChangedListener : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCDutyChangedListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnOccupationChanged, (AGloamPawn_NPC * _NPC, UObject* _NewDuty, UObject* _OldDuty))
};

// What becomes of a focus control handed to the NPC's focus component.
class UGloamPawn_NPCFocusListener : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCFocusListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnFocusWillNotPlay, (UObject * _FocusControl))
  SCRIPT_DELEGATE(void, OnFocusAdded, (UObject * _FocusControl))
  SCRIPT_DELEGATE(void, OnFocusRemoved, (UObject * _FocusControl))
  SCRIPT_DELEGATE(void, OnFocusReached, (UObject * _FocusControl))

  // The four delegates to the functions of the same names on a live target.
  virtual void Bind(UObject* _Target);
};

class UGloamPawn_NPCPhysicalHitListener : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCPhysicalHitListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnPhysicalHit,
                  (AActor * _HitActor, UPrimitiveComponent* _HitComponent, FVector _HitLocation, FVector _HitNormal))
};

// The end of the sub-action of the smart object it uses.
class UGloamPawn_NPCSOSubActionListener : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCSOSubActionListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnSOSubActionDone, (AGloamPawn_NPC * _NPC, UBOOL _bSucceeded))
};

class UGloamPawn_NPCWaypointReachedListener : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCWaypointReachedListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnWaypointReached, (AGloamPawn_NPC * _NPC, FLOAT _X, FLOAT _Y, FLOAT _Z))
};

class UGloamPawn_NPCRoomChangedListener : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCRoomChangedListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnRoomEntered, (AGloamPawn_NPC * _NPC, INT _OldRoomID, INT _NewRoomID))
};

// Hears when something asks the NPC to fall into ragdoll (its AI takes it from there).
class UGloamPawn_NPCRagdollRequestListener : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCRagdollRequestListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnRagdollRequest, ())
};

// Its attacks: allowed or not, the projectile its animation releases, and what a blow hit.
class UGloamPawn_NPCAttackListener : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCAttackListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnAttackAllowed, (AGloamPawn_NPC * _NPC, UBOOL _bOn))
  SCRIPT_DELEGATE(void, OnProjectileActivated, (AGloamPawn_NPC * _NPC))
  SCRIPT_DELEGATE(void, OnAttackHit, (AGloamPawn_NPC * _NPC, UObject* _Object, FGloamHitDescription _Hit))
};

// Its goto requests: one completed, or no path was found.
class UGloamPawn_NPCNavigationListener : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCNavigationListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnNavigationCompleted, (INT _RequestID))
  SCRIPT_DELEGATE(void, OnPathNotFound, (INT _A, INT _B, INT _C))
};

// A watcher of the awareness code, updated with the pawn and an object.
class UGloamPawn_NPCAwarenessWatcher : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCAwarenessWatcher, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnAwarenessUpdate, (AGloamPawn_NPC * _NPC, UObject* _Object))
};
