// Entry point of every test program. Before any test runs it points the user's folders (HOME and
// the XDG base directories) and the registry store at a fresh temporary folder, so that no test
// can read or write the real user's files, then runs GoogleTest. The tests share the process:
// before each one the registered process state is put back (TestStateReset.h), and a death test
// forks only while the process has no other thread.
#include "TestStateReset.h"
#include "UserFolderIsolation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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
  PointUserFoldersAt(GTestRoot);
  setenv("GLOAM_TEST_ROOT", GTestRoot.c_str(), 1);
  // Death tests fork children that must not remove the folder the parent still uses.
  static const pid_t Owner = getpid();
  atexit([] {
    if (getpid() == Owner) RemoveTestRoot();
  });
}

std::vector<void (*)()>& StateResets() {
  static std::vector<void (*)()> Resets;
  return Resets;
}

// The threads of the process, from /proc.
size_t CountThreads() {
  std::error_code Error;
  size_t Count = 0;
  for (std::filesystem::directory_iterator It("/proc/self/task", Error), End; !Error && It != End; It.increment(Error)) {
    ++Count;
  }
  return Count;
}

// Before each test: the process state back as the start-up left it. A death test's child is a
// fork of the process ("fast"), which is only sound while no other thread may hold a lock; with
// threads about (worker pools, a rendering thread a test before left running) it is a fresh run of
// the program instead ("threadsafe"). A style given on the command line is kept.
class FTestIsolation : public testing::EmptyTestEventListener {
public:
  FTestIsolation() : bChooseDeathTestStyle(GTEST_FLAG_GET(death_test_style) == "fast") {}

  void OnTestStart(const testing::TestInfo& /*Test*/) override {
    for (void (*Reset)() : StateResets()) Reset();
    if (bChooseDeathTestStyle) GTEST_FLAG_SET(death_test_style, CountThreads() > 1 ? "threadsafe" : "fast");
  }

private:
  const bool bChooseDeathTestStyle;
};

}  // namespace

FTestStateReset::FTestStateReset(void (*Reset)()) { StateResets().push_back(Reset); }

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
  testing::UnitTest::GetInstance()->listeners().Append(new FTestIsolation);
  return RUN_ALL_TESTS();
}
