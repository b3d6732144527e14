/*
 * Asks the AMD and NVIDIA driver libraries which display modes span several screens, where the
 * primary screen lies inside them, and how to switch stereoscopic output. The AMD display library
 * is loaded at run time through a table of entry points, while NVAPI is called directly. Both
 * sides run alike: load once, mark or add modes in a monitor's list, create a stereo object for
 * the Direct3D device, switch stereo on and off, then release the stereo object before its library
 * goes. The state lives in file-level variables. A load is tried once, whether it succeeds or not,
 * until the matching unload clears the attempt flag.
 */
#include "PdVendorDisplay.h"

#include <atomic>
#include <cstdlib>

#include "D3D11.h"
#include "D3D11Drv.h"
#include "GpuVendor.h"
#include "PdApp.h"
#include "PdLog.h"
#include "PdMonitor.h"
#include "WinDrv.h"
#include "WinError.h"
#include "WinModules.h"

namespace {

// ---- AMD ----

const char* const ADLEntryPoints[] = {
    "ADL_Main_Control_Create",         "ADL_Main_Control_Destroy",    "ADL_Adapter_NumberOfAdapters_Get",
    "ADL_Adapter_AdapterInfo_Get",     "ADL_Display_SLSMapIndex_Get", "ADL_Display_SLSMapConfig_Get",
    "ADL_Display_Modes_Get",           "ADL_Display_DisplayMapConfig_Get", "ADL_Display_EdidData_Get",
    "ADL_Display_DisplayInfo_Get",
};
// Taken from the table itself, so that FADL::Entries has room for exactly the names listed.
enum { ADLEntryPointCount = sizeof(ADLEntryPoints) / sizeof(ADLEntryPoints[0]) };

// The index in each accessor is a position in ADLEntryPoints, so reordering the names there would
// cast a pointer to the wrong function type. The accessors do not check for null: LoadADL keeps
// either all entries or none, and callers test Module first.
struct FADL {
  // Separate from Module, so that a failed load is not repeated by each later call.
  bool bAttempted = false;
  HMODULE Module = nullptr;
  FARPROC Entries[ADLEntryPointCount] = {};
  ADL_ADAPTER_NUMBEROFADAPTERS_GET NumberOfAdapters() const { return (ADL_ADAPTER_NUMBEROFADAPTERS_GET)Entries[2]; }
  ADL_ADAPTER_ADAPTERINFO_GET AdapterInfoGet() const { return (ADL_ADAPTER_ADAPTERINFO_GET)Entries[3]; }
  ADL_DISPLAY_SLSMAPINDEX_GET SLSMapIndex() const { return (ADL_DISPLAY_SLSMAPINDEX_GET)Entries[4]; }
  ADL_DISPLAY_SLSMAPCONFIG_GET SLSMapConfig() const { return (ADL_DISPLAY_SLSMAPCONFIG_GET)Entries[5]; }
  ADL_DISPLAY_MODES_GET Modes() const { return (ADL_DISPLAY_MODES_GET)Entries[6]; }
  ADL_DISPLAY_DISPLAYMAPCONFIG_GET DisplayMapConfig() const { return (ADL_DISPLAY_DISPLAYMAPCONFIG_GET)Entries[7]; }
};
FADL GADL;
INT GCrossFireGpuCount = 1;

IAmdDxExt* GHD3DExtension = nullptr;
IAmdDxExtQuadBufferStereo* GHD3DStereo = nullptr;
// Set only after both the extension and its stereo interface exist, so code that sees it true may
// use GHD3DStereo.
std::atomic<bool> GHD3DReady{false};
std::atomic<bool> GQuadBufferStereoEnabled{false};

// ---- NVIDIA ----

bool GNVAPIAttempted = false;
std::atomic<bool> GNVAPILoaded{false};
bool GNvStereoEnabledInRegistry = false;
StereoHandle GNvStereoHandle = nullptr;
// The handle can exist while this is still false: creating it is only the first of three steps in
// CreateNvStereoHandle.
std::atomic<bool> GNvHandleReady{false};
std::atomic<bool> GNvStereoActivated{false};

// The memory callback of the display library: the C library's allocator, so its lists go back
// with free.
void* ADLAllocate(int _Size) { return _Size > 0 ? malloc((size_t)_Size) : nullptr; }

void QueryCrossFireGpuCount() {
  INT PrimaryDisplay = 0;
  FindPrimaryDisplayDevice(&PrimaryDisplay);
  HMODULE Module = LoadLibrary("atiags.dll");
  if (!Module) Module = LoadLibrary("atiags64.dll");
  // Starting from 0 sends a missing library or entry point into the same branch as a failed query,
  // because only a result of 1 counts as success.
  int Result = 0;
  int Count = 1;
  if (Module) {
    const AGS_CROSSFIRE_GET_GPU_COUNT GetCount =
        (AGS_CROSSFIRE_GET_GPU_COUNT)GetProcAddress(Module, "agsCrossfireGetGPUCount");
    if (GetCount) Result = GetCount(PrimaryDisplay, &Count);
    // The library is needed for this single question and is released right after it.
    FreeLibrary(Module);
  }
  if (Result == 1) {
    GCrossFireGpuCount = Count;
    PortLog("[Render] CROSSFIRE GPU count %i.", GCrossFireGpuCount);
  } else {
    GCrossFireGpuCount = 1;
    PortLog("[Render] CROSSFIRE GPU count query failed, no multi-gpu optimizations.");
  }
  // Reported after a failure as well, so the receiver then gets 1 and not an outdated number.
  ReportCrossFireGpuCount(GCrossFireGpuCount);
}

// The entries are cleared with the module because they point into code that FreeLibrary may unmap.
// A null Module is also what IsADLLoaded and FindEyefinityModes test.
void ForgetADLModule() {
  FreeLibrary(GADL.Module);
  GADL.Module = nullptr;
  for (FARPROC& Entry : GADL.Entries) Entry = nullptr;
}

// The primary column of an SLS grid: the middle screen of three or four, the third of five or six.
INT PrimaryColumn(INT _Columns) {
  // Columns count from 0: of three columns, number 1 is the middle one, and of five, number 2.
  // Grids of one or two columns use the first.
  if (_Columns == 3 || _Columns == 4) return 1;
  if (_Columns == 5 || _Columns == 6) return 2;
  return 0;
}

// Screens across (or down) a spanning surface, as the log line counts them.
INT SpanCount(DWORD _Surface, DWORD _Primary) {
  // Rounds to the nearest whole screen, because bezel correction makes the surface wider than its
  // screens together: 6000 over 1920 is 3.125, plus 0.5 is 3.625, which gives 3. A primary size of
  // 0 gives 0 instead of a division by zero.
  return _Primary ? (INT)((FLOAT)_Surface / (FLOAT)_Primary + 0.5f) : 0;
}

// The lists one search got from the display library; all go back with free.
struct FADLLists {
  AdapterInfo* Adapters = nullptr;
  ADLDisplayMap* Maps = nullptr;
  ADLDisplayTarget* Targets = nullptr;
  ADLSLSTarget* SLSTargets = nullptr;
  ADLSLSMode* Native = nullptr;
  ADLBezelTransientMode* Bezel = nullptr;
  ADLBezelTransientMode* Transient = nullptr;
  ADLSLSOffset* Offsets = nullptr;
  ADLMode* Modes = nullptr;
  // Runs between two adapters and again from the destructor. Setting the pointers to null keeps
  // the second run from freeing a list twice and gives the next adapter's queries empty pointers
  // to fill. The adapter list itself is left alone, as the caller is still walking through it.
  void FreeAdapterLists() {
    free(Maps);
    free(Targets);
    free(SLSTargets);
    free(Native);
    free(Bezel);
    free(Transient);
    free(Offsets);
    free(Modes);
    Maps = nullptr;
    Targets = nullptr;
    SLSTargets = nullptr;
    Native = nullptr;
    Bezel = nullptr;
    Transient = nullptr;
    Offsets = nullptr;
    Modes = nullptr;
  }
  // Covers the early returns and the exception path of FindEyefinityModes, which have no clean-up
  // of their own.
  ~FADLLists() {
    FreeAdapterLists();
    free(Adapters);
  }
};

// Marks the modes of one adapter's SLS group; false when the whole search must stop.
bool MarkEyefinityModesOfAdapter(TArray<PdDisplayMode>& _Modes, INT _Adapter, FADLLists& _Lists) {
  int NumMaps = 0;
  int NumTargets = 0;
  // This is the only failure that ends the whole search. The later ones return true, so another
  // adapter entry with the same display number still gets its turn.
  if (GADL.DisplayMapConfig()(_Adapter, &NumMaps, &_Lists.Maps, &NumTargets, &_Lists.Targets, 1) != ADL_OK) {
    PortLog("[Render] ADL_Display_DisplayMapConfig_Get() failed");
    return false;
  }
  // Only the first map of several displays is an SLS group.
  const ADLDisplayMap* Map = nullptr;
  for (int Index = 0; Index < NumMaps && _Lists.Maps; ++Index) {
    if (_Lists.Maps[Index].iNumDisplayTarget >= 2) {
      Map = &_Lists.Maps[Index];
      break;
    }
  }
  // An adapter without a group of displays has nothing to mark, which is no error.
  if (!Map) return true;
  TArray<ADLDisplayTarget> MapTargets;
  // The library returns the targets of all maps in one list; the index query below wants only
  // those of the chosen map.
  for (int Index = 0; Index < NumTargets && _Lists.Targets; ++Index) {
    if (_Lists.Targets[Index].iDisplayMapIndex == Map->iDisplayMapIndex) MapTargets.AddItem(_Lists.Targets[Index]);
  }
  int SLSMapIndex = -1;
  // The count is tested first because taking the address of element 0 needs an element.
  if (MapTargets.Num() == 0 ||
      GADL.SLSMapIndex()(_Adapter, MapTargets.Num(), &MapTargets(0), &SLSMapIndex) != ADL_OK) {
    PortLog("[Render] ADL_Display_SLSMapIndex_Get() failed");
    return true;
  }
  ADLSLSMap SLSMap;
  int NumSLSTargets = 0, NumNative = 0, NumBezel = 0, NumTransient = 0, NumOffsets = 0;
  if (GADL.SLSMapConfig()(_Adapter, SLSMapIndex, &SLSMap, &NumSLSTargets, &_Lists.SLSTargets, &NumNative,
                          &_Lists.Native, &NumBezel, &_Lists.Bezel, &NumTransient, &_Lists.Transient, &NumOffsets,
                          &_Lists.Offsets, 2) != ADL_OK) {
    PortLog("[Render] ADL_Display_SLSMapConfig_Get() failed");
    return true;
  }
  const INT Rows = SLSMap.grid.iSLSGridRow;
  const INT Columns = SLSMap.grid.iSLSGridColumn;
  // A grid of three columns and one row must come with exactly three targets. The check also keeps
  // Rows and Columns above zero for the divisions further down.
  if (Map->iNumDisplayTarget != Rows * Columns || Rows <= 0 || Columns <= 0) {
    PortLog("[Render] Mismatch between numDisplayTargets and number of displays in SLS grid");
    return true;
  }
  int NumModes = 0;
  if (GADL.Modes()(_Adapter, -1, &NumModes, &_Lists.Modes) != ADL_OK || NumModes <= 0 || !_Lists.Modes) {
    PortLog("[Render] ADL_Display_Modes_Get() failed");
    return true;
  }
  // The first listed mode speaks for the whole group. Reading it is possible because the check
  // above has ruled out an empty list.
  const bool bLandscape = _Lists.Modes[0].iOrientation == 0 || _Lists.Modes[0].iOrientation == 180;
  // Two by two (or two by one) at 4K is one tiled monitor, not a group.
  const INT MapWidth = Map->displayMode.iXRes;
  const INT MapHeight = Map->displayMode.iYRes;
  if (Columns == 2 && Rows <= 2 &&
      ((MapWidth == 3840 && MapHeight == 2160) || (MapWidth == 2160 && MapHeight == 3840))) {
    return true;
  }
  // The primary screen: the middle column of the bottom row; where no target sits there, the
  // bottom row's first column, else the first target.
  const INT WantedX = PrimaryColumn(Columns);
  const INT WantedY = Rows - 1;
  const ADLSLSTarget* Primary = nullptr;
  for (int Pass = 0; Pass < 2 && !Primary; ++Pass) {
    for (int Index = 0; Index < NumSLSTargets && _Lists.SLSTargets; ++Index) {
      const ADLSLSTarget& Target = _Lists.SLSTargets[Index];
      if (Target.iSLSGridPositionX == (Pass == 0 ? WantedX : 0) && Target.iSLSGridPositionY == WantedY) {
        Primary = &Target;
        break;
      }
    }
  }
  if (!Primary && NumSLSTargets > 0 && _Lists.SLSTargets) Primary = &_Lists.SLSTargets[0];
  // Without any target, the primary screen falls to column 0 of the bottom row.
  const INT PrimaryGridX = Primary ? Primary->iSLSGridPositionX : 0;
  const INT PrimaryGridY = Primary ? Primary->iSLSGridPositionY : WantedY;
  const INT PrimaryDisplay = Primary ? Primary->displayTarget.displayID.iDisplayLogicalIndex : -1;

  // A bezel or transient mode places the primary screen by its offset for the primary display.
  auto MarkByOffset = [&](PdDisplayMode& _Mode, const ADLBezelTransientMode& _Listed) {
    // Kind 2 marks a mode found through the AMD library; FindSurroundModes uses 1.
    _Mode.MultiDisplayKind = 2;
    for (int Index = 0; Index < NumOffsets && _Lists.Offsets; ++Index) {
      const ADLSLSOffset& Offset = _Lists.Offsets[Index];
      // An offset belongs to one mode and one display, and both must match. If none does, the mode
      // still counts as spanning, but it keeps the zeroed primary rectangle and stays without
      // bezel correction.
      if (Offset.iBezelModeIndex != _Listed.iSLSModeIndex) continue;
      if (Offset.displayID.iDisplayLogicalIndex != PrimaryDisplay) continue;
      _Mode.BezelCorrected = 1;
      _Mode.PrimaryX = Offset.iBezelOffsetX;
      _Mode.PrimaryY = Offset.iBezelOffsetY;
      _Mode.PrimaryWidth = (DWORD)Offset.iDisplayWidth;
      _Mode.PrimaryHeight = (DWORD)Offset.iDisplayHeight;
      _Mode.PrimaryAspect = Offset.iDisplayHeight ? (FLOAT)Offset.iDisplayWidth / (FLOAT)Offset.iDisplayHeight : 0.0f;
      break;
    }
  };
  auto SameSize = [](const PdDisplayMode& _Mode, const ADLMode& _Listed) {
    return (INT)_Mode.Width == _Listed.iXRes && (INT)_Mode.Height == _Listed.iYRes;
  };

  // The first list that contains the mode's size decides: native, then bezel, then transient. A
  // size found in two lists is thus marked once, by the earlier one.
  for (PdDisplayMode& Mode : _Modes) {
    bool bMarked = false;
    for (int Index = 0; Index < NumNative && _Lists.Native && !bMarked; ++Index) {
      if (!SameSize(Mode, _Lists.Native[Index].displayMode)) continue;
      Mode.MultiDisplayKind = 2;
      // In landscape, 5760 x 1080 on three columns and one row gives a primary screen of 1920 x
      // 1080. With the primary in grid column 1 and row 0, it starts at x 1920, y 0.
      Mode.PrimaryWidth = (bLandscape ? Mode.Width : Mode.Height) / (DWORD)Columns;
      Mode.PrimaryHeight = (bLandscape ? Mode.Height : Mode.Width) / (DWORD)Rows;
      Mode.PrimaryX = (INT)Mode.PrimaryWidth * PrimaryGridX;
      Mode.PrimaryY = PrimaryGridY * (INT)Mode.PrimaryHeight;
      Mode.PrimaryAspect = Mode.PrimaryHeight ? (FLOAT)Mode.PrimaryWidth / (FLOAT)Mode.PrimaryHeight : 0.0f;
      bMarked = true;
    }
    for (int Index = 0; Index < NumBezel && _Lists.Bezel && !bMarked; ++Index) {
      if (!SameSize(Mode, _Lists.Bezel[Index].displayMode)) continue;
      MarkByOffset(Mode, _Lists.Bezel[Index]);
      bMarked = true;
    }
    for (int Index = 0; Index < NumTransient && _Lists.Transient && !bMarked; ++Index) {
      if (!SameSize(Mode, _Lists.Transient[Index].displayMode)) continue;
      MarkByOffset(Mode, _Lists.Transient[Index]);
      bMarked = true;
    }
    if (!bMarked) continue;
    // Only marked modes get a surface size; the others keep the zeros set before the search.
    Mode.SurfaceWidth = Mode.Width;
    Mode.SurfaceHeight = Mode.Height;
    PortLog("[Render] Detected %dx%d Eyefinity mode @ %dx%d, primary rect = (%d, %d, %d, %d), bezel corrected: %s",
            SpanCount(Mode.SurfaceWidth, Mode.PrimaryWidth), SpanCount(Mode.SurfaceHeight, Mode.PrimaryHeight),
            Mode.Width, Mode.Height, Mode.PrimaryX, Mode.PrimaryY, Mode.PrimaryWidth, Mode.PrimaryHeight,
            (Mode.BezelCorrected & 0xFF) ? "yes" : "no");
  }
  return true;
}

}  // namespace

