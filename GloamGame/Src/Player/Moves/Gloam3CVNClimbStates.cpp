/*
 * Runs the hero's climbing as a tree of states: the hang holds a child for climbing, hanging free
 * or moving between edges, and that child opens one of its own for the edge kind, guided motion or
 * placement. They share the vertical navigation object, with the held edge, stick axes and request
 * flags, and the node handlers, with the targets of hop, claw jump and detach. Update searches and
 * raises requests, PostUpdate follows the edge and feeds animation variables, and CheckTransition
 * turns requests into the next state. Letting go passes through the detach, which leads to the
 * reattach steps or the fall.
 */
#include "Moves/Gloam3CVNClimbStates.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CRootState.h"
#include "GloamHangTests.h"
#include "GloamHeroComponents.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "Moves/Gloam3CRootMotionWarp.h"
#include "Moves/Gloam3CVNGameWorld.h"
#include "Moves/Gloam3CVNTraversalQueries.h"
#include "Moves/Gloam3CVNRappelStates.h"
#include "Pawn/GloamHero3CEvents.h"

#include "3C/Gloam3CHelpers.h"
#include "UnClass.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

namespace {

// Matches when the event carries a notify and its name is one of the list. An event without a
// notify name gives FALSE, so callers can pass every event they receive through here before
// handing it to their base class.
UBOOL IsNotify(const FGameStateEvent& _Event, std::initializer_list<const TCHAR*> _Names) {
  FName Notify;
  if (!GetVNNotifyName(_Event, Notify)) return FALSE;
  for (const TCHAR* Name : _Names) {
    if (Notify == FName(Name)) return TRUE;
  }
  return FALSE;
}

// A hit of the hero that may interrupt a climb: raised by its hit handling, while its health
// takes hits.
UBOOL IsInterruptingHit(const FGameStateEvent& _Event, const AGloamPawn_Hero* _Pawn) {
  // Two layers are unwrapped: the state event must be a pawn event, and the pawn event must hold
  // an applied hit. A null at either layer means no interruption, as does a hero without a health
  // component or with one that is pending kill. The size of the hit is not looked at.
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  if (!PawnEvent || !PawnEvent->mEvent || !PawnEvent->mEvent->As<FGloam3CEvent_HitApplied>()) return FALSE;
  return _Pawn && _Pawn->mHealthComponent && !_Pawn->mHealthComponent->IsPendingKill();
}

// The look-at blend's smoothing constant.
constexpr FLOAT LookAtBlendConstant = 1.f / 12.f;

// The climbing searches against the running game, for one question.
struct FVNSearch {
  // Built afresh wherever a search is asked for, so nothing found in one frame is kept here for
  // the next. The results go into the caller's target or into the navigation object.
  FVNSearch(FGloam3CVerticalNavigation& _VN, AGloamPawn_Hero* _Pawn)
      : World(_Pawn), Queries(_VN, World, GetVNQuerySettings()) {}
  // World has to stay declared before Queries: members are initialised in declaration order, and
  // Queries is constructed from World.
  FGloamVNGameWorld World;
  FGloamVNTraversalQueries Queries;
};

// Lets go as if the player had pressed the detach.
void RequestDetach(AGloamPawn_Hero* _Pawn) {
  // Goes through the action request instead of setting a pending state, so the hang's
  // OnInputAction does the work, including the reset of the placement target. The hang accepts
  // this action in its OnEnter.
  if (_Pawn && _Pawn->m3CComponentManager) _Pawn->m3CComponentManager->RequestAction(FName(TEXT("VN_Detach")));
}

// Behind the hero: the way the walkable-floor probes look.
FVector Behind(const AGloamPawn_Hero* _Pawn) { return -_Pawn->Rotation.Vector(); }

}  // namespace

// ----------------------------------------------------------------------------------------------
// The hang.

void FGloam3CState_VNHang::OnEnter() {
  // The child type is cleared so that CheckTransition can open a child again each time the hang is
  // entered, for example after a reattach.
  FGloam3CVNState::OnEnter();
  ActiveChildTypeId = 0;
  AcceptInput(FName(TEXT("VN_Detach")));
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  // Seeds the comparison in Update, so the first update does not take the base's present position
  // for a move. No base counts as the origin, here and in Update alike.
  LastBaseLocation = Pawn->Base ? Pawn->Base->Location : FVector();
  VN->TeleportPoint = Pawn->Location;
  if (VN->Controller) VN->Controller->CurrentMoveKind = 14;
  VN->ClearHoldCounters();
}

// Returns 1 when the action was taken and a pending state set, 0 to leave it unhandled.
INT FGloam3CState_VNHang::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  if (_Event.mAction == FName(TEXT("VN_Exit"))) {
    SetPending<FGloam3CState_VNExit>(GetVNHandler(FGloam3CVNNodeHandler::Exit));
    return 1;
  }
  if (_Event.mAction == FName(TEXT("VN_Detach"))) {
    // A detach can arrive in the middle of a transfer, hop or claw jump, when the placement still
    // aims at the new edge. Resetting it first keeps that target from outliving the move.
    if (FGloam3CPlacementTarget* Placement = GetPlacementTarget()) Placement->Reset();
    SetPending<FGloam3CState_VNDetach>(GetVNHandler(FGloam3CVNNodeHandler::Detach));
    return 1;
  }
  return 0;
}

// Decides whether the hold must end, for one of three reasons: walkable ground within reach below,
// an edge owner pending kill, or a segment whose normal or direction the settings refuse. With no
// navigation object or pawn it answers FALSE, so the hold goes on. With a half height of 90 and a
// GroundEntryMinHeight of 20, ground is looked for down to 110.
UBOOL FGloam3CState_VNHang::HasLostSupport() const {
  const FGloam3CVerticalNavigation* VN = GetVN();
  const AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return FALSE;
  const UGloam3CSettings_VN* Settings = VN->GetSettings();
  const FGloamHeroSettingsCache& Cache = GetHeroSettingsCache();
  // The probe starts at the hands: the depth runs past the hanging body's half height.
  const FLOAT Depth = Pawn->GetCylinderExtent().Z + (Settings ? Settings->GroundEntryMinHeight : 0.f);
  if (FindGroundAhead(Cache, Pawn, Pawn->Location, Behind(Pawn), Depth)) return TRUE;
  // An edge whose actor went away, or whose slope or normal the settings no longer climb.
  const FGloamTraversalEdge& Edge = VN->CurrentEdge;
  // An edge without an owner passes: a null owner is not taken as one that went away.
  if (Edge.Owner && Edge.Owner->IsPendingKill()) return TRUE;
  // The normal and direction are tested for segments alone; other kinds of edge skip both tests
  // and keep the hold.
  if (Edge.Kind == TEK_Segment &&
      (!IsEdgeNormalAllowed(Cache, Edge.Normal) || !IsEdgeDirectionAllowed(Cache, Edge.GetDirection()))) {
    return TRUE;
  }
  return FALSE;
}

void FGloam3CState_VNHang::Update(FLOAT /*_DeltaTime*/) {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Pawn) return;
  // Checked before the base, and the update ends here: there is no use in measuring the limits of
  // an edge that is being let go.
  if (HasLostSupport()) {
    RequestDetach(Pawn);
    return;
  }
  // A base that moved carries the hero along: the held edge's limits are measured again.
  const FVector BaseLocation = Pawn->Base ? Pawn->Base->Location : FVector();
  // The comparison is exact, so limits are measured again on any change of position, however
  // small, and not at all while the base rests. Changing to a base at another position counts as a
  // move too.
  if (BaseLocation == LastBaseLocation) return;
  if (FGloam3CVerticalNavigation* VN = GetVN()) VN->RefreshEdgeLimits();
  LastBaseLocation = BaseLocation;
}

