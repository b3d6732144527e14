// The boss's explosive arrow under a real behaviour manager: what makes it give up at once, and the
// shot itself, which leaves from the ranged attack's launch offset and flies at the led target.
#include "Behaviors/GloamAIBehaviorRVKFireExplosiveArrow.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamProjectile.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnTargetPoint.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

// An attack that plays until it is asked to complete.
class UArrowTestAttack : public UGloamAIBehavior {
  DECLARE_CLASS(UArrowTestAttack, UGloamAIBehavior, 0, GloamAIBehaviorRVKFireExplosiveArrowTest)
};
IMPLEMENT_CLASS(UArrowTestAttack) {}

// The real arrow behaviour with just its attack replaced, so a test decides when the shot is
// released and when the attack ends.
class UArrowTestFireArrow : public UGloamAIBehaviorRVKFireExplosiveArrow {
  DECLARE_CLASS(UArrowTestFireArrow, UGloamAIBehaviorRVKFireExplosiveArrow, 0, GloamAIBehaviorRVKFireExplosiveArrowTest)

public:
  UClass* GetAttackClass() const override { return UArrowTestAttack::StaticClass(); }
};
IMPLEMENT_CLASS(UArrowTestFireArrow) {}

namespace {

// Seconds per simulated frame.
constexpr FLOAT ArrowFrame = 0.1f;

class GloamAIBehaviorRVKFireExplosiveArrowTest : public testing::Test {
protected:
  // Sets up a boss with a behaviour manager and a plain target point, but no attack. Each test
  // adds the attack it needs, since which one he has is part of what is tested.
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorRVKFireExplosiveArrowTest"), [](FNativePackageContents& P) {
      P.Class<UArrowTestAttack>();
      P.Class<UArrowTestFireArrow>();
    });
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Boss = Cast<AGloamPawn_RVK>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_RVK::StaticClass(),
                                                AGloamAIPuppetController::StaticClass()));
    ASSERT_TRUE(Boss);
    Controller = Cast<AGloamAIController>(Boss->Controller);
    Behaviors = ConstructObject<UGloamAIBehaviorManager>(Boss);
    Behaviors->Init(Controller);
    Controller->mBehaviorManager = Behaviors;
    // A thousand units in front of him at his own spawn height. It does not move by itself, so a
    // test that wants a lead writes its velocity.
    Target = Level.Spawn<ATargetPoint>(FVector(1000, 0, 100));
    ASSERT_TRUE(Target);
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  // A ranged attack (type 3, from the neck) or a close-combat one (type 0). The boss asks for it at
  // his own neck, no ground distance away: the band starts below 0.
  UGloamNPCAttack* GiveAttack(BYTE _Type, UClass* _Class = UGloamNPCAttack::StaticClass()) {
    auto* Definition = Cast<UGloamNPCAttack>(UObject::StaticConstructObject(_Class, Boss));
    // Type and class are separate on purpose: one test gives a ranged class with the close-combat
    // type, another the ranged type with the base class, and each fails at a different step.
    Definition->mAttackType = _Type;
    Definition->mMinRange = -1.f;
    Definition->mMaxRange = 2000.f;
    auto* Attack = ConstructObject<UGloamNPCAttackInstance>(Boss);
    Attack->mAttack = Definition;
    // Not zero, so that the reset at the start of the behaviour can be seen.
    Attack->mUseCount = 3;
    Boss->mAttacks.AddItem(Attack);
    // Returns the definition and not the instance, because the muzzle offset is set on the
    // definition.
    return Definition;
  }
  // Starts the behaviour without updating it. The target must be set before the start, while a
  // test can still set the projectile template before the first frame.
  UGloamAIBehaviorRVKFireExplosiveArrow* Run(UClass* _Class, AActor* _Target) {
    auto* Arrow = Cast<UGloamAIBehaviorRVKFireExplosiveArrow>(ConstructPooledObject(Boss, _Class));
    Arrow->Init(Controller);
    Arrow->mTarget = _Target;
    Behaviors->StartBehavior(Arrow);
    return Arrow;
  }
  // Counts by owner, so the unowned template is left out.
  INT CountShots() const {
    INT Count = 0;
    for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
      if (It->Owner == Boss) ++Count;
    }
    return Count;
  }
  // True only while the arrow has a listener and that listener is registered with the boss; one
  // without the other does not count.
  UBOOL ListensToProjectiles(const UGloamAIBehaviorRVKFireExplosiveArrow* _Arrow) const {
    return _Arrow->mProjectileListener && Boss->mAttackListeners.ContainsItem(_Arrow->mProjectileListener);
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("ExplosiveArrowMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_RVK* Boss = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Behaviors = nullptr;
  ATargetPoint* Target = nullptr;
};

// Each case lacks one thing the arrow needs. It must still start and reset the boss's attacks, but
// end as succeeded within three frames, so that whatever waits for it can go on.
TEST_F(GloamAIBehaviorRVKFireExplosiveArrowTest, WithoutATargetOrAnAttackOfFilterSixItSucceedsAtOnceWithoutShooting) {
  struct Case {
    const char* Name;
    UBOOL bTarget;
    INT Type;  // -1: no attack
  };
  const Case Cases[] = {
      {"no target", FALSE, 3},
      {"no attack", TRUE, -1},
      {"only a close-combat attack", TRUE, 0},
  };
  for (const Case& C : Cases) {
    // Removes the previous case's attack, which would otherwise serve the next one.
    Boss->mAttacks.Empty();
    // The class is a ranged one even for type 0, so it is the type that rules the attack out.
    if (C.Type >= 0) GiveAttack((BYTE)C.Type, UGloamNPCRangedAttack::StaticClass());
    UGloamAIBehaviorRVKFireExplosiveArrow* Arrow = Run(UArrowTestFireArrow::StaticClass(), C.bTarget ? Target : nullptr);
    for (INT i = 0; i < 3 && !Arrow->IsSucceeded(); ++i) {
      Behaviors->Update(ArrowFrame);
      // Checked after each frame, because an attack that was started and dropped again would not
      // show at the end.
      EXPECT_FALSE(Arrow->mAttack) << C.Name << ": no attack is played";
    }
    EXPECT_TRUE(Arrow->IsStarted()) << C.Name;
    if (C.Type >= 0) {
      EXPECT_EQ(Boss->mAttacks(0)->mUseCount, 0) << C.Name << ": the attacks are reset at the start";
    }
    EXPECT_TRUE(Arrow->IsSucceeded()) << C.Name;
    EXPECT_FALSE(ListensToProjectiles(Arrow)) << C.Name;
    EXPECT_FALSE(Boss->mbFightActive) << C.Name;
    // Sent after the behaviour is over: a listener left behind would launch an arrow here.
    Boss->NotifyProjectileActivated();
    EXPECT_EQ(CountShots(), 0) << C.Name;
    Behaviors->DestroyAllBehaviors();
  }
}

// Follows one arrow from start to finish: the attack begins, its release launches the projectile,
// the counters change, and the end of the attack clears the focus, the listener and the selected
// attack.
TEST_F(GloamAIBehaviorRVKFireExplosiveArrowTest, TheShotLeavesFromTheLaunchOffsetAndFliesAtTheLedTarget) {
  auto* Template = Level.Spawn<AGloamProjectile>(FVector(0, 0, -500));
  ASSERT_TRUE(Template);
  // A slow arrow and a long frame make the lead large enough to see.
  Template->mSettings = ConstructObject<UGloamProjectileSettings>(UObject::GetTransientPackage());
  Template->mSettings->mSpeed = 0.05f;
  // The lead is scaled by the world's frame time, so this value goes straight into the expected
  // result below.
  GWorld->GetWorldInfo()->DeltaSeconds = 0.5f;
  Target->Velocity = FVector(0, 300, 0);
  auto* Ranged = Cast<UGloamNPCRangedAttack>(GiveAttack(3, UGloamNPCRangedAttack::StaticClass()));
  Ranged->mMuzzleOffset = FVector(0, 0, 150);

  // Spread shots have no say here; the arrow takes a lit shot and rearms the arrow counter.
  Boss->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
  Boss->mShotCounter = 2;
  Boss->mExplosiveArrowCounterReset = 5.f;

  UGloamAIBehaviorRVKFireExplosiveArrow* Arrow = Run(UArrowTestFireArrow::StaticClass(), Target);
  Arrow->mProjectileTemplate = Template;
  // Two frames bring the behaviour to its shooting state, with the attack running as its child.
  Behaviors->Update(ArrowFrame);
  Behaviors->Update(ArrowFrame);
  ASSERT_EQ(Arrow->GetState(), UGloamAIBehaviorRVKFireExplosiveArrow::ARROW_Shoot);
  EXPECT_TRUE(Boss->mbFightActive);
  ASSERT_TRUE(Cast<UArrowTestAttack>(Arrow->mAttack));
  EXPECT_EQ(Behaviors->mLeafBehavior, Arrow->mAttack);
  EXPECT_EQ(Boss->GetFocusTarget(NPCFOCUS_Body), Target) << "he turns to the target";

  // The attack's animation releases the arrow.
  Boss->NotifyProjectileActivated();
  AGloamProjectile* Shot = nullptr;
  for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
    if (It->Owner == Boss) Shot = *It;
  }
  ASSERT_TRUE(Shot);
  EXPECT_EQ(CountShots(), 1);
  EXPECT_EQ(Shot->Instigator, Boss);
  // An offset height of 150 puts the muzzle 150 - 90 = 60 units above the boss's location.
  const FVector Muzzle = Boss->Location + FVector(0, 0, 150 - 90);
  EXPECT_NEAR((Shot->Location - Muzzle).Size(), 0.f, 0.01f);
  // The lead time uses the distance from this launch point, while the flight direction below is
  // measured from the muzzle.
  const FVector From = Arrow->GetLaunchPoint();
  // With about 1000 units to the target, the speed term is 0.05 * 2 * 100 = 10, so the lead is
  // about 1000 / 10 * 0.5 = 50 units.
  const FLOAT Lead = (Target->Location - From).Size() / (0.05f * 2.f * 100.f) * 0.5f;
  const FVector Led = Target->Location + FVector(0, 1, 0) * Lead;
  // Makes sure the next check means something: a lead this large turns the direction by far more
  // than its tolerance of 1e-3.
  ASSERT_GT(Lead, 20.f);
  EXPECT_LT((Shot->Velocity.SafeNormal() - (Led - Muzzle).SafeNormal()).Size(), 1e-3f) << "flies at the led target";
  EXPECT_TRUE(Shot->IsInFlight());
  EXPECT_EQ(Boss->mShotCounter, 1);
  EXPECT_EQ(Boss->mExplosiveArrowCounter, 5.f);

  // Once the attack is over the behaviour finishes and stops listening.
  Arrow->mAttack->Complete(0);
  for (INT i = 0; i < 4 && !Arrow->IsSucceeded(); ++i) Behaviors->Update(ArrowFrame);
  EXPECT_TRUE(Arrow->IsSucceeded());
  EXPECT_FALSE(ListensToProjectiles(Arrow));
  EXPECT_EQ(Boss->GetFocusComponent(NPCFOCUS_Body), nullptr) << "the turn ends with the shot";
  EXPECT_FALSE(Boss->mbFightActive);
  EXPECT_EQ(Boss->mSelectedAttack, nullptr) << "the shot's attack is forgotten";
}

