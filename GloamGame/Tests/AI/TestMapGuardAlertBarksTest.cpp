// The built-in map's alert talks: the guard's second sight of the hero alerts him, the STAGE
// starts an alert with him, and its bark machine opens the first call, choosing him to say it;
// the level script lists the machine at 7.0 s.
#include "GloamAIController.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationAlert.h"
#include "GloamAlertBarkStates.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnCoreGlobals.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT AlertBarksFrameTime = 1.f / 30.f;

class TestMapGuardAlertBarksTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set"; }
};

TEST_F(TestMapGuardAlertBarksTest, TheAlertsMachineOpensTheFirstCallWithTheGuardAsSpeakerAndTheScriptListsIt) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, AlertBarksFrameTime);
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  UGloamAISTAGE* Stage = Map.Game->AIManager ? Map.Game->AIManager->Stage : nullptr;
  ASSERT_TRUE(Stage);

  INT Frame = 0;
  UGloamAISTAGESituationAlert* Alert = nullptr;
  for (; Frame < appTrunc(7.f / AlertBarksFrameTime) && !Alert; ++Frame) {
    Run.Tick();
    Alert = FindRunningSituation<UGloamAISTAGESituationAlert>(Stage);
  }
  ASSERT_NE(Alert, nullptr) << "no alert before the script's listing";
  ASSERT_NE(Alert->mBarkMachine, nullptr);
  ASSERT_EQ(Alert->mParticipants.Num(), 1);
  AGloamPawn_NPC* Guard = Alert->mParticipants(0);
  const FLOAT StartedAt = Frame * AlertBarksFrameTime;
  EXPECT_TRUE(Alert->mBarkMachine->IsInState(GetAlertBarkStateTypeId(ALERTBARK_FirstCall)));
  EXPECT_TRUE(Alert->mBarkMachine->IsInState(GetAlertBarkStateTypeId(ALERTBARK_Play)));

  // The first call's line, as the machine offers it: he is the one to say it.
  FGloamBarkParams Call;
  Call.SetGeneric(3, 3, 1, 2);
  EXPECT_EQ(Alert->ChooseSpeaker(Call, nullptr, -1.f), Guard);
  EXPECT_EQ(Alert->ChooseSpeaker(Call, Guard->mBarkVoice, -1.f), nullptr) << "nobody else to answer him";

  for (; Frame < appTrunc(7.5f / AlertBarksFrameTime); ++Frame) Run.Tick();
  ASSERT_EQ(FindRunningSituation<UGloamAISTAGESituationAlert>(Stage), Alert);
  INT Headers = 0;
  UBOOL bFirstCall = FALSE, bLine = FALSE;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) {
    Headers += Line.Text.InStr(TEXT("Alert Bark HSM [BarksInfo]: 4 states")) != INDEX_NONE;
    bFirstCall = bFirstCall || Line.Text.InStr(TEXT("First call (call)")) != INDEX_NONE;
    bLine = bLine || Line.Text.InStr(TEXT("Play line 3/1/2")) != INDEX_NONE;
  }
  EXPECT_EQ(Headers, 1) << "the script's one listing, with the root, the start, the call and its line";
  EXPECT_TRUE(bFirstCall);
  EXPECT_TRUE(bLine);

  // Nobody says it: the call ends at its timeout. The alarm he raised as the alert began took the
  // civilian of his room into it, so there are two of them and an answer is asked for first;
  // nobody says that either, and the follow-up comes.
  for (; Frame < appTrunc((StartedAt + 5.5f) / AlertBarksFrameTime); ++Frame) Run.Tick();
  ASSERT_EQ(FindRunningSituation<UGloamAISTAGESituationAlert>(Stage), Alert);
  ASSERT_EQ(Alert->mParticipants.Num(), 2);
  EXPECT_EQ(Alert->mCivilians.Num(), 1);
  EXPECT_FALSE(Alert->mCivilians.ContainsItem(Guard));
  EXPECT_TRUE(Alert->mBarkMachine->IsInState(GetAlertBarkStateTypeId(ALERTBARK_FirstCall))) << "asking for the answer";
  EXPECT_FALSE(Alert->mBarkMachine->IsInState(GetAlertBarkStateTypeId(ALERTBARK_FollowUp)));
  for (; Frame < appTrunc((StartedAt + 10.5f) / AlertBarksFrameTime) &&
         !Alert->mBarkMachine->IsInState(GetAlertBarkStateTypeId(ALERTBARK_FollowUp));
       ++Frame)
    Run.Tick();
  ASSERT_EQ(FindRunningSituation<UGloamAISTAGESituationAlert>(Stage), Alert);
  EXPECT_TRUE(Alert->mBarkMachine->IsInState(GetAlertBarkStateTypeId(ALERTBARK_FollowUp)));
}

}  // namespace
