/*
 * Searches the traversal points and actors round a pawn and turns them into targets: jump-downs,
 * surfaces, ladders, scored moves and hit candidates. The point searches rebuild the probe's lists
 * before they walk them, then keep the nearest fit or collect all that fit. The jump-down, target
 * list and candidate edge searches store their result with GFrameCounter, so that repeated calls
 * in a frame need no new search. RegisterGuidanceRefresh hands the jump-down and gap jump results
 * to provider hooks. Rope spawning and the check of the targeting feedback stand apart from these
 * searches.
 */
#include "GloamGuidance.h"

#include "Data/GSOValidationMessage.h"
#include "GloamHitReactionSystemInterface.h"
#include "3C/GloamRopeActor.h"
#include "GloamGuidanceMaterial.h"
#include "GloamPawn_Hero.h"
#include "GuidanceData.h"
#include "GloamHeroSettings.h"
#include "Moves/Gloam3CFall.h"
#include "Moves/Gloam3CGapJump.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnPawn.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

namespace {

// Every point of the probe this frame: its nodes, its edges (the runtime points among them, of any
// kind) and its surfaces, each list in order.
template <class TVisit> void ForEachProbePoint(UGloamEnvironmentProbeComponent* _Probe, TVisit&& _Visit) {
  if (!_Probe) return;
  // Rebuilt first so that the visit sees this frame's points. The visitor must not rebuild or
  // change the lists, since the loops below run over them directly.
  _Probe->RebuildPointLists();
  for (const TArray<FGloamGuidancePoint>* List : {&_Probe->mNodes, &_Probe->mEdges, &_Probe->mSurfaces}) {
    for (const FGloamGuidancePoint& Point : *List) _Visit(Point);
  }
}

}  // namespace

// -- The probe's move searches, the rope spawn, the ladders and the target lists.

AGloamRopeActor* UGloamEnvironmentProbeComponent::SpawnRopeActor(AActor* _Owner, const FVector& _Location,
                                                                 const FVector& _Direction, FLOAT _Length,
                                                                 const UGloamGuidanceMaterial* _RopeSettings,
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
  // mLength does not go below zero, while the edge built below keeps the sign: a length of -200 at
  // height 100 gives mLength 0 and an edge end at height 300.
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
  // A direction parallel to the rope, or a rope of no length, gives no sideways axis; the zero
  // vector stands for that and avoids a division by zero.
  Point.SideAxis = SideSquared < 1e-8f ? FVector(0.f, 0.f, 0.f) : SideSquared == 1.f ? Side : Side * (1.f / std::sqrt(SideSquared));
  Point.Normal = _Direction;
  Point.Flags = _RopeSettings ? _RopeSettings->GuidanceTag : 0;
  Point.Element = Mesh ? Mesh->GuidanceKey : nullptr;
  Point.ElementIndex = -1;
  Point.bOverride = 0;
  Rope->mGuidancePoint = Point;
  return Rope;
}

UBOOL UGloamEnvironmentProbeComponent::GetJumpDownTarget(FVector& _OutTarget) {
  // The search with its traces runs once a frame, and a miss is kept just like a hit. On a miss
  // the caller's vector stays as it was.
  if (mJumpDownFrame != GFrameCounter) {
    mJumpDownFrame = GFrameCounter;
    bJumpDownFound = FindJumpDownTarget(mJumpDownTarget);
  }
  if (bJumpDownFound) _OutTarget = mJumpDownTarget;
  return bJumpDownFound;
}

