// What the library asks the game: the build and product, the language and the services' address,
// the game time, the player's progress and place, the worker's priority; and where its log lines
// go. The game hands one to the library's start-up; the library calls it from the game thread and
// from its worker, so the answers must be safe on both.
#pragma once

#include "ZString.h"

#include <cstdint>

class ZGameConfig {
public:
  // The "NB-Build" header.
  virtual const char* GetBuildId() = 0;
  // The two parts of "NB-PID".
  virtual const char* GetProductName() = 0;
  virtual const char* GetProductVersion() = 0;
  // "NB-DBTarget" when not null.
  virtual const char* GetDatabaseTarget() = 0;
  // True: the library writes no log at all, and withholds the host name and gamer tag headers.
  virtual bool IsRetail() = 0;
  // Milliseconds of game time.
  virtual int32_t GetGameTime() = 0;
  virtual double GetProgress() = 0;
  // The zone's name (a copy: the game may replace its own while the worker reads) and the
  // position.
  virtual ZString GetZone(double& _OutX, double& _OutY, double& _OutZ) = 0;
  // The first part of "NB-Locale".
  virtual const char* GetLanguageCode() = 0;
  virtual int32_t GetWorkerPriority() = 0;
  // The online services' address ("https://host/"), and the game service's path under it.
  virtual const char* GetServerBaseUrl() = 0;
  virtual const char* GetGamePath() = 0;
  // Every line the library logs: level (ZLogLevel), origin, the line.
  virtual void Log(int32_t _Level, const char* _Origin, const char* _Line) = 0;
  virtual void Reserved() {}
  virtual ~ZGameConfig() = default;
};
