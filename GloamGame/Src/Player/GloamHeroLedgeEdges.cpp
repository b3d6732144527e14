// The hero at ledges and beams: the drop test that follows steep slopes down, the crossing of a
// ledge's stop line, the ledge edges round his feet, the climb target on an edge, and the edge stop
// the walking update runs each frame.
#include "GloamPawn_Hero.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "GloamGameVolumes.h"
#include "GloamHeroProbeQueries.h"
#include "GloamHeroSettings.h"
#include "GloamTraversalSettings.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// The animation variable that tells whether he is at a ledge.
constexpr const TCHAR* BeamNavigationActiveName = TEXT("BeamNavigation_bActive");

// Falls back to the class defaults when he carries no settings, so the result is used below
// without a null test.
const UGloamHeroSettings* LedgeHeroSettings(const AGloamPawn_Hero* _Hero) {
  return _Hero->mHeroSettings ? _Hero->mHeroSettings : GetDefault<UGloamHeroSettings>();
}

const UGloamDropSettings* LedgeDropSettings(const AGloamPawn_Hero* _Hero) {
  const UGloamHeroSettings* Settings = LedgeHeroSettings(_Hero);
  return Settings->mDropSettings ? Settings->mDropSettings : GetDefault<UGloamDropSettings>();
}

// Null when he has no component manager; each user tests for that before reading the held edge or
// the stop switch.
FGloam3CController* LedgeController(const AGloamPawn_Hero* _Hero) {
  return _Hero->m3CComponentManager ? _Hero->m3CComponentManager->Controller : nullptr;
}

FLOAT LedgeMargin(const AGloamPawn_Hero* _Hero) {
  return _Hero->mEnvironmentProbe ? _Hero->mEnvironmentProbe->GetMargin() : 0.f;
}

}  // namespace

// Returns 1 for a drop and 0 for ground that holds him. It probes down from the point; a steep hit
// moves the probe one radius downhill and it goes on with the depth left, so a slope ending on a
// floor within reach is no drop, while one running out of depth is.
INT AGloamPawn_Hero::TestDrop(const FVector& _Point, FLOAT _Depth, UBOOL _bUseExtent, INT _StepsLeft) const {
  const FTwoActorIgnoreHitFilter Filter(const_cast<AGloamPawn_Hero*>(this), nullptr);
  const FLOAT R = CylinderComponent ? CylinderComponent->CollisionRadius : 0.f;
  const FLOAT H = CylinderComponent ? CylinderComponent->CollisionHeight : 0.f;
  FVector P = _Point;
  FLOAT Depth = _Depth;
  // Each slide down a steep slope is one step; the loop is bounded by the steps given.
  for (INT Steps = _StepsLeft;; --Steps) {
    const FVector End = P - FVector(0.f, 0.f, Depth);
    FGloamProbeHit Hit;
    const UBOOL bHit = _bUseExtent ? ProbeBoxHit(P, End, FVector(R, R, 0.f), &Filter, &Hit)
                                   : ProbeLineHit(P, End, &Filter, &Hit);
    if (!bHit) return 1;
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    // Ground so low that his centre, one half height above it, would be under KillZ counts as a
    // drop, as does a kill volume below.
    if (Info && Hit.Location.Z + H < Info->KillZ) return 1;
    if (Hit.Actor && Hit.Actor->IsA(AGloamKillVolume::StaticClass())) return 1;
    const FLOAT N = Hit.Normal.Z;
    // Walkable ground ends the search with no drop. So does a normal that is level or points down,
    // since it gives no slope to slide along.
    if (N >= WalkableFloorZ || N <= 0.0001f) return 0;
    // Out of steps while still on steep ground counts as a drop. With 20 steps given, up to 21
    // probes run.
    if (Steps <= 0) return 1;
    // The depth is one budget for the whole descent: of 200, a hit 80 below leaves 120. It must be
    // reduced before P moves, as it needs the old height.
    Depth -= P.Z - Hit.Location.Z;
    P = Hit.Location + TraversalFlatUnit(Hit.Normal) * R;
  }
}

