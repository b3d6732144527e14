/*
 * Turns menu-opened and menu-closed broadcasts into events for a started machine, dropping other
 * channels and messages without a first value.
 */
#include "UIMenuMessageReceiver.h"

TScriptInterface<BroadcastReceiver> FUIMenuMessageReceiver::AsReceiver() {
  TScriptInterface<BroadcastReceiver> Reference;
  // The object half is the owner, while the interface half points at this receiver.
  Reference.SetObject(mOwner);
  Reference.SetInterface(static_cast<BroadcastReceiver*>(this));
  return Reference;
}

void FUIMenuMessageReceiver::OnMessage(const FBroadcastMessage& _Message) {
  if (!mMachine || !mMachine->IsStarted()) return;
  if (_Message.Channel != BROADCAST_UIMenuOpened && _Message.Channel != BROADCAST_UIMenuClosed) return;
  const FBroadcastValue* Kind = _Message.GetValue(0);
  if (!Kind) return;
  mMachine->DispatchEvent(FUIMenuEvent(_Message.Channel == BROADCAST_UIMenuOpened, Kind->GetInteger()));
}
