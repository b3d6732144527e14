/*
 * Steps through the phases of a ghost challenge, one per activation of input 0. The first
 * activation hides the pick-ups in the linked lists; each one within the phase count publishes the
 * phase number with its object list and advances mCurrentPhase. In the editor, changing
 * mTotalGhostPhases adjusts the variable links so that link N belongs to phase N.
 */
#include "GloamSeqAct_GhostChallengePhaseManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GSOPickUpObject.h"
#include "GloamChallengeModeManager.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"
#include "UnProp.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamSeqAct_GhostChallengePhaseManager) {
  CONFIG(Engine);
  PROPERTY_INT(mTotalGhostPhases, CPF_Edit);
  PROPERTY_INT(mCurrentPhase);
}

UGloamSeqAct_GhostChallengePhaseManager::UGloamSeqAct_GhostChallengePhaseManager() {
  // The phases' links are its only variable links.
  VariableLinks.Empty();
}

void UGloamSeqAct_GhostChallengePhaseManager::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (_Event.Property && _Event.Property->GetFName() == FName(TEXT("mTotalGhostPhases"))) UpdatePhaseLinks();
}

void UGloamSeqAct_GhostChallengePhaseManager::UpdatePhaseLinks() {
  // A negative count is treated as zero and removes all the links.
  const INT Wanted = Max(mTotalGhostPhases, 0);
  // Cuts from the end, so the remaining phases keep their lists. Going from 5 to 3 removes two
  // links starting at index 3 and leaves phases 0 to 2.
  if (VariableLinks.Num() > Wanted) VariableLinks.Remove(Wanted, VariableLinks.Num() - Wanted);
  for (INT Index = VariableLinks.Num(); Index < Wanted; ++Index) {
    FSeqVarLink Link;
    Link.ExpectedType = USeqVar_ObjectList::StaticClass();
    Link.LinkDesc = FString::Printf(TEXT("Phase %d"), Index);
    Link.MinVars = 0;
    Link.MaxVars = 255;
    VariableLinks.AddItem(Link);
  }
}

void UGloamSeqAct_GhostChallengePhaseManager::Activated() {
  Super::Activated();
  if (InputLinks.Num() == 0 || !InputLinks(0).bHasImpulse) return;
  // Runs over all links, not just the first, so the pick-ups of later phases are hidden before
  // their turn comes.
  if (mCurrentPhase == 0) {
    for (const FSeqVarLink& Link : VariableLinks) {
      USeqVar_ObjectList* List = Link.LinkedVariables.Num() > 0 ? Cast<USeqVar_ObjectList>(Link.LinkedVariables(0)) : nullptr;
      if (!List) continue;
      for (UObject* Object : List->ObjList) {
        if (AGSOPickUpObject* PickUp = Cast<AGSOPickUpObject>(Object)) PickUp->SetHidden(TRUE);
      }
    }
  }
  UGloamChallengeModeManager* Challenge = GCurrentGameInfo ? GCurrentGameInfo->ChallengeModeManager : nullptr;
  // Phases count from 0: with a total of 3, activations publish 0, 1 and 2, and a fourth one stops
  // here.
  if (!Challenge || mCurrentPhase >= mTotalGhostPhases) return;
  UBroadcastPublisher* Broadcaster = Challenge->mPublisher;
  if (Broadcaster && Broadcaster->IsSubscribed()) {
    // The count may promise more phases than there are links: the phase goes out without its list.
    USequenceVariable* PhaseList = nullptr;
    if (VariableLinks.IsValidIndex(mCurrentPhase) && VariableLinks(mCurrentPhase).LinkedVariables.Num() > 0) {
      PhaseList = VariableLinks(mCurrentPhase).LinkedVariables(0);
    }
    // Receivers get the phase number first and the list second, which may be null. The message
    // only points to this local array, so the values must not be kept by pointer after Publish
    // returns.
    const FBroadcastValue Values[2] = {FBroadcastValue::MakeInteger(mCurrentPhase), FBroadcastValue::MakePointer(PhaseList)};
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_GhostPhaseStarted;
    Message.ValueCount = 2;
    Message.Values = Values;
    Broadcaster->Publish(Message);
  }
  // Advances even when nobody is subscribed, so a phase that went unheard is not sent again.
  ++mCurrentPhase;
}
