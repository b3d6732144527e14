/*
 * Exercises the objective manager's list queries, by state, class, quest kind and targeted actor,
 * and the walk from an object outward to its owning objective or goal. The fixture constructs a
 * manager of its own without a game and forces states into its records in a fixed order, so the
 * expected lists are simply that order with the filtered entries left out. Tests that need job or
 * side content call AddQuestGoals first, which appends its records behind those of SetUp. Null
 * actors, seeded lists and repeated targets are covered along the way.
 */
#include "GloamMissionData.h"
#include "ObjectiveTestSupport.h"
#include "UnClassBuilder.h"
#include "UnGC.h"
#include "UnActor.h"
#include "UnStaticMeshComponent.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <vector>

// A class of its own package, registered by the fixture.
class UObjectiveListTestSubObjective : public UGloamObjective {
  // The package argument is the same name that SetUp registers the class under.
  DECLARE_CLASS(UObjectiveListTestSubObjective, UGloamObjective, 0, ObjectiveListTest)
};

IMPLEMENT_CLASS(UObjectiveListTestSubObjective) {}

// Gives the exact-class queries a goal to leave out: a query with bExact FALSE still lists it.
class UObjectiveListTestSubGoal : public UGloamObjectiveGoal {
  DECLARE_CLASS(UObjectiveListTestSubGoal, UGloamObjectiveGoal, 0, ObjectiveListTest)
};

IMPLEMENT_CLASS(UObjectiveListTestSubGoal) {}

namespace {

class ObjectiveListTest : public testing::Test {
protected:
  // The order of the Track calls is the storage order that the expected lists below depend on, so
  // a new record belongs at the end.
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("ObjectiveListTest"),
                                         [](FNativePackageContents& P) {
                                           P.Class<UObjectiveListTestSubObjective>();
                                           P.Class<UObjectiveListTestSubGoal>();
                                         });
    Manager = ConstructObject<UGloamObjectiveManager>();
    // The fixture's plain pointer does not hold the manager against garbage collection; the root
    // reference does, until TearDown drops it.
    Manager->AddToRoot();
    Mission = ConstructObject<UGloamMissionData>(UPackage::CreatePackage(TEXT("ObjectiveListMission")), FName(TEXT("Mission")));
    Level = UPackage::CreatePackage(TEXT("ObjectiveListLevel"));
    // In storage order: a mission objective in progress, a completed subclass objective of the
    // mission (one group deeper), a level objective in progress, an entry without an objective.
    InMission = Track(ConstructObject<UGloamObjective>(Mission, FName(TEXT("InMission"))), GLOAMOBJ_Active);
    // Group itself is never tracked, so it has no record and turns up in no list. It only puts one
    // more outer between SubDone and the mission data.
    UObject* Group = ConstructObject<UGloamObjective>(Mission, FName(TEXT("Group")));
    SubDone = Track(ConstructObject<UObjectiveListTestSubObjective>(Group, FName(TEXT("SubDone"))), GLOAMOBJ_Completed);
    InLevel = Track(ConstructObject<UGloamObjective>(Level, FName(TEXT("InLevel"))), GLOAMOBJ_Active);
    // A goal in progress, which is no objective.
    MissionGoal = Track(ConstructObject<UGloamObjectiveGoal>(Mission, FName(TEXT("Goal"))), GLOAMOBJ_Active);
  }
  // Goals of every quest kind after the mission's, in storage order: a job goal two groups below
  // its job, a completed side goal, a completed side goal of a subclass, an active goal of no
  // quest, and a side objective in progress.
  void AddQuestGoals() {
    // Job and side data sit in packages of their own, so no goal below them has the mission data
    // among its outers.
    Job = ConstructObject<UGloamJobData>(UPackage::CreatePackage(TEXT("ObjectiveListJob")), FName(TEXT("Job")));
    Side = ConstructObject<UGloamSideContentData>(UPackage::CreatePackage(TEXT("ObjectiveListSide")), FName(TEXT("Side")));
    // The inner call runs first, which makes the outer chain of JobGoal B, A, Job.
    UObject* Inner = ConstructObject<UGloamObjective>(ConstructObject<UGloamObjective>(Job, FName(TEXT("A"))), FName(TEXT("B")));
    JobGoal = Track(ConstructObject<UGloamObjectiveGoal>(Inner, FName(TEXT("JobGoal"))), GLOAMOBJ_Active);
    SideGoal = Track(ConstructObject<UGloamObjectiveGoal>(Side, FName(TEXT("SideGoal"))), GLOAMOBJ_Completed);
    SideSubGoal = Track(ConstructObject<UObjectiveListTestSubGoal>(Side, FName(TEXT("SideSubGoal"))), GLOAMOBJ_Completed);
    // The outer here is the bare level package, so the walk outward meets no quest data of
    // whatever kind.
    LooseGoal = Track(ConstructObject<UGloamObjectiveGoal>(Level, FName(TEXT("LooseGoal"))), GLOAMOBJ_Active);
    SideObjective = Track(ConstructObject<UGloamObjective>(Side, FName(TEXT("SideObjective"))), GLOAMOBJ_Active);
  }
  void TearDown() override {
    // The root reference has to go before the collection, or the manager would survive into the
    // next test.
    Manager->RemoveFromRoot();
    UObject::CollectGarbage();
  }
  // Forces the state and hands the same pointer back, so an object is constructed, recorded and
  // stored in one expression. Manager must already exist.
  template <class T> T* Track(T* _Objective, INT _State) {
    ForceObjectiveState(Manager, _Objective, (BYTE)_State);
    return _Objective;
  }

  UGloamObjectiveManager* Manager = nullptr;
  UGloamMissionData* Mission = nullptr;
  UPackage* Level = nullptr;
  UGloamObjective* InMission = nullptr;
  UGloamObjective* SubDone = nullptr;
  UGloamObjective* InLevel = nullptr;
  UGloamObjectiveGoal* MissionGoal = nullptr;
  UGloamJobData* Job = nullptr;
  UGloamSideContentData* Side = nullptr;
  UGloamObjectiveGoal* JobGoal = nullptr;
  UGloamObjectiveGoal* SideGoal = nullptr;
  UGloamObjectiveGoal* SideSubGoal = nullptr;
  UGloamObjectiveGoal* LooseGoal = nullptr;
  UGloamObjective* SideObjective = nullptr;
};

