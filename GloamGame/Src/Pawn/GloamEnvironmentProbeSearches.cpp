// The probe's per-frame searches: the gap jump, the vertical-navigation target and the traversal
// point, each confirmed by the game's shape sweeps.
#include "Pawn/GloamEnvironmentProbeComponent.h"

#include "CollisionQuery.h"
#include "Debug/GloamDebugDraw.h"
#include "GJKGeom.h"
#include "GloamGuidance.h"
#include "GloamMathHelpers.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CGapJump.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnClass.h"
#include "UnWorld.h"

#include <cmath>

namespace {

// The searches' sweeps: the blocking set with the world, the game's channel.
constexpr DWORD SearchChannels = GCC_BlockingAndWorld;
// Shared by SweepHits and the gap's own box check, so that both test against the same channel.
constexpr BYTE SearchChannel = 3;

// X and Y kept, Z dropped, and made a unit vector (zero when too short).
FVector Flatten(const FVector& _V) {
  // For example (3, 4, 7) has a squared flat length of 25 and gives (0.6, 0.8, 0). A vector
  // already of unit length is returned as it is, without a square root or rounding.
  const FLOAT Size2 = _V.X * _V.X + _V.Y * _V.Y;
  if (Size2 == 1.f) return FVector(_V.X, _V.Y, 0.f);
  if (Size2 < 1e-8f) return FVector(0.f, 0.f, 0.f);
  const FLOAT Inv = 1.f / std::sqrt(Size2);
  return FVector(_V.X * Inv, _V.Y * Inv, 0.f);
}

FLOAT Dist2D(const FVector& _A, const FVector& _B) {
  const FLOAT Dx = _A.X - _B.X, Dy = _A.Y - _B.Y;
  return std::sqrt(Dx * Dx + Dy * Dy);
}

// The gap jump and vertical-navigation searches start here, so they find nothing for a hero that
// has no AGloamPlayerController.
AGloamPawn_Hero* PlayerHero(AActor* _Owner) {
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Owner);
  return Hero && Cast<AGloamPlayerController>(Hero->Controller) ? Hero : nullptr;
}

FVector ViewDirection(const AGloamPawn_Hero& _Hero) {
  FVector Location;
  FRotator Rotation = _Hero.Rotation;
  // Only the rotation is used. Without a controller the pawn's own rotation stands in for the
  // view.
  if (_Hero.Controller) _Hero.Controller->GetPlayerViewPoint(Location, Rotation);
  return Rotation.Vector();
}

// A sweep of an upright cylinder (built round the origin) that hits something blocking.
UBOOL SweepHits(AActor* _Source, const FVector& _Start, const FVector& _End, FLOAT _Radius, FLOAT _HalfHeight,
                FCheckResult* _OutHit = nullptr, AActor* _Ignore = nullptr) {
  if (!GWorld) return FALSE;
  // A negative half height becomes 0, which sweeps a flat disc. ProbeLandingFloor asks for one on
  // purpose, and a caller that takes a step height off a short body may end up with one.
  const FGJKGeomCylinder Shape(_Radius, Max(_HalfHeight, 0.f), FMatrix::Identity);
  FCheckResult Hit(1.f);
  // The check takes the end before the start and returns true when nothing was hit, hence the
  // negation below.
  const UBOOL bClear = GWorld->GloamMultiLineCheck(Hit, _Source, _End, _Start, Shape,
                                                   MapCollisionChannelsToTraceFlags(SearchChannels), SearchChannel,
                                                   nullptr, _Ignore);
  // Copied out after a clear sweep too, so a caller must go by the return value before it reads
  // the hit.
  if (_OutHit) *_OutHit = Hit;
  return !bClear;
}

// The end's height off the view's axis as the view projects it (-1 to 1 across the view).
FLOAT ViewOffset(const AGloamPawn_Hero& _Hero, const FVector& _Point) {
  FVector Location = _Hero.Location;
  FRotator Rotation = _Hero.Rotation;
  if (_Hero.Controller) _Hero.Controller->GetPlayerViewPoint(Location, Rotation);
  const FVector Forward = Rotation.Vector();
  const FVector To = _Point - Location;
  const FLOAT Depth = To | Forward;
  // A point beside or behind the eye has no usable projection. The huge value exceeds any sensible
  // limit, so the caller drops it.
  if (Depth <= 1e-4f) return 1e30f;
  const FVector Up = (Forward ^ FVector(0.f, 0.f, 1.f)) ^ Forward;
  // This is the tangent of the vertical angle: 50 units above the axis at a depth of 100 gives
  // 0.5, and so does 50 below. Sideways distance does not count. Looking straight up or down
  // leaves no up vector, and the result is 0.
  return std::fabs((To | Up.SafeNormal()) / Depth);
}

