#include "PdVendorDisplay.h"

#include "PdLog.h"
#include "PdMonitor.h"
#include "WinModules.h"

namespace {

const char* const ADLEntryPoints[] = {
    "ADL_Main_Control_Create",         "ADL_Main_Control_Destroy",    "ADL_Adapter_NumberOfAdapters_Get",
    "ADL_Adapter_AdapterInfo_Get",     "ADL_Display_SLSMapIndex_Get", "ADL_Display_SLSMapConfig_Get",
    "ADL_Display_Modes_Get",           "ADL_Display_DisplayMapConfig_Get", "ADL_Display_EdidData_Get",
    "ADL_Display_DisplayInfo_Get",
};

bool GADLAttempted = false;
HMODULE GADLModule = nullptr;
bool GNVAPIAttempted = false;
HMODULE GNVAPIModule = nullptr;

}  // namespace

void LoadADL() {
  if (GADLAttempted) return;
  GADLAttempted = true;
  PortLog("[Render] Loading ADL...");
  HMODULE Module = LoadLibrary("atiadlxx.dll");
  if (!Module) Module = LoadLibrary("atiadlxy.dll");
  if (!Module) {
    PortLog("[Render] Failed to load ADL!");
    return;
  }
  for (const char* Name : ADLEntryPoints) {
    if (!GetProcAddress(Module, Name)) {
      PortLog("[Render] Failed to get ADL function pointers");
      FreeLibrary(Module);
      return;
    }
  }
  GADLModule = Module;
  PortLog("[Render] Done loading ADL and AGS");
}

bool IsADLLoaded() { return GADLModule != nullptr; }

void LoadNVAPI() {
  if (GNVAPIAttempted) return;
  GNVAPIAttempted = true;
  PortLog("[Render] Loading NVAPI...");
  HMODULE Module = LoadLibrary("nvapi64.dll");
  if (!Module || !GetProcAddress(Module, "nvapi_QueryInterface")) {
    if (Module) FreeLibrary(Module);
    PortLog("[Render] Failed to load NVAPI");
    return;
  }
  GNVAPIModule = Module;
  PortLog("[Render] Done loading NVAPI");
}

bool IsNVAPILoaded() { return GNVAPIModule != nullptr; }

void UnloadADL() {
  if (!GADLAttempted) return;
  PortLog("[Render] Unloading ADL...");
  if (GADLModule) {
    ReleaseHD3DExtension();
    FreeLibrary(GADLModule);
    GADLModule = nullptr;
  }
  GADLAttempted = false;
  PortLog("[Render] Done unloading ADL");
}

void UnloadNVAPI() {
  if (!GNVAPIAttempted) return;
  PortLog("[Render] Unloading NVAPI");
  ReleaseNvStereoHandle();
  if (GNVAPIModule) FreeLibrary(GNVAPIModule);
  GNVAPIModule = nullptr;
  GNVAPIAttempted = false;
  PortLog("[Render] Done unloading NVAPI");
}

INT GetCrossFireGpuCount() { return 1; }
void FindEyefinityModes(TArray<PdDisplayMode>& /*_Modes*/, INT /*_DisplayDeviceNumber*/) {}
bool CreateHD3DExtension(ID3D11Device* /*_Device*/) { return false; }
void ReleaseHD3DExtension() {}
bool IsHD3DReady() { return false; }
bool AddHD3DStereoModes(PdMonitor& /*_Monitor*/) { return false; }
bool IsQuadBufferStereoEnabled() { return false; }
bool CreateNvStereoHandle(ID3D11Device* /*_Device*/) { return false; }
void ReleaseNvStereoHandle() {}
bool IsNvStereoHandleReady() { return false; }
bool AddNvStereoModes(PdMonitor& _Monitor) { return _Monitor.mDisplayModes.Num() > 0; }
void FindSurroundModes(TArray<PdDisplayMode>& /*_Modes*/) {}
void SelectNvStereoEye(bool /*_bLeft*/) {}
bool SwitchPortStereo(bool /*_bOn*/, bool /*_bActive*/) { return false; }
INT ReadStereoLineOffset(IDXGISwapChain* /*_SwapChain*/) { return 0; }

void UnloadVendorDisplayLibraries() {
  if (GADLModule) FreeLibrary(GADLModule);
  if (GNVAPIModule) FreeLibrary(GNVAPIModule);
  GADLModule = nullptr;
  GNVAPIModule = nullptr;
  GADLAttempted = false;
  GNVAPIAttempted = false;
}
