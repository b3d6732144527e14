/*
 * Lets code that knows only IPortDisplaySettings read, check and apply the port's settings, and
 * ask about presets, monitor modes and device abilities. One static adapter forwards to the port's
 * global functions, converting between UBOOL and bool and turning monitor numbers into monitors on
 * the way. ProvidePortDisplaySettings must run first, since it adds the provider that hands the
 * adapter out.
 */
#include "LaunchPortServices.h"

#include "PdApp.h"
#include "PdDisplayChanges.h"
#include "PdLanguage.h"
#include "PdMonitor.h"
#include "PdPresets.h"
#include "PdValidateSettings.h"
#include "PortDisplaySettings.h"
#include "PortSettings.h"

namespace {

class FLaunchPortDisplaySettings : public IPortDisplaySettings {
public:
  // The leading :: picks the global function. Without it the name would find this member, which
  // would call itself without end.
  FPortSettings GetPortSettings() override { return ::GetPortSettings(); }
  UBOOL ApplyDisplaySettings(const FPortSettings& _Settings, UBOOL _bSkipIfUnchanged, UBOOL _bUpdateWindow) override {
    return PdApp_ApplyDisplaySettings(_Settings, _bSkipIfUnchanged != FALSE, _bUpdateWindow != FALSE) ? TRUE : FALSE;
  }
  void MakeDefaultPortSettings(FPortSettings& _Out) override { ::MakeDefaultPortSettings(_Out); }
  void ValidatePortSettings(FPortSettings& _Out, const FPortSettings& _In) override { ::ValidatePortSettings(_Out, _In); }
  INT GetGraphicsPreset(const FPortSettings& _Settings) override { return ::GetGraphicsPreset(_Settings); }
  FPortSettings GetGraphicsPresetSettings(INT _Index) override {
    // An index below 0 or from PortPresetCount upwards never reaches the table; it gets the
    // default settings instead.
    if (_Index >= 0 && _Index < PortPresetCount) return GraphicsPresets[_Index];
    FPortSettings Defaults;
    ::MakeDefaultPortSettings(Defaults);
    return Defaults;
  }
  UBOOL IsFeatureLevel11Supported() override { return DeviceHasFeatureLevel11() ? TRUE : FALSE; }
  UBOOL IsStereoAvailable() override { return AnyStereoMonitor() ? TRUE : FALSE; }
  TArray<FDisplayMode> GetResolutions(DWORD _Monitor, UBOOL _bFilterStereo, UBOOL _bStereo) override {
    return ::GetResolutions(GetPortMonitor(_Monitor), _bFilterStereo != FALSE, _bStereo != FALSE);
  }
  TArray<DWORD> GetRefreshRates(DWORD _Monitor, DWORD _Width, DWORD _Height, UBOOL _bStereo) override {
    return ::GetRefreshRates(GetPortMonitor(_Monitor), _Width, _Height, _bStereo != FALSE);
  }
  UBOOL IsMultiMonitorResolution() override { return ::IsMultiMonitorResolution() ? TRUE : FALSE; }
  void GetFOVCorrectionRange(FLOAT& _OutMin, FLOAT& _OutMax) override { GetFovCorrectionRange(_OutMin, _OutMax); }
  void ToUpperForGameLanguage(FString& _Text) override { ToUpperCaseInLocale(_Text); }
};

}  // namespace

void ProvidePortDisplaySettings() {
  static FHookRegistration Providing;
  // A repeated call stops here, so the provider is added once.
  if (Providing.IsActive()) return;
  // Static because the provider hands out its address long after this function has returned.
  static FLaunchPortDisplaySettings Settings;
  Providing = GPortDisplaySettingsProviders.Add([](IPortDisplaySettings*& _OutSettings) {
    _OutSettings = &Settings;
    return true;
  });
}
