// The fall, knock-back and hit-wall behaviours on a pawn of a small test level, under a real
// behaviour manager: the knock-back animation entries, which second knock-back is taken, the wall
// impact during a knock-back, the wall-impact animation and turn, and when a fall lands.
#include "Behaviors/GloamAIBehaviorKnockBack.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIPuppetController.h"
#include "GloamCustomAction.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamGOAPAction.h"
#include "TestLevelBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using FKnockBack = UGloamAIBehaviorKnockBack;
using FHitWall = UGloamAIBehaviorHitWall;
using FFall = UGloamAIBehaviorFall;

// Passed as the collision half height when a pawn is spawned. The fall test later overwrites
// CollisionHeight with 10, so PlaceAboveGround reads the height from the pawn and not from here.
constexpr FLOAT HalfHeight = 80.f;

// A fresh level, pawn, controller and manager are made for each test. Some tests call a
// behaviour's methods directly on an object that was never started, and others queue it with
// Manager->StartBehavior and step time by hand through Manager->Update. Nothing ticks the level,
// so time passes for the manager's behaviours only in those calls.
class GloamAIBehaviorKnockBackTest : public testing::Test {
protected:
  // The floor has to be built before the pawn is spawned over it, and the pawn before its
  // controller can be read. A failed ASSERT here stops the test body from running, so the tests
  // use these pointers unchecked.
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, HalfHeight, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    ASSERT_NE(Pawn, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    // The controller is pointed at the same manager the tests drive, so a behaviour that reaches
    // the manager through its controller finds the one being updated.
    Controller->mBehaviorManager = Manager;
    // One distinct animation per entry, so that an entry shows in the animation picked.
    Pawn->mAnimationTable.Empty();
    // A hundred entries cover the highest index the tests expect, 84. The names are all alike, so
    // an entry is told apart by its object and not by its name.
    for (INT Index = 0; Index < 100; ++Index) {
      auto* Animation = ConstructObject<UGloamCustomAction>(Pawn);
      FCustomActionAnim Entry;
      Entry.AnimName = FName(TEXT("Anim"));
      // Not zero, so that the private-copy test can see the word cleared in the copy and untouched
      // in the table.
      Entry.Value2 = 0.5f;
      Animation->Anims.AddItem(Entry);
      Pawn->mAnimationTable.AddItem(Animation);
    }
  }

