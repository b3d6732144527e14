// The makers' console additions: the chain's platform-manager link, the added STAT words and the
// keywords after the engine's own list.
#include "EngineChangesTestClasses.h"
#include "DebugConsoleCommands.h"
#include "EngineConsoleCommands.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "PdRenderSwitches.h"
#include "PlatformManager.h"
#include "PortRegistry.h"
#include "UnOutputDevice.h"
#include "UnShaderPlatform.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <string>

namespace {

// Console lines run through Engine->Exec, so a test covers the whole route from typed text to
// changed variable, not a single handler. The commands write globals that outlive the engine,
// which is why the fixture puts several of them back.
class FConsoleAdditionsTest : public FEngineChangesTest {
protected:
  void SetUp() override {
    FEngineChangesTest::SetUp();
    ASSERT_TRUE(Engine->Init()) << *Engine->LastLoadMapError;
    PreviousPlatform = GetRHIShaderPlatform();
  }
  void TearDown() override {
    // Fixed values, not remembered ones: the next test starts with an unlimited pool (0) and one
    // context, even when this one stopped half way through at a failed assertion.
    SetRHIShaderPlatform(PreviousPlatform);
    TexturePoolSize = 0;
    RenderContextCount = 1;
    GParallelSceneRenderDisabled = 0;
    FEngineChangesTest::TearDown();
  }
  // What the command printed, its lines joined by '|'.
  std::string Run(const TCHAR* _Command, UBOOL* _OutHandled = nullptr) {
    // Collects the output in memory line by line. Two lines "a" and "b" come back as "a|b", and a
    // command that prints nothing gives an empty string.
    FOutputDeviceMemory Ar;
    const UBOOL bHandled = Engine->Exec(_Command, Ar);
    if (_OutHandled) *_OutHandled = bHandled;
    std::string Text;
    for (const FOutputDeviceMemory::FLine& Line : Ar.GetLines()) Text += (Text.empty() ? "" : "|") + Line.Text.GetStdString();
    return Text;
  }
  // Holds a usable value from the start, because TearDown also runs when Init fails and SetUp
  // returns before reading the real platform.
  EShaderPlatform PreviousPlatform = SP_PCD3D_SM3;
};

TEST_F(FConsoleAdditionsTest, TexturePoolSizeIsSetInMegabytesAndHeldWithinTheByteCount) {
  struct FCase {
    const TCHAR* Command;
    const char* Printed;
    INT Bytes;
  };
  // The rows run in order and share one pool size. The second has no argument, so it only reports
  // the 512 MB that the first one stored. Zero, a negative number and text that is no number all
  // mean unlimited, stored as 0.
  const FCase Cases[] = {
      {TEXT("TexturePoolSize 512"), "Texture pool size: 512 MB", 512 << 20},
      {TEXT("TexturePoolSize"), "Texture pool size: 512 MB", 512 << 20},
      {TEXT("TexturePoolSize 0"), "Texture pool size: UNLIMITED", 0},
      {TEXT("TexturePoolSize 300"), "Texture pool size: 300 MB", 300 << 20},
      {TEXT("TexturePoolSize -5"), "Texture pool size: UNLIMITED", 0},
      {TEXT("TexturePoolSize abc"), "Texture pool size: UNLIMITED", 0},
      // The byte count is 32-bit: 2048 MB and more would wrap to a negative size.
      {TEXT("TexturePoolSize 2047"), "Texture pool size: 2047 MB", 2047 << 20},
      {TEXT("TexturePoolSize 4096"), "Texture pool size: 2047 MB", 2047 << 20},
      {TEXT("TexturePoolSize 2147483647"), "Texture pool size: 2047 MB", 2047 << 20},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Command);
    UBOOL bHandled = FALSE;
    EXPECT_EQ(Run(Case.Command, &bHandled), Case.Printed);
    EXPECT_TRUE(bHandled);
    // The global is wider than the table's INT, so the expected bytes are widened for the
    // comparison. 2047 << 20 is 2146435072, the largest whole number of megabytes that a signed
    // 32-bit count can hold.
    EXPECT_EQ(TexturePoolSize, (SQWORD)Case.Bytes);
  }
  // The last row left the pool at 2047 MB, so 2000 MB in use leaves 47 MB. The last query asks for
  // 1048575 bytes more than the pool holds and must answer 0, not a negative remainder.
  EXPECT_EQ(GetTexturePoolAvailableBytes(2000 << 20), 47 << 20);
  EXPECT_EQ(GetTexturePoolAvailableBytes(2047 << 20), 0);
  EXPECT_EQ(GetTexturePoolAvailableBytes(0x7fffffff), 0);
}

