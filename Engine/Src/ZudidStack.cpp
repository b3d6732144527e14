#include "ZudidStack.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UZudidState) { PROPERTY(StateName, CPF_Edit); }

IMPLEMENT_STRUCT(FZudidStackEntry, Engine) {
  PROPERTY(StateName);
  PROPERTY(State);
  PROPERTY(BlendParam);
  PROPERTY(BlendParam2);
}

IMPLEMENT_CLASS(UZudidStack) {
  PROPERTY_INT(StateFlags, CPF_Transient);
  PROPERTY(RegisteredStates, CPF_Edit);
  PROPERTY(Entries, CPF_Transient);
  PROPERTY(ActiveBlendTime, CPF_Transient);
  PROPERTY(ActiveBlendElapsed, CPF_Transient);
}

FName UZudidStack::GetTopStateName() const { return Entries.Num() ? Entries.Last().StateName : FName(); }

UZudidState* UZudidStack::FindRegisteredState(FName StateName) const {
  for (UZudidState* State : RegisteredStates) {
    if (State && State->StateName == StateName) return State;
  }
  return nullptr;
}

const FZudidStackEntry* UZudidStack::PushZudidState(FName StateName, FLOAT BlendParam, FLOAT BlendParam2) {
  if (!IsActive()) return nullptr;
  for (const FZudidStackEntry& Entry : Entries) {
    if (Entry.StateName == StateName) return &Entry;
  }
  UZudidState* State = FindRegisteredState(StateName);
  if (!State) return nullptr;
  FZudidStackEntry Entry;
  Entry.StateName = StateName;
  Entry.State = State;
  Entry.BlendParam = BlendParam;
  Entry.BlendParam2 = BlendParam2;
  Entries.AddItem(Entry);
  ActiveBlendTime = Max(BlendParam, 0.f);
  ActiveBlendElapsed = 0.f;
  return &Entries.Last();
}

UBOOL UZudidStack::PopZudidState(FName StateName, FLOAT BlendTime) {
  for (INT i = Entries.Num() - 1; i >= 0; --i) {
    if (Entries[i].StateName != StateName) continue;
    const UBOOL bWasTop = i == Entries.Num() - 1;
    Entries.Remove(i);
    if (bWasTop) {
      ActiveBlendTime = Max(BlendTime, 0.f);
      ActiveBlendElapsed = 0.f;
    }
    return TRUE;
  }
  return FALSE;
}
