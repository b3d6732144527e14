#include "SteamApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

class SteamApiTest : public testing::Test {
 protected:
  void SetUp() override { FSteamClient::Get().Reset(); }
  void TearDown() override { FSteamClient::Get().Reset(); }
};

TEST_F(SteamApiTest, WithoutARunningClientInitFailsAndNoInterfaceExists) {
  EXPECT_FALSE(SteamAPI_IsSteamRunning());
  EXPECT_FALSE(SteamAPI_Init());
  EXPECT_EQ(SteamApps(), nullptr);
}

TEST_F(SteamApiTest, TheRemoteStorageKeepsFilesInTheOrderWrittenWithinItsQuota) {
  EXPECT_EQ(SteamRemoteStorage(), nullptr);
  FSteamClient::Get().SetRunning(true);
  ASSERT_TRUE(SteamAPI_Init());
  ISteamRemoteStorage* Storage = SteamRemoteStorage();
  ASSERT_NE(Storage, nullptr);
  FSteamClient::Get().SetRemoteStorageQuota(10);
  EXPECT_TRUE(Storage->FileWrite("b.sav", "1234", 4));
  EXPECT_TRUE(Storage->FileWrite("a.sav", "56", 2));
  EXPECT_TRUE(Storage->FileWrite("b.sav", "12345678", 8)) << "a rewrite counts its new size only";
  EXPECT_FALSE(Storage->FileWrite("c.sav", "123", 3)) << "past the quota";
  EXPECT_FALSE(Storage->FileWrite("", "1", 1));
  EXPECT_FALSE(Storage->FileWrite("d.sav", "1", -1));
  ASSERT_EQ(Storage->GetFileCount(), 2);
  int32_t Size = 0;
  EXPECT_STREQ(Storage->GetFileNameAndSize(0, &Size), "b.sav");
  EXPECT_EQ(Size, 8);
  EXPECT_STREQ(Storage->GetFileNameAndSize(1, &Size), "a.sav");
  EXPECT_STREQ(Storage->GetFileNameAndSize(2, &Size), "");
  EXPECT_EQ(Size, 0);
  char Buffer[16] = {};
  EXPECT_EQ(Storage->FileRead("b.sav", Buffer, 3), 3);
  EXPECT_EQ(std::string(Buffer, 3), "123");
  EXPECT_EQ(Storage->FileRead("none.sav", Buffer, 3), 0);
  uint64_t Total = 0, Available = 0;
  EXPECT_TRUE(Storage->GetQuota(&Total, &Available));
  EXPECT_EQ(Total, 10u);
  EXPECT_EQ(Available, 0u);
  EXPECT_TRUE(Storage->FileDelete("b.sav"));
  EXPECT_FALSE(Storage->FileExists("b.sav"));
  EXPECT_EQ(Storage->GetFileSize("a.sav"), 2);
  FSteamClient::Get().Reset();
  FSteamClient::Get().SetRunning(true);
  ASSERT_TRUE(SteamAPI_Init());
  EXPECT_EQ(SteamRemoteStorage()->GetFileCount(), 0) << "a reset empties the storage";
}

TEST_F(SteamApiTest, InterfacesLiveFromInitToShutdown) {
  FSteamClient::Get().SetRunning(true);
  EXPECT_TRUE(SteamAPI_IsSteamRunning());
  EXPECT_EQ(SteamApps(), nullptr);  // not yet initialised
  ASSERT_TRUE(SteamAPI_Init());
  EXPECT_TRUE(SteamAPI_Init());
  ASSERT_NE(SteamApps(), nullptr);

  // A client that stops after a good Init keeps the interfaces until Shutdown.
  FSteamClient::Get().SetRunning(false);
  EXPECT_NE(SteamApps(), nullptr);
  SteamAPI_Shutdown();
  EXPECT_EQ(SteamApps(), nullptr);
  EXPECT_FALSE(SteamAPI_Init());
}

