/*
 * Runs the hero through a rope: getting on, hanging, climbing, sliding and getting off. The
 * composite starts a sub-machine whose root opens the entry; entry, on-rope and exit states then
 * replace one another until a terminal state ends the root and the composite chooses between
 * falling and walking. The states keep their shared data in FGloam3CRopeMove, which they get as
 * context. Inputs and animation notifies are only noted there when they arrive, and the states'
 * CheckTransition methods act on them later in a fixed order of precedence. A pending input is
 * dropped at the root's PostUpdate.
 */
#include "Moves/Gloam3CRopeStates.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamHealthComponent.h"
#include "AkSoundEngine.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HitReactions/GloamHitReactionSystemInterface.h"
#include "Moves/Gloam3CFall.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "Moves/Gloam3CVNStates.h"
#include "Pawn/GloamHero3CEvents.h"
#include "UI/GloamUIComponentManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"

#include "3C/Gloam3CHelpers.h"
#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnClass.h"
#include "UnPlayerInput.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

namespace {

// Each use expands to a lambda of its own with its own static slot, so two names never share one.
// The argument has to be a string literal because TEXT is applied to it.
#define ROPE_NAME(Text)            \
  ([]() -> const FName& {          \
    static FName Slot;             \
    return CachedName(TEXT(Text), Slot); \
  }())

// The rope machine's animations end with this notify.
#define NAME_RopeEnd ROPE_NAME("RopeEnd")
// How far below the rope's bottom the entry looks for the ground.
constexpr FLOAT GroundProbeLength = 1000.f;
// A ground this far from the hero's floor makes the entry a jump.
constexpr FLOAT JumpEntryHeight = 10.f;
// The AI stimulus of a leap onto a rope.
constexpr BYTE LeapStimulus = 16;

// Asks first whether the prompt is already in the wanted state, so it can be called on each tick,
// as RopeOn does for the exit prompt. Without the UI component nothing happens.
void ShowPrompt(const TCHAR* _Prompt, UBOOL _bShow) {
  UGloamUIContextualActionsComponent* Actions = GetContextualActions();
  if (!Actions) return;
  if (_bShow) {
    if (!Actions->IsActionRequested(FName(_Prompt))) Actions->AddAction(FName(_Prompt), 0);
  } else if (Actions->IsActionRequested(FName(_Prompt))) {
    Actions->RemoveAction(FName(_Prompt), 0);
  }
}

void SetAimRotationMode(const AGloamPawn_Hero* _Pawn, FLOAT _BlendTime, UBOOL _bResetToOwner) {
  if (UGloamCameraAimComponent* Aim = GetAim(_Pawn)) {
    Aim->SetRotationMode(1, _BlendTime);
    if (_bResetToOwner) Aim->ResetToOwnerRotation();
  }
}

// The hero mesh's animation node by name; INDEX_NONE without a tree or the node.
INT FindHeroNode(const AGloamPawn_Hero* _Pawn, FName _Node) {
  const USkeletalMeshComponent* Mesh = _Pawn ? _Pawn->Mesh : nullptr;
  if (!Mesh || !Mesh->AnimTree.IsInitialized() || _Node.IsNone()) return INDEX_NONE;
  return Mesh->AnimTree.FindNodeByName(_Node);
}

// How far the sequence under the node has played (0 without one).
FLOAT GetNodePlayRatio(const AGloamPawn_Hero* _Pawn, FName _Node) {
  const INT Node = FindHeroNode(_Pawn, _Node);
  if (Node == INDEX_NONE) return 0.f;
  const FAnimTreeInstance& Tree = _Pawn->Mesh->AnimTree;
  // The node's type is checked before its instance is cast; a node of another kind counts as not
  // having played.
  if (!Tree.GetHandler(Node).IsNodeOfType(ANIMNODE_Sequence)) return 0.f;
  const FAnimSequenceInstance& Instance = static_cast<const FAnimSequenceInstance&>(Tree.GetInstance(Node));
  const FLOAT Length = Instance.Sequence ? Instance.Sequence->SequenceLength : 0.f;
  // 0.6 s into a sequence of 1.5 s gives 0.4. A missing or empty sequence gives 0 instead of a
  // division by zero.
  return Length > 0.f ? Instance.CurrentTime / Length : 0.f;
}

// Needs a pawn with a mesh and a node index that FindHeroNode has returned; neither is checked
// here.
FLOAT GetNodeLength(const AGloamPawn_Hero* _Pawn, INT _Node) {
  const FAnimTreeInstance& Tree = _Pawn->Mesh->AnimTree;
  return Tree.GetHandler(_Node).GetAnimPlaybackLength(Tree.GetConst(_Node), Tree.GetInstance(_Node));
}

// Without an animation tree no animation-end notify ever comes: the states that wait for one
// end on what they can see instead, so that the hero is not held on the rope for good.
UBOOL HasAnimationTree(const AGloamPawn_Hero* _Pawn) { return _Pawn && _Pawn->Mesh && _Pawn->Mesh->AnimTree.IsInitialized(); }

}  // namespace

// ----------------------------------------------------------------------------------------------
// The composite.

void FGloam3CState_RopeComposite::OnEnter() {
  FGameCompositeState::OnEnter();
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Pawn = HeroOf(Controller);
  if (Controller) Controller->RestoreFlag = 0;
  if (Pawn) Pawn->SetCrouched(FALSE, FALSE);
  // Names the inputs that the composite takes for itself while it is active; OnInputAction below
  // serves them.
  for (const TCHAR* Input : {TEXT("Rope_Enter"), TEXT("Rope_Exit"), TEXT("Rope_Slide"), TEXT("GhostMode_Toggle")}) {
    AcceptInput(FName(Input));
  }
  if (UGloamActionMapManager* Maps = GetActionMaps(Pawn)) Maps->ResetAllActionBuffers();
  if (Controller) Controller->CurrentMoveKind = ROPEKIND_Entering;
  // Gives SaveCheckpoint a place from before the rope for as long as the entry runs.
  if (FGloam3CRopeMove* Move = GetRopeMove(Controller); Move && Pawn) Move->ExitLocation = Pawn->Location;
}

