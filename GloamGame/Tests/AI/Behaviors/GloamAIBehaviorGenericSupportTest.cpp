// The support family under a real behaviour manager and the hero's positioning: the command slave
// waiting for its commander and choosing the side it steps to, the support sent back to its
// position whatever its fight stage asks, and the hide behaviour's spots and its end while hidden.
#include "Behaviors/GloamAIBehaviorCombatMove.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIHidingSpot.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamASGPManager.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_Hero.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "Navigation/GloamASGPAnalyzer.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Notes the direction mode of every combat move the NPC's behaviour manager starts (a move back
// to a slot it already stands in is over within the frame).
class UTestMoveRecorder : public UObject, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UTestMoveRecorder, UObject, 0, GloamAIBehaviorGenericSupportTest)

public:
  std::vector<INT> Modes;
  void OnBehaviorStarted(UGloamAIBehavior* _Behavior) override {
    if (auto* Move = Cast<UGloamAIBehaviorCombatMove>(_Behavior)) Modes.push_back(Move->mDirectionMode);
  }
  void OnBehaviorEnded(UGloamAIBehavior* /*_Behavior*/, BYTE /*_EndCode*/) override {}
};
IMPLEMENT_CLASS(UTestMoveRecorder) { IMPLEMENTS(IGloamAIBehaviorListener); }

namespace {

constexpr FLOAT SupportFrame = 0.1f;
constexpr INT HideRoomId = 0x01040001;

class GloamAIBehaviorGenericSupportTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorGenericSupportTest"),
                                         [](FNativePackageContents& P) { P.Class<UTestMoveRecorder>(); });
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    Positioning = Game->HeroPositionManager;
    ASSERT_TRUE(Positioning && Positioning->mAnalyzer);
    // Every ring of every sector free round the origin, the frame unturned.
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass()));
    ASSERT_TRUE(Hero);
    if (Game->AIManager) Game->AIManager->mHero = Hero;
    // The hero's place as his client's last analysis saw it.
    Game->HeroPositionClient->mRealCenter = Hero->Location;
    Positioning->mAnalyzer->SetRadii(1.6f, 2.f, 6.5f, 12.f);
    Positioning->mAnalyzer->Rebuild({0.f, 0.f, 0.f});
    // Round the hero, as an analysis of his area would centre it.
    Positioning->mAnalyzer->Centre = {0.f, 0.f, 0.f};
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  // A point that far out in the middle of the sector, as the positioning classifies it.
  FVector InSector(INT _Sector, FLOAT _Distance = 300.f) const {
    std::vector<FVector> Points;
    // Round the whole circle: the navigation frame may mirror the world's.
    for (FLOAT Degrees = 0.f; Degrees < 360.f; Degrees += 0.25f) {
      const FLOAT Radians = Degrees * 3.14159265f / 180.f;
      const FVector Point(_Distance * std::cos(Radians), _Distance * std::sin(Radians), 100.f);
      if (Positioning->GetSectorOfLocation(Point) == _Sector) Points.push_back(Point);
    }
    return Points.empty() ? FVector(0, 0, 100) : Points[Points.size() / 2];
  }
  AGloamPawn_NPC* MakeNPC(const FVector& _Where) {
    auto* NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(_Where, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    if (!NPC) return nullptr;
    auto* Controller = Cast<AGloamAIController>(NPC->Controller);
    auto* Behaviors = ConstructObject<UGloamAIBehaviorManager>(NPC);
    Behaviors->Init(Controller);
    Controller->mBehaviorManager = Behaviors;
    NPC->mHero = Hero;
    // Its slot is the hero's place, given at the manager's next update.
    NPC->PositionRing = 2;
    NPC->PositionKind = UGloamASGPManager::POSITION_ClientCenter;
    Positioning->AddNPC(NPC);
    Positioning->UpdateSlots(0.f);
    return NPC;
  }
  static UGloamAIBehaviorManager* BehaviorsOf(AGloamPawn_NPC* _NPC) {
    return Cast<AGloamAIController>(_NPC->Controller)->mBehaviorManager;
  }
  template <class T> static T* Run(AGloamPawn_NPC* _NPC) {
    auto* Behavior = Cast<T>(ConstructPooledObject(_NPC, T::StaticClass()));
    Behavior->Init(Cast<AGloamAIController>(_NPC->Controller));
    BehaviorsOf(_NPC)->StartBehavior(Behavior);
    BehaviorsOf(_NPC)->Update(SupportFrame);
    return Behavior;
  }
  static void Tick(AGloamPawn_NPC* _NPC, INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) BehaviorsOf(_NPC)->Update(SupportFrame);
  }
  static UTestMoveRecorder* RecordMoves(AGloamPawn_NPC* _NPC) {
    auto* Recorder = ConstructObject<UTestMoveRecorder>(_NPC);
    BehaviorsOf(_NPC)->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Recorder));
    return Recorder;
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("GenericSupportMap")};
  AGloamGameInfo* Game = nullptr;
  UGloamASGPManager* Positioning = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
};

