// The suspicious situation and its group machine: which disturbance news open or join an
// investigation, the template handing its investigations to the running instance, the leader's
// choice, the exchange of barks (call-out, answer, order, acknowledgement) and the end.
#include "WorldLifeTestSupport.h"

#include "Behaviors/GloamSuspiciousInvestigationHsm.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GameStateMachineBase.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationSuspicious.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

#include <string>
#include <vector>

// Speaks every bark it is offered while it accepts, and remembers them.
class USuspiciousTestBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(USuspiciousTestBehavior, UGloamAIBehavior, 0, GloamAISTAGESituationSuspiciousTest)

public:
  // This is the answer returned for each offer. The offer is recorded before the answer is given,
  // so a refused bark would still show up in mOffered.
  UBOOL mbAccept = TRUE;
  // Offers are kept in the order they came. The tests read the last one to see what a step asked
  // for, or clear the list before a step so that an empty list afterwards proves the step offered
  // nothing.
  std::vector<FGloamBarkParams> mOffered;
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override {
    mOffered.push_back(_Params);
    return mbAccept;
  }
};
IMPLEMENT_CLASS(USuspiciousTestBehavior) {}

class USuspiciousTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(USuspiciousTestReceiver, UObject, 0, GloamAISTAGESituationSuspiciousTest)

