#include "WinGdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "WinError.h"
#include "WinGdiInternal.h"
#include "WinMonitor.h"

namespace {

constexpr uint32_t DefaultDpi = 96;
constexpr int32_t DefaultFontHeight = 16;

struct FGdiObject {
  enum EKind { Font, Bitmap, Brush };
  EKind Kind = Font;
  // Fonts.
  LOGFONT Log;
  // Bitmaps.
  int32_t Width = 0;
  int32_t Height = 0;
  uint32_t ResourceId = 0;
  std::vector<FDrawnItem> Items;
  // Brushes: the system colour; stock objects are never deleted.
  int32_t ColorIndex = 0;
  bool bStock = false;
  int32_t Selections = 0;  // contexts it is selected into
};

struct FDeviceContext {
  enum EKind { ScreenDC, WindowDC, MonitorDC, MemoryDC };
  EKind Kind = ScreenDC;
  HWND Window{};
  int32_t Width = 0;  // a monitor's
  int32_t Height = 0;
  uint32_t WidthMm = 0;
  uint32_t HeightMm = 0;
  HGDIOBJ Font{};
  HGDIOBJ Bitmap{};
  HGDIOBJ Brush{};
  COLORREF TextColor = 0;
  int32_t BkMode = OPAQUE;
  int32_t StretchMode = 1;  // BLACKONWHITE
};

struct FGdi {
  std::mutex Mutex;
  std::map<uintptr_t, FDeviceContext> Contexts;
  std::map<uintptr_t, FGdiObject> Objects;
  std::map<uintptr_t, std::vector<FDrawnItem>> WindowItems;
  std::map<uint32_t, std::pair<int32_t, int32_t>> BitmapResources;
  std::map<int32_t, uintptr_t> SysColorBrushes;
  std::map<int32_t, uintptr_t> StockObjects;
  uintptr_t NextHandle = 0x40000;
  uint32_t Dpi = DefaultDpi;
};

FGdi& Gdi() {
  static FGdi Instance;
  return Instance;
}

FDeviceContext* FindContext(FGdi& _Gdi, HDC DC) {
  auto Found = _Gdi.Contexts.find((uintptr_t)DC);
  if (Found == _Gdi.Contexts.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &Found->second;
}

FGdiObject* FindObject(FGdi& _Gdi, HGDIOBJ Object) {
  auto Found = _Gdi.Objects.find((uintptr_t)Object);
  if (Found == _Gdi.Objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &Found->second;
}

HDC AddContext(FGdi& _Gdi, const FDeviceContext& Context) {
  const uintptr_t Handle = _Gdi.NextHandle++;
  _Gdi.Contexts.emplace(Handle, Context);
  return (HDC)Handle;
}

HGDIOBJ AddObject(FGdi& _Gdi, const FGdiObject& Object) {
  const uintptr_t Handle = _Gdi.NextHandle++;
  _Gdi.Objects.emplace(Handle, Object);
  return (HGDIOBJ)Handle;
}

// The items of the surface a context draws on; null for the screen, a monitor and a memory context
// without a bitmap.
std::vector<FDrawnItem>* Surface(FGdi& _Gdi, const FDeviceContext& Context) {
  if (Context.Kind == FDeviceContext::WindowDC) return &_Gdi.WindowItems[(uintptr_t)Context.Window];
  if (Context.Kind == FDeviceContext::MemoryDC && Context.Bitmap) {
    auto Found = _Gdi.Objects.find((uintptr_t)Context.Bitmap);
    if (Found != _Gdi.Objects.end()) return &Found->second.Items;
  }
  return nullptr;
}

bool Covers(const RECT& Outer, const RECT& Inner) {
  return Inner.left >= Outer.left && Inner.top >= Outer.top && Inner.right <= Outer.right &&
         Inner.bottom <= Outer.bottom;
}

bool Intersects(const RECT& A, const RECT& B) {
  return std::max(A.left, B.left) < std::min(A.right, B.right) && std::max(A.top, B.top) < std::min(A.bottom, B.bottom);
}

void RemoveCovered(std::vector<FDrawnItem>& Items, const RECT& Area) {
  Items.erase(std::remove_if(Items.begin(), Items.end(), [&](const FDrawnItem& I) { return Covers(Area, I.Rect); }),
              Items.end());
}

RECT MakeRect(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  RECT Rect;
  Rect.left = X;
  Rect.top = Y;
  Rect.right = X + std::max(Width, 0);
  Rect.bottom = Y + std::max(Height, 0);
  return Rect;
}

// What of a rectangle lies on a surface of that size.
RECT ClipToSurface(const RECT& Rect, int32_t Width, int32_t Height) {
  RECT Clipped;
  Clipped.left = std::clamp(Rect.left, 0, Width);
  Clipped.top = std::clamp(Rect.top, 0, Height);
  Clipped.right = std::clamp(Rect.right, Clipped.left, Width);
  Clipped.bottom = std::clamp(Rect.bottom, Clipped.top, Height);
  return Clipped;
}

// The size of the surface a context draws on; false for one without bounds (the screen).
bool SurfaceSize(FGdi& _Gdi, const FDeviceContext& Context, int32_t& Width, int32_t& Height) {
  if (Context.Kind == FDeviceContext::MemoryDC && Context.Bitmap) {
    const FGdiObject* Bitmap = FindObject(_Gdi, Context.Bitmap);
    if (!Bitmap) return false;
    Width = Bitmap->Width;
    Height = Bitmap->Height;
    return true;
  }
  if (Context.Kind == FDeviceContext::WindowDC) {
    RECT Client;
    if (!GetClientRect(Context.Window, &Client)) return false;
    Width = Client.right;
    Height = Client.bottom;
    return true;
  }
  return false;
}

// Characters of a UTF-8 text: its bytes that do not continue a sequence.
int32_t CountCharacters(const char* Text, int32_t Count) {
  int32_t Characters = 0;
  for (int32_t Index = 0; Index < Count; ++Index) Characters += ((uint8_t)Text[Index] & 0xC0) != 0x80;
  return Characters;
}

int32_t FontHeight(FGdi& _Gdi, const FDeviceContext& Context) {
  if (const FGdiObject* Font = Context.Font ? FindObject(_Gdi, Context.Font) : nullptr) {
    if (Font->Log.lfHeight != 0) return std::abs(Font->Log.lfHeight);
  }
  return DefaultFontHeight;
}

// The primary monitor's sizes, which the screen's contexts answer with.
void PrimaryCaps(FDeviceContext& Context) {
  for (const FSystemAdapter& Adapter : GetSystemDisplays()) {
    if (Adapter.Outputs.empty()) continue;
    const FSystemMonitor& Primary = Adapter.Outputs.front();
    Context.Width = Primary.Rect.right - Primary.Rect.left;
    Context.Height = Primary.Rect.bottom - Primary.Rect.top;
    Context.WidthMm = Primary.WidthMm;
    Context.HeightMm = Primary.HeightMm;
    return;
  }
}

// A copy of a source rectangle onto a destination rectangle: the source's items scaled over.
bool Copy(HDC Dest, const RECT& To, HDC Source, const RECT& From) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  FDeviceContext* DestContext = FindContext(G, Dest);
  FDeviceContext* SourceContext = FindContext(G, Source);
  if (!DestContext || !SourceContext) return false;
  const int32_t FromWidth = From.right - From.left;
  const int32_t FromHeight = From.bottom - From.top;
  const int32_t ToWidth = To.right - To.left;
  const int32_t ToHeight = To.bottom - To.top;
  if (FromWidth <= 0 || FromHeight <= 0 || ToWidth <= 0 || ToHeight <= 0) return true;

  std::vector<FDrawnItem> Carried;
  if (SourceContext->Kind == FDeviceContext::MemoryDC && SourceContext->Bitmap) {
    const FGdiObject* Bitmap = FindObject(G, SourceContext->Bitmap);
    if (Bitmap && Bitmap->ResourceId) {
      FDrawnItem Image;
      Image.Kind = FDrawnItem::ImageItem;
      Image.ImageId = Bitmap->ResourceId;
      Image.Rect = To;
      Image.bStretched = ToWidth != FromWidth || ToHeight != FromHeight;
      Image.StretchMode = Image.bStretched ? DestContext->StretchMode : 0;
      Carried.push_back(Image);
    }
  }
  if (const std::vector<FDrawnItem>* Items = Surface(G, *SourceContext)) {
    auto MapX = [&](int32_t X) { return To.left + (int32_t)((int64_t)(X - From.left) * ToWidth / FromWidth); };
    auto MapY = [&](int32_t Y) { return To.top + (int32_t)((int64_t)(Y - From.top) * ToHeight / FromHeight); };
    for (FDrawnItem Item : *Items) {
      if (!Intersects(Item.Rect, From)) continue;
      Item.Rect.left = MapX(Item.Rect.left);
      Item.Rect.right = MapX(Item.Rect.right);
      Item.Rect.top = MapY(Item.Rect.top);
      Item.Rect.bottom = MapY(Item.Rect.bottom);
      Carried.push_back(Item);
    }
  }
  std::vector<FDrawnItem>* Target = Surface(G, *DestContext);
  if (!Target) return true;
  RemoveCovered(*Target, To);
  Target->insert(Target->end(), Carried.begin(), Carried.end());
  return true;
}

}  // namespace

// ---- device contexts ----

HDC GetDC(HWND Window) {
  if (Window && !IsWindow(Window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return HDC{};
  }
  FDeviceContext Context;
  Context.Kind = Window ? FDeviceContext::WindowDC : FDeviceContext::ScreenDC;
  Context.Window = Window;
  PrimaryCaps(Context);
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  return AddContext(G, Context);
}

int32_t ReleaseDC(HWND /*Window*/, HDC DC) { return DeleteDC(DC) ? 1 : 0; }

HDC BeginPaint(HWND Window, PAINTSTRUCT* Paint) {
  if (!Paint) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HDC{};
  }
  *Paint = PAINTSTRUCT();
  GetUpdateRect(Window, &Paint->rcPaint, false);
  ValidateRect(Window, nullptr);
  Paint->hdc = GetDC(Window);
  return Paint->hdc;
}

bool EndPaint(HWND Window, const PAINTSTRUCT* Paint) { return Paint && ReleaseDC(Window, Paint->hdc) == 1; }

HDC CreateCompatibleDC(HDC /*DC*/) {
  FDeviceContext Context;
  Context.Kind = FDeviceContext::MemoryDC;
  PrimaryCaps(Context);
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  return AddContext(G, Context);
}

HDC CreateMonitorDC(int32_t Width, int32_t Height, uint32_t WidthMm, uint32_t HeightMm) {
  FDeviceContext Context;
  Context.Kind = FDeviceContext::MonitorDC;
  Context.Width = Width;
  Context.Height = Height;
  Context.WidthMm = WidthMm;
  Context.HeightMm = HeightMm;
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  return AddContext(G, Context);
}

bool DeleteDC(HDC DC) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  FDeviceContext* Context = FindContext(G, DC);
  if (!Context) return false;
  for (HGDIOBJ Selected : {Context->Font, Context->Bitmap, Context->Brush}) {
    if (FGdiObject* Object = Selected ? FindObject(G, Selected) : nullptr) --Object->Selections;
  }
  G.Contexts.erase((uintptr_t)DC);
  return true;
}

