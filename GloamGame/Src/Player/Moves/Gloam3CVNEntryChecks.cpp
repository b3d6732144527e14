// The VN entry checks: which VN input may start climbing, and the edge the hero grabs first.
#include "Moves/Gloam3CVNEntryChecks.h"

#include "DebugDraw.h"
#include "3C/Gloam3CHelpers.h"
#include "Moves/Gloam3CVerticalNavigation.h"

#include <cmath>

namespace {

// Used by the wall probe in FindGroundEntryEdge; the body tests there use TraceBodyFlags instead.
constexpr DWORD TraceWallFlags = 0x402286;

// _Local turned by the frame whose x axis is _Normal (no roll): where a body at that offset in
// front of and below the point would be.
FVector FrameOffset(const FVector& _Normal, const FVector& _Local) {
  const FVector X = _Normal.SafeNormal();
  // L is the flat length of the normal. It is 0 when the normal points straight up or down; the
  // heading then falls back to world x instead of dividing by zero.
  const FLOAT L = std::sqrt(X.X * X.X + X.Y * X.Y);
  const FLOAT CY = L > 0.f ? X.X / L : 1.f;
  const FLOAT SY = L > 0.f ? X.Y / L : 0.f;
  const FVector Y(-SY, CY, 0.f);
  // Z is X cross Y, so it never points below the horizon. A normal of (0.6, 0, 0.8) with an offset
  // of (50, 0, -100) gives (30 + 80, 0, 40 - 60) = (110, 0, -20): a normal tilted upwards carries
  // the body further out and higher.
  const FVector Z(-X.Z * CY, -X.Z * SY, L);
  return X * _Local.X + Y * _Local.Y + Z * _Local.Z;
}

// Debug drawing of the entry searches: a failed probe as a line with the hero's cylinder at both
// ends; an accepted candidate in its context's colour, at half intensity after the first, which
// gets a circle.
void DrawFailedProbe(FDebugDrawRecorders* _Draw, const FVector& _Start, const FVector& _End, const FVector& _Extent) {
  if (!_Draw) return;
  const FLinearColor Red(1.f, 0.f, 0.f);
  _Draw->LineBatcher.DrawLine(_Start, _End, Red);
  for (const FVector& End : {_Start, _End}) {
    _Draw->LineBatcher.DrawCylinder(End, _Extent.X, _Extent.Z, FMatrix::Identity, Red, 16);
  }
}

void DrawAccepted(FDebugDrawRecorders* _Draw, const FGloamTraversalTarget& _Target, UBOOL _bFirst) {
  if (!_Draw) return;
  FLinearColor Colour;
  switch (GetEdgeContext(_Target.Edge)) {
    case VNC_Ledge: Colour = FLinearColor(0.f, 1.f, 0.f); break;
    case VNC_Pipe: Colour = FLinearColor(0.f, 0.5f, 1.f); break;
    case VNC_Claw: Colour = FLinearColor(1.f, 0.5f, 0.f); break;
    default: Colour = FLinearColor(1.f, 1.f, 1.f); break;
  }
  if (!_bFirst) Colour = FLinearColor(Colour.R * 0.5f, Colour.G * 0.5f, Colour.B * 0.5f);
  _Draw->LineBatcher.DrawPoint(_Target.Point, Colour, 8.f);
  if (_bFirst) {
    _Draw->LineBatcher.DrawCircle(_Target.Point, FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), Colour, 10.f, 16);
  }
}

}  // namespace

// A centred stick passes, and so does one inside the forward cone set by Cos45. Length is divided
// out first, so (0, 0.2) counts as (0, 1) and passes, while (1, 0) has no forward part and is
// refused.
UBOOL FGloamVNEntryChecks::IsStickForward() const {
  FVector2D Stick = World.GetRawMoveInput();
  const FLOAT SizeSquared = Stick.X * Stick.X + Stick.Y * Stick.Y;
  // The limit is on the squared length: a stick shorter than 0.0001 counts as centred.
  if (SizeSquared <= 1e-8f) {
    Stick = FVector2D(0.f, 0.f);
  } else {
    const FLOAT Size = std::sqrt(SizeSquared);
    Stick = FVector2D(Stick.X / Size, Stick.Y / Size);
  }
  const UBOOL bPushed = std::fabs(Stick.X) >= 1e-4f || std::fabs(Stick.Y) >= 1e-4f;
  return !(bPushed && Stick.Y < Cos45);
}

