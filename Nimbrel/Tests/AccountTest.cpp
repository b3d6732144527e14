// The players' registry and the Steam account against the Steam layer of the platform.
#include "NimbrelTestSupport.h"
#include "PlayerAccountManager.h"
#include "SteamAccount.h"
#include "ZBase64.h"
#include "ZObject.h"

#include "SteamApi.h"
#include "UnClock.h"

#include <gtest/gtest.h>

namespace {

class AccountTest : public testing::Test {
protected:
  // The client has to be running before SteamAPI_Init, which fails without one.
  void SetUp() override {
    FSteamClient::Get().Reset();
    FSteamClient::Get().SetRunning(true);
    ASSERT_TRUE(SteamAPI_Init());
  }
  // The singletons, and the accounts they hold, go first, while the Steam API is still up; Reset
  // then leaves nothing behind for the next test.
  void TearDown() override {
    ZSingletonList::DestroyAll();
    SteamAPI_Shutdown();
    FSteamClient::Get().Reset();
  }
  static PlayerAccount* FirstPlayer() { return PlayerAccountManager::GetInstance()->GetPlayers().Get(); }
  // The result of adding is not looked at; a failure shows as a null from FindServiceAccount. The
  // cast holds because the account was registered under the Steam id as a SteamAccount.
  static SteamAccount* AddSteam() {
    FirstPlayer()->AddServiceAccount<SteamAccount, PlayerAccountManager::SteamServiceId>(true);
    return static_cast<SteamAccount*>(FirstPlayer()->FindServiceAccount(PlayerAccountManager::SteamServiceId));
  }
  // The account's pass on the game thread, then the pump on the worker.
  static void Pass(SteamAccount* _Account) {
    // Update sends a due ticket request and the pump delivers its answer, so one Pass takes a
    // request from start to end. The other way round, the answer would wait for the next pass.
    _Account->Update();
    SteamAPI_RunCallbacks();
  }

  // Time moves by Advance, which lets the retry tests place a pass exactly before or after a delay
  // has run out.
  FScopedFakeClock mClock;
  FLogCapture mLog;
};

}  // namespace

TEST_F(AccountTest, TheDefaultPlayerIsOneWithThatIdOrNone) {
  PlayerAccountManager* Players = PlayerAccountManager::GetInstance();
  // An empty id is a valid choice that means no default player, so it succeeds, unlike an unknown
  // id.
  EXPECT_TRUE(Players->SetDefaultPlayer(""));
  EXPECT_TRUE(Players->GetDefaultPlayerId().IsEmpty());
  EXPECT_EQ(Players->GetPrimaryAccount(), nullptr);
  SteamAccount* Account = AddSteam();
  ASSERT_TRUE(Account);
  EXPECT_EQ(FirstPlayer()->GetPrimaryAccount(), Account);
  // The inner parentheses keep the comma of the template arguments from splitting the macro's
  // argument in two.
  EXPECT_FALSE((FirstPlayer()->AddServiceAccount<SteamAccount, 1>(true))) << "twice";
  EXPECT_EQ(mLog.With("Service ID 1 is already registered.").size(), 1u);
  EXPECT_TRUE(Account->GetId().IsEmpty()) << "before the first sign-in";
  Pass(Account);
  const std::string Id = Account->GetId().CStr();
  ASSERT_FALSE(Id.empty());
  EXPECT_TRUE(Players->SetDefaultPlayer(Id.c_str()));
  EXPECT_EQ(Players->GetPrimaryAccount(), Account);
  EXPECT_FALSE(Players->SetDefaultPlayer("12345"));
  EXPECT_EQ(mLog.With("There is no player registered with Id 12345. Default player is unset.").size(), 1u);
  EXPECT_TRUE(Players->GetDefaultPlayerId().IsEmpty()) << "an unknown id clears the default";
  EXPECT_EQ(Players->GetPrimaryAccount(), nullptr);
  FSteamClient::Get().SetLoggedOn(false);
  Pass(Account);
  EXPECT_FALSE(Account->IsSignedIn());
  // Not the empty string it had before the first sign-in, so an empty id alone does not tell
  // whether the account is signed out.
  EXPECT_STREQ(Account->GetId().CStr(), "0") << "after a sign-out";
}

