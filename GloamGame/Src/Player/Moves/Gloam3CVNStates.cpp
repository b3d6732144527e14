/*
 * Runs the hero's climb as a nested state machine, from taking hold of an edge to walking again.
 * The run state starts a sub-machine whose root opens the attach parent, or the exit parent once
 * an abort is flagged. Attach opens one entry; an animated entry warps the hero to the wall and
 * gives way to the grab, after which attach replaces itself with the hang or a queued transfer.
 * The states share one FGloam3CVerticalNavigation and the hero's placement target: a parent's
 * OnEnter writes the edge, context and locations that its children read in theirs. Animation
 * notifies are latched in HandleEvent and acted on in CheckTransition.
 */
#include "Moves/Gloam3CVNStates.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CRootState.h"
#include "GloamActionMapManager.h"
#include "GloamCameraAnimComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CRootMotionWarp.h"
#include "Moves/Gloam3CVNClimbStates.h"
#include "Pawn/GloamHero3CEvents.h"

#include "3C/Gloam3CHelpers.h"
#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

namespace {

// Every use expands to its own lambda and so has its own static Slot; the returned reference stays
// valid after the call. Text has to be a string literal, because TEXT() works on the token itself.
#define VN_NAME(Text)          \
  ([]() -> const FName& {      \
    static FName Slot;         \
    return CachedName(TEXT(Text), Slot); \
  }())

constexpr DWORD EntryProbeTraceFlags = 0x8020DF;
constexpr DWORD RailingTraceFlags = 0x22086;

// The edge normal points away from the wall, so the hero looks along its opposite. A normal of (0,
// -1, 0) gives the direction (0, 1, 0), which is yaw 16384, a quarter turn.
FRotator FacingOf(const FGloamTraversalEdge& _Edge) { return (-_Edge.Normal).Rotation(); }

// Either the press or the hold counts, so a crouch begun in this very frame is seen as well. A
// missing pawn, controller or action manager reads as not held.
UBOOL IsCrouchHeld(const AGloamPawn_Hero* _Pawn) {
  const AGloamPlayerController* PC = _Pawn ? _Pawn->FindGloamPlayerController() : nullptr;
  UGloamActionMapManager* Actions = PC ? PC->mActionMapManager : nullptr;
  return Actions && (Actions->IsActionRequested(VN_NAME("Crouch_Enter")) || Actions->IsActionRequested(VN_NAME("Crouch_Hold")));
}

// The held item the climb moves between the hands and the back.
constexpr BYTE ClimbHeldItem = 2;
// How high above the mesh origin a ground entry takes hold of the wall.
constexpr FLOAT WallProbeHeight = 0.f;

// Blocking collision on: block actors, stop ignoring encroachers, keep colliding as before.
void SetBlockingCollision(AGloamPawn_Hero* _Pawn) { _Pawn->SetCollision(_Pawn->bCollideActors, TRUE, FALSE); }

// Added to the pawn's Location.Z this gives the height of the mesh origin. Without a mesh it is 0,
// so the sum falls back to the pawn's own location.
FLOAT MeshTranslationZ(const AGloamPawn_Hero* _Pawn) { return _Pawn && _Pawn->Mesh ? _Pawn->Mesh->Translation.Z : 0.f; }

}  // namespace

// Pairs VNS_ values with the type ids of the classes that implement them. The ids are static per
// class, so no state is constructed here.
void RegisterVNStateTypeIds() {
  RegisterVNStateTypeId(VNS_Attach, FGloam3CState_VNAttach::StaticStateTypeId());
  RegisterVNStateTypeId(VNS_Exit, FGloam3CState_VNExit::StaticStateTypeId());
  RegisterVNStateTypeId(VNS_Climb, FGloam3CState_VNClimb::StaticStateTypeId());
  RegisterVNStateTypeId(VNS_FreeHang, FGloam3CState_VNFreeHang::StaticStateTypeId());
  RegisterVNStateTypeId(VNS_Transfer, FGloam3CState_VNTransfer::StaticStateTypeId());
  RegisterVNStateTypeId(VNS_LedgeHop, FGloam3CState_VNLedgeHop::StaticStateTypeId());
  RegisterVNStateTypeId(VNS_ClawJump, FGloam3CState_VNClawJump::StaticStateTypeId());
  RegisterVNStateTypeId(VNS_Reattach, FGloam3CState_VNReattach::StaticStateTypeId());
  RegisterVNStateTypeId(VNS_Fall, FGloam3CState_VNFall::StaticStateTypeId());
  RegisterVNStateTypeId(VNS_EntryAnim, FGloam3CState_VNEntryAnim::StaticStateTypeId());
}

// The climbing move travels as a plain QWORD and is cast back in the FGloam3CVNState constructor.
// The number carries no type and keeps nothing alive, so the move has to outlive the machine.
void StartVNSubMachine(FGameStateMachine& _Machine, FGloam3CVerticalNavigation* _VN) {
  _Machine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CState_VNActive>(), reinterpret_cast<QWORD>(_VN),
                                       static_cast<DWORD>(FGloam3CState_VNActive::StaticStateTypeId())},
                 _VN, GLOAM_VNSubMachineArena);
}

// ----------------------------------------------------------------------------------------------
// The run state.

