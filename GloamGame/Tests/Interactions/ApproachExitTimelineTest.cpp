// The hero's approach and exit timelines as the nodes lay them out: in place, from the action's
// records scaled to the animation, and the approach stretched by the hero's distance and turn.
#include "Data/GSOConfigDataApproach.h"
#include "GSOBActionApproachExitNodes.h"
#include "UnObjArchive.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the functions that lay out the approach and exit timelines, and the loading of older
// approach data, without a level or a hero. Each timeline test fills a record, lets a layout
// function write starts, lengths and a completion time into a frame, and compares them with the
// record's keys times one scale. The scale is the animation's length over the span of its keys, or
// the base duration when no animation counts. The stretch is worked out from a finished layout and
// then applied to it, so it comes last.
FGSOApproachRecord MakeApproachRecord() {
  FGSOApproachRecord Record;
  Record.mBaseDuration = 2.f;
  Record.mMaxDuration = 3.f;
  Record.mAnimStartKey = 0.f;
  Record.mAnimEndKey = 0.5f;
  Record.mLookAtStartKey = 0.1f;
  Record.mLookAtEndKey = 0.2f;
  Record.mFOVStartKey = 0.f;
  Record.mFOVEndKey = 0.25f;
  Record.mMoveStartKey = 0.05f;
  Record.mMoveEndKey = 0.3f;
  Record.mBlindStartKey = 0.2f;
  Record.mBlindEndKey = 0.3f;
  Record.m3CStartKey = 0.1f;
  Record.m3CEndKey = 0.4f;
  Record.mHandsStartKey = 0.4f;
  Record.mHandsEndKey = 0.5f;
  Record.mFlags = GSOAPPROACHDATA_Stretch;
  return Record;
}

