/*
 * Runs a small modal window before the engine starts and turns the player's choice into a yes or
 * no for start-up. RunLauncher opens the window, pumps messages until a handler changes mState,
 * then releases everything; the window procedure finds the FPdLauncher through the window's user
 * data. Painting also lays out the entries and records their rectangles, and the mouse handling
 * relies on those, so an entry can be hit only after it was drawn. Two text tables, filled on
 * first use, are shared by the look-ups and dropped when the launcher ends.
 */
#include "PdLauncher.h"

#include "CoreInit.h"
#include "GloamUIText.h"
#include "LocalizedStringAsset.h"
#include "PdLanguage.h"
#include "PdOptionsDialog.h"
#include "PdResources.h"
#include "PortRegistry.h"
#include "PortSettings.h"
#include "SteamApi.h"
#include "UnCommandLine.h"
#include "UnConfig.h"
#include "UnFile.h"
#include "WinConsoleUser.h"
#include "WinModules.h"
#include "WinShell.h"
#include "WinSystem.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const TCHAR* const LauncherTextPackage = TEXT("Tst_Global_Launcher");
const TCHAR* const LauncherTextSection = TEXT("bfeeadcc-0b1f-4a24-9afe-820b1cc160a0_txt");
// Registering, creating and unregistering the window class use this same name; they must agree.
const char* const LauncherClassName = "Gloam";
const char* const LauncherTitle = "Gloam";
const TCHAR* const LauncherConfigSection = TEXT("PdLauncher");

// Layout of the picture, in pixels at 96 per inch.
constexpr INT ItemsTop = 200;
// The entries' common right edge: labels are right-aligned to it and grow to the left.
constexpr INT ItemsRight = 702;
constexpr INT ItemsSpacing = 3;
constexpr INT VersionLeft = 690;
constexpr INT VersionTop = 425;
constexpr INT LargeFontPoints = 12;
constexpr INT SmallFontPoints = 10;
// Both colours are greys, so the byte order of COLORREF (blue above red) makes no difference to
// them.
constexpr COLORREF SelectedColor = 0xFFFFFF;
constexpr COLORREF ItemColor = 0x9F9F9F;
constexpr INT SW_SHOWDEFAULT_COMMAND = 10;

// ---- texts ----

std::unique_ptr<FLocalizedStringTable> GLauncherTable;
// Null means not loaded yet. ReleaseLauncherTexts brings both tables back to that state.
std::unique_ptr<FLocalizedStringTable> GUiTable;

// The package and the language matter only on the call that fills the table; later calls search
// what is already there, even if the text language has changed since.
FString LookUp(std::unique_ptr<FLocalizedStringTable>& _Table, const TCHAR* _Package, const TCHAR* _Section,
               const TCHAR* _Key, bool _bTitleCase) {
  if (!_Table) {
    // A table into which no file could be read stays, empty: every look-up then misses.
    _Table = std::make_unique<FLocalizedStringTable>();
    LoadLocalizedStringAsset(_Table.get(), _Package, *GetSteamLanguageExt());
  }
  const FString* Found = _Table->Find(_Section, _Key);
  if (!Found || Found->IsEmpty()) return FString(TEXT("?")) + _Key;
  // Title-casing works on a copy, so the table keeps the text as it was loaded.
  FString Text = *Found;
  if (_bTitleCase) ToTitleCaseInLocale(Text);
  return Text;
}

// ---- countries ----

