/*
 * Runs the hero's rappel as game states that replace one another under a common parent. The parent
 * opens the start, or the descent when a checkpoint is resumed, and returns to climbing once its
 * child is done. On the rope, control passes between wall descent and free hang as the feet find
 * or lose the wall, while a guided child reshapes the animation's root motion to follow rope and
 * wall. The states share the node handler, which carries the rappel point, the resume data and the
 * current and previous rappel state.
 */
#include "Moves/Gloam3CVNRappelStates.h"

#include "3C/Gloam3CRootState.h"
#include "3C/GloamRope.h"
#include "AkSoundAssets.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CVNClimbStates.h"
#include "Pawn/GloamHero3CEvents.h"

#include "3C/Gloam3CHelpers.h"
#include "UnAkAudioDevice.h"
#include "UnAnimTree.h"
#include "UnCollision.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// The socket index the held climbing item hangs from while the hero rappels.
constexpr BYTE RappelHeldItemSocket = 9;

UBOOL IsRappelAnimEnd(const FGameStateEvent& _Event) {
  FName Notify;
  return GetVNNotifyName(_Event, Notify) && Notify == FName(TEXT("VNRappelAnimEnd"));
}

// The pawn event is only a wrapper, so the tick is looked for in the event it carries; a wrapper
// with nothing inside does not count.
UBOOL IsPawnTick(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  return PawnEvent && PawnEvent->mEvent && PawnEvent->mEvent->As<FGloam3CPawnTickEvent>();
}

UBOOL IsActionActive(const AGloamPawn_Hero* _Pawn, const TCHAR* _Action) {
  const AGloamPlayerController* PC = _Pawn ? _Pawn->FindGloamPlayerController() : nullptr;
  return PC && PC->mActionMapManager && PC->mActionMapManager->IsActionRequested(FName(_Action));
}

UAkEvent* GetRappelSound(const FGloam3CVerticalNavigation* _VN) {
  const UGloam3CSettings_VN* Settings = _VN ? _VN->GetSettings() : nullptr;
  return Settings ? Settings->RappelSound : nullptr;
}


}  // namespace

// Ties VN state values to state types for the parent, the start and the stop; the descent, free
// hang and guided states are given none here.
void RegisterVNRappelStateTypeIds() {
  RegisterVNStateTypeId(VNS_Rappel, FGloam3CState_VNRappel::StaticStateTypeId());
  RegisterVNStateTypeId(VNS_RappelStart, FGloam3CState_VNRappelStart::StaticStateTypeId());
  RegisterVNStateTypeId(VNS_RappelStop, FGloam3CState_VNRappelStop::StaticStateTypeId());
}

// ----------------------------------------------------------------------------------------------
// What the rappel states share.

INT FGloam3CVNRappelState::HandleEvent(const FGameStateEvent& _Event) {
  if (IsPawnTick(_Event)) {
    if (FGloam3CVNNodeHandler* Handler = GetHandler()) {
      // The hands are updated before the event goes further, and a nonzero result ends its
      // handling here.
      if (const INT Result = Handler->UpdateRappelHands()) return Result;
    }
  }
  return FGloam3CVNHandlerState::HandleEvent(_Event);
}

// Has to run before a state reads PreviousRappelState. Going from start to descent leaves the
// start as previous; climbing back then leaves the descent, which is how the start knows it is a
// return. Swapping between wall and free hang records the descent as both current and previous.
void FGloam3CVNRappelState::EnterRappelState(INT _State) {
  FGloam3CVNNodeHandler* Handler = GetHandler();
  if (!Handler) return;
  Handler->PreviousRappelState = Handler->RappelState;
  Handler->RappelState = _State;
  SetVariable(TEXT("VN_eRappelStateCurrent"), _State, TRUE);
}

