#include "Animation/GloamBonePoses.h"

#include "UnAnimSequence.h"
#include "UnObject.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// B, its parent, and so on, stopping before the root (bone 0) and at a bone that is its own
// parent. A cycle of parents ends after the bone count; a parent outside the skeleton is FALSE.
UBOOL BuildBoneChain(const USkeletalMesh& _Mesh, INT _Bone, TArray<INT>& _OutChain) {
  const INT NumBones = _Mesh.RefSkeleton.Num();
  if (_Bone < 0 || _Bone >= NumBones) return FALSE;
  _OutChain.AddItem(_Bone);
  for (INT Current = _Bone; Current != 0 && _OutChain.Num() < NumBones;) {
    const INT Parent = _Mesh.RefSkeleton(Current).ParentIndex;
    if (Parent == INDEX_NONE || Parent == Current || Parent == 0) break;
    if (Parent < 0 || Parent >= NumBones) return FALSE;
    _OutChain.AddItem(Parent);
    Current = Parent;
  }
  return TRUE;
}

// The chain's local transforms composed from the bone nearest the root down to B, each child
// applied after its parent.
template <class LocalOf>
UBOOL ComposeChain(const USkeletalMesh& _Mesh, INT _Bone, FBoneAtom& _OutTransform, LocalOf&& _Local) {
  TArray<INT> Chain;
  if (!BuildBoneChain(_Mesh, _Bone, Chain)) return FALSE;
  FBoneAtom Acc;
  for (INT Index = Chain.Num() - 1; Index >= 0; --Index) {
    FBoneAtom Local;
    if (!_Local(Chain(Index), Local)) return FALSE;
    const FQuat Before = Acc.Rotation;
    Acc.Rotation = Acc.Rotation * Local.Rotation;
    Acc.Translation += Before.RotateVector(Local.Translation * Acc.Scale);
    Acc.Scale *= Local.Scale;
  }
  _OutTransform = Acc;
  return TRUE;
}

// Poses keep the decoded rotation sign for the root only.
void FlipForChildBone(FBoneAtom& _Atom, INT _Bone) {
  if (_Bone > 0) _Atom.Rotation.W = -_Atom.Rotation.W;
}

}  // namespace

UBOOL GetBoneTransformRelativeToRoot(const USkeletalMesh* _SkeletalMesh, const TArray<FBoneAtom>& _LocalTransforms,
                                     INT _BoneIndex, FBoneAtom& _OutTransform) {
  if (!_SkeletalMesh) return FALSE;
  return ComposeChain(*_SkeletalMesh, _BoneIndex, _OutTransform, [&](INT _Bone, FBoneAtom& _OutLocal) {
    if (!_LocalTransforms.IsValidIndex(_Bone)) return FALSE;
    _OutLocal = _LocalTransforms(_Bone);
    return TRUE;
  });
}

UBOOL GetSequenceBoneTransformRelativeToRoot(UAnimSequence* _Sequence, const USkeletalMesh* _SkeletalMesh,
                                             const TArray<FBoneAtom>& _RefPose, FLOAT _Time, INT _BoneIndex,
                                             FBoneAtom& _OutTransform) {
  if (!_Sequence || !_SkeletalMesh) return FALSE;
  return ComposeChain(*_SkeletalMesh, _BoneIndex, _OutTransform, [&](INT _Bone, FBoneAtom& _OutLocal) {
    return GetSequenceBoneLocalTransform(_Sequence, _SkeletalMesh, _RefPose, _Time, _Bone, _OutLocal, FALSE);
  });
}

UBOOL GetSequenceBoneLocalTransform(UAnimSequence* _Sequence, const USkeletalMesh* _SkeletalMesh,
                                    const TArray<FBoneAtom>& _RefPose, FLOAT _Time, INT _BoneIndex,
                                    FBoneAtom& _OutTransform, UBOOL _bUseRawData) {
  if (!_Sequence || !_SkeletalMesh || !_SkeletalMesh->RefSkeleton.IsValidIndex(_BoneIndex)) return FALSE;
  // The sequences here keep one form of their keys: raw and compressed sampling agree.
  (void)_bUseRawData;
  const UAnimSet* Set = _Sequence->GetAnimSet();
  const INT Track = Set ? Set->FindTrackIndex(_SkeletalMesh->RefSkeleton(_BoneIndex).Name) : INDEX_NONE;
  if (Track == INDEX_NONE) {
    if (!_RefPose.IsValidIndex(_BoneIndex)) return FALSE;
    _OutTransform = _RefPose(_BoneIndex);
    return TRUE;
  }
  const FBoneAtom Reference = _RefPose.IsValidIndex(_BoneIndex) ? _RefPose(_BoneIndex) : FBoneAtom();
  FBoneAtom Sample;
  if (!_Sequence->SampleTrack(Track, _Time, Reference, Sample)) return FALSE;
  FlipForChildBone(Sample, _BoneIndex);
  if (_Sequence->bIsAdditive) {
    FBoneAtom Base;
    _Sequence->SampleAdditiveBasePose(Track, _Time, Reference, Base);
    FlipForChildBone(Base, _BoneIndex);
    Sample.Translation += Base.Translation;
    // A sample without rotation of its own takes the base's as it is.
    Sample.Rotation = Sample.Rotation.W * Sample.Rotation.W >= 1.f ? Base.Rotation : Sample.Rotation * Base.Rotation;
  }
  _OutTransform = Sample;
  return TRUE;
}

UBOOL FindBestMatchingSkeletalMesh(const UAnimSet* _AnimSet, USkeletalMesh*& _OutMesh, FLOAT& _OutRatio,
                                   FLOAT _MinRatio) {
  if (!_AnimSet) return FALSE;
  USkeletalMesh* Best = nullptr;
  FLOAT BestRatio = -1.f;
  for (TObjectIterator<USkeletalMesh> It; It; ++It) {
    if (It->HasAnyFlags(RF_ClassDefaultObject)) continue;
    const FLOAT Ratio = _AnimSet->GetSkeletalMeshMatchRatio(*It);
    if (Ratio <= BestRatio) continue;
    Best = *It;
    BestRatio = Ratio;
    if (Abs(Ratio - 1.f) <= 1e-4f) break;
  }
  if (!Best || _MinRatio > BestRatio) return FALSE;
  _OutMesh = Best;
  _OutRatio = BestRatio;
  return TRUE;
}