TEST(ApproachExitTimelineTest, InPlaceTimelinesLastTheAnimationOrOneSecondWithoutOne) {
  struct FCase {
    FLOAT AnimLength;
    FLOAT Expected;
  };
  // A length of 0.00005 still counts as no animation, so a nearly empty one gives a timeline of
  // one second rather than one that is over at once.
  for (const FCase& Case : {FCase{0.f, 1.f}, FCase{0.00005f, 1.f}, FCase{1.75f, 1.75f}}) {
    FGSOPlayerApproachFrame Approach;
    // The elapsed time starts at 4 so that the zero expected below proves the layout rewinds a
    // frame that has already run.
    Approach.mElapsed = 4.f;
    LayOutInPlaceApproach(Approach, Case.AnimLength);
    EXPECT_FLOAT_EQ(Approach.mCompletion, Case.Expected) << Case.AnimLength;
    EXPECT_EQ(Approach.mElapsed, 0.f);
    for (INT Phase = 1; Phase <= 7; ++Phase) EXPECT_EQ(Approach.mPhaseStarts[Phase], 0.f) << Phase;
    for (INT Phase : {2, 3, 4, 6, 7}) EXPECT_FLOAT_EQ(Approach.mPhaseLengths[Phase], Case.Expected) << Phase;
    EXPECT_EQ(Approach.mPhaseLengths[5], 0.f) << "no blinding in place";
    EXPECT_FALSE(Approach.mbHasTarget) << "in place the hero has nowhere to walk to";

    FGSOPlayerExitFrame Exit;
    LayOutInPlaceExit(Exit, Case.AnimLength);
    EXPECT_FLOAT_EQ(Exit.mCompletion, Case.Expected);
    // Phase 2 is the one exit phase that waits for the whole animation; the others start at zero.
    EXPECT_FLOAT_EQ(Exit.mPhaseStarts[2], Case.Expected);
    for (INT Phase : {1, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(Exit.mPhaseStarts[Phase], 0.f) << Phase;
    for (INT Phase = 3; Phase <= 6; ++Phase) EXPECT_FLOAT_EQ(Exit.mPhaseLengths[Phase], Case.Expected) << Phase;
  }
}

TEST(ApproachExitTimelineTest, ThePositionedApproachScalesItsKeysToTheAnimation) {
  const FGSOApproachRecord Record = MakeApproachRecord();
  FGSOPlayerApproachFrame Frame;
  // The animation keys span 0.5: an animation of 1.5 s makes the scale 3.
  LayOutPositionedApproach(Frame, Record, 1.5f, TRUE);
  // Completion equals the scale, 1.5 / 0.5 = 3, because keys are fractions of the whole timeline.
  // The look-at keys 0.1 to 0.2 become a start of 0.3 and a length of 0.3 in phase 2, and the move
  // keys 0.05 to 0.3 become 0.15 and 0.75 in phase 4.
  EXPECT_FLOAT_EQ(Frame.mCompletion, 3.f);
  EXPECT_FLOAT_EQ(Frame.mPhaseStarts[2], 0.3f);
  EXPECT_FLOAT_EQ(Frame.mPhaseLengths[2], 0.3f);
  EXPECT_FLOAT_EQ(Frame.mPhaseStarts[4], 0.15f);
  EXPECT_FLOAT_EQ(Frame.mPhaseLengths[4], 0.75f);
  EXPECT_FLOAT_EQ(Frame.mPhaseStarts[7], 1.2f);
  EXPECT_FLOAT_EQ(Frame.mPhaseLengths[7], 0.3f);
  // Without an animation (or keys that span nothing) the record's base duration scales.
  FGSOPlayerApproachFrame Base;
  // The length of 1.5 is passed again, but FALSE makes the layout ignore it: the blind keys 0.2 to
  // 0.3 times the base duration 2 give 0.4 and 0.2.
  LayOutPositionedApproach(Base, Record, 1.5f, FALSE);
  EXPECT_FLOAT_EQ(Base.mCompletion, 2.f);
  EXPECT_FLOAT_EQ(Base.mPhaseStarts[5], 0.4f);
  EXPECT_FLOAT_EQ(Base.mPhaseLengths[5], 0.2f);
}

TEST(ApproachExitTimelineTest, TheStretchGrowsWithDistanceAndTurnUpToTheMaximumAndNeverDividesByZero) {
  const FGSOApproachRecord Record = MakeApproachRecord();
  constexpr INT HalfTurn = 32768;
  struct FCase {
    const char* Name;
    FLOAT Distance;
    FLOAT Speed;
    INT YawDelta;
    FLOAT TurnRate;
    FLOAT Expected;
  };
  // Completion 2 and maximum 3 leave one second of room.
  const FCase Cases[] = {
      {"at the point, facing it", 0.f, 200.f, 0, 360.f, 0.f},
      {"a quarter of the pace away", 50.f, 200.f, 0, 360.f, 0.25f},
      {"far away: at most the room", 5000.f, 200.f, 0, 360.f, 1.f},
      {"a half turn at 90 degrees a second", 0.f, 200.f, HalfTurn, 90.f, 0.5f},
      {"the turn counts either way", 0.f, 200.f, -HalfTurn / 2, 90.f, 0.25f},
      {"the larger of the two", 100.f, 200.f, HalfTurn, 180.f, 0.5f},
      {"no pace, no turn rate", 5000.f, 0.f, HalfTurn, 0.f, 0.f},
  };
  // Distance counts as distance over speed, 50 / 200 = 0.25, and 5000 / 200 = 25 is cut to the one
  // second of room. Yaw is in units of 65536 to a full turn. With neither a pace nor a turn rate
  // the result must be 0, not the maximum that a capped infinity would give.
  for (const FCase& Case : Cases) {
    const FLOAT Stretch = ComputeApproachStretch(Record, 2.f, Case.Distance, Case.Speed, Case.YawDelta, Case.TurnRate);
    EXPECT_TRUE(std::isfinite(Stretch)) << Case.Name;
    EXPECT_NEAR(Stretch, Case.Expected, 1e-5f) << Case.Name;
  }
  // The room here is 3 - 3.5, below zero, and the stretch must stop at 0 instead of shortening the
  // timeline.
  EXPECT_EQ(ComputeApproachStretch(Record, 3.5f, 5000.f, 200.f, 0, 360.f), 0.f) << "a timeline already past the maximum";
}

TEST(ApproachExitTimelineTest, TheStretchMovesEveryPhaseButTheMoveWhichStartsAtOnceAndLastsLonger) {
  FGSOPlayerApproachFrame Frame;
  LayOutPositionedApproach(Frame, MakeApproachRecord(), 0.f, FALSE);
  // The stretch rewrites the frame in place, so the copy keeps the values to compare with.
  const FGSOPlayerApproachFrame Before = Frame;
  ApplyApproachStretch(Frame, 0.5f);
  EXPECT_FLOAT_EQ(Frame.mCompletion, Before.mCompletion + 0.5f);
  for (INT Phase : {1, 2, 3, 5, 6, 7}) {
    EXPECT_FLOAT_EQ(Frame.mPhaseStarts[Phase], Before.mPhaseStarts[Phase] + 0.5f) << Phase;
    EXPECT_FLOAT_EQ(Frame.mPhaseLengths[Phase], Before.mPhaseLengths[Phase]) << Phase;
  }
  // The move ran from 0.1 to 0.6 on the base duration of 2. It now starts at 0 and lasts 0.5 +
  // 0.5, so it ends at 1.
  EXPECT_EQ(Frame.mPhaseStarts[4], 0.f);
  EXPECT_FLOAT_EQ(Frame.mPhaseLengths[4], Before.mPhaseLengths[4] + 0.5f);
}

TEST(ApproachExitTimelineTest, TheTimedExitStartsItsAnimationPhaseOnlyWithAnAnimation) {
  FGSOExitRecord Record;
  Record.mBaseDuration = 2.f;
  Record.mAnimStartKey = 0.25f;
  Record.mAnimEndKey = 0.75f;
  Record.mPhase2Key = 0.5f;
  Record.mPhase4StartKey = 0.25f;
  Record.mPhase4EndKey = 0.5f;
  Record.mPhase7Key = 0.75f;
  Record.mPhase8Key = 1.f;
  FGSOPlayerExitFrame Animated;
  LayOutTimedExit(Animated, Record, 1.f, TRUE);
  EXPECT_FLOAT_EQ(Animated.mPhaseStarts[1], 0.5f) << "scale 1 / 0.5";
  EXPECT_FLOAT_EQ(Animated.mPhaseStarts[2], 1.f);
  EXPECT_FLOAT_EQ(Animated.mPhaseStarts[4], 0.5f);
  EXPECT_FLOAT_EQ(Animated.mPhaseLengths[4], 0.5f);
  EXPECT_FLOAT_EQ(Animated.mPhaseStarts[8], 2.f);
  EXPECT_FLOAT_EQ(Animated.mCompletion, 2.f);
  FGSOPlayerExitFrame Plain;
  LayOutTimedExit(Plain, Record, 1.f, FALSE);
  // Both scales are 2 here, 1 / 0.5 and the base duration, so the start of phase 1 shows the
  // effect of the missing animation alone.
  EXPECT_EQ(Plain.mPhaseStarts[1], 0.f);
  EXPECT_FLOAT_EQ(Plain.mPhaseStarts[7], 1.5f) << "the base duration scales";
}

TEST(ApproachExitTimelineTest, OldApproachDataTakesItsLookAtModeFromFlagBitZero) {
  const struct {
    INT Version;
    DWORD Flags;
    INT StoredMode, Expected;
  } Cases[] = {{29, GSOAPPROACH_LegacyLookAt | GSOAPPROACH_Rotate, 2, 1}, {29, GSOAPPROACH_Rotate, 2, 0}, {30, GSOAPPROACH_LegacyLookAt, 2, 2}};
  // Below version 30 the stored mode 2 is replaced by 1 or 0 according to the legacy flag; from 30
  // on it is kept even with that flag set.
  for (const auto& Case : Cases) {
    auto* Saved = ConstructObject<UGSOBActionInteractantPlayerApproachPlayAnim>(UObject::GetTransientPackage());
    Saved->mApproachFlags = Case.Flags;
    Saved->mLookAtMode = Case.StoredMode;
    TArray<BYTE> Bytes;
    {
      FObjectWriter Writer(Bytes);
      Writer.SetLicenseeVer(Case.Version);
      Saved->Serialize(Writer);
    }
    auto* Loaded = ConstructObject<UGSOBActionInteractantPlayerApproachPlayAnim>(UObject::GetTransientPackage());
    FObjectReader Reader(Bytes);
    // The reader needs the writer's version, since the version decides how the look-at mode is
    // loaded.
    Reader.SetLicenseeVer(Case.Version);
    Loaded->Serialize(Reader);
    EXPECT_EQ(Loaded->mLookAtMode, Case.Expected) << Case.Version << "/" << Case.Flags;
    // Taking the mode from the flag must not clear the flag itself.
    EXPECT_EQ(Loaded->mApproachFlags, Case.Flags);
  }
}

}  // namespace