void FGloam3CVNRunState::OnEnter() {
  FGameCompositeState::OnEnter();
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  if (!Controller) return;
  // Speed left over from the ground would otherwise still be wanted during the climb.
  Controller->DesiredVelocity = FVector();
  Controller->RestoreFlag = 0;
  AcceptInput(VN_NAME("GhostMode_Toggle"));
  AGloamPawn_Hero* Pawn = Controller->Hero;
  if (AGloamPlayerController* PC = Pawn ? Pawn->FindGloamPlayerController() : nullptr) {
    // Presses buffered before the climb are dropped, so that they are not taken as climbing input
    // on the first frames.
    if (PC->mActionMapManager) PC->mActionMapManager->ResetAllActionBuffers();
  }
  if (Pawn) Pawn->ApplyMaterialSlotParams(FALSE);
}

void FGloam3CVNRunState::OnExit() {
  FGameCompositeState::OnExit();
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  if (!Controller) return;
  // OnExit undoes OnEnter in pairs: the restore flag cleared there is set here, and the material
  // slot parameters switched off there are switched on again.
  Controller->SetRestoreFlag();
  if (Controller->Hero) Controller->Hero->ApplyMaterialSlotParams(TRUE);
}

void FGloam3CVNRunState::SetupSubMachine(FGameStateMachine& _SubMachine) {
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  FGloam3CVerticalNavigation* VN = Controller ? GetHeroVerticalNavigation(Controller->Hero) : nullptr;
  // Without the climbing move there is nothing to run: the state is finished at once.
  if (VN) StartVNSubMachine(_SubMachine, VN);
  else _SubMachine.Start(FGameStateMachineDesc{&ConstructGameState<FGameTerminalState>}, nullptr, GLOAM_VNSubMachineArena);
}

// An empty Factory means that nobody has asked for a transition yet, so a choice of the base class
// wins. Once the nested machine has moved, this state is done and no child is left, a terminal
// child is opened to close the run; the GetChild() test keeps that from happening twice.
void FGloam3CVNRunState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGameCompositeState::CheckTransition(_Out, _DeltaTime);
  if (!_Out.Factory && NestedPassTransitioned() && IsDone() && !GetChild()) {
    _Out = FGameStateTransition::OpenChild(&ConstructGameState<FGameTerminalState>);
  }
}

// Hands the move the straight-line length of the whole animation's root motion, not of the part
// still to play, together with the position and length. Root motion of (30, 0, 40) counts as 50
// units. A stopped animation, with a play rate of 0, is passed over and the rate stays as it was.
void UpdateVNAnimRate(FGloam3CVerticalNavigation* _VN) {
  AGloamPawn_Hero* Pawn = _VN ? _VN->Pawn : nullptr;
  USkeletalMeshComponent* Mesh = Pawn ? Pawn->Mesh : nullptr;
  if (!Mesh || !Mesh->AnimTree.IsInitialized()) return;
  const INT Node = Mesh->AnimTree.FindNodeByName(_VN->GetContextMostRelevantName());
  FGloamWarpAnimation Animation;
  if (Node == INDEX_NONE || !GetWarpAnimation(Mesh, Node, Animation) || Animation.PlayRate == 0.f) return;
  _VN->UpdateAnimRate(GetWholeRootMotion(Mesh, Node).Translation.Size(), Animation.Position, Animation.Length);
}

// The same notify can arrive directly or wrapped in a pawn event, and both are unpacked here so
// that the states compare one name. On FALSE _OutName is left untouched, so callers test the
// result before they look at the name.
UBOOL GetVNNotifyName(const FGameStateEvent& _Event, FName& _OutName) {
  if (const FGloam3CAnimNotifyEvent* Notify = GameStateEventCast<FGloam3CAnimNotifyEvent>(_Event)) {
    _OutName = Notify->mEventName;
    return TRUE;
  }
  if (const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    const FGloam3CEvent_Notify* Notify = PawnEvent->mEvent ? PawnEvent->mEvent->As<FGloam3CEvent_Notify>() : nullptr;
    if (Notify && Notify->mEvent) {
      _OutName = Notify->mEvent->EventName;
      return TRUE;
    }
  }
  return FALSE;
}

// ----------------------------------------------------------------------------------------------
// What the states share.

FGloam3CVNState::FGloam3CVNState(FGameStateMachine& _Machine, QWORD _Context, UBOOL _bHandlerContext)
    : FGloam3CState(_Machine, _Context), mbHandlerContext(_bHandlerContext) {
  if (!Context) return;
  // _bHandlerContext has to match what the context really points to: a handler leads to the move
  // through its VN, anything else is taken as the move itself. A wrong flag would read one type's
  // memory as the other's.
  mVN = _bHandlerContext ? GetContext<FGloam3CVNNodeHandler>()->VN : GetContext<FGloam3CVerticalNavigation>();
}

FGloam3CPlacementTarget* FGloam3CVNState::GetPlacementTarget() const { return GetHeroPlacementTarget(GetPawn()); }

// The overload is picked by the C++ type of the value: a literal 1 goes to the integer setter and
// 1.f to the float one. Scoped enums therefore need the cast to INT at the call. The camera's
// component is written only when _bBothMeshes is set, and a missing component is skipped.
void FGloam3CVNState::SetVariable(const TCHAR* _Name, INT _Value, UBOOL _bBothMeshes) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Pawn) return;
  if (Pawn->Mesh) Pawn->Mesh->SetAnimVariableInt(FName(_Name), _Value);
  if (_bBothMeshes && Pawn->mCameraAnimComponent) Pawn->mCameraAnimComponent->SetAnimVariableInt(FName(_Name), _Value);
}