// The answers of ticket requests, as the call results deliver them.
struct FTicketListener {
  TSteamCallResult<FTicketListener, EncryptedAppTicketResponse_t> Result;
  std::vector<std::pair<int32_t, bool>> Answers;
  FTicketListener() { Result.Set(this, &FTicketListener::OnAnswer); }
  void OnAnswer(EncryptedAppTicketResponse_t* Response, bool bIOFailure) {
    Answers.push_back({Response->m_eResult, bIOFailure});
  }
};

TEST_F(SteamApiTest, TicketRequestsAreRecordedAndAnsweredByTheCallbackPump) {
  FSteamClient::Get().SetRunning(true);
  ASSERT_TRUE(SteamAPI_Init());
  ISteamUser* User = SteamUser();
  ASSERT_TRUE(User && User->BLoggedOn());
  FTicketListener Listener;
  uint8_t Data[2] = {7, 9};
  const SteamAPICall_t Call = User->RequestEncryptedAppTicket(Data, 2);
  ASSERT_NE(Call, 0u);
  SteamAPI_RegisterCallResult(&Listener.Result, Call);
  EXPECT_TRUE(Listener.Answers.empty()) << "answered by the pump, not at once";
  SteamAPI_RunCallbacks();
  SteamAPI_RunCallbacks();
  EXPECT_EQ(Listener.Answers, (std::vector<std::pair<int32_t, bool>>{{k_EResultOK, false}})) << "once";
  uint8_t Ticket[1024];
  uint32_t Size = 0;
  ASSERT_TRUE(User->GetEncryptedAppTicket(Ticket, sizeof(Ticket), &Size));
  EXPECT_EQ(std::string((const char*)Ticket, Size), std::string("TKT1\x07\x09", 6));
  EXPECT_FALSE(User->GetEncryptedAppTicket(Ticket, 3, &Size)) << "too small";

  // Refusals: another result, an I/O failure, a request not taken; each is recorded.
  FSteamClient::Get().SetTicketResult(k_EResultAccessDenied);
  SteamAPI_RegisterCallResult(&Listener.Result, User->RequestEncryptedAppTicket(Data, 2));
  FSteamClient::Get().SetTicketResult(k_EResultOK);
  FSteamClient::Get().SetTicketIOFailure(true);
  SteamAPI_RegisterCallResult(&Listener.Result, User->RequestEncryptedAppTicket(Data, 2));
  FSteamClient::Get().SetTicketRequestsRefused(true);
  EXPECT_EQ(User->RequestEncryptedAppTicket(Data, 2), 0u);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(Listener.Answers, (std::vector<std::pair<int32_t, bool>>{
                                  {k_EResultOK, false}, {k_EResultAccessDenied, false}, {k_EResultOK, true}}));
  EXPECT_EQ(FSteamClient::Get().GetTicketRequests().size(), 4u);

  // An answer whose receiver went away is dropped.
  FSteamClient::Get().SetTicketRequestsRefused(false);
  const SteamAPICall_t Dropped = User->RequestEncryptedAppTicket(Data, 2);
  SteamAPI_RegisterCallResult(&Listener.Result, Dropped);
  SteamAPI_UnregisterCallResult(&Listener.Result, Dropped);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(Listener.Answers.size(), 3u);
}

TEST_F(SteamApiTest, FriendsAreCountedAndIndexedByTheirRelation) {
  FSteamClient::Get().SetRunning(true);
  ASSERT_TRUE(SteamAPI_Init());
  FSteamClient::Get().SetFriends({{11, k_EFriendFlagImmediate}, {12, k_EFriendFlagClanMember}, {13, k_EFriendFlagImmediate}});
  FSteamClient::Get().SetPersonaName("Eddie");
  ISteamFriends* Friends = SteamFriends();
  EXPECT_STREQ(Friends->GetPersonaName(), "Eddie");
  EXPECT_EQ(Friends->GetFriendCount(k_EFriendFlagImmediate), 2);
  EXPECT_EQ(Friends->GetFriendCount(k_EFriendFlagImmediate | k_EFriendFlagClanMember), 3);
  EXPECT_EQ(Friends->GetFriendByIndex(1, k_EFriendFlagImmediate).ConvertToUint64(), 13u);
  EXPECT_EQ(Friends->GetFriendByIndex(1, 12).ConvertToUint64(), 12u);
  EXPECT_EQ(Friends->GetFriendByIndex(3, 12).ConvertToUint64(), 0u);
  FSteamClient::Get().SetLoggedOn(false);
  EXPECT_FALSE(SteamUser()->BLoggedOn());
}

