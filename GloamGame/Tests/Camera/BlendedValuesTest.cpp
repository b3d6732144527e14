// Blended floats, 2-D vectors, vectors, rotators and angles: the Hermite blend, its start rules,
// the short way round, the registry records a blend holds and their purge.
#include "Camera/BlendedValues.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Interactions/ActiveBlendRegistry.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Drives blend holders through their free functions and checks value, rate and registry entry
// after the steps. A start that blends takes an entry in a registry shared by the holders, named
// by BlendId, which is -1 at rest. Updates advance the entry's elapsed time and write value and
// rate to the holder; when the time is up the holder gets the target and the entry is freed.
// Because the registry is shared, tests compare its count with one taken earlier and not with 0.
TEST(BlendedValuesTest, AFloatFollowsTheHermiteCurveAndEndsExactlyOnItsTarget) {
  const INT Before = GetNumActiveBlends();
  FBlendedFloat Holder;
  BlendedFloatStart(Holder, 10.f, 1.f, 0.f, FALSE);
  EXPECT_GE(Holder.BlendId, 0);
  EXPECT_FLOAT_EQ(Holder.Value, 0.f) << "the start leaves the holder";
  BlendedFloatUpdate(Holder, 0.5f);
  EXPECT_FLOAT_EQ(Holder.Value, 5.f);
  // The curve 3t^2 - 2t^3 has the slope 6t(1 - t), which is 1.5 at half time; over a distance of
  // 10 in one second that makes 15.
  EXPECT_FLOAT_EQ(Holder.Rate, 15.f);
  EXPECT_FLOAT_EQ(GetBlendedFloatTarget(Holder), 10.f);
  // Far more than the half second left: the surplus is dropped and the value does not run past the
  // target.
  BlendedFloatUpdate(Holder, 7.f);
  EXPECT_EQ(Holder.Value, 10.f);
  EXPECT_EQ(Holder.Rate, 0.f);
  EXPECT_EQ(Holder.BlendId, -1);
  EXPECT_EQ(GetBlendedFloatTarget(Holder), 10.f);
  EXPECT_EQ(GetNumActiveBlends(), Before) << "the entry is freed";
}

TEST(BlendedValuesTest, AShortDurationAppliesTheTargetAtOnceAndCancelsTheRunningBlend) {
  const INT Before = GetNumActiveBlends();
  // The limit itself still blends: 0.0001 starts one, while 0.00009, 0 and negative durations
  // apply the target and its rate at once.
  const struct {
    FLOAT Duration;
    UBOOL bBlending;
  } Cases[] = {{0.00009f, FALSE}, {0.f, FALSE}, {-1.f, FALSE}, {0.0001f, TRUE}};
  for (const auto& Case : Cases) {
    FBlendedFloat Holder;
    BlendedFloatStart(Holder, 3.f, 1.f, 0.f, FALSE);
    BlendedFloatStart(Holder, 7.f, Case.Duration, 2.f, FALSE);
    EXPECT_EQ(Holder.BlendId >= 0, Case.bBlending) << Case.Duration;
    if (!Case.bBlending) {
      EXPECT_EQ(Holder.Value, 7.f);
      EXPECT_EQ(Holder.Rate, 2.f);
      EXPECT_EQ(GetNumActiveBlends(), Before);
    }
  }
  // The last case's blend was still running when its holder left the loop body; the holder's end
  // freed the entry.
  EXPECT_EQ(GetNumActiveBlends(), Before);
}

TEST(BlendedValuesTest, TheSameTargetWithSkipLeavesTheBlendRunningAndWithoutItRestartsIt) {
  for (const UBOOL bSkip : {TRUE, FALSE}) {
    FBlendedFloat Holder;
    BlendedFloatStart(Holder, 10.f, 1.f, 0.f, FALSE);
    BlendedFloatUpdate(Holder, 0.5f);
    // 0.00005 away counts as the same target. With skip the first blend goes on, reaches 0.5 + 0.5
    // = 1 and ends on the old 10; without it a new second begins and only half of it passes.
    BlendedFloatStart(Holder, 10.00005f, 1.f, 0.f, bSkip);
    BlendedFloatUpdate(Holder, 0.5f);
    if (bSkip) {
      EXPECT_EQ(Holder.BlendId, -1) << "its elapsed time kept growing: it ended";
      EXPECT_EQ(Holder.Value, 10.f);
    } else {
      EXPECT_GE(Holder.BlendId, 0) << "restarted with the full duration";
      EXPECT_GT(Holder.Value, 5.f);
      EXPECT_LT(Holder.Value, 10.f);
    }
  }
}

