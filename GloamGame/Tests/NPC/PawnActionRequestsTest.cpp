// The NPC's action requests: a queued request starts once every running one accepts it, the running
// ones are ticked last to first, each runs its four-state machine, and the listeners hear its course.
#include "GloamBarkParams.h"
#include "GloamPawnARGoto.h"
#include "GloamPawnActionRequest.h"
#include "GloamPawnActionRequestListenerInterface.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "WorldLifeTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

// A request that turns each hook into a line of the fixture's log, so one list shows the order of
// calls across several requests. Apart from EnterRunning the hooks do not call the base class, so
// what the base does in them has to be tested through a qualified call, as the bark test does with
// HandleAudioCue.
class UActionRequestsTestRequest : public UGloamPawnActionRequest {
  DECLARE_CLASS(UActionRequestsTestRequest, UGloamPawnActionRequest, 0, PawnActionRequestsTest)

public:
  // Borrowed from the fixture and used without a check. A request made without it crashes at its
  // first hook, so make them through the fixture's Request().
  std::vector<std::string>* mLog = nullptr;
  std::string mTag;
  // Running updates until it completes; 0 never completes.
  INT mTicksLeft = 0;
  // Completed by its first running update.
  std::vector<UGloamPawnActionRequest*> mCompletesOnTick;

  void Log(const std::string& _What) { mLog->push_back(_What + " " + mTag); }
  // The base runs first, so "enter" is logged once the base part of the entry is done.
  void EnterRunning(FLOAT _DeltaTime) override {
    Super::EnterRunning(_DeltaTime);
    Log("enter");
  }
  // "tick" is logged before anything is completed, so the "end" lines it causes follow it. With
  // mTicksLeft 1 the first update counts down to 0 and completes; with 0 the first test fails and
  // the count never goes below zero.
  void UpdateRunning(FLOAT) override {
    Log("tick");
    for (UGloamPawnActionRequest* Other : mCompletesOnTick) Other->Complete();
    // Emptied so that a second update does not complete the same requests again.
    mCompletesOnTick.clear();
    if (mTicksLeft > 0 && --mTicksLeft == 0) Complete();
  }
  void OnActivated() override { Log("on"); }
  void OnAIDeactivated() override { Log("off"); }
  void OnEnded() override { Log("end"); }
  void OnExpired() override { Log("expired"); }
  void HandleAudioCue(AGloamPawn_NPC*, FGloamBarkParams&, UObject*) override { Log("cue"); }
};

IMPLEMENT_CLASS(UActionRequestsTestRequest) {}

// Hears the codes of the pawn's action requests, and its navigation news.
class UActionRequestsTestListener : public UObject, public IGloamPawnActionRequestListenerInterface {
  DECLARE_CLASS(UActionRequestsTestListener, UObject, 0, PawnActionRequestsTest)

public:
  std::vector<std::string>* mLog = nullptr;
  // Declared as a script native because the navigation delegate is bound to it by name.
  SCRIPT_NATIVE(void, Navigated, (INT _RequestID))
  void Hear(const char* _What, UObject* _Request) {
    // The tag tells test requests apart; a null request reads "none", and a request of another
    // class reads "goto", which suffices because the goto is the only other kind used with this
    // listener.
    auto* Request = Cast<UActionRequestsTestRequest>(_Request);
    mLog->push_back(std::string(_What) + " " + (Request ? Request->mTag : _Request ? "goto" : "none"));
  }
  void OnRequestedActionStarted(UObject* _Request) override { Hear("started", _Request); }
  void OnRequestedActionQueued(UObject* _Request) override { Hear("queued", _Request); }
  // Logged as "completed", to keep it apart from the "end" that the request's own OnEnded writes.
  void OnRequestedActionEnded(UObject* _Request) override { Hear("completed", _Request); }
  void OnRequestedActionCancelled(UObject* _Request) override { Hear("cancelled", _Request); }
  void OnRequestedActionWillNotPlay(UObject* _Request) override { Hear("not played", _Request); }
};
IMPLEMENT_CLASS(UActionRequestsTestListener) {
  IMPLEMENTS(IGloamPawnActionRequestListenerInterface);
  NATIVE(Navigated);
}
void UActionRequestsTestListener::Navigated(INT _RequestID) { mLog->push_back("navigated " + std::to_string(_RequestID)); }

