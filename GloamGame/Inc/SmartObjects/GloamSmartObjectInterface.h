// The interfaces of smart objects: the one every smart object implements (what its system,
// listeners and the game's managers ask of it), and the one of the objects that wait for a smart
// object's start of play.
#pragma once

#include "UnArray.h"
#include "UnInterface.h"
#include "UnName.h"
#include "UnScript.h"
#include "UnString.h"

class AActor;
class AGloamSmartObject;
class AGloamPawn_Hero;
class UClass;
class UGloamSmartObjectDefinition;
class UGSOConfigData;
class UGSOConfigDataGlobal;
class UGSOPropertyListener;
struct FGSOPropertyHandle;
struct FGloam3CActionData;
struct FGloamTargetingHotspot;
struct FGloamHitRecord;
class UPrimitiveComponent;

// A smart object's answer to an interaction request or a cancellation: Status 0 with Outcome 0 is
// accepted, a non-zero Status means the request is still being processed. 6 is the answer given
// when there is no interaction to ask.
struct FGloamSOInteractionAnswer {
  BYTE Status = 6;
  BYTE Outcome = 0;
  UBOOL IsAccepted() const { return Status == 0 && Outcome == 0; }
};

// What a smart object tells about the interactions it runs for a user.
class UGloamSOResultListener : public UObject {
  DECLARE_CLASS(UGloamSOResultListener, UObject, 0, GloamGame)

public:
  // What the base tells of a failure and an end: the functions bound by its maker.
  SCRIPT_DELEGATE(void, OnFailure, (AActor * SmartObject))
  SCRIPT_DELEGATE(void, OnCompletion, (AActor * SmartObject))

  virtual void OnInteractionStarted(AActor* /*_SmartObject*/, QWORD /*_Ticket*/) {}
  virtual void OnInteractionFailed(AActor* _SmartObject, QWORD /*_Ticket*/) { delegateOnFailure(_SmartObject); }
  virtual void OnInteractionCompleted(AActor* _SmartObject, QWORD /*_Ticket*/) { delegateOnCompletion(_SmartObject); }
};

class UGloamSmartObjectInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamSmartObjectInterface, UInterface, GloamGame, IGloamSmartObjectInterface)
};

class IGloamSmartObjectInterface {
  DECLARE_NATIVE_INTERFACE(IGloamSmartObjectInterface, UGloamSmartObjectInterface)

  // -- Construction ---------------------------------------------------------------------------
  // Builds the object from its definition (_bRebuild: also when it is up to date); problems go to
  // _Messages.
  virtual void Instantiate(TArray<FString>& /*_Messages*/, UBOOL /*_bRebuild*/)
      PURE_VIRTUAL(IGloamSmartObjectInterface::Instantiate, )
  // Checks the construction against the definition and placement, noting whether it is valid.
  virtual void UpdateValidity(TArray<FString>& /*_Messages*/) PURE_VIRTUAL(IGloamSmartObjectInterface::UpdateValidity, )
  virtual UBOOL IsConstructionValid() PURE_VIRTUAL(IGloamSmartObjectInterface::IsConstructionValid, return FALSE;)
  // The definition versions the object was built from, and those of its definition now.
  virtual INT GetVersion() PURE_VIRTUAL(IGloamSmartObjectInterface::GetVersion, return 0;)
  virtual INT GetDefinitionVersion() PURE_VIRTUAL(IGloamSmartObjectInterface::GetDefinitionVersion, return 0;)