TEST(BlendedValuesTest, RotatorsTurnTheShortWayAndEndNormalised) {
  FBlendedRotator Holder;
  // With 65536 units to a turn, 60000 is the same yaw as 60000 - 65536 = -5536, which is much
  // nearer to 0.
  BlendedRotatorStart(Holder, FRotator(0, 60000, 0), 1.f, FRotator(), FALSE);
  BlendedRotatorUpdate(Holder, 0.5f);
  EXPECT_LT(Holder.Value.Yaw, 0) << "towards -5536, not 60000";
  BlendedRotatorUpdate(Holder, 1.f);
  EXPECT_EQ(Holder.Value.Yaw, -5536);

  FBlendedRotator Set;
  // The rate is normalised like the value: 70000 - 65536 = 4464 for both.
  BlendedRotatorSet(Set, FRotator(0, 70000, 0), FRotator(0, 70000, 0));
  EXPECT_EQ(Set.Value.Yaw, 4464);
  EXPECT_EQ(Set.Rate.Yaw, 4464);

  FBlendedRotator Wrapped(FRotator(0, 30000, 0));
  BlendedRotatorStart(Wrapped, FRotator(0, -30000, 0), 1.f, FRotator(), FALSE);
  BlendedRotatorUpdate(Wrapped, 2.f);
  EXPECT_EQ(Wrapped.Value.Yaw, 35536 - 65536) << "through 32768, normalised at the end";
}

TEST(BlendedValuesTest, AHolderThatGoesMidBlendFreesItsEntryAndACopyBlendsOnItsOwn) {
  const INT Before = GetNumActiveBlends();
  {
    auto Owner = std::make_unique<FBlendedVector>();
    BlendedVectorStart(*Owner, FVector(100.f, 0.f, 0.f), 1.f, FVector(), FALSE);
    EXPECT_EQ(GetNumActiveBlends(), Before + 1);
    // The copy takes an entry of its own. If it shared the owner's BlendId, the reset below would
    // end the copy's blend as well.
    FBlendedVector Copy = *Owner;
    EXPECT_NE(Copy.BlendId, Owner->BlendId);
    Owner.reset();
    EXPECT_EQ(GetNumActiveBlends(), Before + 1) << "the owner's entry went with it";
    BlendedVectorUpdate(Copy, 1.f);
    EXPECT_EQ(Copy.Value, FVector(100.f, 0.f, 0.f));
  }
  EXPECT_EQ(GetNumActiveBlends(), Before);
}

TEST(BlendedValuesTest, TheRotatorHermiteCutsEachProductToWholeUnits) {
  // In the first case the weights at 0.3 are 0.784 and 0.216. The products 1 * 0.784 and 2 * 0.216
  // = 0.432 are both cut to 0 before they are added, hence a value of 0. In the second the value
  // is 50 + 6 - 150 - 2 = -96, with 6.25 and -2.5 cut towards zero.
  const struct {
    FRotator P0, M0, P1, M1;
    FLOAT T;
    INT Value, Rate;
  } Cases[] = {
      // The float curve would give 1.216 and 1.26.
      {FRotator(0, 1, 0), FRotator(), FRotator(0, 2, 0), FRotator(), 0.3f, 0, 1},
      {FRotator(0, 100, 0), FRotator(0, 50, 0), FRotator(0, -300, 0), FRotator(0, 20, 0), 0.5f, -96, -618},
      {FRotator(0, 0, 0), FRotator(), FRotator(0, 1000, 0), FRotator(), 0.5f, 500, 1500},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(BlendHermiteValue(Case.P0, Case.M0, Case.P1, Case.M1, Case.T).Yaw, Case.Value) << Case.P0.Yaw << " " << Case.T;
    EXPECT_EQ(BlendHermiteRate(Case.P0, Case.M0, Case.P1, Case.M1, Case.T).Yaw, Case.Rate) << Case.P0.Yaw << " " << Case.T;
  }

  // A target a turn and 100 units on is 100 units on.
  FBlendedRotator Holder;
  BlendedRotatorStart(Holder, FRotator(0, 65536 + 100, 0), 1.f, FRotator(), FALSE);
  BlendedRotatorUpdate(Holder, 0.5f);
  EXPECT_EQ(Holder.Value.Yaw, 50);
  EXPECT_EQ(Holder.Rate.Yaw, 150);
  BlendedRotatorUpdate(Holder, 0.5f);
  EXPECT_EQ(Holder.Value.Yaw, 100);
  EXPECT_EQ(Holder.BlendId, -1);
}

