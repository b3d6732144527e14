/*
 * Behavior tree actions that put a smart object, its interactant or both into animation states,
 * then complete at once, on a later tick or when the end notifies arrive. OnActionStart requests
 * the states through the system component and, for a waiting run, registers a listener that
 * carries the tree instance and execution stack back into the node's callback. What belongs to a
 * single run, such as listeners, ended bits and saved root motion modes, sits in the node's frame
 * on that stack, and OnActionEnd undoes from there what the start set up. The sound occluding
 * variants also drive an audio portal's closed amount from the progress of a named sequence node,
 * and the NPC variant submits a bark beside the animation.
 */
#include "Interactions/GSOBActionInteractionAnimNodes.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "AnimNotifyEvents.h"
#include "Audio/GloamAudioPortal.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectManager.h"
#include "GSOLogicImplementor.h"
#include "GSOPickLockGameplayActor.h"
#include "GloamAudioDevice.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamHUD.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnAkAudioDevice.h"
#include "UnAnimBlackboard.h"
#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnColor.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_CLASS(UGSOBActionObjectPlayAnim) {
  PROPERTY(mAnimStateId, CPF_Edit);
  PROPERTY_BOOL(mWaitForAnimEnd, CPF_Edit);
  PROPERTY_BOOL(mForceLastAnimFrame, CPF_Edit);
  // OnActionStart binds its listener to this function by name, spelled as text, so a rename has to
  // change both places.
  NATIVE(OnObjectAnimEnd);
  NATIVE(OnObjectAnimRequested);
}
IMPLEMENT_CLASS(UGSOBActionObjectPlaySoundOccludingAnim) {
  PROPERTY_BOOL(mIsOpening, CPF_Edit);
  PROPERTY(mAnimNodeName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionInteractantPlayAnim) {
  PROPERTY(mInteractantAnimId, CPF_Edit);
  PROPERTY(mObjAnimId, CPF_Edit);
  PROPERTY_BOOL(mWaitAnimEnd, CPF_Edit);
  PROPERTY_BOOL(mForceLastAnimFrame, CPF_Edit);
  PROPERTY_BOOL(mSetMeshRootMotionModes, CPF_Edit);
  PROPERTY_BOOL(mSetHeroInteractionFlag, CPF_Edit);
  NATIVE(OnObjectAnimEnd);
  // Bound by its text name too, both in OnActionStart and in PlayInteractantAnimWithListener.
  NATIVE(OnInteractantAnimEnd);
  NATIVE(OnObjectAnimRequested);
}
IMPLEMENT_CLASS(UGSOBActionInteractantPlaySoundOccludingAnim) {
  PROPERTY_BOOL(mIsOpening, CPF_Edit);
  PROPERTY(mAnimNodeName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionInteractantNPCPlayAnim) { PROPERTY(mBarkId, CPF_Edit); }

void RegisterSmartObjectInteractionAnimNatives(FNativePackageContents& P) {
  P.Class<UGSOBActionObjectPlayAnim>();
  P.Class<UGSOBActionObjectPlaySoundOccludingAnim>();
  P.Class<UGSOBActionInteractantPlayAnim>();
  P.Class<UGSOBActionInteractantPlaySoundOccludingAnim>();
  P.Class<UGSOBActionInteractantNPCPlayAnim>();
}

// ----------------------------------------------------------------------------------------------
// Shared steps.

UGloamSmartObjectSystemComponent* GetAnimNodeSystemComponent(const UGSOBehaviorTreeInstance* _Instance) {
  // Null unless the instance belongs to a smart object system component whose logic implementor is
  // the behavior tree one. Callers take null to mean that there is nothing to animate and skip
  // their requests.
  auto* Component = _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
  return Component && Cast<UGSOLogicBTImplementor>(Component->mLogicImplementor) ? Component : nullptr;
}

// Tells the end callbacks whether the flow still stands on their node. A notify can arrive after
// the flow has moved on, and completing then would act on a node that is no longer running.
UBOOL IsFlowActiveNode(const UGSOBehaviorLogicNode* _Node, const UGSOBehaviorExecutionStack* _Stack) {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return Root && _Node && Root->ActiveNode == _Node;
}

// A None state never matches, so a node without an animation name cannot be ended by a notify that
// carries no name either. The const_cast is there for Cast alone; the notify is just read.
UBOOL IsAnimEndNotifyOf(const UAnimNotify_AnimationEvent* _Notify, FName _StateId) {
  const auto* End = Cast<UAnimNotify_OnAnimEndEvent>(const_cast<UAnimNotify_AnimationEvent*>(_Notify));
  return End && _StateId != NAME_None && End->mAnimEventName == _StateId;
}

// Gives back the listener kept in the slot, creating it on first use. The delegate is bound at
// creation only, so a slot must stay with one node and one function: a reused listener would go on
// calling the function it was first bound to.
UGloamSmartObjectAnimListener* PrepareAnimListener(UObject*& _Slot, UGSOBehaviorLogicNode* _Node, FName _Function,
                                                   UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  auto* Listener = Cast<UGloamSmartObjectAnimListener>(_Slot);
  if (!Listener) {
    Listener = ConstructObject<UGloamSmartObjectAnimListener>(_Node);
    Listener->__OnAnimationEvent__Delegate.Bind(_Node, _Function);
    _Slot = Listener;
  }
  // Renewed for a reused listener as well, because the end callbacks cast these two back to the
  // tree instance and the stack they act on.
  Listener->ListenerContext = _Instance;
  Listener->ListenerPayload = _Stack;
  return Listener;
}

// Writes the whole record, replacing what stood under that key, with the active flag and a count
// of one attached tree. MarkAttachedAnimTreeData, by contrast, changes an entry that is already
// there and never creates one.
void SetAttachedAnimTreeData(FAnimBlackboard& _Blackboard) {
  FGSOAttachedAnimTreeData Record;
  Record.mFlags = GSOATTACHEDTREE_Active;
  Record.mAttachedTreeCount = 1;
  _Blackboard.Write(GetAnimInputKey(FName(NAME_SmartObject_AttachedAnimTreeData)), &Record, sizeof(Record));
}

void MarkAttachedAnimTreeData(FAnimBlackboard* _Blackboard) {
  const INT Index = _Blackboard ? _Blackboard->FindEntry(GetAnimInputKey(FName(NAME_SmartObject_AttachedAnimTreeData))) : INDEX_NONE;
  if (Index == INDEX_NONE) return;
  FAnimBlackboardEntry& Entry = _Blackboard->GetEntry(Index);
  // The flags are read as the first DWORD of the entry's data, so mFlags has to stay the first
  // member of the record. The size test keeps a shorter entry from being read past its end.
  DWORD* Flags = Entry.Size >= INT(sizeof(DWORD)) ? static_cast<DWORD*>(_Blackboard->GetData(Entry.Offset)) : nullptr;
  // An entry that is already active is left alone, so it is not reported as changed a second time.
  if (!Flags || (*Flags & GSOATTACHEDTREE_Active)) return;
  *Flags |= GSOATTACHEDTREE_Active;
  Entry.Flags |= ANIMVAR_Changed;
}

// A mesh without an anim tree template counts as no mesh, so callers can go straight to its
// AnimTree. Null also covers an owner that is no smart object and a group whose mesh is not
// skeletal.
USkeletalMeshComponent* GetGroupSkeletalMesh(const UGSOBehaviorTreeInstance* _Instance, FName _GroupName) {
  auto* Owner = _Instance ? InterfaceCast<IGloamSmartObjectInterface>(_Instance->GetOwnerActor()) : nullptr;
  auto* Mesh = Owner ? Cast<USkeletalMeshComponent>(Owner->GetMesh(_GroupName)) : nullptr;
  return Mesh && Mesh->AnimTreeTemplate ? Mesh : nullptr;
}

namespace {

// The interactant comes from the event in the stack's root frame, so it is the one that set off
// this flow. Without a root frame the lookup runs with a null event.
IGloamSmartObjectInteractant* FlowInteractant(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return GetEventInteractant(_Instance, Root ? Root->Event : nullptr);
}

const FGloamSmartObjectEvent* FlowEvent(const UGSOBehaviorExecutionStack* _Stack) {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return Root ? Root->Event : nullptr;
}

// Callers pass the result of a cast to the hero pawn, so for an NPC or a missing pawn this gives
// null and the interaction flag steps fall away.
FGloam3CController* HeroController3C(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager ? Manager->Controller : nullptr;
}

UBOOL IsValidAnimName(FName _Name) { return _Name != NAME_None && _Name.IsValid(); }

// Keyed by the node, so that each node refreshes its own line.
void AddNodeDebugString(const UObject* _Node, UGloamDebugDrawComponent* _DrawComponent, const FString& _Text) {
  if (!_DrawComponent || !IsSmartObjectDebugFlagSet(GSODEBUG_Behavior)) return;
  const SQWORD Key = static_cast<SQWORD>(reinterpret_cast<UPTRINT>(_Node));
  _DrawComponent->AddDebugString(Key, _Text, FColor(0xFF00FFFF), FVector2D(0, 0), 3.f, FVector(0, 0, 0));
}

// The progress of the group mesh's animation node of that name, 0 at its start and 1 at its end;
// FALSE when the node is missing, not a sequence, not playing or of no length.
UBOOL GetAnimNodeProgress(USkeletalMeshComponent* _Mesh, FName _NodeName, FLOAT& _OutProgress, UBOOL& _bOutBackwards) {
  if (!_Mesh || !IsValidAnimName(_NodeName)) return FALSE;
  FAnimTreeInstance& Tree = _Mesh->AnimTree;
  const INT Node = Tree.FindNodeByName(_NodeName);
  // The type test has to come before the cast below: only a sequence node's instance may be read
  // as FAnimSequenceInstance.
  if (Node == INDEX_NONE || !Tree.GetHandler(Node).IsNodeOfType(ANIMNODE_Sequence)) return FALSE;
  const auto& Instance = static_cast<const FAnimSequenceInstance&>(Tree.GetInstance(Node));
  if (!Instance.bPlaying) return FALSE;
  const FLOAT Length = Tree.GetHandler(Node).GetAnimPlaybackLength(Tree.GetConst(Node), Instance);
  // Written as a negated comparison so that a NaN length is refused along with zero and negative
  // ones, which keeps the division below valid.
  if (!(Length > 0.f)) return FALSE;
  const FLOAT TimeLeft = Tree.GetHandler(Node).GetTimeLeft(Tree.GetConst(Node), Instance);
  // With a length of 2 seconds and 0.5 left, the progress is (2 - 0.5) / 2 = 0.75.
  _OutProgress = (Length - TimeLeft) / Length;
  // A negative rate means the sequence runs in reverse; the occlusion code turns the progress
  // round for it.
  _bOutBackwards = Instance.Rate < 0.f;
  return TRUE;
}

// Sets the parameter on the smart object itself, so one object's change does not touch another's.
// Without an object or an audio device nothing is sent.
void SetOcclusionChangeRtpc(AActor* _SmartObject, FLOAT _Value) {
  if (UAkAudioDevice* Device = _SmartObject ? UGloamAudioDevice::GetEngineAudioDevice() : nullptr) {
    Device->SetRTPCValue(_SmartObject, GSOANIM_OcclusionChangeRtpc, _Value, NAME_None, 0, static_cast<AkCurveInterpolation>(4));
  }
}

// The portal's scale runs from 0, fully open, to 1, fully closed.
FLOAT FinalOcclusion(UBOOL _bIsOpening) { return _bIsOpening ? 0.f : 1.f; }

}  // namespace

// Requests the interactant's state and listens for its end on behalf of a node that keeps its own
// listener slot. The node must have a function named OnInteractantAnimEnd, and its owner should
// hand the slot to RemoveInteractantAnimListener when the run ends. With an invalid state name or
// no component nothing is requested and no listener is registered, so no end callback follows.
void PlayInteractantAnimWithListener(UGSOBehaviorLogicNode* _Node, UGSOBehaviorTreeInstance* _Instance,
                                     UGSOBehaviorExecutionStack* _Stack, FName _StateId, UBOOL _bForceLastFrame,
                                     UObject*& _ListenerSlot) {
  UGloamSmartObjectSystemComponent* Component = GetAnimNodeSystemComponent(_Instance);
  if (!Component || !IsValidAnimName(_StateId)) return;
  Component->SetInteractantAnimState(_StateId, _bForceLastFrame);
  if (IGloamSmartObjectInteractant* Interactant = FlowInteractant(_Instance, _Stack)) {
    MarkAttachedAnimTreeData(Interactant->GetAnimationInputBlackboard());
  }
  Component->RegisterInteractantAnimListener(
      PrepareAnimListener(_ListenerSlot, _Node, FName(TEXT("OnInteractantAnimEnd")), _Instance, _Stack));
}

// Accepts an empty slot or an object of another type and then does nothing. The listener object
// stays in the caller's slot, where PrepareAnimListener can pick it up again.
void RemoveInteractantAnimListener(UGSOBehaviorTreeInstance* _Instance, UObject* _Listener) {
  UGloamSmartObjectSystemComponent* Component = GetAnimNodeSystemComponent(_Instance);
  if (auto* Listener = Cast<UGloamSmartObjectAnimListener>(_Listener); Listener && Component) {
    Component->UnregisterInteractantAnimListener(Listener);
  }
}

AGloamAudioPortal* FindGroupAudioPortal(const UGSOBehaviorTreeInstance* _Instance, FName _GroupName) {
  // The owner is cast directly instead of going through GetAnimNodeSystemComponent, so a portal is
  // found whatever logic implementor the component has.
  const auto* Component = _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
  const auto* Data = Component ? Cast<UGSOConfigDataSoundOcclusionInstance>(
                                     Component->FindConfigData(UGSOConfigDataSoundOcclusion::StaticClass(), _GroupName, TRUE))
                               : nullptr;
  return Data ? Cast<AGloamAudioPortal>(Data->mPortal) : nullptr;
}

// ----------------------------------------------------------------------------------------------
// The object's animation.

INT UGSOBActionObjectPlayAnim::GetFrameType() const { return GSOFRAME_ObjectPlayAnim; }

// The kind test stands in for a checked cast. It goes through GetFrameType, which the sound
// occluding node redefines, so a node that reports its own kind must use a frame that is an
// FGSOObjectAnimFrame as well. Null once the node has no frame on the stack.
FGSOObjectAnimFrame* UGSOBActionObjectPlayAnim::GetAnimFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FGSOBehaviorFrame* Frame = _Stack ? _Stack->FindFrameForNode(this) : nullptr;
  return Frame && Frame->GetKind() == GetFrameType() ? static_cast<FGSOObjectAnimFrame*>(Frame) : nullptr;
}

// Where the run completes depends on the two flags. A waiting run is completed by OnObjectAnimEnd;
// one that neither waits nor forces the last frame completes here; one that forces the last frame
// without waiting completes in OnActionTick. An event whose action is Init is turned into that
// last case. An invalid state name completes at once without touching the object.
void UGSOBActionObjectPlayAnim::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (!IsValidAnimName(mAnimStateId)) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  const FGloamSmartObjectEvent* Event = FlowEvent(_Stack);
  if (Event && Event->mActionId == FName(TEXT("Init"))) {
    // The object starts in its final pose; the node keeps this for every later run.
    mWaitForAnimEnd = 0;
    mForceLastAnimFrame = 1;
  }
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGloamSmartObjectSystemComponent* Component = GetAnimNodeSystemComponent(_Instance);
  if (Component) {
    Component->SetObjectAnimState(Group, mAnimStateId, mForceLastAnimFrame);
    // The hook runs after the state is set, so an override finds the request already made.
    OnObjectAnimRequested(_Instance, _Stack);
    if (USkeletalMeshComponent* Mesh = GetGroupSkeletalMesh(_Instance, Group)) SetAttachedAnimTreeData(Mesh->AnimTree.GetInputs());
  }
  if (mWaitForAnimEnd) {
    // The listener is kept in the frame rather than in the node, so that OnActionEnd can find and
    // unregister the one that belongs to this stack.
    FGSOObjectAnimFrame* Frame = GetAnimFrame(_Stack);
    if (Frame && Component) {
      Component->RegisterObjectAnimListener(
          PrepareAnimListener(Frame->mObjectAnimListener, this, FName(TEXT("OnObjectAnimEnd")), _Instance, _Stack));
    }
    return;
  }
  // A forced last frame is left to OnActionTick, which gives an event kept on the main flow the
  // chance to evaluate the mesh before the action completes.
  if (!mForceLastAnimFrame) CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionObjectPlayAnim::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  const FGloamSmartObjectEvent* Event = FlowEvent(_Stack);
  // An event kept on the main flow completes on this tick even if the node is set to wait for the
  // end of the animation.
  if (Event && Event->mExecutionMode == SOEVENTMODE_KeptOnMainFlow) {
    // The pose is wanted in this frame: the mesh evaluates now rather than at its own tick.
    if (USkeletalMeshComponent* Mesh = GetGroupSkeletalMesh(_Instance, GetActionGroup(_Instance, _Stack, nullptr))) {
      // The order matters: the update has to be finished before the bones are rebuilt from it, and
      // the bounds are taken from the new bones.
      Mesh->UpdateAnimation(_DeltaTime);
      Mesh->FinishAnimation();
      Mesh->RefreshBoneTransforms();
      Mesh->UpdateBounds();
      // Its bodies take the new pose at their next synchronisation instead of sweeping to it.
      if (Mesh->bPhysicsSceneLinked) Mesh->bZudidTeleportPending = TRUE;
    }
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // Forced to the last frame without a wait, a queued run has nothing left to wait for.
  if (mForceLastAnimFrame && !mWaitForAnimEnd) CompleteAction(_Instance, _Stack, TRUE);
}

// Takes back the listener that a waiting run registered, so that a later end notify no longer
// reaches this run. Other runs registered none.
void UGSOBActionObjectPlayAnim::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (!mWaitForAnimEnd) return;
  FGSOObjectAnimFrame* Frame = GetAnimFrame(_Stack);
  UGloamSmartObjectSystemComponent* Component = GetAnimNodeSystemComponent(_Instance);
  auto* Listener = Frame ? Cast<UGloamSmartObjectAnimListener>(Frame->mObjectAnimListener) : nullptr;
  if (Listener && Component) Component->UnregisterObjectAnimListener(Listener);
}

