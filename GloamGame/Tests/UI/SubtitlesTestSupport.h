// The profile's subtitles option switched on for a test, and back as it was after.
#pragma once

#include "PlatformManager.h"
#include "PlatformProfileSettings.h"

struct FScopedSubtitlesOption {
  FScopedSubtitlesOption() {
    if (UPlatformManager* Platform = UPlatformManager::Get()) {
      Saved = Platform->GetProfileSettingsData().AudioFlags;
      Platform->GetProfileSettingsData().AudioFlags |= 1u;
    }
  }
  ~FScopedSubtitlesOption() {
    if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->GetProfileSettingsData().AudioFlags = Saved;
  }
  DWORD Saved = 0;
};
