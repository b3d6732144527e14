// The AI map played as a plain run (the builder pairs, the AI manager and the AI settings as the
// game ships them): a glimpse of the hero makes the first guard react, lead a suspicious
// investigation of it and investigate; a later sighting alerts him, his alarm draws the second
// guard in, both clear the area and stand down when the alert ends.
#include "Behaviors/GloamAIBehaviorClearArea.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Behaviors/GloamAIBehaviorReactToHotspot.h"
#include "Behaviors/GloamInvestigationHsm.h"
#include "Behaviors/GloamSuspiciousInvestigationHsm.h"
#include "GameStateMachineBase.h"
#include "GloamAIActionSelector.h"
#include "GloamAIAlertManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationAlert.h"
#include "GloamAISTAGESituationSuspicious.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamAIActivityRecognitionMap.h"
#include "GloamKynapseRoom.h"
#include "MapRunTable.h"
#include "GloamPawn_NPC.h"
#include "GameFlowTestSupport.h"
#include "GloamAudioDevice.h"
#include "SoundTestSupport.h"
#include "Planning/GloamAIPlanner.h"
#include "UnClassBuilder.h"
#include "Planning/GloamGOAPAction.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"
#include "UnRandom.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

// What the AI's bus says during the run: each message's channel and its first integer (0 without).
class UAIMapBusReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UAIMapBusReceiver, UObject, 0, AIMapTest)