void FGloam3CVNState::SetVariable(const TCHAR* _Name, FLOAT _Value, UBOOL _bBothMeshes) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Pawn) return;
  if (Pawn->Mesh) Pawn->Mesh->SetAnimVariable(FName(_Name), _Value);
  if (_bBothMeshes && Pawn->mCameraAnimComponent) Pawn->mCameraAnimComponent->SetAnimVariable(FName(_Name), _Value);
}

void FGloam3CVNState::SetVariable(const TCHAR* _Name, const FVector2D& _Value, UBOOL _bBothMeshes) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Pawn) return;
  if (Pawn->Mesh) Pawn->Mesh->SetAnimVariable2D(FName(_Name), _Value);
  if (_bBothMeshes && Pawn->mCameraAnimComponent) Pawn->mCameraAnimComponent->SetAnimVariable2D(FName(_Name), _Value);
}

// The mode lives on the mesh and is shared by the whole climb. The root sets it to ignore; the
// attach and exit parents let root motion turn the actor while they run and put ignore back in
// their OnExit.
void FGloam3CVNState::SetRootMotionRotationMode(INT _Mode) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn && Pawn->Mesh) Pawn->Mesh->RootMotionRotationMode = (ERootMotionRotationMode)_Mode;
}

// The bit is ORed in, so the node's other flags survive. An unknown name or a tree that is not
// initialized yet leaves everything as it is.
void FGloam3CVNState::FlagAnimNode(FName _NodeName) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  USkeletalMeshComponent* Mesh = Pawn ? Pawn->Mesh : nullptr;
  if (!Mesh || !Mesh->AnimTree.IsInitialized() || _NodeName.IsNone()) return;
  const INT Node = Mesh->AnimTree.FindNodeByName(_NodeName);
  if (Node != INDEX_NONE) Mesh->AnimTree.GetInstance(Node).Flags |= 1u;
}

// An edge whose owner is not an actor casts to null, which leaves the hero without a base.
void FGloam3CVNState::SetBaseToEdge(const FGloamTraversalEdge& _Edge) const {
  if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->SetBase(Cast<AActor>(_Edge.Owner), FVector::UpVector);
}

void FGloam3CVNState::AttachHeldItem(BYTE _Socket) const {
  if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->AttachHeldItem(ClimbHeldItem, _Socket, FALSE, FALSE);
}

void FGloam3CVNState::EmitStimulus(BYTE _Kind) const {
  if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->EmitStimulus(_Kind);
}

// ----------------------------------------------------------------------------------------------
// The root.

void FGloam3CState_VNActive::OnEnter() {
  FGloam3CVNState::OnEnter();
  ActiveChildTypeId = 0;
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  // A hero without a mesh has no animation to check.
  if (VN->ClawBoneIndex == INDEX_NONE && Pawn->Mesh) {
    // The claw's place in its closed idle: the reference the claw jump aims the claw from.
    const UAnimSequence* Claw = nullptr;
    // The sets are searched in order and the first one holding the animation ends the search.
    for (const UAnimSet* Set : Pawn->Mesh->AnimSets) {
      if (Set && (Claw = Set->FindAnimSequence(VN_NAME("GA_VN_Claw_Closed_Idle"))) != nullptr) break;
    }
    if (Claw) {
      VN->ClawBoneIndex = Pawn->Mesh->MatchRefBone(VN_NAME("Bone-Claw"));
      // Identity stands whenever the bone is missing or its index lies outside the reference
      // skeleton. A missing bone also leaves ClawBoneIndex at INDEX_NONE.
      VN->ClawReferenceTransform = FMatrix::Identity;
      if (VN->ClawBoneIndex != INDEX_NONE && Pawn->Mesh->SkeletalMesh &&
          Pawn->Mesh->SkeletalMesh->RefSkeleton.IsValidIndex(VN->ClawBoneIndex)) {
        VN->ClawReferenceTransform = Pawn->Mesh->SkeletalMesh->RefSkeleton(VN->ClawBoneIndex).BonePos.ToMatrix();
      }
    } else if (FGloam3CVNNodeHandler* Exit = GetVNHandler(FGloam3CVNNodeHandler::Exit)) {
      // A hero without the claw animation cannot climb. The flag is raised before the first
      // CheckTransition, which then opens the exit and never gets to the attach parent.
      Exit->bAbort = 1;
    }
  }
  Pawn->SetTickPriority(TRUE);
  // Walking physics would pull the hero off the wall. It is the exit parent's OnExit that sets
  // PHYS_Walking again, not the OnExit of this root.
  Pawn->SetPhysics(PHYS_Interpolating, nullptr, FVector::UpVector);
  if (Pawn->Mesh) {
    Pawn->Mesh->RootMotionMode = RMM_Accel;
    Pawn->Mesh->RootMotionRotationMode = RMRM_Ignore;
  }
  if (FGloam3CPlacementTarget* Placement = GetPlacementTarget()) Placement->TurnDirection = PLACEMENTTURN_Shortest;
  // A request left from an earlier climb would act at once: the attach parent, for one, goes
  // straight to a transfer when it finds bQueuedTransferRequested set.
  VN->bTransferRequested = VN->bQueuedTransferRequested = VN->bClawRequested = 0;
  VN->BeginVerticalNavigation();
  SetVariable(TEXT("VN_bActive"), 1);
}

void FGloam3CState_VNActive::OnExit() {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn) Pawn->SetTickPriority(FALSE);
  if (FGloam3CVerticalNavigation* VN = GetVN()) {
    VN->EndVerticalNavigation();
    SetVariable(TEXT("VN_bActive"), 0);
    VN->Reset();
  }
}

void FGloam3CState_VNActive::Update(FLOAT /*_DeltaTime*/) {}