void FGloam3CState_VNHang::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNState::CheckTransition(_Out, _DeltaTime);
  // A transition already chosen by the base class wins, and while a child is running the hang
  // leaves the choice of what comes next to that child.
  if (_Out.Factory || GetChild()) return;
  // A checkpoint saved on the way down a rope goes back onto it.
  FGloam3CVNNodeHandler* Rappel = GetVNHandler(FGloam3CVNNodeHandler::Rappel);
  if (Rappel && Rappel->bResume) {
    const INT RappelTypeId = FGloam3CState_VNRappel::StaticStateTypeId();
    // The type of the last opened child is remembered, so a child that has ended is not opened
    // again on every check. The same guard protects the climb below.
    if (RappelTypeId == ActiveChildTypeId) return;
    ActiveChildTypeId = RappelTypeId;
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CState_VNRappel>(), reinterpret_cast<QWORD>(Rappel));
    return;
  }
  // Climbing is the default child, also after a reattach. If the feet turn out to have no wall,
  // the climb itself hands over to the free hang.
  const INT TypeId = FGloam3CState_VNClimb::StaticStateTypeId();
  if (TypeId == ActiveChildTypeId) return;
  ActiveChildTypeId = TypeId;
  _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CState_VNClimb>(), reinterpret_cast<QWORD>(GetVN()));
}

// ----------------------------------------------------------------------------------------------
// Climbing.

UBOOL FGloam3CState_VNClimb::IsTransferDirectionAllowed(INT _Context, UBOOL _bFoundClaw, const FVector& _Direction) {
  // _Direction must be a unit vector, since Z is read as the sine of the slope: 0.3827 is sin 22.5
  // and 0.9239 is sin 67.5 degrees. Sideways moves pass whatever the edge kind. Steeper ones are
  // limited for claws: from a claw hold the way must go nearly straight up, and to a claw edge
  // nearly straight down. From a claw with Z = 0.5 (30 degrees up) the answer is FALSE, with Z =
  // 0.95 it is TRUE unless the found edge is a claw as well.
  if (std::fabs(_Direction.Z) <= 0.38268343f) return TRUE;  // within 22.5 degrees of the horizontal
  if (_Context == VNC_Claw && _Direction.Z < 0.9238795f) return FALSE;
  if (_bFoundClaw && _Direction.Z > -0.9238795f) return FALSE;
  return TRUE;
}

// The common start of the climb and the free hang. It drops what an earlier hold left behind,
// namely the found edge, the animation end, the half animation and the axes, so that no old
// request or pose carries over, and then measures the limits of the edge held now.
void FGloam3CState_VNClimb::EnterHold() {
  FGloam3CVNState::OnEnter();
  ActiveChildTypeId = 0;
  bAnimEnded = 0;
  bEdgeAhead = 0;
  FoundEdge = FGloamTraversalTarget();
  bHopHint = 0;
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!VN) return;
  VN->ClearHoldCounters();
  VN->bHalfAnim = 0;
  SetVariable(TEXT("VN_bHalfAnim"), 0);
  VN->InputAxes[0] = VN->InputAxes[1] = 0.f;
  SetVariable(TEXT("VN_vAnimDirection_Climbing"), FVector2D());
  SetVariable(TEXT("VN_bIdle"), 1);
  // The limits come before the flags, which describe where the hero stands within them.
  VN->RefreshEdgeLimits();
  VN->UpdateLimitFlags();
}

void FGloam3CState_VNClimb::OnEnter() {
  EnterHold();
  AcceptInput(FName(TEXT("VN_Exit")));
  AcceptInput(FName(TEXT("VN_Claw")));
}

// Takes the prompt down when the climb ends by any way, since PostUpdate no longer runs to do it.
void FGloam3CState_VNClimb::OnExit() { ShowHopHint(FALSE); }

void FGloam3CState_VNClimb::ShowHopHint(UBOOL _bShow) {
  // Both sides are negated to compare them as plain truth values, because a UBOOL may hold a
  // nonzero value other than 1. Without a change nothing is sent, so PostUpdate can call this each
  // frame without adding the prompt twice.
  if (!bHopHint == !_bShow) return;
  bHopHint = _bShow ? 1 : 0;
  UGloamUIContextualActionsComponent* Prompts = UGloamUIContextualActionsComponent::GetCurrent();
  if (!Prompts) return;
  static const FName Prompt(TEXT("CA_LedgeHop"));
  if (_bShow) {
    Prompts->AddAction(Prompt, 0);
  } else {
    // The second argument is 1 when the prompt goes away because the hop was taken, and 0 when the
    // hop merely went out of reach. PendingTypeId therefore has to be set before this runs.
    Prompts->RemoveAction(Prompt, PendingTypeId == FGloam3CState_VNLedgeHop::StaticStateTypeId() ? 1 : 0);
  }
}

INT FGloam3CState_VNClimb::HandleEvent(const FGameStateEvent& _Event) {
  // The end of the clip is only noted here; UpdateHalfAnimation uses it up in PostUpdate. The
  // event still goes on to the base class.
  if (IsNotify(_Event, {TEXT("VNPipeAnimEnd"), TEXT("VNLedgeAnimEnd"), TEXT("VNClawAnimEnd")})) bAnimEnded = 1;
  return FGloam3CVNState::HandleEvent(_Event);
}

// Each action picks its state and the node handler that holds its target; the state's OnEnter then
// reads the target from that handler. Actions not named here return 0.
INT FGloam3CState_VNClimb::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  if (_Event.mAction == FName(TEXT("VN_LedgeHop"))) {
    SetPending<FGloam3CState_VNLedgeHop>(GetVNHandler(FGloam3CVNNodeHandler::LedgeHop));
    return 1;
  }
  if (_Event.mAction == FName(TEXT("VN_Claw"))) {
    SetPending<FGloam3CState_VNClawJump>(GetVNHandler(FGloam3CVNNodeHandler::Claw));
    return 1;
  }
  if (_Event.mAction == FName(TEXT("VN_Rappel"))) {
    SetPending<FGloam3CState_VNRappel>(GetVNHandler(FGloam3CVNNodeHandler::Rappel));
    return 1;
  }
  return 0;
}

// Looks for a way on from the held edge and reports through two values. If the edge continues in
// the facing direction, _bOutSearched stays FALSE and a matching transfer point is requested right
// here, through FoundEdge and bTransferRequested. If the edge ends, _bOutSearched becomes TRUE,
// the result is a free search from the hold, and the caller must decide whether to request it.
// bEdgeAhead is refreshed as a side effect, and PostUpdate depends on it.
UBOOL FGloam3CState_VNClimb::FindTransferAhead(FLOAT _Reach, UBOOL& _bOutSearched, FGloamTraversalTarget& _OutFound) {
  _bOutSearched = FALSE;
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return FALSE;
  const UGloam3CSettings_VN* Settings = VN->GetSettings();
  FGloamTraversalTarget Ahead;
  // Without settings the walking distance is 0, while _Reach still comes from the caller.
  bEdgeAhead = Pawn->FindConnectedEdge(VN->CurrentEdge, Pawn->Location, VN->FacingDirection, _Reach,
                                       Settings ? Settings->EdgeWalkQuery.MaxDistance : 0.f, Ahead)
                   ? 1
                   : 0;
  const FVNSearch Search(*VN, Pawn);
  if (bEdgeAhead) {
    // A transfer point of the held edge in the stick's direction leads to its target.
    FGloamTraversalTarget Transfer;
    if (!VN->MatchTransfer(Pawn->Location, VN->FacingDirection, &Transfer)) return FALSE;
    // The matched transfer point is passed as the starting hint, where the free search below
    // passes null.
    if (!Search.Queries.FindLedgeTransfer(&Transfer, &_OutFound)) return FALSE;
    FoundEdge = _OutFound;
    VN->bTransferRequested = 1;
    return TRUE;
  }
  _bOutSearched = TRUE;
  return Search.Queries.FindLedgeTransfer(nullptr, &_OutFound);
}

