// The registry: a tree of keys holding typed values, kept per user in one text file.
//
// Keys are addressed from a root (HKEY_CURRENT_USER, ...) by paths with "\" separators. Key and
// value names compare without regard to ASCII case, as Windows does, and keep the case they were
// created with; bytes outside ASCII compare exactly. Values are typed byte strings (REG_DWORD is
// 4 little-endian bytes, REG_SZ is the text and, as callers write it, its terminator); a read
// returns exactly the bytes that were written.
//
// The functions with Windows' names work on the process's store (GetRegistryStore); an
// FRegistryStore can also be made on its own, for tools and tests. A store is thread-safe.
//
// Persistence. The process store lives in $GLOAM_REGISTRY_FILE when that is set (":memory:" keeps
// it in memory only), else $XDG_CONFIG_HOME/Gloam/registry.txt, else ~/.config/Gloam/registry.txt.
// It is read on first use. After each change the whole store is written to a temporary file in the
// same folder, synced and renamed over the old file, so the file on disk is always either the old
// or the new state. A file that cannot be read or parsed (a truncated one included) is renamed to
// "<file>.bad" and the store starts empty.
//
// File format, UTF-8 text, one item per line, "\n" line ends:
//   GLOAM-REGISTRY 1                              first line, the format and its version
//   [HKEY_CURRENT_USER\Software\Brannock Tervon]  a key: root name, then "\" and each key name
//   "Name"=dword:0000002a                         a REG_DWORD of 4 bytes, 8 hex digits
//   "Name"=sz:"text"                              a REG_SZ ending in one terminator (not written)
//   "Name"=hex(3):01,ff                           any other value: type in decimal, bytes in hex
//   END                                           last line; a file without it is truncated
// Values belong to the key line above them. A key line names every key that exists, empty ones
// included, parents before children. In key names the bytes 0x00-0x1F, 0x7F and '%' are written
// as %XX; in quoted value names and texts, '\\', '"', newline, CR and tab are written as \\ \" \n
// \r \t and the other control bytes as \xHH. Bytes from 0x80 up are written as they stand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A key handle. The roots are constants of the type; opened keys are further values of it.
enum HKEY : uintptr_t {
  HKEY_CLASSES_ROOT = 0x80000000u,
  HKEY_CURRENT_USER = 0x80000001u,
  HKEY_LOCAL_MACHINE = 0x80000002u,
  HKEY_USERS = 0x80000003u,
  HKEY_CURRENT_CONFIG = 0x80000005u,
};

enum : uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_MULTI_SZ = 7,
  REG_QWORD = 11,
};

// Access rights of a key handle: a handle opened for reading cannot change values.
enum : uint32_t {
  KEY_QUERY_VALUE = 0x0001,
  KEY_SET_VALUE = 0x0002,
  KEY_CREATE_SUB_KEY = 0x0004,
  KEY_ENUMERATE_SUB_KEYS = 0x0008,
  KEY_NOTIFY = 0x0010,
  KEY_DELETE = 0x00010000,  // the standard DELETE right
  KEY_READ = 0x00020019,
  KEY_WRITE = 0x00020006,
  KEY_ALL_ACCESS = 0x000F003F,
};

enum : uint32_t {
  REG_OPTION_NON_VOLATILE = 0,  // the only option kept: every key is stored
  REG_CREATED_NEW_KEY = 1,
  REG_OPENED_EXISTING_KEY = 2,
};

class FRegistryStore {
 public:
  // Path empty: in memory only. Nothing is read before the first call.
  explicit FRegistryStore(std::string FilePath);
  ~FRegistryStore();  // writes pending changes
  FRegistryStore(const FRegistryStore&) = delete;
  FRegistryStore& operator=(const FRegistryStore&) = delete;

  const std::string& GetFilePath() const;
  bool IsInMemory() const;

  // On by default. Off: changes stay in memory until Flush() (or destruction), for batches.
  void SetAutoFlush(bool bEnable);
  // Writes the store if it changed since the last good write. False when the write failed; the
  // changes stay pending and the next change or Flush() tries again.
  bool Flush();

