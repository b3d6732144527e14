/*
 * Checks the way from a shader type to compiled code: setting up the defines, calling the back
 * end, reporting the result, and the manager's dump switches and compile count. Defines are
 * written in a fixed order, first the caller's, then the type's callback, then the stage's, then
 * the registered step, and a later write replaces an earlier one. One shader template, registered
 * for four stages, records in defines what its callback was shown. The tests read the environment
 * itself, the text the headless compiler writes, or the input a recording back end kept. Back end,
 * config and manager are process-wide and are set through scoped objects.
 */
#include "GlobalShader.h"
#include "UnConfig.h"
#include "UnOutputDevice.h"
#include "UnShaderCompiler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Replaces a variable for the length of a scope and puts the old value back, also when a failed
// ASSERT leaves the test early. The variable must outlive this object.
template <class ValueType> class TScopedValue {
public:
  // Saved takes its copy in the initializer list, before the body overwrites the variable.
  TScopedValue(ValueType& InRef, ValueType Value) : Ref(InRef), Saved(InRef) { Ref = Value; }
  ~TScopedValue() { Ref = Saved; }

private:
  ValueType& Ref;
  ValueType Saved;
};

// The length is passed along, so a zero byte in the code would not cut the text short.
std::string CodeText(const TArray<BYTE>& Code) { return std::string((const char*)Code.GetData(), Code.Num()); }

template <EShaderFrequency Stage> class TCompileTestShader : public FGlobalShader {
  DECLARE_SHADER_TYPE(TCompileTestShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  // Shows what the callback sees: the permutation index, and that the stage definitions come after it.
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment& Environment) {
    Environment.SetDefine(TEXT("SEEN_PERMUTATION"), (INT)Environment.PermutationIndex);
    // Becomes 1 only if a stage define is already there when the callback runs; the tests expect
    // 0.
    Environment.SetDefine(TEXT("SAW_STAGE"), Environment.FindDefine(TEXT("VERTEXSHADER")) ? 1 : 0);
    // The caller and the registered step write this same name, so its final value tells which of
    // them wrote last.
    Environment.SetDefine(TEXT("FROM_CALLER"), TEXT("type"));
  }
  TCompileTestShader() = default;
  explicit TCompileTestShader(const CompiledShaderInitializerType& Initializer) : FGlobalShader(Initializer) {}
};
IMPLEMENT_SHADER_TYPE(template <>, TCompileTestShader<SF_Vertex>, TEXT("CompileTest"), TEXT("MainVS"), SF_Vertex, 0, 0);
IMPLEMENT_SHADER_TYPE(template <>, TCompileTestShader<SF_Pixel>, TEXT("CompileTest"), TEXT("MainPS"), SF_Pixel, 0, 0);
IMPLEMENT_SHADER_TYPE(template <>, TCompileTestShader<SF_Hull>, TEXT("CompileTest"), TEXT("MainHS"), SF_Hull, 0, 0);
IMPLEMENT_SHADER_TYPE(template <>, TCompileTestShader<SF_Domain>, TEXT("CompileTest"), TEXT("MainDS"), SF_Domain, 0, 0);

// A back end that keeps what it was asked and answers as told.
class FRecordingBackEnd : public FShaderCompilerBackEnd {
public:
  UBOOL CompileShader(const FShaderCompileInput& Input, FShaderCompilerOutput& Output) override {
    // Kept before the branch, so the input of a failed compile can be looked at too.
    LastInput = Input;
    if (!bSucceed) {
      Output.Errors.AddItem(FString(TEXT("CompileTest.usf(3): syntax error")));
      return FALSE;
    }
    // Only the code is filled in here. The target and the success flag that the tests find in the
    // output are set by the calling side.
    Output.Code = {1, 2, 3};
    return TRUE;
  }
  FShaderCompileInput LastInput;
  // Read on each call, so a test can go from success to failure without registering another back
  // end.
  UBOOL bSucceed = TRUE;
};

// The destructor clears the registration and does not bring back an earlier one, so these must not
// be nested. Declare the back end first, so that it outlives its registration.
class FScopedBackEnd {
public:
  explicit FScopedBackEnd(FShaderCompilerBackEnd* BackEnd) { SetShaderCompilerBackEnd(BackEnd); }
  ~FScopedBackEnd() { SetShaderCompilerBackEnd(nullptr); }
};

class ShaderCompileTest : public testing::Test {
protected:
  // The engine's set-up alone: no registered step.
  FScopedHookMute NoSteps = GShaderCompileEnvironmentHook.MuteListeners();
};

