// The floor snap, the mover's push and the trace-hit filter on small test levels.
#include "GloamInterpActor.h"
#include "GloamPawn.h"
#include "GloamPawn_NPC.h"
#include "GloamPawnWorldQueries.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "UnInterp.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnTrigger.h"
#include "UnVolume.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace PawnWorldQueriesTest {

constexpr FLOAT Radius = 30.f;
constexpr FLOAT HalfHeight = 50.f;

AGloamPawn* SpawnGamePawn(FTestLevelBuilder& Level, const FVector& Location, UClass* Class = nullptr) {
  // Physics is left as the spawn sets it. The result is null if the spawn fails or Class is not a
  // game pawn, so callers assert on it.
  return Cast<AGloamPawn>(Level.SpawnPawn(Location, Radius, HalfHeight, NAME_None,
                                          Class ? Class : AGloamPawn::StaticClass(), AController::StaticClass()));
}

// A moving box: an interp actor whose mesh is Box.
AGloamInterpActor* SpawnMoverBox(FTestLevelBuilder& Level, const FBox& Box) {
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
  // The mesh is built around the origin and the actor goes to the box's centre, so the two
  // together fill Box. For (0, -100, 0) to (100, 100, 100) the mesh reaches 50, 100 and 50 each
  // way and the actor stands at (50, 0, 50).
  Mesh->AddBox(FBox(-Box.GetExtent(), Box.GetExtent()));
  Mesh->Build();
  auto* Mover = Level.Spawn<AGloamInterpActor>(Box.GetCenter());
  if (Mover) Mover->StaticMeshComponent->SetStaticMesh(Mesh);
  return Mover;
}

TEST(PawnWorldQueries, APawnAboveTheFloorSnapsOntoItAndStandsOnIt) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  AGloamPawn* Pawn = SpawnGamePawn(Level, FVector(0.f, 0.f, HalfHeight + 8.f));
  ASSERT_TRUE(Pawn);
  // The base is cleared so that the later checks on it show what the snap did, not what the spawn
  // left behind.
  Pawn->SetBase(nullptr);

  // A test leaves the pawn where it is; the place is the disk's contact raised by H - 0.9.
  FVector Place;
  FCheckResult Hit;
  ASSERT_TRUE(SnapPawnToFloor(Pawn, FALSE, &Place, &Hit));
  // With a half height of 50 the contact is raised by 49.1. A disk centre that touches 1 above the
  // floor gives 50.1, so the pawn stands 0.1 clear of the floor.
  EXPECT_NEAR(Place.Z, Hit.Location.Z + HalfHeight - 0.9f, 1e-3f);
  EXPECT_NEAR(Place.Z, HalfHeight + 0.1f, 0.05f) << "the disk's centre touches 1 above the floor's top";
  EXPECT_FLOAT_EQ(Pawn->Location.Z, HalfHeight + 8.f);
  EXPECT_EQ(Pawn->Base, nullptr);

  // A move puts it there, on the floor; the outputs are optional.
  ASSERT_TRUE(SnapPawnToFloor(Pawn, TRUE));
  // The real move must end where the test call said it would, so a caller can rely on the tested
  // place.
  EXPECT_NEAR(Pawn->Location.Z, Place.Z, 1e-3f);
  EXPECT_EQ(Pawn->Base, (AActor*)Level.GetWorldInfo());
  EXPECT_NEAR(Pawn->Floor.Z, 1.f, 1e-4f);
}

TEST(PawnWorldQueries, APawnWithNothingBelowOrStartingInsideGeometryFindsNoFloorAndStays) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  // The block is solid, so a pawn in its middle starts inside geometry instead of between thin
  // faces.
  Level.AddSolidBox(FBox(FVector(300.f, -100.f, 0.f), FVector(500.f, 100.f, 400.f)));
  Level.Build();
  struct FCase {
    const char* Name;
    FVector Location;
  } const Cases[] = {{"high above the floor", FVector(0.f, 0.f, 400.f)},
                     {"inside the block", FVector(400.f, 0.f, 200.f)},
                     {"off the floor's edge", FVector(1500.f, 0.f, HalfHeight)}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Each case gets a new pawn, spawned at an open spot first, because spawning straight into the
    // block could fail.
    AGloamPawn* Pawn = SpawnGamePawn(Level, FVector(-500.f, -500.f, HalfHeight + 1.f));
    ASSERT_TRUE(Pawn);
    Pawn->SetLocation(Case.Location);
    // SetLocation may refuse a place inside geometry, so the field is also written directly.
    // Updating the components afterwards moves the collision to match.
    Pawn->Location = Case.Location;
    Pawn->ForceUpdateComponents();
    // The odd value makes a write visible: a zero vector could be mistaken for an untouched
    // output.
    FVector Place(7.f, 7.f, 7.f);
    EXPECT_FALSE(SnapPawnToFloor(Pawn, TRUE, &Place));
    // The snap was asked to move the pawn, so an unchanged location shows that a failed search
    // leaves it alone.
    EXPECT_EQ(Pawn->Location, Case.Location);
    EXPECT_EQ(Place, FVector(7.f, 7.f, 7.f)) << "no place is written without a floor";
  }
}

