#include "GloamGuidance.h"

#include "Data/GSOValidationMessage.h"
#include "GloamHitReactionSystemInterface.h"
#include "3C/GloamRopeActor.h"
#include "GloamGuidanceMaterial.h"
#include "GloamPawn_Hero.h"
#include "GuidanceData.h"
#include "GloamHeroSettings.h"
#include "Moves/Gloam3CFall.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnPawn.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

IMPLEMENT_STRUCT(FGloamGuidanceMode, GloamGame) { PROPERTY(Values); }

IMPLEMENT_STRUCT(FGloamGuidanceQueryShape, GloamGame) {
  PROPERTY_INT(Flags);
  PROPERTY(FacingAngle);
  PROPERTY(NormalBestAngle);
  PROPERTY(NormalWorstAngle);
  PROPERTY(FacingWeight);
  PROPERTY(HeightWeight);
  PROPERTY(DistanceWeight);
  PROPERTY(NormalWeight);
  PROPERTY(SteepBonus);
  PROPERTY(ClawBonus);
}

IMPLEMENT_STRUCT(FGloamGuidance, GloamGame) {
  PROPERTY(Modes);
  PROPERTY(ActiveValues);
  PROPERTY(ActiveMode);
}

namespace {

FGloamTraversalEdge GuidanceEdge(BYTE _Kind, const FVector& _Start, const FVector& _End, const FVector& _Normal,
                                 INT _Tag, const UGuidanceData& _Data, INT _Index, UObject* _Owner) {
  // A vertical edge turns about its normal rather than about the world's up.
  const FVector Direction = (_End - _Start).SafeNormal();
  const FVector Up = std::fabs(Direction.Z) > 0.99f ? _Normal : FVector(0.f, 0.f, 1.f);
  FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(_Start, _End, Up, (DWORD)_Tag);
  Edge.Kind = _Kind;
  Edge.Normal = _Normal;
  Edge.Outward = _Normal;
  Edge.Owner = _Owner;
  Edge.Element = &_Data.Record;
  Edge.ElementIndex = _Index;
  return Edge;
}

void ReadComponentGuidance(const UStaticMeshComponent& _Component, const UGuidanceData& _Data,
                           TArray<FGloamTraversalEdge>& _Out) {
  const FMatrix& ToWorld = _Component.LocalToWorld;
  auto Point = [&ToWorld](const FVector& _Local) { return ToWorld.TransformFVector(_Local); };
  auto Normal = [&ToWorld](const FVector& _Local) { return ToWorld.TransformNormal(_Local).SafeNormal(); };
  UObject* Owner = _Component.GetOwner() ? static_cast<UObject*>(_Component.GetOwner())
                                         : const_cast<UStaticMeshComponent*>(&_Component);
  for (INT i = 0; i < _Data.Nodes.Num(); ++i) {
    const FGuidanceNodeShape& Node = _Data.Nodes(i);
    const FVector At = Point(Node.Position);
    _Out.AddItem(GuidanceEdge(TEK_Point, At, At, Normal(Node.Normal), Node.Tag, _Data, i, Owner));
  }
  for (INT i = 0; i < _Data.Edges.Num(); ++i) {
    const FGuidanceEdgeShape& Shape = _Data.Edges(i);
    _Out.AddItem(
        GuidanceEdge(TEK_Segment, Point(Shape.Start), Point(Shape.End), Normal(Shape.Normal), Shape.Tag, _Data, i, Owner));
  }
  for (INT i = 0; i < _Data.Surfaces.Num(); ++i) {
    const FGuidanceSurfaceShape& Shape = _Data.Surfaces(i);
    FGloamTraversalEdge Triangle =
        GuidanceEdge(TEK_Triangle, Point(Shape.A), Point(Shape.B), Normal(Shape.Normal), Shape.Tag, _Data, i, Owner);
    Triangle.Third = Point(Shape.C);
    _Out.AddItem(Triangle);
  }
}

}  // namespace

