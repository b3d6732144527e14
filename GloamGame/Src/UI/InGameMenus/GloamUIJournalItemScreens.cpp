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
#include "GloamUIText.h"
#include "InGameMenus/GloamUIJournalHintScreen.h"
#include "InGameMenus/GloamUIJournalStatsScreen.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnQuat.h"

#include <cmath>

IMPLEMENT_CLASS(UGFxMeshLoader) { PROPERTY(MeshPath, CPF_Transient); }
IMPLEMENT_CLASS(UGloamUIJournalItemScreen) {
  PROPERTY(ItemNames, CPF_Transient);
  PROPERTY(SelectedItemName, CPF_Transient);
  PROPERTY(ShownCollection, CPF_Transient);
  PROPERTY(HeldResources, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamUIJournalDocumentScreen) {}
IMPLEMENT_CLASS(UGloamUIJournalLootScreen) {
  PROPERTY(MeshLoader, CPF_Transient);
  PROPERTY(ImageLoader, CPF_Transient);
  PROPERTY(IdleTime, CPF_Transient);
  PROPERTY_INT(LootFlags, CPF_Transient);
  NATIVE(OnMouseHover);
}
IMPLEMENT_CLASS(UGloamUIJournalCollectionScreen) {
  PROPERTY(SelectedItemName, CPF_Transient);
  PROPERTY(Collections, CPF_Transient);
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
  for (const UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    if (Outer->IsA(_Class)) return TRUE;
  return FALSE;
}

FName ObjectNameOf(const UObject* _Object) {
  return _Object && !_Object->GetFName().IsNone() ? _Object->GetFName() : FName(TEXT("<uninitialized>"));
}

// The collection's items that the database knows: the names the journal lists.
void CollectKnownItems(const UGSOCollection* _Collection, TArray<FName>& _Out) {
  if (!_Collection) return;
  for (const UObject* Item : _Collection->mItems)
    if (Item && FindJournalItem(Item->GetFName())) _Out.AddUniqueItem(Item->GetFName());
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

void ReleaseHeldResources(UGloamUIMenu* _Menu, TArray<UGloamObjectReferenceBase*>& _Held) {
  if (_Menu)
    for (UGloamObjectReferenceBase* Reference : _Held) _Menu->UnregisterImage(Reference);
  _Held.Empty();
}

FLOAT WrapPreviewAngle(FLOAT _Angle) {
  if (_Angle > PI) return _Angle - 2.f * PI;
  if (_Angle < -PI) return _Angle + 2.f * PI;
  return _Angle;
}

}  // namespace

FMatrix TurnPreviewTransform(const FMatrix& _Transform, FLOAT _Yaw, FLOAT _Pitch, FLOAT _DeltaTime) {
  const FQuat Yaw(FVector(0.f, 0.f, 1.f), WrapPreviewAngle(_Yaw * _DeltaTime));
  const FQuat Pitch(FVector(1.f, 0.f, 0.f), WrapPreviewAngle(_Pitch * _DeltaTime));
  const FVector Origin(0.f, 0.f, 0.f);
  return _Transform * FQuatRotationTranslationMatrix(Yaw, Origin) * FQuatRotationTranslationMatrix(Pitch, Origin);
}

void UGFxMeshLoader::LoadMesh(const FString& _Path) {
  MeshPath = _Path;
  SetString(TEXT("source"), _Path);
}

// -- Item pages ------------------------------------------------------------------------------------

void UGloamUIJournalItemScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  if (const UGloamUICollectibleScreenData* Data = Cast<UGloamUICollectibleScreenData>(_ScreenData)) {
    ShownCollection = Cast<UGSOCollection>(Data->mCollection);
    SelectedItemName = Data->mItem ? ObjectNameOf(Data->mItem) : NAME_None;
  }
}

UGloamInventoryItemSettings* UGloamUIJournalItemScreen::GetSelectedItem() const {
  return ItemNames.IsValidIndex(SelectedIndex) ? FindJournalItem(ItemNames(SelectedIndex)) : nullptr;
}

void UGloamUIJournalItemScreen::FillDataProvider(UGFxObject* _DataProvider) {
  ReleaseItemResources();
  ItemNames.Empty();
  EntryCount = 0;
  UGloamInventorySystem* Inventory = JournalHeroInventory();
  if (!_DataProvider || !Menu || !Inventory) return;
  TArray<FName> Candidates;
  if (ShownCollection) {
    CollectKnownItems(ShownCollection, Candidates);
  } else {
    TArray<UGloamInventoryItemSettings*> Held;
    Inventory->CollectItemsWithPrefix(Held, GetItemPrefix().IsEmpty() ? FName() : FName(*GetItemPrefix()));
    for (const UGloamInventoryItemSettings* Item : Held)
      if (Item) Candidates.AddUniqueItem(Item->GetFName());
  }
  for (FName Name : Candidates) {
    UGloamInventoryItemSettings* Item = FindJournalItem(Name);
    if (!Item || !Inventory->HasItem(Name)) continue;
    const INT Index = ItemNames.AddItem(Name);
    if (Name == SelectedItemName) SelectedIndex = SelectedOptionId = Index;
    HoldItemResources(Menu, Item, IsA(UGloamUIJournalLootScreen::StaticClass()), HeldResources);
    UGFxObject* Entry = Menu->CreateMovieObject(TEXT("Object"));
    if (!Entry) continue;
    Entry->SetInt(TEXT("optionID"), Index);
    Entry->SetString(TEXT("label"), LocalizeItemName(Item));
    Entry->SetBool(TEXT("bIsNew"), Inventory->IsItemNew(Name));
    _DataProvider->SetElement(Index, FASValue::Object(Entry));
  }
  EntryCount = ItemNames.Num();
  _DataProvider->SetInt(TEXT("length"), EntryCount);
  if (EntryCount > 0 && !ItemNames.IsValidIndex(SelectedIndex)) SelectedIndex = SelectedOptionId = 0;
}

void UGloamUIJournalItemScreen::ShowSelectedItem() {
  if (DisplayerClip && DisplayerData && FillDisplayerData()) ShowDisplayer();
}

void UGloamUIJournalItemScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
  ShowSelectedItem();
}

