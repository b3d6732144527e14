/*
 * Carries the hero across a gap in two nested states that share one request object owned by the
 * controller. The group state asks the target hook for a landing, copies it into the request, sets
 * view limits, stamina cost and input buffers, then opens the jump state as its child. The child
 * turns the hero toward the landing, bends the animation's root motion to end there, and finishes
 * on animation notifies. After that the group returns to the default state; a bump or wall hit
 * sends it to the fall instead. The request keeps the chained-jump mark from one jump to the next,
 * and the start point for checkpoints.
 */
#include "Moves/Gloam3CGapJump.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "GloamActionMapManager.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CFall.h"
#include "3C/Gloam3CHelpers.h"
#include "Moves/Gloam3CRootMotionWarp.h"
#include "Pawn/GloamHero3CEvents.h"
#include "UnAnimTree.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnPlayerInput.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_CLASS(UGloam3CSettings_GapJump) {
  CONFIG(Engine);
  PROPERTY(mLongJumpDistance, CPF_Edit);
  PROPERTY(mTurnRate, CPF_Edit);
  PROPERTY(mViewPitchMax, CPF_Edit);
  PROPERTY(mViewPitchMin, CPF_Edit);
  PROPERTY(mClearanceDepth, CPF_Edit);
  PROPERTY(mMinGap, CPF_Edit);
  PROPERTY(mMaxWalkGap, CPF_Edit);
  PROPERTY(mMaxGap, CPF_Edit);
  PROPERTY(mReach, CPF_Edit);
  PROPERTY(mRunReach, CPF_Edit);
  PROPERTY(mMinRise, CPF_Edit);
  PROPERTY(mMaxRise, CPF_Edit);
  PROPERTY(mLandingInset, CPF_Edit);
  PROPERTY(mRunSpeed, CPF_Edit);
  PROPERTY(mQuery, CPF_Edit);
}

// Falls back to the class defaults when there are no hero settings or they hold no gap jump block.
// Callers rely on this and dereference the result without a null check.
const UGloam3CSettings_GapJump* GetGapJumpSettings(const UGloamHeroSettings* _HeroSettings) {
  if (_HeroSettings && _HeroSettings->mGapJumpSettings) return _HeroSettings->mGapJumpSettings;
  return GetDefault<UGloam3CSettings_GapJump>();
}

// The static inside the function is built on the first call, so code that registers a handler
// during start-up finds a live hook whatever the order of static initialization.
TMulticastHook<bool(const AGloamPawn_Hero* _Hero, FGloamGapJumpRecord& _OutRecord)>& FGloamGapJumpTargetProvider::Hook() {
  static TMulticastHook<bool(const AGloamPawn_Hero*, FGloamGapJumpRecord&)> Instance;
  return Instance;
}

// The flags are copied bit for bit, so the request's beam-landing bit has to be the one the probe
// sets. The assert stops the build if that enumerator ever moves away from 1.
FGloamGapJumpRecord MakeGapJumpRecord(const FGloamGapJump& _Jump) {
  static_assert(FGloamGapJumpRequest::GUIDANCE_BeamLanding == 1u, "the probe's opposite-edge bit");
  FGloamGapJumpRecord Record;
  Record.LandingPoint = _Jump.mLandingPoint;
  Record.SecondPoint = _Jump.mEdgePoint;
  Record.GuidanceFlags = _Jump.mFlags;
  return Record;
}

// A null hero is refused before the hook is asked. The record may be used only after a TRUE
// answer.
UBOOL GetGapJumpTarget(const AGloamPawn_Hero* _Hero, FGloamGapJumpRecord& _OutRecord) {
  return _Hero && FGloamGapJumpTargetProvider::Hook().BroadcastUntilHandled(_Hero, _OutRecord);
}

