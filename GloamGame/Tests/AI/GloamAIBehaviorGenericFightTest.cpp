// The melee fight loop and the block under a real behaviour manager, on a small test level with
// the hero next to the guard: when the engagement ends the fight, when readiness starts a strike
// and which attacks it picks, when an incoming attack is blocked, and what the block plays and
// leaves behind.
#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "Behaviors/GloamAIBehaviorGenericMelee.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "FightRoleTestSupport.h"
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
#include "UnCollisionShapes.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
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
  // The base is not called and the unnamed arguments are ignored, so each call counts as one
  // activation and runs nothing in a sequence.
  UBOOL CheckActivate(AActor* _Originator, AActor* _Instigator, UBOOL, const TArray<INT>*, UBOOL) override {
    ++mActivations;
    mOriginator = _Originator;
    mInstigator = _Instigator;
    return TRUE;
  }
};
IMPLEMENT_CLASS(UTestBlockEvent) {}

// A body the attack line can meet: the platform's skeletal meshes take no part in the collision
// hash, so this one enters it with the pawn's cylinder; the line is then tested on its one body.
class UTestBodyMesh : public USkeletalMeshComponent {
  DECLARE_CLASS(UTestBodyMesh, USkeletalMeshComponent, 0, GloamAIBehaviorGenericFightTest)

public:
  UBOOL GetCollisionShape(FCollisionShape& _OutShape) const override {
    // The same radius and height as the hero is spawned with in SetUp; keep the two in step, or
    // the line may miss the shape where it should meet the pawn.
    _OutShape = FCollisionShape::MakeCylinder(GetOrigin(), 34.f, 86.f);
    return TRUE;
  }
};
IMPLEMENT_CLASS(UTestBodyMesh) {}

namespace {

using FGenericFight = UGloamAIBehaviorGenericFight;
using FBlockAttack = UGloamAIBehaviorCombatBlockAttack;
using FIncomingAttack = AGloamPawn_NPC::FGloamIncomingAttack;

// SetUp writes both limits into the combat settings. The tests set their timers to exactly these
// values or just above them, so they hold for other limits too.
constexpr FLOAT FightEngagementLimit = 10.f;
constexpr FLOAT FightInterval = 3.f;

// Builds on the fight role fixture, which supplies the guard, the level, the behaviour manager and
// the settings, and adds the hero as the guard's target.
class GenericFightTest : public FFightRoleTest {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorGenericFightTest"), [](FNativePackageContents& P) {
      P.Class<UTestBlockEvent>();
      P.Class<UTestBodyMesh>();
    });
    FFightRoleTest::SetUp();
    // A failed assertion in the base's SetUp only returns from that function, so it has to be
    // checked here before the guard is used.
    if (HasFatalFailure()) return;
    Pawn = NPC;
    // The hero the attack lines are drawn to, a step ahead of the guard, who faces him.
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(100, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    const FName Bone(TEXT("Bone-Spine"));
    auto* Skeleton = ConstructObject<USkeletalMesh>(Hero);
    // One bone with one box is enough for a line check. The body setup is tied to the bone by
    // name, and the box has the size of the hero's cylinder.
    Skeleton->AddBone(Bone, NAME_None, FVector(0, 0, 0));
    auto* Physics = ConstructObject<UPhysicsAsset>(Hero);
    auto* Setup = ConstructObject<URB_BodySetup>(Physics);
    Setup->BoneName = Bone;
    FKBoxElem Box;
    Box.HalfExtent = FVector(34, 34, 86);
    Setup->AggGeom.BoxElems.AddItem(Box);
    Physics->BodySetup.AddItem(Setup);
    auto* Body = ConstructObject<UTestBodyMesh>(Hero);
    Body->SkeletalMesh = Skeleton;
    Body->PhysicsAsset = Physics;
    Body->CollideActors = TRUE;
    Hero->AttachComponent(Body);
    Hero->Mesh = Body;
    // Any transforms present are dropped and replaced by one identity matrix for the one bone,
    // which puts the box at the component's origin.
    Body->SpaceBases.Empty();
    Body->SpaceBases.AddItem(FMatrix::Identity);
    Pawn->mTargetPawn = Hero;
    // Rotation zero looks along +X, and the hero stands 100 units that way.
    Pawn->Rotation = FRotator(0, 0, 0);
    Settings().mEngagementLimit = FightEngagementLimit;
    Settings().mRangedAttackInterval = FightInterval;
    Mood(Pawn->mExhaustedMoodTrigger, FALSE);
  }

  // An attack of the type the guard can make on the hero where he stands.
  UGloamNPCAttackInstance* AddAttack(BYTE _Type) {
    auto* Definition = ConstructObject<UGloamNPCAttack>(Pawn);
    Definition->mAttackType = _Type;
    // The range of 0 to 150 takes in the hero at 100 units, so distance does not rule the attack
    // out.
    Definition->mMinRange = 0.f;
    Definition->mMaxRange = 150.f;
    auto* Instance = ConstructObject<UGloamNPCAttackInstance>(Pawn);
    Instance->mAttack = Definition;
    Pawn->mAttacks.AddItem(Instance);
    return Instance;
  }
  FGenericFight* StartFight() { return Run(Make<FGenericFight>()); }
  UBOOL IsRunning(UGloamAIBehavior* _Behavior) const {
    // Looks the pointer up in the manager's list without following it, so it can also be asked
    // about a behaviour that has already ended.
    return Behaviors->mStartedBehaviors.FindItemIndex(_Behavior) != INDEX_NONE;
  }

  AGloamPawn_NPC* Pawn = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
};

