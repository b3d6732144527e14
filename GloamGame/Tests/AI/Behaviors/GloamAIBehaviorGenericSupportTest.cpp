// The support family under a real behaviour manager and the hero's positioning: the command slave
// waiting for its commander and choosing the side it steps to, the support sent back to its
// position whatever its fight stage asks, its walk's target point, its aim and alert, and the hide
// behaviour's spots, its hiding time, where it comes out and when it shows itself again.
#include "GloamFocusControlHead.h"
#include "Behaviors/GloamAIBehaviorCombatMove.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorHide.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GameLevelTestSupport.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIHidingSpot.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamASGPManager.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCData.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_Hero.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "HeldAnimationTestSupport.h"
#include "Navigation/GloamASGPAnalyzer.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Notes the direction mode of every combat move the NPC's behaviour manager starts (a move back
// to a slot it already stands in is over within the frame).
class UTestMoveRecorder : public UObject, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UTestMoveRecorder, UObject, 0, GloamAIBehaviorGenericSupportTest)

public:
  // The list keeps start order and is compared whole, so a second move or a missing one fails a
  // test as surely as a wrong mode does. An empty list means that no combat move was started since
  // the recorder was added.
  std::vector<INT> Modes;
  void OnBehaviorStarted(UGloamAIBehavior* _Behavior) override {
    // Cast gives null for every other kind of behaviour, so the slave or support that starts the
    // move leaves no entry. The mode is read while the start is being announced, so it counts only
    // if it was set on the move before that.
    if (auto* Move = Cast<UGloamAIBehaviorCombatMove>(_Behavior)) Modes.push_back(Move->mDirectionMode);
  }
  void OnBehaviorEnded(UGloamAIBehavior* /*_Behavior*/, BYTE /*_EndCode*/) override {}
};
IMPLEMENT_CLASS(UTestMoveRecorder) { IMPLEMENTS(IGloamAIBehaviorListener); }

namespace {

// Run and Tick both step by this amount. Tests that need times to add up without rounding step the
// manager themselves with 0.25 or 0.0625, which a float holds exactly, unlike 0.1.
constexpr FLOAT SupportFrame = 0.1f;
// The room, its spots and the NPC's current room must all carry this same id, or a search for a
// spot in the room comes back empty.
constexpr INT HideRoomId = 0x01040001;

class GloamAIBehaviorGenericSupportTest : public FGameLevelTest {
protected:
  GloamAIBehaviorGenericSupportTest() : FGameLevelTest(TEXT("GenericSupportMap")) {}

  void SetUp() override {
    // The recorder is declared in this test file, so its package is registered before the level
    // starts and before any test constructs one.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorGenericSupportTest"),
                                         [](FNativePackageContents& P) { P.Class<UTestMoveRecorder>(); });
    StartGameLevel();
    // A failed ASSERT inside a called function leaves only that function. Without this check the
    // set-up would go on and use Game after a failed start.
    if (HasFatalFailure()) return;
    Positioning = Game->HeroPositionManager;
    ASSERT_TRUE(Positioning && Positioning->mAnalyzer);
    // Every ring of every sector free round the origin, the frame unturned.
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass()));
    ASSERT_TRUE(Hero);
    // The manager is optional for the fixture. The alert test, which cannot do without it, asserts
    // it for itself.
    if (Game->AIManager) Game->AIManager->mHero = Hero;
    // The hero's place as his client's last analysis saw it.
    Game->HeroPositionClient->mRealCenter = Hero->Location;
    Positioning->mAnalyzer->SetRadii(1.6f, 2.f, 6.5f, 12.f);
    Positioning->mAnalyzer->Rebuild({0.f, 0.f, 0.f});
    // Round the hero, as an analysis of his area would centre it.
    Positioning->mAnalyzer->Centre = {0.f, 0.f, 0.f};
  }

  // A point that far out in the middle of the sector, as the positioning classifies it.
  FVector InSector(INT _Sector, FLOAT _Distance = 300.f) const {
    // The sector is found by probing instead of by computing an angle: 1440 points, a quarter
    // degree apart, go through the same classifier the behaviours are tested with, and those that
    // land in the sector are kept in angle order. The middle one of an unbroken run lies well away
    // from both borders, so small shifts do not change its sector.
    std::vector<FVector> Points;
    // Round the whole circle: the navigation frame may mirror the world's.
    for (FLOAT Degrees = 0.f; Degrees < 360.f; Degrees += 0.25f) {
      const FLOAT Radians = Degrees * 3.14159265f / 180.f;
      const FVector Point(_Distance * std::cos(Radians), _Distance * std::sin(Radians), 100.f);
      if (Positioning->GetSectorOfLocation(Point) == _Sector) Points.push_back(Point);
    }
    // With no hit the centre is returned instead of failing here, so a test that depends on the
    // sector has to check it, as the side-step test does with its two sector asserts.
    return Points.empty() ? FVector(0, 0, 100) : Points[Points.size() / 2];
  }
  // Builds a pawn that behaviours can run on without the game's own start-up: controller,
  // behaviour manager, hero and a place in the hero's positioning. It returns null when the spawn
  // fails, which is why callers assert the result before touching it.
  AGloamPawn_NPC* MakeNPC(const FVector& _Where) {
    auto* NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(_Where, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    if (!NPC) return nullptr;
    auto* Controller = Cast<AGloamAIController>(NPC->Controller);
    auto* Behaviors = ConstructObject<UGloamAIBehaviorManager>(NPC);
    Behaviors->Init(Controller);
    // The controller must hold the manager from here on, because BehaviorsOf, and through it Run,
    // Tick and RecordMoves, looks it up there.
    Controller->mBehaviorManager = Behaviors;
    NPC->mHero = Hero;
    // Its slot is the hero's place, given at the manager's next update.
    NPC->PositionRing = 2;
    // Ring and kind are filled in before AddNPC, so the positioning already knows what to give
    // when the pawn is registered.
    NPC->PositionKind = UGloamASGPManager::POSITION_ClientCenter;
    Positioning->AddNPC(NPC);
    // An update of zero length hands out the slot now without letting any time pass, so a test can
    // rely on PositionSlot straight after MakeNPC.
    Positioning->UpdateSlots(0.f);
    return NPC;
  }
  // Meant for pawns from MakeNPC only: the cast result is used unchecked, so a pawn with another
  // controller, or none, would crash here.
  static UGloamAIBehaviorManager* BehaviorsOf(AGloamPawn_NPC* _NPC) {
    return Cast<AGloamAIController>(_NPC->Controller)->mBehaviorManager;
  }
  // Init comes before the start because the behaviour needs its controller when it begins. One
  // update has already run on return, so the behaviour is a frame old. Tests that must change
  // something between the start and the first update spell these steps out instead of calling Run.
  template <class T> static T* Run(AGloamPawn_NPC* _NPC) {
    auto* Behavior = Cast<T>(ConstructPooledObject(_NPC, T::StaticClass()));
    Behavior->Init(Cast<AGloamAIController>(_NPC->Controller));
    BehaviorsOf(_NPC)->StartBehavior(Behavior);
    BehaviorsOf(_NPC)->Update(SupportFrame);
    return Behavior;
  }
  // Only the behaviour manager is stepped, not the level. Pawns therefore stay where a test put
  // them unless a behaviour moves them, and world time does not advance.
  static void Tick(AGloamPawn_NPC* _NPC, INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) BehaviorsOf(_NPC)->Update(SupportFrame);
  }
  // Has to be called before Run: a listener hears only starts that happen after it was added, and
  // the move may start within the first updates.
  static UTestMoveRecorder* RecordMoves(AGloamPawn_NPC* _NPC) {
    auto* Recorder = ConstructObject<UTestMoveRecorder>(_NPC);
    BehaviorsOf(_NPC)->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Recorder));
    return Recorder;
  }

  UGloamASGPManager* Positioning = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
};