public:
  std::vector<std::vector<UObject*>> mMessages;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    // The test subscribes with BROADCAST_AIAwareness, while only messages of the suspicious
    // investigation channel are kept here, so an exact count of mMessages is not disturbed by
    // other awareness news.
    if (_Message.Channel != UGloamAISTAGESituationSuspiciousRefactor::BROADCAST_SuspiciousInvestigation) return;
    std::vector<UObject*> Objects;
    // The values keep their positions in the message, because the test compares the whole list
    // with the situation, the disturbance and the NPC in exactly that order.
    for (INT i = 0; i < _Message.ValueCount; ++i) Objects.push_back(_Message.GetValue(i)->GetObject());
    mMessages.push_back(Objects);
  }
};
IMPLEMENT_CLASS(USuspiciousTestReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

using FContext = FSuspiciousInvestigationContext;

class GloamAISTAGESituationSuspiciousTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs before each test, while the registration is static and outlives the fixture, so
    // it is made only the first time. The package name has to be the one given in the two
    // DECLARE_CLASS lines.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAISTAGESituationSuspiciousTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAISTAGESituationSuspiciousTest"), [](FNativePackageContents& P) {
        P.Class<USuspiciousTestBehavior>();
        P.Class<USuspiciousTestReceiver>();
      });
    }
    Game = StartGame();
    // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use Game,
    // Manager and Stage without checking them again.
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_TRUE(Manager && Manager->Stage);
    Stage = Manager->Stage;
  }

  // A calm NPC of the STAGE that may bark; its behaviour speaks what it is offered.
  AGloamPawn_NPC* SpawnNPC(const FVector& _At, INT _Level = 1, BYTE _Kind = 0) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                      AGloamAIControllerSTAGEActor::StaticClass()));
    if (!NPC) return nullptr;
    NPC->bInitialized = TRUE;
    NPC->mNPCKind = _Kind;
    NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_BarkingAllowed;
    auto* AI = Cast<AGloamAIController>(NPC->Controller);
    // The holder and the managers are created only where the spawned NPC has none yet. They have
    // to exist before SetLevel below, which writes through mContainerManager without a check, and
    // before Assign, which does the same with mKnowledgeHolder.
    if (!NPC->mKnowledgeHolder) NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
    if (!NPC->mContainerManager) NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    if (!AI->mBehaviorManager) AI->mBehaviorManager = ConstructObject<UGloamAIBehaviorManager>(NPC);
    auto* Behavior = ConstructObject<USuspiciousTestBehavior>(NPC);
    // The recording behaviour becomes the root. BehaviorOf casts this very root back, so a test
    // that put another behaviour here would get null from it.
    AI->mBehaviorManager->mRootBehavior = Behavior;
    Behaviors.push_back(Behavior);
    SetLevel(NPC, _Level);
    return NPC;
  }
  static USuspiciousTestBehavior* BehaviorOf(AGloamPawn_NPC* _NPC) {
    return Cast<USuspiciousTestBehavior>(Cast<AGloamAIController>(_NPC->Controller)->mBehaviorManager->mRootBehavior);
  }
  static void SetLevel(AGloamPawn_NPC* _NPC, INT _Level) {
    auto* Controller = Cast<AGloamAIController>(_NPC->Controller);
    // The awareness manager and its trigger are made once per controller, while Initialize below
    // runs at each call, so the level of an NPC can be set again later without building a second
    // manager.
    if (!Controller->mAwarenessMindsetManager) {
      Controller->mAwarenessMindsetManager = ConstructObject<UGloamAIAwarenessMindsetManager>(_NPC);
      Controller->mAwarenessMindsetManager->EnsureAwarenessTrigger();
    }
    Controller->mAwarenessMindsetManager->Initialize(Controller, _Level, nullptr);
    // The container takes the same number as the level, so level 4 means container 4. The field is
    // written directly, and a test that wants a situation to react to a change calls
    // OnContainerChanged itself.
    _NPC->mContainerManager->mCurrentContainer = (BYTE)_Level;
  }
  UGloamAIDisturbance* Disturbance(INT _Id, BYTE _Type = 1, BYTE _Severity = 1, const FVector& _At = FVector(0, 0, 0)) {
    auto* Made = ConstructObject<UGloamAIDisturbance>(Game);
    Made->Id = _Id;
    Made->Type = _Type;
    Made->Severity = _Severity;
    Made->Location = _At;
    // Each disturbance gets the same room. The leader tests rely on no NPC standing in it, which
    // leaves the choice to the category of the NPC and then to the distance.
    Made->Room = 0x7F000001;
    return Made;
  }
  // Files the NPC's "SuspiciousDisturbance" as the investigation of the disturbance.
  static void Assign(AGloamPawn_NPC* _NPC, UGloamAIDisturbance* _Disturbance) {
    // This knowledge is what makes an NPC a candidate for leader: one who is listed as an
    // investigator but has another disturbance filed is passed over. It therefore has to be in
    // place before the updates in which the leader is chosen.
    auto* Knowledge = ConstructObject<UGAIK_Disturbance>(_NPC);
    Knowledge->mKey = FName(NAME_SuspiciousDisturbance);
    Knowledge->mDisturbance = _Disturbance;
    Knowledge->mLevel = 1;
    _NPC->mKnowledgeHolder->AddKnowledge(Knowledge->mKey, Knowledge);
  }
  UGloamAISTAGESituationSuspiciousRefactor* Running() {
    auto* Situation = ConstructObject<UGloamAISTAGESituationSuspiciousRefactor>(UObject::GetTransientPackage());
    // Initialize ties the situation to the STAGE before Start sets it going. From then on the test
    // itself calls its events and its Update, so each step happens at a known moment.
    Situation->Initialize(Stage);
    Situation->Start();
    return Situation;
  }
  // A finished AI bark of the speaker.
  UGloamAIBarkRequest* Bark(AGloamPawn_NPC* _Speaker, BYTE _Feedback, BYTE _State = UGloamBarkRequestBase::BARKSTATE_Completed) {
    // The defaults describe a bark that has run to its end. The speaker, the feedback type and the
    // state are left to the caller because the exchange looks at all three before it moves on; the
    // role stays 1, the one the leader's call-out carries.
    auto* Request = ConstructObject<UGloamAIBarkRequest>(Game);
    Request->mRequester = _Speaker;
    Request->Params.FeedbackType = _Feedback;
    Request->Params.ExchangeRole = 1;
    Request->mState = _State;
    return Request;
  }
  static FContext* ContextOf(UGloamAISTAGESituationSuspiciousRefactor* _Situation, INT _Index = 0) {
    // An index without an investigation gives null instead of an invalid access. A finished
    // investigation is dropped from the list by Update, so read what you need from a context
    // before that update and do not use the pointer afterwards.
    return _Situation->mInvestigations.IsValidIndex(_Index) ? _Situation->mInvestigations(_Index).mContext : nullptr;
  }
  static INT StepOf(UGloamAISTAGESituationSuspiciousRefactor* _Situation) {
    FContext* Context = ContextOf(_Situation);
    return Context ? Context->Step : -1;
  }
  static UBOOL IsIn(UGloamAISTAGESituationSuspiciousRefactor* _Situation, INT _StateTypeId) {
    // The count is tested first, so an empty list answers FALSE and the first element is never
    // touched.
    return _Situation->mInvestigations.Num() > 0 && _Situation->mInvestigations(0).mMachine->IsInState(_StateTypeId);
  }
  // An investigation of the disturbance opened by the NPCs, in this order, with its leader chosen.
  UGloamAISTAGESituationSuspiciousRefactor* Investigating(UGloamAIDisturbance* _Disturbance, std::vector<AGloamPawn_NPC*> _NPCs) {
    UGloamAISTAGESituationSuspiciousRefactor* Situation = Running();
    for (AGloamPawn_NPC* NPC : _NPCs) {
      // Each NPC knows his disturbance before the situation hears of his perception. The first
      // event opens the investigation and the following ones join it, since they name the same
      // disturbance; the result is one investigation, at index 0, however many NPCs are passed.
      Assign(NPC, _Disturbance);
      Situation->OnDisturbanceEvent(_Disturbance, 2, NPC, FALSE);
    }
    // A step the states ask for is taken on the next update.
    Situation->Update(0.1f);
    Situation->Update(0.1f);
    return Situation;
  }

  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  UGloamAISTAGE* Stage = nullptr;
  std::vector<USuspiciousTestBehavior*> Behaviors;
};

