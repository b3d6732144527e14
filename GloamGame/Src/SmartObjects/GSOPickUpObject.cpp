#include "GSOPickUpObject.h"

#include "GloamInventoryItemDatabase.h"
#include "GloamSmartObjectListeners.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"

IMPLEMENT_STRUCT(FGloamSOItemHandle, GloamGame) {
  PROPERTY(mItem, CPF_Edit);
  PROPERTY(mCount, CPF_Edit);
}

IMPLEMENT_CLASS(AGSOPickUpObject) {
  CONFIG(Engine);
  PROPERTY_INT(mInteractionFlags);
  PROPERTY(mItems, CPF_Edit);
  PROPERTY(mResultListener, CPF_Transient);
  PROPERTY(mGlintComponent, CPF_Transient);
  PROPERTY(mGlintCountdown, CPF_Transient);
  PROPERTY(mContainer, CPF_Transient);
}

void AGSOPickUpObject::GetItemHandles(TArray<FGloamSOItemHandle>& _Out) const {
  for (const FGloamSOItemHandle& Handle : mItems) _Out.AddItem(Handle);
}

void AGSOPickUpObject::OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitializationDone(_SmartObject);
}
void AGSOPickUpObject::OnInsideInterestingTargetRange(AGloamPawn_Hero*) {}
void AGSOPickUpObject::OnOutsideInterestingTargetRange(AGloamPawn_Hero*) { StopGlint(); }
void AGSOPickUpObject::StopGlint() { mGlintFlags &= ~GSOGLINT_Active; }
void AGSOPickUpObject::UpdateGlint(FLOAT) {}
void AGSOPickUpObject::TickSpecial(FLOAT _DeltaSeconds) { Super::TickSpecial(_DeltaSeconds); }
UBOOL AGSOPickUpObject::IsRelevantForUpdate() { return Super::IsRelevantForUpdate() || (mGlintFlags & GSOGLINT_Active); }
void AGSOPickUpObject::OnPickUpCompleted(const FGloamSORequestResult&) {}
void AGSOPickUpObject::UnregisterPickUpListener() {}
void AGSOPickUpObject::AddReferencedObjects(TArray<UObject*>& ObjectArray) { Super::AddReferencedObjects(ObjectArray); }
