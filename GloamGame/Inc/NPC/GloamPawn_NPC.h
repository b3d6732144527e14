// The game's non-player characters: what the rest of the game asks of them so far.
#pragma once

#include "GloamPawn.h"

class UGloamAIEventStimulus;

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

  // The offset of the NPC's mesh from its collision cylinder.
  FVector GetMeshTranslationOffset() const;

  // -- Hearing -----------------------------------------------------------------------------------
  BITFIELD mbHearingEnabled : 1 = 1;
  // Metres at which a noise fades to nothing.
  FLOAT mHearingRange = 20.f;
  // The stimuli handed to the NPC that its perception has not taken yet, oldest first.
  TArray<UGloamAIEventStimulus*> mPendingStimuli;
  // Alive, not being destroyed and with its hearing on.
  virtual UBOOL CanHear() const;
  // How loud a noise of the kind sounds at the distance (metres): 1 at the source, 0 at the range.
  virtual FLOAT GetNoiseLoudness(BYTE _Kind, FLOAT _DistanceMetres) const;
  virtual void SendStimulusEvent(UGloamAIEventStimulus* _Stimulus);
};