  // Turns an animation back into its table index. A private copy is not in the table itself, so
  // its Template is looked up instead; a null animation gives INDEX_NONE.
  INT EntryOf(UGloamCustomAction* _Animation) const {
    if (_Animation && _Animation->Template) _Animation = _Animation->Template;
    return _Animation ? Pawn->mAnimationTable.FindItemIndex(_Animation) : INDEX_NONE;
  }
  // A null source and a source at rest give different push levels, so callers choose the level
  // through _Source. In the builder test, type 61 leads to a knock-back and type 71 to a fall.
  UGloamAIEventOverride* Event(BYTE _Type, const FVector& _HitNormal, AActor* _Source, BYTE _Param = 2) {
    auto* Override = ConstructObject<UGloamAIEventOverride>(Pawn);
    Override->mType = _Type;
    Override->mHit.HitNormal = _HitNormal;
    Override->mSource = _Source;
    Override->mBehaviorParam = _Param;
    return Override;
  }
  // Takes the behaviour from the object pool and gives it the controller, but does not start it.
  // Callers can therefore write its members first, or call its methods with no manager involved.
  template <class T> T* Make() {
    T* Behavior = Cast<T>(ConstructPooledObject(Pawn, T::StaticClass()));
    Behavior->Init(Controller);
    return Behavior;
  }
  // The event is set before the start because direction and level are worked out from it.
  // StartBehavior just queues the behaviour, so one update is run to start it before it is
  // returned.
  FKnockBack* StartKnockBack(UGloamAIEventOverride* _Event) {
    FKnockBack* KnockBack = Make<FKnockBack>();
    KnockBack->mOverrideEvent = _Event;
    Manager->StartBehavior(KnockBack);
    Manager->Update(0.1f);
    return KnockBack;
  }
  // Puts the pawn's feet exactly _Distance above the floor (as the fall's ground check measures
  // it), falling.
  void PlaceAboveGround(FLOAT _Distance) {
    // This fall is not started; it serves to measure with the same ground check that the fall
    // under test uses.
    FFall* Probe = Make<FFall>();
    const FLOAT Height = Pawn->CylinderComponent->CollisionHeight;
    FLOAT Z = Height + _Distance;
    // The first two tries correct Z by the whole error: if 122 is measured where 120 is wanted, Z
    // drops by 2. After that, rounding may still leave a tiny error, so Z moves by one
    // representable float at a time towards the wanted distance.
    for (INT Try = 0; Try < 64; ++Try) {
      Pawn->SetLocation(FVector(0, 0, Z));
      const FLOAT Measured = Probe->GetGroundDistance();
      if (Measured == _Distance) break;
      Z = Try < 2 ? Z + (_Distance - Measured) : nextafterf(Z, Measured < _Distance ? 1e9f : -1e9f);
    }
    // Exact equality is wanted because the fall tests sit right on their limits, where a small
    // error would choose the other branch.
    ASSERT_EQ(Probe->GetGroundDistance(), _Distance);
    Probe->SetInUse(FALSE);
    // A low fall ends once the pawn is no longer falling, so the pawn has to be in this state
    // again after being moved.
    Pawn->Physics = PHYS_Falling;
  }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
};

// For the light level, kind 7 swaps direction 0 with 3 and 1 with 2: direction 0 gives 77, which
// is the entry of direction 3 for kind 0. The strong level is not swapped: direction 0 gives 84
// for both kinds. A level or direction outside the table gives 0, not INDEX_NONE.
TEST_F(GloamAIBehaviorKnockBackTest, KnockBackEntriesMirrorOnlyTheLightOnesOfTheMirroredKind) {
  struct FCase {
    BYTE Kind;
    BYTE Direction;
    BYTE Level;
    INT Entry;
  } const Cases[] = {
      {0, 0, 0, 80}, {0, 1, 0, 78}, {0, 2, 0, 79}, {0, 3, 0, 77}, {0, 0, 1, 84}, {0, 3, 1, 81},
      {7, 0, 0, 77}, {7, 1, 0, 79}, {7, 2, 0, 78}, {7, 3, 0, 80}, {7, 0, 1, 84}, {7, 2, 1, 83},
      // Outside the table: no entry.
      {0, 0, 2, 0}, {0, 0, 5, 0}, {0, 4, 0, 0},
  };
  // One behaviour serves all the cases, since the kind is read from the pawn at each call.
  FKnockBack* KnockBack = Make<FKnockBack>();
  for (const FCase& Case : Cases) {
    Pawn->mNPCKind = Case.Kind;
    EXPECT_EQ(KnockBack->GetKnockBackAnimID(Case.Direction, Case.Level), Case.Entry)
        << "kind " << (INT)Case.Kind << " direction " << (INT)Case.Direction << " level " << (INT)Case.Level;
  }
}

