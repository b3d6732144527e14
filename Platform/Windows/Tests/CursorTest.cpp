/*
 * Plays the user's mouse and keyboard through the User calls and compares the messages that come
 * out of the queue, written as text, with the expected ones. Most tests make a window at a known
 * place and activate it first, so that client coordinates can be foretold. Messages pile up until
 * they are taken, so a test drains the queue wherever earlier input must not count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinMonitor.h"
#include "WinWindow.h"

namespace {

class FCursorTest : public ::testing::Test {
 protected:
  // Reset both before and after, so that neither another suite's windows nor this test's reach the
  // next test.
  void SetUp() override { ResetWindows(); }
  void TearDown() override { ResetWindows(); }
  static POINT Cursor() {
    POINT Point;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(GetCursorPos(&Point));
    return Point;
  }
  // The messages the input became, as "message wParam lParam".
  static std::vector<std::string> Take() {
    std::vector<std::string> Taken;
    MSG Message;
    // A null window takes messages for any window of the thread. PM_REMOVE empties the queue, so
    // the next call sees just what came later.
    while (PeekMessage(&Message, HWND{}, 0, 0, PM_REMOVE)) {
      Taken.push_back(std::to_string(Message.message) + " " + std::to_string(Message.wParam) + " " +
                      std::to_string(Message.lParam));
    }
    return Taken;
  }
  // Spells an expected message the way Take does. The lParam holds y in its upper 16 bits: (10,
  // 20) gives 20 * 65536 + 10 = 1310730.
  static std::string Mouse(uint32_t Message, WPARAM WParam, int32_t X, int32_t Y) {
    return std::to_string(Message) + " " + std::to_string(WParam) + " " + std::to_string(MAKELPARAM(X, Y));
  }
};

TEST_F(FCursorTest, TheCursorStaysInsideItsClipRectangle) {
  ASSERT_TRUE(SetCursorPos(500, 400));
  EXPECT_EQ(Cursor().x, 500);
  const RECT Clip = {100, 50, 300, 250};
  // Right and bottom are exclusive, so a cursor at (500, 400) lands on (299, 249).
  ClipCursor(&Clip);
  // A clip set later pulls the cursor in; the right and bottom edges lie outside.
  EXPECT_EQ(Cursor().x, 299);
  EXPECT_EQ(Cursor().y, 249);
  // Each axis is limited by itself: -5 becomes 100, while 120 already lies between 50 and 249 and
  // stays.
  SetCursorPos(-5, 120);
  EXPECT_EQ(Cursor().x, 100);
  EXPECT_EQ(Cursor().y, 120);
  // The user's moves stop at the edge too.
  UserMoveMouse(1000, 1000);
  // The user's move reaches the cursor as its message is taken, so the queue is drained before the
  // position is read.
  Take();
  EXPECT_EQ(Cursor().x, 299);
  // Null lifts the clip, after which -5 is kept as it is.
  ClipCursor(nullptr);
  SetCursorPos(-5, 120);
  EXPECT_EQ(Cursor().x, -5);
  EXPECT_FALSE(GetCursorPos(nullptr));
}

TEST_F(FCursorTest, SwappedButtonsSwapTheMessagesAndShowInTheSystemMetrics) {
  const HWND Window = CreateWindowEx(0, "Gloam", "Gloam", 0, 100, 100, 200, 100, HWND{}, nullptr, nullptr, nullptr);
  SetActiveWindow(Window);
  SetCursorPos(110, 120);
  UserMouseButton(UserButton_Left, true);
  UserMouseButton(UserButton_Left, false);
  // The window starts at (100, 100), so the cursor at (110, 120) is (10, 20) inside it. The move
  // comes first, left by SetCursorPos. The release has wParam 0 because the button no longer
  // counts as held.
  EXPECT_EQ(Take(), (std::vector<std::string>{Mouse(WM_MOUSEMOVE, 0, 10, 20), Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 10, 20),
                                              Mouse(WM_LBUTTONUP, 0, 10, 20)}));
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
  // Returns the setting before the call: false here, and true at the end of the test, where the
  // swap is undone.
  EXPECT_FALSE(SwapMouseButton(true));
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
  UserMouseButton(UserButton_Left, true);
  UserMouseButton(UserButton_X2, true);
  UserTurnWheel(-2);
  // The left button now reports as the right one, in the message and in the held-button flags
  // alike; the extra button is not swapped. Two notches towards the user make 2 * -120 = -240, and
  // the wheel message carries screen coordinates, not client ones.
  EXPECT_EQ(Take(), (std::vector<std::string>{
                        Mouse(WM_RBUTTONDOWN, MK_RBUTTON, 10, 20),
                        Mouse(WM_XBUTTONDOWN, MAKEWPARAM(MK_RBUTTON | MK_XBUTTON2, XBUTTON2), 10, 20),
                        Mouse(WM_MOUSEWHEEL, MAKEWPARAM(MK_RBUTTON | MK_XBUTTON2, (uint32_t)-240), 110, 120)}));
  EXPECT_TRUE(SwapMouseButton(false));
}

TEST_F(FCursorTest, KeysCarryTheirScanCodesAndAltMakesSystemKeys) {
  const HWND Window = CreateWindowEx(0, "Gloam", "Gloam", 0, 0, 0, 50, 50, HWND{}, nullptr, nullptr, nullptr);
  SetActiveWindow(Window);
  UserKeyDown('W');
  UserKeyDown('W');  // held: a repeat
  UserKeyUp('W');
  UserKeyDown(VK_RCONTROL);
  UserKeyDown(VK_LMENU);
  UserKeyDown('E');
  UserKeyUp(VK_LMENU);
  // Builds the expected lParam: repeat count 1 in the low bits, the scan code from bit 16, and the
  // flags above. A first press of W gives 0x110001.
  auto Key = [](uint32_t Message, WPARAM Vk, uint32_t Scan, LPARAM Flags) {
    return std::to_string(Message) + " " + std::to_string(Vk) + " " + std::to_string(1 | (Scan << 16) | Flags);
  };
  // A held key sets the was-down flag but keeps the count at 1. Right control arrives as plain
  // control with the extended flag. The release of Alt is still a system key and still carries the
  // Alt flag.
  EXPECT_EQ(Take(), (std::vector<std::string>{
                        Key(WM_KEYDOWN, 'W', 0x11, 0), Key(WM_KEYDOWN, 'W', 0x11, KF_REPEAT_LPARAM),
                        Key(WM_KEYUP, 'W', 0x11, KF_REPEAT_LPARAM | KF_UP_LPARAM),
                        Key(WM_KEYDOWN, VK_CONTROL, 0x1D, KF_EXTENDED_LPARAM),
                        Key(WM_SYSKEYDOWN, VK_MENU, 0x38, KF_ALTDOWN_LPARAM),
                        Key(WM_SYSKEYDOWN, 'E', 0x12, KF_ALTDOWN_LPARAM),
                        Key(WM_SYSKEYUP, VK_MENU, 0x38, KF_ALTDOWN_LPARAM | KF_REPEAT_LPARAM | KF_UP_LPARAM)}));
}

TEST_F(FCursorTest, RawInputGetsTheWholeMovementWhereTheCursorStops) {
  const HWND Window = CreateWindowEx(0, "Gloam", "Gloam", 0, 0, 0, 100, 100, HWND{}, nullptr, nullptr, nullptr);
  SetActiveWindow(Window);
  const RECT Clip = {0, 0, 100, 100};
  ClipCursor(&Clip);
  SetCursorPos(95, 50);
  // Drops the move that SetCursorPos caused, so the next check sees the user's move alone.
  Take();
  UserMoveMouseBy(3, 0);  // before raw input is asked for: only the cursor moves
  EXPECT_EQ(Take(), (std::vector<std::string>{Mouse(WM_MOUSEMOVE, 0, 98, 50)}));
  // From here on this variable hides the helper of the same name, which is why the moves below are
  // written out by hand.
  const RAWINPUTDEVICE Mouse = {HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_MOUSE, 0, HWND{}};
  ASSERT_TRUE(RegisterRawInputDevices(&Mouse, 1, sizeof(Mouse)));
  // The cursor would go from 98 to 118 but stops at 99, and 50 - 4 gives 46. The raw record must
  // still report the full 20.
  UserMoveMouseBy(20, -4);
  std::vector<LPARAM> Raw;
  std::vector<std::string> Moves;
  MSG Message;
  // A look at the queue changes nothing: the record and the cursor wait for the taking.
  ASSERT_TRUE(PeekMessage(&Message, HWND{}, 0, 0, PM_NOREMOVE));
  while (PeekMessage(&Message, HWND{}, 0, 0, PM_REMOVE)) {
    if (Message.message == WM_INPUT) Raw.push_back(Message.lParam);
    if (Message.message == WM_MOUSEMOVE) Moves.push_back(std::to_string(GET_X_LPARAM(Message.lParam)) + "," +
                                                         std::to_string(GET_Y_LPARAM(Message.lParam)));
  }
  EXPECT_EQ(Moves, (std::vector<std::string>{"99,46"}));
  ASSERT_EQ(Raw.size(), 1u);
  RAWINPUT Record;
  uint32_t Size = 0;
  // Without a buffer the call returns 0 and writes the needed size to Size.
  EXPECT_EQ(GetRawInputData((HRAWINPUT)Raw[0], RID_INPUT, nullptr, &Size, sizeof(RAWINPUTHEADER)), 0u);
  EXPECT_EQ(Size, sizeof(RAWINPUT));
  ASSERT_EQ(GetRawInputData((HRAWINPUT)Raw[0], RID_INPUT, &Record, &Size, sizeof(RAWINPUTHEADER)), sizeof(RAWINPUT));
  EXPECT_EQ(Record.data.mouse.lLastX, 20);
  EXPECT_EQ(Record.data.mouse.lLastY, -4);
  // Size says how much room there is. Too little gives -1, so it is set to the full size again
  // before the unknown handle is tried.
  Size = 4;
  EXPECT_EQ(GetRawInputData((HRAWINPUT)Raw[0], RID_INPUT, &Record, &Size, sizeof(RAWINPUTHEADER)), (uint32_t)-1);
  Size = sizeof(RAWINPUT);
  EXPECT_EQ(GetRawInputData((HRAWINPUT)12345, RID_INPUT, &Record, &Size, sizeof(RAWINPUTHEADER)), (uint32_t)-1);
  // Only the mouse is a raw device; removed, it sends nothing more.
  const RAWINPUTDEVICE Keyboard = {HID_USAGE_PAGE_GENERIC, 6, 0, HWND{}};
  EXPECT_FALSE(RegisterRawInputDevices(&Keyboard, 1, sizeof(Keyboard)));
  const RAWINPUTDEVICE Remove = {HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_MOUSE, RIDEV_REMOVE, HWND{}};
  ASSERT_TRUE(RegisterRawInputDevices(&Remove, 1, sizeof(Remove)));
  UserMoveMouseBy(-10, 0);
  // The one message left is the cursor's move; no raw input comes with it.
  EXPECT_EQ(Take().size(), 1u);
}

}  // namespace