TEST_F(GenericFightTest, TheFightGoesOnWithTheEngagementTimerAtTheLimitAndEndsAboveIt) {
  // The third case uses the next float above the limit, so the comparison has to be a strict
  // "greater than": 10 goes on, and the smallest step above 10 ends the fight.
  struct FCase {
    FLOAT Timer;
    UBOOL bEnds;
  } const Cases[] = {{0.f, FALSE}, {FightEngagementLimit, FALSE}, {std::nextafter(FightEngagementLimit, 100.f), TRUE}};
  for (const FCase& Case : Cases) {
    Pawn->mEngagementTimer = 0.f;
    // Below the interval of 3, so no strike starts, but not 0, so that the reset at the fight's
    // end can be seen.
    Pawn->mAttackReadiness = 1.f;
    FGenericFight* Fight = StartFight();
    ASSERT_EQ(Fight->GetState(), FGenericFight::FIGHT_HoldPosition);
    // Raised only once the fight is holding its position, so the case tests a running fight and
    // not its start.
    Pawn->mEngagementTimer = Case.Timer;
    Tick(2);
    EXPECT_EQ(!IsRunning(Fight), Case.bEnds) << "timer " << Case.Timer;
    EXPECT_EQ(Pawn->mAttackReadiness, Case.bEnds ? 0.f : 1.f) << "timer " << Case.Timer;
    Behaviors->DestroyAllBehaviors();
  }
}

TEST_F(GenericFightTest, TheSupportRuleEndsTheFightOnceTheChaseHasLastedTooLongUnlessTheGuardIsDamped) {
  // The chase may last 20 s under this rule: exactly 20 is still allowed, 21 ends the fight, and
  // the damped flag lifts the rule.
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
    // Needed for each case: the second one leaves the timer at 11, above the limit of 10, and that
    // alone would end the third fight.
    Pawn->mEngagementTimer = 0.f;
    Pawn->mFightFlags = Case.FightFlags;
    Hero->mTimeInChase = 0.f;
    FGenericFight* Fight = StartFight();
    Hero->mTimeInChase = Case.TimeInChase;
    Tick(2);
    EXPECT_EQ(!IsRunning(Fight), Case.bEnds) << "time in chase " << Case.TimeInChase << " flags " << Case.FightFlags;
    // The role tick reads the overdue timer to hand the attack order on.
    EXPECT_EQ(Pawn->mEngagementTimer, Case.bEnds ? FightEngagementLimit + 1.f : 0.f);
    Behaviors->DestroyAllBehaviors();
  }
}

