// Level-script actions that drive an NPC's animation requests: react, play a damage animation,
// change or cancel the stance, play an animation on a layer, investigate a point, light the eyes.
// Each finds its NPC on its first variable link ("Target"); a missing, dead or incomplete NPC makes
// it do nothing. Links are told apart by index; the names are the editor's.
#pragma once

#include "GloamSeqAct_AILatent.h"
#include "UnVector.h"

class AGloamPawn_NPC;
class UAnimSet;
class FGloamNPCLayeredAnimRequest;

// The NPC of the op's first variable link, when it is usable: an NPC with its animation component
// that is not dead.
AGloamPawn_NPC* FindAnimatedNPC(const USequenceOp* _Op);

// Inputs: 0 switches the eyes on, 1 off (both in one update: on, then off). Output 0 on each.
class UGloamSeqAct_NPC_EyeEffect : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_NPC_EyeEffect, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  AGloamPawn_NPC* NPC = nullptr;

  UGloamSeqAct_NPC_EyeEffect();
  void Initialize() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

class UGloamSeqAct_NPCAnim_CancelSetStance : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_NPCAnim_CancelSetStance, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  AGloamPawn_NPC* NPC = nullptr;

  void Initialize() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Inputs: 0 ends the investigation turning back, 1 ends it where it stands, 2 starts it. It does
// not wait for the request.
class UGloamSeqAct_NPCAnim_Investigation : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_NPCAnim_Investigation, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  FVector InvestigationPoint = FVector(0.f, 0.f, 0.f);
  INT InvestigationVariant = 0;
  AGloamPawn_NPC* NPC = nullptr;

  UGloamSeqAct_NPCAnim_Investigation();
  void Initialize() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Inputs: 0 plays, 1 stops. Outputs: 0 started, 1 played out, 2 stopped (or nothing to play).
class UGloamSeqAct_NPCAnim_PlayLayeredAnim : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_NPCAnim_PlayLayeredAnim, USequenceAction, 0, GloamGame)

public:
  BYTE LayerIndex = 0;
  TArray<UAnimSet*> AnimSets;
  FName AnimName;
  BITFIELD bLoop : 1 = 0;
  AGloamPawn_NPC* NPC = nullptr;
  // The handle of AnimSets pushed on the NPC, -1 when none.
  INT AnimSetHandle = -1;
  FGloamNPCLayeredAnimRequest* Request = nullptr;

  UGloamSeqAct_NPCAnim_PlayLayeredAnim();
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  void DeActivated() override;
};

// Output 0 as the reaction starts, output 1 (when there is one) once it is over.
class UGloamSeqAct_NPCAnim_Reaction : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_NPCAnim_Reaction, USequenceAction, 0, GloamGame)

public:
  // Degrees; with bFaceHero the angle to the hero instead.
  FLOAT Angle = 0.f;
  INT ReactionKind = 0;
  BITFIELD bFaceHero : 1 = 0;
  FLOAT ReactionPlayRate = 1.f;
  FLOAT ReactionStartTime = 0.f;
  AGloamPawn_NPC* NPC = nullptr;

  UGloamSeqAct_NPCAnim_Reaction();
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  // The radians the reaction request is given.
  FLOAT GetRequestAngle(const AGloamPawn_NPC* _NPC) const;
};

class UGloamSeqAct_NPCAnim_Damage : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_NPCAnim_Damage, USequenceAction, 0, GloamGame)

public:
  BYTE DamageKind = 0;
  BYTE DamageParamA = 0;
  BYTE DamageParamB = 0;
  AGloamPawn_NPC* NPC = nullptr;

  UGloamSeqAct_NPCAnim_Damage();
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Output 0 as the stance request starts and again once it is idle.
class UGloamSeqAct_NPCAnim_SetStance : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_NPCAnim_SetStance, USequenceAction, 0, GloamGame)

public:
  BYTE Stance = 0;
  BITFIELD bStanceFlagA : 1 = 0;
  BITFIELD bStanceFlagB : 1 = 0;
  BITFIELD bStanceFlagC : 1 = 0;
  AGloamPawn_NPC* NPC = nullptr;

  UGloamSeqAct_NPCAnim_SetStance();
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};
