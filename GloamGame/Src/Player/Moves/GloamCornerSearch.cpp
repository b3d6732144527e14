#include "Moves/GloamCornerSearch.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamHeadHeightComponent.h"
#include "Gloam3CSettingsCornerLock.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "3C/Gloam3CHelpers.h"
#include "Moves/GloamCornerLock.h"
#include "UnPrimitiveComponent.h"

#include <cmath>

namespace {

// Within this of a horizontal turn, two walls count as turning away from each other.
constexpr FLOAT ForwardMaxNormalDot = 0.70710677f;
// Edges this close in direction (cosine) run alike.
constexpr FLOAT SameDirectionDot = 0.99619472f;
constexpr FLOAT NearbyEdgeRadius = 10.f;

// (Value - From) / (To - From) kept to 0..1; a range of no width is a step at From.
FLOAT Ramp(FLOAT _Value, FLOAT _From, FLOAT _To) {
  const FLOAT Width = _To - _From;
  if (Width == 0.f) return _Value >= _From ? 1.f : 0.f;
  return Clamp01((_Value - _From) / Width);
}

UBOOL NearOnAxes(const FVector& _A, const FVector& _B, FLOAT _Tolerance, UBOOL _bWithZ) {
  return Abs(_A.X - _B.X) <= _Tolerance && Abs(_A.Y - _B.Y) <= _Tolerance && (!_bWithZ || Abs(_A.Z - _B.Z) <= _Tolerance);
}

UBOOL SharesEndPoint(const FGloamTraversalEdge& _A, const FGloamTraversalEdge& _B, FLOAT _Tolerance, UBOOL _bWithZ) {
  for (const FVector* P : {&_A.Start, &_A.End}) {
    if (NearOnAxes(*P, _B.Start, _Tolerance, _bWithZ) || NearOnAxes(*P, _B.End, _Tolerance, _bWithZ)) return TRUE;
  }
  return FALSE;
}

// The crouched eye of the hero (his location raised by the settings' crouched eye height).
FVector CrouchedEye(const AGloamPawn_Hero* _Hero) {
  if (!_Hero) return FVector();
  const FLOAT Height = _Hero->mHeroSettings ? _Hero->mHeroSettings->mCrouchedEyeHeight : _Hero->BaseEyeHeight;
  return _Hero->Location + FVector(0.f, 0.f, Height);
}

// The eye height the hero has now above his location.
FLOAT CurrentEyeHeight(const AGloamPawn_Hero* _Hero) {
  const UGloamHeadHeightComponent* Height = _Hero ? _Hero->mHeadHeightComponent : nullptr;
  return Height ? Height->GetCurrentHeight() : (_Hero ? _Hero->EyeHeight : 0.f);
}

FLOAT HalfHeightOf(const AGloamPawn_Hero* _Hero) {
  return _Hero && _Hero->CylinderComponent ? _Hero->CylinderComponent->CollisionHeight : 0.f;
}

// Vertical enough for a corner: within the settings' angle of the vertical.
UBOOL IsEdgeUpright(const FGloamTraversalEdge& _Edge, const UGloam3CSettings_CornerLock& _Settings) {
  return std::fabs(_Edge.GetDirection().Z) >= std::cos(_Settings.CachedAngle * DEG_TO_RAD);
}

// The closest points of the lines P1 + s d1 and P2 + t d2; FALSE when they are parallel.
UBOOL ClosestPointsOfLines(const FVector& _P1, const FVector& _D1, const FVector& _P2, const FVector& _D2, FVector& _OutA,
                           FVector& _OutB) {
  const FVector R = _P1 - _P2;
  const FLOAT A = _D1 | _D1, B = _D1 | _D2, C = _D2 | _D2, D = _D1 | R, E = _D2 | R;
  const FLOAT Denominator = A * C - B * B;
  if (std::fabs(Denominator) <= 1e-6f * Max(A * C, 1e-12f)) return FALSE;
  const FLOAT S = (B * E - C * D) / Denominator;
  const FLOAT T = (A * E - B * D) / Denominator;
  _OutA = _P1 + _D1 * S;
  _OutB = _P2 + _D2 * T;
  return TRUE;
}

UBOOL IsExitRunning(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine &&
         Manager->StateMachine->IsInState(FGloamCornerLockExitState::StaticStateTypeId());
}

}  // namespace