namespace {

using FLog = std::vector<std::string>;

class PawnActionRequestsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("PawnActionRequestsTest"), [](FNativePackageContents& P) {
      P.Class<UActionRequestsTestRequest>();
      P.Class<UActionRequestsTestListener>();
    });
    ASSERT_NE(StartGame(), nullptr);
    NPC = SpawnNPC(FVector(300, 0, 100));
    ASSERT_NE(NPC, nullptr);
    // The same pawn seen through its interface, for the calls that take the request as an argument
    // instead of being made on the request.
    Executor = InterfaceCast<IGloamPawnActionRequestExecutor>(NPC);
    ASSERT_NE(Executor, nullptr);
  }
  // Gives null when the spawn fails or yields another class, so callers check the result before
  // use.
  AGloamPawn_NPC* SpawnNPC(const FVector& _At) {
    return Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  }
  // Makes a request without queueing it. By default it blocks and never completes, so a test that
  // passes only a tag gets one that stays active until something ends it.
  UActionRequestsTestRequest* Request(const char* _Tag, INT _Ticks = 0, UBOOL _bNonBlocking = FALSE) {
    auto* Made = ConstructObject<UActionRequestsTestRequest>(NPC);
    Made->mLog = &Log;
    Made->mTag = _Tag;
    Made->mTicksLeft = _Ticks;
    Made->mbNonBlocking = _bNonBlocking ? 1 : 0;
    return Made;
  }
  // Called only by tests that want the listener's lines. With it, queueing and starting add
  // "queued" and "started" entries, which would break the exact logs expected elsewhere.
  void Listen() {
    auto* Listener = ConstructObject<UActionRequestsTestListener>(NPC);
    Listener->mLog = &Log;
    NPC->AddActionRequestListenerPair(Listener, Listener);
    mListener = Listener;
  }

  AGloamPawn_NPC* NPC = nullptr;
  IGloamPawnActionRequestExecutor* Executor = nullptr;
  UActionRequestsTestListener* mListener = nullptr;
  FLog Log;
};

// Goes through the four pairings: only blocking against blocking has to wait. One non-blocking
// side, whether running or new, is enough to start at once.
TEST_F(PawnActionRequestsTest, AQueuedRequestWaitsBehindABlockingOneUnlessEitherSideIsNonBlocking) {
  struct FCase {
    UBOOL bActiveNonBlocking, bNewNonBlocking, bStartsAtOnce;
  };
  for (const FCase& Case : {FCase{FALSE, FALSE, FALSE}, FCase{TRUE, FALSE, TRUE}, FCase{FALSE, TRUE, TRUE}, FCase{TRUE, TRUE, TRUE}}) {
    SCOPED_TRACE(testing::Message() << "active " << Case.bActiveNonBlocking << ", new " << Case.bNewNonBlocking);
    NPC->CancelAllActionRequests(0);
    auto* Active = Request("A", 0, Case.bActiveNonBlocking);
    ASSERT_TRUE(Active->Queue(NPC));
    NPC->UpdateActionRequests(0.1f);
    ASSERT_TRUE(Active->IsActive());
    auto* New = Request("N", 0, Case.bNewNonBlocking);
    ASSERT_TRUE(New->Queue(NPC));
    // Cleared after the active request's first update, so the count below sees only the frame in
    // which the new one may start.
    Log.clear();
    NPC->UpdateActionRequests(0.1f);
    EXPECT_EQ(New->IsActive(), Case.bStartsAtOnce);
    EXPECT_EQ(New->IsQueued(), !Case.bStartsAtOnce);
    // Started, it runs its first update in the same frame.
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "tick N"), Case.bStartsAtOnce ? 1 : 0);
    NPC->CancelAllActionRequests(0);
    // In the first case the new request is still waiting rather than running, so it is also
    // cancelled by itself; left in the queue it could start during the next case.
    Executor->CancelActionRequest(New, 0);
  }
}

