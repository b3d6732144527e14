/*
 * Steers the flow of a smart object's behaviour tree: sends events to the owner and its related
 * objects, posts follow-up actions, waits, saves checkpoints and marks the owner for removal. Most
 * nodes do their work in OnActionStart and then call CompleteAction whether or not there was
 * anything to do, so a missing target does not stall the tree. The exceptions wait: the condition
 * node completes from its tick, and the level-script node leaves completion to others. Small
 * helpers find the owner's component, its interface and the event in the stack's root frame,
 * giving null when a link is absent.
 */
#include "BehaviorTree/Actions/GSOBActionFlowNodes.h"

#include "BehaviorTree/Conditions/GSOBCondition.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectManager.h"
#include "GSOLogicImplementor.h"
#include "GloamHUD.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_SOBase.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnActor.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnColor.h"
#include "UnScript.h"

IMPLEMENT_CLASS(UGSOBActionNull) {}
IMPLEMENT_CLASS(UGSOBActionDisplayDebugTextNode) { PROPERTY(mText, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionWaitForConditionNode) { PROPERTY(mCondition, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionWaitForKismetEventNode) {}
IMPLEMENT_CLASS(UGSOBActionSendCustomEventNode) {
  PROPERTY(mEventId, CPF_Edit);
  PROPERTY(mTargets, CPF_Edit);
  PROPERTY(mTargetGroup, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionSetCurrentActionIdNode) { PROPERTY(mActionId, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionNotifySubActionDoneNode) {}
IMPLEMENT_CLASS(UGSOBActionForceActionOnSelf) { PROPERTY(mActionId, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionForceActionOnSlaveNode) {
  PROPERTY(mActionId, CPF_Edit);
  PROPERTY(mSlaveGroup, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionSaveCheckPointNode) { PROPERTY(mCheckpointType, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionDestroyNode) {}

namespace {

UGloamSmartObjectSystemComponent* GetOwnerComponent(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

IGloamSmartObjectInterface* GetOwnerInterface(const UGSOBehaviorTreeInstance* _Instance) {
  // Asks the owner actor, whereas GetOwnerComponent asks the instance's owner, so one can be null
  // while the other is not. Nodes that need both test both.
  return _Instance ? InterfaceCast<IGloamSmartObjectInterface>(_Instance->GetOwnerActor()) : nullptr;
}

FGloamSmartObjectEvent* GetBaseEvent(const UGSOBehaviorExecutionStack* _Stack) {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  // Taken from the root frame and not the top one, so an action deep in the tree still sees the
  // event of the whole flow.
  return Root ? Root->Event : nullptr;
}

// The action's frame, when the top of the stack is one of its type.
template <class TFrame> TFrame* GetTopFrameOfType(const UGSOBehaviorExecutionStack* _Stack, BYTE _Kind) {
  FGSOBehaviorFrame* Top = _Stack ? _Stack->GetTopFrame() : nullptr;
  // The kind test is all that guards the static_cast. A caller must pass the kind that belongs to
  // TFrame, or the frame would be read as the wrong type.
  return Top && Top->GetKind() == _Kind ? static_cast<TFrame*>(Top) : nullptr;
}

// The interactant interface is not itself a UObject, so this casts across to the object that
// implements it; null stays null.
UObject* GetInteractantObject(IGloamSmartObjectInteractant* _Interactant) { return dynamic_cast<UObject*>(_Interactant); }

// A name property: kind 4 takes the name, kind 0 the low byte of its index; its listeners are told
// of a change.
void SetActionIdProperty(FGSOPropertyHandle _Handle, FName _ActionId) {
  if (!_Handle.IsValid()) return;
  FGSOPropertyValue* Value = _Handle.GetValue();
  UBOOL bChanged = FALSE;
  if (Value->GetType() == GSOPROP_Name) {
    bChanged = SetNameValue(*static_cast<FGSOPropertyName*>(Value), _ActionId, TRUE);
  } else if (Value->GetType() == GSOPROP_Bool) {
    // Only eight bits survive, so different names can look the same: indices 44 and 300 both store
    // 44.
    bChanged = SetByteValue(*Value, _ActionId.GetIndex() & 0xFF, TRUE);
  }
  // Setting the same id again queues nothing, and neither does a property of another type, which
  // is left as it was.
  if (bChanged && _Handle.DataSystem) _Handle.DataSystem->QueueChangedValue(Value);
}

// Only actors that finished their start of play receive events.
UBOOL IsReceiverReady(const AActor* _Actor) { return _Actor && UGloamSeqAct_SOBase::IsActorInitialized(_Actor); }

void SendTo(AActor* _Receiver, UObject* _Sender, FName _EventId, FName _Group) {
  // A receiver without the smart-object interface is skipped without a report.
  if (IGloamSmartObjectInterface* Interface = InterfaceCast<IGloamSmartObjectInterface>(_Receiver)) {
    Interface->RequestCustomBTEvent(_Sender, _EventId, _Group);
  }
}

// Output links of the owner's waiting level-script events of the group.
void ActivateWaitingEvents(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack, FName _Group,
                           INT _Output) {
  AActor* Owner = _Instance ? _Instance->GetOwnerActor() : nullptr;
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, GetBaseEvent(_Stack));
  AActor* Instigator = Cast<AActor>(GetInteractantObject(Interactant));
  // Both ends are needed: an interactant that is not an actor cannot be the instigator, and then
  // no event fires.
  if (!Owner || !Instigator) return;
  TArray<INT> Outputs;
  // The list limits the activation to one output link. The wait node passes 0 when it starts and 1
  // when it ends.
  Outputs.AddItem(_Output);
  // The list may change while the events fire.
  const TArray<UObject*> Events = Owner->GeneratedEvents;
  for (UObject* Object : Events) {
    auto* Event = Cast<UGloamSeqEvt_SOWaitingForKismetEvent>(Object);
    if (Event && Event->mGroupName == _Group) Event->CheckActivate(Owner, Instigator, FALSE, &Outputs, FALSE);
  }
}

UBOOL CanStartWithInteractantType(const UGSOBActionNode* _Node, const UGSOBehaviorTreeInstance* _Instance,
                                  const FGloamSmartObjectEvent* _Event, BYTE _Type) {
  // The qualified name calls the base version directly, not the override. Overrides of CanStart
  // pass themselves in here, so a virtual call would lead back to the override and never return.
  if (!_Node || !_Node->UGSOBActionNode::CanStart(_Instance, _Event)) return FALSE;
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, _Event);
  // No interactant means no start, whichever type was asked for.
  return Interactant && Interactant->GetInteractantType() == _Type;
}

}  // namespace

UBOOL CanStartWithPlayer(const UGSOBActionNode* _Node, const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) {
  return CanStartWithInteractantType(_Node, _Instance, _Event, IT_Player);
}

UBOOL CanStartWithNPC(const UGSOBActionNode* _Node, const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) {
  return CanStartWithInteractantType(_Node, _Instance, _Event, IT_NPC);
}

UBOOL CanStartWithInteractant(const UGSOBActionNode* _Node, const UGSOBehaviorTreeInstance* _Instance,
                               const FGloamSmartObjectEvent* _Event) {
  // Accepts an interactant of any type, but still requires one.
  return _Node && _Node->UGSOBActionNode::CanStart(_Instance, _Event) && GetEventInteractant(_Instance, _Event);
}

// ----------------------------------------------------------------------------------------------

void UGSOBActionNull::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  CompleteAction(_Instance, _Stack, TRUE);
}
FString UGSOBActionNull::BTI_GetCategory() { return TEXT("Other"); }

void UGSOBActionDisplayDebugTextNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Nothing is shown from here; the text is drawn by DrawDebug, and the flow goes straight on.
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionDisplayDebugTextNode::DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack,
                                                UGloamDebugDrawComponent* _DrawComponent) {
  Super::DrawDebug(_LineNumber, _Stack, _DrawComponent);
  // The base has drawn its part by now, so a cleared behaviour flag drops only the text line.
  if (!_DrawComponent || !IsSmartObjectDebugFlagSet(GSODEBUG_Behavior)) return;
  // Keyed by the node, so a second call refreshes its entry.
  const SQWORD Key = static_cast<SQWORD>(reinterpret_cast<UPTRINT>(this));
  _DrawComponent->AddDebugString(Key, FString::Printf(TEXT("   Text: %s"), *mText), FColor(0xFF00FFFF), FVector2D(0, 0), 3.f,
                                 FVector(0, 0, 0));
}

void UGSOBActionDisplayDebugTextNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *Base, *mText);
}
FString UGSOBActionDisplayDebugTextNode::BTI_GetCategory() { return TEXT("Other"); }

// ----------------------------------------------------------------------------------------------

INT UGSOBActionWaitForConditionNode::GetFrameType() const { return GSOFRAME_WaitForCondition; }

void UGSOBActionWaitForConditionNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                   FLOAT _DeltaTime) {
  auto* Frame = GetTopFrameOfType<FGSOFrameKind19>(_Stack, GSOFRAME_WaitForCondition);
  if (!Frame) return;
  // The time lives in the frame, so each run counts for itself and the node holds no state of a
  // run. The current tick is added before the test.
  Frame->Elapsed += _DeltaTime;
  // Without a condition the tick does not complete the action, not even after a long time, because
  // the time limit comes from the condition too.
  if (!mCondition) return;
  // Tested on each tick before the time limit, and a condition that already holds ends the wait on
  // the first one.
  if (mCondition->CheckCondition(_Instance, GetBaseEvent(_Stack), GetOwnerInterface(_Instance))) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  FLOAT MaximumWaitTime = 0.f;
  UFunction* Function = mCondition->FindFunction(FName(TEXT("GetMaximumWaitTime")));
  // The limit is looked up by name because it is optional. The size test admits only a function
  // whose whole parameter block is one float, its return value; ProcessEvent writes into that
  // block, so a larger one would run past the local variable.
  if (Function && Function->ParmsSize == static_cast<INT>(sizeof(FLOAT))) mCondition->ProcessEvent(Function, &MaximumWaitTime);
  // Zero, a negative value or a missing function means no limit. With a limit of 2 seconds, 1.9
  // and exactly 2.0 elapsed still wait, and 2.1 completes just as a fulfilled condition does.
  if (MaximumWaitTime > 0.f && MaximumWaitTime < Frame->Elapsed) CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionWaitForConditionNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  // An empty text stands in when no condition is set, so the description can be built for an
  // unfinished node.
  const FString Condition = mCondition ? mCondition->ToString() : FString();
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *Base, *Condition);
}