FLOAT ScoreCornerQueryEdge(const FGloamEdgeQueryFilter& _Filter, const FGloamTraversalEdgeQuery& _Query,
                           const FGloamTraversalEdge& _Edge) {
  FVector Nearest;
  ProjectPointOnSegment(_Edge.Start, _Edge.End, _Query.Centre, Nearest);
  const FVector ToEdge = (Nearest - _Query.Centre).SafeNormal2D();
  const FLOAT CosAlignment = std::cos(_Filter.AlignmentAngle * DEG_TO_RAD);
  const FLOAT Alignment = Ramp(_Query.Direction | ToEdge, CosAlignment, 1.f);
  const FLOAT CosInner = std::cos(_Filter.FacingInnerAngle * DEG_TO_RAD);
  const FLOAT CosOuter = std::cos(_Filter.FacingOuterAngle * DEG_TO_RAD);
  // Facing: the walls turned towards the mover score.
  const FLOAT Facing = Ramp(-(_Query.Direction | _Edge.Normal), CosOuter, CosInner);
  const FLOAT Rise = _Query.Centre.Z - Nearest.Z;
  const FLOAT Height = _Query.HalfHeight > 0.f ? Clamp01(std::fabs(Rise / _Query.HalfHeight)) : (Rise == 0.f ? 0.f : 1.f);
  const FLOAT Distance = (FVector(Nearest.X, Nearest.Y, 0.f) - FVector(_Query.Centre.X, _Query.Centre.Y, 0.f)).Size();
  const FLOAT Near = _Query.Radius > 0.f ? Clamp01(1.f - Distance / _Query.Radius) : 0.f;
  return Alignment * _Filter.Weights[0] + (1.f - Height) * _Filter.Weights[1] + Near * _Filter.Weights[2] +
         Facing * _Filter.Weights[3];
}

void QueryCornerEdges(const FGloamTraversalEdgeQuery& _Query, const FGloamEdgeQueryFilter& _Filter,
                      TArray<FGloamTraversalEdge>& _OutEdges) {
  _OutEdges.Empty();
  TArray<FGloamTraversalEdge> Found;
  FGloamTraversalEdgeQuery::Hook().Broadcast(_Query, Found);
  TArray<FLOAT> Scores;
  for (const FGloamTraversalEdge& Edge : Found) {
    const FLOAT Score = ScoreCornerQueryEdge(_Filter, _Query, Edge);
    // Insertion after every edge scoring at least as well keeps equal scores in order; a score
    // that is not a number goes last.
    INT At = Scores.Num();
    if (std::isfinite(Score)) {
      while (At > 0 && (!std::isfinite(Scores(At - 1)) || Scores(At - 1) < Score)) --At;
    }
    Scores.InsertItem(Score, At);
    _OutEdges.InsertItem(Edge, At);
  }
}

void FindCornerSwitchCandidate(FGloamCornerLockRequest& _Request, FGloamCornerCandidate& _Out,
                               const FVector& _SearchDirection, FLOAT _Radius, UBOOL _bForward) {
  _Out.Empty();
  AGloamPawn_Hero* Hero = _Request.Pawn;
  const UGloam3CSettings_CornerLock* Settings = _Request.GetSettings();
  if (!Hero || !Settings) return;
  const FGloamCornerCandidate& Locked = _Request.Locked;
  const FVector Eye = CrouchedEye(Hero);

  FGloamTraversalEdgeQuery Query;
  Query.Centre = _bForward ? Eye : FVector(Locked.CornerPoint.X, Locked.CornerPoint.Y, Eye.Z);
  Query.Direction = _SearchDirection;
  Query.Radius = _Radius;
  Query.HalfHeight = Settings->VerticalSearchHalfHeight;
  Query.bFlag = Settings->bEdgeQueryFlag;
  TArray<FGloamTraversalEdge> Edges;
  QueryCornerEdges(Query, Settings->EdgeQueryFilter, Edges);

  const FLOAT CosMaxNormal = std::cos(Settings->MaxNormalAngle * DEG_TO_RAD);
  for (const FGloamTraversalEdge& Edge : Edges) {
    if (Edge.Kind != TEK_Segment || !IsEdgeUpright(Edge, *Settings)) continue;
    const FLOAT NormalDot = Edge.Normal | Locked.Edge.Normal;
    FVector Point;
    ProjectPointOnSegment(Edge.Start, Edge.End, Query.Centre, Point);
    if (_bForward) {
      if (!SharesEndPoint(Edge, Locked.Edge, Settings->EndpointTolerance3D, TRUE)) continue;
      if (NormalDot > ForwardMaxNormalDot) continue;
    } else {
      // Never the locked corner, nor one that shares an end with it.
      if (SharesEndPoint(Edge, Locked.Edge, Settings->EndpointTolerance2D, FALSE)) continue;
      if (NormalDot < CosMaxNormal) continue;
      FVector OnLocked, OnEdge, Axis, Origin;
      if (ClosestPointsOfLines(Locked.CornerPoint, Locked.Edge.Outward, Point, Edge.Outward, OnLocked, OnEdge)) {
        Axis = -(Edge.Normal + Locked.Edge.Normal).SafeNormal();
        Origin = (OnLocked + OnEdge) * 0.5f;
      } else {
        Axis = -Locked.Edge.Normal;
        Origin = Locked.CornerPoint;
      }
      const FVector Lateral = FVector(-Axis.Y, Axis.X, 0.f).SafeNormal();
      const FLOAT Forward = (Point - Origin) | Axis;
      const FLOAT Offset = (Point - Origin) | Lateral;
      const UBOOL bInDepth = Forward > 0.f ? Forward < Settings->MaxForwardDistance : -Forward < Settings->MaxBackwardDistance;
      if (!bInDepth || std::fabs(Offset) > Settings->MaxLateralOffset) continue;
    }
    FVector Ground;
    // The floor found there is the standing check: the hero could stand at the corner.
    if (!ProbeEdgeGround(Edge, Point, Hero, Settings->VerticalSearchHalfHeight, Ground)) continue;
    if (_bForward && std::fabs(Ground.Z - _Request.TargetLocation.Z) > Hero->MaxStepHeight) continue;
    const FLOAT Clearance = _bForward ? Settings->ForwardSwitchClearance : Settings->SideSwitchClearance;
    if (IsEdgeClearanceBlocked(Ground, Edge, Hero, Clearance)) continue;
    _Out.Edge = Edge;
    _Out.bFound = 1;
    _Out.EdgeDirection = Edge.GetDirection();
    _Out.CornerPoint = Point;
    _Out.Weight = 1.f;
    return;
  }
}

