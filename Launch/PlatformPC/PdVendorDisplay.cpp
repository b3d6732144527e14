#include "PdVendorDisplay.h"

#include "PdLog.h"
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

void UnloadVendorDisplayLibraries() {
  if (GADLModule) FreeLibrary(GADLModule);
  if (GNVAPIModule) FreeLibrary(GNVAPIModule);
  GADLModule = nullptr;
  GNVAPIModule = nullptr;
  GADLAttempted = false;
  GNVAPIAttempted = false;
}
