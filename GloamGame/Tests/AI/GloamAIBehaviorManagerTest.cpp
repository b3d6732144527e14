// The behaviour manager of an NPC's controller: its start queue, the active chain ending from the
// leaf upward, the detached behaviours, the wait for a smart-object interaction to end, the two
// kinds of listener, the destroy and reset paths and the chain queries.
#include "GloamAIBehaviorManager.h"

#include "Behaviors/GloamAIBehaviorExecuteActionPath.h"
#include "Behaviors/GloamAIBehaviorReactToStimulus.h"
#include "GloamAIActionSelector.h"
#include "GloamAIBehavior.h"
#include "GloamAIController.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIPuppetController.h"
#include "GloamBarkParams.h"
#include "GloamPawnARInteract.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "TestLevelBuilder.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// What the behaviours and listeners of a test did, in order.
std::vector<std::string> GBMLog;
// Declared early because the listeners below call it, while its body needs the complete
// UBMTestBehavior.
std::string NameOf(UGloamAIBehavior* _Behavior);
} // namespace

// A behaviour that writes what the manager asks of it and answers what the test sets.
class UBMTestBehavior : public UGloamAIBehavior {
  // The last argument names the native package that SetUp registers; the two names have to agree.
  DECLARE_CLASS(UBMTestBehavior, UGloamAIBehavior, 0, GloamAIBehaviorManagerTest)

public:
  std::string mName;
  // Update finishes it without Complete / keeps it running even when completed.
  UBOOL mbFinish = FALSE;
  // Checked first in Update, so it wins over mbFinish and over a completion. Tests use it to keep
  // a behaviour in the detached list.
  UBOOL mbHold = FALSE;
  UBOOL mbCanStartWhileInteracting = FALSE;
  // The manager stops at the first behaviour with an answer other than 0, so the default passes
  // the question down the chain.
  INT mStimulusAnswer = 0;
  INT mOverrideAnswer = 0;
  UBOOL mbAllowsReplan = TRUE;
  UBOOL mbAllowsInterruption = TRUE;
  UBOOL mbHandlesBark = FALSE;
  UBOOL mbRequestsBark = FALSE;
  // Counted and not logged, so that tests can check for a second completion without changing the
  // expected log lines.
  INT mCompletions = 0;

  void Log(const std::string& _What) { GBMLog.push_back(_What + " " + mName); }
  void Start() override {
    Log("start");
    UGloamAIBehavior::Start();
  }
  // The three ways out give different end codes. mbFinish returns TRUE without a completion and
  // the manager reports 3; a completed behaviour finishes through the base Update and is reported
  // as 4.
  UBOOL Update(FLOAT /*_DeltaTime*/) override {
    Log("update");
    if (mbHold) return FALSE;
    return mbFinish || UGloamAIBehavior::Update(0.f);
  }
  void End() override {
    Log("end");
    UGloamAIBehavior::End();
  }
  void Abort() override {
    Log("abort");
    UGloamAIBehavior::Abort();
  }
  void OnCompleted(INT _Result) override {
    ++mCompletions;
    UGloamAIBehavior::OnCompleted(_Result);
  }
  // The times are cut to whole numbers to keep the log line short: 2.f and 3.f for event Wave on R
  // give "anim Wave 2 3 R".
  void OnAnimEnd(const FAnimNotifyEventRecord& _Record, FLOAT _PlayedTime, FLOAT _ExcessTime) override {
    Log("anim " + std::string(*_Record.EventName.ToString()) + " " + std::to_string((int)_PlayedTime) + " " +
        std::to_string((int)_ExcessTime));
  }
  void Refresh() override { Log("refresh"); }
  void OnActivated() override { Log("activated"); }
  void OnDeactivated() override { Log("deactivated"); }
  // Answers without logging, unlike the other questions, so the expected logs say nothing of when
  // the manager asks it.
  UBOOL CanStartWhileInteracting() override { return mbCanStartWhileInteracting; }
  // The event is not looked at, which lets the chain tests pass a null event.
  INT HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) override {
    Log("stimulus");
    return mStimulusAnswer;
  }
  INT HandleOverrideEvent(UGloamAIEventOverride* /*_Event*/) override {
    Log("override");
    return mOverrideAnswer;
  }
  // Logged before answering, so the log shows how far down the chain the manager asked.
  UBOOL AllowsReplan() override {
    Log("replan");
    return mbAllowsReplan;
  }
  // The three numbers are written without gaps: 4, 5 and 6 appear as "456".
  UBOOL AllowsInterruption(INT _A, INT _B, INT _C) override {
    Log("interruption " + std::to_string(_A) + std::to_string(_B) + std::to_string(_C));
    return mbAllowsInterruption;
  }
  UBOOL TryHandleBark(const FGloamBarkParams& /*_Params*/) override {
    Log("handles bark");
    return mbHandlesBark;
  }
  UBOOL RequestBark(const TArray<FGloamAIBarkCandidate>& /*_Candidates*/) override {
    Log("requests bark");
    return mbRequestsBark;
  }
};
IMPLEMENT_CLASS(UBMTestBehavior) {}

