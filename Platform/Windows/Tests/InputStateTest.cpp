// The user's input as the system keeps it beside the messages: the live key state, the low-level
// keyboard hooks, mouse capture and the accessibility shortcuts.
#include "WinKeyboard.h"
#include "WinSystem.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives each test one active window for the key messages to go to. TearDown resets only the
// windows; a key left held, such as the right Shift in the first test, is left to ResetKeyboard in
// the next SetUp.
class InputStateTest : public testing::Test {
protected:
  void SetUp() override {
    ResetWindows();
    ResetKeyboard();
    Window = CreateWindowEx(0, "Test", "Test", 0, 0, 0, 200, 100, HWND{}, nullptr, nullptr, nullptr);
    SetActiveWindow(Window);
  }
  void TearDown() override { ResetWindows(); }
  // Empties the queue and returns the message numbers in order. Taking the messages is also what
  // brings the live key state up to date, so tests call it after a press even when they ignore the
  // result.
  std::vector<uint32_t> TakeMessages() {
    std::vector<uint32_t> Taken;
    MSG Message;
    while (PeekMessage(&Message, HWND{}, 0, 0, PM_REMOVE)) Taken.push_back(Message.message);
    return Taken;
  }
  HWND Window{};
};

TEST_F(InputStateTest, APressIsSeenDownOnceEvenWhenTheKeyWentUpBeforeTheLook) {
  UserPressKey('A');
  EXPECT_EQ(GetAsyncKeyState('A'), 0) << "not taken yet";
  TakeMessages();
  // 0x8000 means down and 0x0001 pressed since the last look. The key is already up again, yet its
  // press is reported once with both bits. The result is signed, so without the cast 0x8001 would
  // compare as a negative number.
  EXPECT_EQ((uint16_t)GetAsyncKeyState('A'), 0x8001u);
  EXPECT_EQ(GetAsyncKeyState('A'), 0);
  UserKeyDown(VK_RSHIFT);
  TakeMessages();
  EXPECT_EQ((uint16_t)GetAsyncKeyState(VK_RSHIFT), 0x8001u);
  EXPECT_EQ((uint16_t)GetAsyncKeyState(VK_RSHIFT), 0x8000u) << "held";
  // The code for either side keeps its own pressed bit: the two looks at VK_RSHIFT used up that
  // key's bit, but not this one.
  EXPECT_EQ((uint16_t)GetAsyncKeyState(VK_SHIFT), 0x8001u) << "either Shift";
  EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), 0);
  UserMouseButton(UserButton_X2, true);
  TakeMessages();
  EXPECT_EQ((uint16_t)GetAsyncKeyState(VK_XBUTTON2), 0x8001u);
  EXPECT_EQ(GetAsyncKeyState(300), 0);
}

// Hook procedures are plain functions without a user argument, so the log and the handles have to
// live outside the test. Both hooks append here, which makes the order of the calls visible.
std::vector<uint32_t> GHookLog;
HHOOK GFirstHook{};
HHOOK GSecondHook{};

// Adds 1000 to the key code to keep its entries apart from the messages and flags of LogKeys. A
// non-zero result ends the chain, so neither the older hook nor the queue gets the key; otherwise
// the next hook's answer is returned.
LRESULT SwallowQ(int32_t _Code, WPARAM _WParam, LPARAM _LParam) {
  const KBDLLHOOKSTRUCT* Record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(_LParam);
  GHookLog.push_back(1000 + Record->vkCode);
  if (Record->vkCode == 'Q') return 1;
  return CallNextHookEx(GFirstHook, _Code, _WParam, _LParam);
}

// Adds two entries for each event, the message and then the flags, and passes every key on.
LRESULT LogKeys(int32_t _Code, WPARAM _WParam, LPARAM _LParam) {
  const KBDLLHOOKSTRUCT* Record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(_LParam);
  GHookLog.push_back((uint32_t)_WParam);
  GHookLog.push_back(Record->flags);
  return CallNextHookEx(GSecondHook, _Code, _WParam, _LParam);
}

