// Modal dialogs from their resources, and the system's controls under the user's input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedUser.h"
#include "WinConsoleUser.h"
#include "WinDialog.h"
#include "WinError.h"
#include "WinGdi.h"
#include "WinWindow.h"

namespace {

// These numbers turn up in the recorded notes: "command 10 0" is the check box and "notify 12
// -552" the tabs. IDOK and IDCANCEL appear as 1 and 2.
enum { DialogId = 300, CheckId = 10, ListId = 11, TabsId = 12, DisabledId = 13, PictureId = 14 };

// The notifications the dialog got, in order. They are global because the dialog procedure is a
// plain function with no object to keep them in; SetUp clears them.
std::vector<std::string> GNotes;
LPARAM GInitParam = 0;
// While true, the dialog refuses to let the user change tabs.
bool GBlockTabChange = false;

// Fills the controls, notes what they report, and ends the dialog on OK or Cancel. Messages it
// does not deal with return 0.
intptr_t TestDialogProc(HWND Dialog, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_INITDIALOG:
      GInitParam = LParam;
      SendDlgItemMessage(Dialog, ListId, CB_ADDSTRING, 0, (LPARAM) "Low");
      SendDlgItemMessage(Dialog, ListId, CB_ADDSTRING, 0, (LPARAM) "High");
      // A selection made by message causes no WM_COMMAND: the notes of the first test hold the OK
      // press alone.
      SendDlgItemMessage(Dialog, ListId, CB_SETCURSEL, 0, 0);
      for (const char* Text : {"Display", "Graphics"}) {
        TCITEM Tab;
        Tab.mask = TCIF_TEXT | TCIF_PARAM;
        Tab.pszText = Text;
        // The count is read before the tab goes in, so "Display" gets 40 and "Graphics" 41.
        Tab.lParam = 40 + (LPARAM)SendDlgItemMessage(Dialog, TabsId, TCM_GETITEMCOUNT, 0, 0);
        // Index 9 lies past the end, so each tab is appended and the order of the list is kept.
        SendDlgItemMessage(Dialog, TabsId, TCM_INSERTITEM, 9, (LPARAM)&Tab);
      }
      return 1;
    case WM_COMMAND: {
      // The low word of wParam names the control and the high word says what happened: "command 11
      // 1" is a new selection in the list.
      const uint32_t Id = LOWORD(WParam);
      const uint32_t Code = HIWORD(WParam);
      GNotes.push_back("command " + std::to_string(Id) + " " + std::to_string(Code));
      // The second argument becomes the return value of DialogBoxParam, 77 for OK and 0 for
      // Cancel.
      if (Id == IDOK || Id == IDCANCEL) EndDialog(Dialog, Id == IDOK ? 77 : 0);
      return 1;
    }
    case WM_NOTIFY: {
      const NMHDR* Header = (const NMHDR*)LParam;
      GNotes.push_back("notify " + std::to_string(Header->idFrom) + " " + std::to_string(Header->code));
      // A nonzero answer to TCN_SELCHANGING stops the change. For other notifications the result
      // is 0.
      return Header->code == TCN_SELCHANGING && GBlockTabChange;
    }
    case WM_CTLCOLORSTATIC:
      // Here the result is a brush, not a yes or no; it becomes the control's background.
      return (intptr_t)GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    default:
      return 0;
  }
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindows();
    ResetGdi();
    GNotes.clear();
    GBlockTabChange = false;
    // Registers the bitmap that the picture control names by the same number, 900, in its
    // template.
    RegisterBitmapResource(900, 80, 20);
    FDialogTemplate Template;
    Template.Id = DialogId;
    Template.Caption = "Options";
    Template.Style = DS_CENTER;
    Template.Width = 200;
    Template.Height = 100;
    // Adds one control to the template. Position and size are in dialog units, not pixels, and
    // each control is made visible.
    auto Add = [&](int32_t Id, const char* Class, uint32_t Style, const char* Caption, int32_t X, int32_t Y,
                   int32_t Width, int32_t Height) {
      FDialogItemTemplate Item;
      Item.Id = Id;
      Item.ClassName = Class;
      Item.Style = Style | WS_VISIBLE;
      Item.Caption = Caption;
      Item.X = X;
      Item.Y = Y;
      Item.Width = Width;
      Item.Height = Height;
      Template.Items.push_back(Item);
    };
    Add(IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, "$OK", 100, 80, 40, 14);
    Add(IDCANCEL, "BUTTON", BS_PUSHBUTTON, "$CANCEL", 150, 80, 40, 14);
    Add(CheckId, "BUTTON", BS_AUTOCHECKBOX, "$CHECK", 10, 10, 80, 10);
    Add(ListId, "COMBOBOX", CBS_DROPDOWNLIST, "", 10, 30, 80, 50);
    Add(DisabledId, "BUTTON", BS_AUTOCHECKBOX | WS_DISABLED, "$OFF", 100, 10, 80, 10);
    Add(PictureId, "STATIC", SS_BITMAP, "", 0, 0, 200, 8);
    // Must directly follow the Add of the picture, since it changes whichever item was added last.
    Template.Items.back().ImageId = 900;
    // The tabs span the area of the check box, the list and the picture. Placed earlier, they
    // would lie on top and take the clicks meant for those.
    Add(TabsId, "SysTabControl32", 0, "", 0, 0, 200, 75);  // under the controls before it
    RegisterDialogResource(Template);
    // The dialog's owner. It is active before each dialog opens, so the first test can check that
    // it is disabled meanwhile and active again afterwards.
    Owner = CreateWindowEx(0, "Owner", "", WS_POPUP, 0, 0, 400, 300, HWND{}, nullptr, nullptr, nullptr);
    SetActiveWindow(Owner);
  }
  void TearDown() override {
    ResetWindows();
    ResetGdi();
  }

  HWND Owner{};
};

