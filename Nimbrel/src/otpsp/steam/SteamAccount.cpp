#include "SteamAccount.h"

#include "ZBase64.h"
#include "ZClock.h"
#include "ZLog.h"

#include <cstring>

namespace {
constexpr int32_t TicketCapacity = 1024;
constexpr int32_t FastRetries = 10;
const char* const NoSteamUser = "User not connected to Steam, SteamUser() is NULL.";
}  // namespace

// ---- the ticket ----

Authentication::Authentication() : mLastRequestMs(ZClock::NowMs()), mRecord(mLock, AuthRecord::Provider_None) {}

void Authentication::Reset() {
  ZScopedLock Lock(mLock);
  mForce = false;
  mAttempts = 0;
  mRetryDelay = 0;
  mState = State_Idle;
  mRecord.Reset(GetProvider());
}

void Authentication::Invalidate() {
  ZScopedLock Lock(mLock);
  if (mState != State_Held) return;
  Reset();
  mForce = true;
}

bool Authentication::IsAuthenticated() const { return GetState() == State_Held; }

int32_t Authentication::GetState() const {
  ZScopedLock Lock(mLock);
  return mState;
}

int32_t Authentication::GetAttempts() const {
  ZScopedLock Lock(mLock);
  return mAttempts;
}

int32_t Authentication::GetRetryDelay() const {
  ZScopedLock Lock(mLock);
  return mRetryDelay;
}

SteamAuthentication::SteamAuthentication() {
  mRecord.Reset(AuthRecord::Provider_Steam);
  mCallResult.Set(this, &SteamAuthentication::OnRequestEncryptedAppTicketCB);
}

SteamAuthentication::~SteamAuthentication() { ForgetCall(); }

void SteamAuthentication::ForgetCall() {
  if (mCall) SteamAPI_UnregisterCallResult(&mCallResult, mCall);
  mCall = 0;
}

void SteamAuthentication::Reset() {
  ZScopedLock Lock(mLock);
  ForgetCall();
  Authentication::Reset();
}

void SteamAuthentication::SetSteamIdToInclude(uint64_t _SteamId) {
  ZScopedLock Lock(mLock);
  mSteamIdToInclude = _SteamId;
}

void SteamAuthentication::Update() {
  ZScopedLock Lock(mLock);
  if (mState != State_Idle) return;
  const uint64_t Now = ZClock::NowMs();
  const uint64_t Elapsed = Now >= mLastRequestMs ? (Now - mLastRequestMs) / 1000 : 0;
  if (!mForce && Elapsed < (uint64_t)mRetryDelay) return;
  mForce = false;
  mLastRequestMs = Now;
  RequestTicket();
}

void SteamAuthentication::RequestTicket() {
  ++mAttempts;
  mRetryDelay = mAttempts < FastRetries ? 1 : 60;
  ISteamUser* User = SteamUser();
  if (!User) {
    ZLOG(ZLOG_Trace, "SteamAuthentication::RequestTicket", "%s", NoSteamUser);
    mState = State_Idle;
    return;
  }
  uint8_t Data[8];
  for (int32_t i = 0; i < 8; ++i) Data[i] = (uint8_t)(mSteamIdToInclude >> (8 * i));
  const SteamAPICall_t Call = User->RequestEncryptedAppTicket(Data, sizeof(Data));
  ForgetCall();
  mCall = Call;
  if (Call) SteamAPI_RegisterCallResult(&mCallResult, Call);
  mRecord.SetUserId(ZString::Format("%Lu", (uint64_t)mSteamIdToInclude));
  // A request the client did not take would stay pending for good: it counts as a failed one.
  mState = Call ? State_Pending : State_Idle;
}