// A native listener that writes the behaviour, the end code and the parent it still hangs under.
class UBMTestNativeListener : public UObject, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UBMTestNativeListener, UObject, 0, GloamAIBehaviorManagerTest)

public:
  std::string mName = "native";
  void OnBehaviorStarted(UGloamAIBehavior* _Behavior) override { GBMLog.push_back(mName + " started " + NameOf(_Behavior)); }
  // The parent is read during the call, so the line shows whether the behaviour was still linked
  // when the listener heard of it, as in "native ended L 4 under S".
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override {
    std::string Line = mName + " ended " + NameOf(_Behavior) + " " + std::to_string((int)_EndCode);
    if (_Behavior && _Behavior->mParentBehavior) Line += " under " + NameOf(_Behavior->mParentBehavior);
    GBMLog.push_back(Line);
  }
};
IMPLEMENT_CLASS(UBMTestNativeListener) { IMPLEMENTS(IGloamAIBehaviorListener); }

// What a script listener's delegates are bound to.
class UBMTestScriptHearer : public UObject {
  DECLARE_CLASS(UBMTestScriptHearer, UObject, 0, GloamAIBehaviorManagerTest)

public:
  std::string mName = "script";
  // These two are called through the delegates by name, so the names have to match those bound in
  // AddScript.
  SCRIPT_NATIVE(void, HeardStarted, (UGloamAIBehavior * _Behavior))
  SCRIPT_NATIVE(void, HeardEnded, (UGloamAIBehavior * _Behavior, BYTE _EndCode))
};
IMPLEMENT_CLASS(UBMTestScriptHearer) {
  NATIVE(HeardStarted);
  NATIVE(HeardEnded);
}
void UBMTestScriptHearer::HeardStarted(UGloamAIBehavior* _Behavior) { GBMLog.push_back(mName + " started " + NameOf(_Behavior)); }
// Writes no parent, so a script line stays the same whether or not the behaviour is still linked.
void UBMTestScriptHearer::HeardEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  GBMLog.push_back(mName + " ended " + NameOf(_Behavior) + " " + std::to_string((int)_EndCode));
}

// An interaction request that counts the leave requests it gets; a deaf one never takes them.
class UBMTestInteractRequest : public UGloamPawnARInteract {
  DECLARE_CLASS(UBMTestInteractRequest, UGloamPawnARInteract, 0, GloamAIBehaviorManagerTest)

public:
  INT mLeaveCalls = 0;
  UBOOL mbDeaf = FALSE;
  // The call is counted before the deaf check. A deaf request therefore shows how often the
  // manager asks while its leave flag stays unset.
  void Leave(BYTE _Mode) override {
    ++mLeaveCalls;
    if (!mbDeaf) UGloamPawnARInteract::Leave(_Mode);
  }
};
IMPLEMENT_CLASS(UBMTestInteractRequest) {}

