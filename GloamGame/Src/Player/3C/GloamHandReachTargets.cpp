/*
 * Chooses, for each of the hero's two hands, a nearby hotspot, edge or wall to reach for and the
 * point the hand goes to. UpdateTargets drives it: RunSearches refills three candidate lists
 * shared by both hands, each on its own timer. One hand per update then takes the full path
 * through GatherCandidates, PickCandidate and SwitchTarget, while the other only refreshes the
 * target it holds. Wall records are first chained into continuous runs, so that a hand can pass
 * from one stretch to the next. The free functions do geometry and scoring on their arguments
 * alone; the component methods add the pawn, the settings and the hand records.
 */
#include "3C/Gloam3CHelpers.h"
#include "3C/GloamDreskHandsComponent.h"
#include "3C/GloamHandReach.h"
#include "3C/GloamHandReachNode.h"
#include "3C/GloamHeadHeightComponent.h"
#include "Averagers.h"
#include "GloamCamera.h"
#include "GloamCameraBehavior.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingGeometry.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnCurve.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <cfloat>

IMPLEMENT_CLASS(UGloamPlayerHintingSettings) {
  CONFIG(Engine);
  // The Kind arrays are indexed by the HANDTARGET_ value of a candidate. A kind whose weight is
  // not above zero also has its search switched off; the two hotspot kinds share one search, which
  // runs if either has weight.
  PROPERTY(KindWeight, CPF_Config | CPF_Edit);
  PROPERTY(KindAlignWeight, CPF_Config | CPF_Edit);
  PROPERTY(KindDistanceWeight, CPF_Config | CPF_Edit);
  // For hotspots and edges this is both the distance at which the distance term of the score
  // reaches zero and the hard horizontal cut-off in ComputeReachPoint. Walls are cut off by
  // WallMaxDistance instead.
  PROPERTY(KindMaxDistance, CPF_Config | CPF_Edit);
  PROPERTY(KindMinBlendDistance, CPF_Config | CPF_Edit);
  PROPERTY(KindBlendRange, CPF_Config | CPF_Edit);
  PROPERTY(KindAngleMin, CPF_Config | CPF_Edit);
  PROPERTY(KindAngleRange, CPF_Config | CPF_Edit);
  PROPERTY(ArmLength, CPF_Config | CPF_Edit);
  PROPERTY(KindHandClearance, CPF_Config | CPF_Edit);
  PROPERTY(SameKindFactor, CPF_Config | CPF_Edit);
  PROPERTY(HandPreferenceFactor, CPF_Config | CPF_Edit);
  PROPERTY(SameTargetFactor, CPF_Config | CPF_Edit);
  PROPERTY(BackFacingFactor, CPF_Config | CPF_Edit);
  PROPERTY(EdgeFacingAngle, CPF_Config | CPF_Edit);
  PROPERTY(EdgeMaxAlongDistance, CPF_Config | CPF_Edit);
  PROPERTY(WallMaxDistance, CPF_Config | CPF_Edit);
  PROPERTY(WallSegmentAngle, CPF_Config | CPF_Edit);
  PROPERTY(WallEndMargin, CPF_Config | CPF_Edit);
  PROPERTY(WallSegmentGap, CPF_Config | CPF_Edit);
  PROPERTY(WallTurnThreshold, CPF_Config | CPF_Edit);
  PROPERTY(WallTurnMin, CPF_Config | CPF_Edit);
  PROPERTY(WallTurnMax, CPF_Config | CPF_Edit);
  PROPERTY(WallProbeDepth, CPF_Config | CPF_Edit);
  // A negative radius switches the probe into the wall off; zero still probes. WallSightRadius
  // works the same way for the trace from the shoulder.
  PROPERTY(WallProbeRadius, CPF_Config | CPF_Edit);
  PROPERTY(WallHintMinDistance, CPF_Config | CPF_Edit);
  PROPERTY(WallHintMaxDistance, CPF_Config | CPF_Edit);
  PROPERTY(WallSightRadius, CPF_Config | CPF_Edit);
  PROPERTY(WallProbeBack, CPF_Config | CPF_Edit);
  PROPERTY(WallProbeFront, CPF_Config | CPF_Edit);
  // A period of zero or less makes its search run on every update.
  PROPERTY(HotspotSearchPeriod, CPF_Config | CPF_Edit);
  PROPERTY(EdgeSearchPeriod, CPF_Config | CPF_Edit);
  PROPERTY(WallSearchPeriod, CPF_Config | CPF_Edit);
  PROPERTY(SideWidth, CPF_Config | CPF_Edit);
  PROPERTY(SideAngle, CPF_Config | CPF_Edit);
  PROPERTY(MinHandSpeed, CPF_Config | CPF_Edit);
  PROPERTY(MoveDirectionSmoothing, CPF_Config | CPF_Edit);
  PROPERTY(ShoulderHeightCrouched, CPF_Config | CPF_Edit);
  PROPERTY(ShoulderHeightStanding, CPF_Config | CPF_Edit);
  PROPERTY(WallHandDirectionCurve, CPF_Edit);
  PROPERTY(CrouchedWallHandDirectionCurve, CPF_Edit);
  PROPERTY(WallSlideCurve, CPF_Edit);
  PROPERTY(SpeedRatioThreshold, CPF_Config | CPF_Edit);
  PROPERTY(FadeCurve, CPF_Edit);
  PROPERTY(CrouchedFadeCurve, CPF_Edit);
  PROPERTY(FadePeriod, CPF_Config | CPF_Edit);
  PROPERTY(CrouchedFadePeriod, CPF_Config | CPF_Edit);
  PROPERTY(CrouchedMinHintValue, CPF_Config | CPF_Edit);
  PROPERTY(CrouchedMinFadeValue, CPF_Config | CPF_Edit);
  PROPERTY(SmoothingMin, CPF_Config | CPF_Edit);
  PROPERTY(SmoothingMax, CPF_Config | CPF_Edit);
  PROPERTY(SmoothingRange, CPF_Config | CPF_Edit);
  PROPERTY(NPCHandAngleLimits, CPF_Config | CPF_Edit);
  PROPERTY(HandStateBlendTimes, CPF_Config | CPF_Edit);
}

// Reports the curves to the garbage collector. The Location and Rotation curves of the four curve
// sets have no PROPERTY entry above, so a new curve set has to be added to this list by hand.
// Unset curves are skipped.
void UGloamPlayerHintingSettings::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (UObject* Curve : {(UObject*)WallHandDirectionCurve, (UObject*)CrouchedWallHandDirectionCurve,
                         (UObject*)WallSlideCurve, (UObject*)StandingCurves.Location, (UObject*)StandingCurves.Rotation,
                         (UObject*)CrouchedCurves.Location, (UObject*)CrouchedCurves.Rotation,
                         (UObject*)FastCurves.Location, (UObject*)FastCurves.Rotation, (UObject*)SlowCurves.Location,
                         (UObject*)SlowCurves.Rotation, (UObject*)FadeCurve, (UObject*)CrouchedFadeCurve}) {
    if (Curve) ObjectArray.AddItem(Curve);
  }
}

namespace {

// A score has to exceed this twice to win: once before ranking and once more after the visibility
// check, which turns a blocked candidate's score into zero.
constexpr FLOAT MinScore = 0.0001f;
// The camera behaviour's flag that keeps the hands from hinting.
constexpr DWORD CAMERABEHAVIOR_NoHandHints = 64;
// Sight probes of a wall target.
constexpr DWORD ProbeTraceFlags = 0x402286;

// The nearest point comes from ClosestPointOnSegment with heights included; only the distance
// measured to it drops the height.
FLOAT DistanceToSegment2D(const FVector& _P, const FVector& _A, const FVector& _B, FVector& _OutPoint) {
  _OutPoint = ClosestPointOnSegment(_P, _A, _B);
  return FDist2D(_P, _OutPoint);
}

// Tests a box and not a sphere: with a tolerance of 1, two points that differ by 1 on every axis
// still match although they are about 1.73 apart.
UBOOL WithinPerAxis(const FVector& _A, const FVector& _B, FLOAT _Tolerance) {
  return Abs(_A.X - _B.X) <= _Tolerance && Abs(_A.Y - _B.Y) <= _Tolerance && Abs(_A.Z - _B.Z) <= _Tolerance;
}

}  // namespace

