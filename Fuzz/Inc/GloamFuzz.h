// The fuzz targets: one per input the game reads from outside (saves, the profile, content,
// texts, animation blocks, expressions, configuration, navigation data). Each feeds one input to
// the game's own readers, as a run reads it, and makes its seeds with the game's own writers and
// from the shipped files. The fuzz programs (scripts/fuzz) call a target for every input libFuzzer
// makes; the regression test calls it on every input kept under Fuzz/Regressions/<target>/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FFuzzTarget {
  // The folder name of its regressions and corpus ("checkpoint").
  const char* Name;
  // Reads one input. True when the game took it whole: every seed must be taken, or the target
  // no longer reaches past the readers' first checks.
  bool (*Run)(const std::uint8_t* Data, std::size_t Size);
  // Inputs the game writes or ships, to start the corpus from.
  void (*MakeSeeds)(std::vector<std::string>& OutSeeds);
};

const std::vector<FFuzzTarget>& GetFuzzTargets();
// Null when there is no target of that name.
const FFuzzTarget* FindFuzzTarget(const std::string& Name);
// One input through the target, as the fuzz programs and the regression test feed it: what the
// inputs left unreferenced is collected every so many.
bool RunFuzzInput(const FFuzzTarget& Target, const std::uint8_t* Data, std::size_t Size);

// The process start-up every target needs, once, before the first input: the name table, the
// object system with the game's classes, the shipped configuration (in memory), content and
// texts of the source tree. With bOwnUserFolders the user's folders are pointed at a fresh
// temporary folder first (a test program has done so already). Later calls do nothing.
void GloamFuzzStartup(bool bOwnUserFolders);

// The source tree the programs were built from.
std::string GetFuzzSourceDir();
