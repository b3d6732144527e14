/*
 * Brings an NPC to a smart object, runs one interaction there and releases what it reserved. Start
 * reserves a slot and picks the first step; each Update then performs the step in mInteractState,
 * from the walk through the request to the stance change and the finish. The goto, the stance
 * change and the queued request report back through OnBehaviorEnded and the OnRequestedAction
 * callbacks, which choose the next state. The slot ticket and the current request are kept on the
 * pawn, so the callbacks compare with its fields. An NPC that is already interacting skips
 * reservation and walk and asks its current object for a sub-action.
 */
#include "Behaviors/GloamAIBehaviorInteract.h"

#include "Behaviors/GloamAIBehaviorChangeStance.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyHandle.h"
#include "GSODoor.h"
#include "GloamAIController.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIObjectKnowledge.h"
#include "GloamHelpers.h"
#include "GloamAIEventStimulus.h"
#include "GloamFocusControlHips.h"
#include "GloamPawnARGoto.h"
#include "GloamPawnARInteract.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamAIBehaviorInteract) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamAIBehaviorListener);
  PROPERTY(mSmartObject, CPF_Transient);
  PROPERTY(mGotoBehavior, CPF_Transient);
  PROPERTY(mChangeStanceBehavior, CPF_Transient);
  PROPERTY(mSubActionListener, CPF_Transient);
  PROPERTY(mFillinBehavior, CPF_Transient);
  PROPERTY(mHipsFocus, CPF_Transient);
  PROPERTY(mInteractionName);
  PROPERTY(mInteractState, CPF_Transient);
  PROPERTY(mStartContainer, CPF_Transient);
  PROPERTY(mGotoUrgency);
  PROPERTY(mPlacementMode, CPF_Transient);
  PROPERTY(mInteractFlags);
  NATIVE(OnSOSubActionDone);
}

namespace {

// The function-local static builds the name on the first call instead of during static
// initialisation; the name helpers below work the same way.
const FName& NameSleep() {
  static const FName Name(TEXT("Sleep"));
  return Name;
}
const FName& NameOccupy() {
  static const FName Name(TEXT("Occupy"));
  return Name;
}
const FName& NameInvestigate() {
  static const FName Name(TEXT("Investigate"));
  return Name;
}
const FName& NameSecure() {
  static const FName Name(TEXT("Secure"));
  return Name;
}
const FName& NameSecureFront() {
  static const FName Name(TEXT("SecureFront"));
  return Name;
}
const FName& NameSecureBack() {
  static const FName Name(TEXT("SecureBack"));
  return Name;
}
const FName& NameAI() {
  static const FName Name(TEXT("AI"));
  return Name;
}

// The object types a "Secure" turns on: the front side first, then the back.
constexpr BYTE ObjectTypeSecureFront = 3;
constexpr BYTE ObjectTypeSecureBack = 4;
// How an NPC reserves a slot: shared (the hero may still come in beside it), targeted.
constexpr BYTE NPCSlotKind = GSOTICKET_Shared;
constexpr BYTE NPCInteractionMethod = 2;
// The bones of an NPC implementor whose line gives the approach point, 125 units out from the first.
constexpr INT ApproachBoneA = 10;
constexpr INT ApproachBoneB = 8;
constexpr FLOAT ApproachReach = 125.f;
// The stimulus the NPC sends itself at the hero when the hero used its object under it.
constexpr BYTE HeroUsedObjectStimulus = 54;
constexpr BYTE SevereStimulus = 3;
constexpr BYTE HeroInteractionStimulusType = 29;
// The container whose NPCs are not sent that stimulus.
constexpr BYTE NoHeroStimulusContainer = 5;
// Placement bytes the behaviour writes.
constexpr BYTE PlacementSnapped = 1;
constexpr BYTE PlacementWalked = 2;

// Bits of the pawn's flag words the behaviour reads or writes.
constexpr DWORD NPCFlagFillIn = 1u << 23;
constexpr DWORD NPCFlags2NoStimulusScreening = 1u << 21;
constexpr DWORD NPCFlags2Resting = 1u << 23;
constexpr DWORD NPCFlags2KeepsSlot = 1u << 24;
// Bit of a goto request's flags: it will be tried again.
constexpr DWORD GotoRequestRetry = 1u << 6;

// The player's hero: as the NPC knows him, else the local player's.
AGloamPawn_Hero* GetHero(const AGloamPawn_NPC* _Pawn) { return _Pawn->mHero ? _Pawn->mHero : GetHeroPawn(); }

UBOOL IsRestingInteraction(FName _Name) { return _Name == NameSleep() || _Name == NameOccupy(); }

// The stance and both hand flags are compared; one difference among the three is enough to start a
// stance change.
UBOOL DiffersFrom(const FGloamAIStance& _A, const FGloamAIStance& _B) {
  return _A.mStance != _B.mStance || _A.mFirstHandOut != _B.mFirstHandOut || _A.mSecondHandOut != _B.mSecondHandOut;
}

}  // namespace