// The sub-machine's states receive the move as their context, unlike the composite, which holds
// the controller. Mixing the two up would reinterpret one type as the other.
void FGloam3CState_RopeComposite::SetupSubMachine(FGameStateMachine& _SubMachine) {
  FGloam3CRopeMove* Move = GetRopeMove(GetController());
  if (Move) {
    _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CState_Rope>(), reinterpret_cast<QWORD>(Move),
                                            static_cast<DWORD>(FGloam3CState_Rope::StaticStateTypeId())},
                      nullptr, GLOAM_RopeSubMachineArena);
  } else {
    // Without the rope move there is nothing to run: the composite ends at once.
    _SubMachine.Start(FGameStateMachineDesc{&ConstructGameState<FGameTerminalState>}, nullptr, GLOAM_RopeSubMachineArena);
  }
}

void FGloam3CState_RopeComposite::OnExit() {
  // The rope machine's states leave first, innermost first; a second exit finds it stopped.
  FGameCompositeState::OnExit();
  FGloam3CController* Controller = GetController();
  if (!Controller) return;
  Controller->SetRestoreFlag();
  // A checkpoint taken from now on holds no rope.
  Controller->CurrentMoveKind = 0;
}

// Input actions are tried first, and a nonzero result ends the handling. Anything else goes on to
// the base class.
INT FGloam3CState_RopeComposite::HandleEvent(const FGameStateEvent& _Event) {
  if (const INT Result = RouteInputAction(_Event)) return Result;
  return FGameCompositeState::HandleEvent(_Event);
}

// Returns 1 for an action that is used up here and 0 for one that others may handle.
INT FGloam3CState_RopeComposite::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  const FName Action = _Event.mAction;
  FGloam3CController* Controller = GetController();
  if (Action == ROPE_NAME("GhostMode_Toggle")) {
    const FGloam3CRoute& Ghost = GetGloam3CMoveRoute(ROUTE_Ghost);
    // The toggle counts as handled even when no ghost route is registered; it just has no effect
    // then.
    if (Ghost.Factory) SetPendingTransition(Ghost.Factory, Ghost.TypeId, Controller);
    return 1;
  }
  if (Action == ROPE_NAME("Rope_Enter") || Action == ROPE_NAME("Rope_Exit") || Action == ROPE_NAME("Rope_Slide")) {
    // The input is only noted. The rope states read it in CheckTransition, and a later input
    // before then replaces it.
    if (FGloam3CRopeMove* Move = GetRopeMove(Controller)) Move->PendingInput = Action;
    return 1;
  }
  if (Action == ROPE_NAME("Death")) {
    if (Controller) Controller->DeathKind = 3;
    if (AGloamPawn_Hero* Pawn = HeroOf(Controller)) Pawn->StartDeathSequence();
    return 1;
  }
  return 0;
}

// Acts only when the base class has no transition of its own and the sub-machine is done.
void FGloam3CState_RopeComposite::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGameCompositeState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory || !IsDone()) return;
  // The rope machine has ended: the hero falls or walks on.
  FGloam3CController* Controller = GetController();
  const AGloamPawn_Hero* Pawn = HeroOf(Controller);
  const QWORD Context = reinterpret_cast<QWORD>(Controller);
  // The pawn's physics carries the outcome: the exit states set PHYS_Falling, so a hero still in
  // the air goes on to the fall, while one who has landed in the meantime goes to the default
  // state.
  if (Pawn && Pawn->Physics == PHYS_Falling) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CFallState>(), Context);
  } else {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), Context);
  }
}

// ----------------------------------------------------------------------------------------------
// What the rope states share.

AGloamPawn_Hero* FGloam3CRopeState::GetPawn() const {
  const FGloam3CRopeMove* Move = GetMove();
  return Move ? Move->Pawn : nullptr;
}

// Never needs a null check by the states: without a move the class defaults are used.
const UGloamRopeSettings* FGloam3CRopeState::GetSettings() const {
  const FGloam3CRopeMove* Move = GetMove();
  return Move ? Move->GetSettings() : GetDefault<UGloamRopeSettings>();
}

// Writes an animation variable on the hero's mesh and does nothing without one, so the states can
// run for a hero who has no animation.
void FGloam3CRopeState::SetVariable(const TCHAR* _Name, INT _Value) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn && Pawn->Mesh) Pawn->Mesh->SetAnimVariableInt(FName(_Name), _Value);
}

// The value's type picks the overload: 1 writes an integer variable and 1.f a float one.
void FGloam3CRopeState::SetVariable(const TCHAR* _Name, FLOAT _Value) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn && Pawn->Mesh) Pawn->Mesh->SetAnimVariable(FName(_Name), _Value);
}

// Writes to the first skeletal mesh component of the rope's actor and stops there, so further
// meshes keep their values.
void FGloam3CRopeState::SetRopeVariable(const FGloamRopeAttachment& _Rope, const TCHAR* _Name, INT _Value) const {
  AActor* Actor = _Rope.GetActor();
  if (Actor) for (UActorComponent* Component : Actor->Components) {
    if (USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(Component)) {
      Mesh->SetAnimVariableInt(FName(_Name), _Value);
      return;
    }
  }
}

// Animation notifies are offered to the state's OnAnimNotify first. A result of 0 lets the event
// go on to the base class, so a state has to return 1 for a notify it has used.
INT FGloam3CRopeState::HandleEvent(const FGameStateEvent& _Event) {
  FName Notify;
  if (GetVNNotifyName(_Event, Notify)) {
    if (const INT Result = OnAnimNotify(Notify)) return Result;
  }
  return FGloam3CState::HandleEvent(_Event);
}

// Compares the exact type of the direct child; a derived state or a grandchild does not count.
template <class T> UBOOL FGloam3CRopeState::IsActiveChild() const {
  const FGameState* Child = GetChild();
  return Child && Child->GetStateTypeId() == T::StaticStateTypeId();
}

// Opens a state below this one, which stays active. The move is handed on as the context, as the
// child expects.
template <class T> void FGloam3CRopeState::Push(FGameStateTransition& _Out) const {
  _Out = FGameStateTransition::OpenChild(Gloam3CFactory<T>(), reinterpret_cast<QWORD>(GetMove()));
}

