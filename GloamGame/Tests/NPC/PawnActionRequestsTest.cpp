// The NPC's action requests: a queued request starts once every running one accepts it, the running
// ones are ticked last to first, and a request that stays refused does not spin the frame.
#include "GloamPawnARGoto.h"
#include "GloamPawnActionRequest.h"
#include "GloamPawnActionRequestListenerInterface.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "WorldLifeTestSupport.h"

#include <string>
#include <vector>

class UActionRequestsTestRequest : public UGloamPawnActionRequest {
  DECLARE_CLASS(UActionRequestsTestRequest, UGloamPawnActionRequest, 0, PawnActionRequestsTest)

public:
  std::vector<std::string>* mLog = nullptr;
  std::string mTag;
  UBOOL mbRefusesOthers = FALSE;
  // Ticks until it has finished; 0 never finishes.
  INT mTicksLeft = 0;

  void Start() override { mLog->push_back("start " + mTag); }
  void Tick(FLOAT) override {
    mLog->push_back("tick " + mTag);
    if (mTicksLeft > 0 && --mTicksLeft == 0) mFinished = 1;
  }
  UBOOL ValidateNewActionRequest(UGloamPawnActionRequest*) override { return !mbRefusesOthers; }
  void Stop(INT _Reason, INT _Remaining) override {
    mLog->push_back("stop " + mTag + " " + std::to_string(_Reason) + " " + std::to_string(_Remaining));
  }
  void OnActivated() override { mLog->push_back("on " + mTag); }
  void OnAIDeactivated() override { mLog->push_back("off " + mTag); }
};

IMPLEMENT_CLASS(UActionRequestsTestRequest) {}

// Hears the codes of the pawn's action requests, and its navigation news.
class UActionRequestsTestListener : public UObject, public IGloamPawnActionRequestListenerInterface {
  DECLARE_CLASS(UActionRequestsTestListener, UObject, 0, PawnActionRequestsTest)

public:
  std::vector<std::string>* mLog = nullptr;
  SCRIPT_NATIVE(void, Navigated, (INT _RequestID))
  void Hear(const char* _What, UObject* _Request) {
    auto* Request = Cast<UActionRequestsTestRequest>(_Request);
    mLog->push_back(std::string(_What) + " " + (Request ? Request->mTag : _Request ? "goto" : "none"));
  }
  void OnRequestedActionStarted(UObject* _Request) override { Hear("started", _Request); }
  void OnRequestedActionQueued(UObject* _Request) override { Hear("queued", _Request); }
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

class PawnActionRequestsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("PawnActionRequestsTest"), [](FNativePackageContents& P) { 
      P.Class<UActionRequestsTestRequest>();
      P.Class<UActionRequestsTestListener>();
    });
    ASSERT_NE(StartGame(), nullptr);
    NPC = Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
  }
  UActionRequestsTestRequest* Request(const char* _Tag, INT _Ticks, UBOOL _RefusesOthers = FALSE) {
    auto* Made = ConstructObject<UActionRequestsTestRequest>(NPC);
    Made->mLog = &Log;
    Made->mTag = _Tag;
    Made->mTicksLeft = _Ticks;
    Made->mbRefusesOthers = _RefusesOthers;
    return Made;
  }

  AGloamPawn_NPC* NPC = nullptr;
  std::vector<std::string> Log;
};

TEST_F(PawnActionRequestsTest, RunningRequestsAreTickedLastToFirstAndARefusedOneWaitsWithoutSpinning) {
  auto* A = Request("A", 0, TRUE);
  auto* B = Request("B", 0);
  NPC->mQueuedActionRequests.AddItem(A);
  NPC->mQueuedActionRequests.AddItem(B);
  NPC->UpdateActionRequests(0.1f);
  // A starts first and refuses B, which stays queued.
  EXPECT_EQ(Log, (std::vector<std::string>{"start A", "tick A"}));
  EXPECT_EQ(NPC->mQueuedActionRequests.Num(), 1);

  A->mbRefusesOthers = FALSE;
  Log.clear();
  NPC->UpdateActionRequests(0.1f);
  EXPECT_EQ(Log, (std::vector<std::string>{"start B", "tick B", "tick A"}));
  Log.clear();
  NPC->ActivateActionRequests();
  NPC->DeactivateActionRequests();
  EXPECT_EQ(Log, (std::vector<std::string>{"on B", "on A", "off B", "off A"}));

  // Everything running has finished and the queue is refused for good: the frame ends anyway.
  NPC->mActiveActionRequests.Empty();
  auto* Done = Request("D", 1, TRUE);
  NPC->mActiveActionRequests.AddItem(Done);
  NPC->mQueuedActionRequests.Empty();
  NPC->mQueuedActionRequests.AddItem(Request("E", 0));
  Log.clear();
  NPC->UpdateActionRequests(0.1f);
  EXPECT_EQ(Log.front(), "tick D");
  EXPECT_EQ(NPC->mQueuedActionRequests.Num(), 1);
}

