/*
 * Asks the player a travel question, records the answer in a property of the smart object and, if
 * the configuration wants it, requests a checkpoint before the action completes. OnActionStart
 * resets the run and pushes the dialog, OnDialogConfirmationEvent stores the answer in mChoice,
 * and OnActionTick polls that answer and steps mFlowState. While a save is under way, OnMessage
 * advances the same state from broadcasts, with a frame limit or a time limit as the way out if
 * none arrive. The run's state sits on the node itself, so OnActionStart has to clear whatever an
 * earlier run left.
 */
#include "GSOBActionGameFlowPlayerNode.h"

#include "Broadcast/BroadcastMessage.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamEngine.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamNames.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSubscriberManager.h"
#include "GloamUIDialogManager.h"
#include "GloamUIText.h"
#include "PlatformManager.h"
#include "PlatformSave.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"
#include "UnLocalize.h"
#include "UnOutputDevice.h"

IMPLEMENT_CLASS(UGSOBActionGameFlowPlayerNode) {
  IMPLEMENTS(BroadcastReceiver);
  // OnActionStart hands this handler to the dialog by name, so this entry and the name given to
  // SetCallback have to stay in step.
  NATIVE(OnDialogConfirmationEvent);
  PROPERTY(mChoice, CPF_Transient);
  PROPERTY(mFlowState, CPF_Transient);
  PROPERTY(mWaitFrames, CPF_Transient);
  PROPERTY(mSavingMessage, CPF_Transient);
  PROPERTY(mSaveWaitTime, CPF_Transient);
  PROPERTY(mConfiguration, CPF_Transient);
}

namespace {

FName SubscriberName() { return FName(NAME_GSOBActionGameFlowPlayerNodeSubscriber); }

// The checkpoint the node asks for before the player moves on.
constexpr BYTE GameFlowCheckpointKind = 1;
const TCHAR* const GameFlowCheckpointName = TEXT("GameFlowObject");

// Null without a platform manager; the saving message is then skipped and the save goes on without
// it.
UPlatformManagerUIInterface* PlatformUI() {
  UPlatformManager* Manager = GetPlatformManager();
  return Manager ? Manager->GetUIInterface() : nullptr;
}

// Prefers the flow of the current game and falls back to the one on the class defaults when there
// is no game or it has no flow.
const UGloamGameFlow* RunningGameFlow() {
  if (const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent(); Game && Game->mGameFlow) return Game->mGameFlow;
  const AGloamGameInfo* Defaults = GetDefault<AGloamGameInfo>();
  return Defaults ? Defaults->mGameFlow : nullptr;
}

// The smart object's property of the node's group; an invalid handle when it has none.
FGSOPropertyHandle FindFlowProperty(UGSOBehaviorTreeInstance* _Instance, const UGSOBActionNode* _Node,
                                    UGSOBehaviorExecutionStack* _Stack, EName _Property) {
  FGSOPropertyHandle Handle;
  UGloamSmartObjectSystemComponent* Component = UGSOBActionComplexInteractionNodeBase::GetSystemComponent(_Instance);
  // The result of the search is not passed on: a failed search shows only as a handle that is not
  // valid, which WriteFlowByte tests before it touches the value.
  if (Component) Component->FindProperty(Handle, FName(_Property), _Node->GetActionGroup(_Instance, _Stack, nullptr));
  return Handle;
}

// A byte or boolean property; told to the object's listeners only when _bNotify.
void WriteFlowByte(UGSOBehaviorTreeInstance* _Instance, const FGSOPropertyHandle& _Handle, BYTE _Value, UBOOL _bNotify) {
  // A missing property, or one that is neither byte nor boolean, is skipped silently, so an object
  // need not declare the properties this node writes.
  if (!_Handle.IsValid()) return;
  FGSOPropertyValue* Value = _Handle.GetValue();
  if (Value->GetType() != GSOPROP_Byte && Value->GetType() != GSOPROP_Bool) return;
  // Nothing is queued when SetByteValue returns false, so listeners are not told of a write that
  // did not take effect.
  if (!SetByteValue(*Value, _Value, _bNotify) || !_bNotify || !_Handle.DataSystem) return;
  _Handle.DataSystem->QueueChangedValue(Value);
  _Handle.DataSystem->NotifyChanges(Cast<AActor>(_Handle.Owner), _Instance ? _Instance->GetOwnerActor() : nullptr);
}

}  // namespace

// -- Queries ------------------------------------------------------------------------------------

UBOOL UGSOBActionGameFlowPlayerNode::IsTargetComplete(FName _Target) {
  // Without a game flow the target counts as not complete, which makes OnActionStart report a
  // first visit and pick the text for an unfinished target.
  const UGloamGameFlow* Flow = RunningGameFlow();
  return Flow && Flow->AreEntryItemsComplete(_Target);
}

FString UGSOBActionGameFlowPlayerNode::LookUpText(const FString& _TextId, const FString& _TextKey) {
  // The section is the text id with a suffix: an id of "Harbor" is looked up in the section
  // "Harbor_txt".
  const FString Section = _TextId + TEXT("_txt");
  return Localize(*Section, *_TextKey, GLOAM_UI_TEXT_PACKAGE);
}

