// The execute-action-path behaviour: a guard walking a route under its machine, giving way (alone
// and in a dialogue), the interrupting stimulus, the completion an uninterruptible animation
// defers, the path record's priority and the duty builder that starts it, the pace movement-speed
// waypoints set and the interruption events of the routine's first waypoint.
#include "Behaviors/GloamAIBehaviorExecuteActionPath.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIEventStimulus.h"
#include "GloamPawnARGoto.h"
#include "GloamSeqEvt_WaypointInterrupted.h"
#include "GloamWaypointDialog.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointAttributes.h"
#include "Navigation/WaypointDialogAction.h"
#include "Navigation/WaypointPatrol.h"
#include "Navigation/WaypointPlayAnimAction.h"
#include "PlanningControllerTestSupport.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// Counts the give-way questions it is asked.
class UCountingPathBehavior : public UGloamAIBehaviorExecuteActionPath {
  // The package name given here is the one the fixture's SetUp registers, and this class is listed
  // in that registration.
  DECLARE_CLASS(UCountingPathBehavior, UGloamAIBehaviorExecuteActionPath, 0, ExecuteActionPathTest)

public:
  NOT_REFLECTED INT mGiveWayAsks = 0;
  // The question is counted before it is passed on, and the answer is still the real behaviour's.
  // A dialogue partner that asks back therefore adds to the count as well, which is how the
  // dialogue test tells who asked whom.
  UBOOL AllowsInterruption(INT _Level, INT _Reason, INT _Ask) override {
    ++mGiveWayAsks;
    return Super::AllowsInterruption(_Level, _Reason, _Ask);
  }
};
IMPLEMENT_CLASS(UCountingPathBehavior) {}

// Notes its waypoint's name each time it starts; done at its first update.
class UPathTestAction : public UWaypointAction {
  DECLARE_CLASS(UPathTestAction, UWaypointAction, 0, ExecuteActionPathTest)

public:
  // Points at the fixture's Log, which the action does not own. When it is null, the action runs
  // without logging.
  NOT_REFLECTED TArray<FString>* mLog = nullptr;
  // The name goes in at the start, so the log lists the waypoints in the order their actions
  // began. An action without an owner object leaves no entry.
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override {
    Super::Start(_Context, _OutStep);
    if (mLog && GetOwnerObject()) mLog->AddItem(GetOwnerObject()->GetName());
    return FALSE;
  }
  UBOOL Update(UActionPathExecutionContext* /*_Context*/) override { return FALSE; }
};
IMPLEMENT_CLASS(UPathTestAction) {}

namespace {

// Holds one NPC with its controller, and the route that MakeRoute lays out for it. The helpers
// come in steps: MakePath only sets a behaviour up, RunPath also hands it to the behaviour
// manager, and Frame then drives it. Tests that look at a single call use MakePath and call Start
// themselves, so that no update gets in between.
class GloamAIBehaviorExecuteActionPathTest : public FPlanningControllerTest {
protected:
  void SetUp() override {
    // SetUp runs once per test, but the registration outlasts a test. The check lets the first
    // test register the package and the later ones pass over it.
    if (!UObject::IsNativePackageRegistered(TEXT("ExecuteActionPathTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("ExecuteActionPathTest"), [](FNativePackageContents& P) {
        P.Class<UCountingPathBehavior>();
        P.Class<UPathTestAction>();
      });
    }
    FPlanningControllerTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone. Without this check the
    // spawn below would run on a half-made fixture.
    if (HasFatalFailure()) return;
    AI = SpawnNPC(FVector(400, 400, 100));
    ASSERT_TRUE(AI);
    NPC = AI->GetGloamPawn_NPC();
    ASSERT_TRUE(NPC);
  }
  // The list of give-way partners is shared state outside the fixture. Emptying it keeps a test
  // that stopped halfway through a give-way question from leaving partners behind for the next
  // one.
  void TearDown() override { GetGiveWayPartners().Empty(); }

  // A route of waypoints 150 units apart along X from (400, 400), each with a logging action.
  UActionPathObject* MakeRoute(INT _Count, const TCHAR* _Prefix = TEXT("PathTestWP")) {
    AWaypoint* Previous = nullptr;
    for (INT Index = 0; Index < _Count; ++Index) {
      // The name is the prefix followed by the index, such as PathTestWP0, and it is what the log
      // entries are compared with. A test that lays several routes in the same level passes a
      // different prefix for each.
      auto* Waypoint = Map->Level.Spawn<AWaypoint>(FVector(400.f + 150.f * Index, 400.f, 100.f), FRotator(),
                                                   FName(*FString::Printf(TEXT("%s%d"), _Prefix, Index)));
      // A null result makes the caller's ASSERT_TRUE on the path stop the test. Waypoints added
      // before the failure stay in Route.
      if (!Waypoint) return nullptr;
      auto* Action = ConstructObject<UPathTestAction>(Map->Level.GetPackage());
      // The NPC stops at each waypoint.
      Action->ActionFlags = UWaypointAction::ACTIONFLAG_CanStart | UWaypointAction::ACTIONFLAG_RequiresMovementStop;
      Action->mLog = &Log;
      Action->SetOwnerWaypoint({Waypoint, Waypoint});
      Waypoint->mActions.AddItem(Action);
      // Neighbours are linked in both directions. The forward links carry the normal walk, and a
      // run resumed backwards needs to find the waypoint it came from.
      if (Previous) {
        Previous->mNextWaypoints.AddItem(Waypoint);
        Waypoint->mPreviousWaypoints.AddItem(Previous);
      }
      // Waypoints are appended and Route is not cleared here. A test that makes a second route has
      // to empty Route first, or Route(0) below would still be the old route's first waypoint.
      Route.AddItem(Waypoint);
      Previous = Waypoint;
    }
    // Reads Route(0), so a count of zero is not allowed unless Route already holds a waypoint.
    UActionPathObject* Path = CreateActionPath(Route(0));
    // The labels are what a saved run refers to: the give-way test compares the saved index with a
    // label, and the resume test looks nodes up by them. They count from 0, so label 2 is
    // Route(2).
    if (Path) Path->LabelNodes();
    return Path;
  }