// == Measures ========================================================================================

BYTE GetHandTargetSide(const FVector& _Point, const FVector& _MeshOrigin, const FRotator& _MeshRotation,
                       FLOAT _SideWidth, FLOAT _SideAngleDegrees) {
  // In mesh space X runs forward and Y to the right, so the mesh's whole rotation counts here and
  // not just its yaw.
  const FVector Local = _MeshRotation.UnrotateVector(_Point - _MeshOrigin);
  if (Local.X <= 0.f) return HANDSIDE_Behind;
  const FLOAT Half = _SideWidth * 0.5f;
  BYTE Side = HANDSIDE_Front;
  // With a side width of 40 the front strip runs from just above -20 to just below 20: Y = 25 is
  // right, Y = -25 is left and Y = 10 is front. The right test has to come first, since the left
  // test looks only at the size of Y.
  if (Local.Y >= Half) Side = HANDSIDE_Right;
  else if (Abs(Local.Y) >= Half) Side = HANDSIDE_Left;
  if (Side == HANDSIDE_Front) return Side;
  // The forward axis turned away from the point's side: what lies beyond it counts as behind.
  const FLOAT Angle = _SideAngleDegrees * DEG_TO_RAD;
  // With an angle of 30 degrees a side point has to lie within 60 degrees of straight ahead. X =
  // 20, Y = 20 gives about 17.3 - 10 = 7.3 and keeps its side; X = 10, Y = 20 gives about 8.7 - 10
  // = -1.3 and counts as behind.
  const FLOAT Away = Side == HANDSIDE_Right ? -1.f : 1.f;
  const FLOAT Dot = Local.X * appCos(Angle) + Local.Y * Away * appSin(Angle);
  return Dot > 0.f ? Side : (BYTE)HANDSIDE_Behind;
}

// Decides whether stretch B adjoins stretch A and on which end. _bOutBefore is TRUE when B comes
// before A in the run and FALSE when it comes after. Both outputs are written only when the result
// is TRUE, so callers must not read them after a FALSE.
UBOOL MatchWallStretches(const FVector& _StartA, const FVector& _EndA, const FVector& _NormalA, const FVector& _StartB,
                         const FVector& _EndB, const FVector& _NormalB, FLOAT _Horizontal, FLOAT _Vertical,
                         FLOAT _CosAngle, FLOAT& _OutValue, UBOOL& _bOutBefore) {
  // The absolute value lets normals that point in opposite directions pass as well as those that
  // agree.
  if (Abs(_NormalA | _NormalB) <= _CosAngle) return FALSE;
  const FVector DirA = _EndA - _StartA, DirB = _EndB - _StartB;
  // A stretch without length has no direction to compare, so it takes the parallel path, which
  // works on end points alone.
  const UBOOL bDegenerate = DirA.SizeSquared() <= 1e-8f || DirB.SizeSquared() <= 1e-8f;
  const UBOOL bParallel = bDegenerate || (DirA.SafeNormal() ^ DirB.SafeNormal()).SizeSquared() <= 1e-8f;
  if (!bParallel) {
    FVector PA, PB;
    SegmentDistToSegment(_StartA, _EndA, _StartB, _EndB, PA, PB);
    // The two stretches must nearly touch at their closest points, with the horizontal and the
    // vertical gap limited separately.
    if (FDist2D(PA, PB) >= _Horizontal || Abs(PA.Z - PB.Z) >= _Vertical) return FALSE;
    _OutValue = FDist(PA, PB);
    const FVector Mid = (PA + PB) * 0.5f;
    // The order is read in a frame at the joint that looks into the wall, against the averaged
    // normals, so that before and after mean left and right as seen by someone facing the wall.
    const FVector Forward = (-(_NormalA + _NormalB)).SafeNormal();
    const FVector Right = RightOf(Forward);
    const auto Y = [&](const FVector& _P) { return (_P - Mid) | Right; };
    const auto X = [&](const FVector& _P) { return (_P - Mid) | Forward; };
    // If at least one start is not clearly left of the joint, the start further right belongs to
    // the later stretch. With A running from 0 to 100 and B from -100 to 0, A starts at 0 and B at
    // -100, so B comes before A.
    if (Y(_StartA) >= -_Horizontal || Y(_StartB) >= -_Horizontal) {
      _bOutBefore = Y(_StartA) >= Y(_StartB);
    } else if (Y(_EndA) >= 0.f && Y(_EndB) >= 0.f) {
      _bOutBefore = TRUE;
    } else if (Y(_EndA) < 0.f && Y(_EndB) < 0.f) {
      _bOutBefore = FALSE;
    } else {
      // Here both starts lie left of the joint and the ends fall on different sides, so left and
      // right settle nothing and the depth of the starts decides.
      _bOutBefore = X(_StartA) >= X(_StartB);
    }
    return TRUE;
  }
  const auto Near = [&](const FVector& _P, const FVector& _Q) {
    return FDist2D(_P, _Q) < _Horizontal && Abs(_P.Z - _Q.Z) < _Vertical;
  };
  // Starts are compared before ends, so two identical stretches match here, with a value of zero
  // and B counted as before A.
  if (Near(_StartA, _StartB)) {
    _bOutBefore = TRUE;
    _OutValue = FDistSquared(_StartA, _StartB);
    return TRUE;
  }
  if (Near(_EndA, _EndB)) {
    _bOutBefore = FALSE;
    _OutValue = FDistSquared(_EndA, _EndB);
    return TRUE;
  }
  // Neither pair of like ends meets, so look for one stretch starting somewhere on the other. With
  // A from 0 to 100 and B from 98 to 200 on one line, B's start lies on A, the gap is 0 and B
  // comes after A.
  const FVector OnA = ClosestPointOnSegment(_StartB, _StartA, _EndA);
  const FVector OnB = ClosestPointOnSegment(_StartA, _StartB, _EndB);
  const FLOAT G1 = FDist(_StartB, OnA), G2 = FDist(_StartA, OnB);
  if (G1 < _Horizontal && Abs(_StartB.Z - OnA.Z) < _Vertical) {
    _bOutBefore = FALSE;
    _OutValue = G1 * G1;
    return TRUE;
  }
  if (G2 < _Horizontal && Abs(_StartA.Z - OnB.Z) < _Vertical) {
    _bOutBefore = TRUE;
    _OutValue = G2 * G2;
    return TRUE;
  }
  return FALSE;
}

