// The boss's fight under a real behaviour manager: the lighting before lit shots and the shots it
// gives, a fight completed while lighting, the phase change before everything else, the retreat
// candidates, and where his projectiles fly (lit or not, led or not).
#include "Behaviors/GloamAIBehaviorRVKFight.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAIRVKLightSource.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

// A boss whose navigation answers from the test: only the points it allows are reachable (all of
// them unless told otherwise), and the enemy's way to him always arrives.
class ATestBoss : public AGloamPawn_RVK {
  DECLARE_CLASS(ATestBoss, AGloamPawn_RVK, 0, GloamAIBehaviorRVKFightTest)

public:
  TArray<FVector> mReachable;
  UBOOL mbReachAll = TRUE;

  UBOOL NavRaycast(const FVector& /*_From*/, const FVector& _To, FVector& _OutReached) const override {
    _OutReached = _To;
    return TRUE;
  }
  UBOOL CanReachPoint(const FVector& _Point) const override {
    if (mbReachAll) return TRUE;
    for (const FVector& Point : mReachable) {
      if ((Point - _Point).SizeSquared() < 1.f) return TRUE;
    }
    return FALSE;
  }
};
IMPLEMENT_CLASS(ATestBoss) {}

namespace {

constexpr FLOAT FightFrame = 0.1f;
using UFight = UGloamAIBehaviorRVKFight;

class GloamAIBehaviorRVKFightTest : public testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAIBehaviorRVKFightTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorRVKFightTest"),
                                           [](FNativePackageContents& P) { P.Class<ATestBoss>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    Boss = Cast<ATestBoss>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, ATestBoss::StaticClass(),
                                           AGloamAIPuppetController::StaticClass()));
    ASSERT_TRUE(Boss);
    Controller = Cast<AGloamAIController>(Boss->Controller);
    Behaviors = ConstructObject<UGloamAIBehaviorManager>(Boss);
    Behaviors->Init(Controller);
    Controller->mBehaviorManager = Behaviors;
    Boss->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Boss);
    Boss->mNPCDefinition->mCombatProfiles.AddItem(FGloamNPCCombatProfile());
    Boss->mCombatClass = AGloamPawn_NPC::COMBATCLASS_Ranged;
    Boss->mCombatStyle = AGloamPawn_NPC::COMBATSTYLE_Ranged;
    Boss->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_InHeroRoom;
    Hero = Level.SpawnPawn(FVector(600, 0, 100), 30.f, 80.f);
    ASSERT_TRUE(Hero);
    Boss->mTargetPawn = Hero;
    Light = Level.Spawn<AGloamAIRVKLightSource>(FVector(0, 0, 200));
    ASSERT_TRUE(Light);
    Boss->mLightSource = Light;
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  UFight* RunFight() {
    auto* Fight = Cast<UFight>(ConstructPooledObject(Boss, UFight::StaticClass()));
    Fight->Init(Controller);
    Fight->mProjectileTemplates[UFight::PROJECTILE_Unlit] = MakeTemplate(1000.f);
    Fight->mProjectileTemplates[UFight::PROJECTILE_Lit] = MakeTemplate(2000.f);
    Behaviors->StartBehavior(Fight);
    return Fight;
  }
  AGloamProjectile* MakeTemplate(FLOAT _Speed) {
    auto* Template = Level.Spawn<AGloamProjectile>(FVector(0, 0, -1000));
    Template->mSpeed = _Speed;
    return Template;
  }
  UGloamNPCAttackInstance* GiveShot() {
    auto* Definition = ConstructObject<UGloamNPCRangedAttack>(Boss);
    Definition->mAttackType = UGloamNPCAttack::ATTACKTYPE_Ranged;
    Definition->mMaxRange = 3000.f;
    auto* Attack = ConstructObject<UGloamNPCAttackInstance>(Boss);
    Attack->mAttack = Definition;
    Boss->mAttacks.AddItem(Attack);
    return Attack;
  }
  TArray<AGloamProjectile*> Shots() const {
    TArray<AGloamProjectile*> Out;
    for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
      if (It->Owner == Boss) Out.AddItem(*It);
    }
    return Out;
  }
  // The states the fight passes through over the frames (each change once).
  TArray<INT> Run(UFight* _Fight, INT _Frames) {
    TArray<INT> States;
    for (INT i = 0; i < _Frames; ++i) {
      Behaviors->Update(FightFrame);
      if (States.Num() == 0 || States.Last() != _Fight->GetState()) States.AddItem(_Fight->GetState());
    }
    return States;
  }
  static INT Find(const TArray<INT>& _States, INT _State) { return _States.FindItemIndex(_State); }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("BossFightMap")};
  AGloamGameInfo* Game = nullptr;
  ATestBoss* Boss = nullptr;
  APawn* Hero = nullptr;
  AGloamAIRVKLightSource* Light = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Behaviors = nullptr;
};

