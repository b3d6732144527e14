// The built-in map's fill-ins: with the hero at the player start the civilian before him plays
// them, one wait after another; the route guards' talk at RouteC holds them back while it runs,
// and the guards never take one.
#include "Behaviors/GloamAIBehaviorMonitorFillinPlayback.h"
#include "GameStateMachineBase.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIFillInManager.h"
#include "GloamAIManager.h"
#include "GloamWaypointDialog.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr FLOAT FillInMapFrame = 1.f / 30.f;

class TestMapFillInsTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function, so without this
    // check the map would still be built on a failed setup.
    if (HasFatalFailure()) return;
    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    Map->Level.BeginPlay();
  }
  void TearDown() override {
    // The map goes first, while what the base fixture set up still stands.
    Map.reset();
    ShippedBuilderPairsTest::TearDown();
  }

  // Tests the leaf behaviour alone, so a monitor higher up the chain would not count. An NPC
  // without a controller, manager or leaf gives false.
  static UBOOL RunsMonitor(AGloamPawn_NPC* _NPC) {
    auto* Controller = Cast<AGloamAIController>(_NPC->Controller);
    UGloamAIBehavior* Leaf = Controller && Controller->mBehaviorManager ? Controller->mBehaviorManager->mLeafBehavior : nullptr;
    return Leaf && Leaf->IsA(UGloamAIBehaviorMonitorFillinPlayback::StaticClass());
  }

  std::unique_ptr<FTestMapWithHero> Map;
};

TEST_F(TestMapFillInsTest, TheCivilianBeforeTheHeroPlaysThemNeverDuringTheGuardsTalkNorTheGuards) {
  UGloamAIFillInManager* FillIns = GetGameFillInManager();
  ASSERT_NE(FillIns, nullptr);
  UGloamAIManager* AI = Map->Game->AIManager;
  AActor* Spawner = Map->Level.FindActor<AActor>(TEXT("CivilianSpawner"));
  ASSERT_NE(Spawner, nullptr);
  // As the level script does when the level loads.
  FillIns->SetEnabled(TRUE);

  struct FStart {
    AGloamPawn_NPC* NPC;
    FLOAT Time;
    UBOOL bDuringTalk;
  };
  TArray<FStart> Starts;
  AGloamPawn_NPC* Civilian = nullptr;
  AGloamPawn_NPC* Current = nullptr;
  INT TalkFrames = 0;
  UBOOL bGuardMonitored = FALSE;
  FLOAT Clock = 0.f;
  // 1,800 frames make 60 s, which has to hold a first wait of at least 10 s and a second start.
  for (INT Frame = 0; Frame < 60 * 30; ++Frame) {
    Map->Level.Tick(FillInMapFrame);
    Clock += FillInMapFrame;
    UBOOL bTalk = FALSE;
    for (APawn* Pawn : AI->mNPCs) {
      auto* NPC = Cast<AGloamPawn_NPC>(Pawn);
      if (!NPC) continue;
      // The spawner as Owner tells the civilian from the guards. He is looked for on each frame,
      // as he need not be there from the first.
      if (NPC->Owner == Spawner) Civilian = NPC;
      // The flag alone is not enough, the dialogue must also be running. One such NPC marks the
      // whole frame as talk.
      bTalk |= (NPC->mDialogStatusFlags & AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog) && NPC->mWaypointDialog &&
               NPC->mWaypointDialog->IsRunning();
      if (NPC->Owner != Spawner && RunsMonitor(NPC)) bGuardMonitored = TRUE;
    }
    TalkFrames += bTalk ? 1 : 0;
    AGloamPawn_NPC* Now = FillIns->GetCurrentNPC();
    // A start is a frame where the current NPC changes to one that is not null. Current takes the
    // nulls as well, so civilian, null, civilian gives two starts, while a fill-in held over many
    // frames gives one.
    if (Now && Now != Current) Starts.AddItem(FStart{Now, Clock, bTalk});
    Current = Now;
  }

  ASSERT_NE(Civilian, nullptr);
  EXPECT_EQ(Civilian->GetContainerId(), 1) << "he stayed calm";
  // Without a frame of talk, the check that no start fell during one would pass for nothing.
  EXPECT_GT(TalkFrames, 0) << "the guards talked";
  ASSERT_GE(Starts.Num(), 2) << "a fill-in after each wait";
  EXPECT_GE(Starts(0).Time, 10.f);
  for (const FStart& Start : Starts) {
    EXPECT_EQ(Start.NPC, Civilian) << Start.Time;
    EXPECT_FALSE(Start.bDuringTalk) << Start.Time;
  }
  EXPECT_FALSE(bGuardMonitored);
  EXPECT_GT(Civilian->mFillInPlayTime, 0.f);

  // Its machine is listed for SHOWHSM, under its category.
  TArray<FString> Lines;
  ASSERT_TRUE(DescribeGameStateMachines(GLOAM_FillInMachineName, Lines));
  EXPECT_TRUE(Lines.ContainsItem(FString(TEXT("FillIn Manager HSM [Scripting]: 1 states"))));
}

}  // namespace
