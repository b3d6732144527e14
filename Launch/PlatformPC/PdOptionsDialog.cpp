/*
 * Runs the modal options dialog on a private copy of the port's settings, and hands that copy back
 * only when the player confirms. The window procedure finds the dialog's context through a window
 * property and turns control messages into changes of the copy. The SetDialog functions store a
 * choice and then update the controls that depend on it: fullscreen leads to exclusive, exclusive
 * to stereo, and fullscreen also to the resolution and refresh lists. List positions double as
 * setting values or as indices into arrays kept in the context, so entry order and handlers must
 * change together. Setting a control from code sends no click or selection message, so dependent
 * steps are called directly.
 */
#include "PdOptionsDialog.h"

#include "GloamUIText.h"
#include "PdApp.h"
#include "PdBenchmark.h"
#include "PdLauncher.h"
#include "PdOptionsDialogIds.h"
#include "PdPresets.h"
#include "PdResources.h"
#include "PortRegistry.h"
#include "WinDialog.h"
#include "WinGdi.h"

#include <algorithm>
#include <set>

namespace {

const char* const ContextProperty = "PCConfigDialog";
const TCHAR* const GlobalOnSection = TEXT("595af49f-71d0-4af8-882d-61c5270c995b_txt");
const char* const TexturePoolLabel = "Automatically Limit Texture Quality";
constexpr INT DialogBottomMargin = 10;

// Null before InitPCConfigDialog has set the property and again after WM_DESTROY has removed it,
// so callers must test the result.
FPCConfigDialog* ContextOf(HWND _Dialog) { return (FPCConfigDialog*)GetProp(_Dialog, ContextProperty); }

HWND Item(const FPCConfigDialog& _Context, INT _Id) { return GetDlgItem(_Context.mDialog, _Id); }

void Enable(const FPCConfigDialog& _Context, INT _Id, bool _bOn) { EnableWindow(Item(_Context, _Id), _bOn); }

// Only the fully checked state counts; an indeterminate box reads as off.
bool IsChecked(const FPCConfigDialog& _Context, INT _Id) {
  return IsDlgButtonChecked(_Context.mDialog, _Id) == (uint32_t)BST_CHECKED;
}

// The family of control setters: a check box's caption and state, or a list's label, entries and
// selection.
void SetCheckControl(FPCConfigDialog& _Context, INT _Id, const FString& _Caption, bool _bChecked) {
  SetDlgItemText(_Context.mDialog, _Id, *_Caption);
  CheckDlgButton(_Context.mDialog, _Id, _bChecked ? BST_CHECKED : BST_UNCHECKED);
}

// The old entries go first because the lists are filled again while the dialog is open, and would
// otherwise grow with each fill. Entries keep the order of the array, so the index the list
// reports later is the array's index. A selection of -1 leaves the list with nothing selected, as
// happens for an empty refresh list.
void SetListControl(FPCConfigDialog& _Context, INT _LabelId, INT _ListId, const FString& _Caption,
                    const TArray<FString>& _Entries, INT _Selected) {
  SetDlgItemText(_Context.mDialog, _LabelId, *_Caption);
  SendDlgItemMessage(_Context.mDialog, _ListId, CB_RESETCONTENT, 0, 0);
  for (const FString& Entry : _Entries) SendDlgItemMessage(_Context.mDialog, _ListId, CB_ADDSTRING, 0, (LPARAM)*Entry);
  SendDlgItemMessage(_Context.mDialog, _ListId, CB_SETCURSEL, (WPARAM)_Selected, 0);
}

// Keeps the order of the keys, which becomes the order of list entries and so the meaning of the
// selected index.
TArray<FString> UiTexts(std::initializer_list<const TCHAR*> _Keys) {
  TArray<FString> Texts;
  for (const TCHAR* Key : _Keys) Texts.AddItem(UiText(Key));
  return Texts;
}

// The place of a control in its dialog's client area.
RECT ClientRectOf(HWND _Dialog, HWND _Control) {
  RECT Rect;
  GetWindowRect(_Control, &Rect);
  POINT Corners[2] = {{Rect.left, Rect.top}, {Rect.right, Rect.bottom}};
  // GetWindowRect answers in screen coordinates, and a null source window means the screen here.
  // SetWindowPos on a child control wants the parent's client coordinates, hence the conversion.
  MapWindowPoints(HWND{}, _Dialog, Corners, 2);
  Rect.left = Corners[0].x;
  Rect.top = Corners[0].y;
  Rect.right = Corners[1].x;
  Rect.bottom = Corners[1].y;
  return Rect;
}

const PdMonitor& ChosenMonitor(const FPCConfigDialog& _Context) { return GetPortMonitor(_Context.mSettings.Monitor); }

// The ids from the preset list to tessellation must stay contiguous; the other three lie outside
// that run and are named singly. InitPCConfigDialog moves the same set of controls, so a new
// graphics control has to be added in both places.
bool IsGraphicsControl(INT _Id) {
  return (_Id >= PdOptions_PresetList && _Id <= PdOptions_Tessellation) || _Id == PdOptions_IBR ||
         _Id == PdOptions_TexturePoolList || _Id == PdOptions_TexturePoolLabel;
}

}  // namespace

