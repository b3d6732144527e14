/*
 * Runs the hero's move over an obstacle, from the check that it may start to the exit that
 * restores the pawn. The prep state handles input and picks what follows; below it a composite
 * runs a nested machine, whose main state sets up the crossing and steps through an in phase and
 * an out phase chosen by obstacle type. Outer states find the request through the controller,
 * while nested states get the request itself as context and share type, speed and flags through
 * it. Main must fill the request before its phases read it.
 */
#include "Moves/Gloam3CCrossOver.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "GloamSeqEvt_VNTrigger.h"
#include "Gloam3CSettingsCornerLock.h"
#include "GloamHeroStates.h"
#include "GloamActionMapManager.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CCrossOverPhases.h"
#include "Moves/Gloam3CFall.h"
#include "3C/Gloam3CHelpers.h"
#include "Moves/GloamCornerLock.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnPlayerInput.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>

IMPLEMENT_CLASS(UGloam3CSettings_CrossOver) {
  CONFIG(Engine);
  // The obstacle depth at which FindCrossOverLanding reaches LandingDistanceMax; zero or less
  // turns the scaling off and leaves LandingDistanceMin.
  PROPERTY(LandingTraceRatioBase, CPF_Edit);
  PROPERTY(VaultTargetOffset, CPF_Edit);
  PROPERTY(ClawLandingOffset, CPF_Edit);
  PROPERTY(TurnTime, CPF_Edit);
  PROPERTY(LandingDistanceMin, CPF_Edit);
  PROPERTY(LandingDistanceMax, CPF_Edit);
  PROPERTY(AnimRateMin, CPF_Edit);
  PROPERTY(AnimRateMax, CPF_Edit);
  PROPERTY(RushSpeed, CPF_Edit);
  PROPERTY(MinSpeed, CPF_Edit);
  PROPERTY(CrossOverReach, CPF_Edit);
  PROPERTY(HandSpacing, CPF_Edit);
  PROPERTY(CachedAngle, CPF_Edit);
  PROPERTY(RoofHeightAdd, CPF_Edit);
  PROPERTY(EntryBaseHeight, CPF_Edit);
}

// Looks in the hero's own settings first, then in the shared cache, then falls back to the class
// default. Callers such as PlaceCrossOverHands use the result without a null test, so the last
// fallback has to stay.
const UGloam3CSettings_CrossOver* GetCrossOverSettings(const UGloamHeroSettings* _HeroSettings) {
  if (_HeroSettings && _HeroSettings->mCrossOver3CSettings) return _HeroSettings->mCrossOver3CSettings;
  const FGloamHeroSettingsCache& Cache = FGloamHeroSettingsCache::Get();
  return Cache.CrossOver ? Cache.CrossOver : GetDefault<UGloam3CSettings_CrossOver>();
}

TMulticastHook<bool(const AGloamPawn_Hero* _Hero, FGloamCrossOverInfo& _OutInfo)>& FGloamCrossOverProvider::Hook() {
  // Built on the first call, so a provider can register during static initialisation without
  // depending on the order in which source files are initialised.
  static TMulticastHook<bool(const AGloamPawn_Hero*, FGloamCrossOverInfo&)> Instance;
  return Instance;
}

UBOOL GetCurrentCrossOver(const AGloamPawn_Hero* _Hero, FGloamCrossOverInfo& _OutInfo) {
  // Cleared before the providers are asked, so nothing from an earlier query is left in the record
  // when no provider handles the call.
  _OutInfo = FGloamCrossOverInfo();
  return _Hero && FGloamCrossOverProvider::Hook().BroadcastUntilHandled(_Hero, _OutInfo);
}

namespace {

const BYTE GCrossOverTag = 0;

FGameStateTransition DefaultStateTransition(FGloam3CController* _Controller) {
  // States outside the nested machine carry the controller as their context value. The nested ones
  // carry the request instead, so the two kinds of factory call must not swap contexts.
  return FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), reinterpret_cast<QWORD>(_Controller));
}

// The held item the claw crossing takes in hand (socket 4) and puts back (socket 5).
constexpr BYTE ClawHeldItem = 2;
constexpr BYTE ClawHandSocket = 4;
constexpr BYTE ClawRestSocket = 5;

}  // namespace

// ----------------------------------------------------------------------------------------------
// The request.

const void* FGloamCrossOverRequest::GetTypeTag() const { return &GCrossOverTag; }

const UGloam3CSettings_CrossOver* FGloamCrossOverRequest::GetSettings() const {
  return GetCrossOverSettings(Pawn ? Pawn->mHeroSettings : nullptr);
}

