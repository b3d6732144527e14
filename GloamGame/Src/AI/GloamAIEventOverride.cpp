/*
 * Sets up override events and answers how they rank and whether they are in force. Unlike the base
 * event, an override starts with its receiver as its source too. Its priority index comes from a
 * list held by the event itself and is what the manager's SortOverrides orders by.
 */
#include "GloamAIEventOverride.h"

#include "GloamCritterBase.h"
#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIEventOverride) {
  PROPERTY(mPriorityTypes);
  PROPERTY_INT(mOverrideOptions);
  PROPERTY(mHit);
  PROPERTY(mOverrideMode);
  PROPERTY(mBehaviorParam);
  PROPERTY(mTarget);
  PROPERTY(mOption);
  PROPERTY(mFirstVector);
  PROPERTY(mSecondVector);
  PROPERTY(mPoint);
  PROPERTY(mAmount);
}

void UGloamAIEventOverride::InitEvent(AGloamPawn_NPC* _Receiver, BYTE _Type, const FVector& _Location,
                                      const FVector& _SecondLocation, INT _RoomID) {
  InitEventFor(_Receiver, _Type, _Location, _SecondLocation, _RoomID);
  // Has to follow InitEventFor, which writes mReceiver.
  mSource = mReceiver;
}

void UGloamAIEventOverride::InitEvent(AGloamNPCLite* _Receiver, BYTE _Type, const FVector& _Location,
                                      const FVector& _SecondLocation, INT _RoomID) {
  InitEventFor(_Receiver, _Type, _Location, _SecondLocation, _RoomID);
  mSource = mReceiver;
}

void UGloamAIEventOverride::InitEvent(AGloamCritterBase* _Receiver, BYTE _Type, const FVector& _Location,
                                      const FVector& _SecondLocation, INT _RoomID) {
  InitEventFor(_Receiver, _Type, _Location, _SecondLocation, _RoomID);
  mSource = mReceiver;
}

// The smaller the position, the sooner SortOverrides lets the override be popped. A type not in
// the list gives INDEX_NONE.
INT UGloamAIEventOverride::GetPriorityIndex() const { return mPriorityTypes.FindItemIndex(mType); }

// Mode 1 is active whatever the source. Mode 10 counts just for a projectile that carries the
// flag, so with a null source or another actor it is inactive.
UBOOL UGloamAIEventOverride::IsOverrideActive() const {
  if (const auto* Projectile = Cast<AGloamProjectile>(mHit.Source)) {
    return mOverrideMode == 1 || (mOverrideMode == 10 && (Projectile->mProjectileFlags & AGloamProjectile::PROJECTILEFLAG_BodyPart10IsHead) != 0);
  }
  return mOverrideMode == 1;
}
