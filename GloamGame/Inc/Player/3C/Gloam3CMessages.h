// Messages that interaction code sends the hero through UGloam3CComponentManager::HandleEvent:
// the two name-list messages that open and close input actions of the current 3C state, and the
// action-data message that hands the hero a new 3C target with an offset. Built on the sender's
// stack and sent at once; every sender offers them to the innermost active state first.
#pragma once

#include "GameStateMachineBase.h"
#include "Targeting/GloamTargetingTypes.h"
#include "UnArray.h"
#include "UnName.h"

#include <initializer_list>

class AGloamPawn_Hero;

// A 3C message: a state-machine event that also answers to the group it belongs to.
class F3CMessage : public FGameStateEvent {
public:
  explicit F3CMessage(DWORD _Flags = FLAG_InnermostFirst) : FGameStateEvent(_Flags) {}
  virtual UBOOL IsA(const void* _Type) const { return _Type == GetEventType(); }
};

// A list of input action names; the base of the add and remove messages.
class F3CNamesMessage : public F3CMessage {
public:
  F3CNamesMessage() = default;
  explicit F3CNamesMessage(const TArray<FName>& _Names) : mNames(_Names) {}
  F3CNamesMessage(std::initializer_list<const TCHAR*> _Names);

  static const void* StaticEventType();
  const void* GetEventType() const override { return StaticEventType(); }

  TArray<FName> mNames;
};

// The names join the current state's accepted inputs.
class F3CAddNamesMessage : public F3CNamesMessage {
public:
  using F3CNamesMessage::F3CNamesMessage;
  static const void* StaticEventType();
  const void* GetEventType() const override { return StaticEventType(); }
  UBOOL IsA(const void* _Type) const override { return _Type == StaticEventType() || _Type == F3CNamesMessage::StaticEventType(); }
};

// Every occurrence of each name leaves the current state's accepted inputs.
class F3CRemoveNamesMessage : public F3CNamesMessage {
public:
  using F3CNamesMessage::F3CNamesMessage;
  static const void* StaticEventType();
  const void* GetEventType() const override { return StaticEventType(); }
  UBOOL IsA(const void* _Type) const override { return _Type == StaticEventType() || _Type == F3CNamesMessage::StaticEventType(); }
};

// The hero's current 3C action data becomes the copy, with the offset beside it, and the hero
// re-targets from both.
class F3CActionDataMessage : public F3CMessage {
public:
  F3CActionDataMessage() = default;
  F3CActionDataMessage(const FGloam3CActionData& _Data, const FVector& _Offset) : mData(_Data), mOffset(_Offset) {}

  static const void* StaticEventType();
  const void* GetEventType() const override { return StaticEventType(); }

  FGloam3CActionData mData;
  FVector mOffset;
};

// A single steal succeeded; the victim is the character that carried the pick-up, or null for one
// lying in the world.
class F3CPickPocketSuccessMessage : public F3CMessage {
public:
  explicit F3CPickPocketSuccessMessage(class AGloamPawn_NPCInterface* _Victim = nullptr) : mVictim(_Victim) {}

  static const void* StaticEventType();
  const void* GetEventType() const override { return StaticEventType(); }

  class AGloamPawn_NPCInterface* mVictim;
};

// The message as a T when it is one (or of T's group); null otherwise.
template <class T> const T* Cast3CMessage(const FGameStateEvent& _Event) {
  const F3CMessage* Message = dynamic_cast<const F3CMessage*>(&_Event);
  return Message && Message->IsA(T::StaticEventType()) ? static_cast<const T*>(Message) : nullptr;
}

// The names added to, or every occurrence of each removed from, the list.
void AddNamesTo(TArray<FName>& _List, const F3CNamesMessage& _Message);
void RemoveNamesFrom(TArray<FName>& _List, const F3CNamesMessage& _Message);
// Apply a name-list message to the list: TRUE when the event was one.
UBOOL Apply3CNamesMessage(TArray<FName>& _List, const FGameStateEvent& _Event);

// Sends the hero's 3C component manager the names to add or remove; FALSE without a hero or
// manager, or when nothing took the message.
UBOOL Send3CAddNames(AGloamPawn_Hero* _Hero, std::initializer_list<const TCHAR*> _Names);
UBOOL Send3CRemoveNames(AGloamPawn_Hero* _Hero, std::initializer_list<const TCHAR*> _Names);
UBOOL Send3CActionData(AGloamPawn_Hero* _Hero, const FGloam3CActionData& _Data, const FVector& _Offset);
UBOOL Send3CPickPocketSuccess(AGloamPawn_Hero* _Hero, class AGloamPawn_NPCInterface* _Victim);
