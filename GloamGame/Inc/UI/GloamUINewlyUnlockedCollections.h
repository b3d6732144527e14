// The collections the player completed, shown one screen each: the hideout menu (UI kind 25) keeps
// the queue of newly unlocked collections, and the newly unlocked collections screen shows the
// current one's name and rewards (granted to the hero as it is bound) until the player confirms,
// then opens the next or leaves.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUIComponentManager.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuScreen.h"

class UGSOCollection;
struct FGloamCollectionReward;

inline constexpr INT GLOAMUI_HideOutMenu = 25;

class UGloamUIHideOutMenuComponent : public UGloamUIMenuLevelComponent {
  DECLARE_CLASS(UGloamUIHideOutMenuComponent, UGloamUIMenuLevelComponent, 0, GloamGame)

public:
  // Its menu is the hideout's.
  UGloamUIHideOutMenuComponent();
  TArray<UGSOCollection*> mNewlyUnlockedCollections;
  // Into mNewlyUnlockedCollections; -1 when none is current.
  INT mCurrentCollection = -1;

  // Appends a completed collection; the first becomes the current one.
  void QueueCollection(UGSOCollection* _Collection);
  UGSOCollection* GetCurrentCollection() const;
  UBOOL HasCurrentCollection() const { return GetCurrentCollection() != nullptr; }
  // FALSE when none was current; otherwise the next becomes current, or none after the last.
  UBOOL AdvanceCollection();

  // The level script opens the hideout's screens: the new special loots or not, and the
  // collections unlocked since. Records both; with neither it opens nothing, else the menu on the
  // new special loots' screen (when asked) or on the collections' screen.
  BITFIELD mbShowNewSpecialLoots : 1 = 0;
  TArray<FString> mUnlockedCollectionNames;
  void OpenHideOutScreens(UBOOL _bShowNewSpecialLoots, const TArray<FString>& _UnlockedCollections);

  // The newly stored items the collection screens walk: the special-loot flag, the items (no
  // null entries) and the current one (-1 when there is none or all were shown).
  enum : DWORD { HIDEOUT_SpecialLoot = 0x1 };
  DWORD mHideOutFlags = 0;
  TArray<UObject*> mNewItems;
  INT mCurrentItem = -1;
  // Keeps the flag and the items, then opens the menu on the new special loot's screen (flag set)
  // or the collections' screen; with neither the flag nor an item nothing opens.
  void ShowNewCollectibles(UBOOL _bSpecialLoot, const TArray<UObject*>& _Items);
  UBOOL HasCurrentItem() const { return mNewItems.Num() > 0 && mCurrentItem != -1; }
  // FALSE when there is no current item; else on to the next (-1 after the last), TRUE.
  UBOOL NextItem();
  UObject* GetCurrentItem() const { return mCurrentItem == -1 || !mNewItems.IsValidIndex(mCurrentItem) ? nullptr : mNewItems(mCurrentItem); }
};

// The hideout's menu: its opening and closing sounds are the hideout's own.
class UGloamUIHideOutMenu : public UGloamUIMenu {
  DECLARE_CLASS(UGloamUIHideOutMenu, UGloamUIMenu, CLASS_Config, GloamGame)

public:
  // Kinds 7 and 9 from the hideout's entries of the sound settings; the base's else.
  UAkEvent* GetMenuSound(INT _Kind) const override;
};

// The special loot newly put on display, until the player confirms: then the collections' screen
// when a collection is current, else the menu closes.
class UGloamUINewSpecialLootsScreen : public UGloamUIMenuScreen, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUINewSpecialLootsScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  BITFIELD bConfirmRequested : 1 = 0;
  UBroadcastSubscriber* mSubscriber = nullptr;

  void OnFocusGained() override;
  void OnFocusLost() override;
  void Update(FLOAT DeltaTime) override;
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
};

class UGloamUINewlyUnlockedCollectionsScreen : public UGloamUIMenuScreen, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUINewlyUnlockedCollectionsScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  // The "rewardsStacker_mc" clip; null when not bound.
  UGFxObject* RewardsStacker = nullptr;
  // A confirmation arrived; the next tick acts on it once.
  BITFIELD bConfirmRequested : 1 = 0;
  // Hears the menu's input messages while the screen is shown.
  UBroadcastSubscriber* mSubscriber = nullptr;

  void OnFocusGained() override;
  void OnFocusLost() override;
  void Update(FLOAT DeltaTime) override;
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  // The name and rewards of the hideout menu's current collection; the rewards go to the hero.
  void BindClips() override;
  void ClearMovieObjects() override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // The running game's hideout menu; null without one.
  static UGloamUIHideOutMenuComponent* GetHideOutMenu();
};

// Fills a rewards stacker clip: one entry per reward, "<Style>Reward" (or "<Style>RewardGold" for
// gold) under "reward_<i>", with its item's name and count texts. Nothing without a clip.
void FillRewardsStacker(UGFxObject* _Stacker, const TArray<FGloamCollectionReward>& _Rewards, const FString& _Style,
                        UGloamUIMenuScreen* _Screen);
