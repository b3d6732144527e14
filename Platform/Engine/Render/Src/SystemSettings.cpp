/*
 * Loads renderer settings from the ini into an FSystemSettings, then settles the engine's thread
 * count. GSystemSettings must be loaded before SetEngineHardwareThreads runs, or the ini's count
 * plays no part.
 */
#include "SystemSettings.h"

#include "UnConfig.h"

FSystemSettings GSystemSettings;
INT GNumHardwareThreads = 1;

void FSystemSettings::LoadFromIni(const TCHAR* File) {
  if (!GConfig) return;
  const TCHAR* Ini = File ? File : GEngineIni;
  const TCHAR* Section = TEXT("SystemSettings");
  GConfig->GetFloat(Section, TEXT("VRSharedViewDistance"), VRSharedViewDistance, Ini);
  GConfig->GetFloat(Section, TEXT("VREyePitch"), VREyePitch, Ini);
  GConfig->GetInt(Section, TEXT("MaxWholeSceneShadowResolution"), MaxWholeSceneShadowResolution, Ini);
  GConfig->GetInt(Section, TEXT("NumHardwareThreads"), NumHardwareThreads, Ini);
  GConfig->GetInt(Section, TEXT("MaxMultiSamples"), MaxMultiSamples, Ini);
  GConfig->GetBool(Section, TEXT("MotionBlur"), bAllowMotionBlur, Ini);
}

// A positive setting beats the machine's count, and the result is at least 1: setting 0 on 8
// threads gives 8, setting 4 gives 4, 0 and 0 give 1.
void SetEngineHardwareThreads(INT MachineThreads) {
  GNumHardwareThreads = GSystemSettings.NumHardwareThreads > 0 ? GSystemSettings.NumHardwareThreads
                                                                 : (MachineThreads > 0 ? MachineThreads : 1);
}
