// The level script's objective objects, driven through a level's sequence as a designer links
// them, over a small mission (a goal, its objective of two steps, a second objective): they find
// their objectives by text identifier and ask the running game's objective manager.
#include "Broadcast/BroadcastMessage.h"
#include "GloamEngine.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamStatsTracker.h"
#include "GloamMissionData.h"
#include "GloamObjectiveManager.h"
#include "GloamPOIManager.h"
#include "GloamSeqAct_Objectives.h"
#include "GloamSeqCond_Objective.h"
#include "GloamSeqEvt_ObjectiveCompleted.h"
#include "GloamSeqVar_ObjectiveObject.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnObjectReferencer.h"
#include "UnLocalize.h"
#include "UnSequenceVariables.h"
#include "UnTargetPoint.h"

#include <gtest/gtest.h>

// Counts the impulses that reach it.
class USeqAct_ObjectiveTestCounter : public USequenceAction {
  DECLARE_CLASS(USeqAct_ObjectiveTestCounter, USequenceAction, 0, ObjectiveSeqObjectsTest)

public:
  // Raised once for each Activated call. Linked behind one output of an op, it shows both whether
  // that output fired and how often.
  INT Count = 0;
  // Activated is all this action has to do, so the handler call on targets is switched off.
  USeqAct_ObjectiveTestCounter() { bCallHandler = 0; }
  void Activated() override { ++Count; }
};
IMPLEMENT_CLASS(USeqAct_ObjectiveTestCounter) {}

