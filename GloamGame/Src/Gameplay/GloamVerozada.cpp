/*
 * Starts and ends scripted sequences that the level plays when a remote event of a given name
 * fires. A component of one kind picks the event name, the hero and a partner, and hands itself to
 * the manager, which makes it current and fires the event. The level's actions then reach that
 * component through the manager while the sequence runs. The end goes through EndCurrentVerozada,
 * which tells the listeners, stops the matinee and calls the component's EndVerozada to undo the
 * start. The manager holds one current component and one saved placement, so StartVerozada refuses
 * while a sequence is active.
 */
#include "GloamVerozada.h"
#include "UnInterp.h"

#include "3C/Gloam3CComponentManager.h"
#include "CollisionQuery.h"
#include "GloamActionMapManager.h"
#include "GloamAIEvent.h"
#include "GloamAIEventOverride.h"
#include "GloamAudioDevice.h"
#include "GloamCamera.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeContext.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_SetupVerozada.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnHUDCanvas.h"
#include "UnObjPackage.h"
#include "FMemStack.h"
#include "UnSequence.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "UnSkeletalMeshComponent.h"
#include "ZudidStack.h"
#include "AkSoundEngine.h"
#include "AnimNotifyEvents.h"
#include "GloamPawn_NPC.h"
#include "UnStringConv.h"

// A block of raw words rather than typed fields; focus combat stores the bits of a float in the
// last one.
IMPLEMENT_STRUCT(FVerozadaParams, GloamGame) { PROPERTY(Values); }
IMPLEMENT_STRUCT(FGloamVerozadaSTAGEReaction, GloamGame) {
  PROPERTY(mGroupReaction);
  PROPERTY(mGroupRadius);
  PROPERTY(mMainStartReaction);
  PROPERTY(mMainEndReaction);
  PROPERTY(mEndValue);
  PROPERTY(mEndFlag);
  PROPERTY(mEndAmount);
}
// One leg of a pickpocket chain: the event named here is fired with this NPC as the partner.
IMPLEMENT_STRUCT(FPickpocketStep, GloamGame) {
  PROPERTY(NPC);
  PROPERTY(EventName);
  PROPERTY(LootIndex);
}

// What the caller knows of the partner before the start: FocusPointType picks a sound switch, and
// Timing goes both to the partner's script and into the parameter block.
IMPLEMENT_STRUCT(FFocusCombatPartner, GloamGame) {
  PROPERTY(Pawn);
  PROPERTY(FocusPointType);
  PROPERTY(EventName);
  PROPERTY(Timing);
}

IMPLEMENT_CLASS(UGloamFocusCombatVerozadaComponentListener) {
  DELEGATE(OnFocusCombatVerozadaSequenceStart);
  DELEGATE(OnFocusCombatVerozadaSequenceEnd);
}

IMPLEMENT_CLASS(UGloamFocusCombatVerozadaComponent) {
  PROPERTY(mPartnerRecord, CPF_Transient);
  PROPERTY_BOOL(mbHasPartnerRecord, CPF_Transient);
  PROPERTY(mPartner, CPF_Transient);
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mVariant);
  PROPERTY(mListeners);
  PROPERTY(mSettings);
}

IMPLEMENT_CLASS(UGloamFocusCombatSettings) { PROPERTY(mCinematicType, CPF_Edit); }

// Works without a settings object: the type is then 2.
BYTE UGloamFocusCombatVerozadaComponent::GetCinematicType() const { return mSettings ? mSettings->mCinematicType : 2; }

IMPLEMENT_CLASS(UGloamVerozadaListener) {
  DELEGATE(OnVerozadaEndingForPawn);
  DELEGATE(OnVerozadaEnded);
  DELEGATE(OnVerozadaStarted);
}

// State, parameters and manager are transient because they describe a run; CreateKind fills in the
// manager again for each new component.
IMPLEMENT_CLASS(UGloamVerozadaComponent) {
  CONFIG(Engine);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mVerozadaName);
  PROPERTY(mParams, CPF_Transient);
  PROPERTY(mManager, CPF_Transient);
  PROPERTY(mStageReaction, CPF_Config);
  NATIVE(PreLoadCheckpoint);
}

// Null when the partner pawn is not an NPC, so callers have to test the result.
AGloamPawn_NPC* UGloamVerozadaComponent::GetMainNPC() const { return Cast<AGloamPawn_NPC>(GetPartnerPawn()); }

IMPLEMENT_CLASS(UGloamDeathVerozadaComponent) {
  PROPERTY(mVictim, CPF_Transient);
  PROPERTY(mVictimController, CPF_Transient);
  PROPERTY(mKiller, CPF_Transient);
  PROPERTY(mDefaultEventName);
  PROPERTY(mDeathKindEventNames);
}

