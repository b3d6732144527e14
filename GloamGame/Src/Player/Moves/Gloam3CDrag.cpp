/*
 * Lets the hero pick up, carry, drop and throw a body through a chain of states that share one
 * drag request. Targeting offers a body, the top state opens the phase state, and under it
 * pick-up, lift, carry and release replace one another; after a checkpoint a resume state leads
 * straight to the carry. The phase state changes the body's collision and the hero's size on entry
 * and restores them on exit, so every end of a drag has to pass through its OnExit. Event handlers
 * mostly set flags, which the CheckTransition methods turn into the next state.
 */
#include "Moves/Gloam3CDrag.h"

#include "3C/Gloam3CComponentManager.h"
#include "GloamNames.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamHeadHeightComponent.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamActionMapManager.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamHurtReaction.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CBlendedMove.h"
#include "3C/Gloam3CHelpers.h"
#include "Moves/Gloam3CPassive.h"
#include "Pawn/GloamHero3CEvents.h"
#include "Targeting/GloamTargetingComponent.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnSkeletalMeshComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

#include <cmath>

// The pitch, yaw and cone values are in degrees and are converted where they are used.
IMPLEMENT_CLASS(UGloam3CSettings_DragNPC) {
  CONFIG(Engine);
  PROPERTY(mDragSpeed, CPF_Edit);
  PROPERTY(mPitchMin, CPF_Edit);
  PROPERTY(mPitchMax, CPF_Edit);
  PROPERTY(mForwardRate, CPF_Edit);
  PROPERTY(mBackwardRate, CPF_Edit);
  PROPERTY(mStrafeRate, CPF_Edit);
  PROPERTY(mTurnScale, CPF_Edit);
  PROPERTY(mPickUpTime, CPF_Edit);
  PROPERTY(mSnapDistance, CPF_Edit);
  PROPERTY(mRotationRate, CPF_Edit);
  PROPERTY(mDropYaw, CPF_Edit);
  PROPERTY(mDropStrength, CPF_Edit);
  PROPERTY(mAirDropYaw, CPF_Edit);
  PROPERTY(mAirDropStrength, CPF_Edit);
  PROPERTY(mThrowYaw, CPF_Edit);
  PROPERTY(mThrowStrength, CPF_Edit);
  PROPERTY(mShieldConeAngle, CPF_Edit);
  PROPERTY(mShieldDamageFactor, CPF_Edit);
  PROPERTY(mEyeMargin, CPF_Edit);
  PROPERTY(mCarryRadius, CPF_Edit);
}

// Falls back to the class defaults, so the result is not null and the states dereference it
// without a test.
const UGloam3CSettings_DragNPC* GetDragSettings(const UGloamHeroSettings* _HeroSettings) {
  if (_HeroSettings && _HeroSettings->mDragNPCSettings) return _HeroSettings->mDragNPCSettings;
  return GetDefault<UGloam3CSettings_DragNPC>();
}

namespace {

// Its address, not its value, identifies the request type, so there must be just one such object.
const BYTE GDragTag = 0;
// The head-height request the drag holds.
constexpr BYTE DragHeightSource = HEIGHTSOURCE_MoveStateHigh;
// How far in front of the hero's head "ThrowNpc" looks for something in the way.
constexpr FLOAT ThrowClearance = 50.f;
// The full height of the box; the sweep takes half of it as its extent.
constexpr FLOAT ThrowBoxHeight = 20.f;

// Neither gone nor on its way out.
UBOOL IsUsableActor(const AActor* _Actor) { return _Actor && !_Actor->IsPendingKillActor() && !_Actor->bDeleteMe; }

// Does nothing without a publisher or subscribers. _Count has to match the length of _Values,
// which stays the caller's array.
void Publish(AGloamPawn_Hero* _Hero, INT _Channel, const FBroadcastValue* _Values, INT _Count) {
  UBroadcastPublisher* Publisher = _Hero ? _Hero->mBroadcastPublisher : nullptr;
  if (Publisher && Publisher->IsSubscribed()) Publisher->Publish(FBroadcastMessage{_Channel, _Count, _Values});
}

// A unit vector without height: (3, 4, 7) becomes (0.6, 0.8, 0). A vector that points straight up
// or down gives zero rather than a division by almost nothing.
FVector Horizontal(const FVector& _V) {
  FVector Flat(_V.X, _V.Y, 0.f);
  const FLOAT Size = Flat.Size();
  return Size < 1e-8f ? FVector(0.f, 0.f, 0.f) : Flat * (1.f / Size);
}

// The body becomes the one the hero holds.
void HoldBody(AGloamPawn_Hero* _Hero, AActor* _Body) {
  // Only an NPC has the held flag, but any actor can be stored on the hero. The phase state's
  // OnExit undoes both.
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Body)) NPC->SetHeldByHero(TRUE);
  if (_Hero) _Hero->mHeldNPC = _Body;
}

// Pops the override that the pick-up pushed under the same source. It is called from the lift's
// exit and again from the phase's, which covers drags that never reached the lift.
void ClearHeadHeight(AGloamPawn_Hero* _Hero, const UGloam3CSettings_DragNPC& _Settings) {
  if (_Hero && _Hero->mHeadHeightComponent) _Hero->mHeadHeightComponent->PopHeightOverride(DragHeightSource, _Settings.mPickUpTime);
}

// Passes the request as the context word, so T must be a state that reads its context as a drag
// request and not as a controller.
template <class T> FGameStateTransition ReplaceOnRequest(FGloamDragRequest* _Request) {
  return FGameStateTransition::Replace(Gloam3CFactory<T>(), reinterpret_cast<QWORD>(_Request));
}

