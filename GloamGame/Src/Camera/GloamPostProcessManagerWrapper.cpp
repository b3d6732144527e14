#include "GloamPostProcessManagerWrapper.h"

#include "GloamPostProcessEffectManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPostProcessManagerWrapper) {}

UGloamPostProcessManagerWrapper::~UGloamPostProcessManagerWrapper() { delete mEffectManager; }

FGloamPostProcessEffectManager* UGloamPostProcessManagerWrapper::CreateEffectManager() {
  if (!mEffectManager) mEffectManager = new FGloamPostProcessEffectManager();
  return mEffectManager;
}

void UGloamPostProcessManagerWrapper::Tick(FLOAT _DeltaSeconds) {
  if (mEffectManager) mEffectManager->Tick(_DeltaSeconds);
}
