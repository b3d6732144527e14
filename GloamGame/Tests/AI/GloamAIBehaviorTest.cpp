// The behaviour base: its life (Init, Start, Complete, MarkEnded, End, Abort), the bark it lets go
// or asks for, and its description.
#include "GloamAIBehavior.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamBarkParams.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

// The script enum the descriptions come from, as a script package would declare it.
enum EGloamAIBehaviorID : BYTE { GAIB_None, GAIB_Idle, GAIBNoUnderscore, GAIB_MAX };
// The names serve the description test: GAIBNoUnderscore has no underscore to cut at, and GAIB_MAX
// is a listed name like the others, so id 3 has a description too.
DECLARE_ENUM(EGloamAIBehaviorID)
IMPLEMENT_ENUM(EGloamAIBehaviorID, GloamAIBehaviorTest, "GAIB_None", "GAIB_Idle", "GAIBNoUnderscore", "GAIB_MAX")

// Counts what the base calls on it.
class UBehaviorTestBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(UBehaviorTestBehavior, UGloamAIBehavior, 0, GloamAIBehaviorTest)

public:
  INT mCompletions = 0;
  // Starts at -1 so that a completion with result 0 can be told from no completion at all.
  INT mLastResult = -1;
  INT mActivations = 0;
  INT mDeactivations = 0;
  // Records the call and then passes it on, so the base still does its own completion work and the
  // tests see its real effects.
  void OnCompleted(INT _Result) override {
    ++mCompletions;
    mLastResult = _Result;
    UGloamAIBehavior::OnCompleted(_Result);
  }
  void OnActivated() override { ++mActivations; }
  void OnDeactivated() override { ++mDeactivations; }
};
IMPLEMENT_CLASS(UBehaviorTestBehavior) {
  PROPERTY(mCompletions);
  PROPERTY(mLastResult);
  PROPERTY(mActivations);
  PROPERTY(mDeactivations);
}

// An NPC that can speak barks.
class ABehaviorTestBarkingNPC : public AGloamPawn_NPC {
  DECLARE_CLASS(ABehaviorTestBarkingNPC, AGloamPawn_NPC, 0, GloamAIBehaviorTest)

public:
  NOT_REFLECTED INT mStops = 0;
  // Its voice, when a test gives it one.
  UGloamBarkVoice* mTestVoice = nullptr;
  // The NPC is its own requester, which is why requests made for it are expected to carry it as
  // mRequester.
  UObject* GetBarkRequesterObject() override { return this; }
  // Barking is refused here and in PlayBark, so a request's state moves only through what a test
  // or the behaviour does to it.
  UBOOL IsBarkingAllowed() override { return FALSE; }
  UBOOL PlayBark(UGloamBarkRequestBase* /*_Request*/) override { return FALSE; }
  void StopBark() override { ++mStops; }
  // Null unless a test sets a voice, so by default there is no posted line that could keep a
  // waiting bark alive.
  UGloamBarkVoice* GetBarkVoice() override { return mTestVoice; }
};
IMPLEMENT_CLASS(ABehaviorTestBarkingNPC) { PROPERTY(mTestVoice); }

