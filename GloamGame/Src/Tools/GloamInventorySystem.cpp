/*
 * Keeps item counts by name, with optional caps, and adds a shop variant that also tracks locked
 * and unlocked items and stock tied to progress. By-name calls look the item up in the running
 * game's database and pass it to AddItem or RemoveItem, which store the new count first and then
 * tell sequence events and broadcast subscribers. Gold, XP and focus points are ordinary entries
 * in the same map. Checkpoints are read into temporaries that replace the live data once the
 * record has passed its checks. The shop appends its lists to the base record, so writing and
 * reading must keep the same order.
 */
#include "GloamInventorySystem.h"

#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOPropertyValue.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamNames.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamSeqEvt_InventoryItemCountChanged.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Menus/GloamUIMenu.h"
#include "UnArchive.h"
#include "UnObjArchive.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"

#include <limits>

// One item with a number. In mItemCounts-style content lists the number is an amount held, while
// in mLimitedAmountItemList it is a cap.
IMPLEMENT_STRUCT(FGloamItemStack, GloamGame) {
  PROPERTY(Item, CPF_Edit);
  PROPERTY(Count, CPF_Edit);
}

// Queued by AddRewardItem. mCount is the amount really gained after the cap, not the amount asked
// for.
IMPLEMENT_STRUCT(FGloamInventoryNotice, GloamGame) {
  PROPERTY(mItem);
  PROPERTY(mCount);
  PROPERTY(mReason);
}

// Restock uses the first entry whose mProgressIndex matches, so a second entry with the same index
// is not reached.
IMPLEMENT_STRUCT(FGloamShopStock, GloamGame) {
  PROPERTY(mProgressIndex);
  PROPERTY(mItems);
}

namespace {

using FAddByName = INT (UGloamInventorySystem::*)(FName, INT, UBOOL);

// The method is a template argument of the FAddByName signature, so each instantiation is a plain
// function that can be registered as a script native.
template <FAddByName TMethod> void ExecByName(UObject* _Context, FFrame& _Stack, RESULT_DECL) {
  TNativeThunk<TMethod>::Call(_Context, _Stack, Result);
}

}  // namespace

IMPLEMENT_CLASS(UGloamInventoryItemWorkshop) {}

IMPLEMENT_CLASS(UGloamInventorySystem) {
  CONFIG(Engine);
  PROPERTY(mPublisher);
  // Keyed by the item's object name. A missing key and a zero count both read as 0, but a key left
  // at zero keeps AddItem from marking the item as new again.
  PROPERTY(mItemCounts, CPF_Edit);
  // Names whose entry was created with a positive count. They stay until ClearNewItem takes them
  // out, and the checkpoint record does not contain them.
  PROPERTY(mNewItemNames, CPF_Transient);
  // An item without a record here has UnlimitedCount as its cap.
  PROPERTY(mLimitedAmountItemList, CPF_Edit);
  PROPERTY_BOOL(bShowDebugListing);
  // This and RuneCollectedVariable must both be non-empty for the once-only rule in AddItem to
  // apply.
  PROPERTY(RuneDistrictMapName, CPF_Config);
  PROPERTY(RuneCollectedVariable, CPF_Config);
  PROPERTY(mNotices, CPF_Transient);
  PROPERTY(mSelectedItem, CPF_Transient);
  NATIVE(Initialize);
  // The script knows the by-name forms as AddItem and RemoveItem.
  R.template Native<&UGloamInventorySystem::AddItemByName>(TEXT("AddItem"), TEXT("(FName _Item, INT _Count, UBOOL _bFlag)"),
                                                           &ExecByName<&UGloamInventorySystem::AddItemByName>);
  R.template Native<&UGloamInventorySystem::RemoveItemByName>(TEXT("RemoveItem"),
                                                              TEXT("(FName _Item, INT _Count, UBOOL _bFlag)"),
                                                              &ExecByName<&UGloamInventorySystem::RemoveItemByName>);
  NATIVE(GetTotalItemCount);
  NATIVE(GetItemCount);
  NATIVE(SetItemCount);
  NATIVE(GetInventoryItems);
  NATIVE(SetContent);
  NATIVE(SetLimitedAmountItemList);
  NATIVE(ListToConsole);
  NATIVE(IsInventoryItemValid);
  NATIVE(GetInventorySystem);
}