namespace {

// Gives "?" for a behaviour of another class and "none" for null, so a log line can be written for
// whatever the manager passes.
std::string NameOf(UGloamAIBehavior* _Behavior) {
  UBMTestBehavior* Test = Cast<UBMTestBehavior>(_Behavior);
  return Test ? Test->mName : std::string(_Behavior ? "?" : "none");
}

using FLines = std::vector<std::string>;

// Drives a manager by hand. Its effects are read from GBMLog, which behaviours and listeners share
// so that their relative order is visible, and from the manager's own lists and chain pointers.
class GloamAIBehaviorManagerTest : public testing::Test {
protected:
  void SetUp() override {
    // Has to come before the first ConstructObject of these four classes, because it makes them
    // known to the object system.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorManagerTest"), [](FNativePackageContents& P) {
      P.Class<UBMTestBehavior>();
      P.Class<UBMTestNativeListener>();
      P.Class<UBMTestScriptHearer>();
      P.Class<UBMTestInteractRequest>();
    });
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                               AGloamAIPuppetController::StaticClass()));
    ASSERT_TRUE(NPC);
    AI = Cast<AGloamAIController>(NPC->Controller);
    ASSERT_TRUE(AI);
    ASSERT_EQ(AI->GetGloamPawn_NPC(), NPC);
    // Not assigned to AI->mBehaviorManager here. The test for kept stimuli does that itself, since
    // the NPC looks for the manager through its controller.
    Manager = ConstructObject<UGloamAIBehaviorManager>(Level.GetPackage());
    Manager->Init(AI);
    // The log is global, so whatever the setup wrote is dropped before a test begins.
    GBMLog.clear();
  }
  void TearDown() override { GBMLog.clear(); }

  // The behaviour is initialised but neither queued nor started. _ID matters just to
  // FindBehaviorByID.
  UBMTestBehavior* New(const char* _Name, BYTE _ID = 0) {
    UBMTestBehavior* Behavior = ConstructObject<UBMTestBehavior>(Level.GetPackage());
    Behavior->Init(AI);
    Behavior->mName = _Name;
    Behavior->mBehaviorID = _ID;
    return Behavior;
  }
  // Native listeners go into mBehaviorListeners and script listeners into mListeners, two separate
  // lists with their own add and remove calls.
  UBMTestNativeListener* AddNative(const char* _Name = "native") {
    UBMTestNativeListener* Listener = ConstructObject<UBMTestNativeListener>(Level.GetPackage());
    Listener->mName = _Name;
    Manager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Listener));
    return Listener;
  }
  UGloamAIBehaviorListener* AddScript(const char* _Name = "script") {
    UBMTestScriptHearer* Hearer = ConstructObject<UBMTestScriptHearer>(Level.GetPackage());
    Hearer->mName = _Name;
    UGloamAIBehaviorListener* Listener = ConstructObject<UGloamAIBehaviorListener>(Level.GetPackage());
    // The listener object merely carries the delegates; the hearer behind them writes the log.
    Listener->__OnBehaviorStarted__Delegate.Bind(Hearer, FName(TEXT("HeardStarted")));
    Listener->__OnBehaviorEnded__Delegate.Bind(Hearer, FName(TEXT("HeardEnded")));
    Manager->AddListener(Listener);
    return Listener;
  }
  // Runs one update and gives what it wrote.
  FLines Update(FLOAT _DeltaTime = 0.1f) {
    // Cleared first, so the result holds the lines of this one update and a test can compare them
    // exactly.
    GBMLog.clear();
    Manager->Update(_DeltaTime);
    return GBMLog;
  }
  // A started root R with a started sub-behaviour S.
  void StartRootAndSub(UGloamAIBehavior* _Root, UGloamAIBehavior* _Sub) {
    // A sub-behaviour can be started under the current leaf, so the root goes first, with an
    // update after each start to take it off the queue. The ASSERTs leave this helper alone, which
    // is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    Manager->StartBehavior(_Root);
    Update();
    ASSERT_TRUE(Manager->StartChildBehavior(_Root, _Sub));
    Update();
    ASSERT_TRUE(_Sub->IsStarted());
  }
  static FLines Ends(const FLines& _Lines) {
    FLines Result;
    for (const std::string& Line : _Lines) {
      // Tests for the prefix "end ". Listener lines begin with the listener's name and are left
      // out.
      if (Line.rfind("end ", 0) == 0) Result.push_back(Line);
    }
    return Result;
  }

  FTestLevelBuilder Level{TEXT("BehaviorManagerMap")};
  AGloamPawn_NPC* NPC = nullptr;
  AGloamAIController* AI = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
};

TEST_F(GloamAIBehaviorManagerTest, TheFirstOfTwoStartsInOneFrameEndsOnceFromTheDetachedListWithCode4) {
  AddScript();
  AddNative();
  UBMTestBehavior* A = New("A");
  UBMTestBehavior* B = New("B");
  Manager->StartBehavior(A);
  Manager->StartBehavior(B);
  // The second start replaces A at once: A is completed and moved to the detached list without
  // having been started.
  EXPECT_TRUE(A->IsEnded()) << "replaced while still queued: completed";
  EXPECT_EQ(A->mCompletions, 1);
  EXPECT_EQ(Manager->mRootBehavior, B);
  EXPECT_EQ(Manager->mLeafBehavior, B);
  EXPECT_FALSE(A->IsStarted());
  // B is started, its script listeners hear of it before the native ones, and then it is updated.
  // The detached A follows after the active chain, and is ended with code 4 although it was not
  // started.
  EXPECT_EQ(Update(), (FLines{"start B", "activated B", "script started B", "native started B", "update B", "update A", "end A",
                              "deactivated A", "script ended A 4", "native ended A 4"}));
  EXPECT_EQ(Manager->mDetachedBehaviors.Num(), 0);
  EXPECT_EQ(Manager->mPendingBehaviors.Num(), 0);
  ASSERT_EQ(Manager->mStartedBehaviors.Num(), 1);
  EXPECT_EQ(Manager->mStartedBehaviors(0), B);
  EXPECT_EQ(Update(), FLines{"update B"}) << "A ended once";
}

// A parent can finish only once its sub-behaviour is unlinked. Though R, S and L are completed in
// the same frame, each update ends one of them and the leaf pointer climbs from L to S to R.
TEST_F(GloamAIBehaviorManagerTest, AChainThatFinishesInOneFrameEndsOverThreeUpdatesLeafFirstWhileStillLinked) {
  AddNative();
  UBMTestBehavior* R = New("R");
  UBMTestBehavior* S = New("S");
  UBMTestBehavior* L = New("L");
  ASSERT_NO_FATAL_FAILURE(StartRootAndSub(R, S));
  ASSERT_TRUE(Manager->StartChildBehavior(S, L));
  Update();
  ASSERT_TRUE(L->IsStarted());
  R->Complete(0);
  S->Complete(0);
  L->Complete(0);
  EXPECT_FALSE(R->IsSucceeded()) << "its sub-behaviour is still linked";

  FLines First = Update();
  EXPECT_EQ(Ends(First), FLines{"end L"});
  // The listener hears of the end while L is still under S. The links on both sides are cut after
  // that, as the next checks show.
  EXPECT_NE(std::find(First.begin(), First.end(), "native ended L 4 under S"), First.end());
  EXPECT_EQ(Manager->mLeafBehavior, S);
  EXPECT_EQ(S->mSubBehavior, nullptr);
  EXPECT_EQ(L->mParentBehavior, nullptr);

  FLines Second = Update();
  EXPECT_EQ(Ends(Second), FLines{"end S"});
  EXPECT_NE(std::find(Second.begin(), Second.end(), "native ended S 4 under R"), Second.end());
  EXPECT_EQ(Manager->mLeafBehavior, R);

  FLines Third = Update();
  // R goes last; with no parent to fall back on, both chain pointers become null.
  EXPECT_EQ(Ends(Third), FLines{"end R"});
  EXPECT_EQ(Manager->mRootBehavior, nullptr);
  EXPECT_EQ(Manager->mLeafBehavior, nullptr);
  EXPECT_EQ(Manager->mStartedBehaviors.Num(), 0);
  EXPECT_EQ(Update(), FLines{});
}

