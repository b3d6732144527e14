/*
 * Checks how shader cache files are named and how global shader maps are saved to them and loaded
 * back. The round-trip tests compile a full map, save it, load the file into a second, empty map
 * and compare shader counts and code. One of the two shader types registered here asks for a
 * package version above the current one, so a load returns at least one shader fewer than was
 * saved. The cache location is process-wide state: the fixture resets it after each test and gives
 * each test a temporary folder of its own.
 */
#include "GlobalShader.h"
#include "ShaderCache.h"
#include "UnArchive.h"
#include "UnCoreGlobals.h"
#include "UnFile.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The body never uses MinVersion. It makes the two instantiations separate types, and each
// registration below repeats it as its version argument.
template <INT MinVersion> class TCacheTestPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(TCacheTestPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  TCacheTestPS() = default;
  explicit TCacheTestPS(const CompiledShaderInitializerType& Initializer) : FGlobalShader(Initializer) {}
};
// One a cache of this build may hold, one that needs a newer package version than any file has.
IMPLEMENT_SHADER_TYPE(template <>, TCacheTestPS<1>, TEXT("CacheTest"), TEXT("OldEnoughPS"), SF_Pixel, 1, 0);
IMPLEMENT_SHADER_TYPE(template <>, TCacheTestPS<GPackageFileVersion + 1>, TEXT("CacheTest"), TEXT("TooNewPS"), SF_Pixel,
                      GPackageFileVersion + 1, 0);

// These two functions build the shaders of the type made by hand in the last test. That type has
// no class of its own, so both return a plain FGlobalShader.
FShader* ConstructGlobalShader() { return new FGlobalShader(); }
FShader* ConstructCompiledGlobalShader(const FShader::CompiledShaderInitializerType& Initializer) {
  return new FGlobalShader(Initializer);
}

class ShaderCacheFileTest : public testing::Test {
protected:
  void SetUp() override {
    const char* Root = getenv("GLOAM_TEST_ROOT");
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and Pattern holds the real
    // folder name afterwards. An unset or empty variable falls back to /tmp.
    std::string Pattern = std::string(Root && *Root ? Root : "/tmp") + "/shadercache-XXXXXX";
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Folder = Pattern;
  }
  void TearDown() override {
    ResetShaderCacheLocation();
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the teardown.
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
  }
  // A file that can't be opened reads as an empty vector, not as an error.
  std::vector<char> ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(In), {});
  }
  void WriteFile(const std::string& Path, const std::vector<char>& Bytes) {
    // Opening truncates, so a shorter cut fully replaces the longer file before it. The temporary
    // stream closes at the end of the statement, which puts the bytes in the file before the next
    // load.
    std::ofstream(Path, std::ios::binary).write(Bytes.data(), (std::streamsize)Bytes.size());
  }

  std::string Folder;
  // The engine's naming alone.
  FScopedHookMute NoStemListeners = GShaderCacheStemHook.MuteListeners();
};

TEST_F(ShaderCacheFileTest, NamesFollowTheLayoutTheStemAndThePlatform) {
  // In the cooked layout the third value is joined to the directory with no separator: CookedPC
  // and Console give CookedPCConsole.
  SetShaderCacheLocation({TRUE, FString(TEXT("/game/CookedPC")), FString(TEXT("Console"))});
  EXPECT_EQ(GetLocalShaderCacheFilename(SP_PCD3D_SM5),
            FString(TEXT("/game/CookedPCConsole/LocalShaderCache-PC-D3D-SM5.upk")));
  EXPECT_EQ(GetGlobalShaderCacheFilename(SP_PCD3D_SM3),
            FString(TEXT("/game/CookedPCConsole/GlobalShaderCache-PC-D3D-SM3.bin")));
  // Outside the cooked layout the third value is left out of the path.
  SetShaderCacheLocation({FALSE, FString(TEXT("/game/Content")), FString(TEXT("Ignored"))});
  EXPECT_EQ(GetGlobalReferenceShaderCacheFilename(SP_PCD3D_SM4),
            FString(TEXT("/game/Content/GlobalRefShaderCache-PC-D3D-SM4.bin")));
  EXPECT_EQ(GetShaderCacheFileName(TEXT("RefShaderCache"), TEXT("upk"), (EShaderPlatform)3),
            FString(TEXT("/game/Content/RefShaderCache-Unknown.upk")));

  // The listener supplies the whole stem, "My" plus the base name. Folder, platform name and
  // extension are still put around it.
  FHookRegistration Stem = GShaderCacheStemHook.Add([](const TCHAR* BaseName, FString& OutStem) {
    OutStem = FString(TEXT("My")) + BaseName;
    return true;
  });
  EXPECT_EQ(GetContentShaderCacheFilename(SP_PCD3D_SM5),
            FString(TEXT("/game/Content/MyContentShaderCache-PC-D3D-SM5.upk")));

  // The engine's own place: the cooked folder while packages load seek-free.
  ResetShaderCacheLocation();
  // The flag is global, so it is put back at the end. The checks in between are EXPECTs, which
  // don't leave the test early and skip that.
  const UBOOL bSavedSeekFree = GUseSeekFreeLoading;
  GUseSeekFreeLoading = TRUE;
  EXPECT_EQ(GetShaderCacheLocation().Directory, appGameDir() + TEXT("CookedPC"));
  EXPECT_TRUE(GetShaderCacheLocation().bCookedLayout);
  GUseSeekFreeLoading = FALSE;
  EXPECT_EQ(GetShaderCacheLocation().Directory, appGameDir() + TEXT("Content"));
  EXPECT_FALSE(GetShaderCacheLocation().bCookedLayout);
  GUseSeekFreeLoading = bSavedSeekFree;
}