IMPLEMENT_CLASS(UGloamInventorySystem_Shop) {
  IMPLEMENTS(BroadcastReceiver);
  // A name can be in this list and in mUnlockedItemNames at once, when an item is locked again
  // after an unlock.
  PROPERTY(mLockedItemNames);
  PROPERTY(mUnlockedItemNames);
  PROPERTY(mStock);
  PROPERTY(mObjectiveSubscriber, CPF_Transient);
  NATIVE(LockItem);
  NATIVE(UnlockItem);
}

// The field order is the layout of the cap records in a checkpoint, so changing it breaks the
// reading of records already written.
FArchive& operator<<(FArchive& Ar, FGloamItemStack& _Item) { return Ar << _Item.Item << _Item.Count; }

namespace {

// Null when no game info is current or it has no database. The by-name calls then find no item,
// change nothing and return 0.
const UGloamInventoryItemDatabase* RunningDatabase() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->ItemDatabase : nullptr;
}

UGloamInventoryItemSettings* FindRunningItem(FName _Item) {
  const UGloamInventoryItemDatabase* Database = RunningDatabase();
  return Database ? Database->FindItem(_Item) : nullptr;
}

// Counts near the unlimited cap must not wrap.
INT SaturatingAdd(INT _A, INT _B) {
  // The sum is taken in 64 bits: 2000000000 + 2000000000 gives 4000000000 and is cut to 2147483647
  // instead of turning negative.
  const SQWORD Sum = (SQWORD)_A + _B;
  if (Sum > std::numeric_limits<INT>::max()) return std::numeric_limits<INT>::max();
  if (Sum < std::numeric_limits<INT>::min()) return std::numeric_limits<INT>::min();
  return (INT)Sum;
}

// An empty prefix matches every name, which is how callers ask for the whole inventory.
UBOOL NameBeginsWith(FName _Name, const FString& _Prefix) { return _Prefix.IsEmpty() || _Name.ToString().StartsWith(_Prefix); }

}  // namespace

// -- Set-up ---------------------------------------------------------------------------------------

void UGloamInventorySystem::PostInitProperties() {
  Super::PostInitProperties();
  // One publisher per live inventory; copies of a template get their own.
  if (IsTemplate()) return;
  // The outer test catches a publisher pointer copied along from a template. It belongs to another
  // object, and sharing it would mix the announcements of two inventories.
  if (!mPublisher || mPublisher->GetOuter() != this) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    mPublisher->SetChannel(BROADCAST_InventoryItems);
  }
}

void UGloamInventorySystem::Initialize() {}

// Climbs the chain of outers, so an inventory nested inside another object still finds its actor.
// Null means no outer is an actor, and MayAnnounceToAll then refuses.
AActor* UGloamInventorySystem::GetOwnerActor() const {
  for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter()) {
    if (AActor* Actor = Cast<AActor>(Outer)) return Actor;
  }
  return nullptr;
}

// -- Adding and removing --------------------------------------------------------------------------

INT UGloamInventorySystem::AddItemByName(FName _Item, INT _Count, UBOOL _bFlag) {
  // A result of 0 may mean an unknown name, no database or nothing to add; it does not tell these
  // apart.
  UGloamInventoryItemSettings* Item = FindRunningItem(_Item);
  return Item ? AddItem(Item, _Count, _bFlag) : 0;
}

INT UGloamInventorySystem::RemoveItemByName(FName _Item, INT _Count, UBOOL _bFlag) {
  UGloamInventoryItemSettings* Item = FindRunningItem(_Item);
  return Item ? RemoveItem(Item, _Count, _bFlag) : 0;
}

