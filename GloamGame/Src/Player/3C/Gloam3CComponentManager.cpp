#include "3C/Gloam3CComponentManager.h"

#include "GloamPawn_Hero.h"

#include "UnArchive.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloam3CEventHandlerInterface) {}

IMPLEMENT_CLASS(UGloam3CComponentManager) {
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mEventHandlers, CPF_Transient);
  PROPERTY(mPendingInputs, CPF_Transient);
  PROPERTY(mMode);
  PROPERTY(mCrouchSpeed, CPF_Edit);
  PROPERTY_BOOL(mbSilent, CPF_Transient);
  PROPERTY(mFootstepOverride, CPF_Transient);
}

UGloam3CComponentManager::UGloam3CComponentManager() : mMode(GLOAM3CMODE_Default) {}

void UGloam3CComponentManager::RegisterHero(AGloamPawn_Hero* _Hero) { mHero = _Hero; }

UBOOL UGloam3CComponentManager::HandleEvent(Gloam3CEvent& _Event) {
  // A handler may drop itself while it handles: walk a copy.
  const TArray<UObject*> Handlers = mEventHandlers;
  for (UObject* Handler : Handlers) {
    if (!Handler || Handler->IsPendingKill()) continue;
    IGloam3CEventHandler* Target = InterfaceCast<IGloam3CEventHandler>(Handler);
    if (Target && Target->Handle3CEvent(_Event)) return TRUE;
  }
  return FALSE;
}

void UGloam3CComponentManager::SendEvent(Gloam3CEvent& _Event) { HandleEvent(_Event); }

UBOOL UGloam3CComponentManager::PushInput(FName _Input) {
  if (!mHero || _Input.IsNone()) return FALSE;
  mPendingInputs.AddItem(_Input);
  return TRUE;
}

void UGloam3CComponentManager::AddEventHandler(UObject* _Handler) {
  if (_Handler && InterfaceCast<IGloam3CEventHandler>(_Handler)) mEventHandlers.AddUniqueItem(_Handler);
}

void UGloam3CComponentManager::RemoveEventHandler(UObject* _Handler) { mEventHandlers.RemoveItem(_Handler); }

void UGloam3CComponentManager::CheckpointWrite(FArchive& Ar) { Ar << mMode; }

void UGloam3CComponentManager::CheckpointRead(FArchive& Ar) {
  FName Mode = mMode;
  Ar << Mode;
  if (!Ar.IsError() && !Mode.IsNone()) mMode = Mode;
}
