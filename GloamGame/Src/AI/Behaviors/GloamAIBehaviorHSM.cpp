/*
 * Hosts a state machine inside an AI behaviour: derived classes supply the states and their
 * context, and the code here feeds them. Init builds the machine and its events, Update ticks it,
 * and End or Abort takes it down before the context. Notifications arrive either as reused event
 * records through Post or as done flags in the context, which the states read. The helpers at the
 * end let the states start, steer and stop child moves and interactions and set the pawn's focus.
 */
#include "Behaviors/GloamAIBehaviorHSM.h"

#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "Behaviors/GloamBehaviorHsm.h"
#include "GameStateMachineBase.h"
#include "GloamAIController.h"
#include "GloamBarkParams.h"
#include "GloamBehaviorHsmContext.h"
#include "GloamFocusControlHead.h"
#include "GloamFocusControlHips.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamAIBehaviorHSM) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamAIBehaviorListener);
  PROPERTY(mFocusListener, CPF_Transient);
  PROPERTY(mMoveBehavior, CPF_Transient);
  PROPERTY(mInteractBehavior, CPF_Transient);
  PROPERTY(mActionRequest, CPF_Transient);
  // EnsureFocusListener binds these two functions by name, so a rename has to be made in both
  // places.
  NATIVE(OnFocusReached);
  NATIVE(OnFocusRemoved);
}

// Only the machine goes here. A virtual call to DeleteHSMContext from this destructor would no
// longer reach a derived override, so the context has to be deleted earlier, in End or Abort.
UGloamAIBehaviorHSM::~UGloamAIBehaviorHSM() { DestroyMachine(); }

// -- Machine and events ------------------------------------------------------------------------------

AGloamPawn_NPC* UGloamAIBehaviorHSM::GetLivePawn() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn && Pawn->IsLivePawn() ? Pawn : nullptr;
}

// The root state is the sign of a started machine. Until a derived InitHSMContext has set one,
// events and ticks are dropped.
UBOOL UGloamAIBehaviorHSM::IsMachineStarted() const { return mMachine && mMachine->GetRootState() != nullptr; }

// Overwrites the raw pointers, so DestroyMachine has to have run on an earlier set.
void UGloamAIBehaviorHSM::CreateMachine() {
  mActionRequestEvent = new ActionRequestEvent();
  mBarkRequestEvent = new BarkRequestEvent();
  mBarkStateEvent = new BarkStateEvent();
  mStimulusEvent = new StimulusEvent();
  mOverrideEvent = new OverrideEvent();
  mNotifyEvent = new NotifyEvent();
  mMachine = new FGameStateMachine();
}

// May run more than once, for instance in End and again in the destructor: the pointers are
// nulled, and deleting null does nothing. Afterwards IsMachineStarted is false, so late
// notifications fall out in Post.
void UGloamAIBehaviorHSM::DestroyMachine() {
  if (mMachine) {
    // Listed for the console under a debug name by some derived classes.
    UnregisterGameStateMachine(mMachine);
    // The states go without their exits: the behaviour is being taken down.
    mMachine->Stop(FALSE);
    delete mMachine;
    mMachine = nullptr;
  }
  delete mActionRequestEvent;
  delete mBarkRequestEvent;
  delete mBarkStateEvent;
  delete mStimulusEvent;
  delete mOverrideEvent;
  delete mNotifyEvent;
  mActionRequestEvent = nullptr;
  mBarkRequestEvent = nullptr;
  mBarkStateEvent = nullptr;
  mStimulusEvent = nullptr;
  mOverrideEvent = nullptr;
  mNotifyEvent = nullptr;
}

// A tick of zero time lets the states react to a new flag or event at once, without time passing
// for them.
void UGloamAIBehaviorHSM::StepMachine() {
  if (IsMachineStarted()) mMachine->Tick(0.f);
}

// The payload travels as an untyped pointer, so a state has to cast it back to the exact type
// posted. The record still holds the pointer after the call, but a state should not rely on it
// then: a bark's parameters, for one, belong to the caller of TryHandleBark. Without _bStep the
// states follow up at the next tick.
INT UGloamAIBehaviorHSM::Post(const FBehaviorHsmEvent* _Event, const void* _Payload, UBOOL _bStep) {
  if (!IsMachineStarted() || !_Event) return 0;
  // The events are the behaviour's own records, re-used for every notification.
  const_cast<FBehaviorHsmEvent*>(_Event)->mPayload = _Payload;
  // Otherwise an event that no state answers would return the answer to the one before it.
  _Event->ResetResult();
  const INT Handled = mMachine->DispatchEvent(*_Event);
  if (_bStep) StepMachine();
  return Handled;
}

// -- The behaviour -----------------------------------------------------------------------------------

