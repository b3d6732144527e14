// Window procedures, the message loop, the headless user's input, painting, and the shell.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedUser.h"
#include "WinError.h"
#include "WinGdi.h"
#include "WinShell.h"
#include "WinWindow.h"

namespace {

std::vector<std::string> GLog;

std::string Describe(uint32_t Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_KEYDOWN:
      return "keydown " + std::to_string(WParam);
    case WM_KEYUP:
      return "keyup " + std::to_string(WParam);
    case WM_SYSKEYDOWN:
      return "syskeydown " + std::to_string(WParam);
    case WM_MOUSEMOVE:
      return "move " + std::to_string(GET_X_LPARAM(LParam)) + "," + std::to_string(GET_Y_LPARAM(LParam));
    case WM_LBUTTONDOWN:
      return "down";
    case WM_LBUTTONUP:
      return "up " + std::to_string(GET_X_LPARAM(LParam)) + "," + std::to_string(GET_Y_LPARAM(LParam));
    case WM_PAINT:
      return "paint";
    case WM_CLOSE:
      return "close";
    case WM_DESTROY:
      return "destroy";
    case WM_USER:
      return "user " + std::to_string(WParam);
    case WM_MOVE:
      return "moved " + std::to_string(GET_X_LPARAM(LParam)) + "," + std::to_string(GET_Y_LPARAM(LParam));
    case WM_SIZE:
      return "size " + std::to_string(WParam) + " " + std::to_string(LOWORD(LParam)) + "x" +
             std::to_string(HIWORD(LParam));
    case WM_ACTIVATE:
      return "activate " + std::to_string(LOWORD(WParam)) + "/" + std::to_string(HIWORD(WParam));
    case WM_NCACTIVATE:
      return "ncactivate " + std::to_string(WParam);
    default:
      return "message " + std::to_string(Message);
  }
}

LRESULT RecordingProc(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  const intptr_t Tag = GetWindowLongPtr(Window, GWLP_USERDATA);
  GLog.push_back(std::to_string(Tag) + " " + Describe(Message, WParam, LParam));
  if (Message == WM_PAINT) {
    PAINTSTRUCT Paint;
    BeginPaint(Window, &Paint);
    GLog.back() += " " + std::to_string(Paint.rcPaint.right) + "x" + std::to_string(Paint.rcPaint.bottom);
    EndPaint(Window, &Paint);
    return 0;
  }
  return DefWindowProc(Window, Message, WParam, LParam);
}

class WindowMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindows();
    ResetShell();
    GLog.clear();
    WNDCLASSEX Class;
    Class.lpfnWndProc = &RecordingProc;
    Class.lpszClassName = "Recording";
    ASSERT_TRUE(RegisterClassEx(&Class));
  }
  void TearDown() override {
    ResetWindows();
    ResetShell();
  }

  static HWND Make(intptr_t Tag, int32_t X, int32_t Y, int32_t Width, int32_t Height) {
    const HWND Window = CreateWindowEx(0, "RECORDING", "", WS_POPUP, X, Y, Width, Height, HWND{}, nullptr, nullptr,
                                       nullptr);
    SetWindowLongPtr(Window, GWLP_USERDATA, Tag);
    return Window;
  }

  // Takes and dispatches messages while there are any.
  static void Drain() {
    MSG Message;
    while (PeekMessage(&Message, HWND{}, 0, 0, PM_REMOVE)) DispatchMessage(&Message);
  }
};

TEST_F(WindowMessagesTest, ClassesAreOneOfANameAndAWindowWithoutOneGetsNothing) {
  WNDCLASSEX Again;
  Again.lpfnWndProc = &RecordingProc;
  Again.lpszClassName = "recording";
  EXPECT_FALSE(RegisterClassEx(&Again));
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_CLASS_ALREADY_EXISTS);
  Again.lpszClassName = "Button";  // the system's
  EXPECT_FALSE(RegisterClassEx(&Again));

  const HWND Plain = CreateWindowEx(0, "Nobody", "", 0, 0, 0, 10, 10, HWND{}, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessage(Plain, WM_USER, 1, 0), 0);
  const HWND Recorded = Make(7, 0, 0, 10, 10);
  SendMessage(Recorded, WM_USER, 3, 0);
  EXPECT_EQ(GLog, (std::vector<std::string>{"7 user 3"}));

  EXPECT_TRUE(SetProp(Recorded, "Context", &GLog));
  EXPECT_EQ(GetProp(Recorded, "Context"), &GLog);
  EXPECT_EQ(RemoveProp(Recorded, "Context"), &GLog);
  EXPECT_EQ(GetProp(Recorded, "Context"), nullptr);

  EXPECT_TRUE(UnregisterClass("Recording", nullptr));
  EXPECT_FALSE(UnregisterClass("Recording", nullptr));
}

