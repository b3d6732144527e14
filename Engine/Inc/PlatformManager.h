// The platform's services to the game (profile, saves, DLC, achievements). What the game asks of it
// so far: the player's profile settings block.
#pragma once

#include "CoreTypes.h"
#include "UnObject.h"

// Bits of the profile's invert flags: the mouse's horizontal (yaw) and vertical (pitch) input.
enum EPlatformProfileInvertFlags : BYTE {
  PROFILE_InvertYaw = 0x01,
  PROFILE_InvertPitch = 0x02,
};

// The player's profile settings, as the profile is stored.
struct FPlatformProfileSettingsData {
  BYTE InvertFlags = 0;
};

class UPlatformManager : public UObject {
  DECLARE_CLASS(UPlatformManager, UObject, CLASS_Transient, Engine)

public:
  NOT_REFLECTED FPlatformProfileSettingsData mProfileSettings;

  FPlatformProfileSettingsData& GetProfileSettingsData() { return mProfileSettings; }

  // The process's manager, made (and kept from collection) on first use.
  static UPlatformManager* Get();
};
