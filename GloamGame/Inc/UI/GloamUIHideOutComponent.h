// The hideout's HUD (UI kind 24) with the hyperlinks the level scripts put on it, and the mission
// recap menu (UI kind 36) with the objective record it shows. What they draw is the UI kit's.
#pragma once

#include "GloamHelpers.h"
#include "GloamUIComponentManager.h"

inline constexpr INT GLOAMUI_HideOutHUD = 24;
inline constexpr INT GLOAMUI_MissionRecapMenu = 36;

struct FGloamHUDHyperlink {
  FString mKey;
  AActor* mActor = nullptr;
  UBOOL bCollection = FALSE;
};
DECLARE_STRUCT(FGloamHUDHyperlink)

class UGloamUIHideOutComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIHideOutComponent, UGloamUIComponent, 0, GloamGame)

public:
  UGloamUIHideOutComponent() { Kind = GLOAMUI_HideOutHUD; }
  TArray<FGloamHUDHyperlink> mHyperlinks;

  // A second hyperlink of the same key and actor is ignored, as is the removal of one not held.
  void AddHyperlink(const FString& _Key, AActor* _Actor, UBOOL _bCollection);
  void RemoveHyperlink(const FString& _Key, AActor* _Actor);
  INT FindHyperlink(const FString& _Key, const AActor* _Actor) const;
};

// One objective record of a mission's recap: the objectives it covers.
struct FGloamObjectiveRecapRecord {
  TArray<FGloamStringPair> mObjectiveIds;
};
DECLARE_STRUCT(FGloamObjectiveRecapRecord)

// What a recap shows, record by record.
class UGloamObjectiveRecapData : public UObject {
  DECLARE_CLASS(UGloamObjectiveRecapData, UObject, 0, GloamGame)

public:
  TArray<FGloamObjectiveRecapRecord> mRecords;
};

class UGloamObjectiveBase;
class UGloamUIChallengeScreenData;

// The mission recap's opener (UI kind 36): a finished mission's or side quest's goal opens the
// story or the side-quest recap, a finished challenge the challenge recap.
class UGloamUIMissionRecapMenuComponent : public UGloamUIMenuLevelComponent {
  DECLARE_CLASS(UGloamUIMissionRecapMenuComponent, UGloamUIMenuLevelComponent, 0, GloamGame)

public:
  UGloamUIMissionRecapMenuComponent();
  // The record a level script opened the recap on (a copy), and the recap's option (the flag
  // ShowRecap keeps, bit 0 of the opener's flags).
  FGloamObjectiveRecapRecord mRecord;
  UBOOL mbRecapOption = FALSE;

  // The record's first objective that the running game knows opens the recap on its goal; a record
  // naming none opens it without a goal.
  void OpenRecap(const FGloamObjectiveRecapRecord& _Record, UBOOL _bOption);
  // The story recap, or the side-quest recap for a quest of side content, on the quest's goal.
  // Nothing for none.
  void ShowRecap(UGloamObjectiveBase* _QuestData, UBOOL _bFlag);
  // The screen class of a story or side-quest recap of the quest.
  static UClass* GetRecapScreenClass(const UGloamObjectiveBase* _QuestData);

  // A finished challenge's result (none: the challenge gave no result), opened on the challenge
  // recap with the pause hand-shake.
  UGloamUIChallengeScreenData* mChallengeData = nullptr;
  void ShowChallengeRecap(UGloamUIChallengeScreenData* _Data);
  // The challenge recap's screen class; null until a module declares it.
  static UClass* GetChallengeRecapScreenClass();
};