// The edges are held by value in Info, but their Owner objects belong to the garbage collector.
// Reporting them keeps an owner from being collected while this request still points at it.
void FGloamCrossOverRequest::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  for (const FGloamTraversalEdge* Edge : {&Info.EdgeA, &Info.EdgeB}) {
    if (Edge->Owner) _Objects.AddItem(Edge->Owner);
  }
}

void FGloamCrossOverRequest::Reset() {
  // Only the obstacle record and the hand flag are cleared. Speed, rush, abort and turn values
  // stay as they are until the main state sets them on the next crossing.
  Info = FGloamCrossOverInfo();
  bHandsPlaced = 0;
}

// SavedLocation is where the hero stood when the prep state was entered, not the current position,
// so a checkpoint taken halfway over puts the hero back in front of the obstacle.
void FGloamCrossOverRequest::SaveCheckpoint(FArchive& Ar) { Ar << SavedLocation.X << SavedLocation.Y << SavedLocation.Z; }

UBOOL FGloamCrossOverRequest::LoadCheckpoint(FArchive& Ar) {
  // Read into a local first, in the same X, Y, Z order that SaveCheckpoint writes, so a refused
  // record leaves SavedLocation and the pawn as they were.
  FVector Point;
  Ar << Point.X << Point.Y << Point.Z;
  // A damaged record, or one that would put the hero outside the world, moves nobody.
  if (Ar.IsError() || !IsLoadablePointInWorld(Pawn, Point)) return FALSE;
  SavedLocation = Point;
  if (Pawn) Pawn->SetLocation(SavedLocation);
  return TRUE;
}

// Height matters for the two step-up types alone: 1 picks the high clip, any other value the low
// one. The in state asks for this name only on a rush.
FName FGloamCrossOverRequest::GetCrossOverAnimNodeName() const {
  switch (Info.Type) {
    case CROSSOVER_StepUp:
    case CROSSOVER_StepUpB:
      return FName(Info.Height == 1 ? TEXT("//CrossOverHighStepUpIn") : TEXT("//CrossOverLowStepUpIn"));
    case CROSSOVER_Vault: return FName(TEXT("//CrossOverVaultIn"));
    case CROSSOVER_Slide: return FName(TEXT("//CrossOverSlideIn"));
    case CROSSOVER_ClawA:
    case CROSSOVER_ClawB: return FName(TEXT("//CrossOverClawIn"));
    default: return NAME_None;
  }
}

void FGloamCrossOverRequest::PlaceCrossOverHands(UBOOL _bEnable) {
  if (!_bEnable || !Pawn) {
    // The targets and rotations keep their old values here, so they mean something only while
    // bHandsPlaced is 1.
    bHandsPlaced = 0;
    return;
  }
  const FLOAT Half = GetSettings()->HandSpacing * 0.5f;
  const FVector Facing = Pawn->Rotation.Vector();
  if (Info.Type == CROSSOVER_StepUpB) {
    // The nearer edge takes the first hand; each hand reaches away from the facing along its edge.
    const FGloamTraversalEdge* Edges[2] = {&Info.EdgeA, &Info.EdgeB};
    const FVector MidA = (Info.EdgeA.Start + Info.EdgeA.End) * 0.5f;
    const FVector MidB = (Info.EdgeB.Start + Info.EdgeB.End) * 0.5f;
    // Squared distances are enough to order the two edges, and comparing edge middles keeps the
    // shared corner from making both equally near.
    if (FDistSquared(MidB, Pawn->Location) < FDistSquared(MidA, Pawn->Location)) {
      const FGloamTraversalEdge* Nearer = Edges[1];
      Edges[1] = Edges[0];
      Edges[0] = Nearer;
    }
    for (INT Hand = 0; Hand < 2; ++Hand) {
      FVector Along = Edges[Hand]->GetDirection();
      // An edge direction can run either way. Flipping it when it points along the facing gives
      // both hands the same sense, whichever end was stored as Start.
      if ((Along | Facing) > 0.f) Along = -Along;
      HandTargets[Hand] = Info.ContactPoint + Along * Half;
      HandRotations[Hand] = (-Edges[Hand]->Normal).Rotation();
    }
  } else {
    const FGloamTraversalEdge& Edge = Info.EdgeA;
    const FVector Along = Edge.GetDirection();
    // Half the hand spacing plus a margin of 5. With HandSpacing 40 this is 25: a contact 10 from
    // Start is moved to 25, and the hands then land at 5 and 45, both on the edge. An edge shorter
    // than the spacing cannot hold both.
    const FLOAT Tolerance = Half + 5.f;
    FVector Contact = Info.ContactPoint;
    // Near an end both hands stay on the edge, unless the hero is crouched.
    if (!Pawn->IsHeroCrouched()) {
      if (FDistSquared(Contact, Edge.Start) <= FDistSquared(Contact, Edge.End)) {
        const FVector D = Contact - Edge.Start;
        if (Abs(D.X) <= Tolerance && Abs(D.Y) <= Tolerance && Abs(D.Z) <= Tolerance) Contact = Edge.Start + Along * Tolerance;
      } else {
        const FVector D = Contact - Edge.End;
        if (Abs(D.X) <= Tolerance && Abs(D.Y) <= Tolerance && Abs(D.Z) <= Tolerance) Contact = Edge.End - Along * Tolerance;
      }
    }
    HandTargets[0] = Contact - Along * Half;
    HandTargets[1] = Contact + Along * Half;
    HandRotations[0] = HandRotations[1] = (-Edge.Normal).Rotation();
  }
  bHandsPlaced = 1;
}