  // Takes the behaviour from the NPC's pool and sets it up without starting it. The source may be
  // null for tests that need no route. The result is null if the pooled object is not a T.
  template <class T = UGloamAIBehaviorExecuteActionPath>
  T* MakePath(AGloamAIController* _AI, AWaypoint* _Source) {
    auto* Behavior = Cast<T>(ConstructPooledObject(_AI->GetGloamPawn_NPC(), T::StaticClass()));
    if (Behavior) Behavior->Setup(_AI, _Source, nullptr);
    return Behavior;
  }

  // Runs the behaviour as the NPC's root and starts it.
  template <class T = UGloamAIBehaviorExecuteActionPath>
  T* RunPath(AGloamAIController* _AI, AWaypoint* _Source) {
    T* Behavior = MakePath<T>(_AI, _Source);
    if (!Behavior) return nullptr;
    // The update with a zero time step gets the behaviour going without letting time pass. Tests
    // can therefore look at the machine and the current waypoint before the first real frame.
    _AI->mBehaviorManager->StartBehavior(Behavior);
    _AI->mBehaviorManager->Update(0.f);
    return Behavior;
  }

  // One frame of the NPC's behaviours; a running goto is taken to its destination at once.
  void Frame(AGloamAIController* _AI, FLOAT _DeltaTime = 0.1f) {
    // The order matters: the behaviours update first and may ask for a move, then the pawn takes
    // up its requests, and only then is an active goto finished. The behaviour learns of the
    // arrival in a later update, so the moving state can be seen for at least one frame.
    AGloamPawn_NPC* Pawn = _AI->GetGloamPawn_NPC();
    _AI->mBehaviorManager->Update(_DeltaTime);
    Pawn->UpdateActionRequests(_DeltaTime);
    UGloamPawnARGoto* Request = Pawn->mGotoRequest;
    // A request that is already finishing is left alone, so FinishMove is not called on it a
    // second time.
    if (Request && Request->IsActive() && !Request->IsFinishing()) {
      // The pawn is placed before the move is finished, so that whatever reacts to the end of the
      // move finds it at the destination.
      Pawn->SetLocation(Request->mDestination);
      Request->FinishMove();
    }
  }

  // Gives the names of the machine's active states as one text, with blanks between them. Once the
  // behaviour has let go of its machine, the text is empty.
  static FString ActiveStates(const UGloamAIBehaviorExecuteActionPath* _Behavior) {
    TArray<FString> Lines;
    if (_Behavior->mMachine) _Behavior->mMachine->BroadcastToStates(Lines);
    FString Text;
    for (const FString& Line : Lines) Text += (Text.Len() ? TEXT(" ") : TEXT("")) + Line;
    return Text;
  }

  // Fills in just the kind and the place, which is what the kept-stimulus test varies.
  UGloamAIEventStimulus* Stimulus(BYTE _Type, const FVector& _Location) {
    auto* Event = ConstructObject<UGloamAIEventStimulus>(NPC);
    Event->mType = _Type;
    Event->mLocation = _Location;
    return Event;
  }

