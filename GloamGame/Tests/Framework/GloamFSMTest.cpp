/*
 * Drives a UGloamFSM through single Update calls and checks which owner calls and change notices
 * come out, and in what order. The owner writes each UpdateFSM call into Calls as text and each
 * StateChanged notice into Changes, while its React function lets a test ask for another state
 * from inside a call. The machine reaches its owner by two separate ways, mOwner for the calls and
 * the bound delegate for the notices, so a test can redirect one without the other. Most requests
 * are plain writes to mNextState or mbReenterState; one test goes through SetNextState.
 */
#include "GloamFSM.h"

#include "UnClassBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// An owner that records its state calls and asks for changes as each test says.
class UTestFSMOwner : public UObject, public IGloamFSMInterface {
  DECLARE_CLASS(UTestFSMOwner, UObject, 0, GloamFSMTest)

public:
  UGloamFSM* Machine = nullptr;
  std::vector<std::string> Calls;
  std::vector<INT> Changes;
  std::function<INT(BYTE, INT)> React;

  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  SCRIPT_NATIVE(void, StateChanged, (INT _NewState))
};

IMPLEMENT_CLASS(UTestFSMOwner) {
  IMPLEMENTS(IGloamFSMInterface);
  NATIVE(StateChanged);
}

UBOOL UTestFSMOwner::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  // Picked by _Kind itself, so the order must follow the GloamFSMCall_ values: 0 enter, 1 update,
  // 2 exit.
  static const char* const Kinds[] = {"enter", "update", "exit"};
  Calls.push_back(std::string(Kinds[_Kind]) + " " + std::to_string(_State));
  // The tests pass 0.25 to each Update, so this proves that enter and exit calls get the same time
  // as updates.
  EXPECT_FLOAT_EQ(_DeltaTime, 0.25f);
  // UBOOL is an integer type, so answers such as 42 or 9 reach the machine whole; without a React
  // the answer is -1.
  return (UBOOL)(React ? React(_Kind, _State) : -1);
}

void UTestFSMOwner::StateChanged(INT _NewState) { Changes.push_back(_NewState); }

namespace {

class GloamFSMTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamFSMTest"), [](FNativePackageContents& P) { P.Class<UTestFSMOwner>(); });
    Owner = ConstructObject<UTestFSMOwner>();
    Machine = ConstructObject<UGloamFSM>();
    Owner->Machine = Machine;
    Machine->mOwner = Owner;
    // The target function is found by name, so this text must stay equal to the name of the native
    // above.
    Machine->__OnStateChanged__Delegate.Bind(Owner, FName(TEXT("StateChanged")));
  }

  UTestFSMOwner* Owner = nullptr;
  UGloamFSM* Machine = nullptr;
};

TEST_F(GloamFSMTest, APendingChangeExitsEntersAndUpdatesOnce) {
  Machine->mNextState = 3;
  // The update answers 42, yet Update returns 3: once the machine has settled, the result is the
  // state.
  Owner->React = [](BYTE Call, INT) { return Call == GloamFSMCall_Update ? 42 : 0; };
  EXPECT_EQ(Machine->Update(0.25f), 3);
  EXPECT_EQ(Owner->Calls, (std::vector<std::string>{"exit 0", "enter 3", "update 3"}));
  EXPECT_EQ(Owner->Changes, (std::vector<INT>{3}));
  EXPECT_EQ(Machine->mCurrentState, 3);
  EXPECT_FALSE(Machine->mbUpdating);

  Owner->Calls.clear();
  EXPECT_EQ(Machine->Update(0.25f), 3);
  EXPECT_EQ(Owner->Calls, (std::vector<std::string>{"update 3"}));
}

TEST_F(GloamFSMTest, TheReenterFlagRunsExitAndEnterOfTheSameStateOnce) {
  Machine->mCurrentState = Machine->mNextState = 2;
  // Current and next state are equal, so without this flag the call list would be just "update 2".
  Machine->mbReenterState = 1;
  EXPECT_EQ(Machine->Update(0.25f), 2);
  EXPECT_EQ(Owner->Calls, (std::vector<std::string>{"exit 2", "enter 2", "update 2"}));
  EXPECT_EQ(Owner->Changes, (std::vector<INT>{2}));
  EXPECT_FALSE(Machine->mbReenterState);
}

TEST_F(GloamFSMTest, RequestsFromEnterAndUpdateAreServedInTheSameUpdateInOrder) {
  Machine->mNextState = 1;
  // Enter 1 asks for 2 and enter 2 for 3, so states 1 and 2 are left before they get an update.
  // Update 3 then asks for 5, which is entered and updated within the same call.
  Owner->React = [this](BYTE Call, INT State) {
    if (Call == GloamFSMCall_Enter && State < 3) Machine->mNextState = State + 1;
    if (Call == GloamFSMCall_Update && State == 3) Machine->mNextState = 5;
    return 0;
  };
  EXPECT_EQ(Machine->Update(0.25f), 5);
  EXPECT_EQ(Owner->Changes, (std::vector<INT>{1, 2, 3, 5}));
  EXPECT_EQ(Owner->Calls, (std::vector<std::string>{"exit 0", "enter 1", "exit 1", "enter 2", "exit 2", "enter 3",
                                                    "update 3", "exit 3", "enter 5", "update 5"}));
}

