/*
 * Looks up inventory items by name, tests their membership in lists and collections, and derives
 * their texts from their object names. Initialize has to run first, since it fills the name map
 * that FindItem and the filtered iterator read; the list and collection tests work without it.
 * Text lookup and the valuable test share the configured categories, which tie a name prefix to a
 * localization section and flags. Collection progress is read from the current hero's inventory on
 * each call, so nothing about it is cached.
 */
#include "GloamInventoryItemDatabase.h"

#include "AkSoundAssets.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIText.h"
#include "UnArchive.h"
#include "UnCoreGlobals.h"
#include "UnObjArchive.h"
#include "GloamObjectReference.h"
#include "UnClassBuilder.h"
#include "UnLocalize.h"
#include "UnObjPackage.h"

#include <limits>

IMPLEMENT_CLASS(UGloamInventoryItemSettings) {
  CONFIG(Engine);
  PROPERTY_INT(mValue, CPF_Edit);
  PROPERTY(mUpgradeData, CPF_Edit);
  PROPERTY(mRequiredItems, CPF_Edit);
  PROPERTY(mWeightClass, CPF_Edit);
  PROPERTY(mPickUpEvent, CPF_Edit);
  PROPERTY(mRarity, CPF_Edit);
  PROPERTY(mIconReference, CPF_Edit);
  PROPERTY(mUIMeshReference, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamCollectionReward, GloamGame) {
  PROPERTY(mItem, CPF_Edit);
  PROPERTY(mCount, CPF_Edit);
}

IMPLEMENT_CLASS(UGSOCollection) {
  PROPERTY(mItems, CPF_Edit);
  PROPERTY(mDisplayName, CPF_Edit);
  PROPERTY(mDescriptionKey, CPF_Edit);
  PROPERTY(mRewards, CPF_Edit);
  PROPERTY_INT(mCollectionFlags, CPF_Edit);
}

// An empty key means no description and gives an empty string without a lookup.
FString UGSOCollection::GetLocalizedDescription() const {
  return mDescriptionKey.IsEmpty() ? FString() : LocalizeGlobalUIText(mDescriptionKey, TRUE);
}

IMPLEMENT_STRUCT(FGloamInventoryItemCategory, GloamGame) {
  PROPERTY(Prefix);
  PROPERTY(Section);
  PROPERTY_INT(Flags);
}

IMPLEMENT_CLASS(UGloamInventoryItemSettingsData) { PROPERTY(UIMeshRotation, CPF_Edit); }

IMPLEMENT_CLASS(UGloamInventoryItemDatabase) {
  CONFIG(Game);
  PROPERTY(mCategories, CPF_Config);
  PROPERTY(mCollections, CPF_Edit | CPF_Config);
  PROPERTY(mSecondaryCollections, CPF_Config);
  PROPERTY(mGearItems, CPF_Config);
  PROPERTY(mConsumableItems, CPF_Config);
  PROPERTY(mAllItems, CPF_Config);
  PROPERTY(mArrows, CPF_Edit);
  NATIVE(Initialize);
}

// -- Item settings ------------------------------------------------------------------------------

void UGloamInventoryItemSettings::GetRequiredItemNames(TArray<FName>& _Names) const {
  _Names.Empty(mRequiredItems.Num());
  for (const UGloamInventoryItemSettings* Item : mRequiredItems) {
    if (Item) _Names.AddItem(Item->GetFName());
  }
}

INT GetLootEntryValue(const UGloamInventoryItemSettings* _Item, INT _Count) {
  if (!_Item) return 0;
  // One factor is widened before multiplying, so the product is formed in 64 bits. 50000 pieces
  // worth 50000 give 2500000000, which is then clamped to 2147483647 instead of wrapping to a
  // negative value.
  const SQWORD Value = (SQWORD)_Count * _Item->mValue;
  if (Value > std::numeric_limits<INT>::max()) return std::numeric_limits<INT>::max();
  if (Value < std::numeric_limits<INT>::min()) return std::numeric_limits<INT>::min();
  return (INT)Value;
}

// Needs at least one of every entry in the hero's inventory; an item listed twice still needs only
// one. An empty collection, or the lack of a hero or inventory, counts as incomplete.
UBOOL UGSOCollection::IsComplete() const {
  if (mItems.Num() == 0) return FALSE;
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetHeroPawn());
  const UGloamInventorySystem* Inventory = Hero ? Hero->mInventory : nullptr;
  if (!Inventory) return FALSE;
  for (const UObject* Entry : mItems) {
    const UGloamInventoryItemSettings* Item = Cast<UGloamInventoryItemSettings>(Entry);
    // A null entry or one of another class can't be owned, so it keeps the whole collection
    // incomplete.
    if (!Item || Inventory->GetItemCount(Item->GetFName()) <= 0) return FALSE;
  }
  return TRUE;
}

// -- The database -------------------------------------------------------------------------------