INT AGloamPawn_Hero::TestDropShallow(const FVector& _Point, UBOOL _bUseExtent) const {
  return TestDrop(_Point, LedgeDropSettings(this)->DropDepthShort, _bUseExtent, 20);
}

INT AGloamPawn_Hero::TestDropDeep(const FVector& _Point, UBOOL _bUseExtent) const {
  return TestDrop(_Point, LedgeDropSettings(this)->DropDepthLong, _bUseExtent, 20);
}

// The stop line is the edge pulled back against its flat normal by EdgeStopOffset. With an edge at
// X 100 facing +X and an offset of 30, the line is at X 70; a move from 65 to 75 crosses it and
// gives 70. The out point keeps the height of _Point and may be written even when the result is
// FALSE.
UBOOL AGloamPawn_Hero::TestEdgeCrossing(const FGloamTraversalEdge& _Edge, const FVector& _Point, FVector& _OutPoint) const {
  const FVector N = TraversalFlatUnit(_Edge.Normal);
  const FLOAT L = LedgeHeroSettings(this)->EdgeStopOffset;
  const FVector S = _Edge.Start - N * L;
  const FVector E = _Edge.End - N * L;
  // Behind the line, or behind where he stands: not crossed.
  if ((TraversalFlat(_Point - S) | N) < 0.f || (TraversalFlat(_Point - Location) | N) < 0.f) return FALSE;
  const FVector Line = TraversalFlat(E - S);
  const FLOAT Length2 = Line.SizeSquared();
  // T is not clamped, so a value outside 0 to 1 shows a crossing past an end. An edge without
  // length gives 0 instead of a division by zero.
  const FLOAT T = Length2 > 0.f ? (TraversalFlat(_Point - S) | Line) / Length2 : 0.f;
  const FVector OnLine = S + (E - S) * T;
  _OutPoint = FVector(OnLine.X, OnLine.Y, _Point.Z);
  if (T >= 0.f && T <= 1.f) return TRUE;
  const FVector Near = T < 0.f ? S : E;
  const FLOAT Step = TraversalFlat(_Point - Location).Size();
  // Past an end it still counts if the overshoot is no longer than this move plus the margin: a
  // move of 8 with a margin of 2 allows 10.
  return TraversalFlat(_OutPoint - Near).Size() <= Step + LedgeMargin(this);
}

// Appends to _Out and tells whether this call added anything. An edge held by the controller
// replaces the search entirely. A radius of exactly -1 means twice his collision radius.
UBOOL AGloamPawn_Hero::CollectLedgeEdges(TArray<FGloamTraversalEdge>& _Out, const FVector& _Direction, FLOAT _Radius) {
  if (const FGloam3CController* Controller = LedgeController(this); Controller && Controller->bHoldsEdge) {
    _Out.AddItem(Controller->HeldEdge);
    return TRUE;
  }
  UGloamEnvironmentProbeComponent* Probe = mEnvironmentProbe;
  if (!Probe || Probe->IsPendingKill()) return FALSE;
  Probe->RebuildPointLists();
  const FLOAT R = CylinderComponent ? CylinderComponent->CollisionRadius : 0.f;
  const FLOAT H = CylinderComponent ? CylinderComponent->CollisionHeight : 0.f;
  const FLOAT G = Probe->GetMargin();
  const FVector U = TraversalFlatUnit(_Direction);
  const FVector Feet = Location - FVector(0.f, 0.f, H);
  const FTwoActorIgnoreHitFilter Filter(this, nullptr);
  FGloamProbeHit Hit;
  const FVector From = Feet + U * R;
  // Ground height one radius ahead of the feet, or the lower end of the trace if nothing is hit.
  // The search centre lies halfway between it and the feet.
  const FLOAT M = ProbeLineHit(From, From - FVector(0.f, 0.f, 2.f * H), &Filter, &Hit) ? Hit.Location.Z : From.Z - 2.f * H;
  const FVector Centre(Feet.X, Feet.Y, (M + Feet.Z) * 0.5f);
  const FLOAT Radius = _Radius == -1.f ? 2.f * R : _Radius;
  TArray<FGloamGuidancePoint> Found;
  Probe->CollectPoints(Found, Centre, Radius, Abs(Centre.Z - M) + 20.f, FALSE);
  const FLOAT MaxSlope = LedgeMaxSlope;
  const FLOAT DropDepth = LedgeDropSettings(this)->LedgeDropDepth + G;
  const INT Before = _Out.Num();
  for (const FGloamGuidancePoint& Edge : Found) {
    if (Edge.Kind != TEK_Segment || !(Edge.Flags & (TEF_LedgeOrPipe | TEF_Railing | TEF_Ledge))) continue;
    if (Abs(Edge.GetDirection().Z) >= MaxSlope) continue;
    FVector P;
    ProjectPointOnSegment(Edge.Start, Edge.End, Feet, P);
    // Drops edges he has left behind, with one radius of allowance along his direction. With a
    // radius of 30 and feet 20 past the edge, moving outward gives 10 and keeps it; moving back
    // gives -10 and drops it.
    if (((P - Feet + U * R) | Edge.Normal) <= 0.f) continue;
    const FVector Q = P + Edge.Normal * (R + G);
    // A flagged ledge is taken as it is; other edges need a real drop just beyond them, one radius
    // plus the margin out.
    if ((Edge.Flags & TEF_Ledge) || Edge.Flags0 || TestDrop(Q, DropDepth, FALSE, 20)) _Out.AddItem(Edge);
  }
  return _Out.Num() > Before;
}