using USlave = UGloamAIBehaviorGenericCommandSlave;

// Waiting is proved by absence. In the two cases with kind 2 the slave gets six updates and must
// start no move and leave both its own step and the commander's as they were. In the other cases
// the move must start within the first two updates.
TEST_F(GloamAIBehaviorGenericSupportTest, TheSlaveWaitsOnlyForACommanderThatCallsOutAndTakesOverItsRequest) {
  struct FCase {
    UBOOL bCommander;
    BYTE Kind;
    BYTE Step;
    UBOOL bMoves;
    const char* What;
  } const Cases[] = {
      {TRUE, 0, 0, TRUE, "a commander without a request for help"},
      {TRUE, 2, 2, FALSE, "a helper only just assigned"},
      {TRUE, 2, 3, FALSE, "a commander still calling out"},
      {TRUE, 1, 4, TRUE, "a commander ready for the slave"},
      {FALSE, 0, 0, TRUE, "no commander at all"},
  };
  // Each pair stands 150 units further out than the last, at 300, 450, 600, 750 and 900. Earlier
  // pawns lose only their slots and remain in the level, so a fixed distance would put new pawns
  // on top of them.
  FLOAT Distance = 300.f;
  std::vector<AGloamPawn_NPC*> Earlier;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The hero's four inner slots go round: the last case's pair gives theirs back.
    for (AGloamPawn_NPC* Done : Earlier) Positioning->RemoveNPC(Done);
    AGloamPawn_NPC* NPC = MakeNPC(InSector(20, Distance));
    AGloamPawn_NPC* Commander = MakeNPC(InSector(10, Distance));
    Distance += 150.f;
    ASSERT_TRUE(NPC && Commander);
    Earlier = {NPC, Commander};
    ASSERT_NE(NPC->PositionSlot, nullptr);
    // Its slot holds the sector it stands in.
    NPC->PositionSlot->mSector = Positioning->GetSectorOfLocation(NPC->Location);
    // The recorder goes on before the command is given and the slave started, so even a move begun
    // in the very first update is noted.
    UTestMoveRecorder* Moves = RecordMoves(NPC);
    NPC->mCommandOrder = USlave::COMMAND_BackToSlot;
    NPC->mCommandStep = USlave::COMMANDSTEP_Waiting;
    // The second pawn is spawned in every case and only the link to it varies, so the case without
    // a commander has the same surroundings as the rest.
    NPC->mCommander = Case.bCommander ? Commander : nullptr;
    Commander->mRepositionKind = Case.Kind;
    Commander->mRepositionStep = Case.Step;
    auto* Slave = Run<USlave>(NPC);
    Tick(NPC);
    // Holds for the waiting cases too: waiting is a step within the obeying state, not a state of
    // its own, so the state alone does not tell whether the slave has begun to move.
    EXPECT_EQ(Slave->GetState(), USlave::SLAVESTATE_Obey);
    if (Case.bMoves) {
      EXPECT_EQ(Moves->Modes, std::vector<INT>{USlave::MOVEDIR_OwnSlot});
      EXPECT_NE(NPC->mCommandStep, USlave::COMMANDSTEP_Waiting);
      if (Case.bCommander) {
        // The slave writes to its commander here. This is expected even in the first case, where
        // kind and step were both 0, so the takeover does not depend on a request having been
        // made.
        EXPECT_EQ(Commander->mRepositionStep, USlave::REPOSITIONSTEP_TakenOver);
      }
      // Back in its slot already: the move is over, and so is the command.
      Tick(NPC, 4);
      EXPECT_TRUE(Slave->IsSucceeded());
      // Order and commander are both cleared at the end. Left in place, they would still describe
      // a command that has already been carried out.
      EXPECT_EQ(NPC->mCommandOrder, 0);
      EXPECT_EQ(NPC->mCommander, nullptr);
    } else {
      Tick(NPC, 4);
      EXPECT_TRUE(Moves->Modes.empty());
      // The slave's own step must stay at waiting as well, or a command that was quietly dropped
      // would look the same as one still pending.
      EXPECT_EQ(NPC->mCommandStep, USlave::COMMANDSTEP_Waiting);
      EXPECT_EQ(Commander->mRepositionStep, Case.Step);
    }
  }
}

// Both sector numbers are moved on by 16 and wrapped at 32, then the commander's is compared with
// the NPC's: below means increasing, otherwise decreasing. For NPC 2 and commander 30 this gives
// 18 and 14, and 14 is below 18, so it steps up. Comparing 2 and 30 directly would send it down
// across the seam, towards the commander.
TEST_F(GloamAIBehaviorGenericSupportTest, AStepAsideLeavesTheCommandersSideComparedHalfATurnOn) {
  struct FCase {
    INT NPC;
    INT Commander;
    INT Expected;
  } const Cases[] = {
      {20, 10, USlave::MOVEDIR_Decreasing},  // 26 is not below 4
      {10, 20, USlave::MOVEDIR_Increasing},  // 4 is below 26
      {2, 30, USlave::MOVEDIR_Increasing},   // across the front seam: away from 30 is up
      {30, 2, USlave::MOVEDIR_Decreasing},
      {16, 17, USlave::MOVEDIR_Decreasing},  // across the back: 1 is not below 0
      {17, 16, USlave::MOVEDIR_Increasing},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "NPC " << Case.NPC << ", commander " << Case.Commander);
    EXPECT_EQ(USlave::ChooseSideDirection(Case.NPC, Case.Commander), Case.Expected);
  }

  // Through the hero's positioning: in sector 20 with the commander in sector 10, mode 1; sent
  // back to its slot, mode 4; and with no command the slave stays where it chooses.
  struct FOrder {
    BYTE Order;
    INT State;
    // A mode of -1 stands for no move at all and turns into an empty expected list below.
    INT Mode;
  } const Orders[] = {
      {USlave::COMMAND_StepAside, USlave::SLAVESTATE_Obey, USlave::MOVEDIR_Decreasing},
      {USlave::COMMAND_BackToSlot, USlave::SLAVESTATE_Obey, USlave::MOVEDIR_OwnSlot},
      {USlave::COMMAND_Hold, USlave::SLAVESTATE_Hold, -1},
      {0, USlave::SLAVESTATE_Choose, -1},
  };
  FLOAT Distance = 300.f;
  for (const FOrder& Order : Orders) {
    SCOPED_TRACE(testing::Message() << "order " << INT(Order.Order));
    AGloamPawn_NPC* NPC = MakeNPC(InSector(20, Distance));
    AGloamPawn_NPC* Commander = MakeNPC(InSector(10, Distance));
    Distance += 150.f;
    ASSERT_TRUE(NPC && Commander);
    UTestMoveRecorder* Moves = RecordMoves(NPC);
    // The expected direction was worked out for sectors 20 and 10. If the pawns stood elsewhere
    // the order could come out right by chance, so their sectors are checked before the slave
    // runs.
    ASSERT_EQ(Positioning->GetSectorOfLocation(NPC->Location), 20);
    ASSERT_EQ(Positioning->GetSectorOfLocation(Commander->Location), 10);
    NPC->mCommandOrder = Order.Order;
    // The commander's request fields stay as they were spawned, so nothing holds the slave back
    // and its move is due within the two updates that follow.
    NPC->mCommandStep = USlave::COMMANDSTEP_Waiting;
    NPC->mCommander = Commander;
    auto* Slave = Run<USlave>(NPC);
    Tick(NPC);
    EXPECT_EQ(Slave->GetState(), Order.State);
    // For Hold and for no command the whole list must be empty, so a move that starts and ends
    // within a frame would still be caught.
    const std::vector<INT> Expected = Order.Mode < 0 ? std::vector<INT>{} : std::vector<INT>{Order.Mode};
    EXPECT_EQ(Moves->Modes, Expected);
  }
}