void FGloamGuidance::RefreshFromWorld(const AActor* _Owner) {
  // The jump-down target follows the edges read now.
  JumpDownFrame = ~0ull;
  TArray<FGloamTraversalEdge>& List = Edges.Edges;
  for (INT i = List.Num() - 1; i >= 0; --i) {
    if (List(i).Element && UGuidanceData::IsGuidanceRecord(List(i).Element)) List.Remove(i);
  }
  UWorld* World = _Owner && !_Owner->IsPendingKillActor() ? _Owner->GetWorld() : nullptr;
  if (!World) return;
  const FVector Half(GatherHalfWidth, GatherHalfWidth, GatherHalfHeight);
  const FBox Around(_Owner->Location - Half, _Owner->Location + Half);
  for (FActorIterator It(World); It; ++It) {
    AActor* Actor = *It;
    if (!Actor || Actor->IsPendingKillActor()) continue;
    for (UActorComponent* Component : Actor->Components) {
      const UStaticMeshComponent* Mesh = Cast<UStaticMeshComponent>(Component);
      const UGuidanceData* Data = Mesh ? UGuidanceData::FindForMesh(Mesh->StaticMesh) : nullptr;
      if (Data && Mesh->Bounds.GetBox().Intersect(Around)) ReadComponentGuidance(*Mesh, *Data, List);
    }
  }
}

void FGloamGuidance::AddRuntimePoint(const FGloamTraversalEdge& _Point) {
  for (const FGloamTraversalEdge& Edge : Edges.Edges) {
    if (Edge.IsSameEdge(_Point)) return;
  }
  Edges.Edges.AddItem(_Point);
}

void FGloamGuidance::RemoveRuntimePoint(const FGloamTraversalEdge& _Point) {
  TArray<FGloamTraversalEdge>& List = Edges.Edges;
  for (INT Index = 0; Index < List.Num(); ++Index) {
    if (List(Index).IsSameEdge(_Point)) {
      List.Remove(Index);
      return;
    }
  }
}

AGloamRopeActor* FGloamGuidance::SpawnRopeActor(AActor* _Owner, const FVector& _Location, const FVector& _Direction,
                                                FLOAT _Length, const UGloamGuidanceMaterial* _RopeSettings,
                                                AActor* _Template, UBOOL _bAlreadyDeployed) {
  UWorld* World = _Owner ? _Owner->GetWorld() : GWorld;
  if (!World) return nullptr;
  UClass* Class = Cast<AGloamRopeActor>(_Template) ? _Template->GetClass() : AGloamRopeActor::StaticClass();
  // Its anchor lies in what it hangs from: the spawn does not test for room.
  AActor* Spawned = World->SpawnActor(Class, NAME_None, _Location, _Direction.Rotation(), _Template, TRUE, FALSE, _Owner,
                                      nullptr);
  if (!Spawned) return nullptr;
  auto* Rope = Cast<AGloamRopeActor>(Spawned);
  if (!Rope) {
    debugf(NAME_Warning, TEXT("Cast of %s to %s failed"), *Spawned->GetName(), *AGloamRopeActor::StaticClass()->GetName());
    return nullptr;
  }
  Rope->bProceduralMesh = 1;
  USkeletalMeshComponent* Mesh = Rope->SkeletalMeshComponent;
  if (Mesh) Mesh->SkeletalFlags |= 0x24u;
  Rope->mLength = Max(_Length, 0.f);
  if (Mesh) Mesh->SetAnimVariableInt(FName(TEXT("Rope_bPlayDeploy")), _bAlreadyDeployed ? 0 : 1);

  // The rope as an edge from its anchor down its length (the length as asked for: a negative one
  // reaches up).
  FGloamTraversalEdge Point;
  Point.Kind = TEK_Segment;
  Point.Owner = nullptr;
  Point.SubKind = _RopeSettings ? _RopeSettings->GuidanceFlag : 0;
  Point.Flags0 = 0;
  Point.Start = _Location;
  Point.End = FVector(_Location.X, _Location.Y, _Location.Z - _Length);
  const FVector Side = (Point.End - Point.Start) ^ _Direction;
  const FLOAT SideSquared = Side.SizeSquared();
  Point.SideAxis = SideSquared < 1e-8f ? FVector(0.f, 0.f, 0.f) : SideSquared == 1.f ? Side : Side * (1.f / std::sqrt(SideSquared));
  Point.Normal = _Direction;
  Point.Flags = _RopeSettings ? _RopeSettings->GuidanceTag : 0;
  Point.Element = Mesh ? Mesh->GuidanceKey : nullptr;
  Point.ElementIndex = -1;
  Point.bOverride = 0;
  AddRuntimePoint(Point);
  Rope->mGuidancePoint = Point;
  return Rope;
}

