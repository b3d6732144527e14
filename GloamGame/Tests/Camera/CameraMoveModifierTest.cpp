// The move modifier carries the view by its offsets in camera space, and a reset stops it dead.
#include "Camera/GloamCameraModifiers.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

// Drives the move modifier on its own, with a null camera. Frame hands ModifyCamera a fresh copy
// of the start view, so a result differs from it by that frame's offset and nothing piles up in
// the view. What lasts between frames is held in the modifier's LocationOffset and RotationOffset,
// which the tests steer through Target and Speed.
class CameraMoveModifierTest : public testing::Test {
protected:
  void SetUp() override { Move = ConstructObject<UGloamCameraModifier_Move>(UObject::GetTransientPackage()); }
  FTPOV Frame(FLOAT _DeltaSeconds, const FTPOV& _From) {
    FTPOV View = _From;
    Move->ModifyCamera(nullptr, _DeltaSeconds, View);
    return View;
  }

  UGloamCameraModifier_Move* Move = nullptr;
  FTPOV Start{FVector(10, 20, 30), FRotator(0, 16384, 0), 90.f};
};

TEST_F(CameraMoveModifierTest, OffsetsMoveAlongTheCamerasAxesAndTurnItNormalised) {
  FTPOV Still = Frame(0.1f, Start);
  EXPECT_EQ(Still.Location, Start.Location) << "nothing to add at rest";
  EXPECT_EQ(Still.Rotation, Start.Rotation);

  Move->LocationOffset.Target = FVector(100, 0, 0);
  Move->RotationOffset.Target = FRotator(0, 20000, 0);
  FTPOV View;
  for (INT Step = 0; Step < 200; ++Step) View = Frame(1.f / 60.f, Start);  // Speed 0: there at once
  EXPECT_TRUE(View.Location.Equals(FVector(10, 120, 30), 1e-2f)) << "forward of a quarter turn is +Y";
  // The sum 36384 lies past the half turn of 32768, so the wrapped yaw is 36384 - 65536 = -29152.
  EXPECT_EQ(View.Rotation.Yaw, FRotator::NormalizeAxis(16384 + 20000)) << "wrapped into one turn";

  Move->LocationOffset.Speed = 8.f;
  // The offset still stands at X 100, so the spring has to bring Y back from 120 to 20 while it
  // raises Z from 30 to 80.
  Move->LocationOffset.Target = FVector(0, 0, 50);
  const FTPOV Early = Frame(1.f / 60.f, Start);
  EXPECT_GT(Early.Location.Z, 30.f);
  EXPECT_LT(Early.Location.Z, 80.f) << "a spring closes in over frames";
  for (INT Step = 0; Step < 600; ++Step) View = Frame(1.f / 60.f, Start);
  EXPECT_NEAR(View.Location.Z, 80.f, 1e-2f);
  EXPECT_NEAR(View.Location.Y, 20.f, 1e-2f);
}

TEST_F(CameraMoveModifierTest, AfterResetMoveTheNextFrameAddsNothing) {
  Move->LocationOffset.Speed = 4.f;
  Move->LocationOffset.Target = FVector(0, 300, 0);
  Move->RotationOffset.Speed = 4.f;
  Move->RotationOffset.Target = FRotator(1000, 0, 0);
  for (INT Step = 0; Step < 5; ++Step) Frame(1.f / 30.f, Start);
  // The reset proves something only if the spring still has speed to lose.
  ASSERT_FALSE(Move->LocationOffset.Rate.IsZero()) << "mid-move";
  Move->ResetMove();
  const FTPOV View = Frame(1.f / 30.f, Start);
  EXPECT_EQ(View.Location, Start.Location);
  EXPECT_EQ(View.Rotation, Start.Rotation);
}

}  // namespace