void FGloam3CState_VNClimb::Update(FLOAT /*_DeltaTime*/) {
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  UBOOL bSearched = FALSE;
  FGloamTraversalTarget Found;
  const UBOOL bFound = FindTransferAhead(VN->GetReachSetting(), bSearched, Found);
  // The edge goes on, so any transfer point on it has already been requested by FindTransferAhead.
  // Going further would overwrite FoundEdge with a target that was not searched for.
  if (!bSearched) return;
  if (!bFound) {
    // Nothing to climb to: the claw may throw, when the settings allow it.
    const UGloam3CSettings_VN* Settings = VN->GetSettings();
    FGloam3CVNNodeHandler* Claw = GetVNHandler(FGloam3CVNNodeHandler::Claw);
    // The throw needs all three: the settings bit, a claw handler, and a CanStart that accepts it.
    // CanStart comes last, so the search is not run when the cheaper tests already fail.
    if (Settings && (Settings->VNFlags & 2) && Claw && FVNSearch(*VN, Pawn).Queries.CanStart(*Claw)) {
      VN->bClawRequested = 1;
    }
    return;
  }
  const UBOOL bFoundClaw = (Found.Edge.Flags & TEF_Claw) != 0;
  // A claw edge cannot be reached by a plain transfer from a pipe or from another claw, whatever
  // the direction.
  if (bFoundClaw && (VN->Context == VNC_Pipe || VN->Context == VNC_Claw)) return;
  const FVector D = (Found.Point - Pawn->Location).SafeNormal();
  if (!IsTransferDirectionAllowed(VN->Context, bFoundClaw, D)) return;
  // FoundEdge is written together with the request, because CheckTransition copies it to
  // EntryTarget when it sees the flag.
  FoundEdge = Found;
  VN->bTransferRequested = 1;
}

void FGloam3CState_VNClimb::UpdateHalfAnimation() {
  FGloam3CVerticalNavigation* VN = GetVN();
  // The half animation changes at the end of a clip and not when it is requested, so the pose does
  // not jump halfway through. Both the end and the request are used up here, so each clip end
  // applies at most one request.
  if (!VN || !bAnimEnded) return;
  bAnimEnded = 0;
  VN->bHalfAnim = VN->bHalfAnimRequested;
  SetVariable(TEXT("VN_bHalfAnim"), VN->bHalfAnim);
  VN->bHalfAnimRequested = 0;
}

void FGloam3CState_VNClimb::PostUpdate(FLOAT _DeltaTime) {
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  const FVector2D Local = VN->GetLocalDirection2D(VN->GetEdgeDirectionAlongFacing());
  // With no edge ahead the axes are zeroed even if the stick is held, so the hero plays idle at
  // the end of an edge instead of climbing on the spot. Local keeps the direction, which the
  // look-at below still needs.
  const FVector2D Axes = bEdgeAhead ? Local : FVector2D();
  VN->InputAxes[0] = Axes.X;
  VN->InputAxes[1] = Axes.Y;
  const UBOOL bMoving = !Axes.IsZero();
  AGloamPlayerController* PC = Pawn->FindGloamPlayerController();
  const UBOOL bHopAvailable = PC && PC->IsActionRequestAvailable(FName(TEXT("VN_LedgeHop")));
  if (bMoving) {
    SetVariable(TEXT("VN_vAnimDirection_Climbing"), Axes);
    SetVariable(TEXT("VN_fLookAtBlend"), 0.f);
  } else {
    // Idle with a hop in reach, the hero looks toward it.
    FLOAT Blend = 0.f;
    if (Pawn->Mesh) Pawn->Mesh->GetAnimVariable(FName(TEXT("VN_fLookAtBlend")), Blend);
    const FLOAT Target = bHopAvailable ? Local.X : 0.f;
    // Smoothing that follows the frame time: the share K is dt / (dt + 1/12). At 60 frames a
    // second it is 1/6, at 30 it is 2/7. K stays below 1, so the blend nears the target without
    // passing it, and a zero frame time changes nothing.
    const FLOAT K = _DeltaTime / (_DeltaTime + LookAtBlendConstant);
    SetVariable(TEXT("VN_fLookAtBlend"), Blend + (Target - Blend) * K);
  }
  ShowHopHint(bHopAvailable);
  SetVariable(TEXT("VN_bIdle"), bMoving ? 0 : 1);
  SetVariable(TEXT("VN_bMovingDown"), bMoving && Axes.Y < 0.f ? 1 : 0);
  UpdateHalfAnimation();
  // There is nothing to follow past the end of the edge: the hero stays where it is and only the
  // limit flags are brought up to date.
  if (!bEdgeAhead) {
    VN->UpdateLimitFlags();
    return;
  }
  VN->FollowEdgePosition(_DeltaTime);
  VN->FollowEdgeRotation(_DeltaTime);
}

void FGloam3CState_VNClimb::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNState::CheckTransition(_Out, _DeltaTime);
  FGloam3CVerticalNavigation* VN = GetVN();
  if (_Out.Factory || !VN) return;
  if (GetChild()) {
    // The first request in this chain wins: the queued transfer from the top of a pipe, then a
    // found transfer, then the claw, and last the loss of wall under the feet. EntryTarget must be
    // set before the transfer is entered, since its OnEnter reads the target from there. Requests
    // wait until the edge's child state is open.
    if (VN->bQueuedTransferRequested) {
      VN->EntryTarget = VN->QueuedTransferTarget;
      _Out = ReplaceBy<FGloam3CState_VNTransfer>(VN);
    } else if (VN->bTransferRequested) {
      VN->EntryTarget = FoundEdge;
      _Out = ReplaceBy<FGloam3CState_VNTransfer>(VN);
    } else if (VN->bClawRequested) {
      FGloam3CVNNodeHandler* Claw = GetVNHandler(FGloam3CVNNodeHandler::Claw);
      if (Claw) VN->EntryTarget = Claw->Target;
      _Out = ReplaceBy<FGloam3CState_VNClawJump>(Claw);
    } else if (!VN->bFeetOnWall) {
      _Out = ReplaceBy<FGloam3CState_VNFreeHang>(VN);
    }
    return;
  }
  FGloam3CVNChildChoice Choice;
  switch (VN->Context) {
    case VNC_Ledge:
      Choice = Gloam3CVNChild<FGloam3CState_VNOnLedge>();
      break;
    case VNC_Pipe:
      Choice = Gloam3CVNChild<FGloam3CState_VNOnPipe>();
      break;
    case VNC_Claw:
      Choice = Gloam3CVNChild<FGloam3CState_VNOnClaw>();
      break;
    // A context without a matching state opens no child, so the requests above are not looked at
    // either.
    default: return;
  }
  OpenVNChildOnce(Choice, ActiveChildTypeId, VN, _Out);
}

// ----------------------------------------------------------------------------------------------
// The edge kinds.

void FGloam3CState_VNOnLedge::OnEnter() {
  FGloam3CVNState::OnEnter();
  ActiveChildTypeId = 0;
  if (FGloam3CVerticalNavigation* VN = GetVN()) VN->ClearHoldCounters();
  SetVariable(TEXT("VN_eStateCurrent"), (INT)EGloamVNState::VNS_Ledge);
  AcceptInput(FName(TEXT("VN_LedgeHop")));
}

