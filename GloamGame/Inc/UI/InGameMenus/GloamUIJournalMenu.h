// The journal: the hero's book of objectives, record, focus upgrades, collectibles, documents and
// the map. The menu keeps the city's map behind its screens (drawn by the map viewer into "map_mc",
// with a compass that follows its rotation); its root screen lists six sections, each with a
// summary panel, and fades the map in while the objectives or the map section is selected.
#pragma once

#include "InGameMenus/GloamUIFocusShopScreens.h"
#include "InGameMenus/GloamUIGameMenu.h"
#include "InGameMenus/GloamUIJournalItemScreens.h"
#include "InGameMenus/GloamUIJournalObjectiveScreens.h"
#include "InGameMenus/GloamUIJournalStatsScreen.h"
#include "UnMath.h"

class UGFxMapViewer;
class UGloamObjectiveBase;

// The journal menu's own sound kinds (section, marker hovered, marker left, spare).
enum EGloamJournalSound : INT {
  JOURNALSOUND_Section = 17,
  JOURNALSOUND_MarkerHovered = 18,
  JOURNALSOUND_MarkerLeft = 19,
  JOURNALSOUND_Spare = 21,
};

// The map's fades and moves of the journal (script data).
class UGloamUIJournalMapTransitionSettings : public UObject {
  DECLARE_CLASS(UGloamUIJournalMapTransitionSettings, UObject, 0, GloamGame)

public:
  FLOAT mFadeDuration = 0.2f;
  FLOAT mMainMapAlpha = 1.f;
  FLOAT mBrowseMapAlpha = 1.f;
  FLOAT mMoveInDuration = 0.f;
  FLOAT mMoveOutDuration = 0.f;
  BYTE mMoveInEase = 0;
  BYTE mMoveOutEase = 0;
};

class UGloamUIJournalMenu : public UGloamUIMenu {
  DECLARE_CLASS(UGloamUIJournalMenu, UGloamUIMenu, CLASS_Config, GloamGame)

public:
  enum : DWORD { JOURNALMAP_Shown = 0x1 };
  UGFxMapViewer* mMapClip = nullptr;
  UGFxObject* mGradientMaskClip = nullptr;
  UGFxObject* mMapCompassClip = nullptr;
  // Handed unchanged to the map viewer as the map clip is attached.
  UObject* mMapViewerData = nullptr;
  UGloamUIJournalMapTransitionSettings* mMapTransitionSettings = nullptr;
  DWORD mMapFlags = 0;
  NOT_REFLECTED FVector2D mMapHomePosition = FVector2D(0.f, 0.f);
  FLOAT mCompassRotation = 0.f;

  void Tick(FLOAT _DeltaTime) override;
  void OnMovieLoaded(UBOOL _bShowBackground) override;
  // The viewer lets its map go and the map clips are forgotten, whatever the base decided.
  void RequestClose() override;
  UAkEvent* GetMenuSound(INT _Kind) const override;
  // "Journal_ExitJournal" closes the journal from whichever screen shows.
  void OnUICommand(const FString& _Command) override;

  UBOOL IsMapShown() const { return (mMapFlags & JOURNALMAP_Shown) ? TRUE : FALSE; }
  void SetMapVisible(UBOOL _bVisible, UBOOL _bImmediate);
  void FadeGradientMask(UBOOL _bVisible);
  void MoveMap(const FVector2D& _Target, FLOAT _Duration, BYTE _Ease);
  void AttachMapViewer();
  void UpdateCompass();
  FLOAT GetFadeDuration() const { return mMapTransitionSettings ? mMapTransitionSettings->mFadeDuration : 0.2f; }

private:
  void TweenAlpha(UGFxObject* _Clip, FLOAT _Alpha, FLOAT _Duration);
};

// The journal (kind 33): as the game menu's, its toggle action's lock goes with it.
class UGloamUIJournalMenuComponent : public UGloamUIGameMenuComponent {
  DECLARE_CLASS(UGloamUIJournalMenuComponent, UGloamUIGameMenuComponent, CLASS_Config, GloamGame)

public:
  UGloamUIJournalMenuComponent();
};

// The data of the journal's objective screens: the objective shown, or the point of interest whose
// objectives are listed.
class UGloamUIObjectiveScreenData : public UGloamUIMenuScreenData {
  DECLARE_CLASS(UGloamUIObjectiveScreenData, UGloamUIMenuScreenData, 0, GloamGame)

public:
  UGloamObjectiveBase* mObjective = nullptr;
  AActor* mPointOfInterest = nullptr;
};

class UGloamUIJournalMenuMainScreen : public UGloamUIMainScreenWithSubList, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIJournalMenuMainScreen, UGloamUIMainScreenWithSubList, CLASS_Config, GloamGame)

public:
  enum : INT {
    JOURNALENTRY_Objectives = 0,
    JOURNALENTRY_Player = 1,
    JOURNALENTRY_FocusUpgrades = 2,
    JOURNALENTRY_Collectibles = 3,
    JOURNALENTRY_Documents = 4,
    JOURNALENTRY_ViewMap = 5,
    JOURNALENTRY_Count = 6,
  };
  // One summary panel per entry (entry 5 never has one), and whether it has content.
  UGFxObject* mPanels[JOURNALENTRY_Count] = {};
  NOT_REFLECTED UBOOL mbPanelHasContent[JOURNALENTRY_Count] = {};
  UBroadcastSubscriber* mSubscriber = nullptr;

  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  void OnFocusGained() override;
  void ShowAnimated() override;
  void OnFocusLost() override;
  void ClearMovieObjects() override;
  void OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) override;
  void OnListItemClick(UGFxObject* _Item) override;
  FString GetEntryLabelKey(INT _OptionId) const override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  UBOOL EntryLeadsToSubScreen(INT _OptionId) const override {
    return _OptionId == JOURNALENTRY_Player || _OptionId == JOURNALENTRY_Collectibles || _OptionId == JOURNALENTRY_Documents;
  }
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  UBOOL IsEntryListed(INT _OptionId) const;
  UBOOL IsEntryAllowed(INT _OptionId) const;
  UBOOL IsEntryNew(INT _OptionId) const;
  // The summaries; each says whether it found something to show.
  UBOOL FillObjectiveSummary(UGFxObject* _Panel);
  UBOOL FillPlayerSummary(UGFxObject* _Panel);
  UBOOL FillCollectionSummary(UGFxObject* _Panel, UBOOL _bDocuments);
  UBOOL FillFocusSummary(UGFxObject* _Panel);
  // "_Intro" on the new entry's panel, "_Outro" on the old one's.
  void TransitionPanels(INT _OldEntry, INT _NewEntry);
  void UpdateMapVisibility();
  void FocusMapOnObjective();
  void ShowEntryBackground(INT _Entry);

private:
  UGloamUIJournalMenu* GetJournal() const;
};

// The play styles' counters of the completed missions (classic, opportunist, predator): a mission
// with statistics is rated, but the first whose statistics entry lacks its journal bit is skipped.
void CountMissionPlayStyles(const TArray<UGloamObjectiveBase*>& _Missions, INT _OutCounts[3]);