UBOOL FGloamGuidance::GetJumpDownTarget(const AGloamPawn* _Owner, FVector& _OutTarget) {
  if (JumpDownFrame != GFrameCounter) {
    JumpDownFrame = GFrameCounter;
    bJumpDownFound = FindJumpDownTarget(_Owner, JumpDownTarget);
  }
  if (bJumpDownFound) _OutTarget = JumpDownTarget;
  return bJumpDownFound;
}

UBOOL FGloamGuidance::FindJumpDownTarget(const AGloamPawn* _Owner, FVector& _OutTarget) const {
  UWorld* World = _Owner && !_Owner->IsPendingKillActor() ? _Owner->GetWorld() : nullptr;
  if (!World) return FALSE;
  const FVector Feet = _Owner->GetFeetLocation();
  const FVector Look = _Owner->Rotation.Vector();
  const FVector Facing = FVector(Look.X, Look.Y, 0.f).SafeNormal();
  const FLOAT Radius = _Owner->GetCylinderExtent().X;
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Owner);
  const FLOAT Lethal = GetFallSettings(Hero ? Hero->mHeroSettings : nullptr)->mLethalHeight;
  FLOAT Best = 0.f;
  UBOOL bFound = FALSE;
  for (const FGloamTraversalEdge& Edge : Edges.Edges) {
    if (Edge.Kind != TEK_Segment || !(Edge.Flags & TEF_Ledge)) continue;
    const FVector Out = FVector(Edge.Normal.X, Edge.Normal.Y, 0.f).SafeNormal();
    if ((Out | Facing) < 0.70710677f) continue;
    FVector Point;
    ProjectPointOnSegment(Edge.Start, Edge.End, Feet, Point);
    const FLOAT Distance = FDist2D(Point, Feet);
    if (Abs(Point.Z - Feet.Z) > JumpDownHeightTolerance || Distance > Radius + JumpDownReach) continue;
    if (bFound && Distance >= Best) continue;
    // The floor below a body's width past the edge.
    const FVector Above = Point + Out * (Radius + JumpDownReach) + FVector(0.f, 0.f, JumpDownHeightTolerance);
    FCheckResult Hit(1.f);
    if (World->SingleLineCheck(Hit, const_cast<AGloamPawn*>(_Owner), Above - FVector(0.f, 0.f, Lethal), Above,
                               TRACE_World | TRACE_Blocking)) {
      continue;
    }
    const FLOAT Drop = Feet.Z - Hit.Location.Z;
    if (Drop < JumpDownMinDrop || Drop >= Lethal) continue;
    _OutTarget = Hit.Location;
    Best = Distance;
    bFound = TRUE;
  }
  return bFound;
}

void RegisterGuidanceRefresh() {
  static bool bRegistered = false;
  if (bRegistered) return;
  bRegistered = true;
  FGloamJumpDownTargetProvider::Hook().AddPermanent([](const AGloamPawn_Hero* _Hero, FVector& _OutTarget) {
    return _Hero && const_cast<AGloamPawn_Hero*>(_Hero)->mGuidance.GetJumpDownTarget(_Hero, _OutTarget);
  });
  UWorld::OnBeginTick.AddPermanent([](UWorld* _World, ELevelTick, FLOAT, UBOOL _bTickActors) {
    if (!_bTickActors) return;
    for (FActorIterator It(_World); It; ++It) {
      if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(*It); Hero && !Hero->IsPendingKillActor())
        Hero->mGuidance.RefreshFromWorld(Hero);
    }
  });
}

