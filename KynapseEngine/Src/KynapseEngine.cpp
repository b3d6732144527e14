#include "KynapseEngine.h"

#include "KynapseBridges.h"
#include "KynapseExecHandler.h"
#include "KynapseWorldServices.h"
#include "StatsOverlay.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnCString.h"
#include "UnEngine.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WinWindow.h"

IMPLEMENT_CLASS(UKynapseObject) {}

IMPLEMENT_CLASS(UKynapsePathdataFamily) {
  PROPERTY(Radius, CPF_Edit);
  PROPERTY(Height, CPF_Edit);
  PROPERTY(LPFContexts, CPF_Edit);
  // Drawing of the family's navigation mesh.
  PROPERTY_BOOL(bInvertColor, CPF_Edit);
  PROPERTY(FamilyColor, CPF_Edit);
  PROPERTY(FamilyMaterial, CPF_Edit);
}

IMPLEMENT_CLASS(UKynapseWorld) {
  PROPERTY_INT(TimeSlicingTaskCapacity, CPF_Edit);
  PROPERTY_INT(TimeSlicingSlotCount, CPF_Edit);
  PROPERTY(TimeSlicingBudget, CPF_Edit);
  PROPERTY(ComputePathMaxTime, CPF_Edit);
  PROPERTY(FollowPathMaxTime, CPF_Edit);
  PROPERTY_BOOL(bComputeConnectivity, CPF_Edit);
  PROPERTY_BOOL(bRaiseKitParameter, CPF_Edit);
  PROPERTY_BOOL(bDatabasesUseObstacles, CPF_Edit);
  PROPERTY(PathdataFamilies, CPF_Edit);
  PROPERTY(Services, CPF_Edit);
}

INT UKynapseWorld::LoadedWorldCount = 0;

// -- Conversions ------------------------------------------------------------------------------

FVector KyEngineToKitDirection(const FVector& _Engine) {
  const FVector Kit = KyEngineToKit(_Engine);
  return Kit.SizeSquared() > 0.f ? Kit.SafeNormal() : Kit;
}

FVector KyKitToEngineDirection(const FVector& _Kit) {
  const FVector Engine = KyKitToEngine(_Kit);
  return Engine.SizeSquared() > 0.f ? Engine.SafeNormal() : Engine;
}

// -- The kit context --------------------------------------------------------------------------

namespace {
KynapseContext* GContext = nullptr;
UBOOL GKitInitialized = FALSE;
}  // namespace

KynapseExecHandler& KynapseContext::GetExecHandler() {
  if (!mExecHandler) mExecHandler = new KynapseExecHandler;
  return *mExecHandler;
}

KynapseContext& GetKynapseContext() {
  if (!GContext) GContext = new KynapseContext;
  GKitInitialized = TRUE;
  return *GContext;
}

UBOOL IsKynapseInitialized() { return GKitInitialized; }

void ShutdownKynapse() {
  if (GContext) {
    delete GContext->mExecHandler;
    GContext->mExecHandler = nullptr;
  }
  delete GContext;
  GContext = nullptr;
  GKitInitialized = FALSE;
}

UKynapseWorld* GetCurrentKynapseWorld(UWorld* _World) {
  UWorld* World = _World ? _World : GWorld;
  AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  return Info ? Cast<UKynapseWorld>(Info->KynapseWorld) : nullptr;
}

UKynapseWorld* LoadKynapseWorld(UObject* _Outer, const TCHAR* _Name, const TCHAR* _Filename, DWORD _LoadFlags,
                                UObject* /*_Sandbox*/) {
  if (!_Name || !*_Name) return nullptr;
  return Cast<UKynapseWorld>(
      UObject::StaticLoadObject(UKynapseWorld::StaticClass(), _Outer, _Name, _Filename, _LoadFlags));
}

// -- The navigation world ---------------------------------------------------------------------

Ky::World* UKynapseWorld::GetKitWorld() const { return nullptr; }

void UKynapseWorld::PostLoad() {
  GetKynapseContext();
  ++LoadedWorldCount;
  Super::PostLoad();
  CreateKitWorld();
}

void UKynapseWorld::BeginDestroy() {
  DestroyKitWorld();
  Super::BeginDestroy();
}