TEST_F(PawnActionRequestsTest, TheExecutorQueuesEndsAndCompletesRequestsAndTellsTheListeners) {
  auto* Listener = ConstructObject<UActionRequestsTestListener>(NPC);
  Listener->mLog = &Log;
  NPC->AddActionRequestListenerPair(Listener, Listener);
  IGloamPawnActionRequestExecutor* Executor = InterfaceCast<IGloamPawnActionRequestExecutor>(NPC);
  ASSERT_NE(Executor, nullptr);

  // Ids count from 1 again after a negative counter; a null request is not played.
  NPC->mActionRequestIdCounter = -7;
  auto* A = Request("A", 0);
  auto* B = Request("B", 0);
  EXPECT_FALSE(Executor->QueueActionRequest(nullptr));
  EXPECT_TRUE(Executor->QueueActionRequest(A));
  EXPECT_TRUE(Executor->QueueActionRequest(B));
  EXPECT_TRUE(Executor->QueueActionRequest(A));
  EXPECT_EQ(B->mID, 2);
  EXPECT_EQ(A->mID, 3);
  EXPECT_EQ(NPC->mQueuedActionRequests.Num(), 2);

  // Cancelling a request that is only queued takes it off the queue (code 4).
  Executor->CancelActionRequest(B, 0);
  EXPECT_FALSE(NPC->IsQueuedActionRequest(B));
  EXPECT_TRUE(B->IsEnded());
  NPC->UpdateActionRequests(0.1f);
  EXPECT_TRUE(NPC->IsActiveActionRequest(A));
  Executor->CompleteActionRequest(A);
  EXPECT_FALSE(NPC->IsActiveActionRequest(A));
  EXPECT_EQ(A->mFinished, 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"not played none", "queued A", "queued B", "queued A", "cancelled B", "start A",
                                           "started A", "tick A", "completed A"}));

  // A completed goto tells the navigation listeners its id; a running one that will not play is ended.
  auto* Navigation = ConstructObject<UGloamPawn_NPCNavigationListener>(NPC);
  Navigation->__OnNavigationCompleted__Delegate.Bind(Listener, FName(TEXT("Navigated")));
  NPC->AddNavigationListener(Navigation);
  UGloamPawnARGoto* Goto = NPC->GetGotoRequest();
  EXPECT_EQ(Goto->mOwner, NPC);
  EXPECT_FALSE(NPC->IsQueuedActionRequest(Goto));
  Executor->QueueActionRequest(Goto);
  EXPECT_EQ(NPC->GetGotoRequest(), Goto);
  auto* C = Request("C", 0);
  Executor->QueueActionRequest(C);
  NPC->UpdateActionRequests(0.1f);
  Log.clear();
  Executor->ActionRequestWillNotPlay(C);
  Executor->CompleteActionRequest(Goto);
  EXPECT_EQ(Log, (std::vector<std::string>{"not played C", "completed goto", "navigated " + std::to_string(Goto->mID)}));
  EXPECT_EQ(NPC->mActiveActionRequests.Num(), 0);
}

TEST_F(PawnActionRequestsTest, ASpentRunningGotoIsStoppedAndReplacedAndCancelAllStopsLastFirst) {
  UGloamPawnARGoto* Goto = NPC->GetGotoRequest();
  NPC->mActiveActionRequests.AddItem(Goto);
  EXPECT_EQ(NPC->GetGotoRequest(), Goto);
  Goto->mActionRequestFlags |= UGloamPawnActionRequest::ACTIONREQUEST_Flagged;
  UGloamPawnARGoto* Fresh = NPC->GetGotoRequest();
  EXPECT_NE(Fresh, Goto);
  EXPECT_EQ(Fresh->mPawn, NPC);

  auto* A = Request("A", 0);
  auto* B = Request("B", 0);
  NPC->mActiveActionRequests.Empty();
  NPC->mActiveActionRequests.AddItem(A);
  NPC->mActiveActionRequests.AddItem(B);
  NPC->CancelAllActionRequests(3);
  EXPECT_EQ(NPC->mActiveActionRequests.Num(), 0);
  EXPECT_EQ(Log, (std::vector<std::string>{"stop B 3 1", "stop A 3 0"}));
}