TEST_F(PawnActionRequestsTest, BehindNonBlockingOnesSeveralRequestsStartInOneFrameAndTheTickEndsWhenNothingMoves) {
  auto* Aside = Request("S", 0, TRUE);
  Aside->Queue(NPC);
  NPC->UpdateActionRequests(0.1f);
  // A blocking request ending in its update lets the next blocking one start in the same frame,
  // and that one is ticked then too; the one aside is ticked once.
  auto* First = Request("F", 1);
  // Never completes by itself, so it is still active at the end of the frame. It cannot start
  // beside F, since both block.
  auto* Second = Request("G", 0);
  First->Queue(NPC);
  Second->Queue(NPC);
  Log.clear();
  NPC->UpdateActionRequests(0.1f);
  // S is at index 0 and F at 1, so F is ticked first and ends. S still gets its tick before the
  // queue is looked at again; then G starts and is ticked, without a second "tick S".
  EXPECT_EQ(Log, (FLog{"on F", "enter F", "tick F", "end F", "tick S", "on G", "enter G", "tick G"}));
  EXPECT_TRUE(Second->IsActive());

  // A queued request that can never start (it is being destroyed) beside non-blocking ones only:
  // the frame still ends, each running request ticked once.
  NPC->CancelAllActionRequests(0);
  auto* Again = Request("T", 0, TRUE);
  Again->Queue(NPC);
  NPC->UpdateActionRequests(0.1f);
  auto* Dying = Request("D");
  Dying->Queue(NPC);
  // The request stays in the queue but cannot start. The frame therefore has to end when a pass
  // starts nothing, not when the queue is empty, or it would go round for ever.
  Dying->MarkPendingKill();
  Log.clear();
  NPC->UpdateActionRequests(0.1f);
  EXPECT_EQ(Log, (FLog{"tick T"}));
  EXPECT_TRUE(NPC->IsQueuedActionRequest(Dying));
}

// Guards the backward walk over a list that shrinks under it. With A, B, C, D at 0 to 3, D's tick
// removes 1 and 2 and leaves A, D. Stepping on by index alone would meet D again at 1, so the walk
// must know which requests it has already ticked.
TEST_F(PawnActionRequestsTest, ATickThatCompletesRequestsBelowItTicksNoneTwiceAndNoneThatLeft) {
  auto* A = Request("A", 0, TRUE);
  auto* B = Request("B", 0, TRUE);
  auto* C = Request("C", 0, TRUE);
  auto* D = Request("D", 0, TRUE);
  for (auto* R : {A, B, C, D}) R->Queue(NPC);
  NPC->UpdateActionRequests(0.1f);
  // D, ticked first, completes B and C; A is still ticked, D only once.
  D->mCompletesOnTick = {B, C};
  Log.clear();
  NPC->UpdateActionRequests(0.1f);
  EXPECT_EQ(Log, (FLog{"tick D", "end B", "end C", "tick A"}));
  ASSERT_EQ(NPC->mActiveActionRequests.Num(), 2);
}

