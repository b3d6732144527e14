// What the settings screens share of the player's profile: its value block (null without a
// platform manager), a bit of one of its words, and a reset of one of its groups.
#pragma once

#include "PlatformManager.h"
#include "PlatformProfileSettings.h"

inline FPlatformProfileSettingsData* GetSettingsProfileData() {
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform ? &Platform->GetProfileSettingsData() : nullptr;
}

inline void SetSettingsBit(DWORD& _Word, DWORD _Bit, UBOOL _bOn) { _Word = _bOn ? (_Word | _Bit) : (_Word & ~_Bit); }

inline void ResetSettingsProfileGroup(INT _Group) {
  UPlatformManager* Platform = UPlatformManager::Get();
  if (UPlatformProfileSettings* Profile = Platform ? Platform->GetProfileSettings() : nullptr) Profile->ResetToDefaults(_Group);
}
