// The pawn mesh's vertical offset (base, step and extra parts, optionally smoothed) and its lists
// of mesh sets.
#include "GloamPawn.h"

#include "Averagers.h"
#include "GloamAnimNodeHIKFeetOnFloor.h"
#include "UnSkeletalMeshComponent.h"

namespace {

constexpr FLOAT StepBlendTime = 0.1f;

void SetMeshTranslationZ(USkeletalMeshComponent* _Mesh, FLOAT _Z) {
  // A non-finite height is dropped and the mesh keeps the translation it had. X and Y are carried
  // over unchanged.
  if (!appIsFinite(_Z)) return;
  FVector Translation = _Mesh->Translation;
  Translation.Z = _Z;
  _Mesh->SetTranslation(Translation);
}

}  // namespace

void AGloamPawn::UpdateMeshesTranslationZ(FLOAT _BlendTime) {
  if (!Mesh) return;
  const FLOAT Target = GetTotalTranslationZ();
  if (!mTranslationSmoother) {
    SetMeshTranslationZ(Mesh, Target);
    return;
  }
  // The target is set before the blend time is looked at, so a new blend and one already running
  // both head for the new sum.
  AveragerSetTargetFloat(mTranslationSmoother, Target);
  if (_BlendTime != 0.f) {
    mTranslationSmoother->StartBlend(_BlendTime);
    return;
  }
  // A running blend takes the mesh to the new target itself.
  if (mTranslationSmoother->GetRemainingTime() <= 0.f) {
    // The averager is reset along with the mesh. Otherwise the next walking tick would write its
    // old value back over the new height.
    AveragerResetFloat(mTranslationSmoother, Target, Target);
    SetMeshTranslationZ(Mesh, Target);
  }
}

void AGloamPawn::SetMeshFloorOffset(FLOAT _Offset) {
  if (!appIsFinite(_Offset) || _Offset == mMeshFloorOffset) return;
  mMeshFloorOffset = _Offset;
  UpdateMeshesTranslationZ(0.f);
}

void AGloamPawn::TickMeshTranslation(FLOAT _DeltaSeconds) {
  if (mFeetOnFloorNode) mFeetOnFloorNode->UpdateMeshOffset();
  if (!mTranslationSmoother) return;
  mTranslationSmoother->Update(_DeltaSeconds);
  // Outside walking the averager still advances, but its value is not written to the mesh.
  if (Mesh && Physics == PHYS_Walking) SetMeshTranslationZ(Mesh, mTranslationSmoother->mCurrent);
}

void AGloamPawn::SmoothStep(FLOAT _Offset) {
  if (!appIsFinite(_Offset)) return;
  // The base and extra setters pass a blend time of 0; this one passes 0.1, so with a smoother
  // present the step offset eases in.
  mStepTranslationOffset = _Offset;
  UpdateMeshesTranslationZ(StepBlendTime);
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
  // Hands the setter its own member, which is the case its local copy covers.
  SetBaseMeshSets(mBaseMeshSets);
  return Handle;
}

void AGloamPawn::RemoveExtraMeshSets(INT _Handle) {
  // Runs from the end because Remove closes the gap, which would make a forward loop skip an
  // entry. An unknown handle removes nothing.
  for (INT Index = mExtraMeshSets.Num() - 1; Index >= 0; --Index) {
    if (mExtraMeshSets[Index].Handle == _Handle) mExtraMeshSets.Remove(Index);
  }
  SetBaseMeshSets(mBaseMeshSets);
}