namespace {

// The address of this byte identifies the request type, not its value: GetTypeTag hands it out and
// GetGapJumpRequest compares it before casting.
const BYTE GGapJumpTag = 0;
// Rotator units per degree: a full turn is 65536 units, and 65536 / 360 = 182.04445.
constexpr FLOAT DegreesToUnits = 182.04445f;
// The actions that may follow a gap jump for a short while.
const TCHAR* const FollowUpActions[] = {TEXT("Ladder"),        TEXT("LadderTopEntry"), TEXT("Rope_Enter"),
                                        TEXT("CornerLock_Enter"), TEXT("GapJump"),     TEXT("CrossOver"),
                                        TEXT("VN_GroundEntry"), TEXT("VN_RoofEntry"),  TEXT("VN_JumpEntry")};
constexpr FLOAT FollowUpBuffer = 0.5f;
// The jump's move modes, by its length.
constexpr BYTE MoveModeShortJump = 14;
constexpr BYTE MoveModeLongJump = 15;
constexpr BYTE GapJumpStimulus = 16;

UBOOL IsRequested(const AGloamPawn_Hero* _Hero, const TCHAR* _Action) {
  UGloamActionMapManager* Maps = GetActionMaps(_Hero);
  return Maps && Maps->IsActionRequested(FName(_Action));
}

// Animation variables are read back as floats, so every non-zero value counts as TRUE. A hero
// without a mesh or a failed read gives FALSE.
UBOOL GetAnimBool(const AGloamPawn_Hero* _Hero, const TCHAR* _Name) {
  FLOAT Value = 0.f;
  return _Hero && _Hero->Mesh && _Hero->Mesh->GetAnimVariable(FName(_Name), Value) && Value != 0.f;
}

// Height is left out on purpose: a landing 300 units ahead and 400 below measures 300, not 500.
FLOAT HorizontalDistance(const FVector& _A, const FVector& _B) {
  const FLOAT X = _B.X - _A.X;
  const FLOAT Y = _B.Y - _A.Y;
  return std::sqrt(X * X + Y * Y);
}

}  // namespace

// The comparison is strict, so a jump of exactly mLongJumpDistance is still a short one.
UBOOL IsLongGapJump(FLOAT _Distance, const UGloam3CSettings_GapJump& _Settings) { return _Distance > _Settings.mLongJumpDistance; }

// Returns the signed yaw to add this frame and reports through _bOutTurnEnded whether it completes
// the turn. At 360 degrees a second and 0.02 seconds the step is 7.2 degrees, about 1310 units: a
// difference of -5000 gives -1310, while a difference of 1036 is returned whole and ends the turn.
INT GetGapJumpTurnStep(INT _PawnYaw, INT _TargetYaw, FLOAT _DeltaTime, FLOAT _TurnRate, UBOOL& _bOutTurnEnded) {
  // Masking to 16 bits and reading the result as signed picks the shorter way round. From yaw
  // 65000 to yaw 500 the raw difference is -64500, which becomes +1036.
  const INT Difference = (INT)(SWORD)((_TargetYaw - _PawnYaw) & 0xFFFF);
  const FLOAT Step = _DeltaTime * _TurnRate * DegreesToUnits;
  // Strictly less: a difference equal to the step is covered this frame, but the end is reported
  // on the next call. With a zero step the turn never reports its end, even when the yaw already
  // matches.
  _bOutTurnEnded = (FLOAT)Abs(Difference) < Step;
  if (_bOutTurnEnded) return Difference;
  return Difference < 0 ? -(INT)Step : (INT)Step;
}

// ----------------------------------------------------------------------------------------------
// The request.

const void* FGloamGapJumpRequest::GetTypeTag() const { return &GGapJumpTag; }

const UGloam3CSettings_GapJump* FGloamGapJumpRequest::GetSettings() const {
  return GetGapJumpSettings(Pawn ? Pawn->mHeroSettings : nullptr);
}

// The start point is the whole record, and LoadCheckpoint reads the three floats in the same
// order.
void FGloamGapJumpRequest::SaveCheckpoint(FArchive& Ar) { Ar << JumpStart.X << JumpStart.Y << JumpStart.Z; }

UBOOL FGloamGapJumpRequest::LoadCheckpoint(FArchive& Ar) {
  FVector Point;
  Ar << Point.X << Point.Y << Point.Z;
  // A damaged record, or one that would put the hero outside the world, moves nobody.
  if (Ar.IsError() || !IsLoadablePointInWorld(Pawn, Point)) return FALSE;
  // The point was read into a local and checked first, so a refused record leaves the request's
  // own start unchanged.
  JumpStart = Point;
  if (Pawn) Pawn->SetLocation(JumpStart);
  return TRUE;
}