// True means go on with the settings, false means the player did not confirm or the dialog could
// not be shown. In benchmark mode nothing is shown and the settings stay as they came.
bool ShowPCConfigDialog(PortSettings& _Settings, HWND _Owner) {
  if (IsBenchmarkMode()) return true;
  RegisterPortResources();
  FPCConfigDialog Context;
  Context.mSettings = _Settings;
  // The call returns only after the dialog has closed, so the window may hold a pointer to this
  // local context. A failure returns 0 or -1, which the test against IDOK treats like a cancel.
  const intptr_t Result = DialogBoxParam(nullptr, PdResource_OptionsDialog, _Owner, &PCConfigDialogProc,
                                         (LPARAM)&Context);
  if (Result != IDOK) return false;
  _Settings = Context.mSettings;
  // The 32-bit choice is the registry's own value: it is written here, once the player confirms.
  if (Context.mbRun32BitRead) RegWriteBool("Run32Bit", PortRegistryRoot, Context.mbRun32Bit);
  return true;
}

intptr_t PCConfigDialogProc(HWND _Dialog, uint32_t _Message, WPARAM _WParam, LPARAM _LParam) {
  if (_Message == WM_INITDIALOG) {
    // The parameter is the context given to DialogBoxParam. This is the one message that carries
    // it; later ones look it up from the window.
    InitPCConfigDialog(*(FPCConfigDialog*)_LParam, _Dialog);
    return 1;
  }
  FPCConfigDialog* Context = ContextOf(_Dialog);
  // Windows sends some messages before WM_INITDIALOG, when there is no context yet. Returning 0
  // leaves them to the default handling.
  if (!Context) return 0;
  PortSettings& Settings = Context->mSettings;
  switch (_Message) {
    case WM_NOTIFY: {
      const NMHDR* Header = (const NMHDR*)_LParam;
      if (Header && Header->idFrom == (uintptr_t)PdOptions_Tabs && Header->code == TCN_SELCHANGE) {
        ShowPCConfigTab(*Context, (INT)SendDlgItemMessage(_Dialog, PdOptions_Tabs, TCM_GETCURSEL, 0, 0));
      }
      // 0: a change of tab is never refused.
      return 0;
    }
    case WM_COMMAND: {
      const INT Id = (INT)LOWORD(_WParam);
      const UINT Code = HIWORD(_WParam);
      if (Code == CBN_SELCHANGE) {
        const INT Selected = (INT)SendDlgItemMessage(_Dialog, Id, CB_GETCURSEL, 0, 0);
        switch (Id) {
          case PdOptions_VSyncList:
            // Index 0 is off, 1 double and 2 triple buffering, so 2 stores VSync 1 and
            // TripleBuffering 1. Stereo depends on both fields and is judged again at once, with
            // its present value as the wish.
            Settings.VSync = Selected != 0 ? 1 : 0;
            Settings.TripleBuffering = Selected >= 2 ? 1 : 0;
            SetDialogStereo(*Context, Settings.Stereoscopic3D != 0);
            break;
          case PdOptions_ResolutionList:
            SelectResolution(*Context, Selected);
            break;
          case PdOptions_RefreshList:
            SelectRefreshRate(*Context, Selected);
            break;
          case PdOptions_PresetList:
            ApplyPresetToDialog(*Context, Selected);
            break;
          case PdOptions_TextureQualityList:
            // The list runs from very low to very high while the setting counts dropped mip
            // levels, so the two run in opposite directions: index 0 stores 2, index 2 stores 0
            // and index 4 stores -2. FillPCConfigControls applies the same formula the other way.
            Settings.TextureDropMipLevels = 2 - Selected;
            // A single quality change may leave the current preset or complete another one, so the
            // preset list is matched afresh.
            FillPresetList(*Context);
            break;
          case PdOptions_ShadowList:
            Settings.ShadowResolution = (DWORD)Selected;
            FillPresetList(*Context);
            break;
          case PdOptions_DOFList:
            Settings.DOFQuality = (DWORD)Selected;
            FillPresetList(*Context);
            break;
          case PdOptions_SSAAList:
            Settings.SSAAQuality = (DWORD)Selected;
            FillPresetList(*Context);
            break;
          case PdOptions_FilteringList:
            Settings.TextureFiltering = (DWORD)Selected;
            FillPresetList(*Context);
            break;
          case PdOptions_TexturePoolList:
            Settings.TexturePoolMode = (DWORD)Selected;
            break;
          default:
            break;
        }
        return 1;
      }
      if (Code != BN_CLICKED) return 0;
      // Read for whichever button was clicked; OK and Cancel do not use it.
      const bool bChecked = IsChecked(*Context, Id);
      switch (Id) {
        case PdOptions_OK:
          EndDialog(_Dialog, IDOK);
          break;
        case PdOptions_Cancel:
          EndDialog(_Dialog, 0);
          break;
        case PdOptions_Fullscreen:
          SetDialogFullscreen(*Context, bChecked);
          break;
        case PdOptions_Exclusive:
          SetDialogExclusive(*Context, bChecked);
          break;
        case PdOptions_Stereo:
          SetDialogStereo(*Context, bChecked);
          break;
        case PdOptions_32Bit:
          SetDialog32Bit(*Context, bChecked);
          break;
        case PdOptions_IBR:
          Settings.IBR = bChecked ? 1 : 0;
          break;
        case PdOptions_Mantle:
          Settings.EnableMantle = bChecked ? 1 : 0;
          SetDialogStereo(*Context, Settings.Stereoscopic3D != 0);
          break;
        case PdOptions_SSR:
        case PdOptions_POM:
        case PdOptions_FXAA:
        case PdOptions_CHS:
        case PdOptions_Tessellation: {
          // Picks the one field behind the clicked box, so that the five boxes share the store and
          // the preset refresh. The fields must keep the same type for the pointers to fit one
          // expression.
          BYTE* Field = Id == PdOptions_SSR    ? &Settings.ScreenSpaceReflection
                        : Id == PdOptions_POM  ? &Settings.POM
                        : Id == PdOptions_FXAA ? &Settings.FXAA
                        : Id == PdOptions_CHS  ? &Settings.CHS
                                               : &Settings.Tessellation;
          *Field = bChecked ? 1 : 0;
          FillPresetList(*Context);
          break;
        }
        default:
          return 0;
      }
      return 1;
    }
    case WM_CTLCOLORSTATIC:
      // For this message the dialog procedure's return value is itself the background brush.
      // System colour brushes belong to Windows and must not be deleted.
      return (intptr_t)GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    case WM_DESTROY:
      RemoveProp(_Dialog, ContextProperty);
      return 0;
    default:
      return 0;
  }
}