// The body the targeting offers: a settled body is never its NPC target, it is kept apart as the
// drag body; an NPC target set otherwise still counts.
AActor* GetTargetedBody(const UGloamTargetingComponent* _Targeting) {
  if (!_Targeting) return nullptr;
  return _Targeting->mDragBody ? _Targeting->mDragBody : _Targeting->mNPCTarget.mTargetActor;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The request.

const void* FGloamDragRequest::StaticTypeTag() { return &GDragTag; }
const void* FGloamDragRequest::GetTypeTag() const { return &GDragTag; }

const UGloam3CSettings_DragNPC* FGloamDragRequest::GetSettings() const {
  return GetDragSettings(Pawn ? Pawn->mHeroSettings : nullptr);
}

// These are raw pointers; reporting them keeps the garbage collector from freeing the actors while
// the request holds them.
void FGloamDragRequest::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (DragCandidate) _Objects.AddItem(DragCandidate);
  if (DraggedNpc) _Objects.AddItem(DraggedNpc);
  if (HeldActor) _Objects.AddItem(HeldActor);
}

void FGloamDragRequest::ReleaseHeldActor() {
  AActor* Held = HeldActor;
  if (!Held) return;
  // Cleared before the destruction, so code that runs during it finds no held actor here.
  HeldActor = nullptr;
  if (UPrimitiveComponent* Primary = Held->CollisionComponent) {
    // The collision component is put back in the actor's list if it was taken out, so it belongs
    // to the actor again when that is destroyed.
    if (!Held->Components.ContainsItem(Primary)) Held->Components.AddItem(Primary);
  }
  if (UWorld* World = Held->GetWorld()) World->DestroyActor(Held);
}

// Ends the claim on the body, both here and on the pawn. HeldActor and DragFlags are left alone;
// the top state's OnExit deals with the held actor.
void FGloamDragRequest::Reset() {
  DragCandidate = nullptr;
  DraggedNpc = nullptr;
  if (Pawn) {
    Pawn->mDragTarget = nullptr;
    Pawn->mHeldNPC = nullptr;
  }
}

// Reads nothing from the archive. It stops the hero where he stands and raises bResumeDrag, which
// keeps the candidate across frames, skips the targeting checks and makes the phase state open the
// resume state.
UBOOL FGloamDragRequest::LoadCheckpoint(FArchive& /*Ar*/) {
  if (Controller && Pawn) {
    Controller->DesiredRotation = Pawn->Rotation;
    Controller->DesiredVelocity = FVector(0.f, 0.f, 0.f);
  }
  bResumeDrag = 1;
  return TRUE;
}

void FGloamDragRequest::GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const {
  _Out = FGameStateTransition();
  _OutTypeId = 0;
  // CanDrag may clear DraggedNpc, hence the const_cast in a const method. When it refuses, the
  // caller gets an empty transition and type id 0.
  if (!const_cast<FGloamDragRequest*>(this)->CanDrag()) return;
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDragState>(), reinterpret_cast<QWORD>(Controller));
  _OutTypeId = FGloam3CDragState::StaticStateTypeId();
}

void FGloamDragRequest::ClearForFrame() {
  // Targeting offers a body anew, but after a checkpoint the candidate is the only record of the
  // body, so it is kept until the drag has resumed.
  if (!bResumeDrag) DragCandidate = nullptr;
}

void FGloamDragRequest::SetDragTarget(AActor* _Actor) {
  // The candidate becomes null for anything but an NPC, while the pawn's drag target takes the
  // actor as given.
  DragCandidate = Cast<AGloamPawn_NPC>(_Actor);
  if (Pawn) Pawn->mDragTarget = _Actor;
}

// Not a pure query: once the pawn has no drag target, the request forgets its dragged body too. A
// target that exists but is being destroyed gives FALSE and leaves DraggedNpc in place.
UBOOL FGloamDragRequest::CanDrag() {
  if (Pawn && IsUsableActor(Pawn->mDragTarget)) return TRUE;
  if (DraggedNpc && Pawn && !Pawn->mDragTarget) DraggedNpc = nullptr;
  return FALSE;
}

UBOOL FGloamDragRequest::UpdateDragPrompt() {
  AActor* Body = nullptr;
  UBOOL bTargeted = FALSE;
  // On a resume the candidate is taken as it is, without asking whether it is draggable or whether
  // the hero can stand up.
  if (bResumeDrag) {
    Body = DragCandidate;
  } else if (const UGloamTargetingComponent* Targeting = Pawn ? Pawn->GetTargetingComponent() : nullptr) {
    Body = GetTargetedBody(Targeting);
    bTargeted = TRUE;
  }
  if (!IsUsableActor(Body)) return FALSE;
  if (bTargeted) {
    const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Body);
    // Pawn is not null here, because bTargeted is set only after the targeting was found through
    // it. Standing room matters because the phase state ends the hero's crouch.
    if (!NPC || !NPC->IsDraggable() || !Pawn->CanStandUp()) return FALSE;
  }
  // Without the HUD's prompts the answer is the same.
  UGloamUIComponentManager* UI = GetUIComponentManager();
  if (UGloamUIContextualActionsComponent* Prompts = UI ? UI->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions) : nullptr) {
    Prompts->SetActionAnchor(FName(NAME_CA_DragBody), Body, FName(TEXT("Bone-Pelvis")), UIANCHOR_Bone, FVector2D(0.f, 0.f));
  }
  return TRUE;
}