// Returns the resulting count, not the amount added, and 0 when nothing positive was asked for,
// even if the item is held. The count is stored before any message goes out, so a listener that
// asks back sees the new number. On a first acquisition the acquired message precedes the count
// message.
INT UGloamInventorySystem::AddItem(UGloamInventoryItemSettings* _Item, INT _Count, UBOOL _bFlag) {
  if (!_Item) return 0;
  const FName Name = _Item->GetFName();
  // The district's rune gives its focus points once.
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Name == FName(NAME_Core_FocusPoint) && !RuneDistrictMapName.IsEmpty() &&
      GetPersistentMapName().Equals(RuneDistrictMapName) && !RuneCollectedVariable.IsEmpty()) {
    if (Game->mLevelScriptGlobals.GetValue(*RuneCollectedVariable) != 0) {
      // A count of 0 leaves through the check below, so a repeated rune changes no count and sends
      // no message.
      _Count = 0;
    } else {
      Game->mLevelScriptGlobals.SetValue(*RuneCollectedVariable, 1);
    }
  }
  if (_Count <= 0) return 0;
  const INT Cap = GetItemMaxCount(_Item);
  INT Old = 0;
  INT New = 0;
  if (INT* Held = mItemCounts.Find(Name)) {
    Old = *Held;
    // The cap bounds the total: with 8 held, a cap of 10 and 5 added, the sum is 13 and 10 is
    // stored.
    New = Min(Cap, SaturatingAdd(Old, _Count));
    *Held = New;
  } else {
    New = Min(Cap, _Count);
    mItemCounts.Set(Name, New);
    // A cap of 0 still creates the entry, but at 0, which counts neither as new nor as acquired.
    if (New > 0) {
      mNewItemNames.AddUniqueItem(Name);
      OnItemAcquired(Name, _bFlag);
    }
  }
  // Skipped when the cap swallowed the whole addition, as with 10 held at a cap of 10.
  if (New != Old) OnItemCountChanged(Name, Old, New, _bFlag);
  // Valuables pay what was asked for, whatever the cap let through.
  const INT Worth = GetLootEntryValue(_Item, _Count);
  // With 10 held at a cap of 10 and 3 more added, the count stays but the worth of 3 is paid.
  // AddGold goes back through AddItem and may grow the map, so Held must not be used from here on.
  if (Worth > 0 && IsValuableItem(_Item)) AddGold(Worth, _bFlag);
  return New;
}

// Returns what remains. The key stays in the map even at zero; RemoveItemEntry is the way to drop
// it. An item without an entry returns 0 and announces nothing.
INT UGloamInventorySystem::RemoveItem(UGloamInventoryItemSettings* _Item, INT _Count, UBOOL _bFlag) {
  if (!_Item || _Count <= 0) return 0;
  const FName Name = _Item->GetFName();
  INT* Held = mItemCounts.Find(Name);
  if (!Held) return 0;
  const INT Old = *Held;
  // Min stops the count at zero: 3 held and 5 removed leaves 0.
  const INT New = Old - Min(Old, _Count);
  *Held = New;
  OnItemCountChanged(Name, Old, New, _bFlag);
  return New;
}

INT UGloamInventorySystem::AddInventoryItem(const FGloamItemStack& _Record, UBOOL _bFlag) {
  return _Record.IsValid() ? AddItem(_Record.Item, _Record.Count, _bFlag) : 0;
}

INT UGloamInventorySystem::RemoveInventoryItem(const FGloamItemStack& _Record, UBOOL _bFlag) {
  return _Record.IsValid() ? RemoveItem(_Record.Item, _Record.Count, _bFlag) : 0;
}

// Refuses zero and negative amounts, so an addition cannot turn into a removal. It goes by name,
// so a cap on the gold item applies here too.
INT UGloamInventorySystem::AddGold(INT _Amount, UBOOL _bFlag) {
  return _Amount > 0 ? AddItemByName(FName(NAME_Core_Gold), _Amount, _bFlag) : 0;
}

INT UGloamInventorySystem::RemoveGold(INT _Amount, UBOOL _bFlag) {
  return _Amount > 0 ? RemoveItemByName(FName(NAME_Core_Gold), _Amount, _bFlag) : 0;
}

INT UGloamInventorySystem::GetGold() const { return GetItemCount(FName(NAME_Core_Gold)); }

INT UGloamInventorySystem::AddXP(INT _Amount, UBOOL _bFlag) {
  return _Amount > 0 ? AddItemByName(FName(NAME_Core_XP), _Amount, _bFlag) : 0;
}

INT UGloamInventorySystem::GetFocusPoints() const { return GetItemCount(FName(NAME_Core_FocusPoint)); }

// Compares the count before and after instead of relying on _Count. With 8 held, a cap of 10 and a
// reward of 5, the notice says 2, and a reward that raises nothing leaves no notice.
INT UGloamInventorySystem::AddRewardItem(FName _Item, INT _Count, FName _Reason) {
  const INT Before = GetItemCount(_Item);
  const INT After = AddItemByName(_Item, _Count, FALSE);
  if (After > Before) mNotices.AddItem(FGloamInventoryNotice{_Item, After - Before, _Reason});
  return After;
}