void FGloam3CState_VNOnLedge::Update(FLOAT /*_DeltaTime*/) {
  FGloam3CVerticalNavigation* VN = GetVN();
  // Refreshes the flag by which the climb's CheckTransition changes to the free hang. The pipe and
  // claw states do not do this.
  if (VN && GetPawn()) VN->UpdateFeetOnWall(GetPawn()->Location, FALSE);
}

void FGloam3CState_VNOnLedge::PostUpdate(FLOAT /*_DeltaTime*/) { UpdateVNAnimRate(GetVN()); }

void FGloam3CState_VNOnLedge::OnExit() {
  if (FGloam3CVerticalNavigation* VN = GetVN()) VN->InputAxes[0] = VN->InputAxes[1] = 0.f;
}

void FGloam3CState_VNOnLedge::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  // Starts from an empty transition and does not ask the base class: leaving the ledge is decided
  // by the parent climb, and this state just opens its guided motion once.
  _Out = FGameStateTransition();
  if (GetChild()) return;
  OpenVNChildOnce(Gloam3CVNChild<FGloam3CState_VNMoveGuided>(), ActiveChildTypeId, GetPlacementTarget(), _Out);
}

void FGloam3CState_VNOnPipe::OnEnter() {
  FGloam3CVNState::OnEnter();
  ActiveChildTypeId = 0;
  SetVariable(TEXT("VN_eStateCurrent"), (INT)EGloamVNState::VNS_Pipe);
  if (FGloam3CVerticalNavigation* VN = GetVN()) VN->ClearHoldCounters();
  // The wait for the fast climb starts over with each pipe, so speed gained on one does not carry
  // to the next.
  bFastSpeed = 0;
  HeldTime = 0.f;
  HeldDirection = FVector2D();
  SetVariable(TEXT("VN_bFastSpeed"), 0);
}

void FGloam3CState_VNOnPipe::OnExit() {
  // These variables are written while on the pipe by UpdateNearIntersections. Cleared here, they
  // do not keep the last crossing's values after the pipe is left.
  for (const TCHAR* Name : {TEXT("VN_fLeftHandNearIntersection"), TEXT("VN_fRightHandNearIntersection"),
                            TEXT("VN_fLeftFootNearIntersection"), TEXT("VN_fRightFootNearIntersection")}) {
    SetVariable(Name, 0.f);
  }
}

void FGloam3CState_VNOnPipe::Update(FLOAT /*_DeltaTime*/) {
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN) return;
  // The search writes straight into the queued target, and the climb's CheckTransition serves the
  // queued request first. The test for ground is skipped when a way off the top was found.
  if (Pawn && FVNSearch(*VN, Pawn).Queries.FindPipeTopTransfer(&VN->QueuedTransferTarget)) {
    VN->bQueuedTransferRequested = 1;
  } else if (Pawn && VN->FacingDirection.Z < 0.f) {
    // Climbing down near the ground lets go.
    const UGloam3CSettings_VN* Settings = VN->GetSettings();
    // Reaches further than the hang's own ground test by the walking distance: with 90, 20 and 15
    // it looks 125 down, where the hang looks 110. Thus climbing down lets go a little earlier
    // than hanging still would.
    const FLOAT Depth = Pawn->GetCylinderExtent().Z +
                        (Settings ? Settings->GroundEntryMinHeight + Settings->EdgeWalkQuery.MaxDistance : 0.f);
    if (FindGroundAhead(GetHeroSettingsCache(), Pawn, Pawn->Location, Behind(Pawn), Depth)) RequestDetach(Pawn);
  }
  // Keeps the axes of this moment so that UpdateFastSpeed, called from PostUpdate, can measure how
  // far the direction has turned since.
  HeldDirection = FVector2D(VN->InputAxes[0], VN->InputAxes[1]);
}

void FGloam3CState_VNOnPipe::PostUpdate(FLOAT _DeltaTime) {
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!VN) return;
  UpdateFastSpeed(*VN, _DeltaTime);
  UpdateVNAnimRate(VN);
  UpdateNearIntersections(*VN);
}

void FGloam3CState_VNOnPipe::UpdateNearIntersections(const FGloam3CVerticalNavigation& _VN) {
  const AGloamPawn_Hero* Pawn = GetPawn();
  const UGloam3CSettings_VN* Settings = _VN.GetSettings();
  if (!Pawn || !Settings) return;
  // How close the hands (at the pawn) and the feet (at the mesh origin) come to a crossing of the
  // pipe, on the sides that crossing leaves free.
  const FLOAT D = Settings->PipeProbeDistance;
  const FVector Feet = Pawn->Location + FVector(0.f, 0.f, Pawn->Mesh ? Pawn->Mesh->Translation.Z : 0.f);
  const struct {
    FVector Point;
    const TCHAR* Left;
    const TCHAR* Right;
  } Limbs[] = {
      {Pawn->Location, TEXT("VN_fLeftHandNearIntersection"), TEXT("VN_fRightHandNearIntersection")},
      {Feet, TEXT("VN_fLeftFootNearIntersection"), TEXT("VN_fRightFootNearIntersection")},
  };
  for (const auto& Limb : Limbs) {
    FLOAT Distance = 0.f;
    INT bLeft = 0;
    INT bRight = 0;
    // D is tested first because the next line divides by it; with a distance of 0, or no crossing
    // within D, all four values are 0.
    const UBOOL bNear = D > 0.f && _VN.FindTransferPoint(Limb.Point, D, Distance, bLeft, bRight);
    // Rises from 0 at the edge of the probe to 1 at the crossing itself: with D = 40 and a
    // crossing 10 away the value is (40 - 10) / 40 = 0.75. It is given to a side only if the
    // crossing reports that side as free.
    const FLOAT Near = bNear ? Clamp((D - Distance) / D, 0.f, 1.f) : 0.f;
    SetVariable(Limb.Left, bNear && bLeft ? Near : 0.f);
    SetVariable(Limb.Right, bNear && bRight ? Near : 0.f);
  }
}

void FGloam3CState_VNOnPipe::UpdateFastSpeed(FGloam3CVerticalNavigation& _VN, FLOAT _DeltaTime) {
  FGloam3CVerticalNavigation* VN = &_VN;
  const UGloam3CSettings_VN* Settings = VN->GetSettings();
  const FLOAT PipeDirectionAngle = Settings ? Settings->PipeDirectionAngle : 0.f;
  const FLOAT PipeFastSpeedDelay = Settings ? Settings->PipeFastSpeedDelay : 0.f;
  const FVector2D Axes(VN->InputAxes[0], VN->InputAxes[1]);
  // The fast climb needs the stick held one way; a turn past the angle starts the wait again.
  UBOOL bReset = Axes.IsZero();
  // An angle needs two directions, so after a rest, when HeldDirection is zero, nothing is
  // compared and the wait simply begins.
  if (!bReset && !HeldDirection.IsZero()) {
    const FVector2D A = Axes.SafeNormal();
    const FVector2D B = HeldDirection.SafeNormal();
    // Rounding can push the dot product of two unit vectors just past 1, for which acos gives no
    // number; the clamp prevents that. With an angle setting of 45, a change from right (1, 0) to
    // up (0, 1) turns by 90 degrees and resets the wait.
    const FLOAT Cos = Clamp(A.X * B.X + A.Y * B.Y, -1.f, 1.f);
    bReset = std::acos(Cos) * (180.f / 3.14159265f) > PipeDirectionAngle;
  }
  if (bReset) {
    bFastSpeed = 0;
    HeldTime = 0.f;
    SetVariable(TEXT("VN_bFastSpeed"), 0);
    // A centred stick stops here. After a sharp turn the code goes on, so the new direction's wait
    // already counts this frame.
    if (Axes.IsZero()) return;
  }
  HeldTime += _DeltaTime;
  // The delay must be exceeded, not just reached: with a delay of 0.5, fast speed starts at the
  // first frame whose total is above 0.5 seconds.
  bFastSpeed = HeldTime > PipeFastSpeedDelay ? 1 : 0;
  SetVariable(TEXT("VN_bFastSpeed"), bFastSpeed);
}

