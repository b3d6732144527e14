/*
 * Runs the smart object actions that drive an interactant, mostly an NPC: sleeping, waking,
 * scripted behaviour, dialogue and fill-in animations, and handing the interaction to a ghost.
 * What an action must remember while it runs, such as its listener, request or timer, lies in its
 * frame on the execution stack, and a frame's kind number is tested before it is cast. The
 * interactant is reached through the event in the root frame. Waking and the animations register a
 * listener in OnActionStart, complete when it reports back, and withdraw it in OnActionEnd. The
 * ghost hand-over completes within OnActionStart.
 */
#include "BehaviorTree/Actions/GSOBActionNPCInteractionNodes.h"

#include "AnimNotifyEvents.h"
#include "BehaviorTree/Actions/GSOBActionFlowNodes.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamAIAlarmGauge.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamPawnARPlayCA.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectListeners.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GSOInteractants.h"
#include "GSOLogicImplementor.h"
#include "GSOPickLockGameplayActor.h"
#include "Data/GSOInteractionSlot.h"
#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// The functions listed in these blocks are bound to listener delegates by name further down, so a
// name changed here must change in the matching Bind call too.
IMPLEMENT_CLASS(UGSOBActionAISleepingInteractionNode) {
  CONFIG(Engine);
  NATIVE(OnSOAudioCue);
}
IMPLEMENT_CLASS(UGSOBActionWakeUpOtherNPCNode) {
  CONFIG(Engine);
  NATIVE(OnNPCRequestedActionEnded);
  NATIVE(OnNPCRequestedActionCancelled);
}
IMPLEMENT_CLASS(UGSOBActionScriptedNPCNode) {
  CONFIG(Engine);
  NATIVE(OnNPCBehaviorEnded);
  NATIVE(OnNPCBehaviorStarted);
}
IMPLEMENT_CLASS(UGSOBActionDialogAnimationNode) {
  CONFIG(Engine);
  NATIVE(OnInteractantAnimEnd);
}
IMPLEMENT_CLASS(UGSOBActionFillInAnimationNode) {
  CONFIG(Engine);
  NATIVE(OnInteractantAnimEnd);
}
IMPLEMENT_CLASS(UGSOBActionReleaseInteractant) { CONFIG(Engine); }

void RegisterSmartObjectNPCInteractionNatives(FNativePackageContents& P) {
  P.Class<UGSOBActionAISleepingInteractionNode>();
  P.Class<UGSOBActionWakeUpOtherNPCNode>();
  P.Class<UGSOBActionScriptedNPCNode>();
  P.Class<UGSOBActionDialogAnimationNode>();
  P.Class<UGSOBActionFillInAnimationNode>();
  P.Class<UGSOBActionReleaseInteractant>();
}

