/*
 * Runs the station menu and its stash variant as a row of sibling panels under a tab bar, and
 * holds the inventories those panels trade between. The component receives the inventories first,
 * the menu copies them when its movie has loaded, and the panel screens then read them from the
 * menu. OpenInitialScreens creates the panels and links the tab bar to the panel manager, after
 * which either the bar or the previous and next actions can change the panel. Closing the menu
 * resets the upgrade shop's lock lists and drops the inventories.
 */
#include "InGameMenus/GloamUIStationMenu.h"

#include "GloamActionMapManager.h"
#include "GloamInventorySystem.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIComponentManager.h"
#include "InGameMenus/GloamUIStationScreens.h"
#include "Menus/GloamUIMenuScreenManager.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIStationMenu) {
  PROPERTY(PanelBar, CPF_Transient);
  PROPERTY(StockInventory, CPF_Transient);
  PROPERTY(HeroInventory, CPF_Transient);
  PROPERTY(UpgradesShop, CPF_Transient);
  PROPERTY(CloseNotifyTarget, CPF_Config);
  PROPERTY(PanelManager, CPF_Transient);
  NATIVE(OnSelectedIndexChanged);
}
IMPLEMENT_CLASS(UGloamUIStashMenu) {}
IMPLEMENT_CLASS(UGloamUIStationMenuComponent) {
  CONFIG(UI);
  PROPERTY(HeroInventory, CPF_Transient);
  PROPERTY(StockInventory, CPF_Transient);
  PROPERTY(UpgradesShop, CPF_Transient);
  PROPERTY_BOOL(bTransactionDone, CPF_Transient);
}

namespace {

// The engine's asserting cast, for the content these menus cannot run without.
template <class T> T* CastCheckedContent(UObject* _Object) {
  T* Result = Cast<T>(_Object);
  if (!Result) appErrorf(TEXT("Cast of %s to %s failed"), _Object ? *_Object->GetName() : TEXT("NULL"), *T::StaticClass()->GetName());
  return Result;
}

}  // namespace

// -- The menu --------------------------------------------------------------------------------------

UGloamUIStationMenu::UGloamUIStationMenu() {
  // Sets the starting panel; the stash menu's constructor runs after this one and replaces it with
  // its own.
  mScreenManagerClass = UGloamUIMenuPanelScreenManager::StaticClass();
  mInitialScreenClass = UGloamUIStationBuyConsumablesScreen::StaticClass();
}

UGloamUIStashMenu::UGloamUIStashMenu() { mInitialScreenClass = UGloamUIStashTakeScreen::StaticClass(); }

void UGloamUIStationMenu::GetPanelClasses(TArray<UClass*>& _Classes) const {
  _Classes.AddItem(UGloamUIStationBuyConsumablesScreen::StaticClass());
  _Classes.AddItem(UGloamUIStationSellConsumablesScreen::StaticClass());
  const UGloamUIComponentManager* Manager = GetUIComponentManager();
  const auto* Component = Manager ? Manager->GetComponent<UGloamUIStationMenuComponent>(GLOAMUI_StationMenu) : nullptr;
  // The upgrade and buff panels are offered when the station came with an upgrade shop; otherwise
  // the menu has the two consumable panels.
  if (Component && Component->UpgradesShop) {
    _Classes.AddItem(UGloamUIStationBuyUpgradesScreen::StaticClass());
    _Classes.AddItem(UGloamUIStationBuyBuffsScreen::StaticClass());
  }
}

void UGloamUIStashMenu::GetPanelClasses(TArray<UClass*>& _Classes) const {
  _Classes.AddItem(UGloamUIStashTakeScreen::StaticClass());
  _Classes.AddItem(UGloamUIStashDepositScreen::StaticClass());
}

void UGloamUIStationMenu::OnMovieLoaded(UBOOL _bShowBackground) {
  Super::OnMovieLoaded(_bShowBackground);
  const UGloamUIComponentManager* Manager = GetUIComponentManager();
  const auto* Component = Manager ? Manager->GetComponent<UGloamUIStationMenuComponent>(mComponentKind) : nullptr;
  // When the component manager does not supply the component, the menu's outer is tried.
  if (!Component) Component = Cast<UGloamUIStationMenuComponent>(GetOuter());
  if (!Component) return;
  HeroInventory = Component->HeroInventory;
  StockInventory = Component->StockInventory;
  UpgradesShop = Component->UpgradesShop;
}

void UGloamUIStationMenu::OpenInitialScreens() {
  PanelManager = CastCheckedContent<UGloamUIMenuPanelScreenManager>(mScreenManager);
  PanelBar = mRootClip ? mRootClip->GetObject(TEXT("panelNavigation_mc")) : nullptr;
  // The callback is installed before the first panel is selected, so the bar can already report
  // that selection.
  if (PanelBar) PanelBar->SetFunction(TEXT("onSelectedIndexChanged_CPP"), this, FName(TEXT("OnSelectedIndexChanged")));
  TArray<UClass*> Classes;
  GetPanelClasses(Classes);
  // The panels must exist before the tab names are read, as each name comes from the panel itself.
  // Without a set initial class the first panel class is used, or null for an empty list.
  const INT Initial = PanelManager->InitPanels(Classes, mInitialScreenClass ? mInitialScreenClass : (Classes.Num() > 0 ? Classes(0) : nullptr));
  if (UGFxObject* Names = CreateMovieArray()) {
    for (INT Index = 0; Index < PanelManager->GetPanelCount(); ++Index) {
      const auto* Panel = CastCheckedContent<UGloamUIStationScreenBase>(PanelManager->GetPanel(Index));
      // Name i belongs to panel i, and the bar reports its selection by the same index.
      Names->SetElement(Index, FASValue::String(Panel->GetTabSuffix()));
    }
    if (PanelBar) PanelBar->SetObject(TEXT("tabNames"), Names);
  }
  // Comes after the names, so the bar has its tabs when it is told which one is selected.
  SetSelectedPanel(Initial);
}

