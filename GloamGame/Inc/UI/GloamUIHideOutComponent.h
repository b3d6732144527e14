// The hideout's HUD (UI kind 24) with the hyperlinks the level scripts put on the items on display
// (a floating name over each, and the journal at the item's page on "JournalMenu_OpenOnly"), and
// the mission recap's opener (UI kind 36).
#pragma once

#include "GloamHelpers.h"
#include "GloamUIComponentManager.h"
#include "GloamUIHUDComponent.h"
#include "UnGFxObjects.h"

inline constexpr INT GLOAMUI_HideOutHUD = 24;
inline constexpr INT GLOAMUI_MissionRecapMenu = 36;

class UGfxHideOutTooltip;

// A hyperlink of the hideout: the item on display, shown as itself or as its collection, on the
// actor that displays it, and its tooltip once made.
struct FGloamHUDHyperlink {
  enum : DWORD { FLAG_Collection = 0x1 };
  FName mItemName;
  DWORD mFlags = 0;
  AActor* mActor = nullptr;
  UGfxHideOutTooltip* mTooltip = nullptr;
};
DECLARE_STRUCT(FGloamHUDHyperlink)

class UGloamUIHideOutComponent;

// The floating name over a displayed item; while it lives it holds one tracker entry (it follows
// its actor) and one registration of "JournalMenu_OpenOnly".
class UGfxHideOutTooltip : public UGFxObject {
  DECLARE_CLASS(UGfxHideOutTooltip, UGFxObject, CLASS_Transient, GloamGame)

public:
  enum : DWORD { FLAG_Collection = 0x1 };
  FName mItemName;
  DWORD mFlags = 0;
  AActor* mTrackedActor = nullptr;
  INT mTrackerHandle = -1;
  INT mListenerId = -1;
  // The component the input action reaches.
  UGloamUIHideOutComponent* mOwner = nullptr;

  // The name shown (the item's, or its collection's title); a new item registers the journal's
  // input. None releases the tooltip.
  void SetItem(FName _ItemName, UBOOL _bCollection);
  // Follows the actor; null forgets it.
  void TrackActor(AActor* _Actor);
  // Off its parent, out of the tracker and the listener list, emptied.
  void Release();
};

class UGloamUIHideOutComponent : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIHideOutComponent, UGloamUIHUDComponent, 0, GloamGame)

public:
  UGloamUIHideOutComponent() { Kind = GLOAMUI_HideOutHUD; }
  // "HideOut_mc" while it is loaded.
  UGFxObject* mRootWidget = nullptr;
  // In the order they came.
  TArray<FGloamHUDHyperlink> mHyperlinks;

  // A None item, a null actor or a pair already held is ignored; the first loads "HideOut_mc".
  void AddHyperlink(FName _ItemName, AActor* _Actor, UBOOL _bCollection);
  // The last one gone unloads "HideOut_mc"; a pair not held changes nothing.
  void RemoveHyperlink(FName _ItemName, AActor* _Actor);
  INT FindHyperlink(FName _ItemName, const AActor* _Actor) const;
  // The tooltip of the record (nothing out of range, for a record with one or without its item).
  void CreateTooltip(INT _Index);
  // "JournalMenu_OpenOnly" over a tooltip: the journal's pages for its item (the journal opens by
  // the action's own binding). -1 and unknown ids are ignored.
  virtual void OnActionListened(INT _ListenerId);
  // The HUD's hyperlink list calls this with the id it gave.
  SCRIPT_NATIVE(void, OnHyperlinkActivated, (INT _HyperlinkId))

  // "HideOut_mc" loaded: every record gets its tooltip; shown while there are records.
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  // Every tooltip released, the list emptied.
  void Clean() override;

  static FName WidgetName();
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