// Picks the ledge nearest the feet that the pawn faces and that has a floor at a depth below the
// lethal height. Each edge goes through the cheap geometric tests first and is traced only when it
// would beat the best so far.
UBOOL UGloamEnvironmentProbeComponent::FindJumpDownTarget(FVector& _OutTarget) {
  const AGloamPawn* Pawn = Cast<AGloamPawn>(GetOwner());
  UWorld* World = Pawn && !Pawn->IsPendingKillActor() ? Pawn->GetWorld() : nullptr;
  if (!World) return FALSE;
  const FVector Feet = Pawn->GetFeetLocation();
  const FVector Look = Pawn->Rotation.Vector();
  const FVector Facing = FVector(Look.X, Look.Y, 0.f).SafeNormal();
  const FLOAT Radius = Pawn->GetCylinderExtent().X;
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Pawn);
  const FLOAT Lethal = GetFallSettings(Hero ? Hero->mHeroSettings : nullptr)->mLethalHeight;
  FLOAT Best = 0.f;
  UBOOL bFound = FALSE;
  RebuildPointLists();
  for (const FGloamTraversalEdge& Edge : mEdges) {
    if (Edge.Kind != TEK_Segment || !(Edge.Flags & TEF_Ledge)) continue;
    const FVector Out = FVector(Edge.Normal.X, Edge.Normal.Y, 0.f).SafeNormal();
    // 0.7071 is the cosine of 45 degrees: the ledge's outward side must lie within 45 degrees of
    // the pawn's facing. Both vectors are flattened, so the pitch of the look does not count.
    if ((Out | Facing) < 0.70710677f) continue;
    FVector Point;
    ProjectPointOnSegment(Edge.Start, Edge.End, Feet, Point);
    const FLOAT Distance = FDist2D(Point, Feet);
    if (Abs(Point.Z - Feet.Z) > JumpDownHeightTolerance || Distance > Radius + JumpDownReach) continue;
    // Best is set only by an edge that passes all the tests, so a nearer ledge without a landing
    // does not shut out a farther one that has it.
    if (bFound && Distance >= Best) continue;
    // The floor below a body's width past the edge.
    const FVector Above = Point + Out * (Radius + JumpDownReach) + FVector(0.f, 0.f, JumpDownHeightTolerance);
    FCheckResult Hit(1.f);
    // Nonzero means that the line hit nothing, so there is no floor to land on within its length.
    if (World->SingleLineCheck(Hit, const_cast<AGloamPawn*>(Pawn), Above - FVector(0.f, 0.f, Lethal), Above,
                               TRACE_World | TRACE_Blocking)) {
      continue;
    }
    const FLOAT Drop = Feet.Z - Hit.Location.Z;
    // The drop counts from the feet, not from the ledge: feet at 500 and a floor at 200 give 300.
    if (Drop < JumpDownMinDrop || Drop >= Lethal) continue;
    _OutTarget = Hit.Location;
    Best = Distance;
    bFound = TRUE;
  }
  return bFound;
}

// The static flag lets the hooks be added once, however often this is called; without it each call
// would add another permanent pair. Both lambdas answer false when there is no hero, no probe or
// no target.
void RegisterGuidanceRefresh() {
  static bool bRegistered = false;
  if (bRegistered) return;
  bRegistered = true;
  FGloamJumpDownTargetProvider::Hook().AddPermanent([](const AGloamPawn_Hero* _Hero, FVector& _OutTarget) {
    return _Hero && _Hero->mEnvironmentProbe && _Hero->mEnvironmentProbe->GetJumpDownTarget(_OutTarget);
  });
  FGloamGapJumpTargetProvider::Hook().AddPermanent([](const AGloamPawn_Hero* _Hero, FGloamGapJumpRecord& _OutRecord) {
    const FGloamGapJump* Jump = _Hero && _Hero->mEnvironmentProbe ? _Hero->mEnvironmentProbe->GetGapJump() : nullptr;
    if (!Jump) return false;
    _OutRecord = MakeGapJumpRecord(*Jump);
    return true;
  });
}

