// The game-flow interaction: the node behind a door, map or exit that moves the player on in the
// game's flow. It asks in a travel dialog (whose text says whether the destination's objectives are
// all complete) and writes the answer to "mChoiceIndex" for the level script, which does the
// travel. When the player accepts and the configuration asks for it, a checkpoint is saved first:
// the node follows the save on the bus while "TRC_SavingPleaseWait" covers the screen.
//
// One player answers one travel question at a time, so the run's answer and flow state live on the
// node, where the dialog's callback and the bus reach it.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GSOBActionComplexInteractionNodeBase.h"

class UGSOConfigDataGameFlowInstance;

// The flow states of UGSOBActionGameFlowPlayerNode::mFlowState.
enum EGameFlowState : BYTE {
  GAMEFLOW_AnswerPending = 0,
  GAMEFLOW_WaitingForEarlierSave = 1,
  GAMEFLOW_CheckpointRequested = 2,
  GAMEFLOW_Saving = 3,
  GAMEFLOW_Done = 4,
};

inline constexpr BYTE GAMEFLOW_NoAnswer = 255;
// Ticks a checkpoint request may take to begin its save.
inline constexpr INT GAMEFLOW_MaxCheckpointWaitFrames = 100;
// A save that neither completes nor fails in this long is given up on (every save takes less).
inline constexpr FLOAT GAMEFLOW_SaveTimeoutSeconds = 60.f;
// The least time the saving message stays on screen.
inline constexpr FLOAT GAMEFLOW_SavingMessageSeconds = 2.f;

class UGSOBActionGameFlowPlayerNode : public UGSOBActionComplexInteractionNodeBase, public BroadcastReceiver {
  DECLARE_CLASS(UGSOBActionGameFlowPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  // 255 no answer yet, 1 the dialog's first button, 0 another.
  BYTE mChoice = GAMEFLOW_NoAnswer;
  BYTE mFlowState = GAMEFLOW_AnswerPending;
  BYTE mWaitFrames = 0;
  // The platform message shown while saving; none when empty.
  UObject* mSavingMessage = nullptr;
  // How long states 1 and 3 have waited for their save.
  FLOAT mSaveWaitTime = 0.f;
  // The run's configuration, found at the start.
  UGSOConfigDataGameFlowInstance* mConfiguration = nullptr;

  UBOOL AllowsFreeLook() const override { return FALSE; }
  UBOOL UsesAnimListener() const override { return FALSE; }
  UBOOL IsInProgress(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*) const override { return FALSE; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;

  // The travel dialog's answer: 1 for the first button, else 0; TRUE for the first button.
  SCRIPT_NATIVE(UBOOL, OnDialogConfirmationEvent, (BYTE _ButtonIndex))

  // Whether the game flow's entry of the name is complete (an unknown name is not).
  static UBOOL IsTargetComplete(FName _Target);
  // The text of the reference: its key in the section of its identifier followed by "_txt" of the
  // UI's text file.
  static FString LookUpText(const FString& _TextId, const FString& _TextKey);

  // -- BroadcastReceiver -------------------------------------------------------------------------
  UObject* GetReceiverObject() override { return this; }
  // A save begun (0x03010008) and a save completed (0x03010009); other channels change nothing.
  void OnMessage(const FBroadcastMessage& _Message) override;

private:
  void RequestCheckpoint();
  void ShowSavingMessage();
  void DismissSavingMessage();
  void AddReceiver();
  void RemoveReceiver();
};