// Writes _OutPoint only on success. The edge must belong to an actor that is not static, face
// within 45 degrees of the direction (for unit vectors), and have ground beyond it.
UBOOL AGloamPawn_Hero::FindEdgeClimbTarget(const FGloamTraversalEdge& _Edge, const FVector& _Direction,
                                           FVector& _OutPoint) const {
  const AActor* Attached = Cast<AActor>(_Edge.Owner);
  if (!Attached || Attached->bStatic || (_Edge.Flags & TEF_Ledge) || _Edge.Flags0) return FALSE;
  if ((_Edge.Normal | _Direction) < 0.70710677f) return FALSE;
  // Where the edge meets the vertical plane through him across the direction.
  const FVector PlaneNormal = (_Direction ^ FVector(0.f, 0.f, 1.f)).SafeNormal();
  const FLOAT A = (_Edge.Start - Location) | PlaneNormal;
  const FLOAT B = (_Edge.End - Location) | PlaneNormal;
  // Signed distances of the ends from the plane: the same sign means no meeting, and equal values
  // would divide by zero. With 30 and -10 the meeting lies 30/40, or 0.75, along the edge.
  if (A * B > 0.f || A == B) return FALSE;
  const FVector Meet = _Edge.Start + (_Edge.End - _Edge.Start) * (A / (A - B));
  const UGloamHeroSettings* Settings = LedgeHeroSettings(this);
  const FVector T = Meet + _Direction * Settings->ClimbForwardDistance;
  if (TestDrop(T, LedgeDropSettings(this)->DropDepthLong, FALSE, 20)) return FALSE;
  const FLOAT H = CylinderComponent ? CylinderComponent->CollisionHeight : 0.f;
  const FLOAT G = LedgeMargin(this);
  // The way to the edge must be free for a crouched body lifted off the floor. With a crouched
  // half height of 50 and a margin of 2, the cylinder spans 4 to 100 above his feet.
  const FVector Start(Location.X, Location.Y, Location.Z - H + Settings->mCrouchedHalfHeight + G);
  const FVector Far = Meet + _Direction * (G + Settings->mCollisionRadius);
  const FTwoActorIgnoreHitFilter Filter(const_cast<AGloamPawn_Hero*>(this), nullptr);
  if (ProbeCylinderHit(Start, FVector(Far.X, Far.Y, Start.Z), Settings->mCollisionRadius,
                       Settings->mCrouchedHalfHeight - G, &Filter)) {
    return FALSE;
  }
  _OutPoint = T + FVector(0.f, 0.f, Settings->mStandingHalfHeight);
  return TRUE;
}