TEST_F(GloamAIBehaviorManagerTest, AQueuedBehaviourWaitsForTheInteractionToEndAndAsksItToLeave) {
  AddNative();
  NPC->mInteractingSmartObject = Level.Spawn<AGloamSmartObject>(FVector(200, 0, 0));
  ASSERT_TRUE(NPC->IsInteracting());
  UBMTestInteractRequest* Request = ConstructObject<UBMTestInteractRequest>(NPC);
  // While deaf, the request is asked again at each update because its leave flag stays unset.
  Request->mbDeaf = TRUE;
  NPC->mCurrentInteractionRequest = Request;
  UBMTestBehavior* B = New("B");
  Manager->StartBehavior(B);

  // Until its leave flag is set, the request is asked once per update.
  EXPECT_EQ(Update(), FLines{});
  EXPECT_EQ(Update(), FLines{});
  EXPECT_EQ(Request->mLeaveCalls, 2);
  // From here the third call sets the flag. The count then stays at 3, although B still waits,
  // because the manager looks at the flag before asking.
  Request->mbDeaf = FALSE;
  Update();
  EXPECT_EQ(Request->mLeaveCalls, 3);
  EXPECT_TRUE(Request->IsLeaveRequested());
  EXPECT_EQ(Request->mLeaveMode, 0);
  EXPECT_EQ(Update(), FLines{});
  EXPECT_EQ(Request->mLeaveCalls, 3) << "once set, the flag is not asked again";
  EXPECT_FALSE(B->IsStarted());
  ASSERT_EQ(Manager->mPendingBehaviors.Num(), 1);

  // The flag alone does not release B; the interaction has to be over. The next update then starts
  // B and updates it in the same pass.
  NPC->mInteractingSmartObject = nullptr;
  EXPECT_EQ(Update(), (FLines{"start B", "activated B", "native started B", "update B"}));

  // A behaviour that may start during an interaction does not wait, nor asks anything.
  NPC->mInteractingSmartObject = Level.Spawn<AGloamSmartObject>(FVector(300, 0, 0));
  UBMTestInteractRequest* Second = ConstructObject<UBMTestInteractRequest>(NPC);
  NPC->mCurrentInteractionRequest = Second;
  UBMTestBehavior* W = New("W");
  W->mbCanStartWhileInteracting = TRUE;
  // W hangs under B, the current leaf, while the NPC is interacting again. B was started earlier
  // and is still updated, so an interaction holds back starts and not running behaviours.
  ASSERT_TRUE(Manager->StartChildBehavior(B, W));
  EXPECT_EQ(Update(), (FLines{"start W", "activated W", "native started W", "update B", "update W"}));
  EXPECT_EQ(Second->mLeaveCalls, 0);
}

TEST_F(GloamAIBehaviorManagerTest, OnlyTheLeafOfALiveControllerStartsASubBehaviour) {
  UBMTestBehavior* R = New("R");
  UBMTestBehavior* S = New("S");
  UBMTestBehavior* X = New("X");
  ASSERT_NO_FATAL_FAILURE(StartRootAndSub(R, S));
  EXPECT_FALSE(Manager->StartChildBehavior(R, X)) << "R already runs a sub-behaviour";
  EXPECT_FALSE(Manager->StartChildBehavior(S, nullptr));
  EXPECT_FALSE(Manager->StartChildBehavior(nullptr, X));
  // The refused calls must leave no trace: no link, no new leaf and nothing queued.
  EXPECT_EQ(R->mSubBehavior, S);
  EXPECT_EQ(X->mParentBehavior, nullptr);
  EXPECT_EQ(Manager->mLeafBehavior, S);
  EXPECT_EQ(Manager->mPendingBehaviors.Num(), 0);

  // A controller being destroyed: the start and destroy operations do nothing.
  AI->bDeleteMe = TRUE;
  EXPECT_FALSE(Manager->StartChildBehavior(S, X));
  // StartBehavior returns nothing, so its refusal is seen in the unchanged root, leaf and queue
  // below.
  Manager->StartBehavior(X);
  GBMLog.clear();
  Manager->DestroyAllBehaviors();
  EXPECT_EQ(GBMLog, FLines{});
  EXPECT_EQ(Manager->mRootBehavior, R);
  EXPECT_EQ(Manager->mLeafBehavior, S);
  EXPECT_EQ(Manager->mPendingBehaviors.Num(), 0);
  EXPECT_EQ(Manager->mStartedBehaviors.Num(), 2);
  // Set back so that the last part depends on the missing controller and not on one being
  // destroyed.
  AI->bDeleteMe = FALSE;

  // Without a controller at all, likewise.
  UGloamAIBehaviorManager* Lone = ConstructObject<UGloamAIBehaviorManager>(Level.GetPackage());
  // This manager had no Init, so it has no controller, although X itself was given one.
  Lone->StartBehavior(X);
  EXPECT_EQ(Lone->mRootBehavior, nullptr);
  EXPECT_EQ(Lone->mPendingBehaviors.Num(), 0);
}

