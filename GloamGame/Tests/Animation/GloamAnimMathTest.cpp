// The animation layer's small helpers: a sequence's record and its markers, the root motion
// between two times (across the loop's end too), the split of a value, and the third-float order.
#include "Animation/GloamAnimMath.h"
#include "AnimSequenceTestSupport.h"
#include "UnAnimSequence.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Checks the helpers on hand-made data whose results can be worked out on paper. A sequence's
// record is reached through the info object on its set, under a key made from the sequence, and
// lookups that find nothing answer with null, false or -1. The other tests cover root motion
// between two times, splitting and clamping a value, building an oriented box and ordering vectors
// by Z.
TEST(GloamAnimMathTest, ARecordIsFoundThroughItsSetAndItsFirstMarkerOfAKindWins) {
  UAnimSet* Set = ConstructObject<UAnimSet>();
  UAnimSequence* Walk = Set->AddSequence(FName(TEXT("Walk")));
  UAnimSequence* Run = Set->AddSequence(FName(TEXT("Run")));
  EXPECT_EQ(GetSequenceAnimInfoForActor(Walk), nullptr) << "no info on the set";
  UGloamSequenceAnimInfo* Info = ConstructObject<UGloamSequenceAnimInfo>();
  Set->SequenceAnimInfo = Info;
  FGloamSequenceAnimRecord Record;
  // The displacement comes from this entry with the height left out: 3 and 4 give 5, whatever the
  // 12. The marker's 6 and 8 give 10 in the same way.
  Record.Transforms[2].Translation = FVector(3.f, 4.f, 12.f);
  Record.Transforms[0].Translation = FVector(10.f, 0.f, 0.f);
  FGloamSequenceAnimMarker First;
  First.Kind = 2;
  First.Time = 0.25f;
  First.Transform.Translation = FVector(6.f, 8.f, 1.f);
  FGloamSequenceAnimMarker Second = First;
  Second.Time = 0.75f;
  Record.Markers = {First, Second};
  Info->Records.Set(UGloamSequenceAnimInfo::MakeRecordKey(Walk), Record);

  const FGloamSequenceAnimRecord* Found = GetSequenceAnimInfoForActor(Walk);
  ASSERT_TRUE(Found);
  EXPECT_EQ(GetSequenceAnimInfoForActor(Run), nullptr);
  EXPECT_EQ(GetSequenceAnimInfoForActor(nullptr), nullptr);
  EXPECT_FLOAT_EQ(GetDisplacement2D(*Found), 5.f);
  EXPECT_FLOAT_EQ(GetMarkerDistance2D(Found->Markers(0)), 10.f);
  EXPECT_FLOAT_EQ(FindMarkerValue(*Found, 2), 0.25f) << "the first of two";
  EXPECT_FLOAT_EQ(FindMarkerValue(*Found, 7), -1.f);
  FBoneAtom Relative;
  ASSERT_TRUE(FindMarkerRelativeAtom(*Found, 2, Relative));
  // The relative translation is Transforms[0] minus the marker: (10, 0, 0) - (6, 8, 1).
  EXPECT_EQ(Relative.Translation, FVector(4.f, -8.f, -1.f));
  EXPECT_FALSE(FindMarkerAtom(*Found, 7, Relative));
}

TEST(GloamAnimMathTest, TheRootMotionBetweenTwoTimesWrapsOverTheLoopsEnd) {
  UAnimSequence* Walk = MakeRootWalk(ConstructObject<UAnimSet>());
  ASSERT_TRUE(Walk);
  FBoneAtom Delta;
  ASSERT_TRUE(GetRootMotionDelta(Walk, 0, 0.25f, 0.75f, Delta));
  EXPECT_TRUE(Delta.Translation.Equals(FVector(50.f, 0.f, 0.f), 1e-3f));
  // Equal times mean no motion, not one whole loop.
  ASSERT_TRUE(GetRootMotionDelta(Walk, 0, 0.5f, 0.5f, Delta));
  EXPECT_TRUE(Delta.Translation.IsZero());
  EXPECT_TRUE(Delta.Rotation.Equals(FQuat(0.f, 0.f, 0.f, 1.f), 1e-4f));
  // From 0.75 to the end (25) and from the start to 0.25 (25).
  ASSERT_TRUE(GetRootMotionDelta(Walk, 0, 0.75f, 0.25f, Delta));
  EXPECT_TRUE(Delta.Translation.Equals(FVector(50.f, 0.f, 0.f), 1e-3f));
  EXPECT_FALSE(GetRootMotionDelta(Walk, 3, 0.f, 1.f, Delta)) << "no such track";
}

TEST(GloamAnimMathTest, SplitsClampEachPartAndTheThirdFloatOrderIsStrict) {
  // Halves of 10 are 5 and 5; cut to their upper limits of 3 and 4 they add up to 7.
  EXPECT_FLOAT_EQ(ClampSplit(10.f, 0.5f, 0.f, 3.f, 4.f, 0.f), 7.f);
  FGloamOrientedBox Box;
  // The centre and half extent come straight from the two corners. The yaw, a quarter turn, only
  // swings the axes, so X points along Y.
  MakeOrientedBox(FVector(0, 0, 0), FVector(4, 2, 6), FRotator(0, 16384, 0), Box);
  EXPECT_EQ(Box.Center, FVector(2, 1, 3));
  EXPECT_EQ(Box.Extent, FVector(2, 1, 3));
  EXPECT_TRUE(Box.AxisX.Equals(FVector(0, 1, 0), 1e-4f));

  // Keys 0.4 apart still order: a sort with them is deterministic.
  TArray<FVector> Records = {FVector(0, 0, 1.8f), FVector(0, 0, 1.f), FVector(0, 0, 1.4f), FVector(0, 0, NAN)};
  // A difference truncated to an integer would make 1.4 and 1.8 equal. NaN needs a fixed place,
  // here last, because std::sort requires a strict weak ordering.
  std::sort(Records.GetData(), Records.GetData() + Records.Num(),
            [](const FVector& A, const FVector& B) { return CompareByThirdFloat(A, B) < 0; });
  EXPECT_EQ(Records(0).Z, 1.f);
  EXPECT_EQ(Records(1).Z, 1.4f);
  EXPECT_EQ(Records(2).Z, 1.8f);
  EXPECT_TRUE(std::isnan(Records(3).Z));
  EXPECT_EQ(CompareByThirdFloat(FVector(0, 0, 1.f), FVector(5, 5, 1.f)), 0);
}

}  // namespace
