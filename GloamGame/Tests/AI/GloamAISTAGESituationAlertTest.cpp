// The alert situation: the template hands its alerted NPCs to one running alert, the roles the
// participants are sorted into, the investigation time, the stand-down stagger and the end.
#include "WorldLifeTestSupport.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSODoor.h"
#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIAlertManager.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationAlert.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamEngine.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCLite.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"
#include "NPCPerceptionTestSupport.h"
#include "UnObjPackage.h"

#include <set>
#include <vector>

// Notes the channel of every message it is given, in order of arrival, so a test can ask
// afterwards whether a broadcast went out.
class UAlertTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UAlertTestReceiver, UObject, 0, GloamAISTAGESituationAlertTest)

public:
  std::vector<INT> Channels;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override { Channels.push_back(_Message.Channel); }
};
// The interface is named here as well, because the object system does not learn of it from C++
// inheritance.
IMPLEMENT_CLASS(UAlertTestReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

class GloamAISTAGESituationAlertTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // Registered once for the whole run: the registration is kept by name and outlives the single
    // test.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAISTAGESituationAlertTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAISTAGESituationAlertTest"),
                                           [](FNativePackageContents& P) { P.Class<UAlertTestReceiver>(); });
    }
    Game = StartGame();
    // The managers are reached through the game, so the tests cannot go on without it.
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_TRUE(Manager && Manager->Stage);
    Stage = Manager->Stage;
  }

  // An NPC of the STAGE at the awareness level.
  AGloamPawn_NPC* SpawnNPC(const FVector& _At, INT _Level = 4) {
    // The controller class is passed along with the pawn's, so the NPC comes with a STAGE
    // controller, which SetLevel needs. The result may be null, and the tests check it before use.
    auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                      AGloamAIControllerSTAGEActor::StaticClass()));
    if (!NPC) return nullptr;
    // Set by hand, so that the NPC counts as initialized from the moment it is returned.
    NPC->bInitialized = TRUE;
    SetLevel(NPC, _Level);
    return NPC;
  }
  // Serves both for the first level and for later changes. It makes the mindset manager if there
  // is none and then initializes it again at the new level. Tests that need the change noticed
  // report it to the STAGE or update the alert afterwards.
  static void SetLevel(AGloamPawn_NPC* _NPC, INT _Level) {
    auto* Controller = Cast<AGloamAIController>(_NPC->Controller);
    if (!Controller->mAwarenessMindsetManager) {
      Controller->mAwarenessMindsetManager = ConstructObject<UGloamAIAwarenessMindsetManager>(_NPC);
      Controller->mAwarenessMindsetManager->EnsureAwarenessTrigger();
    }
    Controller->mAwarenessMindsetManager->Initialize(Controller, _Level, nullptr);
  }
  // A running alert made the way the STAGE makes one, without the template.
  UGloamAISTAGESituationAlert* RunningAlert(std::initializer_list<AGloamPawn_NPC*> _NPCs) {
    auto* Alert = ConstructObject<UGloamAISTAGESituationAlert>(UObject::GetTransientPackage());
    // The order matters: the STAGE is set first, then the participants join, and Start comes last,
    // so it already finds whom it concerns. The tests then drive the alert with Update themselves.
    Alert->Initialize(Stage);
    for (AGloamPawn_NPC* NPC : _NPCs) Alert->AddNPC(NPC);
    Alert->Start();
    return Alert;
  }
  UGloamAISTAGESituationAlert* Template() { return Cast<UGloamAISTAGESituationAlert>(Stage->mAlertTemplate); }
  UGloamAISTAGESituationAlert* RunningInstance() {
    // Gives the first alert among the running situations, or null when there is none. That there
    // is no second one has to be counted separately.
    for (UGloamAISTAGESituation* Situation : Stage->mRunning) {
      if (auto* Alert = Cast<UGloamAISTAGESituationAlert>(Situation)) return Alert;
    }
    return nullptr;
  }

  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  UGloamAISTAGE* Stage = nullptr;
};

