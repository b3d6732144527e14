/*
 * Turns a loot broadcast into a sequence event. Initialize and CleanUp add and remove this object
 * as a receiver under the same subscriber name, and OnMessage reacts to a single channel, with the
 * hero as instigator.
 */
#include "GloamSeqEvt_ChallengeLootCollected.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamSubscriberManager.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"

IMPLEMENT_CLASS(UGloamSeqEvt_ChallengeLootCollected) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY_INT(mLootValue);
}

UGloamSeqEvt_ChallengeLootCollected::UGloamSeqEvt_ChallengeLootCollected() { MaxTriggerCount = 0; }

void UGloamSeqEvt_ChallengeLootCollected::Initialize() {
  Super::Initialize();
  // Without a game info at this moment nothing is registered, and this class does not try again
  // later.
  if (GCurrentGameInfo) AddGameSubscriberReceiver(FName(NAME_GloamSeqEvt_ChallengeLootCollectedSubscriber), this);
}

void UGloamSeqEvt_ChallengeLootCollected::CleanUp() {
  if (GCurrentGameInfo) RemoveGameSubscriberReceiver(FName(NAME_GloamSeqEvt_ChallengeLootCollectedSubscriber), this);
  Super::CleanUp();
}

void UGloamSeqEvt_ChallengeLootCollected::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_ChallengeLootCounted) return;
  const FBroadcastValue* Value = _Message.GetValue(0);
  // Stored before CheckActivate, so whatever it starts can read this value; a message without
  // values gives 0.
  mLootValue = Value ? Value->GetInteger() : 0;
  CheckActivate(Originator, GetHeroPawn());
}