// Works through the difference, so caps, new marks and announcements apply as for any other
// change. The count is read back at the end because the cap may have kept it below _Count.
INT UGloamInventorySystem::SetItemCount(FName _Item, INT _Count, UBOOL _bFlag) {
  const INT Current = GetItemCount(_Item);
  // A negative _Count is treated as 0: with 5 held and -3 asked for, 5 are removed.
  if (_Count > Current) AddItemByName(_Item, _Count - Current, _bFlag);
  else if (_Count < Current) RemoveItemByName(_Item, Current - Max(_Count, 0), _bFlag);
  return GetItemCount(_Item);
}

// -- Counts and lists -------------------------------------------------------------------------------

INT UGloamInventorySystem::GetItemCount(FName _Item) const { return mItemCounts.FindRef(_Item); }

INT UGloamInventorySystem::GetTotalItemCount(const FString& _Prefix) const {
  INT Total = 0;
  for (const auto& Pair : mItemCounts) {
    if (NameBeginsWith(Pair.Key, _Prefix)) Total = SaturatingAdd(Total, Pair.Value);
  }
  return Total;
}

// Lists names held at zero as well; CollectItemNamesWithPrefix is the variant that leaves them
// out.
void UGloamInventorySystem::GetInventoryItems(TArray<FName>& _Names, const FString& _Prefix) const {
  _Names.Empty();
  for (const auto& Pair : mItemCounts) {
    if (NameBeginsWith(Pair.Key, _Prefix)) _Names.AddItem(Pair.Key);
  }
}

// Replaces the counts without announcements, caps or new marks. Records without an item or with a
// count of 0 or less are dropped, and if an item occurs twice the later record wins.
void UGloamInventorySystem::SetContent(const TArray<FGloamItemStack>& _Items) {
  mItemCounts.Empty();
  for (const FGloamItemStack& Record : _Items) {
    if (Record.Item && Record.Count > 0) mItemCounts.Set(Record.Item->GetFName(), Record.Count);
  }
}

void UGloamInventorySystem::SetLimitedAmountItemList(const TArray<FGloamItemStack>& _Items) { mLimitedAmountItemList = _Items; }

UBOOL UGloamInventorySystem::IsInventoryItemValid(const FGloamItemStack& _Item) { return _Item.IsValid(); }

INT FGloamItemStack::GetTotalValue() const { return GetLootEntryValue(Item, Count); }

// A hero keeps its inventory in a member, a smart object as a property of its system component
// stored under the name mInventory. Other actors, and smart objects without that property, give
// null.
UGloamInventorySystem* UGloamInventorySystem::GetInventorySystem(AActor* _Actor) {
  if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Actor)) return Hero->mInventory;
  AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(_Actor);
  if (!SmartObject || !SmartObject->mSystemComponent) return nullptr;
  FGSOPropertyHandle Handle;
  const FName Key(NAME_mInventory);
  if (!SmartObject->mSystemComponent->FindProperty(Handle, Key, Key)) return nullptr;
  const FGSOPropertyValue* Value = Handle.GetValue();
  // The type must be checked before the static_cast below, which would otherwise read some other
  // kind of value as an object pointer.
  if (!Value || Value->GetType() != GSOPROP_Object) return nullptr;
  return Cast<UGloamInventorySystem>(static_cast<const FGSOPropertyObject*>(Value)->Value);
}

// The first matching record decides. Items are compared by pointer, not by name.
INT UGloamInventorySystem::GetItemMaxCount(const UGloamInventoryItemSettings* _Item) const {
  for (const FGloamItemStack& Limit : mLimitedAmountItemList) {
    if (Limit.Item == _Item) return Limit.Count;
  }
  return UnlimitedCount;
}

// Changes existing cap records and adds none, so an item without one stays unlimited. The held
// count is not touched here.
void UGloamInventorySystem::SetItemMaxCount(const UGloamInventoryItemSettings* _Item, INT _Cap) {
  for (FGloamItemStack& Limit : mLimitedAmountItemList) {
    if (Limit.Item == _Item) Limit.Count = _Cap;
  }
}

UBOOL UGloamInventorySystem::IsItemAtMaxCount(const UGloamInventoryItemSettings* _Item) const {
  return _Item && GetItemMaxCount(_Item) == GetItemCount(_Item->GetFName());
}

UBOOL UGloamInventorySystem::HasItem(FName _Item) const { return GetItemCount(_Item) > 0; }

void UGloamInventorySystem::CollectOwnedItemNames(const UGloamInventoryItemSettingsList* _List, TArray<FName>& _Names) const {
  // Reset before the null check, so a caller never sees names left from an earlier call.
  _Names.Reset();
  if (!_List) return;
  for (const UObject* Entry : _List->ReferencedObjects) {
    if (Entry && HasItem(Entry->GetFName())) _Names.AddItem(Entry->GetFName());
  }
}

