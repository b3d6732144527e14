/*
 * Drives the journal's item pages, for documents and for loot with a turning preview, and the
 * collection lists that lead to them. A list page shows the configured collections of which the
 * hero holds something; a click wraps the chosen collection in a data object and opens an item
 * page, which lists the held items. On item pages ItemNames links a row to its database item, so
 * selection, seen marks and the detail panel depend on it matching the movie list. Image and model
 * references taken while filling are noted in HeldResources and given back before a refill and at
 * teardown.
 */
#include "InGameMenus/GloamUIJournalItemScreens.h"

#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMissionData.h"
#include "GloamObjectReference.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamUIHelpers.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIText.h"
#include "InGameMenus/GloamUIJournalHintScreen.h"
#include "InGameMenus/GloamUIJournalMapScreen.h"
#include "InGameMenus/GloamUIJournalStatsScreen.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnQuat.h"
#include "WindowDriverFlags.h"

#include <cmath>
#include <initializer_list>

IMPLEMENT_CLASS(UGFxMeshLoader) { PROPERTY(MeshPath, CPF_Transient); }
IMPLEMENT_CLASS(UGloamUIJournalItemScreen) {
  PROPERTY(ItemNames, CPF_Transient);
  PROPERTY(SelectedItemName, CPF_Transient);
  PROPERTY(ShownCollection, CPF_Transient);
  // Set up with the class, unlike its transient neighbours, and searched only when the page is
  // opened without a collection.
  PROPERTY(mCollectionSearchList);
  PROPERTY(HeldResources, CPF_Transient);
  PROPERTY_BOOL(mbOpensEmpty, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamUIJournalDocumentScreen) {}
IMPLEMENT_CLASS(UGloamUIJournalLootScreen) {
  PROPERTY(MeshLoader, CPF_Transient);
  PROPERTY(ImageLoader, CPF_Transient);
  PROPERTY(IdleTime, CPF_Transient);
  // Holds the LOOT_ bits: whether the mouse is over the preview, and whether the context bar is
  // due for an update.
  PROPERTY_INT(LootFlags, CPF_Transient);
  NATIVE(OnMouseHover);
}
IMPLEMENT_CLASS(UGloamUIJournalCollectionScreen) {
  PROPERTY(SelectedItemName, CPF_Transient);
  // The list, the page to open and the title are data, so the two subclasses below need no code of
  // their own.
  PROPERTY(mCollectionList);
  PROPERTY(mSubScreenClass);
  PROPERTY(mTitleKey);
}
IMPLEMENT_CLASS(UGloamUIJournalMSLootCollectionScreen) {}
IMPLEMENT_CLASS(UGloamUIJournalMSDocumentScreen) {}

namespace {

UGloamInventorySystem* JournalHeroInventory() {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  return Hero ? Hero->mInventory : nullptr;
}

UGloamInventoryItemSettings* FindJournalItem(FName _Name) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game && Game->ItemDatabase ? Game->ItemDatabase->FindItem(_Name) : nullptr;
}

UBOOL HasOuterOfClass(const UObject* _Object, UClass* _Class) {
  // Starting at the outer leaves the object itself out of the test. A null object gives FALSE,
  // which the document page relies on when no objective is found.
  for (const UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    if (Outer->IsA(_Class)) return TRUE;
  return FALSE;
}

FName ObjectNameOf(const UObject* _Object) {
  return _Object && !_Object->GetFName().IsNone() ? _Object->GetFName() : FName(TEXT("<uninitialized>"));
}

// The names of the collection's items the hero holds, in collection order.
void CollectOwnedNames(const UGSOCollection* _Collection, const UGloamInventorySystem* _Inventory, TArray<FName>& _Out) {
  if (!_Collection || !_Inventory) return;
  // Null entries are skipped, and an item listed twice is taken once, so each name gets a single
  // row.
  for (const UObject* Item : _Collection->mItems)
    if (Item && _Inventory->HasItem(Item->GetFName())) _Out.AddUniqueItem(Item->GetFName());
}

// The text with its "%d"s filled in order: a translation is no printf format (one holding "%s"
// would read an argument that is not there).
FString FormatIntegers(const FString& _Format, std::initializer_list<INT> _Values) {
  FString Out = _Format;
  INT From = 0;
  for (INT Value : _Values) {
    // The search resumes behind the number just written, so inserted text is not scanned again.
    // With "%d/%d" and the values 3 and 12, the first pass gives "3/%d" with From at 1; the second
    // finds its mark one further on and gives "3/12". Surplus values are dropped once no "%d" is
    // left, and surplus marks stay in the text.
    const INT At = Out.Mid(From).InStr(TEXT("%d"));
    if (At == INDEX_NONE) break;
    const FString Number = FString::Printf(TEXT("%d"), Value);
    Out = Out.Left(From + At) + Number + Out.Mid(From + At + 2);
    From += At + Number.Len();
  }
  return Out;
}

// One reference on the item's image while it is loaded and, with _bMesh, on its model; each is
// noted so that exactly these are given back.
void HoldItemResources(UGloamUIMenu* _Menu, const UGloamInventoryItemSettings* _Item, UBOOL _bMesh,
                       TArray<UGloamObjectReferenceBase*>& _Held) {
  if (!_Menu || !_Item) return;
  const FString Image = GetItemImagePath(_Item);
  if (!Image.IsEmpty()) {
    _Menu->RegisterImage(_Item->mIconReference, Image);
    _Held.AddItem(_Item->mIconReference);
  }
  if (_bMesh && _Item->mUIMeshReference) {
    _Menu->RegisterImage(_Item->mUIMeshReference, GetItemMeshPath(_Item));
    _Held.AddItem(_Item->mUIMeshReference);
  }
}

// Works from the noted references instead of looking the items up again, so the counts balance
// even if the list of names has changed since. The array is emptied in the end, and a second call
// does nothing.
void ReleaseHeldResources(UGloamUIMenu* _Menu, TArray<UGloamObjectReferenceBase*>& _Held) {
  if (_Menu)
    for (UGloamObjectReferenceBase* Reference : _Held) _Menu->UnregisterImage(Reference);
  _Held.Empty();
}

FLOAT WrapPreviewAngle(FLOAT _Angle) {
  // One turn is added or taken at most, which suffices for angles within three half turns either
  // way: 3.5 becomes about -2.78, the same orientation by the shorter way.
  if (_Angle > PI) return _Angle - 2.f * PI;
  if (_Angle < -PI) return _Angle + 2.f * PI;
  return _Angle;
}

}  // namespace

FMatrix TurnPreviewTransform(const FMatrix& _Transform, FLOAT _Yaw, FLOAT _Pitch, FLOAT _DeltaTime) {
  // The rates are in radians per second, so a rate of 2 over a frame of 0.05 seconds turns the
  // model by 0.1 whatever the frame rate.
  const FQuat Yaw(FVector(0.f, 0.f, 1.f), WrapPreviewAngle(_Yaw * _DeltaTime));
  const FQuat Pitch(FVector(1.f, 0.f, 0.f), WrapPreviewAngle(_Pitch * _DeltaTime));
  const FVector Origin(0.f, 0.f, 0.f);
  // Matrices apply from left to right here: the existing orientation first, then the yaw about Z,
  // then the pitch about X. The new turns are therefore about fixed axes, not about the axes of
  // the already turned model.
  return _Transform * FQuatRotationTranslationMatrix(Yaw, Origin) * FQuatRotationTranslationMatrix(Pitch, Origin);
}

void UGFxMeshLoader::LoadMesh(const FString& _Path) {
  MeshPath = _Path;
  // Setting the clip's source is what changes the model; the loot page passes an empty path to
  // clear it.
  SetString(TEXT("source"), _Path);
}

// -- Item pages ------------------------------------------------------------------------------------

void UGloamUIJournalItemScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  // Reset for each new set of data, so an earlier failed opening does not keep the page empty.
  mbOpensEmpty = 0;
  const UGloamUICollectibleScreenData* Data = Cast<UGloamUICollectibleScreenData>(_ScreenData);
  if (!Data) {
    // Data of another class is a caller's mistake: reported, and the page opens empty rather than
    // ending the game.
    debugf(NAME_Error, TEXT("Cast of %s to %s failed"), _ScreenData ? *_ScreenData->GetFullName() : TEXT("NULL"),
           *UGloamUICollectibleScreenData::StaticClass()->GetName());
    SelectedItemName = NAME_None;
    ShownCollection = nullptr;
    mbOpensEmpty = 1;
    return;
  }
  SelectedItemName = Data->mItem ? ObjectNameOf(Data->mItem) : NAME_None;
  ShownCollection = Cast<UGSOCollection>(Data->mCollection);
  // A collection passed in is used as it is. The search below serves openings on a single item,
  // and ShownCollection may still be null after it, which FillDataProvider handles.
  if (ShownCollection || !mCollectionSearchList) return;
  const UObject* Item = FindJournalItem(SelectedItemName);
  if (!Item) return;
  TArray<UGSOCollection*> Searched;
  for (UObject* Entry : mCollectionSearchList->ReferencedObjects)
    if (UGSOCollection* Collection = Cast<UGSOCollection>(Entry)) Searched.AddItem(Collection);
  ShownCollection = FindCollectionContaining(Item, Searched);
}

