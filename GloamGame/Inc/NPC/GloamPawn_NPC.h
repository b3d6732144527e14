// The game's non-player characters: what the rest of the game asks of them so far.
#pragma once

#include "GloamPawn.h"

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

  // The NPC has noticed the hero (an aware NPC blocks the hero's view of what it carries).
  BITFIELD mbAware : 1 = 0;
  virtual UBOOL IsAware() const { return mbAware; }

  // The offset of the NPC's mesh from its collision cylinder.
  FVector GetMeshTranslationOffset() const;
};