UBOOL FindNearbyEdge(const FGloamTraversalEdge& _Edge, FLOAT _Radius, FGloamTraversalEdge& _OutEdge) {
  // A corner with no length stands upright.
  const FVector Direction = _Edge.Start == _Edge.End ? FVector(0.f, 0.f, 1.f) : _Edge.GetDirection();
  FGloamTraversalEdgeQuery Query;
  Query.Centre = (_Edge.Start + _Edge.End) * 0.5f;
  Query.Direction = Direction;
  Query.Radius = _Radius;
  Query.HalfHeight = (_Edge.End - _Edge.Start).Size() * 0.5f + _Radius;
  TArray<FGloamTraversalEdge> Found;
  FGloamTraversalEdgeQuery::Hook().Broadcast(Query, Found);
  FLOAT BestDistance = _Radius;
  UBOOL bFound = FALSE;
  for (const FGloamTraversalEdge& Other : Found) {
    if (Other.IsSameEdge(_Edge) && Other.Start == _Edge.Start && Other.End == _Edge.End) continue;
    if ((Other.GetDirection() | Direction) < SameDirectionDot) continue;
    FVector OnLine;
    ProjectPointOnLine(_Edge.Start, _Edge.End, Other.Start, OnLine);
    const FLOAT Distance = (Other.Start - OnLine).Size();
    if (Distance > BestDistance) continue;
    BestDistance = Distance;
    _OutEdge = Other;
    bFound = TRUE;
  }
  return bFound;
}

void SetCornerLockHeight(FGloamCornerLockRequest& _Request, UBOOL _bCrouch, FLOAT _Time) {
  AGloamPawn_Hero* Hero = _Request.Pawn;
  const UGloam3CSettings_CornerLock* Settings = _Request.GetSettings();
  if (!Hero || !Settings || IsExitRunning(Hero)) return;
  // Standing up asks for the standing eye: the current one of a crouched hero would keep him down.
  FLOAT Eye = _bCrouch && Hero->mHeroSettings ? Hero->mHeroSettings->mCrouchedEyeHeight : Hero->GetDefaultEyeHeight();

  // Heights are the eye's above the hero's location at the spot.
  const FVector Centre = _Request.TargetLocation + FVector(0.f, 0.f, HalfHeightOf(Hero));
  FLOAT Low = 0.f, High = 0.f;
  UBOOL bRange = GetEdgeFreeHeight(Eye, _Request.Locked.Edge, Centre, Low, High);
  if (!bRange) {
    FGloamTraversalEdge Other;
    FLOAT OtherLow = 0.f, OtherHigh = 0.f;
    if (FindNearbyEdge(_Request.Locked.Edge, NearbyEdgeRadius, Other) &&
        GetEdgeFreeHeight(Eye, Other, Centre, OtherLow, OtherHigh)) {
      // With no range at the locked edge, any range is the better one.
      FGloamCornerCandidate& Locked = _Request.Locked;
      Locked.Edge = Other;
      Locked.EdgeDirection = Other.GetDirection();
      ProjectPointOnLine(Other.Start, Other.End, Locked.CornerPoint, Locked.CornerPoint);
      Locked.CornerPoint.Z = Hero->Location.Z + CurrentEyeHeight(Hero);
      Low = OtherLow;
      High = OtherHigh;
      bRange = TRUE;
    }
  }
  if (bRange) Eye = Clamp(Eye, Low, High);
  const FLOAT Time = _Time < 0.f ? Settings->HeightChangeTime : _Time;
  if (UGloamHeadHeightComponent* Height = Hero->mHeadHeightComponent) {
    Height->PushHeightOverride(HEIGHTSOURCE_MoveState, Eye, Time);
  }
  const UBOOL bCrouch = _bCrouch || Eye <= Settings->CrouchHeightThreshold;
  Hero->SetCrouched(bCrouch, FALSE);
}
