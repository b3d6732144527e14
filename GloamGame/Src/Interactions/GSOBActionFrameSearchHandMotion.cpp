// The hand of the frame search on the frame: its velocity under the stick, free inside the
// rectangle or along the four edges, the first slide onto an edge, the slide across to the
// opposite edge, corner turns, and the world position the hero's arms and view follow. The stick's
// y is negated: pushing it up moves the hand towards smaller y.
#include "GSOBActionFrameSearchPlayerNode.h"

#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamDreskHandsComponent.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataKinds.h"
#include "GSOGameplaySettings.h"
#include "GloamMathHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamUILockpick.h"
#include "WindowDriverFlags.h"

#include <cmath>

namespace {

// The limit applies to each axis on its own and is used for steps, for stick deflection and for
// the corner target alike.
constexpr FLOAT MoveEpsilon = 0.0001f;
constexpr FLOAT HandWorldBlendTime = 0.25f;
// The share of full speed past which a push away from an edge crosses the frame.
constexpr FLOAT LeaveEdgeShare = 0.8f;
// 45 degrees in radians: the stick may stray by less than this to either side of the direction
// that leads into a corner.
constexpr FLOAT CornerPushAngle = 0.7853982f;

using Node = UGSOBActionFrameSearchPlayerNode;
using Search = UGSOConfigDataFrameSearch;

UBOOL Moves(const FVector2D& _D) { return std::fabs(_D.X) >= MoveEpsilon || std::fabs(_D.Y) >= MoveEpsilon; }

// A vector no longer than 0.0001 gives zero instead of a division by a length near zero.
FVector2D PlanarNormal(const FVector2D& _V) {
  const FLOAT Size2 = _V.X * _V.X + _V.Y * _V.Y;
  return Size2 > 1e-8f ? _V / std::sqrt(Size2) : FVector2D(0.f, 0.f);
}

// An edge is open to the hand when it is enabled, or when the frame has no configuration.
UBOOL IsEdgeOpen(const FFrameSearchFrame& _Frame, INT _Edge) { return !Node::GetTemplate(_Frame) || !Node::IsEdgeDisabled(_Frame, _Edge); }

UGloamUILockpick* MotionHUD() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUILockpick>(GLOAMUI_Lockpick) : nullptr;
}

// A property that is not an integer reads as 0, which is also the id of an edge.
INT ReadIndex(const FGSOPropertyHandle& _Handle) {
  const FGSOPropertyValue* Value = _Handle.GetValue();
  return Value->GetType() == GSOPROP_Int ? static_cast<const FGSOPropertyInt*>(Value)->Value : 0;
}

}  // namespace

// The corners must be filled in first, in this order: 0 has the small x and small y, 1 the large x
// and small y, 2 the small x and large y, 3 both large. So edge 0 lies at small y, 1 at large x, 2
// at large y and 3 at small x. Each layout row holds an id, a start corner and an end corner. The
// rows are not sorted by id: mEdges[1] is edge 3, so look edges up with FindEdge and not by index.
void UGSOBActionFrameSearchPlayerNode::BuildEdges(FFrameSearchFrame& _Frame) {
  const auto Point = [&_Frame](INT _Corner) {
    const FFrameSearchCorner& C = _Frame.mCorners[_Corner];
    return FVector(C.X, C.Y, C.Z);
  };
  // Edges 0 and 2 run along x, 1 and 3 along y, each from its smaller coordinate.
  const INT Layout[4][3] = {{0, 0, 1}, {3, 0, 2}, {2, 2, 3}, {1, 1, 3}};
  _Frame.mEdgeCount = 4;
  for (INT Index = 0; Index < 4; ++Index) {
    _Frame.mEdges[Index] = FFrameSearchEdge{(BYTE)Layout[Index][0], Point(Layout[Index][1]), Point(Layout[Index][2])};
  }
}

// Null for an unknown id; MoveHand takes that to mean that the hand is not on an edge.
const FFrameSearchEdge* UGSOBActionFrameSearchPlayerNode::FindEdge(const FFrameSearchFrame& _Frame, INT _Id) {
  for (INT Index = 0; Index < _Frame.mEdgeCount; ++Index) {
    if (_Frame.mEdges[Index].Id == _Id) return &_Frame.mEdges[Index];
  }
  return nullptr;
}

