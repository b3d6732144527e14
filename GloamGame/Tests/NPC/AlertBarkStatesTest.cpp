// The alert's bark machine: the first call and its answer, a line nobody says, the report that
// calls the search off and ends the alert, the vote on lines, and the conversation's rounds.
#include "WorldLifeTestSupport.h"

#include "GameStateMachineBase.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIBarkManagerSettings.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationAlert.h"
#include "GloamAlertBarkStates.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnRandom.h"

#include <vector>

// Takes every line it is offered while it accepts, and remembers them.
class UAlertBarkTestBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(UAlertBarkTestBehavior, UGloamAIBehavior, 0, AlertBarkStatesTest)

public:
  UBOOL mbAccept = TRUE;
  std::vector<FGloamBarkParams> mOffered;
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override {
    mOffered.push_back(_Params);
    return mbAccept;
  }
};
IMPLEMENT_CLASS(UAlertBarkTestBehavior) {}

namespace {

constexpr FLOAT AlertBarkFrame = 0.1f;

class AlertBarkStatesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    if (!UObject::IsNativePackageRegistered(TEXT("AlertBarkStatesTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("AlertBarkStatesTest"),
                                           [](FNativePackageContents& P) { P.Class<UAlertBarkTestBehavior>(); });
    }
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_TRUE(Manager && Manager->Stage && Manager->BarkSettings);
    Stage = Manager->Stage;
    Settings = Manager->BarkSettings;
  }
  // No machine of a test outlives it in the machine listing.
  void TearDown() override {
    for (UGloamAISTAGESituationAlert* Alert : Alerts) Alert->Reset();
    FWorldLifeTest::TearDown();
  }

  // An alerted NPC of the STAGE with a voice; its behaviour takes the lines it is offered.
  AGloamPawn_NPC* SpawnNPC(const FVector& _At, UBOOL _bAccept = TRUE) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                      AGloamAIControllerSTAGEActor::StaticClass()));
    if (!NPC) return nullptr;
    NPC->bInitialized = TRUE;
    NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_BarkingAllowed;
    NPC->mBarkVoice = ConstructObject<UGloamBarkVoice>(NPC);
    auto* AI = Cast<AGloamAIController>(NPC->Controller);
    if (!NPC->mKnowledgeHolder) NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
    if (!NPC->mContainerManager) NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    if (!AI->mBehaviorManager) AI->mBehaviorManager = ConstructObject<UGloamAIBehaviorManager>(NPC);
    auto* Behavior = ConstructObject<UAlertBarkTestBehavior>(NPC);
    Behavior->mbAccept = _bAccept;
    AI->mBehaviorManager->mRootBehavior = Behavior;
    if (!AI->mAwarenessMindsetManager) {
      AI->mAwarenessMindsetManager = ConstructObject<UGloamAIAwarenessMindsetManager>(NPC);
      AI->mAwarenessMindsetManager->EnsureAwarenessTrigger();
    }
    AI->mAwarenessMindsetManager->Initialize(AI, 4, nullptr);
    NPC->mContainerManager->mCurrentContainer = 4;
    return NPC;
  }
  static UAlertBarkTestBehavior* BehaviorOf(AGloamPawn_NPC* _NPC) {
    return Cast<UAlertBarkTestBehavior>(Cast<AGloamAIController>(_NPC->Controller)->mBehaviorManager->mRootBehavior);
  }
  UGloamAISTAGESituationAlert* RunningAlert(std::initializer_list<AGloamPawn_NPC*> _NPCs) {
    auto* Alert = ConstructObject<UGloamAISTAGESituationAlert>(UObject::GetTransientPackage());
    Alert->Initialize(Stage);
    Alert->mSpeakerDelay = 0.45f;
    for (AGloamPawn_NPC* NPC : _NPCs) Alert->AddNPC(NPC);
    Alert->Start();
    Alerts.push_back(Alert);
    return Alert;
  }
  static void Run(UGloamAISTAGESituationAlert* _Alert, FLOAT _Seconds) {
    for (FLOAT T = 0.f; T < _Seconds - 0.001f; T += AlertBarkFrame) _Alert->Update(AlertBarkFrame);
  }
  static UBOOL IsIn(UGloamAISTAGESituationAlert* _Alert, EGloamAlertBarkState _State) {
    return _Alert->mBarkMachine && _Alert->mBarkMachine->IsInState(GetAlertBarkStateTypeId(_State));
  }
  // The NPC that has been offered a line, with the line; null when nobody or several were.
  static AGloamPawn_NPC* OnlyOffered(std::initializer_list<AGloamPawn_NPC*> _NPCs) {
    AGloamPawn_NPC* Found = nullptr;
    for (AGloamPawn_NPC* NPC : _NPCs) {
      if (BehaviorOf(NPC)->mOffered.empty()) continue;
      if (Found) return nullptr;
      Found = NPC;
    }
    return Found;
  }
  // The speaker's line said, as its behaviour would have said it (at its alerted state).
  UGloamAIBarkRequest* Said(AGloamPawn_NPC* _Speaker, BYTE _Kind, BYTE _Variant, BYTE _SubVariant = 2) {
    auto* Request = ConstructObject<UGloamAIBarkRequest>(Game);
    Request->mRequester = _Speaker;
    Request->Params.SetGeneric(_Kind, 3, _Variant, _SubVariant);
    Request->Params.SpeakerState = 4;
    Request->mState = UGloamBarkRequestBase::BARKSTATE_Completed;
    return Request;
  }

  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  UGloamAISTAGE* Stage = nullptr;
  UGloamAIBarkManagerSettings* Settings = nullptr;
  std::vector<UGloamAISTAGESituationAlert*> Alerts;
};

