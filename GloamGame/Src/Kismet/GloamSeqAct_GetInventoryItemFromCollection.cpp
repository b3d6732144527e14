/*
 * Looks through a collection, and the collections nested in it, for the first item the hero owns.
 * Activated takes the hero from the Target link, stores the result in mFoundItem and fires Found
 * or Not Found. The search goes depth first in list order, so the order of the entries decides
 * which of several owned items is returned.
 */
#include "GloamSeqAct_GetInventoryItemFromCollection.h"

#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamSeqAct_GetInventoryItemFromCollection) {
  CONFIG(Engine);
  PROPERTY(mCollection, CPF_Edit);
  PROPERTY(mFoundItem, CPF_Edit);
}

namespace {
// The collections being searched, so that one holding itself (directly or further down) ends.
UGloamInventoryItemSettings* Search(const UGSOCollection* _Collection, const UGloamInventorySystem& _Inventory,
                                    TArray<const UGSOCollection*>& _Path) {
  // If A holds B and B holds A, the path is A, B when A turns up again; that branch returns null
  // and the search goes on with B's next entry.
  if (_Path.ContainsItem(_Collection)) return nullptr;
  _Path.AddItem(_Collection);
  UGloamInventoryItemSettings* Found = nullptr;
  for (INT Index = 0; Index < _Collection->mItems.Num() && !Found; ++Index) {
    UObject* Entry = _Collection->mItems(Index);
    if (const UGSOCollection* Inner = Cast<UGSOCollection>(Entry)) {
      Found = Search(Inner, _Inventory, _Path);
    } else if (UGloamInventoryItemSettings* Item = Cast<UGloamInventoryItemSettings>(Entry)) {
      // Ownership is looked up by the item's object name, not by its pointer.
      if (_Inventory.HasItem(Item->GetFName())) Found = Item;
    }
  }
  // The path lists only the collections now open, not all those seen, so one shared by two
  // branches is searched in both.
  _Path.Pop();
  return Found;
}
}  // namespace

UGloamSeqAct_GetInventoryItemFromCollection::UGloamSeqAct_GetInventoryItemFromCollection() {
  OutputLinks(0).LinkDesc = TEXT("Found");
  AddOutputLink(TEXT("Not Found"));
  bAutoActivateOutputLinks = 0;
  // Ties the link to the mFoundItem property by name; renaming the property means changing this
  // string too.
  AddVariableLink(TEXT("Found Item"), USeqVar_Object::StaticClass(), FName(TEXT("mFoundItem")), TRUE);
}

UGloamInventoryItemSettings* UGloamSeqAct_GetInventoryItemFromCollection::FindOwnedItem(const UGSOCollection* _Collection,
                                                                                      const UGloamInventorySystem* _Inventory) {
  // A missing collection or inventory counts as nothing found, which lets Search take both as
  // present.
  if (!_Collection || !_Inventory) return nullptr;
  TArray<const UGSOCollection*> Path;
  return Search(_Collection, *_Inventory, Path);
}

void UGloamSeqAct_GetInventoryItemFromCollection::Activated() {
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Target"));
  AGloamPawn_Hero* Hero = Objects.Num() == 1 ? Cast<AGloamPawn_Hero>(Objects(0)) : nullptr;
  if (mCollection && Hero) mFoundItem = FindOwnedItem(mCollection, Hero->mInventory);
  ActivateOutputLink(mFoundItem ? 0 : 1);
  // The outputs are chosen before the engine publishes the variables.
  Super::Activated();
}
