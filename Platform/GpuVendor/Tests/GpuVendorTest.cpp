// The vendors' libraries as the layer keeps them: absent until installed, then answering from the
// machine, failing by name, and handing lists out through the caller's allocator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GpuVendor.h"
#include "WinError.h"
#include "WinModules.h"

namespace {

// Drives the vendor libraries from outside: each test describes a machine, installs the driver for
// it, calls the library as a client would and checks results, out parameters and counts. The
// installed drivers, the call log and the allocation counter outlive a single test, so the fixture
// resets them on both sides. NVIDIA calls are made directly, while AMD entry points are looked up
// by name in a loaded module. A machine is filled in before its install call, and the library must
// then be started before it answers.
class GpuVendorTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    UninstallAmdDriver();
    UninstallNvidiaDriver();
    ClearGpuVendorCalls();
    Allocations = 0;
  }
  // Static, so that its address can be given to the library as a plain callback. The memory comes
  // from malloc, which is why the test hands the lists back with free.
  static void* CountingAllocate(int _Size) {
    ++Allocations;
    return malloc((size_t)_Size);
  }
  static int Allocations;
};
int GpuVendorTest::Allocations = 0;

TEST_F(GpuVendorTest, NothingIsThereUntilInstalled) {
  for (const char* Name : {"atiadlxx.dll", "atiadlxy.dll", "atiags.dll", "atiags64.dll", "atidxx64.dll", "nvapi64.dll"}) {
    EXPECT_EQ(LoadLibrary(Name), nullptr) << Name;
  }
  EXPECT_EQ(NvAPI_Initialize(), NVAPI_LIBRARY_NOT_FOUND);
  // 7 is a marker: still finding it after the failed call shows that the out parameter was left
  // alone.
  NvU8 Enabled = 7;
  EXPECT_EQ(NvAPI_Stereo_IsEnabled(&Enabled), NVAPI_LIBRARY_NOT_FOUND);
  EXPECT_EQ(Enabled, 7);
  EXPECT_TRUE(GetGpuVendorCalls().empty());
}

TEST_F(GpuVendorTest, NvapiAnswersOnlyOnceInitialisedAndFailsByName) {
  FNvidiaMachine Machine;
  Machine.FailingCalls = {"NvAPI_Stereo_SetDriverMode"};
  InstallNvidiaDriver(Machine);
  NvU32 Id = 0;
  // Refused before initialisation, and absent from the log checked below: five calls are made up
  // to there, but only four are listed.
  EXPECT_EQ(NvAPI_DISP_GetGDIPrimaryDisplayId(&Id), NVAPI_API_NOT_INITIALIZED);
  ASSERT_EQ(NvAPI_Initialize(), NVAPI_OK);
  EXPECT_EQ(NvAPI_DISP_GetGDIPrimaryDisplayId(&Id), NVAPI_OK);
  EXPECT_EQ(Id, Machine.PrimaryDisplayId);
  // A call named in FailingCalls returns the error yet is still logged, with its argument.
  EXPECT_EQ(NvAPI_Stereo_SetDriverMode(NVAPI_STEREO_DRIVER_MODE_DIRECT), NVAPI_ERROR);
  // A resolution without a Surround topology has no viewports.
  NV_RECT Viewports[NVAPI_MAX_VIEWPORTS];
  // The 9 is there to be overwritten: top equal to bottom afterwards means a viewport without
  // height.
  Viewports[0].bottom = 9;
  NvU8 Bezel = 1;
  EXPECT_EQ(NvAPI_Mosaic_GetDisplayViewportsByResolution(Id, 1920, 1080, Viewports, &Bezel), NVAPI_OK);
  EXPECT_EQ(Viewports[0].top, Viewports[0].bottom);
  EXPECT_EQ(Bezel, 0);
  EXPECT_EQ(GetGpuVendorCalls(), (std::vector<std::string>{"NvAPI_Initialize", "NvAPI_DISP_GetGDIPrimaryDisplayId",
                                                          "NvAPI_Stereo_SetDriverMode 2",
                                                          "NvAPI_Mosaic_GetDisplayViewportsByResolution 1920x1080"}));
  // A handle needs 3D Vision switched on.
  UninstallNvidiaDriver();
  // Changed while no driver is installed, so the next install takes the new setting.
  Machine.bStereoEnabled = false;
  InstallNvidiaDriver(Machine);
  ASSERT_EQ(NvAPI_Initialize(), NVAPI_OK);
  IDXGIFactory* Device = nullptr;
  ASSERT_EQ(CreateDXGIFactory(&Device), S_OK);
  StereoHandle Handle = nullptr;
  EXPECT_EQ(NvAPI_Stereo_CreateHandleFromIUnknown(Device, &Handle), NVAPI_STEREO_NOT_INITIALIZED);
  // The refused handle must not leave an object behind.
  EXPECT_EQ(GetGpuVendorLiveObjectCount(), 0);
  Device->Release();
}