TEST_F(AlertBarkStatesTest, TheFirstCallWaitsOutTheSpeakerDelayIsAnsweredByAnotherVoiceThenTheFollowUpComes) {
  AGloamPawn_NPC* A = SpawnNPC(FVector(0.f, 0.f, 100.f));
  AGloamPawn_NPC* B = SpawnNPC(FVector(200.f, 0.f, 100.f));
  ASSERT_TRUE(A && B);
  Settings->mRanges[0] = FGloamBarkTimingRange{0.3f, 0.3f};
  UGloamAISTAGESituationAlert* Alert = RunningAlert({A, B});
  ASSERT_NE(Alert->mBarkMachine, nullptr);

  Run(Alert, 0.3f);
  EXPECT_TRUE(IsIn(Alert, ALERTBARK_FirstCall));
  EXPECT_EQ(OnlyOffered({A, B}), nullptr) << "nobody is asked within the speaker delay";
  EXPECT_TRUE(BehaviorOf(A)->mOffered.empty() && BehaviorOf(B)->mOffered.empty());
  Run(Alert, 0.3f);
  AGloamPawn_NPC* Caller = OnlyOffered({A, B});
  ASSERT_NE(Caller, nullptr);
  AGloamPawn_NPC* Other = Caller == A ? B : A;
  const FGloamBarkParams Call = BehaviorOf(Caller)->mOffered.front();
  EXPECT_EQ(BehaviorOf(Caller)->mOffered.size(), 1u) << "a speaker found is not asked again";
  EXPECT_EQ(Call.FeedbackType, 3);
  EXPECT_EQ(Call.ExchangeRole, 1);
  EXPECT_EQ(Call.ExtraFlag, 2);
  EXPECT_EQ(Call.PriorityType, 3);

  // The vote while the call is due: its own lines pass, others of its class are left to the
  // others, the lower classes are refused.
  FGloamBarkParams Line = Said(Caller, 3, 1)->Params;
  EXPECT_EQ(Alert->CanPlayBark(Line, Caller), 1);
  Line = Said(Caller, 8, 1)->Params;
  EXPECT_EQ(Alert->CanPlayBark(Line, Caller), 3);
  Line.SpeakerState = 0;
  Line.FeedbackType = 3;
  EXPECT_EQ(Alert->CanPlayBark(Line, Caller), 2) << "a class-2 line";

  // What the others say, or a line it does not wait for, changes nothing.
  Alert->OnBarkRequestCompleted(Said(Other, 3, 1));
  Alert->OnBarkRequestCompleted(Said(Caller, 8, 1));
  Run(Alert, 0.2f);
  EXPECT_TRUE(BehaviorOf(Other)->mOffered.empty());
  EXPECT_TRUE(IsIn(Alert, ALERTBARK_FirstCall));

  // Said: after the answer delay the other one, never the caller, is asked to answer.
  Alert->OnBarkRequestCompleted(Said(Caller, 3, 1));
  Run(Alert, 0.2f);
  EXPECT_TRUE(BehaviorOf(Other)->mOffered.empty()) << "the answer waits its delay";
  EXPECT_TRUE(IsIn(Alert, ALERTBARK_FirstCall));
  Run(Alert, 0.3f);
  ASSERT_EQ(BehaviorOf(Other)->mOffered.size(), 1u);
  EXPECT_EQ(BehaviorOf(Other)->mOffered.front().FeedbackType, 3);
  EXPECT_EQ(BehaviorOf(Other)->mOffered.front().ExchangeRole, 2);
  EXPECT_EQ(BehaviorOf(Caller)->mOffered.size(), 1u);
  ASSERT_NE(Alert->mBarkContext, nullptr);
  EXPECT_EQ(Alert->mBarkContext->mLastSpeaker, Caller->mBarkVoice);

  // The answer said, the call notes it and the start state moves on at the step after.
  Alert->OnBarkRequestCompleted(Said(Other, 3, 2));
  Run(Alert, 0.2f);
  EXPECT_TRUE(IsIn(Alert, ALERTBARK_FollowUp));
  EXPECT_FALSE(IsIn(Alert, ALERTBARK_FirstCall));
  EXPECT_EQ(Alert->mBarkContext->mLastSpeaker, Other->mBarkVoice);
  EXPECT_EQ(Alert->mBarkContext->mLastLine.ExchangeRole, 2);
}