// Ends this state and puts the new one in its place, with the same context.
template <class T> void FGloam3CRopeState::Replace(FGameStateTransition& _Out) const {
  _Out = FGameStateTransition::Replace(Gloam3CFactory<T>(), reinterpret_cast<QWORD>(GetMove()));
}

// ----------------------------------------------------------------------------------------------
// The root.

void FGloam3CState_Rope::OnEnter() {
  FGloam3CRopeState::OnEnter();
  FGloam3CRopeMove* Move = GetMove();
  if (!Move) return;
  // Clears what an earlier rope may have left in the move, so no old input or injury acts on this
  // one.
  Move->PendingInput = NAME_None;
  Move->bHurt = 0;
  Move->bBusy = 0;
  if (Move->Controller) Move->Controller->DesiredVelocity = FVector();
  SetVariable(TEXT("Rope_bActive"), 1);
  if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->ApplyMaterialSlotParams(FALSE);
}

// The rope is released before Reset, because Reset clears the attachment through which its actor
// is found.
void FGloam3CState_Rope::OnExit() {
  FGloam3CRopeMove* Move = GetMove();
  if (!Move) return;
  SetRopeVariable(Move->CurrentRope, TEXT("Rope_bRigid"), 0);
  Move->Reset();
  SetAimRotationMode(GetPawn(), 0.f, FALSE);
  SetVariable(TEXT("Rope_bActive"), 0);
  if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->ApplyMaterialSlotParams(TRUE);
}

// Opens the entry once. The entry, on-rope and exit states replace each other as the one child, so
// a finished child means that the hero has left the rope, and the terminal state reports that to
// the composite.
void FGloam3CState_Rope::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CRopeState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const FGameState* Child = GetChild();
  if (!Child) {
    Push<FGloam3CState_RopeEntry>(_Out);
  } else if (Child->IsDone()) {
    _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
  }
}

void FGloam3CState_Rope::PostUpdate(FLOAT /*_DeltaTime*/) {
  // An input is served in the tick it arrives only.
  if (FGloam3CRopeMove* Move = GetMove()) Move->PendingInput = NAME_None;
}

// ----------------------------------------------------------------------------------------------
// The entry.

void FGloam3CState_RopeEntry::OnEnter() {
  FGloam3CRopeState::OnEnter();
  FGloam3CRopeMove* Move = GetMove();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Move || !Pawn) return;
  Move->EntryEndNotify = NAME_None;
  // TargetRope has to be still valid at this point. If it is not, the terminal state ends this
  // child, and with it the whole rope machine.
  if (!Move->TargetRope.IsValid()) {
    // Nothing to enter.
    SetPendingTransition(&ConstructGameState<FGameTerminalState>, FGameTerminalState::StaticStateTypeId());
    return;
  }
  // Flying takes gravity off the hero, so he does not drop while he is moved onto the rope or
  // hangs from it.
  Pawn->SetPhysics(PHYS_Flying, nullptr, FVector::UpVector);
  // Order matters: the old rope has to be copied before CurrentRope is overwritten. OnExit needs
  // it to release its rigid pose, and the valid flag tells that the hero comes from another rope.
  Move->PreviousRope = Move->CurrentRope;
  Move->bEntryFromRope = Move->CurrentRope.IsValid() ? 1 : 0;
  Move->CurrentRope = Move->TargetRope;
  Move->RopeActor = Move->CurrentRope.GetActor();
  Move->RopeConfig = FindRopeConfig(Move->RopeActor);
  SetAimRotationMode(Pawn, 1.f, FALSE);
  if (FGloam3CController* Controller = Move->Controller; Controller && Move->RopeConfig) {
    // The view keeps within the rope's yaw range while the hero is on it (the state that follows
    // the rope writes its own limits again).
    Controller->ViewLimits[2] = Gloam3CDegreesToRotatorUnits(Move->RopeConfig->mMinYaw);
    Controller->ViewLimits[3] = Gloam3CDegreesToRotatorUnits(Move->RopeConfig->mMaxYaw);
    Controller->ViewFlags |= 1u;
  }
  // Zero stands for no ground found, which CheckTransition treats as a jump entry.
  Move->GroundPoint = FVector();
  const FGloamTraversalEdge& Edge = Move->CurrentRope.Target.Edge;
  if (UWorld* World = Pawn->GetWorld()) {
    // Points from the top to the bottom, since the target's ends were ordered with the higher one
    // first. The trace thus starts at the rope's lower end and goes on along it.
    const FVector Direction = (Edge.End - Edge.Start).SafeNormal();
    FCheckResult Hit;
    if (!World->SingleLineCheck(Hit, Pawn, Edge.End + Direction * GroundProbeLength, Edge.End, TRACE_World | TRACE_Blocking,
                                FVector())) {
      Move->GroundPoint = Hit.Location;
    }
  }
  // Rope_iState tells the animation tree the phase: 0 hold, 1 move, 2 entry, 3 exit. Each of these
  // states writes its own value in OnEnter.
  SetVariable(TEXT("Rope_iState"), 2);
  if (USkeletalMeshComponent* Mesh = Pawn->Mesh; Mesh && Mesh->AnimTree.IsInitialized()) {
    const INT Node = Mesh->AnimTree.FindNodeByName(ROPE_NAME("//Rope_EntryBlend"));
    if (Node != INDEX_NONE) Mesh->AnimTree.GetInstance(Node).Flags |= ANIMNODEF_NoBlend;
  }
  SetRopeVariable(Move->CurrentRope, TEXT("Rope_bRigid"), 1);
  SetRopeVariable(Move->CurrentRope, TEXT("Rope_bPlayDeploy"), 0);
}

// Finishes the entry's use of the two ropes and of the request.
void FGloam3CState_RopeEntry::OnExit() {
  FGloam3CRopeMove* Move = GetMove();
  if (!Move) return;
  // The rope the hero came from stays rigid until the transfer is over, so it does not start to
  // move while he is still leaving it.
  if (Move->bEntryFromRope) SetRopeVariable(Move->PreviousRope, TEXT("Rope_bRigid"), 0);
  if (Move->Controller) Move->Controller->DesiredVelocity = FVector();
  // From here on a search may return any rope again; with the request left set, CanUseRopeInput
  // would refuse the others.
  Move->RequestedRope = nullptr;
}