TEST_F(GloamAIBehaviorGenericSupportTest, ASupportMovedOffItsPositionRepositionsWhateverItsStageAsks) {
  using USupport = UGloamAIBehaviorGenericSupport;
  // The stage must make no difference, so each value runs the same scene with a fresh NPC. The
  // previous one has been moved out to 400 by then, which leaves the spot at 30 free.
  for (BYTE Stage : {0, 1, 2, 6}) {
    SCOPED_TRACE(testing::Message() << "fight stage " << INT(Stage));
    // At its slot (the hero's place) and facing him.
    AGloamPawn_NPC* NPC = MakeNPC(FVector(30, 0, 100));
    ASSERT_TRUE(NPC);
    NPC->mTargetDescriptor.mKind = FGloamNPCTargetDescriptor::KIND_Hero;
    // A full turn is 65536 rotator units, so 32768 is half a turn. From (30, 0) the pawn then
    // looks along -X, at the hero in the origin.
    NPC->SetRotation(FRotator(0, 32768, 0));
    auto* Support = Run<USupport>(NPC);
    // The starting state is pinned down first. Without it, a support that was repositioning from
    // the outset would pass the check after the move.
    ASSERT_EQ(Support->GetState(), USupport::SUPPORTSTATE_Hold);
    ASSERT_TRUE(Support->IsAtSupportPosition());

    NPC->mFightStage = Stage;
    // Stage and place change between the same two updates, so the support sees both at once and
    // has to let the distance win over what the stage asks for.
    NPC->SetLocation(FVector(400, 0, 100));
    Tick(NPC);
    EXPECT_EQ(Support->GetState(), USupport::SUPPORTSTATE_Reposition);
    EXPECT_TRUE(Support->mReposition);
  }
}

TEST_F(GloamAIBehaviorGenericSupportTest, OnlyASecondaryFeedsItsTimersEachAtItsOwnRateAndOnlyWhileItsThresholdIsSet) {
  using USupport = UGloamAIBehaviorGenericSupport;
  struct FCase {
    BYTE Rank;
    FLOAT Threshold1;
    FLOAT Threshold2;
    FLOAT Limit;
    // With the rates below, half a second gives 0.5 x 2 = 1 for the first timer, 0.5 x 3 = 1.5 for
    // the second and 0.5 x 0.5 = 0.25 for the engagement timer. Three different rates make a
    // mix-up between timers visible.
    FLOAT Expected[3];  // SupportTimer1, SupportTimer2, EngagementTimer after 0.5 s
    const char* What;
  } const Cases[] = {
      {AGloamPawn_NPC::COMBATRANK_Secondary, 5.f, 5.f, 10.f, {1.f, 1.5f, 0.25f}, "a secondary"},
      {AGloamPawn_NPC::COMBATRANK_Primary, 5.f, 5.f, 10.f, {0.f, 0.f, 0.f}, "a primary"},
      {AGloamPawn_NPC::COMBATRANK_Secondary, 0.f, 5.f, 0.f, {0.f, 1.5f, 0.f}, "thresholds of 0 stop their timers"},
  };
  FLOAT X = -900.f;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    AGloamPawn_NPC* NPC = MakeNPC(FVector(X += 200.f, 600, 100));
    ASSERT_TRUE(NPC);
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    FGloamNPCCombatProfile Settings;
    Settings.mSupportThreshold1 = Case.Threshold1;
    Settings.mSupportThreshold2 = Case.Threshold2;
    Settings.mEngagementLimit = Case.Limit;
    // Minimum and maximum are equal in all three pairs, so whatever is drawn from the range is a
    // known number and the results can be compared exactly.
    Settings.mSupportTimer1RateMin = Settings.mSupportTimer1RateMax = 2.f;
    Settings.mSupportTimer2RateMin = Settings.mSupportTimer2RateMax = 3.f;
    Settings.mEngagementRateMin = Settings.mEngagementRateMax = 0.5f;
    // AddItem stores a copy of the struct, so every setting has to be filled in before this line.
    // Later changes to the local would not reach the NPC.
    NPC->mNPCDefinition->mCombatProfiles.AddItem(Settings);
    NPC->mCombatRank = Case.Rank;
    auto* Support = Cast<USupport>(ConstructPooledObject(NPC, USupport::StaticClass()));
    Support->Init(Cast<AGloamAIController>(NPC->Controller));
    // The behaviour is initialised but never started, so this direct call is the only thing that
    // feeds the timers and the expected values need no allowance for extra frames.
    Support->UpdateSupportTimers(0.5f);
    EXPECT_FLOAT_EQ(NPC->mSupportTimer1, Case.Expected[0]);
    EXPECT_FLOAT_EQ(NPC->mSupportTimer2, Case.Expected[1]);
    EXPECT_FLOAT_EQ(NPC->mEngagementTimer, Case.Expected[2]);
  }
}