TEST_F(GloamAISTAGESituationAlertTest, TheTemplatesAlertedNPCStartsOneAlertOnTheNextTickAndASecondCannotStartMeanwhile) {
  auto* Receiver = ConstructObject<UAlertTestReceiver>(Game);
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Game);
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(BROADCAST_AIAwareness);
  Manager->GetAwarenessPublisher();
  Stage->Tick(0.1f);

  AGloamPawn_NPC* First = SpawnNPC(FVector(0.f, 0.f, 100.f));
  AGloamPawn_NPC* Calm = SpawnNPC(FVector(300.f, 0.f, 100.f), 2);
  ASSERT_TRUE(First && Calm);
  // Both NPCs report the same change from 2 to 3. The level is thus the one thing that tells them
  // apart: 2 for the calm one, 4 for the other.
  Stage->OnContainerChanged(2, 3, Calm);
  EXPECT_EQ(Template()->mParticipants.Num(), 0) << "only alerted NPCs are candidates";
  Stage->OnContainerChanged(2, 3, First);
  ASSERT_EQ(Template()->mParticipants.Num(), 1);
  EXPECT_EQ(First->mAlertId, 0) << "the template hands out no alert id";
  EXPECT_EQ(RunningInstance(), nullptr);

  // Being a candidate starts nothing by itself; the alert comes into being on the STAGE's tick.
  Stage->Tick(0.1f);
  UGloamAISTAGESituationAlert* Alert = RunningInstance();
  ASSERT_NE(Alert, nullptr);
  EXPECT_EQ(Alert->mAlertId, 1);
  EXPECT_EQ(Manager->mAlertCounter, 1);
  EXPECT_EQ(First->mAlertId, 1);
  EXPECT_EQ(First->mAlertActivity, UGloamAISTAGESituationAlert::INVOLVEMENT_Recruited);
  // The NPC has been handed over and not copied, so the template is free to collect candidates
  // again.
  EXPECT_EQ(Template()->mParticipants.Num(), 0);
  // Searched for and not compared with the whole list, since other messages may arrive as well.
  EXPECT_NE(std::find(Receiver->Channels.begin(), Receiver->Channels.end(), BROADCAST_AlertStarted), Receiver->Channels.end());

  // A further tick updates the alert that was just started; the role and the STAGE's level and
  // time are looked at after it.
  Stage->Tick(0.1f);
  EXPECT_EQ(Stage->GetGlobalAwarenessLevel(), 4);
  EXPECT_GT(Stage->GetAlertTimeRemaining(), 0.f);
  EXPECT_EQ(Stage->GetAlertTimeRemaining(), Alert->mInvestigationTimer);
  EXPECT_EQ(First->GetSituationRole(UGloamAISTAGESituation::KIND_Alert), UGloamAISTAGESituationAlert::ROLE_Investigator);

  // A second alerted NPC joins the running alert, not a second one.
  SetLevel(Calm, 4);
  // The report leads straight to the running alert: the NPC has joined before the next tick.
  Stage->OnNPCStateChanged(Calm, 0, 0);
  EXPECT_EQ(Template()->mParticipants.Num(), 0);
  EXPECT_TRUE(Alert->mParticipants.ContainsItem(Calm));
  EXPECT_EQ(Calm->mAlertId, 1);
  Stage->Tick(0.1f);
  INT Alerts = 0;
  // A slot of the list may be null, hence the first test.
  for (UGloamAISTAGESituation* Situation : Stage->mRunning) Alerts += Situation && Situation->IsA(UGloamAISTAGESituationAlert::StaticClass());
  EXPECT_EQ(Alerts, 1);
  EXPECT_TRUE(Manager->mAlertFlags & UGloamAIManager::ALERTFLAG_SeveralParticipants);
  Subscriber->UnsubscribeAll();
}

TEST_F(GloamAISTAGESituationAlertTest, TheInvestigationTimeIsTheActivityKindsOr32Seconds) {
  ASSERT_NE(Stage->mActivityMap, nullptr);
  auto* Alert = ConstructObject<UGloamAISTAGESituationAlert>(UObject::GetTransientPackage());
  Alert->Initialize(Stage);
  // Every kind gets a time of its own, so a wrong index shows. The table is read at kind minus 1:
  // kind 1 gives entry 0, 10 seconds, and kind 8 gives entry 7, 17 seconds. Kinds 0 and 9 lie
  // outside it and get 32.
  for (INT i = 0; i < UGloamAISTAGESituationAlert::NumActivityKinds; ++i) Alert->mInvestigationTimes[i] = 10.f + i;
  const struct {
    BYTE Kind;
    FLOAT Time;
  } Cases[] = {{0, 32.f}, {9, 32.f}, {1, 10.f}, {8, 17.f}};
  for (const auto& Case : Cases) {
    Stage->mActivityMap->mSearch.mActivity = Case.Kind;
    // Called directly; the alert is not started, so nothing else moves the timer.
    Alert->ComputeInvestigationTime();
    EXPECT_FLOAT_EQ(Alert->mInvestigationTimer, Case.Time) << "activity kind " << (INT)Case.Kind;
  }
}

