// The melee fight loop and the block under a real behaviour manager, on a small test level with
// the hero next to the guard: when the engagement ends the fight, when readiness starts a strike
// and which attacks it picks, when an incoming attack is blocked, and what the block plays and
// leaves behind.
#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "Behaviors/GloamAIBehaviorGenericMelee.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAISchmittTrigger.h"
#include "GloamCustomAction.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSeqEvt_NPCAnim.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cmath>

// A block event that records its activations.
class UTestBlockEvent : public UGloamSeqEvt_NPCAnim_Block {
  DECLARE_CLASS(UTestBlockEvent, UGloamSeqEvt_NPCAnim_Block, 0, GloamAIBehaviorGenericFightTest)

public:
  INT mActivations = 0;
  AActor* mOriginator = nullptr;
  AActor* mInstigator = nullptr;
  UBOOL CheckActivate(AActor* _Originator, AActor* _Instigator, UBOOL, const TArray<INT>*, UBOOL) override {
    ++mActivations;
    mOriginator = _Originator;
    mInstigator = _Instigator;
    return TRUE;
  }
};
IMPLEMENT_CLASS(UTestBlockEvent) {}

namespace {

using FGenericFight = UGloamAIBehaviorGenericFight;
using FBlockAttack = UGloamAIBehaviorCombatBlockAttack;
using FIncomingAttack = AGloamPawn_NPC::FGloamIncomingAttack;

constexpr FLOAT FightFrame = 0.1f;
constexpr FLOAT FightEngagementLimit = 10.f;
constexpr FLOAT FightInterval = 3.f;

class GenericFightTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorGenericFightTest"),
                                         [](FNativePackageContents& P) { P.Class<UTestBlockEvent>(); });
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AGloamAIPuppetController::StaticClass()));
    ASSERT_NE(Pawn, nullptr);
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(100, 0, 100), 34.f, 86.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    Pawn->mTargetPawn = Hero;
    Pawn->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Pawn);
    FGloamNPCCombatProfile Profile;
    Profile.mEngagementLimit = FightEngagementLimit;
    Profile.mRangedAttackInterval = FightInterval;
    Profile.mMissFactor = 0.f;
    Pawn->mNPCDefinition->mCombatProfiles.AddItem(Profile);
    Pawn->mExhaustedMoodTrigger = ConstructObject<UGloamAISchmittTrigger>(Pawn);
  }

  FGloamNPCCombatProfile& Settings() { return Pawn->mNPCDefinition->mCombatProfiles(0); }

  // An attack of the type the guard can make on the hero where he stands.
  UGloamNPCAttackInstance* AddAttack(BYTE _Type) {
    auto* Definition = ConstructObject<UGloamNPCAttack>(Pawn);
    Definition->mAttackType = _Type;
    Definition->mMinRange = 0.f;
    Definition->mMaxRange = 150.f;
    auto* Instance = ConstructObject<UGloamNPCAttackInstance>(Pawn);
    Instance->mAttack = Definition;
    Pawn->mAttacks.AddItem(Instance);
    return Instance;
  }

  template <class T> T* Make() {
    T* Behavior = Cast<T>(ConstructPooledObject(Pawn, T::StaticClass()));
    Behavior->Init(Controller);
    return Behavior;
  }
  FGenericFight* StartFight() {
    FGenericFight* Fight = Make<FGenericFight>();
    Manager->StartBehavior(Fight);
    Manager->Update(FightFrame);
    return Fight;
  }
  void Run(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) Manager->Update(FightFrame);
  }
  UBOOL IsRunning(UGloamAIBehavior* _Behavior) const { return Manager->mStartedBehaviors.FindItemIndex(_Behavior) != INDEX_NONE; }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
};

TEST_F(GenericFightTest, TheFightGoesOnWithTheEngagementTimerAtTheLimitAndEndsAboveIt) {
  struct FCase {
    FLOAT Timer;
    UBOOL bEnds;
  } const Cases[] = {{0.f, FALSE}, {FightEngagementLimit, FALSE}, {std::nextafter(FightEngagementLimit, 100.f), TRUE}};
  for (const FCase& Case : Cases) {
    Pawn->mEngagementTimer = 0.f;
    Pawn->mAttackReadiness = 1.f;
    FGenericFight* Fight = StartFight();
    ASSERT_EQ(Fight->GetState(), FGenericFight::FIGHT_HoldPosition);
    Pawn->mEngagementTimer = Case.Timer;
    Run(2);
    EXPECT_EQ(!IsRunning(Fight), Case.bEnds) << "timer " << Case.Timer;
    EXPECT_EQ(Pawn->mAttackReadiness, Case.bEnds ? 0.f : 1.f) << "timer " << Case.Timer;
    Manager->DestroyAllBehaviors();
  }
}

