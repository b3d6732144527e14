// The vision shapes: their inside tests at the edges (radii, heights, angles, the pinch triangle,
// the merged pie's box), what the range switch keeps, the derived fields, how many targets each
// primitive records, and how the composites add up their sub-shapes.
#include "VisionTestSupport.h"

#include "UnMatrix.h"
#include "UnRandom.h"

#include <cmath>
#include <cstring>
#include <limits>

// Each test starts from the fixture's guard, hero and enabled configuration. The shapes are made
// without a sight line unless a test sets the flag, so what is checked here is geometry and
// bookkeeping, not what stands between guard and hero.
class GloamAIVisionShapesTest : public FVisionFixture {
protected:
  // Inside and in sight (no sight line asked), in the guard's frame (its origin at the guard).
  UBOOL Senses(UGloamAISensor* _Shape, const FVector& _Local) {
    // The local point is only added to the guard's location, not rotated. That is the same as the
    // guard's frame because GuardMatrix() has no rotation, with +X ahead and +Z up.
    return _Shape->SensePosition(Config, Guard, GuardMatrix(), Guard->Location + _Local, nullptr);
  }
};

// Each row puts one point to one shape through SensePosition. The limits are inclusive: a pie of
// radius 500 holds a point at 500 and drops one at 500.5.
TEST_F(GloamAIVisionShapesTest, PrimitivesHoldTheirEdgesAndNothingPast) {
  UGAIVS_Pie* Pie = MakePie(500.f, 90.f, 200.f);
  UGAIVS_Pie* HalfTurn = MakePie(500.f, 180.f, 200.f);
  UGAIVS_PinchedPie* Pinched = MakePinchedPie(1000.f, 90.f, 30.f, 30.f);
  UGAIVS_Cylinder* Cylinder = MakeCylinder(300.f, 200.f);
  struct FCase {
    const char* Name;
    UGloamAISensor* Shape;
    FVector Local;
    UBOOL bIgnoreRange;
    UBOOL bInside;
  };
  // A 90 degree opening reaches 45 degrees to each side, so at 300 ahead a side step of 299 is in
  // and 301 is out. The pinched pie's upper edge rises 30 degrees, which at 600 ahead is 600 *
  // tan(30) = 346, so a height of 300 is in and 400 is out. A point straight above the apex has no
  // forward direction and counts as 90 degrees off, which only the half turn's opening takes in.
  const FCase Cases[] = {
      {"pie: exactly on the outer radius", Pie, FVector(500.f, 0.f, 100.f), FALSE, TRUE},
      {"pie: exactly on the height limit", Pie, FVector(300.f, 0.f, 200.f), FALSE, TRUE},
      {"pie: on the apex's level", Pie, FVector(300.f, 0.f, 0.f), FALSE, TRUE},
      {"pie: past the outer radius", Pie, FVector(500.5f, 0.f, 100.f), FALSE, FALSE},
      {"pie: above the slab", Pie, FVector(300.f, 0.f, 200.5f), FALSE, FALSE},
      {"pie: below the apex", Pie, FVector(300.f, 0.f, -0.5f), FALSE, FALSE},
      {"pie: just inside the half angle", Pie, FVector(300.f, 299.f, 0.f), FALSE, TRUE},
      {"pie: just outside the half angle", Pie, FVector(300.f, 301.f, 0.f), FALSE, FALSE},
      {"pie: straight above the apex, 90 degrees", Pie, FVector(0.f, 0.f, 100.f), FALSE, FALSE},
      {"pie: straight above the apex, 180 degrees", HalfTurn, FVector(0.f, 0.f, 100.f), FALSE, TRUE},
      {"pie without range: far and high", Pie, FVector(5000.f, 0.f, 5000.f), TRUE, TRUE},
      {"pie without range: still its angle", Pie, FVector(0.f, 5000.f, 0.f), TRUE, FALSE},
      {"pinched: ahead, level", Pinched, FVector(600.f, 0.f, 0.f), FALSE, TRUE},
      {"pinched: below the upper edge", Pinched, FVector(600.f, 0.f, 300.f), FALSE, TRUE},
      {"pinched: above the upper edge", Pinched, FVector(600.f, 0.f, 400.f), FALSE, FALSE},
      {"pinched: below the lower edge", Pinched, FVector(600.f, 0.f, -400.f), FALSE, FALSE},
      {"pinched without range: still its triangle", Pinched, FVector(5000.f, 0.f, 0.f), TRUE, FALSE},
      {"pinched without range: still its angle", Pinched, FVector(300.f, 400.f, 0.f), TRUE, FALSE},
      {"cylinder: exactly on its radius, behind", Cylinder, FVector(-300.f, 0.f, 0.f), FALSE, TRUE},
      {"cylinder: exactly on its height", Cylinder, FVector(0.f, 100.f, 200.f), FALSE, TRUE},
      {"cylinder: past its radius", Cylinder, FVector(0.f, 300.5f, 0.f), FALSE, FALSE},
      {"cylinder: below the apex", Cylinder, FVector(0.f, 0.f, -1.f), FALSE, FALSE},
      {"cylinder without range", Cylinder, FVector(0.f, 5000.f, -800.f), TRUE, TRUE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The whole flag word is written for every row, so a row that ignores range does not leave
    // that switch on for the next. The switch lifts radius and height only: angles and the pinch
    // triangle still decide.
    Config->mConfigFlags = UGloamAISensorConfig::bEnabled | (Case.bIgnoreRange ? UGloamAISensorConfig::bIgnoreRange : 0u);
    EXPECT_EQ(Senses(Case.Shape, Case.Local), Case.bInside);
  }
}

// The offset is added in the sensor's own frame, so it moves the radius, the slab and the angle's
// apex together.
TEST_F(GloamAIVisionShapesTest, TheOffsetMovesTheApexAlongTheSensorAxes) {
  UGAIVS_Pie* Pie = MakePie(500.f, 90.f, 200.f);
  // Written without a change notification, since the offset is read when a point is tested. Raised
  // by 150, the 200 high slab spans 150 to 350: a height of 100 falls below it and 340 is inside.
  Pie->mOffset = FVector(0.f, 0.f, 150.f);
  EXPECT_FALSE(Senses(Pie, FVector(300.f, 0.f, 100.f))) << "now below the apex";
  EXPECT_TRUE(Senses(Pie, FVector(300.f, 0.f, 340.f)));
  // A turned guard carries the offset with it: facing +Y, an offset ahead is along +Y.
  Pie->mOffset = FVector(100.f, 0.f, 0.f);
  // Rotator units count 65536 to a full turn, so a yaw of 16384 is a quarter turn, from +X to +Y.
  FMatrix Turned = FRotationMatrix(FRotator(0, 16384, 0));
  Turned.SetOrigin(Guard->Location);
  // The offset of 100 plus the radius of 500 reaches 600 along +Y, so 590 is inside and 610 is
  // past it.
  EXPECT_TRUE(Pie->SensePosition(Config, Guard, Turned, Guard->Location + FVector(0.f, 590.f, 10.f), nullptr));
  EXPECT_FALSE(Pie->SensePosition(Config, Guard, Turned, Guard->Location + FVector(0.f, 610.f, 10.f), nullptr));
}

TEST_F(GloamAIVisionShapesTest, APinchedPieMakesItsTriangleOnlyFromValidAngles) {
  UGAIVS_PinchedPie* Pie = MakePinchedPie(1000.f, 90.f, 30.f, 10.f);
  EXPECT_NEAR(Pie->mUpAngle, 0.5235988f, 1e-6f);
  EXPECT_NEAR(Pie->mDownAngle, 0.1745329f, 1e-6f);
  // The triangle has its apex at the origin, with X ahead and Y up. For these angles its upper
  // side is 1000 / cos(10) = 1015.4 long, which puts corner B at (879.4, 507.7) and corner C 176.3
  // below the level.
  const FLOAT Length = 1000.f / std::cos(0.1745329f);
  EXPECT_NEAR(Pie->mPinchB.X, Length * std::cos(0.5235988f), 1e-2f);
  EXPECT_NEAR(Pie->mPinchB.Y, Length * 0.5f, 1e-2f);
  EXPECT_NEAR(Pie->mPinchC.Y, -Length * std::sin(0.1745329f), 1e-2f);
  EXPECT_TRUE(Senses(Pie, FVector(600.f, 0.f, 0.f)));

  // Edges that cross or pass a quarter turn make no triangle: nothing is inside.
  const FVector2D Angles[] = {{-20.f, 10.f}, {90.f, 10.f}, {10.f, -95.f}, {10.f, 90.f}};
  // Both ways to a bad triangle are tried: a pie made with the angles, and the valid pie edited to
  // them. On the first pass, up -20 and down 10, the upper edge would lie 20 degrees below level
  // and the lower edge only 10, so they cross.
  for (const FVector2D& UpDown : Angles) {
    SCOPED_TRACE(testing::Message() << "up " << UpDown.X << ", down " << UpDown.Y);
    UGAIVS_PinchedPie* Fresh = MakePinchedPie(1000.f, 90.f, UpDown.X, UpDown.Y);
    EXPECT_FALSE(Senses(Fresh, FVector(600.f, 0.f, 0.f)));
    // Both angles are written before the single notification, so the rebuild sees the finished
    // pair and not one new angle beside an old one.
    Pie->mUpAngleInDegrees = UpDown.X;
    Pie->mDownAngleInDegrees = UpDown.Y;
    NotifyChanged(Pie, TEXT("mUpAngleInDegrees"));
    EXPECT_FALSE(Senses(Pie, FVector(600.f, 0.f, 0.f))) << "an invalid edit leaves no stale triangle";
  }
}

// The merged pie tests a point against the box round its pies before it asks the pies. The box
// excludes its own faces while a pie includes its limits, so a point exactly on a pie's limit can
// be sensed by that pie alone and yet be lost in the merged one.
TEST_F(GloamAIVisionShapesTest, AMergedPieGatesStrictlyByTheBoxOfItsPies) {
  UGAIVS_Pie* Pie = MakePie(500.f, 90.f, 200.f);
  UGAIVS_MergedPie* Merged = MakeMergedPie({Pie});
  ASSERT_TRUE(Merged->mBounds.IsValid);
  EXPECT_EQ(Merged->mBounds.Min.X, 0.f);
  EXPECT_EQ(Merged->mBounds.Max.X, 500.f);
  // The widest points of the pie are the ends of its arc at 45 degrees: 500 * sin(45) = 353.553 to
  // each side.
  EXPECT_NEAR(Merged->mBounds.Max.Y, 353.553f, 1e-2f);
  EXPECT_NEAR(Merged->mBounds.Min.Y, -353.553f, 1e-2f);
  EXPECT_EQ(Merged->mBounds.Min.Z, 0.f);
  EXPECT_EQ(Merged->mBounds.Max.Z, 200.f);
  struct FCase {
    const char* Name;
    FVector Local;
    UBOOL bIgnoreRange;
    UBOOL bSensePosition, bUpdate;
  };
  // The last two rows use the same point, on the box's bottom face. With range ignored the update
  // skips the box and senses the hero, while SensePosition still refuses, so the two entry points
  // may disagree there.
  const FCase Cases[] = {
      {"inside the box and the pie", FVector(499.f, 0.f, 100.f), FALSE, TRUE, TRUE},
      {"on the box's far face, though on the pie's radius", FVector(500.f, 0.f, 100.f), FALSE, FALSE, FALSE},
      {"on the box's top face, though on the pie's height", FVector(300.f, 0.f, 200.f), FALSE, FALSE, FALSE},
      {"on the box's bottom face", FVector(300.f, 0.f, 0.f), FALSE, FALSE, FALSE},
      {"on the face without range: the position test keeps its gate", FVector(300.f, 0.f, 0.f), TRUE, FALSE, TRUE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Config->mConfigFlags = UGloamAISensorConfig::bEnabled | (Case.bIgnoreRange ? UGloamAISensorConfig::bIgnoreRange : 0u);
    EXPECT_EQ(Senses(Merged, Case.Local), Case.bSensePosition);
    // The hero is put on the very point asked above, so SensePosition and the update are compared
    // on equal terms. The sensed map is emptied first to keep one row's entry out of the next.
    Hero->Location = Guard->Location + Case.Local;
    Sensed.Empty();
    EXPECT_EQ(RunUpdate(Merged, {Hero}) == 2, Case.bUpdate);
  }
}

TEST_F(GloamAIVisionShapesTest, OnlyPiesMakeSubPieRecordsAndBounds) {
  UGAIVS_Pie* Pie = MakePie(500.f, 90.f, 200.f);
  Pie->mOffset = FVector(10.f, 0.f, 0.f);
  Pie->mVisionFlags = UGloamAIVisionSensor::bRaycast;
  Pie->mDebugColor = 0xFF00FF00u;
  UGAIVS_Cylinder* Cylinder = MakeCylinder(3000.f, 3000.f);
  UGAIVS_PinchedPie* Pinched = MakePinchedPie(4000.f, 90.f, 30.f, 30.f);
  // Of the four entries only the pie leaves a record. The null entry and the other two shapes are
  // passed over, which is why the pie is found at index 0 although it is third in the list.
  UGAIVS_MergedPie* Merged = MakeMergedPie({Cylinder, nullptr, Pie, Pinched});
  ASSERT_EQ(Merged->mSubPies.Num(), 1);
  const FGloamAISubPie& Record = Merged->mSubPies(0);
  EXPECT_EQ(Record.mMaxRadius, 500.f);
  EXPECT_EQ(Record.mHeight, 200.f);
  EXPECT_EQ(Record.mRaycast, 1u);
  EXPECT_EQ(Record.mOffset, FVector(10.f, 0.f, 0.f));
  EXPECT_EQ(Record.mDebugColor, 0xFF00FF00u);
  // The far face is the pie's offset of 10 plus its radius of 500. The cylinder's 3000 or the
  // pinched pie's 4000 would show here if either had been taken into the box.
  EXPECT_EQ(Merged->mBounds.Max.X, 510.f) << "the other shapes' fields are not read as a pie's";
  EXPECT_EQ(Merged->mBounds.Max.Z, 200.f);
  // Another property leaves the derived fields; emptying the list empties them.
  NotifyChanged(Merged, TEXT("mDebugColor"));
  EXPECT_EQ(Merged->mSubPies.Num(), 1);
  // Emptying the list does not touch the derived records by itself. They follow when the
  // notification names mSensors, so code that edits the list must send it.
  Merged->mSensors.Empty();
  NotifyChanged(Merged, TEXT("mSensors"));
  EXPECT_EQ(Merged->mSubPies.Num(), 0);
  EXPECT_FALSE(Merged->mBounds.IsValid);
  EXPECT_FALSE(Senses(Merged, FVector(100.f, 0.f, 50.f))) << "an empty box holds nothing";
}

// Both heroes stand inside every shape here, so the number of entries shows where a shape stopped
// and not whom it could see. The first hero in the target list is the one an early stop records.
TEST_F(GloamAIVisionShapesTest, APieStopsAtItsFirstSensedHeroUnlessAskedForAllWhileOthersGoOn) {
  AGloamPawn_Hero* Second = SpawnHero(FVector(300.f, 100.f, 100.f));
  ASSERT_NE(Second, nullptr);
  struct FCase {
    const char* Name;
    UGloamAISensor* Shape;
    UBOOL bSenseAll;
    INT Recorded;
  };
  const FCase Cases[] = {
      {"pie", MakePie(1000.f, 90.f, 200.f), FALSE, 1},
      {"pie, sense all", MakePie(1000.f, 90.f, 200.f), TRUE, 2},
      {"pinched pie", MakePinchedPie(1000.f, 90.f, 30.f, 30.f), FALSE, 2},
      {"cylinder", MakeCylinder(1000.f, 200.f), FALSE, 2},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Sensed.Empty();
    // The answer is 2 as soon as one target is sensed, so it is the same for one recorded hero and
    // for two. Only the map's size tells them apart.
    EXPECT_EQ(RunUpdate(Case.Shape, {Hero, Second}, Case.bSenseAll), 2);
    EXPECT_EQ(Sensed.Num(), Case.Recorded);
    ASSERT_TRUE(Sensed.HasKey(Hero));
    // The mask has one bit for each sense kind. The fixture's configuration has kind 1, hence bit
    // 1.
    EXPECT_EQ(Sensed.Find(Hero)->mSenseMask, 1u << 1);
    EXPECT_FLOAT_EQ(Sensed.Find(Hero)->mSensedValue, ValuePerSensing);
  }
}

// The update answers 0 when no target was tested, 1 when one was tested but none sensed, and 2
// when one was sensed.
TEST_F(GloamAIVisionShapesTest, UpdateAnswersWhetherAnyTargetWasTestedOrSensed) {
  UGAIVS_Pie* Pie = MakePie(1000.f, 90.f, 200.f);
  UGAIVS_MergedPie* Merged = MakeMergedPie({Pie});
  EXPECT_EQ(RunUpdate(Pie, {}), 0);
  EXPECT_EQ(RunUpdate(Pie, {nullptr, Guard}), 0) << "null entries and the guard itself are passed over";
  Hero->Location = FVector(-600.f, 0.f, 100.f);
  EXPECT_EQ(RunUpdate(Pie, {Hero}), 1) << "tested, but behind the guard";
  EXPECT_EQ(RunUpdate(Merged, {Hero}), 0) << "the box stops it before the sub-pie tests it";
  // The hero goes back to a spot the pie senses, so the answer of 0 can only come from the cleared
  // enabled bit.
  Config->mConfigFlags = 0;
  Hero->Location = FVector(600.f, 0.f, 100.f);
  EXPECT_EQ(RunUpdate(Pie, {Hero}), 0) << "a disabled configuration tests nothing";
  // The map is not emptied between the calls above, so this one check covers them all.
  EXPECT_EQ(Sensed.Num(), 0);
}

TEST_F(GloamAIVisionShapesTest, CompositesAddTheValueOfEverySubShapeThatSeesTheHero) {
  struct FCase {
    const char* Name;
    UGloamAISensor* Shape;
    FLOAT Value;
  };
  // The hero stands 600 ahead. The cylinder and the first pie reach 1000 and each add a value; the
  // last pie reaches 100 and adds nothing. The null entry between them must be skipped without
  // ending the walk.
  UGAIVS_Additive* Additive = ConstructObject<UGAIVS_Additive>(Game);
  Additive->mSubSensors.AddItem(MakeCylinder(1000.f, 200.f));
  Additive->mSubSensors.AddItem(nullptr);
  Additive->mSubSensors.AddItem(MakePie(1000.f, 90.f, 200.f));
  Additive->mSubSensors.AddItem(MakePie(100.f, 90.f, 200.f));
  const FCase Cases[] = {
      {"merged pie of two pies", MakeMergedPie({MakePie(1000.f, 90.f, 200.f), MakePie(800.f, 60.f, 100.f)}),
       2.f * ValuePerSensing},
      {"merged pie, one pie too short", MakeMergedPie({MakePie(1000.f, 90.f, 200.f), MakePie(300.f, 60.f, 100.f)}),
       ValuePerSensing},
      {"additive: two of three", Additive, 2.f * ValuePerSensing},
  };
  // Above the apex's level: the merged pie's box holds only what lies strictly inside.
  Hero->Location = Guard->Location + FVector(600.f, 0.f, 50.f);
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Values add up under the hero's key, so an entry left from the previous case would be counted
    // into this one.
    Sensed.Empty();
    // Without bSenseAll of its own: the sub-shapes still test the hero each.
    EXPECT_EQ(RunUpdate(Case.Shape, {Hero}, FALSE), 2);
    ASSERT_TRUE(Sensed.HasKey(Hero));
    EXPECT_FLOAT_EQ(Sensed.Find(Hero)->mSensedValue, Case.Value);
    EXPECT_TRUE(Case.Shape->SensePosition(Config, Guard, GuardMatrix(), Hero->Location, Hero));
  }
}

// One memo kept across calls, as a critter keeps it from frame to frame: whatever moved, turned or
// scaled since, or whichever apex asked, it answers what a fresh inversion answers.
TEST_F(GloamAIVisionShapesTest, AKeptMemoAnswersAsAFreshInversionWhateverChangedSince) {
  UGAIVS_Pie* Near = MakePie(500.f, 90.f, 200.f);
  UGAIVS_Pie* Raised = MakePie(500.f, 90.f, 200.f);
  // With its slab from 150 to 350, this pie senses the point at height 250 that the other one
  // misses, and misses the one at 100 that the other senses. An answer kept for the wrong apex
  // would therefore show.
  Raised->mOffset = FVector(0.f, 0.f, 150.f);
  // More apexes than the memo keeps at once.
  UGAIVS_Additive* Apexes = ConstructObject<UGAIVS_Additive>(Game);
  for (INT Index = 0; Index < 6; ++Index) {
    UGAIVS_Pie* Pie = MakePie(200.f, 90.f, 100.f);
    Pie->mOffset = FVector(100.f * Index, 0.f, 0.f);
    Apexes->mSubSensors.AddItem(Pie);
  }
  UGloamAISensor* const Shapes[] = {Near, Raised, MakeCylinder(300.f, 200.f), MakeMergedPie({Near, Raised}), Apexes};
  struct FStep {
    const char* Name;
    FVector At;
    FRotator Facing;
    FLOAT Scale;
    FVector Local;
  };
  // The steps are chosen so that an old inverse gives a different answer. Scaled up, the point
  // lies 700 - 50 = 650 ahead, which is 325 in the scaled frame and inside a radius of 500; with
  // the unscaled inverse it would be 650 and outside.
  const FStep Steps[] = {
      {"ahead", FVector(0.f, 0.f, 0.f), FRotator(), 1.f, FVector(300.f, 0.f, 100.f)},
      {"the same again", FVector(0.f, 0.f, 0.f), FRotator(), 1.f, FVector(300.f, 0.f, 100.f)},
      {"the target moved", FVector(0.f, 0.f, 0.f), FRotator(), 1.f, FVector(450.f, 0.f, 250.f)},
      {"turned away", FVector(0.f, 0.f, 0.f), FRotator(0, 32768, 0), 1.f, FVector(300.f, 0.f, 100.f)},
      {"turned back, moved", FVector(50.f, 0.f, 0.f), FRotator(), 1.f, FVector(300.f, 0.f, 100.f)},
      {"scaled up", FVector(50.f, 0.f, 0.f), FRotator(), 2.f, FVector(700.f, 0.f, 100.f)},
      {"scaled down", FVector(50.f, 0.f, 0.f), FRotator(), 0.5f, FVector(300.f, 0.f, 100.f)},
      {"tilted", FVector(50.f, 0.f, 0.f), FRotator(4000, 0, 2000), 1.f, FVector(300.f, 0.f, 100.f)},
      {"singular", FVector(50.f, 0.f, 0.f), FRotator(), 0.f, FVector(300.f, 0.f, 100.f)},
  };
  for (UGloamAISensor* Shape : Shapes) {
    SCOPED_TRACE(*Shape->GetClass()->GetName());
    // One memo serves all steps of a shape. Making it inside the step loop would leave nothing
    // stale to find.
    FGloamAISensorMemo Memo;
    INT Seen = 0;
    for (const FStep& Step : Steps) {
      SCOPED_TRACE(Step.Name);
      const FMatrix Matrix = FScaleMatrix(FVector(Step.Scale, Step.Scale, Step.Scale)) *
                             FRotationTranslationMatrix(Step.Facing, Guard->Location + Step.At);
      const FVector Position = Guard->Location + Step.Local;
      const UBOOL bFresh = Shape->SensePosition(Config, Guard, Matrix, Position, nullptr);
      EXPECT_EQ(Shape->SensePosition(Config, Guard, Matrix, Position, nullptr, &Memo), bFresh);
      Seen += bFresh ? 1 : 0;
      const FLOAT Fresh = Shape->ComputeSensedValue(Guard, Config, Matrix, Position, DeltaSeconds);
      const FLOAT Kept = Shape->ComputeSensedValue(Guard, Config, Matrix, Position, DeltaSeconds, &Memo);
      // The bits are compared, not the values, so even a zero of the other sign counts as a
      // difference.
      EXPECT_EQ(std::memcmp(&Kept, &Fresh, sizeof(FLOAT)), 0) << Kept << " against " << Fresh;
      const FMatrix Inverse = Matrix.Inverse();
      // Asked after the shape has used the memo, so the plain inverse must still belong to this
      // step's matrix whatever the shape's own frames left behind.
      EXPECT_EQ(std::memcmp(Memo.Inverse(Matrix).M, Inverse.M, sizeof(Inverse.M)), 0);
    }
    // The steps must tell a stale answer from a fresh one.
    EXPECT_GT(Seen, 0);
    EXPECT_LT(Seen, (INT)(sizeof(Steps) / sizeof(Steps[0])));
  }
}

// Asked in turn for more apexes than it keeps, and for matrices that come back, the memo hands
// each apex's inverse as a fresh one, bit for bit: an answer kept for the apex asked last must not
// outlive its matrix or the entry it was kept in.
TEST_F(GloamAIVisionShapesTest, AKeptMemoHandsBackEachApexsOwnInverse) {
  const FMatrix Standing = FRotationTranslationMatrix(FRotator(0, 8000, 0), FVector(10.f, 20.f, 30.f));
  // Differs from the standing matrix by one unit of height and nothing else, so a memo that
  // compared only the rotation would hand back the old inverse.
  const FMatrix Moved = FRotationTranslationMatrix(FRotator(0, 8000, 0), FVector(10.f, 20.f, 31.f));
  // The first two apexes are equal when compared as floats, yet the sign bit of X differs. The
  // answer must match the fresh inverse bit for bit for each of them.
  const FVector Apexes[] = {FVector(0.f, 0.f, 0.f),   FVector(-0.f, 0.f, 0.f), FVector(0.f, 0.f, 50.f),
                            FVector(0.f, 0.f, -60.f), FVector(100.f, 0.f, 0.f), FVector(0.f, 100.f, 0.f)};
  // The order matters: an apex asked twice running, a change of matrix and back, then enough other
  // apexes to push the early ones out before they are asked again.
  const struct {
    const FMatrix* Matrix;
    INT Apex;
  } Asks[] = {{&Standing, 0}, {&Standing, 0}, {&Standing, 1}, {&Standing, 0}, {&Moved, 0},    {&Standing, 0},
              {&Standing, 2}, {&Standing, 3}, {&Standing, 4}, {&Standing, 5}, {&Standing, 0}, {&Standing, 5},
              {&Standing, 1}, {&Moved, 5},    {&Moved, 5},    {&Standing, 5}};
  FGloamAISensorMemo Memo;
  for (INT Index = 0; Index < (INT)(sizeof(Asks) / sizeof(Asks[0])); ++Index) {
    SCOPED_TRACE(Index);
    const FMatrix& Matrix = *Asks[Index].Matrix;
    const FVector& Apex = Apexes[Asks[Index].Apex];
    const FMatrix Fresh = InverseShapeFrame(Matrix, Apex);
    EXPECT_EQ(std::memcmp(Memo.ShapeInverse(Matrix, Apex).M, Fresh.M, sizeof(Fresh.M)), 0);
    // At every third ask, from index 0 to 15, the plain inverse is fetched too, so that the two
    // kinds of answer are mixed within one memo.
    if (Index % 3 == 0) {
      const FMatrix Inverse = Matrix.Inverse();
      EXPECT_EQ(std::memcmp(Memo.Inverse(Matrix).M, Inverse.M, sizeof(Inverse.M)), 0);
    }
  }
}

TEST_F(GloamAIVisionShapesTest, TheAngularTestAnswersAsTheArcCosineForEveryOpeningAndPoint) {
  // The arc cosine's answer, against which the pies' quicker comparison must never differ.
  auto ByArcCosine = [](const UGAIVS_PieBase* _Pie, const FVector& _Local) {
    const FLOAT RadiusSquared = _Local.X * _Local.X + _Local.Y * _Local.Y;
    FLOAT ForwardX = _Local.X;
    // A point on the vertical axis is not divided by its near-zero radius. Its forward part stays
    // about 0, whose arc cosine is 90 degrees.
    if (RadiusSquared > 1e-8f) ForwardX /= appSqrt(RadiusSquared);
    // Rounding in the division can push the cosine slightly past 1, where the arc cosine is not a
    // number; the clamp prevents that.
    return std::acos(Clamp(ForwardX, -1.f, 1.f)) <= _Pie->mOpeningAngle * 0.5f;
  };
  // Besides plain openings there are nothing, almost nothing, the two neighbouring floats round a
  // half turn, a full turn, a negative opening and one that is not a number. The last two hold no
  // point at all.
  const FLOAT Openings[] = {0.f, 1e-6f, 0.5f, 1.5707964f, 2.0943951f, 3.1415925f, 3.1415927f, 6.2831855f, -0.2f,
                            std::numeric_limits<FLOAT>::quiet_NaN()};
  UGAIVS_Pie* Pie = MakePie(500.f, 90.f, 200.f);
  // A fixed seed gives the same points on every run, so a failure can be repeated.
  appSrand(97);
  auto Random = [] { return (FLOAT)appRand() / (FLOAT)APP_RAND_MAX * 2.f - 1.f; };
  for (const FLOAT Opening : Openings) {
    SCOPED_TRACE(Opening);
    // One pie whose opening changes: what it found for the last opening must not answer for this one.
    Pie->mOpeningAngle = Opening;
    const FLOAT Half = Opening * 0.5f;
    // The limit is the lowest cosine whose arc cosine is still within the half opening, so a pie
    // can compare cosines without calling the arc cosine for each point.
    const FLOAT Limit = UGAIVS_PieBase::FindAngularLimit(Half);
    if (std::isnan(Limit)) {
      EXPECT_FALSE(std::acos(1.f) <= Half) << "no limit while the straight-ahead point is within";
    } else {
      EXPECT_TRUE(std::acos(Limit) <= Half) << "the limit is within";
      // One float lower must already be outside, or the limit would be too high. At -1, as for a
      // full turn, there is no lower cosine to try.
      if (Limit > -1.f) { EXPECT_FALSE(std::acos(std::nextafter(Limit, -2.f)) <= Half) << "and the float below it outside"; }
    }
    // The straight directions, the apex itself, and a point on each edge of the opening. The last
    // one is also raised by 7, since height must not change the angle.
    const FVector Edges[] = {FVector(1, 0, 0), FVector(-1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1), FVector(0, 0, 0),
                             FVector(std::cos(Half), std::sin(Half), 0), FVector(std::cos(Half), -std::sin(Half), 7)};
    for (const FVector& Local : Edges) EXPECT_EQ(Pie->PassesAngularTest(Local), ByArcCosine(Pie, Local));
    for (INT Index = 0; Index < 2000; ++Index) {
      // Most points round the edge of the opening, where the two could part.
      const FLOAT Angle = Index % 2 ? Half + Random() * 1e-3f : Random() * 3.2f;
      const FVector Local(std::cos(Angle) * 100.f, std::sin(Angle) * 100.f, Random() * 50.f);
      // An assertion rather than an expectation, so that a wrong limit stops the test at its first
      // point and does not report thousands.
      ASSERT_EQ(Pie->PassesAngularTest(Local), ByArcCosine(Pie, Local)) << Local.X << " " << Local.Y;
    }
  }
}
