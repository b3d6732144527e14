// The audio options: the convolution reverb (the port's setting "ConvolutionReverb"), the TrueAudio
// probe, four volume levels and the panning rule (the profile's values 12 to 16).
#include "GloamAudioDevice.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "PortRegistry.h"
#include "PortServices.h"
#include "UnAkComponent.h"
#include "WinModules.h"

#include <cmath>

// Stays FALSE until the first device is constructed; until then ResolveConvolutionReverbOption
// turns a TrueAudio request into Software.
UBOOL UGloamAudioDevice::TrueAudioDetected = FALSE;

namespace {

constexpr ANSICHAR ConvolutionReverbSetting[] = "ConvolutionReverb";
constexpr ANSICHAR TrueAudioLibrary[] = "amdacpusl.dll";

// What every new device starts with: the option applied at the class's set-up.
UBOOL GDefaultReverbEnabled = TRUE;

// _Option must already be resolved, since it indexes the three-entry Names table unchecked.
void LogReverbOption(INT _Option) {
  static const TCHAR* const Names[] = {TEXT("OFF"), TEXT("SOFTWARE"), TEXT("TRUEAUDIO")};
  PortDebugLogf(TEXT("audio"), TEXT("Convolution Reverb Option = %s"), Names[_Option]);
}

// The TrueAudio reverb plug-in runs on the hardware only for the TrueAudio option.
void SetTrueAudioMode(INT _Option) {
  // Without the runtime or a running sound engine nothing is sent. ApplyProfileAudioSettings
  // applies the option again, so a mode skipped at class set-up can still reach the engine later.
  if (!UGloamAudioDevice::TrueAudioDetected || !IsAkSoundEngineInitialized()) return;
  AK::SoundEngine::SetTrueAudioReverbHardware(_Option == GLOAMREVERB_TrueAudio);
}

UBOOL StoreReverbOption(INT _Option) {
  return RegWriteDword(ConvolutionReverbSetting, PortRegistryRoot, (DWORD)_Option) ? TRUE : FALSE;
}

// Resolves, logs and stores the option; the enabled flag it gives goes to _OutEnabled.
UBOOL ApplyReverbOption(INT _Requested, UBOOL& _OutEnabled) {
  // The log, the flag and the stored setting all use the resolved value: a TrueAudio request where
  // the probe failed is stored as Software.
  const INT Option = UGloamAudioDevice::ResolveConvolutionReverbOption(_Requested);
  LogReverbOption(Option);
  _OutEnabled = Option > GLOAMREVERB_Off;
  // Devices constructed later start from this copy of the flag.
  GDefaultReverbEnabled = _OutEnabled;
  SetTrueAudioMode(Option);
  return StoreReverbOption(Option);
}

FLOAT ClampVolume(FLOAT _Level) {
  // NaN compares false with both limits and would pass straight through, so it becomes 0 first.
  // Otherwise -5 gives 0, 130 gives 100 and 40 stays 40.
  if (std::isnan(_Level)) return 0.f;
  return _Level < 0.f ? 0.f : (_Level > 100.f ? 100.f : _Level);
}

}  // namespace

UGloamAudioDevice::UGloamAudioDevice() {
  static bool bClassSetUp = false;
  if (!bClassSetUp) {
    bClassSetUp = true;
    // Has to run before the flag is copied below, because it settles GDefaultReverbEnabled for the
    // first device.
    StaticConstructor();
  }
  mbReverbEnabled = GDefaultReverbEnabled;
}

void UGloamAudioDevice::StaticConstructor() {
  TrueAudioDetected = FALSE;
  // Only whether the runtime is installed matters: nothing of it is loaded or run.
  if (IsSystemModuleInstalled(TrueAudioLibrary)) {
    TrueAudioDetected = TRUE;
    PortDebugLogf(TEXT("audio"), TEXT("TrueAudio detected!"));
  } else {
    PortDebugLogf(TEXT("audio"), TEXT("TrueAudio unavailable"));
  }
  // A throwaway output: the result reaches the device through GDefaultReverbEnabled, which the
  // constructor reads next.
  UBOOL bEnabled = TRUE;
  ApplyReverbOption(GetConvolutionReverbSetting(), bEnabled);
}

INT UGloamAudioDevice::GetConvolutionReverbSetting() {
  DWORD Value = 0;
  // A missing setting counts as a TrueAudio request, which resolves to Software where the probe
  // failed.
  if (!RegReadDword(ConvolutionReverbSetting, PortRegistryRoot, Value)) return GLOAMREVERB_TrueAudio;
  // A stored 0xFFFFFFFF comes back as -1, which then resolves to Off.
  return (INT)Value;
}

INT UGloamAudioDevice::ResolveConvolutionReverbOption(INT _Requested) {
  if (_Requested < GLOAMREVERB_Off) return GLOAMREVERB_Off;
  if (_Requested >= GLOAMREVERB_TrueAudio) return TrueAudioDetected ? GLOAMREVERB_TrueAudio : GLOAMREVERB_Software;
  return _Requested;
}

UBOOL UGloamAudioDevice::ApplyConvolutionReverbOption(INT _Requested) {
  return ApplyReverbOption(_Requested, mbReverbEnabled);
}