namespace {

// Offers an NPC that can own barks, its controller and one initialised behaviour. Tests make
// further behaviours where they need a second owner or one without a controller.
class GloamAIBehaviorTest : public testing::Test {
protected:
  void SetUp() override {
    // The test's enum and classes are registered before the NPC is spawned from one of them and
    // before a behaviour's description looks up the enum.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorTest"), [](FNativePackageContents& P) {
      P.Enum<EGloamAIBehaviorID>();
      P.Class<UBehaviorTestBehavior>();
      P.Class<ABehaviorTestBarkingNPC>();
    });
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    NPC = Cast<ABehaviorTestBarkingNPC>(
        Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, ABehaviorTestBarkingNPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    ASSERT_TRUE(NPC);
    Controller = Cast<AGloamAIController>(NPC->Controller);
    ASSERT_TRUE(Controller);
    // The behaviours are handed only the controller, so the NPC they act on has to be the one that
    // the tests inspect.
    ASSERT_EQ(Controller->GetGloamPawn_NPC(), NPC);
    Behavior = MakeBehavior();
  }
  // Takes the object from the pawn's pool and initialises it at once. Tests that want one without
  // a controller call Init again with null.
  UBehaviorTestBehavior* MakeBehavior() {
    auto* Made = static_cast<UBehaviorTestBehavior*>(ConstructPooledObject(NPC, UBehaviorTestBehavior::StaticClass()));
    Made->Init(Controller);
    return Made;
  }
  // Reads the pawn's request for another update and clears it, so an answer covers only what
  // happened since the last call. After Complete(7) it is TRUE; after the ignored Complete(8) it
  // is FALSE.
  UBOOL TakeExtraPass() {
    const UBOOL bAsked = (NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_UpdateAgain) != 0;
    NPC->mNPCFlags2 &= ~AGloamPawn_NPC::NPCFLAGS2_UpdateAgain;
    return bAsked;
  }
  // Makes a request on the NPC's behalf and then forces its state, so a test can begin at any
  // point of a bark's life without playing one.
  UGloamAIBarkRequest* Bark(BYTE _State, UObject* _Listener) {
    FGloamBarkParams Params;
    UGloamAIBarkRequest* Request = FGloamBarkParams::CreateBarkRequest(Params, NPC, _Listener);
    Request->mState = _State;
    return Request;
  }

  FTestLevelBuilder Level{TEXT("BehaviorBaseMap")};
  ABehaviorTestBarkingNPC* NPC = nullptr;
  AGloamAIController* Controller = nullptr;
  UBehaviorTestBehavior* Behavior = nullptr;
};

TEST_F(GloamAIBehaviorTest, InitStartAndCompleteOnceWithOneExtraPass) {
  // Set by hand so that the later check shows Complete clearing it.
  Behavior->SetInUse(TRUE);
  EXPECT_EQ(Behavior->mController, Controller);
  EXPECT_FALSE(Behavior->IsStarted());
  Behavior->Start();
  EXPECT_TRUE(Behavior->IsStarted());
  EXPECT_EQ(Behavior->mActivations, 1);
  // Update answers FALSE while the behaviour runs and TRUE once it has succeeded, as checked again
  // after Complete.
  EXPECT_FALSE(Behavior->Update(0.1f));

  Behavior->Complete(7);
  EXPECT_TRUE(Behavior->IsEnded());
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_FALSE(Behavior->IsInUse());
  EXPECT_TRUE(Behavior->Update(0.1f));
  EXPECT_TRUE(TakeExtraPass());
  // The second call must change nothing: the count stays at 1, the result stays 7 rather than 8,
  // and no new pass is asked for.
  Behavior->Complete(8);
  EXPECT_EQ(Behavior->mCompletions, 1);
  EXPECT_EQ(Behavior->mLastResult, 7);
  EXPECT_FALSE(TakeExtraPass()) << "a behaviour completes once";

  // Init resets exactly the three state flags.
  Behavior->mBehaviorID = 1;
  Behavior->Init(Controller);
  EXPECT_FALSE(Behavior->IsStarted());
  EXPECT_FALSE(Behavior->IsSucceeded());
  EXPECT_FALSE(Behavior->IsEnded());
  EXPECT_EQ(Behavior->mBehaviorID, 1);

  // Without a controller it completes silently.
  UBehaviorTestBehavior* Lone = MakeBehavior();
  // Replaces the controller that MakeBehavior gave it, so Complete has no pawn on which to ask for
  // a pass.
  Lone->Init(nullptr);
  Lone->Complete(0);
  EXPECT_TRUE(Lone->IsSucceeded());
}

