// A pawn's ragdoll: the physics state its mesh takes, chosen among requests at four priorities.
// The highest priority that holds a state wins; a request at a lower one waits behind it.
#pragma once

#include "GloamPawn.h"

class UGloamRagdollComponent : public UActorComponent {
  DECLARE_CLASS(UGloamRagdollComponent, UActorComponent, 0, GloamGame)

public:
  enum { NumPriorities = 4 };

  // The state in force (GLOAMPAWN_NoRagdollState: none) and its priority.
  FGloamRagdollState mCurrentState;
  // The state asked for at each priority (GLOAMPAWN_NoRagdollState: none there).
  BYTE mRequestedStates[NumPriorities] = {GLOAMPAWN_NoRagdollState, GLOAMPAWN_NoRagdollState,
                                          GLOAMPAWN_NoRagdollState, GLOAMPAWN_NoRagdollState};
  // Whether the mesh's physics is bound to the ragdoll, and the last request it was given.
  BITFIELD mbPhysicsBound : 1 = 0;
  INT mLastRequest[3] = {0, 0, 0};

  // Keeps the state at its priority (a priority above 3 counts as 3); the state in force becomes
  // the one of the highest priority that holds one.
  virtual void SetRagdollState(const FGloamRagdollState& _State);
  BYTE GetState() const { return mCurrentState.State; }
  // The mesh's physics lets go of the ragdoll.
  virtual void ReleasePhysicsBinding();
  virtual void Request(INT _A, INT _B, INT _C);
  // A hit on the body while it is a ragdoll (its physics pushes the bodies; here it is counted).
  NOT_REFLECTED INT mHitsTaken = 0;
  virtual void ApplyHit(const struct FGloamHitRecord& /*_Hit*/) { ++mHitsTaken; }
};