// Each later row differs from the first in a single property (severity, kind of event, NPC or
// type), so a failing row points straight at the condition that broke.
TEST_F(GloamAISTAGESituationSuspiciousTest, OnlyACalmNPCsFirstPerceptionOfASeverityOneDisturbanceOpensAnInvestigation) {
  AGloamPawn_NPC* Calm = SpawnNPC(FVector(0, 0, 100));
  AGloamPawn_NPC* Alerted = SpawnNPC(FVector(300, 0, 100), 4);
  ASSERT_TRUE(Calm && Alerted);
  struct FCase {
    const char* What;
    AGloamPawn_NPC* NPC;
    BYTE Kind, Type, Severity;
    UBOOL bHandled;
    INT Investigations;
  };
  const FCase Cases[] = {
      {"perceived, severity 1", Calm, 2, 1, 1, TRUE, 1},
      {"severity 2", Calm, 2, 1, 2, FALSE, 0},
      {"created, not perceived", Calm, 0, 1, 1, FALSE, 0},
      {"an NPC at level 4", Alerted, 2, 1, 1, FALSE, 0},
      {"type 6 opens none but keeps the NPC waiting", Calm, 2, 6, 1, TRUE, 0},
  };
  INT Id = 0;
  for (const FCase& Case : Cases) {
    UGloamAISTAGESituationSuspiciousRefactor* Situation = Running();
    EXPECT_EQ(Situation->OnDisturbanceEvent(Disturbance(++Id, Case.Type, Case.Severity), Case.Kind, Case.NPC, FALSE), Case.bHandled)
        << Case.What;
    EXPECT_EQ(Situation->mInvestigations.Num(), Case.Investigations) << Case.What;
    // An NPC is a plain participant only while he waits without an investigation. In the first row
    // he is handled but belongs to the new investigation, so 0 is expected; type 6 is handled and
    // opens none, so 1 is expected; the refused rows leave 0.
    EXPECT_EQ(Situation->mParticipants.Num(), Case.bHandled && Case.Investigations == 0 ? 1 : 0) << Case.What;
    // The two NPCs are shared by the rows, so each situation has to let go of them before the next
    // one is built.
    Situation->Reset();
  }
}