TEST_F(AlertBarkStatesTest, ALineNobodySaysEndsAtItsTimeoutButASpeakersLineIsWaitedForAndAloneNobodyAnswers) {
  // Nobody takes the call: five seconds, then the follow-up.
  AGloamPawn_NPC* Mute = SpawnNPC(FVector(0.f, 0.f, 100.f), FALSE);
  ASSERT_NE(Mute, nullptr);
  UGloamAISTAGESituationAlert* Silent = RunningAlert({Mute});
  Run(Silent, 4.8f);
  EXPECT_FALSE(BehaviorOf(Mute)->mOffered.empty()) << "asked, it refused";
  EXPECT_TRUE(IsIn(Silent, ALERTBARK_FirstCall));
  Run(Silent, 0.5f);
  EXPECT_TRUE(IsIn(Silent, ALERTBARK_FollowUp));
  Silent->Reset();

  // One takes it and does not say it for long: the call waits; once said, alone, nobody answers.
  AGloamPawn_NPC* Lone = SpawnNPC(FVector(300.f, 0.f, 100.f));
  ASSERT_NE(Lone, nullptr);
  UGloamAISTAGESituationAlert* Alert = RunningAlert({Lone});
  Run(Alert, 8.f);
  EXPECT_EQ(BehaviorOf(Lone)->mOffered.size(), 1u);
  EXPECT_TRUE(IsIn(Alert, ALERTBARK_FirstCall)) << "the timeout bounds only the search for a speaker";
  Alert->OnBarkRequestCompleted(Said(Lone, 3, 1));
  Run(Alert, 0.2f);
  EXPECT_TRUE(IsIn(Alert, ALERTBARK_FollowUp));
  ASSERT_FALSE(BehaviorOf(Lone)->mOffered.empty());
  EXPECT_EQ(BehaviorOf(Lone)->mOffered.back().FeedbackType, 8) << "the follow-up, not an answer";
}

