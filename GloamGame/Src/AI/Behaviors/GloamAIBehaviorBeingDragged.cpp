#include "Behaviors/GloamAIBehaviorBeingDragged.h"

#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawn_NPC.h"
#include "GloamRagdollComponent.h"
#include "Moves/Gloam3CDrag.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorBeingDragged) { CONFIG(AI); }

namespace {
// mNPCFlags2 bits the hero's moves set when they let the body go: with a push, without one.
constexpr DWORD NPCFlags2ReleaseBits = AGloamPawn_NPC::NPCFLAGS2_PushedByMove | AGloamPawn_NPC::NPCFLAGS2_NotPushedByMove;
// The body lies again once the drag is over.
constexpr BYTE DraggedBodyLyingAfter = 1;
}  // namespace

void UGloamAIBehaviorBeingDragged::Start() {
  // The death behaviour starts it for an existing body only; without one there is nothing to hold.
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    FGloamRagdollRequest Request;
    Request.mDuration = 0.f;
    Request.mLayer = DRAGGED_RagdollLayer;
    Request.mRagdollState = DRAGGED_RagdollState;
    Pawn->PushRagdollRequest(Request);
    Pawn->mBodyState = DRAGGED_BodyState;
    // The hero's pick-up waits for the body it holds to be ready.
    NotifyNpcReady(Pawn->mHero, Pawn);
    if (UGloamNPCAnimComponent* Anim = Pawn->mAnimComponent) {
      if (FGloamNPCDraggedRequest* Dragged = NPCAnimGetDraggedRequest(Anim)) RunNPCAnimRequest(Anim, *Dragged);
      Anim->mUpperBodyBlend.SetNow(0.f);
      Anim->mLowerBodyBlend.SetNow(0.f);
    }
  }
  UGloamAIBehavior::Start();
}

UBOOL UGloamAIBehaviorBeingDragged::Update(FLOAT _DeltaTime) {
  const AGloamPawn_NPC* Pawn = GetPawn();
  // Let go (pushed or not), or no body left to hold.
  if (!IsSucceeded() && (!Pawn || (Pawn->mNPCFlags2 & NPCFlags2ReleaseBits))) OnCompleted(0);
  return UGloamAIBehavior::Update(_DeltaTime);
}

void UGloamAIBehaviorBeingDragged::End() {
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    Pawn->mBodyState = DraggedBodyLyingAfter;
    if (UGloamRagdollComponent* Ragdoll = Pawn->mRagdollComponent) Ragdoll->ClearRagdollRequest(DRAGGED_RagdollLayer);
    if (UGloamNPCAnimComponent* Anim = Pawn->mAnimComponent) {
      if (FGloamNPCDraggedRequest* Dragged = NPCAnimGetDraggedRequest(Anim)) StopNPCAnimRequest(Anim, *Dragged);
    }
  }
  UGloamAIBehavior::End();
}