TEST_F(InputStateTest, KeyboardHooksAreAskedNewestFirstAndASwallowedKeyReachesNothing) {
  EXPECT_EQ(SetWindowsHookEx(2, &LogKeys, nullptr, 0), HHOOK{}) << "only the low-level keyboard hook";
  GHookLog.clear();
  // LogKeys goes in first and so is asked second. The handles are named by the order of asking,
  // not of installing, and each procedure hands its own to CallNextHookEx.
  GSecondHook = SetWindowsHookEx(WH_KEYBOARD_LL, &LogKeys, nullptr, 0);
  GFirstHook = SetWindowsHookEx(WH_KEYBOARD_LL, &SwallowQ, nullptr, 0);
  ASSERT_NE(GFirstHook, HHOOK{});
  UserPressKey('Q');
  // One entry for the press and one for the release, both from SwallowQ; LogKeys was never
  // reached.
  EXPECT_EQ(GHookLog, (std::vector<uint32_t>{1000 + 'Q', 1000 + 'Q'}));
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(GetAsyncKeyState('Q'), 0);
  GHookLog.clear();
  const uint32_t Opened = GetStartMenuOpenCount();
  UserPressKey(VK_LWIN);
  // Three entries for each event: SwallowQ's key, then the message and flags from LogKeys, 0 on
  // the way down and LLKHF_UP on the way up.
  EXPECT_EQ(GHookLog, (std::vector<uint32_t>{1000 + VK_LWIN, WM_KEYDOWN, 0, 1000 + VK_LWIN, WM_KEYUP, LLKHF_UP}));
  EXPECT_EQ(GetStartMenuOpenCount(), Opened + 1);
  EXPECT_EQ(TakeMessages(), (std::vector<uint32_t>{WM_KEYDOWN, WM_KEYUP})) << "passed on: the window sees it";
  EXPECT_TRUE(UnhookWindowsHookEx(GFirstHook));
  EXPECT_FALSE(UnhookWindowsHookEx(GFirstHook));
  EXPECT_TRUE(UnhookWindowsHookEx(GSecondHook));
  UserPressKey('Q');
  EXPECT_EQ(TakeMessages(), (std::vector<uint32_t>{WM_KEYDOWN, WM_KEYUP}));
}

TEST_F(InputStateTest, TheCaptureIsKeptUntilReleasedOrItsWindowGoes) {
  EXPECT_EQ(SetCapture(Window), HWND{});
  EXPECT_EQ(GetCapture(), Window);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), HWND{});
  SetCapture(Window);
  // Destroying the window gives up the capture too, or GetCapture would return a dead handle.
  DestroyWindow(Window);
  EXPECT_EQ(GetCapture(), HWND{});
}

// Needs no window and so no fixture. It resets the settings at both ends, because the filter keys
// switched on here would otherwise stay on for later tests.
TEST(AccessibilitySettingsTest, RecordsOfTheRightSizeAreKeptAndOthersRefused) {
  ResetAccessibilitySettings();
  STICKYKEYS Sticky;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETSTICKYKEYS, sizeof(Sticky), &Sticky, 0));
  EXPECT_EQ(Sticky.dwFlags & (SKF_STICKYKEYSON | SKF_HOTKEYACTIVE | SKF_CONFIRMHOTKEY),
            SKF_HOTKEYACTIVE | SKF_CONFIRMHOTKEY) << "off, with its shortcut";
  FILTERKEYS Filter;
  Filter.dwFlags = FKF_FILTERKEYSON;
  Filter.iDelayMSec = 300;
  ASSERT_TRUE(SystemParametersInfo(SPI_SETFILTERKEYS, sizeof(Filter), &Filter, 0));
  FILTERKEYS Read;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETFILTERKEYS, sizeof(Read), &Read, 0));
  EXPECT_EQ(Read.dwFlags, FKF_FILTERKEYSON);
  EXPECT_EQ(Read.iDelayMSec, 300u);
  TOGGLEKEYS Toggle;
  // Two sizes are checked separately: the one passed as an argument, here that of another record
  // type, and below the cbSize inside the record.
  EXPECT_FALSE(SystemParametersInfo(SPI_GETTOGGLEKEYS, sizeof(Filter), &Toggle, 0)) << "wrong size";
  Toggle.cbSize = 4;
  EXPECT_FALSE(SystemParametersInfo(SPI_SETTOGGLEKEYS, sizeof(TOGGLEKEYS), &Toggle, 0)) << "wrong record size";
  ResetAccessibilitySettings();
}

}  // namespace
