// Bark keys, detail levels and categories, and the bark manager's queue.
#include "AkSoundEngine.h"
#include "BarkTestSupport.h"
#include "UnCString.h"
#include "UnRandom.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

// A speaker with a voice and a switch for barking, and a listener that writes down what it hears.
class UBarkQueueTestSpeaker : public UObject, public IGloamBarkRequesterInterface, public IGloamBarkListenerInterface {
  DECLARE_CLASS(UBarkQueueTestSpeaker, UObject, 0, GloamBarkKeysAndQueueTest)

public:
  // The one field registered as a property below; the rest are marked NOT_REFLECTED and serve the
  // tests alone.
  UGloamBarkVoice* mVoice = nullptr;
  NOT_REFLECTED UBOOL mbAllowed = TRUE;
  // One letter per notice, in order of arrival: S for started, D for completed, C for cancelled.
  // "SD" is a line that started and finished, and a notice sent twice would show as a doubled
  // letter.
  NOT_REFLECTED FString mHeard;
  // Cancels the request it hears start.
  NOT_REFLECTED UBOOL mbCancelOnStart = FALSE;

  UObject* GetBarkRequesterObject() override { return this; }
  UBOOL IsBarkingAllowed() override { return mbAllowed; }
  // Hands the request straight to the voice. The result says only whether there was a voice to
  // take it, not whether a line could be played.
  UBOOL PlayBark(UGloamBarkRequestBase* _Request) override {
    if (mVoice) mVoice->SetRequest(_Request);
    return mVoice != nullptr;
  }
  void StopBark() override {}
  UGloamBarkVoice* GetBarkVoice() override { return mVoice; }
  UBOOL PlayBarkFaceFX(UFaceFXAnimSet*, const FString&, UGloamBarkRequestBase*) override { return FALSE; }
  void StopBarkFaceFX() override {}
  void StopFaceFXAnim() override {}
  void OnBarkRequestStarted(UGloamBarkRequestBase* _Request) override {
    mHeard += TEXT("S");
    // Cancels from inside the start notice, while the manager is still in its tick. The S is
    // written first, so it stands before the C that the cancel brings.
    if (mbCancelOnStart) _Request->Cancel(TRUE);
  }
  void OnBarkRequestCompleted(UGloamBarkRequestBase* /*_Request*/) override { mHeard += TEXT("D"); }
  void OnBarkRequestCancelled(UGloamBarkRequestBase* /*_Request*/) override { mHeard += TEXT("C"); }
};
IMPLEMENT_CLASS(UBarkQueueTestSpeaker) {
  IMPLEMENTS(IGloamBarkRequesterInterface);
  IMPLEMENTS(IGloamBarkListenerInterface);
  PROPERTY(mVoice);
}

namespace {

// Every TEST_F gets its own speaker, voice and manager. GCurrentGameInfo is shared by the process
// and not reset here, so a test that replaces it must put the old value back.
class GloamBarkTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before each test, but the native package has to be registered only once per
    // process. The name must match the one given to DECLARE_CLASS.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamBarkKeysAndQueueTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamBarkKeysAndQueueTest"),
                                           [](FNativePackageContents& P) { P.Class<UBarkQueueTestSpeaker>(); });
    }
    Speaker = ConstructObject<UBarkQueueTestSpeaker>(UObject::GetTransientPackage());
    Speaker->mVoice = ConstructObject<UGloamBarkVoice>(Speaker);
    Manager = ConstructObject<UGloamBarkManager>(UObject::GetTransientPackage());
  }

  // A hero request: it always allows its feedback and says its priority and timing itself.
  UGloamHeroBarkRequest* Request(BYTE _Timing = 0, FLOAT _QueueTime = 3.f) {
    auto* Made = ConstructObject<UGloamHeroBarkRequest>(Speaker);
    Made->mDescriptor.FeedbackType = 4;
    // With timing 1 a submitted request plays at once; with the default of 0 the queue tests below
    // see it wait.
    Made->mDescriptor.TimingType = _Timing;
    Made->QueueTimeout = _QueueTime;
    // The speaker is requester and listener in one, so its notices end up in the same mHeard
    // string whichever test made the request.
    Made->SetRequester(Speaker);
    Made->SetListener(Speaker);
    return Made;
  }

  UBarkQueueTestSpeaker* Speaker = nullptr;
  UGloamBarkManager* Manager = nullptr;
  FTestBarkLines Lines;
};

