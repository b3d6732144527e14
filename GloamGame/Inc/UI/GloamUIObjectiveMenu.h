// The objective menu and its opener (UI kind 37): a giver's offer of objectives opens the job
// screen (objectives of a job) or the side quest's acceptance (objectives of side content) on the
// whole list; the fence's offer opens the focus-point shop at its price. The opener passes the
// player's answers back to the offer's source and marks the shop's requester as served.
#pragma once

#include "GloamUIComponentManager.h"
#include "GloamUIJobScreen.h"
#include "InGameMenus/GloamUIFocusShopScreens.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuInfo.h"

class FHollowdamesGiverContext;
class FObjectiveGiverContext;
class UGloamObjective;

// The objectives a screen of the menu lists.
class UGloamUIObjectiveListData : public UGloamUIMenuScreenData {
  DECLARE_CLASS(UGloamUIObjectiveListData, UGloamUIMenuScreenData, 0, GloamGame)

public:
  TArray<UGloamObjective*> mObjectives;
};

// A side quest's offer: its first objective's goal and description; accepting answers the offer
// with that objective, refusing only closes the menu.
class UGloamUIAcceptSideQuestScreen : public UGloamUIMenuScreen {
  DECLARE_CLASS(UGloamUIAcceptSideQuestScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  TArray<UGloamObjective*> mObjectives;

  // "Menu_Confirm" accepts.
  void UpdateScreen(FLOAT _DeltaTime) override;
  // Only a parameter of exactly the list data's class gives the objectives.
  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  void ClearMovieObjects() override;
  // "Menu_Accept" accepts, "Menu_Refuse" closes the menu (either case); nothing else.
  SCRIPT_NATIVE(void, OnButtonClick, (UGFxObject * _Event))
  void Accept();
};

class UGloamUIObjectiveMenu : public UGloamUIMenu {
  DECLARE_CLASS(UGloamUIObjectiveMenu, UGloamUIMenu, CLASS_Config, GloamGame)

public:
  // Kinds 7 and 9 from the objective menu's own entries of the sound settings; the base's else.
  UAkEvent* GetMenuSound(INT _Kind) const override;
};

class UGloamUIObjectiveMenuComponent : public UGloamUIMenuLevelComponent {
  DECLARE_CLASS(UGloamUIObjectiveMenuComponent, UGloamUIMenuLevelComponent, CLASS_Config, GloamGame)

public:
  UGloamUIObjectiveMenuComponent();

  // The source of the current offer (its answer gives the objective), and the focus-shop's
  // requester (its price and purchase flag). Neither is owned: the conversation that made them
  // forgets them here before it ends.
  FObjectiveGiverContext* mGiver = nullptr;
  FHollowdamesGiverContext* mFence = nullptr;
  // The objectives of the last offer, as its list data holds them.
  TArray<UGloamObjective*> mObjectives;

  // The offer's screen request (job screen or side-quest acceptance, chosen by the first
  // objective's quest), then the menu; an empty list, or a first objective of neither, opens
  // nothing though the source is kept. TRUE when the menu was asked to open.
  UBOOL ShowObjectives(const TArray<UGloamObjective*>& _Objectives, FObjectiveGiverContext* _Source);
  void ClearOfferSource() { mGiver = nullptr; }
  // Passes the answer to the offer's source; nothing without one. The job screen reports each job
  // accepted, its value the track flag; the side quest's acceptance its first objective and 1.
  void AnswerOffer(UGloamObjective* _Objective, INT _Value);
  // The focus-point shop at the price, for the requester.
  void OpenFocusPointShop(INT _Value, FHollowdamesGiverContext* _Requester);
  // The shop sold a point: the requester's purchase flag is set. Nothing without a requester.
  void MarkFocusPointBought();
  // The screen class an offer whose first objective is this one opens; null for neither.
  static UClass* GetOfferScreenClass(const UGloamObjective* _First);

  // The menu goes away: the conversation that opened it may end with it.
  void Close() override;

private:
  // The pending request, then the menu: through its movie when the component has a menu, else
  // (no objective menu movie configured) only the menu's notification, which the conversation
  // waits on.
  void OpenOn(UClass* _ScreenClass, UObject* _Data);
};
