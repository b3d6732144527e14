#include "GloamMissionData.h"
#include "ObjectiveTestSupport.h"
#include "UnClassBuilder.h"
#include "UnGC.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

// A class of its own package, registered by the fixture.
class UObjectiveListTestSubObjective : public UGloamObjective {
  DECLARE_CLASS(UObjectiveListTestSubObjective, UGloamObjective, 0, ObjectiveListTest)
};

IMPLEMENT_CLASS(UObjectiveListTestSubObjective) {}

namespace {

class ObjectiveListTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("ObjectiveListTest"),
                                         [](FNativePackageContents& P) { P.Class<UObjectiveListTestSubObjective>(); });
    Manager = ConstructObject<UGloamObjectiveManager>();
    Manager->AddToRoot();
    Mission = ConstructObject<UGloamMissionData>(UPackage::CreatePackage(TEXT("ObjectiveListMission")), FName(TEXT("Mission")));
    Level = UPackage::CreatePackage(TEXT("ObjectiveListLevel"));
    // In storage order: a mission objective in progress, a completed subclass objective of the
    // mission (one group deeper), a level objective in progress, an entry without an objective.
    InMission = Track(ConstructObject<UGloamObjective>(Mission, FName(TEXT("InMission"))), GLOAMOBJ_Active);
    UObject* Group = ConstructObject<UGloamObjective>(Mission, FName(TEXT("Group")));
    SubDone = Track(ConstructObject<UObjectiveListTestSubObjective>(Group, FName(TEXT("SubDone"))), GLOAMOBJ_Completed);
    InLevel = Track(ConstructObject<UGloamObjective>(Level, FName(TEXT("InLevel"))), GLOAMOBJ_Active);
    // A goal in progress, which is no objective.
    Track(ConstructObject<UGloamObjectiveGoal>(Mission, FName(TEXT("Goal"))), GLOAMOBJ_Active);
  }
  void TearDown() override {
    Manager->RemoveFromRoot();
    UObject::CollectGarbage();
  }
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
};

TEST_F(ObjectiveListTest, CollectsByStateAndClassInStorageOrderAppendingToTheList) {
  // Indices into {InMission, SubDone, InLevel}.
  const struct {
    INT State;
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
    Manager->CollectObjectives(List, Case.State, Case.bExact);
    std::vector<UGloamObjective*> Expected{InLevel};
    for (INT Index : Case.Expected) Expected.push_back(Tracked[Index]);
    EXPECT_EQ(std::vector<UGloamObjective*>(List.begin(), List.end()), Expected) << Case.State << " " << Case.bExact;
  }
}

TEST_F(ObjectiveListTest, MissionObjectivesDropEverythingWithoutMissionDataAboveIt) {
  TArray<UGloamObjective*> List;
  List.AddItem(InLevel);
  List.AddItem(SubDone);
  Manager->CollectMissionObjectives(List, GLOAMOBJ_Inactive, FALSE);
  // The earlier level objective goes too; the rest keep their order.
  ASSERT_EQ(List.Num(), 3);
  EXPECT_EQ(List(0), SubDone);
  EXPECT_EQ(List(1), InMission);
  EXPECT_EQ(List(2), SubDone);
}

TEST_F(ObjectiveListTest, ATurnedInSideQuestIsCompletedAndNothingAnswersWithoutAGame) {
  Manager->OnSideQuestTurnedIn(InLevel);
  EXPECT_EQ(Manager->GetObjectiveRecordOf(InLevel)->mState, GLOAMOBJ_Completed);
  // No game is running in this test program: the queries answer as for an unregistered objective.
  EXPECT_EQ(GetObjectiveState(SubDone), GLOAMOBJ_Inactive);
  EXPECT_FALSE(IsObjectiveCompleted(SubDone));
}

}  // namespace