void UGloamUIJournalItemScreen::BindClips() {
  Super::BindClips();
  // Header and progress both describe a collection, so a page opened on an item without one sets
  // neither.
  if (!ContentClip || !ShownCollection) return;
  ContentClip->SetString(TEXT("headerText"), LocalizeGlobalUIText(ShownCollection->mDisplayName, TRUE));
  UGFxObject* Progression = GetScreenClip(TEXT("collectionProgressionTxt_mc"));
  const UGloamInventorySystem* Inventory = JournalHeroInventory();
  if (!Progression || !Inventory) return;
  TArray<FName> Owned;
  CollectOwnedNames(ShownCollection, Inventory, Owned);
  // The first number is the count of distinct held items, the second the size of the collection's
  // list, as in 3 of 12.
  SetGFxTextFieldText(Progression, FormatIntegers(LocalizeText(TEXT("Journal_CollectionProgression")),
                                                  {Owned.Num(), ShownCollection->mItems.Num()}));
}

void UGloamUIJournalItemScreen::MarkCurrentItemSeen() {
  if (ItemNames.IsValidIndex(SelectedIndex)) MarkListItemSeen(ItemNames(SelectedIndex), DataProvider, SelectedIndex);
}

void UGloamUIJournalItemScreen::OnFocusLost() {
  Super::OnFocusLost();
  MarkCurrentItemSeen();
}

