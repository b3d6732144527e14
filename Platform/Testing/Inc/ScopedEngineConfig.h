// A configuration of the test's own while it lives: a fresh cache becomes GConfig, with an engine
// ini of that name held in memory only (never written), then the previous cache and engine ini
// name come back.
//
//   FScopedEngineConfig Config;
//   Config.Set(TEXT("Metrics"), TEXT("DefaultAppender"), TEXT("\"Debug\""));
#pragma once

#include "CoreTypes.h"
#include "UnCString.h"
#include "UnConfig.h"

#include <memory>
#include <utility>

class FScopedEngineConfig {
public:
  explicit FScopedEngineConfig(const TCHAR* EngineIni = TEXT("TestEngine.ini")) : SavedConfig(GConfig) {
    appStrncpy(SavedEngineIni, GEngineIni, MAX_INI_FILENAME);
    appStrncpy(GEngineIni, EngineIni, MAX_INI_FILENAME);
    Cache = std::make_unique<FConfigCacheIni>();
    GConfig = Cache.get();
    FConfigFile File;
    File.NoSave = TRUE;
    GConfig->SetFile(GEngineIni, std::move(File));
  }
  ~FScopedEngineConfig() {
    GConfig = SavedConfig;
    Cache.reset();
    appStrncpy(GEngineIni, SavedEngineIni, MAX_INI_FILENAME);
  }
  FScopedEngineConfig(const FScopedEngineConfig&) = delete;
  FScopedEngineConfig& operator=(const FScopedEngineConfig&) = delete;

  // A value of the engine ini.
  void Set(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value) {
    GConfig->SetString(Section, Key, Value, GEngineIni);
  }

private:
  FConfigCacheIni* SavedConfig;
  std::unique_ptr<FConfigCacheIni> Cache;
  TCHAR SavedEngineIni[MAX_INI_FILENAME];
};