// ---- AMD ----

void LoadADL() {
  // A second call does nothing, even after a failure, until UnloadADL has cleared the flag.
  if (GADL.bAttempted) return;
  GADL.bAttempted = true;
  GCrossFireGpuCount = 1;
  PortLog("[Render] Loading ADL...");
  HMODULE Module = LoadLibrary("atiadlxx.dll");
  if (!Module) Module = LoadLibrary("atiadlxy.dll");
  if (!Module) {
    PortLog("[Render] Failed to load ADL!");
    return;
  }
  GADL.Module = Module;
  for (INT Index = 0; Index < ADLEntryPointCount; ++Index) {
    GADL.Entries[Index] = GetProcAddress(Module, ADLEntryPoints[Index]);
    // One missing entry point gives up the whole library, which is what lets the accessors go
    // without null checks.
    if (!GADL.Entries[Index]) {
      PortLog("[Render] Failed to get ADL function pointers");
      ForgetADLModule();
      return;
    }
  }
  // The library has to be initialised before its other functions are used. It receives the
  // allocator here, which is why FADLLists can hand its lists back with free.
  if (((ADL_MAIN_CONTROL_CREATE)GADL.Entries[0])(&ADLAllocate, 1) != ADL_OK) {
    PortLog("[Render] ADL_Main_Control_Create() failed");
    ForgetADLModule();
    return;
  }
  // Reached only with the display library running; on other machines the count keeps the 1 set
  // above.
  QueryCrossFireGpuCount();
  PortLog("[Render] Done loading ADL and AGS");
}

