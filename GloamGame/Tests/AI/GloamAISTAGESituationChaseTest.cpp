// The chase situation: its start and end, losing the hero, its barks and its three group modes.
#include "WorldLifeTestSupport.h"

#include "3C/GloamHealthComponent.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamBarkParams.h"
#include "GloamChaseManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamHeroStates.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

#include <vector>

// A chase whose threat test the test decides.
class UChaseTestSituation : public UGloamAISTAGESituationChaseRefactor {
  DECLARE_CLASS(UChaseTestSituation, UGloamAISTAGESituationChaseRefactor, 0, GloamAISTAGESituationChaseTest)

public:
  // It starts unperceived, so a test that leaves it alone gets a chase whose lost timer runs.
  // Change it between updates, since the chase asks again as it updates.
  UBOOL mbPerceived = FALSE;
  // Whether the hero counted as in sight when the threat was last tested.
  UBOOL mbInSightAtTest = FALSE;
  UBOOL IsThreatPerceived(FGloamChaseSenseRecord&, UBOOL& _bDirect) override {
    // This records the sight state as it stood before the chase acts on the answer given below. A
    // change caused by that answer therefore shows up one test later. If an update skips the
    // threat test, the value from the earlier one stays.
    mbInSightAtTest = (mChaseFlags & CHASEFLAG_HeroInSight) && mHero && mHero->mChaseState == 2;
    // Both results carry the same value, so a hero perceived in these tests is also perceived
    // directly. The sense record passed in is not touched.
    _bDirect = mbPerceived;
    return mbPerceived;
  }
};
IMPLEMENT_CLASS(UChaseTestSituation) {}

class UChaseTestFreak : public UChaseTestSituation {
  DECLARE_CLASS(UChaseTestFreak, UChaseTestSituation, 0, GloamAISTAGESituationChaseTest)

public:
  // This factor multiplies mLostTimeBase when the lost timer is set: with the base of 1 that
  // RunningChase gives, the timer starts at 1 x 2 = 2.
  FLOAT GetLostTimeScale() override { return 2.f; }
};
IMPLEMENT_CLASS(UChaseTestFreak) {}

// An activity map whose mesh verdict the test decides.
class UChaseTestMap : public UGloamAIActivityRecognitionMap {
  DECLARE_CLASS(UChaseTestMap, UGloamAIActivityRecognitionMap, 0, GloamAISTAGESituationChaseTest)

public:
  // TRUE keeps an out-of-reach mode going. A test clears it to bring the hero back on the mesh,
  // which resets the mode at its next update.
  UBOOL mbHeroOffMesh = TRUE;
  UBOOL CheckHeroRoomState() override { return mbHeroOffMesh; }
};
IMPLEMENT_CLASS(UChaseTestMap) {}

// A hiding spot (object type 14) that has the hide-start property or not.
class AChaseTestHidingSpot : public AGloamSmartObject {
  DECLARE_CLASS(AChaseTestHidingSpot, AGloamSmartObject, 0, GloamAISTAGESituationChaseTest)

public:
  UBOOL mbHideStart = FALSE;
  UBOOL IsObjectTypeSupported(BYTE _ObjectType) override { return _ObjectType == 14; }
  UBOOL FindProperty(FGSOPropertyHandle&, FName _PropertyName, FName _ListKey) override {
    // Both names must match, and the answer is only whether the property exists: the handle passed
    // in is left unfilled. With mbHideStart FALSE the object is still a supported hiding spot,
    // just not one the hero can be flushed out of.
    return mbHideStart && _PropertyName == FName(TEXT("mIsHideStart")) && _ListKey == FName(TEXT("Default"));
  }
};
IMPLEMENT_CLASS(AChaseTestHidingSpot) {}

// A hero whose movement state (falling, claw-climbing) and used smart object the test sets.
class AChaseTestHero : public AGloamPawn_Hero {
  DECLARE_CLASS(AChaseTestHero, AGloamPawn_Hero, 0, GloamAISTAGESituationChaseTest)

public:
  INT StateKind = 0;
  AGloamSmartObject* UsedSmartObject = nullptr;
  // StateKind 0 stands for no special state. Without the first check, a query for kind 0 would
  // match a hero who is in none.
  UBOOL IsInMovementStateOfKind(INT _Kind) const override { return StateKind != 0 && _Kind == StateKind; }
  AGloamSmartObject* GetInteractingSmartObject() const override { return UsedSmartObject; }
};
IMPLEMENT_CLASS(AChaseTestHero) {}

class UChaseTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UChaseTestReceiver, UObject, 0, GloamAISTAGESituationChaseTest)

public:
  // Channels are kept in order of arrival, so comparing the whole vector checks the order and the
  // number of messages as well as their kinds.
  std::vector<INT> Channels;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override { Channels.push_back(_Message.Channel); }
};
IMPLEMENT_CLASS(UChaseTestReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

// Fixture for a running game with one hero and a STAGE. A test spawns its NPCs first, hands them
// to RunningChase, then steps the returned chase with Update itself, so each time step is exact
// and the timers can be worked out by hand.
class GloamAISTAGESituationChaseTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs before each test while the package registration lasts for the whole process, so
    // the classes are registered by the first test only. A new test class declared with this
    // package name needs its own P.Class entry here.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAISTAGESituationChaseTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAISTAGESituationChaseTest"), [](FNativePackageContents& P) {
        P.Class<UChaseTestSituation>();
        P.Class<UChaseTestFreak>();
        P.Class<UChaseTestReceiver>();
        P.Class<UChaseTestMap>();
        P.Class<AChaseTestHero>();
        P.Class<AChaseTestHidingSpot>();
      });
    }
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests use
    // Manager, Stage and Hero without checking them again.
    ASSERT_TRUE(Manager && Manager->Stage);
    Stage = Manager->Stage;
    Hero = Cast<AChaseTestHero>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 34.f, 86.f, NAME_None, AChaseTestHero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    // The manager must point at this hero before any chase is made, because the tests read the
    // chase's effects from both: mChaseState on the hero, mbHeroLost on the manager.
    Manager->mHero = Hero;
  }

  // Level 5 is the default because a chaser has to hold it: one that drops to 4 is released at the
  // next update. The result is null when the spawn fails.
  AGloamPawn_NPC* SpawnNPC(const FVector& _At, INT _Level = 5) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                      AGloamAIControllerSTAGEActor::StaticClass()));
    if (!NPC) return nullptr;
    NPC->bInitialized = TRUE;
    NPC->mCombatClass = AGloamPawn_NPC::COMBATCLASS_Melee;
    SetLevel(NPC, _Level);
    return NPC;
  }
  static void SetLevel(AGloamPawn_NPC* _NPC, INT _Level) {
    auto* Controller = Cast<AGloamAIController>(_NPC->Controller);
    // The mindset manager is built on the first call only. Later calls initialize the same one
    // with a new level, which is how a test changes an NPC's level in the middle of a chase. The
    // NPC must already have an AI controller.
    if (!Controller->mAwarenessMindsetManager) {
      Controller->mAwarenessMindsetManager = ConstructObject<UGloamAIAwarenessMindsetManager>(_NPC);
      Controller->mAwarenessMindsetManager->EnsureAwarenessTrigger();
    }
    Controller->mAwarenessMindsetManager->Initialize(Controller, _Level, nullptr);
  }
  // A running chase as the STAGE makes one from its template.
  template <class T = UChaseTestSituation> T* RunningChase(std::initializer_list<AGloamPawn_NPC*> _NPCs) {
    auto* Template = ConstructObject<T>(UObject::GetTransientPackage());
    // The template flag is set before Initialize, and the NPCs are recruited before
    // CreateInstance, since the instance takes its participants from the template. The instance
    // itself no longer counts as a template.
    Template->mSituationFlags |= UGloamAISTAGESituation::SITUATION_Template;
    Template->Initialize(Stage);
    for (AGloamPawn_NPC* NPC : _NPCs) Template->RecruitNPC(NPC);
    auto* Chase = Cast<T>(Template->CreateInstance());
    if (!Chase) return nullptr;
    Chase->Initialize(Stage);
    // Both times must be set before Start, which fills the lost timer from the base times
    // GetLostTimeScale. Set afterwards, the first countdown would still run on the earlier base.
    Chase->mLostTimeBase = 1.f;
    Chase->mGiveUpDelay = 2.f;
    Chase->Start();
    return Chase;
  }

  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  UGloamAISTAGE* Stage = nullptr;
  AChaseTestHero* Hero = nullptr;
};

