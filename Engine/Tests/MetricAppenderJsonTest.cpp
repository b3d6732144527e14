// The JSON line appenders: the line's exact text, the build-version header and its session, the
// file destination inside the log folder, and the socket destination through the online hook.
#include "MetricAppenderTestSupport.h"

#include "UnClass.h"
#include "UnFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Checks the JSON appenders from the text of a line to the place it is sent. A saved record
// becomes its name, "=", and one JSON object with the build header, a session identifier and the
// fields. A test appender collects such lines, the device appender writes them below a temporary
// game folder, and the socket appender sends them through a fake online hook. SessionOf ties the
// tests together: it accepts a line only if the whole text matches, and returns the identifier so
// that lines can be compared. The destination objects are not rooted, so Collect() destroys them
// and ends their file or connection.
const char* const Header =
    "{\"GloamVersion\":4118,\"GloamChangelist\":5,\"GloamBranchId\":\"PC\",\"GloamPlatform\":\"Win64\","
    "\"GloamConfiguration\":\"Release\",\"SessionID\":\"";

// The session identifier of a line that is Name, "=", the header with its identifier, then Rest;
// empty when the line is anything else.
std::string SessionOf(const std::string& _Line, const std::string& _Name, const std::string& _Rest) {
  const std::string Prefix = _Name + "=" + Header;
  // The identifier is the 32 characters after the prefix, which makes IdEnd the index of its
  // closing quote.
  const size_t IdEnd = Prefix.size() + 32;
  // The length is tested before _Line[IdEnd] is read, so a line that is too short returns empty
  // instead of being read past its end.
  if (_Line.compare(0, Prefix.size(), Prefix) != 0 || _Line.size() < IdEnd + 1 || _Line[IdEnd] != '"') return "";
  const std::string Id = _Line.substr(Prefix.size(), 32);
  for (char C : Id) {
    // Lower-case hexadecimal digits are refused too.
    if (!((C >= '0' && C <= '9') || (C >= 'A' && C <= 'F'))) return "";
  }
  // The rest must match up to the end of the line. It is "}" for a record without fields and
  // otherwise starts with the comma before the first field.
  return _Line.substr(IdEnd + 1) == _Rest ? Id : "";
}

class JsonMetricAppenderTest : public MetricAppenderTest {
protected:
  // Makes the appender on first use and then returns the same one, so all lines of a test share
  // one session and one Lines list.
  UTestJsonAppender* Json() {
    if (!mJson) mJson = Make<UTestJsonAppender>();
    return mJson;
  }

private:
  UTestJsonAppender* mJson = nullptr;
};

// A game folder of its own: the program's folder two levels below it, so the log folder is
// <root>/GloamGame/Logs/.
class DeviceMetricAppenderTest : public MetricAppenderTest {
protected:
  void SetUp() override {
    MetricAppenderTest::SetUp();
    const char* Root = getenv("GLOAM_TEST_ROOT");
    // An unset or empty GLOAM_TEST_ROOT falls back to /tmp.
    std::string Pattern = std::string(Root && *Root ? Root : "/tmp") + "/metrics-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and Pattern holds the real folder name afterwards.
    ASSERT_TRUE(mkdtemp(Pattern.data()));
    RootPath = Pattern;
    appSetBaseDir((RootPath + "/Binaries/Linux/").c_str());
  }
  void TearDown() override {
    // The base class is torn down while the folder still exists. The program folder is reset next,
    // and the files are removed last.
    MetricAppenderTest::TearDown();
    appSetBaseDir(nullptr);
    std::error_code Ignored;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the tear-down.
    std::filesystem::remove_all(RootPath, Ignored);
  }

  std::string LogFolder() const { return RootPath + "/GloamGame/Logs/"; }
  // A file that cannot be opened gives an empty list, so callers check the size before they index.
  // The line feeds are stripped.
  static std::vector<std::string> ReadLines(const std::string& _File) {
    std::ifstream In(_File, std::ios::binary);
    std::vector<std::string> Lines;
    for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
    return Lines;
  }

