// The level-script action that asks its targets for an interaction, as the level script's own
// interactant, and tells how it went.
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOInteractionSlot.h"
#include "GloamGameInfo.h"
#include "GloamLevelScriptTickets.h"
#include "GloamSeqAct_SOBase.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectListeners.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_SORequestAction) {
  PROPERTY(mActionId, CPF_Edit);
  PROPERTY_BOOL(bWaitForResult, CPF_Edit);
  // These three flags carry the wait from one update to the next. SendRequest and
  // OnInteractionResult set them, UpdateOp reads them, and DeActivated clears them for the next
  // run.
  PROPERTY_BOOL(bResultReceived, CPF_Transient);
  PROPERTY_BOOL(bRequestSent, CPF_Transient);
  PROPERTY_BOOL(bResultFailed, CPF_Transient);
  PROPERTY(mResultListener, CPF_Transient);
  PROPERTY(mTickets, CPF_Transient);
  // SendRequest binds the listener's delegates to these two functions by name, so the names must
  // stay the same in both places.
  NATIVE(OnInteractionFailed);
  NATIVE(OnInteractionCompleted);
}

UGloamSeqAct_SORequestAction::UGloamSeqAct_SORequestAction() {
  // Exactly one output should tell the outcome, so UpdateOp and SendRequest fire it themselves.
  bAutoActivateOutputLinks = 0;
  OutputLinks(0).LinkDesc = TEXT("Requested");
  AddOutputLink(TEXT("Refused"));
}

UBOOL UGloamSeqAct_SORequestAction::UpdateOp(FLOAT /*DeltaTime*/) {
  if (IsWaitingForTargets()) return FALSE;
  if (bWaitForResult && bRequestSent && bResultReceived) {
    ActivateOutputLink(0);
    return TRUE;
  }
  // A waited-for interaction that failed ends the action rather than leaving it waiting for good.
  if (bWaitForResult && bRequestSent && bResultFailed) {
    ActivateOutputLink(1);
    return TRUE;
  }
  // While the action waits, later updates skip this block, so the request goes out once.
  if (!bRequestSent) {
    TArray<TScriptInterface<IGloamSmartObjectInterface>> Targets;
    GetUsableTargets(Targets);
    for (const TScriptInterface<IGloamSmartObjectInterface>& Target : Targets) {
      // The first refusal ends the whole action. SendRequest has already fired "Refused", so
      // nothing is fired here, and requests that earlier targets accepted are not withdrawn.
      if (!SendRequest(Target)) return TRUE;
    }
  }
  // If no target was usable, bRequestSent is still 0 and the next update tries again.
  if (bWaitForResult) return FALSE;
  ActivateOutputLink(0);
  return TRUE;
}

namespace {

// The running game's registry; null without one.
UGloamLevelScriptTicketRegistry* GetTicketRegistry() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->LevelScriptTickets : nullptr;
}

// The registry's entry of the ticket; null when it holds none.
const FGloamLevelScriptTicketEntry* FindTicketEntry(const UGloamLevelScriptTicketRegistry* _Registry,
                                                    const UGSOInteractionSlotTicket* _Ticket) {
  for (const FGloamLevelScriptTicketEntry& Entry : _Registry->mEntries) {
    if (Entry.mTicket == _Ticket) return &Entry;
  }
  return nullptr;
}

// A request of that action id still holds a ticket on the object.
UBOOL HoldsAction(const UGloamLevelScriptTicketRegistry* _Registry, const UObject* _SmartObject, FName _ActionId) {
  for (const FGloamLevelScriptTicketEntry& Entry : _Registry->mEntries) {
    if (Entry.mSmartObject.GetObject() == _SmartObject && Entry.mTicket && Entry.mTicket->mActionId == _ActionId) return TRUE;
  }
  return FALSE;
}

}  // namespace

