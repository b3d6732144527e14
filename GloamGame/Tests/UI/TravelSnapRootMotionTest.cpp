// The three small routines other systems call: the travel dialog's destination, the snap of a
// direction to six sectors and the window in which a sequence's root moves.
#include "Animation/GloamAnimMath.h"
#include "GloamUIDialogManager.h"
#include "Tools/GloamMarksmanComponent.h"
#include "UnAnimSequence.h"
#include "UnObject.h"
#include "UnPackage.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sectors are 60 degrees wide and start at 0, so the results are the unit vectors at 30, 90, 150,
// 210, 270 and 330 degrees. An angle on a boundary goes to the sector above it: 60 gives 90 and
// 180 gives 210.
TEST(DirectionSnapTest, DirectionsSnapToTheMiddleOfTheirSector) {
  struct FCase {
    FLOAT X, Y;
    FLOAT Degrees;  // -1: (0, 0)
  };
  // The first case is short enough to count as no direction. (1, -0.001) lies just under 360
  // degrees and so falls in the last sector, while (3, 4), at about 53 degrees, also shows that
  // the input's length is dropped.
  const FCase Cases[] = {
      {0.00005f, -0.00005f, -1.f}, {1.f, 0.f, 30.f},      {0.f, -1.f, 270.f},          {1.f, -0.001f, 330.f},
      {0.5f, 0.8660254f, 90.f},    {-1.f, 0.f, 210.f},    {-0.5f, 0.8660254f, 150.f},  {3.f, 4.f, 30.f},
  };
  for (const FCase& Case : Cases) {
    const FVector2D Snapped = SnapDirectionToSixSectors(FVector2D(Case.X, Case.Y));
    // The zero result is compared exactly, as it has no angle to compute an expectation from.
    if (Case.Degrees < 0.f) {
      EXPECT_EQ(Snapped.X, 0.f);
      EXPECT_EQ(Snapped.Y, 0.f);
      continue;
    }
    const FLOAT Radians = Case.Degrees * 3.1415927f / 180.f;
    EXPECT_NEAR(Snapped.X, std::cos(Radians), 1e-5f) << Case.X << ", " << Case.Y;
    EXPECT_NEAR(Snapped.Y, std::sin(Radians), 1e-5f) << Case.X << ", " << Case.Y;
  }
}

class RootMotionWindowTest : public testing::Test {
protected:
  void SetUp() override {
    Set = ConstructObject<UAnimSet>(UObject::GetTransientPackage());
    // The track and the mesh's only bone share the name "Root", which ties the sequence's root
    // keys to bone 0.
    Set->TrackBoneNames.AddItem(FName(TEXT("Root")));
    Mesh = ConstructObject<USkeletalMesh>(UObject::GetTransientPackage());
    ASSERT_EQ(Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector(0.f, 0.f, 0.f)), 0);
  }
  // One key a frame at 30 frames a second over _Length.
  UAnimSequence* MakeSequence(FLOAT _Length, const TArray<FLOAT>& _Xs) {
    // The number in the name goes up with each call, so a test can put several sequences into the
    // one set without a name clash.
    UAnimSequence* Sequence = Set->AddSequence(FName(TEXT("Walk"), ++Made));
    Sequence->SequenceLength = _Length;
    for (const FLOAT X : _Xs) {
      FAnimRootKey Key;
      Key.Translation = FVector(X, 0.f, 0.f);
      Sequence->RootKeys.AddItem(Key);
    }
    // The frame count comes from the keys, so it has to be set after the loop and before the key
    // blocks are built.
    Sequence->NumFrames = Sequence->RootKeys.Num();
    EXPECT_TRUE(Sequence->BuildRootKeyBlocks());
    return Sequence;
  }

  UAnimSet* Set = nullptr;
  USkeletalMesh* Mesh = nullptr;
  TArray<FBoneAtom> Pose;
  INT Made = 0;
};

TEST_F(RootMotionWindowTest, TheWindowStartsWhenTheRootFirstMovesAndEndsWhenItStops) {
  // Still for the first 16 frames, then 10 units a frame to the end of the second.
  TArray<FLOAT> Xs;
  // Frame 17 is the first key off zero, at 10 units, and frame 30 ends at 140.
  for (INT Frame = 0; Frame <= 30; ++Frame) Xs.AddItem(Frame <= 16 ? 0.f : (FLOAT)(Frame - 16) * 10.f);
  const FVector2D Window = FindRootMotionWindow(MakeSequence(1.f, Xs), Mesh, Pose);
  FLOAT Start = 0.f;
  // Added up step by step, as seventeen float additions of 1/30 need not round to the same value
  // as 17/30.
  for (INT Step = 0; Step < 17; ++Step) Start += 1.f / 30.f;
  EXPECT_FLOAT_EQ(Window.X, Start) << "the first sample after the still part";
  EXPECT_NEAR(Window.Y, 1.f, 1e-5f);
  ASSERT_EQ(Pose.Num(), 1);
}

TEST_F(RootMotionWindowTest, AStillRootAndANegativeLengthGiveTheWholeSequence) {
  TArray<FLOAT> Still;
  // The root rests at 5, not 0, so an offset that stays constant must not count as movement.
  for (INT Frame = 0; Frame <= 15; ++Frame) Still.AddItem(5.f);
  FVector2D Window = FindRootMotionWindow(MakeSequence(0.5f, Still), Mesh, Pose);
  EXPECT_EQ(Window.X, 0.f);
  EXPECT_EQ(Window.Y, 0.5f);

  UAnimSequence* Backwards = MakeSequence(1.f, Still);
  // The length is turned negative only after the keys were built with a valid one; the window then
  // ends at that same -1.
  Backwards->SequenceLength = -1.f;
  Window = FindRootMotionWindow(Backwards, Mesh, Pose);
  EXPECT_EQ(Window.X, 0.f);
  EXPECT_EQ(Window.Y, -1.f);
}

TEST(TravelDialogTest, TheDestinationIsTheLastOneSetAndLeavesTheText) {
  auto* Dialog = ConstructObject<UGloamUIDialog_Travel>(UObject::GetTransientPackage());
  Dialog->TravelQuestion = TEXT("Travel?");
  Dialog->SetTravelDestination(FName(TEXT("Docks")));
  // The second name carries a number, which has to survive along with the text.
  Dialog->SetTravelDestination(FName(TEXT("Tower"), 2));
  EXPECT_EQ(Dialog->TravelDestination, FName(TEXT("Tower"), 2));
  EXPECT_EQ(Dialog->TravelQuestion, FString(TEXT("Travel?")));
}

}  // namespace