TEST_F(GloamAIBehaviorTest, ARunningSubBehaviourHoldsOffSuccessAndMarkEndedDoesNotSucceed) {
  UBehaviorTestBehavior* Child = MakeBehavior();
  Behavior->mSubBehavior = Child;
  // Completed while the child is still attached, so success is held back. Detaching the child
  // below is enough to make it succeed, with no second Complete.
  Behavior->Complete(0);
  EXPECT_FALSE(Behavior->IsSucceeded());
  EXPECT_FALSE(Behavior->Update(0.f));
  Behavior->mSubBehavior = nullptr;
  EXPECT_TRUE(Behavior->IsSucceeded());

  // Drops any request left by the steps above, so the flag read further down can only come from
  // MarkEnded.
  TakeExtraPass();
  // This ends the child without completing it: OnCompleted is not called, IsSucceeded and Update
  // stay FALSE, and only the extra pass is shared with Complete.
  Child->MarkEnded();
  EXPECT_TRUE(Child->IsEnded());
  EXPECT_FALSE(Child->IsSucceeded());
  EXPECT_FALSE(Child->Update(0.f));
  EXPECT_EQ(Child->mCompletions, 0);
  EXPECT_TRUE(TakeExtraPass());
  // Without a controller there is no pass to ask for, and nothing breaks.
  UBehaviorTestBehavior* Lone = MakeBehavior();
  Lone->Init(nullptr);
  Lone->MarkEnded();
  EXPECT_TRUE(Lone->IsEnded());
}

TEST_F(GloamAIBehaviorTest, EndLetsAQueuedOrPlayingBarkGoOnUnheardAndCancelsAnyOther) {
  struct FCase {
    BYTE State;
    // Whether End has to cancel a bark found in that state. In the table 2, 3 and 4 are left
    // running, while those before and after them are cancelled.
    bool bCancelled;
  } const Cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, false}, {5, true}, {6, true}, {7, true}};
  for (const FCase& Case : Cases) {
    UBehaviorTestBehavior* Subject = MakeBehavior();
    Subject->SetInUse(TRUE);
    UGloamAIBarkRequest* Request = Bark(Case.State, Subject);
    ASSERT_EQ(Request->mListener, Subject);
    Subject->mBarkRequest = Request;
    // Read before End because, for the states left alone, the rule is that the answer does not
    // change, whatever it was.
    const bool bWasFinished = Request->IsFinished();
    Subject->End();
    EXPECT_EQ(Subject->mBarkRequest, nullptr) << (int)Case.State;
    // The listener is cut in both outcomes. A bark that plays on would otherwise report its end to
    // a behaviour that is already over.
    EXPECT_EQ(Request->mListener, nullptr) << (int)Case.State;
    if (Case.bCancelled) {
      // Tested as at least Cancelled, so a request that already stood at a later state may keep
      // it.
      EXPECT_GE(Request->mState, UGloamBarkRequestBase::BARKSTATE_Cancelled) << (int)Case.State;
      EXPECT_TRUE(Request->IsFinished()) << (int)Case.State;
    } else {
      EXPECT_EQ(Request->mState, Case.State) << "left to finish on its own";
      EXPECT_EQ((bool)Request->IsFinished(), bWasFinished);
    }
    EXPECT_EQ(Subject->mDeactivations, 1);
    EXPECT_FALSE(Subject->IsInUse());
  }
  // Still waiting for the sound engine to report it started, but its line posted on the speaker's
  // voice: it too goes on unheard.
  NPC->mTestVoice = ConstructObject<UGloamBarkVoice>(NPC);
  UBehaviorTestBehavior* Posting = MakeBehavior();
  Posting->SetInUse(TRUE);
  UGloamAIBarkRequest* Posted = Bark(UGloamBarkRequestBase::BARKSTATE_Waiting, Posting);
  Posting->mBarkRequest = Posted;
  // The voice naming this request and a non-zero playing id mark the line as posted. That is what
  // sets this case apart from the table, which ran without a voice.
  NPC->mTestVoice->CurrentRequest = Posted;
  NPC->mTestVoice->PlayingId = 7;
  Posting->End();
  EXPECT_EQ(Posted->mState, UGloamBarkRequestBase::BARKSTATE_Waiting);
  EXPECT_EQ(Posted->mListener, nullptr);
  EXPECT_EQ(NPC->mTestVoice->CurrentRequest, Posted);
  // Frees the voice again, so the last case does not run with a posted line.
  NPC->mTestVoice->CurrentRequest = nullptr;
  NPC->mTestVoice->PlayingId = 0;

  // Somebody else's bark stays as it is, and referenced.
  UBehaviorTestBehavior* Other = MakeBehavior();
  // The request listens to Other although Behavior holds the pointer. Ownership goes by the
  // listener, so End must neither cancel it nor forget it.
  UGloamAIBarkRequest* Request = Bark(0, Other);
  Behavior->mBarkRequest = Request;
  Behavior->End();
  EXPECT_EQ(Behavior->mBarkRequest, Request);
  EXPECT_EQ(Request->mListener, Other);
  EXPECT_FALSE(Request->IsFinished());
}