void FGloam3CState_VNActive::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  // The base class goes first, and a transition it has chosen is kept.
  FGloam3CVNState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloam3CVNNodeHandler* Exit = GetVNHandler(FGloam3CVNNodeHandler::Exit);
  // Asked on every pass: an abort anywhere in the climb puts the exit in place of what runs.
  if (Exit && Exit->bAbort) {
    OpenVNChildOnce(Gloam3CVNChild<FGloam3CState_VNExit>(), ActiveChildTypeId, Exit, _Out);
  } else if (!GetChild()) {
    // ActiveChildTypeId holds what this root opened last, not what runs now: attach replaces
    // itself with the hang or a transfer and the id still names attach.
    OpenVNChildOnce(Gloam3CVNChild<FGloam3CState_VNAttach>(), ActiveChildTypeId, GetVN(), _Out);
  }
}

// Opens a child once per stay in the parent. The id of the last choice is remembered, so asking
// for the same type on every pass gives one transition, while a different type goes through.
// Parents set the id to 0 in OnEnter; without that, a second visit would find its own old id and
// open nothing. An empty choice leaves _Out as it was.
void OpenVNChildOnce(const FGloam3CVNChildChoice& _Choice, INT& _ActiveTypeId, void* _Context,
                     FGameStateTransition& _Out) {
  if (!_Choice.Factory || _Choice.TypeId == _ActiveTypeId) return;
  _ActiveTypeId = _Choice.TypeId;
  _Out = FGameStateTransition::OpenChild(_Choice.Factory, reinterpret_cast<QWORD>(_Context));
}

void FGloam3CState_VNActive::PostUpdate(FLOAT /*_DeltaTime*/) {
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  // Shift first, then overwrite: with the hero at X 10 in the last frame and 14 in this one,
  // PrevLocation becomes 10 and CurLocation 14. In the other order both would be 14.
  VN->PrevLocation = VN->CurLocation;
  VN->CurLocation = Pawn->Location;
}

// ----------------------------------------------------------------------------------------------
// The attach parent.

void FGloam3CState_VNAttach::OnEnter() {
  FGloam3CVNState::OnEnter();
  ActiveChildTypeId = 0;
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  SetVariable(TEXT("VN_eStateCurrent"), (INT)EGloamVNState::VNS_Attach, TRUE);
  if (VN->Controller) VN->Controller->CurrentMoveKind = 15;
  // For a teleport the point is already given and is kept; for the other entries it is the place
  // where the hero stood when the climb began.
  if (VN->EntryKind != VNE_Teleport) VN->TeleportPoint = Pawn->Location;
  SetRootMotionRotationMode(RMRM_RotateActor);
  VN->AttachEdge = VN->EntryTarget.Edge;
  AActor* EdgeActor = Cast<AActor>(VN->AttachEdge.Owner);
  const UBOOL bMoving = EdgeActor && !EdgeActor->bStatic;
  // A moving edge keeps its point and facing in the actor's frame.
  VN->AttachBase = bMoving ? EdgeActor : nullptr;
  // The world offset is turned into the actor's axes. For an actor at (100, 0, 0) with yaw 16384
  // and an entry point at (100, 50, 0), the offset (0, 50, 0) is stored as (50, 0, 0). The grab
  // turns it back with the actor's placement at that time, so the hold follows the actor while the
  // entry animation plays.
  VN->AttachPoint = bMoving ? FRotationMatrix(EdgeActor->Rotation).InverseTransformNormal(VN->EntryTarget.Point - EdgeActor->Location)
                            : VN->EntryTarget.Point;
  VN->AttachRotation = FacingOf(VN->AttachEdge);
  if (bMoving) VN->AttachRotation = VN->AttachRotation - EdgeActor->Rotation;
  VN->SetContext(GetEdgeContext(VN->AttachEdge));
  VN->SetCurrentEdge(VN->AttachEdge);
  // Reads VN->CurrentEdge, so it has to come after SetCurrentEdge.
  SetBaseToEdge(VN->CurrentEdge);
  VN->bNoPlacementTarget = 0;
  if (FGloam3CPlacementTarget* Placement = GetPlacementTarget()) Placement->Side = 0.f;
  AttachHeldItem(5);
}

void FGloam3CState_VNAttach::OnExit() {
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  SetRootMotionRotationMode(RMRM_Ignore);
  // Root motion may have turned the actor during the entry. Taking over its rotation keeps the
  // controller from turning the hero back to the heading it wanted before.
  if (VN->Controller) VN->Controller->DesiredRotation = Pawn->Rotation;
  VN->bNoPlacementTarget = 1;
  if (FGloam3CPlacementTarget* Placement = GetPlacementTarget()) Placement->Side = 0.f;
  if (Pawn->IsHeroCrouched()) Pawn->SetCrouched(FALSE, FALSE);
  VN->FireVNTriggerEntered(FGloamTraversalEdge(VN->CurrentEdge), TRUE);
}

