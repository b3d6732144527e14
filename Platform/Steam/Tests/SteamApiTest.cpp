#include "SteamApi.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