UBOOL FGloamCrossOverRequest::FindCrossOverLanding(FVector& _OutPoint) const {
  UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
  if (!World) return FALSE;
  const UGloam3CSettings_CrossOver* Settings = GetSettings();
  // A ratio base of 0 or less has no span to pick in: the shortest distance.
  const FLOAT Ratio = Settings->LandingTraceRatioBase > 0.f ? Info.Depth / Settings->LandingTraceRatioBase : 0.f;
  // Straight interpolation by depth: with a minimum of 100, a maximum of 200 and a ratio base of
  // 50, a Depth of 25 gives ratio 0.5 and a distance of 150.
  const FLOAT Distance = Settings->LandingDistanceMin + (Settings->LandingDistanceMax - Settings->LandingDistanceMin) * Ratio;
  const FLOAT Depth = Pawn->GetCrouchedCollisionExtent().Z + Info.Depth;
  FVector Facing = Pawn->Rotation.Vector();
  // Flattened and normalised again so that a pitched hero still traces the full Distance along the
  // ground; the downward part is added separately through Depth.
  Facing.Z = 0.f;
  Facing = Facing.SafeNormal();
  const FVector Feet = Pawn->GetFeetLocation();
  FCheckResult Hit;
  AGloamPawn_Hero* Self = Pawn;
  // SingleLineCheck returns zero when it hits something, hence the negation, and it takes the end
  // point before the start. This first trace slants forward and down from the feet; the second one
  // goes straight down and serves as a fallback when the slanted one finds no ground.
  if (!World->SingleLineCheck(Hit, Self, Feet + Facing * Distance - FVector::UpVector * Depth, Feet, TRACE_World | TRACE_Blocking)) {
    _OutPoint = Hit.Location;
    return TRUE;
  }
  if (!World->SingleLineCheck(Hit, Self, Feet - FVector::UpVector * Depth, Feet, TRACE_World | TRACE_Blocking)) {
    _OutPoint = Hit.Location;
    return TRUE;
  }
  return FALSE;
}

INT FGloamCrossOverRequest::FilterCandidates(AActor* const* _Actors, INT _Count, BYTE* _OutFlags) const {
  INT Kept = 0;
  for (INT Index = 0; Index < _Count; ++Index) {
    AActor* Actor = _Actors[Index];
    // Without a pawn every flag becomes 0. With one, the pawn itself and actors it ignores for
    // blocking are dropped, while a null entry is kept, since the ignore test runs only on a real
    // actor. _OutFlags needs room for _Count bytes.
    _OutFlags[Index] = Pawn && Actor != Pawn && !(Actor && Pawn->IgnoreBlockingBy(Actor)) ? 1 : 0;
    Kept += _OutFlags[Index];
  }
  return Kept;
}

INT FGloamCrossOverRequest::FilterCandidatesOrAll(AActor* const* _Actors, INT _Count, BYTE* _OutFlags) const {
  // Differs from FilterCandidates only when there is no pawn: here all candidates are then kept
  // instead of none.
  if (Pawn) return FilterCandidates(_Actors, _Count, _OutFlags);
  for (INT Index = 0; Index < _Count; ++Index) _OutFlags[Index] = 1;
  return _Count;
}

