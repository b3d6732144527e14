// The base of the game's cheat menus: the entries a menu offers, filled by the game info's cheat
// menu set-ups and dropped when the world is cleaned up.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

class UGloamCheatMenuBase : public UObject {
  DECLARE_CLASS(UGloamCheatMenuBase, UObject, 0, GloamGame)

public:
  TArray<FString> mEntries;

  void AddEntry(const FString& _Entry) { mEntries.AddItem(_Entry); }
  void ClearEntries() { mEntries.Empty(); }
};
