/*
 * Runs overlap queries through FGloamPawnOverlapFilter in a small built level and compares the
 * owners of the shapes let through with the pawns that should count. Owners makes a filter for the
 * querying actor, collects the shapes and maps each to its component's owner. One test sets a free
 * pawn among others that each break one condition and queries with and without a querying actor;
 * the other puts the querying pawn inside its own query shape and also calls the filter with no
 * shapes.
 */
#include "FMemStack.h"
#include "GloamPawnOverlapFilter.h"
#include "PhysicsObject.h"
#include "TestLevelBuilder.h"
#include "UnPawn.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class PawnOverlapFilterTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
  }

  std::vector<AActor*> Owners(const FGJKGeom& Shape, AActor* Querier) {
    const FGloamPawnOverlapFilter Filter(Querier);
    TArray<FPhysicsObject*> Shapes;
    const INT Added = OverlapQueryWithFilter(Shape, GCC_Blocking, Filter, Shapes);
    EXPECT_EQ(Added, Shapes.Num());
    std::vector<AActor*> Out;
    for (FPhysicsObject* Shape : Shapes) Out.push_back(Shape->Component->GetOwner());
    return Out;
  }

  FTestLevelBuilder Level;
  // Frees what the queries take from the main thread's memory stack when the fixture ends;
  // declared after Level, it is destroyed first.
  FMemMark Mark{GMainThreadMemStack};
};

TEST_F(PawnOverlapFilterTest, OnlyFreeBlockingPawnsThroughTheirCylinderCount) {
  // Lift is the querying actor and also the base of Rider, and through Rider of RiderOfRider;
  // either link leaves a pawn out.
  AStaticMeshActor* Lift = Level.SpawnStaticMeshBox(FBox(FVector(-300, -300, 16), FVector(300, 300, 40)));
  APawn* Free = Level.SpawnPawn(FVector(0, 0, 100), 30.f, 50.f, FName(TEXT("Free")));
  APawn* Rider = Level.SpawnPawn(FVector(150, 0, 100), 30.f, 50.f, FName(TEXT("Rider")));
  APawn* RiderOfRider = Level.SpawnPawn(FVector(150, 0, 210), 30.f, 50.f, FName(TEXT("RiderOfRider")));
  APawn* Pushing = Level.SpawnPawn(FVector(-150, 0, 100), 30.f, 50.f, FName(TEXT("Pushing")));
  APawn* NoCylinder = Level.SpawnPawn(FVector(0, 150, 100), 30.f, 50.f, FName(TEXT("NoCylinder")));
  APawn* Passive = Level.SpawnPawn(FVector(0, -150, 100), 30.f, 50.f, FName(TEXT("Passive")));
  APawn* Far = Level.SpawnPawn(FVector(1500, 0, 100), 30.f, 50.f, FName(TEXT("Far")));
  AStaticMeshActor* Crate = Level.SpawnStaticMeshBox(FBox(FVector(200, 200, 40), FVector(260, 260, 100)));
  Rider->SetBase(Lift);
  RiderOfRider->SetBase(Rider);
  Pushing->SetPhysics(PHYS_PushThrough);
  // Its collision goes through another primitive than its standard cylinder.
  NoCylinder->CylinderComponent = nullptr;
  // Still collides but no longer blocks actors.
  Passive->SetCollision(TRUE, FALSE, FALSE);

  const FGJKGeomBox Box(320.f, 320.f, 200.f, FTranslationMatrix(FVector(0, 0, 100)));
  const std::vector<AActor*> Found = Owners(Box, Lift);
  EXPECT_EQ(Found, (std::vector<AActor*>{Free})) << "of " << Found.size();
  (void)Far;
  (void)Crate;

  // Without a querying actor only the tests of the pawn itself remain: the riders and the passive
  // pawn count, what pushes through or lost its cylinder still does not.
  std::vector<AActor*> Loose = Owners(Box, nullptr);
  // Both lists are sorted by address, so the order in which the query finds shapes does not
  // matter.
  std::sort(Loose.begin(), Loose.end());
  std::vector<AActor*> Expected{Free, Rider, RiderOfRider, Passive};
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Loose, Expected);
}

TEST_F(PawnOverlapFilterTest, TheQueryingPawnNeverCountsAndNoShapesWriteNothing) {
  APawn* Hero = Level.SpawnPawn(FVector(0, 0, 100), 30.f, 50.f);
  APawn* Guard = Level.SpawnPawn(FVector(60, 0, 100), 30.f, 50.f);
  // The radius is 80. Guard stands 60 away with radius 30, so he is reached; Hero is at the centre
  // and must still be left out.
  const FGJKGeomExtentCylinder Around(Hero->Location, 30.f + 50.f, 50.f);
  EXPECT_EQ(Owners(Around, Hero), (std::vector<AActor*>{Guard}));

  const FGloamPawnOverlapFilter Filter(Hero);
  BYTE Untouched = 7;
  EXPECT_EQ(Filter.Filter(nullptr, 0, &Untouched), 0);
  EXPECT_EQ(Untouched, 7);
}

}  // namespace
