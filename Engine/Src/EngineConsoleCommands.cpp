#include "EngineConsoleCommands.h"

#include "EngineExtensionsPrivate.h"
#include "PdRenderSwitches.h"
#include "PlatformManager.h"
#include "PortRegistry.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "StatsOverlay.h"
#include "UnClass.h"
#include "UnCommandLine.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnOutputDevice.h"
#include "UnShaderPlatform.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

UBOOL GShowLevelGroupSummary = FALSE;
UBOOL GShowChunkStats = FALSE;
UBOOL GShowNPCTypeStats = FALSE;
UBOOL GShowKynapseStats = FALSE;
SQWORD TexturePoolSize = 0;

INT GetTexturePoolAvailableBytes(INT _UsedBytes) {
  return (INT)Clamp(TexturePoolSize - (SQWORD)_UsedBytes, (SQWORD)0, (SQWORD)0x7fffffff);
}

void InitTexturePoolSize() {
  // A back end with a device sized the pool from its adapter when it was made.
  if (GDynamicRHI && !GUsingNullRHI) return;
  INT PoolSizeMB = 0;
  if (GConfig && GConfig->GetInt(TEXT("TextureStreaming"), TEXT("PoolSize"), PoolSizeMB, GEngineIni)) {
    TexturePoolSize = (SQWORD)Clamp(PoolSizeMB, 0, MaxTexturePoolSizeMB) << 20;
  }
}

namespace {

constexpr INT MinRecordingThreads = 1;
constexpr INT MaxRecordingThreads = 5;

UBOOL ExecStatWord(const TCHAR* _Str) {
  const TCHAR* Str = _Str;
  if (ParseCommand(&Str, TEXT("LEVELS"))) {
    // "LEVELS" with anything but "1" after it is the engine's.
    if (!ParseCommand(&Str, TEXT("1"))) return FALSE;
    GShowLevelGroupSummary = !GShowLevelGroupSummary;
    return TRUE;
  }
  struct FSwitch {
    const TCHAR* Word;
    UBOOL* Value;
  };
  const FSwitch Switches[] = {{TEXT("CHUNKS"), &GShowChunkStats},
                              {TEXT("NPCTYPES"), &GShowNPCTypeStats},
                              {TEXT("KYNAPSE"), &GShowKynapseStats},
                              // The engine's unit times, which the overlay draws.
                              {TEXT("UNIT"), &GShowUnitStats},
                              {TEXT("UNITMAX"), &GShowUnitMaxStats}};
  for (const FSwitch& Switch : Switches) {
    if (ParseCommand(&Str, Switch.Word)) {
      *Switch.Value = !*Switch.Value;
      return TRUE;
    }
  }
  return FALSE;
}

void SetLevelVisibilityOverride(const TCHAR* _Str, BYTE _Override) {
  const TCHAR* Str = _Str;
  const FString Name = ParseToken(Str, FALSE);
  if (Name.IsEmpty() || !GWorld) return;
  const FName PackageName(*Name, FNAME_Find);
  if (PackageName == NAME_None) return;
  const AWorldInfo* Info = GWorld->GetWorldInfo();
  if (!Info) return;
  for (ULevelStreaming* Streaming : Info->StreamingLevels) {
    if (Streaming && Streaming->PackageName == PackageName) {
      Streaming->VisibilityOverride = _Override;
      return;
    }
  }
}

UBOOL IsRecordingThreadPlatform() {
  const EShaderPlatform Platform = GetRHIShaderPlatform();
  return Platform == SP_PCD3D_SM5 || Platform == SP_Davadodez || Platform == SP_Duriro;
}

// The watched-property list of the stats overlay: "DISPLAY <object> <name>", "DISPLAYALL <class>
// <name>" (the name may be a property path), "DISPLAYCLEAR".
UBOOL ExecWatchCommand(const TCHAR* _Cmd, FOutputDevice& _Ar) {
  const TCHAR* Str = _Cmd;
  const UBOOL bAll = ParseCommand(&Str, TEXT("DISPLAYALL"));
  if (!bAll && !ParseCommand(&Str, TEXT("DISPLAY"))) {
    if (!ParseCommand(&Str, TEXT("DISPLAYCLEAR"))) return FALSE;
    GetWatchedProperties().Empty();
    return TRUE;
  }
  const FString Target = ParseToken(Str, FALSE);
  const FString Name = ParseToken(Str, FALSE);
  if (Target.IsEmpty() || Name.IsEmpty()) return TRUE;
  // No property's name or path is longer than a name can be.
  if (!FName::IsValidNameText(*Name)) {
    _Ar.Logf("No property named '%.64s...'", *Name);
    return TRUE;
  }
  FWatchedProperty Entry;
  Entry.PropertyName = FName(*Name);
  if (bAll) {
    Entry.Class = Cast<UClass>(UObject::StaticFindObject(UClass::StaticClass(), ANY_PACKAGE, *Target));
    if (!Entry.Class) _Ar.Logf("No class named '%s'", *Target);
  } else {
    Entry.Object = UObject::StaticFindObject(UObject::StaticClass(), ANY_PACKAGE, *Target);
    if (!Entry.Object) _Ar.Logf("No object named '%s'", *Target);
  }
  if (Entry.Class || Entry.Object) GetWatchedProperties().AddItem(Entry);
  return TRUE;
}

// The keywords after the engine's own list, in their order.
UBOOL ExecAddedKeyword(const TCHAR* _Cmd, FOutputDevice& _Ar) {
  if (ExecWatchCommand(_Cmd, _Ar)) return TRUE;
  const TCHAR* Str = _Cmd;
  if (ParseCommand(&Str, TEXT("TexturePoolSize"))) {
    const FString Token = ParseToken(Str, FALSE);
    if (!Token.IsEmpty()) {
      // Memory reports count bytes in 32 bits: larger pools are held at the largest that fits.
      TexturePoolSize = (SQWORD)Min(Max(Token.Atoi(), 0), MaxTexturePoolSizeMB) << 20;
    }
    if (TexturePoolSize > 0) _Ar.Logf("Texture pool size: %d MB", (INT)(TexturePoolSize >> 20));
    else _Ar.Log(TEXT("Texture pool size: UNLIMITED"));
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("MouseSpeed"))) {
    const FString Token = ParseToken(Str, FALSE);
    const INT Speed = Token.IsEmpty() ? 1000 : Max(Token.Atoi(), 0);
    RegWriteDword("mouseSensitivity", PortRegistryInput, (DWORD)Speed);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("DefaultLevelVisibility"))) {
    SetLevelVisibilityOverride(Str, 0);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("AlwaysHideLevel"))) {
    SetLevelVisibilityOverride(Str, 2);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("AlwaysShowLevel"))) {
    SetLevelVisibilityOverride(Str, 1);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("DRC_THREADS"))) {
    if (IsRecordingThreadPlatform()) {
      const FString Token = ParseToken(Str, FALSE);
      const INT Count = Token.IsEmpty() ? -1 : Max(Token.Atoi(), 0);
      RenderContextCount = Clamp(Count, MinRecordingThreads, MaxRecordingThreads);
      _Ar.Logf("Current number of threads is %d", RenderContextCount);
      return TRUE;
    }
    // On other platforms the rest of the line is tried against the next keywords.
  }
  if (ParseCommand(&Str, TEXT("VisualizeTexture"))) {
    // The targets belong to the rendering thread: they are listed once it is idle.
    FlushRenderingCommands();
    GSceneRenderTargets.ListTargets(_Ar);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("TOGGLEDRC"))) {
    GParallelSceneRenderDisabled = !GParallelSceneRenderDisabled;
    _Ar.Logf("MultiThreading is %s", GParallelSceneRenderDisabled ? "disabled." : "enabled.");
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("TOGGLEVISJOB"))) {
    VisibilityJobEnabled = !VisibilityJobEnabled;
    _Ar.Logf("Multithreaded Visibility is %s", VisibilityJobEnabled ? "enabled." : "disabled.");
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("TOGGLERECORDCOMMANDS"))) return TRUE;
  return FALSE;
}

