/*
 * Tests a registry store that keeps keys and values in memory and saves them to a text file. The
 * usual course is to change a store, let it go out of scope or flush it, and open a second store
 * on the same path to see what reached the disk. Other tests damage the file, block its folder or
 * leave half-written copies beside it, and check what survives. The last group covers the store
 * shared by the process, which the Windows-named functions use and whose path comes from
 * environment variables. An empty path means a store in memory, for tests that need no file.
 */
#include "WinError.h"
#include "WinRegistry.h"
#include "WinTestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

const char* const GameKey = "Software\\Brannock Tervon\\Gloam";

// Makes the key with any missing parents, or opens it if it is there already. The returned handle
// has full access and stays open unless the caller closes it.
HKEY CreateKey(FRegistryStore& Store, const char* Path) {
  HKEY Key{};
  EXPECT_EQ(Store.CreateKey(HKEY_CURRENT_USER, Path, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, &Key, nullptr),
            ERROR_SUCCESS)
      << Path;
  return Key;
}

// Stores the four bytes as they lie in memory, which is also how Dword builds the value to compare
// with.
int32_t SetDword(FRegistryStore& Store, HKEY Key, const char* Name, uint32_t Value) {
  return Store.SetValue(Key, Name, REG_DWORD, (const uint8_t*)&Value, sizeof(Value));
}

// The size includes the terminator, as Windows callers pass it, so what is read back has one byte
// more than the text.
int32_t SetText(FRegistryStore& Store, HKEY Key, const char* Name, const std::string& Text) {
  return Store.SetValue(Key, Name, REG_SZ, (const uint8_t*)Text.c_str(), (uint32_t)Text.size() + 1);
}

// The value's type and bytes, or the failure code in Type.
struct FRead {
  // Zero when every step worked, else the code of the step that failed. Bytes stays empty when
  // opening the key or asking for the size fails.
  int32_t Status;
  uint32_t Type;
  std::string Bytes;
};

// Opens the key for reading only, asks for the size with no buffer, then reads into a string of
// that size. A missing key and a missing value both give ERROR_FILE_NOT_FOUND.
FRead ReadValue(FRegistryStore& Store, const char* Path, const char* Name) {
  FRead Out{0, REG_NONE, {}};
  HKEY Key{};
  Out.Status = Store.OpenKey(HKEY_CURRENT_USER, Path, 0, KEY_READ, &Key);
  if (Out.Status) return Out;
  uint32_t Size = 0;
  Out.Status = Store.QueryValue(Key, Name, &Out.Type, nullptr, &Size);
  if (!Out.Status) {
    Out.Bytes.resize(Size);
    Out.Status = Store.QueryValue(Key, Name, &Out.Type, (uint8_t*)Out.Bytes.data(), &Size);
  }
  // Reached after a failed query as well, so the handle is closed whenever the key was opened.
  Store.CloseKey(Key);
  return Out;
}

std::string Dword(uint32_t Value) { return std::string((const char*)&Value, 4); }
// Adds the terminator that SetText stores, so both sides compare equal.
std::string Text(const std::string& Value) { return Value + std::string(1, '\0'); }

