/*
 * Returns the current profile settings, or one shared default-built block when there is no
 * profile.
 */
#include "HUD/GloamHUDProfileOptions.h"

#include "Settings/GloamUISettingsStores.h"

const FPlatformProfileSettingsData& GetHUDProfileSettings() {
  static const FPlatformProfileSettingsData Defaults;
  const FPlatformProfileSettingsData* Profile = GetSettingsProfileData();
  return Profile ? *Profile : Defaults;
}