// Only notes the end of the animation; CheckTransition turns it into the change to RopeOn.
INT FGloam3CState_RopeEntry::OnAnimNotify(FName _Notify) {
  if (_Notify != NAME_RopeEnd) return 0;
  if (FGloam3CRopeMove* Move = GetMove()) Move->EntryEndNotify = _Notify;
  return 1;
}

// Chooses the kind of entry once, then waits for it to end. The order of the tests is the
// precedence: a rope resumed from a checkpoint comes before a change of rope, and both before the
// height of the ground.
void FGloam3CState_RopeEntry::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CRopeState::CheckTransition(_Out, _DeltaTime);
  FGloam3CRopeMove* Move = GetMove();
  if (_Out.Factory || !Move) return;
  const FGameState* Child = GetChild();
  if (!Child) {
    if (Move->RequestedRope) {
      Push<FGloam3CState_RopeEntryStart>(_Out);
    } else if (Move->bEntryFromRope) {
      Push<FGloam3CState_RopeEntryFromRope>(_Out);
    } else if (Move->GroundPoint.IsZero() || Abs(Move->GroundPoint.Z - Move->GetMeshFloorHeight()) >= JumpEntryHeight) {
      // With a floor at 104 and ground at 100 the gap is 4 and the hero steps on from the ground;
      // ground at 92 makes it 12 and he jumps.
      Push<FGloam3CState_RopeEntryJump>(_Out);
    } else {
      Push<FGloam3CState_RopeEntryGround>(_Out);
    }
    return;
  }
  // Two ways to end: the notify of the entry animation, or a child that reports itself done
  // because it was placed without one.
  if (Move->EntryEndNotify != NAME_RopeEnd && !Child->IsDone()) return;
  Replace<FGloam3CState_RopeOn>(_Out);
}

// The placement onto the rope: the scripted move takes the hero to the grab point (lowered by
// his half height), facing the rope, over the start animation's length.
static UBOOL PlaceOnRope(FGloam3CRopeMove& _Move, FName _StartNode, UBOOL& _bOutNoAnimation) {
  AGloamPawn_Hero* Pawn = _Move.Pawn;
  FGloam3CScriptedMove* Scripted = GetScriptedMove(_Move.Controller);
  // FALSE means not yet, and the caller asks again at its next check. On TRUE the scripted move is
  // filled in and ready to run.
  if (!Pawn || !Scripted) return FALSE;
  FLOAT Length = 0.f;
  _bOutNoAnimation = _StartNode.IsNone();
  if (!_StartNode.IsNone()) {
    const INT Node = FindHeroNode(Pawn, _StartNode);
    if (Node == INDEX_NONE) {
      // A hero without the rope's animations is placed at once rather than held forever.
      _bOutNoAnimation = TRUE;
    } else if (!(Pawn->Mesh->AnimTree.GetInstance(Node).Flags & ANIMNODEF_Relevant)) {
      // The tree has not reached the start node yet. Waiting here lets the movement begin together
      // with its animation.
      return FALSE;
    } else {
      Length = GetNodeLength(Pawn, Node);
    }
  }
  Scripted->ResetBlendedLocationRotation();
  // Stays 0 without a start node, so the hero is placed without a timed movement.
  Scripted->Duration = Length;
  // A grab point at 860 and a half height of 90 give a target of 770.
  const FVector Target = _Move.CurrentRope.GrabPoint - FVector(0.f, 0.f, Pawn->CylinderComponent ? Pawn->CylinderComponent->CollisionHeight : 0.f);
  Scripted->TargetLocation = Target;
  const FVector MeshLocation = Pawn->Location + (Pawn->Mesh ? Pawn->Mesh->Translation : FVector());
  FVector Facing = Target - MeshLocation;
  Facing.Z = 0.f;
  // Less than a hundredth of a unit of horizontal distance gives no usable direction, so the hero
  // keeps his rotation. Otherwise only the yaw is taken, which keeps him upright.
  Scripted->TargetRotation = Facing.SizeSquared() < 1e-4f ? Pawn->Rotation : FRotator(0, Facing.Rotation().Yaw, 0);
  Scripted->MoveFlags |= FGloam3CScriptedMove::bRotate;
  // The view turns over half the placement, 0.6 s for an animation of 1.2 s. It is left alone when
  // no animation plays.
  if (!_StartNode.IsNone() && !_bOutNoAnimation) SetAimRotationMode(Pawn, Length * 0.5f, TRUE);
  return TRUE;
}

// Tries the placement at each check until it succeeds, then opens the scripted move as the child.
// Once there is a child nothing more is done here, so the placement is not started twice.
void FGloam3CState_RopeEntryKind::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  _Out = FGameStateTransition();
  FGloam3CRopeMove* Move = GetMove();
  if (GetChild() || !Move) return;
  UBOOL bNoAnimation = FALSE;
  if (PlaceOnRope(*Move, GetStartNode(), bNoAnimation)) {
    bPlacedWithoutAnimation = bNoAnimation;
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CScriptedMoveState>(), reinterpret_cast<QWORD>(Move->Controller));
    return;
  }
  FGloam3CRopeState::CheckTransition(_Out, _DeltaTime);
}

// Applies only to a placement without animation, which ends with its scripted move. With an
// animation this stays FALSE, and the RopeEnd notify kept by RopeEntry ends the entry.
UBOOL FGloam3CState_RopeEntryKind::IsDone() const { return bPlacedWithoutAnimation && IsChildFinished(); }

void FGloam3CState_RopeEntryGround::OnEnter() {
  FGloam3CState_RopeEntryKind::OnEnter();
  // Rope_iEntryType selects the entry animation: 0 from the ground, 1 by a jump, 2 from another
  // rope, 3 for a rope that is resumed.
  SetVariable(TEXT("Rope_iEntryType"), 0);
}
FName FGloam3CState_RopeEntryGround::GetStartNode() const { return ROPE_NAME("//Rope_GroundEntryStart"); }

