/*
 * Finds a wall or railing the hero can look over, then runs the peek as a small tree of states.
 * Detection fills a request with the spot, the facing and the edge; the nested states share that
 * same request, and steer by its PeekValue (0 down, 1 fully up) and its PeekFlags. The outer state
 * routes input actions to other moves and opens a composite state, whose sub-machine starts the
 * enter state; that one in turn runs rise, hold and lower as its children. The detected edge must
 * be in place before the enter state begins, because its OnEnter takes the edge over.
 */
#include "Moves/Gloam3CPeekOver.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamDefault3CComponent.h"
#include "Camera/GloamCamera.h"
#include "GloamActionMapManager.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CBlendedMove.h"

#include "3C/Gloam3CHelpers.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnPlayerInput.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

IMPLEMENT_CLASS(UGloam3CSettings_PeekOver) {
  CONFIG(Engine);
  // The delay and the two times are in the unit of the frame's delta time, which is added to or
  // divided by them. Zero is valid for all three: the wall peek needs no wait, and rise or lower
  // finishes in one update.
  PROPERTY(WallPeekDelay, CPF_Edit);
  PROPERTY(RiseTime, CPF_Edit);
  PROPERTY(LowerTime, CPF_Edit);
  // In degrees to either side of straight at the edge. It is compared through its cosine, so 60
  // accepts a dot product of 0.5 or more.
  PROPERTY(FacingAngle, CPF_Edit);
  // Each distance has two uses: the furthest the hero may be from the edge, and how far from the
  // edge the final spot is placed.
  PROPERTY(WallDistance, CPF_Edit);
  PROPERTY(RailingDistance, CPF_Edit);
  // Both heights are measured from the hero's feet to the nearest point of the edge. The maximum
  // is also the length of the downward sweep in TraceDrop, for walls as well as railings, so
  // changing it alters both tests.
  PROPERTY(RailingMaxHeight, CPF_Edit);
  PROPERTY(RailingMinHeight, CPF_Edit);
  PROPERTY(RisePitch, CPF_Edit);
  PROPERTY(HoldPitchMin, CPF_Edit);
  PROPERTY(HoldPitchMax, CPF_Edit);
  PROPERTY(YawRange, CPF_Edit);
  // Added to the length of the sweeps for railings; walls use zero instead.
  PROPERTY(RailingClearance, CPF_Edit);
  PROPERTY(ProbeReach, CPF_Edit);
  PROPERTY(ProbeExtent, CPF_Edit);
  // Stops new peeks from being detected. A peek already under way does not read it.
  PROPERTY_BOOL(bDisabled, CPF_Edit);
}

// Falls back to the class defaults when the hero settings are null or name no peek settings, so
// callers use the result without a null check.
const UGloam3CSettings_PeekOver* GetPeekOverSettings(const UGloamHeroSettings* _HeroSettings) {
  if (_HeroSettings && _HeroSettings->mPeekOver3CSettings) return _HeroSettings->mPeekOver3CSettings;
  return GetDefault<UGloam3CSettings_PeekOver>();
}