// Read from the class default object, so these values are the same for every hero, unlike the gap
// jump's, which are looked up through the hero's own settings.
const UGloam3CSettings_VN* VNSettings() { return UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>(); }

}  // namespace

// Closeness to the view line decides and distance along it mostly breaks ties. With a reach of 400
// and a box 100 wide, a contact 10 off the line and 200 along it gets F = 0.8 and D = 0.5, so 400
// * 0.8 + 0.5 = 320.5. D can never add more than 1, which 0.125 units of sideways offset already
// outweigh here.
FLOAT FGloamGapJumpScorer::Score(const FVector& _Origin, const FVector& _Direction, const FGloamGuidancePoint& /*_Point*/,
                                 const FVector& _Contact) const {
  FVector OnLine;
  ProjectPointOnLine(_Origin, _Origin + _Direction, _Contact, OnLine);
  const FLOAT Lateral = Dist2D(_Contact, OnLine);
  const FLOAT HalfWidth = mQuery.mBoxWidth * 0.5f;
  FLOAT F = 1.f - Lateral / HalfWidth;
  FLOAT D = 1.f - Dist2D(_Origin, OnLine) / mReach;
  // A value that is not a number (a box of no width, no reach) counts nothing.
  F = F == F ? Clamp(F, 0.f, 1.f) : 0.f;
  D = D == D ? Clamp(D, 0.f, 1.f) : 0.f;
  return mReach * F + D;
}

// ----------------------------------------------------------------------------------------------
// Gap jump.

UBOOL UGloamEnvironmentProbeComponent::ProbeLandingFloor(const FGloamGuidancePoint& _Landing, FVector& _Point, INT _Level,
                                                         const FVector& _Feet) {
  // Checks that the hero fits at _Point, a body centre, and moves the point when he does not. Each
  // failed round pulls it to where a sweep from above the landing edge stops, then tries again one
  // level lower. Level 1 gives up, so a call with 20 makes at most 19 tries. _Point may have been
  // moved even when the answer is FALSE.
  AGloamPawn_Hero* Hero = PlayerHero(GetOwner());
  if (!Hero || _Level <= 1) return FALSE;
  const UGloam3CSettings_GapJump* S = GetGapJumpSettings(Hero->mHeroSettings);
  const FLOAT Margin = GetMargin();
  const FVector Extent = Hero->GetCylinderExtent();
  const FLOAT Radius = Extent.X + 0.1f;
  const FLOAT Height = Hero->GetStandingCollisionExtent().Z + 0.1f;
  FCheckResult Hit(1.f);
  const FVector Up(0.f, 0.f, Height);
  // The disc passes through the standing body's height above and below the point. No hit means
  // that nothing is in the way there, and the point is kept.
  if (!SweepHits(Hero, _Point + Up, _Point - Up, Radius, 0.f, &Hit)) return TRUE;
  const FLOAT Slope = (Hero->mHeroSettings ? Hero->mHeroSettings->mSlopeAngle : 30.f) * 0.017453292f;
  // A hit is still accepted when it is walkable floor that is low enough. The limit is the rise of
  // the allowed slope over the radius plus the inset: 50 units at 30 degrees allow about 28.9,
  // plus the margin, above _Feet. A time of 0 means the disc started inside something, so its
  // normal is not relied on.
  if (Hit.Time > 0.f && Hit.Normal.Z >= Hero->WalkableFloorZ &&
      Hit.Location.Z - _Feet.Z < (Radius + S->mLandingInset) * std::tan(Slope) + Margin) {
    return TRUE;
  }
  // The normal points out over the gap, so subtracting it moves the start inwards from the middle
  // of the landing edge.
  const FVector Mid = (_Landing.Start + _Landing.End) * 0.5f - _Landing.Normal * S->mLandingInset +
                      FVector(0.f, 0.f, Height + Margin);
  FCheckResult Down(1.f);
  if (SweepHits(Hero, Mid, _Point, Extent.X, Extent.Z, &Down) && Down.Time > 0.f) {
    _Point = Down.Location;
    return ProbeLandingFloor(_Landing, _Point, _Level - 1, _Feet);
  }
  return FALSE;
}