UBOOL FGloamDragRequest::IsDragOffered() {
  // Must come first: during a drag the code below could set the drag target to null, CanDrag would
  // then fail and the phase state would stop the drag.
  if (IsHeroInDragNpcState(Pawn)) return FALSE;
  if (UpdateDragPrompt()) {
    const UGloamTargetingComponent* Targeting = Pawn ? Pawn->GetTargetingComponent() : nullptr;
    // Picks the body by the same rule as UpdateDragPrompt, so the prompt and the drag target
    // agree.
    SetDragTarget(bResumeDrag ? DragCandidate : GetTargetedBody(Targeting));
    return TRUE;
  }
  // Without an offer the old target is removed, so CanDrag does not accept a body that is no
  // longer offered.
  SetDragTarget(nullptr);
  return FALSE;
}

FGloamDragRequest* GetDragRequest(const FGloam3CController* _Controller) {
  FGloam3CMove* Move = _Controller ? _Controller->GetMoveRequest(MOVEREQ_Drag) : nullptr;
  // The tag is compared before the cast, so another kind of move in this slot gives null.
  return Move && Move->IsType(&GDragTag) ? static_cast<FGloamDragRequest*>(Move) : nullptr;
}

// Sends the event through the hero's state machine, where the pick-up state compares the NPC with
// the body it waits for.
void NotifyNpcReady(AGloamPawn_Hero* _Hero, AGloamPawn_NPC* _NPC) {
  if (!_Hero || !_Hero->m3CComponentManager) return;
  FGloamDragNpcReadyEvent Event(_Hero);
  Event.mNPC = _NPC;
  _Hero->m3CComponentManager->HandleEvent(Event);
}

void RegisterDragRoute() {
  SetGloam3CMoveRoute(ROUTE_Drag, FGloam3CRoute{Gloam3CFactory<FGloam3CDragState>(), FGloam3CDragState::StaticStateTypeId()});
}

UBOOL IsHeroInDragCarryState(const AGloamPawn_Hero* _Hero) {
  return InHeroState(_Hero, FGloam3CDragCarryState::StaticStateTypeId());
}

AGloamPawn_Hero* FGloam3CDragRequestState::GetHero() const {
  const FGloamDragRequest* Request = GetRequest();
  return Request ? Request->Pawn : nullptr;
}

// ----------------------------------------------------------------------------------------------
// The top state.

void FGloam3CDragState::OnEnter() {
  FGloam3CState::OnEnter();
  for (const TCHAR* Input : {TEXT("Cancel"), TEXT("InteractThrowEnter"), TEXT("Bow_Enter"), TEXT("GhostMode_Toggle")}) {
    AcceptInput(FName(Input));
  }
  FGloam3CController* Controller = GetController();
  // Buffered presses are thrown away, so one made before the drag does not act inside it.
  if (UGloamActionMapManager* Maps = GetActionMaps(Controller ? Controller->Hero : nullptr)) Maps->ResetAllActionBuffers();
}

void FGloam3CDragState::OnExit() {
  FGloamDragRequest* Request = GetDragRequest(GetController());
  if (!Request) return;
  // Lowered only when the whole drag ends, because the pick-up's transition check still reads it
  // after its OnEnter.
  Request->DragFlags &= ~FGloamDragRequest::DRAG_FromTakedown;
  Request->ReleaseHeldActor();
}

INT FGloam3CDragState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  const FName Action = _Event.mAction;
  FGloam3CController* Controller = GetController();
  auto Is = [&Action](std::initializer_list<const TCHAR*> _Names) {
    for (const TCHAR* Name : _Names) {
      if (Action == FName(Name)) return TRUE;
    }
    return FALSE;
  };
  FGloam3CRoute Target;
  if (Is({TEXT("Interact"), TEXT("InteractShortHold"), TEXT("TakeOutThrowableItem"), TEXT("InteractThrowEnter")})) {
    Target = GetGloam3CMoveRoute(ROUTE_Interaction);
  } else if (Is({TEXT("Fall")})) {
    // Only off a ledge: with a floor under the hero the action is spent.
    const AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
    if (Hero && Hero->Physics != PHYS_Falling) return 1;
    Target = GetGloam3CMoveRoute(ROUTE_Fall);
  } else if (Is({TEXT("Slide")})) {
    Target = GetGloam3CMoveRoute(ROUTE_Slide);
  } else if (Is({TEXT("Cancel")})) {
    Target = FGloam3CRoute{Gloam3CFactory<FGloam3CDefaultState>(), FGloam3CDefaultState::StaticStateTypeId()};
  } else if (Is({TEXT("Bow_Enter")})) {
    Target = GetGloam3CMoveRoute(ROUTE_Marksman);
  } else if (Is({TEXT("GhostMode_Toggle")})) {
    Target = GetGloam3CMoveRoute(ROUTE_Ghost);
  } else if (Is({TEXT("Passive")})) {
    Target = FGloam3CRoute{Gloam3CFactory<FGloam3CPassiveState>(), FGloam3CPassiveState::StaticStateTypeId()};
  } else {
    // An action that is not listed is reported as unhandled.
    return 0;
  }
  // A move not built yet leaves the action to the states below.
  if (!Target.Factory) return 0;
  // Only stores the target. CheckTransition holds it back until the child states have finished, so
  // the body is released before the next move begins.
  SetPendingTransition(Target.Factory, Target.TypeId, Controller);
  return 1;
}