INT UGloamUIStationMenu::OnSelectedIndexChanged(UGFxObject* _Event) {
  if (!PanelManager || !_Event) return -1;
  // The movie supplies the index as a number in floating point, hence the cast. The value returned
  // goes back to the movie; -1 means that no panel could be selected.
  return PanelManager->SelectPanel((INT)_Event->GetFloat(TEXT("selectedIndex")));
}

void UGloamUIStationMenu::SetSelectedPanel(INT _Index) {
  // Sets the tab bar and not the panel: the panel follows through OnSelectedIndexChanged, or was
  // already changed by the caller, as in Tick.
  if (PanelBar) PanelBar->SetInt(TEXT("selectedIndex"), _Index);
  PlayMenuSound(MENUSOUND_StationTabChange, FALSE);
}

void UGloamUIStationMenu::Tick(FLOAT _DeltaTime) {
  Super::Tick(_DeltaTime);
  if (!mActionMapManager || !PanelManager) return;
  // If both actions are requested in the same tick, the previous panel wins and the menu moves by
  // one.
  if (mActionMapManager->IsActionRequested(FName(TEXT("StationMenu_PrevPanel")))) {
    SetSelectedPanel(PanelManager->SelectPreviousPanel());
  } else if (mActionMapManager->IsActionRequested(FName(TEXT("StationMenu_NextPanel")))) {
    SetSelectedPanel(PanelManager->SelectNextPanel());
  }
}

void UGloamUIStationMenu::Back() {
  // The panels are siblings: back closes the menu, it never pops one.
  if (CanClose()) RequestClose();
}

void UGloamUIStationMenu::RequestClose() {
  Super::RequestClose();
  if (CloseNotifyTarget) {
    // The target is optional and so is its function. The call is made while the menu still holds
    // its inventories.
    if (UFunction* Notify = CloseNotifyTarget->FindFunction(FName(TEXT("OnStationMenuClosed")))) CloseNotifyTarget->ProcessEvent(Notify, nullptr);
  }
  if (UpgradesShop) {
    // The lists belong to one visit: the upgrade screens lock items again when they bind, judging
    // by what the hero then holds.
    UpgradesShop->EmptyLockedItemNames();
    UpgradesShop->EmptyUnlockedItemNames();
  }
  StockInventory = HeroInventory = nullptr;
  UpgradesShop = nullptr;
}

UAkEvent* UGloamUIStationMenu::GetMenuSound(INT _Kind) const {
  UAkEvent* Own = nullptr;
  if (mSoundSet) {
    switch (_Kind) {
    case MENUSOUND_Open: Own = mSoundSet->mStationOpenEvent; break;
    case MENUSOUND_Close: Own = mSoundSet->mStationCloseEvent; break;
    case MENUSOUND_StationAlternatePurchase: Own = mSoundSet->mStationAlternatePurchaseEvent; break;
    case MENUSOUND_StationPurchase: Own = mSoundSet->mStationPurchaseEvent; break;
    case MENUSOUND_StationSale: Own = mSoundSet->mStationSaleEvent; break;
    case MENUSOUND_StationTabChange: Own = mSoundSet->mStationTabChangeEvent; break;
    default: break;
    }
  }
  // A missing sound set, a kind not handled here and an event left empty all fall back to the base
  // menu's sound.
  return Own ? Own : Super::GetMenuSound(_Kind);
}

// Unlike GetMenuSound this has no fallback: without a sound set the result is null.
UAkEvent* UGloamUIStationMenu::GetGoldSound() const { return mSoundSet ? mSoundSet->mStationGoldEvent : nullptr; }

UAkEvent* UGloamUIStationMenu::GetFocusPointSound() const { return mSoundSet ? mSoundSet->mStationFocusPointEvent : nullptr; }

void UGloamUIStationMenu::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // Reports the inventories to the garbage collector, so they stay alive while the menu uses them;
  // null pointers are skipped.
  for (UObject* Object : {(UObject*)StockInventory, (UObject*)HeroInventory, (UObject*)UpgradesShop})
    if (Object) ObjectArray.AddItem(Object);
}

// -- The components --------------------------------------------------------------------------------

void UGloamUIStationMenuComponent::SetInventories(UGloamInventorySystem* _Hero, UGloamInventorySystem* _Stock,
                                                  UGloamInventorySystem_Shop* _UpgradesShop) {
  // Each hand-over starts a new visit with no transaction. The station screens set the flag after
  // a trade, and ClearInventories leaves it alone, so it outlasts the closing of the menu.
  bTransactionDone = 0;
  HeroInventory = _Hero;
  StockInventory = _Stock;
  UpgradesShop = _UpgradesShop;
}

void UGloamUIStationMenuComponent::ClearInventories() {
  HeroInventory = StockInventory = nullptr;
  UpgradesShop = nullptr;
}

void UGloamUIStationMenuComponent::Clean() {
  Super::Clean();
  ClearInventories();
}

void UGloamUIStationMenuComponent::OnMenuClosed() {
  Super::OnMenuClosed();
  ClearInventories();
}
