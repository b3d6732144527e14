#include "KynapseLPF.h"

#include "KyLocalPathfinding.h"
#include "KyWorld.h"
#include "UnClassBuilder.h"
#include "UnStringConv.h"

IMPLEMENT_CLASS(UKynapseLPFContext) {
  CONFIG(Engine);
  PROPERTY(HeightTolerance, CPF_Edit);
  PROPERTY(UpdatePeriod, CPF_Edit);
  PROPERTY(IncludedTerrainTypes, CPF_Edit);
  PROPERTY(ExcludedTerrainTypes, CPF_Edit);
  PROPERTY(AreaKind, CPF_Edit);
}

IMPLEMENT_CLASS(UKynapseLPFManager) {
  CONFIG(Engine);
  PROPERTY(LPFContexts, CPF_Edit);
  PROPERTY_BOOL(bAsynchronous, CPF_Edit);
}

namespace {
// What the kit's manager and areas are given besides the contexts' own settings.
constexpr int LPFObstacleCapacity = 128;
constexpr int LPFAreaZoneCapacity = 50;
constexpr int LPFAreaFlags = 0;
// Added to the family's radius, metres.
constexpr FLOAT LPFRadiusMargin = 0.1f;
constexpr INT LPFTerrainTypeCount = 30;
}  // namespace

DWORD GetLPFTerrainMask(const TArray<BYTE>& _Included, const TArray<BYTE>& _Excluded) {
  DWORD Mask = _Included.Num() == 0 ? Ky::LpfAllTerrainTypes : 0u;
  // A type past the thirty has no bit of its own: it adds and takes away nothing.
  for (BYTE Type : _Included) {
    if (Type == 0) Mask = Ky::LpfAllTerrainTypes;
    else if (Type < LPFTerrainTypeCount) Mask |= 1u << Type;
  }
  for (BYTE Type : _Excluded) {
    if (Type == 0) Mask = 0u;
    else if (Type < LPFTerrainTypeCount) Mask &= ~(1u << Type);
  }
  return Mask;
}

INT UKynapseLPFManager::Initialize(UKynapseWorld* _World) { return StartLPFAreas(_World) ? 1 : 0; }

UBOOL UKynapseLPFManager::StartLPFAreas(UKynapseWorld* _World) {
  Ky::World* KitWorld = _World ? _World->GetKitWorld() : nullptr;
  if (!KitWorld) return TRUE;
  auto* Service = static_cast<Ky::LocalPathFindingService*>(KitWorld->ActivateService(Ky::ServiceKind::LocalPathFinding));
  mKitObject = Service;
  if (!Service) return TRUE;

  // Only the first navigation world loaded runs its areas asynchronously.
  Ky::LpfAsyncWrapper* Async = nullptr;
  if (bAsynchronous) {
    GetKynapseContext();
    if (UKynapseWorld::LoadedWorldCount <= 1) Async = Service->WrapAsyncQueries(Ky::StartThreadedService(KitWorld));
  }

  INT Total = 0;
  for (UKynapsePathdataFamily* Family : _World->PathdataFamilies) {
    if (Family) Total += Family->LPFContexts.Num();
  }
  if (Total == 0) return TRUE;
  // A manager that the kit refuses makes no areas below; the world goes on without them.
  Service->Initialize(Total, LPFObstacleCapacity, Async);

  Ky::TimeManager& Time = KitWorld->GetTimeManager();
  const int PreAggregateTask = Time.RegisterTask("LpfMgr::PreAggregateComputation");
  const int AreaTask = Time.RegisterTask("LpfMgr::AreaComputation");

  Ky::DatabaseManager& Databases = KitWorld->GetDatabaseManager();
  for (UKynapsePathdataFamily* Family : _World->PathdataFamilies) {
    if (!Family) continue;
    const FString FamilyName = Family->GetName();
    Ky::Database* Database = Databases.FindDatabase(TCHAR_TO_ANSI(*FamilyName));
    // A family without its database, more contexts asked than listed, or a kind the kit does not
    // have: those areas are not made.
    if (!Database) continue;
    for (INT Index = 0; Index < Family->LPFContexts.Num(); ++Index) {
      UKynapseLPFContext* Context = Index < LPFContexts.Num() ? LPFContexts(Index) : nullptr;
      if (!Context || Context->AreaKind > 1) continue;
      const FString AreaName = FamilyName + TEXT("_") + Context->GetName();
      const int Area = Service->CreateArea(Database, Context->AreaKind, TCHAR_TO_ANSI(*AreaName), PreAggregateTask,
                                           AreaTask, Family->Radius + LPFRadiusMargin, Context->HeightTolerance,
                                           Context->UpdatePeriod, LPFAreaZoneCapacity, LPFAreaFlags);
      // The kit's refusal is its own: the next context is tried.
      if (Area >= 0) Service->SetAreaTerrainMask(Area, GetLPFTerrainMask(Context->IncludedTerrainTypes, Context->ExcludedTerrainTypes));
    }
  }
  return TRUE;
}

void RegisterKynapseLPFNatives(FNativePackageContents& P) {
  P.Class<UKynapseLPFContext>();
  P.Class<UKynapseLPFManager>();
}
