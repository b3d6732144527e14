// The world's checks: what they see of the levels and the collision hash, in what order, and how
// the hash follows the actors.
#include "TestLevelBuilder.h"
#include "WorldTestClasses.h"

#include "FMemStack.h"

namespace {

// Fires line and point checks into a small level and compares the actors hit, their order and the
// hit details. Single checks return TRUE when the way is clear and FALSE on a hit, so the tests
// assert FALSE before reading a result. Multi checks return a linked list allocated on the
// thread's FMemStack, which stays valid while the caller's FMemMark is in scope. The later tests
// change actors, components and meshes between checks to show that the collision hash keeps up.
class WorldCollisionTest : public FWorldTest {};

// A floor (top at z = 0), a wall whose face is at x = 992, two pawns on the x axis and a volume.
struct FCheckLevel {
  FTestLevelBuilder Level;
  UWorld* World;
  APawn* Near;
  APawn* Far;
  AVolume* Fog;

  // Floor and wall are added before Build() so that they are part of the built geometry; the
  // actors are spawned into the world that results. Each pawn has radius 30 and half height 50 at
  // z 51, so it spans z 1 to 101: clear of the floor and across the line at z 60. Near covers x
  // 270 to 330, Far 570 to 630.
  FCheckLevel() {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.AddWall(FVector(1000, -2000, 0), FVector(1000, 2000, 0), 300.f);
    Level.Build();
    World = Level.GetWorld();
    Near = Level.SpawnPawn(FVector(300, 0, 51), 30.f, 50.f, FName(TEXT("Near")));
    Far = Level.SpawnPawn(FVector(600, 0, 51), 30.f, 50.f, FName(TEXT("Far")));
    Fog = Level.SpawnVolume(FBox(FVector(100, -100, 0), FVector(200, 100, 200)), FName(TEXT("Fog")));
  }
  // The actors of a multi-line check along the x axis, in order.
  std::vector<std::string> MultiLine(DWORD TraceFlags, AActor* Source = nullptr, const FVector& Extent = FVector()) {
    FMemStack& Mem = GetThreadMemStack();
    // Gives the hits' memory back on return, which is why the names are copied into strings and no
    // FCheckResult leaves the function.
    FMemMark Mark(Mem);
    std::vector<std::string> Names;
    for (FCheckResult* Hit =
             World->MultiLineCheck(Mem, FVector(2000, 0, 60), FVector(0, 0, 60), Extent, TraceFlags, Source);
         Hit; Hit = Hit->GetNext()) {
      // A hit on level geometry carries the world info as its actor; it gets a fixed name here so
      // that the tables need not know that actor's own.
      Names.push_back(Hit->Actor == Level.GetWorldInfo() ? "Level" : NameOf(Hit->Actor));
    }
    return Names;
  }
};

TEST_F(WorldCollisionTest, ChecksSeeWhatTheirFlagsAndSourceLetThem) {
  FCheckLevel L;
  ATestBlocker* Crate = L.Level.Spawn<ATestBlocker>(FVector(450, 0, 41), FRotator(), FName(TEXT("Crate")));
  // Collides without blocking, so checks can find it until they ask for what blocks.
  Crate->SetCollision(TRUE, FALSE, FALSE);
  struct FCase {
    const char* What;
    DWORD Flags;
    AActor* Source;
    FVector Extent;
    std::vector<std::string> Expected;
  };
  // Taking TRACE_Blocking out of the flags brings in the crate. With Near as source the list loses
  // both Near itself and the crate. The box extent of 5 brings in Fog, which a plain line misses
  // even with TRACE_Volumes.
  const FCase Cases[] = {
      {"everything on the line",
       TRACE_AllBlocking & ~TRACE_Blocking,
       nullptr,
       FVector(),
       {"Near", "Crate", "Far", "Level"}},
      {"only the world", TRACE_World, nullptr, FVector(), {"Level"}},
      {"only pawns", TRACE_Pawns, nullptr, FVector(), {"Near", "Far"}},
      {"what blocks the source", TRACE_AllBlocking, L.Near, FVector(), {"Far", "Level"}},
      {"extent checks also see volumes", TRACE_Actors, nullptr, FVector(5, 5, 5), {"Fog", "Near", "Crate", "Far"}},
      {"lines pass through volumes", TRACE_Volumes, nullptr, FVector(), {}},
  };
  for (const FCase& Case : Cases)
    EXPECT_EQ(L.MultiLine(Case.Flags, Case.Source, Case.Extent), Case.Expected) << Case.What;

  FCheckResult Hit;
  // The second point is the start, so the line runs from x 0 to 2000. Near is the source and is
  // passed over; the line meets Far at 600 - 30 = 570.
  ASSERT_FALSE(L.World->SingleLineCheck(Hit, L.Near, FVector(2000, 0, 60), FVector(0, 0, 60), TRACE_AllBlocking));
  EXPECT_EQ(Hit.Actor, L.Far);
  EXPECT_EQ(Hit.Component, L.Far->CylinderComponent);
  EXPECT_NEAR(Hit.Location.X, 570.f, 0.2f);
  // One result, or the first found, when asked.
  FMemStack& Mem = GetThreadMemStack();
  FMemMark Mark(Mem);
  // TRACE_SingleResult trims the list to the nearest hit, Near at x 270.
  FCheckResult* One = L.World->MultiLineCheck(Mem, FVector(2000, 0, 60), FVector(0, 0, 60), FVector(),
                                              TRACE_AllBlocking | TRACE_SingleResult, nullptr);
  ASSERT_TRUE(One);
  EXPECT_EQ(One->Actor, L.Near);
  EXPECT_EQ(One->Next, nullptr);
  // TRACE_StopAtAnyHit ends the check at the first hit found, not the nearest: it reports the wall
  // at x 992 although Near stands at 270. It suits yes-or-no questions.
  ASSERT_FALSE(L.World->SingleLineCheck(Hit, nullptr, FVector(2000, 0, 60), FVector(0, 0, 60),
                                        TRACE_AllBlocking | TRACE_StopAtAnyHit));
  EXPECT_EQ(Hit.Actor, L.Level.GetWorldInfo()) << "the levels are checked first";
  // A clear check leaves its result alone.
  FCheckResult Untouched(0.25f);
  EXPECT_TRUE(
      L.World->SingleLineCheck(Untouched, nullptr, FVector(0, 500, 60), FVector(0, 400, 60), TRACE_AllBlocking));
  EXPECT_EQ(Untouched.Time, 0.25f);
}

TEST_F(WorldCollisionTest, PointChecksFindOverlapsLevelsFirst) {
  FCheckLevel L;
  FCheckResult Hit;
  // The box covers x 440 to 460, in the gap between Near's edge at 330 and Far's at 570.
  EXPECT_TRUE(L.World->PointCheck(Hit, FVector(450, 0, 60), FVector(10, 10, 10), TRACE_AllBlocking));
  ASSERT_FALSE(L.World->PointCheck(Hit, FVector(320, 0, 60), FVector(10, 10, 10), TRACE_AllBlocking));
  EXPECT_EQ(Hit.Actor, L.Near);
  EXPECT_TRUE(Hit.bStartPenetrating);
  // At z 5 the box reaches down to -5, through the floor's top at 0, while still overlapping Near.
  // The single check reports the level, and the multi check below lists both.
  ASSERT_FALSE(L.World->PointCheck(Hit, FVector(320, 0, 5), FVector(10, 10, 10), TRACE_AllBlocking));
  EXPECT_EQ(Hit.Actor, L.Level.GetWorldInfo());

  FMemStack& Mem = GetThreadMemStack();
  FMemMark Mark(Mem);
  std::vector<std::string> Names;
  for (FCheckResult* Test = L.World->MultiPointCheck(Mem, FVector(320, 0, 5), FVector(10, 10, 10), TRACE_AllBlocking);
       Test; Test = Test->GetNext()) {
    Names.push_back(Test->Actor == L.Level.GetWorldInfo() ? "Level" : NameOf(Test->Actor));
  }
  EXPECT_EQ(Names, (std::vector<std::string>{"Level", "Near"}));
  // The result reads the other way round from PointCheck: TRUE means an overlap.
  EXPECT_TRUE(L.World->EncroachingWorldGeometry(Hit, FVector(320, 0, 5), FVector(10, 10, 10)));
  EXPECT_FALSE(L.World->EncroachingWorldGeometry(Hit, FVector(320, 0, 60), FVector(10, 10, 10)))
      << "pawns are not geometry";
}

TEST_F(WorldCollisionTest, TheHashFollowsActorsAndTheirCollisionSettings) {
  FCheckLevel L;
  const FVector Start(0, 0, 60), End(2000, 0, 60);
  // Returns null when the line is clear. It captures by reference and runs a new check on each
  // call, so it reports the state left by the lines just before it.
  auto FirstPawn = [&]() -> AActor* {
    FCheckResult Hit;
    return L.World->SingleLineCheck(Hit, nullptr, End, Start, TRACE_Pawns) ? nullptr : Hit.Actor;
  };
  EXPECT_EQ(FirstPawn(), L.Near);
  // Switching collision off and on again is enough to leave and rejoin the hash; the pawn need not
  // move.
  L.Near->SetCollision(FALSE, FALSE, FALSE);
  EXPECT_EQ(FirstPawn(), L.Far);
  L.Near->SetCollision(TRUE, TRUE, FALSE);
  EXPECT_EQ(FirstPawn(), L.Near);
  // Moved off the line, shrunk, detached: the checks see it as it is now.
  L.Near->SetLocation(FVector(300, 200, 51));
  EXPECT_EQ(FirstPawn(), L.Far);
  L.Near->SetLocation(FVector(300, 0, 51));
  // Half height 4 at z 51 spans 47 to 55. The size goes back to 50 afterwards so that the next
  // step starts from a pawn that is hit.
  L.Near->CylinderComponent->SetCylinderSize(30.f, 4.f);
  EXPECT_EQ(FirstPawn(), L.Far) << "a short cylinder at z 51 is below the line at z 60";
  L.Near->CylinderComponent->SetCylinderSize(30.f, 50.f);
  EXPECT_EQ(FirstPawn(), L.Near);
  // The response is edited in place on the component, so UpdateCollision() follows to carry the
  // change over to what the checks see.
  L.Near->CylinderComponent->ChannelResponse.SetResponse(3, COLLISIONRESPONSE_Ignore);
  L.Near->CylinderComponent->UpdateCollision();
  FCheckResult Hit;
  ASSERT_FALSE(L.World->SingleLineCheck(Hit, nullptr, End, Start, TRACE_Pawns, FVector(), 3));
  EXPECT_EQ(Hit.Actor, L.Far) << "channel 3 does not see the near pawn";
  L.Near->DetachComponent(L.Near->CylinderComponent);
  EXPECT_EQ(FirstPawn(), L.Far);
  // The detached cylinder was also the actor's collision component, and that pointer is cleared
  // with it.
  EXPECT_EQ(L.Near->CollisionComponent, nullptr);
}

TEST_F(WorldCollisionTest, StaticMeshesReportTheirSurfacesMaterialAndLetGoOfACollectedMesh) {
  FCheckLevel L;
  UPhysicalMaterial* Wood = L.Level.MakePhysicalMaterial(TEXT("Wood"));
  UPhysicalMaterial* Metal = L.Level.MakePhysicalMaterial(TEXT("Metal"));
  AStaticMeshActor* Table = L.Level.SpawnStaticMeshBox(FBox(FVector(700, -50, 0), FVector(800, 50, 100)), Wood);
  ASSERT_TRUE(Table);
  FCheckResult Hit;
  // Runs straight down from z 200 to -10 at x 750, so it meets the table's top at z 100 before the
  // floor at 0. The reported location stops COLLISION_SKIN above the surface.
  ASSERT_FALSE(L.World->SingleLineCheck(Hit, nullptr, FVector(750, 0, -10), FVector(750, 0, 200), TRACE_World));
  EXPECT_EQ(Hit.Actor, Table);
  EXPECT_EQ(Hit.PhysMaterial, Wood);
  EXPECT_NEAR(Hit.Location.Z, 100.f + COLLISION_SKIN, 0.01f);
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(0, 0, 1), 1e-4f);
  // The override wins over the mesh's own material from the next check on.
  Table->StaticMeshComponent->SetPhysMaterialOverride(Metal);
  ASSERT_FALSE(L.World->SingleLineCheck(Hit, nullptr, FVector(750, 0, -10), FVector(750, 0, 200), TRACE_World));
  EXPECT_EQ(Hit.PhysMaterial, Metal);

  // The mesh goes away under the component: the hash lets go of its triangles before they are freed.
  Table->StaticMeshComponent->StaticMesh->MarkPendingKill();
  UObject::CollectGarbage();
  EXPECT_EQ(Table->StaticMeshComponent->StaticMesh, nullptr);
  ASSERT_FALSE(L.World->SingleLineCheck(Hit, nullptr, FVector(750, 0, -10), FVector(750, 0, 200), TRACE_World));
  EXPECT_EQ(Hit.Actor, L.Level.GetWorldInfo()) << "the floor, not the table";
}

}  // namespace