bool IsADLLoaded() { return GADL.Module != nullptr; }

void UnloadADL() {
  if (!GADL.bAttempted) return;
  PortLog("[Render] Unloading ADL...");
  try {
    if (GADL.Module) {
      // The order matters: first the stereo objects, then the library's own shutdown, and only
      // then the module that contains the code of that shutdown.
      ReleaseHD3DExtension();
      const ADL_MAIN_CONTROL_DESTROY Destroy =
          (ADL_MAIN_CONTROL_DESTROY)GetProcAddress(GADL.Module, "ADL_Main_Control_Destroy");
      if (Destroy) Destroy();
      ForgetADLModule();
    }
  } catch (...) {
    PortLog("[Render] An exception occurred while unloading ADL");
  }
  // Allows LoadADL to try again.
  GADL.bAttempted = false;
  PortLog("[Render] Done unloading ADL");
}

INT GetCrossFireGpuCount() { return GCrossFireGpuCount; }

void FindEyefinityModes(TArray<PdDisplayMode>& _Modes, INT _DisplayDeviceNumber) {
  if (!GADL.Module) return;
  PortLog("[Render] Querying ADL for Eyefinity modes");
  // Clears the marks of an earlier search, so a mode that is no longer matched, or an adapter
  // query that fails, leaves an ordinary single-screen mode.
  for (PdDisplayMode& Mode : _Modes) {
    Mode.MultiDisplayKind = 0;
    Mode.BezelCorrected = 0;
    Mode.PrimaryX = Mode.PrimaryY = 0;
    Mode.PrimaryWidth = Mode.PrimaryHeight = 0;
    Mode.SurfaceWidth = Mode.SurfaceHeight = 0;
    Mode.PrimaryAspect = 0.0f;
  }
  // Declared outside the try block so that its lists are freed on each way out, also after an
  // exception was caught.
  FADLLists Lists;
  try {
    int AdapterCount = 0;
    if (GADL.NumberOfAdapters()(&AdapterCount) != ADL_OK || AdapterCount <= 0) return;
    const size_t Bytes = sizeof(AdapterInfo) * (size_t)AdapterCount;
    Lists.Adapters = (AdapterInfo*)calloc((size_t)AdapterCount, sizeof(AdapterInfo));
    if (!Lists.Adapters) return;
    // A failed query turns into zero adapters: the loop is skipped and the list is still freed.
    if (GADL.AdapterInfoGet()(Lists.Adapters, (int)Bytes) != ADL_OK) AdapterCount = 0;
    for (INT Adapter = 0; Adapter < AdapterCount; ++Adapter) {
      const AdapterInfo& Info = Lists.Adapters[Adapter];
      // The operating system's display number ties the adapter to the monitor whose modes were
      // passed in. Several entries may carry the same number, so the loop goes on after a match.
      if (Info.iOSDisplayIndex != _DisplayDeviceNumber) continue;
      const bool bGoOn = MarkEyefinityModesOfAdapter(_Modes, Info.iAdapterIndex, Lists);
      Lists.FreeAdapterLists();
      if (!bGoOn) break;
    }
  } catch (...) {
    PortLog("[Render] ADL queries failed due to an exception.");
  }
}

