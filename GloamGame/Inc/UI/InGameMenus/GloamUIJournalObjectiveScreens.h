// The journal's objective screens: the list of what the player can follow (the missions', side
// content's and jobs' objectives, or those tied to one actor) with the tracked entry marked, and the
// page of one objective with its active steps, its goal's pilfering objectives and its hints and
// documents. On both the journal's map follows the objective in focus; the player makes an entry
// the tracked one, the one the HUD follows.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "Menus/GloamUIListScreen.h"

class UGloamObjectiveBase;

class UGloamUIJournalObjectiveListScreen : public UGloamUIListScreen {
  DECLARE_CLASS(UGloamUIJournalObjectiveListScreen, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  // Objectives or job goals; entry i is list element i and option id i.
  TArray<UGloamObjectiveBase*> mEntries;
  // The position of the entry that holds the current objective.
  INT mTrackedIndex = -1;
  // A tracking attempt waits for the next frame to refresh the context bar.
  BITFIELD mbTrackRefreshPending : 1 = 0;

  void UpdateScreen(FLOAT _DeltaTime) override;
  // With a game pad only: the track action (it works with the keyboard and mouse all the same).
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  // Builds the entries, before the movie loads.
  void SetScreenData(UObject* _ScreenData) override;
  void OnUnloaded() override;
  // Opens the entry's objective screen.
  void OnListItemClick(UGFxObject* _Event) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  // "JournalMenu_TrackObjective" tracks the current entry.
  SCRIPT_NATIVE(void, OnButtonClick, (UGFxObject * _Event))
  void BindClips() override;
  void ShowAnimated() override;
  void HideAnimated() override;
  void OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) override;

  void TrackObjective(INT _Index);
  void SetTrackedIndex(INT _Index);
  // The entry; for a job's entry with children its first active child, or the entry when none is.
  // Null outside the entries.
  UGloamObjectiveBase* GetEntryObjective(INT _Index) const;
  // "bIsTracked" of the provider's element (an index within the entries).
  void SetEntryTracked(INT _Index, UBOOL _bTracked);
};

class UGloamUIJournalObjectiveScreen : public UGloamUIListScreen, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIJournalObjectiveScreen, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  // "gloamingObjHolder_mc", the section that frames the pilfering objectives.
  UGFxObject* mGloamingHolder = nullptr;
  UGFxObject* mGloamingStacker = nullptr;
  UGFxObject* mObjectiveStacker = nullptr;
  UGFxObject* mTrackedIndicator = nullptr;
  UGloamObjectiveBase* mObjective = nullptr;
  // Entry i of the list is the item of this name.
  TArray<FName> mHintItemNames;
  // The track action is in the context bar.
  BITFIELD mbTrackActionShown : 1 = 0;
  // Hears the context bar's clicks.
  UBroadcastSubscriber* mSubscriber = nullptr;

  // "stacker_mc" and "gloamingObjStacker_mc" build their stacks.
  UBOOL WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) override;
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  void SetScreenData(UObject* _ScreenData) override;
  void OnFocusGained() override;
  void ClearMovieObjects() override;
  // Opens the hint screen of the entry.
  void OnListItemClick(UGFxObject* _Event) override;
  // The hints and documents of the objective that the hero holds.
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void BindClips() override;
  void ShowAnimated() override;
  void UpdateScreen(FLOAT _DeltaTime) override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  void BuildObjectiveStack();
  void BuildGloamingStack();
  // "_Intro" on the indicator while the objective is tracked, outside missions and side quests.
  void UpdateTrackedIndicator();
  // The player's request: the objective becomes the tracked one unless it already is.
  void RequestTracking();
};

// "Journal_ObjectiveType_Mission", "..._SideObjective", "..._Job" by the objective's outers; empty
// for none of them.
FString GetJournalObjectiveTypeKey(const UGloamObjectiveBase* _Objective);
