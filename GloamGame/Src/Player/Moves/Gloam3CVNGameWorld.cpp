// The climbing searches against the running game: the hero, its controller and the world's
// collision checks.
#include "Moves/Gloam3CVNGameWorld.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"

#include "3C/Gloam3CDefaultState.h"
#include "GloamGuidance.h"
#include "GloamHangTests.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamLedgeTests.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CCrossOver.h"
#include "3C/Gloam3CHelpers.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnClass.h"
#include "UnMatrix.h"
#include "FMemStack.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

namespace {

}  // namespace

// The hero is borrowed, not owned, and may be null; the queries then fall back to neutral answers.
// The object is cheap enough to build on the stack for a single check, as CheckVNEntryInput and
// CanStartVNHandler do.
FGloamVNGameWorld::FGloamVNGameWorld(AGloamPawn_Hero* _Hero) : Hero(_Hero) {}

AGloamPlayerController* FGloamVNGameWorld::GetPlayerController() const {
  // The cast gives null for a controller of another class, so such a hero reads as having no stick
  // input and no guidance.
  return Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
}

FVector FGloamVNGameWorld::GetHeroLocation() const { return Hero ? Hero->Location : FVector(); }
FVector FGloamVNGameWorld::GetHeroExtent() const { return Hero ? Hero->GetStandingCollisionExtent() : FVector(); }
FLOAT FGloamVNGameWorld::GetTraversalClearance() const { return Hero ? Hero->GetTraversalClearance() : 0.f; }
// The fallback is a unit vector, so code that scales or offsets along the facing still gets a real
// direction.
FVector FGloamVNGameWorld::GetFacingVector() const { return Hero ? Hero->Rotation.Vector() : FVector(1.f, 0.f, 0.f); }
FVector FGloamVNGameWorld::GetUpAxis() const {
  return Hero ? FRotationMatrix(Hero->Rotation).GetAxis(2) : FVector(0.f, 0.f, 1.f);
}

// TRUE means something is in the way, the reverse of the engine checks it wraps. _OutHit is
// written only on a hit, so a caller must not read it after FALSE. Without a world nothing counts
// as blocked.
UBOOL FGloamVNGameWorld::SweepHits(const FVector& _Start, const FVector& _End, const FVector& _Extent,
                                   DWORD _TraceFlags, FVector* _OutHit) const {
  UWorld* World = Hero ? Hero->GetWorld() : nullptr;
  if (!World) return FALSE;
  FCheckResult Hit;
  // A shape in place is an overlap test. Both checks answer TRUE when the way is clear.
  if (_Start == _End) {
    if (World->ShapeExtentPointCheck(Hit, _Start, _Extent, _TraceFlags, Hero)) return FALSE;
    if (_OutHit) *_OutHit = Hit.Location;
    return TRUE;
  }
  // The engine call takes the end before the start; swapping them would reverse the sweep and move
  // the hit that callers such as GatherPlaced slide to.
  if (World->ShapeExtentLineCheck(Hit, Hero, _End, _Start, _TraceFlags, _Extent)) return FALSE;
  if (_OutHit) *_OutHit = Hit.Location;
  return TRUE;
}

UBOOL FGloamVNGameWorld::MultiSweepHits(const FVector& _Start, const FVector& _End, const FVector& _Extent,
                                        DWORD _TraceFlags) const {
  UWorld* World = Hero ? Hero->GetWorld() : nullptr;
  if (!World) return FALSE;
  // The hit list lives on the shared memory stack and is released with the mark when the function
  // returns. Only the test against null leaves this scope, never the list.
  FMemMark Mark(GMainThreadMemStack);
  return World->ShapeExtentMultiLineCheck(GMainThreadMemStack, _End, _Start, _Extent, _TraceFlags, Hero) != nullptr;
}

// Answers the other way round from SweepHits: TRUE is free. That is why a missing world gives TRUE
// here and FALSE there, both meaning nothing blocks.
UBOOL FGloamVNGameWorld::IsCylinderFree(const FVector& _Location) const {
  UWorld* World = Hero ? Hero->GetWorld() : nullptr;
  if (!World) return TRUE;
  FCheckResult Hit;
  return World->ShapeExtentPointCheck(Hit, _Location, GetHeroExtent(), TraceBodyFlags, Hero);
}