// Acts only on the end of this node's own state and only while the node is the active one.
// Notifies of other animations, and late ones for a run that is over, are dropped before the frame
// is touched.
void UGSOBActionObjectPlayAnim::OnObjectAnimEnd(FName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack) {
  auto* Stack = Cast<UGSOBehaviorExecutionStack>(_Stack);
  if (!IsAnimEndNotifyOf(_Notify, mAnimStateId) || !IsFlowActiveNode(this, Stack)) return;
  FGSOObjectAnimFrame* Frame = GetAnimFrame(Stack);
  if (!Frame) return;
  Frame->mAnimFlags |= GSOOBJANIMFRAME_ObjAnimEnded;
  if (mWaitForAnimEnd) CompleteAction(Cast<UGSOBehaviorTreeInstance>(_Instance), Stack, TRUE);
}

// Hook for subclasses, called by OnActionStart once the object's state has been requested; the
// plain node has nothing to add.
void UGSOBActionObjectPlayAnim::OnObjectAnimRequested(UObject*, UObject*) {}

void UGSOBActionObjectPlayAnim::DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) {
  Super::DrawDebug(_LineNumber, _Stack, _DrawComponent);
  const FGSOObjectAnimFrame* Frame = GetAnimFrame(_Stack);
  // Shows 0 both while the animation is running and when the node has no frame.
  const INT Ended = Frame && (Frame->mAnimFlags & GSOOBJANIMFRAME_ObjAnimEnded) ? 1 : 0;
  AddNodeDebugString(this, _DrawComponent,
                     FString::Printf(TEXT("   ObjectPlayAnim[AnimStateId: %s, WaitForAnimEnd: %d, ObjAnimEnded: %d]"),
                                     *mAnimStateId.ToString(), mWaitForAnimEnd ? 1 : 0, Ended));
}