FGloamCrossOverRequest* GetCrossOverRequest(const FGloam3CController* _Controller) {
  FGloam3CMove* Move = _Controller ? _Controller->GetMoveRequest(MOVEREQ_CrossOver) : nullptr;
  // The tag address proves the type of the move before the downcast; a different move in this slot
  // yields null.
  return Move && Move->IsType(&GCrossOverTag) ? static_cast<FGloamCrossOverRequest*>(Move) : nullptr;
}

FGloamCrossOverRequest* GetHeroCrossOverRequest(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager ? GetCrossOverRequest(Manager->Controller) : nullptr;
}

UBOOL CanCrossOverNow(const AGloamPawn_Hero* _Hero) {
  if (!_Hero || _Hero->IsInteractionBusy()) return FALSE;
  FGloamCrossOverInfo Info;
  if (!GetCurrentCrossOver(_Hero, Info) || !Info.IsUsable()) return FALSE;
  // In a corner lock the view decides instead of the stick: the crossing is allowed while the view
  // yaw offset, to either side, stays within the limit from the settings.
  if (IsHeroInCornerLockState(_Hero)) {
    const FGloamHeroSettingsCache& Cache = FGloamHeroSettingsCache::Get();
    const UGloam3CSettings_CornerLock* Lock = Cache.CornerLock ? Cache.CornerLock : GetDefault<UGloam3CSettings_CornerLock>();
    return Abs(_Hero->mViewYawOffset) <= Lock->CrossOverMaxViewYaw;
  }
  const AGloamPlayerController* PC = Cast<AGloamPlayerController>(_Hero->Controller);
  const UPlayerInput* Input = PC ? PC->PlayerInput : nullptr;
  // A hero with no player input, or with both axes under the threshold, may cross, because there
  // is no push direction to compare. With a positive threshold this also keeps a zero Length out
  // of the division below.
  if (!Input || (Abs(Input->aStrafe) < GLOAM_MoveThreshold && Abs(Input->aForward) < GLOAM_MoveThreshold)) return TRUE;
  // The stick, taken in the frame that faces the obstacle, must point within 45 degrees of the
  // hero's forward.
  const FVector2D Stick(Input->aStrafe, Input->aForward);
  const FLOAT Length = appSqrt(Stick.X * Stick.X + Stick.Y * Stick.Y);
  // The edge normal is negated to look into the obstacle. Pitch and roll are dropped so that a
  // tilted normal does not tip the stick direction out of the ground plane.
  FRotator Frame = (-Info.EdgeA.Normal).Rotation();
  Frame.Pitch = Frame.Roll = 0;
  const FRotationMatrix Axes(Frame);
  const FVector Direction = (Axes.GetAxis(0) * Stick.Y + Axes.GetAxis(1) * Stick.X) / Length;
  FVector Forward = _Hero->Rotation.Vector();
  Forward.Z = 0.f;
  // The constant is the cosine of 45 degrees. For a hero squarely facing the obstacle, forward 1
  // with strafe 0.5 gives 1 / 1.118 = 0.894 and passes; forward 0.5 with strafe 1 gives 0.447 and
  // is refused.
  return (Direction | Forward.SafeNormal()) >= 0.70710677f;
}

// Publishes the prep state under its route, so that other moves can enter the crossing through the
// route table without naming the state class.
void RegisterCrossOverRoute() {
  SetGloam3CMoveRoute(ROUTE_CrossOverPrep,
                      FGloam3CRoute{Gloam3CFactory<FGloamCrossOverPrepState>(), FGloamCrossOverPrepState::StaticStateTypeId()});
}

// True while the composite is active, except during the step-up out and landing states, which run
// inside it and count as leaving the obstacle.
UBOOL IsHeroInCrossOverBodyPhase(const AGloamPawn_Hero* _Hero) {
  return InHeroState(_Hero, FGloamCrossOverState::StaticStateTypeId()) &&
         !InHeroState(_Hero, FGloamCrossOverStepUpOutState::StaticStateTypeId()) &&
         !InHeroState(_Hero, FGloamCrossOverLandState::StaticStateTypeId());
}

UBOOL IsHeroInCrossOverClawState(const AGloamPawn_Hero* _Hero) {
  return InHeroState(_Hero, FGloamCrossOverClawOutState::StaticStateTypeId());
}

// ----------------------------------------------------------------------------------------------
// Prep.

