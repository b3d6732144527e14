// The pawn mesh's vertical offset (base, step and extra parts) and its lists of mesh sets.
#include "GloamPawn.h"

#include "UnSkeletalMeshComponent.h"

void AGloamPawn::UpdateMeshesTranslationZ(FLOAT /*_BlendTime*/) {
  if (!Mesh) return;
  FVector Translation = Mesh->Translation;
  Translation.Z = GetTotalTranslationZ();
  Mesh->SetTranslation(Translation);
}

void AGloamPawn::SetBaseTranslationOffset(FLOAT _Offset) {
  mBaseTranslationOffset = _Offset;
  UpdateMeshesTranslationZ(0.f);
}

void AGloamPawn::SetExtraTranslationOffset(FLOAT _Offset) {
  mExtraTranslationOffset = _Offset;
  UpdateMeshesTranslationZ(0.f);
}

void AGloamPawn::SetBaseMeshSets(const TArray<UObject*>& _Sets) {
  // The caller may pass our own list.
  const TArray<UObject*> Sets = _Sets;
  mBaseMeshSets = Sets;
}

INT AGloamPawn::AddExtraMeshSets(const TArray<UObject*>& _Sets) {
  const INT Handle = ++mExtraMeshSetCounter;
  FGloamExtraMeshSets Entry;
  Entry.Handle = Handle;
  Entry.Sets = _Sets;
  mExtraMeshSets.AddItem(Entry);
  SetBaseMeshSets(mBaseMeshSets);
  return Handle;
}

void AGloamPawn::RemoveExtraMeshSets(INT _Handle) {
  for (INT Index = mExtraMeshSets.Num() - 1; Index >= 0; --Index) {
    if (mExtraMeshSets[Index].Handle == _Handle) mExtraMeshSets.Remove(Index);
  }
  SetBaseMeshSets(mBaseMeshSets);
}