void FGloam3CDragState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  const FGameState* Child = GetChild();
  // While a move is pending, neither a drag child is opened nor the default state chosen.
  if (PendingFactory) {
    // The body is let go first: a pending move waits for the drag to finish.
    if (!Child || Child->IsDone()) GetPendingTransition(_Out);
    return;
  }
  FGloam3CController* Controller = GetController();
  if (!Child) {
    if (FGloamDragRequest* Request = GetDragRequest(Controller)) {
      _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CDragPhaseState>(), reinterpret_cast<QWORD>(Request));
    }
    return;
  }
  // A finished drag still waits for the hero's custom action to end before the default state takes
  // over.
  if (Child->IsDone() && Controller && Controller->Hero && !Controller->Hero->mCurrentCustomAction) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), reinterpret_cast<QWORD>(Controller));
  }
}

// ----------------------------------------------------------------------------------------------
// The phase state.

void FGloam3CDragPhaseState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloamDragRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  if (!Request || !Hero) return;
  // The candidate becomes the dragged body and its slot is emptied. After a checkpoint the body
  // comes in the same way, so this has to happen before the resume state opens.
  Request->DraggedNpc = Request->DragCandidate;
  Request->DragCandidate = nullptr;
  AActor* Body = Request->DraggedNpc;
  const FBroadcastValue Started[] = {FBroadcastValue::MakeObject(Body)};
  Publish(Hero, BROADCAST_HeroDragStarted, Started, 1);
  // Kept for the message at the end, which tells listeners where the drag began.
  BodyStartLocation = Body ? Body->Location : FVector();
  if (FGloam3CController* Controller = Request->Controller) Controller->CurrentMoveKind = 11;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Body);
  if (NPC) {
    NPC->SetBeingDragged(TRUE);
    // The body's AI hands it to its being-dragged behaviour.
    NPC->SetMoveBit5(TRUE);
  }
  Hero->SetTickPriority(TRUE);
  // An abort left from the last drag would otherwise end this one at the pick-up's first checks.
  Request->DragFlags &= ~FGloamDragRequest::DRAG_Aborted;
  bStop = FALSE;
  SetAnimBool(Hero, TEXT("Drag_bActive"), TRUE);
  // The hero stands up before his cylinder gets the standing half height below.
  Hero->SetCrouched(FALSE, FALSE);
  if (Body) {
    // Both saved bits are cleared first, so a bit from an earlier drag cannot switch on collision
    // that this body never had.
    Request->DragFlags &= ~(FGloamDragRequest::DRAG_SavedCollideActors | FGloamDragRequest::DRAG_SavedBlockActors);
    if (Body->bCollideActors) Request->DragFlags |= FGloamDragRequest::DRAG_SavedCollideActors;
    if (Body->bBlockActors) Request->DragFlags |= FGloamDragRequest::DRAG_SavedBlockActors;
    // The collision state must be saved before this line. SetCollision turns off bCollideActors
    // and passes the blocking bit through; the next line then clears that bit directly.
    Body->SetCollision(FALSE, Body->bBlockActors, Body->bIgnoreEncroachers);
    Body->bBlockActors = FALSE;
  }
  const UGloamHeroSettings* HeroSettings = Hero->mHeroSettings;
  if (HeroSettings) Hero->SetCollisionSize(Request->GetSettings()->mCarryRadius, HeroSettings->mStandingHalfHeight);
}

void FGloam3CDragPhaseState::OnExit() {
  FGloamDragRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  if (!Request || !Hero) return;
  if (FGloam3CController* Controller = Request->Controller) {
    Controller->CurrentMoveKind = 0;
    // Undoes the view limits that the lift and the carry put on the controller.
    Controller->ResetViewLimits();
  }
  Hero->SetTickPriority(FALSE);
  AActor* Body = Request->DraggedNpc;
  // If the body was destroyed during the drag, its restore and the end message are skipped, but
  // the hero is still restored below.
  if (IsUsableActor(Body)) {
    if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Body)) {
      NPC->SetBeingDragged(FALSE);
      NPC->SetHeldByHero(FALSE);
      // Let go without a push: the body's AI ends its drag.
      NPC->SetPushedByMove(FALSE, NPC->mPushVector);
      NPC->SetMoveBit5(FALSE);
    }
    Body->SetCollision((Request->DragFlags & FGloamDragRequest::DRAG_SavedCollideActors) != 0, Body->bBlockActors,
                       Body->bIgnoreEncroachers);
    // Mirrors the entry: the collide bit goes back through SetCollision and the blocking bit is
    // written directly, both from the saved flags.
    Body->bBlockActors = (Request->DragFlags & FGloamDragRequest::DRAG_SavedBlockActors) != 0;
    const FBroadcastValue Ended[] = {FBroadcastValue::MakeObject(Body), FBroadcastValue::MakeFloat(BodyStartLocation.X),
                                     FBroadcastValue::MakeFloat(BodyStartLocation.Y), FBroadcastValue::MakeFloat(BodyStartLocation.Z)};
    Publish(Hero, BROADCAST_HeroDragEnded, Ended, 4);
  }
  if (const UGloamHeroSettings* HeroSettings = Hero->mHeroSettings) {
    // The hero may have crouched again since the drag began, so the height follows his present
    // stance.
    const FLOAT Height = Hero->IsHeroCrouched() ? HeroSettings->mCrouchedHalfHeight : HeroSettings->mStandingHalfHeight;
    Hero->SetCollisionSize(HeroSettings->mCollisionRadius, Height);
  }
  ClearHeadHeight(Hero, *Request->GetSettings());
  // Comes after the restore because it clears DraggedNpc, as well as the held body and drag target
  // on the pawn.
  Request->Reset();
  Request->SurfaceType = FGloamDragRequest::NoSurface;
  SetAnimBool(Hero, TEXT("Drag_bActive"), FALSE);
}