// Undoes PlaceHeldItem: unless the absolute flags are cleared, the item would ignore the socket
// and stay at its world position.
void FGloam3CVNRappelState::ReattachHeldItem(BYTE _Socket) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Pawn) return;
  // An item left in the world goes back into the socket's frame.
  if (UMeshComponent* Item = Pawn->GetHeldItem(HELDITEM_ClimbItem)) {
    Item->AbsoluteTranslation = 0;
    Item->AbsoluteRotation = 0;
  }
  AttachHeldItem(_Socket);
}

void FGloam3CVNRappelState::PlaceHeldItem(const FVector& _Location, const FRotator& _Rotation) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  UMeshComponent* Item = Pawn ? Pawn->GetHeldItem(HELDITEM_ClimbItem) : nullptr;
  if (!Item) return;
  // With both flags set, the translation and rotation below are read as world values, so the item
  // stays put while the hero it belongs to moves away.
  Item->AbsoluteTranslation = 1;
  Item->AbsoluteRotation = 1;
  Item->SetTranslation(_Location);
  Item->SetRotation(_Rotation);
}

// On FALSE the outputs are not to be relied on; the descent keeps the result in bSocket and checks
// it before using the rotation or location.
UBOOL FGloam3CVNRappelState::GetHeldItemSocket(FVector& _OutLocation, FRotator& _OutRotation) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Pawn || !Pawn->Mesh || !Pawn->mSocketNames.IsValidIndex(RappelHeldItemSocket)) return FALSE;
  return Pawn->Mesh->GetSocketWorldLocationAndRotation(Pawn->mSocketNames(RappelHeldItemSocket), _OutLocation,
                                                       &_OutRotation);
}

// ----------------------------------------------------------------------------------------------
// The rappel parent.

void FGloam3CState_VNRappel::OnEnter() {
  FGloam3CVNHandlerState::OnEnter();
  // Cleared so that OpenVNChildOnce can open a child again on a new rappel.
  ActiveChildTypeId = 0;
  SetVariable(TEXT("VN_eStateCurrent"), (INT)EGloamVNState::VNS_Rappel, TRUE);
  // Both are reset so that a descent left over from an earlier rappel does not make the next start
  // look like a climb back.
  if (FGloam3CVNNodeHandler* Handler = GetHandler()) Handler->RappelState = Handler->PreviousRappelState = VNR_None;
  FGloam3CVerticalNavigation* VN = GetVN();
  if (UAkEvent* Sound = GetRappelSound(VN)) UGloamAudioDevice::PostSoundEvent(GetPawn(), Sound, NAME_None);
  if (VN) VN->SetContext(VNC_Rappel);
}

// Ends the sound posted in OnEnter, finding it by the event's id on the same pawn.
void FGloam3CState_VNRappel::OnExit() {
  UAkEvent* Sound = GetRappelSound(GetVN());
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (Sound && Device && GetPawn()) Device->StopEventOnActor(GetPawn(), Sound->GetEventID());
}

void FGloam3CState_VNRappel::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNHandlerState::CheckTransition(_Out, _DeltaTime);
  // A transition chosen by the base class wins; the rappel adds its own only when there is none.
  if (_Out.Factory) return;
  if (const FGameState* Child = GetChild()) {
    // The rope let go of: back to climbing on the move.
    if (Child->IsDone()) _Out = ReplaceBy<FGloam3CState_VNClimb>(GetVN());
    return;
  }
  // A checkpoint saved on the way down goes straight back onto the rope.
  const FGloam3CVNNodeHandler* Handler = GetHandler();
  const UBOOL bResume = Handler && Handler->bResume;
  OpenVNChildOnce(bResume ? Gloam3CVNChild<FGloam3CState_VNRappelDescend>() : Gloam3CVNChild<FGloam3CState_VNRappelStart>(),
                  ActiveChildTypeId, GetHandler(), _Out);
}

// ----------------------------------------------------------------------------------------------
// The start: onto the rope, or back to its top.

