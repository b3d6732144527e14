// The action-keys cache: the binding texts of the actions the controller-settings screen shows (the
// UI configuration's "mActionControlToDisplay" of "GloamGame.GloamUIControllerSettingsScreen", then
// "JumpDown"), each for the game pad and for the keyboard and mouse, plain and with the state. The
// action map manager rebuilds it whenever its bindings change, on the game thread; prompts read it
// where they cannot ask the live managers.
#pragma once

#include "UnArray.h"
#include "UnString.h"

class UGloamActionMapManager;

struct FActionKeysEntry {
  FString mAction;
  FString mGamePadText;
  FString mGamePadTextVariant1;
  FString mKeyboardText;
  FString mKeyboardTextVariant1;
};

class FActionKeysCache {
public:
  // The entries from the manager's texts, each device's taken with that device in use.
  static void Rebuild(UGloamActionMapManager* _Manager);
  // The first entry of the action (without regard to case): its text for the device in use, the
  // plain one for variant 0, the one with the state for variant 1; empty without an entry.
  static FString Find(const FString& _Action, INT _Variant);
  static const TArray<FActionKeysEntry>& GetEntries();
  // The whole table at once (what a rebuild leaves; tests set their own).
  static void Replace(const TArray<FActionKeysEntry>& _Entries);
};

// The control-scheme table: the cache by the name its readers know it by.
using ControlSchemeTable = FActionKeysCache;

// Rebuilds the control-scheme table (the action map manager, whenever it applies its bindings).
inline void BuildControlSchemeTable(UGloamActionMapManager* _Manager) { FActionKeysCache::Rebuild(_Manager); }
// The same, by its earlier name.
inline void BuildControlDisplayTable(UGloamActionMapManager* _Manager) { BuildControlSchemeTable(_Manager); }
