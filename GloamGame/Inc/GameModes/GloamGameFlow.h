// The game flow database: the game's places and the content played in them, in seven categories
// (story missions, side content, challenge maps, further places, mission places of the hub,
// loading screens per location, further places). Each entry names a map or location, refers to the
// content it belongs to and keeps the map's statistics counters in its records. The default game
// info holds it; it is read-only in play.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

// The counters of a record: what the statistics receivers count per map (loot, secrets, ...).
struct FGloamGameFlowStats {
  enum { NumCounters = 8, NumValues = 2 };
  INT Counters[NumCounters] = {};
  FLOAT Values[NumValues] = {};

  void Add(const FGloamGameFlowStats& _Other);
};
DECLARE_STRUCT(FGloamGameFlowStats)

// One map or location of an entry.
struct FGloamGameFlowRecord {
  enum : DWORD { RECORD_PerLevel = 0x1 };

  FName RecordName;
  FGloamGameFlowStats Stats;
  // One block per streaming level of the record's world, used with RECORD_PerLevel.
  TArray<FGloamGameFlowStats> LevelStats;
  DWORD RecordFlags = 0;
  INT TotalCount = 0;
  TArray<FString> LoadingScreens;
};
DECLARE_STRUCT(FGloamGameFlowRecord)

// The play styles a mission is rated by, and the statistics that weigh for each.
inline constexpr INT GAMEFLOW_PlayStyleCount = 3;
inline constexpr INT GAMEFLOW_PlayStyleInputs = 11;

class UWorld;

struct FGloamGameFlowEntry {
  enum : DWORD { ENTRY_ShownInJournalStats = 0x1, ENTRY_JournalFlag = 0x2 };

  FName Name;
  // The content: item ContentIndex of ContentList's items (a quest data's goals, a referencer's
  // objects).
  UObject* ContentList = nullptr;
  INT ContentIndex = 0;
  TArray<FGloamGameFlowRecord> Records;
  // The hash of Name's text (PreSave); a challenge's leaderboard id.
  INT NameHash = 0;
  // Set: the entry stays out of the default record total.
  UObject* TotalsExclusion = nullptr;
  DWORD EntryFlags = 0;
  // Per play style ("ClassicGloam", "Opportunist", "Predator"), the weight of each of the
  // mission's play-style statistics.
  FLOAT PlayStyleWeights[GAMEFLOW_PlayStyleCount * GAMEFLOW_PlayStyleInputs] = {};

  // The content object; null when the list is missing or the index is outside it.
  UObject* GetContent() const;
  // The items of ContentList (empty without one).
  TArray<UObject*> GetContentItems() const;
};
DECLARE_STRUCT(FGloamGameFlowEntry)

class UGloamGameFlow : public UObject {
  DECLARE_CLASS(UGloamGameFlow, UObject, CLASS_Config, GloamGame)

public:
  enum { NumEntryLists = 7 };
  enum EEntryCategory : INT {
    CATEGORY_Missions = 0,
    CATEGORY_SideContent = 1,
    CATEGORY_Challenges = 2,
    CATEGORY_Further = 3,
    // Further mission places: a mission found only here belongs to the hub.
    CATEGORY_HubMissions = 4,
    CATEGORY_LoadingScreens = 5,
    CATEGORY_Other = 6,
  };
  // The first two story missions are the prologue's.
  enum { NumPrologueMissions = 2 };
  TArray<FGloamGameFlowEntry> mEntryLists[NumEntryLists];

  // Stores every mission's, side content's and challenge's NameHash.
  void PreSave() override;
  // The hash NameHash keeps for a name: case-insensitive, 31 bits, never 0 (-1 instead).
  static INT HashEntryName(FName _Name);

  // The first entry of the list whose content is the object, with its place (-1 when none).
  static const FGloamGameFlowEntry* FindStatsEntryForObject(const TArray<FGloamGameFlowEntry>& _List, const UObject* _Object,
                                                           INT* _OutIndex = nullptr);
  // The same over every category in order; the index is the one in its category.
  const FGloamGameFlowEntry* FindEntryForObjectInAnyCategory(const UObject* _Object, INT* _OutIndex = nullptr) const;
  // The first entry holding a record of the name.
  static const FGloamGameFlowEntry* FindEntryByRecordName(FName _Name, const TArray<FGloamGameFlowEntry>& _List);
  static UBOOL FindEntryByName(FName _Name, const TArray<FGloamGameFlowEntry>& _List, FGloamGameFlowEntry& _OutEntry);
  UBOOL FindEntryByNameInAnyCategory(FName _Name, FGloamGameFlowEntry& _OutEntry) const;
  // The totals of the first entry (any category) whose content is the object; FALSE (totals as
  // they were) when none.
  UBOOL SumStatsForObject(const UObject* _Object, FGloamGameFlowStats& _OutTotals) const;
  // The entry's counters summed over its records (per-level records over the world's loaded
  // streaming levels).
  static void SumEntryStats(const FGloamGameFlowEntry& _Entry, FGloamGameFlowStats& _OutTotals, const UWorld* _World);
  // The entry of the name exists and every item of its content list is a completed objective.
  UBOOL AreEntryItemsComplete(FName _Name) const;
  // TotalCount over the records of the missions, side content and hub places.
  INT CountRecordTotals(UBOOL _bAllEntries) const;

  void GetLoadingScreensForLocation(FName _Location, TArray<FString>& _OutScreens) const;
  // A random loading screen of the location; empty when it has none.
  FString GetRandomLoadingScreen(FName _Location) const;
  void GetLoadingScreensForRecordName(FName _RecordName, TArray<FString>& _OutScreens) const;
  FString GetRandomLoadingScreenForRecordName(FName _RecordName) const;

  // The map name of a piece of content (a mission, side content, a challenge): None when it has no
  // entry; "CityHub" for a mission only among the hub's places and for other objects.
  FName GetMapNameOfContent(const UObject* _Content) const;
  // The map is a story mission's record after the prologue, or a hub place's record (without
  // regard to case).
  UBOOL IsLaterMap(const FString& _Map) const;
};