// Copies the engine array into a vector, which gtest compares element by element, order included,
// and prints on a mismatch.
template <class T> std::vector<T*> Listed(const TArray<T*>& _List) { return std::vector<T*>(_List.begin(), _List.end()); }

TEST_F(ObjectiveListTest, CollectsByStateAndClassInStorageOrderAppendingToTheList) {
  // Indices into {InMission, SubDone, InLevel}.
  const struct {
    // Inactive works as "no state filter": none of the three tracked objectives is Inactive, yet
    // that case expects all of them.
    INT State;
    // TRUE keeps objects of UGloamObjective itself and drops subclasses, which is why SubDone
    // (index 1) is absent from both exact cases.
    UBOOL bExact;
    std::vector<INT> Expected;
  } Cases[] = {
      {GLOAMOBJ_Active, FALSE, {0, 2}}, {GLOAMOBJ_Completed, FALSE, {1}},       {GLOAMOBJ_Completed, TRUE, {}},
      {GLOAMOBJ_Inactive, FALSE, {0, 1, 2}}, {GLOAMOBJ_Inactive, TRUE, {0, 2}},
  };
  UGloamObjective* const Tracked[] = {InMission, SubDone, InLevel};
  for (const auto& Case : Cases) {
    TArray<UGloamObjective*> List;
    List.AddItem(InLevel);  // kept: the list is not emptied
    Manager->CollectObjectivesByState(List, Case.State, Case.bExact);
    // For the first case this builds {InLevel, InMission, InLevel}: the seeded entry stays in
    // front and is listed again when the query finds it, so the query does not remove duplicates.
    std::vector<UGloamObjective*> Expected{InLevel};
    for (INT Index : Case.Expected) Expected.push_back(Tracked[Index]);
    EXPECT_EQ(std::vector<UGloamObjective*>(List.begin(), List.end()), Expected) << Case.State << " " << Case.bExact;
  }
}