// Works in two phases. With no child yet it opens the entry that EntryKind names; once there is
// one it waits until that is done and then leaves for good, to a queued transfer if there is one
// and otherwise to the hang. The base class is not called, so _Out is cleared here first.
void FGloam3CState_VNAttach::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!VN) return;
  if (const FGameState* Child = GetChild()) {
    if (!Child->IsDone()) return;
    if (VN->bQueuedTransferRequested) {
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CState_VNTransfer>(), reinterpret_cast<QWORD>(VN));
    } else {
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CState_VNHang>(), reinterpret_cast<QWORD>(VN));
    }
    return;
  }
  FGloam3CVNChildChoice Choice;
  switch (VN->EntryKind) {
    case VNE_Teleport:
      Choice = Gloam3CVNChild<FGloam3CState_VNEntryTeleport>();
      break;
    case VNE_Ground:
      Choice = Gloam3CVNChild<FGloam3CState_VNEntryGround>();
      break;
    case VNE_Roof:
      Choice = Gloam3CVNChild<FGloam3CState_VNEntryRoof>();
      break;
    case VNE_Jump:
      Choice = Gloam3CVNChild<FGloam3CState_VNEntryJump>();
      break;
    case VNE_RoofToTarget:
      Choice = Gloam3CVNChild<FGloam3CState_VNEntryRoofToTarget>();
      break;
    default: return;  // no such entry: the hero stays attached
  }
  OpenVNChildOnce(Choice, ActiveChildTypeId, VN, _Out);
}

// ----------------------------------------------------------------------------------------------
// The entries.

void FGloam3CVNEntryState::EnterKind(INT _Kind) {
  // Derived entries call EnterKind in place of the base OnEnter, which already runs here, before
  // they fill in EntryLocation and EntryRotation.
  FGloam3CVNState::OnEnter();
  ActiveChildTypeId = 0;
  SetVariable(TEXT("VN_eEntryCurrent"), _Kind);
}

void FGloam3CVNEntryState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (GetChild()) return;
  // EntryAnim reads EntryLocation and EntryRotation in its own OnEnter. It is opened as a child
  // from here, so the entry's OnEnter has already written both.
  OpenVNChildOnce(Gloam3CVNChild<FGloam3CState_VNEntryAnim>(), ActiveChildTypeId, GetVN(), _Out);
}

void FGloam3CState_VNEntryTeleport::OnEnter() {
  FGloam3CVNState::OnEnter();
  SetVariable(TEXT("VN_eEntryCurrent"), (INT)VNE_Teleport);
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  // No animation carries this entry: offset, rotation, location and base are set outright, from
  // the same target the animated entries work towards.
  Pawn->SetBaseTranslationOffset(0.f);
  Pawn->SetRotation(FacingOf(VN->EntryTarget.Edge));
  Pawn->SetLocation(VN->EntryTarget.Point);
  SetBaseToEdge(VN->EntryTarget.Edge);
  if (Pawn->mCameraAnimComponent) Pawn->mCameraAnimComponent->SetAnimVariableInt(FName(TEXT("VN_eEntryCurrent")), 0);
}

void FGloam3CState_VNEntryGround::OnEnter() {
  EnterKind(VNE_Ground);
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  const FVector Point = VN->EntryTarget.Point;
  const FLOAT MeshOriginZ = Pawn->Location.Z + MeshTranslationZ(Pawn);
  // Height of the grab point above the mesh origin, not above the pawn's centre. With the pawn at
  // Z 100, a mesh translation of -88 and the point at Z 212, the value is 200.
  SetVariable(TEXT("VN_fHeightCurrent"), Point.Z - Pawn->Location.Z - MeshTranslationZ(Pawn));
  const UGloam3CSettings_VN* Settings = VN->GetSettings();
  // Horizontally the entry lies at the grab point, vertically at the mesh origin, so the hero
  // starts at the foot of the wall and not at the ledge.
  VN->EntryLocation = FVector(Point.X, Point.Y, MeshOriginZ + WallProbeHeight);
  VN->EntryRotation = FacingOf(VN->EntryTarget.Edge);
  // Up against the wall: the entry point is where a small box stops on its way in.
  const FVector Normal = VN->EntryTarget.Edge.Normal;
  // The box runs against the normal, from one collision radius in front of the entry point to
  // EntryStepBack behind it. With a radius of 30 and a step of 20 that is from +30 to -20 along
  // the normal.
  const FVector Start = VN->EntryLocation + Normal * Pawn->GetCylinderExtent().X;
  const FVector End = VN->EntryLocation - Normal * (Settings ? Settings->EntryStepBack : 0.f);
  if (UWorld* World = Pawn->GetWorld()) {
    FCheckResult Hit;
    // The check returns zero when something was hit. Hit.Location is the centre of the box where
    // it stopped, so the entry keeps the box's half size of 10 away from a flat wall. With no hit
    // the computed point stands.
    if (!World->ShapeExtentLineCheck(Hit, Pawn, End, Start, EntryProbeTraceFlags, FVector(10.f, 10.f, 10.f))) {
      VN->EntryLocation = Hit.Location;
    }
  }
  EmitStimulus(16);
}

void FGloam3CState_VNEntryGround::OnExit() { EmitStimulus(17); }

void FGloam3CState_VNEntryRoof::OnEnter() {
  EnterKind(VNE_Roof);
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  const FLOAT MeshOriginZ = Pawn->Location.Z + MeshTranslationZ(Pawn);
  VN->EntryLocation = VN->EntryTarget.Point;
  // The entry never starts below the mesh origin: a point at Z 90 with the origin at Z 100 is
  // raised to 100.
  if (VN->EntryLocation.Z < MeshOriginZ) VN->EntryLocation.Z = MeshOriginZ;
  VN->EntryRotation = Pawn->Rotation;
  const AController* PC = Pawn->Controller;
  const INT ViewYaw = PC ? PC->Rotation.Yaw : Pawn->Rotation.Yaw;
  // Yaw wraps at 65536, so the difference is cut to 16 bits and read as signed, which gives the
  // shorter way round. An edge facing 1000 seen from a view yaw of 60000 differs by -59000, which
  // becomes 6536: a right entry. A plain subtraction would have called it left.
  const INT Relative = (INT)(SWORD)((FacingOf(VN->EntryTarget.Edge).Yaw - ViewYaw) & 0xFFFF);
  const UBOOL bLeft = Relative < 0;
  if (FGloam3CPlacementTarget* Placement = GetPlacementTarget()) {
    Placement->Side = bLeft ? -1.f : 1.f;
    Placement->TurnDirection = bLeft ? PLACEMENTTURN_Negative : PLACEMENTTURN_Positive;
  }
  SetVariable(TEXT("VN_bIsLeftEntry"), bLeft ? 1 : 0);
}

