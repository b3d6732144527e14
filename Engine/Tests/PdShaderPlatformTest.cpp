/*
 * Ties the numeric shader platform codes to their names, to the parse back from a name, to the ini
 * keys for dump switches and to the platform chosen for a created device. Many codes are written
 * as plain numbers, so a changed enum value shows up as a failure. The renderer's platform and
 * GConfig are global, and the tests that change them save and restore them.
 */
#include "CoreSwitches.h"
#include "PdShaderPlatform.h"
#include "UnConfig.h"
#include "UnShaderCompiler.h"
#include "UnShaderPlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(PdShaderPlatform, EveryCodeHasItsLongAndShortNameAndOthersAreUnknown) {
  struct FCase {
    INT Code;
    const char* LongName;
    const char* ShortName;
  };
  // Code 3 lies inside the range but has no name, and codes outside it, negative ones included,
  // also give "Unknown". Where a platform has no separate short form, both names are the same.
  const FCase Cases[] = {
      {0, "PC-D3D-SM3", "DX9"},   {1, "PS3", "PS3"},         {2, "Xbox360", "Xbox360"},     {3, "Unknown", "Unknown"},
      {4, "PC-D3D-SM4", "DX10"},  {5, "PC-D3D-SM5", "DX11"}, {6, "Davadodez", "Davadodez"}, {7, "Duriro", "Duriro"},
      {8, "PC-MANTLE", "MANTLE"}, {9, "Unknown", "Unknown"}, {15, "Unknown", "Unknown"},    {16, "Unknown", "Unknown"},
      {-1, "Unknown", "Unknown"},
  };
  for (const FCase& Case : Cases) {
    EXPECT_STREQ(GetShaderPlatformName((EShaderPlatform)Case.Code), Case.LongName) << Case.Code;
    EXPECT_STREQ(GetShaderPlatformName((EShaderPlatform)Case.Code, TRUE), Case.ShortName) << Case.Code;
  }
}

