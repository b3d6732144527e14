// Moving actors through the world: blocking and bumping, passing through and touching, riders,
// movers that encroach, and moves straight to a place.
#include "ActorEventRecorder.h"
#include "TestLevelBuilder.h"
#include "WorldTestClasses.h"

namespace {

// Moves actors through a small built level and checks three things: where they end up, what the
// hit result says and which script events were raised. Swept moves go through MoveActor, usually
// by way of FMoveLevel::Move, and jumps through SetLocation, FarMoveActor or TeleportTo. Expected
// places follow from the level's faces and the actors' radii, less COLLISION_SKIN where a sweep
// stops. FActorEventRecorder logs only the events named to it, so each test sees just those it
// asks for.
class MoveActorTest : public FWorldTest {};

// A floor (top at z = 0), a wall whose face is at x = 492, and a solid block from x = 1000 to 1400.
struct FMoveLevel {
  FTestLevelBuilder Level;
  UWorld* World;

  FMoveLevel() {
    Level.AddFloor(FVector(0, 0, 0), 3000.f, 3000.f);
    Level.AddWall(FVector(500, -3000, 0), FVector(500, 3000, 0), 300.f);
    Level.AddSolidBox(FBox(FVector(1000, -200, 0), FVector(1400, 200, 400)));
    Level.Build();
    World = Level.GetWorld();
  }
  // Keeps the actor's rotation and hands back the hit, dropping MoveActor's own result. Tests that
  // need to know whether a move was refused call the world directly.
  FCheckResult Move(AActor* Actor, const FVector& Delta, DWORD Flags = 0) {
    FCheckResult Hit;
    World->MoveActor(Actor, Delta, Actor->Rotation, Flags, Hit);
    return Hit;
  }
};

TEST_F(MoveActorTest, PawnsBumpIntoEachOtherAndStopAtTheOther) {
  FMoveLevel L;
  // With a half height of 50, a centre at z = 51 leaves the pawn 1 above the floor, so a level
  // move does not begin in contact with it.
  APawn* Hero = L.Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, FName(TEXT("Hero")));
  APawn* Guard = L.Level.SpawnPawn(FVector(200, 0, 51), 30.f, 50.f, FName(TEXT("Guard")));
  FActorEventRecorder Events({TEXT("Bump"), TEXT("Touch"), TEXT("HitWall")});
  const FCheckResult Hit = L.Move(Hero, FVector(300, 0, 0));
  EXPECT_EQ(Hit.Actor, Guard);
  EXPECT_EQ(Hit.Component, Guard->CylinderComponent);
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(-1, 0, 0), 1e-4f);
  // Two radii of 30 keep the centres 60 apart, so with Guard at 200 Hero stops at 140, less the
  // skin.
  EXPECT_NEAR(Hero->Location.X, 140.f - COLLISION_SKIN, 0.05f);
  // An entry reads event, actor told, other actor. Both sides are told, the one bumped into first.
  EXPECT_EQ(Events.GetLog(), (std::vector<std::string>{"Bump Guard Hero", "Bump Hero Guard"}));
  EXPECT_EQ(Hero->Touching.Num(), 0) << "what blocks is not touched";
}

