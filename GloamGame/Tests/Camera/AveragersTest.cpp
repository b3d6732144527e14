// The averagers: their timing, each value kind's blend, the damped float and the curve-shaped
// blends.
#include "Averagers.h"

#include "UnCurve.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Steps averagers by hand with fixed times and checks the value, the elapsed time and the speed
// after a step. A test makes an averager, gives it a start and a target, starts a blend by a
// duration or a curve, and then lets Update move mCurrent. MakeAverager resets the new object
// before a test touches it, and without a blend started after that, the first Update with time in
// it lands on the target. The expected numbers are worked out from the share of the blend time
// that has passed.
template <class T> T* MakeAverager() {
  T* Averager = ConstructObject<T>(UObject::GetTransientPackage());
  Averager->Reset();
  return Averager;
}

// Keys are pairs of time and value. An empty list gives a curve without keys, which the curve test
// uses as an edge case.
UCurve* MakeCurve(std::initializer_list<std::pair<FLOAT, FLOAT>> _Keys) {
  UCurve* Curve = ConstructObject<UCurve>(UObject::GetTransientPackage());
  for (const auto& Key : _Keys) Curve->AddKey(Key.first, Key.second);
  return Curve;
}

TEST(Averagers, BlendTimeAdvancesWithinTheBlendAndNeverPastIt) {
  UFloatAverager* Averager = MakeAverager<UFloatAverager>();
  AveragerBlendToFloat(Averager, 10.f, 0.5f);
  // Three steps of 0.2 would make 0.6, so the third is cut to the duration of 0.5 and the fourth
  // adds nothing.
  const FLOAT Elapsed[] = {0.2f, 0.4f, 0.5f, 0.5f};
  for (FLOAT Expected : Elapsed) {
    Averager->Update(0.2f);
    EXPECT_NEAR(Averager->mElapsedTime, Expected, 1e-6f);
    EXPECT_LE(Averager->mElapsedTime, 0.5f);
  }
  EXPECT_EQ(Averager->mAlpha, 1.f);
  EXPECT_EQ(Averager->mCurrent, 10.f);
  EXPECT_EQ(Averager->GetRemainingTime(), 0.f);

  AveragerBlendToFloat(Averager, 0.f, 0.5f);
  Averager->Update(0.1f);
  EXPECT_NEAR(Averager->GetRemainingTime(), 0.4f, 1e-6f);
  // From 0.1 a step of -1 would give -0.9; the elapsed time is held at 0 instead, which puts the
  // value back on this blend's start, the 10 where the last one ended.
  Averager->Update(-1.f);
  EXPECT_EQ(Averager->mElapsedTime, 0.f);
  EXPECT_EQ(Averager->mCurrent, 10.f);
}

TEST(Averagers, AResetAveragerSitsOnItsTarget) {
  UVectorAverager* Vector = MakeAverager<UVectorAverager>();
  Vector->SetTarget(FVector(1.f, 2.f, 3.f));
  Vector->Update(0.1f);
  EXPECT_EQ(Vector->mAlpha, 1.f);
  EXPECT_EQ(Vector->mCurrent, FVector(1.f, 2.f, 3.f));

  URotatorAverager* Rotator = MakeAverager<URotatorAverager>();
  Rotator->SetTarget(FRotator(100, 20000, -300));
  Rotator->Update(0.1f);
  EXPECT_EQ(Rotator->mCurrent, FRotator(100, 20000, -300));

  UBoneAtomAverager* Atom = MakeAverager<UBoneAtomAverager>();
  const FBoneAtom Target(FQuat(FVector(0.f, 0.f, 1.f), 1.f), FVector(5.f, 6.f, 7.f), 2.f);
  Atom->SetTarget(Target);
  Atom->Update(0.1f);
  EXPECT_TRUE(Atom->mCurrent.Equals(Target, 0.f));

  UFloatAverager* Linear = MakeAverager<UFloatAverager>();
  AveragerSetTargetFloat(Linear, 4.f);
  Linear->Update(0.1f);
  EXPECT_EQ(Linear->mCurrent, 4.f);

  // Damped with no blend time: a jump, with the speed it took; no time step, no change.
  UFloatAverager* Damped = MakeAverager<UFloatAverager>();
  Damped->mUseCriticalDamping = 1;
  AveragerResetFloat(Damped, 1.f, 3.f);
  // Planted by hand, so that a step of 0 can be seen to leave the speed alone instead of dividing
  // by the step.
  Damped->mVelocity = 7.f;
  Damped->Update(0.f);
  EXPECT_EQ(Damped->mCurrent, 1.f);
  EXPECT_EQ(Damped->mVelocity, 7.f);
  Damped->Update(0.5f);
  EXPECT_EQ(Damped->mCurrent, 3.f);
  // The distance jumped over the time step: (3 - 1) / 0.5 = 4.
  EXPECT_EQ(Damped->mVelocity, 4.f);
}