namespace {
UBOOL HasAnyFamily(const TArray<UKynapsePathdataFamily*>& _Families) {
  for (UKynapsePathdataFamily* Family : _Families) {
    if (Family) return TRUE;
  }
  return FALSE;
}
}  // namespace

void UKynapseWorld::PreSave() {
  Super::PreSave();
  if (!GIsEditor || HasAnyFamily(PathdataFamilies)) return;
  const FString PackageName = GetOutermost()->GetName();
  FString FileName = PackageName;
  if (GPackageFileCache) GPackageFileCache->FindPackageFile(*PackageName, FileName);
  const FString Message = FString::Printf(
      TEXT("The package you are saving [%s] is invalid. No PathDataFamilies are defined in it.\nAs a consequence,\n\n "
           "*AI WILL NOT WORK FOR ANY LEVEL*!!!\n\nTo fix it, please add a reference to PathdataFamily assets in this "
           "actor [%s]"),
      *FileName, *GetPathName());
  MessageBox(HWND{}, *Message, TEXT("KynapseWorld"), MB_OK);
}

void UKynapseWorld::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  const UBOOL bFamilies = _Event.Property && !appStricmp(*_Event.Property->GetName(), TEXT("PathdataFamilies"));
  const UBOOL bKind = _Event.ChangeType == 1 || _Event.ChangeType == 32;
  if (bFamilies && bKind && !HasAnyFamily(PathdataFamilies)) {
    MessageBox(HWND{},
               TEXT("It is forbidden to leave the KynapseWorld PathDataFamilies\narray empty or filled with None "
                    "values.\nDO NOT SAVE YOUR PACKAGE IN THIS STATE!"),
               TEXT("KynapseWorld"), MB_OK);
  }
}

void UKynapseWorld::CreateKitWorld() {
  GetKynapseContext();
  InitializeKitWorld();
}

void UKynapseWorld::InitializeKitWorld() {
  LoadPathdataFamilies();
  for (UKynapseWorldService* Service : Services) {
    if (Service) Service->Initialize(this);
  }
}

void UKynapseWorld::LoadPathdataFamilies() {}

void UKynapseWorld::DestroyKitWorld() { mKitObject = nullptr; }

void UKynapseWorld::RebuildKitWorld(UKynapseWorld* _World) {
  if (!_World || !_World->GetKitWorld()) return;
  _World->DestroyKitWorld();
  _World->CreateKitWorld();
}

void UKynapseWorld::TickNavigation(UWorld* /*_World*/, FLOAT /*_DeltaSeconds*/) {
  if (!GetKitWorld()) return;
}

UBOOL UKynapseWorld::GetKitTimings(FLOAT& _OutCurrent, FLOAT& _OutLast, FLOAT& _OutAsync) const {
  _OutCurrent = _OutLast = _OutAsync = 0.f;
  return GetKitWorld() != nullptr;
}

// -- The navigation manager ------------------------------------------------------------------

FKynapseManager& FKynapseManager::Get() {
  static FKynapseManager Manager;
  return Manager;
}

void ListenToEngineConsole() {
  // The stats overlay's navigation timings ("STAT KYNAPSE").
  GNavigationTimingsHook.AddPermanent([](UObject* _World, FLOAT& _OutCurrent, FLOAT& _OutLast, FLOAT& _OutAsync) {
    const UKynapseWorld* Navigation = Cast<UKynapseWorld>(_World);
    return Navigation && Navigation->GetKitTimings(_OutCurrent, _OutLast, _OutAsync);
  });
  UEngine::OnInitExecChain.AddPermanent([](UEngine* _Engine) {
    // The handler is the kit context's: made on the first command, and again after a shutdown.
    static FExecFunction Link(
        [](const TCHAR* _Cmd, FOutputDevice& _Ar) { return GetKynapseContext().GetExecHandler().Exec(_Cmd, _Ar); });
    FExecChain& Chain = _Engine->ExecChain;
    const FName Name(EXECLINK_Navigation);
    if (Chain.Contains(Name)) return;
    if (Chain.Contains(FName(EXECLINK_PlatformManager))) Chain.InsertBefore(FName(EXECLINK_PlatformManager), Name, &Link);
    else Chain.InsertBefore(FName(EXECLINK_Engine), Name, &Link);
  });
  UEngine::OnPreExit.AddPermanent([](UEngine*) { ShutdownKynapse(); });
}