namespace {

// One half of each text identifier here; the key is the other half. Make, Var and
// FPlaceholderTexts must share it, or a variable would not match the objective built under the
// same key.
const TCHAR* const Section = TEXT("9a0c6f52-1d0e-4b7a-a3c8-5e2f7b9d1c04");

// Builds the same small mission afresh for each test but does not register it. Tests call
// AddMission themselves, so they can still change variants, rewards or the game flow before the
// manager sees the mission.
class ObjectiveSeqObjectsTest : public testing::Test {
protected:
  // The order matters: the game becomes the current one before its managers are made and looked
  // up, and the sequence joins the level before play begins.
  void SetUp() override {
    // The counter class lives in this test's own native package, which has to be registered before
    // Counter can construct one.
    UObject::StaticRegisterNativePackage(TEXT("ObjectiveSeqObjectsTest"),
                                         [](FNativePackageContents& P) { P.Class<USeqAct_ObjectiveTestCounter>(); });
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    // GetObjectiveManager takes no game argument, so the global must point at this game first.
    // TearDown puts the old pointer back.
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    Manager = GetObjectiveManager();
    ASSERT_TRUE(Manager);

    Mission = ConstructObject<UGloamMissionData>(UObject::GetTransientPackage());
    Goal = Make<UGloamObjectiveGoal>(Mission, TEXT("Goal"));
    // Only the goal carries this flag. It is Active straight after AddMission, while the
    // objectives and steps stay Inactive until something starts them.
    Goal->mActivateWhenAdded = 1;
    Mission->mGoals.AddItem(Goal);
    Objective = Make<UGloamObjective>(Goal, TEXT("Objective"));
    // Makes this objective the manager's current one when it becomes Active. Other lacks the flag,
    // so starting Other is not expected to take over the tracking.
    Objective->mTrackWhenActivated = 1;
    Other = Make<UGloamObjective>(Goal, TEXT("Other"));
    // The children are listed twice, once by type and once in the general mChildren list. Keep
    // both in step when adding an objective; the loop below does the same for the steps.
    Goal->mObjectives = {Objective, Other};
    Goal->mChildren = {Objective, Other};
    for (INT Index = 0; Index < 2; ++Index) {
      Steps[Index] = Make<UGloamObjectiveStep>(Objective, Index == 0 ? TEXT("Step1") : TEXT("Step2"));
      Objective->mSteps.AddItem(Steps[Index]);
      Objective->mChildren.AddItem(Steps[Index]);
    }

    // Add puts its objects into this one sequence, and linked ops pass their impulses through it
    // when the level ticks.
    Main = ConstructObject<USequence>(Level.GetLevel(), FName(TEXT("Main_Sequence")));
    Level.GetLevel()->GameSequences.AddItem(Main);
    Level.BeginPlay();
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  // Gives the object its key both as its name and as text variant 0. A variable finds it through
  // the variant, so a key must be unique within the mission.
  template <class T> T* Make(UObject* _Outer, const TCHAR* _Key) {
    T* Made = ConstructObject<T>(_Outer, FName(_Key));
    Made->mTextVariants.AddItem(FGloamTessitId(Section, _Key));
    return Made;
  }
  // Uses EXPECT rather than ASSERT because a googletest ASSERT can only stand in a function that
  // returns void.
  template <class T> T* Add() {
    T* Object = ConstructObject<T>(Main);
    EXPECT_TRUE(Main->AddSequenceObject(Object));
    return Object;
  }
  // The key is not checked against the mission, which lets tests pass "Nobody" to get an
  // identifier that finds nothing.
  UGloamSeqVar_ObjectiveObject* Var(const TCHAR* _Key) {
    auto* Variable = Add<UGloamSeqVar_ObjectiveObject>();
    Variable->mTessitId = FGloamTessitId(Section, _Key);
    return Variable;
  }
  // Link the counter before running the op, since it sees only impulses sent after that.
  USeqAct_ObjectiveTestCounter* Counter(USequenceOp* _Op, INT _Output) {
    auto* Made = Add<USeqAct_ObjectiveTestCounter>();
    EXPECT_TRUE(_Op->LinkOutput(_Output, Made, 0));
    return Made;
  }
  // Raises one input and ticks the level, by default for a single frame of 1/30 s. A failed ASSERT
  // here leaves only Run, so the calling test carries on to its own expectations.
  void Run(USequenceOp* _Op, INT _Input = 0, INT _Frames = 1) {
    ASSERT_TRUE(_Op->ActivateInput(nullptr, _Input));
    Level.Tick(1.f / 30.f, _Frames);
  }
  // Registers the mission as the level script does.
  void AddMission() {
    // The local variable hides the method of the same name from its own initializer on, hence the
    // explicit this.
    auto* Add = this->Add<UGloamSeqAct_AddQuestData>();
    Add->mQuestData = Mission;
    Run(Add);
  }

  // Initialized when the fixture is constructed, before SetUp overwrites the global, so it holds
  // the earlier value.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  UGloamObjectiveManager* Manager = nullptr;
  UGloamMissionData* Mission = nullptr;
  UGloamObjectiveGoal* Goal = nullptr;
  UGloamObjective* Objective = nullptr;
  UGloamObjective* Other = nullptr;
  UGloamObjectiveStep* Steps[2] = {};
  USequence* Main = nullptr;
};

// Registration alone starts just the goal. Activation then moves the named objective and makes it
// current, but does not reach down to its steps.
TEST_F(ObjectiveSeqObjectsTest, QuestDataRegistersItsGoalsAndActivationStartsAndTracksTheObjective) {
  AddMission();
  // One goal + two objectives + two steps = 5 records. The mission data itself gets none.
  EXPECT_EQ(Manager->mRecords.Num(), 5) << "the goal, two objectives, two steps";
  EXPECT_EQ(GetObjectiveState(Goal), GLOAMOBJ_Active) << "started as it is registered";
  EXPECT_EQ(GetObjectiveState(Objective), GLOAMOBJ_Inactive);

  auto* Activate = Add<UGloamSeqAct_ActivateObjective>();
  // Link 0 is where these actions take the objectives they work on. It accepts several variables,
  // as the second action below shows.
  ASSERT_TRUE(Activate->LinkVariable(0, Var(TEXT("Objective"))));
  Run(Activate);
  EXPECT_EQ(GetObjectiveState(Objective), GLOAMOBJ_Active);
  EXPECT_EQ(Manager->mCurrentObjective, Objective);
  EXPECT_EQ(GetObjectiveState(Steps[0]), GLOAMOBJ_Inactive) << "its steps wait";

  // A canceled objective stays canceled; an identifier that names nothing is skipped.
  ASSERT_TRUE(Other->SetState(GLOAMOBJ_Canceled, FALSE));
  // Both variables hang on one link: "Other" resolves to a canceled objective, "Nobody" to
  // nothing. Neither may stop the action or change a state.
  auto* Again = Add<UGloamSeqAct_ActivateObjective>();
  ASSERT_TRUE(Again->LinkVariable(0, Var(TEXT("Other"))));
  ASSERT_TRUE(Again->LinkVariable(0, Var(TEXT("Nobody"))));
  Run(Again);
  EXPECT_EQ(GetObjectiveState(Other), GLOAMOBJ_Canceled);
}

// Separates the two effects of the action: the objective's state is changed by the first frame,
// while the output impulse arrives only with the next one.
TEST_F(ObjectiveSeqObjectsTest, CompletionChangesStatesAtOnceAndFiresOneUpdateLater) {
  AddMission();
  ASSERT_TRUE(Objective->SetState(GLOAMOBJ_Active, FALSE));
  // Only the first step is running, so the failure has one open step to close.
  ASSERT_TRUE(Steps[0]->SetState(GLOAMOBJ_Active, FALSE));

  // The order of the rows counts, because both act on the same objective. The first fails it; the
  // second then tries to complete it and must find it still Failed.
  struct FCase {
    BYTE Kind;
    BYTE State;
    const TCHAR* Title;
  } Cases[] = {{UGloamSeqAct_CompleteObjective::KIND_Fail, GLOAMOBJ_Failed, TEXT("Fail Objective")},
               {UGloamSeqAct_CompleteObjective::KIND_Complete, GLOAMOBJ_Failed, TEXT("Complete Objective")}};
  for (const FCase& Case : Cases) {
    auto* Complete = Add<UGloamSeqAct_CompleteObjective>();
    Complete->mKind = Case.Kind;
    EXPECT_EQ(Complete->GetDisplayTitle(), FString(Case.Title));
    ASSERT_TRUE(Complete->LinkVariable(0, Var(TEXT("Objective"))));
    USeqAct_ObjectiveTestCounter* Out = Counter(Complete, 0);
    // Run ticks one frame. The new state is visible after it, yet the counter must still read 0;
    // the extra tick below brings it to 1.
    Run(Complete);
    EXPECT_EQ(GetObjectiveState(Objective), Case.State) << Case.Title << ": a failed objective stays failed";
    EXPECT_EQ(Out->Count, 0) << Case.Title;
    Level.Tick();
    EXPECT_EQ(Out->Count, 1) << Case.Title << ": one update later";
  }
  EXPECT_EQ(GetObjectiveState(Steps[0]), GLOAMOBJ_Failed) << "the failure closed its running step";

  auto* Odd = Add<UGloamSeqAct_CompleteObjective>();
  // A kind without a title of its own must still give a readable title instead of failing.
  Odd->mKind = 7;
  EXPECT_EQ(Odd->GetDisplayTitle(), FString(TEXT("Error")));
}

// The condition is true only if at least one objective is linked and all the linked ones are in
// the wanted state. An empty link is therefore false, not true for want of a counterexample.
TEST_F(ObjectiveSeqObjectsTest, TheStateConditionTestsEveryLinkedObjective) {
  AddMission();
  for (UGloamObjectiveBase* Each : {(UGloamObjectiveBase*)Objective, (UGloamObjectiveBase*)Other})
    ASSERT_TRUE(Each->SetState(GLOAMOBJ_Active, FALSE));

  // Title also follows the number of linked variables: none or one reads "Is Active", two or more
  // "Are Active". Inactive has no name to show, so its title is "Not Set" with no verb before it.
  struct FCase {
    const char* What;
    TArray<const TCHAR*> Keys;
    BYTE State;
    UBOOL bTrue;
    const TCHAR* Title;
  } Cases[] = {
      {"no variable", {}, GLOAMOBJ_Active, FALSE, TEXT("Is Active")},
      {"three Active", {TEXT("Goal"), TEXT("Objective"), TEXT("Other")}, GLOAMOBJ_Active, TRUE, TEXT("Are Active")},
      {"one of them not started", {TEXT("Objective"), TEXT("Step1")}, GLOAMOBJ_Active, FALSE, TEXT("Are Active")},
      {"an unknown identifier", {TEXT("Nobody")}, GLOAMOBJ_Completed, FALSE, TEXT("Is Completed")},
      {"a state with no name", {TEXT("Step1")}, GLOAMOBJ_Inactive, TRUE, TEXT("Not Set")},
  };
  // Each row gets its own condition, so no count carries over. For {Objective, Step1} the first is
  // Active and the second Inactive, so the one mismatch sends the impulse to False.
  for (const FCase& Case : Cases) {
    auto* Condition = Add<UGloamSeqCond_ObjectiveState>();
    Condition->mState = Case.State;
    for (const TCHAR* Key : Case.Keys) ASSERT_TRUE(Condition->LinkVariable(0, Var(Key)));
    // Counting both outputs proves that exactly one fires per run; a check on True alone would
    // miss an impulse sent both ways.
    USeqAct_ObjectiveTestCounter* True = Counter(Condition, UGloamSeqCond_ObjectiveState::OUTPUT_True);
    USeqAct_ObjectiveTestCounter* False = Counter(Condition, UGloamSeqCond_ObjectiveState::OUTPUT_False);
    Run(Condition);
    EXPECT_EQ(True->Count, Case.bTrue ? 1 : 0) << Case.What;
    EXPECT_EQ(False->Count, Case.bTrue ? 0 : 1) << Case.What;
    EXPECT_EQ(Condition->GetDisplayTitle(), FString(Case.Title)) << Case.What;
  }
}

// Compares the linked objective with the manager's current one. Being Active is not enough: the
// goal is Active too and still gives False.
TEST_F(ObjectiveSeqObjectsTest, TheCurrentConditionNamesTheTrackedObjective) {
  AddMission();
  ASSERT_TRUE(Objective->SetState(GLOAMOBJ_Active, FALSE));
  ASSERT_EQ(Manager->mCurrentObjective, Objective);
  // True and False are the expected counts at each output. With no variable linked both stay 0,
  // unlike the state condition, which answers False in that case.
  struct FCase {
    const TCHAR* Key;
    INT True;
    INT False;
  } Cases[] = {{TEXT("Objective"), 1, 0}, {TEXT("Goal"), 0, 1}, {TEXT("Nobody"), 0, 1}, {nullptr, 0, 0}};
  for (const FCase& Case : Cases) {
    auto* Condition = Add<UGloamSeqCond_CurrentObjective>();
    // A null key stands for the row that leaves the link empty.
    if (Case.Key) {
      ASSERT_TRUE(Condition->LinkVariable(0, Var(Case.Key)));
    }
    USeqAct_ObjectiveTestCounter* True = Counter(Condition, UGloamSeqCond_CurrentObjective::OUTPUT_True);
    USeqAct_ObjectiveTestCounter* False = Counter(Condition, UGloamSeqCond_CurrentObjective::OUTPUT_False);
    Run(Condition);
    EXPECT_EQ(True->Count, Case.True) << (Case.Key ? Case.Key : TEXT("no variable"));
    EXPECT_EQ(False->Count, Case.False) << (Case.Key ? Case.Key : TEXT("no variable"));
  }
}

// The four inputs edit the objective's list of locations, and each step starts from the list the
// step before it left.
TEST_F(ObjectiveSeqObjectsTest, LocationsAreThePointsOfInterestAmongTheTargets) {
  AddMission();
  AGloamPointOfInterest* Points[2] = {Level.Spawn<AGloamPointOfInterest>(FVector(100, 0, 0)),
                                      Level.Spawn<AGloamPointOfInterest>(FVector(200, 0, 0))};
  // A plain target point, which the action must filter out of its targets because it is not a
  // point of interest.
  AActor* NotAPoint = Level.Spawn<ATargetPoint>(FVector(300, 0, 0));
  ASSERT_TRUE(Points[0] && Points[1] && NotAPoint);
  auto* Locate = Add<UGloamSeqAct_SetObjectiveLocation>();
  ASSERT_TRUE(Locate->LinkVariable(0, Var(TEXT("Objective"))));
  // One list stays linked throughout and only its contents are swapped between runs, so each run
  // must read the targets anew.
  auto* Targets = Add<USeqVar_ObjectList>();
  ASSERT_TRUE(Locate->LinkVariable(1, Targets));
  // The pointer is kept across all the runs below. That relies on no objective being registered or
  // removed in between.
  const FGloamObjectiveRecord* Record = Manager->GetObjectiveRecordOf(Objective);
  ASSERT_TRUE(Record);
  // Reads the record again at each call, so it shows the list as the latest run left it. Locations
  // are compared by the actor's path name.
  auto Paths = [&] {
    TArray<FString> Out;
    for (const FGloamObjectiveLocation& Location : Record->mLocations) Out.AddItem(Location.mPathName);
    return Out;
  };

  Targets->ObjList = {Points[0], NotAPoint};
  Run(Locate, UGloamSeqAct_SetObjectiveLocation::INPUT_Add);
  EXPECT_EQ(Paths(), TArray<FString>{Points[0]->GetPathName()}) << "the other actor is ignored";
  // The list held Points[0]. After Set only Points[1] may remain, where Add would have given both.
  Targets->ObjList = {Points[1]};
  Run(Locate, UGloamSeqAct_SetObjectiveLocation::INPUT_Set);
  EXPECT_EQ(Paths(), TArray<FString>{Points[1]->GetPathName()}) << "set replaces";
  // Adding Points[0] makes the list {Points[1], Points[0]}; removing Points[1] then has to leave
  // the other entry in place.
  Targets->ObjList = {Points[0]};
  Run(Locate, UGloamSeqAct_SetObjectiveLocation::INPUT_Add);
  Targets->ObjList = {Points[1]};
  Run(Locate, UGloamSeqAct_SetObjectiveLocation::INPUT_Remove);
  EXPECT_EQ(Paths(), TArray<FString>{Points[0]->GetPathName()});
  // The targets still hold Points[1], which is already gone. That Points[0] disappears as well
  // shows that clear does not go by the targets.
  Run(Locate, UGloamSeqAct_SetObjectiveLocation::INPUT_Clear);
  EXPECT_EQ(Record->mLocations.Num(), 0);
}

// Feeds messages straight to the event, without a publisher, to check which channel leads to which
// output and which objectives are let through.
TEST_F(ObjectiveSeqObjectsTest, TheEventFiresTheOutputOfTheChangeForTheObjectivesItNames) {
  AddMission();
  auto* Event = Add<UGloamSeqEvt_ObjectiveCompleted>();
  ASSERT_TRUE(Event->LinkVariable(0, Var(TEXT("Objective"))));
  // Added after its sequence began play: registered as that would.
  Event->RegisterEvent();
  // The index in this array is the output's number, so the OUTPUT_ constants can pick the counter
  // to read.
  USeqAct_ObjectiveTestCounter* Outputs[6] = {};
  for (INT Output = 0; Output < 6; ++Output) Outputs[Output] = Counter(Event, Output);
  // The message carries the objective first and the notify flag second. It points at the local
  // Values, so it is good only during the call. The tick afterwards carries the impulse to the
  // counters.
  auto Deliver = [&](INT _Channel, UObject* _Objective, UBOOL _bNotify) {
    const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(_Objective), FBroadcastValue::MakeBoolean(_bNotify)};
    Event->OnMessage(FBroadcastMessage{_Channel, 2, Values});
    Level.Tick();
  };

