// A fresh folder per test under the test run's temporary root, with helpers to write, read and
// date files in it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class FConfigTestFolder {
public:
  FConfigTestFolder() {
    const char* Root = std::getenv("GLOAM_TEST_ROOT");
    const testing::TestInfo* Info = testing::UnitTest::GetInstance()->current_test_info();
    std::string Name = std::string(Info->test_suite_name()) + "_" + Info->name();
    for (char& C : Name) {
      if (C == '/') C = '_';
    }
    Path = std::filesystem::path(Root && *Root ? Root : "/tmp") / "config" / Name;
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
  }
  ~FConfigTestFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(Path, Ignored);
  }

  // The full path of a file in the folder, with '/' separators.
  std::string operator/(const std::string& Relative) const { return (Path / Relative).generic_string(); }

  static void Write(const std::string& File, const std::string& Bytes) {
    std::filesystem::create_directories(std::filesystem::path(File).parent_path());
    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out << Bytes;
  }
  static std::string Read(const std::string& File) {
    std::ifstream In(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  // Dates a file SecondsFromNow from now (negative: in the past).
  static void SetAge(const std::string& File, int SecondsFromNow) {
    std::filesystem::last_write_time(File, std::filesystem::file_time_type::clock::now() +
                                               std::chrono::seconds(SecondsFromNow));
  }

  std::filesystem::path Path;
};