TEST_F(SteamApiTest, GameLanguageFollowsTheClientAndEarlierTextsStayValid) {
  FSteamClient::Get().SetRunning(true);
  ASSERT_TRUE(SteamAPI_Init());
  const char* First = SteamApps()->GetCurrentGameLanguage();
  EXPECT_STREQ(First, "english");

  FSteamClient::Get().SetGameLanguage("german");
  EXPECT_STREQ(SteamApps()->GetCurrentGameLanguage(), "german");
  EXPECT_STREQ(First, "english");

  FSteamClient::Get().Reset();
  EXPECT_FALSE(FSteamClient::Get().IsRunning());
  EXPECT_FALSE(FSteamClient::Get().IsInitialized());
  EXPECT_EQ(FSteamClient::Get().GetGameLanguage(), "english");
}

TEST_F(SteamApiTest, MinidumpsKeepTheCommentOfTheirTimeWithoutAnInitialisedApi) {
  FSteamClient& Client = FSteamClient::Get();
  const char* Root = getenv("GLOAM_TEST_ROOT");
  std::string Folder = std::string(Root && *Root ? Root : "/tmp") + "/steam-XXXXXX";
  ASSERT_NE(mkdtemp(Folder.data()), nullptr);
  Client.SetMiniDumpFolder(Folder);

  int Info = 0;
  SteamAPI_SetMiniDumpComment("v4118064");
  SteamAPI_WriteMiniDump(0xC0000005u, &Info, 4118064u);
  SteamAPI_SetMiniDumpComment(std::string(300, 'c').c_str());
  SteamAPI_WriteMiniDump(0xE0474C01u, nullptr, 7u);

  EXPECT_EQ(Client.GetMiniDumpCount(), 2);
  const std::vector<FSteamClient::FMiniDumpRecord> Dumps = Client.GetMiniDumps();
  ASSERT_EQ(Dumps.size(), 2u);
  EXPECT_EQ(Dumps[0].ExceptionCode, 0xC0000005u);
  EXPECT_EQ(Dumps[0].BuildId, 4118064u);
  EXPECT_EQ(Dumps[0].ExceptionInfo, &Info);
  EXPECT_EQ(Dumps[0].Comment, "v4118064");
  const std::string Cut(FSteamClient::MaxMiniDumpCommentBytes - 1, 'c');
  EXPECT_EQ(Dumps[1].Comment, Cut);
  EXPECT_EQ(Client.GetMiniDumpComment(), Cut);

  std::ifstream File(Folder + "/minidumps.txt");
  std::stringstream Text;
  Text << File.rdbuf();
  EXPECT_EQ(Text.str(), "code=0xc0000005 build=4118064 comment=v4118064\ncode=0xe0474c01 build=7 comment=" + Cut + "\n");

  // Past the kept ones the dumps are still counted.
  for (int Index = 0; Index < FSteamClient::MaxMiniDumpsKept; ++Index) SteamAPI_WriteMiniDump(1u, nullptr, 1u);
  EXPECT_EQ(Client.GetMiniDumpCount(), FSteamClient::MaxMiniDumpsKept + 2);
  EXPECT_EQ(Client.GetMiniDumps().size(), (size_t)FSteamClient::MaxMiniDumpsKept);

  Client.Reset();
  EXPECT_EQ(Client.GetMiniDumpCount(), 0);
  EXPECT_TRUE(Client.GetMiniDumps().empty());
  EXPECT_EQ(Client.GetMiniDumpComment(), "");
  std::error_code Ignored;
  std::filesystem::remove_all(Folder, Ignored);
}

}  // namespace

