/*
 * Finds the guidance nodes, edges and surfaces of static meshes round the owner and ranks them for
 * a caller. RebuildPointLists, run by the queries that need fresh lists, goes through
 * GatherSources and UpdateBox and fills mNodes, mEdges and mSurfaces; bits in mCacheFlags keep
 * each stage from running again until they are cleared. Evaluate cuts the listed points by a
 * cylinder and outward planes, scores the contacts and keeps its last answers under
 * mPointsGeneration. Runtime points join mEdges at each rebuild. Smart object candidates are
 * cached apart, by GetCandidates.
 */
#include "Pawn/GloamEnvironmentProbeComponent.h"

#include "CollisionQuery.h"
#include "Debug/GloamDebugDraw.h"
#include "FMemStack.h"
#include "GloamMathHelpers.h"
#include "GloamGuidanceMaterial.h"
#include "GloamPawn_Hero.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "GuidanceData.h"
#include "GSOPicklockProgress.h"
#include "SmartObjects/Data/GloamSmartObjectManager.h"
#include "SmartObjects/GloamSmartObjectInterface.h"
#include "Targeting/GloamTargetingTypes.h"
#include "UnController.h"
#include "UnClassBuilder.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

IMPLEMENT_STRUCT(FGloamGuidanceQuery, GloamGame) {
  PROPERTY_BOOL(bNodes, CPF_Edit);
  PROPERTY_BOOL(bEdges, CPF_Edit);
  PROPERTY_BOOL(bSurfaces, CPF_Edit);
  PROPERTY_BOOL(bNormalWindow, CPF_Edit);
  PROPERTY_BOOL(bContactOnAimLine, CPF_Edit);
  PROPERTY_INT(mFlagMask, CPF_Edit);
  PROPERTY(mSectorAngle, CPF_Edit);
  PROPERTY(mNormalAngleMin, CPF_Edit);
  PROPERTY(mNormalAngleMax, CPF_Edit);
  PROPERTY_BOOL(bInvertNormal, CPF_Edit);
  PROPERTY_BOOL(bBox, CPF_Edit);
  PROPERTY(mBoxWidth, CPF_Edit);
  PROPERTY(mBoxNear, CPF_Edit);
  PROPERTY(mDirectionWeight, CPF_Edit);
  PROPERTY(mHeightWeight, CPF_Edit);
  PROPERTY(mDistanceWeight, CPF_Edit);
  PROPERTY(mNormalWeight, CPF_Edit);
  PROPERTY(mSteepEdgeBonus, CPF_Edit);
  PROPERTY(mReserved, CPF_Edit);
  PROPERTY(mFlagBonus, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamGuidanceSettings) { PROPERTY(mMargin, CPF_Edit); }

IMPLEMENT_CLASS(UGloamEnvironmentProbeSettings) {
  // ApplyModeSettings reads each of these four by mode number, so a new mode needs an entry in
  // every one of them.
  PROPERTY(mModeHalfHeight, CPF_Edit);
  PROPERTY(mModeOffset, CPF_Edit);
  PROPERTY(mModeHalfWidth, CPF_Edit);
  PROPERTY(mModeCandidateRadius, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamEnvironmentProbeComponent) {
  // ApplyModeSettings overwrites these transient values from the settings, so lasting tuning
  // belongs in the settings object.
  PROPERTY(mBoxExtent, CPF_Transient);
  PROPERTY(mBoxOffset, CPF_Transient);
  PROPERTY(mCandidateRadius, CPF_Transient);
  PROPERTY(mGuidanceSettings, CPF_Edit);
  PROPERTY(mProbeSettings, CPF_Edit);
}

namespace {

constexpr FLOAT DegToRad = 0.017453292f;
// The guidance sources of the probe box: the pawns' blocking set and the volumes.
constexpr DWORD ProbeSourceChannels = GCC_Volumes | GCC_Blocking;
// Stops the build when either channel set changes its bits, since that would change which
// primitives GatherSources can meet.
static_assert(ProbeSourceChannels == 0x47B, "the probe's source mask");

// A vector shorter than 1e-4 (squared length below 1e-8) gives zero instead of a division by
// almost nothing, so callers can get a zero axis, for example from an edge parallel to its normal.
FVector SafeUnit(const FVector& _V) {
  const FLOAT Size2 = _V.SizeSquared();
  if (Size2 == 1.f) return _V;
  if (Size2 < 1e-8f) return FVector(0.f, 0.f, 0.f);
  return _V * (1.f / std::sqrt(Size2));
}

// Null counts as dying. PurgeRuntimePoints relies on this to drop entries that have no object
// behind them.
UBOOL IsDying(const UObject* _Object) { return !_Object || _Object->IsPendingKill() || _Object->HasAnyFlags(RF_Unreachable); }

// A component without an owner is still live; one with an owner is refused as soon as the actor is
// marked bDeleteMe, even while the component itself remains.
UBOOL IsLiveSource(const UPrimitiveComponent* _Source) {
  if (IsDying(_Source)) return FALSE;
  const AActor* Owner = _Source->GetOwner();
  return !Owner || !Owner->bDeleteMe;
}

// The untyped pointer must be a primitive component, as stored in a point's Element. Any primitive
// that is not a static mesh component gives null, which callers take as "no guidance here".
const UGuidanceData* SourceData(const void* _Source) {
  auto* Primitive = static_cast<UPrimitiveComponent*>(const_cast<void*>(_Source));
  const UStaticMeshComponent* Mesh = Cast<UStaticMeshComponent>(Primitive);
  return Mesh ? UGuidanceData::FindForMesh(Mesh->StaticMesh) : nullptr;
}

// Callers pass a point's TEK kind while the cases name GUIDANCE kinds, so the two enumerations
// must number nodes, edges and surfaces alike. An unknown kind counts zero elements, which makes
// each loop or index check over it come out empty.
INT ElementCount(const UGuidanceData& _Data, BYTE _Kind) {
  switch (_Kind) {
    case GUIDANCE_Node: return _Data.Nodes.Num();
    case GUIDANCE_Edge: return _Data.Edges.Num();
    case GUIDANCE_Surface: return _Data.Surfaces.Num();
    default: return 0;
  }
}

// The flags, type and option of an element: an override material of the registry first, else the
// source's own table.
void ReadMaterial(const UGuidanceData& _Data, BYTE _Kind, INT _Index, DWORD& _OutFlags, BYTE& _OutType,
                  UBOOL& _OutOption, UBOOL& _OutOverridden) {
  _OutOverridden = FALSE;
  _OutOption = FALSE;
  if (const TArray<UGuidanceMaterial*>* Overrides = FGuidanceMaterialRegistry::Get().Find(&_Data.Record, _Kind)) {
    // The override array may be shorter than the element table or have empty slots; such an
    // element falls through to the source's own record.
    if (Overrides->IsValidIndex(_Index) && (*Overrides)(_Index)) {
      const UGuidanceMaterial* Material = (*Overrides)(_Index);
      _OutFlags = Material->GetGuidanceTag();
      const auto* Game = Cast<UGloamGuidanceMaterial>(const_cast<UGuidanceMaterial*>(Material));
      // An override of another material class still supplies the flags, but its type becomes 0 and
      // its option stays off.
      _OutType = Game ? Game->GuidanceFlag : 0;
      _OutOption = _Kind == GUIDANCE_Edge && Game && (Game->GuidanceWordA & 1u);
      _OutOverridden = TRUE;
      return;
    }
  }
  DWORD Tag = 0;
  BYTE Flag = 0, Third = 0;
  switch (_Kind) {
    case GUIDANCE_Node: _Data.Record.GetNodeGuidance(_Index, Tag, Flag); break;
    case GUIDANCE_Edge:
      _Data.Record.GetEdgeGuidance(_Index, Tag, Flag, Third);
      _OutOption = Third != 0;
      break;
    default: _Data.Record.GetSurfaceGuidance(_Index, Tag, Flag); break;
  }
  // The record keeps the low 16 bits of a tag; the shapes keep it whole.
  switch (_Kind) {
    case GUIDANCE_Node: Tag = (DWORD)_Data.Nodes(_Index).Tag; break;
    case GUIDANCE_Edge: Tag = (DWORD)_Data.Edges(_Index).Tag; break;
    default: Tag = (DWORD)_Data.Surfaces(_Index).Tag; break;
  }
  _OutFlags = Tag;
  _OutType = Flag;
}

// The world geometry of one element; a mirrored transform swaps the ends (and the triangle's
// second and third corners) so that sides keep their meaning. A triangle read for the lists takes
// the source's normal; refreshed, the normal its corners give.
void ReadGeometry(const UPrimitiveComponent& _Source, const UGuidanceData& _Data, FGloamGuidancePoint& _Point,
                  UBOOL _bSourceNormal) {
  const FMatrix& ToWorld = _Source.LocalToWorld;
  // A negative determinant means an odd number of mirrored axes, for example a scale of (-1, 1,
  // 1). A scale of (-1, -1, 1) is only a half turn and swaps nothing.
  const UBOOL bMirrored = ToWorld.Determinant() < 0.f;
  auto Normal = [&ToWorld](const FVector& _Local) {
    const FVector N = ToWorld.TransformNormal(_Local);
    return N.SizeSquared() > 1e-8f ? N.SafeNormal() : N;
  };
  const INT i = _Point.ElementIndex;
  switch (_Point.Kind) {
    case TEK_Point: {
      const FGuidanceNodeShape& Node = _Data.Nodes(i);
      _Point.Start = _Point.End = ToWorld.TransformFVector(Node.Position);
      _Point.Normal = Normal(Node.Normal);
      _Point.Up = FVector(0.f, 0.f, 1.f);
      break;
    }
    case TEK_Segment: {
      const FGuidanceEdgeShape& Edge = _Data.Edges(i);
      FVector Start = ToWorld.TransformFVector(Edge.Start), End = ToWorld.TransformFVector(Edge.End);
      if (bMirrored) std::swap(Start, End);
      _Point.Start = Start;
      _Point.End = End;
      _Point.Normal = Normal(Edge.Normal);
      // The order of the ends decides the sign: an edge running along +X with a normal of +Y gets
      // the side axis +Z, and with its ends swapped it would get -Z.
      _Point.SideAxis = SafeUnit((End - Start) ^ _Point.Normal);
      // A vertical edge turns about its normal rather than about the world's up.
      _Point.Up = std::fabs((End - Start).SafeNormal().Z) > 0.99f ? _Point.Normal : FVector(0.f, 0.f, 1.f);
      _Point.Outward = _Point.Normal;
      break;
    }
    default: {
      const FGuidanceSurfaceShape& Surface = _Data.Surfaces(i);
      FVector B = ToWorld.TransformFVector(Surface.B), C = ToWorld.TransformFVector(Surface.C);
      if (bMirrored) std::swap(B, C);
      _Point.Start = ToWorld.TransformFVector(Surface.A);
      _Point.End = B;
      _Point.Third = C;
      // The winding gives the refreshed normal: corners (0,0,0), (1,0,0) and (0,1,0) yield
      // (-1,0,0) ^ (1,-1,0) = (0,0,1). Swapping B and C under a mirrored transform keeps this from
      // turning over.
      _Point.Normal = _bSourceNormal ? Normal(Surface.Normal) : SafeUnit((_Point.Start - B) ^ (B - C));
      _Point.Up = FVector(0.f, 0.f, 1.f);
      break;
    }
  }
}

// The span [T0, T1] of the segment inside the upright cylinder; FALSE when none.
UBOOL ClipSegmentToCylinder(const FVector& _Start, const FVector& _End, const FVector& _Centre, FLOAT _Radius,
                            FLOAT _HalfHeight, FLOAT& _OutT0, FLOAT& _OutT1) {
  // Clearly beside the cylinder's box (well past rounding): the clip below would find nothing.
  constexpr FLOAT Clear = 0.5f;
  const FLOAT Reach = _Radius + Clear;
  if (Min(_Start.X, _End.X) > _Centre.X + Reach || Max(_Start.X, _End.X) < _Centre.X - Reach ||
      Min(_Start.Y, _End.Y) > _Centre.Y + Reach || Max(_Start.Y, _End.Y) < _Centre.Y - Reach)
    return FALSE;
  FLOAT T0 = 0.f, T1 = 1.f;
  const FVector D = _End - _Start;
  const FLOAT Low = _Centre.Z - _HalfHeight, High = _Centre.Z + _HalfHeight;
  // A level segment would divide by about zero below, so its height is only tested against the
  // band and the span stays [0, 1].
  if (std::fabs(D.Z) < 1e-8f) {
    if (_Start.Z < Low || _Start.Z > High) return FALSE;
  } else {
    FLOAT A = (Low - _Start.Z) / D.Z, B = (High - _Start.Z) / D.Z;
    if (A > B) std::swap(A, B);
    T0 = Max(T0, A);
    T1 = Min(T1, B);
    if (T0 > T1) return FALSE;
  }
  const FLOAT Ox = _Start.X - _Centre.X, Oy = _Start.Y - _Centre.Y;
  // Solves for where the line crosses the circle seen from above. From X -20 to 20 through the
  // middle of radius 10: Qa = 1600, Qb = -1600, Qc = 300, the root is 800, and the span becomes
  // 800/3200 = 0.25 to 2400/3200 = 0.75, that is X -10 to 10.
  const FLOAT Qa = D.X * D.X + D.Y * D.Y;
  const FLOAT Qb = 2.f * (Ox * D.X + Oy * D.Y);
  const FLOAT Qc = Ox * Ox + Oy * Oy - _Radius * _Radius;
  // Seen from above an upright segment is one point, so it is either wholly within the circle or
  // wholly outside.
  if (Qa < 1e-8f) {
    if (Qc > 0.f) return FALSE;
  } else {
    const FLOAT Disc = Qb * Qb - 4.f * Qa * Qc;
    if (Disc < 0.f) return FALSE;
    const FLOAT Root = std::sqrt(Disc);
    T0 = Max(T0, (-Qb - Root) / (2.f * Qa));
    T1 = Min(T1, (-Qb + Root) / (2.f * Qa));
    if (T0 > T1) return FALSE;
  }
  _OutT0 = T0;
  _OutT1 = T1;
  return TRUE;
}

// Narrows [0, 1] by the entry and exit of each axis in turn. A segment that only touches the box
// still passes, with T0 equal to T1. The outputs are written only on TRUE, so a caller must not
// read them after a refusal.
UBOOL ClipSegmentToBox(const FVector& _Start, const FVector& _End, const FBox& _Box, FLOAT& _OutT0, FLOAT& _OutT1) {
  FLOAT T0 = 0.f, T1 = 1.f;
  const FVector D = _End - _Start;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    const FLOAT S = _Start[Axis], Dir = D[Axis];
    if (std::fabs(Dir) < 1e-8f) {
      if (S < _Box.Min[Axis] || S > _Box.Max[Axis]) return FALSE;
      continue;
    }
    FLOAT A = (_Box.Min[Axis] - S) / Dir, B = (_Box.Max[Axis] - S) / Dir;
    if (A > B) std::swap(A, B);
    T0 = Max(T0, A);
    T1 = Min(T1, B);
    if (T0 > T1) return FALSE;
  }
  _OutT0 = T0;
  _OutT1 = T1;
  return TRUE;
}


// The inner part (distance below 0) of a triangle split by a plane, as one or two triangles.
void SplitTriangle(const FPlane& _Plane, const FVector* _T, TArray<FVector>& _Out) {
  // Cutting a triangle with one plane leaves at most four corners: three when one corner is
  // inside, four when two are.
  FVector Poly[4];
  INT Count = 0;
  for (INT i = 0; i < 3; ++i) {
    const FVector& P = _T[i];
    const FVector& Q = _T[(i + 1) % 3];
    const FLOAT DP = _Plane.PlaneDot(P), DQ = _Plane.PlaneDot(Q);
    if (DP < 0.f) Poly[Count++] = P;
    // Adds the crossing point where a side changes from inside to outside. With distances -1 and 3
    // the factor is -1 / (-1 - 3) = 0.25, a quarter of the way from P to Q. A corner exactly on
    // the plane counts as outside.
    if ((DP < 0.f) != (DQ < 0.f) && Count < 4) Poly[Count++] = P + (Q - P) * (DP / (DP - DQ));
  }
  // A fan from the first corner turns the four-corner case into two triangles and keeps the
  // winding of the source triangle.
  for (INT i = 1; i + 1 < Count; ++i) {
    _Out.AddItem(Poly[0]);
    _Out.AddItem(Poly[i]);
    _Out.AddItem(Poly[i + 1]);
  }
}

// The closest points of the segment's line and the vertical line through Q; the contact clamped to
// the segment's ends.
FVector ContactBelowPoint(const FVector& _S, const FVector& _E, const FVector& _Q) {
  // This is not the nearest point in space: for a segment from (0,0,0) to (10,0,10) and Q at
  // (4,0,20) the contact is (4,0,4), straight below Q, while a plain projection would run past the
  // end and give (10,0,10).
  FVector OnSegment, OnVertical;
  FLOAT T = 0.f, U = 0.f;
  if (!ClosestPointsBetweenLines(_S, _E, _Q, _Q + FVector(0.f, 0.f, 1.f), OnSegment, OnVertical, T, U)) {
    // When the two lines give no single pair of closest points, Q is projected on the segment's
    // line instead; a segment of no length yields T = 0 and so its start.
    const FVector D = _E - _S;
    const FLOAT Length2 = D.SizeSquared();
    T = Length2 > 0.f ? ((_Q - _S) | D) / Length2 : 0.f;
    OnSegment = _S + D * T;
  }
  if (T < 0.f) return _S;
  if (T > 1.f) return _E;
  return OnSegment;
}

// Positive radians turn +X towards +Y; the height is left alone.
FVector RotateAboutUp(const FVector& _V, FLOAT _Radians) {
  const FLOAT C = std::cos(_Radians), S = std::sin(_Radians);
  return FVector(_V.X * C - _V.Y * S, _V.X * S + _V.Y * C, _V.Z);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Points.

void FGloamTraversalEdge::InitEdge(UObject* _Owner, BYTE _Type, UBOOL _bOption, const FVector& _Normal,
                                   const FVector& _Start, const FVector& _End, DWORD _Flags, INT _EdgeData,
                                   const void* _Source, INT _Index, INT _MaterialIndex, UBOOL _bOverridden) {
  // Sets the edge's own fields and computes SideAxis afresh, but leaves Up, Outward and Third
  // untouched. Code that shortens an edge therefore copies the listed point first and calls this
  // on the copy, or those fields would be lost.
  Kind = TEK_Segment;
  Owner = _Owner;
  SubKind = _Type;
  Flags0 = _bOption ? 1 : 0;
  Start = _Start;
  End = _End;
  Normal = _Normal;
  SideAxis = SafeUnit((_End - _Start) ^ _Normal);
  Flags = _Flags;
  Extra2 = _EdgeData;
  Element = _Source;
  ElementIndex = _Index;
  Extra0 = _MaterialIndex;
  bOverride = _bOverridden ? 1 : 0;
  // A link copied from another point would tie this one into a foreign list.
  NextInList = nullptr;
  Extra1 = 0;
}

// Re-reads only the geometry from the component in Element; flags, type and override state stay as
// they were. FALSE leaves the point unchanged, as for a point with no source or an index its table
// no longer has. The component must still exist when this is called.
UBOOL FGloamTraversalEdge::RefreshFromSource() {
  if (!Element || ElementIndex < 0 || Kind > TEK_Triangle) return FALSE;
  const auto* Source = static_cast<const UPrimitiveComponent*>(Element);
  const UGuidanceData* Data = SourceData(Source);
  // Every kind's index is checked against its array, not only the triangles'.
  if (!Data || ElementIndex >= ElementCount(*Data, Kind)) return FALSE;
  ReadGeometry(*Source, *Data, *this, FALSE);
  return TRUE;
}

// Returns the first probe among the owner's components, or null when there is no owner or no
// probe.
UGloamEnvironmentProbeComponent* FindEnvironmentProbe(const AActor* _Owner) {
  if (!_Owner) return nullptr;
  for (UActorComponent* Component : _Owner->Components) {
    if (auto* Probe = Cast<UGloamEnvironmentProbeComponent>(Component)) return Probe;
  }
  return nullptr;
}

// Appends to _Out without clearing it. It walks every actor of the world, so its cost grows with
// the level and not with the box.
void ReadGuidancePointsInBox(UWorld* _World, const FBox& _Box, BYTE _Kind, TArray<FGloamGuidancePoint>& _Out) {
  if (!_World) return;
  // ReadSourcePoints uses no state of the component it is called on, so the class default object
  // can do the reading without any probe in the world.
  const UGloamEnvironmentProbeComponent* Reader = GetDefault<UGloamEnvironmentProbeComponent>();
  for (FActorIterator It(_World); It; ++It) {
    AActor* Actor = *It;
    if (!Actor || Actor->IsPendingKillActor()) continue;
    for (UActorComponent* Component : Actor->Components) {
      auto* Mesh = Cast<UStaticMeshComponent>(Component);
      // The box is tested against the mesh's bounds only: a mesh that touches it contributes all
      // its elements of the kind, including those that lie outside the box.
      if (Mesh && SourceData(Mesh) && IsLiveSource(Mesh) && Mesh->Bounds.GetBox().Intersect(_Box)) {
        Reader->ReadSourcePoints(Mesh, _Kind, TRUE, FALSE, _Out);
      }
    }
  }
}

// ----------------------------------------------------------------------------------------------
// The probe.

UGloamEnvironmentProbeComponent::UGloamEnvironmentProbeComponent() { mVNavTarget.Kind = TEK_Segment; }

// PurgeRuntimePoints does not clear CACHE_Points as RemoveRuntimePoint does; its removals reach
// mEdges through the invalidation made here each frame.
void UGloamEnvironmentProbeComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  InvalidateCaches();
  PurgeRuntimePoints();
}

// Falls back to the class defaults when the component has no settings of its own, so the margin is
// zero only if the settings say so or no default object exists.
FLOAT UGloamEnvironmentProbeComponent::GetMargin() const {
  const UGloamGuidanceSettings* Settings =
      mGuidanceSettings ? mGuidanceSettings : UGloamGuidanceSettings::StaticClass()->GetDefaultObject<UGloamGuidanceSettings>();
  return Settings ? Settings->mMargin : 0.f;
}

void UGloamEnvironmentProbeComponent::ApplyModeSettings(INT _Mode) {
  // The settings hold four modes; a caller's mode outside them changes nothing.
  if (_Mode < 0 || _Mode >= UGloamEnvironmentProbeSettings::NumModes) return;
  const UGloamEnvironmentProbeSettings* Settings =
      mProbeSettings ? mProbeSettings
                     : UGloamEnvironmentProbeSettings::StaticClass()->GetDefaultObject<UGloamEnvironmentProbeSettings>();
  if (!Settings) return;
  // One half width serves X and Y, so the box is square seen from above; Z has its own half
  // height. The offset is in the owner's space and is turned into a world position by UpdateBox.
  mBoxExtent = FVector(Settings->mModeHalfWidth[_Mode], Settings->mModeHalfWidth[_Mode], Settings->mModeHalfHeight[_Mode]);
  mBoxOffset = Settings->mModeOffset[_Mode];
  mCandidateRadius = Settings->mModeCandidateRadius[_Mode];
  mCacheFlags &= ~(DWORD)(CACHE_Points | CACHE_Candidates);
  if (mCandidates.Max() < 200) mCandidates.Reserve(200);
}

void UGloamEnvironmentProbeComponent::ClearAll() {
  InvalidateCaches();
  mSources.Empty();
  mCandidates.Empty();
  mVisibleCandidates.Empty();
  mNodes.Empty();
  mEdges.Empty();
  mSurfaces.Empty();
  mRuntimePoints.Empty();
  for (FGloamGuidanceEvaluation& Kept : mEvaluations) {
    // Generation 0 is never given to a set of lists, so a kept answer marked with it cannot match
    // in Evaluate.
    Kept.mPointsGeneration = 0;
    Kept.mResults.Empty();
  }
}

// The offset follows the owner's rotation but the box itself stays aligned to the world axes. The
// margin widens each side: a half extent of 100 with a margin of 20 reaches 120 from the centre.
// Without an owner the flag stays clear, so the next call tries again.
void UGloamEnvironmentProbeComponent::UpdateBox() {
  if (mCacheFlags & CACHE_Box) return;
  const AActor* Owner = GetOwner();
  if (!Owner) return;
  const FVector Centre = Owner->LocalToWorld().TransformFVector(mBoxOffset);
  const FLOAT M = GetMargin();
  mBoxMin = Centre - (mBoxExtent + FVector(M, M, M));
  mBoxMax = Centre + (mBoxExtent + FVector(M, M, M));
  bBoxValid = 1;
  mCacheFlags |= CACHE_Box;
}

void UGloamEnvironmentProbeComponent::GatherSources() {
  if (mCacheFlags & CACHE_Sources) return;
  UpdateBox();
  mSources.Reset();
  // Leaves the sources empty and the flag clear, so a later call gathers again once a box and a
  // world exist.
  if (!bBoxValid || !GWorld) return;
  // Whatever is pushed on the thread's memory stack after the mark is released when this function
  // returns, so only component pointers are carried over into mSources, never the gather or its
  // elements.
  FMemStack& Mem = GetThreadMemStack();
  FMemMark Mark(Mem);
  const FVector Centre = (mBoxMin + mBoxMax) * 0.5f;
  const FVector Half = (mBoxMax - mBoxMin) * 0.5f;
  const FPrimitiveGather* Gather = FPrimitiveGather::ConstructForPoint(Centre, Half, ProbeSourceChannels, 0);
  for (INT i = 0; Gather && i < Gather->Num; ++i) {
    UPrimitiveComponent* Primitive = Gather->Elements[i] ? Gather->Elements[i]->Component : nullptr;
    // Only meshes with guidance are sources; a primitive met twice is one source.
    if (Primitive && SourceData(Primitive)) mSources.AddUniqueItem(Primitive);
  }
  mCacheFlags |= CACHE_Sources;
}

void UGloamEnvironmentProbeComponent::RebuildPointLists() {
  if (mCacheFlags & CACHE_Points) return;
  // Emptied keeping their room: the lists are rebuilt every frame.
  mNodes.Reset();
  // Resetting also makes pointers handed out earlier by FindEdgesInSphere, GetEdgesTouchingPoint
  // or GetEdgesConnectedTo stale; they must not be kept across a rebuild.
  mEdges.Reset();
  mSurfaces.Reset();
  GatherSources();
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetOwner());
  // The hero's vertical navigation is there once its "Dresk_VN" set is loaded (what the climbing
  // entry asks for), or while a vertical-navigation area counts him in.
  const UBOOL bAllowVN = !Hero || FGloam3CVerticalNavigation::IsVNAnimSetLoaded() || Hero->IsVNAreaActive();
  const UBOOL bSkipZero = (mCacheFlags & CACHE_SkipZeroFlags) != 0;
  for (UPrimitiveComponent* Source : mSources) {
    // The source list can be older than this rebuild, as AddRuntimePoint clears only CACHE_Points,
    // so a component may have started dying since it was gathered.
    if (!IsLiveSource(Source)) continue;
    AddSourceNodes(Source, bAllowVN, bSkipZero);
    AddSourceEdges(Source, bAllowVN, bSkipZero);
    AddSourceSurfaces(Source, bSkipZero);
  }
  // Runtime points go in as edges after the mesh edges, whatever their flags: neither the
  // vertical-navigation mask nor the zero-flag filter is applied to them.
  for (const FGloamRuntimeGuidancePoint& Runtime : mRuntimePoints) mEdges.AddItem(Runtime.mPoint);
  mCacheFlags |= CACHE_Points;
  // Answers kept from the lists before are stale now (0 stays "none").
  if (++mPointsGeneration == 0) ++mPointsGeneration;
}

void UGloamEnvironmentProbeComponent::AddSourceNodes(UPrimitiveComponent* _Source, UBOOL _bAllowVN, UBOOL _bSkipZero) {
  AddSourceElements(_Source, TEK_Point, _bAllowVN, _bSkipZero);
}

void UGloamEnvironmentProbeComponent::AddSourceEdges(UPrimitiveComponent* _Source, UBOOL _bAllowVN, UBOOL _bSkipZero) {
  AddSourceElements(_Source, TEK_Segment, _bAllowVN, _bSkipZero);
}

void UGloamEnvironmentProbeComponent::AddSourceSurfaces(UPrimitiveComponent* _Source, UBOOL _bSkipZero) {
  // Surfaces keep their climbing bits without vertical navigation.
  AddSourceElements(_Source, TEK_Triangle, TRUE, _bSkipZero);
}

// The kind selects both the table read and the list filled; a kind other than point or segment
// lands in mSurfaces.
void UGloamEnvironmentProbeComponent::AddSourceElements(UPrimitiveComponent* _Source, BYTE _Kind, UBOOL _bAllowVN,
                                                        UBOOL _bSkipZero) {
  ReadSourcePoints(_Source, _Kind, _bAllowVN, _bSkipZero,
                   _Kind == TEK_Point ? mNodes : _Kind == TEK_Segment ? mEdges : mSurfaces);
}

// Appends one point for each element of the kind that passes the flag filter. It is const and
// works only on its arguments, which is what lets ReadGuidancePointsInBox call it on the default
// object.
void UGloamEnvironmentProbeComponent::ReadSourcePoints(UPrimitiveComponent* _Source, BYTE _Kind, UBOOL _bAllowVN,
                                                       UBOOL _bSkipZero, TArray<FGloamGuidancePoint>& List) const {
  const UGuidanceData* Data = SourceData(_Source);
  if (!Data) return;
  UObject* Owner = _Source->GetOwner();
  const INT Count = ElementCount(*Data, _Kind);
  for (INT i = 0; i < Count; ++i) {
    DWORD Flags = 0;
    BYTE Type = 0;
    UBOOL bOption = FALSE, bOverridden = FALSE;
    ReadMaterial(*Data, _Kind, i, Flags, Type, bOption, bOverridden);
    // Strips the two climbing bits before the zero test, so the order matters: flags 0x3 become 0
    // and the element is dropped when zero flags are skipped, while 0x27 stays in the list as
    // 0x24.
    if (!_bAllowVN) Flags &= ~0x3u;
    if (Flags == 0 && _bSkipZero) continue;
    FGloamGuidancePoint Point;
    Point.Kind = _Kind;
    Point.Owner = Owner;
    Point.SubKind = Type;
    Point.Flags = Flags;
    Point.Element = _Source;
    Point.ElementIndex = i;
    Point.Extra0 = i;
    Point.bOverride = bOverridden ? 1 : 0;
    Point.Flags0 = _Kind == TEK_Segment && bOption ? 1 : 0;
    // The lists take the normal stored in the data, whereas RefreshFromSource computes a
    // triangle's normal from its corners.
    ReadGeometry(*_Source, *Data, Point, TRUE);
    List.AddItem(Point);
  }
}

// ----------------------------------------------------------------------------------------------
// Runtime points.

void UGloamEnvironmentProbeComponent::AddRuntimePoint(const FGloamGuidancePoint& _Point, UObject* _Object) {
  // An edge already present is not added again, and the entry keeps the object it was first added
  // with.
  for (const FGloamRuntimeGuidancePoint& Entry : mRuntimePoints) {
    if (Entry.mPoint.IsSameEdge(_Point)) return;
  }
  FGloamRuntimeGuidancePoint Entry;
  // The entry lives only as long as this object: PurgeRuntimePoints drops it once the object is
  // dying, and a null object counts as such at the next Tick.
  Entry.mObject = _Object;
  Entry.mPoint = _Point;
  mRuntimePoints.AddItem(Entry);
  mCacheFlags &= ~(DWORD)CACHE_Points;
}

// Stopping at the first match is enough because AddRuntimePoint never stores the same edge twice.
// An unknown edge leaves the caches valid.
void UGloamEnvironmentProbeComponent::RemoveRuntimePoint(const FGloamGuidancePoint& _Point) {
  for (INT i = 0; i < mRuntimePoints.Num(); ++i) {
    if (mRuntimePoints(i).mPoint.IsSameEdge(_Point)) {
      mRuntimePoints.Remove(i);
      mCacheFlags &= ~(DWORD)CACHE_Points;
      return;
    }
  }
}

void UGloamEnvironmentProbeComponent::PurgeRuntimePoints() {
  // Runs from the end so that a removal does not shift entries still to be looked at.
  for (INT i = mRuntimePoints.Num() - 1; i >= 0; --i) {
    if (IsDying(mRuntimePoints(i).mObject)) mRuntimePoints.Remove(i);
  }
}

// ----------------------------------------------------------------------------------------------
// Plane helpers.

UBOOL UGloamEnvironmentProbeComponent::IsPointInsidePlanes(const TArray<FPlane>& _Planes, const FVector& _Point) {
  // The planes face outward, so inside means a negative distance to each of them. A point lying
  // exactly on a plane is outside, and an empty set of planes accepts everything.
  for (const FPlane& Plane : _Planes) {
    if (Plane.PlaneDot(_Point) >= 0.f) return FALSE;
  }
  return TRUE;
}

// Shortens the segment plane by plane, each cut starting from what the one before left. With an
// upward plane at height 100, a segment from Z 80 to Z 120 has distances -20 and 20, so its end
// moves to Z 100. Ends up to 0.1 beyond a plane are let through, unlike in the point and triangle
// tests. The outputs are written only on TRUE.
UBOOL UGloamEnvironmentProbeComponent::ClipSegmentByPlanes(const TArray<FPlane>& _Planes, const FGloamGuidancePoint& _Point,
                                                           FVector& _OutStart, FVector& _OutEnd) {
  FVector S = _Point.Start, E = _Point.End;
  for (const FPlane& Plane : _Planes) {
    const FLOAT DS = Plane.PlaneDot(S), DE = Plane.PlaneDot(E);
    // With neither end beyond the plane nothing moves and nothing is refused.
    if (DS <= 0.1f && DE <= 0.1f) continue;
    FVector Hit;
    if (SegmentPlaneIntersection(S, E, Plane, Hit)) {
      if (DS > 0.1f) S = Hit;
      if (DE > 0.1f) E = Hit;
    } else if (DS > 0.1f) {
      return FALSE;
    }
  }
  _OutStart = S;
  _OutEnd = E;
  return TRUE;
}

namespace {

// The surviving pieces pass from one array to the other, one plane at a time, so _Out and _Next
// must be different arrays, and _Triangle must not point into _Out, which is reset first. The
// result holds three corners per piece; FALSE means that nothing was left.
UBOOL ClipTriangles(const TArray<FPlane>& _Planes, const FVector _Triangle[3], TArray<FVector>& _Out,
                    TArray<FVector>& _Next) {
  _Out.Reset();
  for (INT i = 0; i < 3; ++i) _Out.AddItem(_Triangle[i]);
  for (const FPlane& Plane : _Planes) {
    _Next.Reset();
    for (INT t = 0; t + 2 < _Out.Num(); t += 3) {
      // This pointer stays valid through the loop body because additions go to _Next only.
      const FVector* T = &_Out(t);
      const FLOAT D0 = Plane.PlaneDot(T[0]), D1 = Plane.PlaneDot(T[1]), D2 = Plane.PlaneDot(T[2]);
      if (D0 >= 0.f && D1 >= 0.f && D2 >= 0.f) continue;
      if (D0 < 0.f && D1 < 0.f && D2 < 0.f) {
        for (INT k = 0; k < 3; ++k) _Next.AddItem(T[k]);
        continue;
      }
      SplitTriangle(Plane, T, _Next);
    }
    std::swap(_Out, _Next);
    if (_Out.Num() == 0) return FALSE;
  }
  return _Out.Num() > 0;
}

}  // namespace

UBOOL UGloamEnvironmentProbeComponent::ClipTriangleByPlanes(const TArray<FPlane>& _Planes, const FVector _Triangle[3],
                                                            TArray<FVector>& _OutTriangles) {
  TArray<FVector> Next;
  return ClipTriangles(_Planes, _Triangle, _OutTriangles, Next);
}

// ----------------------------------------------------------------------------------------------
// Queries.

void UGloamEnvironmentProbeComponent::FillNodesInCylinder(TArray<FGloamGuidancePoint>& _Out, const FVector& _Centre,
                                                          FLOAT _Radius, FLOAT _HalfHeight) {
  RebuildPointLists();
  _Out.Reset();
  const FLOAT Radius2 = _Radius * _Radius;
  for (const FGloamGuidancePoint& Node : mNodes) {
    const FVector& P = Node.Start;
    if (P.Z < _Centre.Z - _HalfHeight || P.Z > _Centre.Z + _HalfHeight) continue;
    const FLOAT Dx = P.X - _Centre.X, Dy = P.Y - _Centre.Y;
    if (Dx * Dx + Dy * Dy <= Radius2) _Out.AddItem(Node);
  }
}

// Replaces the content of _Out with the edges that meet the cylinder, either whole or cut to the
// part inside it.
void UGloamEnvironmentProbeComponent::FillEdgesInCylinder(TArray<FGloamGuidancePoint>& _Out, const FVector& _Centre,
                                                          FLOAT _Radius, FLOAT _HalfHeight, UBOOL _bClip) {
  RebuildPointLists();
  _Out.Reset();
  _Out.Reserve(mEdges.Num());
  for (const FGloamGuidancePoint& Edge : mEdges) {
    FLOAT T0, T1;
    if (!ClipSegmentToCylinder(Edge.Start, Edge.End, _Centre, _Radius, _HalfHeight, T0, T1)) continue;
    // Points read from a mesh have an index of 0 or more, so -1 marks an edge that came in as a
    // runtime point; it is handed out whole even when clipping is asked for.
    if (_bClip && Edge.ElementIndex != -1) {
      const FVector D = Edge.End - Edge.Start;
      FGloamGuidancePoint Copy = Edge;
      Copy.InitEdge(Edge.Owner, Edge.SubKind, Edge.Flags0, Edge.Normal, Edge.Start + D * T0,
                       Edge.Start + D * T1, Edge.Flags, Edge.Extra2, Edge.Element, Edge.ElementIndex, Edge.Extra0,
                       Edge.bOverride);
      _Out.AddItem(Copy);
    } else {
      _Out.AddItem(Edge);
    }
  }
}

void UGloamEnvironmentProbeComponent::FillSurfacesInCylinder(TArray<FGloamGuidancePoint>& _Out, const FVector& _Centre,
                                                             FLOAT _Radius, FLOAT _HalfHeight) {
  RebuildPointLists();
  _Out.Reset();
  _Out.Reserve(mSurfaces.Num() * 2);
  TArray<FPlane> Band;
  Band.Reserve(2);
  // Two outward planes bound the height. With the centre at Z 100 and a half height of 50, the
  // first gives -60 + 50 = -10 (inside) for Z 60 and -40 + 50 = 10 (outside) for Z 40.
  Band.AddItem(FPlane(FVector(0.f, 0.f, -1.f), -(_Centre.Z - _HalfHeight)));
  Band.AddItem(FPlane(FVector(0.f, 0.f, 1.f), _Centre.Z + _HalfHeight));
  const FLOAT Radius2 = _Radius * _Radius;
  for (const FGloamGuidancePoint& Surface : mSurfaces) {
    const FVector Corners[3] = {Surface.Start, Surface.End, Surface.Third};
    if (!ClipTriangles(Band, Corners, mScratchPieces, mScratchSplit)) continue;
    for (INT t = 0; t + 2 < mScratchPieces.Num(); t += 3) {
      const TArray<FVector>& P = mScratchPieces;
      // The piece is flattened to the centre's height so that the distance measured below is
      // purely horizontal, as a cylinder needs.
      const FVector A(P(t).X, P(t).Y, _Centre.Z), B(P(t + 1).X, P(t + 1).Y, _Centre.Z), C(P(t + 2).X, P(t + 2).Y, _Centre.Z);
      if ((ClosestPointOnTriangle(_Centre, A, B, C) - _Centre).SizeSquared() > Radius2) continue;
      // Each surviving piece becomes a point of its own, so one surface can appear several times.
      // Pieces are cut to the height band but not to the radius, and may reach beyond the
      // cylinder.
      FGloamGuidancePoint Copy = Surface;
      Copy.Start = P(t);
      Copy.End = P(t + 1);
      Copy.Third = P(t + 2);
      _Out.AddItem(Copy);
    }
  }
}

UBOOL UGloamEnvironmentProbeComponent::GetNodesInCylinder(TArray<FGloamGuidancePoint>& _Out, const FVector& _Centre,
                                                          FLOAT _Radius, FLOAT _HalfHeight) {
  _Out.Empty();
  FillNodesInCylinder(_Out, _Centre, _Radius, _HalfHeight);
  _Out.Shrink();
  return _Out.Num() > 0;
}

UBOOL UGloamEnvironmentProbeComponent::CollectPoints(TArray<FGloamGuidancePoint>& _Out, const FVector& _Centre,
                                                     FLOAT _Radius, FLOAT _HalfHeight, UBOOL _bClip) {
  // The caller's array is emptied and shrunk round the fill, so it keeps no spare room; the Fill
  // methods alone leave the capacity for scratch arrays used again and again.
  _Out.Empty();
  FillEdgesInCylinder(_Out, _Centre, _Radius, _HalfHeight, _bClip);
  _Out.Shrink();
  return _Out.Num() > 0;
}

UBOOL UGloamEnvironmentProbeComponent::GetSurfacesInCylinder(TArray<FGloamGuidancePoint>& _Out, const FVector& _Centre,
                                                             FLOAT _Radius, FLOAT _HalfHeight) {
  _Out.Empty();
  FillSurfacesInCylinder(_Out, _Centre, _Radius, _HalfHeight);
  _Out.Shrink();
  return _Out.Num() > 0;
}

namespace {

// The copy lives on the memory stack and is gone once the caller's mark is released. Linking at
// the head reverses the order, so the last point found comes first, and an untouched null head
// means an empty list.
FGloamGuidancePoint* PushCopy(FMemStack& _Mem, const FGloamGuidancePoint& _Point, FGloamGuidancePoint* _Head) {
  FGloamGuidancePoint* Copy = new (_Mem) FGloamGuidancePoint(_Point);
  Copy->NextInList = _Head;
  return Copy;
}

}  // namespace

FGloamGuidancePoint* UGloamEnvironmentProbeComponent::GetNodesInSphere(FMemStack& _Mem, const FVector& _Centre,
                                                                       FLOAT _Radius) {
  RebuildPointLists();
  FGloamGuidancePoint* Head = nullptr;
  for (const FGloamGuidancePoint& Node : mNodes) {
    if ((Node.Start - _Centre).SizeSquared() <= _Radius * _Radius) Head = PushCopy(_Mem, Node, Head);
  }
  return Head;
}

// Returns the chain of all edges that meet the box, unscored and with the last listed first, or
// null when there are none. With _bClip each copy is cut to the part within the box, runtime
// points included, unlike in FillEdgesInCylinder.
FGloamGuidancePoint* UGloamEnvironmentProbeComponent::FindBestPoint(FMemStack& _Mem, const FBox& _Box, UBOOL _bClip) {
  RebuildPointLists();
  FGloamGuidancePoint* Head = nullptr;
  for (const FGloamGuidancePoint& Edge : mEdges) {
    FLOAT T0, T1;
    if (!ClipSegmentToBox(Edge.Start, Edge.End, _Box, T0, T1)) continue;
    FGloamGuidancePoint Copy = Edge;
    if (_bClip) {
      const FVector D = Edge.End - Edge.Start;
      Copy.InitEdge(Edge.Owner, Edge.SubKind, Edge.Flags0, Edge.Normal, Edge.Start + D * T0,
                       Edge.Start + D * T1, Edge.Flags, Edge.Extra2, Edge.Element, Edge.ElementIndex, Edge.Extra0,
                       Edge.bOverride);
    }
    Head = PushCopy(_Mem, Copy, Head);
  }
  return Head;
}

// Counts a triangle's inner area as well as its sides, and returns whole triangles;
// FindEdgesInSphere looks at the sides alone.
FGloamGuidancePoint* UGloamEnvironmentProbeComponent::GetSurfacesInSphere(FMemStack& _Mem, const FVector& _Centre,
                                                                          FLOAT _Radius) {
  RebuildPointLists();
  FGloamGuidancePoint* Head = nullptr;
  for (const FGloamGuidancePoint& Surface : mSurfaces) {
    const FVector Closest = ClosestPointOnTriangle(_Centre, Surface.Start, Surface.End, Surface.Third);
    if ((Closest - _Centre).SizeSquared() <= _Radius * _Radius) Head = PushCopy(_Mem, Surface, Head);
  }
  return Head;
}

namespace {
FVector NearestOnSegment(const FVector& _A, const FVector& _B, const FVector& _P) {
  FVector Out;
  ProjectPointOnSegment(_A, _B, _P, Out);
  return Out;
}

// A segment's nearest point, or the nearest point of a triangle's three sides.
FVector NearestOnBorder(const FGloamGuidancePoint& _Point, const FVector& _P) {
  // The inside of a triangle is ignored: for a point resting on the middle of a large surface, the
  // result is the nearest place on its rim and not the point itself.
  if (_Point.Kind == TEK_Segment) return NearestOnSegment(_Point.Start, _Point.End, _P);
  const FVector Sides[3] = {NearestOnSegment(_Point.Start, _Point.End, _P), NearestOnSegment(_Point.End, _Point.Third, _P),
                            NearestOnSegment(_Point.Third, _Point.Start, _P)};
  INT Best = 0;
  for (INT Index = 1; Index < 3; ++Index) {
    if ((Sides[Index] - _P).SizeSquared() < (Sides[Best] - _P).SizeSquared()) Best = Index;
  }
  return Sides[Best];
}
}  // namespace

UBOOL UGloamEnvironmentProbeComponent::FindEdgesInSphere(const FVector& _Centre, FLOAT _Radius,
                                                         TArray<const FGloamGuidancePoint*>& _Out) {
  RebuildPointLists();
  // Results are appended, so the return value compares counts and is TRUE only when this call
  // added something. The pointers lead into mEdges and mSurfaces and hold until the next rebuild.
  const INT Before = _Out.Num();
  const FLOAT Radius2 = _Radius * _Radius;
  for (const TArray<FGloamGuidancePoint>* List : {&mEdges, &mSurfaces}) {
    for (const FGloamGuidancePoint& Point : *List) {
      if (Point.Kind != TEK_Segment && Point.Kind != TEK_Triangle) continue;
      if ((NearestOnBorder(Point, _Centre) - _Centre).SizeSquared() <= Radius2) _Out.AddItem(&Point);
    }
  }
  return _Out.Num() > Before;
}

namespace {
// Compares axis by axis with a strict limit, so the reach is a cube and not a sphere, and a
// tolerance of 0 matches nothing, not even equal points.
UBOOL WithinOnAxes(const FVector& _A, const FVector& _B, FLOAT _T) {
  return std::fabs(_A.X - _B.X) < _T && std::fabs(_A.Y - _B.Y) < _T && std::fabs(_A.Z - _B.Z) < _T;
}
}  // namespace

// Works on mEdges as it stands, without a rebuild, so a query that refreshes the lists has to run
// earlier in the frame. Results are appended and the pointers last until the next rebuild.
void UGloamEnvironmentProbeComponent::GetEdgesTouchingPoint(TArray<const FGloamGuidancePoint*>& _Out,
                                                            const FVector& _Point, FLOAT _Tolerance) const {
  for (const FGloamGuidancePoint& Edge : mEdges) {
    if (WithinOnAxes(Edge.Start, _Point, _Tolerance) || WithinOnAxes(Edge.End, _Point, _Tolerance)) _Out.AddItem(&Edge);
  }
}

// Either end of a listed edge may meet either end of _Edge. With a positive tolerance an _Edge
// that is itself in the list is returned too, so the caller must expect to meet it. Like
// GetEdgesTouchingPoint, this does not refresh the lists.
void UGloamEnvironmentProbeComponent::GetEdgesConnectedTo(TArray<const FGloamGuidancePoint*>& _Out,
                                                          const FGloamGuidancePoint& _Edge, FLOAT _Tolerance) const {
  for (const FGloamGuidancePoint& Edge : mEdges) {
    const UBOOL bAtStart = WithinOnAxes(Edge.Start, _Edge.Start, _Tolerance) || WithinOnAxes(Edge.End, _Edge.Start, _Tolerance);
    const UBOOL bAtEnd = WithinOnAxes(Edge.Start, _Edge.End, _Tolerance) || WithinOnAxes(Edge.End, _Edge.End, _Tolerance);
    if (bAtStart || bAtEnd) _Out.AddItem(&Edge);
  }
}

// Tells whether an edge facing the other way lies behind _Edge, at a depth between _Near and _Far
// from the place nearest to _Point, as on the far side of a beam or wall.
UBOOL UGloamEnvironmentProbeComponent::HasOppositeEdge(const FGloamGuidancePoint& _Edge, const FVector& _Point,
                                                       FLOAT _Near, FLOAT _Far) {
  FVector OnEdge;
  ProjectPointOnSegment(_Edge.Start, _Edge.End, _Point, OnEdge);
  // The search centre sits behind the edge, against its normal. For _Near 50 and _Far 150 it is
  // 100 back, and the radius is 50 plus the margin; the height allowed is the margin alone.
  const FVector Centre = OnEdge - _Edge.Normal * ((_Near + _Far) * 0.5f);
  const FLOAT Margin = GetMargin();
  TArray<FGloamGuidancePoint> Around;
  CollectPoints(Around, Centre, std::fabs(_Far - _Near) * 0.5f + Margin, Margin, FALSE);
  for (const FGloamGuidancePoint& Other : Around) {
    if (!(Other.Flags & 0x25u)) continue;
    // Leaves out edges 45 degrees or more from level.
    if (std::fabs(Other.GetDirection().Z) >= 0.70710677f) continue;
    // The cosine of 5 degrees is 0.9961947, so the normals must oppose each other to within 5
    // degrees.
    if ((Other.Normal | _Edge.Normal) < -0.9961947f) return TRUE;
  }
  return FALSE;
}

// ----------------------------------------------------------------------------------------------
// Evaluation.

namespace {

// Decides whether a kept answer may be reused, so each field of the query has to be compared here.
// A field added to the struct but not to this test would let Evaluate return an answer made for a
// different query.
UBOOL SameQuery(const FGloamGuidanceQuery& _A, const FGloamGuidanceQuery& _B) {
  return _A.bNodes == _B.bNodes && _A.bEdges == _B.bEdges && _A.bSurfaces == _B.bSurfaces &&
         _A.bNormalWindow == _B.bNormalWindow && _A.bContactOnAimLine == _B.bContactOnAimLine &&
         _A.mFlagMask == _B.mFlagMask && _A.mSectorAngle == _B.mSectorAngle &&
         _A.mNormalAngleMin == _B.mNormalAngleMin && _A.mNormalAngleMax == _B.mNormalAngleMax &&
         _A.bInvertNormal == _B.bInvertNormal && _A.bBox == _B.bBox && _A.mBoxWidth == _B.mBoxWidth &&
         _A.mBoxNear == _B.mBoxNear && _A.mDirectionWeight == _B.mDirectionWeight &&
         _A.mHeightWeight == _B.mHeightWeight && _A.mDistanceWeight == _B.mDistanceWeight &&
         _A.mNormalWeight == _B.mNormalWeight && _A.mSteepEdgeBonus == _B.mSteepEdgeBonus &&
         _A.mReserved == _B.mReserved && _A.mFlagBonus == _B.mFlagBonus;
}

UBOOL SameVector(const FVector& _A, const FVector& _B) { return _A.X == _B.X && _A.Y == _B.Y && _A.Z == _B.Z; }

}  // namespace

INT UGloamEnvironmentProbeComponent::Evaluate(TArray<FGloamGuidanceResult>& _Results, const FGloamGuidanceQuery& _Query,
                                              const FVector& _Origin, const FVector& _Direction, FLOAT _Reach,
                                              FLOAT _Low, FLOAT _High, const FGloamGuidanceScorer& _Scorer,
                                              INT _bKeepClipped, INT /*_Reserved*/) {
  // Without an owner the results are left as they were, and only the return value of 0 says that
  // there is no answer.
  const AActor* Owner = GetOwner();
  if (!Owner) return 0;
  RebuildPointLists();

  // Several moves may ask the same thing in one frame: an answer made from these lists, for the
  // same inputs, owner place and scorer state, is handed back as it was.
  const void* ScorerState = nullptr;
  // A scorer is reusable only if it exposes its state as bytes. Those bytes must cover everything
  // its Score reads, since a difference left out would bring back scores from another state. A
  // size of 0, or one above MaxScorerState, means that the query is computed each time.
  const INT ScorerStateSize = _Scorer.GetScoringState(ScorerState);
  const UBOOL bReusable = ScorerStateSize > 0 && ScorerStateSize <= FGloamGuidanceEvaluation::MaxScorerState;
  if (bReusable) {
    for (const FGloamGuidanceEvaluation& Kept : mEvaluations) {
      if (Kept.mPointsGeneration == 0 || Kept.mPointsGeneration != mPointsGeneration || !Kept.mScorerType ||
          *Kept.mScorerType != typeid(_Scorer) ||
          Kept.mScorerStateSize != ScorerStateSize || Kept.mKeepClipped != _bKeepClipped || Kept.mReach != _Reach ||
          Kept.mLow != _Low || Kept.mHigh != _High || !SameVector(Kept.mOrigin, _Origin) ||
          !SameVector(Kept.mDirection, _Direction) || !SameVector(Kept.mOwnerLocation, Owner->Location) ||
          Kept.mOwnerRotation != Owner->Rotation || !SameQuery(Kept.mQuery, _Query) ||
          appMemcmp(Kept.mScorerState, ScorerState, ScorerStateSize) != 0)
        continue;
      _Results = Kept.mResults;
      return _Results.Num() > 0 ? 1 : 0;
    }
  }

  // A direction that is almost zero on each axis falls back to the owner's facing.
  const UBOOL bHasDirection =
      std::fabs(_Direction.X) >= 1e-4f || std::fabs(_Direction.Y) >= 1e-4f || std::fabs(_Direction.Z) >= 1e-4f;
  const FVector D = bHasDirection ? SafeUnit(_Direction) : Owner->Rotation.Vector();
  const FVector U(0.f, 0.f, 1.f);
  // For D along +X this is -Y. The box sides and the sector planes below are both built from it.
  const FVector S = D ^ U;
  const FVector B = _Origin + U * _Low;
  const FVector T = _Origin + U * _High;

  TArray<FPlane>& Planes = mScratchPlanes;
  Planes.Reset();
  // The planes face outward, as the clip helpers expect: the bottom and top of the height band
  // first, then the limit of the reach ahead.
  Planes.AddItem(FPlane(B, -U));
  Planes.AddItem(FPlane(T, U));
  Planes.AddItem(FPlane(_Origin + D * _Reach, D));
  if (_Query.bBox) {
    Planes.AddItem(FPlane(_Origin + D * _Query.mBoxNear, -D));
    Planes.AddItem(FPlane(_Origin + S * (_Query.mBoxWidth * 0.5f), S));
    Planes.AddItem(FPlane(_Origin - S * (_Query.mBoxWidth * 0.5f), -S));
  } else if (_Query.mSectorAngle < 180.f) {
    // The half angle in whole rotator units, as the settings store angles.
    const INT Half = (INT)(_Query.mSectorAngle * 0.5f * 182.04445f);
    // For a sector of 90 degrees Half is 8192 units, an eighth of a turn, so Radians is 45
    // degrees. With D along +X the two planes below then leave the wedge where Y lies between -X
    // and X. From 180 degrees up no side planes are added, and points behind the origin can pass
    // too.
    const FLOAT Radians = (FLOAT)Half * (2.f * (FLOAT)PI / 65536.f);
    const FVector A = RotateAboutUp(S, -Radians);
    const FVector A2 = RotateAboutUp(S, Radians);
    Planes.AddItem(FPlane(B, A));
    Planes.AddItem(FPlane(B, -A2));
  }

  // The greater angle has the smaller cosine, hence the crossed names. A window of 0 to 60 degrees
  // gives about 0.5 to 1, and the 1e-4 keeps exact limits from being lost to rounding.
  const FLOAT CosLow = std::cos(_Query.mNormalAngleMax * DegToRad) - 1e-4f;
  const FLOAT CosHigh = std::cos(_Query.mNormalAngleMin * DegToRad) + 1e-4f;
  const FVector M = (B + T) * 0.5f;
  const FLOAT HalfHeight = (_High - _Low) * 0.5f;
  auto Passes = [&](const FGloamGuidancePoint& _Point) {
    // One shared bit is enough, and a mask of 0 lets nothing through.
    if (!(_Point.Flags & _Query.mFlagMask)) return FALSE;
    if (_Query.bNormalWindow) {
      const FVector N = _Query.bInvertNormal ? -_Point.Normal : _Point.Normal;
      // The sign is turned so that an element facing straight back at the aim direction scores 1,
      // an angle of 0.
      const FLOAT G = -(N | D);
      if (G < CosLow || G > CosHigh) return FALSE;
    }
    return TRUE;
  };
  // The candidates are scored where they lie and only the kept ones are copied out, best first.
  TArray<FPendingResult>& Pending = mScratchPending;
  Pending.Reset();
  mScratchMade.Reset();
  // An entry holds a list number and an index instead of a copy: 0 for mNodes, 1 for mEdges, 2 for
  // mScratchMade, matching the choice made when results are copied out. The lists must therefore
  // not be rebuilt before that copy; the surface fill below calls RebuildPointLists, which returns
  // at once because CACHE_Points is still set.
  auto Keep = [&](INT _List, INT _Index, const FGloamGuidancePoint& _Point, const FVector& _Contact) {
    Pending.AddItem(FPendingResult{_Scorer.Score(_Origin, D, _Point, _Contact), Pending.Num(), _List, _Index, _Contact});
  };
  // Points altered by clipping are in no list, so they are stored here. An index is returned,
  // since the array may move as it grows.
  auto Make = [&](const FGloamGuidancePoint& _Point) -> INT { return mScratchMade.AddItem(_Point); };

  if (_Query.bNodes) {
    // The cylinder of the reach round the band's middle, then the planes.
    const FLOAT Radius2 = _Reach * _Reach;
    for (INT i = 0; i < mNodes.Num(); ++i) {
      const FGloamGuidancePoint& Node = mNodes(i);
      const FVector& P = Node.Start;
      if (P.Z < M.Z - HalfHeight || P.Z > M.Z + HalfHeight) continue;
      const FLOAT Dx = P.X - M.X, Dy = P.Y - M.Y;
      if (Dx * Dx + Dy * Dy > Radius2) continue;
      if (Passes(Node) && IsPointInsidePlanes(Planes, P)) Keep(0, i, Node, P);
    }
  }
  if (_Query.bEdges) {
    // The default contact is sought below the owner's own place and not below _Origin, which may
    // differ.
    const FVector Above(Owner->Location.X, Owner->Location.Y, T.Z);
    for (INT i = 0; i < mEdges.Num(); ++i) {
      const FGloamGuidancePoint& Listed = mEdges(i);
      // The flag and normal tests read nothing the cylinder's clip changes: the cheap ones first.
      if (!Passes(Listed)) continue;
      FLOAT T0, T1;
      if (!ClipSegmentToCylinder(Listed.Start, Listed.End, M, _Reach, HalfHeight, T0, T1)) continue;
      // Without _bKeepClipped, and for runtime points, the cylinder only decides whether the edge
      // takes part: the result carries the full edge, and only its contact comes from the part cut
      // by the planes.
      const UBOOL bClipped = _bKeepClipped && Listed.ElementIndex != -1;
      FGloamGuidancePoint Clipped;
      if (bClipped) {
        const FVector Along = Listed.End - Listed.Start;
        Clipped = Listed;
        Clipped.InitEdge(Listed.Owner, Listed.SubKind, Listed.Flags0, Listed.Normal, Listed.Start + Along * T0,
                         Listed.Start + Along * T1, Listed.Flags, Listed.Extra2, Listed.Element, Listed.ElementIndex,
                         Listed.Extra0, Listed.bOverride);
      }
      const FGloamGuidancePoint& Edge = bClipped ? Clipped : Listed;
      FVector Sx, Ex;
      if (!ClipSegmentByPlanes(Planes, Edge, Sx, Ex)) continue;
      FVector Contact;
      if (_Query.bContactOnAimLine) {
        // Finds where the aim line crosses the plane through the edge that has the edge's normal.
        // With the origin at 0, D along +X and an edge at X 100 facing -X, Along is -1 and Param
        // is -100 / -1 = 100, so the contact is sought level with X 100.
        const FLOAT Along = D | Edge.Normal;
        FLOAT Param = 0.f;
        if (std::fabs(Along) < 1e-4f) {
          // The aim line runs parallel to that plane: an edge off the line's plane can never be
          // met and is skipped, while one in the same plane is measured from the origin with Param
          // at 0.
          if (std::fabs((_Origin - Sx) | Edge.Normal) >= 1e-4f) continue;
        } else {
          Param = ((Sx - _Origin) | Edge.Normal) / Along;
        }
        Contact = ContactBelowPoint(Sx, Ex, _Origin + D * Param);
      } else {
        Contact = ContactBelowPoint(Sx, Ex, Above);
      }
      // A contact at the world origin is how a failed contact shows: no result.
      if (std::fabs(Contact.X) < 1e-4f && std::fabs(Contact.Y) < 1e-4f && std::fabs(Contact.Z) < 1e-4f) continue;
      if (bClipped) {
        // Moving the ends along the same line leaves the side axis valid, so InitEdge need not run
        // again.
        Clipped.Start = Sx;
        Clipped.End = Ex;
        Keep(2, Make(Clipped), Clipped, Contact);
      } else {
        Keep(1, i, Listed, Contact);
      }
    }
  }
  if (_Query.bSurfaces) {
    TArray<FGloamGuidancePoint>& Found = mScratchPoints;
    // This fill also works in mScratchPieces, the array Pieces refers to below; it has finished
    // with it before the loop starts. Its output must stay in a separate array.
    FillSurfacesInCylinder(Found, M, _Reach, HalfHeight);
    TArray<FVector>& Pieces = mScratchPieces;
    for (const FGloamGuidancePoint& Surface : Found) {
      if (!Passes(Surface)) continue;
      const FVector Corners[3] = {Surface.Start, Surface.End, Surface.Third};
      if (!ClipTriangles(Planes, Corners, Pieces, mScratchSplit)) continue;
      for (INT t = 0; t + 2 < Pieces.Num(); t += 3) {
        FGloamGuidancePoint Point = Surface;
        // Each piece is scored by its own contact in either case. Without clipping, the result
        // keeps the corners from the fill, which are already cut to the height band.
        if (_bKeepClipped) {
          Point.Start = Pieces(t);
          Point.End = Pieces(t + 1);
          Point.Third = Pieces(t + 2);
        }
        // The contact is the place on the piece nearest to the top of the band above the origin.
        const FVector Contact = ClosestPointOnTriangle(T, Pieces(t), Pieces(t + 1), Pieces(t + 2));
        Keep(2, Make(Point), Point, Contact);
      }
    }
  }

  // Best first; equal scores keep the order they were found in.
  std::sort(Pending.GetData(), Pending.GetData() + Pending.Num(), [](const FPendingResult& _A, const FPendingResult& _B) {
    // std::sort does not promise to keep equal entries in order, so the sequence number settles
    // ties and the same input gives the same ranking.
    return _A.mScore > _B.mScore || (_A.mScore == _B.mScore && _A.mSequence < _B.mSequence);
  });
  _Results.Reset();
  _Results.Reserve(Pending.Num());
  for (const FPendingResult& Entry : Pending) {
    const TArray<FGloamGuidancePoint>& List = Entry.mList == 0 ? mNodes : Entry.mList == 1 ? mEdges : mScratchMade;
    FGloamGuidanceResult& Result = _Results(_Results.Add());
    // Copies the point part only; the contact and score are fields of the result itself.
    static_cast<FGloamGuidancePoint&>(Result) = List(Entry.mIndex);
    Result.mContact = Entry.mContact;
    Result.mScore = Entry.mScore;
  }

  if (bReusable) {
    // The kept answers form a ring: the next slot is overwritten in turn, whether or not it was
    // reused lately.
    FGloamGuidanceEvaluation& Kept = mEvaluations[mNextEvaluation];
    mNextEvaluation = (mNextEvaluation + 1) % NumKeptEvaluations;
    Kept.mPointsGeneration = mPointsGeneration;
    Kept.mScorerType = &typeid(_Scorer);
    Kept.mScorerStateSize = ScorerStateSize;
    // The bytes are copied after scoring, so the pointer got from GetScoringState must still be
    // valid here and Score must not have changed what it points to.
    appMemcpy(Kept.mScorerState, ScorerState, ScorerStateSize);
    Kept.mQuery = _Query;
    Kept.mOrigin = _Origin;
    Kept.mDirection = _Direction;
    Kept.mOwnerLocation = Owner->Location;
    Kept.mOwnerRotation = Owner->Rotation;
    Kept.mReach = _Reach;
    Kept.mLow = _Low;
    Kept.mHigh = _High;
    Kept.mKeepClipped = _bKeepClipped;
    Kept.mResults = _Results;
  }
  return _Results.Num() > 0 ? 1 : 0;
}

// ----------------------------------------------------------------------------------------------
// Candidates and drawing.

void UGloamEnvironmentProbeComponent::GetCandidates(UBOOL _bVisibleOnly, TArray<FGloamGuidanceCandidate>& _Out) {
  if (!(mCacheFlags & CACHE_Candidates)) {
    BuildCandidates();
    // Filters the list that BuildCandidates has just filled, so the two calls cannot change
    // places.
    BuildVisibleCandidates();
    mCacheFlags |= CACHE_Candidates;
  }
  _Out = _bVisibleOnly ? mVisibleCandidates : mCandidates;
}

namespace {

// Uses the player's view when the owner is a pawn with a controller, otherwise the actor's own
// place and facing. The two locals are preset with the latter, so they hold usable values in both
// cases.
void ViewPoint(const AActor* _Owner, FVector& _OutLocation, FVector& _OutDirection) {
  FVector Location = _Owner->Location;
  FRotator Rotation = _Owner->Rotation;
  const APawn* Pawn = Cast<APawn>(const_cast<AActor*>(_Owner));
  if (Pawn && Pawn->Controller) Pawn->Controller->GetPlayerViewPoint(Location, Rotation);
  _OutLocation = Location;
  _OutDirection = Rotation.Vector();
}

}  // namespace

void UGloamEnvironmentProbeComponent::BuildCandidates() {
  UGloamSmartObjectManager* Manager = GSOPicklock::SmartObjectManager();
  const AActor* Owner = GetOwner();
  if (!Manager || !Owner) return;
  mCandidates.Reset();
  FVector View, Direction;
  ViewPoint(Owner, View, Direction);
  TArray<AActor*> Objects;
  Manager->CollectInRadius(Objects, nullptr, 0.f);
  for (AActor* Actor : Objects) {
    IGloamSmartObjectInterface* Interface = InterfaceCast<IGloamSmartObjectInterface>(Actor);
    if (!Interface) continue;
    const INT Count = Interface->GetTargetingHotspotCount();
    for (INT Index = 0; Index < Count; ++Index) {
      FGloamTargetingHotspot Group;
      if (!Interface->GetTargetingHotspot(Index, Group)) continue;
      const FLOAT Distance2 = (Group.mCentre - View).SizeSquared();
      // The hotspot's own radius extends the reach: with a candidate radius of 200 and a hotspot
      // radius of 50, a centre 249 away is taken and one 250 away is not.
      const FLOAT Reach = mCandidateRadius + Group.mRadius;
      if (Distance2 >= Reach * Reach) continue;
      FGloamGuidanceCandidate Candidate;
      Candidate.mDistanceSquared = Distance2;
      Candidate.mInterface = Interface;
      Candidate.mActor = Actor;
      mCandidates.AddItem(Candidate);
      // The first hotspot in reach settles the matter, so an actor appears once, with the distance
      // to that hotspot, which need not be its nearest.
      break;
    }
  }
  // Goes backwards because entries are removed on the way. Availability is asked only of the
  // actors that passed the distance test.
  for (INT i = mCandidates.Num() - 1; i >= 0; --i) {
    const FGloamGuidanceCandidate& Candidate = mCandidates(i);
    UBOOL bKeep = UGloamSmartObjectManager::IsAvailableForQuery(Candidate.mActor) && Candidate.mInterface;
    if (bKeep) {
      Candidate.mInterface->GetImplementor();
      bKeep = Candidate.mInterface->IsTargetableFast();
    }
    if (!bKeep) mCandidates.Remove(i);
  }
}

void UGloamEnvironmentProbeComponent::BuildVisibleCandidates() {
  mVisibleCandidates.Reset();
  mVisibleCandidates.Reserve(mCandidates.Num());
  const AActor* Owner = GetOwner();
  if (!Owner) return;
  FVector View, Direction;
  ViewPoint(Owner, View, Direction);
  const FLOAT Now = GWorld && GWorld->GetWorldInfo() ? GWorld->GetWorldInfo()->TimeSeconds : 0.f;
  for (const FGloamGuidanceCandidate& Candidate : mCandidates) {
    // The smart object's groups are drawn with it: its last render stands for theirs.
    const UBOOL bRendered = Candidate.mActor && Now - Candidate.mActor->LastRenderTime <= 0.5f;
    const UObject* Implementor = Candidate.mInterface ? Candidate.mInterface->GetImplementor() : nullptr;
    const AActor* At = Cast<AActor>(const_cast<UObject*>(Implementor));
    // Ahead means less than 90 degrees from the view direction, measured to the actor's location,
    // with no test for anything in between. Either this or a render within the last half second is
    // enough to count as visible.
    const UBOOL bAhead = At && ((At->Location - View) | Direction) > 0.f;
    if (bRendered || bAhead) mVisibleCandidates.AddItem(Candidate);
  }
}