namespace {

// Compares by object identity. The null test on the item matters because a null slot in the list
// would otherwise match a null item. The const_cast only satisfies the array's element type.
UBOOL ListHolds(const UGloamInventoryItemSettingsList* _List, const UObject* _Item) {
  return _List && _Item && _List->ReferencedObjects.ContainsItem(const_cast<UObject*>(_Item));
}

}  // namespace

// Adds to the map without clearing it, and a name met again replaces the earlier item. Without
// mAllItems nothing is added.
void UGloamInventoryItemDatabase::Initialize() {
  if (!mAllItems) return;
  // In the editor only listed items are registered, so an unlisted one can't be found by name
  // there.
  if (GIsEditor) {
    for (UObject* Entry : mAllItems->ReferencedObjects) {
      if (auto* Item = Cast<UGloamInventoryItemSettings>(Entry)) mItemsByName.Set(Item->GetFName(), Item);
    }
    return;
  }
  // Every item of the content package counts, listed or not.
  UPackage* Package = mAllItems->GetOutermost();
  if (!Package) return;
  UPackage* Loaded = Cast<UPackage>(StaticFindObject(UPackage::StaticClass(), nullptr, *Package->GetName()));
  // The package found under this name must be the very object that holds the list; otherwise the
  // map stays as it was.
  if (Loaded != Package) return;
  for (TObjectIterator<UGloamInventoryItemSettings> It; It; ++It) {
    UGloamInventoryItemSettings* Item = *It;
    // The iterator visits loaded objects of the class from all packages, so class defaults and
    // items from elsewhere have to be filtered out.
    if (Item->HasAnyFlags(RF_ClassDefaultObject) || !Item->IsIn(Package)) continue;
    mItemsByName.Set(Item->GetFName(), Item);
  }
}

UGloamInventoryItemSettings* UGloamInventoryItemDatabase::FindItem(FName _Name) const {
  if (_Name.IsNone()) return nullptr;
  return mItemsByName.FindRef(_Name);
}

// Matches by name, so a different object with the same name also counts, while IsInGearItems
// demands the same object.
UBOOL UGloamInventoryItemDatabase::IsGearItem(FName _Name) const {
  if (!mGearItems || _Name.IsNone()) return FALSE;
  for (const UObject* Entry : mGearItems->ReferencedObjects) {
    if (Entry && Entry->GetFName() == _Name) return TRUE;
  }
  return FALSE;
}

UBOOL UGloamInventoryItemDatabase::IsInGearItems(const UGloamInventoryItemSettings* _Item) const {
  return ListHolds(mGearItems, _Item);
}

UBOOL UGloamInventoryItemDatabase::IsInConsumableItems(const UGloamInventoryItemSettings* _Item) const {
  return ListHolds(mConsumableItems, _Item);
}

UBOOL UGloamInventoryItemDatabase::IsInCollection(const UGloamInventoryItemSettings* _Item) const {
  if (!_Item) return FALSE;
  for (const UGSOCollection* Collection : mCollections) {
    if (Collection && Collection->mItems.ContainsItem(const_cast<UGloamInventoryItemSettings*>(_Item))) return TRUE;
  }
  return FALSE;
}

// Null slots are never counted. With five valid collections, two of them flagged skippable, the
// result is 3 when skipping and 5 otherwise.
INT UGloamInventoryItemDatabase::CountCollections(UBOOL _bSkipFlagged) const {
  INT Count = 0;
  for (const UGSOCollection* Collection : mCollections) {
    if (Collection && !(_bSkipFlagged && (Collection->mCollectionFlags & UGSOCollection::COLLECTIONFLAG_Skippable))) ++Count;
  }
  return Count;
}

// Uses the same filter as CountCollections, so with equal arguments the two results form a
// matching "completed of total" pair. Without a hero it is 0.
INT UGloamInventoryItemDatabase::CountCompletedCollections(UBOOL _bSkipFlagged) const {
  INT Count = 0;
  for (const UGSOCollection* Collection : mCollections) {
    if (!Collection || (_bSkipFlagged && (Collection->mCollectionFlags & UGSOCollection::COLLECTIONFLAG_Skippable))) continue;
    if (Collection->IsComplete()) ++Count;
  }
  return Count;
}

void UGloamInventoryItemDatabase::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // The name map is rebuilt by Initialize and so is not saved; only archives that gather object
  // references see its pointers.
  if (!Ar.IsObjectReferenceCollector()) return;
  for (auto& Pair : mItemsByName) Ar << Pair.Value;
}

// mItemsByName is not a registered property, so the garbage collector learns of its items here.
// Without this, an item held only by the map could be collected and leave a dangling pointer.
void UGloamInventoryItemDatabase::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (const auto& Pair : mItemsByName) {
    if (Pair.Value) _Objects.AddUniqueItem(Pair.Value);
  }
}

