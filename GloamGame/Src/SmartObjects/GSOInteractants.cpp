#include "GSOInteractants.h"

#include "Data/GSOInteractionSlot.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectListeners.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"

IMPLEMENT_CLASS(AGSOInteractantBase) {
  IMPLEMENTS(IGloamSmartObjectInteractant);
  PROPERTY(mSmartObject, CPF_Transient);
  PROPERTY_INT(mInteractantMode, CPF_Transient);
  PROPERTY(mInteractantType);
}

IMPLEMENT_CLASS(AGSOInteractantGhost) {
  PROPERTY(mResultListener, CPF_Transient);
  PROPERTY(mTicket, CPF_Transient);
  NATIVE(OnInteractionFailed);
  NATIVE(OnInteractionCompleted);
}

IMPLEMENT_CLASS(AGSOInteractantKismet) {
  PROPERTY(mPendingEntries, CPF_Transient);
  PROPERTY(mCurrentEntry, CPF_Transient);
  PROPERTY_INT(mActiveCount, CPF_Transient);
}

AGloamSmartObject* AGSOInteractantBase::GetInteractingSmartObject() const { return Cast<AGloamSmartObject>(mSmartObject); }

void AGSOInteractantGhost::BeginWatching(AActor* _SmartObject, const TScriptInterface<IGloamSmartObjectInterface>& _Interface) {
  mSmartObject = _SmartObject;
  mInterface = _Interface;
  // The listener is built and bound once, then reused if watching begins again.
  if (!mResultListener) {
    mResultListener = ConstructObject<UGloamSmartObjectResultListener>(GetTransientPackage());
    mResultListener->__OnInteractionFailed__Delegate.Bind(this, FName(TEXT("OnInteractionFailed")));
    mResultListener->__OnInteractionCompleted__Delegate.Bind(this, FName(TEXT("OnInteractionCompleted")));
  }
  // Registered last, after the callbacks are bound, so that no result can arrive at an unbound
  // listener.
  if (mInterface.GetInterface()) mInterface->RegisterResultListener(mResultListener);
}

void AGSOInteractantGhost::EndWatching(INT /*_Reason*/) {
  // Release and unregister need the interface, the ticket and the listener, so the fields are
  // cleared only afterwards. Destroy comes last because it ends the ghost itself.
  if (mInterface.GetInterface()) {
    mInterface->ReleaseInteractionSlot(this, mTicket);
    mInterface->UnregisterResultListener(mResultListener);
  }
  mTicket = nullptr;
  mSmartObject = nullptr;
  mInterface = TScriptInterface<IGloamSmartObjectInterface>();
  Destroy();
}

void AGSOInteractantGhost::OnInteractionFailed(AActor* /*SmartObject*/, FGloamSORequestResult /*Result*/) { EndWatching(1); }

void AGSOInteractantGhost::OnInteractionCompleted(AActor* /*SmartObject*/, FGloamSORequestResult /*Result*/) { EndWatching(0); }

void AGSOInteractantKismet::Reset() {
  mCurrentEntry = nullptr;
  mPendingEntries.Empty();
}
