// The hero settings cache's traversal probes: before a traversal move starts, whether the hero's
// body fits along it. Each answers pass or fail; a failure writes its reason byte and names the
// blocking object in the debug text.
#include "Gloam3CSettingsCornerLock.h"

#include "GloamHeroProbeQueries.h"
#include "GloamHeroSettings.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamTraversalEdge.h"
#include "GSOPointLightSource.h"
#include "Moves/Gloam3CCrossOver.h"
#include "Moves/Gloam3CRopeMove.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnClass.h"
#include "UnPrimitiveComponent.h"

#include <cmath>

namespace {

constexpr FLOAT ProbeDegToRad = 0.017453292f;
// The engine trace flags of the overlap tests, the downward sweeps and the landing-floor sweep.
constexpr DWORD ProbeOverlapTraceFlags = 0x2286;
// These are raw engine flags, not channels: each use goes through MapTraceFlagsToCollisionChannels
// before it reaches a query.
constexpr DWORD ProbeDownSweepTraceFlags = 0x402086;
constexpr DWORD ProbeLandingTraceFlags = 0x422286;

// With no settings in the cache this returns the class default object, so the probes can use the
// reference without a null test.
const UGloam3CSettings_VN& ProbeVNSettings(const FGloamHeroSettingsCache& _Cache) {
  return _Cache.VN ? *_Cache.VN : *UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>();
}
const UGloam3CSettings_CornerLock& ProbeLockSettings(const FGloamHeroSettingsCache& _Cache) {
  return _Cache.CornerLock ? *_Cache.CornerLock
                           : *UGloam3CSettings_CornerLock::StaticClass()->GetDefaultObject<UGloam3CSettings_CornerLock>();
}
FLOAT ProbeGuidanceOffset(const FGloamHeroSettingsCache& _Cache) { return _Cache.Guidances ? _Cache.Guidances->mMargin : 0.f; }

// One probe's outcome: on a hit the reason and the blocker's name go out.
struct FTraversalProbeReport {
  // Written only by Fail, and may be null. A probe that passes at once leaves the caller's old
  // byte in place.
  BYTE* Reason;
  FString* DebugText;
  UBOOL bDraw;

  // Returns FALSE so that a probe can report and leave in one statement. The blocker's name is
  // appended with a space after it, so several failures can share one text; a failure without a
  // hit adds nothing.
  UBOOL Fail(BYTE _Code, const FGloamProbeHit* _Hit = nullptr) const {
    if (Reason) *Reason = _Code;
    if (DebugText && _Hit && _Hit->Actor) *DebugText += _Hit->Actor->GetName() + TEXT(" ");
    return FALSE;
  }
  void Draw(const FVector& _Start, const FVector& _End, UBOOL _bBlocked) const {
    if (bDraw) DrawProbeLine(_Start, _End, _bBlocked);
  }
};

const FGloamClassListHitFilter& ProbePlainFilter() {
  static const FGloamClassListHitFilter Filter(0, nullptr, 0);
  return Filter;
}

}  // namespace

// For a unit vector |Z| is the sine of its angle to the ground, so it is compared with the sine of
// the limit. With a limit of 30 degrees Z may reach 0.5, up or down. _V must have unit length.
UBOOL FGloamHeroSettingsCache::CheckDirectionSlope(const FVector& _V, BYTE* _OutReason) const {
  if (Abs(_V.Z) <= std::sin(ProbeVNSettings(*this).VNMaxSlopeAngle * ProbeDegToRad)) return TRUE;
  return FTraversalProbeReport{_OutReason, nullptr, FALSE}.Fail(PROBEFAIL_DirectionTooSteep);
}

UBOOL FGloamHeroSettingsCache::CheckDirectionBand(const FVector& _V, BYTE* _OutReason) const {
  const UGloam3CSettings_VN& Settings = ProbeVNSettings(*this);
  const FLOAT Z = Abs(_V.Z);
  if (!(Z > std::sin(Settings.VNBandLowAngle * ProbeDegToRad) && Z < std::cos(Settings.VNBandHighAngle * ProbeDegToRad))) return TRUE;
  return FTraversalProbeReport{_OutReason, nullptr, FALSE}.Fail(PROBEFAIL_ForbiddenBand);
}