IMPLEMENT_CLASS(UGloamRevealVerozadaComponent) {
  PROPERTY(mVariant);
  PROPERTY(mReference, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamSmartObjectVerozadaComponent) { PROPERTY(mSmartObject, CPF_Transient); }

// Uses the game's manager when the component was not made by CreateKind and so has none of its
// own. The result is BeginVerozada's: true when a remote event really triggered.
UBOOL UGloamSmartObjectVerozadaComponent::Play() {
  UGloamVerozadaManager* Manager = mManager ? mManager : GetGameVerozadaManager();
  return Manager && Manager->BeginVerozada(this);
}

IMPLEMENT_CLASS(UGloamTakedownVerozadaComponent) {
  PROPERTY(mVariant);
  PROPERTY(mTakedownKind);
  PROPERTY(mTakedownMode);
  PROPERTY(mNPC, CPF_Transient);
  PROPERTY_INT(mFlags, CPF_Transient);
  NATIVE(StartTakedown);
}

IMPLEMENT_CLASS(UGloamPickpocketAnimListener) {
  PROPERTY(mComponent, CPF_Transient);
  NATIVE(OnAnimationEvent);
}

IMPLEMENT_CLASS(UGloamPickpocketVerozadaComponent) {
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mVictim, CPF_Transient);
  PROPERTY(mSteps, CPF_Transient);
  PROPERTY(mCurrentStep, CPF_Transient);
  PROPERTY(mGrabbedSteps, CPF_Transient);
  PROPERTY(mAnimListener, CPF_Transient);
  PROPERTY(mListeners);
  NATIVE(OnAnimationEvent);
}

IMPLEMENT_CLASS(UGloamVerozadaManager) {
  PROPERTY(mCurrent, CPF_Transient);
  PROPERTY(mPlacementRotation, CPF_Transient);
  PROPERTY(mPlacementLocation, CPF_Transient);
  PROPERTY(mKinds);
  PROPERTY(mListeners);
  PROPERTY(mSetupAction, CPF_Transient);
  PROPERTY(mPlacementOffsetLocation, CPF_Transient);
  PROPERTY(mPlacementOffsetRotation, CPF_Transient);
  PROPERTY(mCurrentMatinee, CPF_Transient);
  PROPERTY(mVerozadaCamera, CPF_Transient);
}

// These two names steer the end of a sequence: with the default type the setup action may give the
// hero's state back, while the drag type leaves him as he is and lets him touch the body.
FName VerozadaTypeDefault() { return FName(TEXT("Default")); }
FName VerozadaTypeDragNpc() { return FName(TEXT("DragNpc")); }

namespace {

// Half a pawn's cylinder grown by 0.1 at the sides and the top, without the bottom layer its floor
// probe reaches into, so that standing on the floor does not count as stuck.
UBOOL IsStuck(APawn* _Pawn, DWORD _Channels, AActor* _AllowedOnlyHit) {
  // Without a cylinder there is nothing to test, and the pawn counts as free.
  const UCylinderComponent* Cylinder = _Pawn->CylinderComponent;
  if (!Cylinder) return FALSE;
  const AGloamPawn* GloamPawn = Cast<AGloamPawn>(_Pawn);
  const FLOAT Probe = GloamPawn ? GloamPawn->GetProbeDepth() : 0.f;
  // The centre goes up by half the probe and the half height shrinks by as much, so only the
  // bottom moves. With a half height of 80 and a probe of 10 the centre rises by 5 and the half
  // height is 75.1: the top ends at 80.1 and the bottom at -70.1 instead of -80.
  const FGJKGeomExtentCylinder Shape(_Pawn->Location + FVector(0.f, 0.f, Probe * 0.5f),
                                      Cylinder->CollisionRadius + 0.1f,
                                      Cylinder->CollisionHeight + 0.1f - Probe * 0.5f);
  TArray<FCollisionQueryHit> Hits;
  if (!FCollisionQuery::GatherHitsFor(FCollisionQuery::ShapeOverlap(Shape, _Channels), _Pawn, Hits)) return FALSE;
  // The allowed actor is forgiven only as the single hit. With a wall touched as well there are
  // two hits, and the pawn is stuck.
  if (_AllowedOnlyHit && Hits.Num() == 1 && Hits(0).Component && Hits(0).Component->GetOwner() == _AllowedOnlyHit) {
    return FALSE;
  }
  return Hits.Num() > 0;
}

// Other pawns are left out of the test when the pawn does not collide with its cylinder, and in a
// drag, where hero and body are meant to be close together.
DWORD StuckChannels(APawn* _Pawn, UBOOL _bDrag) {
  DWORD Channels = GCC_BlockingAndWorld;
  if (_Pawn->CollisionComponent != _Pawn->CylinderComponent || _bDrag) Channels &= ~GCC_Pawns;
  return Channels;
}

// Undoes the mutual ignoring that SetSetupAction sets up. Both must be AGloamPawn, the same
// condition as there, otherwise nothing is changed.
void ForgetEachOther(AActor* _A, AActor* _B) {
  AGloamPawn* A = Cast<AGloamPawn>(_A);
  AGloamPawn* B = Cast<AGloamPawn>(_B);
  if (!A || !B) return;
  A->RemoveIgnoredBlocker(B);
  B->RemoveIgnoredBlocker(A);
}

USkeletalMeshComponent* MeshOf(APawn* _Pawn) { return _Pawn ? _Pawn->Mesh : nullptr; }

FName FullAnimName() { return FName(TEXT("FullAnim")); }

}  // namespace

// Ends the hero's own action first, then puts the full animation state on top of his stack.
// PopFullAnim takes the state off by the same name, so the two calls belong together as a pair.
void PrepareHeroForSequence(APawn* _Hero) {
  if (AGloamPawn* Hero = Cast<AGloamPawn>(_Hero)) Hero->StopCurrentCustomAction();
  USkeletalMeshComponent* Mesh = MeshOf(_Hero);
  if (Mesh && Mesh->ZudidStack) Mesh->ZudidStack->PushZudidState(FullAnimName());
}

void PopFullAnim(APawn* _Hero) {
  USkeletalMeshComponent* Mesh = MeshOf(_Hero);
  if (Mesh && Mesh->ZudidStack) Mesh->ZudidStack->PopZudidState(FullAnimName());
}