// Pairs a take-off edge with a landing edge and accepts the first pair that passes every test, in
// the order Evaluate returned them. It gives 1 and fills mGapJump then. Otherwise it gives 0 and
// leaves mGapJump as it was.
INT UGloamEnvironmentProbeComponent::FindGapJump(UBOOL _bRunning) {
  AGloamPawn_Hero* Hero = PlayerHero(GetOwner());
  if (!Hero) return 0;
  const UGloam3CSettings_GapJump* S = GetGapJumpSettings(Hero->mHeroSettings);
  const FLOAT Margin = GetMargin();
  const UBOOL bRuns = Hero->Velocity.Size() >= S->mRunSpeed;
  const FLOAT Reach = _bRunning && bRuns ? S->mRunReach : S->mReach;
  const FVector Extent = Hero->GetCylinderExtent();
  const FLOAT R = Extent.X + 0.1f;
  const FVector D = Flatten(ViewDirection(*Hero));
  const FVector F = Hero->GetFeetLocation();
  // Starting one radius behind the feet keeps an edge directly under the hero within the query.
  // The ranges below add R again, so the reach ahead of the feet is not shortened.
  const FVector O = F - D * R;
  const FVector Up(0.f, 0.f, 1.f);
  const FLOAT Step = Hero->MaxStepHeight;
  const FLOAT Height = Hero->GetStandingCollisionExtent().Z;

  TArray<FGloamGuidanceResult> Results;
  const FGloamGapJumpScorer Scorer(S->mQuery, Reach + S->mMaxGap + R);
  if (!Evaluate(Results, S->mQuery, O, D, Margin + Reach + S->mMaxGap + R, Margin + S->mMinRise, Margin + S->mMaxRise,
                Scorer, 0, 0)) {
    return 0;
  }
  // These point into Results, which must not change while they are in use.
  TArray<const FGloamGuidanceResult*> TakeOffs, Landings;
  for (const FGloamGuidanceResult& Result : Results) {
    // An edge facing the way the hero looks is one he would leave, and an edge facing him is one
    // he would land on. Looking along +X, a normal of (1, 0, 0) goes to the take-offs and (-1, 0,
    // 0) to the landings. Only take-offs are limited to a step above the feet here; landings have
    // their height tested later as a rise.
    if ((Result.Normal | D) >= 0.f) {
      if (Result.mContact.Z <= F.Z + Step + 1e-8f) TakeOffs.AddItem(&Result);
    } else {
      Landings.AddItem(&Result);
    }
  }
  const FLOAT MinGap = S->mMinGap + Margin, MaxGap = Margin + S->mMaxGap;
  for (const FGloamGuidanceResult* A : TakeOffs) {
    const FVector& C = A->mContact;
    const FVector& N = A->Normal;
    const FLOAT NC = N | C;
    // The feet must be behind the take-off edge's plane. With N along +X and the contact at X =
    // 100, feet at 80 give -20 and pass, while feet at 120 are already past the edge.
    if ((N | F) - NC >= 0.f) continue;
    for (const FGloamGuidanceResult* B : Landings) {
      const FVector& Bc = B->mContact;
      const FVector& M = B->Normal;
      const FLOAT G = M | Bc;
      // At least one end of the landing edge must lie beyond the take-off plane.
      if (!((N | B->Start) - NC > 0.f || (N | B->End) - NC > 0.f)) continue;
      const FVector Ahead = Hero->Location + D * R;
      // The hero's front and the take-off contact must both be on the open side of the landing
      // edge, or he would already be over it.
      if (!((M | Ahead) - G > 0.f && (M | C) - G > 0.f)) continue;
      const FLOAT Gap2 = (Bc.X - C.X) * (Bc.X - C.X) + (Bc.Y - C.Y) * (Bc.Y - C.Y);
      if (Gap2 < MinGap * MinGap || Gap2 > MaxGap * MaxGap) continue;
      // E lies inside the landing at edge height, and L is the body centre of a hero standing
      // there.
      const FVector E = Bc - M * S->mLandingInset;
      FVector L = E + Up * Height;
      if ((C - F).SizeSquared() > (Margin + Reach) * (Margin + Reach)) continue;
      const FLOAT Rise = L.Z - Hero->Location.Z;
      if (Rise < S->mMinRise - Margin || Rise > S->mMaxRise + Margin) continue;
      // Added after the rise test, so that the lift does not count as part of the rise.
      L.Z += Margin;
      // L may come back moved, and every test from here on uses the moved point. The next line
      // therefore makes sure that it is still beyond the take-off plane.
      const UBOOL bFloor = ProbeLandingFloor(*B, L, 20, F);
      if ((N | L) - NC <= 0.f) continue;
      FVector T = C, OnLine;
      FLOAT Ta = 0.f, Tb = 0.f;
      // T is where the take-off edge comes closest to the straight line from the feet to the
      // landing. If the two lines give no such point, the edge's contact is used.
      if (!ClosestPointsBetweenLines(A->Start, A->End, F, L, T, OnLine, Ta, Tb)) T = C;
      T.Z += Margin;
      // Within one radius of the take-off there is no run-up left to check.
      if (Dist2D(F, T) > R) {
        // Raising the centre by half a step and shortening the half height by as much lifts the
        // bottom by a whole step and leaves the top in place. With a half height of 80 and a step
        // of 30, the sweep covers -50 to 80 about the hero's location, so ledges he can step over
        // do not block it.
        const FVector From = Hero->Location + Up * (Step * 0.5f);
        const FVector To = T + Up * (Height + Step * 0.5f);
        if (mCacheFlags & CACHE_DebugGapJump) {
          DrawDebugPoint(T, FColor(255, 255, 0), 16.f, FALSE, -1.f);
          DrawDebugLine(From, To, FColor(255, 255, 0), FALSE, -1.f);
        }
        if (SweepHits(Hero, From, To, Extent.X, Extent.Z - Step * 0.5f)) continue;
      }
      const FVector GapTop = (L + C) * 0.5f + Up * (Height + 0.1f);
      // A flat box is dropped through the middle of the gap to mClearanceDepth below the lower
      // side. Anything it hits rejects the pair, since the gap is then filled or too shallow.
      const FVector GapBottom(GapTop.X, GapTop.Y, Min(C.Z, L.Z) - S->mClearanceDepth);
      if (GWorld) {
        const FGJKGeomBox Flat(R, R, 0.f, FMatrix::Identity);
        FCheckResult Hit(1.f);
        if (!GWorld->GloamMultiLineCheck(Hit, Hero, GapBottom, GapTop, Flat, MapCollisionChannelsToTraceFlags(SearchChannels),
                                         SearchChannel)) {
          continue;
        }
      }
      // A short gap can be jumped at any speed, but a wider one needs the hero to be moving at
      // mRunSpeed or more. That depends on his velocity alone, not on _bRunning.
      const UBOOL bWalkable = std::sqrt(Gap2) <= Margin + S->mMaxWalkGap;
      if (!bFloor || !(bWalkable || bRuns)) continue;
      mGapJump.mLandingPoint = L;
      mGapJump.mEdgePoint = E;
      const UGloamHeroSettings* HS = Hero->mHeroSettings;
      const UBOOL bOpposite = HasOppositeEdge(*B, E, HS ? HS->mOppositeEdgeNear : 20.f, HS ? HS->mOppositeEdgeFar : 100.f);
      // Only bit 0 is replaced; the other flags keep their values.
      mGapJump.mFlags = (mGapJump.mFlags & ~1u) | (bOpposite ? 1u : 0u);
      return 1;
    }
  }
  return 0;
}

