#include "Menus/GloamUIMenuInfo.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIMenuInitInfo) { CONFIG(Engine); }

void UGloamUIMenuInitInfo::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGloamUIScreenDescription& Entry : Entries) {
    if (Entry.ScreenClass) ObjectArray.AddItem(Entry.ScreenClass);
    if (Entry.ScreenData) ObjectArray.AddItem(Entry.ScreenData);
  }
}

IMPLEMENT_CLASS(UGloamUIMenuInfo) {
  CONFIG(Engine);
  PROPERTY(ScreenInfos);
  PROPERTY(MenuValue);
  PROPERTY(TransitionSettings);
  PROPERTY(Images);
}

UGloamUIMenuScreenInfo* UGloamUIMenuInfo::FindScreenInfo(FName _ScreenName) const {
  for (UGloamUIMenuScreenInfo* Info : ScreenInfos)
    if (Info && Info->ScreenName.GetIndex() == _ScreenName.GetIndex()) return Info;
  return nullptr;
}

IMPLEMENT_CLASS(UGloamUIMenuScreenInfo) {
  CONFIG(Engine);
  PROPERTY(ScreenName);
}

IMPLEMENT_STRUCT(FMenuTransition, GloamGame) {
  PROPERTY(ScreenName);
  PROPERTY(Values);
}

IMPLEMENT_STRUCT(FMenuTransitionsEntry, GloamGame) {
  PROPERTY(MenuName);
  PROPERTY(Transitions);
}

IMPLEMENT_CLASS(UGloamUIMenuTransitionSettings) {
  CONFIG(UI);
  PROPERTY(MenuTransitions, CPF_Config);
  PROPERTY(MenuName, CPF_Config);
  PROPERTY(Transitions, CPF_Config);
}

UBOOL UGloamUIMenuTransitionSettings::FindTransition(FName _ScreenName, FMenuTransition& _OutTransition) const {
  for (const FMenuTransition& Transition : Transitions) {
    if (Transition.ScreenName.GetIndex() != _ScreenName.GetIndex()) continue;
    _OutTransition = Transition;
    return TRUE;
  }
  return FALSE;
}

void UGloamUIMenuTransitionSettings::RebuildTransitions() {
  const FMenuTransitionsEntry* Entry = nullptr;
  for (const FMenuTransitionsEntry& Candidate : MenuTransitions)
    if (Candidate.MenuName == MenuName) {
      Entry = &Candidate;
      break;
    }
  if (!Entry) return;
  TArray<FMenuTransition> Rebuilt;
  for (const FMenuTransition& Transition : Entry->Transitions) {
    const FMenuTransition* Kept = nullptr;
    for (const FMenuTransition& Current : Transitions)
      if (Current.ScreenName == Transition.ScreenName) {
        Kept = &Current;
        break;
      }
    Rebuilt.AddItem(Kept ? *Kept : Transition);
  }
  Transitions = Rebuilt;
}

IMPLEMENT_CLASS(UGloamUIMenuScreenData) {
  CONFIG(Engine);
  PROPERTY(SelectedIndex);
}
