/*
 * Turns looted items into statistics and tells subscribers that loot was taken.
 * CountSmartObjectLoot picks one branch from the config data on the looted object and raises
 * counters in the caller's tally. The collection helpers resolve an item name through the game's
 * item database and measure how much of a set the hero carries. PublishLootPickup fills a
 * short-lived notice that points at the caller's item list and sends it through the hero's
 * publisher. Nothing is kept here between calls.
 */
#include "GloamLoot.h"

#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLocks.h"
#include "GSOPickUpObject.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"
#include "WaypointNPCSpawner.h"

#include <limits>

IMPLEMENT_STRUCT(FGloamLootSpecialItem, GloamGame) {
  PROPERTY(mItem, CPF_Edit);
  PROPERTY(mAmount, CPF_Edit);
}

namespace {

// A tally never wraps: item values near the unlimited cap stop at the largest count.
INT SaturatedAdd(INT _A, INT _B) {
  // The sum is taken in 64 bits, so it cannot overflow before the clamp: 2147483600 + 100 gives
  // 2147483647 rather than a negative count.
  const SQWORD Sum = (SQWORD)_A + _B;
  return (INT)Clamp<SQWORD>(Sum, std::numeric_limits<INT>::min(), std::numeric_limits<INT>::max());
}

UBOOL HasConfigData(const UGloamSmartObjectSystemComponent* _System, UClass* _Class) {
  TArray<UGSOConfigData*> Found;
  if (_System) _System->CollectConfigData(_Class, Found, FALSE);
  return Found.Num() > 0;
}

// Loot on a living NPC, or on what an NPC spawner gives out, was pickpocketed.
UBOOL IsCarriedByNPC(const AActor* _Owner) {
  if (const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Owner)) return NPC->IsLiveNPC() && !NPC->IsDead();
  return _Owner && _Owner->IsA(AWaypointNPCSpawner::StaticClass());
}

// An amount of zero or less switches the special off, even when the item matches.
UBOOL IsTrackedSpecial(const FGloamLootSpecialItem& _Special, const UObject* _Item) {
  return _Special.mItem && _Special.mAmount > 0.f && _Special.mItem == _Item;
}

}  // namespace

// Does nothing unless the actor is a smart object with a system component. When given, _Specials
// must point at two entries in a fixed order, focus potion first and health potion second, because
// both are read by index.
void CountSmartObjectLoot(AActor* _SmartObject, const TArray<FGloamSOItemHandle>& _Items, FLootTally& _Tally,
                          const TArray<UGSOCollection*>* _Collections, const FGloamLootSpecialItem* _Specials) {
  const AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(_SmartObject);
  const UGloamSmartObjectSystemComponent* System = SmartObject ? SmartObject->mSystemComponent : nullptr;
  if (!System) return;

  // The kinds exclude one another in this order: an object with pick-up data is never counted as a
  // frame search or a picked lock, even if it carries that data too.
  if (HasConfigData(System, UGSOConfigDataPickUp::StaticClass())) {
    UBOOL bSpecial = FALSE;
    INT ValuableCount = 0;
    if (IsCarriedByNPC(SmartObject->Owner)) {
      ++_Tally[FLootTally::PickPockets];
      bSpecial = TRUE;
    }
    const FName Gold(NAME_Core_Gold);
    for (const FGloamSOItemHandle& Entry : _Items) {
      const UGloamInventoryItemSettings* Item = Entry.mItem;
      if (!Item) continue;
      if (IsValuableItem(Item)) {
        _Tally[FLootTally::MonetaryValueOfLootPickedUp] =
            SaturatedAdd(_Tally[FLootTally::MonetaryValueOfLootPickedUp], GetLootEntryValue(Item, Entry.mCount));
        // Counts entries, not units: a stack of five raises this by one, while its value goes into
        // the money total. Gold adds money but does not count as a valuable.
        ++ValuableCount;
      } else if (Item->GetFName() == Gold) {
        _Tally[FLootTally::MonetaryValueOfLootPickedUp] =
            SaturatedAdd(_Tally[FLootTally::MonetaryValueOfLootPickedUp], GetLootEntryValue(Item, Entry.mCount));
      }
      // These tests do not exclude each other or the valuable test above, so one entry can raise
      // several counters.
      if (_Collections && FindCollectionContaining(Item, *_Collections)) {
        ++_Tally[FLootTally::SpecialLootPickedUp];
        bSpecial = TRUE;
      }
      if (_Specials && IsTrackedSpecial(_Specials[0], Item)) {
        ++_Tally[FLootTally::FocusPotionPickedUp];
        bSpecial = TRUE;
      }
      if (_Specials && IsTrackedSpecial(_Specials[1], Item)) {
        ++_Tally[FLootTally::HealthPotionPickedUp];
        bSpecial = TRUE;
      }
    }
    // Plain loot is counted once per object, however many valuables it held, and not at all if it
    // was pickpocketed or held something special.
    if (!bSpecial && ValuableCount > 0) ++_Tally[FLootTally::LootPickedUp];
  } else if (HasConfigData(System, UGSOConfigDataFrameSearch::StaticClass())) {
    ++_Tally[FLootTally::FrameSearchesTotal];
  } else if (HasConfigData(System, UGSOConfigDataPickingLock::StaticClass())) {
    ++_Tally[FLootTally::LockPicksTotal];
  }
}