TEST_F(GloamAISTAGESituationSuspiciousTest, NPCsPerceivingOneDisturbanceShareItsInvestigationAndMoveToTheNextTheyPerceive) {
  AGloamPawn_NPC* A = SpawnNPC(FVector(0, 0, 100));
  AGloamPawn_NPC* B = SpawnNPC(FVector(300, 0, 100));
  ASSERT_TRUE(A && B);
  UGloamAISTAGESituationSuspiciousRefactor* Situation = Running();
  UGloamAIDisturbance* First = Disturbance(1);
  UGloamAIDisturbance* Second = Disturbance(2);
  Situation->OnDisturbanceEvent(First, 2, A, FALSE);
  Situation->OnDisturbanceEvent(First, 2, B, FALSE);
  ASSERT_EQ(Situation->mInvestigations.Num(), 1);
  EXPECT_EQ(ContextOf(Situation)->Investigators.Num(), 2);
  EXPECT_EQ(A->mSuspiciousSituationId, Situation->mSituationId);

  // B is not taken out of the first investigation by the test: perceiving the second disturbance
  // has to do it. The first one still has A, so it stays at index 0 and the new one is found at
  // index 1.
  Situation->OnDisturbanceEvent(Second, 2, B, FALSE);
  ASSERT_EQ(Situation->mInvestigations.Num(), 2);
  EXPECT_FALSE(ContextOf(Situation, 0)->Investigators.ContainsItem(B));
  EXPECT_TRUE(ContextOf(Situation, 1)->Investigators.ContainsItem(B));
  EXPECT_EQ(ContextOf(Situation, 1)->DisturbanceId, 2);

  // Suspicion (container 2) reaches no investigation; calming down (1) takes the NPC out.
  Situation->OnContainerChanged(1, 2, A);
  EXPECT_TRUE(ContextOf(Situation, 0)->Investigators.ContainsItem(A));
  Situation->OnContainerChanged(2, 1, A);
  EXPECT_FALSE(ContextOf(Situation, 0)->Investigators.ContainsItem(A));
  Situation->Reset();
}

TEST_F(GloamAISTAGESituationSuspiciousTest, TheTemplatesInvestigationStartsTheSituationWhichEndsInTheUpdateItsLastOneFinishes) {
  auto* Receiver = ConstructObject<USuspiciousTestReceiver>(Game);
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Game);
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  // The subscription has to stand before the disturbance is reported, because the message is
  // expected at once, before the next tick of the STAGE.
  Subscriber->Subscribe(BROADCAST_AIAwareness);
  Manager->GetAwarenessPublisher();
  Stage->Tick(0.1f);

  AGloamPawn_NPC* Guard = SpawnNPC(FVector(0, 0, 100));
  AGloamPawn_NPC* Waiting = SpawnNPC(FVector(300, 0, 100));
  ASSERT_TRUE(Guard && Waiting);
  UGloamAIDisturbance* Seen = Disturbance(7);
  Assign(Guard, Seen);
  Stage->OnDisturbanceEvent(Seen, 2, Guard, FALSE);
  // Type 6 opens no investigation but leaves this NPC waiting as a participant. He shows later
  // that participants are handed over together with the investigations, and that a waiting NPC
  // alone does not keep the situation running.
  Stage->OnDisturbanceEvent(Disturbance(8, 6), 2, Waiting, FALSE);
  // Until the STAGE ticks, the news has gone no further than the template: it holds the
  // investigation, its group machine is already listed, and the message names the template as the
  // situation.
  auto* Template = Cast<UGloamAISTAGESituationSuspiciousRefactor>(Stage->mSuspiciousTemplate);
  ASSERT_EQ(Template->mInvestigations.Num(), 1);
  ASSERT_EQ(Receiver->mMessages.size(), 1u);
  EXPECT_EQ(Receiver->mMessages[0], (std::vector<UObject*>{Template, Seen, Guard}));
  EXPECT_EQ(FindGameStateMachines(GLOAM_SuspiciousInvestigationMachineName).Num(), 1);

  // This tick starts the running instance and moves the investigation and the waiting NPC over to
  // it. The template must be left empty, or the same investigation would exist twice.
  Stage->Tick(0.1f);
  ASSERT_EQ(Stage->mRunning.Num(), 1);
  auto* Situation = Cast<UGloamAISTAGESituationSuspiciousRefactor>(Stage->mRunning(0));
  ASSERT_NE(Situation, nullptr);
  EXPECT_EQ(Template->mInvestigations.Num(), 0);
  EXPECT_EQ(Template->mParticipants.Num(), 0);
  EXPECT_EQ(Situation->mParticipants.Num(), 1) << "the type-6 NPC waits for an assignment";
  // The context points back to the situation that owns it. After the handover this has to be the
  // instance, as the investigation would otherwise go on working for the template.
  EXPECT_EQ(ContextOf(Situation)->Situation, Situation);
  EXPECT_EQ(Manager->mThreatInfoLevel, 1);
  EXPECT_TRUE(Manager->mbThreatFlag);
  EXPECT_TRUE(Manager->mStateFlags & UGloamAISTAGESituationSuspiciousRefactor::ManagerStateSuspicious);
  EXPECT_EQ(Guard->mSuspiciousSituationId, Situation->mSituationId);
  EXPECT_EQ(Stage->GetGlobalAwarenessLevel(), 2);
  // The flag stands for no running suspicious situation: it is clear while one runs and set again
  // at the end of this test, once the last one is gone.
  EXPECT_FALSE(Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoSuspicious);
  TArray<FString> Lines;
  ASSERT_TRUE(DescribeGameStateMachines(GLOAM_SuspiciousInvestigationMachineName, Lines));
  // The description begins with one header line and continues with a line for each active state,
  // from the outer state to the inner one. InStr gives the offset of the match, so 2 below means
  // that the name starts after two characters.
  EXPECT_EQ(Lines(0), FString(TEXT("Suspicious Investigation HSM [SuspiciousInv]: 2 states")));
  EXPECT_EQ(Lines(1).InStr(TEXT("SuspiciousRootState")), 2) << *Lines(1);
  EXPECT_EQ(Lines(2).InStr(TEXT("SuspiciousRecruitState")), 2) << *Lines(2);
  EXPECT_EQ(ContextOf(Situation)->Leader, Guard);

  // Aborted (an override state) the investigation finishes: the situation ends in that update,
  // the waiting NPC notwithstanding.
  ContextOf(Situation)->OnInvestigatorStateChanged(3, Guard);
  Stage->Tick(0.1f);
  EXPECT_EQ(Stage->mRunning.Num(), 0);
  EXPECT_TRUE(Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoSuspicious);
  EXPECT_EQ(FindGameStateMachines(GLOAM_SuspiciousInvestigationMachineName).Num(), 0);
  EXPECT_FALSE(Guard->GetBoolKnowledge(FName(NAME_AreaCleared))) << "an abort forgets nothing";
}