INT UGloamInventorySystem::GetTotalCountOfItems(const UGloamInventoryItemSettingsList* _List) const {
  INT Total = 0;
  if (!_List) return 0;
  for (const UObject* Entry : _List->ReferencedObjects) {
    if (Entry) Total = SaturatingAdd(Total, GetItemCount(Entry->GetFName()));
  }
  return Total;
}

void UGloamInventorySystem::GetInventoryItemSettings(TArray<UGloamInventoryItemSettings*>& _Items, const FString& _Prefix) const {
  TArray<FName> Names;
  GetInventoryItems(Names, _Prefix);
  _Items.Empty(Names.Num());
  // A name the running database cannot resolve becomes a null entry, which keeps this list in step
  // with Names; callers must test what they read.
  for (FName Name : Names) _Items.AddItem(FindRunningItem(Name));
}

void UGloamInventorySystem::GetInventoryItemSettings(TArray<UGloamInventoryItemSettings*>& _Items, FName _Prefix) const {
  GetInventoryItemSettings(_Items, _Prefix.IsNone() ? FString() : _Prefix.ToString());
}

UBOOL UGloamInventorySystem::IsItemNew(FName _Item) const { return mNewItemNames.ContainsItem(_Item); }

void UGloamInventorySystem::ClearNewItem(FName _Item) {
  const INT Index = mNewItemNames.FindItemIndex(_Item);
  if (Index != INDEX_NONE) mNewItemNames.Remove(Index);
}

// None asks about the whole inventory; any other category is compared as a prefix of the item
// names.
UBOOL UGloamInventorySystem::HasNewItemInCategory(FName _Category) const {
  if (_Category.IsNone()) return mNewItemNames.Num() > 0;
  const FString Prefix = _Category.ToString();
  for (FName Name : mNewItemNames) {
    if (NameBeginsWith(Name, Prefix)) return TRUE;
  }
  return FALSE;
}

void UGloamInventorySystem::CollectItemNamesWithPrefix(TArray<FName>& _Names, const FString& _Prefix) const {
  _Names.Empty();
  for (const auto& Pair : mItemCounts) {
    if (Pair.Value > 0 && NameBeginsWith(Pair.Key, _Prefix)) _Names.AddItem(Pair.Key);
  }
}

// Appends to _Items without emptying it, so several categories can be gathered in one list.
// Entries may be null.
void UGloamInventorySystem::CollectItemsWithPrefix(TArray<UGloamInventoryItemSettings*>& _Items, FName _Category) const {
  TArray<FName> Names;
  CollectItemNamesWithPrefix(Names, _Category.IsNone() ? FString() : _Category.ToString());
  for (FName Name : Names) _Items.AddItem(FindRunningItem(Name));
}

// Fills _Names instead of answering yes or no; an empty list means nothing in the category is held
// above zero.
void UGloamInventorySystem::HasItemsInCategory(TArray<FName>& _Names, FName _Category) const {
  CollectItemNamesWithPrefix(_Names, _Category.IsNone() ? FString() : _Category.ToString());
}

// -- Entries ----------------------------------------------------------------------------------------

UBOOL UGloamInventorySystem::RemoveItemEntry(FName _Item) {
  const INT* Held = mItemCounts.Find(_Item);
  if (!Held) return FALSE;
  // Copied before Remove, which makes the pointer into the map invalid, because the announcement
  // still needs the old count.
  const INT Old = *Held;
  mItemCounts.Remove(_Item);
  OnItemCountChanged(_Item, Old, 0, FALSE);
  return TRUE;
}

// Announcing a whole inventory needs a running game and an owning actor that is not being
// destroyed; otherwise the callers change the counts silently.
UBOOL UGloamInventorySystem::MayAnnounceToAll() const {
  const AActor* Owner = GetOwnerActor();
  return AGloamGameInfo::GetCurrent() && Owner && !Owner->IsPendingKillActor();
}

void UGloamInventorySystem::AnnounceAllCounts(UBOOL _bToZero, UBOOL _bFlag) {
  TArray<FName> Names;
  // The keys are copied first because a listener may add or remove entries, which would upset a
  // walk over the live map.
  mItemCounts.GenerateKeyArray(Names);
  for (FName Name : Names) {
    // A listener may have taken the entry out meanwhile.
    const INT* Held = mItemCounts.Find(Name);
    if (!Held) continue;
    const INT Count = *Held;
    // Without _bToZero the old and new counts are the same number, so listeners must refresh on
    // the message itself and not on a difference.
    OnItemCountChanged(Name, Count, _bToZero ? 0 : Count, _bFlag);
  }
}

