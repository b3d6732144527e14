#include "GSOBActionQuestGiverNode.h"

#include "Broadcast/BroadcastSubscriber.h"
#include "GiverConversation.h"
#include "GiverInteraction.h"
#include "GloamNames.h"
#include "PCKeyboardMouseInput.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOBActionQuestGiverNode) { PROPERTY(mSubscriber); }

UBOOL UGSOBActionQuestGiverNode::StartConversation(UGSOConfigDataGiverBaseInstance* _Config,
                                                   FGSOPropertyList* _PropertyStore, FName _PropertyKey,
                                                   FGiverInteraction* _Interaction) {
  if (!_Interaction) return FALSE;
  std::unique_ptr<FGiverContextBase> Context = CreateGiverContext(_Config, this, _PropertyStore, _Interaction, _PropertyKey);
  if (!Context) return FALSE;
  EndConversation();
  mContext = std::move(Context);
  mInteraction = _Interaction;

  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(NAME_GSOBActionQuestGiverNodeSubscriber));
  mMenuReceiver.Bind(this, &mInteraction->mMachine);
  mSubscriber->AddReceiver(mMenuReceiver.AsReceiver(), FALSE);
  // The UI's menu component: opened and closed alike.
  mSubscriber->Subscribe(BROADCAST_UIMenuClosed & (INT)0xFFFF0000);

  StartGiverConversation(*mContext, mInteraction->mMachine);
  // The conversation's menus take the mouse and the movement keys.
  if (FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput()) Input->SetCursorMode(PCCURSOR_Menu);
  const UBOOL bOffers = mContext->HasSomethingToOffer();
  mContext->WriteBool(NAME_mIsExiting, !bOffers);
  mContext->WriteBool(NAME_mShowMenu, bOffers);
  return TRUE;
}

UBOOL UGSOBActionQuestGiverNode::UpdateConversation(FLOAT _DeltaTime) {
  if (!mContext) return TRUE;
  FGameStateMachine& Machine = mInteraction->mMachine;
  if (!Machine.IsStarted()) return TRUE;
  Machine.Tick(_DeltaTime);
  return Machine.IsDone();
}

void UGSOBActionQuestGiverNode::OnGiverAnimationNotify(FName _Animation) {
  if (mContext) mContext->DispatchToMachine(FGiverAnimNotifyEvent(_Animation));
}

void UGSOBActionQuestGiverNode::EndConversation() {
  if (!mContext) return;
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(mMenuReceiver.AsReceiver());
    mSubscriber->UnsubscribeAll();
  }
  mInteraction->mMachine.Stop(TRUE);
  if (FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput()) Input->SetCursorMode(PCCURSOR_Ordinary);
  mMenuReceiver.Bind(this, nullptr);
  mContext.reset();
  mInteraction = nullptr;
}

void UGSOBActionQuestGiverNode::AddReferencedObjects(TArray<UObject*>& _ObjectArray) {
  Super::AddReferencedObjects(_ObjectArray);
  if (mContext) mContext->AddReferencedObjects(_ObjectArray);
}

void UGSOBActionQuestGiverNode::BeginDestroy() {
  EndConversation();
  Super::BeginDestroy();
}
