// The game's answers to the online library (ZGameConfig): the build, the product, the language,
// the services' address and the player's situation. The library asks some of them on its worker,
// so what comes from the world is copied in by the game thread under the object's lock: progress
// and place once a second (RefreshGameState), the game time every frame (RefreshGameTime).
#pragma once

#include "CoreTypes.h"
#include "NimbrelGameState.h"
#include "UnName.h"
#include "UnString.h"
#include "UnSync.h"
#include "ZGameConfig.h"

#include <string>

class FNimbrelGameConfig : public ZGameConfig {
public:
  // The services' address when none is configured.
  static constexpr const char* DefaultServerBaseUrl = "https://services.nimbrel.invalid/";

  FNimbrelGameConfig();
  ~FNimbrelGameConfig() override = default;
  // The program's one object.
  static FNimbrelGameConfig& Get();

  const char* GetBuildId() override;
  const char* GetProductName() override { return "Gloam"; }
  const char* GetProductVersion() override;
  const char* GetDatabaseTarget() override { return nullptr; }
  bool IsRetail() override { return true; }
  int32_t GetGameTime() override;
  double GetProgress() override;
  ZString GetZone(double& _OutX, double& _OutY, double& _OutZ) override;
  const char* GetLanguageCode() override;
  int32_t GetWorkerPriority() override { return 5; }
  const char* GetServerBaseUrl() override;
  const char* GetGamePath() override { return "/game/"; }
  void Log(int32_t _Level, const char* _Origin, const char* _Line) override;

  // Progress and place, from the game's provider and the current world (game thread).
  void RefreshGameState();
  // The world's game time, copied for the worker (game thread, every frame).
  void RefreshGameTime();
  // The deployment's address (the engine ini's setting); the default when empty.
  void SetServerBaseUrl(const FString& _Url);

  // The build id made from a slot text and a compile date and time (the slot's own text when it
  // no longer holds the placeholder).
  static FString MakeBuildId(const ANSICHAR* _Slot, const ANSICHAR* _Date, const ANSICHAR* _Time);
  // The engine's case-insensitive CRC of the text's bytes, from 0.
  static DWORD CaseInsensitiveHash(const ANSICHAR* _Text);
  // The two-letter code of a language extension.
  static FString LanguageCodeOf(const FString& _Extension);

private:
  void RefreshProgress(const FNimbrelGameState& _State);
  void RefreshPosition(const FNimbrelGameState& _State);

  FCriticalSection mLock;
  std::string mBuildId;
  std::string mProductVersion;
  FName mZoneName;
  std::string mZoneText;
  std::string mLanguageCode;
  FLOAT mProgress = 0.f;
  FLOAT mX = 0.f, mY = 0.f, mZ = 0.f;
  INT mGameTimeMs = 0;
  std::string mServerBaseUrl = DefaultServerBaseUrl;
};
