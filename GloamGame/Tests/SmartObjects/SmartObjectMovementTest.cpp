// A smart object's per-frame life: the end of a slide, the ageing of its contacts, its free
// movement, the end of a physical reaction, the first move's dynamic lighting, whether it still
// needs ticking (and the tick manager's respect of it), pawns passing through it, the engine
// notifications it observes, and a real fall onto the level's floor.
#include "GSOLogicImplementor.h"
#include "GloamGameInfo.h"
#include "GloamPhysicsReactions.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSmartObjectTickManager.h"
#include "PhysXIntegration.h"
#include "RigidBodyPhysics.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"
#include "UnCallbackEvent.h"
#include "UnParticleSystemComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

// Notes the physic reactions asked of it and answers each with the next queued status (0 when none
// is queued).
class UTestMovementLogic : public UGSOLogicImplementor {
  DECLARE_CLASS(UTestMovementLogic, UGSOLogicImplementor, 0, SmartObjectMovementTest)

public:
  std::vector<BYTE> Reactions;
  std::deque<BYTE> Statuses;
  // Events of another kind return early and leave the result untouched. The kind check is also
  // what makes the downcast below valid.
  void ProcessEvent(FGloamSmartObjectEvent* _Event, FName, BYTE, FGloamSORequestResult& _Result) override {
    if (_Event->GetEventKind() != SOEVENTKIND_PhysicReaction) return;
    Reactions.push_back(static_cast<FGloamSmartObjectPhysicReactionEvent*>(_Event)->mPhysicReaction);
    // Status 0 counts as acceptance, as the slide test shows, so a test that queues nothing has
    // its requests accepted at once.
    BYTE Status = 0;
    if (!Statuses.empty()) {
      Status = Statuses.front();
      Statuses.pop_front();
    }
    _Result.InitRequestResult(0, Status, nullptr, 0, 0);
  }
};
IMPLEMENT_CLASS(UTestMovementLogic) {}

// Counts its end-of-reaction hook and notes its hits.
class ATestMovingObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestMovingObject, AGloamSmartObject, 0, SmartObjectMovementTest)

public:
  INT ReactionsEnded = 0;
  std::vector<FGloamHitDescription> Hits;
  void OnPhysicReactionEnded() override { ++ReactionsEnded; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override {
    Hits.push_back(_Hit);
    return TRUE;
  }
};
IMPLEMENT_CLASS(ATestMovingObject) {}

namespace {

// An eighth is exact in binary, so sums such as 5 * Frame = 0.625 carry no rounding error and the
// age limits can be hit exactly.
constexpr FLOAT Frame = 0.125f;

// The object is put together by hand, without a definition or its staged start of play, so each
// test controls the flags and records that its tick reads.
class SmartObjectMovementTest : public testing::Test {
protected:
  SmartObjectMovementTest() : Level(TEXT("MovementMap")) {
    UObject::StaticRegisterNativePackage(TEXT("SmartObjectMovementTest"), [](FNativePackageContents& P) {
      P.Class<UTestMovementLogic>();
      P.Class<ATestMovingObject>();
    });
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    // The game info is hung on the world before Init, and both come before the object is spawned.
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    Object = Level.Spawn<ATestMovingObject>(FVector(0, 0, 100));
    // Set directly, because an object without a definition would not pass a real validity check,
    // and NeedsTicking refuses an invalid one.
    Object->mSmartObjectFlags |= SOF_ConstructionValid;
    Object->bHasBegunPlay = 1;
    Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Logic = ConstructObject<UTestMovementLogic>(Object->mSystemComponent);
    Object->mSystemComponent->mLogicImplementor = Logic;
    // A clock well above zero leaves room for render times in the past, such as 5 seconds ago.
    Level.GetWorldInfo()->TimeSeconds = 100.f;
  }

  // Ticks the object directly and not through the level, so the world's clock stays where the
  // constructor put it and no physics runs.
  void Tick(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) Object->Tick(Frame, LEVELTICK_All);
  }