void FGloam3CState_RopeEntryJump::OnEnter() {
  FGloam3CState_RopeEntryKind::OnEnter();
  SetVariable(TEXT("Rope_iEntryType"), 1);
  if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->EmitStimulus(LeapStimulus);
}
FName FGloam3CState_RopeEntryJump::GetStartNode() const { return ROPE_NAME("//Rope_JumpEntryStart"); }

void FGloam3CState_RopeEntryFromRope::OnEnter() {
  FGloam3CState_RopeEntryKind::OnEnter();
  SetVariable(TEXT("Rope_iEntryType"), 2);
  if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->EmitStimulus(LeapStimulus);
}
FName FGloam3CState_RopeEntryFromRope::GetStartNode() const { return ROPE_NAME("//Rope_RopeToRopeEntryStart"); }

void FGloam3CState_RopeEntryStart::OnEnter() {
  FGloam3CState_RopeEntryKind::OnEnter();
  SetVariable(TEXT("Rope_iEntryType"), 3);
  UBOOL bNoAnimation = FALSE;
  // Fills the scripted move right away with no start node, thus with a duration of 0. The result
  // is not needed here; opening the scripted state is left to the entry kind's CheckTransition.
  if (FGloam3CRopeMove* Move = GetMove()) PlaceOnRope(*Move, NAME_None, bNoAnimation);
}

// ----------------------------------------------------------------------------------------------
// On the rope.

void FGloam3CState_RopeOn::OnEnter() {
  FGloam3CRopeState::OnEnter();
  FGloam3CRopeMove* Move = GetMove();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Move || !Pawn) return;
  // From now on a checkpoint stores the pawn's own location and loading it takes the rope again.
  if (Move->Controller) Move->Controller->CurrentMoveKind = ROPEKIND_On;
  Move->ExitLocation = Pawn->Location;
  // Starts the speed measurement in PostUpdate here; an old location would read as a sudden burst
  // of speed.
  Move->LastPawnLocation = Pawn->Location;
  ShowPrompt(TEXT("CA_RopeSlide"), TRUE);
  const UGloamHeroSoundSettings* Sounds = Pawn->mHeroSettings ? Pawn->mHeroSettings->mSoundSettingsRef : nullptr;
  // The playing id is kept so that OnExit can stop just this sound.
  if (Sounds && Sounds->mRopeEvent) Move->SoundPlayingId = UGloamAudioDevice::PostSoundEvent(Pawn, Sounds->mRopeEvent, NAME_None);
}

// Also runs when the hero changes to another rope, so prompts, the hurt pose and the sound are
// ended here and set up afresh by the next OnEnter.
void FGloam3CState_RopeOn::OnExit() {
  FGloam3CRopeMove* Move = GetMove();
  if (!Move) return;
  Move->bHurt = 0;
  SetVariable(TEXT("Rope_bHurt"), 0);
  SetVariable(TEXT("Rope_iRotationDir"), 0);
  ShowPrompt(TEXT("CA_RopeSlide"), FALSE);
  ShowPrompt(TEXT("CA_RopeExit"), FALSE);
  // An id of 0 means that nothing is playing. Clearing it after the stop keeps a second exit from
  // stopping it again.
  if (Move->SoundPlayingId) {
    AK::SoundEngine::StopPlayingID(Move->SoundPlayingId);
    Move->SoundPlayingId = 0;
  }
}

// Works out whether the hero is at an end of the rope; this state's transitions and those of the
// hold and move states read the two flags.
void FGloam3CState_RopeOn::Update(FLOAT /*_DeltaTime*/) {
  FGloam3CRopeMove* Move = GetMove();
  if (!Move) return;
  const UGloamRopeSettings* Settings = GetSettings();
  const FLOAT Floor = Move->GetMeshFloorHeight();
  const FGloamTraversalEdge& Edge = Move->CurrentRope.Target.Edge;
  // The offset is the reach above the floor: with the top at 1000 and an offset of 50 the hero is
  // at the top from a floor of 950. The small tolerance absorbs rounding.
  Move->bAtTop = Floor + Settings->mGrabOffset >= Edge.Start.Z - 1e-4f ? 1 : 0;
  Move->bAtBottom = Floor <= Edge.End.Z + 1e-4f ? 1 : 0;
  if (Move->bHurt && (Settings->mRopeFlags & UGloamRopeSettings::ROPESET_SlideWhenHurt)) {
    // Written on each update while he is hurt, over any input of the player, because the root
    // clears the pending input every tick. The RopeHurtEnd notify stops it.
    Move->PendingInput = ROPE_NAME("Rope_Slide");
  }
}

// Ends the hurt pose and the block it may have put on input. Until this notify comes, or the hero
// leaves the state, both stay in force.
INT FGloam3CState_RopeOn::OnAnimNotify(FName _Notify) {
  if (_Notify != ROPE_NAME("RopeHurtEnd")) return 0;
  if (FGloam3CRopeMove* Move = GetMove()) {
    Move->bHurt = 0;
    Move->bBusy = 0;
  }
  SetVariable(TEXT("Rope_bHurt"), 0);
  return 1;
}

// Watches for hits among the pawn's events. Such an event is used up here even when it hurts
// nobody, and the rest go on to the shared handling.
INT FGloam3CState_RopeOn::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    if (const FGloam3CEvent_HitApplied* Hit = PawnEvent->mEvent ? PawnEvent->mEvent->As<FGloam3CEvent_HitApplied>() : nullptr) {
      FGloam3CRopeMove* Move = GetMove();
      const AGloamPawn_Hero* Pawn = GetPawn();
      const UGloamHealthComponent* Health = Pawn ? Pawn->mHealthComponent : nullptr;
      const FLOAT Amount = Hit->mHit ? Hit->mHit->HitTypeSource.Damage : 0.f;
      // A hit without damage, or on a hero with no health left, does not start the hurt pose.
      if (Move && Amount > 0.f && Health && Health->mHealth > 0.f) {
        Move->bHurt = 1;
        SetVariable(TEXT("Rope_bHurt"), 1);
        // Whether being hurt blocks climbing, swinging and leaving is up to the settings. Sliding
        // is tested before bBusy and goes on regardless.
        Move->bBusy = (GetSettings()->mRopeFlags & UGloamRopeSettings::ROPESET_HurtBlocks) ? 1 : 0;
      }
      return 1;
    }
  }
  return FGloam3CRopeState::HandleEvent(_Event);
}

