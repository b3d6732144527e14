/*
 * Decides whether a pawn can hang at an edge point, move between two such points, or find ground
 * in front of it. The hang tests place the pawn's cylinder through one shared location function,
 * so a point check and a path sweep agree on where the body is. Settings come from the hero
 * settings cache or the class defaults. The world's checks return TRUE when nothing is hit, which
 * is why many results below are negated. Nothing here moves the pawn or changes its state.
 */
#include "GloamHangTests.h"

#include "GloamDebugDraw.h"
#include "GloamHeroSettings.h"
#include "GloamLedgeTests.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "FMemStack.h"
#include "UnClass.h"
#include "UnCollision.h"
#include "UnWorld.h"

#include <cmath>

namespace {

// The hanging body's checks: the world's blocking geometry, the first hit ends the check.
constexpr DWORD HangBodyTraceFlags = TRACE_World | TRACE_StopAtAnyHit;
// The hang path sweeps the game's cylinder.
constexpr DWORD HangPathTraceFlags = HangBodyTraceFlags | TRACE_GameShape;
// Pins the combined values, so a change to one of the trace flags stops the build instead of
// altering the tests.
static_assert(HangBodyTraceFlags == 0x2286 && HangPathTraceFlags == 0x402286, "the hanging tests' flags");

FLOAT DegreesToRadians(FLOAT _Degrees) { return _Degrees * (FLOAT)PI / 180.f; }

const UGloam3CSettings_VN* GetVNSettings(const FGloamHeroSettingsCache& _Cache) {
  if (const UGloam3CSettings_VN* Settings = _Cache.VN) return Settings;
  // The class defaults stand in when the cache holds no settings, so callers use the result
  // without a null test.
  return UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>();
}

FLOAT GetClearance(const AGloamPawn* _Pawn) {
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(const_cast<AGloamPawn*>(_Pawn));
  return Hero ? Hero->GetTraversalClearance() : GetDefault<UGloamHeroSettings>()->TraversalClearance;
}

UWorld* GetPawnWorld(const AGloamPawn* _Pawn) { return _Pawn ? _Pawn->GetWorld() : nullptr; }

// The horizontal component of a vector, normalised (zero when it has none).
FVector Horizontal(const FVector& _V) {
  const FVector Flat(_V.X, _V.Y, 0.f);
  // The limit is on the squared length: anything shorter than 0.0001 counts as having no
  // horizontal part.
  return Flat.SizeSquared() < 1e-8f ? FVector() : Flat.SafeNormal();
}

}  // namespace

// Expects a unit normal, whose Z is the sine of its tilt from the horizontal. With a limit of 30
// degrees, a Z from -0.5 to 0.5 passes.
UBOOL IsEdgeNormalAllowed(const FGloamHeroSettingsCache& _Cache, const FVector& _Normal) {
  return std::fabs(_Normal.Z) <= std::sin(DegreesToRadians(_Cache.mMaxSurfaceAngle));
}

// Accepts edges that are nearly level or nearly upright and refuses the slopes between. With both
// angles at 20 degrees, an absolute Z of 0.5 is refused because it lies between 0.342 and 0.940,
// while 0.1 and 0.95 pass. Expects a unit direction.
UBOOL IsEdgeDirectionAllowed(const FGloamHeroSettingsCache& _Cache, const FVector& _Direction) {
  const FLOAT Z = std::fabs(_Direction.Z);
  return !(Z > std::sin(DegreesToRadians(_Cache.mDirectionSinAngle)) &&
           Z < std::cos(DegreesToRadians(_Cache.mDirectionCosAngle)));
}

FVector GetHangBodyExtent(const AGloamPawn* _Pawn) { return _Pawn ? _Pawn->GetCylinderExtent() : FVector(); }

FVector GetHangBodyLocation(const AGloamPawn* _Pawn, const FVector& _Point, const FVector& _Normal) {
  const FVector Extent = GetHangBodyExtent(_Pawn);
  const FLOAT Ahead = Extent.X + GetVNSettings(GetHeroSettingsCache())->GrabClearance + GetClearance(_Pawn);
  // The centre goes one half-height below the point, so the cylinder's top is level with it. A
  // radius of 30 with clearances of 2 and 3 puts the centre 35 units out. A vertical normal has no
  // horizontal part and leaves the body straight below the point.
  return _Point + Horizontal(_Normal) * Ahead - FVector(0.f, 0.f, Extent.Z);
}

// The reason is 0 for a free place, 1 for a blocked body and 2 for ground below; without a world
// it is not written.
UBOOL CanHangAtPoint(const FGloamHeroSettingsCache& /*_Cache*/, const AGloamPawn* _Pawn, const FVector& _Point,
                     const FVector& _Normal, BYTE* _OutReason, UBOOL _bDebug) {
  UWorld* World = GetPawnWorld(_Pawn);
  if (!World) return FALSE;
  AActor* Source = const_cast<AGloamPawn*>(_Pawn);
  const FVector Extent = GetHangBodyExtent(_Pawn);
  const FVector Body = GetHangBodyLocation(_Pawn, _Point, _Normal);
  FCheckResult Hit(1.f);
  if (!World->ShapeExtentPointCheck(Hit, Body, Extent, HangBodyTraceFlags, Source)) {
    if (_OutReason) *_OutReason = 1;
    if (_bDebug) DrawDebugCylinder(Body, Extent.X, Extent.Z, FMatrix::Identity, FColor(255, 0, 0), 8, FALSE, 0.f);
    return FALSE;
  }
  // Standing ground within the hanging height (the body's, from the point down to its feet) would
  // make this a step, not a hang; the game's shapes count here as well.
  const FVector Top = Body + FVector(0.f, 0.f, Extent.Z);
  const FVector Feet = Body - FVector(0.f, 0.f, Extent.Z);
  if (!World->SingleLineCheck(Hit, Source, Feet, Top, HangPathTraceFlags)) {
    if (_OutReason) *_OutReason = 2;
    return FALSE;
  }
  if (_OutReason) *_OutReason = 0;
  return TRUE;
}