UPlatformProfileSettings* UGloamAudioDevice::GetProfileSettings() const {
  UPlatformManager* Manager = UPlatformManager::Get();
  return Manager ? Manager->mProfileSettings : nullptr;
}

void UGloamAudioDevice::SetVolume(INT _Index, FLOAT _Level, UBOOL _bOnlyOnChange) {
  const FLOAT Level = ClampVolume(_Level);
  if (UPlatformProfileSettings* Profile = GetProfileSettings()) {
    FLOAT& Stored = Profile->GetProfileSettingsData()->AudioVolumes[_Index];
    // Returning here also skips the sound engine, so a caller that must bring the engine into line
    // passes FALSE.
    if (_bOnlyOnChange && Stored == Level) return;
    Stored = Level;
  }
  // With a profile, the level is stored by now, so one set before the engine is up can be sent
  // later by ApplyProfileAudioSettings.
  if (!IsSoundEngineInitialized()) return;
  AK::SoundEngine::SetRTPCValue(VolumeRtpcs[_Index], Level, AK_INVALID_GAME_OBJECT, 0, AkCurveInterpolation_Linear);
}

void UGloamAudioDevice::SetVolume0(FLOAT _Level) { SetVolume(0, _Level, TRUE); }
void UGloamAudioDevice::SetVolume1(FLOAT _Level) { SetVolume(1, _Level, FALSE); }
void UGloamAudioDevice::SetVolume2(FLOAT _Level) { SetVolume(2, _Level, FALSE); }
void UGloamAudioDevice::SetVolume3(FLOAT _Level) { SetVolume(3, _Level, FALSE); }

// Kinds run against the indexes: 1, 2 and 3 set volumes 3, 2 and 1. Volume 0 has no kind, and
// other numbers do nothing.
void UGloamAudioDevice::SetVolumeByKind(INT _Kind, FLOAT _Level) {
  switch (_Kind) {
    case 1: SetVolume3(_Level); break;
    case 2: SetVolume2(_Level); break;
    case 3: SetVolume1(_Level); break;
    default: break;
  }
}

FLOAT UGloamAudioDevice::GetVolumeByKind(INT _Kind) const {
  UPlatformProfileSettings* Profile = GetProfileSettings();
  if (!Profile || _Kind < 1 || _Kind > 3) return 0.f;
  // The same mirroring as in SetVolumeByKind: kind 1 reads index 3 and kind 3 reads index 1.
  return Profile->GetProfileSettingsData()->AudioVolumes[4 - _Kind];
}

INT UGloamAudioDevice::GetMixingPreset() const {
  UPlatformProfileSettings* Profile = GetProfileSettings();
  return Profile ? Profile->GetProfileSettingsData()->PanningRule : 0;
}

void UGloamAudioDevice::SetMixingPreset(INT _Preset) {
  if (UPlatformProfileSettings* Profile = GetProfileSettings()) Profile->GetProfileSettingsData()->PanningRule = _Preset;
  if (IsSoundEngineInitialized()) AK::SoundEngine::SetPanningRule((AkPanningRule)_Preset, 0);
}

void UGloamAudioDevice::RestoreAudioDefaults() {
  UPlatformProfileSettings* Profile = GetProfileSettings();
  if (Profile) {
    Profile->ResetToDefaults(PROFILERESET_Audio);
    // A copy, so the writes SetVolume makes to the profile's data cannot touch the values still to
    // be sent.
    const FPlatformProfileSettingsData Data = *Profile->GetProfileSettingsData();
    // Volume 0 is sent even when unchanged: the sound engine may hold another level.
    SetVolume(0, Data.AudioVolumes[0], FALSE);
    SetVolume2(Data.AudioVolumes[2]);
    SetVolume3(Data.AudioVolumes[3]);
    SetVolume1(Data.AudioVolumes[1]);
    if (IsSoundEngineInitialized()) AK::SoundEngine::SetPanningRule((AkPanningRule)Data.PanningRule, 0);
  }
  // From here on no profile is needed: the reverb goes back to the highest option the probe
  // allows.
  const INT Option = TrueAudioDetected ? GLOAMREVERB_TrueAudio : GLOAMREVERB_Software;
  LogReverbOption(Option);
  mbReverbEnabled = TRUE;
  GDefaultReverbEnabled = TRUE;
  SetTrueAudioMode(Option);
  StoreReverbOption(Option);
}

void UGloamAudioDevice::ApplyProfileAudioSettings() {
  if (UPlatformProfileSettings* Profile = GetProfileSettings()) {
    const FPlatformProfileSettingsData Data = *Profile->GetProfileSettingsData();
    // The level comes from the profile itself, so with TRUE it would always match the stored one
    // and never reach the sound engine.
    SetVolume(0, Data.AudioVolumes[0], FALSE);
    SetVolume2(Data.AudioVolumes[2]);
    SetVolume3(Data.AudioVolumes[3]);
    SetVolume1(Data.AudioVolumes[1]);
    if (IsSoundEngineInitialized()) AK::SoundEngine::SetPanningRule((AkPanningRule)Data.PanningRule, 0);
  }
  ApplyConvolutionReverbOption(GetConvolutionReverbSetting());
}
