// The smart-object manager's radius query over 2,000 registered smart objects of four hotspots
// each, beside a plain loop that makes the same availability and hotspot tests.
#include "GameObjectsStart.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamGameNatives.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Targeting/GloamTargetingTypes.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

// A smart object in play with four hotspots around it.
class ABenchQueryObject : public AGloamSmartObject {
  DECLARE_CLASS(ABenchQueryObject, AGloamSmartObject, 0, SmartObjectQueryBenchmark)

public:
  FGloamTargetingHotspot Hotspots[4];
  UBOOL IsConstructionValid() override { return TRUE; }
  INT GetTargetingHotspotCount() override { return 4; }
  // An index outside 0 to 3 returns FALSE and leaves _Out as it was.
  UBOOL GetTargetingHotspot(INT _Index, FGloamTargetingHotspot& _Out) override {
    if (_Index < 0 || _Index >= 4) return FALSE;
    _Out = Hotspots[_Index];
    return TRUE;
  }
};
IMPLEMENT_CLASS(ABenchQueryObject) {}

namespace {

constexpr INT GQueryObjectCount = 2000;
constexpr FLOAT GQueryRadius = 400.f;

void StartQueryBenchObjects() {
  // The static's initializer runs once, however often this is called. The object system is started
  // before the package is registered, and both have to be done before the first ABenchQueryObject
  // is spawned.
  static const bool bStarted = [] {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("SmartObjectQueryBenchmark"),
                                         [](FNativePackageContents& P) { P.Class<ABenchQueryObject>(); });
    return true;
  }();
  (void)bStarted;
}

struct FQueryBenchWorld {
  FTestLevelBuilder Level{TEXT("QueryBenchmarkMap")};
  UGloamSmartObjectManager* Manager = nullptr;

  FQueryBenchWorld() {
    Manager = ConstructObject<UGloamSmartObjectManager>(Level.GetPackage());
    // A grid of 50 x 40 objects 100 apart; hotspots of radius 20 at the corners of a 60-unit square.
    for (INT i = 0; i < GQueryObjectCount; ++i) {
      // The remainder picks the column and the integer division the row: object 1234 is in column
      // 34, row 24, at (3400, 2400, 0).
      const FVector Location((i % 50) * 100.f, (i / 50) * 100.f, 0.f);
      auto* Object = Level.Spawn<ABenchQueryObject>(Location);
      Object->mInitStage = SOSTAGE_Complete;
      Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
      Object->mSystemComponent->mbInitialized = 1;
      for (INT h = 0; h < 4; ++h) {
        // Bit 0 of h picks the side in X and bit 1 the side in Y, so h = 2 is at (-30, +30) from
        // the object, 50 above it.
        Object->Hotspots[h].mCentre = Location + FVector(h & 1 ? 30.f : -30.f, h & 2 ? 30.f : -30.f, 50.f);
        Object->Hotspots[h].mRadius = 20.f;
      }
      // Registered last, when the stage, the component and the hotspots are already in place.
      Manager->RegisterSmartObject(Object);
    }
  }
};

FQueryBenchWorld& GetQueryBenchWorld() {
  // Has to come before the static below, whose constructor spawns objects of the registered class.
  StartQueryBenchObjects();
  static FQueryBenchWorld World;
  return World;
}

void BM_FindSmartObjectsInRadius(benchmark::State& State) {
  FQueryBenchWorld& World = GetQueryBenchWorld();
  // The place of column 25, row 20, far enough inside the grid that the search circle is not cut
  // off by an edge. Its height equals the hotspots', so Z adds nothing to the distances.
  const FVector Point(2500.f, 2000.f, 50.f);
  TArray<AActor*> Found;
  for (auto _ : State) {
    World.Manager->FindSmartObjects(Found, 0, nullptr, &Point, GQueryRadius, SOQUERY_AnyInteractant, SOQUERY_AnyMethod, 0, FName(),
                                    nullptr, FName(), FALSE);
    benchmark::DoNotOptimize(Found.GetData());
  }
  State.counters["found"] = static_cast<double>(Found.Num());
}
BENCHMARK(BM_FindSmartObjectsInRadius)->Unit(benchmark::kMicrosecond);

// The same tests written out by hand over the same objects.
void BM_PlainRadiusLoop(benchmark::State& State) {
  FQueryBenchWorld& World = GetQueryBenchWorld();
  const FVector Point(2500.f, 2000.f, 50.f);
  TArray<AActor*> Found;
  for (auto _ : State) {
    // Without this the finds of all iterations would pile up, and the count reported at the end
    // would be too high.
    Found.Reset();
    for (AActor* Actor : World.Manager->RegisteredObjects) {
      if (!UGloamSmartObjectManager::IsAvailableForQuery(Actor)) continue;
      // The cast holds because the scene registers no other class with this manager.
      auto* Object = static_cast<ABenchQueryObject*>(Actor);
      for (INT h = 0; h < Object->GetTargetingHotspotCount(); ++h) {
        FGloamTargetingHotspot Hotspot;
        Object->GetTargetingHotspot(h, Hotspot);
        const FLOAT Reach = GQueryRadius + Hotspot.mRadius;
        // Squared lengths avoid a square root, and a hotspot that just touches the radius is left
        // out. Reach is 400 + 20 = 420, squared 176,400. The object at (2900, 2000) has its first
        // hotspot 370 and 30 away, 137,800 squared, and is found; the one at (3000, 2000) is at
        // least 470 away in X and is not.
        if ((Hotspot.mCentre - Point).SizeSquared() < Reach * Reach) {
          Found.AddItem(Actor);
          // One hotspot in reach is enough, and stopping here keeps an object from being added
          // twice.
          break;
        }
      }
    }
    benchmark::DoNotOptimize(Found.GetData());
  }
  State.counters["found"] = static_cast<double>(Found.Num());
}
BENCHMARK(BM_PlainRadiusLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