// The limit is 10 throughout, and the two modes read the timer differently. A secondary shoots as
// soon as it is past the limit, so 10.5 is enough and 10 is not. Under the timer rule 10.5 still
// holds and 11 shoots, the limit plus one, which is also the value the throw cooldown test expects
// for an armed shot.
TEST_F(GloamAIBehaviorGenericSupportTest, AnArmedShotIsTakenUnlessAComradeStandsInTheLineOfFireWhoIsAskedToStepAside) {
  using USupport = UGloamAIBehaviorGenericSupport;
  struct FCase {
    INT Mode;
    FLOAT Timer;
    UBOOL bComrade;
    INT Expected;
    const char* What;
  } const Cases[] = {
      {USupport::SUPPORTMODE_Secondary, 10.5f, FALSE, USupport::SUPPORTSTATE_Shoot, "the timer past the limit"},
      {USupport::SUPPORTMODE_Secondary, 10.f, FALSE, USupport::SUPPORTSTATE_Hold, "the timer at the limit"},
      {USupport::SUPPORTMODE_Primary, 10.5f, FALSE, USupport::SUPPORTSTATE_Hold, "the timer rule: not armed"},
      {USupport::SUPPORTMODE_Primary, 11.f, FALSE, USupport::SUPPORTSTATE_Shoot, "the timer rule: armed"},
      {USupport::SUPPORTMODE_Secondary, 10.5f, TRUE, USupport::SUPPORTSTATE_CallForHelp, "a comrade in the way"},
  };
  FLOAT Y = -1200.f;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Every case gets its own lane along X, 450 units from the last, so that pawns left over from
    // earlier cases, the comrade among them, do not stand in a later line of fire.
    Y += 450.f;
    // An archer 600 units from the hero, facing him at its slot.
    AGloamPawn_NPC* NPC = MakeNPC(FVector(-600, Y, 100));
    ASSERT_TRUE(NPC);
    NPC->mCombatClass = AGloamPawn_NPC::COMBATCLASS_Ranged;
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    FGloamNPCCombatProfile Settings;
    Settings.mEngagementLimit = 10.f;
    Settings.mSupportThreshold1 = Settings.mSupportThreshold2 = 100.f;
    NPC->mNPCDefinition->mCombatProfiles.AddItem(Settings);
    auto* Definition = ConstructObject<UGloamNPCRangedAttack>(NPC);
    Definition->mAttackType = UGloamNPCAttack::ATTACKTYPE_Ranged;
    Definition->mMaxRange = 3000.f;
    auto* Shot = ConstructObject<UGloamNPCAttackInstance>(NPC);
    Shot->mAttack = Definition;
    NPC->mAttacks.AddItem(Shot);
    // A shot drawn and under way (the pawns here have no bodies for a fresh choice to trace).
    NPC->mSelectedAttack = NPC->mCurrentAttack = Shot;
    NPC->mTargetPawn = Hero;
    Hero->SetLocation(FVector(0, Y, 100));
    if (Case.bComrade) {
      // Halfway between the archer at -600 and the hero at 0, on the same Y, so this pawn stands
      // exactly on the line between them.
      ASSERT_TRUE(MakeNPC(FVector(-300, Y, 100)));
    }
    auto* Support = Cast<USupport>(ConstructPooledObject(NPC, USupport::StaticClass()));
    Support->Init(Cast<AGloamAIController>(NPC->Controller));
    Support->SetSupportMode(Case.Mode);
    NPC->mEngagementTimer = Case.Timer;
    // Started by hand because Run would update at once, and the target descriptor still has to be
    // reset before the support first looks at its position.
    BehaviorsOf(NPC)->StartBehavior(Support);
    // Its slot is where it stands: the hero's positioning here would put every slot on the hero.
    NPC->mTargetDescriptor = FGloamNPCTargetDescriptor();
    Tick(NPC);
    EXPECT_EQ(Support->GetState(), Case.Expected);
    if (Case.Expected == USupport::SUPPORTSTATE_Shoot) {
      EXPECT_EQ(NPC->mSelectedAttack, Shot);
      EXPECT_TRUE(Support->mStrike);
    }
    if (Case.bComrade) {
      // The blocked archer puts the request on itself, in the same two fields a command slave
      // reads from its commander. It becomes the one that calls out and has to be answered before
      // it can shoot.
      EXPECT_EQ(NPC->mRepositionKind, 1);
      EXPECT_EQ(NPC->mRepositionStep, 1);
      EXPECT_FALSE(Support->mStrike);
    }
  }
}

TEST_F(GloamAIBehaviorGenericSupportTest, ASupportShotFliesOnlyForACurrentShotAndAProjectileAndIsLedOnlyWithSpeed) {
  using USupport = UGloamAIBehaviorGenericSupport;
  AGloamPawn_NPC* NPC = MakeNPC(FVector(-600, 0, 100));
  ASSERT_TRUE(NPC);
  // The lead is a share of the frame's length, so a frame of one second makes it large enough to
  // measure. At speed 1 and 600 units the aim point moves 600 / (1 x 2 x 100) = 3 units along Y,
  // about 50 rotator units of yaw. At an ordinary frame rate it could vanish in rounding.
  Level.GetWorldInfo()->DeltaSeconds = 1.f;
  auto* Definition = ConstructObject<UGloamNPCRangedAttack>(NPC);
  Definition->mAttackType = UGloamNPCAttack::ATTACKTYPE_Ranged;
  auto* Shot = ConstructObject<UGloamNPCAttackInstance>(NPC);
  Shot->mAttack = Definition;
  auto* Blow = ConstructObject<UGloamNPCAttackInstance>(NPC);
  // A plain attack, not a ranged one. It shows that having some attack under way is not enough:
  // the kind of the current attack decides whether a projectile leaves.
  Blow->mAttack = ConstructObject<UGloamNPCAttack>(NPC);
  auto* Support = Run<USupport>(NPC);
  auto Shots = [&] {
    INT Count = 0;
    // Counts only projectiles owned by this NPC, since the templates spawned for the cases are
    // projectiles in the same world.
    for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) Count += It->Owner == NPC ? 1 : 0;
    return Count;
  };
  struct FCase {
    UGloamNPCAttackInstance* Current;
    INT Speed;  // -1: no projectile
    UBOOL bFlies;
    UBOOL bLed;
    const char* What;
  } const Cases[] = {
      {nullptr, 4000, FALSE, FALSE, "no shot under way"},
      {Blow, 4000, FALSE, FALSE, "a close blow under way"},
      {Shot, -1, FALSE, FALSE, "no projectile to spawn"},
      {Shot, 0, TRUE, FALSE, "a projectile without speed flies straight"},
      {Shot, 1, TRUE, TRUE, "a projectile with speed leads the running hero"},
  };
  Hero->Velocity = FVector(0, 300, 0);
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // A speed of -1 leaves the template null and is never used as a speed. Zero must stay apart
    // from it, as it means a real projectile that flies without lead.
    AGloamProjectile* Template = nullptr;
    if (Case.Speed >= 0) {
      Template = Level.Spawn<AGloamProjectile>(FVector(0, 0, -1000));
      Template->mSettings = ConstructObject<UGloamProjectileSettings>(UObject::GetTransientPackage());
      Template->mSettings->mSpeed = (FLOAT)Case.Speed;
    }
    Support->mProjectileTemplate = Template;
    NPC->mCurrentAttack = Case.Current;
    // Taken after the template is spawned, so that the difference afterwards comes from the call
    // under test alone.
    const INT Before = Shots();
    Support->OnProjectileActivated(NPC);
    ASSERT_EQ(Shots(), Before + (Case.bFlies ? 1 : 0));
    if (!Case.bFlies) continue;
    AGloamProjectile* Projectile = nullptr;
    for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
      // The loop runs to the end and keeps the last match, because the shot of the case before may
      // still be in the level.
      if (It->Owner == NPC) Projectile = *It;
    }
    ASSERT_TRUE(Projectile);
    // Without meshes the hand and the neck are the pawns' places.
    FVector To = Hero->Location;
    if (Case.bLed) To += FVector(0, 1, 0) * ((To - NPC->Location).Size() / (Case.Speed * 2.f * 100.f));
    // The expected line starts 90 units below the pawn's place, at height 10, and ends at the
    // hero's 100, so the shot is tilted upwards as well as turned. The pitch check covers this
    // part.
    const FRotator Aim = (To - (NPC->Location - FVector(0, 0, 90))).Rotation();
    // Rotators can differ by whole turns and still point the same way. Masking to 16 bits compares
    // the direction, not the number of turns.
    EXPECT_EQ(Projectile->Rotation.Yaw & 0xFFFF, Aim.Yaw & 0xFFFF);
    EXPECT_EQ(Projectile->Rotation.Pitch & 0xFFFF, Aim.Pitch & 0xFFFF);
  }
}

