// The chase's role tick: who of the chasers is primary, the crowding demotion, flanker positions,
// the damping of the others when one attacks, and the freak chase's fixed slots around the hero.
#include "WorldLifeTestSupport.h"
#include "DifficultyTestSupport.h"

#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamAISchmittTrigger.h"
#include "GloamASGPManager.h"
#include "GloamDifficultyManager.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "UnObjPackage.h"
#include "UnRandom.h"

#include <initializer_list>
#include <vector>

namespace {

// Shared by the room and the hero: SetUp gives it to both, so a lookup by the hero's current room
// id ends at the fixture's own room.
constexpr INT HeroRoom = 0x00000101;

// Builds one room with one hero in it, then lets each test place chasers by distance and hand them
// to a chase object. The tests call the chase's steps directly with a chosen frame time, so ranks,
// positions and timers change only through the calls written in the test. Room, Hero and Client
// are shared state that a test may adjust before its first role tick.
class ChaseRolesTest : public FWorldLifeTest {
protected:
  // A failed ASSERT here ends SetUp, and gtest then skips the test body, so the tests use these
  // pointers without checking them again.
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_TRUE(Manager && Manager->Stage);
    // Created only when the game start left none; the damping test passes this object to
    // ApplyTestDifficultyLevel.
    if (!Game->DifficultyManager) Game->DifficultyManager = ConstructObject<UGloamDifficultyManager>(Game);
    Room = Level->Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
    ASSERT_NE(Room, nullptr);
    Room->mRoomId = (DWORD)HeroRoom;
    Room->mExtent = FVector(4000, 4000, 500);
    // Confirms that the id leads to this very room. Limits that tests set on Room would otherwise
    // have no effect on the chase.
    ASSERT_EQ(GetRoomByID(HeroRoom), Room);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Hero->mCurrentRoomId = HeroRoom;
    Client = HeroClient();
    ASSERT_NE(Client, nullptr);
    // Room round the hero for five close chasers, as an open floor's analysis gives.
    Client->mCloseQuota = 5;
  }

  // A chaser standing _Distance units from the hero along x, in his room, fighting in _Style.
  AGloamPawn_NPC* Chaser(FLOAT _Distance, BYTE _Style = 1, UClass* _Class = nullptr) {
    // Same y and z as the hero, so the distance is exactly the size of _Distance. A negative value
    // puts the chaser on his other side: -900 and 200 are 1100 apart, though both are near him.
    auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(_Distance, 0, 100), 34.f, 86.f, NAME_None,
                                                      _Class ? _Class : AGloamPawn_NPC::StaticClass(),
                                                      AGloamAIControllerSTAGEActor::StaticClass()));
    // Failure is handed back as null because gtest's ASSERT macros work only in functions
    // returning void; the test has to check the pointer.
    if (!NPC) return nullptr;
    NPC->bInitialized = TRUE;
    // Every chaser owns a definition of its own, so a test can add a combat profile to one without
    // changing the rest.
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    // The tests use style 1 for melee, 2 for ranged and 0 for a chaser that does not fight.
    NPC->mCombatStyle = _Style;
    NPC->mTargetPawn = Hero;
    NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_InHeroRoom;
    return NPC;
  }

  // Joins the chasers in the order given, which matters: damping and command assignment pick the
  // first match in the list, while ranks go by distance. Start is not called here, so a test that
  // needs it must call it before the role tick.
  template <class TChase> TChase* RunningChase(std::initializer_list<AGloamPawn_NPC*> _Chasers) {
    auto* Chase = ConstructObject<TChase>(UObject::GetTransientPackage());
    Chase->Initialize(Manager->Stage);
    Chase->mHero = Hero;
    for (AGloamPawn_NPC* NPC : _Chasers) Chase->mParticipants.AddItem(NPC);
    return Chase;
  }

  UGloamASGPClientHero* HeroClient() { return Game->HeroPositionClient; }

  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  AGloamKynapseRoom* Room = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamASGPClientHero* Client = nullptr;
};