void UGSOBActionObjectPlayAnim::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  // For the state Open with the wait on and the last frame not forced, this adds "Open", 1, 0
  // after the base text.
  _OutText = FString::Printf(TEXT("%s, \"%s\", %i, %i"), *Base, *mAnimStateId.ToString(), mWaitForAnimEnd ? 1 : 0,
                             mForceLastAnimFrame ? 1 : 0);
}

FString UGSOBActionObjectPlayAnim::BTI_GetCategory() { return TEXT("Object"); }

// ----------------------------------------------------------------------------------------------
// The object's animation that opens or closes its audio portal.

INT UGSOBActionObjectPlaySoundOccludingAnim::GetFrameType() const { return GSOFRAME_ObjectPlaySoundOccludingAnim; }

void UGSOBActionObjectPlaySoundOccludingAnim::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Super has to run first: for an Init event it switches mForceLastAnimFrame on, and the test
  // below must see the new value.
  Super::OnActionStart(_Instance, _Stack);
  if (!mForceLastAnimFrame) return;
  // A forced pose has no progress to follow, so the portal goes straight to its end value and the
  // change parameter is set to 0.
  if (AGloamAudioPortal* Portal = FindGroupAudioPortal(_Instance, GetActionGroup(_Instance, _Stack, nullptr))) {
    Portal->mClosedAmount = FinalOcclusion(mIsOpening);
  }
  SetOcclusionChangeRtpc(_Instance ? _Instance->GetOwnerActor() : nullptr, 0.f);
}

