// The puppet controller on the built-in map: its planning, stance choice, interruptions,
// disturbance grading, news of other NPCs and reboot; and the reaction manager's one-step reaction
// plans.
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "GloamAIActionSelector.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAINPCObjects.h"
#include "GloamAIPuppetController.h"
#include "GloamAIReactionManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamAITypedKnowledge.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "NPCPerceptionTestSupport.h"
#include "GloamPoolableObject.h"
#include "GSOPointLightSource.h"
#include "GloamSeqEvt_ContainerChanged.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "Planning/GloamGOAPState.h"
#include "PlanningControllerTestSupport.h"
#include "UnClassBuilder.h"
#include "UnSequence.h"
#include "UnWorld.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <map>

#include <memory>
#include <vector>

// Registers three test classes, then drives a spawned controller and reads the outcome from its
// own fields and those of its selector, managers and pawn. Apart from the level-script test on the
// map's guard, the tests get their controller from SpawnNPC, call a handler or an update directly,
// and check what changed. The table-driven tests run their rows against one shared controller, so
// what a row leaves behind is carried into the next unless the loop puts it back. Behaviours end
// in two steps: the action selector interrupts or starts them, and an update of the behaviour
// manager then processes their end, so tests that depend on an ending run that update too.
IMPLEMENT_CLASS(UPuppetTestPlanner) {}
IMPLEMENT_CLASS(UPuppetTestBehavior) {}
IMPLEMENT_CLASS(UPuppetTestGotoBuilder) {}

// The early return makes repeated calls harmless: the package is registered under the same name
// that is checked, so a second call finds it and leaves. The function stands outside the unnamed
// namespace, so other test sources can link to it. A class implemented above also has to appear in
// this list to be part of the package.
void RegisterPlanningControllerTestClasses() {
  if (UObject::IsNativePackageRegistered(TEXT("GloamAIPuppetControllerTests"))) return;
  UObject::StaticRegisterNativePackage(TEXT("GloamAIPuppetControllerTests"), [](FNativePackageContents& P) {
    P.Class<UPuppetTestPlanner>();
    P.Class<UPuppetTestBehavior>();
    P.Class<UPuppetTestGotoBuilder>();
  });
}

namespace {

// One step of a 30 Hz frame, about 0.033 seconds. Calls that pass 0 instead want state to move on
// without any time passing.
constexpr FLOAT GPuppetTestFrame = 1.f / 30.f;

FName PuppetKnowledgeKey(const TCHAR* _Name) { return FName(_Name); }

using GloamAIPuppetControllerTest = FPlanningControllerTest;

// The stance is a function of the pawn's variant, kind and duty anchor, the manager's follow-up
// flag and the container asked for. The container is an argument, so the pawn never has to enter
// it here.
TEST_F(GloamAIPuppetControllerTest, ThePawnsKindVariantAndContainerChooseTheDesiredStance) {
  // Without a pawn: the default.
  auto* Lone = Map->Level.Spawn<AGloamAIPuppetController>(FVector(0, 0, 100));
  ASSERT_TRUE(Lone);
  FGloamAIStance Stance;
  // Container 4 is asked for on purpose: no row with a pawn gives stance 1 for it, so getting 1
  // with both hands stowed shows that the missing pawn decides and not the container.
  Lone->GetDesiredStance(Stance, 4);
  EXPECT_EQ((INT)Stance.mStance, 1);
  EXPECT_FALSE(Stance.mFirstHandOut);
  EXPECT_FALSE(Stance.mSecondHandOut);

  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* Unflagged = Map->Level.Spawn<AWaypoint>(FVector(500, 0, 100));
  auto* Flagged = Map->Level.Spawn<AWaypoint>(FVector(600, 0, 100));
  Flagged->mFlags = 1;

  // Three states of the duty anchor: no anchor, an anchor left as spawned, and one with mFlags set
  // to 1. No anchor and a clear anchor are not the same case: variant 0, kind 0, container 2 gives
  // stance 2 without an anchor but 3 with a clear one.
  enum EWaypoint { None, Clear, Set };
  struct FCase {
    BYTE Variant, Kind, Container;
    EWaypoint Waypoint;
    UBOOL bFollowUp;
    INT Stance, First, Second;
  };
  // Rows are variant, kind, container, anchor, follow-up, then the expected stance and hands.
  // Neighbouring rows differ in few inputs to isolate a rule. Variant 2 in container 4 goes from
  // stance 3 to 5 with the follow-up flag, while variant 0 with the same flag stays at 3, so 5
  // needs both. Kind 8 has both hands out at stance 3 in containers 1 and 5 alike.
  const FCase Cases[] = {
      {1, 1, 4, None, 0, 3, 0, 0},  {1, 1, 1, None, 0, 1, 0, 0},  {0, 8, 1, None, 0, 3, 1, 1},
      {0, 8, 5, None, 0, 3, 1, 1},  {3, 0, 1, None, 0, 1, 1, 0},  {0, 7, 1, None, 0, 1, 1, 0},
      {0, 0, 1, None, 0, 1, 0, 0},  {3, 0, 2, Clear, 0, 3, 1, 0}, {3, 0, 2, Set, 0, 1, 1, 0},
      {0, 7, 2, Clear, 0, 2, 1, 0}, {0, 0, 2, Clear, 0, 3, 1, 0}, {0, 0, 2, Set, 0, 2, 0, 0},
      {0, 0, 2, None, 0, 2, 0, 0},  {2, 0, 4, None, 1, 5, 1, 0},  {2, 0, 4, None, 0, 3, 1, 0},
      {0, 0, 4, None, 1, 3, 1, 0},  {0, 0, 5, None, 0, 3, 1, 0},  {0, 0, 3, None, 0, 1, 0, 0},
  };
  for (const FCase& Case : Cases) {
    NPC->mNPCVariant = Case.Variant;
    NPC->mNPCKind = Case.Kind;
    NPC->mCurrentDutyAnchor = Case.Waypoint == None ? nullptr : Case.Waypoint == Clear ? Unflagged : Flagged;
    AIManager->mbFollowUp = Case.bFollowUp;
    FGloamAIStance Out;
    // The stance comes back twice, through the out parameter and as the return value. Callers may
    // use either, so the last check of the loop holds the two together.
    const FGloamAIStance Returned = AI->GetDesiredStance(Out, Case.Container);
    const std::string What = "variant " + std::to_string(Case.Variant) + " kind " + std::to_string(Case.Kind) +
                             " container " + std::to_string(Case.Container) + " waypoint " + std::to_string(Case.Waypoint);
    EXPECT_EQ((INT)Out.mStance, Case.Stance) << What;
    EXPECT_EQ((INT)Out.mFirstHandOut, Case.First) << What;
    EXPECT_EQ((INT)Out.mSecondHandOut, Case.Second) << What;
    EXPECT_EQ(Returned.mStance, Out.mStance) << What;
  }
  NPC->mCurrentDutyAnchor = nullptr;
}

// Planning has two gates here: the rooms of the group and a container change still to be applied.
// The planner double counts its runs, which makes a blocked frame visible as an unchanged count.
TEST_F(GloamAIPuppetControllerTest, ItPlansOnlyOnceEveryRoomOfItsGroupIsActiveAndPassesItsFlagToTheBlackboard) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  // It stands in the main room.
  NPC->mCurrentRoomId = 1;
  // A second room of the main room's group, not yet in play.
  auto* Pending = Map->Level.Spawn<AGloamKynapseRoom>(FVector(5000, 5000, 200));
  ASSERT_TRUE(Pending);
  Pending->mRoomId = 2;
  // Spawning would leave the room in play, so the flag is cleared by hand to hold the group
  // incomplete until the test sets it again.
  Pending->bHasBegunPlay = 0;
  UPuppetTestPlanner* Planner = GivePlanner(NPC, 1);
  AI->mPuppetFlags = AGloamAIPuppetController::PUPPET_BlackboardFlag;
  // Clearing this makes the controller look at the rooms with the second one present, whatever an
  // update during spawning had already concluded.
  AI->mRoomsChecked = 0;