TEST_F(GloamAISTAGESituationSuspiciousTest, ALoneGuardLeadsCallsOutSkipsTheAnswerAndAcknowledgementAndEndsOnceHeClearedTheArea) {
  AGloamPawn_NPC* Guard = SpawnNPC(FVector(0, 0, 100));
  ASSERT_TRUE(Guard);
  UGloamAIDisturbance* Seen = Disturbance(3);
  UGloamAISTAGESituationSuspiciousRefactor* Situation = Investigating(Seen, {Guard});
  FContext* Context = ContextOf(Situation);
  ASSERT_NE(Context, nullptr);
  EXPECT_EQ(Context->Leader, Guard);
  EXPECT_EQ(Guard->GetSituationRole(UGloamAISTAGESituation::KIND_Suspicious), FContext::ROLE_Leader);
  EXPECT_EQ(Context->Step, FContext::STEP_CallOut);
  ASSERT_FALSE(BehaviorOf(Guard)->mOffered.empty());
  // Type 3 is the call-out and type 6, used further down, the order. Role 1 goes with the leader's
  // opening bark, while an answer carries role 2, as the test with two guards shows.
  EXPECT_EQ(BehaviorOf(Guard)->mOffered.back().FeedbackType, 3);
  EXPECT_EQ(BehaviorOf(Guard)->mOffered.back().ExchangeRole, 1);
  EXPECT_EQ(BehaviorOf(Guard)->mOffered.back().PriorityType, 3);

  // Another speaker's bark, one still playing or one of another type moves nothing.
  AGloamPawn_NPC* Stranger = SpawnNPC(FVector(900, 0, 100));
  for (UGloamAIBarkRequest* Ignored : {Bark(Stranger, 3), Bark(Guard, 3, UGloamBarkRequestBase::BARKSTATE_Playing), Bark(Guard, 6)}) {
    // Each of the three fails just one condition: the speaker, the state or the type. The playing
    // one comes through the completion call as well, so the state stored in the request has to
    // decide and not the call it arrives by.
    Situation->OnBarkRequestCompleted(Ignored);
  }
  EXPECT_EQ(Context->Step, FContext::STEP_CallOut);

  // The call-out ends (cancelled counts): alone, he needs no answer and waits for his own order.
  Situation->OnBarkRequestCancelled(Bark(Guard, 3, UGloamBarkRequestBase::BARKSTATE_Cancelled));
  Situation->Update(0.1f);
  Situation->Update(0.1f);
  EXPECT_EQ(Context->Step, FContext::STEP_Order);
  EXPECT_TRUE(IsIn(Situation, SuspiciousOrderState::StaticStateTypeId()));
  // Five seconds without any bark must not move the step: only the end of the leader's own order
  // does.
  Situation->Update(5.f);
  EXPECT_EQ(Context->Step, FContext::STEP_Order) << "the order is waited for";
  Situation->OnBarkRequestCompleted(Bark(Guard, 6));
  Situation->Update(0.1f);
  EXPECT_EQ(Context->Step, FContext::STEP_End);
  // Reaching the last step does not finish the investigation. It lasts until the leader leaves it,
  // which the cleared area brings about below.
  EXPECT_FALSE(Context->bFinished) << "the leader still investigates";

  // His own investigation clears the area: he leaves and the machine lets go.
  auto* Cleared = ConstructObject<UGAIK_Bool>(Guard);
  Cleared->mKey = FName(NAME_AreaCleared);
  Cleared->mValue = 1;
  // The knowledge is handed to the event without being filed in the guard's holder, so the
  // reaction has to come from the object passed in, with its key and its value 1.
  Situation->OnKnowledgeChanged(Guard, Cleared);
  // Update answers TRUE when its last investigation has finished, and the finished one is removed
  // in that same call.
  EXPECT_TRUE(Situation->Update(0.1f));
  EXPECT_EQ(Situation->mInvestigations.Num(), 0);
  EXPECT_EQ(Guard->GetSituationRole(UGloamAISTAGESituation::KIND_Suspicious), FContext::ROLE_None);
}