UBOOL UGloamInventorySystem::ClearInventory() {
  // Goes out while the map is still filled: listeners are told 0, but a count query made from
  // inside the message still returns the old number.
  if (MayAnnounceToAll()) AnnounceAllCounts(TRUE, FALSE);
  mItemCounts.Empty();
  return TRUE;
}

// -- Announcements ----------------------------------------------------------------------------------

void UGloamInventorySystem::OnItemCountChanged(FName _Item, INT _OldCount, INT _NewCount, UBOOL _bFlag) {
  // Sequence events are told even when nobody subscribes to the publisher.
  UGloamSeqEvt_InventoryItemCountChanged::NotifyAll(_Item, _NewCount, _OldCount, _bFlag);
  if (!mPublisher || !mPublisher->IsSubscribed()) return;
  // Receivers read these values by position, so the order of name, new count, old count and flag
  // is part of the message.
  const FBroadcastValue Values[] = {FBroadcastValue::MakeName(_Item), FBroadcastValue::MakeInteger(_NewCount),
                                    FBroadcastValue::MakeInteger(_OldCount), FBroadcastValue::MakeBoolean(_bFlag)};
  mPublisher->Publish(FBroadcastMessage{BROADCAST_ItemCountChanged, 4, Values});
}

void UGloamInventorySystem::OnItemAcquired(FName _Item, UBOOL _bFlag) {
  if (!mPublisher || !mPublisher->IsSubscribed()) return;
  const FBroadcastValue Values[] = {FBroadcastValue::MakeName(_Item), FBroadcastValue::MakeBoolean(_bFlag)};
  mPublisher->Publish(FBroadcastMessage{BROADCAST_ItemAcquired, 2, Values});
}

void UGloamInventorySystem::ListToConsole() {
  FOutputDevice& Out = mConsole ? *mConsole : *GLog;
  const UGloamInventoryItemDatabase* Database = RunningDatabase();
  if (!Database) return;
  for (const auto& Pair : mItemCounts) {
    const UGloamInventoryItemSettings* Item = Database->FindItem(Pair.Key);
    if (!Item) continue;
    const FString Display = LocalizeItemName(Item);
    // Counts from 2000000000 upwards are shown as inf.
    if (Pair.Value > 1999999999) Out.Logf(TEXT("inf %s (%s)"), *Display, *Item->GetName());
    else Out.Logf(TEXT("%3d %s (%s)"), Pair.Value, *Display, *Item->GetName());
  }
}

// -- Checkpoints ------------------------------------------------------------------------------------

void UGloamInventorySystem::WriteCheckpointData(FArchive& Ar) {
  INT Count = mItemCounts.Num();
  // The number of pairs goes first so that the reader knows where the cap list begins.
  // ReadCountsAndCaps mirrors this order and must change together with it.
  Ar << Count;
  for (auto& Pair : mItemCounts) {
    FName Name = Pair.Key;
    Ar << Name << Pair.Value;
  }
  Ar << mLimitedAmountItemList;
}