void SteamAuthentication::OnRequestEncryptedAppTicketCB(EncryptedAppTicketResponse_t* _Response, bool _bIOFailure) {
  ZScopedLock Lock(mLock);
  // The pump hands each answer over once.
  mCall = 0;
  if (mState != State_Pending) return;
  const char* const Origin = "SteamAuthentication::OnRequestEncryptedAppTicketCB";
  // No answer at all is a failed request too, retried after the delay.
  mState = State_Idle;
  if (_bIOFailure || !_Response) return;
  switch (_Response->m_eResult) {
    case k_EResultOK: {
      ISteamUser* User = SteamUser();
      if (!User) {
        ZLOG(ZLOG_Trace, Origin, "%s", NoSteamUser);
        return;
      }
      uint8_t* Ticket = static_cast<uint8_t*>(ZObject::Allocate(TicketCapacity, Origin));
      memset(Ticket, 0, TicketCapacity);
      uint32_t Size = 0;
      const bool bRead = User->GetEncryptedAppTicket(Ticket, TicketCapacity, &Size);
      if (bRead) {
        mRecord.SetTicket(AuthRecord::Provider_Steam, (int32_t)Size, ZBase64Encode(Ticket, Size));
        mAttempts = 0;
        mRetryDelay = 1;
        mState = State_Held;
      }
      ZObject::Free(Ticket);
      break;
    }
    case k_EResultNoConnection:
      ZLOG(ZLOG_Trace, Origin, "No connection can be established to Steamworks server.");
      break;
    case k_EResultAccessDenied:
      ZLOG(ZLOG_Trace, Origin, "Logged user has been denied access to the Steam application.");
      break;
    case k_EResultLimitExceeded:
      ZLOG(ZLOG_Trace, Origin, "Trying to reconnect to Steamworks server within 1 minute.");
      break;
    default: break;
  }
}

// ---- the friends ----

SteamFriendList::SteamFriendList() : mFriends(SteamFriends()) {}

void SteamFriendList::Update() {
  switch (mState) {
    case State_Waiting: mState = State_FetchDue; break;
    case State_FetchDue: {
      mFriendIds.Clear();
      const int32_t Count = mFriends ? mFriends->GetFriendCount(FriendFlags) : 0;
      for (int32_t i = 0; i < Count; ++i) mFriendIds.Append(mFriends->GetFriendByIndex(i, FriendFlags).ConvertToUint64());
      mState = State_Fetched;
      break;
    }
    default: {
      const uint64_t Now = ZClock::NowMs();
      if (Now >= mLastRefreshMs && (Now - mLastRefreshMs) / 1000 >= 60) {
        mLastRefreshMs = Now;
        mState = State_Waiting;
      }
      break;
    }
  }
}

// ---- the account ----

void InternalSteamAccount::Update() {
  CheckSignIn();
  if (!IsSignedIn()) return;
  mAuthentication.Update();
  mFriendList.Update();
  mHLMAccount->Update(GetId().CStr());
}

void InternalSteamAccount::CheckSignIn() {
  ISteamUser* User = SteamUser();
  if (!User) return;
  const bool bLoggedOn = User->BLoggedOn();
  if (bLoggedOn && !IsSignedIn()) SignIn(User->GetSteamID().ConvertToUint64());
  else if (!bLoggedOn && IsSignedIn()) SignOut();
}

bool InternalSteamAccount::IsSignedIn() const {
  ZScopedLock Lock(const_cast<SteamAuthentication&>(mAuthentication).GetLock());
  return mState == State_SignedIn;
}

ZString InternalSteamAccount::GetId() const {
  ZScopedLock Lock(const_cast<SteamAuthentication&>(mAuthentication).GetLock());
  return mId;
}

ZString InternalSteamAccount::GetDisplayName() const {
  ISteamFriends* Friends = SteamFriends();
  return ZString(Friends ? Friends->GetPersonaName() : "");
}

void InternalSteamAccount::SignIn(uint64_t _SteamId) {
  ZScopedLock Lock(mAuthentication.GetLock());
  mSteamId = _SteamId;
  mId = ZString::Format("%Lu", (uint64_t)_SteamId);
  mAuthentication.SetSteamIdToInclude(_SteamId);
  mState = State_SignedIn;
}

void InternalSteamAccount::SignOut() {
  ZScopedLock Lock(mAuthentication.GetLock());
  mSteamId = 0;
  mId = ZString("0");
  mAuthentication.SetSteamIdToInclude(0);
  mAuthentication.Reset();
  mHLMAccount->Reset();
  mState = State_SignedOut;
}
