// The interfaces of smart objects: the one every smart object implements (what its system,
// listeners and the game's managers ask of it), and the one of the objects that wait for a smart
// object's start of play.
#pragma once

#include "UnArray.h"
#include "UnInterface.h"
#include "UnName.h"
#include "UnScript.h"
#include "UnString.h"

#include "GloamSmartObjectEvent.h"

class AActor;
class AGloamSmartObject;
class AGloamPawn_Hero;
class FGSOPropertyList;
class IGloamSmartObjectInteractant;
class UAnimSet;
class UClass;
class UGloamSmartObjectDefinition;
class UGloamSmartObjectResultListener;
class UGloamSmartObjectSystemComponent;
class UGSOConfigData;
class UGSOConfigDataGlobal;
class UGSOConfigDataGlobalInstance;
class UGSOInteractionSlotTicket;
class UGSOPropertyListener;
class UPrimitiveComponent;
struct FGSOPropertyHandle;
struct FGSOValidationMessage;
struct FGloam3CActionData;
struct FGloamHitDescription;
struct FGloamSmartObjectSubActionEvent;
struct FGloamSOMeshGroup;
struct FGloamTargetingHotspot;

class UGloamSmartObjectInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamSmartObjectInterface, UInterface, GloamGame, IGloamSmartObjectInterface)
};

class IGloamSmartObjectInterface {
  DECLARE_NATIVE_INTERFACE(IGloamSmartObjectInterface, UGloamSmartObjectInterface)

