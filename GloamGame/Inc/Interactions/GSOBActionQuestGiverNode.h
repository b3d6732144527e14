// The quest-giver behaviour-tree node: while the hero talks to a giver smart object it holds the
// conversation (the kind's context and the machine of its interaction object), feeds the machine
// each frame, hands it the giver's animation notifications and the UI's menu messages, and is
// done when the machine is.
#pragma once

#include "GiverContextBase.h"
#include "UIMenuMessageReceiver.h"
#include "UnObject.h"

#include <memory>

class FGSOPropertyList;
class FGiverInteraction;
class UBroadcastSubscriber;
class UGSOConfigDataGiverBaseInstance;

class UGSOBActionQuestGiverNode : public UObject {
  DECLARE_CLASS(UGSOBActionQuestGiverNode, UObject, 0, GloamGame)

public:
  // Hears the UI's menu messages for the conversation.
  UBroadcastSubscriber* mSubscriber = nullptr;

  // Starts the conversation of the configuration's giver kind over the giver's property store;
  // FALSE, and nothing started, when the configuration is of no giver kind. "mShowMenu" becomes
  // whether the giver has something to offer and "mIsExiting" the opposite.
  UBOOL StartConversation(UGSOConfigDataGiverBaseInstance* _Config, FGSOPropertyList* _PropertyStore, FName _PropertyKey,
                          FGiverInteraction* _Interaction);
  // One frame of the conversation; TRUE once it is over.
  UBOOL UpdateConversation(FLOAT _DeltaTime);
  // The giver's animation reached its end.
  void OnGiverAnimationNotify(FName _Animation);
  // Leaves the conversation, wherever it stands: its states exit (menus close, input locks are
  // released, a purchase completes), then it is forgotten.
  void EndConversation();

  UBOOL IsConversationRunning() const { return mContext != nullptr; }
  FGiverContextBase* GetContext() const { return mContext.get(); }

  void AddReferencedObjects(TArray<UObject*>& _ObjectArray) override;
  void BeginDestroy() override;

private:
  std::unique_ptr<FGiverContextBase> mContext;
  FGiverInteraction* mInteraction = nullptr;
  FUIMenuMessageReceiver mMenuReceiver;
};