// -- Keys -------------------------------------------------------------------------------------------

TEST(GloamBarkParamsTest, KeysAddTheirFieldsAtTheirBitsAndAWideValueCarries) {
  // The key is a sum: type 3, role 1 * 32, state 4 * 128, phase 1 * 1024 and variant 1 * 4096 make
  // 5667. The contextual level has no place of its own in it; it decides which further fields are
  // added.
  FGloamBarkParams Alert;
  Alert.FeedbackType = 3;
  Alert.ContextualLevel = 1;
  Alert.ExchangeRole = 1;
  Alert.SpeakerState = 4;
  Alert.AlertPhase = 1;
  Alert.VariantFlag = 1;
  EXPECT_EQ(Alert.BuildContextKey(), 5667);
  Alert.SpeakerState = 9;
  // 9 * 128 = 1152 reaches past the state's three bits into the phase's 1024. Because the fields
  // are added, the sum is 6307; joining them with a bitwise or would lose the overlap and give
  // 5283.
  EXPECT_EQ(Alert.BuildContextKey(), 6307) << "a state of 9 in three bits carries into the phase";

  // Level 2 adds the category and one detail: the source relation for categories 8, 9, 15, 16, else
  // the source kind.
  Alert.SpeakerState = 4;
  Alert.ContextualLevel = 2;
  Alert.ReactionCategory = 8;
  Alert.SourceKind = 12;
  Alert.SourceRelation = 3;
  // Category 8 uses the relation, 3 at bit 23, so the source kind of 12 must leave no trace in the
  // key.
  EXPECT_EQ(Alert.BuildContextKey(), 5667 + (8 << 13) + (3 << 23));
  Alert.ReactionCategory = 2;
  // With category 2 the choice turns round: the source kind goes in at bit 18 and the relation,
  // still 3, is left out.
  EXPECT_EQ(Alert.BuildContextKey(), 5667 + (2 << 13) + (12 << 18));

  struct FCase {
    const char* What;
    FGloamBarkParams Params;
    INT Key;
  };
  // The expected keys are written as shifts to show each field's place. The scripted one is 17 + 4
  // * 32 + 1 * 1024 + 2 * 4096 + 3 * 32768 = 107665.
  FCase Cases[] = {{"type 1, value 1 at state 4 says 3", {}, 1 + (3 << 5)},
                   {"type 7", {}, 7 + (2 << 5) + (5 << 8)},
                   {"type 15", {}, 15 + (2 << 5) + (1 << 7)},
                   {"scripted", {}, 17 + (4 << 5) + (1 << 10) + (2 << 12) + (3 << 15)},
                   {"type 21 has no layout", {}, 0}};
  // The setters are calls and cannot stand in the table, so the parameters are filled in
  // afterwards by index. Reordering the rows means reordering these lines too.
  Cases[0].Params.SetKindOne(1, 4);
  Cases[1].Params.SetKindSeven(5, 2);
  Cases[2].Params.SetKindFifteen(2);
  Cases[3].Params.SetScripted(17, 1, 2, 3, 4, 0, 0);
  Cases[4].Params.FeedbackType = 21;
  for (const FCase& Case : Cases) EXPECT_EQ(Case.Params.BuildContextKey(), Case.Key) << Case.What;
}

TEST(GloamBarkParamsTest, ATypeSixBarkOfCategoryEighteenHasKeyZeroAtEveryLevel) {
  FGloamBarkParams Params;
  // The second argument is the reaction category, and 18 is the value that blanks the key; the
  // loop shows that no level brings it back.
  Params.SetKindSix(3, 18);
  for (BYTE Level : {0, 1, 2}) {
    Params.ContextualLevel = Level;
    EXPECT_EQ(Params.BuildContextKey(), 0) << (int)Level;
  }
  Params.ReactionCategory = 4;
  Params.ContextualLevel = 2;
  // With category 4 the same bark has a key again: 6 + 32 + 3 * 128 + 4 * 1024 = 4518.
  EXPECT_EQ(Params.BuildContextKey(), 6 + (1 << 5) + (3 << 7) + (4 << 10));
}