// Keeps a child open and turns the pending input into a change of state. Without a valid rope it
// goes back to the entry, which ends the machine if there is no target either.
void FGloam3CState_RopeOn::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CRopeState::CheckTransition(_Out, _DeltaTime);
  FGloam3CRopeMove* Move = GetMove();
  if (_Out.Factory || !Move) return;
  if (!Move->CurrentRope.IsValid()) {
    Replace<FGloam3CState_RopeEntry>(_Out);
    return;
  }
  if (!GetChild()) {
    Push<FGloam3CState_RopeHold>(_Out);
    return;
  }
  const FName Pending = Move->PendingInput;
  // Comes before the bBusy test, so a hurt hero who slides to the bottom can still leave the rope.
  if (Pending == ROPE_NAME("Rope_Slide") && Move->bAtBottom) {
    Replace<FGloam3CState_RopeExit>(_Out);
  } else if (Move->bBusy) {
    return;
  } else if (Pending == ROPE_NAME("Rope_Enter")) {
    // Relies on CanUseRopeInput having set TargetRope for this input; the entry's OnEnter ends the
    // machine without it.
    Replace<FGloam3CState_RopeEntry>(_Out);
  } else if (Pending == ROPE_NAME("Rope_Exit")) {
    Replace<FGloam3CState_RopeExit>(_Out);
  }
}

// Turns the hero around the rope from the camera input, then measures his speed. The yaw limits
// come first and the turn rate second, so that a correction back into the range is also spread
// over several ticks.
void FGloam3CState_RopeOn::PostUpdate(FLOAT _DeltaTime) {
  FGloam3CRopeMove* Move = GetMove();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Move || !Pawn) return;
  const UGloamRopeSettings* Settings = GetSettings();
  FRotator Swing;
  if (!Move->bBusy) {
    UGloamActionMapManager* Maps = GetActionMaps(Pawn);
    const FLOAT Yaw = Maps ? Maps->GetAnalogAction(ROPE_NAME("Camera_Yaw")) : 0.f;
    const FLOAT Pitch = Maps ? Maps->GetAnalogAction(ROPE_NAME("Camera_Pitch")) : 0.f;
    // Sideways input must outweigh the vertical one. With equal or no input the swing stays zero.
    if (Abs(Yaw) > Abs(Pitch)) {
      const FRotator Input = Pawn->GetViewRotationInput(_DeltaTime);
      Swing = FRotator((INT)(Input.Pitch * Settings->mSwingFactor), (INT)(Input.Yaw * Settings->mSwingFactor),
                       (INT)(Input.Roll * Settings->mSwingFactor));
    }
  }
  const UGloamRopeConfigData* Config = Move->RopeConfig;
  if (Config && Config->bRestrictYaw) {
    // The limits are relative to the direction of the rope's edge normal, not to the world, so the
    // same config works for a rope facing any way.
    const INT RelativeYaw = Pawn->Rotation.Yaw - Move->CurrentRope.Target.Edge.Normal.Rotation().Yaw;
    Swing = LimitRopeSwing(Swing, RelativeYaw, Config->mMinYaw, Config->mMaxYaw, Settings->mSwingMargin);
  }
  INT Direction = 0;
  if (Swing.Yaw != 0) {
    Swing = ClampRopeSwing(Swing, _DeltaTime, Settings->mTurnRate);
    // 2 for a positive yaw, 1 for a negative one, and 0 when he does not turn.
    Direction = Swing.Yaw > 0 ? 2 : 1;
  }
  Move->SwingRotation = Swing;
  SetVariable(TEXT("Rope_iRotationDir"), Direction);
  if (Swing.Yaw != 0) Pawn->SetRotation(FRotator(Pawn->Rotation.Pitch, Pawn->Rotation.Yaw + Swing.Yaw, Pawn->Rotation.Roll));
  const FLOAT Speed = _DeltaTime > 0.f ? (Pawn->Location - Move->LastPawnLocation).Size() / _DeltaTime : 0.f;
  // A speed of 250 units per second gives 0.25, and 1000 or more gives 1. A step of no time counts
  // as standing still.
  Move->SwingIntensity = Clamp(Speed * 0.001f, 0.f, 1.f);
  Move->LastPawnLocation = Pawn->Location;
  // Shown only while a search has found a place to get off; PostMachineUpdate clears that target
  // again, so it has to be found anew to keep the prompt.
  ShowPrompt(TEXT("CA_RopeExit"), Move->ExitRope.IsValid());
}

// ----------------------------------------------------------------------------------------------
// Holding and moving.

void FGloam3CState_RopeHold::OnEnter() {
  FGloam3CRopeState::OnEnter();
  SetVariable(TEXT("Rope_iState"), 0);
  // Rope_iMoveType is 0 at rest, 1 climbing up, 2 climbing down and 3 sliding.
  SetVariable(TEXT("Rope_iMoveType"), 0);
  SetVariable(TEXT("Rope_fRotationScale"), GetSettings()->mRotationScale);
}

// Undoes the mode that PostUpdate may have set, so the next state's animation does not turn the
// actor.
void FGloam3CState_RopeHold::OnExit() {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn && Pawn->Mesh) Pawn->Mesh->RootMotionRotationMode = RMRM_Ignore;
}

// The animation may turn the actor only while he swings. SwingRotation comes from the parent's
// PostUpdate.
void FGloam3CState_RopeHold::PostUpdate(FLOAT /*_DeltaTime*/) {
  const FGloam3CRopeMove* Move = GetMove();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Move && Pawn && Pawn->Mesh) Pawn->Mesh->RootMotionRotationMode = Move->SwingRotation.Yaw != 0 ? RMRM_RotateActor : RMRM_Ignore;
}

INT FGloam3CState_RopeHold::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    if (PawnEvent->mEvent && PawnEvent->mEvent->As<FGloam3CEvent_RootMotion>()) {
      const FGloam3CRopeMove* Move = GetMove();
      // Takes over the rotation the pawn has now, so the controller does not steer him back
      // against the turn. The event still goes on to the shared handling.
      if (Move && Move->Controller && Move->Pawn) Move->Controller->DesiredRotation = Move->Pawn->Rotation;
    }
  }
  return FGloam3CRopeState::HandleEvent(_Event);
}