  // Each record gets a component of its own, so that it can be told apart later. The returned
  // reference points into the array and is good only until the next item is added.
  FGloamSOContactRecord& AddRecord(BYTE _Touching, FLOAT _Age) {
    FGloamSOContactRecord Record;
    Record.mComponent = ConstructObject<UStaticMeshComponent>(Object);
    Record.mTouching = _Touching;
    Record.mAge = _Age;
    Object->mContactList.AddItem(Record);
    return Object->mContactList.Last();
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  ATestMovingObject* Object = nullptr;
  UTestMovementLogic* Logic = nullptr;
};

// The first tick clears the touching mark and ages the record to 0.125; after the fifth it is at
// 0.625 and still there. The sixth finds the limit already reached and removes it.
TEST_F(SmartObjectMovementTest, AContactThatStopsTouchingGoesAtFiveFrameTimes) {
  AddRecord(1, 0.f);
  for (INT i = 1; i <= 5; ++i) {
    Tick();
    ASSERT_EQ(Object->mContactList.Num(), 1) << "tick " << i;
    EXPECT_EQ(Object->mContactList[0].mTouching, 0);
    EXPECT_FLOAT_EQ(Object->mContactList[0].mAge, i * Frame);
  }
  Tick();
  EXPECT_EQ(Object->mContactList.Num(), 0);
}

TEST_F(SmartObjectMovementTest, ARemovedContactsPlaceIsTakenByTheLastWhichIsAgedToo) {
  AddRecord(0, 5 * Frame);
  AddRecord(0, 5 * Frame);
  // The component pointer is copied out at once, as the tick below moves the record to another
  // place in the array.
  UPrimitiveComponent* Kept = AddRecord(1, 0.f).mComponent;
  // Going from the front, removing the first record moves the third into its place. That place has
  // to be looked at again: stepping past it would leave the moved record with its touching mark
  // and an age of 0.
  Tick();
  ASSERT_EQ(Object->mContactList.Num(), 1);
  EXPECT_EQ(Object->mContactList[0].mComponent, Kept);
  EXPECT_EQ(Object->mContactList[0].mTouching, 0);
  EXPECT_FLOAT_EQ(Object->mContactList[0].mAge, Frame);
}

TEST_F(SmartObjectMovementTest, TheEndOfASlideIsAskedForUntilAccepted) {
  Object->mSmartObjectFlags |= SOF_SlideAccepted | SOF_Sliding;
  Tick();
  EXPECT_TRUE(Logic->Reactions.empty()) << "still sliding: the tick only clears the sliding bit";
  EXPECT_FALSE(Object->mSmartObjectFlags & SOF_Sliding);
  // Two refusals and an acceptance are queued for four ticks. The flag survives the refusals, the
  // third answer clears it, and the fourth tick asks nothing, which leaves three requests.
  Logic->Statuses = {2, 2, 0};
  Tick(4);
  EXPECT_EQ(Logic->Reactions, (std::vector<BYTE>{SOPR_SlideFast, SOPR_SlideFast, SOPR_SlideFast}));
  EXPECT_FALSE(Object->mSmartObjectFlags & SOF_SlideAccepted);
}

// Each row runs two ticks, so free movement adds up to 0.25. The other rows each take away one
// condition: the velocity, the lack of contact or the rigid-body physics.
TEST_F(SmartObjectMovementTest, MovingTimeGrowsOnlyForAFreeMovingRigidBody) {
  const struct {
    const char* What;
    EPhysics Physics;
    FVector Velocity;
    INT TouchingRecords;
    FLOAT Expected;
  } Cases[] = {
      {"at rest, no contact", PHYS_RigidBody, FVector(0, 0, 0), 0, 0.f},
      {"moving freely", PHYS_RigidBody, FVector(0, 0, -50), 0, 2 * Frame},
      {"moving, touching something", PHYS_RigidBody, FVector(0, 0, -50), 1, 0.f},
      {"moving, not a rigid body", PHYS_Falling, FVector(0, 0, -50), 0, 0.f},
  };
  for (const auto& Case : Cases) {
    Object->mMovingTime = 0.f;
    Object->mContactList.Empty();
    Object->Physics = Case.Physics;
    for (INT i = 0; i < 2; ++i) {
      // Written again before each tick, so that the row's velocity holds even if the tick changes
      // it.
      Object->Velocity = Case.Velocity;
      // A tick clears the touching mark of the records it finds, so the second tick needs a new
      // touching one.
      if (Case.TouchingRecords) AddRecord(1, 0.f);
      Tick();
    }
    EXPECT_FLOAT_EQ(Object->mMovingTime, Case.Expected) << Case.What;
  }
  Object->Physics = PHYS_None;
}

TEST_F(SmartObjectMovementTest, ItsMeshesTurnDynamicOnTheFirstMove) {
  Object->Physics = PHYS_None;
  Tick();
  EXPECT_FALSE(Object->mSmartObjectFlags & SOF_DynamicLightingApplied);
  // There is no minimum speed to reach: even 0.0001 counts as the first move.
  Object->Velocity = FVector(0, 0.0001f, 0);
  Tick();
  EXPECT_TRUE(Object->mSmartObjectFlags & SOF_DynamicLightingApplied);
}

TEST_F(SmartObjectMovementTest, AFinishedOrDetachedReactionIsLetGo) {
  auto* Mover = ConstructObject<UGloamPhysicsMeshMoverComponent>(Object);
  // The mover is constructed but not attached, which is enough for the next tick to drop it. The
  // monostatic component below goes the same way, so the hook is the one difference.
  Object->mReactingComponent = Mover;
  EXPECT_TRUE(Object->NeedsTicking()) << "a held reaction keeps it ticking";
  Tick();
  EXPECT_EQ(Object->mReactingComponent, nullptr) << "a mover that is not attached is let go";
  EXPECT_EQ(Object->ReactionsEnded, 0) << "only a monostatic reaction's end runs the hook";
  auto* Monostatic = ConstructObject<UGloamMonostaticMeshComponent>(Object);
  Object->mReactingComponent = Monostatic;
  Tick();
  EXPECT_EQ(Object->mReactingComponent, nullptr);
  EXPECT_EQ(Object->ReactionsEnded, 1);
}

// Apart from the rows about rendering, the last render is 5 seconds back, so that only the named
// reason can keep the object ticking. The limit itself is outside: 0.5 seconds ago no longer
// counts.
TEST_F(SmartObjectMovementTest, NeedsTickWhileSeenMovingOrBusy) {
  AActor* Base = Level.Spawn<ATestMovingObject>(FVector(0, 0, 0));
  auto* Particles = ConstructObject<UParticleSystemComponent>(Object);
  const struct {
    const char* What;
    FLOAT SinceRendered;
    bool bValid;
    bool bMoving;
    bool bBaseMoving;
    bool bParticlesRunning;
    bool bExpected;
  } Cases[] = {
      {"rendered 0.4 s ago", 0.4f, true, false, false, false, true},
      {"rendered exactly 0.5 s ago", 0.5f, true, false, false, false, false},
      {"rendered just now, construction invalid", 0.f, false, false, false, false, false},
      {"moving", 5.f, true, true, false, false, true},
      {"its base moving", 5.f, true, false, true, false, true},
      {"running particles", 5.f, true, false, false, true, true},
      {"at rest, unseen", 5.f, true, false, false, false, false},
  };
  // Attached once for the whole table; the rows switch the particles with bIsActive alone.
  Object->AttachComponent(Particles);
  for (const auto& Case : Cases) {
    Object->LastRenderTime = Level.GetWorldInfo()->TimeSeconds - Case.SinceRendered;
    if (Case.bValid) {
      Object->mSmartObjectFlags |= SOF_ConstructionValid;
    } else {
      Object->mSmartObjectFlags &= ~SOF_ConstructionValid;
    }
    Object->bIsMoving = Case.bMoving;
    Object->Base = Case.bBaseMoving ? Base : nullptr;
    Base->bIsMoving = Case.bBaseMoving;
    Particles->bIsActive = Case.bParticlesRunning;
    EXPECT_EQ(Object->NeedsTicking() != 0, Case.bExpected) << Case.What;
  }
  Particles->bIsActive = TRUE;
  // The system is still marked active here, so completion must outweigh activity.
  Particles->bWasCompleted = TRUE;
  EXPECT_FALSE(Object->NeedsTicking()) << "completed particles";
  Object->Base = nullptr;
}

TEST_F(SmartObjectMovementTest, TheTickManagerKeepsTickingWhatStillNeedsIt) {
  auto* Manager = ConstructObject<UGloamSmartObjectTickManager>(UObject::GetTransientPackage());
  Object->LastRenderTime = Level.GetWorldInfo()->TimeSeconds;
  Manager->SetIsTickable(Object, TRUE);
  Manager->Update();
  ASSERT_TRUE(Manager->mTickableActors.ContainsItem(Object));
  // The request to stop is checked against NeedsTicking: a render time equal to the clock refuses
  // it, and one a second old lets it through.
  Manager->SetIsTickable(Object, FALSE);
  Manager->Update();
  EXPECT_TRUE(Manager->mTickableActors.ContainsItem(Object)) << "seen just now";
  Object->LastRenderTime = Level.GetWorldInfo()->TimeSeconds - 1.f;
  // Asked again after the render time has aged, so the test does not depend on the refused request
  // being remembered.
  Manager->SetIsTickable(Object, FALSE);
  Manager->Update();
  EXPECT_FALSE(Manager->mTickableActors.ContainsItem(Object));
  EXPECT_TRUE(Manager->mDormantActors.ContainsItem(Object));
}

// Only pawns are let through by default: another actor is blocked from the start, and the bit
// takes the exception away for pawns as well.
TEST_F(SmartObjectMovementTest, PawnsPassUnlessItsPawnBlockingBitIsSet) {
  APawn* Pawn = Level.SpawnPawn(FVector(300, 0, 50), 30.f, 50.f);
  AActor* Other = Level.Spawn<ATestMovingObject>(FVector(-300, 0, 0));
  EXPECT_TRUE(Object->IgnoreBlockingBy(Pawn));
  EXPECT_FALSE(Object->IgnoreBlockingBy(Other));
  Object->mSmartObjectFlags |= SOF_PawnsBlock;
  EXPECT_FALSE(Object->IgnoreBlockingBy(Pawn));
}

TEST_F(SmartObjectMovementTest, TheValidityNotificationChecksItAgain) {
  // Without a definition its construction cannot be valid.
  GCallbackEvent.Broadcast(40, 0, nullptr);
  EXPECT_FALSE(Object->IsConstructionValid());
  // Forced back on although a real check would fail. If notification 12 led to a check, the flag
  // would be cleared and the last line would notice.
  Object->mSmartObjectFlags |= SOF_ConstructionValid;
  GCallbackEvent.Broadcast(12, 0, nullptr);
  EXPECT_TRUE(Object->IsConstructionValid()) << "other notifications leave it";
}

// A box smart object dropped onto the level's floor: the engine's contact reports reach its
// contact hook, and its actor follows its body, keeping the mesh's offset.
class SmartObjectFallTest : public SmartObjectMovementTest {
protected:
  // The base's constructor has already made the level and the object by now. The object gets its
  // mesh in the test itself, after this, so its body can still be created.
  void SetUp() override { FPhysXManager::Init(0); }
  void TearDown() override {
    // The body has to go while the physics is still up; the level is destroyed only after
    // TearDown. Mesh is null when a test ends before making it.
    if (Mesh) Mesh->TermComponentRBPhys(nullptr);
    FPhysXManager::Shutdown();
  }
  UStaticMeshComponent* Mesh = nullptr;
};

TEST_F(SmartObjectFallTest, ALandingHitsItAsAWorldImpact) {
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  // Serves just to get a box-shaped static mesh. The box is 40 units a side with its centre at
  // 200, which equals the object's 170 plus the mesh's 30.
  AStaticMeshActor* Template = Level.SpawnStaticMeshBox(FBox(FVector(-20, -20, 180), FVector(20, 20, 220)));
  Object->Location = FVector(0, 0, 170);
  Mesh = ConstructObject<UStaticMeshComponent>(Object);
  Mesh->StaticMesh = Template->StaticMeshComponent->StaticMesh;
  Mesh->Translation = FVector(0, 0, 30);
  Mesh->bNotifyRigidBodyCollision = 1;
  Mesh->BlockRigidBody = 1;
  // Taken out before the drop, since it stands exactly where the falling box starts.
  Template->Destroy();
  Object->Physics = PHYS_RigidBody;
  // Location, physics mode and the mesh's flags are set before this, because attaching is what
  // creates the body from them.
  Object->AttachComponent(Mesh);
  Object->CollisionComponent = Mesh;
  ASSERT_TRUE(Mesh->BodyActor);
  // Built by hand: its staged start of play is over; no logic takes its slides.
  Object->mInitStage = SOSTAGE_Complete;
  Object->mSystemComponent->mLogicImplementor = nullptr;
  // Five frames are a sixth of a second, so the object is caught still falling, before it meets
  // the floor.
  Level.Tick(1.f / 30.f, 5);
  EXPECT_TRUE(Object->bIsMoving);
  EXPECT_LT(Object->Velocity.Z, -10.f);
  Level.Tick(1.f / 30.f, 55);
  ASSERT_FALSE(Object->Hits.empty());
  // The hit types are a bit mask; equality demands the world impact bit and no other.
  EXPECT_EQ(Object->Hits[0].GetHitTypes(), 1u << HT_WorldImpact);
  EXPECT_GE(Object->Hits[0].GetDamage(), 10.f);
  // At rest: the box's own centre half its height above the floor, the actor 30 below it.
  EXPECT_NEAR(Mesh->LocalToWorld.GetOrigin().Z, 20.f, 0.5f);
  // The mesh sits 30 above its actor, so a centre resting at 20 puts the actor at 20 - 30 = -10,
  // below the floor. A location of 20 here would mean that the offset was lost.
  EXPECT_NEAR(Object->Location.Z, -10.f, 0.5f);
  // Once its body sleeps it stays put, and nothing keeps it ticking.
  Level.Tick(1.f / 30.f, 150);
  EXPECT_FALSE(Object->bIsMoving);
  EXPECT_FALSE(Object->NeedsTicking());
}

}  // namespace