// -- Helpers -----------------------------------------------------------------------------------------

IGloamSmartObjectInterface* UGloamAIBehaviorInteract::GetSmartObjectInterface() const {
  // The object half of the script interface decides: without an object the interface half is not
  // touched and callers get a plain null.
  return mSmartObject.GetObject() ? mSmartObject.operator->() : nullptr;
}

// Folds three cases into one null: no smart object, an implementor that is not an actor, and an
// actor already marked for destruction. Callers need a single test.
AActor* UGloamAIBehaviorInteract::GetLiveImplementor() const {
  IGloamSmartObjectInterface* Object = GetSmartObjectInterface();
  if (!Object) return nullptr;
  auto* Actor = Cast<AActor>(Object->GetImplementor());
  return Actor && !Actor->IsPendingKillActor() ? Actor : nullptr;
}

// Refreshes only knowledge the NPC already holds about the implementor, looked up by its name; an
// object unknown to the NPC stays unknown.
void UGloamAIBehaviorInteract::RefreshObjectKnowledge(AGloamPawn_NPC* _Pawn) {
  AActor* Implementor = GetLiveImplementor();
  if (!Implementor || !_Pawn->mKnowledgeHolder) return;
  if (UGAIK_Object* Known = _Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Object>(Implementor->GetFName())) {
    _Pawn->OnSmartObjectPropertyChanged(Known);
  }
}

UGloamAIBehaviorManager* UGloamAIBehaviorInteract::GetBehaviorManager() const {
  return mController ? mController->mBehaviorManager : nullptr;
}

void UGloamAIBehaviorInteract::RegisterAsBehaviorListener() {
  if (UGloamAIBehaviorManager* Manager = GetBehaviorManager())
    Manager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
}

void UGloamAIBehaviorInteract::UnregisterAsBehaviorListener() {
  if (UGloamAIBehaviorManager* Manager = GetBehaviorManager())
    Manager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
}

// On FALSE the child's pool slot has been given up, so a caller must not keep the pointer. Both
// callers here store it only after TRUE.
UBOOL UGloamAIBehaviorInteract::StartSubBehavior(UGloamAIBehavior* _Child) {
  UGloamAIBehaviorManager* Manager = GetBehaviorManager();
  if (_Child && Manager && Manager->StartChildBehavior(this, _Child)) return TRUE;
  // Never started: its pool slot is free again.
  if (_Child) _Child->SetInUse(FALSE);
  return FALSE;
}

// Mode 1 forces the snap and mode 0 leaves the choice to the pawn's flag. With mode 2 the answer
// is FALSE even if the flag is set.
UBOOL UGloamAIBehaviorInteract::ShouldSnap(const AGloamPawn_NPC* _Pawn) const {
  return mPlacementMode == 1 || (mPlacementMode == 0 && (_Pawn->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_SnapToSlot));
}

