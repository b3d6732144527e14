// Matinee move tracks as the actors they drive read them.
#include "UnInterp.h"
#include "WorldTestClasses.h"

#include <gtest/gtest.h>

namespace {

TEST(InterpTrackMove, KeysPlaceTheActorInTheWorldOrRelativeToWhereItStarted) {
  UInterpTrackMove* Track = ConstructObject<UInterpTrackMove>();
  FVector Location;
  FRotator Rotation;
  EXPECT_FALSE(Track->GetLocationAtTime(nullptr, 0.f, Location, Rotation)) << "no keys";
  Track->Keys.AddItem({1.f, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0)});
  Track->Keys.AddItem({3.f, FVector(100.f, 0.f, 0.f), FRotator(0, 16384, 0)});
  struct FCase {
    FLOAT Time;
    FVector Location;
    INT Yaw;
  } const Cases[] = {{0.f, FVector(0, 0, 0), 0}, {2.f, FVector(50, 0, 0), 8192}, {5.f, FVector(100, 0, 0), 16384}};
  for (const FCase& Case : Cases) {
    ASSERT_TRUE(Track->GetLocationAtTime(nullptr, Case.Time, Location, Rotation));
    EXPECT_EQ(Location, Case.Location) << Case.Time;
    EXPECT_EQ(Rotation.Yaw, Case.Yaw) << Case.Time;
  }
  // Relative to an actor that started at (10, 20, 30) facing +y: the track's +x is its +y.
  UInterpTrackInstMove* Inst = ConstructObject<UInterpTrackInstMove>();
  Inst->InitialTM = FRotationTranslationMatrix(FRotator(0, 16384, 0), FVector(10.f, 20.f, 30.f));
  Inst->InitialQuat = FRotator(0, 16384, 0).Quaternion();
  Track->MoveFrame = IMF_RelativeToInitial;
  ASSERT_TRUE(Track->GetLocationAtTime(Inst, 5.f, Location, Rotation));
  EXPECT_NEAR(FDist(Location, FVector(10.f, 120.f, 30.f)), 0.f, 1e-3f);
  EXPECT_NEAR(Rotation.GetNormalized().Yaw, -32768, 2) << "a quarter turn after a quarter turn";
  // A disabled track is read at its start.
  Track->bDisableTrack = 1;
  EXPECT_EQ(Track->GetEvalTime(2.5f), 0.f);
}

}  // namespace
