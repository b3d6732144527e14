/*
 * Exercises the lookup that turns shader code and its CRC into a shared RHI shader, creating the
 * shader on a miss and keeping a reference in the cache. Most cases pair a local cache with a null
 * RHI installed for the scope, so their creation and live counts start from nothing. The others
 * cover racing threads, a missing RHI, and the caches kept per shader stage, which FShader
 * initialisation also uses. Those shared caches outlive a single test, so the fixture empties them
 * before and after each one.
 */
#include "GlobalShader.h"
#include "NullRHI.h"
#include "PdShaderCache.h"
#include "UnCrc.h"
#include "UnShader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The null RHI, with pixel shader creation slow enough for racing threads to meet inside it.
class FSlowShaderRHI : public FNullDynamicRHI {
public:
  FPixelShaderRHIRef CreatePixelShader(const TArray<BYTE>& Code) override {
    // Counted before the sleep, so a second thread entering while the first still sleeps is seen.
    // The counter is atomic because such calls could overlap.
    NumPixelShaderCreations.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return FNullDynamicRHI::CreatePixelShader(Code);
  }
  std::atomic<INT> NumPixelShaderCreations{0};
};

// Installs an RHI as GDynamicRHI for the scope's life.
template <class RHIType> class TScopedRHI {
public:
  // The old pointer is saved before it is replaced, so scopes can nest. The destructor body puts
  // it back before the RHI member itself is destroyed, so GDynamicRHI does not point at a dead
  // object afterwards.
  TScopedRHI() : Saved(GDynamicRHI) { GDynamicRHI = &RHI; }
  ~TScopedRHI() { GDynamicRHI = Saved; }
  RHIType RHI;

private:
  FDynamicRHI* Saved;
};

class PdShaderCacheTest : public testing::Test {
protected:
  // A shader left in a shared cache by an earlier test would turn an expected creation into a hit.
  void SetUp() override {
    for (INT Stage = 0; Stage < SF_NumFrequencies; ++Stage) GetRHIShaderCache((EShaderFrequency)Stage).Empty();
  }
  void TearDown() override { SetUp(); }
};

TEST_F(PdShaderCacheTest, TheCodesCrcIsComputedWhenNotGivenAndZeroIsStoredAsOne) {
  // Declared before the cache, so it is destroyed after it: the cache drops its shader references
  // while the RHI that made them still exists. The other tests with a local cache keep the same
  // order.
  TScopedRHI<FNullDynamicRHI> Scoped;
  FRHIShaderCache Cache(SF_Pixel);

  TArray<BYTE> Code = {10, 20, 30, 40, 50};
  // Taken before the call, because the call empties Code.
  const DWORD Expected = appMemCrc(Code.GetData(), Code.Num(), 0);
  // A CRC of 0 means "not given". The parameter is in and out: the computed value is written back
  // for the caller.
  DWORD Crc = 0;
  TRefCountPtr<FRHIShader> Shader = GetOrCreateCachedShader(Cache, Crc, Code, FALSE);
  ASSERT_TRUE(Shader.IsValid());
  EXPECT_EQ(Crc, Expected);
  EXPECT_EQ(Shader->GetResourceType(), RRT_PixelShader);
  EXPECT_EQ(Shader->CodeSize, 5);
  // The caller's code is gone, memory and all.
  EXPECT_EQ(Code.Num(), 0);
  EXPECT_EQ(Code.Max(), 0);

  // Code whose CRC is 0.
  TArray<BYTE> ZeroCrcCode = {0xb9, 0x50, 0x9b, 0xb6};
  ASSERT_EQ(appMemCrc(ZeroCrcCode.GetData(), ZeroCrcCode.Num(), 0), 0u);
  Crc = 0;
  EXPECT_TRUE(GetOrCreateCachedShader(Cache, Crc, ZeroCrcCode, FALSE).IsValid());
  // Since 0 on input asks for a computation, it cannot also serve as a stored key. These four
  // bytes hash to 0, so both the entry and the caller get 1.
  EXPECT_EQ(Crc, 1u);

  // A CRC given is taken as it is.
  TArray<BYTE> Given = {1, 2, 3};
  Crc = 0x1234;
  // The returned handle is dropped at once, yet the entry is still listed below, because the cache
  // holds its own reference.
  GetOrCreateCachedShader(Cache, Crc, Given, TRUE);
  EXPECT_EQ(Crc, 0x1234u);

  // Entries are expected in the order they were made: the computed CRC, then 1, then 0x1234.
  const TArray<FRHIShaderCacheEntry> Entries = Cache.GetEntries();
  ASSERT_EQ(Entries.Num(), 3);
  EXPECT_EQ(Entries[0].mCrc, Expected);
  EXPECT_EQ(Entries[0].mShader.GetReference(), Shader.GetReference());
  EXPECT_EQ(Entries[1].mCrc, 1u);
  EXPECT_EQ(Entries[2].mCrc, 0x1234u);
}

