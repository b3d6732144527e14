// The conversations of the four giver kinds: a job giver, a side-quest giver, a station
// (shopkeeper) and the fence (the Hollowdames). The quest-giver node makes the kind's context and
// runs the conversation's state machine over it: the giver greets the hero, plays its lines, opens
// its menu (objectives, the shop, or the fence's offer), hands out, reminds of and turns in side
// quests, and says goodbye. A conversation ends when its goodbye reaches the terminal state.
#pragma once

#include "GiverConversationContext.h"

#include <memory>

class UGloamInventorySystem;
class UGloamInventorySystem_Shop;
class UGloamObjective;
class UGloamObjectiveManager;

// The objective givers (job and side-quest givers).
class FObjectiveGiverContext : public FGiverConversationContext {
  DECLARE_GIVER_CONTEXT_TYPE(FGiverConversationContext)

public:
  FObjectiveGiverContext(UGSOConfigDataObjectiveGiverBaseInstance* _Config, UGSOBActionQuestGiverNode* _Node,
                         FGSOPropertyList* _PropertyStore, FGiverInteraction* _Interaction, FName _PropertyKey);

  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  // The objectives available when the conversation began.
  INT GetContentCount() const override { return mAvailableCount; }

  // The player took an objective: it joins the given list (once), becomes the selected one when
  // asked, and the conversation hears of it.
  virtual void GiveObjective(UGloamObjective* _Objective, UBOOL _bSelect);
  // Whether closing the menu ends the conversation, whether the input stays locked while the
  // giver says "Accept", whether a busy giver still says goodbye, and the last check of whether
  // everything is done (remaining, total).
  virtual UBOOL ExitsOnMenuClose() const = 0;
  virtual UBOOL LocksDuringAccept() const = 0;
  virtual UBOOL SaysGoodbyeWhenBusy() const = 0;
  virtual UBOOL IsEverythingDone(INT _Remaining, INT _Total) const = 0;

  UGSOConfigDataObjectiveGiverBaseInstance* GetObjectiveConfig() const;
  // The giver's objectives that are not registered yet and that the story has unlocked.
  void GetAvailableObjectives(TArray<UGloamObjective*>& _Out) const;
  INT GetObjectiveState(const UGloamObjective* _Objective) const;

  TArray<UGloamObjective*> mGivenObjectives;
  UGloamObjective* mSelectedObjective = nullptr;
  // Counted over the giver's list when the conversation began.
  INT mInProgressCount = 0;
  INT mCompletedCount = 0;
  INT mAvailableCount = 0;
  // Set while the conversation waits for its menu; the menu's companion state opens it.
  UBOOL mbMenuRequested = FALSE;
};

class FJobGiverContext : public FObjectiveGiverContext {
  DECLARE_GIVER_CONTEXT_TYPE(FObjectiveGiverContext)

public:
  using FObjectiveGiverContext::FObjectiveGiverContext;
  UBOOL ExitsOnMenuClose() const override { return TRUE; }
  UBOOL LocksDuringAccept() const override { return FALSE; }
  UBOOL SaysGoodbyeWhenBusy() const override { return TRUE; }
  UBOOL IsEverythingDone(INT, INT) const override { return TRUE; }
};

class FSideQuestGiverContext : public FObjectiveGiverContext {
  DECLARE_GIVER_CONTEXT_TYPE(FObjectiveGiverContext)

public:
  using FObjectiveGiverContext::FObjectiveGiverContext;
  UBOOL CentersOnScreen() const override { return FALSE; }
  // Also while a side quest is out.
  UBOOL HasContent() const override;
  // Then the objective is the side quest out.
  void GiveObjective(UGloamObjective* _Objective, UBOOL _bSelect) override;
  UBOOL ExitsOnMenuClose() const override { return FALSE; }
  UBOOL LocksDuringAccept() const override { return TRUE; }
  UBOOL SaysGoodbyeWhenBusy() const override { return GetCurrentSideQuest() == nullptr; }
  UBOOL IsEverythingDone(INT, INT) const override { return FALSE; }

