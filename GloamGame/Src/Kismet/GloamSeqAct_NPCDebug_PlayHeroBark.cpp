/*
 * Plays a chosen bark on a linked hero for debugging and reports its course. Activation submits a
 * bark request with this action as listener, and the action stays active while mRequest is set.
 * The completion and cancel callbacks clear it and fire the output for the outcome.
 */
#include "GloamSeqAct_NPCDebug_PlayHeroBark.h"

#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamSeqAct_NPCDebug_PlayHeroBark) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamBarkListenerInterface);
  PROPERTY(mBark, CPF_Edit);
  PROPERTY(mRequest, CPF_Transient);
}

namespace {

// The bark's priority flag and its play mode: start at once.
constexpr BYTE DebugBarkPriority = 4;
constexpr BYTE PlayAtOnce = 1;

}  // namespace

UGloamSeqAct_NPCDebug_PlayHeroBark::UGloamSeqAct_NPCDebug_PlayHeroBark() {
  bLatentExecution = 1;
  bAutoActivateOutputLinks = 0;
  OutputLinks(0).LinkDesc = TEXT("Started");
  AddOutputLink(TEXT("Finished"));
  AddOutputLink(TEXT("Interrupted"));
}

void UGloamSeqAct_NPCDebug_PlayHeroBark::Activated() {
  AGloamPawn_Hero* Hero = nullptr;
  if (InputLinks(0).bHasImpulse && VariableLinks.Num() > 0 && VariableLinks(0).LinkedVariables.Num() > 0) {
    USequenceVariable* Variable = VariableLinks(0).LinkedVariables(0);
    UObject** Object = Variable ? Variable->GetObjectRef(0) : nullptr;
    Hero = Object ? Cast<AGloamPawn_Hero>(*Object) : nullptr;
  }
  if (Hero) {
    mBark.PriorityType = DebugBarkPriority;
    mBark.TimingType = PlayAtOnce;
    mRequest = CreateHeroBarkRequest(mBark, Hero, this, Hero);
    // A refused request is dropped at once, so the next update ends the action instead of waiting
    // for a callback.
    if (mRequest && !mRequest->Submit()) mRequest = nullptr;
  }
  Super::Activated();
}

// Null covers no hero, a refused request and one already completed or cancelled.
UBOOL UGloamSeqAct_NPCDebug_PlayHeroBark::UpdateOp(FLOAT /*_DeltaTime*/) { return mRequest == nullptr; }

void UGloamSeqAct_NPCDebug_PlayHeroBark::DeActivated() {
  // A request still held here means the action is ending before its bark, so the bark is cancelled
  // with it.
  if (mRequest) mRequest->Cancel(TRUE);
  mRequest = nullptr;
  Super::DeActivated();
}

void UGloamSeqAct_NPCDebug_PlayHeroBark::OnBarkRequestStarted(UGloamBarkRequestBase* /*_Request*/) { ActivateOutputLink(0); }

void UGloamSeqAct_NPCDebug_PlayHeroBark::OnBarkRequestCompleted(UGloamBarkRequestBase* /*_Request*/) {
  // Cleared so that UpdateOp ends the action and DeActivated does not cancel a finished bark.
  mRequest = nullptr;
  ActivateOutputLink(1);
}

void UGloamSeqAct_NPCDebug_PlayHeroBark::OnBarkRequestCancelled(UGloamBarkRequestBase* /*_Request*/) {
  mRequest = nullptr;
  ActivateOutputLink(2);
}