TEST_F(WindowMessagesTest, PostedMessagesComeBeforeInputAndInputBeforePainting) {
  const HWND Window = Make(1, 100, 100, 200, 100);
  SetActiveWindow(Window);
  GLog.clear();
  InvalidateRect(Window, nullptr, true);
  UserPressKey(VK_DOWN);
  PostMessage(Window, WM_USER, 9, 0);
  Drain();
  EXPECT_EQ(GLog, (std::vector<std::string>{"1 user 9", "1 keydown 40", "1 keyup 40", "1 paint 200x100"}));
  RECT Invalid;
  EXPECT_FALSE(GetUpdateRect(Window, &Invalid, false));

  // An invalid part outside the window is nothing to paint.
  GLog.clear();
  const RECT Outside = {300, 300, 400, 400};
  InvalidateRect(Window, &Outside, false);
  Drain();
  EXPECT_TRUE(GLog.empty());
}

TEST_F(WindowMessagesTest, TheMouseReachesTheTopWindowUnderItAndNothingDisabled) {
  const HWND Below = Make(1, 0, 0, 300, 300);
  const HWND Above = Make(2, 100, 100, 100, 100);
  UserMoveMouse(150, 120);
  UserClick(20, 30);
  Drain();
  EXPECT_EQ(GLog, (std::vector<std::string>{"2 move 50,20", "1 move 20,30", "1 down", "1 up 20,30"}));

  // Activating the lower window brings it on top.
  GLog.clear();
  SetActiveWindow(Below);
  GLog.clear();
  UserMoveMouse(150, 120);
  Drain();
  // Input reaches a window as it is when the input is taken.
  UserMoveMouse(150, 121);
  EnableWindow(Below, false);
  Drain();
  EXPECT_EQ(GLog, (std::vector<std::string>{"1 move 150,120"}));
  EXPECT_EQ(GetPendingUserInputCount(), 0u);  // the lost input is used up
  EXPECT_TRUE(IsWindow(Above));
}

TEST_F(WindowMessagesTest, AltF4ClosesTheWindowWithTheFocus) {
  const HWND Window = Make(4, 0, 0, 50, 50);
  SetActiveWindow(Window);
  GLog.clear();
  UserCloseWindow();
  Drain();
  // The key's release finds no window any more.
  EXPECT_EQ(GLog, (std::vector<std::string>{"4 syskeydown 115", "4 message 274", "4 close", "4 destroy"}));
  EXPECT_FALSE(IsWindow(Window));
}

TEST_F(WindowMessagesTest, AWaitingLoopAsksTheUserAndEndsOnTheQuitMessage) {
  const HWND Window = Make(5, 0, 0, 50, 50);
  SetActiveWindow(Window);
  GLog.clear();
  FScriptedUser User({
      [] { UserPressKey(VK_RETURN); },
      [] {},  // a look only: the loop asks again
      [] { PostQuitMessage(3); },
  });
  MSG Message;
  int Taken = 0;
  while (GetMessage(&Message, HWND{}, 0, 0)) {
    DispatchMessage(&Message);
    ++Taken;
  }
  EXPECT_EQ(Taken, 2);
  EXPECT_EQ(Message.wParam, 3u);
  EXPECT_EQ(User.StepsTaken(), 3u);
  EXPECT_FALSE(User.RanDry());
  EXPECT_EQ(GLog, (std::vector<std::string>{"5 keydown 13", "5 keyup 13"}));
}

