// The boss's fight under a real behaviour manager: the lighting before lit shots and the shots it
// gives, a fight completed while lighting, the phase change before everything else, the retreat
// candidates, and where his projectiles fly (lit or not, led or not).
#include "Behaviors/GloamAIBehaviorRVKFight.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAIRVKLightSource.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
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
  // Points the test lets him reach while mbReachAll is FALSE. An empty list then makes every point
  // unreachable.
  TArray<FVector> mReachable;
  UBOOL mbReachAll = TRUE;

  // Reports the end point as reached and the ray as clear for any pair of points, so what a test
  // gets depends on CanReachPoint alone and not on a built navigation mesh.
  UBOOL NavRaycast(const FVector& /*_From*/, const FVector& _To, FVector& _OutReached) const override {
    _OutReached = _To;
    return TRUE;
  }
  UBOOL CanReachPoint(const FVector& _Point) const override {
    if (mbReachAll) return TRUE;
    for (const FVector& Point : mReachable) {
      // Compares squared lengths, so a point counts when it lies less than one unit from an
      // allowed one. The fight works its points out from location and rotation, and an exact
      // comparison could fail on rounding.
      if ((Point - _Point).SizeSquared() < 1.f) return TRUE;
    }
    return FALSE;
  }
};
IMPLEMENT_CLASS(ATestBoss) {}

// The fight, recording every state it enters.
class UTestBossFight : public UGloamAIBehaviorRVKFight {
  DECLARE_CLASS(UTestBossFight, UGloamAIBehaviorRVKFight, 0, GloamAIBehaviorRVKFightTest)

public:
  // State ids in the order they were entered, repeats included. Run empties it first, while
  // RunFight leaves the entries of the first frame in it.
  TArray<INT> mEntered;
  // The bark the phase change asked for.
  UGloamAIBarkRequest* mPhaseBark = nullptr;
  // Notes the entry before the base class handles it, so the list keeps entry order even if the
  // handler itself moves on to another state. The handler's answer is passed back unchanged.
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override {
    if (_Kind == GloamFSMCall_Enter) mEntered.AddItem(_State);
    const UBOOL bHandled = UGloamAIBehaviorRVKFight::UpdateFSM(_Kind, _State, _DeltaTime);
    // Read after the base call, because entering the phase change is what asks for the bark.
    // Keeping the pointer here lets a test look at the request frames later; the cast gives null
    // for any other kind of request.
    if (_Kind == GloamFSMCall_Enter && _State == RVKFIGHT_PhaseChange) mPhaseBark = Cast<UGloamAIBarkRequest>(mBarkRequest);
    return bHandled;
  }
};
IMPLEMENT_CLASS(UTestBossFight) {}