TEST(PawnWorldQueries, AMoverPushesThePawnsItOverlapsButNotItsRidersAndOnlyWhenAsked) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  AGloamInterpActor* Mover = SpawnMoverBox(Level, FBox(FVector(0.f, -100.f, 0.f), FVector(100.f, 100.f, 100.f)));
  ASSERT_TRUE(Mover);
  // Five units inside the box's west face, and one riding on it.
  AGloamPawn* Overlapped = SpawnGamePawn(Level, FVector(-Radius - 50.f, 0.f, HalfHeight + 0.5f));
  // The rider stands 60 to the side, two radii, so the two pawns do not overlap each other. Both
  // spawn 50 clear of the box.
  AGloamPawn* Rider = SpawnGamePawn(Level, FVector(-Radius - 50.f, 60.f, HalfHeight + 0.5f));
  ASSERT_TRUE(Overlapped && Rider);
  for (AGloamPawn* Pawn : {Overlapped, Rider}) {
    // The centre goes to -25, so the cylinder reaches 5 into the box. The direct write avoids any
    // check that would stop it at the face.
    Pawn->Location.X = -Radius + 5.f;
    Pawn->ForceUpdateComponents();
  }
  // Being based on the mover is all that sets the rider apart; he overlaps the box just as deeply
  // as the other pawn.
  Rider->SetBase(Mover);
  const FVector RiderStart = Rider->Location;
  const FVector OverlappedStart = Overlapped->Location;

  Mover->InterpolationMoved();
  EXPECT_EQ(Overlapped->Location, OverlappedStart) << "without its check bit the mover pushes nobody";

  Mover->bCheckPawnOverlap = 1;
  Mover->InterpolationMoved();
  EXPECT_LE(Overlapped->Location.X, -Radius + 0.01f) << "pushed out of the box's west face";
  // The centre must end between -35 and -30, so the push only undoes the overlap and does not
  // fling the pawn away.
  EXPECT_GT(Overlapped->Location.X, -Radius - 5.f);
  EXPECT_EQ(Rider->Location, RiderStart) << "a rider goes with the mover";

  // A matinee's move track driving the mover 10 units west pushes the pawn on.
  USeqAct_Interp* Matinee = ConstructObject<USeqAct_Interp>();
  Matinee->InterpData = ConstructObject<UInterpData>(Matinee);
  Matinee->InterpData->InterpLength = 1.f;
  UInterpGroup* Group = ConstructObject<UInterpGroup>(Matinee->InterpData);
  UInterpTrackMove* Track = ConstructObject<UInterpTrackMove>(Group);
  // The keys are offsets from where the mover stood at the start, so -10 takes its centre from 50
  // to 40 and not to world x = -10.
  Track->MoveFrame = IMF_RelativeToInitial;
  Track->Keys.AddItem({0.f, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0)});
  Track->Keys.AddItem({1.f, FVector(-10.f, 0.f, 0.f), FRotator(0, 0, 0)});
  Group->InterpTracks.AddItem(Track);
  Matinee->InterpData->InterpGroups.AddItem(Group);
  ASSERT_TRUE(Matinee->AddGroupActor(Group, Mover));
  const FLOAT MoverStart = Mover->Location.X;
  // The matinee jumps to its last key without a world tick, so the push has to come from the mover
  // being moved by the track.
  Matinee->SetPosition(1.f, FALSE);
  EXPECT_NEAR(Mover->Location.X, MoverStart - 10.f, 0.01f);
  // The west face goes from 0 to -10, so a pawn of radius 30 has to be at -40 or further west.
  EXPECT_LE(Overlapped->Location.X, -Radius - 10.f + 0.01f) << "out of the moved box's west face";
}