const FFrameSearchCorner* UGSOBActionFrameSearchPlayerNode::FindCorner(const FFrameSearchFrame& _Frame, INT _Id) {
  for (INT Index = 0; Index < _Frame.mCornerCount; ++Index) {
    if (_Frame.mCorners[Index].Id == _Id) return &_Frame.mCorners[Index];
  }
  return nullptr;
}

// An edge counts as disabled only when a template exists and lacks its flag. Without a template,
// or with an id outside 0 to 3, the answer is FALSE.
UBOOL UGSOBActionFrameSearchPlayerNode::IsEdgeDisabled(const FFrameSearchFrame& _Frame, INT _Edge) {
  const Search* Template = GetTemplate(_Frame);
  if (!Template || _Edge < 0 || _Edge > 3) return FALSE;
  const DWORD Flags[4] = {Search::FRAMESEARCH_Edge0Enabled, Search::FRAMESEARCH_Edge1Enabled, Search::FRAMESEARCH_Edge2Enabled,
                          Search::FRAMESEARCH_Edge3Enabled};
  return (Template->mFrameSearchFlags & Flags[_Edge]) == 0;
}

INT UGSOBActionFrameSearchPlayerNode::GetEdgeId(const FFrameSearchFrame& _Frame) { return ReadIndex(_Frame.mEdgeId); }

void UGSOBActionFrameSearchPlayerNode::SetEdgeId(UGSOBehaviorTreeInstance* _Instance, FFrameSearchFrame& _Frame, INT _Edge) const {
  // The edge id is kept in a property and not in a plain field, so a change goes through the
  // notifying setter. With an invalid handle the write is dropped.
  if (_Frame.mEdgeId.IsValid()) SetNotifiedInt(_Frame.mEdgeId, _Edge, _Instance ? _Instance->GetOwnerActor() : nullptr);
}

// -- States 0 and 3: onto the first edge ----------------------------------------------------------

void UGSOBActionFrameSearchPlayerNode::ChooseFirstEdge(FFrameSearchFrame& _Frame) const {
  // Without the follow-edges flag there is no edge to find, and the free search starts at once.
  // Otherwise the state changes only when a slide towards an open edge can be requested; in the
  // other cases it stays as it is and a later call can try again.
  const Search* Template = GetTemplate(_Frame);
  if (!Template || !(Template->mFrameSearchFlags & Search::FRAMESEARCH_FollowEdges)) {
    _Frame.mSearchState = FRAMESEARCH_Searching;
    return;
  }
  INT Enabled = 0;
  INT Candidate = 0;
  // Candidate ends up as the last enabled edge, but it is read only when exactly one is enabled,
  // so the order of this list does not affect the result.
  for (const INT Edge : {2, 0, 3, 1}) {
    if (IsEdgeDisabled(_Frame, Edge)) continue;
    ++Enabled;
    Candidate = Edge;
  }
  // A single enabled edge is taken whatever the stick does. With only edge 3 enabled the direction
  // becomes (-1, 0), the x branch below finds edge 3 open, and the slide is requested.
  if (Enabled == 1) {
    const FVector2D Towards[4] = {FVector2D(0.f, -1.f), FVector2D(1.f, 0.f), FVector2D(0.f, 1.f), FVector2D(-1.f, 0.f)};
    _Frame.mSlideDirection = Towards[Candidate];
  } else if (std::fabs(_Frame.StickX) >= MoveEpsilon || std::fabs(_Frame.StickY) >= MoveEpsilon) {
    _Frame.mSlideDirection = FVector2D(_Frame.StickX, -_Frame.StickY);
  }
  const FVector2D& D = _Frame.mSlideDirection;
  // With a centred stick the direction keeps its earlier value; if that is zero too, there is
  // nothing to choose from yet.
  if (D.X == 0.f && D.Y == 0.f) return;
  UBOOL bSlide;
  // The larger component decides, and a tie goes to x. A stick at (0.5, 0.8) gives the direction
  // (0.5, -0.8), which asks for edge 0.
  if (std::fabs(D.X) >= std::fabs(D.Y))
    bSlide = D.X > 0.f ? IsEdgeOpen(_Frame, 1) : IsEdgeOpen(_Frame, 3);
  else
    bSlide = D.Y > 0.f ? IsEdgeOpen(_Frame, 2) : IsEdgeOpen(_Frame, 0);
  if (bSlide) _Frame.mSearchState = FRAMESEARCH_SlideRequested;
}