int32_t GetDeviceCaps(HDC DC, int32_t Index) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  const FDeviceContext* Context = FindContext(G, DC);
  if (!Context) return 0;
  switch (Index) {
    case HORZSIZE:
      return (int32_t)Context->WidthMm;
    case VERTSIZE:
      return (int32_t)Context->HeightMm;
    case HORZRES:
      return Context->Width;
    case VERTRES:
      return Context->Height;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return (int32_t)G.Dpi;
    default:
      return 0;
  }
}

void SetSystemDpi(uint32_t Dpi) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  G.Dpi = Dpi ? Dpi : DefaultDpi;
}

uint32_t GetSystemDpi() {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  return G.Dpi;
}

int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator) {
  if (Denominator == 0) return -1;
  const int64_t Product = (int64_t)Number * Numerator;
  const int64_t Half = std::abs((int64_t)Denominator) / 2;
  const bool bNegative = (Product < 0) != (Denominator < 0);
  const int64_t Magnitude = (std::abs(Product) + Half) / std::abs((int64_t)Denominator);
  const int64_t Result = bNegative ? -Magnitude : Magnitude;
  if (Result > INT32_MAX || Result < INT32_MIN) return -1;
  return (int32_t)Result;
}

// ---- objects ----

HFONT CreateFont(int32_t Height, int32_t /*Width*/, int32_t /*Escapement*/, int32_t /*Orientation*/, int32_t Weight,
                 uint32_t /*Italic*/, uint32_t /*Underline*/, uint32_t /*StrikeOut*/, uint32_t CharSet,
                 uint32_t /*OutPrecision*/, uint32_t /*ClipPrecision*/, uint32_t Quality, uint32_t /*PitchAndFamily*/,
                 const char* FaceName) {
  FGdiObject Font;
  Font.Kind = FGdiObject::Font;
  Font.Log.lfHeight = Height;
  Font.Log.lfWeight = Weight;
  Font.Log.lfCharSet = (uint8_t)CharSet;
  Font.Log.lfQuality = (uint8_t)Quality;
  if (FaceName) strncpy(Font.Log.lfFaceName, FaceName, sizeof(Font.Log.lfFaceName) - 1);
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  return AddObject(G, Font);
}

