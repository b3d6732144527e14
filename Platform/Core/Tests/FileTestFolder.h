// A fresh folder per test under the test program's temporary root, with small helpers to lay out
// and inspect files by hand (through the standard library, not through the code under test).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

class FTestFolder {
public:
  FTestFolder() {
    const char* Root = getenv("GLOAM_TEST_ROOT");
    std::string Pattern = std::string(Root && *Root ? Root : "/tmp") + "/files-XXXXXX";
    if (!mkdtemp(Pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    RootPath = Pattern;
  }
  ~FTestFolder() {
    std::error_code Ignored;
    // Read-only files and folders made by a test must not stop the clean-up.
    for (auto It = std::filesystem::recursive_directory_iterator(RootPath, Ignored);
         It != std::filesystem::recursive_directory_iterator(); It.increment(Ignored)) {
      if (!It->is_symlink()) std::filesystem::permissions(It->path(), std::filesystem::perms::owner_all,
                                                          std::filesystem::perm_options::add, Ignored);
    }
    std::filesystem::remove_all(RootPath, Ignored);
  }
  FTestFolder(const FTestFolder&) = delete;
  FTestFolder& operator=(const FTestFolder&) = delete;

  const std::string& Root() const { return RootPath; }
  std::string operator/(const std::string& Relative) const { return RootPath + "/" + Relative; }

  void Write(const std::string& Relative, const std::string& Contents) const {
    const std::filesystem::path Path = *this / Relative;
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Contents;
  }
  // The file's bytes, or "<missing>".
  std::string Read(const std::string& Relative) const {
    std::ifstream In(*this / Relative, std::ios::binary);
    if (!In) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& Relative) const { return std::filesystem::exists(*this / Relative); }
  // The entry names of a folder, sorted: shows leftover temporary files.
  std::vector<std::string> List(const std::string& Relative = ".") const {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(*this / Relative)) {
      Names.push_back(Entry.path().filename().string());
    }
    std::sort(Names.begin(), Names.end());
    return Names;
  }

private:
  std::string RootPath;
};

// Changes the current directory for its lifetime.
class FScopedCurrentDirectory {
public:
  explicit FScopedCurrentDirectory(const std::string& Dir) : Previous(std::filesystem::current_path()) {
    std::filesystem::current_path(Dir);
  }
  ~FScopedCurrentDirectory() {
    std::error_code Ignored;
    std::filesystem::current_path(Previous, Ignored);
  }

private:
  std::filesystem::path Previous;
};