TEST_F(MoveActorTest, WhatDoesNotBlockIsPassedThroughAndTouched) {
  FMoveLevel L;
  ASSERT_TRUE(L.Level.SpawnPawn(FVector(200, 0, 51), 30.f, 50.f, FName(TEXT("Guard"))));
  ATestBlocker* Ghost = L.Level.Spawn<ATestBlocker>(FVector(0, 0, 41), FRotator(), FName(TEXT("Ghost")));
  // Still collides with actors but does not block them, so meeting the pawn gives Touch where the
  // test above gives Bump.
  Ghost->SetCollision(TRUE, FALSE, FALSE);
  FActorEventRecorder Events({TEXT("Touch"), TEXT("UnTouch"), TEXT("Bump")});

  FCheckResult Hit = L.Move(Ghost, FVector(200, 0, 0));
  // A time of 1 means that the whole move was made, although it ends inside the pawn.
  EXPECT_EQ(Hit.Time, 1.f);
  EXPECT_EQ(Ghost->Location, FVector(200, 0, 41));
  EXPECT_EQ(Events.GetLog(), (std::vector<std::string>{"Touch Ghost Guard", "Touch Guard Ghost"}));
  // Through the pawn and out: untouched on the way out; a wall still stops it (it collides with the world).
  Events.Clear();
  Hit = L.Move(Ghost, FVector(400, 0, 0));
  EXPECT_EQ(Hit.Actor, L.Level.GetWorldInfo());
  // The ghost reaches 20 to each side, so the wall's face at 492 stops its centre at 472, less the
  // skin.
  EXPECT_NEAR(Ghost->Location.X, 472.f - COLLISION_SKIN, 0.05f);
  EXPECT_EQ(Events.GetLog(), (std::vector<std::string>{"UnTouch Ghost Guard", "UnTouch Guard Ghost"}));
  // Without world collision walls are nothing.
  Ghost->bCollideWorld = 0;
  Hit = L.Move(Ghost, FVector(100, 0, 0));
  EXPECT_EQ(Hit.Time, 1.f);
  EXPECT_NEAR(Ghost->Location.X, 572.f - COLLISION_SKIN, 0.05f);
}

TEST_F(MoveActorTest, RidersMoveAndTurnWithTheirBase) {
  FMoveLevel L;
  ATestBlocker* Lift = L.Level.Spawn<ATestBlocker>(FVector(0, 0, 41), FRotator(), FName(TEXT("Lift")));
  ATestActor* Loose = L.Level.Spawn<ATestActor>(FVector(50, 0, 100), FRotator(), FName(TEXT("Loose")));
  ATestActor* Rigid = L.Level.Spawn<ATestActor>(FVector(0, 50, 100), FRotator(0, 100, 0), FName(TEXT("Rigid")));
  ATestActor* Upright = L.Level.Spawn<ATestActor>(FVector(-50, 0, 100), FRotator(), FName(TEXT("Upright")));
  Lift->bCollideWorld = 0;
  Rigid->bHardAttach = 1;
  Upright->bIgnoreBaseRotation = 1;
  // The casts give the braced list a single element type; the loop could not deduce one from mixed
  // pointers.
  for (AActor* Rider : {(AActor*)Loose, (AActor*)Rigid, (AActor*)Upright}) Rider->SetBase(Lift);
  EXPECT_EQ(Lift->Attached.Num(), 3);

  L.Move(Lift, FVector(100, 0, 10));
  EXPECT_VECTOR_NEAR(Loose->Location, FVector(150, 0, 110), 1e-3f);
  EXPECT_VECTOR_NEAR(Rigid->Location, FVector(100, 50, 110), 1e-3f);
  EXPECT_VECTOR_NEAR(Upright->Location, FVector(50, 0, 110), 1e-3f);

  // A quarter turn: riders go round, the one that ignores the turn only keeps its place.
  FCheckResult Hit;
  L.World->MoveActor(Lift, FVector(), FRotator(0, 16384, 0), 0, Hit);
  // The lift is now at (100, 0, 51) and 16384 units are a quarter of 65536. Loose's offset (50, 0)
  // turns into (0, 50), giving (100, 50); Rigid's (0, 50) turns into (-50, 0), giving (50, 0).
  // Upright keeps its offset (-50, 0).
  EXPECT_VECTOR_NEAR(Loose->Location, FVector(100, 50, 110), 1e-2f);
  EXPECT_EQ(Loose->Rotation, FRotator(0, 16384, 0));
  EXPECT_VECTOR_NEAR(Rigid->Location, FVector(50, 0, 110), 1e-2f);
  // The turn is added to the rider's own yaw: 100 + 16384.
  EXPECT_TRUE(Rigid->Rotation.Equals(FRotator(0, 16484, 0), 2));
  EXPECT_VECTOR_NEAR(Upright->Location, FVector(50, 0, 110), 1e-3f);
  EXPECT_EQ(Upright->Rotation, FRotator());

  // A base cannot ride on its own rider.
  Lift->SetBase(Loose);
  // Loose already rides on Lift, so accepting it as a base would close a loop; Lift stays without
  // one.
  EXPECT_EQ(Lift->Base, nullptr);
  EXPECT_TRUE(Loose->IsBasedOn(Lift));
}

