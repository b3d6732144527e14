#include "PortRegistry.h"

#include "UnErrors.h"
#include "WinError.h"
#include "WinRegistry.h"

#include <map>
#include <mutex>
#include <string>

const ANSICHAR PortRegistryKey[] = "Software\\Brannock Tervon\\Gloam";

namespace {

// ---- registry cache ----

// One number and one text per value; a read answers from whichever part its kind uses, whichever
// kind last filled the entry.
struct FRegistryCacheEntry {
  DWORD Number = 0;
  std::string Text;
};

std::mutex GRegistryCacheMutex;
std::map<std::string, FRegistryCacheEntry> RegistryCache;  // keys compare as bytes

const ANSICHAR* const SubKeyNames[PortRegistrySubKeyCount] = {"", "Graphics", "Input"};

const ANSICHAR* SubKeyName(INT _SubKey) {
  checkf(_SubKey >= 0 && _SubKey < PortRegistrySubKeyCount, "registry sub-key index %d", _SubKey);
  return SubKeyNames[_SubKey];
}

// The key of a sub-key: for the root, the key with a trailing backslash.
std::string MakeKeyPath(INT _SubKey) {
  return std::string(PortRegistryKey) + "\\" + SubKeyName(_SubKey);
}

std::string CacheKeyOf(const ANSICHAR* _ValueName, INT _SubKey) {
  check(_ValueName);
  return std::string(SubKeyName(_SubKey)) + "\\" + _ValueName;
}

bool FindCachedNumber(const std::string& _CacheKey, DWORD& _Value) {
  std::lock_guard<std::mutex> Lock(GRegistryCacheMutex);
  auto Found = RegistryCache.find(_CacheKey);
  if (Found == RegistryCache.end()) return false;
  _Value = Found->second.Number;
  return true;
}

bool FindCachedText(const std::string& _CacheKey, FString& _Value) {
  std::lock_guard<std::mutex> Lock(GRegistryCacheMutex);
  auto Found = RegistryCache.find(_CacheKey);
  if (Found == RegistryCache.end()) return false;
  _Value = FString(Found->second.Text);
  return true;
}

void CacheNumber(const std::string& _CacheKey, DWORD _Value) {
  std::lock_guard<std::mutex> Lock(GRegistryCacheMutex);
  RegistryCache[_CacheKey].Number = _Value;
}

void CacheText(const std::string& _CacheKey, const std::string& _Value) {
  std::lock_guard<std::mutex> Lock(GRegistryCacheMutex);
  RegistryCache[_CacheKey].Text = _Value;
}

// Creates or opens the sub-key and sets one value. A value that the store took but could not yet
// write to its file (ERROR_WRITE_FAULT) is held in memory and written with the next change, so
// it is what a read returns and it goes into the cache; the write still reports failure.
bool WriteValue(const ANSICHAR* _ValueName, INT _SubKey, DWORD _Type, const BYTE* _Data, DWORD _Size,
                bool& _bStored) {
  _bStored = false;
  const std::string Path = MakeKeyPath(_SubKey);
  HKEY Key{};
  DWORD Disposition = 0;
  const int32_t Created = RegCreateKeyEx(HKEY_CURRENT_USER, Path.c_str(), 0, "", REG_OPTION_NON_VOLATILE,
                                         KEY_ALL_ACCESS, nullptr, &Key, &Disposition);
  if (Created != ERROR_SUCCESS) {
    // The store may hand out a handle with a failed result (the key exists in memory only).
    if (Key) RegCloseKey(Key);
    return false;
  }
  const int32_t Set = RegSetValueEx(Key, _ValueName, 0, _Type, _Data, _Size);
  RegCloseKey(Key);
  _bStored = Set == ERROR_SUCCESS || Set == ERROR_WRITE_FAULT;
  return Set == ERROR_SUCCESS;
}

}  // namespace

// ---- registry store ----

FString MakeRegistryCacheKey(const ANSICHAR* _ValueName, INT _SubKey) {
  return FString(CacheKeyOf(_ValueName, _SubKey));
}

void ClearRegistryCache() {
  std::lock_guard<std::mutex> Lock(GRegistryCacheMutex);
  RegistryCache.clear();
}

