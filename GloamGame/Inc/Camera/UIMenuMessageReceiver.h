// Turns the UI's menu messages on the bus into events of a state machine: a menu opened
// (BROADCAST_UIMenuOpened) or closed (BROADCAST_UIMenuClosed), with the menu's UI kind.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GameStateMachineBase.h"

// A menu opened or closed; offered to the innermost state first.
class FUIMenuEvent : public TGameStateEvent<FUIMenuEvent> {
public:
  FUIMenuEvent(UBOOL _bOpened, INT _UIKind)
      : TGameStateEvent(FGameStateEvent::FLAG_InnermostFirst), mbOpened(_bOpened), mUIKind(_UIKind) {}

  UBOOL mbOpened;
  INT mUIKind;
};
// The name the quest giver's interactions know it by.
typedef FUIMenuEvent FGloamMenuEvent;

// Lives inside its owner object (the receiver reference pairs the two).
class FUIMenuMessageReceiver : public BroadcastReceiver {
public:
  void Bind(UObject* _Owner, FGameStateMachine* _Machine) {
    mOwner = _Owner;
    mMachine = _Machine;
  }
  // The reference to hand to a subscriber.
  TScriptInterface<BroadcastReceiver> AsReceiver();

  UObject* GetReceiverObject() override { return mOwner; }
  void OnMessage(const FBroadcastMessage& _Message) override;

private:
  UObject* mOwner = nullptr;
  FGameStateMachine* mMachine = nullptr;
};