// -- Start ----------------------------------------------------------------------------------------

void UGSOBActionGameFlowPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionStart(_Instance, _Stack);
  if (!FindPlayerFrame(_Stack)) return;
  // A run that ended before its save did leaves nothing behind.
  RemoveReceiver();
  DismissSavingMessage();
  // The tick waits for as long as mChoice holds this value, so it must be reset before the dialog
  // can answer.
  mChoice = GAMEFLOW_NoAnswer;
  mFlowState = GAMEFLOW_AnswerPending;
  mWaitFrames = 0;
  mSaveWaitTime = 0.f;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  mConfiguration =
      Component ? Cast<UGSOConfigDataGameFlowInstance>(Component->FindConfigData(UGSOConfigDataGameFlow::StaticClass(), Group, TRUE)) : nullptr;
  const FGSOPropertyHandle ChoiceIndex = FindFlowProperty(_Instance, this, _Stack, NAME_mChoiceIndex);
  // Level scripts hear only the final answer.
  WriteFlowByte(_Instance, ChoiceIndex, GAMEFLOW_NoAnswer, FALSE);
  if (!mConfiguration) {
    // Nothing to ask about: the node ends with no answer rather than a question of no text.
    debugf(NAME_Warning, TEXT("%s: no game-flow configuration for the group %s"), *GetName(), *Group.ToString());
    // The action is not completed from here. The next tick finds the done state, writes the
    // unanswered choice with notification and completes there, so every early way out shares one
    // ending.
    mFlowState = GAMEFLOW_Done;
    return;
  }
  // One test drives both the property and the wording: a complete target writes 0 to mFirstVisit
  // and uses the complete text, an incomplete one writes 1 and uses the other.
  const UBOOL bComplete = IsTargetComplete(mConfiguration->mQuestId);
  WriteFlowByte(_Instance, FindFlowProperty(_Instance, this, _Stack, NAME_mFirstVisit), bComplete ? 0 : 1, TRUE);
  const FGSOQuestRecord& Reference =
      mConfiguration->mQuests[bComplete ? UGSOConfigDataGameFlowInstance::GAMEFLOW_TextComplete
                                        : UGSOConfigDataGameFlowInstance::GAMEFLOW_TextNotComplete];
  const FString Text = LookUpText(Reference.mTextId, Reference.mTextKey);

  UGloamUIDialogManager* Dialogs = GetUIDialogManager();
  auto* Dialog = Dialogs ? Cast<UGloamUIDialog_Travel>(UGloamUIDialogManager::CreateDialog(Dialogs, GLOAMDIALOG_Travel, Text, 3, 1, UGFxPopUp::StaticClass(), 0.f))
                         : nullptr;
  if (!Dialog) {
    // Nobody could answer a question that is never shown.
    debugf(NAME_Warning, TEXT("%s: no dialog manager to ask the travel question"), *GetName());
    mFlowState = GAMEFLOW_Done;
    return;
  }
  // The callback is set before the dialog is pushed, so the dialog can report an answer from the
  // moment it is shown. OnActionEnd also recognises the node's own dialog by this callback object.
  Dialog->SetCallback(this, FName(NAME_OnDialogConfirmationEvent));
  Dialog->SetTravelDestination(mConfiguration->mQuestId);
  Dialog->TravelQuestion = Text;
  Dialogs->PushDialog(Dialog);
}

// -- Tick -------------------------------------------------------------------------------------------

void UGSOBActionGameFlowPlayerNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
  if (!FindPlayerFrame(_Stack)) return;
  switch (mFlowState) {
    case GAMEFLOW_AnswerPending: {
      if (mChoice == GAMEFLOW_NoAnswer) break;
      // A save needs three things: a yes, the checkpoint flag in the configuration and an engine
      // of the expected class. A refusal goes straight to the done state.
      const UBOOL bSave = mChoice == 1 && mConfiguration &&
                          (mConfiguration->mGameFlowFlags & UGSOConfigDataGameFlowInstance::GAMEFLOW_SaveCheckpoint) &&
                          Cast<UGloamEngine>(GEngine) != nullptr;
      if (!bSave) {
        mFlowState = GAMEFLOW_Done;
        break;
      }
      // Registered before the checkpoint is requested, so that a start or completion broadcast
      // sent during the request is not missed.
      AddReceiver();
      mSaveWaitTime = 0.f;
      // With an earlier save pending, its completion could be taken for that of the new
      // checkpoint. The request is held back and OnMessage makes it once the earlier save reports.
      if (UPlatformSave::GetPendingSaveCount() > 0) {
        ShowSavingMessage();
        mFlowState = GAMEFLOW_WaitingForEarlierSave;
      } else {
        RequestCheckpoint();
        mFlowState = GAMEFLOW_CheckpointRequested;
      }
      break;
    }
    case GAMEFLOW_CheckpointRequested:
      // Covers a request that never leads to a save: without a start message the node gives up on
      // the first tick past the limit. RequestCheckpoint restarts the count.
      if (++mWaitFrames > GAMEFLOW_MaxCheckpointWaitFrames) mFlowState = GAMEFLOW_Done;
      break;
    case GAMEFLOW_WaitingForEarlierSave:
    case GAMEFLOW_Saving:
      // The completion moves on; a save that never reports one does not hold the player for ever.
      mSaveWaitTime += Max(_DeltaTime, 0.f);
      if (mSaveWaitTime >= GAMEFLOW_SaveTimeoutSeconds) {
        debugf(NAME_Warning, TEXT("%s: the save did not complete in %.0f s"), *GetName(), GAMEFLOW_SaveTimeoutSeconds);
        mFlowState = GAMEFLOW_Done;
      }
      break;
    case GAMEFLOW_Done:
    default:
      // A message still shown (an earlier save's, a save that never completed) goes with the node.
      DismissSavingMessage();
      // The answer is written before the action completes, so it is already in the property when
      // the tree moves on: 1 for yes, 0 for no, or the unanswered value.
      WriteFlowByte(_Instance, FindFlowProperty(_Instance, this, _Stack, NAME_mChoiceIndex), mChoice, TRUE);
      CompleteAction(_Instance, _Stack, TRUE);
      break;
  }
}

