// The settings record in the registry: one DWORD per field under the sub-key "Graphics".
#include "PortRegistry.h"
#include "PortSettings.h"

bool LoadPortSettings(PortSettings& _Out) {
  MakeDefaultPortSettings(_Out);
  bool bAllPresent = true;
  for (const PortSettingKey& Key : PortSettingKeys) {
    DWORD Stored = 0;
    if (RegReadDword(Key.Name, PortRegistryGraphics, Stored)) {
      DecodePortSetting(_Out, Key, Stored);
    } else {
      bAllPresent = false;
    }
  }
  return bAllPresent;
}

bool SavePortSettings(const PortSettings& _Settings) {
  bool bAllWritten = true;
  for (const PortSettingKey& Key : PortSettingKeys) {
    if (!RegWriteDword(Key.Name, PortRegistryGraphics, EncodePortSetting(_Settings, Key))) bAllWritten = false;
  }
  return bAllWritten;
}