namespace {

const TCHAR* const NPCCategory = TEXT("Interactant: NPC");

// Null for a null instance as well as for an owner of another class, so a caller that tests the
// result has tested the instance too.
UGloamSmartObjectSystemComponent* NPCComponentOf(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

// Hands out the root frame's own event, not a copy. What StartInteractantAnimation and
// RetargetEvent write into it is seen by whoever reads the event after them.
FGloamSmartObjectEvent* NPCBaseEvent(const UGSOBehaviorExecutionStack* _Stack) {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return Root ? Root->Event : nullptr;
}

// The interactant is an interface pointer, so reaching the object behind it takes a dynamic_cast.
// A null interactant stays null.
UObject* NPCInteractantObject(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  return dynamic_cast<UObject*>(GetEventInteractant(_Instance, NPCBaseEvent(_Stack)));
}

// An NPC the smart object may drive: live, its play begun.
AGloamPawn_NPC* PlayingNPC(UObject* _Object) {
  auto* NPC = Cast<AGloamPawn_NPC>(_Object);
  return NPC && NPC->IsLivePawn() && NPC->bHasBegunPlay ? NPC : nullptr;
}

// The event's interactant when it is a playing NPC that answers the NPC interactant type.
AGloamPawn_NPC* ActiveNPC(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, NPCBaseEvent(_Stack));
  // The type is asked before the object is cast, so an interactant that answers another type is
  // turned down even if its class is an NPC pawn.
  if (!Interactant || Interactant->GetInteractantType() != IT_NPC) return nullptr;
  return PlayingNPC(dynamic_cast<UObject*>(Interactant));
}

// Finds the frame that belongs to this node, wherever it lies on the stack. The static_cast is
// unchecked, so the kind passed in must be the one that belongs to TFrame, as 28 does to
// FGSOFrameKind28.
template <class TFrame> TFrame* OwnFrame(const UGSOBActionNode* _Node, const UGSOBehaviorExecutionStack* _Stack, BYTE _Kind) {
  FGSOBehaviorNodeFrame* Frame = _Node->FindActionFrame(_Stack);
  return Frame && Frame->GetKind() == _Kind ? static_cast<TFrame*>(Frame) : nullptr;
}

// Looks at the top frame alone, with the same kind test as OwnFrame. A callback that uses it
// ignores reports that arrive while another kind of frame is on top.
template <class TFrame> TFrame* TopFrame(const UGSOBehaviorExecutionStack* _Stack, BYTE _Kind) {
  FGSOBehaviorFrame* Top = _Stack ? _Stack->GetTopFrame() : nullptr;
  return Top && Top->GetKind() == _Kind ? static_cast<TFrame*>(Top) : nullptr;
}

// Clock for the sleeper's alarm latch. Without a world it reads 0, both when the time is stored
// and when it is compared.
FLOAT WorldSeconds() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Sleeping.

UBOOL UGSOBActionAISleepingInteractionNode::CanStart(const UGSOBehaviorTreeInstance*, const FGloamSmartObjectEvent*) const {
  // Starting does not depend on an NPC being there; OnActionStart tests for one itself and does
  // nothing without it.
  return TRUE;
}

FString UGSOBActionAISleepingInteractionNode::BTI_GetCategory() { return FString(NPCCategory); }

// Marks the NPC as sleeping under this node and starts listening for its audio cues. Nothing here
// completes the action: it runs on, with OnActionTick watching the alarm, until it is ended from
// outside.
void UGSOBActionAISleepingInteractionNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AGloamPawn_NPC* NPC = ActiveNPC(_Instance, _Stack);
  if (!NPC) return;
  // Set before the frame is looked up, and cleared in OnActionEnd before the frame is looked up
  // there, so the mark does not depend on the frame.
  NPC->SetSleepingInteractionNode(this);
  FGSOFrameKind28* Frame = OwnFrame<FGSOFrameKind28>(this, _Stack, 28);
  if (!Frame) return;
  auto* Listener = Cast<UGloamSOAudioCueListener>(Frame->mAudioCueListener);
  // One listener serves the frame. If the action starts again on a frame that still holds one, it
  // is registered anew instead of being built and bound a second time.
  if (!Listener) {
    Listener = ConstructObject<UGloamSOAudioCueListener>(GetTransientPackage());
    Listener->__OnSOAudioCue__Delegate.Bind(this, FName(TEXT("OnSOAudioCue")));
    Frame->mAudioCueListener = Listener;
  }
  Listener->Register(NPC, _Instance, _Stack);
}

// Turns a rising alarm gauge into a single SleepDisturb request. mAlarmFlag works as a latch:
// while it is set no further request goes out, and the tick that clears it returns at once, so the
// next request comes one tick later at the earliest.
void UGSOBActionAISleepingInteractionNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT) {
  AGloamPawn_NPC* NPC = ActiveNPC(_Instance, _Stack);
  FGSOFrameKind28* Frame = NPC ? OwnFrame<FGSOFrameKind28>(this, _Stack, 28) : nullptr;
  if (!Frame) return;
  const auto* Controller = Cast<AGloamAIPuppetController>(NPC->Controller);
  const UGloamAIAlarmGauge* Gauge = Controller ? Controller->mAlarmGauge : nullptr;
  if (!Gauge) return;

  // Raised at 12.0 seconds with the gauge staying high, the latch still holds at 17.0, because the
  // difference must exceed 5. The first tick after that clears it, and the following tick may
  // raise it again.
  if (Frame->mAlarmFlag) {
    // Re-armed once the alarm has died down, or a while after it was raised.
    if (Gauge->mCurrent == 0.f || WorldSeconds() - Frame->mAlarmTime > 5.0f) Frame->mAlarmFlag = 0;
    return;
  }
  // Exactly half is not enough: with a maximum of 100, a gauge of 50 stays quiet and 51 disturbs
  // the sleeper. A gauge whose maximum and current value are both 0 stays quiet too.
  if (Gauge->mCurrent <= 0.5f * Gauge->mMaximum) return;
  // The latch is set before the owner is looked up, so an owner without the interface is not asked
  // again on the next tick.
  Frame->mAlarmFlag = 1;
  Frame->mAlarmTime = WorldSeconds();
  auto* Owner = _Instance ? InterfaceCast<IGloamSmartObjectInterface>(_Instance->GetOwnerActor()) : nullptr;
  if (!Owner) return;
  FGloamSmartObjectAISleepDisturbSubActionEvent Event;
  Event.InitSmartObjectAIEvent(FName(TEXT("SleepDisturb")), nullptr);
  Owner->RequestSubActionEvent(Event);
}