TEST(BlendedValuesTest, TheSecondAngleGoesTheShortWayRoundThrough180) {
  FBlendedAngles Holder;
  BlendedAnglesStart(Holder, FVector(10.f, 170.f, -30.f), 0.f, FVector(0.f, 0.f, 0.f), FALSE);
  EXPECT_EQ(Holder.Angles, FVector(10.f, 170.f, -30.f)) << "refreshed at once";
  // From 170 to -170 is 20 degrees through 180, against 340 the other way. The first and third
  // angles just go straight to their targets.
  BlendedAnglesStart(Holder, FVector(20.f, -170.f, -40.f), 1.f, FVector(0.f, 0.f, 0.f), FALSE);
  EXPECT_EQ(FinalValue(Holder), FVector(20.f, -170.f, -40.f));
  FLOAT Farthest = 0.f;
  for (INT Step = 0; Step < 10; ++Step) {
    BlendedAnglesUpdate(Holder, 0.1f);
    // Between 170 and 190 (written -190 to -170): never back through 0.
    const FLOAT Second = Holder.Angles.Y;
    EXPECT_TRUE(Second <= -170.f && Second >= -190.f) << Second;
    // Both ends lie 10 degrees from the half turn, so a value on the short way is never farther
    // from it than that.
    Farthest = Max(Farthest, std::fabs(Second + 180.f));
  }
  EXPECT_LE(Farthest, 10.001f);
  EXPECT_EQ(Holder.Angles, FVector(20.f, -170.f, -40.f));
  EXPECT_EQ(FinalValue(Holder), Holder.Angles);
  // The holder already rests on these angles; with skip off the start still goes through and
  // stores the new rates.
  BlendedAnglesStart(Holder, FVector(20.f, -170.f, -40.f), 0.f, FVector(1.f, 2.f, 3.f), FALSE);
  EXPECT_EQ(Holder.AngleRates, FVector(1.f, 2.f, 3.f));
}

TEST(BlendedValuesTest, VectorsBlendPerComponentAndRetargetingKeepsTheTimeLeft) {
  FBlendedVector2D Flat;
  BlendedVector2DStart(Flat, FVector2D(10.f, -4.f), 2.f, FVector2D(0.f, 0.f), FALSE);
  BlendedVector2DUpdate(Flat, 1.f);
  EXPECT_FLOAT_EQ(Flat.Value.X, 5.f);
  EXPECT_FLOAT_EQ(Flat.Value.Y, -2.f);
  // Rates are per second, so the two-second duration halves them: 1.5 * 10 / 2 = 7.5.
  EXPECT_FLOAT_EQ(Flat.Rate.X, 7.5f);
  EXPECT_FLOAT_EQ(Flat.Rate.Y, -3.f);
  // One of the two seconds has passed, and the new target has to be reached in the one that is
  // left.
  BlendedVector2DRetarget(Flat, FVector2D(0.f, 0.f), FVector2D(0.f, 0.f));
  EXPECT_FLOAT_EQ(BlendedVector2DGetRemainingTime(Flat), 1.f);
  // AdvanceBlend returns the time still to go, 1 - 0.25 here, and 0 once the blend has ended.
  EXPECT_FLOAT_EQ(AdvanceBlend(0.25f, Flat), 0.75f);
  EXPECT_FLOAT_EQ(AdvanceBlend(5.f, Flat), 0.f);
  EXPECT_EQ(Flat.Value, FVector2D(0.f, 0.f));
  // At rest a retarget sets the value at once.
  BlendedVector2DRetarget(Flat, FVector2D(3.f, 4.f), FVector2D(1.f, 1.f));
  EXPECT_EQ(Flat.Value, FVector2D(3.f, 4.f));
  EXPECT_EQ(Flat.BlendId, -1);

  FBlendedVector Vector;
  BlendedVectorStart(Vector, FVector(1.f, 2.f, 3.f), 1.f, FVector(0.f, 0.f, 0.f), FALSE);
  EXPECT_EQ(FinalValue(Vector), FVector(1.f, 2.f, 3.f));
  BlendedVectorUpdate(Vector, 2.f);
  BlendedVectorSet(Vector, FVector(7.f, 7.f, 7.f), FVector(0.f, 0.f, 0.f));
  EXPECT_EQ(FinalValue(Vector), FVector(7.f, 7.f, 7.f));
}

