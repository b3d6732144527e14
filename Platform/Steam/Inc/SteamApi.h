// The Steam client as the game reaches it: SteamAPI_Init, SteamAPI_IsSteamRunning,
// SteamAPI_Shutdown and the per-area interfaces (SteamApps(), ...).
//
// No client runs on this machine. FSteamClient keeps the state a client would report and answers
// from it; tests set that state. By default the client is not running, so SteamAPI_Init fails and
// every interface accessor returns null, as on a machine without Steam.
//
// The remote storage lives in memory, or, once a folder is given, in that folder too (each file
// written whole beside its old copy, then renamed over it), so that it outlasts the process as the
// cloud does. Tests can make its writes fail, lag or run out of quota.
#pragma once

#include "SteamCallbacks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A Steam id: 64 bits of account number (bits 0-31), instance (32-51), account type (52-55) and
// universe (56-63).
class CSteamID {
 public:
  CSteamID() = default;
  explicit CSteamID(uint64_t InValue) : Value(InValue) {}
  uint64_t ConvertToUint64() const { return Value; }
  uint32_t GetAccountID() const { return (uint32_t)(Value & 0xFFFFFFFFull); }
  uint32_t GetUnAccountInstance() const { return (uint32_t)((Value >> 32) & 0xFFFFFull); }
  uint32_t GetEAccountType() const { return (uint32_t)((Value >> 52) & 0xFull); }
  uint32_t GetEUniverse() const { return (uint32_t)(Value >> 56); }
  // Steamworks' test: account type 1 to 10 and universe 1 to 4; an individual account (1) needs
  // an account number and an instance of at most 4, a clan (7) an account number and instance 0,
  // a game server (3, 4) an account number.
  bool IsValid() const;
  bool operator==(const CSteamID& Other) const { return Value == Other.Value; }

 private:
  uint64_t Value = 0;
};

// The client's result codes that the game tells apart.
enum EResult : int32_t {
  k_EResultOK = 1,
  k_EResultFail = 2,
  k_EResultNoConnection = 3,
  k_EResultAccessDenied = 15,
  k_EResultLimitExceeded = 25,
};

// Which of the user's relations a friend query counts.
enum EFriendFlags : int32_t {
  k_EFriendFlagImmediate = 0x04,
  k_EFriendFlagClanMember = 0x08,
};

// Call result 154: the answer to RequestEncryptedAppTicket.
struct EncryptedAppTicketResponse_t {
  enum { k_iCallback = 154 };
  int32_t m_eResult = 0;
};

// Callback 304: a user's persona (name, status) is known or changed.
struct PersonaStateChange_t {
  enum { k_iCallback = 304 };
  uint64_t m_ulSteamID = 0;
  int32_t m_nChangeFlags = 0;
};

// The user's statistics and achievements.
class ISteamUserStats {
 public:
  virtual ~ISteamUserStats() = default;
  virtual bool RequestCurrentStats() = 0;
  // Sets the achievement of that API name; false for an empty name.
  virtual bool SetAchievement(const char* Name) = 0;
  virtual bool StoreStats() = 0;
};

// The signed-in user.
class ISteamUser {
 public:
  virtual ~ISteamUser() = default;
  virtual CSteamID GetSteamID() = 0;
  // The client is connected to Steam with the user signed in.
  virtual bool BLoggedOn() = 0;
  // Asks for a ticket that carries the data (at most 1024 bytes); the answer is the call result
  // EncryptedAppTicketResponse_t of the handle (0: the request was not taken).
  virtual SteamAPICall_t RequestEncryptedAppTicket(void* DataToInclude, int32_t DataSize) = 0;
  // The last ticket the client obtained; false when there is none or it does not fit.
  virtual bool GetEncryptedAppTicket(void* Ticket, int32_t MaxTicket, uint32_t* OutTicketSize) = 0;
};