TEST(Averagers, DampedFloatArrivesAsTheBlendEndsWithoutOvershoot) {
  UFloatAverager* Damped = MakeAverager<UFloatAverager>();
  Damped->mUseCriticalDamping = 1;
  AveragerBlendToFloat(Damped, 10.f, 0.5f);
  FLOAT Previous = 0.f;
  // Thirty steps of 1/60 make up the half second. The value may neither fall back nor pass 10,
  // apart from a little slack for rounding.
  for (INT Frame = 0; Frame < 30; ++Frame) {
    Damped->Update(1.f / 60.f);
    EXPECT_GE(Damped->mCurrent, Previous - 1e-4f);
    EXPECT_LE(Damped->mCurrent, 10.f + 1e-3f);
    Previous = Damped->mCurrent;
  }
  // Thirty rounded additions may stop just short of 0.5, so one more step makes sure the blend is
  // over.
  Damped->Update(1.f / 60.f);
  EXPECT_NEAR(Damped->mCurrent, 10.f, 1e-3f);
}

TEST(Averagers, AnglesTravelTheirOwnWayRound) {
  // From 350 to 10, direction 1 climbs 20 degrees through 360 and is at 0 half way; -1 goes down
  // 340 degrees and is at 350 - 170 = 180. Direction 0 takes the shorter way, which here is the
  // climb.
  const struct {
    FLOAT Direction;
    FLOAT Halfway;
  } Cases[] = {{1.f, 0.f}, {-1.f, 180.f}, {0.f, 0.f}};
  for (const auto& Case : Cases) {
    UAngleAverager* Angle = MakeAverager<UAngleAverager>();
    AveragerResetAngle(Angle, 350.f, 10.f, Case.Direction);
    Angle->StartBlend(1.f);
    Angle->Update(0.5f);
    EXPECT_NEAR(std::fmod(Angle->mCurrent + 360.f, 360.f), Case.Halfway, 1e-3f) << Case.Direction;
    EXPECT_GE(Angle->mCurrent, 0.f);
    EXPECT_LT(Angle->mCurrent, 360.f);
    Angle->Update(0.5f);
    EXPECT_NEAR(Angle->mCurrent, 10.f, 1e-3f);
  }
}

TEST(Averagers, RotationsBlendTheShortWay) {
  // The same start written as q and as -q: both go the short quarter turn, not three quarters.
  const FQuat Start(FVector(0.f, 0.f, 1.f), 0.f);
  const FQuat Target(FVector(0.f, 0.f, 1.f), PI / 2.f);
  for (FLOAT Sign : {1.f, -1.f}) {
    UBoneAtomAverager* Atom = MakeAverager<UBoneAtomAverager>();
    Atom->Init(FBoneAtom(Start * Sign, FVector()), FBoneAtom(Target, FVector(10.f, 0.f, 0.f)));
    Atom->StartBlend(1.f);
    Atom->Update(0.5f);
    // Half of the quarter turn is 45 degrees, so the X axis must come out with X and Y both at
    // about 0.707.
    const FVector Forward = Atom->mCurrent.Rotation.RotateVector(FVector(1.f, 0.f, 0.f));
    EXPECT_NEAR(Forward.X, std::sqrt(0.5f), 1e-3f) << Sign;
    EXPECT_NEAR(Forward.Y, std::sqrt(0.5f), 1e-3f) << Sign;
    EXPECT_NEAR(Atom->mCurrent.Rotation.SizeSquared(), 1.f, 1e-5f);
    EXPECT_NEAR(Atom->mCurrent.Translation.X, 5.f, 1e-5f);
  }
  URotatorAverager* Rotator = MakeAverager<URotatorAverager>();
  // A full turn is 65536 units, so -30000 is also 35536, only 5536 on from 30000. Half of that is
  // 2768, which gives 32768; the sign it is written with does not matter, hence the Abs below.
  Rotator->Init(FRotator(0, 30000, 0), FRotator(0, -30000, 0));
  Rotator->StartBlend(1.f);
  Rotator->Update(0.5f);
  // Half way across the back (yaw +-32768), not through 0.
  EXPECT_GT(Abs(Rotator->mCurrent.Yaw), 32000);

  // Rotations that cancel out give no rotation at all.
  UBoneAtomAverager* Degenerate = MakeAverager<UBoneAtomAverager>();
  // Quaternions of length zero cannot be normalised by dividing by their length, so the blend has
  // to fall back to the identity.
  const FBoneAtom Zero(FQuat(0.f, 0.f, 0.f, 0.f), FVector());
  Degenerate->Init(Zero, Zero);
  Degenerate->StartBlend(1.f);
  Degenerate->Update(0.5f);
  EXPECT_EQ(Degenerate->mCurrent.Rotation, FQuat(0.f, 0.f, 0.f, 1.f));
}

