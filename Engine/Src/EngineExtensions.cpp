#include "EngineExtensions.h"

#include "AsyncPackageRegistry.h"
#include "CoreExtensions.h"
#include "KismetDebugger.h"
#include "LoadingProgressTracker.h"
#include "PdScreenSpaceReflection.h"
#include "PdShaderCache.h"
#include "PdShaderCacheFiles.h"
#include "PdShaderCompile.h"
#include "PrefabFunctions.h"
#include "ShaderCache.h"
#include "TimeDilationManager.h"
#include "UnEngine.h"
#include "UnGameInfo.h"
#include "UnShader.h"
#include "UnShaderCompiler.h"
#include "UnShaderScreenSpaceReflection.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

void ListenToTheRenderer() {
  GShaderRHICreationHook.AddPermanent([](EShaderFrequency _Frequency, DWORD& _Crc, TArray<BYTE>& _Code,
                                         UBOOL _bCreationFlag, TRefCountPtr<FRHIShader>& _OutShader) {
    _OutShader = GetOrCreateCachedShader(GetRHIShaderCache(_Frequency), _Crc, _Code, _bCreationFlag);
    return true;
  });
  GShaderCacheStemHook.AddPermanent([](const TCHAR* _BaseName, FString& _OutStem) {
    _OutStem = PdMakeShaderCacheStem(_BaseName);
    return true;
  });
  GShaderCompileEnvironmentHook.AddPermanent(&PdModifyShaderCompileEnvironment);
  GScreenSpaceReflectionGate.AddPermanent([](UBOOL& _bEnabled) {
    if (!PdIsScreenSpaceReflectionEnabled()) _bEnabled = FALSE;
  });
}

// A map load names its map the way start-up names the first (the entry map shows no percentage);
// a seamless change names its first level, or nothing.
void ListenToMapLoading() {
  UGameEngine::OnStartMapChosen.AddPermanent([](UGameEngine*, const FURL& _StartURL) {
    GetLoadingProgressTracker().BeginInitialMapLoadTracking(*_StartURL.Map);
  });
  UGameEngine::OnLoadMap.AddPermanent(
      [](UGameEngine*, const FURL& _URL) { GetLoadingProgressTracker().BeginInitialMapLoadTracking(*_URL.Map); });
  UGameEngine::OnPrepareMapChange.AddPermanent([](UGameEngine*, const TArray<FName>& _LevelNames) {
    GetLoadingProgressTracker().BeginMapLoadTracking(_LevelNames.Num() > 0 ? *_LevelNames[0].ToString() : nullptr);
  });
}

// The game's time dilation: the game info's manager applies its requests, and the game's time
// runs at its debug factor times the world info's own custom dilation (a request for the world
// info slows the whole game).
void ListenToTheWorldTick() {
  UWorld::OnPreDilateTime.AddPermanent([](UWorld* _World, FLOAT _DeltaSeconds) {
    AWorldInfo* Info = _World->GetWorldInfo();
    UTimeDilationManager* Manager = Info && Info->Game ? Info->Game->TimeDilationManager : nullptr;
    if (!Manager) return;
    Manager->ApplyCustomTimeDilations(_DeltaSeconds);
    Info->TimeDilation = Manager->GetDebugTimeDilation() * Info->GetCustomTimeDilation();
  });
}

}  // namespace

void InitEngineExtensions() {
  static const bool bInitialized = [] {
    InitCoreExtensions();
    FAsyncPackageRegistry::Get();
    ListenToTheRenderer();
    ListenToMapLoading();
    ListenToTheWorldTick();
    ListenToKismetExecution();
    ListenToPrefabInstances();
    return true;
  }();
  (void)bInitialized;
}