namespace {

// Seconds per simulated frame: the limit of 30 frames in the lighting test is therefore 3 seconds.
constexpr FLOAT FightFrame = 0.1f;
using UFight = UTestBossFight;

class GloamAIBehaviorRVKFightTest : public testing::Test {
protected:
  // Builds the scene from the ground up: the floor before the level is built, the game before its
  // managers, and the boss before the objects that take him as outer. The hero and the lamp come
  // last and are handed to the boss directly, so no perception or level script has to find them.
  void SetUp() override {
    // SetUp runs again for each test in the same process, so the package is registered just the
    // first time.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAIBehaviorRVKFightTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorRVKFightTest"),
                                           [](FNativePackageContents& P) {
        P.Class<ATestBoss>();
        P.Class<UTestBossFight>();
      });
    }
    Level.AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    // The game is reached through this global, so it is set before the managers are created and
    // put back in TearDown.
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    Boss = Cast<ATestBoss>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, ATestBoss::StaticClass(),
                                           AGloamAIPuppetController::StaticClass()));
    ASSERT_TRUE(Boss);
    Controller = Cast<AGloamAIController>(Boss->Controller);
    // The manager and the controller need each other: Init gives the manager its controller, and
    // the assignment below lets the controller find the manager.
    Behaviors = ConstructObject<UGloamAIBehaviorManager>(Boss);
    Behaviors->Init(Controller);
    Controller->mBehaviorManager = Behaviors;
    Boss->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Boss);
    // One default profile, so that the definition's profile list is not empty.
    Boss->mNPCDefinition->mCombatProfiles.AddItem(FGloamNPCCombatProfile());
    Boss->mCombatClass = AGloamPawn_NPC::COMBATCLASS_Ranged;
    Boss->mCombatStyle = AGloamPawn_NPC::COMBATSTYLE_Ranged;
    Boss->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_InHeroRoom;
    // A hero the shots' line test finds.
    Hero = Level.SpawnPawn(FVector(600, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                           AGloamPlayerController::StaticClass());
    ASSERT_TRUE(Hero);
    Boss->mTargetPawn = Hero;
    Light = Level.Spawn<AGloamAIRVKLightSource>(FVector(0, 0, 200));
    ASSERT_TRUE(Light);
    Boss->mLightSource = Light;
  }
  // Runs before the fixture's members are destroyed, so the global stops pointing at this level's
  // game before the level goes away.
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  // Starts a fight and plays exactly one frame of it. Anything the first decision depends on
  // (phase, flags, lamp, shot counter) must be set before this call; the chosen attack must be set
  // after it, because the start clears it. The two template speeds differ so that a shot's speed
  // tells which template it came from.
  UFight* RunFight() {
    auto* Fight = Cast<UFight>(ConstructPooledObject(Boss, UFight::StaticClass()));
    Fight->Init(Controller);
    Fight->mProjectileTemplates[UFight::PROJECTILE_Unlit] = MakeTemplate(1000.f);
    Fight->mProjectileTemplates[UFight::PROJECTILE_Lit] = MakeTemplate(2000.f);
    Behaviors->StartBehavior(Fight);
    // Its start (which forgets the attacks he had chosen) and its first frame.
    Behaviors->Update(FightFrame);
    return Fight;
  }
  // The template is a real projectile, placed far below the floor. It gets no owner here, so Shots
  // does not count it.
  AGloamProjectile* MakeTemplate(FLOAT _Speed) {
    auto* Template = Level.Spawn<AGloamProjectile>(FVector(0, 0, -1000));
    Template->mSettings = ConstructObject<UGloamProjectileSettings>(UObject::GetTransientPackage());
    Template->mSettings->mSpeed = _Speed;
    return Template;
  }
  // Gives the boss a ranged attack whose reach of 3000 easily covers the 600 units to the hero.
  // The instance is returned so that a test can make it the current attack.
  UGloamNPCAttackInstance* GiveShot() {
    auto* Definition = ConstructObject<UGloamNPCRangedAttack>(Boss);
    Definition->mAttackType = UGloamNPCAttack::ATTACKTYPE_Ranged;
    Definition->mMaxRange = 3000.f;
    auto* Attack = ConstructObject<UGloamNPCAttackInstance>(Boss);
    Attack->mAttack = Definition;
    Boss->mAttacks.AddItem(Attack);
    return Attack;
  }
  // Collects the projectiles the boss owns. Tests compare the count with an earlier one and read
  // the new shots from the end of the list.
  TArray<AGloamProjectile*> Shots() const {
    TArray<AGloamProjectile*> Out;
    for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
      if (It->Owner == Boss) Out.AddItem(*It);
    }
    return Out;
  }
  // The states the fight enters over the frames.
  TArray<INT> Run(UFight* _Fight, INT _Frames) {
    // Emptied first, so the result holds only what these frames entered. It is returned by value
    // and does not change when the fight runs on.
    _Fight->mEntered.Empty();
    for (INT i = 0; i < _Frames; ++i) Behaviors->Update(FightFrame);
    return _Fight->mEntered;
  }
  // Gives the first position of a state, or INDEX_NONE. Comparing two positions shows which state
  // was entered first.
  static INT Find(const TArray<INT>& _States, INT _State) { return _States.FindItemIndex(_State); }

  // Initialised when the fixture is constructed, before SetUp replaces the global.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("BossFightMap")};
  AGloamGameInfo* Game = nullptr;
  ATestBoss* Boss = nullptr;
  APawn* Hero = nullptr;
  AGloamAIRVKLightSource* Light = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Behaviors = nullptr;
};