void FGloamCrossOverPrepState::OnEnter() {
  FGloam3CState::OnEnter();
  for (const TCHAR* Name : {TEXT("Rush_Hold"), TEXT("GhostMode_Toggle"), TEXT("Crouch_Enter"), TEXT("Crouch_Hold"),
                            TEXT("Crouch_Exit")}) {
    AcceptInput(FName(Name));
  }
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (Controller) Controller->CurrentMoveKind = 3;
  if (FGloamCrossOverRequest* Request = GetRequest()) {
    // The request outlives a single crossing, so a deferred death or chosen follow-up from the
    // last one must be dropped before input arrives.
    Request->bDeathDeferred = 0;
    Request->NextTransition = FGameStateTransition();
    if (Hero) Request->SavedLocation = Hero->Location;
  }
  if (UGloamActionMapManager* Maps = GetActionMaps(Hero)) Maps->ResetAllActionBuffers();
  // Paired with the TRUE call in OnExit; a way out of this state that skipped OnExit would leave
  // the parameters off.
  if (Hero) Hero->ApplyMaterialSlotParams(FALSE);
}

void FGloamCrossOverPrepState::OnExit() {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (Hero) Hero->ApplyMaterialSlotParams(TRUE);
  if (!Controller) return;
  Controller->CurrentMoveKind = 0;
  FGloamCrossOverRequest* Request = GetRequest();
  // A death put off during a rushed slide is carried out here, once the move is over. The flag is
  // cleared before the sequence starts, so the same death cannot be started twice.
  if (Request && Request->bDeathDeferred) {
    Request->bDeathDeferred = 0;
    Controller->DeathKind = 2;
    if (Hero) Hero->StartDeathSequence();
  }
}

INT FGloamCrossOverPrepState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  const FName Action = _Event.mAction;
  FGloam3CController* Controller = GetController();
  FGloamCrossOverRequest* Request = GetRequest();
  if (!Controller || !Request) return 0;
  if (Action == FName(TEXT("Rush_Hold"))) {
    // An obstacle that requires crouching cannot lead into a rush, so the hero goes to the default
    // state afterwards. Either way the choice is stored and takes effect when the crossing has
    // finished.
    if (Request->Info.bCrouchRequired) {
      Request->NextTransition = DefaultStateTransition(Controller);
      Request->NextTransitionTypeId = FGloam3CDefaultState::StaticStateTypeId();
    } else if (const FGloam3CRoute& Rush = GetGloam3CMoveRoute(ROUTE_Rush); Rush.Factory) {
      Request->NextTransition = FGameStateTransition::Replace(Rush.Factory, reinterpret_cast<QWORD>(Controller));
      Request->NextTransitionTypeId = Rush.TypeId;
    }
    return 1;
  }
  if (Action == FName(TEXT("GhostMode_Toggle")) || Action == FName(TEXT("Slide"))) {
    const FGloam3CRoute& Target = GetGloam3CMoveRoute(Action == FName(TEXT("Slide")) ? ROUTE_Slide : ROUTE_Ghost);
    if (!Target.Factory) return 0;
    // This goes through SetPendingTransition rather than Request->NextTransition, which
    // CheckTransition reads only after the crossing is done. Without a registered route the action
    // is passed on unconsumed.
    SetPendingTransition(Target.Factory, Target.TypeId, Controller);
    return 1;
  }
  if (Action == FName(TEXT("Death"))) {
    // Only a rushed slide puts the death off until OnExit, which then uses DeathKind 2. In other
    // crossings it starts at once with DeathKind 3.
    if (Request->Info.Type == CROSSOVER_Slide && Request->bRush) {
      Request->bDeathDeferred = 1;
    } else {
      Controller->DeathKind = 3;
      if (Controller->Hero) Controller->Hero->StartDeathSequence();
    }
    return 1;
  }
  // Not consumed: the states below hear the crouch too.
  if (Action == FName(TEXT("Crouch_Enter")) || Action == FName(TEXT("Crouch_Hold"))) {
    Request->bWantCrouch = 1;
  } else if (Action == FName(TEXT("Crouch_Exit"))) {
    Request->bWantCrouch = 0;
  }
  return 0;
}

void FGloamCrossOverPrepState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloam3CController* Controller = GetController();
  const FGameState* Child = GetChild();
  if (!Child) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverState>(), reinterpret_cast<QWORD>(Controller));
    return;
  }
  // Nothing below runs until the composite has finished. After that, falling wins over a stored
  // follow-up, and the default state is the last resort.
  if (!Child->IsDone()) return;
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (Hero && Hero->Physics == PHYS_Falling) {
    Hero->mHangFeetHeight = Hero->GetFeetLocation().Z;
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CFallState>(), reinterpret_cast<QWORD>(Controller));
    return;
  }
  const FGloamCrossOverRequest* Request = GetRequest();
  _Out = Request && Request->NextTransition.Factory ? Request->NextTransition : DefaultStateTransition(Controller);
}