public:
  std::vector<std::pair<INT, INT>> Heard;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    Heard.emplace_back(_Message.Channel, _Message.ValueCount > 0 ? _Message.GetValue(0)->GetInteger() : 0);
  }
};
IMPLEMENT_CLASS(UAIMapBusReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

constexpr FLOAT AIMapFrameTime = 1.f / 30.f;

class AIMapTest : public ShippedBuilderPairsTest {
protected:
  // Loads the map as a run has it and begins play; FALSE when something is missing.
  UBOOL Begin() {
    // The guards' chances start from one seed, whatever ran before: under some streams the first
    // guard's calm walk ends by his spawner, 1,500 units from where the hero is shown at 20 s, and he
    // is never more than suspicious.
    appSrand(5);
    // The guards' lines sound on the audio device, their events named by the game's texts.
    if (!Audio.Start()) return FALSE;
    Texts.emplace();
    MapHolder.emplace(TEXT("GloamAIMap"));
    if (!Map().IsReady() || !Map().Game->AIManager) return FALSE;
    RunHolder.emplace(Map(), AIMapFrameTime);
    AI = Map().Game->AIManager;
    LoadShippedAIManagerSettings(AI);
    // The range table that staggers the reactions.
    if (!AI->Settings || !LoadShippedConfig(AI->Settings, TEXT("DefaultAI.ini"))) return FALSE;
    if (!UObject::IsNativePackageRegistered(TEXT("AIMapTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("AIMapTest"), [](FNativePackageContents& P) { P.Class<UAIMapBusReceiver>(); });
    }
    // Heard from the start; rooted, as the script's teleports collect garbage.
    Bus = ConstructObject<UAIMapBusReceiver>(Map().Level.GetPackage());
    Subscriber = ConstructObject<UBroadcastSubscriber>(Map().Level.GetPackage());
    Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Bus), FALSE);
    Subscriber->Subscribe(BROADCAST_AIAwareness);
    Bus->AddToRoot();
    Subscriber->AddToRoot();
    AI->GetAwarenessPublisher();
    FirstSpawner = Map().Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    SecondSpawner = Map().Level.FindActor<AWaypointNPCSpawner>(TEXT("SecondGuardSpawner"));
    // What the run logs from its first frame, for the README's table of it.
    RunLog.emplace();
    return FirstSpawner && SecondSpawner && AI->Stage && AI->AlertManager && RunHolder->Begin();
  }
  // Ticks up to _Until seconds of play.
  void TickUntil(FLOAT _Until) {
    while (Frame * AIMapFrameTime < _Until) {
      RunHolder->Tick();
      // A frame of audio, as a run renders it: the guards' lines tell their lengths and end.
      if (Audio.Device) Audio.Device->Update(AIMapFrameTime);
      ++Frame;
      if (!First && FirstSpawner->mSpawnedNPCs.Num()) First = FirstSpawner->mSpawnedNPCs(0);
      if (!Second && SecondSpawner->mSpawnedNPCs.Num()) Second = SecondSpawner->mSpawnedNPCs(0);
    }
  }
  FLOAT Now() const { return Frame * AIMapFrameTime; }

  void TearDown() override {
    if (Subscriber) {
      Subscriber->UnsubscribeAll();
      Subscriber->RemoveFromRoot();
      Bus->RemoveFromRoot();
    }
    RunLog.reset();
    RunHolder.reset();
    MapHolder.reset();
    ShippedBuilderPairsTest::TearDown();
  }
  FTestMapWithHero& Map() { return *MapHolder; }

  // Made once the shipped pairs are in (SetUp), gone before they go back.
  // Declared before the map, so that they outlive it.
  FTestAudioDevice Audio;
  std::optional<FScopedGameLocalization> Texts;
  std::optional<FTestMapWithHero> MapHolder;
  std::optional<FTestMapScriptRun> RunHolder;
  std::optional<FScopedLogCapture> RunLog;
  UGloamAIManager* AI = nullptr;
  UAIMapBusReceiver* Bus = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
  AWaypointNPCSpawner* FirstSpawner = nullptr;
  AWaypointNPCSpawner* SecondSpawner = nullptr;
  AGloamPawn_NPC* First = nullptr;
  AGloamPawn_NPC* Second = nullptr;
  INT Frame = 0;
};

FString CurrentGoalName(AGloamPawn_NPC* _Guard) {
  auto* Controller = Cast<AGloamAIController>(_Guard->Controller);
  const UGloamAIActionSelector* Selector = Controller ? Controller->mActionSelector : nullptr;
  const UGloamAIPlan* Plan = Selector ? Selector->mCurrentPlan : nullptr;
  return Plan && Plan->mGoal ? Plan->mGoal->mName : FString();
}

TEST_F(AIMapTest, AGlimpseMakesTheGuardReactThenInvestigateWithoutAlertingAnyone) {
  ASSERT_TRUE(Begin());
  UGloamAIBehaviorReactToHotspot* Reaction = nullptr;
  UGloamAIBehaviorInvestigateDisturbance* Investigation = nullptr;
  FLOAT ReactedAt = -1.f, ReactionEndedAt = -1.f, InvestigatedAt = -1.f, InvestigationEndedAt = -1.f;
  FString ReactionGoal;
  INT FirstPhase = -1, MaxPhase = 0;
  UBOOL bNoticeOrRecheck = FALSE;
  UGloamAIDisturbance* Disturbance = nullptr;
  BYTE HighestContainer = 0, SecondHighestContainer = 0;
  while (Now() < 19.f) {
    TickUntil(Now() + AIMapFrameTime);
    if (!First || !Second) continue;
    HighestContainer = Max(HighestContainer, First->GetContainerId());
    SecondHighestContainer = Max(SecondHighestContainer, Second->GetContainerId());
    auto* Reacting = FindStartedBehavior<UGloamAIBehaviorReactToHotspot>(First);
    if (Reacting && !Reaction) {
      Reaction = Reacting;
      ReactedAt = Now();
      ReactionGoal = CurrentGoalName(First);
    }
    if (Reaction && !Reacting && ReactionEndedAt < 0.f) ReactionEndedAt = Now();
    auto* Investigating = FindStartedBehavior<UGloamAIBehaviorInvestigateDisturbance>(First);
    if (Investigating && !Investigation) {
      Investigation = Investigating;
      InvestigatedAt = Now();
      Disturbance = First->GetDisturbanceObject();
    }
    if (Investigating) {
      if (FirstPhase < 0 && First->mInvestigationPhase) FirstPhase = First->mInvestigationPhase;
      MaxPhase = Max<INT>(MaxPhase, First->mInvestigationPhase);
      if (const FGameStateMachine* Machine = Investigating->mMachine) {
        bNoticeOrRecheck = bNoticeOrRecheck || Machine->IsInState(InvestigationNoticeState::StaticStateTypeId()) ||
                           Machine->IsInState(InvestigationRecheckState::StaticStateTypeId());
      }
    }
    if (Investigation && !Investigating && InvestigationEndedAt < 0.f) InvestigationEndedAt = Now();
  }
  ASSERT_TRUE(First && Second) << "both guards spawned";
  // The glimpse at the player start lasts from 2.0 to 2.7 s.
  ASSERT_NE(Reaction, nullptr) << "the glimpse made him react";
  EXPECT_GE(ReactedAt, 2.f);
  EXPECT_STREQ(*ReactionGoal, "React");
  ASSERT_GT(ReactionEndedAt, ReactedAt);
  ASSERT_NE(Investigation, nullptr) << "his suspicious planner never investigated";
  EXPECT_GE(InvestigatedAt, ReactionEndedAt) << "the investigation follows the reaction";
  EXPECT_GE(FirstPhase, 2);
  EXPECT_TRUE(bNoticeOrRecheck) << "the machine runs its notice or recheck child";
  ASSERT_GT(InvestigationEndedAt, InvestigatedAt) << "and ends";
  EXPECT_EQ(MaxPhase, 5) << "concluded";
  if (Disturbance) {
    EXPECT_TRUE(Disturbance->bInvestigated);
  }
  // One glimpse only: suspicious, never alerted; the second guard never saw him.
  EXPECT_EQ(HighestContainer, 2);
  EXPECT_EQ(SecondHighestContainer, 1);
  EXPECT_EQ(FindRunningSituation<UGloamAISTAGESituationAlert>(AI->Stage), nullptr);
}

// A step bark of the guard's, as its request said it: its line, and how far it got.
struct FStepBark {
  BYTE Feedback = 0;
  BYTE Role = 0;
  BYTE State = 0;
  // The exchange's step as last seen before the request.
  INT StepAtRequest = -1;
};

TEST_F(AIMapTest, TheCalmGuardLeadsTheSuspiciousExchangeCallsOutAndGivesHisOrderTillHisSearchClearsTheArea) {
  ASSERT_TRUE(Begin());
  FScopedLogCapture Log;
  UGloamAISTAGESituationSuspiciousRefactor* Situation = nullptr;
  FSuspiciousInvestigationContext* Investigation = nullptr;
  INT DisturbanceId = -1;
  std::vector<INT> Steps;
  UBOOL bLedWhileReacting = FALSE, bRoleLeader = FALSE, bOtherLeader = FALSE;
  FLOAT LedAt = -1.f, EndedAt = -1.f;
  UBOOL bClearedAtEnd = FALSE;
  std::map<UGloamBarkRequestBase*, FStepBark> Barks;
  while (Now() < 14.f && EndedAt < 0.f) {
    TickUntil(Now() + AIMapFrameTime);
    if (!First) continue;
    auto* Running = FindRunningSituation<UGloamAISTAGESituationSuspiciousRefactor>(AI->Stage);
    if (Running && !Situation && Running->mInvestigations.Num()) {
      Situation = Running;
      Investigation = Running->mInvestigations(0).mContext;
      DisturbanceId = Investigation->DisturbanceId;
    }
    if (!Situation) continue;
    // Before the end: the order may be asked for in the very frame his search ends.
    const INT LastStep = Steps.empty() ? -1 : Steps.back();
    for (UGloamBarkRequestBase* Request : Map().Game->BarkManager->mRequests) {
      auto* Bark = Cast<UGloamAIBarkRequest>(Request);
      if (!Bark || Bark->mRequester != First) continue;
      auto Known = Barks.find(Bark);
      if (Known == Barks.end()) Known = Barks.emplace(Bark, FStepBark{Bark->Params.FeedbackType, Bark->Params.ExchangeRole, 0, LastStep}).first;
      Known->second.State = Max(Known->second.State, Bark->mState);
    }
    if (Running != Situation || Situation->mInvestigations.Num() == 0) {
      EndedAt = Now();
      bClearedAtEnd = First->GetBoolKnowledge(FName(NAME_AreaCleared));
      break;
    }
    const INT Step = Investigation->Step;
    if (Steps.empty() || Steps.back() != Step) Steps.push_back(Step);
    if (Investigation->Leader && LedAt < 0.f) {
      LedAt = Now();
      const UGloamAIDisturbance* Reacting = First->GetReactionDisturbanceObject();
      bLedWhileReacting = Reacting && Reacting->Id == DisturbanceId;
      bRoleLeader = First->GetSituationRole(UGloamAISTAGESituation::KIND_Suspicious) == FSuspiciousInvestigationContext::ROLE_Leader;
    }
    bOtherLeader = bOtherLeader || (Investigation->Leader && Investigation->Leader != First);
  }
  ASSERT_NE(Situation, nullptr) << "the glimpse opened no suspicious investigation";
  EXPECT_EQ(std::count_if(Bus->Heard.begin(), Bus->Heard.end(),
                          [](const auto& _Message) { return _Message.first == UGloamAISTAGESituationSuspiciousRefactor::BROADCAST_SuspiciousInvestigation; }),
            1)
      << "the bus hears the investigation opened";
  ASSERT_TRUE(First);
  // He alone saw it: the lone investigator leads once his reaction to it is over.
  ASSERT_GT(LedAt, 0.f) << "never led";
  EXPECT_FALSE(bLedWhileReacting) << "led while still reacting to the disturbance";
  EXPECT_TRUE(bRoleLeader);
  EXPECT_FALSE(bOtherLeader);
  // Recruit, call out, the answer skipped at once (nobody to answer), then his order; never an
  // acknowledgement.
  ASSERT_GE(Steps.size(), 4u);
  EXPECT_EQ(std::vector<INT>(Steps.begin(), Steps.begin() + 4), (std::vector<INT>{0, 1, 2, 3}));
  EXPECT_EQ(std::find(Steps.begin(), Steps.end(), (INT)FSuspiciousInvestigationContext::STEP_Acknowledge), Steps.end());
  UBOOL bCalledOut = FALSE, bOrdered = FALSE, bAnswered = FALSE;
  for (const auto& [Request, Bark] : Barks) {
    if (Bark.Feedback == 3 && Bark.Role == 1 && Bark.StepAtRequest == FSuspiciousInvestigationContext::STEP_CallOut) {
      bCalledOut = Bark.State == UGloamBarkRequestBase::BARKSTATE_Completed;
    }
    bAnswered = bAnswered || (Bark.Feedback == 3 && Bark.Role == 2);
    bOrdered = bOrdered || (Bark.Feedback == 6 && Bark.Role == 1 && Bark.StepAtRequest == FSuspiciousInvestigationContext::STEP_Order);
  }
  EXPECT_TRUE(bCalledOut) << "the leader's call-out was not said to its end";
  EXPECT_FALSE(bAnswered);
  EXPECT_TRUE(bOrdered) << "no order of his while the exchange waited for it";
  // His own search clears the area, and with that the exchange and the situation end.
  ASSERT_GT(EndedAt, LedAt) << "the investigation never ended";
  EXPECT_TRUE(bClearedAtEnd);
  EXPECT_EQ(First->GetSituationRole(UGloamAISTAGESituation::KIND_Suspicious), FSuspiciousInvestigationContext::ROLE_None);
  EXPECT_EQ(Second->GetSituationRole(UGloamAISTAGESituation::KIND_Suspicious), FSuspiciousInvestigationContext::ROLE_None);

  // The script's listing at 6.5 s: the machine waits in its order step.
  UBOOL bListed = FALSE, bOrderStep = FALSE;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) {
    bListed = bListed || Line.Text.InStr(TEXT("Suspicious Investigation HSM [SuspiciousInv]")) != INDEX_NONE;
    bOrderStep = bOrderStep || Line.Text.InStr(TEXT("SuspiciousOrderState")) != INDEX_NONE;
  }
  EXPECT_TRUE(bListed);
  EXPECT_TRUE(bOrderStep);
}