void UGloamAIBehaviorInteract::SnapOntoSlot(AGloamPawn_NPC* _Pawn) {
  auto* Object = Cast<AGloamSmartObject>(mSmartObject.GetObject());
  if (!Object) return;
  FVector Location;
  FRotator Rotation;
  if (!Object->GetInteractionSlotTransform(_Pawn->GetInteractantType(), mInteractionName, Location, Rotation)) return;
  // An Unreal pawn's Location is the centre of its cylinder and CollisionHeight is half the
  // cylinder's height, so a slot at Z 100 with a CollisionHeight of 80 puts the pawn at Z 180,
  // standing on the slot.
  if (_Pawn->CylinderComponent) Location.Z += _Pawn->CylinderComponent->CollisionHeight;
  if (_Pawn->Location != Location) _Pawn->SetLocation(Location);
  if (_Pawn->Rotation != Rotation) {
    _Pawn->SetRotation(Rotation);
    // Without this the pawn's rotation physics could turn it back toward its earlier desired
    // rotation.
    _Pawn->DesiredRotation = Rotation;
  }
}

// TRUE means a stance change is now running and mChangeStanceBehavior will be cleared when it
// ends. FALSE covers failure as well as a stance that already matches, so the caller can go on
// without waiting.
UBOOL UGloamAIBehaviorInteract::StartStanceChange(AGloamPawn_NPC* _Pawn, BYTE _ContainerID, UBOOL _bRecordProps) {
  if (!mController) return FALSE;
  FGloamAIStance Desired;
  mController->GetDesiredStance(Desired, _ContainerID);
  FGloamAIStance Current;
  _Pawn->GetStanceDescriptor(Current);
  if (!DiffersFrom(Desired, Current)) return FALSE;
  auto* Stance = Cast<UGloamAIBehaviorChangeStance>(ConstructPooledObject(_Pawn, UGloamAIBehaviorChangeStance::StaticClass()));
  if (!Stance) return FALSE;
  Stance->Init(mController);
  if (_bRecordProps) {
    // Both bits are cleared first so that they mirror the pawn's hands at this moment and nothing
    // is left from an earlier recording.
    mInteractFlags &= ~(INTERACTFLAG_Prop0InHand | INTERACTFLAG_Prop1InHand);
    if (_Pawn->mPropInHand[0] == 1) mInteractFlags |= INTERACTFLAG_Prop0InHand;
    if (_Pawn->mPropInHand[1] == 1) mInteractFlags |= INTERACTFLAG_Prop1InHand;
  }
  Stance->mTargetStance = Desired.mStance;
  Stance->mStanceFlags = (Desired.mFirstHandOut ? DWORD(UGloamAIBehaviorChangeStance::STANCEFLAG_Prop0Out) : 0u) |
                         (Desired.mSecondHandOut ? DWORD(UGloamAIBehaviorChangeStance::STANCEFLAG_Prop1Out) : 0u);
  if (!StartSubBehavior(Stance)) return FALSE;
  mChangeStanceBehavior = Stance;
  return TRUE;
}

// -- Life ------------------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorInteract::IsWalkingOrResting() const {
  return mGotoBehavior != nullptr || IsRestingInteraction(mInteractionName);
}

