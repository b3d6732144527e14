// The hero's walking traversals: once a frame the guidance edges ahead along the stick are scored,
// and for each, best first, the kinds are tested with the lazy traversal checks (each runs at most
// once per candidate); the first edge that passes a kind's tests wins.
#include "GloamPawn_Hero.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Gloam3CSettingsCornerLock.h"
#include "GloamGuidance.h"
#include "GloamHeroProbeQueries.h"
#include "GloamHeroSettings.h"
#include "GloamTraversalSettings.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

namespace {

// The bits of the traversal checks.
enum : DWORD {
  // RunTraversalCheck switches on these values as plain numbers, so the two must change together.
  // Each is a single bit because the done and result masks are built from them.
  TC_HeadPath = 0x1,
  TC_WallAhead = 0x2,
  TC_Gap = 0x4,
  TC_Navigation = 0x8,
  TC_FitAlong = 0x10,
  TC_FitInward = 0x20,
  TC_FloorBeyond = 0x80,
  TC_Drop = 0x100,
  TC_Stand = 0x200,
  TC_AboveEye = 0x400,
  TC_Ground = 0x800,
  TC_BothAttached = 0x1000,
  TC_CornerBlocked = 0x2000,
  TC_WallAlong = 0x4000,
};

// Tests a box rather than a sphere: a point off by the full tolerance on all three axes still
// matches.
UBOOL IsWithinOnEveryAxis(const FVector& _A, const FVector& _B, FLOAT _Tolerance) {
  return Abs(_A.X - _B.X) <= _Tolerance && Abs(_A.Y - _B.Y) <= _Tolerance && Abs(_A.Z - _B.Z) <= _Tolerance;
}
FVector ProjectOntoEdge(const FGloamTraversalEdge& _Edge, const FVector& _Point) {
  FVector Out;
  ProjectPointOnSegment(_Edge.Start, _Edge.End, _Point, Out);
  return Out;
}

// One kind's checks in order: each bit and whether its answer must be set.
struct FKindStep {
  DWORD Bit;
  // The required answer, not a default: FALSE means that the check must run and come out negative.
  UBOOL bSet;
};
// TC_Stand comes first in each table because it finds the floor on top and stores it in TopHeight,
// which the fit and drop checks read. TC_Navigation comes last because a positive answer moves the
// candidate's point as well as ruling the kind out.
constexpr FKindStep StepUpSteps[] = {{TC_Stand, TRUE},     {TC_BothAttached, FALSE}, {TC_Ground, TRUE},
                                     {TC_HeadPath, FALSE}, {TC_WallAhead, TRUE},     {TC_FitInward, FALSE},
                                     {TC_Navigation, FALSE}};
constexpr FKindStep VaultSteps[] = {{TC_Stand, TRUE},    {TC_Ground, TRUE}, {TC_HeadPath, FALSE},
                                    {TC_WallAhead, TRUE}, {TC_Drop, FALSE}, {TC_FitAlong, TRUE}};
constexpr FKindStep SlideSteps[] = {{TC_Stand, TRUE},    {TC_Ground, TRUE},     {TC_AboveEye, FALSE}, {TC_HeadPath, FALSE},
                                    {TC_WallAhead, TRUE}, {TC_FloorBeyond, TRUE}, {TC_Gap, TRUE}};
// This is the one table that needs a neighbour: without one, TC_BothAttached answers no and the
// kind fails at its second step.
constexpr FKindStep CornerSteps[] = {{TC_Stand, TRUE},         {TC_BothAttached, TRUE}, {TC_Ground, TRUE},
                                     {TC_CornerBlocked, FALSE}, {TC_WallAlong, TRUE},    {TC_FitInward, FALSE},
                                     {TC_Navigation, FALSE}};

struct FKindTable {
  const FKindStep* Steps;
  INT Num;
};
// The window kinds have no table, since TraversalSweep derives them afterwards. A kind without a
// table gets null steps, which TestTraversalKind refuses.
FKindTable GetTraversalKindTable(INT _Kind) {
  switch (_Kind) {
    case GTK_StepUp: return {StepUpSteps, (INT)std::size(StepUpSteps)};
    case GTK_Vault: return {VaultSteps, (INT)std::size(VaultSteps)};
    case GTK_Slide: return {SlideSteps, (INT)std::size(SlideSteps)};
    case GTK_Corner: return {CornerSteps, (INT)std::size(CornerSteps)};
    default: return {nullptr, 0};
  }
}

// The colours are indexed by kind, so the order must follow the kinds' values; anything out of
// range takes the first colour.
const FLinearColor& TraversalKindColour(INT _Kind) {
  static const FLinearColor Colours[] = {FLinearColor(0.5f, 0.5f, 0.5f), FLinearColor(0.f, 1.f, 0.f),
                                         FLinearColor(0.f, 0.f, 1.f),   FLinearColor(1.f, 1.f, 0.f),
                                         FLinearColor(1.f, 0.f, 1.f),   FLinearColor(1.f, 0.f, 1.f),
                                         FLinearColor(0.f, 1.f, 1.f)};
  return Colours[_Kind >= 0 && _Kind <= GTK_Corner ? _Kind : 0];
}

}  // namespace

