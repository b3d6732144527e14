// The built-in map's route guard at RouteA: once the level script is told he is there, he turns his
// head to the hero for 3 s and only then walks on toward RouteB.
#include "GloamAIActionSelector.h"
#include "GloamAIController.h"
#include "GloamFocusControlHead.h"
#include "TestMapRouteTest.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT LookAtFrameTime = 1.f / 15.f;

class TestMapRouteLookAtTest : public TestMapRouteTest {
protected:
  void SetUp() override {
    TestMapRouteTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below could use a Map that was never made.
    if (HasFatalFailure()) return;
    A = Map->Level.FindActor<AWaypoint>(TEXT("RouteA"));
    ASSERT_TRUE(A);
    AActor* Spawner = Map->Level.FindActor<AWaypointNPCSpawner>(TEXT("RouteGuardSpawner"));
    ASSERT_TRUE(Spawner);
    // Thirty frames of 1/15 s give the guard two seconds to spawn and to get his behavior manager
    // and his duty.
    Guard = Map->WaitForSpawnedNPC(
        Spawner, LookAtFrameTime,
        [](AGloamPawn_NPC* _NPC) {
          auto* AI = Cast<AGloamAIController>(_NPC->Controller);
          return AI && AI->mBehaviorManager && _NPC->GetCurrentDuty();
        },
        30);
    ASSERT_TRUE(Guard);
  }
  // The guard's head control while a waypoint look-at holds it.
  UGloamFocusControlHead* LookAtControl() const {
    // The name tells the waypoint's look-at from any other focus on the head; under another name
    // this gives null, which the test reads as the look being over.
    auto* Head = Cast<UGloamFocusControlHead>(Guard->GetFocusComponent(NPCFOCUS_Head));
    return Head && Head->mFocusName == FName(TEXT("WaypointAction_HeadLookAt")) ? Head : nullptr;
  }
  FLOAT DistanceFromA() const { return (Guard->Location - A->Location).Size2D(); }

  AWaypoint* A = nullptr;
  AGloamPawn_NPC* Guard = nullptr;
};

TEST_F(TestMapRouteLookAtTest, AtRouteATheGuardLooksAtTheHeroForThreeSecondsBeforeWalkingOn) {
  USequenceEvent* AtA = Event(TEXT("Route_AtA"));
  ASSERT_TRUE(AtA);
  // Counted after SetUp has already ticked the map, so only an arrival from here on changes it.
  const INT ACount = AtA->TriggerCount;
  FLOAT Time = 0.f;
  // -1 means not yet seen; each time is set once, at the first frame that shows it.
  FLOAT ArrivedAt = -1.f, LookStart = -1.f, LookEnd = -1.f, LeftAt = -1.f;
  FLOAT FarthestWhileLooking = 0.f;
  INT LookFrames = 0, AimedFrames = 0, LastAims = 0;
  // At most 225 frames, which is 15 s of game time; it stops early once he has walked on.
  for (INT Frame = 0; Frame < 15 * 15 && LeftAt < 0.f; ++Frame) {
    Map->Level.Tick(LookAtFrameTime);
    Time += LookAtFrameTime;
    if (ArrivedAt < 0.f && AtA->TriggerCount != ACount) ArrivedAt = Time;
    UGloamFocusControlHead* Control = LookAtControl();
    if (Control && LookStart < 0.f) {
      LookStart = Time;
      EXPECT_EQ(Control->mFocusActor, Map->Hero);
      EXPECT_EQ(Control->mLookAtScale, 1.f);
      EXPECT_GT(Control->mNoiseAmplitude, 0.f) << "the head follows him with noise";
    }
    // The head's aim goes to the look-at control every frame it holds the hero.
    const INT AimsBefore = LastAims;
    // Kept up to date in frames without the look too, so that aims made before it don't count for
    // its first frame.
    LastAims = Guard->mHeadLookAtControl ? Guard->mHeadLookAtControl->mAimCount : 0;
    if (Control) FarthestWhileLooking = Max(FarthestWhileLooking, DistanceFromA());
    if (Control && Guard->mHeadLookAtControl) {
      ++LookFrames;
      if (Guard->mHeadLookAtControl->mAimCount > AimsBefore) ++AimedFrames;
    }
    if (!Control && LookStart >= 0.f && LookEnd < 0.f) LookEnd = Time;
    // Counts only after the look has ended; a walk begun during it shows in FarthestWhileLooking
    // instead.
    if (LookEnd >= 0.f && DistanceFromA() > 100.f) LeftAt = Time;
  }
  ASSERT_GE(ArrivedAt, 0.f) << "the guard never reached RouteA";
  ASSERT_GE(LookStart, 0.f) << "he never looked at the hero";
  ASSERT_GE(LookEnd, 0.f) << "the look never ended";
  EXPECT_LE(LookStart - ArrivedAt, 2.f * LookAtFrameTime) << "the look follows the level script's event";
  // Three frames are 0.2 s, so a look of 2.8 to 3.2 s passes.
  EXPECT_NEAR(LookEnd - LookStart, 3.f, 3.f * LookAtFrameTime);
  EXPECT_LT(FarthestWhileLooking, 60.f) << "he stands at RouteA while he looks";
  EXPECT_GE(LeftAt, 0.f) << "he never walked on";
  EXPECT_GT(LookFrames, 0);
  // A 3 s look is about 45 frames, of which at least 44 must have raised the aim count.
  EXPECT_GE(AimedFrames, LookFrames - 1) << "the first frame may be the one that hands him the focus";
}

}  // namespace
