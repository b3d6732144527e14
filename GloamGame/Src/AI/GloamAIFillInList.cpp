/*
 * Holds the lists of fill-ins that NPCs can be offered, and the editable records they are made of.
 * The base list merely reports that a kind has not supplied a method, and the custom action list
 * offers nothing. The anim tree list does real work: UpdateContent brings its entries in line with
 * the first blend list found in the tree, and EnumerateFillins then reads those entries without
 * looking at the tree again.
 */
#include "GloamAIFillInList.h"

#include "UnAnimNode.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"

IMPLEMENT_STRUCT(FGloamAIFillInRecord, GloamGame) {
  PROPERTY(Name, CPF_Edit);
  PROPERTY(Caps, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamAIAnimTreeFillInEntry, GloamGame) {
  PROPERTY(Name, CPF_Edit);
  PROPERTY(Caps, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(Lines, CPF_Edit);
  PROPERTY(Flags, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamAICustomActionFillInEntry, GloamGame) {
  PROPERTY(mActions, CPF_Edit);
  PROPERTY(mParameters, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamAITessitFillInEntry, GloamGame) {
  PROPERTY(mContent, CPF_Edit);
  PROPERTY(mLines, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIFillInList) {
  CONFIG(Engine);
  PROPERTY(Caps, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(mFillIns, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAICustomActionFillInList) {
  CONFIG(Engine);
  PROPERTY(mCustomActions, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAITessitFillInList) {
  CONFIG(Engine);
  PROPERTY(mEntries, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIAnimTreeFillInList) {
  CONFIG(Engine);
  PROPERTY(mSpareList, CPF_Edit);
  PROPERTY(mAnimTree, CPF_Edit);
  PROPERTY(mEntries, CPF_Edit);
}

// Pure: a list kind that lacks them says so and offers nothing.
INT UGloamAIFillInList::EnumerateFillins(TArray<FGloamAIFillInRecord>& /*_OutFillins*/, INT /*_Caps*/) {
  ReportPureVirtual(TEXT("UGloamAIFillInList::EnumerateFillins"), PVS_Warning);
  return 0;
}

UBOOL UGloamAIFillInList::UpdateContent(UBOOL /*_bMarkModified*/) {
  ReportPureVirtual(TEXT("GloamAIFillInList::UpdateContent"), PVS_Warning);
  return FALSE;
}

void UGloamAIFillInList::UpdateDeducedCaps() { ReportPureVirtual(TEXT("UGloamAIFillInList::UpdateDeducedCaps"), PVS_Warning); }

INT UGloamAICustomActionFillInList::EnumerateFillins(TArray<FGloamAIFillInRecord>& _OutFillins, INT /*_Caps*/) {
  // Cleared even though nothing is offered, so that the caller does not mistake old records for an
  // answer.
  _OutFillins.Empty();
  return 0;
}

UBOOL UGloamAICustomActionFillInList::UpdateContent(UBOOL /*_bMarkModified*/) { return FALSE; }

UBOOL UGloamAITessitFillInList::UpdateContent(UBOOL /*_bMarkModified*/) { return FALSE; }

namespace {

FName NAME_FillInTransition() {
  // Built on the first call rather than during static initialisation, when the name table may not
  // be ready.
  static const FName Name(TEXT("Transition"));
  return Name;
}

// The tree's blend lists, depth first in child order, each once; content may share nodes between
// branches, so the walk is bounded in depth.
void CollectBlendLists(UAnimNode* _Node, TArray<UAnimNodeBlendList*>& _Out, INT _Depth) {
  // Depths 0 to 64 are visited. The limit also ends the walk if the nodes form a loop.
  if (!_Node || _Depth > 64) return;
  // A node is added before its children are walked, so the first list in _Out is the first one met
  // on the way down.
  if (UAnimNodeBlendList* List = Cast<UAnimNodeBlendList>(_Node)) _Out.AddUniqueItem(List);
  TArray<FAnimNodeChildSource> Children;
  _Node->GetChildSources(Children);
  for (const FAnimNodeChildSource& Child : Children) CollectBlendLists(Child.Node, _Out, _Depth + 1);
}

UBOOL HasChildNamed(const UAnimNodeBlendList* _List, FName _Name) {
  for (const FAnimBlendChild& Child : _List->Children) {
    if (Child.Name == _Name) return TRUE;
  }
  return FALSE;
}

}  // namespace

INT UGloamAIAnimTreeFillInList::EnumerateFillins(TArray<FGloamAIFillInRecord>& _OutFillins, INT _Caps) {
  _OutFillins.Empty();
  // _Caps decides just whether the list answers at all; which entries come back depends on their
  // own caps.
  if (!(_Caps & QueriedCaps)) return 0;
  // Walks backwards, so entries A, B, C come out as C, B, A: a position in _OutFillins is not a
  // position in mEntries.
  for (INT Index = mEntries.Num() - 1; Index >= 0; --Index) {
    const FGloamAIAnimTreeFillInEntry& Entry = mEntries(Index);
    if (!(Entry.Caps & QueriedCaps)) continue;
    FGloamAIFillInRecord Record;
    Record.Name = Entry.Name;
    Record.Caps = Entry.Caps;
    Record.Weight = Entry.Weight;
    _OutFillins.AddItem(Record);
  }
  return _OutFillins.Num();
}

// Returns whether an entry was added or removed. With entries Idle and Wave and children Wave, Nod
// and a last Transition, Idle goes, Nod is added and Wave keeps its edited caps and weight.
// Without a tree the entries are left alone, but a tree without a blend list empties them.
UBOOL UGloamAIAnimTreeFillInList::UpdateContent(UBOOL _bMarkModified) {
  if (!mAnimTree) return FALSE;
  TArray<UAnimNodeBlendList*> Lists;
  CollectBlendLists(mAnimTree, Lists, 0);
  const UAnimNodeBlendList* Source = Lists.Num() > 0 ? Lists(0) : nullptr;

  UBOOL bChanged = FALSE;
  // Modify has to see the object before its first change, so that an undo restores the old
  // entries. Later calls skip it, and without _bMarkModified just the result is noted.
  auto BeforeChange = [&] {
    if (_bMarkModified && !bChanged) Modify(TRUE);
    bChanged = TRUE;
  };
  // Backwards, because Remove shifts the entries that follow the removed one.
  for (INT Index = mEntries.Num() - 1; Index >= 0; --Index) {
    if (Source && HasChildNamed(Source, mEntries(Index).Name)) continue;
    BeforeChange();
    mEntries.Remove(Index);
  }
  if (!Source) return bChanged;

  INT Count = Source->Children.Num();
  // A last child "Transition" is the way out of the fill-ins, not one of them.
  if (Count > 0 && Source->Children(Count - 1).Name == NAME_FillInTransition()) --Count;
  for (INT Index = 0; Index < Count; ++Index) {
    const FName ChildName = Source->Children(Index).Name;
    UBOOL bKnown = FALSE;
    // Entries added in this loop are searched as well, so two children with the same name give one
    // entry.
    for (const FGloamAIAnimTreeFillInEntry& Entry : mEntries) bKnown = bKnown || Entry.Name == ChildName;
    if (bKnown) continue;
    BeforeChange();
    FGloamAIAnimTreeFillInEntry Added;
    Added.Name = ChildName;
    Added.Flags = FGloamAIAnimTreeFillInEntry::FILLINENTRY_Added;
    mEntries.AddItem(Added);
  }
  return bChanged;
}