  // The Windows-shaped operations; each returns an ERROR_ code. A change that was applied in
  // memory but could not be written returns ERROR_WRITE_FAULT.
  int32_t CreateKey(HKEY Key, const char* SubKey, uint32_t Options, uint32_t Access, HKEY* Result,
                    uint32_t* Disposition);
  int32_t OpenKey(HKEY Key, const char* SubKey, uint32_t Options, uint32_t Access, HKEY* Result);
  int32_t CloseKey(HKEY Key);
  int32_t QueryValue(HKEY Key, const char* Name, uint32_t* Type, uint8_t* Data, uint32_t* DataSize);
  int32_t SetValue(HKEY Key, const char* Name, uint32_t Type, const uint8_t* Data, uint32_t DataSize);
  int32_t DeleteValue(HKEY Key, const char* Name);
  int32_t DeleteKey(HKEY Key, const char* SubKey);   // the key must have no sub-keys
  int32_t DeleteTree(HKEY Key, const char* SubKey);  // null SubKey: empties Key, keeps it
  int32_t EnumKey(HKEY Key, uint32_t Index, char* Name, uint32_t NameSize);
  int32_t EnumValue(HKEY Key, uint32_t Index, char* Name, uint32_t* NameSize, uint32_t* Type, uint8_t* Data,
                    uint32_t* DataSize);

 private:
  struct FImpl;
  std::unique_ptr<FImpl> Impl;
};

// The process's store, chosen on first use as described above.
std::shared_ptr<FRegistryStore> GetRegistryStore();
// Points the process's store at a file ("" keeps it in memory); handles of the previous store
// become invalid.
void SetRegistryStorePath(const std::string& FilePath);
void SetRegistryStoreInMemory();
// Back to the choice from the environment.
void ResetRegistryStore();
// The path that choice gives ("" for in memory).
std::string GetDefaultRegistryStorePath();

// Windows' registry functions (narrow text), on the process's store.
int32_t RegCreateKeyEx(HKEY Key, const char* SubKey, uint32_t Reserved, const char* Class, uint32_t Options,
                       uint32_t Access, const void* SecurityAttributes, HKEY* Result, uint32_t* Disposition);
int32_t RegOpenKeyEx(HKEY Key, const char* SubKey, uint32_t Options, uint32_t Access, HKEY* Result);
int32_t RegCloseKey(HKEY Key);
// Data null: DataSize receives the size. DataSize too small: ERROR_MORE_DATA and the size needed.
int32_t RegQueryValueEx(HKEY Key, const char* ValueName, uint32_t* Reserved, uint32_t* Type, uint8_t* Data,
                        uint32_t* DataSize);
int32_t RegSetValueEx(HKEY Key, const char* ValueName, uint32_t Reserved, uint32_t Type, const uint8_t* Data,
                      uint32_t DataSize);
int32_t RegDeleteValue(HKEY Key, const char* ValueName);
int32_t RegDeleteKey(HKEY Key, const char* SubKey);
int32_t RegDeleteTree(HKEY Key, const char* SubKey);
// Sub-keys in order of their names; NameSize counts the terminator.
int32_t RegEnumKey(HKEY Key, uint32_t Index, char* Name, uint32_t NameSize);
// Values in the order they were created; NameSize in: buffer size, out: length without terminator.
int32_t RegEnumValue(HKEY Key, uint32_t Index, char* Name, uint32_t* NameSize, uint32_t* Reserved, uint32_t* Type,
                     uint8_t* Data, uint32_t* DataSize);

// The shell's read of a value that may be set per user or for the machine: the user's
// (HKEY_CURRENT_USER) first unless bIgnoreHKCU, else the machine's (HKEY_LOCAL_MACHINE); when
// neither has it, DefaultData (when given) is copied. DataSize as for RegQueryValueEx.
int32_t SHRegGetUSValueA(const char* SubKey, const char* Value, uint32_t* Type, void* Data, uint32_t* DataSize,
                         bool bIgnoreHKCU, const void* DefaultData, uint32_t DefaultDataSize);
