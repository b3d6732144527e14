// The graphics vendors' display libraries, headless: AMD's display library ("atiadlxx.dll" or
// "atiadlxy.dll"), its CrossFire query library ("atiags.dll" or "atiags64.dll") and the Direct3D
// driver extension of "atidxx64.dll" (quad-buffer stereo); NVIDIA's "nvapi64.dll" (3D Vision stereo
// and Surround display groups).
//
// No machine here has either vendor's driver: until a test installs one (InstallAmdDriver,
// InstallNvidiaDriver) the libraries are absent, LoadLibrary does not find them and every NvAPI_
// call answers NVAPI_LIBRARY_NOT_FOUND (or NVAPI_API_NOT_INITIALIZED before NvAPI_Initialize). An
// installed driver answers from the machine it was given and records every call in order
// (GetGpuVendorCalls), so a test both drives and observes it. A call can be made to fail by name.
//
// The AMD calls are reached the way the port reaches them: by name, through GetProcAddress on the
// loaded stand-in module. Lists they hand out are allocated with the allocation function given to
// ADL_Main_Control_Create; the caller frees them.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "WinDxgi.h"

// ======================================================================== AMD

enum : int {
  ADL_OK = 0,
  ADL_ERR = -1,
  ADL_ERR_NOT_INIT = -2,
  ADL_ERR_INVALID_PARAM = -3,
};

typedef void* (*ADL_MAIN_MALLOC_CALLBACK)(int);

// One display: its logical index (the one bezel offsets name) and its adapter.
struct ADLDisplayID {
  int iDisplayLogicalIndex = 0;
  int iDisplayPhysicalIndex = 0;
  int iDisplayLogicalAdapterIndex = 0;
  int iDisplayPhysicalAdapterIndex = 0;
};

struct ADLMode {
  int iAdapterIndex = 0;
  ADLDisplayID displayID;
  int iXPos = 0;
  int iYPos = 0;
  int iXRes = 0;
  int iYRes = 0;
  int iColourDepth = 32;
  float fRefreshRate = 60.0f;
  int iOrientation = 0;  // degrees: 0, 90, 180, 270
  int iModeFlag = 0;
  int iModeMask = 0;
  int iModeValue = 0;
};

// The adapter record: 1572 bytes, as the caller sizes its buffer.
struct AdapterInfo {
  int iSize = sizeof(AdapterInfo);
  int iAdapterIndex = 0;
  int iVendorID = 0;
  int iOSDisplayIndex = 0;  // the system's display-device number of the adapter's display
  int iPresent = 0;
  int iExist = 0;
  char strAdapterName[256] = {};
  char strDisplayName[256] = {};
  char Reserved[1572 - 6 * sizeof(int) - 512] = {};
};
static_assert(sizeof(AdapterInfo) == 1572, "the caller fetches 1572-byte records");

// A display map: displays the desktop treats as one (an SLS group when it has several targets).
struct ADLDisplayMap {
  int iDisplayMapIndex = 0;
  ADLMode displayMode;  // the map's whole size
  int iNumDisplayTarget = 0;
  int iFirstDisplayTargetArrayIndex = 0;
  int iDisplayMapMask = 0;
  int iDisplayMapValue = 0;
};

struct ADLDisplayTarget {
  ADLDisplayID displayID;
  int iDisplayMapIndex = 0;
  int iDisplayTargetMask = 0;
  int iDisplayTargetValue = 0;
};

struct ADLSLSGrid {
  int iAdapterIndex = 0;
  int iSLSGridIndex = 0;
  int iSLSGridRow = 1;
  int iSLSGridColumn = 1;
  int iSLSGridMask = 0;
  int iSLSGridValue = 0;
};

struct ADLSLSMap {
  int iAdapterIndex = 0;
  int iSLSMapIndex = 0;
  ADLSLSGrid grid;
  int iSurfaceMapIndex = 0;
  int iOrientation = 0;
  int iNumSLSTarget = 0;
  int iFirstSLSTargetArrayIndex = 0;
  int iNumNativeMode = 0;
  int iFirstNativeModeArrayIndex = 0;
  int iNumBezelMode = 0;
  int iFirstBezelModeArrayIndex = 0;
  int iNumBezelOffset = 0;
  int iFirstBezelOffsetArrayIndex = 0;
};