UBOOL UGloamSeqAct_SORequestAction::SendRequest(const TScriptInterface<IGloamSmartObjectInterface>& _Target) {
  UGloamLevelScriptTicketRegistry* Registry = GetTicketRegistry();
  // One request of an action at a time per object: the one still running keeps it.
  if (!Registry || HoldsAction(Registry, _Target.GetObject(), mActionId)) {
    ActivateOutputLink(1);
    return FALSE;
  }
  // The registry is the interactant that reserves the slot. Without a ticket there is no
  // reservation to give back, so a refusal here only fires its output.
  UGSOInteractionSlotTicket* Ticket = _Target->ReserveInteractionSlot(Registry, 2, 2, mActionId, mGroupName);
  if (!Ticket) {
    ActivateOutputLink(1);
    return FALSE;
  }
  const FGloamSORequestResult Result = _Target->RequestInteraction(Ticket, FALSE);
  if (Result.mResultCode != 0 || !Result.ResultMatchesMode(0)) {
    // The slot was reserved before the request was turned down, so the reservation has to be given
    // back here; the ticket is not in mTickets yet, and no later step would release it.
    _Target->ReleaseInteractionSlot(Registry, Ticket);
    ActivateOutputLink(1);
    return FALSE;
  }
  // Done only once the request is accepted. HoldsAction needs the entry to refuse a second request
  // of the same action, and ReleaseTicket needs it to find the object again.
  Registry->Register(Ticket, _Target);
  mTickets.AddItem(Ticket);
  // One listener serves all the targets and is kept for later activations.
  if (!mResultListener) {
    mResultListener = ConstructObject<UGloamSmartObjectResultListener>(this);
    mResultListener->__OnInteractionFailed__Delegate.Bind(this, FName(TEXT("OnInteractionFailed")));
    mResultListener->__OnInteractionCompleted__Delegate.Bind(this, FName(TEXT("OnInteractionCompleted")));
  }
  _Target->RegisterResultListener(mResultListener);
  // Set only when waiting, because otherwise UpdateOp finishes in the same pass and never reads
  // it.
  if (bWaitForResult) bRequestSent = 1;
  return TRUE;
}

void UGloamSeqAct_SORequestAction::OnInteractionFailed(AActor* /*_SmartObject*/, FGloamSORequestResult _Result) {
  ForwardInteractionResult(_Result);
}

void UGloamSeqAct_SORequestAction::OnInteractionCompleted(AActor* /*_SmartObject*/, FGloamSORequestResult _Result) {
  ForwardInteractionResult(_Result);
}

// Both callbacks meet here: the result itself, not the callback that brought it, decides between
// success and failure.
void UGloamSeqAct_SORequestAction::ForwardInteractionResult(const FGloamSORequestResult& _Result) { OnInteractionResult(_Result); }

void UGloamSeqAct_SORequestAction::ReleaseTicket(UGSOInteractionSlotTicket* _Ticket) {
  // The entry leads from the ticket to its object, so it is looked up before the ticket is
  // released. FindTicketEntry reads the registry without a null check; OnInteractionResult makes
  // sure that there is one before it calls this method.
  const FGloamLevelScriptTicketEntry* Entry = FindTicketEntry(GetTicketRegistry(), _Ticket);
  if (auto* SmartObject = Entry ? static_cast<IGloamSmartObjectInterface*>(Entry->mSmartObject.GetInterface()) : nullptr) {
    SmartObject->UnregisterResultListener(mResultListener);
  }
  ReleaseLevelScriptTicket(_Ticket);
  mTickets.RemoveItem(_Ticket);
}

void UGloamSeqAct_SORequestAction::OnInteractionResult(const FGloamSORequestResult& _Result) {
  if (!GetTicketRegistry()) return;
  if (_Result.ResultMatchesMode(0)) {
    // A success without a ticket number cannot be matched to a request, so it fires "Refused" and
    // leaves mTickets alone.
    if (!_Result.mTicket) {
      ActivateOutputLink(1);
      return;
    }
    for (UGSOInteractionSlotTicket* Ticket : mTickets) {
      if (!Ticket || Ticket->mTicketId != _Result.mTicket) continue;
      // ReleaseTicket removes the ticket from the array this loop walks, so the loop must not go
      // on afterwards.
      ReleaseTicket(Ticket);
      // One completed request is enough: with three targets, the first success lets the next
      // update fire "Requested" while the other two tickets stay in mTickets.
      if (bWaitForResult) bResultReceived = 1;
      return;
    }
    return;
  }
  // A failure is not matched to a ticket but releases all of them. The loop runs from the end
  // because each call shortens mTickets.
  for (INT i = mTickets.Num() - 1; i >= 0; --i) ReleaseTicket(mTickets(i));
  // Waiting, the action would otherwise never end: it ends through output 1.
  if (bWaitForResult) bResultFailed = 1;
}

void UGloamSeqAct_SORequestAction::DeActivated() {
  Super::DeActivated();
  // Only the flags are reset. Without bWaitForResult the action ends before its results arrive,
  // and OnInteractionResult still needs mTickets to release them.
  bResultReceived = 0;
  bRequestSent = 0;
  bResultFailed = 0;
}

void UGloamSeqAct_SORequestAction::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (!Property || Property->GetFName() != FName(TEXT("mActionId"))) return;
  const UGSOConfigDataGlobal* Global = FindFirstTargetGlobal(mGroupName);
  if (!Global) return;
  for (const UGSOConfigSubDataAction* Action : Global->mActionList) {
    // SendRequest passes the same pair of numbers when it reserves a slot, so a change to one
    // calls for a look at the other.
    if (Action && Action->HasInteraction(2, 2)) OutChoices.AddItem(Action->mNameId.ToString());
  }
}