TEST(GloamBarkParamsTest, TheCategoryFollowsTheTypeAndStateUnlessForced) {
  // The state matters for type 13, which gives category 4 at state 5 but 3 at state 2. A forced
  // category of 0 means none: the last row repeats type 3 at state 4 and gets 5 in place of 3.
  struct FCase {
    BYTE Type, State, Forced;
    INT Category;
  } const Cases[] = {{13, 5, 0, 4}, {13, 2, 0, 3}, {1, 0, 0, 5}, {3, 4, 0, 3}, {6, 5, 0, 4}, {7, 1, 0, 2},
                     {10, 0, 0, 3}, {22, 0, 0, 4}, {16, 0, 0, 1}, {3, 4, 5, 5}};
  for (const FCase& Case : Cases) {
    FGloamBarkParams Params;
    Params.FeedbackType = Case.Type;
    Params.SpeakerState = Case.State;
    Params.ForcedCategory = Case.Forced;
    EXPECT_EQ(FGloamBarkParams::GetBarkCategory(Params), Case.Category) << (int)Case.Type << " " << (int)Case.State;
  }
}

TEST(GloamBarkParamsTest, TheInitialLevelIsDetailedForTheListedCategoriesAndBasicWithoutAnAIManager) {
  // Type and category count together: category 8 is detailed for types 3 and 8 but not for type 5.
  // Type 18 is detailed even with category 0.
  struct FCase {
    BYTE Type, Category;
    BYTE Level;
  } const Cases[] = {{3, 8, 2}, {3, 3, 1}, {6, 13, 2}, {8, 8, 2}, {8, 7, 1}, {18, 0, 2}, {5, 8, 1}, {14, 0, 1}};
  for (const FCase& Case : Cases) {
    FGloamBarkParams Params;
    Params.FeedbackType = Case.Type;
    Params.ReactionCategory = Case.Category;
    Params.ChooseInitialContextualLevel();
    EXPECT_EQ(Params.ContextualLevel, Case.Level) << (int)Case.Type << " " << (int)Case.Category;
    // The lowest level is 1 in every row, so a request that starts detailed may still fall back to
    // the basic line.
    EXPECT_EQ(Params.MinContextualLevel, 1);
  }
}

TEST_F(GloamBarkTest, AVoiceWithoutTheDetailedLineFallsBackToTheBasicOneThenToNone) {
  FGloamBarkParams Params;
  Params.SetKindEight(4, 8, 1);
  FGloamBarkParams Basic = Params;
  Basic.ContextualLevel = 1;
  FGloamBarkParams Detailed = Params;
  Detailed.ContextualLevel = 2;
  // If both levels gave the same key, the fallback checked below could not be told from a direct
  // hit.
  ASSERT_NE(Basic.BuildContextKey(), Detailed.BuildContextKey());

  Lines.AddLine(Detailed.BuildContextKey(), 1, 0.f, 2);
  Lines.GiveTo(Speaker->mVoice);
  // Each request is made from its own copy, so the level settled by one search cannot carry over
  // into the next.
  FGloamBarkParams First = Params;
  UGloamAIBarkRequest* Made = First.CreateBarkRequest(Speaker, Speaker);
  ASSERT_TRUE(Made);
  EXPECT_EQ(Made->GetContextKey(), Detailed.BuildContextKey());
  EXPECT_EQ(Made->GetContextualLevel(), 2);

  // The voice reads the same database object it was given, so emptying and refilling it here takes
  // effect without a second GiveTo.
  Lines.Database->mBarkIndex.Empty();
  Lines.AddLine(Basic.BuildContextKey(), 2, 0.f);
  FGloamBarkParams Second = Params;
  Made = Second.CreateBarkRequest(Speaker, Speaker);
  EXPECT_EQ(Made->GetContextKey(), Basic.BuildContextKey());
  EXPECT_EQ(Made->GetContextualLevel(), 1);

  // No line at all: key 0, one level below the lowest.
  Lines.Database->mBarkIndex.Empty();
  FGloamBarkParams Third = Params;
  Made = Third.CreateBarkRequest(Speaker, Speaker);
  EXPECT_EQ(Made->GetContextKey(), 0);
  EXPECT_EQ(Made->GetContextualLevel(), 0);

  // A level the caller set is kept with its lowest level; a lowest level of 0 ends the search at
  // level 0 with key 0.
  FGloamBarkParams Caller = Params;
  Caller.ContextualLevel = 2;
  Caller.MinContextualLevel = 2;
  Made = Caller.CreateBarkRequest(Speaker, Speaker);
  EXPECT_EQ(Made->GetContextKey(), 0);
  EXPECT_EQ(Made->GetContextualLevel(), 1);
  // The search stops one level below the lowest allowed, here 2 - 1 = 1, while the lowest level
  // itself stays as the caller set it.
  EXPECT_EQ(Made->Params.MinContextualLevel, 2);
  FGloamBarkParams Floor = Params;
  Floor.ContextualLevel = 1;
  Floor.MinContextualLevel = 0;
  Made = Floor.CreateBarkRequest(Speaker, Speaker);
  EXPECT_EQ(Made->GetContextKey(), 0);
  EXPECT_EQ(Made->GetContextualLevel(), 0);
}