// Goes through one full cycle with a single fight: lit shots are used up, the lamp goes out, both
// lighting states run before the next shot, and at last an unlit shot is fired. Later parts rely
// on the counter and the shot total left by the earlier ones.
TEST_F(GloamAIBehaviorRVKFightTest, LitShotsGoStraightToTheShotAndAfterThreeLaunchesHeLightsHisLampFirst) {
  UGloamNPCAttackInstance* Shot = GiveShot();
  Boss->mShotCounter = 3;
  Light->SetLightEnabled(TRUE);
  Boss->mAttackReadiness = 10.f;
  UFight* Fight = RunFight();
  // The shot the choice finds under way.
  Boss->mSelectedAttack = Boss->mCurrentAttack = Shot;
  // Set again after RunFight's frame, so the next choice starts from a known readiness.
  Boss->mAttackReadiness = 10.f;
  TArray<INT> States = Run(Fight, 2);
  EXPECT_NE(Find(States, UFight::RVKFIGHT_RangedAttack), INDEX_NONE);
  EXPECT_EQ(Find(States, UFight::RVKFIGHT_LightFirst), INDEX_NONE) << "lit shots left: no lighting";

  // Three launches of lit shots, each from the lit template.
  const INT Before = Shots().Num();
  for (INT Launch = 0; Launch < 3; ++Launch) {
    // A launch needs an attack under way, as the end of this test shows, so it is set again for
    // each one.
    Boss->mCurrentAttack = Shot;
    // Called directly in place of the attack animation's release. The counter goes 3, 2, 1, 0 over
    // the three passes.
    Fight->OnProjectileActivated(Boss);
  }
  const TArray<AGloamProjectile*> Fired = Shots();
  ASSERT_EQ(Fired.Num(), Before + 3);
  for (INT i = Before; i < Fired.Num(); ++i) EXPECT_EQ(Fired(i)->GetSpeed(), 2000.f) << "template slot 3 while lit";
  EXPECT_EQ(Boss->mShotCounter, 0);

  // The light goes out: the next ranged choice lights it again (both parts) before shooting.
  Light->SetLightEnabled(FALSE);
  Fight->ChangeState(UFight::RVKFIGHT_Idle, TRUE);
  Run(Fight, 3);
  Boss->mSelectedAttack = Boss->mCurrentAttack = Shot;
  Boss->mAttackReadiness = 10.f;
  // Old entries would end the loop below before its first frame.
  Fight->mEntered.Empty();
  UBOOL bLitAtTheShot = FALSE;
  // Starts at a value that fails the check below if the shot state is never entered.
  INT LitShotsAtTheShot = -1;
  // Stops at the first frame that enters the shot state, with 30 frames as a limit so that a fight
  // that never shoots fails instead of hanging.
  for (INT Frame = 0; Frame < 30 && !Fight->mEntered.ContainsItem(UFight::RVKFIGHT_RangedAttack); ++Frame) {
    Behaviors->Update(FightFrame);
    if (Fight->mEntered.ContainsItem(UFight::RVKFIGHT_RangedAttack)) {
      // Sampled in the very frame the shot state is entered, since later frames may use up lit
      // shots.
      bLitAtTheShot = Light->IsLightEnabled();
      LitShotsAtTheShot = Boss->mShotCounter;
    }
  }
  States = Fight->mEntered;
  ASSERT_NE(Find(States, UFight::RVKFIGHT_RangedAttack), INDEX_NONE) << "then he shoots";
  const INT First = Find(States, UFight::RVKFIGHT_LightFirst);
  const INT Second = Find(States, UFight::RVKFIGHT_LightSecond);
  // Both positions must be real before they are compared: INDEX_NONE is -1 and would pass as
  // earlier than anything.
  ASSERT_NE(First, INDEX_NONE);
  ASSERT_NE(Second, INDEX_NONE);
  EXPECT_LT(First, Second);
  EXPECT_LT(Second, Find(States, UFight::RVKFIGHT_RangedAttack));
  EXPECT_TRUE(bLitAtTheShot) << "lit at the end of the second part";
  EXPECT_GE(LitShotsAtTheShot, 2) << "three lit shots (one may have flown already)";

  // Unlit, a shot takes the plain template; no lit shot is left below 0.
  Light->SetLightEnabled(FALSE);
  Boss->mShotCounter = 0;
  Boss->mCurrentAttack = Shot;
  Fight->OnProjectileActivated(Boss);
  // Three lit launches and this one make four, so the frames in between added no shot of their
  // own.
  ASSERT_EQ(Shots().Num(), Before + 4);
  EXPECT_EQ(Shots().Last()->GetSpeed(), 1000.f);
  EXPECT_EQ(Boss->mShotCounter, 0);
  // Nothing flies without an attack under way.
  Boss->mCurrentAttack = nullptr;
  Fight->OnProjectileActivated(Boss);
  EXPECT_EQ(Shots().Num(), Before + 4);
}

// Ending the fight in the middle of the lighting must not lose its result. Each pass starts with
// the lamp off and no lit shots, so a lit lamp and a counter of 3 can only come from the
// completion.
TEST_F(GloamAIBehaviorRVKFightTest, CompletedWhileLightingTheLampIsLitAndThreeShotsGiven) {
  for (const INT State : {UFight::RVKFIGHT_LightFirst, UFight::RVKFIGHT_LightSecond}) {
    Light->SetLightEnabled(FALSE);
    Boss->mShotCounter = 0;
    UFight* Fight = RunFight();
    Fight->ChangeState(State, FALSE);
    // Updates the state machine alone, without a frame of the whole behaviour, so the fight enters
    // the requested state but has no time to finish lighting.
    Fight->mStateMachine->Update(FightFrame);
    ASSERT_EQ(Fight->GetState(), State);
    Fight->Complete(0);
    EXPECT_TRUE(Light->IsLightEnabled()) << State;
    EXPECT_EQ(Boss->mShotCounter, 3) << State;
    EXPECT_FALSE(Boss->mbFightActive) << State;
    // Clears the manager so that the second pass starts a new fight.
    Behaviors->DestroyAllBehaviors();
  }
}

