/*
 * Runs a conversation with a quest giver as one behavior tree action. OnActionStart builds an
 * interaction object holding a state machine and asks StartConversation for the context that feeds
 * it. OnActionTick advances the machine and completes the action once it is done, and OnActionEnd
 * takes everything down through FinishInteraction. The frame owns the interaction and the context,
 * while the node keeps borrowed pointers to both, so EndConversation has to drop those before the
 * frame's objects are deleted. Dialog messages and animation events arrive from outside and are
 * passed on to the context or the machine.
 */
#include "GSOBActionQuestGiverNode.h"

#include "AnimNotifyEvents.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSOPickLockGameplayActor.h"
#include "GSOQuestGiver.h"
#include "GiverConversation.h"
#include "GiverInteraction.h"
#include "GloamGameInfo.h"
#include "GloamNPCReactionGate.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSubscriberManager.h"
#include "GloamUIAnimation.h"
#include "Broadcast/BroadcastMessage.h"
#include "GloamUIComponentManager.h"
#include "GloamUIObjectiveMenu.h"
#include "PCKeyboardMouseInput.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGSOBActionQuestGiverNode) {
  IMPLEMENTS(BroadcastReceiver);
  // The animation listener's delegate binds to this function by its name, so the two spellings
  // have to change together.
  NATIVE(OnObjectAnimEnd);
  PROPERTY_INT(mMessageFlags, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

FName SubscriberName() { return FName(NAME_GSOBActionQuestGiverNodeSubscriber); }

UGloamNPCReactionGate* ReactionGate() { return GCurrentGameInfo ? GCurrentGameInfo->NPCReactionGate : nullptr; }

// The hero's giver animation variables are 32-bit integers, made when missing.
void SetHeroGiverVariable(const FQuestGiverFrame& _Frame, const TCHAR* _Name, INT _Value) {
  AGloamPawn_Hero* Hero = UGSOBActionComplexInteractionNodeBase::GetHero(_Frame);
  if (Hero && Hero->Mesh) Hero->Mesh->SetAnimVariableInt(FName(_Name), _Value);
}

void WriteLastInteractionTime(FGSOPropertyList* _List) {
  if (!_List) return;
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
  // An existing entry is updated in place; a new one is added just when the list has none, so
  // repeated conversations do not pile up entries.
  if (FGSOPropertyFloat* Value = _List->Find<FGSOPropertyFloat>(NAME_mLastInteractionTime)) {
    SetFloatValue(*Value, Now, TRUE);
  } else {
    _List->AddValue(new FGSOPropertyFloat(NAME_mLastInteractionTime, Now));
  }
}

}  // namespace

void FQuestGiverFrame::ReportReferencedObjects(TArray<UObject*>& _Out) const {
  FComplexInteractionFrame::ReportReferencedObjects(_Out);
  if (mObjectAnimListener) _Out.AddItem(mObjectAnimListener);
  // The states are asked for their references only while the machine runs; before its start and
  // after its stop there is no active conversation to report.
  if (mMachine && mMachine->IsStarted()) mMachine->BroadcastToStates(_Out);
  if (mGiverData) mGiverData->AddReferencedObjects(_Out);
}

FQuestGiverFrame* UGSOBActionQuestGiverNode::FindQuestGiverFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  // The kind is checked before the cast because the stack may hold the frame of another
  // interaction. Callers get null both for that and for no frame at all.
  return Frame && Frame->GetKind() == GSOFRAME_QuestGiver ? static_cast<FQuestGiverFrame*>(Frame) : nullptr;
}

// -- The node -------------------------------------------------------------------------------------

void UGSOBActionQuestGiverNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionStart(_Instance, _Stack);
  FQuestGiverFrame* Frame = FindQuestGiverFrame(_Stack);
  if (!Frame) return;
  // The bit lives on the node, not on the frame, so a dialog closed before this run would
  // otherwise be taken for one closed during it.
  mMessageFlags &= ~QUESTGIVER_DialogClosed;

  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  auto* Config =
      Component ? Cast<UGSOConfigDataGiverBaseInstance>(Component->FindConfigData(UGSOConfigDataGiverBase::StaticClass(), Group, TRUE)) : nullptr;
  // A config that was found also proves that Component is not null, which is why the code below
  // uses Component without a test.
  if (!Config) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }

  auto* Listener = ConstructObject<UGloamSmartObjectAnimListener>(this);
  Listener->__OnAnimationEvent__Delegate.Bind(this, FName(TEXT("OnObjectAnimEnd")));
  Listener->ListenerContext = _Instance;
  // The stack goes along as payload because OnObjectAnimEnd has no other way back to this frame.
  Listener->ListenerPayload = _Stack;
  Frame->mObjectAnimListener = Listener;
  Component->RegisterObjectAnimListener(Listener);

  auto* Giver = Cast<AGSOQuestGiver>(_Instance->GetOwnerActor());
  if (!Giver) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  AddGameSubscriberReceiver(SubscriberName(), this);
  if (UGloamNPCReactionGate* Gate = ReactionGate()) Gate->mFlags |= NPCREACTIONGATE_GiverConversation;

  // The machine lives in the interaction object that answers the world for the conversation.
  Frame->mInteraction = new FGiverInteraction();
  // Points into the interaction object, so it becomes invalid with it; FinishInteraction clears
  // both pointers together.
  Frame->mMachine = &Frame->mInteraction->mMachine;
  Frame->mInteraction->mHero = GetHero(*Frame);
  Frame->mInteraction->mGiver = Giver;
  Frame->mInteraction->SmartObjectComponent = Component;
  // The giver's audio descriptors are among its placed definition's component instances.
  if (auto* Definition = Cast<UGloamSmartObjectInstanceDefinition>(Giver->mDefinition))
    Frame->mInteraction->mComponentInstances = Definition->mInstanceDescriptorList;

  Frame->mGiverData = StartConversation(Config, Component->FindPropertyList(Group), Group, Frame->mInteraction);
  // By now the interaction exists but its machine was not started. FinishInteraction still deletes
  // it, since its test is on mMachine and not on the context.
  if (!Frame->mGiverData) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  SetHeroGiverVariable(*Frame, TEXT("Giver_bSitting"), Frame->mGiverData->IsSitting() ? 1 : 0);
  SetHeroGiverVariable(*Frame, TEXT("Giver_bScreenPosCenter"), 1);
  // Published last, so the giver is handed the machine only after StartConversation has succeeded.
  Giver->SetActiveInteraction(Frame->mMachine);
}

void UGSOBActionQuestGiverNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
  FQuestGiverFrame* Frame = FindQuestGiverFrame(_Stack);
  if (!Frame || !Frame->mMachine) return;
  if ((mMessageFlags & QUESTGIVER_DialogClosed) && Frame->mGiverData) {
    // OnMessage merely sets a bit; it is handed to the context here, ahead of the machine's tick,
    // so the states can react in the same frame. The bit is then cleared so that one closing
    // counts once.
    Frame->mGiverData->mDialogClosed = 1;
    mMessageFlags &= ~QUESTGIVER_DialogClosed;
  }
  // A conversation of no giver kind was completed at the start; nothing runs.
  if (!Frame->mMachine->IsStarted()) return;
  Frame->mMachine->Tick(_DeltaTime);
  if (Frame->mMachine->IsDone()) CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionQuestGiverNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (FQuestGiverFrame* Frame = FindQuestGiverFrame(_Stack)) FinishInteraction(_Instance, _Stack, *Frame);
  Super::OnActionEnd(_Instance, _Stack);
}

// Undoes OnActionStart from whatever point it reached: each object is tested before it is
// released, so a start that stopped at a missing config or giver can come through here too.
void UGSOBActionQuestGiverNode::FinishInteraction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                  FQuestGiverFrame& _Frame) {
  RemoveGameSubscriberReceiver(SubscriberName(), this);
  UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  if (auto* Listener = Cast<UGloamSmartObjectAnimListener>(_Frame.mObjectAnimListener)) {
    if (Component) Component->UnregisterObjectAnimListener(Listener);
    _Frame.mObjectAnimListener = nullptr;
  }
  const FName Group = Component ? GetActionGroup(_Instance, _Stack, nullptr) : FName();
  WriteLastInteractionTime(Component ? Component->FindPropertyList(Group) : nullptr);
  if (auto* Giver = Cast<AGSOQuestGiver>(_Instance ? _Instance->GetOwnerActor() : nullptr)) {
    // Cleared only while the giver still points at this frame's machine, so an interaction that
    // has taken its place is left alone.
    if (Giver->mActiveInteraction == _Frame.mMachine) Giver->SetActiveInteraction(nullptr);
  }
  // The menu must not keep the giver data deleted below.
  if (auto* Menu = GetHUDComponent<UGloamUIObjectiveMenuComponent>(GLOAMUI_ObjectiveMenu)) {
    Menu->mGiver = nullptr;
    Menu->mFence = nullptr;
  }

  if (_Frame.mMachine) {
    // The node may already serve a later conversation, so it is ended only if it is this frame's.
    // This comes before the deletes because EndConversation still uses the interaction.
    if (mInteraction == _Frame.mInteraction) EndConversation();
    _Frame.mMachine->Stop(TRUE);
    delete _Frame.mGiverData;
    delete _Frame.mInteraction;
    _Frame.mGiverData = nullptr;
    _Frame.mInteraction = nullptr;
    _Frame.mMachine = nullptr;
  }
  if (UGloamNPCReactionGate* Gate = ReactionGate()) Gate->mFlags &= ~NPCREACTIONGATE_GiverConversation;
}