TEST_F(PawnActionRequestsTest, OnAFreshPawnIdsCountFromOneAndListenersHearQueuedStartedThenTheEnd) {
  auto* Listener = ConstructObject<UActionRequestsTestListener>(NPC);
  Listener->mLog = &Log;
  NPC->AddActionRequestListenerPair(Listener, Listener);
  IGloamPawnActionRequestExecutor* Executor = InterfaceCast<IGloamPawnActionRequestExecutor>(NPC);
  ASSERT_NE(Executor, nullptr);
  auto* A = Request("A", 0);
  auto* B = Request("B", 0);
  auto* C = Request("C", 0);
  ASSERT_TRUE(Executor->QueueActionRequest(A));
  ASSERT_TRUE(Executor->QueueActionRequest(B));
  EXPECT_EQ(A->mID, 1);
  EXPECT_EQ(B->mID, 2);
  NPC->UpdateActionRequests(0.1f);
  Executor->CompleteActionRequest(A);
  Executor->CancelActionRequest(B, 0);
  ASSERT_TRUE(Executor->QueueActionRequest(C));
  EXPECT_EQ(C->mID, 3);
  NPC->UpdateActionRequests(0.1f);
  Executor->ActionRequestWillNotPlay(C);
  EXPECT_EQ(Log, (std::vector<std::string>{"queued A", "queued B", "start A", "started A", "start B", "started B", "tick B",
                                           "tick A", "completed A", "cancelled B", "queued C", "start C", "started C",
                                           "tick C", "not played C"}));
  EXPECT_EQ(NPC->mActiveActionRequests.Num(), 0);
  EXPECT_TRUE(B->IsEnded() && C->IsEnded());
  EXPECT_FALSE(A->IsEnded()) << "a completed request is finished, not ended";
}

TEST_F(PawnActionRequestsTest, DroppingAPendingRequestLeavesTheRunningListAloneAndARunningOneThePendingList) {
  IGloamPawnActionRequestExecutor* Executor = InterfaceCast<IGloamPawnActionRequestExecutor>(NPC);
  ASSERT_NE(Executor, nullptr);
  auto* Running = Request("R", 0, TRUE);
  auto* Pending = Request("P", 0);
  auto* Later = Request("L", 0);
  Executor->QueueActionRequest(Running);
  NPC->UpdateActionRequests(0.1f);
  Executor->QueueActionRequest(Pending);
  Executor->QueueActionRequest(Later);
  NPC->UpdateActionRequests(0.1f);
  ASSERT_EQ(NPC->mActiveActionRequests.Num(), 1) << "the running one refuses the others";
  ASSERT_EQ(NPC->mQueuedActionRequests.Num(), 2);

  Executor->ActionRequestWillNotPlay(Pending);
  EXPECT_EQ(NPC->mActiveActionRequests.Num(), 1);
  EXPECT_EQ(NPC->mActiveActionRequests(0), Running);
  ASSERT_EQ(NPC->mQueuedActionRequests.Num(), 1);
  EXPECT_EQ(NPC->mQueuedActionRequests(0), Later);
  EXPECT_TRUE(Pending->IsEnded());
  EXPECT_EQ(Pending->mFinished, 1);

  Executor->ActionRequestWillNotPlay(Running);
  EXPECT_EQ(NPC->mActiveActionRequests.Num(), 0);
  ASSERT_EQ(NPC->mQueuedActionRequests.Num(), 1);
  EXPECT_EQ(NPC->mQueuedActionRequests(0), Later);
  // Ending what is on neither list, or nothing, changes neither.
  Executor->ActionRequestWillNotPlay(Pending);
  Executor->ActionRequestWillNotPlay(nullptr);
  Executor->CompleteActionRequest(nullptr);
  Executor->CancelActionRequest(nullptr, 0);
  EXPECT_EQ(NPC->mQueuedActionRequests.Num(), 1);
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
  EXPECT_EQ(NPC->mActionRequestListeners(0).GetInterface(), static_cast<IGloamPawnActionRequestListenerInterface*>(Behavior));
}