// Undoes OnActionStart: the sleeping mark goes first, then the cue registration. The listener
// object itself stays in the frame, where a new start would find it.
void UGSOBActionAISleepingInteractionNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AGloamPawn_NPC* NPC = ActiveNPC(_Instance, _Stack);
  if (!NPC) return;
  NPC->SetSleepingInteractionNode(nullptr);
  FGSOFrameKind28* Frame = OwnFrame<FGSOFrameKind28>(this, _Stack, 28);
  if (auto* Listener = Frame ? Cast<UGloamSOAudioCueListener>(Frame->mAudioCueListener) : nullptr) Listener->Unregister(NPC);
}

// Answers a cue of the sleeper with a bark of its own, unless the frame still has cues to skip.
void UGSOBActionAISleepingInteractionNode::OnSOAudioCue(AGloamPawn_NPC* _Source, FGloamNPCAudioCue& _Cue, UObject*,
                                                        UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AGloamPawn_NPC* NPC = ActiveNPC(_Instance, _Stack);
  FGSOFrameKind28* Frame = TopFrame<FGSOFrameKind28>(_Stack, 28);
  // A reference into the caller's cue: the speaker state and timing set below remain changed in it
  // after the call.
  FGloamBarkParams& Bark = _Cue.mBark;
  // The cue must come from the sleeper itself, this kind of frame must be on top, and the bark
  // must be feedback type 14 with value 1 or 2. Other cues leave before the skip count, so they do
  // not use it up.
  if (!NPC || _Source != NPC || !Frame || Bark.FeedbackType != 14 || (Bark.Type14Value != 1 && Bark.Type14Value != 2)) return;
  // With a count of 2 the first two matching cues are swallowed and the third is answered.
  if (Frame->mSkipCount > 0) {
    --Frame->mSkipCount;
    return;
  }
  // Repeated as the sleeper's answer, spoken at once.
  Bark.SpeakerState = 3;
  Bark.TimingType = 1;
  if (UGloamAIBarkRequest* Request = Bark.CreateBarkRequest(NPC, nullptr)) Request->Submit();
}

// ----------------------------------------------------------------------------------------------
// Waking another NPC.

UBOOL UGSOBActionWakeUpOtherNPCNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithNPC(this, _Instance, _Event);
}

FString UGSOBActionWakeUpOtherNPCNode::BTI_GetCategory() { return FString(NPCCategory); }

// Plays the NPC's wake-up contextual action through a request object. The node then stays active
// until the listener reports that request as ended or cancelled, which leads to OnRequestDone.
void UGSOBActionWakeUpOtherNPCNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Without an interactant the action waits until it is interrupted.
  auto* NPC = Cast<AGloamPawn_NPC>(NPCInteractantObject(_Instance, _Stack));
  FGSOFrameKind22* Frame = NPC ? OwnFrame<FGSOFrameKind22>(this, _Stack, 22) : nullptr;
  if (!Frame) return;

  auto* Request = ConstructObject<UGloamPawnARPlayCA>(this);
  Request->mRequestFlag = 1;
  Request->mContextualAction = NPC->GetWakeUpContextualAction();
  // Stored before Execute, because OnRequestDone accepts a report for the request held in the
  // frame and drops others. A report made during Execute would otherwise be lost.
  Frame->mRequest = Request;

  auto* Listener = ConstructObject<UGloamSOAIActionRequestListener>(this);
  Listener->__OnNPCRequestedActionEnded__Delegate.Bind(this, FName(TEXT("OnNPCRequestedActionEnded")));
  Listener->__OnNPCRequestedActionCancelled__Delegate.Bind(this, FName(TEXT("OnNPCRequestedActionCancelled")));
  Frame->mRequestListener = Listener;
  // Registered before Execute for the same reason: a request that ends or is cancelled straight
  // away must already have its listener.
  Listener->Register(NPC, _Instance, _Stack);

  // A refused request completes the action here, and the NPC is not marked as investigated.
  if (!Request->Execute(NPC)) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  UGloamSmartObjectSystemComponent* Component = NPCComponentOf(_Instance);
  FGSOPropertyHandle Handle;
  // The property is looked up in the action's own group. If it is missing, or is not a bool, the
  // wake-up goes on without it.
  if (!Component || !Component->FindProperty(Handle, FName(TEXT("mIsInvestigated")), GetActionGroup(_Instance, _Stack, nullptr))) return;
  FGSOPropertyValue* Value = Handle.GetValue();
  if (Value->GetType() != GSOPROP_Bool) return;
  // The change is queued for listeners when the setter reports one, so a property that is already
  // true causes no second notice.
  if (SetBoolValue(*static_cast<FGSOPropertyBool*>(Value), TRUE, TRUE) && Handle.DataSystem) Handle.DataSystem->QueueChangedValue(Value);
}

void UGSOBActionWakeUpOtherNPCNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  auto* NPC = Cast<AGloamPawn_NPC>(NPCInteractantObject(_Instance, _Stack));
  FGSOFrameKind22* Frame = NPC ? OwnFrame<FGSOFrameKind22>(this, _Stack, 22) : nullptr;
  if (!Frame) return;
  // The listener goes first: the abort's cancellation must not come back into a stack that ends.
  if (auto* Listener = Cast<UGloamSOAIActionRequestListener>(Frame->mRequestListener)) Listener->Unregister(NPC);
  Frame->mRequestListener = nullptr;
  // OnRequestDone empties this field, so a request still found here has not been reported as done
  // and has to be stopped.
  if (auto* Request = Cast<UGloamPawnARPlayCA>(Frame->mRequest)) Request->Abort();
  Frame->mRequest = nullptr;
}

void UGSOBActionWakeUpOtherNPCNode::OnNPCRequestedActionEnded(UObject* _Request, UGSOBehaviorTreeInstance* _Instance,
                                                              UGSOBehaviorExecutionStack* _Stack) {
  OnRequestDone(_Request, _Instance, _Stack);
}

void UGSOBActionWakeUpOtherNPCNode::OnNPCRequestedActionCancelled(UObject* _Request, UGSOBehaviorTreeInstance* _Instance,
                                                                  UGSOBehaviorExecutionStack* _Stack) {
  // A cancelled wake-up finishes the action in the same way as one that played to its end, with
  // TRUE.
  OnRequestDone(_Request, _Instance, _Stack);
}

void UGSOBActionWakeUpOtherNPCNode::OnRequestDone(UObject* _Request, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOFrameKind22* Frame = OwnFrame<FGSOFrameKind22>(this, _Stack, 22);
  // The null test on _Request matters: once the frame's request is cleared, a null report would
  // compare equal to it and complete the action again. A second report for the same request fails
  // the comparison.
  if (!Frame || !_Request || Frame->mRequest != _Request) return;
  // Cleared before completing, so that an OnActionEnd run by the completion finds no request to
  // abort.
  Frame->mRequest = nullptr;
  CompleteAction(_Instance, _Stack, TRUE);
}

// ----------------------------------------------------------------------------------------------
// Scripted behaviour.

UBOOL UGSOBActionScriptedNPCNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithNPC(this, _Instance, _Event);
}

FString UGSOBActionScriptedNPCNode::BTI_GetCategory() { return FString(NPCCategory); }

// The end of the NPC's behaviour is the end of the action; no frame or request is compared first.
void UGSOBActionScriptedNPCNode::OnNPCBehaviorEnded(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  CompleteAction(_Instance, _Stack, TRUE);
}

// The start calls for no reaction. The function is still registered as a native above, so it can
// be called by name.
void UGSOBActionScriptedNPCNode::OnNPCBehaviorStarted(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*) {}

// ----------------------------------------------------------------------------------------------
// Dialogue and fill-in animations.