TEST_F(GloamAISTAGESituationAlertTest, ParticipantsAreSortedByOverrideStateCivilianTypeAwarenessAndGoal) {
  AGloamPawn_NPC* Dropped = SpawnNPC(FVector(0.f, 0.f, 100.f));
  AGloamPawn_NPC* Busy = SpawnNPC(FVector(100.f, 0.f, 100.f));
  AGloamPawn_NPC* Civilian = SpawnNPC(FVector(200.f, 0.f, 100.f));
  AGloamPawn_NPC* Calmed = SpawnNPC(FVector(300.f, 0.f, 100.f));
  AGloamPawn_NPC* Waiting = SpawnNPC(FVector(400.f, 0.f, 100.f));
  AGloamPawn_NPC* Searcher = SpawnNPC(FVector(500.f, 0.f, 100.f));
  ASSERT_TRUE(Dropped && Busy && Civilian && Calmed && Waiting && Searcher);
  // From here on each NPC differs from the plain searcher in one respect, so each check below
  // points to one rule of the sorting.
  Dropped->mOverrideState = 6;
  Busy->mOverrideState = 3;
  Civilian->mNPCKind = 1;
  Civilian->mNPCVariant = 1;
  Waiting->mCurrentGoalID = 5;
  UGloamAISTAGESituationAlert* Alert = RunningAlert({Dropped, Busy, Civilian, Calmed, Waiting, Searcher});
  // Lowered only after the start, so this NPC is a participant that has to be removed, not one
  // that was turned away at the door.
  SetLevel(Calmed, 3);

  // FALSE means the alert goes on.
  EXPECT_FALSE(Alert->Update(0.1f));
  EXPECT_FALSE(Alert->mParticipants.ContainsItem(Dropped)) << "override state 6 drops the NPC";
  EXPECT_FALSE(Alert->mParticipants.ContainsItem(Calmed)) << "an NPC no longer alerted leaves";
  EXPECT_TRUE(Alert->mPassive.ContainsItem(Busy));
  EXPECT_TRUE(Alert->mPassive.ContainsItem(Waiting));
  EXPECT_TRUE(Alert->mCivilians.ContainsItem(Civilian));
  EXPECT_TRUE(Alert->mInvestigators.ContainsItem(Searcher));
  EXPECT_EQ(Alert->mPending.Num(), 0);
  // Of six, the dropped and the calmed one are gone. The busy, the waiting, the civilian and the
  // searcher remain, each in one of the lists above.
  EXPECT_EQ(Alert->mParticipants.Num(), 4);

  // Once free again the busy NPC is sorted anew; the one whose goal keeps it waiting stays passive.
  Busy->mOverrideState = 0;
  // Passive is not final: an update looks at those NPCs again, and whoever has no reason left to
  // stand aside is moved to the investigators.
  Alert->Update(0.1f);
  EXPECT_TRUE(Alert->mInvestigators.ContainsItem(Busy));
  EXPECT_FALSE(Alert->mPassive.ContainsItem(Busy));
  EXPECT_TRUE(Alert->mPassive.ContainsItem(Waiting));

  // A calmed civilian leaves.
  SetLevel(Civilian, 2);
  // The level counts for civilians too, though they are kept apart from the investigators.
  Alert->Update(0.1f);
  EXPECT_FALSE(Alert->mParticipants.ContainsItem(Civilian));
  EXPECT_FALSE(Alert->mCivilians.ContainsItem(Civilian));
}

TEST_F(GloamAISTAGESituationAlertTest, StandDownDelaysGrowWithTheDistanceFromTheAnchor) {
  AGloamPawn_NPC* AtTwenty = SpawnNPC(FVector(20.f, 0.f, 100.f));
  AGloamPawn_NPC* AtTen = SpawnNPC(FVector(10.f, 0.f, 100.f));
  AGloamPawn_NPC* Anchor = SpawnNPC(FVector(0.f, 0.f, 100.f));
  ASSERT_TRUE(AtTwenty && AtTen && Anchor);
  UGloamAISTAGESituationAlert* Alert = RunningAlert({AtTwenty, AtTen, Anchor});
  Alert->mStandDownTimePerNPC = 2.f;
  Alert->mStandDownBaseTime = 1.f;
  auto DelayOf = [](AGloamPawn_NPC* _NPC) { return Cast<AGloamAIController>(_NPC->Controller)->mStandDownDelay; };
  // T = 5, U = 2.5: the anchor 0, the others U around T times their share of the farthest distance.
  for (INT Round = 0; Round < 20; ++Round) {
    // Set to a value the stagger does not give, so the 0 checked below must have been written in
    // this round.
    Cast<AGloamAIController>(Anchor->Controller)->mStandDownDelay = -1.f;
    Alert->StaggerStandDown();
    EXPECT_EQ(DelayOf(Anchor), 0.f);
    // The NPC at 10 has half of the farthest distance, 20, so its delay centres on 5 × 0.5 = 2.5;
    // the one at 20 centres on 5. Each may stray by half of U, 1.25, which gives 1.25 to 3.75 and
    // 3.75 to 6.25. The spread is random, hence the many rounds.
    EXPECT_GE(DelayOf(AtTen), 2.5f - 1.25f);
    EXPECT_LE(DelayOf(AtTen), 2.5f + 1.25f);
    EXPECT_GE(DelayOf(AtTwenty), 5.f - 1.25f);
    EXPECT_LE(DelayOf(AtTwenty), 5.f + 1.25f);
  }

  // All in one place: nobody waits.
  AtTen->Location = Anchor->Location;
  // The farthest distance is now 0, so a share of it cannot be computed; the delays must come out
  // as plain 0.
  AtTwenty->Location = Anchor->Location;
  Alert->StaggerStandDown();
  EXPECT_EQ(DelayOf(AtTen), 0.f);
  EXPECT_EQ(DelayOf(AtTwenty), 0.f);
}

