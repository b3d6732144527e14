// The flush-out under a real behaviour manager: the interaction "FlushOut" goes to the hiding
// object (through a slave's first master while that one stands ready), an order to hold back sends
// the NPC to support instead, and either way the NPC reports the flush-out done.
#include "Behaviors/GloamAIBehaviorFlushOut.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "GameLevelTestSupport.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamASGPManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

// A hiding object whose slave link and masters the test sets.
class ATestHidingObject : public AGloamSmartObject {
  // SetUp registers a native package under this same name for the class, so the two spellings have
  // to change together.
  DECLARE_CLASS(ATestHidingObject, AGloamSmartObject, 0, GloamAIBehaviorFlushOutTest)

public:
  // Kept apart from the master list, so a test can also set up an object that has masters and yet
  // is no slave.
  UBOOL mbSlave = FALSE;
  TArray<AActor*> mMasters;
  UBOOL IsASlave() override { return mbSlave; }
  // Overwrites whatever the caller's array held instead of adding to it.
  void GetMasterList(TArray<AActor*>& _OutMasters) override { _OutMasters = mMasters; }
};
IMPLEMENT_CLASS(ATestHidingObject) {}

namespace {

constexpr FLOAT FlushOutFrame = 0.1f;

class GloamAIBehaviorFlushOutTest : public FGameLevelTest {
protected:
  GloamAIBehaviorFlushOutTest() : FGameLevelTest(TEXT("FlushOutMap")) {}

  void SetUp() override {
    // Registered before the level starts, so the class is known by the time MakeObject first
    // spawns one.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorFlushOutTest"),
                                         [](FNativePackageContents& P) { P.Class<ATestHidingObject>(); });
    StartGameLevel();
    // A fatal assertion inside StartGameLevel only returns from that function, so the failure has
    // to be looked up here before Game is used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Game->HeroPositionManager);
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass()));
    ASSERT_TRUE(Hero);
  }

  // Wires the NPC by hand: a puppet controller, a behaviour manager of its own initialised with
  // that controller, and the hero. Returns null when the spawn fails, so callers assert on the
  // result.
  AGloamPawn_NPC* MakeNPC(const FVector& _Where) {
    auto* NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(_Where, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    if (!NPC) return nullptr;
    auto* Controller = Cast<AGloamAIController>(NPC->Controller);
    auto* Behaviors = ConstructObject<UGloamAIBehaviorManager>(NPC);
    Behaviors->Init(Controller);
    Controller->mBehaviorManager = Behaviors;
    NPC->mHero = Hero;
    // A starting value the tests can tell from FlushOutDone: it has to stay 1 while the support
    // runs and change only once the flush-out is over.
    NPC->mFlushOutState = 1;
    return NPC;
  }
  // A hiding object in play: built and begun (or not ready, when _bReady is clear).
  ATestHidingObject* MakeObject(const FVector& _Where, UBOOL _bReady = TRUE) {
    auto* Object = Level.Spawn<ATestHidingObject>(_Where);
    if (!Object) return nullptr;
    if (_bReady) Object->mSmartObjectFlags |= SOF_ConstructionValid;
    else Object->mSmartObjectFlags &= ~SOF_ConstructionValid;
    // Set for ready and unready objects alike, so the construction flag is the one thing that
    // differs between them.
    Object->bHasBegunPlay = TRUE;
    return Object;
  }
  static UGloamAIBehaviorManager* BehaviorsOf(AGloamPawn_NPC* _NPC) {
    return Cast<AGloamAIController>(_NPC->Controller)->mBehaviorManager;
  }
  // Starts a pooled flush-out and gives it one update, so the behaviour returned has already made
  // its first choice. The attack order and the target therefore have to be set on the NPC before
  // this call.
  static UGloamAIBehaviorFlushOut* Run(AGloamPawn_NPC* _NPC) {
    auto* Behavior = Cast<UGloamAIBehaviorFlushOut>(ConstructPooledObject(_NPC, UGloamAIBehaviorFlushOut::StaticClass()));
    Behavior->Init(Cast<AGloamAIController>(_NPC->Controller));
    BehaviorsOf(_NPC)->StartBehavior(Behavior);
    BehaviorsOf(_NPC)->Update(FlushOutFrame);
    return Behavior;
  }
  // Updates the NPC's behaviour manager alone; the level itself is not ticked.
  static void Tick(AGloamPawn_NPC* _NPC, INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) BehaviorsOf(_NPC)->Update(FlushOutFrame);
  }

  AGloamPawn_Hero* Hero = nullptr;
};