void FGloam3CState_VNOnPipe::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (GetChild()) return;
  OpenVNChildOnce(Gloam3CVNChild<FGloam3CState_VNMoveGuided>(), ActiveChildTypeId, GetPlacementTarget(), _Out);
}

void FGloam3CState_VNOnClaw::OnEnter() {
  FGloam3CVNState::OnEnter();
  FGloam3CVerticalNavigation* VN = GetVN();
  if (VN) VN->ClearHoldCounters();
  SetVariable(TEXT("VN_eStateCurrent"), (INT)EGloamVNState::VNS_Claw, TRUE);
  AttachHeldItem(2);
  AcceptInput(FName(TEXT("VN_Rappel")));
}

// Undoes the attachment made in OnEnter; the transfer, the hop and the detach use this same value
// 5 when they start.
void FGloam3CState_VNOnClaw::OnExit() { AttachHeldItem(5); }

INT FGloam3CState_VNMoveGuided::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  const FGloam3CRootMotionEvent* RootMotion =
      PawnEvent && PawnEvent->mEvent ? PawnEvent->mEvent->As<FGloam3CRootMotionEvent>() : nullptr;
  // Events other than root motion, and root motion without a delta, are left to the base class.
  if (!RootMotion || !RootMotion->mDelta) return FGloam3CState::HandleEvent(_Event);
  // The animation's step carried along the held edge and onto the next (held when no edge goes on).
  const FGloam3CPlacementTarget* Placement = GetContext<FGloam3CPlacementTarget>();
  FGloam3CVerticalNavigation* VN = Placement ? GetHeroVerticalNavigation(Placement->Pawn) : nullptr;
  // The delta is changed in place through its pointer. If the step cannot be laid along an edge
  // its translation is zeroed, so the animation cannot carry the hero off the hold; its rotation
  // is left alone here. The event counts as handled in both cases.
  if (!VN || !VN->ApplyEdgeRootMotion(*RootMotion->mDelta)) RootMotion->mDelta->Translation = FVector();
  return 1;
}

// ----------------------------------------------------------------------------------------------
// The free hang.

void FGloam3CState_VNFreeHang::OnEnter() {
  EnterHold();
  SetVariable(TEXT("VN_eStateCurrent"), (INT)EGloamVNState::VNS_FreeHang);
  AcceptInput(FName(TEXT("VN_Exit")));
}

void FGloam3CState_VNFreeHang::OnExit() {
  if (FGloam3CVerticalNavigation* VN = GetVN()) VN->InputAxes[0] = VN->InputAxes[1] = 0.f;
}

INT FGloam3CState_VNFreeHang::HandleEvent(const FGameStateEvent& _Event) {
  if (IsNotify(_Event, {TEXT("VNLedgeAnimEnd")})) bAnimEnded = 1;
  return FGloam3CVNState::HandleEvent(_Event);
}

void FGloam3CState_VNFreeHang::Update(FLOAT /*_DeltaTime*/) {
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!VN || !GetPawn()) return;
  const UGloam3CSettings_VN* Settings = VN->GetSettings();
  UBOOL bSearched = FALSE;
  FGloamTraversalTarget Found;
  // The call must stand left of bSearched, which it fills in. A transfer matched on the held edge
  // has already been requested inside the call, so this branch handles the free search alone.
  // Unlike the climb, it puts no limit on the direction at this point.
  if (FindTransferAhead(Settings ? Settings->EdgeWalkQuery.MaxDistance : 0.f, bSearched, Found) && bSearched) {
    FoundEdge = Found;
    VN->bTransferRequested = 1;
  }
  VN->UpdateFeetOnWall(GetPawn()->Location, FALSE);
}

void FGloam3CState_VNFreeHang::PostUpdate(FLOAT _DeltaTime) {
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!VN) return;
  UpdateHalfAnimation();
  // Position, rotation and limit flags are brought up to date while the edge goes on; the half
  // animation above is handled either way.
  if (!bEdgeAhead) return;
  VN->FollowEdgePosition(_DeltaTime);
  VN->FollowEdgeRotation(_DeltaTime);
  VN->UpdateLimitFlags();
}

void FGloam3CState_VNFreeHang::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNState::CheckTransition(_Out, _DeltaTime);
  FGloam3CVerticalNavigation* VN = GetVN();
  if (_Out.Factory || !VN) return;
  if (GetChild()) {
    // Finding the wall again takes priority over a transfer requested in the same frame.
    if (VN->bFeetOnWall) {
      _Out = ReplaceBy<FGloam3CState_VNClimb>(VN);
    } else if (VN->bTransferRequested && VN->CurrentEdge.Kind == TEK_Segment && !(FoundEdge.Edge.Flags & TEF_Claw)) {
      VN->EntryTarget = FoundEdge;
      _Out = ReplaceBy<FGloam3CState_VNTransfer>(VN);
    }
    return;
  }
  OpenVNChildOnce(Gloam3CVNChild<FGloam3CState_VNMoveGuided>(), ActiveChildTypeId, GetPlacementTarget(), _Out);
}

// ----------------------------------------------------------------------------------------------
// Moving between edges.

INT FGloam3CVNEdgeMoveState::HandleEvent(const FGameStateEvent& _Event) {
  if (IsNotify(_Event, {TEXT("VNTransferAnimEnd")})) bAnimEnded = 1;
  return FGloam3CVNState::HandleEvent(_Event);
}

void FGloam3CVNEdgeMoveState::PostUpdate(FLOAT /*_DeltaTime*/) {
  FGloam3CVerticalNavigation* VN = GetVN();
  const FGloam3CPlacementTarget* Placement = GetPlacementTarget();
  // Recomputed each frame, so the flag follows the placement even if its location target is
  // dropped during the move.
  if (VN) VN->bNoPlacementTarget = !Placement || !Placement->bLocationTarget;
}

// The common start of transfer, hop and claw jump. The order matters: the context is set first
// because the placement asks for the animation name that belongs to it, and the old edge is stored
// before SetCurrentEdge replaces it. The callers must also take their own starting point before
// calling this.
void FGloam3CVNEdgeMoveState::BeginMove(const FGloamTraversalTarget& _Target, INT _State, UBOOL _bBothMeshes) {
  FGloam3CVNState::OnEnter();
  ActiveChildTypeId = 0;
  bAnimEnded = 0;
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  // The animation turns the hero during the move; EndMove sets this back to RMRM_Ignore.
  SetRootMotionRotationMode(RMRM_RotateActor);
  FGloam3CPlacementTarget* Placement = GetPlacementTarget();
  if (Placement) Placement->Side = 0.f;
  VN->bNoPlacementTarget = 0;
  VN->SetContext(GetEdgeContext(_Target.Edge));
  if (Placement) Placement->SetTargetFromEdge(VN->GetContextMostRelevantName(), _Target, 0);
  VN->StoredTarget = FGloam3CVerticalNavigation::MakeTarget(VN->CurrentEdge, Pawn->Location);
  VN->SetCurrentEdge(_Target.Edge);
  SetBaseToEdge(VN->CurrentEdge);
  SetVariable(TEXT("VN_eStateCurrent"), _State, _bBothMeshes);
  SetVariable(TEXT("VN_bIdle"), 0);
  VN->ClearHoldCounters();
  // The direction runs from the starting point on the old edge to the placement's target. Without
  // a placement it is zero, and VN_bMovingLeft then keeps its former value instead of falling back
  // to right.
  const FVector Direction = Placement ? Placement->GetTargetLocation() - VN->StoredTarget.Point : FVector();
  const FVector2D Local = VN->GetLocalDirection2D(Direction);
  SetVariable(TEXT("VN_vAnimDirection_Transfer"), Local, TRUE);
  if (!Local.IsZero()) SetVariable(TEXT("VN_bMovingLeft"), Local.X < 0.f ? 1 : 0);
  FlagAnimNode(VN->GetContextNodeName());
}