  Deliver(BROADCAST_ObjectiveBecameCurrent, Objective, TRUE);
  EXPECT_EQ(Outputs[UGloamSeqEvt_ObjectiveCompleted::OUTPUT_BecameCurrent]->Count, 1);
  // The event takes over the flag of each message it accepts; the next delivery turns it off
  // again.
  EXPECT_TRUE(Event->mbNotify);
  Deliver(BROADCAST_ObjectiveCompleted, Objective, FALSE);
  EXPECT_EQ(Outputs[UGloamSeqEvt_ObjectiveCompleted::OUTPUT_Completed]->Count, 1);
  EXPECT_FALSE(Event->mbNotify);
  // An objective none of its variables names, and a channel it does not follow.
  Deliver(BROADCAST_ObjectiveCompleted, Other, TRUE);
  Deliver(BROADCAST_ObjectiveAdded, Objective, TRUE);
  // The two accepted deliveries gave one impulse each. A total still at 2 means the last two
  // messages fired none of the six outputs, not merely the expected ones.
  INT Total = 0;
  for (USeqAct_ObjectiveTestCounter* Output : Outputs) Total += Output->Count;
  EXPECT_EQ(Total, 2);
}

// The three actions run in turn on one objective. Removal must come last, since there is no record
// left to work on after it.
TEST_F(ObjectiveSeqObjectsTest, ModifyRemoveAndResetActOnTheNamedObjective) {
  // Becomes variant 1, after the one Make added as variant 0. It is in place before the mission is
  // registered.
  Objective->mTextVariants.AddItem(FGloamTessitId(Section, TEXT("ObjectiveLater")));
  AddMission();
  ASSERT_TRUE(Objective->SetState(GLOAMOBJ_Active, FALSE));

  auto* Modify = Add<UGloamSeqAct_ModifyObjective>();
  ASSERT_TRUE(Modify->LinkVariable(0, Var(TEXT("Objective"))));
  // Link 1 names the text to switch to, while link 0 names the objective. The result is stored as
  // the index of that text among the variants, here 1.
  ASSERT_TRUE(Modify->LinkVariable(1, Var(TEXT("ObjectiveLater"))));
  Run(Modify);
  EXPECT_EQ(Manager->GetObjectiveRecordOf(Objective)->mCurrentVariant, 1);

  auto* Reset = Add<UGloamSeqAct_ResetObjective>();
  ASSERT_TRUE(Reset->LinkVariable(0, Var(TEXT("Objective"))));
  Run(Reset);
  // Reset takes the objective from Active back to its starting state.
  EXPECT_EQ(GetObjectiveState(Objective), GLOAMOBJ_Inactive);

  auto* Remove = Add<UGloamSeqAct_RemoveObjective>();
  ASSERT_TRUE(Remove->LinkVariable(0, Var(TEXT("Objective"))));
  Run(Remove);
  // Removing an objective takes the records below it along, but not the one above: the goal keeps
  // its record.
  EXPECT_EQ(Manager->GetObjectiveRecordOf(Objective), nullptr);
  EXPECT_EQ(Manager->GetObjectiveRecordOf(Steps[1]), nullptr) << "with its steps";
  EXPECT_NE(Manager->GetObjectiveRecordOf(Goal), nullptr);
}

// Whether rewards are paid depends on the completion count in the mission's statistics, not on the
// goal's state, so the engine, tracker and game flow all have to be set up.
TEST_F(ObjectiveSeqObjectsTest, AGoalsRewardsGoToTheHeroOnItsFirstCompletionOnly) {
  // Puts the engine pointer back through a destructor, so it is restored even when an ASSERT
  // leaves the test early.
  struct FSavedEngine {
    UEngine* const Saved = GEngine;
    ~FSavedEngine() { GEngine = Saved; }
  } SavedEngine;
  auto* Engine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
  auto* Tracker = ConstructObject<UGloamStatsTracker>(Engine);
  // The tracker is reached through the global engine, so both must be in place before the goal is
  // completed.
  Engine->mStatsTracker = Tracker;
  GEngine = Engine;
  auto* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                     AGloamPlayerController::StaticClass()));
  ASSERT_TRUE(Hero);
  if (!Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
  auto* Coins = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage(), FName(TEXT("Core_TestCoins")));
  auto* Badge = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage(), FName(TEXT("Core_TestBadge")));
  // Only the first entry may pay. If the -1 were applied as well, the hero would end with 1 coin
  // instead of 2.
  Goal->mRewards = {{Coins, 2}, {nullptr, 5}, {Coins, -1}};
  auto* Optional = ConstructObject<UGloamGloamingObjective>(Goal, FName(TEXT("Predator")));
  // Must agree with the slot used in mGloamingObjectives below. The same number is the bit checked
  // later in CollectibleMaskA.
  Optional->OwnerListIndex = GLOAMPLAYSTYLE_Predator;
  Optional->mRewards = {{Badge, 1}};
  Goal->mGloamingObjectives[GLOAMPLAYSTYLE_Predator] = Optional;
  // The game flow lists the mission: its statistics are filed under "TestMissionStats".
  Game->mGameFlow = ConstructObject<UGloamGameFlow>(Game);
  auto* Contents = ConstructObject<UObjectReferencer>(Game);
  // The flow entry finds its goal by position: ContentIndex 0 is this first referenced object.
  // That link ties the goal to its statistics name.
  Contents->ReferencedObjects.AddItem(Goal);
  FGloamGameFlowEntry Entry;
  Entry.Name = FName(TEXT("TestMissionStats"));
  Entry.ContentList = Contents;
  Entry.ContentIndex = 0;
  Game->mGameFlow->mEntryLists[UGloamGameFlow::CATEGORY_Missions].AddItem(Entry);
  AddMission();
  // Completed before the goal is, so that its badge is due when the goal pays out.
  ASSERT_TRUE(Optional->SetState(GLOAMOBJ_Completed, FALSE));

  auto* Complete = Add<UGloamSeqAct_CompleteObjective>();
  Complete->mbGiveRewards = 1;
  ASSERT_TRUE(Complete->LinkVariable(0, Var(TEXT("Goal"))));
  auto* HeroVar = Add<USeqVar_Object>();
  HeroVar->ObjValue = Hero;
  // Link 1 takes the pawn that receives the rewards.
  ASSERT_TRUE(Complete->LinkVariable(1, HeroVar));
  // The tracker counts a completion as it is announced; the goal's first is its first.
  Tracker->GetOrAddRecord(FName(TEXT("TestMissionStats"))).Completions = 1;
  // The two frames let the action finish and its rewards arrive before the counts are read.
  Run(Complete, 0, 2);
  EXPECT_EQ(GetObjectiveState(Goal), GLOAMOBJ_Completed);
  EXPECT_EQ(Hero->mInventory->GetItemCount(FName(TEXT("Core_TestCoins"))), 2) << "entries without item or count add nothing";
  EXPECT_EQ(Hero->mInventory->GetItemCount(FName(TEXT("Core_TestBadge"))), 1);
  // The completed optional objective is recorded as one bit, 1 shifted left by its play style.
  EXPECT_TRUE(Tracker->GetOrAddRecord(FName(TEXT("TestMissionStats"))).CollectibleMaskA & (1u << GLOAMPLAYSTYLE_Predator));

  // Played again: a second completion pays neither the goal nor its optional objective again.
  Manager->ResetObjective(Goal);
  ASSERT_TRUE(Goal->SetState(GLOAMOBJ_Active, FALSE));
  // Makes the badge due again by state, so only the completion count can hold it back.
  ASSERT_TRUE(Optional->SetState(GLOAMOBJ_Completed, FALSE));
  // The count of 2 marks this as a repeat. Coins would otherwise reach 4 and the badge count 2.
  Tracker->GetOrAddRecord(FName(TEXT("TestMissionStats"))).Completions = 2;
  Run(Complete, 0, 2);
  EXPECT_EQ(GetObjectiveState(Goal), GLOAMOBJ_Completed);
  EXPECT_EQ(Hero->mInventory->GetItemCount(FName(TEXT("Core_TestCoins"))), 2);
  EXPECT_EQ(Hero->mInventory->GetItemCount(FName(TEXT("Core_TestBadge"))), 1);
}

