/*
 * Hands callers the display settings object of the port that answers a multicast hook, and an
 * inert built-in one when no provider does. The lookup runs again on each call, so a provider
 * added later takes over from then on. Settings applied to the built-in object before that stay
 * there and are not carried across.
 */
#include "PortDisplaySettings.h"

#include <cstring>

// Constant-initialised, so it is ready before any static constructor in another file tries to add
// a provider.
constinit TMulticastHook<bool(IPortDisplaySettings*& _OutSettings)> GPortDisplaySettingsProviders;

namespace {

// A run without a port: no monitors, no presets, and the record stays as it was applied.
class FNoPortDisplaySettings : public IPortDisplaySettings {
public:
  FNoPortDisplaySettings() { memset((void*)&mSettings, 0, sizeof(mSettings)); }
  FPortSettings GetPortSettings() override { return mSettings; }
  UBOOL ApplyDisplaySettings(const FPortSettings& _Settings, UBOOL /*_bSkipIfUnchanged*/, UBOOL /*_bUpdateWindow*/) override {
    mSettings = _Settings;
    return TRUE;
  }
  void MakeDefaultPortSettings(FPortSettings& _Out) override { memset((void*)&_Out, 0, sizeof(_Out)); }
  void ValidatePortSettings(FPortSettings& _Out, const FPortSettings& _In) override { _Out = _In; }
  INT GetGraphicsPreset(const FPortSettings& /*_Settings*/) override { return 5; }
  FPortSettings GetGraphicsPresetSettings(INT /*_Index*/) override {
    FPortSettings Defaults;
    MakeDefaultPortSettings(Defaults);
    return Defaults;
  }
  UBOOL IsFeatureLevel11Supported() override { return TRUE; }
  UBOOL IsStereoAvailable() override { return FALSE; }
  TArray<FDisplayMode> GetResolutions(DWORD, UBOOL, UBOOL) override { return TArray<FDisplayMode>(); }
  TArray<DWORD> GetRefreshRates(DWORD, DWORD, DWORD, UBOOL) override { return TArray<DWORD>(); }
  UBOOL IsMultiMonitorResolution() override { return FALSE; }
  void GetFOVCorrectionRange(FLOAT& _OutMin, FLOAT& _OutMax) override {
    _OutMin = -20.f;
    _OutMax = 20.f;
  }
  void ToUpperForGameLanguage(FString& _Text) override { _Text = _Text.ToUpper(); }

private:
  FPortSettings mSettings;
};

}  // namespace

IPortDisplaySettings& GetPortDisplaySettings() {
  IPortDisplaySettings* Settings = nullptr;
  // A provider that reports the call as handled but leaves the pointer null still ends in the
  // fallback below.
  if (GPortDisplaySettingsProviders.BroadcastUntilHandled(Settings) && Settings) return *Settings;
  // Built on first need and kept until exit, so applied settings persist between calls.
  static FNoPortDisplaySettings NoPort;
  return NoPort;
}
