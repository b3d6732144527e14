// The audio settings: the text language (written to the registry and switched at once), the
// voice, effects and music volumes, the speaker mixing preset and the convolution reverb through
// the game's audio device, and the profile's subtitles and audio-hints flags. Without the game's
// audio device only the two flags are listed.
#pragma once

#include "Menus/GloamUISettingsScreenBase.h"

class UGloamAudioDevice;

class UGloamUIAudioSettingsScreen : public UGloamUISettingsScreenBase {
  DECLARE_CLASS(UGloamUIAudioSettingsScreen, UGloamUISettingsScreenBase, CLASS_Config, GloamGame)

public:
  enum : INT {
    AUDIOOPTION_TextLanguage = 0,
    AUDIOOPTION_VoiceVolume = 1,
    AUDIOOPTION_FXVolume = 2,
    AUDIOOPTION_MusicVolume = 3,
    AUDIOOPTION_MixingPreset = 4,
    AUDIOOPTION_Subtitles = 5,
    AUDIOOPTION_AudioHints = 6,
    AUDIOOPTION_ConvReverb = 7,
  };

  void SetScreenData(UObject* _ScreenData) override;
  FString GetOptionLabelKey(INT _OptionId) const override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void RestoreDefaults() override;
  void OnToggleChanged(INT _OptionId, UBOOL _bValue) override;
  void OnSliderChanged(INT _OptionId, FLOAT _Value) override;
  void OnListChanged(INT _OptionId, INT _Index) override;

  // The game's text languages this installation has texts for, in the game's order: "INT",
  // "FRA", "ITA", "DEU", "ESM", "POL", "RUS", "CZE", "JPN", less those no localisation folder has
  // a folder of (compared without regard to case). Found once per run.
  static const TArray<FString>& GetKnownLanguageExtensions();
  // Finds them again (tests that change the localisation folders).
  static void ResetKnownLanguageExtensions();

private:
  // Switches the text language to the list's entry; nothing for an entry outside the list or the
  // language in use.
  void SwitchTextLanguage(INT _Index);
  static UGloamAudioDevice* GetAudioDevice();
};

// Tells the subtitles manager (when the HUD has one) that subtitles went off.
void NotifySubtitlesOff();