TEST_F(ChaseRolesTest, TheRoomsChaserLimitCapsThePrimaryMeleeChasersAndTheNearestEligibleOnesWin) {
  // The room's 2 is below the client's quota of 5, so the smaller number becomes the melee limit.
  Room->mChaserLimit = 2;
  Client->mCloseQuota = 5;
  AGloamPawn_NPC* Demoted = Chaser(100.f);
  AGloamPawn_NPC* Near = Chaser(400.f);
  AGloamPawn_NPC* Far = Chaser(1200.f);
  AGloamPawn_NPC* Middle = Chaser(800.f);
  AGloamPawn_NPC* Ranged = Chaser(300.f, 2);
  ASSERT_TRUE(Demoted && Near && Far && Middle && Ranged);
  // Switched on before the tick, so the nearest chaser of all, at 100, is passed over and the two
  // places go to those at 400 and 800.
  Demoted->mDemotionTrigger->Reset(TRUE);
  // Listed out of distance order: the ranks follow the distance, not the list.
  auto* Chase = RunningChase<UGloamAISTAGESituationChaseRefactor>({Far, Demoted, Middle, Near, Ranged});
  Chase->UpdateRoles(0.1f);

  EXPECT_EQ(Near->mCombatRank, 1);
  EXPECT_EQ(Middle->mCombatRank, 1);
  EXPECT_EQ(Far->mCombatRank, 2) << "the quota of 2 is full";
  EXPECT_EQ(Demoted->mCombatRank, 2) << "a demoted chaser is not eligible, however near";
  EXPECT_EQ(Ranged->mCombatRank, 1) << "ranged chasers are not under the melee quota";
  EXPECT_EQ(Chase->mPrimaryMeleeLimit, 2);
  EXPECT_EQ(Chase->mPrimaryMeleeCount, 2);
  EXPECT_EQ(Chase->mSecondaryMeleeCount, 2);
  EXPECT_EQ(Chase->mPrimaryRangedCount, 1);
  EXPECT_EQ(Manager->mChaserCount, 5);
  EXPECT_TRUE(Client->mbPrimaryRingWanted);
  EXPECT_TRUE(Client->mbSecondaryRingWanted);
  // The answer for 4 is the same for both ranks and both styles.
  for (AGloamPawn_NPC* NPC : {Near, Middle, Far, Demoted, Ranged}) EXPECT_EQ(NPC->GetSituationRole(4), 3);
}

TEST_F(ChaseRolesTest, ACaptainIsPrimaryOnlyAsTheOnlyMeleeChaser) {
  AGloamPawn_NPC* Captain = Chaser(100.f);
  ASSERT_NE(Captain, nullptr);
  Captain->mNPCKind = 6;
  auto* Alone = RunningChase<UGloamAISTAGESituationChaseRefactor>({Captain});
  Alone->UpdateRoles(0.1f);
  EXPECT_EQ(Captain->mCombatRank, 1);

  AGloamPawn_NPC* Other = Chaser(900.f);
  ASSERT_NE(Other, nullptr);
  // The second chase reuses the same captain, who still holds rank 1 from the first, so the 2
  // expected below must come from this tick.
  auto* WithOther = RunningChase<UGloamAISTAGESituationChaseRefactor>({Captain, Other});
  WithOther->UpdateRoles(0.1f);
  EXPECT_EQ(Captain->mCombatRank, 2) << "the nearest, but a captain among other melee chasers";
  EXPECT_EQ(Other->mCombatRank, 1);
}

// First and Second stand 100 apart, while Apart is 1000 from First on the hero's other side. With
// thresholds 0 and 1, the first tick lifts the trigger to 0.25, which is too little; the second
// adds 1, passes the upper threshold and costs First its rank. The trigger then goes back to its
// lower threshold, switched off, and the demotion trigger takes over.
TEST_F(ChaseRolesTest, ACrowdedPrimaryGainsItsTriggerByTheFrameTimeAndDropsToRankTwoWhenItFires) {
  AGloamPawn_NPC* First = Chaser(100.f);
  AGloamPawn_NPC* Second = Chaser(200.f);
  AGloamPawn_NPC* Apart = Chaser(-900.f);
  ASSERT_TRUE(First && Second && Apart);
  UGloamAISchmittTrigger* Crowding = First->mCrowdingTrigger;
  Crowding->mLowerThreshold = 0.f;
  Crowding->mUpperThreshold = 1.f;
  auto* Chase = RunningChase<UGloamAISTAGESituationChaseRefactor>({First, Second, Apart});

  Chase->UpdateRoles(0.25f);
  EXPECT_FLOAT_EQ(Crowding->mValue, 0.25f);
  EXPECT_EQ(First->mCombatRank, 1);
  EXPECT_EQ(First->mPreferredPositionKind, 2) << "until it fires it is sent aside";
  // Once the first is marked, the second has nobody unmarked near it.
  EXPECT_FLOAT_EQ(Second->mCrowdingTrigger->mValue, 0.f);
  EXPECT_FLOAT_EQ(Apart->mCrowdingTrigger->mValue, 0.f);

  // Read after the first tick, so the check measures only what the firing tick adds.
  const FLOAT DemotionBefore = First->mDemotionTrigger->mValue;
  Chase->UpdateRoles(1.f);
  EXPECT_EQ(First->mCombatRank, 2);
  EXPECT_FLOAT_EQ(First->mDemotionTrigger->mValue, DemotionBefore + 1.f);
  EXPECT_FALSE(Crowding->mbOn);
  EXPECT_FLOAT_EQ(Crowding->mValue, Crowding->mLowerThreshold);
}