  // Five frames pass without a planner run. Afterwards mRoomsChecked is set while mRoomsIncomplete
  // stays set: having checked once does not settle the answer, and an incomplete group has to be
  // tested again.
  for (INT Frame = 0; Frame < 5; ++Frame) AI->UpdateAI(GPuppetTestFrame);
  EXPECT_EQ(Planner->mRuns, 0);
  EXPECT_TRUE(AI->mRoomsChecked);
  EXPECT_TRUE(AI->mRoomsIncomplete) << "tested again every frame";

  Pending->bHasBegunPlay = 1;
  // One update is enough both to notice that the room has begun play and to plan. The run count is
  // only bounded from below, because the point is that planning starts, not how often it runs in a
  // frame.
  AI->UpdateAI(GPuppetTestFrame);
  EXPECT_FALSE(AI->mRoomsIncomplete);
  EXPECT_GE(Planner->mRuns, 1);
  EXPECT_EQ(Planner->mLastMaxLength, 8);
  EXPECT_TRUE(Planner->mLastFlags & FGloamPlanningBlackboard::PBF_ControllerFlag);

  // A pending container change holds planning back too.
  const INT Runs = Planner->mRuns;
  // The selector is emptied first. Otherwise a plan left from the previous run could be what keeps
  // the planner quiet, and the unchanged count would say nothing about the container request.
  AI->mActionSelector->Reset();
  NPC->mContainerManager->mRequestedContainer = 2;
  AI->UpdateAI(GPuppetTestFrame);
  EXPECT_EQ(Planner->mRuns, Runs);
  NPC->mContainerManager->mRequestedContainer = 1;
}

// OnContainerChanged compares what the new container wants with what the pawn has now. The handler
// is called directly with 1 and 2, so the rows control the stance and the duty without a real
// container change.
TEST_F(GloamAIPuppetControllerTest, AContainerChangeInterruptsThePlanOnlyWhenTheWantedDutyOrStanceChanges) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  NPC->mNPCKind = 0;
  NPC->mNPCVariant = 0;
  auto* SuspiciousPost = Map->Level.Spawn<AWaypointNPCSpawner>(FVector(800, 0, 100));
  auto* SuspiciousDuty = ConstructObject<UWaypointAttribute_Duty>(SuspiciousPost);
  SuspiciousPost->mAttributes.AddItem(SuspiciousDuty);

  struct FCase {
    const char* What;
    BYTE Stance;
    UBOOL bDutyForContainer2;
    UBOOL bReactionPlan;
    UBOOL bInterrupted;
  };
  // Container 2 wants stance 2 with both hands stowed.
  const FCase Cases[] = {
      {"same stance and duty", 2, FALSE, FALSE, FALSE},
      {"another stance", 1, FALSE, FALSE, TRUE},
      {"another duty", 2, TRUE, FALSE, TRUE},
      {"a reaction plan runs", 1, TRUE, TRUE, FALSE},
  };
  for (const FCase& Case : Cases) {
    // Duties set by an earlier row would survive in the set, so it is cleared before each row.
    // Slot 1 is the one filled because container 2 starts its duty search there.
    UGloamAIDutyContainer::ClearDutySet(NPC->mDutyContainer->mDutySet);
    if (Case.bDutyForContainer2) NPC->mDutyContainer->SetDuty(1, SuspiciousPost);
    NPC->SetCurrentDuty(nullptr, nullptr);
    NPC->mStance = Case.Stance;
    UPuppetTestBehavior* Behavior = RunBehavior(AI);
    AI->mActionSelector->mIsRunningReactionPlan = Case.bReactionPlan;
    AI->OnContainerChanged(1, 2, NPC);
    EXPECT_EQ(AI->mActionSelector->mState == UGloamAIActionSelector::STATE_Interrupted, Case.bInterrupted) << Case.What;
    EXPECT_EQ(Behavior->IsEnded() || Behavior->IsSucceeded() || Behavior->mIsSucceeded, Case.bInterrupted) << Case.What;
    // An interrupted selector stays interrupted and keeps its behaviour until it is updated. The
    // loop never updates it, so flag, state, current behaviour and behaviour tree are put back by
    // hand; without that the next row would start out interrupted.
    AI->mActionSelector->mIsRunningReactionPlan = 0;
    AI->mActionSelector->mState = UGloamAIActionSelector::STATE_Idle;
    AI->mActionSelector->mCurrentBehavior = nullptr;
    AI->mBehaviorManager->DestroyAllBehaviors();
  }
  // The news of another pawn changes nothing; the disturbance values follow the new container.
  NPC->mContainerManager->mCurrentContainer = 2;
  // The factor is stored for container 2 and the container is set by hand, since the direct call
  // bypasses the container manager. After the call the local disturbance manager must hold that
  // 0.5. The bias is not set by this test.
  NPC->mContainerManager->mDisturbanceFactors.Set(2, 0.5f);
  AI->OnContainerChanged(1, 2, NPC);
  EXPECT_FLOAT_EQ(AI->mLocalDisturbanceManager->mDisturbanceFactor, 0.5f);
  EXPECT_FLOAT_EQ(AI->mLocalDisturbanceManager->mDisturbanceBias, -0.1f);
}