// Only raises bStop. CheckTransition ends the phase from it, even while a child is still running.
void FGloam3CDragPhaseState::Update(FLOAT /*_DeltaTime*/) {
  FGloamDragRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  const UWorld* World = Hero ? Hero->GetWorld() : nullptr;
  // Placing the body while the physics runs on its own would race it: the drag ends instead.
  // The hero's 3C runs from the player's tick, before that group, so a drag normally never sees it.
  if (World && World->IsInTick() && World->GetTickGroup() == TG_DuringAsyncWork) {
    bStop = TRUE;
  } else if (Request && !Request->CanDrag()) {
    bStop = TRUE;
  }
}

INT FGloam3CDragPhaseState::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  const Gloam3CEvent* Event = PawnEvent ? PawnEvent->mEvent : nullptr;
  FGloamDragRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  if (Event && Request && Hero) {
    if (const FGloam3CEvent_HitReceived* Incoming = Event->As<FGloam3CEvent_HitReceived>()) {
      FGloamHitDescription* Hit = Incoming->mHit;
      const UGloam3CSettings_DragNPC* Settings = Request->GetSettings();
      if (Hit) {
        const FVector Facing = Horizontal(Hero->Rotation.Vector());
        const FVector Normal = Horizontal(Hit->HitDirection);
        // The angle counts to each side of the facing: with 60 the cosine is 0.5, so the hit
        // direction must lie within 60 degrees of where the hero looks. Both vectors are flat, so
        // height plays no part.
        if ((Facing | Normal) > std::cos(Settings->mShieldConeAngle * (PI / 180.f))) {
          // The hit is changed in place, so whoever reads its damage afterwards gets the reduced
          // value. The event is consumed.
          Hit->HitTypeSource.Damage *= Settings->mShieldDamageFactor;
          return 1;
        }
      }
    } else if (const FGloam3CEvent_HitApplied* Applied = Event->As<FGloam3CEvent_HitApplied>()) {
      FLOAT Damage = 0.f;
      if (Applied->mHit) Damage = Applied->mHit->HitTypeSource.Damage;
      const UGloamHurtReactionComponent* Hurt = Hero->mHurtReactionComponent;
      // Only a hit with damage left aborts the drag, and only if the hurt reaction, where there is
      // one, allows input. The child states read the flag: the pick-up just ends, while the lift
      // and the carry drop the body.
      if (Damage > 0.f && (!Hurt || Hurt->HurtReactionAllowsInput())) Request->DragFlags |= FGloamDragRequest::DRAG_Aborted;
    }
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloam3CDragPhaseState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  // A pending transition goes before everything else, including a stop.
  GetPendingTransition(_Out);
  if (_Out.Factory) return;
  FGloamDragRequest* Request = GetRequest();
  const FGameState* Child = GetChild();
  // The resume state lowers this flag in its OnEnter. Until then the pick-up is not opened and
  // bStop is not looked at.
  if (Request && Request->bResumeDrag) {
    if (!Child) _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CDragResumeState>(), reinterpret_cast<QWORD>(Request));
    return;
  }
  if (!Child) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CDragPickUpState>(), reinterpret_cast<QWORD>(Request));
    return;
  }
  // A stop ends the phase without waiting for the child; OnExit then gives the body its collision
  // back.
  if (bStop || Child->IsDone()) _Out = Done();
}

// ----------------------------------------------------------------------------------------------
// Picking the body up.

void FGloam3CDragPickUpState::OnEnter() {
  FGloam3CState::OnEnter();
  // The two flags are set by separate events that may come in either order, and the lift needs
  // both.
  bAnimEnded = FALSE;
  bNpcReady = FALSE;
  FGloamDragRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  if (!Request || !Hero) return;
  // The blended move takes the hero to the body, so he must not go on walking by himself.
  if (Request->Controller) Request->Controller->DesiredVelocity = FVector(0.f, 0.f, 0.f);
  AActor* Body = Request->DraggedNpc;
  const UBOOL bFromTakedown = (Request->DragFlags & FGloamDragRequest::DRAG_FromTakedown) != 0;
  // Written to the body and the hero alike, and also when FALSE, so both animation trees take the
  // same branch and no old value stays.
  SetAnimBool(Body, TEXT("Drag_bFromTakedown"), bFromTakedown);
  SetAnimBool(Hero, TEXT("Drag_bFromTakedown"), bFromTakedown);
  if (bFromTakedown) {
    // The takedown's own animation has brought the body into the hero's arms.
    bAnimEnded = TRUE;
    HoldBody(Hero, Body);
    return;
  }
  SetAnimBool(Hero, TEXT("Drag_bSnap"), TRUE);
  if (!Body) return;
  const UGloam3CSettings_DragNPC& Settings = *Request->GetSettings();
  const USkeletalMeshComponent* BodyMesh = MeshOf(Body);
  const FVector Pelvis = BodyMesh ? BodyMesh->GetOrigin() : Body->Location;
  // The hero's location is the middle of his cylinder. The phase state has just given it the
  // standing half height, so subtracting that gives his feet.
  const FVector Feet = Hero->Location - FVector(0.f, 0.f, Hero->mHeroSettings ? Hero->mHeroSettings->mStandingHalfHeight : 0.f);
  FVector Away = Feet - Pelvis;
  const FLOAT Length = Away.Size();
  // A hero right on the pelvis has no direction away from it; the zero vector then makes the
  // pelvis itself the goal.
  Away = Length > 1e-8f ? Away * (1.f / Length) : FVector(0.f, 0.f, 0.f);
  if (FGloamBlendedMoveRequest* Blend = GetBlendedMoveRequest(Request->Controller)) {
    Blend->Reset();
    // The goal lies on the hero's side of the body: with the pelvis at the origin, the feet at
    // (100, 0, 0) and a snap distance of 40 it is (40, 0, 0).
    Blend->TargetLocation = Pelvis + Away * Settings.mSnapDistance;
    Blend->TargetRotation = Hero->Rotation;
    Blend->Duration = Settings.mPickUpTime;
  }
  if (UGloamHeadHeightComponent* Head = Hero->mHeadHeightComponent) {
    // The highest of the body's bounding points.
    const FLOAT Top = BodyMesh ? BodyMesh->Bounds.Origin.Z + BodyMesh->Bounds.BoxExtent.Z : Body->Location.Z + Body->GetCylinderExtent().Z;
    const UGloamHeroSettings* HeroSettings = Hero->mHeroSettings;
    // Relative to the present eye height. With the body's top at 60, the eyes at 150 and a margin
    // of 10 the result is -80, which a lower limit of -70 then raises to -70.
    FLOAT Height = Top - Hero->GetPawnViewLocation().Z + Settings.mEyeMargin;
    if (HeroSettings) Height = Max(Min(Height, HeroSettings->mDragMaxEyeHeight), HeroSettings->mDragMinEyeHeight);
    // Stays in force through the lift, until ClearHeadHeight pops the same source.
    Head->PushHeightOverride(DragHeightSource, Height, Settings.mPickUpTime);
  }
}

