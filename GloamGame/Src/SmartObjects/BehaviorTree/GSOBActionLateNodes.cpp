/*
 * Carries out the late action nodes of a smart object's behaviour tree: showing meshes, swapping
 * materials, starting and stopping effects, playing hit and physics reactions, and waiting. Apart
 * from the wait, the nodes do their work in one Perform call, reading the event from the root
 * frame of the execution stack and the settings from the owner's definition. Particle effects
 * share a pool: the owner keeps each component under a name, which is how a later node finds it to
 * stop it. The wait node keeps its progress in its stack frame, filled at the start and advanced
 * on each tick.
 */
#include "BehaviorTree/GSOBActionLateNodes.h"

#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectPools.h"
#include "GSOBreakable.h"
#include "GloamCommandManager.h"
#include "GloamFXEvent.h"
#include "GloamFlameComponent.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "UnLightComponent.h"
#include "GloamSmartObject.h"
#include "GloamSurfaceTypes.h"
#include "UnAudioComponent.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGSOBActionSetMeshVisibilityNode) {
  // Suppresses the show or hide command alone. The mesh itself is switched in either case.
  PROPERTY_BOOL(mNoStateCommand, CPF_Edit);
  PROPERTY_BOOL(mVisible, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionSetMeshMaterialNode) { PROPERTY(mMaterialOptionName, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionSetupFXGroupNode) {
  PROPERTY(mGroupName, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionPlayFXEventNode) {
  PROPERTY(mFXEventName, CPF_Edit);
  PROPERTY(mFXEventNumber, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionPlaySurfaceDependantEventNode) { PROPERTY_INT(mFlags, CPF_Edit); }
IMPLEMENT_STRUCT(FGSOPhysicSurfaceEntry, GloamGame) {
  PROPERTY(mSound);
  PROPERTY(mParticle);
}
IMPLEMENT_CLASS(UGSOBActionPlayPhysicEventNode) {
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mSurfaceEntries, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionWaitNode) {
  PROPERTY(mWaitId, CPF_Edit);
  PROPERTY(mWaitTime, CPF_Edit);
}

namespace {

AGloamSmartObject* GetOwnerSmartObject(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<AGloamSmartObject>(_Instance->GetOwnerActor()) : nullptr;
}

// The event that started the flow is kept in the root frame, so nodes further down read it there
// instead of being handed it.
const FGloamSmartObjectEvent* GetFlowEvent(const UGSOBehaviorExecutionStack* _Stack) {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return Root ? Root->Event : nullptr;
}

// Where a hit or a physic reaction happened; FALSE for other events.
UBOOL GetEventPlace(const FGloamSmartObjectEvent* _Event, FVector& _OutLocation, FVector& _OutDirection) {
  // On FALSE the two outputs are left untouched. PlayFXEvent relies on this: it fills in the
  // owner's location first and keeps it when there is no place.
  if (!_Event) return FALSE;
  switch (_Event->GetEventKind()) {
    case SOEVENTKIND_Hit: {
      const auto* Hit = static_cast<const FGloamSmartObjectHitEvent*>(_Event);
      _OutLocation = Hit->mHitDescription.HitLocation;
      _OutDirection = Hit->mHitDescription.HitNormal;
      return TRUE;
    }
    case SOEVENTKIND_PhysicReaction: {
      const auto* Reaction = static_cast<const FGloamSmartObjectPhysicReactionEvent*>(_Event);
      _OutLocation = Reaction->mHitDescription.HitLocation;
      // A physics reaction gives the direction of the hit, whereas a hit gives the normal of the
      // surface, so effects turned by this value are oriented differently for the two kinds.
      _OutDirection = Reaction->mHitDescription.HitDirection;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

UGloamSmartObjectPoolsManager* GetPools() { return GCurrentGameInfo ? GCurrentGameInfo->SmartObjectPoolsManager : nullptr; }

// The pooled component under the key goes back to the pool.
void StopPooledParticle(AGloamSmartObject* _Owner, FName _Key) {
  UParticleSystemComponent* Component = _Owner->FindPooledParticle(_Key);
  if (!Component) return;
  // The order matters: the effect is stopped, then the owner forgets the key, and the component
  // goes back to the pool last. Released earlier, it could be handed out again while this owner
  // still had it registered.
  Component->DeactivateSystem();
  _Owner->UnregisterPooledParticle(_Key);
  if (UGloamSmartObjectPoolsManager* Pools = GetPools()) Pools->ReleaseParticleComponent(Component);
}

UParticleSystemComponent* StartPooledParticle(AGloamSmartObject* _Owner, UParticleSystem* _Template, FName _Key) {
  UGloamSmartObjectPoolsManager* Pools = GetPools();
  // The new component is acquired before the old one is stopped. With no pool, no template or no
  // component to be had, the function leaves here and an effect already running under the key goes
  // on.
  UParticleSystemComponent* Component = Pools && _Template ? Pools->AcquireParticleComponent(_Owner) : nullptr;
  if (!Component) return nullptr;
  // One effect per key: a second start replaces the first.
  StopPooledParticle(_Owner, _Key);
  _Owner->RegisterPooledParticle(_Key, Component);
  Component->SetTemplate(_Template);
  // The component is returned with its template set but not yet started. The caller places it and
  // then calls ActivateSystem.
  return Component;
}

UGloamSmartObjectInstanceDefinition* GetInstanceDefinition(AGloamSmartObject* _Owner) {
  // Gives null for a null owner as well as for a definition of another class, so callers need to
  // test only the result.
  return _Owner ? Cast<UGloamSmartObjectInstanceDefinition>(_Owner->GetDefinition()) : nullptr;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Meshes.

FString UGSOBActionSetMeshVisibilityNode::GetDebugText() const {
  return FString::Printf(TEXT("%s, %d, %d"), *Super::GetDebugText(), mVisible ? 1 : 0, mNoStateCommand ? 1 : 0);
}

void UGSOBActionSetMeshVisibilityNode::Perform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Asks for the interface, not the class, so an owner that is not an AGloamSmartObject can be
  // served too.
  IGloamSmartObjectInterface* Owner = _Instance ? InterfaceCast<IGloamSmartObjectInterface>(_Instance->GetOwnerActor()) : nullptr;
  UPrimitiveComponent* Mesh = Owner ? Owner->GetMesh(GetActionGroup(_Instance, _Stack, nullptr)) : nullptr;
  if (!Mesh) return;
  Mesh->SetHiddenGame(!mVisible);
  if (!mNoStateCommand) {
    // The mesh has already been switched by now. The command comes in addition, and without a
    // command manager it is simply left out.
    if (UGloamCommandManager* Commands = UGloamCommandManager::Get()) {
      if (mVisible) Commands->AddCommand(FGloamMeshShowCommand(Mesh), 0.f);
      else Commands->AddCommand(FGloamMeshHideCommand(Mesh), 0.f);
    }
  }
  return;
}

FString UGSOBActionSetMeshMaterialNode::GetDebugText() const {
  return FString::Printf(TEXT("%s, \"%s\""), *Super::GetDebugText(), *mMaterialOptionName.ToString());
}

void UGSOBActionSetMeshMaterialNode::Perform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AGloamSmartObject* Owner = GetOwnerSmartObject(_Instance);
  if (!Owner) return;
  const FName Target = GetActionGroup(_Instance, _Stack, nullptr);
  auto* Mesh = Cast<UMeshComponent>(Owner->GetMesh(Target));
  const UGloamSmartObjectInstanceDefinition* Definition = GetInstanceDefinition(Owner);
  const FGSOMaterialOptionGroup* Group = Definition ? Definition->FindMaterialOptionGroup(Target) : nullptr;
  if (!Mesh || !Group) return;
  // Taken by reference, so the writes below go straight into the component's own list.
  TArray<UMaterialInterface*>& Materials = Mesh->Materials;
  for (const FGSOMaterialOptionEntry& Entry : Group->mEntries) {
    // One option may cover several slots, so the loop does not stop at the first match. If two
    // matching entries name the same slot, the later one wins.
    if (Entry.mOptionName != mMaterialOptionName || Entry.mMaterialSlot < 0) continue;
    // The list grows just far enough to hold the slot. With one material and slot 3, it adds 3 + 1
    // - 1 = 3 null entries, giving four: slots 1 and 2 stay null and slot 3 is set on the next
    // line.
    if (Materials.Num() <= Entry.mMaterialSlot) Materials.AddZeroed(Entry.mMaterialSlot + 1 - Materials.Num());
    Materials(Entry.mMaterialSlot) = Entry.mMaterial;
  }
  return;
}

// ----------------------------------------------------------------------------------------------
// Effect groups and events.

FString UGSOBActionSetupFXGroupNode::GetDebugText() const {
  return FString::Printf(TEXT("%s, \"%s\", %d"), *Super::GetDebugText(), *mGroupName.ToString(), (mFlags & GSOFXNODE_On) ? 1 : 0);
}

void UGSOBActionSetupFXGroupNode::PlayParticle(AGloamSmartObject* _Owner, const UGSOComponentInstanceParticleSystemDescriptor* _Descriptor,
                                               const FGloamSmartObjectEvent* _Event) const {
  // The descriptor's name is the pool key, so a later run of the node with the On flag cleared
  // finds and stops the same effect.
  const FName Key = _Descriptor->mNameId;
  if (!(mFlags & GSOFXNODE_On)) {
    StopPooledParticle(_Owner, Key);
    return;
  }
  UParticleSystemComponent* Component = StartPooledParticle(_Owner, _Descriptor->mTemplate, Key);
  if (!Component) return;
  // Pooled components are used again, so the scale is set each time instead of trusting what an
  // earlier use left.
  Component->Scale = 1.f;
  FVector Location;
  FVector Direction;
  FRotator Rotation = _Owner->Rotation;
  // Three sources are tried in turn: the place of the event if the flag asks for it and the event
  // has one, then the descriptor's socket on a skeletal main mesh, then the mesh's origin or the
  // owner's location. In the last case the rotation stays the owner's, unless the socket call has
  // changed it.
  if ((mFlags & GSOFXNODE_AtEventLocation) && GetEventPlace(_Event, Location, Direction)) {
    Rotation = Direction.Rotation();
  } else {
    auto* Mesh = Cast<USkeletalMeshComponent>(_Owner->GetMainMesh());
    if (!Mesh || _Descriptor->mSocketName.IsNone() || !Mesh->GetSocketWorldLocationAndRotation(_Descriptor->mSocketName, Location, &Rotation)) {
      UPrimitiveComponent* Main = _Owner->GetMainMesh();
      Location = Main ? Main->GetOrigin() : _Owner->Location;
    }
  }
  // The location worked out above is in world space. Without the absolute flags the component
  // would take it as relative to what it is attached to.
  Component->AbsoluteTranslation = TRUE;
  Component->AbsoluteRotation = TRUE;
  // The offset is added along the world axes and does not turn with the rotation: (100, 0, 50)
  // plus (0, 0, 10) is (100, 0, 60) whichever way the effect faces.
  Component->Translation = Location + _Descriptor->mLocationOffset;
  Component->Rotation = Rotation + _Descriptor->mRotationOffset;
  Component->ActivateSystem();
}

void UGSOBActionSetupFXGroupNode::SwitchLight(AGloamSmartObject* _Owner, FName _DescriptorName) const {
  // A contained object's lights stay as its container keeps them.
  FGSOPropertyHandle Contained;
  // The value's type is checked before the cast, because a property of this name could hold
  // something other than a bool. An object without the property is treated as not contained.
  if (_Owner->FindProperty(Contained, FName(NAME_mIsContained), NAME_None) && Contained.Value &&
      Contained.Value->GetType() == GSOPROP_Bool && static_cast<const FGSOPropertyBool*>(Contained.Value)->Value) {
    return;
  }
  // The descriptors carry no light settings of their own here: the light is switched.
  if (auto* Light = Cast<ULightComponent>(_Owner->FindComponentByName(_DescriptorName))) Light->SetEnabled((mFlags & GSOFXNODE_On) != 0);
}

void UGSOBActionSetupFXGroupNode::Perform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AGloamSmartObject* Owner = GetOwnerSmartObject(_Instance);
  const UGloamSmartObjectInstanceDefinition* Definition = GetInstanceDefinition(Owner);
  // This also covers a missing owner, for which the definition is null, so Owner can be used
  // freely below.
  if (!Definition) return;
  const FGloamSmartObjectEvent* Event = GetFlowEvent(_Stack);
  for (UGSOComponentInstanceDescriptor* Descriptor : Definition->mInstanceDescriptorList) {
    auto* Effect = Cast<UGSOComponentInstanceFXGroupDescriptor>(Descriptor);
    // The name picks a whole group: each descriptor that carries it is switched, and its class
    // decides how. Classes other than particle, light and flame are passed over.
    if (!Effect || Effect->mFXGroupId != mGroupName) continue;
    if (auto* Particle = Cast<UGSOComponentInstanceParticleSystemDescriptor>(Effect)) {
      PlayParticle(Owner, Particle, Event);
    } else if (Effect->IsA(UGSOComponentInstanceLightDescriptor::StaticClass())) {
      SwitchLight(Owner, Effect->mNameId);
    } else if (Effect->IsA(UGSOComponentInstanceFlameDescriptor::StaticClass())) {
      // Lights and flames are components the owner already has, found by the descriptor's name.
      // Unlike particles, they are not taken from the pool.
      if (auto* Flame = Cast<UGloamFlameComponent>(Owner->FindComponentByName(Effect->mNameId))) Flame->eventSetEnabled((mFlags & GSOFXNODE_On) ? TRUE : FALSE);
    }
  }
  return;
}

FString UGSOBActionPlayFXEventNode::GetDebugText() const {
  return FString::Printf(TEXT("%s, \"%s\""), *Super::GetDebugText(), *mFXEventName.ToString());
}

void UGSOBActionPlayFXEventNode::Perform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AGloamSmartObject* Owner = GetOwnerSmartObject(_Instance);
  if (!Owner) return;
  // A built object's descriptors are those of the definition its instance definition came from.
  UGloamSmartObjectDefinition* Source = Owner->GetDefinition();
  if (auto* Built = Cast<UGloamSmartObjectInstanceDefinition>(Source)) Source = Built->mEditionDefinition;
  TArray<UGSOComponentDescriptor*> Descriptors;
  if (auto* Template = Cast<UGloamSmartObjectTemplateDefinition>(Source)) Descriptors = Template->mComponentDescriptorList;
  if (auto* Variation = Cast<UGloamSmartObjectVariationDefinition>(Source)) {
    // A variation starts from its template's descriptors and adds its own after them. Both lists
    // are searched below, so an entry matched in each plays twice.
    if (Variation->mDefinitionTemplate) Descriptors = Variation->mDefinitionTemplate->mComponentDescriptorList;
    Descriptors.Append(Variation->mComponentDescriptorList);
  }
  const FGloamSmartObjectEvent* Event = GetFlowEvent(_Stack);
  // The name is used twice: as it stands to find the descriptor, and here joined with the number
  // to find the entry in it. With name Spark and number 3, the descriptor must be called Spark and
  // the entry must have the id Spark with number 3.
  const FName Wanted(*mFXEventName.GetNameString(), mFXEventNumber);
  for (UGSOComponentDescriptor* Descriptor : Descriptors) {
    auto* List = Cast<UGSOComponentFXEventDescriptor>(Descriptor);
    if (!List || List->mNameId != mFXEventName) continue;
    for (const FGSOFXEventEntry& Entry : List->mFXEvents) {
      // There is no break after a match, so several entries with the same id all play.
      if (Entry.mEventId != Wanted) continue;
      FVector Location = Owner->Location;
      FRotator Rotation = Owner->Rotation;
      FVector Direction;
      // The event's place replaces the owner's when the flag is set and the event has one.
      // Otherwise the values set above remain.
      if ((mFlags & 0x1) && GetEventPlace(Event, Location, Direction)) Rotation = Direction.Rotation();
      if (AGloamFXEvent* Effect = AGloamFXEvent::SpawnFXEvent(Owner->GetWorld(), Entry.mFXEvent, Location, Rotation, Owner)) Effect->Start();
    }
  }
  return;
}

FString UGSOBActionPlaySurfaceDependantEventNode::GetDebugText() const {
  return FString::Printf(TEXT("%s, %d"), *Super::GetDebugText(), (mFlags & 0x1) ? 1 : 0);
}

void UGSOBActionPlaySurfaceDependantEventNode::Perform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FGloamSmartObjectEvent* Event = GetFlowEvent(_Stack);
  // Other kinds of event end here, which is what makes the cast to a hit event below valid.
  if (!Event || Event->GetEventKind() != SOEVENTKIND_Hit) return;
  const auto* Hit = static_cast<const FGloamSmartObjectHitEvent*>(Event);
  // The effects table comes with the hit, not from the node, so what is played depends on what
  // struck the object. A hit without such a table plays nothing.
  auto* Table = Cast<UGloamSurfaceDependentEvent>(Hit->mHitDescription.ImpactEffects);
  if (!Table) return;
  auto* Surface = Cast<UPhysicalMaterial>(Hit->mHitDescription.PhysMaterial);
  FSurfaceEffectRow Row;
  GetSurfaceTypeEntry(Surface, Table, Row);
  FSurfaceDependentEffectArgs Args;
  Args.Table = Table;
  Args.Location = Hit->mHitDescription.HitLocation;
  Args.Normal = Hit->mHitDescription.HitNormal;
  Args.Instigator = Hit->mHitDescription.mInstigator;
  Args.Owner = _Instance ? _Instance->GetOwnerActor() : nullptr;
  Args.Surface = Surface;
  // The flag picks between two ways of playing the same row. The event's value is passed on as
  // intensity only for the first.
  if (mFlags & 0x1) {
    Args.Intensity = Hit->mEventValue;
    PlaySurfaceDependentEffect(Args, Row);
  } else {
    PlaySurfaceDependentEvent(Args, Row);
  }
  return;
}

// ----------------------------------------------------------------------------------------------
// Physics events.

UBOOL UGSOBActionPlayPhysicEventNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  // A missing event reads as -1, which is neither of the two accepted kinds. Refusing here keeps
  // the node from starting on events it has nothing to play for.
  const INT Kind = _Event ? _Event->GetEventKind() : -1;
  return (Kind == SOEVENTKIND_Hit || Kind == SOEVENTKIND_PhysicReaction) && Super::CanStart(_Instance, _Event);
}

FString UGSOBActionPlayPhysicEventNode::GetDebugText() const {
  return FString::Printf(TEXT("%s, %d"), *Super::GetDebugText(), (mFlags & 0x1) ? 1 : 0);
}

BYTE UGSOBActionPlayPhysicEventNode::ChooseSoundKind(const FGloamSmartObjectEvent* _Event) {
  // Anything that is not a physics reaction counts as a hit, a missing event included. Perform
  // therefore tests the event again before it reads hit data.
  if (!_Event || _Event->GetEventKind() != SOEVENTKIND_PhysicReaction) return GSOPHYSSOUND_Hit;
  switch (static_cast<const FGloamSmartObjectPhysicReactionEvent*>(_Event)->mPhysicReaction) {
    case 0: return GSOPHYSSOUND_Break;
    case 1: return GSOPHYSSOUND_Push;
    case 2: return GSOPHYSSOUND_Wobble;
    case 3:
    // Reactions 3 and 4 share the slide entry.
    case 4: return GSOPHYSSOUND_Slide;
    // Lies outside the valid kinds, so Perform stops on it and the name lookups return null.
    default: return 255;
  }
}

const TCHAR* UGSOBActionPlayPhysicEventNode::GetAudioName(BYTE _Kind) {
  // Indexed by the sound kind, so the order of the names must follow the enum's. The particle
  // names below keep the same order and have to change along with these.
  static const TCHAR* const Names[GSOPHYSSOUND_Count] = {TEXT("BreakAudio"), TEXT("PushAudio"), TEXT("WobbleAudio"), TEXT("SlideAudio"),
                                                        TEXT("HitAudio")};
  return _Kind < GSOPHYSSOUND_Count ? Names[_Kind] : nullptr;
}

const TCHAR* UGSOBActionPlayPhysicEventNode::GetParticleName(BYTE _Kind) {
  static const TCHAR* const Names[GSOPHYSSOUND_Count] = {TEXT("BreakParticle"), TEXT("PushParticle"), TEXT("WobbleParticle"),
                                                        TEXT("SlideParticle"), TEXT("HitParticle")};
  return _Kind < GSOPHYSSOUND_Count ? Names[_Kind] : nullptr;
}

void UGSOBActionPlayPhysicEventNode::PlayPooledParticle(AGloamSmartObject* _Owner, UParticleSystem* _Template, const FVector& _LocationOffset,
                                                        const FRotator& _Rotation, FName _Key) const {
  // With the flag cleared the node is a stop node: it ends the effect under the key and ignores
  // the template and the placement.
  if (!(mFlags & 0x1)) {
    StopPooledParticle(_Owner, _Key);
    return;
  }
  UParticleSystemComponent* Component = StartPooledParticle(_Owner, _Template, _Key);
  if (!Component) return;
  Component->Translation = _LocationOffset;
  Component->Rotation = _Rotation;
  Component->ActivateSystem();
}

void UGSOBActionPlayPhysicEventNode::Perform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  auto* Owner = Cast<AGSOSimplePhysic>(GetOwnerSmartObject(_Instance));
  if (!Owner) return;
  const FGloamSmartObjectEvent* Event = GetFlowEvent(_Stack);
  const BYTE Kind = ChooseSoundKind(Event);
  // Drops reactions with no known kind, so that the lookups below get a valid index.
  if (Kind >= GSOPHYSSOUND_Count) return;
  const UBOOL bHit = Event && Event->GetEventKind() == SOEVENTKIND_Hit;
  if (const UGSOPhysicsSoundSettings* Settings = Owner->mPhysicsSoundSettings) {
    const FGSOPhysicsSoundEntry* Entry = Settings->GetEntry(Kind);
    const BYTE Surface = Owner->GetSurfaceType();
    // The node's own table is indexed by the owner's surface type. A surface beyond its end has no
    // entry, which is not an error.
    const FGSOPhysicSurfaceEntry* SurfaceEntry = mSurfaceEntries.IsValidIndex(Surface) ? &mSurfaceEntries(Surface) : nullptr;
    if (bHit) {
      // The owner's settings come first, and the node's entry for the surface is used when they
      // name no particle. If neither does, the template is null and nothing new is started.
      UParticleSystem* Template = Entry && Entry->mParticle ? Entry->mParticle : (SurfaceEntry ? SurfaceEntry->mParticle : nullptr);
      // The vector from the owner to the point of impact: a hit at (120, 40, 0) on an owner at
      // (100, 40, 0) gives (20, 0, 0).
      const FVector Offset = static_cast<const FGloamSmartObjectHitEvent*>(Event)->mHitDescription.HitLocation - Owner->Location;
      // Hits on one owner share a single key, so a new hit replaces the effect of the one before.
      // With the flag cleared the same key stops it.
      PlayPooledParticle(Owner, Template, Offset, FRotator(), FName(TEXT("PhysicEvent")));
      if (mFlags & 0x1) {
        const auto* HitEvent = static_cast<const FGloamSmartObjectHitEvent*>(Event);
        const FGloamHitDescription& Described = HitEvent->mHitDescription;
        eventSpawnDecal(static_cast<AActor*>(Owner), HitEvent->mSource, Described.HitLocation, Described.HitNormal,
                        Entry ? Entry->mDecal : nullptr);
      }
    }
    // An owner with settings stops here for every kind, and the descriptor search below is left to
    // owners without them.
    return;
  }
  // Without settings: the particle descriptor the kind names.
  const UGloamSmartObjectInstanceDefinition* Definition = GetInstanceDefinition(Owner);
  if (!Definition) return;
  // The kind is turned into a fixed name, so the descriptor has to be called exactly that, for
  // example SlideParticle for reactions 3 and 4.
  const FName ParticleName(GetParticleName(Kind));
  for (UGSOComponentInstanceDescriptor* Descriptor : Definition->mInstanceDescriptorList) {
    auto* Particle = Cast<UGSOComponentInstanceParticleSystemDescriptor>(Descriptor);
    if (Particle && Particle->mNameId == ParticleName) {
      PlayPooledParticle(Owner, Particle->mTemplate, Particle->mLocationOffset, Particle->mRotationOffset, Particle->mNameId);
    }
  }
  return;
}

// ----------------------------------------------------------------------------------------------
// Waits.

namespace {

FGSOFrameKind17* GetWaitFrame(const UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorFrame* Top = _Stack ? _Stack->GetTopFrame() : nullptr;
  // The kind is checked before the cast. A null result tells both callers that the wait is not on
  // top of the stack, and they then do nothing.
  return Top && Top->GetKind() == GSOFRAME_Wait ? static_cast<FGSOFrameKind17*>(Top) : nullptr;
}

}  // namespace

void UGSOBActionWaitNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOFrameKind17* Frame = GetWaitFrame(_Stack);
  if (!Frame) return;
  // A time set on the node goes first, and the object's wait data is then not read. Zero or less
  // means that the wait is looked up by mWaitId.
  if (mWaitTime > 0.f) {
    // The name has to be set along with the duration, because the tick treats a frame without a
    // name as a wait with no end.
    Frame->WaitName = FName(NAME_BTWaitTime);
    Frame->Duration = mWaitTime;
    return;
  }
  const auto* Component = _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
  const auto* Data = Component ? Cast<UGSOConfigDataWaitInstance>(Component->FindConfigData(
                                     UGSOConfigDataWait::StaticClass(), GetActionGroup(_Instance, _Stack, nullptr), TRUE))
                               : nullptr;
  if (!Data) return;
  for (const FGSOWaitData& Entry : Data->mWaitDataList) {
    // The first entry with the id is used. If none matches, the frame is left as it was, and
    // whether the wait can run out depends on what it already holds.
    if (Entry.mWaitName != mWaitId) continue;
    Frame->WaitName = Entry.mWaitName;
    Frame->Duration = Entry.mWaitValue;
    return;
  }
}

void UGSOBActionWaitNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  FGSOFrameKind17* Frame = GetWaitFrame(_Stack);
  // Without a wait name or a duration only an interruption ends it.
  if (!Frame || Frame->WaitName.IsNone() || !(Frame->Duration > 0.f)) return;
  Frame->Elapsed += _DeltaTime;
  // The check follows the addition, so the wait ends on the tick that reaches the duration: for
  // 1.0 and ticks of 0.4 the sums are 0.4, 0.8 and 1.2, and the third completes it. The extra 0.2
  // is not carried over.
  if (Frame->Elapsed >= Frame->Duration) CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionWaitNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  // Shows the node's own settings, not the running frame, so a wait taken from the object's data
  // appears with its id and the node's own time.
  _OutText = FString::Printf(TEXT("%s, \"%s\", %f"), *Base, *mWaitId.ToString(), mWaitTime);
}