TEST_F(GloamAIBehaviorTest, EndAndAbortLeaveThePawnsActionRequestListenersAbortKeepsTheBark) {
  UBehaviorTestBehavior* Other = MakeBehavior();
  NPC->AddActionRequestListenerPair(Behavior, Behavior);
  NPC->AddActionRequestListenerPair(Other, Other);
  // Behavior is added a second time, after Other, so its entries are not neighbours. End has to go
  // through the whole list and not stop at the first match.
  NPC->AddActionRequestListenerPair(Behavior, Behavior);
  Behavior->End();
  // Fatal on failure because the next line indexes the first entry.
  ASSERT_EQ(NPC->mActionRequestListeners.Num(), 1) << "every entry of the behaviour goes";
  EXPECT_EQ(NPC->mActionRequestListeners(0).GetObject(), Other);

  // A state 0 bark that listens to its own behaviour is one that End would cancel, as the table
  // above shows. Abort has to leave it both running and referenced.
  UGloamAIBarkRequest* Request = Bark(0, Other);
  Other->mBarkRequest = Request;
  Other->SetInUse(TRUE);
  Other->Abort();
  EXPECT_EQ(NPC->mActionRequestListeners.Num(), 0);
  EXPECT_EQ(Other->mBarkRequest, Request);
  EXPECT_FALSE(Request->IsFinished());
  EXPECT_EQ(Other->mDeactivations, 1);
  EXPECT_FALSE(Other->IsInUse());
  // Without a pawn: still deactivated.
  UBehaviorTestBehavior* Lone = MakeBehavior();
  Lone->Init(nullptr);
  Lone->End();
  Lone->Abort();
  // End and Abort each deactivate once, which makes two, even with no pawn whose listeners could
  // be removed.
  EXPECT_EQ(Lone->mDeactivations, 2);
}