  std::string RootPath;
};

using SocketMetricAppenderTest = MetricAppenderTest;

}  // namespace

TEST_F(JsonMetricAppenderTest, ALineIsTheNameTheHeaderAndTheFieldsInOrder) {
  FMetric* Jump = Json()->NewMetric("Jump");
  ASSERT_TRUE(Jump);
  EXPECT_EQ(Jump->GetType(), METRICTYPE_Json);
  EXPECT_STREQ(Jump->GetName(), "Jump");
  Jump->SetInt("Height", 2);
  Jump->SetString("Who", "\"");
  Json()->SaveMetric(Jump);
  Json()->SaveMetric(Json()->NewMetric("Idle"));
  ASSERT_EQ(Json()->Lines.size(), 2u);
  const std::string Session = SessionOf(Json()->Lines[0], "Jump", ",\"Height\":2,\"Who\":\"\\\"\"}");
  // Needed before the comparison below: SessionOf returns empty for a malformed line, and two
  // malformed lines would compare equal.
  EXPECT_FALSE(Session.empty()) << Json()->Lines[0];
  // One session per appender object, the same in every line.
  EXPECT_EQ(SessionOf(Json()->Lines[1], "Idle", "}"), Session) << Json()->Lines[1];

  UTestJsonAppender* Other = Make<UTestJsonAppender>();
  Other->SaveMetric(Other->NewMetric("Idle"));
  ASSERT_EQ(Other->Lines.size(), 1u);
  const std::string OtherSession = SessionOf(Other->Lines[0], "Idle", "}");
  EXPECT_FALSE(OtherSession.empty());
  EXPECT_NE(OtherSession, Session);
}

TEST_F(JsonMetricAppenderTest, EverySetterWritesItsField) {
  FMetric* Metric = Json()->NewMetric("All");
  Metric->SetBool("B", TRUE);
  Metric->SetBool("NotB", FALSE);
  Metric->SetFloat("F", 0.5f);
  Metric->SetDouble("D", -1.25);
  // The smallest 64-bit value is written as a subtraction because 9223372036854775808 does not fit
  // in a signed 64-bit literal.
  Metric->SetInt64("L", -9223372036854775807LL - 1);
  Metric->SetUInt64("U", 18446744073709551615ULL);
  Metric->SetString("E", FString("\xC3\xA9"));
  Metric->SetString("W", u"\u00E9");
  // JSON has no number for NaN, so the field is written as null, without quotes.
  Metric->SetFloat("NaN", std::numeric_limits<FLOAT>::quiet_NaN());
  Json()->SaveMetric(Metric);
  ASSERT_EQ(Json()->Lines.size(), 1u);
  EXPECT_FALSE(SessionOf(Json()->Lines[0], "All",
                         ",\"B\":true,\"NotB\":false,\"F\":0.500000,\"D\":-1.250000,\"L\":-9223372036854775808,"
                         "\"U\":18446744073709551615,\"E\":\"\xC3\xA9\",\"W\":\"\xC3\xA9\",\"NaN\":null}")
                   .empty())
      << Json()->Lines[0];
}

