// The library's platform layer around the game's configuration, and the library's start-up with it.
#include "Nimbrel.h"
#include "NimbrelTestSupport.h"
#include "ZErrorRegistry.h"
#include "ZGameInterface.h"
#include "ZLog.h"

#include "SteamApi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The connection override, the Steam client and the library's singletons belong to the process,
// not to a test, so the fixture puts them in a known state before each test and undoes them after
// it.
class GameInterfaceTest : public testing::Test {
protected:
  void SetUp() override {
    SetInternetConnectedOverride(true);
    FSteamClient::Get().Reset();
    FSteamClient::Get().SetRunning(true);
  }
  void TearDown() override {
    // Runs for tests that did not start the library too. The library stops before its singletons
    // are destroyed, and the Winsock override is cleared here for the test that sets one.
    StopNimbrel();
    ZSingletonList::DestroyAll();
    ClearWinsockVersionOverride();
    FSteamClient::Get().Reset();
    ClearInternetConnectedOverride();
  }
  FTestGameConfig mConfig;
  FLogCapture mLog;
};

}  // namespace

TEST_F(GameInterfaceTest, ThePlatformStartsWinsockAndSteamAndShutsThemDown) {
  // The count covers the whole process, so the test compares against its value at the start
  // instead of 0.
  const int32_t Before = GetWinsockStartupCount();
  ZGameInterface Platform;
  testing::internal::CaptureStdout();
  // An unreachable game URL is reported on the standard output but does not fail the start: the
  // result is still 0 and the platform is ready.
  EXPECT_EQ(Platform.Initialize(&mConfig), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZGameInterface::PlatformInit - ERROR: Nimbrel game URL is invalid.\n")
      << "nobody listens on the configured address";
  EXPECT_TRUE(Platform.IsPlatformReady());
  EXPECT_TRUE(ZGameInterface::IsWinsockStarted());
  EXPECT_TRUE(ZGameInterface::IsSteamStarted());
  EXPECT_EQ(GetWinsockStartupCount(), Before + 1);
  EXPECT_EQ(ZGameInterface::GetLinked(), &Platform);
  // Lines go to the game.
  ZLOG(ZLOG_Warn, "Test", "to the game %d", 7);
  ASSERT_FALSE(mConfig.mLogged.empty());
  EXPECT_NE(mConfig.mLogged.back().find("to the game 7"), std::string::npos);
  // While a game is linked, its configuration receives the lines and the debugger output gets
  // none.
  EXPECT_TRUE(mLog.Lines().empty());
  // And the library's errors, formatted.
  ZErrorRegistry::GetInstance()->SetLastError(9, ZString("no route"), true);
  // The error's code is turned into its text, "Connection failed", and the message given follows
  // it.
  EXPECT_NE(mConfig.mLogged.back().find("NB Error Connection failed: no route"), std::string::npos) << mConfig.mLogged.back();
  Platform.Shutdown();
  EXPECT_FALSE(ZGameInterface::IsSteamStarted());
  EXPECT_EQ(GetWinsockStartupCount(), Before);
  EXPECT_EQ(ZGameInterface::GetLinked(), nullptr);
  // Unlinked, lines go to the debugger output.
  Platform.Log(ZLOG_Info, "Test", "to the debugger");
  EXPECT_EQ(mLog.With("to the debugger").size(), 1u);
}

TEST_F(GameInterfaceTest, WinsockGrantingAnotherVersionIsLoggedCleanedUpAndSteamNotStarted) {
  const int32_t Before = GetWinsockStartupCount();
  // The start-up call itself still succeeds, as the "Result: 0" in the expected line shows, so it
  // is the check of the granted version that must refuse it.
  SetWinsockVersionOverride(MAKEWORD(1, 1));
  ZGameInterface Platform;
  testing::internal::CaptureStdout();
  Platform.Initialize(&mConfig);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(Platform.IsPlatformReady());
  EXPECT_FALSE(ZGameInterface::IsWinsockStarted());
  EXPECT_FALSE(ZGameInterface::IsSteamStarted());
  // A start-up that succeeded counts until it is cleaned up, even when its version is refused. An
  // unchanged count shows that the cleanup took place.
  EXPECT_EQ(GetWinsockStartupCount(), Before);
  bool bLogged = false;
  for (const std::string& Line : mConfig.mLogged)
    bLogged |= Line.find("Error or invalid version on WSAStartup: Result: 0, Version: 1.1") != std::string::npos;
  EXPECT_TRUE(bLogged);
  Platform.Shutdown();
}

TEST_F(GameInterfaceTest, ARetailGameGetsNoLogFileAndNoPlatformOutput) {
  // The library's log file is "log.txt" of the current folder: the test's own.
  const std::filesystem::path Folder = std::filesystem::current_path();
  // The current folder belongs to the process, so it is restored at the end. A log file left there
  // by an earlier run would make the final check fail, hence the removal.
  std::filesystem::current_path(getenv("GLOAM_TEST_ROOT"));
  std::filesystem::remove("log.txt");
  mConfig.mRetail = true;
  mConfig.mServerBaseUrl = "https://services.example.test/";
  testing::internal::CaptureStdout();
  const int32_t Result = StartNimbrel(&mConfig);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(Result, 0);
  ASSERT_TRUE(ZNimbrel::GetInstance());
  EXPECT_EQ(ZNimbrel::GetInstance()->GetGameInterface(), &mConfig);
  // Even a line of the level ZLOG_Fatal reaches neither the game nor the debugger output in a
  // retail game.
  ZLOG(ZLOG_Fatal, "Test", "never written");
  EXPECT_TRUE(mConfig.mLogged.empty());
  EXPECT_TRUE(mLog.Lines().empty());
  StopNimbrel();
  EXPECT_FALSE(std::filesystem::exists("log.txt"));
  std::filesystem::current_path(Folder);
}