void UGloamAIBehaviorInteract::Start() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  // A copy is needed because Update and End overwrite the pawn's field, while ShouldSnap has to
  // keep answering from the value found at the start.
  mPlacementMode = Pawn->mInteractionPlacement;
  mStartContainer = mController ? mController->GetCurrentContainerID() : 0;
  Pawn->AddActionRequestListenerPair(this, this);
  // Stored before the Secure name is split below, so the pawn keeps "Secure" while this behaviour
  // and its request use the front or back name.
  Pawn->mCurrentInteractionName = mInteractionName;

  IGloamSmartObjectInterface* Object = GetSmartObjectInterface();
  if (mInteractionName == NameSecure() && Object) {
    // The front wins when the object supports both sides. When it supports neither, the name stays
    // "Secure" and the reservation is tried with that.
    if (Object->IsObjectTypeSupported(ObjectTypeSecureFront)) {
      mInteractionName = NameSecureFront();
    } else if (Object->IsObjectTypeSupported(ObjectTypeSecureBack)) {
      mInteractionName = NameSecureBack();
    }
  }

  if (Pawn->IsInteracting()) {
    // Inside an interaction already: the new one is a sub-action of the current object.
    mInteractState = INTERACT_StartSubAction;
    // Replaces the object the behaviour was given: the sub-action goes to the one the pawn is
    // using now.
    mSmartObject = TScriptInterface<IGloamSmartObjectInterface>(Pawn->mInteractingSmartObject);
  } else {
    UGSOInteractionSlotTicket* Ticket = nullptr;
    if (Object && GetLiveImplementor() &&
        Object->CanReserveInteractionSlot(Pawn, NPCSlotKind, NPCInteractionMethod, mInteractionName, NAME_None)) {
      Ticket = Object->ReserveInteractionSlot(Pawn, NPCSlotKind, NPCInteractionMethod, mInteractionName, NAME_None);
    }
    if (!Ticket) {
      // No object, no live implementor or no free slot all end here. The next Update runs
      // FinishInteraction, which copes with the missing ticket.
      mInteractState = INTERACT_FinishFailed;
    } else {
      Pawn->mInteractionSlotTicket = Ticket;
      if (mInteractionName == NameInvestigate()) {
        FGSOPropertyHandle Investigated;
        // An object without this property is simply left unmarked; the interaction goes on either
        // way.
        if (Object->FindProperty(Investigated, FName(TEXT("mIsInvestigated")), NameAI())) Investigated.SetIntValue(1, TRUE);
      }
      if (ShouldSnap(Pawn)) {
        SnapOntoSlot(Pawn);
        mInteractState = INTERACT_StanceBefore;
      } else {
        mInteractState = INTERACT_Walk;
        AActor* Implementor = GetLiveImplementor();
        // Three things allow the walk to be left out: the flag, an NPC as implementor, or an
        // implementor that the pawn is holding. The pawn must also be close enough.
        const UBOOL bMaySkip = (mInteractFlags & INTERACTFLAG_SkipWalkNearSlot) || Cast<AGloamPawn_NPC>(Implementor) ||
                               (Implementor && Implementor == Pawn->mHeldObject);
        // This is the full 3D distance to the ticket's location, so a height difference counts
        // too.
        if (bMaySkip && (Pawn->Location - Ticket->mLocation).Size() < SkipWalkDistance) mInteractState = INTERACT_StanceBefore;
      }
    }
  }
  UGloamAIBehavior::Start();
}

// Sets up the goto in one call and leaves the state at Walking, for which Update has no step.
// OnBehaviorEnded picks the next state when the goto ends.
void UGloamAIBehaviorInteract::UpdateWalk(AGloamPawn_NPC* _Pawn) {
  auto* Goto = Cast<UGloamAIBehaviorGoto>(ConstructPooledObject(_Pawn, UGloamAIBehaviorGoto::StaticClass()));
  AActor* Implementor = GetLiveImplementor();
  if (Goto && mSmartObject.GetObject()) {
    Goto->Init(mController);
    Goto->SetUrgency(mGotoUrgency);
    auto* OtherNPC = Cast<AGloamPawn_NPC>(Implementor);
    auto* OtherMesh = OtherNPC ? Cast<USkeletalMeshComponent>(OtherNPC->Mesh) : nullptr;
    if (OtherMesh) {
      const FVector A = OtherMesh->GetBoneMatrix(ApproachBoneA).GetOrigin();
      const FVector B = OtherMesh->GetBoneMatrix(ApproachBoneB).GetOrigin();
      // With bone A at (0,0,0) and bone B at (50,0,0) the direction is (1,0,0) and the point
      // (125,0,0), before the raise in Z. The final direction A - Destination then turns the NPC
      // back toward bone A.
      FVector Destination = A + (B - A).SafeNormal() * ApproachReach;
      Destination.Z += DestinationRaise;
      Goto->SetDestination(Destination, TRUE);
      Goto->SetFinalDirection(A - Destination);
      // Tells OnBehaviorEnded to take the arrival point and facing from the goto and not from the
      // slot ticket.
      mInteractFlags |= INTERACTFLAG_DestinationFromBones;
    } else {
      const UGSOInteractionSlotTicket* Ticket = _Pawn->mInteractionSlotTicket;
      const FVector Slot = Ticket ? Ticket->mLocation : _Pawn->Location;
      Goto->SetDestination(Slot + FVector(0.f, 0.f, DestinationRaise), FALSE);
      if (Implementor && Implementor == _Pawn->mHeldObject) {
        // An object in the NPC's own hand gives no direction to face, so the ticket's rotation is
        // not used.
        Goto->ClearFinalDirection();
      } else if (Ticket) {
        Goto->SetFinalDirection(Ticket->mRotation.Vector());
      }
      mInteractFlags &= ~INTERACTFLAG_DestinationFromBones;
    }
    // The counterpart is in FinishInteraction, which both the successful and the failed course
    // pass through.
    RegisterAsBehaviorListener();
    if (StartSubBehavior(Goto)) mGotoBehavior = Goto;
  } else if (Goto) {
    Goto->SetInUse(FALSE);
  }
  mInteractState = INTERACT_Walking;
}

