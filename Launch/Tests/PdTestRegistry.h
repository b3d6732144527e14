// A fixture that gives each test a registry of its own, in a fresh temporary file, with an empty
// registry cache, and raw access to the store behind the cache.
#pragma once

#include "PortRegistry.h"
#include "PortSettings.h"
#include "WinError.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

class FPdRegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* Root = getenv("GLOAM_TEST_ROOT");
    std::string Template = std::string(Root && *Root ? Root : "/tmp") + "/registry-XXXXXX";
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    Folder = Template;
    SetRegistryStorePath(Folder + "/registry.txt");
    ClearRegistryCache();
  }

  void TearDown() override {
    ResetRegistryStore();
    ClearRegistryCache();
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
  }

  // A store whose file can never be written: its folder is a plain file.
  void UseUnwritableStore() {
    const std::string Blocker = Folder + "/not-a-folder";
    FILE* File = fopen(Blocker.c_str(), "w");
    ASSERT_NE(File, nullptr);
    fclose(File);
    SetRegistryStorePath(Blocker + "/registry.txt");
  }

  static std::string KeyPath(const char* SubKey) { return std::string(PortRegistryKey) + "\\" + SubKey; }

  // Writes straight into the store, past the cache.
  static void SetRaw(const char* SubKey, const char* Name, uint32_t Type, const void* Data, uint32_t Size) {
    HKEY Key{};
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, KeyPath(SubKey).c_str(), 0, "", REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &Key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(Key, Name, 0, Type, (const uint8_t*)Data, Size), ERROR_SUCCESS);
    RegCloseKey(Key);
  }
  static void SetRawDword(const char* SubKey, const char* Name, uint32_t Value) {
    SetRaw(SubKey, Name, REG_DWORD, &Value, sizeof(Value));
  }
  static void SetRawText(const char* SubKey, const char* Name, const std::string& Text) {
    SetRaw(SubKey, Name, REG_SZ, Text.c_str(), (uint32_t)Text.size() + 1);
  }

  // Reads straight from the store: false when the value is missing.
  static bool GetRaw(const char* SubKey, const char* Name, uint32_t& Type, std::vector<uint8_t>& Data) {
    HKEY Key{};
    if (RegOpenKeyEx(HKEY_CURRENT_USER, KeyPath(SubKey).c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
    uint32_t Size = 0;
    bool bFound = RegQueryValueEx(Key, Name, nullptr, &Type, nullptr, &Size) == ERROR_SUCCESS;
    Data.assign(Size, 0);
    if (bFound && Size) bFound = RegQueryValueEx(Key, Name, nullptr, &Type, Data.data(), &Size) == ERROR_SUCCESS;
    RegCloseKey(Key);
    return bFound;
  }
  static bool GetRawDword(const char* SubKey, const char* Name, uint32_t& Value) {
    uint32_t Type = REG_NONE;
    std::vector<uint8_t> Data;
    if (!GetRaw(SubKey, Name, Type, Data) || Type != REG_DWORD || Data.size() != 4) return false;
    memcpy(&Value, Data.data(), 4);
    return true;
  }
  // The text without its terminator, or "<missing>".
  static std::string GetRawText(const char* SubKey, const char* Name) {
    uint32_t Type = REG_NONE;
    std::vector<uint8_t> Data;
    if (!GetRaw(SubKey, Name, Type, Data) || Type != REG_SZ) return "<missing>";
    if (!Data.empty() && Data.back() == 0) Data.pop_back();
    return std::string(Data.begin(), Data.end());
  }

  std::string Folder;
};