// ----------------------------------------------------------------------------------------------

void UGSOBActionWaitForKismetEventNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Fires the start output but does not complete the action, which stays current until something
  // outside this node ends it.
  ActivateWaitingEvents(_Instance, _Stack, GetActionGroup(_Instance, _Stack, nullptr), 0);
}

void UGSOBActionWaitForKismetEventNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Fires the other output of the same events. The group is worked out again from the stack, so it
  // has to resolve as it did at the start for the two to pair up.
  ActivateWaitingEvents(_Instance, _Stack, GetActionGroup(_Instance, _Stack, nullptr), 1);
}
FString UGSOBActionWaitForKismetEventNode::BTI_GetCategory() { return TEXT("Other"); }

// ----------------------------------------------------------------------------------------------

void UGSOBActionSendCustomEventNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AActor* Owner = _Instance ? _Instance->GetOwnerActor() : nullptr;
  IGloamSmartObjectInterface* Interface = GetOwnerInterface(_Instance);
  UGloamSmartObjectSystemComponent* Component = GetOwnerComponent(_Instance);
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  // mTargets is a set of bits, so one run can serve several kinds of target, in the order written
  // here. Self uses the node's own group; the others need mTargetGroup, so with Self and Slaves
  // set and no target group only the owner gets the event.
  if ((mTargets & GSOBTARGET_Self) && Interface) Interface->RequestCustomBTEvent(Owner, mEventId, Group);
  if ((mTargets & GSOBTARGET_Slaves) && Interface && Component && !mTargetGroup.IsNone() && Interface->IsAMaster()) {
    TArray<AActor*> Slaves;
    // Fills a local list, so the loop does not depend on the component's own list while the
    // receivers react.
    Component->GetSlaveList(Slaves);
    for (AActor* Slave : Slaves) {
      if (IsReceiverReady(Slave)) SendTo(Slave, Owner, mEventId, mTargetGroup);
    }
  }
  if ((mTargets & GSOBTARGET_Masters) && Interface && Component && !mTargetGroup.IsNone() && Interface->IsASlave()) {
    TArray<AActor*> Masters;
    Component->GetMasterList(Masters);
    for (AActor* Master : Masters) {
      // There is no check for repeats across the blocks: an actor that is both a master and a
      // contained object is asked once for each.
      if (IsReceiverReady(Master)) SendTo(Master, Owner, mEventId, mTargetGroup);
    }
  }
  if ((mTargets & GSOBTARGET_Contained) && Component && !mTargetGroup.IsNone()) {
    // The container is looked up by the node's own group, while its contents are addressed with
    // the target group.
    const auto* Container =
        Cast<UGSOConfigDataContainerInstance>(Component->FindConfigData(UGSOConfigDataContainer::StaticClass(), Group, TRUE));
    if (Container) {
      // A receiver may change what the container holds.
      const TArray<FGSOContainedObject> Objects = Container->mObjectList;
      for (const FGSOContainedObject& Contained : Objects) {
        if (IsReceiverReady(Contained.mObject)) SendTo(Contained.mObject, Owner, mEventId, mTargetGroup);
      }
    }
  }
  // Completes even when nobody was ready to receive; the node does not wait for what the receivers
  // do with the event.
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSendCustomEventNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *Base, *mEventId.ToString());
}

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBActionSetCurrentActionIdNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  // An event that already names an action keeps the node from starting, so the id it brought is
  // not overwritten. No event at all is fine.
  return Super::CanStart(_Instance, _Event) && (!_Event || _Event->mActionId.IsNone());
}

void UGSOBActionSetCurrentActionIdNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (UGloamSmartObjectSystemComponent* Component = GetOwnerComponent(_Instance)) {
    // The change is queued for the property's listeners by the helper, and only if the id differs
    // from the current one.
    SetActionIdProperty(Component->FindDefinitionProperty(FName(NAME_mCurrentActionId)), mActionId);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSetCurrentActionIdNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *Base, *mActionId.ToString());
}
FString UGSOBActionSetCurrentActionIdNode::BTI_GetCategory() { return TEXT("Interactant: General"); }

// ----------------------------------------------------------------------------------------------

void UGSOBActionNotifySubActionDoneNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // The NPC's side of a finished sub-action (its script listeners) is not in this build; the
  // action completes either way.
  CompleteAction(_Instance, _Stack, TRUE);
}
FString UGSOBActionNotifySubActionDoneNode::BTI_GetCategory() { return TEXT("Interactant: NPC"); }

// ----------------------------------------------------------------------------------------------

void UGSOBActionForceActionOnSelf::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Posts a follow-up for the owner in one of two ways: a flow begun by a sub-action event gets a
  // copy of that event, and any other flow gets a newly built action request.
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  const FGloamSmartObjectEvent* Event = GetBaseEvent(_Stack);
  UGloamSmartObjectSystemComponent* Component = GetOwnerComponent(_Instance);
  UBOOL bPosted = FALSE;
  if (Event && Event->bIsEventType == 1 && Event->mType == SOET_SubAction) {
    // Only the sub-action kinds are re-posted, each as a copy of its own kind.
    const INT Kind = Event->GetEventKind();
    // Both ends of the range count. A sub-action event of a kind outside it posts nothing; it does
    // not fall through to the request branch.
    if (Kind >= SOEVENTKIND_SubAction && Kind <= SOEVENTKIND_FillIn && Component) {
      FGloamSmartObjectEvent* Copy = CopySmartObjectEvent(*Event);
      if (Copy) {
        // An unset id leaves the one in the original event, so the same sub-action is posted
        // again.
        if (!mActionId.IsNone()) Copy->mActionId = mActionId;
        Component->QueueEvent(*Copy, Copy->mExecutionMode);
        // This function owns the copy and frees it right after the call, so the queue has to take
        // what it needs while QueueEvent runs.
        delete Copy;
        bPosted = TRUE;
      }
    }
  } else if (Component) {
    // Without a latched event the flow's own event stands for it.
    const FGloamSmartObjectEvent* Latched = _Instance ? _Instance->LatchedEvent : nullptr;
    if (!Latched) Latched = Event;
    FGloamSmartObjectEvent Action;
    Action.mType = SOAET_Request;
    Action.bIsEventType = 0;
    // With neither a latched event nor a flow event the request goes out without a source and with
    // type and method 0.
    Action.mSource = Latched ? Latched->mSource : nullptr;
    // Taken as it is, even when unset; unlike the sub-action branch there is no earlier id to fall
    // back on.
    Action.mActionId = mActionId;
    Action.mInteractantType = Latched ? Latched->mInteractantType : 0;
    Action.mInteractionMethod = Latched ? Latched->mInteractionMethod : 0;
    Action.mGroupName = Group;
    Action.mEventValue = 100;
    // The request is a local variable, so here too the queue must take over its contents during
    // the call.
    Component->QueueEvent(Action, SOEVENTMODE_OwnedByFlow);
    bPosted = TRUE;
  }
  // The tree waits for what it posted; with nothing posted it may report itself finished.
  if (bPosted && _Instance) _Instance->RunTimeFlags |= GSOBINSTANCE_FollowUpPosted;
  // The follow-up flag has to be set by this point, because completing the action can let the tree
  // finish.
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionForceActionOnSelf::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *Base, *mActionId.ToString());
}

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBActionForceActionOnSlaveNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  // The slave list is fetched only after the cheaper tests pass, and an empty list keeps the node
  // from starting.
  if (!Super::CanStart(_Instance, _Event)) return FALSE;
  IGloamSmartObjectInterface* Interface = GetOwnerInterface(_Instance);
  const UGloamSmartObjectSystemComponent* Component = GetOwnerComponent(_Instance);
  if (!Interface || !Component || !Interface->IsAMaster()) return FALSE;
  TArray<AActor*> Slaves;
  Component->GetSlaveList(Slaves);
  return Slaves.Num() > 0;
}

void UGSOBActionForceActionOnSlaveNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  IGloamSmartObjectInterface* Interface = GetOwnerInterface(_Instance);
  const UGloamSmartObjectSystemComponent* Component = GetOwnerComponent(_Instance);
  const FGloamSmartObjectEvent* Current = GetBaseEvent(_Stack);
  // Also needs an action id and a flow event, which CanStart does not ask for; without them the
  // node starts, forces nothing and still completes.
  if (!mActionId.IsNone() && Interface && Component && Current && Interface->IsAMaster()) {
    TArray<AActor*> Slaves;
    Component->GetSlaveList(Slaves);
    const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
    for (AActor* Slave : Slaves) {
      IGloamSmartObjectInterface* SlaveInterface = InterfaceCast<IGloamSmartObjectInterface>(Slave);
      UGloamSmartObjectSystemComponent* SlaveComponent = SlaveInterface ? SlaveInterface->GetSmartObjectComponent() : nullptr;
      // One slave that lacks a component or an implementor is passed over without stopping the
      // others.
      if (!SlaveComponent || !SlaveComponent->mLogicImplementor) continue;
      // The implementor keeps a copy of what a flow goes on with.
      FGloamSmartObjectEvent Action;
      // Only a flow whose event type is SOAET_Init asks for the plain master action; every other
      // type asks for the forced one.
      Action.mType = Current->mType == SOAET_Init ? SOAET_MasterAction : SOAET_MasterActionForced;
      Action.bIsEventType = 0;
      Action.mSource = Current->mSource;
      Action.mInteractantType = Current->mInteractantType;
      Action.mInteractionMethod = Current->mInteractionMethod;
      Action.mActionId = mActionId;
      Action.mExecutionMode = Current->mExecutionMode;
      // Two groups are in play: the event carries the master's group, while mSlaveGroup picks the
      // group that handles it on the slave.
      Action.mGroupName = Group;
      Action.mEventValue = 0;
      // Both ticking policies are set before the action is processed, and they stay set even if
      // the slave then turns it down.
      SlaveInterface->SetSOSkeletalMeshTickingPolicy(1, mSlaveGroup);
      SlaveInterface->SetSOTickingPolicy(TRUE);
      // Made anew for each slave, so the answer of one is not mistaken for that of the next.
      FGloamSORequestResult Result;
      Result.InitRequestResult(3, 6, nullptr, 0, 0);
      SlaveComponent->mLogicImplementor->ProcessActionEvent(&Action, mSlaveGroup, Result);
      // The slave's current id changes only when the result matches, so a slave that did not take
      // the action keeps the id it had.
      if (Result.ResultMatchesMode(0)) SetActionIdProperty(SlaveComponent->FindDefinitionProperty(FName(NAME_mCurrentActionId)), mActionId);
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionForceActionOnSlaveNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\", \"%s\""), *Base, *mActionId.ToString(), *mSlaveGroup.ToString());
}

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBActionSaveCheckPointNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // Challenge mode rules the node out before the interactant is looked at. With no current game
  // info the test is skipped.
  if (Game && Game->IsChallengeModeGame()) return FALSE;
  return CanStartWithPlayer(this, _Instance, _Event);
}

void UGSOBActionSaveCheckPointNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Ends up null when the interactant is missing or is not the hero; the action then completes
  // without a checkpoint request.
  auto* Hero = Cast<AGloamPawn_Hero>(GetInteractantObject(GetEventInteractant(_Instance, GetBaseEvent(_Stack))));
  if (AGloamPlayerController* Controller = Hero ? Hero->FindGloamPlayerController() : nullptr) {
    Controller->RequestCheckpoint(nullptr, mCheckpointType, FString());
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSaveCheckPointNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  const UEnum* Types = FindObject<UEnum>(ANY_PACKAGE, TEXT("ECheckpointType"), TRUE);
  // The enum is found by name at run time and the type is an index into it. With four entries, 0
  // to 3 give a name and 4 gives an empty text, as does a missing enum.
  const FString Type = Types && mCheckpointType < Types->NumEnums() ? Types->GetEnum(mCheckpointType).ToString() : FString();
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *Base, *Type);
}
FString UGSOBActionSaveCheckPointNode::BTI_GetCategory() { return TEXT("Interactant: Player"); }

// ----------------------------------------------------------------------------------------------

void UGSOBActionDestroyNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // The owner is not destroyed on the spot: the tree is told to do it at its finish, so the steps
  // below and the rest of the flow still have their owner.
  if (UGSOBehaviorSystemNode* System = _Instance ? _Instance->Tree : nullptr) System->SetDestroyOwnerOnFinish(_Instance, TRUE);
  // Hidden at once, so the object vanishes from view now although it exists until the tree is
  // done.
  if (AActor* Owner = _Instance ? _Instance->GetOwnerActor() : nullptr) Owner->SetHidden(TRUE);
  CompleteAction(_Instance, _Stack, TRUE);
}
FString UGSOBActionDestroyNode::BTI_GetCategory() { return TEXT("Object"); }
