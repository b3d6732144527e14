// The smart-object system's operations on the guidance's candidate lists: the target searches
// narrow a copy of a list by distance and by class, then finish it before they score it.
#pragma once

#include "GloamGuidance.h"
#include "UnArray.h"
#include "UnVector.h"

class UClass;

// An entry whose actor is gone or being destroyed.
UBOOL IsCandidateEntryInvalid(const FGloamGuidanceCandidate& _Entry);
// Removes the invalid entries and those whose actor lies farther than the radius from the point.
void RemoveEntriesFartherThan(TArray<FGloamGuidanceCandidate>& _List, const FVector& _Point, FLOAT _Radius);
// Keeps the valid entries whose actor is of a listed class; an empty (null) entry in the class
// list keeps every valid entry; an empty class list removes them all.
void RemoveEntriesUnlessClassListed(TArray<FGloamGuidanceCandidate>& _List, const TArray<UClass*>& _Classes);
// The list as the searches score it: invalid entries gone, nearest first (equal distances keep
// their order).
void FinishCandidateList(TArray<FGloamGuidanceCandidate>& _List);