bool CreateHD3DExtension(ID3D11Device* _Device) {
  if (GHD3DReady) return true;
  // Only finds the driver library if it is already in the process, and does not load it. The
  // Direct3D device therefore has to exist before this can succeed.
  HMODULE Module = GetModuleHandle("atidxx64.dll");
  const AMD_DX_EXT_CREATE11 Create = Module ? (AMD_DX_EXT_CREATE11)GetProcAddress(Module, "AmdDxExtCreate11") : nullptr;
  if (Create && _Device && Create(_Device, &GHD3DExtension) == S_OK && GHD3DExtension) {
    PortLog("[Render] AMD HD3D Extension created.");
    unsigned Major = 0, Minor = 0;
    if (GHD3DExtension->GetVersion(&Major, &Minor) == S_OK) {
      PortLog("[Render] AMD HD3D Extension Version: %d.%d\n", (INT)Major, (INT)Minor);
    }
    // The extension can exist without this interface. In that case the code falls through to the
    // failure path, which releases the extension again.
    GHD3DStereo = (IAmdDxExtQuadBufferStereo*)GHD3DExtension->GetExtInterface(AmdDxExtQuadBufferStereoId);
    if (GHD3DStereo) {
      PortLog("[Render] AMD HD3D Interface created.");
      PortLog("[Render] AMD HD3D initialized successfully.");
      GHD3DReady = true;
      return true;
    }
  }
  PortLog("[Render] AMD HD3D failed to initialize. (Most likely cause: there is no 3D support)");
  ReleaseHD3DExtension();
  return false;
}

