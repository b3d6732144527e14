// What the UI drops during a frame lives until the frame start after the next one.
#include "GloamUIDeferredReleases.h"

#include "DeferredResourceReleases.h"
#include "RHI.h"

#include <gtest/gtest.h>

namespace {

// Checks through reference counts how long the deferred release lists hold a dropped resource.
// Collect adds a reference, the first rotation moves it from the collected list to the kept one,
// and the second lets it go.
TEST(GloamUIDeferredReleasesTest, ADroppedResourceOutlivesTheNextFrameStartAndGoesAtTheOneAfter) {
  FGloamUIDeferredReleases Releases;
  TRefCountPtr<FRHISamplerState> Probe = new FRHISamplerState(FSamplerStateInitializerRHI());
  Releases.Collect(Probe.GetReference());
  // One reference is Probe's own and the other is the list's.
  EXPECT_EQ(FDynamicRHI::GetResourceHandleRefCount(Probe.GetReference()), 2u);
  Releases.Rotate();
  EXPECT_EQ(Releases.GetNumKept(), 1);
  EXPECT_EQ(Releases.GetNumCollected(), 0);
  EXPECT_EQ(FDynamicRHI::GetResourceHandleRefCount(Probe.GetReference()), 2u) << "kept over the next frame";
  Releases.Rotate();
  EXPECT_EQ(Releases.GetNumKept(), 0);
  EXPECT_EQ(FDynamicRHI::GetResourceHandleRefCount(Probe.GetReference()), 1u) << "released at the one after";
}

TEST(GloamUIDeferredReleasesTest, TheBackEndsFrameStartReachesTheGamesLists) {
  // Registering ties the game's shared lists to the back end's rotation, so the lists are never
  // rotated directly here.
  RegisterGloamUIDeferredReleases();
  TRefCountPtr<FRHISamplerState> Probe = new FRHISamplerState(FSamplerStateInitializerRHI());
  GetGloamUIDeferredReleases().Collect(Probe.GetReference());
  // Two rotations are needed, since the first only moves the resource to the kept list.
  RotateDeferredResourceReleases();
  RotateDeferredResourceReleases();
  EXPECT_EQ(FDynamicRHI::GetResourceHandleRefCount(Probe.GetReference()), 1u);
}

}  // namespace