void UGSOBActionObjectPlaySoundOccludingAnim::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                           FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
  // Only a run that plays through and is waited for is followed; a forced one had its portal set
  // in OnActionStart.
  if (mForceLastAnimFrame || !mWaitForAnimEnd) return;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  AGloamAudioPortal* Portal = FindGroupAudioPortal(_Instance, Group);
  auto* SmartObject = _Instance ? Cast<AGloamSmartObject>(_Instance->GetOwnerActor()) : nullptr;
  FLOAT Progress = 0.f;
  UBOOL bBackwards = FALSE;
  // While the sequence is missing or not playing, the portal keeps the amount it last had.
  if (!Portal || !SmartObject || !GetAnimNodeProgress(GetGroupSkeletalMesh(_Instance, Group), mAnimNodeName, Progress, bBackwards)) return;
  // At a progress of 0.75 an opening animation leaves the portal 0.25 closed and a closing one
  // 0.75. A sequence played in reverse uses the opening formula whatever mIsOpening says.
  const FLOAT Occlusion = mIsOpening || bBackwards ? 1.f - Progress : Progress;
  // Taken before the portal is overwritten, since the old amount is needed. Going from 0.30 to
  // 0.25 gives 0.05 * 5 = 0.25. NaN becomes 0 ahead of the clamp, whose comparisons cannot be
  // relied on to remove it.
  FLOAT Change = std::fabs(Occlusion - Portal->mClosedAmount) * 5.f;
  // A change of a fifth or more in one tick reports the full value.
  Change = std::isnan(Change) ? 0.f : Clamp(Change, 0.f, 1.f);
  Portal->mClosedAmount = Occlusion;
  SetOcclusionChangeRtpc(SmartObject, Change);
}