namespace {

// The clearance sweeps test world geometry that blocks the hero.
constexpr DWORD PeekTraceFlags = TRACE_World | TRACE_Blocking;

UBOOL InDefaultState(const AGloamPawn_Hero* _Pawn) { return _Pawn && IsHeroInFreeMoveState(_Pawn); }

INT ToUnits(FLOAT _Degrees) { return Gloam3CDegreesToRotatorUnits(_Degrees); }

// Limits a pitch to the signed 16-bit rotator range before the cast, since casting an out-of-range
// double to an integer is undefined. The first test is written as a negation so that NaN also
// lands on -32768 instead of reaching the cast.
INT ClampUnits(DOUBLE _Units) {
  if (!(_Units > -32768.0)) return -32768;
  if (_Units > 32767.0) return 32767;
  return (INT)_Units;
}

// The array order is pitch minimum, pitch maximum, yaw minimum, yaw maximum. Yaw is symmetric, so
// a range of 5000 gives -5000 and 5000. The limits stay on the controller until they are
// overwritten or reset, which the lower state does when it exits.
void SetViewLimits(FGloam3CController* _Controller, INT _PitchMin, INT _PitchMax, INT _YawRange) {
  if (!_Controller) return;
  _Controller->ViewLimits[0] = _PitchMin;
  _Controller->ViewLimits[1] = _PitchMax;
  _Controller->ViewLimits[2] = -_YawRange;
  _Controller->ViewLimits[3] = _YawRange;
  _Controller->ViewFlags |= 1u;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The request.

FGloamPeekOverRequest::FGloamPeekOverRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller)
    : FGloam3CMove(_Pawn, _Controller) {
  ClearEdge(DetectedEdge);
  ClearEdge(ActiveEdge);
}

// The address of the static serves as the type's identity; its value is irrelevant.
// GetPeekOverRequest compares this tag before it casts.
const void* FGloamPeekOverRequest::StaticTypeTag() {
  static const BYTE Tag = 0;
  return &Tag;
}

// Returns null for a null controller, an empty slot or a move of another type, so the static_cast
// is reached only once the tag has matched.
FGloamPeekOverRequest* GetPeekOverRequest(const FGloam3CController* _Controller) {
  FGloam3CMove* Move = _Controller ? _Controller->GetMoveRequest(MOVEREQ_PeekOver) : nullptr;
  return Move && Move->IsType(FGloamPeekOverRequest::StaticTypeTag()) ? static_cast<FGloamPeekOverRequest*>(Move) : nullptr;
}

// Puts the outer state in the route table. OnInputAction below looks other moves up in the same
// table and treats an entry without a factory as a move that cannot be entered.
void RegisterPeekOverRoute() {
  SetGloam3CMoveRoute(ROUTE_PeekOver,
                      FGloam3CRoute{Gloam3CFactory<FGloam3CPeekOverState>(), FGloam3CPeekOverState::StaticStateTypeId()});
}

// Asks for the composite state, not the outer one, so it stays false between entering the outer
// state and opening its child.
UBOOL IsHeroInPeekOverState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(FGloam3CPeekOverCompositeState::StaticStateTypeId());
}

// The kind is set after the assignment because the assignment overwrites every field of the edge.
void FGloamPeekOverRequest::ClearEdge(FGloamTraversalEdge& _Edge) {
  _Edge = FGloamTraversalEdge();
  _Edge.Kind = TEK_Segment;
}

// The request holds on to the edges' owners between frames, so both are reported to the garbage
// collector.
void FGloamPeekOverRequest::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (DetectedEdge.Owner) _Objects.AddItem(DetectedEdge.Owner);
  if (ActiveEdge.Owner) _Objects.AddItem(ActiveEdge.Owner);
}

// Drops the two edges and nothing else. PeekValue and the flags are set afresh by the enter
// state's OnEnter.
void FGloamPeekOverRequest::Reset() {
  ClearEdge(DetectedEdge);
  ClearEdge(ActiveEdge);
}

const UGloam3CSettings_PeekOver* FGloamPeekOverRequest::GetSettings() const {
  return GetPeekOverSettings(Pawn ? Pawn->mHeroSettings : nullptr);
}

// Tests the direction of the stick, not how far it is pushed, because the input is normalized
// first. Strafe 0.3 with forward 0.6 gives a forward part of about 0.89 and passes; the two
// swapped give about 0.45 and fail. A stick at rest, or a missing controller or input object,
// counts as not forward.
UBOOL FGloamPeekOverRequest::IsStickForward() const {
  const AGloamPlayerController* PC = Pawn ? Pawn->FindGloamPlayerController() : nullptr;
  if (!PC || !PC->PlayerInput) return FALSE;
  FVector2D Stick(PC->PlayerInput->aStrafe, PC->PlayerInput->aForward);
  const FLOAT SizeSquared = Stick.X * Stick.X + Stick.Y * Stick.Y;
  Stick = SizeSquared < 1e-8f ? FVector2D() : Stick * (1.f / appSqrt(SizeSquared));
  if (std::fabs(Stick.X) < 1e-4f && std::fabs(Stick.Y) < 1e-4f) return FALSE;
  // Exactly 45 degrees off still counts as forward.
  return Stick.Y >= 0.70710677f;
}