// Null when no game info is current; callers have to test for it.
UGloamVerozadaManager* GetGameVerozadaManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->VerozadaManager : nullptr;
}

// Null without a manager, with an empty slot or with a component of another class in it. Only the
// last case is logged.
UGloamDeathVerozadaComponent* GetGameDeathVerozada() {
  UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  UGloamVerozadaComponent* Kind = Manager ? Manager->GetKind(VEROZADAKIND_Death) : nullptr;
  UGloamDeathVerozadaComponent* Death = Cast<UGloamDeathVerozadaComponent>(Kind);
  // The slot is the script side's to fill: a wrong kind there costs the death sequence, not the game.
  if (Kind && !Death) warnf(TEXT("The death verozada slot holds %s, not a death verozada"), *Kind->GetName());
  return Death;
}

// TRUE means that the setup was accepted, not that a sequence plays. If no event fires,
// StartVerozada ends the sequence at once, and the component's EndVerozada kills a hero victim
// there, so the death still happens.
UBOOL StartDeathVerozada(AGloamPawn* _Victim, INT _DeathKind) {
  UGloamDeathVerozadaComponent* Death = GetGameDeathVerozada();
  if (!Death || !Death->SetUpForDeathKind(_Victim, _DeathKind)) return FALSE;
  Death->StartVerozada();
  return TRUE;
}

UBOOL IsGameVerozadaActive() {
  const UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  return Manager && Manager->IsVerozadaActive();
}

// -- Component --------------------------------------------------------------------------------

void UGloamVerozadaComponent::PreLoadCheckpoint() {}

// Looked up anew on each call, so the answer follows the local player's current pawn. Components
// that need the same pawn at start and end keep it in mHero.
APawn* UGloamVerozadaComponent::GetHero() const {
  AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  return Controller ? Controller->Pawn : nullptr;
}

FName UGloamVerozadaComponent::GetVerozadaType() const { return VerozadaTypeDefault(); }

// The base kind has no place of its own and answers with the world origin; kinds tied to an actor
// override this.
void UGloamVerozadaComponent::GetVerozadaPlacement(FVector& _OutLocation, FRotator& _OutRotation) const {
  _OutLocation = FVector(0.f, 0.f, 0.f);
  _OutRotation = FRotator(0, 0, 0);
}

// Has no result: callers read mState afterwards to learn whether the sequence took. A missing
// manager or an active sequence makes this return with nothing changed.
void UGloamVerozadaComponent::StartVerozada() {
  if (!mManager || mManager->IsVerozadaActive()) return;
  // Set before the event fires. A failed begin runs EndVerozada from inside this call, and its
  // idle state would be overwritten if this line came after.
  mState = VEROZADA_Running;
  if (ShouldSavePlacement(mManager)) {
    FVerozadaSavedPlacement& Saved = mManager->mSavedPlacement;
    // Cleared first, so that the flags of an earlier run do not survive when the hero or the
    // partner is missing this time.
    Saved = FVerozadaSavedPlacement();
    if (APawn* Hero = GetHero()) {
      Saved.HeroLocation = Hero->Location;
      Saved.HeroRotation = Hero->Rotation;
      Saved.bHero = TRUE;
    }
    // The partner's rotation is not kept, because RestorePlacement leaves it facing as it does at
    // the end.
    if (AActor* Partner = GetPartner()) {
      Saved.PartnerLocation = Partner->Location;
      Saved.bPartner = TRUE;
    }
  }
  // No enabled event of this name, or one that did not trigger, means that nothing in the level
  // will end the sequence. Ending it here clears mCurrent and puts the component back to idle.
  if (!mManager->BeginVerozada(this)) mManager->EndCurrentVerozada();
}

// Replaces the whole block, so nothing of an earlier set of values is left.
void UGloamVerozadaComponent::SetVerozadaParams(const FVerozadaParams& _Params) {
  for (INT Word = 0; Word < VEROZADA_ParameterCount; ++Word) mParams.Values[Word] = _Params.Values[Word];
}

// Called by the manager once mCurrent is already cleared. Kinds that override this do their own
// undoing around it, and it is this base version that sets the state to idle.
void UGloamVerozadaComponent::EndVerozada() {
  mState = VEROZADA_Idle;
  mParams = FVerozadaParams();
  if (mManager && ShouldRestorePlacement(mManager)) RestorePlacement();
}

// Moves back only what is stuck where the sequence left it; a pawn standing free stays where the
// animation brought it. The partner goes first, because the hero's test and his facing both depend
// on where the partner ends up.
void UGloamVerozadaComponent::RestorePlacement() {
  // Returns what is taken from the thread's memory stack below when this scope ends.
  FMemMark Mark(GetThreadMemStack());
  const FVerozadaSavedPlacement& Saved = mManager->mSavedPlacement;
  const UBOOL bDrag = GetVerozadaType() == VerozadaTypeDragNpc();
  APawn* Partner = Cast<APawn>(GetPartner());
  if (Partner && Saved.bPartner && IsStuck(Partner, StuckChannels(Partner, bDrag), nullptr)) {
    Partner->TeleportTo(Saved.PartnerLocation, Partner->Rotation, TRUE);
  }
  APawn* Hero = GetHero();
  if (!Hero || !Saved.bHero) return;
  // After a drag the hero may overlap the body he holds, so the partner alone does not make him
  // stuck.
  if (!IsStuck(Hero, StuckChannels(Hero, FALSE), bDrag ? Partner : nullptr)) return;
  // The hero turns towards the partner, level with the ground, and keeps his saved facing if the
  // two stand on the same spot. From a saved (0, 0, 0) to a partner at (100, 100, 50) the height
  // is dropped and the yaw is 45 degrees, or 8192 angle units. The limit of 1e-8 on the squared
  // length is a distance of 0.0001.
  FRotator Facing = Saved.HeroRotation;
  if (Partner) {
    FVector Direction = Partner->Location - Saved.HeroLocation;
    Direction.Z = 0.f;
    if (Direction.SizeSquared() >= 1e-8f) Facing = Direction.SafeNormal().Rotation();
  }
  Hero->TeleportTo(Saved.HeroLocation, Facing, TRUE);
}