void AGloamPawn_Hero::NoteTraversalKind(const FGloamTraversalSweep& _Sweep) {
  // The found flag decides, because a sweep without a winner can still fill the result with its
  // first candidate.
  const INT Kind = _Sweep.bFound ? _Sweep.mResult.Kind : GTK_None;
  if (Kind == mLastTraversalKind) return;
  // Stored before the exit for no kind, so losing an edge resets the memory. Vault, vault, none,
  // vault logs twice.
  mLastTraversalKind = Kind;
  if (Kind == GTK_None) return;
  const FGloamTraversalResult& Result = _Sweep.mResult;
  debugf(TEXT("Traversal: kind %d ahead at (%.0f, %.0f, %.0f), edge %.0f high"), Kind, Result.Target.X,
         Result.Target.Y, Result.Target.Z, Result.EdgeHeight);
}

// The controller's desired direction comes first and the pawn's acceleration stands in when that
// is missing or flat zero. If both are zero the result is zero, and TraversalSweep then asks for
// no candidates.
FVector AGloamPawn_Hero::GetTraversalStick() const {
  const FGloam3CController* Controller = m3CComponentManager ? m3CComponentManager->Controller : nullptr;
  const FGloamDefaultMoveRequest* Move = Controller ? Controller->GetDefaultMoveRequest() : nullptr;
  const FVector Stick = Move ? TraversalFlatUnit(Move->DesiredDirection) : FVector();
  return Stick.IsZero() ? TraversalFlatUnit(Acceleration) : Stick;
}

FLOAT AGloamPawn_Hero::GetTraversalReach() const {
  const UGloamHeroSettings* Settings = mHeroSettings ? mHeroSettings : GetDefault<UGloamHeroSettings>();
  // The share of full ground speed, held between 0 and 1, blends the two distances. With 100 slow
  // and 250 fast, half speed gives 175. A ground speed of zero takes the slow distance instead of
  // dividing by it.
  const FLOAT Ratio = GroundSpeed > 0.f ? Clamp(TraversalFlat(Velocity).Size() / GroundSpeed, 0.f, 1.f) : 0.f;
  return Settings->mProbeDistanceSlow + (Settings->mProbeDistanceFast - Settings->mProbeDistanceSlow) * Ratio;
}