void FGloamVNGameWorld::CollectPointEdgesInSphere(const FVector& _Centre, FLOAT _Radius,
                                                  TArray<FGloamTraversalEdge>& _Out) const {
  UGloamEnvironmentProbeComponent* Probe = Hero ? Hero->mEnvironmentProbe : nullptr;
  if (!Probe) return;
  // The lists are rebuilt before they are read, so points added or removed since the last call are
  // taken into account.
  Probe->RebuildPointLists();
  // Runtime points of any kind land in the edge list.
  for (const TArray<FGloamGuidancePoint>* List : {&Probe->mNodes, &Probe->mEdges}) {
    for (const FGloamGuidancePoint& Edge : *List) {
      // Both sides are squared, which spares a root: with a radius of 50, a point 50 away compares
      // 2500 with 2500 and is still in. Found points are appended; what _Out already holds is
      // kept.
      if (Edge.Kind == TEK_Point && FDistSquared(Edge.Start, _Centre) <= _Radius * _Radius) _Out.AddItem(Edge);
    }
  }
}

void FGloamVNGameWorld::FindEdgesInSphere(const FVector& _Centre, FLOAT _Radius,
                                          TArray<FGloamTraversalEdge>& _Out) const {
  if (!Hero || !Hero->mEnvironmentProbe) return;
  TArray<const FGloamTraversalEdge*> Found;
  Hero->mEnvironmentProbe->FindEdgesInSphere(_Centre, _Radius, Found);
  // The probe hands back pointers to its own edges. They are copied by value, so the caller's list
  // does not depend on the probe's storage.
  for (const FGloamTraversalEdge* Edge : Found) _Out.AddItem(*Edge);
}

UBOOL FGloamVNGameWorld::IsEdgeNormalAllowed(const FVector& _Normal) const {
  // The leading :: picks the free function; without it the name would find this member first. The
  // wrappers below do the same.
  return ::IsEdgeNormalAllowed(GetHeroSettingsCache(), _Normal);
}

UBOOL FGloamVNGameWorld::IsEdgeDirectionAllowed(const FVector& _Direction) const {
  return ::IsEdgeDirectionAllowed(GetHeroSettingsCache(), _Direction);
}

UBOOL FGloamVNGameWorld::CanHangAtPoint(const FVector& _Point, const FVector& _Normal) const {
  return Hero && ::CanHangAtPoint(GetHeroSettingsCache(), Hero, _Point, _Normal);
}

UBOOL FGloamVNGameWorld::CanHangAtLedgePoint(const FVector& _Point, const FVector& _Normal, UBOOL _bWallCheck) const {
  return Hero && ::CanHangAtLedgePoint(GetHeroSettingsCache(), Hero, _Point, _Normal, _bWallCheck);
}

// The two angle tests come first and spare the hang test for an edge that fails them. The wall
// check is asked for only on flatter edges: a direction of (1, 0, 0) turns it on, an upright (0,
// 0, 1) turns it off.
UBOOL FGloamVNGameWorld::CanGrabEdgeAt(const FVector& _Point, const FVector& _Normal, const FVector& _Direction) const {
  if (!IsEdgeNormalAllowed(_Normal) || !IsEdgeDirectionAllowed(_Direction)) return FALSE;
  return CanHangAtLedgePoint(_Point, _Normal, std::fabs(_Direction.Z) < Cos45);
}

UBOOL FGloamVNGameWorld::CanClimbOverRailing(const FVector& _Point, const FVector& _Normal, const FVector&) const {
  const FVector Extent = GetHeroExtent();
  // The body is placed just behind the rail with its bottom level with the point. For a point at
  // (0, 0, 100), a normal of (1, 0, 0), an extent of (30, 30, 90) and a clearance of 2, the centre
  // is (-32, 0, 190).
  const FVector Over = _Point - _Normal * (Extent.X + GetTraversalClearance()) + FVector(0.f, 0.f, Extent.Z);
  return !SweepHits(Over, Over, Extent, TraceBodyFlags);
}