using USlave = UGloamAIBehaviorGenericCommandSlave;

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
    UTestMoveRecorder* Moves = RecordMoves(NPC);
    NPC->mCommandOrder = USlave::COMMAND_BackToSlot;
    NPC->mCommandStep = USlave::COMMANDSTEP_Waiting;
    NPC->mCommander = Case.bCommander ? Commander : nullptr;
    Commander->mRepositionKind = Case.Kind;
    Commander->mRepositionStep = Case.Step;
    auto* Slave = Run<USlave>(NPC);
    Tick(NPC);
    EXPECT_EQ(Slave->GetState(), USlave::SLAVESTATE_Obey);
    if (Case.bMoves) {
      EXPECT_EQ(Moves->Modes, std::vector<INT>{USlave::MOVEDIR_OwnSlot});
      EXPECT_NE(NPC->mCommandStep, USlave::COMMANDSTEP_Waiting);
      if (Case.bCommander) {
        EXPECT_EQ(Commander->mRepositionStep, USlave::REPOSITIONSTEP_TakenOver);
      }
      // Back in its slot already: the move is over, and so is the command.
      Tick(NPC, 4);
      EXPECT_TRUE(Slave->IsSucceeded());
      EXPECT_EQ(NPC->mCommandOrder, 0);
      EXPECT_EQ(NPC->mCommander, nullptr);
    } else {
      Tick(NPC, 4);
      EXPECT_TRUE(Moves->Modes.empty());
      EXPECT_EQ(NPC->mCommandStep, USlave::COMMANDSTEP_Waiting);
      EXPECT_EQ(Commander->mRepositionStep, Case.Step);
    }
  }
}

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
    ASSERT_EQ(Positioning->GetSectorOfLocation(NPC->Location), 20);
    ASSERT_EQ(Positioning->GetSectorOfLocation(Commander->Location), 10);
    NPC->mCommandOrder = Order.Order;
    NPC->mCommandStep = USlave::COMMANDSTEP_Waiting;
    NPC->mCommander = Commander;
    auto* Slave = Run<USlave>(NPC);
    Tick(NPC);
    EXPECT_EQ(Slave->GetState(), Order.State);
    const std::vector<INT> Expected = Order.Mode < 0 ? std::vector<INT>{} : std::vector<INT>{Order.Mode};
    EXPECT_EQ(Moves->Modes, Expected);
  }
}