namespace {

// Holds what differs between the dialogue and fill-in actions, so that both run through the same
// start, drop and end functions. A row must agree with the event class given to
// StartInteractantAnimation and with the frame class chosen in AnimListenerSlot.
struct FInteractantAnimation {
  INT EventKind;
  const TCHAR* BlackboardKey;
  // Used twice: it is the state set on the component at the start, and the name an end notify must
  // carry to finish the action.
  const TCHAR* StateId;
  BYTE FrameType;
};
const FInteractantAnimation DialogueAnimation{SOEVENTKIND_Dialogue, TEXT("//Dialogue"), TEXT("Dialogue"), 30};
const FInteractantAnimation FillInAnimation{SOEVENTKIND_FillIn, TEXT("//Fillin"), TEXT("Fillin"), 31};

// Where the frame keeps its listener; null when it is not of the animation's type.
UObject** AnimListenerSlot(FGSOBehaviorFrame* _Frame, const FInteractantAnimation& _Animation) {
  if (!_Frame || _Frame->GetKind() != _Animation.FrameType) return nullptr;
  // A type other than 30 falls through to the kind 31 layout, so a third animation needs its own
  // branch here as well as its own row.
  if (_Animation.FrameType == 30) return &static_cast<FGSOFrameKind30*>(_Frame)->mReceiver;
  return &static_cast<FGSOFrameKind31*>(_Frame)->mAnimListener;
}

FGSOBehaviorFrame* TopOf(const UGSOBehaviorExecutionStack* _Stack) { return _Stack ? _Stack->GetTopFrame() : nullptr; }

// Prepares the interactant's animation sets and inputs, sets the animation state and registers a
// listener for the end. The early returns do not complete the action: it then stays active without
// a listener until something else ends it.
template <class TEvent>
void StartInteractantAnimation(UGSOBActionNode* _Node, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                               const FInteractantAnimation& _Animation) {
  FGloamSmartObjectEvent* BaseEvent = NPCBaseEvent(_Stack);
  // This test is what makes the cast below valid, provided the caller pairs TEvent with the row of
  // the same kind.
  if (!BaseEvent || BaseEvent->GetEventKind() != _Animation.EventKind) return;
  auto& Event = static_cast<TEvent&>(*BaseEvent);
  // Without an interactant there is nobody to animate: the action waits until it is interrupted.
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, &Event);
  if (!Interactant) return;
  for (UObject* Participant : Event.mParticipants) Interactant->AddSubAnimTreeAnimSet(Cast<UAnimSet>(Participant));

  FAnimBlackboard* Inputs = Interactant->GetAnimationInputBlackboard();
  // A missing blackboard and a missing key both give INDEX_NONE and end the set-up before any
  // state is set.
  const INT EntryIndex = Inputs ? Inputs->FindEntry(GetAnimInputKey(FName(_Animation.BlackboardKey))) : INDEX_NONE;
  if (EntryIndex == INDEX_NONE) return;
  FAnimBlackboardEntry& Entry = Inputs->GetEntry(EntryIndex);
  // The copy below moves sizeof(QWORD), eight bytes, so the entry needs storage and at least that
  // much room. An entry of 4 bytes is refused, one of 8 is accepted.
  void* Storage = Entry.Offset == INDEX_NONE || Entry.Size < INT(sizeof(QWORD)) ? nullptr : Inputs->GetData(Entry.Offset);
  if (!Storage) return;
  std::memcpy(&Event.mDialogueData, Storage, sizeof(QWORD));
  Entry.Flags |= 0x1;

  // Needed for the dialogue index alone. An interactant that is not a playing NPC, or has no mesh,
  // still gets its state and its listener.
  if (AGloamPawn_NPC* NPC = PlayingNPC(dynamic_cast<UObject*>(Interactant)); NPC && NPC->Mesh) {
    FAnimBlackboard& MeshBoard = NPC->Mesh->AnimTree.GetInputs();
    const DWORD Key = GetAnimInputKey(FName(TEXT("DialogueAnimIndex")));
    // Makes sure the board has an int-sized entry under this key before the index is written to
    // it.
    MeshBoard.FindOrAdd(Key, sizeof(INT), nullptr);
    MeshBoard.Write(Key, &Event.mDialogueIndex, sizeof(INT));
  }