TEST_F(MoveActorTest, StaticAndDestroyedActorsDoNotMove) {
  FMoveLevel L;
  AStaticMeshActor* Statue = L.Level.SpawnStaticMeshBox(FBox(FVector(-200, -20, 0), FVector(-160, 20, 100)));
  ATestActor* Gone = L.Level.Spawn<ATestActor>(FVector(0, 0, 100));
  ASSERT_TRUE(Statue && Gone);
  FCheckResult Hit;
  EXPECT_FALSE(L.World->MoveActor(Statue, FVector(10, 0, 0), Statue->Rotation, 0, Hit));
  EXPECT_EQ(Statue->Location, FVector(-180, 0, 50));
  EXPECT_FALSE(Statue->SetLocation(FVector(0, 0, 0)));
  Gone->Destroy();
  // A destroyed actor's object stays in memory until garbage collection, so its rotation can still
  // be read here.
  EXPECT_FALSE(L.World->MoveActor(Gone, FVector(10, 0, 0), Gone->Rotation, 0, Hit));
  EXPECT_FALSE(L.World->MoveActor(nullptr, FVector(10, 0, 0), FRotator(), 0, Hit));
  // A static mesh is the level's geometry for what hits it.
  APawn* Hero = L.Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, FName(TEXT("Hero")));
  FActorEventRecorder Events({TEXT("HitWall"), TEXT("Bump")});
  Hit = L.Move(Hero, FVector(-400, 0, 0));
  EXPECT_EQ(Hit.Actor, Statue);
  // The statue's near face is at x = -160, and the pawn's radius of 30 is added on the side it
  // comes from.
  EXPECT_NEAR(Hero->Location.X, -130.f + COLLISION_SKIN, 0.05f);
  EXPECT_EQ(Events.GetLog(), std::vector<std::string>{"HitWall Hero " + NameOf(Statue)});
}

TEST_F(MoveActorTest, AMoverThatIsRefusedGoesBackElseItPushesOn) {
  FMoveLevel L;
  ASSERT_TRUE(L.Level.SpawnPawn(FVector(200, 0, 51), 30.f, 50.f, FName(TEXT("Hero"))));
  ATestBlocker* Door = L.Level.Spawn<ATestBlocker>(FVector(100, 0, 41), FRotator(), FName(TEXT("Door")));
  Door->bCollideWorld = 0;
  Door->SetPhysics(PHYS_Interpolating);
  ASSERT_TRUE(Door->IsEncroacher());
  // The recorder's callback holds this by reference, so changing it later changes the answer. It
  // is declared before Events and therefore outlives the callback.
  UBOOL bRefuse = TRUE;
  FActorEventRecorder Events({TEXT("EncroachingOn"), TEXT("EncroachedBy")});
  Events.OnEvent = [&](FScriptCallContext& Call) {
    if (Call.GetFunction()->GetFName() == FName(TEXT("EncroachingOn"))) Call.ReturnValue<UBOOL>() = bRefuse;
  };
  FCheckResult Hit;
  // At 180 the door would span 160 to 200 and overlap Hero, who begins at 170. Returning TRUE from
  // EncroachingOn refuses the move: the door is back at 100 and Hero gets no EncroachedBy.
  EXPECT_FALSE(L.World->MoveActor(Door, FVector(80, 0, 0), Door->Rotation, 0, Hit));
  EXPECT_EQ(Door->Location, FVector(100, 0, 41));
  EXPECT_EQ(Events.GetLog(), std::vector<std::string>{"EncroachingOn Door Hero"});

  bRefuse = FALSE;
  Events.Clear();
  EXPECT_TRUE(L.World->MoveActor(Door, FVector(80, 0, 0), Door->Rotation, 0, Hit));
  EXPECT_EQ(Door->Location, FVector(180, 0, 41)) << "movers are not swept";
  EXPECT_EQ(Events.GetLog(), (std::vector<std::string>{"EncroachingOn Door Hero", "EncroachedBy Hero Door"}));
  // Moving clear of everything asks nobody.
  Events.Clear();
  // From 180 this ends at -120, well clear of Hero.
  EXPECT_TRUE(L.World->MoveActor(Door, FVector(-300, 0, 0), Door->Rotation, 0, Hit));
  EXPECT_TRUE(Events.GetLog().empty());
}