TEST_F(ShaderCompileTest, EachStageDefinesItselfOneAndTheOthersZero) {
  struct FCase {
    FShaderType* Type;
    // Indexed in the order of the checks below: vertex, pixel, hull, domain.
    const char* Expected[SF_NumFrequencies];
  };
  const FCase Cases[] = {
      {&TCompileTestShader<SF_Vertex>::StaticType, {"1", "0", "0", "0"}},
      {&TCompileTestShader<SF_Pixel>::StaticType, {"0", "1", "0", "0"}},
      {&TCompileTestShader<SF_Hull>::StaticType, {"0", "0", "1", "0"}},
      {&TCompileTestShader<SF_Domain>::StaticType, {"0", "0", "0", "1"}},
  };
  for (const FCase& Case : Cases) {
    // A new environment for each case, so no define carries over from the stage before.
    FShaderCompilerEnvironment Environment;
    SetUpShaderCompileEnvironment(*Case.Type, SP_PCD3D_SM5, 0, Environment);
    EXPECT_STREQ(Environment.FindDefine(TEXT("VERTEXSHADER")), Case.Expected[0]) << Case.Type->GetName();
    EXPECT_STREQ(Environment.FindDefine(TEXT("PIXELSHADER")), Case.Expected[1]) << Case.Type->GetName();
    EXPECT_STREQ(Environment.FindDefine(TEXT("HULLSHADER")), Case.Expected[2]) << Case.Type->GetName();
    EXPECT_STREQ(Environment.FindDefine(TEXT("DOMAINSHADER")), Case.Expected[3]) << Case.Type->GetName();
    // Null means not defined at all, unlike the stages that are off, which read "0".
    EXPECT_EQ(Environment.FindDefine(TEXT("ALLOW_NVIDIA_STEREO_3D")), nullptr);
  }
}

TEST_F(ShaderCompileTest, TheTypeSeesItsPermutationAndTheRegisteredStepRunsLast) {
  // Static locals, because a lambda can use them without capturing anything.
  static EShaderFrequency GStageSeen;
  static FString GVertexShaderSeen;
  // Added after the fixture muted the listeners, and it still runs: the mute covers only those
  // registered before it.
  FHookRegistration Step = GShaderCompileEnvironmentHook.Add(
      [](EShaderPlatform, EShaderFrequency Frequency, FShaderCompilerEnvironment& Environment) {
        GStageSeen = Frequency;
        GVertexShaderSeen = Environment.FindDefine(TEXT("VERTEXSHADER"));
        Environment.SetDefine(TEXT("FROM_CALLER"), TEXT("step"));
      });

  FShaderCompilerEnvironment Caller;
  Caller.SetDefine(TEXT("FROM_CALLER"), TEXT("caller"));
  Caller.SetDefine(TEXT("MATERIAL_BLEND"), 3);
  // The 57 becomes the environment's PermutationIndex before the type's callback runs, which is
  // why SEEN_PERMUTATION reads "57" below.
  SetUpShaderCompileEnvironment(TCompileTestShader<SF_Pixel>::StaticType, SP_PCD3D_SM4, 57, Caller);

  EXPECT_EQ(Caller.PermutationIndex, 57u);
  EXPECT_STREQ(Caller.FindDefine(TEXT("SEEN_PERMUTATION")), "57");
  EXPECT_STREQ(Caller.FindDefine(TEXT("SAW_STAGE")), "0");
  EXPECT_STREQ(Caller.FindDefine(TEXT("MATERIAL_BLEND")), "3");
  // Written three times: "caller", then "type", then "step".
  EXPECT_STREQ(Caller.FindDefine(TEXT("FROM_CALLER")), "step");
  EXPECT_EQ(GStageSeen, SF_Pixel);
  // The step finds "0" for a pixel shader, so the stage defines were complete before it ran.
  EXPECT_EQ(GVertexShaderSeen, FString(TEXT("0")));
}

TEST_F(ShaderCompileTest, TheHeadlessCompilerWritesWhatItWasAskedSoEqualCompilesGiveEqualCode) {
  FShaderCompilerOutput First, Second, OtherEntry;
  // One constant environment serves all three compiles, so no define from one can reach the next.
  const FShaderCompilerEnvironment None;
  ASSERT_TRUE(CompileShaderType(TCompileTestShader<SF_Vertex>::StaticType, SP_PCD3D_SM5, 2, None, First));
  ASSERT_TRUE(CompileShaderType(TCompileTestShader<SF_Vertex>::StaticType, SP_PCD3D_SM5, 2, None, Second));
  ASSERT_TRUE(CompileShaderType(TCompileTestShader<SF_Pixel>::StaticType, SP_PCD3D_SM5, 2, None, OtherEntry));
  EXPECT_TRUE(First.bSucceeded);
  EXPECT_EQ(First.Code, Second.Code);
  EXPECT_NE(First.Code, OtherEntry.Code);
  EXPECT_EQ(First.Target, FShaderTarget(SF_Vertex, SP_PCD3D_SM5));
  // Stage 0 in bits 0-1, platform 5 in bits 2-5.
  EXPECT_EQ(First.Target.GetCompileKey(), 20u);
  // The defines come out in name order, not in the order they were set, so the order of set-up
  // steps can't change the code. FROM_CALLER stays "type" because no step is registered here.
  EXPECT_EQ(CodeText(First.Code),
            "Source=CompileTest\nEntry=MainVS\nKey=20\nDOMAINSHADER=0\nFROM_CALLER=type\nHULLSHADER=0\n"
            "PIXELSHADER=0\nSAW_STAGE=0\nSEEN_PERMUTATION=2\nVERTEXSHADER=1\n");
}

