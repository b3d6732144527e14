/*
 * Drives the drawing calls end to end and checks the record they leave: texts and pictures drawn
 * through a device context are kept as items, which the tests read back from a window or from a
 * bitmap. Windows, contexts, fonts and bitmaps are handles into state shared by the whole process,
 * so the fixture resets drawing objects and windows around each test. The tests follow the order
 * the calls need: a window, its context, selected objects, drawing, and release or deletion last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinError.h"
#include "WinGdi.h"
#include "WinWindow.h"

namespace {

class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGdi();
    ResetWindows();
  }
  void TearDown() override {
    ResetGdi();
    ResetWindows();
  }
};

std::string Describe(const RECT& R) {
  return std::to_string(R.left) + "," + std::to_string(R.top) + "-" + std::to_string(R.right) + "," +
         std::to_string(R.bottom);
}

TEST_F(GdiTest, MulDivRoundsToTheNearest) {
  // Halves round away from zero: 7 / 2 gives 4 and -7 / 2 gives -4, where plain integer division
  // would give 3 and -3. A zero denominator returns -1 instead of dividing.
  const struct {
    int32_t Number, Numerator, Denominator, Result;
  } Cases[] = {{12, 96, 72, 16}, {10, 144, 72, 20}, {7, 1, 2, 4}, {-7, 1, 2, -4}, {5, 3, 0, -1}, {690, 144, 96, 1035}};
  for (const auto& Case : Cases) {
    EXPECT_EQ(MulDiv(Case.Number, Case.Numerator, Case.Denominator), Case.Result)
        << Case.Number << " * " << Case.Numerator << " / " << Case.Denominator;
  }
}

TEST_F(GdiTest, TextIsMeasuredAndPlacedAsAFixedPitchFontWouldBe) {
  const HWND Window = CreateWindowEx(0, "Test", "Test", 0, 0, 0, 800, 450, HWND{}, nullptr, nullptr, nullptr);
  const HDC DC = GetDC(Window);
  // The negative height asks for the character height itself; the checks below rely on 16 pixels a
  // line and 8 a character.
  const HFONT Font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, 0, "MS Shell Dlg");
  ASSERT_TRUE(Font);
  SelectObject(DC, Font);
  SetTextColor(DC, RGB(255, 255, 255));

  // An empty rectangle at 10,20. DT_CALCRECT moves only its right and bottom edges, to 10 + 4 * 8
  // = 42 and 20 + 16 = 36, and the call returns the line height.
  RECT Measure = {10, 20, 10, 20};
  EXPECT_EQ(DrawText(DC, "Play", -1, &Measure, DT_SINGLELINE | DT_CALCRECT), 16);
  EXPECT_EQ(Describe(Measure), "10,20-42,36");  // four characters of 8 pixels
  EXPECT_TRUE(GetDrawnItems(Window).empty());   // measuring draws nothing

  // The text is 4 * 8 = 32 wide, so aligned to 702 it starts at 670. The item records the text's
  // own extent, ending at 100 + 16 = 116 and not at the 120 passed in.
  RECT Right = {0, 100, 702, 120};
  DrawText(DC, "Caf\xC3\xA9", -1, &Right, DT_SINGLELINE | DT_RIGHT | DT_NOCLIP);
  const std::vector<FDrawnItem> Items = GetDrawnItems(Window);
  ASSERT_EQ(Items.size(), 1u);
  EXPECT_EQ(Items[0].Text, "Caf\xC3\xA9");
  EXPECT_EQ(Describe(Items[0].Rect), "670,100-702,116");  // four characters, not five bytes
  EXPECT_EQ(Items[0].Color, 0xFFFFFFu);
  EXPECT_EQ(Items[0].Font, Font);

  LOGFONT Log;
  ASSERT_EQ(GetObject(Font, sizeof(Log), &Log), (int32_t)sizeof(Log));
  EXPECT_EQ(Log.lfWeight, FW_BOLD);
  EXPECT_STREQ(Log.lfFaceName, "MS Shell Dlg");

  // A font in use cannot be deleted; once another takes its place it can.
  EXPECT_FALSE(DeleteObject(Font));
  SelectObject(DC, CreateFont(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Other"));
  EXPECT_TRUE(DeleteObject(Font));
  ReleaseDC(Window, DC);
}

TEST_F(GdiTest, APaintBufferCarriesItsPictureAndTextsOntoTheWindow) {
  RegisterBitmapResource(1200, 400, 200);
  EXPECT_FALSE(LoadBitmap(nullptr, 1201));
  // Read straight after the failed load, before another call can replace the error.
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_RESOURCE_NAME_NOT_FOUND);
  const HBITMAP Picture = LoadBitmap(nullptr, 1200);
  ASSERT_TRUE(Picture);
  BITMAP Size;
  ASSERT_TRUE(GetObject(Picture, sizeof(Size), &Size));
  EXPECT_EQ(Size.bmWidth, 400);
  EXPECT_EQ(GetBitmapResourceId(Picture), 1200u);

  const HWND Window = CreateWindowEx(0, "Test", "Test", 0, 0, 0, 600, 300, HWND{}, nullptr, nullptr, nullptr);
  const HDC WindowDC = GetDC(Window);
  const HDC Buffer = CreateCompatibleDC(WindowDC);
  // A new memory context has no usable surface, so a bitmap of the window's size is selected into
  // it. The window shows nothing until BitBlt copies from here.
  const HBITMAP BufferBitmap = CreateCompatibleBitmap(WindowDC, 600, 300);
  SelectObject(Buffer, BufferBitmap);

  // The picture stretched over the buffer, twice: the second covers the first.
  for (int Paint = 0; Paint < 2; ++Paint) {
    const HDC PictureDC = CreateCompatibleDC(Buffer);
    SelectObject(PictureDC, Picture);
    // The stretch mode belongs to the context and outlasts the call, so the old one is kept and
    // put back.
    const int32_t Previous = SetStretchBltMode(Buffer, HALFTONE);
    ASSERT_TRUE(StretchBlt(Buffer, 0, 0, 600, 300, PictureDC, 0, 0, 400, 200, SRCCOPY));
    SetStretchBltMode(Buffer, Previous);
    // Lets go of the picture, which can be selected into only one context at a time; the next pass
    // selects it again.
    DeleteDC(PictureDC);
    RECT Line = {0, 50, 500, 70};
    DrawText(Buffer, "Quit", -1, &Line, DT_RIGHT | DT_SINGLELINE);
  }
  const std::vector<FDrawnItem> Held = GetBitmapItems(BufferBitmap);
  ASSERT_EQ(Held.size(), 2u);
  EXPECT_EQ(Held[0].Kind, FDrawnItem::ImageItem);
  EXPECT_EQ(Held[0].ImageId, 1200u);
  EXPECT_TRUE(Held[0].bStretched);
  EXPECT_EQ(Held[0].StretchMode, HALFTONE);
  EXPECT_EQ(GetStretchBltMode(Buffer), 1);  // given back

  // Half the buffer copied: only what lies in that half arrives.
  ASSERT_TRUE(BitBlt(WindowDC, 300, 0, 300, 300, Buffer, 300, 0, SRCCOPY));
  std::vector<FDrawnItem> Shown = GetDrawnItems(Window);
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_EQ(Shown[1].Text, "Quit");
  ASSERT_TRUE(BitBlt(WindowDC, 0, 0, 600, 300, Buffer, 0, 0, SRCCOPY));
  Shown = GetDrawnItems(Window);
  ASSERT_EQ(Shown.size(), 2u);  // the whole copy replaced the half
  EXPECT_EQ(Describe(Shown[0].Rect), "0,0-600,300");

  EXPECT_FALSE(DeleteObject(BufferBitmap));  // still selected
  // Has to come before the bitmap is deleted, because the context still holds it.
  DeleteDC(Buffer);
  EXPECT_TRUE(DeleteObject(BufferBitmap));
  DestroyWindow(Window);
  EXPECT_TRUE(GetDrawnItems(Window).empty());
}

TEST_F(GdiTest, TheDisplaySettingSetsTheLogicalPixelsPerInch) {
  const HDC Screen = GetDC(HWND{});
  EXPECT_EQ(GetDeviceCaps(Screen, LOGPIXELSX), 96);
  SetSystemDpi(144);
  // The context was taken before the change yet gives the new value, so the resolution is looked
  // up at each call and not stored with the context.
  EXPECT_EQ(GetDeviceCaps(Screen, LOGPIXELSX), 144);
  EXPECT_EQ(GetDeviceCaps(Screen, LOGPIXELSY), 144);
  ReleaseDC(HWND{}, Screen);
  EXPECT_EQ(GetDeviceCaps(Screen, LOGPIXELSX), 0);  // released
  // A system brush is shared: asking twice gives the same handle, and deleting it is refused so
  // that no caller can take it from the others.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNHIGHLIGHT), GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  EXPECT_FALSE(DeleteObject(GetSysColorBrush(COLOR_BTNHIGHLIGHT)));
}

}  // namespace