void UGSOBActionFrameSearchPlayerNode::BeginSlide(UGSOBehaviorTreeInstance* _Instance, FFrameSearchFrame& _Frame) const {
  if (!GetTemplate(_Frame)) return;
  const FVector2D D = PlanarNormal(_Frame.mSlideDirection);
  _Frame.mSlideDirection = D;
  // This has to pick edges by the same rule as ChooseFirstEdge, or the slide would go to an edge
  // whose flag was never tested.
  const INT Edge = std::fabs(D.X) >= std::fabs(D.Y) ? (D.X > 0.f ? 1 : 3) : (D.Y > 0.f ? 2 : 0);
  const FFrameSearchEdge* Target = FindEdge(_Frame, Edge);
  if (Edge == GetEdgeId(_Frame) || !Target) return;
  // Only the coordinate across the edge changes, so the hand crosses in a straight line: from (30,
  // 40) to edge 1 at x = 100 the target is (100, 40).
  FVector2D To = _Frame.mHand;
  if (Edge == 1 || Edge == 3)
    To.X = Target->Start.X;
  else
    To.Y = Target->Start.Y;
  // Written when the slide begins, so during the slide the current edge is already the one the
  // hand is heading for.
  SetEdgeId(_Instance, _Frame, Edge);
  BlendedVector2DSet(_Frame.mSlide, _Frame.mHand, FVector2D(0.f, 0.f));
  BlendedVector2DStart(_Frame.mSlide, To, GetSetting(_Frame).mSlideTime, FVector2D(0.f, 0.f), TRUE);
  // The slide has its own blend. Clearing the stick's velocity keeps the old speed from returning
  // once the stick moves the hand again.
  BlendedVector2DSet(_Frame.mHandVelocity, FVector2D(0.f, 0.f), FVector2D(0.f, 0.f));
  if (UGloamUILockpick* HUD = MotionHUD()) HUD->SetPinSpotAlpha(ReadIndex(_Frame.mCurrentTargetIndex), 0.f);
}

// -- State 1: the hand under the stick -------------------------------------------------------------

