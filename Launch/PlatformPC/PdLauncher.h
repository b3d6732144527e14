// The launcher: a small window shown before the engine starts, with a picture, a column of entries
// (play, options, the artbook's folder, three links, technical support, quit) and the version. The
// player picks an entry with the mouse or the keyboard; play lets start-up go on, quit or closing
// ends the program, options opens the options dialog (PdOptionsDialog.h) on the stored settings,
// the links open pages in the browser through the shell.
//
// Also the look-ups of the launcher's and the dialogs' localised texts.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"
#include "WinGdi.h"
#include "WinWindow.h"

// What an entry does.
enum EPdLauncherAction : INT {
  PdLauncher_Play = 0,
  PdLauncher_Options = 1,
  PdLauncher_VideoChannel = 2,
  PdLauncher_PublisherPage = 3,
  PdLauncher_WebSite = 4,
  PdLauncher_Support = 5,
  PdLauncher_Quit = 6,
  PdLauncher_Extras = 7,
};

enum EPdLauncherState : INT {
  PdLauncherState_NoWindow = 0,
  PdLauncherState_Running = 1,
  PdLauncherState_Play = 2,
  PdLauncherState_Quit = 3,
};

struct FPdLauncherItem {
  INT mAction = PdLauncher_Play;
  FString mLabel;
  RECT mRect;  // where it was drawn last, for the mouse
};

enum { PdLauncherMaxItems = 10 };

struct FPdLauncher {
  INT mState = PdLauncherState_NoWindow;
  FPdLauncherItem mItems[PdLauncherMaxItems];
  INT mItemCount = 0;
  INT mSelected = 0;
  void* mInstance = nullptr;
  HWND mWindow{};
  INT mWidth = 0;
  INT mHeight = 0;
  HFONT mLargeFont{};
  HFONT mSmallFont{};
  HBITMAP mPicture{};
  INT mPictureWidth = 0;
  INT mPictureHeight = 0;
  HDC mWindowDC{};
  HDC mMemoryDC{};
  HBITMAP mPaintBitmap{};
};

// Pre-initialisation's launcher. Nobody sits at this headless machine unless the player asks for
// the launcher with "-LAUNCHER": without it the answer is play at once; with it the launcher runs
// (RunLauncher) for the console's user (WinConsoleUser.h), and its links go to the desktop's
// browser.
bool RunPortLauncher();

// Shows the launcher and runs its message loop; true when the player chose play, false on quit,
// on closing it, or without Direct3D 11.
bool RunLauncher();
// The Direct3D 11 test, the entries, the fonts, the picture, the window and the paint buffer;
// false when Direct3D 11 is missing (after telling the player).
bool OpenLauncher(FPdLauncher& _Launcher);
void BuildLauncherItems(FPdLauncher& _Launcher);
bool CreateLauncherWindow(FPdLauncher& _Launcher, INT _Width, INT _Height);
LRESULT HandleLauncherMessage(FPdLauncher& _Launcher, HWND _Window, UINT _Message, WPARAM _WParam, LPARAM _LParam);
// Another entry; a negative index selects the last, one past the last the first.
void SelectLauncherItem(FPdLauncher& _Launcher, INT _Index);
void ActivateLauncherItem(FPdLauncher& _Launcher, INT _Action);
void PaintLauncher(FPdLauncher& _Launcher, HDC _Target, const RECT& _Update);
void DrawLauncherItems(FPdLauncher& _Launcher, HDC _DC);
void DrawBitmapScaled(HBITMAP _Picture, HDC _DC, INT _X, INT _Y, INT _Width, INT _Height);
// Deletes the object in the slot, when there is one, and empties the slot.
void DeleteGdiObjectSlot(HGDIOBJ& _Slot);

// The continent ("AF", "AN", "AS", "EU", "NA", "OC", "SA") of a two-letter country code, matched
// without regard to case; the first continent that lists it; empty for an unknown code.
FString ContinentOfCountry(const TCHAR* _Country);
// The support site for the country of the user's IP address.
FString GetSupportSite(const TCHAR* _Country);
// The addresses the links open, from "[PdLauncher]" of the engine configuration (VideoChannelURL,
// PublisherURL, WebSiteURL, SupportAmericasURL, SupportJapanURL, SupportRussiaURL,
// SupportPolandURL, SupportEuropeURL), else the shipped ones.
FString GetLauncherURL(const TCHAR* _Key);

// The key's text from the launcher's table ("Tst_Global_Launcher") or the UI's ("Tst_Global_UI")
// in the text language, loaded on first use and kept until the launcher closes; "?" followed by the
// key when it has no text. UiText's texts, and "Launcher_Options_UseMantle", are title-cased.
FString LauncherText(const TCHAR* _Key);
FString UiText(const TCHAR* _Key);
// The key's title-cased text from the section of a table of the package loaded for this one call.
FString LocalizedText(const TCHAR* _Package, const TCHAR* _Section, const TCHAR* _Key);
// Forgets both tables, so that the next look-up loads them again.
void ReleaseLauncherTexts();