TEST_F(GloamAISTAGESituationChaseTest, StartTakesTheNextIdAndMarksTheHeroAndTheRecordAndTheEndUndoesIt) {
  auto* Receiver = ConstructObject<UChaseTestReceiver>(Game);
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Game);
  // The receiver is connected and subscribed to both channels before the chase exists, otherwise
  // the start message would be missed.
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(BROADCAST_ChaseStarted);
  Subscriber->Subscribe(BROADCAST_ChaseEnded);

  AGloamPawn_NPC* Guard = SpawnNPC(FVector(300.f, 0.f, 100.f));
  ASSERT_NE(Guard, nullptr);
  // The id counter is static and moves on with each chase, also across tests, so the expected id
  // is relative to it and has to be read before RunningChase takes the next one.
  const INT FirstId = UGloamAISTAGESituationChaseRefactor::GChaseIdCounter + 1;
  UChaseTestSituation* Chase = RunningChase({Guard});
  ASSERT_NE(Chase, nullptr);
  EXPECT_FALSE(Chase->IsTemplate());
  EXPECT_EQ(Chase->mChaseId, FirstId);
  EXPECT_EQ(Guard->mChaseId, FirstId);
  EXPECT_EQ(Guard->mCombatStyle, AGloamPawn_NPC::COMBATSTYLE_Melee);
  // State 2 is a hero in sight. Start alone sets it, before any update or threat test.
  EXPECT_EQ(Hero->mChaseState, 2);
  EXPECT_EQ(Manager->mChasePhase, 2);
  ASSERT_TRUE(Game->ChaseManager);
  EXPECT_TRUE(Game->ChaseManager->IsChaseActive());
  EXPECT_EQ(Game->ChaseManager->mState, UGloamChaseManager::CHASE_Running);

  // Every chaser leaves level 5: the next update empties the chase and ends it.
  SetLevel(Guard, 4);
  // Update returns TRUE once the chase is over. The level was changed outside the chase, so
  // nothing is released until this call looks at the participants again.
  EXPECT_TRUE(Chase->Update(0.1f));
  EXPECT_EQ(Chase->mChaseOutcome, UGloamAISTAGESituationChaseRefactor::OUTCOME_Ended);
  EXPECT_EQ(Chase->mParticipants.Num(), 0);
  EXPECT_EQ(Guard->GetSituationRole(UGloamAISTAGESituation::KIND_Chase), 0);
  EXPECT_TRUE(Guard->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_FirstPrimaryMelee) << "released through the fight-record reset";
  EXPECT_EQ(Hero->mChaseState, 0);
  EXPECT_FALSE(Game->ChaseManager->IsChaseActive());
  EXPECT_EQ(Game->ChaseManager->mState, UGloamChaseManager::CHASE_Ended);
  EXPECT_EQ(Receiver->Channels, (std::vector<INT>{BROADCAST_ChaseStarted, BROADCAST_ChaseEnded}));

  UChaseTestSituation* Next = RunningChase({SpawnNPC(FVector(-300.f, 0.f, 100.f))});
  ASSERT_NE(Next, nullptr);
  // Two chases use up two ids in a row: making a template takes none, and a chase that ends does
  // not give its id back.
  EXPECT_EQ(Next->mChaseId, FirstId + 1);
}

TEST_F(GloamAISTAGESituationChaseTest, TheLostTimerRestartsWhilePerceivedRunsOutUnseenAndTheGiveUpTimerEndsTheChase) {
  AGloamPawn_NPC* Guard = SpawnNPC(FVector(300.f, 0.f, 100.f));
  UChaseTestSituation* Chase = RunningChase({Guard});
  ASSERT_NE(Chase, nullptr);
  // The base of 1 times the default scale of 1.
  EXPECT_FLOAT_EQ(Chase->mLostTimer, 1.f);

  Chase->mbPerceived = TRUE;
  Chase->Update(0.4f);
  // Perceived, the timer is back at its full 1 after the update instead of 0.6, while the step of
  // 0.4 is added to the hero's seen time.
  EXPECT_FLOAT_EQ(Chase->mLostTimer, 1.f);
  EXPECT_FLOAT_EQ(Hero->mSeenTime, 0.4f);

  Chase->mbPerceived = FALSE;
  Chase->Update(0.4f);
  // State 1 is a hero still chased but out of sight. One unperceived update is enough for it, and
  // it also sets the seen time back to 0 and takes the first step off the lost timer: 1 - 0.4 =
  // 0.6.
  EXPECT_EQ(Hero->mChaseState, 1);
  EXPECT_FLOAT_EQ(Hero->mSeenTime, 0.f);
  EXPECT_NEAR(Chase->mLostTimer, 0.6f, 1e-5f);
  EXPECT_FALSE(Manager->mbHeroLost);
  // Two more steps take the timer from 0.6 to 0.2 and then to -0.2. The hero counts as lost once
  // it is below zero, but that only opens the give-up phase, so the chase is not finished yet.
  Chase->Update(0.4f);
  Chase->Update(0.4f);
  EXPECT_LT(Chase->mLostTimer, 0.f);
  EXPECT_TRUE(Manager->mbHeroLost);
  EXPECT_FALSE(Chase->IsFinished());

  // Lost: the give-up timer (2 s) runs down, then the chase ends with outcome 2.
  Chase->Update(1.f);
  EXPECT_FALSE(Chase->IsFinished());
  EXPECT_TRUE(Chase->Update(1.1f));
  EXPECT_EQ(Chase->mChaseOutcome, UGloamAISTAGESituationChaseRefactor::OUTCOME_Ended);
}