TEST_F(GloamAISTAGESituationSuspiciousTest, TheExchangeOfTwoGuardsAndTheStepsAKindSixLeaderOrATypeTwelveDisturbanceSkip) {
  struct FCase {
    const char* What;
    BYTE LeaderKind;
    BYTE Type;
    UBOOL bAnswer, bAcknowledge;
  };
  const FCase Cases[] = {
      {"the full exchange", 0, 1, TRUE, TRUE},
      {"a kind-6 leader needs no answer and no acknowledgement", 6, 1, FALSE, FALSE},
      {"a type-12 disturbance ends with the order", 0, 12, TRUE, FALSE},
  };
  INT Id = 10;
  for (const FCase& Case : Cases) {
    AGloamPawn_NPC* Chief = SpawnNPC(FVector(0, 0, 100), 1, Case.LeaderKind);
    AGloamPawn_NPC* Other = SpawnNPC(FVector(600, 0, 100));
    UGloamAIDisturbance* Seen = Disturbance(++Id, Case.Type, 1, FVector(0, 0, 100));
    // Only the chief is assigned to it, so he leads whatever his kind.
    UGloamAISTAGESituationSuspiciousRefactor* Situation = Running();
    Assign(Chief, Seen);
    Situation->OnDisturbanceEvent(Seen, 2, Chief, FALSE);
    Situation->OnDisturbanceEvent(Seen, 2, Other, FALSE);
    Situation->Update(0.1f);
    Situation->Update(0.1f);
    FContext* Context = ContextOf(Situation);
    ASSERT_EQ(Context->Leader, Chief) << Case.What;
    EXPECT_EQ(Other->GetSituationRole(UGloamAISTAGESituation::KIND_Suspicious), FContext::ROLE_Follower) << Case.What;
    // Whatever he was offered so far is dropped, so that the check after the next update sees only
    // the answer to the call-out.
    BehaviorOf(Other)->mOffered.clear();
    Situation->OnBarkRequestCompleted(Bark(Chief, 3));
    Situation->Update(0.1f);
    EXPECT_EQ(!BehaviorOf(Other)->mOffered.empty(), Case.bAnswer) << Case.What;
    if (Case.bAnswer) { EXPECT_EQ(BehaviorOf(Other)->mOffered.back().ExchangeRole, 2) << "an answer: " << Case.What; }
    // The end of the answer is never reported here and the step still goes on to the order. Unlike
    // the leader's barks, the answer is not waited for; the same holds for the acknowledgement
    // after the order.
    Situation->Update(0.1f);
    EXPECT_EQ(Context->Step, FContext::STEP_Order) << Case.What;
    BehaviorOf(Other)->mOffered.clear();
    Situation->OnBarkRequestCompleted(Bark(Chief, 6));
    Situation->Update(0.1f);
    EXPECT_EQ(!BehaviorOf(Other)->mOffered.empty(), Case.bAcknowledge) << Case.What;
    Situation->Update(0.1f);
    EXPECT_EQ(Context->Step, FContext::STEP_End) << Case.What;
    Situation->Reset();
  }
}

