// The built-in map's NPC animation actions in a plain run: two seconds after NPCSpawner12's guard
// comes, his stance is set again with his first prop slot in hand (its output logged as it starts
// and again once it is done, a frame or more later), and a second later his reaction starts,
// logged once.
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT GAnimMapFrame = 1.f / 30.f;

struct FLogged {
  INT Count = 0;
  FLOAT FirstTime = -1.f;
  FLOAT LastTime = -1.f;
};

TEST(TestMapNPCAnimActionsTest, TheSpawnersGuardSetsHisStanceLoggedTwiceThenReacts) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("NPCSpawner12"));
  ASSERT_TRUE(Spawner);
  const AWorldInfo* Info = Map.Level.GetWorld()->GetWorldInfo();
  FScopedLogCapture Log;
  FLogged Stance, Reaction;
  INT Seen = 0;
  while (Info->TimeSeconds < 6.f) {
    Map.Level.Tick(GAnimMapFrame);
    const auto& Lines = Log.GetLines();
    for (; Seen < (INT)Lines.size(); ++Seen) {
      FLogged* Entry = Lines[Seen].Text.InStr(TEXT("Guard stance set")) != INDEX_NONE       ? &Stance
                       : Lines[Seen].Text.InStr(TEXT("Guard reaction started")) != INDEX_NONE ? &Reaction
                                                                                              : nullptr;
      if (!Entry) continue;
      if (Entry->Count++ == 0) Entry->FirstTime = Info->TimeSeconds;
      Entry->LastTime = Info->TimeSeconds;
    }
  }
  ASSERT_EQ(Spawner->mSpawnedNPCs.Num(), 1);
  AGloamPawn_NPC* Guard = Spawner->mSpawnedNPCs(0);
  EXPECT_EQ(Stance.Count, 2) << "started, then idle";
  EXPECT_GE(Stance.FirstTime, 3.5f);
  EXPECT_GT(Stance.LastTime, Stance.FirstTime) << "idle in a later frame than it started";
  EXPECT_EQ(Guard->mStance, 1);
  EXPECT_TRUE(NPCAnimGetStanceRequest(Guard->mAnimComponent)->IsIdle());
  EXPECT_EQ(Reaction.Count, 1);
  EXPECT_GE(Reaction.FirstTime, Stance.FirstTime + 1.f - 0.05f);
  const FGloamNPCReactionRequest* Request = NPCAnimGetReactionRequest(Guard->mAnimComponent);
  EXPECT_NEAR(Request->mAngle, 1.5707950f, 1e-6f);
  EXPECT_EQ(Request->mKind, 1);
}

}  // namespace
