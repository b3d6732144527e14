// The built-in map's guard investigates the hero in a plain run: seen from the player start at
// 1,600 units, the hero makes him suspicious, and his suspicious planner starts the investigation
// of that sighting. Its root enters as the behaviour is made (phase 2), and the notice state in
// its first step (phase 4); the level script's listing of "Investigation HSM" falls while it runs
// and shows the root and its notice state. He turns alert half a second later, which ends it.
#include "Behaviors/GloamInvestigationHsm.h"
#include "GameStateMachineBase.h"
#include "GloamAIActionSelector.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamEngine.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"
#include "UnCoreGlobals.h"
#include "UnGameInfo.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The guard's phase byte each time his "Investigate" plan starts: its behaviour is made by then
// and not yet started.
std::vector<INT> GPlainRunInvestigatePlanPhases;
// Shared between the test and the plan watcher. It stays null until the test's loop has found the
// guard, and plans heard before that are not counted. SetUp and TearDown both clear it, so no
// pointer to a guard outlives his map.
AGloamPawn_NPC* GPlainRunGuard = nullptr;
}  // namespace

// A UObject because the listener's script delegate calls an object's function by name.
// HeardStarted must therefore stay declared with SCRIPT_NATIVE and listed with NATIVE, and the
// class must be registered (SetUp does this) before one is constructed.
class UTestMapPlainRunPlanWatcher : public UObject {
  DECLARE_CLASS(UTestMapPlainRunPlanWatcher, UObject, 0, TestMapGuardInvestigationPlainRunTest)

public:
  UGloamAIActionSelector* mSelector = nullptr;
  SCRIPT_NATIVE(void, HeardStarted, (INT _PlanID))
};
IMPLEMENT_CLASS(UTestMapPlainRunPlanWatcher) { NATIVE(HeardStarted); }
// Runs inside the level's tick, when the selector reports a plan. The plan's number is not needed,
// since the plan is read from the selector as its current one. A missing selector, plan or goal is
// passed over.
void UTestMapPlainRunPlanWatcher::HeardStarted(INT /*_PlanID*/) {
  const UGloamAIPlan* Plan = mSelector ? mSelector->mCurrentPlan : nullptr;
  if (!Plan || !Plan->mGoal || Plan->mGoal->mName != TEXT("Investigate") || !GPlainRunGuard) return;
  // The goal's name alone is not enough: the plan counts only if the step it is on is the
  // investigate action, so the recorded phase belongs to that step's start.
  if (!Cast<UGGA_Investigate>(mSelector->mCurrentStep)) return;
  GPlainRunInvestigatePlanPhases.push_back(GPlainRunGuard->mInvestigationPhase);
}

namespace {

constexpr FLOAT PlainRunFrameTime = 1.f / 30.f;

class TestMapGuardInvestigationPlainRunTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    // SetUp runs once for each test of the fixture, but the package stays registered for the life
    // of the process, so a second run must skip this.
    if (!UObject::IsNativePackageRegistered(TEXT("TestMapGuardInvestigationPlainRunTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("TestMapGuardInvestigationPlainRunTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestMapPlainRunPlanWatcher>(); });
    }
    // The test advances this global counter itself, once for each tick, and TearDown puts the old
    // value back for the tests that follow.
    SavedFrame = GFrameCounter;
    Console = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
    // The fixture's plain C++ pointer does not keep the engine object from being garbage
    // collected; the root set does, until TearDown.
    Console->AddToRoot();
    ConsoleRoute = APlayerController::OnPlayerExec.Add(
        [this](APlayerController*, const TCHAR* _Cmd, FOutputDevice& _Ar) { return Console->ExecGloamCommand(_Cmd, _Ar) != FALSE; });
    GPlainRunInvestigatePlanPhases.clear();
    GPlainRunGuard = nullptr;
  }
  void TearDown() override {
    // The hook goes first: its lambda captures the fixture and calls the console object, so no
    // command may arrive once that object has left the root set.
    ConsoleRoute = FHookRegistration();
    if (Console) Console->RemoveFromRoot();
    GFrameCounter = SavedFrame;
    GPlainRunGuard = nullptr;
    ShippedBuilderPairsTest::TearDown();
  }
  // Looks only among the behaviours already started, so an investigation that is made but not yet
  // started gives null, as does a guard without a controller or behaviour manager.
  static UGloamAIBehaviorInvestigateDisturbance* RunningInvestigation(AGloamPawn_NPC* _Guard) {
    auto* Controller = Cast<AGloamAIController>(_Guard->Controller);
    UGloamAIBehaviorManager* Manager = Controller ? Controller->mBehaviorManager : nullptr;
    if (!Manager) return nullptr;
    for (UGloamAIBehavior* Behavior : Manager->mStartedBehaviors) {
      if (auto* Investigation = Cast<UGloamAIBehaviorInvestigateDisturbance>(Behavior)) return Investigation;
    }
    return nullptr;
  }

  QWORD SavedFrame = 0;
  UGloamEngine* Console = nullptr;
  FHookRegistration ConsoleRoute;
};