// Follows the machine from none at all, through its first tick, to its reuse. Before the first
// start GetState gives -1; one frame then takes the request through its starting state into
// running and on to its first update.
TEST_F(PawnActionRequestsTest, ARequestsMachineEntersRunningInItsFirstTickAndRefusesOtherCalls) {
  auto* A = Request("A");
  // Without a machine nothing is called, though the call is a valid one.
  EXPECT_TRUE(A->UpdateFSM(GloamFSMCall_Enter, UGloamPawnActionRequest::ARSTATE_Running, 0.f));
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(A->GetState(), -1);
  A->Queue(NPC);
  NPC->UpdateActionRequests(0.1f);
  EXPECT_EQ(A->GetState(), UGloamPawnActionRequest::ARSTATE_Running);
  EXPECT_EQ(Log, (FLog{"on A", "enter A", "tick A"}));
  Log.clear();
  // These three calls are refused without reaching a hook: call 3 is not a known one, and states 4
  // and -1 lie outside the four states 0 to 3.
  EXPECT_FALSE(A->UpdateFSM(3, UGloamPawnActionRequest::ARSTATE_Running, 0.f));
  EXPECT_FALSE(A->UpdateFSM(GloamFSMCall_Enter, 4, 0.f));
  EXPECT_FALSE(A->UpdateFSM(GloamFSMCall_Enter, -1, 0.f));
  EXPECT_TRUE(Log.empty());
  // A valid call runs the hook of the state it names directly, without moving the machine.
  EXPECT_TRUE(A->UpdateFSM(GloamFSMCall_Update, UGloamPawnActionRequest::ARSTATE_Running, 0.f));
  EXPECT_EQ(Log, (FLog{"tick A"}));

  // Ended, its machine goes to state 2; queued again, it reuses the machine and starts over.
  UGloamFSM* Machine = A->mFSM;
  A->Complete();
  // Completing only asks for the new state, which the machine takes up when it is next stepped;
  // that is why mNextState is checked here and not GetState.
  EXPECT_EQ(Machine->mNextState, UGloamPawnActionRequest::ARSTATE_Ended);
  A->Queue(NPC);
  Log.clear();
  NPC->UpdateActionRequests(0.1f);
  EXPECT_EQ(A->mFSM, Machine);
  EXPECT_EQ(Log, (FLog{"on A", "enter A", "tick A"}));
}

// Calls the starting state's update by hand, although the machine is already running, so that the
// test chooses the elapsed time itself. The length decides: below zero never, zero at once, above
// zero after that much time.
TEST_F(PawnActionRequestsTest, ExpirationNeverComesForANegativeLengthAndAtOnceForZero) {
  auto* A = Request("A");
  A->SetExpirationLength(-1.f);
  A->Queue(NPC);
  NPC->UpdateActionRequests(0.1f);
  // The starting state counts down; a negative length never expires however long it waits.
  EXPECT_TRUE(A->UpdateFSM(GloamFSMCall_Update, UGloamPawnActionRequest::ARSTATE_Starting, 1000.f));
  EXPECT_FALSE(A->IsExpired());
  A->SetExpirationLength(0.f);
  EXPECT_TRUE(A->IsExpired());
  // Setting a length starts a fresh count: the 1000 seconds passed in above do not use up the new
  // 0.5.
  A->SetExpirationLength(0.5f);
  EXPECT_FALSE(A->IsExpired());
  // The limit is inclusive: 0.5 elapsed out of 0.5 is already expired.
  A->UpdateFSM(GloamFSMCall_Update, UGloamPawnActionRequest::ARSTATE_Starting, 0.5f);
  EXPECT_TRUE(A->IsExpired());
  EXPECT_EQ(A->mFSM->mNextState, UGloamPawnActionRequest::ARSTATE_Expired);
  Log.clear();
  // The tick carries out the pending change, and the expired state logs its own line without
  // another running update.
  A->Tick(0.1f);
  EXPECT_EQ(A->GetState(), UGloamPawnActionRequest::ARSTATE_Expired);
  EXPECT_EQ(Log, (FLog{"expired A"}));
}

TEST_F(PawnActionRequestsTest, ListenersHearEachRequestQueuedStartedThenEndedCancelledOrNotPlayedWithIdsFromOne) {
  Listen();
  auto* A = Request("A", 0, TRUE);
  auto* B = Request("B", 0, TRUE);
  auto* C = Request("C");
  auto* Q = Request("Q");
  // A null request is refused, yet the listeners are still told, with no request to name; this
  // gives the "not played none" that opens the log.
  EXPECT_FALSE(Executor->QueueActionRequest(nullptr));
  ASSERT_TRUE(A->Queue(NPC));
  ASSERT_TRUE(B->Queue(NPC));
  EXPECT_EQ(A->mID, 1);
  EXPECT_EQ(B->mID, 2);
  NPC->UpdateActionRequests(0.1f);
  A->Complete();
  B->Cancel(3);
  ASSERT_TRUE(C->Queue(NPC));
  ASSERT_TRUE(Q->Queue(NPC));
  // Ids go on counting after A and B have left, so an id is not handed out again.
  EXPECT_EQ(C->mID, 3);
  NPC->UpdateActionRequests(0.1f);
  C->WillNotPlay();
  // Cancelled while only queued: off the queue, and it still ends.
  ASSERT_TRUE(Q->IsQueued());
  Q->Cancel(0);
  EXPECT_FALSE(Q->IsQueued());
  // Activation comes before the listeners hear "started", and both requests are started before
  // either is ticked. The ticks then run last to first, so B enters before A. At the close of a
  // request the listeners hear the reason first and the request's own "end" follows.
  EXPECT_EQ(Log, (FLog{"not played none", "queued A", "queued B", "on A", "started A", "on B", "started B", "enter B",
                       "tick B", "enter A", "tick A", "completed A", "end A", "cancelled B", "end B",
                       "queued C", "queued Q", "on C", "started C", "enter C", "tick C", "not played C", "end C",
                       "cancelled Q", "end Q"}));
  EXPECT_EQ(NPC->mActiveActionRequests.Num(), 0);
  EXPECT_EQ(NPC->mQueuedActionRequests.Num(), 0);
  EXPECT_TRUE(B->IsStopped() && C->IsStopped() && Q->IsStopped());
  EXPECT_FALSE(A->IsStopped()) << "a completed request is not stopped";
}

