// The journal's objective screens: the list of the current objectives and the page of one. On both
// the journal's map follows the objective in focus; on the page the player makes the objective the
// tracked one, the one the HUD follows.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "Menus/GloamUIListScreen.h"

class UGloamObjectiveBase;

class UGloamUIJournalObjectiveListScreen : public UGloamUIListScreen {
  DECLARE_CLASS(UGloamUIJournalObjectiveListScreen, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  // The objective of each row, in row order.
  TArray<UGloamObjectiveBase*> RowObjectives;
  // Set once the selection has moved the map.
  BITFIELD bMapFollowsSelection : 1 = 0;

  // The selected row's page.
  SCRIPT_NATIVE(void, OnButtonClick, (UGFxObject * _Button))
  void BindClips() override;
  void ShowAnimated() override;
  void HideAnimated() override;
  void OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void ClearMovieObjects() override;
  void OnListItemClick(UGFxObject* _Event) override;

  // The row's objective; for a job objective with steps its first active step, or the objective
  // itself when none is active. Null outside the rows.
  UGloamObjectiveBase* GetTrackTarget(INT _Row) const;
  void SetRowTracked(INT _Row, UBOOL _bTracked);
  void OpenRowPage(INT _Row);
};

class UGloamUIJournalObjectiveScreen : public UGloamUIListScreen, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIJournalObjectiveScreen, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  UGloamObjectiveBase* Objective = nullptr;
  UGFxObject* GloamingObjectiveHolder = nullptr;
  UGFxObject* TrackedIndicator = nullptr;
  // The context bar's track entry must be refreshed at the next frame.
  BITFIELD bTrackPromptDirty : 1 = 0;
  UBroadcastSubscriber* mSubscriber = nullptr;

  void UpdateScreen(FLOAT _DeltaTime) override;
  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  void ShowAnimated() override;
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void ClearMovieObjects() override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // "_Intro" on the indicator while the objective is tracked, outside missions and side quests.
  void UpdateTrackedIndicator();
  // The player's request: the objective becomes the tracked one unless it already is.
  void RequestTracking();
};

// "Journal_ObjectiveType_Mission", "..._SideObjective", "..._Job" by the objective's outers; empty
// for none of them.
FString GetJournalObjectiveTypeKey(const UGloamObjectiveBase* _Objective);