TEST_F(JsonMetricAppenderTest, AnyTextMakesOneLineOfJson) {
  FMetric* Metric = Json()->NewMetric("Odd");
  const char Awkward[] = "a\nb\rc\x01\x1F\t\"\\/\xFF\xC3(";
  Metric->SetString(Awkward, Awkward);
  Metric->SetString(nullptr, (const ANSICHAR*)nullptr);
  Json()->SaveMetric(Metric);
  ASSERT_EQ(Json()->Lines.size(), 1u);
  const std::string& Line = Json()->Lines[0];
  // The cast keeps bytes such as 0xFF from counting as negative where char is signed, which would
  // fail this check.
  for (char C : Line) EXPECT_GE((unsigned char)C, 0x20) << "a raw control byte in " << Line;
  // The slash is escaped as well. Bytes that are not valid UTF-8 stay unchanged in the line at
  // this stage.
  const std::string Escaped = "\"a\\nb\\rc\\u0001\\u001f\\t\\\"\\\\\\/\xFF\xC3(\"";
  EXPECT_FALSE(SessionOf(Line, "Odd", "," + Escaped + ":" + Escaped + ",\"\":\"\"}").empty()) << Line;
  FJsonTokens Tokens;
  // Skips the four characters of "Odd=", leaving just the JSON object for the parser.
  EXPECT_TRUE(Tokens.Parse(Line.c_str() + 4));
}

TEST_F(JsonMetricAppenderTest, TheSpareStartsAfreshEachTime) {
  FMetric* Spare = Json()->NewMetric("First");
  Spare->SetInt("Old", 1);
  FMetric* Other = Json()->NewMetric("Second");
  EXPECT_NE(Other, Spare);
  // The spare is given back with a field still set. The line for Third must not contain Old.
  Json()->DiscardMetric(Spare);
  FMetric* Again = Json()->NewMetric("Third");
  EXPECT_EQ(Again, Spare);
  Json()->SaveMetric(Again);
  // Set after the spare was reused and saved, which shows that the two records do not share their
  // fields.
  Other->SetInt("Kept", 2);
  Json()->SaveMetric(Other);
  ASSERT_EQ(Json()->Lines.size(), 2u);
  EXPECT_FALSE(SessionOf(Json()->Lines[0], "Third", "}").empty()) << Json()->Lines[0];
  EXPECT_FALSE(SessionOf(Json()->Lines[1], "Second", ",\"Kept\":2}").empty()) << Json()->Lines[1];
}

TEST_F(JsonMetricAppenderTest, TheBaseLeavesSendingAndFlushingPure) {
  UJSONMetricAppenderBase* Base = GetDefault<UJSONMetricAppenderBase>();
  ASSERT_TRUE(Base);
  EXPECT_EQ(appCaptureFatalReport([&] { Base->SendString(FJsonText("x")); }),
            "Pure virtual not implemented (JSONMetricAppenderBase::SendString)");
  // The report names the class that declares the method. SendString belongs to the JSON base,
  // while Flush is still the one of MetricAppenderBase.
  EXPECT_EQ(appCaptureFatalReport([&] { Base->Flush(); }), "Pure virtual not implemented (MetricAppenderBase::Flush)");
}

TEST_F(DeviceMetricAppenderTest, LinesGoToTheFileInTheLogFolder) {
  UJSONDeviceMetricAppender* Device = Make<UJSONDeviceMetricAppender>();
  // The backslash is taken as a folder separator: the file is found below as metrics/run.json, in
  // a folder that did not exist before.
  Device->Path = TEXT("metrics\\run.json");
  FMetric* Metric = Device->NewMetric("Jump");
  Metric->SetInt("Height", 2);
  Device->SaveMetric(Metric);
  Metric = Device->NewMetric("Shout");
  Metric->SetString("Text", "bad \xFF byte");
  Device->SaveMetric(Metric);
  Device->Flush();
  ASSERT_TRUE(Device->GetDevice());
  // Destroys the appender before the file is read, since the closing line is expected in it.
  Collect();

  // The engine's file device frames the lines with its own opening and closing lines.
  const std::vector<std::string> Lines = ReadLines(LogFolder() + "metrics/run.json");
  // One opening line, two metrics and one closing line.
  ASSERT_EQ(Lines.size(), 4u);
  EXPECT_EQ(Lines[0].rfind("Log file open, ", 0), 0u) << Lines[0];
  const std::string Session = SessionOf(Lines[1], "Jump", ",\"Height\":2}");
  EXPECT_FALSE(Session.empty()) << Lines[1];
  // Written as UTF-8: what is not becomes '?'.
  EXPECT_EQ(SessionOf(Lines[2], "Shout", ",\"Text\":\"bad ? byte\"}"), Session) << Lines[2];
  EXPECT_EQ(Lines[3].rfind("Log file closed, ", 0), 0u) << Lines[3];
}

