// Lists of animation sets lent to a pawn on top of its own (a waypoint's extra set, ...), each
// kept under its handle until it is removed.
#include "GloamPawn.h"

#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_STRUCT(FGloamExtraAnimSets, GloamGame) {
  PROPERTY(Handle);
  PROPERTY(Sets);
}

INT AGloamPawn::AddExtraAnimSets(const TArray<UAnimSet*>& _Sets) {
  const INT Handle = ++mExtraAnimSetCounter;
  FGloamExtraAnimSets Entry;
  Entry.Handle = Handle;
  Entry.Sets = _Sets;
  mExtraAnimSets.AddItem(Entry);
  RefreshAnimSets();
  return Handle;
}

void AGloamPawn::RemoveExtraAnimSets(INT _Handle) {
  for (INT Index = mExtraAnimSets.Num() - 1; Index >= 0; --Index) {
    if (mExtraAnimSets(Index).Handle == _Handle) mExtraAnimSets.Remove(Index);
  }
  RefreshAnimSets();
}

void AGloamPawn::GetExtraAnimSets(TArray<UAnimSet*>& _OutSets) const {
  _OutSets.Reset();
  for (const FGloamExtraAnimSets& Entry : mExtraAnimSets) {
    for (UAnimSet* Set : Entry.Sets) {
      if (Set) _OutSets.AddItem(Set);
    }
  }
}

void AGloamPawn::RefreshAnimSets() {
  TArray<UAnimSet*> Extra;
  GetExtraAnimSets(Extra);
  if (Mesh) {
    TArray<UAnimSet*> Sets = Mesh->AnimSets;
    // The last copy of each: a set the pawn has of its own stays where it was.
    for (UAnimSet* Set : mAppliedExtraAnimSets) {
      const INT Index = Sets.FindLastItemIndex(Set);
      if (Index != INDEX_NONE) Sets.Remove(Index);
    }
    Sets.Append(Extra);
    // The same list again would only throw the mesh's tree away.
    if (Sets != Mesh->AnimSets) Mesh->SetAnimSets(Sets);
  }
  mAppliedExtraAnimSets = Extra;
}