UBOOL FGloamHeroSettingsCache::ProbeOverEdgeSpace(const FVector& _P, const FVector& _D, BYTE* _OutReason,
                                                  FString* _DebugText, UBOOL _bDebugDraw) const {
  const FTraversalProbeReport Report{_OutReason, _DebugText, _bDebugDraw};
  const UGloam3CSettings_VN& Settings = ProbeVNSettings(*this);
  const FLOAT G = ProbeGuidanceOffset(*this);
  const DWORD Overlap = MapTraceFlagsToCollisionChannels(ProbeOverlapTraceFlags);
  FGloamProbeHit Hit;
  // One radius plus the margin past the point, so the cylinder's near side clears it by the
  // margin: with radius 30 and margin 2 the centre is 32 out and the near side 2 out.
  const FVector Beyond = _P + _D * (CapsuleRadius + G);
  // The space above the edge, the space at it, and the space beyond it.
  if (ProbeCylinderOverlap(Beyond + TraversalUp(Settings.VNProbeHeight * 0.5f), CapsuleRadius, Settings.VNProbeHeight * 0.5f,
                           &ProbePlainFilter(), &Hit, Overlap)) {
    return Report.Fail(PROBEFAIL_AboveBlocked, &Hit);
  }
  // A half height of only the margin makes this a thin slice round the point's own height.
  if (ProbeCylinderOverlap(Beyond, CapsuleRadius, G, &ProbePlainFilter(), &Hit, Overlap)) {
    return Report.Fail(PROBEFAIL_BeyondBlocked, &Hit);
  }
  // Lowered by its half height, the full body has its top level with the point when _D is level:
  // he hangs below the edge here, not above it.
  const FVector Far = _P + _D * (CapsuleRadius + G + Settings.VNForwardReach) - TraversalUp(CapsuleHalfHeight);
  if (ProbeCylinderOverlap(Far, CapsuleRadius, CapsuleHalfHeight, &ProbePlainFilter(), &Hit, Overlap)) {
    return Report.Fail(PROBEFAIL_BeyondBlocked, &Hit);
  }
  // A walkable floor close below the far side makes it no drop.
  const FVector Bottom(Far.X, Far.Y, _P.Z - (Settings.VNDropDepth - CapsuleHalfHeight - G));
  // The box's centre goes down to VNDropDepth less the half height and margin, so its underside
  // stops the margin short of that depth. With depth 200, half height 80 and margin 2 the centre
  // ends 118 below the point and the underside 198 below.
  const UBOOL bHit = ProbeBoxHit(Far, Bottom, FVector(CapsuleRadius, CapsuleRadius, CapsuleHalfHeight), &ProbePlainFilter(),
                                 &Hit, MapTraceFlagsToCollisionChannels(ProbeDownSweepTraceFlags));
  Report.Draw(Far, Bottom, bHit);
  // A surface too steep to stand on does not count as a floor, so hitting one still passes.
  if (!bHit || Hit.Normal.Z < WalkableCos) return TRUE;
  return Report.Fail(PROBEFAIL_FloorTooClose, &Hit);
}

UBOOL FGloamHeroSettingsCache::ProbeOverEdgeWithBackTrace(const FVector& _P, const FVector& _D, UBOOL _bBackTrace,
                                                          BYTE* _OutReason, FString* _DebugText, UBOOL _bDebugDraw) const {
  if (!ProbeOverEdgeSpace(_P, _D, _OutReason, _DebugText, _bDebugDraw)) return FALSE;
  if (!_bBackTrace) return TRUE;
  const UGloam3CSettings_VN& Settings = ProbeVNSettings(*this);
  const FLOAT Z = _P.Z + Settings.VNProbeHeight * 0.5f;
  FVector From = _P + _D * ProbeGuidanceOffset(*this);
  FVector To = _P - _D * Settings.VNBackTraceLength;
  // Both ends take the same height, so the line stays level even when _D slopes.
  From.Z = To.Z = Z;
  FGloamProbeHit Hit;
  const UBOOL bHit = ProbeLineHit(From, To, &ProbePlainFilter(), &Hit);
  const FTraversalProbeReport Report{_OutReason, _DebugText, _bDebugDraw};
  Report.Draw(From, To, bHit);
  return bHit ? Report.Fail(PROBEFAIL_BackLineBlocked, &Hit) : TRUE;
}