TEST_F(GloamBarkTest, WithoutAGameInfoOrASTAGEAnAIBarkIsRefused) {
  // Saved and put back by hand, since other tests in the process read the same global.
  AGloamGameInfo* const Saved = GCurrentGameInfo;
  GCurrentGameInfo = nullptr;
  FGloamBarkParams Params;
  Params.SetKindTwo(1);
  UGloamAIBarkRequest* Made = Params.CreateBarkRequest(Speaker, Speaker);
  // The result 2 is the refusal, and Submit fails with it. The stage below, asked directly with
  // the same parameters, answers 1, so they are not what stands in the way.
  EXPECT_EQ(Made->IsBarkFeedbackAllowed(), 2);
  EXPECT_FALSE(Made->Submit());
  GCurrentGameInfo = Saved;

  UGloamAISTAGE* Stage = ConstructObject<UGloamAISTAGE>(UObject::GetTransientPackage());
  EXPECT_EQ(Stage->CanPlayBark(Made->Params, nullptr), 1);
}

TEST_F(GloamBarkTest, AHeroBarkKeyComesFromItsGroupsLineWhenTheVoiceKnowsIt) {
  // Group 2's line 5: 21 + 2 * 32 + 5 * 128.
  const INT Key = 21 + 64 + 640;
  Lines.AddLine(Key, 5, 0.f);
  Lines.GiveTo(Speaker->mVoice);
  struct FCase {
    const char* Name;
    BYTE Group;
    UBOOL bOuterSpeaker, bRequester;
    INT Expected;
  } const Cases[] = {
      {"known key, computed and written back", 2, TRUE, TRUE, Key},
      {"the outer's voice when no requester is given", 2, TRUE, FALSE, Key},
      {"group 0 keeps the descriptor's key", 0, TRUE, TRUE, 77},
      {"group 4 keeps it too", 4, TRUE, TRUE, 77},
      {"no outer and no requester: no key is computed", 2, FALSE, FALSE, 77},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FGloamHeroBarkDescriptor Descriptor;
    // 77 has no line in the voice's table, so finding it afterwards means that the key was left
    // alone, not looked up.
    Descriptor.BarkKey = 77;
    Descriptor.FeedbackType = 21;
    Descriptor.BarkGroup = Case.Group;
    // The two indices differ to show which one group 2 uses: 5 gives the known key 725, while 9
    // would give 21 + 64 + 1152 = 1237.
    Descriptor.Group1Index = 9;
    Descriptor.Group2Index = 5;
    Descriptor.PriorityType = 3;
    UGloamHeroBarkRequest* Made =
        CreateHeroBarkRequest(Descriptor, Case.bOuterSpeaker ? Speaker : nullptr, Speaker, Case.bRequester ? Speaker : nullptr);
    ASSERT_TRUE(Made);
    EXPECT_EQ(Made->GetContextKey(), Case.Expected);
    EXPECT_EQ(Descriptor.BarkKey, Case.Expected) << "the caller's descriptor holds the key";
    EXPECT_EQ(Made->GetPriorityType(), 3);
    // The requester argument does not end up on the request, even when it is given; without an
    // outer speaker the request has none.
    EXPECT_EQ(Made->mRequester, Case.bOuterSpeaker ? Speaker : nullptr) << "the requester is the outer";
    EXPECT_EQ(Made->GetListener(), Speaker);
    // Without an outer the request is created in the transient package.
    EXPECT_EQ(Made->GetOuter(), Case.bOuterSpeaker ? static_cast<UObject*>(Speaker) : UObject::GetTransientPackage());
  }

  // A key the voice does not know becomes 0; the request is still made.
  FGloamHeroBarkDescriptor Unknown;
  InitHeroBarkDescriptor(Unknown, 3);
  EXPECT_EQ(Unknown.FeedbackType, 21);
  EXPECT_EQ(Unknown.BarkGroup, 1);
  EXPECT_EQ(Unknown.Group1Index, 3);
  Unknown.BarkKey = 12;
  UGloamHeroBarkRequest* Made = CreateHeroBarkRequest(Unknown, Speaker, nullptr, Speaker);
  ASSERT_TRUE(Made);
  // The stale key of 12 is overwritten with 0, not kept, as it would be for group 0 or 4.
  EXPECT_EQ(Made->GetContextKey(), 0);
  EXPECT_EQ(Made->GetListener(), nullptr);
}