TEST_F(WindowMessagesTest, TheSystemTellsAWindowItsActivationAndPlacement) {
  const HWND First = Make(1, 0, 0, 50, 50);
  const HWND Second = Make(2, 10, 10, 50, 50);
  SetActiveWindow(First);
  SetActiveWindow(Second);
  SetActiveWindow(Second);  // already active: nothing to tell
  EXPECT_EQ(GLog, (std::vector<std::string>{"1 ncactivate 1", "1 activate 1/0", "1 ncactivate 0", "1 activate 0/0",
                                            "2 ncactivate 1", "2 activate 1/0"}));

  GLog.clear();
  SetActiveWindow(HWND{});  // another program's window takes the activation
  ShowWindow(Second, SW_SHOWMINNOACTIVE);
  EXPECT_EQ(GetActiveWindow(), HWND{});
  ShowWindow(Second, SW_SHOWNORMAL);  // restores and activates
  EXPECT_EQ(GLog, (std::vector<std::string>{"2 ncactivate 0", "2 activate 0/0", "2 size 1 0x0", "2 size 0 50x50",
                                            "2 ncactivate 1", "2 activate 1/0"}));

  GLog.clear();
  SetWindowPos(Second, HWND{}, 20, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(Second, HWND{}, 0, 0, 60, 40, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowPos(Second, HWND{}, 20, 10, 60, 40, SWP_NOZORDER);  // no change: nothing to tell
  EXPECT_EQ(GLog, (std::vector<std::string>{"2 moved 20,10", "2 size 0 60x40"}));

  // Maximised over the monitor's work area, and back to the normal rectangle.
  GLog.clear();
  ShowWindow(Second, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(Second));
  RECT Rect;
  GetWindowRect(Second, &Rect);
  EXPECT_EQ(Rect.right - Rect.left, 1920);
  WINDOWPLACEMENT Placement;
  ASSERT_TRUE(GetWindowPlacement(Second, &Placement));
  EXPECT_EQ(Placement.showCmd, (uint32_t)SW_SHOWMAXIMIZED);
  EXPECT_EQ(Placement.rcNormalPosition.left, 20);
  EXPECT_EQ(Placement.rcNormalPosition.right, 80);
  Placement.showCmd = SW_SHOWNORMAL;
  Placement.rcNormalPosition = {5, 6, 105, 56};
  ASSERT_TRUE(SetWindowPlacement(Second, &Placement));
  EXPECT_FALSE(IsZoomed(Second));
  GetWindowRect(Second, &Rect);
  EXPECT_EQ(Rect.left, 5);
  EXPECT_EQ(Rect.bottom, 56);
  EXPECT_EQ(GLog, (std::vector<std::string>{"2 moved 0,0", "2 size 2 1920x1080", "2 moved 5,6", "2 size 0 100x50"}));
}

TEST_F(WindowMessagesTest, OnlyTheThreadThatMadeAWindowTakesItsMessages) {
  const HWND Mine = Make(1, 0, 0, 10, 10);
  std::atomic<HWND> Theirs{};
  std::atomic<uint32_t> TheirThread{0};
  std::vector<std::string> TheirLog;
  std::thread Other([&] {
    TheirThread = GetCurrentThreadId();
    Theirs = Make(2, 0, 0, 10, 10);
    PostMessage(Mine, WM_USER, 1, 0);
    MSG Message;
    while (GetMessage(&Message, HWND{}, 0, 0)) {
      TheirLog.push_back(std::to_string(Message.message) + " " + std::to_string(Message.wParam));
    }
  });
  // The other thread's window is made and its message for this thread posted.
  while (GetWindowThreadId(Theirs) == 0 || !PeekMessage(nullptr, HWND{}, 0, 0, PM_NOREMOVE)) std::this_thread::yield();
  EXPECT_NE(GetWindowThreadId(Theirs), GetWindowThreadId(Mine));
  PostMessage(Theirs, WM_USER, 2, 0);
  Drain();
  EXPECT_EQ(GLog, (std::vector<std::string>{"1 user 1"}));
  EXPECT_FALSE(PostThreadMessage(0x7FFFFFF0u, WM_QUIT, 0, 0));
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_INVALID_THREAD_ID);
  ASSERT_TRUE(PostThreadMessage(TheirThread, WM_QUIT, 0, 0));
  Other.join();
  EXPECT_EQ(TheirLog, (std::vector<std::string>{"1024 2"}));
}

TEST_F(WindowMessagesTest, TheShellKeepsItsRequestsAndHandsOffOnlyAddressesAndPaths) {
  EXPECT_GT(ShellExecute(HWND{}, "open", "https://www.example.com/gloam", nullptr, nullptr, SW_SHOWNORMAL), 32);
  EXPECT_LE(ShellExecute(HWND{}, "open", "", nullptr, nullptr, SW_SHOWNORMAL), 32);
  const std::vector<FShellRequest> Requests = GetShellRequests();
  ASSERT_EQ(Requests.size(), 2u);
  EXPECT_EQ(Requests[0].Verb, "open");
  EXPECT_EQ(Requests[0].File, "https://www.example.com/gloam");
  EXPECT_EQ(Requests[0].ShowCommand, SW_SHOWNORMAL);

  // With the hand-off, what is neither an address nor an existing path is not handed on.
  SetShellHandOff(true);
  EXPECT_EQ(ShellExecute(HWND{}, "open", "relative/folder", nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecute(HWND{}, "open", "/no/such/folder", nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecute(HWND{}, "runas", "https://www.example.com", nullptr, nullptr, SW_SHOWNORMAL),
            SE_ERR_NOASSOC);
  ResetShell();
  EXPECT_FALSE(IsShellHandOff());
  EXPECT_TRUE(GetShellRequests().empty());
}

}  // namespace