TEST_F(GloamAISTAGESituationChaseTest, AChaserWhoseDisturbanceTriggerFiredBringsTheLostHeroBackInSight) {
  AGloamPawn_NPC* Guard = SpawnNPC(FVector(300.f, 0.f, 100.f));
  UChaseTestSituation* Chase = RunningChase({Guard});
  ASSERT_NE(Chase, nullptr);
  // The first test still sees the sight state set by Start. Its negative answer then takes the
  // hero out of sight, which the second update records.
  Chase->Update(0.1f);
  EXPECT_TRUE(Chase->mbInSightAtTest) << "in sight as the chase starts";
  Chase->Update(0.1f);
  EXPECT_FALSE(Chase->mbInSightAtTest) << "unperceived, he is out of sight";
  Chase->Update(0.1f);
  EXPECT_FALSE(Chase->mbInSightAtTest);
  // Its perception's own flag is no sign of it; the trigger's mark on the state word is.
  Guard->mNPCFlags |= 1u << 13;
  Chase->Update(0.1f);
  EXPECT_FALSE(Chase->mbInSightAtTest);
  Guard->mStateFlags |= GLOAM_NPCSTATE_DisturbanceTriggerFired;
  Chase->Update(0.1f);
  EXPECT_TRUE(Chase->mbInSightAtTest) << "his trigger fired: the threat is tested again";
}

TEST_F(GloamAISTAGESituationChaseTest, TheLostTimerStandsWhileTheUnseenHeroFallsOrClawClimbs) {
  // Each state gets a chase of its own with a full timer. The chase of the earlier round is no
  // longer updated, so it takes no part in the second.
  for (const INT State : {(INT)HEROSTATE_Fall, (INT)HEROSTATE_ClawClimb}) {
    SCOPED_TRACE(State);
    UChaseTestSituation* Chase = RunningChase({SpawnNPC(FVector(300.f, 0.f, 100.f))});
    ASSERT_NE(Chase, nullptr);
    Hero->StateKind = State;
    // Unperceived, this step would take the timer to 0.6, but the movement state holds it at 1.
    // With the state cleared, the same step does count.
    Chase->Update(0.4f);
    EXPECT_FLOAT_EQ(Chase->mLostTimer, 1.f);
    Hero->StateKind = 0;
    Chase->Update(0.4f);
    EXPECT_NEAR(Chase->mLostTimer, 0.6f, 1e-5f) << "and runs again once he has landed";
  }
}

TEST_F(GloamAISTAGESituationChaseTest, TheHeroIsNotLostWhileAChaserIsHeldAndTheActivityGraceDelaysTheLostTimer) {
  AGloamPawn_NPC* Guard = SpawnNPC(FVector(300.f, 0.f, 100.f));
  UChaseTestSituation* Chase = RunningChase({Guard});
  ASSERT_NE(Chase, nullptr);
  Guard->mOverrideState = 3;
  // The timer itself goes on running, 1 - 2 = -1. Only the verdict is held back while the guard's
  // override state is 3.
  Chase->Update(2.f);
  EXPECT_LT(Chase->mLostTimer, 0.f);
  EXPECT_FALSE(Manager->mbHeroLost) << "a held chaser that is not dead keeps the hero from being lost";
  Guard->mOverrideState = 0;
  // No new countdown is needed: the timer is already below zero, so the first update after the
  // guard is freed declares the hero lost.
  Chase->Update(0.1f);
  EXPECT_TRUE(Manager->mbHeroLost);

  // During activity 21 the grace delay holds the lost timer back.
  UChaseTestSituation* Grace = RunningChase({SpawnNPC(FVector(-300.f, 0.f, 100.f))});
  ASSERT_NE(Grace, nullptr);
  Grace->mActivityGraceDelay = 0.5f;
  Grace->mChaseFlags |= UGloamAISTAGESituationChaseRefactor::CHASEFLAG_HeroActivity21;
  // The first update only starts the grace at its full 0.5. The second leaves 0.5 - 0.3 = 0.2, and
  // the third goes to -0.1. That third update also takes its whole step off the lost timer, not
  // just the part beyond the grace: 1 - 0.3 = 0.7.
  Grace->Update(0.3f);
  EXPECT_FLOAT_EQ(Grace->mActivityGraceTimer, 0.5f);
  EXPECT_FLOAT_EQ(Grace->mLostTimer, 1.f);
  Grace->Update(0.3f);
  EXPECT_FLOAT_EQ(Grace->mLostTimer, 1.f) << "the timer stands while the grace runs";
  Grace->Update(0.3f);
  EXPECT_LT(Grace->mActivityGraceTimer, 0.f);
  EXPECT_NEAR(Grace->mLostTimer, 0.7f, 1e-5f) << "and runs in the update the grace ends";
}