TEST_F(GloamAIBehaviorManagerTest, ARootCompletedButNotYetEndedIsDetachedWithoutASecondCompleteAndStillEnds) {
  AddNative();
  UBMTestBehavior* R = New("R");
  Manager->StartBehavior(R);
  Update();
  // R is completed but no update follows, so it still stands in the started list when N replaces
  // it.
  R->Complete(0);
  UBMTestBehavior* N = New("N");
  Manager->StartBehavior(N);
  EXPECT_EQ(R->mCompletions, 1);
  // R moves from the started to the detached list. The next update ends it there and tells the
  // listeners, with code 4 because it had been completed.
  EXPECT_EQ(Manager->mStartedBehaviors.FindItemIndex(R), INDEX_NONE);
  EXPECT_NE(Manager->mDetachedBehaviors.FindItemIndex(R), INDEX_NONE);
  FLines Lines = Update();
  EXPECT_EQ(Ends(Lines), FLines{"end R"});
  EXPECT_NE(std::find(Lines.begin(), Lines.end(), "native ended R 4"), Lines.end()) << "whoever waits for R hears of it";
  EXPECT_TRUE(N->IsStarted());

  // A root completed while its sub-behaviours still run: the whole chain is detached, the leaf
  // finishes by itself (code 3, never completed), then its parent, then the root.
  UBMTestBehavior* P = New("P");
  UBMTestBehavior* C = New("C");
  ASSERT_TRUE(Manager->StartChildBehavior(N, P));
  Update();
  ASSERT_TRUE(Manager->StartChildBehavior(P, C));
  Update();
  // Completes just the root of N, P, C. N cannot finish while P is linked, and replacing it
  // detaches the whole chain with the links kept.
  N->Complete(0);
  Manager->StartBehavior(New("Next"));
  EXPECT_EQ(N->mCompletions, 1);
  // Detaching completes the root at most; P and C run on until they finish by themselves.
  EXPECT_EQ(P->mCompletions, 0);
  EXPECT_EQ(Manager->mStartedBehaviors.Num(), 0);
  EXPECT_EQ(Manager->mDetachedBehaviors.Num(), 3);
  EXPECT_EQ(Ends(Update()), FLines{});
  // Finishes C without a completion, hence code 3. It is still under P when the listeners hear of
  // it.
  C->mbFinish = TRUE;
  Lines = Update();
  EXPECT_EQ(Ends(Lines), FLines{"end C"});
  EXPECT_NE(std::find(Lines.begin(), Lines.end(), "native ended C 3 under P"), Lines.end());
  // mbFinish skips the base Update and its wait for a sub-behaviour, so it is set on P only after
  // C has gone.
  P->mbFinish = TRUE;
  EXPECT_EQ(Ends(Update()), FLines{"end P"});
  // N needs nothing more: it was completed before it was detached and ends with code 4 as soon as
  // P is unlinked.
  Lines = Update();
  EXPECT_EQ(Ends(Lines), FLines{"end N"});
  EXPECT_NE(std::find(Lines.begin(), Lines.end(), "native ended N 4"), Lines.end());
  EXPECT_EQ(Manager->mDetachedBehaviors.Num(), 0);
}

TEST_F(GloamAIBehaviorManagerTest, DestroyAllBehaviorsAbortsEveryListedBehaviourSkipsEmptyEntriesAndKeepsTheListeners) {
  AddScript();
  AddNative();
  UBMTestBehavior* D = New("D");
  // Keeps D in the detached list after R replaces it. Together with R started and S queued, each
  // of the three lists then holds one behaviour.
  D->mbHold = TRUE;
  Manager->StartBehavior(D);
  Update();
  UBMTestBehavior* R = New("R");
  Manager->StartBehavior(R);
  Update();
  UBMTestBehavior* S = New("S");
  ASSERT_TRUE(Manager->StartChildBehavior(R, S));
  // An empty entry goes into each list, in front of S in the queue, so the walk has to step over
  // it and go on to what follows.
  Manager->mStartedBehaviors.AddItem(nullptr);
  Manager->mPendingBehaviors.InsertItem(nullptr, 0);
  Manager->mDetachedBehaviors.AddItem(nullptr);
  GBMLog.clear();
  Manager->DestroyAllBehaviors();
  // The order is started, queued, detached. S is aborted although it was not started, and the
  // listeners are told nothing.
  EXPECT_EQ(GBMLog, (FLines{"abort R", "deactivated R", "abort S", "deactivated S", "abort D", "deactivated D"}));
  EXPECT_EQ(Manager->mStartedBehaviors.Num() + Manager->mPendingBehaviors.Num() + Manager->mDetachedBehaviors.Num(), 0);
  EXPECT_EQ(Manager->mRootBehavior, nullptr);
  EXPECT_EQ(Manager->mLeafBehavior, nullptr);
  // The listeners stay for whatever is started next; Reset, in contrast, drops them.
  EXPECT_EQ(Manager->mListeners.Num(), 1);
  EXPECT_EQ(Manager->mBehaviorListeners.Num(), 1);
}