HBITMAP CreateCompatibleBitmap(HDC DC, int32_t Width, int32_t Height) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  if (!FindContext(G, DC)) return HBITMAP{};
  if (Width < 0 || Height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HBITMAP{};
  }
  FGdiObject Bitmap;
  Bitmap.Kind = FGdiObject::Bitmap;
  Bitmap.Width = Width;
  Bitmap.Height = Height;
  return AddObject(G, Bitmap);
}

HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  FDeviceContext* Context = FindContext(G, DC);
  FGdiObject* Found = FindObject(G, Object);
  if (!Context || !Found) return HGDIOBJ{};
  HGDIOBJ* Slot = Found->Kind == FGdiObject::Font     ? &Context->Font
                  : Found->Kind == FGdiObject::Bitmap ? &Context->Bitmap
                                                      : &Context->Brush;
  const HGDIOBJ Previous = *Slot;
  if (Previous == Object) return Previous;
  if (FGdiObject* Old = Previous ? FindObject(G, Previous) : nullptr) --Old->Selections;
  ++Found->Selections;
  *Slot = Object;
  return Previous;
}

bool DeleteObject(HGDIOBJ Object) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  const FGdiObject* Found = FindObject(G, Object);
  if (!Found || Found->bStock || Found->Selections > 0) return false;
  G.Objects.erase((uintptr_t)Object);
  return true;
}