struct ADLSLSTarget {
  int iAdapterIndex = 0;
  int iSLSMapIndex = 0;
  ADLDisplayTarget displayTarget;
  int iSLSGridPositionX = 0;
  int iSLSGridPositionY = 0;
  ADLMode viewSize;
  int iSLSTargetMask = 0;
  int iSLSTargetValue = 0;
};

struct ADLSLSMode {
  int iAdapterIndex = 0;
  int iSLSMapIndex = 0;
  int iSLSModeIndex = 0;
  ADLMode displayMode;
  int iSLSNativeModeMask = 0;
  int iSLSNativeModeValue = 0;
};

// A bezel-corrected or transient mode of an SLS group.
struct ADLBezelTransientMode {
  int iAdapterIndex = 0;
  int iSLSMapIndex = 0;
  int iSLSModeIndex = 0;
  ADLMode displayMode;
  int iNumBezelOffset = 0;
  int iFirstBezelOffsetArrayIndex = 0;
  int iSLSBezelTransientModeMask = 0;
  int iSLSBezelTransientModeValue = 0;
};

// Where one display of the group sits in a bezel mode.
struct ADLSLSOffset {
  int iAdapterIndex = 0;
  int iSLSMapIndex = 0;
  ADLDisplayID displayID;
  int iBezelModeIndex = 0;
  int iBezelOffsetX = 0;
  int iBezelOffsetY = 0;
  int iDisplayWidth = 0;
  int iDisplayHeight = 0;
  int iBezelOffsetMask = 0;
  int iBezelOffsetValue = 0;
};

// The exports' types, as the caller takes them by name.
typedef int (*ADL_MAIN_CONTROL_CREATE)(ADL_MAIN_MALLOC_CALLBACK Malloc, int ConnectedAdaptersOnly);
typedef int (*ADL_MAIN_CONTROL_DESTROY)();
typedef int (*ADL_ADAPTER_NUMBEROFADAPTERS_GET)(int* Count);
typedef int (*ADL_ADAPTER_ADAPTERINFO_GET)(AdapterInfo* Info, int InputSize);
typedef int (*ADL_DISPLAY_DISPLAYMAPCONFIG_GET)(int AdapterIndex, int* NumDisplayMap, ADLDisplayMap** DisplayMaps,
                                                int* NumDisplayTarget, ADLDisplayTarget** DisplayTargets, int Options);
typedef int (*ADL_DISPLAY_SLSMAPINDEX_GET)(int AdapterIndex, int NumDisplayTarget, ADLDisplayTarget* DisplayTargets,
                                           int* SLSMapIndex);
typedef int (*ADL_DISPLAY_SLSMAPCONFIG_GET)(int AdapterIndex, int SLSMapIndex, ADLSLSMap* SLSMap, int* NumSLSTarget,
                                            ADLSLSTarget** SLSTargets, int* NumNativeMode, ADLSLSMode** NativeModes,
                                            int* NumBezelMode, ADLBezelTransientMode** BezelModes,
                                            int* NumTransientMode, ADLBezelTransientMode** TransientModes,
                                            int* NumSLSOffset, ADLSLSOffset** SLSOffsets, int Option);
typedef int (*ADL_DISPLAY_MODES_GET)(int AdapterIndex, int DisplayIndex, int* NumModes, ADLMode** Modes);
typedef int (*ADL_DISPLAY_EDIDDATA_GET)(int AdapterIndex, int DisplayIndex, void* EdidData);
typedef int (*ADL_DISPLAY_DISPLAYINFO_GET)(int AdapterIndex, int* NumDisplays, void** DisplayInfo, int ForceDetect);

// "agsCrossfireGetGPUCount" of the CrossFire library: 1 on success.
typedef int (*AGS_CROSSFIRE_GET_GPU_COUNT)(int DisplayIndex, int* Count);

// The Direct3D driver extension ("AmdDxExtCreate11" of "atidxx64.dll").
enum : unsigned {
  AmdDxExtQuadBufferStereoId = 2,
};
class IAmdDxExtInterface {
 public:
  virtual unsigned AddRef() = 0;
  virtual unsigned Release() = 0;

 protected:
  virtual ~IAmdDxExtInterface() = default;
};