TEST_F(ChaseRolesTest, FlankerPositionsNeedTwoPrimaryMeleeChasers) {
  struct FCase {
    INT Chasers;
    std::vector<BYTE> Kinds;
  };
  // With a quota of 1, the first chaser gets kind 1 as soon as there are two, and the rest get 3.
  // A lone chaser gets 3 even though the quota is open.
  for (const FCase& Case : {FCase{1, {3}}, FCase{2, {1, 3}}, FCase{3, {1, 3, 3}}}) {
    SCOPED_TRACE(Case.Chasers);
    std::vector<AGloamPawn_NPC*> NPCs;
    // Far enough apart that nobody crowds.
    for (INT Index = 0; Index < Case.Chasers; ++Index) NPCs.push_back(Chaser(300.f + 400.f * Index));
    auto* Chase = RunningChase<UGloamAISTAGESituationChaseRefactor>({});
    for (AGloamPawn_NPC* NPC : NPCs) Chase->mParticipants.AddItem(NPC);
    Chase->mFlankerQuota = 1;
    Chase->UpdateRoles(0.1f);
    for (size_t Index = 0; Index < NPCs.size(); ++Index) {
      EXPECT_EQ(NPCs[Index]->mCombatRank, 1);
      EXPECT_EQ(NPCs[Index]->PositionKind, Case.Kinds[Index]) << Index;
      EXPECT_EQ(NPCs[Index]->PositionRing, 2) << "in the hero's room: the inner ring";
    }
    // Clears the level, so the next case's chasers do not stand among the old ones.
    for (AGloamPawn_NPC* NPC : NPCs) NPC->Destroy();
  }
}

TEST_F(ChaseRolesTest, AnAttackDampsOnlyTheFirstOtherChaserUnlessTheDifficultyDampsThemAll) {
  for (const UBOOL bDampAll : {FALSE, TRUE}) {
    SCOPED_TRACE(bDampAll);
    ApplyTestDifficultyLevel(Game->DifficultyManager, bDampAll ? UGloamDifficultySettingsAI::AIFLAG_DampAllChasers : 0u);
    AGloamPawn_NPC* Attacker = Chaser(100.f);
    AGloamPawn_NPC* First = Chaser(500.f);
    AGloamPawn_NPC* Second = Chaser(900.f);
    ASSERT_TRUE(Attacker && First && Second);
    // A start of 2 tells the outcomes apart: 0.9 for the single damped chaser, 0.68 when all are
    // damped, and 2 for one left alone.
    for (AGloamPawn_NPC* NPC : {Attacker, First, Second}) NPC->mAttackReadiness = 2.f;
    First->mEngagementTimer = 1.f;
    Attacker->mFightFlags |= 1u << 2;
    // The attacker sits between the others, so the walk has to step over it to reach Second.
    auto* Chase = RunningChase<UGloamAISTAGESituationChaseRefactor>({First, Attacker, Second});
    Chase->DampenOtherChasers(Attacker, 1, 7);
    if (!bDampAll) {
      EXPECT_FLOAT_EQ(First->mAttackReadiness, 0.9f);
      EXPECT_FLOAT_EQ(First->mEngagementTimer, 0.9f);
      EXPECT_FLOAT_EQ(Second->mAttackReadiness, 2.f) << "only the first other in list order";
    } else {
      EXPECT_FLOAT_EQ(First->mAttackReadiness, 2.f * 0.34f);
      EXPECT_FLOAT_EQ(Second->mAttackReadiness, 2.f * 0.34f);
      EXPECT_FLOAT_EQ(First->mEngagementTimer, 1.f);
    }
    EXPECT_FLOAT_EQ(Attacker->mAttackReadiness, 2.f) << "never the attacker";
    for (AGloamPawn_NPC* NPC : {Attacker, First, Second}) NPC->Destroy();
  }
}