TEST_F(GloamAIBehaviorTest, RequestBarkChoosesTheKindByContainerAndNPCKind) {
  TArray<FGloamAIBarkCandidate> Candidates;
  // RequestBark answers TRUE in these cases whether or not it asks for a bark, so the tests look
  // at mBarkRequest to tell them apart.
  EXPECT_TRUE(Behavior->RequestBark(Candidates));
  EXPECT_EQ(Behavior->mBarkRequest, nullptr) << "an empty list asks for nothing";
  Candidates.AddItem(FGloamAIBarkCandidate());
  Candidates(0).mObject = NPC;
  EXPECT_TRUE(Behavior->RequestBark(Candidates));
  EXPECT_EQ(Behavior->mBarkRequest, nullptr) << "someone else speaks for it";
  // With no object named, the candidate is the behaviour's own to speak, and from here on a
  // request is expected.
  Candidates(0).mObject = nullptr;

  UGloamAIContainerManager* Containers = ConstructObject<UGloamAIContainerManager>(NPC);
  NPC->mContainerManager = Containers;
  // The kind's fields: type 14 its value, type 9 state, source kind, forced category and phase,
  // type 15 its value.
  struct FCase {
    BYTE Container;
    BYTE NPCKind;
    BYTE Kind;
    BYTE Params[4];
  } const Cases[] = {{1, 8, 14, {0, 0, 0, 0}}, {4, 8, 9, {4, 0, 0, 1}}, {2, 0, 15, {1, 0, 0, 0}}};
  // Container 1 with NPC kind 8 gives type 14 with value 0. Container 4 with the same NPC kind
  // gives type 9 with state 4 and phase 1. Container 2 with NPC kind 0 gives type 15 with value 1.
  for (const FCase& Case : Cases) {
    Containers->mCurrentContainer = Case.Container;
    NPC->mNPCKind = Case.NPCKind;
    // Cleared so that the request found below was made in this round and is not left over from the
    // last.
    Behavior->mBarkRequest = nullptr;
    EXPECT_TRUE(Behavior->RequestBark(Candidates));
    auto* Request = Cast<UGloamAIBarkRequest>(Behavior->mBarkRequest);
    ASSERT_TRUE(Request) << (int)Case.Container;
    const FGloamBarkParams& P = Request->Params;
    EXPECT_EQ(P.FeedbackType, Case.Kind);
    // Gathers the fields that matter for the kind into one array to compare with the row. Only
    // type 9 uses all four; for types 14 and 15 the last three are constant zeros, so the loop
    // checks just their value.
    const BYTE Fields[4] = {Case.Kind == 14 ? P.Type14Value : Case.Kind == 15 ? P.Type15Value : P.SpeakerState,
                            Case.Kind == 9 ? P.SourceKind : (BYTE)0, Case.Kind == 9 ? P.ForcedCategory : (BYTE)0,
                            Case.Kind == 9 ? P.AlertPhase : (BYTE)0};
    for (INT Index = 0; Index < 4; ++Index) EXPECT_EQ(Fields[Index], Case.Params[Index]) << (int)Case.Kind;
    EXPECT_EQ(P.PriorityType, 0);
    EXPECT_EQ(P.TimingType, 1);
    EXPECT_EQ(Request->mRequester, NPC);
    EXPECT_EQ(Request->mListener, Behavior);
  }
  // Without a pawn: nothing, and still true.
  UBehaviorTestBehavior* Lone = MakeBehavior();
  Lone->Init(nullptr);
  // The list still holds the candidate that worked above, so the missing request is down to the
  // missing pawn.
  EXPECT_TRUE(Lone->RequestBark(Candidates));
  EXPECT_EQ(Lone->mBarkRequest, nullptr);
}

TEST_F(GloamAIBehaviorTest, TheDescriptionIsTheIdsNameAfterItsFirstUnderscore) {
  struct FCase {
    BYTE Id;
    const TCHAR* Expected;
  } const Cases[] = {{1, TEXT("Idle")}, {2, TEXT("")}, {3, TEXT("MAX")}, {4, TEXT("")}, {200, TEXT("")}};
  // Id 2 is a name without an underscore and gives an empty text. Ids 4 and 200 lie past the
  // enum's four names and must give an empty text too, not read beyond them.
  for (const FCase& Case : Cases) {
    Behavior->mBehaviorID = Case.Id;
    EXPECT_EQ(Behavior->GetDescription(), FString(Case.Expected)) << (int)Case.Id;
  }
}