// -- Death ------------------------------------------------------------------------------------

UBOOL UGloamDeathVerozadaComponent::SetUp(AGloamPawn* _Victim, FName _EventName) {
  // Refused while a sequence is active, so that a second death cannot swap the victim or the event
  // name under it.
  if (mManager && mManager->IsVerozadaActive()) return FALSE;
  mVictim = _Victim;
  mVictimController = _Victim ? _Victim->GetPlayerController() : nullptr;
  // An empty name falls back to the default event, which is also how an unknown death kind ends up
  // with one.
  mVerozadaName = _EventName != NAME_None ? _EventName : mDefaultEventName;
  return TRUE;
}

// A kind outside the table, such as -1, is passed on as NAME_None and so plays the default event.
// An entry in range that was left empty does the same.
UBOOL UGloamDeathVerozadaComponent::SetUpForDeathKind(AGloamPawn* _Victim, INT _DeathKind) {
  return SetUp(_Victim, _DeathKind >= 0 && _DeathKind < DeathKindCount ? mDeathKindEventNames[_DeathKind] : NAME_None);
}


// Drops the pawns before the checkpoint replaces them. The manager ends a running sequence first,
// so EndVerozada still finds its victim.
void UGloamDeathVerozadaComponent::PreLoadCheckpoint() {
  mVictim = nullptr;
  mKiller = nullptr;
}

AActor* UGloamDeathVerozadaComponent::GetPartner() const { return mKiller; }

// The hero dies last, after the base class has set the state to idle and put the placement right.
// A victim that is not the hero is left alone here.
void UGloamDeathVerozadaComponent::EndVerozada() {
  Super::EndVerozada();
  mVerozadaName = NAME_None;
  if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(mVictim)) Hero->DieAtOnce();
}

// -- Takedown ---------------------------------------------------------------------------------

void UGloamTakedownVerozadaComponent::StartTakedown(BYTE _Kind, AGloamPawn* _NPC, BYTE _Mode, UBOOL _bDragAllowed) {
  // Records who and how, asks the NPC's script for the event name and starts the sequence if there
  // is one. The kind must be stored before the start, since GetVerozadaType and EndVerozada both
  // read it.
  mTakedownKind = _Kind;
  mNPC = _NPC;
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_NPC)) {
    NPC->mTakedownState = _Kind;
    NPC->mTakedownKind = _Kind;
  }
  mTakedownMode = _Mode;
  // Cleared first, so that an NPC without the script function starts nothing instead of replaying
  // the last takedown's event.
  mVerozadaName = NAME_None;
  if (_bDragAllowed) {
    mFlags |= TAKEDOWNVZ_DragAllowed;
  } else {
    mFlags &= ~TAKEDOWNVZ_DragAllowed;
  }
  if (_NPC) {
    if (UFunction* Function = _NPC->FindFunction(FName(TEXT("GetTakedownKismetEventName")))) {
      // Must match the script function's parameters in order and type: ProcessEvent reads the kind
      // from this memory and writes the name back into it.
      struct {
        BYTE Kind;
        FName ReturnValue;
      } Parms{_Kind, NAME_None};
      _NPC->ProcessEvent(Function, &Parms);
      mVerozadaName = Parms.ReturnValue;
    }
  }
  if (mVerozadaName != NAME_None) StartVerozada();
  // A takedown under way refills the hero's focus.
  auto* Hero = Cast<AGloamPawn_Hero>(GetHero());
  // StartVerozada gives no result, so the state shows whether the takedown is running. A start
  // that failed is idle again by now and earns no focus.
  if (mState == VEROZADA_Running && Hero && Hero->mFocusComponent) {
    Hero->mFocusComponent->DispatchFocusEvent(FGloamFocusGainEvent(FOCUSGAIN_Takedown, _NPC));
  }
}

void UGloamTakedownVerozadaComponent::StartVerozada() {
  // A drag asked for in an earlier takedown must not carry over, or GetVerozadaType could report a
  // drag from the first moment.
  mFlags &= ~TAKEDOWNVZ_DragRequested;
  PrepareHeroForSequence(GetHero());
  Super::StartVerozada();
  // The NPC's verozada override holds it for as long as the sequence plays.
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(mNPC);
  // A start that failed, or a sequence that already ended inside the call, has left mCurrent. The
  // NPC then gets no override, since there is no sequence to hold it for.
  if (!NPC || !mManager || mManager->mCurrent != this) return;
  UGloamAIEventOverride* Override = ConstructObject<UGloamAIEventOverride>(NPC);
  Override->InitEvent(NPC, AIOVERRIDE_Verozada, NPC->Location, NPC->Location, NPC->GetCurrentRoomId());
  Override->mSource = GetHero();
  NPC->SendOverrideEvent(Override);
}

