// The values of the level scripts' global variables, by the variable's full name
// ("LD_000_Core_GlobalVar.b_Player_OnMission"): the store the running game info keeps. Entries are
// keyed by the 64-bit FNV-1 hash of the name's 8-bit (Western) text; booleans are 0 or 1.
#pragma once

#include "CoreTypes.h"
#include "UnMap.h"
#include "UnString.h"

class FLevelScriptGlobalStore {
public:
  // FNV-1 (multiply, then exclusive-or each byte) over the name's 8-bit text.
  static QWORD HashName(const TCHAR* _FullName);

  // FALSE, leaving _OutValue, when the variable has no entry.
  UBOOL Find(const TCHAR* _FullName, INT& _OutValue) const;
  // The variable's value; 0 when it has no entry.
  INT GetValue(const TCHAR* _FullName) const;
  void SetValue(const TCHAR* _FullName, INT _Value);
  // Text variables (a map's name, ...) keep their own entries; empty when absent.
  FString GetString(const TCHAR* _FullName) const;
  void SetString(const TCHAR* _FullName, const FString& _Value);
  void Empty() {
    Values.Empty();
    Strings.Empty();
  }
  INT Num() const { return Values.Num() + Strings.Num(); }

private:
  TMap<QWORD, INT> Values;
  TMap<QWORD, FString> Strings;
};