void UGloamUIJournalItemScreen::ShowAnimated() {
  Super::ShowAnimated();
  ShowSelectedItem();
}

void UGloamUIJournalItemScreen::ReleaseItemResources() { ReleaseHeldResources(Menu, HeldResources); }

void UGloamUIJournalItemScreen::ClearMovieObjects() {
  ReleaseItemResources();
  ItemNames.Empty();
  Super::ClearMovieObjects();
}

// -- Documents -------------------------------------------------------------------------------------

void UGloamUIJournalDocumentScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (!DisplayerClip || !Menu || !Menu->mActionMapManager) return;
  const FLOAT Value = Menu->mActionMapManager->GetActionValue(FName(TEXT("ScrollY")));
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
  const INT Layout = bContent ? (bImage ? 2 : 0) : (bImage ? 1 : 3);
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamObjectiveBase* Objective =
      Game && Game->mObjectiveManager ? Game->mObjectiveManager->FindObjectiveByWatchedItem(Item) : nullptr;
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
  MeshLoader = Cast<UGFxMeshLoader>(_Widget);
  if (MeshLoader) MeshLoader->LoadMesh(FString());
}

UBOOL UGloamUIJournalLootScreen::WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  if (Super::WidgetInitialized(_WidgetName, _WidgetPath, _Widget)) return TRUE;
  UBOOL bAccepted = FALSE;
  if (_WidgetName == FName(TEXT("meshLoader_mc"))) {
    BindMeshLoader(_Widget);
    bAccepted = TRUE;
  }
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
  if (!MeshLoader) BindMeshLoader(Holder->GetObject(TEXT("meshLoader_mc"), UGFxMeshLoader::StaticClass()));
  if (!ImageLoader) ImageLoader = Holder->GetObject(TEXT("imgLoader_mc"));
  if (DisplayerClip) DisplayerClip->SetFunction(TEXT("onMouseHover_CPP"), this, FName(TEXT("OnMouseHover")));
}

void UGloamUIJournalLootScreen::OnMouseHover(UGFxObject* _Event) {
  const UBOOL bOver = _Event && _Event->GetBool(TEXT("over"));
  LootFlags = bOver ? (LootFlags | LOOT_MouseOverPreview) : (LootFlags & ~(DWORD)LOOT_MouseOverPreview);
  // The input layer turns the preview by dragging only while the pointer is over it.
  mbAllowsDragging = bOver ? 1 : 0;
}

void UGloamUIJournalLootScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  Super::CollectContextActions(_Actions);
  FGloamUIContextAction Rotate;
  Rotate.ActionName = TEXT("MeshRotateY");
  _Actions.AddItem(Rotate);
}

void UGloamUIJournalLootScreen::UpdateContextBarItems() {
  if (!ItemNames.IsValidIndex(SelectedIndex)) return;
  if (UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr)
    Bar->SetActionEnabled(TEXT("MeshRotateY"), HasItemMesh(FindJournalItem(ItemNames(SelectedIndex))), TRUE);
}

void UGloamUIJournalLootScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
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
    DisplayerData->SetString(TEXT("textureName"), FString());
    DisplayerData->SetString(TEXT("meshName"), Mesh);
  } else if (!Image.IsEmpty()) {
    DisplayerData->SetString(TEXT("textureName"), Image);
    DisplayerData->SetString(TEXT("meshName"), FString());
  }
  if (MeshLoader) {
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
  const UBOOL bHeld = Actions->GetActionValue(FName(TEXT("MeshRotateHold"))) > 0.f;
  if (bRotating || bHeld) {
    IdleTime = 0.f;
  } else {
    IdleTime += _DeltaTime;
    if (IdleTime >= AutoTurnDelay) {
      Yaw = AutoTurnSpeed;
      Pitch = 0.f;
    }
  }
  MeshLoader->SetTransform(TurnPreviewTransform(MeshLoader->Transform, Yaw, Pitch, _DeltaTime));
}

void UGloamUIJournalLootScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (!Menu || !Menu->mActionMapManager) return;
  UpdatePreviewRotation(_DeltaTime);
  if (!(LootFlags & LOOT_RefreshContextBar)) return;
  UpdateContextBarItems();
  LootFlags &= ~(DWORD)LOOT_RefreshContextBar;
}

void UGloamUIJournalLootScreen::ClearMovieObjects() {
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
  if (const UGloamUICollectibleScreenData* Data = Cast<UGloamUICollectibleScreenData>(_ScreenData))
    SelectedItemName = ObjectNameOf(Data->mItem);
}

void UGloamUIJournalCollectionScreen::ClearMovieObjects() {
  Collections.Empty();
  SelectedItemName = NAME_None;
  Super::ClearMovieObjects();
}

UBOOL UGloamUIJournalCollectionScreen::FillDisplayerData() {
  if (!DataProvider || SelectedIndex < 0 || SelectedIndex >= DataProvider->GetElementCount()) return FALSE;
  DisplayerData = DataProvider->GetElement(SelectedIndex).o;
  return TRUE;
}

void UGloamUIJournalCollectionScreen::FillDataProvider(UGFxObject* _DataProvider) {
  Collections.Empty();
  EntryCount = 0;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamInventoryItemDatabase* Database = Game ? Game->ItemDatabase : nullptr;
  const UGloamInventorySystem* Inventory = JournalHeroInventory();
  if (!_DataProvider || !Menu || !Database || !Inventory) return;
  for (UGSOCollection* Collection : Database->mCollections) {
    if (!Collection || Collection->mItems.Num() == 0 || !Collection->mItems(0)) continue;
    if (Collection->mItems(0)->GetName().StartsWith(TEXT("Docs")) != !!ListsDocuments()) continue;
    TArray<FName> Items;
    CollectKnownItems(Collection, Items);
    INT Held = 0;
    for (FName Name : Items) Held += Inventory->HasItem(Name) ? 1 : 0;
    const INT Index = Collections.AddItem(Collection);
    for (FName Name : Items)
      if (Name == SelectedItemName) SelectedIndex = SelectedOptionId = Index;
    UGFxObject* Entry = Menu->CreateMovieObject(TEXT("Object"));
    if (!Entry) continue;
    Entry->SetInt(TEXT("optionID"), Index);
    Entry->SetString(TEXT("label"), LocalizeGlobalUIText(Collection->mDisplayName, TRUE));
    Entry->SetInt(TEXT("count"), Held);
    Entry->SetInt(TEXT("total"), Items.Num());
    Entry->SetBool(TEXT("enabled"), Held > 0);
    _DataProvider->SetElement(Index, FASValue::Object(Entry));
  }
  EntryCount = Collections.Num();
  _DataProvider->SetInt(TEXT("length"), EntryCount);
  if (EntryCount > 0 && !Collections.IsValidIndex(SelectedIndex)) SelectedIndex = SelectedOptionId = 0;
}

void UGloamUIJournalCollectionScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
  if (DisplayerClip && FillDisplayerData()) ShowDisplayer();
}

void UGloamUIJournalCollectionScreen::OnListItemClick(UGFxObject* _Event) {
  const INT Index = GetEventOptionId(_Event, SelectedIndex);
  UClass* ItemScreen = GetItemScreenClass();
  if (!Collections.IsValidIndex(Index) || !ItemScreen || !Menu) return;
  Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  auto* Data = ConstructObject<UGloamUICollectibleScreenData>(this);
  Data->mCollection = Collections(Index);
  Menu->OpenScreen(ItemScreen, TRUE, Data);
}