  // -- Groups and properties --------------------------------------------------------------------
  virtual UGloamSmartObjectDefinition* GetDefinition() { return nullptr; }
  // The level-script events placed on the object, appended to _OutEvents in order.
  virtual void GetGeneratedEvents(TArray<UObject*>& /*_OutEvents*/) {}
  // The value of that name in the list (or property group) of that key, a reference followed to
  // its target: TRUE with the handle filled; FALSE, the handle left as it was, when there is none.
  virtual UBOOL FindProperty(FGSOPropertyHandle& /*_OutHandle*/, FName /*_PropertyName*/, FName /*_ListKey*/)
      PURE_VIRTUAL(IGloamSmartObjectInterface::FindProperty, return FALSE;)
  // A listener of that value, told of its changes.
  virtual void RegisterPropertyListener(FName /*_PropertyName*/, UGSOPropertyListener* /*_Listener*/, FName /*_ListKey*/) {}
  virtual void UnregisterPropertyListener(FName /*_PropertyName*/, UGSOPropertyListener* /*_Listener*/, FName /*_ListKey*/) {}
  // The configuration data of that class for the group, or its per-placement instance when it
  // keeps one; null when none.
  virtual UGSOConfigData* FindConfigDataType(UClass* /*_Class*/, FName /*_Group*/) { return nullptr; }
  // The group the object is targeted with; None when none is.
  virtual FName GetTargetedGroup() { return FName(); }
  virtual UBOOL IsInteractible(FName /*_Group*/) PURE_VIRTUAL(IGloamSmartObjectInterface::IsInteractible, return FALSE;)
  // Writes one interactivity layer of a group (every group with None).
  virtual void SetInteractivityLayer(INT /*_Layer*/, UBOOL /*_bSet*/, UBOOL /*_bInteractible*/, FName /*_Group*/)
      PURE_VIRTUAL(IGloamSmartObjectInterface::SetInteractivityLayer, )
  virtual UPrimitiveComponent* GetMainMesh() PURE_VIRTUAL(IGloamSmartObjectInterface::GetMainMesh, return nullptr;)
  // The mesh component made for the descriptor of that name; null when none.
  virtual UPrimitiveComponent* GetMesh(FName /*_DescriptorName*/) { return nullptr; }

  // -- Ticking ----------------------------------------------------------------------------------
  virtual void SetSOTickingPolicy(UBOOL /*_bTick*/) PURE_VIRTUAL(IGloamSmartObjectInterface::SetSOTickingPolicy, )
  virtual void SetSOSkeletalMeshTickingPolicy(INT /*_Policy*/)
      PURE_VIRTUAL(IGloamSmartObjectInterface::SetSOSkeletalMeshTickingPolicy, )

  // -- What it is to others -------------------------------------------------------------------
  virtual UBOOL IsObjectTypeSupported(BYTE /*_Type*/)
      PURE_VIRTUAL(IGloamSmartObjectInterface::IsObjectTypeSupported, return FALSE;)
  // Masters and slaves: smart objects whose configuration data drives one another.
  virtual UBOOL IsASlave() PURE_VIRTUAL(IGloamSmartObjectInterface::IsASlave, return FALSE;)
  virtual UBOOL IsAMaster() PURE_VIRTUAL(IGloamSmartObjectInterface::IsAMaster, return FALSE;)
  virtual void GetMasterList(TArray<AActor*>& /*_OutMasters*/) PURE_VIRTUAL(IGloamSmartObjectInterface::GetMasterList, )
  virtual void GetSlaveList(TArray<AActor*>& /*_OutSlaves*/) PURE_VIRTUAL(IGloamSmartObjectInterface::GetSlaveList, )

  // -- Start of play ----------------------------------------------------------------------------
  // An object to tell when the smart object's start of play runs (kept only before it).
  virtual void RegisterInitListener(const FScriptInterface& /*_Listener*/)
      PURE_VIRTUAL(IGloamSmartObjectInterface::RegisterInitListener, )
  virtual void UnregisterInitListener(const FScriptInterface& /*_Listener*/)
      PURE_VIRTUAL(IGloamSmartObjectInterface::UnregisterInitListener, )