TEST_F(ObjectiveListTest, MissionObjectivesDropEverythingWithoutMissionDataAboveIt) {
  TArray<UGloamObjective*> List;
  List.AddItem(InLevel);
  List.AddItem(SubDone);
  // Collecting appends all three objectives, giving {InLevel, SubDone, InMission, SubDone,
  // InLevel}. The mission filter then runs over the whole list, not just the new part, and takes
  // out both InLevel entries while leaving SubDone twice.
  Manager->CollectMissionObjectives(List, GLOAMOBJ_Inactive, FALSE);
  // The earlier level objective goes too; the rest keep their order.
  ASSERT_EQ(List.Num(), 3);
  EXPECT_EQ(List(0), SubDone);
  EXPECT_EQ(List(1), InMission);
  EXPECT_EQ(List(2), SubDone);
}

TEST_F(ObjectiveListTest, GoalQueriesKeepTheGoalsOfTheirQuestKindInStorageOrder) {
  AddQuestGoals();
  using FQuery = void (UGloamObjectiveManager::*)(TArray<UGloamObjectiveGoal*>&, BYTE, UBOOL) const;
  const struct {
    const char* Name;
    // A member function pointer lets one loop drive all four collectors, which share this
    // signature.
    FQuery Query;
    BYTE State;
    UBOOL bExact;
    std::vector<UGloamObjectiveGoal*> Expected;
  } Cases[] = {
      {"all goals", &UGloamObjectiveManager::CollectGoalsByState, GLOAMOBJ_Inactive, FALSE,
       {MissionGoal, JobGoal, SideGoal, SideSubGoal, LooseGoal}},
      {"active goals", &UGloamObjectiveManager::CollectGoalsByState, GLOAMOBJ_Active, FALSE, {MissionGoal, JobGoal, LooseGoal}},
      {"mission", &UGloamObjectiveManager::CollectMissionGoals, GLOAMOBJ_Inactive, FALSE, {MissionGoal}},
      // Two groups below its job data.
      {"job", &UGloamObjectiveManager::CollectJobGoals, GLOAMOBJ_Active, TRUE, {JobGoal}},
      {"side, any", &UGloamObjectiveManager::CollectSideContentGoals, GLOAMOBJ_Inactive, FALSE, {SideGoal, SideSubGoal}},
      {"side, completed", &UGloamObjectiveManager::CollectSideContentGoals, GLOAMOBJ_Completed, FALSE, {SideGoal, SideSubGoal}},
      {"side, exact class", &UGloamObjectiveManager::CollectSideContentGoals, GLOAMOBJ_Completed, TRUE, {SideGoal}},
      {"side, active", &UGloamObjectiveManager::CollectSideContentGoals, GLOAMOBJ_Active, FALSE, {}},
  };
  for (const auto& Case : Cases) {
    // A new list for each case, because the collectors append.
    TArray<UGloamObjectiveGoal*> List;
    (Manager->*Case.Query)(List, Case.State, Case.bExact);
    EXPECT_EQ(Listed(List), Case.Expected) << Case.Name;
  }
  // What the list held before goes through the same filter: the loose goal leaves, the order of
  // the rest stays.
  TArray<UGloamObjectiveGoal*> List;
  List.AddItem(SideGoal);
  List.AddItem(LooseGoal);
  List.AddItem(SideSubGoal);
  // The seeded side goals are Completed and the query asks for Active, yet they stay: the state
  // picks what is added, while entries already present are tested for their quest kind only. No
  // side goal is Active, so nothing is appended.
  Manager->CollectSideContentGoals(List, GLOAMOBJ_Active, FALSE);
  EXPECT_EQ(Listed(List), (std::vector<UGloamObjectiveGoal*>{SideGoal, SideSubGoal}));
  TArray<UGloamObjective*> Objectives;
  // The goals under the same side data are not objectives and stay out of this list.
  Manager->CollectSideContentObjectives(Objectives, GLOAMOBJ_Active, TRUE);
  EXPECT_EQ(Listed(Objectives), std::vector<UGloamObjective*>{SideObjective});
}