UBOOL FGloamVNGameWorld::IsHangPathClear(const FVector& _From, const FVector& _Facing, const FVector& _To,
                                         const FVector& _ToNormal, UBOOL _bDebug) const {
  return Hero && ::IsHangPathClear(Hero, _From, _Facing, _To, _ToNormal, _bDebug);
}

UBOOL FGloamVNGameWorld::FindConnectedEdge(const FGloamTraversalEdge& _Edge, const FVector& _Origin,
                                           const FVector& _Direction, FLOAT _Distance, FLOAT _ConnectDistance,
                                           FGloamTraversalTarget& _Out) const {
  return Hero && Hero->FindConnectedEdge(_Edge, _Origin, _Direction, _Distance, _ConnectDistance, _Out);
}

// The climb-out's tests are the ledge tests: the top behind the rim, the drop behind it a body's
// thinnest radius in, and the body moving in over the top.
UBOOL FGloamVNGameWorld::CanClimbOntoTop(const FVector& _Point, const FVector& _Inward, FLOAT& _OutTopZ,
                                         INT& _OutCrouch) const {
  return Hero && FindLedgeTop(_Point, _Inward, Hero, FALSE, IsDebugDrawing(), _OutTopZ, _OutCrouch);
}

UBOOL FGloamVNGameWorld::CanDropOverTop(const FVector& _Point, const FVector& _Inward, FLOAT _TopZ,
                                        INT _bCrouch) const {
  if (!Hero) return FALSE;
  // A hero without settings of its own uses the class defaults, so the radius below can be read
  // either way.
  const UGloamHeroSettings* Settings = Hero->mHeroSettings ? Hero->mHeroSettings : GetDefault<UGloamHeroSettings>();
  // Mind the names: this test calls CanStandOnLedge, while CanStandOnTop below calls
  // CanHangAtLedge.
  return CanStandOnLedge(_Point, _Inward, Hero, TRUE, _TopZ, Settings->ClimbMinRadius, IsDebugDrawing(), _bCrouch);
}

UBOOL FGloamVNGameWorld::CanStandOnTop(const FVector& _Point, const FVector& _Inward, FLOAT _TopZ,
                                       INT _bCrouch) const {
  return Hero && CanHangAtLedge(_Point, _Inward, Hero, TRUE, _TopZ, IsDebugDrawing(), _bCrouch);
}

UBOOL FGloamVNGameWorld::IsDebugDrawing() const {
  const FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  const UGloam3CSettings_VN* Settings = VN ? VN->GetSettings() : nullptr;
  // Only the lowest bit counts: flags of 3 turn drawing on, flags of 2 do not.
  return Settings && (Settings->VNFlags & 1);
}

FDebugDrawRecorders* FGloamVNGameWorld::GetDebugDraw() const {
  UWorld* World = Hero ? Hero->GetWorld() : nullptr;
  // The pointer leads into the world object, which keeps ownership. It is given whether or not
  // IsDebugDrawing is on, so the caller decides when to draw.
  return World ? &World->DebugDraw : nullptr;
}

UBOOL FGloamVNGameWorld::IsAnimNodeAvailable(FName _NodeName) const {
  return Hero && Hero->Mesh && _NodeName != NAME_None;
}

FVector2D FGloamVNGameWorld::GetRawMoveInput() const {
  const AGloamPlayerController* PC = GetPlayerController();
  return PC ? PC->RawMoveInput : FVector2D();
}

FVector2D FGloamVNGameWorld::GetFilteredMoveInput() const {
  const AGloamPlayerController* PC = GetPlayerController();
  return PC ? PC->mMoveInput : FVector2D();
}

// Flat speed as a share of the base speed, held between 0 and 1. With a base of 400, a speed of
// 300 gives 0.75 and 600 gives 1. A base of 0 or less gives 0 instead of a division by zero.
FLOAT FGloamVNGameWorld::GetSpeedRatio() const {
  const UGloamHeroSettings* Settings = Hero ? Hero->mHeroSettings : nullptr;
  if (!Settings || Settings->mBaseMoveSpeed <= 0.f) return 0.f;
  const FLOAT Ratio = Hero->Velocity.Size2D() / Settings->mBaseMoveSpeed;
  return Ratio < 0.f ? 0.f : (Ratio > 1.f ? 1.f : Ratio);
}

