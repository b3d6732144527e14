#include "WinDrv.h"

#include "UnCoreGlobals.h"
#include "UnShaderPlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowDriverTest, RegistersAsThePortsListenerAndTakesOneCloseRequest) {
  RegisterWindowDriver();
  ASSERT_EQ(GPdAppListener, &GetWindowDriver());
  EXPECT_EQ(GUsingKeyboardMouse, 1);

  GIsRequestingExit = FALSE;
  GPdAppListener->OnCloseRequested();
  EXPECT_TRUE(GIsRequestingExit);
  GIsRequestingExit = FALSE;
  GPdAppListener->OnCloseRequested();
  EXPECT_FALSE(GIsRequestingExit) << "asked once per process";
}

TEST(WindowDriverTest, ADeviceWithoutADirect3DDeviceRendersWithShaderModelFive) {
  SetRHIShaderPlatform(SP_PCD3D_SM4);
  GetWindowDriver().OnDeviceCreated(PdDeviceCreatedInfo{});
  EXPECT_EQ(GetRHIShaderPlatform(), SP_PCD3D_SM5);
}

}  // namespace