// -- Queue ------------------------------------------------------------------------------------------

TEST_F(GloamBarkTest, ARequestAddedTwiceGetsANewNumberAndStaysOnce) {
  UGloamHeroBarkRequest* First = Request();
  Manager->AddRequest(First);
  EXPECT_EQ(First->mId, 1);
  EXPECT_EQ(First->mState, UGloamBarkRequestBase::BARKSTATE_Waiting);
  Manager->AddRequest(First);
  // The number is handed out on each add, not on each new entry, so adding the same request again
  // moves it from 1 to 2 while the queue still holds it once.
  EXPECT_EQ(First->mId, 2);
  EXPECT_EQ(Manager->mRequests.Num(), 1);
  // A speaker that may not bark, or none, queues it refused; the next tick cancels it with notice
  // and drops it.
  Speaker->mbAllowed = FALSE;
  UGloamHeroBarkRequest* Refused = Request();
  Manager->AddRequest(Refused);
  EXPECT_EQ(Refused->mState, UGloamBarkRequestBase::BARKSTATE_Refused);
  Manager->Tick(0.1f);
  EXPECT_EQ(Refused->mState, UGloamBarkRequestBase::BARKSTATE_Cancelled);
  EXPECT_EQ(Speaker->mHeard, TEXT("C"));
  // The request left is the first one, whose default wait of three seconds is far from over.
  EXPECT_EQ(Manager->mRequests.Num(), 1);
  Manager->AddRequest(nullptr);
  // Numbers 1 and 2 went to the first request and 3 to the refused one. A null request is ignored
  // and uses up no number.
  EXPECT_EQ(Manager->mSequenceCounter, 3);
}

TEST_F(GloamBarkTest, AZeroWaitExpiresIsCancelledWithNoticeAndLeavesInTheFirstTick) {
  UGloamHeroBarkRequest* Late = Request(0, 0.f);
  UGloamHeroBarkRequest* Patient = Request(0, 1.f);
  Manager->AddRequest(Late);
  Manager->AddRequest(Patient);
  // The tick takes 0.5 from each wait. That expires the request with none left, and the other
  // keeps 1.0 - 0.5 = 0.5.
  Manager->Tick(0.5f);
  EXPECT_EQ(Late->mState, UGloamBarkRequestBase::BARKSTATE_Expired) << "cancelling keeps it expired";
  EXPECT_EQ(Speaker->mHeard, TEXT("C"));
  EXPECT_EQ(Manager->mRequests.Num(), 1);
  EXPECT_FLOAT_EQ(Patient->QueueTimeout, 0.5f);
  Manager->Tick(0.5f);
  // The wait is now exactly 0, which already counts as expired; it need not fall below.
  EXPECT_EQ(Patient->mState, UGloamBarkRequestBase::BARKSTATE_Expired);
  EXPECT_EQ(Manager->mRequests.Num(), 0);
}

TEST_F(GloamBarkTest, AfterResetAWaitingRequestNeverExpires) {
  UGloamHeroBarkRequest* Waiting = Request(0, 0.1f);
  Manager->AddRequest(Waiting);
  // Reset only empties the list. The requests are neither cancelled nor told, and as the manager's
  // tick is what counts a wait down, this one keeps its 0.1 through five seconds.
  Manager->Reset();
  EXPECT_EQ(Manager->mRequests.Num(), 0);
  for (INT Frame = 0; Frame < 5; ++Frame) Manager->Tick(1.f);
  EXPECT_EQ(Waiting->mState, UGloamBarkRequestBase::BARKSTATE_Waiting);
  EXPECT_FLOAT_EQ(Waiting->QueueTimeout, 0.1f);
  EXPECT_EQ(Speaker->mHeard, TEXT(""));
}

