// The small level-script actions: ending the running verozada and entering the game.
#include "GloamGameEntrySubManager.h"
#include "GloamSeqAct_EndVerozada.h"
#include "GloamSeqAct_SE_EnterGame.h"
#include "GloamVerozada.h"
#include "UnClassBuilder.h"
#include "WorldLifeTestSupport.h"

// Counts the verozada ends it hears.
class UTestVerozadaEndCounter : public UObject {
  DECLARE_CLASS(UTestVerozadaEndCounter, UObject, 0, SmallLevelActionsTest)

public:
  INT Ends = 0;
  // Declared as a script native so that a delegate can find it by the name "Ended"; the test binds
  // it that way.
  SCRIPT_NATIVE(void, Ended, (UObject * _Component))
};
IMPLEMENT_CLASS(UTestVerozadaEndCounter) { NATIVE(Ended); }
void UTestVerozadaEndCounter::Ended(UObject*) { ++Ends; }

// Counts the times it is asked to enter the game.
class UTestGameEntrySubManager : public UGloamGameEntrySubManager {
  DECLARE_CLASS(UTestGameEntrySubManager, UGloamGameEntrySubManager, 0, SmallLevelActionsTest)

public:
  INT Entries = 0;
  void EnterGame() override { ++Entries; }
};
IMPLEMENT_CLASS(UTestGameEntrySubManager) {}

namespace {

class SmallLevelActionsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs before every test of this fixture, but the registered package outlives a test, so
    // the second run must not register it again.
    if (!UObject::IsNativePackageRegistered(TEXT("SmallLevelActionsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("SmallLevelActionsTest"), [](FNativePackageContents& P) {
        P.Class<UTestVerozadaEndCounter>();
        P.Class<UTestGameEntrySubManager>();
      });
    }
    Game = StartGame();
    ASSERT_TRUE(Game);
  }
  AWorldLifeTestGameInfo* Game = nullptr;
};

TEST_F(SmallLevelActionsTest, TheEndActionEndsOnlyARunningVerozada) {
  UGloamVerozadaManager* Manager = ConstructObject<UGloamVerozadaManager>(Game);
  Game->VerozadaManager = Manager;
  auto* Counter = ConstructObject<UTestVerozadaEndCounter>(Game);
  auto* Listener = ConstructObject<UGloamVerozadaListener>(Game);
  // The path under test runs from the action to the manager, on to its listener, and through this
  // delegate to the counter.
  Listener->__OnVerozadaEnded__Delegate.Bind(Counter, FName(TEXT("Ended")));
  Manager->AddListener(Listener);
  auto* Action = ConstructObject<UGloamSeqAct_EndVerozada>(Level->GetPackage());
  Action->Activated();
  EXPECT_EQ(Counter->Ends, 0) << "no end is told without a verozada";
  // Setting the current component by hand is enough to make a verozada count as running. The
  // second activation must clear it and tell the listener once.
  Manager->mCurrent = ConstructObject<UGloamVerozadaComponent>(Manager);
  Action->Activated();
  EXPECT_FALSE(Manager->IsVerozadaActive());
  EXPECT_EQ(Counter->Ends, 1);
}

TEST_F(SmallLevelActionsTest, EnteringTheGameAsksTheGameEntrySubManagerOnce) {
  auto* Action = ConstructObject<UGloamSeqAct_SE_EnterGame>(Level->GetPackage());
  // Has to return without a crash while the game has no sub-manager.
  Action->Activated();  // no sub-manager: nothing to ask
  auto* Entry = ConstructObject<UTestGameEntrySubManager>(Game);
  Game->GameEntrySubManager = Entry;
  Action->Activated();
  // Two activations, one entry: the first had nobody to ask and is not made up for later.
  EXPECT_EQ(Entry->Entries, 1);
}

}  // namespace