FLOAT FGloamVNGameWorld::GetGroundEntryReach() const {
  const UGloamHeroSettings* Settings = Hero ? Hero->mHeroSettings : nullptr;
  if (!Settings) return 0.f;
  const FLOAT Ratio = GetSpeedRatio();
  // Blends from the slow to the fast reach and adds the hero's radius. With 60 and 140, a ratio of
  // 0.5 and a radius of 30, the reach is 100 + 30 = 130.
  return Settings->GroundEntryReachSlow + (Settings->GroundEntryReachFast - Settings->GroundEntryReachSlow) * Ratio +
         GetHeroExtent().X;
}

FLOAT FGloamVNGameWorld::GetJumpEntryReach() const {
  const UGloamHeroSettings* Settings = Hero ? Hero->mHeroSettings : nullptr;
  if (!Settings) return 0.f;
  const FLOAT Ratio = GetSpeedRatio();
  // The same blend as the ground reach but without the radius: 100 and 300 at a ratio of 0.5 give
  // 200.
  return Settings->JumpEntryReachSlow + (Settings->JumpEntryReachFast - Settings->JumpEntryReachSlow) * Ratio;
}

UBOOL FGloamVNGameWorld::IsInCornerLockState() const { return IsHeroInCornerLockState(Hero); }
UBOOL FGloamVNGameWorld::IsInRushOrDashState() const { return IsHeroInRushState(Hero) || IsHeroInDashState(Hero); }
FVector FGloamVNGameWorld::GetFeetLocation() const { return Hero ? Hero->GetFeetLocation() : FVector(); }
FVector FGloamVNGameWorld::GetCrouchedEyeLocation() const {
  if (!Hero) return FVector();
  // Extents are half heights, so twice the difference is the full height lost by crouching. With
  // 90 standing and 50 crouched the eye drops by 80; a base eye height of 70 then puts it 10 below
  // the hero's location.
  const FLOAT Drop = GetHeroExtent().Z - Hero->GetCrouchedCollisionExtent().Z;
  return Hero->Location + FVector(0.f, 0.f, Hero->BaseEyeHeight - 2.f * Drop);
}
FVector FGloamVNGameWorld::GetMeshTranslation() const {
  return Hero && Hero->Mesh ? Hero->Mesh->Translation : FVector();
}
FLOAT FGloamVNGameWorld::GetRoofHeightAdd() const {
  return GetCrossOverSettings(Hero ? Hero->mHeroSettings : nullptr)->RoofHeightAdd;
}
FLOAT FGloamVNGameWorld::GetEntryBaseHeight() const {
  return GetCrossOverSettings(Hero ? Hero->mHeroSettings : nullptr)->EntryBaseHeight;
}
INT FGloamVNGameWorld::GetYaw() const { return Hero ? Hero->Rotation.Yaw : 0; }
UBOOL FGloamVNGameWorld::IsGuidanceAvailable() const {
  const AGloamPlayerController* PC = GetPlayerController();
  return PC && PC->IsGuidanceAvailable();
}

UBOOL FGloamVNGameWorld::IsEdgeUsable(const FGloamTraversalTarget& _Target) const {
  const FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  return VN && VN->IsEdgeUsable(_Target);
}

// _Out is written only when the probe has a target, so on FALSE the caller keeps what it had.
// CheckEntryInput uses this as the ground entry's fallback.
UBOOL FGloamVNGameWorld::FindProbeVNTarget(FGloamTraversalTarget& _Out) const {
  UGloamEnvironmentProbeComponent* Probe = Hero ? Hero->mEnvironmentProbe : nullptr;
  const FGloamGuidancePoint* Target = Probe ? Probe->FindVNavTarget(GetFacingVector(), nullptr, 0) : nullptr;
  if (!Target) return FALSE;
  FVector Point;
  // The grab point is the place on the target's segment nearest the hero, not one of its ends.
  ProjectPointOnSegment(Target->Start, Target->End, Hero->Location, Point);
  _Out = FGloam3CVerticalNavigation::MakeTarget(*Target, Point);
  return TRUE;
}

