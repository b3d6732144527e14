// The library's local players and their service accounts. One player exists (number 0, made with
// the manager); its primary account (the Steam account here) is the identity the HTTP layer puts
// into every request: its id, display name and authentication record. Accounts are updated on the
// game thread; the HTTP layer reads them on the worker, so every text and the record are read and
// written under their account's authentication lock.
#pragma once

#include "ZArray.h"
#include "ZHashMap.h"
#include "ZLog.h"
#include "ZMutex.h"
#include "ZObject.h"
#include "ZString.h"

#include <cstdint>

// The ticket an account presents: its kind (0 none, 1 Steam encrypted application ticket, 6 the
// server's token of "NB-AuthResponse"), its size in bytes, its text (Base64, or the token; "0"
// when none) and the user id it was asked for ("0" when none). Guarded by its owner's lock.
class AuthRecord : public ZObject {
public:
  enum EProvider : int32_t { Provider_None = 0, Provider_Steam = 1, Provider_ServerToken = 6 };

  struct Values {
    int32_t mProvider = Provider_None;
    int32_t mTicketSize = 0;
    ZString mTicket;
    ZString mUserId;
  };

  explicit AuthRecord(ZMutex& _Lock, int32_t _Provider);
  // A copy, taken under the lock.
  Values Get() const;
  void SetTicket(int32_t _Provider, int32_t _TicketSize, const ZString& _Ticket);
  void SetUserId(const ZString& _UserId);
  // No ticket: the provider given, size 0, texts "0".
  void Reset(int32_t _Provider);

private:
  ZMutex& mLock;
  Values mValues;
};

// The root of the account classes.
class AccountBase : public ZObject {
public:
  ~AccountBase() override = default;
  virtual void Update() = 0;
  virtual bool IsSignedIn() = 0;
};

// What every service account offers the rest of the library.
class ServiceAccount : public AccountBase {
public:
  // The user id on the service ("0" or empty when there is none).
  virtual ZString GetId() = 0;
  // Short and lower case ("steam").
  virtual const char* GetServiceName() = 0;
  // A ticket is held.
  virtual bool IsAuthenticated() = 0;
  virtual AuthRecord* GetAuthRecord() = 0;
  // Drops a held ticket so that a new one is fetched.
  virtual void InvalidateAuth() = 0;
  virtual ZString GetDisplayName() = 0;
};

class PlayerAccount : public ZObject {
public:
  explicit PlayerAccount(int32_t _PlayerNumber) : mPlayerNumber(_PlayerNumber), mServiceAccounts(16) {}
  // Deletes every service account.
  ~PlayerAccount() override;
  PlayerAccount(const PlayerAccount&) = delete;
  PlayerAccount& operator=(const PlayerAccount&) = delete;

  // Updates every service account (bucket order).
  virtual void Update();

  // Registers a new account of the class under its service id, primary when asked and none is
  // primary yet; false (with a log line) for an id already registered or a second primary (the
  // account then stays registered, not primary).
  template <class TAccount, uint32_t ServiceId>
  bool AddServiceAccount(bool _bMakePrimary);

  ServiceAccount* GetPrimaryAccount() const { return mPrimaryAccount; }
  ServiceAccount* FindServiceAccount(uint32_t _ServiceId) const;
  int32_t GetPlayerNumber() const { return mPlayerNumber; }

private:
  bool Register(uint32_t _ServiceId, ServiceAccount* _Account, bool _bMakePrimary);

  int32_t mPlayerNumber;
  ZHashMap<uint64_t, ServiceAccount*> mServiceAccounts;
  ServiceAccount* mPrimaryAccount = nullptr;
};

template <class TAccount, uint32_t ServiceId>
bool PlayerAccount::AddServiceAccount(bool _bMakePrimary) {
  if (FindServiceAccount(ServiceId)) {
    ZLOG(ZLOG_Warn, "PlayerAccount::AddServiceAccount()", "Service ID %u is already registered.", ServiceId);
    return false;
  }
  return Register(ServiceId, new TAccount, _bMakePrimary);
}

class PlayerAccountManager : public ZObject {
public:
  // The service id of the Steam account.
  static constexpr uint32_t SteamServiceId = 1;

  // Made on first use with player 0; destroyed with the library's instances at the worker's end.
  static PlayerAccountManager* GetInstance();
  ~PlayerAccountManager() override;

  // Every player's update, under the manager's lock (game thread).
  virtual void Update();
  void ClearPlayers();
  ZArray<PlayerAccount*>::Iterator GetPlayers() { return mPlayers.Begin(); }
  // The first player whose primary account has the id (exact bytes); none for an empty id.
  PlayerAccount* FindPlayerById(const ZString& _Id);
  // A missing or empty id stands for the default player.
  PlayerAccount* GetPlayer(const char* _Id = nullptr);
  ServiceAccount* GetPrimaryAccount(const char* _Id = nullptr);
  // The identity of requests: the default player's primary account, else the first player's
  // primary account when it is the member service's ("hlm...").
  ServiceAccount* GetRequestAccount();
  // Empty: no default player (true). An id no player has: logged, unset, false.
  bool SetDefaultPlayer(const char* _Id);
  ZString GetDefaultPlayerId() const;
  ZMutex& GetLock() { return mLock; }

private:
  PlayerAccountManager();

  ZArray<PlayerAccount*> mPlayers{16};
  ZString mDefaultId;
  ZMutex mLock;
  // The default id is read on the worker (request headers) while the game thread may set it.
  mutable ZMutex mDefaultIdLock;
};