TEST_F(AccountTest, ASignedInAccountHoldsItsTicketAsBase64AndKnowsItsFriendsInOrder) {
  const std::vector<uint8_t> Ticket = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  FSteamClient::Get().SetEncryptedAppTicket(Ticket);
  FSteamClient::Get().SetPersonaName("Eddie");
  // Friend 23 carries the clan flag instead of the immediate one and is still expected in the
  // list, in its place between 22 and 24.
  FSteamClient::Get().SetFriends({{21, k_EFriendFlagImmediate},
                                  {22, k_EFriendFlagImmediate},
                                  {23, k_EFriendFlagClanMember},
                                  {24, k_EFriendFlagImmediate},
                                  {25, k_EFriendFlagImmediate}});
  SteamAccount* Account = AddSteam();
  Pass(Account);
  EXPECT_TRUE(Account->IsSignedIn());
  EXPECT_EQ(FSteamClient::Get().GetTicketRequests().size(), 1u) << "the first request at once";
  ASSERT_TRUE(Account->IsAuthenticated());
  const AuthRecord::Values Held = Account->GetAuthRecord()->Get();
  EXPECT_EQ(Held.mProvider, AuthRecord::Provider_Steam);
  EXPECT_EQ(Held.mTicketSize, 10);
  // Base64 turns each started group of 3 bytes into 4 characters: 10 bytes make 4 groups, so 16
  // characters with the padding. mTicketSize keeps the count of raw bytes.
  EXPECT_EQ(Held.mTicket.Length(), 16u);
  EXPECT_STREQ(Held.mTicket.CStr(), ZBase64Encode(Ticket.data(), Ticket.size()).CStr());
  EXPECT_STREQ(Account->GetDisplayName().CStr(), "Eddie");
  // The request included the user's id.
  ASSERT_EQ(FSteamClient::Get().GetTicketRequests()[0].size(), 8u);
  Pass(Account);
  const ZArray<uint64_t>& Friends = Account->GetFriendList()->GetFriendIds();
  ASSERT_EQ(Friends.Count(), 5u);
  for (uint64_t i = 0; i < 5; ++i) EXPECT_EQ(Friends[i], 21 + i);
  // Invalidated, it asks again at once.
  Account->InvalidateAuth();
  EXPECT_FALSE(Account->IsAuthenticated());
  Pass(Account);
  EXPECT_EQ(FSteamClient::Get().GetTicketRequests().size(), 2u);
  EXPECT_TRUE(Account->IsAuthenticated());
}

TEST_F(AccountTest, FailedTicketRequestsAreRetriedASecondApartNineTimesThenAMinuteApart) {
  FSteamClient::Get().SetTicketResult(k_EResultNoConnection);
  SteamAccount* Account = AddSteam();
  SteamAuthentication* Authentication = Account->GetInternal()->GetAuthentication();
  // Ten minutes of passes an eighth of a second apart (a step the clock's milliseconds hold exactly).
  std::vector<size_t> RequestsAt;
  size_t Seen = 0;
  // 4800 passes of 0.125 seconds are 600 seconds. Pass number n runs at n / 8 seconds, as the
  // clock advances after it.
  for (int Tick = 0; Tick < 4800; ++Tick) {
    Pass(Account);
    if (FSteamClient::Get().GetTicketRequests().size() != Seen) {
      Seen = FSteamClient::Get().GetTicketRequests().size();
      RequestsAt.push_back((size_t)Tick);
    }
    mClock.Advance(0.125);
  }
  // At least 12 requests give the second loop two of the long gaps to check, so it cannot succeed
  // by having nothing to compare.
  ASSERT_GE(RequestsAt.size(), 12u);
  // Eight passes are one second and 480 are sixty. The nine short gaps lie between the first ten
  // requests.
  for (size_t i = 1; i < 10; ++i) EXPECT_EQ(RequestsAt[i] - RequestsAt[i - 1], 8u) << i;
  for (size_t i = 10; i < RequestsAt.size(); ++i) EXPECT_EQ(RequestsAt[i] - RequestsAt[i - 1], 480u) << i;
  EXPECT_EQ(Authentication->GetState(), Authentication::State_Idle);
}

TEST_F(AccountTest, ARequestNotTakenOrLostCountsAsFailedAndIsRetried) {
  // Round 0 has the request refused when it is made; round 1 lets it be taken and then fails its
  // result.
  for (int Fault = 0; Fault < 2; ++Fault) {
    // Also forgets the requests of the round before, so both rounds count from one. The client
    // must then be started and initialised again.
    FSteamClient::Get().Reset();
    FSteamClient::Get().SetRunning(true);
    ASSERT_TRUE(SteamAPI_Init());
    if (Fault == 0) FSteamClient::Get().SetTicketRequestsRefused(true);
    else FSteamClient::Get().SetTicketIOFailure(true);
    // Drops the account made in the previous round, with its ticket and retry state, so that
    // AddSteam registers a new one.
    ZSingletonList::DestroyAll();
    SteamAccount* Account = AddSteam();
    SteamAuthentication* Authentication = Account->GetInternal()->GetAuthentication();
    Pass(Account);
    EXPECT_EQ(FSteamClient::Get().GetTicketRequests().size(), 1u) << Fault;
    EXPECT_EQ(Authentication->GetState(), Authentication::State_Idle) << "not pending for good: " << Fault;
    // The fault is removed before the next pass, so only the retry delay can hold back the second
    // request.
    FSteamClient::Get().SetTicketRequestsRefused(false);
    FSteamClient::Get().SetTicketIOFailure(false);
    Pass(Account);
    EXPECT_EQ(FSteamClient::Get().GetTicketRequests().size(), 1u) << "the delay holds: " << Fault;
    // One second is the delay after a first failure.
    mClock.Advance(1.0);
    Pass(Account);
    EXPECT_EQ(FSteamClient::Get().GetTicketRequests().size(), 2u) << Fault;
    EXPECT_TRUE(Account->IsAuthenticated()) << Fault;
  }
}
