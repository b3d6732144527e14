// AI tasks: the base's state moves and reset rule, and the composite's list with its per-task
// membership count, its forwarding of finish and update, and its running test.
#include "GloamAITask.h"

#include "UnClassBuilder.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Leaf tasks append the finish and update calls that reach them to this shared log, and the tests
// compare it with the expected calls in order. Composites are filled through AddTask, driven
// through start, finish, update and reset, and then checked by their list, their state and the
// reference counts of their members. Because the log is global, the fixture empties it around each
// test. The last test drives a composite through its script functions instead of direct C++ calls.
std::vector<std::string> GTaskCalls;
}  // namespace

// A leaf that writes down what reaches it: "<name> finish <arg>", "<name> update <arg>".
class UTestRecordingTask : public UGAIT_Simple {
  DECLARE_CLASS(UTestRecordingTask, UGAIT_Simple, 0, GloamAITaskTest)

public:
  FString mLabel;
  // The base call moves the state to finished, which the composite's running test depends on;
  // without it a finished leaf would still count as unfinished.
  void FinishTask(QWORD _Arg) override {
    Super::FinishTask(_Arg);
    GTaskCalls.push_back(std::string(*mLabel) + " finish " + std::to_string(_Arg));
  }
  // Only logs and leaves the base out, so an update changes nothing but the log.
  void UpdateTask(QWORD _Arg) override { GTaskCalls.push_back(std::string(*mLabel) + " update " + std::to_string(_Arg)); }
};
IMPLEMENT_CLASS(UTestRecordingTask) { PROPERTY(mLabel, 0); }

namespace {

using FCalls = std::vector<std::string>;

class GloamAITaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before each test but the registration outlives them, so the package is registered
    // only the first time.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAITaskTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAITaskTest"), [](FNativePackageContents& P) { P.Class<UTestRecordingTask>(); });
    }
    GTaskCalls.clear();
  }
  void TearDown() override { GTaskCalls.clear(); }

  static UTestRecordingTask* Leaf(const TCHAR* _Label, UBOOL _bWantsUpdate = FALSE) {
    auto* Task = ConstructObject<UTestRecordingTask>(UObject::GetTransientPackage());
    Task->mLabel = _Label;
    // Or-ed in so that flag bits the task already has are kept.
    if (_bWantsUpdate) Task->mTaskFlags |= UGloamAITask::TASKFLAG_WantsUpdate;
    return Task;
  }
  static UGAIT_Composite* Composite() { return ConstructObject<UGAIT_Composite>(UObject::GetTransientPackage()); }
};

// The reference count and the list can disagree: AddTask raises the count per call, while
// RemoveTask drops all entries of the task but lowers the count by one. Here A goes from 2 to 1
// with no entry left in the list.
TEST_F(GloamAITaskTest, ATaskAddedTwiceCountsTwiceAndOneRemoveTakesBothEntries) {
  UGAIT_Composite* Tree = Composite();
  UGloamAITask* A = Leaf(TEXT("A"));
  UGloamAITask* B = Leaf(TEXT("B"));
  Tree->AddTask(A);
  Tree->AddTask(B);
  Tree->AddTask(A);
  EXPECT_EQ(A->mReferenceCount, 2);
  ASSERT_EQ(Tree->mSubTasks.Num(), 3);

  Tree->RemoveTask(A);
  EXPECT_EQ(A->mReferenceCount, 1);
  ASSERT_EQ(Tree->mSubTasks.Num(), 1);
  EXPECT_EQ(Tree->mSubTasks(0), B);
  EXPECT_EQ(B->mReferenceCount, 1);

  // Not a member any more: its count still goes down.
  Tree->RemoveTask(A);
  EXPECT_EQ(A->mReferenceCount, 0);
  EXPECT_EQ(Tree->mSubTasks.Num(), 1);
}