void FGloam3CState_VNRappelStart::OnEnter() {
  FGloam3CVNRappelState::OnEnter();
  ActiveChildTypeId = 0;
  bAnimEnded = 0;
  FGloam3CPlacementTarget* Placement = GetPlacementTarget();
  if (Placement) Placement->Side = 0.f;
  // Shifts the old state into PreviousRappelState, which the test below depends on.
  EnterRappelState(VNR_Start);
  FGloam3CVNNodeHandler* Handler = GetHandler();
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!Handler || !Pawn || !VN) return;
  if (Handler->PreviousRappelState == VNR_Descend) {
    // Back up from the descent: the animation ends where the rope hangs from.
    if (Placement) Placement->SetTarget(VN->GetMostRelevantNodeName(), Handler->RappelPoint, Pawn->Rotation, Pawn->Base, 0);
    // On a return, the rappel point, the planted item and the arms are left as the descent had
    // them.
    return;
  }
  // Where the hero stands now becomes the top of the rappel: the descent measures its climb back
  // from this height, and a return ends here.
  Handler->RappelPoint = Pawn->Location;
  ReattachHeldItem(RappelHeldItemSocket);
  Handler->SetArmsVisible(TRUE);
}

INT FGloam3CState_VNRappelStart::HandleEvent(const FGameStateEvent& _Event) {
  if (IsRappelAnimEnd(_Event)) {
    bAnimEnded = 1;
    FGloam3CVNNodeHandler* Handler = GetHandler();
    FGloam3CVerticalNavigation* VN = GetVN();
    // Hands are attached only on a fresh start; after a climb back they are still on the rope.
    if (Handler && VN && Handler->PreviousRappelState != VNR_Descend) Handler->AttachRappelHands(VN->GetArmsSocketLocation());
  }
  return FGloam3CVNRappelState::HandleEvent(_Event);
}

// Opens the placement child first, then waits for the end notify before reading input. Until then
// neither going down nor stopping is possible. With both asked for at once, going down wins.
void FGloam3CState_VNRappelStart::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNRappelState::CheckTransition(_Out, _DeltaTime);
  FGloam3CVerticalNavigation* VN = GetVN();
  if (_Out.Factory || !VN) return;
  if (!GetChild()) {
    OpenVNChildOnce(Gloam3CVNChild<FGloam3CPlacementState>(), ActiveChildTypeId, GetPlacementTarget(), _Out);
    return;
  }
  if (!bAnimEnded) return;
  // Needs a clear push downwards: -0.6 starts the descent, -0.3 leaves the hero waiting at the
  // top.
  if (VN->FacingDirection.Z < -0.5f) {
    _Out = ReplaceBy<FGloam3CState_VNRappelDescend>(GetHandler());
  } else if (IsActionActive(GetPawn(), TEXT("VN_Claw")) || IsActionActive(GetPawn(), TEXT("VN_Rappel_Stop"))) {
    _Out = ReplaceBy<FGloam3CState_VNRappelStop>(GetHandler());
  }
}

// ----------------------------------------------------------------------------------------------
// The stop: off the rope, back into climbing.

void FGloam3CState_VNRappelStop::OnEnter() {
  FGloam3CVNRappelState::OnEnter();
  bAnimEnded = 0;
  EnterRappelState(VNR_Stop);
  // The hands let go of the rope before the item returns to its socket on the hero.
  if (FGloam3CVNNodeHandler* Handler = GetHandler()) Handler->ReleaseRappelHands();
  ReattachHeldItem(RappelHeldItemSocket);
}

void FGloam3CState_VNRappelStop::OnExit() {
  // The parent set the rappel context on entry; leaving the stop puts back the one that suits the
  // edge held.
  if (FGloam3CVerticalNavigation* VN = GetVN()) VN->SetContext(GetEdgeContext(VN->CurrentEdge));
}

INT FGloam3CState_VNRappelStop::HandleEvent(const FGameStateEvent& _Event) {
  if (IsRappelAnimEnd(_Event)) bAnimEnded = 1;
  return FGloam3CVNRappelState::HandleEvent(_Event);
}