TEST_F(GloamAIBehaviorGenericSupportTest, OffItsPositionItWalksBackWithTheHeroAsTargetPointAndHoldsOnceCloseAndFacingHim) {
  using USupport = UGloamAIBehaviorGenericSupport;
  struct FCase {
    INT Mode;
    FLOAT Radius;
    const char* What;
  } const Cases[] = {
      {USupport::SUPPORTMODE_Primary, 140.f, "without the wide approach"},
      {USupport::SUPPORTMODE_Secondary, 250.f, "with the wide approach (bit 4)"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Its slot is the hero's place: 40 units from it, turned away from him.
    AGloamPawn_NPC* NPC = MakeNPC(FVector(40, 0, 100));
    ASSERT_TRUE(NPC);
    NPC->mTargetDescriptor.mKind = FGloamNPCTargetDescriptor::KIND_Hero;
    // Yaw 0 looks along +X, straight away from the hero in the origin. A pawn 30 units off but
    // facing him holds in the test above, whereas this one, 40 units off and turned away, has to
    // reposition.
    NPC->SetRotation(FRotator(0, 0, 0));
    auto* Support = Cast<USupport>(ConstructPooledObject(NPC, USupport::StaticClass()));
    Support->Init(Cast<AGloamAIController>(NPC->Controller));
    // The mode is set before the start, since it decides how close the walk has to come: radius
    // 140 for the primary, 250 for the secondary.
    Support->SetSupportMode(Case.Mode);
    BehaviorsOf(NPC)->StartBehavior(Support);
    Tick(NPC);
    ASSERT_EQ(Support->GetState(), USupport::SUPPORTSTATE_Reposition);
    auto* Walk = Cast<UGloamAIBehaviorGoto>(Support->mReposition);
    ASSERT_TRUE(Walk);
    EXPECT_EQ(Walk->mTargetPoint, Hero->Location);
    EXPECT_FLOAT_EQ(Walk->mTargetPointRadius, Case.Radius);

    // 20 units off, facing him: close enough to hold.
    NPC->SetLocation(FVector(20, 0, 100));
    NPC->SetRotation(FRotator(0, 32768, 0));
    Tick(NPC, 2);
    EXPECT_EQ(Support->GetState(), USupport::SUPPORTSTATE_Hold);
    BehaviorsOf(NPC)->DestroyAllBehaviors();
    // Clears the place near the hero for the next case's pawn. The behaviours are destroyed first,
    // so the support does not answer this move with another walk.
    NPC->SetLocation(FVector(1500, 1500, 100));
  }
}

TEST_F(GloamAIBehaviorGenericSupportTest, TheAlertIsCalledAtOnceWithinTheAimDistanceAndAfterAnAimBeyondIt) {
  using USupport = UGloamAIBehaviorGenericSupport;
  UGloamAIManager* AI = Game->AIManager;
  ASSERT_TRUE(AI && Game->BarkManager);
  AI->mAimDistance = 500.f;
  // Head offsets are measured against this limit. The 0.1 of the third case lies within 0.3 and
  // counts as facing the hero, while the 2 of the last case does not, so that NPC has to wait.
  AI->mAimLimit = 0.3f;
  auto AlertsOf = [&](AGloamPawn_NPC* _NPC) {
    std::vector<UGloamAIBarkRequest*> Alerts;
    for (UGloamBarkRequestBase* Request : Game->BarkManager->mRequests) {
      auto* Bark = Cast<UGloamAIBarkRequest>(Request);
      // Requests from earlier cases can still be in the manager's list, so the outer is compared
      // as well as the feedback type. Each case then sees only its own NPC's alerts.
      if (Bark && Bark->GetOuter() == _NPC && Bark->Params.FeedbackType == 12) Alerts.push_back(Bark);
    }
    return Alerts;
  };
  struct FCase {
    FLOAT Distance;
    FLOAT FocusOffset;  // how far its head still has to turn to him
    DWORD FightFlags;
    // Updates after the stage is set. Eight frames of 0.1 s make 0.8 s, comfortably past the 0.5 s
    // aim duration used below, so the waiting NPC has time both to run out of aim time and to
    // finish.
    INT Frames;
    UBOOL bAiming;
    BYTE FirstTime;
    const char* What;
  } const Cases[] = {
      {300.f, 0.f, 0, 1, FALSE, 1, "within the aim distance: at once, no aim"},
      {300.f, 0.f, 1u << 12, 1, FALSE, 0, "called before in this fight: not the first time"},
      {800.f, 0.1f, 0, 1, TRUE, 1, "beyond it, facing him: it aims with the alert"},
      {800.f, 2.f, 0, 8, FALSE, 1, "beyond it, turned away: called once the aim time is over"},
  };
  FLOAT Y = -900.f;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Y += 400.f;
    Hero->SetLocation(FVector(0, Y, 100));
    AGloamPawn_NPC* NPC = MakeNPC(FVector(-Case.Distance, Y, 100));
    ASSERT_TRUE(NPC);
    NPC->SetRotation(FRotator(0, 0, 0));
    NPC->GetFocusManager()->mHeadControl->mValue = Case.FocusOffset;
    auto* Support = Cast<USupport>(ConstructPooledObject(NPC, USupport::StaticClass()));
    Support->Init(Cast<AGloamAIController>(NPC->Controller));
    Support->mAimDuration = 0.5f;
    BehaviorsOf(NPC)->StartBehavior(Support);
    // Its slot is where it stands.
    NPC->mTargetDescriptor = FGloamNPCTargetDescriptor();
    Tick(NPC);
    ASSERT_EQ(Support->GetState(), USupport::SUPPORTSTATE_Hold);
    NPC->mFightFlags |= Case.FightFlags;
    // Set only once the support is holding. The next update is then the first that sees stage 4,
    // and the frames of each case are counted from a known moment.
    NPC->mFightStage = 4;
    Tick(NPC);
    if (Case.Frames > 1) {
      EXPECT_EQ(Support->GetState(), USupport::SUPPORTSTATE_AimAndAlert) << "it waits to face him";
      // Before the aim time is over there must be no request at all. Otherwise the single alert
      // found at the end might have been made too early.
      EXPECT_TRUE(AlertsOf(NPC).empty());
      Tick(NPC, Case.Frames - 1);
    }
    const std::vector<UGloamAIBarkRequest*> Alerts = AlertsOf(NPC);
    // Exactly one, whichever way the alert came about, so a support that repeats it on later
    // frames fails here.
    ASSERT_EQ(Alerts.size(), 1u);
    const FGloamBarkParams& Params = Alerts[0]->Params;
    EXPECT_EQ(Params.Type12Value, Case.FirstTime);
    EXPECT_EQ(Params.ExtraFlag, 2);
    EXPECT_EQ(Params.PriorityType, 3);
    EXPECT_EQ(Params.TimingType, 1);
    if (Case.bAiming) {
      EXPECT_EQ(Support->GetState(), USupport::SUPPORTSTATE_AimAndAlert);
      EXPECT_EQ(Support->mAimPhase, USupport::AIMSTAGE_Aiming);
      ASSERT_TRUE(Support->mAimRequest);
      // The aim holds on to the very request that was queued, not to a second one like it, which
      // ties the end of the aim to this bark.
      EXPECT_EQ(Support->mAimRequest->mBarkRequest, Alerts[0]);
      // The flag goes up only when the alert is finished. While the aim still runs it has to stay
      // clear, even though the bark has already been requested.
      EXPECT_FALSE(NPC->mFightFlags & (1u << 1));
    } else {
      EXPECT_EQ(Support->GetState(), USupport::SUPPORTSTATE_Hold);
      EXPECT_EQ(Support->mAimRequest, nullptr);
      EXPECT_TRUE(NPC->mFightFlags & (1u << 1)) << "the alert is done for this fight";
    }
    BehaviorsOf(NPC)->DestroyAllBehaviors();
  }
}

