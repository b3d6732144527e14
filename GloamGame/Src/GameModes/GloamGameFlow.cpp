#include "GloamGameFlow.h"

#include "GloamObjective.h"
#include "UnClassBuilder.h"
#include "UnObjectReferencer.h"

IMPLEMENT_STRUCT(FGloamGameFlowChapter, GloamGame) { PROPERTY(Maps); }

IMPLEMENT_STRUCT(FGloamGameFlowTexts, GloamGame) {
  PROPERTY(Key);
  PROPERTY(Texts);
}

IMPLEMENT_STRUCT(FGloamGameFlowEntry, GloamGame) {
  PROPERTY(Name);
  PROPERTY(Objectives);
  PROPERTY(ContentList);
  PROPERTY(ContentIndex);
  PROPERTY(PlayStyleWeights);
}

IMPLEMENT_CLASS(UGloamGameFlow) {
  PROPERTY(mChapters, CPF_Edit);
  PROPERTY(mLaterMaps, CPF_Edit);
  PROPERTY(mTexts, CPF_Edit);
  PROPERTY(mLoadingScreens, CPF_Edit);
  PROPERTY(mEntryLists, CPF_Edit);
}

namespace {
constexpr INT FirstLaterChapter = 2;

UBOOL ContainsMap(const TArray<FString>& _Maps, const FString& _Map) {
  for (const FString& Map : _Maps) {
    if (Map == _Map) return TRUE;
  }
  return FALSE;
}
}  // namespace

UBOOL UGloamGameFlow::IsLaterMap(const FString& _Map) const {
  for (INT Index = FirstLaterChapter; Index < mChapters.Num(); ++Index) {
    if (ContainsMap(mChapters[Index].Maps, _Map)) return TRUE;
  }
  return ContainsMap(mLaterMaps, _Map);
}

const TArray<FString>* UGloamGameFlow::FindTexts(FName _Key) const {
  for (const FGloamGameFlowTexts& Entry : mTexts) {
    if (Entry.Key == _Key) return &Entry.Texts;
  }
  return nullptr;
}

FString UGloamGameFlow::GetLoadingScreenName(FName _LocationKey) const {
  for (const FGloamGameFlowTexts& Entry : mLoadingScreens) {
    if (Entry.Key == _LocationKey && Entry.Texts.Num() > 0) return Entry.Texts[0];
  }
  return FString();
}

const FGloamGameFlowEntry* UGloamGameFlow::FindEntry(FName _Name) const {
  if (_Name.IsNone()) return nullptr;
  for (const TArray<FGloamGameFlowEntry>& List : mEntryLists) {
    for (const FGloamGameFlowEntry& Entry : List) {
      if (Entry.Name == _Name) return &Entry;
    }
  }
  return nullptr;
}

UBOOL UGloamGameFlow::IsTargetComplete(FName _Name) const {
  const FGloamGameFlowEntry* Entry = FindEntry(_Name);
  if (!Entry) return FALSE;
  for (const UGloamObjective* Objective : Entry->Objectives) {
    if (!IsObjectiveCompleted(Objective)) return FALSE;
  }
  return TRUE;
}

UObject* FGloamGameFlowEntry::GetContent() const {
  if (!ContentList || ContentIndex < 0 || ContentIndex >= ContentList->ReferencedObjects.Num()) return nullptr;
  return ContentList->ReferencedObjects(ContentIndex);
}

const FGloamGameFlowEntry* UGloamGameFlow::FindStatsEntryForObject(const TArray<FGloamGameFlowEntry>& _List,
                                                                   const UObject* _Object, INT* _OutIndex) {
  if (_OutIndex) *_OutIndex = INDEX_NONE;
  if (!_Object) return nullptr;
  for (INT Index = 0; Index < _List.Num(); ++Index) {
    if (_List(Index).GetContent() == _Object) {
      if (_OutIndex) *_OutIndex = Index;
      return &_List(Index);
    }
  }
  return nullptr;
}
