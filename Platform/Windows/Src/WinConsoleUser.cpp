/*
 * Lets whoever writes to a text stream play the headless user. Each Act prints the active window,
 * reads one line from Input and hands it to Command, which turns it into User... calls. Those
 * calls only queue input, so the effect of a command shows in the description printed by a later
 * Act. The description and the commands share their numbers: a printed control id, item index or
 * point can be typed back as it stands.
 */
#include "WinConsoleUser.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "WinDialog.h"
#include "WinGdi.h"
#include "WinWindowInternal.h"

namespace {

// After this many Alt+F4 at the end of the input the console stops acting: whatever still waits
// has no window left to close.
constexpr int MaxClosesAtEnd = 8;

const char* const Help =
    "Commands: up, down, left, right, enter, escape, space, tab; click <x> <y>; move <x> <y>; click <id>; "
    "pick <id> <n>; show; help; close\n";

std::string Lower(std::string Text) {
  // The cast matters: tolower is undefined for a negative char other than EOF.
  for (char& C : Text) C = (char)tolower((unsigned char)C);
  return Text;
}

void DescribeControl(HWND Control, std::ostringstream& Out) {
  const std::string Class = Lower(GetWindowClassName(Control));
  const uint32_t Style = (uint32_t)GetWindowLongPtr(Control, GWL_STYLE);
  Out << "  [" << GetDlgCtrlID(Control) << "] ";
  // The low four bits of the style hold the button's kind as a number, not as flags, hence the
  // mask before comparing.
  if (Class == "button" && (Style & 0xF) == BS_AUTOCHECKBOX) {
    Out << (SendMessage(Control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "[x] " : "[ ] ") << GetWindowText(Control);
  } else if (Class == "combobox" || Class == "systabcontrol32") {
    const std::vector<std::string> Items = GetListItems(Control);
    const int32_t Selected = GetListSelection(Control);
    Out << (Class == "combobox" ? "list:" : "tabs:");
    for (size_t Index = 0; Index < Items.size(); ++Index) {
      // Items A and B with the second selected print as "list: 0 A | >1 B"; the index is the one
      // "pick" takes.
      Out << (Index ? " |" : "") << ((int32_t)Index == Selected ? " >" : " ") << Index << " " << Items[Index];
    }
  } else if (Class == "static" && (Style & 0xF) == SS_BITMAP) {
    Out << "(picture)";
  } else {
    Out << GetWindowText(Control);
  }
  if (!IsWindowEnabled(Control)) Out << "  (disabled)";
  Out << "\n";
}

}  // namespace

std::string FConsoleUser::DescribeActiveWindow() {
  const HWND Window = GetActiveWindow();
  std::ostringstream Out;
  if (!Window) {
    Out << "(no window)\n";
    return Out.str();
  }
  Out << "== " << GetWindowText(Window) << " ==\n";
  const std::vector<HWND> Controls = GetChildWindows(Window);
  if (!Controls.empty()) {
    for (HWND Control : Controls) {
      if (IsWindowVisible(Control)) DescribeControl(Control, Out);
    }
    return Out.str();
  }
  // Reached only by a window without controls, whose drawn text stands in for them. The point is
  // the middle of the text: a rectangle from (10, 20) to (110, 40) prints (60, 30).
  for (const FDrawnItem& Item : GetDrawnItems(Window)) {
    if (Item.Kind != FDrawnItem::TextItem) continue;
    char Color[8];
    snprintf(Color, sizeof(Color), "%06X", (unsigned)Item.Color & 0xFFFFFF);
    Out << "  (" << (Item.Rect.left + Item.Rect.right) / 2 << ", " << (Item.Rect.top + Item.Rect.bottom) / 2 << ") #"
        << Color << "  " << Item.Text << "\n";
  }
  return Out.str();
}

bool FConsoleUser::Act() {
  fputs(DescribeActiveWindow().c_str(), Output);
  fputs("> ", Output);
  fflush(Output);
  char Buffer[512];
  if (!fgets(Buffer, sizeof(Buffer), Input)) {
    fputs("\n", Output);
    // At the end of the input the first eight calls each queue an Alt+F4; from the ninth on the
    // answer is false, so the waiting thread sleeps instead of asking forever.
    if (++Closes > MaxClosesAtEnd) return false;
    UserCloseWindow();
    return true;
  }
  std::string Line = Buffer;
  while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r')) Line.pop_back();
  if (!Command(Line)) fputs(Help, Output);
  return true;
}

// Returns false for an unknown verb, an id without a control, and "help" itself, which is how Act
// comes to print the help.
bool FConsoleUser::Command(const std::string& Line) {
  std::istringstream Words(Line);
  std::string Verb;
  Words >> Verb;
  Verb = Lower(Verb);
  const struct {
    const char* Name;
    uint32_t Key;
  } Keys[] = {{"up", VK_UP},       {"down", VK_DOWN},     {"left", VK_LEFT}, {"right", VK_RIGHT},
              {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"space", VK_SPACE}, {"tab", VK_TAB}};
  for (const auto& Key : Keys) {
    if (Verb == Key.Name) {
      UserPressKey(Key.Key);
      return true;
    }
  }
  const HWND Window = GetActiveWindow();
  int32_t First = 0;
  int32_t Second = 0;
  const bool bFirst = static_cast<bool>(Words >> First);
  // The count of numbers picks the meaning: "click 5 7" is a point, "click 5" a control id.
  const bool bSecond = bFirst && static_cast<bool>(Words >> Second);
  if ((Verb == "click" || Verb == "move") && bSecond) {
    POINT Point = {First, Second};
    // Typed points are client coordinates, while the User... calls take screen ones.
    ClientToScreen(Window, &Point);
    if (Verb == "click") {
      UserClick(Point.x, Point.y);
    } else {
      UserMoveMouse(Point.x, Point.y);
    }
    return true;
  }
  if (Verb == "click" && bFirst) {
    const HWND Control = GetDlgItem(Window, First);
    if (!Control) return false;
    UserClickWindow(Control);
    return true;
  }
  if (Verb == "pick" && bSecond) {
    const HWND Control = GetDlgItem(Window, First);
    if (!Control) return false;
    UserChooseItem(Control, Second);
    return true;
  }
  if (Verb == "close") {
    UserCloseWindow();
    return true;
  }
  // "show" shows the window again, as any other line does before the next command.
  return Verb == "show" || Verb.empty();
}
