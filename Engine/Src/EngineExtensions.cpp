/*
 * Attaches the port's behaviour to the engine's hooks, at most once per run. InitEngineExtensions
 * sets up the core extensions and the async package registry first, then the renderer's listeners,
 * then those of levels, ticking, scripting, console and viewport.
 */
#include "EngineExtensions.h"

#include "GFxFullScreenMovie.h"

#include "GloamSceneRendering.h"
#include "ImageReflections.h"
#include "PdGraphicsSettings.h"
#include "AsyncPackageRegistry.h"
#include "CoreExtensions.h"
#include "EngineExtensionsPrivate.h"
#include "Persistency.h"
#include "KismetDebugger.h"
#include "PdScreenSpaceReflection.h"
#include "PdShaderCache.h"
#include "PdShaderCacheFiles.h"
#include "PdShaderCompile.h"
#include "PrefabFunctions.h"
#include "ShaderCache.h"
#include "UnEngine.h"
#include "UnShader.h"
#include "UnShaderCompiler.h"
#include "UnShaderScreenSpaceReflection.h"

namespace {

void ListenToTheRenderer() {
  GShaderRHICreationHook.AddPermanent([](EShaderFrequency _Frequency, DWORD& _Crc, TArray<BYTE>& _Code,
                                         UBOOL _bCreationFlag, TRefCountPtr<FRHIShader>& _OutShader) {
    // GetRHIShaderCache picks the cache by frequency. The hook returns true whatever pointer
    // _OutShader received.
    _OutShader = GetOrCreateCachedShader(GetRHIShaderCache(_Frequency), _Crc, _Code, _bCreationFlag);
    return true;
  });
  GShaderCacheStemHook.AddPermanent([](const TCHAR* _BaseName, FString& _OutStem) {
    _OutStem = PdMakeShaderCacheStem(_BaseName);
    return true;
  });
  GShaderCompileEnvironmentHook.AddPermanent(&PdModifyShaderCompileEnvironment);
  GScreenSpaceReflectionGate.AddPermanent([](UBOOL& _bEnabled) {
    // Can only turn the flag off: reflections the engine has already disabled stay disabled.
    if (!PdIsScreenSpaceReflectionEnabled()) _bEnabled = FALSE;
  });
  // The scene render entry, the views' stereo matrices and the canvas's eye passes.
  InstallGloamSceneRendering();
  InstallImageReflectionGate();
  InstallPortGraphicsSettings();
}

}  // namespace

void InitEngineExtensions() {
  // The static local runs the lambda on the first call only. No step may call InitEngineExtensions
  // again: re-entering a static's initialisation is undefined behaviour.
  static const bool bInitialized = [] {
    InitCoreExtensions();
    FAsyncPackageRegistry::Get();
    ListenToTheRenderer();
    ListenToEngineStartup();
    ListenToLevels();
    ListenToMapLoading();
    ListenToLevelPersistency();
    ListenToTheTick();
    ListenToKismetExecution();
    ListenToPrefabInstances();
    ListenToConsoleCommands();
    ListenToDebugConsoleCommands();
    ListenToTheGameViewport();
    ListenToSoundBankChecks();
    ListenToTheFullScreenMovie();
    return true;
  }();
  (void)bInitialized;
}
