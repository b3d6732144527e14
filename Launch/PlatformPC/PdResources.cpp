/*
 * Describes the program's icon, bitmaps and options dialog in code and registers them with the
 * system layer. MakeOptionsDialog builds the template through three small helpers, Add for any
 * control, Check for a check box and List for a label with its drop-down list.
 * RegisterPortResources passes the finished template on with the picture sizes.
 */
#include "PdResources.h"

#include "PdOptionsDialogIds.h"
#include "WinDialog.h"
#include "WinGdi.h"
#include "WinWindow.h"

namespace {

// The options dialog as the resource editor laid it out, in dialog units: the display tab's
// controls on the tab, the graphics tab's below the buttons (the dialog moves them up and cuts
// itself off under the buttons when it opens), the tab control under both.
FDialogTemplate MakeOptionsDialog() {
  FDialogTemplate Dialog;
  Dialog.Id = PdResource_OptionsDialog;
  Dialog.Caption = "Options";
  Dialog.Style = DS_CENTER | WS_CAPTION | WS_SYSMENU;
  Dialog.Width = 260;
  // Tall enough for the graphics controls in their parked place: the lowest, the group box, ends
  // at 440 + 25 = 465.
  Dialog.Height = 470;
  // Each control is appended, and a Windows dialog takes its tab order from the order of its
  // items, so moving a call also moves the control in keyboard navigation.
  auto Add = [&](int Id, const char* Class, DWORD Style, const char* Caption, int X, int Y, int Width, int Height) {
    FDialogItemTemplate Item;
    Item.Id = Id;
    Item.ClassName = Class;
    Item.Style = Style | WS_VISIBLE;
    Item.Caption = Caption;
    Item.X = X;
    Item.Y = Y;
    Item.Width = Width;
    Item.Height = Height;
    Dialog.Items.push_back(Item);
  };
  auto Check = [&](int Id, const char* Caption, int X, int Y) {
    Add(Id, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, Caption, X, Y, 110, 10);
  };
  auto List = [&](int LabelId, int ListId, const char* Caption, int Y) {
    Add(LabelId, "STATIC", SS_LEFT, Caption, 15, Y + 2, 80, 8);
    // The height of 100 includes the opened list, as usual for a drop-down combo box; the label
    // sits 2 units lower to line up with the closed box's text.
    Add(ListId, "COMBOBOX", CBS_DROPDOWNLIST | WS_TABSTOP, "", 100, Y, 140, 100);
  };
  Add(PdOptions_Banner, "STATIC", SS_BITMAP, "", 0, 0, 260, 40);
  // Items.back() is the banner only directly after its Add; a control added in between would get
  // the image instead.
  Dialog.Items.back().ImageId = PdResource_OptionsBanner;
  // Display.
  Check(PdOptions_Mantle, "$MANTLE", 15, 65);
  Check(PdOptions_Fullscreen, "$FULLSCREEN", 15, 80);
  Check(PdOptions_Exclusive, "$EXCLUSIVE_FULLSCREEN", 15, 95);
  List(PdOptions_ResolutionLabel, PdOptions_ResolutionList, "$RESOLUTION", 110);
  List(PdOptions_RefreshLabel, PdOptions_RefreshList, "$REFRESH_RATE", 128);
  List(PdOptions_VSyncLabel, PdOptions_VSyncList, "$VSYNC", 146);
  Check(PdOptions_Stereo, "$STEREOSCOPIC", 15, 166);
  Check(PdOptions_32Bit, "$32BIT", 15, 181);
  // Graphics, 200 units below where they show.
  List(PdOptions_PresetLabel, PdOptions_PresetList, "$PRESET", 265);
  List(PdOptions_TextureQualityLabel, PdOptions_TextureQualityList, "$TEXTUREQUALITY", 283);
  List(PdOptions_ShadowLabel, PdOptions_ShadowList, "$SHADOWQUALITY", 301);
  List(PdOptions_DOFLabel, PdOptions_DOFList, "$DOF", 319);
  List(PdOptions_SSAALabel, PdOptions_SSAAList, "$SSAA", 337);
  List(PdOptions_FilteringLabel, PdOptions_FilteringList, "$TEXTUREFILTERING", 355);
  List(PdOptions_TexturePoolLabel, PdOptions_TexturePoolList, "$TEXTUREPOOLMODE", 373);
  Check(PdOptions_SSR, "$SSR", 15, 393);
  Check(PdOptions_POM, "$POM", 130, 393);
  Check(PdOptions_FXAA, "$FXAA", 15, 408);
  Check(PdOptions_CHS, "$CHS", 130, 408);
  Check(PdOptions_Tessellation, "$TESSELLATION", 15, 423);
  Check(PdOptions_IBR, "$IBR", 130, 423);
  Add(PdOptions_AdvancedGroup, "BUTTON", BS_GROUPBOX, "Put Advanced options here", 5, 440, 250, 25);
  Add(PdOptions_Tabs, "SysTabControl32", WS_TABSTOP, "", 5, 45, 250, 200);
  // The buttons fill 250 to 264, between the tab control's end at 245 and the first graphics row
  // at 265.
  Add(PdOptions_OK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, "$OK", 150, 250, 50, 14);
  Add(PdOptions_Cancel, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, "$CANCEL", 205, 250, 50, 14);
  return Dialog;
}

}  // namespace

void RegisterPortResources() {
  RegisterIconResource(PdResource_Icon);
  RegisterBitmapResource(PdResource_LauncherPicture, 800, 450);
  RegisterBitmapResource(PdResource_OptionsBanner, 520, 80);
  RegisterDialogResource(MakeOptionsDialog());
}