// Prepares the window once: context, captions, tabs, layout, then the control values. The handle
// and the property come first because the helpers reach controls through mDialog and the window
// procedure needs the property for messages that arrive during the set-up.
void InitPCConfigDialog(FPCConfigDialog& _Context, HWND _Dialog) {
  _Context.mDialog = _Dialog;
  SetProp(_Dialog, ContextProperty, &_Context);

  SetWindowText(_Dialog, *LauncherText(TEXT("Launcher_Options_Title")));
  SetDlgItemText(_Dialog, PdOptions_OK, *LauncherText(TEXT("Launcher_Options_Ok")));
  SetDlgItemText(_Dialog, PdOptions_Cancel, *LauncherText(TEXT("Launcher_Options_Cancel")));

  const TCHAR* const TabKeys[] = {TEXT("SettingsCategory_Display"), TEXT("SettingsCategory_Graphics")};
  for (INT Tab = 0; Tab < 2; ++Tab) {
    const FString Text = UiText(TabKeys[Tab]);
    // This local hides the Item function inside the loop. Only the members named in the mask are
    // filled in, and the text must outlive the message that inserts the tab.
    TCITEM Item;
    Item.mask = TCIF_TEXT | TCIF_PARAM;
    Item.pszText = *Text;
    Item.lParam = Tab;
    SendDlgItemMessage(_Dialog, PdOptions_Tabs, TCM_INSERTITEM, (WPARAM)Tab, (LPARAM)&Item);
  }

  // The graphics tab's controls come up into the display tab's place.
  const INT Offset = ClientRectOf(_Dialog, Item(_Context, PdOptions_Mantle)).top -
                     ClientRectOf(_Dialog, Item(_Context, PdOptions_PresetList)).top;
  for (INT Id = PdOptions_PresetList; Id <= PdOptions_Tessellation; ++Id) MoveDlgItemBy(_Dialog, Id, Offset);
  for (INT Id : {PdOptions_IBR, PdOptions_TexturePoolList, PdOptions_TexturePoolLabel}) {
    MoveDlgItemBy(_Dialog, Id, Offset);
  }

  // What lay below the buttons is cut off.
  RECT Dialog;
  GetWindowRect(_Dialog, &Dialog);
  RECT Cancel;
  GetWindowRect(Item(_Context, PdOptions_Cancel), &Cancel);
  // Both edges are screen coordinates, so their difference is a window height: a dialog top of 200
  // and a Cancel bottom of 690 give 690 + 10 - 200 = 500. The width stays as it was.
  SetWindowPos(_Dialog, HWND{}, 0, 0, Dialog.right - Dialog.left, Cancel.bottom + DialogBottomMargin - Dialog.top,
               SWP_NOMOVE | SWP_NOZORDER);

  // The banner across the whole width, its height in proportion.
  RECT Client;
  GetClientRect(_Dialog, &Client);
  const HWND Banner = Item(_Context, PdOptions_Banner);
  const RECT BannerRect = ClientRectOf(_Dialog, Banner);
  const INT BannerWidth = BannerRect.right - BannerRect.left;
  // A banner 400 wide and 80 high in a client area of 600 gets the factor 1.5 and becomes 600 by
  // 120. A banner without width keeps its height and avoids a division by zero.
  const DOUBLE Factor = BannerWidth > 0 ? (DOUBLE)Client.right / BannerWidth : 1.0;
  SetWindowPos(Banner, HWND{}, 0, 0, Client.right, (INT)((BannerRect.bottom - BannerRect.top) * Factor),
               SWP_NOMOVE | SWP_NOZORDER);

  ShowWindow(Item(_Context, PdOptions_AdvancedGroup), SW_HIDE);
  ShowPCConfigTab(_Context, 0);
  FillPCConfigControls(_Context);
}

