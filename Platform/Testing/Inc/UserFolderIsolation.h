// Points the user's folders (HOME and the XDG base directories) at folders below Root, made now, so
// that a program that must not touch the real user's files (a test program, a fuzz program) reads
// and writes there.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline void PointUserFoldersAt(const std::string& Root) {
  const std::string Home = Root + "/home";
  const struct {
    const char* Name;
    std::string Value;
  } Vars[] = {
      {"HOME", Home},
      {"XDG_CONFIG_HOME", Home + "/.config"},
      {"XDG_DATA_HOME", Home + "/.local/share"},
      {"XDG_CACHE_HOME", Home + "/.cache"},
      {"XDG_STATE_HOME", Home + "/.local/state"},
      {"XDG_DOCUMENTS_DIR", Home + "/Documents"},
  };
  for (const auto& Var : Vars) {
    std::error_code Ignored;
    std::filesystem::create_directories(Var.Value, Ignored);
    setenv(Var.Name, Var.Value.c_str(), 1);
  }
}