UGSOCollection* FindCollectionContainingName(FName _ItemName, const TArray<UGSOCollection*>& _Collections) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UObject* Item = Game && Game->ItemDatabase ? Game->ItemDatabase->FindItem(_ItemName) : nullptr;
  return Item ? FindCollectionContaining(Item, _Collections) : nullptr;
}

// Returns FALSE with both counts at zero if there is no inventory or no list. Owning several of a
// piece counts once: sets of 3 and 4 pieces with two of them carried give 2 of 7.
UBOOL CountOwnedCollectionPieces(const AGloamPawn_Hero* _Hero, const TArray<UGSOCollection*>* _Collections, INT& _OutOwned,
                                 INT& _OutTotal) {
  _OutOwned = 0;
  _OutTotal = 0;
  const UGloamInventorySystem* Inventory = _Hero ? _Hero->mInventory : nullptr;
  if (!Inventory || !_Collections) return FALSE;
  for (const UGSOCollection* Collection : *_Collections) {
    if (!Collection || Collection->mItems.Num() == 0) continue;
    for (const UObject* Item : Collection->mItems) {
      if (Item && Inventory->GetItemCount(Item->GetFName()) > 0) ++_OutOwned;
    }
    _OutTotal += Collection->mItems.Num();
  }
  return TRUE;
}

void FGloamLootPickupNotice::Publish() const {
  UBroadcastPublisher* Publisher = mHero ? mHero->mBroadcastPublisher : nullptr;
  if (!Publisher || !Publisher->IsSubscribed()) return;
  // The message carries the address of the item list, not a copy, so the list must outlive
  // whatever reads it.
  const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(mLootedObject),
                                     FBroadcastValue::MakePointer(const_cast<TArray<FGloamSOItemHandle>*>(mItems))};
  Publisher->Publish(FBroadcastMessage{BROADCAST_LootTaken, 2, Values});
}

void FGloamLootPickupNotice::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (mItems) {
    for (const FGloamSOItemHandle& Entry : *mItems) {
      // An entry with a negative count is left out; a count of zero still keeps its item
      // referenced.
      if (Entry.mItem && Entry.mCount >= 0) _Objects.AddItem(Entry.mItem);
    }
  }
  if (mLootedObject) _Objects.AddItem(mLootedObject);
}

void PublishLootPickup(AGloamPawn_Hero* _Hero, const TArray<FGloamSOItemHandle>& _Items, UObject* _LootedObject) {
  FGloamLootPickupNotice Notice;
  Notice.mHero = _Hero;
  Notice.mItems = &_Items;
  Notice.mLootedObject = _LootedObject;
  Notice.Publish();
}