// The angles fit four quarters centred on the axes: 0.7 lies just below pi/4 (0.785) and is still
// ahead, 1.5 is to one side, and 2.4 lies just above 3*pi/4 (2.356) and is behind. The sign of the
// angle separates direction 2 from direction 1.
TEST_F(GloamAIBehaviorKnockBackTest, ThePushDirectionFollowsTheSideOfTheHit) {
  // The pawn faces +X; a hit normal against its facing is a push from ahead.
  struct FCase {
    FLOAT Angle;
    BYTE Direction;
  } const Cases[] = {
      {0.f, 0}, {0.7f, 0}, {-0.7f, 0}, {1.5f, 2}, {-1.5f, 1}, {2.4f, 3}, {-2.4f, 3}, {3.1f, 3},
  };
  FKnockBack* KnockBack = Make<FKnockBack>();
  for (const FCase& Case : Cases) {
    // a = atan2(-v.Y, -v.X) for a pawn facing +X.
    const FVector Normal(-cosf(Case.Angle), -sinf(Case.Angle), 0.f);
    // 9 is no valid answer, so an output that is left unwritten fails the test.
    BYTE Direction = 9, LevelOut = 9;
    KnockBack->ComputeDirectionAndLevel(Event(61, Normal, nullptr), Direction, LevelOut);
    EXPECT_EQ(Direction, Case.Direction) << Case.Angle;
    // Without a source the push is strong.
    EXPECT_EQ(LevelOut, 1) << Case.Angle;
  }
}

// Answer 0 lets the new knock-back through and 2 refuses it. The running level, direction and
// state are written straight into a behaviour that was not started, so each case depends on those
// three values and the event alone.
TEST_F(GloamAIBehaviorKnockBackTest, ASecondKnockBackInTheFirstStateIsTakenOnlyWhenStrongerOrFromAnotherSide) {
  // For a pawn facing +X, Ahead works out as angle 0, direction 0, and Right as atan2(1, 0), about
  // 1.57, direction 2. Right therefore differs from a running direction of 0.
  const FVector Ahead(-1, 0, 0), Right(0, -1, 0);
  struct FCase {
    const char* What;
    BYTE RunningLevel;
    BYTE RunningDirection;
    UBOOL bNewHasSlowSource;  // level 0; without a source, level 1
    FVector NewNormal;
    INT State;
    INT Answer;
  } const Cases[] = {
      {"level 0 against level 0", 0, 0, TRUE, Ahead, 0, 2},
      {"level 1 against level 0", 0, 0, FALSE, Ahead, 0, 0},
      {"level 1 against level 1, same side", 1, 0, FALSE, Ahead, 0, 2},
      {"level 1 against level 1, other side", 1, 0, FALSE, Right, 0, 0},
      {"level 0 against level 1", 1, 0, TRUE, Right, 0, 2},
      {"level 0 against level 0 in state 1", 0, 0, TRUE, Ahead, 1, 0},
      {"same side in state 4", 1, 0, FALSE, Ahead, 4, 0},
  };
  for (const FCase& Case : Cases) {
    FKnockBack* KnockBack = Make<FKnockBack>();
    KnockBack->mKnockBackLevel = Case.RunningLevel;
    KnockBack->mKnockBackDirection = Case.RunningDirection;
    KnockBack->mStateMachine->mCurrentState = Case.State;
    // A source standing still does not push hard.
    Pawn->Velocity = FVector();
    // The pawn stands in as its own source: with zero velocity it gives level 0, while a null
    // source gives level 1.
    AActor* Source = Case.bNewHasSlowSource ? Pawn : nullptr;
    EXPECT_EQ(KnockBack->HandleOverrideEvent(Event(61, Case.NewNormal, Source)), Case.Answer) << Case.What;
    KnockBack->SetInUse(FALSE);
  }
  // A behaviour with its default members: types 59 and 72 are refused in that condition, and 67 is
  // let through.
  FKnockBack* KnockBack = Make<FKnockBack>();
  for (BYTE Type : {59, 72}) EXPECT_EQ(KnockBack->HandleOverrideEvent(Event(Type, Ahead, nullptr)), 2) << (INT)Type;
  EXPECT_EQ(KnockBack->HandleOverrideEvent(Event(67, Ahead, nullptr)), 0);
}