TEST_F(ChaseRolesTest, TheAttackDrawOfANewAttackerComesFromTheSeededGenerator) {
  AGloamPawn_NPC* Attacker = Chaser(100.f);
  ASSERT_NE(Attacker, nullptr);
  Attacker->mNPCDefinition->mCombatProfiles.AddItem(FGloamNPCCombatProfile());
  const FLOAT Chance = Attacker->GetCombatSettings()->mAttackChance;
  auto* Chase = RunningChase<UGloamAISTAGESituationChaseRefactor>({Attacker});
  // Seeds whose first draw falls on either side of the chance: the bit follows the draw.
  UBOOL bSeenBelow = FALSE, bSeenAbove = FALSE;
  // Tries at most 40 seeds and stops once both outcomes have been seen.
  for (INT Seed = 1; Seed <= 40 * 100003 && !(bSeenBelow && bSeenAbove); Seed += 100003) {
    appSrand(Seed);
    const UBOOL bBelow = appFrand() < Chance;
    // AssignAttackOrders changes the order and the draw bit, so both are put back for each seed; a
    // bit left from an earlier pass would hide a draw above the chance.
    Attacker->mCombatRank = AGloamPawn_NPC::COMBATRANK_Primary;
    Attacker->mAttackOrder = 0;
    Attacker->mAttackReadiness = 1000.f;
    Attacker->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_AttackDraw;
    // Seeded again because the peek above used up the first number. The chase now draws that same
    // number, provided it takes no other draw before this one.
    appSrand(Seed);
    Chase->AssignAttackOrders();
    SCOPED_TRACE(Seed);
    EXPECT_EQ(Attacker->mAttackOrder, AGloamPawn_NPC::ATTACKORDER_Attack);
    EXPECT_EQ((Attacker->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_AttackDraw) != 0, bBelow);
    (bBelow ? bSeenBelow : bSeenAbove) = TRUE;
  }
  // Without this, the loop could pass having tested only one side of the chance.
  EXPECT_TRUE(bSeenBelow && bSeenAbove);
}

TEST_F(ChaseRolesTest, AKindTwoRepositionRequestIsServedByTheFirstFreeChaserWithoutATest) {
  AGloamPawn_NPC* Requester = Chaser(100.f);
  AGloamPawn_NPC* Busy = Chaser(200.f);
  AGloamPawn_NPC* Idle = Chaser(300.f, 0);
  AGloamPawn_NPC* Free = Chaser(400.f);
  AGloamPawn_NPC* Later = Chaser(500.f);
  ASSERT_TRUE(Requester && Busy && Idle && Free && Later);
  Busy->mCommandOrder = 1;
  Requester->mRepositionKind = 2;
  // The list puts a chaser with an order, the requester itself and a non-fighter ahead of Free, so
  // each has to be skipped.
  auto* Chase = RunningChase<UGloamAISTAGESituationChaseRefactor>({Busy, Requester, Idle, Free, Later});
  EXPECT_TRUE(Chase->AssignCommandSlave(Requester));
  EXPECT_EQ(Requester->mRepositionTarget, Free);
  EXPECT_EQ(Requester->mRepositionStep, 2);
  EXPECT_EQ(Requester->mRepositionFlags & 1u, 1u);
  EXPECT_EQ(Free->mCommandOrder, 2);
  EXPECT_EQ(Free->mCommandStep, 1);
  EXPECT_EQ(Free->mCommander, Requester);
  EXPECT_EQ(Later->mCommandOrder, 0) << "one slave for kind 2";
  EXPECT_EQ(Idle->mCommandOrder, 0) << "a chaser that does not fight serves nobody";

  // Later is still without an order, so the refusal comes from the kind and not from a lack of
  // free chasers.
  Requester->mRepositionKind = 3;
  EXPECT_FALSE(Chase->AssignCommandSlave(Requester)) << "other kinds assign nobody";
}

// Freaks within their threshold, so the hero's view does not push them out.
class FreakChaseRolesTest : public ChaseRolesTest {
protected:
  AGloamPawn_NPC* Freak(FLOAT _Distance) {
    AGloamPawn_NPC* NPC = Chaser(_Distance, 1, AGloamPawn_Freak::StaticClass());
    if (!NPC) return nullptr;
    // Replaces the plain definition that Chaser made with the freak type.
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinitionFreak>(NPC);
    NPC->mFreakForced = 1;
    return NPC;
  }
};

