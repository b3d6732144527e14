// Loot tallies: what one looted smart object adds to the counts of loot the pilfering objectives,
// challenge mode and the statistics keep, and the notice the hero publishes when he takes loot.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObjBase.h"

class AActor;
class AGloamPawn_Hero;
class UGSOCollection;
class UObject;
struct FGloamSOItemHandle;

// The eight loot counters, in the order the statistics records keep them (LootCounts).
struct FLootTally {
  enum {
    // Pick-ups with ordinary valuables that counted as nothing else.
    LootPickedUp = 0,
    // Pick-ups carried by a living NPC or an NPC spawner.
    PickPockets = 1,
    // Items of a collection.
    SpecialLootPickedUp = 2,
    // Items equal to the first and the second tracked special item.
    FocusPotionPickedUp = 3,
    HealthPotionPickedUp = 4,
    FrameSearchesTotal = 5,
    LockPicksTotal = 6,
    MonetaryValueOfLootPickedUp = 7,
    Count = 8,
  };
  INT mCounts[Count] = {};

  INT& operator[](INT _Index) { return mCounts[_Index]; }
  INT operator[](INT _Index) const { return mCounts[_Index]; }
};

// An item the tally counts on its own: it counts only while its amount is above 0.
struct FGloamLootSpecialItem {
  UObject* mItem = nullptr;
  FLOAT mAmount = 0.f;
};
DECLARE_STRUCT(FGloamLootSpecialItem)

// Adds one smart object's loot to the tally: its pick-up entries when it has pick-up data, else a
// frame-search or a lockpicking spot. _Specials: the two tracked special items (null: none).
void CountSmartObjectLoot(AActor* _SmartObject, const TArray<FGloamSOItemHandle>& _Items, FLootTally& _Tally,
                          const TArray<UGSOCollection*>* _Collections, const FGloamLootSpecialItem* _Specials);

// The running game's collection holding the item of that name; null without a game, for an unknown
// name or when no collection of the list holds it.
UGSOCollection* FindCollectionContainingName(FName _ItemName, const TArray<UGSOCollection*>& _Collections);

// Of the collections that hold at least one item: how many of their items the hero holds, and how
// many they hold. FALSE, both 0, without a hero, an inventory or a list.
UBOOL CountOwnedCollectionPieces(const AGloamPawn_Hero* _Hero, const TArray<UGSOCollection*>* _Collections, INT& _OutOwned,
                                 INT& _OutTotal);

// The loot-pickup notice: who took what from which object. It borrows the item list, so a copy
// (its clone) lives no longer than the list does.
struct FGloamLootPickupNotice {
  AGloamPawn_Hero* mHero = nullptr;
  const TArray<FGloamSOItemHandle>* mItems = nullptr;
  UObject* mLootedObject = nullptr;

  // On the hero's publisher, only while it is enabled: the looted object and the item list.
  void Publish() const;
  // Every item's settings object and the looted object, for the reference gathering.
  void AddReferencedObjects(TArray<UObject*>& _Objects) const;
};

void PublishLootPickup(AGloamPawn_Hero* _Hero, const TArray<FGloamSOItemHandle>& _Items, UObject* _LootedObject);