TEST_F(PawnActionRequestsTest, ARequestReachesOnlyALiveExecutorAndCountsIdsOnAfterANegativeCounter) {
  auto* A = Request("A");
  EXPECT_FALSE(A->Queue(nullptr));
  EXPECT_FALSE(A->IsQueued());
  // Without an executor its own calls do nothing.
  A->Complete();
  A->WillNotPlay();
  EXPECT_TRUE(Log.empty());
  AGloamPawn_NPC* Dying = SpawnNPC(FVector(600, 0, 100));
  ASSERT_NE(Dying, nullptr);
  NPC->GetWorld()->DestroyActor(Dying);
  EXPECT_FALSE(A->Queue(Dying));
  EXPECT_FALSE(Dying->IsQueuedActionRequest(A));

  // A negative counter, as after an overflow, restarts the ids: the next one is 1, not -6.
  NPC->mActionRequestIdCounter = -7;
  ASSERT_TRUE(A->Queue(NPC));
  EXPECT_EQ(A->mID, 1);
  // Queued twice it keeps its one entry and takes the new id.
  ASSERT_TRUE(A->Queue(NPC));
  EXPECT_EQ(A->mID, 2);
  EXPECT_EQ(NPC->mQueuedActionRequests.Num(), 1);
}

TEST_F(PawnActionRequestsTest, AnAudioCueReachesARequestWhileItRunsAndOnlyFromItsOwnPawn) {
  auto* A = Request("A");
  // Set before the request is queued, because the cue listener is made when the request starts.
  A->mActionRequestFlags |= UGloamPawnActionRequest::ACTIONREQUEST_BarkOnAudioCue;
  // The pawn may already have cue listeners, so the counts are compared with this one and not with
  // fixed numbers.
  const INT Before = NPC->mAudioCueListeners.Num();
  A->Queue(NPC);
  NPC->UpdateActionRequests(0.1f);
  ASSERT_NE(A->mAudioCueListener, nullptr);
  EXPECT_EQ(NPC->mAudioCueListeners.Num(), Before + 1);
  Log.clear();
  FGloamNPCAudioCue Cue;
  NPC->NotifyAudioCue(Cue, nullptr);
  EXPECT_EQ(Log, (FLog{"cue A"}));
  AGloamPawn_NPC* Other = SpawnNPC(FVector(600, 0, 100));
  ASSERT_NE(Other, nullptr);
  Log.clear();
  // Hands the cue over directly with the wrong pawn; the request compares it with its own pawn and
  // ignores it.
  A->OnAudioCue(Other, Cue, nullptr);
  EXPECT_TRUE(Log.empty());
  A->Complete();
  EXPECT_EQ(A->mAudioCueListener, nullptr);
  EXPECT_EQ(NPC->mAudioCueListeners.Num(), Before);
  // A plain request wants no cues.
  auto* B = Request("B");
  B->Queue(NPC);
  NPC->UpdateActionRequests(0.1f);
  EXPECT_EQ(B->mAudioCueListener, nullptr);
}

