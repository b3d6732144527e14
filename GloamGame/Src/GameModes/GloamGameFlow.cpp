/*
 * Answers questions about the game's content from lists of entries, one list per category, where
 * each entry names a content object and owns records with statistics and loading screens. An entry
 * points at its content by a container and an index, so lookups by object resolve each entry and
 * compare pointers, while other lookups compare names. Totals, completion, loading screens and map
 * names are all built on those lookups. Saving refreshes the name hash stored in the entries.
 */
#include "GloamGameFlow.h"

#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "UnCString.h"
#include "UnRandom.h"
#include "UnClassBuilder.h"
#include "UnObjectReferencer.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_STRUCT(FGloamGameFlowStats, GloamGame) {
  PROPERTY(Counters);
  PROPERTY(Values);
}

IMPLEMENT_STRUCT(FGloamGameFlowRecord, GloamGame) {
  PROPERTY(RecordName);
  PROPERTY(Stats);
  PROPERTY(LevelStats);
  PROPERTY_INT(RecordFlags);
  PROPERTY(TotalCount);
  PROPERTY(LoadingScreens);
}

IMPLEMENT_STRUCT(FGloamGameFlowEntry, GloamGame) {
  PROPERTY(Name);
  PROPERTY(ContentList);
  PROPERTY(ContentIndex);
  PROPERTY(Records);
  PROPERTY(NameHash);
  PROPERTY(TotalsExclusion);
  PROPERTY_INT(EntryFlags);
  PROPERTY(PlayStyleWeights);
}

IMPLEMENT_CLASS(UGloamGameFlow) {
  CONFIG(Engine);
  PROPERTY(mEntryLists, CPF_Edit);
}

// Adds slot by slot, so a slot must mean the same in both operands.
void FGloamGameFlowStats::Add(const FGloamGameFlowStats& _Other) {
  for (INT Index = 0; Index < NumCounters; ++Index) Counters[Index] += _Other.Counters[Index];
  for (INT Index = 0; Index < NumValues; ++Index) Values[Index] += _Other.Values[Index];
}

// A quest gives its goals and a referencer its objects; a null or other container gives an empty
// array. The order matters, since ContentIndex counts into it.
TArray<UObject*> FGloamGameFlowEntry::GetContentItems() const {
  TArray<UObject*> Items;
  if (const UGloamQuestData* Quest = Cast<UGloamQuestData>(ContentList)) {
    for (UGloamObjectiveGoal* Goal : Quest->mGoals) Items.AddItem(Goal);
  } else if (const UObjectReferencer* Referencer = Cast<UObjectReferencer>(ContentList)) {
    Items = Referencer->ReferencedObjects;
  }
  return Items;
}

UObject* FGloamGameFlowEntry::GetContent() const {
  if (!ContentList || ContentIndex < 0) return nullptr;
  const TArray<UObject*> Items = GetContentItems();
  // An index past the end gives null: index 2 in a container of two items has no content.
  return ContentIndex < Items.Num() ? Items(ContentIndex) : nullptr;
}

// -- Hashes ---------------------------------------------------------------------------------------

INT UGloamGameFlow::HashEntryName(FName _Name) {
  const FString Text = _Name.ToString();
  // Masking the top bit keeps the result non-negative, so 0x80000005 becomes 5. A result of 0 is
  // replaced by -1, which no masked hash can equal, so 0 is not a possible hash of a name.
  const INT Hash = (INT)(appStrihash(*Text) & 0x7FFFFFFFu);
  return Hash == 0 ? -1 : Hash;
}

void UGloamGameFlow::PreSave() {
  Super::PreSave();
  // Relies on the categories from missions to challenges having consecutive values. Recomputing at
  // each save keeps the hash right after an entry is renamed.
  for (INT Category = CATEGORY_Missions; Category <= CATEGORY_Challenges; ++Category) {
    for (FGloamGameFlowEntry& Entry : mEntryLists[Category]) Entry.NameHash = HashEntryName(Entry.Name);
  }
}

// -- Lookups --------------------------------------------------------------------------------------

const FGloamGameFlowEntry* UGloamGameFlow::FindStatsEntryForObject(const TArray<FGloamGameFlowEntry>& _List,
                                                                   const UObject* _Object, INT* _OutIndex) {
  // Set before any return, so the caller reads INDEX_NONE whenever nothing is found.
  if (_OutIndex) *_OutIndex = INDEX_NONE;
  // Entries without valid content resolve to null, so a null object would otherwise match the
  // first of them.
  if (!_Object) return nullptr;
  for (INT Index = 0; Index < _List.Num(); ++Index) {
    if (_List(Index).GetContent() == _Object) {
      if (_OutIndex) *_OutIndex = Index;
      // The pointer leads into the list itself and is valid just as long as the list is not
      // resized.
      return &_List(Index);
    }
  }
  return nullptr;
}

