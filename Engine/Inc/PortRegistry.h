// The registry store: every value the port and the game keep under the game's key in the current
// user's registry, "Software\Brannock Tervon\Gloam", with a process-wide cache in front of it. A
// value read or written once is answered from the cache until the process ends, so changes made by
// another process are not seen.
//
// The port's settings record lives under the sub-key "Graphics" (PortSettings.h, in the program),
// one DWORD per field, named as the field: flags as 0 or 1, integers as they are, floats as
// thousandths truncated to an integer. The game's key bindings and mouse sensitivity live under
// "Input".
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

#include <cstdint>

enum HKEY : uintptr_t;

// Sub-keys of the game's key, by index.
enum {
  PortRegistryRoot = 0,      // the key itself
  PortRegistryGraphics = 1,  // "Graphics"
  PortRegistryInput = 2,     // "Input"
  PortRegistrySubKeyCount = 3,
};

// The game's key under HKEY_CURRENT_USER.
extern const ANSICHAR PortRegistryKey[];

// All return true on success and leave the out value alone on failure. A value whose data is at
// most 4 bytes reads as a number whatever its type; a text must be a REG_SZ.
bool RegReadDword(const ANSICHAR* _ValueName, INT _SubKey, DWORD& _Value);
bool RegReadBool(const ANSICHAR* _ValueName, INT _SubKey, bool& _Value);
bool RegReadString(const ANSICHAR* _ValueName, INT _SubKey, FString& _Value);
// False when the key cannot be created or the value cannot be stored.
bool RegWriteDword(const ANSICHAR* _ValueName, INT _SubKey, DWORD _Value);
bool RegWriteBool(const ANSICHAR* _ValueName, INT _SubKey, bool _Value);
bool RegWriteString(const ANSICHAR* _ValueName, INT _SubKey, const ANSICHAR* _Value);
// A missing value takes the default, which is written back; the result is then the write's.
bool RegReadDwordOrDefault(const ANSICHAR* _ValueName, INT _SubKey, DWORD& _Value, DWORD _Default);
bool RegReadBoolOrDefault(const ANSICHAR* _ValueName, INT _SubKey, bool& _Value, bool _Default);
// Reads a REG_SZ from an open key: the text up to its first terminator.
bool QueryRegistryString(HKEY _Key, const ANSICHAR* _ValueName, FString& _Value);
// "Graphics\VSync", "\Run32Bit": the sub-key's name, a backslash and the value name.
FString MakeRegistryCacheKey(const ANSICHAR* _ValueName, INT _SubKey);
// Forgets every cached value. The game never does; tests start from an empty cache.
void ClearRegistryCache();