UBOOL CanHangAtLedgePoint(const FGloamHeroSettingsCache& _Cache, const AGloamPawn* _Pawn, const FVector& _Point,
                          const FVector& _Normal, UBOOL _bWallCheck) {
  if (!CanHangAtPoint(_Cache, _Pawn, _Point, _Normal)) return FALSE;
  if (!_bWallCheck) return TRUE;
  UWorld* World = GetPawnWorld(_Pawn);
  const FVector Down(0.f, 0.f, GetHangBodyExtent(_Pawn).Z);
  // The optional trace runs at the height of the body's centre, from the clearance in front of the
  // edge to mWallDepth behind it.
  const FVector Out = _Point + _Normal * GetClearance(_Pawn) - Down;
  const FVector In = _Point - _Normal * _Cache.mWallDepth - Down;
  FCheckResult Hit(1.f);
  return World->SingleLineCheck(Hit, const_cast<AGloamPawn*>(_Pawn), In, Out, HangBodyTraceFlags);
}

UBOOL HasWallAtFeet(const FGloamHeroSettingsCache& _Cache, const AGloamPawn* _Pawn, const FVector& _ProbePoint,
                    const FVector& _EdgeNormal) {
  UWorld* World = GetPawnWorld(_Pawn);
  if (!World) return FALSE;
  FCheckResult Hit(1.f);
  // Negated because the check returns TRUE for a clear line: a hit within mWallDepth behind the
  // probe point is the wall.
  return !World->SingleLineCheck(Hit, const_cast<AGloamPawn*>(_Pawn), _ProbePoint - _EdgeNormal * _Cache.mWallDepth,
                                 _ProbePoint, HangBodyTraceFlags);
}

// Sweeps the whole cylinder along one or two straight legs and fails at the first blocked one.
UBOOL IsHangPathClear(const AGloamPawn* _Pawn, const FVector& _From, const FVector& _FromFacing, const FVector& _To,
                      const FVector& _ToNormal, UBOOL _bDebug) {
  UWorld* World = GetPawnWorld(_Pawn);
  if (!World) return FALSE;
  AActor* Source = const_cast<AGloamPawn*>(_Pawn);
  const FVector Extent = GetHangBodyExtent(_Pawn);
  const FVector Start = GetHangBodyLocation(_Pawn, _From, _FromFacing);
  const FVector End = GetHangBodyLocation(_Pawn, _To, _ToNormal);
  TArray<FVector> Path;
  Path.AddItem(Start);
  // Round an outside corner the body goes out along the first facing, then across.
  const FVector Facing = Horizontal(_FromFacing);
  const FVector Offset = End - Start;
  // Removes the part of the move along the facing. For a facing of (1,0,0) and an offset of
  // (40,50,0), this leaves (0,50,0), and the corner lies 40 units out from the start.
  const FVector Sideways = Offset - Facing * (Offset | Facing);
  const FLOAT Margin = GetVNSettings(GetHeroSettingsCache())->GrabClearance + GetClearance(_Pawn);
  // Only the horizontal size counts, so a pure height difference adds no corner. The facing is
  // level, so any height change is made on the last leg.
  if (!Facing.IsZero() && FVector(Sideways.X, Sideways.Y, 0.f).Size() > Margin) {
    Path.AddItem(Start + Facing * (Offset | Facing));
  }
  Path.AddItem(End);
  for (INT Index = 0; Index + 1 < Path.Num(); ++Index) {
    FCheckResult Hit(1.f);
    if (!World->ShapeExtentLineCheck(Hit, Source, Path[Index + 1], Path[Index], HangPathTraceFlags, Extent)) {
      if (_bDebug) DrawDebugLine(Path[Index], Path[Index + 1], FColor(255, 0, 0), FALSE, 0.f);
      return FALSE;
    }
  }
  return TRUE;
}

UBOOL FindGroundAhead(const FGloamHeroSettingsCache& _Cache, const AGloamPawn* _Pawn, const FVector& _Location,
                         const FVector& _Direction, FLOAT _Depth, FCheckResult* _OutHit) {
  UWorld* World = GetPawnWorld(_Pawn);
  // Written as a negated comparison so that a depth that is not a number is refused along with
  // zero and negative ones.
  if (!World || !(_Depth > 0.f)) return FALSE;
  const FLOAT R = GetHangBodyExtent(_Pawn).X;
  const FVector Start = _Location + _Direction * (R + GetVNSettings(_Cache)->FloorProbeMargin);
  const FVector End = Start - FVector(0.f, 0.f, _Depth);
  FMemMark Mark(GMainThreadMemStack);
  // Sweeps a flat square, as wide as the body, straight down. The stop-at-any-hit flag is taken
  // out because a steep surface may be hit before usable ground, and the loop has to see past it.
  for (const FCheckResult* Hit = World->ShapeExtentMultiLineCheck(GMainThreadMemStack, End, Start, FVector(R, R, 0.f),
                                                                  HangPathTraceFlags & ~TRACE_StopAtAnyHit,
                                                                  const_cast<AGloamPawn*>(_Pawn));
       Hit; Hit = Hit->Next) {
    if (!(Hit->Normal.Z > GetGroundAheadMinNormalZ())) continue;
    if (_OutHit) {
      *_OutHit = *Hit;
      // The other hits live on the memory stack that Mark releases on return, so the caller's copy
      // must not point at them.
      _OutHit->Next = nullptr;
    }
    return TRUE;
  }
  return FALSE;
}