void FGloamGapJumpRequest::GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const {
  // The jump is not replayed: the hero stands at its start and walks on.
  FGloam3CMove::GetTransition(_Out, _OutTypeId);
}

// The tag check is what makes the static_cast valid. A null controller, or a move of another type
// in this place, gives nullptr.
FGloamGapJumpRequest* GetGapJumpRequest(const FGloam3CController* _Controller) {
  FGloam3CMove* Move = _Controller ? _Controller->GetMoveRequest(MOVEREQ_GapJump) : nullptr;
  return Move && Move->IsType(&GGapJumpTag) ? static_cast<FGloamGapJumpRequest*>(Move) : nullptr;
}

// The route leads to the group state, not to the jump state, because the jump state reads a
// request that the group has to fill in first.
void RegisterGapJumpRoute() {
  SetGloam3CMoveRoute(ROUTE_GapJump, FGloam3CRoute{Gloam3CFactory<FGloam3CGapJumpGroupState>(),
                                                   FGloam3CGapJumpGroupState::StaticStateTypeId()});
}

UBOOL IsHeroInGapJumpState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(FGloam3CGapJumpGroupState::StaticStateTypeId());
}

// ----------------------------------------------------------------------------------------------
// The group state.

void FGloam3CGapJumpGroupState::OnEnter() {
  // Everything the jump state reads from the request is written here, before CheckTransition opens
  // that state as a child.
  FGloam3CState::OnEnter();
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  FGloamGapJumpRequest* Request = GetGapJumpRequest(Controller);
  FGloamGapJumpRecord Record;
  if (!Hero || !Request || !GetGapJumpTarget(Hero, Record)) {
    // Nothing to jump to: the group ends at once, back to walking (a finished state under the
    // root would never be replaced and the hero would freeze).
    SetPendingTransition(Gloam3CFactory<FGloam3CDefaultState>(), FGloam3CDefaultState::StaticStateTypeId(), Controller);
    return;
  }
  bDeathRequested = FALSE;
  Controller->CurrentMoveKind = 4;
  // Taken before the hero moves, since this is the point a checkpoint puts him back on.
  Request->JumpStart = Hero->Location;
  // The jump is driven by root motion, so no desired velocity may be left over from the previous
  // move.
  Controller->DesiredVelocity = FVector(0.f, 0.f, 0.f);
  Controller->RestoreFlag = 0;

  Request->LandingPoint = Record.LandingPoint;
  Request->SecondPoint = Record.SecondPoint;
  Request->GuidanceFlags = Record.GuidanceFlags;
  // Reads the mark the previous jump left in the request. It has to come before bChainJump is
  // cleared below, or a chained jump would be entered as a standing one.
  Request->EntryType = Request->bChainJump ? FGloamGapJumpRequest::ENTRY_Chained : FGloamGapJumpRequest::ENTRY_Standing;
  // Horizontal speed only: a velocity of (300, 400, -900) gives 500.
  Request->InitialSpeed = std::sqrt(Hero->Velocity.X * Hero->Velocity.X + Hero->Velocity.Y * Hero->Velocity.Y);
  Request->bTurning = 1;
  Request->bRandomSide = 1;
  Request->bChainJump = 0;

  Hero->SetCrouched(FALSE, FALSE);
  const UGloam3CSettings_GapJump& Settings = *Request->GetSettings();
  // Entries 0 and 1 are the lowest and highest pitch in rotator units, 2 and 3 the yaw pair.
  // OnExit hands the view back through ResetViewLimits.
  Controller->ViewLimits[0] = Gloam3CDegreesToRotatorUnits(Settings.mViewPitchMin);
  Controller->ViewLimits[1] = Gloam3CDegreesToRotatorUnits(Settings.mViewPitchMax);
  Controller->ViewLimits[2] = 0;
  Controller->ViewLimits[3] = 0;
  Controller->ViewFlags = 1;

  const UGloamHeroSettings* HeroSettings = Hero->mHeroSettings;
  // Charged after the target check, so an entry that finds nothing to jump to costs no stamina.
  if (Hero->mStaminaComponent && HeroSettings && HeroSettings->mStaminaSettings) {
    Hero->mStaminaComponent->AddCost(HeroSettings->mStaminaSettings->mGapJumpCost);
  }

  AcceptInput(FName(TEXT("GapJump")));
  if (UGloamActionMapManager* Maps = GetActionMaps(Hero)) {
    // Old buffers are cleared before the new ones are set; the other order would wipe the
    // follow-ups. GapJump is among them, and the jump state asks for that same action when its
    // animation ends.
    Maps->ResetAllActionBuffers();
    for (const TCHAR* Action : FollowUpActions) Maps->SetActionBuffer(FName(Action), FollowUpBuffer);
  }
  SetAnimBool(Hero, TEXT("//GapJumpGroupReplay"), TRUE);
}

