/*
 * Sets up made-up adapters and monitors and checks that the different ways to ask about them
 * agree: system metrics, monitor enumeration, device contexts, DXGI and the display settings. A
 * test replaces the inventory first and then queries it, comparing with the handles that came
 * back. Inventory and DXGI switches are shared by the whole process, so the fixture's TearDown
 * puts them back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestRect.h"
#include "WinDxgi.h"
#include "WinError.h"
#include "WinGdi.h"
#include "WinMonitor.h"
#include "WinWindow.h"

namespace {

// Describes one monitor for an inventory. Area is its place on the desktop, so left may be
// negative, and a size of 0 mm stands for a screen that does not know its size.
FSystemMonitor Screen(const RECT& Area, uint32_t WidthMm, uint32_t HeightMm,
                      std::vector<FSystemDisplayMode> Modes = {}) {
  FSystemMonitor Monitor;
  Monitor.Rect = Area;
  Monitor.WidthMm = WidthMm;
  Monitor.HeightMm = HeightMm;
  Monitor.Modes = Modes;
  return Monitor;
}

FSystemAdapter Adapter(const char* Description, uint32_t VendorId, std::vector<FSystemMonitor> Outputs) {
  FSystemAdapter Result;
  Result.Description = Description;
  Result.VendorId = VendorId;
  // 4 GiB. The ull matters: 4096 << 20 is 2 to the power of 32, which does not fit into 32 bits.
  Result.DedicatedVideoMemory = 4096ull << 20;
  Result.Outputs = Outputs;
  return Result;
}

class DisplayTest : public ::testing::Test {
 protected:
  // Runs after failed tests too, so a refused full screen or a failing Present does not leak into
  // the next test.
  void TearDown() override {
    ResetSystemMonitors();
    ResetGdi();
    ResetWindows();
    SetDxgiFullscreenAvailable(true);
    SetDxgiPresentResult(S_OK);
  }
};

// A device whose buffers are plain objects.
class FBufferDevice final : public IDXGIDevice {
 public:
  HRESULT CreateSwapChainBuffer(uint32_t, uint32_t, DXGI_FORMAT, IDXGIObject** Buffer) override {
    // Counts buffers ever made, not those alive: two at creation and two more on a resize give 4.
    ++Made;
    *Buffer = new FBuffer();
    return S_OK;
  }
  int Made = 0;

 private:
  class FBuffer final : public IDXGIObject {};
};

// What one visit of the enumeration saw: the monitor's handle and what its context answered for
// its size in millimetres and pixels.
struct FSeen {
  HMONITOR Monitor;
  int32_t WidthMm, HeightMm, Width, Height;
};

// Data is the caller's vector. The context is questioned during the visit and not kept. Returning
// false once two monitors are recorded stops the enumeration before the third.
bool Collect(HMONITOR Monitor, HDC MonitorDC, RECT*, intptr_t Data) {
  auto& Seen = *(std::vector<FSeen>*)Data;
  Seen.push_back({Monitor, GetDeviceCaps(MonitorDC, HORZSIZE), GetDeviceCaps(MonitorDC, VERTSIZE),
                  GetDeviceCaps(MonitorDC, HORZRES), GetDeviceCaps(MonitorDC, VERTRES)});
  return Seen.size() < 2;
}

TEST_F(DisplayTest, TheDefaultMachineHasOneFullHdMonitorWithSquarePixels) {
  // The fixture resets after a test but not before, so the default inventory is asked for here.
  ResetSystemMonitors();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  const std::vector<FSystemAdapter> Displays = GetSystemDisplays();
  ASSERT_EQ(Displays.size(), 1u);
  ASSERT_EQ(Displays[0].Outputs.size(), 1u);
  const FSystemMonitor& Monitor = Displays[0].Outputs[0];
  // Equal millimetres per pixel on both axes, multiplied out to stay in whole numbers.
  EXPECT_EQ(Monitor.WidthMm * 1080, Monitor.HeightMm * 1920);
  EXPECT_EQ(Monitor.DeviceName, "\\\\.\\DISPLAY1");

  MONITORINFOEX Info;
  ASSERT_TRUE(GetMonitorInfo(Monitor.Handle, &Info));
  EXPECT_EQ(Info.dwFlags, (uint32_t)MONITORINFOF_PRIMARY);
  EXPECT_EQ(Info.rcWork.right, 1920);  // no task bar
  EXPECT_STREQ(Info.szDevice, "\\\\.\\DISPLAY1");
}

TEST_F(DisplayTest, MonitorsAreVisitedInInventoryOrderWithContextsThatAnswerForThem) {
  // Handles come back in the order of the inventory, through the adapters and their outputs: 0
  // belongs to "First", 1 and 2 to "Second".
  const std::vector<HMONITOR> Handles = SetSystemDisplays(
      {Adapter("First", 0x10DE, {Screen(Rect(0, 0, 2560, 1440), 597, 336)}),
       Adapter("Second", 0x1002, {Screen(Rect(2560, 0, 3840, 1024), 0, 0), Screen(Rect(-800, 0, 0, 600), 10, 10)})});
  ASSERT_EQ(Handles.size(), 3u);

  std::vector<FSeen> Seen;
  // False because Collect stopped it, though three monitors exist.
  EXPECT_FALSE(EnumDisplayMonitors(HDC{}, nullptr, &Collect, (intptr_t)&Seen));  // stopped after two
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0].Monitor, Handles[0]);
  EXPECT_EQ(Seen[0].WidthMm, 597);
  EXPECT_EQ(Seen[0].Width, 2560);
  EXPECT_EQ(Seen[1].Monitor, Handles[1]);
  EXPECT_EQ(Seen[1].WidthMm, 0);  // a projector does not know its size
  EXPECT_EQ(Seen[1].Height, 1024);

  // The screen's context answers for the primary monitor.
  const HDC ScreenDC = GetDC(HWND{});
  // The primary monitor is the one at the desktop's origin, here 2560 pixels wide.
  EXPECT_EQ(GetDeviceCaps(ScreenDC, HORZRES), 2560);
  EXPECT_EQ(GetDeviceCaps(ScreenDC, LOGPIXELSY), 96);
  ReleaseDC(HWND{}, ScreenDC);

  DISPLAY_DEVICE Device;
  // The index counts on across adapters: 2 is the second output of the second adapter, named
  // DISPLAY3. Index 3 is past the end and fails.
  ASSERT_TRUE(EnumDisplayDevices(nullptr, 2, &Device, 0));
  EXPECT_STREQ(Device.DeviceName, "\\\\.\\DISPLAY3");
  EXPECT_STREQ(Device.DeviceString, "Second");
  EXPECT_EQ(Device.StateFlags, (uint32_t)DISPLAY_DEVICE_ATTACHED_TO_DESKTOP);
  EXPECT_FALSE(EnumDisplayDevices(nullptr, 3, &Device, 0));

  MONITORINFOEX Info;
  ASSERT_TRUE(GetMonitorInfo(Handles[2], &Info));
  EXPECT_EQ(Info.dwFlags, 0u);
  EXPECT_EQ(Info.rcMonitor.left, -800);
  // A handle of an earlier inventory names nothing.
  ResetSystemMonitors();
  // The default inventory has a first monitor as well, but the old handle must not be taken for
  // it.
  EXPECT_FALSE(GetMonitorInfo(Handles[0], &Info));
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_INVALID_HANDLE);
}

TEST_F(DisplayTest, WithoutMonitorsTheScreenHasNoSize) {
  // An adapter without outputs leaves the machine with no monitor at all, so even the fallback to
  // the primary one finds nothing.
  SetSystemDisplays({Adapter("Render only", 0x8086, {})});
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_FALSE(MonitorFromRect(nullptr, MONITOR_DEFAULTTOPRIMARY));
  const RECT Area = Rect(0, 0, 10, 10);
  EXPECT_FALSE(MonitorFromRect(&Area, MONITOR_DEFAULTTOPRIMARY));
}

TEST_F(DisplayTest, TheGraphicsInfrastructureListsAdaptersOutputsAndModes) {
  FSystemDisplayMode Sixty;
  Sixty.Width = 1920;
  Sixty.Height = 1080;
  FSystemDisplayMode NtscRate = Sixty;
  // 60000 / 1001 is about 59.94 Hz. The fraction must survive as given, since rounding to 60 would
  // make both modes the same.
  NtscRate.RefreshNumerator = 60000;
  NtscRate.RefreshDenominator = 1001;
  const std::vector<HMONITOR> Handles =
      SetSystemDisplays({Adapter("Caf\xC3\xA9 GPU \xF0\x9F\x8E\xAE", 0x10DE, {Screen(Rect(0, 0, 1920, 1080), 1, 1,
                                                                                       {Sixty, NtscRate})})});
  IDXGIFactory* Factory = nullptr;
  ASSERT_EQ(CreateDXGIFactory(&Factory), S_OK);
  IDXGIAdapter* First = nullptr;
  ASSERT_EQ(Factory->EnumAdapters(0, &First), S_OK);
  IDXGIAdapter* None = nullptr;
  EXPECT_EQ(Factory->EnumAdapters(1, &None), DXGI_ERROR_NOT_FOUND);
  // A failed call must leave a null pointer, so that callers do not release something they never
  // got.
  EXPECT_EQ(None, nullptr);

  DXGI_ADAPTER_DESC Desc;
  ASSERT_EQ(First->GetDesc(&Desc), S_OK);
  // The UTF-8 name arrives as UTF-16: the two bytes of the é become one unit, and the four bytes
  // of the last character become a surrogate pair.
  EXPECT_EQ(std::u16string(Desc.Description), u"Caf\u00e9 GPU \U0001F3AE");
  EXPECT_EQ(Desc.VendorId, 0x10DEu);
  EXPECT_EQ(Desc.DedicatedVideoMemory >> 20, 4096u);

  IDXGIOutput* Output = nullptr;
  ASSERT_EQ(First->EnumOutputs(0, &Output), S_OK);
  IDXGIOutput* NoOutput = nullptr;
  EXPECT_EQ(First->EnumOutputs(1, &NoOutput), DXGI_ERROR_NOT_FOUND);
  DXGI_OUTPUT_DESC OutputDesc;
  ASSERT_EQ(Output->GetDesc(&OutputDesc), S_OK);
  EXPECT_EQ(OutputDesc.Monitor, Handles[0]);
  EXPECT_EQ(std::u16string(OutputDesc.DeviceName), u"\\\\.\\DISPLAY1");

  uint32_t Count = 0;
  // Without an array the call just reports how many modes there are.
  ASSERT_EQ(Output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0, &Count, nullptr), S_OK);
  ASSERT_EQ(Count, 2u);
  DXGI_MODE_DESC Modes[2];
  uint32_t Room = 1;
  // Room for one of two modes: the call reports that there is more, and Room says how many were
  // written.
  EXPECT_EQ(Output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0, &Room, Modes), DXGI_ERROR_MORE_DATA);
  EXPECT_EQ(Room, 1u);
  Room = 2;
  ASSERT_EQ(Output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0, &Room, Modes), S_OK);
  EXPECT_EQ(Modes[1].RefreshRate.Numerator, 60000u);
  EXPECT_EQ(Modes[1].RefreshRate.Denominator, 1001u);
  // The modes carry the format that was asked for.
  EXPECT_EQ(Modes[1].Format, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB);

  // An adapter keeps what it listed when the machine changes under it.
  ResetSystemMonitors();
  // The adapter object holds its own copy of the description, so replacing the inventory does not
  // change its answers.
  ASSERT_EQ(First->GetDesc(&Desc), S_OK);
  EXPECT_EQ(Desc.VendorId, 0x10DEu);

  // Release returns the references still held, so 0 shows that nothing else keeps the object
  // alive.
  EXPECT_EQ(Output->Release(), 0u);
  EXPECT_EQ(First->AddRef(), 2u);
  EXPECT_EQ(First->Release(), 1u);
  EXPECT_EQ(First->Release(), 0u);
  EXPECT_EQ(Factory->Release(), 0u);
}

TEST_F(DisplayTest, ASwapChainKeepsItsBuffersAndItsFullScreenState) {
  const std::vector<HMONITOR> Handles = SetSystemMonitors({Rect(0, 0, 1920, 1080), Rect(1920, 0, 3840, 1080)});
  // Placed at x = 2000, inside the second monitor, which spans 1920 to 3840. The full-screen check
  // below relies on this.
  const HWND Window = CreateWindowEx(0, "Game", "", 0, 2000, 100, 640, 480, HWND{}, nullptr, nullptr, nullptr);
  IDXGIFactory* Factory = nullptr;
  ASSERT_EQ(CreateDXGIFactory(&Factory), S_OK);
  FBufferDevice* Device = new FBufferDevice();
  DXGI_SWAP_CHAIN_DESC Desc;
  Desc.BufferDesc.Width = 640;
  Desc.BufferDesc.Height = 480;
  Desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
  Desc.BufferCount = 2;
  Desc.OutputWindow = Window;
  IDXGISwapChain* Chain = nullptr;
  Desc.OutputWindow = HWND{};
  // A chain needs a window. The refused call makes no buffers either: after the successful one the
  // device has made exactly the two asked for.
  EXPECT_EQ(Factory->CreateSwapChain(Device, &Desc, &Chain), E_INVALIDARG);
  Desc.OutputWindow = Window;
  ASSERT_EQ(Factory->CreateSwapChain(Device, &Desc, &Chain), S_OK);
  EXPECT_EQ(Device->Made, 2);
  ASSERT_EQ(Factory->MakeWindowAssociation(Window, DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER), S_OK);
  uint32_t Flags = 0;
  Factory->GetWindowAssociation(nullptr, &Flags);
  // Both flags together, 1 | 2.
  EXPECT_EQ(Flags, 3u);

  // Buffers held elsewhere cannot be resized away.
  IDXGIObject* Buffer = nullptr;
  ASSERT_EQ(Chain->GetBuffer(0, &Buffer), S_OK);
  // The reference from GetBuffer blocks the resize; once it is released, the same call succeeds.
  EXPECT_EQ(Chain->ResizeBuffers(0, 800, 600, DXGI_FORMAT_UNKNOWN, 0), DXGI_ERROR_INVALID_CALL);
  Buffer->Release();
  // A count of 0 and an unknown format mean "keep what there is": the description still shows two
  // buffers in the old format.
  EXPECT_EQ(Chain->ResizeBuffers(0, 800, 600, DXGI_FORMAT_UNKNOWN, 0), S_OK);
  DXGI_SWAP_CHAIN_DESC Now;
  Chain->GetDesc(&Now);
  EXPECT_EQ(Now.BufferDesc.Width, 800u);
  EXPECT_EQ(Now.BufferCount, 2u);
  EXPECT_EQ(Now.BufferDesc.Format, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB);
  EXPECT_EQ(Device->Made, 4);
  IDXGIObject* Past = nullptr;
  // With two buffers the valid indices are 0 and 1.
  EXPECT_EQ(Chain->GetBuffer(2, &Past), DXGI_ERROR_INVALID_CALL);

  // Full screen without a target takes the output showing the window; a refusal changes nothing.
  SetDxgiFullscreenAvailable(false);
  EXPECT_EQ(Chain->SetFullscreenState(true, nullptr), DXGI_ERROR_NOT_CURRENTLY_AVAILABLE);
  SetDxgiFullscreenAvailable(true);
  ASSERT_EQ(Chain->SetFullscreenState(true, nullptr), S_OK);
  FDxgiSwapChainStats Stats;
  ASSERT_TRUE(GetDxgiSwapChainStats(Chain, &Stats));
  EXPECT_TRUE(Stats.bFullscreen);
  EXPECT_EQ(Stats.FullscreenMonitor, Handles[1]);
  // Just the successful switch counts; the refused one left no trace.
  EXPECT_EQ(Stats.FullscreenChanges, 1u);
  bool bFullscreen = false;
  Chain->GetFullscreenState(&bFullscreen, nullptr);
  EXPECT_TRUE(bFullscreen);
  ASSERT_EQ(Chain->SetFullscreenState(false, nullptr), S_OK);

  SetDxgiPresentResult(DXGI_ERROR_DEVICE_REMOVED);
  EXPECT_EQ(Chain->Present(1, 0), DXGI_ERROR_DEVICE_REMOVED);
  ASSERT_TRUE(GetDxgiSwapChainStats(Chain, &Stats));
  // A failed Present is counted as well, and its sync interval recorded.
  EXPECT_EQ(Stats.Presents, 1u);
  EXPECT_EQ(Stats.LastSyncInterval, 1u);
  EXPECT_FALSE(Stats.bFullscreen);

  // The chain goes first, because it holds a reference to the device. Had it kept that, the
  // device's own Release would return 1.
  EXPECT_EQ(Chain->Release(), 0u);
  EXPECT_EQ(Device->Release(), 0u);  // the chain gave its reference back
  Factory->Release();
}

TEST_F(DisplayTest, DisplayModesChangeForNowOrInTheRegistry) {
  SetSystemMonitors({Rect(0, 0, 1920, 1080), Rect(1920, 0, 3840, 1200)});
  FDevMode Mode;
  ASSERT_TRUE(EnumDisplaySettings("\\\\.\\DISPLAY2", ENUM_CURRENT_SETTINGS, &Mode));
  EXPECT_EQ(Mode.PelsWidth, 1920u);
  EXPECT_EQ(Mode.PelsHeight, 1200u);
  EXPECT_EQ(Mode.BitsPerPel, 32u);
  EXPECT_EQ(Mode.DisplayFrequency, 60u);
  EXPECT_FALSE(EnumDisplaySettings("\\\\.\\DISPLAY3", ENUM_CURRENT_SETTINGS, &Mode));

  FDevMode Game;
  // Just the fields named here are applied. Colour depth is not among them, so it stays at 32
  // bits.
  Game.Fields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  Game.PelsWidth = 1280;
  Game.PelsHeight = 720;
  Game.DisplayFrequency = 120;
  // For now only: the registry keeps the desktop's, which a restore brings back.
  ASSERT_EQ(ChangeDisplaySettingsEx("\\\\.\\DISPLAY2", &Game, HWND{}, CDS_FULLSCREEN, nullptr),
            DISP_CHANGE_SUCCESSFUL);
  EnumDisplaySettings("\\\\.\\DISPLAY2", ENUM_CURRENT_SETTINGS, &Mode);
  EXPECT_EQ(Mode.PelsWidth, 1280u);
  EXPECT_EQ(Mode.BitsPerPel, 32u);  // not named: kept
  // A null mode goes back to what the registry holds, for the second display too although no name
  // is given.
  ChangeDisplaySettings(nullptr, 0);
  EnumDisplaySettings("\\\\.\\DISPLAY2", ENUM_CURRENT_SETTINGS, &Mode);
  EXPECT_EQ(Mode.PelsWidth, 1920u);

  // Stored without a reset: the next restore makes it the desktop's.
  ChangeDisplaySettingsEx("\\\\.\\DISPLAY2", &Game, HWND{}, CDS_UPDATEREGISTRY | CDS_NORESET, nullptr);
  EnumDisplaySettings("\\\\.\\DISPLAY2", ENUM_CURRENT_SETTINGS, &Mode);
  EXPECT_EQ(Mode.PelsWidth, 1920u);
  ChangeDisplaySettings(nullptr, 0);
  EnumDisplaySettings("\\\\.\\DISPLAY2", ENUM_CURRENT_SETTINGS, &Mode);
  EXPECT_EQ(Mode.DisplayFrequency, 120u);
  // An unknown display name is refused.
  EXPECT_EQ(ChangeDisplaySettingsEx("\\\\.\\DISPLAY9", &Game, HWND{}, 0, nullptr), DISP_CHANGE_BADPARAM);
}

}  // namespace
