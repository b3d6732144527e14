/*
 * Steps the player through newly gained collections and items on the hideout menu's screens. The
 * menu component holds the state both screens share: a queue of collections and a list of new
 * items, each with a cursor that is -1 when nothing is current. The collections' screen reads the
 * current collection while binding its clips, hands its rewards to the hero and lists them. A
 * confirm, from a message or a polled action, only raises a flag, and Update acts on it by
 * replacing the screen or closing the menu.
 */
#include "GloamUINewlyUnlockedCollections.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamRestrictedClassObjectList.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnCString.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIHideOutMenuComponent) {
  PROPERTY(mNewlyUnlockedCollections, CPF_Transient);
  PROPERTY(mCurrentCollection, CPF_Transient);
  PROPERTY_BOOL(mbShowNewSpecialLoots, CPF_Transient);
  PROPERTY(mUnlockedCollectionNames, CPF_Transient);
  PROPERTY_INT(mHideOutFlags, CPF_Transient);
  PROPERTY(mNewItems, CPF_Transient);
  PROPERTY(mCurrentItem, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamUIHideOutMenu) {}

UGloamUIHideOutMenuComponent::UGloamUIHideOutMenuComponent() {
  Kind = GLOAMUI_HideOutMenu;
  MenuClass = UGloamUIHideOutMenu::StaticClass();
}

UAkEvent* UGloamUIHideOutMenu::GetMenuSound(INT _Kind) const {
  UAkEvent* Event = nullptr;
  // Slot 0 holds the opening sound and slot 1 the closing one; without a sound set, with an empty
  // slot or for another kind, the base class chooses.
  if (mSoundSet && _Kind == MENUSOUND_Open) Event = mSoundSet->mHideOutEvents[0];
  else if (mSoundSet && _Kind == MENUSOUND_Close) Event = mSoundSet->mHideOutEvents[1];
  return Event ? Event : Super::GetMenuSound(_Kind);
}

void UGloamUIHideOutMenuComponent::ShowNewCollectibles(UBOOL _bSpecialLoot, const TArray<UObject*>& _Items) {
  mHideOutFlags = _bSpecialLoot ? (DWORD)HIDEOUT_SpecialLoot : 0u;
  mNewItems.Empty();
  for (UObject* Item : _Items)
    if (Item) mNewItems.AddItem(Item);
  // Null entries were left out above, so a list of three with one null gives two items and a
  // cursor of 0; a list of nulls gives -1.
  mCurrentItem = mNewItems.Num() > 0 ? 0 : -1;
  // Special loots open their screen even without items; ordinary items need at least one that
  // isn't null.
  if (!_bSpecialLoot && mNewItems.Num() == 0) return;
  if (InitInfo) InitInfo->ClearEntries();
  OpenMenuOnScreen(_bSpecialLoot ? UGloamUINewSpecialLootsScreen::StaticClass() : UGloamUINewlyUnlockedCollectionsScreen::StaticClass(),
                   nullptr);
}

UBOOL UGloamUIHideOutMenuComponent::NextItem() {
  // The result tells that there was an item to leave, not that another follows. With two items the
  // cursor goes 0, 1, -1: both of those steps return TRUE and the third call returns FALSE.
  if (mCurrentItem == -1) return FALSE;
  if (++mCurrentItem >= mNewItems.Num()) mCurrentItem = -1;
  return TRUE;
}

void UGloamUIHideOutMenuComponent::OpenHideOutScreens(UBOOL _bShowNewSpecialLoots, const TArray<FString>& _UnlockedCollections) {
  mbShowNewSpecialLoots = _bShowNewSpecialLoots ? 1 : 0;
  mUnlockedCollectionNames = _UnlockedCollections;
  if (!_bShowNewSpecialLoots && _UnlockedCollections.Num() == 0) return;
  OpenMenuOnScreen(_bShowNewSpecialLoots ? UGloamUINewSpecialLootsScreen::StaticClass()
                                         : UGloamUINewlyUnlockedCollectionsScreen::StaticClass(),
                   nullptr);
}