// Called with each frame's delta time; TRUE means a peek may start now from PeekLocation,
// PeekRotation and DetectedEdge. The old edge is cleared before the search, so a failed call
// leaves no stale edge behind.
UBOOL FGloamPeekOverRequest::DetectPeekOver(FLOAT _DeltaTime) {
  if (!InDefaultState(Pawn)) return FALSE;
  ClearEdge(DetectedEdge);
  const UGloam3CSettings_PeekOver* Settings = GetSettings();
  if (Settings->bDisabled) return FALSE;
  if (!FindPeekOverSpot(bRailing, PeekLocation, PeekRotation, DetectedEdge)) {
    // Losing the spot restarts the wait, so the delay for a wall has to pass without a break.
    DetectTimer = 0.f;
    return FALSE;
  }
  // A railing needs no wait but the hero must be standing; a wall needs the timer. The timer is
  // compared before it grows: with a delay of 0.5 and frames of 0.25, the first two calls return
  // FALSE and the third returns TRUE.
  const UBOOL bReady = bRailing ? !Pawn->IsHeroCrouched() : DetectTimer >= Settings->WallPeekDelay;
  if (!bReady) {
    DetectTimer += _DeltaTime;
    return FALSE;
  }
  DetectTimer = 0.f;
  // The peek state reads this variable back to decide whether a crouch action ends the peek, so it
  // must be set before the peek begins.
  if (Pawn->Mesh) Pawn->Mesh->SetAnimVariableBool(FName(TEXT("PeekOver_bRailing")), bRailing != 0);
  return TRUE;
}

// Picks an edge, then tests height (railings only), facing, distance and clearance, leaving the
// two sweeps for last. The outputs are written only after every test has passed, so a failure
// leaves the caller's values as they were.
UBOOL FGloamPeekOverRequest::FindPeekOverSpot(INT& _bOutRailing, FVector& _OutLocation, FRotator& _OutRotation,
                                              FGloamTraversalEdge& _OutEdge) const {
  if (!InDefaultState(Pawn) || !IsStickForward()) return FALSE;
  const UGloam3CSettings_PeekOver* Settings = GetSettings();
  FGloamTraversalEdge Edge;
  FVector N;
  FLOAT Reach;
  INT bIsRailing;
  // An edge the hero is already on is taken as a wall and goes ahead of anything the probe could
  // offer.
  if (Pawn->mCurrentTraversalEdge.Element) {
    Edge = Pawn->mCurrentTraversalEdge;
    bIsRailing = 0;
    Reach = Settings->WallDistance;
    N = Edge.Normal;
  } else {
    FLOAT Allowance = 0.f;
    if (!Pawn->mEnvironmentProbe ||
        !Pawn->mEnvironmentProbe->GetCurrentCandidateEdge(Pawn->Location, Pawn->Rotation.Vector(), Edge, Allowance)) {
      return FALSE;
    }
    FVector Top;
    ProjectPointOnSegment(Edge.Start, Edge.End, Pawn->Location, Top);
    // Measured from the feet to the closest point on the edge, so a sloping railing is judged by
    // its height beside the hero. Both bounds are inclusive, and the probe's allowance raises the
    // upper one alone.
    const FLOAT H = Top.Z - Pawn->GetFeetLocation().Z;
    if (H < Settings->RailingMinHeight || H > Settings->RailingMaxHeight + Allowance) return FALSE;
    bIsRailing = 1;
    Reach = Settings->RailingDistance;
    // The probe's normal is flipped so that, for both kinds, N points the way the hero must look
    // across the edge. The facing test, both sweeps and the final rotation rely on that.
    N = Edge.Normal * -1.f;
  }
  // Facing is compared in the horizontal plane, so neither a tilted edge normal nor the pawn's
  // pitch affects the angle.
  const FVector Flat = N.SafeNormal2D();
  const FVector Facing = Pawn->Rotation.Vector().SafeNormal2D();
  if ((Flat | Facing) < std::cos(Settings->FacingAngle * (PI / 180.f))) return FALSE;
  FVector P;
  ProjectPointOnSegment(Edge.Start, Edge.End, Pawn->Location, P);
  if (FDist2D(Pawn->Location, P) > Reach) return FALSE;
  const FLOAT D = bIsRailing ? Settings->RailingClearance : 0.f;
  if (!TraceOverEdge(P, N, D, bIsRailing) || !TraceDrop(P, N, D)) return FALSE;
  _bOutRailing = bIsRailing;
  // The spot lies behind the edge at the height of the hero's feet, not up on the edge.
  _OutLocation = FVector(P.X - Flat.X * Reach, P.Y - Flat.Y * Reach, Pawn->GetFeetLocation().Z);
  _OutRotation = N.Rotation();
  _OutEdge = Edge;
  return TRUE;
}