void UGloamAIBehaviorHSM::Init(AGloamAIController* _Controller) {
  // A recycled object never kept its machine, but a second Init must not leak one either.
  if (mMachine) {
    DestroyMachine();
    DeleteHSMContext();
  }
  UGloamAIBehavior::Init(_Controller);
  // Without a live pawn no machine is built, and Update then calls OnCompleted(0).
  if (!GetLivePawn()) return;
  CreateMachine();
  InitHSMContext(*mMachine);
}

UBOOL UGloamAIBehaviorHSM::Update(FLOAT _DeltaTime) {
  if (GetLivePawn() && IsMachineStarted()) {
    mMachine->Tick(_DeltaTime);
  } else {
    OnCompleted(0);
  }
  return UGloamAIBehavior::Update(_DeltaTime);
}

INT UGloamAIBehaviorHSM::HandleStimulusEvent(UGloamAIEventStimulus* _Event) {
  if (!IsMachineStarted() || !mStimulusEvent) return 0;
  Post(mStimulusEvent, _Event, TRUE);
  // The answer is what a state wrote into the event, not the value Post returns.
  return mStimulusEvent->mResultValue;
}

INT UGloamAIBehaviorHSM::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  if (!IsMachineStarted() || !mOverrideEvent) return 0;
  Post(mOverrideEvent, _Event, TRUE);
  return mOverrideEvent->mResultValue;
}

void UGloamAIBehaviorHSM::PostHSMEvent(UObject* _Object, INT _Code) {
  if (!mNotifyEvent) return;
  mNotifyEvent->mCode = _Code;
  Post(mNotifyEvent, _Object, TRUE);
}

UBOOL UGloamAIBehaviorHSM::TryHandleBark(const FGloamBarkParams& _Params) {
  if (!IsMachineStarted() || !mBarkRequestEvent) return FALSE;
  Post(mBarkRequestEvent, &_Params, FALSE);
  // A state claims the bark by leaving a non-null mResultPointer.
  return mBarkRequestEvent->mResultPointer != nullptr;
}

void UGloamAIBehaviorHSM::Start() {
  if (!GetLivePawn()) return;
  if (IsMachineStarted()) {
    UGloamAIBehavior::Start();
  } else {
    Abort();
  }
}

// With a running machine and a live pawn, completing is a request: the behaviour is marked ended
// and the states get one step, while _Result is dropped and the base Complete is not called. If
// the pawn is no longer live, nothing happens here and the next Update calls OnCompleted(0).
void UGloamAIBehaviorHSM::Complete(INT _Result) {
  if (mIsEnded) return;
  if (!IsMachineStarted()) {
    UGloamAIBehavior::Complete(_Result);
    return;
  }
  if (!GetLivePawn()) return;
  // The states see the ended bit at once and may still wind their work down.
  MarkEnded();
  StepMachine();
}

void UGloamAIBehaviorHSM::End() {
  UnregisterAsBehaviorListener();
  DestroyMachine();
  // GetPawn, not GetLivePawn, so a dead pawn loses its focus entries too.
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    Pawn->ClearFocus(NPCFOCUS_Head, GetFName());
    Pawn->ClearFocus(NPCFOCUS_Body, GetFName());
  }
  ReleaseFocusListener(GetPawn());
  DeleteHSMContext();
  UGloamAIBehavior::End();
}

void UGloamAIBehaviorHSM::Abort() {
  UGloamAIBehavior::Abort();
  DestroyMachine();
  ReleaseFocusListener(GetLivePawn());
  // The sub-behaviours may end after the context is gone: nothing may still hear them here.
  UnregisterAsBehaviorListener();
  DeleteHSMContext();
}

// A derived class has to build its context and set the machine's root state here. With this
// version the machine does not count as started, and Start aborts.
void UGloamAIBehaviorHSM::InitHSMContext(FGameStateMachine& /*_Machine*/) {
  ReportPureVirtual(TEXT("GloamAIBehaviorHSM::InitHSMContext"), PVS_Warning);
}

void UGloamAIBehaviorHSM::DeleteHSMContext() { ReportPureVirtual(TEXT("GloamAIBehaviorHSM::DeleteHSMContext"), PVS_Warning); }

FBehaviorHsmContext* UGloamAIBehaviorHSM::GetBaseHSMContext() {
  ReportPureVirtual(TEXT("GloamAIBehaviorHSM::GetBaseHSMContext"), PVS_Warning);
  return nullptr;
}

void UGloamAIBehaviorHSM::ReleaseFocusListener(AGloamPawn_NPC* _Pawn) {
  if (mFocusListener && _Pawn) _Pawn->RemoveFocusListener(mFocusListener);
  mFocusListener = nullptr;
}