int32_t GetObject(HGDIOBJ Object, int32_t Size, void* Out) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  const FGdiObject* Found = FindObject(G, Object);
  if (!Found || !Out) return 0;
  if (Found->Kind == FGdiObject::Bitmap && Size >= (int32_t)sizeof(BITMAP)) {
    BITMAP Info;
    Info.bmWidth = Found->Width;
    Info.bmHeight = Found->Height;
    memcpy(Out, &Info, sizeof(Info));
    return sizeof(Info);
  }
  if (Found->Kind == FGdiObject::Font && Size >= (int32_t)sizeof(LOGFONT)) {
    memcpy(Out, &Found->Log, sizeof(LOGFONT));
    return sizeof(LOGFONT);
  }
  return 0;
}

HGDIOBJ GetStockObject(int32_t Index) {
  if (Index != WHITE_BRUSH && Index != BLACK_BRUSH) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HGDIOBJ{};
  }
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  auto Found = G.StockObjects.find(Index);
  if (Found != G.StockObjects.end()) return (HGDIOBJ)Found->second;
  FGdiObject Brush;
  Brush.Kind = FGdiObject::Brush;
  Brush.bStock = true;
  const HGDIOBJ Handle = AddObject(G, Brush);
  G.StockObjects[Index] = (uintptr_t)Handle;
  return Handle;
}

HBRUSH GetSysColorBrush(int32_t Index) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  auto Found = G.SysColorBrushes.find(Index);
  if (Found != G.SysColorBrushes.end()) return (HBRUSH)Found->second;
  FGdiObject Brush;
  Brush.Kind = FGdiObject::Brush;
  Brush.ColorIndex = Index;
  Brush.bStock = true;
  const HGDIOBJ Handle = AddObject(G, Brush);
  G.SysColorBrushes[Index] = (uintptr_t)Handle;
  return Handle;
}

// ---- resources ----

void RegisterBitmapResource(uint32_t Id, int32_t Width, int32_t Height) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  G.BitmapResources[Id] = {Width, Height};
}

HBITMAP LoadBitmap(void* /*Instance*/, uint32_t Id) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  auto Found = G.BitmapResources.find(Id);
  if (Found == G.BitmapResources.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return HBITMAP{};
  }
  FGdiObject Bitmap;
  Bitmap.Kind = FGdiObject::Bitmap;
  Bitmap.Width = Found->second.first;
  Bitmap.Height = Found->second.second;
  Bitmap.ResourceId = Id;
  return AddObject(G, Bitmap);
}

uint32_t GetBitmapResourceId(HBITMAP Bitmap) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  const FGdiObject* Found = FindObject(G, Bitmap);
  return Found && Found->Kind == FGdiObject::Bitmap ? Found->ResourceId : 0;
}

// ---- drawing ----

COLORREF SetTextColor(HDC DC, COLORREF Color) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  FDeviceContext* Context = FindContext(G, DC);
  if (!Context) return 0xFFFFFFFF;
  const COLORREF Previous = Context->TextColor;
  Context->TextColor = Color;
  return Previous;
}

