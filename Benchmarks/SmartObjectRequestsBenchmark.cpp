// A smart object's request queue: 1,000 objects each given an interaction request and a hit per
// frame, probed, queued, consolidated and run by their components' ticks, beside a loop that only
// copies, compares and frees the same records; and the tick of an object with nothing queued,
// with its heap allocations (none once the queues have their room).
#include "GameObjectsStart.h"
#include "Data/GSOInteractionSlot.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GSOLogicImplementor.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long long> GRequestBenchAllocations{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t _Size) {
  GRequestBenchAllocations.store(GRequestBenchAllocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (void* Memory = std::malloc(_Size ? _Size : 1)) return Memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* _Memory) noexcept { std::free(_Memory); }
[[gnu::noinline]] void operator delete(void* _Memory, std::size_t) noexcept { std::free(_Memory); }

// A smart object as far as its component asks: always valid and interactible.
class ABenchRequestOwner : public AActor, public IGloamSmartObjectInterface {
  DECLARE_CLASS(ABenchRequestOwner, AActor, 0, SmartObjectRequestsBenchmark)

public:
  UObject* GetImplementor() override { return this; }
  UBOOL IsConstructionValid() override { return TRUE; }
  UBOOL IsInteractible(FName) override { return TRUE; }
  void SetSOTickingPolicy(UBOOL) override {}
  void SetSOSkeletalMeshTickingPolicy(BYTE, FName) override {}
};
IMPLEMENT_CLASS(ABenchRequestOwner) { IMPLEMENTS(IGloamSmartObjectInterface); }

// The hero's stand-in: an interactant without an animation blackboard.
class ABenchInteractant : public AActor, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(ABenchInteractant, AActor, 0, SmartObjectRequestsBenchmark)

public:
  BYTE GetInteractantType() override { return 0; }
  FAnimBlackboard* GetAnimationInputBlackboard() override { return nullptr; }
};
IMPLEMENT_CLASS(ABenchInteractant) { IMPLEMENTS(IGloamSmartObjectInteractant); }

// Takes every request, hit and event.
class UBenchAcceptingLogic : public UGSOLogicImplementor {
  DECLARE_CLASS(UBenchAcceptingLogic, UGSOLogicImplementor, 0, SmartObjectRequestsBenchmark)

public:
  void ProcessActionEvent(FGloamSmartObjectEvent*, FName, FGloamSORequestResult& _Result) override {
    _Result.InitRequestResult(0, 0, nullptr, 0, 0);
  }
  void ProcessEvent(FGloamSmartObjectEvent*, FName, BYTE, FGloamSORequestResult& _Result) override {
    _Result.InitRequestResult(0, 0, nullptr, 0, 0);
  }
};
IMPLEMENT_CLASS(UBenchAcceptingLogic) {}

namespace {

constexpr INT GObjectCount = 1000;

void StartRequestBenchObjects() {
  static const bool bStarted = [] {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("SmartObjectRequestsBenchmark"), [](FNativePackageContents& P) {
      P.Class<ABenchRequestOwner>();
      P.Class<UBenchAcceptingLogic>();
      P.Class<ABenchInteractant>();
    });
    return true;
  }();
  (void)bStarted;
}

struct FBenchObject {
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOInteractionSlotTicket* Ticket = nullptr;
};

// The objects of one level: each with its component, its accepting logic, its slot and a ticket
// of the hero's stand-in for the group "Lid"; the queues with the room the start of play gives.
struct FBenchScene {
  FTestLevelBuilder Level{TEXT("RequestsBenchmarkMap")};
  std::vector<FBenchObject> Objects;
  FGloamHitDescription Hit;
  FName Lid{TEXT("Lid")};

  explicit FBenchScene(INT _Count) {
    auto* Interactant = Level.Spawn<ABenchInteractant>(FVector(0, 0, 0));
    for (INT i = 0; i < _Count; ++i) {
      auto* Owner = Level.Spawn<ABenchRequestOwner>(FVector(FLOAT(i), 0, 0));
      auto* Component = ConstructObject<UGloamSmartObjectSystemComponent>(Owner);
      Component->mLogicImplementor = ConstructObject<UBenchAcceptingLogic>(Component);
      Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
      Component->mPendingEvents.Reserve(3);
      Component->mPendingRequests.Reserve(2);
      UGSOInteractionSlotTicket* Ticket =
          Component->mInteractionSlot->CreateTicket(Interactant, 0, GSOTICKET_Exclusive, FName(TEXT("Open")), FName(TEXT("Lid")));
      Objects.push_back({Component, Ticket});
    }
    Hit.SetDamage(10.f);
    Hit.SetHitTypes(1u << 2);
  }

