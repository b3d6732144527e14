#include "WinDialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

#include "WinError.h"
#include "WinMonitor.h"
#include "WinWindowInternal.h"

namespace {

// The dialog font's character cell at 96 pixels per inch.
constexpr int32_t BaseUnitX = 6;
constexpr int32_t BaseUnitY = 13;
// A closed drop-down list's frame around its line of text, in pixels.
constexpr int32_t ComboFrame = 8;

bool IsLowerCase(std::string Text, const char* LowerCaseName) {
  std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return (char)tolower(C); });
  return Text == LowerCaseName;
}

struct FDialogResources {
  std::mutex Mutex;
  std::map<uint32_t, FDialogTemplate> Templates;
};

FDialogResources& Resources() {
  static FDialogResources Instance;
  return Instance;
}

FControlState StateOf(HWND Window) {
  FControlState State;
  VisitControlState(Window, [&](FControlState& Found) { State = Found; });
  return State;
}

void Notify(HWND Control, uint32_t Code) {
  const HWND Parent = GetParent(Control);
  if (Parent) {
    SendMessage(Parent, WM_COMMAND, MAKEWPARAM((uint32_t)GetDlgCtrlID(Control), Code), (LPARAM)Control);
  }
}

uint32_t ButtonKind(HWND Button) { return (uint32_t)GetWindowLongPtr(Button, GWL_STYLE) & 0xF; }

void ClickButton(HWND Button) {
  const uint32_t Kind = ButtonKind(Button);
  if (Kind == BS_GROUPBOX) return;
  if (Kind == BS_AUTOCHECKBOX) {
    VisitControlState(Button, [](FControlState& State) { State.Check = State.Check == BST_CHECKED ? 0 : 1; });
  }
  Notify(Button, BN_CLICKED);
}

LRESULT ButtonProc(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case BM_GETCHECK:
      return StateOf(Window).Check;
    case BM_SETCHECK:
      VisitControlState(Window, [&](FControlState& State) { State.Check = (int32_t)WParam; });
      return 0;
    case WM_LBUTTONUP:
      ClickButton(Window);
      return 0;
    case WM_KEYDOWN:
      if (WParam == VK_SPACE) ClickButton(Window);
      return 0;
    default:
      return DefWindowProc(Window, Message, WParam, LParam);
  }
}

LRESULT StaticProc(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case STM_SETIMAGE: {
      uintptr_t Previous = 0;
      VisitControlState(Window, [&](FControlState& State) {
        Previous = State.Image;
        State.Image = (uintptr_t)LParam;
      });
      return (LRESULT)Previous;
    }
    case STM_GETIMAGE:
      return (LRESULT)StateOf(Window).Image;
    default:
      return DefWindowProc(Window, Message, WParam, LParam);
  }
}

// Picks an entry of a list or tab control; false for one it does not have.
bool Select(HWND Window, int32_t Index) {
  bool bSelected = false;
  VisitControlState(Window, [&](FControlState& State) {
    if (Index >= -1 && Index < (int32_t)State.Items.size()) {
      State.Selection = Index;
      bSelected = true;
    }
  });
  return bSelected;
}

LRESULT ComboProc(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case CB_ADDSTRING: {
      LRESULT Index = 0;
      VisitControlState(Window, [&](FControlState& State) {
        State.Items.push_back(LParam ? (const char*)LParam : "");
        Index = (LRESULT)State.Items.size() - 1;
      });
      return Index;
    }
    case CB_RESETCONTENT:
      VisitControlState(Window, [](FControlState& State) {
        State.Items.clear();
        State.Selection = -1;
      });
      return 0;
    case CB_GETCOUNT:
      return (LRESULT)StateOf(Window).Items.size();
    case CB_SETCURSEL:
      // An entry it does not have leaves none picked.
      if (Select(Window, (int32_t)WParam)) return (LRESULT)(int32_t)WParam;
      Select(Window, -1);
      return (LRESULT)CB_ERR;
    case CB_GETCURSEL:
      return StateOf(Window).Selection;
    case CB_GETLBTEXTLEN:
    case CB_GETLBTEXT: {
      const FControlState State = StateOf(Window);
      if (WParam >= State.Items.size()) return CB_ERR;
      const std::string& Text = State.Items[WParam];
      if (Message == CB_GETLBTEXT && LParam) memcpy((char*)LParam, Text.c_str(), Text.size() + 1);
      return (LRESULT)Text.size();
    }
    case WM_SYSTEM_CHOOSEITEM:
      if (Select(Window, (int32_t)WParam)) Notify(Window, CBN_SELCHANGE);
      return 0;
    default:
      return DefWindowProc(Window, Message, WParam, LParam);
  }
}