// ----------------------------------------------------------------------------------------------
// On the rope.

UBOOL FGloam3CVNRappelRopeState::PushGuided(FGameStateTransition& _Out) {
  // FALSE means the guided child is running and the caller may choose its own transition. TRUE
  // means it was just asked for or is still to appear, and the caller must wait.
  if (GetChild()) return FALSE;
  if (!ActiveChildTypeId) {
    // Noted before the child exists, so later checks do not open it a second time. The placement
    // target goes along as the context from which the guided state gets its pawn.
    ActiveChildTypeId = FGloam3CState_VNRappelGuided::StaticStateTypeId();
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CState_VNRappelGuided>(),
                                           reinterpret_cast<QWORD>(GetPlacementTarget()));
  }
  return TRUE;
}

void FGloam3CVNRappelRopeState::PostUpdate(FLOAT /*_DeltaTime*/) {
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!Pawn || !VN) return;
  // Across the wall and up it, as the pawn faces.
  const FVector Local = FRotationMatrix(Pawn->Rotation).InverseTransformNormal(AllowedInput);
  // The part along the pawn's facing is dropped. For a level pawn, an input of (0, 0, -1) becomes
  // (0, -1), straight down the wall.
  const FVector2D Direction(Local.Y, Local.Z);
  // Only a real push replaces the last direction, so it outlives the moment the stick is released.
  if (!Direction.IsZero()) LastDirection = Direction;
  SetVariable(TEXT("VN_vAnimDirection_Rappel"), Direction, TRUE);
  UGloamAudioDevice::SetActorGameParameter(Pawn, GLOAM_RappelInputParameter, AllowedInput.Z, NAME_None, 0, 0);
  UpdateVNAnimRate(VN);
}

void FGloam3CState_VNRappelDescend::OnEnter() {
  FGloam3CVNRappelRopeState::OnEnter();
  ActiveChildTypeId = 0;
  bClimbBack = 0;
  AllowedInput = FVector();
  EnterRappelState(VNR_Descend);
  FGloam3CVNNodeHandler* Handler = GetHandler();
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloam3CVerticalNavigation* VN = GetVN();
  if (!Handler || !Pawn || !VN) return;
  FVector Socket;
  FRotator SocketRotation;
  const UBOOL bSocket = GetHeldItemSocket(Socket, SocketRotation);
  // The resume flag is the same one that made the parent open this state directly, skipping the
  // start that would have set the rappel point and attached the hands.
  if (Handler->bResume) {
    // A checkpoint saved on the way down: the rope hangs from the edge held, the hero as far below
    // it as it was.
    Handler->RappelPoint = VN->EntryTarget.Point;
    // The sign of the stored offset does not matter: 250 and -250 both put the hero 250 lower.
    Pawn->SetLocation(Pawn->Location - FVector::UpVector * Abs(Handler->ResumeHeightOffset));
    // Used up here, so that the next descent is treated as an ordinary one.
    Handler->bResume = 0;
    Handler->ResumeHeightOffset = 0.f;
    PlaceHeldItem(Handler->RappelPoint, bSocket ? SocketRotation : Pawn->Rotation);
    Handler->AttachRappelHands(Handler->RappelPoint);
  } else if (Handler->PreviousRappelState != VNR_Descend && bSocket) {
    // The claw stays where it bit while the hero goes down.
    PlaceHeldItem(Socket, SocketRotation);
  }
  VN->RefreshEdgeLimits();
}