TEST_F(GloamBarkTest, APlayedLineStartsOnceItsLengthIsKnownEndsWhenItHasSoundedAndIsDroppedTheTickAfter) {
  ASSERT_TRUE(Lines.Start());
  AGloamGameInfo* const Saved = GCurrentGameInfo;
  auto* Game = ConstructObject<AGloamGameInfo>(UObject::GetTransientPackage());
  // Submit finds the manager through the current game info, so both must be in place before the
  // request is submitted.
  Game->BarkManager = Manager;
  GCurrentGameInfo = Game;
  const FGloamBarkLine Said = Lines.AddLine(99, 1, 0.25f);
  UGloamHeroBarkRequest* Line = Request(1);
  Line->Line = Said;
  ASSERT_TRUE(Line->Submit());
  EXPECT_EQ(Line->mId, 1);
  EXPECT_EQ(Speaker->mVoice->CurrentRequest, Line) << "timing 1 plays at once";
  EXPECT_NE(Speaker->mVoice->PlayingId, 0u);
  EXPECT_TRUE(Speaker->mVoice->HasPendingRequest()) << "posted, its length not yet known";
  // Rendering no time still lets the sound engine deliver its reports. The length arrives this way
  // and moves the request from waiting to start pending.
  FTestBarkLines::Render(0.f);
  EXPECT_EQ(Line->mState, UGloamBarkRequestBase::BARKSTATE_StartPending);
  EXPECT_FLOAT_EQ(Line->mDuration, 0.25f);
  // The manager's tick, not the sound engine's report, turns start pending into playing and tells
  // the listener.
  Manager->Tick(0.1f);
  EXPECT_EQ(Line->mState, UGloamBarkRequestBase::BARKSTATE_Playing);
  EXPECT_EQ(Speaker->mHeard, TEXT("S"));
  FTestBarkLines::Render(0.1f);
  Speaker->mVoice->Tick(0.1f);
  EXPECT_EQ(Line->mState, UGloamBarkRequestBase::BARKSTATE_Playing);
  EXPECT_GE(Speaker->mVoice->GetPlayPosition(), 0.f);
  // 0.1 + 0.2 = 0.3 seconds have now sounded, past the line's 0.25, so the voice's next tick
  // completes it.
  FTestBarkLines::Render(0.2f);
  Speaker->mVoice->Tick(0.2f);
  EXPECT_EQ(Line->mState, UGloamBarkRequestBase::BARKSTATE_Completed);
  EXPECT_EQ(Speaker->mHeard, TEXT("SD"));
  EXPECT_EQ(Speaker->mVoice->CurrentRequest, nullptr);
  EXPECT_EQ(Speaker->mVoice->GetPlayPosition(), -1.f);
  // Completion comes from the voice, and the manager holds the finished request until its own next
  // tick.
  EXPECT_EQ(Manager->mRequests.Num(), 1);
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mRequests.Num(), 0);

  // A listener that cancels the line as it hears it start: it is gone at the end of that tick.
  Speaker->mbCancelOnStart = TRUE;
  UGloamHeroBarkRequest* Cut = Request(1);
  Cut->Line = Said;
  ASSERT_TRUE(Cut->Submit());
  EXPECT_EQ(Cut->mId, 2);
  FTestBarkLines::Render(0.f);
  Manager->Tick(0.1f);
  EXPECT_EQ(Cut->mState, UGloamBarkRequestBase::BARKSTATE_Cancelled);
  // Cancelled within the manager's tick, the request is dropped by the end of that same tick,
  // unlike the completed one above, which stayed for another.
  EXPECT_EQ(Manager->mRequests.Num(), 0);
  EXPECT_EQ(Speaker->mVoice->PlayingId, 0u) << "the cancel stops the line";
  GCurrentGameInfo = Saved;
}

