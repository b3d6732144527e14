// Device contexts, fonts, bitmaps and drawing, headless.
//
// Nothing reaches a screen. Each drawing surface (a window, a bitmap) keeps the items drawn on it,
// in drawing order: texts with the rectangle they cover, their colour and font, and copies of
// bitmaps with the rectangle they were stretched to. Copying one surface onto another (BitBlt,
// StretchBlt) carries the source's items over. Tests and the console read what a window shows
// from GetDrawnItems.
//
// Text is measured as a fixed-pitch font would be: each character of the text as written is half
// the font's height wide, rounded up, and a line is the font's height tall.
//
// The program's bitmap resources are registered by the program (RegisterBitmapResource) and
// loaded by number, as Windows loads them from the executable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "WinWindow.h"

// A device context; null is none.
enum HDC : uintptr_t {};
// A drawing object: a font, a bitmap or a brush; null is none.
enum HGDIOBJ : uintptr_t {};
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HBITMAP;
typedef HGDIOBJ HBRUSH;

typedef uint32_t COLORREF;  // 0x00BBGGRR
constexpr COLORREF RGB(uint8_t Red, uint8_t Green, uint8_t Blue) {
  return (COLORREF)Red | ((COLORREF)Green << 8) | ((COLORREF)Blue << 16);
}

// ---- device contexts ----

// The window's client area; null: the whole screen. Release with ReleaseDC.
HDC GetDC(HWND Window);
int32_t ReleaseDC(HWND Window, HDC DC);
// A memory context, whose surface is the bitmap selected into it.
HDC CreateCompatibleDC(HDC DC);
bool DeleteDC(HDC DC);

enum : int32_t {
  HORZSIZE = 4,  // millimetres
  VERTSIZE = 6,
  HORZRES = 8,  // pixels
  VERTRES = 10,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
};

// The screen's and windows' contexts answer for the primary monitor, a monitor's context
// (EnumDisplayMonitors) for that monitor, a memory context as the screen. The logical pixels per
// inch are the system's setting on every context.
int32_t GetDeviceCaps(HDC DC, int32_t Index);

// The logical pixels per inch of the display setting (both axes); 96 by default.
void SetSystemDpi(uint32_t Dpi);
uint32_t GetSystemDpi();

// Number * Numerator / Denominator, rounded to the nearest; -1 when Denominator is 0.
int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator);

// ---- painting a window ----

struct PAINTSTRUCT {
  HDC hdc{};
  bool fErase = false;
  RECT rcPaint;  // the invalid part, client coordinates
};

// A context of the window's client area for repainting its invalid part, which becomes valid.
HDC BeginPaint(HWND Window, PAINTSTRUCT* Paint);
bool EndPaint(HWND Window, const PAINTSTRUCT* Paint);

// ---- objects ----

enum : int32_t {
  FW_NORMAL = 400,
  FW_BOLD = 700,
  ANSI_CHARSET = 0,
  DEFAULT_QUALITY = 0,
};

// A negative height is the character height in pixels, a positive one the cell height (the same
// here); 0 gives 16.
HFONT CreateFont(int32_t Height, int32_t Width, int32_t Escapement, int32_t Orientation, int32_t Weight,
                 uint32_t Italic, uint32_t Underline, uint32_t StrikeOut, uint32_t CharSet, uint32_t OutPrecision,
                 uint32_t ClipPrecision, uint32_t Quality, uint32_t PitchAndFamily, const char* FaceName);
HBITMAP CreateCompatibleBitmap(HDC DC, int32_t Width, int32_t Height);
// Puts the object in the context in place of the one of its kind and returns that one.
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object);
// False for an object that is selected into a context, or no object.
bool DeleteObject(HGDIOBJ Object);

struct BITMAP {
  int32_t bmType = 0;
  int32_t bmWidth = 0;
  int32_t bmHeight = 0;
};

struct LOGFONT {
  int32_t lfHeight = 0;
  int32_t lfWeight = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfQuality = 0;
  char lfFaceName[32] = {};
};

