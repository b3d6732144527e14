// The offline statistics receiver writing player-int events (dispatch from the message, the
// player's packed words and location, the record head) beside writing the same record bytes
// straight into an engine memory archive. Both write into memory, so the figure is the
// receiver's own cost per byte.
#include "GameObjectsStart.h"
#include "GloamGameStatsReceivers.h"
#include "UnArchiveMemory.h"
#include "UnObjPackage.h"

#include <benchmark/benchmark.h>

namespace {

constexpr INT Events = 100000;
constexpr INT RecordBytes = FGameEventHeader::SerializedSize + 24;

void BM_OfflineReceiverPlayerIntEvents(benchmark::State& State) {
  StartGameObjectSystem();
  auto* Receiver = ConstructObject<UGloamGameStatsOfflineReceiver>(UObject::GetTransientPackage());
  TArray<BYTE> Bytes;
  for (auto _ : State) {
    Bytes.Empty(Events * RecordBytes);
    FMemoryWriter Writer(Bytes);
    Receiver->mFileWriter = &Writer;
    for (INT i = 0; i < Events; ++i) {
      const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(nullptr), FBroadcastValue::MakeInteger(i)};
      Receiver->ReceiveMessage(FBroadcastMessage{(INT)0x01050007, 2, Values});
    }
    Receiver->mFileWriter = nullptr;
    benchmark::DoNotOptimize(Bytes.GetData());
  }
  State.SetBytesProcessed(State.iterations() * (int64_t)Bytes.Num());
}
BENCHMARK(BM_OfflineReceiverPlayerIntEvents)->Unit(benchmark::kMillisecond);

// The anchor: the same header and payload fields written one by one.
void BM_MemoryArchiveSameRecords(benchmark::State& State) {
  StartGameObjectSystem();
  TArray<BYTE> Bytes;
  for (auto _ : State) {
    Bytes.Empty(Events * RecordBytes);
    FMemoryWriter Writer(Bytes);
    for (INT i = 0; i < Events; ++i) {
      WORD Type = 3, Id = 7;
      FLOAT Time = 0.f;
      INT Size = 24, Value = i;
      DWORD IndexAndYaw = 0xFFFF0000u, PitchAndRoll = 0;
      FLOAT X = 0.f, Y = 0.f, Z = 0.f;
      Writer << Type << Id << Time << Size << IndexAndYaw << PitchAndRoll << Value << X << Y << Z;
    }
    benchmark::DoNotOptimize(Bytes.GetData());
  }
  State.SetBytesProcessed(State.iterations() * (int64_t)Bytes.Num());
}
BENCHMARK(BM_MemoryArchiveSameRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