void UGSOBActionFrameSearchPlayerNode::MoveHand(FFrameSearchFrame& _Frame, FLOAT _DeltaTime) const {
  const Search* Template = GetTemplate(_Frame);
  if (!Template) return;
  const FFrameSearchSetting& Setting = GetSetting(_Frame);
  // The blend advances before this tick's stick becomes its target, so the step D still follows
  // the target set earlier.
  BlendedVector2DUpdate(_Frame.mHandVelocity, _DeltaTime);
  FVector2D V(_Frame.StickX, -_Frame.StickY);
  // Keys give full deflection on both axes at once; a diagonal must not go faster than full speed.
  if (GUsingKeyboardMouse && V.Size() > 1.f) V = PlanarNormal(V);
  BlendedVector2DStart(_Frame.mHandVelocity, V * Setting.mMaxHandSpeed, Setting.mHandAccelerationTime, FVector2D(0.f, 0.f), TRUE);
  const FVector2D D = _Frame.mHandVelocity.Value * _DeltaTime;
  FVector2D C = _Frame.mHand + D;

  if (!(Template->mFrameSearchFlags & Search::FRAMESEARCH_FollowEdges)) {
    // Free moves record their displacement too, or the feedback would never hear of them.
    if (!Moves(D)) {
      _Frame.mLastDisplacement = FVector2D(0.f, 0.f);
      return;
    }
    C = ClampToFrame(_Frame, C);
    // Stored as the old position minus the new one, so a move from x = 10 to x = 12 records -2. It
    // is taken after the clamp: a hand pressed against the border records no movement across it.
    _Frame.mLastDisplacement = _Frame.mHand - C;
    _Frame.mHand = C;
    return;
  }
  const INT Edge = GetEdgeId(_Frame);
  if (!FindEdge(_Frame, Edge)) {
    _Frame.mHand = C;
    return;
  }
  if (Moves(D)) C = ProjectOnEdge(_Frame, C, Edge);
  _Frame.mLastDisplacement = _Frame.mHand - C;

  // The threshold is a distance for this tick. At a top speed of 100 and a tick of 0.02 a full
  // step is 2 and F is 1.6: on edge 1 a step of -1.8 in x leaves the edge, one of -1.5 does not.
  // The tests use D and not C, because the projection has already removed the part across the
  // edge.
  const FLOAT F = Setting.mMaxHandSpeed * _DeltaTime * LeaveEdgeShare;
  UBOOL bLeave = FALSE;
  if ((Edge == 1 && D.X != 0.f && D.X < -F && IsEdgeOpen(_Frame, 3)) || (Edge == 3 && D.X != 0.f && D.X > F && IsEdgeOpen(_Frame, 1))) {
    // Only the part across the edge is kept; a stronger push along the edge could otherwise make
    // BeginSlide choose a neighbouring edge.
    _Frame.mSlideDirection = FVector2D(V.X, 0.f);
    bLeave = TRUE;
  } else if ((Edge == 0 && D.Y != 0.f && D.Y > F && IsEdgeOpen(_Frame, 2)) ||
             (Edge == 2 && D.Y != 0.f && D.Y < -F && IsEdgeOpen(_Frame, 0))) {
    _Frame.mSlideDirection = FVector2D(0.f, V.Y);
    bLeave = TRUE;
  }
  if (bLeave) {
    _Frame.mSearchState = FRAMESEARCH_SlideRequested;
    BlendedVector2DSet(_Frame.mHandVelocity, FVector2D(0.f, 0.f), FVector2D(0.f, 0.f));
    _Frame.mHand = C;
    return;
  }

  const INT Corner = FindCornerAhead(_Frame, _Frame.mHand + _Frame.mLastDisplacement);
  if (Corner == FRAMESEARCH_NoCorner) {
    _Frame.mHand = C;
    return;
  }
  if (!IsCornerTurnBlocked(_Frame, Corner)) {
    // Only the request is made here; BeginCornerTurn looks for the corner again from the position
    // stored on the next line.
    _Frame.mSearchState = FRAMESEARCH_CornerRequested;
    _Frame.mHand = C;
    return;
  }
  if (!Moves(_Frame.mLastDisplacement)) {
    _Frame.mHand = C;
    return;
  }
  // Into a blocked corner the hand may only move away from it along the edge.
  UBOOL bAllowed = FALSE;
  // Corner and edge both lie in 0 to 3, so corner * 4 + edge is unique for each pair: corner 2 on
  // edge 3 gives 11. A pair that does not touch falls to the default and allows no move.
  switch (Corner * 4 + Edge) {
    case 0 * 4 + 0: bAllowed = D.X > 0.f; break;
    case 0 * 4 + 3: bAllowed = D.Y > 0.f; break;
    case 1 * 4 + 0: bAllowed = D.X < 0.f; break;
    case 1 * 4 + 1: bAllowed = D.Y > 0.f; break;
    case 2 * 4 + 2: bAllowed = D.X > 0.f; break;
    case 2 * 4 + 3: bAllowed = D.Y < 0.f; break;
    case 3 * 4 + 2: bAllowed = D.X < 0.f; break;
    case 3 * 4 + 1: bAllowed = D.Y < 0.f; break;
    default: break;
  }
  if (bAllowed) {
    _Frame.mHand = C;
  } else {
    // The hand stays where it was, and the speed is dropped so that it does not build up against
    // the corner.
    BlendedVector2DSet(_Frame.mHandVelocity, FVector2D(0.f, 0.f), FVector2D(0.f, 0.f));
  }
}

// Projects the step and not the point: the result starts from the hand and moves along the edge's
// direction, so the hand must already be on the edge. On edge 0, with the hand at (30, 0) and the
// point at (33, 2), T is 3 and the result (33, 0).
FVector2D UGSOBActionFrameSearchPlayerNode::ProjectOnEdge(const FFrameSearchFrame& _Frame, const FVector2D& _Point, INT _Edge) {
  const FFrameSearchEdge* Edge = FindEdge(_Frame, _Edge);
  if (!Edge || !Moves(_Point - _Frame.mHand)) return _Point;
  FVector Dir = Edge->End - Edge->Start;
  const FLOAT Size2 = Dir.SizeSquared();
  // An edge with almost no length gets a zero direction instead of a division by zero, which
  // leaves T at 0.
  Dir = Size2 == 1.f ? Dir : Size2 < 1e-8f ? FVector(0.f, 0.f, 0.f) : Dir / std::sqrt(Size2);
  const FLOAT T = Dir.X * (_Point.X - _Frame.mHand.X) + Dir.Y * (_Point.Y - _Frame.mHand.Y);
  FVector2D C(_Frame.mHand.X + T * Dir.X, _Frame.mHand.Y + T * Dir.Y);
  const Search* Template = GetTemplate(_Frame);
  const FLOAT M = Template ? Template->mCornerMargin : 0.f;
  // The later bound wins on an edge shorter than twice the margin.
  FLOAT& Along = (_Edge == 0 || _Edge == 2) ? C.X : C.Y;
  const FLOAT Low = (_Edge == 0 || _Edge == 2) ? Edge->Start.X : Edge->Start.Y;
  const FLOAT High = (_Edge == 0 || _Edge == 2) ? Edge->End.X : Edge->End.Y;
  // Along refers into C, so the clamp changes the returned point. An edge from 0 to 100 with a
  // margin of 5 keeps the hand between 5 and 95.
  if (Along < Low + M) Along = Low + M;
  if (Along > High - M) Along = High - M;
  return C;
}