UBOOL UGloamUIJournalItemScreen::OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnCurrentIndexChanged(_OldIndex, _NewIndex);
  // The entry just reached is marked at once, whereas the hint page marks the one being left.
  if (ItemNames.IsValidIndex(_NewIndex)) MarkListItemSeen(ItemNames(_NewIndex), DataProvider, _NewIndex);
  return bResult;
}

UGloamInventoryItemSettings* UGloamUIJournalItemScreen::GetSelectedItem() const {
  // Null for an index outside the list and also for a name the database lacks, so the panel code
  // needs only one test.
  return ItemNames.IsValidIndex(SelectedIndex) ? FindJournalItem(ItemNames(SelectedIndex)) : nullptr;
}

void UGloamUIJournalItemScreen::FillDataProvider(UGFxObject* _DataProvider) {
  // A refresh runs this method again on the same page; without the release first, the references
  // would be taken a second time.
  ReleaseItemResources();
  ItemNames.Empty();
  EntryCount = 0;
  UGloamInventorySystem* Inventory = JournalHeroInventory();
  if (!_DataProvider || !Menu || !Inventory || mbOpensEmpty) return;
  if (ShownCollection) {
    CollectOwnedNames(ShownCollection, Inventory, ItemNames);
  } else {
    // Opened on an item of no collection: the held items of the page's kind.
    TArray<UGloamInventoryItemSettings*> Held;
    Inventory->CollectItemsWithPrefix(Held, GetItemPrefix().IsEmpty() ? FName() : FName(*GetItemPrefix()));
    for (const UGloamInventoryItemSettings* Item : Held)
      if (Item) ItemNames.AddUniqueItem(Item->GetFName());
  }
  for (INT Index = 0; Index < ItemNames.Num(); ++Index) {
    const FName Name = ItemNames(Index);
    UGloamInventoryItemSettings* Item = FindJournalItem(Name);
    // Moves the selection to the item the page was opened on. If the hero does not hold it,
    // SelectedIndex is left alone.
    if (Name == SelectedItemName) SelectedIndex = Index;
    // Only the loot page previews models, so other pages hold just the images. A null item is
    // ignored by the helper.
    HoldItemResources(Menu, Item, IsA(UGloamUIJournalLootScreen::StaticClass()), HeldResources);
    FGloamUIOption Option;
    Option.OptionId = Index;
    // A held name the database does not know still gets a row, under its raw name, which keeps
    // rows and ItemNames aligned.
    Option.Label = Item ? LocalizeItemName(Item) : Name.ToString();
    Option.bIsNew = Inventory->IsItemNew(Name) ? 1 : 0;
    _DataProvider->SetElementObject(Index, CreateOptionObject(Option));
  }
  EntryCount = ItemNames.Num();
  _DataProvider->SetInt(TEXT("length"), EntryCount);
}