  void Queue() {
    for (const FBenchObject& Object : Objects) {
      FGloamSORequestResult Result;
      Object.Component->RequestInteraction(Object.Ticket, SOEVENTMODE_OwnedByFlow, FALSE, Result);
      FGloamSORequestResult HitResult;
      Object.Component->OnInteractantHitReceived(Hit, Lid, NAME_None, HitResult, TRUE);
    }
  }
  void Tick() {
    for (const FBenchObject& Object : Objects) Object.Component->Tick(1.f / 30.f);
  }
  UBOOL AllRan() const {
    for (const FBenchObject& Object : Objects) {
      if (Object.Component->mPendingEvents.Num() + Object.Component->mPendingRequests.Num() != 0) return FALSE;
    }
    return TRUE;
  }
};

// The frame of the issue: every object's request and hit are probed and queued, then every
// component ticks.
void BM_ComponentFrame(benchmark::State& State) {
  StartRequestBenchObjects();
  FBenchScene Scene(GObjectCount);
  Scene.Queue();
  Scene.Tick();
  for (auto _ : State) {
    Scene.Queue();
    Scene.Tick();
  }
  if (!Scene.AllRan()) State.SkipWithError("records were left in the queues");
  State.SetItemsProcessed(State.iterations() * GObjectCount * 2);
}
BENCHMARK(BM_ComponentFrame)->Unit(benchmark::kMicrosecond);

// The ticks alone, with the queues filled beforehand.
void BM_ComponentTick(benchmark::State& State) {
  StartRequestBenchObjects();
  FBenchScene Scene(GObjectCount);
  for (auto _ : State) {
    State.PauseTiming();
    Scene.Queue();
    State.ResumeTiming();
    Scene.Tick();
  }
  State.SetItemsProcessed(State.iterations() * GObjectCount * 2);
}
BENCHMARK(BM_ComponentTick)->Unit(benchmark::kMicrosecond);

// The anchor: per object the same two records copied to the heap, compared and freed.
void BM_CopyCompareFreeAnchor(benchmark::State& State) {
  StartRequestBenchObjects();
  FBenchScene Scene(GObjectCount);
  std::vector<FGloamSmartObjectActionRequestEvent> Requests(GObjectCount);
  std::vector<FGloamSmartObjectHitEvent> Hits(GObjectCount);
  for (INT i = 0; i < GObjectCount; ++i) {
    Requests[i].InitSmartObjectEvent(SOAET_Request, 0, nullptr, FName(TEXT("Open")), 2, 0, SOEVENTMODE_OwnedByFlow,
                                     FName(TEXT("Lid")), 0);
    Requests[i].mRequest = Scene.Objects[i].Ticket;
    Hits[i].InitSmartObjectEvent(SOET_Hit, 1, nullptr, NAME_None, 4, SOIM_System, SOEVENTMODE_OwnedByFlow, FName(TEXT("Lid")), 0);
    CopyHitDescription(Hits[i].mHitDescription, Scene.Hit);
  }
  // As in a frame, every object's copies are made before any is compared and freed.
  std::vector<FGloamSmartObjectEvent*> Copies(GObjectCount * 2);
  for (auto _ : State) {
    for (INT i = 0; i < GObjectCount; ++i) {
      Copies[i * 2] = CopySmartObjectEvent(Requests[i]);
      Copies[i * 2 + 1] = CopySmartObjectEvent(Hits[i]);
    }
    for (INT i = 0; i < GObjectCount; ++i) {
      benchmark::DoNotOptimize(Copies[i * 2 + 1]->IsEqual(*Copies[i * 2]));
      delete Copies[i * 2 + 1];
      delete Copies[i * 2];
    }
  }
  State.SetItemsProcessed(State.iterations() * GObjectCount * 2);
}
BENCHMARK(BM_CopyCompareFreeAnchor)->Unit(benchmark::kMicrosecond);

// An object with nothing queued: the tick must cost next to nothing and allocate nothing.
void BM_IdleTick(benchmark::State& State) {
  StartRequestBenchObjects();
  FBenchScene Scene(1);
  UGloamSmartObjectSystemComponent* Component = Scene.Objects[0].Component;
  Scene.Queue();
  Component->Tick(1.f / 30.f);
  const long long Before = GRequestBenchAllocations.load();
  for (auto _ : State) Component->Tick(1.f / 30.f);
  State.counters["allocations/tick"] =
      benchmark::Counter(static_cast<double>(GRequestBenchAllocations.load() - Before) / static_cast<double>(State.iterations()));
}
BENCHMARK(BM_IdleTick);

}  // namespace

BENCHMARK_MAIN();