// Edge, flag and animation variable are worked out anew on each call, so outside walking and
// falling they end up cleared. _Velocity changes only if a crossed edge stops him.
void AGloamPawn_Hero::ApplyBeamEdgeStop(FVector& _Velocity, FLOAT _DeltaTime) {
  mLedgeEdge = FGloamTraversalEdge();
  mLedgeEdge.Kind = TEK_Segment;
  mHeroFlags &= ~HEROFLAG_AtLedge;
  INT Was = 0;
  // The animation variable doubles as the memory of the last call and widens the range below.
  if (Mesh) Mesh->GetAnimVariableInt(FName(BeamNavigationActiveName), Was);
  INT Now = 0;
  if (Physics == PHYS_Walking || Physics == PHYS_Falling) {
    // Standing still keeps the last direction, so the edge search does not swing with his facing;
    // it is forgotten once no edge is found.
    if (Abs(_Velocity.X) >= 1e-4f || Abs(_Velocity.Y) >= 1e-4f || Abs(_Velocity.Z) >= 1e-4f) mLastMoveDirection = _Velocity;
    const FVector Direction = mLastMoveDirection.IsZero() ? Rotation.Vector() : mLastMoveDirection.SafeNormal();
    TArray<FGloamTraversalEdge> Edges;
    if (!CollectLedgeEdges(Edges, Direction, -1.f)) {
      mLastMoveDirection = FVector();
    } else {
      const UGloamHeroSettings* Settings = LedgeHeroSettings(this);
      const FGloam3CController* Controller = LedgeController(this);
      const UBOOL bSwitch = Controller && Controller->bEdgeStop;
      const FLOAT G = LedgeMargin(this);
      const FLOAT H = CylinderComponent ? CylinderComponent->CollisionHeight : 0.f;
      const FVector Feet = Location - FVector(0.f, 0.f, H);
      FVector Target = Location + _Velocity * _DeltaTime;
      UBOOL bStop = FALSE;
      for (const FGloamTraversalEdge& Edge : Edges) {
        const UBOOL bStopsHere = bSwitch || (Edge.Flags & TEF_Ledge);
        // He enters at half the distance and leaves at the full one, so the state does not
        // flicker. With 40 and a margin of 2, that is 22 to enter and 42 to stay.
        const FLOAT Side = (Was ? Settings->EdgeSideDistance : Settings->EdgeSideDistance * 0.5f) + G;
        if (((Feet - Edge.Start) | -Edge.Normal) <= Side) {
          Now = 1;
          if (bStopsHere) mHeroFlags |= HEROFLAG_AtLedge;
          else mHeroFlags &= ~HEROFLAG_AtLedge;
        }
        FVector Crossing;
        // Target may already have been pulled back by an earlier edge, so each later edge tests
        // the corrected move.
        if (!TestEdgeCrossing(Edge, Target, Crossing)) continue;
        mLedgeEdge = Edge;
        if (!bStopsHere) continue;
        bStop = TRUE;
        FVector StopPoint;
        if (Controller && Controller->GetEdgeStopPoint(Edge, Location, StopPoint)) {
          const FVector N = TraversalFlatUnit(Edge.Normal);
          const FVector S = Edge.Start - N * Settings->EdgeStopOffset;
          const FVector E = Edge.End - N * Settings->EdgeStopOffset;
          FVector OnLine;
          ProjectPointOnLine(FVector(S.X, S.Y, 0.f), FVector(E.X, E.Y, 0.f), FVector(Location.X, Location.Y, 0.f), OnLine);
          Target = FVector(OnLine.X, OnLine.Y, Location.Z);
        } else {
          Target = Crossing;
        }
        if (TraversalFlat(Target - Location).SizeSquared() < 1e-8f) break;
      }
      // Rewritten so that this same time step ends at Target: 5 units in 0.05 seconds gives 100.
      if (bStop && _DeltaTime > 0.f) _Velocity = (Target - Location) / _DeltaTime;
    }
  }
  if (Now != Was && Mesh) Mesh->SetAnimVariableInt(FName(BeamNavigationActiveName), Now);
}