// The slide is served before the bBusy test, so a hurt hero can be made to slide. The stick counts
// only towards an end he has not reached yet; at rest he stays in this state.
void FGloam3CState_RopeHold::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CRopeState::CheckTransition(_Out, _DeltaTime);
  const FGloam3CRopeMove* Move = GetMove();
  if (_Out.Factory || !Move) return;
  if (Move->PendingInput == ROPE_NAME("Rope_Slide")) {
    Replace<FGloam3CState_RopeMove>(_Out);
    return;
  }
  if (Move->bBusy) return;
  const FLOAT Stick = GetForwardStick(GetPawn());
  if ((Stick > 0.f && !Move->bAtTop) || (Stick < 0.f && !Move->bAtBottom)) Replace<FGloam3CState_RopeMove>(_Out);
}

void FGloam3CState_RopeMove::OnEnter() {
  FGloam3CRopeState::OnEnter();
  FGloam3CRopeMove* Move = GetMove();
  if (!Move) return;
  // The only place that clears the notify. Once a climb loop has ended, the climb states count as
  // done until the hero has gone through the hold state and come back.
  Move->LoopEndNotify = NAME_None;
  Move->SwingRotation = FRotator();
  // Without this the ratio of the previous climb could end the new one at once.
  Move->ClimbRatio = 0.f;
  // The movement along the rope comes from the animation's root motion; OnExit turns it off again.
  if (AGloamPawn_Hero* Pawn = GetPawn(); Pawn && Pawn->Mesh) Pawn->Mesh->RootMotionMode = RMM_Accel;
  SetVariable(TEXT("Rope_iState"), 1);
}

void FGloam3CState_RopeMove::OnExit() {
  if (AGloamPawn_Hero* Pawn = GetPawn(); Pawn && Pawn->Mesh) Pawn->Mesh->RootMotionMode = RMM_Ignore;
}

INT FGloam3CState_RopeMove::OnAnimNotify(FName _Notify) {
  if (_Notify != NAME_RopeEnd) return 0;
  if (FGloam3CRopeMove* Move = GetMove()) Move->LoopEndNotify = _Notify;
  return 1;
}

// Refreshes the ratio that the climb states compare with their limits. The slide clears the node
// name, so its ratio stays 0.
void FGloam3CState_RopeMove::PostUpdate(FLOAT /*_DeltaTime*/) {
  FGloam3CRopeMove* Move = GetMove();
  if (!Move) return;
  Move->ClimbRatio = Move->ClimbNodeName.IsNone() ? 0.f : GetNodePlayRatio(GetPawn(), Move->ClimbNodeName);
  SetVariable(TEXT("Rope_fClimbCurrentAnimRatio"), Move->ClimbRatio);
}

// Picks the child from the input in order of precedence: slide, then hurt, then the stick. A child
// that is already the right one is not opened again, which would restart its animation.
void FGloam3CState_RopeMove::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CRopeState::CheckTransition(_Out, _DeltaTime);
  const FGloam3CRopeMove* Move = GetMove();
  if (_Out.Factory || !Move) return;
  // The slide lasts while its input comes.
  if (Move->PendingInput == ROPE_NAME("Rope_Slide")) {
    if (!IsActiveChild<FGloam3CState_RopeSlide>()) Push<FGloam3CState_RopeSlide>(_Out);
    return;
  }
  if (Move->bBusy) {
    Replace<FGloam3CState_RopeHold>(_Out);
    return;
  }
  const FLOAT Stick = GetForwardStick(GetPawn());
  if (Stick > 0.f && !Move->bAtTop && !IsActiveChild<FGloam3CState_RopeClimbUp>()) {
    Push<FGloam3CState_RopeClimbUp>(_Out);
    return;
  }
  // Reached with the stick released, with an upward climb already running, or at the bottom.
  if (!(Stick < 0.f) || Move->bAtBottom) {
    const FGameState* Child = GetChild();
    // Away from the ends a running climb is played to its end before the hero holds. With the
    // stick kept up he therefore climbs loop by loop, passing through the hold state in between.
    if ((!Child || !Child->IsDone()) && !Move->bAtTop && !Move->bAtBottom) return;
    Replace<FGloam3CState_RopeHold>(_Out);
    return;
  }
  // With the stick kept down the same child simply stays until the stick is let go or the bottom
  // is reached.
  if (!IsActiveChild<FGloam3CState_RopeClimbDown>()) Push<FGloam3CState_RopeClimbDown>(_Out);
}

// Ends at the notify or when the animation has played as far as the rope's config allows. With a
// limit of 0.8 a ratio of 0.79 goes on and 0.8 ends it; without a config the limit is the whole
// animation.
UBOOL FGloam3CState_RopeClimbUp::IsDone() const {
  const FGloam3CRopeMove* Move = GetMove();
  if (!Move || Move->LoopEndNotify == NAME_RopeEnd) return TRUE;
  const FLOAT Limit = Move->RopeConfig ? Move->RopeConfig->mClimbUpLimit : 1.f;
  return !(Limit > Move->ClimbRatio);
}

void FGloam3CState_RopeClimbUp::OnEnter() {
  FGloam3CRopeState::OnEnter();
  // Tells the parent's PostUpdate which node to measure.
  if (FGloam3CRopeMove* Move = GetMove()) Move->ClimbNodeName = ROPE_NAME("//Rope_ClimbUp");
  SetVariable(TEXT("Rope_iMoveType"), 1);
  SetVariable(TEXT("Rope_fClimbUpScale"), GetSettings()->mClimbUpScale);
}

// The same test as for climbing up, with the config's own limit for the way down.
UBOOL FGloam3CState_RopeClimbDown::IsDone() const {
  const FGloam3CRopeMove* Move = GetMove();
  if (!Move || Move->LoopEndNotify == NAME_RopeEnd) return TRUE;
  const FLOAT Limit = Move->RopeConfig ? Move->RopeConfig->mClimbDownLimit : 1.f;
  return !(Limit > Move->ClimbRatio);
}