// Links each record to its best neighbour on either side and writes one wall target per resulting
// chain. Pred and Follow mirror each other: whenever Pred(X) is Y, Follow(Y) is X. Each new link
// therefore has to cut the old partners on both sides first. A record without neighbours still
// becomes a target with a single segment.
void ChainWallRecords(const TArray<FGloamHandWallRecord>& _Records, const UGloamPlayerHintingSettings& _Settings,
                      const FVector& _HeroLocation, TArray<FGloamHandTarget>& _Out) {
  const INT Count = _Records.Num();
  TArray<INT> Pred, Follow;
  TArray<FLOAT> PredValue, FollowValue;
  for (INT Index = 0; Index < Count; ++Index) {
    Pred.AddItem(INDEX_NONE);
    Follow.AddItem(INDEX_NONE);
    PredValue.AddItem(FLT_MAX);
    FollowValue.AddItem(FLT_MAX);
  }
  const FLOAT CosAngle = appCos(_Settings.WallSegmentAngle * DEG_TO_RAD);
  for (INT A = 0; A < Count; ++A) {
    const FGloamHandWallRecord& RA = _Records(A);
    INT Before = INDEX_NONE, After = INDEX_NONE;
    FLOAT BeforeValue = FLT_MAX, AfterValue = FLT_MAX;
    for (INT B = 0; B < Count; ++B) {
      if (B == A) continue;
      const FGloamHandWallRecord& RB = _Records(B);
      // Short records match within half their length.
      const FLOAT Shorter = Min(RA.Length, RB.Length);
      // With a gap setting of 20, a pair whose shorter record is 10 long has to meet within 5,
      // while a pair of 50 and 80 may be up to 20 apart.
      const FLOAT D = Shorter <= _Settings.WallSegmentGap + 0.0001f ? Shorter * 0.5f : _Settings.WallSegmentGap;
      FLOAT Value;
      UBOOL bBefore;
      if (!MatchWallStretches(RA.AdjustedFirstEnd, RA.AdjustedSecondEnd, RA.Normal, RB.AdjustedFirstEnd,
                              RB.AdjustedSecondEnd, RB.Normal, D, D, CosAngle, Value, bBefore)) {
        continue;
      }
      // A strict comparison keeps the record found first when two neighbours match equally well.
      if (bBefore && Value < BeforeValue) Before = B, BeforeValue = Value;
      if (!bBefore && Value < AfterValue) After = B, AfterValue = Value;
    }
    // The link is taken only if it beats the one the neighbour already has on that side, so a
    // record can take a neighbour away from an earlier one.
    if (Before != INDEX_NONE && BeforeValue < FollowValue(Before)) {
      // Drop the neighbour's former follower and this record's former predecessor before writing
      // the new pair. Otherwise one of them would keep pointing at a record that no longer points
      // back, and the walk below would run into a foreign chain.
      if (Follow(Before) != INDEX_NONE) Pred(Follow(Before)) = INDEX_NONE;
      if (Pred(A) != INDEX_NONE && Pred(A) != Before) Follow(Pred(A)) = INDEX_NONE;
      Follow(Before) = A;
      FollowValue(Before) = BeforeValue;
      Pred(A) = Before;
      PredValue(A) = BeforeValue;
    }
    // The same exchange for the other side, with the roles of Pred and Follow swapped.
    if (After != INDEX_NONE && AfterValue < PredValue(After)) {
      if (Pred(After) != INDEX_NONE) Follow(Pred(After)) = INDEX_NONE;
      if (Follow(A) != INDEX_NONE && Follow(A) != After) Pred(Follow(A)) = INDEX_NONE;
      Pred(After) = A;
      PredValue(After) = AfterValue;
      Follow(A) = After;
      FollowValue(A) = AfterValue;
    }
  }

  TArray<UBOOL> Used;
  Used.AddZeroed(Count);
  for (INT Seed = 0; Seed < Count; ++Seed) {
    if (Used(Seed)) continue;
    TArray<INT> Chain;
    Chain.AddItem(Seed);
    Used(Seed) = TRUE;
    // Links can close into a ring: two records with nearly the same start each see the other as
    // coming before. The Used test ends the walk there, and it also keeps each record in exactly
    // one chain.
    for (INT P = Pred(Seed); P != INDEX_NONE && !Used(P); P = Pred(P)) {
      // Inserting at the front keeps the chain in order from first to last, whichever record was
      // the seed. ComputeReachPoint relies on this order to find the outer ends and the neighbours
      // at a joint.
      Chain.InsertItem(P, 0);
      Used(P) = TRUE;
    }
    for (INT F = Follow(Seed); F != INDEX_NONE && !Used(F); F = Follow(F)) {
      Chain.AddItem(F);
      Used(F) = TRUE;
    }
    // This reference points into _Out, so nothing may be added to _Out until the chain is written.
    FGloamHandTarget& Target = _Out(_Out.AddItem(FGloamHandTarget()));
    Target.Kind = HANDTARGET_Wall;
    FLOAT Best = FLT_MAX;
    for (INT Index : Chain) {
      const FGloamHandWallRecord& Record = _Records(Index);
      FGloamHandWallSegment& Segment = Target.Segments(Target.Segments.AddItem(FGloamHandWallSegment()));
      Segment.Normal = Record.Normal;
      Segment.Start = Record.AdjustedFirstEnd;
      Segment.End = Record.AdjustedSecondEnd;
      Segment.FrameRotation = Record.Normal.Rotation();
      Segment.FrameOrigin = Record.Centre;
      // Only the two open-end bits are kept. GatherCandidates swaps them when it turns a segment
      // round.
      Segment.OpenEnds = Record.Flags & (HANDWALL_FirstOpen | HANDWALL_SecondOpen);
      for (const FGloamTraversalEdge& Edge : Record.Edges) {
        // The owners are collected once each, so that CheckVisibility can tell a hit on this wall
        // from a hit on something in front of it.
        if (Edge.Owner && !Segment.Components.ContainsItem(Edge.Owner)) Segment.Components.AddItem(Edge.Owner);
      }
      const FVector Point = ClosestPointOnSegment(_HeroLocation, Segment.Start, Segment.End);
      const FLOAT Distance = FDistSquared(Point, _HeroLocation);
      if (Distance < Best) {
        Best = Distance;
        // A first reach point, the one nearest to the hero; ComputeReachPoint replaces it for each
        // hand.
        Target.ReachPoint = Target.SourcePoint = Point;
        Target.SegmentIndex = Target.Segments.Num() - 1;
      }
    }
  }
}

// Starts from a weighted mean of alignment and nearness, then applies factors that depend on what
// both hands are doing. Zero means the candidate is out. Alignment, DistanceSq, Side, Facing and
// PreferredHand must already be filled in for this hand.
FLOAT ScoreHandCandidate(const FGloamHandTarget& _Candidate, const UGloamPlayerHintingSettings& _Settings,
                         const FGloamHandScoreContext& _Context) {
  const INT K = _Candidate.Kind;
  if (K <= 0 || K >= HANDTARGET_KindCount) return 0.f;
  const FLOAT WeightSum = _Settings.KindAlignWeight[K] + _Settings.KindDistanceWeight[K];
  const FLOAT MaxDistance = _Settings.KindMaxDistance[K];
  // The term falls with the square of the distance: 1 at the hand, 0.75 at half the maximum and 0
  // from the maximum on. With alignment 0.8, an align weight of 1, a distance weight of 3 and a
  // kind weight of 1, half the maximum gives (0.8 + 2.25) / 4 = 0.7625.
  const FLOAT DistanceTerm = MaxDistance > 0.f ? Max(1.f - _Candidate.DistanceSq / (MaxDistance * MaxDistance), 0.f) : 0.f;
  FLOAT S = Abs(WeightSum) > 1e-8f
                ? _Settings.KindWeight[K] *
                      (_Settings.KindAlignWeight[K] * Max(_Candidate.Alignment, 0.f) +
                       _Settings.KindDistanceWeight[K] * DistanceTerm) /
                      WeightSum
                : 0.f;
  // A preferred hand other than 0 or 1 rules out neither hand.
  const UBOOL bWrongHand = (_Candidate.PreferredHand == 0 && _Context.Hand == 1) ||
                           (_Candidate.PreferredHand == 1 && _Context.Hand == 0);
  if ((_Candidate.Object && _Candidate.Object == _Context.InteractingObject) || _Candidate.Side == HANDSIDE_Behind ||
      bWrongHand) {
    return 0.f;
  }
  const FGloamHandTarget* Own = _Context.Current;
  const FGloamHandTarget* Other = _Context.OtherCurrent;
  const UBOOL bOwnTarget = Own && Own->HasTarget();
  const UBOOL bOtherTarget = Other && Other->HasTarget();
  // Facing counts only while the hand is still free; a hand that already reaches for something is
  // not marked down as the hero turns.
  if (!bOwnTarget && _Candidate.Facing < 0.f) S *= _Settings.BackFacingFactor;
  if (bOtherTarget && Other->Kind == K && K != HANDTARGET_NPCHotspot) S *= _Settings.SameKindFactor;
  // A factor above 1 makes the hand hold on to its target until another candidate is clearly
  // better, which keeps it from flickering between two close scores.
  if (S > 0.f && bOwnTarget && AreHandTargetsEqual(_Candidate, *Own)) S *= _Settings.SameTargetFactor;
  // A free hand waits while the other is in the first half of its fade, so the two do not start
  // together. With a fade of 0.6 that covers timer values from 0 up to 0.3. A negative timer, or a
  // length of zero, blocks nothing.
  if (_Context.OtherFadeTimer >= 0.f && _Context.OtherFadeTimer < _Context.OtherFadeLength * 0.5f && !bOwnTarget) {
    return 0.f;
  }
  // The preference factor concerns only a candidate that scores below the other hand's target, and
  // never an NPC hotspot.
  if (K != HANDTARGET_NPCHotspot && Other && S < Other->Score) {
    const BYTE Side = _Candidate.Side;
    // The other hand's side also counts if it had a target when this update began, even if that
    // target has been dropped since. Otherwise O is 0, which matches none of the tests below.
    const BYTE O = (bOtherTarget || _Context.bOtherHadTarget) ? Other->Side : 0;
    UBOOL bPrefer = FALSE;
    if (_Context.Hand == 0) {
      bPrefer = (Side == HANDSIDE_Right && bOtherTarget) || (Side == HANDSIDE_Front && (O == 1 || O == 2)) ||
                (Side == HANDSIDE_Left && O == 2);
    } else {
      bPrefer = (Side == HANDSIDE_Left && bOtherTarget) || (Side == HANDSIDE_Front && (O == 1 || O == 3)) ||
                (Side == HANDSIDE_Right && O == 3);
    }
    if (bPrefer) S *= _Settings.HandPreferenceFactor;
  }
  return S;
}

