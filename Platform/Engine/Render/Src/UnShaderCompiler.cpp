/*
 * Compiles one shader type for one platform and permutation through a replaceable back end.
 * CompileShaderType copies the caller's environment, lets the type, the stage defines and a hook
 * edit the copy, and hands it to the back end. When no back end is set, a built-in one writes a
 * text description of the request as the code. An optional manager holds the debug dump switches
 * read from the configuration and is told of each compile.
 */
#include "UnShaderCompiler.h"

#include "UnConfig.h"
#include "UnOutputDevice.h"

#include <atomic>
#include <cstring>

TThreadSafeMulticastHook<void(EShaderPlatform Platform, EShaderFrequency Frequency,
                              FShaderCompilerEnvironment& Environment)>
    GShaderCompileEnvironmentHook;
FShaderCompilingManager* GShaderCompilingManager = nullptr;

namespace {

// Null selects the built-in headless compiler.
std::atomic<FShaderCompilerBackEnd*> GBackEnd{nullptr};

// Code that says what it was asked: equal inputs give equal bytes.
class FHeadlessShaderCompiler : public FShaderCompilerBackEnd {
public:
  // Does not touch the parameter map, so parameters bound against this output stay unbound and
  // their setters do nothing.
  UBOOL CompileShader(const FShaderCompileInput& Input, FShaderCompilerOutput& Output) override {
    FString Text = FString::Printf(TEXT("Source=%s\nEntry=%s\nKey=%u\n"), *Input.SourceFilename, *Input.EntryPointName,
                                   Input.Target.GetCompileKey());
    for (const auto& Definition : Input.Environment.GetDefinitions()) {
      Text += FString::Printf(TEXT("%s=%s\n"), Definition.first.c_str(), Definition.second.c_str());
    }
    for (DWORD Flag : Input.Environment.GetCompilerFlags()) Text += FString::Printf(TEXT("Flag=%u\n"), Flag);
    if (Input.Environment.bUseTessellation) Text += TEXT("Tessellation=1\n");
    if (Input.Environment.bUseTessellationAttenuation) Text += TEXT("TessellationAttenuation=1\n");
    Output.Target = Input.Target;
    // Reserves the exact size, then Add grows the array without filling it and memcpy supplies the
    // contents. The terminating zero is not part of the code.
    Output.Code.Empty(Text.Len());
    Output.Code.Add(Text.Len());
    memcpy(Output.Code.GetData(), *Text, Text.Len());
    Output.bSucceeded = TRUE;
    return TRUE;
  }
};

FHeadlessShaderCompiler GHeadlessCompiler;

}  // namespace

// Passing null goes back to the headless compiler. The pointer is stored without taking ownership,
// so the back end must live as long as compiles may use it.
void SetShaderCompilerBackEnd(FShaderCompilerBackEnd* BackEnd) { GBackEnd.store(BackEnd); }

FShaderCompilerBackEnd* GetShaderCompilerBackEnd() {
  // Read once into a local, so a change on another thread cannot fall between the test and the
  // return.
  FShaderCompilerBackEnd* BackEnd = GBackEnd.load();
  return BackEnd ? BackEnd : &GHeadlessCompiler;
}

void SetUpShaderCompileEnvironment(const FShaderType& Type, EShaderPlatform Platform, DWORD PermutationIndex,
                                   FShaderCompilerEnvironment& Environment) {
  // Set before the type's callback, which may choose its defines by permutation.
  Environment.PermutationIndex = PermutationIndex;
  Type.ModifyCompilationEnvironment(Platform, Environment);
  for (INT Stage = 0; Stage < SF_NumFrequencies; ++Stage) {
    // Every stage gets a value, so shader source can test them with #if. A pixel shader sees
    // PIXELSHADER=1 and VERTEXSHADER=0. A stage without a define name returns an empty string,
    // which SetDefine ignores.
    Environment.SetDefine(GetShaderFrequencyDefinition((EShaderFrequency)Stage),
                          Stage == Type.GetFrequency() ? TEXT("1") : TEXT("0"));
  }
  // Comes last, so handlers see the finished environment and can override what was set above.
  GShaderCompileEnvironmentHook.Broadcast(Platform, Type.GetFrequency(), Environment);
}

UBOOL CompileShaderType(const FShaderType& Type, EShaderPlatform Platform, DWORD PermutationIndex,
                        const FShaderCompilerEnvironment& CallerEnvironment, FShaderCompilerOutput& Output) {
  FShaderCompileInput Input;
  Input.SourceFilename = Type.GetShaderFilename();
  Input.EntryPointName = Type.GetFunctionName();
  Input.Target = FShaderTarget(Type.GetFrequency(), Platform);
  Input.Environment = CallerEnvironment;
  SetUpShaderCompileEnvironment(Type, Platform, PermutationIndex, Input.Environment);
  if (GShaderCompilingManager) {
    Input.bDumpDebugInfo = GShaderCompilingManager->ShouldDumpShaderPDBs(Platform);
    GShaderCompilingManager->NoteCompile();
  }

  // Drops code and errors from an earlier use of the same output before the back end writes to it.
  Output = FShaderCompilerOutput();
  Output.Target = Input.Target;
  // Empty code counts as a failure even if the back end reports success, so callers that get TRUE
  // can rely on having code.
  if (!GetShaderCompilerBackEnd()->CompileShader(Input, Output) || Output.Code.Num() == 0) {
    Output.bSucceeded = FALSE;
    warnf(TEXT("Failed to compile shader %s (%s, permutation %u) for %s"), Type.GetName(), Type.GetFunctionName(),
          PermutationIndex, GetShaderPlatformName(Platform));
    for (const FString& Error : Output.Errors) warnf(TEXT("  %s"), *Error);
    return FALSE;
  }
  Output.bSucceeded = TRUE;
  return TRUE;
}

// Reads the switches once, so later changes to the configuration have no effect on this object.
// Without GConfig the flags keep their initial values.
FShaderCompilingManager::FShaderCompilingManager(const TCHAR* ConfigFile) {
  const TCHAR* File = ConfigFile ? ConfigFile : GEngineIni;
  if (!GConfig) return;
  for (INT Code = 0; Code < SP_NumPlatforms; ++Code) {
    UBOOL bValue = FALSE;
    GConfig->GetBool(TEXT("DevOptions.Shaders"), *GetDumpShaderPDBsKey(Code), bValue, File);
    bDumpShaderPDBs[Code] = bValue;
  }
}

UBOOL FShaderCompilingManager::ShouldDumpShaderPDBs(EShaderPlatform Platform) const {
  return (INT)Platform >= 0 && (INT)Platform < SP_NumPlatforms && bDumpShaderPDBs[(INT)Platform];
}

// Uses the short platform name: code 5 gives bDumpShaderPDBs_DX11. Codes without a name share the
// key ending in Unknown.
FString FShaderCompilingManager::GetDumpShaderPDBsKey(INT PlatformCode) {
  return FString(TEXT("bDumpShaderPDBs_")) + GetShaderPlatformName((EShaderPlatform)PlatformCode, TRUE);
}

void InitShaderCompilingManager() {
  if (!GShaderCompilingManager) GShaderCompilingManager = new FShaderCompilingManager();
}

void ShutdownShaderCompilingManager() {
  delete GShaderCompilingManager;
  // Lets CompileShaderType see that the manager is gone, and lets a later init create a new one.
  GShaderCompilingManager = nullptr;
}