// The objective texts of the placeholder test.
class FPlaceholderTexts : public FLocalizedTextSource {
public:
  // Answers only for the key "Coins" in the section name with "_txt" appended. For other requests
  // it returns FALSE and leaves _Out untouched.
  UBOOL FindLocalizedText(const TCHAR*, const TCHAR* _Section, const TCHAR* _Key, FString& _Out) const override {
    if (FString(_Section) != FString(Section) + TEXT("_txt") || FString(_Key) != TEXT("Coins")) return FALSE;
    // Count occurs twice to show that each occurrence is replaced. Missing starts with no variable
    // of that name, so it must stay in the text as written.
    _Out = TEXT("Pick %Count coins (%Count), %Missing");
    return TRUE;
  }
};

// A placeholder is looked up as a named variable, starting in the variable's own sequence and
// going outwards through the ones that hold it.
TEST_F(ObjectiveSeqObjectsTest, TheVariablesTextFillsItsPlaceholdersFromTheNearestSequence) {
  auto* Empty = Add<UGloamSeqVar_ObjectiveObject>();
  // With no identifier set there is no text to look up, and a fixed mark is shown.
  EXPECT_EQ(Empty->GetValueStr(), FString(TEXT("???")));

  FPlaceholderTexts Texts;
  appSetLocalizedTextSource(&Texts);
  // Nested inside Main, which gives the lookup two levels to choose from.
  auto* Inner = Add<USequence>();
  auto* Named = ConstructObject<UGloamSeqVar_ObjectiveObject>(Inner);
  ASSERT_TRUE(Inner->AddSequenceObject(Named));
  Named->mTessitId = FGloamTessitId(Section, TEXT("Coins"));
  // The empty name in the middle must be passed over without ending the list.
  Named->mPlaceholderNames = {FName(TEXT("Count")), NAME_None, FName(TEXT("Missing"))};
  auto NamedInt = [](USequence* _In, INT _Value) {
    auto* Count = ConstructObject<USeqVar_Int>(_In);
    _In->AddSequenceObject(Count);
    Count->VarName = FName(TEXT("Count"));
    Count->IntValue = _Value;
  };
  // Only Main has a Count so far, so the search has to go up one level and finds 3. Adding 5 to
  // Inner afterwards must win over it.
  NamedInt(Main, 3);
  const FString Outer = Named->GetValueStr();
  NamedInt(Inner, 5);
  const FString Nearest = Named->GetValueStr();
  // The global source points at the local Texts, so it is cleared once the strings have been read.
  appSetLocalizedTextSource(nullptr);
  EXPECT_EQ(Outer, FString(TEXT("Pick 3 coins (3), %Missing"))) << "from the sequence above";
  EXPECT_EQ(Nearest, FString(TEXT("Pick 5 coins (5), %Missing"))) << "the nearest sequence wins";
  // The cached text keeps its placeholders. That is why the second call could give 5 after the
  // first gave 3.
  EXPECT_EQ(Named->mTessitId.mText, FString(TEXT("Pick %Count coins (%Count), %Missing"))) << "its cached text";

  // A placeholder that names the variable itself is filled once, not for ever.
  appSetLocalizedTextSource(&Texts);
  Named->VarName = FName(TEXT("Missing"));
  const FString Itself = Named->GetValueStr();
  appSetLocalizedTextSource(nullptr);
  // Missing is replaced by the variable's own unfilled text. The Count and Missing inside that
  // inserted text stay as they are, which is what stops the recursion.
  EXPECT_EQ(Itself, FString(TEXT("Pick 5 coins (5), Pick %Count coins (%Count), %Missing")));
}

}  // namespace