// Writes the settings into the controls, at start-up and again after a preset was applied. It is
// not a pure display step: the SetDialog calls may clear stereo, and filling the resolution list
// may replace the stored size. Options that need feature level 11 are shown reduced or off on
// lesser devices, while their stored values stay untouched.
void FillPCConfigControls(FPCConfigDialog& _Context) {
  PortSettings& Settings = _Context.mSettings;
  const bool bFeatureLevel11 = DeviceHasFeatureLevel11();

  const bool bMantle = IsMantleSupported();
  SetCheckControl(_Context, PdOptions_Mantle, LauncherText(TEXT("Launcher_Options_UseMantle")),
                  bMantle && Settings.EnableMantle);
  Enable(_Context, PdOptions_Mantle, bMantle);

  SetCheckControl(_Context, PdOptions_Fullscreen, UiText(TEXT("PCDisplaySettings_Fullscreen")), Settings.Fullscreen);
  SetDialogFullscreen(_Context, Settings.Fullscreen != 0);
  SetCheckControl(_Context, PdOptions_Exclusive, UiText(TEXT("PCDisplaySettings_ExclusiveFullscreen")),
                  Settings.ExclusiveFullscreen);
  SetDialogExclusive(_Context, Settings.ExclusiveFullscreen != 0);
  SetCheckControl(_Context, PdOptions_Stereo, UiText(TEXT("PCDisplaySettings_Stereoscopic3D")),
                  Settings.Stereoscopic3D);
  SetDialogStereo(_Context, Settings.Stereoscopic3D != 0);

  // The stored choice once; later fills keep what the player chose here.
  if (!_Context.mbRun32BitRead) {
    RegReadBoolOrDefault("Run32Bit", PortRegistryRoot, _Context.mbRun32Bit, false);
    _Context.mbRun32BitRead = true;
  }
  SetCheckControl(_Context, PdOptions_32Bit, UiText(TEXT("PCDisplaySettings_32BitExecutable")), _Context.mbRun32Bit);
  SetDialog32Bit(_Context, _Context.mbRun32Bit);
  Enable(_Context, PdOptions_32Bit, true);

  // Folds two fields into one index. Writing them back below settles combinations the list cannot
  // show: VSync 0 with TripleBuffering 1 becomes index 0, and TripleBuffering is then stored as 0.
  const INT VSync = !Settings.VSync ? 0 : (Settings.TripleBuffering ? 2 : 1);
  SetListControl(_Context, PdOptions_VSyncLabel, PdOptions_VSyncList, UiText(TEXT("PCDisplaySettings_VSync")),
                 UiTexts({TEXT("PCDisplaySettings_Off"), TEXT("PCDisplaySettings_DoubleBuffer"),
                          TEXT("PCDisplaySettings_TripleBuffer")}),
                 VSync);
  Settings.VSync = VSync != 0 ? 1 : 0;
  Settings.TripleBuffering = VSync >= 2 ? 1 : 0;
  // Repeated because the buffering fields have just been settled and stereo depends on them.
  SetDialogStereo(_Context, Settings.Stereoscopic3D != 0);

  FillPresetList(_Context);
  Enable(_Context, PdOptions_PresetList, true);

  const TArray<FString> Qualities =
      UiTexts({TEXT("PCGraphicsSettings_VeryLow"), TEXT("PCGraphicsSettings_Low"), TEXT("PCGraphicsSettings_Normal"),
               TEXT("PCGraphicsSettings_High"), TEXT("PCGraphicsSettings_VeryHigh")});
  SetListControl(_Context, PdOptions_TextureQualityLabel, PdOptions_TextureQualityList,
                 UiText(TEXT("PCGraphicsSettings_TextureQuality")), Qualities, 2 - Settings.TextureDropMipLevels);

  TArray<FString> Shadows = UiTexts({TEXT("PCGraphicsSettings_Low"), TEXT("PCGraphicsSettings_Normal")});
  if (bFeatureLevel11) {
    Shadows.AddItem(UiText(TEXT("PCGraphicsSettings_High")));
    Shadows.AddItem(UiText(TEXT("PCGraphicsSettings_VeryHigh")));
  }
  // Without feature level 11 the list ends at index 1, so a stored 3 is shown as normal. The
  // setting itself keeps its 3 until the player picks an entry or a preset.
  SetListControl(_Context, PdOptions_ShadowLabel, PdOptions_ShadowList, UiText(TEXT("PCGraphicsSettings_ShadowQuality")),
                 Shadows, (INT)(bFeatureLevel11 ? Settings.ShadowResolution : std::min<DWORD>(Settings.ShadowResolution, 1)));

  TArray<FString> DepthOfField = UiTexts({TEXT("PCGraphicsSettings_Normal")});
  if (bFeatureLevel11) DepthOfField.AddItem(UiText(TEXT("PCGraphicsSettings_High")));
  SetListControl(_Context, PdOptions_DOFLabel, PdOptions_DOFList, UiText(TEXT("PCGraphicsSettings_DepthOfField")),
                 DepthOfField, bFeatureLevel11 ? (INT)Settings.DOFQuality : 0);
  Enable(_Context, PdOptions_DOFList, bFeatureLevel11);
  Enable(_Context, PdOptions_DOFLabel, bFeatureLevel11);

  SetListControl(_Context, PdOptions_SSAALabel, PdOptions_SSAAList, UiText(TEXT("PCGraphicsSettings_SSAA")),
                 UiTexts({TEXT("PCGraphicsSettings_Off"), TEXT("PCGraphicsSettings_Low"), TEXT("PCGraphicsSettings_High")}),
                 (INT)Settings.SSAAQuality);
  SetListControl(_Context, PdOptions_FilteringLabel, PdOptions_FilteringList,
                 UiText(TEXT("PCGraphicsSettings_TextureFiltering")),
                 UiTexts({TEXT("PCGraphicsSettings_Trilinear"), TEXT("PCGraphicsSettings_Default"),
                          TEXT("PCGraphicsSettings_4xAnisotropic"), TEXT("PCGraphicsSettings_8xAnisotropic"),
                          TEXT("PCGraphicsSettings_16xAnisotropic")}),
                 (INT)Settings.TextureFiltering);

  SetCheckControl(_Context, PdOptions_SSR, UiText(TEXT("PCGraphicsSettings_ScreenSpaceReflection")),
                  Settings.ScreenSpaceReflection);
  SetCheckControl(_Context, PdOptions_POM, UiText(TEXT("PCGraphicsSettings_POM")), Settings.POM);
  SetCheckControl(_Context, PdOptions_FXAA, UiText(TEXT("PCGraphicsSettings_FXAA")), Settings.FXAA);
  SetCheckControl(_Context, PdOptions_CHS, UiText(TEXT("PCGraphicsSettings_CHS")), bFeatureLevel11 && Settings.CHS);
  Enable(_Context, PdOptions_CHS, bFeatureLevel11);
  SetCheckControl(_Context, PdOptions_Tessellation, UiText(TEXT("PCGraphicsSettings_Tessellation")),
                  bFeatureLevel11 && Settings.Tessellation);
  Enable(_Context, PdOptions_Tessellation, bFeatureLevel11);
  // Reads the box rather than the context, so this must come after the 32-bit box was set above.
  // The reflection box then shows off for 32-bit, whatever the stored IBR value.
  const bool b32Bit = IsChecked(_Context, PdOptions_32Bit);
  SetCheckControl(_Context, PdOptions_IBR, UiText(TEXT("PCDisplaySettings_ImageBasedReflection")),
                  !b32Bit && Settings.IBR);
  Enable(_Context, PdOptions_IBR, !b32Bit);

  // The order is the value of TexturePoolMode: 0 default, 1 on, 2 off.
  TArray<FString> Pool;
  Pool.AddItem(UiText(TEXT("PCGraphicsSettings_Default")));
  Pool.AddItem(LocalizedText(GLOAM_UI_TEXT_PACKAGE, GlobalOnSection, TEXT("Global_On")));
  Pool.AddItem(UiText(TEXT("PCDisplaySettings_Off")));
  SetListControl(_Context, PdOptions_TexturePoolLabel, PdOptions_TexturePoolList, FString(TexturePoolLabel), Pool,
                 (INT)Settings.TexturePoolMode);
}