void UGloamEnvironmentProbeComponent::GetTargetCandidates(UBOOL _bPrimary, TArray<FGloamSmartObjectCandidate>& _Out) {
  const AActor* Owner = GetOwner();
  UWorld* World = Owner && !Owner->IsPendingKillActor() ? Owner->GetWorld() : nullptr;
  if (!World) {
    mPrimaryTargets.Empty();
    mSecondaryTargets.Empty();
    _Out.Empty();
    return;
  }
  if (mTargetsFrame != GFrameCounter) {
    mTargetsFrame = GFrameCounter;
    mPrimaryTargets.Empty();
    mSecondaryTargets.Empty();
    const FVector Origin = Owner->Location;
    for (FActorIterator It(World); It; ++It) {
      AActor* Actor = *It;
      if (!Actor || Actor == Owner || Actor->IsPendingKillActor()) continue;
      FGloamSmartObjectCandidate Entry;
      // Kept as a squared distance, which saves a root per actor: 300 units away is stored as
      // 90000.
      Entry.mDistance = (Actor->Location - Origin).SizeSquared();
      Entry.mActor = Actor;
      // Pawns are tested first, so a pawn that also has the hit reaction interface lands in the
      // primary list only.
      if (Cast<APawn>(Actor)) {
        mPrimaryTargets.AddItem(Entry);
      } else if (InterfaceCast<IGloamHitReactionSystemInterface>(Actor)) {
        mSecondaryTargets.AddItem(Entry);
      }
    }
  }
  // The caller's array is replaced, not added to, and stands in the order of the actor iteration,
  // not sorted by distance.
  _Out = _bPrimary ? mPrimaryTargets : mSecondaryTargets;
}

namespace {

FLOAT Clamp01(FLOAT _Value) { return _Value < 0.f ? 0.f : (_Value > 1.f ? 1.f : _Value); }

// A term (Value - Low) / (High - Low) in [0, 1]; an empty range counts 1 when reached.
FLOAT Term(FLOAT _Value, FLOAT _Low, FLOAT _High) {
  const FLOAT Range = _High - _Low;
  // The negated test also sends a NaN range here instead of into the division. A range may run
  // backwards: the value 20 between 100 and 0 gives -80 / -100 = 0.8.
  if (!(std::fabs(Range) > 1e-8f)) return _Value >= _Low ? 1.f : 0.f;
  return Clamp01((_Value - _Low) / Range);
}

FLOAT CosDegrees(FLOAT _Degrees) { return std::cos(_Degrees * (FLOAT)PI / 180.f); }

FVector Horizontal(const FVector& _V) { return FVector(_V.X, _V.Y, 0.f); }

FVector ClosestOnSegment(const FVector& _Start, const FVector& _End, const FVector& _Point) {
  const FVector Line = _End - _Start;
  const FLOAT Length2 = Line.SizeSquared();
  // A segment of no length would divide by zero below. The clamp holds the result between the
  // ends: a point 15 along a segment of length 10 gives 1.5, held to 1, which is the end.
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
    // Normal is not of unit length; dividing by its squared length makes up for that. For A
    // (0,0,0), B (4,0,0), C (0,4,0) and P (1,1,5), Normal is (0,0,16) and the factor 80 / 256,
    // which takes off (0,0,5) and leaves (1,1,0).
    const FVector OnPlane = _P - Normal * (((_P - _A) | Normal) / Area2);
    // Inside when the point is on the inner side of all three sides.
    const UBOOL bInside = ((((_B - _A) ^ (OnPlane - _A)) | Normal) >= 0.f) && ((((_C - _B) ^ (OnPlane - _B)) | Normal) >= 0.f) &&
                          ((((_A - _C) ^ (OnPlane - _C)) | Normal) >= 0.f);
    if (bInside) return OnPlane;
  }
  // For a point outside the sides, or a triangle too thin to have a usable normal, the nearest
  // point is looked for on the border.
  FGloamTraversalEdge Border;
  Border.Kind = TEK_Triangle;
  Border.Start = _A;
  Border.End = _B;
  Border.Third = _C;
  return ClosestOnEdge(Border, _P);
}

}  // namespace