// The pair is taken off each other's ignore lists and the animation state is popped before the
// base class tests for stuck pawns. The event for a special takedown also goes out before that,
// while mState and mParams still hold the run's values.
void UGloamTakedownVerozadaComponent::EndVerozada() {
  APawn* Hero = GetHero();
  ForgetEachOther(Hero, mNPC);
  PopFullAnim(Hero);
  if (mTakedownKind == TAKEDOWNKIND_Special) {
    if (AGloamPawn_Hero* GloamHero = Cast<AGloamPawn_Hero>(Hero); GloamHero && GloamHero->m3CComponentManager) {
      FGloam3CEvent_TakedownEnded Event(GloamHero);
      Event.mNPC = mNPC;
      GloamHero->m3CComponentManager->HandleEvent(Event);
    }
  }
  Super::EndVerozada();
}

// Worked out on each call, so the answer can change while the sequence runs, and the end of it
// acts on the type at that moment. A drag needs both flags, or a special takedown by a hero who
// may drag and asks to.
FName UGloamTakedownVerozadaComponent::GetVerozadaType() const {
  const DWORD Both = TAKEDOWNVZ_DragRequested | TAKEDOWNVZ_DragAllowed;
  // Both bits have to be set: a request without permission, or the reverse, falls through to the
  // test on the hero.
  if ((mFlags & Both) == Both) return VerozadaTypeDragNpc();
  APawn* Hero = GetHero();
  if (Hero && mTakedownKind == TAKEDOWNKIND_Special && CanHeroDragBodies(Hero) && IsHeroDragRequested(Hero)) {
    return VerozadaTypeDragNpc();
  }
  return VerozadaTypeDefault();
}

// Mode 2 drags without asking, mode 1 drags when the player requests the TakedownToDrag action,
// and any other mode does not drag.
UBOOL UGloamTakedownVerozadaComponent::IsHeroDragRequested(APawn* _Hero) const {
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Hero);
  if (!Hero) return FALSE;
  if (Hero->mDragMode == 2) return TRUE;
  if (Hero->mDragMode != 1) return FALSE;
  AGloamPlayerController* Player = Hero->FindGloamPlayerController();
  return Player && Player->mActionMapManager &&
         Player->mActionMapManager->IsActionRequested(FName(TEXT("TakedownToDrag")));
}

// The hero's script decides. Without a hero or without the function the answer is no.
UBOOL UGloamTakedownVerozadaComponent::CanHeroDragBodies(APawn* _Hero) const {
  UFunction* Function = _Hero ? _Hero->FindFunction(FName(TEXT("CanDragBodies"))) : nullptr;
  if (!Function) return FALSE;
  struct {
    UBOOL ReturnValue;
  } Parms{FALSE};
  _Hero->ProcessEvent(Function, &Parms);
  return Parms.ReturnValue;
}

AActor* UGloamTakedownVerozadaComponent::GetPartner() const { return mNPC; }

// -- Pickpocket -------------------------------------------------------------------------------

void UGloamPickpocketVerozadaComponent::StartSteps(const TArray<FPickpocketStep>& _Steps) {
  mSteps = _Steps;
  // One before the first step, because StartVerozada advances before it reads: -1 becomes 0.
  mCurrentStep = -1;
  mGrabbedSteps.Empty();
  mVictim = mSteps.Num() > 0 ? mSteps(0).NPC : nullptr;
  mHero = GetHero();
  // Done once for the whole chain, not per step; EndVerozada pops the state after the last step.
  PrepareHeroForSequence(mHero);
  StartVerozada();
  // The component's own listeners hear one start for the chain, while the manager's listeners are
  // told of each step by BeginVerozada.
  if (mState == VEROZADA_Running) UGloamVerozadaManager::NotifyStarted(mListeners, this);
}

void UGloamPickpocketVerozadaComponent::StartVerozada() {
  if (mCurrentStep + 1 >= mSteps.Num()) return;
  // The base class makes the same test, but it has to come before the step is advanced, or a
  // refused start would use up a step.
  if (!mManager || mManager->IsVerozadaActive()) return;
  ++mCurrentStep;
  const FPickpocketStep& Step = mSteps(mCurrentStep);
  mVerozadaName = Step.EventName;
  mVictim = Step.NPC;
  if (AGloamPawn* Hero = Cast<AGloamPawn>(mHero)) {
    // Each step gets its own listener, registered before the event fires so that animation events
    // are heard from the start.
    mAnimListener = ConstructObject<UGloamPickpocketAnimListener>(this);
    mAnimListener->mComponent = this;
    Hero->AddAnimationEventListener(mAnimListener);
  }
  Super::StartVerozada();
}

// Also drives the chain. With three steps, ending step 0 starts step 1 and ending step 1 starts
// step 2; at step 2 the test is 3 < 3, and the real end follows. This works because the manager
// clears mCurrent before the call and does not touch it afterwards, so the step begun in here
// stays current.
void UGloamPickpocketVerozadaComponent::EndVerozada() {
  // Has to come before the next StartVerozada, which puts the next victim into mVictim.
  ForgetEachOther(mHero, mVictim);
  if (mAnimListener) {
    if (AGloamPawn* Hero = Cast<AGloamPawn>(mHero)) Hero->RemoveAnimationEventListener(mAnimListener);
    // A listener that is still called after this finds no component and does nothing.
    mAnimListener->mComponent = nullptr;
    mAnimListener = nullptr;
  }
  if (mCurrentStep + 1 < mSteps.Num()) {
    // Between steps the base EndVerozada is skipped: the parameters are kept, no placement is
    // restored and the hero keeps his animation state.
    mState = VEROZADA_Idle;
    StartVerozada();
    return;
  }
  PopFullAnim(mHero);
  Super::EndVerozada();
  UGloamVerozadaManager::NotifyEnded(mListeners, this);
}

