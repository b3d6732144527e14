/*
 * Lists the settings categories and opens the screen that belongs to the one clicked. A single
 * table, indexed by category id, gives each category its label key and the name of its screen
 * class. FillDataProvider stores the id in each option it lists, and OnListItemClick reads it back
 * to find the class.
 */
#include "Settings/GloamUISettingsCategoryScreen.h"

#include "GloamUIComponentManager.h"
#include "GloamUIMainMenu.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnObject.h"

IMPLEMENT_CLASS(UGloamUISettingsCategoryScreen) {}

namespace {

// A row's place in the table is its category id, so the rows must keep the order of the CATEGORY_
// values.
struct FSettingsCategory {
  const TCHAR* Key;
  const TCHAR* ScreenClass;
};

// By category id. The classes are found by name: each settings screen is its own module's.
const FSettingsCategory SettingsCategories[UGloamUISettingsCategoryScreen::CATEGORY_Count] = {
    {TEXT("SettingsCategory_Controls"), TEXT("GloamUIControllerSettingsScreen")},
    {TEXT("SettingsCategory_MouseKeyboard"), TEXT("GloamUIPCMouseKeyboardSettingsScreen")},
    {TEXT("SettingsCategory_Controller"), TEXT("GloamUIPCControllerSettingsScreen")},
    {TEXT("SettingsCategory_Gameplay"), TEXT("GloamUIGameplaySettingsScreen")},
    {TEXT("SettingsCategory_Audio"), TEXT("GloamUIAudioSettingsScreen")},
    {TEXT("SettingsCategory_Hud"), TEXT("GloamUIHudSettingsScreen")},
    {TEXT("SettingsCategory_GameplayHud"), TEXT("GloamUIGameplayHudSettingsScreen")},
    {TEXT("SettingsCategory_Gamma"), TEXT("GloamUIGammaScreen")},
    {TEXT("SettingsCategory_Display"), TEXT("GloamUIPCDisplaySettingsScreen")},
    {TEXT("SettingsCategory_Graphics"), TEXT("GloamUIPCGraphicsSettingsScreen")},
    {TEXT("SettingsCategory_ViewCredits"), TEXT("GloamUICreditsMenuScreen")},
};

}  // namespace

void UGloamUISettingsCategoryScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("SettingsCategoryScreen"));
}

FString UGloamUISettingsCategoryScreen::GetOptionLabelKey(INT _CategoryId) const {
  return _CategoryId >= 0 && _CategoryId < CATEGORY_Count ? FString(SettingsCategories[_CategoryId].Key) : FString();
}

// Gives null for an id outside the table, for a class that is not loaded, since FindObject loads
// nothing, and for a class that is not a menu screen.
UClass* UGloamUISettingsCategoryScreen::GetCategoryScreenClass(INT _CategoryId) {
  if (_CategoryId < 0 || _CategoryId >= CATEGORY_Count) return nullptr;
  UClass* Class = FindObject<UClass>(ANY_PACKAGE, SettingsCategories[_CategoryId].ScreenClass);
  return Class && Class->IsChildOf(UGloamUIMenuScreen::StaticClass()) ? Class : nullptr;
}

// A category needs both a table row and a case here to appear. Those that reach the default keep
// their row but are not listed.
UBOOL UGloamUISettingsCategoryScreen::IsCategoryListed(INT _CategoryId) const {
  switch (_CategoryId) {
  case CATEGORY_MouseKeyboard:
  case CATEGORY_Controller:
  case CATEGORY_Audio:
  case CATEGORY_GameplayHud:
  case CATEGORY_Display:
  case CATEGORY_Graphics: return TRUE;
  // The credits are offered from the main menu only, not from other menus that show this screen.
  case CATEGORY_ViewCredits: return Menu && Menu->mComponentKind == GLOAMUI_MainMenu;
  default: return FALSE;
  }
}

void UGloamUISettingsCategoryScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  if (!_DataProvider || !Menu) return;
  for (INT Id = 0; Id < CATEGORY_Count; ++Id) {
    if (!IsCategoryListed(Id)) continue;
    FGloamUIOption Option;
    Option.OptionId = Id;
    Option.Label = LocalizeText(GetOptionLabelKey(Id));
    Option.CurrentAction = TEXT("Menu_Confirm");
    // The position in the list is not the id. Id 0 is skipped as unlisted, so id 1, the mouse and
    // keyboard, lands in element 0.
    _DataProvider->SetElement(EntryCount++, FASValue::Object(CreateOptionObject(Option)));
  }
}

void UGloamUISettingsCategoryScreen::OnListItemClick(UGFxObject* _Item) {
  if (!_Item) return;
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  // An item without an id gives -1, for which no class is found, so nothing opens.
  const INT Id = GetEventOptionId(_Item, -1);
  UClass* Class = GetCategoryScreenClass(Id);
  if (Class && Menu) Menu->OpenScreen(Class, TRUE, nullptr);
}