bool RegReadDword(const ANSICHAR* _ValueName, INT _SubKey, DWORD& _Value) {
  const std::string CacheKey = CacheKeyOf(_ValueName, _SubKey);
  if (FindCachedNumber(CacheKey, _Value)) return true;

  const std::string Path = MakeKeyPath(_SubKey);
  HKEY Key{};
  if (RegOpenKeyEx(HKEY_CURRENT_USER, Path.c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
  // Any value of up to 4 bytes reads as a number, whatever its type; a longer one fails.
  DWORD Value = 0;
  uint32_t Size = sizeof(Value);
  const int32_t Status = RegQueryValueEx(Key, _ValueName, nullptr, nullptr, (uint8_t*)&Value, &Size);
  RegCloseKey(Key);
  if (Status != ERROR_SUCCESS) return false;

  CacheNumber(CacheKey, Value);
  _Value = Value;
  return true;
}

bool RegReadBool(const ANSICHAR* _ValueName, INT _SubKey, bool& _Value) {
  DWORD Value = 0;
  if (!RegReadDword(_ValueName, _SubKey, Value)) return false;
  _Value = Value != 0;
  return true;
}

bool QueryRegistryString(HKEY _Key, const ANSICHAR* _ValueName, FString& _Value) {
  uint32_t Type = REG_NONE;
  uint32_t Size = 0;
  if (RegQueryValueEx(_Key, _ValueName, nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS) return false;
  if (Type != REG_SZ) return false;
  // One more zero byte than the data, so a text stored without its terminator still ends.
  std::string Buffer(Size + 1, '\0');
  if (RegQueryValueEx(_Key, _ValueName, nullptr, &Type, (uint8_t*)Buffer.data(), &Size) != ERROR_SUCCESS) {
    return false;
  }
  _Value = FString(Buffer.c_str());
  return true;
}

bool RegReadString(const ANSICHAR* _ValueName, INT _SubKey, FString& _Value) {
  const std::string CacheKey = CacheKeyOf(_ValueName, _SubKey);
  if (FindCachedText(CacheKey, _Value)) return true;

  const std::string Path = MakeKeyPath(_SubKey);
  HKEY Key{};
  if (RegOpenKeyEx(HKEY_CURRENT_USER, Path.c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
  FString Value;
  const bool bRead = QueryRegistryString(Key, _ValueName, Value);
  RegCloseKey(Key);
  if (!bRead) return false;

  CacheText(CacheKey, Value.GetStdString());
  _Value = Value;
  return true;
}

bool RegWriteDword(const ANSICHAR* _ValueName, INT _SubKey, DWORD _Value) {
  const std::string CacheKey = CacheKeyOf(_ValueName, _SubKey);
  bool bStored = false;
  const bool bWritten = WriteValue(_ValueName, _SubKey, REG_DWORD, (const BYTE*)&_Value, sizeof(_Value), bStored);
  if (bStored) CacheNumber(CacheKey, _Value);
  return bWritten;
}

bool RegWriteBool(const ANSICHAR* _ValueName, INT _SubKey, bool _Value) {
  return RegWriteDword(_ValueName, _SubKey, _Value ? 1 : 0);
}

bool RegWriteString(const ANSICHAR* _ValueName, INT _SubKey, const ANSICHAR* _Value) {
  const std::string CacheKey = CacheKeyOf(_ValueName, _SubKey);
  const std::string Text = _Value ? _Value : "";
  bool bStored = false;
  const bool bWritten =
      WriteValue(_ValueName, _SubKey, REG_SZ, (const BYTE*)Text.c_str(), (DWORD)Text.size() + 1, bStored);
  if (bStored) CacheText(CacheKey, Text);
  return bWritten;
}

bool RegReadDwordOrDefault(const ANSICHAR* _ValueName, INT _SubKey, DWORD& _Value, DWORD _Default) {
  if (RegReadDword(_ValueName, _SubKey, _Value)) return true;
  _Value = _Default;
  return RegWriteDword(_ValueName, _SubKey, _Default);
}

bool RegReadBoolOrDefault(const ANSICHAR* _ValueName, INT _SubKey, bool& _Value, bool _Default) {
  if (RegReadBool(_ValueName, _SubKey, _Value)) return true;
  _Value = _Default;
  return RegWriteBool(_ValueName, _SubKey, _Default);
}
