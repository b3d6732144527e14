/*
 * Owns the hero's movement controller and state machine, builds them when a hero registers, and
 * carries events to whoever listens. An event goes to the registered handlers first, then to the
 * focus component, then to the state machine, and the answer says whether somebody consumed it. A
 * tick runs the machine and hands the resulting speed and acceleration to the player controller.
 * Checkpoints hold the mode and the running move; loading restarts the machine before it reads
 * that move. On destruction the shutdown event goes out while machine and controller still exist.
 */
#include "3C/Gloam3CComponentManager.h"

#include "3C/Gloam3CController.h"
#include "3C/Gloam3CRootState.h"
#include "GloamActionMapManager.h"
#include "GloamFocusModeComponent.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRecordArchives.h"
#include "GloamTakedownComponent.h"
#include "Moves/Gloam3CPeekOver.h"

#include "GameStateMachineBase.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloam3CEventHandlerInterface) {}

namespace {

// The handlers as they were when an event set out; the usual few need no heap, so that events
// cost no allocation.
class FHandlerSnapshot {
public:
  // Up to 16 handlers are copied into the inline array; with 17 the whole list goes to the heap
  // copy instead. That branch has at least 17 entries, so element 0 exists when its address is
  // taken.
  explicit FHandlerSnapshot(const TArray<UObject*>& _Handlers) : mNum(_Handlers.Num()) {
    if (mNum <= InlineCount) {
      for (INT i = 0; i < mNum; ++i) mInline[i] = _Handlers(i);
      mData = mInline;
    } else {
      mHeap = _Handlers;
      mData = &mHeap(0);
    }
  }
  // mData may point into the object's own inline array, so a member-wise copy would go on reading
  // the source's storage. Copying is therefore ruled out.
  FHandlerSnapshot(const FHandlerSnapshot&) = delete;
  FHandlerSnapshot& operator=(const FHandlerSnapshot&) = delete;
  UObject* const* begin() const { return mData; }
  UObject* const* end() const { return mData + mNum; }

private:
  static constexpr INT InlineCount = 16;
  INT mNum;
  UObject* mInline[InlineCount];
  TArray<UObject*> mHeap;
  UObject* const* mData;
};

}  // namespace

IMPLEMENT_CLASS(UGloam3CComponentManager) {
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mEventHandlers, CPF_Transient);
  PROPERTY(mPendingInputs, CPF_Transient);
  PROPERTY(mOfferedActions, CPF_Transient);
  PROPERTY(mMode);
  PROPERTY(mCrouchSpeed, CPF_Edit);
  PROPERTY_BOOL(mbSilent, CPF_Transient);
  PROPERTY(mFootstepOverride, CPF_Transient);
  PROPERTY(mMoveVector, CPF_Transient);
  PROPERTY(mStateCode, CPF_Transient);
  PROPERTY(mActiveVNAreas, CPF_Transient);
}

UGloam3CComponentManager::UGloam3CComponentManager() : mMode(GLOAM3CMODE_Default) {}

// The hero is stored even when it is null, which makes Tick3C and PushInput turn away at once. The
// machine is built here on the first real hero, and not for a template.
void UGloam3CComponentManager::RegisterHero(AGloamPawn_Hero* _Hero) {
  mHero = _Hero;
  if (_Hero && !StateMachine && !IsTemplate()) Create3CMachine(_Hero);
}

void UGloam3CComponentManager::Create3CMachine(AGloamPawn_Hero* _Hero) {
  // The manager never re-creates its controller.
  if (StateMachine || Controller) return;
  // The move requests are made before the machine starts, because the states look them up through
  // the controller. The machine gets the controller as a plain integer context word and does not
  // own it.
  Controller = new FGloam3CController(_Hero);
  Controller->CreateMoveRequests();
  Controller->ResetPickPocketSettings();
  StateMachine = new FGameStateMachine();
  StateMachine->Start(FGameStateMachineDesc{&CreateRootState, reinterpret_cast<QWORD>(Controller),
                                            static_cast<DWORD>(FGloam3CRootState::StaticStateTypeId())},
                      this, 1024);
  RegisterGameStateMachine(GLOAM_3CMachineName, StateMachine);
}

