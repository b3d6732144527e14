// A skeleton as animation reads it: bone names, the reference pose, each bone's parent, and how each
// bone mirrors. The skeletal mesh that owns the bones builds it; the animation jobs read its tables
// concurrently, so it changes only while no job of a mesh that uses it is in flight.
#pragma once

#include "PoseProgramJob.h"
#include "UnArray.h"
#include "UnBoneAtom.h"
#include "UnName.h"

struct FAnimSkeleton {
  TArray<FName> BoneNames;
  TArray<FBoneTransform> RefPose;
  // Each bone's parent; the root's is 0. Parents come before their children.
  TArray<BYTE> Parents;
  TArray<FMirrorTableEntry> MirrorTable;
  BYTE MirrorAxis = MIRRORAXIS_X;
  BYTE DefaultFlipAxis = MIRRORAXIS_X;

  INT Num() const { return BoneNames.Num(); }
  INT FindBone(FName Name) const {
    for (INT i = 0; i < BoneNames.Num(); ++i) {
      if (BoneNames[i] == Name) return i;
    }
    return INDEX_NONE;
  }
  // Whether Bone is Ancestor or below it.
  UBOOL IsBelow(INT Bone, INT Ancestor) const {
    for (INT i = Bone; i >= 0; i = i == 0 ? -1 : Parents[i]) {
      if (i == Ancestor) return TRUE;
    }
    return FALSE;
  }
};
