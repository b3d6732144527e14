// The built-in map's guard TestWalker: its bot handle gives it an initialised bot of its name as it
// is placed, on the guards' database with the guards' modifier setting, and the world's tick keeps
// the bot at it.
#include "GloamPawn_NPC.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "TestMapSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapWalkerTest, TheWalkerHasItsBotFromTheStartAndTheTickKeepsItAtTheGuard) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  AGloamPawn_NPC* Walker = Map.Level.FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
  ASSERT_TRUE(Walker);
  UKynapseBotHandle* Handle = nullptr;
  for (UActorComponent* Component : Walker->Components) {
    if (UKynapseBotHandle* Found = Cast<UKynapseBotHandle>(Component)) Handle = Found;
  }
  ASSERT_TRUE(Handle);
  KynapseBot* Bot = Handle->GetBot();
  ASSERT_TRUE(Bot);
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map.Level.GetWorld());
  ASSERT_TRUE(Navigation && Navigation->GetKitWorld());
  EXPECT_EQ(Navigation->GetKitWorld()->FindBot("TestWalker"), Bot);
  ASSERT_TRUE(Bot->GetBrain());
  EXPECT_EQ(Bot->GetBrain()->GetDatabase(), Navigation->GetKitWorld()->GetDatabaseManager().FindDatabase("Guards"));
  // Built from the guards' setting: its candidate slot is the module's replacement.
  const Ky::Modifier* Candidate = Bot->GetBrain()->GetModifier(Ky::ModifierRole::SelectPathNodeCandidate);
  ASSERT_TRUE(Candidate);
  EXPECT_EQ(Candidate->GetClass(), NoPathNodeUpdateForDummiesModifier::StaticClass());
  EXPECT_NE(Bot->GetVelocityObstaclesGoto(), nullptr);

  Map.Level.BeginPlay();
  Walker->Location = FVector(-800, -200, 86);
  Map.Level.Tick(1.f / 30.f);
  EXPECT_NEAR(Bot->GetBody().Position.X, -8.f, 1e-4f);
  EXPECT_NEAR(Bot->GetBody().Position.Y, 2.f, 1e-4f);
}

}  // namespace
