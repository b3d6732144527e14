#include "PlayerAccountManager.h"

#include <mutex>

namespace {
std::mutex GPlayerAccountsCreation;
PlayerAccountManager* GPlayerAccounts = nullptr;
}  // namespace

// ---- the authentication record ----

AuthRecord::AuthRecord(ZMutex& _Lock, int32_t _Provider) : mLock(_Lock) { Reset(_Provider); }

AuthRecord::Values AuthRecord::Get() const {
  ZScopedLock Lock(mLock);
  return mValues;
}

void AuthRecord::SetTicket(int32_t _Provider, int32_t _TicketSize, const ZString& _Ticket) {
  ZScopedLock Lock(mLock);
  mValues.mProvider = _Provider;
  mValues.mTicketSize = _TicketSize;
  mValues.mTicket = _Ticket;
}

void AuthRecord::SetUserId(const ZString& _UserId) {
  ZScopedLock Lock(mLock);
  mValues.mUserId = _UserId;
}

void AuthRecord::Reset(int32_t _Provider) {
  ZScopedLock Lock(mLock);
  mValues.mProvider = _Provider;
  mValues.mTicketSize = 0;
  mValues.mTicket = ZString("0");
  mValues.mUserId = ZString("0");
}

// ---- a player ----

PlayerAccount::~PlayerAccount() {
  for (auto It = mServiceAccounts.Begin(); !It.IsEnd(); It.Next()) delete It.Value();
}

void PlayerAccount::Update() {
  for (auto It = mServiceAccounts.Begin(); !It.IsEnd(); It.Next()) It.Value()->Update();
}

ServiceAccount* PlayerAccount::FindServiceAccount(uint32_t _ServiceId) const {
  ServiceAccount** Found = mServiceAccounts.FindValue(_ServiceId);
  return Found ? *Found : nullptr;
}

bool PlayerAccount::Register(uint32_t _ServiceId, ServiceAccount* _Account, bool _bMakePrimary) {
  mServiceAccounts.Insert(_ServiceId, _Account);
  if (!_bMakePrimary) return true;
  if (mPrimaryAccount) {
    ZLOG(ZLOG_Error, "PlayerAccount::AddServiceAccount()", "A primary service account is already set (%s).",
         mPrimaryAccount->GetServiceName());
    return false;
  }
  ZLOG(ZLOG_Trace, "PlayerAccount::AddServiceAccount()", "Service ID %u is now set as the PrimaryAccount.", _ServiceId);
  mPrimaryAccount = _Account;
  return true;
}

// ---- the manager ----

PlayerAccountManager* PlayerAccountManager::GetInstance() {
  std::lock_guard<std::mutex> Lock(GPlayerAccountsCreation);
  if (!GPlayerAccounts) {
    GPlayerAccounts = new PlayerAccountManager;
    ZSingletonList::Register(GPlayerAccounts, &GPlayerAccounts);
  }
  return GPlayerAccounts;
}

PlayerAccountManager::PlayerAccountManager() { mPlayers.Append(new PlayerAccount(0)); }

PlayerAccountManager::~PlayerAccountManager() { ClearPlayers(); }

void PlayerAccountManager::Update() {
  ZScopedLock Lock(mLock);
  for (uint64_t i = 0; i < mPlayers.Count(); ++i) mPlayers[i]->Update();
}

void PlayerAccountManager::ClearPlayers() {
  ZScopedLock Lock(mLock);
  for (uint64_t i = 0; i < mPlayers.Count(); ++i) delete mPlayers[i];
  mPlayers.Reset(16);
}

PlayerAccount* PlayerAccountManager::FindPlayerById(const ZString& _Id) {
  if (_Id.IsEmpty()) return nullptr;
  for (uint64_t i = 0; i < mPlayers.Count(); ++i) {
    ServiceAccount* Primary = mPlayers[i]->GetPrimaryAccount();
    if (Primary && Primary->GetId().Equals(_Id)) return mPlayers[i];
  }
  return nullptr;
}

PlayerAccount* PlayerAccountManager::GetPlayer(const char* _Id) {
  return FindPlayerById(_Id && *_Id ? ZString(_Id) : GetDefaultPlayerId());
}

ServiceAccount* PlayerAccountManager::GetPrimaryAccount(const char* _Id) {
  PlayerAccount* Player = GetPlayer(_Id);
  return Player ? Player->GetPrimaryAccount() : nullptr;
}

ServiceAccount* PlayerAccountManager::GetRequestAccount() {
  if (ServiceAccount* Account = GetPrimaryAccount()) return Account;
  ServiceAccount* First = mPlayers.Count() ? mPlayers[0]->GetPrimaryAccount() : nullptr;
  const char* Service = First ? First->GetServiceName() : nullptr;
  return Service && Service[0] == 'h' && Service[1] == 'l' && Service[2] == 'm' ? First : nullptr;
}

ZString PlayerAccountManager::GetDefaultPlayerId() const {
  ZScopedLock Lock(mDefaultIdLock);
  return mDefaultId;
}

bool PlayerAccountManager::SetDefaultPlayer(const char* _Id) {
  const ZString Id(_Id ? _Id : "");
  bool bFound = true;
  if (Id.HasContent() && !FindPlayerById(Id)) {
    ZLOG(ZLOG_Info, "PlayerAccountManager::SetDefaultPlayer()",
         "There is no player registered with Id %s. Default player is unset.", Id.CStr());
    bFound = false;
  }
  ZScopedLock Lock(mDefaultIdLock);
  mDefaultId = bFound ? Id : ZString();
  return bFound;
}
