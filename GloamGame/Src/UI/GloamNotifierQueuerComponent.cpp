/*
 * Turns inventory broadcasts and direct calls into HUD notifications. Initialize subscribes to two
 * channels, and OnMessage unpacks each message and routes it to the item or focus point path. Each
 * path applies its own filters, such as profile flags, challenge mode and item name prefixes, then
 * fills a data map and hands it to the notifier system. That system is a cached pointer, so
 * methods fetch it through GetNotifier, which looks it up again when it has gone stale.
 */
#include "GloamNotifierQueuerComponent.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamUIData.h"
#include "GloamUINotifierSystem.h"
#include "GloamUIText.h"
#include "GloamObjective.h"
#include "HUD/GloamUIHUD.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNotifierQueuerComponent) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(NotifierSystem, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

// The member pointer selects which settings word to test, so one helper serves flags stored in
// different words. With no platform manager the flag reads as off, which suppresses the
// notifications that depend on it.
UBOOL IsProfileFlagOn(DWORD FPlatformProfileSettingsData::* _Word, DWORD _Bit) {
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform && (Platform->GetProfileSettingsData().*_Word & _Bit) != 0;
}
UBOOL AreMenuNotificationsOn() { return IsProfileFlagOn(&FPlatformProfileSettingsData::HudFlagsB, PROFILE_MenuNotifications); }
UBOOL ArePickUpNotificationsOn() { return IsProfileFlagOn(&FPlatformProfileSettingsData::HudFlagsB, PROFILE_PickUpNotifications); }

UBOOL IsChallengeMode() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  return Game && Game->IsChallengeModeGame();
}

// Accepts either an item settings object or another object whose name matches a database entry.
// Null input, a missing database or an unknown name must be handled by the caller as a null
// result.
const UGloamInventoryItemSettings* AsItem(const UObject* _Object) {
  if (const auto* Item = Cast<UGloamInventoryItemSettings>(const_cast<UObject*>(_Object))) return Item;
  // A picked object names its item.
  const UGloamInventoryItemDatabase* Items = GetItemDatabaseOrDefault();
  return _Object && Items ? Items->FindItem(_Object->GetFName()) : nullptr;
}

UGSOCollection* CollectionOf(const UObject* _Item) {
  const TArray<UGSOCollection*>* Collections = GetGameLootCollections();
  return Collections ? FindCollectionContaining(_Item, *Collections) : nullptr;
}

}  // namespace

void UGloamNotifierQueuerComponent::Initialize() {
  NotifierSystem = GetNotifierSystem();
  // Templates never subscribe, and the mSubscriber test keeps a second Initialize call from
  // registering twice, which would deliver each message more than once.
  if (!mSubscriber && !IsTemplate()) {
    mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
    mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
    mSubscriber->Subscribe(BROADCAST_ItemAcquired);
    mSubscriber->Subscribe(BROADCAST_ItemCountChanged);
  }
}

void UGloamNotifierQueuerComponent::Detach() {
  Super::Detach();
  // Only the notifier pointer is dropped. mSubscriber stays, so a later Initialize refreshes the
  // notifier without subscribing again.
  NotifierSystem = nullptr;
}

UGloamUINotifierSystem* UGloamNotifierQueuerComponent::GetNotifier() {
  // An object pending kill is still non-null until it is collected, so the null test alone would
  // keep using a dying notifier.
  if (!NotifierSystem || NotifierSystem->IsPendingKill()) NotifierSystem = GetNotifierSystem();
  return NotifierSystem;
}

void UGloamNotifierQueuerComponent::OnMessage(const FBroadcastMessage& _Message) {
  if (!GetNotifier()) return;
  // These readers tolerate short messages: an absent value becomes the empty name, 0 or FALSE
  // instead of a null dereference.
  auto Name = [&_Message](INT _Index) {
    const FBroadcastValue* Value = _Message.GetValue(_Index);
    return Value ? Value->GetName() : FName();
  };
  auto Int = [&_Message](INT _Index) {
    const FBroadcastValue* Value = _Message.GetValue(_Index);
    return Value ? Value->GetInteger() : 0;
  };
  // Accepts a boolean or any non-zero integer, so senders may encode the flag either way.
  auto Flag = [&_Message](INT _Index) {
    const FBroadcastValue* Value = _Message.GetValue(_Index);
    return Value && (Value->GetBoolean() || Value->GetInteger() != 0);
  };
  if (_Message.Channel == BROADCAST_ItemAcquired) {
    OnItemAcquired(Name(0), Flag(1));
  } else if (_Message.Channel == BROADCAST_ItemCountChanged) {
    // The message holds the new amount at index 1 and the old one at index 2, hence the swapped
    // order. With 5 at index 1 and 3 at index 2, the call receives old 3 and new 5. A set flag at
    // index 3 silences it.
    if (Name(0) == FName(TEXT("Core_FocusPoint")) && !Flag(3)) NotifyFocusPointsChanged(Int(2), Int(1));
  }
}