TEST_F(AlertBarkStatesTest, OnceTheSearchRunsOutTheReportAndItsAnswerCallItOffAndTheAlertEndsAtOnce) {
  AGloamPawn_NPC* A = SpawnNPC(FVector(0.f, 0.f, 100.f));
  AGloamPawn_NPC* B = SpawnNPC(FVector(200.f, 0.f, 100.f));
  ASSERT_TRUE(A && B);
  // Dismissed at the end of the alert.
  B->mNPCKind = 8;
  auto* Alert = ConstructObject<UGloamAISTAGESituationAlert>(UObject::GetTransientPackage());
  Alert->Initialize(Stage);
  Stage->mActivityMap->mSearch.mActivity = 2;
  Alert->mInvestigationTimes[1] = 0.5f;
  Alert->mEndOfAlertDuration = 100.f;
  Alert->AddNPC(A);
  Alert->AddNPC(B);
  Alert->Start();
  Alerts.push_back(Alert);
  Run(Alert, 0.6f);
  ASSERT_EQ(Manager->mAlertPhase, 1);
  Run(Alert, 0.1f);
  EXPECT_TRUE(IsIn(Alert, ALERTBARK_ReportCall));
  AGloamPawn_NPC* Reporter = nullptr;
  for (AGloamPawn_NPC* NPC : {A, B}) {
    for (const FGloamBarkParams& Offered : BehaviorOf(NPC)->mOffered) {
      if (Offered.FeedbackType == 6 && Offered.ExchangeRole == 1) Reporter = NPC;
    }
  }
  ASSERT_NE(Reporter, nullptr);
  AGloamPawn_NPC* Other = Reporter == A ? B : A;
  Alert->OnBarkRequestCompleted(Said(Reporter, 6, 1));
  Run(Alert, 0.2f);
  ASSERT_FALSE(BehaviorOf(Other)->mOffered.empty());
  EXPECT_EQ(BehaviorOf(Other)->mOffered.back().FeedbackType, 6);
  EXPECT_EQ(BehaviorOf(Other)->mOffered.back().ExchangeRole, 2);
  EXPECT_FALSE(IsIn(Alert, ALERTBARK_Finished));
  EXPECT_TRUE(Alert->mParticipants.ContainsItem(B));

  // Said: the report state notes it on its next step, the root finishes on the one after, and
  // the alert ends its search on the next update.
  Alert->OnBarkRequestCompleted(Said(Other, 6, 2));
  Run(Alert, 0.3f);
  EXPECT_TRUE(IsIn(Alert, ALERTBARK_Finished));
  EXPECT_EQ(Alert->mBarkContext->mFinished, 1);
  EXPECT_GT(Alert->mEndOfAlertTimer, 90.f);
  EXPECT_FALSE(Alert->mParticipants.ContainsItem(B)) << "the end of alert ran without waiting for its timer";
}

TEST_F(AlertBarkStatesTest, WithoutAMachineEveryLineIsLeftToOthersAndTheMachineIsListedOnlyWhileTheAlertRuns) {
  AGloamPawn_NPC* A = SpawnNPC(FVector(0.f, 0.f, 100.f));
  ASSERT_NE(A, nullptr);
  FGloamBarkParams Low;
  Low.FeedbackType = 3;
  auto* Template = ConstructObject<UGloamAISTAGESituationAlert>(UObject::GetTransientPackage());
  Template->Initialize(Stage);
  EXPECT_EQ(Template->CanPlayBark(Low, A), 3);

  const INT Before = FindGameStateMachines(TEXT("Alert Bark HSM")).Num();
  UGloamAISTAGESituationAlert* Alert = RunningAlert({A});
  EXPECT_EQ(Alert->CanPlayBark(Low, A), 2);
  TArray<FString> Lines;
  ASSERT_TRUE(DescribeGameStateMachines(TEXT("Alert Bark HSM"), Lines));
  EXPECT_TRUE(Lines.ContainsItem(FString(TEXT("Alert Bark HSM [BarksInfo]: 1 states"))));
  Alert->CreateBarkMachine();
  EXPECT_EQ(FindGameStateMachines(TEXT("Alert Bark HSM")).Num(), Before + 1) << "one machine per alert";

  Alert->Reset();
  EXPECT_EQ(Alert->mBarkMachine, nullptr);
  EXPECT_EQ(Alert->CanPlayBark(Low, A), 3);
  Alert->OnBarkRequestCompleted(Said(A, 3, 1));
  EXPECT_EQ(FindGameStateMachines(TEXT("Alert Bark HSM")).Num(), Before);
}