TEST_F(GloamAITaskTest, FinishReachesEveryMemberInOrderAndTheCompositeRunsWhileOneIsUnfinished) {
  UGAIT_Composite* Tree = Composite();
  // Running means that some member is unfinished, so with no members the answer is false.
  EXPECT_FALSE(Tree->IsTaskRunning()) << "an empty composite";
  UTestRecordingTask* A = Leaf(TEXT("A"));
  UTestRecordingTask* B = Leaf(TEXT("B"));
  Tree->AddTask(A);
  Tree->AddTask(B);
  EXPECT_TRUE(Tree->IsTaskRunning()) << "members not started yet are unfinished";

  // The argument is handed on unchanged to the members, in the order they were added.
  Tree->FinishTask(7);
  EXPECT_EQ(GTaskCalls, (FCalls{"A finish 7", "B finish 7"}));
  EXPECT_EQ(Tree->mTaskState, UGloamAITask::TASKSTATE_Finished);
  EXPECT_EQ(A->mTaskState, UGloamAITask::TASKSTATE_Finished);
  EXPECT_EQ(B->mTaskState, UGloamAITask::TASKSTATE_Finished);
  EXPECT_FALSE(Tree->IsTaskRunning());

  // A member started again makes it run, whatever its own state.
  B->StartTask();
  EXPECT_EQ(B->mTaskState, UGloamAITask::TASKSTATE_Started) << "the base moves a finished task back to started";
  EXPECT_TRUE(Tree->IsTaskRunning());
  EXPECT_EQ(Tree->mTaskState, UGloamAITask::TASKSTATE_Finished);
}

// Unlike the base, a composite that has finished ignores StartTask. ResetTask brings it back to
// not started but also empties its list, so the members have to be added again before another run.
TEST_F(GloamAITaskTest, ACompositeStartsOnlyFromNotStartedAndLeavesItsMembersAlone) {
  UGAIT_Composite* Tree = Composite();
  UTestRecordingTask* A = Leaf(TEXT("A"));
  Tree->AddTask(A);
  Tree->StartTask();
  EXPECT_EQ(Tree->mTaskState, UGloamAITask::TASKSTATE_Started);
  EXPECT_EQ(A->mTaskState, UGloamAITask::TASKSTATE_NotStarted);
  Tree->FinishTask(0);
  Tree->StartTask();
  EXPECT_EQ(Tree->mTaskState, UGloamAITask::TASKSTATE_Finished);
}

TEST_F(GloamAITaskTest, UpdateReachesOnlyTheMembersThatWantIt) {
  UGAIT_Composite* Tree = Composite();
  Tree->AddTask(Leaf(TEXT("A"), TRUE));
  Tree->AddTask(Leaf(TEXT("B")));
  Tree->AddTask(Leaf(TEXT("C"), TRUE));
  // Its own bit is not asked.
  EXPECT_FALSE(Tree->WantsUpdate());
  // The value is 2^32 + 2, so a cut to 32 bits on the way to a member would log 2 instead of
  // 4294967298.
  Tree->UpdateTask(0x100000002ull);
  EXPECT_EQ(GTaskCalls, (FCalls{"A update 4294967298", "C update 4294967298"}));
}

// The fields are filled with nonzero values first, so that a field the reset skips is told apart
// from one it clears.
TEST_F(GloamAITaskTest, ResetClearsTheNativeFieldsButTheSettingAndTheOtherFlagBits) {
  UTestRecordingTask* Task = Leaf(TEXT("A"));
  Task->mTaskValue = 1;
  Task->mTaskState = UGloamAITask::TASKSTATE_Finished;
  Task->mTaskData = 2;
  Task->mTaskSetting = 3;
  Task->mTaskData2 = 4;
  // Three bits are set and only the lowest is cleared: 0x7 becomes 0x6.
  Task->mTaskFlags = 0x7;
  // The count is cleared outright, not lowered by one, so resetting a leaf directly forgets the
  // composites that still list it.
  Task->mReferenceCount = 5;
  Task->mTaskValue2 = 6;
  Task->mTaskValue3 = 7;
  Task->mTaskData3 = 8;
  EXPECT_FALSE(Task->ResetTask());
  EXPECT_EQ(Task->mTaskValue, 0);
  EXPECT_EQ(Task->mTaskState, UGloamAITask::TASKSTATE_NotStarted);
  EXPECT_EQ(Task->mTaskData, 0u);
  EXPECT_EQ(Task->mTaskSetting, 3u);
  EXPECT_EQ(Task->mTaskData2, 0u);
  EXPECT_EQ(Task->mTaskFlags, 0x6u);
  EXPECT_EQ(Task->mReferenceCount, 0);
  EXPECT_EQ(Task->mTaskValue2, 0);
  EXPECT_EQ(Task->mTaskValue3, 0);
  EXPECT_EQ(Task->mTaskData3, 0u);
}