IMPLEMENT_CLASS(UGloamUINewSpecialLootsScreen) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY_BOOL(bConfirmRequested, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUINewlyUnlockedCollectionsScreen) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(RewardsStacker, CPF_Transient);
  PROPERTY_BOOL(bConfirmRequested, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

// -- The hideout menu's queue -----------------------------------------------------------------------

void UGloamUIHideOutMenuComponent::QueueCollection(UGSOCollection* _Collection) {
  if (!_Collection) return;
  // Collections already shown stay in the array, so the cursor has to move to the new entry once
  // it has run off the end. After two have been shown, a third is stored at index 2 and becomes
  // current; while the cursor is 0 or more, a new entry just waits its turn.
  mNewlyUnlockedCollections.AddItem(_Collection);
  if (mCurrentCollection < 0) mCurrentCollection = mNewlyUnlockedCollections.Num() - 1;
}

UGSOCollection* UGloamUIHideOutMenuComponent::GetCurrentCollection() const {
  if (mNewlyUnlockedCollections.IsValidIndex(mCurrentCollection)) return mNewlyUnlockedCollections(mCurrentCollection);
  // Else the new item's: a collection itself, or the first one that holds it.
  UObject* Item = GetCurrentItem();
  if (UGSOCollection* Collection = Cast<UGSOCollection>(Item)) return Collection;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamInventoryItemDatabase* Database = Game ? Game->ItemDatabase : nullptr;
  if (!Item || !Database) return nullptr;
  // Database order decides: an item held by two collections resolves to the earlier one. The
  // search runs again on each call, since the result isn't kept.
  for (UGSOCollection* Collection : Database->mCollections)
    if (Collection && Collection->mItems.FindItemIndex(Item) != INDEX_NONE) return Collection;
  return nullptr;
}

UBOOL UGloamUIHideOutMenuComponent::AdvanceCollection() {
  if (!mNewlyUnlockedCollections.IsValidIndex(mCurrentCollection)) return NextItem();
  ++mCurrentCollection;
  // Leaving the last entry still returns TRUE. For a queue of two the cursor goes 0, 1, -1, and at
  // -1 the current new item, not yet stepped over, gets its turn.
  if (!mNewlyUnlockedCollections.IsValidIndex(mCurrentCollection)) mCurrentCollection = -1;
  return TRUE;
}

// -- The screen -------------------------------------------------------------------------------------

namespace {

// One name joins three paths: the action offered on the context bar, the text compared in a click
// message and the action polled in Update. If they differed, one way to confirm would go dead.
const TCHAR* const ConfirmAction = TEXT("Menu_Confirm");

// The hideout's screens hear the menu's input messages (a click on the context bar) while active.
template <class TScreen> void ListenToMenuInput(TScreen* _Screen, UBroadcastSubscriber*& _Subscriber) {
  // The subscriber's outer is the screen, which it hears.
  if (!_Subscriber) _Subscriber = ConstructObject<UBroadcastSubscriber>(_Screen);
  // Receiver and subscription are set up anew at each focus gain, because losing focus drops both;
  // the subscriber object itself is kept and reused.
  _Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(_Screen), FALSE);
  _Subscriber->Subscribe(BROADCAST_UIMenuInput);
}
template <class TScreen> void StopListeningToMenuInput(TScreen* _Screen, UBroadcastSubscriber* _Subscriber) {
  if (!_Subscriber) return;
  _Subscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(_Screen));
  _Subscriber->UnsubscribeAll();
}
UBOOL IsConfirmClick(const UGloamUIMenuScreen* _Screen, const FBroadcastMessage& _Message) {
  if (!_Screen->IsActiveScreen() || _Message.Channel != BROADCAST_UIMenuInput) return FALSE;
  const FBroadcastValue* Action = _Message.GetValue(0);
  return Action && appStricmp(Action->GetString(), ConfirmAction) == 0;
}
void AddConfirmAction(TArray<FGloamUIContextAction>& _Actions) {
  FGloamUIContextAction Confirm;
  Confirm.ActionName = ConfirmAction;
  _Actions.AddItem(Confirm);
}

}  // namespace

UGloamUIHideOutMenuComponent* UGloamUINewlyUnlockedCollectionsScreen::GetHideOutMenu() {
  return GetHUDComponent<UGloamUIHideOutMenuComponent>(GLOAMUI_HideOutMenu);
}

void UGloamUINewlyUnlockedCollectionsScreen::OnFocusGained() {
  Super::OnFocusGained();
  ListenToMenuInput(this, mSubscriber);
}

void UGloamUINewlyUnlockedCollectionsScreen::OnFocusLost() {
  StopListeningToMenuInput(this, mSubscriber);
  Super::OnFocusLost();
}

void UGloamUINewlyUnlockedCollectionsScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  AddConfirmAction(_Actions);
}

void UGloamUINewlyUnlockedCollectionsScreen::BindClips() {
  Super::BindClips();
  UGloamUIHideOutMenuComponent* HideOut = GetHideOutMenu();
  if (!HideOut) return;
  UGSOCollection* Collection = HideOut->GetCurrentCollection();
  if (!Collection) return;
  if (UGFxObject* Name = GetScreenClip(TEXT("nameTxt_mc"))) Name->SetText(LocalizeText(Collection->mDisplayName));
  AGloamPawn_Hero* Hero = GetHeroPawn();
  // The rewards are handed over here, while the screen is set up, and not on confirm, which only
  // moves on. Without a hero or an inventory the collection is still displayed.
  if (UGloamInventorySystem* Inventory = Hero ? Hero->mInventory : nullptr) {
    for (const FGloamCollectionReward& Reward : Collection->mRewards) {
      if (Reward.mItem) Inventory->AddItem(Reward.mItem, Reward.mCount, FALSE);
    }
  }
  RewardsStacker = GetScreenClip(TEXT("rewardsStacker_mc"));
  FillRewardsStacker(RewardsStacker, Collection->mRewards, TEXT("Collection"), this);
}