// Fills a BITMAP for a bitmap or a LOGFONT for a font; returns the bytes written, 0 on failure.
int32_t GetObject(HGDIOBJ Object, int32_t Size, void* Out);

enum : int32_t {
  COLOR_BTNFACE = 15,
  COLOR_BTNHIGHLIGHT = 20,
};
// The system's brush of a colour; the same object on every call, never deleted.
HBRUSH GetSysColorBrush(int32_t Index);

enum : int32_t {
  WHITE_BRUSH = 0,
  BLACK_BRUSH = 4,
};
// A stock object of the system; the same object on every call, never deleted.
HGDIOBJ GetStockObject(int32_t Index);

// ---- resources ----

// The program's bitmap resource of that number and size (replacing one of the same number).
void RegisterBitmapResource(uint32_t Id, int32_t Width, int32_t Height);
// A new bitmap of the resource; null (ERROR_RESOURCE_NAME_NOT_FOUND) when the program has none.
HBITMAP LoadBitmap(void* Instance, uint32_t Id);
// The resource a bitmap was loaded from; 0 for any other bitmap.
uint32_t GetBitmapResourceId(HBITMAP Bitmap);

// ---- drawing ----

enum : int32_t {
  TRANSPARENT = 1,
  OPAQUE = 2,
  COLORONCOLOR = 3,
  HALFTONE = 4,
};

// Each returns the previous value.
COLORREF SetTextColor(HDC DC, COLORREF Color);
int32_t SetBkMode(HDC DC, int32_t Mode);
int32_t SetStretchBltMode(HDC DC, int32_t Mode);
int32_t GetStretchBltMode(HDC DC);

inline constexpr uint32_t DT_LEFT = 0x0;
inline constexpr uint32_t DT_TOP = 0x0;
inline constexpr uint32_t DT_CENTER = 0x1;
inline constexpr uint32_t DT_RIGHT = 0x2;
inline constexpr uint32_t DT_SINGLELINE = 0x20;
inline constexpr uint32_t DT_NOCLIP = 0x100;
inline constexpr uint32_t DT_CALCRECT = 0x400;

// Draws the text (Count -1: up to its terminator) on one line inside the rectangle, aligned as the
// format says, in the context's font and text colour. DT_CALCRECT draws nothing and sets the
// rectangle's right and bottom to the text's extent from its top-left. Returns the text's height,
// 0 on failure.
int32_t DrawText(HDC DC, const char* Text, int32_t Count, RECT* Rect, uint32_t Format);

enum : uint32_t {
  SRCCOPY = 0x00CC0020,
};

// Copies a rectangle of the source's surface onto the destination's (stretched to the
// destination's size for StretchBlt, with the destination's stretch mode).
bool BitBlt(HDC Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height, HDC Source, int32_t SourceX,
            int32_t SourceY, uint32_t Rop);
bool StretchBlt(HDC Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height, HDC Source, int32_t SourceX,
                int32_t SourceY, int32_t SourceWidth, int32_t SourceHeight, uint32_t Rop);

// One item a surface shows, in the surface's pixels.
struct FDrawnItem {
  enum EKind { TextItem, ImageItem };
  EKind Kind = TextItem;
  RECT Rect;
  std::string Text;     // Text: what was written
  COLORREF Color = 0;   // Text: its colour
  HFONT Font{};         // Text: its font
  uint32_t ImageId = 0;  // Image: the bitmap resource it shows (0: a bitmap of no resource)
  bool bStretched = false;  // Image: drawn at another size than its own
  int32_t StretchMode = 0;  // Image: the mode it was stretched with
};

// What the window shows (its client area), and what a bitmap holds, in drawing order. An item
// that a later copy covered entirely is gone.
std::vector<FDrawnItem> GetDrawnItems(HWND Window);
std::vector<FDrawnItem> GetBitmapItems(HBITMAP Bitmap);

// Forgets every context, object and drawn item and the registered resources; the display setting
// goes back to 96 pixels per inch. For tests.
void ResetGdi();