// The counterpart of BeginMove, called from OnExit, so it also runs when a move is broken off. It
// gives rotation back to the controller with the hero's present rotation as the desired one, so
// the hero does not turn back to an earlier one, and then reports the old edge as left before the
// new one as entered.
void FGloam3CVNEdgeMoveState::EndMove(UBOOL _bClawSocket) {
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  SetRootMotionRotationMode(RMRM_Ignore);
  if (VN->Controller) VN->Controller->DesiredRotation = Pawn->Rotation;
  VN->bNoPlacementTarget = 1;
  if (_bClawSocket) AttachHeldItem(2);
  VN->FireVNTriggerLeft(FGloamTraversalEdge(VN->PreviousEdge), TRUE);
  VN->FireVNTriggerEntered(FGloamTraversalEdge(VN->CurrentEdge), TRUE);
}

void FGloam3CVNEdgeMoveState::PushPlacement(FGameStateTransition& _Out) {
  // Discards what _Out held, so callers use this after checking that no transition has been
  // chosen. The placement child is opened once per move.
  _Out = FGameStateTransition();
  if (GetChild()) return;
  OpenVNChildOnce(Gloam3CVNChild<FGloam3CPlacementState>(), ActiveChildTypeId, GetPlacementTarget(), _Out);
}

void FGloam3CState_VNTransfer::OnEnter() {
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!VN) return;
  // From and the target are taken before BeginMove, which changes the held edge. HoldTarget keeps
  // the target for use after the move has begun.
  const FGloamTraversalTarget Target = VN->EntryTarget;
  VN->HoldTarget = Target;
  const FGloamTraversalTarget From = FGloam3CVerticalNavigation::MakeTarget(VN->CurrentEdge, GetPawn() ? GetPawn()->Location : FVector());
  BeginMove(Target, EGloamVNState::VNS_Transfer, FALSE);
  // Flips on each transfer, so that successive ones alternate between the plain and the mirrored
  // animation.
  VN->bMirrorTransfer = !VN->bMirrorTransfer;
  SetVariable(TEXT("VN_bMirrorTransfer"), VN->bMirrorTransfer);
  VN->TransitionKind = 0;
  // BeginMove has already set the context of the new edge, so this asks whether the transfer ends
  // on a ledge. For pipes and claws the kind stays 0, and no kind from an earlier move is left
  // over.
  if (VN->Context == VNC_Ledge) {
    VN->TransitionKind = VN->ClassifyTransition(From, Target);
    if (VN->TransitionKind == 6) VN->SetFeetOnWall(1);
  }
  SetVariable(TEXT("VN_eCornerCurrent"), VN->TransitionKind, TRUE);
  AttachHeldItem(5);
}

void FGloam3CState_VNTransfer::OnExit() {
  FGloam3CVerticalNavigation* VN = GetVN();
  EndMove(VN && VN->Context == VNC_Claw);
}

void FGloam3CState_VNTransfer::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNState::CheckTransition(_Out, _DeltaTime);
  FGloam3CVerticalNavigation* VN = GetVN();
  if (_Out.Factory || !VN) return;
  if (!GetChild()) {
    PushPlacement(_Out);
    return;
  }
  if (!bAnimEnded) return;
  // The feet are tested at the place of arrival, before the flag is read: it decides between
  // climbing and hanging free.
  if (GetPawn()) VN->UpdateFeetOnWall(GetPawn()->Location, FALSE);
  if (VN->bFeetOnWall) _Out = ReplaceBy<FGloam3CState_VNClimb>(VN);
  else _Out = ReplaceBy<FGloam3CState_VNFreeHang>(VN);
}

void FGloam3CState_VNLedgeHop::OnEnter() {
  FGloam3CVNNodeHandler* Handler = GetHandler();
  if (!Handler) return;
  BeginMove(Handler->Target, EGloamVNState::VNS_LedgeHop, FALSE);
  AttachHeldItem(5);
  EmitStimulus(16);
}

void FGloam3CState_VNLedgeHop::OnExit() {
  FGloam3CVerticalNavigation* VN = GetVN();
  EndMove(VN && VN->Context == VNC_Claw);
}

void FGloam3CState_VNLedgeHop::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  if (!GetChild()) {
    PushPlacement(_Out);
    return;
  }
  // Returns to the climb without testing the feet here; on a ledge the climb's child refreshes
  // that flag and the climb can then pass on to the free hang.
  if (bAnimEnded) _Out = ReplaceBy<FGloam3CState_VNClimb>(GetVN());
}

void FGloam3CState_VNClawJump::OnEnter() {
  FGloam3CVNNodeHandler* Handler = GetHandler();
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!Handler || !VN) return;
  // Kept from before BeginMove, because afterwards CurrentEdge is the target and the
  // classification would compare the target with itself.
  const FGloamTraversalTarget From =
      FGloam3CVerticalNavigation::MakeTarget(VN->CurrentEdge, GetPawn() ? GetPawn()->Location : FVector());
  // RopePhase is 0 before the rope, 1 from RopeStart and 2 from RopeEnd; the notifies OnAnimPlay
  // and OnAnimEnd set it back to 0.
  RopePhase = 0;
  ClawTargetOffset = FVector();
  BeginMove(Handler->Target, EGloamVNState::VNS_ClawJump, TRUE);
  VN->TransitionKind = VN->ClassifyTransition(From, Handler->Target);
  SetVariable(TEXT("VN_eCornerCurrent"), Handler->Value, TRUE);
  AttachHeldItem(9);
  EmitStimulus(16);
}

void FGloam3CState_VNClawJump::OnExit() { EndMove(TRUE); }

INT FGloam3CState_VNClawJump::HandleEvent(const FGameStateEvent& _Event) {
  if (IsInterruptingHit(_Event, GetPawn())) {
    // A hit in the air lets go of the claw, and no reattach catches the fall.
    AGloamPawn_Hero* Pawn = GetPawn();
    if (Pawn && Pawn->m3CComponentManager && Pawn->m3CComponentManager->RequestAction(FName(TEXT("VN_Detach")))) {
      // The flag is set only after the request was accepted, so that a refused detach does not
      // leave it behind to spoil a later, ordinary one. VNDetach reads it in OnEnter and clears
      // it. The hit itself returns 0 and is not passed to the base class.
      if (FGloam3CVNNodeHandler* Detach = GetVNHandler(FGloam3CVNNodeHandler::Detach)) Detach->bNoReattach = 1;
    }
    return 0;
  }
  FName Notify;
  if (GetVNNotifyName(_Event, Notify)) {
    if (Notify == FName(TEXT("OnAnimPlay")) || Notify == FName(TEXT("OnAnimEnd"))) RopePhase = 0;
    else if (Notify == FName(TEXT("RopeStart"))) RopePhase = 1;
    else if (Notify == FName(TEXT("RopeEnd"))) RopePhase = 2;
  }
  return FGloam3CVNEdgeMoveState::HandleEvent(_Event);
}