TEST_F(GloamAIPuppetControllerTest, TheDutyTargetStartsAtTheSlotOfTheLevelAndWalksDown) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  // Builds a post with a duty attribute of its own. Each post therefore has a distinct duty
  // target, and comparing pointers later tells which slot answered.
  auto Post = [&](FLOAT _X) {
    auto* Waypoint = Map->Level.Spawn<AWaypointNPCSpawner>(FVector(_X, 0, 100));
    Waypoint->mAttributes.AddItem(ConstructObject<UWaypointAttribute_Duty>(Waypoint));
    return Waypoint;
  };
  AWaypointNPCSpawner* CalmPost = Post(800);
  AWaypointNPCSpawner* SuspiciousPost = Post(900);
  AWaypointNPCSpawner* AlertPost = Post(1000);
  UObject* Calm = CalmPost->GetDutyTarget();
  UObject* Suspicious = SuspiciousPost->GetDutyTarget();
  UObject* Alert = AlertPost->GetDutyTarget();
  // Levels 0 and above 5 start at the calm slot (they used to start at the alerted one).
  NPC->mDutyContainer->SetDuty(0, CalmPost);
  NPC->mDutyContainer->SetDuty(1, SuspiciousPost);
  NPC->mDutyContainer->SetDuty(2, AlertPost);
  // Levels map to slots in pairs: 0 and 1 to slot 0, 2 and 3 to slot 1, 4 and 5 to slot 2. Level 6
  // lies outside and falls back to slot 0. With all three slots filled, the start slot answers at
  // once and no walk takes place.
  const std::vector<std::pair<BYTE, UObject*>> All = {{0, Calm}, {1, Calm}, {2, Suspicious}, {3, Suspicious},
                                                       {4, Alert}, {5, Alert}, {6, Calm}};
  for (const auto& [Level, Duty] : All) EXPECT_EQ(AI->GetFollowUpDuty(Level), Duty) << "level " << (INT)Level;
  // Only slots 0 and 1: level 4 gets slot 1's duty.
  NPC->mDutyContainer->SetDuty(2, nullptr);
  EXPECT_EQ(AI->GetFollowUpDuty(4), Suspicious);
  // The flag puts slot 2 ahead of the level's own start slot. While slot 2 is empty, level 1 still
  // ends at slot 0; once the slot is filled below, the same level 1 gets the alerted duty.
  NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_AlertDutyFirst;
  EXPECT_EQ(AI->GetFollowUpDuty(1), Calm) << "an empty alerted slot leaves the level's walk";
  NPC->mDutyContainer->SetDuty(2, AlertPost);
  EXPECT_EQ(AI->GetFollowUpDuty(1), Alert);
}