void UGloamUIJournalItemScreen::ShowSelectedItem() {
  // The order matters: FillDisplayerData writes into DisplayerData, and the panel is shown only
  // when that succeeded. The call is virtual, so each kind of page supplies its own fields.
  if (DisplayerClip && DisplayerData && FillDisplayerData()) ShowDisplayer();
}

void UGloamUIJournalItemScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
  ShowSelectedItem();
}

void UGloamUIJournalItemScreen::ShowAnimated() {
  Super::ShowAnimated();
  // Fills the panel on showing too, since the selection need not change after the page appears.
  ShowSelectedItem();
}

void UGloamUIJournalItemScreen::ReleaseItemResources() { ReleaseHeldResources(Menu, HeldResources); }

void UGloamUIJournalItemScreen::ClearMovieObjects() {
  // The release goes through Menu, so it comes before the base class clears up.
  ReleaseItemResources();
  ItemNames.Empty();
  Super::ClearMovieObjects();
}

// -- Documents -------------------------------------------------------------------------------------

void UGloamUIJournalDocumentScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  Super::CollectContextActions(_Actions);
  // The text scrolls with the pad's stick; with the mouse by its scroll bar.
  if (GUsingKeyboardMouse) return;
  FGloamUIContextAction Scroll;
  Scroll.ActionName = TEXT("ScrollY");
  _Actions.AddItem(Scroll);
}

void UGloamUIJournalDocumentScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (!DisplayerClip || !Menu || !Menu->mActionMapManager) return;
  const FLOAT Value = Menu->mActionMapManager->GetActionValue(FName(TEXT("ScrollY")));
  // Values are rounded to whole steps by the helper shared with the hint page, so a slight push of
  // the stick sends 0.
  if (Abs(Value) >= 1e-8f) DisplayerClip->SetInt(TEXT("scrollContent"), GetHintScrollStep(Value));
}

UBOOL UGloamUIJournalDocumentScreen::FillDisplayerData() {
  // An index outside the list, or a name the database does not know, leaves the panel as it was.
  const UGloamInventoryItemSettings* Item = GetSelectedItem();
  if (!Item || !DisplayerData) return FALSE;
  const FString Content = LocalizeItemContent(Item);
  const UBOOL bContent = !Content.IsEmpty() && !Content.StartsWith(TEXT("?"));
  const FString Image = GetItemImagePath(Item);
  const UBOOL bImage = !Image.IsEmpty();
  // The same layout codes as on the hint page: 2 for text and picture, 0 for text, 1 for a
  // picture, 3 for neither.
  const INT Layout = bContent ? (bImage ? 2 : 0) : (bImage ? 1 : 3);
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamObjectiveBase* Objective =
      Game && Game->mObjectiveManager ? Game->mObjectiveManager->FindObjectiveByWatchedItem(Item) : nullptr;
  // Stays -1 when no objective watches the item, or when its owner is none of the three kinds
  // tested below.
  INT ObjectiveType = -1;
  if (HasOuterOfClass(Objective, UGloamMissionData::StaticClass())) ObjectiveType = 1;
  else if (HasOuterOfClass(Objective, UGloamSideContentData::StaticClass())) ObjectiveType = 2;
  else if (HasOuterOfClass(Objective, UGloamJobData::StaticClass())) ObjectiveType = 3;
  DisplayerData->SetString(TEXT("label"), LocalizeItemName(Item));
  DisplayerData->SetString(TEXT("desc"), LocalizeItemDescription(Item));
  DisplayerData->SetString(TEXT("content"), Content);
  DisplayerData->SetString(TEXT("textureName"), Image);
  DisplayerData->SetInt(TEXT("objectiveType"), ObjectiveType);
  DisplayerData->SetString(TEXT("objectiveText"), Objective ? Objective->GetText() : FString());
  DisplayerData->SetInt(TEXT("type"), Layout);
  return TRUE;
}

// -- Special loot ----------------------------------------------------------------------------------