void UGloamNotifierQueuerComponent::OnItemAcquired(FName _ItemName, UBOOL _bSilent) {
  if (_bSilent || !GetNotifier() || !AreMenuNotificationsOn()) return;
  // Focus points are announced from the count-changed channel instead, because that message
  // carries both amounts.
  if (_ItemName == FName(TEXT("Core_FocusPoint")) || _ItemName == FName(TEXT("Core_XP"))) return;
  const UGloamInventoryItemDatabase* Items = GetItemDatabaseOrDefault();
  UGloamInventoryItemSettings* Item = Items ? Items->FindItem(_ItemName) : nullptr;
  if (!Item || ObjectNameBeginsWith(Item, TEXT("Upgrades"))) return;
  if (ObjectNameBeginsWith(Item, TEXT("Docs")) || ObjectNameBeginsWith(Item, TEXT("Hint"))) {
    // The hint form is tried first, and its FALSE result selects the plain document form, so one
    // document never posts both. This runs before the challenge mode test, so documents are
    // announced in that mode too.
    if (!NotifyHintDocument(Item)) NotifyDocument(Item);
    return;
  }
  // In challenge mode NotifyPickup announces collection items itself, so continuing here could
  // show the same item twice.
  if (IsChallengeMode()) return;
  if (UGSOCollection* Collection = CollectionOf(Item)) NotifyCollectionItem(Item, Collection, TRUE);
}

void UGloamNotifierQueuerComponent::NotifyPickup(UObject* _Item, const FVector& _Location, INT _Quantity) {
  UGloamUINotifierSystem* Notifier = GetNotifier();
  const UGloamInventoryItemSettings* Item = AsItem(_Item);
  if (!Notifier || !ArePickUpNotificationsOn() || !Item || Item->GetName() == TEXT("Core_FocusPoint")) return;
  const UBOOL bChallenge = IsChallengeMode();
  // Collection membership is tested before the kind is chosen, so these items never also produce
  // an ordinary pickup notice.
  if (UGSOCollection* Collection = CollectionOf(Item)) {
    // Outside challenge mode the inventory's bus message announces collection items.
    if (bChallenge) NotifyCollectionItem(const_cast<UGloamInventoryItemSettings*>(Item), Collection, FALSE);
    return;
  }
  INT Kind = NOTIFIER_ConsumablePickup;
  // The name prefix takes precedence over rarity: a "MissionLoot" item with mRarity 0 stays
  // mission loot. For other names, rarity 0, 1 and 2 select common, uncommon and rare, and any
  // other value gives 12.
  if (ObjectNameBeginsWith(Item, TEXT("Consumables")))
    Kind = NOTIFIER_ConsumablePickup;
  else if (ObjectNameBeginsWith(Item, TEXT("MissionLoot")))
    Kind = NOTIFIER_MissionLoot;
  else
    Kind = Item->mRarity == 0 ? NOTIFIER_CommonPickup : Item->mRarity == 1 ? NOTIFIER_UncommonPickup : Item->mRarity == 2 ? NOTIFIER_RarePickup : 12;
  // Must follow the kind selection, since challenge mode lets only consumables through from here.
  if (bChallenge && Kind != NOTIFIER_ConsumablePickup) return;
  FUIDataMap Data;
  SetUIDataString(Data, TEXT("PickUpId"), Item->GetName());
  SetUIDataString(Data, TEXT("Name"), LocalizeItemName(Item, _Quantity > 1));
  SetUIDataNumber(Data, TEXT("Quantity"), (FLOAT)_Quantity);
  SetUIDataNumber(Data, TEXT("Price"), (FLOAT)Item->mValue);
  Notifier->AddNotification(Kind, Data, _Location, nullptr);
}

