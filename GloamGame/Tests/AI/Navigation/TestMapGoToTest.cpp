// The built-in map's level script sends TestWalker, placed with the navigation AI controller, round
// the pillar to a target point beyond it: the go-to ends once the walker's bot has reached its
// goal, well before the 20 s the script's delay gives it.
#include "GameContent.h"
#include "KyBot.h"
#include "KynapseAIController.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnPawn.h"
#include "UnTargetPoint.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapGoToTest, TheWalkerGoesRoundThePillarAndTheGoToEndsOnArrival) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Level.GetWorld());
  ASSERT_NE(Navigation, nullptr);
  // An engine exit in an earlier test of this process takes the kit down with the worlds' kit
  // worlds; the map's world then starts again as it would on load.
  if (!Navigation->GetKitWorld()) Navigation->CreateKitWorld();
  APawn* Walker = Level.FindActor<APawn>(TEXT("TestWalker"));
  ATargetPoint* Target = Level.FindActor<ATargetPoint>(TEXT("GoToTarget"));
  ASSERT_TRUE(Walker && Target);

  FScopedLogCapture Log;
  Level.BeginPlay();
  AKynapseAIController* Controller = Cast<AKynapseAIController>(Walker->Controller);
  ASSERT_NE(Controller, nullptr) << "placed with its controller";
  KynapseBot* Bot = Controller->GetBot();
  ASSERT_NE(Bot, nullptr);

  const FLOAT Step = 1.f / 20.f;
  FLOAT Time = 0.f;
  UBOOL bGoalReached = FALSE;
  while (Time < 20.f && !Log.Contains(TEXT("TestWalker go-to ended"))) {
    Level.Tick(Step);
    Time += Step;
    ASSERT_EQ(Controller->GetBot(), Bot);
    if (const Ky::Brain* Brain = Bot->GetBrain(); Brain && Brain->IsGoalReached()) bGoalReached = TRUE;
  }
  EXPECT_TRUE(Log.Contains(TEXT("TestWalker go-to ended")));
  EXPECT_TRUE(bGoalReached) << "the go-to ends on its bot's arrival";
  EXPECT_LT(Time, 15.f);
  EXPECT_FALSE(Log.Contains(TEXT("Go-to time over")));
  EXPECT_LT((Walker->Location - Target->Location).Size2D(), 100.f);
  // The order over, the walker's bot has no agent left.
  EXPECT_EQ(Bot->GetCurrentAgent(), nullptr);
}

}  // namespace