TEST_F(GloamAIPuppetControllerTest, AContainerChangeFiresTheSpawnersLevelScriptEventOutputOfTheNewContainer) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* Spawner = Map->Level.Spawn<AWaypointNPCSpawner>(FVector(-800, 800, 100));
  ASSERT_TRUE(Spawner);
  auto* Sequence = ConstructObject<USequence>(Map->Level.GetPackage());
  auto* Event = ConstructObject<UGloamSeqEvt_ContainerChanged>(Sequence);
  // The event is wired by hand the way a loaded level would have it: the originator ties it to the
  // spawner, the parent and the object list place it in the sequence, and registration comes last,
  // when those links exist.
  Event->Originator = Spawner;
  Event->ParentSequence = Sequence;
  Sequence->SequenceObjects.AddItem(Event);
  Event->RegisterEvent();
  ASSERT_EQ(Event->OutputLinks.Num(), 5);
  // Returns the outputs that hold an impulse and clears them while reading. Without the clearing,
  // an output fired by one row would show up again in the next.
  auto FiredOutputs = [&] {
    std::vector<INT> Fired;
    for (INT Index = 0; Index < Event->OutputLinks.Num(); ++Index) {
      if (Event->OutputLinks(Index).bHasImpulse) Fired.push_back(Index);
      Event->OutputLinks(Index).bHasImpulse = 0;
    }
    return Fired;
  };
  // Discards any impulse left by the setup, so the first row starts from silent outputs.
  FiredOutputs();

  struct FCase {
    const char* What;
    UBOOL bSpawner;
    BYTE OverrideState;
    BYTE Container;
    std::vector<INT> Fired;
  };
  // The output index is the container number less one: container 4 fires output 3, container 1
  // output 0 and container 5 output 4. This is also why the event is required to have exactly five
  // outputs.
  const FCase Cases[] = {
      {"alert", TRUE, 0, 4, {3}},
      {"back to calm", TRUE, 0, 1, {0}},
      {"chase", TRUE, 0, 5, {4}},
      {"no spawner", FALSE, 0, 2, {}},
      {"dead", TRUE, AGloamPawn_NPC::NPCOVERRIDE_Dead, 2, {}},
  };
  for (const FCase& Case : Cases) {
    NPC->mSpawner = Case.bSpawner ? Spawner : nullptr;
    NPC->mOverrideState = Case.OverrideState;
    // Through the container manager's listeners, as a frame of the pawn applies it.
    NPC->mContainerManager->mRequestedContainer = Case.Container;
    NPC->mContainerManager->ApplyContainerChangeRequest();
    // The container has to arrive whatever the row expects from the event. In the row without a
    // spawner this shows that the change was applied and still fired no output.
    ASSERT_EQ(NPC->GetContainerId(), Case.Container) << Case.What;
    EXPECT_EQ(FiredOutputs(), Case.Fired) << Case.What;
    if (!Case.Fired.empty()) {
      EXPECT_EQ(Event->Instigator, Spawner) << Case.What;
      EXPECT_EQ(Event->Originator, Spawner) << Case.What;
    }
  }
  NPC->mOverrideState = 0;
}

// A move records its destination when it ends, and only if it was cut short and the pawn's show
// flag is set. Each row therefore runs one real plan from submission to the end of its behaviour.
TEST_F(GloamAIPuppetControllerTest, AMoveCutShortByAReactionLeavesItsDestinationAsTheDebugGoalWhenAsked) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  UGloamAIActionSelector* Selector = AI->mActionSelector;
  auto* Builder = ConstructObject<UPuppetTestGotoBuilder>(Selector);
  Builder->SetController(AI);
  // The selector finds a builder by the class of the plan's step. Putting the double under
  // UGGA_MoveTo makes the move go to mDestination, which the test picks itself.
  Selector->mBuilders.Set(UGGA_MoveTo::StaticClass(), Builder);
  // This is the value the pawn starts with, as the check below confirms. It serves as the mark for
  // "nothing recorded" and is written back before each row, so a goal recorded by an earlier row
  // cannot pass for a new one.
  const FVector Far(10000.f, 10000.f, 10000.f);
  EXPECT_EQ(NPC->mDebugGoal, Far);

  struct FCase {
    const char* What;
    UBOOL bShowDebugGoal;
    UBOOL bCutShort;  // else the move arrives and the plan ends with 2
    UBOOL bRecorded;
  };
  const FCase Cases[] = {
      {"cut short, shown", TRUE, TRUE, TRUE},
      {"cut short, not shown", FALSE, TRUE, FALSE},
      {"arrived, shown", TRUE, FALSE, FALSE},
  };
  for (const FCase& Case : Cases) {
    NPC->mDebugGoal = Far;
    NPC->mShowDebugGoal = Case.bShowDebugGoal;
    Builder->mDestination = FVector(300, -200, 100);
    auto* Plan = Cast<UGloamAIPlan>(GetPoolManager()->GetPlan());
    ASSERT_TRUE(Plan);
    Plan->mSteps.AddItem(Cast<UGGA_MoveTo>(GetPoolManager()->GetAction(UGGA_MoveTo::StaticClass())));
    // Submitting only hands the plan over; the update that follows is what builds the behaviour
    // and makes it current. The cast below fails if the step built something other than a goto.
    Selector->SubmitPlan(Plan);
    Selector->Update(GPuppetTestFrame);
    auto* Goto = Cast<UGloamAIBehaviorGoto>(Selector->mCurrentBehavior);
    ASSERT_TRUE(Goto) << Case.What;
    if (Case.bCutShort) {
      // The reaction plan takes precedence over the move and cuts it short. The goto is still the
      // behaviour in hand at this moment; its end is processed by the behaviour manager's update
      // after the branch.
      auto* Override = ConstructObject<UGloamAIEventOverride>(NPC);
      Override->InitEvent(NPC, 10, NPC->Location, NPC->Location, 1);
      Selector->SubmitReactionPlan(BuildOverrideReactionPlan(Override));
    } else {
      // Arrived: it succeeds and its update finishes it.
      Goto->OnCompleted(0);
    }
    AI->mBehaviorManager->Update(0.f);
    EXPECT_EQ(NPC->mDebugGoal, Case.bRecorded ? FVector(300, -200, 100) : Far) << Case.What;
    Selector->Reset();
    AI->mBehaviorManager->DestroyAllBehaviors();
  }
}