// The continents' countries, continents in this order; a country of two continents is found under
// the first.
const struct {
  const TCHAR* Continent;
  // Upper-case two-letter codes with exactly one blank between them, because ContinentOfCountry
  // steps through the string by fixed distances. Where a list runs over two literals, the first
  // must end in a blank, or two codes would join.
  const TCHAR* Countries;
} CountryContinents[] = {
    {TEXT("AF"), TEXT("AO BF BI BJ BW CD CF CG CI CM CV DJ DZ EG EH ER ET GA GH GM GN GQ GW KE KM LR LS LY MA MG ML "
                      "MR MU MW MZ NA NE NG RE RW SC SD SH SL SN SO SS ST SZ TD TG TN TZ UG YT ZA ZM ZW")},
    {TEXT("AN"), TEXT("AQ BV GS HM TF")},
    {TEXT("AS"), TEXT("AE AF AM AZ BD BH BN BT CC CN CX CY GE HK ID IL IN IO IQ IR JO JP KG KH KP KR KW KZ LA LB LK "
                      "MM MN MO MV MY NP OM PH PK PS QA SA SG SY TH TJ TL TM TR TW UZ VN YE")},
    {TEXT("EU"), TEXT("AD AL AM AT AX AZ BA BE BG BY CH CY CZ DE DK EE ES FI FO FR GB GE GG GI GR HR HU IE IM IS IT "
                      "JE KZ LI LT LU LV MC MD ME MK MT NL NO PL PT RO RS RU SE SI SJ SK SM TR UA VA XK")},
    {TEXT("NA"), TEXT("AG AI AN AW BB BL BM BQ BS BZ CA CR CU CW DM DO GD GL GP GT HN HT JM KN KY LC MF MQ MS MX NI "
                      "PA PM PR SV SX TC TT UM US VC VG VI")},
    {TEXT("OC"), TEXT("AS AU CK FJ FM GU KI MH MP NC NF NR NU NZ PF PG PN PW SB TK TO TV UM VU WF WS")},
    {TEXT("SA"), TEXT("AR BO BR CL CO EC FK GF GY PE PY SR UY VE")},
};

// The shipped addresses, where the configuration names none.
const struct {
  const TCHAR* Key;
  const TCHAR* URL;
} DefaultURLs[] = {
    {TEXT("VideoChannelURL"), TEXT("https://video.example.com/gloam")},
    {TEXT("PublisherURL"), TEXT("https://video.example.com/halvane")},
    {TEXT("WebSiteURL"), TEXT("https://www.example.com/gloam")},
    {TEXT("SupportAmericasURL"), TEXT("https://support-us.example.com/gloam")},
    {TEXT("SupportJapanURL"), TEXT("https://support-jp.example.com/gloam")},
    {TEXT("SupportRussiaURL"), TEXT("https://support-ru.example.com/gloam")},
    {TEXT("SupportPolandURL"), TEXT("https://support-pl.example.com/gloam")},
    {TEXT("SupportEuropeURL"), TEXT("https://support-eu.example.com/gloam")},
};

// The keys passed here all have an entry in DefaultURLs, so an address is found even without a
// configuration.
void OpenURL(const FPdLauncher& _Launcher, const TCHAR* _Key) {
  // The shell's failures are the player's to see in the browser, not the launcher's.
  ShellExecute(_Launcher.mWindow, "open", *GetLauncherURL(_Key), nullptr, nullptr, SW_SHOWNORMAL);
}

// The program's folder path cut at its "binaries" folder, with the tail put in its place; empty
// when the path has no such folder. The match ignores case, as Windows' paths do.
FString ProgramPathWithTail(const TCHAR* _Tail) {
  const std::string Path = GetExecutablePath();
  // The search runs on a lower-cased copy. Lower-casing byte by byte keeps the length, so the
  // position found there also fits Path, whose own spelling goes into the result.
  std::string Lower = Path;
  // tolower is undefined for negative values, which a plain char above 127 can be; hence the cast
  // to unsigned char.
  for (char& C : Lower) C = (char)tolower((unsigned char)C);
  const size_t Found = Lower.find("/binaries");
  if (Found == std::string::npos) return FString();
  // For example "/games/Gloam/Binaries/Win64/x" with the tail "/GloamGame/Extras/" gives
  // "/games/Gloam/GloamGame/Extras/".
  return FString(Path.substr(0, Found).c_str()) + _Tail;
}

LRESULT LauncherWindowProc(HWND _Window, uint32_t _Message, WPARAM _WParam, LPARAM _LParam) {
  FPdLauncher* Launcher = (FPdLauncher*)GetWindowLongPtr(_Window, GWLP_USERDATA);
  // The user data is still zero while CreateWindowEx sends its first messages, and zero again once
  // ReleaseLauncher has cleared it; the default procedure handles both spans.
  if (!Launcher) return DefWindowProc(_Window, _Message, _WParam, _LParam);
  return HandleLauncherMessage(*Launcher, _Window, _Message, _WParam, _LParam);
}