TEST_F(ShaderCompileTest, TheRegisteredBackEndCompilesAndItsFailuresAreReported) {
  FRecordingBackEnd BackEnd;
  FScopedBackEnd ScopedBackEnd(&BackEnd);
  FShaderCompilerOutput Output;
  EXPECT_TRUE(CompileShaderType(TCompileTestShader<SF_Hull>::StaticType, SP_PCD3D_SM5, 0, FShaderCompilerEnvironment(),
                                Output));
  EXPECT_EQ(Output.Code, TArray<BYTE>({1, 2, 3}));
  EXPECT_EQ(Output.Target, FShaderTarget(SF_Hull, SP_PCD3D_SM5));
  EXPECT_EQ(BackEnd.LastInput.SourceFilename, FString(TEXT("CompileTest")));
  EXPECT_EQ(BackEnd.LastInput.EntryPointName, FString(TEXT("MainHS")));
  EXPECT_STREQ(BackEnd.LastInput.Environment.FindDefine(TEXT("HULLSHADER")), "1");

  BackEnd.bSucceed = FALSE;
  {
    FScopedLogCapture Log;
    // Output still holds the success of the first compile, so the next check also shows that a
    // failure clears the flag.
    EXPECT_FALSE(CompileShaderType(TCompileTestShader<SF_Hull>::StaticType, SP_PCD3D_SM4, 0,
                                   FShaderCompilerEnvironment(), Output));
    EXPECT_FALSE(Output.bSucceeded);
    EXPECT_TRUE(
        Log.Contains(TEXT("Failed to compile shader TCompileTestShader<SF_Hull> (MainHS, permutation 0) for "
                          "PC-D3D-SM4")));
    EXPECT_TRUE(Log.Contains(TEXT("CompileTest.usf(3): syntax error")));
    // A failed compile makes no shader.
    EXPECT_EQ(TCompileTestShader<SF_Hull>::StaticType.CompileShader(SP_PCD3D_SM4, 0), nullptr);
  }
}

TEST_F(ShaderCompileTest, TheManagerReadsEachPlatformsDumpSwitchAndCountsCompiles) {
  FConfigCacheIni Config;
  // Declared after Config, so the global pointer is put back before Config is destroyed.
  TScopedValue<FConfigCacheIni*> ScopedConfig(GConfig, &Config);
  const TCHAR* Ini = TEXT("ShaderCompileTest.ini");
  // The key suffixes stand for platforms: DX9 for SM3, DX10 for SM4 and DX11 for SM5.
  Config.SetBool(TEXT("DevOptions.Shaders"), TEXT("bDumpShaderPDBs_DX10"), TRUE, Ini);
  Config.SetBool(TEXT("DevOptions.Shaders"), TEXT("bDumpShaderPDBs_DX11"), FALSE, Ini);
  Config.SetBool(TEXT("DevOptions.Shaders"), TEXT("bDumpShaderPDBs_Unknown"), TRUE, Ini);
  Config.SetString(TEXT("DevOptions.Shaders"), TEXT("bDumpShaderPDBs_DX9"), TEXT("maybe"), Ini);
  Config.Detach(Ini);  // nothing written to disk

  FShaderCompilingManager Manager(Ini);
  EXPECT_TRUE(Manager.ShouldDumpShaderPDBs(SP_PCD3D_SM4));
  EXPECT_FALSE(Manager.ShouldDumpShaderPDBs(SP_PCD3D_SM5));
  EXPECT_FALSE(Manager.ShouldDumpShaderPDBs(SP_PCD3D_SM3));       // not a truth value: off
  EXPECT_TRUE(Manager.ShouldDumpShaderPDBs((EShaderPlatform)3));  // code 3 reads "Unknown"
  EXPECT_FALSE(Manager.ShouldDumpShaderPDBs(SP_PCOGL));           // not walked

  FRecordingBackEnd BackEnd;
  FScopedBackEnd ScopedBackEnd(&BackEnd);
  // The compiles below find the manager through this global. It is restored before Manager itself
  // goes.
  TScopedValue<FShaderCompilingManager*> ScopedManager(GShaderCompilingManager, &Manager);
  FShaderCompilerOutput Output;
  CompileShaderType(TCompileTestShader<SF_Pixel>::StaticType, SP_PCD3D_SM4, 0, FShaderCompilerEnvironment(), Output);
  // The switch of the platform being compiled reaches the back end as bDumpDebugInfo: on for SM4,
  // off for SM5.
  EXPECT_TRUE(BackEnd.LastInput.bDumpDebugInfo);
  CompileShaderType(TCompileTestShader<SF_Pixel>::StaticType, SP_PCD3D_SM5, 0, FShaderCompilerEnvironment(), Output);
  EXPECT_FALSE(BackEnd.LastInput.bDumpDebugInfo);
  EXPECT_EQ(Manager.GetNumCompiles(), 2);
}

}  // namespace