// The index counts within the list that held the match, and the result does not say which list
// that was. The first list with a match wins.
const FGloamGameFlowEntry* UGloamGameFlow::FindEntryForObjectInAnyCategory(const UObject* _Object, INT* _OutIndex) const {
  for (const TArray<FGloamGameFlowEntry>& List : mEntryLists) {
    if (const FGloamGameFlowEntry* Entry = FindStatsEntryForObject(List, _Object, _OutIndex)) return Entry;
  }
  return nullptr;
}

// Searches the records but returns the entry that owns the match, not the record.
const FGloamGameFlowEntry* UGloamGameFlow::FindEntryByRecordName(FName _Name, const TArray<FGloamGameFlowEntry>& _List) {
  for (const FGloamGameFlowEntry& Entry : _List) {
    for (const FGloamGameFlowRecord& Record : Entry.Records) {
      if (Record.RecordName == _Name) return &Entry;
    }
  }
  return nullptr;
}

// Copies the whole entry out, so the result stays usable if the list changes later. On failure
// _OutEntry is left untouched.
UBOOL UGloamGameFlow::FindEntryByName(FName _Name, const TArray<FGloamGameFlowEntry>& _List, FGloamGameFlowEntry& _OutEntry) {
  for (const FGloamGameFlowEntry& Entry : _List) {
    if (Entry.Name == _Name) {
      _OutEntry = Entry;
      return TRUE;
    }
  }
  return FALSE;
}

UBOOL UGloamGameFlow::FindEntryByNameInAnyCategory(FName _Name, FGloamGameFlowEntry& _OutEntry) const {
  for (const TArray<FGloamGameFlowEntry>& List : mEntryLists) {
    if (FindEntryByName(_Name, List, _OutEntry)) return TRUE;
  }
  return FALSE;
}

// -- Totals ---------------------------------------------------------------------------------------

void UGloamGameFlow::SumEntryStats(const FGloamGameFlowEntry& _Entry, FGloamGameFlowStats& _OutTotals, const UWorld* _World) {
  _OutTotals = FGloamGameFlowStats();
  const AWorldInfo* Info = _World ? _World->GetWorldInfo() : nullptr;
  for (const FGloamGameFlowRecord& Record : _Entry.Records) {
    // A per-level record needs world info to tell which levels are loaded; without it the record's
    // overall Stats are used instead.
    if ((Record.RecordFlags & FGloamGameFlowRecord::RECORD_PerLevel) && Info) {
      // Blocks saved for another set of levels cannot be matched to these: they count nothing.
      if (Record.LevelStats.Num() != Info->StreamingLevels.Num()) continue;
      for (INT Level = 0; Level < Info->StreamingLevels.Num(); ++Level) {
        const ULevelStreaming* Streaming = Info->StreamingLevels(Level);
        // Block and level share an index. With three levels and the middle one unloaded, blocks 0
        // and 2 are added.
        if (Streaming && Streaming->LoadedLevel) _OutTotals.Add(Record.LevelStats(Level));
      }
    } else {
      _OutTotals.Add(Record.Stats);
    }
  }
}

UBOOL UGloamGameFlow::SumStatsForObject(const UObject* _Object, FGloamGameFlowStats& _OutTotals) const {
  const FGloamGameFlowEntry* Entry = FindEntryForObjectInAnyCategory(_Object);
  // An unknown object leaves _OutTotals as the caller had it, so the return value must be tested
  // first.
  if (!Entry) return FALSE;
  SumEntryStats(*Entry, _OutTotals, GCurrentGameInfo ? GCurrentGameInfo->GetWorld() : GWorld);
  return TRUE;
}

// An unknown name is not complete, while a known entry with no container, or an empty one, is.
// Null items are skipped, but an item that is not an objective makes the answer false.
UBOOL UGloamGameFlow::AreEntryItemsComplete(FName _Name) const {
  FGloamGameFlowEntry Entry;
  if (!FindEntryByNameInAnyCategory(_Name, Entry)) return FALSE;
  if (!Entry.ContentList) return TRUE;
  for (UObject* Item : Entry.GetContentItems()) {
    if (!Item) continue;
    const UGloamObjectiveBase* Objective = Cast<UGloamObjectiveBase>(Item);
    if (!Objective || !IsObjectiveCompleted(Objective)) return FALSE;
  }
  return TRUE;
}