UBOOL AGloamPawn_Hero::FindCornerNeighbour(const TArray<FGloamTraversalCandidate>& _Candidates,
                                           const FGloamTraversalCandidate& _Edge, FGloamTraversalCandidate& _OutCopy,
                                           const FGloamTraversalCandidate*& _OutReference) {
  _OutCopy = FGloamTraversalCandidate();
  _OutCopy.Target.Edge = FGloamTraversalEdge();
  _OutCopy.Target.Point = FVector();
  _OutReference = nullptr;
  const FGloamTraversalEdge& Edge = _Edge.Target.Edge;
  // cos 75 degrees: the neighbour's normal nearest it wins.
  constexpr FLOAT Cos75 = 0.25881904f;
  FLOAT BestGap = 0.f;
  for (const FGloamTraversalCandidate& Other : _Candidates) {
    // Told apart by address, so _Edge must be an element of _Candidates and not a copy.
    if (&Other == &_Edge) continue;
    const FGloamTraversalEdge& Next = Other.Target.Edge;
    // The edges must join end to start, in either order, within 5 units per axis. Two that share
    // only their starts or only their ends do not match.
    if (!IsWithinOnEveryAxis(Next.Start, Edge.End, 5.f) && !IsWithinOnEveryAxis(Next.End, Edge.Start, 5.f)) continue;
    // At least one flag must be shared, so an edge with no flags finds no neighbour.
    if (!(Next.Flags & Edge.Flags)) continue;
    const FLOAT Dot = Next.Normal | Edge.Normal;
    // Keeps normals between 75 and 105 degrees apart.
    if (Dot < -Cos75 || Dot > Cos75) continue;
    // Measured between cosines. A neighbour at 90 degrees has dot 0 and gap 0.259; one with dot
    // 0.2 has gap 0.059 and wins. On a tie the later candidate replaces the earlier.
    const FLOAT Gap = Abs(Dot - Cos75);
    if (_OutReference && Gap > BestGap) continue;
    _OutReference = &Other;
    BestGap = Gap;
  }
  if (!_OutReference) return FALSE;
  _OutCopy = *_OutReference;
  // Only the copy gets the new point, the candidate's own point carried over to the neighbouring
  // edge. The entry in the list keeps its place for its own turn.
  _OutCopy.Target.Point = ProjectOntoEdge(_OutReference->Target.Edge, _Edge.Target.Point);
  _OutCopy.Score = _Edge.Score;
  return TRUE;
}

UBOOL AGloamPawn_Hero::TestTraversalKind(INT _Kind, FGloamTraversalCandidate& _Edge, FGloamTraversalCandidate* _Neighbour,
                                         FGloamTraversalCandidate* _Previous, const FVector& _Direction,
                                         FGloamTraversalResult* _Result) {
  const FKindTable Table = GetTraversalKindTable(_Kind);
  if (!Table.Steps) return FALSE;
  // Only the context is set here. The done and result bits are left alone, so an answer found for
  // one kind serves the next kinds of the same candidate; the sweep clears them between
  // candidates.
  mTraversalProbe.Direction = _Direction;
  mTraversalProbe.Edge = &_Edge;
  // May point at a local of the sweep's loop, so it is good only during that candidate's turn.
  mTraversalProbe.Neighbour = _Neighbour;
  mTraversalProbe.Previous = _Previous;
  for (INT i = 0; i < Table.Num; ++i) {
    // Stops at the first wrong answer, so later checks, and their side effects, do not happen.
    if ((RunTraversalCheck(Table.Steps[i].Bit) ? TRUE : FALSE) != Table.Steps[i].bSet) return FALSE;
  }
  if (_Result) _Result->ProbeDirection = _Direction;
  return TRUE;
}

