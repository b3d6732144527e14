#include "GloamUINewlyUnlockedCollections.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnCString.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIHideOutMenuComponent) {
  PROPERTY(mNewlyUnlockedCollections, CPF_Transient);
  PROPERTY(mCurrentCollection, CPF_Transient);
  PROPERTY_BOOL(mbShowNewSpecialLoots, CPF_Transient);
  PROPERTY(mUnlockedCollectionNames, CPF_Transient);
}

void UGloamUIHideOutMenuComponent::OpenHideOutScreens(UBOOL _bShowNewSpecialLoots, const TArray<FString>& _UnlockedCollections) {
  mbShowNewSpecialLoots = _bShowNewSpecialLoots ? 1 : 0;
  mUnlockedCollectionNames = _UnlockedCollections;
  Open();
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
  mNewlyUnlockedCollections.AddItem(_Collection);
  if (mCurrentCollection < 0) mCurrentCollection = mNewlyUnlockedCollections.Num() - 1;
}

UGSOCollection* UGloamUIHideOutMenuComponent::GetCurrentCollection() const {
  return mNewlyUnlockedCollections.IsValidIndex(mCurrentCollection) ? mNewlyUnlockedCollections(mCurrentCollection) : nullptr;
}

UBOOL UGloamUIHideOutMenuComponent::AdvanceCollection() {
  if (!HasCurrentCollection()) return FALSE;
  ++mCurrentCollection;
  if (!mNewlyUnlockedCollections.IsValidIndex(mCurrentCollection)) mCurrentCollection = -1;
  return TRUE;
}

// -- The screen -------------------------------------------------------------------------------------

namespace {

const TCHAR* const ConfirmAction = TEXT("Menu_Confirm");

}  // namespace

UGloamUIHideOutMenuComponent* UGloamUINewlyUnlockedCollectionsScreen::GetHideOutMenu() {
  return GetHUDComponent<UGloamUIHideOutMenuComponent>(GLOAMUI_HideOutMenu);
}

void UGloamUINewlyUnlockedCollectionsScreen::OnActivated() {
  Super::OnActivated();
  // The subscriber's outer is this screen, which it hears.
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_UIMenuInput);
}

void UGloamUINewlyUnlockedCollectionsScreen::OnDeactivated() {
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::OnDeactivated();
}

void UGloamUINewlyUnlockedCollectionsScreen::GetContextActions(TArray<FGloamUIContextAction>& _Actions) {
  FGloamUIContextAction Confirm;
  Confirm.ActionName = ConfirmAction;
  _Actions.AddItem(Confirm);
}

void UGloamUINewlyUnlockedCollectionsScreen::BindScreenClips() {
  Super::BindScreenClips();
  UGloamUIHideOutMenuComponent* HideOut = GetHideOutMenu();
  if (!HideOut) return;
  UGSOCollection* Collection = HideOut->GetCurrentCollection();
  if (!Collection) return;
  if (UGFxObject* Name = GetScreenClip(TEXT("nameTxt_mc"))) Name->SetText(Translate(Collection->mDisplayName));
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (UGloamInventorySystem* Inventory = Hero ? Hero->mInventory : nullptr) {
    for (const FGloamCollectionReward& Reward : Collection->mRewards) {
      if (Reward.mItem) Inventory->AddItem(Reward.mItem, Reward.mCount, FALSE);
    }
  }
  RewardsStacker = GetScreenClip(TEXT("rewardsStacker_mc"));
  FillRewardsStacker(RewardsStacker, Collection->mRewards, TEXT("Collection"), this);
}

void UGloamUINewlyUnlockedCollectionsScreen::OnClipsCleared() {
  // The menu supplies no reward context here: the stack is let go.
  if (RewardsStacker) RewardsStacker->SetObject(TEXT("stack"), nullptr);
  RewardsStacker = nullptr;
  Super::OnClipsCleared();
}

void UGloamUINewlyUnlockedCollectionsScreen::OnMessage(const FBroadcastMessage& _Message) {
  if (!IsActiveScreen() || _Message.Channel != BROADCAST_UIMenuInput) return;
  const FBroadcastValue* Action = _Message.GetValue(0);
  if (Action && appStricmp(Action->GetString(), ConfirmAction) == 0) bConfirmRequested = 1;
}

void UGloamUINewlyUnlockedCollectionsScreen::Tick(FLOAT DeltaTime) {
  Super::Tick(DeltaTime);
  if (mMenu && mMenu->IsActionRequested(FName(ConfirmAction))) bConfirmRequested = 1;
  if (!bConfirmRequested) return;
  bConfirmRequested = 0;
  UGloamUIMenu* Menu = mMenu;
  if (!Menu) return;
  UGloamUIHideOutMenuComponent* HideOut = GetHideOutMenu();
  if (HideOut && HideOut->AdvanceCollection() && HideOut->HasCurrentCollection()) {
    // The next collection's screen takes this one's place.
    if (Menu->PopScreen()) Menu->OpenScreen(UGloamUINewlyUnlockedCollectionsScreen::StaticClass(), FALSE, nullptr);
  } else {
    Menu->RequestClose();
  }
}

void FillRewardsStacker(UGFxObject* _Stacker, const TArray<FGloamCollectionReward>& _Rewards, const FString& _Style,
                        UGloamUIMenuScreen* _Screen) {
  if (!_Stacker) return;
  _Stacker->RemoveChildren();
  for (INT Index = 0; Index < _Rewards.Num(); ++Index) {
    const FGloamCollectionReward& Reward = _Rewards(Index);
    const FString ItemName = Reward.mItem ? Reward.mItem->GetName() : FString();
    const UBOOL bGold = ItemName == TEXT("Core_Gold");
    UGFxObject* Entry = _Stacker->AttachMovie(_Style + (bGold ? TEXT("RewardGold") : TEXT("Reward")), FString::Printf(TEXT("reward_%d"), Index));
    if (!Entry) continue;
    if (UGFxObject* Name = Entry->GetObject(TEXT("itemNameTxt_mc"))) Name->SetText(_Screen ? _Screen->Translate(ItemName) : ItemName);
    if (UGFxObject* Count = Entry->GetObject(TEXT("countTxt_mc"))) Count->SetText(FString::Printf(TEXT("%d"), Reward.mCount));
  }
}