// A restart by the chase tracker holds the machine; the next plain update lets it start over.
TEST_F(AlertBarkStatesTest, AHeldMachineIsBusyUntilTheAlertLetsItGoThenStartsOver) {
  AGloamPawn_NPC* A = SpawnNPC(FVector(0.f, 0.f, 100.f));
  ASSERT_NE(A, nullptr);
  UGloamAISTAGESituationAlert* Alert = RunningAlert({A});
  Run(Alert, 0.2f);
  ASSERT_TRUE(IsIn(Alert, ALERTBARK_FirstCall));
  Manager->mAlertPhase = 1;
  Alert->RestartAlert(1, -1);
  EXPECT_EQ(Manager->mAlertPhase, 0) << "the search runs again";
  Alert->StepBarkMachine(AlertBarkFrame);
  EXPECT_TRUE(IsIn(Alert, ALERTBARK_Busy));
  EXPECT_FALSE(IsIn(Alert, ALERTBARK_FirstCall));
  FGloamBarkParams Urgent;
  Urgent.FeedbackType = 12;
  EXPECT_EQ(Alert->CanPlayBark(Urgent, A), 0);
  Urgent.FeedbackType = 9;
  EXPECT_EQ(Alert->CanPlayBark(Urgent, A), 2);
  Alert->Update(AlertBarkFrame);
  Alert->StepBarkMachine(AlertBarkFrame);
  EXPECT_TRUE(IsIn(Alert, ALERTBARK_FirstCall));

  // Bark code 3 or more ends the talk at once: nothing runs below the root, and the search is not
  // called off by it.
  for (const BYTE Code : {3, 4, 255}) {
    Manager->mAlertPhase = Code;
    Alert->RestartAlert(0, -1);
    Alert->StepBarkMachine(AlertBarkFrame);
    Alert->StepBarkMachine(AlertBarkFrame);
    EXPECT_TRUE(IsIn(Alert, ALERTBARK_Root)) << (INT)Code;
    for (const EGloamAlertBarkState State : {ALERTBARK_Start, ALERTBARK_FirstCall, ALERTBARK_ReportCall, ALERTBARK_Finished, ALERTBARK_Play}) {
      EXPECT_FALSE(IsIn(Alert, State)) << (INT)Code << ", state " << (INT)State;
    }
    EXPECT_EQ(Alert->mBarkContext->mFinished, 0) << (INT)Code;
  }
}

TEST_F(AlertBarkStatesTest, TheConversationsRoundsFollowTheChancesAndLineOneNeverComesTwiceInARowWithTheSwitchOn) {
  Settings->mRanges[0] = FGloamBarkTimingRange{0.25f, 0.25f};
  Settings->mRanges[3] = FGloamBarkTimingRange{2.f, 2.f};
  // A chance of -1 is below every draw: never.
  struct FCase {
    const char* What;
    FLOAT Chances[5];
    BYTE NoRepeat;
    std::vector<INT> Lines;
    std::vector<FLOAT> Pauses;
  } Cases[] = {
      {"every chance, switch on", {1.f, 1.f, 1.f, 1.f, 1.f}, 1, {1, 2, 3, 4, 5, 6, 1, 2}, {2.f, .25f, 0.f, .25f, 2.f, .25f, 2.f, .25f}},
      {"every chance, switch off", {1.f, 1.f, 1.f, 1.f, 1.f}, 0, {1, 2, 3, 4, 1, 2}, {2.f, .25f, 0.f, .25f, 2.f, .25f}},
      {"only the first", {1.f, -1.f, -1.f, -1.f, -1.f}, 1, {1, 5, 1, 5}, {2.f, 2.f, 2.f, 2.f}},
      {"none", {-1.f, -1.f, -1.f, -1.f, -1.f}, 1, {5, 5, 5}, {2.f, 2.f, 2.f}},
  };
  for (const FCase& Case : Cases) {
    for (INT i = 0; i < 5; ++i) Settings->mConversationChances[i] = Case.Chances[i];
    Settings->mNoRepeatConversationLine = Case.NoRepeat;
    FGloamAlertBarkRound Round;
    for (size_t Step = 0; Step < Case.Lines.size(); ++Step) {
      ChooseNextAlertBarkLine(Round, Settings);
      EXPECT_EQ(Round.mNumber, Case.Lines[Step]) << Case.What << ", round " << Step;
      EXPECT_FLOAT_EQ(Round.mPause, Case.Pauses[Step]) << Case.What << ", round " << Step;
    }
  }
  FGloamAlertBarkRound Beyond;
  Beyond.mNumber = 7;
  Beyond.mPause = 1.f;
  ChooseNextAlertBarkLine(Beyond, Settings);
  EXPECT_EQ(Beyond.mNumber, 7);
  EXPECT_FLOAT_EQ(Beyond.mPause, 1.f);
}

}  // namespace