TEST_F(GloamAISTAGESituationChaseTest, AFreakChaseKeepsTheHeroTwiceAsLong) {
  UChaseTestFreak* Freak = RunningChase<UChaseTestFreak>({SpawnNPC(FVector(300.f, 0.f, 100.f))});
  ASSERT_NE(Freak, nullptr);
  EXPECT_FLOAT_EQ(Freak->mLostTimer, 2.f);
  // 2 - 1.5 = 0.5 is left, where a plain chase with a base of 1 would already have lost him.
  Freak->Update(1.5f);
  EXPECT_FALSE(Manager->mbHeroLost);
  Freak->mbPerceived = TRUE;
  Freak->Update(0.1f);
  // A sighting restarts the timer at the scaled 2, not at the base of 1.
  EXPECT_FLOAT_EQ(Freak->mLostTimer, 2.f);
}

TEST_F(GloamAISTAGESituationChaseTest, WhenTheHeroDiesTheChaseRunsOnUntilItsStage5ChaserReports) {
  AGloamPawn_NPC* Guard = SpawnNPC(FVector(300.f, 0.f, 100.f));
  UChaseTestSituation* Chase = RunningChase({Guard});
  ASSERT_TRUE(Chase && Hero->mHealthComponent);
  Hero->mHealthComponent->mHealth = 0.f;
  ASSERT_EQ(Hero->mHealthComponent->GetState(), HS_Dead);
  // The outcome changes in this update, yet it returns FALSE: with this outcome the chase waits
  // for the stage 5 request to be completed. The next update shows that time alone does not end
  // the wait.
  EXPECT_FALSE(Chase->Update(0.1f));
  EXPECT_EQ(Chase->mChaseOutcome, UGloamAISTAGESituationChaseRefactor::OUTCOME_HeroWithoutHealth);
  EXPECT_TRUE(Chase->mStage5RequestFlags & UGloamAISTAGESituationChaseRefactor::STAGEREQ_Wanted);
  EXPECT_EQ(Game->ChaseManager->mState, UGloamChaseManager::CHASE_HeroWithoutHealth);
  EXPECT_FALSE(Chase->Update(0.1f));
  // The test plays the chaser's part here by reporting the request completed, and the following
  // update ends the chase.
  Chase->mStage5RequestFlags |= UGloamAISTAGESituationChaseRefactor::STAGEREQ_Completed;
  EXPECT_TRUE(Chase->Update(0.1f));
}