// Fills the caller's temporaries and touches no member, so a FALSE result at any point leaves the
// live inventory as it was.
UBOOL UGloamInventorySystem::ReadCountsAndCaps(FArchive& Ar, TMap<FName, INT>& _Counts, TArray<FGloamItemStack>& _Caps) const {
  // Every entry takes at least a few bytes: a count larger than what is left is damage.
  auto CountFits = [&Ar](INT _Num, INT _MinBytes) { return _Num >= 0 && (SQWORD)_Num * _MinBytes <= Ar.TotalSize() - Ar.Tell(); };
  INT Num = 0;
  Ar << Num;
  // With 100 bytes left, 12 entries of at least 8 bytes fit in 96, while 13 would need 104 and are
  // refused before the loop. The product is taken in 64 bits so that a huge number cannot wrap
  // past the test.
  if (Ar.IsError() || !CountFits(Num, 8)) {
    debugf(NAME_Warning, TEXT("%s: checkpoint item count %d is damaged; the inventory is kept"), *GetName(), Num);
    return FALSE;
  }
  for (INT Index = 0; Index < Num && !Ar.IsError(); ++Index) {
    FName Name;
    INT Count = 0;
    Ar << Name << Count;
    if (Count < 0) {
      debugf(NAME_Warning, TEXT("%s: checkpoint count %d of %s is negative; the inventory is kept"), *GetName(), Count,
             *Name.ToString());
      return FALSE;
    }
    _Counts.Set(Name, Count);
  }
  INT Caps = 0;
  Ar << Caps;
  if (Ar.IsError() || !CountFits(Caps, 8)) {
    debugf(NAME_Warning, TEXT("%s: checkpoint cap count %d is damaged; the inventory is kept"), *GetName(), Caps);
    return FALSE;
  }
  for (INT Index = 0; Index < Caps && !Ar.IsError(); ++Index) {
    FGloamItemStack Record;
    Ar << Record;
    // After a failed read the record means nothing, so it is not judged here; the check after the
    // loop reports it as cut short.
    if (!Ar.IsError() && !Record.IsValid()) {
      debugf(NAME_Warning, TEXT("%s: checkpoint cap %d (%s, %d) is invalid; the inventory is kept"), *GetName(), Index,
             Record.Item ? *Record.Item->GetName() : TEXT("None"), Record.Count);
      return FALSE;
    }
    _Caps.AddItem(Record);
  }
  // Both loops stop on an archive error without returning, so a record that ended early is caught
  // here.
  if (Ar.IsError()) {
    debugf(NAME_Warning, TEXT("%s: checkpoint record cut short; the inventory is kept"), *GetName());
    return FALSE;
  }
  return TRUE;
}

void UGloamInventorySystem::ReadCheckpointData(FArchive& Ar) {
  TMap<FName, INT> Counts;
  TArray<FGloamItemStack> Caps;
  if (!ReadCountsAndCaps(Ar, Counts, Caps)) {
    // Tells the caller, and the shop's version of this method, that nothing after this point may
    // be read.
    Ar.SetError();
    return;
  }
  mItemCounts = Counts;
  mLimitedAmountItemList = Caps;
  // Every listener refreshes.
  if (MayAnnounceToAll()) AnnounceAllCounts(FALSE, TRUE);
}

// -- Iterating --------------------------------------------------------------------------------------

FGloamInventoryItemIterator::FGloamInventoryItemIterator(const UGloamInventorySystem* _Inventory, const FString& _Prefix)
    : mInventory(_Inventory) {
  const UGloamInventoryItemDatabase* Database = RunningDatabase();
  if (!_Inventory || !Database) return;
  // Takes a snapshot of the names, while GetCount asks the inventory at the time of the call. The
  // walk therefore survives changes to the map, but the inventory must outlive the iterator.
  for (const auto& Pair : _Inventory->mItemCounts) {
    const UGloamInventoryItemSettings* Item = Database->FindItem(Pair.Key);
    if (Item && (_Prefix.IsEmpty() || Item->GetName().StartsWith(_Prefix))) mNames.AddItem(Pair.Key);
  }
}

INT FGloamInventoryItemIterator::GetCount() const { return mInventory ? mInventory->GetItemCount(GetItemName()) : 0; }

UGloamInventoryItemSettings* FGloamInventoryItemIterator::GetItem() const { return FindRunningItem(GetItemName()); }

// -- The shop ---------------------------------------------------------------------------------------

void UGloamInventorySystem_Shop::Initialize() {
  RegisterGloamManager();
  // The test for an existing subscriber lets Initialize run again without a second subscription.
  if (!IsTemplate() && !mObjectiveSubscriber) {
    mObjectiveSubscriber = ConstructObject<UBroadcastSubscriber>(this);
    mObjectiveSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
    mObjectiveSubscriber->Subscribe(BROADCAST_ObjectiveSummary);
  }
}


UBOOL UGloamInventorySystem_Shop::LockItem(UGloamInventoryItemSettings* _Item) {
  // Only items held above zero can be locked, and refusing a repeated lock keeps each name once in
  // the list, which UnlockItem relies on when it removes a single index.
  if (!_Item || GetItemCount(_Item->GetFName()) <= 0 || mLockedItemNames.ContainsItem(_Item->GetFName())) return FALSE;
  mLockedItemNames.AddItem(_Item->GetFName());
  return TRUE;
}