TEST_F(PdShaderCacheTest, TheSameCodeGetsTheSameShaderAndTheCacheKeepsAReference) {
  TScopedRHI<FNullDynamicRHI> Scoped;
  FRHIShaderCache Cache(SF_Vertex);
  TArray<BYTE> First = {7, 7, 7, 7};
  // Copied before the first request, since that request empties First.
  TArray<BYTE> Second = First;
  TArray<BYTE> Other = {7, 7, 7, 8};
  DWORD FirstCrc = 0, SecondCrc = 0, OtherCrc = 0;
  TRefCountPtr<FRHIShader> A = GetOrCreateCachedShader(Cache, FirstCrc, First, FALSE);
  TRefCountPtr<FRHIShader> B = GetOrCreateCachedShader(Cache, SecondCrc, Second, FALSE);
  TRefCountPtr<FRHIShader> C = GetOrCreateCachedShader(Cache, OtherCrc, Other, FALSE);
  EXPECT_EQ(A.GetReference(), B.GetReference());
  EXPECT_NE(A.GetReference(), C.GetReference());
  EXPECT_EQ(Second.Num(), 0);  // emptied on a hit as well
  // Three requests make two shaders: the second is a hit on the first, and the third differs in
  // its last byte.
  EXPECT_EQ(Scoped.RHI.GetNumCreated(RRT_VertexShader), 2);
  EXPECT_EQ(Cache.Num(), 2);
  // Ours, the other handle and the cache's.
  EXPECT_EQ(A.GetRefCount(), 3u);
  // With A and B released, the first shader lives on through the cache's reference alone. The
  // other one is held by both C and the cache.
  A.SafeRelease();
  B.SafeRelease();
  EXPECT_EQ(Scoped.RHI.GetNumLive(RRT_VertexShader), 2);
}

TEST_F(PdShaderCacheTest, TheCrcAloneNamesTheShader) {
  TScopedRHI<FNullDynamicRHI> Scoped;
  FRHIShaderCache Cache(SF_Pixel);
  TArray<BYTE> Short = {1, 2};
  TArray<BYTE> Long = {1, 2, 3, 4};
  // Both requests give the same CRC for codes of different length. The second gets the first's
  // shader because the code itself is not compared, so a caller that supplies a CRC must use a
  // different one for different code.
  DWORD ShortCrc = 0xABCD, LongCrc = 0xABCD;
  TRefCountPtr<FRHIShader> A = GetOrCreateCachedShader(Cache, ShortCrc, Short, FALSE);
  TRefCountPtr<FRHIShader> B = GetOrCreateCachedShader(Cache, LongCrc, Long, FALSE);
  EXPECT_EQ(A.GetReference(), B.GetReference());
  EXPECT_EQ(Scoped.RHI.GetNumCreated(RRT_PixelShader), 1);
  EXPECT_EQ(Cache.Num(), 1);
  EXPECT_EQ(Long.Num(), 0);
}

// Threads that missed in the shared lookup wait here until all have, so every one of them then
// races for the exclusive lock.
std::atomic<INT> gMissedThreads{0};
// A plain integer is enough: it is written before the threads start and they only read it.
INT gThreadsToMeet = 0;
// Each thread counts itself before waiting, otherwise the total could not be reached. The
// rendezvous needs every thread to miss, so the cache must start without the shader they ask for.
void WaitForEveryThreadToMiss() {
  gMissedThreads.fetch_add(1);
  while (gMissedThreads.load() < gThreadsToMeet) std::this_thread::yield();
}