LRESULT TabProc(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case TCM_INSERTITEM: {
      const TCITEM* Item = (const TCITEM*)LParam;
      if (!Item) return -1;
      LRESULT Index = -1;
      VisitControlState(Window, [&](FControlState& State) {
        const size_t At = std::min((size_t)WParam, State.Items.size());
        State.Items.insert(State.Items.begin() + At, (Item->mask & TCIF_TEXT) && Item->pszText ? Item->pszText : "");
        State.ItemParams.insert(State.ItemParams.begin() + At, (Item->mask & TCIF_PARAM) ? Item->lParam : 0);
        if (State.Selection < 0) State.Selection = 0;
        Index = (LRESULT)At;
      });
      return Index;
    }
    case TCM_GETITEMCOUNT:
      return (LRESULT)StateOf(Window).Items.size();
    case TCM_GETITEM: {
      TCITEM* Item = (TCITEM*)LParam;
      bool bFound = false;
      VisitControlState(Window, [&](FControlState& State) {
        if (!Item || WParam >= State.Items.size()) return;
        if (Item->mask & TCIF_TEXT) Item->pszText = State.Items[WParam].c_str();
        if (Item->mask & TCIF_PARAM) Item->lParam = State.ItemParams[WParam];
        bFound = true;
      });
      return bFound;
    }
    case TCM_GETCURSEL:
      return StateOf(Window).Selection;
    case TCM_SETCURSEL: {
      const int32_t Previous = StateOf(Window).Selection;
      return Select(Window, (int32_t)WParam) ? Previous : -1;
    }
    case WM_SYSTEM_CHOOSEITEM: {
      const int32_t Index = (int32_t)WParam;
      if (Index < 0 || Index >= (int32_t)StateOf(Window).Items.size() || Index == StateOf(Window).Selection) return 0;
      NMHDR Header;
      Header.hwndFrom = Window;
      Header.idFrom = (uintptr_t)GetDlgCtrlID(Window);
      Header.code = TCN_SELCHANGING;
      const HWND Parent = GetParent(Window);
      if (Parent && SendMessage(Parent, WM_NOTIFY, Header.idFrom, (LPARAM)&Header)) return 0;
      Select(Window, Index);
      Header.code = TCN_SELCHANGE;
      if (Parent) SendMessage(Parent, WM_NOTIFY, Header.idFrom, (LPARAM)&Header);
      return 0;
    }
    default:
      return DefWindowProc(Window, Message, WParam, LParam);
  }
}

bool IsClass(HWND Control, const char* LowerCaseName) { return IsLowerCase(GetWindowClassName(Control), LowerCaseName); }

bool IsStaticLike(HWND Control) {
  if (IsClass(Control, "static")) return true;
  return IsClass(Control, "button") && (ButtonKind(Control) == BS_AUTOCHECKBOX || ButtonKind(Control) == BS_GROUPBOX);
}

LRESULT DialogProc(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  const DLGPROC Proc = StateOf(Window).DialogProc;
  const intptr_t Answer = Proc ? Proc(Window, Message, WParam, LParam) : 0;
  // A dialog procedure answers the colour messages with the brush itself.
  if (Message == WM_CTLCOLORSTATIC || Message == WM_INITDIALOG) return Answer;
  if (Answer) return Answer;
  return DefDlgProc(Window, Message, WParam, LParam);
}

HWND FindDefaultButton(HWND Dialog) {
  for (HWND Child : GetChildWindows(Dialog)) {
    if (IsClass(Child, "button") && ButtonKind(Child) == BS_DEFPUSHBUTTON) return Child;
  }
  return HWND{};
}

// The first control that takes the focus: a tab stop, shown and enabled.
HWND FirstTabStopOf(HWND Dialog) {
  for (HWND Child : GetChildWindows(Dialog)) {
    const uint32_t Style = (uint32_t)GetWindowLongPtr(Child, GWL_STYLE);
    if ((Style & WS_TABSTOP) && IsWindowVisible(Child) && IsWindowEnabled(Child)) return Child;
  }
  return HWND{};
}