void ReleaseHD3DExtension() {
  if (GHD3DStereo) {
    // Stereo has to be switched off while the interface is still there to do it.
    if (GQuadBufferStereoEnabled && GHD3DReady) {
      if (GHD3DStereo->EnableQuadBufferStereo(false) == S_OK) {
        GQuadBufferStereoEnabled = false;
        PortLog("[Render] AMD HD3D: Disabled Quad Buffer Stereo.");
      } else {
        PortLog("[Render] AMD HD3D: Failed to disable Quad Buffer Stereo.");
      }
    }
    // The interface was obtained from the extension, so it is released before it.
    GHD3DStereo->Release();
    GHD3DStereo = nullptr;
    PortLog("[Render] AMD HD3D: Released Quad Buffer Stereo Interface.");
  }
  if (GHD3DExtension) {
    GHD3DExtension->Release();
    GHD3DExtension = nullptr;
    PortLog("[Render] AMD HD3D: Released Quad Buffer Stereo Extension.");
  }
  GHD3DReady = false;
}

bool IsHD3DReady() { return GHD3DReady; }

bool AddHD3DStereoModes(PdMonitor& _Monitor) {
  if (!GHD3DStereo) return false;
  unsigned Count = 0;
  TArray<DXGI_MODE_DESC> Listed;
  // The first call, without a buffer, only asks for the number of modes; the second fills the
  // list. If either fails, the count becomes 0 and no mode is added from a partly filled list.
  if (GHD3DStereo->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0, &Count, nullptr) == S_OK && Count > 0) {
    Listed.AddZeroed((INT)Count);
    if (GHD3DStereo->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0, &Count, &Listed(0)) != S_OK) Count = 0;
  } else {
    Count = 0;
  }
  INT Appended = 0;
  // Also bounded by the list's size, because the second call writes Count again and could return a
  // larger number.
  for (unsigned Index = 0; Index < Count && (INT)Index < Listed.Num(); ++Index) {
    const DXGI_MODE_DESC& Desc = Listed((INT)Index);
    PdDisplayMode Mode;
    Mode.Width = Desc.Width;
    Mode.Height = Desc.Height;
    const DXGI_RATIONAL& Rate = Desc.RefreshRate;
    // Rounded to whole hertz: 60000 / 1001 is 59.94, plus 0.5 is 60.44, which becomes 60. A zero
    // denominator gives 0.
    Mode.Refresh = Rate.Denominator ? (DWORD)((DOUBLE)Rate.Numerator / Rate.Denominator + 0.5) : 0;
    Mode.MultiDisplayKind = 0;
    // Kind 4 marks a stereo mode of this interface; AddNvStereoModes uses 3.
    Mode.StereoKind = 4;
    bool bListed = false;
    for (const PdDisplayMode& Known : _Monitor.mDisplayModes) {
      // The search includes modes added by earlier rounds of this loop. Rates that differ only
      // before rounding, such as 59.94 and 60, therefore end up as one entry.
      if (Known.Width == Mode.Width && Known.Height == Mode.Height && Known.Refresh == Mode.Refresh &&
          Known.MultiDisplayKind == 0 && Known.StereoKind == 4) {
        bListed = true;
        break;
      }
    }
    if (bListed) continue;
    _Monitor.mDisplayModes.AddItem(Mode);
    ++Appended;
  }
  PortLog("[Render] AMD HD3D: Device %i has %i stereo modes.", _Monitor.mDisplayDeviceNumber, Appended);
  // False also when each mode was already listed, so a second run over an unchanged list answers
  // false.
  return Appended > 0;
}