// Sweeps a small box from the top of the hero's body to a point past the edge. The collision
// extent is a half-height, hence the doubling. A railing is peeked over standing and a wall
// crouched, so the start height follows the kind.
UBOOL FGloamPeekOverRequest::TraceOverEdge(const FVector& _P, const FVector& _N, FLOAT _D, UBOOL _bRailing) const {
  UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
  if (!World) return FALSE;
  const FVector Extent = _bRailing ? Pawn->GetStandingCollisionExtent() : Pawn->GetCrouchedCollisionExtent();
  const FVector Start = Pawn->GetFeetLocation() + FVector::UpVector * (2.f * Extent.Z);
  const FLOAT Radius = Pawn->GetCylinderExtent().X;
  const FVector End = _P + _N * (Radius + _D + GetSettings()->ProbeReach);
  const FLOAT Half = GetSettings()->ProbeExtent;
  FCheckResult Hit;
  return World->ShapeExtentLineCheck(Hit, Pawn, End, Start, PeekTraceFlags, FVector(Half, Half, Half));
}

// Sweeps straight down from a point beyond the edge, to test the space on the far side. The start
// is moved out by the standing radius, the clearance and the probe reach. FindPeekOverSpot accepts
// the spot only if this and TraceOverEdge both return true.
UBOOL FGloamPeekOverRequest::TraceDrop(const FVector& _P, const FVector& _N, FLOAT _D) const {
  UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
  if (!World) return FALSE;
  const UGloam3CSettings_PeekOver* Settings = GetSettings();
  const FVector Start = _P + _N * (Pawn->GetStandingCollisionExtent().X + _D + Settings->ProbeReach);
  const FLOAT Half = Settings->ProbeExtent;
  FCheckResult Hit;
  return World->ShapeExtentLineCheck(Hit, Pawn, Start - FVector::UpVector * Settings->RailingMaxHeight, Start,
                                     PeekTraceFlags, FVector(Half, Half, Half));
}

// ----------------------------------------------------------------------------------------------
// The peek-over state and its router.

void FGloam3CPeekOverState::OnEnter() {
  FGloam3CState::OnEnter();
  for (const TCHAR* Input :
       {TEXT("InteractShortHold"), TEXT("Interact"), TEXT("InteractNegativeFeedback"), TEXT("InteractThrowEnter"),
        TEXT("Bow_Enter"), TEXT("DragNpc"), TEXT("Ladder"), TEXT("LadderTopEntry"), TEXT("VN_GroundEntry"),
        TEXT("VN_RoofEntry"), TEXT("GapJump"), TEXT("CrossOver"), TEXT("CornerLock_Enter"), TEXT("JumpDown"),
        TEXT("Rush_Enter"), TEXT("Dash"), TEXT("Crouch_Enter"), TEXT("Rope_Enter"), TEXT("TakedownRequested"),
        TEXT("TakedownToDrag"), TEXT("GhostMode_Toggle")}) {
    AcceptInput(FName(Input));
  }
  FGloam3CController* Controller = GetController();
  if (UGloamActionMapManager* Maps = GetActionMaps(Controller ? Controller->Hero : nullptr)) Maps->ResetAllActionBuffers();
  if (Controller) Controller->DefaultStateActive = 1;
}

void FGloam3CPeekOverState::OnExit() {
  if (FGloam3CController* Controller = GetController()) Controller->DefaultStateActive = 0;
}