void FGloam3CState_VNEntryRoof::OnExit() {
  // The root set the shortest turn for the whole climb; a forced direction left here would make
  // later placements turn the long way round.
  if (FGloam3CPlacementTarget* Placement = GetPlacementTarget()) Placement->TurnDirection = PLACEMENTTURN_Shortest;
}

void FGloam3CState_VNEntryJump::OnEnter() {
  EnterKind(VNE_Jump);
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!VN) return;
  VN->EntryLocation = VN->EntryTarget.Point;
  VN->EntryRotation = FacingOf(VN->EntryTarget.Edge);
  EmitStimulus(16);
}

void FGloam3CState_VNEntryJump::OnExit() { EmitStimulus(8); }

void FGloam3CState_VNEntryRoofToTarget::OnEnter() {
  EnterKind(VNE_RoofToTarget);
  FGloam3CVerticalNavigation* VN = GetVN();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Pawn) return;
  // The warp goes to the roof target first. The edge to be grabbed still comes from EntryTarget,
  // which the attach parent has already stored.
  VN->EntryLocation = VN->RoofTarget.Point;
  VN->EntryRotation = Pawn->Rotation;
  if (FGloam3CPlacementTarget* Placement = GetPlacementTarget()) Placement->TurnDirection = PLACEMENTTURN_Positive;
}

void FGloam3CState_VNEntryRoofToTarget::OnExit() {
  if (FGloam3CPlacementTarget* Placement = GetPlacementTarget()) Placement->TurnDirection = PLACEMENTTURN_Shortest;
}

// ----------------------------------------------------------------------------------------------
// The entry animation and the grab.

void FGloam3CState_VNEntryAnim::OnEnter() {
  FGloam3CVNState::OnEnter();
  bAnimEnded = 0;
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!VN) return;
  VN->UpdateFeetOnWall(VN->EntryLocation, TRUE);
  if (FGloam3CPlacementTarget* Placement = GetPlacementTarget()) {
    // The warp follows the entry animation's own node, not the context's.
    Placement->SetTarget(VN->GetMostRelevantNodeName(), VN->EntryLocation, VN->EntryRotation,
                         Cast<AActor>(VN->AttachEdge.Owner), 0);
  }
  FlagAnimNode(VN_NAME("//VNEntryNodeMostRelevant"));
}

void FGloam3CState_VNEntryAnim::OnExit() {
  // Finishes the lowering done in PostUpdate, also when the state is left before the animation's
  // window has run out.
  if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->SetBaseTranslationOffset(0.f);
}

INT FGloam3CState_VNEntryAnim::HandleEvent(const FGameStateEvent& _Event) {
  FName Notify;
  // The end is only noted here, and the event still goes on to the base class. CheckTransition
  // does the switching.
  if (GetVNNotifyName(_Event, Notify) && Notify == VN_NAME("VNEntryAnimEnd")) bAnimEnded = 1;
  return FGloam3CVNState::HandleEvent(_Event);
}

void FGloam3CState_VNEntryAnim::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  // The placement child comes first even if the animation has already reported its end; the grab
  // then follows on a later pass.
  if (!GetChild()) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CPlacementState>(),
                                           reinterpret_cast<QWORD>(GetPlacementTarget()));
  } else if (bAnimEnded) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CState_VNEntryGrab>(), reinterpret_cast<QWORD>(GetVN()));
  }
}

void FGloam3CState_VNEntryAnim::PostUpdate(FLOAT _DeltaTime) {
  AGloamPawn_Hero* Pawn = GetPawn();
  USkeletalMeshComponent* Mesh = Pawn ? Pawn->Mesh : nullptr;
  if (!Mesh || !Mesh->AnimTree.IsInitialized()) return;
  const INT Node = Mesh->AnimTree.FindNodeByName(VN_NAME("//VNEntryNodeMostRelevant"));
  FGloamWarpAnimation Animation;
  if (Node == INDEX_NONE || !GetWarpAnimation(Mesh, Node, Animation)) return;
  // Between the animation's two markers the mesh is lowered onto the hero's collision.
  const FLOAT P = Animation.Position;
  if (P < Animation.WindowStart || P >= Animation.WindowEnd || Animation.PlayRate <= 0.f) return;
  const FLOAT Left = (Animation.WindowEnd - P) / Animation.PlayRate;
  // Takes the part of the remaining offset that this frame covers of the remaining time, which
  // makes the descent even. With 0.4 s left, frames of 0.1 s and an offset of 40, the shares are
  // 1/4, 1/3, 1/2 and 1, so the offset goes 30, 20, 10, 0. The last frame takes the whole rest,
  // which also avoids overshooting on a long frame.
  const FLOAT Share = Left > _DeltaTime ? _DeltaTime / Left : 1.f;
  Pawn->SetBaseTranslationOffset(Pawn->mBaseTranslationOffset * (1.f - Share));
}