TEST_F(ShaderCacheFileTest, AGlobalCacheReadsBackWhatWasSavedAndAddsOnlyWhatIsMissing) {
  SetShaderCacheLocation({FALSE, FString(Folder.c_str()), FString()});
  FGlobalShaderMap Saved(SP_PCD3D_SM4);
  Saved.CompileMissing();
  ASSERT_GT(Saved.GetNumShaders(), 2);
  ASSERT_TRUE(SaveGlobalShaderCache(Saved));
  EXPECT_TRUE(std::filesystem::exists(Folder + "/GlobalShaderCache-PC-D3D-SM4.bin"));

  FGlobalShaderMap Loaded(SP_PCD3D_SM4);
  // All but the type that needs newer packages than the file's.
  EXPECT_EQ(LoadGlobalShaderCache(Loaded), Saved.GetNumShaders() - 1);
  EXPECT_EQ(Loaded.GetShader<TCacheTestPS<GPackageFileVersion + 1>>(), nullptr);
  for (FShader* Shader : Saved.GetShaderList()) {
    // The load left this type out, so it has no twin to compare.
    if (Shader->GetType() == &TCacheTestPS<GPackageFileVersion + 1>::StaticType) continue;
    FShader* Twin = Loaded.GetShader(Shader->GetType(), Shader->GetPermutationIndex());
    ASSERT_NE(Twin, nullptr) << Shader->GetType()->GetName();
    EXPECT_EQ(Twin->GetCode(), Shader->GetCode());
    EXPECT_EQ(Twin->GetTarget(), Shader->GetTarget());
  }
  // A second load finds every entry already present. That is a success with nothing added, hence 0
  // and not INDEX_NONE.
  EXPECT_EQ(LoadGlobalShaderCache(Loaded), 0);
}

TEST_F(ShaderCacheFileTest, AGlobalCacheThatIsMissingDamagedOrOfAnotherPlatformChangesNothing) {
  const std::string File = Folder + "/Global.bin";
  FGlobalShaderMap Saved(SP_PCD3D_SM5);
  Saved.CompileMissing();
  ASSERT_TRUE(SaveGlobalShaderCache(Saved, File.c_str()));
  const std::vector<char> Bytes = ReadFile(File);

  FScopedLogCapture Log;
  FGlobalShaderMap Other(SP_PCD3D_SM4);
  // The file was saved for SM5 and the map is for SM4, so the whole file is refused.
  EXPECT_EQ(LoadGlobalShaderCache(Other, File.c_str()), INDEX_NONE);
  EXPECT_EQ(LoadGlobalShaderCache(Other, (Folder + "/None.bin").c_str()), INDEX_NONE);

  FGlobalShaderMap Target(SP_PCD3D_SM5);
  // The cuts run from a few bytes to a file that lacks only its last byte. The empty map after
  // each one shows that entries read before the cut are not kept.
  const std::vector<size_t> Cuts = {3, 20, Bytes.size() / 2, Bytes.size() - 1};
  for (size_t Cut : Cuts) {
    WriteFile(File, std::vector<char>(Bytes.begin(), Bytes.begin() + (std::ptrdiff_t)Cut));
    EXPECT_EQ(LoadGlobalShaderCache(Target, File.c_str()), INDEX_NONE) << Cut;
    EXPECT_EQ(Target.GetNumShaders(), 0) << Cut;
  }
  std::vector<char> WrongTag = Bytes;
  // XOR with a non-zero mask changes the first byte whatever it was, while the length and all
  // other bytes stay as saved.
  WrongTag[0] ^= 0x55;
  WriteFile(File, WrongTag);
  EXPECT_EQ(LoadGlobalShaderCache(Target, File.c_str()), INDEX_NONE);
  EXPECT_EQ(Target.GetNumShaders(), 0);
}

TEST_F(ShaderCacheFileTest, EntriesOfTypesNoLongerRegisteredAreSteppedOver) {
  const std::string File = Folder + "/Global.bin";
  INT Saved = 0;
  {
    // The type exists only in this scope, so it is known when the file is saved and gone when it
    // is loaded. Map is declared after it and destroyed first, while the type of its shaders still
    // exists.
    FGlobalShaderType Gone(TEXT("FCacheTestGonePS"), TEXT("CacheTest"), TEXT("GonePS"), SF_Pixel, 0, 0,
                           ConstructGlobalShader, ConstructCompiledGlobalShader, nullptr, nullptr);
    FGlobalShaderMap Map(SP_PCD3D_SM5);
    Map.CompileMissing();
    ASSERT_TRUE(Map.HasShader(&Gone));
    // Copied out because the map ends with the scope and the count is needed after it.
    Saved = Map.GetNumShaders();
    ASSERT_TRUE(SaveGlobalShaderCache(Map, File.c_str()));
  }
  FGlobalShaderMap Loaded(SP_PCD3D_SM5);
  EXPECT_EQ(LoadGlobalShaderCache(Loaded, File.c_str()), Saved - 2);  // the gone type and the too new one
  EXPECT_NE(Loaded.GetShader<TCacheTestPS<1>>(), nullptr);
}

}  // namespace