TEST_F(GloamAIBehaviorKnockBackTest, ASourceMovingAgainstThePushFasterThanTenKnocksHarder) {
  AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(300, 0, 100), 30.f, HalfHeight, NAME_None,
                                                               AGloamPawn_NPC::StaticClass()));
  ASSERT_NE(Other, nullptr);
  FKnockBack* KnockBack = Make<FKnockBack>();
  // The limit itself still counts as slow: 10 gives level 0 and 10.5 gives level 1. Both speeds
  // are exact as floats, so rounding cannot move a case across the limit.
  for (const auto& [Speed, Expected] : {std::pair<FLOAT, BYTE>{10.f, 0}, {10.5f, 1}}) {
    Other->Velocity = FVector(Speed, 0, 0);
    BYTE Direction = 0, LevelOut = 9;
    KnockBack->ComputeDirectionAndLevel(Event(61, FVector(-1, 0, 0), Other), Direction, LevelOut);
    EXPECT_EQ(LevelOut, Expected) << Speed;
  }
}

TEST_F(GloamAIBehaviorKnockBackTest, AKnockBackLevelParameterOutsideTheTableIsWorkedOut) {
  for (BYTE Param : {3, 5, 255}) {
    // The parameter travels in the event's mBehaviorParam, and the whole start is run, so the
    // check covers the level, the option bit and the animation that follows from them.
    FKnockBack* KnockBack = StartKnockBack(Event(61, FVector(-1, 0, 0), nullptr, Param));
    // Without a source the worked-out level is 1: the ahead entry of that row.
    EXPECT_EQ(KnockBack->mKnockBackLevel, 1) << (INT)Param;
    EXPECT_FALSE(KnockBack->mKnockBackOptions & FKnockBack::KNOCKBACKOPT_LevelGiven) << (INT)Param;
    ASSERT_NE(KnockBack->mPlayAnimBehavior, nullptr) << (INT)Param;
    EXPECT_EQ(EntryOf(KnockBack->mPlayAnimBehavior->mAnimation), 84) << (INT)Param;
    // Clears the running knock-back, so that the next parameter starts with an empty manager.
    Manager->DestroyAllBehaviors();
  }
  // A given level counts as given.
  FKnockBack* KnockBack = StartKnockBack(Event(61, FVector(-1, 0, 0), nullptr, 0));
  // With no source the worked-out level would be 1, so a 0 here shows that the parameter was used.
  EXPECT_EQ(KnockBack->mKnockBackLevel, 0);
  EXPECT_TRUE(KnockBack->mKnockBackOptions & FKnockBack::KNOCKBACKOPT_LevelGiven);
}

TEST_F(GloamAIBehaviorKnockBackTest, APrivateCopyKeepsItsTemplateAndClearsTheFirstEntrysWord) {
  FKnockBack* KnockBack = Make<FKnockBack>();
  KnockBack->mKnockBackDirection = 0;
  KnockBack->mKnockBackLevel = 1;
  // Without the option the shared table object itself is returned, so writing to it would change
  // the animation for whoever else uses that entry.
  EXPECT_EQ(KnockBack->GetKnockBackAnimation(), Pawn->mAnimationTable(84));
  KnockBack->mKnockBackOptions |= FKnockBack::KNOCKBACKOPT_PrivateAnimation;
  UGloamCustomAction* Copy = KnockBack->GetKnockBackAnimation();
  ASSERT_NE(Copy, nullptr);
  EXPECT_NE(Copy, Pawn->mAnimationTable(84));
  EXPECT_EQ(Copy->Template, Pawn->mAnimationTable(84));
  ASSERT_EQ(Copy->Anims.Num(), 1);
  // The copy has its own Anims array: its word is 0 while the table entry keeps 0.5.
  EXPECT_EQ(Copy->Anims(0).Value2, 0.f);
  EXPECT_EQ(Pawn->mAnimationTable(84)->Anims(0).Value2, 0.5f);
}

