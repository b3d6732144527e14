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

class UGloamUIMissionRecapMenuComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIMissionRecapMenuComponent, UGloamUIComponent, 0, GloamGame)

public:
  UGloamUIMissionRecapMenuComponent() { Kind = GLOAMUI_MissionRecapMenu; }
  // The record shown (a copy) and the menu's option.
  FGloamObjectiveRecapRecord mRecord;
  UBOOL mbRecapOption = FALSE;

  void OpenRecap(const FGloamObjectiveRecapRecord& _Record, UBOOL _bOption);

  // A finished challenge's result: the recap shows it (none: the challenge gave no result).
  class UGloamUIChallengeScreenData* mChallengeData = nullptr;
  void ShowChallengeRecap(class UGloamUIChallengeScreenData* _Data);
};
