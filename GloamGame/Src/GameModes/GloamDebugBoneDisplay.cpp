#include "GloamDebugBoneDisplay.h"

#include "UnSkeletalMeshComponent.h"

FGloamDebugBoneDisplay& FGloamDebugBoneDisplay::Get() {
  static FGloamDebugBoneDisplay Display;
  return Display;
}

void FGloamDebugBoneDisplay::AddOrUpdate(USkeletalMeshComponent* _Mesh, INT _BoneIndex, FLOAT _Duration,
                                         FLOAT _Thickness, const FColor& _Colour) {
  if (!_Mesh || !_Mesh->SkeletalMesh || _BoneIndex < 0 || _BoneIndex >= _Mesh->SkeletalMesh->RefSkeleton.Num()) return;
  for (FGloamDebugBoneEntry& Entry : mEntries) {
    if (Entry.Mesh == _Mesh && Entry.BoneIndex == _BoneIndex) {
      Entry.Duration = _Duration;
      Entry.Thickness = _Thickness;
      Entry.Colour = _Colour;
      return;
    }
  }
  mEntries.AddItem(FGloamDebugBoneEntry{_Mesh, _BoneIndex, _Duration, _Thickness, _Colour});
}

void FGloamDebugBoneDisplay::Tick(FLOAT _DeltaSeconds) {
  for (INT Index = mEntries.Num() - 1; Index >= 0; --Index) {
    FGloamDebugBoneEntry& Entry = mEntries[Index];
    if (Entry.Duration < 0.f) continue;
    Entry.Duration -= _DeltaSeconds;
    if (Entry.Duration <= 0.f) mEntries.Remove(Index);
  }
}

void FGloamDebugBoneDisplay::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  for (const FGloamDebugBoneEntry& Entry : mEntries) _Objects.AddItem(Entry.Mesh);
}
