/*
 * Holds one heap-allocated entry per action name and answers, through the Call helpers, whether an
 * action is available, how it ranks and what runs once it is executed. Register creates or
 * refreshes an entry, and Find reads the name map that shares its pointers with mEntries.
 * ReleaseOwner detaches an object from its entries without removing them.
 */
#include "3C/GloamActionRequest.h"

FActionRequestRegistry& FActionRequestRegistry::Get() {
  static FActionRequestRegistry Registry;
  return Registry;
}

FActionRequestRegistry::~FActionRequestRegistry() {
  // mEntries owns the entries. The map holds the same pointers and must not delete them as well.
  for (FActionRequestDelegate* Entry : mEntries) delete Entry;
}

FActionRequestDelegate& FActionRequestRegistry::Register(FName _Action, UObject* _Owner,
                                                         FActionRequestIsAvailable _IsAvailable,
                                                         FActionRequestGetPriority _GetPriority,
                                                         FActionRequestOnExecuted _OnExecuted, FName _ContextualAction) {
  // A known name reuses its entry, so references returned earlier stay valid and now show the new
  // registration.
  FActionRequestDelegate* Entry = Find(_Action);
  if (!Entry) {
    Entry = new FActionRequestDelegate;
    mEntries.AddItem(Entry);
    ActionRequestDelegates.Set(_Action, Entry);
  }
  // Assigning a whole new value leaves nothing behind from the previous registration.
  FActionRequestDelegate Fresh;
  Fresh.Owner = _Owner;
  Fresh.IsAvailable = _IsAvailable;
  Fresh.GetPriority = _GetPriority;
  Fresh.OnExecuted = _OnExecuted;
  Fresh.ContextualAction = _ContextualAction;
  Fresh.ActionName = _Action;
  *Entry = Fresh;
  return *Entry;
}

FActionRequestDelegate* FActionRequestRegistry::Find(FName _Action) const { return ActionRequestDelegates.FindRef(_Action); }

UBOOL FActionRequestRegistry::SetActionRequestContextualAction(FName _Action, FName _ContextualAction) {
  FActionRequestDelegate* Entry = Find(_Action);
  if (!Entry) return FALSE;
  Entry->ContextualAction = _ContextualAction;
  return TRUE;
}

void FActionRequestRegistry::ClearFrameLists(UBOOL _bFreeStorage) {
  // Empty gives the memory back, while Reset keeps it for the next fill.
  if (_bFreeStorage) {
    AvailableActionRequests.Empty();
    DeferredActionRequests.Empty();
  } else {
    AvailableActionRequests.Reset();
    DeferredActionRequests.Reset();
  }
}

void FActionRequestRegistry::ReleaseOwner(const UObject* _Owner) {
  if (!_Owner) return;
  for (FActionRequestDelegate* Entry : mEntries) {
    // With a null owner the Call helpers answer FALSE, 0 and do nothing until Register supplies an
    // owner again.
    if (Entry->Owner == _Owner) Entry->Owner = nullptr;
  }
}

UBOOL FActionRequestRegistry::CallIsAvailable(const FActionRequestDelegate& _Entry) {
  return _Entry.Owner && _Entry.IsAvailable && _Entry.IsAvailable(_Entry.Owner, _Entry.ActionName);
}

FLOAT FActionRequestRegistry::CallGetPriority(const FActionRequestDelegate& _Entry) {
  return _Entry.Owner && _Entry.GetPriority ? _Entry.GetPriority(_Entry.Owner) : 0.f;
}

void FActionRequestRegistry::CallOnExecuted(const FActionRequestDelegate& _Entry) {
  if (_Entry.Owner && _Entry.OnExecuted) _Entry.OnExecuted(_Entry.Owner, _Entry.ActionName);
}

UBOOL ActionRequestAlwaysAvailable(UObject* /*_Owner*/, FName /*_Action*/) { return TRUE; }
FLOAT ActionRequestPriorityZero(UObject* /*_Owner*/) { return 0.f; }
FLOAT ActionRequestPriorityOne(UObject* /*_Owner*/) { return 1.f; }

UBOOL IsRawMoveAwayFromForward(const FVector& _RawMoveInput) {
  const FVector Stick = _RawMoveInput.SizeSquared() <= 1e-8f ? FVector() : _RawMoveInput.SafeNormal(0.f);
  // Raw input (0.3, 0.1) normalises to Y 0.316 and gives TRUE, (0.1, 0.3) gives Y 0.949 and FALSE.
  // A centred stick is FALSE too.
  const UBOOL bOffCentre = Abs(Stick.X) >= 1e-4f || Abs(Stick.Y) >= 1e-4f;
  return bOffCentre && Stick.Y < 0.5f;
}