// The first entry whose last drawn rectangle holds the point; -1 for none.
INT ItemAt(const FPdLauncher& _Launcher, INT _X, INT _Y) {
  for (INT Index = 0; Index < _Launcher.mItemCount; ++Index) {
    const RECT& Rect = _Launcher.mItems[Index].mRect;
    // Right and bottom are exclusive, so an empty rectangle holds no point and touching rectangles
    // do not overlap.
    if (_X >= Rect.left && _X < Rect.right && _Y >= Rect.top && _Y < Rect.bottom) return Index;
  }
  return INDEX_NONE;
}

// Also works on a launcher that was only partly opened, as handles that were not created are
// skipped. mState is left alone because RunLauncher reads it afterwards.
void ReleaseLauncher(FPdLauncher& _Launcher) {
  // The memory DC goes first: GDI does not delete a bitmap or font properly while it is selected
  // into a DC, and painting leaves both selected.
  if (_Launcher.mMemoryDC) DeleteDC(_Launcher.mMemoryDC);
  // The call below empties only this local copy; the field is cleared at the end of the function.
  HGDIOBJ PaintBitmap = _Launcher.mPaintBitmap;
  DeleteGdiObjectSlot(PaintBitmap);
  if (_Launcher.mWindowDC) ReleaseDC(_Launcher.mWindow, _Launcher.mWindowDC);
  if (_Launcher.mWindow) {
    // The window is going: no more messages for the launcher.
    SetWindowLongPtr(_Launcher.mWindow, GWLP_USERDATA, 0);
    DestroyWindow(_Launcher.mWindow);
  }
  // Windows refuses to unregister a class that still has a window, so this follows DestroyWindow.
  UnregisterClass(LauncherClassName, _Launcher.mInstance);
  DeleteGdiObjectSlot(_Launcher.mLargeFont);
  DeleteGdiObjectSlot(_Launcher.mSmallFont);
  DeleteGdiObjectSlot(_Launcher.mPicture);
  _Launcher.mMemoryDC = HDC{};
  _Launcher.mPaintBitmap = HBITMAP{};
  _Launcher.mWindowDC = HDC{};
  _Launcher.mWindow = HWND{};
}

}  // namespace

// ---- the launcher ----

bool RunPortLauncher() {
  if (!appCmdLineWords().HasSwitch(TEXT("LAUNCHER"))) return true;
  // The player sits at the terminal: the console shows the launcher and takes their keys, and the
  // links they open go to the desktop's browser.
  FConsoleUser Console(stdin, stdout);
  // Console lives on this function's stack, so the previous user must be put back before
  // returning, or the global pointer would outlive it.
  FHeadlessUser* const Previous = SetHeadlessUser(&Console);
  SetShellHandOff(true);
  const bool bPlay = RunLauncher();
  SetShellHandOff(false);
  SetHeadlessUser(Previous);
  return bPlay;
}

bool RunLauncher() {
  // Must come before OpenLauncher, which loads the picture and the icon by their resource numbers.
  RegisterPortResources();
  FPdLauncher Launcher;
  if (!OpenLauncher(Launcher)) {
    // Opening can fail after the fonts and the picture were made, so the failure path releases
    // too.
    ReleaseLauncher(Launcher);
    ReleaseLauncherTexts();
    return false;
  }
  Launcher.mState = PdLauncherState_Running;
  // Only mState ends the loop; handlers set it to play or quit, and the current message is still
  // finished before the test.
  while (Launcher.mState == PdLauncherState_Running) {
    MSG Message;
    // The null window takes the messages of every window of this thread, not just the launcher's.
    if (PeekMessage(&Message, HWND{}, 0, 0, PM_REMOVE)) {
      TranslateMessage(&Message);
      DispatchMessage(&Message);
    } else {
      // Sleeps until a new message arrives; without it the loop would spin at full load while the
      // player decides.
      WaitMessage();
    }
  }
  ReleaseLauncher(Launcher);
  ReleaseLauncherTexts();
  return Launcher.mState == PdLauncherState_Play;
}