TEST(Registry, RoundTripThroughFile) {
  FTestFolder Folder;
  const std::string Path = Folder / "config/Gloam/registry.txt";  // folders are made on the first write
  // Holds line breaks, quotes, a tab, a backslash, multi-byte UTF-8 and a control byte, which all
  // have to survive a format made of lines and quotes.
  const std::string Awkward = "line one\nline \"two\"\t\\end\r caf\xC3\xA9 \xE2\x82\xAC \x01";
  // The length is given because the first byte is zero and would end the text at once.
  const std::string Blob("\x00\xFF\x10", 3);
  {
    // This store is gone before the file is read again, so the reloaded values can have come only
    // from the disk.
    FRegistryStore Store(Path);
    HKEY Graphics = CreateKey(Store, "Software\\Brannock Tervon\\Gloam\\Graphics");
    EXPECT_EQ(SetDword(Store, Graphics, "Fullscreen", 1), ERROR_SUCCESS);
    // The bits of -10 as a signed number, which must come back without being clipped.
    EXPECT_EQ(SetDword(Store, Graphics, "WindowLeft", 0xFFFFFFF6u), ERROR_SUCCESS);
    HKEY Root = CreateKey(Store, GameKey);
    EXPECT_EQ(SetText(Store, Root, "SteamLanguage", Awkward), ERROR_SUCCESS);
    EXPECT_EQ(SetText(Store, Root, "odd \"name\"\n=%", "x"), ERROR_SUCCESS);
    // A null name means the key's default value, which is read back below under the empty name.
    EXPECT_EQ(SetText(Store, Root, nullptr, "default"), ERROR_SUCCESS);
    EXPECT_EQ(Store.SetValue(Root, "Blob", REG_BINARY, (const uint8_t*)Blob.data(), 3), ERROR_SUCCESS);
    // Only two bytes are given, and the store must neither add a terminator nor reject the text.
    EXPECT_EQ(Store.SetValue(Root, "NoTerminator", REG_SZ, (const uint8_t*)"ab", 2), ERROR_SUCCESS);
    // No data pointer is needed when the size is zero. The value still exists, with empty
    // contents.
    EXPECT_EQ(Store.SetValue(Root, "Empty", REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    CreateKey(Store, "Software\\Brannock Tervon\\Gloam\\Input\\100%\x7F\n]");  // an empty key is kept too
  }
  FRegistryStore Reloaded(Path);
  // The lookups differ from the names written in letter case, and one path ends in a separator, so
  // they also test how names are matched after loading.
  struct FCase {
    const char* Path;
    const char* Name;
    uint32_t Type;
    std::string Bytes;
  } const Cases[] = {
      {"SOFTWARE\\brannock tervon\\GLOAM\\graphics", "FULLSCREEN", REG_DWORD, Dword(1)},
      {"Software\\Brannock Tervon\\Gloam\\Graphics\\", "WindowLeft", REG_DWORD, Dword(0xFFFFFFF6u)},
      {GameKey, "steamlanguage", REG_SZ, Text(Awkward)},
      {GameKey, "odd \"name\"\n=%", REG_SZ, Text("x")},
      {GameKey, "", REG_SZ, Text("default")},
      {GameKey, "Blob", REG_BINARY, Blob},
      {GameKey, "NoTerminator", REG_SZ, "ab"},
      {GameKey, "Empty", REG_BINARY, ""},
  };
  for (const FCase& Case : Cases) {
    const FRead Read = ReadValue(Reloaded, Case.Path, Case.Name);
    EXPECT_EQ(Read.Status, ERROR_SUCCESS) << Case.Name;
    EXPECT_EQ(Read.Type, Case.Type) << Case.Name;
    EXPECT_EQ(Read.Bytes, Case.Bytes) << Case.Name;
  }
  HKEY Odd{};
  // Finds the key that has no values. Its name contains a percent sign, a control character, a
  // line break and a closing bracket, so it loads only if the key line was escaped.
  EXPECT_EQ(Reloaded.OpenKey(HKEY_CURRENT_USER, "software\\brannock tervon\\gloam\\input\\100%\x7F\n]", 0, KEY_READ,
                             &Odd),
            ERROR_SUCCESS);
}

TEST(Registry, FileTextIsTheDocumentedFormat) {
  FTestFolder Folder;
  const std::string Path = Folder / "registry.txt";
  {
    FRegistryStore Store(Path);
    // The deepest key is made first, yet the file lists parents before children, so the order of
    // creation does not decide the order of keys.
    HKEY Graphics = CreateKey(Store, "Software\\Brannock Tervon\\Gloam\\Graphics");
    SetDword(Store, Graphics, "VSync", 42);
    HKEY Root = CreateKey(Store, GameKey);
    SetText(Store, Root, "Say", "a\"b\\c\n");
    Store.SetValue(Root, "Bin", REG_BINARY, (const uint8_t*)"\x01\xff", 2);
  }
  // Compares the whole text, so any change to the format fails here. Each parent has a line of its
  // own, values come before sub-keys, and 42 appears as 0000002a. The quoted text leaves out the
  // terminator that SetText passed.
  EXPECT_EQ(ReadTextFile(Path),
            "GLOAM-REGISTRY 1\n"
            "[HKEY_CURRENT_USER]\n"
            "[HKEY_CURRENT_USER\\Software]\n"
            "[HKEY_CURRENT_USER\\Software\\Brannock Tervon]\n"
            "[HKEY_CURRENT_USER\\Software\\Brannock Tervon\\Gloam]\n"
            "\"Say\"=sz:\"a\\\"b\\\\c\\n\"\n"
            "\"Bin\"=hex(3):01,ff\n"
            "[HKEY_CURRENT_USER\\Software\\Brannock Tervon\\Gloam\\Graphics]\n"
            "\"VSync\"=dword:0000002a\n"
            "END\n");
  struct stat Info;
  ASSERT_EQ(stat(Path.c_str(), &Info), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(Info.st_mode & 0777, 0600u);
}

TEST(Registry, MissingValuesAndKeysAreNotFound) {
  FRegistryStore Store("");
  HKEY Key = CreateKey(Store, GameKey);
  // A marker value that shows whether the failed query touched the caller's buffer.
  uint32_t Data = 0xABCD;
  uint32_t Size = sizeof(Data);
  EXPECT_EQ(Store.QueryValue(Key, "Run32Bit", nullptr, (uint8_t*)&Data, &Size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Data, 0xABCDu);  // no default is made up
  HKEY Missing{};
  EXPECT_EQ(Store.OpenKey(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &Missing),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Store.DeleteValue(Key, "Run32Bit"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Store.DeleteTree(HKEY_CURRENT_USER, "Software\\Nobody"), ERROR_FILE_NOT_FOUND);
}

TEST(Registry, QueryTellsSizesAndRefusesSmallBuffers) {
  FRegistryStore Store("");
  // Both values go into one key, with lengths on either side of the 4-byte limit tested below.
  HKEY Key = CreateKey(Store, GameKey);
  Store.SetValue(Key, "Four", REG_BINARY, (const uint8_t*)"\x01\x02\x03\x04", 4);
  Store.SetValue(Key, "Five", REG_BINARY, (const uint8_t*)"\x01\x02\x03\x04\x05", 5);

  uint32_t Size = 0;
  uint32_t Type = 0;
  // With no buffer the query succeeds and gives only type and length, although Size came in as 0.
  EXPECT_EQ(Store.QueryValue(Key, "Five", &Type, nullptr, &Size), ERROR_SUCCESS);
  EXPECT_EQ(Size, 5u);
  EXPECT_EQ(Type, (uint32_t)REG_BINARY);

  // The port reads numbers into 4 bytes: any 4-byte value fits, a longer one fails.
  uint32_t Number = 0;
  Size = sizeof(Number);
  EXPECT_EQ(Store.QueryValue(Key, "Four", nullptr, (uint8_t*)&Number, &Size), ERROR_SUCCESS);
  // The bytes 01 02 03 04 read as 0x04030201 because the lowest byte comes first in memory.
  EXPECT_EQ(Number, 0x04030201u);
  // The marker 7 has to survive: a buffer that is too small gets the needed size, 5, and no part
  // of the data.
  Number = 7;
  Size = sizeof(Number);
  EXPECT_EQ(Store.QueryValue(Key, "Five", nullptr, (uint8_t*)&Number, &Size), ERROR_MORE_DATA);
  EXPECT_EQ(Size, 5u);
  EXPECT_EQ(Number, 7u);
  // A buffer without a size is refused, since the store could not know how much fits.
  EXPECT_EQ(Store.QueryValue(Key, "Four", nullptr, (uint8_t*)&Number, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(Registry, AccessRightsOfHandlesAreChecked) {
  FRegistryStore Store("");
  CreateKey(Store, GameKey);
  HKEY ReadOnly{};
  ASSERT_EQ(Store.OpenKey(HKEY_CURRENT_USER, GameKey, 0, KEY_READ, &ReadOnly), ERROR_SUCCESS);
  // Rights belong to the handle and are fixed when it is opened, so this fails although the same
  // key was created with full access.
  EXPECT_EQ(SetDword(Store, ReadOnly, "Run32Bit", 1), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Store.DeleteValue(ReadOnly, "Run32Bit"), ERROR_ACCESS_DENIED);
  HKEY Child{};
  EXPECT_EQ(Store.CreateKey(ReadOnly, "Graphics", 0, KEY_ALL_ACCESS, &Child, nullptr), ERROR_ACCESS_DENIED);
  // Confirms that the refused CreateKey left no key behind. Opening needs no write right, so the
  // only obstacle is that the key is missing.
  EXPECT_EQ(Store.OpenKey(ReadOnly, "Graphics", 0, KEY_READ, &Child), ERROR_FILE_NOT_FOUND);

  HKEY WriteOnly{};
  ASSERT_EQ(Store.OpenKey(HKEY_CURRENT_USER, GameKey, 0, KEY_WRITE, &WriteOnly), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(Store, WriteOnly, "Run32Bit", 1), ERROR_SUCCESS);
  uint32_t Size = 0;
  // Asking for the size alone still counts as reading.
  EXPECT_EQ(Store.QueryValue(WriteOnly, "Run32Bit", nullptr, nullptr, &Size), ERROR_ACCESS_DENIED);

  EXPECT_EQ(Store.CloseKey(ReadOnly), ERROR_SUCCESS);
  // Once closed, the handle is unknown to the store, so both a query and a second close give
  // ERROR_INVALID_HANDLE.
  EXPECT_EQ(Store.QueryValue(ReadOnly, "Run32Bit", nullptr, nullptr, &Size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Store.CloseKey(ReadOnly), ERROR_INVALID_HANDLE);
}

TEST(Registry, BadPathsAreRefused) {
  FRegistryStore Store("");
  HKEY Key{};
  // An empty part at the start or in the middle of a path is an error, while an empty path names
  // the root itself.
  struct FCase {
    const char* Path;
    int32_t Status;
  } const Cases[] = {
      {"\\Software", ERROR_BAD_PATHNAME},
      {"Software\\\\Gloam", ERROR_BAD_PATHNAME},
      {"Software\\Gloam\\", ERROR_SUCCESS},  // a trailing separator names the key itself
      {"", ERROR_SUCCESS},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(Store.CreateKey(HKEY_CURRENT_USER, Case.Path, 0, KEY_ALL_ACCESS, &Key, nullptr), Case.Status)
        << Case.Path;
  }
  // Only keys that last are supported, so the volatile option is refused outright and not quietly
  // ignored.
  EXPECT_EQ(Store.CreateKey(HKEY_CURRENT_USER, "Software", 1 /*volatile*/, KEY_ALL_ACCESS, &Key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Store.CreateKey((HKEY)12345, "Software", 0, KEY_ALL_ACCESS, &Key, nullptr), ERROR_INVALID_HANDLE);
}

TEST(Registry, DeleteTreeRemovesEverythingBelowAndStaleHandlesStayDead) {
  FTestFolder Folder;
  const std::string Path = Folder / "registry.txt";
  {
    FRegistryStore Store(Path);
    // This handle stays open across the deletion to show what a stale handle answers.
    HKEY Deep = CreateKey(Store, "Software\\A\\B\\C");
    SetDword(Store, Deep, "Value", 3);
    // CreateKey opens the key that the deeper path already made, so the tree to be deleted has a
    // value at its top as well.
    SetDword(Store, CreateKey(Store, "Software\\A"), "Top", 1);
    SetDword(Store, CreateKey(Store, "Software\\Keep"), "Kept", 2);

    EXPECT_EQ(Store.DeleteKey(HKEY_CURRENT_USER, "Software\\A"), ERROR_ACCESS_DENIED);  // has sub-keys
    // Differs in letter case from the key created, and still takes the whole branch that DeleteKey
    // refused.
    EXPECT_EQ(Store.DeleteTree(HKEY_CURRENT_USER, "software\\a"), ERROR_SUCCESS);
    uint32_t Size = 0;
    // A distinct code: the handle is still open but its key is gone, unlike ERROR_INVALID_HANDLE
    // for a closed one.
    EXPECT_EQ(Store.QueryValue(Deep, "Value", nullptr, nullptr, &Size), ERROR_KEY_DELETED);
    CreateKey(Store, "Software\\A\\B\\C");  // a new key of the same name is not the old one
    EXPECT_EQ(Store.QueryValue(Deep, "Value", nullptr, nullptr, &Size), ERROR_KEY_DELETED);
    // Works where the earlier DeleteKey did not, because this key has nothing below it.
    EXPECT_EQ(Store.DeleteKey(HKEY_CURRENT_USER, "Software\\A\\B\\C"), ERROR_SUCCESS);
  }
  FRegistryStore Reloaded(Path);
  // The deletions must have reached the file too, and the neighbouring key must still be there.
  EXPECT_EQ(ReadValue(Reloaded, "Software\\A\\B\\C", "Value").Status, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadValue(Reloaded, "Software\\A", "Top").Status, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadValue(Reloaded, "Software\\A\\B", "").Status, ERROR_FILE_NOT_FOUND);  // the key
  EXPECT_EQ(ReadValue(Reloaded, "Software\\Keep", "Kept").Bytes, Dword(2));

  // Without a sub-key the tree empties the key itself and keeps it.
  HKEY Keep = CreateKey(Reloaded, "Software\\Keep");
  EXPECT_EQ(Reloaded.DeleteTree(Keep, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(Reloaded, "Software\\Keep", "Kept").Status, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Reloaded.DeleteKey(HKEY_CURRENT_USER, nullptr), ERROR_ACCESS_DENIED);  // never a root
}

TEST(Registry, EnumeratesValuesInOrderOfCreationAndKeysByName) {
  FRegistryStore Store("");
  HKEY Key = CreateKey(Store, GameKey);
  // The names are neither in alphabetical order nor in one letter case, so order of creation and
  // order by name give different lists.
  for (const char* Name : {"Zeta", "alpha", "Mid"}) {
    SetDword(Store, Key, Name, 1);
    CreateKey(Store, (std::string(GameKey) + "\\" + Name).c_str());
  }
  SetDword(Store, Key, "ZETA", 2);  // the same value, case aside: it keeps its place and name

  std::vector<std::string> Values;
  char Name[64];
  // The loop has no upper limit and ends at ERROR_NO_MORE_ITEMS. Any other failure stops the test,
  // so it cannot run on for ever.
  for (uint32_t Index = 0;; ++Index) {
    // Takes the room in and gives the name's length out, without the terminator, so it has to be
    // set again on each pass.
    uint32_t NameSize = sizeof(Name);
    const int32_t Status = Store.EnumValue(Key, Index, Name, &NameSize, nullptr, nullptr, nullptr);
    if (Status == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(Status, ERROR_SUCCESS);
    EXPECT_EQ(NameSize, strlen(Name));
    Values.push_back(Name);
  }
  EXPECT_EQ(Values, (std::vector<std::string>{"Zeta", "alpha", "Mid"}));

  std::vector<std::string> Keys;
  for (uint32_t Index = 0; Store.EnumKey(Key, Index, Name, sizeof(Name)) == ERROR_SUCCESS; ++Index) {
    Keys.push_back(Name);
  }
  // Sorted without regard to case. Plain byte order would put "Mid" and "Zeta" before "alpha".
  EXPECT_EQ(Keys, (std::vector<std::string>{"alpha", "Mid", "Zeta"}));
  EXPECT_EQ(Store.EnumKey(Key, 0, Name, 5), ERROR_MORE_DATA);  // "alpha" and its terminator need 6
}

TEST(Registry, StaleOrTruncatedTemporaryFileDoesNotLoseTheLastGoodState) {
  FTestFolder Folder;
  const std::string Path = Folder / "registry.txt";
  {
    FRegistryStore Store(Path);
    SetDword(Store, CreateKey(Store, GameKey), "Run32Bit", 1);
  }
  // Kept so that half of a real file can serve as the torn copy below.
  const std::string Good = ReadTextFile(Path);
  // What a crash in the middle of a write leaves behind.
  WriteTextFile(Path + ".tmp.AbC123", Good.substr(0, Good.size() / 2));
  WriteTextFile(Path + ".tmp.XyZ789", "garbage");
  {
    // Has to read the real file and pass over the two leftovers, then still manage to write with
    // them in the folder.
    FRegistryStore Store(Path);
    EXPECT_EQ(ReadValue(Store, GameKey, "Run32Bit").Bytes, Dword(1));
    SetDword(Store, CreateKey(Store, GameKey), "Run32Bit", 0);
  }
  FRegistryStore Reloaded(Path);
  EXPECT_EQ(ReadValue(Reloaded, GameKey, "Run32Bit").Bytes, Dword(0));
  // No file was set aside, so the store did not judge the real one to be damaged.
  EXPECT_FALSE(std::filesystem::exists(Path + ".bad"));
}

TEST(Registry, DamagedFileStartsEmptyAndIsKeptAside) {
  // The undamaged form of the texts below, with one key and one value.
  const std::string Good =
      "GLOAM-REGISTRY 1\n[HKEY_CURRENT_USER\\Software]\n\"V\"=dword:00000001\nEND\n";
  const char* const Damaged[] = {
      "",                                                                   // empty
      "GLOAM-REGISTRY 1\n[HKEY_CURRENT_USER\\Software]\n\"V\"=dword:0000",  // truncated
      "GLOAM-REGISTRY 1\n[HKEY_CURRENT_USER\\Software]\n\"V\"=dword:00000001\n",  // no end line
      "GLOAM-REGISTRY 2\nEND\n",                                            // a later format
      "GLOAM-REGISTRY 1\n\"V\"=dword:00000001\nEND\n",                      // a value outside any key
      "GLOAM-REGISTRY 1\n[HKEY_NOWHERE\\Software]\nEND\n",                  // an unknown root
      "GLOAM-REGISTRY 1\n[HKEY_CURRENT_USER\\Software]\n\"V\"=sz:\"\\q\"\nEND\n",   // a bad escape
      "GLOAM-REGISTRY 1\n[HKEY_CURRENT_USER\\Software]\n\"V\"=hex(3):0,\nEND\n",   // bad bytes
      "GLOAM-REGISTRY 1\n[HKEY_CURRENT_USER\\Soft%zzware]\nEND\n",          // a bad key escape
      "\x7f\x45\x4c\x46\x02\x01\x01",                                       // not text at all
  };
  // The good text loads, so each failure below is the damage alone.
  {
    // A fresh folder for each case, so nothing set aside by one can be found by another.
    FTestFolder Folder;
    WriteTextFile(Folder / "registry.txt", Good);
    FRegistryStore Store(Folder / "registry.txt");
    EXPECT_EQ(ReadValue(Store, "Software", "V").Bytes, Dword(1));
  }
  for (const char* Text : Damaged) {
    FTestFolder Folder;
    const std::string Path = Folder / "registry.txt";
    WriteTextFile(Path, Text);
    FRegistryStore Store(Path);
    // Nothing is salvaged. Even where the value's own line is whole, as in the text without an end
    // line, the value must not show up.
    EXPECT_EQ(ReadValue(Store, "Software", "V").Status, ERROR_FILE_NOT_FOUND) << Text;
    // The damaged text is kept unchanged under the added ".bad" ending. It is moved and not
    // copied, so the original path is free.
    EXPECT_EQ(ReadTextFile(Path + ".bad"), Text);
    EXPECT_FALSE(std::filesystem::exists(Path));
    // The next change writes a fresh, good file.
    EXPECT_EQ(SetDword(Store, CreateKey(Store, "Software"), "W", 5), ERROR_SUCCESS);
    // Opened while the first store still exists, which works because a change is written at once
    // unless automatic flushing is off.
    FRegistryStore Reloaded(Path);
    EXPECT_EQ(ReadValue(Reloaded, "Software", "W").Bytes, Dword(5)) << Text;
  }
}

TEST(Registry, FailedWriteIsReportedAndRetried) {
  FTestFolder Folder;
  // An ordinary file takes the name of the folder the store needs, so neither the folder nor the
  // registry file can be made.
  WriteTextFile(Folder / "blocker", "a file where the folder should be");
  FRegistryStore Store(Folder / "blocker/registry.txt");
  HKEY Key{};
  // Reports the failed write but still fills in Key, as the change was made in memory. The next
  // call depends on that handle.
  EXPECT_EQ(Store.CreateKey(HKEY_CURRENT_USER, GameKey, 0, KEY_ALL_ACCESS, &Key, nullptr), ERROR_WRITE_FAULT);
  EXPECT_EQ(SetDword(Store, Key, "Run32Bit", 1), ERROR_WRITE_FAULT);
  EXPECT_EQ(ReadValue(Store, GameKey, "Run32Bit").Bytes, Dword(1));  // kept for this run
  EXPECT_FALSE(Store.Flush());
  // With the obstacle gone, Flush can make the folder and write everything still pending, though
  // no new change was made.
  std::filesystem::remove(Folder / "blocker");
  EXPECT_TRUE(Store.Flush());
  FRegistryStore Reloaded(Folder / "blocker/registry.txt");
  EXPECT_EQ(ReadValue(Reloaded, GameKey, "Run32Bit").Bytes, Dword(1));
}

// The file is replaced (a new one renamed over it) on every write, so its inode tells writes apart.
ino_t FileIdentity(const std::string& Path) {
  // Stays zeroed when stat fails, so the caller gets 0 and a failed expectation that names the
  // path.
  struct stat Info {};
  EXPECT_EQ(stat(Path.c_str(), &Info), 0) << Path;
  return Info.st_ino;
}

TEST(Registry, TheSameValueAgainWritesNothingAndAnUnwrittenChangeIsRetried) {
  FTestFolder Folder;
  const std::string Path = Folder / "registry.txt";
  FRegistryStore Store(Path);
  HKEY Key = CreateKey(Store, GameKey);
  ASSERT_EQ(SetDword(Store, Key, "ConvolutionReverb", 2), ERROR_SUCCESS);
  ASSERT_EQ(SetText(Store, Key, "Name", "a"), ERROR_SUCCESS);
  // Taken after both values are in place, so a later difference can come only from the repeated
  // calls.
  const ino_t Written = FileIdentity(Path);
  EXPECT_EQ(SetDword(Store, Key, "ConvolutionReverb", 2), ERROR_SUCCESS);
  EXPECT_EQ(SetText(Store, Key, "Name", "a"), ERROR_SUCCESS);
  EXPECT_EQ(FileIdentity(Path), Written) << "unchanged values leave the file alone";
  // Another type or other bytes are a change.
  const uint16_t Short = 2;
  // The number is still 2, but its type and its length of two bytes differ, so it must count as a
  // change.
  EXPECT_EQ(Store.SetValue(Key, "ConvolutionReverb", REG_BINARY, (const uint8_t*)&Short, sizeof(Short)), ERROR_SUCCESS);
  const ino_t Retyped = FileIdentity(Path);
  EXPECT_NE(Retyped, Written);
  EXPECT_EQ(SetText(Store, Key, "Name", "b"), ERROR_SUCCESS);
  // Compared with the file just before it and not with the first one, because the system may reuse
  // the inode of a file that is gone.
  EXPECT_NE(FileIdentity(Path), Retyped);

  // A store whose last change could not be written writes it when the same value comes again.
  WriteTextFile(Folder / "blocker", "a file where the folder should be");
  FRegistryStore Blocked(Folder / "blocker/registry.txt");
  HKEY BlockedKey{};
  EXPECT_EQ(Blocked.CreateKey(HKEY_CURRENT_USER, GameKey, 0, KEY_ALL_ACCESS, &BlockedKey, nullptr), ERROR_WRITE_FAULT);
  EXPECT_EQ(SetDword(Blocked, BlockedKey, "Run32Bit", 0), ERROR_WRITE_FAULT);
  // The value in memory is already the same here. Skipping the write on that ground alone would
  // report success for data that is not on the disk.
  EXPECT_EQ(SetDword(Blocked, BlockedKey, "Run32Bit", 0), ERROR_WRITE_FAULT) << "still unwritten";
  std::filesystem::remove(Folder / "blocker");
  // The same value a third time now gets through, and takes the pending key with it.
  EXPECT_EQ(SetDword(Blocked, BlockedKey, "Run32Bit", 0), ERROR_SUCCESS);
  FRegistryStore Reloaded(Folder / "blocker/registry.txt");
  EXPECT_EQ(ReadValue(Reloaded, GameKey, "Run32Bit").Bytes, Dword(0));
}

TEST(Registry, BatchedChangesWaitForFlush) {
  FTestFolder Folder;
  const std::string Path = Folder / "registry.txt";
  FRegistryStore Store(Path);
  // Changes now stay in memory, so not even creating the key makes a file.
  Store.SetAutoFlush(false);
  SetDword(Store, CreateKey(Store, GameKey), "A", 1);
  EXPECT_FALSE(std::filesystem::exists(Path));
  EXPECT_TRUE(Store.Flush());
  // Opened while the first store is still alive, so the data it finds comes from the Flush and not
  // from a write at the end of the scope.
  FRegistryStore Reloaded(Path);
  EXPECT_EQ(ReadValue(Reloaded, GameKey, "A").Bytes, Dword(1));
}

TEST(Registry, TwoStoresOnTwoPathsAreIndependent) {
  FTestFolder Folder;
  FRegistryStore First(Folder / "one.txt");
  FRegistryStore Second(Folder / "two.txt");
  SetDword(First, CreateKey(First, GameKey), "Which", 1);
  SetDword(Second, CreateKey(Second, GameKey), "Which", 2);
  EXPECT_EQ(ReadValue(First, GameKey, "Which").Bytes, Dword(1));
  EXPECT_EQ(ReadValue(Second, GameKey, "Which").Bytes, Dword(2));
  // A handle belongs to the store that made it.
  HKEY Key = CreateKey(First, GameKey);
  uint32_t Size = 0;
  // The second store has the same key and value name, so only the handle can be the reason for the
  // refusal.
  EXPECT_EQ(Second.QueryValue(Key, "Which", nullptr, nullptr, &Size), ERROR_INVALID_HANDLE);
  FRegistryStore FirstAgain(Folder / "one.txt");
  EXPECT_EQ(ReadValue(FirstAgain, GameKey, "Which").Bytes, Dword(1));
}

TEST(Registry, InMemoryStoreWritesNothing) {
  FTestFolder Folder;
  {
    FRegistryStore Store("");
    EXPECT_TRUE(Store.IsInMemory());
    SetDword(Store, CreateKey(Store, GameKey), "A", 1);
    // Succeeds although there is nowhere to write, so callers need no special case for a store in
    // memory.
    EXPECT_TRUE(Store.Flush());
  }
  EXPECT_TRUE(std::filesystem::is_empty(Folder.GetPath()));
}

TEST(Registry, ConcurrentWritersLoseNothing) {
  FTestFolder Folder;
  const std::string Path = Folder / "registry.txt";
  {
    FRegistryStore Store(Path);
    // The file is written once, when the store goes out of scope at the end of the block, as
    // nothing calls Flush here.
    Store.SetAutoFlush(false);
    std::vector<std::thread> Threads;
    for (int Thread = 0; Thread < 4; ++Thread) {
      // The number is captured by value, because the loop changes its variable while the threads
      // run. The store is shared by reference, and that sharing is what the test is about.
      Threads.emplace_back([&Store, Thread] {
        const std::string KeyPath = std::string(GameKey) + "\\T" + std::to_string(Thread);
        for (uint32_t Index = 0; Index < 50; ++Index) {
          // Opened and closed again on each pass, so the threads also compete in making and
          // dropping handles and not only in setting values.
          HKEY Key{};
          Store.CreateKey(HKEY_CURRENT_USER, KeyPath.c_str(), 0, KEY_ALL_ACCESS, &Key, nullptr);
          SetDword(Store, Key, ("V" + std::to_string(Index)).c_str(), Index);
          Store.CloseKey(Key);
        }
      });
    }
    // All threads must end before the block does, since they use the store by reference.
    for (std::thread& Thread : Threads) Thread.join();
  }
  FRegistryStore Reloaded(Path);
  // Four threads with 50 values each make 200 to find. A result that failed inside a thread would
  // show up here as missing bytes.
  for (int Thread = 0; Thread < 4; ++Thread) {
    const std::string KeyPath = std::string(GameKey) + "\\T" + std::to_string(Thread);
    for (uint32_t Index = 0; Index < 50; ++Index) {
      EXPECT_EQ(ReadValue(Reloaded, KeyPath.c_str(), ("V" + std::to_string(Index)).c_str()).Bytes, Dword(Index));
    }
  }
}

// Restores the variables the process store's choice reads.
class FRegistryEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* Name : Names) {
      const char* Value = getenv(Name);
      // An unset variable is stored as nothing, which differs from one set to an empty text. The
      // text is copied, since later setenv calls may invalidate the pointer.
      Saved.push_back(Value ? std::optional<std::string>(Value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (size_t Index = 0; Index < Names.size(); ++Index) {
      if (Saved[Index]) {
        setenv(Names[Index], Saved[Index]->c_str(), 1);
      } else {
        unsetenv(Names[Index]);
      }
    }
    // Comes after the variables are restored, so a store chosen later reads the original settings
    // and not those of the test.
    ResetRegistryStore();
  }
  // The order matters: Saved runs parallel to this list, and the path test matches its columns to
  // these places.
  const std::vector<const char*> Names = {"GLOAM_REGISTRY_FILE", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::optional<std::string>> Saved;
};

TEST_F(FRegistryEnvironment, DefaultPathFollowsTheEnvironment) {
  // A null entry means the variable is unset, while an empty text means it is set but empty.
  struct FCase {
    const char* File;
    const char* Config;
    const char* Home;
    const char* Expected;
  } const Cases[] = {
      {"/tmp/x/reg.txt", "/cfg", "/home/u", "/tmp/x/reg.txt"},
      {":memory:", "/cfg", "/home/u", ""},
      {nullptr, "/cfg", "/home/u", "/cfg/Gloam/registry.txt"},
      {"", "relative/cfg", "/home/u", "/home/u/.config/Gloam/registry.txt"},  // XDG ignores relative folders
      {nullptr, nullptr, "/home/u", "/home/u/.config/Gloam/registry.txt"},
  };
  for (const FCase& Case : Cases) {
    for (size_t Index = 0; Index < Names.size(); ++Index) {
      // Place 0 is the file variable, 1 the config folder and 2 the home folder, as listed in
      // Names.
      const char* Value = Index == 0 ? Case.File : Index == 1 ? Case.Config : Case.Home;
      if (Value) {
        setenv(Names[Index], Value, 1);
      } else {
        unsetenv(Names[Index]);
      }
    }
    EXPECT_EQ(GetDefaultRegistryStorePath(), Case.Expected) << Case.Expected;
  }
}

TEST_F(FRegistryEnvironment, WindowsFunctionsUseTheProcessStore) {
  FTestFolder Folder;
  setenv("GLOAM_REGISTRY_FILE", (Folder / "env.txt").c_str(), 1);
  // Drops any store chosen earlier, so the next use reads the variable just set.
  ResetRegistryStore();
  EXPECT_EQ(GetRegistryStore()->GetFilePath(), Folder / "env.txt");

  // A path set in code takes over from the environment variable.
  SetRegistryStorePath(Folder / "process.txt");
  HKEY Key{};
  uint32_t Disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Brannock Tervon\\Gloam\\", 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &Key, &Disposition),
            ERROR_SUCCESS);
  // Tells a new key from one that was merely opened, which also shows that this store started
  // empty.
  EXPECT_EQ(Disposition, (uint32_t)REG_CREATED_NEW_KEY);
  const uint32_t One = 1;
  EXPECT_EQ(RegSetValueEx(Key, "Run32Bit", 0, REG_DWORD, (const uint8_t*)&One, 4), ERROR_SUCCESS);
  uint32_t Read = 0, Size = 4, Type = 0;
  EXPECT_EQ(RegQueryValueEx(Key, "run32bit", nullptr, &Type, (uint8_t*)&Read, &Size), ERROR_SUCCESS);
  EXPECT_EQ(Read, 1u);
  EXPECT_EQ(RegCloseKey(Key), ERROR_SUCCESS);
  // The store on the environment's path was opened but not changed, so no file was made for it.
  EXPECT_FALSE(std::filesystem::exists(Folder / "env.txt"));

  FRegistryStore Reloaded(Folder / "process.txt");
  EXPECT_EQ(ReadValue(Reloaded, GameKey, "Run32Bit").Bytes, Dword(1));

  // Replaces the process store with an empty one, so the key written above can no longer be found
  // through the Windows functions.
  SetRegistryStoreInMemory();
  EXPECT_TRUE(GetRegistryStore()->IsInMemory());
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, GameKey, 0, KEY_READ, &Key), ERROR_FILE_NOT_FOUND);
}

}  // namespace