TEST_F(GloamAIBehaviorKnockBackTest, OnlyAnImpactFasterThanTenDuringTheAnimationHitsTheWall) {
  FKnockBack* KnockBack = StartKnockBack(Event(61, FVector(-1, 0, 0), nullptr, 0));
  ASSERT_EQ(KnockBack->GetState(), FKnockBack::STATE_KnockBack);
  ASSERT_NE(KnockBack->mPlayAnimBehavior, nullptr);
  const FVector WallNormal(-1, 0, 0);
  // Reaches the behaviour through the pawn's physical-hit listeners.
  Pawn->Velocity = FVector(10, 0, 0);
  // The pawn moves at exactly 10 into a wall facing it, and the limit itself is not enough. The
  // refused hits come before the accepted one because the option bit, once set, would hide a wrong
  // answer.
  Pawn->NotifyPhysicalHit(Pawn, nullptr, FVector(), WallNormal);
  EXPECT_FALSE(KnockBack->mKnockBackOptions & FKnockBack::KNOCKBACKOPT_WallHit);
  EXPECT_EQ(KnockBack->mPlayAnimBehavior->IsEnded(), FALSE);
  // No actor hit: nothing.
  Pawn->Velocity = FVector(200, 0, 0);
  Pawn->NotifyPhysicalHit(nullptr, nullptr, FVector(), WallNormal);
  EXPECT_FALSE(KnockBack->mKnockBackOptions & FKnockBack::KNOCKBACKOPT_WallHit);
  Pawn->Velocity = FVector(10.5f, 0, 0);
  Pawn->NotifyPhysicalHit(Pawn, nullptr, FVector(), WallNormal);
  EXPECT_TRUE(KnockBack->mKnockBackOptions & FKnockBack::KNOCKBACKOPT_WallHit);
  EXPECT_EQ(KnockBack->mWallNormal, WallNormal);
  // Ending the animation, changing state and making the next behaviour may take several updates,
  // so up to four are allowed and the loop stops as soon as the hit-wall behaviour exists.
  for (INT Step = 0; Step < 4 && !KnockBack->mHitWallBehavior; ++Step) Manager->Update(0.1f);
  EXPECT_EQ(KnockBack->GetState(), FKnockBack::STATE_HitWall);
  auto* HitWall = Cast<FHitWall>(KnockBack->mHitWallBehavior);
  ASSERT_NE(HitWall, nullptr);
  EXPECT_EQ(HitWall->mWallNormal, WallNormal);
  // The hit-wall reaction plays the wall-ahead animation.
  for (INT Step = 0; Step < 4 && !HitWall->mPlayAnimBehavior; ++Step) Manager->Update(0.1f);
  ASSERT_NE(HitWall->mPlayAnimBehavior, nullptr);
  EXPECT_EQ(EntryOf(HitWall->mPlayAnimBehavior->mAnimation), FHitWall::ANIM_WallAhead);
  // Later hits are not the knock-back's any more.
  KnockBack->mKnockBackOptions = 0;
  // The options were zeroed just before, so a set bit could come only from this hit. The
  // knock-back has left its first state and must ignore it.
  Pawn->NotifyPhysicalHit(Pawn, nullptr, FVector(), WallNormal);
  EXPECT_FALSE(KnockBack->mKnockBackOptions & FKnockBack::KNOCKBACKOPT_WallHit);
}

