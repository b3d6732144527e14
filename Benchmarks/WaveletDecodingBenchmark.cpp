// Wavelet animation decoding: a 60-bone, 300-frame sequence's block set (blocks of 5 frames, the
// most a decoded block holds for 60 bones) decoded as the engine's decompression jobs on the
// worker pool at 1 and 8 workers, in frames per second; decoded and sampled on one thread, one pose
// of 60 bones per frame, beside its anchor: the same poses read from uncompressed blocks on one
// thread (so the cost of decompression per sampled pose shows against the read itself).
#include "AnimKeyDecoding.h"
#include "AnimationJobs.h"
#include "UnAnimSequence.h"
#include "UnMath.h"
#include "UnRandom.h"
#include "WaveletAnimationDecoding.h"
#include "WorkerPool.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr INT kBones = 60;
constexpr INT kFrames = 300;
constexpr INT kFramesPerBlock = 5;
constexpr INT kBlocks = kFrames / kFramesPerBlock;
constexpr DWORD kFlags = ANIMBLOCK_RotationQuantized | ANIMBLOCK_TranslationQuantized | ANIMBLOCK_RotationXYZ |
                         ANIMBLOCK_TranslationMinScale | ANIMBLOCK_RunLengthCoded;

struct FBlockSet {
  FBlockSet() {
    RegisterWaveletBlockDecoder();
    FRandomStream Random(11);
    std::vector<std::vector<FQuat>> Rotations(kBones);
    std::vector<std::vector<FVector>> Translations(kBones);
    for (INT b = 0; b < kBones; ++b) {
      const FVector Axis = Random.GetUnitVector();
      const FLOAT Start = Random.FRandRange(-1.f, 1.f), Speed = Random.FRandRange(-0.05f, 0.05f);
      for (INT f = 0; f < kFrames; ++f) Rotations[b].push_back(FQuat(Axis, Start + Speed * f + 0.02f * std::sin(0.3f * f)));
      // The root moves; the other bones keep their offsets.
      const FVector Offset(Random.FRandRange(-20, 20), Random.FRandRange(-20, 20), Random.FRandRange(-20, 20));
      for (INT f = 0; f < (b == 0 ? kFrames : 1); ++f) Translations[b].push_back(Offset + FVector(2.f * f, 0.f, 0.f));
    }
    std::vector<FAnimTrackKeys> Keys(kBones);
    for (INT First = 0; First < kFrames; First += kFramesPerBlock) {
      for (INT b = 0; b < kBones; ++b) {
        Keys[b].mRotations = Rotations[b].data() + First;
        Keys[b].mNumRotations = kFramesPerBlock;
        const UBOOL bMoving = Translations[b].size() > 1;
        Keys[b].mTranslations = Translations[b].data() + (bMoving ? First : 0);
        Keys[b].mNumTranslations = bMoving ? kFramesPerBlock : 1;
      }
      FAnimSequenceBlock Block;
      Block.Scheme = ACS_Wavelet;
      Block.FirstFrame = First;
      Block.NumFrames = kFramesPerBlock;
      Block.DecodedSize = DECODED_BLOCK_MAX_BYTES;
      if (!EncodeWaveletBlock(Keys.data(), kBones, kFramesPerBlock, kFlags, Block.Compressed)) std::abort();
      CompressedBytes += Block.Compressed.Num();
      Wavelet.push_back(std::move(Block));

      // The same keys kept uncompressed.
      std::vector<BYTE> Plain(DECODED_BLOCK_MAX_BYTES);
      for (INT b = 1; b < kBones; ++b) Keys[b].mNumTranslations = 0;
      const INT Size = WriteDecodedAnimBlock(Plain.data(), (INT)Plain.size(), Keys.data(), kBones, kFramesPerBlock, First,
                                             TRUE, FALSE);
      if (Size == 0) std::abort();
      Plain.resize((size_t)Size);
      Uncompressed.push_back(std::move(Plain));
    }
  }

  std::vector<FAnimSequenceBlock> Wavelet;
  std::vector<std::vector<BYTE>> Uncompressed;
  SQWORD CompressedBytes = 0;
};

FBlockSet& Set() {
  static FBlockSet Blocks;
  return Blocks;
}