UBOOL FGloamGuidance::ApplyModeSettings(INT _Mode) {
  if (!Modes.IsValidIndex(_Mode)) return FALSE;
  ActiveValues = Modes[_Mode].Values;
  ActiveMode = _Mode;
  return TRUE;
}

void FGloamGuidance::GetCandidates(UBOOL _bPrimary, TArray<FGloamSmartObjectCandidate>& _Out) {
  UWorld* World = CandidateOwner && !CandidateOwner->IsPendingKillActor() ? CandidateOwner->GetWorld() : nullptr;
  if (!World) {
    PrimaryCandidates.Empty();
    SecondaryCandidates.Empty();
    _Out.Empty();
    return;
  }
  if (CandidatesFrame != GFrameCounter) {
    CandidatesFrame = GFrameCounter;
    PrimaryCandidates.Empty();
    SecondaryCandidates.Empty();
    const FVector Origin = CandidateOwner->Location;
    for (FActorIterator It(World); It; ++It) {
      AActor* Actor = *It;
      if (!Actor || Actor == CandidateOwner || Actor->IsPendingKillActor()) continue;
      FGloamSmartObjectCandidate Entry;
      Entry.mDistance = (Actor->Location - Origin).SizeSquared();
      Entry.mActor = Actor;
      if (Cast<APawn>(Actor)) {
        PrimaryCandidates.AddItem(Entry);
      } else if (InterfaceCast<IGloamHitReactionSystemInterface>(Actor)) {
        SecondaryCandidates.AddItem(Entry);
      }
    }
  }
  _Out = _bPrimary ? PrimaryCandidates : SecondaryCandidates;
}

namespace {

FLOAT Clamp01(FLOAT _Value) { return _Value < 0.f ? 0.f : (_Value > 1.f ? 1.f : _Value); }

// A term (Value - Low) / (High - Low) in [0, 1]; an empty range counts 1 when reached.
FLOAT Term(FLOAT _Value, FLOAT _Low, FLOAT _High) {
  const FLOAT Range = _High - _Low;
  if (!(std::fabs(Range) > 1e-8f)) return _Value >= _Low ? 1.f : 0.f;
  return Clamp01((_Value - _Low) / Range);
}

FLOAT CosDegrees(FLOAT _Degrees) { return std::cos(_Degrees * (FLOAT)PI / 180.f); }

FVector Horizontal(const FVector& _V) { return FVector(_V.X, _V.Y, 0.f); }

FVector ClosestOnSegment(const FVector& _Start, const FVector& _End, const FVector& _Point) {
  const FVector Line = _End - _Start;
  const FLOAT Length2 = Line.SizeSquared();
  if (Length2 <= 0.f) return _Start;
  return _Start + Line * Clamp01(((_Point - _Start) | Line) / Length2);
}

// The edge's point nearest the given one: a point edge's start, a segment's nearest point, the
// nearest point of a triangle's three sides.
FVector ClosestOnEdge(const FGloamTraversalEdge& _Edge, const FVector& _Point) {
  switch (_Edge.Kind) {
    case TEK_Segment:
      return ClosestOnSegment(_Edge.Start, _Edge.End, _Point);
    case TEK_Triangle: {
      const FVector Sides[3] = {ClosestOnSegment(_Edge.Start, _Edge.End, _Point),
                                ClosestOnSegment(_Edge.End, _Edge.Third, _Point),
                                ClosestOnSegment(_Edge.Third, _Edge.Start, _Point)};
      INT Best = 0;
      for (INT Index = 1; Index < 3; ++Index) {
        if ((Sides[Index] - _Point).SizeSquared() < (Sides[Best] - _Point).SizeSquared()) Best = Index;
      }
      return Sides[Best];
    }
    default:
      return _Edge.Start;
  }
}

// The point of the triangle ABC nearest P, its inside included.
FVector ClosestOnTriangle(const FVector& _A, const FVector& _B, const FVector& _C, const FVector& _P) {
  const FVector Normal = (_B - _A) ^ (_C - _A);
  const FLOAT Area2 = Normal.SizeSquared();
  if (Area2 > 1e-12f) {
    const FVector OnPlane = _P - Normal * (((_P - _A) | Normal) / Area2);
    // Inside when the point is on the inner side of all three sides.
    const UBOOL bInside = ((((_B - _A) ^ (OnPlane - _A)) | Normal) >= 0.f) && ((((_C - _B) ^ (OnPlane - _B)) | Normal) >= 0.f) &&
                          ((((_A - _C) ^ (OnPlane - _C)) | Normal) >= 0.f);
    if (bInside) return OnPlane;
  }
  FGloamTraversalEdge Border;
  Border.Kind = TEK_Triangle;
  Border.Start = _A;
  Border.End = _B;
  Border.Third = _C;
  return ClosestOnEdge(Border, _P);
}

}  // namespace

