// The bones marked for display on skeletal meshes (the cheats' curve-bone markers): one entry per
// mesh and bone, each kept for its duration or, with a negative one, until cleared.
#pragma once

#include "UnArray.h"
#include "UnColor.h"

class UObject;
class USkeletalMeshComponent;

struct FGloamDebugBoneEntry {
  USkeletalMeshComponent* Mesh = nullptr;
  INT BoneIndex = 0;
  // Seconds left; below 0: until cleared.
  FLOAT Duration = -1.f;
  FLOAT Thickness = 0.f;
  FColor Colour;
};

class FGloamDebugBoneDisplay {
public:
  static FGloamDebugBoneDisplay& Get();
  // A bone outside the mesh's skeleton is ignored; a bone already marked takes the new values.
  void AddOrUpdate(USkeletalMeshComponent* _Mesh, INT _BoneIndex, FLOAT _Duration, FLOAT _Thickness, const FColor& _Colour);
  void Clear() { mEntries.Empty(); }
  // Counts the timed entries down and drops those that ran out.
  void Tick(FLOAT _DeltaSeconds);
  const TArray<FGloamDebugBoneEntry>& GetEntries() const { return mEntries; }
  void AddReferencedObjects(TArray<UObject*>& _Objects) const;

private:
  TArray<FGloamDebugBoneEntry> mEntries;
};
