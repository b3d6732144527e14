// The Steam account, the game's one service account: it follows the Steam user's sign-in, keeps an
// encrypted application ticket for the services (the first request at once, then 1 s apart for
// nine attempts and 60 s apart after that, until one succeeds) and a list of the user's friends.
// Its pass runs on the game thread; the ticket's answer comes through Steam's callback pump, which
// runs on the worker, so the ticket's state, its record and the ids are kept under one lock.
#pragma once

#include "HLMAccount.h"
#include "PlayerAccountManager.h"
#include "ZArray.h"
#include "ZMutex.h"
#include "ZString.h"

#include "SteamApi.h"
#include "SteamCallbacks.h"

#include <cstdint>

// A ticket and its upkeep.
class Authentication : public ZObject {
public:
  enum EState : int32_t { State_Idle = 0, State_Pending = 1, State_Held = 2 };

  Authentication();
  ~Authentication() override = default;

  virtual void Update() = 0;
  virtual int32_t GetProvider() = 0;
  // No ticket, no attempts, no delay: the next update asks at once while the user is signed in.
  virtual void Reset();

  // Drops a held ticket and asks again at once; nothing while one is pending or none is held.
  void Invalidate();
  bool IsAuthenticated() const;
  AuthRecord* GetAuthRecord() { return &mRecord; }
  int32_t GetState() const;
  int32_t GetAttempts() const;
  int32_t GetRetryDelay() const;
  ZMutex& GetLock() { return mLock; }

protected:
  mutable ZMutex mLock;
  bool mForce = true;
  int32_t mAttempts = 0;
  // Whole seconds.
  int32_t mRetryDelay = 0;
  uint64_t mLastRequestMs;
  int32_t mState = State_Idle;
  AuthRecord mRecord;
};

class SteamAuthentication : public Authentication {
public:
  SteamAuthentication();
  // Unregisters a pending answer.
  ~SteamAuthentication() override;

  void Update() override;
  int32_t GetProvider() override { return AuthRecord::Provider_Steam; }
  // A pending request's answer no longer counts either.
  void Reset() override;
  void SetSteamIdToInclude(uint64_t _SteamId);
  void OnRequestEncryptedAppTicketCB(EncryptedAppTicketResponse_t* _Response, bool _bIOFailure);

private:
  void RequestTicket();
  void ForgetCall();

  TSteamCallResult<SteamAuthentication, EncryptedAppTicketResponse_t> mCallResult;
  SteamAPICall_t mCall = 0;
  uint64_t mSteamIdToInclude = 0;
};

// The user's immediate friends and clan members, fetched two passes after every 60-second mark.
class SteamFriendList : public ZObject {
public:
  enum EState : int32_t { State_Waiting = 0, State_FetchDue = 1, State_Fetched = 2 };
  // Immediate friends and clan members.
  static constexpr int32_t FriendFlags = k_EFriendFlagImmediate | k_EFriendFlagClanMember;

  SteamFriendList();
  void Update();
  uint64_t Count() const { return mFriendIds.Count(); }
  const ZArray<uint64_t>& GetFriendIds() const { return mFriendIds; }

private:
  int32_t mState = State_Waiting;
  uint64_t mLastRefreshMs = 0;
  ZArray<uint64_t> mFriendIds;
  ISteamFriends* mFriends;
};

class InternalSteamAccount : public ZObject {
public:
  enum EState : int32_t { State_SignedOut = 0, State_SignedIn = 1 };

  InternalSteamAccount() : mHLMAccount(new HLMAccount) {}
  // The member account goes first: its outstanding operations end before the ticket does.
  ~InternalSteamAccount() override { delete mHLMAccount; }
  InternalSteamAccount(const InternalSteamAccount&) = delete;
  InternalSteamAccount& operator=(const InternalSteamAccount&) = delete;

  virtual void Update();
  bool IsSignedIn() const;
  // Empty before the first sign-in, the decimal Steam id while signed in, "0" after a sign-out.
  ZString GetId() const;
  const char* GetServiceName() const { return "steam"; }
  bool IsAuthenticated() const { return mAuthentication.IsAuthenticated(); }
  AuthRecord* GetAuthRecord() { return mAuthentication.GetAuthRecord(); }
  void Invalidate() { mAuthentication.Invalidate(); }
  // The raw Steam id (0 while signed out), read by the platform manager on the game thread.
  const uint64_t* GetSteamIdValue() const { return &mSteamId; }
  ZString GetDisplayName() const;
  SteamFriendList* GetFriendList() { return &mFriendList; }
  SteamAuthentication* GetAuthentication() { return &mAuthentication; }
  HLMAccount* GetHLMAccount() { return mHLMAccount; }

private:
  void CheckSignIn();
  void SignIn(uint64_t _SteamId);
  void SignOut();

  ZString mId;
  int32_t mState = State_SignedOut;
  uint64_t mSteamId = 0;
  SteamAuthentication mAuthentication;
  SteamFriendList mFriendList;
  HLMAccount* mHLMAccount;
};

// The service account the player's registry keeps (service id 1).
class SteamAccount : public ServiceAccount {
public:
  SteamAccount() : mInternal(new InternalSteamAccount) {}
  ~SteamAccount() override { delete mInternal; }
  SteamAccount(const SteamAccount&) = delete;
  SteamAccount& operator=(const SteamAccount&) = delete;

  void Update() override { mInternal->Update(); }
  bool IsSignedIn() override { return mInternal->IsSignedIn(); }
  ZString GetId() override { return mInternal->GetId(); }
  const char* GetServiceName() override { return "steam"; }
  bool IsAuthenticated() override { return mInternal->IsAuthenticated(); }
  AuthRecord* GetAuthRecord() override { return mInternal->GetAuthRecord(); }
  void InvalidateAuth() override { mInternal->Invalidate(); }
  ZString GetDisplayName() override { return mInternal->GetDisplayName(); }

  const uint64_t* GetSteamIdValue() const { return mInternal->GetSteamIdValue(); }
  SteamFriendList* GetFriendList() { return mInternal->GetFriendList(); }
  InternalSteamAccount* GetInternal() { return mInternal; }
  HLMAccount* GetHLMAccount() { return mInternal->GetHLMAccount(); }

private:
  InternalSteamAccount* mInternal;
};