TEST_F(GenericFightTest, TheSupportRuleEndsTheFightOnceTheChaseHasLastedTooLongUnlessTheGuardIsDamped) {
  Settings().mFlags |= FGloamNPCCombatProfile::COMBATSETTING_SupportRule;
  Settings().mSupportChaseTime = 20.f;
  struct FCase {
    FLOAT TimeInChase;
    DWORD FightFlags;
    UBOOL bEnds;
  } const Cases[] = {
      {20.f, 0, FALSE},
      {21.f, 0, TRUE},
      {21.f, AGloamPawn_NPC::FIGHTFLAG_Damped, FALSE},
  };
  for (const FCase& Case : Cases) {
    Pawn->mEngagementTimer = 0.f;
    Pawn->mFightFlags = Case.FightFlags;
    Hero->mTimeInChase = 0.f;
    FGenericFight* Fight = StartFight();
    Hero->mTimeInChase = Case.TimeInChase;
    Run(2);
    EXPECT_EQ(!IsRunning(Fight), Case.bEnds) << "time in chase " << Case.TimeInChase << " flags " << Case.FightFlags;
    // The role tick reads the overdue timer to hand the attack order on.
    EXPECT_EQ(Pawn->mEngagementTimer, Case.bEnds ? FightEngagementLimit + 1.f : 0.f);
    Manager->DestroyAllBehaviors();
  }
}

TEST_F(GenericFightTest, AReadinessEqualToTheIntervalDoesNotStrikeOneAboveItDoes) {
  UGloamNPCAttackInstance* Attack = AddAttack(0);
  Pawn->mAttackReadiness = FightInterval;
  FGenericFight* Fight = StartFight();
  Run(3);
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_HoldPosition);
  EXPECT_EQ(Fight->mAttack, nullptr);
  EXPECT_EQ(Fight->mCandidateAttack, Attack) << "the candidate follows the target even while not ready";
  EXPECT_EQ(Pawn->mSelectedAttack, nullptr);

  Pawn->mAttackReadiness = std::nextafter(FightInterval, 100.f);
  Run(2);
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_Attack);
  EXPECT_NE(Cast<UGloamAIBehaviorGenericAttack>(Fight->mAttack), nullptr);
  EXPECT_EQ(Pawn->mSelectedAttack, Attack);
  EXPECT_FALSE(Pawn->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_ForcedMiss) << "no miss chance";
}

TEST_F(GenericFightTest, TheSpecialAttackModeOnlyPicksTheSpecialAttackAndNeverBlocks) {
  UGloamNPCAttackInstance* Ordinary = AddAttack(0);
  UGloamNPCAttackInstance* Special = AddAttack(6);
  AddAttack(3);
  FGenericFight* Fight = StartFight();
  Run();
  EXPECT_EQ(Fight->mCandidateAttack, Ordinary);

  Pawn->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_KeepAttackOrder;
  Pawn->mIncomingAttack.mFlags |= FIncomingAttack::INCOMING_Pending;
  Pawn->mIncomingAttack.mRequestFlags |= FIncomingAttack::REQUEST_Block;
  Run(2);
  EXPECT_EQ(Fight->mCandidateAttack, Special);
  EXPECT_NE(Fight->GetState(), FGenericFight::FIGHT_Block);
  EXPECT_EQ(Fight->mBlock, nullptr);
  EXPECT_TRUE(Pawn->mIncomingAttack.mRequestFlags & FIncomingAttack::REQUEST_Block) << "left for whoever blocks";

  Pawn->mAttackReadiness = FightInterval + 1.f;
  Run(2);
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_Attack);
  EXPECT_EQ(Pawn->mSelectedAttack, Special);
}

TEST_F(GenericFightTest, AnAttackNobodyAsksToBlockIsLetThrough) {
  FGenericFight* Fight = StartFight();
  Pawn->mIncomingAttack.mFlags |= FIncomingAttack::INCOMING_Pending;
  Pawn->mIncomingAttack.mAttackKind = 2;
  Pawn->mIncomingAttack.mValue = 7;
  Pawn->mIncomingAttack.mBlockingFlags |= FIncomingAttack::BLOCKING_Active;
  Run();
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_HoldPosition);
  EXPECT_EQ(Pawn->mIncomingAttack.mFlags, 0u);
  EXPECT_EQ(Pawn->mIncomingAttack.mValue, 0);
  EXPECT_EQ(Pawn->mIncomingAttack.mBlockingFlags, 0u);
}