void UGSOBActionObjectPlaySoundOccludingAnim::DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack,
                                                        UGloamDebugDrawComponent* _DrawComponent) {
  Super::DrawDebug(_LineNumber, _Stack, _DrawComponent);
  AddNodeDebugString(this, _DrawComponent,
                     FString::Printf(TEXT("   ObjectPlaySoundOccludingAnim[mIsOpening: %d, mAnimNodeName: %s]"), mIsOpening ? 1 : 0,
                                     *mAnimNodeName.ToString()));
}

void UGSOBActionObjectPlaySoundOccludingAnim::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, %i, %s"), *Base, mIsOpening ? 1 : 0, *mAnimNodeName.ToString());
}

// ----------------------------------------------------------------------------------------------
// The interactant's animation, with the object's.

INT UGSOBActionInteractantPlayAnim::GetFrameType() const { return GSOFRAME_InteractantPlayAnim; }

// Same kind test as for the object's node, here guarding the cast to FGSOInteractantAnimFrame. The
// pointer is good only while the frame is on the stack, so code that may change the stack has to
// look it up again.
FGSOInteractantAnimFrame* UGSOBActionInteractantPlayAnim::GetAnimFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FGSOBehaviorFrame* Frame = _Stack ? _Stack->FindFrameForNode(this) : nullptr;
  return Frame && Frame->GetKind() == GetFrameType() ? static_cast<FGSOInteractantAnimFrame*>(Frame) : nullptr;
}