TEST_F(GloamAIBehaviorGenericSupportTest, TheThrowCooldownArmsTheShotOnceTheHeroHasBeenInSightLongEnough) {
  using USupport = UGloamAIBehaviorGenericSupport;
  constexpr DWORD ThrowFlag = FGloamNPCCombatProfile::COMBATSETTING_SupportRule;
  struct FCase {
    // Either switch alone is enough: the profile's flag with a mode that lacks the bit, or the
    // mode's bit with no flag in the profile. The third case shows that the sighting time does
    // nothing without one of them.
    DWORD SettingsFlags;
    INT Mode;
    FLOAT SeenTime;
    UBOOL bArmed;
    const char* What;
  } const Cases[] = {
      {ThrowFlag, USupport::SUPPORTMODE_Secondary, 8.f, TRUE, "the settings' bit 0x4"},
      {0, USupport::SUPPORTMODE_InnerRing, 8.f, TRUE, "the mode's bit 5"},
      {0, USupport::SUPPORTMODE_Secondary, 8.f, FALSE, "neither"},
      {ThrowFlag, USupport::SUPPORTMODE_Secondary, 7.5f, FALSE, "short of the cooldown"},
  };
  FLOAT Y = -1200.f;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Y += 450.f;
    AGloamPawn_NPC* NPC = MakeNPC(FVector(-600, Y, 100));
    ASSERT_TRUE(NPC);
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    FGloamNPCCombatProfile Settings;
    Settings.mFlags = Case.SettingsFlags;
    Settings.mEngagementLimit = 10.f;
    // Both cooldowns get the same value, so the result does not depend on which of the two applies
    // to this NPC.
    Settings.mThrowCooldown = Settings.mObservedThrowCooldown = 8.f;
    Settings.mSupportThreshold1 = Settings.mSupportThreshold2 = 100.f;
    NPC->mNPCDefinition->mCombatProfiles.AddItem(Settings);
    // The time in sight belongs to the hero and not to the NPC, and arming sets it back to 0. It
    // must therefore be written anew for each case.
    Hero->mSeenTime = Case.SeenTime;
    auto* Support = Cast<USupport>(ConstructPooledObject(NPC, USupport::StaticClass()));
    Support->Init(Cast<AGloamAIController>(NPC->Controller));
    Support->SetSupportMode(Case.Mode);
    BehaviorsOf(NPC)->StartBehavior(Support);
    NPC->mTargetDescriptor = FGloamNPCTargetDescriptor();
    Tick(NPC);
    // Armed means the limit plus one, 10 + 1 = 11, written straight into the engagement timer.
    // Otherwise the timer stays at 0, as this single update adds nothing to it.
    EXPECT_FLOAT_EQ(NPC->mEngagementTimer, Case.bArmed ? 11.f : 0.f);
    EXPECT_FLOAT_EQ(Hero->mSeenTime, Case.bArmed ? 0.f : Case.SeenTime) << "the hero's stretch in sight starts again";
    BehaviorsOf(NPC)->DestroyAllBehaviors();
  }
}

TEST_F(GloamAIBehaviorGenericSupportTest, ASpreadShotTurnsEitherWayBetweenItsFloorAndHalfTheSpread) {
  using USupport = UGloamAIBehaviorGenericSupport;
  AGloamPawn_NPC* NPC = MakeNPC(FVector(-600, 0, 100));
  ASSERT_TRUE(NPC);
  auto* Definition = ConstructObject<UGloamNPCRangedAttack>(NPC);
  Definition->mAttackType = UGloamNPCAttack::ATTACKTYPE_Ranged;
  Definition->mSpreadAngle = 10.f;
  auto* Shot = ConstructObject<UGloamNPCAttackInstance>(NPC);
  Shot->mAttack = Definition;
  auto* Support = Run<USupport>(NPC);
  Support->mProjectileTemplate = Level.Spawn<AGloamProjectile>(FVector(0, 0, -1000));
  ASSERT_TRUE(Support->mProjectileTemplate);
  Support->mProjectileTemplate->mSettings = ConstructObject<UGloamProjectileSettings>(UObject::GetTransientPackage());
  // Without speed the shot is not led, so the straight line computed below is the exact centre of
  // the spread.
  Support->mProjectileTemplate->mSettings->mSpeed = 0.f;
  NPC->mCurrentAttack = Shot;
  NPC->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
  const FRotator Straight = (Hero->Location - (NPC->Location - FVector(0, 0, 90))).Rotation();
  // Half of 10 degrees in rotator units; the floor is atan2(600, 100) taken as units.
  const INT Half = (INT)(10.f * 182.04445f / 2.f);
  // A fixed seed makes the 24 draws the same on every run, so the check that both sides occur
  // cannot fail now and then by bad luck.
  appSrand(7);
  UBOOL bLeft = FALSE, bRight = FALSE;
  for (INT i = 0; i < 24; ++i) {
    // Shots from earlier rounds have the same owner, so the new projectile is recognised as the
    // one that was not in the world before the call.
    std::vector<AGloamProjectile*> Before;
    for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) Before.push_back(*It);
    Support->OnProjectileActivated(NPC);
    AGloamProjectile* Projectile = nullptr;
    for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
      if (It->Owner == NPC && std::find(Before.begin(), Before.end(), *It) == Before.end()) Projectile = *It;
    }
    ASSERT_TRUE(Projectile);
    // The difference is wrapped to 16 bits and then read as signed. A turn of 3 units to the left
    // is 65533 after the mask and becomes -3 again through SWORD. Without that step every left
    // turn would look like a huge right one.
    const INT Yaw = (INT)(SWORD)((Projectile->Rotation.Yaw - Straight.Yaw) & 0xFFFF);
    const INT Pitch = (INT)(SWORD)((Projectile->Rotation.Pitch - Straight.Pitch) & 0xFFFF);
    // Yaw and pitch each have to keep to the floor and the ceiling on their own, so a shot that
    // misses sideways but is dead level still fails.
    for (INT Turn : {Yaw, Pitch}) {
      EXPECT_GE(Abs(Turn), 1) << "never straight at him";
      EXPECT_LE(Abs(Turn), Half);
    }
    bLeft |= Yaw < 0;
    bRight |= Yaw > 0;
  }
  EXPECT_TRUE(bLeft && bRight) << "either way";
}