TEST_F(GloamAIPuppetControllerTest, ALightSwitchedByAnyoneButAnNPCOrItselfBecomesAStimulusOfItsDirection) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* Light = Map->Level.Spawn<AGSOPointLightSource>(FVector(200, -300, 150));
  auto* Other = Cast<AGloamPawn_NPC>(Map->Level.SpawnPawn(FVector(-400, 400, 100), 30.f, 80.f, NAME_None,
                                                          AGloamPawn_NPC::StaticClass(), nullptr));
  ASSERT_TRUE(Light && Other);
  // The number is given to the light and not to the room passed to the handler, so the room check
  // in the loop shows that the stimulus takes its room from the light.
  Light->mRoomId = 7;
  auto* Room = Map->Level.Spawn<AGloamKynapseRoom>(FVector(6000, 6000, 200));
  ASSERT_TRUE(Room);
  UNPCEventRecorder* Recorder = UNPCEventRecorder::ListenTo(NPC);
  // The stimuli take their index from this counter. Three rows send one and each expects 41, so
  // sending a light stimulus does not move the counter on.
  AIManager->mUniqueIDCounter = 41;

  struct FCase {
    const char* What;
    UBOOL bReactsToLights;
    AActor* Instigator;
    FLOAT NewLevel, OldLevel;
    INT Type;  // -1: none sent
  };
  // The type follows the direction of the change: 22 when the new level is at least the old one,
  // 23 when it is lower. Equal levels, 0.5 and 0.5, count as 22. The last three rows all darken
  // the light, which would give 23, and are silenced by who switched it or by the pawn's flag.
  const FCase Cases[] = {
      {"the hero lights it", TRUE, Map->Hero, 1.f, 0.f, 22},
      {"the same level", TRUE, Map->Hero, 0.5f, 0.5f, 22},
      {"the hero puts it out", TRUE, Map->Hero, 0.f, 1.f, 23},
      {"an NPC puts it out", TRUE, Other, 0.f, 1.f, -1},
      {"it goes out by itself", TRUE, Light, 0.f, 1.f, -1},
      {"the NPC ignores lights", FALSE, Map->Hero, 0.f, 1.f, -1},
  };
  for (const FCase& Case : Cases) {
    Recorder->mStimuli.clear();
    if (Case.bReactsToLights) NPC->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_ReactsToLights;
    else NPC->mNPCFlags3 &= ~AGloamPawn_NPC::NPCFLAGS3_ReactsToLights;
    AI->OnAmbientLightChanged(Room, Light, Case.Instigator, Case.NewLevel, Case.OldLevel);
    if (Case.Type < 0) {
      EXPECT_EQ((INT)Recorder->mStimuli.size(), 0) << Case.What;
      continue;
    }
    ASSERT_EQ((INT)Recorder->mStimuli.size(), 1) << Case.What;
    auto* Stimulus = Cast<UGloamAIEventStimulus>(Recorder->mStimuli[0]);
    ASSERT_TRUE(Stimulus) << Case.What;
    EXPECT_EQ((INT)Stimulus->mType, Case.Type) << Case.What;
    EXPECT_EQ((INT)Stimulus->mSeverity, 1) << Case.What;
    // The instigator of the stimulus is the light itself, not the hero who switched it.
    EXPECT_EQ(Stimulus->mInstigator, Light) << Case.What;
    EXPECT_EQ(Stimulus->mLocation, Light->Location) << Case.What;
    EXPECT_EQ(Stimulus->mRoomID, 7) << Case.What;
    EXPECT_EQ(Stimulus->mIndex, 41) << Case.What;
  }
  // No room, no stimulus.
  Recorder->mStimuli.clear();
  NPC->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_ReactsToLights;
  AI->OnAmbientLightChanged(nullptr, Light, Map->Hero, 1.f, 0.f);
  EXPECT_EQ((INT)Recorder->mStimuli.size(), 0);
}

// A reaction whose step builds no behaviour must still end its plan, because the reaction manager
// holds its override state until the plan is over. If it did not end, later overrides would wait
// for good.
TEST_F(GloamAIPuppetControllerTest, AType72OverrideForANonFreakBuildsNothingItsReactPlanEndsAndTheSlotFreesAgain) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  UGloamAIActionSelector* Selector = AI->mActionSelector;
  UGloamAIReactionManager* Reactions = AI->mReactionManager;
  // The builder is added only when the selector has none for this step. With one in place, the
  // missing behaviour is the builder's answer for type 72 and kind 0, not the result of an absent
  // builder.
  if (!Selector->mBuilders.Find(UGGA_ReactToOverride::StaticClass())) {
    auto* Builder = ConstructObject<UGloamAIBehaviorBuilderReactToOverride>(NPC);
    Builder->SetController(AI);
    Selector->mBuilders.Set(UGGA_ReactToOverride::StaticClass(), Builder);
  }
  NPC->mNPCKind = 0;
  UPuppetTestBehavior* Running = RunBehavior(AI);
  auto* Override = ConstructObject<UGloamAIEventOverride>(NPC);
  Override->InitEvent(NPC, 72, NPC->Location, NPC->Location, 1);
  NPC->mEventManager->ReceiveOverride(Override, NPC);

  Reactions->Update(GPuppetTestFrame);
  ASSERT_EQ(Reactions->mReactionState, UGloamAIReactionManager::REACTION_Override);
  // The running behaviour gives way to the reaction.
  EXPECT_EQ(Selector->mState, UGloamAIActionSelector::STATE_Interrupted);
  // Two parties have to take turns: the behaviour manager finishes the interrupted behaviour, then
  // the selector can move to the waiting reaction plan, find nothing built and end it. Four passes
  // leave room for these steps, and a delta of 0 shows that none depends on time.
  for (INT Pass = 0; Pass < 4; ++Pass) {
    AI->mBehaviorManager->Update(0.f);
    Selector->Update(0.f);
  }
  EXPECT_TRUE(Running->mIsSucceeded || Running->IsEnded());
  EXPECT_FALSE(Selector->IsBusy());
  EXPECT_FALSE(AI->mBehaviorManager->mRootBehavior) << "nothing was built for the step";
  EXPECT_EQ(Reactions->mReactionState, UGloamAIReactionManager::REACTION_None) << "its plan ended (3): the next override may come";
  EXPECT_EQ(Reactions->mPlanID, 0);
}

// The built-in map's guard and its level script.
class GloamAIPuppetControllerOnTestMapTest : public GloamAIPuppetControllerTest {
protected:
  // Chooses the map the fixture loads, so the test below uses the map's own spawner and sequence
  // in place of ones built by hand.
  const TCHAR* MapName() const override { return TEXT("GloamTestMap"); }
};

