// The Steam client as the game reaches it: SteamAPI_Init, SteamAPI_IsSteamRunning,
// SteamAPI_Shutdown and the per-area interfaces (SteamApps(), ...).
//
// No client runs on this machine. FSteamClient keeps the state a client would report and answers
// from it; tests set that state. By default the client is not running, so SteamAPI_Init fails and
// every interface accessor returns null, as on a machine without Steam.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The remote storage ("Steam Cloud"): the player's files kept by the client for the game, by
// name. The client keeps them in memory here; they last as long as the process (or until Reset).
class ISteamRemoteStorage {
 public:
  virtual ~ISteamRemoteStorage() = default;
  // Replaces the file with Size bytes; false for a negative size, an empty name or a file that
  // would pass the quota.
  virtual bool FileWrite(const char* Name, const void* Data, int32_t Size) = 0;
  // Copies up to Size bytes of the file; the number copied (0 when there is no such file).
  virtual int32_t FileRead(const char* Name, void* Data, int32_t Size) = 0;
  virtual bool FileExists(const char* Name) = 0;
  // 0 when there is no such file.
  virtual int32_t GetFileSize(const char* Name) = 0;
  virtual bool FileDelete(const char* Name) = 0;
  // The files in the order they were first written; GetFileNameAndSize gives "" (size 0) past the
  // end. Its text stays valid until the process ends.
  virtual int32_t GetFileCount() = 0;
  virtual const char* GetFileNameAndSize(int32_t Index, int32_t* OutSize) = 0;
  // The bytes the game may keep, and those still free.
  virtual bool GetQuota(uint64_t* OutTotal, uint64_t* OutAvailable) = 0;
  virtual bool IsCloudEnabledForApp() = 0;
};

// The application interface: facts about the running game's installation.
class ISteamApps {
 public:
  virtual ~ISteamApps() = default;
  // The language the player chose for the game in the client ("english", "german", ...). The text
  // stays valid until the process ends.
  virtual const char* GetCurrentGameLanguage() = 0;
};

// The utilities interface: facts the client knows of the user's machine and connection.
class ISteamUtils {
 public:
  virtual ~ISteamUtils() = default;
  // The two-letter country code (ISO 3166-1) of the user's IP address, as the client found it. The
  // text stays valid until the process ends.
  virtual const char* GetIPCountry() = 0;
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
  // "US" by default.
  void SetIPCountry(const std::string& Country);

  // Init succeeds only while the client runs; the interfaces exist from a good Init until
  // Shutdown. Init on an initialised API succeeds again.
  bool Init();
  void Shutdown();
  bool IsInitialized() const;

  // Null unless initialised.
  ISteamApps* GetApps();
  ISteamUtils* GetUtils();
  ISteamRemoteStorage* GetRemoteStorage();

  // ---- Remote storage ----
  // 100 MiB by default.
  void SetRemoteStorageQuota(uint64_t Bytes);
  // Whether the player allows the game's cloud (on by default).
  void SetCloudEnabledForApp(bool bEnabled);

  // ---- Crash reports ----
  // A crashing game hands the client a comment and a minidump, which the client keeps for upload;
  // it takes them whether or not the API was initialised. Both are called from crash filters, on
  // the faulting thread: they take no lock and allocate nothing.

  // Kept for the minidumps that follow; cut to MaxMiniDumpCommentBytes - 1 bytes.
  void SetMiniDumpComment(const char* Comment);
  void WriteMiniDump(uint32_t ExceptionCode, void* ExceptionInfo, uint32_t BuildId);

  enum { MaxMiniDumpCommentBytes = 128, MaxMiniDumpsKept = 8 };
  struct FMiniDumpRecord {
    uint32_t ExceptionCode = 0;
    uint32_t BuildId = 0;
    const void* ExceptionInfo = nullptr;
    std::string Comment;  // the comment set when it was written
  };
  // Every minidump written, counted; the first MaxMiniDumpsKept are kept, oldest first.
  int32_t GetMiniDumpCount() const;
  std::vector<FMiniDumpRecord> GetMiniDumps() const;
  std::string GetMiniDumpComment() const;
  // With a folder, each minidump also becomes a line of "<Folder>/minidumps.txt":
  // "code=0x%08x build=%u comment=%s". A crashed process cannot be asked; its file can. Empty:
  // none. Set before a crash can happen, not while one is written.
  void SetMiniDumpFolder(const std::string& Folder);

  // Back to the defaults: not running, not initialised, "english", "US", no remote files (the
  // default quota, the cloud on), no crash reports and no minidump folder.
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
ISteamUtils* SteamUtils();
ISteamRemoteStorage* SteamRemoteStorage();
void SteamAPI_SetMiniDumpComment(const char* Comment);
void SteamAPI_WriteMiniDump(uint32_t ExceptionCode, void* ExceptionInfo, uint32_t BuildId);
