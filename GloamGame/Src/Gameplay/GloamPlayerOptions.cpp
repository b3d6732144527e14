/*
 * Reads and writes player options in the platform profile and lets the running difficulty overrule
 * them. The CanChange functions ask the difficulty alone, while the InForce functions and
 * IsFocusAvailable also need the stored profile bit. SetFocusOption is the one writer here and
 * relies on IsFocusAvailable to choose the gauge's display mode.
 */
#include "GloamPlayerOptions.h"

#include "GloamCustomHardestModeManager.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamUpgradeManager.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"

namespace {
// The focus gauge's display mode while focus cannot be used.
constexpr INT FocusDisplayHidden = 2;

// The member pointer selects which flag word to test, so one helper serves options kept in
// different words. Without a platform manager an option reads as off.
UBOOL IsProfileOptionOn(DWORD FPlatformProfileSettingsData::* _Word, DWORD _Bit) {
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform && (Platform->GetProfileSettingsData().*_Word & _Bit) != 0;
}

UBOOL IsFocusUpgradeOwned(const AGloamPawn_Hero* _Hero) {
  for (const UGloamUpgradeManagerBase* Manager : _Hero->mUpgradeManagers) {
    if (const auto* Focus = Cast<UGloamFocusUpgradeManager>(Manager)) {
      // The first focus manager found settles the answer. A missing mUpgrades is passed on as a
      // null upgrade.
      return Focus->IsUpgradeOwned(Focus->mUpgrades ? Focus->mUpgrades->mFocusUpgrade : nullptr);
    }
  }
  return FALSE;
}
}  // namespace

INT GetSelectorHUDDisplayMode() {
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform ? Platform->GetProfileSettingsData().HudValues[2] : 0;
}

UBOOL CanChangeFocusOption() { return !IsCustomHardestSwitchOn(CHM_NoFocus); }

UBOOL CanChangeHeroVoiceOption() {
  const UGloamDifficultySettingsGP* GP = GetRunningDifficultyGPSettings();
  // With no running difficulty settings nothing forbids the option, so it stays changeable.
  return !GP || !(GP->GPFlags & UGloamDifficultySettingsGP::GPFLAG_NoHeroVoice);
}

UBOOL CanChangeNpcIndicatorOption() {
  const UGloamDifficultySettingsAI* AI = GetRunningDifficultyAISettings();
  return !AI || !(AI->AIFlags & UGloamDifficultySettingsAI::AIFLAG_NoNpcIndicators);
}

UBOOL IsFocusAvailable() {
  if (!IsProfileOptionOn(&FPlatformProfileSettingsData::GameplayFlagsA, PROFILE_FocusOption)) return FALSE;
  if (!CanChangeFocusOption()) return FALSE;
  // A level without a hero (a cinematic) asks no upgrade.
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  return !Hero || IsFocusUpgradeOwned(Hero);
}

void SetFocusOption(UBOOL _bOn) {
  UPlatformManager* Platform = UPlatformManager::Get();
  if (!Platform) return;
  FPlatformProfileSettingsData& Profile = Platform->GetProfileSettingsData();
  Profile.GameplayFlagsA = _bOn ? (Profile.GameplayFlagsA | PROFILE_FocusOption) : (Profile.GameplayFlagsA & ~PROFILE_FocusOption);
  // The bit must already be stored at this point, because IsFocusAvailable below reads it back
  // from the same profile data.
  const UPlatformProfileSettings* Settings = Platform->GetProfileSettings();
  const INT Default = Settings ? Settings->GetDefaults().GetFocusDisplay() : FPlatformProfileSettingsData().GetFocusDisplay();
  // Switching focus on before the hero owns the upgrade keeps the bit set but still hides the
  // gauge.
  Profile.SetFocusDisplay(IsFocusAvailable() ? Default : FocusDisplayHidden);
}

UBOOL IsHeroVoiceOptionInForce() {
  return IsProfileOptionOn(&FPlatformProfileSettingsData::AudioFlags, PROFILE_HeroVoice) && CanChangeHeroVoiceOption();
}

UBOOL IsNpcIndicatorOptionInForce() {
  return IsProfileOptionOn(&FPlatformProfileSettingsData::HudFlagsB, PROFILE_NpcIndicators) && CanChangeNpcIndicatorOption();
}

FLOAT GetDifficultyShortDelay() {
  const UGloamDifficultySettingsAI* AI = GetRunningDifficultyAISettings();
  return AI ? AI->PerceptionShortTime : 8.f;
}

FLOAT GetDifficultyLongDelay() {
  const UGloamDifficultySettingsAI* AI = GetRunningDifficultyAISettings();
  return AI ? AI->PerceptionLongTime : 30.f;
}