TEST_F(GloamAIBehaviorKnockBackTest, TheKnockBackTurnsTheDesiredYawNoFasterThanItsRate) {
  FKnockBack* KnockBack = Make<FKnockBack>();
  Pawn->SetRotation(FRotator(0, 1000, 0));
  Pawn->DesiredRotation = FRotator(0, 5, 0);
  Pawn->RotationRate = FRotator(7, 8, 9);
  // With no turn left neither rotator may be written; the odd starting values 5 and 7, 8, 9 would
  // show a write.
  KnockBack->mRemainingTurn = 0.f;
  KnockBack->UpdateTurn(0.1f);
  EXPECT_EQ(Pawn->DesiredRotation, FRotator(0, 5, 0));
  EXPECT_EQ(Pawn->RotationRate, FRotator(7, 8, 9));
  KnockBack->mTurnRate = 1.f;
  // At 1 radian per second, 0.1 s turns -0.1 of the -0.25 radians left, leaving -0.15.
  KnockBack->mRemainingTurn = -0.25f;
  KnockBack->UpdateTurn(0.1f);
  EXPECT_FLOAT_EQ(KnockBack->mRemainingTurn, -0.15f);
  // The new yaw is counted from the pawn's actual yaw, 1000, and not from the old desired yaw, 5.
  // The factor turns radians into rotator units: -0.1 becomes -1043, so the yaw wanted is -43.
  EXPECT_EQ(Pawn->DesiredRotation.Yaw, 1000 + (INT)(-0.1f * 10430.21875f));
  // The rate takes the sign of the turn, and the pitch rate is left as it was.
  EXPECT_EQ(Pawn->RotationRate.Yaw, -10430);
  EXPECT_EQ(Pawn->RotationRate.Pitch, 7);
}

TEST_F(GloamAIBehaviorKnockBackTest, TheWallSideGivesTheImpactAnimationAndTurnsTheNPCSquareToIt) {
  // The pawn faces +Y; its right is -X.
  Pawn->SetRotation(FRotator(0, 16384, 0));
  struct FCase {
    const char* What;
    FVector Normal;
    INT Entry;
    INT Yaw;
  } const Cases[] = {
      {"ahead", FVector(0, -1, 0), FHitWall::ANIM_WallAhead, 16384},
      {"behind", FVector(0, 1, 0), FHitWall::ANIM_WallBehind, 16384},
      {"right", FVector(1, 0, 0), FHitWall::ANIM_WallRight, 16384},
      {"left", FVector(-1, 0, 0), FHitWall::ANIM_WallLeft, 16384},
  };
  // The normal points away from the wall, so a normal of +X means a wall on the -X side, which is
  // the pawn's right. The behaviour reads mWallNormal at each call and can be reused.
  FHitWall* HitWall = Make<FHitWall>();
  for (const FCase& Case : Cases) {
    HitWall->mWallNormal = Case.Normal;
    // Starts with three wrong values to show that the whole rotator is overwritten, pitch and roll
    // with 0. The walls here are already square to the pawn, so the yaw comes out as its own
    // 16384.
    FRotator Rotation(100, 200, 300);
    EXPECT_EQ(EntryOf(HitWall->GetHitWallAnimation(Rotation)), Case.Entry) << Case.What;
    EXPECT_EQ(Rotation, FRotator(0, Case.Yaw, 0)) << Case.What;
  }
}

TEST_F(GloamAIBehaviorKnockBackTest, AHighFallLandsOnlyOnceTheGroundIsNearerThanOneHundred) {
  // A short pawn, so that the distances the check measures can be exactly 100.
  Pawn->CylinderComponent->CollisionHeight = 10.f;
  // Ground exactly mFallCheckDistance below counts as high.
  Pawn->mFallCheckDistance = 120.f;
  PlaceAboveGround(Pawn->mFallCheckDistance);
  FFall* Fall = Make<FFall>();
  Manager->StartBehavior(Fall);
  // A step of zero starts the queued fall without letting time pass.
  Manager->Update(0.f);
  ASSERT_TRUE(Fall->IsStarted());
  EXPECT_TRUE(Fall->mFallFlags & FFall::FALLFLAG_High);
  PlaceAboveGround(100.f);
  // The behaviour is updated directly and not through the manager, which would end it on success
  // before its result could be read. At exactly 100 it has not landed yet.
  EXPECT_FALSE(Fall->Update(0.1f));
  PlaceAboveGround(99.9f);
  // Any nonzero value would do: landing has to put it back to 0.
  Pawn->mDeathMode = 3;
  EXPECT_TRUE(Fall->Update(0.1f));
  EXPECT_TRUE(Fall->IsSucceeded());
  EXPECT_EQ(Pawn->mDeathMode, 0);
  Manager->DestroyAllBehaviors();

  // Just under the distance: a low fall waits for the pawn to stop falling, wherever the ground.
  PlaceAboveGround(119.f);
  Fall = Make<FFall>();
  Manager->StartBehavior(Fall);
  Manager->Update(0.f);
  ASSERT_TRUE(Fall->IsStarted());
  EXPECT_FALSE(Fall->mFallFlags & FFall::FALLFLAG_High);
  EXPECT_EQ(Fall->mFallRequest, nullptr);
  // Well inside the 100 that would land a high fall, yet the low fall goes on until Physics
  // changes.
  PlaceAboveGround(50.f);
  EXPECT_FALSE(Fall->Update(0.1f));
  Pawn->Physics = PHYS_Walking;
  EXPECT_TRUE(Fall->Update(0.1f));
  EXPECT_TRUE(Fall->IsSucceeded());
}

