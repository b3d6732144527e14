/*
 * Runs the screen space reflection pass on the null RHI and checks that the player's setting,
 * reached through a registered reader, decides whether it draws. The fixture brings up the RHI
 * before the platform is chosen and takes everything down in reverse.
 */
#include "NullRHI.h"
#include "PdScreenSpaceReflection.h"
#include "RHI.h"
#include "UnShaderPlatform.h"
#include "UnShaderScreenSpaceReflection.h"

#include <gtest/gtest.h>

namespace {

// At namespace scope so that the reader lambda can use it without a capture.
bool gSettingOn = true;

class PdShaderScreenSpaceReflectionTest : public testing::Test {
protected:
  void SetUp() override {
    RHIInit(TRUE);
    mSavedPlatform = GetRHIShaderPlatform();
    SetRHIShaderPlatform(SP_PCD3D_SM5);
  }
  void TearDown() override {
    // The pass and the global shader maps let go of their resources before RHIExit ends the RHI.
    mPass.ReleaseResource();
    ResetGlobalShaderMaps();
    SetRHIShaderPlatform(mSavedPlatform);
    RHIExit();
  }

  FScreenSpaceReflectionPass mPass;
  EShaderPlatform mSavedPlatform = SP_PCD3D_SM3;
};

TEST_F(PdShaderScreenSpaceReflectionTest, ThePlayersSettingSwitchesThePassOffAndOn) {
  EXPECT_TRUE(GScreenSpaceReflectionGate.IsBound()) << "the port's gate listens";
  FNullDynamicRHI& RHI = *GetNullRHI();
  FNullRHICommandContext& Context = RHI.GetContext();
  const TArray<FScreenSpaceReflectionView> Views = {{0, 0, 1280, 720}};

  FHookRegistration Reader = gScreenSpaceReflectionSettingReader.Add([](UBOOL& _bOn) {
    _bOn = gSettingOn;
    return true;
  });
  gSettingOn = false;
  // Switched off, the pass returns before any work: no render target is set and no surface is even
  // allocated.
  EXPECT_FALSE(mPass.Render(Views, 1280, 720));
  EXPECT_EQ(Context.RenderTarget, nullptr);
  EXPECT_EQ(RHI.GetCurrentFrameDrawCalls().Num(), 0);
  EXPECT_EQ(RHI.GetNumCreated(RRT_Surface), 0);

  gSettingOn = true;
  EXPECT_TRUE(mPass.Render(Views, 1280, 720));
  EXPECT_EQ(Context.RenderTarget, mPass.GetReflectionSurface());
  EXPECT_EQ(RHI.GetCurrentFrameDrawCalls().Num(), 1);

  // Before the port registers its reader the setting's default holds: on.
  Reader.Reset();
  EXPECT_TRUE(PdIsScreenSpaceReflectionEnabled());
  EXPECT_TRUE(mPass.Render(Views, 1280, 720));
  // The count runs on within the frame, so the second successful render brings it to 2.
  EXPECT_EQ(RHI.GetCurrentFrameDrawCalls().Num(), 2);
}

}  // namespace