TEST(Averagers, ANewTargetWithABlendStartsFromWhereTheValueIs) {
  UVectorAverager* Vector = MakeAverager<UVectorAverager>();
  Vector->SetTargetWithDuration(FVector(100.f, 0.f, 0.f), 1.f);
  Vector->Update(0.5f);
  Vector->SetTargetWithDuration(FVector(0.f, 0.f, 0.f), 1.f);
  // The first blend stood half way to 100. Half of the second then leads from 50 to 25; a blend
  // that kept the old start of 0 would give 0.
  EXPECT_EQ(Vector->mStart, FVector(50.f, 0.f, 0.f));
  Vector->Update(0.5f);
  EXPECT_NEAR(Vector->mCurrent.X, 25.f, 1e-4f);
}

TEST(Averagers, CurvesShapeTheBlendAndFixItsTime) {
  // Rises to 1.5 at half time, back to 1 at the end.
  UCurve* Overshoot = MakeCurve({{0.f, 0.f}, {0.5f, 1.5f}, {1.f, 1.f}});
  UVectorAverager* Vector = MakeAverager<UVectorAverager>();
  Vector->SetTargetWithCurve(FVector(10.f, 0.f, 0.f), Overshoot);
  // No duration was passed in: it comes from the curve, whose keys run from 0 to 1.
  EXPECT_EQ(Vector->mDuration, 1.f);
  UFloatAverager* Linear = MakeAverager<UFloatAverager>();
  AveragerSetTargetFloat(Linear, 10.f);
  Linear->StartBlendWithCurve(Overshoot);
  Vector->Update(0.5f);
  Linear->Update(0.5f);
  // At half time the curve reads 1.5. The vector stops at its target, while the float follows the
  // curve beyond it to 10 * 1.5 = 15.
  EXPECT_EQ(Vector->mCurrent, FVector(10.f, 0.f, 0.f));
  EXPECT_NEAR(Linear->mCurrent, 15.f, 1e-4f);
  EXPECT_NEAR(Linear->mVelocity, 15.f, 1e-4f);

  Linear->StartBlendWithCurve(nullptr);
  EXPECT_EQ(Linear->mDuration, 0.f);
  EXPECT_EQ(Linear->mCurve, nullptr);
  // Null gives a duration of 0, but a curve without keys gives one above 1e38, so such a blend
  // practically never ends.
  Linear->StartBlendWithCurve(MakeCurve({}));
  EXPECT_GT(Linear->mDuration, 1e38f);
}

TEST(Averagers, DeltaIsTheChangeThatTakesTheOldValueToTheNew) {
  UBoneAtomDeltaAverager* Delta = MakeAverager<UBoneAtomDeltaAverager>();
  const FBoneAtom From(FQuat(FVector(0.f, 0.f, 1.f), 0.3f), FVector(1.f, 2.f, 3.f), 2.f);
  const FBoneAtom To(FQuat(FVector(0.f, 1.f, 0.f), 1.2f), FVector(-4.f, 8.f, 0.f), 1.f);
  Delta->Init(From, To);
  Delta->StartBlend(1.f);
  const FBoneAtom Before = Delta->mCurrent;
  Delta->Update(0.25f);
  // The order matters, as rotations do not commute: the delta goes on the left and the old value
  // on the right.
  const FBoneAtom Rebuilt = AveragerMultiplyBoneAtoms(Delta->mDelta, Before);
  EXPECT_TRUE(Rebuilt.Equals(Delta->mCurrent, 1e-4f));
  // Without real movement in the step, an identity delta would pass the check above as well.
  EXPECT_FALSE(Delta->mCurrent.Equals(Before, 1e-3f));
  Delta->Reset();
  EXPECT_TRUE(Delta->mDelta.Equals(FBoneAtom(), 0.f));
}

TEST(Averagers, AtomsMultiplyInEitherOrder) {
  UBoneAtomAverager* Atom = MakeAverager<UBoneAtomAverager>();
  Atom->Init(FBoneAtom(FQuat(0.f, 0.f, 0.f, 1.f), FVector(1.f, 0.f, 0.f)), FBoneAtom());
  const FBoneAtom Turn(FQuat(FVector(0.f, 0.f, 1.f), PI / 2.f), FVector(0.f, 0.f, 5.f), 2.f);
  Atom->PostMultiply(Turn);
  // Translated first, then turned and scaled by the quarter turn: (1, 0, 0) -> (0, 2, 5).
  EXPECT_TRUE(Atom->mCurrent.Translation.Equals(FVector(0.f, 2.f, 5.f), 1e-5f));
  EXPECT_EQ(Atom->mCurrent.Scale, 2.f);
  Atom->Init(FBoneAtom(FQuat(0.f, 0.f, 0.f, 1.f), FVector(1.f, 0.f, 0.f)), FBoneAtom());
  Atom->PreMultiply(Turn);
  // In this order the turn acts first, so the start's (1, 0, 0) is neither turned nor scaled and
  // is just added to (0, 0, 5).
  EXPECT_TRUE(Atom->mCurrent.Translation.Equals(FVector(1.f, 0.f, 5.f), 1e-5f));
  // The multiplication reaches the target too; that was the identity, so it becomes the turn
  // itself.
  EXPECT_TRUE(Atom->mTarget.Equals(Turn, 1e-6f));
}

}  // namespace
