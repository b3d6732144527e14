// The options dialog the launcher opens: the player edits a copy of the settings record on a
// display tab (renderer, full screen, resolution, refresh rate, v-sync, stereo 3D, the 32-bit
// build) and a graphics tab (preset, qualities, texture filtering, the texture pool, six switches).
// OK hands the copy back, Cancel drops it. The dialog is the program's dialog resource 105; its
// captions are placeholders replaced by localised texts.
#pragma once

#include "CoreTypes.h"
#include "PdMonitor.h"
#include "PortSettings.h"
#include "UnArray.h"
#include "WinWindow.h"

// What the dialog works on, attached to its window as the property "PCConfigDialog".
struct FPCConfigDialog {
  PortSettings mSettings;
  HWND mDialog{};
  // The 32-bit build as chosen in the dialog; written to the registry when OK is pressed.
  bool mbRun32Bit = false;
  bool mbRun32BitRead = false;
  // The entries of the resolution and refresh-rate lists, in list order.
  TArray<PdDisplayMode> mResolutions;
  TArray<DWORD> mRefreshRates;
};

// In benchmark mode true at once, without a dialog. Otherwise runs the dialog on a copy of the
// record: OK copies the result back, writes the 32-bit choice, and returns true; Cancel, closing it
// or a dialog that cannot be made return false and change nothing.
bool ShowPCConfigDialog(PortSettings& _Settings, HWND _Owner);
intptr_t PCConfigDialogProc(HWND _Dialog, uint32_t _Message, WPARAM _WParam, LPARAM _LParam);

void InitPCConfigDialog(FPCConfigDialog& _Context, HWND _Dialog);
// Every control from the record.
void FillPCConfigControls(FPCConfigDialog& _Context);
// Shows one tab's controls (0 display, 1 graphics) and hides the other's.
void ShowPCConfigTab(FPCConfigDialog& _Context, INT _Tab);
void MoveDlgItemBy(HWND _Dialog, INT _Id, INT _Offset);
void FillPresetList(FPCConfigDialog& _Context);
// A preset's quality fields into the record, then every control again; ignored for the custom
// entry (and for the high presets without feature level 11, which the list does not offer).
void ApplyPresetToDialog(FPCConfigDialog& _Context, INT _Index);
void SetDialogFullscreen(FPCConfigDialog& _Context, bool _bOn);
void SetDialogExclusive(FPCConfigDialog& _Context, bool _bOn);
void SetDialogStereo(FPCConfigDialog& _Context, bool _bOn);
void SetDialog32Bit(FPCConfigDialog& _Context, bool _bOn);
void FillResolutionList(FPCConfigDialog& _Context);
void SelectResolution(FPCConfigDialog& _Context, INT _Index);
void SelectRefreshRate(FPCConfigDialog& _Context, INT _Index);
// The distinct refresh rates, ascending, of the monitor's modes of that size whose stereo kind
// (taken as set or not) is the flag.
TArray<DWORD> CollectRefreshRates(const PdMonitor& _Monitor, DWORD _Width, DWORD _Height, bool _bStereo);