void UGloamAIBehaviorInteract::StartInteractionRequest(AGloamPawn_NPC* _Pawn) {
  // Done after a walk as well, not just when ShouldSnap holds, so the interaction begins exactly
  // on the slot whenever the object supplies a transform.
  SnapOntoSlot(_Pawn);
  if (IsRestingInteraction(mInteractionName)) _Pawn->mNPCFlags2 |= NPCFlags2Resting;
  RefreshObjectKnowledge(_Pawn);
  AActor* Implementor = GetLiveImplementor();
  auto* Request = ConstructObject<UGloamPawnARInteract>(_Pawn);
  Request->mSmartObject = Cast<AActor>(mSmartObject.GetObject());
  // An id of 0 stands for having no ticket.
  Request->mTicketId = _Pawn->mInteractionSlotTicket ? _Pawn->mInteractionSlotTicket->mTicketId : 0;
  Request->mInteractionName = mInteractionName;
  Request->mbSnap = ShouldSnap(_Pawn) ? 1 : 0;
  // The request and the state are written before QueueOn. A callback made during that call
  // compares with mCurrentInteractionRequest and sets a state of its own, which a later write here
  // would undo.
  _Pawn->mCurrentInteractionRequest = Request;
  mInteractState = INTERACT_Interacting;
  Request->QueueOn(_Pawn);
  mHipsFocus = ConstructObject<UGloamFocusControlHips>(_Pawn);
  // With no live implementor the hips aim at the pawn's own location, so the focus always gets a
  // valid point.
  mHipsFocus->AimAt(Implementor, Implementor ? Implementor->Location : _Pawn->Location, GetFName(), nullptr);
  _Pawn->ActivateFocus(mHipsFocus, GetFName());
}

// The common last step for Finish and FinishFailed. It gives back the slot, the listener
// registration and the hips focus before OnCompleted reports the end.
void UGloamAIBehaviorInteract::FinishInteraction(AGloamPawn_NPC* _Pawn) {
  IGloamSmartObjectInterface* Object = GetSmartObjectInterface();
  // With this flag set, both the reservation and the pawn's ticket outlive the behaviour.
  if (!(_Pawn->mNPCFlags2 & NPCFlags2KeepsSlot)) {
    if (Object && _Pawn->mInteractionSlotTicket) Object->ReleaseInteractionSlot(_Pawn, _Pawn->mInteractionSlotTicket);
    _Pawn->mInteractionSlotTicket = nullptr;
  }
  if ((mInteractionName == NameSecureFront() || mInteractionName == NameSecureBack()) && Object) {
    // Only a door carries the detected mark; for other objects secured from the front or back this
    // step does nothing.
    if (auto* Door = Cast<AGSODoor>(mSmartObject.GetObject())) {
      FGSOPropertyHandle Detected;
      if (Door->FindProperty(Detected, FName(TEXT("mIsDoorDetected")), NameAI())) Detected.SetIntValue(0, TRUE);
    }
  }
  UnregisterAsBehaviorListener();
  if (mHipsFocus) _Pawn->StopFocus(mHipsFocus);
  mHipsFocus = nullptr;
  OnCompleted(0);
  if (mController) mController->RequestExtraUpdatePass();
}