// The tests short-circuit, so the reason comes from the first that fails. The slope limit applies
// to the move and the forbidden band to the edge's normal. The back trace is asked for only when
// the normal lies within 45 degrees of the horizontal, 0.7071 being the sine of 45.
UBOOL FGloamHeroSettingsCache::ProbeEdgeTraversal(const FVector& _P, const FVector& _D, const FVector& _EdgeNormal,
                                                  BYTE* _OutReason, FString* _DebugText, UBOOL _bDebugDraw) const {
  return CheckDirectionSlope(_D, _OutReason) && CheckDirectionBand(_EdgeNormal, _OutReason) &&
         ProbeOverEdgeWithBackTrace(_P, _D, Abs(_EdgeNormal.Z) < 0.70710677f, _OutReason, _DebugText, _bDebugDraw);
}

// Here a hit is the success: a small box is swept level below the point, from just ahead of it to
// behind it, looking for something to land on. With size 10, reach 60 and margin 2 the centre runs
// from 10 ahead to 48 behind.
UBOOL FGloamHeroSettingsCache::ProbeLandingFloor(const FVector& _P, const FVector& _D, BYTE* _OutReason,
                                                 FString* _DebugText, UBOOL _bDebugDraw) const {
  const UGloam3CSettings_VN& Settings = ProbeVNSettings(*this);
  const FLOAT Size = Settings.VNFloorProbeSize;
  const FVector Start = _P + _D * Size - TraversalUp(Settings.VNFloorProbeDrop);
  const FVector End = _P - _D * (Settings.VNFloorProbeReach - Size - ProbeGuidanceOffset(*this)) - TraversalUp(Settings.VNFloorProbeDrop);
  const UBOOL bHit = ProbeBoxHit(Start, End, FVector(Size, Size, Size), &ProbePlainFilter(), nullptr,
                                 MapTraceFlagsToCollisionChannels(ProbeLandingTraceFlags));
  const FTraversalProbeReport Report{_OutReason, _DebugText, _bDebugDraw};
  // Inverted, because for this probe the missing hit is the failure.
  Report.Draw(Start, End, !bHit);
  return bHit ? TRUE : Report.Fail(PROBEFAIL_NoLandingFloor);
}

// Both limits ignore the sign of Z, so the edge may be stored in either direction and the move may
// go up or down.
UBOOL FGloamHeroSettingsCache::ProbeClimbEdge(const FVector& _P, const FVector& _D, const FGloamTraversalEdge& _Edge,
                                              BYTE* _OutReason, FString* _DebugText, UBOOL _bDebugDraw) const {
  const FTraversalProbeReport Report{_OutReason, _DebugText, _bDebugDraw};
  if (Abs(_Edge.GetDirection().Z) > WalkableSin) return Report.Fail(PROBEFAIL_EdgeTooSteep);
  if (Abs(_D.Z) > WalkableSin) return Report.Fail(PROBEFAIL_DirectionTooSteep);
  return ProbeClimbSpace(_P, _D, _OutReason, _DebugText, _bDebugDraw);
}