  UGloamObjective* GetCurrentSideQuest() const;
};

class FStationGiverContext : public FGiverConversationContext {
  DECLARE_GIVER_CONTEXT_TYPE(FGiverConversationContext)

public:
  // Restocks the shop when the story moved on since its last restock.
  FStationGiverContext(UGSOConfigDataStationInstance* _Config, UGSOBActionQuestGiverNode* _Node,
                       FGSOPropertyList* _PropertyStore, FGiverInteraction* _Interaction, FName _PropertyKey);

  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  UBOOL HasContent() const override { return TRUE; }
  INT GetContentCount() const override { return mItemCountAtStart; }

  UGSOConfigDataStationInstance* GetStationConfig() const;
  UGloamInventorySystem* GetShop() const;
  UGloamInventorySystem* GetExtraInventory() const;
  // The upgrades and trinkets a station that allows them sells: the interaction's extra shop, else
  // the running game's upgrades shop.
  UGloamInventorySystem_Shop* GetUpgradesShop() const;
  // The shop's items, with the extra inventory when the station offers it.
  INT CountItems() const;

  INT mItemCountAtStart = 0;
};

class FHollowdamesGiverContext : public FGiverConversationContext {
  DECLARE_GIVER_CONTEXT_TYPE(FGiverConversationContext)

public:
  FHollowdamesGiverContext(UGSOConfigDataHollowdamesInstance* _Config, UGSOBActionQuestGiverNode* _Node,
                           FGSOPropertyList* _PropertyStore, FGiverInteraction* _Interaction, FName _PropertyKey);

  UBOOL IsSitting() const override { return TRUE; }
  // The focus points still for sale: from those sold up to those the story has unlocked.
  INT GetContentCount() const override;

  // The fence's menu tells of a purchase.
  void SetBought() { mbBought = TRUE; }

  UGSOConfigDataHollowdamesInstance* GetFenceConfig() const;

  UBOOL mbBought = FALSE;
  // Whether a focus point was for sale when the conversation began, and its price.
  UBOOL mbOfferAvailable = FALSE;
  INT mPrice = 0;
};

// The context for the configuration's giver kind, or null when it is of none.
std::unique_ptr<FGiverConversationContext> CreateGiverContext(UGSOConfigDataGiverBaseInstance* _Config,
                                                      UGSOBActionQuestGiverNode* _Node, FGSOPropertyList* _PropertyStore,
                                                      FGiverInteraction* _Interaction, FName _PropertyKey);
// Stores the kind's start in the context (its greeting, and for the objective givers the menu's
// companion state beside it) and starts the machine with it.
void StartGiverConversation(FGiverConversationContext& _Context, FGameStateMachine& _Machine);

// The states of the conversations, for owners and tests that ask whether one is active.
enum EGiverState : INT {
  GIVERSTATE_JobGiverGreeting,
  GIVERSTATE_SideQuestGreeting,
  GIVERSTATE_StationGreeting,
  GIVERSTATE_MenuClosed,
  GIVERSTATE_ObjectiveMenu,
  GIVERSTATE_WaitForMenu,
  GIVERSTATE_IdleLoop,
  GIVERSTATE_IdleHold,
  GIVERSTATE_AcceptLine,
  GIVERSTATE_TalkLine,
  GIVERSTATE_JobGiverIdle,
  GIVERSTATE_SideQuestCheck,
  GIVERSTATE_TurnIn,
  GIVERSTATE_Offer,
  GIVERSTATE_SideQuestIdle,
  GIVERSTATE_Reminder,
  GIVERSTATE_JobGiverGoodbye,
  GIVERSTATE_SideQuestGoodbye,
  GIVERSTATE_StationMenu,
  GIVERSTATE_StationGoodbye,
  GIVERSTATE_FenceGreeting,
  GIVERSTATE_FenceMenu,
  GIVERSTATE_Purchase,
  GIVERSTATE_FenceGoodbye,
  GIVERSTATE_FenceAcceptLine,
};
INT GetGiverStateTypeId(EGiverState _State);