// Friends and personas.
class ISteamFriends {
 public:
  virtual ~ISteamFriends() = default;
  // True when the user's information must still be fetched (a PersonaStateChange_t follows).
  virtual bool RequestUserInformation(CSteamID User, bool bRequireNameOnly) = 0;
  // The persona name as UTF-8 ("[unknown]" until it is known). Valid until the process ends.
  virtual const char* GetFriendPersonaName(CSteamID User) = 0;
  // The signed-in user's own persona name (UTF-8), valid until the process ends.
  virtual const char* GetPersonaName() = 0;
  // The friends with a relation among the flags (EFriendFlags), in the client's order; an index
  // outside them gives the invalid id 0.
  virtual int32_t GetFriendCount(int32_t FriendFlags) = 0;
  virtual CSteamID GetFriendByIndex(int32_t Friend, int32_t FriendFlags) = 0;
};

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
  ISteamUserStats* GetUserStats();
  ISteamUser* GetUser();
  ISteamFriends* GetFriends();

  // ---- User, achievements and personas ----
  void SetSteamID(uint64_t Id);
  // A persona the client knows: with bNeedsFetch, RequestUserInformation answers true and the
  // name is known only once DeliverPersona posts its PersonaStateChange_t.
  void SetPersona(uint64_t Id, const std::string& Name, bool bNeedsFetch);
  void DeliverPersona(uint64_t Id);
  // Whether the user is logged on (while the client runs; on by default), and the user's own
  // persona name ("Player" by default).
  void SetLoggedOn(bool bLoggedOn);
  void SetPersonaName(const std::string& Name);
  // The user's friends, in the client's order, each with its relation flags (EFriendFlags).
  void SetFriends(const std::vector<std::pair<uint64_t, int32_t>>& Friends);

  // ---- Encrypted application tickets ----
  // What the next ticket requests get: the ticket's bytes (by default "TKT1" followed by the data
  // the request included), the result of the answer (k_EResultOK by default; any other refuses),
  // the client's I/O failure instead of an answer, handle 0 (the request not taken), or no answer
  // at all. An answer is queued at the request and delivered by SteamAPI_RunCallbacks.
  void SetEncryptedAppTicket(const std::vector<uint8_t>& Ticket);
  void SetTicketResult(int32_t Result);
  void SetTicketIOFailure(bool bFailure);
  void SetTicketRequestsRefused(bool bRefused);
  void SetTicketAnswersWithheld(bool bWithheld);
  // The data each request included, in order.
  std::vector<std::vector<uint8_t>> GetTicketRequests() const;

  // Achievement API names set, in order, and how often the stats were stored or requested.
  std::vector<std::string> GetAchievementsSet() const;
  int32_t GetStoreStatsCount() const;
  int32_t GetRequestStatsCount() const;

  // ---- Remote storage ----
  // 100 MiB by default.
  void SetRemoteStorageQuota(uint64_t Bytes);
  // Whether the player allows the game's cloud (on by default).
  void SetCloudEnabledForApp(bool bEnabled);
  // Keeps the files in the folder as well (loading what it holds now); empty: memory only.
  // False when the folder cannot be made or read.
  bool SetRemoteStorageFolder(const std::string& Folder);
  // Faults: every write (or delete) fails; every write waits while writes are held (the client's
  // lag), and how many writes were under way at once is counted.
  void SetRemoteStorageFailWrites(bool bFail);
  void SetRemoteStorageFailDeletes(bool bFail);
  void SetRemoteStorageWritesHeld(bool bHeld);
  // The writes waiting to be let go; the most writes under way at once since the last reset.
  int32_t GetRemoteStorageWritesWaiting() const;
  int32_t GetRemoteStorageMostWritesAtOnce() const;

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
  // default quota, the cloud on, no folder, no faults), no personas or achievements, logged on,
  // no friends, the default tickets and no ticket requests, no crash reports and no minidump
  // folder.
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
ISteamUserStats* SteamUserStats();
ISteamUser* SteamUser();
ISteamFriends* SteamFriends();
void SteamAPI_SetMiniDumpComment(const char* Comment);
void SteamAPI_WriteMiniDump(uint32_t ExceptionCode, void* ExceptionInfo, uint32_t BuildId);
