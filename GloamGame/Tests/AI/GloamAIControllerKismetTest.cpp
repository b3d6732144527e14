// The Kismet controller that plans nothing, and the STAGE-actor controller: its registration with
// the STAGE, its availability and the alert it spreads through a room.
#include "GloamAIControllerKismet.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAISTAGE.h"
#include "GloamKynapseRoom.h"
#include "NPCPerceptionTestSupport.h"
#include "PlanningControllerTestSupport.h"
#include "UnWorld.h"

namespace {

// One frame at 30 frames per second, in seconds; five of them make about 0.17 s.
constexpr FLOAT GStageTestFrame = 1.f / 30.f;

using GloamAIControllerKismetTest = FPlanningControllerTest;

TEST_F(GloamAIControllerKismetTest, TheKismetControllerAppliesContainerChangesAndRunsBehavioursButNeverPlans) {
  auto* AI = SpawnNPC<AGloamAIControllerKismet>();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* Planner = ConstructObject<UPuppetTestPlanner>(NPC);
  // Placed straight into the manager's map for container 2, so no definition or Init is needed.
  // With a planner there to run, a run count of 0 shows that the controller does not plan, and not
  // that it had nothing to plan with.
  NPC->mContainerManager->mPlanners.Set(2, Planner);
  // Written directly and not pushed, which bypasses the priorities. The level's ticks below have
  // to apply it.
  NPC->mContainerManager->mRequestedContainer = 2;
  auto* Behavior = ConstructObject<UPuppetTestBehavior>(NPC);
  Behavior->Init(AI);
  AI->mBehaviorManager->StartBehavior(Behavior);
  for (INT Frame = 0; Frame < 5; ++Frame) Map->Level.Tick(GStageTestFrame);
  EXPECT_EQ(NPC->GetContainerId(), 2);
  // A lower bound, since the five ticks must each bring an update but starting the behaviour may
  // add one.
  EXPECT_GE(Behavior->mUpdates, 5);
  EXPECT_EQ(Planner->mRuns, 0);
  EXPECT_FALSE(AI->mActionSelector->IsBusy());
}

TEST_F(GloamAIControllerKismetTest, TheSTAGEActorIsRegisteredFromBuildToResetAndAnExcludedOneIsNotAvailable) {
  ASSERT_TRUE(AIManager->Stage);
  auto* AI = SpawnNPC<AGloamAIControllerSTAGEActor>();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  EXPECT_TRUE(NPC->mAIEventListeners.ContainsItem(AIManager->Stage->mAIEventListener));
  EXPECT_TRUE(AI->IsAvailableForStage());
  EXPECT_EQ(AI->mStageFlags & 1u, 1u) << "available from the class defaults";
  // The bit stands for being available, so excluding the actor clears it and including it again
  // sets it.
  AI->SetExcludedFromStage(TRUE);
  EXPECT_FALSE(AI->IsAvailableForStage()) << "alive but excluded";
  EXPECT_EQ(AI->mStageFlags & 1u, 0u) << "bit 0 of the flag word";
  AI->SetExcludedFromStage(FALSE);
  EXPECT_TRUE(AI->IsAvailableForStage());
  // The override state alone makes the NPC unavailable, with the flag bit still set. Both
  // conditions have to hold.
  NPC->mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Dead;
  EXPECT_FALSE(AI->IsAvailableForStage());
  // Put back so that the reset is tested on a living NPC.
  NPC->mOverrideState = 0;
  AI->Reset();
  EXPECT_FALSE(NPC->mAIEventListeners.ContainsItem(AIManager->Stage->mAIEventListener));
  // Its listeners are off the pawn and its knowledge holder too.
  EXPECT_FALSE(NPC->mStateChangedListeners.ContainsItem(AI->mNPCStateListener));
  EXPECT_FALSE(NPC->mKnowledgeHolder->mListeners.ContainsItem(AI->mKnowledgeHolderListener));
}

TEST_F(GloamAIControllerKismetTest, AnAlertedNPCEnteringARoomAlertsItsGroupAndSendsEachCalmLivingNPCOneStimulus) {
  auto* AI = SpawnNPC<AGloamAIControllerSTAGEActor>();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  // A group of two rooms of its own, away from the map's.
  const INT RoomID = (5 << 24) | 1;
  auto* Room = Map->Level.Spawn<AGloamKynapseRoom>(FVector(8000, 8000, 200));
  auto* Neighbour = Map->Level.Spawn<AGloamKynapseRoom>(FVector(9000, 9000, 200));
  ASSERT_TRUE(Room && Neighbour);
  Room->mRoomId = RoomID;
  // The two ids share the value 5 in their top byte and differ in the low bits: 0x05000001 and
  // 0x05000002. The shared part puts both rooms in one group.
  Neighbour->mRoomId = (5 << 24) | 2;
  auto SpawnOther = [&](FLOAT _X) {
    return Cast<AGloamPawn_NPC>(Map->Level.SpawnPawn(FVector(_X, -500, 100), 30.f, 80.f, NAME_None,
                                                     AGloamPawn_NPC::StaticClass(), nullptr));
  };
  AGloamPawn_NPC* CalmA = SpawnOther(-600);
  AGloamPawn_NPC* Dead = SpawnOther(-300);
  AGloamPawn_NPC* CalmB = SpawnOther(0);
  ASSERT_TRUE(CalmA && Dead && CalmB);
  // What each NPC is told, from the moment it is listened to.
  std::map<AGloamPawn_NPC*, UNPCEventRecorder*> Recorders;
  auto Heard = [&](AGloamPawn_NPC* _Pawn) -> std::vector<UGloamAIEvent*>& {
    // A reference into the map, so the recorder made on the next line is stored there and later
    // calls find the same one.
    UNPCEventRecorder*& Recorder = Recorders[_Pawn];
    if (!Recorder) Recorder = UNPCEventRecorder::ListenTo(_Pawn);
    return Recorder->mStimuli;
  };
  // Listening has to begin before the first room entry, or the checks for silence would prove
  // nothing.
  for (AGloamPawn_NPC* Pawn : {CalmA, Dead, CalmB, NPC}) Heard(Pawn);
  Dead->mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Dead;
  Room->mActors.Empty();
  // The list is filled by hand, whatever the pawns' positions. It includes the entering NPC and a
  // dead one, which have to be left out when the stimulus is sent.
  for (AActor* Actor : {(AActor*)CalmA, (AActor*)NPC, (AActor*)Dead, (AActor*)CalmB}) Room->mActors.AddItem(Actor);
  AIManager->mOptionFlags |= UGloamAIManager::OPTION_RoomAlert;
  NPC->mRoomEntryStates[0] = 0;
  // The value 4 in the second slot is needed for spreading; the last part of this test sets 3 and
  // expects silence.
  NPC->mRoomEntryStates[1] = 4;

  // A calm NPC entering brings no alert, and a room without an alerted NPC spreads none.
  NPC->mContainerManager->mCurrentContainer = 1;
  AI->OnRoomEntered(NPC, -1, RoomID);
  EXPECT_FALSE(Room->mIsAlerted);
  // The room is already alerted, but the NPC entering is still calm. That must not pass the alert
  // on to the others.
  Room->mIsAlerted = 1;
  AI->OnRoomEntered(NPC, -1, RoomID);
  for (AGloamPawn_NPC* Other : {CalmA, Dead, CalmB, NPC}) EXPECT_EQ((INT)Heard(Other).size(), 0);
  // Cleared again, so that a set flag below can come only from the alerted NPC's entry.
  Room->mIsAlerted = 0;

  // Alerted: the group is alerted and the calm living NPCs hear the alerted one.
  NPC->mContainerManager->mCurrentContainer = 4;
  AI->OnRoomEntered(NPC, -1, RoomID);
  EXPECT_TRUE(Room->mIsAlerted);
  EXPECT_TRUE(Neighbour->mIsAlerted) << "the whole group";
  // The dead NPC hears nothing, and neither does the sender although it stands in the room's list.
  for (AGloamPawn_NPC* Other : {Dead, NPC}) EXPECT_EQ((INT)Heard(Other).size(), 0);
  ASSERT_EQ((INT)Heard(CalmA).size(), 1);
  ASSERT_EQ((INT)Heard(CalmB).size(), 1);
  UGloamAIEventStimulus* Stimulus = Cast<UGloamAIEventStimulus>(Heard(CalmA)[0]);
  // The same object reaches both pawns, so a receiver that changed it would change it for the
  // others.
  EXPECT_EQ(Cast<UGloamAIEventStimulus>(Heard(CalmB)[0]), Stimulus) << "one stimulus for all";
  EXPECT_EQ((INT)Stimulus->mType, 50);
  EXPECT_EQ((INT)Stimulus->mSeverity, 2);
  EXPECT_EQ(Stimulus->mInstigator, NPC);
  EXPECT_EQ(Stimulus->mLocation, NPC->Location);

  // Without the second entry state 4 nothing is spread.
  Heard(CalmA).clear();
  // The NPC is still in container 4 and the option is still on. This value is the only condition
  // that differs from the entry that did spread.
  NPC->mRoomEntryStates[1] = 3;
  AI->OnRoomEntered(NPC, -1, RoomID);
  EXPECT_EQ((INT)Heard(CalmA).size(), 0);
}

}  // namespace