// A 1 means VN.EntryTarget and VN.EntryKind are filled for the entry that passed. A name matching
// none of the three below falls through to the stored teleport. A 0 does not mean VN is untouched,
// since the roof check writes RoofTarget before its last test.
INT FGloamVNEntryChecks::CheckEntryInput(FName _InputName) const {
  if (World.HasAttachedObject() && !World.AttachedObjectAllowsTraversal()) return 0;
  const FLOAT H = World.GetTraversalClearance();

  if (_InputName == FName(TEXT("VN_GroundEntry"))) {
    if (!IsStickForward()) return 0;
    // The placed edges first; else the probe's vertical-navigation target.
    if (!FindGroundEntryEdge(World.GetGroundEntryReach(), &VN.EntryTarget, FALSE) &&
        !World.FindProbeVNTarget(VN.EntryTarget)) {
      return 0;
    }
    VN.EntryKind = VNE_Ground;
    return 1;
  }

  if (_InputName == FName(TEXT("VN_RoofEntry"))) {
    const FLOAT Reach = World.GetGroundEntryReach();
    FVector2D Stick = World.GetFilteredMoveInput();
    if (std::fabs(Stick.X) < 1e-4f && std::fabs(Stick.Y) < 1e-4f) Stick = FVector2D(0.f, 1.f);
    // A full turn is 65536 units, so a yaw of 16384 is a quarter turn: Forward becomes (0, 1, 0)
    // and Right (-1, 0, 0).
    const FLOAT Yaw = static_cast<FLOAT>(World.GetYaw()) * (2.f * PI / 65536.f);
    const FVector Forward(std::cos(Yaw), std::sin(Yaw), 0.f);
    const FVector Right(-std::sin(Yaw), std::cos(Yaw), 0.f);
    const FVector Direction = (Forward * Stick.Y + Right * Stick.X).SafeNormal();

    TArray<FGloamTraversalCandidate> Candidates;
    const UBOOL bTarget =
        World.EvaluateGuidance(Candidates, VNES_Roof, World.GetFeetLocation(), Direction, Reach,
                               World.GetEntryBaseHeight() - H, H + World.GetRoofHeightAdd(), 0, FALSE) &&
        Candidates.Num() > 0;
    if (bTarget) VN.RoofTarget = Candidates(0).Target;
    const FVector Normal = VN.RoofTarget.Edge.Normal;
    // The normal is handed on only when guidance found a target just now; otherwise RoofTarget may
    // still hold an earlier entry's edge.
    if (!World.FindReachableEdge(Direction, Reach, bTarget, VN.EntryTarget, bTarget ? &Normal : nullptr)) return 0;
    VN.EntryKind = bTarget ? VNE_RoofToTarget : VNE_Roof;
    return 1;
  }

  if (_InputName == FName(TEXT("VN_JumpEntry"))) {
    if (!IsStickForward()) return 0;
    if (!FindJumpEntryEdge(World.GetJumpEntryReach(), &VN.EntryTarget, FALSE)) return 0;
    VN.EntryKind = VNE_Jump;
    return 1;
  }

  // A teleport needs the stored edge: without one there is nothing to climb to, and the climb
  // would start on whatever target the last entry left.
  if (VN.bTeleportRequested) {
    VN.EntryTarget = FGloam3CVerticalNavigation::MakeTarget(VN.TeleportEdge, VN.TeleportPoint);
    VN.EntryKind = VNE_Teleport;
    return 1;
  }
  return 0;
}

