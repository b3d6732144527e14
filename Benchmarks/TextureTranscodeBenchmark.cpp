// A 1024 x 1024 BC7 mip of mixed modes transcoded to BC3 in place, beside libsquish's fast BC3
// encoder (range fit) of the same decoded pixels.
#include "D3D11Transcode.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int Size = 1024;
constexpr int Blocks = (Size / 4) * (Size / 4);

// Random blocks, each given a mode from 0 to 7 in turn.
std::vector<uint8_t> MakeBc7Mip() {
  std::vector<uint8_t> Mip((size_t)Blocks * 16);
  std::mt19937 Random(1234);
  for (int Block = 0; Block < Blocks; ++Block) {
    uint8_t* Bytes = &Mip[(size_t)Block * 16];
    for (int Byte = 0; Byte < 16; ++Byte) Bytes[Byte] = (uint8_t)Random();
    const int Mode = Block % 8;
    Bytes[0] = (uint8_t)((Bytes[0] & ~((2u << Mode) - 1)) | (1u << Mode));
  }
  return Mip;
}

// The mip's pixels as an RGBA image, rows top to bottom.
std::vector<uint8_t> DecodeImage(const std::vector<uint8_t>& _Mip) {
  std::vector<uint8_t> Image((size_t)Size * Size * 4);
  FPixelBlock Pixels;
  for (int Block = 0; Block < Blocks; ++Block) {
    DecodeBc7Block(&_Mip[(size_t)Block * 16], Pixels);
    const int BlockX = Block % (Size / 4), BlockY = Block / (Size / 4);
    for (int Row = 0; Row < 4; ++Row) {
      memcpy(&Image[(((size_t)BlockY * 4 + Row) * Size + (size_t)BlockX * 4) * 4], &Pixels[Row * 4], 16);
    }
  }
  return Image;
}

void BM_TranscodeBc7ToBc3(benchmark::State& State) {
  const std::vector<uint8_t> Source = MakeBc7Mip();
  std::vector<uint8_t> Mip(Source.size());
  for (auto _ : State) {
    State.PauseTiming();
    Mip = Source;
    State.ResumeTiming();
    TranscodeBc7MipToBc3(Mip.data(), Size, Size);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * Blocks);
}

void BM_SquishRangeFitBc3(benchmark::State& State) {
  const std::vector<uint8_t> Image = DecodeImage(MakeBc7Mip());
  std::vector<uint8_t> Out((size_t)squish::GetStorageRequirements(Size, Size, squish::kDxt5));
  for (auto _ : State) {
    squish::CompressImage(Image.data(), Size, Size, Out.data(), squish::kDxt5 | squish::kColourRangeFit);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * Blocks);
}

}  // namespace

BENCHMARK(BM_TranscodeBc7ToBc3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquishRangeFitBc3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