TEST_F(GenericFightTest, AReadinessEqualToTheIntervalDoesNotStrikeOneAboveItDoes) {
  UGloamNPCAttackInstance* Attack = AddAttack(0);
  // Exactly the interval, which is not enough: the strike needs a readiness strictly above 3.
  Pawn->mAttackReadiness = FightInterval;
  FGenericFight* Fight = StartFight();
  Tick(3);
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_HoldPosition);
  EXPECT_EQ(Fight->mAttack, nullptr);
  EXPECT_EQ(Fight->mCandidateAttack, Attack) << "the candidate follows the target even while not ready";
  EXPECT_EQ(Pawn->mSelectedAttack, nullptr);

  // The smallest float above the interval is already enough, and the candidate found while holding
  // becomes the selected attack.
  Pawn->mAttackReadiness = std::nextafter(FightInterval, 100.f);
  Tick(2);
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_Attack);
  EXPECT_NE(Cast<UGloamAIBehaviorGenericAttack>(Fight->mAttack), nullptr);
  EXPECT_EQ(Pawn->mSelectedAttack, Attack);
  EXPECT_FALSE(Pawn->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_ForcedMiss) << "no miss chance";
}

TEST_F(GenericFightTest, TheSpecialAttackModeOnlyPicksTheSpecialAttackAndNeverBlocks) {
  UGloamNPCAttackInstance* Ordinary = AddAttack(0);
  UGloamNPCAttackInstance* Special = AddAttack(6);
  // A third type that should be picked in neither mode, so a choice of simply the last attack in
  // the list would show.
  AddAttack(3);
  FGenericFight* Fight = StartFight();
  Tick();
  EXPECT_EQ(Fight->mCandidateAttack, Ordinary);

  // This flag is what puts the fight into the special attack mode. The pending attack with its
  // block request would lead to the block in the ordinary mode.
  Pawn->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_KeepAttackOrder;
  Pawn->mIncomingAttack.mFlags |= FIncomingAttack::INCOMING_Pending;
  Pawn->mIncomingAttack.mRequestFlags |= FIncomingAttack::REQUEST_Block;
  Tick(2);
  EXPECT_EQ(Fight->mCandidateAttack, Special);
  EXPECT_NE(Fight->GetState(), FGenericFight::FIGHT_Block);
  EXPECT_EQ(Fight->mBlock, nullptr);
  EXPECT_TRUE(Pawn->mIncomingAttack.mRequestFlags & FIncomingAttack::REQUEST_Block) << "left for whoever blocks";

  // The interval plus 1 gives 4, clearly above the 3 needed for a strike.
  Pawn->mAttackReadiness = FightInterval + 1.f;
  Tick(2);
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_Attack);
  EXPECT_EQ(Pawn->mSelectedAttack, Special);
}

TEST_F(GenericFightTest, AnAttackNobodyAsksToBlockIsLetThrough) {
  FGenericFight* Fight = StartFight();
  Pawn->mIncomingAttack.mFlags |= FIncomingAttack::INCOMING_Pending;
  // The kind is set but no block is requested. The value and the blocking flag start out non-zero
  // so that their clearing can be seen.
  Pawn->mIncomingAttack.mAttackKind = 2;
  Pawn->mIncomingAttack.mValue = 7;
  Pawn->mIncomingAttack.mBlockingFlags |= FIncomingAttack::BLOCKING_Active;
  Tick();
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_HoldPosition);
  EXPECT_EQ(Pawn->mIncomingAttack.mFlags, 0u);
  EXPECT_EQ(Pawn->mIncomingAttack.mValue, 0);
  EXPECT_EQ(Pawn->mIncomingAttack.mBlockingFlags, 0u);
}