void UGloamUIJournalLootScreen::BindMeshLoader(UGFxObject* _Widget) {
  // A widget of another class leaves MeshLoader null, and the preview code then skips its work. A
  // matching one starts with no model.
  MeshLoader = Cast<UGFxMeshLoader>(_Widget);
  if (MeshLoader) MeshLoader->LoadMesh(FString());
}

UBOOL UGloamUIJournalLootScreen::WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  // The base class has first claim on a widget; only what it refuses is examined here.
  if (Super::WidgetInitialized(_WidgetName, _WidgetPath, _Widget)) return TRUE;
  UBOOL bAccepted = FALSE;
  if (_WidgetName == FName(TEXT("meshLoader_mc"))) {
    BindMeshLoader(_Widget);
    bAccepted = TRUE;
  }
  // Bound here as well as in BindClips, because the displayer may only become available after one
  // of the two has run.
  if (DisplayerClip) DisplayerClip->SetFunction(TEXT("onMouseHover_CPP"), this, FName(TEXT("OnMouseHover")));
  if (_WidgetName == FName(TEXT("imgLoader_mc"))) {
    ImageLoader = _Widget;
    return TRUE;
  }
  return bAccepted;
}

void UGloamUIJournalLootScreen::BindClips() {
  Super::BindClips();
  // The kit reports the loaders as widgets; a movie whose displayer holds them already binds here.
  UGFxObject* Holder = DisplayerClip ? DisplayerClip : ContentClip;
  if (!Holder) return;
  // Only loaders still missing are fetched, so it does not matter whether the widgets were
  // reported before or after this call.
  if (!MeshLoader) BindMeshLoader(Holder->GetObject(TEXT("meshLoader_mc"), UGFxMeshLoader::StaticClass()));
  if (!ImageLoader) ImageLoader = Holder->GetObject(TEXT("imgLoader_mc"));
  if (DisplayerClip) DisplayerClip->SetFunction(TEXT("onMouseHover_CPP"), this, FName(TEXT("OnMouseHover")));
}

void UGloamUIJournalLootScreen::OnMouseHover(UGFxObject* _Event) {
  const UBOOL bOver = _Event && _Event->GetBool(TEXT("over"));
  // Only the hover bit changes, so a pending context bar refresh survives. A null event counts as
  // the pointer having left.
  LootFlags = bOver ? (LootFlags | LOOT_MouseOverPreview) : (LootFlags & ~(DWORD)LOOT_MouseOverPreview);
  // The input layer turns the preview by dragging only while the pointer is over it.
  mbAllowsDragging = bOver ? 1 : 0;
}

void UGloamUIJournalLootScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  Super::CollectContextActions(_Actions);
  // The preview turns with the pad's stick; with the mouse it is dragged.
  if (GUsingKeyboardMouse) return;
  FGloamUIContextAction Rotate;
  Rotate.ActionName = TEXT("MeshRotateY");
  _Actions.AddItem(Rotate);
}

void UGloamUIJournalLootScreen::OnFocusGained() {
  Super::OnFocusGained();
  FMouseCursorState::SetMode(5);
  // The actions are collected again before the next call sets the enabled state of one of them.
  RefreshContextActions();
  UpdateContextBarItems();
}

void UGloamUIJournalLootScreen::OnFocusLost() {
  UGloamUIJournalItemScreen::OnFocusLost();
  FMouseCursorState::SetMode(0);
}

UBOOL UGloamUIJournalLootScreen::OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnCurrentIndexChanged(_OldIndex, _NewIndex);
  UpdateContextBarItems();
  return bResult;
}

void UGloamUIJournalLootScreen::UpdateContextBarItems() {
  if (!ItemNames.IsValidIndex(SelectedIndex)) return;
  // The rotate prompt is enabled only for an item that has a model; a picture cannot be turned.
  if (UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr)
    Bar->SetActionEnabled(TEXT("MeshRotateY"), HasItemMesh(FindJournalItem(ItemNames(SelectedIndex))), TRUE);
}

void UGloamUIJournalLootScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
  // The bar is not touched here: the bit makes the next UpdateScreen do it, once, however many
  // option changes came in between.
  LootFlags |= LOOT_RefreshContextBar;
}

