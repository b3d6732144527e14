// The game's non-player characters: what the rest of the game asks of them so far.
#pragma once

#include "GloamPawn.h"
#include "UnScript.h"

// Hears when something asks the NPC to fall into ragdoll (its AI takes it from there).
class UGloamPawn_NPCRagdollRequestListener : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCRagdollRequestListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnRagdollRequest, ())
};

class AGloamPawn_NPC : public AGloamPawn {
  DECLARE_CLASS(AGloamPawn_NPC, AGloamPawn, 0, GloamGame)

public:
  // Where a Matinee move track starts the NPC, kept from the first time it played (the mesh's
  // offset already applied), so that playing it again starts it at the same place.
  FMatrix mInterpInitialTransform = FMatrix::Identity;
  BITFIELD mbInterpInitialTransformCached : 1 = 0;

  // The kind of attack the NPC makes now (0: none), which the hero's hurt reactions read.
  BYTE mAttackKind = 0;
  virtual BYTE GetAttackKind() const { return mAttackKind; }

  // The takedown the NPC is taken down by (the takedown verozada writes its kind; 0: none).
  BYTE mTakedownState = 0;
  virtual BYTE GetTakedownState() const { return mTakedownState; }

  // Whether the NPC may catch the hero from where both stand (the hero's death follows); the NPC's
  // script answers "AcceptsCatch", and without one it may.
  virtual UBOOL AcceptsCatch(const FVector& _NPCLocation, const FVector& _HeroLocation);

  TArray<UGloamPawn_NPCRagdollRequestListener*> mRagdollRequestListeners;
  // Every listener's OnRagdollRequest, in order.
  void NotifyRagdollRequest();

  // The offset of the NPC's mesh from its collision cylinder.
  FVector GetMeshTranslationOffset() const;
};
