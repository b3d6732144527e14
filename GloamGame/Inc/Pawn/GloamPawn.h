// The game's pawns and its hero: what the rest of the game asks of them so far.
#pragma once

#include "UnPawn.h"

class USkeletalMesh;
class AGloamSmartObject;
class UGloamHeroVariation;
class UGloamInventorySystem;
class UGloamSmartObjectUse;

class AGloamPawn : public APawn {
  DECLARE_CLASS(AGloamPawn, APawn, 0, GloamGame)

public:
  // The smart object whose interaction the pawn is in (null: none), and its current use of a smart
  // object (null: none).
  AGloamSmartObject* mInteractingSmartObject = nullptr;
  UGloamSmartObjectUse* mSmartObjectUse = nullptr;

  AGloamSmartObject* GetInteractingSmartObject() const { return mInteractingSmartObject; }
  UGloamSmartObjectUse* GetCurrentSmartObjectUse() const { return mSmartObjectUse; }
  // The (radius, radius, half height) of its collision cylinder standing and crouched, as its
  // settings give them: its own standing size, and its crouch size.
  virtual FVector GetStandingCollisionExtent() const;
  virtual FVector GetCrouchedCollisionExtent() const;
  // Whether its state may go into a record now: alive and in play.
  virtual UBOOL PassesRecordCheck() const { return IsAliveAndWell(); }
};

class AGloamPawn_Hero : public AGloamPawn {
  DECLARE_CLASS(AGloamPawn_Hero, AGloamPawn, 0, GloamGame)

public:
  // The hero's settings objects, its mesh and what is attached to it, as its variation set them.
  TArray<UObject*> mSettings;
  USkeletalMesh* mMesh = nullptr;
  TArray<UObject*> mAttachments;
  // Whether a variation may be applied now; the hero's state update decides.
  BITFIELD mbVariationAllowed : 1 = 1;
  UGloamInventorySystem* mInventory = nullptr;
  // Named integer parameters of the hero's animation and UI ("Giver_bScreenPosCenter"), sorted
  // by name.
  TArray<FName> mNamedParameterNames;
  TArray<INT> mNamedParameterValues;

  void SetNamedParameter(FName _Name, INT _Value);
  // _Default when the hero has no parameter of that name.
  INT GetNamedParameter(FName _Name, INT _Default = 0) const;

  // Brings the hero's state up to date before a variation is applied.
  virtual void UpdateVariationState() {}
  // Applies the variation: its settings replace the hero's, its mesh and attachments become the
  // hero's. An empty variation, or one being destroyed, changes nothing.
  virtual void ApplyVariation(UGloamHeroVariation* _Variation);
};

// The object as the hero, or null.
inline AGloamPawn_Hero* CastToHero(UObject* _Object) { return Cast<AGloamPawn_Hero>(_Object); }
