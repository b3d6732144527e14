/*
 * Ties the lifetime of a plain C++ effect manager to an engine object. The manager is made after
 * property setup, except on the class default object, and is passed the serialize and
 * reference-gathering calls.
 */
#include "GloamPostProcessManagerWrapper.h"

#include "GloamPostProcessEffectManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPostProcessManagerWrapper) {
  CONFIG(Engine);
  PROPERTY(mBaseEffectHandle, CPF_Transient);
  PROPERTY(mFocusBlendInTime, CPF_Edit | CPF_Config);
  PROPERTY(mFocusBlendOutTime, CPF_Edit | CPF_Config);
}

UGloamPostProcessManagerWrapper::~UGloamPostProcessManagerWrapper() { delete mEffectManager; }

void UGloamPostProcessManagerWrapper::PostInitProperties() {
  Super::PostInitProperties();
  if (!HasAnyFlags(RF_ClassDefaultObject) && !mEffectManager) mEffectManager = new FGloamPostProcessEffectManager();
}

void UGloamPostProcessManagerWrapper::BeginDestroy() {
  delete mEffectManager;
  // Cleared because the destructor deletes the pointer again: deleting null does nothing, and the
  // other hooks test for it.
  mEffectManager = nullptr;
  Super::BeginDestroy();
}

void UGloamPostProcessManagerWrapper::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  if (mEffectManager) mEffectManager->Serialize(Ar);
}

void UGloamPostProcessManagerWrapper::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  if (mEffectManager) mEffectManager->AddReferencedObjects(ObjectArray);
}