TEST_F(GloamAISTAGESituationAlertTest, TheAlertEndsOnTheUpdateItsLastParticipantLeavesAndStandsEveryoneDown) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(0.f, 0.f, 100.f));
  ASSERT_NE(NPC, nullptr);
  UGloamAISTAGESituationAlert* Alert = RunningAlert({NPC});
  Alert->Update(0.1f);
  ASSERT_TRUE(Alert->mInvestigators.ContainsItem(NPC));
  // With a single participant the flag for several must not be set, whatever other flags there
  // are.
  EXPECT_TRUE(Manager->mAlertFlags == 0 || !(Manager->mAlertFlags & UGloamAIManager::ALERTFLAG_SeveralParticipants));

  // Unregistering takes effect at once: the list and the role are cleared before any update. The
  // alert itself ends in the update that follows.
  Alert->OnNPCUnregistered(NPC);
  EXPECT_EQ(Alert->mParticipants.Num(), 0);
  EXPECT_EQ(NPC->GetSituationRole(UGloamAISTAGESituation::KIND_Alert), 0);
  EXPECT_TRUE(Alert->Update(0.1f));
  EXPECT_TRUE(Alert->IsFinished());
}

TEST_F(GloamAISTAGESituationAlertTest, TheSearchRunsOutThenTheEndOfAlertSendsTheNPCsBackAndAConfirmedDisturbanceRestartsIt) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(0.f, 0.f, 100.f));
  ASSERT_NE(NPC, nullptr);
  // Kind 2 reads entry 1 of the investigation times, the one set to 1 second below.
  Stage->mActivityMap->mSearch.mActivity = 2;
  auto* Alert = ConstructObject<UGloamAISTAGESituationAlert>(UObject::GetTransientPackage());
  Alert->Initialize(Stage);
  // Has to be set before Start, which takes the investigation time from it.
  Alert->mInvestigationTimes[1] = 1.f;
  Alert->mEndOfAlertDuration = 0.5f;
  Alert->AddNPC(NPC);
  Alert->Start();
  EXPECT_FLOAT_EQ(Alert->mInvestigationTimer, 1.f);

  // Leaves 0.4 of the 1 second, so the search is still on. The second step of 0.6 uses up the rest
  // and the end of the alert begins.
  Alert->Update(0.6f);
  EXPECT_EQ(Manager->mAlertPhase, 0);
  Alert->Update(0.6f);
  EXPECT_EQ(Manager->mAlertPhase, 1) << "the search is over";
  // The 0.2 seconds by which the step overshot are not taken off: the end phase starts with its
  // full duration.
  EXPECT_FLOAT_EQ(Alert->mEndOfAlertTimer, 0.5f);

  // A confirmed disturbance starts the search again on it.
  auto* Disturbance = ConstructObject<UGloamAIDisturbance>(Game);
  Disturbance->Id = 7;
  Disturbance->Severity = 1;
  EXPECT_FALSE(Alert->OnDisturbanceEvent(Disturbance, 1, NPC, FALSE));
  // -1 stands for no disturbance.
  EXPECT_EQ(Alert->mDisturbanceId, -1) << "an unconfirmed one does not";
  Disturbance->Severity = 2;
  EXPECT_FALSE(Alert->OnDisturbanceEvent(Disturbance, 1, NPC, FALSE));
  EXPECT_EQ(Alert->mDisturbanceId, 7);
  // The restart gives the whole investigation time again and takes the phase back to 0, so the end
  // phase already begun is dropped.
  EXPECT_FLOAT_EQ(Alert->mInvestigationTimer, 1.f);
  EXPECT_EQ(Manager->mAlertPhase, 0);

  // Run out again; a kind-8 NPC is dismissed at the end of the alert, the others stay until it ends.
  NPC->mNPCKind = 8;
  // 1.1 seconds outlast the search. The end phase of 0.5 then has 0.2 left after the first step of
  // 0.3, and the second one finishes it.
  Alert->Update(1.1f);
  Alert->Update(0.3f);
  EXPECT_TRUE(Alert->mParticipants.ContainsItem(NPC));
  Alert->Update(0.3f);
  EXPECT_FALSE(Alert->mParticipants.ContainsItem(NPC));
  // The dismissed NPC was the last participant, so this update reports the end.
  EXPECT_TRUE(Alert->Update(0.1f));
}

