// The NPC's animation sets: rebuilding them from its bundle, definition and stance, applying them
// to its mesh, and letting the custom sets go once the animation is done with them; and the pawn
// operations that hand over to its animation component.
#include "GloamNPCAnimComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "UnAnimBlackboard.h"
#include "UnCoreGlobals.h"
#include "UnSkeletalMeshComponent.h"

#include <cstring>

void AppendStanceAnimSets(const UGloamNPCMovementDefinition* _Table, BYTE _Stance, TArray<UAnimSet*>& _Out) {
  if (_Table) _Table->GatherStanceAnimSets(_Stance, _Out);
}

void AGloamPawn_NPC::RebuildAnimSets() {
  TArray<UAnimSet*> Sets;
  if (mAnimSetBundleOverride) {
    Sets = mAnimSetBundleOverride->mAnimSets;
  } else if (mNPCDefinition) {
    TArray<UGloamNPCAnimSetLink*> Chain;
    // A chain that loops back on itself is walked once.
    for (UGloamNPCAnimSetLink* Link = mNPCDefinition->mFirstAnimSetLink; Link && Chain.FindItemIndex(Link) == INDEX_NONE;
         Link = Link->mNext) {
      Chain.AddItem(Link);
    }
    for (INT i = Chain.Num() - 1; i >= 0; --i) Sets.Append(Chain(i)->mAnimSets);
    Sets.Append(mNPCDefinition->mAnimSets);
  }
  AppendStanceAnimSets(GetStanceTable(), mStance, Sets);
  if (Sets.Num() == 0 && Mesh) {
    // The mesh's own list, without the lent sets that go back on top.
    Sets = Mesh->AnimSets;
    for (UAnimSet* Set : mAppliedExtraAnimSets) {
      const INT Index = Sets.FindLastItemIndex(Set);
      if (Index != INDEX_NONE) Sets.Remove(Index);
    }
  }
  SetAnimSets(Sets);
}

void AGloamPawn_NPC::SetAnimSets(const TArray<UAnimSet*>& _Sets) {
  if (GIsEditor && mEditorPreviewAnimSets.Num() > 0) {
    ApplyAnimSetList(mEditorPreviewAnimSets);
    return;
  }
  ApplyAnimSetList(_Sets);
  if (mAnimComponent) mAnimComponent->RefreshLocomotionMetrics();
}

void AGloamPawn_NPC::ApplyAnimSetList(const TArray<UAnimSet*>& _Sets) {
  // The list may be the base list itself.
  const TArray<UAnimSet*> Base = _Sets;
  mBaseAnimSets = Base;
  if (!Mesh) return;
  TArray<UAnimSet*> MeshSets = Base;
  MeshSets.Append(mCustomAnimSets);
  MeshSets.Append(mSOSubAnimTreeSets);
  // The extra sets lent to the pawn stay on top of whatever it rebuilds.
  TArray<UAnimSet*> Extra;
  GetExtraAnimSets(Extra);
  MeshSets.Append(Extra);
  mAppliedExtraAnimSets = Extra;
  // The same list again would only throw the mesh's tree away.
  if (MeshSets != Mesh->AnimSets) Mesh->SetAnimSets(MeshSets);
}

void AGloamPawn_NPC::ReleaseCustomAnimSets() {
  if (mCustomAnimSets.Num() == 0 || mCustomAnimSetKey == NAME_None) return;
  FAnimBlackboard* Inputs = GetAnimationInputBlackboard();
  FAnimBlackboard* Outputs = GetAnimationOutputBlackboard();
  if (!Inputs || !Outputs) return;
  const DWORD Key = GetAnimInputKey(mCustomAnimSetKey);
  const INT InputIndex = Inputs->FindEntry(Key);
  const INT OutputIndex = Outputs->FindEntry(Key);
  if (InputIndex == INDEX_NONE || OutputIndex == INDEX_NONE) return;
  const FAnimBlackboardEntry& Input = Inputs->GetEntry(InputIndex);
  const FAnimBlackboardEntry& Output = Outputs->GetEntry(OutputIndex);
  // A sub-tree entry holds its reference at +4 and its flags at +12; one too small for them is
  // left alone.
  if (Input.Size < 16 || Input.Offset + 16 > Inputs->GetDataSize() || Output.Size < 1) return;
  BYTE* InputData = Inputs->Get<BYTE>(Input.Offset);
  DWORD InputFlags;
  memcpy(&InputFlags, InputData + 12, sizeof(InputFlags));
  const BYTE OutputFirst = *Outputs->Get<BYTE>(Output.Offset);
  if ((InputFlags & 0x1) == 0 || (OutputFirst & 0x1) != 0) return;
  memset(InputData + 4, 0, 8);
  if (Mesh) {
    TArray<UAnimSet*> MeshSets = Mesh->AnimSets;
    for (UAnimSet* Set : mCustomAnimSets) MeshSets.RemoveItem(Set);
    Mesh->SetAnimSets(MeshSets);
  }
  mCustomAnimSets.Empty();
}

// -- What reaches the animation component -------------------------------------------------------

UBOOL AGloamPawn_NPC::IsMovementStateIdle() const { return mAnimComponent && mAnimComponent->IsMovementStateIdle(); }
UBOOL AGloamPawn_NPC::IsMovingOrIdle(UBOOL useState) const {
  return mAnimComponent && mAnimComponent->IsMovingOrIdle(useState);
}
UBOOL AGloamPawn_NPC::IsMovementState7() const { return mAnimComponent && mAnimComponent->IsMovementState7(); }
UBOOL AGloamPawn_NPC::IsMovementState4() const { return mAnimComponent && mAnimComponent->IsMovementState4(); }
INT AGloamPawn_NPC::GetMovementClass() const { return mAnimComponent ? mAnimComponent->GetMovementClass() : 0; }

void AGloamPawn_NPC::SetDestinationA(const FVector& _Point) {
  if (mAnimComponent) mAnimComponent->SetDestinationA(_Point);
}

void AGloamPawn_NPC::OnPawnLanded(UBOOL skipLog) {
  if (!mAnimComponent) return;
  mLandingVector = mAnimComponent->OnPawnLanded(skipLog);
  SetPoseMode(1);
}