// Filters the stick into AllowedInput, which PostUpdate then sends to the animation, and notes
// what CheckTransition will act on.
void FGloam3CState_VNRappelDescend::Update(FLOAT /*_DeltaTime*/) {
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloam3CVerticalNavigation* VN = GetVN();
  FGloam3CVNNodeHandler* Handler = GetHandler();
  if (!Pawn || !VN || !Handler) return;
  AllowedInput = VN->FacingDirection;
  if (AllowedInput.Z < 0.f) {
    const UGloam3CSettings_VN* Settings = VN->GetSettings();
    const UGloamRope* Rope = Handler->GetRope();
    // At full length the whole input is dropped, sideways part included, not just the downward
    // one. With a limit of 1000, a rope of 999 still lets the hero down and one of 1000 does not.
    // Without settings or rope there is no limit.
    if (Settings && Rope && Rope->GetLength() >= Settings->MaxRappelLength) AllowedInput = FVector();
  } else if (AllowedInput.Z > 0.f) {
    // Ground to stand on just above: the hero does not climb into it.
    FCheckResult Hit;
    const FVector From = Pawn->Location + FVector::UpVector * Pawn->GetTraversalClearance();
    if (Pawn->TestWalkableSurface(From, -Pawn->Rotation.Vector(), Hit)) AllowedInput = FVector();
  }
  // Tests the filtered input, so a hero stopped by ground above does not climb back. With a
  // distance of 50 and the rappel point at 500, the flag is set from any height above 450. It
  // stays set until the state is entered again.
  if (AllowedInput.Z > 0.f && Handler->RappelPoint.Z - Pawn->Location.Z < GLOAM_RappelClimbBackDistance) bClimbBack = 1;
  // Comes before CheckTransition reads bFeetOnWall, using the hero's current place.
  VN->UpdateFeetOnWall(Pawn->Location, FALSE);
}

void FGloam3CState_VNRappelDescend::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNRappelRopeState::CheckTransition(_Out, _DeltaTime);
  FGloam3CVerticalNavigation* VN = GetVN();
  // The guided child has to be open before the state may be left, so a climb back or a lost wall
  // waits for it.
  if (_Out.Factory || !VN || PushGuided(_Out)) return;
  if (bClimbBack) _Out = ReplaceBy<FGloam3CState_VNRappelStart>(GetHandler());
  else if (!VN->bFeetOnWall) _Out = ReplaceBy<FGloam3CState_VNRappelFreeHang>(GetHandler());
}

void FGloam3CState_VNRappelFreeHang::OnEnter() {
  FGloam3CVNRappelRopeState::OnEnter();
  ActiveChildTypeId = 0;
  // Update does not fill this in while hanging free, so PostUpdate reports no direction and
  // LastDirection keeps its value.
  AllowedInput = FVector();
  // Counts as the descent, so when the wall is found again the previous state is the descent and
  // the claw is not planted a second time.
  EnterRappelState(VNR_Descend);
  if (FGloam3CVerticalNavigation* VN = GetVN()) VN->RefreshEdgeLimits();
}

void FGloam3CState_VNRappelFreeHang::Update(FLOAT /*_DeltaTime*/) {
  FGloam3CVerticalNavigation* VN = GetVN();
  if (VN && GetPawn()) VN->UpdateFeetOnWall(GetPawn()->Location, FALSE);
}

void FGloam3CState_VNRappelFreeHang::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CVNRappelRopeState::CheckTransition(_Out, _DeltaTime);
  FGloam3CVerticalNavigation* VN = GetVN();
  if (_Out.Factory || !VN || PushGuided(_Out)) return;
  // The mirror of the descent's test: feet back on the wall end the free hang.
  if (VN->bFeetOnWall) _Out = ReplaceBy<FGloam3CState_VNRappelDescend>(GetHandler());
}

// ----------------------------------------------------------------------------------------------
// The rope's root motion.