// Returns 1 when the action is used up here and 0 when it is left to others. Most actions are
// turned into a route, looked up at the end, and become a pending transition to that move.
INT FGloam3CPeekOverState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  const FName Action = _Event.mAction;
  auto Is = [&Action](std::initializer_list<const TCHAR*> _Names) {
    for (const TCHAR* Name : _Names) {
      if (Action == FName(Name)) return TRUE;
    }
    return FALSE;
  };
  FGloam3CController* Controller = GetController();
  if (Action == FName(TEXT("Crouch_Enter"))) {
    const AGloamPawn_Hero* Pawn = Controller ? Controller->Hero : nullptr;
    // A missing variable counts as a low wall.
    FLOAT Railing = 0.f;
    // Crouch ends a railing peek but is left to others at a wall. It does not leave the state
    // directly: it sets the exit flag, and the enter state then lowers the hero first.
    if (!Pawn || !Pawn->Mesh || !Pawn->Mesh->GetAnimVariable(FName(TEXT("PeekOver_bRailing")), Railing) || Railing == 0.f) return 0;
    if (FGloamPeekOverRequest* Request = GetPeekOverRequest(Controller)) Request->PeekFlags |= FGloamPeekOverRequest::PEEK_ExitRequested;
    return 1;
  }
  EGloam3CMoveRoute Route;
  if (Is({TEXT("Interact"), TEXT("InteractShortHold"), TEXT("InteractThrowEnter")})) {
    Route = ROUTE_Interaction;
  } else if (Is({TEXT("Bow_Enter")})) {
    Route = ROUTE_Marksman;
  } else if (Is({TEXT("DragNpc")})) {
    Route = ROUTE_Drag;
  } else if (Is({TEXT("Fall")})) {
    // A refused fall still counts as handled, so the action goes no further.
    if (!MayEnterFall(Controller)) return 1;
    Route = ROUTE_Fall;
  } else if (Is({TEXT("Ladder"), TEXT("LadderTopEntry")})) {
    Route = ROUTE_Ladder;
  } else if (Is({TEXT("VN_GroundEntry"), TEXT("VN_RoofEntry")})) {
    Route = ROUTE_VerticalNavigationEntry;
  } else if (Is({TEXT("GapJump")})) {
    Route = ROUTE_GapJump;
  } else if (Is({TEXT("CrossOver")})) {
    Route = ROUTE_CrossOverPrep;
  } else if (Is({TEXT("CornerLock_Enter")})) {
    Route = ROUTE_CornerLock;
  } else if (Is({TEXT("JumpDown")})) {
    Route = ROUTE_JumpDown;
  } else if (Is({TEXT("Rush_Enter")})) {
    Route = ROUTE_Rush;
  } else if (Is({TEXT("Dash")})) {
    // Dash names its state directly instead of going through the route table, so it needs no
    // registered route.
    SetPendingTransition(Gloam3CFactory<FGloam3CDashCompositeState>(), FGloam3CDashCompositeState::StaticStateTypeId(), Controller);
    return 1;
  } else if (Is({TEXT("Rope_Enter")})) {
    Route = ROUTE_Rope;
  } else if (Is({TEXT("GhostMode_Toggle")})) {
    Route = ROUTE_Ghost;
  } else {
    return 0;
  }
  const FGloam3CRoute& Target = GetGloam3CMoveRoute(Route);
  // A move not built here leaves the action to others.
  if (!Target.Factory) return 0;
  SetPendingTransition(Target.Factory, Target.TypeId, Controller);
  return 1;
}

// Opening the child comes first, so other transitions wait until the peek exists. After that, a
// transition supplied by the base class wins over the return to the default state, which follows
// once the child is done.
void FGloam3CPeekOverState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  const QWORD Controller = reinterpret_cast<QWORD>(GetController());
  const FGameState* Child = GetChild();
  if (!Child) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CPeekOverCompositeState>(), Controller);
    return;
  }
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  if (Child->IsDone()) _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), Controller);
}

// The request's address travels to the enter state as its parameter. With no request the machine
// starts in the terminal state, the same one a finished peek moves to, so no nested state runs
// without data.
void FGloam3CPeekOverCompositeState::SetupSubMachine(FGameStateMachine& _SubMachine) {
  FGloamPeekOverRequest* Request = GetPeekOverRequest(GetController());
  if (Request) {
    _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CPeekOverEnterState>(), reinterpret_cast<QWORD>(Request),
                                            static_cast<DWORD>(FGloam3CPeekOverEnterState::StaticStateTypeId())},
                      nullptr, GLOAM_SubMachinePoolBlock);
  } else {
    _SubMachine.Start(FGameStateMachineDesc{&ConstructGameState<FGameTerminalState>}, nullptr, GLOAM_SubMachinePoolBlock);
  }
}