// Copies the matches up front, so later changes to the map don't affect a running iteration. An
// empty prefix takes every item; a null database gives none.
FGloamFilteredItemIterator::FGloamFilteredItemIterator(const UGloamInventoryItemDatabase* _Database, const FString& _Prefix) {
  if (!_Database) return;
  for (const auto& Pair : _Database->mItemsByName) {
    if (Pair.Value && (_Prefix.IsEmpty() || Pair.Value->GetName().StartsWith(_Prefix))) mItems.AddItem(Pair.Value);
  }
}

void FGloamFilteredItemIterator::operator++() { ++mIndex; }

// The class default stands in only when no game is running. A running game's database is returned
// even if null, so callers have to check the result.
const UGloamInventoryItemDatabase* GetItemDatabaseOrDefault() {
  if (const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) return Game->ItemDatabase;
  return UGloamInventoryItemDatabase::StaticClass()->GetDefaultObject<UGloamInventoryItemDatabase>();
}

// -- Texts and name tests -----------------------------------------------------------------------

FString LocalizeItemKey(const UObject* /*_Item*/, const FString& _Key) {
  FString Result(TEXT("?"));
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->ItemDatabase) {
    for (const FGloamInventoryItemCategory& Category : Game->ItemDatabase->mCategories) {
      if (!Result.StartsWith(TEXT("?"))) break;
      if (!_Key.StartsWith(Category.Prefix)) continue;
      Result = Localize(*Category.Section, *_Key, GLOAM_UI_TEXT_PACKAGE);
    }
  }
  // Failed and empty lookups both end as "?" plus the key, so "Abc_Desc" shows up as "?Abc_Desc".
  // The same happens when no game is running.
  if (Result.IsEmpty() || Result.StartsWith(TEXT("?"))) Result = FString::Printf(TEXT("%s%s"), TEXT("?"), *_Key);
  return Result;
}

namespace {

// The format must hold exactly one %s, which takes the object name: "Abc" with "%s_P" becomes
// "Abc_P". A null item uses the name "None".
FString LocalizeItemSuffix(const UObject* _Item, const TCHAR* _Format) {
  const FString Name = _Item ? _Item->GetName() : FString(TEXT("None"));
  return LocalizeItemKey(_Item, FString::Printf(_Format, *Name));
}

}  // namespace

FString LocalizeItemName(const UObject* _Item, UBOOL _bPlural) {
  return LocalizeItemSuffix(_Item, _bPlural ? TEXT("%s_P") : TEXT("%s"));
}
FString LocalizeItemDescription(const UObject* _Item) { return LocalizeItemSuffix(_Item, TEXT("%s_Desc")); }
FString LocalizeItemBoughtText(const UObject* _Item) { return LocalizeItemSuffix(_Item, TEXT("%s_Bought")); }
FString GetItemEffectText(const UObject* _Item) { return LocalizeItemSuffix(_Item, TEXT("%s_Effect")); }
FString LocalizeItemContent(const UObject* _Item) { return LocalizeItemSuffix(_Item, TEXT("%s_Content")); }

// An empty prefix matches nothing here, unlike in the filtered iterator.
UBOOL ObjectNameBeginsWith(const UObject* _Object, const FString& _Prefix) {
  return _Object && !_Prefix.IsEmpty() && _Object->GetName().StartsWith(_Prefix);
}

UBOOL ObjectNameBeginsWithName(const UObject* _Object, FName _Prefix) {
  // A None prefix means no restriction and accepts even a null object.
  return _Prefix.IsNone() || ObjectNameBeginsWith(_Object, _Prefix.ToString());
}

// One flagged category with a fitting prefix is enough, even if unflagged categories fit the name
// too.
UBOOL IsValuableItem(const UObject* _Item) {
  const UGloamInventoryItemDatabase* Database = GetItemDatabaseOrDefault();
  if (!_Item || !Database) return FALSE;
  for (const FGloamInventoryItemCategory& Category : Database->mCategories) {
    if ((Category.Flags & FGloamInventoryItemCategory::CATEGORYFLAG_Valuable) && ObjectNameBeginsWith(_Item, Category.Prefix)) return TRUE;
  }
  return FALSE;
}

UGSOCollection* FindCollectionContaining(const UObject* _Object, const TArray<UGSOCollection*>& _Collections) {
  // Without this, a null object would match a null slot in a collection.
  if (!_Object) return nullptr;
  for (UGSOCollection* Collection : _Collections) {
    if (!Collection) continue;
    for (const UObject* Item : Collection->mItems) {
      // If several collections hold the object, the earliest in the array is returned.
      if (Item == _Object) return Collection;
    }
  }
  return nullptr;
}

// Points into the database's own array, so the result must not outlive the database. It is null
// when there is no game or database.
const TArray<UGSOCollection*>* GetGameLootCollections() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game && Game->ItemDatabase ? &Game->ItemDatabase->mCollections : nullptr;
}
