/*
 * Exercises a queue of delayed commands: when they run, in what order, and what drops them unrun.
 * Commands report by adding a label to one shared list, which the tests compare with the expected
 * order. A second kind of command calls back into the manager while it is running, to cover
 * changes to the queue in the middle of a tick. Each test starts with an empty list and a new
 * manager.
 */
#include "GloamCommandManager.h"

#include "UnObject.h"
#include "UnPackage.h"
#include "UnPhysMaterial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Kept outside the commands because the manager runs its own copies; a result stored in a command
// would stay in a copy the test cannot see.
std::vector<std::string> GRan;

// Records its label when it runs; a refused one never does.
class FRecordCommand : public TGloamCommand<FRecordCommand> {
public:
  FRecordCommand(UObject* _Object, const char* _Label) : TGloamCommand(_Object), mLabel(_Label) {}
  void Execute() override { GRan.push_back(mLabel); }
  std::string mLabel;
};

// Runs a step of its own on the manager from inside Execute.
class FReentrantCommand : public TGloamCommand<FReentrantCommand> {
public:
  FReentrantCommand(UObject* _Object, UGloamCommandManager* _Manager, bool _bLoadCheckpoint)
      : TGloamCommand(_Object), mManager(_Manager), mbLoadCheckpoint(_bLoadCheckpoint) {}
  // Notes itself before touching the manager, so its label comes ahead of anything its step
  // causes. The 40 additions make the queue grow well beyond its size while the tick is still
  // working through it.
  void Execute() override {
    GRan.push_back("reentrant");
    if (mbLoadCheckpoint) {
      mManager->PreLoadCheckpoint();
    } else {
      for (int i = 0; i < 40; ++i) mManager->AddCommand(FRecordCommand(mObject, "added"), 0.f);
    }
  }
  // Borrowed from the test, which keeps the manager alive while its commands run.
  UGloamCommandManager* mManager;
  bool mbLoadCheckpoint;
};

class GloamCommandManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    GRan.clear();
    Manager = ConstructObject<UGloamCommandManager>(UObject::GetTransientPackage());
    Object = ConstructObject<UPhysicalMaterial>(UObject::GetTransientPackage());
  }
  UGloamCommandManager* Manager = nullptr;
  UObject* Object = nullptr;
};

TEST_F(GloamCommandManagerTest, ACommandRunsOnTheFirstTickAfterItsDelayRanOut) {
  Manager->AddCommand(FRecordCommand(Object, "half"), 0.5f);
  // The delay left is 0.5, then 0.3, 0.1 and -0.1 after three ticks. A tick checks the delay
  // before it subtracts, so the command runs on the fourth tick and not on the third, which uses
  // the delay up.
  for (int Tick = 1; Tick <= 3; ++Tick) {
    Manager->Tick(0.2f);
    EXPECT_TRUE(GRan.empty()) << "tick " << Tick;
  }
  Manager->Tick(0.2f);
  EXPECT_EQ(GRan, std::vector<std::string>{"half"});
  EXPECT_EQ(Manager->mCommands.Num(), 0);
}

TEST_F(GloamCommandManagerTest, CommandsOfDelayZeroRunOnTheNextTickInTheOrderAdded) {
  FRecordCommand First(Object, "first");
  Manager->AddCommand(First, 0.f);
  First.mLabel = "changed after adding";
  Manager->AddCommand(FRecordCommand(Object, "second"), 0.f);
  EXPECT_TRUE(GRan.empty());
  // A tick of no length is enough, since a delay of 0 has already run out.
  Manager->Tick(0.f);
  EXPECT_EQ(GRan, (std::vector<std::string>{"first", "second"})) << "the queue holds its own copies";
}

