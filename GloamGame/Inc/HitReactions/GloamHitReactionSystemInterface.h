// The hit-reaction interface: how hits (arrows, blasts, blows) are delivered to what reacts to them,
// and how a hit's sender asks whether something reacts to a kind of hit or element at all.
#pragma once

#include "UnInterface.h"
#include "UnName.h"
#include "UnVector.h"

class AActor;

// One hit as it is delivered.
struct FGloamHitRecord {
  // What hit (the arrow, the blast) and who it is from.
  UObject* mSource = nullptr;
  AActor* mInstigator = nullptr;
  FVector mLocation;
  // The direction it pushes in, and how hard.
  FVector mDirection;
  FLOAT mStrength = 0.f;
  FName mBoneName;
  // Told of the hit once the target reacted (an IGloamHitReactionListener); none for no one.
  UObject* mReactionListener = nullptr;
};
DECLARE_STRUCT(FGloamHitRecord)

class UGloamHitReactionSystemInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamHitReactionSystemInterface, UInterface, GloamGame, IGloamHitReactionSystemInterface)
};

class IGloamHitReactionSystemInterface {
  DECLARE_NATIVE_INTERFACE(IGloamHitReactionSystemInterface, UGloamHitReactionSystemInterface)

  // The object that implements the interface.
  virtual UObject* GetHitReactionObject() = 0;
  virtual void OnHitReceived(const FGloamHitRecord& /*_Hit*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::OnHitReceived, return;)
  // Whether it reacts to a kind of hit, given by its number, its name or its class.
  virtual UBOOL IsReactingToHitType(BYTE /*_HitType*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::IsReactingToHitType, return FALSE;)
  virtual UBOOL IsReactingToHitType(FName /*_HitTypeName*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::IsReactingToHitType, return FALSE;)
  virtual UBOOL IsReactingToHitType(UClass* /*_HitTypeClass*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::IsReactingToHitType, return FALSE;)
  virtual UBOOL IsReactingToElementType(BYTE /*_ElementType*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::IsReactingToElementType, return FALSE;)
};

// What a hit's sender is told once the target reacted.
class UGloamHitReactionListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamHitReactionListenerInterface, UInterface, GloamGame, IGloamHitReactionListener)
};

class IGloamHitReactionListener {
  DECLARE_NATIVE_INTERFACE(IGloamHitReactionListener, UGloamHitReactionListenerInterface)

  virtual void OnHitReaction(UObject* _Source, const FVector& _Location, const FVector& _Direction, FName _BoneName,
                             AActor* _Instigator) = 0;
};