class IAmdDxExtQuadBufferStereo : public IAmdDxExtInterface {
 public:
  virtual HRESULT EnableQuadBufferStereo(bool bEnable) = 0;
  // Without Modes, Count gets their number; with it, Count in is the room and out the modes written.
  virtual HRESULT GetDisplayModeList(DXGI_FORMAT Format, unsigned Flags, unsigned* Count, DXGI_MODE_DESC* Modes) = 0;
  // The right eye's first row in the swap chain's double-height back buffer.
  virtual unsigned GetLineOffset(IDXGISwapChain* SwapChain) = 0;
};

class IAmdDxExt : public IAmdDxExtInterface {
 public:
  virtual HRESULT GetVersion(unsigned* Major, unsigned* Minor) = 0;
  // Null when the driver offers no such interface.
  virtual IAmdDxExtInterface* GetExtInterface(unsigned Id) = 0;
};

typedef HRESULT (*AMD_DX_EXT_CREATE11)(IDXGIObject* Device, IAmdDxExt** Extension);

// ---- the AMD machine, for tests ----

struct FAdlAdapterSetup {
  AdapterInfo Info;  // iAdapterIndex is set from the position
  std::vector<ADLDisplayMap> DisplayMaps;
  std::vector<ADLDisplayTarget> DisplayTargets;
  int SLSMapIndex = 0;
  ADLSLSMap SLSMap;
  std::vector<ADLSLSTarget> SLSTargets;
  std::vector<ADLSLSMode> NativeModes;
  std::vector<ADLBezelTransientMode> BezelModes;
  std::vector<ADLBezelTransientMode> TransientModes;
  std::vector<ADLSLSOffset> Offsets;
  std::vector<ADLMode> DisplayModes;
};

struct FAmdMachine {
  // "atiadlxx.dll", "atiadlxy.dll", or "" for none.
  std::string AdlLibrary = "atiadlxx.dll";
  // "atiags.dll", "atiags64.dll", or "" for none.
  std::string AgsLibrary = "atiags64.dll";
  // Exports the display library lacks.
  std::set<std::string> MissingExports;
  std::vector<FAdlAdapterSetup> Adapters;
  int CrossFireGpuCount = 1;
  // The Direct3D driver "atidxx64.dll" with its extension, which a Direct3D 11 device on an AMD
  // adapter loads while it lives (D3D11.h).
  bool bDxExtension = true;
  bool bQuadBufferStereo = true;  // the extension offers interface 2
  std::vector<DXGI_MODE_DESC> StereoModes;
  unsigned LineOffset = 0;
  // Calls that fail, by name ("ADL_Main_Control_Create", "agsCrossfireGetGPUCount",
  // "EnableQuadBufferStereo", "GetVersion", ...).
  std::set<std::string> FailingCalls;
};

// Makes AMD's libraries present with this machine (state starts afresh), or absent.
void InstallAmdDriver(const FAmdMachine& Machine);
void UninstallAmdDriver();

// ======================================================================== NVIDIA

typedef int NvAPI_Status;
enum : NvAPI_Status {
  NVAPI_OK = 0,
  NVAPI_ERROR = -1,
  NVAPI_LIBRARY_NOT_FOUND = -2,
  NVAPI_API_NOT_INITIALIZED = -4,
  NVAPI_INVALID_ARGUMENT = -5,
  NVAPI_END_ENUMERATION = -7,
  NVAPI_STEREO_NOT_INITIALIZED = -140,
};

typedef uint8_t NvU8;
typedef uint32_t NvU32;
typedef struct FNvStereoHandle* StereoHandle;
typedef struct FNvDisplayHandle* NvDisplayHandle;
typedef struct FNvLogicalGpuHandle* NvLogicalGpuHandle;
typedef struct FNvPhysicalGpuHandle* NvPhysicalGpuHandle;
typedef char NvAPI_ShortString[64];

enum : NvU32 {
  NVAPI_STEREO_DRIVER_MODE_AUTOMATIC = 0,
  NVAPI_STEREO_DRIVER_MODE_DIRECT = 2,
  NVAPI_STEREO_EYE_RIGHT = 1,
  NVAPI_STEREO_EYE_LEFT = 2,
  NVAPI_MAX_VIEWPORTS = 16,
  NVAPI_MAX_LOGICAL_GPUS = 64,
  NVAPI_MAX_PHYSICAL_GPUS = 64,
};

