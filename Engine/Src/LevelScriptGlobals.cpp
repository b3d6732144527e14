/*
 * Stores integers and strings for level scripts under a 64-bit FNV hash of their names. Setters
 * and getters hash the name the same way, and the two kinds live in separate maps, so one name can
 * hold both. Names themselves are not kept, so they cannot be listed back.
 */
#include "LevelScriptGlobals.h"

#include "UnStringConv.h"

namespace {
constexpr QWORD FnvOffsetBasis = 0xCBF29CE484222325ull;
constexpr QWORD FnvPrime = 0x00000100000001B3ull;
}  // namespace

QWORD FLevelScriptGlobalStore::HashName(const TCHAR* _FullName) {
  QWORD Hash = FnvOffsetBasis;
  // Plain ASCII is its own Western text: the names looked up every frame convert nothing.
  const TCHAR* Text = _FullName ? _FullName : TEXT("");
  const TCHAR* P = Text;
  while (*P && (BYTE)*P < 0x80) ++P;
  if (!*P) {
    for (P = Text; *P; ++P) {
      // Multiplying before the XOR is the FNV-1 order. Both loops must keep it, or a name's hash
      // would depend on the path taken.
      Hash *= FnvPrime;
      Hash ^= (BYTE)*P;
    }
    return Hash;
  }
  for (const char Byte : appToCodePage(_FullName, CODEPAGE_Western)) {
    Hash *= FnvPrime;
    Hash ^= (BYTE)Byte;
  }
  return Hash;
}

UBOOL FLevelScriptGlobalStore::Find(const TCHAR* _FullName, INT& _OutValue) const {
  const INT* Found = Values.Find(HashName(_FullName));
  if (!Found) return FALSE;
  _OutValue = *Found;
  return TRUE;
}

INT FLevelScriptGlobalStore::GetValue(const TCHAR* _FullName) const {
  INT Value = 0;
  // Find leaves Value alone on a miss, so an unset name reads as 0.
  Find(_FullName, Value);
  return Value;
}

void FLevelScriptGlobalStore::SetValue(const TCHAR* _FullName, INT _Value) { Values.Set(HashName(_FullName), _Value); }

FString FLevelScriptGlobalStore::GetString(const TCHAR* _FullName) const {
  const FString* Found = Strings.Find(HashName(_FullName));
  return Found ? *Found : FString();
}

void FLevelScriptGlobalStore::SetString(const TCHAR* _FullName, const FString& _Value) {
  Strings.Set(HashName(_FullName), _Value);
}
