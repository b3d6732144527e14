#include "RenderResource.h"
#include "RenderTestSupport.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// Every stage call of every logged resource, in one list.
std::mutex GStageMutex;
std::vector<std::string> GStages;

std::vector<std::string> TakeStages() {
  std::lock_guard<std::mutex> Lock(GStageMutex);
  std::vector<std::string> Result;
  Result.swap(GStages);
  return Result;
}

class FLoggedResource : public FRenderResource {
public:
  explicit FLoggedResource(std::string InName) : Name(std::move(InName)) {}
  ~FLoggedResource() override {
    if (IsInitialized()) ReleaseResource();
  }
  void InitDynamicRHI() override { Log("InitDynamicRHI"); }
  void ReleaseDynamicRHI() override { Log("ReleaseDynamicRHI"); }
  void InitRHI() override { Log("InitRHI"); }
  void ReleaseRHI() override { Log("ReleaseRHI"); }
  FString GetFriendlyName() const override { return FString(Name.c_str()); }

  UBOOL bOnRenderingThread = FALSE;

private:
  void Log(const char* Stage) {
    if (IsInActualRenderingThread()) bOnRenderingThread = TRUE;
    std::lock_guard<std::mutex> Lock(GStageMutex);
    GStages.push_back(Name + "." + Stage);
  }
  std::string Name;
};

INT IndexInList(const FRenderResource* Resource) {
  const TArray<FRenderResource*> List = FRenderResource::GetResourceList();
  for (INT i = 0; i < List.Num(); ++i) {
    if (List[i] == Resource) return i;
  }
  return INDEX_NONE;
}

// A vertex buffer with its RHI buffer in the one stage, as the engine's buffers are.
class FTestVertexBuffer : public FVertexBuffer {
public:
  void InitRHI() override { VertexBufferRHI = RHICreateVertexBuffer(64, nullptr, RUF_Static); }
};

}  // namespace

TEST(RenderResource, StagesRunInOrderAndOnlyWithAnRHI) {
  TakeStages();
  FLoggedResource A("A");
  FLoggedResource B("B");
  // Without an RHI a resource joins the list and waits for one.
  A.InitResource();
  EXPECT_TRUE(A.IsInitialized());
  EXPECT_NE(IndexInList(&A), INDEX_NONE);
  EXPECT_TRUE(TakeStages().empty());

  {
    FScopedNullRHI RHI;
    // The device walk created A; B initialised with an RHI present gets both stages at once.
    EXPECT_EQ(TakeStages(), (std::vector<std::string>{"A.InitDynamicRHI", "A.InitRHI"}));
    B.InitResource();
    EXPECT_EQ(TakeStages(), (std::vector<std::string>{"B.InitDynamicRHI", "B.InitRHI"}));
    EXPECT_LT(IndexInList(&A), IndexInList(&B));

    // A second init does nothing; an update re-creates both sets.
    B.InitResource();
    B.UpdateRHI();
    EXPECT_EQ(TakeStages(),
              (std::vector<std::string>{"B.ReleaseRHI", "B.ReleaseDynamicRHI", "B.InitDynamicRHI", "B.InitRHI"}));

    // A device walk: every first stage before any second one, and releases newest first.
    FRenderResource::ReleaseResourcesForRHI();
    EXPECT_EQ(TakeStages(),
              (std::vector<std::string>{"B.ReleaseRHI", "A.ReleaseRHI", "B.ReleaseDynamicRHI", "A.ReleaseDynamicRHI"}));
    FRenderResource::InitResourcesForRHI();
    EXPECT_EQ(TakeStages(),
              (std::vector<std::string>{"A.InitDynamicRHI", "B.InitDynamicRHI", "A.InitRHI", "B.InitRHI"}));

    B.ReleaseResource();
    EXPECT_EQ(TakeStages(), (std::vector<std::string>{"B.ReleaseRHI", "B.ReleaseDynamicRHI"}));
    EXPECT_EQ(IndexInList(&B), INDEX_NONE);
    B.ReleaseResource();
    EXPECT_TRUE(TakeStages().empty());
  }
  // RHIExit released what was still initialised, which stays on the list for the next RHI.
  EXPECT_EQ(TakeStages(), (std::vector<std::string>{"A.ReleaseRHI", "A.ReleaseDynamicRHI"}));
  EXPECT_NE(IndexInList(&A), INDEX_NONE);
  A.ReleaseResource();
  EXPECT_TRUE(TakeStages().empty());
  EXPECT_EQ(IndexInList(&A), INDEX_NONE);
}

TEST(RenderResource, BeginFunctionsRunOnTheRenderingThread) {
  FScopedNullRHI RHI;
  FLoggedResource Resource("R");
  TakeStages();
  {
    FScopedRenderingThread Thread;
    BeginInitResource(&Resource);
    BeginUpdateResourceRHI(&Resource);
    BeginReleaseResource(&Resource);
    FlushRenderingCommands();
  }
  EXPECT_EQ(TakeStages(),
            (std::vector<std::string>{"R.InitDynamicRHI", "R.InitRHI", "R.ReleaseRHI", "R.ReleaseDynamicRHI",
                                      "R.InitDynamicRHI", "R.InitRHI", "R.ReleaseRHI", "R.ReleaseDynamicRHI"}));
  EXPECT_TRUE(Resource.bOnRenderingThread);
  EXPECT_FALSE(Resource.IsInitialized());
}

TEST(RenderResource, GlobalResourceLivesOnTheListForItsLifetime) {
  FScopedNullRHI RHI;
  const INT LiveBefore = RHI->GetNumLive(RRT_VertexBuffer);
  const FRenderResource* Address = nullptr;
  {
    TGlobalResource<FTestVertexBuffer> Buffer;
    Address = &Buffer;
    EXPECT_TRUE(Buffer.IsInitialized());
    EXPECT_NE(IndexInList(&Buffer), INDEX_NONE);
    ASSERT_TRUE(Buffer.VertexBufferRHI.IsValid());
    EXPECT_EQ(Buffer.VertexBufferRHI->Size, 64u);
    EXPECT_EQ(RHI->GetNumLive(RRT_VertexBuffer), LiveBefore + 1);
  }
  EXPECT_EQ(IndexInList(Address), INDEX_NONE);
  EXPECT_EQ(RHI->GetNumLive(RRT_VertexBuffer), LiveBefore);
}

TEST(RenderResource, DestroyedWhileInitialisedLeavesTheListWithAWarning) {
  FScopedLogCapture Log;
  const FRenderResource* Address = nullptr;
  {
    FTestVertexBuffer Buffer;
    Buffer.InitResource();
    Address = &Buffer;
  }
  // A dangling entry would crash the next device walk.
  EXPECT_EQ(IndexInList(Address), INDEX_NONE);
  FRenderResource::InitResourcesForRHI();
  EXPECT_TRUE(Log.Contains("destroyed without being released"));
}

TEST(RenderResource, ReleaseAndFlushLetsTheCallerDeleteAtOnce) {
  FScopedNullRHI RHI;
  FScopedRenderingThread Thread;
  FTestVertexBuffer* Buffer = new FTestVertexBuffer;
  BeginInitResource(Buffer);
  ReleaseResourceAndFlush(Buffer);
  EXPECT_FALSE(Buffer->IsInitialized());
  EXPECT_FALSE(Buffer->VertexBufferRHI.IsValid());
  delete Buffer;
}
