// The pose-program interpreter on a 60-bone blend of four sequence poses: poses per second as jobs
// on the worker pool at 1 and 8 workers, and on the calling thread alone, beside the anchor, a
// plain loop that blends the same four poses directly with the same arithmetic (the interpreter's
// overhead over straight-line code).
#include "PoseProgram.h"
#include "PoseProgramJob.h"
#include "UnMath.h"
#include "UnRandom.h"
#include "WorkerPool.h"

#include <benchmark/benchmark.h>

#include <vector>

#include <xmmintrin.h>

namespace {

constexpr INT kBones = 60;
constexpr INT kPoses = 4;
// Poses evaluated per iteration on the pool: as many meshes as a crowded scene animates.
constexpr INT kMeshes = 64;
const FLOAT kWeights[kPoses] = {0.4f, 0.3f, 0.2f, 0.1f};

struct FBlendSetup {
  FBlendSetup() {
    appSrand(7);
    auto Unit = [] { return (FLOAT)appRand() / 32767.f * 2.f - 1.f; };
    for (INT p = 0; p < kPoses; ++p) {
      Poses[p].resize(kBones);
      for (INT b = 0; b < kBones; ++b) {
        Poses[p][b] = FBoneTransform(FQuat(Unit(), Unit(), Unit(), Unit()).GetNormalized(),
                                     FVector(Unit() * 10.f, Unit() * 10.f, Unit() * 10.f), 1.f);
      }
    }
    RefPose.resize(kBones);
    Mirror.resize(kBones);
    for (INT b = 0; b < kBones; ++b) {
      Required.push_back((BYTE)b);
      Parents.push_back((BYTE)(b == 0 ? 0 : (b - 1) / 2));
      Mirror[b].mSourceIndex = b;
    }
    Program.PushPose(Poses[0].data());
    Program.Scale(kWeights[0]);
    for (INT p = 1; p < kPoses; ++p) {
      Program.PushPose(Poses[p].data());
      Program.Accumulate(kWeights[p]);
    }
    Program.Normalize();
  }

  std::vector<FBoneTransform> Poses[kPoses];
  std::vector<FBoneTransform> RefPose;
  std::vector<FMirrorTableEntry> Mirror;
  std::vector<BYTE> Required;
  std::vector<BYTE> Parents;
  PoseProgram Program;
};

FBlendSetup& Setup() {
  static FBlendSetup Blend;
  return Blend;
}

FJobDesc Describe(FBoneTransform* Out) {
  FBlendSetup& S = Setup();
  FJobDesc Desc;
  SetupPoseProgramJob(Desc, S.Program.GetData(), S.Program.GetLength(), S.Required.data(), kBones, S.RefPose.data(),
                      S.Parents.data(), S.Mirror.data(), kBones, MIRRORAXIS_X, MIRRORAXIS_X, Out, nullptr);
  return Desc;
}

void BM_PoseProgramOnPool(benchmark::State& State) {
  WorkerPoolStart((int32)State.range(0));
  FJobListHandle List;
  JobListCreate(&List, 1);
  std::vector<std::vector<FBoneTransform>> Outputs(kMeshes, std::vector<FBoneTransform>(kBones));
  std::vector<FJobDesc> Jobs;
  for (auto& Output : Outputs) Jobs.push_back(Describe(Output.data()));
  for (auto _ : State) {
    for (FJobDesc& Job : Jobs) List.Submit(&Job);
    List.Wait();
  }
  List.Release();
  WorkerPoolStop();
  State.SetItemsProcessed(State.iterations() * kMeshes);
  State.counters["poses_per_s"] = benchmark::Counter((double)kMeshes, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PoseProgramOnCaller(benchmark::State& State) {
  std::vector<FBoneTransform> Output(kBones);
  FJobDesc Job = Describe(Output.data());
  for (auto _ : State) {
    RunPoseProgramJob(&Job);
    benchmark::DoNotOptimize(Output.data());
  }
  State.SetItemsProcessed(State.iterations());
  State.counters["poses_per_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

// The anchor: the same blend written out (scale, accumulate along the shorter way, normalise with
// the same estimate and refinement), bone by bone, with nothing to decode.
inline FQuat NormalizeInline(const FQuat& Q) {
  const FLOAT S = Q.SizeSquared();
  if (S < 1.0e-8f) return FQuat(0.f, 0.f, 0.f, 1.f);
  const FLOAT R = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(S)));
  return Q * (R + R * (0.5f - 0.5f * S * R * R));
}

void BM_StraightLineBlend(benchmark::State& State) {
  FBlendSetup& S = Setup();
  std::vector<FBoneTransform> Output(kBones);
  for (auto _ : State) {
    FBoneTransform* Out = Output.data();
    for (INT b = 0; b < kBones; ++b) {
      const FBoneTransform& First = S.Poses[0][b];
      Out[b].Rotation = First.Rotation * kWeights[0];
      Out[b].Translation = First.Translation * kWeights[0];
      Out[b].Scale = First.Scale * kWeights[0];
    }
    for (INT p = 1; p < kPoses; ++p) {
      const FBoneTransform* Next = S.Poses[p].data();
      const FLOAT W = kWeights[p];
      for (INT b = 0; b < kBones; ++b) {
        const FQuat D = Next[b].Rotation * W;
        Out[b].Translation += Next[b].Translation * W;
        Out[b].Scale += Next[b].Scale * W;
        Out[b].Rotation = (Out[b].Rotation | D) >= 0.f ? Out[b].Rotation + D : Out[b].Rotation - D;
      }
    }
    for (INT b = 0; b < kBones; ++b) Out[b].Rotation = NormalizeInline(Out[b].Rotation);
    benchmark::DoNotOptimize(Out);
  }
  State.SetItemsProcessed(State.iterations());
  State.counters["poses_per_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_PoseProgramOnPool)->ArgName("workers")->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK(BM_PoseProgramOnCaller);
BENCHMARK(BM_StraightLineBlend);
BENCHMARK_MAIN();
