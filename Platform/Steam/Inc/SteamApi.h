// The Steam client as the game reaches it: SteamAPI_Init, SteamAPI_IsSteamRunning,
// SteamAPI_Shutdown and the per-area interfaces (SteamApps(), ...).
//
// No client runs on this machine. FSteamClient keeps the state a client would report and answers
// from it; tests set that state. By default the client is not running, so SteamAPI_Init fails and
// every interface accessor returns null, as on a machine without Steam.
#pragma once

#include <memory>
#include <string>

// The application interface: facts about the running game's installation.
class ISteamApps {
 public:
  virtual ~ISteamApps() = default;
  // The language the player chose for the game in the client ("english", "german", ...). The text
  // stays valid until the process ends.
  virtual const char* GetCurrentGameLanguage() = 0;
};

class FSteamClient {
 public:
  // The process's client.
  static FSteamClient& Get();

  FSteamClient();
  ~FSteamClient();
  FSteamClient(const FSteamClient&) = delete;
  FSteamClient& operator=(const FSteamClient&) = delete;

  // What the client reports. Off by default.
  void SetRunning(bool bInRunning);
  bool IsRunning() const;
  // "english" by default.
  void SetGameLanguage(const std::string& Language);
  std::string GetGameLanguage() const;

  // Init succeeds only while the client runs; the interfaces exist from a good Init until
  // Shutdown. Init on an initialised API succeeds again.
  bool Init();
  void Shutdown();
  bool IsInitialized() const;

  // Null unless initialised.
  ISteamApps* GetApps();

  // Back to the defaults: not running, not initialised, "english".
  void Reset();

 private:
  struct FImpl;
  std::unique_ptr<FImpl> Impl;
};

// The API's entry points, on the process's client.
bool SteamAPI_Init();
bool SteamAPI_IsSteamRunning();
void SteamAPI_Shutdown();
ISteamApps* SteamApps();
