// Level scripting: hangs a prop on a bone of an NPC for a cinematic. The prop goes with the
// cinematic: once the cinematic is over it is taken off and destroyed.
#pragma once

#include "UnSequence.h"

class AGloamPawn_NPC;
class USkeletalMeshComponent;

class UGloamSeqAct_NPC_AttachCinematicPropToBone : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_NPC_AttachCinematicPropToBone, USequenceAction, 0, GloamGame)

public:
  // Which of the NPC's bones takes the prop.
  enum : BYTE { ATTACH_BoneTable = 0, ATTACH_FirstSpecialBone = 1, ATTACH_SecondSpecialBone = 2 };

  // Filled at activation, forgotten once the prop is gone.
  AGloamPawn_NPC* mNPC = nullptr;
  AActor* mProp = nullptr;
  USkeletalMeshComponent* mPropMesh = nullptr;
  BYTE mAttachMode = ATTACH_BoneTable;
  BYTE mBoneTableIndex = 0;

  UGloamSeqAct_NPC_AttachCinematicPropToBone();
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  // The bone the mode picks on the NPC; none when the mode names no bone it has.
  FName ChooseBoneName(const AGloamPawn_NPC* _NPC) const;
};