TEST(BlendedValuesTest, AtRestOnlyTheValueDecidesWhetherAStartChangesAnything) {
  FBlendedFloat Holder;
  BlendedFloatSet(Holder, 5.f, 3.f);
  BlendedFloatStart(Holder, 5.00005f, 1.f, 0.f, TRUE);
  EXPECT_EQ(Holder.BlendId, -1);
  EXPECT_EQ(Holder.Rate, 3.f) << "the present rate is not the base";
  // 0.0002 is outside the tolerance that swallowed the 0.00005 above, so this start does begin a
  // blend.
  BlendedFloatStart(Holder, 5.0002f, 1.f, 0.f, TRUE);
  EXPECT_GE(Holder.BlendId, 0);
}

TEST(BlendedValuesTest, ARecordOverItsTimeIsPurgedByTheNextAddAndItsHolderComesToRest) {
  FBlendedFloat Stale;
  BlendedFloatStart(Stale, 10.f, 1.f, 0.f, FALSE);
  BlendedFloatUpdate(Stale, 0.5f);
  const FLOAT Before = Stale.Value;
  // Its time runs out without its holder advancing it.
  FindActiveBlend(Stale)->Elapsed = 2.f;
  EXPECT_EQ(GetBlendedFloatTarget(Stale), Before) << "over its time: no target any more";
  const INT Held = GetNumActiveBlends();
  FBlendedFloat Other;
  BlendedFloatStart(Other, 1.f, 1.f, 0.f, FALSE);
  EXPECT_EQ(GetNumActiveBlends(), Held) << "one purged, one added";
  // The purge does not reach the holder, whose BlendId still names the purged record. Its next
  // update finds none and comes to rest on the value it had, without taking up the record just
  // added for Other.
  EXPECT_GE(Stale.BlendId, 0);
  BlendedFloatUpdate(Stale, 0.1f);
  EXPECT_EQ(Stale.BlendId, -1);
  EXPECT_EQ(Stale.Value, Before);
  EXPECT_EQ(PurgeFinishedBlends(), 0);
}

TEST(BlendedValuesTest, AFrameHoldsItsBlendsAtRestWhateverItsBytesHeld) {
  FBlendedFloat Live;
  BlendedFloatStart(Live, 1.f, 1.f, 0.f, FALSE);
  auto* Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
  Stack->SetArenaSize(1024);
  Stack->Initialize(nullptr, GSOFLOW_Main, 4);
  // Zero bytes would read as BlendId 0, which could name a real entry, and 0xAB bytes as a
  // negative number that is not -1. The frame therefore has to set its blends up itself.
  for (const int Fill : {0x00, 0xAB}) {
    // Fills the arena from its top to its end, the room from which the next frame is taken.
    std::memset(Stack->ArenaTop, Fill, Stack->ArenaBase + Stack->ArenaCapacity - Stack->ArenaTop);
    auto* Frame = static_cast<FGSOFrameKind37*>(Stack->PushFrame(37, Stack));
    ASSERT_TRUE(Frame);
    EXPECT_EQ(Frame->mTurnCounterBlend.BlendId, -1) << Fill;
    EXPECT_EQ(Frame->mCompletionBlend.BlendId, -1) << Fill;
    // Advancing it touches no other owner's blend.
    BlendedFloatUpdate(Frame->mTurnCounterBlend, 1.f);
    EXPECT_EQ(BlendedFloatGetRemainingTime(Live), 1.f);
    // Gives the room back, so that the second fill covers the same bytes.
    Stack->PopFrame();
  }
}