TEST_F(GloamBarkTest, ALinePostedButNotYetStartedStopsWithItsCancelAndNeverPlaysOrCompletes) {
  ASSERT_TRUE(Lines.Start());
  AGloamGameInfo* const Saved = GCurrentGameInfo;
  auto* Game = ConstructObject<AGloamGameInfo>(UObject::GetTransientPackage());
  Game->BarkManager = Manager;
  GCurrentGameInfo = Game;
  UGloamHeroBarkRequest* Line = Request(1);
  Line->Line = Lines.AddLine(98, 1, 0.25f);
  ASSERT_TRUE(Line->Submit());
  ASSERT_NE(Speaker->mVoice->PlayingId, 0u);
  // The state lags behind the sound: the voice already has a playing id while the request still
  // waits for its length. Code that must know whether a line is out has to ask IsLineUnderWay.
  EXPECT_EQ(Line->mState, UGloamBarkRequestBase::BARKSTATE_Waiting);
  EXPECT_TRUE(Line->IsLineUnderWay()) << "posted, waiting for its length";
  Line->Cancel(TRUE);
  EXPECT_EQ(Line->mState, UGloamBarkRequestBase::BARKSTATE_Cancelled);
  EXPECT_EQ(Speaker->mVoice->CurrentRequest, nullptr);
  EXPECT_EQ(Speaker->mVoice->PlayingId, 0u) << "its line stops";
  // The sound engine's reports of the stopped line reach nobody: it neither plays nor completes.
  FTestBarkLines::Render(0.f);
  // Longer than the line's 0.25 seconds, so a line that was still sounding would have completed by
  // now.
  FTestBarkLines::Render(0.3f);
  Speaker->mVoice->Tick(0.3f);
  Manager->Tick(0.1f);
  EXPECT_EQ(Line->mState, UGloamBarkRequestBase::BARKSTATE_Cancelled);
  EXPECT_EQ(Speaker->mHeard, TEXT("C")) << "told once";
  GCurrentGameInfo = Saved;
}

TEST_F(GloamBarkTest, ALineWithoutAnEventOrADeviceEndsCompletedAfterItsRefusal) {
  // Only a pattern: its line, with the group name set, is copied into each case's request and is
  // not played itself.
  UGloamHeroBarkRequest* Nameless = Request();
  Nameless->Line.GroupName = TEXT("Test");
  struct FCase {
    const char* Name;
    bool bDevice;
    const TCHAR* LineName;
  } const Cases[] = {{"an empty line name", true, TEXT("")}, {"no audio device", false, TEXT("7")}};
  for (const FCase& Case : Cases) {
    Lines.AddLine(1, 7, 1.f);
    // The braces keep the macro's own if and else from pairing with the outer if.
    if (Case.bDevice) { ASSERT_TRUE(Lines.Start()); }
    UGloamHeroBarkRequest* Made = Request();
    Made->Line = Nameless->Line;
    Made->Line.LineName = Case.LineName;
    Made->Line.LocalizationFile = FTestBarkLines::Package;
    Speaker->mHeard.Empty();
    Speaker->mVoice->SetRequest(Made);
    // The request completes inside SetRequest. The listener hears D without an S before it, and
    // the voice is free again, so a line that cannot sound does not block the speaker.
    EXPECT_EQ(Made->mState, UGloamBarkRequestBase::BARKSTATE_Completed) << Case.Name;
    EXPECT_EQ(Speaker->mHeard, TEXT("D")) << Case.Name;
    EXPECT_EQ(Speaker->mVoice->CurrentRequest, nullptr) << Case.Name;
    // Stops the device so that the second case really runs without one.
    Lines.Audio.Stop();
  }
}

TEST_F(GloamBarkTest, StoppingFadesTheLineOutAndCompletesIt) {
  ASSERT_TRUE(Lines.Start());
  // Must exist before the stop it is to record.
  AK::Headless::FCallRecorder Recorder;
  UGloamHeroBarkRequest* Made = Request();
  Made->Line = Lines.AddLine(1, 3, 0.f);
  Speaker->mVoice->SetRequest(Made);
  const DWORD Id = Speaker->mVoice->PlayingId;
  ASSERT_NE(Id, 0u);
  // The request is still waiting for its length at this point, so the stop does nothing and the
  // line stays posted.
  Speaker->mVoice->Stop(0.5f);
  EXPECT_EQ(Made->mState, UGloamBarkRequestBase::BARKSTATE_Waiting) << "not playing yet: nothing to stop";
  // The report is sent by hand to fix the length: the sound engine gives milliseconds, so 2500
  // becomes 2.5 seconds.
  Speaker->mVoice->OnSoundEngineNotification(AK_Duration, Id, 2500.f);
  EXPECT_EQ(Made->mState, UGloamBarkRequestBase::BARKSTATE_StartPending);
  EXPECT_FLOAT_EQ(Made->mDuration, 2.5f);
  EXPECT_TRUE(Speaker->mVoice->IsPlaying());
  Speaker->mVoice->Stop(0.5f);
  // The request completes as soon as the stop is asked for and does not wait for the fade to end.
  EXPECT_EQ(Made->mState, UGloamBarkRequestBase::BARKSTATE_Completed);
  EXPECT_FALSE(Speaker->mVoice->IsPlaying());
  const auto Calls = AK::Headless::GetCalls();
  bool bFaded = false;
  for (const auto& Call : Calls)
    bFaded |= Call.Kind == AK::Headless::ECallKind::StopPlayingID && Call.PlayingId == Id && Call.TransitionMs == 500;
  // The fade of 0.5 seconds has to reach the sound engine as 500 milliseconds, for this very
  // playing id.
  EXPECT_TRUE(bFaded);
}