void UGloamUINewlyUnlockedCollectionsScreen::ClearMovieObjects() {
  // The menu supplies no reward context here: the stack is let go.
  if (RewardsStacker) RewardsStacker->SetObject(TEXT("stack"), nullptr);
  RewardsStacker = nullptr;
  Super::ClearMovieObjects();
}

void UGloamUINewlyUnlockedCollectionsScreen::OnMessage(const FBroadcastMessage& _Message) {
  // Only the flag is raised here; Update does the popping, so the screen isn't replaced while the
  // message is still being delivered.
  if (IsConfirmClick(this, _Message)) bConfirmRequested = 1;
}

void UGloamUINewlyUnlockedCollectionsScreen::Update(FLOAT DeltaTime) {
  Super::Update(DeltaTime);
  if (Menu && Menu->IsActionRequested(FName(ConfirmAction))) bConfirmRequested = 1;
  if (!bConfirmRequested) return;
  // Lowered before the screen changes, so a click and an action arriving before the same update
  // count as one confirm.
  bConfirmRequested = 0;
  // The pop resets this screen: the menu is kept here.
  UGloamUIMenu* const OwnMenu = Menu;
  if (!OwnMenu) return;
  UGloamUIHideOutMenuComponent* HideOut = GetHideOutMenu();
  // The step must come first, because HasCurrentCollection then answers for the new position. With
  // nothing left, or without the component, the menu closes.
  if (HideOut && HideOut->AdvanceCollection() && HideOut->HasCurrentCollection()) {
    // The next collection's screen takes this one's place.
    if (OwnMenu->PopScreen()) OwnMenu->OpenScreen(UGloamUINewlyUnlockedCollectionsScreen::StaticClass(), TRUE, nullptr);
  } else {
    OwnMenu->RequestClose();
  }
}

// -- The new special loots' screen -----------------------------------------------------------------

void UGloamUINewSpecialLootsScreen::OnFocusGained() {
  Super::OnFocusGained();
  ListenToMenuInput(this, mSubscriber);
}

void UGloamUINewSpecialLootsScreen::OnFocusLost() {
  StopListeningToMenuInput(this, mSubscriber);
  Super::OnFocusLost();
}

void UGloamUINewSpecialLootsScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) { AddConfirmAction(_Actions); }

void UGloamUINewSpecialLootsScreen::OnMessage(const FBroadcastMessage& _Message) {
  if (IsConfirmClick(this, _Message)) bConfirmRequested = 1;
}

void UGloamUINewSpecialLootsScreen::Update(FLOAT DeltaTime) {
  Super::Update(DeltaTime);
  if (Menu && Menu->IsActionRequested(FName(ConfirmAction))) bConfirmRequested = 1;
  if (!bConfirmRequested) return;
  bConfirmRequested = 0;
  // The pop resets this screen: the menu is kept here.
  UGloamUIMenu* const OwnMenu = Menu;
  if (!OwnMenu) return;
  const UGloamUIHideOutMenuComponent* HideOut = UGloamUINewlyUnlockedCollectionsScreen::GetHideOutMenu();
  // No cursor is moved here: the collections' screen that follows has still to show the first
  // entry.
  if (HideOut && (HideOut->HasCurrentItem() || HideOut->HasCurrentCollection())) {
    if (OwnMenu->PopScreen()) OwnMenu->OpenScreen(UGloamUINewlyUnlockedCollectionsScreen::StaticClass(), TRUE, nullptr);
  } else {
    OwnMenu->RequestClose();
  }
}

void FillRewardsStacker(UGFxObject* _Stacker, const TArray<FGloamCollectionReward>& _Rewards, const FString& _Style,
                        UGloamUIMenuScreen* _Screen) {
  if (!_Stacker) return;
  // Old entries go first, because the new ones reuse the instance names reward_0, reward_1 and so
  // on.
  _Stacker->RemoveChildren();
  for (INT Index = 0; Index < _Rewards.Num(); ++Index) {
    const FGloamCollectionReward& Reward = _Rewards(Index);
    const FString ItemName = Reward.mItem ? Reward.mItem->GetName() : FString();
    const UBOOL bGold = ItemName == TEXT("Core_Gold");
    // With style Collection, 50 of Core_Gold in first place attaches CollectionRewardGold as
    // reward_0 with the count text 50; another item in second place attaches CollectionReward as
    // reward_1.
    UGFxObject* Entry = _Stacker->AttachMovie(_Style + (bGold ? TEXT("RewardGold") : TEXT("Reward")), FString::Printf(TEXT("reward_%d"), Index));
    if (!Entry) continue;
    if (UGFxObject* Name = Entry->GetObject(TEXT("itemNameTxt_mc"))) Name->SetText(_Screen ? _Screen->LocalizeText(ItemName) : ItemName);
    if (UGFxObject* Count = Entry->GetObject(TEXT("countTxt_mc"))) Count->SetText(FString::Printf(TEXT("%d"), Reward.mCount));
  }
}