// Tells whether two targets are the same thing, whatever their score or reach point. SwitchTarget
// uses it to decide whether a hand changes target, and the scoring uses it to find the target
// already held.
UBOOL AreHandTargetsEqual(const FGloamHandTarget& _A, const FGloamHandTarget& _B) {
  if (_A.Kind != _B.Kind) return FALSE;
  switch (_A.Kind) {
    case HANDTARGET_Hotspot:
    case HANDTARGET_NPCHotspot:
      // Positions are left out on purpose of identity: a hotspot that moves with its object stays
      // the same target.
      return _A.Object == _B.Object && _A.Hotspot.mHotspotName == _B.Hotspot.mHotspotName &&
             _A.Hotspot.mHotspotIndex == _B.Hotspot.mHotspotIndex && _A.Hotspot.mGroupName == _B.Hotspot.mGroupName;
    case HANDTARGET_Edge:
      return WithinPerAxis(_A.Edge.Start, _B.Edge.Start, 1.f) && WithinPerAxis(_A.Edge.End, _B.Edge.End, 1.f);
    case HANDTARGET_Wall: {
      // ChosenSegment is set by ComputeReachPoint, so that has to run first. Without a valid
      // choice on both sides, two walls are equal only if neither has segments.
      if (!_A.Segments.IsValidIndex(_A.ChosenSegment) || !_B.Segments.IsValidIndex(_B.ChosenSegment)) {
        return _A.Segments.Num() == 0 && _B.Segments.Num() == 0;
      }
      const FGloamHandWallSegment& SA = _A.Segments(_A.ChosenSegment);
      const FGloamHandWallSegment& SB = _B.Segments(_B.ChosenSegment);
      FLOAT Value;
      UBOOL bBefore;
      // The chosen stretches have to meet within 0.1 horizontally and 1 vertically, with normals
      // within 0.1 degree. Their lengths are not compared.
      return MatchWallStretches(SA.Start, SA.End, SA.Normal, SB.Start, SB.End, SB.Normal, 0.1f, 1.f,
                                appCos(0.1f * DEG_TO_RAD), Value, bBefore);
    }
    default:
      return TRUE;
  }
}

// Classifies a change of target; SwitchTarget adds HANDCHANGE_Changed to the result. The kinds are
// compared first, so going from an ordinary hotspot to an NPC hotspot, or to no target, counts as
// HANDCHANGE_Other.
DWORD GetHandTargetChangeCode(const FGloamHandTarget& _Current, const FGloamHandTarget& _Chosen,
                              const UGloamPlayerHintingSettings& _Settings, FLOAT _ShoulderHeight) {
  if (_Current.Kind != _Chosen.Kind) return HANDCHANGE_Other;
  if (_Chosen.IsHotspot()) return HANDCHANGE_Hotspot;
  if (_Chosen.Kind == HANDTARGET_Wall && _Current.Segments.IsValidIndex(_Current.ChosenSegment) &&
      _Chosen.Segments.IsValidIndex(_Chosen.ChosenSegment)) {
    const FGloamHandWallSegment& SA = _Current.Segments(_Current.ChosenSegment);
    const FGloamHandWallSegment& SB = _Chosen.Segments(_Chosen.ChosenSegment);
    const FLOAT Gap = _Settings.WallSegmentGap;
    FLOAT Value;
    UBOOL bBefore;
    // The height tolerance grows with the distance of the current wall point from shoulder height.
    // With a gap of 20, a wall point at 130 and a shoulder at 110, stretches up to 40 apart in
    // height still count as the same wall.
    if (MatchWallStretches(SA.Start, SA.End, SA.Normal, SB.Start, SB.End, SB.Normal, Gap,
                           Gap + Abs(_Current.WallPoint.Z - _ShoulderHeight),
                           appCos(_Settings.WallSegmentAngle * DEG_TO_RAD), Value, bBefore)) {
      return HANDCHANGE_SameWall;
    }
  }
  return HANDCHANGE_Other;
}

// == The hands' targets ==============================================================================

UBOOL UGloamDreskHandsComponent::IsCrouched() const { return HeroPawn && HeroPawn->IsHeroCrouched(); }

// Null and objects that are not actors fail the cast and count as unusable.
UBOOL UGloamDreskHandsComponent::IsObjectUsable(const UObject* _Object) const {
  const AActor* Actor = Cast<AActor>(const_cast<UObject*>(_Object));
  return Actor && !Actor->IsPendingKill() && !Actor->bDeleteMe && !Actor->bHidden;
}

// The point sits half the collision radius to the hand's side and at a height measured from the
// mesh origin, not from the pawn's location. With 60 crouched and 140 standing, a normalized
// height of 0.25 gives 60 + 80 * 0.25 = 80. Without a height component the value jumps between the
// two.
FVector UGloamDreskHandsComponent::GetShoulderPoint(INT _Hand) const {
  const FVector Right = FRotationMatrix(FRotator(0, HeroPawn->Rotation.Yaw, 0)).GetAxis(1);
  const FLOAT Radius = HeroPawn->GetCylinderExtent().X;
  const FLOAT Blend = HeroPawn->mHeadHeightComponent ? Clamp(HeroPawn->mHeadHeightComponent->GetNormalizedHeight(), 0.f, 1.f)
                                                     : (IsCrouched() ? 0.f : 1.f);
  const FLOAT Height = HintingSettings->ShoulderHeightCrouched +
                       (HintingSettings->ShoulderHeightStanding - HintingSettings->ShoulderHeightCrouched) * Blend;
  FVector Point = HeroPawn->Location + Right * (Radius * 0.5f * (_Hand == HAND_Left ? -1.f : 1.f));
  Point.Z = HeroPawn->GetMeshOriginLocation().Z + Height;
  return Point;
}

// Any single reason here stops the hand, and UpdateTargets then clears the target it holds. The
// pawn's state is asked only after the null test on the first line.
UBOOL UGloamDreskHandsComponent::CanHandReach(INT _Hand) const {
  if (!HeroPawn || LockOrient == 2 || LockOrient == 3) return FALSE;
  if (IsHeroInGhostState(HeroPawn) || IsHeroInRushState(HeroPawn) || IsHeroInVNavState(HeroPawn) ||
      IsHeroInFallState(HeroPawn)) {
    return FALSE;
  }
  if (HeroPawn->IsInMoveStateA()) return FALSE;
  if (PlayerController && PlayerController->bCinematicMode) return FALSE;
  if (!bTickComponent) return FALSE;
  return !(Hands[_Hand & 1].HandFlags & FGloamHandRecord::HAND_Blocked);
}