TEST_F(GloamAISTAGESituationAlertTest, TheFirstToHaveSeenForHimselfRaisesTheAlarmOnceAndOneAlertedByAnAlarmNone) {
  constexpr DWORD RoomId = 0x01010101u;
  auto* Room = Level->Spawn<AGloamKynapseRoom>(FVector(0.f, 0.f, 200.f));
  ASSERT_NE(Room, nullptr);
  Room->mRoomId = RoomId;
  AGloamPawn_NPC* Hearer = SpawnNPC(FVector(0.f, 0.f, 100.f));
  AGloamPawn_NPC* Seer = SpawnNPC(FVector(150.f, 0.f, 100.f));
  AGloamPawn_NPC* Calm = SpawnNPC(FVector(400.f, 0.f, 100.f), 2);
  ASSERT_TRUE(Hearer && Seer && Calm);
  // All three stand in one room and have somewhere to keep knowledge. Calm is below the alerted
  // level and joins no alert; it is there to hear the alarm.
  for (AGloamPawn_NPC* NPC : {Hearer, Seer, Calm}) {
    Room->AddActor(NPC);
    NPC->mCurrentRoomId = (INT)RoomId;
    if (!NPC->mKnowledgeHolder) NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
  }
  // What the seer saw; the hearer knows only that someone raised an alarm.
  auto* Seen = ConstructObject<UGloamAIDisturbance>(Seer);
  Seen->Id = 12;
  Seen->Subtype = 8;
  Seen->Severity = 2;
  auto* Entry = ConstructObject<UGAIK_Disturbance>(Seer);
  Entry->SetDisturbance(Seen);
  // The entry under this name is what sets the seer apart from the hearer, who has a knowledge
  // holder but was given no disturbance.
  Seer->mKnowledgeHolder->AddKnowledge(FName(NAME_ReactionDisturbance), Entry);
  // Listens from before the first alert, so the counts below run over the whole test.
  UNPCEventRecorder* CalmHears = UNPCEventRecorder::ListenTo(Calm);

  RunningAlert({Hearer});
  EXPECT_TRUE(CalmHears->StimuliOfType(7).empty()) << "an alarm's hearer raises no other";

  UGloamAISTAGESituationAlert* Alert = RunningAlert({Hearer, Seer});
  auto Alarms = CalmHears->StimuliOfType(7);
  // Also guards the index on the next line.
  ASSERT_EQ(Alarms.size(), 1u) << "once, by the room's strategy; propagation leaves out whom it reached";
  auto* Alarm = Cast<UGloamAIEventStimulus>(Alarms[0]);
  EXPECT_EQ(Alarm->mInstigator, Seer) << "the seer raises it though the hearer stands first";
  // Severity, place and id below come from the seer and what it saw, so the hearers learn which
  // disturbance the alarm is about.
  EXPECT_EQ(Alarm->mSeverity, 2);
  EXPECT_EQ(Alarm->mLocation, Seer->Location);
  EXPECT_EQ(Alarm->mDisturbanceId, 12);

  // Neither a restart on a confirmed disturbance nor the updates raise it again.
  EXPECT_FALSE(Alert->OnDisturbanceEvent(Seen, 1, Seer, FALSE));
  for (INT i = 0; i < 3; ++i) Alert->Update(0.1f);
  // The recorder was not cleared, so 1 is still the alarm from the start of the alert.
  EXPECT_EQ(CalmHears->StimuliOfType(7).size(), 1u);
}

TEST_F(GloamAISTAGESituationAlertTest, TheSpeakerIsChosenByBarkTypeAndRoleWaitsOutTheDelayAndIsAmongTheFirstThree) {
  AGloamPawn_NPC* A = SpawnNPC(FVector(0.f, 0.f, 100.f));
  AGloamPawn_NPC* B = SpawnNPC(FVector(100.f, 0.f, 100.f));
  AGloamPawn_NPC* Mute = SpawnNPC(FVector(200.f, 0.f, 100.f));
  ASSERT_TRUE(A && B && Mute);
  // Only these two get a voice; the third NPC differs from them in that alone.
  A->mBarkVoice = ConstructObject<UGloamBarkVoice>(A);
  B->mBarkVoice = ConstructObject<UGloamBarkVoice>(B);
  UGloamAISTAGESituationAlert* Alert = RunningAlert({A, B, Mute});
  // The update sorts all three into the investigators, so the role does not rule out the mute one.
  Alert->Update(0.1f);
  ASSERT_EQ(Alert->mInvestigators.Num(), 3);
  Alert->mSpeakerDelay = 2.f;

  FGloamBarkParams Params;
  Params.FeedbackType = 6;
  Params.ExchangeRole = 0;
  // The third argument is the time to be held against the speaker delay. It is -1 here, which the
  // check with an excluded voice below shows does not hold a pick back, so the null comes from
  // type and role.
  EXPECT_EQ(Alert->ChooseSpeaker(Params, nullptr, -1.f), nullptr) << "a type-6 line with role 0 has nobody to say it";
  Params.ExchangeRole = 2;
  EXPECT_EQ(Alert->ChooseSpeaker(Params, nullptr, 1.f), nullptr) << "within the speaker delay nobody is picked at random";

  // Two can speak: the pick is one of them, never the mute one, and the excluded voice never answers.
  std::set<AGloamPawn_NPC*> Picked;
  // A time equal to the delay is enough. The pick is random: with even odds, 40 rounds leave one
  // of the two out with a chance of 2 in 2^40.
  for (INT Round = 0; Round < 40; ++Round) Picked.insert(Alert->ChooseSpeaker(Params, nullptr, 2.f));
  EXPECT_EQ(Picked, (std::set<AGloamPawn_NPC*>{A, B}));
  // With A's voice excluded B is the one candidate left, so each round must give the same answer.
  for (INT Round = 0; Round < 10; ++Round) EXPECT_EQ(Alert->ChooseSpeaker(Params, A->mBarkVoice, -1.f), B);

  // A captain speaks first, whatever the delay.
  B->mNPCKind = 6;
  // 0.5 is less than the delay of 2, which held back the random pick above.
  EXPECT_EQ(Alert->ChooseSpeaker(Params, nullptr, 0.5f), B);
}

