/*
 * Fires one output per activation, drawn by weight from the entries not yet used, higher
 * priorities first. An impulse on input 0 starts a new cycle by clearing the used marks; other
 * activations carry the cycle on until no entry is left. Entry and output share an index, which
 * PostEditChangeProperty keeps true when the entries are edited.
 */
#include "GloamSeqAct_VerozadaAnimVariation.h"

#include "GloamSeqAct_VerozadaMatinee.h"
#include "UnClassBuilder.h"
#include "UnProp.h"
#include "UnRandom.h"

// mWeight counts only against entries of the same mPriority; bUsed lasts until the next new cycle.
IMPLEMENT_STRUCT(FAnimVariationWeight, GloamGame) {
  PROPERTY(mPriority);
  PROPERTY(mWeight);
  PROPERTY_BOOL(bUsed);
}

IMPLEMENT_CLASS(UGloamSeqAct_VerozadaAnimVariation) {
  PROPERTY(AnimationsWeight, CPF_Edit);
  PROPERTY(mUsedCount);
}

namespace {
// Indexed by the priority byte, so the order must follow the ANIMVARIATION values.
const TCHAR* const PriorityNames[] = {TEXT("High"), TEXT("Medium"), TEXT("Low")};
}  // namespace

UGloamSeqAct_VerozadaAnimVariation::UGloamSeqAct_VerozadaAnimVariation() {
  // Only the chosen output fires.
  bAutoActivateOutputLinks = 0;
  bCallHandler = 0;
  OutputLinks.Empty();
}

INT UGloamSeqAct_VerozadaAnimVariation::ChooseEntry() {
  for (BYTE Priority = ANIMVARIATION_High; Priority <= ANIMVARIATION_Low; ++Priority) {
    INT Count = 0;
    INT Sum = 0;
    INT Last = INDEX_NONE;
    for (INT Index = 0; Index < AnimationsWeight.Num(); ++Index) {
      const FAnimVariationWeight& Entry = AnimationsWeight(Index);
      // Used entries leave the sum as well, so the remaining ones share the whole draw.
      if (Entry.mPriority != Priority || Entry.bUsed) continue;
      ++Count;
      Sum += Entry.mWeight;
      Last = Index;
    }
    if (Count == 0) continue;
    // Weights that sum to nothing give no draw: the walk then takes the last of them.
    const INT Drawn = Sum > 0 ? appRand() % Sum : 0;
    INT Chosen = INDEX_NONE;
    INT Running = 0;
    for (INT Index = 0; Index < AnimationsWeight.Num() && Chosen == INDEX_NONE; ++Index) {
      const FAnimVariationWeight& Entry = AnimationsWeight(Index);
      if (Entry.mPriority != Priority || Entry.bUsed) continue;
      Running += Entry.mWeight;
      // Weights 1 and 3 give a sum of 4: a draw of 0 takes the first, 1 to 3 the second.
      if (Running > Drawn) Chosen = Index;
    }
    if (Chosen == INDEX_NONE) Chosen = Last;
    AnimationsWeight(Chosen).bUsed = 1;
    ++mUsedCount;
    return Chosen;
  }
  return INDEX_NONE;
}

void UGloamSeqAct_VerozadaAnimVariation::Activated() {
  Super::Activated();
  if (InputLinks.IsValidIndex(0) && InputLinks(0).bHasImpulse) {
    for (FAnimVariationWeight& Entry : AnimationsWeight) Entry.bUsed = 0;
    mUsedCount = 0;
  }
  const INT Chosen = ChooseEntry();
  // With the cycle used up nothing fires until input 0 starts a new one.
  if (Chosen == INDEX_NONE || !OutputLinks.IsValidIndex(Chosen)) return;
  // The last of a cycle plays even where nothing fits.
  const UBOOL bLastOfCycle = mUsedCount == AnimationsWeight.Num();
  for (const FSeqOpOutputInputLink& Link : OutputLinks(Chosen).Links) {
    if (auto* Matinee = Cast<UGloamSeqAct_VerozadaMatinee>(Link.LinkedOp)) {
      if (bLastOfCycle) {
        Matinee->mVerozadaFlags |= UGloamSeqAct_VerozadaMatinee::VZM_PlayAnyway;
      } else {
        // Cleared as well as set, since the same matinee may still carry the flag from an earlier
        // cycle. Both must happen before the output fires.
        Matinee->mVerozadaFlags &= ~(DWORD)UGloamSeqAct_VerozadaMatinee::VZM_PlayAnyway;
      }
    }
  }
  ActivateOutputLink(Chosen);
}

void UGloamSeqAct_VerozadaAnimVariation::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  const FName Edited = _Event.MemberProperty ? _Event.MemberProperty->GetFName()
                       : _Event.Property   ? _Event.Property->GetFName()
                                           : NAME_None;
  // An edit inside an entry may be reported by the struct's field instead of the array, so both
  // are accepted.
  const UBOOL bOwnProperty = Edited == FName(TEXT("AnimationsWeight")) ||
                             (_Event.Property && _Event.Property->GetOuter() == TStructTraits<FAnimVariationWeight>::StaticStruct());
  if (!bOwnProperty) return;
  while (OutputLinks.Num() < AnimationsWeight.Num()) OutputLinks.AddItem(FSeqOpOutputLink());
  while (OutputLinks.Num() > AnimationsWeight.Num()) OutputLinks.Remove(OutputLinks.Num() - 1);
  for (INT Index = 0; Index < AnimationsWeight.Num(); ++Index) {
    const BYTE Priority = Min<BYTE>(AnimationsWeight(Index).mPriority, ANIMVARIATION_Low);
    INT Total = 0;
    for (const FAnimVariationWeight& Entry : AnimationsWeight) {
      if (Entry.mPriority == AnimationsWeight(Index).mPriority) Total += Entry.mWeight;
    }
    // Two High entries of weight 1 and 3 read 25.00% and 75.00%; a total below 1 shows 0 instead
    // of dividing by it.
    const FLOAT Share = Total < 1 ? 0.f : 100.f * (FLOAT)AnimationsWeight(Index).mWeight / (FLOAT)Total;
    OutputLinks(Index).LinkDesc = FString::Printf(TEXT("Priority %s (%.2f%%)"), PriorityNames[Priority], Share);
  }
}