TEST_F(GenericFightTest, ABlockRequestDuringAnAttackIsHonouredOnceTheAttackHasEnded) {
  AddAttack(0);
  Pawn->mAttackReadiness = FightInterval + 1.f;
  FGenericFight* Fight = StartFight();
  Tick();
  ASSERT_EQ(Fight->GetState(), FGenericFight::FIGHT_Attack);
  UGloamAIBehavior* Attack = Fight->mAttack;
  ASSERT_NE(Attack, nullptr);

  Pawn->mIncomingAttack.mFlags |= FIncomingAttack::INCOMING_Pending;
  Pawn->mIncomingAttack.mRequestFlags |= FIncomingAttack::REQUEST_Block;
  // Two updates with the request waiting: the strike is not broken off, and the request is not
  // dropped either, since the block still comes at the end of this test.
  Tick(2);
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_Attack);
  EXPECT_EQ(Fight->mBlock, nullptr);

  // The strike may have ended by itself in the updates above, so it is completed only if the
  // manager still has it.
  if (IsRunning(Attack)) Attack->Complete(0);
  Tick();
  ASSERT_FALSE(IsRunning(Attack));
  EXPECT_EQ(Fight->mAttack, nullptr);
  // The strike state sees its child gone and goes back to the position (2, then 1 at once: no
  // position to walk to); the block waits for the next frame's check.
  Tick();
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_HoldPosition);
  EXPECT_EQ(Pawn->mAttackReadiness, 0.f) << "the strike's exit spends the readiness";
  EXPECT_EQ(Pawn->mSelectedAttack, nullptr);
  EXPECT_EQ(Fight->mBlock, nullptr);
  Tick();
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_Block);
  EXPECT_NE(Cast<FBlockAttack>(Fight->mBlock), nullptr);
  Tick();
  EXPECT_TRUE(Pawn->mIncomingAttack.mBlockingFlags & FIncomingAttack::BLOCKING_Active) << "the block has started";
}

TEST_F(GenericFightTest, TheMissChanceMarksTheStrikeAsAForcedMiss) {
  AddAttack(0);
  // The strike in the readiness test leaves this setting alone and carries no forced miss; here
  // the mark is there after the first update of the fight.
  Settings().mMissFactor = 1.5f;
  Pawn->mAttackReadiness = FightInterval + 1.f;
  StartFight();
  Tick();
  EXPECT_TRUE(Pawn->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_ForcedMiss);
}

TEST_F(GenericFightTest, TheGuardWalksToItsFightPositionFollowsItAndHoldsOnceThereFacingTheHero) {
  Pawn->mTargetDescriptor.mKind = FGloamNPCTargetDescriptor::KIND_Hero;
  Pawn->PositionKind = UGloamASGPManager::POSITION_ClientCenter;
  // The kind is set before the pawn joins, and the slot takes it over only in the update that
  // follows. Without that update the fight would have no position to walk to.
  Game->HeroPositionManager->AddNPC(Pawn);
  // The manager's next update gives its slot the kind.
  Game->HeroPositionManager->UpdateSlots(0.f);
  Pawn->mCombatMovementMode = 3;
  const FVector Start = Pawn->Location;
  // The position is 300 units to the guard's side, too far to count as reached, so the fight
  // begins with a walk.
  Game->HeroPositionClient->mRealCenter = Start + FVector(0, 300, 0);
  FGenericFight* Fight = StartFight();
  Tick();
  ASSERT_EQ(Fight->GetState(), FGenericFight::FIGHT_Approach);
  auto* Walk = Cast<UGloamAIBehaviorGoto>(Fight->mApproach);
  ASSERT_NE(Walk, nullptr);
  EXPECT_EQ(Walk->GetDestination(), Start + FVector(0, 300, 0));
  EXPECT_EQ(Walk->mMovementMode, 3);

  // The hero moves, and his positioning with him.
  Game->HeroPositionClient->mRealCenter = Pawn->Location + FVector(0, -200, 0);
  Tick();
  // The same walk gets the new destination; the fight does not end it and start another.
  ASSERT_EQ(Fight->mApproach, Walk);
  EXPECT_EQ(Walk->GetDestination(), Pawn->Location + FVector(0, -200, 0));

  // There, and the hero ahead: the walk ends and the guard holds.
  Game->HeroPositionClient->mRealCenter = Pawn->Location + FVector(10, 0, 0);
  Tick(3);
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_HoldPosition);
  EXPECT_EQ(Fight->mApproach, nullptr);

  // Turned away from the hero at the same spot: it is not in attack position.
  Pawn->Rotation = FRotator(0, 32768, 0);
  Tick();
  EXPECT_EQ(Fight->GetState(), FGenericFight::FIGHT_Approach);
}