// Uses the qualified base call, since the test class overrides HandleAudioCue with a log line. The
// request is never queued, so its pawn is set by hand.
TEST_F(PawnActionRequestsTest, ACueMakesARequestBarkOnlyWhenAllowedAndAWaitingBarkTakesTheCuesTarget) {
  auto* A = Request("A");
  A->mPawn = NPC;
  FGloamBarkParams Params;
  Params.FeedbackType = 3;
  Params.PriorityType = 4;
  // Not allowed to bark on cues: nothing.
  A->UGloamPawnActionRequest::HandleAudioCue(NPC, Params, nullptr);
  EXPECT_EQ(A->mBarkRequest, nullptr);
  // Allowed, but the cue carries no bark: nothing.
  A->mActionRequestFlags |= UGloamPawnActionRequest::ACTIONREQUEST_BarkOnAudioCue;
  FGloamBarkParams Empty;
  A->UGloamPawnActionRequest::HandleAudioCue(NPC, Empty, nullptr);
  EXPECT_EQ(A->mBarkRequest, nullptr);
  // Allowed with a bark: the parameters become cue-driven and the new bark is the pawn's.
  A->UGloamPawnActionRequest::HandleAudioCue(NPC, Params, nullptr);
  auto* Made = Cast<UGloamAIBarkRequest>(A->mBarkRequest);
  ASSERT_NE(Made, nullptr);
  // The parameters are passed by reference and rewritten in place: priority goes from 4 to 0 and
  // timing becomes 1.
  EXPECT_EQ(Params.PriorityType, 0);
  EXPECT_EQ(Params.TimingType, 1);
  EXPECT_EQ(Made->Params.TimingType, 1);
  EXPECT_EQ(Made->mRequester, NPC);

  // A bark of its own that waits for a cue takes the cue's target, and no other bark is made.
  auto* Waiting = ConstructObject<UGloamAIBarkRequest>(UObject::GetTransientPackage());
  A->mBarkRequest = Waiting;
  EXPECT_TRUE(A->WantsAudioCues());
  // With the flag gone, the waiting bark is the only reason left to want cues.
  A->mActionRequestFlags &= ~UGloamPawnActionRequest::ACTIONREQUEST_BarkOnAudioCue;
  EXPECT_TRUE(A->WantsAudioCues()) << "a bark waiting for a cue wants cues";
  A->UGloamPawnActionRequest::HandleAudioCue(NPC, Params, NPC);
  EXPECT_EQ(A->mBarkRequest, Waiting);
  EXPECT_EQ(Waiting->Target, NPC);
  Waiting->Params.TimingType = 1;
  EXPECT_FALSE(A->WantsAudioCues());
}

TEST_F(PawnActionRequestsTest, AStoppedRequestCancelsItsBarkAndAnEndedOneOnlyABarkNeverSubmitted) {
  struct FCase {
    BYTE BarkState;
    UBOOL bCancel;
    BYTE Expected;
  };
  using B = UGloamBarkRequestBase;
  // A cancelled request stops a bark that is playing but leaves a completed one as it was. A
  // completed request lets a playing bark go on and cancels one still waiting. The request gives
  // up its pointer to the bark in all four cases.
  for (const FCase& Case : {FCase{B::BARKSTATE_Playing, TRUE, B::BARKSTATE_Cancelled},
                            FCase{B::BARKSTATE_Completed, TRUE, B::BARKSTATE_Completed},
                            FCase{B::BARKSTATE_Playing, FALSE, B::BARKSTATE_Playing},
                            FCase{B::BARKSTATE_Waiting, FALSE, B::BARKSTATE_Cancelled}}) {
    SCOPED_TRACE(testing::Message() << "bark state " << INT(Case.BarkState) << ", cancelled " << Case.bCancel);
    auto* A = Request("A");
    auto* Bark = ConstructObject<UGloamAIBarkRequest>(UObject::GetTransientPackage());
    Bark->mState = Case.BarkState;
    A->mBarkRequest = Bark;
    A->Queue(NPC);
    NPC->UpdateActionRequests(0.1f);
    if (Case.bCancel) A->Cancel(0);
    else A->Complete();
    EXPECT_EQ(Bark->mState, Case.Expected);
    EXPECT_EQ(A->mBarkRequest, nullptr);
  }
}