UBOOL FGloamHeroSettingsCache::ProbeClimbSpace(const FVector& _P, const FVector& _D, BYTE* _OutReason,
                                               FString* _DebugText, UBOOL _bDebugDraw) const {
  const FTraversalProbeReport Report{_OutReason, _DebugText, _bDebugDraw};
  const FLOAT G = ProbeGuidanceOffset(*this);
  const FLOAT R = SmallCapsuleRadius, HH = SmallCapsuleHalfHeight;
  const FLOAT Reach = CrossOver ? CrossOver->CrossOverReach : GetDefault<UGloam3CSettings_CrossOver>()->CrossOverReach;
  const DWORD Down = MapTraceFlagsToCollisionChannels(ProbeDownSweepTraceFlags);
  FGloamProbeHit Hit;
  // 1. The step onto the edge; a slope facing along the move is tried again further along.
  const FVector S = _P + _D * (R + G) + TraversalUp(HH + G);
  // The small body starts with its feet the margin above the edge and sweeps down by StepHeight;
  // anything it meets is in the way unless it is the slope allowed below.
  if (ProbeCylinderHit(S, S - TraversalUp(StepHeight), R, HH, &ProbePlainFilter(), &Hit, Down)) {
    const FLOAT Z = Hit.Normal.Z;
    // A slope counts only if it falls away along _D and the sweep did not start in contact. The
    // cap on Z also bounds the shift below, whose tangent grows without limit as Z nears 1.
    const UBOOL bSlope = Hit.Time > 0.f && (FVector(Hit.Normal.X, Hit.Normal.Y, 0.f) | _D) > 0.f && Z > 0.f &&
                         Z <= CrossOverSin;
    if (!bSlope) return Report.Fail(PROBEFAIL_BeyondBlocked, &Hit);
    // This is the run over which such a slope falls by StepHeight. With Z 0.5 and StepHeight 30
    // the shift is 0.577 * 30, about 17, and the slope is 30 lower there.
    const FVector Shifted = S + _D * (std::tan(std::asin(Z)) * StepHeight);
    if (ProbeCylinderHit(Shifted, Shifted - TraversalUp(StepHeight), R, HH, &ProbePlainFilter(), &Hit, Down)) {
      return Report.Fail(PROBEFAIL_BeyondBlocked, &Hit);
    }
  }
  // 2. The floor where he lands.
  const FVector Landing = _P - _D * (Reach - R - G);
  // The most a walkable floor can climb over the longer of the two distances, which sets how high
  // the search must start. The clamp keeps rounding from pushing acos out of its domain.
  const FLOAT Rise = std::tan(std::acos(Clamp(WalkableCos, -1.f, 1.f))) * Max(R, Reach);
  FLOAT C = 0.f;
  // A flat disc looks only for floor standing higher than the margin above the landing point.
  // Finding none is no failure: C stays zero and the body's way is tested without a lift.
  if (ProbeCylinderHit(Landing + TraversalUp(G + Rise), Landing + TraversalUp(G), R, 0.f, &ProbePlainFilter(), &Hit, Down)) {
    if (Hit.Normal.Z < WalkableCos) return Report.Fail(PROBEFAIL_LandingTooSteep, &Hit);
    const FVector NormalFlat = FVector(Hit.Normal.X, Hit.Normal.Y, 0.f).SafeNormal();
    const FVector DFlat = FVector(_D.X, _D.Y, 0.f).SafeNormal();
    // A slope running mostly along the move, within 45 degrees, is counted over the whole reach, a
    // sideways one over the radius alone. For a normal Z of 0.8 the tangent is 0.75, so a reach of
    // 100 gives a lift of 75 and a radius of 20 gives 15.
    C = std::tan(std::acos(Clamp(Hit.Normal.Z, -1.f, 1.f))) * (Abs(NormalFlat | DFlat) >= 0.70710677f ? Reach : R);
  }
  // 3. The body's way from the step to the landing.
  const FVector From = S + TraversalUp(C);
  // Both ends carry the same lift C, so the sweep keeps the line of _D instead of tilting towards
  // the raised floor.
  const FVector To = Landing + TraversalUp(G + HH + C);
  const UBOOL bBlocked = ProbeCylinderHit(From, To, R, HH, &ProbePlainFilter(), &Hit, Down);
  Report.Draw(From, To, bBlocked);
  return bBlocked ? Report.Fail(PROBEFAIL_AboveBlocked, &Hit) : TRUE;
}