// The alert manager's strategies share the alert's fixture: NPCs of the STAGE at a level.
using GloamAIAlertStrategyTest = GloamAISTAGESituationAlertTest;

TEST_F(GloamAIAlertStrategyTest, TheSectorModesSearchTheRoomsSharingTheIdsHighestBytesAndTheNewAlarmIsGraded) {
  ASSERT_TRUE(Manager->AlertManager && Cast<UGloamAIAlertStrategySector>(Manager->AlertManager->mStrategy))
      << "the AI manager gives its alert manager the sector strategy";
  auto* Sector = Cast<UGloamAIAlertStrategySector>(Manager->AlertManager->mStrategy);
  // Read byte by byte from the top. Mode 2 compares the two highest bytes, 01 02, which the first
  // two rooms share. Mode 3 compares the highest, 01, which takes in the third. The last room
  // agrees with the first in its three lower bytes but not in the top one, and is reached in
  // neither mode.
  const DWORD Ids[] = {0x01020301u, 0x01020402u, 0x01050101u, 0x02020301u};
  std::vector<AGloamPawn_NPC*> NPCs;
  std::vector<UNPCEventRecorder*> Heard;
  for (INT i = 0; i < 4; ++i) {
    auto* Room = Level->Spawn<AGloamKynapseRoom>(FVector(2000.f * i, 5000.f, 200.f));
    ASSERT_NE(Room, nullptr);
    Room->mRoomId = Ids[i];
    AGloamPawn_NPC* NPC = SpawnNPC(FVector(2000.f * i, 5000.f, 100.f), 3);
    ASSERT_NE(NPC, nullptr);
    // The NPC is entered in the room's list and also carries the room's id itself; both sides are
    // set, as for an NPC that walked in.
    Room->AddActor(NPC);
    NPC->mCurrentRoomId = (INT)Ids[i];
    NPCs.push_back(NPC);
    Heard.push_back(UNPCEventRecorder::ListenTo(NPC));
  }
  AGloamPawn_NPC* Instigator = SpawnNPC(FVector(0.f, 5100.f, 100.f), 5);
  ASSERT_NE(Instigator, nullptr);
  // The instigator's room id is where the search starts from, so it gets the id of the first room.
  Instigator->mCurrentRoomId = (INT)Ids[0];

  const struct {
    BYTE Mode;
    std::vector<bool> Reached;
  } Cases[] = {{2, {true, true, false, false}}, {3, {true, true, true, false}}};
  for (const auto& Case : Cases) {
    // The recorders keep what they heard, so they are emptied before each mode to make the counts
    // those of one alarm.
    for (UNPCEventRecorder* Recorder : Heard) Recorder->mStimuli.clear();
    TArray<APawn*> Alerted;
    Sector->mMode = Case.Mode;
    // No stimulus is passed in, so the strategy makes the alarm itself and grades it by the
    // instigator's level.
    Sector->Alert(Alerted, nullptr, Instigator);
    for (INT i = 0; i < 4; ++i) {
      EXPECT_EQ(Alerted.ContainsItem(NPCs[i]) != 0, Case.Reached[i]) << "mode " << (INT)Case.Mode << ", room " << i;
      const auto Stimuli = Heard[i]->StimuliOfType(7);
      // An NPC in the list has heard the alarm once, and one outside it has heard nothing.
      ASSERT_EQ(Stimuli.size(), Case.Reached[i] ? 1u : 0u) << "mode " << (INT)Case.Mode << ", room " << i;
      if (!Stimuli.empty()) {
        auto* Stimulus = Cast<UGloamAIEventStimulus>(Stimuli[0]);
        EXPECT_EQ(Stimulus->mSeverity, 3) << "an instigator who chases raises a severity-3 alarm";
        EXPECT_EQ(Stimulus->mInstigator, Instigator);
      }
    }
    EXPECT_FALSE(Alerted.ContainsItem(Instigator));
  }

  // An instigator that is merely alerted raises severity 2.
  SetLevel(Instigator, 4);
  for (UNPCEventRecorder* Recorder : Heard) Recorder->mStimuli.clear();
  TArray<APawn*> Alerted;
  Sector->mMode = 2;
  Sector->Alert(Alerted, nullptr, Instigator);
  // The second room is within reach in mode 2, so its NPC must have heard this alarm.
  const auto Stimuli = Heard[1]->StimuliOfType(7);
  ASSERT_EQ(Stimuli.size(), 1u);
  EXPECT_EQ(Cast<UGloamAIEventStimulus>(Stimuli[0])->mSeverity, 2);

  // A townsperson's alarm starts from the room it stands in.
  auto* Lite = Level->Spawn<AGloamNPCLite>(FVector(2000.f, 5100.f, 100.f));
  ASSERT_NE(Lite, nullptr);
  Lite->RoomId = (INT)Ids[2];
  TArray<APawn*> ByLite;
  Sector->mMode = 1;
  Sector->Alert(ByLite, nullptr, Lite);
  // Mode 1 keeps to the one room, although the first two rooms share its highest byte.
  EXPECT_EQ(ByLite.Num(), 1);
  EXPECT_TRUE(ByLite.ContainsItem(NPCs[2]));
}

