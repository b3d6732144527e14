// The game flow: the story's maps in their order and the name lists the game picks texts from.
// The default game info holds it.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

// One chapter of the story: its maps.
struct FGloamGameFlowChapter {
  TArray<FString> Maps;
};
DECLARE_STRUCT(FGloamGameFlowChapter)

// The names listed for a key.
struct FGloamGameFlowTexts {
  FName Key;
  TArray<FString> Texts;
};
DECLARE_STRUCT(FGloamGameFlowTexts)

class UGloamObjective;
class UObjectReferencer;

// The play styles a mission is rated by, and the statistics that weigh for each.
inline constexpr INT GAMEFLOW_PlayStyleCount = 3;
inline constexpr INT GAMEFLOW_PlayStyleInputs = 11;

// A place of the flow (a mission, a district) and the objectives that complete it.
struct FGloamGameFlowEntry {
  FName Name;
  TArray<UGloamObjective*> Objectives;
  // The content the entry describes: item ContentIndex of ContentList's items.
  UObjectReferencer* ContentList = nullptr;
  INT ContentIndex = 0;
  // Per play style ("ClassicGloam", "Opportunist", "Predator"), the weight of each of the
  // mission's play-style statistics.
  FLOAT PlayStyleWeights[GAMEFLOW_PlayStyleCount * GAMEFLOW_PlayStyleInputs] = {};

  // The content object; null when the list is missing or the index is outside it.
  UObject* GetContent() const;
};
DECLARE_STRUCT(FGloamGameFlowEntry)

class UGloamGameFlow : public UObject {
  DECLARE_CLASS(UGloamGameFlow, UObject, 0, GloamGame)

public:
  // The story's chapters in order; chapters 0 and 1 are the prologue's.
  TArray<FGloamGameFlowChapter> mChapters;
  // Maps that come after the prologue wherever they are played (the hub's, the side quests').
  TArray<FString> mLaterMaps;
  TArray<FGloamGameFlowTexts> mTexts;
  // The loading screens by location key ("Unique_Location_MainMenu", ...): the first name listed.
  TArray<FGloamGameFlowTexts> mLoadingScreens;

  // The flow's places in its seven categories (story missions, side content, challenges, ...).
  enum { NumEntryLists = 7 };
  enum EEntryCategory : INT {
    CATEGORY_Missions = 0,
    CATEGORY_SideContent = 1,
    CATEGORY_Challenges = 2,
    // Further mission places: a mission found only here belongs to the hub.
    CATEGORY_HubMissions = 4,
  };
  TArray<FGloamGameFlowEntry> mEntryLists[NumEntryLists];

  // The first entry of the list whose content is the object, with its place (-1 when none);
  // null for no object.
  static const FGloamGameFlowEntry* FindStatsEntryForObject(const TArray<FGloamGameFlowEntry>& _List, const UObject* _Object,
                                                           INT* _OutIndex = nullptr);

  // The first entry of the name, the lists searched in category order; null when none has it.
  const FGloamGameFlowEntry* FindEntry(FName _Name) const;
  // The entry of the name exists and every objective it lists is completed.
  UBOOL IsTargetComplete(FName _Name) const;

  // The map is in a chapter from index 2 on, or among the later maps (without regard to case).
  UBOOL IsLaterMap(const FString& _Map) const;
  // The names listed for the key; null when it has none.
  const TArray<FString>* FindTexts(FName _Key) const;
  // The loading screen of a location key; empty when none is listed.
  FString GetLoadingScreenName(FName _LocationKey) const;
};
