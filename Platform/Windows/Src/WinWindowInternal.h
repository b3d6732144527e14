// What the dialogs and controls (WinDialog.cpp) keep in their windows, and reach of the window
// layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "WinWindow.h"

// The state a control or dialog keeps beside its window.
struct FControlState {
  int32_t Check = 0;               // buttons
  std::vector<std::string> Items;  // lists and tabs
  std::vector<LPARAM> ItemParams;  // tabs
  int32_t Selection = -1;
  uintptr_t Image = 0;       // bitmap statics
  uintptr_t Background = 0;  // the brush the dialog last gave the control
  // Dialogs.
  intptr_t (*DialogProc)(HWND, uint32_t, WPARAM, LPARAM) = nullptr;
  intptr_t Result = 0;
  bool bEnded = false;
};

// Runs Visit on the window's state under the window lock (Visit must not call the window layer);
// false for no window.
bool VisitControlState(HWND Window, const std::function<void(FControlState&)>& Visit);

// The procedure of one of the system's classes ("button", "static", "combobox",
// "systabcontrol32", "#32770"), by its lower-case name; null for any other.
WNDPROC FindSystemClassProc(const std::string& LowerCaseName);

// The controls of a window, in the order they were made.
std::vector<HWND> GetChildWindows(HWND Window);

// The message a control gets when the user picks one of its items (wParam: the item).
enum : uint32_t { WM_SYSTEM_CHOOSEITEM = 0x03F0 };

// The user's buttons are swapped (SwapMouseButton). Takes the window lock.
bool AreMouseButtonsSwapped();