TEST_F(GloamAISTAGESituationChaseTest, Type7BarksPassWhilePerceivedThenOnceAndBarksBelowCategoryFourNever) {
  UChaseTestSituation* Chase = RunningChase({SpawnNPC(FVector(300.f, 0.f, 100.f))});
  ASSERT_NE(Chase, nullptr);
  // The gate reads the bark's category (a chaser's type 3 to 7 barks are of category 4, a calmer
  // speaker's of 2 or 3), never its priority type.
  auto Bark = [](BYTE _Type, BYTE _SpeakerState, BYTE _Priority) {
    FGloamBarkParams Params;
    Params.FeedbackType = _Type;
    Params.SpeakerState = _SpeakerState;
    Params.PriorityType = _Priority;
    return Params;
  };
  Chase->mbPerceived = TRUE;
  Chase->Update(0.1f);
  // CanPlayBark answers 1 for allowed and 2 for refused. Type 7 from a speaker in state 5 is of
  // category 4, so it passes the category gate and then depends on the type 7 allowance.
  EXPECT_EQ(Chase->CanPlayBark(Bark(7, 5, 0), nullptr), 1);
  Chase->Update(0.1f);
  EXPECT_EQ(Chase->CanPlayBark(Bark(7, 5, 0), nullptr), 1) << "every perceived update allows one again";
  // This perceived update renews the allowance without a bark using it, so one is still open when
  // the hero drops out of sight.
  Chase->Update(0.1f);
  Chase->mbPerceived = FALSE;
  Chase->Update(0.1f);
  Chase->Update(0.1f);
  EXPECT_EQ(Chase->CanPlayBark(Bark(7, 5, 1), nullptr), 1) << "one more once he is not perceived";
  // The allowed call just before used the allowance up, so asking is not free of side effects: the
  // same question gets a different answer the second time.
  EXPECT_EQ(Chase->CanPlayBark(Bark(7, 5, 1), nullptr), 2);
  Chase->Update(0.1f);
  EXPECT_EQ(Chase->CanPlayBark(Bark(7, 5, 4), nullptr), 2) << "and no other until he is perceived again";

  struct FRow {
    BYTE Type, SpeakerState, Priority;
    INT Answer;
  };
  // No row has type 7, so the spent allowance has no part in these answers and the category alone
  // decides: 4 and above pass, below 4 are refused.
  const FRow Rows[] = {
      {3, 3, 4, 2},   // category 3, however high its priority
      {3, 5, 0, 1},   // category 4
      {1, 0, 0, 1},   // category 5
      {12, 0, 0, 1},  // category 4
      {8, 0, 4, 2},   // category 3
      {21, 0, 4, 2},  // category 1
  };
  for (const FRow& Row : Rows) {
    EXPECT_EQ(Chase->CanPlayBark(Bark(Row.Type, Row.SpeakerState, Row.Priority), nullptr), Row.Answer)
        << "type " << (INT)Row.Type << " state " << (INT)Row.SpeakerState << " priority " << (INT)Row.Priority;
  }
  FGloamBarkParams Forced = Bark(3, 3, 0);
  // The same type and speaker state gave category 3 and a refusal in the first row. Forced to 5,
  // the bark is over the limit of 4.
  Forced.ForcedCategory = 5;
  EXPECT_EQ(Chase->CanPlayBark(Forced, nullptr), 1) << "a forced category stands for the derived one";
}

TEST_F(GloamAISTAGESituationChaseTest, ReachModesDesignateOneFinishForAllAndTheFlaggedRoomCancelsTheOutOfReach) {
  AGloamPawn_NPC* A = SpawnNPC(FVector(300.f, 0.f, 100.f));
  AGloamPawn_NPC* B = SpawnNPC(FVector(-300.f, 0.f, 100.f));
  UChaseTestSituation* Chase = RunningChase({A, B});
  ASSERT_NE(Chase, nullptr);
  Chase->EnterOutOfReachMode();
  EXPECT_TRUE(Chase->IsOutOfReachModeActive());
  EXPECT_EQ(Chase->mOutOfReachGroup.Num(), 2);
  EXPECT_EQ(A->GetSituationRole(UGloamAISTAGESituation::KIND_Chase), UGloamAISTAGESituationChaseRefactor::ROLE_OutOfReach);

  auto* Map = ConstructObject<UChaseTestMap>(Stage);
  // The map is put in place before the first mode update, which asks it whether the hero is still
  // off the mesh.
  Stage->mActivityMap = Map;
  // Entered from the last participant to the first: B leads the group; the first ready one in
  // group order is designated.
  A->mOutOfReachState = 2;
  B->mOutOfReachState = 1;
  Chase->UpdateOutOfReachMode();
  EXPECT_TRUE(Chase->mOutOfReachFlags & UGloamAISTAGESituationChaseRefactor::MODEFLAG_Designated);
  EXPECT_EQ(Chase->mOutOfReachGroup(0), B);
  EXPECT_EQ(B->mOutOfReachState, UGloamAISTAGESituationChaseRefactor::MODESTATE_Designated);
  EXPECT_EQ(A->mOutOfReachState, 2);
  // A second update is needed for A: the first one designates B and leaves A as he was, and only
  // then does a ready A find the place taken.
  Chase->UpdateOutOfReachMode();
  EXPECT_EQ(A->mOutOfReachState, UGloamAISTAGESituationChaseRefactor::MODESTATE_StandingBy)
      << "a ready NPC met before any finished one stands by";
  // The test finishes B's task for him. One finished member is enough for the whole group, and
  // both states go back to 0.
  B->mOutOfReachState = UGloamAISTAGESituationChaseRefactor::MODESTATE_Finished;
  Chase->UpdateOutOfReachMode();
  EXPECT_TRUE(Chase->mOutOfReachFlags & UGloamAISTAGESituationChaseRefactor::MODEFLAG_Done);
  EXPECT_TRUE(Chase->IsOutOfReachModeActive()) << "a finished mode stays active";
  EXPECT_EQ(A->mOutOfReachState, 0);
  EXPECT_EQ(B->mOutOfReachState, 0);

  // Entering this mode cancels the other one completely: its Done flag is cleared, its group
  // emptied, and both NPCs change role, so no one is in two groups.
  Chase->EnterFlaggedRoomMode();
  EXPECT_FALSE(Chase->IsOutOfReachModeActive());
  EXPECT_FALSE(Chase->mOutOfReachFlags & UGloamAISTAGESituationChaseRefactor::MODEFLAG_Done);
  EXPECT_TRUE(Chase->IsFlaggedRoomModeActive());
  EXPECT_EQ(Chase->mOutOfReachGroup.Num(), 0);
  EXPECT_EQ(Chase->mFlaggedRoomGroup.Num(), 2);
  EXPECT_EQ(B->GetSituationRole(UGloamAISTAGESituation::KIND_Chase), UGloamAISTAGESituationChaseRefactor::ROLE_FlaggedRoom);
}