TEST(PdShaderPlatform, ParsingTakesExactLongNamesAndGivesOpenGLForAnythingElse) {
  struct FCase {
    const char* Name;
    INT Code;
  };
  // The parser returns 9 both for "PC-OpenGL" and for anything it does not know, so 9 alone does
  // not tell whether the name was recognised. Code 9 also has no name in the table above, so it
  // does not survive a round trip through its name.
  const FCase Cases[] = {
      {"PC-D3D-SM3", 0},
      {"PC-D3D-SM4", 4},
      {"PC-D3D-SM5", 5},
      {"PC-OpenGL", 9},
      {"Xbox360", 2},
      {"PS3", 1},
      {"Davadodez", 6},
      {"Duriro", 7},
      {"PC-MANTLE", 8},
      // Case matters, short names and near misses are not names.
      {"pc-mantle", 9},
      {"MANTLE", 9},
      {"DX11", 9},
      {"PC-D3D-SM5 ", 9},
      {"Unknown", 9},
      {"", 9},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(ParseShaderPlatformName(Case.Name), Case.Code) << Case.Name;
  // Null is accepted and takes the same fallback as an unknown name.
  EXPECT_EQ(ParseShaderPlatformName(nullptr), SP_PCOGL);
}

TEST(PdShaderPlatform, NamedCodesCannotBeRenamed) {
  // Registration is refused for codes that already have a name, for codes beyond either end of the
  // range, and for an empty long name even though code 12 is free.
  EXPECT_FALSE(RegisterShaderPlatformName(SP_PCMANTLE, TEXT("PC-Other"), TEXT("OTHER")));
  EXPECT_FALSE(RegisterShaderPlatformName(SP_PCD3D_SM5, TEXT("PC-Other"), TEXT("OTHER")));
  EXPECT_FALSE(RegisterShaderPlatformName(SP_MaxPlatformCode + 1, TEXT("PC-Other"), TEXT("OTHER")));
  EXPECT_FALSE(RegisterShaderPlatformName(-1, TEXT("PC-Other"), TEXT("OTHER")));
  EXPECT_FALSE(RegisterShaderPlatformName(12, TEXT(""), TEXT("OTHER")));
  // A refused call must leave the table as it was: the old name stays and code 12 remains unnamed.
  EXPECT_STREQ(GetShaderPlatformName(SP_PCMANTLE), "PC-MANTLE");
  EXPECT_STREQ(GetShaderPlatformName((EShaderPlatform)12), "Unknown");
}

TEST(PdShaderPlatform, ShaderCompilingReadsADumpSwitchForEachCodeUpToMantle) {
  // Each key is the prefix bDumpShaderPDBs_ followed by the platform's short name, so code 4 gives
  // bDumpShaderPDBs_DX10. The nameless code 3 still gets a key.
  const char* const Keys[SP_NumPlatforms] = {
      "bDumpShaderPDBs_DX9",       "bDumpShaderPDBs_PS3",    "bDumpShaderPDBs_Xbox360",
      "bDumpShaderPDBs_Unknown",   "bDumpShaderPDBs_DX10",   "bDumpShaderPDBs_DX11",
      "bDumpShaderPDBs_Davadodez", "bDumpShaderPDBs_Duriro", "bDumpShaderPDBs_MANTLE",
  };
  for (INT Code = 0; Code < SP_NumPlatforms; ++Code) {
    EXPECT_EQ(FShaderCompilingManager::GetDumpShaderPDBsKey(Code), FString(Keys[Code])) << Code;
  }

  FConfigCacheIni Config;
  FConfigCacheIni* Saved = GConfig;
  GConfig = &Config;
  Config.SetBool(TEXT("DevOptions.Shaders"), TEXT("bDumpShaderPDBs_MANTLE"), TRUE, TEXT("PdShaderTest.ini"));
  Config.Detach(TEXT("PdShaderTest.ini"));
  const FShaderCompilingManager Manager(TEXT("PdShaderTest.ini"));
  // GConfig is put back before the switches are queried, so the answers must come from what the
  // constructor read. SM5 has no key in the ini and therefore reads as off.
  GConfig = Saved;
  EXPECT_TRUE(Manager.ShouldDumpShaderPDBs(SP_PCMANTLE));
  EXPECT_FALSE(Manager.ShouldDumpShaderPDBs(SP_PCD3D_SM5));
}

TEST(PdShaderPlatform, TheCreatedDeviceSelectsTheRenderersPlatform) {
  // Serves only as a non-null address to stand for a created device.
  static int Device;
  struct FCase {
    const void* Device;
    UBOOL bFeatureLevel11;
    EShaderPlatform Expected;
    UBOOL bFlagAfter;
  };
  const FCase Cases[] = {
      {&Device, TRUE, SP_PCD3D_SM5, TRUE},
      {&Device, FALSE, SP_PCD3D_SM4, FALSE},
      {nullptr, FALSE, SP_PCD3D_SM5, TRUE},  // Mantle renders: Shader Model 5, flag set
  };
  const EShaderPlatform Saved = GetRHIShaderPlatform();
  for (const FCase& Case : Cases) {
    // A copy, because the function can change the flag it is given: with no device it goes from
    // FALSE to TRUE.
    UBOOL bFlag = Case.bFeatureLevel11;
    EXPECT_EQ(PdSelectDeviceShaderPlatform(Case.Device, bFlag), Case.Expected);
    EXPECT_EQ(bFlag, Case.bFlagAfter);
    EXPECT_EQ(GetRHIShaderPlatform(), Case.Expected);
    // SM4 and SM5 both count as generation 5, so the generation cannot tell them apart.
    EXPECT_EQ(GetShaderGenerationNumber(), 5.0f);
  }
  SetRHIShaderPlatform(Saved);
}

TEST(PdShaderPlatform, TheShaderGenerationIsTheRenderersPlatforms) {
  const EShaderPlatform Saved = GetRHIShaderPlatform();
  // SM3 is the contrast to the tests above: it gives 1, while code 8 gives 5 like the later
  // Direct3D platforms.
  SetRHIShaderPlatform(SP_PCD3D_SM3);
  EXPECT_EQ(GetShaderGenerationNumber(), 1.0f);
  SetRHIShaderPlatform((EShaderPlatform)8);
  EXPECT_EQ(GetShaderGenerationNumber(), 5.0f);
  SetRHIShaderPlatform(Saved);
}

}  // namespace
