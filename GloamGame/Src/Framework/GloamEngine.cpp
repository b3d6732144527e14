#include "GloamEngine.h"

#include "UnClassBuilder.h"
#include "UnConfig.h"

IMPLEMENT_CLASS(UGloamEngine) {}

void UGloamEngine::Init() {
  if (GConfig) GConfig->GetFloat(TEXT("Engine.Engine"), TEXT("MaxTickRate"), mMaxTickRate, GEngineIni);
  if (mMaxTickRate < 0.f) mMaxTickRate = 0.f;
}

void UGloamEngine::Tick(FLOAT _DeltaSeconds) {
  ++mTickCount;
  mTickedSeconds += _DeltaSeconds;
}

FLOAT UGloamEngine::GetMaxTickRate(FLOAT /*_DeltaTime*/, UBOOL /*_bAllowFrameRateSmoothing*/) { return mMaxTickRate; }

void UGloamEngine::OnTimedRunEnded() {}

UBOOL UGloamEngine::ExecPlayerCommand(const TCHAR* /*_Command*/) { return FALSE; }

bool IsGloamEngineRunningNormally() {
  // The full-screen movie player is part of the engine that is not here yet; without one the game
  // is never counted as running normally, so it is never suspended.
  return false;
}