// ----------------------------------------------------------------------------------------------
// What the nested states share.

AGloamPawn_Hero* FGloam3CPeekOverSubState::GetPawn() const {
  const FGloamPeekOverRequest* Request = GetRequest();
  return Request ? Request->Pawn : nullptr;
}

FGloam3CController* FGloam3CPeekOverSubState::GetController() const {
  const FGloamPeekOverRequest* Request = GetRequest();
  return Request ? Request->Controller : nullptr;
}

// Gives the class defaults when there is no request, so the nested states can use the result
// without a null check.
const UGloam3CSettings_PeekOver* FGloam3CPeekOverSubState::GetSettings() const {
  const FGloamPeekOverRequest* Request = GetRequest();
  return Request ? Request->GetSettings() : GetDefault<UGloam3CSettings_PeekOver>();
}

// The overload follows the type of the argument: 1 writes an integer variable and 0.f a float one.
// Dropping the suffix from a literal changes which setter is called.
void FGloam3CPeekOverSubState::SetVariable(const TCHAR* _Name, INT _Value) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn && Pawn->Mesh) Pawn->Mesh->SetAnimVariableInt(FName(_Name), _Value);
}

void FGloam3CPeekOverSubState::SetVariable(const TCHAR* _Name, FLOAT _Value) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn && Pawn->Mesh) Pawn->Mesh->SetAnimVariable(FName(_Name), _Value);
}

// The direction the hero is looking: body yaw plus the aim offset, with pitch and roll dropped.
// The sum is wrapped to signed 16 bits, so 30000 plus 10000 gives -25536, the same heading.
FRotator FGloam3CPeekOverSubState::GetLeaveRotation() const {
  const AGloamPawn_Hero* Pawn = GetPawn();
  if (!Pawn) return FRotator();
  const UGloamCameraAimComponent* Aim = GetAim(Pawn);
  const INT Yaw = Pawn->Rotation.Yaw + (Aim ? Aim->AimOffset.Yaw : 0);
  return FRotator(0, (INT)(SWORD)(Yaw & 0xFFFF), 0);
}

// ----------------------------------------------------------------------------------------------
// The enter state: the peek as a whole.

void FGloam3CPeekOverEnterState::OnEnter() {
  FGloam3CPeekOverSubState::OnEnter();
  FGloamPeekOverRequest* Request = GetRequest();
  if (!Request) return;
  Request->PeekValue = 0.f;
  // Both flags may be left over from the previous peek. A stale done flag would end this one as
  // soon as it had a child.
  Request->PeekFlags &= ~(FGloamPeekOverRequest::PEEK_ExitRequested | FGloamPeekOverRequest::PEEK_Done);
  // The edge moves from detected to active, so a later search can clear or replace the detected
  // one without touching the peek in progress.
  Request->ActiveEdge = Request->DetectedEdge;
  FGloamPeekOverRequest::ClearEdge(Request->DetectedEdge);
  SetVariable(TEXT("PeekOver_bActive"), 1);
  SetVariable(TEXT("PeekOver_fValue"), 0.f);
}

void FGloam3CPeekOverEnterState::Update(FLOAT /*_DeltaTime*/) {
  FGloamPeekOverRequest* Request = GetRequest();
  if (!Request) return;
  if (!(Request->PeekFlags & FGloamPeekOverRequest::PEEK_ExitRequested)) {
    const UGloamCameraAimComponent* Aim = GetAim(GetPawn());
    // The factor is 360/65536, degrees per rotator unit. The tolerance of 0.01 covers rounding to
    // whole units: a range of 60 degrees falls between 10922 units (59.9963) and 10923 (60.0018),
    // and either one counts as the limit.
    const FLOAT YawDegrees = std::fabs((Aim ? Aim->AimOffset.Yaw : 0) * 0.005493164f);
    if (!Request->IsStickForward() || std::fabs(YawDegrees - GetSettings()->YawRange) <= 0.01f) {
      // The flag stays set once raised, so pushing the stick forward again does not call off the
      // exit.
      Request->PeekFlags |= FGloamPeekOverRequest::PEEK_ExitRequested;
    }
  }
  // An exit asked for while nothing has risen has nothing to lower. Swapping the exit flag for the
  // done flag keeps CheckTransition from opening the lower state.
  if ((Request->PeekFlags & FGloamPeekOverRequest::PEEK_ExitRequested) && std::fabs(Request->PeekValue) < 1e-8f) {
    Request->PeekFlags &= ~FGloamPeekOverRequest::PEEK_ExitRequested;
    Request->PeekFlags |= FGloamPeekOverRequest::PEEK_Done;
  }
}