void FGloamCrossOverPrepState::PostUpdate(FLOAT /*_DeltaTime*/) {
  if (FGloamCrossOverRequest* Request = GetRequest()) {
    // The follow-up lasts for one update only. Rush_Hold therefore has to arrive again in the
    // update in which the crossing ends; a rush released halfway over leaves nothing behind, and
    // the hero goes to the default state.
    Request->NextTransition = FGameStateTransition();
    Request->NextTransitionTypeId = 0;
  }
}

// ----------------------------------------------------------------------------------------------
// The composite.

void FGloamCrossOverState::OnEnter() {
  if (FGloam3CController* Controller = GetController()) {
    Controller->DesiredVelocity = FVector();
    Controller->RestoreFlag = 0;
    if (Controller->Hero) Controller->Hero->ClearDesiredVelocity();
  }
  FGameCompositeState::OnEnter();
}

void FGloamCrossOverState::OnExit() {
  FGameCompositeState::OnExit();
  if (FGloam3CController* Controller = GetController()) {
    // Entry clears RestoreFlag and zeroes the velocities; leaving resets the controller's tunables
    // and raises the flag again, so these two methods have to stay in step.
    Controller->ResetTunables();
    Controller->SetRestoreFlag();
  }
}

void FGloamCrossOverState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGameCompositeState::CheckTransition(_Out, _DeltaTime);
  // A nested finish is a change the outer walk must see: the prep state moves on in this pass.
  if (!_Out.Factory && NestedPassTransitioned() && IsDone() && !GetChild()) {
    // Opening a terminal child makes this pass count as a transition. Once the child exists
    // GetChild() is set, so the branch does not fire a second time.
    _Out = FGameStateTransition::OpenChild(&ConstructGameState<FGameTerminalState>);
  }
}

void FGloamCrossOverState::SetupSubMachine(FGameStateMachine& _SubMachine) {
  FGloamCrossOverRequest* Request = GetCrossOverRequest(GetController());
  // Without the request there is nothing to cross: finished at once.
  if (Request) {
    // From here down the context is the request and no longer the controller. Each nested state
    // that is opened or replaced must be given the same pointer, as the Context variables below
    // do.
    _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloamCrossOverMainState>(), reinterpret_cast<QWORD>(Request),
                                            static_cast<DWORD>(FGloamCrossOverMainState::StaticStateTypeId())},
                      Request, GLOAM_SubMachinePoolBlock);
  } else {
    _SubMachine.Start(FGameStateMachineDesc{&ConstructGameState<FGameTerminalState>}, nullptr, GLOAM_SubMachinePoolBlock);
  }
}

// ----------------------------------------------------------------------------------------------
// What the request's states share.

AGloamPawn_Hero* FGloamCrossOverStateBase::GetPawn() const {
  const FGloamCrossOverRequest* Request = GetRequest();
  return Request ? Request->Pawn : nullptr;
}

// Does nothing without a request, pawn or mesh, so the states can set animation variables without
// testing for these first.
void FGloamCrossOverStateBase::SetAnimInt(const TCHAR* _Name, INT _Value) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn && Pawn->Mesh) Pawn->Mesh->SetAnimVariableInt(FName(_Name), _Value);
}

void FGloamCrossOverStateBase::SetAnimFloat(const TCHAR* _Name, FLOAT _Value) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn && Pawn->Mesh) Pawn->Mesh->SetAnimVariable(FName(_Name), _Value);
}

// ----------------------------------------------------------------------------------------------
// Main.