// Starts the object's animation if there is one to play, then the interactant's. The two ended
// bits in the frame decide when a waiting run completes, so each path without an object animation
// to wait for sets the object's bit here, leaving the interactant's end to complete the run alone.
void UGSOBActionInteractantPlayAnim::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOInteractantAnimFrame* Frame = GetAnimFrame(_Stack);
  // The frame is required even for a run that does not wait, because the flags and saved modes
  // below are written into it.
  if (!IsValidAnimName(mInteractantAnimId) || !Frame) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  UGloamSmartObjectSystemComponent* Component = GetAnimNodeSystemComponent(_Instance);
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  FGSOPropertyHandle StateHandle;
  const UBOOL bHasObjectState = Component && Component->FindProperty(StateHandle, FName(NAME_mObjectAnimStateId), Group);

  if (!bHasObjectState || !IsValidAnimName(mObjAnimId)) {
    // Nobody will play an object animation: only the interactant's is waited for.
    Frame->mAnimFlags |= GSOANIMFRAME_ObjAnimEnded;
  } else {
    const FGSOPropertyValue* Current = StateHandle.GetValue();
    // An object already in the wanted state is not asked again, and its part counts as ended, so
    // the run does not wait for an animation it did not start. The type is tested before the cast,
    // as the handle may hold another kind of value.
    if (Current && Current->GetType() == GSOPROP_Name && static_cast<const FGSOPropertyName*>(Current)->Value == mObjAnimId) {
      Frame->mAnimFlags |= GSOANIMFRAME_ObjAnimEnded;
    } else {
      Component->SetObjectAnimState(Group, mObjAnimId, mForceLastAnimFrame);
      Frame->mAnimFlags |= GSOANIMFRAME_ObjectAnimRequested;
      OnObjectAnimRequested(_Instance, _Stack);
      // The hook is given the instance and the stack and may change them, so the earlier frame
      // pointer is not reused. If the frame is gone, the interactant's part is skipped too.
      if ((Frame = GetAnimFrame(_Stack)) == nullptr) return;
      if (mWaitAnimEnd) {
        Component->RegisterObjectAnimListener(
            PrepareAnimListener(Frame->mObjectAnimListener, this, FName(TEXT("OnObjectAnimEnd")), _Instance, _Stack));
        if (USkeletalMeshComponent* Mesh = GetGroupSkeletalMesh(_Instance, Group)) SetAttachedAnimTreeData(Mesh->AnimTree.GetInputs());
      }
    }
  }

  IGloamSmartObjectInteractant* Interactant = FlowInteractant(_Instance, _Stack);
  if (Component && Interactant) {
    // The interactant is an interface pointer, so dynamic_cast first crosses to the UObject that
    // implements it, and Cast then tells whether that is a pawn. An interactant that is no pawn
    // still gets its animation state below.
    auto* Pawn = Cast<APawn>(dynamic_cast<UObject*>(Interactant));
    // The old modes are saved before they are replaced, and the flag records that the saved values
    // are real. OnActionEnd restores nothing without it. With these modes the animation's root
    // motion moves and turns the pawn itself.
    if (Pawn && mSetMeshRootMotionModes && Pawn->Mesh) {
      Frame->mSavedRootMotionMode = Pawn->Mesh->RootMotionMode;
      Frame->mSavedRootMotionRotationMode = Pawn->Mesh->RootMotionRotationMode;
      Frame->mAnimFlags |= GSOANIMFRAME_MeshModesSaved;
      Pawn->Mesh->RootMotionMode = RMM_Accel;
      Pawn->Mesh->RootMotionRotationMode = RMRM_RotateActor;
    }
    if (mSetHeroInteractionFlag) {
      if (FGloam3CController* Controller = HeroController3C(Cast<AGloamPawn_Hero>(Pawn)); Controller && !Controller->bInteractionFlag) {
        Controller->SetInteractionFlag();
      }
    }
    Component->SetInteractantAnimState(mInteractantAnimId, mForceLastAnimFrame);
    Interactant->SetAnimationControlMode(0);
    MarkAttachedAnimTreeData(Interactant->GetAnimationInputBlackboard());
  }

  // The frame cannot be null here: the function has returned wherever a lookup found none.
  if (mWaitAnimEnd && Component) {
    Component->RegisterInteractantAnimListener(
        PrepareAnimListener(Frame->mInteractantAnimListener, this, FName(TEXT("OnInteractantAnimEnd")), _Instance, _Stack));
  }
}

// Completes runs that do not wait; a waiting run is completed by OnAnimEnded. With mTickDelay at
// 1, the first tick lowers it to 0 and returns, and the second completes the action.
void UGSOBActionInteractantPlayAnim::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT) {
  FGSOInteractantAnimFrame* Frame = GetAnimFrame(_Stack);
  if (!Frame) return;
  // One frame for the requests to reach the animation before a node that does not wait moves on.
  if (Frame->mTickDelay > 0) {
    --Frame->mTickDelay;
    return;
  }
  if (!mWaitAnimEnd) CompleteAction(_Instance, _Stack, TRUE);
}

