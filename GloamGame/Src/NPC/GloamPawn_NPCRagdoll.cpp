// The NPC pawn's side of its ragdoll episodes: stopping it, handing requests to its ragdoll and
// the tuning its definition gives.
#include "GloamAIRagDollSettings.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnARGoto.h"
#include "GloamPawn_NPC.h"
#include "GloamRagdollComponent.h"
#include "KynapseAgents.h"
#include "KynapseBot.h"
#include "KynapseHandles.h"

void AGloamPawn_NPC::StopNavigationBots() {
  if (mGotoRequest) mGotoRequest->Cancel();
  // Every bot of its handles lets go of what it was following.
  for (UActorComponent* Component : Components) {
    const UKynapseBotHandle* Handle = Cast<UKynapseBotHandle>(Component);
    KynapseBot* Bot = Handle ? Handle->GetBot() : nullptr;
    if (Bot && Bot->GetCurrentAgent()) Bot->GetCurrentAgent()->StopAgent();
  }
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
  // Attached, it runs its machine each frame.
  if (!mRagdollComponent->IsAttached() && GetWorld()) AttachComponent(mRagdollComponent);
}