TEST_F(PdShaderCacheTest, ThreadsAskingForOneNewShaderAtOnceCreateItOnce) {
  TScopedRHI<FSlowShaderRHI> Scoped;
  FRHIShaderCache Cache(SF_Pixel);
  constexpr INT NumThreads = 8;
  gMissedThreads = 0;
  gThreadsToMeet = NumThreads;
  // Installed before any thread starts, so no shared miss can slip past the rendezvous.
  Cache.SetSharedMissObserver(WaitForEveryThreadToMiss);
  // Both vectors get their full size up front and each thread writes only its own slot, so the
  // results need no lock.
  std::vector<TRefCountPtr<FRHIShader>> Results(NumThreads);
  std::vector<DWORD> Crcs(NumThreads, 0);
  std::vector<std::thread> Threads;
  for (INT Index = 0; Index < NumThreads; ++Index) {
    // Index is captured by value because the loop goes on changing it while the threads run.
    Threads.emplace_back([&, Index] {
      TArray<BYTE> Code = {4, 8, 15, 16, 23, 42};
      Results[Index] = GetOrCreateCachedShader(Cache, Crcs[Index], Code, FALSE);
    });
  }
  for (std::thread& Thread : Threads) Thread.join();

  EXPECT_EQ(gMissedThreads.load(), NumThreads);
  // Eight threads missed but only one created. This holds only if a thread looks again once it has
  // the exclusive lock, before it creates anything.
  EXPECT_EQ(Scoped.RHI.NumPixelShaderCreations.load(), 1);
  EXPECT_EQ(Cache.Num(), 1);
  for (INT Index = 0; Index < NumThreads; ++Index) {
    ASSERT_TRUE(Results[Index].IsValid()) << Index;
    EXPECT_EQ(Results[Index].GetReference(), Results[0].GetReference()) << Index;
    EXPECT_EQ(Crcs[Index], Crcs[0]);
  }
  // Eight handles in Results and the cache's own reference make 9. A larger count would mean a
  // reference was leaked on one of the racing paths.
  EXPECT_EQ(Results[0].GetRefCount(), (DWORD)NumThreads + 1);

  // Once made, a shared lookup finds it: no thread reaches the exclusive step.
  gMissedThreads = 0;
  TArray<BYTE> Again = {4, 8, 15, 16, 23, 42};
  DWORD Crc = 0;
  EXPECT_EQ(GetOrCreateCachedShader(Cache, Crc, Again, FALSE).GetReference(), Results[0].GetReference());
  EXPECT_EQ(gMissedThreads.load(), 0);
}

TEST_F(PdShaderCacheTest, WithoutAnRHINothingIsCreatedOrKept) {
  // Saved and restored by hand, as there is no replacement RHI to install. The checks in between
  // are EXPECT macros, which carry on after a failure, so the restore is still reached.
  FDynamicRHI* Saved = GDynamicRHI;
  GDynamicRHI = nullptr;
  FRHIShaderCache Cache(SF_Hull);
  TArray<BYTE> Code = {1, 1, 2, 3, 5};
  DWORD Crc = 0;
  EXPECT_FALSE(GetOrCreateCachedShader(Cache, Crc, Code, FALSE).IsValid());
  // A failed creation leaves no entry behind, so an empty shader cannot be handed out as a later
  // hit. The code is emptied all the same, as on success.
  EXPECT_EQ(Cache.Num(), 0);
  EXPECT_EQ(Code.Num(), 0);
  GDynamicRHI = Saved;
}

TEST_F(PdShaderCacheTest, EachStageHasItsCacheAndShadersOfEqualCodeShareOneObject) {
  TScopedRHI<FNullDynamicRHI> Scoped;
  // Indexed by stage number, so the order here has to follow EShaderFrequency.
  const ERHIResourceType Kinds[SF_NumFrequencies] = {RRT_VertexShader, RRT_PixelShader, RRT_HullShader,
                                                     RRT_DomainShader};
  for (INT Stage = 0; Stage < SF_NumFrequencies; ++Stage) {
    FRHIShaderCache& Cache = GetRHIShaderCache((EShaderFrequency)Stage);
    EXPECT_EQ(Cache.GetKind(), (EShaderFrequency)Stage);
    // The stage number is part of the code, which gives each stage different bytes.
    TArray<BYTE> Code = {9, (BYTE)Stage};
    DWORD Crc = 0;
    EXPECT_EQ(GetOrCreateCachedShader(Cache, Crc, Code, FALSE)->GetResourceType(), Kinds[Stage]);
  }

  // The engine's shader initialisation goes through the shared cache.
  ASSERT_TRUE(GShaderRHICreationHook.IsBound());
  const TArray<BYTE> Code = {3, 1, 4, 1, 5, 9, 2, 6};
  // The two shaders have the same target and code and differ only in the last argument, so a
  // shared RHI object can come only from the cache.
  FShader First(FShader::CompiledShaderInitializerType(nullptr, FShaderTarget(SF_Pixel, SP_PCD3D_SM5), Code, 0));
  FShader Second(FShader::CompiledShaderInitializerType(nullptr, FShaderTarget(SF_Pixel, SP_PCD3D_SM5), Code, 1));
  First.InitRHI();
  Second.InitRHI();
  ASSERT_NE(First.GetPixelShader(), nullptr);
  EXPECT_EQ(First.GetPixelShader(), Second.GetPixelShader());
  EXPECT_EQ(First.GetCodeCrc(), appMemCrc(Code.GetData(), Code.Num(), 0));
  // The cache empties the code it is handed, but the shader keeps its own: a shader cache saved
  // after the shaders were made must still hold their code.
  EXPECT_EQ(First.GetCode(), Code);
  First.ReleaseRHI();
  Second.ReleaseRHI();
}

}  // namespace
