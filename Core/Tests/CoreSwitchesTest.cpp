/*
 * Checks the answers drawn from the command line, the platform code and a port hook, and the class
 * redirects read from an ini file. The switches and the redirect maps are process-wide state, so
 * both fixtures reset them before and after a test. The switch tests set a command line and then
 * ask for the answer. The redirect tests write an ini into a temporary folder, build the maps from
 * it and look names up, with a fresh config cache in place of the global one.
 */
#include "CoreSwitches.h"

#include "UnCommandLine.h"
#include "UnConfig.h"
#include "UnLinkerRedirects.h"
#include "UnName.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class CoreSwitchesTest : public testing::Test {
protected:
  void SetUp() override { ResetCoreSwitches(); }
  void TearDown() override {
    appSetCmdLine("");
    ResetCoreSwitches();
  }
};

// The rows share one run of state, as only SetUp resets it, so their order matters: "-nosound"
// expects 0 because the row before it found Chain. Table order decides, not the order on the
// command line. Timer is 3 and Endurance is 2, so giving both yields 2 although Timer comes first.
TEST_F(CoreSwitchesTest, ChallengeModeKindTakesTheFirstInTableOrderAndKeepsTheLastFound) {
  struct FStep {
    const char* CmdLine;
    int32 Kind;
  };
  const FStep Steps[] = {
      {"", -1},
      {"-CM=Timer -CM=Endurance", 2},
      {"-CM=Ghost -CM=Chain", 0},
      {"-nosound", 0},  // none given: the last answer stands
      {"/cm=timer", 3},
      {"-CM=Ghost", 1},
      {"-CM=Ghostly -CM=", 1},
  };
  for (const FStep& Step : Steps) {
    SCOPED_TRACE(Step.CmdLine);
    appSetCmdLine(Step.CmdLine);
    EXPECT_EQ(GetChallengeModeKindSwitch(), Step.Kind);
  }
}

TEST_F(CoreSwitchesTest, DemoAndNoHLMAreReadOnceInAnyCase) {
  appSetCmdLine("-demo -NoHlm");
  EXPECT_TRUE(IsDemoMode());
  EXPECT_TRUE(IsMemberServiceDisabled());
  appSetCmdLine("");
  EXPECT_TRUE(IsDemoMode());
  EXPECT_TRUE(IsMemberServiceDisabled());

  // After the reset neither word matches: DEMOS is longer than the switch and NOHLM has no dash.
  // That negative answer is kept as well, so the proper switches set next come too late to change
  // it.
  ResetCoreSwitches();
  appSetCmdLine("-DEMOS NOHLM");
  EXPECT_FALSE(IsDemoMode());
  EXPECT_FALSE(IsMemberServiceDisabled());
  appSetCmdLine("-DEMO -NOHLM");
  EXPECT_FALSE(IsDemoMode());
  EXPECT_FALSE(IsMemberServiceDisabled());
}

TEST_F(CoreSwitchesTest, ShaderGenerationFollowsThePlatformCode) {
  const struct {
    int32 Platform;
    float Generation;
  } Cases[] = {{0, 1.0f}, {1, 1.0f}, {3, 1.0f}, {4, 5.0f}, {5, 5.0f}, {8, 5.0f}, {9, 1.0f}, {-1, 1.0f}};
  // Only codes 4, 5 and 8 expect 5.0. Codes on either side of them, and a negative one, fall back
  // to 1.0. Both values are exact in a float, so EXPECT_EQ can compare them.
  for (const auto& Case : Cases) {
    EXPECT_EQ(GetShaderGenerationNumber(Case.Platform), Case.Generation) << Case.Platform;
  }
}

// Kept at namespace scope so that the hook's lambda can read it without a capture.
bool GNearClipReduced = false;

TEST_F(CoreSwitchesTest, NearClipDistanceAsksThePortLayer) {
  EXPECT_EQ(GetNearClipDistance(), 5.0f);
  // With no reader registered the distance is 5. From here on the lambda looks at the flag on each
  // call, so flipping the flag moves the answer to 4 and back.
  FHookRegistration Reader = gNearClipReducedHook.Add([] { return GNearClipReduced; });
  GNearClipReduced = true;
  EXPECT_EQ(GetNearClipDistance(), 4.0f);
  GNearClipReduced = false;
  EXPECT_EQ(GetNearClipDistance(), 5.0f);
}

