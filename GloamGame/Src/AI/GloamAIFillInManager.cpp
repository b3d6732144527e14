#include "GloamAIFillInManager.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIFillInManager) {
  PROPERTY_BOOL(mbInitialized, CPF_Transient);
  PROPERTY(mElapsed, CPF_Transient);
}

void UGloamAIFillInManager::Init() {
  mbInitialized = 1;
  mElapsed = 0.f;
}

void UGloamAIFillInManager::Tick(FLOAT _DeltaTime) {
  if (mbInitialized) mElapsed += _DeltaTime;
}

void UGloamAIFillInManager::Reset() { mElapsed = 0.f; }

void UGloamAIFillInManager::ShutDown() {
  mbInitialized = 0;
  mElapsed = 0.f;
}