UBOOL FGloamGuidance::FindSurfacesInSphere(const AActor* _Owner, const FVector& _Center, FLOAT _Radius,
                                           TArray<FGloamTraversalEdge>& _Out) {
  RefreshFromWorld(_Owner);
  const INT Before = _Out.Num();
  const FLOAT Radius2 = _Radius * _Radius;
  for (INT Index = Edges.Edges.Num() - 1; Index >= 0; --Index) {
    const FGloamTraversalEdge& Edge = Edges.Edges(Index);
    if (Edge.Kind != TEK_Triangle) continue;
    if ((ClosestOnTriangle(Edge.Start, Edge.End, Edge.Third, _Center) - _Center).SizeSquared() <= Radius2) _Out.AddItem(Edge);
  }
  return _Out.Num() > Before;
}

void FGloamMoveRequest::Init(FGloamMoveRequest& _Out, const FGloamGuidanceQueryShape& _Shape, FLOAT _Reach,
                             FLOAT _MinHeight, FLOAT _MaxHeight, UBOOL _bPreferLow) {
  _Out.Shape = _Shape;
  _Out.Reach = _Reach;
  _Out.MinHeight = _MinHeight;
  _Out.MaxHeight = _MaxHeight;
  _Out.bPreferLow = _bPreferLow;
}

void FGloamMoveRequest::Init(FGloamMoveRequest& _Out, const FGloamGuidanceQuery& _Query, FLOAT _Reach, FLOAT _Low,
                             FLOAT _High, UBOOL _bInvert) {
  FGloamGuidanceQueryShape Shape;
  Shape.FacingAngle = Min(_Query.mSectorAngle, 360.f) * 0.5f;
  Shape.NormalBestAngle = _Query.mNormalAngleMin;
  Shape.NormalWorstAngle = _Query.mNormalAngleMax;
  Shape.FacingWeight = _Query.mDirectionWeight;
  Shape.HeightWeight = _Query.mHeightWeight;
  Shape.DistanceWeight = _Query.mDistanceWeight;
  Shape.NormalWeight = _Query.mNormalWeight;
  Shape.SteepBonus = _Query.mSteepEdgeBonus;
  Shape.ClawBonus = _Query.mFlagBonus;
  Init(_Out, Shape, _Reach, _Low, _High, _bInvert);
}

FLOAT FGloamMoveRequest::Score(const FGloamMoveRequest& _Scorer, const FVector& _Reference, const FVector& _Facing,
                               const FGloamTraversalEdge& _Edge, const FVector& _Point) {
  const FGloamGuidanceQueryShape& Shape = _Scorer.Shape;
  const FVector ToPoint = Horizontal(_Point - _Reference);
  const FLOAT Distance = ToPoint.Size();
  const FVector Way = Distance > 1e-4f ? ToPoint / Distance : FVector();
  const FLOAT T = Term(_Facing | Way, CosDegrees(Shape.FacingAngle), 1.f);
  const FLOAT N = Term(-(_Facing | _Edge.Normal), CosDegrees(Shape.NormalWorstAngle), CosDegrees(Shape.NormalBestAngle));
  FLOAT V = Term(_Point.Z - _Reference.Z, _Scorer.MinHeight, _Scorer.MaxHeight);
  if (_Scorer.bPreferLow) V = 1.f - V;
  const FLOAT D = _Scorer.Reach > 0.f ? Clamp01(1.f - Distance / _Scorer.Reach) : 0.f;
  FLOAT Score = T * Shape.FacingWeight + V * Shape.HeightWeight + D * Shape.DistanceWeight + N * Shape.NormalWeight;
  if (Shape.SteepBonus != 0.f && _Edge.Kind == TEK_Segment && std::fabs(_Edge.GetDirection().Z) > 0.70710677f) {
    Score += Shape.SteepBonus;
  }
  if (Shape.ClawBonus != 0.f && (_Edge.Flags & TEF_Claw)) Score += Shape.ClawBonus;
  return Score;
}