  // -- The hero's targeting ---------------------------------------------------------------------
  // Whether the hero may interact with the group now (_Mode and _Flags as the caller asks).
  virtual UBOOL IsInteractionAvailable(AGloamPawn_Hero* /*_Hero*/, INT /*_Mode*/, INT /*_Flags*/,
                                       INT& /*_OutReason*/, FName /*_Group*/) { return FALSE; }
  // Its definition's descriptor lets it be targeted while not rendered.
  virtual UBOOL IsExemptFromRenderCheck() { return FALSE; }
  virtual UGSOConfigDataGlobal* FindConfigDataGlobal(FName /*_Group*/) { return nullptr; }
  virtual UPrimitiveComponent* GetTargetableMesh(FName /*_Group*/) { return nullptr; }
  virtual void SetTargetingGroup(FName /*_Group*/) {}
  // Whether the hero can target the group; fills the prompt's name and texts, and asks for the
  // target to become the object's base (_bOutRedirect).
  virtual UBOOL IsTargetableSlow(AGloamPawn_Hero* /*_Hero*/, INT /*_Mode*/, FName& /*_OutActionName*/,
                                 UBOOL& /*_bOutRedirect*/, FString* /*_OutTexts5*/, FName /*_Group*/) { return FALSE; }
  virtual INT GetTargetingHotspotCount() { return 0; }
  virtual UBOOL GetTargetingHotspot(INT /*_Index*/, FGloamTargetingHotspot& /*_OutHotspot*/) { return FALSE; }
  virtual UBOOL IsTargetingHotspotEnabled(FName /*_EnableKey*/) { return TRUE; }
  // The object that implements the interface.
  virtual UObject* GetImplementor() { return nullptr; }
  // The hero became able to use the target (_bPrompt: show its prompt), or left its range.
  virtual void OnInsidePlayerInteractionRange(AGloamPawn_Hero* /*_Hero*/, const FGloam3CActionData& /*_Target*/,
                                              UBOOL /*_bPrompt*/) {}
  virtual void OnOutsidePlayerInteractionRange(AGloamPawn_Hero* /*_Hero*/, const FGloam3CActionData& /*_Target*/) {}
  // The hero looks at it from a distance (a pick-up shows its highlight), or no longer does.
  virtual void OnInsideInterestingTargetRange(AGloamPawn_Hero* /*_Hero*/) {}
  virtual void OnOutsideInterestingTargetRange(AGloamPawn_Hero* /*_Hero*/) {}

  // -- Interaction slots ------------------------------------------------------------------------
  // Whether _User may reserve the slot of that kind now, and the reservation (0: refused).
  virtual UBOOL CanReserveInteractionSlot(AActor* /*_User*/, INT /*_Kind*/, INT /*_Flags*/, FName /*_Side*/) { return FALSE; }
  virtual QWORD ReserveInteractionSlot(AActor* /*_User*/, INT /*_Kind*/, INT /*_Flags*/, FName /*_Side*/) { return 0; }
  virtual void ReleaseInteractionSlot(AActor* /*_User*/, QWORD /*_Ticket*/) {}
  virtual FGloamSOInteractionAnswer RequestInteraction(QWORD /*_Ticket*/, UBOOL /*_bOption*/) { return FGloamSOInteractionAnswer(); }
  virtual FGloamSOInteractionAnswer RequestInteractionCancellation(QWORD /*_Ticket*/, INT /*_Mode*/, INT /*_Kind*/) {
    return FGloamSOInteractionAnswer();
  }
  // Every interaction it runs ends now.
  virtual void RequestGlobalInteractionCancellation() {}
  virtual void RegisterResultListener(UGloamSOResultListener* /*_Listener*/) {}
  virtual void UnregisterResultListener(UGloamSOResultListener* /*_Listener*/) {}
  virtual void SetSOTickingPriority(BYTE /*_Priority*/) {}
  // TRUE when the smart object takes the hit its user received.
  virtual UBOOL OnInteractantHitReceived(AActor* /*_User*/, const FGloamHitRecord* /*_Hit*/) { return FALSE; }
  // An animation notify of its user while it interacts.
  virtual void OnInteractantAnimNotify(FName /*_Notify*/) {}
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
