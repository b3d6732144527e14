// Entry point of every test program. Before any test runs it points the user's folders (HOME and
// the XDG base directories) and the registry store at a fresh temporary folder, so that no test
// can read or write the real user's files, then runs GoogleTest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

std::string GTestRoot;

void RemoveTestRoot() {
  if (!GTestRoot.empty()) {
    std::error_code Ignored;
    std::filesystem::remove_all(GTestRoot, Ignored);
  }
}

void IsolateUserFolders() {
  // A copy of a test program started by a test (a death test's, a child killed on purpose) makes
  // its folder inside its parent's, so the parent's clean-up removes it even when the child ends
  // with _exit or a signal.
  const char* Parent = getenv("GLOAM_TEST_ROOT");
  const char* Tmp = getenv("TMPDIR");
  std::string Pattern;
  if (Parent && *Parent && std::filesystem::is_directory(Parent))
    Pattern = std::string(Parent) + "/child-XXXXXX";
  else
    Pattern = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/gloam-test-XXXXXX";
  if (!mkdtemp(Pattern.data())) {
    perror("mkdtemp");
    exit(2);
  }
  GTestRoot = Pattern;
  const std::string Home = GTestRoot + "/home";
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
      {"GLOAM_TEST_ROOT", GTestRoot},
  };
  for (const auto& Var : Vars) {
    std::error_code Ignored;
    std::filesystem::create_directories(Var.Value, Ignored);
    setenv(Var.Name, Var.Value.c_str(), 1);
  }
  // Death tests fork children that must not remove the folder the parent still uses.
  static const pid_t Owner = getpid();
  atexit([] {
    if (getpid() == Owner) RemoveTestRoot();
  });
}

}  // namespace

// The process start-up of a program whose code needs it (the name table, the native classes):
// TestStartup.cpp, built into the test programs that ask for it (cmake/Gloam.cmake). It runs
// once, after the folders are isolated and before any test.
// GLOAM_TEST_NO_STARTUP=1 leaves it out, for death tests of what happens before start-up.
__attribute__((weak)) void GloamTestsStartup();

bool SkipStartup() {
  const char* Skip = getenv("GLOAM_TEST_NO_STARTUP");
  return Skip && std::string(Skip) == "1";
}

int main(int argc, char** argv) {
  IsolateUserFolders();
  if (GloamTestsStartup && !SkipStartup()) GloamTestsStartup();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