TEST_F(AIMapTest, TheSightingAlertsTheGuardAndTheAlarmDrawsTheSecondIntoClearingTheArea) {
  ASSERT_TRUE(Begin());
  auto* Room = Map().Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
  ASSERT_TRUE(Room);
  std::vector<AWaypointInvestigation*> Waypoints;
  for (const TCHAR* Name : {TEXT("InvestigationWest"), TEXT("InvestigationMid"), TEXT("InvestigationEast")}) {
    Waypoints.push_back(Map().Level.FindActor<AWaypointInvestigation>(Name));
    ASSERT_TRUE(Waypoints.back()) << Name;
  }
  UGloamAISTAGESituationAlert* Alert = nullptr;
  // The level script shows him the hero, 800 units off and walking, from 20 s on.
  while (Now() < 24.f && !Alert) {
    TickUntil(Now() + AIMapFrameTime);
    Alert = FindRunningSituation<UGloamAISTAGESituationAlert>(AI->Stage);
  }
  ASSERT_NE(Alert, nullptr) << "no alert";
  ASSERT_TRUE(First && Second);
  const FLOAT StartedAt = Now();
  EXPECT_GE(StartedAt, 20.f);
  ASSERT_EQ(Alert->mParticipants.Num(), 1);
  EXPECT_EQ(Alert->mParticipants(0), First);
  EXPECT_GT(Alert->mAlertId, 0);
  EXPECT_EQ(First->mAlertId, Alert->mAlertId);
  EXPECT_TRUE(Room->mIsAlerted) << "his room group is marked alerted";
  EXPECT_EQ(AI->Stage->GetGlobalAwarenessLevel(), 4);
  EXPECT_EQ(Second->GetContainerId(), 1) << "out of the hero's sight, the second guard is calm";
  // The bus heard the alert start and its zone (the room's highest id byte) marked alerted.
  auto Heard = [&](INT _Channel, INT _Value) {
    return std::count(Bus->Heard.begin(), Bus->Heard.end(), std::make_pair(_Channel, _Value));
  };
  EXPECT_EQ(Heard(BROADCAST_AlertStarted, 0), 1);
  EXPECT_GE(Heard(BROADCAST_AlertZone, 1), 1);

  // Nothing more is done for them: the first guard's alarm reaches the second, and both clear the
  // area the hero's heading lays out.
  std::vector<AWaypointInvestigation*> Held[2];
  UBOOL bClearing[2] = {FALSE, FALSE};
  UBOOL bShared = FALSE;
  UBOOL bSearched[2] = {FALSE, FALSE};
  FLOAT RecruitedAt = -1.f;
  while (Now() < StartedAt + 15.f && FindRunningSituation<UGloamAISTAGESituationAlert>(AI->Stage) == Alert) {
    TickUntil(Now() + AIMapFrameTime);
    if (RecruitedAt < 0.f && Alert->mParticipants.ContainsItem(Second)) RecruitedAt = Now();
    AGloamPawn_NPC* Guards[2] = {First, Second};
    for (INT Index = 0; Index < 2; ++Index) bSearched[Index] = bSearched[Index] || FindStartedBehavior<UGloamAIBehaviorInvestigateWaypoint>(Guards[Index]);
    std::vector<AWaypointInvestigation*> Now[2];
    for (INT Index = 0; Index < 2; ++Index) {
      const UGloamAIBehaviorClearAreaNew* Clearing = FindStartedBehavior<UGloamAIBehaviorClearAreaNew>(Guards[Index]);
      if (!Clearing) continue;
      bClearing[Index] = TRUE;
      EXPECT_LE(Clearing->mReservedWaypoints.Num(), 3) << *Guards[Index]->GetName();
      for (AWaypointInvestigation* Waypoint : Clearing->mReservedWaypoints) Now[Index].push_back(Waypoint);
      if (Clearing->mCurrentWaypoint) Now[Index].push_back(Clearing->mCurrentWaypoint);
      for (AWaypointInvestigation* Waypoint : Now[Index]) {
        if (std::find(Held[Index].begin(), Held[Index].end(), Waypoint) == Held[Index].end()) Held[Index].push_back(Waypoint);
      }
    }
    for (AWaypointInvestigation* Waypoint : Now[0]) {
      bShared = bShared || std::find(Now[1].begin(), Now[1].end(), Waypoint) != Now[1].end();
    }
  }
  EXPECT_TRUE(Alert->mParticipants.ContainsItem(Second)) << "the alarm recruited the second guard";
  EXPECT_GT(RecruitedAt, StartedAt);
  EXPECT_LT(RecruitedAt, StartedAt + 1.f) << "the alarm goes out as the alert starts";
  EXPECT_EQ(Second->mAlertId, Alert->mAlertId);
  EXPECT_EQ(Alert->mParticipants.Num(), 2) << "recruited once";
  EXPECT_TRUE(bClearing[0] && bClearing[1]) << "both clear the area";
  EXPECT_LE(Held[0].size(), 3u);
  EXPECT_LE(Held[1].size(), 3u);
  EXPECT_GT(Held[0].size() + Held[1].size(), 0u) << "no waypoint was cleared";
  EXPECT_TRUE(bSearched[0] || bSearched[1]) << "nobody searched a waypoint";
  EXPECT_FALSE(bShared) << "a waypoint held for both guards at once";

  // The search runs out (32 s), the end-of-alert period passes, both leave the alert and it ends,
  // every investigation waypoint given back.
  while (Now() < 75.f && FindRunningSituation<UGloamAISTAGESituationAlert>(AI->Stage) == Alert) TickUntil(Now() + AIMapFrameTime);
  ASSERT_NE(FindRunningSituation<UGloamAISTAGESituationAlert>(AI->Stage), Alert) << "the alert never ended";
  EXPECT_GE(Now(), StartedAt + UGloamAISTAGESituationAlert::DefaultInvestigationTime + Alert->mEndOfAlertDuration);
  EXPECT_TRUE(Alert->IsFinished());
  EXPECT_EQ(Alert->mParticipants.Num(), 0);
  for (AGloamPawn_NPC* Guard : {First, Second}) {
    EXPECT_LT(Guard->GetContainerId(), 4) << *Guard->GetName() << " stood down";
    EXPECT_EQ(Guard->GetSituationRole(UGloamAISTAGESituation::KIND_Alert), 0) << *Guard->GetName();
    EXPECT_EQ(FindStartedBehavior<UGloamAIBehaviorClearAreaNew>(Guard), nullptr) << *Guard->GetName();
  }
  for (AWaypointInvestigation* Waypoint : Waypoints) {
    EXPECT_EQ(Waypoint->mReservingNPC, nullptr) << *Waypoint->GetName();
    EXPECT_EQ(Waypoint->mInterest, 0.f) << *Waypoint->GetName();
  }
  // The whole map played: what it logged is what README.md's table of it says.
  ExpectRunFollowsReadme(TEXT("GloamAIMap"), RunLog->GetLines());
}

}  // namespace