TEST_F(ObjectiveListTest, ObjectivesForAnActorAreTheActiveRecordsTargetingItEachOnce) {
  AddQuestGoals();
  // Placed nowhere: the targets resolve by path name and class alone.
  auto* Target = ConstructObject<AActor>(AStaticMeshActor::StaticClass(), Level, FName(TEXT("Target")), RF_ArchetypeObject);
  auto* Other = ConstructObject<AActor>(AStaticMeshActor::StaticClass(), Level, FName(TEXT("Other")), RF_ArchetypeObject);
  ASSERT_TRUE(Target && Other);
  // Writes targets directly into a record. The record pointer is used unchecked, so the objective
  // must have been tracked before.
  const auto Aim = [&](UGloamObjectiveBase* _Objective, std::initializer_list<AActor*> _Actors) {
    for (AActor* Actor : _Actors) {
      FGloamObjectiveLocation Location;
      Location.mPathName = Actor->GetPathName();
      Location.mClass = Actor->GetClass();
      Manager->GetObjectiveRecordOf(_Objective)->mLocations.AddItem(Location);
    }
  };
  Aim(InMission, {Other, Target, Target});  // listed once
  Aim(SubDone, {Target});                   // completed: left out
  Aim(JobGoal, {Target});                   // a goal counts too
  Aim(SideObjective, {Target});
  Aim(LooseGoal, {Other});
  // The path name and class written by Aim are enough to find the actor again; the default
  // location on the next line resolves to null.
  EXPECT_EQ(ResolveObjectiveTarget(Manager->GetObjectiveRecordOf(LooseGoal)->mLocations(0)), Other);
  EXPECT_EQ(ResolveObjectiveTarget(FGloamObjectiveLocation()), nullptr);

  TArray<UGloamObjectiveBase*> List;
  List.AddItem(LooseGoal);  // emptied first
  Manager->CollectObjectivesForActor(Target, List);
  // SubDone is out by its state and LooseGoal by its target, and what remains follows storage
  // order, not the order of the Aim calls.
  EXPECT_EQ(Listed(List), (std::vector<UGloamObjectiveBase*>{InMission, JobGoal, SideObjective}));
  // The same list is passed on without clearing. Unlike the collectors by state, the queries for
  // an actor replace its contents.
  Manager->CollectMissionObjectivesForActor(Target, List);
  EXPECT_EQ(Listed(List), std::vector<UGloamObjectiveBase*>{InMission});
  Manager->CollectSideContentObjectivesForActor(Target, List);
  EXPECT_EQ(Listed(List), std::vector<UGloamObjectiveBase*>{SideObjective});
  Manager->CollectJobObjectivesForActor(Target, List);
  EXPECT_EQ(Listed(List), std::vector<UGloamObjectiveBase*>{JobGoal});
  // The list still holds JobGoal here, so a null actor has to empty it and not merely return
  // early.
  Manager->CollectObjectivesForActor(nullptr, List);
  EXPECT_EQ(List.Num(), 0);
}

TEST_F(ObjectiveListTest, OwningObjectiveAndGoalWalkOutFromTheObjectItself) {
  AddQuestGoals();
  // Builds the chain Step, Held, JobGoal, B, A, Job, from the inside out.
  UGloamObjective* Held = ConstructObject<UGloamObjective>(JobGoal, FName(TEXT("Held")));
  UGloamObjectiveStep* Step = ConstructObject<UGloamObjectiveStep>(Held, FName(TEXT("Step")));
  EXPECT_EQ(UGloamObjectiveBase::GetOwningObjective(Step), Held);
  EXPECT_EQ(UGloamObjectiveBase::GetOwningObjective(Held), Held);
  // A goal is no objective, so the walk passes over JobGoal itself and stops at B.
  EXPECT_EQ(UGloamObjectiveBase::GetOwningObjective(JobGoal), JobGoal->GetOuter()) << "the nearest outer objective";
  EXPECT_EQ(UGloamObjectiveBase::GetOwningObjective(MissionGoal), nullptr);
  // The walk skips Held, which is an objective, and stops at the first goal.
  EXPECT_EQ(UGloamObjectiveBase::GetObjectiveGoalOf(Step), JobGoal);
  EXPECT_EQ(UGloamObjectiveBase::GetObjectiveGoalOf(nullptr), nullptr);
}

TEST_F(ObjectiveListTest, ATurnedInSideQuestIsCompletedAndNothingAnswersWithoutAGame) {
  // InLevel was Active, a state from which completion is allowed.
  Manager->OnSideQuestTurnedIn(InLevel);
  EXPECT_EQ(Manager->GetObjectiveRecordOf(InLevel)->mState, GLOAMOBJ_Completed);
  // No game is running in this test program: the queries answer as for an unregistered objective.
  EXPECT_EQ(GetObjectiveState(SubDone), GLOAMOBJ_Inactive);
  EXPECT_FALSE(IsObjectiveCompleted(SubDone));
}

}  // namespace