  UGloamSmartObjectSystemComponent* Component = NPCComponentOf(_Instance);
  if (Component) Component->SetInteractantAnimState(FName(_Animation.StateId), FALSE);
  // Null when the top frame is not of the row's kind; the state is set by then, but no listener is
  // registered.
  UObject** Slot = AnimListenerSlot(TopOf(_Stack), _Animation);
  if (!Slot) return;
  auto* Listener = Cast<UGloamSmartObjectAnimListener>(*Slot);
  if (!Listener) {
    Listener = ConstructObject<UGloamSmartObjectAnimListener>(_Node);
    Listener->__OnAnimationEvent__Delegate.Bind(_Node, FName(TEXT("OnInteractantAnimEnd")));
    *Slot = Listener;
  }
  // Instance and stack travel with the listener as plain objects, and EndInteractantAnimation
  // casts them back. They are renewed on a reused listener too, since it may hold those of an
  // earlier start.
  Listener->ListenerContext = _Instance;
  Listener->ListenerPayload = _Stack;
  if (Component) Component->RegisterInteractantAnimListener(Listener);
}

// Takes the listener out of the component and the frame; FALSE when the frame held none.
UBOOL DropAnimListener(UGSOBehaviorTreeInstance* _Instance, FGSOBehaviorFrame* _Frame, const FInteractantAnimation& _Animation) {
  UObject** Slot = AnimListenerSlot(_Frame, _Animation);
  auto* Listener = Slot ? Cast<UGloamSmartObjectAnimListener>(*Slot) : nullptr;
  // Both a finished animation and OnActionEnd come through here. Whichever is second finds the
  // slot empty and gets FALSE.
  if (!Listener) return FALSE;
  if (UGloamSmartObjectSystemComponent* Component = NPCComponentOf(_Instance)) Component->UnregisterInteractantAnimListener(Listener);
  *Slot = nullptr;
  return TRUE;
}

void EndInteractantAnimation(UGSOBActionNode* _Node, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack,
                             const FInteractantAnimation& _Animation) {
  const auto* End = Cast<UAnimNotify_OnAnimEndEvent>(_Notify);
  // Other notifies of the animation pass by, and so does an end under another name: the end of
  // "Fillin" does not finish a dialogue.
  if (!End || End->mAnimEventName != FName(_Animation.StateId)) return;
  auto* Instance = Cast<UGSOBehaviorTreeInstance>(_Instance);
  auto* Stack = Cast<UGSOBehaviorExecutionStack>(_Stack);
  // The drop doubles as the test whether the action was still waiting. A repeated end notify gets
  // FALSE and does not complete it a second time.
  if (!Stack || !DropAnimListener(Instance, TopOf(Stack), _Animation)) return;
  _Node->CompleteAction(Instance, Stack, TRUE);
}

}  // namespace

void UGSOBActionDialogAnimationNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  StartInteractantAnimation<FGloamSmartObjectDialogueSubActionEvent>(this, _Instance, _Stack, DialogueAnimation);
}
void UGSOBActionDialogAnimationNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // The frame is found by node, not taken from the top, so the listener is withdrawn whatever lies
  // above it.
  DropAnimListener(_Instance, FindActionFrame(_Stack), DialogueAnimation);
}
void UGSOBActionDialogAnimationNode::OnInteractantAnimEnd(FName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack) {
  EndInteractantAnimation(this, _Notify, _Instance, _Stack, DialogueAnimation);
}
FString UGSOBActionDialogAnimationNode::BTI_GetCategory() { return FString(NPCCategory); }

void UGSOBActionFillInAnimationNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Event class and row belong together here as in the dialogue node; with mismatched ones the
  // event would be cast to the wrong type.
  StartInteractantAnimation<FGloamSmartObjectFillInSubActionEvent>(this, _Instance, _Stack, FillInAnimation);
}
void UGSOBActionFillInAnimationNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  DropAnimListener(_Instance, FindActionFrame(_Stack), FillInAnimation);
}
void UGSOBActionFillInAnimationNode::OnInteractantAnimEnd(FName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack) {
  EndInteractantAnimation(this, _Notify, _Instance, _Stack, FillInAnimation);
}
FString UGSOBActionFillInAnimationNode::BTI_GetCategory() { return FString(NPCCategory); }

// ----------------------------------------------------------------------------------------------
// Handing the interaction to a ghost.

FString UGSOBActionReleaseInteractant::BTI_GetCategory() { return FString(TEXT("Interactant: General")); }

namespace {

// A latched or flow event re-made with the ghost as its source and interactant type 3.
void RetargetEvent(FGloamSmartObjectEvent& _Event, UObject* _Ghost, FName _ActionId) {
  // Type, method, execution mode and group are passed back in from the event itself, so the same
  // event object carries them on under its new source.
  _Event.InitSmartObjectEvent(_Event.mType, _Event.bIsEventType, _Ghost, _ActionId, IT_Ghost, _Event.mInteractionMethod,
                              _Event.mExecutionMode, _Event.mGroupName, 0);
}

}  // namespace