TEST_F(GloamAIBehaviorTest, TheBarksEndReachesItsBehaviourListenerWhichForgetsIt) {
  UGloamAIBarkRequest* Request = Bark(0, Behavior);
  Behavior->mBarkRequest = Request;
  // Completing the bark tells its listener, which must drop its pointer so that it does not hold
  // on to a finished request.
  Request->Complete(TRUE);
  EXPECT_EQ(Request->mState, UGloamBarkRequestBase::BARKSTATE_Completed);
  EXPECT_EQ(Behavior->mBarkRequest, nullptr);
  // A listener that hears no barks is not kept.
  UGloamAIBarkRequest* Unheard = Bark(0, Controller);
  EXPECT_EQ(Unheard->mListener, nullptr);
  // Without a running game there is no bark manager to take it.
  UGloamAIBarkRequest* Idle = Bark(0, nullptr);
  EXPECT_FALSE(Idle->Submit());
}

TEST(GloamBarkParamsTest, CopiesAnswerTheSourceAndTheNPCCopyTurnsKindsFourAndTwelveIntoThree) {
  struct FCase {
    BYTE Kind;
    BYTE State;
    BYTE Variant;
    BYTE CopiedKind;
    // The flag expected on the copy. For kind 3 it is set by a non-zero variant or by speaker
    // state 4; for kinds 4 and 12 it is set even with variant 0 and state 2.
    BYTE VariantFlag;
    BYTE Category;
  } const Cases[] = {{3, 2, 0, 3, 0, 7}, {3, 2, 1, 3, 1, 7}, {3, 4, 0, 3, 1, 7}, {4, 2, 0, 3, 1, 0}, {12, 2, 0, 3, 1, 0}};
  for (const FCase& Case : Cases) {
    FGloamBarkParams Source;
    Source.FeedbackType = Case.Kind;
    Source.SpeakerState = Case.State;
    // The source gets values that differ from those expected on the copy: role 1 becomes 2,
    // priority 4 becomes 1 and phase 2 becomes 0. A field that was merely copied would therefore
    // show up.
    Source.ExchangeRole = 1;
    Source.ReactionCategory = 7;
    Source.SourceKind = 12;
    Source.SourceRelation = 3;
    Source.AlertPhase = 2;
    Source.PriorityType = 4;
    Source.TimingType = 1;
    FGloamBarkParams Copy;
    // The answer is the source's kind and not the copy's: for a source of kind 12 it returns 12
    // while the copy becomes kind 3.
    EXPECT_EQ(Copy.CopyForNPC(Source, Case.Variant), Case.Kind);
    EXPECT_EQ(Copy.FeedbackType, Case.CopiedKind) << (int)Case.Kind;
    EXPECT_EQ(Copy.VariantFlag, Case.VariantFlag) << (int)Case.Kind << " " << (int)Case.State;
    EXPECT_EQ(Copy.ReactionCategory, Case.Category) << (int)Case.Kind;
    // The category column decides this check as well: rows that keep category 7 keep source kind
    // 12, and rows that lose the category lose the source kind with it.
    EXPECT_EQ(Copy.SourceKind, Case.Category ? 12 : 0) << (int)Case.Kind;
    EXPECT_EQ(Copy.ExchangeRole, 2);
    EXPECT_EQ(Copy.PriorityType, 1);
    EXPECT_EQ(Copy.AlertPhase, 0);
    EXPECT_EQ(Copy.TimingType, 1) << "the rest is the source's";
  }
  FGloamBarkParams Source;
  Source.SetKindThirteen(2, 3);
  // Set to a non-zero value so that the 0 expected on the search copy shows it being cleared.
  Source.SourceKind = 15;
  FGloamBarkParams Search;
  Search.CopyForSearch(Source);
  EXPECT_EQ(Search.FeedbackType, 13);
  EXPECT_EQ(Search.ExchangeRole, 2);
  EXPECT_EQ(Search.SourceKind, 0);
  EXPECT_EQ(Search.SpeakerState, 4);
  EXPECT_EQ(Search.PriorityType, 0) << "a search copy keeps the priority";
}

}  // namespace