void FGloamCrossOverMainState::OnEnter() {
  FGloam3CState::OnEnter();
  // Stays false when the checks below fail. OnExit reads it and then skips the clean-up, so
  // nothing is undone that was not set up.
  bStarted = FALSE;
  FGloamCrossOverRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloamCrossOverInfo Record;
  // No obstacle to cross: the move ends and the hero walks on.
  if (!Request || !Pawn || !GetCurrentCrossOver(Pawn, Record) || !Record.EdgeA.Element) {
    Finish();
    return;
  }
  bStarted = TRUE;
  const UGloam3CSettings_CrossOver* Settings = Request->GetSettings();
  const UGloamHeroSettings* HeroSettings = Pawn->mHeroSettings;
  // A standing or slow hero still crosses at MinSpeed: with a MinSpeed of 200, a ground speed of
  // 50 becomes 200. Vertical speed does not count.
  Request->Speed = Max(Pawn->Velocity.Size2D(), Settings->MinSpeed);
  // Remembers the posture at entry, because the pawn's own crouch state may change before OnExit
  // decides whether to put the standing size back.
  bCrouched = Pawn->IsHeroCrouched();
  Request->bWantCrouch = bCrouched ? 1 : 0;
  const FVector Standing = Pawn->GetStandingCollisionExtent();
  if (!bCrouched) Pawn->SetCollisionSize(Standing.X, Standing.Z);
  // Flying physics keeps gravity and floor following from pulling at the hero while the phases
  // carry it over.
  Pawn->SetPhysics(PHYS_Flying, nullptr, FVector::UpVector);
  Request->Info = Record;
  FGloamCrossOverInfo& Info = Request->Info;
  // A rush needs the speed, a low obstacle and no forced crouch. It has to be settled before the
  // slide test below, which can change the type, and before the animation variables copy both
  // values.
  Request->bRush = Request->Speed >= Settings->RushSpeed && Info.Height == 0 && !Info.bCrouchRequired ? 1 : 0;
  // A slide needs the speed of a rush; slower, it is a low step-up.
  if (Info.Type == CROSSOVER_Slide && !Request->bRush) Info.Type = CROSSOVER_StepUp;
  if (UGloamStaminaComponent* Stamina = Pawn->mStaminaComponent; Stamina && HeroSettings) {
    Stamina->AddCost(HeroSettings->mCrossOverStaminaCost[Info.Height ? 1 : 0]);
  }
  Request->NextTransition = FGameStateTransition();
  Request->NextTransitionTypeId = 0;
  Request->PlaceCrossOverHands(FALSE);
  Request->bAbort = 0;
  Request->bTurnPending = 0;
  Request->PendingYaw = 0.f;
  Request->LandingValid = 0;
  SetAnimInt(TEXT("CrossOver_bActive"), 1);
  SetAnimInt(TEXT("CrossOver_eCurrent"), Info.Type);
  SetAnimInt(TEXT("CrossOver_bRush"), Request->bRush);
  SetAnimInt(TEXT("CrossOver_bCrouch"), bCrouched || Info.bCrouchRequired ? 1 : 0);
  SetAnimInt(TEXT("CrossOver_iHeight"), Info.Height);
  // Standing, the side is random for variety; crouched near an end of the edge, the value is
  // replaced below.
  INT bMirror = appRand() % 2;
  if (bCrouched) {
    // Crouched at an end of the near edge, the hero mirrors towards the edge's middle.
    const FLOAT Tolerance = Settings->HandSpacing * 0.5f + 5.f;
    for (const FVector& End : {Info.EdgeA.Start, Info.EdgeA.End}) {
      const FVector D = Info.ContactPoint - End;
      if (Abs(D.X) <= Tolerance && Abs(D.Y) <= Tolerance && Abs(D.Z) <= Tolerance) {
        const FVector Middle = (Info.EdgeA.Start + Info.EdgeA.End) * 0.5f;
        // The sign of the cross product tells the side. Facing (1, 0, 0) with the middle at offset
        // (0, -50, 0) gives Z = -50, so the middle is on the left and the animation is mirrored.
        bMirror = (Pawn->Rotation.Vector() ^ (Middle - Pawn->Location)).Z < 0.f ? 1 : 0;
        break;
      }
    }
  }
  SetAnimInt(TEXT("CrossOver_bMirror"), bMirror);
  if (Info.IsClaw()) Pawn->AttachHeldItem(ClawHeldItem, ClawHandSocket, FALSE, FALSE);
  UGloamSeqEvt_CrossOverTrigger::FireAll(Pawn, Info.EdgeA, TRUE);
}

void FGloamCrossOverMainState::OnExit() {
  FGloamCrossOverRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!bStarted || !Request || !Pawn) return;
  // A reference into the request, so the Reset at the end of this method empties it. Crouch, held
  // item and trigger all read it and must come before that.
  const FGloamCrossOverInfo& Info = Request->Info;
  if (!bCrouched) {
    const FVector Standing = Pawn->GetStandingCollisionExtent();
    Pawn->SetCollisionSize(Standing.X, Standing.Z);
  }
  const UBOOL bCrouch = Info.bCrouchRequired || Request->bWantCrouch;
  // The negations reduce both sides to 0 or 1, since a UBOOL may hold any nonzero value. The hero
  // ends crouched if the obstacle demands it or the player last asked for it, and SetCrouched is
  // called only on a change.
  if (!bCrouch != !Pawn->IsHeroCrouched()) Pawn->SetCrouched(bCrouch, FALSE);
  Request->PlaceCrossOverHands(FALSE);
  if (Request->Controller) Request->Controller->ResetViewLimits();
  SetAnimInt(TEXT("CrossOver_bActive"), 0);
  if (Info.IsClaw()) Pawn->AttachHeldItem(ClawHeldItem, ClawRestSocket, FALSE, FALSE);
  UGloamSeqEvt_CrossOverTrigger::FireAll(Pawn, Info.EdgeA, FALSE);
  Request->Reset();
}