UBOOL UGloamUIJournalLootScreen::FillDisplayerData() {
  const UGloamInventoryItemSettings* Item = GetSelectedItem();
  if (!Item || !DisplayerData) return FALSE;
  DisplayerData->SetString(TEXT("label"), LocalizeItemName(Item));
  DisplayerData->SetString(TEXT("collectionName"), ShownCollection ? LocalizeGlobalUIText(ShownCollection->mDisplayName, TRUE) : FString());
  DisplayerData->SetString(TEXT("desc"), LocalizeItemDescription(Item));
  DisplayerData->SetFloat(TEXT("moneyvalue"), (FLOAT)Item->mValue);
  const FString Image = GetItemImagePath(Item);
  const FString Mesh = HasItemMesh(Item) ? GetItemMeshPath(Item) : FString();
  // The model wins over the picture.
  if (!Mesh.IsEmpty()) {
    // The other field is blanked in both branches, so the previous item's picture or model does
    // not stay beside the new one.
    DisplayerData->SetString(TEXT("textureName"), FString());
    DisplayerData->SetString(TEXT("meshName"), Mesh);
  } else if (!Image.IsEmpty()) {
    DisplayerData->SetString(TEXT("textureName"), Image);
    DisplayerData->SetString(TEXT("meshName"), FString());
  }
  if (MeshLoader) {
    // A newly shown item starts unturned, and the wait before the automatic turn begins again.
    MeshLoader->SetTransform(FMatrix::Identity);
    IdleTime = 0.f;
  }
  return TRUE;
}

void UGloamUIJournalLootScreen::UpdatePreviewRotation(FLOAT _DeltaTime) {
  const UGloamActionMapManager* Actions = Menu ? Menu->mActionMapManager : nullptr;
  if (!MeshLoader || !Actions) return;
  FLOAT Yaw = -Actions->GetActionValue(FName(TEXT("MeshRotateX")));
  FLOAT Pitch = Actions->GetActionValue(FName(TEXT("MeshRotateY")));
  const UBOOL bRotating = Abs(Yaw) >= 1e-8f || Abs(Pitch) >= 1e-8f;
  // Holding the model without moving it also counts as use, so the automatic turn does not start
  // under the player's hand.
  const UBOOL bHeld = Actions->GetActionValue(FName(TEXT("MeshRotateHold"))) > 0.f;
  if (bRotating || bHeld) {
    IdleTime = 0.f;
  } else {
    IdleTime += _DeltaTime;
    // IdleTime keeps growing once past the delay, so the automatic turn goes on each frame until
    // input sets it back to zero. Before the delay both rates are near zero and the model rests.
    if (IdleTime >= AutoTurnDelay) {
      Yaw = AutoTurnSpeed;
      Pitch = 0.f;
    }
  }
  // The new turn is applied to the loader's present transform, so rotation adds up from frame to
  // frame.
  MeshLoader->SetTransform(TurnPreviewTransform(MeshLoader->Transform, Yaw, Pitch, _DeltaTime));
}

void UGloamUIJournalLootScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (!Menu || !Menu->mActionMapManager) return;
  UpdatePreviewRotation(_DeltaTime);
  // The bit is cleared only after the bar has been updated, and without a menu or action map
  // manager it stays set for a later frame.
  if (!(LootFlags & LOOT_RefreshContextBar)) return;
  UpdateContextBarItems();
  LootFlags &= ~(DWORD)LOOT_RefreshContextBar;
}

void UGloamUIJournalLootScreen::ClearMovieObjects() {
  // The loaders let their pictures go before the page's resources are released.
  if (MeshLoader) {
    // The model is cleared before the loader is taken off the menu's mesh renderer, and both
    // happen while the pointer is still held. The base call at the end then gives back the
    // references in HeldResources.
    MeshLoader->LoadMesh(FString());
    if (Menu) Menu->RemoveMeshRendererUser(MeshLoader);
  }
  if (ImageLoader) ImageLoader->SetString(TEXT("source"), FString());
  // Cleared so that the next BindClips looks the loaders up again; it skips pointers that are
  // already set.
  MeshLoader = nullptr;
  ImageLoader = nullptr;
  LootFlags = 0;
  IdleTime = 0.f;
  mbAllowsDragging = 0;
  Super::ClearMovieObjects();
}

// -- Collections and document sets -----------------------------------------------------------------

void UGloamUIJournalCollectionScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  // Only the exact class is accepted; data of a derived class, or none, leaves SelectedItemName as
  // it was.
  const UGloamUICollectibleScreenData* Data =
      _ScreenData && _ScreenData->GetClass() == UGloamUICollectibleScreenData::StaticClass()
          ? static_cast<const UGloamUICollectibleScreenData*>(_ScreenData)
          : nullptr;
  if (Data && Data->mItem) SelectedItemName = Data->mItem->GetFName();
}