UBOOL UGloamAIBehaviorInteract::Update(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return UGloamAIBehavior::Update(_DeltaTime);
  // One step runs per call: a state set inside a case is acted on by the next Update. From
  // StanceBefore it takes one call to reach StartRequest and another to queue the request.
  switch (mInteractState) {
    case INTERACT_Walk: UpdateWalk(Pawn); break;
    case INTERACT_StanceBefore: {
      // A light investigated with a lit prop in hand would want its own stance; the props carry no
      // item flags here, so the stance is left as it is.
      mInteractState = INTERACT_StartRequest;
      break;
    }
    case INTERACT_ChangingStance:
      // OnBehaviorEnded clears the pointer when the stance change ends; this state just polls for
      // that.
      if (!mChangeStanceBehavior) mInteractState = INTERACT_StartRequest;
      break;
    case INTERACT_StartRequest: StartInteractionRequest(Pawn); break;
    case INTERACT_StartSubAction: {
      // The sub-action has no walk, slot or request of its own, so the resting mark and the
      // knowledge refresh that StartInteractionRequest would do are repeated here.
      if (IsRestingInteraction(mInteractionName)) Pawn->mNPCFlags2 |= NPCFlags2Resting;
      RefreshObjectKnowledge(Pawn);
      if (IGloamSmartObjectInterface* Object = GetSmartObjectInterface()) {
        FGloamSmartObjectSubActionEvent Event;
        Event.InitSmartObjectSubActionEvent(mInteractionName, Pawn->GetInteractantType(), NPCInteractionMethod, Pawn);
        Object->RequestSubActionEvent(Event);
      }
      mInteractState = INTERACT_Interacting;
      break;
    }
    case INTERACT_Interacting: {
      // Rewritten on each update in this state, as the pawn's interaction mode may change; End
      // finally sets it to walked.
      Pawn->mInteractionPlacement = Pawn->mInteractionMode == 1 ? PlacementSnapped : PlacementWalked;
      UGloamPawnARInteract* Request = Pawn->mCurrentInteractionRequest;
      if (Request && Request->IsInteractionFinished()) {
        mInteractState = INTERACT_Finish;
        Request->Finish();
        // Cleared before Complete(0), which would otherwise find the request still current and
        // could ask it to leave, then wait in Leaving.
        Pawn->mCurrentInteractionRequest = nullptr;
        Complete(0);
      }
      break;
    }
    case INTERACT_Finish:
    case INTERACT_FinishFailed: FinishInteraction(Pawn); break;
    case INTERACT_StanceAfter:
      // The container is read afresh because it may have changed during the interaction. If no
      // stance change starts, FinishFailed is used merely as the way to FinishInteraction, which
      // treats it like Finish.
      mInteractState = StartStanceChange(Pawn, mController ? mController->GetCurrentContainerID() : 0, FALSE)
                           ? INTERACT_ChangingStanceBack
                           : INTERACT_FinishFailed;
      break;
    case INTERACT_ChangingStanceBack:
      if (!mChangeStanceBehavior) mInteractState = INTERACT_FinishFailed;
      break;
    default: break;
  }
  return UGloamAIBehavior::Update(_DeltaTime);
}

