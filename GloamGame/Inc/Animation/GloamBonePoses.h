// Poses without an animation tree: one bone's transform relative to the skeleton's root, from
// given local transforms or from a sequence sampled at a time, one bone's local transform of a
// sequence, and the skeletal mesh that best fits an animation set.
#pragma once

#include "UnArray.h"
#include "UnBoneAtom.h"

class UAnimSequence;
class UAnimSet;
class USkeletalMesh;

// The bone's transform in the root bone's space (the root's own transform is not applied). FALSE,
// leaving _OutTransform, for a null mesh or a bone outside the skeleton or the transforms.
UBOOL GetBoneTransformRelativeToRoot(const USkeletalMesh* _SkeletalMesh, const TArray<FBoneAtom>& _LocalTransforms,
                                     INT _BoneIndex, FBoneAtom& _OutTransform);
// The same over the sequence's local transforms at the time.
UBOOL GetSequenceBoneTransformRelativeToRoot(UAnimSequence* _Sequence, const USkeletalMesh* _SkeletalMesh,
                                             const TArray<FBoneAtom>& _RefPose, FLOAT _Time, INT _BoneIndex,
                                             FBoneAtom& _OutTransform);
// The bone's track sampled at the time (not looping); the reference pose for a bone without a
// track. An additive sequence adds its base pose.
UBOOL GetSequenceBoneLocalTransform(UAnimSequence* _Sequence, const USkeletalMesh* _SkeletalMesh,
                                    const TArray<FBoneAtom>& _RefPose, FLOAT _Time, INT _BoneIndex,
                                    FBoneAtom& _OutTransform, UBOOL _bUseRawData);
// The loaded mesh the set matches best, when its ratio reaches _MinRatio; the outputs stay as they
// were otherwise.
UBOOL FindBestMatchingSkeletalMesh(const UAnimSet* _AnimSet, USkeletalMesh*& _OutMesh, FLOAT& _OutRatio,
                                   FLOAT _MinRatio);