TEST_F(GloamAIBehaviorManagerTest, ResetTellsBothListenerKindsOfTheDetachedBehavioursThenForgetsEverything) {
  AddScript("script1");
  AddScript("script2");
  AddNative("native1");
  AddNative("native2");
  UBMTestBehavior* D = New("D");
  UBMTestBehavior* E = New("E");
  // Both have to survive the updates in between, so that Reset finds two detached behaviours in a
  // known order.
  D->mbHold = E->mbHold = TRUE;
  Manager->StartBehavior(D);
  Update();
  Manager->StartBehavior(E);
  Update();
  UBMTestBehavior* R = New("R");
  Manager->StartBehavior(R);
  Update();
  UBMTestBehavior* S = New("S");
  ASSERT_TRUE(Manager->StartChildBehavior(R, S));
  Manager->mDetachedBehaviors.AddItem(nullptr);
  ASSERT_EQ(Manager->mDetachedBehaviors.Num(), 3);
  GBMLog.clear();
  Manager->Reset();
  // The script listeners hear of D and then E before a native listener hears of either. R and S
  // give no line: Reset neither aborts nor deactivates them, and tells nobody of their end.
  EXPECT_EQ(GBMLog, (FLines{"script1 ended D 4", "script2 ended D 4", "script1 ended E 4", "script2 ended E 4",
                          "native1 ended D 4", "native2 ended D 4", "native1 ended E 4", "native2 ended E 4"}));
  // The link is cut on one side: S loses its parent while R keeps its sub-behaviour.
  EXPECT_EQ(S->mParentBehavior, nullptr);
  EXPECT_EQ(R->mSubBehavior, S) << "the sub links stay";
  EXPECT_EQ(Manager->mRootBehavior, nullptr);
  EXPECT_EQ(Manager->mLeafBehavior, nullptr);
  EXPECT_EQ(Manager->mListeners.Num() + Manager->mBehaviorListeners.Num(), 0);
  EXPECT_EQ(Manager->mStartedBehaviors.Num() + Manager->mPendingBehaviors.Num() + Manager->mDetachedBehaviors.Num(), 0);
  EXPECT_EQ(Update(), FLines{});
}

