// Shader compiling: the per-shader compile set-up, the back end's compiler and the compiling
// manager.
//
// A compile of a shader type for a platform (and permutation) goes: the permutation index into the
// environment; the type's callback adds its definitions; the engine adds the stage definitions
// ("VERTEXSHADER", "PIXELSHADER", "HULLSHADER", "DOMAINSHADER": "1" for the stage compiled, "0" for the
// others); the listeners of GShaderCompileEnvironmentHook add their own; then the back
// end's compiler makes the code.
//
// The back end that renders registers its compiler. Without one the engine's headless compiler
// answers: its code is the text of what it was asked (source, entry point, compile key and every
// definition in name order), so equal compiles give equal code and tests can read what a compile saw.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnHook.h"
#include "UnMaterialShaderParameters.h"
#include "UnShader.h"
#include "UnShaderPlatform.h"
#include "UnString.h"

#include <atomic>

// What the back end's compiler is asked.
struct FShaderCompileInput {
  FString SourceFilename;  // in the engine's shader folder, without extension
  FString EntryPointName;
  FShaderTarget Target;
  FShaderCompilerEnvironment Environment;
  // The compiling manager's "bDumpShaderPDBs_" switch of the platform: keep debug information.
  UBOOL bDumpDebugInfo = FALSE;
};

struct FShaderCompilerOutput {
  FShaderTarget Target;
  TArray<BYTE> Code;
  // Where the compiled code keeps each parameter it uses; the headless compiler names none.
  FShaderParameterMap ParameterMap;
  TArray<FString> Errors;
  UBOOL bSucceeded = FALSE;
};

class FShaderCompilerBackEnd {
public:
  virtual ~FShaderCompilerBackEnd() = default;
  // TRUE with the code, or FALSE with the errors.
  virtual UBOOL CompileShader(const FShaderCompileInput& Input, FShaderCompilerOutput& Output) = 0;
};

// The compiler of the back end that renders; null uses the headless one. Not owned.
void SetShaderCompilerBackEnd(FShaderCompilerBackEnd* BackEnd);
FShaderCompilerBackEnd* GetShaderCompilerBackEnd();

// The registered steps of the compile set-up, after the stage definitions.
extern TThreadSafeMulticastHook<void(EShaderPlatform Platform, EShaderFrequency Frequency,
                                     FShaderCompilerEnvironment& Environment)>
    GShaderCompileEnvironmentHook;

// The environment a compile of the type gets, Environment holding what the caller adds first (a
// material's or vertex factory's definitions). For the compiler and for tests.
void SetUpShaderCompileEnvironment(const FShaderType& Type, EShaderPlatform Platform, DWORD PermutationIndex,
                                   FShaderCompilerEnvironment& Environment);

// Compiles one permutation of the type for the platform. A failure is logged with the compiler's
// errors and leaves Output.bSucceeded FALSE.
UBOOL CompileShaderType(const FShaderType& Type, EShaderPlatform Platform, DWORD PermutationIndex,
                        const FShaderCompilerEnvironment& CallerEnvironment, FShaderCompilerOutput& Output);

// Knows the per-platform switches of the section "DevOptions.Shaders" of the engine configuration
// ("bDumpShaderPDBs_" followed by each platform's short name, codes 0 to SP_NumPlatforms - 1) and
// counts the compiles made. Created once by pre-initialisation (InitShaderCompilingManager); compiles
// work without it, with every switch off.
class FShaderCompilingManager {
public:
  // Reads the switches from ConfigFile (GEngineIni when null) through GConfig.
  explicit FShaderCompilingManager(const TCHAR* ConfigFile = nullptr);

  UBOOL ShouldDumpShaderPDBs(EShaderPlatform Platform) const;
  // The configuration key read for a platform code.
  static FString GetDumpShaderPDBsKey(INT PlatformCode);

  INT GetNumCompiles() const { return NumCompiles.load(); }
  void NoteCompile() { NumCompiles.fetch_add(1); }

private:
  UBOOL bDumpShaderPDBs[SP_NumPlatforms] = {};
  std::atomic<INT> NumCompiles{0};
};

extern FShaderCompilingManager* GShaderCompilingManager;
// Creates GShaderCompilingManager once; later calls do nothing.
void InitShaderCompilingManager();
// Deletes it (exit and tests).
void ShutdownShaderCompilingManager();