// Undoes OnActionStart from what the frame recorded. Listeners need the system component, but the
// root motion modes and the hero's flag are handled without it, so a missing component does not
// leave the pawn in the modes of the interaction.
void UGSOBActionInteractantPlayAnim::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOInteractantAnimFrame* Frame = GetAnimFrame(_Stack);
  if (!Frame) return;
  if (UGloamSmartObjectSystemComponent* Component = GetAnimNodeSystemComponent(_Instance)) {
    auto* ObjectListener = Cast<UGloamSmartObjectAnimListener>(Frame->mObjectAnimListener);
    // The object's listener was registered only if this run requested an object animation, which
    // the flag tells.
    if (mWaitAnimEnd && (Frame->mAnimFlags & GSOANIMFRAME_ObjectAnimRequested) && ObjectListener) {
      Component->UnregisterObjectAnimListener(ObjectListener);
    }
    if (mWaitAnimEnd) RemoveInteractantAnimListener(_Instance, Frame->mInteractantAnimListener);
  }
  auto* Pawn = Cast<APawn>(dynamic_cast<UObject*>(FlowInteractant(_Instance, _Stack)));
  // Only modes this run saved go back: a run that ended at once saved none.
  if (Pawn && Pawn->Mesh && mSetMeshRootMotionModes && (Frame->mAnimFlags & GSOANIMFRAME_MeshModesSaved)) {
    Pawn->Mesh->RootMotionMode = static_cast<ERootMotionMode>(Frame->mSavedRootMotionMode);
    Pawn->Mesh->RootMotionRotationMode = static_cast<ERootMotionRotationMode>(Frame->mSavedRootMotionRotationMode);
  }
  if (mSetHeroInteractionFlag) {
    if (FGloam3CController* Controller = HeroController3C(Cast<AGloamPawn_Hero>(Pawn)); Controller && Controller->bInteractionFlag) {
      Controller->ResetInteractionFlag();
    }
  }
}

// Common end of both animations: the caller passes its own bit and the state name its notify must
// carry. If the object ends first, its bit is set and the run goes on; the interactant's end then
// fills the mask and completes it. The reverse order works the same way.
void UGSOBActionInteractantPlayAnim::OnAnimEnded(DWORD _EndedBit, FName _StateId, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance,
                                                 UObject* _Stack) {
  auto* Stack = Cast<UGSOBehaviorExecutionStack>(_Stack);
  if (!IsAnimEndNotifyOf(_Notify, _StateId) || !IsFlowActiveNode(this, Stack)) return;
  FGSOInteractantAnimFrame* Frame = GetAnimFrame(Stack);
  // A repeated notify finds its bit set and stops here, so the run cannot be completed a second
  // time by it.
  if (!Frame || (Frame->mAnimFlags & _EndedBit)) return;
  Frame->mAnimFlags |= _EndedBit;
  const DWORD BothEnded = GSOANIMFRAME_InteractantAnimEnded | GSOANIMFRAME_ObjAnimEnded;
  if (mWaitAnimEnd && (Frame->mAnimFlags & BothEnded) == BothEnded) CompleteAction(Cast<UGSOBehaviorTreeInstance>(_Instance), Stack, TRUE);
}

void UGSOBActionInteractantPlayAnim::OnObjectAnimEnd(FName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack) {
  OnAnimEnded(GSOANIMFRAME_ObjAnimEnded, mObjAnimId, _Notify, _Instance, _Stack);
}

void UGSOBActionInteractantPlayAnim::OnInteractantAnimEnd(FName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack) {
  OnAnimEnded(GSOANIMFRAME_InteractantAnimEnded, mInteractantAnimId, _Notify, _Instance, _Stack);
}

// Hook for subclasses, called by OnActionStart only when an object animation was really requested.
// An override may end the run, since the caller looks its frame up again afterwards.
void UGSOBActionInteractantPlayAnim::OnObjectAnimRequested(UObject*, UObject*) {}

void UGSOBActionInteractantPlayAnim::DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack,
                                               UGloamDebugDrawComponent* _DrawComponent) {
  Super::DrawDebug(_LineNumber, _Stack, _DrawComponent);
  const FGSOInteractantAnimFrame* Frame = GetAnimFrame(_Stack);
  // Without a frame both ended values print as 0. ObjAnimEnded also prints as 1 when there was no
  // object animation to wait for.
  const DWORD Flags = Frame ? Frame->mAnimFlags : 0;
  AddNodeDebugString(
      this, _DrawComponent,
      FString::Printf(TEXT("   InteractantPlayAnim[ObjAnimId: %s, InteractantAnimId: %s, WaitAnimEnd: %d, ObjAnimEnded: %d, InteractantAnimEnded: %d]"),
                      *mObjAnimId.ToString(), *mInteractantAnimId.ToString(), mWaitAnimEnd ? 1 : 0,
                      (Flags & GSOANIMFRAME_ObjAnimEnded) ? 1 : 0, (Flags & GSOANIMFRAME_InteractantAnimEnded) ? 1 : 0));
}

void UGSOBActionInteractantPlayAnim::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  // The interactant's state comes first here, while the debug line starts with the object's.
  _OutText = FString::Printf(TEXT("%s, \"%s\", \"%s\", %i, %i"), *Base, *mInteractantAnimId.ToString(), *mObjAnimId.ToString(),
                             mWaitAnimEnd ? 1 : 0, mForceLastAnimFrame ? 1 : 0);
}