TEST_F(GloamAIBehaviorGenericSupportTest, ASupportMovedOffItsPositionRepositionsWhateverItsStageAsks) {
  using USupport = UGloamAIBehaviorGenericSupport;
  for (BYTE Stage : {0, 1, 2, 6}) {
    SCOPED_TRACE(testing::Message() << "fight stage " << INT(Stage));
    // At its slot (the hero's place) and facing him.
    AGloamPawn_NPC* NPC = MakeNPC(FVector(30, 0, 100));
    ASSERT_TRUE(NPC);
    NPC->mTargetDescriptor.mKind = FGloamNPCTargetDescriptor::KIND_Hero;
    NPC->SetRotation(FRotator(0, 32768, 0));
    auto* Support = Run<USupport>(NPC);
    ASSERT_EQ(Support->GetState(), USupport::SUPPORTSTATE_Hold);
    ASSERT_TRUE(Support->IsAtSupportPosition());

    NPC->mFightStage = Stage;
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
    Settings.mSupportTimer1RateMin = Settings.mSupportTimer1RateMax = 2.f;
    Settings.mSupportTimer2RateMin = Settings.mSupportTimer2RateMax = 3.f;
    Settings.mEngagementRateMin = Settings.mEngagementRateMax = 0.5f;
    NPC->mNPCDefinition->mCombatProfiles.AddItem(Settings);
    NPC->mCombatRank = Case.Rank;
    auto* Support = Cast<USupport>(ConstructPooledObject(NPC, USupport::StaticClass()));
    Support->Init(Cast<AGloamAIController>(NPC->Controller));
    Support->UpdateSupportTimers(0.5f);
    EXPECT_FLOAT_EQ(NPC->mSupportTimer1, Case.Expected[0]);
    EXPECT_FLOAT_EQ(NPC->mSupportTimer2, Case.Expected[1]);
    EXPECT_FLOAT_EQ(NPC->mEngagementTimer, Case.Expected[2]);
  }
}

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
    if (Case.bComrade) ASSERT_TRUE(MakeNPC(FVector(-300, Y, 100)));
    auto* Support = Cast<USupport>(ConstructPooledObject(NPC, USupport::StaticClass()));
    Support->Init(Cast<AGloamAIController>(NPC->Controller));
    Support->SetSupportMode(Case.Mode);
    NPC->mEngagementTimer = Case.Timer;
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
  Level.GetWorldInfo()->DeltaSeconds = 1.f;
  auto* Definition = ConstructObject<UGloamNPCRangedAttack>(NPC);
  Definition->mAttackType = UGloamNPCAttack::ATTACKTYPE_Ranged;
  auto* Shot = ConstructObject<UGloamNPCAttackInstance>(NPC);
  Shot->mAttack = Definition;
  auto* Blow = ConstructObject<UGloamNPCAttackInstance>(NPC);
  Blow->mAttack = ConstructObject<UGloamNPCAttack>(NPC);
  auto* Support = Run<USupport>(NPC);
  auto Shots = [&] {
    INT Count = 0;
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
    AGloamProjectile* Template = nullptr;
    if (Case.Speed >= 0) {
      Template = Level.Spawn<AGloamProjectile>(FVector(0, 0, -1000));
      Template->mSpeed = (FLOAT)Case.Speed;
    }
    Support->mProjectileTemplate = Template;
    NPC->mCurrentAttack = Case.Current;
    const INT Before = Shots();
    Support->OnProjectileActivated(NPC);
    ASSERT_EQ(Shots(), Before + (Case.bFlies ? 1 : 0));
    if (!Case.bFlies) continue;
    AGloamProjectile* Projectile = nullptr;
    for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
      if (It->Owner == NPC) Projectile = *It;
    }
    ASSERT_TRUE(Projectile);
    // Without meshes the hand and the neck are the pawns' places.
    FVector To = Hero->Location;
    if (Case.bLed) To += FVector(0, 1, 0) * ((To - NPC->Location).Size() / (Case.Speed * 2.f * 100.f));
    const FRotator Aim = (To - (NPC->Location - FVector(0, 0, 90))).Rotation();
    EXPECT_EQ(Projectile->Rotation.Yaw & 0xFFFF, Aim.Yaw & 0xFFFF);
    EXPECT_EQ(Projectile->Rotation.Pitch & 0xFFFF, Aim.Pitch & 0xFFFF);
  }
}

// == Hide ============================================================================================

class GloamAIBehaviorHideTest : public GloamAIBehaviorGenericSupportTest {
protected:
  void SetUp() override {
    GloamAIBehaviorGenericSupportTest::SetUp();
    Room = Level.Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
    ASSERT_TRUE(Room);
    Room->mRoomId = HideRoomId;
  }
  AGloamAIHidingSpot* MakeSpot(const FVector& _Where) {
    auto* Spot = Level.Spawn<AGloamAIHidingSpot>(_Where);
    if (!Spot) return nullptr;
    Spot->mRoomID = HideRoomId;
    Room->AddActor(Spot);
    return Spot;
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
  EXPECT_EQ(Hide->HandleOverrideEvent(Override), 0);
  // Hidden in its spot.
  Hide->mHidingSpot = Spot;
  Spot->mOccupant = NPC;
  Hide->ChangeState(UGloamAIBehaviorHide::HIDESTATE_Hidden, TRUE);
  Tick(NPC);
  ASSERT_EQ(Hide->GetState(), UGloamAIBehaviorHide::HIDESTATE_Hidden);
  NPC->SetHidden(TRUE);
  NPC->SetCollision(FALSE, FALSE, NPC->bIgnoreEncroachers);
  EXPECT_EQ(Hide->HandleOverrideEvent(Override), 2);

  Hide->Complete(0);
  EXPECT_TRUE(Hide->IsEnded());
  EXPECT_FALSE(Hide->IsSucceeded());
  EXPECT_FLOAT_EQ(Hide->mTimer, -1.f);
  EXPECT_FALSE(NPC->bHidden);
  EXPECT_TRUE(NPC->bCollideActors && NPC->bBlockActors);
  EXPECT_EQ(NPC->Physics, PHYS_Walking);
  EXPECT_EQ(Spot->mOccupant, nullptr);
}

}  // namespace