void UGloamNotifierQueuerComponent::NotifyCollectionItem(UObject* _Item, UGSOCollection* _Collection, UBOOL _bHyperlinkPromptVisible) {
  UGloamUINotifierSystem* Notifier = GetNotifier();
  AGloamPawn_Hero* Hero = GetHeroPawn();
  const UGloamInventoryItemSettings* Item = AsItem(_Item);
  if (!Notifier || !Hero || !Hero->mInventory || !Item || !_Collection) return;
  // Both values stay at -1 when the collection does not count its items, which keeps that case
  // distinct from a real 0. Each member held counts once, however many copies there are: five
  // entries with three held give 3 and 5.
  INT Owned = -1;
  INT Total = -1;
  if (_Collection->CountsItems()) {
    Owned = 0;
    Total = _Collection->mItems.Num();
    for (const UObject* Member : _Collection->mItems)
      if (Member && Hero->mInventory->GetItemCount(Member->GetFName()) > 0) ++Owned;
  }
  FUIDataMap Data;
  SetUIDataString(Data, TEXT("PickUpId"), Item->GetName());
  SetUIDataString(Data, TEXT("Name"), LocalizeItemName(Item));
  SetUIDataString(Data, TEXT("CollectionName"), LocalizeGlobalUIText(_Collection->mDisplayName, TRUE));
  SetUIDataNumber(Data, TEXT("CollectionCount"), (FLOAT)Owned);
  SetUIDataNumber(Data, TEXT("CollectionTotal"), (FLOAT)Total);
  SetUIDataNumber(Data, TEXT("Value"), (FLOAT)Item->mValue);
  SetUIDataNumber(Data, TEXT("XPs"), 0.f);
  SetUIDataBool(Data, TEXT("bHyperlinkPromptVisible"), _bHyperlinkPromptVisible);
  // Unlike an ordinary pickup, this passes a zero location and the item itself as context.
  Notifier->AddNotification(NOTIFIER_SpecialLoot, Data, FVector(0.f, 0.f, 0.f), const_cast<UGloamInventoryItemSettings*>(Item));
}

void UGloamNotifierQueuerComponent::PostTitled(INT _Kind, const TCHAR* _TitleKey, const TCHAR* _IconFrame, UObject* _Context) {
  UGloamUINotifierSystem* Notifier = GetNotifier();
  if (!Notifier) return;
  AGloamUIHUD* HUD = Notifier->GetHUD();
  FUIDataMap Data;
  // Without a HUD to translate it, the raw key is used as the title.
  SetUIDataString(Data, TEXT("titleText"), HUD ? HUD->Translate(_TitleKey) : FString(_TitleKey));
  SetUIDataString(Data, TEXT("iconFrame"), _IconFrame);
  Notifier->AddNotification(_Kind, Data, FVector(0.f, 0.f, 0.f), _Context);
}

UBOOL UGloamNotifierQueuerComponent::NotifyHintDocument(UObject* _Item) {
  // A document is a hint while the objective it belongs to runs.
  const UGloamObjective* Owner = FindObjectiveOwningDocument(_Item);
  // FALSE means nothing was posted, which OnItemAcquired relies on for its fallback. The menu
  // notification setting is not tested here; OnItemAcquired does that first.
  if (!GetNotifier() || !Owner || !IsObjectiveActive(Owner)) return FALSE;
  PostTitled(NOTIFIER_HintDocument, TEXT("HUD_DocumentNotifier_Title"), TEXT("Document"), _Item);
  return TRUE;
}

void UGloamNotifierQueuerComponent::NotifyDocument(UObject* _Item) {
  // Title and icon match the hint form, so only the notification kind tells the two apart.
  PostTitled(NOTIFIER_Document, TEXT("HUD_DocumentNotifier_Title"), TEXT("Document"), _Item);
}

void UGloamNotifierQueuerComponent::NotifyNewMapData(UObject* _Context) {
  if (!AreMenuNotificationsOn()) return;
  PostTitled(NOTIFIER_NewMapData, TEXT("HUD_NewMapData"), TEXT("MapData"), _Context);
}

void UGloamNotifierQueuerComponent::NotifyNewJobs() {
  if (!AreMenuNotificationsOn()) return;
  PostTitled(NOTIFIER_NewJobs, TEXT("HUD_NewJobs"), TEXT("Jobs"), nullptr);
}

void UGloamNotifierQueuerComponent::NotifyFocusPointsChanged(INT _OldAmount, INT _NewAmount) {
  UGloamUINotifierSystem* Notifier = GetNotifier();
  // Two settings from different profile words must both be on: the general pickup one and the
  // focus option.
  if (!Notifier || !ArePickUpNotificationsOn() || !IsProfileFlagOn(&FPlatformProfileSettingsData::GameplayFlagsA, PROFILE_FocusOption))
    return;
  const AGloamGameInfo* Game = GCurrentGameInfo;
  // A missing game info counts as unrestricted, so the notice still goes out.
  if (Game && (Game->mRestrictionFlags & AGloamGameInfo::RESTRICTION_FocusPointNotifiers)) return;
  FUIDataMap Data;
  SetUIDataNumber(Data, TEXT("oldFPAmount"), (FLOAT)_OldAmount);
  SetUIDataNumber(Data, TEXT("newFPAmount"), (FLOAT)_NewAmount);
  Notifier->AddNotification(NOTIFIER_FocusPoints, Data, FVector(0.f, 0.f, 0.f), nullptr);
}