UBOOL FGloamVNGameWorld::FindReachableEdge(const FVector& _Direction, FLOAT _Reach, UBOOL _bHasTarget,
                                           FGloamTraversalTarget& _Out, const FVector* _TargetNormal) const {
  const FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  // A null normal is passed on as a default vector, since the move takes a reference and cannot be
  // given null.
  return VN && VN->FindReachableEdge(_Direction, _Reach, _bHasTarget, _Out, _TargetNormal ? *_TargetNormal : FVector(),
                                     FALSE);
}

// The shape argument is not read: roof and entry searches both use ReachableEdgeShape from the
// settings class defaults. They differ in origin, direction, reach, height band and point mode.
UBOOL FGloamVNGameWorld::EvaluateGuidance(TArray<FGloamTraversalCandidate>& _Out, INT /*_Shape*/, const FVector& _Origin,
                                          const FVector& _Direction, FLOAT _Reach, FLOAT _MinHeight, FLOAT _MaxHeight,
                                          INT _PointMode, UBOOL _bDebug) const {
  // Emptied before any test, so a failed search leaves no candidates from an earlier one.
  _Out.Empty();
  const UGloam3CSettings_VN* Settings = UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>();
  if (!Hero || !Settings) return FALSE;
  FGloamMoveRequest Scorer;
  FGloamMoveRequest::Init(Scorer, Settings->ReachableEdgeShape, _Reach, _MinHeight, _MaxHeight, FALSE);
  return Hero->mEnvironmentProbe &&
         Hero->mEnvironmentProbe->EvaluateMove(_Out, Settings->ReachableEdgeShape, _Origin, _Direction, _Reach, _MinHeight,
                                               _MaxHeight, Scorer, _PointMode, _bDebug) != 0;
}

// Sets up its scorer just as EvaluateGuidance does for the same reach and heights. The two have to
// stay alike, because GatherPlaced sorts a slid copy's score from here among the scores gathered
// there.
FLOAT FGloamVNGameWorld::ScoreEntryPoint(const FGloamTraversalEdge& _Edge, const FVector& _Point,
                                         const FVector& _Reference, const FVector& _Facing, FLOAT _Reach,
                                         FLOAT _MinHeight, FLOAT _MaxHeight) const {
  const UGloam3CSettings_VN* Settings = UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>();
  if (!Settings) return 0.f;
  FGloamMoveRequest Scorer;
  FGloamMoveRequest::Init(Scorer, Settings->ReachableEdgeShape, _Reach, _MinHeight, _MaxHeight, FALSE);
  return FGloamMoveRequest::Score(Scorer, _Reference, _Facing, _Edge, _Point);
}

const FGloamVNQuerySettings& GetVNQuerySettings() {
  // Built on the first call and kept for the rest of the run, so the reference stays valid for
  // whoever holds it.
  static const FGloamVNQuerySettings Settings;
  return Settings;
}

// Gives 0 when the hero has no vertical navigation. On success the result is more than the 1: the
// entry target and kind are left in the hero's move for the climb to start from.
INT CheckVNEntryInput(AGloamPawn_Hero* _Hero, FName _InputName) {
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(_Hero);
  if (!VN) return 0;
  const FGloamVNGameWorld World(_Hero);
  return FGloamVNEntryChecks(*VN, World, GetVNQuerySettings()).CheckEntryInput(_InputName);
}

UBOOL CanStartVNHandler(AGloamPawn_Hero* _Hero, INT _Kind) {
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(_Hero);
  // The range is tested before the array is read, and an empty handler slot is refused before it
  // is dereferenced below.
  if (!VN || _Kind < 0 || _Kind >= FGloam3CVNNodeHandler::KindCount || !VN->Handlers[_Kind]) return FALSE;
  FGloamVNGameWorld World(_Hero);
  return FGloamVNTraversalQueries(*VN, World, GetVNQuerySettings()).CanStart(*VN->Handlers[_Kind]);
}

UBOOL FGloamVNGameWorld::IsInClawJumpOrLedgeHop() const {
  const FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  return VN && (VN->IsInVNClawJumpState() || VN->IsInVNLedgeHopState());
}