void FGloam3CDragPickUpState::OnExit() {
  SetAnimBool(GetHero(), TEXT("Drag_bSnap"), FALSE);
}

INT FGloam3CDragPickUpState::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  const Gloam3CEvent* Event = PawnEvent ? PawnEvent->mEvent : nullptr;
  FGloamDragRequest* Request = GetRequest();
  if (Event && Request) {
    if (Event->As<FGloamAnimEndEvent>()) {
      bAnimEnded = TRUE;
      // The body counts as held from the end of the animation, before the lift state starts.
      HoldBody(GetHero(), Request->DraggedNpc);
      // Others may wait for the same end.
      return 0;
    }
    if (const FGloamDragNpcReadyEvent* Ready = Event->As<FGloamDragNpcReadyEvent>()) {
      // Each ready event overwrites the flag, so one for another NPC sets it back to FALSE. The
      // null test keeps an empty event from matching an empty DraggedNpc.
      bNpcReady = Ready->mNPC && Ready->mNPC == Request->DraggedNpc;
      return 1;
    }
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloam3CDragPickUpState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  FGloamDragRequest* Request = GetRequest();
  if (!Request) return;
  const UBOOL bFromTakedown = (Request->DragFlags & FGloamDragRequest::DRAG_FromTakedown) != 0;
  // The blended move is opened first and the end conditions count only once that child exists. A
  // takedown needs no approach and skips it.
  if (GetChild() || bFromTakedown) {
    // Tested before the abort. An abort that comes as late as this is not lost: the flag stays up
    // and the lift drops the body.
    if (bAnimEnded && bNpcReady) {
      _Out = ReplaceOnRequest<FGloam3CDragLiftState>(Request);
    } else if (Request->DragFlags & FGloamDragRequest::DRAG_Aborted) {
      _Out = Done();
    } else {
      GetPendingTransition(_Out);
    }
    return;
  }
  // This state takes the controller as its context, unlike the drag's own states, which take the
  // request.
  _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CBlendedMoveState>(), reinterpret_cast<QWORD>(Request->Controller));
}

// ----------------------------------------------------------------------------------------------
// Holding the body.

void FGloam3CDragHoldState::PlaceDraggedBody() {
  FGloamDragRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  AActor* Body = Request ? Request->DraggedNpc : nullptr;
  if (!Hero || !IsUsableActor(Body)) return;
  const APawn* BodyPawn = Cast<APawn>(Body);
  const FLOAT HalfHeight = BodyPawn ? BodyPawn->GetCylinderExtent().Z : 0.f;
  // An actor's location is the middle of its cylinder, so it is raised by the half height: with
  // the eyes at 150 and a half height of 80 the body sits at 230, its lower end at eye level.
  FVector Place = Hero->GetPawnViewLocation() + FVector(0.f, 0.f, HalfHeight);
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Body);
  if (NPC && NPC->GetBodyKind() == 1) {
    // The offset is given in mesh space and turned with the hero's mesh, so it follows the drawn
    // pose; the pawn's rotation serves only when there is no mesh.
    const FRotator MeshRotation = Hero->Mesh ? Hero->Mesh->LocalToWorld.Rotator() : Hero->Rotation;
    Place += FRotationMatrix(MeshRotation).TransformNormal(FVector(5.5f, 0.f, 1.f));
  }
  // Moved without a collision check, since the body's place is right at the hero and a check could
  // refuse it.
  if (UWorld* World = Body->GetWorld()) World->FarMoveActor(Body, Place, FALSE, TRUE);
  Body->SetRotation(Hero->Rotation);
}

void FGloam3CDragLiftState::OnEnter() {
  FGloam3CState::OnEnter();
  bAnimEnded = FALSE;
  AGloamPawn_Hero* Hero = GetHero();
  FGloamDragRequest* Request = GetRequest();
  if (!Hero || !Request) return;
  // The rotation control starts again from where the hero faces now, so no earlier goal turns him
  // during the lift.
  if (Hero->mRotationControl) Hero->mRotationControl->ResetToRotation(Hero->Rotation);
  if (FGloam3CController* Controller = Request->Controller) {
    // All limits are zero for the length of the lift; the carry then puts its own pitch range and
    // flags in their place.
    for (INT& Limit : Controller->ViewLimits) Limit = 0;
    Controller->ViewFlags = 1;
  }
}