// Needs no level, as the function is given everything it uses. The velocity supplies only a
// direction: at 300 units a second the expected shift is still just 0.1 / 30, with no factor of
// 300 in it.
TEST(GloamAIBehaviorGenericSupportLeadTest, AShotIsLedAlongTheTargetsHeadingByItsFlightsShareOfAFrameAndNeverWithoutSpeed) {
  const FVector From(0, 0, 0);
  const FVector Neck(1000, 0, 0);
  const FVector Running(0, 300, 0);
  struct FCase {
    FVector Velocity;
    FLOAT Speed;
    FVector Expected;
    const char* What;
  } const Cases[] = {
      // 1000 / (50 x 2 x 100) = 0.1 of a 1/30 s frame, along +Y.
      {Running, 50.f, FVector(1000, 0.1f / 30.f, 0), "led"},
      {Running, 0.f, Neck, "a projectile without speed is not led"},
      {Running, -5.f, Neck, "nor one with a negative speed"},
      {FVector(0, 5e-5f, 0), 50.f, Neck, "a target slower than 1e-4 is not led"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The last argument is null here, and the expected value then rests on a frame of 1/30 s
    // instead of a world's own frame time.
    const FVector To = LeadProjectileAimPoint(From, Neck, Case.Velocity, Case.Speed, nullptr);
    EXPECT_FLOAT_EQ(To.X, Case.Expected.X);
    EXPECT_FLOAT_EQ(To.Y, Case.Expected.Y);
    EXPECT_FLOAT_EQ(To.Z, Case.Expected.Z);
  }
}

// == Hide ============================================================================================

class GloamAIBehaviorHideTest : public GloamAIBehaviorGenericSupportTest {
protected:
  void SetUp() override {
    GloamAIBehaviorGenericSupportTest::SetUp();
    Room = Level.Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
    ASSERT_TRUE(Room);
    // Set before any spot is made, because each spot refers to its room by this id.
    Room->mRoomId = HideRoomId;
    RegisterHeldTestAnimation();
  }
  AGloamAIHidingSpot* MakeSpot(const FVector& _Where) {
    auto* Spot = Level.Spawn<AGloamAIHidingSpot>(_Where);
    if (!Spot) return nullptr;
    Spot->mRoomID = HideRoomId;
    // The link has to exist in both directions: the spot names the room and the room lists the
    // spot. The stray in the first test below is listed but names another room, and it is not
    // accepted.
    Room->AddActor(Spot);
    return Spot;
  }
  // Hidden in the spot, as its run and enter animation leave it.
  UGloamAIBehaviorHide* HideIn(AGloamPawn_NPC* _NPC, AGloamAIHidingSpot* _Spot) {
    auto* Hide = Cast<UGloamAIBehaviorHide>(ConstructPooledObject(_NPC, UGloamAIBehaviorHide::StaticClass()));
    Hide->Init(Cast<AGloamAIController>(_NPC->Controller));
    // Started without an update on purpose. The first update would look for a spot and set off
    // running, so the spot and the hidden state are put in place before any frame passes.
    BehaviorsOf(_NPC)->StartBehavior(Hide);
    Hide->mHidingSpot = _Spot;
    // The occupant is what marks a spot as taken for everyone else. It has to match the
    // behaviour's own spot, since leaving or ending the hide clears it from there.
    _Spot->mOccupant = _NPC;
    _NPC->mCurrentRoomId = HideRoomId;
    Hide->ChangeState(UGloamAIBehaviorHide::HIDESTATE_Hidden, TRUE);
    _NPC->SetHidden(TRUE);
    // Collision goes off together with visibility and physics. The exit and clean-up tests rely on
    // this state, because they check that each of these comes back.
    _NPC->SetCollision(FALSE, FALSE, _NPC->bIgnoreEncroachers);
    _NPC->SetPhysics(PHYS_None);
    return Hide;
  }
  AGloamKynapseRoom* Room = nullptr;
};

TEST_F(GloamAIBehaviorHideTest, TheNearestFreeSpotInTheRoomIsTaken) {
  AGloamPawn_NPC* NPC = MakeNPC(FVector(0, 300, 100));
  AGloamPawn_NPC* Other = MakeNPC(FVector(0, -300, 100));
  ASSERT_TRUE(NPC && Other);
  AGloamAIHidingSpot* Near = MakeSpot(FVector(200, 300, 100));
  AGloamAIHidingSpot* Far = MakeSpot(FVector(900, 300, 100));
  ASSERT_TRUE(Near && Far);
  EXPECT_EQ(UGloamAIBehaviorHide::FindHidingSpot(NPC, NPC->Location, HideRoomId), Near);
  // Filed in the room but naming a room that does not exist: no place to go, however near.
  AGloamAIHidingSpot* Stray = MakeSpot(FVector(100, 300, 100));
  ASSERT_TRUE(Stray);
  // At 100 units this spot is nearer than Near at 200, so a search by distance and listing alone
  // would pick it.
  Stray->mRoomID = HideRoomId + 1;
  EXPECT_EQ(UGloamAIBehaviorHide::FindHidingSpot(NPC, NPC->Location, HideRoomId), Near);
  // Any occupant other than the NPC makes a spot unavailable. Taking them one after the other
  // drives the search from the near spot to the far one and then to null.
  Near->mOccupant = Other;
  EXPECT_EQ(UGloamAIBehaviorHide::FindHidingSpot(NPC, NPC->Location, HideRoomId), Far);
  Far->mOccupant = Other;
  EXPECT_EQ(UGloamAIBehaviorHide::FindHidingSpot(NPC, NPC->Location, HideRoomId), nullptr);

  // With every spot taken the hide is over at once.
  NPC->mCurrentRoomId = HideRoomId;
  auto* Hide = Run<UGloamAIBehaviorHide>(NPC);
  EXPECT_EQ(Hide->GetState(), UGloamAIBehaviorHide::HIDESTATE_Done);
  EXPECT_TRUE(Hide->IsSucceeded());
}

TEST_F(GloamAIBehaviorHideTest, AHideCompletedWhileHiddenOnlyEndsAndBringsTheNPCBack) {
  AGloamPawn_NPC* NPC = MakeNPC(FVector(0, 300, 100));
  ASSERT_TRUE(NPC);
  AGloamAIHidingSpot* Spot = MakeSpot(FVector(200, 300, 100));
  ASSERT_TRUE(Spot);
  auto* Hide = Cast<UGloamAIBehaviorHide>(ConstructPooledObject(NPC, UGloamAIBehaviorHide::StaticClass()));
  Hide->Init(Cast<AGloamAIController>(NPC->Controller));
  BehaviorsOf(NPC)->StartBehavior(Hide);
  auto* Override = ConstructObject<UGloamAIEventOverride>(NPC);
  // Asked before any update, while the hide is not yet in its hidden state, the answer is 0. The
  // same question is put again once it is hidden, and the 2 then comes from the state alone.
  EXPECT_EQ(Hide->HandleOverrideEvent(Override), 0);
  // Hidden in its spot.
  Hide->mHidingSpot = Spot;
  Spot->mOccupant = NPC;
  Hide->ChangeState(UGloamAIBehaviorHide::HIDESTATE_Hidden, TRUE);
  // One frame in the hidden state lets the hide settle there, and the assert shows that it stays
  // of its own accord before it is completed from outside.
  Tick(NPC);
  ASSERT_EQ(Hide->GetState(), UGloamAIBehaviorHide::HIDESTATE_Hidden);
  NPC->SetHidden(TRUE);
  NPC->SetCollision(FALSE, FALSE, NPC->bIgnoreEncroachers);
  EXPECT_EQ(Hide->HandleOverrideEvent(Override), 2);

  // Completing from outside is an end without success, so the hide cannot count on its exit to
  // tidy up. Visibility, collision, walking and the spot all have to be restored by the ending
  // itself.
  Hide->Complete(0);
  EXPECT_TRUE(Hide->IsEnded());
  EXPECT_FALSE(Hide->IsSucceeded());
  EXPECT_FLOAT_EQ(Hide->mTimer, -1.f);
  EXPECT_FALSE(NPC->bHidden);
  EXPECT_TRUE(NPC->bCollideActors && NPC->bBlockActors);
  EXPECT_EQ(NPC->Physics, PHYS_Walking);
  EXPECT_EQ(Spot->mOccupant, nullptr);
}

TEST_F(GloamAIBehaviorHideTest, ANonFreakStaysHiddenTenSecondsAFreakItsOwnTime) {
  struct FCase {
    UBOOL bFreak;
    INT Seconds;
    const char* What;
  } const Cases[] = {
      {FALSE, 10, "no freak"},
      {TRUE, 3, "a freak hiding 3 to 3 seconds"},
  };
  FLOAT X = -1200.f;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    X += 600.f;
    AGloamPawn_NPC* NPC = MakeNPC(FVector(X, 800, 100));
    AGloamAIHidingSpot* Spot = MakeSpot(FVector(X, 800, 100));
    ASSERT_TRUE(NPC && Spot);
    if (Case.bFreak) {
      auto* Freak = ConstructObject<UGloamNPCDefinitionFreak>(NPC);
      // Equal bounds turn the random hiding time into exactly 3 seconds.
      Freak->mHideTimeMin = Freak->mHideTimeMax = Case.Seconds;
      NPC->mNPCDefinition = Freak;
    }
    auto* Hide = HideIn(NPC, Spot);
    // Quarter-second frames add up exactly: the frame that ends the time leaves it at 0.
    const INT Frames = Case.Seconds * 4;
    for (INT i = 0; i < Frames; ++i) BehaviorsOf(NPC)->Update(0.25f);
    EXPECT_EQ(Hide->GetState(), UGloamAIBehaviorHide::HIDESTATE_Hidden);
    BehaviorsOf(NPC)->Update(0.25f);
    EXPECT_NE(Hide->GetState(), UGloamAIBehaviorHide::HIDESTATE_Hidden);
    BehaviorsOf(NPC)->DestroyAllBehaviors();
  }
}