void FGloam3CState_VNEntryGrab::OnEnter() {
  FGloam3CVNState::OnEnter();
  bAnimEnded = 0;
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!VN) return;
  FVector Point = VN->AttachPoint;
  FRotator Rotation = VN->AttachRotation;
  if (AActor* Base = VN->AttachBase; Base && !Base->IsPendingKillActor()) {
    // Reverses the step in the attach parent's OnEnter with the actor's present placement. The
    // stored (50, 0, 0) on an actor that has moved to (200, 0, 0), still at yaw 16384, gives (200,
    // 50, 0).
    Point = Base->Location + FRotationMatrix(Base->Rotation).TransformNormal(VN->AttachPoint);
    Rotation = Rotation + Base->Rotation;
  }
  if (FGloam3CPlacementTarget* Placement = GetPlacementTarget()) {
    Placement->SetTarget(VN->GetContextMostRelevantName(), Point, Rotation, Cast<AActor>(VN->AttachEdge.Owner), 0);
  }
  FlagAnimNode(VN->GetContextNodeName());
}

INT FGloam3CState_VNEntryGrab::HandleEvent(const FGameStateEvent& _Event) {
  FName Notify;
  // Ledge, pipe and claw grabs each report their end under their own name, and any of them ends
  // the grab.
  if (GetVNNotifyName(_Event, Notify) &&
      (Notify == VN_NAME("VNLedgeAnimEnd") || Notify == VN_NAME("VNPipeAnimEnd") || Notify == VN_NAME("VNClawAnimEnd"))) {
    bAnimEnded = 1;
  }
  return FGloam3CVNState::HandleEvent(_Event);
}

void FGloam3CState_VNEntryGrab::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  // This does not go through OpenVNChildOnce: whenever the grab has no child, placement is opened.
  if (GetChild()) return;
  _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CPlacementState>(),
                                         reinterpret_cast<QWORD>(GetPlacementTarget()));
}

// ----------------------------------------------------------------------------------------------
// The exit parent.

void FGloam3CState_VNExit::OnEnter() {
  FGloam3CVNHandlerState::OnEnter();
  ActiveChildTypeId = 0;
  FGloam3CVerticalNavigation* VN = GetVN();
  FGloam3CVNNodeHandler* Handler = GetHandler();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Handler || !Pawn) return;
  // The trigger and StoredTarget both refer to the edge the hero is still holding, so they come
  // before SetCurrentEdge moves on to the exit edge.
  VN->FireVNTriggerLeft(FGloamTraversalEdge(VN->CurrentEdge), FALSE);
  SetVariable(TEXT("VN_eStateCurrent"), (INT)EGloamVNState::VNS_Exit);
  SetRootMotionRotationMode(RMRM_RotateActor);
  VN->StoredTarget = FGloam3CVerticalNavigation::MakeTarget(VN->CurrentEdge, Pawn->Location);
  // An abort has no exit edge: the hero leaves from the edge it holds.
  if (Handler->Target.Edge.Element) VN->SetCurrentEdge(Handler->Target.Edge);
  SetBaseToEdge(VN->CurrentEdge);
  VN->SetContext(VNC_Exit);
  AttachHeldItem(5);
  EmitStimulus(17);
}

void FGloam3CState_VNExit::OnExit() {
  FGloam3CVerticalNavigation* VN = GetVN();
  FGloam3CVNNodeHandler* Handler = GetHandler();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!VN || !Handler || !Pawn) return;
  SetRootMotionRotationMode(RMRM_Ignore);
  // The collision goes back under the mesh: the feet stay where they are.
  const FLOAT HalfHeight = Pawn->GetCylinderExtent().Z;
  // Read before the offset changes, since the move below needs the old value. With the pawn at Z
  // 200, a translation of 0 and a half height of 80, the pawn goes to 280 and the offset of -80
  // keeps the mesh origin at 200.
  const FLOAT FormerTranslation = MeshTranslationZ(Pawn);
  Pawn->SetBaseTranslationOffset(-HalfHeight);
  Pawn->SetLocation(Pawn->Location + FVector(0.f, 0.f, HalfHeight + FormerTranslation));
  SetBaseToEdge(VN->CurrentEdge);
  Pawn->SetPhysics(PHYS_Walking);
  const UBOOL bCrouch = Handler->bForceCrouch || IsCrouchHeld(Pawn);
  // The negations bring both sides to 0 or 1, so two different nonzero values still count as
  // equal. The stance is only set when it really changes.
  if (!bCrouch != !Pawn->IsHeroCrouched()) Pawn->SetCrouched(bCrouch, FALSE);
  SetBlockingCollision(Pawn);
  Handler->bForceCrouch = 0;
  // The abort has to last until here: the root reads it to open this state, and CheckTransition
  // reads it to end it.
  Handler->bAbort = 0;
}

void FGloam3CState_VNExit::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNHandlerState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloam3CVNNodeHandler* Handler = GetHandler();
  if (!Handler) return;
  if (Handler->bAbort) {
    // An aborted climb plays no exit animation. OnExit still runs on the replacement and gives the
    // hero back walking physics and collision.
    _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
    return;
  }
  if (GetChild()) return;
  FGloam3CVNChildChoice Choice;
  switch (Handler->ExitKind) {
    case VNX_Top:
      Choice = Gloam3CVNChild<FGloam3CState_VNExitTop>();
      break;
    case VNX_Drop:
      Choice = Gloam3CVNChild<FGloam3CState_VNExitDrop>();
      break;
    case VNX_Railing:
      Choice = Gloam3CVNChild<FGloam3CState_VNExitRailing>();
      break;
    default: return;
  }
  // The exits are given the handler and not the move, because they read the exit target from it
  // and reach the move through its VN.
  OpenVNChildOnce(Choice, ActiveChildTypeId, Handler, _Out);
}

