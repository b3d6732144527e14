// The quest-giver interaction: while the hero talks to a giver smart object it runs the
// conversation of the giver's kind (job giver, side-quest giver, station, Hollowdames) as a state
// machine over the kind's giver data, feeds the machine each frame, hands it the giver's own
// animation ends, the UI's menu messages and a closed dialog, and completes when the machine is
// done. Around the conversation it holds back the NPCs' reactions to stimuli, sets the hero's two
// giver animation variables and stamps "mLastInteractionTime" on the smart object.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOQuestGiverFrame.h"
#include "GiverConversationContext.h"
#include "UIMenuMessageReceiver.h"

class FGSOPropertyList;
class FGiverInteraction;
class UGSOConfigDataGiverBaseInstance;

// Bits of UGSOBActionQuestGiverNode::mMessageFlags.
enum : DWORD { QUESTGIVER_DialogClosed = 0x1 };

class UGSOBActionQuestGiverNode : public UGSOBActionComplexInteractionNodeBase, public BroadcastReceiver {
  DECLARE_CLASS(UGSOBActionQuestGiverNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  // Set by a dialog-closed message, passed on to the giver data by the next tick.
  DWORD mMessageFlags = 0;
  // Hears the UI's menu messages for the conversation in progress.
  UBroadcastSubscriber* mSubscriber = nullptr;

  INT GetFrameType() const override { return GSOFRAME_QuestGiver; }
  UBOOL AllowsFreeLook() const override { return FALSE; }
  UBOOL IsInProgress(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*) const override { return FALSE; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  // The giver's own animation ended; _Instance and _Stack are what the listener was given.
  SCRIPT_NATIVE(void, OnObjectAnimEnd, (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack))

  FQuestGiverFrame* FindQuestGiverFrame(const UGSOBehaviorExecutionStack* _Stack) const;

  // -- The conversation -------------------------------------------------------------------------
  // One conversation runs at a time (the player's); these keep its place for the menu messages.
  // Starts the conversation of the configuration's giver kind over the giver's property store and
  // returns its giver data, which the caller owns and deletes after EndConversation; null, and
  // nothing started, when the configuration is of no giver kind. "mShowMenu" becomes whether the
  // menu opens at once and "mIsExiting" the opposite.
  FGiverConversationContext* StartConversation(UGSOConfigDataGiverBaseInstance* _Config, FGSOPropertyList* _PropertyStore, FName _PropertyKey,
                                       FGiverInteraction* _Interaction);
  // One frame of the conversation in progress; TRUE once it is over (or when none runs).
  UBOOL UpdateConversation(FLOAT _DeltaTime);
  // The giver's animation reached its end.
  void OnGiverAnimationNotify(FName _Animation);
  // Leaves the conversation in progress, wherever it stands: its states exit (menus close, input
  // locks are released, a purchase completes), then it is forgotten.
  void EndConversation();
  UBOOL IsConversationRunning() const { return mContext != nullptr; }
  FGiverConversationContext* GetContext() const { return mContext; }

  // -- BroadcastReceiver -------------------------------------------------------------------------
  UObject* GetReceiverObject() override { return this; }
  // A closed dialog (0x06060001) sets QUESTGIVER_DialogClosed; other channels change nothing.
  void OnMessage(const FBroadcastMessage& _Message) override;

  void BeginDestroy() override;

private:
  FGiverConversationContext* mContext = nullptr;
  FGiverInteraction* mInteraction = nullptr;
  FUIMenuMessageReceiver mMenuReceiver;

  // The end's undoing; safe to run twice.
  void FinishInteraction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FQuestGiverFrame& _Frame);
};

