/*
 * Keeps the binding texts of a set of actions, for gamepad and for keyboard and mouse, so that
 * they can be read without an action map manager. Rebuild fills one shared array from a live
 * manager, Find picks a text by the current input device, and GetEntries and Replace hand the
 * whole array out and in.
 */
#include "ActionKeysCache.h"

#include "GloamActionMapManager.h"
#include "UnConfig.h"
#include "UnName.h"
#include "WindowDriverFlags.h"

namespace {

TArray<FActionKeysEntry>& GetCache() {
  static TArray<FActionKeysEntry> Cache;
  return Cache;
}

}  // namespace

void FActionKeysCache::Rebuild(UGloamActionMapManager* _Manager) {
  TArray<FActionKeysEntry>& Cache = GetCache();
  Cache.Empty();
  // Without a manager the cache stays empty, and Find then answers with an empty text.
  if (!_Manager) return;
  TArray<FString> Actions;
  if (GConfig) {
    GConfig->GetArray(TEXT("GloamGame.GloamUIControllerSettingsScreen"), TEXT("mActionControlToDisplay"), Actions,
                      GUIIni);
  }
  Actions.AddItem(FString(TEXT("JumpDown")));
  // The binding lookups below run under a forced device flag, 0 and then 1, so the real value is
  // saved here and put back after the loop.
  const INT KeyboardMouseActive = GUsingKeyboardMouse;
  for (const FString& Action : Actions) {
    if (Action.IsEmpty() || Action.LenChars() > FName::MaxNameLength) continue;
    const FName Name(*Action);
    FActionKeysEntry Entry;
    Entry.mAction = Action;
    GUsingKeyboardMouse = 0;
    _Manager->GetActionBindingText(Entry.mGamePadText, Name, FALSE, FALSE);
    _Manager->GetActionBindingText(Entry.mGamePadTextVariant1, Name, TRUE, FALSE);
    GUsingKeyboardMouse = 1;
    _Manager->GetActionBindingText(Entry.mKeyboardText, Name, FALSE, FALSE);
    _Manager->GetActionBindingText(Entry.mKeyboardTextVariant1, Name, TRUE, FALSE);
    Cache.AddItem(Entry);
  }
  GUsingKeyboardMouse = KeyboardMouseActive;
}

FString FActionKeysCache::Find(const FString& _Action, INT _Variant) {
  for (const FActionKeysEntry& Entry : GetCache()) {
    if (!Entry.mAction.Equals(_Action)) continue;
    // Variant 1 selects the texts fetched with TRUE; any other number gives the plain ones.
    if (GUsingKeyboardMouse) return _Variant == 1 ? Entry.mKeyboardTextVariant1 : Entry.mKeyboardText;
    return _Variant == 1 ? Entry.mGamePadTextVariant1 : Entry.mGamePadText;
  }
  return FString();
}

const TArray<FActionKeysEntry>& FActionKeysCache::GetEntries() { return GetCache(); }

void FActionKeysCache::Replace(const TArray<FActionKeysEntry>& _Entries) { GetCache() = _Entries; }