TEST_F(GloamAIBehaviorRVKFightTest, LitShotsGoStraightToTheShotAndAfterThreeLaunchesHeLightsHisLampFirst) {
  GiveShot();
  Boss->mLitShots = 3;
  Light->SetLightEnabled(TRUE);
  Boss->mAttackReadiness = 10.f;
  UFight* Fight = RunFight();
  TArray<INT> States = Run(Fight, 2);
  ASSERT_EQ(Fight->GetState(), UFight::RVKFIGHT_RangedAttack);
  EXPECT_EQ(Find(States, UFight::RVKFIGHT_LightFirst), INDEX_NONE) << "lit shots left: no lighting";

  // Three launches of lit shots, each from the lit template.
  for (INT Shot = 0; Shot < 3; ++Shot) {
    Boss->mCurrentAttack = Boss->mAttacks(0);
    Fight->OnProjectileActivated(Boss);
  }
  const TArray<AGloamProjectile*> Fired = Shots();
  ASSERT_EQ(Fired.Num(), 3);
  for (AGloamProjectile* Shot : Fired) EXPECT_EQ(Shot->mSpeed, 2000.f) << "template slot 3 while lit";
  EXPECT_EQ(Boss->mLitShots, 0);

  // The light goes out: the next ranged choice lights it again (both parts) before shooting.
  Light->SetLightEnabled(FALSE);
  Fight->ChangeState(UFight::RVKFIGHT_Idle, TRUE);
  Boss->mCurrentAttack = nullptr;
  Boss->mSelectedAttack = nullptr;
  Boss->mAttackReadiness = 10.f;
  States = Run(Fight, 12);
  const INT First = Find(States, UFight::RVKFIGHT_LightFirst);
  const INT Second = Find(States, UFight::RVKFIGHT_LightSecond);
  ASSERT_NE(First, INDEX_NONE);
  ASSERT_NE(Second, INDEX_NONE);
  EXPECT_LT(First, Second);
  EXPECT_TRUE(Light->IsLightEnabled()) << "lit at the end of the second part";
  EXPECT_EQ(Boss->mLitShots, 3);
  EXPECT_NE(Find(States, UFight::RVKFIGHT_RangedAttack), INDEX_NONE) << "then he shoots";

  // Unlit, a shot takes the plain template and no lit shot.
  Light->SetLightEnabled(FALSE);
  Boss->mCurrentAttack = Boss->mAttacks(0);
  Fight->OnProjectileActivated(Boss);
  ASSERT_EQ(Shots().Num(), 4);
  EXPECT_EQ(Shots().Last()->mSpeed, 1000.f);
  EXPECT_EQ(Boss->mLitShots, 2);
  // Nothing flies without an attack under way.
  Boss->mCurrentAttack = nullptr;
  Fight->OnProjectileActivated(Boss);
  EXPECT_EQ(Shots().Num(), 4);
}

TEST_F(GloamAIBehaviorRVKFightTest, CompletedWhileLightingTheLampIsLitAndThreeShotsGiven) {
  for (const INT State : {UFight::RVKFIGHT_LightFirst, UFight::RVKFIGHT_LightSecond}) {
    Light->SetLightEnabled(FALSE);
    Boss->mLitShots = 0;
    UFight* Fight = RunFight();
    Fight->ChangeState(State, FALSE);
    Fight->mStateMachine->Update(FightFrame);
    ASSERT_EQ(Fight->GetState(), State);
    Fight->Complete(0);
    EXPECT_TRUE(Light->IsLightEnabled()) << State;
    EXPECT_EQ(Boss->mLitShots, 3) << State;
    EXPECT_FALSE(Boss->mbFightActive) << State;
    Behaviors->DestroyAllBehaviors();
  }
}