// Consumption does not end the walk: later handlers, the focus component and the machine still
// hear an event that an earlier handler took. The offered actions are updated first, so handlers
// already see the new list.
UBOOL UGloam3CComponentManager::HandleEvent(Gloam3CEvent& _Event) {
  UBOOL bConsumed = FALSE;
  if (const auto* List = _Event.As<FGloam3CActionListEvent>()) {
    for (const FName& Action : List->mActions) {
      if (List->mbEnable) mOfferedActions.AddItem(Action);
      else mOfferedActions.RemoveItem(Action);
    }
  }
  // The shutdown event passes the registered handlers by; the focus component and the state
  // machine still get it.
  if (!_Event.As<FGloam3CShutdownEvent>()) {
    // A handler may drop itself while it handles: walk a snapshot.
    const FHandlerSnapshot Handlers(mEventHandlers);
    for (UObject* Handler : Handlers) {
      // The snapshot keeps a handler that was removed or marked for destruction during the walk,
      // so the marked ones are passed over here.
      if (!Handler || Handler->IsPendingKill()) continue;
      IGloam3CEventHandler* Target = InterfaceCast<IGloam3CEventHandler>(Handler);
      if (Target && Target->Handle3CEvent(_Event)) bConsumed = TRUE;
    }
  }
  // The focus machine hears the hero's events too (a lock picked, a frame searched, a hit, the
  // shut-down); what it does with them consumes nothing of the hero's.
  if (mHero && mHero->mFocusComponent) mHero->mFocusComponent->DispatchFocusEvent(FGloam3CPawnEvent(_Event));
  if (StateMachine && StateMachine->DispatchEvent(FGloam3CPawnEvent(_Event)) != 0) bConsumed = TRUE;
  return bConsumed;
}

UBOOL UGloam3CComponentManager::HandleEventAndNotify(Gloam3CEvent& _Event) {
  const UBOOL bConsumed = HandleEvent(_Event);
  if (bConsumed) _Event.OnHandled(mHero);
  else _Event.OnNotHandled(mHero);
  return bConsumed;
}

// Unlike the overload for pawn events, this one counts an answer from the focus component as
// consumption.
UBOOL UGloam3CComponentManager::HandleEvent(const FGameStateEvent& _Event) {
  UBOOL bConsumed = FALSE;
  const FHandlerSnapshot Handlers(mEventHandlers);
  for (UObject* Handler : Handlers) {
    if (!Handler || Handler->IsPendingKill()) continue;
    IGloam3CEventHandler* Target = InterfaceCast<IGloam3CEventHandler>(Handler);
    if (Target && Target->Handle3CStateEvent(_Event)) bConsumed = TRUE;
  }
  // The focus machine hears what the hero's 3C hears.
  if (mHero && mHero->mFocusComponent && mHero->mFocusComponent->DispatchFocusEvent(_Event)) bConsumed = TRUE;
  if (StateMachine && StateMachine->DispatchEvent(_Event) != 0) bConsumed = TRUE;
  return bConsumed;
}

// Tells the handlers about a press that was turned down. The takedown component is left out, the
// focus component and the state machine hear nothing, and the handlers' answers are dropped.
void UGloam3CComponentManager::HandleRefusedAction(FName _Action) {
  const FGloam3CInputActionEvent Event(_Action);
  const FHandlerSnapshot Handlers(mEventHandlers);
  for (UObject* Handler : Handlers) {
    if (!Handler || Handler->IsPendingKill() || Handler->IsA(UGloamTakedownComponent::StaticClass())) continue;
    if (IGloam3CEventHandler* Target = InterfaceCast<IGloam3CEventHandler>(Handler)) Target->Handle3CStateEvent(Event);
  }
}

UBOOL UGloam3CComponentManager::CheckPeekOver(FLOAT _DeltaTime) {
  FGloamPeekOverRequest* Request = GetPeekOverRequest(Controller);
  return Request && Request->DetectPeekOver(_DeltaTime);
}

UBOOL UGloam3CComponentManager::RequestAction(FName _Action) {
  return HandleEvent(FGloam3CInputActionEvent(_Action));
}

void UGloam3CComponentManager::SendEvent(Gloam3CEvent& _Event) { HandleEvent(_Event); }

void UGloam3CComponentManager::SendGarbageCollectEvent() {
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero || !Hero->m3CComponentManager || Hero->IsPendingKillActor()) return;
  FGloam3CGarbageCollectEvent Event(Hero);
  Hero->m3CComponentManager->HandleEvent(Event);
}

// Accepted names keep their order of arrival, repeats included. Without a hero, or for NAME_None,
// nothing is queued and the answer is false.
UBOOL UGloam3CComponentManager::PushInput(FName _Input) {
  if (!mHero || _Input.IsNone()) return FALSE;
  mPendingInputs.AddItem(_Input);
  return TRUE;
}