TEST_F(GloamAISTAGESituationChaseTest, BackOnTheMeshEveryOutOfReachStateIsReset) {
  AGloamPawn_NPC* A = SpawnNPC(FVector(300.f, 0.f, 100.f));
  UChaseTestSituation* Chase = RunningChase({A});
  ASSERT_NE(Chase, nullptr);
  auto* Map = ConstructObject<UChaseTestMap>(Stage);
  Stage->mActivityMap = Map;
  Chase->EnterOutOfReachMode();
  A->mOutOfReachState = 2;
  Chase->UpdateOutOfReachMode();
  ASSERT_EQ(A->mOutOfReachState, UGloamAISTAGESituationChaseRefactor::MODESTATE_Designated);
  // With the hero on the mesh again, the update drops the designation made just before instead of
  // waiting for the NPC to finish, and clears the mode's progress flags.
  Map->mbHeroOffMesh = FALSE;
  Chase->UpdateOutOfReachMode();
  EXPECT_EQ(A->mOutOfReachState, 0);
  EXPECT_EQ(Chase->mOutOfReachFlags & UGloamAISTAGESituationChaseRefactor::MODEFLAG_All, 0u);
}

TEST_F(GloamAISTAGESituationChaseTest, TheFlushOutEndsAtOnceWhenThePerceivedHeroLeavesHisHidingPlace) {
  AGloamPawn_NPC* Near = SpawnNPC(FVector(100.f, 0.f, 100.f));
  AGloamPawn_NPC* Far = SpawnNPC(FVector(900.f, 0.f, 100.f));
  UChaseTestSituation* Chase = RunningChase({Far, Near});
  ASSERT_NE(Chase, nullptr);
  Chase->EnterFlushOutMode();
  EXPECT_EQ(Chase->mFlushOutGroup.Num(), 2);
  EXPECT_EQ(Near->GetSituationRole(UGloamAISTAGESituation::KIND_Chase), UGloamAISTAGESituationChaseRefactor::ROLE_FlushOut);
  // The designation is set by hand so that the 0 expected below shows a reset, not a state that
  // was 0 all along.
  Near->mFlushOutState = UGloamAISTAGESituationChaseRefactor::FLUSHOUT_Designated;
  ASSERT_EQ(Hero->GetInteractingSmartObject(), nullptr);
  // Perceived and using no smart object, the hero has left his hiding place. One update ends the
  // mode and forgets the hiding spot.
  Chase->mbPerceived = TRUE;
  Chase->Update(0.1f);
  EXPECT_FALSE(Chase->IsFlushOutModeActive());
  EXPECT_EQ(Near->mFlushOutState, 0);
  EXPECT_EQ(Chase->mHidingSmartObject, nullptr);
}