void UGloamUIJournalCollectionScreen::BindClips() {
  Super::BindClips();
  if (ContentClip) ContentClip->SetString(TEXT("headerText"), LocalizeText(mTitleKey));
}

void UGloamUIJournalCollectionScreen::ClearMovieObjects() {
  // Forgotten on closing, so a later opening without an item does not jump to the old one.
  SelectedItemName = NAME_None;
  Super::ClearMovieObjects();
}

UBOOL UGloamUIJournalCollectionScreen::FillDisplayerData() {
  if (!DataProvider || SelectedIndex < 0 || SelectedIndex >= DataProvider->GetElementCount()) return FALSE;
  // The panel is given the list element itself, so the count, total and description set in
  // FillDataProvider are its data and no copy is filled.
  DisplayerData = DataProvider->GetElementObject(SelectedIndex);
  return DisplayerData != nullptr;
}

void UGloamUIJournalCollectionScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  const UGloamInventorySystem* Inventory = JournalHeroInventory();
  if (!_DataProvider || !Inventory || !mCollectionList || mCollectionList->ReferencedObjects.Num() == 0) {
    // The length is still written, so the movie does not go on showing rows from an earlier fill.
    if (_DataProvider) _DataProvider->SetInt(TEXT("length"), 0);
    return;
  }
  const TArray<UObject*>& Entries = mCollectionList->ReferencedObjects;
  for (INT Position = 0; Position < Entries.Num(); ++Position) {
    const UGSOCollection* Collection = Cast<UGSOCollection>(Entries(Position));
    if (!Collection || Collection->mItems.Num() == 0) continue;
    TArray<FName> Owned;
    CollectOwnedNames(Collection, Inventory, Owned);
    // A collection of which nothing is held is left out entirely, so its existence is not revealed
    // by an empty row.
    if (Owned.Num() == 0) continue;
    UBOOL bNew = FALSE;
    // One new item is enough to mark the collection, so the loop ends at the first.
    for (INT Index = 0; Index < Owned.Num() && !bNew; ++Index) bNew = Inventory->IsItemNew(Owned(Index));
    // EntryCount is the row this collection is about to take, so the list opens on the collection
    // holding the requested item.
    if (!SelectedItemName.IsNone() && Owned.ContainsItem(SelectedItemName)) SelectedIndex = EntryCount;
    // The option id is the collection's place in the configured list, not in the shown one.
    FGloamUIOption Option;
    // With three configured collections and nothing held from the first, the second is shown in
    // row 0 but carries id 1. OnListItemClick uses that id to index the configured list.
    Option.OptionId = Position;
    Option.Label = LocalizeGlobalUIText(Collection->mDisplayName, TRUE);
    Option.bIsNew = bNew ? 1 : 0;
    Option.CurrentAction = TEXT("Menu_Confirm");
    UGFxObject* Element = CreateOptionObject(Option);
    // EntryCount has not advanced yet, so a failed element leaves no gap in the shown rows.
    if (!Element) continue;
    Element->SetInt(TEXT("count"), Owned.Num());
    Element->SetInt(TEXT("totalCount"), Collection->mItems.Num());
    Element->SetString(TEXT("desc"), Collection->GetLocalizedDescription());
    _DataProvider->SetElementObject(EntryCount++, Element);
  }
  _DataProvider->SetInt(TEXT("length"), EntryCount);
}

void UGloamUIJournalCollectionScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
  if (DisplayerClip && FillDisplayerData()) ShowDisplayer();
}

void UGloamUIJournalCollectionScreen::OnListItemClick(UGFxObject* _Event) {
  if (!_Event) return;
  const INT Position = GetEventOptionId(_Event, SelectedIndex);
  // The position is checked against the configured list before the sound plays, so a click that
  // cannot open anything is silent.
  if (!mCollectionList || !mCollectionList->ReferencedObjects.IsValidIndex(Position) || !Menu) return;
  Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  auto* Data = ConstructObject<UGloamUICollectibleScreenData>(this);
  // Only the collection is passed on, with no item. The item page then takes it directly, without
  // searching its own list.
  Data->mCollection = Cast<UGSOCollection>(mCollectionList->ReferencedObjects(Position));
  Menu->OpenScreen(mSubScreenClass, TRUE, Data);
}