TEST_F(GloamAIBehaviorRVKFightTest, APhaseChangeComesBeforeEvenAnExplosiveArrowAndIsMarkedOnce) {
  GiveShot();
  Boss->mBossFlags |= AGloamPawn_RVK::BOSSFLAG_FireExplosiveArrow;
  Boss->mLitShots = 3;
  Boss->mPhase = AGloamPawn_RVK::PHASE_Second;
  UFight* Fight = RunFight();
  TArray<INT> States = Run(Fight, 1);
  EXPECT_EQ(Fight->GetState(), UFight::RVKFIGHT_PhaseChange);
  States = Run(Fight, 3);
  EXPECT_EQ(Boss->mAcknowledgedPhase, AGloamPawn_RVK::PHASE_Second) << "marked once its animation is over";
  EXPECT_EQ(Find(States, UFight::RVKFIGHT_PhaseChange), INDEX_NONE);
  EXPECT_NE(Find(States, UFight::RVKFIGHT_RangedAttack), INDEX_NONE) << "then the arrow is shot";

  // Without the phase change the arrow request goes first: lit shots left, straight to the shot.
  Behaviors->DestroyAllBehaviors();
  Boss->mBossFlags |= AGloamPawn_RVK::BOSSFLAG_FireExplosiveArrow;
  UFight* Next = RunFight();
  Run(Next, 1);
  EXPECT_EQ(Next->GetState(), UFight::RVKFIGHT_RangedAttack);
}

TEST_F(GloamAIBehaviorRVKFightTest, ARetreatNeverTurnsBackOnTheSideTheLastOneTook) {
  UFight* Fight = RunFight();
  Boss->SetRotation(FRotator(0, 0, 0));
  const FVector P = Boss->Location;
  const FVector Right = P + FVector(0, 100, 0);
  const FVector Left = P - FVector(0, 100, 0);
  const FVector Back = P - FVector(100, 0, 0);
  Boss->mbReachAll = FALSE;
  const struct {
    const char* Name;
    BYTE LastIndex;
    FVector Reachable;
    UBOOL bFound;
    BYTE EndIndex;
  } Cases[] = {
      {"straight back first", UFight::RETREAT_None, Back, TRUE, UFight::RETREAT_Back},
      {"the right side", UFight::RETREAT_None, Right, TRUE, UFight::RETREAT_Right},
      {"after the right, not the left", UFight::RETREAT_Right, Left, FALSE, UFight::RETREAT_None},
      {"after the right, the right again", UFight::RETREAT_Right, Right, TRUE, UFight::RETREAT_Right},
      {"after the left, not the right", UFight::RETREAT_Left, Right, FALSE, UFight::RETREAT_None},
      {"the left side", UFight::RETREAT_Back, Left, TRUE, UFight::RETREAT_Left},
  };
  for (const auto& C : Cases) {
    Boss->mReachable.Empty();
    Boss->mReachable.AddItem(C.Reachable);
    Fight->mLastRetreatIndex = C.LastIndex;
    FVector Point;
    EXPECT_EQ(Fight->FindRetreatPoint(Point), C.bFound) << C.Name;
    EXPECT_EQ(Fight->mLastRetreatIndex, C.EndIndex) << C.Name;
    if (C.bFound) {
      EXPECT_LT((Point - C.Reachable).Size(), 0.01f) << C.Name;
    }
  }
}

TEST(GloamAIBehaviorRVKFightLeadTest, OnlyAMovingTargetAndAProjectileWithSpeedAreLed) {
  FTestLevelBuilder Level(TEXT("BossLeadMap"));
  Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
  Level.Build();
  AActor* Target = Level.SpawnPawn(FVector(1000, 0, 100), 30.f, 80.f);
  ASSERT_TRUE(Target);
  const FVector From(0, 0, 100);
  const FVector To = Target->Location;
  const struct {
    const char* Name;
    FVector Velocity;
    FLOAT Speed;
    FVector Expected;
  } Cases[] = {
      {"no speed: straight", FVector(0, 300, 0), 0.f, To},
      {"a negative speed: straight", FVector(0, 300, 0), -5.f, To},
      {"a still target", FVector(0, 0, 0), 10.f, To},
      // 1000 / (10 * 2 * 100) = 0.5, times the 1/30 s of a frame without a world's info.
      {"led along the velocity", FVector(0, 300, 0), 10.f, To + FVector(0, 0.5f / 30.f, 0)},
  };
  for (const auto& C : Cases) {
    Target->Velocity = C.Velocity;
    const FVector Led = UFight::LeadAimPoint(nullptr, Target, From, To, C.Speed);
    EXPECT_LT((Led - C.Expected).Size(), 1e-3f) << C.Name;
  }
}

}  // namespace