TEST_F(FConsoleAdditionsTest, MouseSpeedIsStoredInTheInputGroupOfThePortSettings) {
  struct FCase {
    const TCHAR* Command;
    DWORD Stored;
  };
  // Without a number the command stores 1000, and a negative number is held at 0. The lower-case
  // row shows that the keyword is matched without regard to case.
  const FCase Cases[] = {{TEXT("MouseSpeed"), 1000}, {TEXT("MouseSpeed -3"), 0}, {TEXT("mousespeed 250"), 250}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Command);
    UBOOL bHandled = FALSE;
    EXPECT_EQ(Run(Case.Command, &bHandled), "");
    EXPECT_TRUE(bHandled);
    // A value that no row expects, so a read that succeeds without writing the variable still
    // fails the comparison.
    DWORD Stored = 12345;
    ASSERT_TRUE(RegReadDword("mouseSensitivity", PortRegistryInput, Stored));
    EXPECT_EQ(Stored, Case.Stored);
  }
}

TEST_F(FConsoleAdditionsTest, RecordingThreadsAreClampedOnTheirPlatformsOnly) {
  SetRHIShaderPlatform(SP_PCD3D_SM5);
  struct FCase {
    const TCHAR* Command;
    INT Threads;
  };
  // The count is held within 1 to 5: 9 becomes 5 and 0 becomes 1. Unlike the pool size, a missing
  // argument is not a query: it sets the count back to 1, as the second row shows after the 3 of
  // the first.
  const FCase Cases[] = {{TEXT("DRC_THREADS 3"), 3}, {TEXT("DRC_THREADS"), 1}, {TEXT("DRC_THREADS 9"), 5},
                         {TEXT("DRC_THREADS 0"), 1}, {TEXT("DRC_THREADS x"), 1}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Command);
    EXPECT_EQ(Run(Case.Command), "Current number of threads is " + std::to_string(Case.Threads));
    EXPECT_EQ(RenderContextCount, Case.Threads);
  }
  // A second platform that accepts the command. It leaves the count at 4, the value the loop below
  // expects to find untouched.
  SetRHIShaderPlatform(SP_Duriro);
  EXPECT_EQ(Run(TEXT("DRC_THREADS 4")), "Current number of threads is 4");

  // Elsewhere the rest of the line is tried as the next keywords.
  for (const EShaderPlatform Platform : {SP_PCMANTLE, SP_PCD3D_SM4}) {
    SetRHIShaderPlatform(Platform);
    UBOOL bHandled = TRUE;
    // The keyword is skipped here and "2" is no keyword of its own, so nothing takes the line and
    // nothing is printed.
    EXPECT_EQ(Run(TEXT("DRC_THREADS 2"), &bHandled), "");
    EXPECT_FALSE(bHandled);
    EXPECT_EQ(RenderContextCount, 4);
  }
  // Still on the last platform of the loop. The remainder "TOGGLEDRC" is a keyword, so it runs as
  // if it had been typed alone.
  EXPECT_EQ(Run(TEXT("DRC_THREADS TOGGLEDRC")), "MultiThreading is disabled.");
}

TEST_F(FConsoleAdditionsTest, TheRenderTogglesFlipTheirSwitchesAndSaySo) {
  // Relies on multithreading being enabled at the start; the second call enables it again.
  EXPECT_EQ(Run(TEXT("TOGGLEDRC")), "MultiThreading is disabled.");
  EXPECT_EQ(Run(TEXT("TOGGLEDRC")), "MultiThreading is enabled.");
  // TearDown does not reset this switch, so its starting value is read, not assumed, and the two
  // toggles restore it.
  const INT Before = VisibilityJobEnabled;
  EXPECT_EQ(Run(TEXT("TOGGLEVISJOB")), Before ? "Multithreaded Visibility is disabled." : "Multithreaded Visibility is enabled.");
  EXPECT_EQ(Run(TEXT("TOGGLEVISJOB")), Before ? "Multithreaded Visibility is enabled." : "Multithreaded Visibility is disabled.");
  UBOOL bHandled = FALSE;
  // Prints nothing, so the handled flag is the only sign that the keyword was recognised.
  EXPECT_EQ(Run(TEXT("TOGGLERECORDCOMMANDS"), &bHandled), "");
  EXPECT_TRUE(bHandled);
  Run(TEXT("NOSUCHKEYWORD"), &bHandled);
  EXPECT_FALSE(bHandled);
}