UBOOL UGloamInventorySystem_Shop::UnlockItem(UGloamInventoryItemSettings* _Item) {
  if (!_Item || GetItemCount(_Item->GetFName()) <= 0) return FALSE;
  const FName Name = _Item->GetFName();
  const INT Index = mLockedItemNames.FindItemIndex(Name);
  if (Index == INDEX_NONE) return FALSE;
  mLockedItemNames.Remove(Index);
  // An item that was locked again after an earlier unlock loses its lock but returns FALSE; TRUE
  // is kept for the first unlock.
  if (mUnlockedItemNames.ContainsItem(Name)) return FALSE;
  mUnlockedItemNames.AddItem(Name);
  return TRUE;
}

UBOOL UGloamInventorySystem_Shop::IsItemLocked(const UGloamInventoryItemSettings* _Item) const {
  return _Item && mLockedItemNames.ContainsItem(_Item->GetFName());
}

UBOOL UGloamInventorySystem_Shop::IsItemUnlocked(const UGloamInventoryItemSettings* _Item) const {
  return _Item && mUnlockedItemNames.ContainsItem(_Item->GetFName());
}

UBOOL UGloamInventorySystem_Shop::IsItemNameUnlocked(FName _Item) const { return IsItemUnlocked(FindRunningItem(_Item)); }

void UGloamInventorySystem_Shop::EmptyLockedItemNames() { mLockedItemNames.Empty(); }

void UGloamInventorySystem_Shop::EmptyUnlockedItemNames() { mUnlockedItemNames.Empty(); }

// Stock goes through AddInventoryItem, so caps apply and invalid records are skipped. The entry is
// not used up: asking twice for the same index adds its items twice. TRUE means an entry matched,
// even an empty one.
UBOOL UGloamInventorySystem_Shop::Restock(INT _ProgressIndex) {
  for (const FGloamShopStock& Stock : mStock) {
    if (Stock.mProgressIndex != _ProgressIndex) continue;
    for (const FGloamItemStack& Item : Stock.mItems) AddInventoryItem(Item, FALSE);
    return TRUE;
  }
  return FALSE;
}

// The lock lists follow the entry, so an item added again later does not start out locked or
// unlocked.
UBOOL UGloamInventorySystem_Shop::RemoveItemEntry(FName _Item) {
  if (!Super::RemoveItemEntry(_Item)) return FALSE;
  mLockedItemNames.RemoveSingleItem(_Item);
  mUnlockedItemNames.RemoveSingleItem(_Item);
  return TRUE;
}

UBOOL UGloamInventorySystem_Shop::ClearInventory() {
  if (!Super::ClearInventory()) return FALSE;
  EmptyLockedItemNames();
  EmptyUnlockedItemNames();
  return TRUE;
}

void UGloamInventorySystem_Shop::WriteCheckpointData(FArchive& Ar) {
  Super::WriteCheckpointData(Ar);
  Ar << mLockedItemNames << mUnlockedItemNames;
}

void UGloamInventorySystem_Shop::ReadCheckpointData(FArchive& Ar) {
  Super::ReadCheckpointData(Ar);
  // After a damaged base record the read position is meaningless, so the lists are left alone.
  if (Ar.IsError()) return;
  // Read into locals so that a short record cannot replace one list and leave the other old.
  TArray<FName> Locked, Unlocked;
  Ar << Locked << Unlocked;
  if (Ar.IsError()) {
    debugf(NAME_Warning, TEXT("%s: checkpoint shop lists cut short; the lists are kept"), *GetName());
    return;
  }
  mLockedItemNames = Locked;
  mUnlockedItemNames = Unlocked;
}

void UGloamInventorySystem_Shop::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_ObjectiveSummary) return;
  const FBroadcastValue* ObjectiveValue = _Message.GetValue(0);
  const FBroadcastValue* MaskValue = _Message.GetValue(1);
  const DWORD* Mask = MaskValue ? static_cast<const DWORD*>(MaskValue->GetPointer()) : nullptr;
  // The second value points to a mask with one bit per objective event; a message without the
  // completed bit is ignored.
  if (!ObjectiveValue || !Mask || !(*Mask & (1u << OBJEVENT_Completed))) return;
  const UGloamObjectiveBase* Objective = Cast<UGloamObjectiveBase>(ObjectiveValue->GetObject());
  if (!Objective) return;
  // Removing tells nobody (a shop announces nothing), but walk a copy all the same.
  const TArray<UObject*> Items = Objective->mWatchedItems;
  for (const UObject* Item : Items) {
    // Drops the whole entry with its lock state, however many pieces were held.
    if (Item) RemoveItemEntry(Item->GetFName());
  }
}
