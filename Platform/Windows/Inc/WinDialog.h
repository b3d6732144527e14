// Dialogs and the system's controls, headless.
//
// A dialog is made from the program's dialog resource: a template of its size and its controls in
// dialog units, which the program registers at start-up as Windows reads it from the executable.
// DialogBoxParam runs it modally: the owner is disabled, the dialog procedure gets WM_INITDIALOG,
// then every message while its own message loop runs, until EndDialog. The user works it through
// the input of WinWindow.h: clicks on its controls, picks in its lists and tabs, Enter (the default
// button) and Escape (Cancel).
//
// The controls keep the state a real one keeps and answer the messages the port sends them:
//   "BUTTON": push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON), check boxes (BS_AUTOCHECKBOX checks
//             itself when clicked), group boxes; a click tells the parent BN_CLICKED.
//   "STATIC": labels, and pictures (SS_BITMAP) of a bitmap resource or of STM_SETIMAGE.
//   "COMBOBOX": drop-down lists of texts (CBS_DROPDOWNLIST), one line tall while closed whatever
//             height the template gives their list; a pick tells the parent CBN_SELCHANGE.
//   "SysTabControl32": tabs with a text and a value; a pick tells the parent TCN_SELCHANGING, then
//             TCN_SELCHANGE.
// Painting a dialog asks it the brush of each static control and check box (WM_CTLCOLORSTATIC);
// GetControlBackground tells which it gave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "WinGdi.h"
#include "WinWindow.h"

typedef intptr_t (*DLGPROC)(HWND Dialog, uint32_t Message, WPARAM WParam, LPARAM LParam);

// The id of the Cancel button; OK's is IDOK (WinWindow.h).
enum : int32_t { IDCANCEL = 2 };

// Styles of the controls.
inline constexpr uint32_t BS_PUSHBUTTON = 0x0;
inline constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
inline constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
inline constexpr uint32_t BS_GROUPBOX = 0x7;
inline constexpr uint32_t SS_LEFT = 0x0;
inline constexpr uint32_t SS_BITMAP = 0xE;
inline constexpr uint32_t CBS_DROPDOWNLIST = 0x3;
inline constexpr uint32_t DS_CENTER = 0x0800;

// Notifications, in the high word of WM_COMMAND's wParam.
enum : uint32_t {
  BN_CLICKED = 0,
  CBN_SELCHANGE = 1,
};

// Control messages.
enum : uint32_t {
  BM_GETCHECK = 0x00F0,
  BM_SETCHECK = 0x00F1,
  STM_SETIMAGE = 0x0172,
  STM_GETIMAGE = 0x0173,
  CB_ADDSTRING = 0x0143,
  CB_GETCOUNT = 0x0146,
  CB_GETCURSEL = 0x0147,
  CB_GETLBTEXT = 0x0148,
  CB_GETLBTEXTLEN = 0x0149,
  CB_RESETCONTENT = 0x014B,
  CB_SETCURSEL = 0x014E,
  TCM_GETITEMCOUNT = 0x1304,
  TCM_GETITEM = 0x1305,
  TCM_INSERTITEM = 0x1307,
  TCM_GETCURSEL = 0x130B,
  TCM_SETCURSEL = 0x130C,
};

enum : int32_t {
  BST_UNCHECKED = 0,
  BST_CHECKED = 1,
  CB_ERR = -1,
  IMAGE_BITMAP = 0,
};

inline constexpr uint32_t TCIF_TEXT = 0x1;
inline constexpr uint32_t TCIF_PARAM = 0x8;

// A tab (TCM_INSERTITEM, TCM_GETITEM): its text and value.
struct TCITEM {
  uint32_t mask = 0;
  const char* pszText = nullptr;  // TCM_GETITEM points it at the tab's text, valid while the tab is
  LPARAM lParam = 0;
};

// WM_NOTIFY's lParam.
struct NMHDR {
  HWND hwndFrom{};
  uintptr_t idFrom = 0;
  int32_t code = 0;
};

enum : int32_t {
  TCN_SELCHANGE = -551,
  TCN_SELCHANGING = -552,
};

// ---- dialog resources ----

// A control of a dialog template, in dialog units.
struct FDialogItemTemplate {
  int32_t Id = 0;
  std::string ClassName;
  uint32_t Style = 0;  // WS_VISIBLE, WS_DISABLED, WS_TABSTOP and the class's own
  std::string Caption;
  uint32_t ImageId = 0;  // SS_BITMAP: the bitmap resource
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

struct FDialogTemplate {
  uint32_t Id = 0;
  std::string Caption;
  uint32_t Style = 0;  // DS_CENTER: centred on the screen, else at X, Y of the owner
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<FDialogItemTemplate> Items;  // in template order, which is their order on top
};

// The program's dialog resource of that number (replacing one of the same number).
void RegisterDialogResource(const FDialogTemplate& Template);
// Pixels of a rectangle in the dialog's units: horizontal units are a quarter, vertical ones an
// eighth of the dialog font's character cell (6 x 13 pixels at 96 pixels per inch).
bool MapDialogRect(HWND Dialog, RECT* Rect);

// ---- modal dialogs ----

// Runs the dialog of the resource modally and returns what EndDialog was given; -1 when the
// resource does not exist or the dialog cannot be made.
intptr_t DialogBoxParam(void* Instance, uint32_t TemplateId, HWND Owner, DLGPROC Proc, LPARAM InitParam);
// Ends the modal loop after the message being handled, with the result.
bool EndDialog(HWND Dialog, intptr_t Result);
// The dialog's handling of a message meant for it or its controls: Enter clicks the default
// button, Escape is IDCANCEL; others are dispatched. False for a message of another window.
bool IsDialogMessage(HWND Dialog, MSG* Message);
// What the dialog does with a message its procedure left: WM_CLOSE is IDCANCEL, WM_PAINT asks the
// colours of its static controls.
LRESULT DefDlgProc(HWND Dialog, uint32_t Message, WPARAM WParam, LPARAM LParam);

HWND GetDlgItem(HWND Dialog, int32_t Id);
int32_t GetDlgCtrlID(HWND Control);
bool SetDlgItemText(HWND Dialog, int32_t Id, const char* Text);
std::string GetDlgItemText(HWND Dialog, int32_t Id);
LRESULT SendDlgItemMessage(HWND Dialog, int32_t Id, uint32_t Message, WPARAM WParam, LPARAM LParam);
bool CheckDlgButton(HWND Dialog, int32_t Id, uint32_t Check);
uint32_t IsDlgButtonChecked(HWND Dialog, int32_t Id);

// The brush the dialog last gave the control when it was painted; null when never asked.
HBRUSH GetControlBackground(HWND Control);
// A list's texts and its picked entry (-1: none), for tests and the console.
std::vector<std::string> GetListItems(HWND Control);
int32_t GetListSelection(HWND Control);