void UGloamPickpocketAnimListener::OnAnimationEvent(FName _EventName, UAnimNotify_AnimationEvent* _Notify) {
  if (mComponent) mComponent->OnAnimationEvent(_EventName, _Notify);
}

void UGloamPickpocketVerozadaComponent::OnAnimationEvent(FName _EventName, UAnimNotify_AnimationEvent* /*_Notify*/) {
  static const FName NAME_GrabLoot(TEXT("PickpocketGrabLoot"));
  if (_EventName != NAME_GrabLoot || !mSteps.IsValidIndex(mCurrentStep)) return;
  // Added at most once, so an animation that sends the event twice within a step does not count as
  // two grabs.
  mGrabbedSteps.AddUniqueItem(mCurrentStep);
}

// Passes the world's time dilation to the victim's sounds on each tick, so that they follow a
// change of speed during the sequence.
void UGloamPickpocketVerozadaComponent::TickVerozada(FLOAT /*_Delta*/, UBOOL /*_bFlag*/) {
  if (mState != VEROZADA_Running || mSteps.Num() == 0 || !mVictim || !GWorld) return;
  UGloamAudioDevice::SetActorGameParameter(mVictim, PICKPOCKET_TimeDilationParameter,
                                           GWorld->GetWorldInfo()->CustomTimeDilation, NAME_None, 0, 0);
}

// -- Focus combat -----------------------------------------------------------------------------

void UGloamFocusCombatVerozadaComponent::SetPartnerAndStart(const FFocusCombatPartner& _Partner) {
  // StartVerozada reads the record only when the flag is set, so both must be in place before it
  // is called.
  mPartnerRecord = _Partner;
  mbHasPartnerRecord = 1;
  mHero = GetHero();
  PrepareHeroForSequence(mHero);
  // A crouched hero stands up before the sequence takes him over.
  if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(mHero); Hero && Hero->IsHeroCrouched()) {
    Hero->SetCrouched(FALSE, FALSE);
  }
  StartVerozada();
  if (mState != VEROZADA_Running) return;
  // Walks a copy, since a listener may add or remove entries in mListeners while it is being
  // called.
  const TArray<UGloamFocusCombatVerozadaComponentListener*> Listeners = mListeners;
  for (UGloamFocusCombatVerozadaComponentListener* Listener : Listeners) {
    if (Listener) Listener->delegateOnFocusCombatVerozadaSequenceStart();
  }
}

// Asks the partner's script to play its part, with the same matching parameter layout as other
// ProcessEvent calls. No partner or no function counts as a refusal.
UBOOL UGloamFocusCombatVerozadaComponent::TellPartnerToPlay(AGloamPawn* _Partner, FLOAT _Timing) const {
  UFunction* Function = _Partner ? _Partner->FindFunction(FName(TEXT("PlayFocusCombatPart"))) : nullptr;
  if (!Function) return FALSE;
  struct {
    FLOAT Timing;
    UBOOL ReturnValue;
  } Parms{_Timing, FALSE};
  _Partner->ProcessEvent(Function, &Parms);
  return Parms.ReturnValue;
}

void UGloamFocusCombatVerozadaComponent::StartVerozada() {
  // Without a record this behaves as the plain component and plays whatever mVerozadaName already
  // holds.
  if (!mbHasPartnerRecord) return Super::StartVerozada();
  mPartner = mPartnerRecord.Pawn;
  mVerozadaName = mPartnerRecord.EventName;
  // A partner that plays along changes the point type to 1, and the sound switch below is chosen
  // from the changed value.
  if (TellPartnerToPlay(mPartner, mPartnerRecord.Timing)) mPartnerRecord.FocusPointType = 1;
  // Nothing is started without an event name; the state is not set to running here, so
  // SetPartnerAndStart calls no listeners.
  if (mVerozadaName == NAME_None) return;
  if (mPartner) {
    // The audio switch is identified by a hash of the enum entry's name, so renaming an entry
    // changes which switch is set. An enum that is not found, or a type past its end, uses
    // FPT_Normal.
    const UEnum* Types = FindObject<UEnum>(ANY_PACKAGE, TEXT("EFocusPointType"), TRUE);
    FString SwitchName(TEXT("FPT_Normal"));
    if (Types && mPartnerRecord.FocusPointType < Types->NumEnums()) {
      SwitchName = Types->GetEnum(mPartnerRecord.FocusPointType).ToString();
    }
    UGloamAudioDevice::SetActorSwitch(mPartner, FOCUSCOMBAT_SoundSwitchGroup,
                                      AK::SoundEngine::GetIDFromString(TCHAR_TO_ANSI(*SwitchName)), NAME_None);
  }
  Super::StartVerozada();
}

// The record goes, but mPartner stays: ForgetEachOther needs it, and so does the base class
// through GetPartner. The listeners are called last and see the component idle.
void UGloamFocusCombatVerozadaComponent::EndVerozada() {
  mbHasPartnerRecord = 0;
  mPartnerRecord = FFocusCombatPartner();
  ForgetEachOther(mHero, mPartner);
  PopFullAnim(mHero);
  Super::EndVerozada();
  const TArray<UGloamFocusCombatVerozadaComponentListener*> Listeners = mListeners;
  for (UGloamFocusCombatVerozadaComponentListener* Listener : Listeners) {
    if (Listener) Listener->delegateOnFocusCombatVerozadaSequenceEnd();
  }
}