// Begins the ending but does not report it: OnCompleted comes later from FinishInteraction. Only
// the first call acts. The state becomes Finish, or Leaving when a live request must first be
// left.
void UGloamAIBehaviorInteract::Complete(INT /*_Result*/) {
  if (mIsEnded) return;
  // Marked before the children are completed, so that a goto ending inside its Complete call is
  // seen by OnBehaviorEnded as part of the ending and does not start the interaction.
  MarkEnded();
  mInteractState = INTERACT_Finish;
  if (mChangeStanceBehavior) mChangeStanceBehavior->Complete(0);
  if (mGotoBehavior) mGotoBehavior->Complete(0);
  AGloamPawn_NPC* Pawn = GetPawn();
  UGloamPawnARInteract* Request = Pawn ? Pawn->mCurrentInteractionRequest : nullptr;
  if (Request && !(Pawn->mNPCFlags2 & NPCFlags2KeepsSlot) && !Request->IsLeaveRequested()) {
    // Set before Leave, so a cancellation reported from within that call is recognised as the
    // awaited one and moves the state to Finish.
    mInteractState = INTERACT_Leaving;
    Request->Leave(0);
  }
  if (mFillinBehavior) mFillinBehavior->Complete(0);
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorInteract::End() {
  AGloamPawn_NPC* Pawn = GetPawn();
  // HandleStimulusEvent only remembers that a stimulus was held back; the NPC is told about the
  // hero here, once the interaction is over.
  if (Pawn && (mInteractFlags & INTERACTFLAG_StimulusRefused) && Pawn->GetContainerId() != NoHeroStimulusContainer) {
    if (AGloamPawn_Hero* Hero = GetHero(Pawn)) {
      auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(UObject::GetTransientPackage());
      Stimulus->InitEvent(Pawn, HeroUsedObjectStimulus, Hero->Location, Hero->Location, Hero->GetCurrentRoomId());
      Stimulus->mSource = Hero;
      Pawn->SendStimulusEvent(Stimulus);
    }
  }
  if (Pawn) Pawn->mInteractionPlacement = PlacementWalked;
  UGloamAIBehavior::End();
  mFillinBehavior = nullptr;
}

// -- Stimuli and barks -----------------------------------------------------------------------------

INT UGloamAIBehaviorInteract::HandleStimulusEvent(UGloamAIEventStimulus* _Event) {
  AGloamPawn_NPC* Pawn = GetPawn();
  // Screening applies only while the NPC is interacting and its flags do not switch it off;
  // otherwise the answer is 0.
  if (!Pawn || !_Event || !Pawn->IsInteracting() || (Pawn->mNPCFlags2 & NPCFlags2NoStimulusScreening)) return 0;
  UGloamPawnARInteract* Request = Pawn->mCurrentInteractionRequest;
  if (!Request || !Request->mSmartObject) return 0;
  AGloamPawn_Hero* Hero = GetHero(Pawn);
  AGloamSmartObject* HeroObject = Hero ? Hero->mInteractingSmartObject : nullptr;
  // A slave object is replaced by its first master so that the comparison below is made with the
  // master. With an empty master list the slave itself is compared.
  if (HeroObject && HeroObject->IsASlave()) {
    TArray<AActor*> Masters;
    HeroObject->GetMasterList(Masters);
    if (Masters.Num() > 0) HeroObject = Cast<AGloamSmartObject>(Masters(0));
  }
  if (HeroObject && HeroObject == mSmartObject.GetObject()) {
    // The answer is 2 with or without the flag; the flag only decides whether End sends the hero
    // stimulus.
    if (_Event->mSeverity == SevereStimulus || _Event->mType == HeroInteractionStimulusType) mInteractFlags |= INTERACTFLAG_StimulusRefused;
    return 2;
  }
  auto* Current = InterfaceCast<IGloamSmartObjectInterface>(Request->mSmartObject);
  if (!Current) return 0;
  // When the hero is not at the same object, the object in the request decides through its own
  // event rules, and only a match in mode 0 gives 1.
  return Current->RequestAIEvent(_Event, FALSE, Pawn, NAME_None).ResultMatchesMode(0) ? 1 : 0;
}

UBOOL UGloamAIBehaviorInteract::RequestBark(const TArray<FGloamAIBarkCandidate>& /*_Candidates*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !mSmartObject.GetObject() || !Pawn->mInteractingSmartObject) return FALSE;
  // Taken by reference, so a successful search stays on the pawn and later calls skip it while the
  // handle is valid.
  FGSOPropertyHandle& Allowed = Pawn->mAllowNPCDialogAnimationHandle;
  if (!Allowed.IsValid() &&
      !Pawn->mInteractingSmartObject->FindProperty(Allowed, FName(TEXT("mAllowNPCDialogAnimation")), NameAI())) {
    return FALSE;
  }
  // The object allows fill-ins, but the NPC has no fill-in lists to offer it.
  return FALSE;
}

// Ends a fill-in that ran as a sub-action. A missing listener or fill-in is passed over, and the
// pawn's fill-in flag is cleared in either case.
void UGloamAIBehaviorInteract::OnSOSubActionDone() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && mSubActionListener) Pawn->RemoveTrackedObject(mSubActionListener);
  mSubActionListener = nullptr;
  if (mFillinBehavior) mFillinBehavior->OnCompleted(0);
  if (Pawn) Pawn->mNPCFlags &= ~NPCFlagFillIn;
}

// -- What it hears -----------------------------------------------------------------------------------

void UGloamAIBehaviorInteract::OnRequestedActionEnded(UObject* _Request) {
  AGloamPawn_NPC* Pawn = GetPawn();
  // The null test matters: once the current request is cleared, a null _Request would compare
  // equal and restart the stance step.
  if (!Pawn || Pawn->IsPendingKillActor() || !_Request || _Request != Pawn->mCurrentInteractionRequest) return;
  RefreshObjectKnowledge(Pawn);
  Pawn->mCurrentInteractionRequest = nullptr;
  mInteractState = INTERACT_StanceAfter;
  if (mController) mController->RequestExtraUpdatePass();
}

// Like OnRequestedActionEnded but without the knowledge refresh, since the interaction did not
// play. The stance step still follows, so the slot is released on the usual course.
void UGloamAIBehaviorInteract::OnRequestedActionWillNotPlay(UObject* _Request) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || Pawn->IsPendingKillActor() || !_Request || _Request != Pawn->mCurrentInteractionRequest) return;
  Pawn->mCurrentInteractionRequest = nullptr;
  mInteractState = INTERACT_StanceAfter;
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorInteract::OnRequestedActionCancelled(UObject* _Request) {
  AGloamPawn_NPC* Pawn = GetPawn();
  auto* Request = Cast<UGloamPawnActionRequest>(_Request);
  // Wider than the other two callbacks: a cancelled request of another kind on this pawn, such as
  // a goto, also gives up the interaction.
  if (!Pawn || Pawn->IsPendingKillActor() || !Request || Request->mPawn != Pawn) return;
  auto* Interaction = Cast<UGloamPawnARInteract>(Request);
  // The leave that Complete asked for is done. The Complete(0) at the end then returns at once
  // because the behaviour is already marked as ended.
  if (mInteractState == INTERACT_Leaving && Interaction) mInteractState = INTERACT_Finish;
  if (Interaction && Interaction == Pawn->mCurrentInteractionRequest) Pawn->mCurrentInteractionRequest = nullptr;
  auto* Goto = Cast<UGloamPawnARGoto>(Request);
  // A goto that will be tried again is no reason to give up.
  if (Goto && (Goto->mActionRequestFlags & GotoRequestRetry)) return;
  Complete(0);
}

void UGloamAIBehaviorInteract::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  if (!_Behavior) return;
  // No state is set here: the two stance-changing states poll this pointer and move on when it is
  // null.
  if (_Behavior == mChangeStanceBehavior) {
    mChangeStanceBehavior = nullptr;
    return;
  }
  if (_Behavior != mGotoBehavior) return;
  auto* Goto = Cast<UGloamAIBehaviorGoto>(mGotoBehavior);
  AGloamPawn_NPC* Pawn = GetPawn();
  if (mIsEnded) {
    // The walk was cut by Complete, so the arrival steps are skipped and the next Update finishes
    // up.
    mInteractState = INTERACT_FinishFailed;
  } else if (!Pawn || _EndCode == GLOAMAIBEHAVIOREND_Completed || (Pawn->mNPCFlags & AGloamPawn_NPC::NPCFLAG_PathNotFound)) {
    // Cut or failed on the way: the interaction is given up.
    mInteractState = INTERACT_Finish;
    Complete(0);
  } else {
    FVector Point;
    FRotator Facing;
    const UGSOInteractionSlotTicket* Ticket = Pawn->mInteractionSlotTicket;
    if ((mInteractFlags & INTERACTFLAG_DestinationFromBones) && Goto) {
      Point = Goto->mDestination;
      Facing = Goto->mFinalDirection.Rotation();
    } else {
      Point = Ticket ? Ticket->mLocation : Pawn->Location;
      Facing = Ticket ? Ticket->mRotation : Pawn->Rotation;
    }
    // Height is left out, so the raise added to the destination does not count as a miss. Beyond
    // the tolerance the pawn is placed on the point directly.
    if ((Pawn->Location - Point).Size2D() > ArrivalTolerance) {
      Pawn->SetRotation(Facing);
      Pawn->SetLocation(Point);
    }
    mInteractState = INTERACT_StanceBefore;
    RefreshObjectKnowledge(Pawn);
  }
  if (mController) mController->RequestExtraUpdatePass();
  mGotoBehavior = nullptr;
}