// Refused are an empty path, a ".." step, a drive and a leading slash, even when the absolute path
// lies in the test's own root. Backslashes count as slashes here too. "a..b.json" is accepted,
// because its dots are part of a name and not a step to the parent folder.
TEST_F(DeviceMetricAppenderTest, PathsOutsideTheLogFolderAreRefused) {
  struct FCase {
    std::string Path;
    const char* Resolved;  // relative to the log folder; null when refused
  } const Cases[] = {
      {"run.json", "run.json"},
      {"./a/b.json", "a/b.json"},
      {"a\\b.json", "a/b.json"},
      {"a..b.json", "a..b.json"},
      {"", nullptr},
      {"../outside.json", nullptr},
      {"..", nullptr},
      {"metrics/../../outside.json", nullptr},
      {"..\\outside.json", nullptr},
      {"C:/outside.json", nullptr},
      {RootPath + "/outside.json", nullptr},
      {"/outside.json", nullptr},
  };
  for (const FCase& Case : Cases) {
    const FString Resolved = UJSONDeviceMetricAppender::ResolvePath(FString(Case.Path.c_str()));
    // A refused path resolves to an empty string.
    EXPECT_EQ(Resolved.GetStdString(), Case.Resolved ? LogFolder() + Case.Resolved : "") << Case.Path;
    // Accepted rows stop here, so nothing in this test opens a file that is allowed.
    if (Case.Resolved) continue;
    UJSONDeviceMetricAppender* Device = Make<UJSONDeviceMetricAppender>();
    Device->Path = Case.Path.c_str();
    Device->SaveMetric(Device->NewMetric("Jump"));
    // A second record checks that a refused path stays refused and that saving again opens no
    // device.
    Device->SaveMetric(Device->NewMetric("Again"));
    Device->Flush();
    EXPECT_EQ(Device->GetDevice(), nullptr) << Case.Path;
  }
  Collect();
  EXPECT_FALSE(std::filesystem::exists(RootPath + "/outside.json"));
  EXPECT_FALSE(std::filesystem::exists(RootPath + "/GloamGame/outside.json"));
  // Not even the log folder may appear, so resolving a path must create nothing on disk.
  EXPECT_FALSE(std::filesystem::exists(LogFolder()));
}

TEST_F(SocketMetricAppenderTest, LinesAreSentWithALineFeedOverOneConnection) {
  UJSONSocketMetricAppender* Socket = Make<UJSONSocketMetricAppender>();
  Socket->Host = TEXT("127.0.0.1");
  Socket->Port = 4242;
  FMetric* Metric = Socket->NewMetric("Jump");
  Metric->SetInt("Height", 2);
  Socket->SaveMetric(Metric);
  Socket->SaveMetric(Socket->NewMetric("Idle"));
  // A reference to the live log, so it also shows entries that are added later.
  const std::vector<std::string>& Log = Online.State.SocketLog;
  // One connect, then two sends for each of the two metrics: the line and its line feed.
  ASSERT_EQ(Log.size(), 5u);
  EXPECT_EQ(Log[0], "connect 127.0.0.1:4242 0 1 10000 10000");
  // Drops the five characters of "send ", leaving the line itself.
  EXPECT_FALSE(SessionOf(Log[1].substr(5), "Jump", ",\"Height\":2}").empty()) << Log[1];
  EXPECT_EQ(Log[2], "send \n");
  EXPECT_FALSE(SessionOf(Log[3].substr(5), "Idle", "}").empty()) << Log[3];
  EXPECT_EQ(Log[4], "send \n");
  // The separate sends join into one stream with a line feed after each metric.
  EXPECT_EQ(Online.State.Received, Log[1].substr(5) + "\n" + Log[3].substr(5) + "\n");

  // Destroyed: closed, and handed back once.
  Collect();
  EXPECT_EQ(Online.State.SocketLog.back(), "close");
  EXPECT_EQ(Online.State.SocketsMade, 1);
  EXPECT_EQ(Online.State.SocketsReleased, 1);
  EXPECT_EQ(Online.State.SocketsDeleted, 1);
}