TEST_F(GloamCommandManagerTest, ARefusedCommandIsDroppedUnrun) {
  UObject* Gone = ConstructObject<UPhysicalMaterial>(UObject::GetTransientPackage());
  Manager->AddCommand(FRecordCommand(Gone, "gone"), 0.f);
  Manager->AddCommand(FRecordCommand(nullptr, "none"), 0.f);
  Manager->AddCommand(FRecordCommand(Object, "kept"), 0.f);
  // Marked after the command was added, so the object must be checked when the command is due and
  // not only when it is queued.
  Gone->MarkPendingKill();
  Manager->Tick(0.1f);
  EXPECT_EQ(GRan, std::vector<std::string>{"kept"});
  EXPECT_EQ(Manager->mCommands.Num(), 0);
}

TEST_F(GloamCommandManagerTest, ACheckpointLoadDropsPendingCommandsUnrun) {
  Manager->AddCommand(FRecordCommand(Object, "now"), 0.f);
  Manager->AddCommand(FRecordCommand(Object, "later"), 1.f);
  Manager->PreLoadCheckpoint();
  EXPECT_EQ(Manager->mCommands.Num(), 0);
  // Five seconds go by, well past the longest delay of 1, so a command that was only postponed
  // would have run.
  for (int Tick = 0; Tick < 5; ++Tick) Manager->Tick(1.f);
  EXPECT_TRUE(GRan.empty());
}

TEST_F(GloamCommandManagerTest, ACheckpointLoadInsideACommandDropsTheOthersDueOnThatTick) {
  Manager->AddCommand(FReentrantCommand(Object, Manager, true), 0.f);
  Manager->AddCommand(FRecordCommand(Object, "due too"), 0.f);
  Manager->AddCommand(FRecordCommand(Object, "waiting"), 1.f);
  // Both commands of delay 0 are due on this tick. The first one loads the checkpoint, and the
  // second must not run although its turn had already come.
  Manager->Tick(0.5f);
  EXPECT_EQ(GRan, std::vector<std::string>{"reentrant"});
  // Two more seconds would also bring up the command that was waiting for 1.
  for (int Tick = 0; Tick < 4; ++Tick) Manager->Tick(0.5f);
  EXPECT_EQ(GRan, std::vector<std::string>{"reentrant"});
}

TEST_F(GloamCommandManagerTest, CommandsQueuedByACommandRunOnTheFollowingTick) {
  Manager->AddCommand(FReentrantCommand(Object, Manager, false), 0.f);
  Manager->AddCommand(FRecordCommand(Object, "after"), 0.f);
  Manager->Tick(0.f);
  EXPECT_EQ(GRan, (std::vector<std::string>{"reentrant", "after"}));
  // The added commands have delay 0 as well, yet they stay queued until the next tick. Otherwise a
  // command that queues itself again could keep one tick going forever.
  EXPECT_EQ(Manager->mCommands.Num(), 40);
  Manager->Tick(0.f);
  // Two labels from the first tick and 40 from the second.
  EXPECT_EQ(GRan.size(), 42u);
  EXPECT_EQ(GRan.back(), "added");
}

TEST_F(GloamCommandManagerTest, TheCollectorKeepsTheObjectsOfPendingCommands) {
  UObject* Held = ConstructObject<UPhysicalMaterial>(UObject::GetTransientPackage());
  UObject* Loose = ConstructObject<UPhysicalMaterial>(UObject::GetTransientPackage());
  // The paths are taken now, since a collected object can no longer be asked for its name.
  const FString HeldName = Held->GetPathName();
  const FString LooseName = Loose->GetPathName();
  // The collector reaches Held only through the manager, so the manager itself has to survive the
  // collection.
  Manager->AddToRoot();
  Manager->AddCommand(FRecordCommand(Held, "held"), 5.f);
  UObject::CollectGarbage();
  EXPECT_EQ(UObject::StaticFindObject(UPhysicalMaterial::StaticClass(), nullptr, *HeldName), Held);
  // Nothing refers to Loose except a local pointer, which the collector does not see. Its absence
  // proves that the collection really removes such objects and that Held was kept by its command.
  EXPECT_EQ(UObject::StaticFindObject(UPhysicalMaterial::StaticClass(), nullptr, *LooseName), nullptr);
  Manager->ClearCommands();
  Manager->RemoveFromRoot();
}

}  // namespace