// Swaps the holder of the interaction slot while the tree keeps running: it notes the old ticket,
// reports the latched result, spawns a ghost, reserves the slot for it and points the running
// events at it. The action completes whether or not this succeeds.
void UGSOBActionReleaseInteractant::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  UGloamSmartObjectSystemComponent* Component = NPCComponentOf(_Instance);
  // A null instance gives no component and leaves here, so the code below can use _Instance
  // without testing it.
  if (!Component || !Cast<UGSOLogicBTImplementor>(Component->mLogicImplementor)) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  UGSOInteractionSlot* Slot = Component->mInteractionSlot;
  UGSOInteractionSlotTicket* OldTicket = Slot ? Slot->mCurrentTicket : nullptr;
  UObject* OldInteractant = OldTicket ? OldTicket->mInteractant : nullptr;
  // The old ticket's values are copied before the ghost reserves the slot. Without a ticket they
  // are 0 or empty, and the reservation is still tried with them.
  const BYTE SlotKind = OldTicket ? BYTE(OldTicket->mReservationMode) : 0;
  const BYTE Method = OldTicket ? OldTicket->mInteractionMethod : 0;
  const FName OldActionId = OldTicket ? OldTicket->mActionId : FName();
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);

  FGSOPropertyHandle ActionIdHandle;
  FName RememberedId;
  // Read before the report and the reservation, and written back at the end, so that a change they
  // make to the property does not last.
  if (Component->FindProperty(ActionIdHandle, FName(TEXT("mCurrentActionId")), Group) &&
      ActionIdHandle.GetValue()->GetType() == GSOPROP_Name) {
    RememberedId = static_cast<FGSOPropertyName*>(ActionIdHandle.GetValue())->Value;
  }

  // The end of the interaction is told now, as the tree tells it when it finishes.
  if (UGSOBehaviorSystemNode* System = Cast<UGSOBehaviorSystemNode>(_Instance->Tree)) System->ReportLatchedResult(_Instance, _Stack);

  AActor* Owner = _Instance->GetOwnerActor();
  auto* Ghost = GWorld && Owner ? Cast<AGSOInteractantGhost>(GWorld->SpawnActor(AGSOInteractantGhost::StaticClass(), NAME_None, Owner->Location,
                                                                           FRotator(), nullptr, TRUE, FALSE, Cast<AActor>(OldInteractant)))
                                : nullptr;
  // Without a ghost nobody could hold the slot: the interaction stays with its interactant.
  UGSOInteractionSlotTicket* Ticket = Ghost ? Component->ReserveInteractionSlot(Ghost, SlotKind, Method, FName(), Group) : nullptr;
  if (Ticket) {
    Slot->mCurrentTicket = Ticket;
    Ghost->mTicket = Ticket;
    Ghost->BeginWatching(Owner, TScriptInterface<IGloamSmartObjectInterface>(Owner));
    // The ghost takes over the place of the interaction, so zone, location and rotation stay as
    // they were under the old holder.
    if (OldTicket) {
      Ticket->mZone = OldTicket->mZone;
      Ticket->mLocation = OldTicket->mLocation;
      Ticket->mRotation = OldTicket->mRotation;
    }
    // The slot was reserved with an empty action id, but the events go on with the old ticket's
    // id. The root event and the latched event are both changed, so they name the same
    // interactant.
    if (FGloamSmartObjectEvent* Event = NPCBaseEvent(_Stack)) RetargetEvent(*Event, Ghost, OldActionId);
    if (_Instance->LatchedEvent) RetargetEvent(*_Instance->LatchedEvent, Ghost, OldActionId);
    // Unset when the lookup above failed. The id is written straight into the value, with no
    // change queued for listeners.
    if (FGSOPropertyValue* Value = ActionIdHandle.Value ? ActionIdHandle.GetValue() : nullptr) {
      if (Value->GetType() == GSOPROP_Name) static_cast<FGSOPropertyName*>(Value)->Value = RememberedId;
      else if (Value->GetType() == GSOPROP_Bool) static_cast<FGSOPropertyBool*>(Value)->Value = BYTE(RememberedId.GetIndex());
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