TEST_F(TestMapGuardInvestigationPlainRunTest, TheSuspiciousGuardInvestigatesTheHeroAndTheScriptListsTheMachineWhileItNotices) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FScopedLogCapture Log;
  auto* Player = Cast<APlayerController>(Map.Hero->Controller);
  ASSERT_NE(Player, nullptr);
  Player->Player = ConstructObject<ULocalPlayer>(Map.Level.GetPackage());
  Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
  Map.Game->RegisterPawn(Map.Hero);
  AActor* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_TRUE(Spawner);
  Map.Level.BeginPlay();

  AGloamPawn_NPC* Guard = nullptr;
  UGloamAIBehaviorInvestigateDisturbance* Seen = nullptr;
  FLOAT StartedAt = -1.f, EndedAt = -1.f, ListedAt = -1.f;
  INT FirstPhase = -1;
  INT FirstChildTypeId = 0;
  UBOOL bPhaseLeftNotice = FALSE;
  // Frames count from 1, so Now is the level's time at the end of the tick: frame 30 gives 1.0 s.
  // The loop stops early once the investigation has ended.
  for (INT Frame = 1; Frame <= appTrunc(5.f / PlainRunFrameTime) && EndedAt < 0.f; ++Frame) {
    Map.Level.Tick(PlainRunFrameTime);
    ++GFrameCounter;
    const FLOAT Now = Frame * PlainRunFrameTime;
    // Checked before the guard is looked for, so that the continue further down cannot skip a
    // frame's log. Only the first frame holding the listing is kept.
    if (ListedAt < 0.f && Log.Contains(TEXT("Investigation HSM: "))) ListedAt = Now;
    if (!Guard) {
      for (AActor* Actor : Map.Level.GetLevel()->Actors) {
        auto* NPC = Cast<AGloamPawn_NPC>(Actor);
        // Being spawned is not enough: he must also have his event manager and at least one sensor
        // configuration, so he is taken only once he is set up.
        if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner && NPC->mEventManager && NPC->mSensorConfigs.Num()) Guard = NPC;
      }
      auto* AI = Guard ? Cast<AGloamAIController>(Guard->Controller) : nullptr;
      // Entered only in the frame in which the guard is found, so the listener is added once. His
      // selector must exist by then for his plans to be heard.
      if (AI && AI->mActionSelector) {
        GPlainRunGuard = Guard;
        auto* Watcher = ConstructObject<UTestMapPlainRunPlanWatcher>(Guard);
        Watcher->mSelector = AI->mActionSelector;
        auto* Listener = ConstructObject<UGloamAIActionSelectorListener>(Guard);
        Listener->__OnPlanStarted__Delegate.Bind(Watcher, FName(TEXT("HeardStarted")));
        AI->mActionSelector->mListeners.AddItem(Listener);
      }
      continue;
    }
    UGloamAIBehaviorInvestigateDisturbance* Running = RunningInvestigation(Guard);
    // Only the first investigation is kept. Its phase and states are read after the tick, so the
    // plan's start can record 2 and this frame can already read 4.
    if (Running && !Seen) {
      Seen = Running;
      StartedAt = Now;
      FirstPhase = Guard->mInvestigationPhase;
      const FGameState* Root = Running->mMachine ? Running->mMachine->GetRootState() : nullptr;
      // The state directly above the root. Without a machine, root or child the type id stays 0,
      // and the comparison with the notice state after the loop fails instead of reading through
      // null.
      const FGameState* Child = Root ? Running->mMachine->GetStateAbove(Root) : nullptr;
      EXPECT_TRUE(Root && Root->GetStateTypeId() == InvestigationRootState::StaticStateTypeId());
      FirstChildTypeId = Child ? Child->GetStateTypeId() : 0;
    }
    // Judged only while the same behaviour still runs, so whatever its ending does to the phase is
    // not counted against the notice state.
    if (Seen && Running == Seen && Guard->mInvestigationPhase != 4) bPhaseLeftNotice = TRUE;
    // Compares objects instead of testing for null, so a second investigation taking the place of
    // the first also counts as its end.
    if (Seen && Running != Seen) EndedAt = Now;
  }
  ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";
  ASSERT_NE(Seen, nullptr) << "the guard never investigated";
  EXPECT_GE(StartedAt, 3.5f) << "before the hero was back in his sight";

  // The root entered as the plan's behaviour was made; noticing, in its first step, makes it 4.
  ASSERT_EQ(GPlainRunInvestigatePlanPhases.size(), 1u);
  EXPECT_EQ(GPlainRunInvestigatePlanPhases[0], 2);
  EXPECT_EQ(FirstPhase, 4);
  EXPECT_EQ(FirstChildTypeId, InvestigationNoticeState::StaticStateTypeId()) << "a first sighting is noticed";
  EXPECT_FALSE(bPhaseLeftNotice) << "he notices him all along";
  EXPECT_GT(EndedAt, StartedAt) << "his alert ends it within the run's five seconds";

  // The script's listing fell while it ran: the machine, its root, then its notice state.
  ASSERT_GT(ListedAt, StartedAt) << "listed before it started (or never)";
  EXPECT_LT(ListedAt, EndedAt) << "listed after it ended";
  const std::vector<FOutputDeviceMemory::FLine> Lines = Log.GetLines();
  INT Headers = 0;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (Lines[i].Text.InStr(TEXT("Investigation HSM: ")) == INDEX_NONE) continue;
    ++Headers;
    // The two lines after the header are read next, so a listing cut off at the end of the log
    // must stop the test here.
    ASSERT_LT(i + 2, Lines.size());
    EXPECT_STREQ(*Lines[i + 1].Text, TEXT("  InvestigationRootState"));
    // The listing may fall later than the first step, so the recheck state is accepted here too,
    // while the first frame's check accepts the notice state alone.
    EXPECT_TRUE(Lines[i + 2].Text == FString(TEXT("  InvestigationNoticeState")) ||
                Lines[i + 2].Text == FString(TEXT("  InvestigationRecheckState")))
        << *Lines[i + 2].Text;
  }
  // Also guards the loop above, which would pass without checking anything if no header had been
  // logged.
  EXPECT_EQ(Headers, 1);
  EXPECT_FALSE(Log.Contains(TEXT("No state machine named \"Investigation HSM\"")));
}

}  // namespace