TEST_F(GloamAISTAGESituationSuspiciousTest, TheLeaderIsTheNearestOfTheLowestCategoryAndLosingHimWithOneLeftEndsTheInvestigation) {
  // Nobody stands in the disturbance's room: kind 6 ranks after the others however near.
  AGloamPawn_NPC* Far = SpawnNPC(FVector(900, 0, 100));
  AGloamPawn_NPC* Near = SpawnNPC(FVector(500, 0, 100));
  AGloamPawn_NPC* Captain = SpawnNPC(FVector(10, 0, 100), 1, 6);
  AGloamPawn_NPC* Elsewhere = SpawnNPC(FVector(1, 0, 100));
  ASSERT_TRUE(Far && Near && Captain && Elsewhere);
  UGloamAIDisturbance* Seen = Disturbance(20, 1, 1, FVector(0, 0, 100));
  UGloamAISTAGESituationSuspiciousRefactor* Situation = Investigating(Seen, {Far, Captain, Near});
  // One listed but assigned to another disturbance is no candidate.
  Assign(Elsewhere, Disturbance(21));
  // He is added to the list directly, because his own perception of the disturbance is not what is
  // tested. He is taken out again below, so that the count of those left is right: without Near
  // and Far only the captain remains.
  ContextOf(Situation)->Investigators.AddItem(Elsewhere);
  FContext* Context = ContextOf(Situation);
  EXPECT_EQ(Context->Leader, Near);
  // The stored leader was chosen before Elsewhere was listed, so only this fresh choice puts him
  // to the test. The distances are 1 for Elsewhere, 10 for the captain, 500 for Near and 900 for
  // Far: the first is no candidate, the second ranks lower, and Near beats Far.
  EXPECT_EQ(Context->ChooseLeader(), Near);
  EXPECT_EQ(Captain->GetSituationRole(UGloamAISTAGESituation::KIND_Suspicious), FContext::ROLE_Follower);
  Context->Investigators.RemoveItem(Elsewhere);

  // The leader drops out (his override state), then another: one left without a leader ends it,
  // and the normal end lets the one left forget (he clears his area, the disturbance is done).
  auto* Cleared = ConstructObject<UGAIK_Bool>(Captain);
  Cleared->mKey = FName(NAME_AreaCleared);
  // The flag is filed without a value and so reads FALSE, as the abort test below confirms. The
  // TRUE expected at the end can then only come from the end of the investigation.
  Captain->mKnowledgeHolder->AddKnowledge(Cleared->mKey, Cleared);
  Situation->OnNPCStateChanged(Near, 0, 5);
  Situation->OnContainerChanged(1, 0, Far);
  // The two events alone have to mark the investigation as finished; the update that follows only
  // removes it.
  EXPECT_TRUE(Context->bFinished);
  EXPECT_TRUE(Situation->Update(0.1f));
  EXPECT_TRUE(Captain->GetBoolKnowledge(FName(NAME_AreaCleared)));
  // This mark tells the normal end from an abort, after which the disturbance stays open.
  EXPECT_TRUE(Seen->bInvestigated);
}