TEST_F(SocketMetricAppenderTest, AnUnreachableHostDropsLinesAndIsTriedAgain) {
  UJSONSocketMetricAppender* Socket = Make<UJSONSocketMetricAppender>();
  Socket->Host = TEXT("metrics.example.test");
  Socket->Port = 9;
  Online.State.bReachable = FALSE;
  FMetric* Lost = Socket->NewMetric("Lost");
  ASSERT_TRUE(Lost) << "records are handed out whether or not the host is reachable";
  Socket->SaveMetric(Lost);
  EXPECT_EQ(Online.State.Received, "");
  // Two attempts for one record: NewMetric tries to connect, and SaveMetric tries again before it
  // drops the line.
  EXPECT_EQ(Online.State.SocketLog, (std::vector<std::string>{"connect metrics.example.test:9 0 1 10000 10000",
                                                              "connect metrics.example.test:9 0 1 10000 10000"}));

  Online.State.bReachable = TRUE;
  Socket->SaveMetric(Socket->NewMetric("Found"));
  // Removes the final line feed, because SessionOf compares up to the very end of the line.
  EXPECT_FALSE(SessionOf(Online.State.Received.substr(0, Online.State.Received.size() - 1), "Found", "}").empty())
      << Online.State.Received;
  // A connection that went away is made again for the next metric.
  Online.State.bReachable = FALSE;
  Online.State.SocketLog.clear();
  // Asking for a record is enough to notice the lost connection and try once more, before anything
  // is saved.
  Socket->NewMetric("Gone");
  EXPECT_EQ(Online.State.SocketLog, std::vector<std::string>{"connect metrics.example.test:9 0 1 10000 10000"});
  // Connecting again uses the same socket object. Failed attempts do not ask the online hook for
  // another.
  EXPECT_EQ(Online.State.SocketsMade, 1);
}

TEST_F(SocketMetricAppenderTest, WithoutASocketLinesAreDroppedUntilOneIsGiven) {
  UJSONSocketMetricAppender* Socket = Make<UJSONSocketMetricAppender>();
  Socket->Host = TEXT("127.0.0.1");
  Socket->Port = 4242;
  // No online subsystem, then one that has no socket to give.
  ProvideOnlineHook(nullptr);
  // A record is handed out even with no online hook, so callers need not know whether the line can
  // be sent.
  FMetric* Metric = Socket->NewMetric("NoHook");
  ASSERT_TRUE(Metric);
  Socket->SaveMetric(Metric);
  ProvideOnlineHook(&Online);
  Online.State.bGivesSockets = FALSE;
  Socket->SaveMetric(Socket->NewMetric("NoSocket"));
  EXPECT_TRUE(Online.State.SocketLog.empty());
  EXPECT_EQ(Online.State.SocketsMade, 0);

  Online.State.bGivesSockets = TRUE;
  Socket->SaveMetric(Socket->NewMetric("Sent"));
  // The appender asks again for each metric, so it recovers once a socket can be had. The earlier
  // lines are not sent late: only Sent was received.
  EXPECT_EQ(Online.State.SocketsMade, 1);
  EXPECT_FALSE(SessionOf(Online.State.Received, "Sent", "}\n").empty()) << Online.State.Received;
  Collect();
  // Only the socket that was really made is handed back; the two failed attempts leave nothing to
  // release.
  EXPECT_EQ(Online.State.SocketsReleased, 1);
}