TEST_F(GloamAISTAGESituationChaseTest, TheFlushOutDesignatesTheNPCNearestItsTargetOnceTheHeroHidesAndEndsWhenOneIsDone) {
  AGloamPawn_NPC* Near = SpawnNPC(FVector(100.f, 0.f, 100.f));
  AGloamPawn_NPC* Far = SpawnNPC(FVector(900.f, 0.f, 100.f));
  auto* Spot = Level->Spawn<AChaseTestHidingSpot>(FVector(0.f, 0.f, 100.f));
  ASSERT_TRUE(Near && Far && Spot);
  // Nearness is measured from each NPC to his own target, so both need one. With the hero at the
  // origin, Near is 100 units away and Far 900.
  Near->mTargetPawn = Far->mTargetPawn = Hero;
  // The spot supports object type 14, so this hero counts as hiding. That keeps the mode going in
  // the updates below even though he is perceived, unlike a hero who uses nothing.
  Hero->UsedSmartObject = Spot;
  UChaseTestSituation* Chase = RunningChase({Far, Near});
  ASSERT_NE(Chase, nullptr);
  Chase->EnterFlushOutMode();
  Chase->mbPerceived = TRUE;
  Chase->Update(0.1f);
  EXPECT_TRUE(Chase->IsFlushOutModeActive());
  EXPECT_EQ(Near->mFlushOutState, 0) << "nobody is designated before the hero hides where he can be flushed out";
  EXPECT_EQ(Chase->mFlushOutFlags & UGloamAISTAGESituationChaseRefactor::MODEFLAG_Designated, 0u);

  // The hide-start property is the missing condition. The next update designates one NPC, the
  // nearer, and leaves the other at 0.
  Spot->mbHideStart = TRUE;
  Chase->Update(0.1f);
  EXPECT_EQ(Near->mFlushOutState, UGloamAISTAGESituationChaseRefactor::FLUSHOUT_Designated);
  EXPECT_EQ(Far->mFlushOutState, 0);

  // Far was not the one designated, yet his finished state ends the task for the group: any member
  // may complete it.
  Far->mFlushOutState = UGloamAISTAGESituationChaseRefactor::FLUSHOUT_Done;
  Chase->Update(0.1f);
  EXPECT_NE(Chase->mFlushOutFlags & UGloamAISTAGESituationChaseRefactor::MODEFLAG_Done, 0u);
  EXPECT_EQ(Near->mFlushOutState, 0);
  EXPECT_EQ(Far->mFlushOutState, 0);
  EXPECT_TRUE(Chase->IsFlushOutModeActive()) << "a finished mode stays until the hero leaves the spot";
  Hero->UsedSmartObject = nullptr;
}

TEST_F(GloamAISTAGESituationChaseTest, TheFightRecordResetKeepsTheStyleAndADemotionFeedsTheTrigger) {
  AGloamPawn_NPC* Guard = SpawnNPC(FVector(300.f, 0.f, 100.f));
  ASSERT_TRUE(Guard && Guard->mDemotionTrigger);
  // The rank goes from none to secondary, then up to primary and down to secondary again. Only the
  // last of these steps is a demotion, so the trigger's value ends at 1.
  Guard->SetRank(AGloamPawn_NPC::COMBATRANK_Secondary);
  EXPECT_FLOAT_EQ(Guard->mDemotionTrigger->mValue, 0.f) << "a first rank is no demotion";
  Guard->SetRank(AGloamPawn_NPC::COMBATRANK_Primary);
  Guard->SetRank(AGloamPawn_NPC::COMBATRANK_Secondary);
  EXPECT_FLOAT_EQ(Guard->mDemotionTrigger->mValue, 1.f);
  Guard->mCombatStyle = AGloamPawn_NPC::COMBATSTYLE_Ranged;
  Guard->mAttackOrder = 1;
  Guard->mFightStage = 4;
  // All sixteen low bits are set except the one the reset has to switch on, so the result shows
  // both what it clears and what it sets.
  Guard->mFightFlags = 0xFFFFu & ~AGloamPawn_NPC::FIGHTFLAG_FirstPrimaryMelee;
  Guard->ResetFightRecord();
  EXPECT_EQ(Guard->mCombatRank, 0);
  EXPECT_EQ(Guard->mAttackOrder, 0);
  EXPECT_EQ(Guard->mFightStage, 0);
  EXPECT_EQ(Guard->mCombatStyle, AGloamPawn_NPC::COMBATSTYLE_Ranged);
  // The reset clears the bits of 0xDAF and keeps the others, 0xFFFF & ~0xDAF = 0xF250, then sets
  // the first-primary-melee bit. Flags outside that mask outlive a reset.
  EXPECT_EQ(Guard->mFightFlags, (0xFFFFu & ~0xDAFu) | AGloamPawn_NPC::FIGHTFLAG_FirstPrimaryMelee);
}

}  // namespace