// -- End --------------------------------------------------------------------------------------------

void UGSOBActionGameFlowPlayerNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Unregistered first, so that broadcasts sent while the dialog and message are closed cannot
  // change mFlowState.
  RemoveReceiver();
  // A cancelled run takes its question and its message with it.
  if (UGloamUIDialogManager* Dialogs = GetUIDialogManager()) {
    // Walks from the end so that closing a dialog, which may take it out of the queue, does not
    // shift entries still to be visited.
    for (INT Index = Dialogs->Queue.Num() - 1; Index >= 0; --Index) {
      UGloamUIDialog* Dialog = Dialogs->Queue(Index);
      if (Dialog && Dialog->Callback.Object == this) {
        // Nobody is left to hear the answer.
        Dialog->ClearCallback();
        Dialogs->CloseDialog(Dialog, DIALOGRESULT_Closed);
      }
    }
  }
  DismissSavingMessage();
  Super::OnActionEnd(_Instance, _Stack);
}

// -- The answer and the save --------------------------------------------------------------------------

UBOOL UGSOBActionGameFlowPlayerNode::OnDialogConfirmationEvent(BYTE _ButtonIndex) {
  // The first button means yes. Button 0 stores 1 and any other button stores 0, so the stored
  // choice is not the button's index.
  mChoice = _ButtonIndex == 0 ? 1 : 0;
  return _ButtonIndex == 0;
}

// Only the broadcasts move the state here; completing the action is left to the tick.
void UGSOBActionGameFlowPlayerNode::OnMessage(const FBroadcastMessage& _Message) {
  switch (_Message.Channel) {
    case BROADCAST_PlatformSaveStarted:
      // The message may already be up from the wait for an earlier save, and a second one would
      // overwrite the handle needed to dismiss the first.
      if (!mSavingMessage) ShowSavingMessage();
      mFlowState = GAMEFLOW_Saving;
      mSaveWaitTime = 0.f;
      break;
    case BROADCAST_EngineSavesChanged:
      // The same broadcast means two things: during the wait for an earlier save it clears the way
      // for the request, otherwise it ends the node's own wait.
      if (mFlowState == GAMEFLOW_WaitingForEarlierSave) {
        RequestCheckpoint();
        mFlowState = GAMEFLOW_CheckpointRequested;
      } else {
        DismissSavingMessage();
        mFlowState = GAMEFLOW_Done;
      }
      break;
    default: break;
  }
}

// Without a local player nothing is requested, and the frame limit in OnActionTick then ends the
// wait.
void UGSOBActionGameFlowPlayerNode::RequestCheckpoint() {
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController())
    Player->RequestCheckpoint(nullptr, GameFlowCheckpointKind, FString(GameFlowCheckpointName));
  mWaitFrames = 0;
}

void UGSOBActionGameFlowPlayerNode::ShowSavingMessage() {
  if (UPlatformManagerUIInterface* UI = PlatformUI()) mSavingMessage = UI->ShowMessage(DIALOGID_SavingPleaseWait, nullptr, FName(), FALSE, FString());
}

// Can be called repeatedly, since the handle is forgotten after the first call, even when there is
// no interface to dismiss it through.
void UGSOBActionGameFlowPlayerNode::DismissSavingMessage() {
  if (!mSavingMessage) return;
  if (UPlatformManagerUIInterface* UI = PlatformUI()) UI->DismissMessage(mSavingMessage, GAMEFLOW_SavingMessageSeconds);
  mSavingMessage = nullptr;
}

// Adding and removing must use the same subscriber name, or the node would stay registered after
// its run.
void UGSOBActionGameFlowPlayerNode::AddReceiver() {
  AddGameSubscriberReceiver(SubscriberName(), this);
}

void UGSOBActionGameFlowPlayerNode::RemoveReceiver() {
  RemoveGameSubscriberReceiver(SubscriberName(), this);
}
