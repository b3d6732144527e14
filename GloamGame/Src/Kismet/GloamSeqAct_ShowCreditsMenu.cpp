/*
 * Opens the credits menu and stays active until a broadcast reports that menu closed. The action
 * registers as a receiver for its whole lifetime; the message handler fires the output and sets
 * the flag that UpdateOp polls to finish.
 */
#include "GloamSeqAct_ShowCreditsMenu.h"

#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamSubscriberManager.h"
#include "GloamUICreditsMenuComponent.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_ShowCreditsMenu) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY_BOOL(bMenuClosed);
}

UGloamSeqAct_ShowCreditsMenu::UGloamSeqAct_ShowCreditsMenu() {
  bLatentExecution = 1;
  // Output 0 fires when the menu closes, not when the action ends for another reason.
  bAutoActivateOutputLinks = 0;
}

void UGloamSeqAct_ShowCreditsMenu::Initialize() {
  Super::Initialize();
  if (GCurrentGameInfo) AddGameSubscriberReceiver(FName(NAME_GloamUIMenuCloseSubscriber), this);
}

void UGloamSeqAct_ShowCreditsMenu::CleanUp() {
  // Mirrors Initialize with the same subscriber name, so the action does not stay registered after
  // its clean-up.
  if (GCurrentGameInfo) RemoveGameSubscriberReceiver(FName(NAME_GloamUIMenuCloseSubscriber), this);
  Super::CleanUp();
}

void UGloamSeqAct_ShowCreditsMenu::Activated() {
  // No handlers: the menu is the whole work.
  UGloamUIComponentManager* UI = GetUIComponentManager();
  if (UGloamUICreditsMenuComponent* Credits = UI ? UI->GetComponent<UGloamUICreditsMenuComponent>(UIKIND_CreditsMenu) : nullptr) {
    Credits->OpenMenu();
  }
}

// Only reports the end; the output was already fired by OnMessage.
UBOOL UGloamSeqAct_ShowCreditsMenu::UpdateOp(FLOAT /*_DeltaTime*/) { return bMenuClosed; }

void UGloamSeqAct_ShowCreditsMenu::OnMessage(const FBroadcastMessage& _Message) {
  // Messages also arrive while the action is not running, hence the bActive test. The value count
  // is checked before value 0 is read below.
  if (!bActive || _Message.Channel != BROADCAST_UIMenuClosed || _Message.ValueCount < 1) return;
  if (_Message.GetValue(0)->GetInteger() != UIKIND_CreditsMenu) return;
  bMenuClosed = 1;
  ActivateOutputLink(0);
}