FString UGSOBActionInteractantPlayAnim::BTI_GetCategory() { return TEXT("Interactant: General"); }

// ----------------------------------------------------------------------------------------------
// The interactant's animation that opens or closes the object's audio portal.

INT UGSOBActionInteractantPlaySoundOccludingAnim::GetFrameType() const { return GSOFRAME_InteractantPlaySoundOccludingAnim; }

void UGSOBActionInteractantPlaySoundOccludingAnim::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionStart(_Instance, _Stack);
  // A forced last frame puts the portal at its end value right away. Unlike the object's node,
  // this one does not report a change parameter.
  if (!mForceLastAnimFrame) return;
  if (AGloamAudioPortal* Portal = FindGroupAudioPortal(_Instance, GetActionGroup(_Instance, _Stack, nullptr))) {
    Portal->mClosedAmount = FinalOcclusion(mIsOpening);
  }
}

void UGSOBActionInteractantPlaySoundOccludingAnim::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                                FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
  // Follows the animation for waiting runs, including those that force the last frame, which the
  // object's node leaves out.
  if (!mWaitAnimEnd) return;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  AGloamAudioPortal* Portal = FindGroupAudioPortal(_Instance, Group);
  const UBOOL bSmartObject = _Instance && Cast<AGloamSmartObject>(_Instance->GetOwnerActor());
  FLOAT Progress = 0.f;
  UBOOL bBackwards = FALSE;
  // The progress is read from the object's group mesh, not from the interactant, so mAnimNodeName
  // has to name a sequence node in the object's anim tree.
  if (!Portal || !bSmartObject || !GetAnimNodeProgress(GetGroupSkeletalMesh(_Instance, Group), mAnimNodeName, Progress, bBackwards)) return;
  // At a progress of 0.4, an opening animation sets 0.6 and a closing one sets 0.4.
  Portal->mClosedAmount = mIsOpening || bBackwards ? 1.f - Progress : Progress;
}

// However far the animation got, the portal ends fully open or fully closed. A closing run whose
// last tick saw a progress of 0.9 would otherwise stay at 0.9 instead of 1.
void UGSOBActionInteractantPlaySoundOccludingAnim::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (AGloamAudioPortal* Portal = FindGroupAudioPortal(_Instance, GetActionGroup(_Instance, _Stack, nullptr))) {
    Portal->mClosedAmount = FinalOcclusion(mIsOpening);
  }
  Super::OnActionEnd(_Instance, _Stack);
}

void UGSOBActionInteractantPlaySoundOccludingAnim::DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack,
                                                             UGloamDebugDrawComponent* _DrawComponent) {
  Super::DrawDebug(_LineNumber, _Stack, _DrawComponent);
  AddNodeDebugString(this, _DrawComponent,
                     FString::Printf(TEXT("   InteractantPlaySoundOccludingAnim[mIsOpening: %d, mAnimNodeName: %s]"),
                                     mIsOpening ? 1 : 0, *mAnimNodeName.ToString()));
}

void UGSOBActionInteractantPlaySoundOccludingAnim::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, %i, %s"), *Base, mIsOpening ? 1 : 0, *mAnimNodeName.ToString());
}

// ----------------------------------------------------------------------------------------------
// The NPC's animation, with a bark.

void UGSOBActionInteractantNPCPlayAnim::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // The bark is an addition to the animation: its outcome does not affect when the action
  // completes, and nothing here waits for it to be spoken.
  Super::OnActionStart(_Instance, _Stack);
  auto* NPC = Cast<AGloamPawn_NPC>(dynamic_cast<UObject*>(FlowInteractant(_Instance, _Stack)));
  const auto* Component = _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
  // A node without a bark name, or with an interactant that is no NPC, just plays the animation.
  if (!NPC || !Component || mBarkId == NAME_None) return;
  const auto* Barks = Cast<UGSOConfigDataNPCBark>(
      Component->FindConfigData(UGSOConfigDataNPCBark::StaticClass(), GetActionGroup(_Instance, _Stack, nullptr), TRUE));
  if (!Barks) return;
  // The first entry with the wanted name is used and the search stops there, so a later entry of
  // the same name has no effect. If no name matches, no bark is requested.
  for (const FGSOBarkData& Entry : Barks->BarkDataList) {
    if (Entry.mBarkName != mBarkId) continue;
    // The entry's kind with its priority and timing options.
    FGloamBarkParams Params;
    Params.FeedbackType = Entry.mDescription.FeedbackType;
    Params.PriorityType = Entry.mDescription.PriorityType;
    Params.TimingType = Entry.mDescription.TimingType;
    // Creation may yield no request; the search still ends, without trying another entry.
    if (UGloamAIBarkRequest* Request = Params.CreateBarkRequest(NPC, nullptr)) Request->Submit();
    return;
  }
}

void UGSOBActionInteractantNPCPlayAnim::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *Base, *mBarkId.ToString());
}

FString UGSOBActionInteractantNPCPlayAnim::BTI_GetCategory() { return TEXT("Interactant: NPC"); }