TEST_F(GloamBarkTest, TheWeightedDrawPicksEachLineByItsShareAndNoneWithoutLines) {
  // The last two arguments are the level and the weight. At level 1 the weights 1, 3 and 0 count,
  // 4 in all, so 4000 draws should give about 1000 and 3000. The fourth line weighs 50 but lies at
  // level 0 and must not enter the sum.
  Lines.AddLine(5, 1, 0.f, 1, 1);
  Lines.AddLine(5, 2, 0.f, 1, 3);
  Lines.AddLine(5, 3, 0.f, 1, 0);
  Lines.AddLine(5, 4, 0.f, 0, 50);
  Lines.GiveTo(Speaker->mVoice);
  // A fixed seed makes the draws repeat from run to run, so the tolerances below cannot fail by
  // chance now and then.
  appSrand(153);
  INT Chosen[4] = {0, 0, 0, 0};
  for (INT Draw = 0; Draw < 4000; ++Draw) {
    FGloamBarkLine Line;
    ASSERT_TRUE(Speaker->mVoice->SelectLine(5, 1, Line));
    // The lines are named "1" to "4", which puts them at 0 to 3 in the array.
    ++Chosen[appAtoi(*Line.LineName) - 1];
  }
  EXPECT_NEAR(Chosen[0], 1000, 120);
  EXPECT_NEAR(Chosen[1], 3000, 120);
  EXPECT_LT(Chosen[2], 10) << "weight 0: only a draw on its boundary";
  EXPECT_EQ(Chosen[3], 0) << "under the level asked";
  Lines.AddLine(7, 2, 0.f, 1, 0);
  Lines.AddLine(7, 3, 0.f, 1, 0);
  FGloamBarkLine Weightless;
  ASSERT_TRUE(Speaker->mVoice->SelectLine(7, 1, Weightless));
  EXPECT_EQ(Weightless.LineName, TEXT("2")) << "no line weighs anything: the first";
  FGloamBarkLine Untouched;
  Untouched.LineName = TEXT("kept");
  // An unknown key returns false and leaves the caller's line as it was, so the result has to be
  // checked before the line is used.
  EXPECT_FALSE(Speaker->mVoice->SelectLine(6, 1, Untouched));
  EXPECT_EQ(Untouched.LineName, TEXT("kept"));
}

TEST_F(GloamBarkTest, CancellingTheRequestsOfASpeakerDropsThemSilently) {
  UBarkQueueTestSpeaker* Other = ConstructObject<UBarkQueueTestSpeaker>(UObject::GetTransientPackage());
  // The other speaker's request is queued between these two, so removal has to take the entries on
  // both sides of it and leave the middle one.
  UGloamHeroBarkRequest* Mine[] = {Request(), Request()};
  auto* Theirs = ConstructObject<UGloamHeroBarkRequest>(Other);
  Theirs->SetRequester(Other);
  for (UGloamBarkRequestBase* Each : {(UGloamBarkRequestBase*)Mine[0], (UGloamBarkRequestBase*)Theirs,
                                      (UGloamBarkRequestBase*)Mine[1]})
    Manager->AddRequest(Each);
  Manager->CancelRequestsOf(Speaker);
  ASSERT_EQ(Manager->mRequests.Num(), 1);
  EXPECT_EQ(Manager->mRequests(0), Theirs);
  // The requests are taken out of the queue without being cancelled, so their state stays waiting
  // and the speaker hears nothing.
  EXPECT_EQ(Mine[0]->mState, UGloamBarkRequestBase::BARKSTATE_Waiting);
  EXPECT_EQ(Speaker->mHeard, TEXT(""));
}

}  // namespace