// Tab 0 is the display page and any other index the graphics page. It only shows or hides; whether
// a control is enabled is decided elsewhere. The Mantle box stays hidden on both pages when Mantle
// is not supported.
void ShowPCConfigTab(FPCConfigDialog& _Context, INT _Tab) {
  const bool bDisplay = _Tab == 0;
  ShowWindow(Item(_Context, PdOptions_Mantle), bDisplay && IsMantleSupported() ? SW_SHOW : SW_HIDE);
  for (INT Id = PdOptions_Fullscreen; Id <= PdOptions_Stereo; ++Id) {
    ShowWindow(Item(_Context, Id), bDisplay ? SW_SHOW : SW_HIDE);
  }
  ShowWindow(Item(_Context, PdOptions_32Bit), bDisplay ? SW_SHOW : SW_HIDE);
  // This run of ids also takes in controls that are not graphics options, so each id is filtered
  // before its visibility is touched.
  for (INT Id = PdOptions_PresetList; Id <= PdOptions_TexturePoolLabel; ++Id) {
    if (Id == PdOptions_32Bit || !IsGraphicsControl(Id)) continue;
    ShowWindow(Item(_Context, Id), bDisplay ? SW_HIDE : SW_SHOW);
  }
}

// Moves a control vertically and keeps its size, since the zero width and height are ignored under
// SWP_NOSIZE. An id without a control is skipped, which lets callers walk whole id ranges.
void MoveDlgItemBy(HWND _Dialog, INT _Id, INT _Offset) {
  const HWND Control = GetDlgItem(_Dialog, _Id);
  if (!Control) return;
  const RECT Rect = ClientRectOf(_Dialog, Control);
  SetWindowPos(Control, HWND{}, Rect.left, Rect.top + _Offset, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void FillPresetList(FPCConfigDialog& _Context) {
  const bool bFeatureLevel11 = DeviceHasFeatureLevel11();
  TArray<FString> Entries =
      UiTexts({TEXT("PCGraphicsSettings_VeryLow"), TEXT("PCGraphicsSettings_Low"), TEXT("PCGraphicsSettings_Normal")});
  if (bFeatureLevel11) {
    Entries.AddItem(UiText(TEXT("PCGraphicsSettings_High")));
    Entries.AddItem(UiText(TEXT("PCGraphicsSettings_VeryHigh")));
  }
  Entries.AddItem(UiText(TEXT("PCGraphicsSettings_Custom")));
  // A preset the list does not offer (a reduced high preset without feature level 11) shows as
  // custom.
  const INT Preset = FindPortPreset(_Context.mSettings);
  // Custom is the last entry, at index 5 with feature level 11 and at 3 without. A match of 4 on a
  // lesser device is not below 3 and so selects custom.
  const INT Custom = Entries.Num() - 1;
  SetListControl(_Context, PdOptions_PresetLabel, PdOptions_PresetList, UiText(TEXT("PCGraphicsSettings_Preset")),
                 Entries, Preset < Custom ? Preset : Custom);
}

void ApplyPresetToDialog(FPCConfigDialog& _Context, INT _Index) {
  if (_Index < 0 || _Index >= PortPresetCount) return;
  // Without feature level 11 the custom entry sits at index 3, the place of the high preset in the
  // full list. This test keeps a pick of custom there from applying that preset.
  if (_Index > PortPresetNormal && !DeviceHasFeatureLevel11()) return;
  CopyPresetQuality(_Context.mSettings, PortPresets[_Index]);
  // A preset changes many fields at once, so the controls are filled again from the settings, the
  // preset list included.
  FillPCConfigControls(_Context);
}

// Leaving full screen keeps the stored exclusive choice, so it is back in force on return. Stereo
// is cleared on the way and has to be chosen again.
void SetDialogFullscreen(FPCConfigDialog& _Context, bool _bOn) {
  _Context.mSettings.Fullscreen = _bOn ? 1 : 0;
  for (INT Id : {PdOptions_Exclusive, PdOptions_ResolutionList, PdOptions_ResolutionLabel}) Enable(_Context, Id, _bOn);
  // Must come before the resolution list is filled: it settles the stereo setting, and the list
  // offers only modes of that stereo state.
  SetDialogExclusive(_Context, _Context.mSettings.ExclusiveFullscreen != 0);
  FillResolutionList(_Context);
}

void SetDialogExclusive(FPCConfigDialog& _Context, bool _bOn) {
  PortSettings& Settings = _Context.mSettings;
  Settings.ExclusiveFullscreen = _bOn ? 1 : 0;
  // Exclusive mode has effect only together with full screen; the refresh rate is open to the
  // player only then.
  const bool bExclusive = Settings.Fullscreen && _bOn;
  Enable(_Context, PdOptions_RefreshList, bExclusive);
  Enable(_Context, PdOptions_RefreshLabel, bExclusive);
  SetDialogStereo(_Context, bExclusive && Settings.Stereoscopic3D);
}

// Takes the wish, then drops it when the other settings or the monitors rule stereo out, and makes
// the box agree. Callers pass the present value to have it judged again. A cleared wish is not
// remembered: going from double to triple buffering and back leaves stereo off.
void SetDialogStereo(FPCConfigDialog& _Context, bool _bOn) {
  PortSettings& Settings = _Context.mSettings;
  Settings.Stereoscopic3D = _bOn ? 1 : 0;
  const bool bAllowed = Settings.ExclusiveFullscreen && Settings.VSync && !Settings.TripleBuffering && AnyStereoMonitor();
  Enable(_Context, PdOptions_Stereo, bAllowed);
  if (!bAllowed) Settings.Stereoscopic3D = 0;
  CheckDlgButton(_Context.mDialog, PdOptions_Stereo, Settings.Stereoscopic3D ? BST_CHECKED : BST_UNCHECKED);
}

// Switches the reflection and Mantle boxes off and disables them for 32-bit, but leaves IBR and
// EnableMantle in the settings alone. Unticking 32-bit therefore brings the earlier choices back.
void SetDialog32Bit(FPCConfigDialog& _Context, bool _bOn) {
  _Context.mbRun32Bit = _bOn;
  const PortSettings& Settings = _Context.mSettings;
  CheckDlgButton(_Context.mDialog, PdOptions_IBR, !_bOn && Settings.IBR ? BST_CHECKED : BST_UNCHECKED);
  Enable(_Context, PdOptions_IBR, !_bOn);
  // A machine without Mantle keeps its box off whatever the 32-bit choice.
  const bool bMantle = IsMantleSupported();
  CheckDlgButton(_Context.mDialog, PdOptions_Mantle, !_bOn && bMantle && Settings.EnableMantle ? BST_CHECKED : BST_UNCHECKED);
  Enable(_Context, PdOptions_Mantle, !_bOn && bMantle);
}

// mResolutions and the list entries are built in step, so a selected index can be used on the
// array directly. The modes are filtered by the current stereo state.
void FillResolutionList(FPCConfigDialog& _Context) {
  const PortSettings& Settings = _Context.mSettings;
  _Context.mResolutions = GetResolutions(ChosenMonitor(_Context), true, Settings.Stereoscopic3D != 0);
  TArray<FString> Entries;
  // When the stored size is not offered, the first entry stands in, and the SelectResolution call
  // below writes its size into the settings.
  INT Selected = 0;
  for (INT Index = 0; Index < _Context.mResolutions.Num(); ++Index) {
    const PdDisplayMode& Mode = _Context.mResolutions(Index);
    if (Mode.MultiDisplayKind == 1 || Mode.MultiDisplayKind == 2) {
      Entries.AddItem(FString::Printf(TEXT("%i x %i (%s)"), (INT)Mode.Width, (INT)Mode.Height,
                                      Mode.MultiDisplayKind == 1 ? TEXT("Surround") : TEXT("Eyefinity")));
    } else {
      Entries.AddItem(FString::Printf(TEXT("%i x %i"), (INT)Mode.Width, (INT)Mode.Height));
    }
    if (Mode.Width == Settings.FullscreenWidth && Mode.Height == Settings.FullscreenHeight) Selected = Index;
  }
  SetListControl(_Context, PdOptions_ResolutionLabel, PdOptions_ResolutionList,
                 UiText(TEXT("PCDisplaySettings_DisplayResolution")), Entries, Selected);
  SelectResolution(_Context, Selected);
}

// Stores the size at that index and rebuilds the refresh list for it. An invalid index, as with an
// empty resolution list, keeps the stored size but still rebuilds the rates.
void SelectResolution(FPCConfigDialog& _Context, INT _Index) {
  PortSettings& Settings = _Context.mSettings;
  if (_Context.mResolutions.IsValidIndex(_Index)) {
    Settings.FullscreenWidth = _Context.mResolutions(_Index).Width;
    Settings.FullscreenHeight = _Context.mResolutions(_Index).Height;
  }
  _Context.mRefreshRates = CollectRefreshRates(ChosenMonitor(_Context), Settings.FullscreenWidth,
                                               Settings.FullscreenHeight, Settings.Stereoscopic3D != 0);
  TArray<FString> Entries;
  // Starts on the highest rate, since the rates are ascending; an equal stored rate takes over in
  // the loop. With 60, 120 and 144 Hz and a stored 120, index 1 is selected. With no rates it is
  // -1 and nothing is selected.
  INT Selected = _Context.mRefreshRates.Num() - 1;
  for (INT Index = 0; Index < _Context.mRefreshRates.Num(); ++Index) {
    Entries.AddItem(FString::Printf(TEXT("%i Hz"), (INT)_Context.mRefreshRates(Index)));
    if (_Context.mRefreshRates(Index) == Settings.RefreshRate) Selected = Index;
  }
  SetListControl(_Context, PdOptions_RefreshLabel, PdOptions_RefreshList, UiText(TEXT("PCDisplaySettings_RefreshRate")),
                 Entries, Selected);
}

void SelectRefreshRate(FPCConfigDialog& _Context, INT _Index) {
  // The index refers to the rates gathered by the last SelectResolution; one outside them, such as
  // the -1 of an empty selection, changes nothing.
  if (_Context.mRefreshRates.IsValidIndex(_Index)) _Context.mSettings.RefreshRate = _Context.mRefreshRates(_Index);
}

TArray<DWORD> CollectRefreshRates(const PdMonitor& _Monitor, DWORD _Width, DWORD _Height, bool _bStereo) {
  // The set drops rates that several modes share and keeps the rest ascending, which the default
  // selection in SelectResolution relies on. Modes at 60, 144 and 60 Hz give 60 and 144.
  std::set<DWORD> Rates;
  for (const PdDisplayMode& Mode : _Monitor.mDisplayModes) {
    if (Mode.Width == _Width && Mode.Height == _Height && IsStereoMode(Mode) == _bStereo) Rates.insert(Mode.Refresh);
  }
  TArray<DWORD> Result;
  for (DWORD Rate : Rates) Result.AddItem(Rate);
  return Result;
}