void FGloam3CGapJumpGroupState::OnExit() {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (!Controller) return;
  Controller->CurrentMoveKind = 0;
  // The death that OnInputAction only noted starts here, whichever way the group is left: landing,
  // fall, rush or ghost mode.
  if (bDeathRequested && Hero) {
    Controller->DeathKind = 0;
    Hero->StartDeathSequence();
  }
  Controller->SetRestoreFlag();
  Controller->ResetViewLimits();
}

// Returns 1 when the input is used up and 0 when it is not the jump's business. Rush and ghost
// mode only set a pending transition, which CheckTransition picks up.
INT FGloam3CGapJumpGroupState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  const FName Action = _Event.mAction;
  FGloam3CController* Controller = GetController();
  FGloam3CRoute Target;
  if (Action == FName(TEXT("Rush_Enter")) || Action == FName(TEXT("Rush_Hold"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Rush);
  } else if (Action == FName(TEXT("GhostMode_Toggle"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Ghost);
  } else if (Action == FName(TEXT("Death"))) {
    // Carried out when the jump is over.
    bDeathRequested = TRUE;
    return 1;
  } else {
    return 0;
  }
  // A route without a factory cannot be entered: the input counts as unhandled and the jump goes
  // on.
  if (!Target.Factory) return 0;
  SetPendingTransition(Target.Factory, Target.TypeId, Controller);
  return 1;
}

// A bump or a wall hit breaks the jump off into a fall. The event is used up even when the fall
// route has no factory, so the base class does not see it.
INT FGloam3CGapJumpGroupState::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  const Gloam3CEvent* Event = PawnEvent ? PawnEvent->mEvent : nullptr;
  if (Event && (Event->As<FGloamBumpEvent>() || Event->As<FGloamHitWallEvent>())) {
    const FGloam3CRoute& Fall = GetGloam3CMoveRoute(ROUTE_Fall);
    if (Fall.Factory) SetPendingTransition(Fall.Factory, Fall.TypeId, GetController());
    return 1;
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloam3CGapJumpGroupState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  // Pending moves come first, so a fall, rush or ghost request beats opening the jump and the
  // normal return to walking.
  GetPendingTransition(_Out);
  if (_Out.Factory) return;
  const FGameState* Child = GetChild();
  FGloam3CController* Controller = GetController();
  if (!Child) {
    if (FGloamGapJumpRequest* Request = GetGapJumpRequest(Controller)) {
      // The child's context is the request, while the default state further down gets the
      // controller. The jump state depends on this difference in GetRequest.
      _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CGapJumpState>(), reinterpret_cast<QWORD>(Request));
    }
    return;
  }
  // A chained jump comes through here as well: the default state is entered, and bChainJump waits
  // in the request until the group is entered again.
  if (Child->IsDone()) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), reinterpret_cast<QWORD>(Controller));
  }
}

// ----------------------------------------------------------------------------------------------
// The jump.

