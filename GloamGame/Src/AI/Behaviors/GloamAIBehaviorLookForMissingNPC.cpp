/*
 * Points an NPC's focus at the place recorded in a missing-NPC event and keeps a listener on the
 * pawn while the behaviour runs. The event must be set before Start, since without it or a pawn
 * only the base start runs. End takes the listener off again, and ForwardMissingNPCEvent hands the
 * stored event on to the pawn as a stimulus.
 */
#include "Behaviors/GloamAIBehaviorLookForMissingNPC.h"

#include "GloamAIController.h"
#include "GloamAIEventStimulus.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorLookForMissingNPC) {
  PROPERTY(mMissingNPCEvent, CPF_Transient);
  PROPERTY(mFocusListener, CPF_Transient);
  NATIVE(OnFocusReached);
  NATIVE(OnFocusRemoved);
}

void UGloamAIBehaviorLookForMissingNPC::Start() {
  AGloamPawn_NPC* Pawn = mController ? mController->GetGloamPawn_NPC() : nullptr;
  if (mMissingNPCEvent && Pawn) {
    Pawn->SetFocusOnLocation(mMissingNPCEvent->mLocation, 1, GetFName());
    Pawn->SetFocusTrackingEnabled(TRUE);
    // Kept until End clears it, so a repeated Start reuses the same listener and its two bindings.
    if (!mFocusListener) {
      mFocusListener = ConstructObject<UGloamPawn_NPCFocusListener>(Pawn);
      mFocusListener->__OnFocusReached__Delegate.Bind(this, FName(TEXT("OnFocusReached")));
      mFocusListener->__OnFocusRemoved__Delegate.Bind(this, FName(TEXT("OnFocusRemoved")));
    }
    Pawn->AddFocusListener(mFocusListener);
  }
  UGloamAIBehavior::Start();
}

void UGloamAIBehaviorLookForMissingNPC::End() {
  // The pool must get it back, as every behaviour's end gives it.
  UGloamAIBehavior::End();
  if (!mFocusListener) return;
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->RemoveFocusListener(mFocusListener);
  mFocusListener = nullptr;
}

void UGloamAIBehaviorLookForMissingNPC::ForwardMissingNPCEvent() {
  UGloamAIEventStimulus* Event = mMissingNPCEvent;
  if (!Event) return;
  // Cleared before the send: a call that comes back here while the pawn handles the event finds
  // null and does not send it twice.
  mMissingNPCEvent = nullptr;
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->SendStimulusEvent(Event);
}

void UGloamAIBehaviorLookForMissingNPC::OnFocusReached(UObject* /*_FocusControl*/) {}
void UGloamAIBehaviorLookForMissingNPC::OnFocusRemoved(UObject* /*_FocusControl*/) {}