// Runs once per update, and the order matters: the flags are refreshed first, then the searches,
// then the hands, and last the value blends.
void UGloamDreskHandsComponent::UpdateTargets(FLOAT _DeltaTime) {
  const UBOOL bInteracting = HeroPawn->GetInteractingSmartObject() != nullptr;
  for (FGloamHandRecord& Hand : Hands) {
    // Recorded before anything changes a target, so that the scoring can still see that the other
    // hand held one at the start of this update.
    if (Hand.HasTarget()) Hand.HandFlags |= FGloamHandRecord::HAND_HadTarget;
    else Hand.HandFlags &= ~FGloamHandRecord::HAND_HadTarget;
    // The block lasts only as long as the interaction; it has to be lifted here because
    // CanHandReach reads it further down.
    if (!bInteracting) Hand.HandFlags &= ~FGloamHandRecord::HAND_Blocked;
  }
  RunSearches(_DeltaTime);
  // The hands take turns, so each gets a full evaluation on every second update.
  EvaluatedHand ^= 1;
  const UBOOL bFrozen = ReachNode && ReachNode->bFreezeHands;
  for (INT Hand = 0; Hand < 2; ++Hand) {
    FGloamHandRecord& Record = Hands[Hand];
    if (Record.bReachEnabled && CanHandReach(Hand) && !bFrozen) {
      if (Hand == EvaluatedHand) {
        TArray<FGloamHandTarget> Candidates;
        GatherCandidates(Hand, Candidates);
        FGloamHandTarget Chosen;
        if (PickCandidate(Hand, Candidates, Chosen)) SwitchTarget(Hand, &Chosen, Chosen.Score);
        else SwitchTarget(Hand, nullptr, 0.f);
      } else {
        KeepOtherHandTarget(Hand);
      }
      UpdateHandBlends(Hand, _DeltaTime);
    } else if (Record.HasTarget()) {
      // The kind has to be saved before Clear wipes it.
      Record.PreviousTargetKind = Record.CurrentTarget.Kind;
      Record.CurrentTarget.Clear();
    }
  }
  // Both hands get their value blends even when they may not reach, unlike UpdateHandBlends above.
  for (INT Hand = 0; Hand < 2; ++Hand) UpdateValueBlends(Hand, _DeltaTime);
}

// Refreshes the shared candidate lists. The results belong to no hand yet: the side, the distance
// and the final reach point are worked out per hand in GatherCandidates.
void UGloamDreskHandsComponent::RunSearches(FLOAT _DeltaTime) {
  const UGloamPlayerHintingSettings& Settings = *HintingSettings;
  UGloamTargetingComponent* Targeting = HeroPawn->mTargetingComponent;
  const AGloamCamera* Camera = GetGloamCamera(PlayerController);
  const UGloamCameraBehavior* Behavior = Camera ? Camera->GetCurrentBehavior() : nullptr;
  // Leaving here keeps the lists as they are and stops the timers as well, so the searches resume
  // where they left off.
  if (!Targeting || (Behavior && (Behavior->mUpdateFlags & CAMERABEHAVIOR_NoHandHints))) return;
  const UBOOL bEnabled[3] = {Settings.KindWeight[HANDTARGET_Hotspot] > 0.f || Settings.KindWeight[HANDTARGET_NPCHotspot] > 0.f,
                             Settings.KindWeight[HANDTARGET_Edge] > 0.f, Settings.KindWeight[HANDTARGET_Wall] > 0.f};
  const FLOAT Periods[3] = {Settings.HotspotSearchPeriod, Settings.EdgeSearchPeriod, Settings.WallSearchPeriod};
  TArray<FGloamHandTarget>* Lists[3] = {&HotspotCandidates, &EdgeCandidates, &WallCandidates};
  const UBOOL bDebug = (DebugFlags & 2) != 0;
  const FVector HeroLocation = HeroPawn->Location;
  for (INT Search = 0; Search < 3; ++Search) {
    if (!bEnabled[Search]) {
      // Emptied so that results from before the kind was switched off are not offered to the
      // hands.
      Lists[Search]->Empty();
      continue;
    }
    if (SearchTimers[Search] > 0.f) {
      SearchTimers[Search] -= _DeltaTime;
      continue;
    }
    // The timer restarts before the cone is built, so a failed cone leaves the list empty until
    // the next period has run out.
    SearchTimers[Search] = Periods[Search];
    TArray<FGloamHandTarget>& List = *Lists[Search];
    List.Empty(32);
    FTargetingCone Cone;
    if (Search == SEARCH_Hotspots) {
      if (!Targeting->BuildTargetingCone(HotspotTargeting, FALSE, Cone)) continue;
      TArray<FGloam3CActionData> Found;
      Targeting->GatherHotspotCandidates(Found, Cone, Cone.Apex, HotspotTargeting);
      for (const FGloam3CActionData& Hotspot : Found) {
        FGloamHandTarget& Target = List(List.AddItem(FGloamHandTarget()));
        // The actor's class alone decides the kind, which selects the weights and distances used
        // later.
        Target.Kind = Cast<AGloamPawn_NPC>(Hotspot.mTargetActor) ? HANDTARGET_NPCHotspot : HANDTARGET_Hotspot;
        Target.Object = Hotspot.mTargetActor;
        Target.Hotspot = Hotspot;
        Target.ReachPoint = Target.SourcePoint = Hotspot.mLocation;
        Target.Alignment = Hotspot.mScore;
      }
    } else if (Search == SEARCH_Edges) {
      if (!BuildTargetingConeAt(*Targeting, EdgeTargeting, HeroLocation, Cone)) continue;
      struct FContext {
        // The left shoulder stands for both here, since only its height is used and that does not
        // depend on the hand.
        FLOAT ShoulderZ;
        FVector Hero;
        FLOAT Range;
      } Context{GetShoulderPoint(HAND_Left).Z, HeroLocation, EdgeTargeting->mRange};
      TGloamHandQueryFilter<FGloamTraversalTargetRecord> Filter;
      // The filter keeps only a pointer to this local, so the context has to stay alive until the
      // search has returned.
      Filter.Context = &Context;
      Filter.Test = [](const FGloamTraversalTargetRecord& _Record, const void* _Context) -> UBOOL {
        const FContext& C = *static_cast<const FContext*>(_Context);
        // One end at shoulder height or above is enough, so a sloping edge that starts lower still
        // passes.
        const UBOOL bHighEnough = _Record.mEdge.Start.Z >= C.ShoulderZ || _Record.mEdge.End.Z >= C.ShoulderZ;
        return bHighEnough && FDist2D(_Record.mPoint, C.Hero) <= C.Range;
      };
      TArray<FGloamTraversalTargetRecord> Found;
      FindHandEdgeTargets(*HeroPawn, Found, Cone, *EdgeTargeting, Filter, bDebug);
      for (const FGloamTraversalTargetRecord& Record : Found) {
        FGloamHandTarget& Target = List(List.AddItem(FGloamHandTarget()));
        Target.Kind = HANDTARGET_Edge;
        Target.Edge = Record.mEdge;
        Target.EdgeDirection = Record.mDirection;
        Target.ReachPoint = Target.SourcePoint = Record.mPoint;
        Target.Alignment = Record.mConeValue;
      }
    } else {
      if (!BuildTargetingConeAt(*Targeting, WallTargeting, HeroLocation, Cone)) continue;
      struct FContext {
        FVector Hero;
        FLOAT Range;
      } Context{HeroLocation, WallTargeting->mRange};
      TGloamHandQueryFilter<FGloamHandWallRecord> Filter;
      Filter.Context = &Context;
      Filter.Test = [](const FGloamHandWallRecord& _Record, const void* _Context) -> UBOOL {
        const FContext& C = *static_cast<const FContext*>(_Context);
        // Records shorter than 0.01 are dropped, since they give no usable wall direction.
        if (FDistSquared(_Record.AdjustedFirstEnd, _Record.AdjustedSecondEnd) < 0.0001f) return FALSE;
        FVector Nearest;
        return DistanceToSegment2D(C.Hero, _Record.AdjustedFirstEnd, _Record.AdjustedSecondEnd, Nearest) <= C.Range;
      };
      TArray<FGloamHandWallRecord> Found;
      FindHandWallTargets(*HeroPawn, Found, WallTargeting->mRange, HeroPawn->GetCylinderExtent().Z, Cone, *WallTargeting,
                          Filter, bDebug);
      // Unlike the other searches this one adds a target per chain and not per record.
      ChainWallRecords(Found, Settings, HeroLocation, List);
    }
  }
}