// Just sets flags; the states see them at their next tick.
void UGloamAIBehaviorHSM::OnFocusReached(UObject* _FocusControl) {
  if (!IsMachineStarted()) return;
  FBehaviorHsmContext* Context = GetBaseHSMContext();
  if (!Context || !_FocusControl) return;
  if (_FocusControl->IsA(UGloamFocusControlHips::StaticClass())) {
    Context->bLookDone = 1;
  } else if (_FocusControl->IsA(UGloamFocusControlHead::StaticClass())) {
    Context->LookSpare = 1;
  }
}

void UGloamAIBehaviorHSM::OnFocusRemoved(UObject* /*_FocusControl*/) {}

// -- Listeners -----------------------------------------------------------------------------------------

void UGloamAIBehaviorHSM::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE /*_EndCode*/) {
  // Once Complete has marked the behaviour ended, child ends no longer reach the context, so
  // states winding down cannot wait for these flags.
  if (mIsEnded || !_Behavior) return;
  FBehaviorHsmContext* Context = mMachine ? GetBaseHSMContext() : nullptr;
  if (!Context) return;
  if (_Behavior == static_cast<UGloamAIBehavior*>(mMoveBehavior)) {
    // Says that the move is over, not that it arrived: the end code is not passed on, and a move
    // stopped by StopMove sets the flag as well.
    Context->bMoveDone = 1;
  } else if (_Behavior == static_cast<UGloamAIBehavior*>(mInteractBehavior)) {
    Context->bInteractionDone = 1;
  } else {
    return;
  }
  StepMachine();
  if (mController) mController->RequestExtraUpdatePass();
}

// Ended, cancelled and will-not-play arrive as the same event, so a state has to tell them apart
// by the request itself.
void UGloamAIBehaviorHSM::PostActionRequest(UObject* _Request) { Post(mActionRequestEvent, _Request, FALSE); }

void UGloamAIBehaviorHSM::OnRequestedActionEnded(UObject* _Request) { PostActionRequest(_Request); }

void UGloamAIBehaviorHSM::OnRequestedActionCancelled(UObject* _Request) { PostActionRequest(_Request); }

void UGloamAIBehaviorHSM::OnRequestedActionWillNotPlay(UObject* _Request) { PostActionRequest(_Request); }

void UGloamAIBehaviorHSM::PostBarkState(UGloamBarkRequestBase* _Request) {
  // Only AI barks reach the states; another kind of request arrives as none.
  Post(mBarkStateEvent, Cast<UGloamAIBarkRequest>(_Request), FALSE);
}

void UGloamAIBehaviorHSM::OnBarkRequestStarted(UGloamBarkRequestBase* _Request) { PostBarkState(_Request); }

void UGloamAIBehaviorHSM::OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) {
  UGloamAIBehavior::OnBarkRequestCompleted(_Request);
  PostBarkState(_Request);
}

void UGloamAIBehaviorHSM::OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) {
  UGloamAIBehavior::OnBarkRequestCancelled(_Request);
  PostBarkState(_Request);
}

// -- Helpers for the states ----------------------------------------------------------------------------

UGloamAIBehaviorManager* UGloamAIBehaviorHSM::GetBehaviorManager() const {
  return mController ? mController->mBehaviorManager : nullptr;
}

void UGloamAIBehaviorHSM::RegisterAsBehaviorListener() {
  if (UGloamAIBehaviorManager* Manager = GetBehaviorManager())
    Manager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
}

void UGloamAIBehaviorHSM::UnregisterAsBehaviorListener() {
  if (UGloamAIBehaviorManager* Manager = GetBehaviorManager())
    Manager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
}

UBOOL UGloamAIBehaviorHSM::StartMove(const FVector& _Destination, const FVector& _Facing, INT _SpeedMode, INT _Flag,
                                     INT _Value) {
  AGloamPawn_NPC* Pawn = GetLivePawn();
  UGloamAIBehaviorManager* Manager = GetBehaviorManager();
  if (!Pawn || !Manager) return FALSE;
  auto* Move = Cast<UGloamAIBehaviorGoto>(ConstructPooledObject(Pawn, UGloamAIBehaviorGoto::StaticClass()));
  if (!Move) return FALSE;
  // Set before the start, so an end during StartChildBehavior is matched. A move already running
  // is not stopped; once replaced here, its end is ignored. The context's bMoveDone is not cleared
  // either.
  mMoveBehavior = Move;
  Move->Init(mController);
  // Zero keeps the urgency that Init left. Other modes are cut to a byte, so 256 would become 0.
  if (_SpeedMode != 0) Move->SetUrgency((BYTE)_SpeedMode);
  Move->SetDestination(_Destination, FALSE);
  if (IsNoDirectionVector(_Facing)) {
    Move->ClearFinalDirection();
  } else {
    Move->SetFinalDirection(_Facing);
  }
  if (_Flag) {
    Move->mGotoFlags |= UGloamAIBehaviorGoto::GOTO_StopWhenSeen;
  } else {
    Move->mGotoFlags &= ~UGloamAIBehaviorGoto::GOTO_StopWhenSeen;
  }
  Move->mSenseChannel = (BYTE)_Value;
  RegisterAsBehaviorListener();
  return Manager->StartChildBehavior(this, Move);
}