INT UGloamGameFlow::CountRecordTotals(UBOOL _bAllEntries) const {
  INT Total = 0;
  for (const INT Category : {CATEGORY_Missions, CATEGORY_SideContent, CATEGORY_HubMissions}) {
    for (const FGloamGameFlowEntry& Entry : mEntryLists[Category]) {
      // With one normal entry of 5 and an excluded one of 3, the total is 5, or 8 when all entries
      // are asked for.
      if (!_bAllEntries && Entry.TotalsExclusion) continue;
      for (const FGloamGameFlowRecord& Record : Entry.Records) Total += Record.TotalCount;
    }
  }
  return Total;
}

// -- Loading screens ------------------------------------------------------------------------------

namespace {
FString PickRandom(const TArray<FString>& _Screens) {
  // The count is tested first because a remainder by zero is undefined; no screens gives an empty
  // string.
  return _Screens.Num() > 0 ? _Screens(appRand() % _Screens.Num()) : FString();
}
}  // namespace

// Joins the screens of every entry with this name, whereas the lookup by record name stops at its
// first match.
void UGloamGameFlow::GetLoadingScreensForLocation(FName _Location, TArray<FString>& _OutScreens) const {
  _OutScreens.Empty();
  for (const FGloamGameFlowEntry& Entry : mEntryLists[CATEGORY_LoadingScreens]) {
    if (Entry.Name != _Location) continue;
    for (const FGloamGameFlowRecord& Record : Entry.Records) _OutScreens.Append(Record.LoadingScreens);
  }
}

FString UGloamGameFlow::GetRandomLoadingScreen(FName _Location) const {
  TArray<FString> Screens;
  GetLoadingScreensForLocation(_Location, Screens);
  return PickRandom(Screens);
}

void UGloamGameFlow::GetLoadingScreensForRecordName(FName _RecordName, TArray<FString>& _OutScreens) const {
  _OutScreens.Empty();
  for (const FGloamGameFlowEntry& Entry : mEntryLists[CATEGORY_LoadingScreens]) {
    for (const FGloamGameFlowRecord& Record : Entry.Records) {
      if (Record.RecordName != _RecordName) continue;
      _OutScreens.Append(Record.LoadingScreens);
      return;
    }
  }
}

FString UGloamGameFlow::GetRandomLoadingScreenForRecordName(FName _RecordName) const {
  TArray<FString> Screens;
  GetLoadingScreensForRecordName(_RecordName, Screens);
  return PickRandom(Screens);
}

// -- Maps -----------------------------------------------------------------------------------------

FName UGloamGameFlow::GetMapNameOfContent(const UObject* _Content) const {
  static const FName Hub(TEXT("CityHub"));
  if (!_Content) return NAME_None;
  INT Category = INDEX_NONE;
  if (_Content->IsA<UGloamMissionData>() || _Content->IsA<UGloamObjectiveBase>()) {
    // A mission returns its own entry's name, but hub missions share the single hub map, so for
    // them being listed is enough.
    if (const FGloamGameFlowEntry* Entry = FindStatsEntryForObject(mEntryLists[CATEGORY_Missions], _Content)) return Entry->Name;
    return FindStatsEntryForObject(mEntryLists[CATEGORY_HubMissions], _Content) ? Hub : NAME_None;
  }
  // Side content and challenges give their entry's name, or NAME_None when not listed. Content of
  // any other class is taken to be in the hub.
  if (_Content->IsA<UGloamSideContentData>()) Category = CATEGORY_SideContent;
  else if (_Content->IsA<UGloamChallengeData>()) Category = CATEGORY_Challenges;
  else return Hub;
  const FGloamGameFlowEntry* Entry = FindStatsEntryForObject(mEntryLists[Category], _Content);
  return Entry ? Entry->Name : NAME_None;
}

UBOOL UGloamGameFlow::IsLaterMap(const FString& _Map) const {
  const FName Map(*_Map);
  const TArray<FGloamGameFlowEntry>& Missions = mEntryLists[CATEGORY_Missions];
  if (const FGloamGameFlowEntry* Entry = FindEntryByRecordName(Map, Missions)) {
    // Subtracting the start of the array turns the pointer into an index, so the order of the
    // missions list decides: with two prologue missions, indices 0 and 1 do not count as later.
    // Such a map still goes on to the hub test below.
    if (Entry - Missions.GetData() >= NumPrologueMissions) return TRUE;
  }
  return FindEntryByRecordName(Map, mEntryLists[CATEGORY_HubMissions]) != nullptr;
}