// Gathers guidance candidates and marks down those whose body position is blocked. Blocked ones
// stay in the list with a score of 0, some joined by a copy slid along the edge, so callers still
// have to run their own tests on what they pick.
UBOOL FGloamVNEntryChecks::GatherPlaced(TArray<FGloamTraversalCandidate>& _List, FLOAT _Reach, FLOAT _MinHeight,
                                        FLOAT _MaxHeight, UBOOL _bSlideAnySlope, UBOOL _bDebug,
                                        FVector& _OutReference, FVector& _OutFacing) const {
  const UGloam3CSettings_VN* VNSettings = VN.GetSettings();
  const FLOAT StepBack = VNSettings ? VNSettings->EntryStepBack : 0.f;
  const FLOAT H = World.GetTraversalClearance();
  const FVector Extent = World.GetHeroExtent();
  const FVector Facing = World.GetFacingVector();
  _OutFacing = Facing;
  // With the hero at (0, 0, 100) facing +x, a step back of 20 and a mesh offset of -90, the
  // reference is (-20, 0, 10).
  _OutReference = World.GetHeroLocation() - Facing * StepBack + FVector(0.f, 0.f, World.GetMeshTranslation().Z);

  if (!World.EvaluateGuidance(_List, VNES_Entry, World.GetFeetLocation(), Facing, _Reach, _MinHeight, _MaxHeight, 1,
                              _bDebug) ||
      _List.Num() == 0) {
    return FALSE;
  }

  UBOOL bChanged = FALSE;
  // Only the gathered candidates are placed: the slid copies appended below are not visited again.
  const INT Gathered = _List.Num();
  for (INT Index = 0; Index < Gathered; ++Index) {
    const FVector Offset =
        FrameOffset(_List(Index).Target.Edge.Normal, FVector(Extent.X + GetVNGrabClearance(VN) + H, 0.f, -Extent.Z));
    const FVector Body = _List(Index).Target.Point + Offset;
    // The first candidate with a free body position ends the loop, so only the blocked ones ahead
    // of it are marked down; those after it keep their score untested.
    if (!World.SweepHits(Body, Body, Extent, TraceBodyFlags)) break;
    _List(Index).Score = 0.f;
    bChanged = TRUE;
    // A copy: appending may move the list.
    const FGloamTraversalCandidate Blocked = _List(Index);
    const FGloamTraversalEdge& Edge = Blocked.Target.Edge;
    // Points and triangles have no line to slide along.
    if (Edge.Kind != TEK_Segment) continue;
    // The ground entry slides along steep edges only; the jump entry passes TRUE and slides along
    // flat ones too.
    if (!_bSlideAnySlope && std::fabs(Edge.GetDirection().Z) < Cos45) continue;
    const FVector Anchor = Edge.End.Z < Edge.Start.Z ? Edge.End : Edge.Start;
    FVector Hit;
    if (!World.SweepHits(Anchor + Offset, Body, Extent, TraceSweepFlags, &Hit)) continue;
    FGloamTraversalCandidate Slid = Blocked;
    // Taking the offset off turns the body's stopping place back into a point on the edge, held
    // between the lower end and the blocked point. With an offset of (50, 0, -90), a stop at (50,
    // 0, 30) gives (0, 0, 120).
    Slid.Target.Point = ClosestPointOnSegment(Hit - Offset, Anchor, Blocked.Target.Point);
    Slid.Score = World.ScoreEntryPoint(Edge, Slid.Target.Point, _OutReference, Facing, _Reach, _MinHeight, _MaxHeight);
    _List.AddItem(Slid);
  }
  if (bChanged) FGloam3CVerticalNavigation::SortCandidates(_List.GetData(), _List.Num());
  return TRUE;
}

// Takes the first candidate in list order that is usable, reachable from the crouched eye and, for
// an edge with an element index, backed by a wall. _Out may be null and is written for the first
// accepted candidate only; debug drawing goes on through the rest.
INT FGloamVNEntryChecks::FindGroundEntryEdge(FLOAT _Reach, FGloamTraversalTarget* _Out, UBOOL _bDebug) const {
  if (World.IsInCornerLockState()) return 0;
  const FLOAT H = World.GetTraversalClearance();
  TArray<FGloamTraversalCandidate> List;
  FVector Reference, Facing;
  if (!GatherPlaced(List, _Reach, GetVNGroundEntryMinHeight(VN) - H, H + Settings.GroundEntryMaxHeight, FALSE, _bDebug,
                    Reference, Facing)) {
    return 0;
  }
  const UGloam3CSettings_VN* VNSettings = VN.GetSettings();
  const FLOAT StepBack = VNSettings ? VNSettings->EntryStepBack : 0.f;
  const FVector Extent = World.GetHeroExtent();
  const FVector Eye = World.GetCrouchedEyeLocation();
  const FLOAT WallZ = Reference.Z + Settings.WallProbeHeight;
  FDebugDrawRecorders* Draw = _bDebug ? World.GetDebugDraw() : nullptr;
  UBOOL bAccepted = FALSE;
  for (const FGloamTraversalCandidate& Candidate : List) {
    const FGloamTraversalTarget& C = Candidate.Target;
    const FVector& N = C.Edge.Normal;
    if (!World.IsEdgeUsable(C)) continue;
    const FVector Stand = C.Point + N * (Extent.X + GetVNGrabClearance(VN) + H) - FVector(0.f, 0.f, Extent.Z + H);
    if (World.MultiSweepHits(Eye, Stand, Extent, TraceBodyFlags)) {
      DrawFailedProbe(Draw, Eye, Stand, Extent);
      continue;
    }
    if (C.Edge.ElementIndex >= 0) {
      // The probe runs level with WallZ, not with the edge, and follows the normal's tilt. For a
      // point at (100, 0, 200), a normal of (1, 0, 0), a radius of 30, a step back of 40 and a
      // WallZ of 60, it goes from (130, 0, 60) to (60, 0, 60).
      FVector Out = C.Point + N * Extent.X;
      FVector In = C.Point - N * StepBack;
      Out.Z = WallZ + N.Z * Extent.X;
      In.Z = WallZ - N.Z * StepBack;
      // No wall behind the edge: nothing to climb against.
      if (!World.SweepHits(Out, In, FVector(10.f, 10.f, 10.f), TraceWallFlags)) {
        DrawFailedProbe(Draw, Out, In, FVector(10.f, 10.f, 10.f));
        continue;
      }
    }
    DrawAccepted(Draw, C, !bAccepted);
    if (!bAccepted && _Out) *_Out = C;
    bAccepted = TRUE;
    if (!_bDebug) break;
  }
  return bAccepted ? 1 : 0;
}