void FGloam3CDragLiftState::OnExit() {
  FGloamDragRequest* Request = GetRequest();
  // The eye height was changed only for reaching down to the body, so it goes back whether the
  // lift ends in a carry or in a drop.
  if (Request) ClearHeadHeight(GetHero(), *Request->GetSettings());
}

INT FGloam3CDragLiftState::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  const Gloam3CEvent* Event = PawnEvent ? PawnEvent->mEvent : nullptr;
  if (Event && Event->As<FGloamAnimEndEvent>()) {
    bAnimEnded = TRUE;
    return 0;
  }
  // Placed after the physics step, so the position set here is not overwritten by that step in the
  // same frame.
  if (Event && Event->As<FGloamPostPhysicsEvent>()) PlaceDraggedBody();
  return FGloam3CState::HandleEvent(_Event);
}

void FGloam3CDragLiftState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  FGloamDragRequest* Request = GetRequest();
  if (!Request) return;
  // The end of the animation wins over an abort, but the abort flag stays up and the carry drops
  // the body instead.
  if (bAnimEnded) {
    _Out = ReplaceOnRequest<FGloam3CDragCarryState>(Request);
  } else if (Request->DragFlags & FGloamDragRequest::DRAG_Aborted) {
    _Out = ReplaceOnRequest<FGloam3CBodyDropState>(Request);
  }
}

void FGloam3CDragCarryState::OnEnter() {
  FGloam3CState::OnEnter();
  AcceptInput(FName(TEXT("ThrowNpc")));
  // No release is waiting at the start; a factory left here would make CheckTransition let the
  // body go at once.
  ReleaseFactory = nullptr;
  ReleaseContext = nullptr;
  ReleaseTypeId = 0;
  FGloamDragRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  FGloam3CController* Controller = Request ? Request->Controller : nullptr;
  if (!Request || !Hero || !Controller) return;
  const UGloam3CSettings_DragNPC& Settings = *Request->GetSettings();
  // Holds until OnExit calls ResetMaxSpeed.
  Controller->MaxSpeed = Settings.mDragSpeed;
  Controller->ViewLimits[0] = Gloam3CDegreesToRotatorUnits(Settings.mPitchMin);
  Controller->ViewLimits[1] = Gloam3CDegreesToRotatorUnits(Settings.mPitchMax);
  Controller->ViewLimits[2] = 0;
  Controller->ViewLimits[3] = 0;
  Controller->ViewFlags = 0;
  if (FGloamDefaultMoveRequest* Default = Controller->GetDefaultMoveRequest()) {
    // Assigned and not added, so other bits in FlagsA are dropped. The locomotion child works on
    // this same request, so the values must be in place before CheckTransition opens it.
    Default->FlagsA = FGloamDefaultMoveRequest::FLAGA_AnimationDriven;
    Default->RotationRateScale = Settings.mTurnScale;
  }
  // The hero and the body get the same rates, so their two animations stay in step.
  for (const AActor* Target : {static_cast<const AActor*>(Hero), static_cast<const AActor*>(Request->DraggedNpc)}) {
    SetAnimFloat(Target, TEXT("Drag_fRotationRate"), Settings.mRotationRate);
    SetAnimFloat(Target, TEXT("Drag_fForwardRate"), Settings.mForwardRate);
    SetAnimFloat(Target, TEXT("Drag_fBackwardRate"), Settings.mBackwardRate);
    SetAnimFloat(Target, TEXT("Drag_fStrafeRate"), Settings.mStrafeRate);
  }
}

void FGloam3CDragCarryState::OnExit() {
  FGloamDragRequest* Request = GetRequest();
  if (Request && Request->Controller) Request->Controller->ResetMaxSpeed();
}

void FGloam3CDragCarryState::Update(FLOAT /*_DeltaTime*/) {
  FGloamDragRequest* Request = GetRequest();
  const AGloamPawn_Hero* Hero = GetHero();
  if (!Request || !Hero || !Hero->Mesh) return;
  static const FName NAME_RotationSpeedX(TEXT("Camera_fRotationSpeedX"));
  FLOAT Speed = 0.f;
  // Copied on each update because the value changes with the camera; the body's mesh then turns
  // its animation at the hero's speed.
  if (Hero->Mesh->GetAnimVariable(NAME_RotationSpeedX, Speed)) {
    if (USkeletalMeshComponent* BodyMesh = MeshOf(Request->DraggedNpc)) BodyMesh->SetAnimVariable(NAME_RotationSpeedX, Speed);
  }
}