class ClassRedirectsTest : public testing::Test {
protected:
  void SetUp() override {
    const char* Root = getenv("GLOAM_TEST_ROOT");
    // An empty variable counts as unset. mkdtemp replaces the six X's in place, so it needs a
    // writable buffer, and the folder's real name can be copied only after the call.
    std::string Template = std::string(Root && *Root ? Root : "/tmp") + "/redirects-XXXXXX";
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    mFolder = Template;
    mIni = mFolder + "/GloamEngine.ini";
    mPreviousConfig = GConfig;
    GConfig = new FConfigCacheIni();
    ClearClassRedirects();
  }
  void TearDown() override {
    delete GConfig;
    GConfig = mPreviousConfig;
    ClearClassRedirects();
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code Ignored;
    std::filesystem::remove_all(mFolder, Ignored);
  }
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // a test goes on to read it.
  void WriteIni(const std::string& _Text) { std::ofstream(mIni) << _Text; }

  std::string mFolder;
  std::string mIni;
  FConfigCacheIni* mPreviousConfig = nullptr;
};

TEST_F(ClassRedirectsTest, EntriesGoToTheirMapInFileOrder) {
  WriteIni(
      "[Engine.Engine]\n"
      "mActiveClassRedirects=(OldClassName=GloamOldDoor,NewClassName=GloamDoor)\n"
      "mActiveClassRedirects=(InstanceOnly=True,ObjectName=DoorA,OldClassName=GloamOldLamp,NewClassName=GloamLamp)\n"
      "mActiveClassRedirects=(ObjectName=DoorB,NewClassName=GloamHatch)\n"
      "mActiveClassRedirects=(InstanceOnly=False,ObjectName=DoorC,OldClassName=GloamOldGate,NewClassName=GloamGate)\n"
      "ActiveClassRedirects=(OldClassName=GloamOldChest,NewClassName=GloamChest)\n"
      "mActiveClassRedirects=(OldClassName=GloamOldDoor,NewClassName=GloamDoor2)\n"
      "mActiveClassRedirects=(NewClassName=GloamOrphan)\n"
      "[Other]\n"
      "mActiveClassRedirects=(OldClassName=GloamOldCrate,NewClassName=GloamCrate)\n");
  FScopedLogCapture Log;
  // Six entries stand under the right key and section, and the one without an old class or object
  // name is refused, which leaves 5. The maps hold only 4 (1, 1 and 2), because the two
  // GloamOldDoor entries share a key.
  EXPECT_EQ(BuildClassRedirects(mIni.c_str()), 5);

  // A later entry for the same old class replaces the earlier one.
  EXPECT_EQ(FindClassRedirect(FName("GloamOldDoor")), FName("GloamDoor2"));
  EXPECT_EQ(GetClassRedirectCount(CLASSREDIRECT_Class), 1);
  // InstanceOnly wins over ObjectName.
  EXPECT_EQ(FindInstanceOnlyClassRedirect(FName("GloamOldLamp")), FName("GloamLamp"));
  EXPECT_EQ(GetClassRedirectCount(CLASSREDIRECT_InstanceOnly), 1);
  EXPECT_EQ(FindObjectClassRedirect(FName("DoorA")), FName());
  EXPECT_EQ(FindObjectClassRedirect(FName("DoorB")), FName("GloamHatch"));
  // InstanceOnly=False counts as not given, so ObjectName decides and the entry's OldClassName
  // adds nothing to the class map.
  EXPECT_EQ(FindObjectClassRedirect(FName("DoorC")), FName("GloamGate"));
  EXPECT_EQ(GetClassRedirectCount(CLASSREDIRECT_Object), 2);
  // The engine's key and other sections are not the makers' redirects.
  EXPECT_EQ(FindClassRedirect(FName("GloamOldChest")), FName());
  EXPECT_EQ(FindClassRedirect(FName("GloamOldCrate")), FName());
  EXPECT_TRUE(Log.Contains("GloamOrphan"));
}

TEST_F(ClassRedirectsTest, AFileWithoutTheSectionChangesNothing) {
  // The entry made by hand must outlive both builds, which shows that building adds to the maps
  // without clearing them first.
  AddClassRedirect(CLASSREDIRECT_Class, FName("GloamKept"), FName("GloamKeptNew"));
  WriteIni("[Engine.GameEngine]\nmActiveClassRedirects=(OldClassName=A,NewClassName=B)\n");
  EXPECT_EQ(BuildClassRedirects(mIni.c_str()), 0);
  EXPECT_EQ(BuildClassRedirects((mFolder + "/Missing.ini").c_str()), 0);
  EXPECT_EQ(GetClassRedirectCount(CLASSREDIRECT_Class), 1);
  EXPECT_EQ(FindClassRedirect(FName("GloamKept")), FName("GloamKeptNew"));
}

}  // namespace