TEST_F(GloamFSMTest, AnOwnerThatNeverSettlesIsCutOffAtThePassLimits) {
  Machine->mNextState = 1;
  Owner->React = [this](BYTE Call, INT State) {
    // Enter 1 asks for 0 and enter 0 asks for 1, so there is a change pending after each enter.
    if (Call == GloamFSMCall_Enter) Machine->mNextState = 1 - State;
    return 7;
  };
  EXPECT_EQ(Machine->Update(0.25f), Machine->mCurrentState);
  EXPECT_EQ(Owner->Changes.size(), (size_t)(UGloamFSM::MaxPasses * UGloamFSM::MaxChangesPerPass));
  INT Updates = 0;
  // Searching backwards from position 0 can match only at the start, so this counts the entries
  // that begin with "update".
  for (const std::string& Call : Owner->Calls) Updates += Call.rfind("update", 0) == 0;
  EXPECT_EQ(Updates, UGloamFSM::MaxPasses);
  EXPECT_FALSE(Machine->mbUpdating);
  EXPECT_NE(Machine->mNextState, Machine->mCurrentState) << "the chain goes on at the next update";

  // A re-entry asked for by every update: the answer is the last update's.
  Owner->Calls.clear();
  Owner->React = [this](BYTE Call, INT) {
    if (Call == GloamFSMCall_Update) Machine->mbReenterState = 1;
    return 9;
  };
  // Drops the change left over from the chain, so that the re-entry flag alone drives this part.
  Machine->mNextState = Machine->mCurrentState;
  EXPECT_EQ(Machine->Update(0.25f), 9);
  EXPECT_FALSE(Machine->mbUpdating);
}

TEST_F(GloamFSMTest, SetNextStateOnlyRecordsAndAForceStaysUntilTheNextUpdate) {
  Machine->SetNextState(2, FALSE);
  EXPECT_TRUE(Owner->Calls.empty());
  EXPECT_EQ(Machine->mCurrentState, 0);
  // Back to the current state, forced; a later plain request does not take the force away.
  Machine->SetNextState(0, TRUE);
  Machine->SetNextState(0, FALSE);
  EXPECT_EQ(Machine->Update(0.25f), 0);
  EXPECT_EQ(Owner->Calls, (std::vector<std::string>{"exit 0", "enter 0", "update 0"}));
  EXPECT_EQ(Owner->Changes, (std::vector<INT>{0}));

  Owner->Calls.clear();
  Machine->SetNextState(0, FALSE);
  Machine->Update(0.25f);
  EXPECT_EQ(Owner->Calls, (std::vector<std::string>{"update 0"}));
}

TEST_F(GloamFSMTest, ClearingTheUpdatingFlagInAnExitKeepsTheState) {
  Machine->mNextState = 4;
  Owner->React = [this](BYTE Call, INT) {
    if (Call == GloamFSMCall_Exit) {
      // With the flag cleared, state 4 is not taken over: the enter goes to 0 and no notice is
      // sent.
      Machine->mbUpdating = 0;
      Machine->mNextState = 0;
    }
    return 0;
  };
  EXPECT_EQ(Machine->Update(0.25f), 0);
  EXPECT_EQ(Owner->Calls, (std::vector<std::string>{"exit 0", "enter 0", "update 0"}));
  EXPECT_TRUE(Owner->Changes.empty());
}

TEST_F(GloamFSMTest, StateChangesReachOnlyALiveTargetAndNoOwnerRunsNothing) {
  UTestFSMOwner* Listener = ConstructObject<UTestFSMOwner>();
  // Rebinding takes the notices away from Owner, which still gets the calls through mOwner; both
  // Changes lists therefore stay empty.
  Machine->__OnStateChanged__Delegate.Bind(Listener, FName(TEXT("StateChanged")));
  Listener->MarkPendingKill();
  Machine->mNextState = 1;
  EXPECT_EQ(Machine->Update(0.25f), 1);
  EXPECT_TRUE(Listener->Changes.empty());
  EXPECT_TRUE(Owner->Changes.empty());

  Machine->mOwner = nullptr;
  // This request stays unserved: with no owner the state remains 1, although 2 is pending.
  Machine->mNextState = 2;
  EXPECT_EQ(Machine->Update(0.25f), 1);
  EXPECT_EQ(Machine->mCurrentState, 1);
  EXPECT_FALSE(Machine->mbUpdating);
}

}  // namespace