TEST_F(FreakChaseRolesTest, FivePrimaryFreaksTakeTheFrontTheBackAndThreeSideSlotsAndASixthTheRing) {
  // Here the client's quota of 6 is the smaller number, the reverse of the melee limit test, and
  // the seventh freak, at 2000, is left over.
  Room->mChaserLimit = 7;
  Client->mCloseQuota = 6;
  std::vector<AGloamPawn_NPC*> Freaks;
  for (INT Index = 0; Index < 7; ++Index) Freaks.push_back(Freak(200.f + 300.f * Index));
  auto* Chase = RunningChase<UGloamAISTAGESituationFreakChase>({});
  for (AGloamPawn_NPC* NPC : Freaks) Chase->mParticipants.AddItem(NPC);
  Chase->UpdateRoles(0.1f);
  const BYTE Kinds[] = {0, 1, 2, 2, 2, 3};
  for (INT Index = 0; Index < 6; ++Index) {
    SCOPED_TRACE(Index);
    EXPECT_EQ(Freaks[Index]->mCombatRank, 1);
    EXPECT_EQ(Freaks[Index]->PositionKind, Kinds[Index]);
    EXPECT_EQ(Freaks[Index]->PositionRing, 2);
  }
  EXPECT_EQ(Freaks[6]->mCombatRank, 2) << "the quota of 6 is full";
  EXPECT_EQ(Freaks[6]->PositionRing, 3);
  EXPECT_TRUE(Client->mbPrimaryRingWanted && Client->mbSecondaryRingWanted);
}

TEST_F(FreakChaseRolesTest, TheFirstFreakInReadinessOrderTakesStageFourRightAfterStart) {
  AGloamPawn_NPC* Near = Freak(200.f);
  AGloamPawn_NPC* Readiest = Freak(900.f);
  ASSERT_TRUE(Near && Readiest);
  Near->mAttackReadiness = 5.f;
  // Readiest is farther away and second in the list, so neither distance nor list order can
  // explain its being chosen.
  Readiest->mAttackReadiness = 1.f;
  Readiest->mAttackPressure = 0.5f;
  auto* Chase = RunningChase<UGloamAISTAGESituationFreakChase>({Near, Readiest});
  Chase->Start();
  // The start asks for a stage-4 chaser.
  Chase->mStage4RequestFlags |= UGloamAISTAGESituationChaseRefactor::STAGEREQ_Wanted;
  Chase->UpdateRoles(0.1f);
  EXPECT_EQ(Chase->mStage4Chaser, Readiest) << "no age or distance test for freaks";
  EXPECT_EQ(Readiest->mFightStage, 4);
  EXPECT_EQ(Readiest->mAttackOrder, 2);
  EXPECT_NE(Near->mFightStage, 4);
}

TEST_F(FreakChaseRolesTest, OnlyFreaksJoinAndAFreakThatWaitsKeepsTheHeroWithoutASighting) {
  AGloamPawn_NPC* Human = Chaser(300.f);
  AGloamPawn_NPC* Waiting = Freak(500.f);
  ASSERT_TRUE(Human && Waiting);
  auto* Chase = RunningChase<UGloamAISTAGESituationFreakChase>({Waiting});
  EXPECT_TRUE(Chase->IsExcludedPawn(Human));
  EXPECT_FALSE(Chase->IsExcludedPawn(Waiting));
  EXPECT_FALSE(Chase->ShouldStart(nullptr, Human));
  EXPECT_FLOAT_EQ(Chase->GetLostTimeScale(), 2.f);

  Chase->mChaseFlags |= UGloamAISTAGESituationChaseRefactor::CHASEFLAG_HeroInSight;
  Hero->mChaseState = 2;
  FGloamChaseSenseRecord Record;
  // Starts as TRUE so that the FALSE expected afterwards proves the call wrote it; it is set again
  // before the second call for the same reason.
  UBOOL bDirect = TRUE;
  EXPECT_FALSE(Chase->IsThreatPerceived(Record, bDirect)) << "nobody sees him and nobody waits";
  EXPECT_FALSE(bDirect);

  // Order 2 together with stage 6 is what makes this freak count as waiting.
  Waiting->mAttackOrder = 2;
  Waiting->mFightStage = 6;
  bDirect = TRUE;
  EXPECT_TRUE(Chase->IsThreatPerceived(Record, bDirect)) << "a waiting freak counts as perceiving him";
  EXPECT_FALSE(bDirect) << "but it is no sighting";

  // The freak still waits, so the hero's state alone turns the answer to false.
  Hero->mChaseState = 1;
  EXPECT_FALSE(Chase->IsThreatPerceived(Record, bDirect)) << "only while he is chased and perceived";
}

}  // namespace
