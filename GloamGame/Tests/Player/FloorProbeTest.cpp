/*
 * Checks ProbeFloor, which follows a segment through the level and gives either the place of a
 * floor or a code for why there is none. The fixture builds the same small level for each test,
 * and the tests add their own crates, pawns and carts to it. Together they cover the failure
 * codes, the actors a probe passes through and the debug lines it draws. The caller's location is
 * written only when a floor is found, so a result has to be checked before the location is used.
 */
#include "Gloam3CSettingsCornerLock.h"

#include "FMemStack.h"
#include "GloamPawn.h"
#include "TestLevelBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

namespace {

class FloorProbeTest : public testing::Test {
protected:
  void SetUp() override {
    // A floor with its top at 0, and a hollow block floating from 300 to 600.
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    // The block's underside at 300 gives an upward probe something to hit that is not a floor.
    Level.AddBox(FBox(FVector(-500, 600, 300), FVector(500, 900, 600)));
    Level.Build();
    Settings = ConstructObject<UGloam3CSettings_CornerLock>();
  }

  FTestLevelBuilder Level;
  UGloam3CSettings_CornerLock* Settings = nullptr;
};

TEST_F(FloorProbeTest, FindsTheFloorOrSaysWhyNot) {
  // A crate pawns may not stand on.
  AStaticMeshActor* Crate = Level.SpawnStaticMeshBox(FBox(FVector(-600, -100, 0), FVector(-400, 100, 80)));
  UStaticMesh* Mesh = Crate->StaticMeshComponent->StaticMesh;
  Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
  FKBoxElem Box;
  // The collision box is centred on the mesh's origin, and its half extent matches the 200 x 200 x
  // 80 crate.
  Box.HalfExtent = FVector(100, 100, 40);
  Mesh->BodySetup->AggGeom.BoxElems.AddItem(Box);
  Crate->bCanBeBaseForPawns = 0;

  // The first and last cases follow the same segment down to the floor at 0 and differ only in the
  // reference: 100 above the floor is enough, 5 is not and gives code 8. The second segment stops
  // at 150 and meets nothing. The third runs upwards into the underside at 300. The fourth meets
  // the crate's top at 80, which pawns may not stand on.
  const struct {
    const char* Name;
    FVector Start, End, Reference;
    UBOOL bFound;
    BYTE Failure;
    FLOAT FloorZ;
  } Cases[] = {
      {"floor below", FVector(0, 0, 100), FVector(0, 0, -20), FVector(0, 0, 100), TRUE, 0, 0.f},
      {"nothing along the segment", FVector(0, 0, 200), FVector(0, 0, 150), FVector(0, 0, 300), FALSE, 7, 0.f},
      {"an underside with nothing below it", FVector(0, 750, 200), FVector(0, 750, 400), FVector(0, 750, 900), FALSE,
       11, 0.f},
      {"not a floor", FVector(-500, 0, 200), FVector(-500, 0, 40), FVector(-500, 0, 400), FALSE, 19, 0.f},
      {"too little below the reference", FVector(0, 0, 100), FVector(0, 0, -20), FVector(0, 0, 5), FALSE, 8, 0.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // An unlikely starting value shows whether a failed probe wrote to the location. The failure
    // code likewise starts at 0 and must still be 0 after a success.
    FVector Location(1, 2, 3);
    BYTE Failure = 0;
    EXPECT_EQ(Settings->ProbeFloor(Case.Start, Case.End, Case.Reference, nullptr, Location, &Failure, FALSE),
              Case.bFound);
    EXPECT_EQ(Failure, Case.Failure);
    if (Case.bFound) {
      EXPECT_NEAR(Location.Z, Case.FloorZ, 0.5f);
      EXPECT_NEAR(Location.X, Case.Start.X, 0.01f);
    } else {
      EXPECT_EQ(Location, FVector(1, 2, 3));
      // Without a place for the reason the probe still fails.
      EXPECT_FALSE(Settings->ProbeFloor(Case.Start, Case.End, Case.Reference, nullptr, Location, nullptr, FALSE));
    }
  }
}

TEST_F(FloorProbeTest, PawnsAndTheIgnoredActorAreNotFloors) {
  // A guard standing where the probe comes down, and a crate the caller says to ignore.
  APawn* Guard = Level.SpawnPawn(FVector(0, 0, 60), 30.f, 60.f, NAME_None, AGloamPawn::StaticClass());
  ASSERT_NE(Guard, nullptr);
  AStaticMeshActor* Crate = Level.SpawnStaticMeshBox(FBox(FVector(200, -50, 0), FVector(300, 50, 80)));
  UStaticMesh* Mesh = Crate->StaticMeshComponent->StaticMesh;
  Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
  FKBoxElem Box;
  Box.HalfExtent = FVector(50, 50, 40);
  Mesh->BodySetup->AggGeom.BoxElems.AddItem(Box);
  // A cart with a lid riding on it: ignoring the cart ignores what rides on it too.
  AStaticMeshActor* Cart = Level.SpawnStaticMeshBox(FBox(FVector(450, -50, 0), FVector(550, 50, 80)));
  AStaticMeshActor* Lid = Level.SpawnStaticMeshBox(FBox(FVector(450, -50, 80), FVector(550, 50, 100)));
  ASSERT_TRUE(Cart && Lid);
  for (AStaticMeshActor* Block : {Cart, Lid}) {
    UStaticMesh* BlockMesh = Block->StaticMeshComponent->StaticMesh;
    BlockMesh->BodySetup = ConstructObject<URB_BodySetup>(BlockMesh);
    FKBoxElem BlockBox;
    // Taking the extent from the mesh's bounds lets the same loop serve both blocks: 40 units of
    // half height for the cart and 10 for the lid.
    BlockBox.HalfExtent = BlockMesh->GetBounds().GetExtent();
    BlockMesh->BodySetup->AggGeom.BoxElems.AddItem(BlockBox);
  }
  // The base link is what makes the lid ride on the cart for the probe; lying on top of it by
  // position alone is not what is tested.
  Lid->Base = Cart;
  // The crate and the cart are each probed twice at the same place. Ignoring the crate lowers the
  // floor from its top at 80 to 0. Ignoring the cart goes from the lid's top at 100 straight to 0,
  // not to the lid or to the cart's top at 80.
  const struct {
    FVector Start;
    AActor* Ignored;
    FLOAT FloorZ;
  } Cases[] = {
      {FVector(0, 0, 200), nullptr, 0.f},
      {FVector(250, 0, 200), Crate, 0.f},
      {FVector(250, 0, 200), nullptr, 80.f},
      {FVector(500, 0, 200), Cart, 0.f},
      {FVector(500, 0, 200), nullptr, 100.f},
  };
  for (const auto& Case : Cases) {
    FVector Location;
    BYTE Failure = 0;
    // Each probe runs from 200 down to -50, through whatever stands there and past the floor, with
    // the reference at 300 well above every top.
    ASSERT_TRUE(Settings->ProbeFloor(Case.Start, Case.Start - FVector(0, 0, 250), FVector(Case.Start.X, 0, 300),
                                     Case.Ignored, Location, &Failure, FALSE))
        << (INT)Failure;
    EXPECT_NEAR(Location.Z, Case.FloorZ, 0.5f);
  }
  // The link was set by hand and is taken back by hand, so the lid no longer refers to the cart
  // when the level is torn down.
  Lid->Base = nullptr;
}

TEST_F(FloorProbeTest, DrawsWhereItEnded) {
  FVector Location;
  BYTE Failure = 0;
  FDebugDrawRecorder& Persistent = Level.GetWorld()->DebugDraw.PersistentLineBatcher;
  FDebugDrawRecorder& Frame = Level.GetWorld()->DebugDraw.LineBatcher;
  // Only the growth of the two line lists is compared, so lines already in them do not matter.
  const INT PersistentBefore = Persistent.GetLines().Num(), FrameBefore = Frame.GetLines().Num();
  // One probe fails for its near reference and the other succeeds. Both draw their mark, which
  // makes 2 x 16 = 32 lines.
  EXPECT_FALSE(Settings->ProbeFloor(FVector(0, 0, 100), FVector(0, 0, -20), FVector(0, 0, 5), nullptr, Location,
                                    &Failure, TRUE));
  EXPECT_TRUE(Settings->ProbeFloor(FVector(0, 0, 100), FVector(0, 0, -20), FVector(0, 0, 100), nullptr, Location,
                                   nullptr, TRUE));
  // Sixteen segments each, to the frame's lines (a life time of -1 or 0 is not persistent).
  EXPECT_EQ(Frame.GetLines().Num() - FrameBefore, 32);
  EXPECT_EQ(Persistent.GetLines().Num(), PersistentBefore);
}

}  // namespace
