// The built-in map's level script, played as a run plays it: once TestWalker's go-to round the
// pillar is over, it walks him through the partition door, where his bot takes its turn at the
// door's path object and he opens the closed door from his side, to the far side of the partition.
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSODoor.h"
#include "GloamAudioPortal.h"
#include "GloamPawnARInteract.h"
#include "GloamPawn_NPC.h"
#include "GloamNames.h"
#include "GloamSODoorObstacleComponent.h"
#include "KyBot.h"
#include "KyPathObjects.h"
#include "KynapseBot.h"
#include "Data/GSOInteractionSlot.h"
#include "Navigation/GloamSOPathObject.h"
#include "Navigation/GloamSOPathObjectBehavior.h"
#include "Navigation/GloamSOPathObjectComponent.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TestMapDoorWalkTest : public ShippedBuilderPairsTest {
protected:
  void TearDown() override {
    Map.reset();
    ShippedBuilderPairsTest::TearDown();
  }
  std::unique_ptr<FTestMapWithHero> Map;
};

TEST_F(TestMapDoorWalkTest, AfterTheGoToTheWalkerTakesHisTurnAtThePartitionDoorAndCrossesIt) {
  Map = std::make_unique<FTestMapWithHero>();
  ASSERT_TRUE(Map->IsReady());
  FScopedLogCapture Log;
  Map->Level.BeginPlay();
  AGloamPawn_NPC* Walker = Map->Level.FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
  AGSODoor* Door = Map->Level.FindActor<AGSODoor>(TEXT("PartitionDoor"));
  ASSERT_TRUE(Walker && Door);
  KynapseBot* Bot = Walker->GetKynapseBot();
  ASSERT_TRUE(Bot && Bot->GetBrain());

  constexpr FLOAT Frame = 1.f / 15.f;
  UGloamSOPathObjectComponent* Component = nullptr;
  FLOAT Time = 0.f;
  FLOAT GoToEndedAt = -1.f, MetDoorAt = -1.f;
  UBOOL bCrossedItsPathObject = FALSE;
  UGloamPawnARNavigationInteract* DoorInteraction = nullptr;
  AGloamPawn_NPC* Opener = nullptr;
  UBOOL bInteractionEnded = FALSE, bDoneSeen = FALSE, bDoneWhenEnded = FALSE;
  FName OpenedFrom;
  // The door's navigation obstacle, on while the door stands opened; the sound through its gap
  // passes only while it is open.
  auto* Portal = Map->Level.FindActor<AGloamAudioPortal>(TEXT("PartitionDoorPortal"));
  ASSERT_TRUE(Portal);
  EXPECT_FLOAT_EQ(Portal->mClosedAmount, 1.f) << "shut at the start";
  UBOOL bObstacleStood = FALSE, bDoorStoodOpen = FALSE, bSoundShutWhileOpen = FALSE, bSoundOpened = FALSE;
  auto WatchObstacle = [&] {
    FGSOPropertyHandle Opened;
    if (Door->FindProperty(Opened, FName(NAME_mIsOpened), FName(NAME_AI)) &&
        static_cast<FGSOPropertyBool*>(Opened.GetValue())->Value) {
      bDoorStoodOpen = TRUE;
      if (Portal->mClosedAmount != 0.f) bSoundShutWhileOpen = TRUE;
    }
    if (Portal->mClosedAmount == 0.f) bSoundOpened = TRUE;
    for (UActorComponent* Each : Door->Components) {
      auto* Obstacle = Cast<UGloamSODoorObstacleComponent>(Each);
      if (Obstacle && Obstacle->bObstacleEnabled) bObstacleStood = TRUE;
    }
  };
  while (Time < 60.f && !Log.Contains(TEXT("Walker through the partition door"))) {
    Map->Level.Tick(Frame);
    Time += Frame;
    if (!Component) {
      for (UActorComponent* Each : Door->Components) {
        if (auto* Found = Cast<UGloamSOPathObjectComponent>(Each)) Component = Found;
      }
      continue;
    }
    if (GoToEndedAt < 0.f && Log.Contains(TEXT("TestWalker go-to ended"))) GoToEndedAt = Time;
    if (MetDoorAt < 0.f && (Component->IsUser(Walker) || Component->IsWaiting(Walker))) MetDoorAt = Time;
    const Ky::PathObjectUse* Use = Bot->GetBrain()->GetPathObjectUse();
    if (Use && Component->mPathObjects.Num() == 1 && Use->Object == Component->mPathObjects[0]->GetPathObject())
      bCrossedItsPathObject = TRUE;
    const UGSOInteractionSlotTicket* Opening =
        Component->mPathObjects.Num() ? Component->mPathObjects[0]->GetBehavior()->GetInteraction() : nullptr;
    if (Opening && OpenedFrom.IsNone()) OpenedFrom = Opening->mActionId;
    // Whoever opens the door does it through an interaction request on it, running until he is
    // through.
    UGloamPawnARNavigationInteract* Running = nullptr;
    for (AActor* Actor : Map->Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (!NPC || (Opener && NPC != Opener)) continue;
      for (UGloamPawnActionRequest* Each : NPC->mActiveActionRequests) {
        auto* Interaction = Cast<UGloamPawnARNavigationInteract>(Each);
        if (Interaction && Interaction->mSmartObject == Door && Interaction->GetState() == UGloamPawnActionRequest::ARSTATE_Running) {
          Running = Interaction;
          Opener = NPC;
        }
      }
    }
    if (Running && !DoorInteraction) DoorInteraction = Running;
    if (DoorInteraction && !Running && !bInteractionEnded) {
      bInteractionEnded = TRUE;
      bDoneWhenEnded = bDoneSeen;
    }
    if (Running) bDoneSeen = Opener->mbSOInteractionDone;
    WatchObstacle();
  }
  ASSERT_NE(DoorInteraction, nullptr) << "the door was opened through no interaction request";
  // Through, the opener lets go of the door before its flow has ended: his request ends as left
  // (cancelled), and the door's later end of the opening no longer marks him.
  EXPECT_TRUE(bInteractionEnded);
  EXPECT_FALSE(bDoneWhenEnded);
  EXPECT_TRUE(DoorInteraction->IsLeaveRequested());
  EXPECT_TRUE(DoorInteraction->IsStopped());
  EXPECT_TRUE(DoorInteraction->IsInteractionFinished());
  EXPECT_FALSE(Opener->mbSOInteractionDone);
  EXPECT_NE(Opener->mInteractingSmartObject, Door);
  ASSERT_TRUE(Component) << "the door's template gives it the path-object component";
  ASSERT_TRUE(Log.Contains(TEXT("Walker through the partition door"))) << "after " << Time << " s";
  ASSERT_GT(GoToEndedAt, 0.f) << "the first go-to still ends on arrival";
  ASSERT_GT(MetDoorAt, GoToEndedAt) << "the door walk comes after the go-to, and the bot meets the door";
  EXPECT_TRUE(bCrossedItsPathObject) << "its path crosses the door's path object";
  // The route guard on his laps and the walker both come from RouteB's side, behind the door's
  // front: whoever meets it shut opens it from behind, and the level script logs its opening.
  EXPECT_EQ(OpenedFrom, FName(TEXT("OpenBack")));
  EXPECT_TRUE(Log.Contains(TEXT("PartitionDoor mIsOpening")));
  // The door hears its interactions through its own functions.
  EXPECT_FALSE(Log.Contains(TEXT("which has no such function")));
  EXPECT_GT(Walker->Location.Y, -100.f) << "north of the partition";
  EXPECT_LT((Walker->Location - FVector(-250, 50, 86)).Size2D(), 100.f);
  // Through, he holds no turn and waits for none.
  EXPECT_FALSE(Component->IsUser(Walker));
  EXPECT_FALSE(Component->IsWaiting(Walker));

  // Standing beyond the gap, he leaves the route guard's laps through it going on.
  Log.Clear();
  for (INT i = 0; i < 30 * 15 && !Log.Contains(TEXT("Route guard at RouteC")); ++i) {
    Map->Level.Tick(Frame);
    WatchObstacle();
  }
  EXPECT_TRUE(Log.Contains(TEXT("Route guard at RouteC")));
  EXPECT_TRUE(bDoorStoodOpen);
  EXPECT_TRUE(bObstacleStood) << "the door's navigation obstacle stands while it is opened";
  EXPECT_TRUE(bSoundOpened);
  EXPECT_FALSE(bSoundShutWhileOpen) << "its portal is open whenever it stands opened";
  // Closed again (its closing takes 3.5 s from the opening), the portal is shut.
  for (INT i = 0; i < 15 * 15; ++i) {
    FGSOPropertyHandle Opening, Opened, Closing;
    const auto IsOn = [&](FGSOPropertyHandle& _Handle, FName _Name) {
      return Door->FindProperty(_Handle, _Name, FName(NAME_AI)) && static_cast<FGSOPropertyBool*>(_Handle.GetValue())->Value;
    };
    if (!IsOn(Opening, FName(NAME_mIsOpening)) && !IsOn(Opened, FName(NAME_mIsOpened)) && !IsOn(Closing, FName(NAME_mIsClosing)) &&
        Portal->mClosedAmount == 1.f)
      break;
    Map->Level.Tick(Frame);
  }
  EXPECT_FLOAT_EQ(Portal->mClosedAmount, 1.f) << "shut once the door has closed";
}

}  // namespace