// The order matters: the bow hold is settled before the machine runs, since the default state
// reads it. The speeds are passed on after the machine may have changed them, and the moves drop
// their frame data last.
void UGloam3CComponentManager::Tick3C(FLOAT _DeltaTime) {
  if (!StateMachine || !Controller || !mHero) return;
  AGloamPlayerController* PC = Cast<AGloamPlayerController>(mHero->Controller);
  if (!PC) return;
  static const FName NAME_BowHold(TEXT("Bow_Hold"));
  // While bBowHold is set the default state turns Bow_Hold away. The flag falls once the action is
  // no longer requested, or when there is no action map to ask.
  if (Controller->bBowHold && !(PC->mActionMapManager && PC->mActionMapManager->IsActionRequested(NAME_BowHold))) {
    Controller->bBowHold = FALSE;
  }
  StateMachine->Tick(_DeltaTime);
  PC->eventSetMaxSpeed(Controller->GetEffectiveMaxSpeed());
  PC->eventSetMaxAccel(Controller->MaxAccel);
  Controller->PostMachineUpdate();
}

void UGloam3CComponentManager::Restart3CMachine(UBOOL _bCallExit) {
  if (StateMachine) StateMachine->Restart(TRUE, _bCallExit);
  // The reset also clears bResumingFromCheckpoint, so a checkpoint's move has to be loaded after
  // this call, as CheckpointRead does.
  if (Controller) Controller->Reset();
}

void UGloam3CComponentManager::SaveControllerCheckpoint(FArchive& Ar) {
  if (Controller) Controller->SaveCurrentMove(Ar);
}

UBOOL UGloam3CComponentManager::LoadControllerCheckpoint(FArchive& Ar) {
  return Controller ? Controller->LoadCurrentMove(Ar) : FALSE;
}

// The machine is shut down, unregistered, stopped and deleted before the controller, because its
// states hold the controller as their context.
void UGloam3CComponentManager::BeginDestroy() {
  if (!IsTemplate()) {
    // Both may be missing (never created, or a second destruction step): each is tested.
    if (StateMachine) {
      FGloam3CShutdownEvent Shutdown(mHero);
      HandleEvent(Shutdown);
      UnregisterGameStateMachine(StateMachine);
      StateMachine->Stop(TRUE);
      delete StateMachine;
      StateMachine = nullptr;
    }
    if (Controller) {
      Controller->DestroyMoveRequests();
      delete Controller;
      Controller = nullptr;
    }
  }
  Super::BeginDestroy();
}

// States and moves are plain C++ objects that the garbage collector does not walk, so the engine
// objects they point to are reported here.
void UGloam3CComponentManager::GatherReferencedObjects(TArray<UObject*>& _Objects) const {
  if (!StateMachine || !Controller) return;
  StateMachine->BroadcastToStates(_Objects);
  Controller->AddReferencedObjects(_Objects);
}

void UGloam3CComponentManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  GatherReferencedObjects(ObjectArray);
}

// Objects without the handler interface are turned away, and adding one twice keeps a single
// entry, so an event reaches it once.
void UGloam3CComponentManager::AddEventHandler(UObject* _Handler) {
  if (_Handler && InterfaceCast<IGloam3CEventHandler>(_Handler)) mEventHandlers.AddUniqueItem(_Handler);
}

void UGloam3CComponentManager::RemoveEventHandler(UObject* _Handler) { mEventHandlers.RemoveItem(_Handler); }

void UGloam3CComponentManager::CheckpointWrite(FArchive& Ar) {
  Ar << mMode;
  // The running move travels as a counted block of its own: a reader without the move container
  // (a trial copy) can step over it, and a move that fails to read cannot shift what follows.
  TArray<BYTE> Move;
  {
    FRecordArchiveWriter Writer(Move);
    // The inner writer takes over the outer archive's byte order, and CheckpointRead does the same
    // for its reader; otherwise the block's contents would be swapped differently from the rest.
    Writer.SetByteSwapping(Ar.IsByteSwapping());
    SaveControllerCheckpoint(Writer);
  }
  Ar << Move;
}

void UGloam3CComponentManager::CheckpointRead(FArchive& Ar) {
  // Mode and move are read into locals first, so an archive that fails leaves the current mode and
  // the running move untouched.
  FName Mode = mMode;
  Ar << Mode;
  TArray<BYTE> Move;
  Ar << Move;
  if (Ar.IsError()) return;
  if (!Mode.IsNone()) mMode = Mode;
  // The block has already been taken from the archive here, so whatever follows it is read from
  // the right place even without a controller.
  if (!Controller || !StateMachine) return;
  // The machine starts again from its root, which resumes the loaded move (or the default
  // movement when the move could not be taken again).
  Restart3CMachine(TRUE);
  FRecordArchiveReader Reader(Move);
  Reader.SetByteSwapping(Ar.IsByteSwapping());
  if (!LoadControllerCheckpoint(Reader)) {
    debugf(NAME_Warning, TEXT("%s: the checkpoint's move (%d bytes) could not be resumed"), *GetName(), Move.Num());
  }
}
