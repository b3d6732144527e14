// What the navigation bots learn of the game's pawns: the NPC's AI flags and whether a pawn is one
// of the game's.
#include "Navigation/GloamNavigationBots.h"
#include "GloamPawn_NPC.h"
#include "KynapseBot.h"
#include "TestLevelBuilder.h"
#include "UnController.h"

#include <gtest/gtest.h>

namespace {

TEST(GloamNavigationBotsTest, TheNPCsAIFlagsAnswerTheBotsQuestions) {
  FTestLevelBuilder Level;
  auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass()));
  APawn* Plain = Level.SpawnPawn(FVector(200, 0, 100), 30.f, 80.f, NAME_None, APawn::StaticClass());
  ASSERT_TRUE(NPC && Plain);
  struct FCase {
    DWORD Flags;
    bool bForced, bAvoiding;
  };
  const FCase Cases[] = {{0u, false, false}, {1u << 31, true, false}, {1u << 10, false, true},
                         {(1u << 31) | (1u << 10), true, true}, {~((1u << 31) | (1u << 10)), false, false}};
  for (const FCase& Case : Cases) {
    NPC->mAIFlags = Case.Flags;
    EXPECT_EQ(KynapseBot::OnIsDirectWayForced.BroadcastUntilHandled(NPC), Case.bForced) << Case.Flags;
    EXPECT_EQ(KynapseBot::OnIsAvoidanceEnabled.BroadcastUntilHandled(NPC), Case.bAvoiding) << Case.Flags;
  }
  EXPECT_FALSE(KynapseBot::OnIsDirectWayForced.BroadcastUntilHandled(Plain));
  EXPECT_TRUE(KynapseBot::OnIsGamePawn.BroadcastUntilHandled(NPC));
  EXPECT_FALSE(KynapseBot::OnIsGamePawn.BroadcastUntilHandled(Plain));
}

}  // namespace