// Adds to _Out the triangles that touch the sphere and answers whether this call added one; what
// the array already held stays and does not count.
UBOOL UGloamEnvironmentProbeComponent::FindSurfacesInSphere(const FVector& _Center, FLOAT _Radius,
                                                            TArray<FGloamTraversalEdge>& _Out) {
  const AActor* Owner = GetOwner();
  if (!Owner) return FALSE;
  RebuildPointLists();
  const INT Before = _Out.Num();
  const FLOAT Radius2 = _Radius * _Radius;
  // The meshes with guidance round the sphere that the probe's box does not gather (a smart
  // object's body outside its collision channels), read for this call only.
  TArray<FGloamGuidancePoint> Beside;
  const FVector Reach(_Radius, _Radius, _Radius);
  ReadGuidancePointsInBox(Owner->GetWorld(), FBox(_Center - Reach, _Center + Reach), TEK_Triangle, Beside);
  // Triangles of a source the probe has gathered are in its own lists already and would come out
  // twice. Running backwards keeps the indices still to come right when Remove closes the gap.
  for (INT Index = Beside.Num() - 1; Index >= 0; --Index) {
    if (mSources.ContainsItem(static_cast<UPrimitiveComponent*>(const_cast<void*>(Beside(Index).Element)))) {
      Beside.Remove(Index);
    }
  }
  // Last stored first: the runtime triangles (put in the edge list after what the sources gave),
  // the surfaces, then the meshes beside.
  for (const TArray<FGloamGuidancePoint>* List : {&mEdges, &mSurfaces, &Beside}) {
    for (INT Index = List->Num() - 1; Index >= 0; --Index) {
      const FGloamTraversalEdge& Edge = (*List)(Index);
      if (Edge.Kind != TEK_Triangle) continue;
      if ((ClosestOnTriangle(Edge.Start, Edge.End, Edge.Third, _Center) - _Center).SizeSquared() <= Radius2) {
        _Out.AddItem(Edge);
      }
    }
  }
  return _Out.Num() > Before;
}

void FGloamMoveRequest::Init(FGloamMoveRequest& _Out, const FGloamGuidanceQuery& _Query, FLOAT _Reach, FLOAT _Low,
                             FLOAT _High, UBOOL _bInvert) {
  _Out.Query = _Query;
  _Out.MaxDistance = _Reach;
  _Out.MinHeight = _Low;
  _Out.MaxHeight = _High;
  _Out.bInvertHeight = _bInvert ? 1 : 0;
}

FLOAT FGloamMoveRequest::GetFacingHalfAngle(const FGloamGuidanceQuery& _Query) {
  // Without the cap, 400 degrees would halve to 200, whose cosine is that of 160, and so narrow
  // the sector. Capped, it gives 180 and the whole circle.
  return Min(_Query.mSectorAngle, 360.f) * 0.5f;
}