bool BelongsTo(HWND Window, HWND Dialog) {
  for (int Depth = 0; Window && Depth < 64; ++Depth) {
    if (Window == Dialog) return true;
    Window = GetParent(Window);
  }
  return false;
}

}  // namespace

WNDPROC FindSystemClassProc(const std::string& LowerCaseName) {
  if (LowerCaseName == "button") return &ButtonProc;
  if (LowerCaseName == "static") return &StaticProc;
  if (LowerCaseName == "combobox") return &ComboProc;
  if (LowerCaseName == "systabcontrol32") return &TabProc;
  if (LowerCaseName == "#32770") return &DialogProc;
  return nullptr;
}

// ---- dialog resources ----

void RegisterDialogResource(const FDialogTemplate& Template) {
  FDialogResources& R = Resources();
  std::lock_guard<std::mutex> Lock(R.Mutex);
  R.Templates[Template.Id] = Template;
}

bool MapDialogRect(HWND Dialog, RECT* Rect) {
  if (!IsWindow(Dialog) || !Rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const int32_t Dpi = (int32_t)GetSystemDpi();
  const int32_t UnitX = MulDiv(BaseUnitX, Dpi, 96);
  const int32_t UnitY = MulDiv(BaseUnitY, Dpi, 96);
  Rect->left = MulDiv(Rect->left, UnitX, 4);
  Rect->right = MulDiv(Rect->right, UnitX, 4);
  Rect->top = MulDiv(Rect->top, UnitY, 8);
  Rect->bottom = MulDiv(Rect->bottom, UnitY, 8);
  return true;
}

// ---- modal dialogs ----

intptr_t DialogBoxParam(void* /*Instance*/, uint32_t TemplateId, HWND Owner, DLGPROC Proc, LPARAM InitParam) {
  FDialogTemplate Template;
  {
    FDialogResources& R = Resources();
    std::lock_guard<std::mutex> Lock(R.Mutex);
    auto Found = R.Templates.find(TemplateId);
    if (Found == R.Templates.end()) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return -1;
    }
    Template = Found->second;
  }

  const HWND Dialog = CreateWindowEx(0, "#32770", Template.Caption.c_str(), Template.Style | WS_POPUP, 0, 0, 0, 0,
                                     HWND{}, nullptr, nullptr, nullptr);
  if (!Dialog) return -1;
  VisitControlState(Dialog, [&](FControlState& State) { State.DialogProc = Proc; });
  RECT Size = {0, 0, Template.Width, Template.Height};
  MapDialogRect(Dialog, &Size);
  POINT Place;
  if (Template.Style & DS_CENTER) {
    Place.x = (GetSystemMetrics(SM_CXSCREEN) - Size.right) / 2;
    Place.y = (GetSystemMetrics(SM_CYSCREEN) - Size.bottom) / 2;
  } else {
    RECT Units = {Template.X, Template.Y, 0, 0};
    MapDialogRect(Dialog, &Units);
    Place.x = Units.left;
    Place.y = Units.top;
    if (Owner) ClientToScreen(Owner, &Place);
  }
  MoveWindow(Dialog, Place.x, Place.y, Size.right, Size.bottom, false);
  for (const FDialogItemTemplate& Item : Template.Items) {
    RECT Area = {Item.X, Item.Y, Item.X + Item.Width, Item.Y + Item.Height};
    MapDialogRect(Dialog, &Area);
    // A drop-down list's height in the template is its list's; closed it is one line tall.
    if (IsLowerCase(Item.ClassName, "combobox")) {
      Area.bottom = std::min(Area.bottom, Area.top + MulDiv(BaseUnitY, (int32_t)GetSystemDpi(), 96) + ComboFrame);
    }
    const HWND Control = CreateWindowEx(0, Item.ClassName.c_str(), Item.Caption.c_str(), Item.Style | WS_CHILD,
                                        Area.left, Area.top, Area.right - Area.left, Area.bottom - Area.top, Dialog,
                                        (void*)(intptr_t)Item.Id, nullptr, nullptr);
    if (!Control) continue;
    if ((Item.Style & 0xF) == SS_BITMAP && Item.ImageId) {
      SendMessage(Control, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)LoadBitmap(nullptr, Item.ImageId));
    }
  }

  const bool bOwnerWasEnabled = Owner && !EnableWindow(Owner, false);
  const HWND Previous = SetActiveWindow(Dialog);
  // The focus goes to the first control that can take it once the dialog has set itself up.
  if (SendMessage(Dialog, WM_INITDIALOG, (WPARAM)FirstTabStopOf(Dialog), InitParam)) {
    if (const HWND First = FirstTabStopOf(Dialog)) SetFocus(First);
  }
  ShowWindow(Dialog, SW_SHOW);
  InvalidateRect(Dialog, nullptr, true);

  for (;;) {
    if (StateOf(Dialog).bEnded || !IsWindow(Dialog)) break;
    MSG Message;
    if (!GetMessage(&Message, HWND{}, 0, 0)) {
      // The program is ending: the quit message is for the loop outside.
      PostQuitMessage((int32_t)Message.wParam);
      break;
    }
    if (!IsDialogMessage(Dialog, &Message)) {
      TranslateMessage(&Message);
      DispatchMessage(&Message);
    }
  }

  const intptr_t Result = StateOf(Dialog).bEnded ? StateOf(Dialog).Result : (intptr_t)IDCANCEL;
  if (bOwnerWasEnabled) EnableWindow(Owner, true);
  SetActiveWindow(Owner ? Owner : Previous);
  DestroyWindow(Dialog);
  return Result;
}

