// The library's log lines, its result texts and each thread's last error.
#include "NimbrelTestSupport.h"
#include "ZErrorRegistry.h"
#include "ZLog.h"
#include "ZResultCode.h"
#include "ZThread.h"

#include "UnClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string ReadFile(const std::string& _Path) {
  std::ifstream In(_Path, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

struct FNotified {
  int Count = 0;
  ZError Last;
};
void Notify(void* _UserData, uint64_t, const ZError& _Error) {
  FNotified* Out = static_cast<FNotified*>(_UserData);
  ++Out->Count;
  Out->Last = _Error;
}

}  // namespace

TEST(ZLogTest, LinesGoToTheFileAndThePlatformFromTheMinimumLevel) {
  ZSingletonList::DestroyAll();
  FScopedFakeClock Clock;
  const std::string Path = std::string(getenv("GLOAM_TEST_ROOT")) + "/log.txt";
  { std::ofstream(Path) << "before\n"; }
  ZLog* Log = ZLog::GetInstance();
  FLogCapture Platform;
  Log->StartLog(ZLOG_Debug, Path.c_str());
  Log->StartLog(ZLOG_Trace, "/nonexistent/other.txt");
  EXPECT_EQ(Log->GetMinimumLevel(), ZLOG_Debug) << "a second start does nothing";
  const std::string Rule(56, '-');
  EXPECT_EQ(ReadFile(Path), "before\n" + Rule + "\nNB INFO: Logging - started on Thu, 01 Jan 2015 00:00:00 GMT\n" + Rule + "\n");
  Platform.Clear();

  ZLOG(ZLOG_Trace, "ZLogTest::Trace", "hidden %d", 1);
  EXPECT_TRUE(Platform.Lines().empty());
  ZLOG(ZLOG_Warn, "ZLogTest::Warn", "shown %d", 2);
  ASSERT_EQ(Platform.Lines().size(), 1u);
  const std::string Line = Platform.Lines()[0];
  char Expected[256];
  snprintf(Expected, sizeof(Expected), "[NB]|[time:1000000]|[tid:%05u]|[Warn ]|[2015-01-01T00:00:00]|[ZLogTest::Warn] | shown 2\t@LogTest.cpp:",
           ZThread::GetCurrentId());
  EXPECT_EQ(Line.compare(0, strlen(Expected), Expected), 0) << Line;
  const std::string File = ReadFile(Path);
  EXPECT_EQ(File.substr(File.size() - 2), "\r\n");
  EXPECT_NE(File.find(Expected), std::string::npos);

  // A message that does not fit loses its suffix and still ends its line.
  Platform.Clear();
  ZLOG(ZLOG_Error, "ZLogTest::Long", "%s", std::string(3000, 'x').c_str());
  const std::string Long = Platform.GetText();
  ASSERT_EQ(Long.size(), 2047u);
  EXPECT_EQ(Long.back(), '\n');
  EXPECT_EQ(Long.find("\t@"), std::string::npos);
  ZSingletonList::DestroyAll();
}

TEST(ZResultCodeTest, EveryCodeHasItsText) {
  EXPECT_STREQ(ZResultCodeText(0), "Ok");
  EXPECT_STREQ(ZResultCodeText(8), "Timeout");
  EXPECT_STREQ(ZResultCodeText(22), "Closed");
  EXPECT_STREQ(ZResultCodeText(27), "Unsupported");
  EXPECT_STREQ(ZResultCodeText(28), "");
  EXPECT_STREQ(ZResultCodeText(-1), "");
}

TEST(ZErrorRegistryTest, EachThreadHasItsLastErrorAndNewOnesAreNotifiedOnce) {
  ZErrorRegistry* Errors = ZErrorRegistry::GetInstance();
  FNotified Notified;
  Errors->SetErrorCallback(&Notify, &Notified);
  std::thread([&] {
    EXPECT_EQ(Errors->GetLastError().mCode, 0);
    EXPECT_STREQ(Errors->GetLastError().mMessage.CStr(), "Ok");
    Errors->SetLastError(ZRESULT_Closed, ZString("peer"), true);
    Errors->SetLastError(ZRESULT_Closed, ZString("peer"), true);
    EXPECT_EQ(Notified.Count, 1);
    EXPECT_EQ(Notified.Last.mCode, ZRESULT_Closed);
    Errors->SetLastErrorCode(ZRESULT_Closed, true);
    EXPECT_STREQ(Errors->GetLastError().mMessage.CStr(), "peer") << "an equal code keeps the record";
    Errors->SetLastErrorCode(ZRESULT_Ok, true);
    EXPECT_EQ(Errors->GetLastError().mCode, 0);
    EXPECT_EQ(Notified.Count, 1) << "code 0 is not notified";
    Errors->SetLastError(ZRESULT_ParsingFailed, ZString("x"), false);
    EXPECT_EQ(Notified.Count, 1);
  }).join();
  EXPECT_EQ(Errors->GetLastError().mCode, 0) << "another thread's errors are its own";
  Errors->SetErrorCallback(nullptr, nullptr);
}