TEST_F(GpuVendorTest, AdlListsAreTheCallersAndNeedTheLibraryStarted) {
  FAmdMachine Machine;
  FAdlAdapterSetup Adapter;
  Adapter.Info.iOSDisplayIndex = 2;
  // Two maps against three targets, so that swapped counts would fail the checks.
  Adapter.DisplayMaps.resize(2);
  Adapter.DisplayTargets.resize(3);
  Machine.Adapters = {Adapter};
  InstallAmdDriver(Machine);
  HMODULE Module = LoadLibrary("atiadlxx.dll");
  ASSERT_NE(Module, nullptr);
  const auto Count = (ADL_ADAPTER_NUMBEROFADAPTERS_GET)GetProcAddress(Module, "ADL_Adapter_NumberOfAdapters_Get");
  const auto Create = (ADL_MAIN_CONTROL_CREATE)GetProcAddress(Module, "ADL_Main_Control_Create");
  const auto Info = (ADL_ADAPTER_ADAPTERINFO_GET)GetProcAddress(Module, "ADL_Adapter_AdapterInfo_Get");
  const auto Maps = (ADL_DISPLAY_DISPLAYMAPCONFIG_GET)GetProcAddress(Module, "ADL_Display_DisplayMapConfig_Get");
  ASSERT_TRUE(Count && Create && Info && Maps);
  int Adapters = -1;
  EXPECT_EQ(Count(&Adapters), ADL_ERR_NOT_INIT);
  ASSERT_EQ(Create(&CountingAllocate, 1), ADL_OK);
  ASSERT_EQ(Count(&Adapters), ADL_OK);
  ASSERT_EQ(Adapters, 1);
  AdapterInfo Records[1];
  // One byte short of a single record is enough to be refused.
  EXPECT_EQ(Info(Records, (int)sizeof(AdapterInfo) - 1), ADL_ERR_INVALID_PARAM) << "the room is checked";
  ASSERT_EQ(Info(Records, (int)sizeof(Records)), ADL_OK);
  EXPECT_EQ(Records[0].iOSDisplayIndex, 2);
  int NumMaps = 0, NumTargets = 0;
  ADLDisplayMap* MapList = nullptr;
  ADLDisplayTarget* TargetList = nullptr;
  ASSERT_EQ(Maps(0, &NumMaps, &MapList, &NumTargets, &TargetList, 1), ADL_OK);
  EXPECT_EQ(NumMaps, 2);
  EXPECT_EQ(NumTargets, 3);
  // One allocation for each list. The counter began at 0, so starting the library and reading the
  // adapter records took nothing from the callback.
  EXPECT_EQ(Allocations, 2);
  free(MapList);
  free(TargetList);
  EXPECT_EQ(Maps(5, &NumMaps, &MapList, &NumTargets, &TargetList, 1), ADL_ERR_INVALID_PARAM) << "no such adapter";
  FreeLibrary(Module);
}

TEST_F(GpuVendorTest, TheStereoExtensionListsItsModesInTheRoomGiven) {
  FAmdMachine Machine;
  Machine.StereoModes.resize(3);
  InstallAmdDriver(Machine);
  HMODULE Module = LoadLibrary("atidxx64.dll");
  const auto Create = (AMD_DX_EXT_CREATE11)GetProcAddress(Module, "AmdDxExtCreate11");
  ASSERT_TRUE(Create);
  IAmdDxExt* Extension = nullptr;
  // Without a device there is no extension to create.
  EXPECT_EQ(Create(nullptr, &Extension), E_INVALIDARG);
  IDXGIFactory* Factory = nullptr;
  ASSERT_EQ(CreateDXGIFactory(&Factory), S_OK);
  ASSERT_EQ(Create(Factory, &Extension), S_OK);
  auto* Stereo = (IAmdDxExtQuadBufferStereo*)Extension->GetExtInterface(AmdDxExtQuadBufferStereoId);
  ASSERT_TRUE(Stereo);
  unsigned Room = 0;
  // A null list asks only for the number of modes, which comes back in Room.
  ASSERT_EQ(Stereo->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0, &Room, nullptr), S_OK);
  EXPECT_EQ(Room, 3u);
  DXGI_MODE_DESC Modes[2];
  Room = 2;
  // Room for two of three modes: the call reports that there is more, and Room stays at 2.
  EXPECT_EQ(Stereo->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0, &Room, Modes), DXGI_ERROR_MORE_DATA);
  EXPECT_EQ(Room, 2u);
  EXPECT_EQ(Stereo->EnableQuadBufferStereo(true), S_OK);
  EXPECT_TRUE(IsAmdQuadBufferStereoOn());
  // The extension and its stereo interface count separately, and each needs its own Release. The
  // factory is not counted, since the total reaches 0 while it is still held.
  EXPECT_EQ(GetGpuVendorLiveObjectCount(), 2);
  Stereo->Release();
  Extension->Release();
  EXPECT_EQ(GetGpuVendorLiveObjectCount(), 0);
  Factory->Release();
  FreeLibrary(Module);
}

}  // namespace