const FGloamGapJump* UGloamEnvironmentProbeComponent::GetGapJump() {
  // The bit is set after a failed search too, so a miss is not searched for again until the bit is
  // cleared. The pointer returned is to a member that a later search overwrites.
  if (!(mCacheFlags & CACHE_GapJump)) {
    mGapJumpState = (BYTE)FindGapJump(FALSE);
    mCacheFlags |= CACHE_GapJump;
  }
  return mGapJumpState == 1 ? &mGapJump : nullptr;
}

// ----------------------------------------------------------------------------------------------
// Vertical navigation.

UBOOL UGloamEnvironmentProbeComponent::IsSingleVNavEdgeAt(const FVector& _Point, FLOAT _Tolerance) const {
  TArray<const FGloamGuidancePoint*> Touching;
  GetEdgesTouchingPoint(Touching, _Point, _Tolerance);
  INT Count = 0;
  // Each comparison adds 0 or 1. An edge tested at its own end is expected to count itself, so a
  // second one means that another edge joins there and the end is not free.
  for (const FGloamGuidancePoint* Edge : Touching) Count += Edge->SubKind == 3;
  return Count <= 1;
}

BYTE UGloamEnvironmentProbeComponent::SearchVNavTarget(const FVector& _Direction, const FGloamGuidancePoint* _Current,
                                                       INT _Kind, UBOOL _bSecondBand) {
  AGloamPawn_Hero* Hero = PlayerHero(GetOwner());
  if (!Hero) return 0;
  // The second height band serves only a search that starts without a current point.
  if (_bSecondBand && _Current) return 0;
  const UGloam3CSettings_VN* V = VNSettings();
  const FVector D = Flatten(_Direction);
  const FVector F = Hero->GetFeetLocation();
  const FVector O = F - D * V->mBackOffset;
  const FLOAT Low = _bSecondBand ? V->mSecondBandLow : V->mBandLow;
  const FLOAT High = _bSecondBand ? V->mSecondBandHigh : V->mBandHigh;
  FGloamMoveRequest Scorer;
  FGloamMoveRequest::Init(Scorer, V->mQuery, V->mBackOffset + V->mTargetRange, Low, High, FALSE);
  TArray<FGloamGuidanceResult> Results;
  if (!Evaluate(Results, V->mQuery, O, D, V->mTargetRange + V->mBackOffset, Low, High, Scorer, 0,
                (mCacheFlags & CACHE_VNReserved) ? 1 : 0)) {
    return 0;
  }
  const FVector Loc = Hero->Location;
  if (_Current) {
    // Chaining from a current point: the scan stops at the first candidate that passes near its
    // reference end and selects nothing (what such a call should pick is open).
    if (_Kind < 0 || _Kind > 2) return 0;
    const FVector Ref = _Kind == 0 ? (_Current->Start.Z >= _Current->End.Z ? _Current->Start : _Current->End)
                                   : (_Current->Start.Z < _Current->End.Z ? _Current->Start : _Current->End);
    for (const FGloamGuidanceResult& Result : Results) {
      if (Result.SubKind != 3 || Result.IsSameEdge(*_Current)) continue;
      FVector Near;
      ProjectPointOnSegment(Result.Start, Result.End, Ref, Near);
      if ((Near - Ref).Size() <= V->mLinkDistance) break;
    }
    return 0;
  }
  const FGloamGuidanceResult* Best = nullptr;
  FVector BestEnd;
  FLOAT BestDistance = 0.f;
  const AGloamPlayerController* PC = Cast<AGloamPlayerController>(Hero->Controller);
  for (const FGloamGuidanceResult& Result : Results) {
    if (Result.SubKind != 3) continue;
    const FVector ToFirst = Result.Start - Loc;
    // Edges whose start lies behind the search direction are dropped.
    if (D.X * ToFirst.X + D.Y * ToFirst.Y < 0.f) continue;
    const UBOOL bStartUpper = Result.Start.Z >= Result.End.Z;
    const FVector& Upper = bStartUpper ? Result.Start : Result.End;
    const FVector& Lower = bStartUpper ? Result.End : Result.Start;
    const FVector Away = Flatten(Result.Normal);
    const FVector FromHero = Flatten(Result.Start - Loc);
    // A normal pointing away from the hero puts him on the upper side, so he enters at the top.
    // With the edge ahead on +X, a normal of (1, 0, 0) picks the upper end, and (-1, 0, 0) or a
    // sideways one picks the lower.
    const FVector End = (Away | FromHero) > 0.f ? Upper : Lower;
    if (Dist2D(End, Loc) > V->mTargetRange) continue;
    const FLOAT Rise = End.Z - F.Z;
    if (Rise < V->mMinRise || Rise > V->mMaxRise) continue;
    if (!IsSingleVNavEdgeAt(End, V->mLinkDistance)) continue;
    // With a traversal point on offer, the end must lie near the view's axis.
    if (PC && GetTraversalPoint() && ViewOffset(*Hero, End) > V->mMaxViewOffset) continue;
    // The range test above is flat, but the choice uses the full distance, so height counts. On a
    // tie the earlier result stays.
    const FLOAT Distance = (End - Loc).Size();
    if (!Best || Distance < BestDistance) {
      Best = &Result;
      BestEnd = End;
      BestDistance = Distance;
    }
  }
  if (!Best) return 0;
  const FLOAT Margin = GetMargin();
  const FVector Extent = Hero->GetCylinderExtent();
  const FLOAT HalfHeight = Extent.Z - Margin * 0.5f;
  const FVector From = Hero->Location + FVector(0.f, 0.f, Hero->CrouchHeight + Margin * 0.5f);
  // The body is placed off the edge along its normal, with its bottom one margin above the end.
  // With a half height of 79 and a margin of 2, the centre is 81 above it.
  const FVector To = BestEnd + Best->Normal * V->mApproachOffset + FVector(0.f, 0.f, HalfHeight + Margin);
  // The edge's owner is ignored, or the object to be climbed could block the way to itself. If the
  // nearest target is blocked the search ends with nothing; the next nearest is not tried.
  if (SweepHits(Hero, From, To, Extent.X - Margin * 0.5f, HalfHeight, nullptr, Cast<AActor>(Best->Owner))) return 0;
  // Copied because Best points into the local Results. The list link is cleared since the copy
  // belongs to no list.
  mVNavTarget = *Best;
  mVNavTarget.NextInList = nullptr;
  mVNavTargetMark = 0;
  return 1;
}