// Builds this hand's own view of the shared lists and drops whatever it cannot reach. The result
// may be empty, in which case SwitchTarget lets the hand's target go.
void UGloamDreskHandsComponent::GatherCandidates(INT _Hand, TArray<FGloamHandTarget>& _Out) {
  FGloamHandRecord& Record = Hands[_Hand];
  _Out.Empty();
  if (HeroPawn->GetInteractingSmartObject() && !(Record.HandFlags & FGloamHandRecord::HAND_Blocked)) {
    // While interacting a hand keeps what it reaches for, as long as that stays usable.
    if (Record.HasTarget() && IsObjectUsable(Record.CurrentTarget.Object)) {
      _Out.AddItem(Record.CurrentTarget);
    }
    return;
  }
  // Runs backwards so that a removal does not shift an entry that has not been checked yet.
  for (INT Index = HotspotCandidates.Num() - 1; Index >= 0; --Index) {
    if (!IsObjectUsable(HotspotCandidates(Index).Object)) HotspotCandidates.Remove(Index);
  }
  const USkeletalMeshComponent* Mesh = HeroPawn->Mesh;
  const FVector MeshOrigin = Mesh->LocalToWorld.GetOrigin();
  const FRotator MeshRotation = Mesh->LocalToWorld.Rotator();
  const FVector Shoulder = GetShoulderPoint(_Hand);
  const FVector Forward = FRotationMatrix(FRotator(0, HeroPawn->Rotation.Yaw, 0)).GetAxis(0);
  const FVector SideVector = FRotationMatrix(FRotator(0, HeroPawn->Rotation.Yaw, 0)).GetAxis(1) * (_Hand == HAND_Left ? -1.f : 1.f);
  for (const TArray<FGloamHandTarget>* List : {&HotspotCandidates, &EdgeCandidates, &WallCandidates}) {
    for (const FGloamHandTarget& Found : *List) {
      // A copy, because the changes below depend on the hand and the other hand reads the same
      // lists.
      FGloamHandTarget Candidate = Found;
      if (Candidate.Kind == HANDTARGET_Wall) {
        for (FGloamHandWallSegment& Segment : Candidate.Segments) {
          const UBOOL bEndAhead = ((Segment.End - Segment.Start) | Forward) > 0.f;
          const UBOOL bFacesSide = (SideVector | Segment.Normal) >= 0.f;
          // Turns each segment to suit the hand. For a wall on the hand's own side the normal
          // points away from that side, so the segment is kept if it runs ahead and reversed if it
          // runs back. For a normal towards the hand's side it is the other way round.
          if (bEndAhead != bFacesSide) continue;
          Exchange(Segment.Start, Segment.End);
          const DWORD Open = Segment.OpenEnds;
          // The two open-end bits trade places with the ends: 1 becomes 2, 2 becomes 1, and 0 and
          // 3 stay.
          Segment.OpenEnds = ((Open & 1) << 1) | ((Open >> 1) & 1);
        }
        // A wall suits either hand, so naming the current one keeps the wrong-hand rule from
        // ruling it out.
        Candidate.PreferredHand = (BYTE)_Hand;
      }
      // Has to come before the side, the distance and the alignment, which all read the reach
      // point it sets.
      if (!ComputeReachPoint(_Hand, Candidate)) continue;
      Candidate.Side = GetHandTargetSide(Candidate.ReachPoint, MeshOrigin, MeshRotation, HintingSettings->SideWidth,
                                         HintingSettings->SideAngle);
      if (Candidate.IsHotspot()) {
        // Hotspots are measured flat from the pawn, as in the cut-off in ComputeReachPoint; the
        // other kinds are measured from the shoulder with height included.
        Candidate.DistanceSq = FDistSquared2D(Candidate.ReachPoint, HeroPawn->Location);
      } else {
        Candidate.DistanceSq = FDistSquared(Candidate.ReachPoint, Shoulder);
      }
      if (Candidate.Kind == HANDTARGET_Wall) {
        const INT Difference = WrapUnits(HeroPawn->Rotation.Yaw - (Candidate.ReachPoint - Shoulder).Rotation().Yaw);
        const FLOAT Cos = appCos(Difference / DEG_TO_UNR_ROT * DEG_TO_RAD);
        // Straight ahead gives 1, 60 degrees off gives 0.25 and straight to the side gives 0.
        // Squaring loses the sign, so a point behind is left to the side test.
        Candidate.Alignment = Cos * Cos;
      }
      _Out.AddItem(Candidate);
    }
  }
}

FLOAT UGloamDreskHandsComponent::GetScore(INT _Hand, const FGloamHandTarget& _Candidate) const {
  const FGloamHandRecord& Other = Hands[_Hand ^ 1];
  FGloamHandScoreContext Context;
  Context.Hand = _Hand;
  Context.Current = &Hands[_Hand].CurrentTarget;
  Context.OtherCurrent = &Other.CurrentTarget;
  // Read from the flag set at the start of the update, since the other hand's target may already
  // have changed.
  Context.bOtherHadTarget = (Other.HandFlags & FGloamHandRecord::HAND_HadTarget) != 0;
  Context.OtherFadeTimer = Other.FadeTimer;
  Context.OtherFadeLength = Other.FadeCurve ? Other.FadeCurve->GetLastKeyTime() : 0.f;
  Context.InteractingObject = HeroPawn->GetInteractingSmartObject();
  return ScoreHandCandidate(_Candidate, *HintingSettings, Context);
}

// Scores everything first and checks visibility in order of rank, stopping at the first candidate
// that passes, so the costly traces run only as far as needed.
UBOOL UGloamDreskHandsComponent::PickCandidate(INT _Hand, TArray<FGloamHandTarget>& _Candidates,
                                               FGloamHandTarget& _OutChosen) {
  // These pointers lead into _Candidates, which therefore must not grow or be reordered while they
  // are in use.
  TArray<FGloamHandTarget*> Ranked;
  for (FGloamHandTarget& Candidate : _Candidates) {
    Candidate.Score = GetScore(_Hand, Candidate);
    if (Candidate.Score > MinScore) Ranked.AddItem(&Candidate);
  }
  Ranked.Sort([](const FGloamHandTarget* A, const FGloamHandTarget* B) { return A->Score > B->Score; });
  for (FGloamHandTarget* Candidate : Ranked) {
    const FLOAT Value = CheckVisibility(_Hand, *Candidate);
    if (Value <= MinScore) continue;
    _OutChosen = *Candidate;
    _OutChosen.Score = Value;
    return TRUE;
  }
  return FALSE;
}

// Stores the chosen target, or none when _Chosen is null, and records whether that is a change.
// All reading of the old target has to come before the write, because Current refers to the very
// record being overwritten.
void UGloamDreskHandsComponent::SwitchTarget(INT _Hand, const FGloamHandTarget* _Chosen, FLOAT _Score) {
  FGloamHandRecord& Record = Hands[_Hand];
  FGloamHandTarget Choice;
  if (_Chosen) {
    Choice = *_Chosen;
    // Only the point moves for this hand; the choice stands.
    ComputeReachPoint(_Hand, Choice);
  }
  const FGloamHandTarget& Current = Record.CurrentTarget;
  // Having no choice and no current target counts as the same, so an idle hand does not report a
  // change on each update.
  const UBOOL bSame = _Chosen ? AreHandTargetsEqual(Choice, Current) : !Current.HasTarget();
  if (!bSame) {
    Record.HandFlags |= FGloamHandRecord::HAND_TargetChanged;
    const FGloamHandTarget None;
    Record.ChangeCode =
        GetHandTargetChangeCode(Current, _Chosen ? Choice : None, *HintingSettings, GetShoulderPoint(_Hand).Z) |
        HANDCHANGE_Changed;
  }
  // An unchanged target is still written back, so that the reach point and the score follow the
  // hero without raising the change flag.
  if (bSame && _Chosen) {
    Choice.Score = _Score;
    Record.CurrentTarget = Choice;
  } else if (!bSame) {
    Record.PreviousTargetKind = Current.Kind;
    if (_Chosen) {
      Choice.Score = _Score;
      Record.CurrentTarget = Choice;
    } else {
      Record.CurrentTarget.Clear();
    }
  }
}