bool IsQuadBufferStereoEnabled() { return GQuadBufferStereoEnabled; }

// ---- NVIDIA ----

void LoadNVAPI() {
  if (GNVAPIAttempted) return;
  GNVAPIAttempted = true;
  PortLog("[Render] Loading NVAPI...");
  if (NvAPI_Initialize() != NVAPI_OK) {
    PortLog("[Render] Failed to load NVAPI");
    return;
  }
  NvU8 Enabled = 0;
  // An error here only leaves stereo off. The library still counts as loaded, because the search
  // for Surround modes does not depend on stereo.
  if (NvAPI_Stereo_IsEnabled(&Enabled) != NVAPI_OK) {
    PortLog("[Render] NVidia 3D Vision NvAPI_Stereo_IsEnabled error.");
  } else {
    GNvStereoEnabledInRegistry = Enabled != 0;
    PortLog(GNvStereoEnabledInRegistry ? "[Render] NVidia 3D Vision is enabled in the registry."
                                       : "[Render] NVidia 3D Vision is disabled in the registry.");
  }
  GNVAPILoaded = true;
  PortLog("[Render] Done loading NVAPI");
}

bool IsNVAPILoaded() { return GNVAPILoaded; }

void UnloadNVAPI() {
  if (!GNVAPIAttempted) return;
  PortLog("[Render] Unloading NVAPI");
  // The handle must go while NVAPI can still be called.
  ReleaseNvStereoHandle();
  NvAPI_Unload();
  GNVAPIAttempted = false;
  GNVAPILoaded = false;
  GNvStereoEnabledInRegistry = false;
  PortLog("[Render] Done unloading NVAPI");
}