// Adds up four terms in [0, 1], each times its weight from the query, and then flat bonuses, so
// the sum itself is not held to [0, 1]. _Facing has to be flat and of unit length for the product
// with the way to be a cosine.
FLOAT FGloamMoveRequest::Score(const FGloamMoveRequest& _Scorer, const FVector& _Reference, const FVector& _Facing,
                               const FGloamTraversalEdge& _Edge, const FVector& _Point) {
  const FGloamGuidanceQuery& Query = _Scorer.Query;
  const FVector ToPoint = Horizontal(_Point - _Reference);
  const FLOAT Distance = ToPoint.Size();
  const FVector Way = Distance > 1e-4f ? ToPoint / Distance : FVector();
  // With a sector of 90 degrees, a target straight ahead gives 1 and one 45 degrees or more aside
  // gives 0. A target right above or below has a zero way and enters with a product of 0.
  const FLOAT T = Term(_Facing | Way, CosDegrees(GetFacingHalfAngle(Query)), 1.f);
  // Negated because facing an edge means looking against its normal: head-on, the product is 1.
  const FLOAT N = Term(-(_Facing | _Edge.Normal), CosDegrees(Query.mNormalAngleMax), CosDegrees(Query.mNormalAngleMin));
  FLOAT V = Term(_Point.Z - _Reference.Z, _Scorer.MinHeight, _Scorer.MaxHeight);
  if (_Scorer.bInvertHeight) V = 1.f - V;
  // No reach: only a target right at the origin is near.
  const FLOAT D = Term(-Distance, -_Scorer.MaxDistance, 0.f);
  // The distance term runs backwards, so that near is high: with a MaxDistance of 400, a target at
  // 100 gives (-100 + 400) / 400 = 0.75.
  FLOAT Score = T * Query.mDirectionWeight + V * Query.mHeightWeight + D * Query.mDistanceWeight + N * Query.mNormalWeight;
  if (Query.mSteepEdgeBonus != 0.f && _Edge.Kind == TEK_Segment && std::fabs(_Edge.GetDirection().Z) > 0.70710677f) {
    Score += Query.mSteepEdgeBonus;
  }
  if (Query.mFlagBonus != 0.f && (_Edge.Flags & TEF_Claw)) Score += Query.mFlagBonus;
  return Score;
}

// Adds to _Out the point edges and rails inside an upright cylinder, _Radius wide to each side and
// _HalfHeight up and down from _Position. An owner with a probe uses its lists; one without reads
// the guidance points anew on each call.
UBOOL UGloamEnvironmentProbeComponent::CollectPointsAround(const AActor* _Owner, TArray<FGloamTraversalEdge>& _Out,
                                                           const FVector& _Position, FLOAT _Radius, FLOAT _HalfHeight,
                                                           INT /*_Mode*/) {
  const INT Before = _Out.Num();
  const FLOAT Radius2 = _Radius * _Radius;
  auto Visit = [&](const FGloamTraversalEdge& _Edge) {
    const UBOOL bRail = _Edge.Kind == TEK_Segment && (_Edge.Flags & TEF_Rail);
    if (_Edge.Kind != TEK_Point && !bRail) return;
    // A rail counts where it passes nearest, so that a long one beside the position is found.
    const FVector Offset = (bRail ? ClosestOnEdge(_Edge, _Position) : _Edge.Start) - _Position;
    if (Offset.X * Offset.X + Offset.Y * Offset.Y <= Radius2 && Abs(Offset.Z) <= _HalfHeight) _Out.AddItem(_Edge);
  };
  if (UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(_Owner)) {
    ForEachProbePoint(Probe, Visit);
  } else if (_Owner && !_Owner->IsPendingKillActor()) {
    const FVector Half(NPCGatherHalfWidth, NPCGatherHalfWidth, NPCGatherHalfHeight);
    // The box lies round the owner and not round _Position, so without a probe the search depends
    // on the two being near each other.
    const FBox Around(_Owner->Location - Half, _Owner->Location + Half);
    TArray<FGloamGuidancePoint> Read;
    for (BYTE Kind : {(BYTE)TEK_Point, (BYTE)TEK_Segment}) ReadGuidancePointsInBox(_Owner->GetWorld(), Around, Kind, Read);
    for (const FGloamGuidancePoint& Point : Read) Visit(Point);
  }
  return _Out.Num() > Before;
}