INT FGloam3CDragCarryState::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  // The event is not consumed here and goes on to the base below.
  if (PawnEvent && PawnEvent->mEvent && PawnEvent->mEvent->As<FGloamPostPhysicsEvent>()) PlaceDraggedBody();
  const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event);
  if (Action && Action->mAction == FName(TEXT("ThrowNpc"))) {
    AGloamPawn_Hero* Hero = GetHero();
    UWorld* World = Hero ? Hero->GetWorld() : nullptr;
    UBOOL bBlocked = FALSE;
    if (World) {
      const FLOAT Radius = Hero->mHeroSettings ? Hero->mHeroSettings->mCollisionRadius : Hero->GetCylinderExtent().X;
      const FVector Start = Hero->GetPawnViewLocation();
      const FVector End = Start + Horizontal(Hero->Rotation.Vector()) * ThrowClearance;
      FCheckResult Hit;
      // The line check returns TRUE when nothing is in the way, hence the negation. The box is
      // swept 50 units forward from the eyes, as wide as the hero and 10 units up and down.
      // Without a world the way counts as free.
      bBlocked = !World->ShapeExtentLineCheck(Hit, Hero, End, Start, TRACE_AllBlocking,
                                              FVector(Radius, Radius, ThrowBoxHeight * 0.5f));
    }
    // With something close in front, the body is dropped instead of thrown into it.
    if (bBlocked) {
      ReleaseFactory = Gloam3CFactory<FGloam3CBodyDropState>();
      ReleaseTypeId = FGloam3CBodyDropState::StaticStateTypeId();
    } else {
      ReleaseFactory = Gloam3CFactory<FGloam3CBodyThrowState>();
      ReleaseTypeId = FGloam3CBodyThrowState::StaticStateTypeId();
    }
    // The release is only noted here; CheckTransition carries it out when the hold action ends.
    ReleaseContext = GetRequest();
    return 1;
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloam3CDragCarryState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  FGloamDragRequest* Request = GetRequest();
  if (!Request) return;
  // The locomotion child comes first, since it lets the hero walk with the body. Aborts and
  // releases are looked at from the next pass on.
  if (!GetChild()) {
    FGloam3CController* Controller = Request->Controller;
    FGloamDefaultMoveRequest* Default = Controller ? Controller->GetDefaultMoveRequest() : nullptr;
    if (Default) _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CLocomotionState>(), reinterpret_cast<QWORD>(Default));
    return;
  }
  // Comes before the release, so a hit drops the body even while the player holds a throw ready.
  if (Request->DragFlags & FGloamDragRequest::DRAG_Aborted) {
    _Out = ReplaceOnRequest<FGloam3CBodyDropState>(Request);
    return;
  }
  if (ReleaseFactory) {
    const UGloamActionMapManager* Maps = GetActionMaps(GetHero());
    // The throw waits as long as the hold action is requested. Whether it became a throw or a drop
    // was settled at the press and is not tested again here. Without action maps the release
    // happens at once.
    if (!Maps || !const_cast<UGloamActionMapManager*>(Maps)->IsActionRequested(FName(TEXT("ThrowNpcHold")))) {
      _Out = FGameStateTransition::Replace(ReleaseFactory, reinterpret_cast<QWORD>(ReleaseContext ? ReleaseContext : Context));
    }
    // While a release waits, a pending transition is not looked at.
    return;
  }
  GetPendingTransition(_Out);
}

// ----------------------------------------------------------------------------------------------
// Resuming after a checkpoint, and the releases.

void FGloam3CDragResumeState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloamDragRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  if (!Request) return;
  // Uses the takedown's animation branch, in which the body is already in the hero's arms. The
  // request's own takedown flag is not touched.
  SetAnimBool(Request->DraggedNpc, TEXT("Drag_bFromTakedown"), TRUE);
  SetAnimBool(Hero, TEXT("Drag_bFromTakedown"), TRUE);
  HoldBody(Hero, Request->DraggedNpc);
  // The phase state may now apply its usual rules. The candidate is no longer needed, as the phase
  // moved it to DraggedNpc on entry.
  Request->bResumeDrag = 0;
}

void FGloam3CDragResumeState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  // Goes straight to the carry, without pick-up or lift; the carry's OnEnter sets the view limits
  // it needs by itself.
  _Out = ReplaceOnRequest<FGloam3CDragCarryState>(GetRequest());
}

namespace {

// Only an NPC can be released this way; another body, or one being destroyed, is left to the phase
// state's OnExit.
void ReleaseBody(FGloamDragRequest* _Request, FLOAT _YawOffset, FLOAT _Strength, BYTE _ReleaseFlag) {
  AGloamPawn_Hero* Hero = _Request ? _Request->Pawn : nullptr;
  AGloamPawn_NPC* NPC = _Request ? Cast<AGloamPawn_NPC>(_Request->DraggedNpc) : nullptr;
  if (!Hero || !IsUsableActor(NPC)) return;
  FRotator Direction = Hero->Rotation;
  // The offset is counted from the hero's facing: looking along +X, an offset of 90 degrees and a
  // strength of 300 push the body by (0, 300, 0).
  Direction.Yaw += Gloam3CDegreesToRotatorUnits(_YawOffset);
  NPC->RequestRelease(_ReleaseFlag, Direction.Vector() * _Strength);
}

}  // namespace

void FGloam3CBodyDropState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloamDragRequest* Request = GetRequest();
  const AGloamPawn_Hero* Hero = GetHero();
  if (!Request || !Hero) return;
  const UGloam3CSettings_DragNPC& Settings = *Request->GetSettings();
  // In the air the drop has its own yaw and strength, chosen from the hero's physics at the moment
  // of release.
  const UBOOL bFalling = Hero->Physics == PHYS_Falling;
  ReleaseBody(Request, bFalling ? Settings.mAirDropYaw : Settings.mDropYaw, bFalling ? Settings.mAirDropStrength : Settings.mDropStrength, 1);
}

// The release was made on entry, so the state is done at its first check. The phase state sees
// that and ends the drag.
void FGloam3CBodyDropState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) { _Out = Done(); }

void FGloam3CBodyThrowState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloamDragRequest* Request = GetRequest();
  if (!Request) return;
  const UGloam3CSettings_DragNPC& Settings = *Request->GetSettings();
  // One yaw and strength serve on the ground and in the air alike; the flag 0 tells the NPC's
  // release from a drop, which passes 1.
  ReleaseBody(Request, Settings.mThrowYaw, Settings.mThrowStrength, 0);
}

void FGloam3CBodyThrowState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) { _Out = Done(); }
