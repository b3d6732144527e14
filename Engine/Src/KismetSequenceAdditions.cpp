// The game's additions to the engine's sequence objects: breakpoints edited on ops, and the
// search of a sequence's objects by name text.
#include "KismetDebugger.h"
#include "UnProp.h"
#include "UnSequence.h"

void USequenceOp::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  if (!GIsEditor || !PropertyChangedEvent.Property) return;
  // Names compare without regard to case.
  if (PropertyChangedEvent.Property->GetFName() == FName(TEXT("bBreakOnActivate"))) {
    FKismetDebugger::Get().SetBreakpoint(this, bBreakOnActivate ? 1 : 0);
  }
}

void USequence::FindSequenceObjectsByNameText(const FString& SearchText, TArray<USequenceObject*>& OutObjects,
                                              UBOOL bRecursive, UBOOL bKeepCase, INT MatchMode) const {
  for (USequenceObject* Object : SequenceObjects) {
    if (!Object) continue;
    const FString Name = bKeepCase ? Object->GetName() : Object->GetName().ToLower();
    UBOOL bMatch = FALSE;
    if (MatchMode == 1) bMatch = Name == SearchText;
    else if (MatchMode == 0) bMatch = SearchText.IsEmpty() || Name.InStr(SearchText) != INDEX_NONE;
    if (bMatch) OutObjects.AddUniqueItem(Object);
    if (bRecursive) {
      if (USequence* Nested = Cast<USequence>(Object)) {
        Nested->FindSequenceObjectsByNameText(SearchText, OutObjects, bRecursive, bKeepCase, MatchMode);
      }
    }
  }
}