bool OpenLauncher(FPdLauncher& _Launcher) {
  // Loaded only to see whether it is there, and freed again at once.
  const HMODULE Direct3D = LoadLibrary("d3d11.dll");
  if (!Direct3D) {
    MessageBox(HWND{}, *LauncherText(TEXT("Launcher_D3D11NotInstalled_Message")),
               *LauncherText(TEXT("Launcher_D3D11NotInstalled_Caption")), MB_OK);
    return false;
  }
  FreeLibrary(Direct3D);

  BuildLauncherItems(_Launcher);

  // The window does not exist yet, so the resolution is asked of the whole screen.
  const HDC Screen = GetDC(HWND{});
  const INT DpiX = GetDeviceCaps(Screen, LOGPIXELSX);
  const INT DpiY = GetDeviceCaps(Screen, LOGPIXELSY);
  ReleaseDC(HWND{}, Screen);
  // A negative height asks for the character height without the internal leading. Points become
  // pixels by the resolution: 12 points at 96 per inch give 12 * 96 / 72 = 16 pixels, at 144 per
  // inch 24.
  _Launcher.mLargeFont = CreateFont(-MulDiv(LargeFontPoints, DpiY, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0,
                                    DEFAULT_QUALITY, 0, "MS Shell Dlg");
  _Launcher.mSmallFont = CreateFont(-MulDiv(SmallFontPoints, DpiY, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0,
                                    0, DEFAULT_QUALITY, 0, "MS Shell Dlg");

  _Launcher.mPicture = LoadBitmap(_Launcher.mInstance, PdResource_LauncherPicture);
  BITMAP Picture;
  if (_Launcher.mPicture && GetObject(_Launcher.mPicture, sizeof(Picture), &Picture)) {
    _Launcher.mPictureWidth = Picture.bmWidth;
    _Launcher.mPictureHeight = Picture.bmHeight;
  }
  // One picture pixel counts as 1/96 inch: a picture 800 wide becomes 800 * 144 / 96 = 1200 pixels
  // at 144 per inch.
  const INT Width = _Launcher.mPictureWidth * DpiX / 96;
  const INT Height = _Launcher.mPictureHeight * DpiY / 96;

  if (!CreateLauncherWindow(_Launcher, Width, Height)) return false;
  _Launcher.mWindowDC = GetDC(_Launcher.mWindow);
  _Launcher.mMemoryDC = CreateCompatibleDC(_Launcher.mWindowDC);
  // Made to match the window's DC, not the memory DC: a new memory DC holds a one-pixel monochrome
  // bitmap, and a bitmap matched to it would be monochrome as well.
  _Launcher.mPaintBitmap = CreateCompatibleBitmap(_Launcher.mWindowDC, Width, Height);
  // CreateLauncherWindow already forces a paint, but before the memory DC and its bitmap exist.
  // This asks for another now that they do; the background need not be erased, as the picture
  // covers it.
  InvalidateRect(_Launcher.mWindow, nullptr, false);
  return true;
}

void BuildLauncherItems(FPdLauncher& _Launcher) {
  const FString Artbook = ProgramPathWithTail(TEXT("/GloamGame/Extras/Gloam_Artbook.pdf"));
  // The entry for the extras appears only when the artbook is on disk; an empty path means the
  // program does not run from below a "binaries" folder.
  const bool bArtbook = !Artbook.IsEmpty() && GFileManager->FileExists(*Artbook);
  // The order here is the order on screen. DrawLauncherItems puts its gap before the video channel
  // entry, so the links should stay together after it.
  const struct {
    const TCHAR* Key;
    INT Action;
    bool bPresent;
  } Entries[] = {
      {TEXT("Launcher_Play"), PdLauncher_Play, true},
      {TEXT("Launcher_Options"), PdLauncher_Options, true},
      {TEXT("Launcher_Extras"), PdLauncher_Extras, bArtbook},
      {TEXT("Launcher_GloamYouTube"), PdLauncher_VideoChannel, true},
      {TEXT("Launcher_HalvaneYouTube"), PdLauncher_PublisherPage, true},
      {TEXT("Launcher_GloamWeb"), PdLauncher_WebSite, true},
      {TEXT("Launcher_TechnicalSupport"), PdLauncher_Support, true},
      {TEXT("Launcher_Quit"), PdLauncher_Quit, true},
  };
  _Launcher.mItemCount = 0;
  for (const auto& Entry : Entries) {
    // Absent entries leave no hole: later ones move up, so an index into mItems says nothing about
    // the action; read mAction instead.
    if (!Entry.bPresent || _Launcher.mItemCount >= PdLauncherMaxItems) continue;
    FPdLauncherItem& Item = _Launcher.mItems[_Launcher.mItemCount++];
    Item.mAction = Entry.Action;
    Item.mLabel = LauncherText(Entry.Key);
    // Empty until the first paint, so the mouse hits nothing before then.
    Item.mRect = RECT();
  }
}

bool CreateLauncherWindow(FPdLauncher& _Launcher, INT _Width, INT _Height) {
  WNDCLASSEX Class;
  Class.style = CS_HREDRAW | CS_VREDRAW;
  Class.lpfnWndProc = &LauncherWindowProc;
  Class.hInstance = _Launcher.mInstance;
  Class.hIcon = LoadIcon(_Launcher.mInstance, PdResource_Icon);
  Class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  Class.lpszClassName = LauncherClassName;
  RegisterClassEx(&Class);
  // Centres the window on the primary screen: 1920 pixels with a width of 1200 leave 360 on the
  // left.
  const INT Left = (GetSystemMetrics(SM_CXSCREEN) - _Width) / 2;
  const INT Top = (GetSystemMetrics(SM_CYSCREEN) - _Height) / 2;
  // Stored before the window is shown because painting reads them.
  _Launcher.mWidth = _Width;
  _Launcher.mHeight = _Height;
  _Launcher.mWindow = CreateWindowEx(0, LauncherClassName, LauncherTitle, WS_POPUP | WS_BORDER | WS_SYSMENU, Left, Top,
                                     _Width, _Height, HWND{}, nullptr, _Launcher.mInstance, nullptr);
  if (!_Launcher.mWindow) return false;
  // Set before the window is shown, so that its first paint reaches the launcher. The window keeps
  // the bare address: the launcher must not move or die until ReleaseLauncher clears it.
  SetWindowLongPtr(_Launcher.mWindow, GWLP_USERDATA, (intptr_t)&_Launcher);
  ShowWindow(_Launcher.mWindow, SW_SHOWNORMAL);
  UpdateWindow(_Launcher.mWindow);
  SetActiveWindow(_Launcher.mWindow);
  SetForegroundWindow(_Launcher.mWindow);
  return true;
}

// Returning 0 ends a message here; leaving the switch by break passes it on to the default
// procedure as well.
LRESULT HandleLauncherMessage(FPdLauncher& _Launcher, HWND _Window, UINT _Message, WPARAM _WParam, LPARAM _LParam) {
  switch (_Message) {
    case WM_PAINT: {
      RECT Update;
      if (GetUpdateRect(_Window, &Update, false)) {
        PAINTSTRUCT Paint;
        const HDC DC = BeginPaint(_Window, &Paint);
        PaintLauncher(_Launcher, DC, Paint.rcPaint);
        EndPaint(_Window, &Paint);
      }
      break;
    }
    case WM_KEYDOWN:
      switch (_WParam) {
        case VK_RETURN:
          // mSelected is a valid index here, since SelectLauncherItem wraps whatever it is given.
          ActivateLauncherItem(_Launcher, _Launcher.mItems[_Launcher.mSelected].mAction);
          return 0;
        case VK_ESCAPE:
          _Launcher.mState = PdLauncherState_Quit;
          return 0;
        case VK_UP:
          SelectLauncherItem(_Launcher, _Launcher.mSelected - 1);
          return 0;
        case VK_DOWN:
          SelectLauncherItem(_Launcher, _Launcher.mSelected + 1);
          return 0;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      // Only the state changes. The default procedure would destroy the window at once, while
      // ReleaseLauncher still needs it to give back its DC.
      _Launcher.mState = PdLauncherState_Quit;
      return 0;
    case WM_DESTROY:
      return 0;
    case WM_MOUSEMOVE: {
      const INT Item = ItemAt(_Launcher, GET_X_LPARAM(_LParam), GET_Y_LPARAM(_LParam));
      // Over a gap or the bare picture the last selection stays, so the keyboard always has an
      // entry to start from.
      if (Item != INDEX_NONE) SelectLauncherItem(_Launcher, Item);
      return 0;
    }
    case WM_LBUTTONUP: {
      const INT Item = ItemAt(_Launcher, GET_X_LPARAM(_LParam), GET_Y_LPARAM(_LParam));
      if (Item != INDEX_NONE) {
        SelectLauncherItem(_Launcher, Item);
        ActivateLauncherItem(_Launcher, _Launcher.mItems[_Launcher.mSelected].mAction);
      }
      return 0;
    }
    // A caller asks for the picture in a DC of its own, handed over in the first parameter; all of
    // the client area is drawn, whatever is out of date.
    case WM_PRINTCLIENT: {
      RECT Client;
      GetClientRect(_Window, &Client);
      PaintLauncher(_Launcher, (HDC)_WParam, Client);
      break;
    }
    default:
      break;
  }
  return DefWindowProc(_Window, _Message, _WParam, _LParam);
}

void SelectLauncherItem(FPdLauncher& _Launcher, INT _Index) {
  // Mouse moves within one entry end here and cause no repaint.
  if (_Index == _Launcher.mSelected) return;
  if (_Index < 0) {
    // With eight entries, up from 0 arrives as -1 and selects 7; down from 7 arrives as 8 and
    // selects 0.
    _Launcher.mSelected = _Launcher.mItemCount - 1;
  } else if (_Index >= _Launcher.mItemCount) {
    _Launcher.mSelected = 0;
  } else {
    _Launcher.mSelected = _Index;
  }
  // Only marks the window; the colours change with the next WM_PAINT.
  InvalidateRect(_Launcher.mWindow, nullptr, false);
}

void ActivateLauncherItem(FPdLauncher& _Launcher, INT _Action) {
  switch (_Action) {
    case PdLauncher_Play:
      _Launcher.mState = PdLauncherState_Play;
      break;
    case PdLauncher_Options: {
      PortSettings Settings;
      // Defaults go in first, so that a value the loading leaves untouched is still defined.
      // Nothing is saved unless the dialog returns true.
      MakeDefaultPortSettings(Settings);
      LoadPortSettings(Settings);
      if (ShowPCConfigDialog(Settings, _Launcher.mWindow)) SavePortSettings(Settings);
      break;
    }
    case PdLauncher_VideoChannel:
      OpenURL(_Launcher, TEXT("VideoChannelURL"));
      break;
    case PdLauncher_PublisherPage:
      OpenURL(_Launcher, TEXT("PublisherURL"));
      break;
    case PdLauncher_WebSite:
      OpenURL(_Launcher, TEXT("WebSiteURL"));
      break;
    case PdLauncher_Support:
      // The country comes from the Steam client: without it there is no telling which site.
      if (ISteamUtils* Utils = SteamUtils()) {
        ShellExecute(_Launcher.mWindow, "open", *GetSupportSite(Utils->GetIPCountry()), nullptr, nullptr,
                     SW_SHOWNORMAL);
      }
      break;
    case PdLauncher_Quit:
      _Launcher.mState = PdLauncherState_Quit;
      break;
    case PdLauncher_Extras: {
      // Opens the folder, not the artbook itself.
      const FString Folder = ProgramPathWithTail(TEXT("/GloamGame/Extras/"));
      if (!Folder.IsEmpty()) {
        ShellExecute(_Launcher.mWindow, "open", *Folder, nullptr, nullptr, SW_SHOWDEFAULT_COMMAND);
      }
      break;
    }
    default:
      break;
  }
}

// Everything is composed in the memory bitmap and then copied in one go, so the player does not
// see the picture flash through the text. The update rectangle limits only the final copy, not the
// drawing.
void PaintLauncher(FPdLauncher& _Launcher, HDC _Target, const RECT& _Update) {
  SelectObject(_Launcher.mMemoryDC, _Launcher.mPaintBitmap);
  // Covers the last frame's labels; text drawn over old text in another colour would leave its
  // edges behind.
  DrawBitmapScaled(_Launcher.mPicture, _Launcher.mMemoryDC, 0, 0, _Launcher.mWidth, _Launcher.mHeight);
  DrawLauncherItems(_Launcher, _Launcher.mMemoryDC);

  const INT DpiX = GetDeviceCaps(_Launcher.mMemoryDC, LOGPIXELSX);
  const INT DpiY = GetDeviceCaps(_Launcher.mMemoryDC, LOGPIXELSY);
  SelectObject(_Launcher.mMemoryDC, _Launcher.mSmallFont);
  SetTextColor(_Launcher.mMemoryDC, SelectedColor);
  SetBkMode(_Launcher.mMemoryDC, TRANSPARENT);
  RECT Version;
  Version.left = VersionLeft * DpiX / 96;
  Version.top = VersionTop * DpiY / 96;
  Version.right = _Launcher.mWidth;
  Version.bottom = _Launcher.mHeight;
  DrawText(_Launcher.mMemoryDC, *FormatVersionText(), -1, &Version, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);

  // The bitmap has the window's layout, so source and target use the same coordinates.
  BitBlt(_Target, _Update.left, _Update.top, _Update.right - _Update.left, _Update.bottom - _Update.top,
         _Launcher.mMemoryDC, _Update.left, _Update.top, SRCCOPY);
}

// Lays the column out from top to bottom while drawing it; each entry's place depends on the
// measured height of those above.
void DrawLauncherItems(FPdLauncher& _Launcher, HDC _DC) {
  const INT DpiX = GetDeviceCaps(_DC, LOGPIXELSX);
  const INT DpiY = GetDeviceCaps(_DC, LOGPIXELSY);
  SelectObject(_DC, _Launcher.mLargeFont);
  SetBkMode(_DC, TRANSPARENT);
  INT Y = ItemsTop * DpiY / 96;
  for (INT Index = 0; Index < _Launcher.mItemCount; ++Index) {
    FPdLauncherItem& Item = _Launcher.mItems[Index];
    // A gap before the links: half the height of the entry above.
    if (Item.mAction == PdLauncher_VideoChannel && Index > 0) {
      // Drawn earlier in this same pass, so its rectangle is current: a label 16 pixels high adds
      // 8.
      const RECT& Above = _Launcher.mItems[Index - 1].mRect;
      Y += (Above.bottom - Above.top) / 2;
    }
    SetTextColor(_DC, Index == _Launcher.mSelected ? SelectedColor : ItemColor);
    RECT Extent;
    Extent.left = Extent.right = 0;
    Extent.top = Extent.bottom = 0;
    // DT_CALCRECT only measures: it sets the rectangle's size and draws nothing.
    DrawText(_DC, *Item.mLabel, -1, &Extent, DT_SINGLELINE | DT_CALCRECT);
    RECT Rect;
    Rect.right = ItemsRight * DpiX / 96;
    // At 96 per inch, a label 60 pixels wide runs from 642 to 702.
    Rect.left = Rect.right - (Extent.right - Extent.left);
    Rect.top = Y;
    Rect.bottom = Y + (Extent.bottom - Extent.top);
    DrawText(_DC, *Item.mLabel, -1, &Rect, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP);
    // Kept for ItemAt, so the clickable area is exactly the measured text.
    Item.mRect = Rect;
    // Integer division drops fractions: at 144 per inch the spacing is 3 * 144 / 96 = 4 pixels,
    // not 4.5.
    Y = Rect.bottom + ItemsSpacing * DpiY / 96;
  }
}

void DrawBitmapScaled(HBITMAP _Picture, HDC _DC, INT _X, INT _Y, INT _Width, INT _Height) {
  BITMAP Size;
  // Without a picture the target stays as it was.
  if (!_Picture || !GetObject(_Picture, sizeof(Size), &Size)) return;
  const HDC PictureDC = CreateCompatibleDC(_DC);
  const HGDIOBJ Previous = SelectObject(PictureDC, _Picture);
  if (Size.bmWidth == _Width && Size.bmHeight == _Height) {
    BitBlt(_DC, _X, _Y, _Width, _Height, PictureDC, 0, 0, SRCCOPY);
  } else {
    // HALFTONE averages neighbouring pixels, where the default mode would drop lines when
    // shrinking. The target's own mode is restored afterwards.
    const INT PreviousMode = SetStretchBltMode(_DC, HALFTONE);
    StretchBlt(_DC, _X, _Y, _Width, _Height, PictureDC, 0, 0, Size.bmWidth, Size.bmHeight, SRCCOPY);
    SetStretchBltMode(_DC, PreviousMode);
  }
  // A bitmap can be selected into only one DC at a time, so the picture is taken out before this
  // DC goes.
  if (Previous) SelectObject(PictureDC, Previous);
  DeleteDC(PictureDC);
}

void DeleteGdiObjectSlot(HGDIOBJ& _Slot) {
  if (_Slot) DeleteObject(_Slot);
  _Slot = HGDIOBJ{};
}

// ---- countries and addresses ----

FString ContinentOfCountry(const TCHAR* _Country) {
  const FString Wanted = FString(_Country ? _Country : TEXT("")).ToUpper();
  // Also guards the two character reads below; null and empty input end here.
  if (Wanted.Len() != 2) return FString();
  for (const auto& Entry : CountryContinents) {
    // Three characters lead to the next code, but two after the last, whose third character is the
    // terminator: in "AQ BV GS HM TF" the last step goes from 12 to 14, the end.
    for (const TCHAR* Code = Entry.Countries; *Code; Code += Code[2] ? 3 : 2) {
      if (Code[0] == (*Wanted)[0] && Code[1] == (*Wanted)[1]) return FString(Entry.Continent);
    }
  }
  return FString();
}

// The Americas are decided by continent, three countries by their own code, and everything else
// falls to Europe, including other continents and unknown or null codes: "br" gives the Americas,
// "AU" Europe.
FString GetSupportSite(const TCHAR* _Country) {
  const FString Country = FString(_Country ? _Country : TEXT("")).ToUpper();
  const FString Continent = ContinentOfCountry(*Country);
  if (Continent == TEXT("NA") || Continent == TEXT("SA")) return GetLauncherURL(TEXT("SupportAmericasURL"));
  if (Country == TEXT("JP")) return GetLauncherURL(TEXT("SupportJapanURL"));
  if (Country == TEXT("RU")) return GetLauncherURL(TEXT("SupportRussiaURL"));
  if (Country == TEXT("PL")) return GetLauncherURL(TEXT("SupportPolandURL"));
  return GetLauncherURL(TEXT("SupportEuropeURL"));
}

FString GetLauncherURL(const TCHAR* _Key) {
  FString URL;
  // An empty configured value counts as none, so a key left blank still opens the shipped address.
  if (GConfig && GConfig->GetString(LauncherConfigSection, _Key, URL, GEngineIni) && !URL.IsEmpty()) return URL;
  for (const auto& Entry : DefaultURLs) {
    if (FString(_Key) == Entry.Key) return FString(Entry.URL);
  }
  return FString();
}

// ---- texts ----

FString LauncherText(const TCHAR* _Key) {
  const bool bTitleCase = FString(_Key) == TEXT("Launcher_Options_UseMantle");
  return LookUp(GLauncherTable, LauncherTextPackage, LauncherTextSection, _Key, bTitleCase);
}

// Has its own table, so the launcher's texts and the UI's load independently of each other.
FString UiText(const TCHAR* _Key) { return LookUp(GUiTable, GLOAM_UI_TEXT_PACKAGE, GLOAM_UI_TEXT_SECTION, _Key, true); }

// Reads the table anew on every call and keeps nothing, so it follows a language change at once
// but costs a load each time. A failed load and a missing key give the same "?" text.
FString LocalizedText(const TCHAR* _Package, const TCHAR* _Section, const TCHAR* _Key) {
  FLocalizedStringTable Table;
  if (!LoadLocalizedStringAsset(&Table, _Package, *GetSteamLanguageExt())) return FString(TEXT("?")) + _Key;
  const FString* Found = Table.Find(_Section, _Key);
  if (!Found || Found->IsEmpty()) return FString(TEXT("?")) + _Key;
  FString Text = *Found;
  ToTitleCaseInLocale(Text);
  return Text;
}

// The next look-up loads in the language that holds then. Texts already returned are copies and
// stay valid.
void ReleaseLauncherTexts() {
  GLauncherTable.reset();
  GUiTable.reset();
}