// Relies on corner 0 holding the smallest and corner 3 the largest coordinates. The corner margin
// is not applied here.
FVector2D UGSOBActionFrameSearchPlayerNode::ClampToFrame(const FFrameSearchFrame& _Frame, const FVector2D& _Point) {
  const FFrameSearchCorner& Low = _Frame.mCorners[0];
  const FFrameSearchCorner& High = _Frame.mCorners[3];
  FVector2D C = _Point;
  if (C.X < Low.X) C.X = Low.X;
  if (C.X > High.X) C.X = High.X;
  if (C.Y < Low.Y) C.Y = Low.Y;
  if (C.Y > High.Y) C.Y = High.Y;
  return C;
}

// A corner is reported only if the point is within the margin of it and the stick pushes towards
// it along the current edge. All four are tried; when several are in reach the highest id wins,
// and Push always belongs to that same corner.
INT UGSOBActionFrameSearchPlayerNode::FindCornerAhead(const FFrameSearchFrame& _Frame, const FVector2D& _Point) {
  const Search* Template = GetTemplate(_Frame);
  const FLOAT Margin = Template ? Template->mCornerMargin : 0.f;
  const INT Edge = GetEdgeId(_Frame);
  INT Result = FRAMESEARCH_NoCorner;
  FVector Push(0.f, 0.f, 0.f);
  for (INT Id = 0; Id < 4; ++Id) {
    const FFrameSearchCorner* Corner = FindCorner(_Frame, Id);
    if (!Corner || FVector2D(Corner->X - _Point.X, Corner->Y - _Point.Y).Size() > Margin) continue;
    Result = Id;
    // The stick direction that drives the hand into the corner along its edge.
    switch (Id) {
      case 0: Push = Edge == 3 ? FVector(0.f, 1.f, 0.f) : FVector(-1.f, 0.f, 0.f); break;
      case 1: Push = Edge == 1 ? FVector(0.f, 1.f, 0.f) : FVector(1.f, 0.f, 0.f); break;
      case 2: Push = Edge == 3 ? FVector(0.f, -1.f, 0.f) : FVector(-1.f, 0.f, 0.f); break;
      default: Push = Edge == 1 ? FVector(0.f, -1.f, 0.f) : FVector(1.f, 0.f, 0.f); break;
    }
  }
  // Push is written in stick directions, where up is positive, so StickY is not negated here. For
  // corner 0 on edge 0 the push is (-1, 0): a stick at (-0.9, 0.3) is about 18 degrees off and
  // passes, one at (-0.5, 0.8) is about 58 degrees off and does not.
  const FVector Stick(_Frame.StickX, _Frame.StickY, 0.f);
  if (std::fabs(SignedAngleAroundAxis(Stick, Push, FVector(0.f, 0.f, 1.f))) >= CornerPushAngle) return FRAMESEARCH_NoCorner;
  return Result;
}

UBOOL UGSOBActionFrameSearchPlayerNode::IsCornerTurnBlocked(const FFrameSearchFrame& _Frame, INT _Corner) {
  if (!GetTemplate(_Frame)) return FALSE;
  const INT Edge = GetEdgeId(_Frame);
  // Two edges meet at each corner, and the turn is blocked when the one the hand is not on is
  // disabled. On edge 0 at corner 1 that is edge 1.
  switch (_Corner * 4 + Edge) {
    case 0 * 4 + 0: return IsEdgeDisabled(_Frame, 3);
    case 0 * 4 + 3: return IsEdgeDisabled(_Frame, 0);
    case 1 * 4 + 0: return IsEdgeDisabled(_Frame, 1);
    case 1 * 4 + 1: return IsEdgeDisabled(_Frame, 0);
    case 2 * 4 + 2: return IsEdgeDisabled(_Frame, 3);
    case 2 * 4 + 3: return IsEdgeDisabled(_Frame, 2);
    case 3 * 4 + 2: return IsEdgeDisabled(_Frame, 1);
    case 3 * 4 + 1: return IsEdgeDisabled(_Frame, 2);
    default: return FALSE;
  }
}