void UGSOBActionQuestGiverNode::OnObjectAnimEnd(FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* /*_Instance*/,
                                                UObject* _Stack) {
  FQuestGiverFrame* Frame = FindQuestGiverFrame(Cast<UGSOBehaviorExecutionStack>(_Stack));
  if (!Frame || !Frame->mMachine || !Frame->mMachine->IsStarted()) return;
  // The notify's own name wins; with no notify, or one named None, the event name is used instead.
  const FName Name = _Notify && !_Notify->mAnimEventName.IsNone() ? _Notify->mAnimEventName : _EventName;
  Frame->mMachine->DispatchEvent(FGiverAnimNotifyEvent(Name));
}

void UGSOBActionQuestGiverNode::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel == BROADCAST_UIDialogClosed) mMessageFlags |= QUESTGIVER_DialogClosed;
}

// -- The conversation -----------------------------------------------------------------------------

FGiverConversationContext* UGSOBActionQuestGiverNode::StartConversation(UGSOConfigDataGiverBaseInstance* _Config,
                                                                FGSOPropertyList* _PropertyStore, FName _PropertyKey,
                                                                FGiverInteraction* _Interaction) {
  if (!_Interaction) return nullptr;
  // The new context is created before the running conversation is ended, so a config that yields
  // none leaves the current conversation untouched.
  std::unique_ptr<FGiverConversationContext> Context = CreateGiverContext(_Config, this, _PropertyStore, _Interaction, _PropertyKey);
  if (!Context) return nullptr;
  EndConversation();
  mContext = Context.get();
  mInteraction = _Interaction;

  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GSOBActionQuestGiverNodeMenuSubscriber")));
  // Bound to the new machine before it is added as a receiver, so no menu message can reach it
  // while it still has the old target.
  mMenuReceiver.Bind(this, &mInteraction->mMachine);
  mSubscriber->AddReceiver(mMenuReceiver.AsReceiver(), FALSE);
  // The UI's menu component: opened and closed alike.
  mSubscriber->Subscribe(BROADCAST_UIMenuClosed & (INT)0xFFFF0000);

  StartGiverConversation(*mContext, mInteraction->mMachine);
  // The conversation's menus take the mouse and the movement keys.
  if (FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput()) Input->SetCursorMode(PCCURSOR_Menu);
  // Content decides the first state: with some, the menu shows and exiting is off; with none, the
  // menu stays hidden and the conversation goes straight to its exit.
  const UBOOL bMenuAtOnce = mContext->HasContent();
  mContext->SetShowMenu(bMenuAtOnce);
  mContext->SetExiting(!bMenuAtOnce);
  // Ownership passes to the caller while mContext stays as a borrowed pointer. The caller must
  // therefore let EndConversation run before deleting the result.
  return Context.release();
}

// Ticks the same machine as OnActionTick, so using both in one frame would advance the
// conversation twice. With no conversation, or one not started, it returns TRUE, which a caller
// reads as finished.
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

// May be called repeatedly, as a null mContext ends it at once. The menu receiver goes first, so
// the stopping machine gets no more menu messages. Nothing is deleted here; that is left to the
// owner of the frame.
void UGSOBActionQuestGiverNode::EndConversation() {
  if (!mContext) return;
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(mMenuReceiver.AsReceiver());
    mSubscriber->UnsubscribeAll();
  }
  mInteraction->mMachine.Stop(TRUE);
  if (FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput()) Input->SetCursorMode(PCCURSOR_Ordinary);
  mMenuReceiver.Bind(this, nullptr);
  mContext = nullptr;
  mInteraction = nullptr;
}

void UGSOBActionQuestGiverNode::BeginDestroy() {
  // Covers a node destroyed in mid-conversation, whose receiver and menu cursor would otherwise
  // stay in place.
  EndConversation();
  Super::BeginDestroy();
}