void FGloamCrossOverMainState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloamCrossOverRequest* Request = GetRequest();
  const FGameState* Child = GetChild();
  if (!Child) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverInState>(), reinterpret_cast<QWORD>(Request));
    return;
  }
  if (!Child->IsDone()) {
    // An unfinished phase normally keeps the state running. On an abort the pawn is set falling
    // and the nested machine ends, and the prep state then sees PHYS_Falling and goes to the fall
    // state.
    if (!Request || !Request->bAbort) return;
    // The phase lost its path: the hero drops.
    if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->SetPhysics(PHYS_Falling);
  }
  _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
}

// ----------------------------------------------------------------------------------------------
// In and out.

void FGloamCrossOverInState::OnEnter() {
  FGloam3CState::OnEnter();
  SetAnimInt(TEXT("CrossOver_eState"), 1);
  FGloamCrossOverRequest* Request = GetRequest();
  if (!Request) return;
  // Only a rush takes its timing from the animation, and so needs the node name. The out state
  // switches this off again.
  Request->bUseAnimTiming = Request->bRush;
  if (Request->bUseAnimTiming) Request->AnimNodeName = Request->GetCrossOverAnimNodeName();
}

void FGloamCrossOverInState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloamCrossOverRequest* Request = GetRequest();
  const QWORD Context = reinterpret_cast<QWORD>(Request);
  if (const FGameState* Child = GetChild()) {
    // When the opened phase is done, the whole in state is replaced, so its child goes with it and
    // the out state starts without one.
    if (Child->IsDone()) _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloamCrossOverOutState>(), Context);
    return;
  }
  const BYTE Type = Request ? Request->Info.Type : (BYTE)CROSSOVER_None;
  // Slides and claws are left out on purpose of the type list: a claw of height 1 must reach its
  // own branch below. With no request the type is CROSSOVER_None, and the low step-up is opened.
  const UBOOL bHigh = Request && Request->Info.Height == 1 &&
                      (Type == CROSSOVER_StepUp || Type == CROSSOVER_Vault || Type == CROSSOVER_StepUpB);
  if (bHigh) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverHighStepUpInState>(), Context);
  } else if (Type == CROSSOVER_ClawA || Type == CROSSOVER_ClawB) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverClawInState>(), Context);
  } else {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverStepUpInState>(), Context);
  }
}

void FGloamCrossOverOutState::OnEnter() {
  FGloam3CState::OnEnter();
  SetAnimInt(TEXT("CrossOver_eState"), 2);
  if (FGloamCrossOverRequest* Request = GetRequest()) Request->bUseAnimTiming = 0;
}

void FGloamCrossOverOutState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloamCrossOverRequest* Request = GetRequest();
  const QWORD Context = reinterpret_cast<QWORD>(Request);
  const BYTE Type = Request ? Request->Info.Type : (BYTE)CROSSOVER_None;
  const UBOOL bRush = Request && Request->bRush;
  const UBOOL bStepUp = Type == CROSSOVER_StepUp || Type == CROSSOVER_StepUpB;
  if (const FGameState* Child = GetChild()) {
    if (!Child->IsDone()) return;
    // Step-ups and a vault without rush end here. A slide, a claw or a rushed vault passes through
    // the exit state first. This test must match the choice of child further down, which reads the
    // same type and rush flag.
    if (bStepUp || (Type == CROSSOVER_Vault && !bRush)) {
      _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
    } else {
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloamCrossOverExitState>(), Context);
    }
    return;
  }
  if (bStepUp) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverStepUpOutState>(), Context);
  } else if (Type == CROSSOVER_Vault && !bRush) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverVaultRunState>(), Context);
  } else if (Type == CROSSOVER_ClawA || Type == CROSSOVER_ClawB) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverClawOutState>(), Context);
  } else {
    // Takes what is left: the slide and also the rushed vault, which shares the slide's run
    // instead of using the vault run.
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverSlideRunState>(), Context);
  }
}