TEST_F(GloamAIPuppetControllerOnTestMapTest, TheMapsGuardEnteringItsCalmContainerFiresTheLevelScriptsContainerEvent) {
  auto* Spawner = Map->Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_TRUE(Spawner);
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(Spawner, UGloamSeqEvt_ContainerChanged::StaticClass(), Events);
  ASSERT_EQ(Events.Num(), 1) << "the map's level script watches the guard's spawner";
  USequenceEvent* Event = Events(0);
  // Nothing is called by hand here: ticking the level must spawn the guard's container change by
  // itself. The loop stops at the first trigger or after 30 frames, one second of game time, so a
  // silent event fails the check instead of hanging.
  for (INT Frame = 0; Frame < 30 && Event->TriggerCount == 0; ++Frame) Map->Level.Tick(GPuppetTestFrame);
  EXPECT_EQ(Event->TriggerCount, 1);
  EXPECT_EQ(Event->Instigator, Spawner);
}

TEST_F(GloamAIPuppetControllerTest, AKind38DisturbanceIsGradedByItsSubKindsThreshold) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AI->mCloseDisturbanceThreshold = 10.f;
  AI->mFarDisturbanceThreshold = 20.f;
  struct FCase {
    BYTE SubKind;
    FLOAT Value;
    INT Kind, Severity, Reaction0, Reaction1;
  };
  // The thresholds are strict: sub-kind 0 at 10 is still mild and at 10.5 severe, and sub-kind 1
  // turns between 20 and 20.5. Sub-kind 2 is severe even at 0. Sub-kind 3 at 15 is mild, so the
  // close threshold of 10 does not apply to it. A mild result also rewrites the kind from 38 to
  // 30.
  const FCase Cases[] = {
      {2, 0.f, 38, 3, 4, 1},  {2, 5.f, 38, 3, 4, 1},    {0, 10.f, 30, 2, 1, 0},
      {0, 10.5f, 38, 3, 4, 1}, {1, 20.f, 30, 2, 1, 0}, {1, 20.5f, 38, 3, 4, 1}, {3, 15.f, 30, 2, 1, 0},
  };
  for (const FCase& Case : Cases) {
    // A fresh record for every row, since grading writes the kind, severity and reactions back
    // into it; a reused one might no longer be of kind 38.
    FGloamAIDisturbanceData Disturbance;
    Disturbance.mKind = 38;
    Disturbance.mSubKind = Case.SubKind;
    Disturbance.mValue = Case.Value;
    AI->HandleDisturbance(1, &Disturbance);
    const std::string What = "sub-kind " + std::to_string(Case.SubKind) + " value " + std::to_string(Case.Value);
    EXPECT_EQ((INT)Disturbance.mKind, Case.Kind) << What;
    EXPECT_EQ((INT)Disturbance.mSeverity, Case.Severity) << What;
    EXPECT_EQ((INT)Disturbance.mReaction[0], Case.Reaction0) << What;
    EXPECT_EQ((INT)Disturbance.mReaction[1], Case.Reaction1) << What;
  }
  // Other kinds go to the container's rules when they grade the kind, else to the definition's.
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* ContainerRules = ConstructObject<UGloamAIReactionRuleSet>(NPC);
  ContainerRules->mDisturbanceKinds.AddItem(12);
  auto* DefaultRules = ConstructObject<UGloamAIReactionRuleSet>(NPC);
  // The rules are stored under the pawn's current container, while the handler is given 2. Kind 12
  // is listed by the container's rules and kind 13 is not, so each rule set must grade exactly
  // once, and the 2 is passed through to the definition's rules.
  NPC->mContainerManager->mReactionRules.Set(NPC->GetContainerId(), ContainerRules);
  NPC->mNPCDefinition->mReactionRules = DefaultRules;
  for (BYTE Kind : {(BYTE)12, (BYTE)13}) {
    FGloamAIDisturbanceData Disturbance;
    Disturbance.mKind = Kind;
    AI->HandleDisturbance(2, &Disturbance);
  }
  EXPECT_EQ(ContainerRules->mGradedCount, 1);
  EXPECT_EQ(DefaultRules->mGradedCount, 1);
  EXPECT_EQ((INT)DefaultRules->mLastGradedContainer, 2);
}