TEST_F(GloamAIAlertStrategyTest, AnotherNPCsAlarmMakesItKnownOnceThenOnlyUpdatesItsState) {
  AGloamPawn_NPC* A = SpawnNPC(FVector(0.f, 0.f, 100.f), 3);
  AGloamPawn_NPC* B = SpawnNPC(FVector(300.f, 0.f, 100.f), 4);
  ASSERT_TRUE(A && B);
  if (!A->mKnowledgeHolder) A->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(A);
  UNPCEventRecorder* Heard = UNPCEventRecorder::ListenTo(A);
  auto* Sector = Cast<UGloamAIAlertStrategySector>(Manager->AlertManager->mStrategy);
  ASSERT_NE(Sector, nullptr);
  auto* Alarm = ConstructObject<UGloamAIEventStimulus>(Game);
  // The incoming alarm has kind 26 and no severity or place set here. What A hears is a new
  // stimulus of kind 7, filled in below.
  Alarm->mType = 26;
  Alarm->mInstigator = B;
  Alarm->mDisturbanceId = 4;

  EXPECT_FALSE(Sector->AlertNPC(B, Alarm)) << "an NPC is not alerted by its own alarm";
  ASSERT_TRUE(Sector->AlertNPC(A, Alarm));
  const FName Key = B->GetKnowledgeName(0);
  auto* Known = Cast<UGAIK_NPC>(A->mKnowledgeHolder->FindKnowledge(Key));
  ASSERT_NE(Known, nullptr);
  EXPECT_EQ(Known->GetActor(), B);

  // Changed between the two alarms, so the second has something to bring up to date.
  B->mOverrideState = 3;
  ASSERT_TRUE(Sector->AlertNPC(A, Alarm));
  // Compares the pointers: a new entry with the same content would not pass.
  EXPECT_EQ(A->mKnowledgeHolder->FindKnowledge(Key), Known) << "the second alarm keeps the knowledge it made";
  EXPECT_EQ(Known->mRawOverrideState, 3);

  const auto Stimuli = Heard->StimuliOfType(7);
  ASSERT_EQ(Stimuli.size(), 2u);
  // The second of the two is looked at, the one sent when the instigator was already known.
  auto* Stimulus = Cast<UGloamAIEventStimulus>(Stimuli[1]);
  EXPECT_EQ(Stimulus->mSeverity, 2);
  EXPECT_EQ(Stimulus->mInstigator, B);
  EXPECT_EQ(Stimulus->mDisturbanceId, 4);
  // The place is where the instigator stands, not one carried by the alarm.
  EXPECT_EQ(Stimulus->mLocation, B->Location);
}