TEST_F(GenericFightTest, TheBlockPlaysTheBlockAnimationInTheVariantOfTheIncomingAttackKind) {
  auto* Animation = ConstructObject<UGloamCustomAction>(Pawn);
  Pawn->mAnimationTable.Empty();
  // Only entry 137 holds an animation, so a block that read any other entry would get null and
  // fail the comparison below.
  for (INT Index = 0; Index < 140; ++Index) Pawn->mAnimationTable.AddItem(Index == 137 ? Animation : nullptr);
  struct FCase {
    // Kinds 0 to 3 give the variant of the same number and 4 shares variant 3. For 5 and above,
    // tried with 5 and 200, the start index is -1.
    BYTE Kind;
    INT Variant;
  } const Cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, -1}, {200, -1}};
  for (const FCase& Case : Cases) {
    Pawn->mIncomingAttack.mAttackKind = Case.Kind;
    FBlockAttack* Block = Make<FBlockAttack>();
    Behaviors->StartBehavior(Block);
    Tick();
    auto* Play = Cast<UGloamAIBehaviorPlayAnim>(Block->mAnimation);
    ASSERT_NE(Play, nullptr) << "kind " << (INT)Case.Kind;
    EXPECT_EQ(Play->mAnimation, Animation);
    EXPECT_EQ(Play->mStartIndex, Case.Variant) << "kind " << (INT)Case.Kind;
    EXPECT_TRUE(Pawn->mIncomingAttack.mBlockingFlags & FIncomingAttack::BLOCKING_Active);
    Behaviors->DestroyAllBehaviors();
  }
}

TEST_F(GenericFightTest, EndingTheBlockClearsTheIncomingAttackWhetherItPlayedOrNot) {
  auto* Spawner = Level.Spawn<AWaypointNPCSpawner>(FVector(500, 500, 100));
  ASSERT_NE(Spawner, nullptr);
  Pawn->mSpawner = Spawner;
  auto* Event = ConstructObject<UTestBlockEvent>(Spawner);
  // The block reaches its event through the guard's spawner, so the event has to be in that
  // spawner's list before the block starts.
  Spawner->GeneratedEvents.AddItem(Event);
  // Called before each half because ending a block wipes these fields. They are all non-zero, so
  // every clearing can be seen.
  const auto Arm = [this] {
    Pawn->mIncomingAttack.mFlags = FIncomingAttack::INCOMING_Pending;
    Pawn->mIncomingAttack.mAttackKind = 1;
    Pawn->mIncomingAttack.mValue = 3;
    Pawn->mIncomingAttack.mRequestFlags = FIncomingAttack::REQUEST_Block;
  };
  // Without a block animation the animation ends at once, and the block with it.
  Arm();
  FBlockAttack* Block = Make<FBlockAttack>();
  Behaviors->StartBehavior(Block);
  Tick(4);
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
  // End is called on a block that was made but not started. It still has to clear the incoming
  // attack, or the request would stay behind for the next fight, while the event count stays at 1.
  Block->End();
  EXPECT_EQ(Pawn->mIncomingAttack.mFlags, 0u);
  EXPECT_EQ(Pawn->mIncomingAttack.mRequestFlags, 0u);
  EXPECT_EQ(Pawn->mIncomingAttack.mValue, 0);
  EXPECT_EQ(Event->mActivations, 1);
}

}  // namespace
