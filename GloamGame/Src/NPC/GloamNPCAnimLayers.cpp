/*
 * Drives the weighted animation layers of an NPC, with one component for each layer. Attach finds
 * the owning pawn and the node name, and BeginPlay signs the layer up with the pawn's animation
 * component for the event kinds it listens to. Events, PlayAnim calls and anim-end notifies then
 * change the Weight ramp and the node records, and Tick advances the ramp and writes its value to
 * the pawn's input blackboard. The output blackboard is read back to learn what a node is playing.
 * The spine layer also keeps a small stack of stances whose top entry scales its weight.
 */
#include "GloamNPCAnimLayers.h"

#include "GloamPawn_NPC.h"
#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnMapCheck.h"
#include "UnParticleSystemComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <algorithm>

IMPLEMENT_CLASS(UGloamNPCAnim_BaseLayerSettings) {
  CONFIG(Engine);
  PROPERTY(fBlendSpeed, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamNPCAnim_BaseLayerController) {
  CONFIG(AI);
  // Transient, as is NPC: both are filled in at run time by SpawnEffectAtSocket and Attach, so
  // neither may be saved with the component.
  PROPERTY(ActiveEffects, CPF_Transient);
  PROPERTY(LayerId);
  PROPERTY(NodeName);
  PROPERTY(Settings, CPF_Edit);
  PROPERTY(NPC, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamNPCAnim_BaseArmLayerController) { PROPERTY(mArmIndex, CPF_Transient); }
IMPLEMENT_CLASS(UGloamNPCAnim_LeftArmLayerController) {}
IMPLEMENT_CLASS(UGloamNPCAnim_RightArmLayerController) {}
IMPLEMENT_CLASS(UGloamNPCAnim_HurtLayerController) {
  PROPERTY(HurtEffectTemplateA, CPF_Edit);
  PROPERTY(HurtEffectTemplateB, CPF_Edit);
  PROPERTY(HurtEffectTemplateC, CPF_Edit);
  PROPERTY(HurtEffectSocket1, CPF_Edit);
  PROPERTY(HurtEffectSocket2, CPF_Edit);
  PROPERTY(HurtEffectSocket3, CPF_Edit);
  PROPERTY(HurtEffectSocket4, CPF_Edit);
  PROPERTY(HurtEffectSocket5, CPF_Edit);
  PROPERTY(eLocId);
  PROPERTY(eOrientation);
  PROPERTY(eState);
}
IMPLEMENT_CLASS(UGloamNPCAnim_NoiseLayerController) {}
IMPLEMENT_CLASS(UGloamNPCAnim_UpperBodyLayerController) {}
IMPLEMENT_CLASS(UGloamNPCAnim_SpineLayerController) {
  PROPERTY(StanceTop);
  PROPERTY(fSpineWeight);
}

namespace {

// A name written in the code, made from its text once: the layers ask for theirs every frame.
template <size_t Length> struct FNameText {
  // Has to stay public: C++20 accepts a class type as a template argument only when its members
  // are public.
  TCHAR Text[Length];
  constexpr FNameText(const TCHAR (&_Text)[Length]) { std::copy_n(_Text, Length, Text); }
};
template <FNameText Text> const FName& Named() {
  // Each distinct text instantiates its own function and so its own static; later calls with that
  // text return the same reference.
  static const FName Name(Text.Text);
  return Name;
}

}  // namespace

// == Node records ======================================================================================

FGloamLayerNodeRecord* FindLayerNodeRecord(AGloamPawn_NPC* _NPC, FName _Node) {
  FAnimBlackboard* Board = _NPC && !_Node.IsNone() ? _NPC->GetAnimationInputBlackboard() : nullptr;
  if (!Board) return nullptr;
  const INT Entry = Board->FindEntry(GetAnimInputKey(_Node));
  // The bytes are about to be read as a record, so an entry stored under this key at another size
  // counts as no record at all. Callers take null to mean there is no such node.
  if (Entry == INDEX_NONE || Board->GetEntry(Entry).Size != (INT)sizeof(FGloamLayerNodeRecord)) return nullptr;
  return Board->Get<FGloamLayerNodeRecord>(Board->GetEntry(Entry).Offset);
}

// Reads the output blackboard, where FindLayerNodeRecord reads the input one. The const_cast is
// there for the getter alone; the state itself is handed out const.
const FGloamLayerNodeState* FindLayerNodeState(const AGloamPawn_NPC* _NPC, FName _Node) {
  FAnimBlackboard* Board = _NPC && !_Node.IsNone() ? const_cast<AGloamPawn_NPC*>(_NPC)->GetAnimationOutputBlackboard() : nullptr;
  if (!Board) return nullptr;
  const INT Entry = Board->FindEntry(GetAnimInputKey(_Node));
  if (Entry == INDEX_NONE || Board->GetEntry(Entry).Size != (INT)sizeof(FGloamLayerNodeState)) return nullptr;
  return Board->Get<FGloamLayerNodeState>(Board->GetEntry(Entry).Offset);
}

// == Base ==============================================================================================

UGloamNPCAnim_BaseLayerController::UGloamNPCAnim_BaseLayerController() {
  // Only the layers that publish variables tick, once play began.
  bTickComponent = 0;
}

void UGloamNPCAnim_BaseLayerController::Attach() {
  Super::Attach();
  NPC = Cast<AGloamPawn_NPC>(GetOwner());
  // A missing owner is not reported, only an owner of the wrong class. NPC stays null in both
  // cases, and the publishing, effect and node lookups test for that and do nothing.
  if (!NPC && GetOwner()) {
    FMapCheck::Add(MCTYPE_ERROR, this, *FString::Printf(TEXT("%s belongs on an NPC, not on %s"), *GetName(), *GetOwner()->GetName()),
                   MAPCHECK_Category, TEXT(""));
  }
  InitNodeName();
}

void UGloamNPCAnim_BaseLayerController::Detach() {
  Unsubscribe();
  // Effects go before NPC is cleared, because DetachEffect reaches the mesh through NPC and would
  // skip them afterwards.
  for (UParticleSystemComponent* Effect : ActiveEffects) DetachEffect(Effect);
  ActiveEffects.Empty();
  NPC = nullptr;
  Super::Detach();
}

void UGloamNPCAnim_BaseLayerController::DetachEffect(UParticleSystemComponent* _Effect) const {
  if (_Effect && NPC && NPC->Mesh) NPC->Mesh->DetachComponent(_Effect);
}

void UGloamNPCAnim_BaseLayerController::BeginDestroy() {
  // The hub's lists hold raw pointers to this layer, so it must be out of them before the object
  // dies, whether or not Detach ran. A second call returns at once because mSubscribedHub is then
  // null.
  Unsubscribe();
  Super::BeginDestroy();
}

void UGloamNPCAnim_BaseLayerController::Unsubscribe() {
  if (!mSubscribedHub) return;
  // Goes through the lists of all kinds instead of asking GetListenedKinds again, so removal does
  // not depend on a derived class's answer.
  for (TArray<IGloamNPCKindedListener*>& Listeners : mSubscribedHub->mKindedListeners) Listeners.RemoveItem(this);
  mSubscribedHub = nullptr;
}

void UGloamNPCAnim_BaseLayerController::BeginPlay() {
  Super::BeginPlay();
  UGloamNPCAnimComponent* Hub = NPC ? NPC->EnsureAnimComponent() : nullptr;
  // Beginning play twice with the same hub changes nothing here; a different hub first drops the
  // old subscription.
  if (Hub && Hub != mSubscribedHub) {
    Unsubscribe();
    TArray<BYTE> Kinds;
    GetListenedKinds(Kinds);
    for (BYTE Kind : Kinds) {
      // The kind is an index into the hub's lists, hence the bound. AddUniqueItem keeps a layer in
      // a list once even if its kinds repeat.
      if (Kind < UGloamNPCAnimComponent::NumKindedEventKinds) Hub->mKindedListeners[Kind].AddUniqueItem(this);
    }
    mSubscribedHub = Hub;
  }
  if (PublishesVariables()) bTickComponent = 1;
}

void UGloamNPCAnim_BaseLayerController::Tick(FLOAT /*_DeltaSeconds*/) {}

void UGloamNPCAnim_BaseLayerController::UpdateLayer(FLOAT _DeltaSeconds) {
  Weight.Advance(_DeltaSeconds);
  // Walks backwards so that removing an entry does not shift the ones still to be visited. Null
  // entries are removed along with completed effects.
  for (INT Index = ActiveEffects.Num() - 1; Index >= 0; --Index) {
    UParticleSystemComponent* Effect = ActiveEffects(Index);
    if (Effect && !Effect->bWasCompleted) continue;
    DetachEffect(Effect);
    ActiveEffects.Remove(Index);
  }
}

void UGloamNPCAnim_BaseLayerController::StopIfLayer(BYTE _Id, UBOOL _bBlend) {
  // A layer that something else has since taken over carries another id, so a late stop from the
  // earlier user leaves it alone.
  if (LayerId == _Id) Stop(_bBlend);
}

void UGloamNPCAnim_BaseLayerController::StartLayer(BYTE _Id) {
  LayerId = _Id;
  Weight.SetTarget(1.f, GetBlendSpeed());
}

// Leaves a play request in the slot node's record and blends the layer in. A null animation is
// written as the name None, and the layer starts even when the node has no record.
void UGloamNPCAnim_BaseLayerController::PlayAnim(UAnimSequence* _Anim, UBOOL _bLoop) {
  if (FGloamLayerNodeRecord* Record = FindLayerNodeRecord(NPC, NodeName)) {
    Record->mAnim = _Anim ? _Anim->SequenceName : FName();
    Record->mPlayRate = 1.f;
    Record->mBlendInTime = 0.f;
    Record->mBlendOutTime = 0.f;
    Record->mStartPosition = 0.f;
    // Both end modes are cleared first, or a record last played looping would carry Loop and
    // StopAtEnd together.
    Record->mFlags &= ~(FGloamLayerNodeRecord::LAYERNODE_Loop | FGloamLayerNodeRecord::LAYERNODE_StopAtEnd);
    Record->mFlags |= _bLoop ? FGloamLayerNodeRecord::LAYERNODE_Loop : FGloamLayerNodeRecord::LAYERNODE_StopAtEnd;
    Record->mFlags |= FGloamLayerNodeRecord::LAYERNODE_PlayRequest;
  }
  StartLayer(LAYER_PlayAnim);
}

UParticleSystemComponent* UGloamNPCAnim_BaseLayerController::SpawnEffectAtSocket(UParticleSystem* _Template, FName _Socket) {
  if (!NPC || !NPC->Mesh) return nullptr;
  auto* Effect = ConstructObject<UParticleSystemComponent>(this);
  NPC->Mesh->AttachComponentToSocket(Effect, _Socket);
  if (_Template) Effect->WarmupTime = _Template->WarmupTime;
  Effect->SetTemplate(_Template);
  Effect->ActivateSystem();
  // Keeping it listed is what gets it detached: UpdateLayer does so once it has completed, and
  // Detach takes whatever is still running.
  ActiveEffects.AddItem(Effect);
  return Effect;
}

// Ramps down at the blend speed, or cuts to 0 at once. LayerId is left as it was, and StartCheck
// relies on that to tell which layer was stopped.
void UGloamNPCAnim_BaseLayerController::Stop(UBOOL _bBlend) {
  if (_bBlend) Weight.SetTarget(0.f, GetBlendSpeed());
  else Weight.SetNow(0.f);
}

void UGloamNPCAnim_BaseLayerController::PublishFloat(FName _Name, FLOAT _Value) const {
  if (FAnimBlackboard* Board = NPC ? NPC->GetAnimationInputBlackboard() : nullptr) Board->SetFloat(GetAnimInputKey(_Name), _Value);
}

void UGloamNPCAnim_BaseLayerController::PublishInt(FName _Name, INT _Value) const {
  if (FAnimBlackboard* Board = NPC ? NPC->GetAnimationInputBlackboard() : nullptr) Board->SetInt(GetAnimInputKey(_Name), _Value);
}

void UGloamNPCAnim_BaseLayerController::RestartNode(FName _Node) const {
  if (FGloamLayerNodeRecord* Record = FindLayerNodeRecord(NPC, _Node)) Record->mFlags |= FGloamLayerNodeRecord::LAYERNODE_Restart;
}

// A notify belongs to this layer if it is the layer's fixed end name or, with _bSlotToo, the name
// of what the slot node reports as playing. None is refused first, since a slot that plays nothing
// would otherwise match it.
UBOOL UGloamNPCAnim_BaseLayerController::IsOwnAnimEnd(FName _NotifyName, UBOOL _bSlotToo) const {
  if (_NotifyName.IsNone()) return FALSE;
  if (_NotifyName == GetAnimEndNotifyName()) return TRUE;
  if (!_bSlotToo) return FALSE;
  const FGloamLayerNodeState* State = FindLayerNodeState(NPC, NodeName);
  return State && State->mPlaying == _NotifyName;
}

// == Arms ==============================================================================================

void UGloamNPCAnim_BaseArmLayerController::BeginPlay() {
  mArmIndex = -1;
  Super::BeginPlay();
}

void UGloamNPCAnim_BaseArmLayerController::GetListenedKinds(TArray<BYTE>& _Out) const {
  _Out.AddItem(1);
  _Out.AddItem(7);
}

void UGloamNPCAnim_LeftArmLayerController::InitNodeName() { NodeName = Named<"//LeftArmLayer/CustomSlot">(); }
FName UGloamNPCAnim_LeftArmLayerController::GetAnimEndNotifyName() const { return Named<"LeftArmLayerAnimEnd">(); }

void UGloamNPCAnim_LeftArmLayerController::GetListenedKinds(TArray<BYTE>& _Out) const {
  Super::GetListenedKinds(_Out);
  _Out.AddItem(2);
}

void UGloamNPCAnim_LeftArmLayerController::Tick(FLOAT _DeltaSeconds) {
  // The ramp advances before it is published, so the tree gets this frame's weight and not the
  // last one's.
  UpdateLayer(_DeltaSeconds);
  PublishFloat(Named<"fLeftArmLayerWeight">(), Weight.Current);
}

void UGloamNPCAnim_LeftArmLayerController::OnNPCEvent(const FGloamNPCKindedEvent& _Event) {
  // Kinds 1 and 7 also arrive, through the base class's list, and change nothing here.
  if (_Event.mKind != 2) return;
  // Gives up the id of any clip played through PlayAnim. A layered request still watching for
  // LAYER_PlayAnim then ends itself, and its StopIfLayer id no longer matches.
  LayerId = LAYER_None;
  Weight.SetNow(1.f);
  RestartNode(Named<"//LeftArmLayerRoot">());
}

void UGloamNPCAnim_LeftArmLayerController::OnAnimEnd(FName _NotifyName) {
  if (IsOwnAnimEnd(_NotifyName, TRUE)) Weight.SetNow(0.f);
}

// Returns a weight of 1 with the point where the world blocks the line from upper arm to hand, or
// 0 when it is clear. _OutLocation is written only in the first case, so callers must check the
// weight.
FLOAT UGloamNPCAnim_LeftArmLayerController::GetHandBlockTarget(FVector& _OutLocation) const {
  UWorld* World = NPC ? NPC->GetWorld() : nullptr;
  if (!World || !NPC->Mesh || !NPC->mbLeftHandIK) return 0.f;
  const FVector UpperArm = NPC->Mesh->GetBoneLocation(Named<"Bone-L-UpperArm">());
  const FVector Hand = NPC->Mesh->GetBoneLocation(Named<"Bone-L-Hand">());
  FCheckResult Hit(1.f);
  // SingleLineCheck takes the end before the start and returns nonzero when nothing was hit.
  if (World->SingleLineCheck(Hit, NPC, Hand, UpperArm, TRACE_World)) return 0.f;
  _OutLocation = Hit.Location;
  return 1.f;
}

void UGloamNPCAnim_RightArmLayerController::InitNodeName() { NodeName = Named<"//RightArmLayer/CustomSlot">(); }
FName UGloamNPCAnim_RightArmLayerController::GetAnimEndNotifyName() const { return Named<"RightArmLayerAnimEnd">(); }

void UGloamNPCAnim_RightArmLayerController::Tick(FLOAT _DeltaSeconds) {
  UpdateLayer(_DeltaSeconds);
  PublishFloat(Named<"fRightArmLayerWeight">(), Weight.Current);
}

void UGloamNPCAnim_RightArmLayerController::OnAnimEnd(FName _NotifyName) {
  if (IsOwnAnimEnd(_NotifyName, TRUE)) Weight.SetNow(0.f);
}

// == Hurt ==============================================================================================

FName UGloamNPCAnim_HurtLayerController::GetAnimEndNotifyName() const { return Named<"HurtLayerAnimEnd">(); }

void UGloamNPCAnim_HurtLayerController::GetListenedKinds(TArray<BYTE>& _Out) const {
  for (BYTE Kind : {BYTE(1), BYTE(2), BYTE(8), BYTE(4)}) _Out.AddItem(Kind);
}

void UGloamNPCAnim_HurtLayerController::Tick(FLOAT _DeltaSeconds) {
  UpdateLayer(_DeltaSeconds);
  PublishFloat(Named<"HurtLayer_fWeight">(), Weight.Current);
  // The state ids go out each tick beside the weight, so an event only has to set the members.
  PublishInt(Named<"HurtLayer_eState">(), eState);
  PublishInt(Named<"HurtLayer_eLocId">(), eLocId);
  PublishInt(Named<"HurtLayer_eOrientation">(), eOrientation);
}

void UGloamNPCAnim_HurtLayerController::OnNPCEvent(const FGloamNPCKindedEvent& _Event) {
  static const FName RootName(TEXT("//HurtLayerRoot"));
  switch (_Event.mKind) {
    case 2:
      Weight.SetNow(1.f);
      eState = STATE_Hurt;
      RestartNode(RootName);
      break;
    case 8:
      eLocId = _Event.mLocId;
      eOrientation = _Event.mOrientation;
      Weight.SetNow(1.f);
      eState = STATE_Hit;
      RestartNode(RootName);
      break;
    case 4:
      // Five effects come from three templates, B and C being used at two sockets each. The
      // returned components can be ignored because ActiveEffects tracks them; the layer's weight
      // is not touched.
      SpawnEffectAtSocket(HurtEffectTemplateA, HurtEffectSocket3);
      SpawnEffectAtSocket(HurtEffectTemplateB, HurtEffectSocket2);
      SpawnEffectAtSocket(HurtEffectTemplateC, HurtEffectSocket1);
      SpawnEffectAtSocket(HurtEffectTemplateB, HurtEffectSocket5);
      SpawnEffectAtSocket(HurtEffectTemplateC, HurtEffectSocket4);
      break;
    default:
      break;
  }
}

void UGloamNPCAnim_HurtLayerController::OnAnimEnd(FName _NotifyName) {
  // FALSE means that only the layer's own end name counts here, not the clip in a slot.
  if (IsOwnAnimEnd(_NotifyName, FALSE)) Weight.SetNow(0.f);
}

// == Noise, upper body =================================================================================

FName UGloamNPCAnim_NoiseLayerController::GetAnimEndNotifyName() const { return Named<"NoiseLayerAnimEnd">(); }

void UGloamNPCAnim_NoiseLayerController::Tick(FLOAT _DeltaSeconds) {
  UpdateLayer(_DeltaSeconds);
  PublishFloat(Named<"fNoiseLayerWeight">(), Weight.Current);
}

void UGloamNPCAnim_NoiseLayerController::OnAnimEnd(FName _NotifyName) {
  if (IsOwnAnimEnd(_NotifyName, FALSE)) Weight.SetNow(0.f);
}

void UGloamNPCAnim_UpperBodyLayerController::InitNodeName() { NodeName = Named<"//UpperBodyLayer/CustomSlot">(); }
FName UGloamNPCAnim_UpperBodyLayerController::GetAnimEndNotifyName() const { return Named<"UpperBodyLayerAnimEnd">(); }

void UGloamNPCAnim_UpperBodyLayerController::Tick(FLOAT _DeltaSeconds) {
  UpdateLayer(_DeltaSeconds);
  PublishFloat(Named<"fUpperBodyLayerWeight">(), Weight.Current);
}

void UGloamNPCAnim_UpperBodyLayerController::OnAnimEnd(FName _NotifyName) {
  if (IsOwnAnimEnd(_NotifyName, TRUE)) Stop(FALSE);
}

// == Spine =============================================================================================

void UGloamNPCAnim_SpineLayerController::InitNodeName() { NodeName = Named<"//SpineLayer/CustomSlot">(); }
FName UGloamNPCAnim_SpineLayerController::GetAnimEndNotifyName() const { return Named<"SpineLayerAnimEnd">(); }

void UGloamNPCAnim_SpineLayerController::GetListenedKinds(TArray<BYTE>& _Out) const {
  for (BYTE Kind : {BYTE(1), BYTE(3), BYTE(7), BYTE(10), BYTE(9), BYTE(12), BYTE(13)}) _Out.AddItem(Kind);
}

// Fills a fixed entry instead of adding one on top. StanceTop can only rise here, and overridable
// entries below lose Active so that a later pop skips them. With 1 overridable and 2 not, pushing
// 3 deactivates 1, and PopStance then lands on 2.
UBOOL UGloamNPCAnim_SpineLayerController::PushStance(INT _Index, BYTE _Id, UBOOL _bOverridable, FLOAT _Weight) {
  // The hit reactions pass their own index: one past the four entries would write outside them.
  if (_Index < 0 || _Index >= NumStances) return FALSE;
  FStanceEntry& Entry = Stances[_Index];
  Entry.mLayerId = _Id;
  Entry.mFlags = STANCE_Active | (_bOverridable ? STANCE_Overridable : 0);
  Entry.mWeight.SetNow(_Weight);
  if (StanceTop < _Index) StanceTop = (BYTE)_Index;
  for (INT Below = 0; Below < _Index; ++Below) {
    if (Stances[Below].mFlags & STANCE_Overridable) Stances[Below].mFlags &= ~STANCE_Active;
  }
  return TRUE;
}

void UGloamNPCAnim_SpineLayerController::PopStance() {
  Stances[StanceTop].mFlags &= ~STANCE_Active;
  // Steps down past inactive entries and stops at 0 at the latest, where Tick lets the layer go.
  while (StanceTop > 0) {
    --StanceTop;
    if (Stances[StanceTop].mFlags & STANCE_Active) break;
  }
}

void UGloamNPCAnim_SpineLayerController::Tick(FLOAT _DeltaSeconds) {
  UpdateLayer(_DeltaSeconds);
  FStanceEntry& Top = Stances[StanceTop];
  // Entry 0 never drives the layer.
  if (StanceTop > 0 && (Top.mFlags & STANCE_Active)) {
    LayerId = Top.mLayerId;
    Weight.SetTarget(1.f, GetBlendSpeed());
    Top.mWeight.Advance(_DeltaSeconds);
    // Both ramps scale the result: a stance at 0.5 in a layer at 0.8 gives 0.4.
    fSpineWeight = Top.mWeight.Current * Weight.Current;
  } else {
    Stop(FALSE);
    fSpineWeight = Weight.Current;
  }
  // Event kind 9 sets the target of this ramp, but it moves only here, whether or not a stance is
  // active.
  if (UGloamNPCAnimComponent* Hub = NPC ? NPC->mAnimComponent : nullptr) Hub->mSpineRamp.Advance(_DeltaSeconds);
  PublishFloat(Named<"fSpineLayerWeight">(), fSpineWeight);
}

// Brings the layer in only from a target of 0, and only if the tree reports the MoveStart or
// Investigate node as playing. Any other id leaves Node at None, which finds no state. The
// remaining cases, a layer already heading for 1 included, end in a cut to 0.
void UGloamNPCAnim_SpineLayerController::StartCheck() {
  if (Weight.Target == 0.f) {
    FName Node;
    if (LayerId == LAYER_MoveStart) Node = Named<"//SpineLayer/MoveStart">();
    else if (LayerId == LAYER_Investigate) Node = Named<"//SpineLayer/Investigate">();
    const FGloamLayerNodeState* State = FindLayerNodeState(NPC, Node);
    if (State && !State->mPlaying.IsNone()) {
      Weight.SetTarget(1.f, GetBlendSpeed());
      RestartNode(Named<"//SpineLayerRoot">());
      return;
    }
  }
  Stop(FALSE);
}

void UGloamNPCAnim_SpineLayerController::OnNPCEvent(const FGloamNPCKindedEvent& _Event) {
  UGloamNPCAnimComponent* Hub = NPC ? NPC->mAnimComponent : nullptr;
  switch (_Event.mKind) {
    case 5:
      LayerId = LAYER_Investigate;
      StartCheck();
      break;
    case 7:
      if (_Event.mbFromBehind) {
        // The value is handed over only while entry 2 is nearly faded out, so a repeat in
        // mid-blend does not change it under a visible pose.
        if (Stances[2].mWeight.Current < 0.2f) {
          if (FGloamLayerNodeRecord* Record = FindLayerNodeRecord(NPC, Named<"//SpineStanceNodeMostRelevant">())) {
            Record->mValue = _Event.mValue;
            // Clears bit 0 and sets bit 2, leaving the others: 0x3 becomes 0x6.
            Record->mFlags2 = (Record->mFlags2 & ~0x1u) | 0x4u;
          }
        }
        Stances[2].mWeight.SetTarget(1.f, 1.f);
        Weight.SetNow(1.f);
      } else {
        Stances[2].mWeight.SetTarget(0.f, 1.f);
      }
      break;
    case 9:
      if (Hub) {
        // Rises at five times the speed it falls with, 260 against 52.
        if (_Event.mbFromBehind) Hub->mSpineRamp.SetTarget(52.f, 260.f);
        else Hub->mSpineRamp.SetTarget(0.f, 52.f);
      }
      break;
    case 10:
      if (Hub) Hub->mSpineParameter = _Event.mFloatValue;
      break;
    // Listed so that it does not reach the default case, which would run StartCheck; kinds 1 and 3
    // do go there.
    case 12:
      break;
    case 13:
      PopStance();
      break;
    default:
      StartCheck();
      break;
  }
}

void UGloamNPCAnim_SpineLayerController::OnAnimEnd(FName _NotifyName) {
  // Pops instead of cutting the weight, so a stance further down can take over at the next Tick.
  if (IsOwnAnimEnd(_NotifyName, TRUE)) PopStance();
}