void FGloam3CState_VNClawJump::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  if (!GetChild()) {
    PushPlacement(_Out);
    return;
  }
  if (bAnimEnded) _Out = ReplaceBy<FGloam3CState_VNClimb>(GetVN());
}

// ----------------------------------------------------------------------------------------------
// Letting go.

void FGloam3CState_VNDetach::OnEnter() {
  FGloam3CVNHandlerState::OnEnter();
  FGloam3CVNNodeHandler* Handler = GetHandler();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Handler || !Pawn) return;
  // Letting go while on a rope lets go of the rope first.
  INT Previous = -1;
  // The old state is read from the animation variable, so this has to come before that variable is
  // overwritten with VNS_Detach below. If the variable cannot be read, no rope is released.
  if (Pawn->Mesh && Pawn->Mesh->GetAnimVariableInt(FName(TEXT("VN_eStateCurrent")), Previous) &&
      Previous == EGloamVNState::VNS_Rappel) {
    if (FGloam3CVNNodeHandler* Rappel = GetVNHandler(FGloam3CVNNodeHandler::Rappel)) Rappel->ReleaseRappelHands();
  }
  SetVariable(TEXT("VN_eStateCurrent"), (INT)EGloamVNState::VNS_Detach, TRUE);
  // Keeps the heading but drops pitch and roll, so the hero comes off the wall upright.
  if (Handler->Controller) Handler->Controller->DesiredRotation = FRotator(0, Pawn->Rotation.Yaw, 0);
  bReattachFound = 0;
  if (!Handler->bNoReattach) bReattachFound = FindReattachEdge(*Handler, *Pawn) ? 1 : 0;
  // The flag holds for one detach: cleared here, it lets the next one search for an edge again.
  Handler->bNoReattach = 0;
  AttachHeldItem(5);
}

UBOOL FGloam3CState_VNDetach::FindReattachEdge(FGloam3CVNNodeHandler& _Handler, const AGloamPawn_Hero& _Pawn) const {
  const FGloam3CVerticalNavigation* VN = GetVN();
  const UGloam3CSettings_VN* Settings = VN ? VN->GetSettings() : nullptr;
  if (!Settings) return FALSE;
  const UGloamHeroSettings* HeroSettings = _Pawn.mHeroSettings ? _Pawn.mHeroSettings : GetDefault<UGloamHeroSettings>();
  const FLOAT Step = HeroSettings->mReattachStep;
  // From just behind the falling body, ahead toward the wall it leaves.
  const FVector Facing = _Pawn.Rotation.Vector();
  const FVector Origin =
      _Pawn.Location + FVector(0.f, 0.f, _Pawn.Mesh ? _Pawn.Mesh->Translation.Z : 0.f) - Facing * Step;
  // The search starts Step behind the body, so Step is added back. With a step of 30, a reach of
  // 100 and a clearance of 40 it runs 90 from its origin, which ends 60 ahead of the body. If the
  // clearance uses up the whole length there is nothing to search, and the negated test also
  // refuses a value that is not a number.
  const FLOAT Reach = Step + Settings->ReattachReach - _Pawn.GetTraversalClearance();
  if (!(Reach > 0.f)) return FALSE;
  FGloamTraversalTarget Found;
  if (!_Handler.FindNodeEdge(Origin, Facing, Settings->ReattachShape, Reach, Settings->ReattachMinHeight,
                             Settings->ReattachMaxHeight, Found, (Settings->VNFlags & 1) != 0, FALSE)) {
    return FALSE;
  }
  // The target is written on success only; VNReattach takes its edge from here.
  _Handler.Target = Found;
  return TRUE;
}

// The detach lasts no longer than its first check: everything was decided in OnEnter, and one of
// the two states replaces it at once.
void FGloam3CState_VNDetach::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  if (bReattachFound) _Out = ReplaceBy<FGloam3CState_VNReattach>(GetHandler());
  else _Out = ReplaceBy<FGloam3CState_VNFall>(GetHandler());
}

// Takes hold of the found edge at once in the navigation object, while the hero is still on the
// way down. Its children then play the start, the reach and the end, each replacing the one
// before.
void FGloam3CState_VNReattach::OnEnter() {
  FGloam3CVNHandlerState::OnEnter();
  ActiveChildTypeId = 0;
  bHit = 0;
  FGloam3CVNNodeHandler* Handler = GetHandler();
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Handler || !VN || !Pawn) return;
  SetRootMotionRotationMode(RMRM_RotateActor);
  VN->SetCurrentEdge(Handler->Target.Edge);
  VN->SetContext(GetEdgeContext(Handler->Target.Edge));
  SetBaseToEdge(VN->CurrentEdge);
  SetVariable(TEXT("VN_bReattaching"), 1);
  // Positive while the edge is below the pawn: with the pawn at 300 and the target at 220 the
  // animation gets 80.
  SetVariable(TEXT("VN_fReattachDistance"), Pawn->Location.Z - Handler->Target.Point.Z);
  VN->bNoPlacementTarget = 0;
  FlagAnimNode(VN->GetContextNodeName());
}

void FGloam3CState_VNReattach::OnExit() {
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!VN) return;
  VN->FireVNTriggerLeft(FGloamTraversalEdge(VN->PreviousEdge), TRUE);
  VN->FireVNTriggerEntered(FGloamTraversalEdge(VN->CurrentEdge), TRUE);
  SetRootMotionRotationMode(RMRM_Ignore);
  VN->bNoPlacementTarget = 1;
}

INT FGloam3CState_VNReattach::HandleEvent(const FGameStateEvent& _Event) {
  // A hit is noted and not acted on at once; CheckTransition reads it when the steps are done and
  // then chooses the fall instead of the hang.
  if (IsInterruptingHit(_Event, GetPawn())) bHit = 1;
  return FGloam3CVNHandlerState::HandleEvent(_Event);
}

void FGloam3CState_VNReattach::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNHandlerState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  if (const FGameState* Child = GetChild()) {
    // The last step replaces itself with the terminal state, and that ends the child.
    if (!Child->IsDone()) return;
    if (bHit) _Out = ReplaceBy<FGloam3CState_VNFall>(GetHandler());
    else _Out = ReplaceBy<FGloam3CState_VNHang>(GetVN());
    return;
  }
  OpenVNChildOnce(Gloam3CVNChild<FGloam3CState_VNReattachStart>(), ActiveChildTypeId, GetHandler(), _Out);
}

INT FGloam3CVNReattachStep::HandleEvent(const FGameStateEvent& _Event) {
  if (IsNotify(_Event, {TEXT("VNReattachAnimEnd")})) bAnimEnded = 1;
  return FGloam3CVNHandlerState::HandleEvent(_Event);
}

void FGloam3CVNReattachStep::EnterStep(INT _Step) {
  FGloam3CVNHandlerState::OnEnter();
  // All the steps wait for the same notify name, so the flag must start clear, or a step would end
  // as soon as it began.
  bAnimEnded = 0;
  SetVariable(TEXT("VN_eReattachState"), _Step);
}

void FGloam3CState_VNReattachStart::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (bAnimEnded) _Out = ReplaceBy<FGloam3CState_VNReattachReach>(GetHandler());
}