TEST_F(GloamAITaskTest, ResettingACompositeLetsGoOfEachMemberOnceWithoutResettingIt) {
  UGAIT_Composite* Tree = Composite();
  UGAIT_Composite* Other = Composite();
  // The update wish is set so that the test can show the composite's reset leaves a member's flags
  // alone.
  UTestRecordingTask* A = Leaf(TEXT("A"), TRUE);
  UTestRecordingTask* B = Leaf(TEXT("B"));
  Tree->AddTask(A);
  Tree->AddTask(B);
  Tree->AddTask(A);
  // A's count is now 3: two from Tree and one from Other. Resetting Tree takes off one, which
  // leaves 2.
  Other->AddTask(A);
  A->StartTask();
  Tree->StartTask();
  Tree->mTaskFlags = 0x3;

  EXPECT_FALSE(Tree->ResetTask());
  EXPECT_EQ(Tree->mSubTasks.Num(), 0);
  EXPECT_EQ(Tree->mTaskState, UGloamAITask::TASKSTATE_NotStarted);
  EXPECT_EQ(Tree->mTaskFlags, 0x2u);
  // A was listed twice but is counted off once, per distinct member.
  EXPECT_EQ(A->mReferenceCount, 2);
  EXPECT_EQ(B->mReferenceCount, 0);
  EXPECT_EQ(A->mTaskState, UGloamAITask::TASKSTATE_Started);
  EXPECT_TRUE(A->WantsUpdate());
  EXPECT_EQ(Other->mSubTasks.Num(), 1);
  // Letting go of members is silent: they get neither a finish nor an update.
  EXPECT_TRUE(GTaskCalls.empty());
}

TEST_F(GloamAITaskTest, AnEntryTheCollectorClearedDoesNotHoldUpTheReset) {
  UGAIT_Composite* Tree = Composite();
  UTestRecordingTask* A = Leaf(TEXT("A"));
  Tree->AddTask(A);
  // Added straight to the array, past AddTask, to put a null entry behind a live one. The reset
  // has to step over it and still lower A's count.
  Tree->mSubTasks.AddItem(nullptr);
  Tree->ResetTask();
  EXPECT_EQ(Tree->mSubTasks.Num(), 0);
  EXPECT_EQ(A->mReferenceCount, 0);
}

TEST_F(GloamAITaskTest, ScriptBuildsAndStartsATreeThroughTheNatives) {
  UGAIT_Composite* Tree = Composite();
  UTestRecordingTask* A = Leaf(TEXT("A"));
  // Script functions are looked up by name at run time, so a missing one shows up as null here,
  // not as a build error.
  UFunction* Add = Tree->FindFunction(FName(TEXT("AddTask")));
  UFunction* Start = Tree->FindFunction(FName(TEXT("StartTask")));
  UFunction* Running = Tree->FindFunction(FName(TEXT("IsTaskRunning")));
  UFunction* Remove = Tree->FindFunction(FName(TEXT("RemoveTask")));
  ASSERT_NE(Add, nullptr);
  ASSERT_NE(Start, nullptr);
  ASSERT_NE(Running, nullptr);
  ASSERT_NE(Remove, nullptr);
  // ProcessEvent reads parameters from raw memory, so the struct has to match the function's
  // parameter layout. AddTask and RemoveTask both take one task and can share it.
  struct {
    UGloamAITask* Task;
  } TaskParms{A};
  Tree->ProcessEvent(Add, &TaskParms);
  Tree->ProcessEvent(Start, nullptr);
  EXPECT_EQ(A->mReferenceCount, 1);
  EXPECT_EQ(Tree->mTaskState, UGloamAITask::TASKSTATE_Started);
  // The return value is written back into the parameter block, so the struct holds just that.
  struct {
    UBOOL ReturnValue;
  } RunningParms{FALSE};
  Tree->ProcessEvent(Running, &RunningParms);
  EXPECT_TRUE(RunningParms.ReturnValue);
  Tree->ProcessEvent(Remove, &TaskParms);
  // Preset to the opposite of the expected answer, so the check passes only if the call really
  // writes its result.
  RunningParms.ReturnValue = TRUE;
  Tree->ProcessEvent(Running, &RunningParms);
  EXPECT_FALSE(RunningParms.ReturnValue);
  EXPECT_EQ(A->mReferenceCount, 0);
}

}  // namespace
