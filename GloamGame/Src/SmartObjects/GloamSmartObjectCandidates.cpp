#include "SmartObjects/GloamSmartObjectCandidates.h"

#include "UnActor.h"

#include <algorithm>

UBOOL IsCandidateEntryInvalid(const FGloamGuidanceCandidate& _Entry) {
  return !_Entry.Actor || _Entry.Actor->IsPendingKillActor() || _Entry.Actor->HasAnyFlags(RF_Unreachable);
}

void RemoveEntriesFartherThan(TArray<FGloamGuidanceCandidate>& _List, const FVector& _Point, FLOAT _Radius) {
  const FLOAT RadiusSquared = _Radius * _Radius;
  for (INT Index = _List.Num() - 1; Index >= 0; --Index) {
    const FGloamGuidanceCandidate& Entry = _List(Index);
    // A negative radius keeps nothing.
    if (IsCandidateEntryInvalid(Entry) || _Radius < 0.f || (Entry.Actor->Location - _Point).SizeSquared() > RadiusSquared) {
      _List.Remove(Index);
    }
  }
}

void RemoveEntriesUnlessClassListed(TArray<FGloamGuidanceCandidate>& _List, const TArray<UClass*>& _Classes) {
  UBOOL bKeepAll = FALSE;
  for (const UClass* Class : _Classes) bKeepAll |= Class == nullptr;
  for (INT Index = _List.Num() - 1; Index >= 0; --Index) {
    const FGloamGuidanceCandidate& Entry = _List(Index);
    UBOOL bKeep = !IsCandidateEntryInvalid(Entry) && bKeepAll;
    for (INT ClassIndex = 0; !bKeep && !IsCandidateEntryInvalid(Entry) && ClassIndex < _Classes.Num(); ++ClassIndex) {
      bKeep = Entry.Actor->IsA(_Classes(ClassIndex));
    }
    if (!bKeep) _List.Remove(Index);
  }
}

void FinishCandidateList(TArray<FGloamGuidanceCandidate>& _List) {
  for (INT Index = _List.Num() - 1; Index >= 0; --Index) {
    if (IsCandidateEntryInvalid(_List(Index))) _List.Remove(Index);
  }
  if (_List.Num() > 1) {
    std::stable_sort(_List.GetData(), _List.GetData() + _List.Num(),
                     [](const FGloamGuidanceCandidate& A, const FGloamGuidanceCandidate& B) { return A.Distance < B.Distance; });
  }
}