TEST_F(GloamAIBehaviorManagerTest, TheChainQueriesWalkFromTheRootAndSeeAQueuedLeafButNoDetachedBehaviour) {
  // With no chain, the finding and handling queries come back empty and the two permission queries
  // say yes.
  EXPECT_EQ(Manager->FindBehaviorByID(1), nullptr);
  EXPECT_EQ(Manager->HandleStimulusEvent(nullptr), 0);
  EXPECT_TRUE(Manager->AllBehaviorsAllowReplan());
  EXPECT_TRUE(Manager->RootAllowsInterruption(1, 2, 3));
  EXPECT_FALSE(Manager->AnyBehaviorHandlesBark(FGloamBarkParams()));

  UBMTestBehavior* D = New("D", 7);
  // Holds D in the detached list with ID 7, to show that the lookup follows the chain and not that
  // list.
  D->mbHold = TRUE;
  Manager->StartBehavior(D);
  Update();
  UBMTestBehavior* R = New("R", 1);
  UBMTestBehavior* S = New("S", 2);
  UBMTestBehavior* L = New("L", 3);
  Manager->StartBehavior(R);  // D is detached
  Update();
  ASSERT_TRUE(Manager->StartChildBehavior(R, S));
  Update();
  ASSERT_TRUE(Manager->StartChildBehavior(S, L));  // L stays queued
  // L is linked under S as soon as the child start is accepted, so the queries see it before it
  // has started.
  EXPECT_EQ(Manager->FindBehaviorByID(3), L);
  EXPECT_EQ(Manager->FindBehaviorByID(1), R);
  EXPECT_EQ(Manager->FindBehaviorByID(7), nullptr);

  struct FCase {
    // The first answer other than 0 from the root down wins, not the largest: 0, 2, 1 gives 2, and
    // 1, 2, 0 gives 1.
    INT R, S, L, Expected;
  } const Stimuli[] = {{0, 0, 0, 0}, {0, 2, 1, 2}, {1, 2, 0, 1}, {0, 0, 1, 1}};
  for (const FCase& Case : Stimuli) {
    R->mStimulusAnswer = R->mOverrideAnswer = Case.R;
    S->mStimulusAnswer = S->mOverrideAnswer = Case.S;
    L->mStimulusAnswer = L->mOverrideAnswer = Case.L;
    EXPECT_EQ(Manager->HandleStimulusEvent(nullptr), Case.Expected) << Case.R << Case.S << Case.L;
    EXPECT_EQ(Manager->HandleOverrideEvent(nullptr), Case.Expected) << Case.R << Case.S << Case.L;
  }

  GBMLog.clear();
  S->mbAllowsReplan = FALSE;
  EXPECT_FALSE(Manager->AllBehaviorsAllowReplan());
  // The first refusal ends the walk, so L is not asked.
  EXPECT_EQ(GBMLog, (FLines{"replan R", "replan S"}));
  S->mbAllowsReplan = TRUE;
  EXPECT_TRUE(Manager->AllBehaviorsAllowReplan());

  GBMLog.clear();
  R->mbAllowsInterruption = FALSE;
  EXPECT_FALSE(Manager->RootAllowsInterruption(4, 5, 6));
  EXPECT_EQ(GBMLog, FLines{"interruption 456 R"}) << "only the root is asked";

  GBMLog.clear();
  L->mbHandlesBark = TRUE;
  EXPECT_TRUE(Manager->AnyBehaviorHandlesBark(FGloamBarkParams()));
  // The bark queries stop at the first yes. Here L is the one that agrees, so the walk reaches the
  // end; below, S agrees and L is left out.
  EXPECT_EQ(GBMLog, (FLines{"handles bark R", "handles bark S", "handles bark L"}));

  GBMLog.clear();
  TArray<FGloamAIBarkCandidate> Candidates;
  Candidates.AddItem(FGloamAIBarkCandidate());
  S->mbRequestsBark = TRUE;
  EXPECT_TRUE(Manager->AnyBehaviorRequestsBark(Candidates));
  EXPECT_EQ(GBMLog, (FLines{"requests bark R", "requests bark S"}));
  S->mbRequestsBark = FALSE;
  EXPECT_FALSE(Manager->AnyBehaviorRequestsBark(Candidates));
}

// A stimulus the NPC sent is reused for its next sighting only when nothing keeps it: its reaction
// queue, a step of a plan of its selector (or the step it runs), or a behaviour of its manager
// (queued, started or let go).
TEST_F(GloamAIBehaviorManagerTest, ASentStimulusIsKeptWhileTheQueueAPlanStepOrABehaviourHoldsIt) {
  UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(NPC);
  UGloamAIEventStimulus* Other = ConstructObject<UGloamAIEventStimulus>(NPC);
  // The NPC reaches the selector and the manager through its controller, so both must be in place
  // before it is asked. The selector and event manager are made here only if they are missing.
  AI->mBehaviorManager = Manager;
  if (!AI->mActionSelector) AI->mActionSelector = ConstructObject<UGloamAIActionSelector>(AI);
  if (!NPC->mEventManager) NPC->mEventManager = ConstructObject<UGloamAIEventManager>(NPC);
  EXPECT_FALSE(NPC->IsSentStimulusKept(Stimulus));
  EXPECT_FALSE(NPC->IsSentStimulusKept(nullptr));

  NPC->mEventManager->mStimuli.AddItem(Stimulus);
  EXPECT_TRUE(NPC->IsSentStimulusKept(Stimulus));
  // Being in the queue counts for that very object; another stimulus beside it is not kept.
  EXPECT_FALSE(NPC->IsSentStimulusKept(Other));
  NPC->mEventManager->mStimuli.Empty();

  UGloamAIPlan* Plan = ConstructObject<UGloamAIPlan>(Level.GetPackage());
  UGGA_ReactToStimulus* Step = ConstructObject<UGGA_ReactToStimulus>(Level.GetPackage());
  Step->mStimulusEvent = Stimulus;
  Plan->mSteps.AddItem(Step);
  // The addresses of the three plan pointers, so one loop can put the plan in each place in turn
  // and put back what was there. A hit then comes from that slot alone.
  UGloamAIPlan** Slots[] = {&AI->mActionSelector->mCurrentPlan, &AI->mActionSelector->mPendingPlan,
                            &AI->mActionSelector->mPendingReactionPlan};
  for (UGloamAIPlan** Slot : Slots) {
    UGloamAIPlan* Was = *Slot;
    *Slot = Plan;
    EXPECT_TRUE(NPC->IsSentStimulusKept(Stimulus));
    EXPECT_FALSE(NPC->IsSentStimulusKept(Other));
    *Slot = Was;
  }
  UGloamGOAPAction* WasStep = AI->mActionSelector->mCurrentStep;
  // The plan is in none of the slots by now, so the current step alone keeps the stimulus.
  AI->mActionSelector->mCurrentStep = Step;
  EXPECT_TRUE(NPC->IsSentStimulusKept(Stimulus)) << "a step taken off its plan";
  AI->mActionSelector->mCurrentStep = WasStep;
  EXPECT_FALSE(NPC->IsSentStimulusKept(Stimulus));

  auto* React = ConstructObject<UGloamAIBehaviorReactToStimulus>(Level.GetPackage());
  React->mStimulus = Stimulus;
  auto* Path = ConstructObject<UGloamAIBehaviorExecuteActionPath>(Level.GetPackage());
  // The two behaviours hold their stimulus in different members, and each gets its own, so one
  // cannot answer for the other.
  Path->mKeptStimulus = Other;
  // The lists are filled by hand, which avoids starting behaviours that would need more set up.
  // Emptying each list after its turn proves that it is searched by itself.
  for (TArray<UGloamAIBehavior*>* List : {&Manager->mPendingBehaviors, &Manager->mStartedBehaviors, &Manager->mDetachedBehaviors}) {
    List->AddItem(React);
    List->AddItem(Path);
    EXPECT_TRUE(Manager->HoldsStimulus(Stimulus));
    EXPECT_TRUE(NPC->IsSentStimulusKept(Other));
    List->Empty();
  }
  EXPECT_FALSE(NPC->IsSentStimulusKept(Stimulus));
  EXPECT_FALSE(NPC->IsSentStimulusKept(Other));
}