void UGloamFocusCombatVerozadaComponent::SetVerozadaParams(const FVerozadaParams& _Params) {
  Super::SetVerozadaParams(_Params);
  if (!mbHasPartnerRecord) return;
  FLOAT Timing = mPartnerRecord.Timing;
  // Copies the float's bits instead of converting the number: a timing of 1.0 is stored as
  // 0x3F800000, not as 1. It replaces whatever the caller passed in the last value.
  appMemcpy(&mParams.Values[VEROZADA_ParameterCount - 1], &Timing, sizeof(Timing));
  // The block's tenth byte (the second byte of its third value) asks for the partner's takedown
  // state to be cleared.
  const BYTE* Bytes = reinterpret_cast<const BYTE*>(mParams.Values);
  // Index 9 is the second byte of the third four-byte value. On a little-endian machine a third
  // value of 0x0400 has a 4 there.
  if (Bytes[9] == 4) {
    if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(mPartnerRecord.Pawn)) NPC->mTakedownState = 0;
  }
}

AActor* UGloamFocusCombatVerozadaComponent::GetPartner() const { return mPartner; }

void UGloamFocusCombatVerozadaComponent::TickVerozada(FLOAT /*_Delta*/, UBOOL /*_bFlag*/) {
  if (mState != VEROZADA_Running || !mPartner || !GWorld) return;
  UGloamAudioDevice::SetActorGameParameter(mPartner, FOCUSCOMBAT_TimeDilationParameter,
                                           GWorld->GetWorldInfo()->CustomTimeDilation, NAME_None, 0, 0);
}

AActor* UGloamPickpocketVerozadaComponent::GetPartner() const { return mVictim; }

// The sequence is placed where the victim stands now; without a victim the base class's origin is
// used.
void UGloamPickpocketVerozadaComponent::GetVerozadaPlacement(FVector& _OutLocation, FRotator& _OutRotation) const {
  if (!mVictim) return Super::GetVerozadaPlacement(_OutLocation, _OutRotation);
  _OutLocation = mVictim->Location;
  _OutRotation = mVictim->Rotation;
}

AActor* UGloamPickpocketVerozadaComponent::GetReferenceActor(UBOOL _bFlag) const { return _bFlag ? nullptr : mVictim; }

// -- Manager ----------------------------------------------------------------------------------

UGloamVerozadaComponent* UGloamVerozadaManager::CreateKind(BYTE _Index, UClass* _Class, INT _Outer) {
  // A bad slot or a class that is not a verozada component gives null and leaves the slot as it
  // was.
  if (_Index >= VEROZADAKIND_Count || !_Class || !_Class->IsChildOf(UGloamVerozadaComponent::StaticClass())) {
    return nullptr;
  }
  // An outer of -1 puts the component in the transient package; any other value makes the manager
  // its outer.
  UObject* Outer = _Outer == -1 ? static_cast<UObject*>(UObject::GetTransientPackage()) : static_cast<UObject*>(this);
  UGloamVerozadaComponent* Kind = Cast<UGloamVerozadaComponent>(StaticConstructObject(_Class, Outer));
  // Without this link StartVerozada returns at once.
  if (Kind) Kind->mManager = this;
  mKinds[_Index] = Kind;
  return Kind;
}

void UGloamVerozadaManager::ClearKind(BYTE _Index) {
  if (_Index < VEROZADAKIND_Count) mKinds[_Index] = nullptr;
}

// Takes a copy of the list, so a listener may change the original during its call.
void UGloamVerozadaManager::NotifyStarted(const TArray<UGloamVerozadaListener*>& _Listeners,
                                          UGloamVerozadaComponent* _Component) {
  TArray<UGloamVerozadaListener*> Listeners = _Listeners;
  for (UGloamVerozadaListener* Listener : Listeners) {
    if (Listener) Listener->delegateOnVerozadaStarted(_Component);
  }
}

void UGloamVerozadaManager::NotifyEnded(const TArray<UGloamVerozadaListener*>& _Listeners,
                                        UGloamVerozadaComponent* _Component) {
  TArray<UGloamVerozadaListener*> Listeners = _Listeners;
  for (UGloamVerozadaListener* Listener : Listeners) {
    if (Listener) Listener->delegateOnVerozadaEnded(_Component);
  }
}

// Fires the first enabled remote event with the component's name, searching the first game
// sequence and those nested in it. Returns whether the event triggered; no world, no sequence and
// no match all give FALSE.
UBOOL UGloamVerozadaManager::BeginVerozada(UGloamVerozadaComponent* _Component) {
  // Set before the event fires, because level actions that run inside the activation call back
  // into the manager and expect to find the current component.
  mCurrent = _Component;
  UBOOL bActivated = FALSE;
  ULevel* Level = GWorld ? GWorld->PersistentLevel : nullptr;
  if (_Component && Level && Level->GameSequences.Num() > 0 && Level->GameSequences(0)) {
    TArray<USequenceObject*> Events;
    Level->GameSequences(0)->FindSeqObjectsByClass(USeqEvent_RemoteEvent::StaticClass(), Events, TRUE);
    AWorldInfo* WorldInfo = GWorld->GetWorldInfo();
    for (USequenceObject* Object : Events) {
      USeqEvent_RemoteEvent* Event = static_cast<USeqEvent_RemoteEvent*>(Object);
      if (Event->EventName != _Component->mVerozadaName || !Event->bEnabled) continue;
      // The trigger count shows whether the event accepted the activation: 2 before and 3 after is
      // a start, 2 and 2 is a refusal.
      const INT Before = Event->TriggerCount;
      Event->ActivateEvent(WorldInfo, WorldInfo);
      bActivated = Event->TriggerCount != Before;
      break;
    }
  }
  // Told even when nothing triggered. StartVerozada then ends the sequence, which gives the same
  // listeners a matching end.
  NotifyStarted(mListeners, _Component);
  return bActivated;
}