// Fans a short sweep out from the corner and passes at the first free direction; it fails only
// when each step is blocked, or when there are no steps. _Edge is a direction here, for which
// ProbeCornerApproach passes the edge's Outward.
UBOOL FGloamHeroSettingsCache::ProbeCornerSwing(const FVector& _P, FLOAT _Height, UBOOL _bClockwise, const FVector& _Normal,
                                                const FVector& _Edge, BYTE* _OutReason, UBOOL _bDebugDraw) const {
  const FTraversalProbeReport Report{_OutReason, nullptr, _bDebugDraw};
  const UGloam3CSettings_CornerLock& Lock = ProbeLockSettings(*this);
  const FLOAT G = ProbeGuidanceOffset(*this);
  const FLOAT Radius = Lock.CornerSphereRadius;
  // Within CornerMaxReach the probe's top is kept the margin below that height; a greater height
  // is used as it is. With a maximum of 200, radius 20 and margin 2, a height of 190 becomes 178
  // while 210 stays 210.
  const FLOAT Rise = _Height <= Lock.CornerMaxReach ? Min(_Height, Lock.CornerMaxReach - Radius - G) : _Height;
  const FVector Start =
      _P + TraversalUp(Rise) - _Edge * (Lock.CornerBackOffset + Radius) + _Normal * (Lock.CornerSideOffset + SmallCapsuleRadius);
  static const UClass* const Ignored[] = {AGloamPawn::StaticClass(), AGSOPointLightSource::StaticClass(),
                                          AGSOPointLightSourceHolder::StaticClass()};
  const FGloamClassListHitFilter Filter(GLOAMPROBE_Channels, Ignored, (INT)std::size(Ignored));
  // Shortened by the radius, so the probe's far side ends at CornerSwingLength.
  const FLOAT Length = Lock.CornerSwingLength - Radius;
  // The steps turn in whole engine angle units about the vertical.
  const INT StepUnits = (INT)(Lock.CornerSwingStepAngle * 182.04445f) * (_bClockwise ? -1 : 1);
  const FVector Out = _Normal.SafeNormal();
  for (INT i = 0; i < Lock.CornerSwingSteps; ++i) {
    // The first step, with i at zero, looks straight along the normal. A step of 10 degrees is
    // 1820 units, so i = 2 gives 3640 units, about 0.349 radians or 20 degrees.
    const FLOAT Angle = (FLOAT)(StepUnits * i) * (PI / 32768.f);
    const FVector Way(Out.X * appCos(Angle) - Out.Y * appSin(Angle), Out.X * appSin(Angle) + Out.Y * appCos(Angle), 0.f);
    const UBOOL bBlocked = ProbeCylinderHit(Start, Start + Way * Length, Radius, Radius, &Filter);
    Report.Draw(Start, Start + Way * Length, bBlocked);
    if (!bBlocked) return TRUE;
  }
  return Report.Fail(PROBEFAIL_CornerSwingBlocked);
}

UBOOL FGloamHeroSettingsCache::ProbeCornerApproach(const AGloamPawn_Hero* _Pawn, const FVector& _P,
                                                   const FGloamTraversalEdge& _Edge, UBOOL _bClockwise, BYTE* _OutReason,
                                                   UBOOL _bDebugDraw) const {
  // Only an edge close to vertical counts as a corner. This exit and the height one below leave
  // the reason byte untouched.
  if (!_Pawn || Abs(_Edge.GetDirection().Z) < CornerLockCos) return FALSE;
  const UGloam3CSettings_CornerLock& Lock = ProbeLockSettings(*this);
  FLOAT Low = 0.f, High = 0.f;
  Lock.IsCornerHeightInRange(0.f, _Edge, _P, Low, High);
  if (High < Lock.CornerMinHeight) return FALSE;
  // His reach band round his eyes, above his feet.
  const UGloamTargetingComponent* Targeting = _Pawn->GetTargetingComponent();
  const UGloamCornerReachSettings* Reach = Targeting && Targeting->mCornerReachSettings
                                               ? Targeting->mCornerReachSettings
                                               : GetDefault<UGloamCornerReachSettings>();
  const FLOAT Feet = _Pawn->Location.Z - (_Pawn->CylinderComponent ? _Pawn->CylinderComponent->CollisionHeight : 0.f);
  const FLOAT Eye = _Pawn->GetPawnViewLocation().Z - Feet;
  // The upper reach is tried first, each height clamped to the corner's range. If the upper swing
  // fails and the lower passes, the first one's reason remains, so the byte has meaning only when
  // FALSE is returned.
  for (const FLOAT Height : {Eye + Reach->mUpperReach, Eye + Reach->mLowerReach}) {
    if (ProbeCornerSwing(_P, Clamp(Height, Low, High), _bClockwise, _Edge.Normal, _Edge.Outward, _OutReason, _bDebugDraw)) {
      return TRUE;
    }
  }
  return FALSE;
}

