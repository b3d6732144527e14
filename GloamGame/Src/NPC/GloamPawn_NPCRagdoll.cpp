// The NPC pawn's side of its ragdoll episodes: stopping it, handing requests to its ragdoll and
// the tuning its definition gives.
#include "GloamAIRagDollSettings.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnARGoto.h"
#include "GloamPawn_NPC.h"
#include "GloamRagdollComponent.h"

void AGloamPawn_NPC::StopNavigationBots() {
  if (mGotoRequest) mGotoRequest->Cancel();
  Velocity = FVector();
  Acceleration = FVector();
}

void AGloamPawn_NPC::PushRagdollRequest(const FGloamRagdollRequest& _Request) {
  if (mRagdollComponent) mRagdollComponent->PushRagdollRequest(_Request);
}

UGloamAIRagDollSettings* AGloamPawn_NPC::GetRagdollSettings() const {
  return mNPCDefinition ? mNPCDefinition->mRagdollSettings : nullptr;
}

void AGloamPawn_NPC::EnsureRagdollComponent() {
  if (!mRagdollComponent) mRagdollComponent = ConstructObject<UGloamRagdollComponent>(this);
}