// Works only from a rush or dash. The first candidate that passes is taken, and _Out stays as it
// was when none does.
INT FGloamVNEntryChecks::FindJumpEntryEdge(FLOAT _Reach, FGloamTraversalTarget* _Out, UBOOL /*_bDebug*/) const {
  if (!World.IsInRushOrDashState()) return 0;
  const FLOAT H = World.GetTraversalClearance();
  TArray<FGloamTraversalCandidate> List;
  FVector Reference, Facing;
  if (!GatherPlaced(List, _Reach, Settings.JumpEntryMinHeight - H, H + Settings.JumpEntryMaxHeight, TRUE, FALSE,
                    Reference, Facing)) {
    return 0;
  }
  const FVector Extent = World.GetHeroExtent();
  const FVector Eye = World.GetCrouchedEyeLocation();
  // The probe starts this far ahead of the mesh and drops by the same distance. It does not depend
  // on the candidate, so ground found there refuses the whole list.
  const FVector Ground =
      World.GetHeroLocation() + World.GetMeshTranslation() + Facing * Settings.JumpGroundProbeDistance;
  const UBOOL bGuidance = World.IsGuidanceAvailable();
  for (const FGloamTraversalCandidate& Candidate : List) {
    const FGloamTraversalTarget& C = Candidate.Target;
    FVector2D Screen;
    // The screen limit applies only while guidance is available and the point projects; otherwise
    // the candidate goes on to the other tests.
    if (bGuidance && World.ProjectToScreen(C.Point, Screen) && Screen.Y > Settings.JumpEntryMaxScreenY) continue;
    if (!World.IsEdgeUsable(C)) continue;
    // Ground ahead: the hero would land instead of reaching the edge.
    if (World.SweepHits(Ground, Ground - FVector(0.f, 0.f, Settings.JumpGroundProbeDistance), Extent, TraceBodyFlags)) {
      continue;
    }
    FVector D(C.Point.X - Eye.X, C.Point.Y - Eye.Y, 0.f);
    D = D.SizeSquared() < 1e-8f ? FVector() : D.SafeNormal();
    // The sweep stops a radius plus the clearance short of the edge, so the wall under it does not
    // count as a hit. With a radius of 30 and a clearance of 2, an edge 200 ahead is swept to 168.
    if (World.SweepHits(Eye + FVector(0.f, 0.f, Extent.X), C.Point - D * (Extent.X + H), Extent, TraceBodyFlags)) {
      continue;
    }
    if (_Out) *_Out = C;
    return 1;
  }
  return 0;
}

void FGloamVNEntryChecks::GetResumeState(FGameStateTransition& _Out, INT& _OutTypeId) const {
  _Out = FGameStateTransition();
  _OutTypeId = 0;
  if (VN.Controller && VN.Controller->CurrentMoveKind == 15) {
    // The qualified call runs the base move's own version, with no virtual dispatch.
    VN.FGloam3CMove::GetTransition(_Out, _OutTypeId);
    return;
  }
  FGloamTraversalEdge Edge;
  if (VN.TeleportListKind > 2 ||
      !World.FindStoredEdge(VN.TeleportSourceName, VN.TeleportListKind, VN.TeleportIndex, Edge)) {
    return;
  }
  // The edge has to be stored before the check, which builds EntryTarget from it.
  VN.TeleportEdge = Edge;
  if (CheckEntryInput(FName(TEXT("VN_Teleport")))) VN.GetTransition(_Out, _OutTypeId);
}
