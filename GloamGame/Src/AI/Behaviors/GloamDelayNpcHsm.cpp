#include "Behaviors/GloamDelayNpcHsm.h"

#include "GloamAIManager.h"
#include "GloamPawn_NPC.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {
constexpr BYTE BossNPCKind = 8;
constexpr BYTE DelayAlertLevel = 3;
constexpr INT DelayMinAwareness = 4;
constexpr FLOAT DelaySpacingSeconds = 2.f;
// Closer to the hero than this (in the plane) an NPC is never held back.
constexpr FLOAT DelayMinDistanceSquared = 200.f * 200.f;

FLOAT WorldSeconds() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}
}  // namespace

FDelayNpcRegistry& FDelayNpcRegistry::Get() {
  static FDelayNpcRegistry Registry;
  return Registry;
}

UBOOL ShouldDelayNpc(AGloamPawn_NPC* _Pawn, const FVector& _HeroLocation) {
  if (!_Pawn || _Pawn->mNPCKind == BossNPCKind) return FALSE;
  const UGloamAIManager* Manager = GetRunningAIManager();
  if (!Manager || Manager->mAlertLevel != DelayAlertLevel) return FALSE;
  if (GetNPCAwareness(_Pawn) < DelayMinAwareness) return FALSE;
  const FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  // Delays are spaced out unless another NPC is being delayed already.
  if (Registry.DelayingNpcs.Num() == 0 && WorldSeconds() - Registry.LastDelayStartTime < DelaySpacingSeconds) return FALSE;
  const FLOAT DX = _Pawn->Location.X - _HeroLocation.X;
  const FLOAT DY = _Pawn->Location.Y - _HeroLocation.Y;
  return DX * DX + DY * DY >= DelayMinDistanceSquared;
}

void FDelayNpcHsmContext::TearDown() {
  if (!Pawn) return;
  Pawn->mNPCFlags2 &= ~AGloamPawn_NPC::NPCFLAGS2_AnimDelayed;
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  Registry.WaitingDelayNpcs.RemoveItem(Pawn);
  Registry.DelayingNpcs.RemoveItem(Pawn);
}