TEST_F(GloamAIPuppetControllerTest, AnotherNPCsStateBecomesAStimulusByItsKindAndStates15And20SendNone) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* Other = Cast<AGloamPawn_NPC>(Map->Level.SpawnPawn(FVector(-400, 400, 100), 30.f, 80.f, NAME_None,
                                                          AGloamPawn_NPC::StaticClass(), nullptr));
  ASSERT_TRUE(Other);
  // What each NPC is told, from the moment it is listened to.
  std::map<AGloamPawn_NPC*, UNPCEventRecorder*> Recorders;
  // Starts listening to a pawn on first use and returns the recorder's own list by reference, so
  // clearing the result empties the recorder. The bare call below is there to begin listening
  // before the first state is sent.
  auto Heard = [&](AGloamPawn_NPC* _Pawn) -> std::vector<UGloamAIEvent*>& {
    UNPCEventRecorder*& Recorder = Recorders[_Pawn];
    if (!Recorder) Recorder = UNPCEventRecorder::ListenTo(_Pawn);
    return Recorder->mStimuli;
  };
  Heard(NPC);
  // The critter radius is measured from the hero the AI manager knows.
  AIManager->mHero = Map->Hero;
  struct FCase {
    BYTE State;
    BYTE Role;
    INT CritterRadius;
    INT Type;  // -1: none sent
    INT Severity;
  };
  // State 6 depends on the listener's role: role 2 always hears it, role 1 only within the critter
  // radius, and role 0 not even with a radius of 1000000. Role 1 is silent at radius 0 and gets
  // type 27 at the large one. States 1 and 17 reach role 0 as types 26 and 29.
  const FCase Cases[] = {
      {15, 0, 0, -1, 0},      {20, 2, 0, -1, 0},     {0, 2, 0, -1, 0},      {17, 0, 0, 29, 1},
      {6, 0, 1000000, -1, 0}, {6, 2, 0, 27, 2},      {6, 1, 0, -1, 0},      {6, 1, 1000000, 27, 2},
      {1, 0, 0, 26, 2},
  };
  for (const FCase& Case : Cases) {
    Heard(NPC).clear();
    NPC->mGroupRole = Case.Role;
    AIManager->mCritterRadius = Case.CritterRadius;
    AI->OnNPCStateChanged(Other, 0, Case.State);
    const std::string What = "state " + std::to_string(Case.State) + " role " + std::to_string(Case.Role);
    if (Case.Type < 0) {
      EXPECT_EQ((INT)Heard(NPC).size(), 0) << What;
      continue;
    }
    ASSERT_EQ((INT)Heard(NPC).size(), 1) << What;
    UGloamAIEventStimulus* Stimulus = Cast<UGloamAIEventStimulus>(Heard(NPC)[0]);
    EXPECT_EQ((INT)Stimulus->mType, Case.Type) << What;
    EXPECT_EQ((INT)Stimulus->mSeverity, Case.Severity) << What;
    EXPECT_EQ(Stimulus->mInstigator, Other) << What;
    EXPECT_EQ(Stimulus->mLocation, Other->Location) << What;
    EXPECT_EQ(Stimulus->GetOuter(), AI) << What;
  }
  // Its own pawn's state is no news.
  Heard(NPC).clear();
  // State 1 is used because it produced a stimulus for the other NPC above; the silence here is
  // therefore due to the pawn and not to the state.
  AI->OnNPCStateChanged(NPC, 0, 1);
  EXPECT_EQ((INT)Heard(NPC).size(), 0);

  // The news comes through the knowledge of the other NPC, once it is perceived.
  NPC->mGroupRole = 0;
  auto* Knowledge = ConstructObject<UGAIK_NPC>(NPC);
  Knowledge->SetActor(Other, TRUE);
  NPC->mKnowledgeHolder->AddKnowledge(Knowledge->mKey, Knowledge);
  ASSERT_TRUE(Knowledge->mNPCListeners.ContainsItem(AI->mNPCStateListener));
  // The state changes before the other NPC is perceived, and the news is delivered by the
  // knowledge's update after that. Exactly one stimulus in the end means the change was neither
  // lost nor reported twice.
  Other->SetOverrideState(1);
  Knowledge->mIsPerceived = 1;
  Knowledge->Update();
  ASSERT_EQ((INT)Heard(NPC).size(), 1);
  EXPECT_EQ((INT)Cast<UGloamAIEventStimulus>(Heard(NPC)[0])->mType, 26);
  NPC->mKnowledgeHolder->RemoveKnowledge(Knowledge);
  EXPECT_FALSE(Knowledge->mNPCListeners.ContainsItem(AI->mNPCStateListener));
}

TEST_F(GloamAIPuppetControllerTest, RebootRestoresTheBooleanKnowledgesInterruptsThePlanAndLeavesNoStaleEntries) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  UGloamAIKnowledgeHolder* Holder = NPC->mKnowledgeHolder;
  struct FBool {
    const TCHAR* Name;
    UBOOL bInitial;
  };
  const FBool Bools[] = {{TEXT("AreaSecured"), TRUE},
                         {TEXT("AreaCleared"), TRUE},
                         {TEXT("MustEndDisturbanceInvestigation"), FALSE},
                         {TEXT("MustEndInvestigation"), FALSE}};
  for (const FBool& Entry : Bools) {
    auto* Knowledge = Holder->FindKnowledge<UGAIK_Bool>(PuppetKnowledgeKey(Entry.Name));
    ASSERT_TRUE(Knowledge) << Entry.Name;
    EXPECT_EQ(Knowledge->GetValue(), Entry.bInitial) << Entry.Name;
    // Each value is flipped away from its initial one, so that finding the initial value after the
    // reboot proves it was restored and not merely left alone.
    Knowledge->SetValue(!Entry.bInitial);
  }
  auto* Suspicious = Holder->FindKnowledge<UGAIK_Disturbance>(PuppetKnowledgeKey(TEXT("SuspiciousDisturbance")));
  ASSERT_TRUE(Suspicious);
  EXPECT_TRUE(Suspicious->mDisturbanceListeners.ContainsItem(AI->mDisturbanceListener));
  auto* Disturbance = ConstructObject<UGloamAIDisturbance>(Map->Game);
  Suspicious->SetDisturbance(Disturbance);
  ASSERT_TRUE(Disturbance->KnowledgeByNPC.Find(NPC));
  // The markers are collected before the reboot because the entries that lead to them are
  // replaced; afterwards the holder would only return the new ones.
  std::vector<AActor*> OldMarkers;
  for (const TCHAR* Name : {TEXT("SuspiciousDisturbance"), TEXT("AlertDisturbance"), TEXT("ChaseDisturbance"),
                            TEXT("ReactionDisturbance")}) {
    OldMarkers.push_back(Holder->FindKnowledge<UGAIK_Disturbance>(PuppetKnowledgeKey(Name))->GetMarker());
  }
  UPuppetTestBehavior* Behavior = RunBehavior(AI);

  AI->Reboot();
  for (const FBool& Entry : Bools) {
    auto* Knowledge = Holder->FindKnowledge<UGAIK_Bool>(PuppetKnowledgeKey(Entry.Name));
    ASSERT_TRUE(Knowledge) << Entry.Name;
    EXPECT_EQ(Knowledge->GetValue(), Entry.bInitial) << Entry.Name;
  }
  EXPECT_EQ(AI->mActionSelector->mState, UGloamAIActionSelector::STATE_Interrupted);
  EXPECT_TRUE(Behavior->mIsSucceeded || Behavior->IsEnded());
  // The old entries let go of their hotspots and their disturbance; the new ones are heard.
  EXPECT_FALSE(Disturbance->KnowledgeByNPC.Find(NPC));
  for (AActor* Marker : OldMarkers) EXPECT_TRUE(Marker->bDeleteMe || Marker->IsPendingKillActor());
  // Counts the NPC's plain hotspots that are still alive, leaving out the visible subclass. Four
  // is one for each disturbance knowledge; markers that survived the reboot would push the number
  // above that.
  INT LiveHotspots = 0;
  for (FActorIterator It(NPC->GetWorld()); It; ++It) {
    if (Cast<AGloamHotspot>(*It) && !Cast<AGloamHotspotVisible>(*It) && It->Owner == NPC && !It->IsPendingKillActor()) ++LiveHotspots;
  }
  EXPECT_EQ(LiveHotspots, 4);
  auto* NewSuspicious = Holder->FindKnowledge<UGAIK_Disturbance>(PuppetKnowledgeKey(TEXT("SuspiciousDisturbance")));
  ASSERT_TRUE(NewSuspicious);
  // The entry has to be a new object, not the old one cleared. The controller's listeners must
  // therefore be attached again, which the two checks below verify.
  EXPECT_NE(NewSuspicious, Suspicious);
  EXPECT_TRUE(NewSuspicious->mDisturbanceListeners.ContainsItem(AI->mDisturbanceListener));
  EXPECT_TRUE(Holder->FindKnowledge<UGAIK_Bool>(PuppetKnowledgeKey(TEXT("AreaCleared")))->mListeners.ContainsItem(AI->mTransitionKnowledgeListener));
}