// The platform manager's link, after the navigation link when there is one.
void InsertPlatformManagerLink(UEngine* _Engine) {
  static FExecFunction Link([](const TCHAR* _Cmd, FOutputDevice& _Ar) {
    UPlatformManager* Manager = GetPlatformManager();
    return Manager && Manager->Exec(_Cmd, _Ar);
  });
  FExecChain& Chain = _Engine->ExecChain;
  const FName Name(EXECLINK_PlatformManager);
  if (Chain.Contains(Name)) return;
  if (Chain.Contains(FName(EXECLINK_Navigation))) Chain.InsertAfter(FName(EXECLINK_Navigation), Name, &Link);
  else Chain.InsertBefore(FName(EXECLINK_Engine), Name, &Link);
}

}  // namespace

void ListenToConsoleCommands() {
  UEngine::OnExecStatCommand.AddPermanent(
      [](UEngine*, const TCHAR* _Str, FOutputDevice&) { return ExecStatWord(_Str) != FALSE; });
  UEngine::OnExecEngineCommand.AddPermanent(
      [](UEngine*, const TCHAR* _Cmd, FOutputDevice& _Ar) { return ExecAddedKeyword(_Cmd, _Ar) != FALSE; });
  UEngine::OnInitExecChain.AddPermanent(&InsertPlatformManagerLink);
  UEngine::OnInitFinished.AddPermanent([](UEngine*) { InitTexturePoolSize(); });
  // The level-visibility overrides: always shown keeps the level loaded and visible whatever the
  // view, always hidden never lets it become visible.
  GLevelStreamingStateHook.AddPermanent([](ULevelStreaming* _Streaming, UBOOL& _bLoaded, UBOOL& _bVisible) {
    if (_Streaming->VisibilityOverride == 1) {
      _bLoaded = TRUE;
      _bVisible = TRUE;
    } else if (_Streaming->VisibilityOverride == 2) {
      _bVisible = FALSE;
    }
  });
}