void BM_WaveletBlockSetOnPool(benchmark::State& State) {
  FBlockSet& S = Set();
  WorkerPoolStart((int32)State.range(0));
  FJobListHandle List;
  JobListCreate(&List, 1);
  std::vector<std::vector<BYTE>> Slots(kBlocks, std::vector<BYTE>(DECODED_BLOCK_MAX_BYTES));
  std::vector<FJobDesc> Jobs(kBlocks);
  for (INT b = 0; b < kBlocks; ++b) {
    SetupDecompressJob(Jobs[b], &S.Wavelet[b], S.Wavelet[b].Compressed.Num(), Slots[b].data(), DECODED_BLOCK_MAX_BYTES,
                       nullptr);
  }
  for (auto _ : State) {
    for (FJobDesc& Job : Jobs) List.Submit(&Job);
    List.Wait();
    benchmark::DoNotOptimize(Slots.data());
  }
  List.Release();
  WorkerPoolStop();
  if (PrepareTrackDecoder(Slots.back().data(), (INT)Slots.back().size(), FALSE).mValid == FALSE) {
    State.SkipWithError("the last block did not decode");
  }
  State.SetItemsProcessed(State.iterations() * kFrames);
  State.counters["frames_per_s"] = benchmark::Counter((double)kFrames, benchmark::Counter::kIsIterationInvariantRate);
  State.counters["compressed_bytes"] = (double)S.CompressedBytes;
}

// Every block decoded on this thread as its first frame comes, then its frames' poses read from it.
void BM_WaveletDecodeAndSample(benchmark::State& State) {
  FBlockSet& S = Set();
  std::vector<BYTE> Slot(DECODED_BLOCK_MAX_BYTES);
  // The work area the decompression job gets on its stack, 16-byte aligned.
  std::vector<FQuat> WorkArea(ANIM_DECOMPRESS_WORK_BYTES / sizeof(FQuat) + 1);
  BYTE* Work = reinterpret_cast<BYTE*>(WorkArea.data());
  const FBoneTransform Reference;
  std::vector<FBoneTransform> Pose(kBones);
  for (auto _ : State) {
    for (INT Block = 0; Block < kBlocks; ++Block) {
      const FAnimSequenceBlock& Compressed = S.Wavelet[(size_t)Block];
      if (!DecodeWaveletBlock(Compressed.Compressed.GetData(), Compressed.Compressed.Num(), Slot.data(),
                              (INT)Slot.size(), Work)) {
        State.SkipWithError("a block did not decode");
        return;
      }
      const FWaveletBlockView View = PrepareTrackDecoder(Slot.data(), (INT)Slot.size(), FALSE);
      for (INT f = Block * kFramesPerBlock; f < (Block + 1) * kFramesPerBlock; ++f) {
        for (INT b = 0; b < kBones; ++b) {
          SampleWaveletRotation(View, f, b, Reference, Pose[(size_t)b].Rotation);
          SampleWaveletTranslation(View, f, b, Reference, Pose[(size_t)b].Translation);
        }
        benchmark::DoNotOptimize(Pose.data());
      }
    }
  }
  State.SetItemsProcessed(State.iterations() * kFrames);
  State.counters["frames_per_s"] = benchmark::Counter((double)kFrames, benchmark::Counter::kIsIterationInvariantRate);
}

// The anchor: every frame's pose read from uncompressed keys.
void BM_UncompressedKeyRead(benchmark::State& State) {
  FBlockSet& S = Set();
  std::vector<FWaveletBlockView> Views;
  for (const std::vector<BYTE>& Block : S.Uncompressed) Views.push_back(PrepareTrackDecoder(Block.data(), (INT)Block.size(), FALSE));
  const FBoneTransform Reference;
  std::vector<FBoneTransform> Pose(kBones);
  for (auto _ : State) {
    for (INT f = 0; f < kFrames; ++f) {
      const FWaveletBlockView& View = Views[(size_t)(f / kFramesPerBlock)];
      for (INT b = 0; b < kBones; ++b) {
        SampleWaveletRotation(View, f, b, Reference, Pose[(size_t)b].Rotation);
        SampleWaveletTranslation(View, f, b, Reference, Pose[(size_t)b].Translation);
      }
      benchmark::DoNotOptimize(Pose.data());
    }
  }
  State.SetItemsProcessed(State.iterations() * kFrames);
  State.counters["frames_per_s"] = benchmark::Counter((double)kFrames, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_WaveletBlockSetOnPool)->ArgName("workers")->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK(BM_WaveletDecodeAndSample);
BENCHMARK(BM_UncompressedKeyRead);
BENCHMARK_MAIN();