// ----------------------------------------------------------------------------------------------
// The exits.

INT FGloam3CVNExitState::HandleEvent(const FGameStateEvent& _Event) {
  FName Notify;
  if (GetVNNotifyName(_Event, Notify) &&
      (Notify == VN_NAME("VNExitAnimEnd") || Notify == VN_NAME("VNExitCrouch"))) {
    bAnimEnded = 1;
  }
  return FGloam3CVNHandlerState::HandleEvent(_Event);
}

// Opens the placement child at most once per stay, because the id is kept after the child has
// gone. A state using this sets ActiveChildTypeId to 0 in OnEnter.
void FGloam3CVNExitState::PushPlacement(FGameStateTransition& _Out) {
  _Out = FGameStateTransition();
  if (GetChild()) return;
  OpenVNChildOnce(Gloam3CVNChild<FGloam3CPlacementState>(), ActiveChildTypeId, GetPlacementTarget(), _Out);
}

void FGloam3CVNExitState::PlaceOnLeftTarget() const {
  FGloam3CPlacementTarget* Placement = GetPlacementTarget();
  AGloamPawn_Hero* Pawn = GetPawn();
  // bLocationTarget still set means that a location target is pending. The hero is then put there
  // directly and the flag cleared, so the same target is not applied again; with nothing pending
  // the call does nothing.
  if (!Placement || !Pawn || !Placement->bLocationTarget) return;
  Pawn->SetLocation(Placement->GetTargetLocation());
  Pawn->SetBase(Placement->TargetLocation.Base, FVector::UpVector);
  Placement->bLocationTarget = 0;
}

void FGloam3CState_VNExitTop::OnEnter() {
  FGloam3CVNExitState::OnEnter();
  bAnimEnded = 0;
  ActiveChildTypeId = 0;
  FGloam3CVerticalNavigation* VN = GetVN();
  FGloam3CVNNodeHandler* Handler = GetHandler();
  if (FGloam3CPlacementTarget* Placement = GetPlacementTarget(); Placement && VN && Handler) {
    Placement->Side = 0.f;
    // The exit parent has already switched the context to VNC_Exit in its OnEnter, so the name
    // asked for here belongs to that context.
    Placement->SetTargetFromEdge(VN->GetContextMostRelevantName(), Handler->Target, 0);
  }
  SetVariable(TEXT("VN_eExitCurrent"), (INT)VNX_Top);
}

void FGloam3CState_VNExitDrop::OnEnter() {
  FGloam3CVNExitState::OnEnter();
  bAnimEnded = 0;
  SetVariable(TEXT("VN_eExitCurrent"), (INT)VNX_Drop);
}

void FGloam3CState_VNExitRailing::OnEnter() {
  FGloam3CVNExitState::OnEnter();
  bAnimEnded = 0;
  ActiveChildTypeId = 0;
  FGloam3CVerticalNavigation* VN = GetVN();
  FGloam3CVNNodeHandler* Handler = GetHandler();
  if (FGloam3CPlacementTarget* Placement = GetPlacementTarget(); Placement && VN && Handler) {
    Placement->Side = 0.f;
    Placement->SetTargetFromEdge(VN->GetContextMostRelevantName(), Handler->Target, 0);
  }
  SetVariable(TEXT("VN_eExitCurrent"), (INT)VNX_Railing);
  // The railing exit has two stages: 0 while the hero is brought to the railing, 1 once
  // FGloam3CState_VNExitRailingOver takes over.
  SetVariable(TEXT("VN_eRailingStateCurrent"), 0);
}

void FGloam3CState_VNExitRailing::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  // Placement is opened before the notify is looked at, so the crossing cannot begin on a pass
  // that has no placement child.
  if (!GetChild()) {
    PushPlacement(_Out);
    return;
  }
  _Out = FGameStateTransition();
  if (bAnimEnded) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CState_VNExitRailingOver>(),
                                         reinterpret_cast<QWORD>(GetHandler()));
  }
}

void FGloam3CState_VNExitRailingOver::OnEnter() {
  FGloam3CVNExitState::OnEnter();
  bAnimEnded = 0;
  ActiveChildTypeId = 0;
  SetVariable(TEXT("VN_eRailingStateCurrent"), 1);
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloam3CVerticalNavigation* VN = GetVN();
  UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
  if (!World || !VN) return;
  // Straight down on the far side of the railing.
  const FVector Forward = FRotationMatrix(Pawn->Rotation).GetAxis(0);
  const FVector Translation = Pawn->Mesh ? Pawn->Mesh->Translation : FVector();
  // Measured from the mesh origin, one collision radius plus 70 ahead. With a radius of 30 the
  // trace drops 100 units in front of the hero, and from an origin at Z 200 it reaches down to Z
  // 40.
  const FVector Start = Pawn->Location + Translation + Forward * (Pawn->GetCylinderExtent().X + 70.f);
  const FVector End = Start - FVector(0.f, 0.f, 160.f);
  FCheckResult Hit;
  // Zero means that ground was hit. With none within 160 units no landing target is set.
  if (!World->SingleLineCheck(Hit, Pawn, End, Start, RailingTraceFlags)) {
    if (FGloam3CPlacementTarget* Placement = GetPlacementTarget()) {
      Placement->SetTargetLocation(VN->GetContextMostRelevantName(), Hit.Location, nullptr, 0);
    }
  }
}