void FGloam3CState_VNReattachReach::OnEnter() {
  EnterStep(2);
  FGloam3CVNNodeHandler* Handler = GetHandler();
  FGloam3CVerticalNavigation* VN = GetVN();
  FGloam3CPlacementTarget* Placement = GetPlacementTarget();
  // Relies on the context VNReattach set on entering, since the animation name is looked up
  // through it.
  if (Handler && VN && Placement) Placement->SetTargetFromEdge(VN->GetContextMostRelevantName(), Handler->Target, 0);
}

void FGloam3CState_VNReattachReach::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  const FGloam3CVNNodeHandler* Handler = GetHandler();
  const AGloamPawn_Hero* Pawn = GetPawn();
  // The reach also ends once the pawn is level with the edge or below it, so a short drop does not
  // carry the hero past the hold while the clip still runs.
  const UBOOL bDown = Handler && Pawn && Pawn->Location.Z <= Handler->Target.Point.Z;
  if (bAnimEnded || bDown) _Out = ReplaceBy<FGloam3CState_VNReattachEnd>(GetHandler());
}

void FGloam3CState_VNReattachEnd::OnEnter() {
  EnterStep(3);
  FGloam3CVerticalNavigation* VN = GetVN();
  // Settles whether the feet have a wall before the hang opens the climb, which would otherwise
  // judge by the flag of the old edge.
  if (VN && GetPawn()) VN->UpdateFeetOnWall(GetPawn()->Location, TRUE);
}

void FGloam3CState_VNReattachEnd::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (bAnimEnded) _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
}

void FGloam3CState_VNReattachEnd::PostUpdate(FLOAT _DeltaTime) {
  if (FGloam3CVerticalNavigation* VN = GetVN()) {
    VN->FollowEdgePosition(_DeltaTime);
    VN->FollowEdgeRotation(_DeltaTime);
  }
}

// ----------------------------------------------------------------------------------------------
// The fall.

void FGloam3CState_VNFall::OnEnter() {
  FGloam3CVNHandlerState::OnEnter();
  bAnimEnded = 0;
  FrameCount = 0;
  FallSpeed = 0.f;
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  // Only a leave is reported, and for the current edge: no new edge follows a fall.
  VN->FireVNTriggerLeft(FGloamTraversalEdge(VN->CurrentEdge), FALSE);
  SetVariable(TEXT("VN_eExitCurrent"), (INT)VNX_Fall);
  Pawn->mHangFeetHeight = Pawn->GetFeetLocation().Z;
  const FVector Extent = Pawn->GetCylinderExtent();
  // The collision steps back from the wall (tan 20 degrees of half the half height) while the mesh
  // stays where it is.
  FLOAT Push = 0.36397022f * Extent.Z * 0.5f;
  // Round a corner the wall is nearer: keep at least half the gap the settings ask for.
  const UGloam3CSettings_VN* Settings = VN->GetSettings();
  // With a WallGap of 50 the push of 16.4 becomes 25. TransitionKind still holds the value of the
  // last transfer or claw jump.
  if (Settings && (VN->TransitionKind == 3 || VN->TransitionKind == 4)) Push = std::max(Push, 0.5f * Settings->WallGap);
  const FLOAT Back = Push + Extent.X + Pawn->GetTraversalClearance();
  const FRotationMatrix Axes(Pawn->Rotation);
  // The mesh offset and the pawn's move belong together: Back forward and Extent.Z up for the
  // mesh, Back behind and Extent.Z down for the pawn. Changing one without the other makes the
  // hero jump visibly.
  if (Pawn->Mesh) Pawn->Mesh->Translation = FVector(Back, 0.f, Extent.Z);
  Pawn->SetLocation(Pawn->Location - Axes.GetAxis(0) * Back - FVector::UpVector * Extent.Z);
  Pawn->bIgnoreEncroachers = 0;
  Pawn->SetCollision(Pawn->bCollideActors, TRUE, FALSE);
  // Physics stays off while the clip plays; PostUpdate lowers the mesh meanwhile, and
  // CheckTransition starts the real fall.
  Pawn->SetPhysics(PHYS_None);
  if (UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Pawn)) Probe->ApplyModeSettings(3);
  SetVariable(TEXT("VN_bReattaching"), 0);
  FlagAnimNode(VN->GetContextNodeName());
}

void FGloam3CState_VNFall::OnExit() {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Pawn) return;
  // Puts the mesh at its normal standing offset even if the fall was cut short before PostUpdate
  // had closed the gap.
  Pawn->SetBaseTranslationOffset(-Pawn->GetCylinderExtent().Z);
  if (Pawn->Mesh) Pawn->Mesh->Translation.X = 0.f;
}

INT FGloam3CState_VNFall::HandleEvent(const FGameStateEvent& _Event) {
  if (IsNotify(_Event, {TEXT("VNDetachAnimEnd")})) bAnimEnded = 1;
  return FGloam3CVNHandlerState::HandleEvent(_Event);
}

void FGloam3CState_VNFall::PostUpdate(FLOAT _DeltaTime) {
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloam3CVerticalNavigation* VN = GetVN();
  // The first call just counts and changes nothing, leaving the pose set up in OnEnter for one
  // frame. The count rises only when both the pawn and the navigation object exist.
  if (!Pawn || !VN || FrameCount++ == 0 || !Pawn->Mesh) return;
  FGloamWarpAnimation Animation;
  const INT Node = Pawn->Mesh->AnimTree.IsInitialized() ? Pawn->Mesh->AnimTree.FindNodeByName(VN->GetContextMostRelevantName())
                                                         : INDEX_NONE;
  const FLOAT Length = Node != INDEX_NONE && GetWarpAnimation(Pawn->Mesh, Node, Animation) ? Animation.Length : 0.f;
  const FLOAT Target = -Pawn->GetCylinderExtent().Z;
  if (Length > 0.f && _DeltaTime < Length) {
    // Each frame closes a share dt / Length of what is left, so the steps shrink. With a length of
    // 1, a frame of 0.1 and an offset going from 0 to -90, the first step reaches -9 and the
    // second -17.1.
    const FLOAT Share = _DeltaTime / Length;
    const FLOAT Before = Pawn->mBaseTranslationOffset;
    Pawn->SetBaseTranslationOffset(Before + (Target - Before) * Share);
    // The speed of the latest step, here -9 / 0.1 = -90, is handed to the pawn when the fall
    // begins. The test for zero guards the division, and a paused frame keeps the last speed.
    if (_DeltaTime > 0.f) FallSpeed = (Pawn->mBaseTranslationOffset - Before) / _DeltaTime;
    Pawn->Mesh->Translation.X -= Pawn->Mesh->Translation.X * Share;
    Pawn->Mesh->Translation.Y -= Pawn->Mesh->Translation.Y * Share;
  } else if (Length > 0.f) {
    Pawn->SetBaseTranslationOffset(Target);
    Pawn->Mesh->Translation.X = 0.f;
  }
}

void FGloam3CState_VNFall::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNHandlerState::CheckTransition(_Out, _DeltaTime);
  AGloamPawn_Hero* Pawn = GetPawn();
  // The fall proper waits for the end of the detach clip, so that PostUpdate has had its time to
  // bring the mesh down.
  if (_Out.Factory || !bAnimEnded || !Pawn) return;
  Pawn->SetPhysics(PHYS_Falling, nullptr, FVector::UpVector);
  // Measured a second time, now that the fall starts from here and not from the hang.
  Pawn->mHangFeetHeight = Pawn->GetFeetLocation().Z;
  // Carries on at the speed the animation was sinking at, so there is no break between clip and
  // physics. FallSpeed is negative on the way down, and any sideways velocity is dropped.
  Pawn->Velocity = FVector::UpVector * FallSpeed;
  _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
}
