// The save archive on a checkpoint-sized chain: writing and reading the compressed records beside
// libdeflate's own one-shot zlib-format calls on the same chunks (the codec the archive uses, at
// the level it uses, with one compressor and one decompressor kept for every chunk), the streams
// in small pieces, and the CRC.
#include "SaveLoadArchive/ArchiveChunk.h"
#include "SaveLoadArchive/ArchiveStreams.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <libdeflate.h>

namespace {

constexpr INT CheckpointBytes = 2 << 20;
const ECompressionFlags SaveFlags = COMPRESS_ZLIB | COMPRESS_BiasSpeed;

// Each char is widened to one WORD, which gives UTF-16 because the names written here are plain
// ASCII. "abc" takes 4 + 3 * 2 = 10 bytes; an empty text is a zero length with no units after it.
void WriteText(FArchive& Ar, const std::string& Text) {
  // Path names travel as UTF-16 with a length, as the actor records keep them.
  INT Length = (INT)Text.size();
  Ar << Length;
  for (char C : Text) {
    WORD Unit = (WORD)C;
    Ar << Unit;
  }
}

// Actor records as a checkpoint holds them: path names that share long prefixes, small integer
// and float state, positions, and now and then a blob of native data that barely compresses.
void WriteCheckpoint(ArchiveChunkedData& List) {
  // The fixed seed gives the engine the same sequence on each run, so the sizes and the ratio can
  // be compared between runs of one build.
  std::mt19937 Rng(1234);
  std::uniform_real_distribution<FLOAT> Coord(-20000.f, 20000.f);
  static const char* Classes[] = {"GloamPawn_Guard", "GloamPawn_Civilian", "GloamLootActor", "GloamDoor",
                                  "GloamSmartObject_Lever", "GloamLightSource"};
  ArchiveChunkedWriter Writer(&List);
  INT Version = 25, Count = 0;
  Writer << Version << Count;
  // The writer's position ends the loop, not a number of actors. The 4096 bytes held back are room
  // for the last actor: a record here takes less than 1 KB, so one started just under the limit
  // still ends within CheckpointBytes.
  for (INT Actor = 0; Writer.Tell() < CheckpointBytes - 4096; ++Actor) {
    const char* Class = Classes[Rng() % ARRAY_COUNT(Classes)];
    char Name[160];
    snprintf(Name, sizeof(Name), "TheCity_Docks.TheWorld:PersistentLevel.%s_%d", Class, Actor);
    WriteText(Writer, Name);
    WriteText(Writer, std::string("GloamGame.") + Class);
    WriteText(Writer, std::string("GloamContent.Archetypes.") + Class + "_Default");
    // Actors 0, 3, 6 and so on name a controller; the others write an empty text.
    WriteText(Writer, Actor % 3 ? "" : "TheCity_Docks.TheWorld:PersistentLevel.GloamController_0");
    INT State = (INT)(Rng() % 8), Flags = (INT)(Rng() & 0x0F0F), Health = 100 - (INT)(Rng() % 4) * 25;
    Writer << State << Flags << Health;
    for (INT i = 0; i < 6; ++i) {
      FLOAT Value = Coord(Rng);
      Writer << Value;
    }
    if (Actor % 5 == 0) {
      BYTE Blob[192];
      for (BYTE& B : Blob) B = (BYTE)Rng();
      Writer.Serialize(Blob, sizeof(Blob));
    }
    ++Count;
  }
  // Count went out as zero ahead of the actors, because their number is known only after the loop.
  // It is overwritten here, before Close. The position is fixed, so a change to what is written
  // ahead of Count has to change it too.
  Writer.Seek(36);
  Writer << Count;
  Writer.Close();
}

struct FCheckpoint {
  FCheckpoint() {
    WriteCheckpoint(List);
    for (ArchiveChunk* Chunk : List.mChunks) {
      Chunk->Header->dataCrc = Chunk->ComputeDataCrc();
      DataBytes += Chunk->GetDataSize();
    }
    // The buffer has 2 * 2,097,152 / 8 = 524,288 elements, which is 4 MiB. QWORD elements keep it
    // aligned for 8-byte records, while WriteCompressed is given the capacity in bytes, hence the
    // * 8.
    Out.resize(CheckpointBytes * 2 / 8);
    List.WriteCompressed(SaveFlags, Out.data(), (UINT)(Out.size() * 8), OutSize);
  }
  ArchiveChunkedData List;
  std::vector<QWORD> Out;
  UINT OutSize = 0;
  int64_t DataBytes = 0;
};

// Built on the first call and then shared. The benchmarks call it ahead of their timed loops, so
// the set-up is not measured, and they must leave the list and the compressed bytes as they found
// them for the next one.
FCheckpoint& GetCheckpoint() {
  static FCheckpoint Checkpoint;
  return Checkpoint;
}

void BM_WriteCompressed(benchmark::State& State) {
  FCheckpoint& Checkpoint = GetCheckpoint();
  // A buffer of its own, so that the timed writes do not touch the records that the reading
  // benchmarks take from Checkpoint.Out.
  std::vector<QWORD> Out(Checkpoint.Out.size());
  for (auto _ : State) {
    UINT Size = 0;
    benchmark::DoNotOptimize(Checkpoint.List.WriteCompressed(SaveFlags, Out.data(), (UINT)(Out.size() * 8), Size));
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * Checkpoint.DataBytes);
  State.counters["chunks"] = Checkpoint.List.Num();
  State.counters["ratio"] = (double)Checkpoint.DataBytes / Checkpoint.OutSize;
}

void BM_ReadCompressed(benchmark::State& State) {
  FCheckpoint& Checkpoint = GetCheckpoint();
  for (auto _ : State) {
    // Includes making and freeing the chunks, as a load does.
    ArchiveChunkedData Loaded;
    benchmark::DoNotOptimize(Loaded.ReadCompressed(COMPRESS_ZLIB, Checkpoint.Out.data(), Checkpoint.OutSize));
  }
  State.SetBytesProcessed(State.iterations() * Checkpoint.DataBytes);
}

void BM_LibdeflateCompress(benchmark::State& State) {
  FCheckpoint& Checkpoint = GetCheckpoint();
  libdeflate_compressor* Compressor = libdeflate_alloc_compressor(1);
  // Sized for the worst case of a full chunk, since libdeflate returns 0 instead of a size when
  // the output does not fit. Each chunk overwrites the one before.
  std::vector<BYTE> Out(libdeflate_zlib_compress_bound(Compressor, ARCHIVE_CHUNK_MAX_SIZE));
  for (auto _ : State) {
    for (const ArchiveChunk* Chunk : Checkpoint.List.mChunks) {
      benchmark::DoNotOptimize(
          libdeflate_zlib_compress(Compressor, Chunk->Data, Chunk->GetDataSize(), Out.data(), Out.size()));
    }
    benchmark::ClobberMemory();
  }
  libdeflate_free_compressor(Compressor);
  State.SetBytesProcessed(State.iterations() * Checkpoint.DataBytes);
}

void BM_LibdeflateDecompress(benchmark::State& State) {
  FCheckpoint& Checkpoint = GetCheckpoint();
  // The compressed streams, cut out of the records.
  std::vector<std::vector<BYTE>> Streams;
  // A record has the compressed size at byte 32 and the stream from byte 40, and is padded to a
  // multiple of 8. Adding 47 is the 40 bytes in front plus 7 for rounding up: a Size of 100 ends
  // at 140 and steps (147 & ~7) = 144 bytes, while a Size of 96 steps exactly 136.
  const BYTE* Record = (const BYTE*)Checkpoint.Out.data();
  for (INT i = 0; i < Checkpoint.List.Num(); ++i) {
    UINT Size;
    memcpy(&Size, Record + 32, 4);
    Streams.emplace_back(Record + 40, Record + 40 + Size);
    Record += (Size + 47) & ~7u;
  }
  libdeflate_decompressor* Decompressor = libdeflate_alloc_decompressor();
  std::vector<BYTE> Out(ARCHIVE_CHUNK_MAX_SIZE);
  for (auto _ : State) {
    for (INT i = 0; i < Checkpoint.List.Num(); ++i) {
      // Stream i belongs to chunk i, as the records follow the list's order. With a null pointer
      // for the actual size, libdeflate counts the call as a success only if the output is exactly
      // the size passed in.
      benchmark::DoNotOptimize(libdeflate_zlib_decompress(Decompressor, Streams[i].data(), Streams[i].size(), Out.data(),
                                                          Checkpoint.List.mChunks[i]->GetDataSize(), nullptr));
    }
    benchmark::ClobberMemory();
  }
  libdeflate_free_decompressor(Decompressor);
  State.SetBytesProcessed(State.iterations() * Checkpoint.DataBytes);
}

// The streams in 4-byte pieces, the smallest common write: mostly per-call cost.
void BM_StreamWriteInts(benchmark::State& State) {
  for (auto _ : State) {
    ArchiveChunkedData List;
    ArchiveChunkedWriter Writer(&List);
    for (INT i = 0; i < CheckpointBytes / 4; ++i) {
      INT Value = i;
      Writer << Value;
    }
    Writer.Close();
  }
  State.SetBytesProcessed(State.iterations() * CheckpointBytes);
}

void BM_StreamReadInts(benchmark::State& State) {
  FCheckpoint& Checkpoint = GetCheckpoint();
  // Rounded down to whole INTs, so up to three bytes at the end go unread. The values are just
  // 4-byte pieces of the mixed actor data.
  const INT Count = (INT)(Checkpoint.DataBytes / 4);
  for (auto _ : State) {
    ArchiveChunkedReader Reader(&Checkpoint.List);
    for (INT i = 0; i < Count; ++i) {
      INT Value;
      Reader << Value;
      benchmark::DoNotOptimize(Value);
    }
    Reader.Close();
  }
  State.SetBytesProcessed(State.iterations() * Count * 4);
}

void BM_ArchiveCrc(benchmark::State& State) {
  const INT Size = (INT)State.range(0);
  std::vector<BYTE> Data(Size);
  // A repeatable pattern, cut to a byte: index 2 gives 269, stored as 13.
  for (INT i = 0; i < Size; ++i) Data[i] = BYTE(i * 131 + 7);
  for (auto _ : State) benchmark::DoNotOptimize(ArchiveCrc(Data.data(), Size));
  State.SetBytesProcessed(State.iterations() * (int64_t)Size);
}

}  // namespace

BENCHMARK(BM_WriteCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibdeflateCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibdeflateDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamWriteInts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamReadInts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveCrc)->Arg(4096)->Arg(1 << 20);

BENCHMARK_MAIN();