namespace {

class SteamRemoteFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    FSteamClient::Get().Reset();
    Folder = (std::filesystem::temp_directory_path() / ("steam_cloud_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(Folder);
    FSteamClient::Get().SetRunning(true);
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(FSteamClient::Get().SetRemoteStorageFolder(Folder));
  }
  void TearDown() override {
    FSteamClient::Get().Reset();
    std::filesystem::remove_all(Folder);
  }
  std::string Folder;
};

TEST_F(SteamRemoteFolderTest, FilesOutlastTheClientInTheFolderAndNamesStayInIt) {
  ISteamRemoteStorage* Storage = SteamRemoteStorage();
  EXPECT_TRUE(Storage->FileWrite("Profile.sav", "abc", 3));
  EXPECT_FALSE(Storage->FileWrite("../escape.sav", "x", 1));
  EXPECT_FALSE(Storage->FileWrite("sub/file.sav", "x", 1));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Folder).parent_path() / "escape.sav"));
  // A temporary from a write that a crash cut short is no cloud file.
  std::ofstream(Folder + "/Gloam1C.sav.tmp") << "half";

  // A new client over the same folder finds what was written.
  FSteamClient::Get().Reset();
  FSteamClient::Get().SetRunning(true);
  ASSERT_TRUE(SteamAPI_Init());
  ASSERT_TRUE(FSteamClient::Get().SetRemoteStorageFolder(Folder));
  Storage = SteamRemoteStorage();
  ASSERT_EQ(Storage->GetFileCount(), 1);
  char Buffer[8] = {};
  EXPECT_EQ(Storage->FileRead("Profile.sav", Buffer, 8), 3);
  EXPECT_EQ(std::string(Buffer, 3), "abc");
  EXPECT_TRUE(Storage->FileDelete("Profile.sav"));
  EXPECT_FALSE(std::filesystem::exists(Folder + "/Profile.sav"));
}

TEST_F(SteamRemoteFolderTest, FailingOrFullStorageRefusesWritesAndKeepsTheOldFile) {
  ISteamRemoteStorage* Storage = SteamRemoteStorage();
  ASSERT_TRUE(Storage->FileWrite("a.sav", "old", 3));
  FSteamClient::Get().SetRemoteStorageFailWrites(true);
  EXPECT_FALSE(Storage->FileWrite("a.sav", "new!", 4));
  FSteamClient::Get().SetRemoteStorageFailWrites(false);
  FSteamClient::Get().SetRemoteStorageQuota(3);
  EXPECT_FALSE(Storage->FileWrite("a.sav", "new!", 4)) << "full";
  FSteamClient::Get().SetRemoteStorageFailDeletes(true);
  EXPECT_FALSE(Storage->FileDelete("a.sav"));
  char Buffer[8] = {};
  EXPECT_EQ(Storage->FileRead("a.sav", Buffer, 8), 3);
  EXPECT_EQ(std::string(Buffer, 3), "old");
  std::ifstream In(Folder + "/a.sav");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>()), "old");
}

TEST(SteamIdTest, ValidityFollowsAccountTypeUniverseAndInstance) {
  struct FCase {
    uint64_t Id;
    bool bValid;
  } Cases[] = {
      {0x0110000100000001ull, true},   // individual, universe 1, instance 1
      {0x0110000100000000ull, false},  // individual without an account number
      {0x0110000500000001ull, false},  // individual, instance 5
      {0x0170000000000007ull, true},   // clan, instance 0
      {0x0170000100000007ull, false},  // clan, instance 1
      {0x0130000000000009ull, true},   // game server
      {0x0010000100000001ull, false},  // universe 0
      {0x01B0000100000001ull, false},  // account type 11
      {0, false},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(CSteamID(Case.Id).IsValid(), Case.bValid) << std::hex << Case.Id;
}

}  // namespace