const FGloamGuidancePoint* UGloamEnvironmentProbeComponent::FindVNavTarget(const FVector& _Direction,
                                                                           const FGloamGuidancePoint* _Current,
                                                                           INT _Kind) {
  // One answer is kept whatever the arguments. Only the first call after the bit is cleared uses
  // its direction, current point and kind, and later calls get the same result. The second band is
  // tried only when the first finds nothing.
  if (!(mCacheFlags & CACHE_VNavTarget)) {
    BYTE State = SearchVNavTarget(_Direction, _Current, _Kind, FALSE);
    if (State != 1) State = SearchVNavTargetSecondBand(_Direction, _Current, _Kind);
    mVNavTargetState = State;
    mCacheFlags |= CACHE_VNavTarget;
  }
  return mVNavTargetState == 1 ? &mVNavTarget : nullptr;
}

const FGloamGuidancePoint* UGloamEnvironmentProbeComponent::FindVNavTargetFromView(const FGloamGuidancePoint* _Current,
                                                                                   INT _Kind) {
  AGloamPawn_Hero* Hero = PlayerHero(GetOwner());
  if (!Hero) return nullptr;
  // Flattening drops the pitch, so looking up or down does not change the direction searched.
  return FindVNavTarget(Flatten(ViewDirection(*Hero)), _Current, _Kind);
}