TEST_F(GloamAISTAGESituationSuspiciousTest, APairedNPCRanksAfterKindSixHoweverNearAndOnlyWithBothStateBytesSet) {
  // Nobody stands in the disturbance's room: plain 1, kind 6 3, paired 5 (kind 6 or not).
  struct FCase {
    const char* What;
    BYTE NearKind;
    BYTE NearStates[2];
    BYTE FarKind;
    UBOOL bNearLeads;
  };
  const FCase Cases[] = {
      {"paired behind a far kind 6", 0, {1, 1}, 6, FALSE},
      {"paired behind a far plain one", 0, {1, 1}, 0, FALSE},
      {"a paired kind 6 behind a far kind 6", 6, {1, 1}, 6, FALSE},
      {"the first byte alone is no pairing", 0, {1, 0}, 6, TRUE},
      {"the second byte alone is no pairing", 0, {0, 1}, 6, TRUE},
  };
  INT Id = 40;
  for (const FCase& Case : Cases) {
    // Each case in its own row, so that the last case's NPCs stand in nobody's way.
    const FLOAT Y = 200.f * (Id - 40);
    AGloamPawn_NPC* Near = SpawnNPC(FVector(10, Y, 100), 1, Case.NearKind);
    AGloamPawn_NPC* Far = SpawnNPC(FVector(900, Y, 100), 1, Case.FarKind);
    ASSERT_TRUE(Near && Far) << Case.What;
    Near->mPairedStates[0] = Case.NearStates[0];
    Near->mPairedStates[1] = Case.NearStates[1];
    // Id is raised only after Y was computed from it, so the disturbance lies in the same row as
    // its two NPCs. The five cases use Y 0, 200, 400, 600 and 800, and the distances stay 10 and
    // 900 in each.
    UGloamAISTAGESituationSuspiciousRefactor* Situation = Investigating(Disturbance(Id++, 1, 1, FVector(0, Y, 100)), {Near, Far});
    // In the first case Near ranks 5 and Far, of kind 6, ranks 3, so Far leads from 900 units
    // away. With only one byte set Near keeps rank 1 and leads. Distance counts only between equal
    // ranks.
    EXPECT_EQ(ContextOf(Situation)->Leader, Case.bNearLeads ? Near : Far) << Case.What;
    Situation->Reset();
  }
}

TEST_F(GloamAISTAGESituationSuspiciousTest, ALeaderTurningAlertAbortsTheExchangeOfTheOthersWhoKeepWhatTheyKnow) {
  AGloamPawn_NPC* Chief = SpawnNPC(FVector(0, 0, 100));
  AGloamPawn_NPC* A = SpawnNPC(FVector(600, 0, 100));
  AGloamPawn_NPC* B = SpawnNPC(FVector(700, 0, 100));
  ASSERT_TRUE(Chief && A && B);
  UGloamAIDisturbance* Seen = Disturbance(30, 1, 1, FVector(0, 0, 100));
  UGloamAISTAGESituationSuspiciousRefactor* Situation = Investigating(Seen, {Chief, A, B});
  ASSERT_EQ(ContextOf(Situation)->Leader, Chief);
  for (AGloamPawn_NPC* NPC : {A, B}) {
    auto* Cleared = ConstructObject<UGAIK_Bool>(NPC);
    Cleared->mKey = FName(NAME_AreaCleared);
    // Both flags are filed without a value. The normal end would raise them, so finding A's still
    // FALSE below proves that the abort path was taken.
    NPC->mKnowledgeHolder->AddKnowledge(Cleared->mKey, Cleared);
  }
  // Two are left without a leader: the abort ends the machine rather than leaving it waiting.
  Situation->OnContainerChanged(1, 4, Chief);
  EXPECT_TRUE(Situation->Update(0.1f));
  EXPECT_FALSE(A->GetBoolKnowledge(FName(NAME_AreaCleared)));
  EXPECT_FALSE(Seen->bInvestigated);
  EXPECT_EQ(B->GetSituationRole(UGloamAISTAGESituation::KIND_Suspicious), FContext::ROLE_None);
}

TEST_F(GloamAISTAGESituationSuspiciousTest, BarksOfPriorityTwoPlayTheLowerOnesAreRefusedAndTheRestAreLeftToOthers) {
  UGloamAISTAGESituationSuspiciousRefactor* Situation = Running();
  // Category by type and speaker state: 0 -> 1, 3 calm -> 2, 3 at state 3 -> 3, 11 -> 4, 1 -> 5.
  const struct {
    BYTE Type, State;
    INT Answer;
  } Table[] = {{0, 0, 2}, {3, 0, 1}, {6, 1, 1}, {3, 3, 0}, {11, 0, 0}, {1, 0, 0}};
  for (const auto& Row : Table) {
    FGloamBarkParams Params;
    Params.FeedbackType = Row.Type;
    Params.SpeakerState = Row.State;
    // No speaker is passed, so the answer has to come from the parameters alone. Category 1 gets
    // 2, category 2 gets 1, and categories 3 to 5 get 0. Type 3 stands in the table twice because
    // the speaker's state alone moves it from category 2 to 3.
    EXPECT_EQ(Situation->CanPlayBark(Params, nullptr), Row.Answer) << "type " << (INT)Row.Type << " state " << (INT)Row.State;
  }
}

}  // namespace