TEST_F(PawnActionRequestsTest, ACompletedGotoTellsItsIdAndCancelAllStopsTheRunningOnesLastFirst) {
  Listen();
  // The delegate finds the listener's Navigated by name, so a change to that name has to be made
  // in both places.
  auto* Navigation = ConstructObject<UGloamPawn_NPCNavigationListener>(NPC);
  Navigation->__OnNavigationCompleted__Delegate.Bind(mListener, FName(TEXT("Navigated")));
  NPC->AddNavigationListener(Navigation);
  UGloamPawnARGoto* Goto = NPC->GetGotoRequest();
  EXPECT_EQ(Goto->mOwner, NPC);
  EXPECT_FALSE(NPC->IsQueuedActionRequest(Goto));
  Executor->QueueActionRequest(Goto);
  EXPECT_EQ(NPC->GetGotoRequest(), Goto);
  Log.clear();
  Executor->CompleteActionRequest(Goto);
  // The request listeners hear the completion before the navigation listeners get the id.
  EXPECT_EQ(Log, (FLog{"completed goto", "navigated " + std::to_string(Goto->mID)}));
  // Completed while still queued, it does not start later.
  EXPECT_FALSE(NPC->IsQueuedActionRequest(Goto));

  auto* A = Request("A", 0, TRUE);
  auto* B = Request("B", 0, TRUE);
  A->Queue(NPC);
  B->Queue(NPC);
  NPC->UpdateActionRequests(0.1f);
  Log.clear();
  NPC->CancelAllActionRequests(3);
  EXPECT_EQ(NPC->mActiveActionRequests.Num(), 0);
  // The running requests are cancelled from the end of the list, so removing one does not move
  // those still to come.
  EXPECT_EQ(Log, (FLog{"cancelled B", "end B", "cancelled A", "end A"}));
}

TEST_F(PawnActionRequestsTest, ASpentOrBrakingRunningGotoIsStoppedAndReplaced) {
  for (const UBOOL bBraking : {FALSE, TRUE}) {
    UGloamPawnARGoto* Goto = NPC->GetGotoRequest();
    // Put straight into the active list, past the queue, so the request counts as running without
    // having been started or ticked.
    NPC->mActiveActionRequests.AddItem(Goto);
    EXPECT_EQ(NPC->GetGotoRequest(), Goto);
    if (bBraking) Goto->mGotoFlags |= UGloamPawnARGoto::GOTOREQ_Stopping;
    else Goto->mActionRequestFlags |= UGloamPawnActionRequest::ACTIONREQUEST_Flagged;
    // Asking for the goto has a side effect here: the spent or braking one is cancelled off the
    // active list before a new one is returned.
    UGloamPawnARGoto* Fresh = NPC->GetGotoRequest();
    EXPECT_NE(Fresh, Goto) << "braking " << bBraking;
    EXPECT_EQ(Fresh->mPawn, NPC);
    EXPECT_FALSE(NPC->IsActiveActionRequest(Goto)) << "cancelled";
  }
}

}  // namespace

TEST_F(PawnActionRequestsTest, ABehaviourListeningForRequestsIsStillHeardAfterAGarbageCollection) {
  // A behaviour's request listener is its second interface: a collection must not swap the pair's
  // interface for the first one.
  auto* Behavior = ConstructObject<UGloamAIBehaviorGoto>(NPC);
  NPC->AddActionRequestListenerPair(Behavior, Behavior);
  UObject::CollectGarbage();
  ASSERT_EQ(NPC->mActionRequestListeners.Num(), 1);
  EXPECT_EQ(NPC->mActionRequestListeners(0).GetObject(), Behavior);
  // An object with several interfaces has a different address for each, so the pointer is compared
  // with the one the cast gives for this interface; the right object alone would not prove it.
  EXPECT_EQ(NPC->mActionRequestListeners(0).GetInterface(), static_cast<IGloamPawnActionRequestListenerInterface*>(Behavior));
}