TEST_F(GloamAIBehaviorHideTest, ItComesOutOfAFreeSpotNearItsEnemyElseWhereItHidAndShowsItselfPast08SecondsOfItsExit) {
  AGloamPawn_NPC* Other = MakeNPC(FVector(0, -1500, 100));
  ASSERT_TRUE(Other);
  struct FCase {
    FVector Own;
    FVector NearEnemy;
    UBOOL bNearTaken;
    const char* What;
  } const Cases[] = {
      // The other's spot stays taken, its own is let go: the second case sees both.
      {FVector(1200, 0, 100), FVector(150, 0, 100), TRUE, "the spot near the enemy is taken: where it hid"},
      {FVector(-1200, 0, 100), FVector(0, 150, 100), FALSE, "a free spot near the enemy"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    AGloamPawn_NPC* NPC = MakeNPC(Case.Own);
    AGloamAIHidingSpot* Own = MakeSpot(Case.Own);
    AGloamAIHidingSpot* Near = MakeSpot(Case.NearEnemy);
    ASSERT_TRUE(NPC && Own && Near);
    if (Case.bNearTaken) Near->mOccupant = Other;
    // The spot it is expected to come out of. Only this one gets a rotation and an exit animation,
    // so the checks below also show that both are read from the new spot and not from the old one.
    AGloamAIHidingSpot* Out = Case.bNearTaken ? Own : Near;
    Out->SetRotation(FRotator(0, 4000, 0));
    Out->mExitAnimation = ConstructObject<UHeldTestAnimation>(Out);
    auto* Hide = HideIn(NPC, Own);
    // Ten seconds hidden, out in the next frame.
    for (INT i = 0; i < 41; ++i) BehaviorsOf(NPC)->Update(0.25f);
    ASSERT_EQ(Hide->GetState(), UGloamAIBehaviorHide::HIDESTATE_LeaveSpot);
    EXPECT_EQ(Hide->mHidingSpot, Out);
    // The claim moves with the NPC: the exit spot must be marked before it steps out, and its old
    // spot must be let go if it is a different one.
    EXPECT_EQ(Out->mOccupant, NPC);
    if (!Case.bNearTaken) {
      EXPECT_EQ(Own->mOccupant, nullptr) << "its old spot is free again";
    } else {
      EXPECT_EQ(Near->mOccupant, Other);
    }
    EXPECT_NEAR(NPC->Location.X, Out->Location.X, 1.f);
    EXPECT_NEAR(NPC->Location.Y, Out->Location.Y, 1.f);
    // 4000 + 32767 = 36767, a half turn from the spot's own yaw less one unit.
    EXPECT_EQ(NPC->Rotation.Yaw & 0xFFFF, (4000 + 32767) & 0xFFFF) << "facing away from the spot";
    ASSERT_TRUE(Cast<UGloamAIBehaviorPlayAnim>(Hide->mAnimation));
    EXPECT_EQ(Cast<UGloamAIBehaviorPlayAnim>(Hide->mAnimation)->mAnimation, Out->mExitAnimation);

    // The exit began with the frame that ended the hiding, a quarter second ago: still hidden at
    // 0.75 s, seen and solid from the first frame past 0.8 s.
    for (INT i = 0; i < 9; ++i) {
      BehaviorsOf(NPC)->Update(0.0625f);
      ASSERT_TRUE(NPC->bHidden) << "frame " << i;
      ASSERT_FALSE(NPC->bCollideActors) << "frame " << i;
    }
    BehaviorsOf(NPC)->Update(0.0625f);
    EXPECT_FALSE(NPC->bHidden);
    EXPECT_TRUE(NPC->bCollideActors && NPC->bBlockActors);

    // The animation over, it is done and lets the spot go.
    Hide->mAnimation->Complete(0);
    Tick(NPC, 2);
    EXPECT_TRUE(Hide->IsSucceeded());
    EXPECT_EQ(Out->mOccupant, nullptr);
    EXPECT_EQ(NPC->Physics, PHYS_Walking);
    BehaviorsOf(NPC)->DestroyAllBehaviors();
    // Sends this pawn well away from the spots before the next case, offset by its own X so that
    // the two do not end up in the same place.
    NPC->SetLocation(FVector(1500, 1500 + Case.Own.X, 100));
  }
}

TEST_F(GloamAIBehaviorHideTest, AnAwareNPCBreaksOffItsRunWhileItsEnemyCannotWatchIt) {
  struct FCase {
    DWORD AwareFlags;
    DWORD StateFlags;
    UBOOL bAbandons;
    const char* What;
  } const Cases[] = {
      {AGloamPawn_NPC::NPCFLAGS2_Aware, 1u << 12, TRUE, "aware and flagged, the hero's camera off"},
      {0, 1u << 12, FALSE, "not aware"},
      {AGloamPawn_NPC::NPCFLAGS2_Aware, 0, FALSE, "without the state flag"},
  };
  FLOAT X = -1200.f;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Steps of 500 with the spot 200 further on keep each NPC's own spot the nearest. The third
    // stands at 300, 200 from its spot and 300 from the second case's, so freed spots from earlier
    // cases are not chosen.
    X += 500.f;
    AGloamPawn_NPC* NPC = MakeNPC(FVector(X, -800, 100));
    AGloamAIHidingSpot* Spot = MakeSpot(FVector(X + 200, -800, 100));
    ASSERT_TRUE(NPC && Spot);
    NPC->mCurrentRoomId = HideRoomId;
    NPC->mNPCFlags2 |= Case.AwareFlags;
    NPC->mStateFlags |= Case.StateFlags;
    // A stage other than 0, so that the return to 0 after abandoning can be seen.
    NPC->mFightStage = 6;
    auto* Hide = Run<UGloamAIBehaviorHide>(NPC);
    // Abandoning, it waits for its run to be stopped and ended.
    Tick(NPC, 2);
    if (Case.bAbandons) {
      // Breaking off counts as done and succeeded, so the abandoned flag is what tells this end
      // apart from a finished hide. The spot has to be free again, as the NPC never reached it.
      EXPECT_EQ(Hide->GetState(), UGloamAIBehaviorHide::HIDESTATE_Done);
      EXPECT_TRUE(Hide->mHideFlags & UGloamAIBehaviorHide::HIDEFLAG_Abandoned);
      EXPECT_EQ(Spot->mOccupant, nullptr);
      EXPECT_EQ(NPC->mFightStage, 0);
      EXPECT_TRUE(Hide->IsSucceeded());
    } else {
      // With either flag missing it must still be running after three updates, with the spot
      // reserved for it from the start of the run, before it gets there.
      EXPECT_EQ(Hide->GetState(), UGloamAIBehaviorHide::HIDESTATE_RunToSpot);
      EXPECT_EQ(Spot->mOccupant, NPC);
      EXPECT_TRUE(Hide->mGoto);
    }
    BehaviorsOf(NPC)->DestroyAllBehaviors();
  }
}

}  // namespace
