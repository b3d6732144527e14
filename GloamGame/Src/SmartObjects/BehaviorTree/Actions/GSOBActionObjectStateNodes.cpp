/*
 * Applies a node's configured setting to the smart object that owns the tree: a bool property such
 * as lit or opened, a volume, a hotspot, an obstacle, a mesh or a sensor. The action nodes do
 * their work inside OnActionStart and complete with TRUE in that same call, even when the target
 * is missing, so a badly matched object does not hold up its tree. The property toggles share one
 * path, which finds the bool in the action's group, resolves the mode, writes the value and then
 * notifies the tree instance. The other nodes reach their target through configuration data, the
 * owner's interface or its definition, and send no such notice.
 */
#include "BehaviorTree/Actions/GSOBActionObjectStateNodes.h"

#include "BehaviorTree/Actions/GSOBActionFlowNodes.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLevelStreamingVolume.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamElementInteractionVolume.h"
#include "GloamHitAreaVolume.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "KynapseObstacleComponent.h"
#include "PhysicReactionBehavior.h"
#include "UnActor.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnVolume.h"

IMPLEMENT_CLASS(UGloamAudioCueDescription) {
  PROPERTY_BOOL(mEnabled, CPF_Edit);
  PROPERTY(mRadius, CPF_Edit);
  PROPERTY(mKind, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionToggleLightNode) {
  PROPERTY(mExtinguishAudioCue, CPF_Edit);
  PROPERTY(mLightAction, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionToggleAccessNode) { PROPERTY(mAccessAction, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionToggleFuelingNode) { PROPERTY(mFuelingAction, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionToggleSwitchNPCNode) { PROPERTY(mSwitchAction, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionToggleHitAreaNode) { PROPERTY(mHitAreaAction, CPF_Edit); }
// The element type counts when mAreaFlags has the GSOELEMAREA_UseType bit; without that bit
// OnActionStart sets ELEMENTKIND_None in its place.
IMPLEMENT_CLASS(UGSOBActionToggleElementInteractionAreaNode) {
  PROPERTY(mAreaFlags, CPF_Edit);
  PROPERTY(mElementType, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionToggleHotspot) {
  PROPERTY(mHotspotName, CPF_Edit);
  PROPERTY_BOOL(mEnable, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionToggleStreamingVolumeNode) { PROPERTY_BOOL(mVolumeState, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionSetPhysicReactionNode) { PROPERTY(mPhysicReactionSettings, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionSetDynamicAvoidanceNode) { PROPERTY_BOOL(mEnable, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionSetupElementalSensorNode) {
  PROPERTY_BOOL(mEnable, CPF_Edit);
  PROPERTY(mSensorName, CPF_Edit);
}

// Builds the record without sending it. A null cue leaves flags, radius and extra value at the
// record's defaults, and a null source leaves the location marked as unset.
SoundEventRecord MakeAudioCueRecord(const UGloamAudioCueDescription* _Cue, AActor* _Source) {
  SoundEventRecord Record;
  if (_Cue) {
    // The cue's switch turns on debug drawing of the sound event. It does not decide whether the
    // event is sent: RaiseAudioCue broadcasts a cue with mEnabled off as well.
    Record.mFlags = _Cue->mEnabled ? DWORD(SoundEventRecord::FLAG_DebugDraw) : 0u;
    Record.mRadius = _Cue->mRadius;
    // The kind is the stimulus type, the record's low byte.
    Record.mExtraValue = _Cue->mKind;
  }
  // A marker value in each component, and not the origin, because the origin is a real place in
  // the world.
  Record.mLocation = _Source ? _Source->Location : FVector(SOUNDEVENT_UnsetComponent, SOUNDEVENT_UnsetComponent, SOUNDEVENT_UnsetComponent);
  Record.mInstigator = _Source;
  return Record;
}

// Does nothing when there is no sound manager. The cue may be null, since MakeAudioCueRecord copes
// with that.
void RaiseAudioCue(const UGloamAudioCueDescription* _Cue, AActor* _Source) {
  if (UGloamSoundManager* Sounds = GetGloamSoundManager()) Sounds->BroadcastSoundEvent(MakeAudioCueRecord(_Cue, _Source));
}

void RegisterSmartObjectObjectStateNatives(FNativePackageContents& P) {
  P.Class<UGloamAudioCueDescription>();
  P.Class<UGSOBActionToggleLightNode>();
  P.Class<UGSOBActionToggleAccessNode>();
  P.Class<UGSOBActionToggleFuelingNode>();
  P.Class<UGSOBActionToggleSwitchNPCNode>();
  P.Class<UGSOBActionToggleHitAreaNode>();
  P.Class<UGSOBActionToggleElementInteractionAreaNode>();
  P.Class<UGSOBActionToggleHotspot>();
  P.Class<UGSOBActionToggleStreamingVolumeNode>();
  P.Class<UGSOBActionSetPhysicReactionNode>();
  P.Class<UGSOBActionSetDynamicAvoidanceNode>();
  P.Class<UGSOBActionSetupElementalSensorNode>();
}

namespace {

UGloamSmartObjectSystemComponent* StateNodeComponent(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

// The interface is asked of the owner actor, while StateNodeComponent casts the instance's Owner.
// The two can therefore succeed or fail independently.
IGloamSmartObjectInterface* StateNodeInterface(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? InterfaceCast<IGloamSmartObjectInterface>(_Instance->GetOwnerActor()) : nullptr;
}

// The group's bool property; null when it has none of that name or of another kind.
FGSOPropertyBool* FindStateBool(const UGSOBehaviorTreeInstance* _Instance, FName _Name, FName _Group, FGSOPropertyHandle& _OutHandle) {
  const UGloamSmartObjectSystemComponent* Component = StateNodeComponent(_Instance);
  if (!Component || !Component->FindProperty(_OutHandle, _Name, _Group)) return nullptr;
  FGSOPropertyValue* Value = _OutHandle.GetValue();
  return Value->GetType() == GSOPROP_Bool ? static_cast<FGSOPropertyBool*>(Value) : nullptr;
}

// Written through the bool setter; a change is queued for the listeners.
UBOOL WriteStateBool(const FGSOPropertyHandle& _Handle, FGSOPropertyBool& _Value, UBOOL _bNew) {
  // FALSE means the value already was what was asked for, and then nobody is told.
  if (!SetBoolValue(_Value, _bNew, TRUE)) return FALSE;
  // Without a data system the value is still written and reported as changed; just the queued
  // notice is left out.
  if (_Handle.DataSystem) _Handle.DataSystem->QueueChangedValue(&_Value);
  return TRUE;
}

// The mode's new value; FALSE for a mode that changes nothing.
UBOOL ResolveToggleMode(BYTE _Mode, UBOOL _bCurrent, UBOOL& _OutValue) {
  switch (_Mode) {
    case GSOTOGGLE_Toggle: _OutValue = !_bCurrent; return TRUE;
    case GSOTOGGLE_On: _OutValue = TRUE; return TRUE;
    case GSOTOGGLE_Off: _OutValue = FALSE; return TRUE;
    default: return FALSE;
  }
}

// The toggles' common step: the state property follows the mode. _OutChanged: the value changed.
// FALSE, having done nothing, without the property.
UBOOL ToggleStateProperty(UGSOBehaviorTreeInstance* _Instance, FName _Group, FName _Property, BYTE _Mode, UBOOL& _OutChanged,
                          FGSOPropertyBool*& _OutValue) {
  FGSOPropertyHandle Handle;
  _OutChanged = FALSE;
  // The value belongs to the component's data and not to the local handle, so callers may go on
  // using the pointer after this function returns.
  _OutValue = FindStateBool(_Instance, _Property, _Group, Handle);
  if (!_OutValue) return FALSE;
  UBOOL bNew = FALSE;
  if (ResolveToggleMode(_Mode, _OutValue->Value != 0, bNew)) _OutChanged = WriteStateBool(Handle, *_OutValue, bNew);
  return TRUE;
}

void NotifyStateListeners(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, BYTE _Kind, FName _Group,
                 const FGSOPropertyBool& _Value) {
  // Brought down to 0 or 1 from the stored byte. The notice carries the address of this local, so
  // it is valid just for the length of the NotifyEvent call.
  const INT State = _Value.Value ? 1 : 0;
  if (_Instance) _Instance->NotifyEvent(_Stack, _Kind, _Group, _Instance->GetOwnerActor(), &State);
}

// The value name of the mode's enum; empty when the enum or the value is unknown.
FString StateEnumValueName(const TCHAR* _EnumName, BYTE _Value) {
  const UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, _EnumName, TRUE);
  // The range test comes first because the mode is a plain byte and could lie past the enum's last
  // entry.
  return Enum && _Value < Enum->NumEnums() ? Enum->GetEnum(_Value).ToString() : FString();
}

// The group's configuration-data instance of the class; null without one.
UGSOConfigData* FindGroupInstance(const UGSOBehaviorTreeInstance* _Instance, FName _Group, UClass* _Class) {
  const UGloamSmartObjectSystemComponent* Component = StateNodeComponent(_Instance);
  return Component ? Component->FindConfigData(_Class, _Group, TRUE) : nullptr;
}

// Gives the base text followed by the mode's name in quotes, or by empty quotes when
// StateEnumValueName does not know it.
FString DescribeToggleMode(const UGSOBActionNode* _Node, const TCHAR* _EnumName, BYTE _Mode) {
  FString Base;
  // The qualified name calls the base version directly. A plain virtual call would land in the
  // node's own GetDescription, which calls this function, and would never return.
  _Node->UGSOBActionNode::GetDescription(Base);
  return FString::Printf(TEXT("%s, \"%s\""), *Base, *StateEnumValueName(_EnumName, _Mode));
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Light.

void UGSOBActionToggleLightNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UBOOL bChanged = FALSE;
  FGSOPropertyBool* Lit = nullptr;
  if (ToggleStateProperty(_Instance, Group, FName(NAME_mIsLit), mLightAction, bChanged, Lit)) {
    // Switching a lit light off changes the value and leaves it 0, so the extinguishing is
    // handled. Switching off a light that is already out changes nothing and leads just to the
    // notice. Lit is read again here because the write has already happened.
    if (bChanged && !Lit->Value) OnExtinguished(_Instance, _Stack, Group);
    NotifyStateListeners(_Instance, _Stack, GSONOTIFY_ToggleLight, Group, *Lit);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

// Handles a light going from lit to unlit: the first time it is recorded and published as a
// statistic, and whenever a cue is set the sound is raised for the AI.
void UGSOBActionToggleLightNode::OnExtinguished(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FName _Group) const {
  // Only a request or a hit puts a light out for good.
  const FGloamSmartObjectEvent* Event = _Instance && _Stack ? _Instance->GetFlowEvent(_Stack->FlowId) : nullptr;
  if (!Event) return;
  // The number in mType can be read just together with bIsEventType, which tells which of the two
  // enums it comes from. Comparing mType alone could mix up a request with an unrelated event of
  // the same number.
  const UBOOL bRequest = Event->bIsEventType == 0 && Event->mType == SOAET_Request;
  const UBOOL bHit = Event->bIsEventType == 1 && Event->mType == SOET_Hit;
  if (!bRequest && !bHit) return;
  AActor* Owner = _Instance->GetOwnerActor();
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  FGSOPropertyHandle Handle;
  // A group without this property publishes no statistic, but the audio cue below is still raised.
  if (FGSOPropertyBool* Once = FindStateBool(_Instance, FName(NAME_mWasExtinguishedOnce), _Group, Handle); Once && !Once->Value) {
    // Marked before publishing and whether or not anyone is subscribed. A first extinguishing that
    // nobody listened to is therefore not published at a later one.
    WriteStateBool(Handle, *Once, TRUE);
    UBroadcastPublisher* Publisher = Game ? Game->mGameStatisticsPublisher : nullptr;
    if (Publisher && Publisher->IsSubscribed()) {
      // The message refers to this local array, and the count of 2 passed with it must match its
      // length.
      const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(Owner), FBroadcastValue::MakeBoolean(FALSE)};
      Publisher->Publish(FBroadcastMessage{BROADCAST_LightExtinguished, 2, Values});
    }
  }
  // Without a cue description there is nothing for the AI to hear.
  if (mExtinguishAudioCue) RaiseAudioCue(mExtinguishAudioCue, Owner);
}

void UGSOBActionToggleLightNode::GetDescription(FString& _OutText) const { _OutText = DescribeToggleMode(this, TEXT("SOLightValueAction"), mLightAction); }
FString UGSOBActionToggleLightNode::BTI_GetCategory() { return TEXT("Object"); }

// ----------------------------------------------------------------------------------------------
// Access, fuel and the NPC switch.

void UGSOBActionToggleAccessNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UBOOL bChanged = FALSE;
  FGSOPropertyBool* Opened = nullptr;
  // The notice goes out whenever the property exists, even if it already had the wanted value.
  if (ToggleStateProperty(_Instance, Group, FName(NAME_mIsOpened), mAccessAction, bChanged, Opened)) {
    NotifyStateListeners(_Instance, _Stack, GSONOTIFY_ToggleAccess, Group, *Opened);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
void UGSOBActionToggleAccessNode::GetDescription(FString& _OutText) const { _OutText = DescribeToggleMode(this, TEXT("SOAccessValueAction"), mAccessAction); }
FString UGSOBActionToggleAccessNode::BTI_GetCategory() { return TEXT("Object"); }

// The same steps as the access node, on the fuel property and with its own notice kind.
void UGSOBActionToggleFuelingNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UBOOL bChanged = FALSE;
  FGSOPropertyBool* Fueled = nullptr;
  if (ToggleStateProperty(_Instance, Group, FName(NAME_mIsFueled), mFuelingAction, bChanged, Fueled)) {
    NotifyStateListeners(_Instance, _Stack, GSONOTIFY_ToggleFueling, Group, *Fueled);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
void UGSOBActionToggleFuelingNode::GetDescription(FString& _OutText) const { _OutText = DescribeToggleMode(this, TEXT("SOFuelingValueAction"), mFuelingAction); }
FString UGSOBActionToggleFuelingNode::BTI_GetCategory() { return TEXT("Object"); }

// The one node here that sets a condition on starting: it asks for an NPC in the same way as the
// wake-up and scripted actions do.
UBOOL UGSOBActionToggleSwitchNPCNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithNPC(this, _Instance, _Event);
}

// Needs two bools in the group. Without mToggled neither is touched, and without mIsEnabled just
// mToggled is written and no notice is sent.
void UGSOBActionToggleSwitchNPCNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  FGSOPropertyHandle Handle;
  if (FGSOPropertyBool* Toggled = FindStateBool(_Instance, FName(NAME_mToggled), Group, Handle)) {
    // Records that the switch was used, whatever mSwitchAction then does to mIsEnabled. With Off,
    // for instance, mToggled becomes true while mIsEnabled becomes false.
    WriteStateBool(Handle, *Toggled, TRUE);
    UBOOL bChanged = FALSE;
    FGSOPropertyBool* Enabled = nullptr;
    if (ToggleStateProperty(_Instance, Group, FName(NAME_mIsEnabled), mSwitchAction, bChanged, Enabled)) {
      NotifyStateListeners(_Instance, _Stack, GSONOTIFY_ToggleSwitch, Group, *Enabled);
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
void UGSOBActionToggleSwitchNPCNode::GetDescription(FString& _OutText) const { _OutText = DescribeToggleMode(this, TEXT("SOSwitchValueAction"), mSwitchAction); }
FString UGSOBActionToggleSwitchNPCNode::BTI_GetCategory() { return TEXT("Interactant: NPC"); }

// ----------------------------------------------------------------------------------------------
// Areas.

void UGSOBActionToggleHitAreaNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // The volume comes from the configuration data of the action's group, so two groups of one
  // object can switch different areas.
  const auto* Data = Cast<UGSOConfigDataHitAreaInstance>(FindGroupInstance(_Instance, GetActionGroup(_Instance, _Stack, nullptr), UGSOConfigDataHitArea::StaticClass()));
  if (auto* Volume = Data ? Cast<AGloamHitAreaVolume>(Data->mHitAreaVolume) : nullptr) {
    UBOOL bEnabled = FALSE;
    // The current state is read from the volume itself and not from a property. A mode that
    // resolves to nothing leaves the volume uncalled.
    if (ResolveToggleMode(mHitAreaAction, Volume->mbHitAreaEnabled, bEnabled)) Volume->SetHitAreaEnabled(bEnabled);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
void UGSOBActionToggleHitAreaNode::GetDescription(FString& _OutText) const { _OutText = DescribeToggleMode(this, TEXT("SOHitAreaValueAction"), mHitAreaAction); }
FString UGSOBActionToggleHitAreaNode::BTI_GetCategory() { return TEXT("Other"); }

void UGSOBActionToggleElementInteractionAreaNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const auto* Data = Cast<UGSOConfigDataElementInteractionAreaInstance>(
      FindGroupInstance(_Instance, GetActionGroup(_Instance, _Stack, nullptr), UGSOConfigDataElementInteractionArea::StaticClass()));
  if (auto* Area = Data ? Cast<AGloamElementInteractionVolume>(Data->mElementInteractionVolume) : nullptr) {
    // A missing bit means off, not unchanged: both settings are written each time the node runs.
    // With just the UseType bit set, the area is switched off but still gets the element type.
    Area->SetEnabled((mAreaFlags & GSOELEMAREA_Enable) != 0);
    // Kind 4 (none) when the node names none.
    Area->SetElementKind((mAreaFlags & GSOELEMAREA_UseType) ? mElementType : ELEMENTKIND_None);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
void UGSOBActionToggleElementInteractionAreaNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  // The type's name is shown even when it is not in use, so the last number has to be read with
  // it: a text ending in 1, 0 means the area is enabled and the named type is ignored.
  _OutText = FString::Printf(TEXT("%s, \"%s\", %d, %d"), *Base, *StateEnumValueName(TEXT("ElementalVolumeType"), mElementType),
                             (mAreaFlags & GSOELEMAREA_Enable) ? 1 : 0, (mAreaFlags & GSOELEMAREA_UseType) ? 1 : 0);
}
FString UGSOBActionToggleElementInteractionAreaNode::BTI_GetCategory() { return TEXT("Other"); }

// ----------------------------------------------------------------------------------------------
// Hotspots and streaming.

void UGSOBActionToggleHotspot::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // The hotspot is addressed by name through the interface, and an owner without the interface is
  // passed over.
  if (IGloamSmartObjectInterface* Owner = StateNodeInterface(_Instance)) Owner->SetIsTargetingHotspotEnabled(mHotspotName, mEnable);
  CompleteAction(_Instance, _Stack, TRUE);
}
void UGSOBActionToggleHotspot::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, %d, \"%s\""), *Base, mEnable ? 1 : 0, *mHotspotName.ToString());
}
FString UGSOBActionToggleHotspot::BTI_GetCategory() { return TEXT("Object"); }

void UGSOBActionToggleStreamingVolumeNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const auto* Data = Cast<UGSOConfigDataLevelStreamingVolumeInstance>(
      FindGroupInstance(_Instance, GetActionGroup(_Instance, _Stack, nullptr), UGSOConfigDataLevelStreamingVolume::StaticClass()));
  // The volume stores the opposite sense, so a node state of true writes 0 to bDisabled and false
  // writes 1.
  if (auto* Volume = Data ? Cast<ALevelStreamingVolume>(Data->mStreamingVolume) : nullptr) Volume->bDisabled = mVolumeState ? 0 : 1;
  CompleteAction(_Instance, _Stack, TRUE);
}
void UGSOBActionToggleStreamingVolumeNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *Base, mVolumeState ? TEXT("True") : TEXT("False"));
}
FString UGSOBActionToggleStreamingVolumeNode::BTI_GetCategory() { return TEXT("Other"); }

// ----------------------------------------------------------------------------------------------
// Physics, avoidance and sensors.

void UGSOBActionSetPhysicReactionNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  IGloamSmartObjectInterface* Owner = StateNodeInterface(_Instance);
  // The mesh is the one the owner gives for the action's group. A component that is not a mesh
  // component is left alone.
  if (auto* Mesh = Owner ? Cast<UMeshComponent>(Owner->GetMesh(GetActionGroup(_Instance, _Stack, nullptr))) : nullptr) {
    // The mesh gets the node's own settings object, so meshes set by this node share it. A null
    // setting is assigned as well and replaces what the mesh had.
    Mesh->PhysicReactionSettings = mPhysicReactionSettings;
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
void UGSOBActionSetPhysicReactionNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *Base, mPhysicReactionSettings ? *mPhysicReactionSettings->GetName() : TEXT("None"));
}
FString UGSOBActionSetPhysicReactionNode::BTI_GetCategory() { return TEXT("Object"); }

// Switches the object's avoidance obstacle and, when enabling, may first give it another volume.
// The obstacle is switched in both directions, even if no descriptor is found.
void UGSOBActionSetDynamicAvoidanceNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // The owner must offer the interface and also be an AGloamSmartObject, because the component
  // search and the definition are reached through that class.
  auto* Owner = StateNodeInterface(_Instance) ? Cast<AGloamSmartObject>(_Instance->GetOwnerActor()) : nullptr;
  // One name serves for two lookups, the obstacle component and its descriptor, so both have to
  // carry it.
  const FName Name(TEXT("DynamicAvoidance"));
  if (auto* Obstacle = Owner ? Cast<UKynapseObstacleComponent>(Owner->FindComponentByName(Name)) : nullptr) {
    const auto* Definition = Cast<UGloamSmartObjectInstanceDefinition>(Owner->GetDefinition());
    const UGSOComponentInstanceDynamicAvoidanceDescriptor* Descriptor = nullptr;
    if (Definition) {
      for (UGSOComponentInstanceDescriptor* Each : Definition->mInstanceDescriptorList) {
        auto* Avoidance = Cast<UGSOComponentInstanceDynamicAvoidanceDescriptor>(Each);
        // Class and name must both fit, and the first match in the list is taken.
        if (Avoidance && Avoidance->mNameId == Name) {
          Descriptor = Avoidance;
          break;
        }
      }
    }
    // Without its descriptor the obstacle keeps the outline it has.
    if (mEnable && Descriptor && Descriptor->mMode == 2) {
      const auto* Data = Cast<UGSOConfigDataDynamicAvoidanceVolumeInstance>(
          FindGroupInstance(_Instance, GetActionGroup(_Instance, _Stack, nullptr), UGSOConfigDataDynamicAvoidanceVolume::StaticClass()));
      // Assigned before SetObstacleEnabled, so the obstacle is enabled with the new volume in
      // place. Data without a volume does not clear the old one.
      if (Data && Data->mObstacleVolume) Obstacle->mObstacleVolume = Data->mObstacleVolume;
    }
    Obstacle->SetObstacleEnabled(mEnable);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
void UGSOBActionSetDynamicAvoidanceNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *Base, mEnable ? TEXT("Enabled") : TEXT("Disabled"));
}
FString UGSOBActionSetDynamicAvoidanceNode::BTI_GetCategory() { return TEXT("Object"); }

// Switches a sensor by its descriptor's name. The definition is asked through the interface, while
// the switching itself needs the AGloamSmartObject behind it.
void UGSOBActionSetupElementalSensorNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  IGloamSmartObjectInterface* Owner = StateNodeInterface(_Instance);
  auto* SmartObject = Owner ? Cast<AGloamSmartObject>(Owner->GetImplementor()) : nullptr;
  const auto* Definition = SmartObject ? Cast<UGloamSmartObjectInstanceDefinition>(Owner->GetDefinition()) : nullptr;
  if (Definition) {
    for (UGSOComponentInstanceDescriptor* Each : Definition->mInstanceDescriptorList) {
      auto* Sensor = Cast<UGSOComponentInstanceElementalSensorDescriptor>(Each);
      // Descriptors of other kinds cast to null and are passed over, so a different component with
      // the same name is not mistaken for the sensor.
      if (!Sensor || Sensor->mNameId != mSensorName) continue;
      SmartObject->SetElementalSensorsEnabled(Sensor, mEnable);
      // The search stops at the first match; a second sensor descriptor with the same name is not
      // reached. A name that matches nothing changes nothing.
      break;
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
void UGSOBActionSetupElementalSensorNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  // For a sensor named Fire that is switched on, the base text is followed by "Fire" in quotes and
  // then 1.
  _OutText = FString::Printf(TEXT("%s, \"%s\", %d"), *Base, *mSensorName.ToString(), mEnable ? 1 : 0);
}
FString UGSOBActionSetupElementalSensorNode::BTI_GetCategory() { return TEXT("Object: VFX"); }