// Inclusive pixel coordinates.
struct NV_RECT {
  NvU32 left = 0;
  NvU32 top = 0;
  NvU32 right = 0;
  NvU32 bottom = 0;
};

// Loads "nvapi64.dll" and looks up its "nvapi_QueryInterface".
NvAPI_Status NvAPI_Initialize();
NvAPI_Status NvAPI_Unload();
NvAPI_Status NvAPI_Stereo_IsEnabled(NvU8* IsEnabled);
NvAPI_Status NvAPI_Stereo_CreateHandleFromIUnknown(IDXGIObject* Device, StereoHandle* Handle);
NvAPI_Status NvAPI_Stereo_DestroyHandle(StereoHandle Handle);
NvAPI_Status NvAPI_Stereo_SetDriverMode(NvU32 Mode);
NvAPI_Status NvAPI_Stereo_SetNotificationMessage(StereoHandle Handle, uint64_t Window, uint64_t Message);
NvAPI_Status NvAPI_Stereo_Activate(StereoHandle Handle);
NvAPI_Status NvAPI_Stereo_Deactivate(StereoHandle Handle);
NvAPI_Status NvAPI_Stereo_SetActiveEye(StereoHandle Handle, NvU32 Eye);
NvAPI_Status NvAPI_DISP_GetGDIPrimaryDisplayId(NvU32* DisplayId);
// The text of a status; the library's, so none without it (the text is left as it was).
NvAPI_Status NvAPI_GetErrorMessage(NvAPI_Status Status, NvAPI_ShortString Text);
NvAPI_Status NvAPI_SYS_GetDriverAndBranchVersion(NvU32* DriverVersion, NvAPI_ShortString BranchString);
// NVAPI_END_ENUMERATION past the last display.
NvAPI_Status NvAPI_EnumNvidiaDisplayHandle(NvU32 Index, NvDisplayHandle* Display);
NvAPI_Status NvAPI_EnumLogicalGPUs(NvLogicalGpuHandle Gpus[NVAPI_MAX_LOGICAL_GPUS], NvU32* Count);
NvAPI_Status NvAPI_EnumPhysicalGPUs(NvPhysicalGpuHandle Gpus[NVAPI_MAX_PHYSICAL_GPUS], NvU32* Count);
// The viewports of the Surround topology of that size: they run until one with top equal to
// bottom (the rest are zero).
NvAPI_Status NvAPI_Mosaic_GetDisplayViewportsByResolution(NvU32 DisplayId, NvU32 Width, NvU32 Height,
                                                          NV_RECT Viewports[NVAPI_MAX_VIEWPORTS],
                                                          NvU8* BezelCorrected);

// ---- the NVIDIA machine, for tests ----

struct FNvSurroundSetup {
  NvU32 Width = 0;
  NvU32 Height = 0;
  std::vector<NV_RECT> Viewports;
  bool bBezelCorrected = false;
};

struct FNvidiaMachine {
  bool bStereoEnabled = true;  // 3D Vision is switched on in the driver's settings
  NvU32 PrimaryDisplayId = 0x80061080;
  std::vector<FNvSurroundSetup> Surround;  // resolutions without an entry have no viewports
  // GPUs as the driver groups them: several physical ones in one logical GPU are SLI.
  NvU32 PhysicalGpus = 1;
  NvU32 LogicalGpus = 1;
  NvU32 Displays = 1;
  NvU32 DriverVersion = 53112;
  std::string Branch = "r531_10";
  // Calls that fail (with NVAPI_ERROR), by name.
  std::set<std::string> FailingCalls;
};

void InstallNvidiaDriver(const FNvidiaMachine& Machine);
void UninstallNvidiaDriver();

// ======================================================================== both

// One call as a driver saw it: "NvAPI_Stereo_SetActiveEye 2", "ADL_Display_Modes_Get -1",
// "EnableQuadBufferStereo 1".
std::vector<std::string> GetGpuVendorCalls();
// The calls whose text begins with the prefix.
std::vector<std::string> GetGpuVendorCalls(const std::string& Prefix);
void ClearGpuVendorCalls();
// Stereo as the drivers hold it now: quad-buffer stereo enabled, 3D Vision activated; and the
// extension objects and stereo handles not yet given back.
bool IsAmdQuadBufferStereoOn();
bool IsNvStereoActivated();
int GetGpuVendorLiveObjectCount();
