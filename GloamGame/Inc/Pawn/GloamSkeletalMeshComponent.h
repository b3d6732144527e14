// The skeletal mesh of the game's pawns (the hero's body and arms, NPCs): mesh variations (the
// game mesh's per-variation materials and sockets), extra animation sets searched before the
// engine's own, and the voice player its facial animation follows.
#pragma once

#include "UnSkeletalMeshComponent.h"

class UMaterialInterface;

// The materials of one variation of a game mesh.
struct FGloamMeshVariationMaterials {
  TArray<UMaterialInterface*> Materials;
};
DECLARE_STRUCT(FGloamMeshVariationMaterials)

// The sockets one variation adds to, or moves on, a game mesh.
struct FGloamMeshVariationSockets {
  TArray<USkeletalMeshSocket*> Sockets;
};
DECLARE_STRUCT(FGloamMeshVariationSockets)

// One reference-pose variant of a game mesh: every bone's local transform, in skeleton order.
struct FGloamMeshVariantPose {
  TArray<FBoneAtom> Bones;
};
DECLARE_STRUCT(FGloamMeshVariantPose)

// The inverses of a variant's component-space reference transforms, by bone.
struct FGloamMeshVariantInverses {
  TArray<FMatrix> Bones;
};

// A skeletal mesh whose skeleton several bodies share: each variant has its own reference pose
// (and so its own inverse reference transforms) and sockets searched first.
class UGloamSkeletalMesh : public USkeletalMesh {
  DECLARE_CLASS(UGloamSkeletalMesh, USkeletalMesh, CLASS_Config, GloamGame)

public:
  // Only released here.
  TArray<UObject*> mReleasedList;
  TArray<UMaterialInterface*> mMaterials;
  // Drawn instead of the mesh's own when a component asks for the variant materials.
  TArray<UMaterialInterface*> mVariantMaterials;
  NOT_REFLECTED TArray<FGloamMeshVariantInverses> mVariantRefBasesInv;
  TArray<FGloamMeshVariantPose> mVariantRefPoses;
  TArray<FGloamMeshVariationSockets> mVariantSockets;
  TArray<FGloamMeshVariationMaterials> mVariationMaterials;

  // The variants' inverses first, then the engine's for the default pose.
  void CalculateInvRefMatrices() override { ComputeVariantInverseReferences(); }
  void ComputeVariantInverseReferences();
  // The variant's first socket of that name, else the mesh's own; an index of -1 or outside the
  // lists has only the mesh's.
  USkeletalMeshSocket* FindSocketInVariant(FName _SocketName, INT _Variant) const;
};

class UGloamSkeletalMeshComponent : public USkeletalMeshComponent {
  DECLARE_CLASS(UGloamSkeletalMeshComponent, USkeletalMeshComponent, CLASS_Config, GloamGame)

public:
  // Use the mesh's first-person materials instead of its normal ones.
  BITFIELD bUseVariantMaterials : 1 = 0;
  // The feet-on-floor node may plant the feet of this mesh.
  BITFIELD bFootIK : 1 = 1;
  // Searched for sequences before the engine's sets, the last entry first.
  TArray<UAnimSet*> ExtraAnimSets;
  // -1: no variation.
  INT VariationIndex = -1;
  INT SocketVariation = 0;
  // The voice the facial animation is kept in step with; none when there is none.
  UObject* VoicePlayer = nullptr;
  // The foley definition of an owner that has none of its own (a foley definition, else ignored).
  UObject* mFoleyDefinition = nullptr;
  // Blend parameters of the mesh, by index: the value each moves to and over how long; applied
  // together (ApplyBlendParameters counts how often).
  TArray<FLOAT> BlendParameterTargets;
  TArray<FLOAT> BlendParameterTimes;
  INT BlendParameterApplyCount = 0;
  void SetBlendParameter(INT _Index, FLOAT _Value, FLOAT _BlendTime);
  void ApplyBlendParameters() { ++BlendParameterApplyCount; }

  UAnimSequence* FindAnimSequence(FName SequenceName) const override;
  void GetSearchedAnimSets(TArray<UAnimSet*>& OutSets) const override;
  // The game mesh's socket search with SocketVariation; null without a mesh or for None.
  USkeletalMeshSocket* GetSocketByName(FName SocketName) const override;
  // New extra sets take effect at the next update.
  void SetExtraAnimSets(const TArray<UAnimSet*>& _Sets);

  // The materials of the variation in force: the game mesh's list for VariationIndex, else the
  // mesh's own (none for an engine mesh).
  const TArray<UMaterialInterface*>* GetVariationMaterials() const;
  // The same for the variation's sockets, else the mesh's own sockets.
  const TArray<USkeletalMeshSocket*>* GetVariationSockets() const;
  // The materials drawn: the first-person list or the normal one of a game mesh.
  const TArray<UMaterialInterface*>* GetDrawnMaterials() const;
};