void FGloam3CGapJumpState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloamGapJumpRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = Request ? Request->Pawn : nullptr;
  if (!Request || !Hero) return;
  // Closed until the 3CInterruption notify opens it, so that movement input cannot cut the jump
  // short in the air.
  Request->bInterruptible = 0;
  const FLOAT Distance = HorizontalDistance(Hero->Location, Request->LandingPoint);
  bLongJump = IsLongGapJump(Distance, *Request->GetSettings());
  SetAnimBool(Hero, TEXT("GapJump_bActive"), TRUE);
  SetAnimFloat(Hero, TEXT("GapJump_fDistance"), Distance);
  SetAnimFloat(Hero, TEXT("GapJump_fHeight"), Request->LandingPoint.Z - Hero->Location.Z);
  SetAnimFloat(Hero, TEXT("GapJump_fInitialSpeed"), Request->InitialSpeed);
  SetAnimInt(Hero, TEXT("GapJump_iEntryType"), Request->EntryType);
  SetAnimBool(Hero, TEXT("GapJump_bRunningLand"), FALSE);
  // appRand() % 2 picks 0 or 1. HandleEvent reads the variable back at the end of the jump so that
  // the landing plays on the same side.
  SetAnimBool(Hero, TEXT("GapJump_bRandomLeftRight"), Request->bRandomSide ? appRand() % 2 : 0);
  SetAnimBool(Hero, TEXT("BeamNavigation_bLanding"), (Request->GuidanceFlags & FGloamGapJumpRequest::GUIDANCE_BeamLanding) != 0);
  // Flying physics applies no gravity, which leaves the path to the animation's root motion.
  // OnExit has to undo both settings, or the hero would keep flying after the landing.
  Hero->SetPhysics(PHYS_Flying);
  if (Hero->Mesh) Hero->Mesh->RootMotionMode = RMM_Accel;
  Hero->SetMoveMode(bLongJump ? MoveModeLongJump : MoveModeShortJump);
  Hero->EmitStimulus(GapJumpStimulus);
}

void FGloam3CGapJumpState::OnExit() {
  FGloamGapJumpRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = Request ? Request->Pawn : nullptr;
  if (!Hero) return;
  SetAnimBool(Hero, TEXT("GapJump_bActive"), FALSE);
  SetAnimBool(Hero, TEXT("GapJump_bRunningLand"), FALSE);
  // A real speed is a square root and cannot be negative, so -1 cannot be mistaken for a speed
  // measured at entry.
  SetAnimFloat(Hero, TEXT("GapJump_fInitialSpeed"), -1.f);
  Hero->SetPhysics(PHYS_Walking);
  if (Hero->Mesh) Hero->Mesh->RootMotionMode = RMM_Ignore;
  // The landing's move mode (4 after a long jump, 3 after a short one) is taken only by a pawn
  // with a contact effect for it; the pawn keeps no such effects yet, so the jump's mode stays.
}

// Only turns the hero; the movement itself is corrected in HandleEvent. Once bTurning is cleared,
// the desired rotation is no longer touched here.
void FGloam3CGapJumpState::Update(FLOAT _DeltaTime) {
  FGloamGapJumpRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = Request ? Request->Pawn : nullptr;
  FGloam3CController* Controller = Request ? Request->Controller : nullptr;
  if (!Hero || !Controller || !Request->bTurning) return;
  const FVector ToLanding(Request->LandingPoint.X - Hero->Location.X, Request->LandingPoint.Y - Hero->Location.Y, 0.f);
  const INT TargetYaw = ToLanding.Rotation().Yaw;
  UBOOL bEnded = FALSE;
  const INT Step = GetGapJumpTurnStep(Hero->Rotation.Yaw, TargetYaw, _DeltaTime, Request->GetSettings()->mTurnRate, bEnded);
  // The last step is still applied below in this frame, and the turn stops from the next one.
  if (bEnded) Request->bTurning = 0;
  Controller->DesiredRotation = Hero->Rotation;
  Controller->DesiredRotation.Yaw = Hero->Rotation.Yaw + Step;
}

