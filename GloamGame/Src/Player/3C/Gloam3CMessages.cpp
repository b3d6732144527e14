/*
 * Carries name lists, action data and a pickpocket victim to the hero's component manager as typed
 * events. Each Send3C function builds a temporary message and passes it through SendToHero to the
 * manager's HandleEvent. A receiver that keeps a name list hands the event to Apply3CNamesMessage,
 * which recognises the add and remove messages and edits that list.
 */
#include "3C/Gloam3CMessages.h"

#include "3C/Gloam3CComponentManager.h"
#include "GloamPawn_Hero.h"

F3CNamesMessage::F3CNamesMessage(std::initializer_list<const TCHAR*> _Names) {
  mNames.Reserve((INT)_Names.size());
  for (const TCHAR* Name : _Names) mNames.AddItem(FName(Name));
}

// The address of the static is the type's identity; its value is never read. Each message type
// needs its own static, or casts could not tell the types apart.
const void* F3CNamesMessage::StaticEventType() {
  static const char Tag = 0;
  return &Tag;
}
const void* F3CAddNamesMessage::StaticEventType() {
  static const char Tag = 0;
  return &Tag;
}
const void* F3CRemoveNamesMessage::StaticEventType() {
  static const char Tag = 0;
  return &Tag;
}
const void* F3CActionDataMessage::StaticEventType() {
  static const char Tag = 0;
  return &Tag;
}
const void* F3CPickPocketSuccessMessage::StaticEventType() {
  static const char Tag = 0;
  return &Tag;
}

// Duplicates are kept: adding a name twice stores it twice.
void AddNamesTo(TArray<FName>& _List, const F3CNamesMessage& _Message) { _List.Append(_Message.mNames); }

void RemoveNamesFrom(TArray<FName>& _List, const F3CNamesMessage& _Message) {
  for (const FName& Name : _Message.mNames) _List.RemoveItem(Name);
}

// TRUE means the event was an add or remove message, even if the list ended up unchanged. Other
// events leave the list alone.
UBOOL Apply3CNamesMessage(TArray<FName>& _List, const FGameStateEvent& _Event) {
  if (const F3CAddNamesMessage* Add = Cast3CMessage<F3CAddNamesMessage>(_Event)) {
    AddNamesTo(_List, *Add);
    return TRUE;
  }
  if (const F3CRemoveNamesMessage* Remove = Cast3CMessage<F3CRemoveNamesMessage>(_Event)) {
    RemoveNamesFrom(_List, *Remove);
    return TRUE;
  }
  return FALSE;
}

namespace {

// The message dies when the send call returns, so a receiver must copy what it wants to keep.
// FALSE also covers a missing hero or manager.
UBOOL SendToHero(AGloamPawn_Hero* _Hero, const FGameStateEvent& _Message) {
  UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager ? Manager->HandleEvent(_Message) : FALSE;
}

}  // namespace

UBOOL Send3CAddNames(AGloamPawn_Hero* _Hero, std::initializer_list<const TCHAR*> _Names) {
  return SendToHero(_Hero, F3CAddNamesMessage(_Names));
}

UBOOL Send3CRemoveNames(AGloamPawn_Hero* _Hero, std::initializer_list<const TCHAR*> _Names) {
  return SendToHero(_Hero, F3CRemoveNamesMessage(_Names));
}

UBOOL Send3CActionData(AGloamPawn_Hero* _Hero, const FGloam3CActionData& _Data, const FVector& _Offset) {
  return SendToHero(_Hero, F3CActionDataMessage(_Data, _Offset));
}

UBOOL Send3CPickPocketSuccess(AGloamPawn_Hero* _Hero, AGloamPawn_NPCInterface* _Victim) {
  return SendToHero(_Hero, F3CPickPocketSuccessMessage(_Victim));
}