// Keeps the hand that is not evaluated this time up to date: the reach point is computed again,
// but the score is carried over and no trace is made. Along a wall the new point can fall on
// another segment, which SwitchTarget may then report as a change.
void UGloamDreskHandsComponent::KeepOtherHandTarget(INT _Hand) {
  FGloamHandRecord& Record = Hands[_Hand];
  FGloamHandTarget& Current = Record.CurrentTarget;
  const UBOOL bHotspot = Current.IsHotspot() ||
                         (!Current.HasTarget() && (Record.PreviousTargetKind == HANDTARGET_Hotspot ||
                                                   Record.PreviousTargetKind == HANDTARGET_NPCHotspot));
  if (bHotspot && Current.HasTarget() && !IsObjectUsable(Current.Object)) {
    Record.PreviousTargetKind = Current.Kind;
    Current.Clear();
  }
  if (!Current.HasTarget()) return;
  const FGloamHandTarget Copy = Current;
  SwitchTarget(_Hand, &Copy, Copy.Score);
}

// Works out where the hand would go on the target and returns FALSE if it is out of bounds. On
// FALSE some fields may already have been changed. For walls it also sets the chosen segment and
// the wall point, direction and normal that later steps read.
UBOOL UGloamDreskHandsComponent::ComputeReachPoint(INT _Hand, FGloamHandTarget& _Target) const {
  const UGloamPlayerHintingSettings& Settings = *HintingSettings;
  const FVector Hero = HeroPawn->Location;
  const FRotator Yaw(0, HeroPawn->Rotation.Yaw, 0);
  const FRotationMatrix Frame(Yaw);
  const FVector Forward = Frame.GetAxis(0), Right = Frame.GetAxis(1);
  const FVector SideVector = Right * (_Hand == HAND_Left ? -1.f : 1.f);
  switch (_Target.Kind) {
    case HANDTARGET_Hotspot:
    case HANDTARGET_NPCHotspot:
      if (FDist2D(_Target.SourcePoint, Hero) > Settings.KindMaxDistance[_Target.Kind]) return FALSE;
      _Target.ReachPoint = _Target.SourcePoint;
      // Hotspots have no facing of their own, so the back-facing factor never applies to them.
      _Target.Facing = 1.f;
      return TRUE;
    case HANDTARGET_Edge: {
      if (FDist2D(_Target.SourcePoint, Hero) > Settings.KindMaxDistance[HANDTARGET_Edge]) return FALSE;
      const FVector ThirdFlat = Flat(_Target.Edge.Third).SafeNormal();
      // Limits the flat offset from the hero to the edge point along the edge's third axis, apart
      // from the overall distance.
      if (Abs(Flat(Hero - _Target.SourcePoint) | ThirdFlat) > Settings.EdgeMaxAlongDistance) return FALSE;
      const UBOOL bSide = ((Right | _Target.Edge.Third) > 0.f) == ((Forward | _Target.Edge.Normal) > 0.f);
      _Target.PreferredHand = bSide ? 0 : 1;
      if ((_Target.EdgeDirection | Forward) < 0.f) _Target.EdgeDirection = -_Target.EdgeDirection;
      // The sign is turned for the hand that is not preferred, so the same edge faces the two
      // hands in opposite ways. With a facing angle of 60 degrees the value has to exceed 0.5.
      _Target.Facing = (_Target.Edge.Third | Forward) * (_Target.PreferredHand == _Hand ? 1.f : -1.f);
      _Target.ReachPoint = _Target.SourcePoint;
      return _Target.Facing > appCos(Settings.EdgeFacingAngle * DEG_TO_RAD);
    }
    case HANDTARGET_Wall: {
      const INT Count = _Target.Segments.Num();
      if (Count == 0) return FALSE;
      const FVector Shoulder = GetShoulderPoint(_Hand);
      UBOOL bInRange = FALSE;
      INT Nearest = 0;
      FLOAT NearestDistance = FLT_MAX;
      // One pass answers two questions: whether any segment is close enough to the hero on the
      // flat, and which one is nearest to the shoulder. They need not be the same segment.
      for (INT Index = 0; Index < Count; ++Index) {
        const FGloamHandWallSegment& Segment = _Target.Segments(Index);
        FVector Point;
        const FLOAT Distance = DistanceToSegment2D(Hero, Segment.Start, Segment.End, Point);
        if (Distance <= Settings.WallMaxDistance) bInRange = TRUE;
        const FLOAT FromShoulder = FDistSquared(Shoulder, ClosestPointOnSegment(Shoulder, Segment.Start, Segment.End));
        if (FromShoulder < NearestDistance) NearestDistance = FromShoulder, Nearest = Index;
      }
      if (!bInRange) return FALSE;
      const FGloamHandWallSegment& Near = _Target.Segments(Nearest);
      const FVector WallDirection = (Near.End - Near.Start).SafeNormal();
      FRotator WallFrame = WallDirection.Rotation();
      // Rotation units run to 65536 for a full turn, so this turns the frame round by almost half
      // a turn.
      WallFrame.Yaw += 32767;
      const FLOAT RelativeYaw = WrapUnits(HeroPawn->Rotation.Yaw - WallFrame.Yaw) / DEG_TO_UNR_ROT;
      _Target.Facing = WallDirection | SideVector;
      const UCurve* Curve = IsCrouched() ? Settings.CrouchedWallHandDirectionCurve : Settings.WallHandDirectionCurve;
      // The curve holds percentages, so 75 means 0.75, which is also the value without a curve.
      // Negating the yaw for the right hand lets one curve serve both hands.
      const FLOAT H = Curve ? Curve->GetSafeValueAt(_Hand == HAND_Left ? RelativeYaw : -RelativeYaw) * 0.01f : 0.75f;
      // At H = 1 the hand points where the hero faces; at H = 0 it points back along the wall,
      // from the segment's end to its start.
      FVector HandDirection = (-WallDirection * (1.f - H) + Forward * H).SafeNormal();
      if (Abs(RelativeYaw) > Settings.WallTurnThreshold) {
        // The hand never turns further along the wall than the turn limits.
        const INT Inward = (-Near.Normal).Rotation().Yaw;
        const FLOAT Relative = WrapUnits(HandDirection.Rotation().Yaw - Inward) / DEG_TO_UNR_ROT;
        const FLOAT Sign = _Hand == HAND_Left ? 1.f : -1.f;
        // The limits are mirrored for the right hand, which reverses their order, so they are
        // sorted again: 10 and 80 become -80 and -10.
        const FLOAT Low = Min(Settings.WallTurnMin * Sign, Settings.WallTurnMax * Sign);
        const FLOAT High = Max(Settings.WallTurnMin * Sign, Settings.WallTurnMax * Sign);
        const FLOAT Clamped = Clamp(Relative, Low, High);
        HandDirection = FRotator(0, Inward + appTrunc(Clamped * DEG_TO_UNR_ROT), 0).Vector();
      }
      INT Best = INDEX_NONE;
      FLOAT BestOvershoot = FLT_MAX, BestDistance = FLT_MAX;
      FVector BestPoint;
      FLOAT BestT = 0.5f;
      for (INT Index = 0; Index < Count; ++Index) {
        // A copy, so that the margin taken off below is not stored and does not add up from one
        // update to the next.
        FGloamHandWallSegment Segment = _Target.Segments(Index);
        // Only the outer start of the chain is shortened, and only where the wall is open; at
        // inner joints the hand has to pass over without a gap.
        const UBOOL bFirstSide = _Hand == HAND_Left ? Index == 0 : Index == Count - 1;
        if (bFirstSide && (Segment.OpenEnds & 1)) {
          Segment.Start += (Segment.End - Segment.Start).SafeNormal() * Settings.WallEndMargin;
        }
        const FLOAT Length = Segment.Length();
        if (Length <= 1e-4f) continue;
        FVector OnSegment, OnHand;
        const FVector Far = Shoulder + HandDirection * (Length + FDist(Shoulder, Segment.Start) + 1000.f);
        // The segment is stretched by 100 lengths both ways so that a hand direction that misses
        // it still gives a crossing, and Q tells how far outside it falls.
        SegmentDistToSegment(Segment.Start - (Segment.End - Segment.Start) * 100.f,
                             Segment.End + (Segment.End - Segment.Start) * 100.f, Shoulder, Far, OnSegment, OnHand);
        const FLOAT Q = ((OnSegment - Segment.Start) | (Segment.End - Segment.Start)) / (Length * Length);
        // Zero anywhere on the segment, and otherwise the excess in segment lengths: Q = 1.2 gives
        // 0.2. With a gap of 20 and a length of 200 only 0.1 is allowed, so this segment is passed
        // over unless the miss lies past an outer end of the chain.
        const FLOAT Overshoot = Max(Abs(Q - 0.5f) - 0.5f, 0.f);
        const UBOOL bPastEnd = _Hand == HAND_Left ? ((Q <= 0.f && Index == 0) || (Q >= 1.f && Index == Count - 1))
                                                  : ((Q <= 0.f && Index == Count - 1) || (Q >= 1.f && Index == 0));
        if (Overshoot > Settings.WallSegmentGap / Length && !bPastEnd) continue;
        const FLOAT T = Clamp(Q, 0.f, 1.f);
        const FVector Point = Segment.Start + (Segment.End - Segment.Start) * T;
        const FLOAT Distance = FDist2D(Point, Shoulder);
        // The smallest overshoot wins. Several segments that are truly crossed all have zero, and
        // then the one nearest to the shoulder is taken.
        if (Overshoot < BestOvershoot || (Overshoot == BestOvershoot && Distance < BestDistance)) {
          Best = Index, BestOvershoot = Overshoot, BestDistance = Distance, BestPoint = Point, BestT = T;
        }
      }
      if (Best == INDEX_NONE) return FALSE;
      _Target.ChosenSegment = Best;
      _Target.WallPoint = BestPoint;
      _Target.WallDirection = HandDirection;
      // Near a joint the normal turns half way towards the neighbour's.
      FVector Normal = _Target.Segments(Best).Normal;
      if (BestT < 0.5f && Best > 0) {
        // At T = 0.1 the weight is 0.4, giving 60 percent of this normal and 40 percent of the
        // neighbour's. At the joint itself both count half, so the normal does not jump when the
        // choice moves to the next segment.
        const FLOAT W = 0.5f - BestT;
        Normal = Normal * (1.f - W) + _Target.Segments(Best - 1).Normal * W;
      } else if (BestT > 0.5f && Best + 1 < Count) {
        const FLOAT W = BestT - 0.5f;
        Normal = Normal * (1.f - W) + _Target.Segments(Best + 1).Normal * W;
      }
      _Target.WallNormal = Normal.SafeNormal();
      _Target.ReachPoint = BestPoint;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Returns the score unchanged if the target can be reached and zero if not. Edges pass without a
// trace and hotspots need only a usable object. A wall must have been through ComputeReachPoint,
// which chooses the segment tested here.
FLOAT UGloamDreskHandsComponent::CheckVisibility(INT _Hand, const FGloamHandTarget& _Target) const {
  if (_Target.Kind == HANDTARGET_Edge) return _Target.Score;
  if (_Target.IsHotspot()) return IsObjectUsable(_Target.Object) ? _Target.Score : 0.f;
  if (_Target.Kind != HANDTARGET_Wall || !_Target.Segments.IsValidIndex(_Target.ChosenSegment)) return 0.f;
  const UGloamPlayerHintingSettings& Settings = *HintingSettings;
  UWorld* World = HeroPawn->GetWorld();
  const FGloamHandWallSegment& Segment = _Target.Segments(_Target.ChosenSegment);
  if (Settings.WallProbeRadius >= 0.f && World) {
    // Something must be there: a sweep through the reach point into the wall.
    const FVector Extent(Settings.WallProbeRadius, Settings.WallProbeRadius, Settings.WallProbeRadius);
    // The sweep runs from a third of the depth in front of the wall to a third behind it: with a
    // depth of 30, from 10 outside to 10 inside.
    const FVector Start = _Target.ReachPoint + Segment.Normal * (Settings.WallProbeDepth / 3.f);
    const FVector End = _Target.ReachPoint - Segment.Normal * (Settings.WallProbeDepth / 3.f);
    FCheckResult Hit;
    // The line check returns TRUE when it meets nothing, which here means there is no surface to
    // put the hand on.
    if (World->ShapeExtentLineCheck(Hit, HeroPawn, End, Start, ProbeTraceFlags, Extent)) return 0.f;
    const FVector Sweep = (End - Start).SafeNormal();
    // The hit location is the centre of the swept box, so the radius is added to get to the
    // surface.
    const FVector HitPoint = Hit.Location + Sweep * Settings.WallProbeRadius;
    const FVector Projection = ClosestPointOnSegment(HitPoint, Segment.Start, Segment.End);
    FLOAT Signed = FDist2D(HitPoint, Projection);
    // Negative means the surface lies in front of the wall line, positive means behind it. With
    // limits of 5 and 10, -3 and 8 pass while -6 and 12 are rejected.
    if (FDist2D(HitPoint, Start) < FDist2D(Projection, Start)) Signed = -Signed;
    if (Signed < -Settings.WallHintMinDistance || Signed > Settings.WallHintMaxDistance) return 0.f;
  }
  if (Settings.WallSightRadius >= 0.f && World) {
    // Nothing but the wall itself between the shoulder and the reach point.
    const FVector Shoulder = GetShoulderPoint(_Hand);
    const FVector Direction = (_Target.ReachPoint - Shoulder).SafeNormal();
    const FLOAT Distance = FDist(Shoulder, _Target.ReachPoint);
    const FVector Extent(Settings.WallSightRadius, Settings.WallSightRadius, Settings.WallSightRadius);
    FCheckResult Hit;
    // The trace goes twice as far as the reach point, so that a surface slightly behind it is
    // still seen. If nothing is hit at all, the view is clear and the score stands.
    if (!World->ShapeExtentLineCheck(Hit, HeroPawn, Shoulder + Direction * (2.f * Distance), Shoulder, ProbeTraceFlags,
                                     Extent)) {
      const FLOAT Along = ((Hit.Location + Direction * Settings.WallSightRadius) - Shoulder) | Direction;
      // With the point 60 away, 5 back and 10 front, a hit at 50 blocks the hand, a hit at 58 has
      // to belong to this wall, and a hit at 75 is ignored.
      if (Along < Distance - Settings.WallProbeBack) return 0.f;
      if (Along <= Distance + Settings.WallProbeFront) {
        const UObject* Owner = Hit.Component ? (UObject*)Hit.Component->GetOwner() : (UObject*)Hit.Actor;
        UBOOL bWall = FALSE;
        // The list holds edge owners, which may be a component or an actor, so each entry is
        // compared with the hit's owner, component and actor. With an empty list, every hit inside
        // the window rejects the target.
        for (const UObject* Component : Segment.Components) {
          if (Component == Owner || Component == Hit.Component || Component == Hit.Actor) bWall = TRUE;
        }
        if (!bWall) return 0.f;
      }
    }
  }
  return _Target.Score;
}