// The order matters: the listeners and the setup action still need mCurrent, so it is cleared
// late. With nothing running the listeners are still called, with a null component.
void UGloamVerozadaManager::EndCurrentVerozada() {
  NotifyEnded(mListeners, mCurrent);
  // The level action that held the hero gives him back, unless the sequence hands him on (a drag).
  if (auto* Setup = Cast<UGloamSeqAct_SetupVerozada>(mSetupAction)) {
    if (mCurrent && mCurrent->GetVerozadaType() == VerozadaTypeDefault() && mCurrent->ShouldRestorePlacement(this)) {
      Setup->RestoreHeroState();
    }
  }
  mSetupAction = nullptr;
  if (USeqAct_Interp* Matinee = mCurrentMatinee) {
    // Cleared before Stop, so that a call back into this function finds no matinee to stop again.
    mCurrentMatinee = nullptr;
    Matinee->Stop();
  }
  if (UGloamVerozadaComponent* Current = mCurrent) {
    // Cleared before EndVerozada, which may start another sequence, as a pickpocket chain does;
    // clearing it afterwards would lose the new one.
    mCurrent = nullptr;
    Current->EndVerozada();
  }
}

void UGloamVerozadaManager::NotifyEndingForPawn(APawn* _Pawn) {
  TArray<UGloamVerozadaListener*> Listeners = mListeners;
  for (UGloamVerozadaListener* Listener : Listeners) {
    if (Listener) Listener->delegateOnVerozadaEndingForPawn(mCurrent, _Pawn);
  }
}

void UGloamVerozadaManager::SetVerozadaPlacement(const FRotator& _Rotation, const FVector& _Location) {
  mPlacementRotation = _Rotation;
  mPlacementLocation = _Location;
}

// Called while the sequence is being set up. Hero and partner ignore each other as blockers from
// here on, so the animation can bring them together; the kinds with a partner undo this in
// EndVerozada through ForgetEachOther.
void UGloamVerozadaManager::SetSetupAction(UObject* _Action) {
  mSetupAction = _Action;
  if (!mCurrent) return;
  AGloamPawn* Hero = Cast<AGloamPawn>(mCurrent->GetHero());
  AGloamPawn* Partner = Cast<AGloamPawn>(mCurrent->GetPartner());
  if (!Hero || !Partner) return;
  Hero->AddIgnoredBlocker(Partner);
  Partner->AddIgnoredBlocker(Hero);
}

// Answers with the default type when nothing is running, so callers need no test of their own.
FName UGloamVerozadaManager::GetCurrentVerozadaType() const {
  return mCurrent ? mCurrent->GetVerozadaType() : VerozadaTypeDefault();
}

void UGloamVerozadaManager::RequestDrag() {
  if (mCurrent) mCurrent->RequestDrag();
}

AActor* UGloamVerozadaManager::GetReferenceActor(UBOOL _bFlag) const {
  return mCurrent ? mCurrent->GetReferenceActor(_bFlag) : nullptr;
}

void UGloamVerozadaManager::PrintDebug(UCanvas* _Canvas, FLOAT _X, FLOAT _Y) const {
  if (!_Canvas) return;
  // The position is given as a share of the canvas: 0.5 on a width of 1280 is 640.
  _Canvas->SetPos(_X * _Canvas->SizeX, _Y * _Canvas->SizeY);
  _Canvas->DrawText(mCurrent ? FString::Printf(TEXT("Verozada: %s (%s)"), *mCurrent->mVerozadaName.ToString(),
                                               *mCurrent->GetVerozadaType().ToString())
                             : FString(TEXT("Verozada: none")));
}

// The running sequence is ended before the components drop their references, because its
// EndVerozada still uses them.
void UGloamVerozadaManager::PreLoadCheckpoint() {
  EndCurrentVerozada();
  for (UGloamVerozadaComponent* Kind : mKinds) {
    if (Kind) Kind->PreLoadCheckpoint();
  }
}

void UGloamVerozadaManager::PostLoadCheckpoint() {
  for (UGloamVerozadaComponent* Kind : mKinds) {
    if (Kind) Kind->PostLoadCheckpoint();
  }
}

// Ticks each filled slot, not just the current component; the kinds that do work here test their
// own state first.
void UGloamVerozadaManager::Tick(FLOAT _DeltaSeconds) {
  for (UGloamVerozadaComponent* Kind : mKinds) {
    if (Kind) Kind->TickVerozada(_DeltaSeconds, FALSE);
  }
}

// Keeps class defaults and objects on their way to destruction from being ticked.
UBOOL UGloamVerozadaManager::IsTickable() const {
  return !IsTemplate() && !HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed);
}

void UGloamVerozadaManager::BeginDestroy() {
  // Only lets go of the components; the garbage collector removes them.
  for (UGloamVerozadaComponent*& Kind : mKinds) Kind = nullptr;
  Super::BeginDestroy();
}
