#include "KynapseEngine.h"

#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnCommandLine.h"
#include "StatsOverlay.h"
#include "UnEngine.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

IMPLEMENT_CLASS(UKynapseWorld) {
  PROPERTY_BOOL(mbHasKitWorld);
  PROPERTY(mKitTime, CPF_Transient);
  PROPERTY(mLastUpdateSeconds, CPF_Transient);
  PROPERTY(mLastAsyncUpdateSeconds, CPF_Transient);
  PROPERTY(mUpdateCount, CPF_Transient);
  PROPERTY(mPathData, CPF_Transient);
}

IMPLEMENT_CLASS(AKynapsePathdata) {}

IMPLEMENT_CLASS(UKynapseEngine) {}

UKynapseEngine* GetKynapseEngine() {
  static UKynapseEngine* Engine = nullptr;
  if (!Engine) {
    Engine = ConstructObject<UKynapseEngine>(UObject::GetTransientPackage(), FName(TEXT("KynapseEngine")));
    Engine->AddToRoot();
  }
  return Engine;
}

void TickKynapseWorld(UKynapseEngine* /*_Engine*/, UKynapseWorld* _World, FLOAT _DeltaSeconds) {
  if (!_World || !_World->mbHasKitWorld) return;
  const DOUBLE Start = appSeconds();
  _World->mKitTime += _DeltaSeconds;
  ++_World->mUpdateCount;
  _World->mLastUpdateSeconds = (FLOAT)(appSeconds() - Start);
  // The kit's asynchronous part has nothing to do without the kit.
  _World->mLastAsyncUpdateSeconds = 0.f;
}

UKynapseWorld* LoadKynapseWorld(UObject* _Outer, const TCHAR* _Name, const TCHAR* _Filename, DWORD _LoadFlags,
                                UObject* /*_Sandbox*/) {
  if (!_Name || !*_Name) return nullptr;
  return Cast<UKynapseWorld>(
      UObject::StaticLoadObject(UKynapseWorld::StaticClass(), _Outer, _Name, _Filename, _LoadFlags));
}

FKynapseManager& FKynapseManager::Get() {
  static FKynapseManager Manager;
  return Manager;
}

void FKynapseManager::AddPathData(UKynapseWorld* _World, AKynapsePathdata* _PathData) {
  if (_World && _PathData) _World->mPathData.AddUniqueItem(_PathData);
}

void FKynapseManager::RemovePathData(UKynapseWorld* _World, AKynapsePathdata* _PathData) {
  if (_World && _PathData) _World->mPathData.RemoveItem(_PathData);
}

namespace {
const TCHAR* const DrawKeywords[] = {
    TEXT("KyDrawNavMesh"),       TEXT("KyDrawGraph"),         TEXT("KyDrawLPF"),
    TEXT("KyDrawBot"),           TEXT("KyDrawBody"),          TEXT("KyDrawObstacles"),
    TEXT("KyDrawPathObjects"),   TEXT("KyDrawConnectivity"),  TEXT("KyDrawAdditionalGraphOnly"),
    TEXT("KyDrawLockedEdges"),
};
}  // namespace

INT FKynapseManager::GetNumDrawKeywords() { return ARRAY_COUNT(DrawKeywords); }
const TCHAR* FKynapseManager::GetDrawKeyword(INT _Index) { return DrawKeywords[_Index]; }

UBOOL FKynapseManager::KynapseConsoleCommand(const TCHAR* _Cmd, FOutputDevice& /*_Ar*/) {
  for (INT Index = 0; Index < GetNumDrawKeywords(); ++Index) {
    const TCHAR* Str = _Cmd;
    if (ParseCommand(&Str, DrawKeywords[Index])) {
      mDrawSwitches ^= 1u << Index;
      return TRUE;
    }
  }
  // "KyDumpObstaclesToFile": the kit keeps no obstacles here, so there is nothing to write; like
  // the kit's, the command is not taken.
  return FALSE;
}

void ListenToEngineConsole() {
  // The stats overlay's navigation timings ("STAT KYNAPSE").
  GNavigationTimingsHook.AddPermanent([](UObject* _World, FLOAT& _OutCurrent, FLOAT& _OutLast, FLOAT& _OutAsync) {
    const UKynapseWorld* Navigation = Cast<UKynapseWorld>(_World);
    if (!Navigation) return false;
    _OutCurrent = Navigation->mKitTime;
    _OutLast = Navigation->mLastUpdateSeconds;
    _OutAsync = Navigation->mLastAsyncUpdateSeconds;
    return true;
  });
  UEngine::OnInitExecChain.AddPermanent([](UEngine* _Engine) {
    static FExecFunction Link([](const TCHAR* _Cmd, FOutputDevice& _Ar) {
      return FKynapseManager::Get().KynapseConsoleCommand(_Cmd, _Ar);
    });
    FExecChain& Chain = _Engine->ExecChain;
    const FName Name(EXECLINK_Navigation);
    if (Chain.Contains(Name)) return;
    if (Chain.Contains(FName(EXECLINK_PlatformManager))) Chain.InsertBefore(FName(EXECLINK_PlatformManager), Name, &Link);
    else Chain.InsertBefore(FName(EXECLINK_Engine), Name, &Link);
  });
}
