// The DirectInput system mouse over the headless user's mouse, and the test pads behind XInput.
#include "DirectInput.h"
#include "WinModules.h"
#include "WinWindow.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives each test an active window and a system mouse with a foreground cooperative level on it.
// The mouse starts unacquired, so a test must call Acquire before it can poll or read.
class SystemMouseTest : public testing::Test {
protected:
  void SetUp() override {
    ResetWindows();
    Window = CreateWindowEx(0, "Test", "Test", 0, 0, 0, 200, 100, HWND{}, nullptr, nullptr, nullptr);
    SetActiveWindow(Window);
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, &Input, nullptr), DI_OK);
    ASSERT_EQ(Input->CreateDevice(GUID_SysMouse, &Mouse, nullptr), DI_OK);
    ASSERT_EQ(Mouse->SetDataFormat(c_dfDIMouse), DI_OK);
    DIPROPDWORD Size;
    // Small enough to overflow with a handful of events: a fourth unread one pushes out the first.
    Size.dwData = 3;
    ASSERT_EQ(Mouse->SetProperty(DIPROP_BUFFERSIZE, &Size), DI_OK);
    ASSERT_EQ(Mouse->SetCooperativeLevel(Window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
  }
  void TearDown() override {
    Mouse->Release();
    Input->Release();
    ResetWindows();
  }
  // Removes and drops every pending message; the mouse test runs it after simulated user input and
  // before reading the device.
  void Take() {
    MSG Message;
    while (PeekMessage(&Message, HWND{}, 0, 0, PM_REMOVE)) {
    }
  }
  // Takes up to eight events out of the buffer as pairs of offset and signed value. A failed read
  // also gives an empty list, while an overflow is a non-negative result and still returns its
  // events.
  std::vector<std::pair<uint32_t, int32_t>> Read() {
    std::vector<std::pair<uint32_t, int32_t>> Events;
    DIDEVICEOBJECTDATA Data[8];
    uint32_t Count = 8;
    if (Mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), Data, &Count, 0) < 0) return Events;
    for (uint32_t Index = 0; Index < Count; ++Index) Events.emplace_back(Data[Index].dwOfs, (int32_t)Data[Index].dwData);
    return Events;
  }

  HWND Window{};
  IDirectInput8* Input = nullptr;
  IDirectInputDevice8* Mouse = nullptr;
};

TEST_F(SystemMouseTest, TheUsersMovesAndWheelAreBufferedWhileAcquired) {
  IDirectInput8* Old = nullptr;
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, &Old, nullptr), DIERR_OLDDIRECTINPUTVERSION);
  UserMoveMouseBy(3, 0);
  Take();
  EXPECT_EQ(Mouse->Poll(), DIERR_NOTACQUIRED);
  ASSERT_EQ(Mouse->Acquire(), DI_OK);
  EXPECT_TRUE(Read().empty()) << "what came before the acquisition is not kept";
  UserMoveMouseBy(2, -4);
  UserTurnWheel(-1);
  Take();
  using Events = std::vector<std::pair<uint32_t, int32_t>>;
  // One wheel notch is 120 units, so a turn of -1 arrives as -120.
  EXPECT_EQ(Read(), (Events{{DIMOFS_X, 2}, {DIMOFS_Y, -4}, {DIMOFS_Z, -120}}));
  // Three events fit: the oldest go, and the read says so.
  for (int32_t Step = 1; Step <= 4; ++Step) InjectSystemMouseEvent(DIMOFS_X, Step, 0);
  DIDEVICEOBJECTDATA Data[4];
  // Room for four, so the count of 3 below comes from the buffer size. Steps 1 to 4 were injected
  // and step 1 was dropped, which leaves 2, 3 and 4.
  uint32_t Count = 4;
  EXPECT_EQ(Mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), Data, &Count, 0), DI_BUFFEROVERFLOW);
  ASSERT_EQ(Count, 3u);
  EXPECT_EQ((int32_t)Data[0].dwData, 2);
  EXPECT_LT(Data[0].dwSequence, Data[2].dwSequence);
  InjectSystemMouseEvent(DIMOFS_X, 1, 0);
  // INFINITE with a null array empties the buffer without copying, so the event just injected is
  // discarded.
  Count = INFINITE;
  EXPECT_EQ(Mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &Count, 0), DI_OK);
  EXPECT_EQ(GetSystemMouseBufferedEventCount(), 0u);
}

TEST_F(SystemMouseTest, AForegroundMouseIsLostWithTheForeground) {
  const HWND Other = CreateWindowEx(0, "Test", "Other", 0, 300, 0, 50, 50, HWND{}, nullptr, nullptr, nullptr);
  SetActiveWindow(Other);
  EXPECT_EQ(Mouse->Acquire(), DIERR_OTHERAPPHASPRIO);
  SetActiveWindow(Window);
  ASSERT_EQ(Mouse->Acquire(), DI_OK);
  EXPECT_EQ(Mouse->Poll(), DI_OK);
  // Losing the foreground after a successful Acquire shows up at the next Poll.
  SetActiveWindow(Other);
  EXPECT_EQ(Mouse->Poll(), DIERR_INPUTLOST);
  EXPECT_EQ(Mouse->SetCooperativeLevel(Other, DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NONEXCLUSIVE),
            DIERR_INVALIDPARAM);
}

TEST(TestPadsTest, TheLibraryIsAbsentUntilAPadIsInstalled) {
  // Pads are shared by the whole process, so any left by another test are cleared first.
  ResetTestPads();
  EXPECT_EQ(LoadLibrary(XINPUT_DLL), nullptr);
  InstallTestPad(1);
  HMODULE Library = LoadLibrary(XINPUT_DLL);
  ASSERT_NE(Library, nullptr);
  const FXInputGetState GetState = reinterpret_cast<FXInputGetState>(GetProcAddress(Library, "XInputGetState"));
  const FXInputSetState SetState = reinterpret_cast<FXInputSetState>(GetProcAddress(Library, "XInputSetState"));
  ASSERT_TRUE(GetState && SetState);
  XINPUT_STATE State;
  EXPECT_EQ(GetState(0, &State), ERROR_DEVICE_NOT_CONNECTED);
  ASSERT_EQ(GetState(1, &State), 0u);
  const uint32_t Packet = State.dwPacketNumber;
  XINPUT_GAMEPAD Pad;
  Pad.wButtons = XINPUT_GAMEPAD_B;
  SetTestPadState(1, Pad);
  // The same gamepad again changes no field, so the two calls raise the packet number by one.
  SetTestPadState(1, Pad);
  GetState(1, &State);
  EXPECT_EQ(State.dwPacketNumber, Packet + 1) << "the packet counts changes only";
  EXPECT_EQ(State.Gamepad.wButtons, XINPUT_GAMEPAD_B);
  XINPUT_VIBRATION Vibration;
  Vibration.wLeftMotorSpeed = 1000;
  EXPECT_EQ(SetState(1, &Vibration), 0u);
  EXPECT_EQ(GetTestPadVibration(1).wLeftMotorSpeed, 1000);
  // Counts the two queries of pad 1, before and after its state was set; the query of pad 0 went
  // to its own slot.
  EXPECT_EQ(GetTestPadStateCalls(1), 2u);
  FreeLibrary(Library);
  ResetTestPads();
  EXPECT_EQ(LoadLibrary(XINPUT_DLL), nullptr);
}

}  // namespace
