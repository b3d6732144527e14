// Ghost demos beside the engine's: a frame per tick, frames of no time, the files' names and
// the play count.
#include "GloamGhostRecDriver.h"
#include "TestLevelBuilder.h"
#include "UnArchive.h"
#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnFile.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Each test gets a temporary folder of its own, set as the drivers' shared DemoFolder, so
// recordings of one test can't be found by another. The level and the fake clock are members,
// built before SetUp runs and alive until after TearDown.
class GhostDemoTest : public testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so it needs a writable string, and Pattern holds the
    // real name only after the call.
    std::string Pattern = (std::filesystem::temp_directory_path() / "gloam-demos-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(Pattern.data()));
    Folder = Pattern;
    UDemoRecDriver::DemoFolder = FString(Folder.c_str());
  }
  // DemoFolder and GIsRequestingExit are globals that outlive the fixture. The exit flag is raised
  // by the play count test and would carry over into the tests that follow.
  void TearDown() override {
    UDemoRecDriver::DemoFolder.Empty();
    GIsRequestingExit = FALSE;
    std::error_code Ignored;
    // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
    // fail the test.
    std::filesystem::remove_all(Folder, Ignored);
  }
  template <class T> T* NewDriver() { return ConstructObject<T>(Level.GetPackage()); }
  // Records a demo of frames of these times with the driver's class.
  template <class T> INT Record(const TCHAR* _Name, std::initializer_list<FLOAT> _FrameTimes) {
    T* Driver = NewDriver<T>();
    FString Error;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and can't stand in a
    // function that returns INT.
    EXPECT_TRUE(Driver->InitListen(FURL(nullptr, _Name, TRAVEL_Absolute), Error)) << *Error;
    for (FLOAT Time : _FrameTimes) Driver->TickDemo(Time);
    Driver->StopDemo();
    return Driver->FrameNum;
  }
  // The frame count the file's header holds.
  INT RecordedFrameCount(const TCHAR* _Name) {
    // Reads the file itself and not a driver's counter. The count is the third INT, so the two
    // before it have to be read first. A file that can't be opened gives -2, which no test expects
    // as a count.
    std::unique_ptr<FArchive> File(GFileManager->CreateFileReader(*UDemoRecDriver::GetDemoFilePath(_Name)));
    if (!File) return -2;
    INT Version = 0, Licensee = 0, Frames = 0;
    *File << Version << Licensee << Frames;
    return Frames;
  }
  std::string Folder;
  FTestLevelBuilder Level{TEXT("GhostDemoMap")};
  FScopedFakeClock Clock;
};

TEST_F(GhostDemoTest, AGhostRecordsAFrameEveryTickWhereTheEngineCapsItsRate) {
  // A hundred ticks a millisecond apart: the engine's recording writes once a thirtieth of a second.
  UGloamGhostRecDriver* Ghost = NewDriver<UGloamGhostRecDriver>();
  UDemoRecDriver* Engine = NewDriver<UDemoRecDriver>();
  FString Error;
  ASSERT_TRUE(Ghost->InitListen(FURL(nullptr, TEXT("Fast"), TRAVEL_Absolute), Error)) << *Error;
  ASSERT_TRUE(Engine->InitListen(FURL(nullptr, TEXT("Capped"), TRAVEL_Absolute), Error)) << *Error;
  for (INT Tick = 0; Tick < 100; ++Tick) {
    Ghost->TickDemo(0.001f);
    Engine->TickDemo(0.001f);
    // The clock moves after both drivers have ticked, so both see the same time in a tick. The
    // last tick runs 0.099 s after the first, when two whole thirtieths (0.033 and 0.067) have
    // gone by, which fits the two frames expected of the engine's driver.
    Clock.Advance(0.001);
  }
  Ghost->StopDemo();
  Engine->StopDemo();
  EXPECT_EQ(RecordedFrameCount(TEXT("Fast")), 100);
  EXPECT_EQ(RecordedFrameCount(TEXT("Capped")), 2) << "one frame per thirtieth of a second";
}