// All cases share the same five objects and differ in the slave flag and the order of the masters.
// Only the first master counts: with Unready before Master the answer is the spot itself, not the
// next usable master.
TEST_F(GloamAIBehaviorFlushOutTest, ASlaveHidingSpotIsFlushedThroughItsFirstMasterWhileThatOneStandsReady) {
  ATestHidingObject* Spot = MakeObject(FVector(400, 0, 100));
  ATestHidingObject* Master = MakeObject(FVector(450, 0, 100));
  ATestHidingObject* Second = MakeObject(FVector(500, 0, 100));
  ATestHidingObject* Unready = MakeObject(FVector(550, 0, 100), FALSE);
  ATestHidingObject* Gone = MakeObject(FVector(600, 0, 100));
  ASSERT_TRUE(Spot && Master && Second && Unready && Gone);
  // Only marked, so the pointer in the master list still leads to an object.
  Gone->bDeleteMe = TRUE;
  struct FCase {
    UBOOL bSlave;
    // The array behind each list lives as long as Cases itself; an FCase copied to outlive it
    // would hold a dangling list.
    std::initializer_list<AActor*> Masters;
    AGloamSmartObject* Expected;
    const char* What;
  } const Cases[] = {
      {TRUE, {Master, Second}, Master, "its first master"},
      {FALSE, {Master}, Spot, "not a slave: the spot itself"},
      {TRUE, {}, Spot, "a slave without masters"},
      {TRUE, {Unready, Master}, Spot, "a first master not built: not the second"},
      {TRUE, {Gone, Master}, Spot, "a first master being destroyed"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Spot->mbSlave = Case.bSlave;
    // Spot is reused by each case, so the masters of the case before have to go first.
    Spot->mMasters.Empty();
    for (AActor* Each : Case.Masters) Spot->mMasters.AddItem(Each);
    // A fresh NPC brings a fresh manager and mFlushOutState 1, so no behaviour carries over from
    // the case before.
    AGloamPawn_NPC* NPC = MakeNPC(FVector(200, 0, 100));
    ASSERT_TRUE(NPC);
    NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_Attack;
    NPC->mFlushOutTarget = Spot;
    UGloamAIBehaviorFlushOut* FlushOut = Run(NPC);
    EXPECT_EQ(FlushOut->GetState(), UGloamAIBehaviorFlushOut::FLUSHOUTSTATE_FlushOut);
    auto* Interact = Cast<UGloamAIBehaviorInteract>(FlushOut->mFlushOutInteraction);
    ASSERT_TRUE(Interact);
    EXPECT_EQ(Interact->mSmartObject.GetObject(), Case.Expected);
    EXPECT_EQ(Interact->mInteractionName, FName(TEXT("FlushOut")));
    EXPECT_EQ(Interact->mGotoUrgency, 3);
    // The attack order takes the interaction branch, so no support may have been made beside it.
    EXPECT_FALSE(FlushOut->mSupport);
  }
}

TEST_F(GloamAIBehaviorFlushOutTest, AnOrderToHoldBackAtTheStartSupportsWithoutInteractingAndStillReportsDone) {
  ATestHidingObject* Spot = MakeObject(FVector(400, 0, 100));
  AGloamPawn_NPC* NPC = MakeNPC(FVector(200, 0, 100));
  ASSERT_TRUE(Spot && NPC);
  NPC->mFlushOutTarget = Spot;
  NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
  // Placed round something else, it comes round the hero.
  auto* Elsewhere = ConstructObject<UGloamASGPManager>(Game);
  // Puts the NPC under another position manager first, so the check after Run shows a real move to
  // the hero's manager and not a value that was there all along.
  Elsewhere->AddNPC(NPC);
  UGloamAIBehaviorFlushOut* FlushOut = Run(NPC);
  EXPECT_EQ(NPC->mPositionManager, Game->HeroPositionManager);
  EXPECT_EQ(FlushOut->GetState(), UGloamAIBehaviorFlushOut::FLUSHOUTSTATE_Support);
  auto* Support = Cast<UGloamAIBehaviorGenericSupport>(FlushOut->mSupport);
  ASSERT_TRUE(Support);
  // Three more updates show that the support holds: no interaction turns up later, and nothing is
  // reported done early.
  Tick(NPC, 3);
  EXPECT_FALSE(FlushOut->mFlushOutInteraction);
  EXPECT_EQ(NPC->mFlushOutState, 1);

  // The support over, the flush-out counts as done.
  Support->Complete(0);
  Tick(NPC, 3);
  EXPECT_EQ(NPC->mFlushOutState, UGloamAIBehaviorFlushOut::FlushOutDone);
  EXPECT_EQ(FlushOut->GetState(), UGloamAIBehaviorFlushOut::FLUSHOUTSTATE_Done);
}

// No mFlushOutTarget is set here. The interaction is still created in the first frame, with a null
// object, and fails only in a later update, which is why it is checked before the ticks.
TEST_F(GloamAIBehaviorFlushOutTest, AnInteractionThatFailsForWantOfATargetEndsTheFlushOutAsDone) {
  AGloamPawn_NPC* NPC = MakeNPC(FVector(200, 0, 100));
  ASSERT_TRUE(NPC);
  NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_Attack;
  UGloamAIBehaviorFlushOut* FlushOut = Run(NPC);
  ASSERT_TRUE(Cast<UGloamAIBehaviorInteract>(FlushOut->mFlushOutInteraction));
  EXPECT_EQ(Cast<UGloamAIBehaviorInteract>(FlushOut->mFlushOutInteraction)->mSmartObject.GetObject(), nullptr);
  // Leaves room for the failure to reach the flush-out without fixing the frame in which it does.
  Tick(NPC, 5);
  EXPECT_FALSE(FlushOut->mFlushOutInteraction);
  EXPECT_EQ(NPC->mFlushOutState, UGloamAIBehaviorFlushOut::FlushOutDone);
  EXPECT_EQ(FlushOut->GetState(), UGloamAIBehaviorFlushOut::FLUSHOUTSTATE_Done);
}

}  // namespace