TEST_F(GenericFightTest, ABlockRequestDuringAnAttackIsHonouredOnceTheAttackHasEnded) {
  AddAttack(0);
  Pawn->mAttackReadiness = FightInterval + 1.f;
  FGenericFight* Fight = StartFight();
  Run();
  ASSERT_EQ(Fight->GetState(), FGenericFight::FIGHT_Attack);
  UGloamAIBehavior* Attack = Fight->mAttack;
  ASSERT_NE(Attack, nullptr);

  Pawn->mIncomingAttack.mFlags |= FIncomingAttack::INCOMING_Pending;
  Pawn->mIncomingAttack.mRequestFlags |= FIncomingAttack::REQUEST_Block;
  Run(2);
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_Attack);
  EXPECT_EQ(Fight->mBlock, nullptr);

  if (IsRunning(Attack)) Attack->Complete(0);
  Run();
  EXPECT_EQ(Fight->mAttack, nullptr);
  EXPECT_EQ(Pawn->mAttackReadiness, 0.f) << "the strike's exit spends the readiness";
  EXPECT_EQ(Pawn->mSelectedAttack, nullptr);
  Run(2);
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_Block);
  EXPECT_NE(Cast<FBlockAttack>(Fight->mBlock), nullptr);
}

TEST_F(GenericFightTest, TheBlockPlaysTheBlockAnimationInTheVariantOfTheIncomingAttackKind) {
  auto* Animation = ConstructObject<UGloamCustomAction>(Pawn);
  Pawn->mAnimationTable.Empty();
  for (INT Index = 0; Index < 140; ++Index) Pawn->mAnimationTable.AddItem(Index == 137 ? Animation : nullptr);
  struct FCase {
    BYTE Kind;
    INT Variant;
  } const Cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, -1}, {200, -1}};
  for (const FCase& Case : Cases) {
    Pawn->mIncomingAttack.mAttackKind = Case.Kind;
    FBlockAttack* Block = Make<FBlockAttack>();
    Manager->StartBehavior(Block);
    Run();
    auto* Play = Cast<UGloamAIBehaviorPlayAnim>(Block->mAnimation);
    ASSERT_NE(Play, nullptr) << "kind " << (INT)Case.Kind;
    EXPECT_EQ(Play->mAnimation, Animation);
    EXPECT_EQ(Play->mStartIndex, Case.Variant) << "kind " << (INT)Case.Kind;
    EXPECT_TRUE(Pawn->mIncomingAttack.mBlockingFlags & FIncomingAttack::BLOCKING_Active);
    Manager->DestroyAllBehaviors();
  }
}

TEST_F(GenericFightTest, EndingTheBlockClearsTheIncomingAttackWhetherItPlayedOrNot) {
  auto* Spawner = Level.Spawn<AWaypointNPCSpawner>(FVector(500, 500, 100));
  ASSERT_NE(Spawner, nullptr);
  Pawn->mSpawner = Spawner;
  auto* Event = ConstructObject<UTestBlockEvent>(Spawner);
  Spawner->GeneratedEvents.AddItem(Event);
  const auto Arm = [this] {
    Pawn->mIncomingAttack.mFlags = FIncomingAttack::INCOMING_Pending;
    Pawn->mIncomingAttack.mAttackKind = 1;
    Pawn->mIncomingAttack.mValue = 3;
    Pawn->mIncomingAttack.mRequestFlags = FIncomingAttack::REQUEST_Block;
  };
  // Without a block animation the animation ends at once, and the block with it.
  Arm();
  FBlockAttack* Block = Make<FBlockAttack>();
  Manager->StartBehavior(Block);
  Run(4);
  EXPECT_FALSE(IsRunning(Block));
  EXPECT_EQ(Event->mActivations, 1);
  EXPECT_EQ(Event->mOriginator, Pawn);
  EXPECT_EQ(Event->mInstigator, Pawn);
  EXPECT_EQ(Pawn->mIncomingAttack.mFlags, 0u);
  EXPECT_EQ(Pawn->mIncomingAttack.mRequestFlags, 0u);
  EXPECT_EQ(Pawn->mIncomingAttack.mBlockingFlags, 0u);
  EXPECT_EQ(Pawn->mIncomingAttack.mValue, 0);

  // Never started.
  Arm();
  Block = Make<FBlockAttack>();
  Block->End();
  EXPECT_EQ(Pawn->mIncomingAttack.mFlags, 0u);
  EXPECT_EQ(Pawn->mIncomingAttack.mRequestFlags, 0u);
  EXPECT_EQ(Pawn->mIncomingAttack.mValue, 0);
  EXPECT_EQ(Event->mActivations, 1);
}

}  // namespace
