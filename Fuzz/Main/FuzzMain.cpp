// The fuzz program: libFuzzer's entry points over one target of Fuzz/. The target is the one the
// program is called by ("fuzz-checkpoint", a link to the program) or GLOAM_FUZZ_TARGET names.
// With GLOAM_FUZZ_WRITE_SEEDS=<folder> it writes the target's seeds there and ends.
#include "GloamFuzz.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const FFuzzTarget* GTarget = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  const char* Named = std::getenv("GLOAM_FUZZ_TARGET");
  std::string Name = Named && *Named ? Named : "";
  if (Name.empty() && *Argc > 0) {
    const std::string Program = std::filesystem::path((*Argv)[0]).filename().string();
    if (Program.rfind("fuzz-", 0) == 0) Name = Program.substr(5);
  }
  GTarget = FindFuzzTarget(Name);
  if (!GTarget) {
    std::fprintf(stderr, "No fuzz target \"%s\"; the targets are:", Name.c_str());
    for (const FFuzzTarget& Target : GetFuzzTargets()) std::fprintf(stderr, " %s", Target.Name);
    std::fprintf(stderr, "\n");
    std::exit(2);
  }
  GloamFuzzStartup(true);
  const char* SeedFolder = std::getenv("GLOAM_FUZZ_WRITE_SEEDS");
  if (SeedFolder && *SeedFolder) {
    std::vector<std::string> Seeds;
    GTarget->MakeSeeds(Seeds);
    std::filesystem::create_directories(SeedFolder);
    for (size_t Index = 0; Index < Seeds.size(); ++Index) {
      const std::string Path = std::string(SeedFolder) + "/seed-" + std::to_string(Index);
      std::ofstream(Path, std::ios::binary).write(Seeds[Index].data(), (std::streamsize)Seeds[Index].size());
    }
    std::fprintf(stderr, "%zu seeds of %s written to %s\n", Seeds.size(), GTarget->Name, SeedFolder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  RunFuzzInput(*GTarget, Data, Size);
  return 0;
}