// Type 3 is enough for the attack to be chosen and played, but the definition has the base class,
// so the release finds no ranged attack to launch from.
TEST_F(GloamAIBehaviorRVKFireExplosiveArrowTest, AnAttackThatIsNotARangedOneReleasesNothing) {
  GiveAttack(3);
  UGloamAIBehaviorRVKFireExplosiveArrow* Arrow = Run(UArrowTestFireArrow::StaticClass(), Target);
  Behaviors->Update(ArrowFrame);
  Behaviors->Update(ArrowFrame);
  // Without this check, a count of zero could also mean that no attack was ever played.
  ASSERT_TRUE(Arrow->mAttack);
  Boss->NotifyProjectileActivated();
  EXPECT_EQ(CountShots(), 0);
}

// Completing the parent must end the child at once. The manager lets go of its root only in a
// later update, so that part gets a few frames.
TEST_F(GloamAIBehaviorRVKFireExplosiveArrowTest, CompletingItWhileTheAttackPlaysEndsTheAttackAndThenSucceeds) {
  GiveAttack(3, UGloamNPCRangedAttack::StaticClass());
  UGloamAIBehaviorRVKFireExplosiveArrow* Arrow = Run(UArrowTestFireArrow::StaticClass(), Target);
  Behaviors->Update(ArrowFrame);
  Behaviors->Update(ArrowFrame);
  // Kept in a local, so the check does not depend on the arrow still holding its attack after
  // completion.
  UGloamAIBehavior* Attack = Arrow->mAttack;
  ASSERT_TRUE(Attack);
  Arrow->Complete(0);
  EXPECT_TRUE(Attack->IsEnded());
  EXPECT_TRUE(Arrow->IsEnded());
  EXPECT_FALSE(ListensToProjectiles(Arrow));
  for (INT i = 0; i < 4 && Behaviors->mRootBehavior; ++i) Behaviors->Update(ArrowFrame);
  EXPECT_EQ(Behaviors->mRootBehavior, nullptr) << "ended once its attack was";
}

}  // namespace
