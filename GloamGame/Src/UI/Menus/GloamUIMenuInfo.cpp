/*
 * Registers the classes that describe a menu and its screens, reports the classes and data its
 * init entries point to as referenced, and looks up a screen's settings by name.
 */
#include "Menus/GloamUIMenuInfo.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIMenuInitInfo) { CONFIG(Engine); }

void UGloamUIMenuInitInfo::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGloamUIScreenDescription& Entry : Entries) {
    if (Entry.ScreenClass) ObjectArray.AddItem(Entry.ScreenClass);
    if (Entry.ScreenData) ObjectArray.AddItem(Entry.ScreenData);
  }
}

IMPLEMENT_CLASS(UGloamUIMenuInfo) {
  CONFIG(Engine);
  PROPERTY(ScreenInfos);
  PROPERTY(MenuValue);
  PROPERTY(TransitionSettings);
  PROPERTY(Images);
}

// Compares name indices without the instance number, so Foo_2 finds the entry for Foo; null
// entries are skipped.
UGloamUIMenuScreenInfo* UGloamUIMenuInfo::FindScreenInfo(FName _ScreenName) const {
  for (UGloamUIMenuScreenInfo* Info : ScreenInfos)
    if (Info && Info->ScreenName.GetIndex() == _ScreenName.GetIndex()) return Info;
  return nullptr;
}

IMPLEMENT_CLASS(UGloamUIMenuScreenInfo) {
  CONFIG(Engine);
  PROPERTY(ScreenName);
}

IMPLEMENT_CLASS(UGloamUIMenuScreenData) {
  CONFIG(Engine);
  PROPERTY(SelectedIndex);
}