TEST_F(DialogTest, TheDialogIsMadeFromItsTemplateAndRunsUntilEndDialog) {
  // DialogBoxParam does not return until the dialog ends, so the checks on the open dialog sit in
  // the scripted steps that run inside it. The handle is kept to check later that the window is
  // gone.
  HWND Dialog{};
  FScriptedUser User({[&] {
                        Dialog = GetActiveWindow();
                        EXPECT_FALSE(IsWindowEnabled(Owner));
                        RECT Area;
                        ASSERT_TRUE(GetWindowRect(Dialog, &Area));
                        // 200 x 100 units of 6 x 13 pixels per 4 x 8 units, centred on the screen.
                        EXPECT_EQ(Area.right - Area.left, 300);
                        // 100 units * 13 / 8 is 162.5, rounded up to 163. The width, 200 * 6 / 4,
                        // comes out at exactly 300.
                        EXPECT_EQ(Area.bottom - Area.top, 163);
                        EXPECT_EQ(Area.left, (1920 - 300) / 2);
                        RECT Check;
                        ASSERT_TRUE(GetWindowRect(GetDlgItem(Dialog, CheckId), &Check));
                        // 10 units * 6 / 4 = 15 pixels, counted from the dialog's outer corner.
                        EXPECT_EQ(Check.left - Area.left, 15);
                        EXPECT_EQ(GetDlgItemText(Dialog, CheckId), "$CHECK");
                        EXPECT_EQ(GetListItems(GetDlgItem(Dialog, ListId)), (std::vector<std::string>{"Low", "High"}));
                        const HBITMAP Picture = (HBITMAP)SendDlgItemMessage(Dialog, PictureId, STM_GETIMAGE, 0, 0);
                        EXPECT_EQ(GetBitmapResourceId(Picture), 900u);
                        // Painted: the dialog was asked the colour of its statics and check boxes.
                        EXPECT_EQ(GetControlBackground(GetDlgItem(Dialog, CheckId)),
                                  GetSysColorBrush(COLOR_BTNHIGHLIGHT));
                        // The list box is not a static or a check box, so the dialog gave it no
                        // brush.
                        EXPECT_FALSE(GetControlBackground(GetDlgItem(Dialog, ListId)));
                        EXPECT_EQ(GetFocus(), GetDlgItem(Dialog, IDOK));
                      },
                      [] { UserPressKey(VK_RETURN); }});
  EXPECT_EQ(DialogBoxParam(nullptr, DialogId, Owner, &TestDialogProc, 1234), 77);
  // The script must not run out of steps, which would mean that the last one failed to end the
  // dialog.
  EXPECT_FALSE(User.RanDry());
  EXPECT_EQ(GInitParam, 1234);
  EXPECT_EQ(GNotes, (std::vector<std::string>{"command 1 0"}));
  EXPECT_FALSE(IsWindow(Dialog));
  EXPECT_TRUE(IsWindowEnabled(Owner));
  EXPECT_EQ(GetActiveWindow(), Owner);

  // No template has this number, so no dialog opens and -1 comes back, which neither button's
  // result can be mistaken for.
  EXPECT_EQ(DialogBoxParam(nullptr, 999, Owner, &TestDialogProc, 0), -1);
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(DialogTest, ControlsAnswerTheUsersClicksAndPicksUnlessDisabledOrHidden) {
  HWND Dialog{};
  FScriptedUser User({
      [&] {
        Dialog = GetActiveWindow();
        UserClickWindow(GetDlgItem(Dialog, CheckId));
        UserClickWindow(GetDlgItem(Dialog, DisabledId));  // lost: disabled
        UserChooseItem(GetDlgItem(Dialog, ListId), 1);
        UserChooseItem(GetDlgItem(Dialog, ListId), 5);  // no such entry
        UserChooseItem(GetDlgItem(Dialog, TabsId), 1);
      },
      [&] {
        // Checked in a later step than the clicks, so that the dialog has dealt with the queued
        // input by now.
        EXPECT_EQ(IsDlgButtonChecked(Dialog, CheckId), (uint32_t)BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(Dialog, DisabledId), (uint32_t)BST_UNCHECKED);
        EXPECT_EQ(GetListSelection(GetDlgItem(Dialog, ListId)), 1);
        EXPECT_EQ(SendDlgItemMessage(Dialog, TabsId, TCM_GETCURSEL, 0, 0), 1);
        TCITEM Tab;
        Tab.mask = TCIF_TEXT | TCIF_PARAM;
        ASSERT_TRUE(SendDlgItemMessage(Dialog, TabsId, TCM_GETITEM, 0, (LPARAM)&Tab));
        EXPECT_STREQ(Tab.pszText, "Display");
        EXPECT_EQ(Tab.lParam, 40);
        // A hidden control lets the click through to what is under it.
        ShowWindow(GetDlgItem(Dialog, CheckId), SW_HIDE);
        // A click that still reached the hidden box would untick it, and the next step finds it
        // ticked.
        UserClickWindow(GetDlgItem(Dialog, CheckId));
        GBlockTabChange = true;
        UserChooseItem(GetDlgItem(Dialog, TabsId), 0);
      },
      [&] {
        EXPECT_EQ(IsDlgButtonChecked(Dialog, CheckId), (uint32_t)BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessage(Dialog, TabsId, TCM_GETCURSEL, 0, 0), 1);  // refused by the dialog
        UserPressKey(VK_ESCAPE);
      },
  });
  EXPECT_EQ(DialogBoxParam(nullptr, DialogId, Owner, &TestDialogProc, 0), 0);
  EXPECT_FALSE(User.RanDry());
  // The first pick of a tab gives both changing (-552) and changed (-551); the refused one stops
  // after -552. The clicks on the disabled and the hidden box and the pick of a missing entry
  // leave no note. Escape arrives as Cancel, "command 2 0".
  EXPECT_EQ(GNotes, (std::vector<std::string>{"command 10 0", "command 11 1", "notify 12 -552", "notify 12 -551",
                                              "notify 12 -552", "command 2 0"}));
}

TEST_F(DialogTest, ClosingTheDialogIsCancel) {
  // Closing the window reaches the dialog procedure as the Cancel command, just as Escape does.
  FScriptedUser User({[] { UserCloseWindow(); }});
  EXPECT_EQ(DialogBoxParam(nullptr, DialogId, Owner, &TestDialogProc, 0), 0);
  EXPECT_EQ(GNotes, (std::vector<std::string>{"command 2 0"}));
  EXPECT_FALSE(User.RanDry());
}

TEST_F(DialogTest, TheConsoleShowsTheDialogAndTakesTheUsersCommands) {
  const std::string Commands = "click 10\npick 11 1\nbogus\nenter\n";
  // The cast drops const, but the stream is opened for reading and does not write to the string.
  FILE* In = fmemopen((void*)Commands.data(), Commands.size(), "r");
  char* Shown = nullptr;
  size_t ShownSize = 0;
  FILE* Out = open_memstream(&Shown, &ShownSize);
  ASSERT_TRUE(In && Out);
  {
    FConsoleUser Console(In, Out);
    // The console user replaces the current one for this dialog. The previous is put back before
    // Console goes out of scope, so no pointer to a dead object remains.
    FHeadlessUser* const Previous = SetHeadlessUser(&Console);
    EXPECT_EQ(DialogBoxParam(nullptr, DialogId, Owner, &TestDialogProc, 0), 77);
    SetHeadlessUser(Previous);
  }
  // open_memstream guarantees the pointer and size only after a flush or close, so the stream is
  // closed before the text is read.
  fclose(Out);
  fclose(In);
  const std::string Text(Shown, ShownSize);
  // The stream allocated this buffer with malloc and leaves it to the caller.
  free(Shown);
  // The first showing, before any command: nothing ticked, and the > on the entry the dialog
  // selected at its start.
  EXPECT_NE(Text.find("== Options ==\n  [1] $OK\n  [2] $CANCEL\n  [10] [ ] $CHECK\n  [11] list: >0 Low | 1 High\n"),
            std::string::npos)
      << Text;
  EXPECT_NE(Text.find("  [10] [x] $CHECK\n"), std::string::npos);
  EXPECT_NE(Text.find("  [11] list: 0 Low | >1 High\n"), std::string::npos);
  EXPECT_NE(Text.find("  [13] [ ] $OFF  (disabled)\n"), std::string::npos);
  EXPECT_NE(Text.find("Commands: up, down"), std::string::npos);  // for the line that is no command
  // The unknown command caused no notification, and "enter" pressed the default button, OK.
  EXPECT_EQ(GNotes, (std::vector<std::string>{"command 10 0", "command 11 1", "command 1 0"}));

  // The end of the input closes the dialog.
  FILE* Empty = fmemopen((void*)"", 0, "r");
  FILE* Sink = fopen("/dev/null", "w");
  FConsoleUser Closing(Empty, Sink);
  FHeadlessUser* const Previous = SetHeadlessUser(&Closing);
  // With nothing to read, the dialog ends with Cancel's result instead of waiting for ever.
  EXPECT_EQ(DialogBoxParam(nullptr, DialogId, Owner, &TestDialogProc, 0), 0);
  SetHeadlessUser(Previous);
  fclose(Sink);
  fclose(Empty);
}

}  // namespace