TEST_F(GloamAIAlertStrategyTest, AnAlarmCrossesAnOpenPortalToTheNPCsNearItButNotAClosedDoor) {
  auto* Here = Level->Spawn<AGloamKynapseRoom>(FVector(0.f, 8000.f, 200.f));
  auto* There = Level->Spawn<AGloamKynapseRoom>(FVector(1000.f, 8000.f, 200.f));
  auto* Portal = Level->Spawn<AGloamKynapseRoomDelimiter>(FVector(500.f, 8000.f, 100.f));
  ASSERT_TRUE(Here && There && Portal);
  // The highest bytes differ, 01 and 03, so the room beyond is not among those the sector mode
  // searches. Whoever is alerted there was reached through the portal.
  Here->mRoomId = 0x01020301u;
  There->mRoomId = 0x03000101u;
  Portal->mRooms[0] = Here;
  Portal->mRooms[1] = There;
  Portal->mRoomCount = 2;
  Portal->mPassagePoint = FVector(500.f, 8000.f, 100.f);
  Here->mDelimiters[0] = Portal;
  Here->mDelimiterCount = 1;

  AGloamPawn_NPC* Instigator = SpawnNPC(FVector(0.f, 8000.f, 100.f), 4);
  // The passage point is at x = 500, so this NPC is 100 away from it and the next one 900.
  AGloamPawn_NPC* Near = SpawnNPC(FVector(600.f, 8000.f, 100.f), 3);
  AGloamPawn_NPC* Far = SpawnNPC(FVector(1400.f, 8000.f, 100.f), 3);
  ASSERT_TRUE(Instigator && Near && Far);
  Here->AddActor(Instigator);
  Instigator->mCurrentRoomId = (INT)Here->mRoomId;
  There->AddActor(Near);
  There->AddActor(Far);

  // A door in the portal whose AI state says whether it is open.
  AGSODoor* Door = Level->Spawn<AGSODoor>(FVector(500.f, 8000.f, 100.f));
  auto* System = ConstructObject<UGloamSmartObjectSystemComponent>(Door);
  Door->mSystemComponent = System;
  auto* Shared = ConstructObject<UGSOComponentSystemDescriptor>(Door);
  // Describes a boolean property of the list AI that starts out as true: the door is open at
  // first.
  FGSOPropertyDeclaration Declaration;
  Declaration.mKind = GSOPROP_Bool;
  Declaration.mListKey = FName(TEXT("AI"));
  Declaration.mName = FName(TEXT("mIsOpened"));
  Declaration.mInitialValue = TEXT("True");
  Shared->mPropertyDeclarations.AddItem(Declaration);
  // The property is created from the shared descriptor, then the system is initialized. Together
  // with the two flags below, the door is then as it would be in play.
  System->Instantiate(Shared, TArray<UGSOConfigData*>(), TArray<UGSOConfigDataInstance*>());
  System->Initialize(TArray<FGloamSOComponentEntry>(), nullptr, TArray<FScriptInterface>());
  Door->mSmartObjectFlags |= SOF_ConstructionValid;
  Door->bHasBegunPlay = 1;
  Portal->mLinkedActor = Door;

  auto* Sector = Cast<UGloamAIAlertStrategySector>(Manager->AlertManager->mStrategy);
  ASSERT_NE(Sector, nullptr);
  Sector->mMode = UGloamAIAlertStrategySector::MODE_Sector;
  // Starts from an empty list on every call, so one alarm's result does not carry over to the
  // next.
  auto AlertFrom = [&]() {
    TArray<APawn*> Alerted;
    Sector->Alert(Alerted, nullptr, Instigator);
    return Alerted;
  };
  EXPECT_FALSE(AlertFrom().ContainsItem(Near)) << "without the switch the alarm keeps to the searched rooms";

  Manager->mStateFlags |= UGloamAIManager::STATE_AlertsCrossPortals;
  TArray<APawn*> Alerted = AlertFrom();
  EXPECT_TRUE(Alerted.ContainsItem(Near));
  EXPECT_FALSE(Alerted.ContainsItem(Far)) << "only NPCs within the portal's reach";

  // A portal of its own reach, and a wide one whose further point stands by the far NPC.
  const INT DefaultReach = Manager->mDefaultPortalReach;
  // Less than the 100 to the near NPC, so the default alone no longer reaches it.
  Manager->mDefaultPortalReach = 50;
  EXPECT_FALSE(AlertFrom().ContainsItem(Near));
  Portal->mPortalReach = 150.f;
  EXPECT_TRUE(AlertFrom().ContainsItem(Near)) << "its own reach replaces the default";
  // The far NPC is 50 from this point and so within the portal's reach of 150, though it is 900
  // from the passage point.
  Portal->mExtraPortalPoints.AddItem(FVector(1350.f, 8000.f, 100.f));
  EXPECT_TRUE(AlertFrom().ContainsItem(Far)) << "the nearest of its points counts";
  Portal->mExtraPortalPoints.Empty();
  Portal->mbPortalAtLocation = TRUE;
  // Moves the passage to x = 1300: the far NPC is now 100 away, inside the reach, and the near one
  // 700.
  Portal->Location = FVector(1300.f, 8000.f, 100.f);
  Alerted = AlertFrom();
  EXPECT_TRUE(Alerted.ContainsItem(Far) && !Alerted.ContainsItem(Near)) << "the passage is at the portal's own location";
  // Puts the setup back for the door checks. The passage point counts again, and a reach of 0
  // means the manager's default.
  Portal->mbPortalAtLocation = FALSE;
  Portal->mPortalReach = 0.f;
  Manager->mDefaultPortalReach = DefaultReach;

  // The door was asked once: closing it later is read through the kept reference.
  EXPECT_EQ(Sector->mPortalDoors.Num(), 1);
  FGSOPropertyHandle Handle;
  ASSERT_TRUE(Door->FindProperty(Handle, FName(TEXT("mIsOpened")), FName(TEXT("AI"))));
  // The change is made on the property's value itself, so the next alarm has to read the door's
  // present state.
  SetBoolValue(*static_cast<FGSOPropertyBool*>(Handle.GetValue()), FALSE, FALSE);
  EXPECT_FALSE(AlertFrom().ContainsItem(Near)) << "a closed door stops it";
  // Still one entry: the second look went through the reference kept from the first.
  EXPECT_EQ(Sector->mPortalDoors.Num(), 1);

  // A bell rung by a smart object leaves out whoever is busy with it.
  auto* Radius = ConstructObject<UGloamAIAlertStrategyRadius>(UObject::GetTransientPackage());
  Radius->mManager = Manager;
  // Wide enough for both NPCs, who stand 100 and 900 from the door, so distance does not decide
  // who is left out.
  Radius->mAlertRadius = 2000.f;
  auto* Bell = ConstructObject<UGloamAIEventStimulus>(UObject::GetTransientPackage());
  Bell->mType = 3;
  // Added with a check for duplicates, since the manager may know the NPC already.
  Manager->mNPCs.AddUniqueItem(Near);
  Manager->mNPCs.AddUniqueItem(Far);
  Near->mInteractingSmartObject = Door;
  TArray<APawn*> ByDoor;
  Radius->Alert(ByDoor, Bell, Door);
  EXPECT_FALSE(ByDoor.ContainsItem(Near));
  EXPECT_TRUE(ByDoor.ContainsItem(Far));
  // Taken back so that the NPC does not go into the teardown tied to the door.
  Near->mInteractingSmartObject = nullptr;
}

}  // namespace