TEST_F(GloamAIBehaviorManagerTest, ListenersJoinOnceAndLeaveWithEveryEqualEntry) {
  Manager->AddListener(nullptr);
  EXPECT_EQ(Manager->mListeners.Num(), 0);
  UGloamAIBehaviorListener* Script = AddScript();
  Manager->AddListener(Script);
  EXPECT_EQ(Manager->mListeners.Num(), 1);
  // Put in directly, because AddListener would refuse the duplicate. Removing the null listener
  // leaves both entries, and removing Script takes out both.
  Manager->mListeners.AddItem(Script);
  Manager->RemoveListener(nullptr);
  EXPECT_EQ(Manager->mListeners.Num(), 2);
  Manager->RemoveListener(Script);
  EXPECT_EQ(Manager->mListeners.Num(), 0);

  UBMTestNativeListener* Native = AddNative();
  Manager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Native));
  EXPECT_EQ(Manager->mBehaviorListeners.Num(), 1);
  // Half a pair is no listener.
  TScriptInterface<IGloamAIBehaviorListener> NoInterface;
  // This pair has its object but a null native part, so adding it does nothing, and removing it
  // must not take out the full pair with the same object.
  NoInterface.SetObject(Native);
  Manager->AddBehaviorListener(NoInterface);
  Manager->RemoveBehaviorListener(NoInterface);
  EXPECT_EQ(Manager->mBehaviorListeners.Num(), 1);
  // The same object with another native part is another pair.
  TScriptInterface<IGloamAIBehaviorListener> OtherPart(Native);
  // AddNative also registers "other" as a listener of its own, so the count after the next add is
  // 3: the first pair, "other" and this mixed pair.
  OtherPart.SetInterface(static_cast<IGloamAIBehaviorListener*>(AddNative("other")));
  Manager->AddBehaviorListener(OtherPart);
  EXPECT_EQ(Manager->mBehaviorListeners.Num(), 3);
  Manager->mBehaviorListeners.AddItem(TScriptInterface<IGloamAIBehaviorListener>(Native));
  // Of four entries, the two equal to Native's own pair go. The mixed pair stays at index 1
  // although its object is Native too, since both halves are compared.
  Manager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Native));
  ASSERT_EQ(Manager->mBehaviorListeners.Num(), 2);
  EXPECT_EQ(Manager->mBehaviorListeners(1).GetObject(), Native);
  EXPECT_EQ(Manager->mBehaviorListeners(1).GetInterface(), OtherPart.GetInterface());
}

TEST_F(GloamAIBehaviorManagerTest, TheBroadcastsAndAnimationEndsReachTheStartedBehavioursInOrder) {
  UBMTestBehavior* R = New("R");
  UBMTestBehavior* S = New("S");
  ASSERT_NO_FATAL_FAILURE(StartRootAndSub(R, S));
  UBMTestBehavior* Q = New("Q");
  // Q is in the chain but still queued. The calls below go by the started list, so Q must not
  // appear in the log.
  ASSERT_TRUE(Manager->StartChildBehavior(S, Q));  // queued: not started
  // The empty entry sits between R and S: a walk that stopped there would miss S.
  Manager->mStartedBehaviors.InsertItem(nullptr, 1);
  GBMLog.clear();
  Manager->RefreshAllBehaviors();
  Manager->ActivateAllBehaviors();
  Manager->DeactivateAllBehaviors();
  FAnimNotifyEventRecord Record;
  Record.EventName = FName(TEXT("Wave"));
  Manager->OnAnimEnd(Record, 2.f, 3.f);
  // Each call passes from R to S before the next call begins, and the animation end carries its
  // event name and both times unchanged.
  EXPECT_EQ(GBMLog, (FLines{"refresh R", "refresh S", "activated R", "activated S", "deactivated R", "deactivated S",
                          "anim Wave 2 3 R", "anim Wave 2 3 S"}));
}

} // namespace