// Four events matter here: the end of the jump animation, the end of the landing animation, the
// moment from which the landing may be interrupted, and the movement event that carries the root
// motion delta.
INT FGloam3CGapJumpState::HandleEvent(const FGameStateEvent& _Event) {
  FGloamGapJumpRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = Request ? Request->Pawn : nullptr;
  FName Notify;
  if (Request && Hero && GetNotifyName(_Event, Notify)) {
    if (Notify == FName(TEXT("GapJumpAnimEnd"))) {
      FGloamGapJumpRecord Next;
      // The record found here only proves that a target exists. The group asks again on its next
      // entry, from wherever the hero stands then.
      if (IsRequested(Hero, TEXT("GapJump")) && Hero->CanStandUp() && GetGapJumpTarget(Hero, Next)) {
        // The next jump follows as a chained one.
        Request->bChainJump = 1;
        SetPendingTransition(&ConstructGameState<FGameTerminalState>, FGameTerminalState::StaticStateTypeId());
      } else {
        // No transition yet: the landing animation plays, as a running one if rush is requested,
        // and GapJumpLandAnimEnd finishes the state.
        SetAnimBool(Hero, TEXT("GapJump_bRunningLand"), IsRequested(Hero, TEXT("Rush_Enter")) || IsRequested(Hero, TEXT("Rush_Hold")));
        SetAnimBool(Hero, TEXT("GapJump_bActive"), FALSE);
        SetAnimBool(Hero, TEXT("GapJump_bLandRandomLeftRight"), GetAnimBool(Hero, TEXT("GapJump_bRandomLeftRight")));
      }
      return 1;
    }
    if (Notify == FName(TEXT("GapJumpLandAnimEnd"))) {
      SetPendingTransition(&ConstructGameState<FGameTerminalState>, FGameTerminalState::StaticStateTypeId());
      return 1;
    }
    if (Notify == FName(TEXT("3CInterruption"))) {
      // From here on CheckTransition lets movement input end the landing, and the two rush actions
      // are accepted, which the group routes to the rush move.
      Request->bInterruptible = 1;
      AcceptedInputs.AddUniqueItem(FName(TEXT("Rush_Hold")));
      AcceptedInputs.AddUniqueItem(FName(TEXT("Rush_Enter")));
      return 1;
    }
  }
  if (const FGloamMovementEvent* Movement = GameStateEventCast<FGloamMovementEvent>(_Event)) {
    // A mesh implies a hero, and a hero implies a request, so Request is used without a check
    // below.
    USkeletalMeshComponent* Mesh = Hero ? Hero->Mesh : nullptr;
    if (!Mesh || !Movement->mDelta || !Mesh->AnimTree.IsInitialized()) return 1;
    const INT Node = Mesh->AnimTree.FindNodeByName(FName(TEXT("//GapJumpMostRelevant")));
    FGloamWarpAnimation Animation;
    if (Node == INDEX_NONE || !GetWarpAnimation(Mesh, Node, Animation)) return 1;
    // The way still to go, in the mesh's own axes. Y and Z are corrected below, while X stays as
    // the animation delivers it.
    const FVector Local = Mesh->LocalToWorld.InverseTransformNormal(Request->LandingPoint - Hero->Location);
    if (Abs(Local.Y) < 1e-8f && Abs(Local.Z) < 1e-8f) return 1;
    const FLOAT Rate = Abs(Animation.PlayRate);
    // Time left at the current play rate: length 1.0, position 0.2 and rate 1 leave 0.8. An
    // animation that stands still leaves 0, which makes the share below 1.
    FLOAT Remaining = Rate > 1e-8f ? Max(Animation.Length - Animation.Position, 0.f) / Rate : 0.f;
    // A landing above leaves half the animation's length for the rise.
    if (Request->LandingPoint.Z > Hero->Location.Z) Remaining -= Animation.Length * 0.5f;
    // Spreads the offset over the time left. With 0.8 left and a landing above, 0.5 is taken off
    // and 0.3 remains; a frame of 0.03 then covers a tenth, so a Z offset of 50 adds 5. The offset
    // is measured anew at each event, so earlier errors are made up. With no time left, the whole
    // offset is added at once.
    const FLOAT Share = Remaining > 1e-8f ? Clamp(Movement->mDeltaTime / Remaining, 0.f, 1.f) : 1.f;
    Movement->mDelta->Y += Local.Y * Share;
    Movement->mDelta->Z += Local.Z * Share;
    return 1;
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloam3CGapJumpState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  GetPendingTransition(_Out);
  if (_Out.Factory) return;
  FGloamGapJumpRequest* Request = GetRequest();
  const AGloamPlayerController* PC = PlayerOf(Request ? Request->Pawn : nullptr);
  if (!Request || !Request->bInterruptible || !PC || !PC->PlayerInput) return;
  // After the interruption notify, either movement axis ends the state. The small threshold
  // ignores values that are practically zero.
  if (Abs(PC->PlayerInput->aForward) >= 1e-4f || Abs(PC->PlayerInput->aStrafe) >= 1e-4f) _Out = Done();
}