UBOOL FGloamGuidance::FindEdgesInSphere(const FVector& _Center, FLOAT _Radius,
                                        TArray<const FGloamTraversalEdge*>& _Out) const {
  const INT Before = _Out.Num();
  const FLOAT Radius2 = _Radius * _Radius;
  for (const FGloamTraversalEdge& Edge : Edges.Edges) {
    if (Edge.Kind != TEK_Segment && Edge.Kind != TEK_Triangle) continue;
    if ((ClosestOnEdge(Edge, _Center) - _Center).SizeSquared() <= Radius2) _Out.AddItem(&Edge);
  }
  return _Out.Num() > Before;
}

UBOOL FGloamGuidance::CollectPoints(TArray<const FGloamTraversalEdge*>& _Out, const FVector& _Position, FLOAT _Radius,
                                    FLOAT _HalfHeight, INT /*_Mode*/) const {
  const INT Before = _Out.Num();
  const FLOAT Radius2 = _Radius * _Radius;
  for (const FGloamTraversalEdge& Edge : Edges.Edges) {
    const UBOOL bRail = Edge.Kind == TEK_Segment && (Edge.Flags & TEF_Rail);
    if (Edge.Kind != TEK_Point && !bRail) continue;
    // A rail counts where it passes nearest, so that a long one beside the position is found.
    const FVector Offset = (bRail ? ClosestOnEdge(Edge, _Position) : Edge.Start) - _Position;
    if (Offset.X * Offset.X + Offset.Y * Offset.Y <= Radius2 && Abs(Offset.Z) <= _HalfHeight) _Out.AddItem(&Edge);
  }
  return _Out.Num() > Before;
}

INT FGloamGuidance::Evaluate(TArray<FGloamTraversalCandidate>& _Out, const FGloamGuidanceQueryShape& _Shape,
                             const FVector& _Origin, const FVector& _Direction, FLOAT _Reach, FLOAT _MinHeight,
                             FLOAT _MaxHeight, const FGloamMoveRequest& _Scorer, INT /*_PointMode*/,
                             UBOOL /*_bDebug*/) const {
  _Out.Empty();
  const FVector Forward = Horizontal(_Direction).SafeNormal();
  const FLOAT SideCos = CosDegrees(_Shape.FacingAngle);
  for (const FGloamTraversalEdge& Edge : Edges.Edges) {
    if (!Edge.Element) continue;
    const FVector Point = ClosestOnEdge(Edge, _Origin);
    const FLOAT Height = Point.Z - _Origin.Z;
    if (Height < _MinHeight || Height > _MaxHeight) continue;
    const FVector Flat = Horizontal(Point - _Origin);
    const FLOAT Distance = Flat.Size();
    if (Distance > _Reach) continue;
    if ((_Shape.Flags & GUIDANCESHAPE_Planes) && Distance > 1e-4f) {
      const FLOAT Ahead = (Flat / Distance) | Forward;
      if (Ahead < 0.f || Ahead < SideCos) continue;
    }
    FGloamTraversalCandidate Candidate;
    Candidate.Target.Edge = Edge;
    Candidate.Target.Point = Point;
    Candidate.Score = FGloamMoveRequest::Score(_Scorer, _Origin, Forward, Edge, Point);
    _Out.AddItem(Candidate);
  }
  FGloam3CVerticalNavigation::SortCandidates(_Out.GetData(), _Out.Num());
  return _Out.Num() > 0;
}