TEST_F(FConsoleAdditionsTest, StatWordsToggleTheirOwnSwitches) {
  const UBOOL bLevels = Engine->bShowLevelStats;
  UBOOL bHandled = FALSE;
  // The argument picks the switch: 1 flips the group summary, while 2 or no argument flips the
  // engine's own page. The calls below flip each of them twice, so both end as they began.
  Run(TEXT("STAT LEVELS 1"), &bHandled);
  EXPECT_TRUE(bHandled);
  EXPECT_TRUE(GShowLevelGroupSummary);
  EXPECT_EQ(Engine->bShowLevelStats, bLevels) << "the summary and the engine's page are apart";
  Run(TEXT("STAT LEVELS"));
  EXPECT_NE(Engine->bShowLevelStats, bLevels);
  EXPECT_TRUE(GShowLevelGroupSummary) << "both may be on";
  Run(TEXT("STAT LEVELS 2"));
  EXPECT_EQ(Engine->bShowLevelStats, bLevels);
  Run(TEXT("STAT LEVELS 1"));
  EXPECT_FALSE(GShowLevelGroupSummary);

  struct FCase {
    const TCHAR* Command;
    UBOOL* Switch;
  };
  const FCase Cases[] = {{TEXT("STAT CHUNKS"), &GShowChunkStats},
                         {TEXT("STAT PERSISTENCY"), &Engine->bShowPersistencyStats},
                         {TEXT("stat npctypes"), &GShowNPCTypeStats},
                         {TEXT("STAT KYNAPSE"), &GShowKynapseStats}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Command);
    // Compared with its own earlier value because the starting state is not fixed. The second run
    // flips the switch back for later tests.
    const UBOOL bBefore = *Case.Switch;
    Run(Case.Command, &bHandled);
    EXPECT_TRUE(bHandled);
    EXPECT_NE(*Case.Switch, bBefore);
    Run(Case.Command);
    EXPECT_EQ(*Case.Switch, bBefore);
  }
  Run(TEXT("STAT NOSUCHPAGE"), &bHandled);
  EXPECT_FALSE(bHandled);
}

TEST_F(FConsoleAdditionsTest, LevelVisibilityOverridesGoToTheNamedStreamingLevel) {
  AWorldInfo* Info = GWorld->GetWorldInfo();
  ULevelStreamingKismet* First = ConstructObject<ULevelStreamingKismet>(Info);
  First->PackageName = FName(TEXT("Area1-Art"));
  ULevelStreamingKismet* Second = ConstructObject<ULevelStreamingKismet>(Info);
  Second->PackageName = FName(TEXT("Area1-LD"));
  Info->StreamingLevels.AddItem(First);
  Info->StreamingLevels.AddItem(Second);
  struct FCase {
    const TCHAR* Command;
    // As the rows show, 0 is no override, 1 is always shown and 2 is always hidden.
    BYTE First;
    BYTE Second;
  };
  // The columns give the state after each row, and the rows build on each other: the second still
  // sees the 2 that the first gave the other level. Names match without regard to case. A missing
  // or unknown name changes nothing, yet the line still counts as handled.
  const FCase Cases[] = {
      {TEXT("AlwaysHideLevel area1-ld"), 0, 2},   {TEXT("AlwaysShowLevel Area1-Art"), 1, 2},
      {TEXT("DefaultLevelVisibility Area1-LD"), 1, 0}, {TEXT("AlwaysHideLevel"), 1, 0},
      {TEXT("AlwaysHideLevel NoSuchLevel"), 1, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Command);
    UBOOL bHandled = FALSE;
    EXPECT_EQ(Run(Case.Command, &bHandled), "");
    EXPECT_TRUE(bHandled);
    EXPECT_EQ(First->VisibilityOverride, Case.First);
    EXPECT_EQ(Second->VisibilityOverride, Case.Second);
  }

  // A level name longer than any name can be names no level: the line does nothing.
  const std::string Long(2000, 'L');
  for (const char* Word : {"AlwaysHideLevel ", "STREAMLEVELIN ", "ONLYLOADLEVEL ", "STREAMLEVELOUT "}) {
    SCOPED_TRACE(Word);
    UBOOL bHandled = FALSE;
    const std::string Said = Run(*FString((Word + Long).c_str()), &bHandled);
    EXPECT_TRUE(bHandled);
    // The words differ in what they say about an unknown level, so silence and the "Can't find
    // level" message are both accepted.
    EXPECT_TRUE(Said.empty() || Said.find("Can't find level") != std::string::npos) << Said;
    // 1 and 0 are what the last table row left behind, so these lines prove that the long name
    // touched neither level.
    EXPECT_EQ(First->VisibilityOverride, 1);
    EXPECT_EQ(Second->VisibilityOverride, 0);
    EXPECT_FALSE(First->bShouldBeLoaded || Second->bShouldBeLoaded);
  }
  UBOOL bHandled = FALSE;
  // Here the long name is the second argument, and each command has to answer with its own error
  // message.
  EXPECT_NE(Run(*FString(("DISPLAY Area1 " + Long).c_str()), &bHandled).find("No property named"),
            std::string::npos);
  EXPECT_NE(Run(*FString(("PREPAREMAPCHANGE Area1-Art " + Long).c_str()), &bHandled).find("Map change not prepared"),
            std::string::npos);
  EXPECT_TRUE(bHandled);
}