TEST_F(GhostDemoTest, AFrameOfNoTimeDoesNotStallAGhostsPlayback) {
  // The middle frame has a time of 0, and the recording still counts it: three frames in the
  // header.
  Record<UGloamGhostRecDriver>(TEXT("Pause"), {0.1f, 0.f, 0.1f});
  ASSERT_EQ(RecordedFrameCount(TEXT("Pause")), 3);
  const FURL URL(nullptr, TEXT("Pause?playcount=1"), TRAVEL_Absolute);
  UGloamGhostRecDriver* Ghost = NewDriver<UGloamGhostRecDriver>();
  UDemoRecDriver* Engine = NewDriver<UDemoRecDriver>();
  FString Error;
  ASSERT_TRUE(Ghost->InitConnect(URL, Error)) << *Error;
  ASSERT_TRUE(Engine->InitConnect(URL, Error)) << *Error;
  EXPECT_EQ(Ghost->PlaybackTotalFrames, 3);
  EXPECT_EQ(Ghost->MaxRewindPoints, 0);
  // Right after InitConnect, before any tick, the ghost's connection is already open while the
  // engine's is still pending.
  EXPECT_EQ(Ghost->ServerConnection->State, UDemoRecConnection::USOCK_Open);
  EXPECT_EQ(Engine->ServerConnection->State, UDemoRecConnection::USOCK_Pending);
  Ghost->TickDemo(0.1f);
  Engine->TickDemo(0.1f);
  // The frame of no time goes with the one before it.
  EXPECT_EQ(Ghost->FrameNum, 2);
  EXPECT_EQ(Engine->FrameNum, 1) << "the engine's playback waits at a frame of no time";
  // One frame is left after the first tick, so this tick uses up the demo, and with a play count
  // of 1 the ghost stops by itself.
  Ghost->TickDemo(0.1f);
  EXPECT_FALSE(Ghost->IsPlaying()) << "played once, to its end";
  // Five more ticks leave the engine's driver at frame 1, so the wait isn't just one tick long. It
  // is still playing, hence the StopDemo below.
  for (INT Tick = 0; Tick < 5; ++Tick) Engine->TickDemo(0.1f);
  EXPECT_EQ(Engine->FrameNum, 1);
  Engine->StopDemo();
}

TEST_F(GhostDemoTest, APlayCountOfZeroRepeatsWithoutEnd) {
  Record<UGloamGhostRecDriver>(TEXT("Loop"), {0.1f, 0.1f});
  UGloamGhostRecDriver* Ghost = NewDriver<UGloamGhostRecDriver>();
  FString Error;
  ASSERT_TRUE(Ghost->InitConnect(FURL(nullptr, TEXT("Loop?playcount=0"), TRAVEL_Absolute), Error)) << *Error;
  // The recording lasts 0.2 s and these ticks cover 5 s, about 25 times its length.
  for (INT Tick = 0; Tick < 50; ++Tick) Ghost->TickDemo(0.1f);
  EXPECT_TRUE(Ghost->IsPlaying());
  // The same driver connects again below, so the endless playback is stopped first.
  Ghost->StopDemo();

  // A count of two plays twice, then the program ends when the URL says so.
  ASSERT_TRUE(Ghost->InitConnect(FURL(nullptr, TEXT("Loop?playcount=2?exitafterplayback"), TRAVEL_Absolute), Error));
  INT Ticks = 0;
  // The bound of 50 ends the loop even if playback never does. Two plays of two frames need at
  // least 4 ticks, and the upper limit of 6 leaves room for two more around the restart and the
  // end.
  while (Ghost->IsPlaying() && Ticks < 50) {
    Ghost->TickDemo(0.1f);
    ++Ticks;
  }
  EXPECT_FALSE(Ghost->IsPlaying());
  EXPECT_GE(Ticks, 4);
  EXPECT_LE(Ticks, 6);
  EXPECT_TRUE(GIsRequestingExit);
}

TEST_F(GhostDemoTest, DemosAreFilesOfTheDemoFolderOnly) {
  UGloamGhostRecDriver* Ghost = NewDriver<UGloamGhostRecDriver>();
  FString Error;
  EXPECT_FALSE(Ghost->InitConnect(FURL(nullptr, TEXT("Missing"), TRAVEL_Absolute), Error));
  EXPECT_EQ(Error, FString::Printf("Couldn't open demo file %s for reading", *UDemoRecDriver::GetDemoFilePath(TEXT("Missing"))));
  EXPECT_EQ(UDemoRecDriver::GetDemoFilePath(TEXT("Run")), FString(Folder.c_str()) + TEXT("/Run.dem"));
  // A step to the parent, an absolute path, a backslash, a drive prefix and an empty name each
  // give an empty path, where a plain name gives the folder, a slash, the name and ".dem".
  for (const TCHAR* Name : {TEXT("../Run"), TEXT("/tmp/Run"), TEXT("Sub\\Run"), TEXT("C:Run"), TEXT("")})
    EXPECT_EQ(UDemoRecDriver::GetDemoFilePath(Name), FString()) << Name;
}

TEST_F(GhostDemoTest, ARecordingNeedsAWorld) {
  UWorld* Running = GWorld;
  // GWorld is global, so it is put back at the end. The checks between are EXPECTs: an ASSERT that
  // failed would return early and leave later code without a world.
  GWorld = nullptr;
  UGloamGhostRecDriver* Ghost = NewDriver<UGloamGhostRecDriver>();
  FString Error;
  EXPECT_FALSE(Ghost->InitListen(FURL(nullptr, TEXT("NoWorld"), TRAVEL_Absolute), Error));
  EXPECT_EQ(Error, "No WorldInfo!!");
  GWorld = Running;
}

}  // namespace
