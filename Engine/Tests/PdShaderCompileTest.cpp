/*
 * Checks the compile step that defines ALLOW_NVIDIA_STEREO_3D and the ini read that sets the
 * global switch behind it. A minimal global shader is compiled for each platform code, and the
 * define is then searched for as text in the output code. The switch and GConfig are process
 * globals, so the tests put both back.
 */
#include "GlobalShader.h"
#include "PdShaderCompile.h"
#include "UnConfig.h"
#include "UnShaderCompiler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FPdCompileTestVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FPdCompileTestVS, Global);

public:
  // Accepts every platform, because the test goes through codes 0 to 9.
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FPdCompileTestVS() = default;
  explicit FPdCompileTestVS(const CompiledShaderInitializerType& Initializer) : FGlobalShader(Initializer) {}
};
IMPLEMENT_SHADER_TYPE(, FPdCompileTestVS, TEXT("PdCompileTest"), TEXT("Main"), SF_Vertex, 0, 0);

class PdShaderCompileTest : public testing::Test {
protected:
  // The switch is saved around each test because the tests assign it directly.
  void SetUp() override { mSaved = GAllowNvidiaStereo3d; }
  void TearDown() override { GAllowNvidiaStereo3d = mSaved; }
  UBOOL mSaved = FALSE;
};

TEST_F(PdShaderCompileTest, StereoIsAllowedOnlyWhenConfiguredAndOnDirect3DPlatforms) {
  EXPECT_TRUE(GShaderCompileEnvironmentHook.IsBound()) << "the port's step is registered";
  const INT Platforms[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (UBOOL bAllow : {FALSE, TRUE}) {
    GAllowNvidiaStereo3d = bAllow;
    for (INT Platform : Platforms) {
      // Codes 0, 4 and 5 are the Direct3D ones. With the switch on, platform 5 expects 1 while
      // platform 8 expects 0.
      const bool bDirect3D = Platform == 0 || Platform == 4 || Platform == 5;
      FShaderCompilerOutput Output;
      ASSERT_TRUE(CompileShaderType(FPdCompileTestVS::StaticType, (EShaderPlatform)Platform, 0,
                                    FShaderCompilerEnvironment(), Output));
      const std::string Code((const char*)Output.Code.GetData(), Output.Code.Num());
      // The define is expected in both states, as 1 or 0, rather than left out when off. The line
      // break in the search text ends the value, so 10 would not pass for 1.
      const std::string Expected = bAllow && bDirect3D ? "ALLOW_NVIDIA_STEREO_3D=1\n" : "ALLOW_NVIDIA_STEREO_3D=0\n";
      EXPECT_NE(Code.find(Expected), std::string::npos) << bAllow << " " << Platform << "\n" << Code;
    }
  }
  // It comes on top of the stage definitions, for every stage.
  FShaderCompilerEnvironment Environment;
  // The switch is still TRUE from the last pass of the loop above, hence the expected "1".
  PdModifyShaderCompileEnvironment(SP_PCD3D_SM5, SF_Domain, Environment);
  EXPECT_STREQ(Environment.FindDefine(TEXT("ALLOW_NVIDIA_STEREO_3D")), "1");
}

TEST_F(PdShaderCompileTest, TheSwitchIsReadFromTheEngineSectionAndIsOffUnlessItSaysOn) {
  struct FCase {
    const char* Value;  // null: no key
    UBOOL bExpected;
  };
  // A value that is not a recognised boolean, such as "often", counts as off, as does a missing
  // key.
  const FCase Cases[] = {{"True", TRUE}, {"1", TRUE}, {"False", FALSE}, {"often", FALSE}, {nullptr, FALSE}};
  FConfigCacheIni* Saved = GConfig;
  for (const FCase& Case : Cases) {
    FConfigCacheIni Config;
    GConfig = &Config;
    const TCHAR* Ini = TEXT("PdShaderCompileTest.ini");
    // An unrelated key makes sure the section exists even when the switch is absent, so that case
    // tests a missing key and not a missing section.
    Config.SetString(TEXT("Engine.Engine"), TEXT("Language"), TEXT("INT"), Ini);
    if (Case.Value) Config.SetString(TEXT("Engine.Engine"), TEXT("AllowNvidiaStereo3d"), Case.Value, Ini);
    Config.Detach(Ini);
    // Starts at the opposite of the expected result, so a read that leaves the switch untouched
    // fails.
    GAllowNvidiaStereo3d = !Case.bExpected;
    PdReadShaderCompileSwitches(Ini);
    EXPECT_EQ(GAllowNvidiaStereo3d, Case.bExpected) << (Case.Value ? Case.Value : "(none)");
  }
  // Also replaces the pointer to the last loop-local Config, which is gone by now.
  GConfig = nullptr;
  GAllowNvidiaStereo3d = TRUE;
  PdReadShaderCompileSwitches(TEXT("PdShaderCompileTest.ini"));
  EXPECT_FALSE(GAllowNvidiaStereo3d);  // no configuration at all
  GConfig = Saved;
}

}  // namespace
