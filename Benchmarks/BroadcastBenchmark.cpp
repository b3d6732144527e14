// The message bus: publishing to a channel with 1, 10 and 100 subscribers, and with 1,000
// channels filed, beside a plain std::unordered_multimap look-up plus call as the anchor. Each
// run also counts the heap allocations per message, which must stay 0.
#include "Broadcast/BroadcastBroker.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "CoreNatives.h"
#include "UnName.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// Raised by the replaced operator new below, which serves the whole program. The benchmarks
// therefore compare two readings, one before the loop and one after, and don't use the total.
std::atomic<long long> GAllocations{0};

}  // namespace

// Out of line, so that the compiler does not pair a new it sees inlined with the free inside.
FORCENOINLINE void* operator new(size_t Size) {
  // Relaxed order is enough: only the count matters, and no other data is published through it.
  GAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* Block = std::malloc(Size ? Size : 1)) return Block;
  throw std::bad_alloc();
}
FORCENOINLINE void operator delete(void* Block) noexcept { std::free(Block); }
// The sized form needs its own replacement, so that both kinds of delete hand the block back to
// the malloc family it came from.
FORCENOINLINE void operator delete(void* Block, size_t) noexcept { std::free(Block); }

namespace {

// The base is the publisher's own channel; subscribers start one above it. With 1,000 channels
// they occupy 0x21010001 to 0x210103E8.
constexpr INT ChannelBase = 0x21010000;

long long GDelivered = 0;

// Runs once per receiver, not once per message: in the multimap benchmark a message with one value
// and ten receivers adds 10.
void Count(const FBroadcastMessage* _Message, void*) { GDelivered += _Message->ValueCount; }

void StartObjectSystem() {
  static bool bStarted = false;
  if (bStarted) return;
  bStarted = true;
  // Names come first because objects carry FNames; the core natives are registered once the object
  // system is up.
  FName::StaticInit();
  UObject::StaticInit();
  RegisterCoreNatives();
}

// Subscribers, each with a functor receiver, on the given channels; freed with the fixture.
struct FBusFixture {
  std::vector<UBroadcastSubscriber*> Subscribers;
  UBroadcastPublisher* Publisher = nullptr;

  FBusFixture(INT _Channels, INT _PerChannel) {
    // Has to come before the first ConstructObject below; later fixtures pass through it without
    // effect.
    StartObjectSystem();
    for (INT Channel = 0; Channel < _Channels; ++Channel) {
      for (INT i = 0; i < _PerChannel; ++i) {
        auto* Subscriber = ConstructObject<UBroadcastSubscriber>();
        // The collector can't see the pointers in a std::vector, so the root set is what keeps the
        // subscriber alive until the destructor.
        Subscriber->AddToRoot();
        Subscriber->Subscribe(ChannelBase + Channel + 1);
        auto* Receiver = ConstructObject<UBroadcastFunctorReceiver>();
        Receiver->Bind(Subscriber, &Count, nullptr, TRUE);
        Subscribers.push_back(Subscriber);
      }
    }
    Publisher = ConstructObject<UBroadcastPublisher>();
    Publisher->AddToRoot();
    Publisher->SetChannel(ChannelBase);
  }
  ~FBusFixture() {
    for (UBroadcastSubscriber* Subscriber : Subscribers) {
      // The fixture keeps no pointers to the receivers, so they are reached through their
      // subscriber, while it is still rooted.
      for (const TScriptInterface<BroadcastReceiver>& Receiver : Subscriber->PersistentReceivers) {
        Receiver.GetObject()->RemoveFromRoot();
      }
      Subscriber->RemoveFromRoot();
    }
    Publisher->RemoveFromRoot();
    // Collecting comes last, once the roots are gone, so that this fixture's subscribers don't
    // stay behind for the next benchmark.
    UObject::CollectGarbage();
  }
};

// A function and its user pointer per entry; the multimap lets several of them share one channel,
// as subscribers do on the bus.
typedef std::unordered_multimap<INT, std::pair<void (*)(const FBroadcastMessage*, void*), void*>> FMultimapBus;

void FillMultimap(FMultimapBus& _Bus, INT _Channels, INT _PerChannel) {
  for (INT Channel = 0; Channel < _Channels; ++Channel) {
    for (INT i = 0; i < _PerChannel; ++i) _Bus.emplace(ChannelBase + Channel + 1, std::make_pair(&Count, nullptr));
  }
}

void Report(benchmark::State& _State, long long _AllocationsBefore) {
  // An average over the run: 500 allocations in 2,000 iterations would show as 0.25.
  _State.counters["allocs_per_msg"] =
      benchmark::Counter((double)(GAllocations.load() - _AllocationsBefore) / (double)_State.iterations());
  _State.SetItemsProcessed(_State.iterations());
}

void BM_BusPublish(benchmark::State& State) {
  const INT Subscribers = (INT)State.range(0);
  FBusFixture Bus(1, Subscribers);
  // Read after the fixture is built, so the allocations of its set-up aren't charged to the
  // messages.
  const long long Before = GAllocations.load();
  for (auto _ : State) Bus.Publisher->PublishInteger(ChannelBase + 1, 1);
  Report(State, Before);
  benchmark::DoNotOptimize(GDelivered);
}

void BM_MultimapPublish(benchmark::State& State) {
  FMultimapBus Bus;
  FillMultimap(Bus, 1, (INT)State.range(0));
  const long long Before = GAllocations.load();
  for (auto _ : State) {
    // The value and the message are built on the stack in each iteration, so the anchor also pays
    // for making a message but takes nothing from the heap for it.
    const FBroadcastValue Value = FBroadcastValue::MakeInteger(1);
    const FBroadcastMessage Message{ChannelBase + 1, 1, &Value};
    auto Range = Bus.equal_range(Message.Channel);
    for (auto It = Range.first; It != Range.second; ++It) It->second.first(&Message, It->second.second);
  }
  Report(State, Before);
  benchmark::DoNotOptimize(GDelivered);
}

// One subscriber on each of 1,000 channels; every message goes to another one of them.
void BM_BusDispatch1000Channels(benchmark::State& State) {
  FBusFixture Bus(1000, 1);
  INT Next = 0;
  const long long Before = GAllocations.load();
  for (auto _ : State) {
    Bus.Publisher->PublishInteger(ChannelBase + 1 + Next, 1);
    // Next runs from 0 to 999 and wraps, so the channels used are ChannelBase + 1 to ChannelBase +
    // 1000, exactly those the fixture filled.
    Next = Next == 999 ? 0 : Next + 1;
  }
  Report(State, Before);
  benchmark::DoNotOptimize(GDelivered);
}

void BM_Multimap1000Channels(benchmark::State& State) {
  FMultimapBus Bus;
  FillMultimap(Bus, 1000, 1);
  INT Next = 0;
  const long long Before = GAllocations.load();
  for (auto _ : State) {
    const FBroadcastValue Value = FBroadcastValue::MakeInteger(1);
    const FBroadcastMessage Message{ChannelBase + 1 + Next, 1, &Value};
    auto Range = Bus.equal_range(Message.Channel);
    for (auto It = Range.first; It != Range.second; ++It) It->second.first(&Message, It->second.second);
    // Steps through the channels in the same order as the bus benchmark, so both look up the same
    // keys.
    Next = Next == 999 ? 0 : Next + 1;
  }
  Report(State, Before);
  benchmark::DoNotOptimize(GDelivered);
}

BENCHMARK(BM_BusPublish)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_MultimapPublish)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_BusDispatch1000Channels);
BENCHMARK(BM_Multimap1000Channels);

}  // namespace

BENCHMARK_MAIN();