// The phase change competes with an arrow request and a usable shot, so its place in front of both
// is a real choice. The second half removes the phase change and shows the arrow request going
// straight to the shot.
TEST_F(GloamAIBehaviorRVKFightTest, APhaseChangeComesBeforeEvenAnExplosiveArrowAndIsMarkedOnce) {
  UGloamNPCAttackInstance* Shot = GiveShot();
  Boss->mBossFlags |= AGloamPawn_RVK::BOSSFLAG_FireExplosiveArrow;
  Boss->mShotCounter = 3;
  // A phase that differs from mAcknowledgedPhase is what makes the change pending. The last part
  // makes the two equal to take it away again.
  Boss->mPhase = AGloamPawn_RVK::PHASE_Second;
  UFight* Fight = RunFight();
  // The entries of RunFight's own frame, which is where the first decision falls.
  TArray<INT> States = Fight->mEntered;
  ASSERT_NE(Find(States, UFight::RVKFIGHT_PhaseChange), INDEX_NONE);
  EXPECT_EQ(Find(States, UFight::RVKFIGHT_RangedAttack), INDEX_NONE) << "the phase change first";
  EXPECT_EQ(Find(States, UFight::RVKFIGHT_LightFirst), INDEX_NONE);
  // Its bark: kind 22, 7 past the first phase, scripted priority and timing.
  ASSERT_NE(Fight->mPhaseBark, nullptr);
  EXPECT_EQ(Fight->mPhaseBark->Params.FeedbackType, 22);
  EXPECT_EQ(Fight->mPhaseBark->Params.Type22Value, 7);
  EXPECT_EQ(Fight->mPhaseBark->Params.PriorityType, 3);
  EXPECT_EQ(Fight->mPhaseBark->Params.TimingType, 1);
  Boss->mSelectedAttack = Boss->mCurrentAttack = Shot;
  // Run clears the record, so finding no phase change in it means that the state was not entered a
  // second time.
  States = Run(Fight, 3);
  EXPECT_EQ(Boss->mAcknowledgedPhase, AGloamPawn_RVK::PHASE_Second) << "marked once its animation is over";
  EXPECT_EQ(Find(States, UFight::RVKFIGHT_PhaseChange), INDEX_NONE) << "once";
  EXPECT_NE(Find(States, UFight::RVKFIGHT_RangedAttack), INDEX_NONE) << "then the arrow is shot";

  // Without a phase change the arrow request goes first: lit shots left, straight to the shot.
  Behaviors->DestroyAllBehaviors();
  // Set again so that the second fight has its request whether or not the first one used it up.
  Boss->mBossFlags |= AGloamPawn_RVK::BOSSFLAG_FireExplosiveArrow;
  Boss->mAcknowledgedPhase = Boss->mPhase;
  UFight* Next = RunFight();
  Boss->mSelectedAttack = Boss->mCurrentAttack = Shot;
  States = Run(Next, 1);
  EXPECT_NE(Find(States, UFight::RVKFIGHT_RangedAttack), INDEX_NONE);
  EXPECT_EQ(Find(States, UFight::RVKFIGHT_PhaseChange), INDEX_NONE);
}

// Each case makes exactly one point reachable and sets the side of the previous retreat, so the
// result shows whether that side was tried at all. A failed search also resets the remembered
// side: after a right retreat with only the left free, the index goes from RETREAT_Right to
// RETREAT_None.
TEST_F(GloamAIBehaviorRVKFightTest, ARetreatNeverTurnsBackOnTheSideTheLastOneTook) {
  UFight* Fight = RunFight();
  // With no rotation he faces +X, so his right is +Y and his back is -X. The three points below
  // depend on this.
  Boss->SetRotation(FRotator(0, 0, 0));
  const FVector P = Boss->Location;
  const FVector Right = P + FVector(0, 100, 0);
  const FVector Left = P - FVector(0, 100, 0);
  const FVector Back = P - FVector(100, 0, 0);
  // From here on only the listed points count as reachable.
  Boss->mbReachAll = FALSE;
  const struct {
    const char* Name;
    // LastIndex is the side set before the search, and EndIndex the one expected to be remembered
    // after it.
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
    // The point has a meaning only when the search succeeds.
    if (C.bFound) {
      EXPECT_LT((Point - C.Reachable).Size(), 0.01f) << C.Name;
    }
  }
}

// Calls the static aim function without a fight, a boss or a fixture. Speeds of zero and below are
// included because the speed is a divisor in the lead time.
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
    // The lead follows the direction of the velocity and not its size: with a velocity of 300 the
    // expected shift is still 0.5 / 30, about 0.017 units along +Y.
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
    // The tolerance is well below the 0.017 units of lead, so an aim point that was not led would
    // fail the last case.
    EXPECT_LT((Led - C.Expected).Size(), 1e-3f) << C.Name;
  }
}

}  // namespace
