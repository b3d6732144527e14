#include "Behaviors/GloamAIBehaviorOverrideV2.h"

#include "Behaviors/GloamAIBehaviorOverride.h"
#include "Behaviors/GloamOverrideHsm.h"
#include "GameStateMachineBase.h"
#include "GloamAIDamageSystem.h"
#include "GloamAIEventOverride.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawnARInteract.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorOverrideV2) {
  CONFIG(AI);
  PROPERTY(OverrideEvent, CPF_Transient);
  PROPERTY_INT(OverrideFlags);
}

namespace {
const TCHAR* const ExplosiveArrowReason = TEXT("Consumables_ExplosiveArrow");

UBOOL IsKilling(BYTE _Kind) { return _Kind == 62 || _Kind == 63 || _Kind == 67; }
}  // namespace

INT UGloamAIBehaviorOverrideV2::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  if (!_Event) return 0;
  const BYTE Kind = _Event->mType;
  if (Kind == 69) return 0;
  // A killing blow ends the reaction for good: the override state is not given back.
  if (IsKilling(Kind)) OverrideFlags &= ~OVERRIDEV2_RestoreAtEnd;
  if (OverrideEvent && OverrideEvent->mHit.WeaponId == FName(ExplosiveArrowReason)) return 2;
  if (Kind == 58 || Kind == 64 || Kind == 73 || Kind == 74) {
    if (Context) Context->OnNewRequest(_Event);
    return 2;
  }
  AGloamPawn_NPC* Pawn = GetPawn();
  const UBOOL bBoss = Pawn && Pawn->mNPCKind == AGloamPawn_NPC::NPCKIND_Boss;
  const BYTE Running = OverrideEvent ? OverrideEvent->mType : 0;
  if (bBoss && Running == 65 && Kind == 65) return 2;
  if (Running != 60 && Running != 78) return 0;
  if (IsKilling(Kind) || Kind == 65 || Kind == 69) return 0;
  if (!bBoss) return 2;
  const UBOOL bNoHealth = Pawn->mDamageSystem && Pawn->mDamageSystem->GetHealth() == 0.f;
  return bNoHealth && Kind == 78 ? 0 : 2;
}

void UGloamAIBehaviorOverrideV2::Start() {
  UGloamAIBehaviorHSM::Start();
  AGloamPawn_NPC* Pawn = GetLivePawn();
  if (!Pawn || !IsMachineStarted()) return;
  if (OverrideFlags & (OVERRIDEV2_DisableSenses | OVERRIDEV2_DisableVision)) Pawn->EnableVision(FALSE);
  if (OverrideFlags & OVERRIDEV2_DisableSenses) {
    Pawn->EnableHearing(FALSE);
    Pawn->EnableTouch(FALSE);
  }
  // Whatever the NPC was looking at, whoever asked for it.
  Pawn->ResetFocusChannel(0);
  Pawn->ResetFocusChannel(1);
}

void UGloamAIBehaviorOverrideV2::Complete(INT _Result) {
  if (mActionRequest) mActionRequest->Leave(0);
  AGloamPawn_NPC* Pawn = GetLivePawn();
  // An NPC whose smart object took over its reaction stays in it.
  if (Pawn && !(Pawn->mAIFlags & AGloamPawn_NPC::NPCAI_ReactionInSmartObject) && Pawn->IsInteracting() &&
      Pawn->mCurrentInteractionRequest)
    Pawn->mCurrentInteractionRequest->Leave(0);
  UGloamAIBehaviorHSM::Complete(_Result);
}

void UGloamAIBehaviorOverrideV2::End() {
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    if (OverrideFlags & OVERRIDEV2_RestoreAtEnd) {
      Pawn->SetOverrideState(0);
      if (OverrideFlags & (OVERRIDEV2_DisableSenses | OVERRIDEV2_DisableVision)) Pawn->EnableVision(TRUE);
      if (OverrideFlags & OVERRIDEV2_DisableSenses) {
        Pawn->EnableHearing(TRUE);
        Pawn->EnableTouch(TRUE);
      }
    }
    // Cut short: what the NPC was reacting to stays with its current mindset level.
    if (!IsEnded()) UGloamAIBehaviorOverride::CarryReactionOver(Pawn);
  }
  UGloamAIBehaviorHSM::End();
}

void UGloamAIBehaviorOverrideV2::Abort() {
  // The frame drops its states without their exits: a stun must still give the pawn back.
  if (Context && mMachine && mMachine->IsInState(OverrideStunState::StaticStateTypeId())) Context->ReleaseStun(FALSE);
  UGloamAIBehaviorHSM::Abort();
}

void UGloamAIBehaviorOverrideV2::InitHSMContext(FGameStateMachine& _Machine) {
  // Without a request there is nothing to react to: no machine, and the frame aborts at Start.
  if (!OverrideEvent) return;
  mActionRequest = ConstructObject<UGloamPawnARAnimActionRequest>(this);
  Context = new FOverrideHsmContext(this);
  Context->InitFromRequest(OverrideEvent);
  _Machine.Start(FGameStateMachineDesc{&ConstructGameState<OverrideRootState>, (QWORD)(UPTRINT)Context,
                                       (DWORD)OverrideRootState::StaticStateTypeId()},
                 this, 1024);
}

void UGloamAIBehaviorOverrideV2::DeleteHSMContext() {
  delete Context;
  Context = nullptr;
  mActionRequest = nullptr;
}

FBehaviorHsmContext* UGloamAIBehaviorOverrideV2::GetBaseHSMContext() { return Context; }