void FGloam3CPeekOverEnterState::PostUpdate(FLOAT /*_DeltaTime*/) {
  if (const FGloamPeekOverRequest* Request = GetRequest()) SetVariable(TEXT("PeekOver_fValue"), Request->PeekValue);
}

// The order decides the outcome: a missing request ends the peek, no child starts the rise, an
// exit request brings in the lower state, and only then is completion checked. Comparing the
// child's type keeps the lower state from being restarted each frame while the exit flag is still
// set.
void FGloam3CPeekOverEnterState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CPeekOverSubState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const FGloamPeekOverRequest* Request = GetRequest();
  const FGameState* Child = GetChild();
  if (!Request) {
    _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
    return;
  }
  if (!Child) {
    _Out = Make<FGloam3CPeekOverRiseState>(FALSE);
    return;
  }
  if ((Request->PeekFlags & FGloamPeekOverRequest::PEEK_ExitRequested) &&
      Child->GetStateTypeId() != FGloam3CPeekOverLowerState::StaticStateTypeId()) {
    // The lower state takes the place of the rise or the hold.
    _Out = Make<FGloam3CPeekOverLowerState>(FALSE);
    return;
  }
  if (!(Request->PeekFlags & FGloamPeekOverRequest::PEEK_Done) && !Child->IsDone()) return;
  _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
}

void FGloam3CPeekOverEnterState::OnExit() {
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloamPeekOverRequest* Request = GetRequest();
  if (Pawn) {
    // The rotation must be read before the aim offset is zeroed, because it includes that offset.
    // With a body yaw of 1000 and an offset of 500, the body turns to 1500 and the offset becomes
    // 0, so the view direction does not jump.
    const FRotator Leave = GetLeaveRotation();
    Pawn->SetDesiredRotation(Leave, FALSE, FALSE, -1.f);
    Pawn->SetRotation(Leave);
    if (UGloamCameraAimComponent* Aim = GetAim(Pawn)) {
      Aim->AimOffset.Yaw = 0;
      Aim->TargetAimOffset.Yaw = 0;
      Aim->SetRotationMode(1, 0.f);
    }
  }
  SetVariable(TEXT("PeekOver_bActive"), 0);
  // Comes last, since it drops the edges held for this peek. This exit code also runs when another
  // move interrupts the peek.
  if (Request) Request->Reset();
}

// ----------------------------------------------------------------------------------------------
// Rise, hold and lower.

void FGloam3CPeekOverRiseState::OnEnter() {
  FGloam3CPeekOverSubState::OnEnter();
  const FGloamPeekOverRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  const AGloamPlayerController* PC = Pawn ? Pawn->FindGloamPlayerController() : nullptr;
  // Starts from the cached camera pitch, or the controller's if there is no camera. The wrap to
  // signed 16 bits turns 65000 into -536; without it the blend in Update would sweep almost a full
  // turn.
  StartPitch = PC && PC->GameCamera ? (INT)(SWORD)(PC->GameCamera->CameraCache.POV.Rotation.Pitch & 0xFFFF)
                                    : (PC ? (INT)(SWORD)(PC->Rotation.Pitch & 0xFFFF) : 0);
  // The blended move is filled here because CheckTransition opens the state that uses it
  // afterwards. It gets the same duration as the rise, so body and view move together.
  if (FGloamBlendedMoveRequest* Blend = GetBlendedMoveRequest(GetController()); Blend && Request) {
    Blend->Reset();
    Blend->Duration = GetSettings()->RiseTime;
    Blend->TargetLocation = Request->PeekLocation;
    Blend->TargetRotation = Request->PeekRotation;
  }
  if (UGloamCameraAimComponent* Aim = GetAim(Pawn)) Aim->SetRotationMode(0, 0.f);
}