// Steers the goto in place without a restart; its stop-when-seen flag and sense channel stay as
// StartMove set them.
void UGloamAIBehaviorHSM::UpdateMove(const FVector& _Destination, const FVector& _Facing, INT _SpeedMode) {
  if (!mMoveBehavior) return;
  if (_SpeedMode != 0) mMoveBehavior->SetUrgency((BYTE)_SpeedMode);
  mMoveBehavior->SetDestination(_Destination, FALSE);
  if (IsNoDirectionVector(_Facing)) {
    mMoveBehavior->ClearFinalDirection();
  } else {
    mMoveBehavior->SetFinalDirection(_Facing);
  }
}

void UGloamAIBehaviorHSM::StopMove() {
  if (mMoveBehavior) mMoveBehavior->Complete(0);
}

UBOOL UGloamAIBehaviorHSM::StartInteract(UObject* _Target, FName _Value, INT _Code) {
  if (_Value == NAME_None) return FALSE;
  AGloamPawn_NPC* Pawn = GetLivePawn();
  UGloamAIBehaviorManager* Manager = GetBehaviorManager();
  if (!Pawn || !Manager) return FALSE;
  auto* Interact = Cast<UGloamAIBehaviorInteract>(ConstructPooledObject(Pawn, UGloamAIBehaviorInteract::StaticClass()));
  if (!Interact) return FALSE;
  mInteractBehavior = Interact;
  Interact->Init(mController);
  Interact->mSmartObject = TScriptInterface<IGloamSmartObjectInterface>(_Target);
  Interact->mInteractionName = _Value;
  // Unlike the speed mode in StartMove, a zero is written too.
  Interact->mGotoUrgency = (BYTE)_Code;
  RegisterAsBehaviorListener();
  return Manager->StartChildBehavior(this, Interact);
}

void UGloamAIBehaviorHSM::StopInteract() {
  if (mInteractBehavior) mInteractBehavior->Complete(0);
}

// The focus is set under the behaviour's name, the same name that ClearFocus and End pass to take
// it away.
void UGloamAIBehaviorHSM::FocusOnActor(AActor* _Actor) {
  if (AGloamPawn_NPC* Pawn = GetLivePawn()) Pawn->SetFocusOnActor(_Actor, NPCFOCUS_Head, GetFName());
}

void UGloamAIBehaviorHSM::FocusOnLocation(const FVector& _Location) {
  if (AGloamPawn_NPC* Pawn = GetLivePawn()) Pawn->SetFocusOnLocation(_Location, NPCFOCUS_Head, GetFName());
}

void UGloamAIBehaviorHSM::ClearFocus(INT _Kind) {
  if (_Kind != NPCFOCUS_Head && _Kind != NPCFOCUS_Body) return;
  if (AGloamPawn_NPC* Pawn = GetLivePawn()) Pawn->ClearFocus(_Kind, GetFName());
}

void UGloamAIBehaviorHSM::EnsureFocusListener() {
  // One listener serves until ReleaseFocusListener nulls it. With no live pawn none is made, and a
  // later call tries again.
  if (mFocusListener) return;
  AGloamPawn_NPC* Pawn = GetLivePawn();
  if (!Pawn) return;
  mFocusListener = ConstructObject<UGloamPawn_NPCFocusListener>(UObject::GetTransientPackage());
  mFocusListener->__OnFocusReached__Delegate.Bind(this, FName(TEXT("OnFocusReached")));
  mFocusListener->__OnFocusRemoved__Delegate.Bind(this, FName(TEXT("OnFocusRemoved")));
  Pawn->AddFocusListener(mFocusListener);
}

void UGloamAIBehaviorHSM::FocusOnActorWithNotify(AActor* _Actor, UBOOL _bNotify) {
  AGloamPawn_NPC* Pawn = GetLivePawn();
  if (!Pawn) return;
  // The listener is in place before the focus is set, so a focus reached at once is not missed.
  // Passing FALSE leaves an earlier listener attached and just turns the pawn's notify flag off.
  if (_bNotify) EnsureFocusListener();
  Pawn->SetFocusOnActor(_Actor, NPCFOCUS_Body, GetFName());
  Pawn->mbFocusNotify = _bNotify ? TRUE : FALSE;
}