int32_t SetBkMode(HDC DC, int32_t Mode) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  FDeviceContext* Context = FindContext(G, DC);
  if (!Context) return 0;
  const int32_t Previous = Context->BkMode;
  Context->BkMode = Mode;
  return Previous;
}

int32_t SetStretchBltMode(HDC DC, int32_t Mode) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  FDeviceContext* Context = FindContext(G, DC);
  if (!Context) return 0;
  const int32_t Previous = Context->StretchMode;
  Context->StretchMode = Mode;
  return Previous;
}

int32_t GetStretchBltMode(HDC DC) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  const FDeviceContext* Context = FindContext(G, DC);
  return Context ? Context->StretchMode : 0;
}

int32_t DrawText(HDC DC, const char* Text, int32_t Count, RECT* Rect, uint32_t Format) {
  if (!Text || !Rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  const FDeviceContext* Context = FindContext(G, DC);
  if (!Context) return 0;
  const int32_t Length = Count < 0 ? (int32_t)strlen(Text) : Count;
  const int32_t Height = FontHeight(G, *Context);
  const int32_t Width = CountCharacters(Text, Length) * ((Height + 1) / 2);
  if (Format & DT_CALCRECT) {
    Rect->right = Rect->left + Width;
    Rect->bottom = Rect->top + Height;
    return Height;
  }
  int32_t Left = Rect->left;
  if (Format & DT_RIGHT) {
    Left = Rect->right - Width;
  } else if (Format & DT_CENTER) {
    Left = Rect->left + (Rect->right - Rect->left - Width) / 2;
  }
  if (std::vector<FDrawnItem>* Target = Surface(G, *Context)) {
    FDrawnItem Item;
    Item.Kind = FDrawnItem::TextItem;
    Item.Rect = MakeRect(Left, Rect->top, Width, Height);
    // What falls off the surface is not there.
    int32_t SurfaceWidth = 0;
    int32_t SurfaceHeight = 0;
    if (SurfaceSize(G, *Context, SurfaceWidth, SurfaceHeight)) {
      Item.Rect = ClipToSurface(Item.Rect, SurfaceWidth, SurfaceHeight);
    }
    Item.Text.assign(Text, (size_t)Length);
    Item.Color = Context->TextColor;
    Item.Font = Context->Font;
    Target->push_back(Item);
  }
  return Height;
}

bool BitBlt(HDC Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height, HDC Source, int32_t SourceX,
            int32_t SourceY, uint32_t /*Rop*/) {
  return Copy(Dest, MakeRect(X, Y, Width, Height), Source, MakeRect(SourceX, SourceY, Width, Height));
}

bool StretchBlt(HDC Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height, HDC Source, int32_t SourceX,
                int32_t SourceY, int32_t SourceWidth, int32_t SourceHeight, uint32_t /*Rop*/) {
  return Copy(Dest, MakeRect(X, Y, Width, Height), Source, MakeRect(SourceX, SourceY, SourceWidth, SourceHeight));
}

std::vector<FDrawnItem> GetDrawnItems(HWND Window) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  auto Found = G.WindowItems.find((uintptr_t)Window);
  return Found == G.WindowItems.end() ? std::vector<FDrawnItem>() : Found->second;
}

std::vector<FDrawnItem> GetBitmapItems(HBITMAP Bitmap) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  const FGdiObject* Found = FindObject(G, Bitmap);
  return Found ? Found->Items : std::vector<FDrawnItem>();
}

void ForgetWindowSurface(HWND Window) {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  G.WindowItems.erase((uintptr_t)Window);
  for (auto It = G.Contexts.begin(); It != G.Contexts.end();) {
    if (It->second.Kind == FDeviceContext::WindowDC && It->second.Window == Window) {
      for (HGDIOBJ Selected : {It->second.Font, It->second.Bitmap, It->second.Brush}) {
        auto Object = G.Objects.find((uintptr_t)Selected);
        if (Object != G.Objects.end()) --Object->second.Selections;
      }
      It = G.Contexts.erase(It);
    } else {
      ++It;
    }
  }
}

void ResetGdi() {
  FGdi& G = Gdi();
  std::lock_guard<std::mutex> Lock(G.Mutex);
  G.Contexts.clear();
  G.Objects.clear();
  G.WindowItems.clear();
  G.BitmapResources.clear();
  G.SysColorBrushes.clear();
  G.StockObjects.clear();
  G.Dpi = DefaultDpi;
}
