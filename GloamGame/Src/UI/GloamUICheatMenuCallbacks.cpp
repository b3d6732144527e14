#include "GloamUICheatMenuCallbacks.h"

#include "UnClassBuilder.h"

namespace {
FLOAT GSOStreamingAsyncLoadingMultiplier = 1.f;
}

IMPLEMENT_CLASS(UGloamUICheatMenuCallbacks) { NATIVE(ChangeSOStreamingAsyncLoadingMultiplier); }

void UGloamUICheatMenuCallbacks::ChangeSOStreamingAsyncLoadingMultiplier(INT _Multiplier) {
  GSOStreamingAsyncLoadingMultiplier = (FLOAT)Clamp(_Multiplier, 1, 50);
}

FLOAT GetSOStreamingAsyncLoadingMultiplier() { return GSOStreamingAsyncLoadingMultiplier; }