TEST(PawnWorldQueries, ATraceHitCountsForActorsThatAreNotTheOwnersAndForAnNPCOnlyByItsMesh) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  AGloamPawn* Owner = SpawnGamePawn(Level, FVector(0.f, 0.f, HalfHeight + 1.f));
  AStaticMeshActor* Crate = Level.SpawnStaticMeshBox(FBox(FVector(200.f, 0.f, 0.f), FVector(250.f, 50.f, 50.f)));
  AStaticMeshActor* Hidden = Level.SpawnStaticMeshBox(FBox(FVector(300.f, 0.f, 0.f), FVector(350.f, 50.f, 50.f)));
  AStaticMeshActor* Carried = Level.SpawnStaticMeshBox(FBox(FVector(0.f, 0.f, 120.f), FVector(10.f, 10.f, 130.f)));
  AVolume* Volume = Level.SpawnVolume(FBox(FVector(400.f, -50.f, 0.f), FVector(450.f, 50.f, 100.f)));
  ATrigger* Trigger = Level.Spawn<ATrigger>(FVector(500.f, 0.f, 50.f));
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(
      Level.SpawnPawn(FVector(600.f, 0.f, HalfHeight + 1.f), Radius, HalfHeight, NAME_None, AGloamPawn_NPC::StaticClass()));
  ASSERT_TRUE(Owner && Crate && Hidden && Carried && Volume && Trigger && NPC);
  // HitOn gives an empty hit for a null component, and an empty hit never counts. Without this
  // check the volume and trigger cases could pass without testing either actor.
  ASSERT_TRUE(Volume->CollisionComponent && Trigger->CollisionComponent);
  Hidden->bHidden = 1;
  Carried->SetBase(Owner);
  // The spawned NPC may come without a mesh, but its mesh case needs one that is attached and
  // owned by the NPC.
  if (!NPC->Mesh) {
    NPC->Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
    NPC->AttachComponent(NPC->Mesh);
  }
  // HitOn takes the hit's actor from the component's owner, so a mesh without an owner would be
  // rejected as a hit on nothing.
  ASSERT_EQ(NPC->Mesh->GetOwner(), (AActor*)NPC);

  // The hits are made by hand and no trace is run, so each case depends on the filter alone and
  // not on where the actors stand.
  auto HitOn = [](UPrimitiveComponent* Component) {
    FCheckResult Hit(0.5f);
    Hit.Component = Component;
    Hit.Actor = Component ? Component->GetOwner() : nullptr;
    return Hit;
  };
  struct FCase {
    const char* Name;
    FCheckResult Hit;
    bool bCounts;
  } const Cases[] = {
      {"a crate", HitOn(Crate->StaticMeshComponent), true},
      {"nothing's component", HitOn(nullptr), false},
      {"the owner itself", HitOn(Owner->CylinderComponent), false},
      {"what the owner carries", HitOn(Carried->StaticMeshComponent), false},
      {"a hidden crate", HitOn(Hidden->StaticMeshComponent), false},
      {"a volume", HitOn(Volume->CollisionComponent), false},
      {"a trigger", HitOn(Trigger->CollisionComponent), false},
      {"an NPC's cylinder", HitOn(NPC->CylinderComponent), false},
      {"an NPC's mesh", HitOn(NPC->Mesh), true},
  };
  for (const FCase& Case : Cases) {
    // The flags leave out blocking, so a case is decided by who was hit. The double negation turns
    // the result into a bool that can be compared with bCounts.
    EXPECT_EQ(!!FilterTraceHit(Owner, Case.Hit, TRACE_Pawns | TRACE_Others | TRACE_World), Case.bCounts) << Case.Name;
  }
  // A blocking trace also asks the actor: the NPC's mesh blocks nothing, the crate does.
  EXPECT_FALSE(FilterTraceHit(Owner, HitOn(NPC->Mesh), TRACE_AllBlocking));
  EXPECT_TRUE(FilterTraceHit(Owner, HitOn(Crate->StaticMeshComponent), TRACE_AllBlocking));
}

}  // namespace PawnWorldQueriesTest