// Turns the results of Evaluate into candidates, in the same order. Unlike the collecting searches
// it empties _Out first, so a return of 0 leaves the array empty.
INT UGloamEnvironmentProbeComponent::EvaluateMove(TArray<FGloamTraversalCandidate>& _Out, const FGloamGuidanceQuery& _Query,
                                                  const FVector& _Origin, const FVector& _Direction, FLOAT _Reach,
                                                  FLOAT _MinHeight, FLOAT _MaxHeight, const FGloamMoveRequest& _Scorer,
                                                  INT /*_PointMode*/, UBOOL /*_bDebug*/) {
  _Out.Empty();
  // The moves search along the ground: a view's pitch neither tilts the reach nor the scores.
  const FVector Forward = Horizontal(_Direction).SafeNormal();
  TArray<FGloamGuidanceResult> Results;
  if (!Evaluate(Results, _Query, _Origin, Forward, _Reach, _MinHeight, _MaxHeight, _Scorer, 0, 0)) return 0;
  _Out.Reserve(Results.Num());
  for (const FGloamGuidanceResult& Result : Results) {
    FGloamTraversalCandidate& Candidate = _Out(_Out.Add());
    Candidate.Target.Edge = Result;
    Candidate.Target.Point = Result.mContact;
    Candidate.Score = Result.mScore;
  }
  return 1;
}

// Takes the valid ladder whose bottom is nearest in plan. The feet may be anywhere along its
// height: with a bottom at 0, a top at 400 and a LadderReach of, say, 50, feet from -50 to 450
// fit.
UBOOL UGloamEnvironmentProbeComponent::FindLadder(const FVector& _Feet, FGloamLadderRecord& _Out) const {
  const FGloamLadderRecord* Best = nullptr;
  FLOAT BestDistance = 0.f;
  for (const FGloamLadderRecord& Ladder : mLadders) {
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

// A _Move of 0 climbs, so the current top must meet another segment's bottom; any other value goes
// down, from the current bottom to another's top. The first segment in the list that fits is
// taken, not the nearest.
UBOOL UGloamEnvironmentProbeComponent::FindNextLadderSegment(const FVector& _Direction, const FGloamLadderRecord& _Current,
                                                             INT _Move, FGloamLadderRecord& _Out) const {
  const FVector Join = _Move == 0 ? _Current.GetTop() : _Current.GetBottom();
  for (const FGloamLadderRecord& Ladder : mLadders) {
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

UBOOL UGloamEnvironmentProbeComponent::GetCurrentCandidateEdge(const FVector& _Origin, const FVector& _Facing,
                                                               FGloamTraversalEdge& _OutEdge, FLOAT& _OutHeightAllowance) {
  // Frame and origin form the key of the stored edge; _Facing is read only when the search runs. A
  // miss is stored too, as an edge with a null Element, which is why the search passes over edges
  // that have none.
  if (!bCandidateEdgeCached || mCandidateEdgeFrame != GFrameCounter || mCandidateOrigin != _Origin) {
    bCandidateEdgeCached = TRUE;
    mCandidateEdgeFrame = GFrameCounter;
    mCandidateOrigin = _Origin;
    mCandidateEdge = FGloamTraversalEdge();
    FLOAT Best = 0.f;
    const FVector Facing = _Facing.SafeNormal2D();
    ForEachProbePoint(this, [&](const FGloamTraversalEdge& _Edge) {
      if (!_Edge.Element || _Edge.Kind != TEK_Segment) return;
      FVector Point;
      ProjectPointOnSegment(_Edge.Start, _Edge.End, _Origin, Point);
      const FVector Flat(Point.X - _Origin.X, Point.Y - _Origin.Y, 0.f);
      const FLOAT Distance = Flat.Size();
      // A product of 0 passes, so an edge exactly beside or below the origin still counts and only
      // those behind are dropped.
      if (Distance > CandidateEdgeReach || (Flat | Facing) < 0.f) return;
      if (!mCandidateEdge.Element || Distance < Best) {
        mCandidateEdge = _Edge;
        Best = Distance;
      }
    });
  }
  if (!mCandidateEdge.Element) return FALSE;
  _OutEdge = mCandidateEdge;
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

// Only reports and changes nothing in the feedback. An empty list gives one message, and each
// entry without a section or a key adds its own, so three such entries give three.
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
