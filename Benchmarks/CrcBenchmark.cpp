// The memory CRC: the dispatching entry point and each implementation, beside the plain
// byte-at-a-time table loop it replaces.
#include "UnCrc.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The CRC is inverted on entry and again on return, so a returned value can be passed back in as
// CRC to continue over the next block. A Length of zero returns CRC unchanged.
DWORD TableCrc(const void* Data, INT Length, DWORD CRC) {
  const BYTE* Bytes = static_cast<const BYTE*>(Data);
  CRC = ~CRC;
  // The top byte of the running value, mixed with the next data byte, picks the table entry, so
  // bits are consumed from the high end.
  for (INT i = 0; i < Length; ++i) CRC = (CRC << 8) ^ GCRCTable[(CRC >> 24) ^ Bytes[i]];
  return ~CRC;
}

template <DWORD (*Crc)(const void*, INT, DWORD)> void BM_Crc(benchmark::State& State) {
  const INT Size = (INT)State.range(0);
  std::vector<BYTE> Data(Size);
  // The cast keeps the low byte: i = 2 gives 269, stored as 13.
  for (INT i = 0; i < Size; ++i) Data[i] = BYTE(i * 131 + 7);
  for (auto _ : State) benchmark::DoNotOptimize(Crc(Data.data(), Size, 0xDEADBEEFu));
  State.SetBytesProcessed(State.iterations() * (int64_t)Size);
}

DWORD AppMemCrc(const void* Data, INT Length, DWORD CRC) { return appMemCrc(Data, Length, CRC); }

}  // namespace

BENCHMARK(BM_Crc<TableCrc>)->Name("TableCrc")->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Crc<AppMemCrc>)->Name("appMemCrc")->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Crc<MemCrc::SliceBy16>)->Name("SliceBy16")->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Crc<MemCrc::Folded>)->Name("Folded")->Arg(4096)->Arg(1 << 20);

BENCHMARK_MAIN();