UBOOL FGloamGuidance::FindLadder(const FVector& _Feet, FGloamLadderRecord& _Out) const {
  const FGloamLadderRecord* Best = nullptr;
  FLOAT BestDistance = 0.f;
  for (const FGloamLadderRecord& Ladder : Ladders) {
    if (!Ladder.IsValid()) continue;
    const FVector Bottom = Ladder.GetBottom();
    const FLOAT Distance = FDist2D(Bottom, _Feet);
    if (Distance > LadderReach) continue;
    if (_Feet.Z < Bottom.Z - LadderReach || _Feet.Z > Ladder.GetTop().Z + LadderReach) continue;
    if (!Best || Distance < BestDistance) {
      Best = &Ladder;
      BestDistance = Distance;
    }
  }
  if (!Best) return FALSE;
  _Out = *Best;
  return TRUE;
}

UBOOL FGloamGuidance::FindNextLadderSegment(const FVector& _Direction, const FGloamLadderRecord& _Current, INT _Move,
                                            FGloamLadderRecord& _Out) const {
  const FVector Join = _Move == 0 ? _Current.GetTop() : _Current.GetBottom();
  for (const FGloamLadderRecord& Ladder : Ladders) {
    if (!Ladder.IsValid() || Ladder.IsSameSegment(_Current)) continue;
    const FVector End = _Move == 0 ? Ladder.GetBottom() : Ladder.GetTop();
    if ((End - Join).Size() > LadderJoinDistance) continue;
    // The hero faces the ladder: against its normal.
    if (((Ladder.Normal * -1.f) | _Direction) < 0.f) continue;
    _Out = Ladder;
    return TRUE;
  }
  return FALSE;
}

UBOOL FGloamGuidance::GetCurrentCandidateEdge(const FVector& _Origin, const FVector& _Facing, FGloamTraversalEdge& _OutEdge,
                                              FLOAT& _OutHeightAllowance) {
  if (!bCandidateEdgeCached || CandidateEdgeFrame != GFrameCounter || CandidateOrigin != _Origin) {
    bCandidateEdgeCached = TRUE;
    CandidateEdgeFrame = GFrameCounter;
    CandidateOrigin = _Origin;
    CandidateEdge = FGloamTraversalEdge();
    FLOAT Best = 0.f;
    const FVector Facing = _Facing.SafeNormal2D();
    for (const FGloamTraversalEdge& Edge : Edges.Edges) {
      if (!Edge.Element || Edge.Kind != TEK_Segment) continue;
      FVector Point;
      ProjectPointOnSegment(Edge.Start, Edge.End, _Origin, Point);
      const FVector Flat(Point.X - _Origin.X, Point.Y - _Origin.Y, 0.f);
      const FLOAT Distance = Flat.Size();
      if (Distance > CandidateEdgeReach || (Flat | Facing) < 0.f) continue;
      if (!CandidateEdge.Element || Distance < Best) {
        CandidateEdge = Edge;
        Best = Distance;
      }
    }
  }
  if (!CandidateEdge.Element) return FALSE;
  _OutEdge = CandidateEdge;
  _OutHeightAllowance = CandidateHeightAllowance;
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Targeting feedback.

IMPLEMENT_STRUCT(FGSOTargetingFeedbackEntry, GloamGame) {
  PROPERTY(mValue, CPF_Edit);
  PROPERTY(mTessitId, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOTargetingFeedback) {
  CONFIG(Engine);
  PROPERTY(mFeedbackList, CPF_Edit);
}

void ValidateTargetingFeedback(const UGSOTargetingFeedback* _Feedback, TArray<FGSOValidationMessage>& _Messages) {
  if (!_Feedback) return;
  if (_Feedback->mFeedbackList.Num() == 0) {
    AddValidationMessage(_Messages, 1, TEXT("GSOTargetingFeedback mFeedbackList can't be empty"));
  }
  for (const FGSOTargetingFeedbackEntry& Entry : _Feedback->mFeedbackList) {
    if (Entry.mTessitId.mSection.IsEmpty() || Entry.mTessitId.mKey.IsEmpty()) {
      AddValidationMessage(_Messages, 1, TEXT("GSOTargetingFeedback mFeedbackList can't contain invalid tessit id"));
    }
  }
}