TEST_F(FConsoleAdditionsTest, ThePlatformManagersCommandsComeBeforeTheEnginesKeywords) {
  // The link needs a manager to pass the line to, so one is made if the engine came up without it.
  if (!Engine->PlatformManager) Engine->PlatformManager = ConstructObject<UPlatformManager>(Engine);
  ASSERT_NE(GetPlatformManager(), nullptr);
  FName TakenBy;
  // The chain is called directly because it reports in TakenBy which link consumed the line;
  // Engine->Exec only says whether it was handled.
  Engine->ExecChain.Exec(TEXT("ONPROFILELOADED ISDEFAULT=1 ISERROR=0"), *GNull, TakenBy);
  EXPECT_EQ(TakenBy, FName(EXECLINK_PlatformManager));
  Engine->ExecChain.Exec(TEXT("ONLOADINGCORRUPTEDPROFILE"), *GNull, TakenBy);
  EXPECT_EQ(TakenBy, FName(EXECLINK_PlatformManager));
  const INT Platform = Engine->ExecChain.FindIndex(FName(EXECLINK_PlatformManager));
  ASSERT_NE(Platform, INDEX_NONE);
  // Links are tried from the lowest index up, so a smaller index means the manager sees a line
  // before the engine does.
  EXPECT_LT(Platform, Engine->ExecChain.FindIndex(FName(EXECLINK_Engine)));
  const INT Navigation = Engine->ExecChain.FindIndex(FName(EXECLINK_Navigation));
  // The navigation link may be absent; its place is checked only when it is there.
  if (Navigation != INDEX_NONE) {
    EXPECT_LT(Navigation, Platform);
  }
}

TEST_F(FConsoleAdditionsTest, AConsoleLineReachesTheViewportAndTheEngineOnce) {
  UGameViewportClient* Client = Engine->GameViewport;
  ASSERT_NE(Client, nullptr);
  ASSERT_GT(Client->GamePlayers.Num(), 0);
  ASSERT_NE(Client->GamePlayers(0)->Actor, nullptr);
  const UBOOL bBefore = IsShowFlagSet(Client, 67);
  // Through the player's console: the viewport's SHOW toggles once and passes it on.
  Client->ViewportConsole->ConsoleCommand(FString(TEXT("SHOW ELEMENTS")));
  // This is what proves "once": a line delivered twice would toggle the flag back to its first
  // value.
  EXPECT_NE(IsShowFlagSet(Client, 67), bBefore);
  const SQWORD Pool = TexturePoolSize;
  Client->ViewportConsole->ConsoleCommand(FString(TEXT("TexturePoolSize 64")));
  // The cast binds before the shift, so the shift is done in 64 bits.
  EXPECT_EQ(TexturePoolSize, (SQWORD)64 << 20);
  TexturePoolSize = Pool;
  // And through the player controller alone, as key bindings and command files run.
  Client->GamePlayers(0)->Actor->ConsoleCommand(FString(TEXT("SHOW ELEMENTS")));
  // The second single toggle brings the flag back to where the test found it.
  EXPECT_EQ(IsShowFlagSet(Client, 67), bBefore);
}

}  // namespace