TEST_F(GloamAIBehaviorKnockBackTest, AFallRefusesEveryOverrideButTheKnockOutAndTheLanding) {
  FFall* Fall = Make<FFall>();
  // The range takes in the types used by the other tests, among them 61 and 71: a running fall
  // refuses a new knock-back and a second fall alike.
  for (INT Type = 0; Type < 80; ++Type)
    EXPECT_EQ(Fall->HandleOverrideEvent(Event((BYTE)Type, FVector(), nullptr)), Type == 62 || Type == 67 ? 0 : 2)
        << Type;
}

TEST_F(GloamAIBehaviorKnockBackTest, TheOverrideBuilderMakesKnockBacksWithTheStepsChoicesAndFalls) {
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderReactToOverride>(Pawn);
  Builder->SetController(Controller);
  auto* Step = ConstructObject<UGGA_ReactToOverride>(Pawn);
  Step->mOverrideEvent = Event(61, FVector(-1, 0, 0), nullptr);
  Step->mOverrideEventType = 61;
  // Nothing chosen: everything is worked out by the behaviour.
  auto* KnockBack = Cast<FKnockBack>(Builder->Build(Step));
  ASSERT_NE(KnockBack, nullptr);
  EXPECT_EQ(KnockBack->mOverrideEvent, Step->mOverrideEvent);
  // The step's default level, direction, impulse and flags set no option, which leaves those
  // choices to the behaviour.
  EXPECT_EQ(KnockBack->mKnockBackOptions, 0u);
  KnockBack->SetInUse(FALSE);
  Step->mKnockBackLevel = 1;
  Step->mKnockBackDirection = 2;
  Step->mImpulse = FVector(0, 0, 5);
  Step->mOverrideFlags = (1u << 0) | (1u << 2);
  KnockBack = Cast<FKnockBack>(Builder->Build(Step));
  ASSERT_NE(KnockBack, nullptr);
  EXPECT_EQ(KnockBack->mKnockBackLevel, 1);
  EXPECT_EQ(KnockBack->mKnockBackDirection, 2);
  EXPECT_EQ(KnockBack->mImpulse, FVector(0, 0, 5));
  // The chosen level, direction and impulse together with the two flag bits give these five
  // options. Comparing the whole word also catches an option that should not be there.
  EXPECT_EQ(KnockBack->mKnockBackOptions,
            FKnockBack::KNOCKBACKOPT_LevelGiven | FKnockBack::KNOCKBACKOPT_DirectionGiven |
                FKnockBack::KNOCKBACKOPT_UseImpulse | FKnockBack::KNOCKBACKOPT_PrivateAnimation |
                FKnockBack::KNOCKBACKOPT_UnbalancedOnly);
  // The event still has type 61, so the fall shows that the builder goes by the type on the step.
  Step->mOverrideEventType = 71;
  auto* Fall = Cast<FFall>(Builder->Build(Step));
  ASSERT_NE(Fall, nullptr);
  EXPECT_EQ(Fall->mOverrideEvent, Step->mOverrideEvent);
}

}  // namespace