FVector FGloam3CState_VNRappelGuided::GuideRappelStep(AGloamPawn_Hero* _Pawn, FGloam3CVerticalNavigation* _VN,
                                                     const FVector& _Delta) {
  // D is the world position the step should end at; the rope, the ground and the wall each correct
  // it in turn.
  FVector D = _Pawn->Location + _Delta;
  const UGloam3CSettings_VN* Settings = _VN->GetSettings();
  FGloam3CVNNodeHandler* Handler = _VN->GetRappelHandler();
  const UGloamRope* Rope = Handler ? Handler->GetRope() : nullptr;
  if (Rope && (Rope->RopeFlags & UGloamRope::ROPEFLAG_InUse) && Rope->Anchors.Num() > 0) {
    // Under the anchor: the rope swings the hero towards it.
    const FVector Anchor = Rope->Anchors(UGloamRope::ANCHOR_Start).Location;
    const FVector Across(Anchor.X - D.X, Anchor.Y - D.Y, 0.f);
    const FLOAT Distance = Across.Size();
    const FLOAT Step = _Delta.Size();
    // Moves D flat towards the anchor by as much as the step is long: a step of 5 with the anchor
    // 100 away moves it 5. Distance is above Step here, so the division never meets zero; a step
    // that would reach the anchor puts D right under it instead.
    if (Step < Distance) D += Across * (Step / Distance);
    else D = FVector(Anchor.X, Anchor.Y, D.Z);
    if (Settings && Rope->GetLength() > Settings->MaxRopeLength) {
      const FVector Clamp = Rope->GetPointAtDistance(Settings->MaxRopeLength);
      // Only ever raises the hero: with the rope's limit at a height of 120, a D at 100 goes up to
      // 120 and one at 130 stays.
      if (Clamp.Z > D.Z) D.Z = Clamp.Z;
    }
  }
  const FVector Facing = _Pawn->Rotation.Vector();
  FCheckResult Hit;
  if (_Pawn->TestWalkableSurface(D, -Facing, Hit)) {
    // The mesh offset turns the ground height into the pawn's own: ground at 100 with an offset of
    // -90 puts the pawn at 190.
    D.Z = Hit.Location.Z - (_Pawn->Mesh ? _Pawn->Mesh->Translation.Z : 0.f);
  } else if (_VN->bFeetOnWall && Hit.Time < 1.f) {
    // Along the wall the feet stand on, kept off it by the drop offset unless climbing.
    const FLOAT MeshScale = _Pawn->Mesh ? _Pawn->Mesh->Scale : 1.f;
    // Hit is left over from the walkable test that just failed. The first factor is the upward
    // part of the wall's normal: on an upright wall it is 0 and only the drop offset remains,
    // while 0.5 with D 20 above the hit and a level facing gives 10.
    FLOAT Push = (Hit.Normal | FVector::UpVector) * (D.Z - Hit.Location.Z + Facing.Z * MeshScale * 1.5f);
    if (_Delta.Z <= 0.f && Settings) Push -= Settings->RappelDropOffset;
    D += Hit.Normal * Push;
  }
  return D;
}

INT FGloam3CState_VNRappelGuided::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  const FGloam3CRootMotionEvent* RootMotion =
      PawnEvent && PawnEvent->mEvent ? PawnEvent->mEvent->As<FGloam3CRootMotionEvent>() : nullptr;
  // Anything but root motion goes to the base state untouched.
  if (!RootMotion || !RootMotion->mDelta) return FGloam3CState::HandleEvent(_Event);
  const FGloam3CPlacementTarget* Placement = GetContext<FGloam3CPlacementTarget>();
  AGloamPawn_Hero* Pawn = Placement ? Placement->Pawn : nullptr;
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Pawn);
  if (!Pawn || !VN) return 1;
  const FRotationMatrix Frame(Pawn->Rotation);
  const FVector Delta = Frame.TransformNormal(RootMotion->mDelta->Translation);
  // A step of nothing is left alone, so the pull towards the anchor acts only while the animation
  // moves the hero.
  if (Delta.IsZero()) return 1;
  const FVector D = GuideRappelStep(Pawn, VN, Delta);
  // The event's own delta is overwritten, in the same pawn frame it was read from, so whoever sent
  // it applies the guided step. From a height of 500 to a D at 490 with a rate of 0.5, an upright
  // pawn gets -5 in z.
  RootMotion->mDelta->Translation = Frame.InverseTransformNormal((D - Pawn->Location) * VN->AnimRate);
  return 1;
}