  AGloamAIPuppetController* AI = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  TArray<AWaypoint*> Route;
  TArray<FString> Log;
};

// Records the machine's states over the whole walk and compares their order with the log of
// waypoint actions. The states show that the moves happen, the log that the actions run once per
// waypoint and in route order.
TEST_F(GloamAIBehaviorExecuteActionPathTest, AGuardWalksItsRouteUnderTheMachineAndRunsEachWaypointsActions) {
  UActionPathObject* Path = MakeRoute(3);
  ASSERT_TRUE(Path);
  // The route's duty ends the routine at its last waypoint instead of starting it over.
  auto* Duty = ConstructObject<UWaypointAttribute_Duty>(Map->Level.GetPackage());
  Duty->mEndOfRoutineMode = 2;
  Duty->mRouteStartMode = 2;
  Duty->SetOwnerWaypoint({Route(0), Route(0)});
  Route(0)->mAttributes.AddItem(Duty);
  // Standing 200 units short of the first waypoint, the NPC has to walk to that one too. The
  // sequence checked below therefore begins with a move request and not with the actions.
  NPC->SetLocation(FVector(200.f, 400.f, 100.f));
  UGloamAIBehaviorExecuteActionPath* Behavior = RunPath(AI, Route(0));
  ASSERT_TRUE(Behavior);
  ASSERT_TRUE(Behavior->mMachine);
  EXPECT_TRUE(FindGameStateMachines(TEXT("Scripting Path HSM")).ContainsItem(Behavior->mMachine));
  EXPECT_EQ(NPC->mCurrentWaypoint, Route(0));
  EXPECT_TRUE(NPC->mScriptedPathFlags & AGloamPawn_NPC::SCRIPTEDPATH_Running);

  TArray<FString> Seen;
  // The walk ends when the behaviour drops its machine. The limit of 200 frames keeps a walk that
  // gets stuck from hanging the test, and the checks below then fail with the recorded states.
  for (INT Step = 0; Step < 200 && Behavior->mMachine; ++Step) {
    Frame(AI);
    // The frame just run may have been the last one. Without this second check an empty text would
    // be added to the recorded states.
    if (!Behavior->mMachine) break;
    const FString States = ActiveStates(Behavior);
    // Only changes are recorded, so a state that lasts several frames appears once. The search for
    // the exact sequence below depends on this.
    if (Seen.Num() == 0 || Seen.Last() != States) Seen.AddItem(States);
  }
  FString Order;
  for (const FString& States : Seen) Order += (Order.Len() ? TEXT(" | ") : TEXT("")) + States;
  // Each waypoint: a move asked for, walked, then its actions; the end of the route finishes it.
  EXPECT_NE(Order.InStr(TEXT("Route Requesting | Route Moving | Executing | Route Requesting | Route Moving | Executing")),
            INDEX_NONE)
      << *Order;
  EXPECT_NE(Order.InStr(TEXT("Finished")), INDEX_NONE) << *Order;
  // One entry per waypoint. A routine that started over would log the first waypoint again and
  // give more than three.
  ASSERT_EQ(Log.Num(), 3) << *Order;
  EXPECT_EQ(Log(0), TEXT("PathTestWP0"));
  EXPECT_EQ(Log(1), TEXT("PathTestWP1"));
  EXPECT_EQ(Log(2), TEXT("PathTestWP2"));
  // The walk ended as a success and left nothing registered or current.
  EXPECT_FALSE(FindGameStateMachines(TEXT("Scripting Path HSM")).ContainsItem(Behavior->mMachine));
  EXPECT_FALSE(NPC->mCurrentWaypoint);
  EXPECT_EQ(NPC->mWaypointReachedListeners.Num(), 0);
}

// Made ready to execute, the route runs the current waypoint's actions where the NPC stands.
TEST_F(GloamAIBehaviorExecuteActionPathTest, APathMadeReadyToExecuteRunsTheCurrentActionWithoutAMove) {
  UActionPathObject* Path = MakeRoute(3);
  ASSERT_TRUE(Path);
  const FVector Start(200.f, 400.f, 100.f);
  NPC->SetLocation(Start);
  UGloamAIBehaviorExecuteActionPath* Behavior = RunPath(AI, Route(0));
  ASSERT_TRUE(Behavior && Behavior->mMachine);
  // This has to come before the first timed update, because that is the update in which the route
  // would ask for its move.
  Behavior->SetReadyToExecute(NPC);
  FString States;
  for (INT Step = 0; Step < 10 && Log.Num() == 0 && Behavior->mMachine; ++Step) {
    // The updates are made by hand instead of through Frame, which would put the NPC at the
    // destination of a running goto. Here nothing in the test itself moves the pawn, so its
    // unchanged location says something about the behaviour.
    AI->mBehaviorManager->Update(0.1f);
    NPC->UpdateActionRequests(0.1f);
    States += ActiveStates(Behavior) + TEXT(" | ");
  }
  ASSERT_EQ(Log.Num(), 1) << *States;
  EXPECT_EQ(Log(0), TEXT("PathTestWP0"));
  EXPECT_EQ(States.InStr(TEXT("Moving")), INDEX_NONE) << *States;
  EXPECT_EQ(NPC->Location, Start);
}

// Asks a walking NPC to give way while its goto still runs. The path is saved and the behaviour
// ends at once, but the calming of the mindset waits until the goto has ended. It then happens
// only if the level is still the one the question was asked with.
TEST_F(GloamAIBehaviorExecuteActionPathTest, GivingWayDuringAMoveEndsThePathWithItsResumeRecordAndCalmsTheMindsetOnce) {
  ASSERT_TRUE(AI->mAwarenessMindsetManager);
  struct Case {
    const char* Name;
    INT LevelWhenGotoEnds;
    INT Expected;
  };
  // The question is asked with level 4 in both cases. If the level is still 4 when the goto ends,
  // it drops to 2. If it has become 5 in the meantime, the newer level stands and stays 5.
  for (const Case& C : {Case{"still at the requested level", 4, 2}, Case{"level changed meanwhile", 5, 5}}) {
    SCOPED_TRACE(C.Name);
    Route.Empty();
    // Both cases put their waypoints into the same level, so the names have to differ.
    UActionPathObject* Path = MakeRoute(2, C.Expected == 2 ? TEXT("GiveWayA") : TEXT("GiveWayB"));
    ASSERT_TRUE(Path);
    // The NPC stands 800 units from the first waypoint, which makes sure there is a move to
    // interrupt.
    NPC->SetLocation(FVector(-400.f, 400.f, 100.f));
    AI->mAwarenessMindsetManager->ForceMindset(4);
    ASSERT_EQ(AI->mAwarenessMindsetManager->GetCurrentLevel(), 4);
    UGloamAIBehaviorExecuteActionPath* Behavior = RunPath(AI, Route(0));
    ASSERT_TRUE(Behavior);
    // The first frame asks for the move, the next starts the goto.
    AI->mBehaviorManager->Update(0.1f);
    AI->mBehaviorManager->Update(0.1f);
    NPC->UpdateActionRequests(0.1f);
    auto* Goto = Cast<UGloamAIBehaviorGoto>(Behavior->GetRunningBehavior());
    ASSERT_TRUE(Goto);
    ASSERT_TRUE(Goto->GetRequest() && Goto->GetRequest()->IsActive());

    // Cleared first, so that the restore flags found afterwards can only have been set by giving
    // way.
    Path->mPathFlags = 0;
    // The answer is no although the behaviour ends itself in the same call: its goto is still
    // letting go, and the root is not free yet.
    EXPECT_FALSE(AI->mBehaviorManager->RootAllowsInterruption(4, 1, FALSE));
    EXPECT_TRUE(Behavior->IsEnded());
    EXPECT_TRUE(Path->mPathFlags & UActionPathObject::PATHFLAG_RestoredPending);
    EXPECT_TRUE(Path->mPathFlags & UActionPathObject::PATHFLAG_RestoredForwards);
    EXPECT_EQ(Path->mSavedNodeIndex, Route(0)->GetLabel());
    // Not before the goto has ended.
    EXPECT_EQ(AI->mAwarenessMindsetManager->GetCurrentLevel(), 4);

    // The level is changed between the question and the end of the goto, which is the span in
    // which the delayed calming could overwrite it.
    if (C.LevelWhenGotoEnds != 4) AI->mAwarenessMindsetManager->ForceMindset(C.LevelWhenGotoEnds);
    // The ended behaviour remains the root until its goto has finished, so a few updates are
    // needed before the manager drops it.
    for (INT Step = 0; Step < 10 && AI->mBehaviorManager->mRootBehavior == Behavior; ++Step) AI->mBehaviorManager->Update(0.1f);
    EXPECT_NE(AI->mBehaviorManager->mRootBehavior, Behavior);
    EXPECT_EQ(AI->mAwarenessMindsetManager->GetCurrentLevel(), C.Expected);
    // The flag marks a calming that is still owed. With it cleared, a later end of the same
    // behaviour cannot calm the mindset a second time.
    EXPECT_EQ(Behavior->mPathFlags & UGloamAIBehaviorExecuteActionPath::PATHFLAG_GiveWaySaved, 0u);
    // Puts the level back to a low one so that the next case does not begin from what this one
    // left.
    AI->mAwarenessMindsetManager->ForceMindset(1);
  }
}

// Both guards stand at the same waypoint, so each counts as the other's partner there. The test
// follows the question between the two, then checks the two situations in which the partner is not
// asked: the dialogue is running, or the partner has left the waypoint.
TEST_F(GloamAIBehaviorExecuteActionPathTest, TwoDialoguePartnersAskedToGiveWayAskEachOtherOnceAndTheSecondAnswerIsTrue) {
  AGloamAIPuppetController* OtherAI = SpawnNPC(FVector(700, 400, 100));
  ASSERT_TRUE(OtherAI);
  AGloamPawn_NPC* Other = OtherAI->GetGloamPawn_NPC();
  AIManager->RegisterPawn(NPC);
  AIManager->RegisterPawn(Other);
  UActionPathObject* Path = MakeRoute(1);
  ASSERT_TRUE(Path);
  // The route's waypoint runs the dialogue both guards talk in.
  auto* Dialog = Map->Level.Spawn<AWaypointDialog>(FVector(550, 400, 100));
  ASSERT_TRUE(Dialog);
  auto* DialogAction = ConstructObject<UWaypointAction_Dialog>(Map->Level.GetPackage());
  DialogAction->mDialog = Dialog;
  DialogAction->SetOwnerWaypoint({Route(0), Route(0)});
  Route(0)->mActions.AddItem(DialogAction);
  auto* Mine = RunPath<UCountingPathBehavior>(AI, Route(0));
  auto* Theirs = RunPath<UCountingPathBehavior>(OtherAI, Route(0));
  ASSERT_TRUE(Mine && Theirs);
  ASSERT_EQ(NPC->mCurrentWaypoint, Route(0));
  ASSERT_EQ(Other->mCurrentWaypoint, Route(0));
  for (AGloamPawn_NPC* Talker : {NPC, Other}) {
    // The talk is set up by hand on both pawns. The dialogue itself is not running yet, and that
    // difference decides the answers below.
    Talker->mDialogStatusFlags |= AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog;
    Talker->mWaypointDialog = Dialog;
  }

  // Asked once, the first asks the second, which asks the first back; the list ends it there.
  EXPECT_TRUE(AI->mBehaviorManager->RootAllowsInterruption(4, 1, FALSE));
  EXPECT_EQ(Mine->mGiveWayAsks, 2);
  EXPECT_EQ(Theirs->mGiveWayAsks, 1);
  // The list is empty again once the outer question is answered. An entry left in it would cut
  // short the next question.
  EXPECT_EQ(GetGiveWayPartners().Num(), 0);
  EXPECT_FALSE(Mine->IsEnded());
  EXPECT_FALSE(Theirs->IsEnded());

  // A dialogue under way is not left.
  Dialog->DialogFlags |= AWaypointDialog::DIALOGFLAG_Running;
  EXPECT_FALSE(AI->mBehaviorManager->RootAllowsInterruption(4, 1, FALSE));
  // The count is still 1: a running dialogue is refused before the partner is asked at all.
  EXPECT_EQ(Theirs->mGiveWayAsks, 1);
  Dialog->DialogFlags &= ~AWaypointDialog::DIALOGFLAG_Running;

  // Without a partner at the dialogue the NPC gives way at once, asking nobody.
  Other->mCurrentWaypoint = nullptr;
  EXPECT_TRUE(AI->mBehaviorManager->RootAllowsInterruption(4, 1, FALSE));
  EXPECT_EQ(Theirs->mGiveWayAsks, 1);
  for (AGloamPawn_NPC* Talker : {NPC, Other}) {
    Talker->mDialogStatusFlags &= ~AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog;
    Talker->mWaypointDialog = nullptr;
  }
}

// Yaw is counted in 65536 units to the full turn, so 910 units are about 5 degrees. At 880 the
// stimulus still counts as ahead and 0 is returned, while at 940 it is kept and 2 is returned. The
// difference has to be taken across the wrap: from 65000 to 200 is 536 + 200 = 736 units, which is
// inside.
TEST_F(GloamAIBehaviorExecuteActionPathTest, AKind55StimulusIsKeptOnceAndOnlyWhenItLiesAtLeast910UnitsOffThePawnsYaw) {
  struct Case {
    const char* Name;
    BYTE Type;
    INT PawnYaw;
    INT EventYaw;
    INT Expected;
  };
  const Case Cases[] = {
      {"straight ahead", 55, 0, 0, 0},
      {"just inside", 55, 0, 880, 0},
      {"just outside", 55, 0, 940, 2},
      {"just outside, other side", 55, 0, 65536 - 940, 2},
      {"behind", 55, 16384, 16384 + 32768, 2},
      // 65000 against 200 is 736 units once the difference wraps.
      {"across the wrap", 55, 65000, 200, 0},
      {"another kind", 54, 0, 16384, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // No route is needed and the behaviour is not started, since the answer depends on the
    // stimulus and on where the pawn faces.
    UGloamAIBehaviorExecuteActionPath* Behavior = MakePath(AI, nullptr);
    ASSERT_TRUE(Behavior);
    NPC->SetRotation(FRotator(0, C.PawnYaw, 0));
    // The event is placed 1000 units from the pawn along this direction and at the same height.
    // Its bearing from the pawn is therefore exactly the case's EventYaw.
    const FVector Direction = FRotator(0, C.EventYaw, 0).Vector();
    UGloamAIEventStimulus* Event = Stimulus(C.Type, NPC->Location + Direction * 1000.f);
    EXPECT_EQ(Behavior->HandleStimulusEvent(Event), C.Expected);
    EXPECT_EQ(Behavior->mKeptStimulus, C.Expected ? Event : nullptr);
    // Keeping a stimulus does not end the path by itself.
    EXPECT_FALSE(Behavior->IsEnded());
    if (C.Expected) {
      // A second one is not kept.
      UGloamAIEventStimulus* Second = Stimulus(55, NPC->Location - Direction * 1000.f);
      EXPECT_EQ(Behavior->HandleStimulusEvent(Second), 0);
      EXPECT_EQ(Behavior->mKeptStimulus, Event);
    }
    Behavior->Abort();
  }
}

// A completion is put off only when two things meet: the current action is an uninterruptible
// animation and the code is 2. The loop then tries both ways out of the refusal, which are asking
// a second time and letting the animation end.
TEST_F(GloamAIBehaviorExecuteActionPathTest, ACode2CompletionDuringAnUninterruptibleAnimationIsRefusedOnceAndGoesThroughWhenItEnds) {
  struct Case {
    const char* Name;
    DWORD AnimFlags;
    INT Result;
    UBOOL bRefused;
  };
  const Case Cases[] = {
      {"uninterruptible, code 2", UWaypointAction_PlayAnim::PLAYANIMFLAG_Uninterruptible, 2, TRUE},
      {"uninterruptible, code 0", UWaypointAction_PlayAnim::PLAYANIMFLAG_Uninterruptible, 0, FALSE},
      {"interruptible, code 2", 0, 2, FALSE},
  };
  for (const Case& C : Cases) {
    // In the cases that are not refused the behaviour has already ended, so both rounds check the
    // same thing there.
    for (const UBOOL bAskAgain : {FALSE, TRUE}) {
      SCOPED_TRACE(testing::Message() << C.Name << (bAskAgain ? ", asked again" : ", animation ends"));
      UGloamAIBehaviorExecuteActionPath* Behavior = MakePath(AI, nullptr);
      ASSERT_TRUE(Behavior);
      Behavior->Start();
      UActionPathExecutionContext* Run = Behavior->mExecutionContext;
      ASSERT_TRUE(Run);
      auto* Action = ConstructObject<UWaypointAction_PlayAnim>(Map->Level.GetPackage());
      Action->mPlayAnimFlags = C.AnimFlags;
      // The action and the running behaviour are put into the execution context by hand. This
      // gives the state of an animation under way without a route or a played animation.
      Run->mCurrentAction = Action;
      auto* Animation = ConstructPooledObject<UGloamAIBehaviorPlayAnim>(NPC);
      Animation->Init(AI);
      Run->mRunningBehavior = Animation;

      Behavior->Complete(C.Result);
      EXPECT_EQ(Behavior->IsEnded(), !C.bRefused);
      if (C.bRefused) {
        if (bAskAgain) {
          // The second request goes through although the animation is still set as running, so the
          // refusal holds for one request only.
          Behavior->Complete(C.Result);
        } else {
          // No further Complete is called here. The end of the animation alone carries out the
          // completion that was put off.
          Behavior->OnBehaviorEnded(Animation, GLOAMAIBEHAVIOREND_Finished);
          EXPECT_FALSE(Run->mRunningBehavior);
        }
        EXPECT_TRUE(Behavior->IsEnded());
      }
      Animation->Abort();
      Behavior->Abort();
    }
  }
}

TEST_F(GloamAIBehaviorExecuteActionPathTest, ThePathRecordsPriorityIs2UnlessTheControllerHeldAPendingOne) {
  // Zero stands for no pending priority and gives the default of 2, while a pending 3 is taken
  // over as 3.
  for (const BYTE Pending : {BYTE(0), BYTE(3)}) {
    SCOPED_TRACE(Pending);
    AI->mPendingPathPriority = Pending;
    UGloamAIBehaviorExecuteActionPath* Behavior = MakePath(AI, nullptr);
    ASSERT_TRUE(Behavior);
    Behavior->Start();
    ASSERT_TRUE(Behavior->mPathRecord);
    EXPECT_EQ(Behavior->mPathRecord->mPriority, Pending ? Pending : 2);
    // Starting uses the pending priority up, so it does not carry over to the path started after
    // this one.
    EXPECT_EQ(AI->mPendingPathPriority, 0);
    Behavior->Abort();
    // Aborting gives up the machine, the record and the execution context together, though no
    // update has run since Start.
    EXPECT_FALSE(Behavior->mMachine);
    EXPECT_FALSE(Behavior->mPathRecord);
    EXPECT_FALSE(Behavior->mExecutionContext);
  }
}

TEST_F(GloamAIBehaviorExecuteActionPathTest, ARoutineStartingInsideAPatrolJoinsItAtOnce) {
  for (const bool bInside : {false, true}) {
    SCOPED_TRACE(bInside);
    Route.Empty();
    UActionPathObject* Path = MakeRoute(3, bInside ? TEXT("InsideWP") : TEXT("OutsideWP"));
    ASSERT_TRUE(Path);
    AWaypointPatrol* Patrol = Map->Level.Spawn<AWaypointPatrol>(FVector(0, 0, 100));
    ASSERT_TRUE(Patrol);
    auto* Join = ConstructObject<UWaypointAction_JoinPatrol>(Map->Level.GetPackage());
    Join->mPatrol = Patrol;
    // The join action sits behind the waypoint's logging action. Joining in its normal turn would
    // need updates, and this test makes none.
    Route(0)->mActions.AddItem(Join);
    for (AWaypoint* Waypoint : Route) {
      if (bInside) Waypoint->mWaypointFlags |= AWaypoint::WAYPOINTSTATE_InsidePatrol;
    }
    NPC->mPatrol = nullptr;
    UGloamAIBehaviorExecuteActionPath* Behavior = MakePath(AI, Route(0));
    ASSERT_TRUE(Behavior);
    // Only Start is called, so a membership found right after it comes from the start itself.
    Behavior->Start();
    // Before any of the route's actions has run.
    EXPECT_EQ(NPC->mPatrol, bInside ? Patrol : nullptr);
    // Membership is held on both sides, by the pawn's pointer and by the patrol's list, and the
    // two have to agree.
    EXPECT_EQ(Patrol->Members.Num(), bInside ? 1 : 0);
    Behavior->Abort();
  }
}

TEST_F(GloamAIBehaviorExecuteActionPathTest, CompletingWithNoSubBehaviourOnlyCompletesAndLeavesThePathAlone) {
  UActionPathObject* Path = MakeRoute(2);
  ASSERT_TRUE(Path);
  UGloamAIBehaviorExecuteActionPath* Behavior = MakePath(AI, Route(0));
  ASSERT_TRUE(Behavior);
  Behavior->Start();
  ASSERT_FALSE(Behavior->GetRunningBehavior());
  // The flags, the saved index and the current waypoint get known values here. If completing saved
  // the path or cleared the waypoint, as giving way during a move saves it, at least one of them
  // would change.
  Path->mPathFlags = 0;
  Path->mSavedNodeIndex = 7;
  NPC->mCurrentWaypoint = Route(1);
  Behavior->Complete(2);
  EXPECT_TRUE(Behavior->IsEnded());
  EXPECT_EQ(Path->mPathFlags, 0u);
  EXPECT_EQ(Path->mSavedNodeIndex, 7);
  EXPECT_EQ(NPC->mCurrentWaypoint, Route(1));
  Behavior->End();
}

// A checkpoint's record puts a route's run where it was saved: the next start resumes there in the
// saved direction; a route with no run in its record, or none applied, starts from its first.
TEST_F(GloamAIBehaviorExecuteActionPathTest, ARouteWhoseRecordHeldARunResumesWhereItWasSavedTheOthersStartAtTheirFirst) {
  struct FCase {
    const char* Name;
    UBOOL bApply;
    DWORD Flags;
    INT Label;
    INT Current;
    INT Previous;
    BYTE Direction;
  };
  // The running flag decides whether the record is used for resuming at all, and the forwards flag
  // gives the direction. Running without forwards therefore means a walk backwards.
  const DWORD Running = FActionPathRecord::RECORDFLAG_ContextRunning;
  const DWORD Forwards = FActionPathRecord::RECORDFLAG_Forwards;
  const FCase Cases[] = {
      {"no record", FALSE, 0, 0, 0, -1, UActionPathExecutionContext::DIRECTION_Forwards},
      {"saved walking forwards", TRUE, Running | Forwards, 2, 2, 1, UActionPathExecutionContext::DIRECTION_Forwards},
      {"saved walking backwards", TRUE, Running, 1, 1, 2, UActionPathExecutionContext::DIRECTION_Backwards},
      {"saved with nobody walking", TRUE, 0, 2, 0, -1, UActionPathExecutionContext::DIRECTION_Forwards},
  };
  INT Made = 0;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Route.Empty();
    // The running number goes into the prefix, giving names such as ResumeWP0_0 and ResumeWP1_0,
    // because the cases share one level.
    UActionPathObject* Path = MakeRoute(3, *FString::Printf(TEXT("ResumeWP%d_"), Made++));
    ASSERT_TRUE(Path);
    if (Case.bApply) {
      FActionPathRecord Record;
      Record.mFlags = Case.Flags;
      Record.mNodeLabel = Case.Label;
      // The record is applied before the behaviour starts, since Start is where the path's saved
      // place is read.
      Path->ApplyCheckpointRecord(Record);
    }
    UGloamAIBehaviorExecuteActionPath* Behavior = MakePath(AI, Route(0));
    ASSERT_TRUE(Behavior);
    Behavior->Start();
    UActionPathExecutionContext* Run = Behavior->mExecutionContext;
    ASSERT_TRUE(Run);
    EXPECT_EQ(Run->mCurrentNode.mObject, Route(Case.Current));
    // The previous node is the neighbour on the side the walk came from. Resuming at label 1 gives
    // Route(0) as previous when walking forwards and Route(2) when walking backwards. After a
    // fresh start there is none.
    EXPECT_EQ(Run->mPreviousNode.mObject, Case.Previous >= 0 ? Route(Case.Previous) : nullptr);
    EXPECT_EQ(Run->mDirection, Case.Direction);
    EXPECT_EQ(NPC->mCurrentWaypoint, Route(Case.Current));
    Behavior->Abort();
  }
}

TEST_F(GloamAIBehaviorExecuteActionPathTest, TheDutyBuilderSetsThePathUpFromThePawnsCurrentWaypoint) {
  UActionPathObject* Path = MakeRoute(1);
  ASSERT_TRUE(Path);
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderDuty>(AI);
  Builder->SetController(AI);
  auto* Duty = ConstructObject<UGGA_Duty>(AI);
  NPC->mCurrentWaypoint = nullptr;
  // Without a current waypoint there is no route to take up, so the builder returns null instead
  // of an empty behaviour.
  EXPECT_FALSE(Builder->Build(Duty));
  NPC->mCurrentWaypoint = Route(0);
  // A separate object, different from the route's own path, so the check below can tell the
  // creator data from the action path.
  UObject* Creator = ConstructObject<UActionPathObject>(Map->Level.GetPackage());
  ASSERT_TRUE(Creator);
  NPC->mCurrentWaypointCreator = Creator;
  auto* Behavior = Cast<UGloamAIBehaviorExecuteActionPath>(Builder->Build(Duty));
  ASSERT_TRUE(Behavior);
  EXPECT_EQ(Behavior->mController, AI);
  EXPECT_EQ(Behavior->mActionPath, Path);
  EXPECT_EQ(Behavior->mCreatorData, Creator);
  EXPECT_EQ(Behavior->mPathName, Route(0)->GetName());
  EXPECT_TRUE(Behavior->mWaypointReachedListener);
  // The waypoint is still set at this point, so it is the kind of action alone that makes the
  // builder refuse.
  EXPECT_FALSE(Builder->Build(ConstructObject<UGGA_Idle>(AI)));
  Behavior->Abort();
  NPC->mCurrentWaypoint = nullptr;
  NPC->mCurrentWaypointCreator = nullptr;
}

// -- What the walk reads of its waypoints' attributes and events ------------------------------------

TEST_F(GloamAIBehaviorExecuteActionPathTest, AMovementSpeedWaypointSetsThePaceFromThereOnAndTheNPCsScriptedSpeedLevel) {
  UActionPathObject* Path = MakeRoute(3, TEXT("SpeedWP"));
  ASSERT_TRUE(Path);
  auto* Duty = ConstructObject<UWaypointAttribute_Duty>(Map->Level.GetPackage());
  Duty->mEndOfRoutineMode = 2;
  Duty->mRouteStartMode = 2;
  Route(0)->AddWaypointAttribute(Duty);
  // The second waypoint has none: the pace of the first holds on; any value but 3 is level 2.
  const std::pair<INT, BYTE> Speeds[] = {{0, 3}, {2, 7}};
  for (const auto& [Index, Level] : Speeds) {
    auto* Speed = ConstructObject<UWaypointAttribute_MovementSpeed>(Map->Level.GetPackage());
    Speed->mSpeedLevel = Level;
    Route(Index)->AddWaypointAttribute(Speed);
  }
  NPC->SetLocation(FVector(200.f, 400.f, 100.f));
  UGloamAIBehaviorExecuteActionPath* Behavior = RunPath(AI, Route(0));
  ASSERT_TRUE(Behavior);
  // Still 0 after the start: the first waypoint's pace is not applied until the NPC gets there.
  EXPECT_EQ(NPC->mScriptedSpeedLevel, 0);

  // Per waypoint: the urgency of the move toward it, and the NPC's level once there.
  std::map<INT, INT> MoveUrgency;
  std::vector<INT> LevelOnArrival;
  for (INT Step = 0; Step < 200 && Behavior->mMachine; ++Step) {
    // The log grows by one entry when a waypoint's action starts. Comparing its length before and
    // after the frame therefore shows an arrival.
    const INT Reached = Log.Num();
    Frame(AI);
    if (!Behavior->mMachine) break;
    // The number of waypoints already logged is also the index of the one being walked to, so it
    // serves as the key.
    if (auto* Goto = Cast<UGloamAIBehaviorGoto>(Behavior->GetRunningBehavior())) MoveUrgency[Log.Num()] = Goto->mUrgency;
    if (Log.Num() > Reached) LevelOnArrival.push_back(NPC->mScriptedSpeedLevel);
  }
  ASSERT_EQ(Log.Num(), 3);
  // The first waypoint sets 3, the second has no attribute and keeps 3, and the third holds 7,
  // which counts as 2.
  EXPECT_EQ(LevelOnArrival, (std::vector<INT>{3, 3, 2}));
  // A waypoint's own pace does not affect the move toward it. The first move has the default
  // urgency 2, and the last one still runs at 3 although its target sets level 2.
  EXPECT_EQ(MoveUrgency, (std::map<INT, INT>{{0, 2}, {1, 3}, {2, 3}}));
}

// Ends the routine between its first and second waypoint, with an interruption event placed on
// both. This tells the routine's first waypoint apart from the one the NPC is heading for.
TEST_F(GloamAIBehaviorExecuteActionPathTest, AnEarlyEndTellsTheInterruptionEventsOfTheRoutinesFirstWaypointTheNPCsTwoStates) {
  UActionPathObject* Path = MakeRoute(2, TEXT("InterruptWP"));
  ASSERT_TRUE(Path);
  USequence* Sequence = ConstructObject<USequence>(Map->Level.GetPackage());
  auto Place = [&](AWaypoint* _Waypoint) {
    auto* Event = ConstructObject<UGloamSeqEvt_WaypointInterrupted>(Sequence);
    Sequence->AddSequenceObject(Event);
    Event->Originator = _Waypoint;
    Event->RegisterEvent();
    return Event;
  };
  UGloamSeqEvt_WaypointInterrupted* AtStart = Place(Route(0));
  UGloamSeqEvt_WaypointInterrupted* AtCurrent = Place(Route(1));
  NPC->SetLocation(FVector(200.f, 400.f, 100.f));
  UGloamAIBehaviorExecuteActionPath* Behavior = RunPath(AI, Route(0));
  ASSERT_TRUE(Behavior);
  // On its way from the first waypoint to the second.
  for (INT Step = 0; Step < 200 && !(Log.Num() == 1 && Cast<UGloamAIBehaviorGoto>(Behavior->GetRunningBehavior())); ++Step) Frame(AI);
  ASSERT_TRUE(Cast<UGloamAIBehaviorGoto>(Behavior->GetRunningBehavior()));
  ASSERT_EQ(Behavior->mExecutionContext->mCurrentNode.mObject, Route(1));

  // Held by its smart object's reaction (first state off), its reaction word cleared (second on).
  NPC->mAIFlags |= AGloamPawn_NPC::NPCAI_ReactionInSmartObject;
  NPC->mAIFlags2 &= ~AGloamPawn_NPC::NPCAI2_ClearedByReaction;
  NPC->EnsureAnimComponent();
  // The bit is cleared beforehand, so finding it set afterwards proves that Complete caused it.
  NPC->mNPCFlags &= ~(1u << 10);
  // The goto to the second waypoint is still running, which makes this an early end. With no
  // sub-behaviour, completing leaves the path alone.
  Behavior->Complete(2);
  EXPECT_TRUE(NPC->mNPCFlags & (1u << 10)) << "the pawn's hub hears the routine's break (kind 11)";
  std::vector<INT> Fired;
  for (INT Index = 0; Index < AtStart->OutputLinks.Num(); ++Index) {
    // The links that received an impulse are collected by index, so an output fired by mistake
    // would show up in the comparison as well.
    if (AtStart->OutputLinks[Index].bHasImpulse) Fired.push_back(Index);
  }
  EXPECT_EQ(Fired, (std::vector<INT>{0, 2}));
  EXPECT_EQ(AtStart->Instigator, NPC);
  EXPECT_EQ(AtCurrent->TriggerCount, 0) << "only the routine's first waypoint is asked";
}

}  // namespace