bool CreateNvStereoHandle(ID3D11Device* _Device) {
  if (!GNvStereoEnabledInRegistry) return false;
  if (GNvHandleReady) return true;
  // A handle left from an earlier attempt that failed in a later step is used again, so a retry
  // goes on from there without creating a second one.
  if (!GNvStereoHandle && NvAPI_Stereo_CreateHandleFromIUnknown(_Device, &GNvStereoHandle) != NVAPI_OK) {
    GNvStereoHandle = nullptr;
    PortLog("[Render] NVidia 3D Vision NvAPI_Stereo_CreateHandleFromIUnknown error.");
    return false;
  }
  // In direct mode the program draws each eye itself and names the current one through
  // SelectNvStereoEye.
  if (NvAPI_Stereo_SetDriverMode(NVAPI_STEREO_DRIVER_MODE_DIRECT) != NVAPI_OK) {
    PortLog("[Render] NVidia 3D Vision NvAPI_Stereo_SetDriverMode error.");
    return false;
  }
  PortLog("[Render] NVidia 3D Vision Driver Mode Set To: Direct");
  // Binds the notification to the window handle as it is at this moment, so the port's window
  // should exist before this call.
  if (NvAPI_Stereo_SetNotificationMessage(GNvStereoHandle, (uint64_t)GetPortWindowHandle(), PdApp_NvStereoMessage) !=
      NVAPI_OK) {
    PortLog("[Render] NVidia 3D Vision NvAPI_Stereo_SetNotificationMessage error.");
    return false;
  }
  PortLog("[Render] NVidia 3D Vision Message Notification set.");
  GNvHandleReady = true;
  return true;
}

void ReleaseNvStereoHandle() {
  if (GNvStereoHandle) {
    // Deactivation needs the handle and so comes before its destruction. The flag is cleared only
    // if the driver agreed.
    if (GNvStereoActivated && GNvHandleReady && NvAPI_Stereo_Deactivate(GNvStereoHandle) == NVAPI_OK) {
      GNvStereoActivated = false;
    }
    NvAPI_Stereo_DestroyHandle(GNvStereoHandle);
    GNvStereoHandle = nullptr;
  }
  GNvHandleReady = false;
}

bool IsNvStereoHandleReady() { return GNvHandleReady; }

bool AddNvStereoModes(PdMonitor& _Monitor) {
  // Taken before the loop because the loop appends to the same list and would otherwise never
  // reach its end. Ten modes become twenty: the originals and a stereo copy of each.
  const INT Count = _Monitor.mDisplayModes.Num();
  for (INT Index = 0; Index < Count; ++Index) {
    // A copy, not a reference: AddItem may move the array's storage. There is no check for
    // duplicates, so this belongs once on a freshly made list; a second call would copy the stereo
    // copies as well.
    PdDisplayMode Stereo = _Monitor.mDisplayModes(Index);
    Stereo.StereoKind = 3;
    _Monitor.mDisplayModes.AddItem(Stereo);
  }
  return Count > 0;
}

void FindSurroundModes(TArray<PdDisplayMode>& _Modes) {
  if (!GNVAPILoaded) return;
  PortLog("[Render] Querying NVAPI for Surround modes");
  NvU32 DisplayId = 0;
  if (NvAPI_DISP_GetGDIPrimaryDisplayId(&DisplayId) != NVAPI_OK) {
    PortLog("[Render] NvAPI_DISP_GetGDIPrimaryDisplayId() failed");
    return;
  }
  for (PdDisplayMode& Mode : _Modes) {
    NV_RECT Viewports[NVAPI_MAX_VIEWPORTS];
    NvU8 BezelCorrected = 0;
    // A size the driver cannot answer for is skipped, and the search goes on with the next mode.
    if (NvAPI_Mosaic_GetDisplayViewportsByResolution(DisplayId, Mode.Width, Mode.Height, Viewports,
                                                     &BezelCorrected) != NVAPI_OK) {
      PortLog("[Render] NvAPI_Mosaic_GetDisplayViewportsByResolution() failed");
      continue;
    }
    INT Count = 0;
    while (Count < (INT)NVAPI_MAX_VIEWPORTS && Viewports[Count].top != Viewports[Count].bottom) ++Count;
    // An odd row of at least three: the middle screen is the primary one.
    if (Count < 3 || Count % 2 == 0) continue;
    // All screens must share the same top and bottom edge, which rules out grids of several rows.
    bool bOneRow = true;
    for (INT Index = 1; Index < Count; ++Index) {
      bOneRow &= Viewports[Index].top == Viewports[0].top && Viewports[Index].bottom == Viewports[0].bottom;
    }
    if (!bOneRow) continue;
    // Integer division finds the middle: index 1 of three screens, index 2 of five.
    const NV_RECT& Middle = Viewports[Count / 2];
    // Must come before the subtractions below, whose unsigned results would otherwise wrap to huge
    // sizes.
    if (Middle.right < Middle.left || Middle.bottom < Middle.top) continue;
    // The right and bottom edges belong to the screen, hence the 1: from 1920 to 3839 is 1920
    // pixels.
    const DWORD Width = Middle.right - Middle.left + 1;
    const DWORD Height = Middle.bottom - Middle.top + 1;
    // Only landscape screens are accepted; a group of upright or square ones stays unmarked.
    if (Width <= Height) continue;
    Mode.MultiDisplayKind = 1;
    Mode.BezelCorrected = BezelCorrected == 1 ? 1 : 0;
    Mode.PrimaryX = (INT)Middle.left;
    Mode.PrimaryY = (INT)Middle.top;
    Mode.PrimaryWidth = Width;
    Mode.PrimaryHeight = Height;
    Mode.SurfaceWidth = Mode.Width;
    Mode.SurfaceHeight = Mode.Height;
    Mode.PrimaryAspect = (FLOAT)Width / (FLOAT)Height;
    PortLog("[Render] Detected %dx%d Surround mode @ %dx%d, primary rect = (%d, %d, %d, %d)",
            SpanCount(Mode.SurfaceWidth, Width), SpanCount(Mode.SurfaceHeight, Height), Mode.Width, Mode.Height,
            Mode.PrimaryX, Mode.PrimaryY, Mode.PrimaryWidth, Mode.PrimaryHeight);
  }
}