UBOOL FGloamHeroSettingsCache::ProbeCornerLockReach(const FVector& _P, const FVector& _Out, const FVector& _Forward,
                                                    const FVector& _Side, FLOAT _HalfWidth, const FVector& _Target,
                                                    FVector& _OutLocation, BYTE* _OutReason) const {
  const UGloam3CSettings_CornerLock& Lock = ProbeLockSettings(*this);
  const FVector Base = _P + _Out * (Lock.CornerSideOffset + CapsuleRadius) + _Forward * Lock.CornerForwardOffset;
  FVector A = Base - _Side * _HalfWidth;
  FVector B = Base + _Side * _HalfWidth;
  // A reference, so the cap below changes A or B itself. It holds the upper end at least
  // CornerMinHeight under the target.
  FVector& Upper = A.Z > B.Z ? A : B;
  Upper.Z = Min(Upper.Z, _Target.Z - Lock.CornerMinHeight);
  const FVector& Lower = &Upper == &A ? B : A;
  // Standing on his steepest floor, his body reaches that much further in.
  const FLOAT Extra = (WalkableCos > KINDA_SMALL_NUMBER ? WalkableSin / WalkableCos : 0.f) * CapsuleRadius +
                      ProbeGuidanceOffset(*this);
  // A local takes the answer, so _OutLocation changes only on success. Extra is the tangent of the
  // steepest walkable angle times the radius, plus the margin; a cosine near zero drops the
  // tangent rather than dividing by it.
  FVector Location;
  if (!Lock.TestCornerLockReach(Lower, Upper, _Target, Location, _OutReason, Extra)) return FALSE;
  _OutLocation = Location;
  return TRUE;
}

UBOOL FGloamHeroSettingsCache::GetComponentTraversalEdge(UPrimitiveComponent* _Component, INT _Kind, INT _Index,
                                                         FGloamTraversalEdge& _OutEdge) {
  // The kind is checked before the cast to BYTE, which would turn 256 into 0 and read the wrong
  // list.
  if (!_Component || _Kind < 0 || _Kind > 2 || _Index < 0) return FALSE;
  TArray<FGloamGuidancePoint> List;
  // The list is read anew on each call, so an index means the same edge only while the component
  // yields the same points in the same order.
  GetDefault<UGloamEnvironmentProbeComponent>()->ReadSourcePoints(_Component, (BYTE)_Kind, TRUE, FALSE, List);
  if (_Index >= List.Num()) return FALSE;
  _OutEdge = List(_Index);
  return TRUE;
}

UBOOL FGloamHeroSettingsCache::ProbeRopeClearance(const FVector& _P, FLOAT _Slope, FLOAT _Height, BYTE* _OutReason,
                                                  UBOOL _bDebugDraw) const {
  const FTraversalProbeReport Report{_OutReason, nullptr, _bDebugDraw};
  // Signed on purpose of the test: only a positive slope fails, and a negative one of any size
  // passes.
  if (_Slope > 0.0001f) return Report.Fail(PROBEFAIL_DirectionTooSteep);
  const UGloamRopeSettings* Settings = Rope ? Rope : GetDefault<UGloamRopeSettings>();
  static const UClass* const Ignored[] = {AGloamPawn::StaticClass()};
  const FGloamClassListHitFilter Filter(GLOAMPROBE_Channels, Ignored, 1);
  // The cylinder's top lies RopeProbeDrop below the point and it extends _Height down from there.
  // With a drop of 10 and height 200 the centre is 110 below and the span 10 to 210.
  const FVector Centre = _P - TraversalUp(Settings->RopeProbeDrop + _Height * 0.5f);
  FGloamProbeHit Hit;
  if (ProbeCylinderOverlap(Centre, Settings->RopeProbeRadius, _Height * 0.5f, &Filter, &Hit,
                           MapTraceFlagsToCollisionChannels(ProbeOverlapTraceFlags))) {
    return Report.Fail(PROBEFAIL_RopeAnchorBlocked, &Hit);
  }
  return TRUE;
}