TEST_F(MoveActorTest, FarMovesFitTheActorInOrRefuse) {
  FMoveLevel L;
  APawn* Hero = L.Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, FName(TEXT("Hero")));
  ATestActor* Backpack = L.Level.Spawn<ATestActor>(FVector(0, 0, 120), FRotator(), FName(TEXT("Backpack")));
  Backpack->SetBase(Hero);
  AVolume* Water = L.Level.SpawnVolume(FBox(FVector(-600, -100, 0), FVector(-400, 100, 200)), FName(TEXT("Water")));
  FActorEventRecorder Events({TEXT("Touch"), TEXT("UnTouch"), TEXT("PhysicsVolumeChange")});

  // Into the volume: touched, and it is the pawn's physics volume; its rider comes along.
  EXPECT_TRUE(Hero->SetLocation(FVector(-500, 0, 51)));
  EXPECT_TRUE(Hero->bJustTeleported);
  EXPECT_EQ(Hero->Location, FVector(-500, 0, 51));
  EXPECT_VECTOR_NEAR(Backpack->Location, FVector(-500, 0, 120), 1e-3f);
  // The rider's change of volume is reported before that of the pawn carrying it.
  EXPECT_EQ(Events.GetLog(),
            (std::vector<std::string>{"Touch Hero Water", "Touch Water Hero", "PhysicsVolumeChange Backpack Water",
                                      "PhysicsVolumeChange Hero Water"}));
  EXPECT_EQ(Hero->PhysicsVolume, Water);
  // Half into the wall: pushed out of it.
  EXPECT_TRUE(Hero->SetLocation(FVector(480, 0, 51)));
  // At 480 a radius of 30 reaches 510, past the wall's face at 492. The centre has to be below 462
  // to be clear, and the lower bound checks that the push is no larger than needed by much.
  EXPECT_LT(Hero->Location.X, 462.f);
  EXPECT_GT(Hero->Location.X, 455.f);
  EXPECT_TRUE(Hero->Touching.Num() == 0);
  // Deep in a block: refused, nothing moves; without the check it goes there all the same.
  const FVector Before = Hero->Location;
  // The target is the middle of the block, 200 from its nearest side, too deep for a nearby spot
  // to be found.
  EXPECT_FALSE(Hero->SetLocation(FVector(1200, 0, 100)));
  EXPECT_EQ(Hero->Location, Before);
  EXPECT_FALSE(L.World->FarMoveActor(Hero, FVector(1200, 0, 100), TRUE)) << "the test asks only";
  EXPECT_TRUE(L.World->FarMoveActor(Hero, FVector(1200, 0, 100), FALSE, TRUE));
  EXPECT_EQ(Hero->Location, FVector(1200, 0, 100));
  EXPECT_TRUE(Hero->TeleportTo(FVector(0, 300, 51), FRotator(0, 8000, 0)));
  EXPECT_EQ(Hero->Rotation, FRotator(0, 8000, 0));
  // The rider has kept its offset of 69 above the pawn through all the jumps, 51 + 69 = 120; it
  // lies on the yaw axis, so the turn does not shift it.
  EXPECT_VECTOR_NEAR(Backpack->Location, FVector(0, 300, 120), 1e-3f);
}

}  // namespace