// ----------------------------------------------------------------------------------------------
// Traversal.

UBOOL UGloamEnvironmentProbeComponent::FindTraversalPoint(FVector& /*_Out*/) {
  // The traversal test and its candidate collection belong to the hero's traversal code, which
  // has no such test here: nothing is found.
  return FALSE;
}

const FVector* UGloamEnvironmentProbeComponent::GetTraversalPoint() {
  // The state is stored apart from the point, so a cached miss returns null without another
  // search.
  if (!(mCacheFlags & CACHE_TraversalPoint)) {
    mTraversalPointState = FindTraversalPoint(mTraversalPoint) ? 1 : 0;
    mCacheFlags |= CACHE_TraversalPoint;
  }
  return mTraversalPointState == 1 ? &mTraversalPoint : nullptr;
}

const FGloamTraversalSweep& UGloamEnvironmentProbeComponent::GetTraversalSweep() {
  // The bit is set only when the owner is a hero. Any other owner gets a freshly reset result on
  // each call. A plain cast is used here, so a hero without a player controller is swept as well.
  if (!(mCacheFlags & CACHE_TraversalSweep)) {
    mTraversalSweep = FGloamTraversalSweep();
    // Once a frame the hero sweeps from where he stands over his probe's reach.
    if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetOwner())) {
      mTraversalSweep.bFound = Hero->TraversalSweep(Hero->Location, Hero->GetTraversalReach(), &mTraversalSweep.mResult,
                                                    (Hero->mHeroFlags & HEROFLAG_DebugTraversal) != 0);
      mCacheFlags |= CACHE_TraversalSweep;
    }
  }
  return mTraversalSweep;
}