void FGloam3CState_RopeClimbDown::OnEnter() {
  FGloam3CRopeState::OnEnter();
  if (FGloam3CRopeMove* Move = GetMove()) Move->ClimbNodeName = ROPE_NAME("//Rope_ClimbDown");
  SetVariable(TEXT("Rope_iMoveType"), 2);
  SetVariable(TEXT("Rope_fClimbDownScale"), GetSettings()->mClimbDownScale);
}

void FGloam3CState_RopeSlide::OnEnter() {
  FGloam3CRopeState::OnEnter();
  // The slide has no loop to measure, so the name left by a climb is cleared.
  if (FGloam3CRopeMove* Move = GetMove()) Move->ClimbNodeName = NAME_None;
  SetVariable(TEXT("Rope_iMoveType"), 3);
  SetVariable(TEXT("Rope_fSlideScale"), GetSettings()->mSlideScale);
  // Marks the prompt as active for as long as the slide runs; OnExit sets it back.
  if (UGloamUIContextualActionsComponent* Actions = GetContextualActions()) Actions->UpdateAction(ROPE_NAME("CA_RopeSlide"), 1);
}

void FGloam3CState_RopeSlide::OnExit() {
  if (UGloamUIContextualActionsComponent* Actions = GetContextualActions()) Actions->UpdateAction(ROPE_NAME("CA_RopeSlide"), 0);
}

// ----------------------------------------------------------------------------------------------
// Leaving.

void FGloam3CState_RopeExit::OnEnter() {
  FGloam3CRopeState::OnEnter();
  FGloam3CRopeMove* Move = GetMove();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Move || !Pawn) return;
  // The height a fall from the rope is measured from.
  Pawn->mHangFeetHeight = Pawn->GetFeetLocation().Z;
  // The hero no longer counts as being on a rope, though the root's OnExit still needs the
  // attachment to release the rope's rigid pose.
  Move->CurrentRope.SetValid(FALSE);
  Move->ExitEndNotify = NAME_None;
  if (Move->Controller) Move->Controller->CurrentMoveKind = ROPEKIND_Leaving;
  // While he is leaving, a checkpoint stores this place rather than wherever he has fallen to.
  Move->ExitLocation = Pawn->Location;
  SetVariable(TEXT("Rope_iState"), 3);
  SetAimRotationMode(Pawn, 0.5f, TRUE);
}

INT FGloam3CState_RopeExit::OnAnimNotify(FName _Notify) {
  if (_Notify != NAME_RopeEnd) return 0;
  if (FGloam3CRopeMove* Move = GetMove()) Move->ExitEndNotify = _Notify;
  return 1;
}

// Starts the way off that the pending input asks for and waits for it. The root clears the input
// each tick, so the first check has to see it in the tick of the request.
void FGloam3CState_RopeExit::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CRopeState::CheckTransition(_Out, _DeltaTime);
  const FGloam3CRopeMove* Move = GetMove();
  if (_Out.Factory || !Move) return;
  // A way off that was asked for is started once; while it runs the same input changes nothing.
  if (Move->PendingInput == ROPE_NAME("Rope_Exit")) {
    if (!IsActiveChild<FGloam3CState_RopeExitRelease>()) Push<FGloam3CState_RopeExitRelease>(_Out);
    return;
  }
  if (Move->PendingInput == ROPE_NAME("Rope_Slide")) {
    // The slide off hands over to its fall: both are the one way off.
    if (!IsActiveChild<FGloam3CState_RopeExitSlide>() && !IsActiveChild<FGloam3CState_RopeExitFall>()) {
      Push<FGloam3CState_RopeExitSlide>(_Out);
    }
    return;
  }
  const FGameState* Child = GetChild();
  // With no input pending and no child opened the exit ends at once; otherwise it lasts until the
  // child is done.
  if (Child && !Child->IsDone()) return;
  _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
}

// Having no child counts as done, so the exit also ends when there is no fall request to open the
// fall with.
UBOOL FGloam3CState_RopeExitRelease::IsDone() const {
  const FGameState* Child = GetChild();
  return !Child || Child->IsDone();
}

void FGloam3CState_RopeExitRelease::OnEnter() {
  FGloam3CRopeState::OnEnter();
  // Rope_iExitType is 2 for letting go and 3 for sliding off the end.
  SetVariable(TEXT("Rope_iExitType"), 2);
  // Letting go of the rope: the hero falls from where he hangs.
  if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->SetPhysics(PHYS_Falling, nullptr, FVector::UpVector);
}

// Opens the airborne part of the fall once. Its context is the fall request, not the rope move,
// and carries the exit point that CanUseRopeInput stored.
void FGloam3CState_RopeExitRelease::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CRopeState::CheckTransition(_Out, _DeltaTime);
  const FGloam3CRopeMove* Move = GetMove();
  if (_Out.Factory || !Move || GetChild()) return;
  if (FGloamFallRequest* Fall = GetFallRequest(Move->Controller)) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CFallAirState>(), reinterpret_cast<QWORD>(Fall));
  }
}

void FGloam3CState_RopeExitSlide::OnEnter() {
  FGloam3CRopeState::OnEnter();
  SetVariable(TEXT("Rope_iExitType"), 3);
}

// Lasts until its first check and then hands over to the fall, leaving the exit type it has set
// for the animation.
void FGloam3CState_RopeExitSlide::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CRopeState::CheckTransition(_Out, _DeltaTime);
  if (!_Out.Factory) Replace<FGloam3CState_RopeExitFall>(_Out);
}

// With an animation tree the RopeEnd notify ends the state, even in mid-air. Without one it ends
// once the hero no longer falls.
UBOOL FGloam3CState_RopeExitFall::IsDone() const {
  const FGloam3CRopeMove* Move = GetMove();
  if (!Move || Move->ExitEndNotify == NAME_RopeEnd) return TRUE;
  const AGloamPawn_Hero* Pawn = GetPawn();
  return !HasAnimationTree(Pawn) && Pawn->Physics != PHYS_Falling;
}

void FGloam3CState_RopeExitFall::OnEnter() {
  FGloam3CRopeState::OnEnter();
  // If this still holds when the machine ends, the composite goes on to the fall state instead of
  // the default one.
  if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->SetPhysics(PHYS_Falling, nullptr, FVector::UpVector);
}