void FGloam3CPeekOverRiseState::Update(FLOAT _DeltaTime) {
  FGloamPeekOverRequest* Request = GetRequest();
  if (!Request) return;
  const UGloam3CSettings_PeekOver* Settings = GetSettings();
  // A rise time of nothing rises at once.
  Request->PeekValue = Settings->RiseTime > 0.f ? Min(Request->PeekValue + _DeltaTime / Settings->RiseTime, 1.f) : 1.f;
  // 182.04445 is rotator units per degree. Going from pitch 0 to -20 degrees (about -3641 units),
  // a PeekValue of 0.5 gives -1820.
  const DOUBLE Target = (DOUBLE)Settings->RisePitch * 182.04445;
  const INT Pitch = ClampUnits(StartPitch + (Target - StartPitch) * Request->PeekValue);
  // Equal minimum and maximum leave a single allowed pitch, which moves the view along with the
  // rise, while yaw stays free within its range.
  SetViewLimits(GetController(), Pitch, Pitch, ToUnits(Settings->YawRange));
}

void FGloam3CPeekOverRiseState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CPeekOverSubState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const FGameState* Child = GetChild();
  if (!Child) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CBlendedMoveState>(), reinterpret_cast<QWORD>(GetController()));
  } else if (Child->IsDone()) {
    // The hold starts when the blended move is done, not when PeekValue reaches 1.
    _Out = Make<FGloam3CPeekOverHoldState>(TRUE);
  }
}

// Widens the pitch from the single value of the rise to a range and stops the hero's movement.
// Nothing here ends the hold; the enter state replaces it once an exit is requested.
void FGloam3CPeekOverHoldState::OnEnter() {
  FGloam3CPeekOverSubState::OnEnter();
  const UGloam3CSettings_PeekOver* Settings = GetSettings();
  FGloam3CController* Controller = GetController();
  SetViewLimits(Controller, ToUnits(Settings->HoldPitchMin), ToUnits(Settings->HoldPitchMax), ToUnits(Settings->YawRange));
  if (Controller) Controller->DesiredVelocity = FVector();
}

void FGloam3CPeekOverLowerState::OnEnter() {
  FGloam3CPeekOverSubState::OnEnter();
  const FGloamPeekOverRequest* Request = GetRequest();
  const AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request || !Pawn) return;
  const FVector Spin = Pawn->AngularVelocity;
  // The angular velocity is stored by axis, X for roll, Y for pitch and Z for yaw, so it is
  // reordered into the rotator's pitch, yaw, roll. The turn then starts from the body's current
  // spin.
  BlendedRotatorSet(Facing, Pawn->Rotation, FRotator((INT)Spin.Y, (INT)Spin.Z, (INT)Spin.X));
  // The duration is scaled by how far up the hero is: at PeekValue 0.4 with a lower time of 0.5
  // the turn takes 0.2, just as long as Update needs to bring the value to zero.
  BlendedRotatorStart(Facing, GetLeaveRotation(), GetSettings()->LowerTime * Request->PeekValue, FRotator(), FALSE);
}

void FGloam3CPeekOverLowerState::Update(FLOAT _DeltaTime) {
  FGloamPeekOverRequest* Request = GetRequest();
  if (!Request) return;
  const FLOAT LowerTime = GetSettings()->LowerTime;
  Request->PeekValue = LowerTime > 0.f ? Max(Request->PeekValue - _DeltaTime / LowerTime, 0.f) : 0.f;
  if (std::fabs(Request->PeekValue) < 1e-8f) Request->PeekFlags |= FGloamPeekOverRequest::PEEK_Done;
  // The target is worked out anew each frame because it depends on the body's yaw and the aim
  // offset, and either can change while the hero lowers.
  BlendedRotatorRetarget(Facing, GetLeaveRotation());
  BlendedRotatorUpdate(Facing, _DeltaTime);
  if (FGloam3CController* Controller = GetController()) Controller->DesiredRotation = Facing.Value;
}

// Releases the view limits that the rise and the hold put on the controller.
void FGloam3CPeekOverLowerState::OnExit() {
  if (FGloam3CController* Controller = GetController()) Controller->ResetViewLimits();
}