bool EndDialog(HWND Dialog, intptr_t Result) {
  return VisitControlState(Dialog, [&](FControlState& State) {
    State.Result = Result;
    State.bEnded = true;
  });
}

bool IsDialogMessage(HWND Dialog, MSG* Message) {
  if (!Message || !BelongsTo(Message->hwnd, Dialog)) return false;
  if (Message->message == WM_KEYDOWN && Message->wParam == VK_RETURN) {
    const HWND Default = FindDefaultButton(Dialog);
    if (Default && IsWindowEnabled(Default)) {
      SendMessage(Dialog, WM_COMMAND, MAKEWPARAM((uint32_t)GetDlgCtrlID(Default), BN_CLICKED), (LPARAM)Default);
    }
    return true;
  }
  if (Message->message == WM_KEYDOWN && Message->wParam == VK_ESCAPE) {
    SendMessage(Dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(Dialog, IDCANCEL));
    return true;
  }
  DispatchMessage(Message);
  return true;
}

LRESULT DefDlgProc(HWND Dialog, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_CLOSE:
      SendMessage(Dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(Dialog, IDCANCEL));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT Paint;
      const HDC DC = BeginPaint(Dialog, &Paint);
      for (HWND Child : GetChildWindows(Dialog)) {
        if (!IsWindowVisible(Child) || !IsStaticLike(Child)) continue;
        const uintptr_t Brush = (uintptr_t)SendMessage(Dialog, WM_CTLCOLORSTATIC, (WPARAM)DC, (LPARAM)Child);
        VisitControlState(Child, [&](FControlState& State) { State.Background = Brush; });
      }
      EndPaint(Dialog, &Paint);
      return 0;
    }
    default:
      return DefWindowProc(Dialog, Message, WParam, LParam);
  }
}

HWND GetDlgItem(HWND Dialog, int32_t Id) {
  for (HWND Child : GetChildWindows(Dialog)) {
    if (GetWindowLongPtr(Child, GWLP_ID) == Id) return Child;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return HWND{};
}

int32_t GetDlgCtrlID(HWND Control) { return (int32_t)GetWindowLongPtr(Control, GWLP_ID); }

bool SetDlgItemText(HWND Dialog, int32_t Id, const char* Text) { return SetWindowText(GetDlgItem(Dialog, Id), Text); }

std::string GetDlgItemText(HWND Dialog, int32_t Id) { return GetWindowText(GetDlgItem(Dialog, Id)); }

LRESULT SendDlgItemMessage(HWND Dialog, int32_t Id, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  return SendMessage(GetDlgItem(Dialog, Id), Message, WParam, LParam);
}

bool CheckDlgButton(HWND Dialog, int32_t Id, uint32_t Check) {
  const HWND Button = GetDlgItem(Dialog, Id);
  if (!Button) return false;
  SendMessage(Button, BM_SETCHECK, Check, 0);
  return true;
}

uint32_t IsDlgButtonChecked(HWND Dialog, int32_t Id) {
  return (uint32_t)SendMessage(GetDlgItem(Dialog, Id), BM_GETCHECK, 0, 0);
}

HBRUSH GetControlBackground(HWND Control) { return (HBRUSH)StateOf(Control).Background; }

std::vector<std::string> GetListItems(HWND Control) { return StateOf(Control).Items; }

int32_t GetListSelection(HWND Control) { return StateOf(Control).Selection; }
