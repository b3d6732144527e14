// The engine's system settings that the renderer reads ("SystemSettings" of the engine
// configuration), and the engine's count of hardware threads.
#pragma once

#include "CoreTypes.h"

struct FSystemSettings {
  // VR: what lies beyond this distance in the scene is drawn once, from the left eye; 0 or less
  // draws each eye whole.
  FLOAT VRSharedViewDistance = 0.f;
  // VR: the eyes' pitch, in degrees.
  FLOAT VREyePitch = 0.f;
  // The largest cell of the whole-scene shadow atlas the renderer may use.
  INT MaxWholeSceneShadowResolution = 2048;
  // Above 0: the hardware-thread count the engine works with instead of the machine's.
  INT NumHardwareThreads = 0;
  // The samples a multisampled target may have at most ("MaxMultiSamples"); 0: none.
  INT MaxMultiSamples = 0;
  // The velocity buffer of motion blur.
  UBOOL bAllowMotionBlur = FALSE;
  // Screen percentage: the scene drawn smaller and upscaled, while upscaling is on, the percentage
  // is below 100 and the bypass is clear.
  UBOOL bUpscreenEnabled = FALSE;
  FLOAT ScreenPercentage = 100.f;
  UBOOL bScreenPercentageBypass = FALSE;
  // The resolution and mode the window driver last resized a viewport to exactly as asked.
  INT ResX = 0;
  INT ResY = 0;
  UBOOL bFullscreen = FALSE;
  UBOOL IsScreenPercentageScaling() const {
    return bUpscreenEnabled && ScreenPercentage < 100.f && !bScreenPercentageBypass;
  }

  // Reads the keys above from the section "SystemSettings" of the file (GEngineIni when null);
  // a missing key keeps its value.
  void LoadFromIni(const TCHAR* File = nullptr);
};
extern FSystemSettings GSystemSettings;

// The engine's hardware-thread count: the machine's, or NumHardwareThreads when that is above 0.
// Start-up sets it (SetEngineHardwareThreads); tests set it as they need.
extern INT GNumHardwareThreads;
void SetEngineHardwareThreads(INT MachineThreads);