UBOOL AGloamPawn_Hero::TraversalSweep(const FVector& _Start, FLOAT _Reach, FGloamTraversalResult* _Result,
                                      UBOOL _bDebugDraw) {
  const UGloamHeroSettings* Settings = mHeroSettings ? mHeroSettings : GetDefault<UGloamHeroSettings>();
  UGloamTraversalSettings* Traversal =
      Settings->mTraversalSettings ? Settings->mTraversalSettings
                                     : UGloamTraversalSettings::StaticClass()->GetDefaultObject<UGloamTraversalSettings>();
  const FLOAT R = Settings->mCollisionRadius;
  const FLOAT StandHH = Settings->mStandingHalfHeight;
  const FLOAT H = GetTraversalClearance();
  const FLOAT G = mEnvironmentProbe ? mEnvironmentProbe->GetMargin() : 0.f;
  const FLOAT HalfHeight = CylinderComponent ? CylinderComponent->CollisionHeight : 0.f;
  const FVector Facing = TraversalFlatUnit(Rotation.Vector());
  const FTwoActorIgnoreHitFilter Filter(this, nullptr);

  // 1. How far back he may stand from the edge: the room behind him.
  const FVector P0(_Start.X, _Start.Y, _Start.Z - HalfHeight + StandHH + H * 0.5f);
  // The body swept back has its lowest part, of height H, cut away, so low obstacles behind him do
  // not count. With a standing half height of 90 and H of 30 it covers 30 to 180 above his feet.
  const FLOAT Back = Traversal->BackOffDistance + 25.f;
  FGloamProbeHit Hit;
  // The hit time is a fraction of the sweep: with 75 to go and a hit at 0.4, he has 30 behind him.
  const FLOAT A = ProbeCylinderHit(P0, P0 - Facing * Back, R, StandHH - H * 0.5f, &Filter, &Hit) ? Hit.Time * Back : Back;
  const FVector Feet(_Start.X, _Start.Y, _Start.Z - HalfHeight);
  const FVector Origin = Feet - Facing * A;
  // The origin moved back by A, so the reach grows by the same amount. With the stick along his
  // facing the far end stays put, and edges right at his feet come into range.
  const FLOAT Reach = _Reach + A;
  mTraversalReach = Reach;

  // 2. The stick's way along the ground.
  Traversal->SweepForcedValue = 8.f;
  const FVector Stick = GetTraversalStick();

  // 3. The candidates, best scored first.
  mTraversalCandidates.Reset();
  // Without a probe component or a stick direction the list stays empty, and the sweep ends
  // without touching the result.
  if (mEnvironmentProbe && !Stick.IsZero()) {
    FGloamMoveRequest Request;
    FGloamMoveRequest::Init(Request, Traversal->EdgeQuery, Reach, H - G, G + Traversal->EdgeDropDepth, TRUE);
    // Game thread only; kept so that a warm sweep allocates nothing.
    static TArray<FGloamGuidanceResult> Results;
    mEnvironmentProbe->Evaluate(Results, Traversal->EdgeQuery, Origin, Stick, Reach, H - G,
                                G + Traversal->EdgeDropDepth, Request, 0, 0);
    // Nothing is sorted here; the order in which Evaluate returned the results is the order of the
    // trials.
    for (const FGloamGuidanceResult& Found : Results) {
      // Adding may move the array's storage, so the reference is used only until the next Add.
      FGloamTraversalCandidate& Candidate = mTraversalCandidates(mTraversalCandidates.Add());
      Candidate.Target.Edge = Found;
      Candidate.Target.Point = Found.mContact;
      Candidate.Score = Found.mScore;
    }
  }

  if (mTraversalCandidates.Num() > 0) {
    // 4. Each candidate in turn.
    const FGloamHeroSettingsCache& Cache = GetHeroSettingsCache();
    FGloamTraversalCandidate* Previous = nullptr;
    // The list must not grow in this loop, since Previous points into it.
    for (FGloamTraversalCandidate& Candidate : mTraversalCandidates) {
      FGloamTraversalEdge& Edge = Candidate.Target.Edge;
      FVector& Point = Candidate.Target.Point;
      FGloamTraversalCandidate Neighbour;
      const FGloamTraversalCandidate* NeighbourRef = nullptr;
      const UBOOL bNeighbour = FindCornerNeighbour(mTraversalCandidates, Candidate, Neighbour, NeighbourRef);
      // Clearing both masks makes each check run afresh for this candidate; otherwise it would
      // inherit the last one's answers.
      mTraversalProbe.Results = 0;
      mTraversalProbe.Done = 0;
      mTraversalProbe.TopHeight = Point.Z;
      if (Edge.Kind == TEK_Segment) {
        const FVector Along = Edge.GetDirection();
        if (Abs(Along.Z) > Cache.WalkableSin) continue;
        // Re-seated a body's radius from whatever closes the edge at either end.
        const FVector T = Point - Edge.Normal * G + FVector(0.f, 0.f, Traversal->ReseatHeight * 0.5f);
        const FLOAT Length = R + G;
        if (ProbeLineHit(T, T - Along * Length, &Filter, &Hit)) {
          // With a length of 32 and a hit at 0.25 the obstacle is 8 away, so the point moves 24
          // the other way and ends 32 from it. The far end is tried only when this one is clear.
          Point += Along * (Length - Hit.Time * Length);
        } else if (ProbeLineHit(T, T + Along * Length, &Filter, &Hit)) {
          Point -= Along * (Length - Hit.Time * Length);
        }
        // Replaces the re-seated point, so that the point lines up with the opening's lower edge.
        if (Previous) Point = ProjectOntoEdge(Edge, Previous->Target.Point);
      }
      // An opening's lower edge is not tested for a kind. It is remembered for the candidates
      // after it, until another such edge takes its place.
      if (Edge.Flags & TEF_OpeningStart) {
        Previous = &Candidate;
        continue;
      }
      // Taken before the kinds are tested, because TC_Navigation may move the point while they
      // run.
      const FLOAT EdgeHeight = Point.Z - Feet.Z;
      const UBOOL bLow = EdgeHeight <= Traversal->LowEdgeHeight;
      const FVector Into = -TraversalFlatUnit(Edge.Normal);
      FGloamTraversalCandidate* Corner = bNeighbour ? &Neighbour : nullptr;
      INT Kind = GTK_None;
      // The order of these tests is the priority: a later kind is tried only when the earlier ones
      // have failed.
      if (TestTraversalKind(GTK_Vault, Candidate, nullptr, nullptr, Into, _Result)) Kind = GTK_Vault;
      if (Kind == GTK_None) {
        // More than 15 degrees off his facing, the slide follows the facing.
        const UBOOL bOff = (Facing | Into) < 0.9659258f;
        // The height limit comes after the checks, so their answers are kept for the next kinds
        // even when the edge is too high.
        if (TestTraversalKind(GTK_Slide, Candidate, bOff ? nullptr : Corner, bOff ? nullptr : Previous,
                              bOff ? Facing : Into, _Result) &&
            EdgeHeight <= Traversal->MaxEdgeHeight) {
          Kind = GTK_Slide;
        }
      }
      if (Kind == GTK_None && Corner) {
        // Halfway between the two walls: normals along +X and +Y give a way of (-0.707, -0.707).
        const FVector Way = -TraversalFlatUnit(Edge.Normal + Corner->Target.Edge.Normal);
        if (TestTraversalKind(GTK_Corner, Candidate, Corner, nullptr, Way, _Result) &&
            EdgeHeight <= Traversal->MaxEdgeHeight) {
          Kind = GTK_Corner;
        }
      }
      // None of the step-up's checks reads the direction; it only goes out as ProbeDirection. If
      // the corner test has already found both edges attached, that answer stands here, although
      // no neighbour is passed, and rules the step-up out.
      if (Kind == GTK_None && TestTraversalKind(GTK_StepUp, Candidate, nullptr, Previous, bLow ? Facing : Into, _Result)) {
        Kind = GTK_StepUp;
      }
      // The edge must lie above the opening's lower edge and face the same way to within about 0.8
      // degrees. Kind may still be none at this point: such an edge becomes a window even if no
      // table passed, and so does a vault.
      if (Kind != GTK_Slide && Kind != GTK_Corner && Previous && Point.Z - Previous->Target.Point.Z > 0.f &&
          (TraversalFlatUnit(Edge.Normal) | TraversalFlatUnit(Previous->Target.Edge.Normal)) >= 1.f - 1e-4f) {
        Kind = Kind == GTK_StepUp ? GTK_WindowStepUp : GTK_Window;
      }
      // Windows are exempt from the height limit; vaults and step-ups meet it only here.
      if (Kind != GTK_WindowStepUp && Kind != GTK_Window && EdgeHeight > Traversal->MaxEdgeHeight) Kind = GTK_None;
      if (Kind == GTK_None) continue;
      if (_Result) {
        const UBOOL bWindow = Kind == GTK_WindowStepUp || Kind == GTK_Window;
        _Result->Edge = Edge;
        if (bNeighbour) _Result->Neighbour = Neighbour.Target.Edge;
        // A corner is reached on the neighbouring edge, so its point replaces the candidate's own.
        const FVector& Reached = Kind == GTK_Corner ? Neighbour.Target.Point : Point;
        // A window aims at the opening's lower edge. Other kinds take the floor that TC_Stand
        // found on top, which need not be the edge's own height.
        _Result->Target = bWindow ? Previous->Target.Point : FVector(Reached.X, Reached.Y, mTraversalProbe.TopHeight);
        _Result->EdgePoint = Reached;
        _Result->Kind = Kind;
        _Result->EdgeHeight = EdgeHeight;
        _Result->Flags = Kind != GTK_Vault && (mHeroFlags & HEROFLAG_LowStanceTop) ? 1u : 0u;
        _Result->IsHighEdge = bLow ? 0 : 1;
      }
      if (_bDebugDraw && GWorld) {
        GWorld->DebugDraw.GetBatcher(FALSE, 0.f).DrawLine(Edge.Start, Edge.End, TraversalKindColour(Kind));
      }
      return 1;
    }
    // 5. None won: the first candidate, with no kind.
    if (_Result) {
      // The sweep still returns 0 here, so a filled result does not mean a traversal was found;
      // the return value or the kind tells.
      const FGloamTraversalCandidate& First = mTraversalCandidates(0);
      _Result->Edge = First.Target.Edge;
      _Result->Target = First.Target.Point;
      _Result->EdgePoint = First.Target.Point;
      _Result->Kind = GTK_None;
      _Result->EdgeHeight = 0.f;
      _Result->Flags &= ~1u;
    }
  }
  // 6. The probe volume and the legend.
  if (_bDebugDraw && GWorld) {
    FDebugDrawRecorder& Draw = GWorld->DebugDraw.GetBatcher(FALSE, 0.f);
    // Drawn only when nothing won, since a winner returns earlier.
    const FLOAT Half = FGloamMoveRequest::GetFacingHalfAngle(Traversal->EdgeQuery) * 0.017453292f;
    const FVector Way = Stick.IsZero() ? Facing : Stick;
    // Half the far side's width is the reach times the tangent of the half angle, so 45 degrees
    // makes it equal to the reach. The cap at 1.5 radians keeps the tangent finite.
    const FVector Side = (Way ^ FVector(0.f, 0.f, 1.f)) * (Reach * appTan(Min(Half, 1.5f)));
    const FVector Far = Origin + Way * Reach;
    Draw.DrawLine(Origin, Far + Side, TraversalKindColour(GTK_Corner));
    Draw.DrawLine(Origin, Far - Side, TraversalKindColour(GTK_Corner));
    Draw.DrawLine(Far + Side, Far - Side, TraversalKindColour(GTK_Corner));
    static const TCHAR* const Legend[] = {TEXT("Step Up"), TEXT("Vault"), TEXT("Slide"), TEXT("Window"), TEXT("VNav"),
                                          TEXT("Undefined")};
    // Runs parallel to the names above, so both lists must keep the same length and order.
    static const INT LegendKinds[] = {GTK_StepUp, GTK_Vault, GTK_Slide, GTK_Window, GTK_Corner, GTK_None};
    for (INT i = 0; i < (INT)std::size(Legend); ++i) {
      Draw.DrawString(Location + FVector(0.f, 0.f, 100.f + 12.f * i), FString(Legend[i]), TraversalKindColour(LegendKinds[i]));
    }
  }
  return 0;
}
