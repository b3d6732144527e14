#include <gtest/gtest.h>

#include "WinCursor.h"
#include "WinWindow.h"

namespace {

class FCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindows();
    ResetCursor();
  }
  void TearDown() override {
    ResetWindows();
    ResetCursor();
  }
  static POINT Cursor() {
    POINT Point;
    EXPECT_TRUE(GetCursorPos(&Point));
    return Point;
  }
};

TEST_F(FCursorTest, TheCursorStaysInsideItsClipRectangle) {
  ASSERT_TRUE(SetCursorPos(500, 400));
  EXPECT_EQ(Cursor().x, 500);
  RECT Clip;
  Clip.left = 100;
  Clip.top = 50;
  Clip.right = 300;
  Clip.bottom = 250;
  ClipCursor(&Clip);
  // A clip set later pulls the cursor in; the right and bottom edges lie outside.
  EXPECT_EQ(Cursor().x, 299);
  EXPECT_EQ(Cursor().y, 249);
  SetCursorPos(-5, 120);
  EXPECT_EQ(Cursor().x, 100);
  EXPECT_EQ(Cursor().y, 120);
  ClipCursor(nullptr);
  SetCursorPos(-5, 120);
  EXPECT_EQ(Cursor().x, -5);
  EXPECT_FALSE(GetCursorPos(nullptr));
}

TEST_F(FCursorTest, SwappingTheButtonsShowsInTheSystemMetrics) {
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
  EXPECT_FALSE(SwapMouseButton(true));
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
  EXPECT_TRUE(SwapMouseButton(false));
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
}

}  // namespace