// -- State 5: round a corner -----------------------------------------------------------------------

UBOOL UGSOBActionFrameSearchPlayerNode::BeginCornerTurn(UGSOBehaviorTreeInstance* _Instance, FFrameSearchFrame& _Frame) const {
  // The stick is judged again here, so letting go after the request cancels the turn before
  // anything has changed.
  const INT Corner = FindCornerAhead(_Frame, _Frame.mHand);
  if (Corner == FRAMESEARCH_NoCorner) return FALSE;
  // Hands the current velocity to the slide, so the turn begins at the hand's speed; this must
  // come before the next line clears it.
  BlendedVector2DSet(_Frame.mSlide, _Frame.mHand, _Frame.mHandVelocity.Value);
  BlendedVector2DSet(_Frame.mHandVelocity, FVector2D(0.f, 0.f), FVector2D(0.f, 0.f));
  const Search* Template = GetTemplate(_Frame);
  // The extra 0.1 puts the target just outside the margin, so FindCornerAhead does not find the
  // same corner again from there.
  const FLOAT A = (Template ? Template->mCornerMargin : 0.f) + 0.1f;
  const INT From = GetEdgeId(_Frame);
  // The new edge, whether the target is its start (else its end), and the offset along it.
  struct FTurn {
    INT Corner, From, To;
    UBOOL bStart;
    FLOAT DX, DY;
  };
  // Going from edge 0 to edge 3 at corner 0 uses the first row: edge 3 starts at that corner, and
  // with the corner at (0, 0) and a margin of 5 the target is (0, 5.1).
  const FTurn Turns[] = {
      {0, 0, 3, TRUE, 0.f, A},  {0, 3, 0, TRUE, A, 0.f},  {1, 0, 1, TRUE, 0.f, A},   {1, 1, 0, FALSE, -A, 0.f},
      {2, 2, 3, FALSE, 0.f, -A}, {2, 3, 2, TRUE, A, 0.f}, {3, 2, 1, FALSE, 0.f, -A}, {3, 1, 2, FALSE, -A, 0.f},
  };
  FVector2D T(0.f, 0.f);
  for (const FTurn& Turn : Turns) {
    if (Turn.Corner != Corner || Turn.From != From) continue;
    SetEdgeId(_Instance, _Frame, Turn.To);
    if (const FFrameSearchEdge* Edge = FindEdge(_Frame, Turn.To)) {
      const FVector& P = Turn.bStart ? Edge->Start : Edge->End;
      T = FVector2D(P.X + Turn.DX, P.Y + Turn.DY);
    }
    break;
  }
  // T is still (0, 0) when no row matched or the new edge was not found, and this is read as "no
  // target".
  if (std::fabs(T.X) < MoveEpsilon && std::fabs(T.Y) < MoveEpsilon) return FALSE;
  BlendedVector2DStart(_Frame.mSlide, T, GetSetting(_Frame).mCornerTurnTime, FVector2D(0.f, 0.f), TRUE);
  return TRUE;
}

// -- Every tick: the hand in the world ------------------------------------------------------------

void UGSOBActionFrameSearchPlayerNode::UpdateHandWorldPosition(FFrameSearchFrame& _Frame, FLOAT _DeltaTime) const {
  // The hand's coordinates are amounts along the frame's two axes: (3, 2) is the origin plus three
  // times mAxisX and twice mAxisY.
  const FVector World = _Frame.mOrigin + _Frame.mAxisX * _Frame.mHand.X + _Frame.mAxisY * _Frame.mHand.Y;
  // The blend gets a new target on each tick before it advances, so its value trails a moving
  // hand. This runs before the hero is tested and so goes on without one.
  BlendedVectorStart(_Frame.mHandWorldPosition, World, HandWorldBlendTime, FVector(0.f, 0.f, 0.f), TRUE);
  BlendedVectorUpdate(_Frame.mHandWorldPosition, _DeltaTime);
  AGloamPawn_Hero* Hero = GetHero(_Frame);
  if (!Hero) return;
  if (UGloamCameraAimComponent* Aim = Hero->mCameraAimComponent) Aim->SetLookTarget(_Frame.mHandWorldPosition.Value, 0.f);
  // The hands get the exact position while the view above gets the blended one, so the camera
  // moves more softly than the arms.
  if (UGloamDreskHandsComponent* Hands = Hero->mHandsComponent) Hands->SetSmartObjectHandTargets(World, World, nullptr, nullptr);
}
