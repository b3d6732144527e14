/*
 * Checks window, message queue, cursor, monitor, message box and display mode calls against
 * expected results. The state behind them outlives a single test, so the fixture resets windows
 * and monitors before and after each one. Tests create windows through one helper, drive them by
 * handle and read the effect back through the query calls. Where steps build on each other, as
 * with show commands and posted messages, their order is part of the expectation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestRect.h"
#include "WinError.h"
#include "WinMonitor.h"
#include "WinWindow.h"

namespace {

bool SameRect(const RECT& A, const RECT& B) {
  return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}

::testing::AssertionResult RectIs(const RECT& Actual, const RECT& Expected) {
  // Returning an AssertionResult instead of a bool lets a failed EXPECT_TRUE print both
  // rectangles, not just "false".
  if (SameRect(Actual, Expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << Actual.left << ", " << Actual.top << ", " << Actual.right << ", "
                                       << Actual.bottom << ") instead of (" << Expected.left << ", " << Expected.top
                                       << ", " << Expected.right << ", " << Expected.bottom << ")";
}

// Takes a position and a size, not right and bottom edges. Style is 0 and there is no parent, yet
// the tests expect the window to be visible straight away.
HWND MakeWindow(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  return CreateWindowEx(0, "Gloam", "Gloam", 0, X, Y, Width, Height, HWND{}, nullptr, nullptr, nullptr);
}

class FWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting here as well as in TearDown means a test doesn't depend on what ran earlier in the
    // process.
    ResetWindows();
    ResetSystemMonitors();
  }
  void TearDown() override {
    ResetWindows();
    ResetSystemMonitors();
  }
};

TEST_F(FWindowTest, WindowKeepsItsPlaceAndItsClientAreaIsTheWholeWindow) {
  const HWND Window = MakeWindow(100, 50, 640, 480);
  ASSERT_TRUE(Window);
  EXPECT_TRUE(IsWindow(Window));
  EXPECT_TRUE(IsWindowVisible(Window));
  EXPECT_FALSE(IsIconic(Window));

  RECT Got;
  ASSERT_TRUE(GetWindowRect(Window, &Got));
  EXPECT_TRUE(RectIs(Got, Rect(100, 50, 740, 530)));
  ASSERT_TRUE(GetClientRect(Window, &Got));
  EXPECT_TRUE(RectIs(Got, Rect(0, 0, 640, 480)));
  POINT Corner;
  // The client area starts at the window's own corner, so the client point (640, 480) maps to (100
  // + 640, 50 + 480) = (740, 530).
  Corner.x = 640;
  Corner.y = 480;
  ASSERT_TRUE(ClientToScreen(Window, &Corner));
  EXPECT_EQ(Corner.x, 740);
  EXPECT_EQ(Corner.y, 530);

  // The right edge becomes -20 + 300 = 280. The height of -5 counts as 0, so bottom equals top at
  // 10.
  ASSERT_TRUE(MoveWindow(Window, -20, 10, 300, -5, true));
  ASSERT_TRUE(GetWindowRect(Window, &Got));
  EXPECT_TRUE(RectIs(Got, Rect(-20, 10, 280, 10)));  // a negative size is no size
}

TEST_F(FWindowTest, DestroyedWindowIsGoneForEveryCall) {
  const HWND First = MakeWindow(0, 0, 10, 10);
  const HWND Second = MakeWindow(0, 0, 10, 10);
  EXPECT_NE(First, Second);
  ASSERT_TRUE(DestroyWindow(First));
  EXPECT_FALSE(IsWindow(First));
  EXPECT_TRUE(IsWindow(Second));

  RECT Got;
  POINT Point;
  // Clears the error first, so that the code read below must come from the failing GetClientRect.
  SetLastError(0);
  EXPECT_FALSE(GetClientRect(First, &Got));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(GetWindowRect(First, &Got));
  EXPECT_FALSE(ClientToScreen(First, &Point));
  EXPECT_FALSE(MoveWindow(First, 0, 0, 1, 1, false));
  EXPECT_FALSE(PostMessage(First, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(First));
  EXPECT_FALSE(DestroyWindow(HWND{}));
  EXPECT_FALSE(IsWindow(HWND{}));

  // A later window never takes a destroyed one's handle.
  EXPECT_NE(MakeWindow(0, 0, 10, 10), First);
}

TEST_F(FWindowTest, ShowCommandsMinimiseAndRestore) {
  const HWND Window = MakeWindow(0, 0, 10, 10);
  // One row per command, all applied to the same window. Each bWasVisible therefore equals the
  // bVisible of the row before, and reordering rows breaks the table.
  struct FStep {
    int32_t Command;
    bool bWasVisible;
    bool bVisible;
    bool bMinimized;
  };
  // Hiding and minimising are separate states: SW_HIDE and SW_SHOW leave a minimised window
  // minimised, and it takes SW_RESTORE to bring it back.
  const FStep Steps[] = {
      {SW_MINIMIZE, true, true, true}, {SW_HIDE, true, false, true},         {SW_SHOW, false, true, true},
      {SW_RESTORE, true, true, false}, {SW_SHOWMINIMIZED, true, true, true}, {SW_SHOWMAXIMIZED, true, true, false},
      {SW_HIDE, true, false, false},   {SW_SHOWNORMAL, false, true, false},
  };
  for (const FStep& Step : Steps) {
    SCOPED_TRACE(Step.Command);
    EXPECT_EQ(ShowWindow(Window, Step.Command), Step.bWasVisible);
    EXPECT_EQ(IsWindowVisible(Window), Step.bVisible);
    EXPECT_EQ(IsIconic(Window), Step.bMinimized);
  }
}

TEST_F(FWindowTest, ActiveWindowHasTheFocusUntilItIsDestroyed) {
  const HWND First = MakeWindow(0, 0, 10, 10);
  const HWND Second = MakeWindow(0, 0, 10, 10);
  EXPECT_FALSE(GetActiveWindow());
  // The return value is the window that was active before, so the first activation gives a null
  // handle although it succeeds.
  EXPECT_EQ(SetActiveWindow(First), HWND{});
  EXPECT_EQ(SetActiveWindow(Second), First);
  EXPECT_EQ(GetFocus(), Second);

  // Activating what is not a window fails and changes nothing.
  ASSERT_TRUE(DestroyWindow(First));
  // A null result alone can't tell failure from "none was active before", so the next check
  // confirms that Second stayed active.
  EXPECT_EQ(SetActiveWindow(First), HWND{});
  EXPECT_EQ(GetActiveWindow(), Second);

  ASSERT_TRUE(DestroyWindow(Second));
  EXPECT_FALSE(GetActiveWindow());
  EXPECT_FALSE(GetFocus());
}

TEST_F(FWindowTest, PostedMessagesWaitPerWindowOldestFirst) {
  const HWND Game = MakeWindow(0, 0, 10, 10);
  const HWND Other = MakeWindow(0, 0, 10, 10);
  // The wParam values 1 to 4 number the posts, so the checks below can tell which message came
  // out.
  ASSERT_TRUE(PostMessage(Game, 0x500, 1, -1));
  ASSERT_TRUE(PostMessage(Other, 0x501, 2, 0));
  ASSERT_TRUE(PostMessage(Game, 0x10, 3, 0));
  ASSERT_TRUE(PostMessage(Game, 0x501, 4, 0));

  MSG Msg;
  // Looking leaves the message in place.
  ASSERT_TRUE(PeekMessage(&Msg, Game, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(Msg.message, 0x500u);
  ASSERT_TRUE(PeekMessage(&Msg, Game, 0, 0, PM_REMOVE));
  EXPECT_EQ(Msg.hwnd, Game);
  EXPECT_EQ(Msg.message, 0x500u);
  EXPECT_EQ(Msg.wParam, 1u);
  EXPECT_EQ(Msg.lParam, -1);

  // A number range skips older messages outside it.
  ASSERT_TRUE(PeekMessage(&Msg, Game, 0x500, 0x5FF, PM_REMOVE));
  // Post 3 (0x10) is older but below 0x500, so post 4 (0x501) comes first. Post 3 stays queued for
  // the unfiltered read that follows.
  EXPECT_EQ(Msg.wParam, 4u);
  ASSERT_TRUE(PeekMessage(&Msg, Game, 0, 0, PM_REMOVE));
  EXPECT_EQ(Msg.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&Msg, Game, 0, 0, PM_REMOVE));

  // Destroying a window drops what waits for it; a null window reads every window's messages.
  ASSERT_TRUE(PostMessage(Game, 0x500, 5, 0));
  ASSERT_TRUE(DestroyWindow(Game));
  ASSERT_TRUE(PeekMessage(&Msg, HWND{}, 0, 0, PM_REMOVE));
  // Only post 2 to Other is left. Post 5 went with Game, which is why the next read finds nothing.
  EXPECT_EQ(Msg.hwnd, Other);
  EXPECT_FALSE(PeekMessage(&Msg, HWND{}, 0, 0, PM_REMOVE));
}

TEST_F(FWindowTest, CursorCountsShowCallsAndKeepsItsClip) {
  // The count starts at 0 and moves by one per call. ShowCursor returns the new count, so two
  // hides and one show leave -1.
  EXPECT_EQ(GetCursorDisplayCount(), 0);
  EXPECT_EQ(ShowCursor(false), -1);
  EXPECT_EQ(ShowCursor(false), -2);
  EXPECT_EQ(ShowCursor(true), -1);
  EXPECT_EQ(GetCursorDisplayCount(), -1);

  RECT Clip;
  EXPECT_FALSE(GetCursorClipRect(&Clip));
  const RECT Area = Rect(10, 20, 650, 500);
  ASSERT_TRUE(ClipCursor(&Area));
  ASSERT_TRUE(GetCursorClipRect(&Clip));
  EXPECT_TRUE(RectIs(Clip, Area));
  ASSERT_TRUE(ClipCursor(nullptr));
  EXPECT_FALSE(GetCursorClipRect(&Clip));

  // Resetting the windows also resets the cursor count.
  ResetWindows();
  EXPECT_EQ(GetCursorDisplayCount(), 0);
}

TEST_F(FWindowTest, WindowIsOnTheScreenItSharesMostWith) {
  const std::vector<HMONITOR> Screens =
      SetSystemMonitors({Rect(0, 0, 1920, 1080), Rect(1920, 0, 3840, 1080), Rect(-1280, 0, 0, 1024)});
  // The cases index Screens up to 2, so a wrong count must stop the test here.
  ASSERT_EQ(Screens.size(), 3u);
  const HMONITOR None{};
  struct FCase {
    const char* What;
    RECT Window;
    HMONITOR ToNull;
    HMONITOR ToPrimary;
    HMONITOR ToNearest;
  };
  // In the second row 120 of the 640 columns lie on the first screen and 520 on the second. In the
  // third, each screen has 100, and list order decides. The window below the left screen is 76
  // under its bottom edge but 900 left of the primary, so nearest picks the left one.
  const FCase Cases[] = {
      {"inside the second", Rect(2000, 100, 2640, 580), Screens[1], Screens[1], Screens[1]},
      {"mostly on the second", Rect(1800, 100, 2440, 580), Screens[1], Screens[1], Screens[1]},
      {"evenly on two: the first listed", Rect(1820, 100, 2020, 300), Screens[0], Screens[0], Screens[0]},
      {"on the left one", Rect(-700, 100, -60, 580), Screens[2], Screens[2], Screens[2]},
      {"below the left one, nearest to it", Rect(-1000, 1100, -900, 1200), None, Screens[0], Screens[2]},
      {"far right", Rect(5000, 100, 5100, 200), None, Screens[0], Screens[1]},
      {"no area, its corner on the second", Rect(2000, 10, 2000, 10), Screens[1], Screens[1], Screens[1]},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const HWND Window = MakeWindow(Case.Window.left, Case.Window.top, Case.Window.right - Case.Window.left,
                                   Case.Window.bottom - Case.Window.top);
    EXPECT_EQ(MonitorFromWindow(Window, MONITOR_DEFAULTTONULL), Case.ToNull);
    EXPECT_EQ(MonitorFromWindow(Window, MONITOR_DEFAULTTOPRIMARY), Case.ToPrimary);
    EXPECT_EQ(MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST), Case.ToNearest);
    DestroyWindow(Window);
  }

  // The default flags don't help here: without a window or a rectangle there is no monitor, not
  // even the primary.
  EXPECT_FALSE(MonitorFromWindow(HWND{}, MONITOR_DEFAULTTOPRIMARY));
  EXPECT_FALSE(MonitorFromRect(nullptr, MONITOR_DEFAULTTOPRIMARY));
}

TEST_F(FWindowTest, NewScreensGetNewHandles) {
  const HMONITOR Default = ResetSystemMonitors();
  const HWND Window = MakeWindow(10, 10, 100, 100);
  EXPECT_EQ(MonitorFromWindow(Window, MONITOR_DEFAULTTONULL), Default);

  const std::vector<HMONITOR> Screens = SetSystemMonitors({Rect(0, 0, 1920, 1080)});
  EXPECT_NE(Screens[0], Default);
  EXPECT_EQ(MonitorFromWindow(Window, MONITOR_DEFAULTTONULL), Screens[0]);

  // With no screens at all, even the nearest-monitor fallback has nothing to return.
  SetSystemMonitors({});
  EXPECT_FALSE(MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST));
}

}  // namespace

namespace {

TEST_F(FWindowTest, MessageBoxesAreKeptAndAnsweredWithOk) {
  EXPECT_EQ(MessageBox(HWND{}, "Your screen is too small.", "Gloam", MB_OK), IDOK);
  EXPECT_EQ(MessageBox(HWND{}, nullptr, "Gloam - Benchmark", MB_OK | MB_ICONERROR), IDOK);
  // Each entry is the caption, a colon and the text. A null text is kept as an empty one.
  EXPECT_EQ(GetShownMessageBoxes(),
            (std::vector<std::string>{"Gloam: Your screen is too small.", "Gloam - Benchmark: "}));
  ResetWindows();
  EXPECT_TRUE(GetShownMessageBoxes().empty());
}

TEST_F(FWindowTest, DisplayModeChangesAreCountedAndTheRestoreApart) {
  // The counts are compared with their values at the start, so the test doesn't rely on them being
  // zero.
  const uint32_t Changes = GetDisplaySettingsChangeCount();
  const uint32_t Restores = GetDisplaySettingsRestoreCount();
  FDevMode Mode;
  Mode.PelsWidth = 1280;
  Mode.PelsHeight = 720;
  EXPECT_EQ(ChangeDisplaySettings(&Mode, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  // The null call restores the mode and counts as a change too: two changes, one of them a
  // restore.
  EXPECT_EQ(GetDisplaySettingsChangeCount(), Changes + 2);
  EXPECT_EQ(GetDisplaySettingsRestoreCount(), Restores + 1);
}

}  // namespace