TEST_F(GloamAIPuppetControllerTest, AnOverrideBecomesAOneStepReactPlanAndTheNextWaitsUntilItRuns) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  UGloamAIReactionManager* Reactions = AI->mReactionManager;
  ASSERT_TRUE(Reactions);
  auto MakeOverride = [&](BYTE _Type) {
    auto* Override = ConstructObject<UGloamAIEventOverride>(NPC);
    Override->InitEvent(NPC, _Type, NPC->Location, NPC->Location, 1);
    return Override;
  };
  UGloamAIEventOverride* First = MakeOverride(10);
  UGloamAIEventOverride* Second = MakeOverride(11);
  NPC->mEventManager->ReceiveOverride(First, NPC);

  // One update takes the override from the event manager, wraps it in a plan and leaves it in the
  // selector's pending slot. The selector is not updated yet, so the plan can be examined before
  // its step starts.
  Reactions->Update(GPuppetTestFrame);
  EXPECT_EQ(Reactions->mReactionState, UGloamAIReactionManager::REACTION_Override);
  UGloamAIPlan* Plan = AI->mActionSelector->mPendingReactionPlan;
  ASSERT_TRUE(Plan);
  EXPECT_EQ(Reactions->mPlanID, Plan->mPlanID);
  ASSERT_TRUE(Plan->mGoal);
  EXPECT_EQ((INT)Plan->mGoal->mGoalID, (INT)UGloamGOAPGoal::GOAL_React);
  EXPECT_EQ(Plan->mGoal->mName, TEXT("React"));
  ASSERT_EQ(Plan->mSteps.Num(), 1);
  auto* Step = Cast<UGGA_ReactToOverride>(Plan->mSteps(0));
  ASSERT_TRUE(Step);
  EXPECT_EQ(Step->mOverrideEvent, First);
  // The awareness states chose its reaction: an override alerts the calm NPC.
  EXPECT_EQ(AI->mAwarenessMindsetManager->GetCurrentLevel(), 4);

  // While the reaction plan waits in the selector's slot, the next override waits too.
  NPC->mEventManager->ReceiveOverride(Second, NPC);
  // The pending slot holds a single reaction plan. The second override must neither replace it nor
  // be dropped, so it stays in the event manager's list.
  Reactions->Update(GPuppetTestFrame);
  EXPECT_EQ(AI->mActionSelector->mPendingReactionPlan, Plan);
  EXPECT_TRUE(NPC->mEventManager->mOverrides.ContainsItem(Second));

  // Its plan ends, however its step's behaviour ends: the next override is answered.
  const INT FirstPlanID = Reactions->mPlanID;
  // The selector starts the reaction, the test completes whatever behaviour it built, and the
  // manager's update carries the end back to the reaction manager. The limit of five frames turns
  // a reaction that never ends into a failed check.
  for (INT Frame = 0; Frame < 5 && Reactions->mReactionState != UGloamAIReactionManager::REACTION_None; ++Frame) {
    AI->mActionSelector->Update(GPuppetTestFrame);
    if (UGloamAIBehavior* Running = AI->mActionSelector->mCurrentBehavior) Running->Complete(0);
    AI->mBehaviorManager->Update(0.f);
  }
  EXPECT_EQ(Reactions->mReactionState, UGloamAIReactionManager::REACTION_None);
  Reactions->Update(GPuppetTestFrame);
  EXPECT_EQ(Reactions->mReactionState, UGloamAIReactionManager::REACTION_Override);
  // The plan ID was kept from before because the state alone cannot tell the two reactions apart:
  // it reads REACTION_Override both times.
  EXPECT_NE(Reactions->mPlanID, FirstPlanID);
  ASSERT_TRUE(AI->mActionSelector->mPendingReactionPlan);
  EXPECT_EQ(Cast<UGGA_ReactToOverride>(AI->mActionSelector->mPendingReactionPlan->mSteps(0))->mOverrideEvent, Second);
}

}  // namespace