void SelectNvStereoEye(bool _bLeft) {
  // Without active stereo there is no eye to choose, so callers may call this in mono too.
  if (!GNvStereoActivated || !GNvHandleReady) return;
  NvAPI_Stereo_SetActiveEye(GNvStereoHandle, _bLeft ? NVAPI_STEREO_EYE_LEFT : NVAPI_STEREO_EYE_RIGHT);
}

// ---- both ----

bool SwitchPortStereo(bool _bOn, bool _bActive) {
  // The answer says whether stereo is on afterwards, not whether the switch worked. AMD is asked
  // first: while its library is loaded and its stereo is off, the NVIDIA branch is not reached.
  if (_bOn) {
    if (IsADLLoaded() && !GQuadBufferStereoEnabled) {
      if (GHD3DReady) {
        if (GHD3DStereo->EnableQuadBufferStereo(true) == S_OK) {
          GQuadBufferStereoEnabled = true;
          PortLog("[Render] AMD HD3D: Enabled Quad Buffer Stereo.");
        } else {
          PortLog("[Render] AMD HD3D: Failed to enable Quad Buffer Stereo.");
        }
      }
      return GQuadBufferStereoEnabled;
    }
    if (GNVAPILoaded && !GNvStereoActivated) {
      if (!GNvHandleReady) return false;
      if (NvAPI_Stereo_Activate(GNvStereoHandle) == NVAPI_OK) GNvStereoActivated = true;
      return GNvStereoActivated;
    }
    // Reached when each loaded library already has its stereo on, or when none is loaded. The
    // caller's own state then stands only if one of the two flags confirms it.
    return _bActive && (GQuadBufferStereoEnabled || GNvStereoActivated);
  }
  if (IsADLLoaded() && GQuadBufferStereoEnabled) {
    if (GHD3DReady) {
      if (GHD3DStereo->EnableQuadBufferStereo(false) == S_OK) {
        GQuadBufferStereoEnabled = false;
        PortLog("[Render] AMD HD3D: Disabled Quad Buffer Stereo.");
      } else {
        PortLog("[Render] AMD HD3D: Failed to disable Quad Buffer Stereo.");
      }
    }
    // After a failed attempt to switch off, this is still true, so the caller learns that stereo
    // remains on.
    return GQuadBufferStereoEnabled;
  }
  if (GNVAPILoaded && GNvStereoActivated) {
    if (!GNvHandleReady) return false;
    if (NvAPI_Stereo_Deactivate(GNvStereoHandle) == NVAPI_OK) GNvStereoActivated = false;
    return GNvStereoActivated;
  }
  // Nothing left that renders stereo.
  return false;
}

INT ReadStereoLineOffset(IDXGISwapChain* _SwapChain) {
  // Only the AMD interface supplies a line offset; in the other cases it is 0.
  if (IsADLLoaded() && GHD3DReady && GHD3DStereo) return (INT)GHD3DStereo->GetLineOffset(_SwapChain);
  return 0;
}

void UnloadVendorDisplayLibraries() {
  UnloadADL();
  UnloadNVAPI();
  // UnloadADL leaves the count as it was, so it goes back to a single GPU here and is reported
  // again.
  GCrossFireGpuCount = 1;
  ReportCrossFireGpuCount(1);
}