  // Callers reach the operations through the table, so their order is binding: add none between
  // them. An operation an implementer leaves alone reports itself and answers a neutral value.
  // -- Definition and construction ------------------------------------------------------------
  // The sum of the definition versions (variation and template) it was last built from.
  virtual WORD GetVersion()
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::GetVersion, PVS_Error, return 0xFFFF;)
  // The same sum read from its definition now; larger than GetVersion when out of date.
  virtual WORD GetDefinitionVersion()
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::GetDefinitionVersion, PVS_Error, return 0xFFFF;)
  virtual UGloamSmartObjectDefinition* GetDefinition()
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::GetDefinition, PVS_Error, return nullptr;)
  // Empty when it has no definition.
  virtual FString GetDefinitionPathName()
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::GetDefinitionPathName, PVS_Error, return FString();)
  virtual void ForceDefinitionVersionUpdate()
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::ForceDefinitionVersionUpdate, PVS_Error, )
  // Validates, brings its per-instance descriptors up to a newer definition and builds (always with
  // _bForce, else only when out of date), then validates again.
  virtual void Instantiate(TArray<FGSOValidationMessage>& /*_Messages*/, UBOOL /*_bForce*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::Instantiate, PVS_Error, )
  virtual void Instantiate(UBOOL /*_bForce*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::Instantiate, PVS_Error, )
  // Objects told when its play starts (kept only once it is ready for play).
  virtual void RegisterInitListener(const FScriptInterface& /*_Listener*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::RegisterInitListener, PVS_Error, )
  // Removes every equal entry; the number removed.
  virtual INT UnregisterInitListener(const FScriptInterface& /*_Listener*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::UnregisterInitListener, PVS_Error, return 0;)
  // -- Interaction slots and requests ---------------------------------------------------------
  virtual UBOOL CanReserveInteractionSlot(UObject* /*_Interactant*/, BYTE /*_SlotKind*/, BYTE /*_InteractionMethod*/, FName /*_ActionId*/,
                                          FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::CanReserveInteractionSlot, PVS_Error, return FALSE;)
  // The new ticket; null when refused.
  virtual UGSOInteractionSlotTicket* ReserveInteractionSlot(UObject* /*_Interactant*/, BYTE /*_SlotKind*/, BYTE /*_InteractionMethod*/,
                                                            FName /*_ActionId*/, FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::ReserveInteractionSlot, PVS_Error, return nullptr;)
  virtual void ReleaseInteractionSlot(UObject* /*_Interactant*/, UGSOInteractionSlotTicket* /*_Ticket*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::ReleaseInteractionSlot, PVS_Error, )
  virtual void Reset(FName /*_Value*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::Reset, PVS_Error, )
  virtual void RegisterInteractionSlotTicketListener(const FScriptInterface& /*_Listener*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::RegisterInteractionSlotTicketListener, PVS_Error, )
  virtual void UnregisterInteractionSlotTicketListener(const FScriptInterface& /*_Listener*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::UnregisterInteractionSlotTicketListener, PVS_Error, )
  virtual UBOOL IsInteractionSupported(BYTE /*_InteractantType*/, BYTE /*_InteractionMethod*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::IsInteractionSupported, PVS_Error, return FALSE;)
  virtual FGloamSORequestResult RequestInteraction(UGSOInteractionSlotTicket* /*_Ticket*/, UBOOL /*_bStartInAction*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::RequestInteraction, PVS_Error, return FGloamSORequestResult();)
  virtual FGloamSORequestResult RequestInteractionCancellation(UGSOInteractionSlotTicket* /*_Ticket*/, BYTE /*_CancelType*/, BYTE /*_Mode*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::RequestInteractionCancellation, PVS_Error, return FGloamSORequestResult();)
  // Cancels whatever runs.
  virtual UBOOL RequestGlobalInteractionCancellation()
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::RequestGlobalInteractionCancellation, PVS_Error, return FALSE;)
  virtual UBOOL RegisterResultListener(UGloamSmartObjectResultListener* /*_Listener*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::RegisterResultListener, PVS_Error, return FALSE;)
  virtual UBOOL UnregisterResultListener(UGloamSmartObjectResultListener* /*_Listener*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::UnregisterResultListener, PVS_Error, return FALSE;)
  virtual FGloamSORequestResult RequestState(INT /*_State*/, UObject* /*_Source*/, FName /*_GroupName*/, BYTE /*_ExecutionMode*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::RequestState, PVS_Error, return FGloamSORequestResult();)
  virtual FGloamSORequestResult RequestAIEvent(UObject* /*_AIEvent*/, UBOOL /*_bFlag*/, UObject* /*_Interactant*/, FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::RequestAIEvent, PVS_Error, return FGloamSORequestResult();)
  virtual FGloamSORequestResult RequestAIKismetEvent(BYTE /*_EventType*/, UObject* /*_Source*/, FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::RequestAIKismetEvent, PVS_Error, return FGloamSORequestResult();)
  virtual FGloamSORequestResult RequestCustomBTEvent(UObject* /*_Source*/, FName /*_EventId*/, FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::RequestCustomBTEvent, PVS_Error, return FGloamSORequestResult();)
  virtual FGloamSORequestResult RequestSubActionEvent(FGloamSmartObjectSubActionEvent& /*_Event*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::RequestSubActionEvent, PVS_Error, return FGloamSORequestResult();)
  virtual UBOOL CanExecuteSubActionEvent(FGloamSmartObjectSubActionEvent& /*_Event*/)
      PURE_VIRTUAL_SEVERITY(IGloamSmartObjectInterface::CanExecuteSubActionEvent, PVS_Error, return FALSE;)
  // -- Properties, configuration data and object relations ------------------------------------
  // Null when it has no list of that key.
  virtual void FindPropertyList(FName /*_ListKey*/, FGSOPropertyList*& /*_OutList*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::FindPropertyList, PVS_Error, )
  // A reference is followed to its target: TRUE with the handle filled; the handle left as it was
  // when there is none.
  virtual UBOOL FindProperty(FGSOPropertyHandle& /*_OutHandle*/, FName /*_PropertyName*/, FName /*_ListKey*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::FindProperty, PVS_Error, return FALSE;)
  virtual void RegisterPropertyListener(FName /*_PropertyName*/, UGSOPropertyListener* /*_Listener*/, FName /*_ListKey*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::RegisterPropertyListener, PVS_Error, )
  virtual void UnregisterPropertyListener(FName /*_PropertyName*/, UGSOPropertyListener* /*_Listener*/, FName /*_ListKey*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::UnregisterPropertyListener, PVS_Error, )
  // The group's global configuration-data instance (the instance form of FindConfigDataGlobal).
  virtual UGSOConfigDataGlobalInstance* FindConfigDataGlobalInstance(FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::FindConfigDataGlobalInstance, PVS_Error, return nullptr;)
  virtual UGSOConfigDataGlobal* FindConfigDataGlobal(FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::FindConfigDataGlobal, PVS_Error, return nullptr;)
  // The configuration data of that class for the group, or its per-placement instance.
  virtual UGSOConfigData* FindConfigDataType(UClass* /*_Class*/, FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::FindConfigDataType, PVS_Error, return nullptr;)
  virtual UBOOL IsASlave()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::IsASlave, PVS_Error, return FALSE;)
  virtual void GetMasterList(TArray<AActor*>& /*_OutMasters*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetMasterList, PVS_Error, )
  virtual UBOOL IsAMaster()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::IsAMaster, PVS_Error, return FALSE;)
  virtual void GetSlaveList(TArray<AActor*>& /*_OutSlaves*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetSlaveList, PVS_Error, )
  virtual void GetInterdependencyList(TArray<AGloamSmartObject*>& /*_OutList*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetInterdependencyList, PVS_Error, )
  // -- Meshes, groups, interactivity and targeting --------------------------------------------
  virtual UPrimitiveComponent* GetMesh(FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetMesh, PVS_Error, return nullptr;)
  virtual UPrimitiveComponent* GetTargetableMesh(FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetTargetableMesh, PVS_Error, return nullptr;)
  virtual INT GetGroupCount()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetGroupCount, PVS_Error, return 0;)
  // FALSE when the index is out of range.
  virtual UBOOL GetGroup(BYTE /*_Index*/, FGloamSOMeshGroup& /*_OutGroup*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetGroup, PVS_Error, return FALSE;)
  virtual FName GetGroupFromInteractant(UObject* /*_Interactant*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetGroupFromInteractant, PVS_Error, return NAME_None;)
  virtual FName GetTargetedGroup()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetTargetedGroup, PVS_Error, return NAME_None;)
  virtual void SetTargetingGroup(FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::SetTargetingGroup, PVS_Error, )
  virtual FName GetGroupFromMesh(UPrimitiveComponent* /*_Mesh*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetGroupFromMesh, PVS_Error, return NAME_None;)
  virtual UPrimitiveComponent* GetMainMesh()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetMainMesh, PVS_Error, return nullptr;)
  // Any group for None.
  virtual UBOOL IsInteractible(FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::IsInteractible, PVS_Error, return FALSE;)
  virtual void SetInteractivityLayer(INT /*_Layer*/, UBOOL /*_bSet*/, UBOOL /*_bInteractible*/, FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::SetInteractivityLayer, PVS_Error, )
  // Whether the hero can target the group; fills the prompt's name and texts, and asks for the
  // target to become the object's base (_bOutRedirect).
  virtual UBOOL IsTargetableSlow(AGloamPawn_Hero* /*_Hero*/, INT /*_Mode*/, FName& /*_OutActionName*/, UBOOL& /*_bOutRedirect*/,
                                 FString* /*_OutTexts5*/, FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::IsTargetableSlow, PVS_Error, return FALSE;)
  virtual UBOOL IsTargetableFast()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::IsTargetableFast, PVS_Error, return FALSE;)
  virtual INT GetTargetingHotspotCount()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetTargetingHotspotCount, PVS_Error, return 0;)
  // In world space.
  virtual UBOOL GetTargetingHotspot(INT /*_Index*/, FGloamTargetingHotspot& /*_OutHotspot*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetTargetingHotspot, PVS_Error, return FALSE;)
  virtual UBOOL ShouldAttractProjectile()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::ShouldAttractProjectile, PVS_Error, return FALSE;)
  virtual void SetIsTargetingHotspotEnabled(FName /*_Hotspot*/, UBOOL /*_bEnabled*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::SetIsTargetingHotspotEnabled, PVS_Error, )
  virtual UBOOL IsTargetingHotspotEnabled(FName /*_Hotspot*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::IsTargetingHotspotEnabled, PVS_Error, return TRUE;)
  virtual UBOOL SupportTargeting()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::SupportTargeting, PVS_Error, return FALSE;)
  // -- Component access, ranges, object types, validity and the rest --------------------------
  // The object that implements the interface.
  virtual UObject* GetImplementor()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetImplementor, PVS_Error, return nullptr;)
  virtual UGloamSmartObjectSystemComponent* GetSmartObjectComponent()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetSmartObjectComponent, PVS_Error, return nullptr;)
  // The hero left the target's range, or became able to use it (_bPrompt: show its prompt).
  virtual void OnOutsidePlayerInteractionRange(AGloamPawn_Hero* /*_Hero*/, const FGloam3CActionData& /*_Target*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::OnOutsidePlayerInteractionRange, PVS_Error, )
  virtual void OnInsidePlayerInteractionRange(AGloamPawn_Hero* /*_Hero*/, const FGloam3CActionData& /*_Target*/, UBOOL /*_bPrompt*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::OnInsidePlayerInteractionRange, PVS_Error, )
  // The hero no longer looks at it from a distance, or does (a pick-up shows its glint).
  virtual void OnOutsideInterestingTargetRange(AGloamPawn_Hero* /*_Hero*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::OnOutsideInterestingTargetRange, PVS_Error, )
  virtual void OnInsideInterestingTargetRange(AGloamPawn_Hero* /*_Hero*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::OnInsideInterestingTargetRange, PVS_Error, )
  virtual UBOOL IsObjectTypeSupported(BYTE /*_ObjectType*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::IsObjectTypeSupported, PVS_Error, return FALSE;)
  virtual void AddSupportedObjectType(BYTE /*_ObjectType*/, FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::AddSupportedObjectType, PVS_Error, )
  virtual void RemoveSupportedObjectType(BYTE /*_ObjectType*/, FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::RemoveSupportedObjectType, PVS_Error, )
  virtual IGloamSmartObjectInteractant* GetCurrentInteractant()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetCurrentInteractant, PVS_Error, return nullptr;)
  virtual void UpdateValidity()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::UpdateValidity, PVS_Error, )
  // The placement and definition checks, then SetValidity(_Messages, FALSE).
  virtual void UpdateValidity(TArray<FGSOValidationMessage>& /*_Messages*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::UpdateValidity, PVS_Error, )
  virtual void SetValidity(const TArray<FGSOValidationMessage>& /*_Messages*/, UBOOL /*_bForceInvalid*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::SetValidity, PVS_Error, )
  virtual UBOOL IsConstructionValid()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::IsConstructionValid, PVS_Error, return FALSE;)
  virtual void Build(TArray<FGSOValidationMessage>& /*_Messages*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::Build, PVS_Error, )
  virtual FName GetAttachmentSocketName()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetAttachmentSocketName, PVS_Error, return NAME_None;)
  virtual void SetDebuggingMode(UBOOL /*_bEnabled*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::SetDebuggingMode, PVS_Error, )
  // TRUE when it takes the hit its interactant received.
  virtual UBOOL OnInteractantHitReceived(UObject* /*_Interactant*/, const FGloamHitDescription& /*_Hit*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::OnInteractantHitReceived, PVS_Error, return TRUE;)
  virtual void GetInteractantAnimSetList(BYTE /*_InteractantKind*/, TArray<UAnimSet*>& /*_OutSets*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetInteractantAnimSetList, PVS_Error, )
  // All groups for None.
  virtual void SetSOSkeletalMeshTickingPolicy(BYTE /*_Policy*/, FName /*_GroupName*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::SetSOSkeletalMeshTickingPolicy, PVS_Error, )
  virtual void SetSOTickingPolicy(UBOOL /*_bTickable*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::SetSOTickingPolicy, PVS_Error, )
  virtual void SetSOTickingPriority(BYTE /*_Priority*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::SetSOTickingPriority, PVS_Error, )
  virtual UBOOL SOShouldBeSaved()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::SOShouldBeSaved, PVS_Error, return FALSE;)
  // Its level-script events, appended in order.
  virtual void GetGeneratedEvents(TArray<UObject*>& /*_OutEvents*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInterface::GetGeneratedEvents, PVS_Error, )

  // -- The hero's targeting and interaction move ------------------------------------------------
  // Its definition's descriptor lets it be targeted while not rendered.
  virtual UBOOL IsExemptFromRenderCheck() { return FALSE; }
};

class UGloamSmartObjectInitializationListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamSmartObjectInitializationListenerInterface, UInterface, GloamGame,
                          IGloamSmartObjectInitializationListener)
};

// Told around a smart object's start of play: before its system component is set up, once its
// saved state is back (OnSmartObjectInitialized), and at the end.
class IGloamSmartObjectInitializationListener {
  DECLARE_NATIVE_INTERFACE(IGloamSmartObjectInitializationListener, UGloamSmartObjectInitializationListenerInterface)

  virtual void OnSmartObjectInitializing(AGloamSmartObject* /*_SmartObject*/) {}
  virtual void OnSmartObjectInitialized(AGloamSmartObject* /*_SmartObject*/) {}
  virtual void OnSmartObjectInitializationDone(AGloamSmartObject* /*_SmartObject*/) {}
};
