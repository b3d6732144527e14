#include "GloamUICheatMenuCallbacks.h"

#include "GloamMassiveIAVManager.h"
#include "UnClassBuilder.h"

namespace {
FLOAT GSOStreamingAsyncLoadingMultiplier = 1.f;
}

IMPLEMENT_CLASS(UGloamUICheatMenuCallbacks) {
  NATIVE(ChangeSOStreamingAsyncLoadingMultiplier);
  NATIVE(ForceMIAVInstanciation);
  NATIVE(OnForceMIAVInstanciationChanged);
}

void UGloamUICheatMenuCallbacks::ChangeSOStreamingAsyncLoadingMultiplier(INT _Multiplier) {
  GSOStreamingAsyncLoadingMultiplier = (FLOAT)Clamp(_Multiplier, 1, 50);
}

FLOAT GetSOStreamingAsyncLoadingMultiplier() { return GSOStreamingAsyncLoadingMultiplier; }

void UGloamUICheatMenuCallbacks::OnForceMIAVInstanciationChanged(BYTE _Index, const FString&, const FString&, const FString&) {
  ForceMIAVInstanciation(_Index);
}

void UGloamUICheatMenuCallbacks::ForceMIAVInstanciation(INT _bForce) {
  if (UGloamMassiveIAVManager* Manager = GetMassiveIAVManager()) Manager->ForceInstantiation(_bForce != 0);
}
